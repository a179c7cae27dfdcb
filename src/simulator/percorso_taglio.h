// The record of one 4-axis hot-wire cut that Velmora hands to Brasko: the foam block's size and
// placement, the machine's travel and the two paired carriage paths (left and right wire ends),
// with the values Brasko derives from it (extents, block rectangle, resampled paths).
//
// Byte stream, little-endian, the same in a .bks file and in the "FenvikSim4" block after its
// length prefix:
//   version: int32 length n, n bytes ("v1.01" written; "v1.00" and older read)
//   compute-bounds int32, unit int32, then 12 floats (length, width, thickness, scene offsets x,
//   y, z, left distance L, right distance R, offset x, offset y, machine x and y travel),
//   resample int32, step float
//   left path, right path: int32 count c, then c times (x double, y double, flag byte)
//   only after "v1.00": alignment flag int32, alignment angle double, block x start double
// Velmora writes the three scene offsets as the int32 0; the zero bit pattern reads as 0.0.
//
// A read is all or nothing: every count is checked against the bytes left before anything is
// allocated, a number that is not finite refuses the stream, and the record changes only when
// the whole stream was accepted.
#pragma once

#include "drawing/model/view_extents.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CByteReader;
class CByteWriter;

inline constexpr std::string_view kCutPathVersion = "v1.01";
// The base name of Brasko's block (made per user by SharedBlockName).
inline constexpr const char* kBraskoBlockBase = "FenvikSim4";
// Resampling never makes a path longer than this.
inline constexpr std::size_t kMaxResampledPoints = 5'000'000;

enum : std::uint8_t { kFlagFeed = 0, kFlagRapid = 1, kFlagApart = 2 };

struct CPathPoint {
    double x = 0.0;
    double y = 0.0;
    // 1 rapid, 0 a feed move that cuts, 2 a feed move set apart from the cut. Segment i runs
    // from point i-1 to point i and takes the flag of point i.
    std::uint8_t flag = kFlagRapid;
    bool operator==(const CPathPoint&) const = default;
};

class CPathPointArray {
public:
    std::size_t GetSize() const { return m_points.size(); }
    bool IsEmpty() const { return m_points.empty(); }
    CPathPoint& operator[](std::size_t i) { return m_points[i]; }
    const CPathPoint& operator[](std::size_t i) const { return m_points[i]; }
    CPathPoint& Add() { return m_points.emplace_back(); }
    void Add(const CPathPoint& p) { m_points.push_back(p); }
    void InsertAt(std::size_t index, const CPathPoint& p) { m_points.insert(m_points.begin() + long(index), p); }
    void RemoveAll() { m_points.clear(); }
    const std::vector<CPathPoint>& Points() const { return m_points; }
    std::vector<CPathPoint>& Points() { return m_points; }

    // Empties the array first; false (array empty, reader failed) for a count that is negative,
    // beyond the bytes left, or a coordinate that is not finite.
    bool Read(CByteReader& in);
    void Write(CByteWriter& out) const;

    bool operator==(const CPathPointArray&) const = default;

private:
    std::vector<CPathPoint> m_points;
};

// Why a read refused its stream.
enum class CutPathReadError { None, NewerVersion, Damaged };

class CPercorsoTaglio {
public:
    CPercorsoTaglio() = default;
    virtual ~CPercorsoTaglio() = default;
    CPercorsoTaglio(const CPercorsoTaglio&) = default;
    CPercorsoTaglio& operator=(const CPercorsoTaglio&) = default;

    // Stored, in stream order.
    std::int32_t m_computeBounds = 1;
    std::int32_t m_unit = 0;  // nonzero: inches (labels only)
    float m_length = 0;       // along the wire
    float m_width = 0;        // along the carriages' x; replaced when bounds are computed
    float m_thickness = 0;
    float m_sceneOffsetX = 0;
    float m_sceneOffsetY = 0;  // replaced when bounds are computed
    float m_sceneOffsetZ = 0;
    float m_leftDistance = 0;   // L: left carriage plane to the block's left face
    float m_rightDistance = 0;  // R: block's right face to the right carriage plane
    float m_offsetX = 0;
    float m_offsetY = 0;  // dy: height of the block's bottom face
    float m_machineX = 0;
    float m_machineY = 0;
    std::int32_t m_resample = 0;
    float m_step = 0;
    CPathPointArray m_left;
    CPathPointArray m_right;
    std::int32_t m_alignment = 0;
    double m_alignmentAngle = 0;
    double m_blockXStart = 0;

    // Derived, never stored.
    int m_loaded = 0;
    CViewExtents m_block;    // left/right along the wire, bottom/top along x
    CViewExtents m_machine;  // carriage plane to carriage plane, x range of both paths
    double m_span = 0;       // S = length + L + R
    double m_halfSpan = 0;
    double m_leftFace = 0;   // L - S/2
    double m_rightFace = 0;  // S/2 - R

    std::size_t PointCount() const { return m_left.GetSize(); }
    bool PathsPaired() const { return m_left.GetSize() == m_right.GetSize(); }

    // Reads a stream. `source` names the file in the messages (empty for the shared memory).
    // A newer version is reported here (61450); a damaged stream is only returned in `error`.
    bool Read(CByteReader& in, const std::string& source, CutPathReadError* error = nullptr);
    // Always version "v1.01".
    void Write(CByteWriter& out) const;
    std::vector<std::uint8_t> WriteBytes() const;

    // A .bks file; messages name it. Nothing changes unless the whole file was read.
    bool LoadFile(const std::filesystem::path& path);
    // Written whole or not at all: the old file stays until the new one is complete.
    bool SaveFile(const std::filesystem::path& path) const;
    // The block of that full shared-memory name: false, silently, when there is none; a block
    // that is refused or damaged is reported.
    bool ReadSharedBlock(const std::string& blockName);

    void ComputeBounds();
    // False, with the paths unchanged, when the resampled paths would be too long (reported).
    bool ResamplePaths();
};

}  // namespace velmora
