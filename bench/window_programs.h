// Starting a program under the display and watching it from outside, for the benchmarks of
// start-up and idle cost: the map of its window as the X server sees it and the processor time
// the kernel counts for it (all its threads).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string WindowName(Display* d, Window w)
{
    XTextProperty p{};
    std::string name;
    if (XGetWMName(d, w, &p) && p.value) {
        name.assign(reinterpret_cast<const char*>(p.value), p.nitems);
        XFree(p.value);
    }
    return name;
}

// Processor time of a running process in milliseconds, all its threads, ended ones included
// (/proc/<pid>/stat, in clock ticks).
inline double ProcessCpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same of its running threads alone, finer: the scheduler's count in nanoseconds
// (/proc/<pid>/task/<tid>/schedstat). For a stretch in which no thread ends.
inline double RunningThreadsCpuMs(pid_t pid)
{
    double ns = 0;
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

inline void EndProgram(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Start {
    double wallMs = -1;
    double cpuMs = 0;
};

// From the spawn of the program to the map of its window titled with `title`: wall time (negative
// when the window never came within 20 s) and processor time. The program is killed afterwards,
// unless `running` takes its process id (then the caller ends it with EndProgram).
inline Start TimeToWindow(Display* d, const fs::path& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const std::string& title, pid_t* running = nullptr)
{
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    std::vector<std::string> argStore{program.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point begin = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return {};
    Start start;
    double& ms = start.wallMs;
    const Clock::time_point limit = begin + std::chrono::seconds(20);
    while (ms < 0 && Clock::now() < limit) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && !e.xmap.override_redirect &&
            WindowName(d, e.xmap.window).find(title) != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            start.cpuMs = ProcessCpuMs(pid);
        }
    }
    XSelectInput(d, root, NoEventMask);
    XSync(d, True);
    if (running && ms >= 0)
        *running = pid;
    else
        EndProgram(pid);
    return start;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A copy of the build's bin/ (the programs and their supplied files) in a temporary folder, with
// an empty archive: the programs run from there as from a user's install.
struct PortableInstall {
    fs::path dir;
    explicit PortableInstall(const fs::path& benchDir)
    {
        std::string templ = (fs::temp_directory_path() / "window-bench-XXXXXX").string();
        dir = mkdtemp(templ.data());
        const fs::path from = benchDir.parent_path() / "bin";
        fs::copy(from, dir / "bin", fs::copy_options::recursive);
        const std::string archive = "sqlite3 -bail '" + (dir / "bin/Velmora.mdb").string() + "' '.read " +
                                    (dir / "bin/archive/schema.sql").string() + "'";
        if (std::system(archive.c_str()) != 0)
            dir.clear();
    }
    ~PortableInstall()
    {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
};

}  // namespace velmora::bench
