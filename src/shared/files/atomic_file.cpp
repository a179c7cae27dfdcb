/*
 * Collects output in memory and spills it to a uniquely named temporary, which Commit syncs and
 * renames over the target. Calls go Open, any number of Writes, then Commit, all sharing one
 * descriptor, buffer and failure flag. A failing step sets the flag and removes the temporary, so
 * no later call can revive the writer.
 */
#include "shared/files/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr std::size_t kBufferLimit = 64 * 1024;

bool WriteAll(int fd, std::string_view bytes)
{
    // A write may accept only part of the bytes: of 100 with 60 taken, the loop goes on with the
    // last 40. An interrupted call is retried.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

CAtomicFileWriter::CAtomicFileWriter(fs::path target) : m_target(std::move(target)) {}

CAtomicFileWriter::~CAtomicFileWriter()
{
    // After a successful Commit the descriptor is -1 and the temporary path is empty, so nothing
    // is left to remove here.
    Abandon();
}

bool CAtomicFileWriter::Fail()
{
    m_failed = true;
    Abandon();
    return false;
}

bool CAtomicFileWriter::Open()
{
    if (m_failed || IsOpen())
        return false;
    std::error_code ec;
    // Replace the file a link points to, not the link.
    if (fs::is_symlink(fs::symlink_status(m_target, ec))) {
        fs::path resolved = fs::canonical(m_target, ec);
        if (ec)
            return Fail();
        // The temporary's folder is derived from this resolved path, so it lies beside the real
        // file and not beside the link.
        m_target = resolved;
    }
    struct stat old {};
    m_hadOld = ::stat(m_target.c_str(), &old) == 0;
    if (m_hadOld) {
        if (!S_ISREG(old.st_mode))
            return Fail();
        m_oldMode = old.st_mode & 07777;
        m_oldUid = old.st_uid;
        m_oldGid = old.st_gid;
    }
    if (Fails(Step::CreateTemporary))
        return Fail();

    fs::path folder = m_target.parent_path();
    if (folder.empty())
        folder = ".";
    static std::atomic<unsigned> counter{0};
    // O_EXCL refuses a name already taken, and only that case moves on to the next counter value;
    // another error ends the loop at once. For out/a.dxf, process 4321 and counter 0 the name is
    // out/.a.dxf.tmp4321-0.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = folder / ("." + m_target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                                "-" + std::to_string(counter++));
        // A new file gets the usual permissions through the umask; a replaced one gets the old
        // file's at Commit.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_hadOld ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return Fail();
    }
    return true;
}

bool CAtomicFileWriter::FlushBuffer()
{
    if (m_buffer.empty())
        return true;
    if (Fails(Step::Write)) {
        // As a disk that fills up half-way.
        WriteAll(m_fd, std::string_view(m_buffer).substr(0, m_buffer.size() / 2));
        return false;
    }
    if (!WriteAll(m_fd, m_buffer))
        return false;
    m_buffer.clear();
    return true;
}

bool CAtomicFileWriter::Write(std::string_view bytes)
{
    if (m_failed || !IsOpen())
        return false;
    m_buffer.append(bytes);
    // The limit is tested after appending, so a single large write is buffered whole first.
    if (m_buffer.size() >= kBufferLimit && !FlushBuffer())
        return Fail();
    return true;
}

bool CAtomicFileWriter::Write(const void* data, std::size_t size)
{
    return Write(std::string_view(static_cast<const char*>(data), size));
}

bool CAtomicFileWriter::Commit()
{
    if (m_failed || !IsOpen())
        return false;
    if (!FlushBuffer())
        return Fail();
    // Ownership goes first because changing it can clear the set-id bits, which fchmod then puts
    // back.
    if (m_hadOld) {
        if (::fchown(m_fd, m_oldUid, m_oldGid) != 0) {
            // Only the owner's group may be out of reach; the permission bits still follow.
        }
        if (::fchmod(m_fd, m_oldMode) != 0)
            return Fail();
    }
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (Fails(Step::Flush) || ::fsync(m_fd) != 0)
        return Fail();
    const int fd = m_fd;
    // Reset before close so that neither Abandon nor the destructor closes the same number again,
    // even when close fails.
    m_fd = -1;
    if (::close(fd) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_failed = true;
        return false;
    }
    if (Fails(Step::Rename) || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_failed = true;
        return false;
    }
    m_temporary.clear();
    // Make the rename itself durable; the new content is in place whatever this returns.
    fs::path folder = m_target.parent_path();
    if (folder.empty())
        folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void CAtomicFileWriter::Abandon()
{
    m_buffer.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

}  // namespace velmora
