#include "shared/memory/mem_snapshot.h"

#include "shared/memory/mem_zip.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace velmora {

namespace {

constexpr char kEntryName[] = "a.dat";
// Room reserved for the archive beyond the plain bytes (headers and directory).
constexpr size_t kArchiveSlack = 1000;

}  // namespace

CMemSnapshot::CMemSnapshot() { Reset(); }

CMemSnapshot::~CMemSnapshot()
{
    WaitForCompression();
    Release();
}

void CMemSnapshot::Reset()
{
    m_file.reset();
    m_state = kEmpty;
    std::vector<unsigned char>().swap(m_block);
    m_plainSize = 0;
    m_busy.store(0, std::memory_order_release);
    m_compressed.store(0, std::memory_order_release);
    m_ownerFlag.store(0, std::memory_order_release);
}

void CMemSnapshot::Release()
{
    // Every state's file and block are owned; freeing both covers states 1, 2 and 3.
    Reset();
}

CMioMemFile* CMemSnapshot::BeginWrite(size_t growBytes)
{
    Release();
    m_file = std::make_unique<CMioMemFile>(growBytes);
    m_growBytes = growBytes;
    m_state = kPlain;
    return m_file.get();
}

bool CMemSnapshot::HasData() const
{
    return !m_block.empty() || m_plainSize != 0 || m_file != nullptr;
}

bool CMemSnapshot::IsCompressed() const
{
    return m_compressed.load(std::memory_order_acquire) != 0 && m_plainSize != 0;
}

void CMemSnapshot::WaitForCompression()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CMemSnapshot::StartCompression()
{
    if (IsBusy())
        return;
    // Not busy: an earlier worker has left the lock and ends at once.
    WaitForCompression();
    if (!HasData() || IsCompressed())
        return;
    m_busy.store(1, std::memory_order_release);
    try {
        m_worker = std::thread(&CMemSnapshot::CompressThreadProc, this, m_lock);
    } catch (const std::system_error&) {
        // No thread to be had: the snapshot stays plain, as after a failed archive.
        m_busy.store(0, std::memory_order_release);
    }
}

void CMemSnapshot::CompressThreadProc(CMemSnapshot* holder, std::mutex* lock)
{
    if (lock != nullptr) {
        std::lock_guard<std::mutex> guard(*lock);
        holder->CompressSnapshot();
    } else {
        holder->CompressSnapshot();
    }
}

void CMemSnapshot::CompressSnapshot() noexcept
{
    const bool wasCompressed = m_compressed.load(std::memory_order_acquire) != 0;
    m_busy.store(1, std::memory_order_release);
    if (!wasCompressed && m_file && m_file->GetLength() != 0) {
        m_plainSize = m_file->GetLength();
        if (m_plainSize > kCompressAbove) {
            const size_t growBytes = m_file->GetGrowBytes();
            CMemBuffer plain = m_file->Detach();
            std::vector<unsigned char> archive;
            if (ZipToMemory(plain.get(), m_plainSize, kEntryName, m_plainSize + kArchiveSlack,
                            archive)) {
                try {
                    archive.shrink_to_fit();
                } catch (const std::exception&) {
                    // Keeps the reserved room; the archive is whole either way.
                }
                m_file.reset();
                plain.reset();
                m_block = std::move(archive);
                m_growBytes = growBytes;
                m_state = kCompressed;
                m_ownerFlag.store(0, std::memory_order_release);
                m_compressed.store(1, std::memory_order_release);
            } else {
                m_file->Attach(std::move(plain), m_plainSize, growBytes);
            }
        }
    }
    m_busy.store(0, std::memory_order_release);
}

CMioMemFile* CMemSnapshot::Restore()
{
    if (m_file)
        return m_file.get();
    if (m_state != kCompressed || m_block.empty())
        return nullptr;
    // The archive must give back exactly the bytes that went in, and no more are allocated.
    std::vector<unsigned char> plain;
    if (!UnzipFromMemory(m_block.data(), m_block.size(), kEntryName, m_plainSize, plain) ||
        plain.size() != m_plainSize)
        return nullptr;
    CMemBuffer bytes(static_cast<unsigned char*>(std::malloc(plain.size())));
    if (!bytes)
        throw std::bad_alloc();
    std::memcpy(bytes.get(), plain.data(), plain.size());
    auto file = std::make_unique<CMioMemFile>(m_growBytes);
    file->Attach(std::move(bytes), plain.size(), m_growBytes);
    m_file = std::move(file);
    m_state = kPlainAndCompressed;
    return m_file.get();
}

}  // namespace velmora
