// The solver's plot window on an X11 display: found by its title and hidden. Without an X11
// server there is no plot window to find; the test says so and is skipped.
#include "xfoil/session/window_finder.h"

#include "support/recording_reporter.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil_test_support.h"
#include "support/program_runner.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

bool Mapped(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XWindowAttributes a{};
    bool mapped = XGetWindowAttributes(d, window, &a) && a.map_state != IsUnmapped;
    XCloseDisplay(d);
    return mapped;
}

TEST(XFoilPlotWindow, IsFoundByItsTitleAndHidden)
{
    test::RequireDisplay();
    ASSERT_TRUE(CWindowFinder::HasX11Display()) << "no X11 display: the solver opens no plot window to find";
    test::XFoilProgramFolder folder;
    test::RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    ASSERT_TRUE(StartXFoilSession(&console));
    XFoilWaitLimits limits;
    limits.timeLimit = 20s;
    for (const char* c : {"NACA 2412", "OPER", "ALFA 0"}) {
        ASSERT_TRUE(SendXFoilCommand(console, c, true));
        ASSERT_EQ(WaitXFoilPrompt(0, 20, limits), XFoilWaitResult::Ready) << c;
    }
    CWindowFinder byName(kXFoilPlotWindowTitle, "", "", true, true, true);
    ASSERT_GE(byName.Count(), 1);
    EXPECT_TRUE(Mapped(byName.X11Windows()[0]));
    // Not by an upper-case part of the title when the case matters.
    EXPECT_EQ(CWindowFinder("XPLOT", "", "", false, true, true).Count(), 0);
    EXPECT_GE(CWindowFinder("XPLOT", "", "", false, true, false).Count(), 1);

    EXPECT_EQ(byName.Hide(), byName.Count());
    auto until = std::chrono::steady_clock::now() + 2s;
    while (Mapped(byName.X11Windows()[0]) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(Mapped(byName.X11Windows()[0]));
    CloseXFoilProcesses();
}

}  // namespace
}  // namespace velmora
