// The DXF drawing as point contours (see dxf_contours.h).
#include "import/dxf/dxf_contours.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// An absolute distance, compared after the matrix has been applied.
constexpr double kRepeated = 1e-9;

// z is left out because the contours take just x and y.
bool Finite(const DxfPoint3& p) { return DxfUsable(p.x) && DxfUsable(p.y); }

// Appends the point through the matrix unless it repeats the contour's last point.
void AddMapped(CContour& c, const DxfMatrix& m, double x, double y)
{
    // The comparison uses mapped coordinates and the last point kept, so points that a matrix
    // squashes together are dropped as well.
    double wx = 0.0, wy = 0.0;
    m.Apply(x, y, wx, wy);
    if (!c.IsEmpty()) {
        const CContourPoint& last = *c.GetAt(c.GetSize() - 1);
        if (std::fabs(last.x - wx) <= kRepeated && std::fabs(last.y - wy) <= kRepeated)
            return;
    }
    c.AddPoint(wx, wy);
}

// The renderer's chord count: one chord per 5 device units of the full circle, 8 to 100.
int ChordCount(const DxfDrawingData& d, double circumference, const DxfMatrix& m)
{
    // MaxScale takes the length to drawing units and the view to device units. A circle of radius
    // 10 at scale 4 and zoom 1 has 62.83 * 4 * 0.2 = 50.3, so 51 chords.
    const double n = std::ceil(std::fabs(circumference * m.MaxScale()) * d.view.scale * d.view.zoom * 0.2);
    // Written as a negated comparison so that NaN also ends at 8 and does not reach the cast.
    if (!(n >= 8.0))
        return 8;
    return n > 100.0 ? 100 : static_cast<int>(n);
}

// Vertices are stored from the last read to the first; index 0 here is the first one in the file.
// The caller must keep i below the size.
const DxfVertex& FileVertex(const std::vector<DxfVertex>& v, std::size_t i) { return v[v.size() - 1 - i]; }

// Whether the entity's extents, their corners taken through the matrix, miss the clip window.
bool Culled(const DxfDrawingData& d, const DxfEntityHeap& heap, const DxfEntityHeader& h, const DxfMatrix& m)
{
    // An entity whose extents cannot be found, or are empty, counts as showing and is converted.
    DxfRect own;
    if (!DxfEntityExtents(d, heap, h, own) || own.Empty())
        return false;
    DxfRect r;
    // Two opposite corners do not bound a rectangle once it is rotated, so all four go through the
    // matrix.
    const double xs[2] = { own.left, own.right }, ys[2] = { own.bottom, own.top };
    for (double x : xs)
        for (double y : ys) {
            double wx = 0.0, wy = 0.0;
            m.Apply(x, y, wx, wy);
            r.Add(wx, wy);
        }
    const DxfViewState& v = d.view;
    return r.right < v.clipLeft || r.left > v.clipRight || r.top < v.clipBottom || r.bottom > v.clipTop;
}

// The renderer's layer and colour rules; -1 when the entity is hidden, else its colour index.
int VisibleColour(const DxfDrawingData& d, const DxfEntityHeader& h, int blockColour)
{
    // Colour 0 means by block and 256 by layer. Inside an insert of colour 5, colour 0 becomes 5;
    // where there is no block colour to take, or that is 0 too, the layer's colour is used below.
    int colour = h.colour;
    if (blockColour >= 0 && colour == 0)
        colour = blockColour;
    if (const DxfLayerRecord* layer = DxfRecordById(d.layers, h.layerId)) {
        if (layer->visible == 0 || (layer->flags & 1))
            return -1;
        if (colour == 0 || colour == 256)
            colour = layer->colour;
        if (colour < 0)
            return -1;
    }
    return colour < 0 || colour > 255 ? 0 : colour;
}

// Drops the contour just added when it has fewer than 2 points.
void KeepIfLine(CContourList& list)
{
    // Looks at the last contour alone, so it must run straight after the entity that added it.
    const int last = list.GetSize() - 1;
    if (last >= 0 && list.GetAt(last)->GetSize() < 2)
        list.RemoveAt(last);
}

CContour& NewContour(CContourList& list)
{
    CContour& c = *list.GetAt(list.AddNew());
    c.m_nColor = 0;
    return c;
}

void PolylineToContour(const DxfDrawingData& d, CContour& c, const DxfPolylineData& p, const DxfMatrix& m)
{
    const auto& v = p.vertices;
    // A polyface mesh's first segment runs from its fourth vertex, as the renderer draws it.
    const std::size_t first = p.flags == 64 ? 3 : 0;
    if (first >= v.size())
        return;
    // One unusable vertex drops the whole polyline; the contour is still empty then and KeepIfLine
    // takes it out.
    for (const auto& q : v)
        if (!DxfUsable(q.x) || !DxfUsable(q.y))
            return;
    AddMapped(c, m, FileVertex(v, first).x, FileVertex(v, first).y);
    for (std::size_t i = first; i + 1 < v.size(); ++i) {
        const DxfVertex& a = FileVertex(v, i);
        const DxfVertex& b = FileVertex(v, i + 1);
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        // A bulge belongs to the segment that starts at its vertex. Below 0.0001 in size it is
        // drawn straight, as is a segment whose ends coincide, where no arc can be found.
        if (std::trunc(a.bulge * 10000.0) != 0.0 && DxfUsable(a.bulge) && chord > 0.0) {
            // The bulge is the tangent of a quarter of the arc's angle. From (0, 0) to (2, 0) with
            // bulge 1, theta is pi, rho 1 and alpha 0, so the centre is (1, 0). A negative bulge
            // makes rho negative, which puts the centre on the right side with the same formulas.
            const double theta = 4.0 * std::atan(a.bulge);
            const double rho = (chord / 2.0) / std::sin(theta / 2.0);
            const double alpha = std::atan2(b.y - a.y, b.x - a.x) + (kPi - theta) / 2.0;
            const double cx = a.x + rho * std::cos(alpha), cy = a.y + rho * std::sin(alpha);
            if (DxfUsable(cx) && DxfUsable(cy) && DxfUsable(rho)) {
                DxfRect square;
                square.Add(cx - rho, cy - rho);
                square.Add(cx + rho, cy + rho);
                DxfBulgeArcToContour(d, c, square, a.x, a.y, b.x, b.y, m, a.bulge > 0.0);
                continue;
            }
        }
        AddMapped(c, m, b.x, b.y);
    }
    // A contour has no closed state here, so a closed polyline ends by repeating its first point.
    if (p.flags & 1)
        AddMapped(c, m, FileVertex(v, first).x, FileVertex(v, first).y);
}

}  // namespace

void DxfArcToContour(const DxfDrawingData& d, CContour& c, double cx, double cy, double radius, double start,
                     double end, const DxfMatrix& m)
{
    // The count is for the full circle, and an arc takes its share: with 40 chords the step is 9
    // degrees, so 0 to 100 gets 11 inner points up to 99 and then its exact end.
    const int n = ChordCount(d, radius * kTwoPi, m);
    // An arc over the zero direction has its end below its start: 350 to 10 degrees becomes 350 to
    // 370. The guard bounds the loop for angles far apart, and such an arc then adds nothing.
    for (int guard = 0; end < start && guard < 4; ++guard)
        end += kTwoPi;
    if (end < start)
        return;
    const double step = kTwoPi / n;
    AddMapped(c, m, cx + radius * std::cos(start), cy + radius * std::sin(start));
    for (int i = 1; i <= n && start + i * step < end; ++i) {
        const double a = start + i * step;
        AddMapped(c, m, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    AddMapped(c, m, cx + radius * std::cos(end), cy + radius * std::sin(end));
}

void DxfBulgeArcToContour(const DxfDrawingData& d, CContour& c, const DxfRect& sq, double x0, double y0, double x1,
                          double y1, const DxfMatrix& m, bool ccw)
{
    const double cx = (sq.left + sq.right) / 2.0, cy = (sq.top + sq.bottom) / 2.0;
    const double rx = (sq.right - sq.left) / 2.0, ry = (sq.top - sq.bottom) / 2.0;
    // For a circle both radii are equal and this is its circumference.
    const int n = ChordCount(d, (rx + ry) * kPi, m);
    double a0 = std::atan2(y0 - cy, x0 - cx), a1 = std::atan2(y1 - cy, x1 - cx);
    const double step = kTwoPi / n;
    // The end points go in as given, not recomputed from the angle, so that neighbouring segments
    // join exactly.
    AddMapped(c, m, x0, y0);
    if (ccw) {
        // atan2 stays within half a turn either way, so one added turn is enough: from 170 to -170
        // degrees runs to 190.
        while (a1 < a0)
            a1 += kTwoPi;
        for (int i = 1; i <= n && a0 + i * step < a1; ++i)
            AddMapped(c, m, cx + rx * std::cos(a0 + i * step), cy + ry * std::sin(a0 + i * step));
    } else {
        while (a0 < a1)
            a0 += kTwoPi;
        for (int i = 1; i <= n && a0 - i * step > a1; ++i)
            AddMapped(c, m, cx + rx * std::cos(a0 - i * step), cy + ry * std::sin(a0 - i * step));
    }
    AddMapped(c, m, x1, y1);
}

void DxfEntityToContours(DxfContourWalk& walk, const DxfEntityHeap& heap, const DxfEntityHeader& h,
                         const DxfMatrix& m, int blockColour)
{
    const DxfDrawingData& d = walk.drawing;
    if (h.erased)
        return;
    const int kind = h.kind;
    if (kind != kDxfLine && kind != kDxfSpline && kind != kDxfArc && kind != kDxfInsert && kind != kDxfPolyline)
        return;
    // An insert that misses the window is dropped here with its whole content, before its block is
    // walked.
    if (Culled(d, heap, h, m))
        return;
    // A hidden insert likewise hides what it contains.
    const int colour = VisibleColour(d, h, blockColour);
    if (colour < 0)
        return;
    const auto i = static_cast<std::size_t>(h.dataIndex);
    switch (kind) {
    case kDxfLine: {
        const auto& e = heap.lines.at(i);
        if (!Finite(e.start) || !Finite(e.end))
            return;
        CContour& c = NewContour(walk.list);
        AddMapped(c, m, e.start.x, e.start.y);
        AddMapped(c, m, e.end.x, e.end.y);
        break;
    }
    case kDxfArc: {
        const auto& e = heap.arcs.at(i);
        if (!Finite(e.centre) || !DxfUsable(e.radius) || !(e.radius > 0.0) || !DxfUsable(e.startAngle)
            || !DxfUsable(e.endAngle))
            return;
        // fmod takes off whole turns and keeps the sign; the arc function lifts the end above the
        // start where needed.
        DxfArcToContour(d, NewContour(walk.list), e.centre.x, e.centre.y, e.radius,
                        std::fmod(e.startAngle, 360.0) * kPi / 180.0, std::fmod(e.endAngle, 360.0) * kPi / 180.0, m);
        break;
    }
    case kDxfPolyline:
        PolylineToContour(d, NewContour(walk.list), heap.polylines.at(i), m);
        break;
    case kDxfSpline: {
        // Half a device unit, as the window draws it.
        const double perUnit = d.view.scale * d.view.zoom * m.MaxScale();
        // Half a device unit is turned back into the spline's own units: scale 2, zoom 5 and
        // matrix scale 1 give 10 per unit, so a tolerance of 0.05. Without a positive scale a
        // fixed tolerance is used.
        DxfSplinePoints(heap.splines.at(i), perUnit > 0.0 ? 0.5 / perUnit : 1e-3, walk.scratchX, walk.scratchY);
        if (walk.scratchX.size() < 2)
            return;
        CContour& c = NewContour(walk.list);
        for (std::size_t k = 0; k < walk.scratchX.size(); ++k)
            AddMapped(c, m, walk.scratchX[k], walk.scratchY[k]);
        break;
    }
    case kDxfInsert:
        // The insert's resolved colour is handed down, so nested blocks inherit through the chain.
        // Each nested entity drops its own short contour, which is why this case returns before
        // KeepIfLine.
        DxfWalkInsert(d, heap.inserts.at(i), m, walk.path,
                      [&](const DxfEntityHeap& bh, const DxfEntityHeader& e, const DxfMatrix& bm) {
                          DxfEntityToContours(walk, bh, e, bm, colour);
                      });
        return;
    default:
        return;
    }
    KeepIfLine(walk.list);
}

int DxfEntitiesToContours(const DxfDrawingData* drawing, CContourList& list, const DxfCancel& cancel)
{
    if (!drawing)
        return 0;
    // Nothing is added for a view that cannot be drawn, yet this counts as a walk that ran.
    if (!drawing->view.drawable)
        return 1;
    DxfContourWalk walk { *drawing, list, {}, {}, {} };
    const DxfMatrix identity;
    for (const auto& h : drawing->top.records) {
        const bool stop = cancel && cancel();
        DxfEntityToContours(walk, drawing->top, h, identity, -1);
        if (stop)
            break;
    }
    // Points were added contour by contour, so the list's extents are brought up to date once at
    // the end, after a stop as well.
    list.RecalcExtents();
    return 1;
}

int DxfToContours(const DxfDrawingData* drawing, CContourList& list, const DxfCancel& cancel)
{
    return DxfEntitiesToContours(drawing, list, cancel);
}

}  // namespace velmora
