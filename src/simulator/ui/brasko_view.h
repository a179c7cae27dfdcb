// Brasko's one view: the OpenGL window that shows the cut (the scene of CSimulationScene drawn
// up to the clock's index), the simulation clock on a window timer, the five display switches,
// the background and block colours kept in the settings ("Options", "RGBSfondo" and "RGBBlock",
// 0x00RRGGBB), the block dialog and printing through the capture of the rendered picture.
//
// Frames are rendered on demand only: when the application's idle work is done, on paint and
// after the commands and timer ticks that change what is shown.
#pragma once

#include "simulator/simulation_clock.h"
#include "simulator/simulation_scene.h"
#include "viewer/d3d_math.h"
#include "viewer/ui/companion_shell.h"
#include "viewer/ui/gl/gl_canvas.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>

namespace velmora {

class CBraskoApp;
class CMainFrame;
class CPercorsoTaglio;

class CBraskoView : public CGLCanvas, public CCompanionView {
public:
    CBraskoView(CMainFrame& frame, CBraskoApp& app);
    ~CBraskoView() override;

    // After the main window is shown: the context and the scene. False without an OpenGL context.
    bool Enter3DReady() override;
    void RenderFrame() override;
    // A file was opened: everything built anew, the clock at the end of the paths.
    void RebuildScene();
    void DocumentOpened() override { RebuildScene(); }

    CPercorsoTaglio& GetPercorso();
    int Points();
    CSimulationClock& Clock() { return m_clock; }

    // Commands of the Simulate menu (the clock's, then the timer follows).
    void Command(int command);
    void UpdateCommand(int command, bool& enabled, bool& checked);
    void ChooseBlockColour();
    void ChooseBackground();
    void ShowBlockDialog();
    void Print(bool preview) override;

    std::uint32_t Background() const { return m_background; }
    std::uint32_t BlockColour() const { return m_blockColour; }
    const CSimulationScene& Scene() const { return m_scene; }
    wxImage CaptureWindow() override;
    void TestStep(const std::string& name, const std::string& argument) override;
    long FramesRendered() const override { return m_framesRendered; }

private:
    void Render(bool present);
    void FollowClock();
    void OnTimer(wxTimerEvent&);
    void OnPaint(wxPaintEvent&);
    void OnMouse(wxMouseEvent&);
    bool ChooseColour(std::uint32_t& colour);
    void UpdateCaptureRect();

    CMainFrame& m_frame;
    CBraskoApp& m_app;
    CSimulationClock m_clock;
    CSimulationScene m_scene;
    wxTimer m_timer;
    unsigned m_timerStarts = 0;
    std::uint32_t m_background = 0;
    std::uint32_t m_savedBackground = 0;
    std::uint32_t m_blockColour = 0xFFFF00;
    bool m_ready = false;
    bool m_printing = false;
    D3DMatrix m_world = D3DMatrix::Identity(), m_view = D3DMatrix::Identity();
    CTrackball m_trackball;
    wxRect m_captureRect;
    wxImage m_printImage;
    bool m_captured = false;
    long m_framesRendered = 0;
};

}  // namespace velmora
