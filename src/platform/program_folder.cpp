/*
 * Finds the folder for the program's work files and prepares it. ResolveProgramFolder takes the
 * executable's folder if a probe file can be created there; otherwise it fills a per-user folder
 * from the supplied files. It only returns its choice: ProgramFolder stays empty until
 * SetProgramFolder stores one. That stored path has no lock, so it should be set before other
 * threads read it.
 */
#include "platform/program_folder.h"

#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {
fs::path g_programFolder;
}

fs::path ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

std::string ExecutableBaseName()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "velmora";
    return exe.stem().string();
}

fs::path SuppliedFolder(const fs::path& exeFolder)
{
    std::error_code ec;
    // For /opt/v/bin this is /opt/v/share/velmora.
    fs::path share = exeFolder.parent_path() / "share" / "velmora";
    if (fs::is_directory(share, ec))
        return share;
    return exeFolder;
}

fs::path PerUserFolder(const std::string& programName)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as its meaning would change with the current directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / programName;
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::temp_directory_path();
    return base / ".local" / "share" / programName;
}

bool IsFolderWritable(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    // mkstemp replaces the X's in place, so probe afterwards holds the real name that unlink
    // needs.
    std::string probe = (folder / ".velmora-write-test-XXXXXX").string();
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool CopySuppliedFiles(const fs::path& from, const fs::path& target, std::string* error)
{
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        if (error)
            *error = target.string() + ": " + ec.message();
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::directory_entry& e = *it;
        fs::path rel = fs::relative(e.path(), from, ec);
        if (ec)
            break;
        fs::path dst = target / rel;
        if (e.is_directory(ec)) {
            fs::create_directories(dst, ec);
            continue;
        }
        if (!e.is_regular_file(ec))
            continue;
        // The programs and the libraries beside them stay where they are.
        fs::perms p = e.status(ec).permissions();
        // The owner's execute bit marks a program: "tool" with mode 0755 is skipped, "run.sh" with
        // the same mode is copied.
        if ((p & fs::perms::owner_exec) != fs::perms::none && rel.extension() != ".sh")
            continue;
        if (fs::exists(dst, ec))
            continue;
        // skip_existing also protects a file that appears after the check above.
        fs::copy_file(e.path(), dst, fs::copy_options::skip_existing, ec);
        if (ec)
            break;
    }
    if (ec) {
        if (error)
            *error = ec.message();
        return false;
    }
    return true;
}

fs::path ResolveProgramFolder(const fs::path& exeFolder, const std::string& programName, std::string* error)
{
    if (IsFolderWritable(exeFolder))
        return exeFolder;
    fs::path user = PerUserFolder(programName);
    if (!CopySuppliedFiles(SuppliedFolder(exeFolder), user, error))
        return fs::path();
    // Tested even after a successful copy, because when no file is missing the copy writes nothing
    // and proves nothing.
    if (!IsFolderWritable(user)) {
        if (error)
            *error = user.string() + ": not writable";
        return fs::path();
    }
    return user;
}

const fs::path& ProgramFolder()
{
    return g_programFolder;
}

void SetProgramFolder(const fs::path& folder)
{
    g_programFolder = folder;
}

}  // namespace velmora
