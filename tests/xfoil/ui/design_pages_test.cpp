// The command strip's pages against a recording link: what every button types, the readings
// when a page is first shown, and the refusals, with no solver behind them; for MDES and QDES
// also the Qspec lists, the zoom put back by BLOW and two (recorded) clicks after a mouse
// command, and QDES OK that closes only after a converged EXEC.
#include "design_test_link.h"
#include "dialog_test_helpers.h"
#include "support/recording_reporter.h"
#include "xfoil/design/ui/design_sheet.h"
#include "shared/ui/dial_testo_output.h"
#include "xfoil_test_support.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

const X11Rect kArea{0, 0, 1600, 1200};

// One sheet with all it works on. The sheet uses the session and the link by address, so they are
// declared before it and outlive it. What the sheet types lands in link.typed, and link.replies is
// the queue of answers that its readings take.
struct Strip {
    explicit Strip(bool ppar = false)
    {
        // The PPAR page shows and types these four numbers as N, P, T and R.
        session.paneling = {160, 1.0, 0.15, 0.2};
        sheet = ppar ? MakePparSheet(nullptr, &session, link, kArea) : MakeGdesSheet(nullptr, &session, link, kArea);
        Show();
    }
    // MDES or QDES at alpha 0 and Cl 0.49123; `opening` answers the readings of the first page.
    Strip(DesignRoutine routine, std::deque<std::string> opening)
    {
        session.liftCoefficient = 0.49123;
        // Queued before Show, because the first page takes its reading as soon as it appears.
        link.replies = std::move(opening);
        sheet = routine == DesignRoutine::Mdes ? MakeMdesSheet(nullptr, &session, link, kArea)
                                               : MakeQdesSheet(nullptr, &session, link, kArea);
        // Records the clicks meant for the plot window instead of sending them, so these tests
        // need no such window.
        sheet->click = [this](int x, int y) { clicks.emplace_back(x, y); };
        Show();
    }
    void Show()
    {
        sheet->Show();
        test::Flush();
    }
    ~Strip()
    {
        // The sheet goes first and the events it leaves behind are handled while the session, link
        // and reporter still exist.
        sheet->Hide();
        sheet.reset();
        test::Flush();
    }
    CDesignPage* Page(int index)
    {
        // SetSelection sends the page-changed events, as a user's click on the tab would, so this
        // call can itself type lines: a page's first reading, or the redraw on leaving one.
        sheet->Book()->SetSelection(static_cast<size_t>(index));
        test::Flush();
        return dynamic_cast<CDesignPage*>(sheet->Book()->GetPage(static_cast<size_t>(index)));
    }
    // The lines one click types.
    Lines Click(CDesignPage* page, int id)
    {
        // Drops what showing the page typed, so a test that wants those lines must look at
        // link.typed before it calls Click.
        link.typed.clear();
        if (auto* c = dynamic_cast<wxCheckBox*>(page->FindWindow(id))) {
            // SetValue on a check box sends no event, so the handler runs only because the event
            // is built and sent here.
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

void Set(wxWindow* page, int id, const char* text)
{
    Control<wxTextCtrl>(page, id)->SetValue(wxString::FromUTF8(text));
}

TEST(DesignPages, EveryGdesButtonTypesItsLines)
{
    Strip s;
    // The first reply answers the gap reading of page 2 and the second the thickness reading of
    // page 3. The table must therefore reach page 2 before page 3.
    s.link.replies = {"TGAP\n Current gap =  0.00251\n\nEnter new gap   r>  ",
                      " Max thickness =   0.1201  at x =   0.299\n Max camber    =   0.0190  at x =   0.417\n"
                      "Enter new/old thickness scale factor   r>  "};
    // The rows share one strip and their order matters: the box that 1437 clears stays cleared, so
    // the second 1392 types ADDP without PLOT. Several rows check limits: a scale of 0 becomes
    // 0.0001, a gap of -1 becomes 0 and a hinge at 1.3 becomes 1. TSET and HIGH type the values
    // read when page 3 opened. In FLAP, 999 in place of a height makes the solver ask for the
    // hinge relative to the local thickness.
    const struct {
        int page, id;
        std::vector<std::pair<int, const char*>> edits;
        Lines want;
    } cases[] = {
        {0, 1415, {{1416, "2.5"}}, {"ADEG 2.500000"}},
        {0, 1413, {{1414, "0.1"}}, {"ARAD 0.100000"}},
        {0, 1417, {}, {"DERO"}},
        {1, 1417, {{1418, "0.1"}, {1419, "-0.2"}}, {"TRAN 0.100000, -0.200000"}},
        {1, 1420, {{1424, "2"}, {1425, "0"}}, {"SCAL 2.000000, 0.000100"}},
        {1, 1423, {{1421, "0.1"}, {1422, "1"}, {1426, "0.9"}, {1427, "2"}},
         {"LINS", "0.100000, 1.000000", "0.900000, 2.000000"}},
        {2, 1421, {{1422, "1.2"}, {1423, "0.3"}}, {"LERA", "1.200000", "0.300000"}},
        {2, 1405, {{1424, "-1"}}, {"TGAP", "0.000000", "0.250000"}},
        {3, 1428, {}, {"TFAC", "1.000000", "1.000000"}},
        {3, 1431, {}, {"TSET", "0.120100", "0.019000"}},
        {3, 1421, {}, {"HIGH", "0.299000", "0.417000"}},
        {4, 1435, {{1432, "1.3"}, {1434, "5"}}, {"FLAP", "1.000000", "999", "1.000000", "5.000000"}},
        {5, 1390, {}, {"MODI", "PLOT"}},
        {5, 1391, {}, {"CORN", "PLOT"}},
        {5, 1392, {}, {"ADDP", "PLOT"}},
        {5, 1393, {}, {"DELP", "PLOT"}},
        {5, 1394, {}, {"MOVP", "PLOT"}},
        {5, 1401, {}, {"PLOT"}},
        {5, 1436, {}, {"SLOP"}},
        {5, 1437, {}, {}},  // "PLOT after every action" off: typed by nothing
        {5, 1392, {}, {"ADDP"}},
        {6, 1445, {}, {"PLOT", "UNIT"}},
        {6, 1446, {}, {"CPLO", ""}},
        {6, 1451, {{1326, "0"}}, {"CPLO", "n", "0.010000", ""}},
        {6, 1448, {}, {"PLOT", "DIST"}},
        {7, 1401, {}, {"PLOT"}},
        {7, 1402, {{1455, "0.001"}}, {"TSIZ", "0.001000"}},
        {7, 1456, {}, {"TICK"}},
        {7, 1457, {}, {"GRID"}},
        {7, 1458, {}, {"GPAR"}},
        {7, 1459, {}, {"TCPL"}},
        {8, 1396, {}, {"BLOW"}},
        {8, 1397, {}, {"RESE"}},
    };
    Lines opening;
    for (const auto& c : cases) {
        // link.typed still holds the previous click's lines, so only those added after this point
        // belong to the page being shown. On a later row of the same page nothing is added.
        const size_t before = s.link.typed.size();
        CDesignPage* page = s.Page(c.page);
        if (c.page == 2 || c.page == 3) {
            // The readings of the page's first showing, answered with what was read.
            for (size_t i = before; i < s.link.typed.size(); ++i)
                opening.push_back(s.link.typed[i]);
        }
        for (const auto& [id, text] : c.edits)
            Set(page, id, text);
        EXPECT_EQ(s.Click(page, c.id), c.want) << "page " << c.page << " button " << c.id;
    }
    // The solver shows the present values only while asking for new ones, so each reading has to
    // be answered. Typing back the gap of 0.00251, or factors of 1.0, leaves the section as it
    // was.
    EXPECT_EQ(opening, (Lines{"TGAP", "0.002510", "0.25", "PLOT", "TFAC", "1.0", "1.0", "PLOT"}));
    EXPECT_TRUE(s.reporter.Empty());
}

TEST(DesignPages, LinsWithOnePointTwiceTypesNothing)
{
    Strip s;
    CDesignPage* page = s.Page(1);
    // Both ends get x = 0.5 and their other coordinates stay as the page opened. The refusal comes
    // before LINS is typed, so the solver is not left waiting at a prompt.
    Set(page, 1421, "0.5");
    Set(page, 1426, "0.5");
    EXPECT_TRUE(s.Click(page, 1423).empty());
    EXPECT_TRUE(s.reporter.HasId(62712));
}

TEST(DesignPages, AGapThatCannotBeReadEndsTheSheetWithoutAnswering)
{
    Strip s;
    // Drops the lines typed while the sheet opened, so the comparison below sees page 2 alone.
    s.link.typed.clear();
    s.Page(2);  // no reply queued: the reading fails
    // Without a reading there is no present gap to type back, and any other answer would change
    // the section, so nothing follows the command.
    EXPECT_EQ(s.link.typed, (Lines{"TGAP"}));
    EXPECT_TRUE(s.reporter.HasId(64860));
}

TEST(DesignPages, ASymmetricSectionDisablesTheCamberFields)
{
    Strip s;
    // A maximum camber of 0.0000 is what marks the section as symmetric: scaling zero gives zero,
    // so the camber fields have no use.
    s.link.replies = {" Max thickness =   0.1200  at x =   0.300\n Max camber    =   0.0000  at x =   0.000\n"
                      "Enter new/old thickness scale factor   r>  "};
    CDesignPage* page = s.Page(3);
    for (int id : {1430, 1423, 1425})
        EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(page->FindWindow(1422)->IsEnabled());
    // The position read is 0.000, but the disabled field shows 0.5000 instead.
    EXPECT_EQ(Control<wxTextCtrl>(page, 1425)->GetValue(), "0.5000");
}

TEST(DesignPages, ListingsShowWithoutThePromptLine)
{
    Strip s;
    // The reply starts with the echo of the command and ends with the prompt. Both are cut from
    // the text shown, and the line ends become CR LF.
    s.link.replies = {"CLIS\n  i   x\n   1   1.00000\n\n.GDES   c>  "};
    CDesignPage* page = s.Page(6);
    std::string shown;
    // Set before the click, which returns only after the listing's modal window has closed.
    OnModal<CDialTestoOutput>([&](CDialTestoOutput* d) {
        shown = d->m_strText;
        EXPECT_EQ(d->m_strTitle, "CLIS:");
        d->EndModal(wxID_OK);
    });
    EXPECT_EQ(s.Click(page, 1449), (Lines{"PLOT", "CLIS"}));
    EXPECT_EQ(shown, "  i   x\r\n   1   1.00000\r\n");
}

TEST(DesignPages, PparButtonsClampAndTypeTheParameters)
{
    Strip s(true);
    CDesignPage* main = s.Page(0);
    EXPECT_EQ(Control<wxTextCtrl>(main, 1326)->GetValue(), "160");
    // Values above the range are brought to its upper end, 400 nodes to 280 and 1.5 to 1. The T
    // and R lines come unchanged from the session.
    Set(main, 1326, "400");
    Set(main, 1328, "1.5");
    EXPECT_EQ(s.Click(main, 1026), (Lines{"N 280", "P 1.000000", "T 0.150000", "R 0.200000", "XT 1.000000 1.000000",
                                          "XB 1.000000 1.000000", "", "", "PPAR"}));
    // The lower ends of the same ranges: 3 nodes become 10 and -0.2 becomes 0.
    Set(main, 1326, "3");
    Set(main, 1328, "-0.2");
    EXPECT_EQ(s.Click(main, 1026)[0], "N 10");
    // Click returns a copy, and link.typed keeps the same lines until the next click, so the
    // second line can be read from there.
    EXPECT_EQ(s.link.typed[1], "P 0.000000");
    CDesignPage* zoom = s.Page(2);
    EXPECT_EQ(s.Click(zoom, 1462), (Lines{"Z"}));
    EXPECT_EQ(s.Click(zoom, 1463), (Lines{"U"}));
}

TEST(DesignPages, CploWidensThePlotWindowAndTheOtherMeasuresPutItBack)
{
    // A window of our own stands for the solver's plot window: 400 by 500.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 400, 500, 0, 0, 0);
    XMapWindow(d, w);
    // Makes the server create and map the window before the sheet's code looks it up, which may
    // happen over another X connection.
    XSync(d, False);
    {
        // The strip lives in an inner block so that it is gone before the window and the display
        // connection are closed below.
        Strip s;
        s.session.plotWindow = w;
        X11Rect r;
        PlaceX11Window(w, {0, 200, 400, 500}, false);  // where the layout would have put it
        CDesignPage* page = s.Page(6);
        EXPECT_EQ(s.Click(page, 1446), (Lines{"CPLO", ""}));
        ASSERT_TRUE(GetX11WindowRect(w, &r));
        // Only the width grows, from 400 to 650; the height stays at 500.
        EXPECT_EQ(r.width, 650);
        EXPECT_EQ(r.height, 500);
        EXPECT_EQ(s.Click(page, 1445), (Lines{"PLOT", "UNIT"}));
        ASSERT_TRUE(GetX11WindowRect(w, &r));
        EXPECT_EQ(r.width, 400);
        // The second CPLO button widens the window too, so that leaving the page has something to
        // put back.
        s.Click(page, 1451);
        ASSERT_TRUE(GetX11WindowRect(w, &r));
        EXPECT_EQ(r.width, 650);
        s.link.typed.clear();
        s.Page(7);  // leaving the page puts it back and redraws
        EXPECT_EQ(s.link.typed, (Lines{"PLOT"}));
        ASSERT_TRUE(GetX11WindowRect(w, &r));
        EXPECT_EQ(r.width, 400);
        // The strip's teardown must not find a plot window any more, since this one belongs to the
        // test.
        s.session.plotWindow = 0;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

// The answer the first MDES page needs when it opens. The sentence tells whether the modified
// piece is made tangent at its ends; the QDES test below checks that the same sentence leaves box
// 1393 ticked.
constexpr const char* kSlopeReply = " Modified Qspec piece will be made tangent at endpoints\n .MDES   c>  ";

// Leaves exactly the given rows selected: all are deselected first, so an empty list clears the
// selection. The flush lets the page react before a test looks at its buttons.
void Select(wxListCtrl* list, std::initializer_list<long> rows)
{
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

TEST(DesignPages, QspecListsTypeEveryValueAndKeepOneCurve)
{
    Strip s(DesignRoutine::Mdes, {kSlopeReply});
    CDesignPage* page = s.Page(1);
    auto* alphas = Control<wxListCtrl>(page, 1398);
    auto* lifts = Control<wxListCtrl>(page, 1403);
    // Each list starts with the session's own point, alpha with two decimals and Cl with four, so
    // 0.49123 shows as 0.4912.
    EXPECT_EQ(Items(alphas), (Lines{"0.00"}));
    EXPECT_EQ(Items(lifts), (Lines{"0.4912"}));

    Type(page, 1400, "10");
    EXPECT_EQ(s.Click(page, 1399), (Lines{"AQ 0.00 10.00"}));
    Type(page, 1400, "4");
    // AQ takes the complete list, so each change types all values again. They are kept in
    // ascending order: 4, added last, goes between 0 and 10.
    EXPECT_EQ(s.Click(page, 1399), (Lines{"AQ 0.00 4.00 10.00"}));
    // Duplicates are judged on the two decimals shown, where 4.004 is 4.00.
    Type(page, 1400, "4.004");
    EXPECT_TRUE(s.Click(page, 1399).empty());  // 4.00 is listed already
    EXPECT_EQ(Items(alphas), (Lines{"0.00", "4.00", "10.00"}));

    // Remove only with one of several items selected.
    auto* remove = Control<wxButton>(page, 1401);
    Select(alphas, {});
    EXPECT_FALSE(remove->IsEnabled());
    Select(alphas, {1});
    EXPECT_TRUE(remove->IsEnabled());
    // With both rows selected the button is disabled again, so a removal takes out one value at a
    // time.
    Select(alphas, {0, 1});
    EXPECT_FALSE(remove->IsEnabled());
    Select(alphas, {1});
    EXPECT_EQ(s.Click(page, 1401), (Lines{"AQ 0.00 10.00"}));
    // This button brings the list back to the session's alpha alone, as 1407 does for Cl.
    EXPECT_EQ(s.Click(page, 1402), (Lines{"AQ 0.00"}));
    Select(alphas, {0});
    EXPECT_FALSE(remove->IsEnabled());  // the single curve stays

    Type(page, 1405, "0.8");
    EXPECT_EQ(s.Click(page, 1404), (Lines{"CQ 0.4912 0.8000"}));
    EXPECT_EQ(s.Click(page, 1407), (Lines{"CQ 0.4912"}));  // the session's Cl in 4 decimals
}

TEST(DesignPages, MouseCommandsPutTheZoomBack)
{
    Strip s(DesignRoutine::Mdes, {kSlopeReply});
    CDesignPage* qspec = s.Page(0);
    CDesignPage* zoom = s.Page(3);
    // Not zoomed: MODI ends with RESE.
    qspec = s.Page(0);
    // MODI was started on an unzoomed plot, so RESE is enough to restore the view and no clicks
    // are needed.
    EXPECT_EQ(s.Click(qspec, 1390), (Lines{"MODI", "RESE"}));
    EXPECT_TRUE(s.clicks.empty());
    zoom = s.Page(3);
    EXPECT_EQ(s.Click(zoom, 1396), (Lines{"BLOW"}));
    // The sheet remembers the zoom itself, and that count decides how mouse commands end on the
    // other page.
    EXPECT_EQ(s.sheet->zoom, 1);
    // Zoomed: MODI ends with BLOW and two clicks at the centre of the plot window.
    qspec = s.Page(0);
    // With no plot window to measure, the two clicks are still made; they fall on one and the same
    // point.
    s.session.plotWindow = 0;
    EXPECT_EQ(s.Click(qspec, 1392), (Lines{"MARK", "BLOW"}));
    ASSERT_EQ(s.clicks.size(), 2u);
    EXPECT_EQ(s.clicks[0], s.clicks[1]);
    // Emptied so that the later checks do not count these two again.
    s.clicks.clear();
    zoom = s.Page(3);
    EXPECT_EQ(s.Click(zoom, 1397), (Lines{"RESE"}));
    EXPECT_EQ(s.sheet->zoom, 0);
    qspec = s.Page(0);
    EXPECT_EQ(s.Click(qspec, 1390), (Lines{"MODI", "RESE"}));
    EXPECT_TRUE(s.clicks.empty());
    // MARK - Off: the whole curve, clicked at the two ends halfway up.
    EXPECT_EQ(s.Click(qspec, 1397), (Lines{"MARK", "RESE"}));
    // The list was empty before this click, so both entries are the marks at the two ends. The
    // zoom is off and adds none of its own.
    EXPECT_EQ(s.clicks.size(), 2u);
    // A negative filter strength is raised to 0, and the field is rewritten to show the value
    // really typed.
    Type(qspec, 1260, "-1");
    EXPECT_EQ(s.Click(qspec, 1261), (Lines{"FILT 0.000000"}));
    EXPECT_EQ(Control<wxTextCtrl>(qspec, 1260)->GetValue(), "0.00");
    // SLOP takes no mouse input, so neither RESE nor BLOW follows it.
    EXPECT_EQ(s.Click(qspec, 1393), (Lines{"SLOP"}));
}

TEST(DesignPages, TrailingEdgePageReadsAndAppliesWithExec)
{
    Strip s(DesignRoutine::Mdes, {kSlopeReply});
    // The page reads the gap first and the angle second, and the replies must be queued in that
    // order.
    s.link.replies = {" Current TE gap  dx/c dy/c =    0.0000    0.0025\n Enter new TE gap   r>  ",
                      " Current TE angle =   12.3456 deg.\n Enter new TE angle   r>  "};
    s.link.typed.clear();
    CDesignPage* page = s.Page(4);
    // As in GDES, the present values are typed back so that reading changes nothing. The gap line
    // carries two numbers, dx/c and dy/c; both are answered, and the field shows dy/c.
    EXPECT_EQ(s.link.typed, (Lines{"TGAP", "0.000000", "0.002500", "TANG", "12.345600"}));
    EXPECT_EQ(Control<wxTextCtrl>(page, 1407)->GetValue(), "0.0025");
    EXPECT_EQ(Control<wxTextCtrl>(page, 1005)->GetValue(), "12.3456");
    Type(page, 1407, "0.01");
    EXPECT_EQ(s.Click(page, 1405), (Lines{"TGAP", "0.000000", "0.010000", "EXEC"}));
    EXPECT_TRUE(s.Click(page, 1410).empty());  // unchecked: nothing typed, 0 stored
    // Find gives a pointer, so a key that was never stored is compared as empty text rather than
    // dereferenced.
    EXPECT_EQ(s.store.Find("MDES", "ApplyExec") ? *s.store.Find("MDES", "ApplyExec") : "", "0");
    // With the box cleared the angle is typed without EXEC, so the change waits.
    EXPECT_EQ(s.Click(page, 1408), (Lines{"TANG", "12.345600"}));
    // Ticking the box again types EXEC at once, so a change made while it was clear does not stay
    // pending.
    EXPECT_EQ(s.Click(page, 1410), (Lines{"EXEC"}));
    s.link.typed.clear();
    s.Page(5);
    s.Page(4);  // a second showing reads nothing
    EXPECT_TRUE(s.link.typed.empty());
    EXPECT_TRUE(s.reporter.Empty());
}

TEST(DesignPages, QdesOkClosesOnlyAfterAConvergedExec)
{
    Strip s(DesignRoutine::Qdes, {" Modified Qspec piece will be made tangent at endpoints\n .QDES   c>  "});
    CDesignPage* qspec = s.Page(0);
    EXPECT_TRUE(Control<wxCheckBox>(qspec, 1393)->GetValue());
    // A refused EXEC comes back as a message and the menu prompt, with no question about
    // iterations.
    s.link.replies = {"EXEC\n\n Must mark off target segment first\n\n .QDES   c>  "};
    test::ClickButton(s.sheet.get(), wxID_OK);
    EXPECT_FALSE(s.sheet->done);
    ASSERT_EQ(s.reporter.Messages().size(), 1u);
    // The user sees the solver's sentence alone, without the echo, the blank lines or the prompt.
    EXPECT_EQ(s.reporter.Messages()[0].text, "Must mark off target segment first");
    // EXEC of "Funzioni matematiche" computes, never closes.
    CDesignPage* math = s.Page(3);
    // EXEC is a dialogue of two steps: the first reply asks for the number of iterations, the
    // second reports the result of the one requested.
    s.link.replies = {"\n iterations   i>  ", "\n converged\n .QDES   c>  "};
    EXPECT_EQ(s.Click(math, 1406), (Lines{"EXEC", "1"}));
    EXPECT_FALSE(s.sheet->done);
    s.link.replies = {"\n iterations   i>  ", "\n converged\n .QDES   c>  "};
    // ShowModal blocks until the sheet closes, so the click on OK has to be arranged beforehand.
    // If the converged EXEC did not close the sheet, the call would not return here.
    OnModal<CDesignSheet>([](CDesignSheet* sheet) { test::ClickButton(sheet, wxID_OK); });
    // Strip has already shown the sheet modelessly; it is hidden so that ShowModal can show it
    // afresh.
    s.sheet->Hide();
    const int result = s.sheet->ShowModal();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(s.sheet->done);
}

}  // namespace
}  // namespace velmora
