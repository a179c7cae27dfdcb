/*
 * Turns the bytes of a .pro file into a section record and back. The layout is the signature, the
 * notes as a length-prefixed text in code page 1252, four doubles for thickness and camber in
 * version 2, and the two surfaces, upper before lower. Parsing takes the version to expect from
 * the caller; building writes version 2. Readers and writers must keep the same field order.
 */
#include "shared/section/section_file_pro.h"

#include "shared/files/byte_stream.h"
#include "shared/files/cp1252.h"

#include <cstring>

namespace velmora {
namespace {

constexpr std::uint8_t kLengthByteEscape = 0xFF;
constexpr std::uint16_t kLengthWordEscape = 0xFFFF;
// The class library's marker of a wide-character text; a program of single-byte texts never
// writes one.
constexpr std::uint16_t kWideTextMarker = 0xFFFE;

bool ReadArchiveText(CByteReader& in, std::string& text)
{
    std::uint8_t b = 0;
    if (!in.ReadUInt8(b))
        return false;
    std::uint64_t length = b;
    if (b == kLengthByteEscape) {
        std::uint16_t w = 0;
        if (!in.ReadUInt16(w) || w == kWideTextMarker)
            return false;
        length = w;
        if (w == kLengthWordEscape) {
            std::uint32_t d = 0;
            if (!in.ReadUInt32(d))
                return false;
            length = d;
        }
    }
    // Checked before the string is allocated, so a damaged length cannot ask for up to 4 GB.
    if (!in.Require(length))
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!in.ReadBytes(bytes.data(), bytes.size()))
        return false;
    text = Cp1252ToUtf8(bytes);
    return true;
}

// Mirror of ReadArchiveText: 254 bytes still take the one-byte length, 255 becomes 0xFF and a
// word. A length of 0xFFFE goes to the 32-bit form, because as a word it would read as the
// wide-text marker.
void WriteArchiveText(CByteWriter& out, const std::string& bytes)
{
    const size_t n = bytes.size();
    if (n < kLengthByteEscape) {
        out.WriteUInt8(static_cast<std::uint8_t>(n));
    } else if (n < kWideTextMarker) {
        out.WriteUInt8(kLengthByteEscape);
        out.WriteUInt16(static_cast<std::uint16_t>(n));
    } else {
        out.WriteUInt8(kLengthByteEscape);
        out.WriteUInt16(kLengthWordEscape);
        out.WriteUInt32(static_cast<std::uint32_t>(n));
    }
    out.WriteBytes(bytes.data(), n);
}

bool ReadSurface(CByteReader& in, std::vector<SectionPoint>& points)
{
    std::int32_t count = 0;
    // Each point is two doubles, 16 bytes; a count that asks for more than the input holds is
    // refused before the vector grows. Zero points are accepted.
    if (!in.ReadInt32(count) || count < 0 || !in.Require(static_cast<std::uint64_t>(count), 16))
        return false;
    points.resize(static_cast<size_t>(count));
    for (SectionPoint& p : points)
        if (!in.ReadDouble(p.x) || !in.ReadDouble(p.y))
            return false;
    return true;
}

void WriteSurface(CByteWriter& out, const std::vector<SectionPoint>& points)
{
    out.WriteInt32(static_cast<std::int32_t>(points.size()));
    for (const SectionPoint& p : points) {
        out.WriteDouble(p.x);
        out.WriteDouble(p.y);
    }
}

} // namespace

ProParseStatus ParseProSection(
    std::span<const std::uint8_t> bytes, int version, bool headerOnly, ProSectionRecord& out)
{
    out = ProSectionRecord {};
    const char* signature = version == 1 ? kProSignatureV1 : kProSignatureV2;
    if (bytes.size() < kProSignatureLength || std::memcmp(bytes.data(), signature, kProSignatureLength) != 0)
        return ProParseStatus::OtherSignature;
    CByteReader in(bytes);
    in.Skip(kProSignatureLength);
    ProSectionRecord r;
    bool ok = ReadArchiveText(in, r.notes);
    if (ok && version != 1) {
        in.ReadDouble(r.maxThickness);
        in.ReadDouble(r.maxThicknessPosition);
        in.ReadDouble(r.maxCamber);
        in.ReadDouble(r.maxCamberPosition);
        // The four reads above go unchecked because the reader remembers a failure, so one test
        // after them is enough.
        ok = !in.Failed();
    }
    if (ok && !headerOnly)
        ok = ReadSurface(in, r.upper) && ReadSurface(in, r.lower);
    if (!ok)
        return ProParseStatus::Damaged;
    // out was emptied at the start and is filled once everything has parsed, so a damaged file
    // gives no half-read record.
    out = std::move(r);
    return ProParseStatus::Ok;
}

std::vector<std::uint8_t> BuildProSection(const ProSectionRecord& section, bool* lossy)
{
    CByteWriter out;
    out.WriteBytes(kProSignatureV2, kProSignatureLength);
    WriteArchiveText(out, Utf8ToCp1252(section.notes, lossy));
    out.WriteDouble(section.maxThickness);
    out.WriteDouble(section.maxThicknessPosition);
    out.WriteDouble(section.maxCamber);
    out.WriteDouble(section.maxCamberPosition);
    WriteSurface(out, section.upper);
    WriteSurface(out, section.lower);
    return out.TakeBytes();
}

} // namespace velmora
