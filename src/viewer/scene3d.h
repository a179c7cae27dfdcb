// The viewer's scene: named groups of coloured triangle meshes and facet lists, with a bounding
// box, a global transparency and the highest drawing layer, and its record (the .qrn file and
// the payload of the scene block that Velmora hands over are the same bytes).
//
// Record layout, little-endian: a string is an int32 byte count and that many bytes of
// Windows-1252 text; a version string is the string "v1.00"; an array is a version string, an
// int32 count and the elements.
//   scene:      version; 6 floats box (xmin xmax ymin ymax zmin zmax); 3 floats centre;
//               int32 transparency; int32 highest layer; array of groups
//   group:      version; name; int32 visible; array of meshes; array of facet lists
//   mesh:       version; int32 colour; int32 two-sided; int32 layer; array of triangles
//   triangle:   9 doubles (V1 V2 V3; normals are not stored)
//   facet list: version; int32 colour, type, flip, two-sided, winding, layer, fixed normal in use;
//               3 doubles fixed normal; array of points (3 doubles each)
//
// A reader takes its own version and every older one (version strings compare as byte strings);
// a newer one at any level refuses the whole record with the message naming the file. Every
// count and length is checked against the bytes left before anything is allocated. A read is
// all or nothing: the scene changes only when the whole record was read, and keeps its
// normalising transform either way. Names are UTF-8 inside the program.
#pragma once

#include "viewer/scene_draw.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CByteReader;
class CByteWriter;

// The version every level of the record is written with.
inline constexpr std::string_view kSceneVersion = "v1.00";

struct CVector3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const CVector3&) const = default;
};

// The colour layout of a Windows colour reference: red in the lowest byte, then green, blue.
inline constexpr std::int32_t kStlImportColour = 0x00FFFF00;

struct CSceneTransform {
    double sx = 1, sy = 1, sz = 1;
    double tx = 0, ty = 0, tz = 0;
    bool fixed = false;
};

struct CSceneTriangle {
    CVector3 V1, V2, V3;
    CVector3 N1, N2, N3;  // per-corner normals, not stored; zero until computed
};

class CSceneMesh {
public:
    std::int32_t Colour = 0;
    std::int32_t TwoSided = 1;
    std::int32_t Layer = 0;
    std::vector<CSceneTriangle> Triangles;

    // Smooth vertex normals: corners whose positions agree within 0.00001 on every axis share
    // one normal, the sum of the unit normals of the triangles around them (single precision).
    void ComputeNormals();

    // Drawing side: the item's buffer of three vertices per triangle, positions through the
    // scene's transform. False when the device has no buffer for it (the old one is gone).
    CItemDrawing Drawing;
    bool CreateBuffer(CSceneDevice& device, const CSceneTransform& transform, std::int32_t transparency);
};

class CSceneFacetList {
public:
    enum Type : std::int32_t { TriangleList = 0, TriangleStrip = 1, TriangleFan = 2, StripPerVertexNormal = 3 };

    std::int32_t Colour = 0;
    std::int32_t PrimitiveType = TriangleList;
    std::int32_t FlipNormals = 0;
    std::int32_t TwoSided = 1;
    std::int32_t Winding = 1;
    std::int32_t Layer = 0;
    std::int32_t UseFixedNormal = 0;
    CVector3 FixedNormal;
    std::vector<CVector3> Points;

    // Drawing side: one vertex per point, normals by the list's type (see scene_draw.cpp).
    CItemDrawing Drawing;
    bool CreateBuffer(CSceneDevice& device, const CSceneTransform& transform, std::int32_t transparency);
};

class CSceneGroup {
public:
    std::string Name;
    std::int32_t Visible = 1;
    std::vector<std::unique_ptr<CSceneMesh>> Meshes;
    std::vector<std::unique_ptr<CSceneFacetList>> FacetLists;
};

// Why a read refused its record.
enum class SceneReadError { None, NewerVersion, Damaged };

class CScene3D {
public:
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    float cx = 0, cy = 0, cz = 0;
    std::vector<std::unique_ptr<CSceneGroup>> Groups;
    std::int32_t Transparency = 255;
    std::int32_t HighestLayer = 0;
    CSceneTransform Transform;
    bool Restored = false;  // drawing side

    // Appends the scene record.
    bool Write(CByteWriter& out) const;
    // Reads a whole record from the reader (which must hold nothing else after it). `source` is
    // the path named by the version message (empty for the shared memory). On any failure the
    // scene is unchanged; a newer version is reported here, damage is left to the caller, which
    // knows what the bytes claimed to be.
    bool Read(CByteReader& in, const std::string& source, SceneReadError* error = nullptr);

    // A .qrn file. ReadFile reports a file that cannot be opened, a newer version and damage,
    // each naming the file; WriteFile writes a temporary file and renames it over the old one,
    // so a failed save leaves the old file as it was.
    bool ReadFile(const std::filesystem::path& path);
    bool WriteFile(const std::filesystem::path& path) const;

    // The normalising transform, then the smooth normals of every mesh.
    void PrepareForView();
    // Box, centre and highest layer from the geometry.
    void ComputeBounds();
    // The first group of exactly that name, else a new group of that name at the end.
    CSceneGroup& FindOrAddGroup(const std::string& name);
    bool HasGroup(const std::string& name) const;
    // The New command: no groups, transform released; box and centre stay.
    void Clear();

    // Drawing side. The materials of every item from its colour.
    void InitMaterials();
    // Builds every item's buffer, group by group, meshes before facet lists. An item the device
    // has no memory for is left out with one message for the whole build, and the rest is
    // built. Returns the number of items left out.
    int RestoreBuffers(CSceneDevice& device);
    // Draws by layer from 0 to the highest, in each layer the visible groups in order, meshes
    // before facet lists; nothing until the buffers were built.
    void Draw(CSceneDevice& device) const;
    // Stores the transparency and rewrites the colour of every built vertex, never its geometry.
    void SetTransparency(std::int32_t value);
    // Gives back every buffer to its device.
    void ReleaseBuffers();

    // Replaces the geometry and stored values by another scene's, keeping this scene's transform.
    void TakeContentOf(CScene3D& other);
};

// The length-prefixed string of the record (UTF-8 inside, Windows-1252 in the record).
bool ReadCString(CByteReader& in, std::string& text);
void WriteCString(CByteWriter& out, std::string_view text);

}  // namespace velmora
