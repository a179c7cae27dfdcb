// Little-endian binary reading and writing over memory, for every binary format of the program
// (native drawings, library items, the scene and cutting-path blocks, section files).
//
// CByteReader reads from a buffer it does not own (the buffer must outlive it). Every read checks
// the bytes left first; a read that does not fit reads nothing, leaves the position where it was,
// zeroes its output, returns false and marks the reader failed. Once failed, every later read
// fails too, so a loader may read a whole record and test Failed() once. Nothing throws.
//
// CByteWriter appends to a buffer of its own.
//
// Counted string: a signed 32-bit little-endian length in bytes, then that many bytes, without a
// terminator or padding; the empty text is the length 0 alone. The bytes are passed through
// unchanged (the files of the Windows program hold Windows-1252 text; converting is the caller's
// business).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CByteReader {
public:
    CByteReader() = default;
    CByteReader(const void* data, std::size_t size);
    explicit CByteReader(std::span<const std::uint8_t> bytes) : CByteReader(bytes.data(), bytes.size()) {}
    explicit CByteReader(std::string_view bytes) : CByteReader(bytes.data(), bytes.size()) {}

    std::size_t Size() const { return m_size; }
    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }
    bool Failed() const { return m_failed; }
    // Marks the reader failed: a loader that finds a value out of range stops the same way.
    void Fail() { m_failed = true; }

    // True when `count` elements of `elementSize` bytes are left (no overflow for any count).
    // A loader checks a count read from the data with it before it allocates anything; when
    // they are not there the reader is marked failed.
    bool Require(std::uint64_t count, std::size_t elementSize = 1);

    bool ReadInt8(std::int8_t& v);
    bool ReadUInt8(std::uint8_t& v);
    bool ReadInt16(std::int16_t& v);
    bool ReadUInt16(std::uint16_t& v);
    bool ReadInt32(std::int32_t& v);
    bool ReadUInt32(std::uint32_t& v);
    bool ReadInt64(std::int64_t& v);
    bool ReadUInt64(std::uint64_t& v);
    bool ReadFloat(float& v);    // IEEE 754 single
    bool ReadDouble(double& v);  // IEEE 754 double
    // `n` raw bytes.
    bool ReadBytes(void* out, std::size_t n);
    bool ReadBytes(std::size_t n, std::vector<std::uint8_t>& out);
    bool Skip(std::size_t n);
    // Moves to an absolute position (at most Size()).
    bool Seek(std::size_t position);

private:
    bool Take(void* out, std::size_t n);

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    bool m_failed = false;
};

class CByteWriter {
public:
    void WriteInt8(std::int8_t v) { WriteUInt8(static_cast<std::uint8_t>(v)); }
    void WriteUInt8(std::uint8_t v) { m_bytes.push_back(v); }
    void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v) { WriteUInt64(static_cast<std::uint64_t>(v)); }
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(const void* data, std::size_t n);

    // True after a write that the format cannot hold (a counted string over 2^31 - 1 bytes).
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_failed = false;
};

// Reads a counted string. The text ends at a zero byte inside it, if any (all the counted bytes
// are consumed). A negative length, or one beyond the bytes left, means damaged data: nothing is
// read or allocated, `text` is emptied, the reader is marked failed and the result is false.
bool ReadCountedString(CByteReader& reader, std::string& text);

// Writes a counted string. A text longer than 2^31 - 1 bytes is not written: the writer is
// marked failed and the result is false.
bool WriteCountedString(CByteWriter& writer, std::string_view text);

}  // namespace velmora
