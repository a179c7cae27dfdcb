// STL import: the solids of a text or binary STL file, each to become a facet list of independent
// triangles in a group named after the solid.
//
// The form is decided from the content, not from the first five bytes alone (many binary
// exporters begin their header with "solid"): a file whose size is exactly 84 + 50 * (facet
// count) is binary; otherwise a file whose first non-blank bytes are "solid", in any case, is
// read as text, and when the text gives no triangle it is read as binary after all if its
// facet count fits in the file (bytes after the last facet are ignored); any other file is binary
// when its count fits. Stored facet normals are ignored.
//
// A file that holds no triangle, announces more facets than it holds, or holds a coordinate that
// is not a finite number is refused with a message naming it, and nothing is imported.
#pragma once

#include "viewer/scene3d.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// A named solid: its triangles as three vertices each, in file order (V1, V2, V3). Only the
// vertices of a triangle are kept, so that a large file costs the scene no more than its points.
class CStlSolid {
public:
    std::string Name;  // UTF-8
    std::vector<CVector3> Vertices;

    size_t TriangleCount() const { return Vertices.size() / 3; }
    void AddTriangle(const CVector3& v1, const CVector3& v2, const CVector3& v3)
    {
        Vertices.push_back(v1);
        Vertices.push_back(v2);
        Vertices.push_back(v3);
    }

    // ---- building a mesh (Velmora's mould) ----
    // A quad as two triangles: winding 0 gives (a, b, c) and (a, c, d), winding 1 (d, c, b)
    // and (d, b, a).
    void AddQuad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, int winding);
    // X of every vertex negated; with winding 1 the second and third vertices swapped, so the
    // faces keep facing the way they did.
    void MirrorX(int winding);
    // The same on copies appended after the triangles already there.
    void AddMirroredCopy(int winding);
    void Translate(double dx, double dy, double dz);
    // X and Z of every vertex negated (half a turn about the Y axis; the winding survives).
    void Rotate180AboutY();
    // True when two of the three vertices lie within 1e-10 of each other (sum of the axis
    // distances).
    static bool IsDegenerate(const CVector3& v1, const CVector3& v2, const CVector3& v3);
};

class CStlImporter {
public:
    // Most triangles one file may bring (each takes 72 bytes in the scene).
    static constexpr size_t kMaxTriangles = 16'000'000;

    std::vector<std::unique_ptr<CStlSolid>> Solids;

    // Fills the solid list from the file. False, with the list empty, when the file cannot be
    // opened (ShowFileError) or is refused (a message naming it).
    bool Read(const std::filesystem::path& path);
    // Appends the solids to the scene (a new group each, "%s #%i" when the name is taken; the
    // second and third vertices of every triangle swapped), then recomputes its bounds. The
    // solids are moved out: the list is empty afterwards.
    void AddToScene(CScene3D& scene);

    // ---- building a mesh ----
    // A new solid with an empty name at the end of the list.
    CStlSolid& AddSolid();
    // Every vertex multiplied by the factor.
    void Scale(double factor);
    // Removes the degenerate triangles, then moves every vertex by minus the smallest coordinate
    // of each axis, the minima starting at 0: no coordinate stays negative, and an axis whose
    // coordinates are all already non-negative is not moved.
    void CleanAndMoveToOrigin();
    size_t TotalTriangleCount() const;

private:
    // Each returns 0, or the id of the message that refuses the file.
    int ReadText(const std::string& text, const std::string& title);
    int ReadBinary(std::FILE* file, std::uint32_t count, const std::string& title);
};

// The message of a file that cannot be opened: "Failure on <path>" and the text of the cause
// (the file exception causes 1-14), with the exclamation icon.
void ShowFileError(const std::filesystem::path& path, int cause);

}  // namespace velmora
