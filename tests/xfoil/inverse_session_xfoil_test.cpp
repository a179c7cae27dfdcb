// MDES and QDES sessions against the real solver, on a real archive, with the solver's plot
// window on the test's X11 display: the start at an operating point, the lift coefficient read,
// the trailing-edge readings and change, MARK by clicks in the plot window, EXEC until converged,
// the save step, and that every ending leaves no solver of ours running.
#include "xfoil/design/design_link.h"
#include "xfoil/design/design_save.h"
#include "xfoil/design/design_start.h"
#include "xfoil/design/inverse_commands.h"

#include "platform/process.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

const X11Rect kWorkArea{0, 0, 1600, 1200};

// Gives each test an archive holding the section "NACA 2412" and a session that Start fills. The
// section goes in before any start, because StartInverseSession is given only its name and the
// database.
class InverseSessionXFoil : public test::ArchiveTest {
protected:
    // The base class goes first, as the section is saved to g_pDatabase. The reporter is cleared
    // last, so messages found later come from the session and not from this preparation.
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        if (!CWindowFinder::HasX11Display())
            GTEST_SKIP() << "the design sessions need the solver's plot window on an X11 display";
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  false));
        p.m_name = "NACA 2412";
        ASSERT_TRUE(p.Save(-1, 0, g_pDatabase));
        m_reporter.Clear();
    }
    // The session is ended before the count of child processes and before the archive is taken
    // down. GoogleTest also runs this after a skipped SetUp or a failed start, so End must cope
    // with a session that has no link.
    void TearDown() override
    {
        session.End();
        EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty()) << "a solver of ours is still running";
        test::ArchiveTest::TearDown();
    }

    void Start(DesignRoutine routine, bool viscous = false)
    {
        InverseStartSettings s;
        s.alpha = 2;
        s.pane = 1;
        s.ppar = 0;
        s.viscous = viscous;
        s.reynolds = 500000;
        ASSERT_EQ(StartInverseSession(routine, "NACA 2412", s, kWorkArea, g_pDatabase, &session),
                  DesignStartResult::Running)
            << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
        ASSERT_NE(session.plotWindow, 0u);
    }
    // Takes the section from the running solver, stores it under the new name and loads it again,
    // so the callers check what the archive holds and not what was in memory. The geometry is
    // computed after loading, before callers read the thickness. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    CProfilo SaveAndLoad(DesignRoutine routine, const std::string& newName)
    {
        CProfilo designed;
        designed.m_name = "NACA 2412";
        EXPECT_TRUE(TakeDesignedSection(*session.link, routine, &designed));
        std::string stored;
        EXPECT_TRUE(StoreDesignedSection(designed, "NACA 2412", 2, newName, false, g_pDatabase, &stored));
        CProfilo back;
        EXPECT_TRUE(back.LoadByName(newName, false, g_pDatabase));
        back.ComputeGeometryParameters();
        return back;
    }
    std::string Transcript() const
    {
        std::ifstream in(session.link->Console()->OutputFile(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Declared before the session, so it is destroyed after it.
    test::XFoilProgramFolder folder;
    DesignSession session;
};

TEST_F(InverseSessionXFoil, MdesStartsAtTheOperatingPointAndKeepsTheTrailingEdgeItReads)
{
    Start(DesignRoutine::Mdes);
    EXPECT_NEAR(session.liftCoefficient, 0.49, 0.01);
    double dx = -1, dy = -1, angle = 0;
    ASSERT_TRUE(ReadMdesTrailingEdgeGap(*session.link, &dx, &dy));
    EXPECT_DOUBLE_EQ(dx, 0.0);
    EXPECT_DOUBLE_EQ(dy, 0.0025);
    ASSERT_TRUE(ReadMdesTrailingEdgeAngle(*session.link, &angle));
    EXPECT_NEAR(angle, 15.9, 0.1);
    std::string reply;
    // EXEC turns the edited speed distribution into a new buffer airfoil; without it there would
    // be no new section to take.
    ASSERT_TRUE(session.link->Ask("EXEC", kXFoilPrompt, true, &reply));
    CProfilo same = SaveAndLoad(DesignRoutine::Mdes, "NACA 2412_Mod_MDES");
    // The solver gives the gap as a fraction of the chord and the section in percent: 0.0025
    // becomes 0.25.
    EXPECT_NEAR(same.GetTrailingEdgeGap(), 0.25, 0.01);
    EXPECT_NEAR(same.m_maxThickness, 12.0, 0.1);
}

TEST_F(InverseSessionXFoil, MdesGapTypedAndExecutedIsStored)
{
    Start(DesignRoutine::Mdes);
    // The command is followed by the answers to its two questions, dx/c and dy/c; 0.01 of the
    // chord is the 1.0 percent expected after loading.
    ASSERT_TRUE(TypeLines(*session.link, {"TGAP", "0.000000", "0.010000"}));
    std::string reply;
    ASSERT_TRUE(session.link->Ask("EXEC", kXFoilPrompt, true, &reply));
    EXPECT_NE(reply.find("New buffer airfoil generated"), std::string::npos) << reply;
    CProfilo back = SaveAndLoad(DesignRoutine::Mdes, "NACA 2412_Mod_MDES");
    EXPECT_NEAR(back.GetTrailingEdgeGap(), 1.0, 0.02);
}

TEST_F(InverseSessionXFoil, ViscousStartRunsAtItsReynoldsNumber)
{
    Start(DesignRoutine::Mdes, true);
    EXPECT_TRUE(session.viscous);
    EXPECT_NEAR(session.liftCoefficient, 0.49, 0.02);
    const std::string out = Transcript();
    // The solver's own output shows that the number 500000 reached it, which the session's viscous
    // flag alone would not.
    EXPECT_NE(out.find("Re =  0.5000E+06"), std::string::npos);
}

TEST_F(InverseSessionXFoil, QdesExecNeedsTheMarkedSegmentAndConvergesAfterSmoothing)
{
    Start(DesignRoutine::Qdes);
    // With no segment marked the solver refuses, and the same session has to stay usable for the
    // steps that follow.
    ExecOutcome refused = ExecUntilConverged(*session.link);
    EXPECT_EQ(refused.converged, 0);
    EXPECT_EQ(refused.text, "Must mark off target segment first");

    X11Rect r;
    ASSERT_TRUE(GetX11WindowRect(session.plotWindow, &r));
    // Type and not Ask, because MARK gives no prompt until both ends of the segment have been
    // clicked.
    ASSERT_TRUE(session.link->Type("MARK"));
    // The clicks come from a second thread because this one is blocked in WaitForUser. The first
    // pause lets the solver begin to wait for clicks, the second keeps the two clicks apart.
    std::thread clicker([&] {
        std::this_thread::sleep_for(500ms);
        // A piece of the upper surface's speed, clear of the stagnation point.
        ClickWindow(session.plotWindow, r.width * 4 / 10, r.height / 3);
        std::this_thread::sleep_for(300ms);
        ClickWindow(session.plotWindow, r.width * 6 / 10, r.height / 3);
    });
    // The function passed to WaitForUser returns true to give up, which bounds the wait at about
    // 20 seconds if the clicks have no effect.
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    std::string reply;
    const XFoilWaitResult waited =
        session.link->WaitForUser([&] { return std::chrono::steady_clock::now() > give_up; }, &reply);
    // Joined before the ASSERT: that returns from the test on failure, and destroying a thread
    // that is still joinable ends the whole program.
    clicker.join();
    ASSERT_EQ(waited, XFoilWaitResult::Ready) << reply;
    ASSERT_TRUE(session.link->Ask("SMOO", kXFoilPrompt, true, &reply));
    if (std::getenv("VELMORA_SHOTS"))
        std::system(("import -window root '" + std::string(std::getenv("VELMORA_SHOTS")) + "/qdes_plot.png'").c_str());
    const ExecOutcome o = ExecUntilConverged(*session.link);
    EXPECT_EQ(o.converged, 1) << o.text << Transcript();
    CProfilo back = SaveAndLoad(DesignRoutine::Qdes, "NACA 2412_Mod_QDES");
    EXPECT_NEAR(back.m_maxThickness, 12.0, 0.5);
}

TEST_F(InverseSessionXFoil, APlotWindowThatNeverComesEndsTheSession)
{
    // This solver answers every line with a prompt but opens no window, so the start can fail only
    // at the wait for the window, which is cut to 300 ms here.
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
