/*
 * Draws the arrowhead of a dimension line on the device of a render context, choosing the shape by
 * kind number. Each shape is laid out in world units around the tip, as multiples of the size and
 * angles from the direction pointing back from the tip, and is converted to device points only
 * when drawn. A small painter object carries these values and does the filling, outlining and
 * arcs. Brushes and the arc direction it changes on the shared device are put back afterwards.
 */
#include "drawing/database/dim_arrowheads.h"

#include "drawing/database/render_context.h"

#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Shape angles below are in degrees, while the direction passed in is in radians.
constexpr double kDeg = std::numbers::pi / 180.0;

// Holds references into the render context, so it must not outlive the call. tx and ty are the
// tip, s is the size, and h is the heading from the tip back along the line.
struct CArrowPainter {
    CRenderContext& rc;
    CDrawingDevice& dc;
    CViewExtents& view;
    double tx, ty, h, s;

    // T + k s U(h + a).
    CDevicePoint At(double k, double a) const
    {
        // A negative k mirrors the point through the tip, so At(-0.7, 50.0) lies exactly opposite
        // At(0.7, 50.0).
        const double x = tx + k * s * std::cos(h + a * kDeg), y = ty + k * s * std::sin(h + a * kDeg);
        return { view.WorldToDeviceX(x), view.WorldToDeviceY(y) };
    }
    CDevicePoint Tip() const { return { view.WorldToDeviceX(tx), view.WorldToDeviceY(ty) }; }

    void Filled(std::span<const CDevicePoint> points, COLORREF colour)
    {
        CDeviceBrush brush;
        brush.color = CDeviceColor::FromColorRef(colour);
        const CDeviceBrush old = dc.SelectBrush(brush);
        dc.Polygon(points);
        dc.SelectBrush(old);
    }
    void Lines(std::span<const CDevicePoint> points) { dc.Polyline(points); }

    void CircleRect(double cx, double cy, double r, int& l, int& t, int& rr, int& b) const
    {
        CViewExtents box;
        // The box is built in world units and then converted, so the circle follows the scale of
        // the view.
        box.SetCorners(cx - r, cy - r, cx + r, cy + r);
        view.WorldToDeviceRect(box.left, box.bottom, box.right, box.top, l, t, rr, b);
    }
    // The full circle: a device arc whose start and end are the corner at minus the radius.
    void Circle(double r)
    {
        int l = 0, t = 0, rr = 0, b = 0;
        CircleRect(tx, ty, r, l, t, rr, b);
        const int xs = view.WorldToDeviceX(tx - r), ys = view.WorldToDeviceY(ty - r);
        dc.Arc(l, t, rr, b, xs, ys, xs, ys);
    }
    void Disc(double r, COLORREF colour)
    {
        int l = 0, t = 0, rr = 0, b = 0;
        CircleRect(tx, ty, r, l, t, rr, b);
        CDeviceBrush brush;
        brush.color = CDeviceColor::FromColorRef(colour);
        const CDeviceBrush old = dc.SelectBrush(brush);
        dc.Ellipse(l, t, rr, b);
        dc.SelectBrush(old);
    }
    // An arc of radius r about c from `from` to the tip, counter-clockwise on the device.
    void ArcToTip(double cx, double cy, double r, CDevicePoint from)
    {
        int l = 0, t = 0, rr = 0, b = 0;
        CircleRect(cx, cy, r, l, t, rr, b);
        const CDevicePoint tip = Tip();
        dc.Arc(l, t, rr, b, from.x, from.y, tip.x, tip.y);
    }
};

}  // namespace

// Hollow heads are filled with this colour rather than left open, so that it covers what was drawn
// beneath them. Paper output takes white, whatever the screen background is.
COLORREF DimArrowheadBlankColour(const CRenderContext& context)
{
    return (context.m_bPrinting || context.m_bPlotting) ? 0xFFFFFFu : context.m_crBackground;
}

int DrawDimArrowhead(CRenderContext& context, unsigned kind, double size, double tipX, double tipY,
                     double direction, COLORREF colour)
{
    if (kind > kLastDimArrowhead || kind == 9 || !context.m_pDC || !context.m_pView)
        return 0;
    // An infinite or NaN value has no meaningful device coordinate, so nothing is drawn.
    if (!std::isfinite(size) || !std::isfinite(tipX) || !std::isfinite(tipY) || !std::isfinite(direction))
        return 0;
    // Adding pi turns the heading back from the tip. With direction 0, the tip at (0, 0) and size
    // 10, At(1.0, 9.0) is about (-9.88, -1.56), behind the tip.
    CArrowPainter p { context, *context.m_pDC, *context.m_pView, tipX, tipY, direction + std::numbers::pi, size };
    const COLORREF blank = DimArrowheadBlankColour(context);
    const CDevicePoint tip = p.Tip();
    switch (kind) {
    case 0: case 1: {
        const std::array<CDevicePoint, 4> pts { tip, p.At(1.0, 9.0), p.At(1.0, -9.0), tip };
        p.Filled(pts, kind == 0 ? colour : blank);
        break;
    }
    case 2: {
        // The same triangle as kinds 0 and 1 but as a line only, so whatever lies beneath stays
        // visible.
        const std::array<CDevicePoint, 4> pts { tip, p.At(1.0, 9.0), p.At(1.0, -9.0), tip };
        p.Lines(pts);
        break;
    }
    case 3:
        p.Disc(size / 2.0, colour);
        break;
    case 4: {
        // The corners run round a thin bar centred on the tip; for size 10 it is about 13.9 long
        // and 1.2 wide.
        const std::array<CDevicePoint, 4> pts { p.At(0.7, 50.0), p.At(0.7, 40.0), p.At(-0.7, 50.0), p.At(-0.7, 40.0) };
        p.Filled(pts, colour);
        break;
    }
    case 5: {
        const std::array<CDevicePoint, 2> pts { p.At(0.7, 50.0), p.At(-0.7, 50.0) };
        p.Lines(pts);
        break;
    }
    case 6: case 10: {
        // The angle is measured to each side, so the heads open 18 and 30 degrees in total.
        const double a = kind == 6 ? 9.0 : 15.0;
        const std::array<CDevicePoint, 3> pts { p.At(1.0, a), tip, p.At(1.0, -a) };
        p.Lines(pts);
        break;
    }
    case 7:
        p.Circle(size / 2.0);
        break;
    case 8:
        p.Circle(size / 4.0);
        p.Circle(size / 2.0);
        break;
    case 11: case 13:
        p.Disc(0.1 * size, kind == 11 ? colour : blank);
        break;
    case 12:
        p.Disc(size / 2.0, blank);
        break;
    case 14: case 15: {
        // A square centred on the tip: corners at 0.714 of the size give a side of about 1.01
        // times the size.
        const std::array<CDevicePoint, 4> pts { p.At(0.714, 45.0), p.At(0.714, -45.0), p.At(-0.714, 45.0),
                                                p.At(-0.714, -45.0) };
        p.Filled(pts, kind == 14 ? blank : colour);
        break;
    }
    case 16: case 17: {
        const CDevicePoint first = p.At(1.0, 0.0);
        // The base passes through the tip and the apex lies one size behind it. Since 0.577 is
        // about the tangent of 30 degrees, the triangle is equilateral.
        const std::array<CDevicePoint, 4> pts { first, p.At(0.577, -90.0), p.At(0.577, 90.0), first };
        p.Filled(pts, kind == 16 ? blank : colour);
        break;
    }
    case 18: {
        // Two quarter arcs meet at the tip in an S. The direction decides which part of each
        // circle is drawn; the opposite one would give the other three quarters.
        const ArcDirection old = p.dc.SetArcDirection(ArcDirection::CounterClockwise);
        const double r = size / 2.0, ux = std::cos(p.h), uy = std::sin(p.h);
        p.ArcToTip(tipX - r * ux, tipY - r * uy, r, p.At(-0.714, 45.0));
        p.ArcToTip(tipX + r * ux, tipY + r * uy, r, p.At(0.714, 45.0));
        p.dc.SetArcDirection(old);
        break;
    }
    default:
        return 0;
    }
    return 1;
}

}  // namespace velmora
