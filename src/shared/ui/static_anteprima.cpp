/*
 * Shows an item and/or a page and turns mouse actions into zooming, measuring, selecting and
 * picking. Redraw marks the back buffer stale; Paint then has DrawContents fill it, copies it to
 * the window and adds markers, drag figures and read-outs on top. DrawContents also renews
 * m_mapping, which the mouse handlers and read-outs use to turn pixels into world coordinates, so
 * it has to run before their results mean anything. Code that changes the item, the page or the
 * zoom must call Redraw, while pointer moves need just a Refresh.
 */
#include "shared/ui/static_anteprima.h"

#include "platform/device/cairo_device.h"
#include "platform/string_table.h"
#include "platform/ui/wx_drawing_device.h"
#include "shared/settings/unita_misura.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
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
constexpr CDeviceColor kGridColour { 192, 192, 192 };

PreviewRect ExtentsOf(const CSheetItem& item)
{
    const CViewExtents& e = item.m_contours.m_extents;
    return { e.left, e.bottom, e.right, e.top };
}

// The selection operations on the page's lent items; each says whether anything changed.
template <typename F>
bool ForSelected(CSheetPage& page, F f)
{
    // True means that at least one item was selected, not that its values differ: a move by 0
    // still counts as a change.
    bool changed = false;
    for (int i = 0; i < page.m_items.GetSize(); ++i)
        if (CSheetItem* it = page.m_items.GetAt(i); it->m_nSelected != 0) {
            f(*it);
            changed = true;
        }
    return changed;
}

void SelectAll(CSheetPage& page, bool value)
{
    for (int i = 0; i < page.m_items.GetSize(); ++i)
        page.m_items.GetAt(i)->m_nSelected = value ? 1 : 0;
}

// The first item (list order) whose contours' extents, placed by its offsets, hold the point.
CSheetItem* ItemAt(const CSheetPage& page, double x, double y)
{
    // The point is shifted into the item's own coordinates instead of moving the extents: with an
    // offset of 100 and extents from 0 to 50, x = 120 is tested as 20. Mirroring needs no step
    // here, because an item is mirrored within its extents and the box stays the same.
    for (int i = 0; i < page.m_items.GetSize(); ++i) {
        CSheetItem* it = page.m_items.GetAt(i);
        if (it->m_contours.m_extents.ContainsPoint(x - it->m_dOffsetX, y - it->m_dOffsetY) != 0)
            return it;
    }
    return nullptr;
}

}  // namespace

CStaticAnteprima::CStaticAnteprima(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_font(wxFontInfo(9).FaceName("Arial").Light())
{
    // Stops the toolkit from erasing the background before a paint, which would flicker because
    // the overlays are repainted on every pointer move.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &CStaticAnteprima::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CStaticAnteprima::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CStaticAnteprima::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CStaticAnteprima::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CStaticAnteprima::OnRightDown, this);
    // The read-out disappears with the pointer. The buffer is still valid, so a Refresh is enough.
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
    // Without this, Paint would copy the old buffer again. Refresh only marks the window for
    // painting; Update asks for that paint now instead of at the next idle moment.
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
    // While the client area is empty the buffer rectangle stays empty too, so the size is asked
    // for again at the next paint and the contents are drawn directly. The first non-empty size is
    // then kept.
    if (m_rcBuffer.IsEmpty())
        m_rcBuffer = wxRect(0, 0, m_rcClient.Width(), m_rcClient.Height());
    if (m_rcBuffer.IsEmpty()) {
        DrawContents(dc);
        return;
    }
    if (!m_bitmap.IsOk())
        m_bitmap.Create(m_rcBuffer.width, m_rcBuffer.height, 24);
    {
        // The memory DC holds the bitmap selected until it is destroyed, so the inner block
        // releases it before the overlays are drawn.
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
    // A press without movement leaves both points equal, and nothing is drawn for it.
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
    // An opaque text background keeps the read-outs legible over the drawing; the mode is set back
    // to transparent at the end.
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

// The origin is the world point at device pixel (0, 0), and the y scale is negative because device
// y grows downwards. With a scale of 2 and ToWorldY(0) = 100, y = 90 lands at (90 - 100) * -2 = 20
// pixels from the top.
CViewExtents CStaticAnteprima::ModelMapping() const
{
    // device x = (x - xOrigin) * xScale, device y = (y - yOrigin) * yScale
    return CViewExtents(m_mapping.Scale(), -m_mapping.Scale(), m_mapping.ToWorldX(0), m_mapping.ToWorldY(0));
}

void CStaticAnteprima::DrawContents(wxDC& dc)
{
    m_rcClient = ClientDeviceRect();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Fitting recomputes the extents on each draw, so changed contents stay in view. With m_bFit
    // off, the extents set by the zoom box are kept. When both an item and a page are set, the
    // page's size wins because it is assigned second.
    if (m_pItem && m_bFit)
        m_rcExtents = WidenForFit(ExtentsOf(*m_pItem));
    if (m_pPage && m_bFit)
        m_rcExtents = WidenForFit({ 0, 0, m_pPage->m_dWidth, m_pPage->m_dHeight });
    // Must follow the choice of extents and precede ModelMapping, which reads it.
    m_mapping = CPreviewMapping(m_rcClient, m_rcExtents);

    const CViewExtents map = ModelMapping();
    const auto draw = [&](CDrawingDevice& dev) {
        if (m_pItem) {
            DrawGrid(dev);
            m_pItem->DrawMapped(dev, map);
        }
        if (m_pPage) {
            m_pPage->m_border.DrawMapped(dev, map);
            for (int i = 0; i < m_pPage->m_items.GetSize(); ++i)
                m_pPage->m_items.GetAt(i)->DrawMapped(dev, map);
        }
        dev.Flush();
    };
    // Straight into the toolkit's own cairo context where it has one: no picture of the whole
    // control to make, copy and convert on every redraw.
    if (auto direct = CreateDrawingDevice(dc)) {
        // Both branches run the same drawing code. The fallback renders into an image at least 1 x
        // 1 pixel in size and copies that over.
        draw(*direct);
    } else if (auto dev = CCairoDevice::CreateImage(std::max(1, m_rcClient.Width()), std::max(1, m_rcClient.Height()))) {
        draw(*dev);
        const CDeviceImage shot = dev->Snapshot();
        // The false skips clearing the image, since the loop writes its pixels.
        wxImage img(shot.width, shot.height, false);
        unsigned char* rgb = img.GetData();
        for (size_t i = 0; i < shot.pixels.size(); ++i) {
            // Red, green and blue sit in bits 16-23, 8-15 and 0-7: 0x00C08040 becomes 192, 128,
            // 64. The top byte is dropped.
            const std::uint32_t p = shot.pixels[i];
            rgb[3 * i] = static_cast<unsigned char>((p >> 16) & 0xFF);
            rgb[3 * i + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            rgb[3 * i + 2] = static_cast<unsigned char>(p & 0xFF);
        }
        dc.DrawBitmap(wxBitmap(img, 24), m_rcClient.left, m_rcClient.top);
    }

    // The hint comes after the contents because the fallback's bitmap covers the whole client area
    // and would hide it.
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

void CStaticAnteprima::DrawGrid(CDrawingDevice& dc)
{
    if (!m_bGrid || !g_pUnitaMisura)
        return;
    // Built from the same two rectangles as m_mapping, so the grid lines up with the item drawn
    // over it.
    const CPreviewMapping map(m_rcClient, m_rcExtents);
    const CDevicePen previous = dc.SelectPen({ PenStyle::Dot, 0, kGridColour });
    const double x0 = map.ToWorldX(m_rcClient.left), x1 = map.ToWorldX(m_rcClient.right);
    // World y grows upwards, so the bottom edge gives the lower limit and y0 to y1 ascends like x0
    // to x1.
    const double y0 = map.ToWorldY(m_rcClient.bottom), y1 = map.ToWorldY(m_rcClient.top);
    for (double x : GridLines(x0, x1, *g_pUnitaMisura)) {
        // Rounding puts each line on a whole device coordinate.
        const double px = std::round(map.ToDeviceX(x));
        dc.MoveTo(CDevicePointD { px, static_cast<double>(m_rcClient.top) });
        dc.LineTo(CDevicePointD { px, static_cast<double>(m_rcClient.bottom) });
    }
    for (double y : GridLines(y0, y1, *g_pUnitaMisura)) {
        const double py = std::round(map.ToDeviceY(y));
        dc.MoveTo(CDevicePointD { static_cast<double>(m_rcClient.left), py });
        dc.LineTo(CDevicePointD { static_cast<double>(m_rcClient.right), py });
    }
    // The item is drawn next on the same device, so the dotted pen must not stay selected.
    dc.SelectPen(previous);
}

void CStaticAnteprima::DrawMarkers(wxDC& dc)
{
    // An x of 1 is the initial value and means "not placed yet"; once shifted, the marker is left
    // alone, so repeated paints do not push it further. With a client width of 300 the markers
    // start at x = 233, 255 and 277, each 19 wide with 3 pixels between them.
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
    draw(m_rcMarkMirrorX, "X", m_pItem->m_nMirrorX != 0);
    draw(m_rcMarkMirrorY, "Y", m_pItem->m_nMirrorY != 0);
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

// Gives null both without a page and when no item lies under the pixel.
CSheetItem* CStaticAnteprima::PageItemAt(const wxPoint& p) const
{
    return m_pPage ? ItemAt(*m_pPage, m_mapping.ToWorldX(p.x), m_mapping.ToWorldY(p.y)) : nullptr;
}

void CStaticAnteprima::PickAt(const wxPoint& p)
{
    // Back into the item's own coordinates: its offsets off, its mirrors undone.
    const CViewExtents& e = m_pItem->m_contours.m_extents;
    // The offsets come off first, because the extents used for the mirroring below are in the
    // item's own coordinates. Callers make sure that m_pItem is set.
    double x = m_mapping.ToWorldX(p.x) - m_pItem->m_dOffsetX;
    double y = m_mapping.ToWorldY(p.y) - m_pItem->m_dOffsetY;
    // Reflects about the middle of the extents: with left 10 and right 50, x = 20 becomes 40. The
    // stored contours are not mirrored, so the point has to be.
    if (m_pItem->m_nMirrorX != 0)
        x = e.right + e.left - x;
    if (m_pItem->m_nMirrorY != 0)
        y = e.top + e.bottom - y;
    const CContourPoint at(x, y);
    // Depending on m_bPickSmallest, the search is for the smallest contour at the point or for the
    // nearest one within kPickLimitMm.
    m_nPicked = m_bPickSmallest ? m_pItem->m_contours.FindSmallestAt(at)
                                : m_pItem->m_contours.FindNearestWithin(at, kPickLimitMm);
}

void CStaticAnteprima::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    // Markers are tested first, under the same condition that Paint uses to draw them. Each
    // returns without Skip, so a press on a marker starts no zoom drag.
    if (!m_bPickMode && m_pItem) {
        if (m_rcMarkGrid.Contains(p)) {
            m_bGrid = !m_bGrid;
            Redraw();
            return;
        }
        if (m_rcMarkMirrorX.Contains(p)) {
            m_pItem->m_nMirrorX = m_pItem->m_nMirrorX != 0 ? 0 : 1;
            Redraw();
            return;
        }
        if (m_rcMarkMirrorY.Contains(p)) {
            m_pItem->m_nMirrorY = m_pItem->m_nMirrorY != 0 ? 0 : 1;
            Redraw();
            return;
        }
    }
    // The toggle happens on the press and no drag is started. OnLeftUp therefore finds m_bZooming
    // off and does not reduce the selection to a single item.
    if (m_pPage && event.ControlDown()) {
        if (CSheetItem* it = PageItemAt(p)) {
            it->m_nSelected = it->m_nSelected != 0 ? 0 : 1;
            Redraw();
        }
    } else if (m_bPickMode && m_pItem && event.ControlDown()) {
        PickAt(p);
    } else {
        (event.ShiftDown() ? m_bMeasuring : m_bZooming) = true;
        // Both points start at the press, so no figure appears until the pointer moves.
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
    // Only overlays have changed, so the buffer is reused and the contents are not drawn again.
    Refresh(false);
    event.Skip();
}

void CStaticAnteprima::OnLeftUp(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (m_bZooming) {
        // Cleared before any Redraw, so that the paint it triggers no longer shows the box.
        m_bZooming = false;
        m_ptCurrent = p;
        // Both sides must exceed the limit: a drag of 40 x 3 pixels still counts as a click, one
        // of 4 x 4 zooms.
        if (std::abs(m_ptCurrent.x - m_ptStart.x) > kMinZoomBox && std::abs(m_ptCurrent.y - m_ptStart.y) > kMinZoomBox) {
            // The corners must be converted with the mapping the user saw, before Redraw replaces
            // it. m_bFit has to go off as well, or DrawContents would overwrite these extents.
            m_rcExtents = m_mapping.ToWorld(m_ptStart.x, m_ptStart.y, m_ptCurrent.x, m_ptCurrent.y);
            m_bFit = false;
            Redraw();
        } else if (m_pPage) {
            // A plain click leaves at most one item selected; on an empty spot it clears the
            // selection.
            SelectAll(*m_pPage, false);
            if (CSheetItem* it = PageItemAt(p))
                it->m_nSelected = 1;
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
    // The zoomed extents are dropped when DrawContents computes the fit again.
    m_bFit = true;
    Redraw();
    event.Skip();
}

void CStaticAnteprima::FlipSelectedX()
{
    // Redraws only if some item was selected; without a page nothing happens.
    if (m_pPage && ForSelected(*m_pPage, [](CSheetItem& it) { it.m_nMirrorX = it.m_nMirrorX != 0 ? 0 : 1; }))
        Redraw();
}

void CStaticAnteprima::FlipSelectedY()
{
    if (m_pPage && ForSelected(*m_pPage, [](CSheetItem& it) { it.m_nMirrorY = it.m_nMirrorY != 0 ? 0 : 1; }))
        Redraw();
}

void CStaticAnteprima::MoveSelectedX(double dx, bool redraw)
{
    // redraw is tested last, so the items move even when it is false. MoveSelectedX(5, false)
    // followed by MoveSelectedY(3) moves both ways with a single redraw.
    if (m_pPage && ForSelected(*m_pPage, [dx](CSheetItem& it) { it.m_dOffsetX += dx; }) && redraw)
        Redraw();
}

void CStaticAnteprima::MoveSelectedY(double dy, bool redraw)
{
    if (m_pPage && ForSelected(*m_pPage, [dy](CSheetItem& it) { it.m_dOffsetY += dy; }) && redraw)
        Redraw();
}

void CStaticAnteprima::SetAllHighlighted(bool value)
{
    if (!m_pPage)
        return;
    SelectAll(*m_pPage, value);
    Redraw();
}

void CStaticAnteprima::RemoveSelected()
{
    if (!m_pPage)
        return;
    bool changed = false;
    // The index advances only past items that stay: after RemoveAt the next item has moved into
    // position i.
    for (int i = 0; i < m_pPage->m_items.GetSize();) {
        CSheetItem* it = m_pPage->m_items.GetAt(i);
        // Only a lent item can leave the page: the page would delete one of its own.
        if (it->m_nSelected == 0 || !m_pPage->m_items.IsShared(i)) {
            ++i;
            continue;
        }
        m_lstUnplaced.push_back(it);
        m_pPage->m_items.RemoveAt(i);
        changed = true;
    }
    if (changed)
        Redraw();
}

void CStaticAnteprima::PlaceUnplaced()
{
    if (!m_pPage)
        return;
    // Clearing first leaves just the items of the unplaced list selected, ready to be moved
    // together.
    SelectAll(*m_pPage, false);
    for (CSheetItem* it : m_lstUnplaced) {
        it->m_nSelected = 1;
        bool onPage = false;
        // Compares pointers, so an item that is already on the page is selected but not added a
        // second time.
        for (int i = 0; i < m_pPage->m_items.GetSize() && !onPage; ++i)
            onPage = m_pPage->m_items.GetAt(i) == it;
        if (!onPage)
            m_pPage->m_items.AddShared(it);
    }
    Redraw();
}

}  // namespace velmora
