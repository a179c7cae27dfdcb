/*
 * Draws the two section editing pages and turns mouse positions into changes of the document's
 * point lists. An event is converted to percent of chord, matched to a list and an index, and then
 * applied; an edit sets EditModified, and a kind 9 edit also sets EditRebuild, which
 * RebuildShapeCamber uses up at the next drawing. A drag has three stages that share EditDrag: the
 * begin method copies the point and its neighbours, the moves change only that copy, and the end
 * method writes the list. Drawing and hit tests use the same origins and scale, so these must
 * change together.
 */
#include "render/section_editor.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgInsertHint = 62638;
constexpr int kMsgDeleteHint = 62639;
constexpr int kMsgMoveHint = 62640;
constexpr int kMsgSaveHint = 62641;
constexpr int kMsgShapeCaption = 62643;
constexpr int kMsgCamberCaption = 62644;
constexpr int kMsgMaxThickness = 62539;
constexpr int kMsgMaxCamber = 62540;

constexpr double kNoDistance = 99999999.9;
constexpr int kResampledPoints = 500;
constexpr CDeviceColor kGridColour{0xC0, 0xC0, 0xC0};
constexpr CDeviceColor kBlack{0, 0, 0};
constexpr CDeviceColor kMarkerColour{255, 0, 0};
constexpr CDeviceColor kSectionColour{0, 0, 255};

// Bands of the shape and camber page: thickness, camber, rebuilt section.
constexpr double kBand1OriginY = 40.0;
constexpr double kBand2OriginY = 75.0;
constexpr double kBand1Top = 45.0;     // page y below which the cursor is in band 1
constexpr double kBand3Top = 90.0;     // page y beyond which it is in band 3

double Squared(double dx, double dy)
{
    return dx * dx + dy * dy;
}

}  // namespace

CSectionEditor::CSectionEditor(CDocumentContent& doc, const CDrawingFrame& frame, int scrollX, int scrollY)
    : m_doc(doc), m_frame(frame), m_scrollX(scrollX), m_scrollY(scrollY)
{
}

// ---- Shared ------------------------------------------------------------------------------------

double CSectionEditor::ScaleSumPixels() const
{
    return std::fabs(m_frame.ScaleX()) + std::fabs(m_frame.ScaleY());
}

// Takes a distance in percent of chord and uses the mean scale of the two axes, which is why the
// sum is halved. At 4 pixels per mm on both axes the sum is 8: a distance of 0.5 gives (10.32 + 1)
// / 2 = 5.66, cut to 5 and accepted, while 0.6 gives 6.69, cut to 6 and refused.
bool CSectionEditor::WithinPickTolerance(double distance) const
{
    // About 5.5 device pixels: the distance in pixels, rounded, stays below 6.
    return static_cast<int>((distance * ScaleSumPixels() * kScale + 1.0) / 2.0) < 6;
}

int CSectionEditor::DeviceX(double percentX) const
{
    return m_frame.ToDeviceX(kOriginX + kScale * percentX);
}

// Page y grows downwards and percent y upwards, hence the minus sign: with the origin at 45 mm, 10
// percent lies at 45 - 25.8 = 19.2 mm. ClientToEditPoint and ClientToControlPoint invert this
// formula.
int CSectionEditor::DeviceY(double originY, double percentY) const
{
    return m_frame.ToDeviceY(originY - kScale * percentY);
}

// Number 1 means the thickness list in a kind 9 document and the lower surface in others, so a
// stored list number holds only for the kind it was made under. Other numbers, the -1 of an empty
// EditPointRef included, give null and must be ruled out before dereferencing.
CPointArray* CSectionEditor::List(int list) const
{
    switch (list) {
    case 0: return &m_doc.EditSection.m_upper;
    case 1: return m_doc.Kind() == 9 ? &m_doc.ShapePoints : &m_doc.EditSection.m_lower;
    case 2: return &m_doc.CamberPoints;
    default: return nullptr;
    }
}

CPointArray* CSectionEditor::ControlList(int band) const
{
    if (band == 1)
        return &m_doc.ShapePoints;
    if (band == 2)
        return &m_doc.CamberPoints;
    return nullptr;
}

// The brush is put back as well. It is null while the marker is drawn, so that the circle does not
// cover the lines under it.
void CSectionEditor::DrawEditMarker(CDrawingDevice& dev, int x, int y, RasterOp rop)
{
    const CDevicePen pen = dev.SelectPen({PenStyle::Solid, 1, kMarkerColour});
    const CDeviceBrush brush = dev.SelectBrush({BrushStyle::Null});
    const RasterOp oldRop = dev.SetROP2(rop);
    const CDevicePointD current = dev.GetCurrentPosition();
    dev.Ellipse(x - 5, y - 5, x + 5, y + 5);
    dev.MoveTo({static_cast<double>(x), static_cast<double>(y - 7)});
    dev.LineTo({static_cast<double>(x), static_cast<double>(y + 7)});
    dev.MoveTo({static_cast<double>(x - 7), static_cast<double>(y)});
    dev.LineTo({static_cast<double>(x + 7), static_cast<double>(y)});
    dev.MoveTo(current);
    dev.SetROP2(oldRop);
    dev.SelectBrush(brush);
    dev.SelectPen(pen);
}

// Opens a page and must be paired with RestoreDC on the value returned in saved, which takes back
// the clip, pen, font and alignment set from here on.
void CSectionEditor::BeginPage(CDrawingDevice& dev, int& saved)
{
    const PageSize page = m_frame.Page();
    saved = dev.SaveDC();
    dev.SetBkMode(BackgroundMode::Transparent);
    dev.SetTextColor(kBlack);
    dev.SelectBrush({BrushStyle::Null});
    const int x0 = m_frame.ToDeviceX(kMarginMm), y0 = m_frame.ToDeviceY(0.0);
    const int x1 = m_frame.ToDeviceX(page.width) + 1, y1 = m_frame.ToDeviceY(page.height) + 2;
    dev.IntersectClipRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    dev.SelectPen({PenStyle::Solid, 1, kBlack});
}

// Size is in millimetres and becomes whole pixels: 6 mm at 4 pixels per mm gives a height of -24.
// The font and alignment stay selected after the call, until the page's RestoreDC.
void CSectionEditor::Text(CDrawingDevice& dev, double x, double y, double size, int weight, const std::string& text,
                          TextHAlign align)
{
    CDeviceFont font;
    font.face = "Arial";
    font.height = -static_cast<int>(std::fabs(m_frame.ScaleY()) * size);
    font.weight = weight;
    dev.SelectFont(font);
    dev.SetTextAlign({align, TextVAlign::Top, false});
    dev.TextOut(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y), text);
}

void CSectionEditor::Grid(CDrawingDevice& dev, double originY, int low, int high)
{
    const CDevicePen old = dev.SelectPen({PenStyle::Solid, 1, kGridColour});
    for (int i = 0; i <= 100; ++i) {
        dev.MoveTo({static_cast<double>(DeviceX(i)), static_cast<double>(DeviceY(originY, low))});
        dev.LineTo({static_cast<double>(DeviceX(i)), static_cast<double>(DeviceY(originY, high))});
    }
    for (int j = low; j <= high; ++j) {
        dev.MoveTo({static_cast<double>(DeviceX(0)), static_cast<double>(DeviceY(originY, j))});
        dev.LineTo({static_cast<double>(DeviceX(100)), static_cast<double>(DeviceY(originY, j))});
    }
    dev.SelectPen(old);
}

// Two passes, so that the markers lie over the whole line and no later segment crosses them. An
// empty list draws nothing, a single point only its marker.
void CSectionEditor::PolylineWithMarkers(CDrawingDevice& dev, const CPointArray& points, double originY)
{
    const CDevicePen old = dev.SelectPen({PenStyle::Solid, 1, kBlack});
    for (int i = 0; i < points.GetSize(); ++i) {
        const CPenPoint& p = *points.GetAt(i);
        const CDevicePointD d{static_cast<double>(DeviceX(p.x)), static_cast<double>(DeviceY(originY, p.y))};
        if (i == 0)
            dev.MoveTo(d);
        else
            dev.LineTo(d);
    }
    for (int i = 0; i < points.GetSize(); ++i) {
        const CPenPoint& p = *points.GetAt(i);
        DrawEditMarker(dev, DeviceX(p.x), DeviceY(originY, p.y), RasterOp::CopyPen);
    }
    dev.SelectPen(old);
}

// The dragged point's band, drawn over the page: it replaces the erase-and-redraw of an
// inverting pen, so the page under it comes back whole on every move.
void CSectionEditor::RubberBand(CDrawingDevice& dev, double originY)
{
    // While a drag runs the list still holds the point at its old place, so the page shows the old
    // polyline with this band over it.
    const CSectionEditDrag& drag = m_doc.EditDrag;
    if (!drag.dragging)
        return;
    const CDevicePen old = dev.SelectPen({PenStyle::Solid, 1, kBlack});
    const auto at = [&](const CPenPoint& p) {
        return CDevicePointD{static_cast<double>(DeviceX(p.x)), static_cast<double>(DeviceY(originY, p.y))};
    };
    if (drag.hasBefore) {
        dev.MoveTo(at(drag.before));
        dev.LineTo(at(drag.last));
    } else {
        dev.MoveTo(at(drag.last));
    }
    if (drag.hasAfter)
        dev.LineTo(at(drag.after));
    DrawEditMarker(dev, DeviceX(drag.last.x), DeviceY(originY, drag.last.y), RasterOp::CopyPen);
    dev.SelectPen(old);
}

// ---- Kind 8: the section's points --------------------------------------------------------------

void CSectionEditor::DrawPointEditor(CDrawingDevice& dev)
{
    const PageSize page = m_frame.Page();
    int saved = 0;
    BeginPage(dev, saved);
    Text(dev, page.width / 2.0, kMarginMm + 4.0, 6.0, 700, m_doc.EditSection.m_name, TextHAlign::Center);
    Grid(dev, kPointOriginY, -12, 12);
    PolylineWithMarkers(dev, m_doc.EditSection.m_upper, kPointOriginY);
    PolylineWithMarkers(dev, m_doc.EditSection.m_lower, kPointOriginY);
    const double left = kMarginMm + 10.0;
    const double bottom = page.height - kMarginMm;
    Text(dev, left, bottom - 20.0, 4.0, 100, LoadString(kMsgInsertHint), TextHAlign::Left);
    Text(dev, left, bottom - 14.0, 4.0, 100, LoadString(kMsgDeleteHint), TextHAlign::Left);
    Text(dev, left, bottom - 8.0, 4.0, 100, LoadString(kMsgMoveHint), TextHAlign::Left);
    Text(dev, page.width / 2.0, bottom - 8.0, 4.0, 100, LoadString(kMsgSaveHint), TextHAlign::Left);
    RubberBand(dev, kPointOriginY);
    dev.RestoreDC(saved);
}

// The scroll position leads from the client area to the page; then DeviceX and DeviceY are
// inverted. Page (139, 32.1) mm gives x = 129 / 2.58 = 50 and y = 12.9 / 2.58 = 5. The result is
// not limited to the grid.
CPenPoint CSectionEditor::ClientToEditPoint(int x, int y) const
{
    const double pageX = m_frame.DeviceToWorldX(x + m_scrollX);
    const double pageY = m_frame.DeviceToWorldY(y + m_scrollY);
    CPenPoint p;
    p.x = (pageX - kOriginX) / kScale;
    p.y = (kPointOriginY - pageY) / kScale;
    p.pen = 1;
    return p;
}

// Searches both surfaces, the upper first, and replaces the best only on a strictly smaller
// distance. Where the two share a point, such as a common leading edge, the upper surface's copy
// is therefore the one picked for a drag or a deletion.
EditPointRef CSectionEditor::FindNearestEditPoint(int x, int y) const
{
    const CPenPoint p = ClientToEditPoint(x, y);
    double best = kNoDistance;
    EditPointRef found;
    for (int list = 0; list < 2; ++list) {
        const CPointArray& a = *List(list);
        for (int i = 0; i < a.GetSize(); ++i) {
            const double d = Squared(a.GetAt(i)->x - p.x, a.GetAt(i)->y - p.y);
            if (d < best) {
                best = d;
                found = {list, i};
            }
        }
    }
    if (found.list < 0 || !WithinPickTolerance(std::sqrt(best)))
        return {};
    return found;
}

// Finds no position unless the upper surface has at least two points and the cursor's x lies
// within them, ends included. Inside that range the surface whose interpolated y is nearer wins, a
// tie going to the lower. With the upper at 6 and the lower at -4, a cursor at y 2 compares 6 with
// 4 and takes the upper; at y 1 both are 5 and it takes the lower.
EditPointRef CSectionEditor::FindEditInsertPosition(int x, int y) const
{
    const CPenPoint p = ClientToEditPoint(x, y);
    const CPointArray& upper = m_doc.EditSection.m_upper;
    const CPointArray& lower = m_doc.EditSection.m_lower;
    if (upper.GetSize() <= 1 || p.x < upper.GetAt(0)->x || p.x > upper.GetLast()->x)
        return {};
    const double yu = upper.InterpolateYAtX(p.x);
    const double yl = lower.InterpolateYAtX(p.x);
    const int list = std::fabs(yl - p.y) > std::fabs(yu - p.y) ? 0 : 1;
    const CPointArray& surface = *List(list);
    // A point at the surface's last x (or beyond it on the lower surface) goes at the end.
    int index = surface.GetSize();
    // Counts on x rising along the surface. A point with the same x as the new one stays before
    // it: with x at 0, 10 and 20, a cursor at 10 gives index 2.
    for (int i = 0; i < surface.GetSize(); ++i)
        if (surface.GetAt(i)->x > p.x) {
            index = i;
            break;
        }
    return {list, index};
}

void CSectionEditor::InsertEditPoint(int, int x, int y)
{
    const CPenPoint p = ClientToEditPoint(x, y);
    CPointArray& upper = m_doc.EditSection.m_upper;
    CPointArray& lower = m_doc.EditSection.m_lower;
    const EditPointRef at = FindEditInsertPosition(x, y);
    if (at.list < 0) {
        // This branch also builds up an empty section, since fewer than two upper points give no
        // position. A first click at x = 50 adds the point to both surfaces, and a second at x = 1
        // goes to index 0 of both.
        if (p.x >= 5.0) {
            // A new trailing-edge point closes both surfaces.
            upper.Add(p.x, p.y, 1);
            lower.Add(p.x, p.y, 1);
        } else {
            // A new leading-edge point starts both surfaces; their former first points stay.
            upper.InsertAt(0, p.x, p.y, 1);
            lower.InsertAt(0, p.x, p.y, 1);
        }
    } else {
        List(at.list)->InsertAt(at.index, p.x, p.y, 1);
    }
    m_doc.EditModified = 1;
}

bool CSectionEditor::DeleteEditPoint(int, int x, int y)
{
    const EditPointRef at = FindNearestEditPoint(x, y);
    if (at.list < 0)
        return false;
    List(at.list)->RemoveAt(at.index);
    m_doc.EditModified = 1;
    return true;
}

// With no point in reach, EditDrag is left as it was and no new drag starts.
void CSectionEditor::BeginDragEditPoint(int, int x, int y)
{
    const EditPointRef at = FindNearestEditPoint(x, y);
    if (at.list < 0)
        return;
    const CPointArray& same = *List(at.list);
    const CPointArray& other = *List(1 - at.list);
    CSectionEditDrag& drag = m_doc.EditDrag;
    drag = CSectionEditDrag();
    drag.dragging = true;
    drag.list = at.list;
    drag.index = at.index;
    // The band joins the surface's neighbours; past its ends, the other surface's end point.
    if (at.index > 0) {
        drag.before = *same.GetAt(at.index - 1);
        drag.hasBefore = true;
    } else if (!other.IsEmpty()) {
        drag.before = *other.GetAt(0);
        drag.hasBefore = true;
    }
    if (at.index + 1 < same.GetSize()) {
        drag.after = *same.GetAt(at.index + 1);
        drag.hasAfter = true;
    } else if (!other.IsEmpty()) {
        drag.after = *other.GetLast();
        drag.hasAfter = true;
    }
    // The band starts at the stored position, so it coincides with the polyline until the first
    // move. Later events are compared with the button-down position to tell a drag from a click.
    drag.last = *same.GetAt(at.index);
    drag.bandOriginY = kPointOriginY;
    drag.downX = x;
    drag.downY = y;
}

bool CSectionEditor::DragEditPoint(int, int x, int y, std::string& status)
{
    const CPenPoint p = ClientToEditPoint(x, y);
    status = StrFormat("x = %.2lf - y = %.2lf", p.x, p.y);
    CSectionEditDrag& drag = m_doc.EditDrag;
    if (!drag.dragging)
        return false;
    // Once set, moved stays set: a drag that returns to its starting pixel still counts as a move
    // when the button is released.
    drag.moved = drag.moved || x != drag.downX || y != drag.downY;
    drag.last.x = p.x;
    drag.last.y = p.y;
    return true;
}

bool CSectionEditor::EndDragEditPoint(int, int x, int y)
{
    CSectionEditDrag& drag = m_doc.EditDrag;
    if (!drag.dragging)
        return false;
    drag.dragging = false;
    drag.moved = drag.moved || x != drag.downX || y != drag.downY;
    // The list is looked up again from its number and the index checked against its present size,
    // since the document may have changed between button down and button up.
    CPointArray* surface = List(drag.list);
    // A click, the first half of a double click included, leaves the point where it is.
    if (!drag.moved || !surface || drag.index < 0 || drag.index >= surface->GetSize())
        return true;
    const CPenPoint p = ClientToEditPoint(x, y);
    // The surface is not sorted again: a point dragged past its neighbour stays where it was put.
    surface->GetAt(drag.index)->x = p.x;
    surface->GetAt(drag.index)->y = p.y;
    // The coordinates were written through the pointers of GetAt, so the curve resampled from the
    // old ones has to be discarded here.
    surface->DropResampled();
    m_doc.EditModified = 1;
    return true;
}

// ---- Kind 9: thickness and camber control points ------------------------------------------------

int CSectionEditor::BandAt(double pageY)
{
    // Both limits are strict, so page y 45 and 90 themselves belong to band 2. They lie in the
    // gaps between the grids of BandGridRange: thickness reaches down to 42.58 mm, and camber runs
    // from 49.2 to 87.9 mm.
    if (pageY < kBand1Top)
        return 1;
    if (pageY > kBand3Top)
        return 3;
    return 2;
}

double CSectionEditor::BandOriginY(int band) const
{
    if (band == 1)
        return kBand1OriginY;
    if (band == 2)
        return kBand2OriginY;
    // The origin sinks by 3 mm per percent of camber while the grid rows rise by 2.58, so the
    // graph stays nearly in place. For a camber of 4 the origin is 127 mm and the grid, rows -5 to
    // 13, runs from 93.46 to 139.9 mm, clear of band 2.
    const int c = static_cast<int>(std::lround(m_doc.EditSection.m_maxCamber));
    return 115.0 + 3.0 * c;
}

void CSectionEditor::BandGridRange(int band, int& low, int& high) const
{
    if (band == 1) {
        low = -1;
        high = 12;
    } else if (band == 2) {
        low = -5;
        high = 10;
    } else {
        // Must round as BandOriginY does, or the grid and its origin would belong to different
        // cambers.
        const int c = static_cast<int>(std::lround(m_doc.EditSection.m_maxCamber));
        low = c - 9;
        high = c + 9;
    }
}

// Does nothing unless EditRebuild is set, so each drawing may call it. The order matters: the
// section is built from the lists first, its measurements follow from the new points, and the old
// resampled curves are dropped before new ones are built. Clearing the flag ends the request.
void CSectionEditor::RebuildShapeCamber()
{
    if (!m_doc.EditRebuild)
        return;
    CProfilo& s = m_doc.EditSection;
    s.BuildFromThicknessCamber(m_doc.ShapePoints, m_doc.CamberPoints);
    s.ComputeGeometryParameters();
    s.m_upper.DropResampled();
    s.m_lower.DropResampled();
    s.m_upper.BuildResampled(kResampledPoints);
    s.m_lower.BuildResampled(kResampledPoints);
    m_doc.EditRebuild = 0;
}

void CSectionEditor::DrawShapeCamberEditor(CDrawingDevice& dev)
{
    const PageSize page = m_frame.Page();
    int saved = 0;
    BeginPage(dev, saved);
    const CProfilo& s = m_doc.EditSection;
    Text(dev, page.width / 2.0, 1.0, 6.0, 700, s.m_name, TextHAlign::Center);
    // Has to come before the grids: the origin and rows of band 3 depend on m_maxCamber, which the
    // rebuild renews. The reference s names the same section and so sees the new values.
    RebuildShapeCamber();
    for (int band = 1; band <= 3; ++band) {
        int low = 0, high = 0;
        BandGridRange(band, low, high);
        Grid(dev, BandOriginY(band), low, high);
    }
    Text(dev, 15.0, 4.0, 4.0, 700, LoadString(kMsgShapeCaption), TextHAlign::Left);
    Text(dev, 15.0, 44.0, 4.0, 700, LoadString(kMsgCamberCaption), TextHAlign::Left);
    PolylineWithMarkers(dev, m_doc.ShapePoints, BandOriginY(1));
    PolylineWithMarkers(dev, m_doc.CamberPoints, BandOriginY(2));

    // The rebuilt section: over the upper surface from the trailing edge, back along the lower.
    std::vector<CDevicePointD> outline;
    const double y3 = BandOriginY(3);
    const CPointArray* upper = s.m_upper.Resampled() ? s.m_upper.Resampled() : &s.m_upper;
    const CPointArray* lower = s.m_lower.Resampled() ? s.m_lower.Resampled() : &s.m_lower;
    // Walking the upper surface backwards makes one continuous line through the leading edge. It
    // is not closed, so a gap at the trailing edge stays visible.
    for (int i = upper->GetSize() - 1; i >= 0; --i)
        outline.push_back({static_cast<double>(DeviceX(upper->GetAt(i)->x)),
                           static_cast<double>(DeviceY(y3, upper->GetAt(i)->y))});
    for (int i = 0; i < lower->GetSize(); ++i)
        outline.push_back({static_cast<double>(DeviceX(lower->GetAt(i)->x)),
                           static_cast<double>(DeviceY(y3, lower->GetAt(i)->y))});
    if (outline.size() >= 2) {
        const CDevicePen old = dev.SelectPen({PenStyle::Solid, 1, kSectionColour});
        dev.Polyline(outline);
        dev.SelectPen(old);
    }

    const double bottom = page.height - kMarginMm;
    Text(dev, 11.0, bottom - 16.0, 4.0, 100, LoadString(kMsgInsertHint), TextHAlign::Left);
    Text(dev, 11.0, bottom - 11.0, 4.0, 100, LoadString(kMsgDeleteHint), TextHAlign::Left);
    Text(dev, 11.0, bottom - 6.0, 4.0, 100, LoadString(kMsgMoveHint), TextHAlign::Left);
    Text(dev, page.width / 2.0, bottom - 6.0, 4.0, 100, LoadString(kMsgSaveHint), TextHAlign::Left);
    Text(dev, page.width / 2.0, bottom - 16.0, 4.0, 100,
         FormatString(kMsgMaxThickness, s.m_maxThickness, s.m_maxThicknessPosition), TextHAlign::Left);
    Text(dev, page.width / 2.0, bottom - 11.0, 4.0, 100,
         FormatString(kMsgMaxCamber, s.m_maxCamber, s.m_maxCamberPosition), TextHAlign::Left);
    // The origin was stored when the drag began, which keeps the band on the graph of the list
    // being edited.
    RubberBand(dev, m_doc.EditDrag.bandOriginY);
    dev.RestoreDC(saved);
}

EditCursor CSectionEditor::ClientToControlPoint(int x, int y) const
{
    const double pageX = m_frame.DeviceToWorldX(x + m_scrollX);
    const double pageY = m_frame.DeviceToWorldY(y + m_scrollY);
    EditCursor c;
    // The band has to be known first, because each band measures y from its own origin: 60 mm lies
    // in band 2 and gives (75 - 60) / 2.58 = 5.81 percent, while 30 mm lies in band 1 and gives
    // (40 - 30) / 2.58 = 3.88.
    c.band = BandAt(pageY);
    c.point.x = (pageX - kOriginX) / kScale;
    c.point.y = (BandOriginY(c.band) - pageY) / kScale;
    c.point.pen = 1;
    return c;
}

EditPointRef CSectionEditor::FindNearestControlPoint(int x, int y) const
{
    const EditCursor c = ClientToControlPoint(x, y);
    // Band 3 shows no control points: a click there picks none, whatever lies at its numbers.
    const CPointArray* a = c.band == 3 ? nullptr : ControlList(c.band);
    double best = kNoDistance;
    int index = -1;
    for (int i = 0; a && i < a->GetSize(); ++i) {
        const double d = Squared(a->GetAt(i)->x - c.point.x, a->GetAt(i)->y - c.point.y);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    if (index < 0 || !WithinPickTolerance(std::sqrt(best)))
        return {};
    // For bands 1 and 2 the list has the band's number. List turns number 1 into the thickness
    // points only in a kind 9 document, so the control point methods depend on that kind.
    return {c.band == 1 ? 1 : 2, index};
}

EditPointRef CSectionEditor::FindControlInsertPosition(int x, int y) const
{
    const EditCursor c = ClientToControlPoint(x, y);
    // Band 3 shows the rebuilt section: a click there is no control point of either list.
    if (c.band == 3)
        return {};
    const CPointArray& a = *ControlList(c.band);
    const int list = c.band;
    // Unlike in the surface editor, a click outside the present points, or in an empty list, is a
    // valid place at one of the ends. With x at 0, 30 and 100, a cursor at 120 gives index 3, at
    // -2 gives 0 and at 30 gives 2.
    if (a.IsEmpty() || c.point.x > a.GetLast()->x)
        return {list, a.GetSize()};
    if (c.point.x < a.GetAt(0)->x)
        return {list, 0};
    for (int i = 0; i < a.GetSize(); ++i)
        if (a.GetAt(i)->x > c.point.x)
            return {list, i};
    return {list, a.GetSize()};
}

bool CSectionEditor::InsertControlPoint(int, int x, int y)
{
    const EditPointRef at = FindControlInsertPosition(x, y);
    if (at.list < 0)
        return false;
    const EditCursor c = ClientToControlPoint(x, y);
    CPointArray& a = *List(at.list);
    if (at.index >= a.GetSize())
        a.Add(c.point.x, c.point.y, 1);
    else
        a.InsertAt(at.index, c.point.x, c.point.y, 1);
    m_doc.EditModified = 1;
    // The section in band 3 is derived from the control lists; this flag makes the next drawing
    // rebuild it.
    m_doc.EditRebuild = 1;
    return true;
}

bool CSectionEditor::DeleteControlPoint(int, int x, int y)
{
    const EditPointRef at = FindNearestControlPoint(x, y);
    if (at.list < 0)
        return false;
    List(at.list)->RemoveAt(at.index);
    m_doc.EditModified = 1;
    m_doc.EditRebuild = 1;
    return true;
}

void CSectionEditor::BeginDragControlPoint(int, int x, int y)
{
    const EditPointRef at = FindNearestControlPoint(x, y);
    if (at.list < 0)
        return;
    const CPointArray& a = *List(at.list);
    CSectionEditDrag& drag = m_doc.EditDrag;
    drag = CSectionEditDrag();
    drag.dragging = true;
    drag.list = at.list;
    drag.index = at.index;
    drag.bandOriginY = BandOriginY(at.list);
    // The neighbours come from the same list only, so at an end of the list the band has one
    // segment instead of two, and for a lone point none.
    if (at.index > 0) {
        drag.before = *a.GetAt(at.index - 1);
        drag.hasBefore = true;
    }
    if (at.index + 1 < a.GetSize()) {
        drag.after = *a.GetAt(at.index + 1);
        drag.hasAfter = true;
    }
    drag.last = *a.GetAt(at.index);
    drag.downX = x;
    drag.downY = y;
}

bool CSectionEditor::DragControlPoint(int, int x, int y, std::string& status)
{
    const EditCursor c = ClientToControlPoint(x, y);
    status = StrFormat("x = %.2lf - y = %.2lf", c.point.x, c.point.y);
    CSectionEditDrag& drag = m_doc.EditDrag;
    if (!drag.dragging)
        return false;
    drag.moved = drag.moved || x != drag.downX || y != drag.downY;
    // Only the copy in EditDrag follows the cursor; the control list, and with it the section in
    // band 3, keeps its old shape until the drag ends.
    drag.last.x = c.point.x;
    drag.last.y = c.point.y;
    return true;
}

bool CSectionEditor::EndDragControlPoint(int, int x, int y)
{
    CSectionEditDrag& drag = m_doc.EditDrag;
    if (!drag.dragging)
        return false;
    drag.dragging = false;
    drag.moved = drag.moved || x != drag.downX || y != drag.downY;
    CPointArray* a = List(drag.list);
    if (!drag.moved || !a || drag.index < 0 || drag.index >= a->GetSize())
        return true;
    const EditCursor c = ClientToControlPoint(x, y);
    a->GetAt(drag.index)->x = c.point.x;
    a->GetAt(drag.index)->y = c.point.y;
    a->DropResampled();
    m_doc.EditModified = 1;
    // Set only after a real move: a plain click has returned above, so it neither marks the
    // document as modified nor causes a rebuild.
    m_doc.EditRebuild = 1;
    return true;
}

}  // namespace velmora
