/*
 * Publishes a record in a freshly created shared-memory block, keeps track of the blocks this
 * process made, and starts the companion program. WriteSharedBlock clears the name, creates the
 * block exclusively, registers it, then sizes and fills it; a failure after creation removes it
 * again. The registry behind HeldMutex() decides what RemoveSharedBlock and the exit handler may
 * unlink. StartCompanion does not touch the blocks, so the caller writes the block before calling
 * it.
 */
#include "platform/shared_block_writer.h"

#include "platform/process.h"
#include "platform/program_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

std::mutex& HeldMutex()
{
    static std::mutex m;
    return m;
}

// The names this process created and has not yet removed. Access it with HeldMutex() locked.
std::set<std::string>& Held()
{
    static std::set<std::string> names;
    return names;
}

void RemoveAtExit()
{
    RemoveSharedBlocks();
}

// A block of that name that is ours: removed. False when it belongs to someone else.
bool RemoveOurStaleBlock(const std::string& name)
{
    const int fd = shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    // Any other failure to open, such as a denied permission, counts as not ours.
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile
    struct stat st {};
    const bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
    close(fd);
    // A name that vanished before the unlink is as good as removed, since the caller only needs it
    // free.
    return ours && (shm_unlink(name.c_str()) == 0 || errno == ENOENT);
}

bool Fail(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
    return false;
}

}  // namespace

bool WriteSharedBlock(const std::string& name, const std::vector<std::uint8_t>& payload, std::string* reason)
{
    if (name.size() < 2 || name[0] != '/' || name.find('/', 1) != std::string::npos)
        return Fail(reason, "invalid block name");
    // The signed 32-bit prefix counts its own four bytes, so the largest payload is 2147483643
    // bytes.
    if (payload.size() > static_cast<size_t>(INT32_MAX) - 4)
        return Fail(reason, "the record is too large for a block");
    {
        // The registry is made before the handler is registered, so that it outlives the handler.
        static std::once_flag registered;
        std::call_once(registered, [] {
            HeldMutex();
            Held();
            std::atexit(RemoveAtExit);
        });
    }
    // Frees the name if an earlier write of this process holds it; blocks left by other runs are
    // not in the registry and are dealt with in the loop.
    RemoveSharedBlock(name);
    int fd = -1;
    // When the name exists on the first pass, the stale block is removed, fd stays -1 and the loop
    // tries once more. A second EEXIST ends in the strerror branch.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST && attempt == 0) {
            if (!RemoveOurStaleBlock(name))
                return Fail(reason, "the block name is held by another user");
        } else if (fd < 0) {
            return Fail(reason, std::strerror(errno));
        }
    }
    if (fd < 0)
        return Fail(reason, "the block could not be created");
    {
        // Registered before sizing and filling, so that the failure path below and the exit
        // handler can find the block.
        std::lock_guard<std::mutex> lock(HeldMutex());
        Held().insert(name);
    }
    const size_t size = payload.size() + 4;
    // fchmod sets mode 0600 whatever the umask was. A new object has size zero, and ftruncate must
    // extend it before the mapping is written.
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
    std::string why = ok ? "" : std::strerror(errno);
    if (ok) {
        void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            ok = false;
            why = std::strerror(errno);
        } else {
            auto* bytes = static_cast<std::uint8_t*>(view);
            // A payload of 6 bytes gives n = 10, stored as 0A 00 00 00.
            const auto n = static_cast<std::uint32_t>(size);
            bytes[0] = static_cast<std::uint8_t>(n);
            bytes[1] = static_cast<std::uint8_t>(n >> 8);
            bytes[2] = static_cast<std::uint8_t>(n >> 16);
            bytes[3] = static_cast<std::uint8_t>(n >> 24);
            // An empty vector may return a null data(), which memcpy must not be given.
            if (!payload.empty())
                std::memcpy(bytes + 4, payload.data(), payload.size());
            munmap(view, size);
        }
    }
    close(fd);
    // `why` was filled right after the failing call, because close and the removal may change
    // errno.
    if (!ok) {
        RemoveSharedBlock(name);
        return Fail(reason, why);
    }
    return true;
}

void RemoveSharedBlock(const std::string& name)
{
    // The mutex is not recursive: a caller must not hold it, which is why WriteSharedBlock limits
    // its own lock to a small block.
    std::lock_guard<std::mutex> lock(HeldMutex());
    if (Held().erase(name))
        shm_unlink(name.c_str());
}

void RemoveSharedBlocks()
{
    std::lock_guard<std::mutex> lock(HeldMutex());
    for (const std::string& name : Held())
        shm_unlink(name.c_str());
    Held().clear();
}

pid_t StartCompanion(const std::string& program, std::string* commandLine)
{
    std::filesystem::path path = ProgramFolder() / program;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // The executable's folder is used only if the program is there; otherwise the path in the
        // program folder stays and is the one reported.
        const std::filesystem::path beside = ExecutableFolder() / program;
        if (std::filesystem::exists(beside, ec))
            path = beside;
    }
    // Set before the start, so it is filled on success as well as on failure.
    if (commandLine)
        *commandLine = path.string();
    SpawnRequest request;
    request.program = path;
    request.tag = program;
    request.in = StdStream::Null();
    const SpawnResult started = SpawnProcess(request);
    return started.pid > 0 ? started.pid : -1;
}

}  // namespace velmora
