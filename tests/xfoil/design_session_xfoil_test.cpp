// GDES, PPAR, MDES and QDES sessions against the real solver, on a real archive, with the
// solver's plot window on the test's X11 display: the start (MDES and QDES at an operating
// point), the pages' readings, the mouse commands (QDES's MARK by clicks in the plot window),
// EXEC until converged, the save step, and that every ending leaves no solver of ours running.
#include "xfoil/design/design_link.h"
#include "xfoil/design/design_save.h"
#include "xfoil/design/design_start.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/design/inverse_commands.h"

#include "platform/process.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil_test_support.h"
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Drives whole design sessions from start to stored section. The fixture archives one NACA 2412
// and holds one session; a test starts it with a helper or a start function, types commands
// through session.link and waits for the solver's prompts. SaveAndLoad then takes the section back
// from the solver, stores it and loads it again, so the checks are made on what the archive holds
// and not on what was typed. Inverse sessions need EXEC before the save. TearDown ends the session
// and checks that its solver is gone.
const X11Rect kWorkArea{0, 0, 1600, 1200};

// Gives each test a fresh archive, a program folder and an unstarted session. The start helpers
// demand a running session with a plot window, since later steps use both.
class DesignSessionXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        test::RequireDisplay();
        ASSERT_TRUE(CWindowFinder::HasX11Display())
            << "the design sessions need the solver's plot window on an X11 display";
        // The section file is archived under a fixed name, because the start functions look a
        // section up by its name and the tests compare names and row counts.
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  false));
        p.m_name = "NACA 2412";
        ASSERT_TRUE(p.Save(-1, 0, g_pDatabase));
        // Messages from the preparation are dropped, so one found later comes from the session
        // under test.
        m_reporter.Clear();
    }
    void TearDown() override
    {
        // End comes first, since the check after it would otherwise find the solver of a session
        // still open. It must also accept a session that never started, as in the tests of a
        // missing section.
        session.End();
        EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty()) << "a solver of ours is still running";
        test::ArchiveTest::TearDown();
    }

    void StartGdes(bool pane = false, bool ppar = false)
    {
        GdesStartSettings s;
        s.pane = pane;
        s.ppar = ppar;
        ASSERT_EQ(StartGdesSession("NACA 2412", s, kWorkArea, g_pDatabase, &session), DesignStartResult::Running)
            << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
        ASSERT_NE(session.plotWindow, 0u);
    }
    void StartInverse(DesignRoutine routine, bool viscous = false)
    {
        // The operating point is given by angle: 2 degrees, which gives this section a lift
        // coefficient near 0.49. The Reynolds number is filled in for both kinds of start, and the
        // viscous flag is passed on as given.
        InverseStartSettings s;
        s.alpha = 2;
        s.ppar = 0;
        s.viscous = viscous;
        s.reynolds = 500000;
        ASSERT_EQ(StartInverseSession(routine, "NACA 2412", s, kWorkArea, g_pDatabase, &session),
                  DesignStartResult::Running)
            << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
        ASSERT_NE(session.plotWindow, 0u);
    }
    std::string Transcript() const
    {
        // Reads the console's output file, so it works only while the session still has its link.
        std::ifstream in(session.link->Console()->OutputFile(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The section stored under `name` after the save step.
    CProfilo SaveAndLoad(DesignRoutine routine, int mode, const std::string& newName, std::string* stored)
    {
        // Only the name is set here; the geometry has to come from the solver. A session's edits
        // that did not reach the solver would therefore show up as wrong measures in the loaded
        // section.
        CProfilo designed;
        designed.m_name = "NACA 2412";
        EXPECT_TRUE(TakeDesignedSection(*session.link, routine, &designed));
        EXPECT_TRUE(StoreDesignedSection(designed, "NACA 2412", mode, newName, false, g_pDatabase, stored));
        CProfilo back;
        // Loads by the name the store step reports, not by newName, because modes 0 and 1 settle
        // the name themselves.
        EXPECT_TRUE(back.LoadByName(*stored, false, g_pDatabase));
        // The thickness and camber fields the tests compare are worked out from the loaded points.
        back.ComputeGeometryParameters();
        return back;
    }

    test::XFoilProgramFolder folder;
    // Declared after the folder, so it is destroyed before it.
    DesignSession session;
};

TEST_F(DesignSessionXFoil, ThicknessAndCamberSetAndTheirPlacesAreStoredUnderTheTypedName)
{
    StartGdes();
    // The commands take fractions of the chord and the section reports percent: 0.15 and 0.03
    // typed here are 15.0 and 3.0 below, and the places 0.35 and 0.45 are 35 and 45.
    ASSERT_TRUE(TypeLines(*session.link, GdesTsetLines(0.15, 0.03)));
    ASSERT_TRUE(TypeLines(*session.link, GdesHighLines(0.35, 0.45)));
    std::string stored;
    CProfilo back = SaveAndLoad(DesignRoutine::Gdes, 2, "NACA 2412_Mod_GDES", &stored);
    EXPECT_EQ(stored, "NACA 2412_Mod_GDES");
    EXPECT_NEAR(back.m_maxThickness, 15.0, 0.1);
    EXPECT_NEAR(back.m_maxThicknessPosition, 35.0, 1.0);
    EXPECT_NEAR(back.m_maxCamber, 3.0, 0.1);
    EXPECT_NEAR(back.m_maxCamberPosition, 45.0, 1.0);
    // The original row and the new one: a typed name adds a row and leaves the source alone.
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 2);
}

TEST_F(DesignSessionXFoil, SaveModesZeroAndOneNameTheRowAsTheDialogSays)
{
    // Read before any save, while the archive holds one row, so the overwrite can be shown to keep
    // the same Id.
    const long id = Number("SELECT Id FROM Velmora");
    StartGdes();
    ASSERT_TRUE(TypeLines(*session.link, GdesTsetLines(0.14, 0.02)));
    std::string stored;
    // Mode 0 makes up a free name by adding ~1; mode 1, used below, writes over the source row and
    // keeps its name.
    SaveAndLoad(DesignRoutine::Gdes, 0, "", &stored);
    EXPECT_EQ(stored, "NACA 2412~1");
    // The session stays at the top level after a save: GDES again, then overwrite.
    std::string reply;
    ASSERT_TRUE(session.link->Ask("GDES", kXFoilPrompt, true, &reply));
    ASSERT_TRUE(TypeLines(*session.link, GdesTsetLines(0.13, 0.02)));
    CProfilo same = SaveAndLoad(DesignRoutine::Gdes, 1, "", &stored);
    EXPECT_EQ(stored, "NACA 2412");
    EXPECT_EQ(same.m_id, id);
    EXPECT_NEAR(same.m_maxThickness, 13.0, 0.1);
}

TEST_F(DesignSessionXFoil, FlapRaisesTheCamber)
{
    CProfilo before;
    ASSERT_TRUE(before.LoadByName("NACA 2412", false, g_pDatabase));
    before.ComputeGeometryParameters();
    StartGdes();
    // The hinge is at 80 % of the chord and the deflection is 5 degrees.
    ASSERT_TRUE(TypeLines(*session.link, GdesFlapLines(0.8, 0.5, 5)));
    std::string stored;
    CProfilo back = SaveAndLoad(DesignRoutine::Gdes, 2, "flap", &stored);
    // The deflected flap lowers the trailing edge: measured from the new chord line the camber grows.
    back.Normalize(false);
    back.ComputeGeometryParameters();
    // Both cambers are in percent of the chord, so the flap has to add more than 0.3 points.
    EXPECT_GT(back.m_maxCamber, before.m_maxCamber + 0.3);
}

TEST_F(DesignSessionXFoil, OpeningTheGapPageReadsTheGapAndKeepsIt)
{
    StartGdes();
    double gap = 0;
    // Reading this page means answering its questions, so the readings here and below could change
    // the section. The gap stored at the end shows that they did not: 0.0025 as a fraction is 0.25
    // in percent.
    ASSERT_TRUE(ReadTrailingEdgeGap(*session.link, &gap));
    EXPECT_NEAR(gap, 0.0025, 0.00005);
    GdesThicknessCamber tc;
    ASSERT_TRUE(ReadThicknessCamber(*session.link, &tc));
    EXPECT_NEAR(tc.thickness, 0.12, 0.002);
    EXPECT_NEAR(tc.camber, 0.019, 0.001);
    EXPECT_FALSE(tc.symmetric);
    std::string stored;
    CProfilo back = SaveAndLoad(DesignRoutine::Gdes, 2, "gap", &stored);
    EXPECT_NEAR(back.GetTrailingEdgeGap(), 0.25, 0.005);
}

TEST_F(DesignSessionXFoil, ListingsComeWithoutThePromptAndCaddAnswersItsQuestions)
{
    StartGdes();
    std::string listing;
    ASSERT_TRUE(ReadCommandListing(*session.link, "CLIS", &listing));
    EXPECT_NE(listing.find("Maximum curvature"), std::string::npos);
    // The prompt ends in c>, so its absence shows that the prompt line was cut off; the next check
    // does the same for the echoed command.
    EXPECT_EQ(listing.find("c>"), std::string::npos);
    EXPECT_EQ(listing.find("CLIS"), std::string::npos);
    ASSERT_TRUE(ReadCommandListing(*session.link, "CANG", &listing));
    EXPECT_NE(listing.find("Maximum panel corner angle"), std::string::npos);
    EXPECT_EQ(listing.find("c>"), std::string::npos);

    std::vector<std::string> questions;
    CaddPrompts prompts;
    // Both callbacks note the question and accept the solver's own proposal, so CADD runs through
    // with its defaults.
    prompts.askReal = [&](const std::string& q, double proposed, int) {
        questions.push_back(q);
        return proposed;
    };
    prompts.askInt = [&](const std::string& q, int proposed) {
        questions.push_back(q);
        return proposed;
    };
    std::string result;
    ASSERT_TRUE(RunCadd(*session.link, prompts, &result)) << result;
    // The third line of input has two limits, each with a question of its own, which makes four.
    ASSERT_EQ(questions.size(), 4u);
    EXPECT_NE(questions[0].find("Enter corner angle criterion"), std::string::npos);
    EXPECT_NE(questions[1].find("Enter type of spline parameter"), std::string::npos);
    EXPECT_NE(result.find("Number of points added"), std::string::npos);
    EXPECT_EQ(result.find("c>"), std::string::npos);
}

TEST_F(DesignSessionXFoil, BlowIsFinishedByTwoClicksInThePlotWindowAndResetAfterwards)
{
    StartGdes();
    X11Rect r;
    ASSERT_TRUE(GetX11WindowRect(session.plotWindow, &r));
    // The window is placed below a strip kept free at the top of the work area, so its top edge
    // lies one strip height down.
    EXPECT_NEAR(r.y, kDesignStripHeight, 4);  // the window's own border inside the rectangle
    // Type and not Ask: BLOW gives no prompt until its two corners are clicked, so a wait for the
    // reply here would hold up the clicks.
    ASSERT_TRUE(session.link->Type("BLOW"));
    // The clicks come from a second thread because WaitForUser blocks this one. The pauses give
    // the solver time to start reading the mouse and to take the first corner before the second.
    std::thread clicker([&] {
        std::this_thread::sleep_for(500ms);
        ClickWindow(session.plotWindow, r.width / 3, r.height / 3);
        std::this_thread::sleep_for(300ms);
        ClickWindow(session.plotWindow, 2 * r.width / 3, 2 * r.height / 3);
    });
    // The limit turns a lost click into a failed check after 20 seconds instead of an endless
    // wait.
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    std::string reply;
    const XFoilWaitResult waited =
        session.link->WaitForUser([&] { return std::chrono::steady_clock::now() > give_up; }, &reply);
    // Joined before anything can leave the test: the thread uses r by reference, and destroying a
    // thread not yet joined would end the whole program.
    clicker.join();
    EXPECT_EQ(waited, XFoilWaitResult::Ready) << reply;
    ASSERT_TRUE(session.link->Ask("RESE", kXFoilPrompt, true, &reply));
}

TEST_F(DesignSessionXFoil, AWaitForTheUserEndsWhenTheSolverIsKilled)
{
    StartGdes();
    ASSERT_TRUE(session.link->Type("BLOW"));
    // Taken before the thread starts, so the thread needs nothing from the session while this one
    // waits on it.
    const pid_t pid = session.link->Console()->Pid();
    std::thread killer([pid] {
        std::this_thread::sleep_for(300ms);
        // The negative number signals the whole process group, so children started along with the
        // solver die too.
        kill(-pid, SIGKILL);
    });
    std::string reply;
    // With no stop condition given, only the solver's end can finish this wait; Ended must be told
    // apart from a prompt that arrived.
    EXPECT_EQ(session.link->WaitForUser({}, &reply), XFoilWaitResult::Ended);
    killer.join();
}

TEST_F(DesignSessionXFoil, PparReadsTheListingByItsLabelsAndStoresTheNewPaneling)
{
    ASSERT_EQ(StartPparSession("NACA 2412", kWorkArea, g_pDatabase, &session), DesignStartResult::Running);
    // These four values are the ones the start read from the solver's listing, before anything was
    // changed.
    EXPECT_EQ(session.paneling.n, 160);
    EXPECT_DOUBLE_EQ(session.paneling.p, 1.0);
    EXPECT_DOUBLE_EQ(session.paneling.t, 0.15);
    EXPECT_DOUBLE_EQ(session.paneling.r, 0.2);
    PanelingParameters p = session.paneling;
    p.n = ClampPanelNodes(100);
    ASSERT_TRUE(TypeLines(*session.link, PparApplyLines(p)));
    std::string reply;
    // The lines typed above have left the menu, so it is opened again to read the node count back
    // from the solver and not from our own copy.
    ASSERT_TRUE(session.link->Ask("PPAR", "Change what ?", false, &reply));
    PanelingParameters again;
    ASSERT_TRUE(ParsePanelingListing(reply, &again));
    EXPECT_EQ(again.n, 100);

    CProfilo designed;
    designed.m_name = "NACA 2412";
    ASSERT_TRUE(TakeDesignedSection(*session.link, DesignRoutine::Ppar, &designed));
    // The file the solver wrote: its name line and 100 nodes.
    int lines = 0;
    // This counts the lines of the solver's own file, before our reading and storing can change
    // the number of points.
    std::ifstream in(session.link->Console()->Folder() / "design1.dat");
    for (std::string l; std::getline(in, l);)
        ++lines;
    EXPECT_EQ(lines, 101);
    std::string stored;
    ASSERT_TRUE(StoreDesignedSection(designed, "NACA 2412", 2, "NACA 2412_Mod_PPAR", false, g_pDatabase, &stored));
    CProfilo back;
    ASSERT_TRUE(back.LoadByName("NACA 2412_Mod_PPAR", false, g_pDatabase));
    // The nose node ends one surface and starts the other.
    const int points = back.m_upper.GetSize() + back.m_lower.GetSize();
    // With 100 nodes the two surfaces together hold 101 points if the nose is kept in both, or 100
    // if it is kept once.
    EXPECT_GE(points, 100);
    EXPECT_LE(points, 101);
}

TEST_F(DesignSessionXFoil, ASectionNotInTheArchiveStartsNothing)
{
    EXPECT_EQ(StartGdesSession("none such", GdesStartSettings{}, kWorkArea, g_pDatabase, &session),
              DesignStartResult::NoSection);
    EXPECT_EQ(StartPparSession("none such", kWorkArea, g_pDatabase, &session), DesignStartResult::NoSection);
    // No link means that no console was opened, so the section is looked up before the solver is
    // started.
    EXPECT_FALSE(session.link);
}

TEST_F(DesignSessionXFoil, APlotWindowThatNeverComesEndsTheSession)
{
    // A solver that answers every line with its prompt and never opens a window.
    folder.MakeFakeSolver("printf ' XFOIL   c>  '\nwhile read l; do printf '\\n XFOIL   c>  '; done\n");
    // The last argument shortens the wait for the plot window to 300 ms. The fake solver answers
    // its prompts, so the missing window is the only thing that can fail the start.
    const DesignStartResult r = StartGdesSession("NACA 2412", GdesStartSettings{}, kWorkArea, g_pDatabase, &session,
                                                 std::chrono::milliseconds(300));
    EXPECT_EQ(r, DesignStartResult::Failed);
    EXPECT_TRUE(m_reporter.HasId(64861));
    // The start function has to end the solver it launched and drop the link itself, since a
    // caller that gets Failed has no session to close.
    EXPECT_FALSE(session.link);
}

TEST_F(DesignSessionXFoil, MdesStartsAtTheOperatingPointAndKeepsTheTrailingEdgeItReads)
{
    StartInverse(DesignRoutine::Mdes);
    EXPECT_NEAR(session.liftCoefficient, 0.49, 0.01);
    // The starting values are ones the solver would not give, so the exact 0.0 below must have
    // been read.
    double dx = -1, dy = -1, angle = 0;
    ASSERT_TRUE(ReadMdesTrailingEdgeGap(*session.link, &dx, &dy));
    EXPECT_DOUBLE_EQ(dx, 0.0);
    EXPECT_DOUBLE_EQ(dy, 0.0025);
    ASSERT_TRUE(ReadMdesTrailingEdgeAngle(*session.link, &angle));
    EXPECT_NEAR(angle, 15.9, 0.1);
    std::string reply;
    // The edited speeds become a new shape only with EXEC, so it has to run before the section is
    // taken. Nothing was changed here, and the section should come back with its old gap and
    // thickness.
    ASSERT_TRUE(session.link->Ask("EXEC", kXFoilPrompt, true, &reply));
    std::string stored;
    CProfilo same = SaveAndLoad(DesignRoutine::Mdes, 2, "NACA 2412_Mod_MDES", &stored);
    EXPECT_NEAR(same.GetTrailingEdgeGap(), 0.25, 0.01);
    EXPECT_NEAR(same.m_maxThickness, 12.0, 0.1);
}

TEST_F(DesignSessionXFoil, MdesGapTypedAndExecutedIsStored)
{
    StartInverse(DesignRoutine::Mdes);
    // The two answers are the gap's x and y parts as fractions of the chord, so 0.01 in y is
    // stored as 1.0 percent.
    ASSERT_TRUE(TypeLines(*session.link, {"TGAP", "0.000000", "0.010000"}));
    std::string reply;
    ASSERT_TRUE(session.link->Ask("EXEC", kXFoilPrompt, true, &reply));
    EXPECT_NE(reply.find("New buffer airfoil generated"), std::string::npos) << reply;
    std::string stored;
    CProfilo back = SaveAndLoad(DesignRoutine::Mdes, 2, "NACA 2412_Mod_MDES", &stored);
    EXPECT_NEAR(back.GetTrailingEdgeGap(), 1.0, 0.02);
}

TEST_F(DesignSessionXFoil, ViscousStartRunsAtItsReynoldsNumber)
{
    StartInverse(DesignRoutine::Mdes, true);
    EXPECT_TRUE(session.viscous);
    // The tolerance is twice that of the inviscid start, as the boundary layer shifts the lift a
    // little.
    EXPECT_NEAR(session.liftCoefficient, 0.49, 0.02);
    const std::string out = Transcript();
    // The solver prints the Reynolds number in this form, so finding it shows that 500000 reached
    // the solver and not only our settings.
    EXPECT_NE(out.find("Re =  0.5000E+06"), std::string::npos);
}

TEST_F(DesignSessionXFoil, QdesExecNeedsTheMarkedSegmentAndConvergesAfterSmoothing)
{
    StartInverse(DesignRoutine::Qdes);
    // Run before any MARK on purpose: the loop must stop at the solver's refusal and return its
    // text, not repeat EXEC for a convergence that cannot come.
    ExecOutcome refused = ExecUntilConverged(*session.link);
    EXPECT_EQ(refused.converged, 0);
    EXPECT_EQ(refused.text, "Must mark off target segment first");

    X11Rect r;
    ASSERT_TRUE(GetX11WindowRect(session.plotWindow, &r));
    std::string reply;
    // Has to come before MARK, because the click positions below are fractions of the window and
    // fit only this plot's layout.
    ASSERT_TRUE(session.link->Ask("RESE", kXFoilPrompt, true, &reply));  // the full-page plot
    ASSERT_TRUE(session.link->Type("MARK"));
    std::thread clicker([&] {
        std::this_thread::sleep_for(500ms);
        // A piece of the upper surface's speed, clear of the stagnation point: x/c 0.3 to 0.7.
        ClickWindow(session.plotWindow, r.width * 65 / 100, r.height * 15 / 100);
        std::this_thread::sleep_for(300ms);
        ClickWindow(session.plotWindow, r.width * 84 / 100, r.height * 20 / 100);
    });
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    const XFoilWaitResult waited =
        session.link->WaitForUser([&] { return std::chrono::steady_clock::now() > give_up; }, &reply);
    clicker.join();
    // A fatal check, unlike the one for BLOW: without the marked segment the smoothing and EXEC
    // below have nothing to work on.
    ASSERT_EQ(waited, XFoilWaitResult::Ready) << reply;
    // Smooths the target speed inside the marked segment, which gives EXEC a small change to
    // converge on.
    ASSERT_TRUE(session.link->Ask("SMOO", kXFoilPrompt, true, &reply));
    const ExecOutcome o = ExecUntilConverged(*session.link);
    EXPECT_EQ(o.converged, 1) << o.text << Transcript();
    std::string stored;
    CProfilo back = SaveAndLoad(DesignRoutine::Qdes, 2, "NACA 2412_Mod_QDES", &stored);
    // The wider tolerance allows for the shape change that the smoothed target brings; the other
    // measures are not checked.
    EXPECT_NEAR(back.m_maxThickness, 12.0, 0.5);
}

TEST_F(DesignSessionXFoil, APlotWindowThatNeverComesEndsTheInverseStart)
{
    // The same silent solver as in the GDES case, here for the separate start path of the inverse
    // routines, which must fail with the same message and leave no link.
    folder.MakeFakeSolver("printf ' XFOIL   c>  '\nwhile read l; do printf '\\n XFOIL   c>  '; done\n");
    InverseStartSettings s;
    EXPECT_EQ(StartInverseSession(DesignRoutine::Mdes, "NACA 2412", s, kWorkArea, g_pDatabase, &session,
                                  std::chrono::milliseconds(300)),
              DesignStartResult::Failed);
    EXPECT_TRUE(m_reporter.HasId(64861));
    EXPECT_FALSE(session.link);
}

}  // namespace
}  // namespace velmora
