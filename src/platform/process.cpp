/*
 * Starts children with fork and execve and tracks them by pid in one map under one mutex.
 * SpawnProcess resolves the program, opens the streams and builds all memory before the fork; the
 * child then reports a failed step through a pipe. Later calls find the entry by pid and let
 * Refresh collect the exit status without blocking. An entry outlives its process until
 * ForgetProcess drops it, or until a new child with the same pid replaces it.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmora {

namespace {

struct Child {
    std::string tag;
    ProcessStatus status;
};

// Guards g_children and is held across fork and waitpid. It is not recursive: code that holds it
// calls Refresh, never GetProcessStatus or another function that locks.
std::mutex g_mutex;
std::map<pid_t, Child> g_children;

// Closes a descriptor on scope exit.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int d) : fd(d) {}
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Merges our environment with the request, one entry for each name. Removal comes before setting,
// so a name in both lists ends up set. Inherited entries without "=" or with an empty name are
// dropped.
std::vector<std::string> BuildEnvironment(const SpawnRequest& r)
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq != std::string::npos && eq > 0)
            vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& name : r.unsetEnv)
        vars.erase(name);
    for (const auto& [k, v] : r.setEnv)
        vars[k] = v;
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [k, v] : vars)
        out.push_back(k + "=" + v);
    return out;
}

// Opens the parent-side descriptor of one stream (-1 for Inherit / SameAsStdout).
bool OpenStream(const StdStream& s, bool forReading, Fd& out, int* error)
{
    // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 makes
    // on 0 to 2 do not carry the flag and stay open.
    int flags = O_CLOEXEC;
    switch (s.kind) {
    case StdStream::Kind::Inherit:
    case StdStream::Kind::SameAsStdout:
        return true;
    case StdStream::Kind::Null:
        out.fd = open("/dev/null", (forReading ? O_RDONLY : O_WRONLY) | flags);
        break;
    case StdStream::Kind::ReadFile:
        out.fd = open(s.file.c_str(), O_RDONLY | flags);
        break;
    case StdStream::Kind::WriteFile:
        out.fd = open(s.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | flags, 0644);
        break;
    case StdStream::Kind::AppendFile:
        out.fd = open(s.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | flags, 0644);
        break;
    case StdStream::Kind::Descriptor:
        // The duplicate gets number 3 or higher, so connecting streams 0 to 2 in the child cannot
        // overwrite it before it is used.
        out.fd = fcntl(s.fd, F_DUPFD_CLOEXEC, 3);
        break;
    }
    if (out.fd < 0) {
        *error = errno;
        return false;
    }
    return true;
}

// Writes the errno of a failed step to the report pipe and ends the child.
[[noreturn]] void ChildFail(int reportFd)
{
    // Saved first, because write may change errno.
    int e = errno;
    ssize_t ignored = write(reportFd, &e, sizeof e);
    (void)ignored;
    // Unlike exit, this runs no exit handlers and flushes no stdio buffers, which are copies of
    // the parent's.
    _exit(127);
}

}  // namespace

std::filesystem::path FindProgram(const std::filesystem::path& program)
{
    if (program.empty())
        return {};
    // A name with a slash is never searched on PATH; only the path itself is tested.
    if (program.string().find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::filesystem::path();
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // Empty entries are skipped rather than read as the current directory: "/usr/bin::/bin"
    // searches two folders. After the last entry start is size + 1, which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(dir) / program;
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

SpawnResult SpawnProcess(const SpawnRequest& r)
{
    SpawnResult result;
    auto fail = [&](int e) {
        result.error = e;
        result.errorText = std::strerror(e);
        return result;
    };

    std::filesystem::path exe = FindProgram(r.program);
    if (exe.empty())
        return fail(ENOENT);

    // The destructors close the parent's copies on every return; the child has its own copies
    // after the fork.
    Fd inFd, outFd, errFd, ttyFd;
    int e = 0;
    if (!OpenStream(r.in, true, inFd, &e) || !OpenStream(r.out, false, outFd, &e) ||
        !OpenStream(r.err, false, errFd, &e))
        return fail(e);
    if (!r.terminal.empty()) {
        // Opened in the child after setsid() so that it becomes the controlling terminal; the
        // parent opens it once here only to find out early that it cannot.
        Fd probe(open(r.terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (probe.fd < 0)
            return fail(errno);
    }

    // Everything the child needs is built before the fork, since another thread might hold the
    // allocator's lock at that moment. The pointer arrays refer into argStore and envStore, so
    // each store must be complete before its pointers are taken.
    std::vector<std::string> argStore;
    argStore.push_back(r.program.string());
    argStore.insert(argStore.end(), r.args.begin(), r.args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = BuildEnvironment(r);
    std::vector<char*> envp;
    for (auto& v : envStore)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string exePath = exe.string();
    const std::string workDir = r.workingDir.string();
    const std::string ttyPath = r.terminal.string();
    const bool errToOut = r.err.kind == StdStream::Kind::SameAsStdout;

    // Tells a failed start from a good one. A successful execve closes the write end and the
    // parent reads end of file; a failed step sends its errno as one int.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return fail(errno);
    Fd reportRead(report[0]);
    Fd reportWrite(report[1]);

    // Registered under the lock before the child can end, so that no reaper misses it.
    std::unique_lock lock(g_mutex);
    pid_t pid = fork();
    if (pid < 0)
        return fail(errno);
    if (pid == 0) {
        // Child: async-signal-safe calls only.
        sigset_t none;
        // The signal mask and ignored signals survive execve, so both are reset; otherwise a
        // SIGTERM blocked or ignored here might not reach the program.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGHUP})
            signal(sig, SIG_DFL);
        if (!ttyPath.empty()) {
            if (setsid() < 0)
                ChildFail(report[1]);
            // Must follow setsid, as only a session leader without a controlling terminal can take
            // one.
            int t = open(ttyPath.c_str(), O_RDWR);
            if (t < 0)
                ChildFail(report[1]);
            ioctl(t, TIOCSCTTY, 0);
            ttyFd.fd = t;
        } else if (setpgid(0, 0) < 0) {
            ChildFail(report[1]);
        }
        // An entry of -1 means no source was opened: the stream goes to the terminal if there is
        // one, and otherwise stays as inherited.
        int streams[3] = {inFd.fd, outFd.fd, errFd.fd};
        for (int i = 0; i < 3; ++i) {
            int src = streams[i];
            if (src < 0 && ttyFd.fd >= 0 && !(i == 2 && errToOut))
                src = ttyFd.fd;
            if (src >= 0 && dup2(src, i) < 0)
                ChildFail(report[1]);
        }
        // Comes after the loop, so that stderr follows the final stdout and not the inherited one.
        if (errToOut && dup2(1, 2) < 0)
            ChildFail(report[1]);
        // This descriptor was opened without close-on-exec and would leak into the program. At 2
        // or below it is itself a standard stream and has to stay open.
        if (ttyFd.fd > 2)
            close(ttyFd.fd);
        ttyFd.fd = -1;
        if (!workDir.empty() && chdir(workDir.c_str()) < 0)
            ChildFail(report[1]);
        execve(exePath.c_str(), argv.data(), envp.data());
        ChildFail(report[1]);
    }
    if (ttyPath.empty())
        setpgid(pid, pid);  // also here: the group exists before we may signal it
    g_children[pid] = Child{r.tag, ProcessStatus{true, false, false, -1, 0}};
    lock.unlock();

    // The parent's write end must go before the read, which would otherwise never see end of file
    // after a successful execve.
    close(reportWrite.fd);
    reportWrite.fd = -1;
    int childErr = 0;
    ssize_t n;
    do {
        n = read(reportRead.fd, &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof childErr)) {
        // The child could not be set up or executed: it has ended already.
        WaitProcess(pid, std::chrono::milliseconds(2000));
        // Needs the wait above, since an entry is dropped only once its child has ended.
        ForgetProcess(pid);
        return fail(childErr);
    }
    result.pid = pid;
    return result;
}

namespace {

// Reaps the child without blocking; caller holds the lock.
void Refresh(pid_t pid, Child& c)
{
    // An ended child is never waited for again: its pid is free once reaped and may then name
    // another process. The stored status is the only record left.
    if (c.status.ended)
        return;
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) {
        c.status.ended = true;
        if (WIFEXITED(st)) {
            c.status.exited = true;
            c.status.exitCode = WEXITSTATUS(st);
        } else if (WIFSIGNALED(st)) {
            // Here exited stays false and exitCode stays -1, so a reader has to check exited
            // before using the code.
            c.status.signal = WTERMSIG(st);
        }
    } else if (r < 0 && errno == ECHILD) {
        // Reaped elsewhere: it has ended, how is unknown.
        c.status.ended = true;
    }
}

}  // namespace

ProcessStatus GetProcessStatus(pid_t pid)
{
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(pid);
    if (it == g_children.end())
        return {};
    Refresh(pid, it->second);
    return it->second.status;
}

bool IsProcessRunning(pid_t pid)
{
    ProcessStatus s = GetProcessStatus(pid);
    return s.known && !s.ended;
}

// Checks once, then sleeps in poll on a process descriptor, and falls back to repeated checks if
// that cannot be opened or the status lags behind it. The lock is not held while sleeping, so
// other calls can go on and may even forget the child; the result is then false.
bool WaitProcess(pid_t pid, std::chrono::milliseconds timeout, ProcessStatus* status)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A descriptor that becomes readable when the child ends, so that the wait sleeps until then
    // instead of polling. Opened under the lock while the child is known and not reaped, so that
    // the pid cannot have been reused by then.
    int exitFd = -1;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_children.find(pid);
        if (it == g_children.end() || pid <= 0) {
            if (status)
                *status = {};
            return false;
        }
        // Checked before any waiting, so a timeout of zero still notices a child that has ended.
        Refresh(pid, it->second);
        if (it->second.status.ended) {
            if (status)
                *status = it->second.status;
            return true;
        }
        exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    }
    if (exitFd >= 0) {
        Fd guard(exitFd);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                break;
            // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
            // deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            pollfd p{exitFd, POLLIN, 0};
            // The cap keeps a long timeout within int; the loop then polls again for the rest.
            const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
            if (n != 0 && !(n < 0 && errno == EINTR))
                break;  // ended, or the descriptor failed: the status below tells
        }
        // The descriptor only signals the end; this call reaps the child and fetches the exit
        // status.
        ProcessStatus s = GetProcessStatus(pid);
        if (status)
            *status = s;
        if (!s.known || s.ended || std::chrono::steady_clock::now() >= deadline)
            return s.known && s.ended;
    }
    // Without descriptors for processes (older systems): look again and again.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        ProcessStatus s = GetProcessStatus(pid);
        if (status)
            *status = s;
        if (!s.known || s.ended)
            return s.known;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        // The pauses grow 1, 2, 4, 8, 16, then 20 ms: quick for short waits, cheap for long ones.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

int CloseProcess(pid_t pid, int milliseconds)
{
    ProcessStatus s = GetProcessStatus(pid);
    // The sign matters below: kill(-pid) with a pid of 0 would signal our own group.
    if (!s.known || pid <= 0)
        return 0;
    if (s.ended) {
        kill(-pid, SIGKILL);  // what the leader left behind in its group, if anything
        return 1;
    }
    // A negative pid addresses the whole group, which has the child's pid as its number because
    // the child leads it.
    kill(-pid, SIGTERM);
    if (WaitProcess(pid, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0))) {
        // The leader has ended, but members of its group may have outlived SIGTERM.
        kill(-pid, SIGKILL);
        return 1;
    }
    // Falls back to the leader alone when the group cannot be signalled.
    if (kill(-pid, SIGKILL) != 0 && kill(pid, SIGKILL) != 0)
        return 0;
    // SIGKILL cannot be caught; the child is gone as soon as the system has reaped it.
    WaitProcess(pid, std::chrono::milliseconds(2000));
    return 2;
}

std::vector<pid_t> RunningChildren(const std::string& tag)
{
    std::lock_guard lock(g_mutex);
    std::vector<pid_t> out;
    for (auto& [pid, c] : g_children) {
        // Refreshes every child, whatever its tag, so this call also reaps those that have ended.
        // Their entries stay in the map.
        Refresh(pid, c);
        if (!c.status.ended && (tag.empty() || c.tag == tag))
            out.push_back(pid);
    }
    return out;
}

void ForgetProcess(pid_t pid)
{
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(pid);
    if (it != g_children.end()) {
        // Reaps a child whose end nobody has noticed yet. A running child keeps its entry, since
        // without it nothing here would collect its exit status.
        Refresh(pid, it->second);
        if (it->second.status.ended)
            g_children.erase(it);
    }
}

}  // namespace velmora
