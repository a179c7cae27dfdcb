/*
 * Draws the cut with fixed-function OpenGL and plays it back. The document's record is turned into
 * vertex arrays by RebuildScene, and the clock's index decides how much of them Render draws.
 * Commands and timer ticks change only the clock, then ask for a repaint. Until Enter3DReady has
 * obtained a context, drawing and rebuilding do nothing. Printing and window capture render
 * without presenting, read the back buffer and only then swap.
 */
#include "simulator/ui/brasko_view.h"

#include "platform/string_table.h"
#include "simulator/block_texts.h"
#include "simulator/percorso_taglio.h"
#include "simulator/ui/brasko_app.h"
#include "viewer/ui/main_frame.h"
#include "viewer/ui/trackball_mouse.h"
#include "viewer/ui/gl/gl_scene_device.h"
#include "viewer/ui/quarnel_printout.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr int kCaptureTop = 40;  // the capture rectangle starts this far below the client area
constexpr int kTimerId = 1;

// A steady clock is used so that a change of the system time cannot shorten or stretch a wait.
// Only differences between two results mean anything.
long NowMs()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

// The fixed-function state of a lit, vertex-coloured draw in Direct3D's terms: the diffuse
// colour and its alpha come from the vertex, ambient and emissive from the material, no
// specular light, the scene's ambient light 0x0A0A0A.
void LitMaterial(const float ambient[4], const float emissive[4])
{
    static const float kNoSpecular[4] = {0, 0, 0, 1};
    static const float kAmbientLight[4] = {10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbientLight);
    glEnable(GL_COLOR_MATERIAL);
    // OpenGL's default lets the vertex colour drive ambient as well as diffuse. This call narrows
    // it to diffuse, so it has to come before the ambient colour is set below, or that value would
    // be overwritten.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

// Draws part of an interleaved array, with first and count in vertices. The range is not checked
// against the array, so the caller must keep first + count within its size.
void DrawLit(const std::vector<CSimLitVertex>& v, GLenum mode, int first, int count)
{
    if (v.empty() || count <= 0)
        return;
    const GLsizei stride = sizeof(CSimLitVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The pointers address the caller's memory directly, so the vector must not change before
    // glDrawArrays returns.
    glVertexPointer(3, GL_FLOAT, stride, &v[0].x);
    glNormalPointer(GL_FLOAT, stride, &v[0].nx);
    // 0xAARRGGBB in memory is blue, green, red, alpha.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, &v[0].colour);
    glDrawArrays(mode, first, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The pointer must cover count vertices. A count of zero or less draws nothing, so v is not read
// then.
void DrawLines(const CSimVertex* v, GLenum mode, int count, const float rgb[3])
{
    if (count <= 0)
        return;
    // Lines have no normal: Direct3D lit them with the ambient and emissive colours of their
    // material alone, which is their plain colour here.
    glDisable(GL_LIGHTING);
    glColor3fv(rgb);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The struct's address is passed as the address of its coordinates, so these must stay the
    // first members of CSimVertex.
    glVertexPointer(3, GL_FLOAT, sizeof(CSimVertex), v);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Red, green and blue from 0 to 1, shown unchanged because lines are drawn with lighting off.
constexpr float kAxisColour[3] = {0, 1, 1};
constexpr float kRapidColour[3] = {0, 1, 0};
constexpr float kFeedColour[3] = {0.74f, 0, 0};
constexpr float kWireColour[3] = {1, 1, 1};

// A strip drawn from point 0 to point n, run by run in the colour of its segments' flags.
void DrawStrip(const std::vector<CSimVertex>& v, const std::vector<CSimRun>& runs, int n)
{
    // Limits the loop to the runs needed for point n; the last of them may still reach past n and
    // is shortened below.
    const std::size_t count = CSimulationScene::RunsThrough(runs, n);
    for (std::size_t i = 0; i < count; ++i) {
        const CSimRun& run = runs[i];
        const int last = std::min(run.last, n);
        // Segment i joins points i - 1 and i, so a run starts one point before its first segment.
        // Segments 3 to 5 need points 2 to 5, which is 5 - 3 + 2 = 4 vertices; with n at 4 it is
        // 3. Neighbouring runs share a point, so the line has no gap where the colour changes. A
        // run's first segment must be at least 1.
        DrawLines(&v[std::size_t(run.first - 1)], GL_LINE_STRIP, last - run.first + 2,
                  run.rapid ? kRapidColour : kFeedColour);
    }
}

// A sketch of the block between the two carriage planes, with the distances of the texts.
wxBitmap PlacementSketch()
{
    // A fixed picture, not drawn to scale: the real distances appear only in the dialog's texts.
    wxBitmap bitmap(220, 120);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.DrawLine(20, 10, 20, 100);
    dc.DrawLine(200, 10, 200, 100);
    dc.SetBrush(wxBrush(wxColour(255, 220, 0)));
    dc.SetPen(*wxBLACK_PEN);
    // The block spans x 60 to 160 between planes at 20 and 200, which leaves 40 pixels on either
    // side for the L and R distance lines.
    dc.DrawRectangle(60, 40, 100, 40);
    dc.DrawLine(20, 90, 60, 90);
    dc.DrawLine(160, 90, 200, 90);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText("L", 36, 92);
    dc.DrawText("R", 176, 92);
    dc.DrawText("dx", 100, 22);
    dc.DrawText("dy", 164, 56);
    // The bitmap must be released from the drawing context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CBraskoView::CBraskoView(CMainFrame& frame, CBraskoApp& app)
    : CGLCanvas(&frame), m_frame(frame), m_app(app), m_timer(this, kTimerId)
{
    // Colours are stored as 0xRRGGBB, so the defaults are a black background and a yellow block.
    m_background = m_savedBackground = std::uint32_t(m_app.Settings().GetInt("Options", "RGBSfondo", 0));
    m_blockColour = std::uint32_t(m_app.Settings().GetInt("Options", "RGBBlock", 0xFFFF00));
    Bind(wxEVT_PAINT, &CBraskoView::OnPaint, this);
    // An empty handler stops the window from being cleared before each paint, which would flicker
    // under the OpenGL picture.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        UpdateCaptureRect();
        Refresh(false);
        // Skipping lets the canvas do its own size handling as well.
        e.Skip();
    });
    Bind(wxEVT_TIMER, &CBraskoView::OnTimer, this, kTimerId);
    for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN,
                      wxEVT_MIDDLE_UP, wxEVT_MOUSEWHEEL})
        Bind(type, &CBraskoView::OnMouse, this);
}

// Writes the saved background and not the current one, because printing temporarily turns the
// current one white.
CBraskoView::~CBraskoView()
{
    m_timer.Stop();
    // Colour changes persist across runs.
    m_app.Settings().WriteInt("Options", "RGBSfondo", int(m_savedBackground));
    m_app.Settings().WriteInt("Options", "RGBBlock", int(m_blockColour));
}

CPercorsoTaglio& CBraskoView::GetPercorso()
{
    return m_app.Document().Percorso();
}

int CBraskoView::Points()
{
    return int(GetPercorso().PointCount());
}

// Starts 3D drawing once a context can be made current. On failure it returns false and m_ready
// stays unset, so painting goes on doing nothing.
bool CBraskoView::Enter3DReady()
{
    if (!MakeCurrent())
        return false;
    m_frame.SetPaneString(kPaneDevice, DeviceDescription());
    wxSize s = GetClientSize();
    m_trackball.Reset(s.x, s.y);
    // Must be set before RebuildScene, which returns at once while it is false.
    m_ready = true;
    RebuildScene();
    return true;
}

// Rebuilds all geometry from the document and must follow every load. The user's rotation is kept,
// since the trackball is not reset here.
void CBraskoView::RebuildScene()
{
    // Before the 3D start the scene waits for it.
    if (!m_ready)
        return;
    {
        wxBusyCursor wait;
        m_scene.Rebuild(GetPercorso(), m_blockColour);
    }
    // Render sizes its draws by the clock's index, so an index left from a longer record could run
    // past the new arrays.
    m_clock.MoveToEnd(Points());
    const double eyeZ = CSimulationScene::EyeZ(GetPercorso());
    // The eye sits on the z axis at a distance worked out from the record and looks at the origin
    // with y upwards.
    m_view = D3DMatrix::LookAtLH({0, 0, float(eyeZ)}, {0, 0, 0}, {0, 1, 0});
    m_app.Trace("brasko-scene points=" + std::to_string(Points()) + " block=" + std::to_string(m_scene.block.size()) +
                " surface=" + std::to_string(m_scene.surfaceA.size()));
    Refresh(false);
}

// Draws one frame up to the clock's index. With present false the picture stays in the back
// buffer, and the caller has to read it and swap.
void CBraskoView::Render(bool present)
{
    // The area test also protects the aspect ratio below from a division by zero.
    if (!m_ready || !HasArea() || !MakeCurrent())
        return;
    const CPercorsoTaglio& r = GetPercorso();
    const int n = m_clock.Index();
    m_world = m_trackball.Rotation() * m_trackball.Translation();
    // The viewport is in physical pixels: a client area of 800 by 600 at a scale of 2 gives 1600
    // by 1200.
    wxSize s = GetClientSize() * GetContentScaleFactor();
    D3DMatrix projection = D3DMatrix::Perspective(float(s.x) / float(s.y), 0.001f, 100.0f);
    CGLSceneDevice::BeginFrame(s.x, s.y, m_background, false);
    // Light 0 travels along (6, 0, -6).
    const float l = std::sqrt(72.0f);
    // The direction is scaled to length 1: the root of 36 + 36 is about 8.49, so its parts are
    // about 0.71, 0 and -0.71.
    CGLSceneDevice::SetCamera(projection, m_view, m_world, {6 / l, 0, -6 / l});
    glShadeModel(GL_SMOOTH);

    // Opaque parts come first and translucent ones last, because blending mixes with what is
    // already in the picture.
    if (m_clock.Shown(CSimulationClock::Axis) && !m_scene.axes.empty())
        DrawLines(m_scene.axes.data(), GL_LINES, int(m_scene.axes.size()), kAxisColour);
    if (m_clock.Shown(CSimulationClock::Paths) && !m_scene.leftPath.empty()) {
        DrawStrip(m_scene.leftPath, m_scene.leftRuns, n);
        DrawStrip(m_scene.rightPath, m_scene.rightRuns, n);
        DrawStrip(m_scene.leftTrack, m_scene.rightRuns, n);
        DrawStrip(m_scene.rightTrack, m_scene.rightRuns, n);
        // The wire is moved to point n before it is drawn; otherwise it would show the position of
        // the previous frame.
        m_scene.UpdateWire(r, n);
        DrawLines(m_scene.wire.data(), GL_LINES, 2, kWireColour);
    }
    if (m_clock.Shown(CSimulationClock::Surface) && !m_scene.surfaceA.empty() && n > 0) {
        // Clockwise faces culled, as Direct3D's "cull clockwise".
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        static const float aAmbient[4] = {0.5f, 0, 0, 0}, aEmissive[4] = {0.3f, 0, 0, 0};
        static const float bAmbient[4] = {0, 0, 0.5f, 0}, bEmissive[4] = {0, 0, 1, 0};
        LitMaterial(aAmbient, aEmissive);
        // Each step of the cut is two triangles, or six vertices, so at index 10 the first 60 are
        // drawn. The surface arrays must hold that many, since DrawLit does not check.
        DrawLit(m_scene.surfaceA, GL_TRIANGLES, 0, 6 * n);
        LitMaterial(bAmbient, bEmissive);
        DrawLit(m_scene.surfaceB, GL_TRIANGLES, 0, 6 * n);
        // Switched off again so that culling does not carry over into later drawing.
        glDisable(GL_CULL_FACE);
    }
    auto translucent = [](const std::vector<CSimLitVertex>& v, const float ambient[4], const float emissive[4]) {
        // Without culling the far faces remain visible through the near ones.
        glDisable(GL_CULL_FACE);
        LitMaterial(ambient, emissive);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Every four vertices are one face with its own strip, so 24 vertices make six draws. A
        // single long strip would add triangles joining one face to the next.
        for (int face = 0; face * 4 < int(v.size()); ++face)
            DrawLit(v, GL_TRIANGLE_STRIP, face * 4, 4);
        glDisable(GL_BLEND);
    };
    if (m_clock.Shown(CSimulationClock::Block) && !m_scene.block.empty()) {
        // The fourth value does not set the transparency: with lighting on, OpenGL takes alpha
        // from the diffuse colour, which here comes from the vertices.
        static const float ambient[4] = {1, 1, 1, 0.25f};
        // Splits 0xRRGGBB into parts from 0 to 1, so yellow 0xFFFF00 becomes 1, 1, 0.
        const float emissive[4] = {((m_blockColour >> 16) & 0xFF) / 255.0f, ((m_blockColour >> 8) & 0xFF) / 255.0f,
                                   (m_blockColour & 0xFF) / 255.0f, 1};
        translucent(m_scene.block, ambient, emissive);
    }
    if (m_clock.Shown(CSimulationClock::Areas) && !m_scene.areas.empty()) {
        static const float ambient[4] = {1, 1, 1, 0.1f}, emissive[4] = {0.2f, 0.2f, 0.2f, 1};
        translucent(m_scene.areas, ambient, emissive);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    ++m_framesRendered;
    if (present)
        SwapBuffers();
}

void CBraskoView::RenderFrame()
{
    Render(true);
    if (!m_ready)
        return;
    m_frame.CountFrame();
}

// Brings the window's timer in line with the clock after a command, then repaints.
void CBraskoView::FollowClock()
{
    // The clock says whether its timer runs and when it was (re)started.
    if (!m_clock.Running()) {
        m_timer.Stop();
    } else if (m_clock.Starts() != m_timerStarts || !m_timer.IsRunning()) {
        // Restarts only when the clock reports a new start or the timer is idle. A command that
        // leaves the start count alone therefore does not cut the current interval short.
        m_timer.Stop();
        m_timer.Start(m_clock.Interval());
    }
    m_timerStarts = m_clock.Starts();
    Refresh(false);
}

void CBraskoView::OnTimer(wxTimerEvent&)
{
    m_clock.Tick(Points());
    Refresh(false);
}

// Applies a playback or display command to the clock. The scene data is untouched; the repaint
// from FollowClock makes the change visible.
void CBraskoView::Command(int command)
{
    const int n = Points();
    switch (command) {
    case kBraskoStart: m_clock.Start(); break;
    case kBraskoStop: m_clock.Stop(); break;
    case kBraskoRunBack: m_clock.RunBack(); break;
    case kBraskoSlow: m_clock.Slow(); break;
    case kBraskoFast: m_clock.Fast(n); break;
    case kBraskoToBegin: m_clock.ToBegin(); break;
    case kBraskoToEnd: m_clock.ToEnd(n); break;
    case kBraskoStepBack: m_clock.StepBack(); break;
    case kBraskoStepForward: m_clock.StepForward(n); break;
    case kBraskoShowBlock: m_clock.Toggle(CSimulationClock::Block); break;
    case kBraskoShowPaths: m_clock.Toggle(CSimulationClock::Paths); break;
    case kBraskoShowSurface: m_clock.Toggle(CSimulationClock::Surface); break;
    case kBraskoShowAxis: m_clock.Toggle(CSimulationClock::Axis); break;
    case kBraskoShowAreas: m_clock.Toggle(CSimulationClock::Areas); break;
    // An unknown command leaves without touching the timer or repainting.
    default: return;
    }
    FollowClock();
}

// Both results are set here whatever the caller passed in. Commands without a case, such as Slow
// and Fast, remain enabled and unticked.
void CBraskoView::UpdateCommand(int command, bool& enabled, bool& checked)
{
    const int n = Points();
    enabled = true;
    checked = false;
    switch (command) {
    case kBraskoStart: enabled = m_clock.CanStart(); break;
    case kBraskoStop: enabled = m_clock.CanStop(); break;
    case kBraskoRunBack: enabled = m_clock.CanRunBack(); break;
    case kBraskoToBegin: enabled = m_clock.CanToBegin(); break;
    case kBraskoToEnd: enabled = m_clock.CanToEnd(n); break;
    case kBraskoStepBack: enabled = m_clock.CanStepBack(); break;
    case kBraskoStepForward: enabled = m_clock.CanStepForward(n); break;
    case kBraskoShowBlock: checked = m_clock.Shown(CSimulationClock::Block); break;
    case kBraskoShowPaths: checked = m_clock.Shown(CSimulationClock::Paths); break;
    case kBraskoShowSurface: checked = m_clock.Shown(CSimulationClock::Surface); break;
    case kBraskoShowAxis: checked = m_clock.Shown(CSimulationClock::Axis); break;
    case kBraskoShowAreas: checked = m_clock.Shown(CSimulationClock::Areas); break;
    case kBraskoBlockDialog: enabled = GetPercorso().m_loaded != 0; break;
    default: break;
    }
}

// Returns false and leaves the colour alone when the choice is cancelled, so callers can stop
// without restoring anything.
bool CBraskoView::ChooseColour(std::uint32_t& colour)
{
    // The dialog's colour is red, green, blue; ours keeps red in bits 16 to 23.
    wxColour chosen;
    // In test mode the variable replaces the dialog; without it the dialog opens as usual.
    if (const char* answer = std::getenv("VELMORA_TEST_COLOUR"); answer && m_app.TestMode()) {
        int r = 0, g = 0, b = 0;
        // Anything but three numbers counts as a cancelled choice.
        if (std::sscanf(answer, "%d,%d,%d", &r, &g, &b) != 3)
            return false;
        chosen = wxColour(r, g, b);
    } else {
        wxColourData data;
        data.SetChooseFull(true);
        data.SetColour(wxColour((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        wxColourDialog dlg(&m_frame, &data);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        chosen = dlg.GetColourData().GetColour();
    }
    // Packs the parts again: 255, 128, 0 becomes 0xFF8000.
    colour = (std::uint32_t(chosen.Red()) << 16) | (std::uint32_t(chosen.Green()) << 8) | chosen.Blue();
    return true;
}

void CBraskoView::ChooseBlockColour()
{
    if (!ChooseColour(m_blockColour))
        return;
    {
        wxBusyCursor wait;
        // Only the block is rebuilt, as the paths and cut surfaces do not use this colour. The new
        // value is written to the settings when the view is destroyed.
        m_scene.BuildBlock(GetPercorso(), m_blockColour);
    }
    m_app.Trace("brasko-block-colour " + std::to_string(m_blockColour));
    Refresh(false);
}

void CBraskoView::ChooseBackground()
{
    if (!ChooseColour(m_background))
        return;
    // The saved copy has to follow, because it is the one the destructor stores and printing
    // restores.
    m_savedBackground = m_background;
    m_app.Trace("brasko-background " + std::to_string(m_background));
    Refresh(false);
}

void CBraskoView::ShowBlockDialog()
{
    if (!GetPercorso().m_loaded)
        return;
    wxDialog dlg(&m_frame, wxID_ANY, "Foam bock size and placement");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* groups = new wxBoxSizer(wxVERTICAL);
    auto* size = new wxStaticBoxSizer(wxVERTICAL, &dlg, "Foam block size : ");
    auto* place = new wxStaticBoxSizer(wxVERTICAL, &dlg, "Foam block placement : ");
    std::string traced;
    for (const CBlockText& t : BlockDialogTexts(GetPercorso())) {
        // Control ids up to 1002 go to the size group and higher ones to the placement group.
        wxStaticBoxSizer* box = t.control <= 1002 ? size : place;
        box->Add(new wxStaticText(box->GetStaticBox(), t.control, wxString::FromUTF8(t.text)), 0, wxALL, 4);
        traced += "|" + t.text;
    }
    groups->Add(size, 0, wxEXPAND | wxALL, 6);
    groups->Add(place, 0, wxEXPAND | wxALL, 6);
    row->Add(groups, 1, wxEXPAND);
    row->Add(new wxStaticBitmap(&dlg, wxID_ANY, PlacementSketch()), 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);
    top->Add(row, 1, wxEXPAND);
    top->Add(new wxButton(&dlg, wxID_CANCEL, "&Close"), 0, wxALIGN_RIGHT | wxALL, 8);
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    if (m_app.TestMode()) {
        m_app.Trace("brasko-block-dialog " + dlg.GetTitle().utf8_string() + traced);
        // Queued before ShowModal, so it runs inside the modal loop and closes the dialog by
        // itself. The reference stays valid because ShowModal returns only after that.
        dlg.CallAfter([&dlg] { dlg.EndModal(wxID_CANCEL); });
    }
    dlg.ShowModal();
}

// ---- Printing --------------------------------------------------------------------------------

void CBraskoView::UpdateCaptureRect()
{
    wxSize s = GetClientSize();
    // The height is kept from going negative: a client area 600 high gives 560, one 30 high gives
    // 0.
    m_captureRect = wxRect(0, kCaptureTop, s.x, std::max(0, s.y - kCaptureTop));
}

// Turns the background white, then hands three hooks to the shared print code: one clears the last
// picture, one supplies it and one restores the screen. They capture only the view, not locals of
// this function, so they remain usable for as long as the view exists.
void CBraskoView::Print(bool preview)
{
    m_savedBackground = m_background;
    m_background = kWhite;
    m_printing = true;
    RenderFrame();
    auto capture = [this]() -> const wxImage& {
        // The picture is taken once and reused for later requests until the first hook clears the
        // flag. An empty rectangle also counts as taken and gives an empty image.
        if (m_captured)
            return m_printImage;
        m_captured = true;
        UpdateCaptureRect();
        if (m_captureRect.width > 0 && m_captureRect.height > 0 && HasArea()) {
            // Set again because the end hook may already have put the screen colour back.
            m_background = kWhite;
            Render(false);
            // Read before the swap, since the back buffer's content is undefined afterwards.
            m_printImage = CaptureBackBuffer(m_captureRect);
            SwapBuffers();
        }
        return m_printImage;
    };
    auto end = [this] {
        m_printing = false;
        m_background = m_savedBackground;
        Refresh(false);
    };
    CQuarnelPrintout::Hooks hooks{[this] {
                                      m_printImage = wxImage();
                                      m_captured = false;
                                  },
                                  capture, end, nullptr};
    RunCompanionPrint(m_app, m_frame, hooks, preview);
}

// ---- Window and tests ------------------------------------------------------------------------

void CBraskoView::OnPaint(wxPaintEvent&)
{
    // The paint context must be created even though OpenGL does the drawing; it marks the window
    // as painted, and without it some platforms keep sending paint events.
    wxPaintDC dc(this);
    UpdateCaptureRect();
    RenderFrame();
}

void CBraskoView::OnMouse(wxMouseEvent& e)
{
    // Skipped first so that default handling, such as taking the focus on a click, still happens.
    e.Skip();
    if (m_ready && FollowMouse(m_trackball, GetSize(), e))
        Refresh(false);
}

// Takes the whole client area in physical pixels with the current background, unlike the print
// capture, which leaves out the top strip and uses white.
wxImage CBraskoView::CaptureWindow()
{
    Render(false);
    wxImage image = CaptureBackBuffer(wxRect(wxPoint(0, 0), GetClientSize() * GetContentScaleFactor()));
    SwapBuffers();
    return image;
}

// Runs one named step of a test script; unknown names are ignored.
void CBraskoView::TestStep(const std::string& name, const std::string& argument)
{
    if (name == "index") {
        // Ticks of the timer, synchronously: "index:<ticks>".
        for (int i = std::atoi(argument.c_str()); i > 0; --i)
            m_clock.Tick(Points());
        m_app.Trace("brasko-index " + std::to_string(m_clock.Index()));
    } else if (name == "wait") {
        // The timer's ticks and the frames of that many milliseconds, as the user would see them.
        const long until = NowMs() + std::atol(argument.c_str());
        while (NowMs() < until) {
            // Lets timer and paint events through while waiting; the true argument makes a nested
            // call return quietly.
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    } else if (name == "left") {
        // "left:x0 y0 x1 y1": a drag with the left button, which turns the scene.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Numbers missing from the argument stay 0.
        std::sscanf(argument.c_str(), "%d %d %d %d", &x0, &y0, &x1, &y1);
        auto send = [this](wxEventType type, int x, int y, bool down) {
            wxMouseEvent e(type);
            e.SetEventObject(this);
            e.SetPosition(wxPoint(x, y));
            // The button must be reported as held during the motion, or the movement would not
            // count as a drag.
            e.m_leftDown = down;
            GetEventHandler()->ProcessEvent(e);
        };
        send(wxEVT_LEFT_DOWN, x0, y0, true);
        send(wxEVT_MOTION, x1, y1, true);
        send(wxEVT_LEFT_UP, x1, y1, false);
    } else if (name == "state") {
        std::string enabled;
        // The order of this list fixes the order of the digits in the trace. Slow and Fast, in
        // fourth and fifth place, are always 1.
        for (int command : {kBraskoStart, kBraskoStop, kBraskoRunBack, kBraskoSlow, kBraskoFast, kBraskoToBegin,
                            kBraskoToEnd, kBraskoStepBack, kBraskoStepForward, kBraskoBlockDialog}) {
            bool e = false, c = false;
            UpdateCommand(command, e, c);
            enabled += e ? "1" : "0";
        }
        m_app.Trace("brasko-state enabled=" + enabled + " index=" + std::to_string(m_clock.Index()) +
                    " step=" + std::to_string(m_clock.Step()) + " interval=" + std::to_string(m_clock.Interval()) +
                    " running=" + (m_timer.IsRunning() ? "1" : "0"));
    }
}

}  // namespace velmora
