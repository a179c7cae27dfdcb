/*
 * Reads a section file whole into memory and writes one through the atomic file writer. Both
 * functions turn a failed step into the program's file message, with the cause taken from errno
 * where there is one, and answer false, so the caller need not report it again. After a failed
 * read the string is empty, never partly filled.
 */
#include "shared/section/section_file_io.h"

#include "shared/files/atomic_file.h"
#include "shared/files/file_exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// Closes the descriptor on each return path of the reader; copying is barred so that it is closed
// once.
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

private:
    int m_fd;
};

void ReportSectionFileError(const std::filesystem::path& file, int errnoValue)
{
    ReportFileException(file.string(), FileCauseFromErrno(errnoValue));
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
    // open accepts a folder for reading, so it is caught here and reported as EISDIR.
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
        // The limit is tested on the bytes read, not on the size from fstat, so a file that grows
        // meanwhile cannot pass it; exactly the limit is still accepted.
        if (bytes.size() + static_cast<size_t>(n) > kMaxSectionFileBytes) {
            ReportSectionFileError(file, EFBIG);
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool WriteSectionFileAtomically(const std::filesystem::path& file, std::string_view bytes)
{
    // The writer's failing step leaves errno as the system set it (its clean-up calls succeed
    // and do not touch it).
    errno = 0;
    CAtomicFileWriter writer(file);
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return true;
    const int error = errno;
    // No errno: the writer refused a target that is not a plain file (a folder, a device).
    ReportFileException(file.string(), error != 0 ? FileCauseFromErrno(error) : kFileAccessDenied);
    return false;
}

} // namespace velmora
