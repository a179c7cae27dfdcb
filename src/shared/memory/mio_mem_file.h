// A growable file in memory: the records handed to the companion programs and the undo
// snapshots are serialised into one of these instead of a disk file.
//
// Sizes and positions are in bytes. The file owns its buffer (allocated with std::malloc, so that
// growing can use realloc and a buffer can move between files without copying: Detach/Attach).
// When a write needs more room the buffer grows in whole growth steps: to the smallest
// buffer size + k * growth step that holds the write. A growth step of 0 makes a fixed buffer.
// Growth failures throw std::bad_alloc; the file is left as it was.
//
// Read and Write are the plain, unchecked-length operations of a memory file (Read copies what
// there is). Readers of stored records use the little-endian helpers below instead: each read
// either takes all its bytes or fails and leaves the position where it was, and ReadCount checks
// a count against the bytes left before the caller allocates anything for it.
//
// Not thread-safe; one thread at a time (the snapshot holder hands it between threads under a lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace velmora {

struct CMemBufferFree {
    void operator()(unsigned char* p) const noexcept { std::free(p); }
};
// A memory file's buffer outside any file.
using CMemBuffer = std::unique_ptr<unsigned char[], CMemBufferFree>;

enum class SeekFrom { Begin, Current, End };

class CMioMemFile {
public:
    static constexpr size_t kDefaultGrowBytes = 1024;

    explicit CMioMemFile(size_t growBytes = kDefaultGrowBytes);
    ~CMioMemFile() = default;
    CMioMemFile(const CMioMemFile&) = delete;
    CMioMemFile& operator=(const CMioMemFile&) = delete;

    // Copies `length` bytes at the position and moves the position past them; the file length
    // becomes the position when that is larger. A position beyond the end leaves a gap, which
    // is filled with zeros. Nothing happens for length 0.
    void Write(const void* source, size_t length);

    // Copies at most the bytes between the position and the end; returns how many (0 at or
    // beyond the end, or for length 0) and moves the position by that many.
    size_t Read(void* destination, size_t length);

    // Moves the position; it may go beyond the end (a later write fills the gap) but never
    // before the start: such a seek returns false and leaves the position alone.
    bool Seek(int64_t offset, SeekFrom from);
    void SeekToBegin() { m_position = 0; }

    size_t GetLength() const { return m_fileSize; }
    size_t GetPosition() const { return m_position; }
    size_t GetBufferSize() const { return m_bufferSize; }
    size_t GetGrowBytes() const { return m_growBytes; }
    size_t GetBytesLeft() const { return m_position < m_fileSize ? m_fileSize - m_position : 0; }

    // Takes the buffer out of the file (read GetLength first: the file is empty afterwards and
    // keeps its growth step).
    CMemBuffer Detach();
    // Makes `buffer` (holding `length` bytes) the file's contents, position 0; the old buffer is
    // freed. Never throws.
    void Attach(CMemBuffer buffer, size_t length, size_t growBytes);

    // Little-endian fixed-width writes.
    void WriteUInt8(uint8_t value);
    void WriteInt16(int16_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);

    // Little-endian fixed-width reads: false (value and position untouched) when fewer bytes
    // are left than the value needs.
    bool ReadUInt8(uint8_t& value);
    bool ReadInt16(int16_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    // Exactly `length` bytes or nothing.
    bool ReadBytes(void* destination, size_t length);
    // A signed 32-bit count of elements of at least `bytesPerElement` bytes each that must
    // follow: false (position untouched) when the count is negative or the elements cannot fit
    // in the bytes left.
    bool ReadCount(int32_t& count, size_t bytesPerElement);

private:
    void GrowFile(size_t newLength);

    CMemBuffer m_buffer;
    size_t m_bufferSize = 0;
    size_t m_fileSize = 0;
    size_t m_position = 0;
    size_t m_growBytes;
};

}  // namespace velmora
