// One undo snapshot of a drawing: a memory file, which can be compressed on a worker thread
// into an in-memory zip archive (one deflated entry "a.dat") so that older undo steps take
// little memory. Snapshots of 1000 bytes or less stay plain.
//
// States: 0 empty, 1 plain memory file, 2 memory file and compressed block (after Restore),
// 3 compressed block only.
//
// Threads and ownership. The holder owns its memory file, its compressed block and its worker
// thread. The owner of several holders gives them one lock (SetSyncObject, not owned; it must
// outlive the holders); a worker holds that lock for its whole compression, so the owner's
// threads that read, fill or release a holder while IsBusy() take the lock first. Only IsBusy()
// and IsCompressed() may be called without it at any time.
// The destructor waits for the worker (joins it) before it frees anything, so no thread ever
// outlives its holder; since a waiting worker needs the lock, a holder is never destroyed by a
// thread that holds the lock while the holder is busy: the owner calls WaitForCompression on
// its holders first, then takes the lock and releases them.
#pragma once

#include "shared/memory/mio_mem_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class CMemSnapshot {
public:
    enum State { kEmpty = 0, kPlain = 1, kPlainAndCompressed = 2, kCompressed = 3 };
    // Snapshots of this many bytes or less are never compressed.
    static constexpr size_t kCompressAbove = 1000;

    CMemSnapshot();
    virtual ~CMemSnapshot();
    CMemSnapshot(const CMemSnapshot&) = delete;
    CMemSnapshot& operator=(const CMemSnapshot&) = delete;

    void SetSyncObject(std::mutex* lock) { m_lock = lock; }
    std::mutex* GetSyncObject() const { return m_lock; }

    // Releases the old contents and returns a new, empty memory file (state 1) that the caller
    // fills and the holder owns.
    CMioMemFile* BeginWrite(size_t growBytes);
    // The plain snapshot (states 1 and 2), or null.
    CMioMemFile* GetFile() const { return m_file.get(); }

    bool HasData() const;
    bool IsCompressed() const;
    // A compression has been started and has not ended yet.
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }
    int GetState() const { return m_state; }
    // Length of the snapshot before compression (set when a compression looks at it).
    size_t GetPlainSize() const { return m_plainSize; }
    // The zip archive (states 2 and 3).
    const unsigned char* GetCompressedData() const { return m_block.data(); }
    size_t GetCompressedSize() const { return m_block.size(); }
    // A flag of the owner's; a successful compression clears it.
    bool GetOwnerFlag() const { return m_ownerFlag.load(std::memory_order_acquire) != 0; }
    void SetOwnerFlag(bool flag) { m_ownerFlag.store(flag ? 1 : 0, std::memory_order_release); }

    // Starts the compression on a worker thread, unless the holder is empty, already
    // compressed or already busy. Called by the owner when a new undo step is pushed, with or
    // without the lock held.
    void StartCompression();
    // The compression itself, on the calling thread (the worker runs it under the lock). A
    // failure to build the archive leaves the snapshot plain and whole.
    void CompressSnapshot() noexcept;
    // Waits until this holder's worker, if any, has ended. Never call it holding the lock.
    void WaitForCompression();

    // Gives the plain snapshot back: in state 3 the archive is inflated into a new memory file,
    // byte for byte as it was written, positioned at its start (state 2, the archive kept). In
    // states 1 and 2 the existing file; null when empty or when the archive is damaged (the
    // holder is then left as it was). Out of memory while filling the file throws
    // std::bad_alloc.
    CMioMemFile* Restore();

    // Frees what the holder holds and empties it (state 0).
    void Release();

private:
    void Reset();
    static void CompressThreadProc(CMemSnapshot* holder, std::mutex* lock);

    std::unique_ptr<CMioMemFile> m_file;
    int m_state = kEmpty;
    // Written by the starter and the worker, read by the owner: atomic.
    std::atomic<uint8_t> m_busy{0};
    std::atomic<uint8_t> m_compressed{0};
    std::atomic<uint8_t> m_ownerFlag{0};
    std::vector<unsigned char> m_block;
    size_t m_plainSize = 0;
    size_t m_growBytes = CMioMemFile::kDefaultGrowBytes;  // of the file the archive replaced
    std::mutex* m_lock = nullptr;
    std::thread m_worker;
};

}  // namespace velmora
