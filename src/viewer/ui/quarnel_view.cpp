/*
 * Draws the document's scene into an OpenGL window and carries out the commands that change what
 * is shown. Enter3DReady has to succeed first: until it sets m_ready, Render, RestoreBuffers and
 * SceneReplaced return without doing anything. Commands that change only a drawing setting ask for
 * a repaint, while those that replace the scene go through SceneReplaced, which restarts the
 * camera and refills the buffers. The mouse never moves the eye; it moves the model through
 * m_trackball, which Render turns into the world matrix. Print hands callbacks to
 * RunCompanionPrint, and these lead back into BeginPrinting, CaptureBackBuffer and EndPrinting.
 */
#include "viewer/ui/quarnel_view.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "viewer/scene3d.h"
#include "viewer/stl_importer.h"
#include "viewer/ui/quarnel_app.h"
#include "viewer/ui/main_frame.h"
#include "viewer/ui/trackball_mouse.h"
#include "viewer/ui/quarnel_dialogs.h"
#include "viewer/ui/quarnel_printout.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace velmora {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
// The capture rectangle's top edge lies this far below the client area's.
constexpr int kCaptureTop = 40;

wxString StlFilter()
{
    // The string table's "STL file (*.stl)|*.stl"; files named in upper case (as some exporters
    // write them) are offered too.
    wxString filter = wxString::FromUTF8(LoadString(61481));
    // Added after the last pattern, the extra one joins the same filter entry: "STL file
    // (*.stl)|*.stl;*.STL". ImportStl counts on there being a single entry when it splits what
    // follows the first bar.
    return filter + ";*.STL";
}

// The title and the texts of a dialog's labels and buttons, in order (for the window tests).
std::string DialogTexts(wxDialog& dlg)
{
    std::string out = dlg.GetTitle().utf8_string();
    // Only direct children are visited, so a label inside a nested panel would not be listed.
    for (wxWindow* child : dlg.GetChildren())
        if (wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxButton))
            out += "|" + child->GetLabel().utf8_string();
    return out;
}

// Empty parts between separators are kept, but a trailing separator adds none: "a;;b;" gives "a",
// "" and "b". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, separator))
        parts.push_back(part);
    return parts;
}

}  // namespace

CQuarnelView::CQuarnelView(CMainFrame& frame, CQuarnelViewerApp& app) : CGLCanvas(&frame), m_frame(frame), m_app(app)
{
    // 0x00RRGGBB, black without a setting.
    m_background = m_savedBackground = static_cast<std::uint32_t>(m_app.Settings().GetInt("Options", "RGBSfondo", 0));
    Bind(wxEVT_PAINT, &CQuarnelView::OnPaint, this);
    // Taking the event without Skip keeps the toolkit from painting its own background before the
    // OpenGL frame, which would show as flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &CQuarnelView::OnSize, this);
    for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN,
                      wxEVT_MIDDLE_UP, wxEVT_MOUSEWHEEL})
        Bind(type, &CQuarnelView::OnMouse, this);
}

CQuarnelView::~CQuarnelView()
{
    // The saved colour is written, not the current one, which is white for a time while a page is
    // being printed.
    m_app.Settings().WriteInt("Options", "RGBSfondo", static_cast<int>(m_savedBackground));
    // The scene outlives the view (it belongs to the document): its buffers go back now, while
    // the context is still there.
    if (HasContext() && MakeCurrent())
        Scene().ReleaseBuffers();
}

// Asked of the document at each call and not kept in a member, so the view holds no reference that
// could go stale.
CScene3D& CQuarnelView::Scene()
{
    return m_app.Document().Scene();
}

bool CQuarnelView::Enter3DReady()
{
    if (!MakeCurrent())
        return false;
    m_device = std::make_unique<CGLSceneDevice>(ContextAlive());
    m_frame.SetPaneString(kPaneDevice, DeviceDescription());
    // Has to be set before RestoreBuffers, which returns at once while it is false and otherwise
    // dereferences m_device, created just above.
    m_ready = true;
    InitDeviceObjects();
    RestoreBuffers();
    return true;
}

void CQuarnelView::InitDeviceObjects()
{
    Scene().InitMaterials();
    wxSize s = GetClientSize();
    // No method here assigns the eye, the target or the up vector, so resetting the trackball is
    // what brings the start view back.
    m_trackball.Reset(s.x, s.y);
    // The square root of 27 is the length of (3, -3, 3), so the light direction gets length 1,
    // with components of about 0.577 in size.
    float l = std::sqrt(27.0f);
    m_lightDirection = {3 / l, -3 / l, 3 / l};
    m_world = D3DMatrix::Identity();
    m_view = D3DMatrix::LookAtLH(m_eye, m_target, m_up);
}

void CQuarnelView::RestoreBuffers()
{
    // OpenGL buffer calls act on whichever context is current, so this view's context is made
    // current before the scene touches its buffers.
    if (!m_ready || !MakeCurrent())
        return;
    wxBusyCursor wait;
    Scene().RestoreBuffers(*m_device);
}

void CQuarnelView::SceneReplaced()
{
    // Before the 3D start there is nothing to renew: Enter3DReady later runs the same two steps
    // for the scene the document holds by then.
    if (!m_ready)
        return;
    InitDeviceObjects();
    RestoreBuffers();
    Refresh(false);
}

void CQuarnelView::DocumentOpened()
{
    // A file opened starts the view anew: the start camera and the new scene's buffers.
    SceneReplaced();
    m_frame.Refresh();
}

// With `present` false the frame stays in the back buffer, where the caller can read it. The
// caller then swaps the buffers itself, and only after reading, since OpenGL leaves the back
// buffer undefined after a swap.
void CQuarnelView::Render(bool present)
{
    // A collapsed or minimised window has no area: its aspect would divide by zero and put
    // infinities into the projection.
    if (!m_ready || !HasArea() || !MakeCurrent())
        return;
    // Frame move: the model turns about the target, then the trackball's translation.
    m_world = D3DMatrix::Translation(m_target.x, m_target.y, m_target.z) * m_trackball.Rotation() *
              m_trackball.Translation();
    // The client size is in the toolkit's logical units, while the frame is measured in device
    // pixels: at a scale factor of 2, an area of 400 by 300 gives 800 by 600.
    wxSize s = GetClientSize() * GetContentScaleFactor();
    // Row 3 of the matrix holds the translation, so m[3][2] is how far the model has moved along
    // z. The projection depends on it and on the aspect, so it is computed anew for each frame.
    D3DMatrix projection = RenderProjection(float(s.x) / float(s.y), m_eye, m_target, m_world.m[3][2]);
    CGLSceneDevice::BeginFrame(s.x, s.y, m_background, m_wireframe);
    CGLSceneDevice::SetCamera(projection, m_view, m_world, m_lightDirection);
    Scene().Draw(*m_device);
    // Reached only by frames really drawn, past the early return above; the "collapse" test step
    // relies on that.
    ++m_framesRendered;
    if (present)
        SwapBuffers();
}

void CQuarnelView::RenderFrame()
{
    Render(true);
    if (!m_ready)
        return;
    m_frame.CountFrame();
}

void CQuarnelView::UpdateCaptureRect()
{
    wxSize s = GetClientSize();
    // A client area of 800 by 600 gives a rectangle of 800 by 560 starting at y 40. At a height of
    // 40 or less the rectangle gets height 0, never a negative one, and CaptureBackBuffer then
    // takes no picture.
    m_captureRect = wxRect(0, kCaptureTop, s.x, std::max(0, s.y - kCaptureTop));
}

void CQuarnelView::OnPaint(wxPaintEvent&)
{
    // Needed although nothing is drawn through it: creating it marks the damaged region as
    // repainted, and without it some platforms would keep sending paint events.
    wxPaintDC dc(this);
    UpdateCaptureRect();
    RenderFrame();
}

void CQuarnelView::OnSize(wxSizeEvent& e)
{
    // The camera stays; the next frame takes the new aspect.
    UpdateCaptureRect();
    Refresh(false);
    // Lets the toolkit's own handling of the size event run as well.
    e.Skip();
}

void CQuarnelView::OnMouse(wxMouseEvent& e)
{
    // Skipped whatever the trackball decides, so that the toolkit's default handling, such as
    // taking the focus on a click, still happens.
    e.Skip();
    if (m_ready && FollowMouse(m_trackball, GetSize(), e))
        Refresh(false);
}

void CQuarnelView::ChooseBackground()
{
    // The dialog's colour is red, green, blue; ours keeps red in bits 16 to 23.
    wxColour current((m_background >> 16) & 0xFF, (m_background >> 8) & 0xFF, m_background & 0xFF);
    wxColour chosen;
    if (const char* answer = std::getenv("VELMORA_TEST_COLOUR"); answer && m_app.TestMode()) {
        int r = 0, g = 0, b = 0;
        // The answer has the form "255,128,0"; with fewer than three numbers the colour stays as
        // it is, as when the dialog is cancelled.
        if (std::sscanf(answer, "%d,%d,%d", &r, &g, &b) != 3)
            return;
        chosen = wxColour(r, g, b);
    } else {
        wxColourData data;
        data.SetChooseFull(true);
        data.SetColour(current);
        wxColourDialog dlg(&m_frame, &data);
        if (dlg.ShowModal() != wxID_OK)
            return;
        chosen = dlg.GetColourData().GetColour();
    }
    // Both fields are set: a print restores m_background from the saved one, and the destructor
    // writes the saved one to the settings. Red 255, green 128 and blue 0 become 0x00FF8000,
    // traced as 16744448.
    m_background = m_savedBackground =
        (std::uint32_t(chosen.Red()) << 16) | (std::uint32_t(chosen.Green()) << 8) | chosen.Blue();
    m_app.Trace("quarnel-background " + std::to_string(m_background));
    Refresh(false);
}

void CQuarnelView::ToggleWireframe()
{
    m_wireframe = !m_wireframe;
    Refresh(false);
}

void CQuarnelView::ImportStl()
{
    std::string path;
    if (const char* answer = std::getenv("VELMORA_TEST_OPEN_FILE"); answer && m_app.TestMode()) {
        // The dialog's filter is what decides whether the file is offered.
        path = answer;
        wxString name = wxString::FromUTF8(std::filesystem::path(path).filename().string());
        bool offered = false;
        // AfterFirst cuts off the description, leaving "*.stl;*.STL" to be split. The final false
        // means that a dot at the start of the file name gets no special treatment.
        for (const wxString& pattern : wxSplit(StlFilter().AfterFirst('|'), ';'))
            offered = offered || wxMatchWild(pattern, name, false);
        m_app.Trace("quarnel-import-offers " + name.utf8_string() + " " + (offered ? "1" : "0"));
        if (!offered)
            return;
    } else {
        wxFileDialog dlg(&m_frame, wxString::FromUTF8(LoadString(32819)), "", "*.stl", StlFilter(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dlg.ShowModal() != wxID_OK)
            return;
        path = dlg.GetPath().utf8_string();
    }
    ImportStlFile(path);
}

bool CQuarnelView::ImportStlFile(const std::string& path)
{
    wxBusyCursor wait;
    CStlImporter importer;
    // The importer reads the file before the scene is touched, so a file that cannot be read
    // leaves the scene and the camera as they were.
    if (!importer.Read(path))
        return false;
    importer.AddToScene(Scene());
    Scene().PrepareForView();
    // Comes last because it loads the scene's buffers: the new triangles must be in the scene and
    // prepared by then.
    SceneReplaced();
    m_app.Trace("quarnel-imported groups=" + std::to_string(Scene().Groups.size()));
    return true;
}

void CQuarnelView::NewScene()
{
    wxBusyCursor wait;
    // The emptied scene takes the same way as an imported one, so the buffers and the camera are
    // renewed too.
    Scene().Clear();
    Scene().PrepareForView();
    SceneReplaced();
}

void CQuarnelView::ShowGroups()
{
    // The dialog works on the scene itself and calls back for a repaint, so a change can show in
    // the view while the dialog is still open.
    CDialGroups dlg(&m_frame, Scene(), [this] { Refresh(false); });
    if (const char* script = std::getenv("VELMORA_TEST_GROUPS"); script && m_app.TestMode()) {
        std::string steps = script;
        // CallAfter holds the steps back until the event loop of ShowModal runs, and EndModal at
        // their end leaves that loop. `steps` is captured by value because it goes out of scope
        // before then; `dlg` lives until ShowModal has returned, so a reference is enough.
        dlg.CallAfter([this, &dlg, steps] {
            auto trace = [&] {
                m_app.Trace("quarnel-groups [" + dlg.Describe() + "] delete=" +
                            (dlg.DeleteButton()->IsEnabled() ? "1" : "0"));
            };
            m_app.Trace("quarnel-dialog " + DialogTexts(dlg));
            trace();
            for (const std::string& step : Split(steps, ';')) {
                // A script such as "select:0+2;delete" selects rows 0 and 2 and then presses the
                // button. A step without a colon is all name and has an empty argument, since
                // substr accepts npos as a length.
                std::string name = step.substr(0, step.find(':'));
                std::string arg = step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
                wxListCtrl* list = dlg.List();
                if (name == "select" || name == "dclick") {
                    // Setting the state of one row leaves the others as they are, so the old
                    // selection is cleared first.
                    for (long i = 0; i < list->GetItemCount(); ++i)
                        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
                    for (const std::string& row : Split(arg, '+'))
                        list->SetItemState(std::atol(row.c_str()), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                    if (name == "dclick") {
                        wxListEvent e(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
                        e.SetEventObject(list);
                        // atol stops at the first character that is no digit, so "1+3" selects two
                        // rows but activates row 1.
                        e.m_itemIndex = std::atol(arg.c_str());
                        list->GetEventHandler()->ProcessEvent(e);
                    }
                } else if (name == "delete") {
                    wxCommandEvent e(wxEVT_BUTTON, dlg.DeleteButton()->GetId());
                    e.SetEventObject(dlg.DeleteButton());
                    // ProcessEvent runs the handler before it returns, so the trace that follows
                    // shows the list after the deletion.
                    dlg.DeleteButton()->GetEventHandler()->ProcessEvent(e);
                }
                trace();
            }
            std::string visible;
            for (const auto& g : Scene().Groups)
                visible += g->Name + "=" + std::to_string(g->Visible) + " ";
            m_app.Trace("quarnel-scene-groups " + visible);
            dlg.EndModal(wxID_CANCEL);
        });
    }
    dlg.ShowModal();
}

void CQuarnelView::ShowTransparency()
{
    CDialTransparency dlg(&m_frame, Scene(), [this] { Refresh(false); });
    if (const char* script = std::getenv("VELMORA_TEST_TRANSPARENCY"); script && m_app.TestMode()) {
        std::string steps = script;
        dlg.CallAfter([this, &dlg, steps] {
            wxSlider* slider = dlg.Slider();
            m_app.Trace("quarnel-dialog " + DialogTexts(dlg));
            // Traces the slider and the scene side by side, which shows whether the scene has
            // followed the slider after each step.
            auto trace = [&] {
                m_app.Trace("quarnel-transparency slider=" + std::to_string(slider->GetValue()) +
                            " scene=" + std::to_string(Scene().Transparency));
            };
            trace();
            for (const std::string& step : Split(steps, ';')) {
                std::string name = step.substr(0, step.find(':'));
                std::string arg = step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
                // A key moves the slider and sends what the toolkit sends for a key; a release
                // is what the end of a drag or of a click on the slider sends.
                std::vector<wxEventType> types;
                if (name == "key") {
                    slider->SetValue(std::atoi(arg.c_str()));
                    types = {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_CHANGED};
                } else {
                    types = {wxEVT_SCROLL_THUMBRELEASE};
                }
                for (wxEventType t : types) {
                    // SetValue moves the slider without sending a scroll event, so the dialog
                    // learns of the new position only from the events made here.
                    wxScrollEvent e(t, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
                    e.SetEventObject(slider);
                    slider->GetEventHandler()->ProcessEvent(e);
                }
                trace();
            }
            dlg.EndModal(wxID_CANCEL);
        });
    }
    dlg.ShowModal();
}

// ---- Printing -------------------------------------------------------------------------------

void CQuarnelView::BeginPrinting()
{
    // Forgetting the last capture makes the next CaptureBackBuffer take a new picture; otherwise a
    // second job would print the first one's.
    m_printImage = wxImage();
    m_captured = false;
}

void CQuarnelView::EndPrinting()
{
    // Can run more than once for one job, from the printout's OnEndPrinting and from
    // RunCompanionPrint, so it does nothing that may not be repeated.
    m_background = m_savedBackground;
    Refresh(false);
}

const wxImage& CQuarnelView::CaptureBackBuffer()
{
    // The page may be drawn several times in one job, above all in a preview; later calls get the
    // stored picture without rendering again.
    if (m_captured)
        return m_printImage;
    // Set before the attempt, so a capture that gives nothing is not tried again at each redraw;
    // the page then prints its message in place of the picture.
    m_captured = true;
    UpdateCaptureRect();
    // The picture stays in memory: one frame on white, read back before it is presented.
    if (m_captureRect.width > 0 && m_captureRect.height > 0 && HasArea()) {
        m_background = kWhite;
        Render(false);
        // With a rectangle as argument this is the canvas's own CaptureBackBuffer, which the using
        // declaration in the class keeps visible beside this one.
        m_printImage = CaptureBackBuffer(m_captureRect);
        SwapBuffers();
    }
    m_background = m_savedBackground;
    bool ok = m_printImage.IsOk();
    m_app.Trace("quarnel-print-capture " + std::to_string(ok ? m_printImage.GetWidth() : 0) + "x" +
                std::to_string(ok ? m_printImage.GetHeight() : 0));
    return m_printImage;
}

void CQuarnelView::Print(bool preview)
{
    // Has to come before the white is set, as EndPrinting and the capture take the screen colour
    // back from here.
    m_savedBackground = m_background;
    m_background = kWhite;
    RenderFrame();
    // The order follows the fields of Hooks: begin, image, end, placed. The callbacks hold `this`,
    // and a preview keeps them after Print has returned, so the view must outlive the preview
    // window.
    CQuarnelPrintout::Hooks hooks{[this] { BeginPrinting(); }, [this]() -> const wxImage& { return CaptureBackBuffer(); },
                                  [this] { EndPrinting(); }, nullptr};
    if (m_app.TestMode() && !preview)
        hooks.placed = [this](const wxRect& r, const wxSize& page) {
            m_app.Trace("quarnel-print-place " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                        std::to_string(r.width) + " " + std::to_string(r.height) + " of " + std::to_string(page.x) +
                        " " + std::to_string(page.y));
        };
    RunCompanionPrint(m_app, m_frame, hooks, preview, wxSize(900, 700));
}

// ---- Window tests ---------------------------------------------------------------------------

wxImage CQuarnelView::CaptureWindow()
{
    Render(false);
    wxImage image = CaptureBackBuffer(wxRect(wxPoint(0, 0), GetClientSize() * GetContentScaleFactor()));
    SwapBuffers();
    return image;
}

void CQuarnelView::TestStep(const std::string& name, const std::string& argument)
{
    if (name == "import") {
        ImportStlFile(argument);
    } else if (name == "wheel" || name == "left" || name == "right" || name == "middle") {
        // "wheel:<delta>" at the centre; "<button>:x0 y0 x1 y1", a drag in pixels.
        wxSize s = GetClientSize();
        // Sent through the event handler, the made-up events reach OnMouse the way real ones do.
        // With a wheel delta of 120, a rotation of 120 is one notch.
        auto send = [this](wxEventType type, int x, int y, bool l, bool r, bool m, int wheel = 0) {
            wxMouseEvent e(type);
            e.SetEventObject(this);
            e.SetPosition(wxPoint(x, y));
            e.m_leftDown = l, e.m_rightDown = r, e.m_middleDown = m;
            e.m_wheelRotation = wheel;
            e.m_wheelDelta = 120;
            GetEventHandler()->ProcessEvent(e);
        };
        if (name == "wheel") {
            send(wxEVT_MOUSEWHEEL, s.x / 2, s.y / 2, false, false, false, std::atoi(argument.c_str()));
        } else {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            std::sscanf(argument.c_str(), "%d %d %d %d", &x0, &y0, &x1, &y1);
            bool l = name == "left", r = name == "right", m = name == "middle";
            // The press gives the trackball its starting point, the motion carries the held
            // button, and the release reports no button down.
            send(l ? wxEVT_LEFT_DOWN : r ? wxEVT_RIGHT_DOWN : wxEVT_MIDDLE_DOWN, x0, y0, l, r, m);
            send(wxEVT_MOTION, x1, y1, l, r, m);
            send(l ? wxEVT_LEFT_UP : r ? wxEVT_RIGHT_UP : wxEVT_MIDDLE_UP, x1, y1, false, false, false);
        }
        m_app.Trace("quarnel-translation-z " + std::to_string(m_trackball.Translation().m[3][2]));
    } else if (name == "collapse") {
        // The view without height, as a collapsed window leaves it.
        wxSize s = GetClientSize();
        SetSize(s.x, 0);
        // Read after the resize, so that only the frame asked for next is counted: a difference of
        // 0 means that Render refused to draw without height.
        long before = m_framesRendered;
        RenderFrame();
        m_app.Trace("quarnel-collapsed-frames " + std::to_string(m_framesRendered - before));
    } else if (name == "height") {
        SetSize(GetClientSize().x, std::atoi(argument.c_str()));
        // Called directly, since the size event that would also do it may arrive only later.
        UpdateCaptureRect();
    }
}

}  // namespace velmora
