// Quarnel's only view: the OpenGL window that shows the scene, its camera and trackball, the
// light, the background colour kept in the settings ("Options", "RGBSfondo", 0x00RRGGBB), the
// wireframe switch, the scene commands, and the capture of the picture for printing.
//
// Frames are rendered on demand only: when the application's idle work is done, on paint and
// after the commands that change what is shown, never in a loop, so an idle window costs no
// processor time.
#pragma once

#include "viewer/d3d_math.h"
#include "viewer/ui/companion_shell.h"
#include "viewer/ui/gl/gl_canvas.h"
#include "viewer/ui/gl/gl_scene_device.h"

#include <wx/image.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CMainFrame;
class CQuarnelViewerApp;
class CScene3D;

class CQuarnelView : public CGLCanvas, public CCompanionView {
public:
    CQuarnelView(CMainFrame& frame, CQuarnelViewerApp& app);
    ~CQuarnelView() override;

    // After the main window is shown: the context, the device objects and the scene's buffers.
    // False when no OpenGL context can be made for the window.
    bool Enter3DReady() override;
    // One frame (the idle command 101). Nothing is drawn while the window has no area.
    void RenderFrame() override;
    // The scene was replaced (a file opened): the start camera and new buffers.
    void SceneReplaced();
    // A file opened: the scene was replaced.
    void DocumentOpened() override;

    // Commands.
    void ChooseBackground();
    void ToggleWireframe();
    void ImportStl();
    bool ImportStlFile(const std::string& path);
    void NewScene();
    void ShowGroups();
    void ShowTransparency();
    void Print(bool preview) override;

    // Printing: the picture of the capture rectangle on a white background; empty when the
    // view is too small to give one.
    void BeginPrinting();
    void EndPrinting();
    const wxImage& CaptureBackBuffer();
    using CGLCanvas::CaptureBackBuffer;
    wxSize CaptureSize() const { return m_captureRect.GetSize(); }

    std::uint32_t Background() const { return m_background; }
    bool Wireframe() const { return m_wireframe; }
    CScene3D& Scene();
    const CTrackball& Trackball() const { return m_trackball; }
    long FramesRendered() const override { return m_framesRendered; }
    // The whole window as the last frame left it (for the window tests).
    wxImage CaptureWindow() override;
    // Runs one step of the window tests ("capture:<file>", "wheel:<delta>", ...).
    void TestStep(const std::string& name, const std::string& argument) override;

private:
    void InitDeviceObjects();
    void RestoreBuffers();
    void Render(bool present);
    void UpdateCaptureRect();
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent&);
    void OnMouse(wxMouseEvent&);

    CMainFrame& m_frame;
    CQuarnelViewerApp& m_app;
    std::unique_ptr<CGLSceneDevice> m_device;
    std::uint32_t m_background = 0;       // 0x00RRGGBB
    std::uint32_t m_savedBackground = 0;
    bool m_wireframe = false;
    bool m_ready = false;
    D3DVector m_eye{0, 0, 1000}, m_target{0, 0, 0}, m_up{0, -1, 0};
    D3DVector m_lightDirection;
    D3DMatrix m_world = D3DMatrix::Identity(), m_view = D3DMatrix::Identity();
    CTrackball m_trackball;
    wxRect m_captureRect;
    wxImage m_printImage;
    bool m_captured = false;
    long m_framesRendered = 0;
};

}  // namespace velmora
