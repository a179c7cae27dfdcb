/*
 * Loads a whole file into a string, or replaces a file by way of a temporary one, so that the old
 * content stays in place until the new one is complete. Both functions report a failure through
 * ReportFileException before they return false. Both hold the open file in a Descriptor, which
 * closes it on the early returns.
 */
#include "shared/section_file_io.h"

#include "shared/file_exception.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // m_fd is cleared before the close so that the destructor cannot close the same number again.
    // The result matters because a write error may show up only at close.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

void ReportSectionFileError(const std::filesystem::path& file, int errnoValue)
{
    ReportFileException(file.string(), FileCauseFromErrno(errnoValue));
}

// umask gives the old mask only by setting a new one, so it is set to 0 and put straight back. A
// mask of 022 gives 0666 & ~022 = 0644.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool ReadWholeSectionFile(const std::filesystem::path& file, std::string& bytes)
{
    bytes.clear();
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) {
        ReportSectionFileError(file, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        ReportSectionFileError(file, EISDIR);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ReportSectionFileError(file, errno);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        // Tested before appending: exactly kMaxSectionFileBytes is accepted, one byte more fails
        // with EFBIG.
        if (bytes.size() + static_cast<size_t>(n) > kMaxSectionFileBytes) {
            ReportSectionFileError(file, EFBIG);
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool WriteSectionFileAtomically(const std::filesystem::path& requested, std::string_view bytes)
{
    std::error_code ec;
    std::filesystem::path file = requested;
    // rename would replace the link itself, so the file it points to becomes the target.
    if (std::filesystem::is_symlink(requested, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(requested, ec);
        if (!ec)
            file = resolved;
    }
    mode_t mode = NewFileMode();
    struct stat old { };
    if (::stat(file.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            ReportSectionFileError(requested, EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
    }
    const std::filesystem::path folder
        = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // In the target's own folder, since rename cannot cross file systems. For "a.dat" the template
    // is ".a.dat.XXXXXX".
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        ReportSectionFileError(requested, errno);
        return false;
    }
    int error = 0;
    size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<size_t>(n);
    }
    // mkostemp creates the file with mode 0600, so the mode chosen above has to be set here.
    if (error == 0 && ::fchmod(fd.Get(), mode) != 0)
        error = errno;
    // The data must reach the disk before rename puts it under the real name.
    if (error == 0 && ::fsync(fd.Get()) != 0)
        error = errno;
    if (!fd.Close() && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        ReportSectionFileError(requested, error);
        return false;
    }
    return true;
}

} // namespace velmora
