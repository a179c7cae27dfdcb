/*
 * Shows one document window: a canvas paints it from a back buffer, a drawing frame maps page
 * millimetres to device pixels, and the document kind picks the drawing routine. Commands change
 * m_state or the document's content and then call Redraw, which drops the buffer; the paint that
 * follows comes back through OnDraw to DrawDocument. Printouts enter the same DrawDocument with a
 * page number, so window and paper share their drawing code. There the page extents come first,
 * then the drawing area, then the page itself. For tiled kinds ComputePrintTiles has to fill
 * m_tiles before pages are counted or printed.
 */
#include "app/ui/velmora_view.h"

#include "app/core/command_table.h"
#include "document/document_kind.h"
#include "document/document_request.h"
#include "app/ui/child_frame.h"
#include "app/ui/main_frame.h"
#include "app/ui/menu_builder.h"
#include "app/ui/section_editor_mouse.h"
#include "app/ui/velmora_app.h"
#include "app/ui/velmora_doc.h"
#include "app/ui/velmora_printout.h"
#include "app/core/polar_tables.h"
#include "cnc/ui/rib_addon_dialogs.h"
#include "cnc/ui/rib_view_commands.h"
#include "platform/device/cairo_device.h"
#include "platform/program_folder.h"
#include "platform/ui/pdf_printer.h"
#include "platform/ui/wx_drawing_device.h"
#include "render/cp_graphs.h"
#include "render/polar_graphs.h"
#include "shared/settings/file_hand_off.h"
#include "shared/ui/dial_assistente.h"
#include "xfoil/polars/ui/polar_scale_dialog.h"
#include "platform/reporter.h"
#include "platform/ui/wx_drawing_device.h"
#include "render/panel_sheets.h"
#include "render/picture_pages.h"
#include "import/dxf/ui/dial_livelli_dxf.h"
#include "import/dxf/ui/dial_parametri_dxf.h"
#include "import/raster/ui/dial_parametri_raster.h"
#include "import/raster/raster_settings.h"
#include "render/section_pages.h"
#include "shared/ui/dial_opzioni_apertura.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgPaperOrientation = 62473;
constexpr int kMsgOverlapTooWide = 64002;
constexpr int kMsgWrittenNotOpened = 64410;
// The printed line thickness of the panel sheets when none is set (mm).
constexpr double kDefaultSheetLineWidthMm = 0.4;

// Text inside the program is UTF-8. FromUTF8 gives an empty string for bytes that are not valid
// UTF-8, so such a text shows as nothing.
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// A table the program has written goes to the user's application for its type; with none to
// take it the user learns where the file is. Test runs hand it on only when asked to.
void HandOffWrittenFile(CVelmoraApp* app, const std::filesystem::path& file)
{
    if (app && app->TestMode() && !std::getenv("VELMORA_TEST_HAND_OFF"))
        return;
    wxBusyCursor wait;
    if (!CFileHandOff::OpenWithDefaultApplication(file))
        ReportInformation(kMsgWrittenNotOpened, file.string().c_str());
}

// The scrolled window of a view: paints through the view, never erases (the drawing covers it).
// The document is drawn into a back buffer of the client area; a paint with the buffer still
// good (only the rubber band moved) copies it and draws the band over it, so the band never
// leaves a trace and never costs a repaint of the document.
class CVelmoraCanvas : public wxScrolledWindow {
public:
    CVelmoraCanvas(wxWindow* parent, CVelmoraView* view)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL), m_view(view)
    {
        // With this style the system does not clear the window before a paint. The back buffer
        // covers the whole client area, so a clear would show as flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // One scroll step is 10 pixels, while the virtual size given by the view is in pixels.
        SetScrollRate(10, 10);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        // Turns a window position into one of the whole scroll area: with the window scrolled down
        // by 30 pixels, a click at y = 5 becomes y = 35. The handlers hold their own copies of
        // this lambda and of the editor one, since both locals end with the constructor.
        auto at = [this](wxMouseEvent& e) { return CalcUnscrolledPosition(e.GetPosition()); };
        // The section editors of kinds 8 and 9 take their windows' mouse first; the view's own
        // handling (zones, bands, calibration, readouts) gets what they leave.
        auto editor = [this](wxMouseEvent& e) { return m_view && HandleSectionEditorMouse(*m_view, *this, e); };
        // Each mouse handler keeps the same order: the section editor first, whose claim ends the
        // event, then the view, then Skip for the default handling. After Detach both the editor
        // and the view are left out and just Skip remains.
        Bind(wxEVT_LEFT_DOWN, [this, at, editor](wxMouseEvent& e) {
            SetFocus();
            if (editor(e))
                return;
            if (m_view)
                m_view->OnLeftButtonDown(at(e));
            e.Skip();
        });
        Bind(wxEVT_LEFT_UP, [this, at, editor](wxMouseEvent& e) {
            if (editor(e))
                return;
            if (m_view)
                m_view->OnLeftButtonUp(at(e));
            e.Skip();
        });
        Bind(wxEVT_LEFT_DCLICK, [this, at, editor](wxMouseEvent& e) {
            if (editor(e))
                return;
            if (m_view)
                m_view->OnLeftButtonDoubleClick(at(e));
            e.Skip();
        });
        Bind(wxEVT_RIGHT_DCLICK, [this, at, editor](wxMouseEvent& e) {
            if (editor(e))
                return;
            if (m_view)
                m_view->OnRightButtonDoubleClick(at(e));
            e.Skip();
        });
        Bind(wxEVT_MOTION, [this, at, editor](wxMouseEvent& e) {
            if (editor(e))
                return;
            if (m_view)
                m_view->OnMouseMove(at(e));
            e.Skip();
        });
        // The toolbar reflects the active window, so a change of focus asks for a fresh state.
        // Skip is needed because the focus event must still reach the default handling.
        Bind(wxEVT_SET_FOCUS, [](wxFocusEvent& e) {
            if (CVelmoraApp* app = TheVelmoraApp())
                app->RequestToolbarUpdate();
            e.Skip();
        });
    }
    // Called as the view closes, because Destroy on a frame is deferred and the canvas can still
    // receive events after the view has gone. From then on the lambdas and Paint find a null view
    // and leave it alone.
    void Detach() { m_view = nullptr; }
    // The document changed: the next paint draws it again.
    void InvalidateBack() { m_backValid = false; }

private:
    void Paint()
    {
        // The paint DC is made before any return: on Windows a paint handler that creates none
        // leaves the region invalid, and paint events keep coming.
        wxPaintDC dc(this);
        const wxSize client = GetClientSize();
        const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
        if (client.x <= 0 || client.y <= 0)
            return;
        // A drawing that pumps events (a long build's progress window) may bring a paint of its
        // own: the buffer being drawn is not touched again, that paint shows what there is.
        if (m_drawing) {
            if (m_back.IsOk())
                dc.DrawBitmap(m_back, 0, 0);
            return;
        }
        // The buffer holds just the visible part of the scroll area, so a resize or a scroll makes
        // it stale as much as a changed document does.
        if (!m_backValid || m_back.GetSize() != client || origin != m_backOrigin) {
            m_drawing = true;
            // A bitmap of the right size is used again with its old pixels in it, so the drawing
            // has to cover the whole area; DrawPageFrame's grey rectangle does that.
            wxBitmap back = m_back.IsOk() && m_back.GetSize() == client ? m_back : wxBitmap(client, 24);
            // The member is emptied while the bitmap is selected into the memory DC. A paint
            // nested in the drawing then finds no usable bitmap and returns without copying from
            // one that is in use.
            m_back = wxBitmap();
            {
                // DoPrepareDC shifts the DC by the scroll position, so OnDraw works in scroll-area
                // coordinates. The inner block ends before the bitmap goes back to m_back, which
                // deselects it from the memory DC before it is drawn to the window.
                wxMemoryDC mdc(back);
                DoPrepareDC(mdc);
                if (m_view)
                    m_view->OnDraw(&mdc);
            }
            m_back = back;
            m_drawing = false;
            m_backValid = true;
            m_backOrigin = origin;
        }
        dc.DrawBitmap(m_back, 0, 0);
        if (m_view) {
            // The overlay goes on the window's DC, after the copy and outside the buffer. This DC
            // has not been through DoPrepareDC, so it counts from the client area's corner and not
            // from the scroll area's.
            m_view->DrawOverlay(dc);
            m_view->TraceCanvas();
        }
    }

    // Not owned; null once Detach has run.
    CVelmoraView* m_view;
    wxBitmap m_back;
    // The scroll position the buffer was drawn for, in pixels of the scroll area.
    wxPoint m_backOrigin;
    bool m_backValid = false;
    // True while the view draws into the buffer; it keeps a nested paint from starting a second
    // drawing.
    bool m_drawing = false;
};

// Measures the main frame's client area for the window size calculations, with 1200 x 800 standing
// in when there is no frame. GetMetric returns -1 for a metric the platform lacks, hence the lower
// limit of 0.
WindowMetrics MetricsOf(CMainFrame* frame)
{
    WindowMetrics m;
    wxSize client = frame ? frame->GetClientWindow()->GetClientSize() : wxSize(1200, 800);
    m.clientWidth = client.x;
    m.clientHeight = client.y;
    m.frameBorder = std::max(0, wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_Y));
    m.captionHeight = std::max(0, wxSystemSettings::GetMetric(wxSYS_CAPTION_Y));
    return m;
}

}  // namespace

// Lets wxWidgets create the view from its class information, which is why the constructor takes no
// arguments and reads what it needs from the application and the global request.
wxIMPLEMENT_DYNAMIC_CLASS(CVelmoraView, wxView);

CVelmoraView::CVelmoraView()
{
    CVelmoraApp* app = TheVelmoraApp();
    // Counted before InitialSize is called below, so a count of 1 there means that this is the
    // sole view. The destructor takes the count back.
    if (app)
        ++app->OpenViewCount;
    // wxWidgets ids are turned back into the program's command numbers first. A command that
    // HandleCommand refuses is skipped, so the event goes on to the next handler.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (!HandleCommand(FromWxId(e.GetId())))
            e.Skip();
    });
    m_animationTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A tick may still arrive after the animation was paused, so the state is checked again
        // here. Tick works out the next page from the present one and the page count, and Redraw
        // shows it at once.
        if (Kind() != 11 || !m_animation.Running())
            return;
        m_state.DrawingPage = m_animation.Tick(m_state.DrawingPage, m_state.DrawingPageCount);
        Redraw();
    });
    // The document does not exist yet: the kind comes from the request being opened.
    m_state.InitialSize(GlobalDocumentRequest().Kind, app && app->OpenViewCount == 1,
                        MetricsOf(app ? app->MainFrame() : nullptr));
}

CVelmoraView::~CVelmoraView()
{
    m_animationTimer.Stop();
    if (CVelmoraApp* app = TheVelmoraApp())
        --app->OpenViewCount;
}

bool CVelmoraView::OnCreate(wxDocument* doc, long)
{
    CVelmoraApp* app = TheVelmoraApp();
    // Without a main frame there is no parent for the child window; false makes the creation of
    // the view fail.
    if (!app || !app->MainFrame())
        return false;
    auto* frame = new CChildFrame(doc, this, app->MainFrame(), doc->GetTitle());
    // The canvas is a child of the frame and is destroyed with it; the view keeps just a plain
    // pointer.
    m_canvas = new CVelmoraCanvas(frame, this);
    m_canvas->SetVirtualSize(m_state.PageWidth, m_state.PageHeight);
    SetFrame(frame);
    frame->Show();
    return true;
}

bool CVelmoraView::OnClose(bool deleteWindow)
{
    // The base class closes the document, which brings up the question in OnSaveModified. On a
    // refusal nothing has been taken down yet and the window goes on working.
    if (!wxView::OnClose(deleteWindow))
        return false;
    m_animationTimer.Stop();
    // The canvas is cut off from the view before the frame is destroyed, since Destroy does not
    // delete the frame at once and late paints or mouse events may still come.
    if (m_canvas)
        static_cast<CVelmoraCanvas*>(m_canvas)->Detach();
    // The preview draws through this view: it goes first.
    if (m_preview)
        m_preview->Close(true);
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

// While no document is attached, as during construction, the kind is that of the request being
// opened.
int CVelmoraView::Kind() const
{
    CDocumentContent* c = Content();
    return c ? c->Kind() : GlobalDocumentRequest().Kind;
}

// Null when the view has no document or one of another class, so callers test the result before
// use.
CDocumentContent* CVelmoraView::Content() const
{
    auto* doc = dynamic_cast<CVelmoraDoc*>(GetDocument());
    return doc ? &doc->Content() : nullptr;
}

void CVelmoraView::OnInitialUpdate()
{
    CVelmoraApp* app = TheVelmoraApp();
    int kind = Kind();
    // A sole window may be sized differently from one among several. The fit command for kinds 20
    // and 21 raises the view count around its call to make this false.
    bool only = app && app->OpenViewCount <= 1;
    WindowMetrics m = MetricsOf(app ? app->MainFrame() : nullptr);
    if (kind == 20 || kind == 21) {
        // The drawing's or picture's own shape, as large as the window holds it.
        const PageSize printed = PicturePrintExtents();
        // The ratio is width over height: 420 x 297 mm gives 1.414. A picture without a size gives
        // 0.
        const double ratio = printed.height > 0 ? printed.width / printed.height : 0.0;
        m_state.FitToExtents(ratio, only, m);
        if (app && Content())
            app->Trace(PictureTrace());
    } else if (IsPanelKind(kind)) {
        SetSheetLineWidth(CIniFile().GetDouble("PreparaStampa", "SpessoreLinea", kDefaultSheetLineWidthMm));
        // The sheet's own shape, as large as the window holds it, so that the page's x and y
        // scales agree with the drawing's single scale and the tile grid falls where it cuts.
        const CDocumentContent* c = Content();
        const CSheetPage* page = c ? c->CurrentPage() : nullptr;
        const double ratio = page && page->m_dHeight > 0 ? page->m_dWidth / page->m_dHeight : 0.0;
        m_state.FitToExtents(ratio, only, m);
    }
    // Follows the sizing and comes before the redraw, because the page shown must already lie
    // within the kind's page count when it is drawn.
    SetKindPageCount();
    if (m_canvas)
        m_canvas->SetVirtualSize(m_state.PageWidth, m_state.PageHeight);
    Redraw();
}

// Sets the contour width in millimetres on the sheets of a panel kind. When the panel has a Pages
// object the width goes there, otherwise to its own single page. Other kinds are left alone.
// Nothing is redrawn here; the caller does that.
void CVelmoraView::SetSheetLineWidth(double mm)
{
    CDocumentContent* c = Content();
    if (!c || !c->Panel || !IsPanelKind(c->Kind()))
        return;
    if (c->Panel->Pages)
        c->Panel->Pages->SetContourWidth(mm);
    else
        c->Panel->OwnPage.SetContourWidth(mm);
}

// Sets how many pages the page commands can step through. Kind 11 takes its number from the loaded
// content, so it is 0 while there is none; kinds not named here have one page.
void CVelmoraView::SetKindPageCount()
{
    int kind = Kind();
    if (IsSectionKind(kind))
        m_state.DrawingPageCount = 3;  // full rib or template, contour only, nose template
    else if (IsAlphaPolarKind(kind))
        m_state.DrawingPageCount = 5;
    else if (kind == 5)
        m_state.DrawingPageCount = 4;
    else if (kind == 11)
        m_state.DrawingPageCount = Content() ? Content()->PageCount : 0;
    else
        m_state.DrawingPageCount = 1;
    // The upper bound is at least 1 because std::clamp is undefined when its upper bound lies
    // below the lower one. Page 5 with a count of 3 becomes page 3, and a count of 0 gives page 1.
    m_state.DrawingPage = std::clamp(m_state.DrawingPage, 1, std::max(1, m_state.DrawingPageCount));
}

// Shows the present state at once. The virtual size follows the zoom, the buffer is marked stale,
// and Refresh and Update force the paint before the call returns. Without InvalidateBack the paint
// would merely copy the old picture; without Update the steps of a long job such as CleanRaster
// would not appear while it runs.
void CVelmoraView::Redraw()
{
    if (!m_canvas)
        return;
    m_canvas->SetVirtualSize(m_state.PageWidth, m_state.PageHeight);
    static_cast<CVelmoraCanvas*>(m_canvas)->InvalidateBack();
    m_canvas->Refresh(false);
    m_canvas->Update();
}

// ---- Drawing frame -------------------------------------------------------------------------

PageSize CVelmoraView::GetPrinterPaperSize() const
{
    CVelmoraApp* app = TheVelmoraApp();
    double w = kGraphPageWidthMm, h = kGraphPageHeightMm;
    if (app) {
        const wxPrintData& pd = app->PrintData();
        wxPrintPaperType* paper = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(pd.GetPaperId())
                                                          : nullptr;
        if (paper) {
            wxSize mm = paper->GetSizeMM();
            w = mm.x;
            h = mm.y;
        }
        // The paper database knows one size per paper id whatever the orientation, so landscape
        // exchanges the sides: A4, 210 x 297 mm, becomes 297 x 210.
        if (pd.GetOrientation() == wxLANDSCAPE)
            std::swap(w, h);
    }
    return CDrawingFrame::PaperForKind(Kind(), w, h);
}

void CVelmoraView::TakeDrawingMargins()
{
    // Cleared first so that a view without its document counts on no overlap instead of the values
    // of an earlier call. The overlaps depend on the paper's orientation and must be taken again
    // after it changes.
    m_overlapX = m_overlapY = 0.0;
    auto* doc = dynamic_cast<CVelmoraDoc*>(GetDocument());
    if (!doc)
        return;
    CVelmoraApp* app = TheVelmoraApp();
    doc->Tiling().PrintOverlaps(app && app->PrintData().GetOrientation() == wxLANDSCAPE, m_overlapX, m_overlapY);
}

// Chooses the page size in millimetres that the drawing frame maps to pixels. The kind decides
// between the printer's paper, the size already set and the picture's own printed size. It has to
// run before SetupDrawingArea, whose scale depends on the page.
void CVelmoraView::ComputePageExtents()
{
    PageSize paper = GetPrinterPaperSize();
    PageSize fitted{kGraphPageWidthMm, kGraphPageHeightMm};
    // PicturePrintExtents reads paper and tiling but not m_draw's page, so asking for it while
    // that page is being set causes no circle.
    if (Kind() == 20 || Kind() == 21)
        fitted = PicturePrintExtents();
    PageSize current = m_draw.Page();
    if (IsPanelKind(Kind())) {
        // The extents of the panel's drawing: the page shown (every page of a kind has the
        // kind's paper format).
        const CDocumentContent* c = Content();
        const CSheetPage* shown = c ? c->CurrentPage() : nullptr;
        current = shown ? PageSize{shown->m_dWidth, shown->m_dHeight} : paper;
    }
    m_draw.SetPage(CDrawingFrame::ComputePageExtents(Kind(), paper, current, fitted));
}

void CVelmoraView::SetupDrawingArea(int scrollWidth, int scrollHeight, bool printing)
{
    m_draw.SetupDrawingArea(Kind(), scrollWidth, scrollHeight, printing);
}

int CVelmoraView::ToDeviceX(double x) const
{
    return m_draw.ToDeviceX(x - m_tileOffsetX);
}

int CVelmoraView::ToDeviceY(double y) const
{
    return m_draw.ToDeviceY(y - m_tileOffsetY);
}

void CVelmoraView::MoveToWorld(double x, double y)
{
    // The current point is kept in device pixels, so the next segment starts on exactly the pixel
    // where the last one ended.
    m_current = wxPoint(ToDeviceX(x), ToDeviceY(y));
}

void CVelmoraView::LineToWorld(double x, double y)
{
    wxPoint p(ToDeviceX(x), ToDeviceY(y));
    // Without a DC the line is not drawn, but the current point still moves on.
    if (m_dc)
        m_dc->DrawLine(m_current, p);
    m_current = p;
}

// Draws the sheet on the screen: grey surroundings, a white page, a black shadow 4 pixels to the
// right and below, and the outline last so that it lies over the fills. Print and preview leave it
// out, as there the paper is the page.
void CVelmoraView::DrawPageFrame(int clientWidth, int clientHeight)
{
    if (!m_dc || m_printing)
        return;
    wxDC& dc = *m_dc;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(224, 224, 224)));
    // The grey covers the larger of window and scroll area plus 20 pixels, so no old pixels of a
    // reused back buffer are left at the edges, even when the page is smaller than the window.
    dc.DrawRectangle(0, 0, std::max(clientWidth, m_state.PageWidth) + 20, std::max(clientHeight, m_state.PageHeight) + 20);
    PageSize page = m_draw.Page();
    int x0 = ToDeviceX(0), y0 = ToDeviceY(0), x1 = ToDeviceX(page.width), y1 = ToDeviceY(page.height);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(x0 + 1, y0 + 1, x1 - x0, y1 - y0);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(x1, y0 + 4, 4, y1 - y0);
    dc.DrawRectangle(x0 + 4, y1, x1 - x0, 4);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Counts the sheets of paper that the drawing needs across and down, and keeps the result in
// m_tiles for PrintPageCount and CurrentTiling. Paper, overlaps and extents are taken afresh, so
// call it after a change of any of them. False means that the message has been shown and nothing
// can be tiled.
bool CVelmoraView::ComputePrintTiles()
{
    PageSize paper = GetPrinterPaperSize();
    TakeDrawingMargins();
    ComputePageExtents();
    PageSize extents = m_draw.Page();
    // The qualified name is needed because the member function of the same name hides the free
    // one.
    m_tiles = velmora::ComputePrintTiles(extents.width, extents.height, paper.width, paper.height, m_overlapX, m_overlapY);
    if (!m_tiles.ok) {
        // The count across is repeated alone to learn which direction failed. If it works, the
        // fault lies in the other one, and the message then names the vertical overlap and the
        // paper height.
        bool acrossBad = !CountTiles(extents.width, paper.width, m_overlapX).ok;
        ReportError(kMsgOverlapTooWide, acrossBad ? m_overlapX : m_overlapY, acrossBad ? paper.width : paper.height);
        return false;
    }
    return true;
}

// Three tiles across and two down make 6 printed pages. A failed tile count gives 0, so there is
// nothing to print. Kinds that are not tiled print one sheet for each drawing page, at least one.
int CVelmoraView::PrintPageCount() const
{
    if (IsTiledKind(Kind()))
        return m_tiles.ok ? m_tiles.across * m_tiles.down : 0;
    return std::max(1, m_state.DrawingPageCount);
}

// Kinds below 12 are printed in landscape on Letter, A3 and A4; other papers and higher kinds keep
// the orientation that is set. The change is made in the application's own print data, so it stays
// in force for later jobs.
void CVelmoraView::PreparePrintJob()
{
    CVelmoraApp* app = TheVelmoraApp();
    if (!app || Kind() >= 12)
        return;
    wxPrintData& pd = app->PrintData();
    wxPaperSize paper = pd.GetPaperId();
    if (pd.GetOrientation() == wxPORTRAIT && (paper == wxPAPER_LETTER || paper == wxPAPER_A3 || paper == wxPAPER_A4)) {
        ReportWarning(kMsgPaperOrientation);
        pd.SetOrientation(wxLANDSCAPE);
    }
}

void CVelmoraView::OnDraw(wxDC* dc)
{
    if (dc)
        DrawDocument(*dc, false, 0);
}

// Draws one page for the window or for a printout. The members m_dc, m_printing and m_printedPage
// carry the call's arguments to the drawing routines and are valid just until it returns. For a
// tiled kind the page number means a tile and goes to m_printedPage; for other kinds it replaces
// DrawingPage during the call. The screen passes 0, which leaves the page alone.
void CVelmoraView::DrawDocument(wxDC& dc, bool printing, int page)
{
    if (CVelmoraApp* app = TheVelmoraApp(); app && !printing)
        app->RequestToolbarUpdate();
    m_dc = &dc;
    m_printing = printing;
    // Both the printed page and the page numbers returned by the drawing routines are written to
    // DrawingPage. Putting the old value back keeps the window on its page: printing page 3 while
    // page 1 is shown leaves page 1 there.
    int savedPage = m_state.DrawingPage;
    m_tileOffsetX = m_tileOffsetY = 0;
    ComputePageExtents();
    if (printing) {
        if (IsTiledKind(Kind())) {
            m_printedPage = page;  // the panel, DXF and raster drawings find their own tile
        } else if (page >= 1) {
            m_state.DrawingPage = page;
        }
    }
    // Needs the extents from ComputePageExtents above, and everything drawn below needs the
    // mapping set here.
    SetupDrawingArea(m_state.PageWidth, m_state.PageHeight, printing);
    wxSize client = m_canvas ? m_canvas->GetClientSize() : wxSize(0, 0);
    DrawPageFrame(client.x, client.y);
    DrawKindPage(dc);
    m_state.DrawingPage = savedPage;
    m_tileOffsetX = m_tileOffsetY = 0;
    m_dc = nullptr;
    m_printing = false;
    m_printedPage = 0;
}

namespace {

// The drawing device of a page. On paper page y is negative device y: the device turns it down
// itself (its own mapping, under which text stays upright), not the device context, whose turn
// would mirror every text. The device context gets its orientation back when the guard goes.
struct PageDevice {
    PageDevice(wxDC& dc, bool printing) : m_dc(dc), m_printing(printing)
    {
        if (m_printing)
            m_dc.SetAxisOrientation(true, false);
        device = CreateDrawingDevice(m_dc);
        // With window extents of 1, 1 and viewport extents of 1, -1 the device reverses the sign
        // of y: a point at y = -1200 comes out 1200 units down the paper.
        if (device && m_printing) {
            device->SetMapMode(MapMode::Anisotropic);
            device->SetWindowExt(1, 1);
            device->SetViewportExt(1, -1);
        }
    }
    ~PageDevice()
    {
        // The device is let go first, while the DC still has the orientation it was created with.
        device.reset();
        if (m_printing)
            m_dc.SetAxisOrientation(true, true);
    }
    PageDevice(const PageDevice&) = delete;
    PageDevice& operator=(const PageDevice&) = delete;

    std::unique_ptr<CCairoDevice> device;

private:
    wxDC& m_dc;
    bool m_printing;
};

}  // namespace

void CVelmoraView::DrawSectionPages(wxDC& dc)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    PageDevice page(dc, m_printing);
    std::unique_ptr<CCairoDevice>& device = page.device;
    if (!device)
        return;
    SectionPageOptions options;
    options.page = m_state.DrawingPage;
    options.printing = m_printing;
    options.facingRight = m_state.RibFacesRight != 0;
    // Kind 6 has its own drawing, which takes neither the page number nor the other options.
    if (c->Kind() == 6) {
        DrawSectionComparison(*c, *device, m_draw);
        return;
    }
    // The null pointer stands where OnExportDxf passes its writer, so here the pages are just
    // drawn.
    CSectionPages pages(*c, *device, m_draw, nullptr);
    m_state.DrawingPage = c->Kind() == 10 ? pages.DrawInterpolatedRibSheet(options) : pages.DrawSectionPages(options);
}

void CVelmoraView::DrawPanelPages(wxDC& dc)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    PageDevice page(dc, m_printing);
    if (!page.device)
        return;
    PanelDrawOptions options;
    options.kind = c->Kind();
    options.printing = m_printing;
    // On the screen m_printedPage is 0 and becomes 1; in print it is the number of the tile,
    // counted from 1.
    options.page = std::max(m_printedPage, 1);
    options.sheetIndex = c->CurrentPageIndex;
    options.sheetCount = c->PageCount;
    options.tiling = CurrentTiling();
    const PanelTiling& t = options.tiling;
    CVelmoraApp* app = TheVelmoraApp();
    // Screen: one page; the sheets are paged by the sheet commands.
    m_state.DrawingPageCount = 1;
    m_state.DrawingPage = 1;
    const CSheetPage* shown = c->CurrentPage();
    if (app && app->TestMode() && !m_printing && shown) {
        // What the window shows, once per change, for the window tests.
        const std::string line = StrFormat("velmora-panel-page %d %d/%d %.0fx%.0f tiles=%d", c->Kind(),
                                           c->CurrentPageIndex + 1, c->PageCount, shown->m_dWidth, shown->m_dHeight,
                                           t.showTiles ? 1 : 0);
        if (line != m_panelTrace)
            app->Trace(line);
        m_panelTrace = line;
    }
    CPanelSheets sheets(*page.device, m_draw, shown, options);
    switch (c->Kind()) {
    case 12: sheets.DrawRibbedPlanform(); break;
    case 16: sheets.DrawFoamPlanform(); break;
    default: sheets.DrawPanelSheets(); break;
    }
}

// Gathers what the panel and picture drawings need to cut a page into sheets. Paper and overlaps
// are read afresh, while the numbers of tiles come from the last ComputePrintTiles and count as 1
// x 1 when that failed. The call also refreshes m_overlapX and m_overlapY.
PanelTiling CVelmoraView::CurrentTiling()
{
    PanelTiling t;
    const PageSize paper = GetPrinterPaperSize();
    TakeDrawingMargins();
    t.paperWidth = paper.width;
    t.paperHeight = paper.height;
    t.overlapX = m_overlapX;
    t.overlapY = m_overlapY;
    t.across = m_tiles.ok ? m_tiles.across : 1;
    t.down = m_tiles.ok ? m_tiles.down : 1;
    CVelmoraApp* app = TheVelmoraApp();
    t.landscape = app && app->PrintData().GetOrientation() == wxLANDSCAPE;
    auto* tilingDoc = dynamic_cast<CVelmoraDoc*>(GetDocument());
    t.continuous = tilingDoc && tilingDoc->Tiling().FoglioContinuo != 0;
    t.showTiles = m_state.ShowPrintGrid != 0;
    return t;
}

namespace {

// The DXF drawing shows and prints its print window (the zone chosen), which the picture pages
// take from the document's extents: for one draw the window stands in for them.
struct DxfPrintWindowScope {
    explicit DxfPrintWindowScope(CDxfDocument* doc) : m_doc(doc)
    {
        // Without a drawing, or with a window that has no width or height, the extents stay as
        // they are. The pointer is cleared in that case so that the destructor does not overwrite
        // them with the empty m_full.
        if (m_doc && m_doc->Window.Width() > 0 && m_doc->Window.Height() > 0) {
            m_full = m_doc->Extents;
            m_doc->Extents = m_doc->Window;
        } else {
            m_doc = nullptr;
        }
    }
    ~DxfPrintWindowScope()
    {
        if (m_doc)
            m_doc->Extents = m_full;
    }
    DxfPrintWindowScope(const DxfPrintWindowScope&) = delete;
    DxfPrintWindowScope& operator=(const DxfPrintWindowScope&) = delete;

private:
    CDxfDocument* m_doc;
    CViewExtents m_full;
};

}  // namespace

// The printed size of a DXF drawing or raster picture. For a DXF the chosen print window counts
// instead of the whole drawing. A view with nothing loaded gives a zero size, which
// OnInitialUpdate checks before dividing by the height.
PageSize CVelmoraView::PicturePrintExtents()
{
    CDocumentContent* c = Content();
    if (!c)
        return {};
    if (c->Kind() == 20 && c->Dxf) {
        const DxfPrintWindowScope window(c->Dxf.get());
        return DxfPrintExtents(*c->Dxf, CurrentTiling());
    }
    if (c->Kind() == 21 && c->Raster)
        return RasterPrintExtents(*c->Raster, CurrentTiling());
    return {};
}

std::string CVelmoraView::PictureTrace()
{
    const CDocumentContent* c = Content();
    const std::string name = GetDocument() ? GetDocument()->GetTitle().utf8_string() : std::string();
    if (c && c->Raster) {
        const CRasterImage& image = c->Raster->Image;
        return StrFormat("velmora-raster %dx%d %s", image.GetWidth(), image.GetHeight(), name.c_str());
    }
    if (c && c->Dxf) {
        const CViewExtents& e = c->Dxf->Extents;
        const DxfDrawingData* data = c->Dxf->Drawing.Data();
        return StrFormat("velmora-dxf %s entities=%d extents=%.4f,%.4f,%.4f,%.4f", name.c_str(),
                         data ? static_cast<int>(data->top.Count()) : 0, e.left, e.bottom, e.right, e.top);
    }
    return "velmora-picture none";
}

void CVelmoraView::DrawPicturePages(wxDC& dc)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    // Lasts for the whole routine, so screen and paper show the same zone. For a raster document
    // the DXF pointer is null and the scope does nothing.
    const DxfPrintWindowScope window(c->Dxf.get());
    const int kind = c->Kind();
    PictureDrawOptions o;
    o.printing = m_printing;
    o.page = std::max(m_printedPage, 1);
    o.tiling = CurrentTiling();
    // The renderer polls Escape, which asks the display: once in a few thousand entities.
    int polls = 0;
    // The key is asked for at the 4096th call, the 8192nd and so on; in the calls between, the &&
    // stops before the display is touched.
    const DxfCancel cancel = [&polls] { return ++polls % 4096 == 0 && wxGetKeyState(WXK_ESCAPE); };
    if (m_printing) {
        // Printer units with y downwards from the printable area's corner, as the pictures and
        // the DXF renderer count.
        dc.SetAxisOrientation(true, false);
        if (std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc)) {
            if (kind == 20)
                DrawDxfDrawing(*device, m_draw, c->Dxf.get(), o, cancel);
            else
                DrawRaster(*device, m_draw, c->Raster.get(), o);
        }
        // Puts back the orientation that MapToTenthsOfMillimetre gave the DC, with y upwards.
        dc.SetAxisOrientation(true, true);
        return;
    }
    const wxSize client = m_canvas ? m_canvas->GetClientSize() : wxSize(0, 0);
    const wxPoint start = m_canvas ? m_canvas->CalcUnscrolledPosition(wxPoint(0, 0)) : wxPoint(0, 0);
    o.scrollWidth = m_state.PageWidth;
    o.scrollHeight = m_state.PageHeight;
    o.visibleLeft = start.x;
    o.visibleTop = start.y;
    o.visibleWidth = client.x;
    o.visibleHeight = client.y;
    if (kind == 21) {
        if (std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc))
            DrawRaster(*device, m_draw, c->Raster.get(), o);
        return;
    }
    // The drawing goes into a picture of the part of the scroll area that shows, where thin
    // lines are drawn straight into the pixels, then onto the window in one piece.
    const int w = std::min(client.x, m_state.PageWidth - start.x), h = std::min(client.y, m_state.PageHeight - start.y);
    // The image covers just the part of the page that shows: a page 1000 pixels wide, scrolled by
    // 900 in a window of 300, needs 100 columns. With nothing visible no image is made and the
    // routine ends.
    std::unique_ptr<CCairoDevice> image = w > 0 && h > 0 ? CCairoDevice::CreateImage(w, h) : nullptr;
    if (!image)
        return;
    image->SetDirectThinLines(true);
    // The negative origin brings the visible corner to pixel 0, 0 of the image: scrolled down by
    // 120, row 120 of the page is drawn on row 0.
    o.originX = -start.x;
    o.originY = -start.y;
    DrawDxfDrawing(*image, m_draw, c->Dxf.get(), o, cancel);
    // Pending drawing has to reach the pixels before the snapshot is taken. The image is released
    // before the copy to the window.
    image->Flush();
    const CDeviceImage pixels = image->Snapshot();
    image.reset();
    // The DC is already shifted by the scroll position, so the target rectangle counts from the
    // scroll area's corner and starts at start.x, start.y.
    if (std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc))
        device->DrawImage(pixels, CDeviceRect{start.x, start.y, start.x + w, start.y + h});
}

void CVelmoraView::CleanRaster(int level)
{
    CDocumentContent* c = Content();
    // Cleaning applies to two-colour pictures; for others the command does nothing.
    if (!c || !c->Raster || !c->Raster->IsTwoColour())
        return;
    wxBusyCursor wait;
    // The picture is changed in place and the callback redraws the window as the work goes on. The
    // qualified name reaches the free function, which the member would otherwise hide.
    const long cleaned = velmora::CleanRaster(c->Raster->Image, level, [this] { Redraw(); });
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace("velmora-raster-cleaned " + std::to_string(level) + " " + std::to_string(cleaned));
    Redraw();
}

void CVelmoraView::RunRasterProperties()
{
    CDocumentContent* c = Content();
    if (!c || !c->Raster)
        return;
    CRasterDocument& r = *c->Raster;
    RasterPictureFacts facts;
    facts.width = r.Image.GetWidth();
    facts.height = r.Image.GetHeight();
    facts.storedDpi = r.Image.GetDpi();
    facts.currentDpi = r.ScaleResolution;
    CDialParametriRaster dialog(GetFrame(), r.Settings, facts);
    // On OK a confirmed resolution in dots per inch becomes millimetres per pixel, since an inch
    // has 25.4 mm: 300 dpi gives 25.4 / 300 = 0.084667.
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A resolution that cannot give a size keeps the picture's calibration.
    if (const std::optional<double> dpi = dialog.ConfirmedResolution())
        c->SetRasterScale(25.4 / *dpi);
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace(StrFormat("velmora-raster-scale %.6f", r.Scale));
    // The printed size follows from the scale, so the tiles are counted again before the grid is
    // redrawn.
    ComputePrintTiles();
    Redraw();
}

void CVelmoraView::OnExportDxf()
{
    auto* doc = dynamic_cast<CVelmoraDoc*>(GetDocument());
    if (!doc || (Kind() != 1 && Kind() != 2 && Kind() != 10))
        return;
    // The section drawings have three pages, and the number chooses both the geometry and the file
    // that BeginExport asks for.
    const int page = std::clamp(m_state.DrawingPage, 1, 3);
    std::filesystem::path path;
    if (!doc->BeginExport(page, path))
        return;
    // The export repaint: the page's drawing hands its geometry to the writer; what it draws
    // goes to a scratch image, since only the writer's copy matters here.
    bool written = false;
    if (auto scratch = CCairoDevice::CreateImage(16, 16)) {
        // The export does not pass through DrawDocument, so it sets extents and drawing area
        // itself; the page drawing works from that mapping.
        ComputePageExtents();
        SetupDrawingArea(m_state.PageWidth, m_state.PageHeight, false);
        SectionPageOptions options;
        options.page = page;
        options.exporting = true;
        options.facingRight = m_state.RibFacesRight != 0;
        CSectionPages pages(doc->Content(), *scratch, m_draw, &doc->Export());
        if (Kind() == 10)
            pages.DrawInterpolatedRibSheet(options);
        else
            pages.DrawSectionPages(options);
        written = doc->EndExport();
    } else {
        // BeginExport has already opened the file, so without a scratch image the export is given
        // up instead of being left open.
        doc->Export().Abandon();
    }
    CVelmoraApp* app = TheVelmoraApp();
    if (app)
        app->Trace(std::string("velmora-export ") + (written ? "ok " : "failed ") + path.string());
    // The dialog that offers to open the file is modal and would hold up a test run.
    if (written && !(app && app->TestMode())) {
        CDialOpzioniApertura options(GetFrame());
        options.RunForFile(path);
    }
    Redraw();
}

void CVelmoraView::DrawPolarPages(wxDC& dc)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    {
        PageDevice page(dc, m_printing);
        if (page.device) {
            // Printing passes the paper size in millimetres; zeros mark a drawing for the screen.
            PageSize drawing = m_printing ? GetPrinterPaperSize() : PageSize{};
            CPolarGraphs graphs(*c, *page.device, m_draw);
            m_state.DrawingPage = graphs.DrawPolars(m_state.DrawingPage, drawing.width, drawing.height);
            if (!m_printing) {
                // The read-out data are kept from the screen drawing alone. A printed page has
                // another scale, and its values would not match the mouse positions in the window.
                m_polarReadOut = graphs.ReadOut;
                m_polarReadOutGraphs = graphs.ReadOutGraphs;
            }
        }
    }
    // The flag is set before the call is queued, so further paints that come before the tip do not
    // queue it again. The weak reference turns null if the canvas is destroyed meanwhile, and the
    // tip is then dropped.
    if (!m_printing && !c->Polars.MissingPointsShown) {
        // Not from inside the paint: the tip is a modal window.
        c->Polars.MissingPointsShown = 1;
        wxWeakRef<wxWindow> canvas(m_canvas);
        wxTheApp->CallAfter([this, canvas] {
            if (canvas)
                ShowMissingPointsHint();
        });
    }
}

void CVelmoraView::DrawCpPages(wxDC& dc)
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    PageDevice page(dc, m_printing);
    if (!page.device)
        return;
    PageSize drawing = m_printing ? GetPrinterPaperSize() : PageSize{};
    CCpGraphs graphs(*c, *page.device, m_draw);
    const int drawn = graphs.DrawCpGraphs(m_state.DrawingPage, m_state.CpGraphKind, drawing.width, drawing.height);
    // Raised to at least 1, as pages are counted from 1.
    m_state.DrawingPage = std::max(drawn, 1);
}

void CVelmoraView::ShowMissingPointsHint()
{
    CDocumentContent* c = Content();
    if (!c)
        return;
    CPolarDocument& p = c->Polars;
    // The hint is worked out with the flag cleared. It is set again before the modal tip opens, so
    // that a repaint behind the tip does not queue another one.
    p.MissingPointsShown = 0;
    const CPolarDocument::Hint hint = p.MissingPointsHint();
    p.MissingPointsShown = 1;
    if (!hint.message)
        return;
    CVelmoraApp* app = TheVelmoraApp();
    if (app)
        app->Trace("velmora-polar-hint " + std::to_string(hint.message) + " " + std::to_string(p.PolarRowsFound) +
                   "/" + std::to_string(p.PolarGridPoints));
    const int answer = g_Assistente.ShowTip(6, hint.text, hint.yesNo, hint.yesNo, !hint.yesNo, GetFrame());
    if (answer == CDialAssistente::kYes)
        CPolarDocument::AcceptMissingPointsHint(hint);
}

void CVelmoraView::ShowPolarTables()
{
    CDocumentContent* c = Content();
    if (c && c->Kind() == 11) {
        // The table of the page last drawn.
        const std::filesystem::path folder = ProgramFolder();
        const bool written = WriteCpData(folder, c->Request(), c->CpGraphKind);
        CVelmoraApp* app = TheVelmoraApp();
        if (app)
            app->Trace("velmora-cp-data " + (folder / "Data.txt").string());
        // The table is handed on just when it was written; otherwise an old file of the same name
        // could be opened.
        if (written)
            HandOffWrittenFile(app, folder / "Data.txt");
        return;
    }
    if (!c || !IsPolarKind(c->Kind()))
        return;
    const std::filesystem::path folder = ProgramFolder();
    WritePolarTablesPage(folder, c->Title(), c->Polars, c->Request());
    // The page is handed on in any case, as the template reports its own problems.
    CVelmoraApp* app = TheVelmoraApp();
    if (app)
        app->Trace("velmora-polar-tables " + (folder / "Polari.htm").string());
    HandOffWrittenFile(app, folder / "Polari.htm");
}

void CVelmoraView::RunPolarScale()
{
    CDocumentContent* c = Content();
    if (!c || !IsPolarKind(c->Kind()))
        return;
    // The holder works on the document's own scale through the pointer, while the clip setting is
    // a copy that goes back to the request when the dialog is confirmed.
    CDialScalaGraficiPolari holder(&c->Polars.Scale);
    holder.m_clip = c->Request().Clip;
    if (RunPolarScaleDialog(GetFrame(), holder)) {
        c->Request().Clip = holder.m_clip;
        Redraw();
    }
}

// Sends the page to the routine for its kind; each branch returns, so what follows is reached just
// by kinds without a routine. Those get a title, their page number and the dotted tile borders.
void CVelmoraView::DrawKindPage(wxDC& dc)
{
    int kind = Kind();
    PageSize page = m_draw.Page();
    if (IsPolarKind(kind)) {
        DrawPolarPages(dc);
        return;
    }
    if (kind == 11) {
        DrawCpPages(dc);
        return;
    }
    if (kind == 1 || kind == 2 || kind == 6 || kind == 10) {
        DrawSectionPages(dc);
        return;
    }
    if (IsPanelKind(kind)) {
        DrawPanelPages(dc);
        return;
    }
    if (kind == 20 || kind == 21) {
        DrawPicturePages(dc);
        return;
    }
    if (kind == 8 || kind == 9) {
        // The guard lives to the end of the if statement, so the DC has its orientation back
        // before the return.
        if (PageDevice editor(dc, m_printing); editor.device)
            DrawSectionEditorPage(*this, *editor.device, m_printing);
        return;
    }
    // Page title and page number: what the window holds until its drawing routine arrives.
    CDocumentContent* c = Content();
    // Letters 4 mm high, turned into device units; at a small zoom this could round to 0, so at
    // least 1 is used.
    int height = std::max(1, m_draw.LengthToDeviceY(4.0));
    wxFont font(wxFontInfo(wxSize(0, height)).Family(wxFONTFAMILY_SWISS).FaceName("Arial"));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxString title = c ? W(c->WindowTitle()) : wxString();
    if (m_state.DrawingPageCount > 1)
        title += wxString::Format("  (%d/%d)", m_state.DrawingPage, m_state.DrawingPageCount);
    dc.DrawText(title, ToDeviceX(10), ToDeviceY(8));
    if (m_state.ShowPrintGrid && m_tiles.ok) {
        PageSize paper = GetPrinterPaperSize();
        dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT));
        // Borders lie one paper width less the overlap apart: 297 mm paper with a 10 mm overlap
        // gives lines at 287 and 574 mm for three tiles.
        for (int i = 1; i < m_tiles.across; ++i) {
            MoveToWorld(i * (paper.width - m_overlapX), 0);
            LineToWorld(i * (paper.width - m_overlapX), page.height);
        }
    }
    DrawFooter(dc);
}

void CVelmoraView::DrawFooter(wxDC& dc)
{
    PageSize page = m_draw.Page();
    bool mirror = m_draw.Mirror();
    // With mirroring on, the footer would be placed at the opposite side, so it is switched off
    // for the two coordinates and put back afterwards.
    m_draw.SetMirror(false);
    wxString text = W(LoadString(62488));
    wxSize ext = dc.GetTextExtent(text);
    // The text ends 30 mm from the right edge, which is why its own width is subtracted, and
    // starts 7 mm above the lower one.
    dc.DrawText(text, ToDeviceX(page.width - 30) - ext.x, ToDeviceY(page.height - 1 - 6));
    m_draw.SetMirror(mirror);
}

// ---- Commands ------------------------------------------------------------------------------

void CVelmoraView::ApplyTestPaper()
{
    CVelmoraApp* app = TheVelmoraApp();
    if (const char* paper = app && app->TestMode() ? std::getenv("VELMORA_TEST_PRINT_PAPER") : nullptr) {
        // Under test: "A3", "A4" or "Letter", with "L" after it for landscape.
        std::string name(paper);
        // "A4L" gives A4 in landscape. Names other than A3 and Letter count as A4.
        const bool landscape = name.size() > 1 && name.back() == 'L';
        if (landscape)
            name.pop_back();
        wxPrintData& pd = app->PrintData();
        pd.SetPaperId(name == "A3" ? wxPAPER_A3 : name == "Letter" ? wxPAPER_LETTER : wxPAPER_A4);
        pd.SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT);
    }
}

// Prints or previews the document. The tiles are counted first because the number of pages depends
// on them, and a failed count ends the job after its message. Then the orientation is settled, and
// the job goes to a preview frame, a PDF under test or the printer.
void CVelmoraView::Print(bool preview)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (!app)
        return;
    ApplyTestPaper();
    if (IsTiledKind(Kind()) && !ComputePrintTiles())
        return;
    PreparePrintJob();
    if (preview) {
        wxPrintDialogData data(app->PrintData());
        // The preview takes ownership of both printouts, one to show and one to print from its
        // window, so deleting a failed preview frees them too.
        auto* pv = new wxPrintPreview(new CVelmoraPrintout(this), new CVelmoraPrintout(this), &data);
        if (!pv->IsOk()) {
            delete pv;
            return;
        }
        auto* frame = new wxPreviewFrame(pv, app->MainFrame(), W(CommandPlainLabel(57609)));
        frame->Initialize();
        frame->Show();
        // Remembered so that OnClose can close the preview before the view it draws through goes
        // away.
        m_preview = frame;
        app->Trace("velmora-preview " + frame->GetTitle().utf8_string() + " pages=" + std::to_string(PrintPageCount()));
        return;
    }
    // Under test, printing goes to a PDF file of the default paper instead of a printer.
    if (const char* pdf = app->TestMode() ? std::getenv("VELMORA_TEST_PRINT_PDF") : nullptr) {
        const PageSize paper = GetPrinterPaperSize();
        CVelmoraPrintout printout(this);
        const bool ok = CPdfPrinter::Print(printout, pdf, paper.width, paper.height);
        app->Trace("velmora-printed " + std::string(ok ? "ok" : "failed") + " pages=" + std::to_string(PrintPageCount()));
        // Printing has left the printer's mapping in m_draw; the redraw sets up the window's
        // again.
        Redraw();
        return;
    }
    wxPrintDialogData data(app->PrintData());
    data.SetMinPage(1);
    data.SetMaxPage(PrintPageCount());
    // The print dialog proposes the page on show. A tiled drawing gets no such proposal, since its
    // pages are parts of one sheet.
    if (!IsTiledKind(Kind())) {
        data.SetFromPage(m_state.DrawingPage);
        data.SetToPage(m_state.DrawingPage);
    }
    wxPrinter printer(&data);
    CVelmoraPrintout printout(this);
    // The choices made in the dialog become the application's settings when the job succeeds;
    // after a cancelled or failed one the old settings stay.
    if (printer.Print(app->MainFrame(), &printout, true))
        app->PrintData() = printer.GetPrintDialogData().GetPrintData();
    Redraw();
}

// Carries out a command for this window; true means it is done with, even if nothing changed.
// Picture commands, sheet items and line widths are tried before the switch, and the animation and
// Cp graph commands after it. False passes the command on to the next handler.
bool CVelmoraView::HandleCommand(int id)
{
    CViewState& s = m_state;
    CVelmoraApp* app = TheVelmoraApp();
    WindowMetrics metrics = MetricsOf(app ? app->MainFrame() : nullptr);
    auto redrawIf = [this](bool changed) {
        if (changed)
            Redraw();
        return true;
    };
    if (!IsCommandEnabled(id, app ? app->CurrentContext() : CommandContext{}))
        return false;  // the frame's route ends it (pending tools included)
    if (HandlePictureCommand(id))
        return true;
    // The sheet's index from 0 is the distance from the first id. An id beyond the document's
    // sheets selects nothing.
    if (id >= kSheetItemFirst && id < kSheetItemEnd) {
        CDocumentContent* c = Content();
        if (c && id - kSheetItemFirst < c->PageCount)
            c->SelectSheet(id - kSheetItemFirst);
        return redrawIf(true);
    }
    // The unit in use decides which width an id stands for, with metric assumed while there is no
    // unit object. The width is stored in millimetres, so that panel windows opened later start
    // with it, and then applied to this one.
    if (id >= kLineWidthFirst && id < kLineWidthEnd) {
        double mm = LineWidthForCommand(id, g_pUnitaMisura && g_pUnitaMisura->IsInches());
        CIniFile().WriteDouble("PreparaStampa", "SpessoreLinea", mm);
        SetSheetLineWidth(mm);
        return redrawIf(true);
    }
    switch (id) {
    case 32859: {
        // Closed after this handler returns: the close deletes this view.
        wxWeakRef<wxWindow> frame(GetFrame());
        wxTheApp->CallAfter([frame] {
            if (frame)
                frame->Close(true);
        });
        return true;
    }
    case 32855: if (auto* f = dynamic_cast<wxTopLevelWindow*>(GetFrame())) f->Maximize(true); return true;
    case 32857: if (auto* f = dynamic_cast<wxTopLevelWindow*>(GetFrame())) f->Iconize(true); return true;
    case 32856: if (auto* f = dynamic_cast<wxTopLevelWindow*>(GetFrame())) f->Restore(); return true;
    case 32807: s.ZoomIn(); return redrawIf(true);
    case 32808: s.ZoomOut(); return redrawIf(true);
    case 32809: s.RestoreSize(metrics); return redrawIf(true);
    case 32817: {
        wxSize w = m_canvas ? m_canvas->GetSize() : wxSize(0, 0);
        if (Kind() == 20 || Kind() == 21) {
            // OnInitialUpdate gives its sole window a different size from one among several.
            // Raising the count from 1 to 2 during the call makes it fit the picture as one of
            // several.
            ++app->OpenViewCount;
            OnInitialUpdate();
            --app->OpenViewCount;
            return true;
        }
        PageSize page = m_draw.Page();
        s.FitToWindow(w.x, w.y, page.width, page.height);
        return redrawIf(true);
    }
    case 32810: SetKindPageCount(); return redrawIf(true);
    case 32831: return redrawIf(s.PreviousPage());
    case 32832: return redrawIf(s.NextPage());
    case 32849: return redrawIf(s.FirstPage());
    case 32850: return redrawIf(s.LastPage());
    case 32976: case 32816: case 32862: return redrawIf(s.GoToPage(1));
    case 32977: case 32818: case 32863: return redrawIf(s.GoToPage(2));
    case 32978: case 32819: case 33040: return redrawIf(s.GoToPage(3));
    case 33047: case 33042: return redrawIf(s.GoToPage(4));
    case 33041: return redrawIf(s.GoToPage(5));
    case 32814: s.RibFacesRight = 0; return redrawIf(true);
    case 32815: s.RibFacesRight = 1; return redrawIf(true);
    case 32929: ShowPolarTables(); return true;
    case 33037: RunPolarScale(); return true;
    // The tiles may never have been counted for this window or may belong to another paper, so
    // they are counted again before the grid is shown.
    case 33076: s.ShowPrintGrid = !s.ShowPrintGrid; ComputePrintTiles(); return redrawIf(true);
    case 32789: OnExportDxf(); return true;
    case 32866: case 32867: case 32868: case 32983:
        if (CDocumentContent* c = Content(); c && RunRibAddOnCommand(id, c->Request(), GetFrame())) {
            if (app)
                app->Trace("velmora-rib-parts " + RibPartsSummary(c->Request()));
            Redraw();
        }
        return true;
    case 33108:
        if (auto* doc = dynamic_cast<CVelmoraDoc*>(GetDocument())) {
            CStampaAvanzataDialog d(GetFrame(), doc->Tiling());
            if (d.ShowModal() == wxID_OK) {
                // New overlaps change the number of sheets, so the count precedes the redraw.
                ComputePrintTiles();
                Redraw();
            }
        }
        return true;
    case 62893:
    case 62894:
        if (CDocumentContent* c = Content(); c && c->Dxf) {
            // The reference picks one of two flags, so a single line toggles either.
            int& flag = id == 62893 ? c->Dxf->Settings.background : c->Dxf->Settings.blackAndWhite;
            flag = !flag;
        }
        return redrawIf(true);
    case 33116: case 33117: case 33118: case 33119: CleanRaster(RasterCleaningLevel(id)); return true;
    case 33104:
        if (CDocumentContent* c = Content(); c && c->Dxf && CDialParametriDxf::DoModal(GetFrame(), c->Dxf->Settings) == wxID_OK) {
            ComputePrintTiles();
            Redraw();
        }
        return true;
    case 33105:
        // The dialog is given a callback that redraws the window while it is still open; the
        // redraw below follows when it has closed.
        if (CDocumentContent* c = Content(); c && c->Dxf)
            CDialLivelliDxf::DoModal(GetFrame(), c->Dxf->Drawing, [this] { Redraw(); });
        Redraw();
        return true;
    case 33113: RunRasterProperties(); return true;
    case 32971: case 32972: return RunSectionEditorCommand(*this, id);
    case 57607: Print(false); return true;
    case 57609: Print(true); return true;
    default: break;
    }
    if (id >= 32988 && id <= 32996)
        return HandleCpAnimation(id);
    // The graph kinds have no cases of their own: the command table marks them with the CpGraph
    // rule and holds the kind in param.
    if (const CommandInfo* info = FindCommand(id); info && info->rule == EnableRule::CpGraph) {
        s.CpGraphKind = info->param;
        return redrawIf(true);
    }
    return false;
}

void CVelmoraView::RestartAnimationTimer()
{
    // Stopping first lets a changed interval take effect at once; a paused animation leaves the
    // timer stopped.
    m_animationTimer.Stop();
    if (m_animation.Running())
        m_animationTimer.Start(m_animation.interval);
}

bool CVelmoraView::HandleCpAnimation(int id)
{
    if (Kind() != 11)
        return false;
    CViewState& s = m_state;
    switch (id) {
    // Play and speed commands return without a redraw, as the next tick draws. The single-frame
    // commands below set the page and leave the switch to redraw, without stopping an animation
    // that runs.
    case 32988: m_animation.Forward(); RestartAnimationTimer(); return true;
    case 32989: m_animation.Backward(); RestartAnimationTimer(); return true;
    case 32990: m_animation.Pause(); m_animationTimer.Stop(); return true;
    case 32991: s.DrawingPage = CCpAnimation::PreviousFrame(s.DrawingPage, s.DrawingPageCount); break;
    case 32992: s.DrawingPage = CCpAnimation::NextFrame(s.DrawingPage, s.DrawingPageCount); break;
    case 32993: s.DrawingPage = 1; break;
    case 32994: s.DrawingPage = std::max(1, s.DrawingPageCount); break;
    case 32995: m_animation.Faster(); RestartAnimationTimer(); return true;
    case 32996: m_animation.Slower(); RestartAnimationTimer(); return true;
    default: return false;
    }
    Redraw();
    return true;
}

wxPrintout* CVelmoraView::OnCreatePrintout()
{
    // The caller owns the new printout.
    return new CVelmoraPrintout(this);
}

}  // namespace velmora
