// The builders that give an entity its kind and geometry, and the angle helpers.
#include "drawing/model/curve_entity.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/tolerances.h"

#include <cmath>
#include <vector>

namespace velmora {

using namespace kernel;

namespace {
// Serves both as a length in drawing units and as a sweep in radians; it is separate from the
// adjustable DrawingTolerance.
constexpr double kZeroLength = 1e-7;
// In radians, about 16 turns; WrapAngleIntoRange gives 0 for anything beyond it instead of
// reducing it.
constexpr double kAngleLimit = 100.0;
constexpr double kFullTurn = 2.0 * M_PI;

// An object already of type T is reused with its old values, so callers must overwrite what they
// need; any other object is destroyed and replaced. The slot keeps ownership of the returned
// pointer.
template <typename T>
T* EnsureKindData(std::unique_ptr<CKindData>& slot)
{
    if (auto* d = dynamic_cast<T*>(slot.get()))
        return d;
    slot = std::make_unique<T>();
    return static_cast<T*>(slot.get());
}

// Never less than the straight distance (3 across and 4 up give 7, not 5), so closeness tests
// built on it are slightly stricter.
double Manhattan(CKPoint a, CKPoint b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

// The parametric angle of an ellipse point seen at the true angle theta from its own axis.
double ParametricAngle(double theta, double a, double b)
{
    if (!std::isfinite(theta))
        return 0.0;
    // atan2 with 1.0 only gives angles within a quarter turn of zero, so the half turn is lost and
    // restored below. For a = 2, b = 1 and theta = 3pi/4 it gives -1.107, and adding one pi yields
    // 2.034.
    double t = std::atan2(std::tan(theta) * a / b, 1.0);
    if (!std::isfinite(t))
        return theta;
    // Moves t by whole half turns until it lies within a quarter turn of theta.
    if (std::fabs(t - theta) > M_PI / 2)
        t += M_PI * std::round((theta - t) / M_PI);
    return t;
}
}  // namespace

// Both ends of the range are kept, so an angle of exactly low plus a full turn is not folded back
// to low.
double WrapAngleFrom(double angle, double low)
{
    return WrapAngleIntoRange(angle, low, low + kFullTurn);
}

double WrapAngleIntoRange(double angle, double low, double high)
{
    if (!std::isfinite(angle) || angle < -kAngleLimit || angle > kAngleLimit)
        return 0.0;
    const double w = std::fabs(high - low);
    // An empty range would never be reached by whole steps.
    if (!(w > 0.0) || !std::isfinite(w))
        return low;
    // The bounds may come in either order.
    const double lo = std::min(low, high), hi = std::max(low, high);
    // Jumps by the whole number of widths needed: for 0 to 2pi, -pi/2 is a quarter of a width
    // below, rounded up to one step, which gives 3pi/2. Angles already inside, ends included, stay
    // as they are.
    if (angle < lo)
        angle += w * std::ceil((lo - angle) / w);
    else if (angle > hi)
        angle -= w * std::ceil((angle - hi) / w);
    return angle;
}

// Start and end alone would fit two arcs of the same circle; the point at half the sweep tells
// which one is meant.
void ArcPoints(double cx, double cy, double radius, double startAngle, double sweep, CKPoint& start,
               CKPoint& middle, CKPoint& end)
{
    const double a = startAngle, m = startAngle + sweep / 2, e = startAngle + sweep;
    start = { cx + radius * std::cos(a), cy + radius * std::sin(a) };
    middle = { cx + radius * std::cos(m), cy + radius * std::sin(m) };
    end = { cx + radius * std::cos(e), cy + radius * std::sin(e) };
}

void CCurveEntity::BeginPolyline(double x, double y)
{
    Reset(false, false);
    kind = 6;
    LineTo(x, y);
}

CKCurve* CCurveEntity::BeginPolylineReserve(double x, double y, int n)
{
    Reset(false, false);
    kind = 6;
    // Room for the starting point and n more.
    curve = CurvePcurveNewCapacity(CKPoint { x, y }, n + 1);
    return curve;
}

// The first point creates the curve and later ones add a line from its last point. A point within
// the model tolerance of that last point adds no segment.
void CCurveEntity::AppendPoint(CKPoint p)
{
    if (!curve) {
        curve = CurvePcurveNew(p);
    } else {
        CKPoint e {};
        bool known = CurveGetEnd(curve, e);
        // When the curve reports no end, its start stands in as the last point.
        if (!known)
            known = CurveGetStart(curve, e);
        if (!known || !IsWithinModelTol(Manhattan(p, e)))
            CurvePcurveAppendLine(curve, p);
    }
    SetChanged(true);
    Invalidate();
}

// Adds to a curve that already exists: if its last point is not at the arc's start, a straight
// line bridges the gap first. Without a curve, a new polyline begins at the arc's start.
void CCurveEntity::ArcThroughPoints(CKPoint start, CKPoint middle, CKPoint end)
{
    if (curve) {
        CKPoint e {};
        bool known = CurveGetEnd(curve, e);
        if (!known)
            known = CurveGetStart(curve, e);
        if (!known || !IsWithinModelTol(Manhattan(start, e)))
            CurvePcurveAppendLine(curve, start);
    } else {
        curve = CurvePcurveNew(start);
        if (!curve)
            return;
    }
    // The append's outcome is judged by whether the segment count grew, so the count and the range
    // end are noted beforehand.
    const int before = GetSegmentCount(curve);
    const CKParam endBefore = curve->end;
    CurvePcurveAppendArc(curve, middle, end);
    if (GetSegmentCount(curve) <= before) {
        // Refused: the polyline's range must not count a segment it does not hold.
        if (curve->end.value != endBefore.value) {
            // Value and index step back together: a range end pushed from 3 to 4 by the refused
            // arc returns to 3.
            curve->end.value -= 1.0;
            curve->end.index -= 1;
        }
        return;
    }
    SetChanged(true);
    Invalidate();
}

// The sign of the sweep sets the way round. With reversed set, the same arc is entered from its
// far end: radius 10 about 0,0, start 0 and sweep pi/2 then run from 0,10 to 10,0.
void CCurveEntity::ArcTo(double cx, double cy, double radius, double startAngle, double sweep, int /*direction*/,
                         int reversed)
{
    CKPoint s {}, m {}, e {};
    ArcPoints(cx, cy, radius, startAngle, sweep, s, m, e);
    if (reversed)
        ArcThroughPoints(e, m, s);
    else
        ArcThroughPoints(s, m, e);
}

void CCurveEntity::ArcToSegment(const CSegment& sg, int reversed)
{
    ArcTo(sg.centreX, sg.centreY, sg.radius, sg.startAngle, sg.sweep, sg.direction, reversed);
}

// A straight segment supplies only its end and starts wherever the polyline stands, so segments
// must be passed in path order.
void CCurveEntity::AppendSegment(const CSegment& sg)
{
    if (sg.arcFlag)
        ArcToSegment(sg, 0);
    else
        AppendPoint(CKPoint { sg.endX, sg.endY });
}

// Replaces the geometry but leaves kind alone; SetLine sets it afterwards.
void CCurveEntity::SetLinePoints(double x1, double y1, double x2, double y2)
{
    FreeGeometry();
    curve = CurveLineFromPoints(CKPoint { x1, y1 }, CKPoint { x2, y2 });
    SetChanged(true);
    Invalidate();
}

void CCurveEntity::SetLine(double x1, double y1, double x2, double y2, int lineKind)
{
    Reset(false, false);
    // Anything shorter than 1e-7 becomes a point entity of kind 10, and lineKind is not applied.
    if (std::hypot(x2 - x1, y2 - y1) >= kZeroLength) {
        SetLinePoints(x1, y1, x2, y2);
        kind = static_cast<std::int16_t>(lineKind);
    } else {
        SetPoint(x1, y2, 0, 0, 5.0, std::string(), 0.0);
    }
}

// h is half the length, and the line starts on the side the angle points to: angle 0 and h = 5
// about 0,0 run from 5,0 to -5,0.
void CCurveEntity::SetCenteredLine(double cx, double cy, double angle, double h)
{
    const double c = std::cos(angle), s = std::sin(angle);
    SetLine(cx + h * c, cy + h * s, cx - h * c, cy - h * s, 1);
}

void CCurveEntity::SetLineAtAngle(double x, double y, double angle, double length)
{
    SetLine(x, y, x + length * std::cos(angle), y + length * std::sin(angle), 1);
}

// Makes a bare arc curve and does not touch kind, whereas SetArcEntity builds a polyline holding
// one arc and sets kind 4.
void CCurveEntity::SetArc(double cx, double cy, double radius, double startAngle, double sweep)
{
    FreeGeometry();
    curve = CurveArcFromCentre(CKPoint { cx, cy }, radius, startAngle, sweep, 1);
    SetChanged(true);
    Invalidate();
}

void CCurveEntity::SetArcFromSegment(const CSegment& sg)
{
    SetArc(sg.centreX, sg.centreY, sg.radius, sg.startAngle, sg.sweep);
}

void CCurveEntity::SetArcEntity(double cx, double cy, double radius, double startAngle, double sweep, int direction)
{
    // Has to come before ArcTo, which would join the arc to any curve still present.
    Reset(false, false);
    ArcTo(cx, cy, radius, startAngle, sweep, direction, 0);
    kind = 4;
}

int CCurveEntity::SetArcThroughPoints(CKPoint start, CKPoint middle, CKPoint end)
{
    Reset(false, false);
    ArcThroughPoints(start, middle, end);
    kind = 4;
    return 1;
}

int CCurveEntity::SetArcCenterStartEnd(CKPoint start, CKPoint centre, CKPoint end, int direction)
{
    Reset(false, false);
    // The radius comes from the start point alone; the end point gives only a direction, so it
    // need not lie on the circle.
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    if (r < kZeroLength || std::hypot(end.x - centre.x, end.y - centre.y) < kZeroLength)
        return 0;
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double sweep = WrapAngleFrom(std::atan2(end.y - centre.y, end.x - centre.x) - a0, 0.0);
    if (std::fabs(sweep) < kZeroLength)
        return 0;
    int dir = 1;
    if (direction < 1) {
        // Takes the other way round the circle: from angle 0 to pi/2 the sweep is pi/2, but with
        // direction below 1 it becomes -3pi/2.
        sweep = -std::fabs(kFullTurn - sweep);
        dir = -1;
    }
    ArcTo(centre.x, centre.y, r, a0, sweep, dir, 0);
    kind = 4;
    return 1;
}

int CCurveEntity::SetArcCenterStartSweep(CKPoint start, CKPoint centre, double sweep)
{
    Reset(false, false);
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    if (r < kZeroLength || std::fabs(sweep) < kZeroLength)
        return 0;
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    ArcTo(centre.x, centre.y, r, a0, sweep, sweep > 0 ? 1 : -1, 0);
    kind = 4;
    return 1;
}

// The first line ends exactly where the arc starts, so no bridging line is added, and the last
// LineTo closes the outline at the centre.
void CCurveEntity::SetSector(double cx, double cy, double radius, double startAngle, double sweep)
{
    BeginPolyline(cx, cy);
    LineTo(cx + radius * std::cos(startAngle), cy + radius * std::sin(startAngle));
    ArcTo(cx, cy, radius, startAngle, sweep, sweep > 0 ? 1 : -1, 0);
    LineTo(cx, cy);
}

void CCurveEntity::SetCircle(double cx, double cy, double radius)
{
    FreeGeometry();
    curve = CurveCircleNew(CKPoint { cx, cy }, radius);
    kind = 5;
    SetChanged(true);
    Invalidate();
}

void CCurveEntity::SetEllipse(double cx, double cy, double a, double b, double rotation)
{
    FreeGeometry();
    curve = CurveEllipseNew(CKPoint { cx, cy }, a, b, rotation);
    kind = 8;
    SetChanged(true);
    Invalidate();
}

void CCurveEntity::SetEllipticalArc(const CEllipticalArcRecord& r)
{
    FreeGeometry();
    auto* data = EnsureKindData<CEllipticalArcData>(kindData);
    // Angles given as true angles are converted before wrapping, so both are stored as parametric
    // angles of the ellipse.
    double s = r.startIsParametric ? r.startAngle : ParametricAngle(r.startAngle, r.a, r.b);
    double e = r.endIsParametric ? r.endAngle : ParametricAngle(r.endAngle, r.a, r.b);
    // The curve is the whole ellipse; the part that belongs to the arc is defined only by the two
    // angles in the kind data.
    curve = CurveEllipseNew(CKPoint { r.cx, r.cy }, r.a, r.b, r.rotation);
    kind = 9;
    s = WrapAngleIntoRange(s, 0.0, kFullTurn);
    e = WrapAngleIntoRange(e, 0.0, kFullTurn);
    // Keeps the end from falling below the start: 3pi/2 to pi/2 becomes 3pi/2 to 5pi/2, a sweep of
    // pi.
    if (s > e)
        e += kFullTurn * std::ceil((s - e) / kFullTurn);
    data->startAngle = s;
    data->endAngle = e;
    SetChanged(true);
    Invalidate();
}

// Variant 0 is a plain spline, 1 a closed one and 2 one with given end tangents. A null list fits
// the points already held in the kind data.
int CCurveEntity::SplineFrom(CPointArray* pointList, int variant, double tx0, double ty0, double tx1, double ty1)
{
    FreeGeometry();
    auto* data = EnsureKindData<CSplineData>(kindData);
    const double tol = DrawingTolerance();
    if (pointList) {
        // This thins the caller's own list as well, not just the stored copy.
        pointList->RemoveClosePoints(tol);
        data->fitPoints.Assign(*pointList, 0);
        data->fitPoints.RemoveClosePoints(tol);
    }
    const int n = data->fitPoints.GetSize();
    // Fewer than two points left cannot make a spline; the kind data is dropped and kind is not
    // set.
    if (n < 2) {
        kindData.reset();
        return 0;
    }
    std::vector<CKPoint> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        pts[static_cast<std::size_t>(i)] = { data->fitPoints[i]->x, data->fitPoints[i]->y };
    if (variant == 0) {
        curve = CurveSplineFromFitPoints(pts.data(), n);
    } else if (variant == 1) {
        curve = CurveSplineFitClosed(pts.data(), n, kKnotsCentripetal);
    } else {
        const CKPoint t0 { tx0, ty0 }, t1 { tx1, ty1 };
        curve = CurveSplineFitOpenEnds(pts.data(), n, kKnotsCentripetal, &t0, kEndDerivative, &t1, kEndDerivative);
    }
    kind = 7;
    data->hasEndTangents = variant == 2 ? 1 : 0;
    data->closed = variant == 1 ? 1 : 0;
    if (variant == 2) {
        data->startTx = tx0;
        data->startTy = ty0;
        data->endTx = tx1;
        data->endTy = ty1;
    }
    SetChanged(true);
    Invalidate();
    // Kind and data are filled in even when the fit gives no curve, so only this result tells the
    // caller.
    return curve ? 1 : 0;
}

int CCurveEntity::SetSpline(CPointArray* pointList)
{
    return SplineFrom(pointList, 0, 0, 0, 0, 0);
}

int CCurveEntity::SetClosedSpline(CPointArray* pointList)
{
    return SplineFrom(pointList, 1, 0, 0, 0, 0);
}

int CCurveEntity::SetSplineWithEnds(CPointArray* pointList, double tx0, double ty0, double tx1, double ty1)
{
    return SplineFrom(pointList, 2, tx0, ty0, tx1, ty1);
}

void CCurveEntity::SetPoint(double x, double y, int showSymbol, int fixedSize, double size,
                            const std::string& symbolName, double angle)
{
    FreeGeometry();
    auto* data = EnsureKindData<CPointData>(kindData);
    // The data pointer is used after this call, which runs FreeGeometry again, so the code relies
    // on FreeGeometry leaving kindData in place.
    SetCircle(x, y, 0.0);
    // Must follow SetCircle, which sets kind 5.
    kind = 10;
    data->showSymbol = showSymbol;
    data->fixedSize = fixedSize;
    data->size = size;
    data->symbolName = symbolName;
    data->symbolAngle = angle;
}

int CCurveEntity::SetCornerShape(const CCornerShapeRecord& r)
{
    Reset(false, false);
    kind = 11;
    // No curve is built here; the shape consists of the copied corners, value and eight setbacks.
    auto data = std::make_unique<CCornerShapeData>();
    data->corners.CopyFrom(r.corners, 0);
    data->value = r.value;
    for (int i = 0; i < 8; ++i)
        data->setbacks[i] = r.setbacks[i];
    kindData = std::move(data);
    return 1;
}

int CCurveEntity::SetRectangle(double x, double y, double width, double height, double r, double t)
{
    Reset(false, false);
    const double tol = DrawingTolerance();
    if (std::fabs(width) < tol || std::fabs(height) < tol)
        return 0;
    // The signs turn the corner cuts inward when width or height is negative.
    const double sx = width < 0 ? -1.0 : 1.0, sy = height < 0 ? -1.0 : 1.0;
    const double X = x + width, Y = y + height;
    // Corners are cut only if both distances reach the tolerance and together fit on each side;
    // otherwise the rectangle is plain. For 100 by 60 with r = 10 and t = 5, the path starts at
    // 10,0 and goes on to 95,0, then 100,10: each side starts r after its corner and stops t
    // before the next.
    if (std::fabs(width) >= r + t && std::fabs(height) >= r + t && r >= tol && t >= tol) {
        BeginPolyline(x + r * sx, y);
        LineTo(X - t * sx, y);
        LineTo(X, y + r * sy);
        LineTo(X, Y - t * sy);
        LineTo(X - r * sx, Y);
        LineTo(x + t * sx, Y);
        LineTo(x, Y - r * sy);
        LineTo(x, y + t * sy);
        LineTo(x + r * sx, y);
    } else {
        BeginPolyline(x, y);
        LineTo(X, y);
        LineTo(X, Y);
        LineTo(x, Y);
        LineTo(x, y);
    }
    return 1;
}

int CCurveEntity::SetCornerBlend(CKPoint a, CKPoint v, CKPoint c, CKPoint w, double setbackA, double setbackC)
{
    Reset(false, false);
    // If v and w coincide within the tolerance, v is already the corner and no intersection is
    // needed.
    CKPoint q = v;
    if (std::hypot(w.x - v.x, w.y - v.y) > DrawingTolerance()) {
        // The corner: where the lines a-v and c-w meet, extended.
        const double d1x = v.x - a.x, d1y = v.y - a.y, d2x = w.x - c.x, d2y = w.y - c.y;
        const double den = d1x * d2y - d1y * d2x;
        // The limit scales with both direction lengths, so parallel lines are recognised at any
        // size; the zero test catches a direction of no length.
        if (std::fabs(den) < 1e-12 * (std::fabs(d1x) + std::fabs(d1y)) * (std::fabs(d2x) + std::fabs(d2y))
            || den == 0.0)
            return 0;
        // For a = 0,0, v = 8,0, c = 10,10 and w = 10,2, den is -64 and s is 1.25, which puts the
        // corner at 10,0.
        const double s = ((c.x - a.x) * d2y - (c.y - a.y) * d2x) / den;
        q = { a.x + s * d1x, a.y + s * d1y };
    }
    // A setback longer than its leg would start the blend beyond a or c.
    if (std::hypot(a.x - q.x, a.y - q.y) < setbackA || std::hypot(c.x - q.x, c.y - q.y) < setbackC)
        return 0;
    const double ua = std::atan2(a.y - q.y, a.x - q.x), uc = std::atan2(c.y - q.y, c.x - q.x);
    CPointArray pts;
    pts.Add(q.x + setbackA * std::cos(ua), q.y + setbackA * std::sin(ua));
    pts.Add(q.x + setbackC * std::cos(uc), q.y + setbackC * std::sin(uc));
    // The tangents run into the corner at the first point and out of it at the second, each twice
    // its setback long. In the example above, setbacks of 2 join 8,0 to 10,2 with tangents 4,0 and
    // 0,4.
    return SetSplineWithEnds(&pts, -2 * setbackA * std::cos(ua), -2 * setbackA * std::sin(ua),
        2 * setbackC * std::cos(uc), 2 * setbackC * std::sin(uc));
}

}  // namespace velmora
