/*
 * Gives each solver run its own locked folder and cleans up after it. Create makes the folder and
 * takes a lock that the object holds until Finish, which the destructor calls as a failure if
 * nobody did so before. Finish deletes or renames the folder, releases the lock, then sweeps up
 * the folders of programs that died and trims the failed ones. A free lock on a run folder that is
 * old enough is what marks it as abandoned.
 */
#include "xfoil/session/xfoil_run_folder.h"

#include "platform/program_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr const char* kRunPrefix = "run-";
constexpr const char* kFailedPrefix = "failed-";
constexpr const char* kLockFile = ".run.lock";
// A run folder younger than this may be between its making and its locking.
constexpr std::chrono::seconds kOrphanAge{60};

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// Renames run-XXXXXX to failed-XXXXXX beside it; the old path when the rename fails.
fs::path KeepAsFailed(const fs::path& run)
{
    // run-a1B2c3 loses its first four characters and becomes failed-a1B2c3. Callers pass folders
    // with the run- prefix, as substr throws when the name is shorter than that.
    const std::string name = run.filename().string();
    fs::path kept = run.parent_path() / (kFailedPrefix + name.substr(std::strlen(kRunPrefix)));
    std::error_code ec;
    fs::rename(run, kept, ec);
    return ec ? run : kept;
}

// Run folders whose program has gone without finishing them: their lock can be taken.
void CollectOrphans(const fs::path& runs, const fs::path& own)
{
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& e : fs::directory_iterator(runs, ec)) {
        const std::string name = e.path().filename().string();
        // The own folder is passed over because, if its rename failed, it still bears the run-
        // name while its lock is already closed.
        if (!StartsWith(name, kRunPrefix) || e.path() == own || !e.is_directory(ec))
            continue;
        std::error_code tec;
        const auto written = fs::last_write_time(e.path(), tec);
        if (tec || now - written < kOrphanAge)
            continue;
        const int fd = open((e.path() / kLockFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // LOCK_NB makes the lock of a live run fail at once instead of blocking. Holding the lock
        // during the rename keeps two sweeping programs from both taking the folder.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            KeepAsFailed(e.path());
        close(fd);
    }
}

// Removes all but the newest kKeptFailedRuns kept folders.
void TrimFailed(const fs::path& runs)
{
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> kept;
    for (const fs::directory_entry& e : fs::directory_iterator(runs, ec)) {
        std::error_code tec;
        if (!StartsWith(e.path().filename().string(), kFailedPrefix) || !e.is_directory(tec))
            continue;
        const auto written = fs::last_write_time(e.path(), tec);
        if (!tec)
            kept.emplace_back(written, e.path());
    }
    if (kept.size() <= static_cast<size_t>(CXFoilRunFolder::kKeptFailedRuns))
        return;
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // With 7 folders sorted newest first, indexes 5 and 6 are removed.
    for (size_t i = CXFoilRunFolder::kKeptFailedRuns; i < kept.size(); ++i)
        fs::remove_all(kept[i].second, ec);  // another program may be trimming the same one
}

}  // namespace

fs::path CXFoilRunFolder::RunsFolder()
{
    return ProgramFolder() / kRunsFolder;
}

std::unique_ptr<CXFoilRunFolder> CXFoilRunFolder::Create(std::string* error, int* code)
{
    auto fail = [&](const fs::path& what, int e) -> std::unique_ptr<CXFoilRunFolder> {
        if (error)
            *error = what.string() + ": " + std::strerror(e);
        if (code)
            *code = e;
        return nullptr;
    };
    const fs::path runs = RunsFolder();
    if (mkdir(runs.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(runs, errno);
    struct stat st{};
    // lstat does not follow a symbolic link, so a link in place of the folder ends in ENOTDIR.
    if (lstat(runs.c_str(), &st) != 0)
        return fail(runs, errno);
    if (!S_ISDIR(st.st_mode))
        return fail(runs, ENOTDIR);

    std::string templ = (runs / (std::string(kRunPrefix) + "XXXXXX")).string();
    if (!mkdtemp(templ.data()))  // mode 0700, made atomically under a name nobody else has
        return fail(runs, errno);
    const fs::path path(templ);
    // Close-on-exec keeps a started solver from holding the lock after this program has died.
    const int fd = open((path / kLockFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close and remove_all may change errno.
        const int e = errno;
        if (fd >= 0)
            close(fd);
        std::error_code ec;
        fs::remove_all(path, ec);
        return fail(path, e);
    }
    return std::unique_ptr<CXFoilRunFolder>(new CXFoilRunFolder(path, fd));
}

CXFoilRunFolder::CXFoilRunFolder(fs::path path, int lockFd) : m_path(std::move(path)), m_lockFd(lockFd) {}

CXFoilRunFolder::~CXFoilRunFolder()
{
    Finish(false);
}

fs::path CXFoilRunFolder::Finish(bool succeeded)
{
    if (m_finished)
        return {};
    m_finished = true;
    std::error_code ec;
    fs::path kept;
    if (succeeded) {
        fs::remove_all(m_path, ec);
    } else {
        kept = KeepAsFailed(m_path);
        std::fprintf(stderr, "XFoil run failed; its files are kept in %s\n", kept.c_str());
    }
    // The lock is let go after the rename or removal, so that no other program claims the folder
    // halfway.
    if (m_lockFd >= 0)
        close(m_lockFd);
    m_lockFd = -1;
    const fs::path runs = m_path.parent_path();
    CollectOrphans(runs, m_path);
    // Trimming comes last so that orphans just renamed count towards the limit.
    TrimFailed(runs);
    return kept;
}

}  // namespace velmora
