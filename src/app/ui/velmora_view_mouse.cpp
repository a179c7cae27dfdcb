// The mouse in the document windows and the commands of the DXF and raster windows: zones, print
// scales, raster zoom and calibration, saving a picture. The decisions are view_mouse.h's; this
// file converts the cursor, draws the band over the back buffer and runs the dialogs.
#include "app/ui/velmora_view.h"

#include "app/ui/main_frame.h"
#include "app/ui/velmora_app.h"
#include "app/ui/velmora_doc.h"
#include "document/document_content.h"
#include "document/document_kind.h"
#include "import/raster/ui/dial_calibra_raster.h"
#include "import/raster/ui/dial_risoluzione_raster.h"
#include "app/core/dxf_raster_export.h"
#include "app/ui/raster_file_writer.h"
#include "document/document_request.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/ui/wx_drawing_device.h"
#include "shared/settings/unita_misura.h"

#include <wx/filedlg.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace velmora {

namespace {

constexpr int kMsgRasterFilter = 62902;
constexpr int kMsgNotARasterFile = 65173;
constexpr int kMsgRasterNotSaved = 65174;

// The strings here are taken as UTF-8. wxString::FromUTF8 gives an empty string for bytes that are
// not valid UTF-8, so text in another encoding would vanish rather than show garbled.
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Gives the readouts a conversion from millimetres and the abbreviation to print after the number.
// With no unit object the values stay in millimetres. The first lambda looks the global up again
// at each call, so the result is meant to be used at once and not kept beyond the life of that
// object.
LengthUnit ShownUnit()
{
    LengthUnit u;
    if (g_pUnitaMisura) {
        u.fromMm = [](double mm) { return g_pUnitaMisura->FromMm(mm); };
        u.abbrev = g_pUnitaMisura->GetUnitAbbrev();
    } else {
        u.fromMm = [](double mm) { return mm; };
        u.abbrev = "mm";
    }
    return u;
}

// The file a save dialog chose. The window tests name the files in turn
// (VELMORA_TEST_SAVE_AS, "[index:]path|[index:]path...").
std::filesystem::path ChooseRasterFile(wxWindow* parent, const std::filesystem::path& start)
{
    const CVelmoraApp* app = TheVelmoraApp();
    if (const char* answer = app && app->TestMode() ? std::getenv("VELMORA_TEST_SAVE_AS") : nullptr) {
        // Counts the test answers used so far, across all windows and both save commands. The loop
        // below splits the list from its start each time: with "a|b" the first call gives a, the
        // second b and the third an empty path, which the callers treat as a cancelled dialog.
        static int turn = 0;
        std::string list = answer, a;
        for (int i = 0; i <= turn; ++i) {
            const size_t bar = list.find('|');
            a = list.substr(0, bar);
            list = bar == std::string::npos ? std::string() : list.substr(bar + 1);
        }
        ++turn;
        const size_t colon = a.find(':');
        // A colon among the first three characters ends the index, so "0:C:/a.bmp" gives
        // "C:/a.bmp". A path that begins with a drive letter therefore needs the index in front,
        // or the drive would be cut off as if it were one.
        if (colon != std::string::npos && colon < 3)
            a = a.substr(colon + 1);
        return a;
    }
    wxFileDialog dlg(parent, wxString(), W(start.parent_path().string()), W(start.filename().string()),
                     W(LoadString(kMsgRasterFilter)), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK)
        return {};
    return std::filesystem::path(dlg.GetPath().utf8_string());
}

}  // namespace

// ---- coordinates -----------------------------------------------------------------------------

bool CVelmoraView::ClientToDrawing(wxPoint pixel, WorldPoint& out)
{
    CDocumentContent* c = Content();
    if (!c || !c->Dxf || !c->Dxf->Loaded)
        return false;
    CDxfDocument& d = *c->Dxf;
    const CViewExtents& w = d.Window;
    // Written as a negated comparison so that a width or height that is not a number is refused
    // along with zero and negative ones.
    if (!(w.Width() > 0) || !(w.Height() > 0) || m_state.PageWidth <= 0 || m_state.PageHeight <= 0)
        return false;
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= m_state.PageWidth || pixel.y >= m_state.PageHeight)
        return false;
    // The mapping the screen drawing uses: the print window fitted into the scroll area.
    DxfRect r;
    r.left = w.left;
    r.right = w.right;
    r.top = w.top;
    r.bottom = w.bottom;
    // The viewport and zoom are set on the document's own drawing object, so asking for a point
    // changes its view. Code that draws it elsewhere must set its own viewport first and not count
    // on finding an earlier one.
    d.Drawing.SetViewport(0, 0, m_state.PageWidth, m_state.PageHeight);
    d.Drawing.ZoomTo(&r);
    DxfViewState v;
    d.Drawing.GetView(v);
    // Pixels per drawing unit. It divides below, so zero, negative and non-finite values are
    // turned away.
    const double k = v.scale * v.zoom;
    if (!(k > 0) || !std::isfinite(k))
        return false;
    const double unit = d.Settings.unit > 0 ? d.Settings.unit : 1.0;
    // Takes the pixel back to drawing units, then to millimetres. With viewLeft 10, deviceLeft 0,
    // 4 pixels per unit and a unit of 25.4 mm, pixel 200 gives (10 + 50) * 25.4 = 1524 mm. The y
    // line measures up from the bottom edge because pixels count downwards.
    out.x = (v.viewLeft + (pixel.x - v.deviceLeft) / k) * unit;
    out.y = (v.viewBottom + (v.deviceBottom - pixel.y) / k) * unit;
    return true;
}

bool CVelmoraView::ClientToRaster(wxPoint pixel, WorldPoint& out)
{
    CDocumentContent* c = Content();
    if (!c || !c->Raster || !c->Raster->Image.IsValid())
        return false;
    const CRasterDocument& r = *c->Raster;
    const CRasterImage& image = r.Image;
    // The drawing area of the picture, as the raster drawing places it.
    const PageSize page = m_draw.Page();
    // The result depends on the transform left in m_draw, so the caller must have run
    // ComputePageExtents and SetupDrawingArea for the current page size; otherwise the cursor is
    // matched against the place of an earlier draw.
    const double tl = m_draw.OffsetX(), tt = m_draw.OffsetY();
    double tw = page.width * m_draw.ScaleX(), th = page.height * std::fabs(m_draw.ScaleY());
    // When both sides come within 3 pixels of the picture's own size, that size is used exactly:
    // 798.6 pixels for a picture 800 wide counts as 800. The cursor then steps one picture pixel
    // per screen pixel. If just one side is close, neither is adjusted.
    if (std::fabs(tw - image.GetWidth()) < 3 && std::fabs(th - image.GetHeight()) < 3) {
        tw = image.GetWidth();
        th = image.GetHeight();
    }
    if (!(tw > 0) || !(th > 0) || pixel.x < tl || pixel.y < tt || pixel.x > tl + tw || pixel.y > tt + th)
        return false;
    // The share of the drawn width becomes the same share of the visible window: 100 pixels into a
    // picture drawn 800 wide, showing 200 mm from 0, is 25 mm. The y value falls from Window.top
    // as the pixel goes down.
    out.x = r.Window.left + (pixel.x - tl) / tw * r.Window.Width();
    out.y = r.Window.top - (pixel.y - tt) / th * r.Window.Height();
    return true;
}

// Page millimetres with y turned over: on a page 297 high, a DeviceToWorldY of 50 becomes 247. The
// reference, comparison and measuring readouts use this form, while the polar readout takes
// DeviceToWorldY as it is, so the two must not be mixed.
WorldPoint CVelmoraView::ClientToWorld(wxPoint pixel)
{
    const PageSize page = m_draw.Page();
    return {m_draw.DeviceToWorldX(pixel.x), page.height - m_draw.DeviceToWorldY(pixel.y)};
}

// Turns the sheet box from millimetres into half sizes around the cursor. If 100 pixels span 50 mm
// there are 2 pixels per mm, and a box 190 mm wide has a half width of 190. The answer {-1, -1}
// means the box is too large to draw; {0, 0} comes back when no scale could be measured.
PixelPoint CVelmoraView::ZoneBoxHalfPixels()
{
    CDocumentContent* c = Content();
    double perMm = 0;
    if (c && c->Kind() == 20 && c->Dxf) {
        WorldPoint a, b;
        // The scale is measured between two points 100 pixels apart instead of being read from the
        // drawing. Both must lie on the page, so a page 100 pixels wide or less gives no scale.
        if (ClientToDrawing({0, 0}, a) && ClientToDrawing({100, 0}, b) && std::fabs(b.x - a.x) > 0)
            perMm = 100 / std::fabs(b.x - a.x);
    } else if (c && c->Kind() == 21 && c->Raster && c->Raster->Window.Width() > 0) {
        perMm = m_draw.Page().width * m_draw.ScaleX() / c->Raster->Window.Width();
    }
    const double hx = m_mouse.ZoneBoxWidth * perMm / 2, hy = m_mouse.ZoneBoxHeight * perMm / 2;
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx > kMaxViewPixels || hy > kMaxViewPixels)
        return {-1, -1};
    return {static_cast<int>(std::lround(hx)), static_cast<int>(std::lround(hy))};
}

void CVelmoraView::ShowMessage(const std::string& text)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (app && app->MainFrame())
        app->MainFrame()->SetMessageText(W(text));
}

// ---- mouse messages --------------------------------------------------------------------------

void CVelmoraView::OnLeftButtonDown(wxPoint pixel)
{
    const int kind = Kind();
    // Printing and preview go through the same drawing frame, so the last draw may have left
    // another transform in it. The screen's is rebuilt before any pixel is converted.
    ComputePageExtents();
    SetupDrawingArea(m_state.PageWidth, m_state.PageHeight, false);
    if (kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 11)
        return;
    if (kind == 8 || kind == 9) {
        // Kinds 8 and 9: the section editors take their mouse before the view (HandleSectionEditorMouse).
        return;
    }
    if (kind == 20 || kind == 21) {
        const bool raster = kind == 21;
        WorldPoint p;
        if (!(raster ? ClientToRaster(pixel, p) : ClientToDrawing(pixel, p)))
            return;  // off the drawing: the window stays as it was
        CDocumentContent* c = Content();
        // The document and its drawing or picture exist from here on, since the conversion above
        // succeeds only with them. A raster click passes 1, because its point is already in
        // calibrated millimetres.
        const double unit = !raster && c->Dxf->Settings.unit > 0 ? c->Dxf->Settings.unit : 1.0;
        const PictureClick click =
            PictureLeftClick(m_mouse, raster, p, {pixel.x, pixel.y}, unit, raster ? &c->Raster->Extents : nullptr);
        // Whatever the click meant, the old band ends here; the next mouse move builds a new one
        // from the state PictureLeftClick left in m_mouse.
        m_band = {};
        if (click.action == PictureClick::SetZone) {
            SetPrintWindow(click.zone);
        } else if (click.action == PictureClick::Calibrate) {
            CRasterDocument& r = *c->Raster;
            // The clicked distance is first turned into picture pixels with the scale in force,
            // because that count stays true when the scale changes. The length confirmed in the
            // dialog and the count then give the new scale. If CalibratedScale refuses the length,
            // the old scale stays and is what the trace shows.
            const std::optional<double> pixels = CalibrationPixels(click.measuredMm, r.Scale);
            if (!pixels) {
                wxBell();  // two clicks on one point measure nothing
            } else {
                CDialCalibraRaster dialog(GetFrame(), click.measuredMm);
                if (dialog.ShowModal() == wxID_OK) {
                    if (const std::optional<double> s = CalibratedScale(dialog.LengthMm(), *pixels))
                        c->SetRasterScale(*s);
                    if (CVelmoraApp* app = TheVelmoraApp())
                        app->Trace(StrFormat("velmora-raster-scale %.6f pixels=%.3f", r.Scale, *pixels));
                    // A new scale changes the printed size in millimetres, and with it the number
                    // of sheets.
                    ComputePrintTiles();
                }
            }
            // Runs after a bell or a cancelled dialog too, which takes the calibration line off
            // the screen.
            Redraw();
        } else if (m_canvas) {
            m_canvas->Refresh(false);  // the band goes
        }
        // Traced after the click was handled: the mode is the one the click led to, while x and y
        // are the point as measured before any calibration or new zone.
        if (CVelmoraApp* app = TheVelmoraApp(); app && app->TestMode())
            app->Trace(StrFormat("velmora-click %d %d mode=%d x=%.4f y=%.4f", pixel.x, pixel.y, m_mouse.MouseMode, p.x, p.y));
        return;
    }
    ReferenceClick(m_mouse, ClientToWorld(pixel));
}

void CVelmoraView::OnLeftButtonUp(wxPoint)
{
    if (Kind() == 8 || Kind() == 9) {
        // Kinds 8 and 9: the section editors take their mouse before the view (HandleSectionEditorMouse).
    }
}

void CVelmoraView::OnLeftButtonDoubleClick(wxPoint)
{
    if (Kind() == 8 || Kind() == 9) {
        // Kinds 8 and 9: the section editors take their mouse before the view (HandleSectionEditorMouse).
    }
}

void CVelmoraView::OnRightButtonDoubleClick(wxPoint)
{
    if (Kind() == 8 || Kind() == 9) {
        // Kinds 8 and 9: the section editors take their mouse before the view (HandleSectionEditorMouse).
    }
}

void CVelmoraView::OnMouseMove(wxPoint pixel)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (app)
        app->RequestToolbarUpdate();
    const int kind = Kind();
    ComputePageExtents();
    SetupDrawingArea(m_state.PageWidth, m_state.PageHeight, false);
    if (kind == 8 || kind == 9) {
        // Kinds 8 and 9: the section editors take their mouse before the view (HandleSectionEditorMouse).
        return;
    }
    if (kind == 3 || kind == 4 || kind == 5 || kind == 7) {
        // The graphs come from the last polar draw, and the y value goes in without the turn that
        // ClientToWorld makes.
        ShowMessage(PolarReadout(m_polarReadOut, m_polarReadOutGraphs, m_draw.DeviceToWorldX(pixel.x),
                                 m_draw.DeviceToWorldY(pixel.y)));
        return;
    }
    if (kind == 11 || kind < 1 || kind > 22) {
        // An empty text clears the readout left over from an earlier move or another window.
        ShowMessage(std::string());
        return;
    }
    if (kind == 6) {
        ShowMessage(ComparisonReadout(m_mouse, ClientToWorld(pixel)));
        return;
    }
    if (kind == 20 || kind == 21) {
        const bool raster = kind == 21;
        // The band: drawn over the back buffer, so the old one goes with the next paint.
        const PixelPoint half = m_mouse.MouseMode == kMouseZoneBox ? ZoneBoxHalfPixels() : PixelPoint{};
        // A negative half size means the zone box cannot be drawn, so no band is shown at all
        // rather than a wrong one.
        const RubberBand band = half.x < 0 ? RubberBand{} : BandForMove(m_mouse, {pixel.x, pixel.y}, half);
        // Repaints while there is a band now or there was one before. The second half matters for
        // the move on which the band disappears: without it the last band would stay on the
        // screen. Moves with no band at either time cost no repaint.
        if (band.shape != RubberBand::None || m_band.shape != RubberBand::None) {
            m_band = band;
            m_mouse.RubberPixel = {pixel.x, pixel.y};
            m_mouse.RubberShown = band.shape != RubberBand::None;
            if (m_canvas) {
                m_canvas->Refresh(false);
                // Paints at once instead of waiting for the event queue, so the band keeps up with
                // a fast mouse.
                m_canvas->Update();
            }
        }
        WorldPoint p;
        // Off the drawing or picture the last readout stays in place.
        if (raster ? ClientToRaster(pixel, p) : ClientToDrawing(pixel, p))
            ShowMessage(PictureReadout(m_mouse, raster, p, ShownUnit()));
        return;
    }
    ShowMessage(MeasureReadout(m_mouse, ClientToWorld(pixel), ShownUnit()));
}

void CVelmoraView::DrawOverlay(wxDC& dc)
{
    if (m_band.shape == RubberBand::None || !m_canvas)
        return;
    // Scroll-area pixels to the client's.
    const wxPoint a = m_canvas->CalcScrolledPosition(wxPoint(m_band.from.x, m_band.from.y));
    const wxPoint b = m_canvas->CalcScrolledPosition(wxPoint(m_band.to.x, m_band.to.y));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_band.shape == RubberBand::Line) {
        dc.DrawLine(a, b);
    } else {
        // The second corner may lie on any side of the first, so the corners are sorted. wxRect
        // counts both corner points as inside: from 10 to 40 it is 31 pixels wide.
        const wxRect r(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
        dc.DrawRectangle(r);
    }
}

// ---- zones, scales, zoom ---------------------------------------------------------------------

void CVelmoraView::FitPageToPrintWindow()
{
    CDocumentContent* c = Content();
    if (!c || !m_canvas)
        return;
    // A document with a drawing uses the drawing's window, even if it also holds a picture.
    // SetPrintWindow chooses in the same order, and the two must agree, or the page would be
    // fitted to a window that was not the one changed.
    const CViewExtents* w = c->Dxf ? &c->Dxf->Window : c->Raster ? &c->Raster->Window : nullptr;
    if (!w)
        return;
    const wxSize client = m_canvas->GetClientSize();
    // Windows are tabs: the zone sets the page and the scroll instead of the frame's placement.
    if (const auto page = PageForZone(client.x, client.y, w->Width(), w->Height())) {
        m_state.PageWidth = (*page)[0];
        m_state.PageHeight = (*page)[1];
    }
    // Goes back to the top left corner even if PageForZone gave no page and the size stayed the
    // same.
    m_canvas->Scroll(0, 0);
}

void CVelmoraView::SetPrintWindow(const CViewExtents& window)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    CViewExtents* target = c->Dxf ? &c->Dxf->Window : c->Raster ? &c->Raster->Window : nullptr;
    if (!target)
        return;
    // Kept for the way back: the new window has to be in the document before the tiles and the
    // page are computed, since FitPageToPrintWindow reads it from there, and only then is it known
    // whether the page can be drawn.
    const CViewExtents old = *target;
    *target = window;
    ComputePrintTiles();
    const int oldW = m_state.PageWidth, oldH = m_state.PageHeight;
    FitPageToPrintWindow();
    // An unchanged page has two possible causes: the zone was refused, or it fits the very same
    // size. PageForZone is asked again to tell them apart, and only a refusal brings back the old
    // window and its tiles.
    if (m_state.PageWidth == oldW && m_state.PageHeight == oldH && m_canvas) {
        // A zone the window cannot hold (beyond the largest page) leaves the window as it was.
        const wxSize client = m_canvas->GetClientSize();
        if (!PageForZone(client.x, client.y, window.Width(), window.Height())) {
            *target = old;
            ComputePrintTiles();
        }
    }
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace(StrFormat("velmora-zone %.4f,%.4f,%.4f,%.4f page=%dx%d", target->left, target->bottom, target->right,
                             target->top, m_state.PageWidth, m_state.PageHeight));
    Redraw();
}

void CVelmoraView::OnChooseZone(int id)
{
    CDocumentContent* c = Content();
    bool raster = false;
    const std::optional<int> item = ZoneItemForCommand(id, raster);
    if (!c || !item || (raster ? !c->Raster : !c->Dxf))
        return;
    CViewExtents& window = raster ? c->Raster->Window : c->Dxf->Window;
    const CViewExtents& full = raster ? c->Raster->Extents : c->Dxf->Extents;
    // A new choice drops any half-finished zone, sheet box or calibration, so the next click
    // cannot be taken for its second point.
    m_mouse.MouseMode = kMouseIdle;
    m_mouse.ZoneOperation = kZoneNone;
    m_band = {};
    switch (*item) {
    case 0: SetPrintWindow(full); return;
    case 1:
        // Nothing changes yet: the clicks that follow go through PictureLeftClick, which hands the
        // finished zone to SetPrintWindow.
        m_mouse.MouseMode = kMouseFirstCorner;
        m_mouse.ZoneOperation = raster ? kZoneRasterFree : kZoneDxfFree;
        ShowMessage(LoadString(kMsgFirstZoneCorner));
        return;
    case 2:
        // A picture's zone grows with its full extents as the limit, a drawing's without one.
        // Unlike SetPrintWindow, this path keeps the page size and scroll position, so more of the
        // content is shown on the same page.
        window = EnlargeZone(window, raster ? &full : nullptr);
        ComputePrintTiles();
        if (CVelmoraApp* app = TheVelmoraApp())
            app->Trace(StrFormat("velmora-zone %.4f,%.4f,%.4f,%.4f page=%dx%d", window.left, window.bottom, window.right,
                                 window.top, m_state.PageWidth, m_state.PageHeight));
        Redraw();
        return;
    default: break;
    }
    // The order counts: the test paper must be in place before the paper size is read, and the
    // overlaps must be taken from the settings before ZoneBoxSize uses them.
    ApplyTestPaper();
    const PageSize paper = GetPrinterPaperSize();
    TakeDrawingMargins();
    const std::array<int, 2> sheets = ZoneSheets(*item);
    const double scale = raster ? c->Raster->Settings.printScale : c->Dxf->Settings.printScale;
    const auto box = ZoneBoxSize(paper.width, paper.height, m_overlapX, m_overlapY, sheets[0], sheets[1], scale);
    CVelmoraApp* app = TheVelmoraApp();
    if (!box) {
        if (app)
            app->Trace("velmora-zone-box none");
        return;  // a zone of no size leaves the window as it was
    }
    m_mouse.ZoneBoxWidth = (*box)[0];
    m_mouse.ZoneBoxHeight = (*box)[1];
    // ZoneBoxHalfPixels works from the current screen transform, so it is rebuilt before the box
    // is tested. The mouse mode is still idle at this point, and a box that is refused leaves no
    // box on the cursor.
    ComputePageExtents();
    SetupDrawingArea(m_state.PageWidth, m_state.PageHeight, false);
    if (ZoneBoxHalfPixels().x < 0) {
        // A box beyond the largest page the window draws: the window stays as it was.
        if (app)
            app->Trace("velmora-zone-box too-large");
        return;
    }
    m_mouse.MouseMode = kMouseZoneBox;
    m_mouse.ZoneOperation = raster ? kZoneRasterSheets : kZoneDxfSheets;
    if (app)
        app->Trace(StrFormat("velmora-zone-box %.4fx%.4f", m_mouse.ZoneBoxWidth, m_mouse.ZoneBoxHeight));
    ShowMessage(std::string());
}

void CVelmoraView::OnRasterZoom(int id)
{
    CDocumentContent* c = Content();
    if (!c || !c->Raster)
        return;
    CVelmoraApp* app = TheVelmoraApp();
    // Fits the page to the visible window; the other ids compute a new page from the present one.
    // When RasterZoomPage gives nothing, the size stays and there is no redraw.
    if (id == 3872) {
        FitPageToPrintWindow();
    } else if (const auto page = RasterZoomPage(id, *c->Raster, m_state.PageWidth, m_state.PageHeight)) {
        m_state.PageWidth = (*page)[0];
        m_state.PageHeight = (*page)[1];
    } else {
        if (app)
            app->Trace(StrFormat("velmora-raster-zoom unchanged %dx%d", m_state.PageWidth, m_state.PageHeight));
        return;
    }
    if (app)
        app->Trace(StrFormat("velmora-raster-zoom %dx%d", m_state.PageWidth, m_state.PageHeight));
    Redraw();
}

bool CVelmoraView::HandlePictureCommand(int id)
{
    CDocumentContent* c = Content();
    if (!c)
        return false;
    if (const std::optional<PrintScaleChoice> choice = PrintScaleForCommand(id)) {
        // Ids from 3840 up belong to the raster window, lower ones to the DXF window.
        const bool raster = id >= 3840;
        if (raster ? !c->Raster : !c->Dxf)
            return true;
        int& fit = raster ? c->Raster->Settings.fullSize : c->Dxf->Settings.fullSize;
        double& scale = raster ? c->Raster->Settings.printScale : c->Dxf->Settings.printScale;
        fit = choice->fitToPage ? 1 : 0;
        // Fit to page leaves the stored scale alone. It still enters the size of the sheet box in
        // OnChooseZone.
        if (!choice->fitToPage)
            scale = choice->scale;
        if (CVelmoraApp* app = TheVelmoraApp())
            app->Trace(StrFormat("velmora-print-scale %g fit=%d", scale, fit));
        ComputePrintTiles();
        Redraw();
        return true;
    }
    bool raster = false;
    if (ZoneItemForCommand(id, raster)) {
        OnChooseZone(id);
        return true;
    }
    if (id >= 3872 && id <= 3887) {
        OnRasterZoom(id);
        return true;
    }
    switch (id) {
    case 33111:
        // Starts calibration: two clicks mark a known length, and OnLeftButtonDown asks for its
        // value after the second.
        m_mouse.MouseMode = kMouseFirstEnd;
        m_mouse.ZoneOperation = kZoneCalibration;
        m_band = {};
        ShowMessage(LoadString(kMsgFirstCalibrationEnd));
        return true;
    case 33120: SaveRaster(false); return true;
    case 33121: SaveRaster(true); return true;
    case 33126: OnExportDxfToRaster(); return true;
    default: return false;
    }
}

void CVelmoraView::SaveRaster(bool askName)
{
    CDocumentContent* c = Content();
    if (!c || !c->Raster || !c->Raster->Image.IsValid())
        return;
    CRasterDocument& r = *c->Raster;
    std::filesystem::path file = r.File;
    if (askName) {
        file = ChooseRasterFile(GetFrame(), r.File);
        if (file.empty())
            return;
    }
    CVelmoraApp* app = TheVelmoraApp();
    // The format follows from the file name, also for a plain save. A picture whose own name has
    // no format that can be written is reported here, before the disk is touched.
    const std::optional<int> type = RasterSaveType(file);
    if (!type) {
        ReportError(kMsgNotARasterFile, file.string().c_str());
        return;
    }
    std::string error;
    bool saved = false;
    {
        // The inner block ends the busy cursor before an error is reported.
        wxBusyCursor wait;
        // Through a temporary file and a rename: a failed save leaves the old picture whole.
        saved = r.Image.Save(file, *type, &error);
    }
    if (app)
        app->Trace(std::string("velmora-raster-saved ") + (saved ? "ok " : "failed ") + file.string());
    if (!saved) {
        ReportError(kMsgRasterNotSaved, file.string().c_str(), error.c_str());
        return;
    }
    // The document takes the new name only after a successful save, so a failed one leaves title
    // and file as they were and a later plain save still goes to the old file.
    if (askName) {
        r.File = file;
        if (GetDocument())
            GetDocument()->SetTitle(W(file.string()));
        if (GetFrame())
            GetFrame()->SetLabel(W(file.string()));
    }
}

void CVelmoraView::OnExportDxfToRaster()
{
    CDocumentContent* c = Content();
    if (!c || !c->Dxf)
        return;
    CDxfDocument& d = *c->Dxf;
    CDialRisoluzioneRaster resolution(GetFrame());
    if (resolution.ShowModal() != wxID_OK)
        return;
    const int dpi = resolution.Resolution();
    const std::filesystem::path file = ChooseRasterFile(GetFrame(), {});
    if (file.empty())
        return;
    // Any other extension would get BMP bytes under a name that says otherwise.
    const std::optional<int> type = RasterSaveType(file);
    if (!type) {
        ReportError(kMsgNotARasterFile, file.string().c_str());
        return;
    }
    CVelmoraApp* app = TheVelmoraApp();
    const bool bw = d.Settings.blackAndWhite != 0;
    // The bit depth depends on both the black and white setting and the chosen format, so the type
    // has to be known first. The depth then picks the message for a bitmap that could not be made.
    const int bits = ExportBitsPerPixel(bw, *type);
    const int failure = bits == 1 ? kMsgExportBitmapBw : kMsgExportBitmapColour;
    const double unit = d.Settings.unit > 0 ? d.Settings.unit : 1.0;
    bool saved = false;
    std::string error;
    {
        wxBusyCursor wait;
        // An empty print window has no width to divide by: no bitmap.
        const auto size = ExportBitmapSize(d.Window.Width() * unit, d.Window.Height() * unit, dpi);
        std::unique_ptr<CDibSection> dib = size ? RenderDxfToDib(d, d.Window, (*size)[0], (*size)[1], bits) : nullptr;
        if (!dib) {
            if (app)
                app->Trace("velmora-raster-export failed " + file.string());
            // With no bitmap size the black and white message is used whatever the depth; the
            // message chosen by depth is for a drawing that failed to render.
            ReportError(size ? failure : kMsgExportBitmapBw);
            return;
        }
        // GIF, TGA and PCX are written by the raster image class, so the bitmap is converted
        // first, and a failed conversion skips the save. The remaining formats are written
        // straight from the bitmap.
        if (*type == kRasterGif || *type == kRasterTga || *type == kRasterPcx) {
            CRasterImage image;
            saved = DibToRasterImage(*dib, dpi, image) && image.Save(file, *type, &error);
        } else {
            saved = SaveDibByTypeCode(*dib, file, *type, dpi);
        }
        if (app)
            app->Trace(StrFormat("velmora-raster-export %s %dx%d bits=%d %s", saved ? "ok" : "failed", dib->Width(),
                                 dib->Height(), bits, file.string().c_str()));
    }
    Redraw();
    if (!saved) {
        ReportError(kMsgExportBitmapBw);
        return;
    }
    // The request is global and is read by OpenRequestedDocument, so kind and name must both be
    // set before that call. The file just written then opens in a raster window of its own.
    CDocumentRequest& r = GlobalDocumentRequest();
    r.Kind = 21;
    r.FileName = file.string();
    if (app)
        app->OpenRequestedDocument();
}

void CVelmoraView::TraceCanvas()
{
    CVelmoraApp* app = TheVelmoraApp();
    const char* file = app && app->TestMode() ? std::getenv("VELMORA_TEST_CANVAS_FILE") : nullptr;
    if (!file || !m_canvas)
        return;
    // Where the window tests point the mouse: the canvas on the screen and its scroll position.
    const wxPoint origin = m_canvas->GetScreenPosition();
    const wxSize size = m_canvas->GetClientSize();
    // The canvas origin in scroll-area pixels is the scroll offset: scrolled 300 pixels to the
    // right, x is 300.
    const wxPoint scroll = m_canvas->CalcUnscrolledPosition(wxPoint(0, 0));
    const std::string text = StrFormat("%d %d %d %d %d %d %d %d\n", origin.x, origin.y, size.x, size.y, scroll.x, scroll.y,
                                       m_state.PageWidth, m_state.PageHeight);
    // Shared by all windows, so a window writes only when its line differs from the last one
    // written by any of them.
    static std::string last;
    if (text == last)
        return;
    last = text;
    // The inner block closes the stream before the rename, so a test reading the final name does
    // not meet a half-written line.
    const std::string temp = std::string(file) + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
    }
    std::rename(temp.c_str(), file);
}

}  // namespace velmora
