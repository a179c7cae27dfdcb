// Segments, end points, curve access and the derived display curves of an entity.
#include "drawing/model/curve_entity.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/tolerances.h"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace kernel;

namespace {
constexpr double kZeroLength = 1e-7;
// These bounds limit the angular step of an elliptical arc: a full turn gets at most about 100
// chords (6.283 / 0.0628) and at least about 16 (6.283 / 0.3925).
constexpr double kMinEllipseStep = 0.0628;
constexpr double kMaxEllipseStep = 0.3925;
constexpr int kPointBatch = 10;
// A polyline stands for its curve with at most this many points (2^20 batches of 10). A circle
// as large as the model space at the finest tolerance needs under a million; a damaged file's
// curve (a radius of 1e300, a tolerance of 1e-300) would otherwise be walked for minutes and
// gigabytes, and then ends with a chord to its end point.
constexpr int kMaxBatches = 104858;
}  // namespace

// For an arc this is the point halfway along the sweep, not the middle of the chord: centre (0,
// 0), radius 2, start angle 0 and sweep pi give (0, 2). The centre, radius and angles, or the two
// ends of a straight segment, must be filled in before the call.
void CSegment::ComputeMid()
{
    if (arcFlag) {
        const double a = startAngle + sweep / 2;
        midX = centreX + radius * std::cos(a);
        midY = centreY + radius * std::sin(a);
        lastValue = 0;
    } else {
        midX = (startX + endX) / 2;
        midY = (startY + endY) / 2;
    }
}

double CSegment::Length() const
{
    // The sweep is signed by direction, so the absolute value is needed to keep the length of a
    // clockwise arc positive.
    if (arcFlag)
        return std::fabs(sweep * radius);
    return std::hypot(endX - startX, endY - startY);
}

// Refuses a distance beyond the segment, and any distance on a segment shorter than kZeroLength,
// leaving the outputs untouched. The second test also keeps the division by len below from meeting
// a zero.
int CSegment::PointAtDistance(double d, double& outX, double& outY) const
{
    const double len = Length();
    if (d > len || len < kZeroLength)
        return 0;
    if (arcFlag) {
        // The fraction of the length is the same fraction of the sweep: with radius 2 and sweep pi
        // the length is 2 pi, so d = pi turns half the sweep. A negative sweep needs no special
        // case.
        const double a = startAngle + d / len * sweep;
        outX = centreX + radius * std::cos(a);
        outY = centreY + radius * std::sin(a);
    } else {
        const double a = std::atan2(endY - startY, endX - startX);
        outX = startX + d * std::cos(a);
        outY = startY + d * std::sin(a);
    }
    return 1;
}

// A polyline that has been started but has no segment yet has one vertex, and its start is then
// read through CurveStartPoint.
bool CurveGetStart(const CKCurve* c, CKPoint& out)
{
    if (!c)
        return false;
    if (c->type == kCurvePcurve) {
        CKPoint p0 {};
        if (CurvePcurveVertexCount(c) >= 2 && CurvePcurveVertex(c, 0, &p0, nullptr, nullptr)) {
            out = p0;
            return true;
        }
        if (CurvePcurveVertexCount(c) == 1)
            return CurveStartPoint(c, &out);
        return false;
    }
    return CurveStartPoint(c, &out);
}

// The end is read as the second point of the last segment: with n = 4 vertices there are 3
// segments and the last has index 2. A polyline with a single vertex returns false, and
// GetEndPoint and BuildCornerShapeCurve rely on that to fall back to the start.
bool CurveGetEnd(const CKCurve* c, CKPoint& out)
{
    if (!c)
        return false;
    if (c->type == kCurvePcurve) {
        const int n = CurvePcurveVertexCount(c);
        CKPoint p1 {};
        if (n < 2 || !CurvePcurveVertex(c, n - 2, nullptr, &p1, nullptr))
            return false;
        out = p1;
        return true;
    }
    return CurveEndPoint(c, &out);
}

CKCurve* PCurveStartAt(double x, double y)
{
    return CurvePcurveNew(CKPoint { x, y });
}

CKCurve* PCurveAddPoint(CKCurve* c, double x, double y)
{
    return CurvePcurveAppendLine(c, CKPoint { x, y });
}

// A plain line curve counts as 0 here, although GetSegment and GetSegments do deliver one segment
// for it, so the count cannot be used to decide whether there is anything to read.
int CCurveEntity::GetSegmentCount(const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    return std::max(0, CurvePcurveVertexCount(c) - 1);
}

// Fills out with a self-contained copy of one segment, taken from c or, when c is null, from the
// entity's own curve. Each return of 0 comes before out is written, so a failed call leaves it as
// it was.
int CCurveEntity::GetSegment(CSegment& out, int i, bool wantMid, const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c)
        return 0;
    // The index is not looked at for a plain line, which has just the one segment.
    if (c->type == kCurveLine) {
        CKPoint s {}, e {};
        CurveGetStart(c, s);
        CurveGetEnd(c, e);
        out = CSegment();
        out.startX = s.x;
        out.startY = s.y;
        out.endX = e.x;
        out.endY = e.y;
        if (wantMid)
            out.ComputeMid();
        return 1;
    }
    if (c->type != kCurvePcurve || i < 0 || i >= GetSegmentCount(c))
        return 0;
    bool isArc = false;
    CKPoint centre {}, end {}, p0 {};
    double radius = 0, startAngle = 0, sweep = 0;
    int direction = 0;
    if (!CurvePcurveSegment(c, i, &isArc, &centre, &end, &radius, &startAngle, &sweep, &direction))
        return 0;
    CurvePcurveVertex(c, i, &p0, nullptr, nullptr);
    // Callers reuse one CSegment in a loop, so it is reset here; otherwise a straight segment
    // would keep the centre and sweep of the arc read before it.
    out = CSegment();
    out.arcFlag = isArc ? 1 : 0;
    if (isArc) {
        out.centreX = centre.x;
        out.centreY = centre.y;
        out.radius = radius;
        out.startAngle = startAngle;
        out.sweep = sweep;
        out.direction = direction;
    }
    out.endX = end.x;
    out.endY = end.y;
    out.startX = p0.x;
    out.startY = p0.y;
    // The middle is computed last because it works from the fields set above.
    if (wantMid)
        out.ComputeMid();
    return 1;
}

// The array is emptied first, even if 0 is returned afterwards. A polyline without segments still
// returns 1, so a caller that needs a segment has to look at the size, as ReversedCurveCopy does.
// A segment that cannot be read is left out, and the later ones then move down one index.
int CCurveEntity::GetSegments(CSegmentArray& array, bool wantMid, const CKCurve* c)
{
    array.RemoveAll();
    if (!c)
        c = GetCurve(0);
    if (!c)
        return 0;
    CSegment s;
    if (c->type == kCurveLine) {
        GetSegment(s, 0, wantMid, c);
        array.Add(s);
        return 1;
    }
    if (c->type != kCurvePcurve)
        return 0;
    const int n = GetSegmentCount(c);
    for (int i = 0; i < n; ++i)
        if (GetSegment(s, i, wantMid, c))
            array.Add(s);
    return 1;
}

// Gives the start followed by the end of each segment, so 3 segments make 4 points and a closed
// polyline lists its starting point twice. Curves that are not polylines, plain lines included,
// return 0 with out empty.
int CCurveEntity::GetPolylineVertices(CPointArray& out, const CKCurve* c)
{
    out.RemoveAll();
    if (!c)
        c = GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    CKPoint s {};
    if (CurveGetStart(c, s))
        out.Add(s.x, s.y, 1);
    const int n = GetSegmentCount(c);
    for (int i = 0; i < n; ++i) {
        CKPoint p1 {};
        if (CurvePcurveVertex(c, i, nullptr, &p1, nullptr))
            out.Add(p1.x, p1.y, 1);
    }
    return 1;
}

// Zero asks for the start and any other value for the end. The outputs are not touched on failure.
int CCurveEntity::GetEndPoint(int which, double& outX, double& outY, const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c)
        return 0;
    CKPoint p {};
    // A polyline without a segment has no end of its own: its start is reported.
    const bool ok = which == 0 ? CurveGetStart(c, p) : (CurveGetEnd(c, p) || CurveGetStart(c, p));
    if (!ok)
        return 0;
    outX = p.x;
    outY = p.y;
    return 1;
}

int CCurveEntity::GetEndPointRec(int which, CPenPoint& out, const CKCurve* c)
{
    return GetEndPoint(which, out.x, out.y, c);
}

int CCurveEntity::GetEndPointXY(int which, double xy[2], const CKCurve* c)
{
    return GetEndPoint(which, xy[0], xy[1], c);
}

// The tangent is handed on as the kernel gives it, without scaling to unit length. On failure
// outTx and outTy keep their values.
int CCurveEntity::GetEndTangent(int which, double& outTx, double& outTy, const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c)
        return 0;
    CKPoint t {};
    const bool ok = which == 0 ? CurveStartTangent(c, &t) : CurveEndTangent(c, &t);
    if (ok) {
        outTx = t.x;
        outTy = t.y;
    }
    return ok ? 1 : 0;
}

// Unlike GetEndTangent, a failure here does write the output: the angle becomes 0.
int CCurveEntity::GetEndAngle(int which, double& outAngle, const CKCurve* c)
{
    double tx = 0, ty = 0;
    if (!GetEndTangent(which, tx, ty, c)) {
        outAngle = 0.0;
        return 0;
    }
    outAngle = std::atan2(ty, tx);
    return 1;
}

// The start of c is not added, so polyline must already end where c begins; otherwise the first
// piece is drawn from wherever it does end. The polyline grows in place and c is only read. Curve
// types other than line and polyline add nothing.
void CCurveEntity::AppendCurveToPolyline(const CKCurve* c, CKCurve* polyline)
{
    if (!c || !polyline)
        return;
    if (c->type == kCurveLine) {
        CKPoint e {};
        if (CurveGetEnd(c, e))
            CurvePcurveAppendLine(polyline, e);
        return;
    }
    if (c->type != kCurvePcurve)
        return;
    // This entity has no curve of its own; it just gives access to GetSegment, which reads c
    // because c is passed in.
    CCurveEntity scratch;
    const int n = CurvePcurveVertexCount(c) - 1;
    for (int i = 0; i < n; ++i) {
        CSegment s;
        // The middle point is requested because an arc is appended through its middle and its end.
        if (!scratch.GetSegment(s, i, true, c))
            continue;
        if (s.arcFlag)
            CurvePcurveAppendArc(polyline, CKPoint { s.midX, s.midY }, CKPoint { s.endX, s.endY });
        else
            CurvePcurveAppendLine(polyline, CKPoint { s.endX, s.endY });
    }
}

// Returns a curve that still belongs to the entity. For which = 0, the kinds drawn through a
// derived curve have it built on first use and kept; if building fails the pointer stays null and
// the next call tries again. With which = 2 the display curve is returned as it stands, without
// building one, and other values give the stored curve.
CKCurve* CCurveEntity::GetCurve(int which)
{
    if (which == 0) {
        if (kind == 2 || kind == 3 || kind == 7 || kind == 8 || kind == 9) {
            if (!displayCurve)
                displayCurve = BuildDisplayCurve();
            return displayCurve;
        }
        // Kind 11 keeps its derived shape in curve, not in displayCurve, which is why
        // TakeDisplayCurve and RestoreDisplayCurve treat it separately.
        if (kind == 11 && !curve)
            curve = BuildCornerShapeCurve();
        return curve;
    }
    if (which == 2)
        return displayCurve;
    return curve;
}

// Ownership passes to the caller and the entity is left without a curve.
CKCurve* CCurveEntity::TakeCurve()
{
    CKCurve* c = curve;
    curve = nullptr;
    return c;
}

// With copy set the caller keeps c and the entity gets its own; without it the entity takes c
// over. A newKind of -1 keeps the present kind. Invalidate comes last, when curve and kind are
// both in place.
void CCurveEntity::SetCurve(CKCurve* c, bool copy, int newKind)
{
    curve = copy && c ? CurveCopy(c) : c;
    if (newKind != -1)
        kind = static_cast<std::int16_t>(newKind);
    Invalidate();
}

// Hands the derived curve to the caller, from whichever field the kind keeps it in, and clears
// that field. Nothing is built here, so the result is null when none had been made yet, and for
// kinds without a derived curve.
CKCurve* CCurveEntity::TakeDisplayCurve()
{
    CKCurve* c = nullptr;
    if (kind == 2 || kind == 3 || kind == 7 || kind == 8 || kind == 9) {
        c = displayCurve;
        displayCurve = nullptr;
    } else if (kind == 11) {
        c = curve;
        curve = nullptr;
    }
    return c;
}

// The counterpart of TakeDisplayCurve: the entity takes c over and frees whatever derived curve it
// holds by then, such as one GetCurve(0) built in between. For other kinds nothing is stored and c
// stays with the caller.
void CCurveEntity::RestoreDisplayCurve(CKCurve* c)
{
    if (kind == 2 || kind == 3 || kind == 7 || kind == 8 || kind == 9) {
        if (displayCurve)
            CurveFree(displayCurve);
        displayCurve = c;
    } else if (kind == 11) {
        if (curve)
            CurveFree(curve);
        curve = c;
    }
}

void CCurveEntity::UpdateCurveBox(CKCurve* c)
{
    if (c)
        CurveUpdateBox(c);
}

// Converts the curve in batches, with cursor carrying the position from one call to the next. The
// caller owns the new polyline; null comes back when c is null, no point was produced or the
// polyline could not be created.
CKCurve* CCurveEntity::CurveToPolyline(const CKCurve* c, double tolerance)
{
    if (!c)
        return nullptr;
    CKParam cursor {};
    CurveParamOrLimit(c, nullptr, &cursor, true);
    CKPoint buffer[kPointBatch];
    CKCurve* poly = nullptr;
    CKPoint previous {};
    for (int batch = 0; batch < kMaxBatches; ++batch) {
        int count = 0;
        const bool done = CurveToPoints(c, nullptr, &cursor, tolerance, true, buffer, nullptr, kPointBatch, &count);
        for (int i = 0; i < count; ++i) {
            const CKPoint p = buffer[i];
            // A batch may start by repeating the last point of the one before: that point
            // falls to the coincidence test below, whatever the walk of the curve type does.
            if (!poly) {
                poly = CurvePcurveNew(p);
                if (!poly)
                    return nullptr;
            } else if (std::fabs(p.x - previous.x) + std::fabs(p.y - previous.y) > kZeroLength) {
                CurvePcurveAppendLine(poly, p);
            }
            // This follows the walk even when the point was dropped, so the test above compares
            // neighbouring points of the walk.
            previous = p;
        }
        // An empty batch also ends the loop; a walk that yields nothing without reporting its end
        // would otherwise use up all the batches.
        if (done || count == 0)
            break;
    }
    // The polyline always ends where the curve does.
    CKPoint end {};
    if (poly && CurveEndPoint(c, &end) && std::fabs(end.x - previous.x) + std::fabs(end.y - previous.y) > kZeroLength)
        CurvePcurveAppendLine(poly, end);
    return poly;
}

// Consumes c: it is freed even when the conversion gives null, so the caller must not use it
// afterwards. The conversion reads c and therefore has to come first.
CKCurve* CCurveEntity::ApproximateByPolyline(CKCurve* c)
{
    CKCurve* poly = CurveToPolyline(c, DrawingTolerance());
    CurveFree(c);
    return poly;
}

// Returns a new polyline that the caller owns; GetCurve stores it as the display curve. Kinds 2
// and 3 become one long straight piece, kind 9 is stepped by angle, and the rest are converted
// within the drawing tolerance.
CKCurve* CCurveEntity::BuildDisplayCurve(const CKCurve* c)
{
    if (!c)
        c = curve;
    if (!c)
        return nullptr;
    if (kind == 2 || kind == 3) {
        const double L = 2.0 * KernelGetModelSize();
        CKPoint s {}, e {};
        if (!CurveGetStart(c, s) || !CurveGetEnd(c, e))
            return nullptr;
        const double a = std::atan2(e.y - s.y, e.x - s.x);
        const CKPoint u { std::cos(a), std::sin(a) };
        // Kind 2 runs both ways from its start and kind 3 forward only. With a model size of 1000,
        // start (0, 0) and end (0, 5), kind 2 goes from (0, -2000) to (0, 2000) and kind 3 from
        // (0, 0) to (0, 2000).
        const CKPoint from = kind == 2 ? CKPoint { s.x - L * u.x, s.y - L * u.y } : s;
        CKCurve* poly = CurvePcurveNew(from);
        CurvePcurveAppendLine(poly, CKPoint { s.x + L * u.x, s.y + L * u.y });
        return poly;
    }
    if (kind == 9) {
        CKPoint centre {};
        double A = 0, B = 0, r = 0;
        const CEllipticalArcData* d = EllipticalArc();
        if (!d || !CurveEllipseData(c, &centre, &A, &B, &r))
            return nullptr;
        // A chord over a parametric step h strays at most h^2 / 8 times the largest distance
        // from the centre: the step of a circle of the larger semi-axis keeps the tolerance (the
        // mean of the two let the flatter stretches stray beyond it). A tiny ellipse would take
        // the cosine out of its range: the step is then the largest.
        const double arg = std::clamp(1.0 - DrawingTolerance() / std::max(A, B), -1.0, 1.0);
        // A larger semi-axis of 100 and a tolerance of 0.1 give arg = 0.999 and a step of about
        // 0.089, which lies within the bounds. A tolerance of 0.01 gives about 0.028, which is
        // raised to kMinEllipseStep.
        double step = 2.0 * std::acos(arg);
        // A NaN passes through std::clamp unchanged, so it has to be replaced before it reaches
        // the loop.
        if (!std::isfinite(step))
            step = kMaxEllipseStep;
        step = std::clamp(step, kMinEllipseStep, kMaxEllipseStep);
        const double cr = std::cos(r), sr = std::sin(r);
        auto at = [&](double t) {
            // The point is found along the ellipse's own axes, then turned by r and moved to the
            // centre: with A = 100, r = 90 degrees and the centre at the origin, t = 0 gives (0,
            // 100).
            const double x = A * std::cos(t), y = B * std::sin(t);
            return CKPoint { centre.x + x * cr - y * sr, centre.y + x * sr + y * cr };
        };
        CKCurve* poly = CurvePcurveNew(at(d->startAngle));
        // The loop stops short of endAngle and the end is appended separately, so the arc finishes
        // exactly there whatever remainder the step leaves. The angles must ascend; otherwise the
        // loop adds nothing and one chord joins the two ends.
        for (double t = d->startAngle + step; t < d->endAngle; t += step)
            CurvePcurveAppendLine(poly, at(t));
        CurvePcurveAppendLine(poly, at(d->endAngle));
        return poly;
    }
    return CurveToPolyline(c, DrawingTolerance());
}

// Builds the outline of a four-cornered shape, each corner cut back by its setbacks and blended
// where possible. Any curve already held is freed and cleared first, but the new one is only
// returned; GetCurve is what stores it. Data with a corner count other than 4 gives null and
// leaves the held curve alone.
CKCurve* CCurveEntity::BuildCornerShapeCurve()
{
    const CCornerShapeData* d = CornerShape();
    if (!d || d->corners.GetSize() != 4)
        return nullptr;
    if (curve) {
        CurveFree(curve);
        curve = nullptr;
    }
    CKPoint P[4];
    for (int k = 0; k < 4; ++k)
        P[k] = { d->corners[k]->x, d->corners[k]->y };
    // Corner k lies on one x side (P0-P1 or P2-P3) and one y side (P1-P2 or P3-P0).
    auto xNeighbour = [](int k) { return k ^ 1; };
    auto yNeighbour = [](int k) { return (k == 1) ? 2 : (k == 2) ? 1 : (k == 3) ? 0 : 3; };
    double sx[4], sy[4];
    CKPoint onX[4], onY[4];
    for (int k = 0; k < 4; ++k) {
        const CKPoint nx = P[xNeighbour(k)], ny = P[yNeighbour(k)];
        // Setbacks 0 to 3 apply along the x sides and 4 to 7 along the y sides. Each is capped at
        // half the side less 1, so the cuts from both ends cannot meet: on a side of 20 a setback
        // of 12 becomes 9, leaving 2 between them. On a side of 2 or less the cap is 0.
        sx[k] = std::min(d->setbacks[k], std::max(std::fabs(nx.x - P[k].x) / 2.0 - 1.0, 0.0));
        sy[k] = std::min(d->setbacks[4 + k], std::max(std::fabs(ny.y - P[k].y) / 2.0 - 1.0, 0.0));
        auto towards = [&](CKPoint to, double dist) {
            const double len = std::hypot(to.x - P[k].x, to.y - P[k].y);
            // A side without length has no direction to move in, so the corner itself is used and
            // the division by len is avoided.
            if (len < kZeroLength)
                return P[k];
            return CKPoint { P[k].x + (to.x - P[k].x) / len * dist, P[k].y + (to.y - P[k].y) / len * dist };
        };
        onX[k] = towards(nx, sx[k]);
        onY[k] = towards(ny, sy[k]);
    }
    // Corner 0's point on side P0-P1, then around corners 1, 2, 3 and 0.
    CKCurve* poly = CurvePcurveNew(onX[0]);
    if (!poly)
        return nullptr;
    auto lineTo = [&](CKPoint p) {
        CKPoint e {};
        // Until its first segment is added the polyline has no end, and its start serves as the
        // current point.
        if (!CurveGetEnd(poly, e))
            CurveGetStart(poly, e);
        // A point that already coincides with the current end is skipped, which keeps zero-length
        // segments out of the outline.
        if (!IsWithinModelTol(std::fabs(p.x - e.x) + std::fabs(p.y - e.y)))
            CurvePcurveAppendLine(poly, p);
    };
    // The outline was started on corner 0's x side, so corner 1 is next. Handling corner 0 last
    // ends the run at onX[0], where it began, and so closes it.
    const int order[4] = { 1, 2, 3, 0 };
    for (int k : order) {
        // Arriving along the side shared with the previous corner, leaving along the other.
        const bool arriveOnX = (k == 1 || k == 3);
        // Corner 1 is reached along P0-P1 and left along P1-P2, so it goes from onX to onY; corner
        // 2 is reached along P1-P2 and left along P2-P3, from onY to onX.
        const CKPoint in = arriveOnX ? onX[k] : onY[k];
        const CKPoint out = arriveOnX ? onY[k] : onX[k];
        const double setIn = arriveOnX ? sx[k] : sy[k];
        const double setOut = arriveOnX ? sy[k] : sx[k];
        lineTo(in);
        bool blended = false;
        // A blend needs a setback on both sides. With either at 0 the two points are joined by a
        // straight line, and with both at 0 they coincide in a sharp corner.
        if (setIn > kZeroLength && setOut > kZeroLength) {
            CCurveEntity blend;
            if (blend.SetCornerBlend(in, P[k], out, P[k], setIn, setOut)) {
                if (CKCurve* bc = blend.GetCurve(0)) {
                    // The blend's curve belongs to the local entity, so its segments are copied
                    // into the outline before that entity goes out of scope.
                    AppendCurveToPolyline(bc, poly);
                    blended = true;
                }
            }
        }
        if (!blended)
            lineTo(out);
        // After a blend this bridges any gap left between its last point and out. If the outline
        // is already there, lineTo adds nothing.
        lineTo(out);
    }
    return poly;
}

}  // namespace velmora
