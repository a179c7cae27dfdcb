// The process layer under the XFoil control: children started from an argument vector, their
// exit status, the time-limited end of a process group, and the refusal to touch any process
// this program did not start.
#include "platform/process.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

SpawnRequest Shell(const std::string& script)
{
    SpawnRequest r;
    r.program = "sh";
    r.args = {"-c", script};
    r.tag = "test";
    return r;
}

TEST(Process, ArgumentsEnvironmentFolderAndStreamsReachTheChild)
{
    TempDir dir;
    dir.Write("in.txt", "typed line\n");
    SpawnRequest r = Shell("read x; printf '%s|%s|%s|%s' \"$x\" \"$1\" \"$VELMORA_T\" \"$(pwd)\"; echo err >&2; exit 3");
    r.args.push_back("name");
    r.args.push_back("a b; rm -rf *");  // one argument, never a command
    r.setEnv.emplace_back("VELMORA_T", "v");
    r.workingDir = dir.Path();
    r.in = StdStream::FromFile(dir / "in.txt");
    r.out = StdStream::ToFile(dir / "out.txt");
    r.err = StdStream::Stdout();
    SpawnResult s = SpawnProcess(r);
    ASSERT_GT(s.pid, 0) << s.errorText;
    ProcessStatus st;
    ASSERT_TRUE(WaitProcess(s.pid, 5s, &st));
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.exitCode, 3);
    EXPECT_EQ(dir.Read("out.txt"), "typed line|a b; rm -rf *|v|" + dir.Path().string() + "err\n");
    ForgetProcess(s.pid);
    EXPECT_FALSE(GetProcessStatus(s.pid).known);
}

TEST(Process, MissingProgramIsAStartFailure)
{
    SpawnRequest r;
    r.program = "/nonexistent/velmora-solver";
    SpawnResult s = SpawnProcess(r);
    EXPECT_EQ(s.pid, -1);
    EXPECT_EQ(s.error, ENOENT);
}

TEST(Process, CloseAsksFirstThenKillsTheWholeGroup)
{
    SpawnResult polite = SpawnProcess(Shell("sleep 30"));
    ASSERT_GT(polite.pid, 0);
    EXPECT_EQ(CloseProcess(polite.pid, 2000), 1);
    EXPECT_FALSE(IsProcessRunning(polite.pid));

    // A group that ignores the request (the ignored signal is inherited by its sleeps).
    SpawnResult stubborn = SpawnProcess(Shell("trap '' TERM; while :; do sleep 0.05; done"));
    ASSERT_GT(stubborn.pid, 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(CloseProcess(stubborn.pid, 200), 2);
    ProcessStatus st = GetProcessStatus(stubborn.pid);
    EXPECT_TRUE(st.ended);
    EXPECT_EQ(st.signal, SIGKILL);
    // Nothing of its group is left once the system has reaped the orphaned sleep.
    auto until = std::chrono::steady_clock::now() + 3s;
    while (kill(-stubborn.pid, 0) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(kill(-stubborn.pid, 0), -1);
}

TEST(Process, RefusesProcessesItDidNotStart)
{
    pid_t other = 0;
    char arg0[] = "sleep", arg1[] = "30";
    char* argv[] = {arg0, arg1, nullptr};
    ASSERT_EQ(posix_spawnp(&other, "sleep", nullptr, nullptr, argv, environ), 0);
    EXPECT_EQ(CloseProcess(other, 100), 0);
    EXPECT_EQ(CloseProcess(getpid(), 100), 0);
    EXPECT_EQ(kill(other, 0), 0);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

TEST(Process, WaitEndsWhenTheChildEndsAndNotBefore)
{
    SpawnResult r = SpawnProcess(Shell("sleep 0.3; exit 7"));
    ASSERT_GT(r.pid, 0);
    ProcessStatus status;
    EXPECT_FALSE(WaitProcess(r.pid, 50ms, &status));
    EXPECT_FALSE(status.ended);
    EXPECT_TRUE(WaitProcess(r.pid, 20s, &status));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.exitCode, 7);
    EXPECT_TRUE(WaitProcess(r.pid, 0ms));  // ended stays ended
    ForgetProcess(r.pid);
    EXPECT_FALSE(WaitProcess(r.pid, 10ms));  // no longer ours
}

TEST(Process, RunningChildrenAreListedByTag)
{
    SpawnRequest r = Shell("sleep 30");
    r.tag = "xfoil-test-tag";
    SpawnResult s = SpawnProcess(r);
    ASSERT_GT(s.pid, 0);
    EXPECT_EQ(RunningChildren("xfoil-test-tag"), std::vector<pid_t>{s.pid});
    EXPECT_FALSE(WaitProcess(s.pid, 50ms));
    CloseProcess(s.pid, 1000);
    EXPECT_TRUE(RunningChildren("xfoil-test-tag").empty());
}

}  // namespace
}  // namespace velmora
