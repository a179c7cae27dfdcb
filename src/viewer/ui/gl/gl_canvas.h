// The window the 3D views draw in: one OpenGL context for the window's whole life (the only one
// of the program, so it stays current once made so), the check that the display offers OpenGL
// at all, and the capture of the frame just rendered.
#pragma once

#include <wx/glcanvas.h>
#include <wx/image.h>

#include <memory>
#include <string>

namespace velmora {

class CGLCanvas : public wxGLCanvas {
public:
    explicit CGLCanvas(wxWindow* parent);
    ~CGLCanvas() override;

    // Whether the display gives OpenGL with a double-buffered RGBA visual with a depth buffer;
    // when not, `why` says what is missing.
    static bool DisplayOffersGL(std::string& why);

    // Makes the context current, creating it at the first call. False while the window is not
    // shown or when the context cannot be made.
    bool MakeCurrent();
    bool HasContext() const { return m_context != nullptr; }
    // Whether the window has pixels to draw into (a collapsed or minimised window has none).
    bool HasArea() const;
    // The renderer's own description ("Mesa ... llvmpipe ..., OpenGL 4.5 ...").
    std::string DeviceDescription() const;

    // The back buffer of the frame just rendered, read before it is presented. OpenGL returns
    // the rows bottom-up; the image is top-down like the window.
    wxImage CaptureBackBuffer(const wxRect& area);

    // True while the context lives; buffers check it before giving themselves back.
    std::shared_ptr<bool> ContextAlive() const { return m_alive; }

private:
    std::unique_ptr<wxGLContext> m_context;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(false);
};

}  // namespace velmora
