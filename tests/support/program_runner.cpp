/*
 * Starts a child program with its three standard streams on pipes, feeds its input and collects
 * both outputs in one poll loop until they close or the time limit passes, then reaps it and
 * records how it ended. The screenshot helper runs its grabbing tool through the same path, on a
 * thread of its own. The remaining helpers copy the built program with its supplied files into a
 * folder, and fail a test that has no display.
 */
#include "support/program_runner.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora::test {

namespace {

std::vector<std::string> BuildEnv(const std::vector<std::pair<std::string, std::string>>& extra)
{
    // One entry per name, so an extra variable replaces the inherited one instead of standing
    // beside it: an inherited A=1 and an extra A=2 give the child only A=2.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // The split is at the first equals sign, so a value may hold more of them: A=b=c becomes A
        // and b=c.
        size_t eq = kv.find('=');
        if (eq != std::string::npos)
            vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : extra)
        vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars)
        out.push_back(k + "=" + v);
    return out;
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run)
{
    ProgramResult r;
    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec keeps these descriptors out of the child; only the copies made on 0, 1 and 2
    // below survive. Otherwise the child would hold the write end of its own input and never see
    // it end.
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        return r;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    if (!run.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&fa, run.workingDir.c_str());

    // The pointers in argv lead into these strings, so the store is filled completely first; a
    // later push_back could move them. The environment below follows the same order.
    std::vector<std::string> argStore;
    argStore.push_back(run.program.string());
    for (const auto& a : run.args)
        argStore.push_back(a);
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = BuildEnv(run.env);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, run.program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The child's ends must be closed here: while this process still held a write end, reading the
    // outputs would never reach end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        return r;
    }
    r.started = true;

    // A child that ends without reading its input would otherwise end the test program by SIGPIPE;
    // now the write fails and the loop closes the pipe. The setting holds for the whole process
    // and is not put back.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    // Without input the child sees end of file at once; -1 marks the pipe as closed from here on.
    if (run.input.empty()) {
        close(inPipe[1]);
        inPipe[1] = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + run.timeout;
    bool outOpen = true, errOpen = true;
    char buf[4096];
    while (outOpen || errOpen) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        std::vector<pollfd> fds;
        if (outOpen)
            fds.push_back({outPipe[0], POLLIN, 0});
        if (errOpen)
            fds.push_back({errPipe[0], POLLIN, 0});
        if (inPipe[1] >= 0)
            fds.push_back({inPipe[1], POLLOUT, 0});
        int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        // Waits are cut to 200 ms, so the deadline is looked at again even when nothing arrives.
        // After EINTR the revents are still zero and the round simply repeats.
        int n = poll(fds.data(), fds.size(), std::min(ms, 200));
        if (n < 0 && errno != EINTR)
            break;
        for (const auto& f : fds) {
            // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the
            // read that follows then returns 0 and marks that stream as finished.
            if (!f.revents)
                continue;
            if (f.fd == inPipe[1]) {
                ssize_t w = write(inPipe[1], run.input.data() + written, run.input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 || written >= run.input.size()) {
                    close(inPipe[1]);
                    inPipe[1] = -1;
                }
                continue;
            }
            ssize_t got = read(f.fd, buf, sizeof buf);
            std::string& dst = (f.fd == outPipe[0]) ? r.out : r.err;
            if (got > 0)
                dst.append(buf, static_cast<size_t>(got));
            else if (f.fd == outPipe[0])
                outOpen = false;
            else
                errOpen = false;
        }
    }
    if (inPipe[1] >= 0)
        close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // Output closed: the program is ending (or was killed); wait with the same deadline.
    while (true) {
        // Does not block, because a program can close its outputs and still run on; polling every
        // 10 ms lets the same deadline end it.
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() >= deadline && !r.timedOut) {
            r.timedOut = true;
            kill(pid, SIGKILL);
        }
        usleep(10000);
    }
    // A program killed at the deadline keeps exitCode -1 and gets termSignal 9.
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.termSignal = WTERMSIG(status);
    return r;
}

std::thread ScreenshotAfter(const std::filesystem::path& shot, int ms)
{
    // The path is captured by value, as the thread outlives this call.
    return std::thread([shot, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ProgramRun grab;
        grab.program = "/usr/bin/import";
        grab.args = {"-window", "root", shot.string()};
        RunProgram(grab);
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep && std::filesystem::exists(shot))
            std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    });
}

void InstallVelmora(const std::filesystem::path& bin)
{
    namespace fs = std::filesystem;
    fs::create_directories(bin);
    // A file missing from the build output is skipped, whereas a missing folder below makes the
    // copy throw.
    for (const char* file : {"velmora", "tips.txt", "xf.sh", "RunCmd.sh", "ScriptXFoil.cmd", "libxfoil_nofpe.so"})
        if (fs::exists(OutputDir() / file))
            fs::copy_file(OutputDir() / file, bin / file, fs::copy_options::overwrite_existing);
    for (const char* folder : {"strings", "archive", "icons"})
        fs::copy(OutputDir() / folder, bin / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void RequireDisplay()
{
    const char* d = std::getenv("DISPLAY");
    ASSERT_TRUE(d && *d) << "window tests need a display: run them through the test command (xvfb-run)";
}

}  // namespace velmora::test
