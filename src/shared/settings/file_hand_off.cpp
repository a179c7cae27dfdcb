/*
 * Starts other programs as child processes and waits for them no longer than a set time. The
 * opener, link and CAD calls all end in LaunchAndWatch, which spawns the child, polls it and hands
 * it to a detached thread if it is still running. CadProgramPath may give an empty path, for which
 * StartCadProgram returns false.
 */
#include "shared/settings/file_hand_off.h"

#include "shared/settings/ini_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace velmora {

namespace {

// xdg-open refuses a file no application takes within a few tenths of a second; an application
// that opens it may keep the opener running much longer.
constexpr int kOpenerVerdictMs = 1500;

}  // namespace

bool CFileHandOff::Launch(const std::vector<std::string>& argv)
{
    return LaunchAndWatch(argv, 0);
}

bool CFileHandOff::LaunchAndWatch(const std::vector<std::string>& argv, int ms)
{
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that a terminal signal to the program does not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = argv[0].find('/') == std::string::npos
                       ? posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ)
                       : posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    // With ms 0 the loop is not entered and a started child counts as success. With 1500, a child
    // that exits with status 3 after 200 ms gives false; one still running at the end gives true.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The child can no longer be waited for, so its start alone decides the result.
        if (ended < 0 && errno != EINTR)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An ended child stays a zombie until someone waits for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool CFileHandOff::OpenWithDefaultApplication(const std::filesystem::path& file)
{
    // An absolute path also keeps a file name that begins with '-' from being read as an option.
    return LaunchAndWatch({"xdg-open", std::filesystem::absolute(file).string()}, kOpenerVerdictMs);
}

bool CFileHandOff::OpenUrl(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return false;
    return Launch({"xdg-open", url});
}

std::filesystem::path CFileHandOff::CadProgramPath()
{
    const std::filesystem::path p = CIniFile().GetString("Fenvik", "Eseguibile", "");
    std::error_code ec;
    if (p.empty() || !p.is_absolute() || !std::filesystem::is_regular_file(p, ec) || access(p.c_str(), X_OK) != 0)
        return {};
    return p;
}

bool CFileHandOff::StartCadProgram(const std::filesystem::path& cadProgram, const std::filesystem::path& file)
{
    if (cadProgram.empty())
        return false;
    return Launch({cadProgram.string(), std::filesystem::absolute(file).string()});
}

}  // namespace velmora
