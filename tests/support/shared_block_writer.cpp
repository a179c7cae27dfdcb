/*
 * Creates named shared-memory blocks for tests, through the program's own writer or from raw
 * bytes, and removes them again. Both ways of writing first remove the block this writer left, and
 * m_written remembers whether there is one to unlink.
 */
#include "support/shared_block_writer.h"

#include "platform/shared_block_writer.h"

#include <atomic>
#include <vector>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {

std::string UniqueBlockName()
{
    static std::atomic<int> counter{0};
    return "/velmora-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

SharedBlockWriter::~SharedBlockWriter()
{
    Remove();
}

bool SharedBlockWriter::WritePayload(const std::string& payload, mode_t mode)
{
    // A block as the program writes it comes from the program's own writer.
    if (mode == 0600) {
        Remove();
        m_written = WriteSharedBlock(m_name, std::vector<std::uint8_t>(payload.begin(), payload.end()), nullptr);
        return m_written;
    }
    auto n = static_cast<std::uint32_t>(payload.size() + 4);
    // The size goes first, lowest byte first: a payload of 300 bytes gives 304, stored as 48, 1,
    // 0, 0.
    std::string bytes{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    return WriteRaw(bytes + payload, mode);
}

bool SharedBlockWriter::WriteRaw(const std::string& bytes, mode_t mode)
{
    Remove();
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Set as soon as the block exists, so that it is still unlinked when a later step fails.
    m_written = true;
    // The mode is set by fchmod because the umask would clear bits of a mode passed to shm_open.
    bool ok = fchmod(fd, mode) == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t w = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        ok = w > 0;
        if (ok)
            done += static_cast<size_t>(w);
    }
    close(fd);
    return ok;
}

bool SharedBlockWriter::ChangeOwner(uid_t uid, gid_t gid)
{
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = fchown(fd, uid, gid) == 0;
    close(fd);
    return ok;
}

void SharedBlockWriter::Remove()
{
    RemoveSharedBlock(m_name);
    if (m_written)
        shm_unlink(m_name.c_str());
    m_written = false;
}

}  // namespace velmora::test
