// The XFoil control driving the real solver (Debian's xfoil on PATH). No display is needed: the
// sessions switch the solver's graphics off first.
#include "xfoil/session/xfoil_session.h"

#include "platform/process.h"
#include "platform/text_format.h"
#include "support/recording_reporter.h"
#include "support/test_paths.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::RecordingReporter;
using test::XFoilProgramFolder;

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

XFoilWaitLimits Limit(std::chrono::milliseconds ms)
{
    XFoilWaitLimits l;
    l.timeLimit = ms;
    return l;
}

// Types one command and waits for the main or a sub-menu prompt.
void Command(const std::shared_ptr<CXFoilConsole>& console, const std::string& text)
{
    ASSERT_TRUE(SendXFoilCommand(console, text, true)) << text;
    ASSERT_EQ(WaitXFoilPrompt(0, 20, Limit(20s)), XFoilWaitResult::Ready) << text;
}

TEST(XFoilSolver, SessionLoadsASectionAndReportsItsLift)
{
    XFoilProgramFolder folder;
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    ASSERT_TRUE(StartXFoilSession(&console)) << (reporter.Empty() ? "" : reporter.Messages()[0].text);
    EXPECT_TRUE(EndsWith(test::ReadFileBytes(XFoilOutputFile()), kXFoilPrompt));

    // a.dat made by the solver's own NACA generator, then loaded back as the sessions do.
    for (const char* c : {"PLOP", "G", "", "NACA 2412", "SAVE a.dat", "NACA 0009", "LOAD a.dat", "OPER",
                          "VISC 500000", "ALFA 2"})
        Command(console, c);
    EXPECT_EQ(test::ReadFileBytes(console->Folder() / "a.dat").rfind("NACA 2412", 0), 0u);
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFileEndsWith(XFoilOutputFile(), &lines, kXFoilPrompt, true, Limit(10s)));
    double cl = 0;
    for (const std::string& line : lines)
        if (line.find("CL =") != std::string::npos) {
            cl = ExtractValueAfterLabel(line, "CL =");
            break;
        }
    // NACA 2412 at Re 5e5, alpha 2: CL about 0.50 (thin-airfoil theory: 2 pi (2 + 2.1) deg = 0.45,
    // plus the viscous and thickness effects XFoil adds; XFoil 6.99 gives 0.504).
    EXPECT_GT(cl, 0.50);
    EXPECT_LT(cl, 0.53);

    ASSERT_TRUE(SendXFoilCommand(console, "", true));
    ASSERT_TRUE(SendXFoilCommand(console, "QUIT", true));
    EXPECT_TRUE(WaitProcess(console->Pid(), 5s));
    EXPECT_TRUE(reporter.Empty());
}

// NACA 0012 in the Selig format: upper surface from the trailing edge to the nose, then the
// lower surface, cosine spacing.
std::string Naca0012()
{
    auto half = [](double x) {
        return 5 * 0.12 * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                           0.1015 * x * x * x * x);
    };
    std::string text = "NACA 0012\n";
    const int n = 60;
    for (int i = n; i >= 0; --i) {
        double x = 0.5 * (1 - std::cos(M_PI * i / n));
        text += StrFormat("%10.5f %10.5f\n", x, half(x));
    }
    for (int i = 1; i <= n; ++i) {
        double x = 0.5 * (1 - std::cos(M_PI * i / n));
        text += StrFormat("%10.5f %10.5f\n", x, -half(x));
    }
    return text;
}

TEST(XFoilSolver, ScriptRunChangesTheThicknessWithinTheTimeLimit)
{
    XFoilProgramFolder folder;
    RecordingReporter reporter;
    std::string error;
    std::unique_ptr<CXFoilRunFolder> runFolder = CXFoilRunFolder::Create(&error);
    ASSERT_TRUE(runFolder) << error;
    test::WriteFileBytes(*runFolder / "old.dat", Naca0012());
    folder.Write("Spessore.xfc", "PLOP\nG\n\nLOAD old.dat\nGDES\nTSET\n0.15\n\nEXEC\n\nSAVE new.dat\nQUIT\n");
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    int killed = -1;
    XFoilScriptRun run;
    ASSERT_TRUE(RunXFoilBatchScript(settings, *runFolder, folder / "Spessore.xfc", &killed, &run))
        << "exit " << run.exitCode << " signal " << run.signal << "\n"
        << test::ReadFileBytes(*runFolder / "XFoil.out");
    EXPECT_EQ(killed, 0);

    std::istringstream in(test::ReadFileBytes(*runFolder / "new.dat"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(TrimBlanks(line), "NACA 0012");
    double top = -1, bottom = 1;
    int points = 0;
    while (std::getline(in, line)) {
        size_t used = 0;
        double x = ParseLeadingDouble(line, &used);
        double y = ParseLeadingDouble(std::string_view(line).substr(used));
        ASSERT_GT(used, 0u);
        ASSERT_GE(x, -0.001);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
        ++points;
    }
    EXPECT_EQ(points, 121);
    // Symmetric section: the thickness is twice the largest ordinate, 0.15 as set.
    EXPECT_NEAR(top - bottom, 0.15, 0.002);
    runFolder->Finish(true);
}

TEST(XFoilSolver, EndingTheSessionsLeavesOtherProcessesAlone)
{
    pid_t other = 0;
    char arg0[] = "sleep", arg1[] = "30";
    char* argv[] = {arg0, arg1, nullptr};
    ASSERT_EQ(posix_spawnp(&other, "sleep", nullptr, nullptr, argv, environ), 0);

    XFoilProgramFolder folder;
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    ASSERT_TRUE(StartXFoilSession(&console));
    const pid_t ours = console->Pid();
    ASSERT_TRUE(IsProcessRunning(ours));

    CloseXFoilProcesses();
    EXPECT_FALSE(console->Exists());
    EXPECT_EQ(kill(ours, 0), -1);
    EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty());
    EXPECT_EQ(kill(other, 0), 0);  // not ours: still running

    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

}  // namespace
}  // namespace velmora
