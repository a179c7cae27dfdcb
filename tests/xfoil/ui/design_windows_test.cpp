// The GDES and PPAR roads from the archive dialog, with the real solver and its plot window on
// the test's display: the start dialog, the command strip above the plot window, the pages'
// buttons, a mouse command finished by clicks in the plot window, and the save dialog.
// Screenshots go to $VELMORA_SHOTS when it is set.
#include "archive/ui/dial_archivio.h"
#include "dialog_test_helpers.h"
#include "platform/process.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/design/ui/design_dialogs.h"
#include "xfoil/design/ui/design_sheet.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil_test_support.h"
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <csignal>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `action` on the modal window of class T as soon as one is up, looking every 50 ms for up
// to 60 s (from a timer: a queued call that queues itself again would spin in one dispatch).
template <class T>
void WhenModal(std::function<void(T*)> action)
{
    // On the heap because this call returns at once, before the window it waits for exists. A test
    // arms one of these for each window it expects and then runs the archive command. Each looks
    // only for its own class, so the one for the sheet goes on looking while the start dialog is
    // up. The 60 s run from the arming, not from the previous window.
    auto* timer = new wxTimer();
    const auto until = Clock::now() + std::chrono::seconds(60);
    timer->Bind(wxEVT_TIMER, [timer, action, until](wxTimerEvent&) {
        auto* d = dynamic_cast<T*>(ActiveModal());
        if (!d && Clock::now() < until)
            return;
        // A sheet still reading from the solver takes no clicks: the action waits for it.
        if constexpr (std::is_same_v<T, CDesignSheet>) {
            // The deadline applies only to the window's coming: a sheet that is up but waiting is
            // looked at again at each tick.
            if (d && d->Waiting())
                return;
        }
        // Stopped before the action, which handles events itself: another tick would run it a
        // second time. The deletion is queued because the timer is the source of the event in
        // hand.
        timer->Stop();
        wxTheApp->CallAfter([timer] { delete timer; });
        if (!d) {
            ADD_FAILURE() << "the window did not come";
            // Ending whatever window is up lets the archive command return, so the test fails
            // instead of hanging.
            if (wxDialog* other = ActiveModal())
                other->EndModal(wxID_ABORT);
            return;
        }
        // The timer goes while the action pumps: the action runs from a copy of its own.
        std::function<void(T*)> run = action;
        run(d);
    });
    timer->Start(50);
}

CDesignPage* Page(CDesignSheet* s, int index)
{
    // SetSelection sends the page-change events, as a user's click on the tab does, so a page that
    // reads from the solver when shown does so here. The flush lets that work run before the page
    // is handed back.
    s->Book()->SetSelection(static_cast<size_t>(index));
    test::Flush();
    return dynamic_cast<CDesignPage*>(s->Book()->GetPage(static_cast<size_t>(index)));
}

void Set(wxWindow* page, int id, const char* text)
{
    Control<wxTextCtrl>(page, id)->SetValue(wxString::FromUTF8(text));
}

// One section, "NACA 2412", stored and selected in an open archive dialog. The tests arm their
// window handlers first and then call OnCommand, which returns only when the last window of the
// session has closed; what they check after it is therefore the final state of archive, reporter
// and settings.
class DesignWindows : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        test::RequireDisplay();
        ASSERT_TRUE(CWindowFinder::HasX11Display()) << "the design sessions need an X11 display";
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  false));
        // The tests find the results by this name with a suffix, for instance "NACA
        // 2412_Mod_GDES".
        p.m_name = "NACA 2412";
        ASSERT_TRUE(p.Save(-1, 0, g_pDatabase));
        // Messages from the import must not count in the tests that expect an empty reporter.
        m_reporter.Clear();
        archive = new CDialArchivio(nullptr, g_pDatabase);
        archive->Show();
        archive->ShowSection("NACA 2412");
        test::Flush();
        ASSERT_EQ(archive->GetSelectedName(), "NACA 2412");
    }
    void TearDown() override
    {
        // Null when SetUp stopped at an earlier ASSERT, since TearDown runs even then. Destroy
        // puts the deletion of a top-level window off, and the flush carries it out before the
        // base class takes its own things down.
        if (archive)
            archive->Destroy();
        test::Flush();
        EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty()) << "a solver of ours is still running";
        test::ArchiveTest::TearDown();
    }

    test::XFoilProgramFolder folder;
    CDialArchivio* archive = nullptr;
};

TEST_F(DesignWindows, GdesRoadFromTheArchiveStoresTheDesignedSection)
{
    // Set inside the idle callback and checked after the command: it stays false if the callback
    // never ran, so the test cannot pass without having seen the disabled buttons.
    bool sawWaiting = false;
    WhenModal<CDialGDESFase1>([](CDialGDESFase1* d) {
        d->Pane()->SetValue(false);
        d->Ppar()->SetValue(false);
        test::ClickButton(d, wxID_OK);
    });
    WhenModal<CDesignSheet>([&](CDesignSheet* s) {
        test::Flush();
        X11Rect strip{s->GetPosition().x, s->GetPosition().y, s->GetSize().x, s->GetSize().y};
        EXPECT_EQ(strip.height, kDesignStripHeight);
        X11Rect plot;
        ASSERT_TRUE(GetX11WindowRect(s->Session().plotWindow, &plot));
        // The plot window has to start where the strip ends, within 4 pixels.
        EXPECT_NEAR(plot.y, strip.y + kDesignStripHeight, 4);

        CDesignPage* geometry = Page(s, 3);  // "Spessore-Camber": reads the current values
        // In fractions of the chord, as the solver gives it: 0.1201 is the 12 % thickness of a
        // NACA 2412.
        EXPECT_EQ(Control<wxTextCtrl>(geometry, 1422)->GetValue(), "0.1201");
        Set(geometry, 1422, "0.15");
        Set(geometry, 1423, "0.03");
        // Applies thickness and camber; the second button below applies their positions. The order
        // matters to the result, as each command works on the section the previous one left.
        test::ClickButton(geometry, 1431);
        Set(geometry, 1424, "0.35");
        Set(geometry, 1425, "0.45");
        test::ClickButton(geometry, 1421);

        // BLOW: while the user drags in the plot window the buttons wait.
        CDesignPage* zoom = Page(s, 8);
        // Queued before the button is clicked, because that click returns only when BLOW is over
        // and handles events meanwhile. Queued after it, the two mouse clicks that finish the
        // command would never come.
        test::WhenIdle([&, s, zoom] {
            sawWaiting = s->Waiting() && !s->OkButton()->IsEnabled() && !s->CancelButton()->IsEnabled() &&
                         !zoom->Button(1396)->IsEnabled();
            X11Rect r;
            GetX11WindowRect(s->Session().plotWindow, &r);
            // The pause gives the solver time to draw and start reading the mouse. The clicks are
            // opposite corners of the area to enlarge: in a plot 900 wide they fall at x 300 and
            // 600.
            wxMilliSleep(300);
            ClickWindow(s->Session().plotWindow, r.width / 3, r.height / 3);
            wxMilliSleep(200);
            ClickWindow(s->Session().plotWindow, 2 * r.width / 3, 2 * r.height / 3);
        });
        test::ClickButton(zoom, 1396);
        EXPECT_FALSE(s->Waiting());
        EXPECT_TRUE(s->OkButton()->IsEnabled());
        test::ClickButton(zoom, 1397);
        Page(s, 3);
        Shot("design_gdes_strip");
        test::ClickButton(s, wxID_OK);
    });
    WhenModal<CDesignSaveDialog>([](CDesignSaveDialog* d) {
        // The dialog opens with replacing the section chosen, so the name cannot be edited yet.
        EXPECT_FALSE(Control<wxTextCtrl>(d, CDesignSaveDialog::kIdName)->IsEnabled());
        auto* saveAs = Control<wxRadioButton>(d, CDesignSaveDialog::kIdSaveAs);
        saveAs->SetValue(true);
        // SetValue on a radio button sends no event, so the one a user's click would send is made
        // by hand; without it the name field would stay disabled.
        wxCommandEvent e(wxEVT_RADIOBUTTON, saveAs->GetId());
        e.SetEventObject(saveAs);
        saveAs->GetEventHandler()->ProcessEvent(e);
        EXPECT_TRUE(Control<wxTextCtrl>(d, CDesignSaveDialog::kIdName)->IsEnabled());
        EXPECT_EQ(Control<wxTextCtrl>(d, CDesignSaveDialog::kIdName)->GetValue(), "NACA 2412_Mod_GDES");
        Control<wxCheckBox>(d, CDesignSaveDialog::kIdInterpolate)->SetValue(false);
        test::ClickButton(d, wxID_OK);
    });
    // The three handlers above do their work inside this call.
    archive->OnCommand(33053);
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(archive->GetSelectedName(), "NACA 2412_Mod_GDES");
    CProfilo back;
    ASSERT_TRUE(back.LoadByName("NACA 2412_Mod_GDES", false, g_pDatabase));
    back.ComputeGeometryParameters();
    // The section measures in percent of the chord, the solver in fractions: 0.15 typed gives 15.0
    // here and 0.35 gives 35.0. The positions get a wider tolerance, as a maximum on a flat curve
    // is hard to place between points.
    EXPECT_NEAR(back.m_maxThickness, 15.0, 0.1);
    EXPECT_NEAR(back.m_maxThicknessPosition, 35.0, 1.0);
    EXPECT_NEAR(back.m_maxCamber, 3.0, 0.1);
    EXPECT_NEAR(back.m_maxCamberPosition, 45.0, 1.0);
    // The choices of the save dialog are kept in the settings under the routine's name. A missing
    // key counts as an empty text, so it fails the comparison instead of being dereferenced.
    EXPECT_EQ(folder.store.Find("GDES", "TipoSalvataggio") ? *folder.store.Find("GDES", "TipoSalvataggio") : "", "2");
    EXPECT_EQ(folder.store.Find("GDES", "Interpola") ? *folder.store.Find("GDES", "Interpola") : "", "0");
}

TEST_F(DesignWindows, CancelAnsweredYesEndsTheSessionWithoutSaving)
{
    // Answers are used in the order queued: No for the first Cancel, Yes for the second.
    m_reporter.QueueAnswer(Answer::No);
    m_reporter.QueueAnswer(Answer::Yes);
    WhenModal<CDialGDESFase1>([](CDialGDESFase1* d) { test::ClickButton(d, wxID_OK); });
    WhenModal<CDesignSheet>([](CDesignSheet* s) {
        test::ClickButton(s, wxID_CANCEL);  // No: the sheet stays
        EXPECT_TRUE(s->IsModal());
        test::ClickButton(s, wxID_CANCEL);  // Yes
    });
    archive->OnCommand(33053);
    // Still only the section stored by SetUp.
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
    EXPECT_TRUE(m_reporter.HasId(63049));
}

TEST_F(DesignWindows, ASolverThatDiesEndsTheSheetWithoutTheSaveDialog)
{
    WhenModal<CDialGDESFase1>([](CDialGDESFase1* d) { test::ClickButton(d, wxID_OK); });
    WhenModal<CDesignSheet>([](CDesignSheet* s) {
        auto* link = dynamic_cast<CXFoilDesignLink*>(&s->Link());
        ASSERT_NE(link, nullptr);
        // A negative pid signals the whole process group, so anything the console started dies
        // with it.
        kill(-link->Console()->Pid(), SIGKILL);
        // The click below must meet a solver already known to be gone, so the link is asked until
        // it says so, for at most 5 s.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (link->Alive() && Clock::now() < until)
            wxMilliSleep(20);
        test::ClickButton(Page(s, 0), 1417);  // DERO into a solver that has gone
        EXPECT_FALSE(s->IsModal());
    });
    archive->OnCommand(33053);
    EXPECT_TRUE(m_reporter.HasId(64866));
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
}

// The real solver behind a stand-in that passes every typed line on, and dies (ending the real
// one with it) at the first line that equals the text of die-at in the program folder, once that
// file is there: as Debian's solver dies on CPLO and on an MDES EXEC.
std::string DyingSolver(const std::filesystem::path& dieAt)
{
    // Opening the fifo for writing waits for the solver to open its end, so the name can be
    // removed straight after. Descriptor 3 stays open through the loop; opened anew for each line,
    // it would give the solver an end of input after the first. With IFS empty and -r, blanks and
    // backslashes pass unchanged. Exit 139 is 128 + 11, what a shell reports for a segmentation
    // fault.
    return "f=./standin.fifo\nrm -f $f\nmkfifo $f\nxfoil < $f &\nx=$!\nexec 3> $f\nrm -f $f\n"
           "while IFS= read -r l; do\n"
           "  if [ -e '" + dieAt.string() + "' ] && [ \"$l\" = \"$(cat '" + dieAt.string() + "')\" ]; then\n"
           "    kill -KILL $x; exit 139\n  fi\n"
           "  printf '%s\\n' \"$l\" >&3\n"
           "done\n";
}

TEST_F(DesignWindows, ASolverDyingOnACommandEndsTheSessionAndLeavesTheSection)
{
    struct Case {
        const char* routine;
        int command;      // the archive's menu command
        int page, button;  // where the deadly command is
        const char* line;
    };
    // All points as one text, "x:y x:y ...", so one changed, missing or added coordinate shows in
    // a single comparison.
    const std::string before = Scalar("SELECT group_concat(X || ':' || Y, ' ') FROM Coordinate");
    for (const Case& c : {Case{"GDES", 33053, 6, 1446, "CPLO"}, Case{"MDES", 33051, 5, 1406, "EXEC"}}) {
        SCOPED_TRACE(c.routine);
        // Both rounds share the fixture: a message left from GDES would satisfy the checks of
        // MDES.
        m_reporter.Clear();
        const std::filesystem::path dieAt = folder / "die-at";
        // Gone before the solver starts and written again only when the sheet is up, so no command
        // of the opening can trigger the death.
        std::filesystem::remove(dieAt);
        folder.MakeFakeSolver(DyingSolver(dieAt));
        // The start dialogs of the two routines are different classes, so this takes the first
        // modal window of any kind. It works because the start comes before the sheet.
        WhenModal<wxDialog>([](wxDialog* d) { test::ClickButton(d, wxID_OK); });  // the start's set-up
        bool ended = false;
        WhenModal<CDesignSheet>([&](CDesignSheet* s) {
            test::Flush();
            folder.Write("die-at", c.line);
            test::ClickButton(Page(s, c.page), c.button);
            // No further click: the sheet sees the solver go by itself.
            const auto until = Clock::now() + std::chrono::seconds(5);
            while (s->IsModal() && Clock::now() < until) {
                test::Flush();
                wxMilliSleep(20);
            }
            // Noted before the forced end below, which only keeps a failing test from hanging and
            // must not count as the sheet's own closing.
            ended = !s->IsModal();
            if (s->IsModal())
                s->EndModal(wxID_ABORT);
        });
        archive->OnCommand(c.command);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(m_reporter.HasId(64866));
        EXPECT_FALSE(m_reporter.HasId(64862));  // no save was tried
        EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
        EXPECT_EQ(Scalar("SELECT group_concat(X || ':' || Y, ' ') FROM Coordinate"), before);
        EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty());
    }
}

TEST_F(DesignWindows, PparRoadStoresTheNewPaneling)
{
    // This road has no start dialog: the sheet is the first window.
    WhenModal<CDesignSheet>([](CDesignSheet* s) {
        CDesignPage* main = Page(s, 0);
        EXPECT_EQ(Control<wxTextCtrl>(main, 1326)->GetValue(), "160");
        EXPECT_EQ(Control<wxTextCtrl>(main, 1233)->GetValue(), "0.1500");
        Set(main, 1326, "100");
        test::ClickButton(main, 1026);
        Shot("design_ppar_strip");
        test::ClickButton(s, wxID_OK);
    });
    WhenModal<CDesignSaveDialog>([](CDesignSaveDialog* d) {
        EXPECT_EQ(d->FindWindow(CDesignSaveDialog::kIdInterpolate), nullptr);
        // No event is sent here: the name field is not checked, and the stored name shows that OK
        // reads the button itself.
        Control<wxRadioButton>(d, CDesignSaveDialog::kIdSaveAs)->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    archive->OnCommand(33054);
    CProfilo back;
    ASSERT_TRUE(back.LoadByName("NACA 2412_Mod_PPAR", false, g_pDatabase));
    // 100 nodes were asked for. The point where the two surfaces meet may be in both lists, which
    // makes 101.
    const int points = back.m_upper.GetSize() + back.m_lower.GetSize();
    EXPECT_GE(points, 100);
    EXPECT_LE(points, 101);
}

void ChooseSaveAs(CDesignSaveDialog* d, const char* name)
{
    // For the routines whose save dialog has the interpolation box. The name is only compared with
    // the one proposed, not typed.
    auto* saveAs = Control<wxRadioButton>(d, CDesignSaveDialog::kIdSaveAs);
    saveAs->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, saveAs->GetId());
    e.SetEventObject(saveAs);
    saveAs->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(Control<wxTextCtrl>(d, CDesignSaveDialog::kIdName)->GetValue(), name);
    Control<wxCheckBox>(d, CDesignSaveDialog::kIdInterpolate)->SetValue(false);
    test::ClickButton(d, wxID_OK);
}

TEST_F(DesignWindows, MdesRoadOpensTheTrailingEdgeAndStoresTheDesign)
{
    WhenModal<CDialMDESFase1>([](CDialMDESFase1* d) {
        EXPECT_FALSE(d->Reynolds()->IsEnabled());
        Set(d, 1124, "2");
        d->Ppar()->SetValue(false);
        test::ClickButton(d, wxID_OK);
    });
    WhenModal<CDesignSheet>([](CDesignSheet* s) {
        test::Flush();
        // About the lift of a NACA 2412 at 2 degrees in inviscid flow.
        EXPECT_NEAR(s->Session().liftCoefficient, 0.49, 0.02);
        CDesignPage* graphs = Page(s, 1);
        EXPECT_EQ(Control<wxListCtrl>(graphs, 1403)->GetItemText(0).Left(3), "0.4");
        CDesignPage* te = Page(s, 4);  // reads the gap and the angle, answers them unchanged
        EXPECT_EQ(Control<wxTextCtrl>(te, 1406)->GetValue(), "0.0000");
        EXPECT_EQ(Control<wxTextCtrl>(te, 1407)->GetValue(), "0.0025");
        Set(te, 1407, "0.010");
        EXPECT_TRUE(Control<wxCheckBox>(te, 1410)->GetValue());
        test::ClickButton(te, 1405);  // TGAP, then EXEC
        Shot("design_mdes_strip");
        test::ClickButton(s, wxID_OK);
    });
    WhenModal<CDesignSaveDialog>([](CDesignSaveDialog* d) { ChooseSaveAs(d, "NACA 2412_Mod_MDES"); });
    archive->OnCommand(33051);
    // The message is read only when the check fails, and then there is at least one.
    EXPECT_TRUE(m_reporter.Empty()) << m_reporter.Messages()[0].text;
    CProfilo back;
    ASSERT_TRUE(back.LoadByName("NACA 2412_Mod_MDES", false, g_pDatabase));
    // In percent of the chord again: the gap of 0.010 typed above is 1.0.
    EXPECT_NEAR(back.GetTrailingEdgeGap(), 1.0, 0.02);
    EXPECT_EQ(archive->GetSelectedName(), "NACA 2412_Mod_MDES");
}

TEST_F(DesignWindows, QdesRoadMarksTheCurveWithClicksAndSavesAfterConvergence)
{
    WhenModal<CDialQDESFase1>([](CDialQDESFase1* d) {
        Set(d, 1124, "2");
        d->Ppar()->SetValue(false);
        test::ClickButton(d, wxID_OK);
    });
    WhenModal<CDesignSheet>([](CDesignSheet* s) {
        test::Flush();
        CDesignPage* qspec = Page(s, 0);
        // Queued ahead of the button for the same reason as in BLOW: MARK ends only with the
        // second click.
        test::WhenIdle([s] {
            X11Rect r;
            GetX11WindowRect(s->Session().plotWindow, &r);
            wxMilliSleep(400);
            // A piece of the upper surface's speed, clear of the stagnation point: x/c 0.3 to
            // 0.7 of the full-page plot.
            ClickWindow(s->Session().plotWindow, r.width * 65 / 100, r.height * 15 / 100);
            wxMilliSleep(200);
            ClickWindow(s->Session().plotWindow, r.width * 84 / 100, r.height * 20 / 100);
        });
        test::ClickButton(qspec, 1392);  // MARK, finished by the two clicks
        EXPECT_FALSE(s->Waiting());
        test::ClickButton(qspec, 1394);  // SMOO
        Shot("design_qdes_strip");
        test::ClickButton(s, wxID_OK);  // EXEC until converged, then the save
        EXPECT_TRUE(s->done);
    });
    WhenModal<CDesignSaveDialog>([](CDesignSaveDialog* d) { ChooseSaveAs(d, "NACA 2412_Mod_QDES"); });
    archive->OnCommand(33052);
    EXPECT_TRUE(m_reporter.Empty()) << m_reporter.Messages()[0].text;
    CProfilo back;
    EXPECT_TRUE(back.LoadByName("NACA 2412_Mod_QDES", false, g_pDatabase));
}

TEST_F(DesignWindows, MdesCancelAnsweredYesInTheSheetEndsTheSolverWithoutSaving)
{
    m_reporter.QueueAnswer(Answer::Yes);
    pid_t pid = 0;
    WhenModal<CDialMDESFase1>([](CDialMDESFase1* d) { test::ClickButton(d, wxID_OK); });
    WhenModal<CDesignSheet>([&pid](CDesignSheet* s) {
        // Copied out because the link belongs to the session, which is over when the command
        // returns.
        pid = dynamic_cast<CXFoilDesignLink&>(s->Link()).Console()->Pid();
        test::ClickButton(s, wxID_CANCEL);
    });
    archive->OnCommand(33051);
    EXPECT_TRUE(m_reporter.HasId(63049));
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
    // The session's solver has gone with the sheet.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. A dead child not yet waited
    // for still counts as existing, so this also shows that it was reaped.
    EXPECT_NE(kill(pid, 0), 0);
}

TEST_F(DesignWindows, MdesCancelInTheStartStartsNothingAndBadReynoldsIsRefused)
{
    WhenModal<CDialMDESFase1>([](CDialMDESFase1* d) {
        d->Viscous()->SetValue(true);
        // As with the radio button, SetValue alone tells the dialog nothing; the event is what
        // enables the Reynolds field.
        wxCommandEvent e(wxEVT_CHECKBOX, 1385);
        e.SetEventObject(d->Viscous());
        d->Viscous()->GetEventHandler()->ProcessEvent(e);
        EXPECT_TRUE(d->Reynolds()->IsEnabled());
        d->Reynolds()->SetValue("abc");
        test::ClickButton(d, wxID_OK);  // refused: the dialog stays
        EXPECT_TRUE(d->IsModal());
        EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty());
        // The refusal left the dialog open, and the command returns only when it closes.
        test::ClickButton(d, wxID_CANCEL);
    });
    archive->OnCommand(33051);
    EXPECT_TRUE(m_reporter.HasId(64867));
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
}

}  // namespace
}  // namespace velmora
