// Cantrel run as a program over a fake solver named xfoil, found first on PATH.
#include "platform/process.h"
#include "platform/pty.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Prints a prompt first, then answers each line between "\n got " and a new prompt, so "NACA 2412"
// gives "\n got NACA 2412\n XFOIL   c>  ". QUIT ends it silently with 0. Input that closes without
// QUIT ends it with 4, which tells a lost QUIT from a proper end.
constexpr const char* kFakeSolver = R"(#!/bin/sh
printf ' XFOIL   c>  '
while IFS= read -r line; do
  [ "$line" = QUIT ] && exit 0
  printf '\n got %s\n XFOIL   c>  ' "$line"
done
exit 4
)";

class CantrelTest : public ::testing::Test {
protected:
    CantrelTest()
    {
        std::filesystem::create_directory(solverDir / "bin");
        solverDir.Write("bin/xfoil", kFakeSolver);
        // Without the execute bit the script could not be started as a program.
        std::filesystem::permissions(solverDir / "bin/xfoil", std::filesystem::perms::owner_all);
        const char* path = getenv("PATH");
        // The rest of PATH stays behind the fake's folder, with a plain default when the variable
        // is unset.
        pathValue = (solverDir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
        // Both files exist beforehand, so a test can tell replaced output from appended output,
        // and a removed xfoil.in from one that was never there.
        work.Write("xfoil.out", "stale output of an earlier run\n");
        work.Write("xfoil.in", "x");
    }

    TempDir solverDir;
    TempDir work;
    std::string pathValue;
};

TEST_F(CantrelTest, ThroughPipesCopiesTheOutputToTheConsoleAndToXFoilOut)
{
    test::ProgramRun run;
    run.program = test::OutputDir() / "cantrel";
    run.env = {{"PATH", pathValue}};
    run.input = "NACA 2412\nQUIT\n";
    run.workingDir = work.Path();
    run.timeout = 10s;
    test::ProgramResult r = test::RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The two prompts enclose the one answer. QUIT adds nothing, because the fake exits before its
    // printf.
    const std::string expected = " XFOIL   c>  \n got NACA 2412\n XFOIL   c>  ";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(work.Read("xfoil.out"), expected);  // this run's output only
    EXPECT_FALSE(std::filesystem::exists(work / "xfoil.in"));
}

TEST_F(CantrelTest, OnATerminalEachTypedLineReachesTheSolverWhenEnterIsPressed)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Open());
    SpawnRequest r;
    r.program = test::OutputDir() / "cantrel";
    r.workingDir = work.Path();
    r.setEnv = {{"PATH", pathValue}};
    r.terminal = terminal.SlavePath();
    r.tag = "cantrel-test";
    SpawnResult child = SpawnProcess(r);
    ASSERT_GT(child.pid, 0) << child.errorText;

    // Appends to what was seen before and gives up after 10 s. A read of zero ends the wait at
    // once, while a negative result is tried again until the deadline.
    auto readUntil = [&](const std::string& wanted, std::string* seen) {
        auto until = std::chrono::steady_clock::now() + 10s;
        char buffer[512];
        while (seen->find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until) {
            long n = terminal.Read(buffer, sizeof buffer, 100ms);
            if (n == 0)
                return false;
            if (n > 0)
                seen->append(buffer, static_cast<size_t>(n));
        }
        // Searches once more, since the last read may have brought the text just as the time ran
        // out.
        return seen->find(wanted) != std::string::npos;
    };
    std::string seen;
    ASSERT_TRUE(readUntil(" XFOIL   c>  ", &seen));
    ASSERT_TRUE(terminal.Write("OPER\r"));
    // The answer comes while Cantrel still runs: the line was forwarded when Enter was pressed.
    ASSERT_TRUE(readUntil(" got OPER\n XFOIL   c>  ", &seen)) << seen;
    ASSERT_TRUE(terminal.Write("QUIT\r"));
    ProcessStatus st;
    // The file is compared only after the process has ended, when its output is complete.
    ASSERT_TRUE(WaitProcess(child.pid, 10s, &st));
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.exitCode, 0);
    EXPECT_EQ(work.Read("xfoil.out"), " XFOIL   c>  \n got OPER\n XFOIL   c>  ");
}

TEST_F(CantrelTest, MissingSolverEndsWithTheFailedCallAndItsErrorCode)
{
    TempDir empty;
    test::ProgramRun run;
    run.program = test::OutputDir() / "cantrel";
    // PATH holds nothing but an empty folder, so even an installed xfoil cannot be found.
    run.env = {{"PATH", empty.Path().string()}};
    run.workingDir = work.Path();
    run.timeout = 10s;
    test::ProgramResult r = test::RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 2);  // ENOENT
    EXPECT_NE(r.err.find("ERROR: API    = CreateProcess.\n   error code = 2.\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velmora
