// Entities drawn on a rendering context: the layer and clip tests, the pen, the simple kinds
// drawn here (lines, arcs, polylines, circles, splines, ellipses, four-corner shapes, closed
// profile outlines, points), the patterned outlines through the entity's cached draw records,
// then grips and markers; and the drawing's loops over its entities.
//
// Device coordinates are whole pixels from the context's view; arcs are drawn as chords whose
// step keeps the chord within half a pixel of the arc.
#include "drawing/database/annotation_kinds.h"
#include "drawing/database/block_reference.h"
#include "drawing/database/xref_reference.h"
#include "drawing/database/entity_draw.h"

#include "drawing/database/color_palette.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/database/symbol.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/transforms.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace velmora {

using namespace kernel;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

CDeviceColor Rgb(COLORREF c)
{
    return CDeviceColor::FromColorRef(c);
}

// The colour that stands out from the background: white on a dark context, black on a light one.
// The grip pen and the grip numbers take it.
COLORREF InkOf(const CRenderContext& rc)
{
    return rc.m_bDark ? 0xFFFFFF : 0x000000;
}

// A null style counts as plain. A continuous style still counts as patterned when it carries
// symbols, because those have to go through the cached draw records as well.
bool PatternedStyle(const CLineStyle* style)
{
    return style && (!style->m_bContinuous || !style->m_aSymbols.empty());
}

// Filled polygon in the brush colour without an outline of another colour.
void FillPolygon(CDrawingDevice& dc, std::span<const CDevicePoint> points, CDeviceColor colour)
{
    // Pen and brush get the same colour, so the outline cannot show as an edge of its own. The old
    // tools go back in reverse order, and callers can go on reading the pen from the device, as
    // the second arrow of DrawDirectionArrows does.
    const CDevicePen oldPen = dc.SelectPen(CDevicePen { PenStyle::Solid, 0, colour });
    const CDeviceBrush oldBrush = dc.SelectBrush(CDeviceBrush { BrushStyle::Solid, colour });
    dc.Polygon(points);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// One piece of a pcurve as the kernel gives it.
struct CPiece {
    // For a straight piece only end is read; the arc fields matter when isArc is set. The arc's
    // way round comes from direction, since the drawing code takes the sweep by its absolute
    // value.
    bool isArc = false;
    CKPoint centre {}, end {};
    double radius = 0.0, startAngle = 0.0, sweep = 0.0;
    int direction = 1;
};

// Calls f(piece, index, count) for every segment of a pcurve, in order.
template <typename F>
void ForEachPiece(CCurveEntity& e, const CKCurve* c, F f)
{
    // A segment the kernel cannot deliver is skipped but still counted in the index, so index
    // count - 1 means the last segment of the curve and not simply the last call of f.
    const int n = e.GetSegmentCount(c);
    for (int i = 0; i < n; ++i) {
        CPiece p;
        if (CurvePcurveSegment(c, i, &p.isArc, &p.centre, &p.end, &p.radius, &p.startAngle, &p.sweep, &p.direction))
            f(p, i, n);
    }
}

// A line curve from its start to its end.
void DrawLineCurve(CDrawingDevice& dc, const CViewExtents& view, const CKCurve* c)
{
    // A null curve is accepted because DrawRotated passes its rotated copy here without testing it
    // first.
    CKPoint a {}, e {};
    if (!c || !CurveGetStart(c, a) || !CurveGetEnd(c, e))
        return;
    dc.MoveTo(view.WorldToDeviceX(a.x), view.WorldToDeviceY(a.y));
    dc.LineTo(view.WorldToDeviceX(e.x), view.WorldToDeviceY(e.y));
}

}  // namespace

// ---- device helpers ----

void DrawBox(CDrawingDevice& dc, int x, int y, int halfWidth, int halfHeight)
{
    // The box takes the colour of the pen selected at the time, so the caller selects a pen first.
    // With x 10 and a half width of 3 the rectangle runs from 7 to 13.
    const CDevicePen pen = dc.GetPen();
    dc.FillSolidRect(CDeviceRect { x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight }, pen.color);
}

namespace {

// Lines from a spline's first and last fit points to its two tangent handles.
void DrawTangentHandles(CCurveEntity& e, CDrawingDevice& dc, const CViewExtents& view)
{
    const CSplineData* s = e.Spline();
    if (!s || !s->hasEndTangents || s->fitPoints.GetSize() == 0)
        return;
    // This refills the entity's own points list, which grips use too. Exactly two entries are
    // needed: the first belongs to the first fit point and the second to the last.
    e.BuildHandlePoints(nullptr);
    if (e.points.GetSize() != 2)
        return;
    const CPointArray& fit = s->fitPoints;
    const CPenPoint* ends[2] = { fit[0], fit[fit.GetSize() - 1] };
    for (int k = 0; k < 2; ++k) {
        dc.MoveTo(view.WorldToDeviceX(ends[k]->x), view.WorldToDeviceY(ends[k]->y));
        dc.LineTo(view.WorldToDeviceX(e.points[k]->x), view.WorldToDeviceY(e.points[k]->y));
    }
}

}  // namespace

void DrawGrip(CDrawingDevice& dc, int x, int y)
{
    const int g = DrawingSettings().m_nGripHalfSize;
    DrawBox(dc, x, y, g, g);
}

// The base is centred on the point and the tip lies four half-widths ahead along the angle. With
// angle 0 and c 3 the tip is at x + 12 and the base corners are at y + 3 and y - 3. The fill takes
// the current pen's colour.
void DrawDirectionTriangle(CDrawingDevice& dc, int x, int y, double angle, int c)
{
    // Device y runs down: the screen angle turns the other way.
    const double ux = std::cos(angle), uy = -std::sin(angle);
    const double nx = -uy, ny = ux;
    const double len = 4.0 * c;
    const std::array<CDevicePoint, 3> p { {
        { static_cast<int>(std::floor(x + ux * len + 0.5)), static_cast<int>(std::floor(y + uy * len + 0.5)) },
        { static_cast<int>(std::floor(x + nx * c + 0.5)), static_cast<int>(std::floor(y + ny * c + 0.5)) },
        { static_cast<int>(std::floor(x - nx * c + 0.5)), static_cast<int>(std::floor(y - ny * c + 0.5)) },
    } };
    FillPolygon(dc, p, dc.GetPen().color);
}

// Two overlapping arrowheads that show a way along a curve, sized from the grip setting and filled
// in the current pen's colour. The angle is in radians, counterclockwise in world terms.
void DrawDirectionArrows(CDrawingDevice& dc, int x, int y, double angle)
{
    const int g = DrawingSettings().m_nGripHalfSize;
    const double len = 2.0 * g + 3.0;
    const double ux = std::cos(angle), uy = -std::sin(angle);
    const double nx = -uy, ny = ux;
    auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    // The first arrow's tip on the point, the second one length behind it.
    for (int k = 0; k < 2; ++k) {
        // With a grip half size of 3 the length is 9: the tip for k 0 lies 4.5 pixels ahead of the
        // point, the tip for k 1 on the point itself, and each base 9 pixels behind its tip.
        const double tx = x + ux * (len * 0.5 - k * len * 0.5), ty = y + uy * (len * 0.5 - k * len * 0.5);
        const double bx = tx - ux * len, by = ty - uy * len;
        const std::array<CDevicePoint, 3> p { {
            { round(tx), round(ty) },
            { round(bx + nx * g), round(by + ny * g) },
            { round(bx - nx * g), round(by - ny * g) },
        } };
        FillPolygon(dc, p, dc.GetPen().color);
    }
}

// ---- curves as chords ----

double CCurveEntity::ArcChordStep(double pixels, double sweep)
{
    // A chord over the angle step leaves its arc by r * (1 - cos(step / 2)). Setting that to half
    // a pixel gives the formula below: a radius of 100 pixels gives 2 * acos(0.995), about 0.2
    // radians.
    const double w = std::fabs(sweep);
    double p = std::fabs(pixels);
    // Tiny radii are taken as 1 so that the argument of acos stays in range; at a radius of 0 the
    // division would have no usable result. The cap below then sets their step.
    if (p < 2.0)
        p = 1.0;
    double step = 2.0 * std::acos(1.0 - 0.5 / p);
    // The cap keeps at least 16 chords in a full turn and decides for radii under about 26 pixels.
    // The test is written negated so that a step that is not a number takes the cap too.
    if (!(step <= 0.3925))
        step = 0.3925;
    // The lower bound limits an arc to about a thousand chords. On a full circle it takes over at
    // a radius of roughly 100000 pixels, where the half-pixel rule gives way to a bounded amount
    // of work.
    if (step < w * 0.001)
        step = w * 0.001;
    return step;
}

// The sign of the sweep is ignored; direction alone gives the way round. With moveFirst false the
// arc is joined to the current pen position by a line to its start, which is how DrawPcurve keeps
// its pieces connected.
void CCurveEntity::DrawArc(CDrawingDevice& dc, const CViewExtents& view, double cx, double cy, double radius,
                           double startAngle, double sweep, int direction, bool moveFirst)
{
    const int k = direction < 0 ? -1 : 1;
    const double w = std::fabs(sweep);
    const double step = ArcChordStep(radius * view.xScale(), sweep);
    auto at = [&](double a) {
        return CDevicePoint { view.WorldToDeviceX(cx + radius * std::cos(a)), view.WorldToDeviceY(cy + radius * std::sin(a)) };
    };
    const CDevicePoint s = at(startAngle);
    if (moveFirst)
        dc.MoveTo(s.x, s.y);
    else
        dc.LineTo(s.x, s.y);
    // A sweep that is not finite has no end point to compute, so the drawing stops at the start of
    // the arc.
    if (!std::isfinite(w))
        return;
    // The interior points stop short of the end, which is then computed from the full sweep rather
    // than from the added steps. A sweep of 1.0 with a step of 0.3 draws to 0.3, 0.6, 0.9 and then
    // to 1.0, so the next piece meets the arc where it ends.
    for (double d = step; d < w; d += step) {
        const CDevicePoint q = at(startAngle + k * d);
        dc.LineTo(q.x, q.y);
    }
    const CDevicePoint e = at(startAngle + k * w);
    dc.LineTo(e.x, e.y);
}

// A null curve stands for the entity's own curve. Curves of another type than pcurve draw nothing,
// so callers may pass what GetCurve returns without looking at its type.
void CCurveEntity::DrawPcurve(CDrawingDevice& dc, const CViewExtents& view, const CKCurve* c)
{
    if (!c)
        c = curve;
    if (!c || c->type != kCurvePcurve)
        return;
    CKPoint start {};
    if (!CurveGetStart(c, start))
        return;
    // This is the one move of the whole path. Each piece goes on from where the one before it
    // ended, so a piece that moved the pen by itself would break the line.
    dc.MoveTo(view.WorldToDeviceX(start.x), view.WorldToDeviceY(start.y));
    ForEachPiece(*this, c, [&](const CPiece& p, int, int) {
        if (p.isArc)
            DrawArc(dc, view, p.centre.x, p.centre.y, p.radius, p.startAngle, p.sweep, p.direction, false);
        else
            dc.LineTo(view.WorldToDeviceX(p.end.x), view.WorldToDeviceY(p.end.y));
    });
}

// Appends points along the curve for the direction triangles. Each point's tag carries the tangent
// angle in thousandths of a radian, and DrawMarkers multiplies it by 0.001 again: straight up is
// stored as 1570 and read as 1.57. With onlyWhenEmpty set, a list that already has points is left
// alone.
void CCurveEntity::CollectDirectionPoints(const CKCurve* c, CPointArray& list, bool onlyWhenEmpty)
{
    if (!c || (onlyWhenEmpty && !list.IsEmpty()))
        return;
    auto add = [&](double x, double y, double tx, double ty) {
        const int i = list.Add(x, y, 1);
        list[i]->tag = static_cast<std::int32_t>(std::atan2(ty, tx) * 1000.0);
    };
    if (c->type == kCurveLine) {
        CKPoint a {}, b {};
        CurveGetStart(c, a);
        CurveGetEnd(c, b);
        const int n = 1;
        for (int i = 0; i < n; ++i) {
            // With n at 1 the single marker sits at t 0.5, the middle of the line.
            const double t = (i + 0.5) / n;
            add(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, b.x - a.x, b.y - a.y);
        }
        return;
    }
    if (c->type != kCurvePcurve)
        return;
    CSegmentArray segments;
    GetSegments(segments, true, c);
    const int n = segments.GetSize();
    // Tangent at distance d along a segment. On an arc the angle moves by d / radius in the arc's
    // direction, and the tangent is the derivative there: start angle 0, radius 2 and d equal to
    // pi, counterclockwise, give angle pi / 2 and the tangent (-1, 0), pointing left at the top of
    // the arc.
    auto tangentAt = [](const CSegment& s, double d, double& tx, double& ty) {
        if (s.arcFlag) {
            const double a = s.startAngle + (s.direction < 0 ? -1 : 1) * d / s.radius;
            tx = -std::sin(a) * (s.direction < 0 ? -1 : 1);
            ty = std::cos(a) * (s.direction < 0 ? -1 : 1);
        } else {
            tx = s.endX - s.startX;
            ty = s.endY - s.startY;
        }
    };
    // A short path gets one marker in the middle of each segment. From six segments on the markers
    // are spread by length instead, so that a path of many small pieces is not covered with
    // triangles.
    if (n < 6) {
        for (int i = 0; i < n; ++i) {
            const CSegment& s = *segments[i];
            double x = 0, y = 0, tx = 0, ty = 0;
            const double half = s.Length() * 0.5;
            // When the segment has no point at that distance, its end is used, so the marker is
            // kept rather than lost.
            if (!s.PointAtDistance(half, x, y)) {
                x = s.endX;
                y = s.endY;
            }
            tangentAt(s, half, tx, ty);
            add(x, y, tx, ty);
        }
        return;
    }
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += segments[i]->Length();
    // Seven markers at the eighths of the total length, with none at either end: a path 80 long
    // has them at 10, 20 and so on up to 70. The limit of seven keeps the one at 80 out.
    const double step = total * 0.125;
    if (!(step > 0.0))
        return;
    double next = step, walked = 0.0;
    int placed = 0;
    for (int i = 0; i < n && placed < 7; ++i) {
        const CSegment& s = *segments[i];
        const double f = s.Length();
        // One long segment can hold several markers, hence a loop and not a single test. With a
        // step of 10, a segment that begins at 15 and is 30 long takes those at 20, 30 and 40.
        while (next <= walked + f && placed < 7) {
            double x = 0, y = 0, tx = 0, ty = 0;
            if (!s.PointAtDistance(next - walked, x, y)) {
                x = s.endX;
                y = s.endY;
            }
            tangentAt(s, next - walked, tx, ty);
            add(x, y, tx, ty);
            ++placed;
            next += step;
        }
        walked += f;
    }
}

// ---- points ----

namespace {

// Finds a point entity's position: the centre when its curve is an arc, otherwise the start of the
// curve. On false, x and y are left as the caller set them.
bool PointCentre(const CCurveEntity& e, double& x, double& y)
{
    if (!e.curve)
        return false;
    CKPoint c {};
    if (e.curve->type == kCurveArc && CurveArcCentre(e.curve, &c)) {
        x = c.x;
        y = c.y;
        return true;
    }
    if (CurveGetStart(e.curve, c)) {
        x = c.x;
        y = c.y;
        return true;
    }
    return false;
}

// The size is a percentage of the mean of the device's width and height, which is where 0.005, a
// half of a hundredth, comes from. On a device of 1000 by 800 a size of 5 gives 1800 * 5 * 0.005 =
// 45 pixels.
int RelativeSymbolPixels(const CRenderContext& rc, double size)
{
    const CDeviceCaps caps = rc.m_pDC->GetCaps();
    return static_cast<int>(std::lround((caps.size.cx + caps.size.cy) * size * 0.005));
}

}  // namespace

void CCurveEntity::DrawPoint(CRenderContext& rc)
{
    CPointData* data = Point();
    double x = 0, y = 0;
    if (!data || !rc.m_pDC || !rc.m_pView || !PointCentre(*this, x, y))
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    const int px = view.WorldToDeviceX(x), py = view.WorldToDeviceY(y);
    if (data->showSymbol) {
        CSymbol* symbol = rc.FindSymbol(data->symbolName);
        if (!symbol) {
            // A symbol that cannot be found switches the flag off in the entity itself, so later
            // draws do not search again. This draw goes on below with the dot or the cross.
            data->showSymbol = 0;
        } else {
            // The size is a world length when it is fixed or when the context has no clip;
            // otherwise it is relative to the device and does not follow the zoom.
            const int size = (data->fixedSize || !rc.m_pClip)
                ? std::abs(view.WorldToDeviceLengthX(data->size))
                : RelativeSymbolPixels(rc, data->size);
            const int savedOverride = rc.m_nWidthOverride;
            // The symbol is drawn with the current pen width as its width override, a negative
            // width counting as 0. The former override comes back right after, because the context
            // is shared with the entities that follow.
            rc.m_nWidthOverride = rc.m_nPenWidth < 0 ? 0 : rc.m_nPenWidth;
            symbol->DrawScaled(rc, px, py, size, data->symbolAngle);
            rc.m_nWidthOverride = savedOverride;
            // A size relative to the device has a different world length at each zoom, so the one
            // just drawn is stored in the entity. A fixed size needs no such update here.
            if (!data->fixedSize)
                data->currentSize = std::fabs(view.DeviceToWorldLength(size));
            return;
        }
    }
    // In dot mode the width override is the diameter of a filled circle. The null pen keeps an
    // outline from adding to that diameter, and an override colour of -1 means the entity's own
    // colour applies.
    if (rc.m_bDotPoints && rc.m_nWidthOverride >= 1) {
        const int d = rc.m_nWidthOverride;
        const COLORREF colour = rc.m_crOverride != -1 ? static_cast<COLORREF>(rc.m_crOverride) : rc.ResolveColor(*this);
        const CDeviceBrush old = dc.SelectBrush(CDeviceBrush { BrushStyle::Solid, Rgb(colour) });
        const CDevicePen oldPen = dc.SelectPen(CDevicePen { PenStyle::Null, 0, Rgb(colour) });
        // The right edge is derived from the left one, so odd diameters keep their full width in
        // spite of the integer division: 5 runs from px - 2 to px + 3.
        dc.Ellipse(px - d / 2, py - d / 2, px - d / 2 + d, py - d / 2 + d);
        dc.SelectPen(oldPen);
        dc.SelectBrush(old);
    } else {
        const int c = DrawingSettings().m_nPointCross;
        dc.MoveTo(px - c, py);
        dc.LineTo(px + c + 1, py);
        dc.MoveTo(px, py - c);
        dc.LineTo(px, py + c + 1);
    }
    data->currentSize = std::fabs(view.DeviceToWorldLength(2));
}

// Draws the point through the entity's cached records. They are built once, with the view in force
// at that moment, and replayed afterwards, so whatever changes the point's look has to drop
// drawRecords for the change to show.
void CCurveEntity::DrawPointSymbol(CRenderContext& rc)
{
    CPointData* data = Point();
    double x = 0, y = 0;
    if (!data || !rc.m_pView || !PointCentre(*this, x, y))
        return;
    const CViewExtents& view = *rc.m_pView;
    if (!drawRecords) {
        drawRecords = std::make_unique<CDrawRecordList>();
        CSymbol* symbol = data->showSymbol ? rc.FindSymbol(data->symbolName) : nullptr;
        if (data->showSymbol && !symbol)
            data->showSymbol = 0;
        if (symbol) {
            double size = data->size;
            if (!data->fixedSize && rc.m_pClip && rc.m_pDC)
                size = std::fabs(view.DeviceToWorldLength(RelativeSymbolPixels(rc, data->size)));
            symbol->AddToRecords(*drawRecords, x, y, size, data->symbolAngle);
        } else {
            // Without a symbol the cached picture is a small cross. Its arms are 3 and 4 pixels
            // long, turned into world lengths because the records hold world coordinates.
            const double a = std::fabs(view.DeviceToWorldLength(3)), b = std::fabs(view.DeviceToWorldLength(4));
            drawRecords->AddLine(x - a, y, x + b, y, color, false);
            drawRecords->AddLine(x, y - a, x, y + b, color, false);
            data->currentSize = std::fabs(view.DeviceToWorldLength(2));
        }
    }
    drawRecords->Draw(rc, this);
}

// ---- the entity ----

void CCurveEntity::Draw(CRenderContext& rc)
{
    // The flag is cleared first and set again further down, past the tests that can end the
    // drawing early. Afterwards it tells whether this call got as far as choosing a pen; an entity
    // reduced to a single pixel leaves it clear.
    flags &= ~kEntityDrawn;
    if (!rc.m_pDC || !rc.m_pView)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    const bool output = rc.m_bPrinting || rc.m_bPlotting;
    // Entities inside a block, contexts that show all layers and print sheets (kind 28) skip the
    // layer test. The screen goes by the layer's on flag and output by its printable flag alone,
    // so a layer that is off but printable passes here when printing.
    if (rc.m_pLayers && !rc.m_bInBlock && !rc.m_bAllLayers && kind != 28) {
        const CLayer* l = rc.LayerOf(*this);
        if (l) {
            if (!output && !l->on)
                return;
            if (output && !l->printable)
                return;
        }
    }
    // Kind 2 runs on both ways and kind 3 one way from its start. Their extents say nothing about
    // where they can be seen, so the clip and size tests leave them out.
    const bool unbounded = kind == 2 || kind == 3;
    if (rc.m_pClip && !unbounded && !GetExtents().Intersects(*rc.m_pClip))
        return;
    // A block reference's outline comes with its expansion.
    if (kind == 25 && !curve)
        ExpandBlockRef(*this, nullptr, 0, -1, -1, -1, nullptr);
    if (!GetCurve(0) && !curve)
        return;
    if (unbounded && !rc.m_bDrawUnbounded)
        return;
    const CViewExtents box = GetExtents();
    int l = 0, t = 0, r = 0, b = 0;
    view.WorldToDeviceRect(box.left, box.bottom, box.right, box.top, l, t, r, b);
    const bool selected = (flags & kEntitySelected) != 0;
    // An entity at most one pixel wide and high becomes a single pixel, and its grips, markers and
    // visitor entry are left out with it. Points are exempt because their symbol can be larger
    // than their extents, and selected entities because their grips must still appear.
    if (!unbounded && kind != 10 && !selected && std::abs(r - l) <= 1 && std::abs(b - t) <= 1) {
        dc.SetPixel(std::min(l, r), t, Rgb(rc.ResolveColor(*this)));
        return;
    }
    flags |= kEntityDrawn;
    CLineStyle* style = rc.GetEntityLineStyle(*this);
    // Kept as a lambda because a profile needs the same choice again after its fill. The dotted
    // selection pen is for the screen only; printed and plotted output uses the entity's own pen
    // even while it is selected.
    auto selectPen = [&] {
        if (selected && !output) {
            rc.SelectPen(kPenDotted, 0, rc.ResolveColor(*this));
        } else if (unbounded && dc.GetROP2() == RasterOp::CopyPen) {
            rc.ResolveColor(*this);
            rc.SelectPen(kPenSolid, 0, rc.m_crConstruction);
        } else {
            rc.SelectEntityPen(*this);
        }
    };
    selectPen();
    // Both lists are filled further down for kinds 1, 4, 6 and 12 while select markers are on, and
    // go to DrawMarkers at the end.
    CPointArray vertices;
    CPointArray directions;
    bool done = false;
    if (unbounded) {
        // An unbounded line is cut at the clip, so without a clip there is nothing to draw. It
        // still counts as done, which keeps it out of the switch below.
        if (rc.m_pClip)
            DrawUnbounded(rc);
        done = true;
    }
    // An entity without height or width on the device is one straight stroke, so its curve need
    // not be walked. Styled entities, points and kinds above 11 take the full way. With l and r
    // both 40, t 10 and b 90, the stroke runs from (40, 10) to (40, 90).
    if (!done && (r == l || b == t) && !style && kind <= 11 && kind != 10 && !rc.m_bShowInsertMarkers) {
        dc.MoveTo(l, t);
        dc.LineTo(r == l ? l : r, r == l ? b : t);
        done = true;
    }
    if (!done && IsPlainCurveKind() && PatternedStyle(style)) {
        // The entity's colour is put in the context before its records are drawn. If the style's
        // symbols are incomplete, DrawStyledOutline returns 0, done stays false and the plain
        // outline is drawn below instead.
        rc.m_crLocked = rc.ResolveColor(*this);
        if (DrawStyledOutline(rc, style))
            done = true;
    }
    if (!done) {
        switch (kind) {
        case 1:
            DrawLineCurve(dc, view, curve);
            break;
        case 4:
        case 6:
            DrawPcurve(dc, view, curve);
            break;
        case 5: {
            CKPoint centre {};
            double radius = 0, a0 = 0, sweep = 0;
            int direction = 1;
            // Kind 5 is a full circle: the start angle and sweep the kernel returns are not used,
            // and a whole turn is drawn from angle 0.
            if (CurveArcData(curve, &centre, &radius, &a0, &sweep, &direction))
                DrawArc(dc, view, centre.x, centre.y, radius, 0.0, kTwoPi, 1, true);
            break;
        }
        case 7:
        case 8:
        case 9:
        case 11:
            // These kinds are drawn from the curve GetCurve delivers rather than from the member
            // directly.
            DrawPcurve(dc, view, GetCurve(0));
            if (kind == 7 && (flags & kEntityTangentHandles))
                DrawTangentHandles(*this, dc, view);
            break;
        case 10: {
            const CPointData* data = Point();
            // A point of fixed size keeps its world size at each zoom, so its cached records can
            // be reused. Other points depend on the view and are drawn afresh by DrawPoint.
            if (data && data->fixedSize) {
                rc.m_crLocked = rc.ResolveColor(*this);
                const int lock = rc.m_bLayerColorLock;
                rc.m_bLayerColorLock = 1;
                DrawPointSymbol(rc);
                rc.m_bLayerColorLock = lock;
            } else {
                const int lock = rc.m_bLayerColorLock;
                const COLORREF locked = rc.m_crLocked;
                const int dotted = rc.m_bForceDotted;
                // The point's symbol follows the pen already chosen, a negative pen colour
                // counting as black. The lock, the colour and the dotted flag are saved above and
                // put back below, so that they do not reach the next entity.
                rc.m_crLocked = static_cast<COLORREF>(rc.m_crPen < 0 ? 0 : rc.m_crPen);
                rc.m_bLayerColorLock = 1;
                if (selected)
                    rc.m_bForceDotted = 1;
                DrawPoint(rc);
                rc.m_bLayerColorLock = lock;
                rc.m_crLocked = locked;
                rc.m_bForceDotted = dotted;
            }
            break;
        }
        case 12: {
            // The fill comes first so that the outline lies on top of it. The pen is then chosen
            // again, so the outline does not depend on what the fill leaves selected.
            DrawProfileFill(rc);
            selectPen();
            if (PatternedStyle(style)) {
                rc.m_crLocked = rc.ResolveColor(*this);
                DrawStyledOutline(rc, style);
            } else {
                DrawPcurve(dc, view, curve);
                for (int i = 0; i < GetProfileMemberCount(); ++i)
                    if (CCurveEntity* m = GetProfileMember(i))
                        DrawPcurve(dc, view, m->curve);
            }
            break;
        }
        case 13:
        case 26:
            DrawText(rc);
            break;
        case 14:
            DrawTextOnPath(&rc);
            break;
        case 15:
            DrawTextBoxEntity(rc);
            break;
        case 16:
            DrawImageEntity(rc);
            break;
        case 25:
            DrawBlockRef(*this, rc);
            break;
        case 27:
            // A reference that cannot be drawn is represented by its own outline, where it has
            // one.
            if (!DrawXref(*this, rc) && curve && curve->type == kCurvePcurve)
                DrawPcurve(dc, view, curve);
            break;
        case 17:
        case 18:
            DrawDimensionKind(*this, rc);
            break;
        case 28:
            DrawPrintSheet(rc);
            break;
        case 19: case 20: case 21: case 22: case 23:
            AnnotationDraw(*this, rc);
            break;
        default:
            // The kinds drawn by routines of their own draw their outline meanwhile.
            if (curve && curve->type == kCurvePcurve)
                DrawPcurve(dc, view, curve);
            break;
        }
        if (rc.m_bShowSelectMarkers && (kind == 1 || kind == 4 || kind == 6 || kind == 12)) {
            GetPolylineVertices(vertices, curve);
            CollectDirectionPoints(curve, directions, false);
        }
    }
    // The visitor list gathers the entities that were really drawn, each with the context's
    // argument. An entity without a layer is gathered too; those that returned early above are
    // not.
    if (rc.m_pVisitor) {
        const CLayer* layer = rc.LayerOf(*this);
        if (!layer || layer->IsOnAndCollected())
            rc.m_pVisitor->emplace_back(this, rc.m_nVisitorArg);
    }
    if ((flags & kEntityGrips) && !output)
        DrawGrips(rc);
    DrawMarkers(rc, vertices, directions);
}

void CCurveEntity::DrawUnbounded(CRenderContext& rc)
{
    // Cuts the line where it crosses the clip. Positions are given by t, with 0 at the curve's
    // start and 1 at its end. The caller has made sure that the clip, the view and the device are
    // set.
    CKPoint a {}, e {};
    if (!CurveGetStart(curve, a) || !CurveGetEnd(curve, e))
        return;
    const CViewExtents& clip = *rc.m_pClip;
    const CViewExtents& view = *rc.m_pView;
    const double dx = e.x - a.x, dy = e.y - a.y;
    // Two points that coincide give no direction to extend, and the division below would have no
    // meaning.
    if (std::fabs(dx) + std::fabs(dy) < 1e-12)
        return;
    double t0 = 0, t1 = 0;
    // The axis with the larger extent is the divisor, so a nearly vertical or horizontal line does
    // not divide by almost nothing. From (0, 0) to (10, 5) with a clip from -100 to 200 in x, t
    // runs from -10 to 20 and the stroke from (-100, -50) to (200, 100).
    if (std::fabs(dx) >= std::fabs(dy)) {
        t0 = (clip.left - a.x) / dx;
        t1 = (clip.right - a.x) / dx;
    } else {
        t0 = (clip.bottom - a.y) / dy;
        t1 = (clip.top - a.y) / dy;
    }
    // A line that points left or down meets the far edge first. The swap keeps t0 the smaller one,
    // which the test for kind 3 relies on.
    if (t0 > t1)
        std::swap(t0, t1);
    // Kind 3 begins at its start point. With t1 at or below 0 the whole clip lies behind that
    // point and nothing shows; otherwise the stroke begins at the start point itself.
    if (kind == 3) {
        if (t1 <= 0.0)
            return;
        t0 = 0.0;
    }
    CDrawingDevice& dc = *rc.m_pDC;
    dc.MoveTo(view.WorldToDeviceX(a.x + dx * t0), view.WorldToDeviceY(a.y + dy * t0));
    dc.LineTo(view.WorldToDeviceX(a.x + dx * t1), view.WorldToDeviceY(a.y + dy * t1));
}

void CCurveEntity::DrawGrips(CRenderContext& rc)
{
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    const CDeviceColor ink = Rgb(InkOf(rc));
    rc.SelectPen(kPenSolid, 0, InkOf(rc));
    const bool numbers = DrawingSettings().m_bGripNumbers != 0;
    if (numbers)
        dc.SetTextColor(ink);
    if (!rc.m_bNoCollect) {
        // Drawing grips also enters the entity in the context's list of collected entities, at the
        // place asked for. The clamp keeps an index outside the list from forming an invalid
        // iterator.
        const int at = std::clamp(rc.m_nCollectAt, 0, static_cast<int>(rc.m_aCollected.size()));
        rc.m_aCollected.insert(rc.m_aCollected.begin() + at, this);
    }
    CPointArray arrows;
    GetArcMidGrips(arrows, true);
    const CDevicePen saved = dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(DrawingSettings().m_crDirection) });
    // The tag is the grip's angle on the arc; the arrows point along the arc's way round.
    double quarter = kPi / 2;
    {
        CKPoint centre {};
        double radius = 0, a0 = 0, sweep = 0;
        int direction = 1;
        bool isArc = false;
        CKPoint end {};
        // The direction of the first segment decides for all the arrows. A tag of 0 gives an arrow
        // at 1.571, straight up, on a counterclockwise arc and at -1.571, straight down, on a
        // clockwise one.
        if (arrows.GetSize() > 0 && curve && curve->type == kCurvePcurve
            && CurvePcurveSegment(curve, 0, &isArc, &centre, &end, &radius, &a0, &sweep, &direction) && direction < 0)
            quarter = -quarter;
    }
    for (int i = 0; i < arrows.GetSize(); ++i)
        if (arrows[i]->pen)
            DrawDirectionArrows(dc, view.WorldToDeviceX(arrows[i]->x), view.WorldToDeviceY(arrows[i]->y),
                                arrows[i]->tag * 0.001 + quarter);
    // Shown squares of a list in one colour, numbered from 1 when grip numbers are on.
    auto squares = [&](const CPointArray& list, COLORREF colour) {
        // DrawGrip reads its colour from the pen, so the pen is selected before the loop. It is
        // selected on the device directly, past the context.
        dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(colour) });
        int number = 1;
        for (int i = 0; i < list.GetSize(); ++i) {
            // Hidden grips are not counted, so the numbers have no gaps: with the second of three
            // hidden, the labels read 1 and 2. Each list starts again at 1.
            if (!list[i]->pen)
                continue;
            const int x = view.WorldToDeviceX(list[i]->x), y = view.WorldToDeviceY(list[i]->y);
            DrawGrip(dc, x, y);
            if (numbers) {
                char text[16];
                std::snprintf(text, sizeof text, "%i", number);
                const CDeviceFont font = dc.SelectFont(rc.m_OldFont);
                dc.TextOut(x + 10, y, text);
                dc.SelectFont(font);
            }
            ++number;
        }
    };
    CPointArray grips;
    GetGripPoints(grips, true);
    squares(grips, DrawingSettings().m_crGrip);
    // The handle points are rebuilt in the entity's points list just before use. The line from a
    // point's grip to its handle further down reads the same list, so it has to come after this
    // call.
    BuildHandlePoints(&rc);
    squares(points, DrawingSettings().m_crControlGrip);
    dc.SelectPen(CDevicePen { PenStyle::Solid, 0, ink });
    if (kind == 7)
        DrawTangentHandles(*this, dc, view);
    if (kind == 10 && grips.GetSize() > 0 && points.GetSize() > 0) {
        dc.MoveTo(view.WorldToDeviceX(grips[0]->x), view.WorldToDeviceY(grips[0]->y));
        dc.LineTo(view.WorldToDeviceX(points[0]->x), view.WorldToDeviceY(points[0]->y));
    }
    dc.SelectPen(saved);
    // The pens above were selected on the device without the context knowing, so what the context
    // remembers of its pen no longer holds and the next entity must select its own anew.
    rc.InvalidatePen();
}

void CCurveEntity::DrawMarkers(CRenderContext& rc, const CPointArray& vertices, const CPointArray& directions)
{
    // A profile with id 1 shows neither insert nor select markers, and an entity with id 1 of
    // whatever kind shows no extra points. Point entities have no insert markers.
    const bool profileOne = kind == 12 && id == 1;
    const bool insert = rc.m_bShowInsertMarkers && kind != 10 && !profileOne;
    const bool select = rc.m_bShowSelectMarkers && !profileOne;
    const bool extra = rc.m_bShowExtraPoints && this->extra && id != 1;
    if (!insert && !select && !extra)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    const CDrawingSettings& ds = DrawingSettings();
    int s = ds.m_nMarkerSize;
    // On paper the marker is a world length, corrected by the weight scale, instead of a number of
    // pixels. A marker size of 6 and a weight scale of 2 give 3 / 2 = 1.5 world units, converted
    // to the device.
    if (rc.m_bPrinting || rc.m_bPlotting)
        s = std::abs(view.WorldToDeviceLengthX((ds.m_nMarkerSize / 2) / rc.m_dWeightScale));
    const CDevicePen saved = dc.GetPen();
    auto boxes = [&](const CPointArray& list, COLORREF colour, bool onlyFlagged) {
        dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(colour) });
        for (int i = 0; i < list.GetSize(); ++i)
            if (!onlyFlagged || list[i]->pen)
                DrawBox(dc, view.WorldToDeviceX(list[i]->x), view.WorldToDeviceY(list[i]->y), s, s);
    };
    if (insert) {
        CPointArray grips;
        GetGripPoints(grips, true);
        boxes(grips, ds.m_crMarker, true);
    }
    if (select) {
        // The triangles come before the vertex boxes, so a box stays visible where the two
        // overlap.
        dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(ds.m_crSelectArrow) });
        for (int i = 0; i < directions.GetSize(); ++i)
            DrawDirectionTriangle(dc, view.WorldToDeviceX(directions[i]->x), view.WorldToDeviceY(directions[i]->y),
                                  directions[i]->tag * 0.001, s);
        boxes(vertices, ds.m_crSelectPoint, false);
    }
    if (extra) {
        // Only the first point of each pair is marked; the pair's selected flag picks the colour.
        const CPointPairArray& pairs = this->extra->pointPairs;
        for (int i = 0; i < pairs.GetSize(); ++i) {
            const CPointPair& p = *pairs.GetAt(i);
            dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(p.selected ? ds.m_crExtraPointFlagged : ds.m_crExtraPoint) });
            DrawBox(dc, view.WorldToDeviceX(p.first.x), view.WorldToDeviceY(p.first.y), s, s);
        }
    }
    dc.SelectPen(saved);
    rc.InvalidatePen();
}

// Draws the entity turned about the world origin by the angle whose cosine and sine are given. The
// entity itself stays as it is: the turned curves are temporary copies, freed here. Layers, clip,
// line styles, grips and markers play no part, and kinds without a case below draw nothing.
void CCurveEntity::DrawRotated(CRenderContext& rc, double cosA, double sinA)
{
    if (!rc.m_pDC || !rc.m_pView)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    if (kind == 2 || kind == 3)
        return;
    if (!GetCurve(0) && !curve)
        return;
    const CViewExtents box = GetExtents();
    int l = 0, t = 0, r = 0, b = 0;
    view.WorldToDeviceRect(box.left, box.bottom, box.right, box.top, l, t, r, b);
    if (kind != 10 && std::abs(r - l) <= 1 && std::abs(b - t) <= 1) {
        // The extents of the rotated entity lie within one pixel of the rotated corner.
        const double x = box.left * cosA - box.bottom * sinA, y = box.left * sinA + box.bottom * cosA;
        dc.SetPixel(view.WorldToDeviceX(x), view.WorldToDeviceY(y), Rgb(rc.ResolveColor(*this)));
        return;
    }
    if ((flags & kEntitySelected) && !rc.m_bPrinting && !rc.m_bPlotting)
        rc.SelectPen(kPenDotted, 0, rc.ResolveColor(*this));
    else
        rc.SelectEntityPen(*this);
    const CKPoint origin { 0.0, 0.0 };
    // The copy belongs to the caller of the lambda and has to be freed with CurveFree. A null
    // curve gives a null copy.
    auto rotated = [&](const CKCurve* c) -> CKCurve* { return c ? CurveCopyRotatedCosSin(c, origin, cosA, sinA) : nullptr; };
    CKCurve* copy = nullptr;
    switch (kind) {
    case 1:
        copy = rotated(curve);
        DrawLineCurve(dc, view, copy);
        break;
    case 4:
    case 6:
        copy = rotated(curve);
        DrawPcurve(dc, view, copy);
        break;
    case 5: {
        CKPoint centre {};
        double radius = 0, a0 = 0, sweep = 0;
        int direction = 1;
        // A circle looks the same from all sides, so turning its centre is enough and no copy is
        // needed. A quarter turn takes the centre (2, 0) to (0, 2).
        if (CurveArcData(curve, &centre, &radius, &a0, &sweep, &direction))
            DrawArc(dc, view, centre.x * cosA - centre.y * sinA, centre.x * sinA + centre.y * cosA, radius, 0.0,
                    kTwoPi, 1, true);
        break;
    }
    case 7:
    case 8:
    case 9:
    case 11:
        copy = rotated(GetCurve(0));
        DrawPcurve(dc, view, copy);
        break;
    case 12: {
        copy = rotated(curve);
        DrawPcurve(dc, view, copy);
        for (int i = 0; i < GetProfileMemberCount(); ++i)
            if (CCurveEntity* m = GetProfileMember(i)) {
                // Each member's copy is freed within its own turn of the loop; the profile's own
                // copy is freed at the end of the method.
                CKCurve* mc = rotated(m->curve);
                DrawPcurve(dc, view, mc);
                if (mc)
                    CurveFree(mc);
            }
        break;
    }
    default:
        break;
    }
    if (copy)
        CurveFree(copy);
}

// ---- styled outlines ----

int CCurveEntity::IsPlainCurveKind() const
{
    // The kinds whose whole picture is one outline, which Draw may therefore replace by styled
    // records. Profiles are not among them because their fill has to come first. A kind added here
    // also needs a case in BuildStyledOutline and in AddStyleSymbols, or its styled form stays
    // empty.
    switch (kind) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        return 1;
    default:
        return 0;
    }
}

namespace {

// Combines the entity's own scale with the context's scales into the factor for the dash pattern.
// An entity scale of 2, pattern scale 1, weight scale 4 and weight zoom 1 give 0.5.
double StyleScale(const CCurveEntity& e, const CRenderContext& rc)
{
    return e.scale * rc.m_dPatternScale / rc.m_dWeightScale * rc.m_dWeightZoom;
}

}  // namespace

// Builds the styled records on first use and replays them after that. Returns 0 when a symbol of
// the style is absent; the half-built records are then dropped, so the next draw tries again and
// the caller can fall back to the plain outline.
int CCurveEntity::DrawStyledOutline(CRenderContext& rc, const CLineStyle* style)
{
    if (!drawRecords) {
        drawRecords = std::make_unique<CDrawRecordList>();
        // The outline has to be built before the symbols, because AddStyleSymbols reads the
        // pattern length that this step leaves in the list.
        BuildStyledOutline(rc, style);
        if (!AddStyleSymbols(rc, style)) {
            drawRecords.reset();
            return 0;
        }
    }
    drawRecords->Draw(rc, this);
    return 1;
}

// Appends the styled outline to the entity's records, creating the list if there is none; records
// already in it stay. Returns 0 when the curve cannot be read. Kinds without a case count as
// success and add nothing.
int CCurveEntity::BuildStyledOutline(CRenderContext& rc, const CLineStyle* style)
{
    if (!drawRecords)
        drawRecords = std::make_unique<CDrawRecordList>();
    const double s = StyleScale(*this, rc);
    switch (kind) {
    case 1: {
        CKPoint a {}, e {};
        if (!CurveGetStart(curve, a) || !CurveGetEnd(curve, e))
            return 0;
        drawRecords->AddStyledLine(a.x, a.y, e.x, e.y, style, s, color);
        return 1;
    }
    case 5: {
        CKPoint centre {};
        double radius = 0, a0 = 0, sweep = 0;
        int direction = 1;
        if (!CurveArcData(curve, &centre, &radius, &a0, &sweep, &direction))
            return 0;
        drawRecords->AddStyledCircle(centre.x, centre.y, radius, style, s, color);
        return 1;
    }
    case 4:
    case 6:
    case 19:
        return AddCurveStyled(GetCurve(0), rc, style, s);
    case 7:
    case 8:
    case 9:
    case 11:
        return AddCurveStyled(GetCurve(0), rc, style, s);
    case 12: {
        // The result is that of the profile's own curve; a member that cannot be added does not
        // change it.
        const int result = AddCurveStyled(curve, rc, style, s);
        for (int i = 0; i < GetProfileMemberCount(); ++i)
            if (CCurveEntity* m = GetProfileMember(i))
                AddCurveStyled(m->curve, rc, style, s);
        return result;
    }
    default:
        return 1;
    }
}

int CCurveEntity::AddCurveStyled(const CKCurve* c, CRenderContext& /*rc*/, const CLineStyle* style, double scale)
{
    if (!c || !drawRecords)
        return 0;
    CDrawRecordList& list = *drawRecords;
    // The real curve length is passed when the style has flags set; -1 stands for no length.
    list.PrepareDashPattern(style, style && style->m_nFlags ? CurveLength(c) : -1.0, scale);
    // A broken style with fewer than two dashes has no line to draw. This is still a success, so
    // that AddStyleSymbols can go on to place the style's symbols alone.
    if (style && !style->m_bContinuous && style->m_aDashes.GetSize() < 2)
        return 1;
    // Dashes are laid when the style's pattern is at least ten tolerances long. A shorter one
    // would only add a mass of records that cannot be told apart, so the curve goes in solid at
    // the end.
    if (style && !style->m_bContinuous && list.StylePatternLength() >= 10.0 * DrawingTolerance()
        && list.PatternLength() > 0.0) {
        double xy[2] = { 0.0, 0.0 };
        if (!GetEndPointXY(0, xy, c))
            return 0;
        list.BeginDashPath(xy[0], xy[1], color);
        const bool offsets = style->m_bHasOffsets != 0;
        if (c->type == kCurveLine) {
            CKPoint e {};
            CurveGetEnd(c, e);
            list.DashTo(e.x, e.y, offsets, true);
        } else if (c->type == kCurvePcurve) {
            // The dash state runs on from piece to piece, so corners do not restart the pattern.
            // The last argument marks the final piece of the path.
            ForEachPiece(*this, c, [&](const CPiece& p, int i, int n) {
                if (p.isArc)
                    list.DashArc(p.centre.x, p.centre.y, p.radius, p.startAngle, std::fabs(p.sweep) * p.direction,
                                 p.end.x, p.end.y, offsets, i == n - 1);
                else
                    list.DashTo(p.end.x, p.end.y, offsets, i == n - 1);
            });
        }
        // On a closed curve with offset dashes, all of them visible, the path is joined back to
        // its first point.
        if (offsets && IsClosed() && style->AllDashesVisible())
            list.AddLineToIfAny(xy[0], xy[1]);
        return 1;
    }
    OutputCurve(c, list, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0);
    return 1;
}

namespace {

// Placements whose repeat is not a positive length would place symbols without end; so would a
// repeat so small against the path that no screen could show the symbols apart.
constexpr int kMaxSymbolsPerPath = 100000;

}  // namespace

// Places the style's symbols along the entity. Returns 0 only for a placement without a symbol; a
// placement whose spacing cannot be used, or a path that cannot be read, is passed over and still
// counts as success.
int CCurveEntity::AddStyleSymbols(CRenderContext& rc, const CLineStyle* style)
{
    if (!style || style->m_aSymbols.empty() || !drawRecords)
        return 1;
    CDrawRecordList& list = *drawRecords;
    const double fitted = list.PatternLength();
    // Symbols follow the dash pattern as it was fitted to the curve. If the style's pattern is 10
    // long and was fitted to 12, the unit is 1.2, and start, repeat and size all grow by it.
    // Without a usable pattern length the style's values apply unchanged.
    const double unit = (fitted > 1e-7 && style->m_dPatternLength > 1e-7) ? fitted / style->m_dPatternLength : 1.0;
    for (int p = 0; p < static_cast<int>(style->m_aSymbols.size()); ++p) {
        const CSymbolPlacement& placement = *style->m_aSymbols[static_cast<std::size_t>(p)];
        if (!placement.pSymbol)
            return 0;
        double start = placement.dStart * unit;
        const double repeat = placement.dRepeat * unit;
        if (!(repeat > 1e-7) || !std::isfinite(start) || !std::isfinite(repeat))
            continue;
        // A start before the path's start places the same symbols as its first one on the path.
        if (start < 0.0) {
            // With start -7 and repeat 5, fmod gives -2 and the start becomes 3, the first place
            // of the row -7, -2, 3 that lies on the path. A start of -10 comes out as 5, a whole
            // repeat, and is set to 0.
            start = std::fmod(start, repeat) + repeat;
            if (start >= repeat)
                start = 0.0;
        }
        const double factor = placement.dSize * unit;
        switch (kind) {
        case 1: {
            CKPoint a {}, e {};
            if (!CurveGetStart(curve, a) || !CurveGetEnd(curve, e))
                break;
            const double len = std::hypot(e.x - a.x, e.y - a.y);
            if (len < 1e-7 || len / repeat > kMaxSymbolsPerPath)
                break;
            const double ux = (e.x - a.x) / len, uy = (e.y - a.y) / len;
            const double angle = placement.dAngle + (placement.bFollowPath ? std::atan2(uy, ux) : 0.0);
            for (double d = start; d <= len; d += repeat)
                if (d >= 0.0)
                    placement.pSymbol->AddToRecordsFactor(list, a.x + ux * d, a.y + uy * d, factor, angle);
            break;
        }
        case 5: {
            CKPoint centre {};
            double radius = 0, a0 = 0, sweep = 0;
            int direction = 1;
            if (!CurveArcData(curve, &centre, &radius, &a0, &sweep, &direction) || !(radius > 1e-7))
                break;
            if (kTwoPi * radius / repeat > kMaxSymbolsPerPath)
                break;
            // Distances along the circle become angles by division by the radius. The end of the
            // turn is excluded because it is the same place as angle 0: radius 10 and repeat 5
            // give steps of 0.5 radians and 13 symbols.
            for (double a = start / radius; a < kTwoPi; a += repeat / radius) {
                const double angle = placement.dAngle + (placement.bFollowPath ? a + kPi / 2 : 0.0);
                placement.pSymbol->AddToRecordsFactor(list, centre.x + radius * std::cos(a),
                                                      centre.y + radius * std::sin(a), factor, angle);
            }
            break;
        }
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 11:
            AddStyleSymbolsAlongCurve(rc, style, GetCurve(0), p, placement.pSymbol.get(), start, repeat, unit);
            break;
        case 12:
            // A profile carries style symbols only while it is filled; they then run along its own
            // curve and those of its members, each starting the row anew.
            if (const CProfileData* profile = Profile(); profile && profile->filled) {
                AddStyleSymbolsAlongCurve(rc, style, curve, p, placement.pSymbol.get(), start, repeat, unit);
                for (int i = 0; i < GetProfileMemberCount(); ++i)
                    if (CCurveEntity* m = GetProfileMember(i))
                        AddStyleSymbolsAlongCurve(rc, style, m->curve, p, placement.pSymbol.get(), start, repeat,
                                                  unit);
            }
            break;
        default:
            break;
        }
    }
    return 1;
}

// Places one symbol of the style at equal distances along a whole path, across its segment joints.
// The start has already been brought to 0 or more, and start and repeat are already multiplied by
// unit, while the symbol's size is multiplied here.
void CCurveEntity::AddStyleSymbolsAlongCurve(CRenderContext& /*rc*/, const CLineStyle* style, const CKCurve* c,
                                             int placementIndex, CSymbol* symbol, double start, double repeat,
                                             double unit)
{
    if (!c || !symbol || !drawRecords || !(repeat > 1e-7) || !style)
        return;
    const CSymbolPlacement& placement = *style->m_aSymbols[static_cast<std::size_t>(placementIndex)];
    CSegmentArray segments;
    GetSegments(segments, true, c);
    double total = 0.0;
    for (int i = 0; i < segments.GetSize(); ++i)
        total += segments[i]->Length();
    if (total / repeat > kMaxSymbolsPerPath)
        return;
    // Distance walked since the last symbol, as seen from the start of the next segment. Setting
    // it to repeat - start makes the first symbol fall at start, as if one had been placed a
    // repeat earlier.
    double carried = repeat - start;
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        const double f = s.Length();
        // With repeat 10, start 4 and segments of 7 and 20, the first segment takes a symbol at 4
        // and leaves 3 carried; the second takes them at 7 and 17, which is 14 and 24 along the
        // path.
        double p = repeat - carried;
        // The segment ends before the next symbol is due, so its whole length is carried on. The
        // small allowance gives a symbol that falls on a joint to the segment ending there, and
        // the following one does not place it again.
        if (p > f + 1e-7) {
            carried += f;
            continue;
        }
        double lastPlaced = p;
        for (; p <= f + 1e-7; p += repeat) {
            lastPlaced = p;
            if (p < 0.0)
                continue;
            double x = s.endX, y = s.endY;
            if (!s.PointAtDistance(p, x, y)) {
                x = s.endX;
                y = s.endY;
            }
            double angle = placement.dAngle;
            if (placement.bFollowPath) {
                double fx = 0, fy = 0, tangent = 0;
                // The tangent is taken from the whole curve at the symbol's position. If the
                // projection fails, the placement's own angle is used as it is.
                if (ProjectPoint(x, y, fx, fy, tangent, c))
                    angle += tangent;
            }
            symbol->AddToRecordsFactor(*drawRecords, x, y, placement.dSize * unit, angle);
        }
        carried = f - lastPlaced;
    }
}

// ---- the drawing's loops ----

void CVGXCurves::Draw(CRenderContext& rc)
{
    // The drawing's own layers take the place of the context's while its entities are drawn,
    // because a context can be shared by several drawings. A context that came without layers
    // keeps this drawing's afterwards.
    CLayerTable* saved = rc.m_pLayers;
    const int highlight = rc.m_bHighlightPass;
    rc.m_pLayers = layers;
    // The highlight flag is off for the ordinary pass, so entities do not draw as highlighted
    // there. DrawHighlighted switches it on for its single entity, which it draws last and so on
    // top.
    rc.m_bHighlightPass = 0;
    for (CCurveEntity* e : m_entities)
        if (e->mark <= 0)
            e->Draw(rc);
    if (saved)
        rc.m_pLayers = saved;
    if (highlight)
        DrawHighlighted(rc);
}

void CVGXCurves::DrawRotated(CRenderContext& rc, double angle)
{
    CLayerTable* saved = rc.m_pLayers;
    const int highlight = rc.m_bHighlightPass;
    rc.m_pLayers = layers;
    rc.m_bHighlightPass = 0;
    // Cosine and sine are computed once for the whole drawing and handed to each entity.
    const double c = std::cos(angle), s = std::sin(angle);
    for (CCurveEntity* e : m_entities)
        if (e->mark <= 0)
            e->DrawRotated(rc, c, s);
    if (saved)
        rc.m_pLayers = saved;
    if (highlight)
        DrawHighlighted(rc);
}

void CVGXCurves::DrawHighlighted(CRenderContext& rc)
{
    // An id of 0 means that nothing is highlighted. Otherwise the first entity with the id is
    // drawn once more and the search ends; its mark is not looked at.
    if (rc.m_nHighlightId == 0)
        return;
    for (CCurveEntity* e : m_entities)
        if (e->id == rc.m_nHighlightId) {
            // A print sheet is brought up to date with the drawing before it is drawn.
            if (e->kind == 28)
                e->UpdatePrintSheet(this, &rc);
            rc.m_bHighlightPass = 1;
            e->Draw(rc);
            return;
        }
}

}  // namespace velmora
