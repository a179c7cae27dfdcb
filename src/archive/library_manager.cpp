/*
 * Keeps a folder of library files, one of which is the working archive, and finds and brings in
 * libraries from removable media. A library is known by its name, which PathOf turns into a file
 * path; the working one is recognised by comparing that path with m_archivePath. Operations that
 * may touch the open file call the close callback first and the open callback afterwards. New
 * files are written through a temporary, and the working path is also recorded in the settings
 * file.
 */
#include "archive/library_manager.h"

#include "archive/db_conversion.h"
#include "archive/libraries.h"

#include "shared/database/database.h"
#include "shared/database/table_variabili.h"
#include "shared/files/atomic_file.h"
#include "shared/files/unzip_dll.h"
#include "shared/settings/ini_file.h"

#include "platform/reporter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Message ids for ReportError. The copy and rename messages take two paths, source then target;
// the delete message takes one and the last takes none.
constexpr int kMsgCopyFailed = 62607;
constexpr int kMsgRenameFailed = 64882;
constexpr int kMsgDeleteFailed = 64883;
constexpr int kMsgWorkingNotDeleted = 64884;

bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    // The strict comparison rejects a file called just ".mdb", so cutting the extension off a
    // match never leaves an empty name.
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// Mount points in the mount table escape blanks and a few others as \ooo.
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The backslash and its three octal digits become one byte: "My\040Disc" gives "My Disc",
        // as octal 040 is 32, the blank. A backslash without three octal digits after it is kept
        // as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// A library from elsewhere made into a file of this program's kind at `target`: an SQLite
// library is copied; an Access one is written into a copy of the empty library.
bool BringLibrary(const fs::path& source, const fs::path& target)
{
    if (!IsAccessFile(source))
        return CopyFileThroughTemporary(source, target, true);
    CLibraryFile library;
    std::string error;
    if (!library.Read(source, error)) {
        ReportText(MessageKind::Error, MessageButtons::Ok, error);
        return false;
    }
    // The converted library is built beside the target and renamed over it only when complete, so
    // a failed conversion leaves an existing target as it was. A leftover from an earlier run is
    // removed first.
    fs::path temp = target;
    temp += ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    if (!CopyFileThroughTemporary(SuppliedEmptyLibrary(), temp, true))
        return false;
    CDatabase db;
    bool ok = OpenAccessDatabase(&db, temp) && WriteLibraryContent(library, db);
    // Closed before the rename, so that the file is not moved while this connection still has it
    // open.
    CloseDatabase(&db);
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    // After a successful rename there is nothing left under this name; after a failure this clears
    // the partial file.
    fs::remove(temp, ec);
    return ok;
}

}  // namespace

// Copies the bytes into an atomic writer, whose Commit is the last step. With `overwrite` false an
// existing target makes it fail. Nothing is reported here; callers choose the message.
bool CopyFileThroughTemporary(const fs::path& from, const fs::path& to, bool overwrite)
{
    std::error_code ec;
    if (!overwrite && fs::exists(to, ec))
        return false;
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    CAtomicFileWriter out(to);
    if (!out.Open())
        return false;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count. A file of 100000 bytes gives 65536, then 34464, and then the loop ends.
        if (in.gcount() > 0 && !out.Write(buffer, static_cast<size_t>(in.gcount())))
            return false;
    }
    // Reaching the end of the file also stops the loop; only bad() tells a read error from that.
    if (in.bad())
        return false;
    // Asked again because a file of that name may have appeared while the copy was running.
    if (!overwrite && fs::exists(to, ec))
        return false;
    return out.Commit();
}

CLibraryManager::CLibraryManager(fs::path librariesFolder, fs::path& archivePath, fs::path settingsFile,
                                 std::function<void()> closeArchive, std::function<bool(const fs::path&)> openArchive)
    : m_folder(std::move(librariesFolder)),
      m_archivePath(archivePath),
      m_settingsFile(std::move(settingsFile)),
      m_closeArchive(std::move(closeArchive)),
      m_openArchive(std::move(openArchive))
{
}

fs::path CLibraryManager::PathOf(const std::string& name) const
{
    return m_folder / (name + ".mdb");
}

// Replaces characters that are awkward in file names, the dot included, so "a.b/c" becomes
// "a_b_c". Different names can come out the same: "a.b" and "a,b" both give "a_b".
std::string CLibraryManager::CleanName(const std::string& name)
{
    std::string out = name;
    for (char c : std::string("\\.,*:/|'\"<>?"))
        std::replace(out.begin(), out.end(), c, '_');
    return out;
}

std::vector<CLibraryEntry> CLibraryManager::List() const
{
    std::vector<CLibraryEntry> out;
    std::error_code ec;
    // With the error code overload a missing or unreadable folder gives an empty list instead of
    // an exception.
    for (const auto& e : fs::directory_iterator(m_folder, ec)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file(ec) || !EndsWithNoCase(file, ".mdb"))
            continue;
        CLibraryEntry entry;
        entry.name = file.substr(0, file.size() - 4);
        entry.path = m_folder / file;
        // Files that cannot be read, or whose schema version differs, are left out of the list
        // without a message.
        if (!ReadLibraryInfo(entry.path, entry.description, entry.sections, entry.polars))
            continue;
        // The paths are compared as text, not as files on disk, which is why entry.path is built
        // from m_folder just as PathOf does.
        entry.working = entry.path == m_archivePath;
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const CLibraryEntry& a, const CLibraryEntry& b) { return a.name < b.name; });
    return out;
}

void CLibraryManager::RecordWorking()
{
    CIniFile(m_settingsFile).WriteString("Librerie", "Attuale", m_archivePath.string());
}

// The new path is set and recorded before the archive is reopened, so it remains the recorded
// choice even when opening fails. Without an open callback the result is true.
bool CLibraryManager::SetWorking(const std::string& name)
{
    m_archivePath = PathOf(name);
    RecordWorking();
    if (m_closeArchive)
        m_closeArchive();
    return !m_openArchive || m_openArchive(m_archivePath);
}

bool CLibraryManager::SetDescription(const fs::path& file, const std::string& description)
{
    CDatabase db;
    if (!OpenAccessDatabase(&db, file))
        return false;
    const bool ok = CTableVariabili(&db).SetValue("DescrizioneLibreria", description);
    CloseDatabase(&db);
    return ok;
}

bool CLibraryManager::Create(const std::string& name, const std::string& description)
{
    const fs::path target = PathOf(name);
    // An empty library in the libraries folder takes precedence over the supplied one. Its .tmdb
    // extension keeps it out of List.
    fs::path empty = m_folder / "Empty.tmdb";
    std::error_code ec;
    if (!fs::exists(empty, ec))
        empty = SuppliedEmptyLibrary();
    if (!CopyFileThroughTemporary(empty, target, false)) {
        ReportError(kMsgCopyFailed, empty.string().c_str(), target.string().c_str());
        return false;
    }
    // The file already exists at this point, so a false result here means that only the
    // description was not stored.
    return SetDescription(target, description);
}

// With an unchanged name only the description is written. Otherwise the file is renamed first, and
// a failed rename returns before the description is touched.
bool CLibraryManager::Rename(const std::string& name, const std::string& newName, const std::string& description)
{
    const fs::path from = PathOf(name);
    const fs::path to = PathOf(newName);
    if (from != to) {
        const bool working = from == m_archivePath;
        // The working archive is closed before its file is renamed. Both outcomes below reopen it,
        // under the old path after a failure and under the new one after success.
        if (working && m_closeArchive)
            m_closeArchive();
        std::error_code ec;
        // Another library of the new name is never replaced (a case-only change is the same file
        // on a case-blind file system, and a different one here).
        if (fs::exists(to, ec) && !fs::equivalent(from, to, ec))
            ec = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(from, to, ec);
        if (ec) {
            ReportError(kMsgRenameFailed, from.string().c_str(), to.string().c_str());
            if (working && m_openArchive)
                m_openArchive(m_archivePath);
            return false;
        }
        if (working) {
            // m_archivePath must change before RecordWorking and the reopening, as both use it.
            m_archivePath = to;
            RecordWorking();
            if (m_openArchive)
                m_openArchive(m_archivePath);
        }
    }
    return SetDescription(to, description);
}

bool CLibraryManager::Duplicate(const std::string& name, const std::string& newName, const std::string& description)
{
    const fs::path from = PathOf(name);
    const fs::path to = PathOf(newName);
    // An existing library of the new name makes the copy fail, and is reported with the same
    // message as a read or write error.
    if (!CopyFileThroughTemporary(from, to, false)) {
        ReportError(kMsgCopyFailed, from.string().c_str(), to.string().c_str());
        return false;
    }
    return SetDescription(to, description);
}

bool CLibraryManager::Delete(const std::string& name)
{
    const fs::path file = PathOf(name);
    if (file == m_archivePath) {
        ReportError(kMsgWorkingNotDeleted);
        return false;
    }
    std::error_code ec;
    // remove returns false without setting an error when the file does not exist, so a missing
    // library is reported as a failed deletion too.
    if (!fs::remove(file, ec) || ec) {
        ReportError(kMsgDeleteFailed, file.string().c_str());
        return false;
    }
    return true;
}

// Lists the libraries on a medium, plain and zipped. A zip is listed by its file name alone and is
// not opened, so an archive holding something else shows up here and fails only on import.
std::vector<CMediumEntry> CLibraryManager::ListMedium(const fs::path& folder) const
{
    std::vector<CMediumEntry> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file(ec))
            continue;
        CMediumEntry entry;
        if (EndsWithNoCase(file, ".mdb")) {
            entry.name = file.substr(0, file.size() - 4);
            if (!ReadLibraryInfo(e.path(), entry.description, entry.sections, entry.polars))
                continue;
        } else if (EndsWithNoCase(file, ".zip")) {
            entry.name = file.substr(0, file.size() - 4);
            entry.zipped = true;
        } else {
            continue;
        }
        // Judged by name only: a library of the same name in the libraries folder counts as
        // imported, whatever its content.
        entry.imported = fs::exists(PathOf(entry.name), ec);
        out.push_back(std::move(entry));
    }
    // When a medium has both Foo.mdb and Foo.zip, the plain file comes first, because false sorts
    // before true.
    std::sort(out.begin(), out.end(), [](const CMediumEntry& a, const CMediumEntry& b) {
        return a.name != b.name ? a.name < b.name : a.zipped < b.zipped;
    });
    return out;
}

bool CLibraryManager::ImportFromMedium(const fs::path& folder, const CMediumEntry& entry)
{
    // The target may be the working archive itself, so it is closed whichever library is imported.
    // It is opened again below whether or not the import succeeded.
    if (m_closeArchive)
        m_closeArchive();
    const fs::path target = PathOf(entry.name);
    bool ok = false;
    if (entry.zipped) {
        // Taken out into a folder of its own first, so the old file stays until the new one is
        // known to be a library.
        const fs::path staging = m_folder / ".incoming";
        std::error_code ec;
        // Cleared beforehand, so that a file left by an interrupted import cannot be taken for the
        // one extracted now.
        fs::remove_all(staging, ec);
        fs::create_directories(staging, ec);
        CUnzipDll unzip;
        unzip.Load();
        ok = unzip.Extract(folder / (entry.name + ".zip"), staging);
        unzip.Unload();
        // The zip must hold the library under its own name at the top level: Foo.zip is expected
        // to give Foo.mdb. If extraction failed, the target is not touched.
        ok = ok && BringLibrary(staging / (entry.name + ".mdb"), target);
        fs::remove_all(staging, ec);
    } else {
        ok = BringLibrary(folder / (entry.name + ".mdb"), target);
        if (!ok)
            ReportError(kMsgCopyFailed, (folder / (entry.name + ".mdb")).string().c_str(), target.string().c_str());
    }
    if (m_openArchive)
        m_openArchive(m_archivePath);
    return ok;
}

fs::path FindUsbLibraryFolder(const std::vector<fs::path>& roots)
{
    std::vector<fs::path> where = roots;
    // Given roots replace the usual mount folders; those are used only when none are passed.
    if (where.empty()) {
        const char* user = std::getenv("USER");
        // The user name has to be a single path component, so an unset or empty one, or one with a
        // slash, adds no root.
        if (user != nullptr && *user != '\0' && std::string(user).find('/') == std::string::npos) {
            where.push_back(fs::path("/media") / user);
            where.push_back(fs::path("/run/media") / user);
        }
    }
    std::error_code ec;
    for (const auto& root : where) {
        std::vector<fs::path> mounts;
        for (const auto& e : fs::directory_iterator(root, ec))
            if (e.is_directory(ec))
                mounts.push_back(e.path());
        // Directory iteration has no set order; sorting makes the choice repeatable when several
        // drives carry the folder. Roots are still searched in their given order.
        std::sort(mounts.begin(), mounts.end());
        for (const auto& m : mounts)
            if (fs::is_directory(m / "VelmoraPro" / "ProLibraries", ec))
                return m / "VelmoraPro" / "ProLibraries";
    }
    return {};
}

// Returns the library folder of the first mounted optical disc that has one, in mount table order.
// An empty path means none was found, or that the table could not be read.
fs::path FindCdLibraryFolder(const fs::path& mountTable)
{
    std::ifstream in(mountTable);
    std::string line;
    std::error_code ec;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // The first three fields are split at blanks, so the mount point must be unescaped after
        // the split; doing it before would cut a path containing a blank in two.
        std::string device, mount, type;
        if (!(fields >> device >> mount >> type))
            continue;
        if (type != "iso9660" && type != "udf")
            continue;
        const fs::path folder = fs::path(UnescapeMount(mount)) / "ProLibraries";
        if (fs::is_directory(folder, ec))
            return folder;
    }
    return {};
}

}  // namespace velmora
