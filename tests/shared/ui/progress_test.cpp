#include "shared/ui/dial_elaborazione.h"
#include "shared/ui/message_pump.h"
#include "shared/ui/progress_dlg.h"

#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace velmora {
namespace {

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = new wxFrame(nullptr, wxID_ANY, "main");
        wxTheApp->SetTopWindow(main);
        main->Show();
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(nullptr);
        main->Destroy();
        test::Flush();
    }
    wxFrame* main = nullptr;
};

TEST_F(Progress, LoadingWindowShowsThePercentage)
{
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(main));
    EXPECT_FALSE(main->IsEnabled());
    EXPECT_EQ(dlg.GetWindow()->GetTitle(), "Caricamento in corso...");
    dlg.SetRange(0, 100);
    EXPECT_EQ(dlg.GetPercentText(), " 0 %");  // the template text until the first position
    dlg.SetPos(50);
    EXPECT_EQ(dlg.GetPercentText(), "50%");
    dlg.SetPos(100);
    EXPECT_EQ(dlg.GetPercentText(), "100%");
    dlg.SetPos(150);  // 150 % taken modulo 100
    EXPECT_EQ(dlg.GetPercentText(), "50%");
    dlg.SetRange(0, 0);  // an empty range shows 0 instead of dividing by zero
    dlg.SetPos(3);
    EXPECT_EQ(dlg.GetPercentText(), "0%");
    dlg.DestroyWindow();
    EXPECT_TRUE(main->IsEnabled());
    EXPECT_EQ(dlg.GetWindow(), nullptr);
}

TEST_F(Progress, LoadingWindowCannotBeDismissed)
{
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(main));
    wxDialog* w = dlg.GetWindow();
    test::ClickButton(w, wxID_CANCEL);  // "Esci"
    wxKeyEvent esc(wxEVT_CHAR_HOOK);
    esc.m_keyCode = WXK_ESCAPE;
    w->GetEventHandler()->ProcessEvent(esc);
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    w->GetEventHandler()->ProcessEvent(enter);
    EXPECT_FALSE(w->Close());  // the close box is refused
    test::Flush();
    ASSERT_EQ(dlg.GetWindow(), w);
    EXPECT_TRUE(w->IsShown());
}

TEST_F(Progress, ProgressClamps)
{
    int stop = 7;
    CDialElaborazione dlg(&stop);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(dlg.GetWindow()->GetTitle(), wxString::FromUTF8("Elaborazione in corso...."));
    dlg.SetProgress(1, 2);
    EXPECT_EQ(dlg.GetProgress(), 50);
    dlg.SetProgress(3, 2);
    EXPECT_EQ(dlg.GetProgress(), 100);
    dlg.SetProgress(-1, 10);
    EXPECT_EQ(dlg.GetProgress(), 0);
    dlg.SetProgress(5, 0);
    EXPECT_EQ(dlg.GetProgress(), 0);
    dlg.SetProgress(3000000000LL, 4000000000LL);  // no overflow
    EXPECT_EQ(dlg.GetProgress(), 75);
}

TEST_F(Progress, MainWindowIsDisabledUntilClose)
{
    int stop = 0;
    wxFrame* other = new wxFrame(main, wxID_ANY, "other");
    {
        CDialElaborazione dlg(&stop, other);
        EXPECT_FALSE(main->IsEnabled());  // the main window, whatever parent was passed
        EXPECT_TRUE(dlg.GetWindow()->IsEnabled());
        dlg.Close();
        EXPECT_TRUE(main->IsEnabled());
        dlg.SetProgress(1, 2);  // harmless once closed
        dlg.Close();
    }
    EXPECT_TRUE(main->IsEnabled());
}

TEST_F(Progress, EscapeHidesWithoutStopping)
{
    int stop = 0;
    CDialElaborazione dlg(&stop);
    wxKeyEvent esc(wxEVT_CHAR_HOOK);
    esc.m_keyCode = WXK_ESCAPE;
    dlg.GetWindow()->GetEventHandler()->ProcessEvent(esc);
    EXPECT_FALSE(dlg.GetWindow()->IsShown());
    EXPECT_EQ(stop, 0);
}

// A long job as the computations run it: the window stays responsive (a timer of another
// window fires, a queued click on STOP is handled) and STOP ends the job through the flag.
TEST_F(Progress, LongJobStaysResponsiveAndStops)
{
    int stop = 0;
    CDialElaborazione dlg(&stop);
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(5);
    wxDialog* w = dlg.GetWindow();
    int steps = 0;
    bool clicked = false;
    for (; steps < 100000; ++steps) {
        dlg.SetProgress(steps % 100, 100);
        if (!CDialElaborazione::PumpMessages())
            break;
        if (stop == 1)
            break;
        if (ticks >= 3 && !clicked) {
            clicked = true;
            test::WhenIdle([w] { test::ClickButton(w, wxID_OK); });
        }
        wxMilliSleep(1);
    }
    timer.Stop();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(stop, 1);
    EXPECT_LT(steps, 100000);
    EXPECT_FALSE(w->IsShown());  // STOP ends the dialog the default way
}

struct QuitSink : wxEvtHandler {
    void OnQuit(wxCommandEvent& e)
    {
        ++quits;
        code = e.GetInt();
    }
    int quits = 0, code = -1;
};

TEST_F(Progress, QuitRequestInsideTheJobIsPostedAgain)
{
    QuitSink sink;  // unbound when it goes
    wxTheApp->Bind(VELMORA_EVT_QUIT_REQUEST, &QuitSink::OnQuit, &sink);
    int& quits = sink.quits;
    int& code = sink.code;
    int stop = 0;
    CDialElaborazione dlg(&stop);
    PostQuitRequest(3);
    int steps = 0;
    while (CDialElaborazione::PumpMessages() && ++steps < 1000) {
    }
    EXPECT_LT(steps, 1000);  // the job was told to stop
    EXPECT_EQ(quits, 0);     // the pump did not handle it
    dlg.Close();
    wxTheApp->ProcessPendingEvents();  // the main loop meets it again
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(code, 3);
}

TEST_F(Progress, PumpNeverRunsInsideItself)
{
    bool nestedResult = false, wasPumping = false;
    test::WhenIdle([&] {
        wasPumping = IsPumpingMessages();
        nestedResult = PumpMessages();
    });
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(wasPumping);
    EXPECT_TRUE(nestedResult);
    EXPECT_FALSE(IsPumpingMessages());
}

}  // namespace
}  // namespace velmora
