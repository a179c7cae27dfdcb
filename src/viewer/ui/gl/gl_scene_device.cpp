#define GL_GLEXT_PROTOTYPES 1
#include "viewer/ui/gl/gl_scene_device.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace velmora {

namespace {

class GLBuffer : public CDeviceBuffer {
public:
    GLBuffer(GLuint name, std::size_t vertices, std::shared_ptr<bool> alive)
        : m_name(name), m_vertices(vertices), m_alive(std::move(alive))
    {
    }
    ~GLBuffer() override
    {
        // A buffer that outlives its context was given back with it.
        if (*m_alive)
            glDeleteBuffers(1, &m_name);
    }
    CVertex* Lock() override
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_name);
        void* p = glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return static_cast<CVertex*>(p);
    }
    void Unlock() override
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_name);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    std::size_t Size() const override { return m_vertices; }
    GLuint Name() const { return m_name; }

private:
    GLuint m_name;
    std::size_t m_vertices;
    std::shared_ptr<bool> m_alive;
};

void DrainErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

std::unique_ptr<CDeviceBuffer> CGLSceneDevice::CreateBuffer(std::size_t vertices)
{
    const std::size_t bytes = vertices * sizeof(CVertex);
    if (!*m_alive || vertices == 0 || bytes / sizeof(CVertex) != vertices ||
        bytes > static_cast<std::size_t>(PTRDIFF_MAX))
        return nullptr;
    DrainErrors();
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    GLenum error = glGetError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (name == 0 || error != GL_NO_ERROR) {
        // GL_OUT_OF_MEMORY for a scene too large for the device: the item is left out.
        glDeleteBuffers(1, &name);
        return nullptr;
    }
    return std::make_unique<GLBuffer>(name, vertices, m_alive);
}

void CGLSceneDevice::DrawItem(const CDeviceBuffer& buffer, const CItemMaterial& material, const CDrawState& state)
{
    GLenum mode = state.primitive == Primitive::TriangleFan     ? GL_TRIANGLE_FAN
                  : state.primitive == Primitive::TriangleStrip ? GL_TRIANGLE_STRIP
                                                                : GL_TRIANGLES;
    // Lit, Direct3D takes the diffuse colour and its alpha (the scene's transparency) from the
    // vertex colour: OpenGL must track the vertex colour into the diffuse material. Ambient and
    // emissive come from the material. Direct3D drew the items with specular lighting off,
    // which here is a zero specular material.
    static const float kNoSpecular[4] = {0, 0, 0, 1};
    static const float kItemAmbient[4] = {10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1};  // 0xff0a0a0a
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kItemAmbient);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, material.emissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.power);

    if (state.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Direct3D's "cull counter-clockwise" removes the faces that wind counter-clockwise on the
    // screen. With the same picture in OpenGL that is: clockwise faces are the front ones, and
    // the back ones are culled. The other way round for "cull clockwise".
    if (state.cull == CullFaces::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(state.cull == CullFaces::CounterClockwise ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
    }

    const auto& b = static_cast<const GLBuffer&>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.Name());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const GLsizei stride = sizeof(CVertex);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(CVertex, x)));
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(CVertex, nx)));
    // The bytes red, green, blue, alpha: no BGRA swizzle needed.
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(offsetof(CVertex, rgba)));
    glDrawArrays(mode, 0, state.vertices);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_BLEND);
}

void CGLSceneDevice::BeginFrame(int width, int height, std::uint32_t background, bool wireframe)
{
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    // The background is 0x00RRGGBB (red in bits 16 to 23).
    glClearColor(((background >> 16) & 0xFF) / 255.0f, ((background >> 8) & 0xFF) / 255.0f,
                 (background & 0xFF) / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGLSceneDevice::SetCamera(const D3DMatrix& projection, const D3DMatrix& view, const D3DMatrix& world,
                               const D3DVector& lightDirection)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(GLMatrix(GLProjection(projection)));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(GLMatrix(view));
    // Direct3D's direction is the way the light travels; OpenGL's directional "position" points
    // towards the light: negated. It is set with the view alone loaded, so that it stays fixed
    // in the world and does not turn with the model.
    const float position[4] = {-lightDirection.x, -lightDirection.y, -lightDirection.z, 0};
    static const float kWhite[4] = {1, 1, 1, 1};
    static const float kNone[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kWhite);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kNone);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
    glEnable(GL_LIGHT0);
    // Row vectors apply the world first, then the view; OpenGL's post-multiplication of the
    // loaded view by the world does the same.
    glMultMatrixf(GLMatrix(world));
}

}  // namespace velmora
