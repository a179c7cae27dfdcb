/*
 * Finds leftover temporary files in one folder and deletes those whose writer is gone.
 * RemoveStaleTemporaryFiles tries WriterPid on each name first: a name that carries a process id
 * is judged by ProcessAlive alone. The remaining names are compared with the caller's stems and,
 * on a match, judged by whether HeldOpen finds the file among the open descriptors under /proc.
 */
#include "platform/stale_files.h"

#include <cerrno>
#include <csignal>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

// The decimal number at the start of `text`, with what follows it in `rest`.
std::optional<long> LeadingNumber(std::string_view text, std::string_view& rest)
{
    // Takes at most ten digits, which a 64-bit long holds, and rejects a longer run instead of
    // cutting it. "123-4" gives 123 with "-4" in `rest`.
    size_t n = 0;
    while (n < text.size() && n < 10 && std::isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    if (n == 0 || (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))))
        return std::nullopt;
    rest = text.substr(n);
    return std::stol(std::string(text.substr(0, n)));
}

// The process id a temporary name carries, if it is one of the writers' names.
std::optional<long> WriterPid(std::string_view name)
{
    std::string_view rest;
    // "<file>.tmp-<pid>", "<file>.tmp-<pid>-journal"
    if (const size_t at = name.rfind(".tmp-"); at != std::string_view::npos && at > 0) {
        // "a.db.tmp-41-journal" gives 41 with "-journal" left over; any other remainder is not
        // accepted.
        if (auto pid = LeadingNumber(name.substr(at + 5), rest); pid && (rest.empty() || rest == "-journal"))
            return pid;
    }
    // ".<file>.tmp<pid>-<n>"
    if (name.size() > 1 && name[0] == '.') {
        if (const size_t at = name.rfind(".tmp"); at != std::string_view::npos && at > 1) {
            // ".a.tmp41-2" gives 41 with "-2" left over; the part after the dash must be a number
            // up to the end of the name.
            auto pid = LeadingNumber(name.substr(at + 4), rest);
            std::string_view tail;
            if (pid && rest.size() > 1 && rest[0] == '-' && LeadingNumber(rest.substr(1), tail) && tail.empty())
                return pid;
        }
    }
    return std::nullopt;
}

bool HasRandomSuffix(std::string_view name, const std::string& stem)
{
    // The length test fixes the suffix at six characters, so a longer name that merely begins with
    // the stem does not match.
    if (name.size() != stem.size() + 6 || name.substr(0, stem.size()) != stem)
        return false;
    for (char c : name.substr(stem.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Whether any process we may look at holds the file open.
bool HeldOpen(const fs::path& file)
{
    std::error_code ec;
    // The links under /proc/<pid>/fd show resolved absolute paths, so the file's path is resolved
    // the same way before comparing.
    const fs::path target = fs::canonical(file, ec);
    if (ec)
        return false;
    for (auto p = fs::directory_iterator("/proc", ec); !ec && p != fs::directory_iterator(); p.increment(ec)) {
        const std::string pid = p->path().filename().string();
        // Process folders are named by number; the other entries of /proc are passed over.
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])))
            continue;
        // Errors inside one process get their own code, so a process that ended or may not be
        // inspected is skipped without ending the outer scan.
        std::error_code fdEc;
        for (auto fd = fs::directory_iterator(p->path() / "fd", fdEc); !fdEc && fd != fs::directory_iterator();
             fd.increment(fdEc)) {
            std::error_code linkEc;
            if (fs::read_symlink(fd->path(), linkEc) == target)
                return true;
        }
    }
    return false;
}

}  // namespace

bool ProcessAlive(long pid)
{
    // kill treats zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0)
        return false;
    if (pid == static_cast<long>(::getpid()))
        return true;
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists but may
    // not be signalled by us.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<fs::path> RemoveStaleTemporaryFiles(const fs::path& folder, const std::vector<std::string>& randomSuffixStems)
{
    std::vector<fs::path> removed;
    std::error_code ec;
    // A folder that cannot be read gives an empty list; an error midway ends the scan with what
    // was removed so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc))
            continue;
        const std::string name = it->path().filename().string();
        bool stale = false;
        if (const auto pid = WriterPid(name))
            stale = !ProcessAlive(*pid);
        else
            for (const std::string& stem : randomSuffixStems)
                if (HasRandomSuffix(name, stem))
                    stale = !HeldOpen(it->path());
        std::error_code removeEc;
        // remove returns false for a failure or a file already gone, so the list holds only files
        // deleted here.
        if (stale && fs::remove(it->path(), removeEc))
            removed.push_back(it->path());
    }
    return removed;
}

}  // namespace velmora
