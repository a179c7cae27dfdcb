// The program's own binary section file (.pro) between bytes and records, without files.
//
// Layout (little-endian): the 13-byte signature "Velmora v.1.0" or "Velmora v.2.0" (no
// terminator); the notes as an archive text (a length byte below 255; else 0xFF and a 16-bit
// length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length; then the Windows-1252 bytes);
// version 2.0 only: max thickness, its position, max camber, its position (doubles, percent);
// the upper count (signed 32-bit) and that many points (x, y doubles, percent, nose first); the
// lower count and points. The name is not stored: readers take it from the file name.
//
// Every count and length is checked against the bytes left before anything is allocated.
#pragma once

#include "shared/section/section_file_text.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kProSignatureV1 = "Velmora v.1.0";
inline constexpr const char* kProSignatureV2 = "Velmora v.2.0";
inline constexpr std::size_t kProSignatureLength = 13;

struct ProSectionRecord {
    std::string notes; // UTF-8
    double maxThickness = 0.0;
    double maxThicknessPosition = 0.0;
    double maxCamber = 0.0;
    double maxCamberPosition = 0.0;
    std::vector<SectionPoint> upper;
    std::vector<SectionPoint> lower;
};

enum class ProParseStatus {
    Ok,
    OtherSignature, // not a file of this version (another version may read it)
    Damaged, // the signature fits but the rest does not
};

// version 1 or 2. With headerOnly the surfaces are not read (and stay empty).
ProParseStatus ParseProSection(
    std::span<const std::uint8_t> bytes, int version, bool headerOnly, ProSectionRecord& out);
// Always version 2.0. `lossy` as for the text builders (the notes).
std::vector<std::uint8_t> BuildProSection(const ProSectionRecord& section, bool* lossy = nullptr);

} // namespace velmora
