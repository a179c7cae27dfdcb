/*
 * Checks the display for OpenGL, creates the window's context on demand and reads rendered pixels
 * back. MakeCurrent has to succeed before DeviceDescription or CaptureBackBuffer give a result, as
 * both return empty without a context. The m_alive flag is shared with buffer owners and follows
 * the context's life.
 */
#include "viewer/ui/gl/gl_canvas.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <wx/utils.h>

#include <cstring>
#include <vector>

namespace velmora {

namespace {

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return a;
}

std::string GLString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

CGLCanvas::CGLCanvas(wxWindow* parent)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE)
{
}

CGLCanvas::~CGLCanvas()
{
    // The context takes its buffers with it: those still held elsewhere must not give
    // themselves back to it any more.
    *m_alive = false;
}

bool CGLCanvas::DisplayOffersGL(std::string& why)
{
    // Asked of the X server directly: the toolkit's own GLX query asserts where GLX is missing.
    wxDisplayInfo display = wxGetDisplayInfo();
    // GLX is queried only on X11; other display types go straight to the visual check.
    int errorBase = 0, eventBase = 0;
    if (display.type == wxDisplayX11 && display.dpy &&
        !glXQueryExtension(static_cast<Display*>(display.dpy), &errorBase, &eventBase)) {
        why = "the X server has no GLX extension";
        return false;
    }
    if (!wxGLCanvas::IsDisplaySupported(CanvasAttributes())) {
        why = "no double-buffered RGBA visual with a depth buffer";
        return false;
    }
    return true;
}

bool CGLCanvas::MakeCurrent()
{
    if (!IsShownOnScreen())
        return false;
    if (!m_context) {
        // Held locally until it proves valid, so a failed context is not stored and the next call
        // tries again.
        auto context = std::make_unique<wxGLContext>(this);
        if (!context->IsOK())
            return false;
        m_context = std::move(context);
        *m_alive = true;
    }
    return SetCurrent(*m_context);
}

bool CGLCanvas::HasArea() const
{
    wxSize s = GetClientSize();
    return s.x > 0 && s.y > 0;
}

std::string CGLCanvas::DeviceDescription() const
{
    if (!m_context)
        return "";
    return GLString(GL_RENDERER) + ", OpenGL " + GLString(GL_VERSION);
}

wxImage CGLCanvas::CaptureBackBuffer(const wxRect& area)
{
    // Physical pixels: an 800x600 window at scale 2 gives 1600x1200. The area is clipped to this
    // size.
    wxSize size = GetClientSize() * GetContentScaleFactor();
    wxRect r = area.Intersect(wxRect(wxPoint(0, 0), size));
    if (!m_context || r.width <= 0 || r.height <= 0)
        return wxImage();
    std::vector<unsigned char> rows(static_cast<size_t>(r.width) * r.height * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed tightly to match the buffer; the default alignment of 4 would pad a 3-pixel
    // row from 9 to 12 bytes and write past its end. For the flipped origin, an area at y 10 and
    // 100 high in a 600-pixel window starts at GL row 490.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Window row 0 is the top, GL's row 0 the bottom.
    glReadPixels(r.x, size.y - r.y - r.height, r.width, r.height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR)
        return wxImage();
    wxImage image(r.width, r.height, false);
    unsigned char* out = image.GetData();
    const size_t stride = static_cast<size_t>(r.width) * 3;
    // Reverses the row order: with 100 rows, image row 0 comes from GL row 99.
    for (int y = 0; y < r.height; ++y)
        std::memcpy(out + y * stride, rows.data() + (r.height - 1 - y) * stride, stride);
    return image;
}

}  // namespace velmora
