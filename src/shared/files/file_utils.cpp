/*
 * Deletes folder trees, finds free file names and answers questions about files. The deletion
 * calls end in two functions that call each other: DeleteTree empties a folder and hands its
 * subfolders to RemoveFolderWith, which empties them through DeleteTree and then removes them.
 * Files go through the function passed down, UnlinkFile when the caller gives none. Entries of the
 * walk and candidate names are judged as links themselves, while the length and existence tests
 * follow a link to its target.
 */
#include "shared/files/file_utils.h"

#include "platform/text_format.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {

namespace {

bool UnlinkFile(const fs::path& p)
{
    // A file that is already gone counts as deleted, since the goal is its absence.
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

struct Entry {
    std::string name;
    bool isFolder;  // a real folder, not a link to one
};

// The folder's entries in name order; false when the folder exists but cannot be listed.
bool ListFolder(const fs::path& folder, std::vector<Entry>& entries, bool& exists)
{
    std::error_code ec;
    exists = fs::exists(fs::status(folder, ec));
    if (!exists)
        return true;
    fs::directory_iterator it(folder, ec);
    // Opening also fails for a name that is not a folder; that leaves an empty list and counts as
    // success, so only a real folder gives false here.
    if (ec)
        return !fs::is_directory(fs::status(folder, ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return false;
        std::error_code typeEc;
        // symlink_status does not follow links, so a link to a folder is listed as a file and gets
        // deleted itself instead of being walked into.
        bool isFolder = fs::is_directory(it->symlink_status(typeEc));
        entries.push_back({it->path().filename().string(), isFolder});
    }
    // A failed increment turns the iterator into the end iterator and leaves the loop, so this
    // check is what tells a broken listing from a complete one.
    if (ec)
        return false;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool RemoveFolderWith(const fs::path& folder, const RemoveFileFunction& removeFile);

bool DeleteTree(const fs::path& folder, bool filesOnly, const RemoveFileFunction& removeFile)
{
    if (folder.empty())
        return false;
    // The whole listing is taken before the first deletion, so the deletions cannot disturb a
    // directory iteration in progress.
    std::vector<Entry> entries;
    bool exists = false;
    if (!ListFolder(folder, entries, exists))
        return false;
    for (const Entry& e : entries) {
        const fs::path p = folder / e.name;
        bool deleted = true;
        if (e.isFolder) {
            // A skipped subfolder is not a failure: the result can be true with subfolders left.
            if (filesOnly)
                continue;
            deleted = RemoveFolderWith(p, removeFile);
        } else {
            deleted = removeFile(p);
        }
        // After the first failure nothing more is deleted.
        if (!deleted)
            return false;
    }
    return true;
}

// Judges success by the final state: the walk must have succeeded and the name must be gone. For a
// name that is a file the walk succeeds with nothing to do, rmdir refuses it, and the name still
// exists, so the result is false. rmdir also refuses a folder that still has entries, so calling
// it after a failed walk loses nothing.
bool RemoveFolderWith(const fs::path& folder, const RemoveFileFunction& removeFile)
{
    bool treeDeleted = DeleteTree(folder, false, removeFile);
    if (folder.empty())
        return false;
    // rmdir, not remove: a name that is a file is never deleted as a folder.
    ::rmdir(folder.c_str());
    std::error_code ec;
    return treeDeleted && !fs::exists(fs::symlink_status(folder, ec));
}

// Does not follow links, so a link whose target is missing still takes up its name.
bool NameTaken(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// "*" any run of characters, "?" one character; everything else stands for itself.
bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // starP is the latest star met and starN the place in the name where the text after that star
    // is being tried; together they are all the state needed to back up.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for an empty run.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the star takes one more character and matching restarts behind it. For
            // "a*b" and "abb" the first "b" uses up the pattern too early; the star then takes
            // that "b" and the second one matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run, so "Plan*" matches "Plan".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::int64_t LengthOf(const fs::path& p)
{
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

}  // namespace

bool DeleteFolderTree(const fs::path& folder, bool filesOnly)
{
    return DeleteTree(folder, filesOnly, UnlinkFile);
}

bool DeleteFolderTree(const fs::path& folder, bool filesOnly, const RemoveFileFunction& removeFile)
{
    return DeleteTree(folder, filesOnly, removeFile);
}

bool RemoveFolder(const fs::path& folder)
{
    return RemoveFolderWith(folder, UnlinkFile);
}

bool RemoveFolder(const fs::path& folder, const RemoveFileFunction& removeFile)
{
    return RemoveFolderWith(folder, removeFile);
}

fs::path MakeUniqueFileName(const fs::path& fullName)
{
    fs::path name = fullName;
    while (NameTaken(name)) {
        const fs::path folder = name.parent_path();
        const std::string base = name.stem().string();
        const std::string ext = name.extension().string();
        const size_t mark = base.rfind('_');
        // The difference counts the underscore, so at most two characters may follow it: "Plan_99"
        // gives 3 and is counted up to "Plan_100", while "Plan_100" gives 4 and becomes
        // "Plan_100_1".
        if (mark != std::string::npos && base.size() - mark < 4) {
            long long number = ParseLeadingInt(std::string_view(base).substr(mark + 1));
            if (number > 0) {
                name = folder / (base.substr(0, mark) + "_" + std::to_string(number + 1) + ext);
                continue;
            }
        }
        name = folder / (base + "_1" + ext);
    }
    return name;
}

fs::path MakeFullPath(const fs::path& fileName, const fs::path& referencePath)
{
    std::error_code ec;
    // An absolute fileName replaces the left side of the "/" operator, which is how it stays as it
    // is. With the reference "/a/b/x.ini", "../c.dxf" becomes "/a/c.dxf" after normalising.
    fs::path full = fs::absolute(referencePath.parent_path() / fileName, ec);
    if (ec)
        return fileName;
    return full.lexically_normal();
}

bool FileExists(const fs::path& fileName, std::time_t* modified)
{
    struct stat st;
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0)
        return false;
    // Reached only on success, so a false result leaves the caller's value untouched.
    if (modified)
        *modified = st.st_mtime;
    return true;
}

std::int64_t GetFileLength(const fs::path& fileName)
{
    const std::string pattern = fileName.filename().string();
    if (pattern.find_first_of("*?") == std::string::npos)
        return fileName.empty() ? -1 : LengthOf(fileName);

    fs::path folder = fileName.parent_path();
    // A bare pattern such as "*.dxf" has no parent path, and an empty path cannot be opened as a
    // folder.
    if (folder.empty())
        folder = ".";
    std::vector<std::string> matches;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (WildcardMatch(pattern, name))
            matches.push_back(std::move(name));
    }
    std::sort(matches.begin(), matches.end());
    for (const std::string& m : matches) {
        std::int64_t length = LengthOf(folder / m);
        // A match whose status cannot be read, such as a link without a target, is passed over for
        // the next name. A folder has length 0 and therefore ends the search.
        if (length >= 0)
            return length;
    }
    return -1;
}

int ImageTypeFromExtension(const fs::path& fileName)
{
    const std::string ext = ToLowerAscii(fileName.extension().string());
    if (ext == ".bmp") return 0;
    if (ext == ".gif") return 1;
    if (ext == ".jpg") return 2;
    if (ext == ".png") return 3;
    if (ext == ".tif") return 5;
    if (ext == ".tga") return 6;
    if (ext == ".pcx") return 7;
    // Shares its value with ".bmp", so the result alone does not tell an unknown extension from a
    // bitmap.
    return 0;
}

}  // namespace velmora
