// The MDES and QDES strips against a recording link: the Qspec lists of "Grafici", the zoom
// state that the mouse commands put back with BLOW and two clicks, the trailing-edge page, and
// QDES OK that closes only after a converged EXEC.
#include "design_test_link.h"
#include "dialog_test_helpers.h"
#include "support/recording_reporter.h"
#include "xfoil/design/ui/design_sheet.h"
#include "xfoil/settings_store.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

// A fixed area, so the layout of the strips does not depend on the test's display.
const X11Rect kArea{0, 0, 1600, 1200};

// A strip without a solver: the link hands out the queued replies in order and keeps each typed
// line, and mouse clicks are noted instead of sent. A test queues replies, works a control and
// compares the lines typed.
struct InverseStrip {
    explicit InverseStrip(DesignRoutine routine, std::deque<std::string> opening = {})
    {
        session.alpha = 0;
        // Five decimals, one more than the list shows, so the rounding to 0.4912 is tested too.
        session.liftCoefficient = 0.49123;
        // In place before the sheet is made, so that what it asks while opening finds its answers.
        link.replies = std::move(opening);
        sheet = routine == DesignRoutine::Mdes ? MakeMdesSheet(nullptr, &session, link, kArea)
                                               : MakeQdesSheet(nullptr, &session, link, kArea);
        sheet->click = [this](int x, int y) { clicks.emplace_back(x, y); };
        sheet->Show();
        test::Flush();
    }
    ~InverseStrip()
    {
        // The sheet works on the session and the link by address, so it goes first, and its
        // pending events are handled while both still exist.
        sheet->Hide();
        sheet.reset();
        test::Flush();
    }
    CDesignPage* Page(int index)
    {
        sheet->Book()->SetSelection(static_cast<size_t>(index));
        test::Flush();
        return dynamic_cast<CDesignPage*>(sheet->Book()->GetPage(static_cast<size_t>(index)));
    }
    Lines Click(wxWindow* page, int id)
    {
        // The lines returned are those of this one click. The control is looked up in the page,
        // not in the sheet, because ids repeat: 1405 is a text field on one MDES page and a button
        // on another.
        link.typed.clear();
        if (auto* c = dynamic_cast<wxCheckBox*>(page->FindWindow(id))) {
            // Setting a check box sends no event, so the toggle is followed by the one a user's
            // click would send.
            c->SetValue(!c->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, id);
            e.SetEventObject(c);
            c->GetEventHandler()->ProcessEvent(e);
        } else {
            test::ClickButton(page, id);
        }
        return link.typed;
    }

    test::RecordingReporter reporter;
    test::MemorySettingsStore store;
    test::RecordingLink link;
    DesignSession session;
    std::unique_ptr<CDesignSheet> sheet;
    std::vector<std::pair<int, int>> clicks;
};

// The solver's answer when the tangent ends are switched on, closed by the prompt of the routine.
constexpr const char* kSlopeReply = " Modified Qspec piece will be made tangent at endpoints\n .MDES   c>  ";

void Select(wxListCtrl* list, std::initializer_list<long> rows)
{
    // Clears every row first, so the selection is exactly the rows given, and none for an empty
    // list. The flush delivers the selection events that enable or disable the remove button.
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (long r : rows)
        list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    test::Flush();
}

Lines Items(wxListCtrl* list)
{
    Lines items;
    for (long i = 0; i < list->GetItemCount(); ++i)
        items.emplace_back(list->GetItemText(i).utf8_str());
    return items;
}

TEST(InversePages, QspecListsTypeEveryValueAndKeepOneCurve)
{
    InverseStrip s(DesignRoutine::Mdes, {kSlopeReply});
    CDesignPage* page = s.Page(1);
    auto* alphas = Control<wxListCtrl>(page, 1398);
    auto* lifts = Control<wxListCtrl>(page, 1403);
    EXPECT_EQ(Items(alphas), (Lines{"0.00"}));
    EXPECT_EQ(Items(lifts), (Lines{"0.4912"}));

    // The whole list is typed anew after each change, sorted and with two decimals: 4 added after
    // 10 gives 0.00 4.00 10.00. Duplicates are judged after the rounding, so 4.004 counts as 4.00.
    Type(page, 1400, "10");
    EXPECT_EQ(s.Click(page, 1399), (Lines{"AQ 0.00 10.00"}));
    Type(page, 1400, "4");
    EXPECT_EQ(s.Click(page, 1399), (Lines{"AQ 0.00 4.00 10.00"}));
    Type(page, 1400, "4.004");
    EXPECT_TRUE(s.Click(page, 1399).empty());  // 4.00 is listed already
    EXPECT_EQ(Items(alphas), (Lines{"0.00", "4.00", "10.00"}));

    // Remove only with one of several items selected.
    auto* remove = Control<wxButton>(page, 1401);
    Select(alphas, {});
    EXPECT_FALSE(remove->IsEnabled());
    Select(alphas, {1});
    EXPECT_TRUE(remove->IsEnabled());
    Select(alphas, {0, 1});
    EXPECT_FALSE(remove->IsEnabled());
    Select(alphas, {1});
    EXPECT_EQ(s.Click(page, 1401), (Lines{"AQ 0.00 10.00"}));
    // Clearing leaves one curve, here 0.00, since the list may not become empty.
    EXPECT_EQ(s.Click(page, 1402), (Lines{"AQ 0.00"}));
    Select(alphas, {0});
    EXPECT_FALSE(remove->IsEnabled());  // the single curve stays

    // The lifts are a list of their own, typed with CQ and four decimals.
    Type(page, 1405, "0.8");
    EXPECT_EQ(s.Click(page, 1404), (Lines{"CQ 0.4912 0.8000"}));
    EXPECT_EQ(s.Click(page, 1407), (Lines{"CQ 0.4912"}));  // the session's Cl in 4 decimals
}

TEST(InversePages, MouseCommandsPutTheZoomBack)
{
    InverseStrip s(DesignRoutine::Mdes, {kSlopeReply});
    CDesignPage* qspec = s.Page(0);
    CDesignPage* zoom = s.Page(3);
    // Not zoomed: MODI ends with RESE.
    qspec = s.Page(0);
    EXPECT_EQ(s.Click(qspec, 1390), (Lines{"MODI", "RESE"}));
    EXPECT_TRUE(s.clicks.empty());
    zoom = s.Page(3);
    EXPECT_EQ(s.Click(zoom, 1396), (Lines{"BLOW"}));
    EXPECT_EQ(s.sheet->zoom, 1);
    // Zoomed: MODI ends with BLOW and two clicks at the centre of the plot window.
    qspec = s.Page(0);
    // No plot window to measure, so only the number of clicks and their being at one point are
    // checked, not where they fall.
    s.session.plotWindow = 0;
    EXPECT_EQ(s.Click(qspec, 1392), (Lines{"MARK", "BLOW"}));
    ASSERT_EQ(s.clicks.size(), 2u);
    EXPECT_EQ(s.clicks[0], s.clicks[1]);
    s.clicks.clear();
    zoom = s.Page(3);
    EXPECT_EQ(s.Click(zoom, 1397), (Lines{"RESE"}));
    EXPECT_EQ(s.sheet->zoom, 0);
    qspec = s.Page(0);
    EXPECT_EQ(s.Click(qspec, 1390), (Lines{"MODI", "RESE"}));
    EXPECT_TRUE(s.clicks.empty());
    // MARK - Off: the whole curve, clicked at the two ends halfway up.
    EXPECT_EQ(s.Click(qspec, 1397), (Lines{"MARK", "RESE"}));
    EXPECT_EQ(s.clicks.size(), 2u);
    // A negative value is raised to 0 before it is typed, and the field shows the value used.
    Type(qspec, 1260, "-1");
    EXPECT_EQ(s.Click(qspec, 1261), (Lines{"FILT 0.000000"}));
    EXPECT_EQ(Control<wxTextCtrl>(qspec, 1260)->GetValue(), "0.00");
    EXPECT_EQ(s.Click(qspec, 1393), (Lines{"SLOP"}));
}

TEST(InversePages, TrailingEdgePageReadsAndAppliesWithExec)
{
    InverseStrip s(DesignRoutine::Mdes, {kSlopeReply});
    // Set after the opening, for the page that reads them when first shown.
    s.link.replies = {" Current TE gap  dx/c dy/c =    0.0000    0.0025\n Enter new TE gap   r>  ",
                      " Current TE angle =   12.3456 deg.\n Enter new TE angle   r>  "};
    s.link.typed.clear();
    CDesignPage* page = s.Page(4);
    // The solver tells the current values only as part of the commands that change them, so each
    // is answered with the value just read: 0.0025 goes back as 0.002500 and the section stays as
    // it was.
    EXPECT_EQ(s.link.typed, (Lines{"TGAP", "0.000000", "0.002500", "TANG", "12.345600"}));
    EXPECT_EQ(Control<wxTextCtrl>(page, 1407)->GetValue(), "0.0025");
    EXPECT_EQ(Control<wxTextCtrl>(page, 1005)->GetValue(), "12.3456");
    Type(page, 1407, "0.01");
    // The box is ticked at first, so EXEC follows the change; the other part of the gap is typed
    // again unchanged.
    EXPECT_EQ(s.Click(page, 1405), (Lines{"TGAP", "0.000000", "0.010000", "EXEC"}));
    EXPECT_TRUE(s.Click(page, 1410).empty());  // unchecked: nothing typed, 0 stored
    EXPECT_EQ(s.store.Find("MDES", "ApplyExec") ? *s.store.Find("MDES", "ApplyExec") : "", "0");
    EXPECT_EQ(s.Click(page, 1408), (Lines{"TANG", "12.345600"}));
    // Ticking the box again runs at once the EXEC that the change of angle went without.
    EXPECT_EQ(s.Click(page, 1410), (Lines{"EXEC"}));
    s.link.typed.clear();
    s.Page(5);
    s.Page(4);  // a second showing reads nothing
    EXPECT_TRUE(s.link.typed.empty());
    EXPECT_TRUE(s.reporter.Empty());
}

TEST(InversePages, QdesOkClosesOnlyAfterAConvergedExec)
{
    InverseStrip s(DesignRoutine::Qdes, {" Modified Qspec piece will be made tangent at endpoints\n .QDES   c>  "});
    CDesignPage* qspec = s.Page(0);
    EXPECT_TRUE(Control<wxCheckBox>(qspec, 1393)->GetValue());
    // An EXEC refused by the solver: the sheet stays open and passes on the solver's sentence
    // without the echo and the prompt.
    s.link.replies = {"EXEC\n\n Must mark off target segment first\n\n .QDES   c>  "};
    test::ClickButton(s.sheet.get(), wxID_OK);
    EXPECT_FALSE(s.sheet->done);
    ASSERT_EQ(s.reporter.Messages().size(), 1u);
    EXPECT_EQ(s.reporter.Messages()[0].text, "Must mark off target segment first");
    // EXEC of "Funzioni matematiche" computes, never closes.
    CDesignPage* math = s.Page(3);
    // Two replies, for two lines: the first asks for the iterations after EXEC, the second answers
    // the 1.
    s.link.replies = {"\n iterations   i>  ", "\n converged\n .QDES   c>  "};
    EXPECT_EQ(s.Click(math, 1406), (Lines{"EXEC", "1"}));
    EXPECT_FALSE(s.sheet->done);
    s.link.replies = {"\n iterations   i>  ", "\n converged\n .QDES   c>  "};
    // Armed before ShowModal, which returns only when the sheet closes.
    OnModal<CDesignSheet>([](CDesignSheet* sheet) { test::ClickButton(sheet, wxID_OK); });
    // The strip was shown without being modal; hidden, it can be shown again as a modal window,
    // which OK can then end with a result.
    s.sheet->Hide();
    const int result = s.sheet->ShowModal();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(s.sheet->done);
}

}  // namespace
}  // namespace velmora
