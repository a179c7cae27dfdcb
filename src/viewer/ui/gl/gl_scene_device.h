// The scene device over OpenGL 2.1's fixed-function pipeline, set up to give the picture the
// Direct3D 9 viewer gave: vertex buffer objects for the items, the item material and render
// states of one draw call, and the frame's camera, light and clear in Direct3D's terms.
#pragma once

#include "viewer/d3d_math.h"
#include "viewer/scene_draw.h"

#include <cstdint>
#include <memory>

namespace velmora {

class CGLSceneDevice : public CSceneDevice {
public:
    // `alive` is the context's flag (CGLCanvas::ContextAlive); the context must be current
    // whenever the device or its buffers are used.
    explicit CGLSceneDevice(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}

    std::unique_ptr<CDeviceBuffer> CreateBuffer(std::size_t vertices) override;
    void DrawItem(const CDeviceBuffer& buffer, const CItemMaterial& material, const CDrawState& state) override;

    // The frame: viewport, depth test, fill mode and the clear to a 0x00RRGGBB colour.
    static void BeginFrame(int width, int height, std::uint32_t background, bool wireframe);
    // Projection, then the view with the directional light, then the world: the light is given
    // in view-independent world terms, so it is placed while only the view is loaded.
    static void SetCamera(const D3DMatrix& projection, const D3DMatrix& view, const D3DMatrix& world,
                          const D3DVector& lightDirection);

private:
    std::shared_ptr<bool> m_alive;
};

}  // namespace velmora
