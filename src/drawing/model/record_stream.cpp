/*
 * Turns numbers and strings into little-endian bytes and back over a reader, a writer or a memory
 * file. Write calls build their bytes locally and pass them to Put; read calls go through Take,
 * which refuses a request larger than what is left. The failure mark sticks, so a caller can run a
 * series of reads and test once at the end. The version check and the damage report share one
 * reported flag, so the second of them stays silent.
 */
#include "drawing/model/record_stream.h"

#include "platform/reporter.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mio_mem_file.h"

#include <cstring>

namespace velmora {

const char* GetVersionTag()
{
    return "v1.00";
}

CRecordStream::CRecordStream(CByteReader& reader, std::string path)
    : m_reader(&reader), m_writing(false), m_path(std::move(path))
{
}

CRecordStream::CRecordStream(CByteWriter& writer, std::string path) : m_writer(&writer), m_path(std::move(path))
{
}

CRecordStream::CRecordStream(CMioMemFile& file, std::uint32_t flagWord, std::string path)
    : m_memFile(&file), m_flagWord(flagWord), m_path(std::move(path))
{
}

std::size_t CRecordStream::BytesLeft() const
{
    if (m_reader)
        return m_reader->Remaining();
    if (m_memFile)
        return m_memFile->GetBytesLeft();
    return 0;
}

// Checks the room before touching the backend. A refused read zeroes the output, so the caller
// gets 0 and not uninitialised bytes; an earlier failure refuses it even when enough bytes remain.
bool CRecordStream::Take(void* out, std::size_t n)
{
    if (m_failed || n > BytesLeft()) {
        m_failed = true;
        std::memset(out, 0, n);
        return false;
    }
    bool ok = false;
    if (m_reader)
        ok = m_reader->ReadBytes(out, n);
    else if (m_memFile)
        ok = m_memFile->ReadBytes(out, n);
    if (!ok) {
        m_failed = true;
        std::memset(out, 0, n);
    }
    return ok;
}

void CRecordStream::Put(const void* data, std::size_t n)
{
    if (m_writer)
        m_writer->WriteBytes(data, n);
    else if (m_memFile)
        m_memFile->Write(data, n);
    else
        m_failed = true;
}

void CRecordStream::WriteUInt8(std::uint8_t v)
{
    Put(&v, 1);
}

void CRecordStream::WriteInt16(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    const std::uint8_t b[2] = { static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8) };
    Put(b, 2);
}

void CRecordStream::WriteInt32(std::int32_t v)
{
    // Shifting the unsigned value fixes the byte order whatever the machine's own is: 258 is
    // stored as 02 01 00 00, and -2 as FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(u >> (8 * i));
    Put(b, 4);
}

void CRecordStream::WriteDouble(double v)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(u >> (8 * i));
    Put(b, 8);
}

void CRecordStream::WriteCountedString(std::string_view text)
{
    // The length must fit the int32 prefix; a longer text fails the stream and writes neither
    // prefix nor bytes.
    if (text.size() > 0x7FFFFFFFu) {
        m_failed = true;
        return;
    }
    WriteInt32(static_cast<std::int32_t>(text.size()));
    Put(text.data(), text.size());
}

bool CRecordStream::ReadUInt8(std::uint8_t& v)
{
    return Take(&v, 1);
}

bool CRecordStream::ReadInt16(std::int16_t& v)
{
    std::uint8_t b[2];
    if (!Take(b, 2)) {
        v = 0;
        return false;
    }
    v = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

bool CRecordStream::ReadInt32(std::int32_t& v)
{
    std::uint8_t b[4];
    if (!Take(b, 4)) {
        v = 0;
        return false;
    }
    std::uint32_t u = 0;
    // Each byte is widened before the shift; as a promoted int, a top byte of 0x80 or more would
    // reach the sign bit.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    v = static_cast<std::int32_t>(u);
    return true;
}

bool CRecordStream::ReadDouble(double& v)
{
    std::uint8_t b[8];
    if (!Take(b, 8)) {
        v = 0.0;
        return false;
    }
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    std::memcpy(&v, &u, 8);
    return true;
}

bool CRecordStream::ReadCountedString(std::string& text)
{
    text.clear();
    std::int32_t n = 0;
    if (!ReadInt32(n))
        return false;
    if (n < 0 || static_cast<std::size_t>(n) > BytesLeft()) {
        m_failed = true;
        return false;
    }
    text.resize(static_cast<std::size_t>(n));
    if (n > 0 && !Take(text.data(), text.size())) {
        text.clear();
        return false;
    }
    return true;
}

bool CRecordStream::ReadCount(std::int32_t& count, std::size_t minBytesEach)
{
    if (!ReadInt32(count))
        return false;
    // Divides instead of multiplying, so a huge count cannot overflow the test: with 100 bytes
    // left and 8 each, 100 / 8 = 12, so 12 passes and 13 fails. A minBytesEach of 0 leaves only
    // the sign checked.
    if (count < 0 || (minBytesEach > 0 && static_cast<std::size_t>(count) > BytesLeft() / minBytesEach)) {
        m_failed = true;
        count = 0;
        return false;
    }
    return true;
}

int CRecordStream::CheckVersionTag(std::string_view ownTag)
{
    std::string tag;
    if (!ReadCountedString(tag))
        return 0;
    // Byte comparison: an older or equal tag (the empty one too) is read.
    if (std::string_view(ownTag).compare(tag) < 0) {
        // Own "v1.00" against a stored "v1.01" differs at the last byte, '0' below '1', and ends
        // here. Failing the stream keeps later reads from taking the newer layout for the known
        // one.
        m_failed = true;
        if (!m_reported) {
            m_reported = true;
            ReportError(kMsgNewerVersion, m_path.c_str());
        }
        return 0;
    }
    return 1;
}

void CRecordStream::ReportDamaged()
{
    if (m_reported)
        return;
    m_reported = true;
    ReportError(kMsgDamagedDrawingData, m_path.c_str());
}

}  // namespace velmora
