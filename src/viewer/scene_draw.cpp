/*
 * Turns the scene's items into vertex buffers on a device and issues the calls that draw them.
 * RestoreBuffers has each item fill its own buffer with transformed positions, normals and
 * colours, so the transform and the mesh normals must be ready before it; Draw then works out each
 * item's draw state afresh and skips items without a buffer. An item's colour is split, 0.7 of it
 * going into the vertices and 0.3 into the emissive part of the material, so InitMaterials is
 * needed as well. A device kept in plain memory records the draw calls instead of showing them.
 */
#include "viewer/scene_draw.h"

#include "platform/reporter.h"
#include "viewer/scene3d.h"
#include "viewer/viewer_messages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

struct Float3 {
    float x, y, z;
};

Float3 Normalised(Float3 v)
{
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0 ? Float3{v.x / l, v.y / l, v.z / l} : v;
}

// normalise((V − P) × (Q − P))
Float3 TriangleNormal(const CVertex& p, const CVertex& v, const CVertex& q)
{
    // With P at the origin, V = (1,0,0) and Q = (0,1,0) the result is (0,0,1); swapping P and V
    // turns it round, which the callers use for flipping. Three points on one line give zero.
    float ax = v.x - p.x, ay = v.y - p.y, az = v.z - p.z;
    float bx = q.x - p.x, by = q.y - p.y, bz = q.z - p.z;
    return Normalised({ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx});
}

void SetNormal(CVertex& v, Float3 n)
{
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
}

Float3 Negated(Float3 n)
{
    return {-n.x, -n.y, -n.z};
}

void SetPosition(CVertex& v, const CVector3& p, const CSceneTransform& t)
{
    // The offset is taken off in double precision before scaling and narrowing, so a part far from
    // the origin keeps its detail: x = 120 with centre 100 and scale 5 becomes 100.
    v.x = static_cast<float>((p.x - t.tx) * t.sx);
    v.y = static_cast<float>((p.y - t.ty) * t.sy);
    v.z = static_cast<float>((p.z - t.tz) * t.sz);
}

void SetColour(CVertex& v, const std::uint8_t rgba[4])
{
    std::memcpy(v.rgba, rgba, 4);
}

class MemoryBuffer : public CDeviceBuffer {
public:
    explicit MemoryBuffer(std::size_t n) : vertices(n) {}
    CVertex* Lock() override { return vertices.data(); }
    void Unlock() override {}
    std::size_t Size() const override { return vertices.size(); }
    std::vector<CVertex> vertices;
};

// Rewrites the colour bytes of a built buffer; a buffer that cannot be locked keeps its colours.
void RewriteColours(CItemDrawing& d, std::int32_t colourRef, std::int32_t transparency)
{
    if (!d.buffer)
        return;
    CVertex* v = d.buffer->Lock();
    if (!v)
        return;
    std::uint8_t rgba[4];
    VertexColour(colourRef, transparency, rgba);
    for (std::size_t i = 0, n = d.buffer->Size(); i < n; ++i)
        SetColour(v[i], rgba);
    d.buffer->Unlock();
}

template <class Item>
void DrawOne(CSceneDevice& device, const Item& item, std::int32_t transparency)
{
    if (!item.Drawing.buffer)
        return;
    // The count means triangles for a mesh and points for a facet list; the overload chosen by the
    // item's type reads it accordingly.
    CDrawState state = DrawStateOf(item, item.Drawing.count, transparency);
    if (state.primitive != Primitive::None && state.triangles > 0)
        device.DrawItem(*item.Drawing.buffer, item.Drawing.material, state);
}

}  // namespace

// Each channel is cut down, not rounded: 255 gives 178. The fourth byte is the low byte of the
// transparency, so 255 is opaque and 256 would wrap to 0.
void VertexColour(std::int32_t colourRef, std::int32_t transparency, std::uint8_t out[4])
{
    auto channel = [&](int shift) {
        return static_cast<std::uint8_t>(static_cast<int>(0.7 * ((static_cast<std::uint32_t>(colourRef) >> shift) & 0xFF)));
    };
    out[0] = channel(0);
    out[1] = channel(8);
    out[2] = channel(16);
    out[3] = static_cast<std::uint8_t>(transparency & 0xFF);
}

CItemMaterial MaterialOf(std::int32_t colourRef)
{
    CItemMaterial m;
    const auto c = static_cast<std::uint32_t>(colourRef);
    // A full channel of 255 gives 0.3, the share that VertexColour leaves out.
    m.emissive[0] = static_cast<float>((c & 0xFF) * 0.3 / 255);
    m.emissive[1] = static_cast<float>(((c >> 8) & 0xFF) * 0.3 / 255);
    m.emissive[2] = static_cast<float>(((c >> 16) & 0xFF) * 0.3 / 255);
    m.emissive[3] = 1;
    return m;
}

CDrawState DrawStateOf(const CSceneMesh& mesh, int triangles, std::int32_t transparency)
{
    CDrawState s;
    s.primitive = Primitive::TriangleList;
    s.triangles = triangles;
    s.vertices = 3 * triangles;
    s.cull = mesh.TwoSided ? CullFaces::None : CullFaces::CounterClockwise;
    s.blend = transparency < 255;
    return s;
}

CDrawState DrawStateOf(const CSceneFacetList& list, int points, std::int32_t transparency)
{
    CDrawState s;
    switch (list.PrimitiveType) {
    case CSceneFacetList::TriangleList:
        s.primitive = Primitive::TriangleList;
        // Whole triangles only: 8 points give 2 triangles and 6 vertices, and the last 2 points
        // are not drawn.
        s.triangles = points / 3;
        s.vertices = 3 * s.triangles;
        break;
    case CSceneFacetList::TriangleFan:
        s.primitive = Primitive::TriangleFan;
        // Each point after the second adds a triangle, so 5 points give 3. Lists of 2 points or
        // fewer have no buffer and do not get this far.
        s.triangles = points - 2;
        s.vertices = points;
        break;
    case CSceneFacetList::TriangleStrip:
    case CSceneFacetList::StripPerVertexNormal:
        s.primitive = Primitive::TriangleStrip;
        s.triangles = points - 2;
        s.vertices = points;
        break;
    default:
        return s;
    }
    // Opaque facet lists are drawn from both sides: only see-through ones cull by winding.
    if (list.TwoSided || transparency == 255)
        s.cull = CullFaces::None;
    else
        s.cull = list.Winding == 1 ? CullFaces::CounterClockwise : CullFaces::Clockwise;
    s.blend = transparency < 255;
    return s;
}

std::unique_ptr<CDeviceBuffer> CMemorySceneDevice::CreateBuffer(std::size_t vertices)
{
    // The limit stands in for a device out of memory, which makes the item's CreateBuffer return
    // false.
    if (vertices > limit)
        return nullptr;
    return std::make_unique<MemoryBuffer>(vertices);
}

void CMemorySceneDevice::DrawItem(const CDeviceBuffer& buffer, const CItemMaterial& material, const CDrawState& state)
{
    // The call keeps the buffer's address, not its vertices, so it must not be followed once the
    // item's buffer was released or rebuilt.
    calls.push_back({&buffer, material, state});
}

const std::vector<CVertex>& MemoryVertices(const CDeviceBuffer& buffer)
{
    // The cast is unchecked: the buffer must come from CMemorySceneDevice.
    return static_cast<const MemoryBuffer&>(buffer).vertices;
}

bool CSceneMesh::CreateBuffer(CSceneDevice& device, const CSceneTransform& transform, std::int32_t transparency)
{
    // The old buffer goes first, so a failure below leaves the item without one and Draw skips it
    // rather than showing outdated geometry.
    Drawing.buffer.reset();
    Drawing.count = 0;
    if (Triangles.empty())
        return true;
    std::unique_ptr<CDeviceBuffer> buffer = device.CreateBuffer(3 * Triangles.size());
    CVertex* v = buffer ? buffer->Lock() : nullptr;
    if (!v)
        return false;
    std::memset(static_cast<void*>(v), 0, 3 * Triangles.size() * sizeof(CVertex));
    std::uint8_t rgba[4];
    VertexColour(Colour, transparency, rgba);
    auto corner = [&](CVertex& out, const CVector3& p, const CVector3& n) {
        SetPosition(out, p, transform);
        // The stored corner normals are sums of unit normals, so they are brought to length 1
        // here; one never computed stays zero.
        SetNormal(out, Normalised({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}));
        SetColour(out, rgba);
    };
    for (const CSceneTriangle& t : Triangles) {
        corner(v[0], t.V1, t.N1);
        corner(v[1], t.V2, t.N2);
        corner(v[2], t.V3, t.N3);
        v += 3;
    }
    buffer->Unlock();
    // Handed to the item only when filled and unlocked, so an item never holds a half-written
    // buffer.
    Drawing.buffer = std::move(buffer);
    Drawing.count = static_cast<int>(Triangles.size());
    return true;
}

bool CSceneFacetList::CreateBuffer(CSceneDevice& device, const CSceneTransform& transform, std::int32_t transparency)
{
    Drawing.buffer.reset();
    Drawing.count = 0;
    const std::size_t n = Points.size();
    // Too few points for a triangle is not a failure, so the item is not counted as left out.
    if (n <= 2)
        return true;
    std::unique_ptr<CDeviceBuffer> buffer = device.CreateBuffer(n);
    CVertex* v = buffer ? buffer->Lock() : nullptr;
    if (!v)
        return false;
    std::memset(static_cast<void*>(v), 0, n * sizeof(CVertex));
    std::uint8_t rgba[4];
    VertexColour(Colour, transparency, rgba);
    // Positions must be in place before the normals, which are computed below from these
    // transformed vertices.
    for (std::size_t i = 0; i < n; ++i) {
        SetPosition(v[i], Points[i], transform);
        SetColour(v[i], rgba);
    }
    if (UseFixedNormal) {
        // The stored normal as it stands, not normalised.
        Float3 f{static_cast<float>(FixedNormal.x), static_cast<float>(FixedNormal.y),
                 static_cast<float>(FixedNormal.z)};
        if (FlipNormals)
            f = Negated(f);
        for (std::size_t i = 0; i < n; ++i)
            SetNormal(v[i], f);
    } else if (PrimitiveType == TriangleList) {
        // Each triple shares one flat normal. With 8 points i takes 2 and 5, and points 6 and 7
        // keep the zero normal from the memset.
        for (std::size_t i = 2; i < n; i += 3) {
            Float3 f = FlipNormals ? TriangleNormal(v[i - 1], v[i - 2], v[i]) : TriangleNormal(v[i - 2], v[i - 1], v[i]);
            SetNormal(v[i - 2], f), SetNormal(v[i - 1], f), SetNormal(v[i], f);
        }
    } else if (PrimitiveType == StripPerVertexNormal) {
        for (std::size_t i = 2; i < n; ++i) {
            Float3 f = FlipNormals ? TriangleNormal(v[i - 2], v[i - 1], v[i]) : TriangleNormal(v[i - 1], v[i - 2], v[i]);
            // Every second triangle of a strip runs the other way round, so its normal is turned
            // back to the side of its neighbours.
            if (i % 2 == 1)
                f = Negated(f);
            SetNormal(v[i], f);
            // Each point takes the normal of the triangle it completes; the first two complete
            // none and share that of the first triangle.
            if (i == 2)
                SetNormal(v[0], f), SetNormal(v[1], f);
        }
    } else if (PrimitiveType == TriangleFan || PrimitiveType == TriangleStrip) {
        // One normal for the whole list: the first triangle that is not degenerate.
        Float3 f{0, 0, 0};
        for (std::size_t i = 2; i < n; ++i) {
            bool swapped = PrimitiveType == TriangleStrip && i % 2 == 1;
            f = swapped ? TriangleNormal(v[i - 1], v[i - 2], v[i]) : TriangleNormal(v[i - 2], v[i - 1], v[i]);
            // The parts of a unit normal add up to at least 1 and those of a degenerate triangle
            // to 0, so 0.5 tells them apart. If all are degenerate the normal stays zero.
            if (std::fabs(f.x) + std::fabs(f.y) + std::fabs(f.z) > 0.5f)
                break;
        }
        if (FlipNormals)
            f = Negated(f);
        for (std::size_t i = 0; i < n; ++i)
            SetNormal(v[i], f);
    }
    buffer->Unlock();
    Drawing.buffer = std::move(buffer);
    Drawing.count = static_cast<int>(n);
    return true;
}

void CScene3D::InitMaterials()
{
    for (auto& g : Groups) {
        for (auto& m : g->Meshes)
            m->Drawing.material = MaterialOf(m->Colour);
        for (auto& f : g->FacetLists)
            f->Drawing.material = MaterialOf(f->Colour);
    }
}

int CScene3D::RestoreBuffers(CSceneDevice& device)
{
    // The original stopped at the first item that failed and left all after it undrawn; an item
    // too large for the device is left out alone.
    int failed = 0;
    for (auto& g : Groups) {
        for (auto& m : g->Meshes)
            failed += m->CreateBuffer(device, Transform, Transparency) ? 0 : 1;
        for (auto& f : g->FacetLists)
            failed += f->CreateBuffer(device, Transform, Transparency) ? 0 : 1;
    }
    // Set even when some items failed, so that Draw shows the others.
    Restored = true;
    if (failed > 0)
        ReportError(kMsgNoBufferMemory, failed);
    return failed;
}

void CScene3D::Draw(CSceneDevice& device) const
{
    if (!Restored)
        return;
    // Higher layers are drawn later. An item whose layer is negative or above HighestLayer falls
    // in no pass, so HighestLayer must be kept up to date when layers change.
    for (std::int32_t pass = 0; pass <= HighestLayer; ++pass) {
        for (const auto& g : Groups) {
            if (!g->Visible)
                continue;
            for (const auto& m : g->Meshes)
                if (m->Layer == pass)
                    DrawOne(device, *m, Transparency);
            for (const auto& f : g->FacetLists)
                if (f->Layer == pass)
                    DrawOne(device, *f, Transparency);
        }
    }
}

// The materials depend on the colour alone and stay valid; whether to blend is decided from the
// new value at the next Draw.
void CScene3D::SetTransparency(std::int32_t value)
{
    Transparency = value;
    for (auto& g : Groups) {
        for (auto& m : g->Meshes)
            RewriteColours(m->Drawing, m->Colour, value);
        for (auto& f : g->FacetLists)
            RewriteColours(f->Drawing, f->Colour, value);
    }
}

void CScene3D::ReleaseBuffers()
{
    for (auto& g : Groups) {
        for (auto& m : g->Meshes)
            m->Drawing.buffer.reset();
        for (auto& f : g->FacetLists)
            f->Drawing.buffer.reset();
    }
    // Draw does nothing from here until RestoreBuffers has run again.
    Restored = false;
}

}  // namespace velmora
