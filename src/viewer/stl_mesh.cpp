/*
 * Builds and reshapes triangle meshes held as plain vertex lists, three entries to a triangle. The
 * solid's methods append quads or transform vertices in place; the importer's methods apply
 * scaling, cleaning and placement across the whole list of solids. Facing is carried by vertex
 * order alone, so steps that mirror must also reorder.
 */
#include "viewer/stl_importer.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void CStlSolid::AddQuad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, int winding)
{
    if (winding == 1) {
        AddTriangle(d, c, b);
        AddTriangle(d, b, a);
    } else {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
}

namespace {

// The start must lie on a triangle boundary, or the swap would mix vertices of neighbouring
// triangles. Negating one axis turns the faces round, and the swap turns them back.
void MirrorRange(std::vector<CVector3>& v, size_t from, int winding)
{
    for (size_t i = from; i < v.size(); ++i)
        v[i].x = -v[i].x;
    if (winding == 1)
        for (size_t i = from; i + 2 < v.size(); i += 3)
            std::swap(v[i + 1], v[i + 2]);
}

}  // namespace

void CStlSolid::MirrorX(int winding)
{
    MirrorRange(Vertices, 0, winding);
}

void CStlSolid::AddMirroredCopy(int winding)
{
    // Fixed before the loop, because the list grows while it is copied; it then marks where the
    // mirrored half begins.
    const size_t n = Vertices.size();
    Vertices.reserve(2 * n);
    for (size_t i = 0; i < n; ++i)
        Vertices.push_back(Vertices[i]);
    MirrorRange(Vertices, n, winding);
}

void CStlSolid::Translate(double dx, double dy, double dz)
{
    for (CVector3& v : Vertices) {
        v.x += dx;
        v.y += dy;
        v.z += dz;
    }
}

void CStlSolid::Rotate180AboutY()
{
    for (CVector3& v : Vertices) {
        v.x = -v.x;
        v.z = -v.z;
    }
}

bool CStlSolid::IsDegenerate(const CVector3& v1, const CVector3& v2, const CVector3& v3)
{
    auto close = [](const CVector3& a, const CVector3& b) {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-10;
    };
    return close(v1, v2) || close(v2, v3) || close(v1, v3);
}

// The reference survives later additions, as the list holds pointers, but not a Read or
// AddToScene.
CStlSolid& CStlImporter::AddSolid()
{
    Solids.push_back(std::make_unique<CStlSolid>());
    return *Solids.back();
}

void CStlImporter::Scale(double factor)
{
    for (auto& s : Solids)
        for (CVector3& v : s->Vertices) {
            v.x *= factor;
            v.y *= factor;
            v.z *= factor;
        }
}

// Only kept triangles count towards the minima. A smallest x of -3 shifts all solids by 3, a
// smallest x of 2 by nothing; the shared shift preserves their relative positions.
void CStlImporter::CleanAndMoveToOrigin()
{
    double mx = 0.0, my = 0.0, mz = 0.0;
    for (auto& s : Solids) {
        std::vector<CVector3>& v = s->Vertices;
        size_t kept = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            if (CStlSolid::IsDegenerate(v[i], v[i + 1], v[i + 2]))
                continue;
            for (size_t k = 0; k < 3; ++k) {
                const CVector3& p = v[i + k];
                mx = std::min(mx, p.x);
                my = std::min(my, p.y);
                mz = std::min(mz, p.z);
                // Compacts in place: kept never exceeds i, so no unread vertex is overwritten.
                v[kept + k] = p;
            }
            kept += 3;
        }
        v.resize(kept);
    }
    for (auto& s : Solids)
        s->Translate(-mx, -my, -mz);
}

size_t CStlImporter::TotalTriangleCount() const
{
    size_t n = 0;
    for (const auto& s : Solids)
        n += s->TriangleCount();
    return n;
}

}  // namespace velmora
