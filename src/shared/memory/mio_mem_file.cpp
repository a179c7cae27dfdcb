/*
 * Keeps one malloc-family buffer with a used length and a position, and moves bytes between it and
 * the caller. Write asks GrowFile for room before it changes anything, so a failed growth leaves
 * contents, length and position as they were. The typed writers turn a value into little-endian
 * bytes and end in Write; the typed readers go through ReadBytes, which checks the bytes left
 * before Read moves the position. The position may lie beyond the length, and Write then closes
 * the gap.
 */
#include "shared/memory/mio_mem_file.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace velmora {

namespace {

// Byte i takes bits 8i to 8i+7, whatever the host's byte order: the 16-bit value 0x1234 is stored
// as 34 12.
template <typename T>
void StoreLE(unsigned char* out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename T>
T LoadLE(const unsigned char* in)
{
    T value = 0;
    // Each byte is widened to T before the shift; shifted as a plain int, the upper bytes of a
    // 64-bit value would be lost.
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<T>(in[i]) << (8 * i)));
    return value;
}

}  // namespace

CMioMemFile::CMioMemFile(size_t growBytes) : m_growBytes(growBytes) {}

void CMioMemFile::GrowFile(size_t newLength)
{
    if (newLength <= m_bufferSize)
        return;
    if (m_growBytes == 0)
        throw std::bad_alloc();
    // Whole growth steps beyond the present buffer, as many as the write needs.
    const size_t missing = newLength - m_bufferSize;
    // Rounds up to whole steps: buffer 1024, step 1024 and newLength 3000 leave 1976 missing, so 2
    // steps and a buffer of 3072.
    const size_t steps = missing / m_growBytes + (missing % m_growBytes != 0 ? 1 : 0);
    // Dividing instead of multiplying keeps the test itself from overflowing; past it, the sum
    // below fits in size_t.
    if (steps > (std::numeric_limits<size_t>::max() - m_bufferSize) / m_growBytes)
        throw std::bad_alloc();
    const size_t newBufferSize = m_bufferSize + steps * m_growBytes;
    // An empty file has a null buffer, and realloc then allocates. On failure the old block stays
    // valid and owned by m_buffer.
    void* grown = std::realloc(m_buffer.get(), newBufferSize);
    if (grown == nullptr)
        throw std::bad_alloc();
    (void)m_buffer.release();  // realloc has taken or freed it
    m_buffer.reset(static_cast<unsigned char*>(grown));
    m_bufferSize = newBufferSize;
}

// `source` must not point into this file's own buffer, which growing may move.
void CMioMemFile::Write(const void* source, size_t length)
{
    if (length == 0)
        return;
    if (length > std::numeric_limits<size_t>::max() - m_position)
        throw std::bad_alloc();
    const size_t end = m_position + length;
    GrowFile(end);
    // Neither realloc nor an earlier Seek clears these bytes. With length 10 and position 16,
    // bytes 10 to 15 become zero before the copy.
    if (m_position > m_fileSize)
        std::memset(m_buffer.get() + m_fileSize, 0, m_position - m_fileSize);
    std::memcpy(m_buffer.get() + m_position, source, length);
    m_position = end;
    if (m_position > m_fileSize)
        m_fileSize = m_position;
}

size_t CMioMemFile::Read(void* destination, size_t length)
{
    if (length == 0 || m_position >= m_fileSize)
        return 0;
    const size_t count = length < m_fileSize - m_position ? length : m_fileSize - m_position;
    std::memcpy(destination, m_buffer.get() + m_position, count);
    m_position += count;
    return count;
}

bool CMioMemFile::Seek(int64_t offset, SeekFrom from)
{
    int64_t base = 0;
    if (from == SeekFrom::Current)
        base = static_cast<int64_t>(m_position);
    else if (from == SeekFrom::End)
        base = static_cast<int64_t>(m_fileSize);
    int64_t target = 0;
    // With length 10, End and -4 give position 6; End and -11 give -1, which is refused before
    // m_position changes.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return false;
    m_position = static_cast<size_t>(target);
    return true;
}

CMemBuffer CMioMemFile::Detach()
{
    // The counters go to zero with the buffer, so the next Write allocates afresh instead of
    // trusting the old size.
    m_bufferSize = 0;
    m_fileSize = 0;
    m_position = 0;
    return std::move(m_buffer);
}

void CMioMemFile::Attach(CMemBuffer buffer, size_t length, size_t growBytes)
{
    m_buffer = std::move(buffer);
    // A null buffer counts as empty whatever `length` says. Otherwise the buffer is taken as
    // exactly full, so the first write past its end has to grow it.
    m_bufferSize = m_buffer ? length : 0;
    m_fileSize = m_bufferSize;
    m_position = 0;
    m_growBytes = growBytes;
}

void CMioMemFile::WriteUInt8(uint8_t value) { Write(&value, 1); }

void CMioMemFile::WriteUInt16(uint16_t value)
{
    unsigned char bytes[2];
    StoreLE(bytes, value);
    Write(bytes, sizeof bytes);
}

// The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
void CMioMemFile::WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }

void CMioMemFile::WriteUInt32(uint32_t value)
{
    unsigned char bytes[4];
    StoreLE(bytes, value);
    Write(bytes, sizeof bytes);
}

void CMioMemFile::WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }

void CMioMemFile::WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

void CMioMemFile::WriteDouble(double value)
{
    unsigned char bytes[8];
    StoreLE(bytes, std::bit_cast<uint64_t>(value));
    Write(bytes, sizeof bytes);
}

bool CMioMemFile::ReadBytes(void* destination, size_t length)
{
    // Tested first because Read alone would hand out a partial value and move on.
    if (length > GetBytesLeft())
        return false;
    Read(destination, length);
    return true;
}

bool CMioMemFile::ReadUInt8(uint8_t& value) { return ReadBytes(&value, 1); }

bool CMioMemFile::ReadUInt16(uint16_t& value)
{
    unsigned char bytes[2];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = LoadLE<uint16_t>(bytes);
    return true;
}

bool CMioMemFile::ReadInt16(int16_t& value)
{
    uint16_t raw = 0;
    if (!ReadUInt16(raw))
        return false;
    value = static_cast<int16_t>(raw);
    return true;
}

bool CMioMemFile::ReadUInt32(uint32_t& value)
{
    unsigned char bytes[4];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = LoadLE<uint32_t>(bytes);
    return true;
}

bool CMioMemFile::ReadInt32(int32_t& value)
{
    uint32_t raw = 0;
    if (!ReadUInt32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool CMioMemFile::ReadFloat(float& value)
{
    uint32_t raw = 0;
    if (!ReadUInt32(raw))
        return false;
    value = std::bit_cast<float>(raw);
    return true;
}

bool CMioMemFile::ReadDouble(double& value)
{
    unsigned char bytes[8];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = std::bit_cast<double>(LoadLE<uint64_t>(bytes));
    return true;
}

bool CMioMemFile::ReadCount(int32_t& count, size_t bytesPerElement)
{
    const size_t start = m_position;
    int32_t stored = 0;
    if (!ReadInt32(stored))
        return false;
    const size_t left = GetBytesLeft();
    // Dividing the bytes left avoids an overflowing product: with 100 left and 8 per element,
    // counts up to 12 pass. An element size of 0 leaves only the sign test.
    const bool fits = stored >= 0 &&
                      (bytesPerElement == 0 || static_cast<size_t>(stored) <= left / bytesPerElement);
    if (!fits) {
        // ReadInt32 has already moved past the count, so the position is put back by hand.
        m_position = start;
        return false;
    }
    count = stored;
    return true;
}

}  // namespace velmora
