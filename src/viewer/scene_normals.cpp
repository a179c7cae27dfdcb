// Smooth vertex normals of a mesh.
//
// The distinct vertices are kept in a table sorted by x, then y, then z, where two coordinates
// are equal when they differ by at most 0.00001 (y is looked at only when the x values are equal,
// z only when x and y are). That equality is not transitive, so no ordered container or sort may
// be given it as its ordering; the table is searched the way it was built, by binary search and
// insertion at the sorted place. To keep insertion cheap for large meshes the sorted sequence is
// held in chunks of entry indices: the search goes over the chunks' last entries, then inside one
// chunk, and an insertion moves only the rest of one chunk.
#include "viewer/scene3d.h"

#include <cmath>
#include <cstdint>

namespace velmora {
namespace {

constexpr double kTolerance = 0.00001;
constexpr size_t kChunkMax = 1024;

int CompareCoordinate(double a, double b)
{
    if (std::fabs(a - b) <= kTolerance)
        return 0;
    return a < b ? -1 : 1;
}

int CompareVertex(const CVector3& a, const CVector3& b)
{
    if (int c = CompareCoordinate(a.x, b.x))
        return c;
    if (int c = CompareCoordinate(a.y, b.y))
        return c;
    return CompareCoordinate(a.z, b.z);
}

class VertexTable {
public:
    // The entry of a position: an existing one that compares equal, else a new one.
    std::uint32_t Find(const CVector3& p)
    {
        if (m_chunks.empty()) {
            m_chunks.emplace_back();
            return Insert(0, 0, p);
        }
        // The first chunk whose last entry does not sort before p.
        size_t lo = 0, hi = m_chunks.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            int c = CompareVertex(m_positions[m_chunks[mid].back()], p);
            if (c == 0)
                return m_chunks[mid].back();
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        size_t chunk = lo == m_chunks.size() ? lo - 1 : lo;
        const std::vector<std::uint32_t>& entries = m_chunks[chunk];
        size_t a = 0, b = entries.size();
        while (a < b) {
            size_t mid = (a + b) / 2;
            int c = CompareVertex(m_positions[entries[mid]], p);
            if (c == 0)
                return entries[mid];
            if (c < 0)
                a = mid + 1;
            else
                b = mid;
        }
        return Insert(chunk, a, p);
    }

    const CVector3& Position(std::uint32_t i) const { return m_positions[i]; }
    size_t Size() const { return m_positions.size(); }

private:
    std::uint32_t Insert(size_t chunk, size_t at, const CVector3& p)
    {
        auto index = static_cast<std::uint32_t>(m_positions.size());
        m_positions.push_back(p);
        std::vector<std::uint32_t>& entries = m_chunks[chunk];
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), index);
        if (entries.size() > kChunkMax) {
            std::vector<std::uint32_t> upper(entries.begin() + kChunkMax / 2, entries.end());
            entries.resize(kChunkMax / 2);
            m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(upper));
        }
        return index;
    }

    std::vector<CVector3> m_positions;
    std::vector<std::vector<std::uint32_t>> m_chunks;
};

struct Float3 {
    float x = 0, y = 0, z = 0;
};

Float3 ToFloat(const CVector3& v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

// normalise((v - p) x (q - p)) in single precision; a degenerate corner adds nothing.
Float3 CornerNormal(const CVector3& vd, const CVector3& pd, const CVector3& qd)
{
    Float3 v = ToFloat(vd), p = ToFloat(pd), q = ToFloat(qd);
    float ax = v.x - p.x, ay = v.y - p.y, az = v.z - p.z;
    float bx = q.x - p.x, by = q.y - p.y, bz = q.z - p.z;
    Float3 n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0.0f))
        return {};
    return {n.x / len, n.y / len, n.z / len};
}

void Add(Float3& sum, const Float3& n)
{
    sum.x += n.x, sum.y += n.y, sum.z += n.z;
}

}  // namespace

void CSceneMesh::ComputeNormals()
{
    VertexTable table;
    std::vector<std::uint32_t> corners;
    corners.reserve(Triangles.size() * 3);
    for (const CSceneTriangle& t : Triangles) {
        corners.push_back(table.Find(t.V1));
        corners.push_back(table.Find(t.V2));
        corners.push_back(table.Find(t.V3));
    }
    // Each entry V with a neighbour pair (P, Q) of a triangle around it gets the normal of
    // (V - P) x (Q - P); the pairs of one entry come in triangle order, as the sums do here.
    std::vector<Float3> sums(table.Size());
    for (size_t i = 0; i < corners.size(); i += 3) {
        std::uint32_t a = corners[i], b = corners[i + 1], c = corners[i + 2];
        const CVector3 &pa = table.Position(a), &pb = table.Position(b), &pc = table.Position(c);
        Add(sums[a], CornerNormal(pa, pb, pc));
        Add(sums[b], CornerNormal(pb, pc, pa));
        Add(sums[c], CornerNormal(pc, pa, pb));
    }
    for (size_t i = 0; i < Triangles.size(); ++i) {
        CSceneTriangle& t = Triangles[i];
        auto normal = [&](std::uint32_t e) {
            const Float3& s = sums[e];
            return CVector3{s.x, s.y, s.z};
        };
        t.N1 = normal(corners[3 * i]);
        t.N2 = normal(corners[3 * i + 1]);
        t.N3 = normal(corners[3 * i + 2]);
    }
}

}  // namespace velmora
