/*
 * Turns bytes into numbers and back with shifts, so the result does not depend on the byte order
 * of the machine. The fixed-size reads end in Take, signed and floating reads reinterpret the
 * unsigned read of equal width, and the writers mirror this. Counted strings are built on top of
 * both classes. The reader's changing state is its position, which stays within the size, and its
 * failure flag.
 */
#include "shared/files/byte_stream.h"

#include <bit>
#include <cstring>
#include <limits>

namespace velmora {

// A null pointer counts as an empty buffer whatever size is given, so reads fail instead of
// touching it.
CByteReader::CByteReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0)
{
}

bool CByteReader::Require(std::uint64_t count, std::size_t elementSize)
{
    // Dividing the bytes left avoids the overflow that count times elementSize could cause: with
    // 10 bytes left and elements of 4, 10 / 4 gives 2, so a count of 3 fails.
    bool fits = !m_failed &&
                (elementSize == 0 || count <= static_cast<std::uint64_t>(Remaining()) / elementSize);
    if (!fits)
        m_failed = true;
    return fits;
}

bool CByteReader::Take(void* out, std::size_t n)
{
    if (m_failed || n > Remaining()) {
        m_failed = true;
        if (n > 0)
            std::memset(out, 0, n);
        return false;
    }
    // The size test keeps memcpy from being given a null pointer when the buffer is empty.
    if (n > 0)
        std::memcpy(out, m_data + m_position, n);
    m_position += n;
    return true;
}

bool CByteReader::ReadInt8(std::int8_t& v)
{
    std::uint8_t u;
    bool ok = ReadUInt8(u);
    v = static_cast<std::int8_t>(u);
    return ok;
}

bool CByteReader::ReadUInt8(std::uint8_t& v)
{
    return Take(&v, 1);
}

bool CByteReader::ReadInt16(std::int16_t& v)
{
    std::uint16_t u;
    bool ok = ReadUInt16(u);
    v = static_cast<std::int16_t>(u);
    return ok;
}

bool CByteReader::ReadUInt16(std::uint16_t& v)
{
    std::uint8_t b[2];
    bool ok = Take(b, 2);
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return ok;
}

bool CByteReader::ReadInt32(std::int32_t& v)
{
    std::uint32_t u;
    bool ok = ReadUInt32(u);
    v = static_cast<std::int32_t>(u);
    return ok;
}

bool CByteReader::ReadUInt32(std::uint32_t& v)
{
    std::uint8_t b[4];
    bool ok = Take(b, 4);
    // Goes from the last byte down, so the first one ends up lowest: 78 56 34 12 gives 0x12345678.
    v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[i];
    return ok;
}

bool CByteReader::ReadInt64(std::int64_t& v)
{
    std::uint64_t u;
    bool ok = ReadUInt64(u);
    v = static_cast<std::int64_t>(u);
    return ok;
}

bool CByteReader::ReadUInt64(std::uint64_t& v)
{
    std::uint8_t b[8];
    bool ok = Take(b, 8);
    v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return ok;
}

bool CByteReader::ReadFloat(float& v)
{
    std::uint32_t u;
    bool ok = ReadUInt32(u);
    v = std::bit_cast<float>(u);
    return ok;
}

bool CByteReader::ReadDouble(double& v)
{
    std::uint64_t u;
    bool ok = ReadUInt64(u);
    v = std::bit_cast<double>(u);
    return ok;
}

bool CByteReader::ReadBytes(void* out, std::size_t n)
{
    return Take(out, n);
}

bool CByteReader::ReadBytes(std::size_t n, std::vector<std::uint8_t>& out)
{
    out.clear();
    // Checked before resizing, so a damaged length cannot cause a huge allocation; out stays empty
    // on failure.
    if (!Require(n))
        return false;
    out.resize(n);
    return Take(out.data(), n);
}

bool CByteReader::Skip(std::size_t n)
{
    if (!Require(n))
        return false;
    m_position += n;
    return true;
}

bool CByteReader::Seek(std::size_t position)
{
    if (m_failed || position > m_size) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

void CByteWriter::WriteUInt16(std::uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    m_bytes.push_back(static_cast<std::uint8_t>(v));
    m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void CByteWriter::WriteUInt32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CByteWriter::WriteUInt64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CByteWriter::WriteFloat(float v)
{
    WriteUInt32(std::bit_cast<std::uint32_t>(v));
}

void CByteWriter::WriteDouble(double v)
{
    WriteUInt64(std::bit_cast<std::uint64_t>(v));
}

void CByteWriter::WriteBytes(const void* data, std::size_t n)
{
    if (n == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

bool ReadCountedString(CByteReader& reader, std::string& text)
{
    text.clear();
    const std::size_t start = reader.Position();
    std::int32_t length = 0;
    if (!reader.ReadInt32(length))
        return false;
    if (length < 0 || static_cast<std::uint64_t>(length) > reader.Remaining()) {
        // Seek is refused on a failed reader, so the position goes back to before the length first
        // and the failure is marked after.
        reader.Seek(start);
        reader.Fail();
        return false;
    }
    // With length 5 and the bytes a b 0 c d, the position moves on by 9 in all, but the text
    // becomes "ab".
    text.resize(static_cast<std::size_t>(length));
    reader.ReadBytes(text.data(), text.size());
    // The text ends at a zero byte inside it, as the stored C string did.
    text.resize(std::strlen(text.c_str()));
    return true;
}

bool WriteCountedString(CByteWriter& writer, std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        writer.Fail();
        return false;
    }
    // A zero byte inside the text is counted and written too, though ReadCountedString ends the
    // text there.
    writer.WriteInt32(static_cast<std::int32_t>(text.size()));
    writer.WriteBytes(text.data(), text.size());
    return true;
}

}  // namespace velmora
