#include "shared/ui/static_anteprima.h"

#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora {

namespace {

constexpr int kHintId = 62794;
constexpr int kHintPageId = 62826;
// Smaller drags than this are clicks.
constexpr int kMinZoomBox = 3;
constexpr double kPickLimitMm = 10.0;

const wxColour kHintBlue(0, 0, 255);
// The old exclusive-or figures showed these colours on the white picture.
const wxColour kZoomBoxColour(255, 0, 0);
const wxColour kMeasureColour(0, 0, 255);
const wxColour kGridColour(192, 192, 192);
const wxColour kHighlight(255, 0, 0);
const wxColour kPageOutline(128, 128, 128);

}  // namespace

CStaticAnteprima::CStaticAnteprima(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_font(wxFontInfo(9).FaceName("Arial").Light())
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &CStaticAnteprima::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CStaticAnteprima::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CStaticAnteprima::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CStaticAnteprima::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CStaticAnteprima::OnRightDown, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        m_bHasMouse = false;
        Refresh(false);
        e.Skip();
    });
}

DeviceRect CStaticAnteprima::ClientDeviceRect() const
{
    const wxSize s = GetClientSize();
    return {0, 0, s.x, s.y};
}

void CStaticAnteprima::Redraw()
{
    m_bDrawn = false;
    Refresh(false);
    Update();
}

void CStaticAnteprima::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc);
}

void CStaticAnteprima::Paint(wxDC& dc)
{
    m_rcClient = ClientDeviceRect();
    if (m_rcBuffer.IsEmpty())
        m_rcBuffer = wxRect(0, 0, m_rcClient.Width(), m_rcClient.Height());
    if (m_rcBuffer.IsEmpty()) {
        DrawContents(dc);
        return;
    }
    if (!m_bitmap.IsOk())
        m_bitmap.Create(m_rcBuffer.width, m_rcBuffer.height, 24);
    {
        wxMemoryDC mem(m_bitmap);
        if (!m_bDrawn) {
            // Only a real redraw takes long; the overlays repaint on every pointer move.
            wxBusyCursor wait;
            DrawContents(mem);
            m_bDrawn = true;
        }
        dc.DestroyClippingRegion();
        dc.Blit(m_rcBuffer.x, m_rcBuffer.y, m_rcBuffer.width, m_rcBuffer.height, &mem, 0, 0);
    }
    if (!m_bPickMode && m_pItem)
        DrawMarkers(dc);

    // The figures being dragged and the read-outs, over the picture.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_bZooming && m_ptCurrent != m_ptStart) {
        dc.SetPen(wxPen(kZoomBoxColour, 1));
        dc.DrawRectangle(wxRect(m_ptStart, m_ptCurrent));
    }
    if (m_bMeasuring && m_ptCurrent != m_ptStart) {
        dc.SetPen(wxPen(kMeasureColour, 1));
        dc.DrawLine(m_ptStart, m_ptCurrent);
    }
    dc.SetFont(m_font);
    dc.SetTextForeground(kHintBlue);
    dc.SetTextBackground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    const std::string cursor = CursorText();
    if (!cursor.empty()) {
        const wxString t = wxString::FromUTF8(cursor);
        const wxSize ext = dc.GetTextExtent(t);
        dc.DrawText(t, m_rcClient.right - 10 - ext.x, m_rcClient.bottom - 15);
    }
    const std::string measure = MeasureText();
    if (!measure.empty())
        dc.DrawText(wxString::FromUTF8(measure), m_rcClient.left + 10, m_rcClient.bottom - 15);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void CStaticAnteprima::DrawContents(wxDC& dc)
{
    m_rcClient = ClientDeviceRect();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_pItem) {
        if (m_bFit)
            m_rcExtents = WidenForFit(m_pItem->Extents());
        DrawGrid(dc);
    }
    if (m_pPage && m_bFit)
        m_rcExtents = WidenForFit(m_pPage->m_rcOutline);
    m_mapping = CPreviewMapping(m_rcClient, m_rcExtents);
    if (m_pItem)
        DrawItem(dc, *m_pItem, m_mapping, false);
    if (m_pPage) {
        const PreviewRect& o = m_pPage->m_rcOutline;
        dc.SetPen(wxPen(kPageOutline, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const wxPoint a(wxRound(m_mapping.ToDeviceX(o.left)), wxRound(m_mapping.ToDeviceY(o.top)));
        const wxPoint b(wxRound(m_mapping.ToDeviceX(o.right)), wxRound(m_mapping.ToDeviceY(o.bottom)));
        dc.DrawRectangle(wxRect(a, b));
        for (const CPreviewItem* it : m_pPage->m_items)
            DrawItem(dc, *it, m_mapping, true);
    }
    std::string hint = LoadString(kHintId);
    if (m_pPage)
        hint += LoadString(kHintPageId);
    dc.SetFont(m_font);
    dc.SetTextForeground(kHintBlue);
    dc.SetTextBackground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(wxString::FromUTF8(hint), 10, m_rcClient.top + 2);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void CStaticAnteprima::DrawItem(wxDC& dc, const CPreviewItem& item, const CPreviewMapping& map, bool onPage)
{
    dc.SetPen(wxPen(onPage && item.m_bHighlight ? kHighlight : *wxBLACK, 1));
    for (const auto& contour : item.PlacedContours()) {
        std::vector<wxPoint> pts;
        pts.reserve(contour.size());
        for (const auto& p : contour)
            pts.emplace_back(wxRound(map.ToDeviceX(p.x)), wxRound(map.ToDeviceY(p.y)));
        if (pts.size() == 1)
            dc.DrawPoint(pts[0]);
        else if (pts.size() > 1)
            dc.DrawLines(static_cast<int>(pts.size()), pts.data());
    }
}

void CStaticAnteprima::DrawGrid(wxDC& dc)
{
    if (!m_bGrid || !g_pUnitaMisura)
        return;
    const CPreviewMapping map(m_rcClient, m_rcExtents);
    dc.SetPen(wxPen(kGridColour, 1, wxPENSTYLE_DOT));
    const double x0 = map.ToWorldX(m_rcClient.left), x1 = map.ToWorldX(m_rcClient.right);
    const double y0 = map.ToWorldY(m_rcClient.bottom), y1 = map.ToWorldY(m_rcClient.top);
    for (double x : GridLines(x0, x1, *g_pUnitaMisura)) {
        const int px = wxRound(map.ToDeviceX(x));
        dc.DrawLine(px, m_rcClient.top, px, m_rcClient.bottom);
    }
    for (double y : GridLines(y0, y1, *g_pUnitaMisura)) {
        const int py = wxRound(map.ToDeviceY(y));
        dc.DrawLine(m_rcClient.left, py, m_rcClient.right, py);
    }
}

void CStaticAnteprima::DrawMarkers(wxDC& dc)
{
    auto place = [&](wxRect& r, int dx) {
        if (r.x == 1)
            r.Offset(m_rcClient.right + dx, m_rcClient.top + 2);
    };
    place(m_rcMarkGrid, -68);
    place(m_rcMarkMirrorX, -46);
    place(m_rcMarkMirrorY, -24);
    auto draw = [&](const wxRect& r, const wxString& label, bool on) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(on ? wxBrush(wxColour(200, 200, 255)) : *wxWHITE_BRUSH);
        dc.DrawRectangle(r);
        dc.SetFont(m_font);
        dc.SetTextForeground(*wxBLACK);
        const wxSize ext = dc.GetTextExtent(label);
        dc.DrawText(label, r.x + (r.width - ext.x) / 2, r.y + (r.height - ext.y) / 2);
    };
    draw(m_rcMarkGrid, "#", m_bGrid);
    draw(m_rcMarkMirrorX, "X", m_pItem->m_bMirrorX);
    draw(m_rcMarkMirrorY, "Y", m_pItem->m_bMirrorY);
}

std::string CStaticAnteprima::CursorText() const
{
    if (!m_bHasMouse || !g_pUnitaMisura)
        return {};
    return CursorReadout(m_mapping.ToWorldX(m_ptMouse.x), m_mapping.ToWorldY(m_ptMouse.y), *g_pUnitaMisura);
}

std::string CStaticAnteprima::MeasureText() const
{
    if (!m_bMeasuring || !g_pUnitaMisura)
        return {};
    return MeasureReadout(m_mapping.ToWorldX(m_ptStart.x), m_mapping.ToWorldY(m_ptStart.y),
                          m_mapping.ToWorldX(m_ptCurrent.x), m_mapping.ToWorldY(m_ptCurrent.y), *g_pUnitaMisura);
}

CPreviewItem* CStaticAnteprima::PageItemAt(const wxPoint& p) const
{
    return m_pPage ? m_pPage->ItemAt(m_mapping.ToWorldX(p.x), m_mapping.ToWorldY(p.y)) : nullptr;
}

void CStaticAnteprima::PickAt(const wxPoint& p)
{
    const double x = m_mapping.ToWorldX(p.x) - m_pItem->m_dOffsetX;
    const double y = m_mapping.ToWorldY(p.y) - m_pItem->m_dOffsetY;
    m_nPicked = m_bPickSmallest ? m_pItem->FindSmallestAt(x, y) : m_pItem->FindNearestWithin(x, y, kPickLimitMm);
}

void CStaticAnteprima::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (!m_bPickMode && m_pItem) {
        if (m_rcMarkGrid.Contains(p)) {
            m_bGrid = !m_bGrid;
            Redraw();
            return;
        }
        if (m_rcMarkMirrorX.Contains(p)) {
            m_pItem->m_bMirrorX = !m_pItem->m_bMirrorX;
            Redraw();
            return;
        }
        if (m_rcMarkMirrorY.Contains(p)) {
            m_pItem->m_bMirrorY = !m_pItem->m_bMirrorY;
            Redraw();
            return;
        }
    }
    if (m_pPage && event.ControlDown()) {
        if (CPreviewItem* it = PageItemAt(p)) {
            it->m_bHighlight = !it->m_bHighlight;
            Redraw();
        }
    } else if (m_bPickMode && m_pItem && event.ControlDown()) {
        PickAt(p);
    } else {
        (event.ShiftDown() ? m_bMeasuring : m_bZooming) = true;
        m_ptStart = m_ptCurrent = p;
    }
    event.Skip();
}

void CStaticAnteprima::OnMotion(wxMouseEvent& event)
{
    m_ptMouse = event.GetPosition();
    m_bHasMouse = true;
    if (m_bZooming || m_bMeasuring)
        m_ptCurrent = m_ptMouse;
    Refresh(false);
    event.Skip();
}

void CStaticAnteprima::OnLeftUp(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (m_bZooming) {
        m_bZooming = false;
        m_ptCurrent = p;
        if (std::abs(m_ptCurrent.x - m_ptStart.x) > kMinZoomBox && std::abs(m_ptCurrent.y - m_ptStart.y) > kMinZoomBox) {
            m_rcExtents = m_mapping.ToWorld(m_ptStart.x, m_ptStart.y, m_ptCurrent.x, m_ptCurrent.y);
            m_bFit = false;
            Redraw();
        } else if (m_pPage) {
            m_pPage->SetAllHighlighted(false);
            if (CPreviewItem* it = PageItemAt(p))
                it->m_bHighlight = true;
            Redraw();
        } else if (m_bPickMode && m_pItem) {
            PickAt(p);
            Refresh(false);
        } else {
            Refresh(false);
        }
    }
    if (m_bMeasuring) {
        m_bMeasuring = false;
        Redraw();
    }
    event.Skip();
}

void CStaticAnteprima::OnRightDown(wxMouseEvent& event)
{
    m_bFit = true;
    Redraw();
    event.Skip();
}

void CStaticAnteprima::FlipSelectedX()
{
    if (m_pPage && m_pPage->FlipSelectedX())
        Redraw();
}

void CStaticAnteprima::FlipSelectedY()
{
    if (m_pPage && m_pPage->FlipSelectedY())
        Redraw();
}

void CStaticAnteprima::MoveSelectedX(double dx, bool redraw)
{
    if (m_pPage && m_pPage->MoveSelectedX(dx) && redraw)
        Redraw();
}

void CStaticAnteprima::MoveSelectedY(double dy, bool redraw)
{
    if (m_pPage && m_pPage->MoveSelectedY(dy) && redraw)
        Redraw();
}

void CStaticAnteprima::SetAllHighlighted(bool value)
{
    if (!m_pPage)
        return;
    m_pPage->SetAllHighlighted(value);
    Redraw();
}

void CStaticAnteprima::RemoveSelected()
{
    if (m_pPage && m_pPage->RemoveSelected(m_lstUnplaced))
        Redraw();
}

void CStaticAnteprima::PlaceUnplaced(int key)
{
    SetAllHighlighted(false);
    if (m_pPage && m_pPage->PlaceUnplaced(m_lstUnplaced, key))
        Redraw();
}

}  // namespace velmora
