// The stream the stored records of the drawing model are written to and read from: the bytes of
// a disk file (with its path, for messages) or a memory file (CMioMemFile).
//
// All numbers little-endian; counted strings as int32 byte count then the bytes. Every read
// either takes all its bytes or fails and marks the stream failed; once failed every later read
// fails too. Counts read from the data are checked with ReadCount against the bytes left before
// the caller allocates anything for them.
//
// Memory-only fields (the extra values of point pairs and the like) are carried only when the
// stream is a memory file whose flag word is 0: MemoryFields().
//
// Messages: a newer version tag is reported once (64033 with the path); a damaged record once
// (64034 with the path) by the outermost reader that gives up (ReportDamaged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CByteReader;
class CByteWriter;
class CMioMemFile;

inline constexpr int kMsgNewerVersion = 64033;
inline constexpr int kMsgDamagedDrawingData = 64034;

// The tag every serialised drawing object writes first.
const char* GetVersionTag();

class CRecordStream {
public:
    CRecordStream(CByteReader& reader, std::string path);
    CRecordStream(CByteWriter& writer, std::string path);
    explicit CRecordStream(CMioMemFile& file, std::uint32_t flagWord = 0, std::string path = {});

    bool MemoryFields() const { return m_memFile != nullptr && m_flagWord == 0; }
    const std::string& FilePath() const { return m_path; }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }
    bool IsReading() const { return m_reader != nullptr || (m_memFile != nullptr && !m_writing); }

    void WriteUInt8(std::uint8_t v);
    void WriteInt16(std::int16_t v);
    void WriteInt32(std::int32_t v);
    void WriteDouble(double v);
    void WriteCountedString(std::string_view text);

    bool ReadUInt8(std::uint8_t& v);
    bool ReadInt16(std::int16_t& v);
    bool ReadInt32(std::int32_t& v);
    bool ReadDouble(double& v);
    // A counted string: a negative length or one beyond the bytes left fails before anything
    // is allocated.
    bool ReadCountedString(std::string& text);
    // A signed 32-bit count of elements of at least `minBytesEach` bytes that must follow;
    // a negative count or one whose elements cannot fit fails.
    bool ReadCount(std::int32_t& count, std::size_t minBytesEach);

    // Reads a version tag and compares it with `ownTag` byte by byte: 1 when it is not newer,
    // 0 when it is newer (64033 reported with the path) or cannot be read.
    int CheckVersionTag(std::string_view ownTag);
    // Reports 64034 with the path unless a message was already given for this stream.
    void ReportDamaged();
    bool Reported() const { return m_reported; }
    // A reader that showed a message of its own (not a drawing, a kind it cannot read) marks it,
    // so that the outer readers do not add 64034.
    void MarkReported() { m_reported = true; }

    // A memory file stream is for writing until SetWriting(false) (it reads at its position).
    void SetWriting(bool writing) { m_writing = writing; }

private:
    bool Take(void* out, std::size_t n);
    void Put(const void* data, std::size_t n);
    std::size_t BytesLeft() const;

    CByteReader* m_reader = nullptr;
    CByteWriter* m_writer = nullptr;
    CMioMemFile* m_memFile = nullptr;
    std::uint32_t m_flagWord = 0;
    bool m_writing = true;
    std::string m_path;
    bool m_failed = false;
    bool m_reported = false;
};

// Deletes the object at `index` of an owning pointer array (nothing for an empty slot) and
// closes the gap; an index outside the array changes nothing.
template <typename T>
void PtrArrayDeleteAt(std::vector<std::unique_ptr<T>>& array, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= array.size())
        return;
    array.erase(array.begin() + index);
}

}  // namespace velmora
