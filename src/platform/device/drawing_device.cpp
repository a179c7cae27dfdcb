/*
 * Holds the target-independent part of the drawing device: composing transforms, turning curved
 * outlines into closed polylines, and the integer forms of calls that a target implements in
 * doubles. The integer calls widen their arguments, go through the virtual double overload and
 * round the result with ToPixel. FlattenOutline carries the end point of each segment into the
 * next and rewrites quadratics as cubics, so one recursive routine subdivides both kinds of curve.
 */
#include "platform/device/drawing_device.h"

#include <cmath>

namespace velmora {

// Points are row vectors, so this is the product a * b and the order matters: a shift of dx = 10
// followed by a scale of 2 gives dx = 20, the reverse order gives 10.
CDeviceTransform CDeviceTransform::Combine(const CDeviceTransform& a, const CDeviceTransform& b)
{
    CDeviceTransform r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return r;
}

namespace {

// Distance from p to the endless line through a and b, not to the segment between them.
double DistanceToChord(CDevicePointD p, CDevicePointD a, CDevicePointD b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A curve that ends where it starts has no chord direction; the distance to that point
    // replaces a division by zero.
    if (len == 0.0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

CDevicePointD Mid(CDevicePointD a, CDevicePointD b)
{
    return { (a.x + b.x) * 0.5, (a.y + b.y) * 0.5 };
}

// De Casteljau halving; the depth bound keeps a degenerate tolerance from running away.
void FlattenCubic(CDevicePointD p0, CDevicePointD p1, CDevicePointD p2, CDevicePointD p3, double tolerance,
    int depth, std::vector<CDevicePointD>& out)
{
    // A cubic stays within the hull of its four points, so control points near the chord keep the
    // curve near it. Depth 16 caps one curve at 65536 pieces.
    if (depth >= 16
        || (DistanceToChord(p1, p0, p3) <= tolerance && DistanceToChord(p2, p0, p3) <= tolerance)) {
        // Only the end is added; the start is already in the list, from the caller or the
        // preceding piece.
        out.push_back(p3);
        return;
    }
    const CDevicePointD p01 = Mid(p0, p1);
    const CDevicePointD p12 = Mid(p1, p2);
    const CDevicePointD p23 = Mid(p2, p3);
    const CDevicePointD p012 = Mid(p01, p12);
    const CDevicePointD p123 = Mid(p12, p23);
    const CDevicePointD m = Mid(p012, p123);
    // The first half must go first, so that points arrive in curve order.
    FlattenCubic(p0, p01, p012, m, tolerance, depth + 1, out);
    FlattenCubic(m, p123, p23, p3, tolerance, depth + 1, out);
}

} // namespace

std::vector<std::vector<CDevicePointD>> FlattenOutline(const CTextOutline& outline, double tolerance)
{
    std::vector<std::vector<CDevicePointD>> result;
    for (const COutlineContour& contour : outline) {
        std::vector<CDevicePointD> points { contour.start };
        CDevicePointD current = contour.start;
        for (const COutlineSegment& s : contour.segments) {
            if (s.kind == COutlineSegment::Kind::Line) {
                points.push_back(s.end);
            } else if (s.kind == COutlineSegment::Kind::Quadratic) {
                // The same curve as a cubic: control points two thirds of the way to c1.
                const CDevicePointD a { current.x + (s.c1.x - current.x) * 2.0 / 3.0,
                    current.y + (s.c1.y - current.y) * 2.0 / 3.0 };
                const CDevicePointD b { s.end.x + (s.c1.x - s.end.x) * 2.0 / 3.0,
                    s.end.y + (s.c1.y - s.end.y) * 2.0 / 3.0 };
                FlattenCubic(current, a, b, s.end, tolerance, 0, points);
            } else {
                FlattenCubic(current, s.c1, s.c2, s.end, tolerance, 0, points);
            }
            current = s.end;
        }
        // Exact comparison works because subdivision passes the end point through unchanged.
        if (points.back().x != contour.start.x || points.back().y != contour.start.y)
            points.push_back(contour.start);
        result.push_back(std::move(points));
    }
    return result;
}

CDevicePoint CDrawingDevice::MoveTo(int x, int y)
{
    // The double argument selects the virtual overload; ints would call this method again.
    const CDevicePointD old = MoveTo(CDevicePointD { static_cast<double>(x), static_cast<double>(y) });
    return { ToPixel(old.x), ToPixel(old.y) };
}

CDevicePoint CDrawingDevice::LPtoDP(CDevicePoint p) const
{
    const CDevicePointD d = LPtoDP(CDevicePointD { static_cast<double>(p.x), static_cast<double>(p.y) });
    return { ToPixel(d.x), ToPixel(d.y) };
}

CDevicePoint CDrawingDevice::DPtoLP(CDevicePoint p) const
{
    const CDevicePointD l = DPtoLP(CDevicePointD { static_cast<double>(p.x), static_cast<double>(p.y) });
    return { ToPixel(l.x), ToPixel(l.y) };
}

CDeviceSize CDrawingDevice::GetTextExtent(std::string_view text)
{
    const CDeviceSizeD s = GetTextExtentD(text);
    return { ToPixel(s.cx), ToPixel(s.cy) };
}

} // namespace velmora
