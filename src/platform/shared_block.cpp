/*
 * Copies a length-prefixed record out of a POSIX shared-memory block after checking who owns it
 * and how it is framed. ReadSharedBlock goes from name to descriptor to mapping and stops at the
 * first check that fails, with the status and reason packed by Outcome. The descriptor closes
 * itself on every path, while the mapping is released by hand at the single exit that follows it.
 */
#include "platform/shared_block.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

// Takes the effective uid, the same id that ReadSharedBlock compares with the block's owner.
std::string SharedBlockName(std::string_view base)
{
    return "/" + std::string(base) + "." + std::to_string(static_cast<unsigned long>(geteuid()));
}

namespace {

// Closes the descriptor on each early return. Copying is disabled because two copies would close
// the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

SharedBlockResult Outcome(SharedBlockStatus status, std::string reason)
{
    SharedBlockResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

SharedBlockResult ReadSharedBlock(const std::string& name)
{
    // One leading slash, at least one character after it and no second slash: "/a" passes, "/" and
    // "/a/b" do not.
    if (name.size() < 2 || name[0] != '/' || name.find('/', 1) != std::string::npos)
        return Outcome(SharedBlockStatus::Failed, "invalid block name");
    // Read-only: the reader never changes a block, and O_NOFOLLOW keeps a planted link out.
    Descriptor fd(shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return Outcome(SharedBlockStatus::Missing, "");
        return Outcome(SharedBlockStatus::Failed, std::strerror(errno));
    }
    // Examined through the open descriptor, not the name, so the checks apply to the very object
    // that is mapped below.
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0)
        return Outcome(SharedBlockStatus::Failed, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Outcome(SharedBlockStatus::Refused, "not a shared-memory block");
    if (st.st_uid != geteuid())
        return Outcome(SharedBlockStatus::Refused, "the block belongs to another user");
    // Mode 0600 passes; 0640 is refused for its group read bit.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Outcome(SharedBlockStatus::Refused, "the block is open to other users");
    if (st.st_size < 4)
        return Outcome(SharedBlockStatus::Refused, "the block is shorter than its length prefix");
    // A block whose size the address space cannot hold is no block of ours.
    if (static_cast<std::uint64_t>(st.st_size) > static_cast<std::uint64_t>(SIZE_MAX / 2))
        return Outcome(SharedBlockStatus::Refused, "the block is too large");
    const size_t size = static_cast<size_t>(st.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.Get(), 0);
    if (view == MAP_FAILED)
        return Outcome(SharedBlockStatus::Failed, std::strerror(errno));
    const auto* bytes = static_cast<const std::uint8_t*>(view);
    // Built byte by byte, so the result does not depend on the host's byte order: 0A 00 00 00
    // gives 10, a record of 6 bytes.
    std::uint32_t raw = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                        std::uint32_t(bytes[3]) << 24;
    const std::int32_t length = static_cast<std::int32_t>(raw);
    SharedBlockResult r;
    // A prefix with its top bit set has become negative and fails the first test. The block may be
    // larger than the prefix says; a prefix of exactly 4 gives an empty record with status Read.
    if (length < 4 || static_cast<std::uint64_t>(length) > size) {
        r = Outcome(SharedBlockStatus::Refused, "the block's length prefix does not fit the block");
    } else {
        // Caught here so that the munmap below still runs when the copy cannot be allocated.
        try {
            r.payload.assign(bytes + 4, bytes + length);
            r.status = SharedBlockStatus::Read;
        } catch (const std::bad_alloc&) {
            r = Outcome(SharedBlockStatus::Failed, "not enough memory for the block");
        }
    }
    munmap(view, size);
    return r;
}

}  // namespace velmora
