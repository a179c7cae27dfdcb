// The drawing side of the scene, without any graphics library: the vertex of the buffers, the
// item materials, what one item's draw call sets (primitive, culling, blending) and the device a
// scene draws through. The OpenGL device (ui/gl) and the in-memory device below implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class CSceneMesh;
class CSceneFacetList;

// Position, normal and colour: 28 bytes, as the buffers of the original viewer.
//
// Three colour orders meet here: items keep a Windows colour reference (red in the low byte),
// the background is 0x00RRGGBB and Direct3D's vertices were 0xAARRGGBB. The vertex keeps its
// colour as the bytes red, green, blue, alpha in memory, which OpenGL reads with
// glColorPointer(4, GL_UNSIGNED_BYTE) and no swizzle.
struct CVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;  // vertices given no normal keep a zero one
    std::uint8_t rgba[4] = {0, 0, 0, 0};
};
static_assert(sizeof(CVertex) == 28);

// The vertex colour of an item's colour reference under the scene's transparency t:
// trunc(0.7 × channel), alpha t.
void VertexColour(std::int32_t colourRef, std::int32_t transparency, std::uint8_t out[4]);

struct CItemMaterial {
    float diffuse[4] = {0, 1, 1, 1};
    float ambient[4] = {0, 1, 1, 1};
    float specular[4] = {0.7f, 0.7f, 0.7f, 1};
    float emissive[4] = {0, 0, 0, 1};
    float power = 25;
};
CItemMaterial MaterialOf(std::int32_t colourRef);

enum class CullFaces { None, Clockwise, CounterClockwise };
enum class Primitive { None, TriangleList, TriangleFan, TriangleStrip };

struct CDrawState {
    Primitive primitive = Primitive::None;
    int triangles = 0;   // primitives of the draw call
    int vertices = 0;    // vertices it reads from the buffer's start
    CullFaces cull = CullFaces::None;
    bool blend = false;  // source alpha over inverse source alpha
};
CDrawState DrawStateOf(const CSceneMesh& mesh, int triangles, std::int32_t transparency);
CDrawState DrawStateOf(const CSceneFacetList& list, int points, std::int32_t transparency);

// One vertex buffer on a device. Lock gives the vertices for reading and writing until Unlock;
// null when the device cannot give them.
class CDeviceBuffer {
public:
    virtual ~CDeviceBuffer() = default;
    virtual CVertex* Lock() = 0;
    virtual void Unlock() = 0;
    virtual std::size_t Size() const = 0;  // vertices
};

class CSceneDevice {
public:
    virtual ~CSceneDevice() = default;
    // A buffer of that many vertices; null when the device has no memory for it.
    virtual std::unique_ptr<CDeviceBuffer> CreateBuffer(std::size_t vertices) = 0;
    virtual void DrawItem(const CDeviceBuffer& buffer, const CItemMaterial& material, const CDrawState& state) = 0;
};

// The buffer and material an item draws with.
struct CItemDrawing {
    CItemMaterial material;
    std::unique_ptr<CDeviceBuffer> buffer;  // none until built, or when the item holds nothing
    int count = 0;                          // triangles of a mesh, points of a facet list
};

// Buffers in memory and draw calls recorded: the device of headless runs.
class CMemorySceneDevice : public CSceneDevice {
public:
    struct Call {
        const CDeviceBuffer* buffer;
        CItemMaterial material;
        CDrawState state;
    };
    // Buffers of more vertices than this are refused, as a device out of memory refuses them.
    std::size_t limit = static_cast<std::size_t>(-1);
    std::vector<Call> calls;

    std::unique_ptr<CDeviceBuffer> CreateBuffer(std::size_t vertices) override;
    void DrawItem(const CDeviceBuffer& buffer, const CItemMaterial& material, const CDrawState& state) override;
};

// The vertices of a memory buffer (for the device's users that look into them).
const std::vector<CVertex>& MemoryVertices(const CDeviceBuffer& buffer);

}  // namespace velmora
