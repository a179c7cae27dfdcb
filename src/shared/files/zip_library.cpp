/*
 * Extracts one entry in two passes over the archive. The first tests the entry names and notes the
 * position and declared size of the wanted entry; the second inflates it block by block into a
 * temporary file. Closing the entry, comparing the sizes and renaming come last, in that order.
 * Local objects own the archive handle and the temporary file, so an early return cleans both up,
 * but the entry opened inside the archive is closed by hand on each path.
 */
#include "shared/files/zip_library.h"

#include "platform/text_format.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace velmora {

namespace {

struct UnzCloser {
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

// Cuts at the last separator of either kind, so "libs\Ribs.mdb" and "libs/Ribs.mdb" both give
// "Ribs.mdb".
std::string PlainName(const std::string& name)
{
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// A temporary file in the target folder, removed unless released.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& folder, const std::string& name)
    {
        // The file is made in the target folder because rename cannot move a file across file
        // systems.
        std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
        // mkstemp overwrites the X characters in place, so it needs a writable buffer ending in a
        // null.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        m_fd = mkstemp(buf.data());
        if (m_fd >= 0)
            m_path = buf.data();
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return m_fd; }
    bool Ok() const { return m_fd >= 0; }
    bool WriteAll(const char* p, size_t n)
    {
        // write may accept fewer bytes than asked, so the rest is offered again until nothing
        // remains.
        while (n > 0) {
            const ssize_t w = write(m_fd, p, n);
            if (w < 0)
                return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    bool CommitAs(const std::filesystem::path& target)
    {
        // The data are flushed before the rename, so the target name does not come to stand for
        // unwritten content. mkstemp creates the file for its owner alone; the mode opens it for
        // reading by others.
        if (fsync(m_fd) != 0 || fchmod(m_fd, 0644) != 0 || close(m_fd) != 0) {
            m_fd = -1;
            return false;
        }
        // The descriptor is closed by now, and -1 keeps the destructor from closing it again.
        m_fd = -1;
        if (std::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        // An empty path tells the destructor that there is nothing to remove. When the rename
        // fails the path stays set and the temporary file is deleted.
        m_path.clear();
        return true;
    }

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace

bool IsSafeZipEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    // Compares whole components, with both slashes as separators: "a/../b" is refused, while
    // "a..b" passes. A name ending in a separator yields a last empty component, which passes.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

ZipExtractResult ExtractZipEntry(const std::filesystem::path& zipPath, const std::string& entryName,
                                 const std::filesystem::path& folder, std::uint64_t maxBytes)
{
    // entryName becomes part of the target path, so it must be a single component. An embedded
    // null would cut the name short in the C calls that receive the path.
    if (entryName.empty() || entryName == "." || entryName == ".." ||
        entryName.find_first_of("/\\") != std::string::npos || entryName.find('\0') != std::string::npos)
        return ZipExtractResult::BadName;

    UnzHandle zip(unzOpen64(zipPath.c_str()));
    if (!zip)
        return ZipExtractResult::CannotOpen;
    unzFile z = static_cast<unzFile>(zip.get());

    // First pass: every name must be safe; remember where the wanted entry is.
    bool found = false;
    unz64_file_pos wanted{};
    std::uint64_t declared = 0;
    int rc = unzGoToFirstFile(z);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char nameBuf[4096];
        if (unzGetCurrentFileInfo64(z, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK)
            return ZipExtractResult::Damaged;
        // minizip ends the name with a null only when it fits with room to spare, so this test
        // must come before the buffer is read as a string.
        if (info.size_filename >= sizeof nameBuf)
            return ZipExtractResult::UnsafeEntry;
        const std::string name(nameBuf);
        if (!IsSafeZipEntryName(name))
            return ZipExtractResult::UnsafeEntry;
        // back() needs a non-empty name, which the test above guarantees.
        const bool isFolder = name.back() == '/' || name.back() == '\\';
        // The first match wins, but the loop runs on because the remaining names must be tested
        // too.
        if (!found && !isFolder && EqualsNoCase(PlainName(name), entryName)) {
            if (unzGetFilePos64(z, &wanted) != UNZ_OK)
                return ZipExtractResult::Damaged;
            declared = info.uncompressed_size;
            found = true;
        }
        rc = unzGoToNextFile(z);
    }
    // Any code other than the end of the list means the walk broke off, so a missing entry could
    // not be told from an unread one.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return ZipExtractResult::Damaged;
    if (!found)
        return ZipExtractResult::EntryMissing;
    // Refuses on the declared size before any file is created.
    if (declared > maxBytes)
        return ZipExtractResult::TooLarge;

    // The first pass ran to the end of the list, so the saved position has to be restored before
    // opening.
    if (unzGoToFilePos64(z, &wanted) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK)
        return ZipExtractResult::Damaged;
    TempFile temp(folder, entryName);
    if (!temp.Ok()) {
        unzCloseCurrentFile(z);
        return ZipExtractResult::WriteFailed;
    }
    std::vector<char> buf(1 << 16);
    std::uint64_t total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(z, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) {
            unzCloseCurrentFile(z);
            return ZipExtractResult::Damaged;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Checked before writing, so the temporary file never exceeds either bound. With 100 bytes
        // declared and a limit of 1000, a total of 120 is Damaged; a total above the limit is
        // TooLarge.
        if (total > maxBytes || total > declared) {
            unzCloseCurrentFile(z);
            return total > maxBytes ? ZipExtractResult::TooLarge : ZipExtractResult::Damaged;
        }
        if (!temp.WriteAll(buf.data(), static_cast<size_t>(n))) {
            unzCloseCurrentFile(z);
            return ZipExtractResult::WriteFailed;
        }
    }
    // minizip reports a checksum mismatch when the entry is closed after being read to its end, so
    // the close must come before the commit. The size comparison catches data that ended early.
    if (unzCloseCurrentFile(z) != UNZ_OK || total != declared)
        return ZipExtractResult::Damaged;
    // Uses the caller's spelling of the name, which may differ in case from the one in the
    // archive.
    if (!temp.CommitAs(folder / entryName))
        return ZipExtractResult::WriteFailed;
    return ZipExtractResult::Ok;
}

}  // namespace velmora
