// Intersections, cut-outs, offsets, area, rotation and the circle, ellipse and rectangle outlines
// of the point arrays.

#include "shared/geometry/point_array.h"

#include "shared/geometry/panel_tolerance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Absolute tolerance of the segment intersections: parallel slopes, horizontal and vertical
// segments, degenerate segments, and "on an end point".
constexpr double kSegmentTolerance = 0.00001;
// The segment boxes a bounded crossing must lie in are widened by this on every side.
constexpr double kBoxWidening = 1e-6;
// A crossing on an end point is retried with the line or the segment moved by kSegmentTolerance.
// Two or three moves always clear it where a move of 0.00001 changes the coordinates at all;
// far from the origin (beyond about 1e11) it changes nothing, and the touch then stays a touch.
constexpr int kMaxEndPointRetries = 16;
// "Lies on a side" for the span cut-outs; also the least offset and spread of the chord levelling.
constexpr double kSideTolerance = 0.1;
// The inset queries divide by |sin| of the normal angle only above this.
constexpr double kInsetSineFloor = 1e-6;
// A tilt whose cosine is this close to 0 would stretch an outline without bound.
constexpr double kMinTiltCosine = 1e-6;
constexpr double kCircleStep = std::numbers::pi / 100.0;
constexpr double kEllipseMinStep = 0.02;
// Even a tiny ellipse stays a closed outline of four sides.
constexpr double kEllipseMaxStep = std::numbers::pi / 2.0;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

bool IsDegenerate(const CPenPoint& a, const CPenPoint& b)
{
    return std::fabs(b.x - a.x) < kSegmentTolerance && std::fabs(b.y - a.y) < kSegmentTolerance;
}

bool IsNear(const CPenPoint& p, const CPenPoint& q)
{
    return std::fabs(p.x - q.x) < kSegmentTolerance && std::fabs(p.y - q.y) < kSegmentTolerance;
}

// Inside the box of (a, b) widened by `margin`; false for a NaN point.
bool InBox(const CPenPoint& p, const CPenPoint& a, const CPenPoint& b, double margin)
{
    return p.x >= std::min(a.x, b.x) - margin && p.x <= std::max(a.x, b.x) + margin &&
           p.y >= std::min(a.y, b.y) - margin && p.y <= std::max(a.y, b.y) + margin;
}

CPenPoint MakePoint(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    p.pen = 1;
    return p;
}

}  // namespace

// ---- Segment operations ---------------------------------------------------------------------------

int IntersectSegmentAtX(double x, CPenPoint a, CPenPoint b, CPenPoint& out, int endFlag, int noBounds)
{
    if (IsDegenerate(a, b))
        return 0;
    for (int attempt = 0; attempt <= kMaxEndPointRetries; ++attempt) {
        double y = a.y;
        if (std::fabs(b.y - a.y) > kSegmentTolerance) {
            const double k = (b.x - a.x) / (b.y - a.y);
            if (std::fabs(k) < kSegmentTolerance)
                return 0;
            y = a.y + (x - a.x) / k;
        }
        out.x = x;
        out.y = y;
        if (noBounds != 0)
            return 1;
        if (!InBox(out, a, b, 0.0))
            return 0;
        if (endFlag != 0 || (!IsNear(out, a) && !IsNear(out, b)))
            return 1;
        x += kSegmentTolerance;
    }
    return 0;
}

int IntersectSegmentAtY(double y, CPenPoint a, CPenPoint b, CPenPoint& out, int endFlag)
{
    if (IsDegenerate(a, b))
        return 0;
    for (int attempt = 0; attempt <= kMaxEndPointRetries; ++attempt) {
        double x = a.x;
        if (std::fabs(b.x - a.x) > kSegmentTolerance) {
            const double m = (b.y - a.y) / (b.x - a.x);
            if (std::fabs(m) < kSegmentTolerance)
                return 0;
            x = a.x + (y - a.y) / m;
        }
        out.x = x;
        out.y = y;
        if (!InBox(out, a, b, 0.0))
            return 0;
        if (endFlag != 0 || (!IsNear(out, a) && !IsNear(out, b)))
            return 1;
        y += kSegmentTolerance;
    }
    return 0;
}

int IntersectSegments(CPenPoint a1, CPenPoint a2, CPenPoint b1, CPenPoint b2, CPenPoint& out, int endFlag,
                      int bounds)
{
    const double t = kSegmentTolerance;
    for (int attempt = 0; attempt <= kMaxEndPointRetries; ++attempt) {
        // Also after the end points moved: a segment shortened to nothing meets nothing.
        if (IsDegenerate(a1, a2) || IsDegenerate(b1, b2))
            return 0;
        const double dx1 = a2.x - a1.x;
        const double dy1 = a2.y - a1.y;
        const double dx2 = b2.x - b1.x;
        const double dy2 = b2.y - b1.y;
        if (std::fabs(dx1) <= t || std::fabs(dx2) <= t) {
            if (std::fabs(dy1) <= t || std::fabs(dy2) <= t) {
                // One vertical, one horizontal.
                out.x = std::fabs(dx1) < t ? a1.x : b1.x;
                out.y = std::fabs(dy1) < t ? a1.y : b1.y;
            } else {
                // x as a function of y on both.
                const double k1 = dx1 / dy1;
                const double k2 = dx2 / dy2;
                const double c1 = a1.x - k1 * a1.y;
                const double c2 = b1.x - k2 * b1.y;
                if (std::fabs(k1 - k2) < t)
                    return 0;
                out.y = (c2 - c1) / (k1 - k2);
                out.x = (c2 * k1 - k2 * c1) / (k1 - k2);
            }
        } else {
            const double m1 = dy1 / dx1;
            const double m2 = dy2 / dx2;
            const double q1 = a1.y - m1 * a1.x;
            const double q2 = b1.y - m2 * b1.x;
            if (std::fabs(m1 - m2) >= t) {
                out.x = (q2 - q1) / (m1 - m2);
                out.y = (q2 * m1 - m2 * q1) / (m1 - m2);
            } else {
                // Parallel: only collinear pieces of two different outlines meet, where they
                // overlap (or touch within the tolerance).
                if (endFlag == 0 || std::fabs(q1 - q2) >= t || a1.source == b1.source || a2.source == b2.source)
                    return 0;
                const double lo1 = std::min(a1.x, a2.x);
                const double hi1 = std::max(a1.x, a2.x);
                const double lo2 = std::min(b1.x, b2.x);
                const double hi2 = std::max(b1.x, b2.x);
                if (lo2 - hi1 > t || lo1 - hi2 > t)
                    return 0;
                // The middle of the common stretch, which lies on both segments.
                out.x = (std::max(lo1, lo2) + std::min(hi1, hi2)) / 2.0;
                out.y = m1 * out.x + q1;
            }
        }
        if (bounds == 0)
            return 1;
        if (!InBox(out, a1, a2, kBoxWidening) || !InBox(out, b1, b2, kBoxWidening))
            return 0;
        if (endFlag != 0)
            return 1;
        bool moved = false;
        if (IsNear(out, a1)) {
            MovePointAway(a2, a1, -t);
            moved = true;
        }
        if (IsNear(out, a2)) {
            MovePointAway(a1, a2, -t);
            moved = true;
        }
        if (IsNear(out, b1)) {
            MovePointAway(b2, b1, -t);
            moved = true;
        }
        if (IsNear(out, b2)) {
            MovePointAway(b1, b2, -t);
            moved = true;
        }
        if (!moved)
            return 1;
    }
    return 0;
}

int IntersectSegmentAtXEx(double x, double x1, double y1, double x2, double y2, CPenPoint& out, int endFlag,
                          int noBounds)
{
    return IntersectSegmentAtX(x, MakePoint(x1, y1), MakePoint(x2, y2), out, endFlag, noBounds);
}

int IntersectSegmentAtYEx(double y, double x1, double y1, double x2, double y2, CPenPoint& out, int endFlag)
{
    return IntersectSegmentAtY(y, MakePoint(x1, y1), MakePoint(x2, y2), out, endFlag);
}

int IntersectSegmentsEx(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        CPenPoint& out, int endFlag, int bounds)
{
    return IntersectSegments(MakePoint(x1, y1), MakePoint(x2, y2), MakePoint(x3, y3), MakePoint(x4, y4), out,
                             endFlag, bounds);
}

void MovePointAway(const CPenPoint& centre, CPenPoint& point, double d)
{
    const double a = std::atan2(point.y - centre.y, point.x - centre.x);
    point.x += d * std::cos(a);
    point.y += d * std::sin(a);
}

double DistanceAlongNormal(double x1, double y1, double x2, double y2, double px, double py, int bounds)
{
    constexpr double kHalfLength = 1000.0;
    const double a = std::atan2(y2 - y1, x2 - x1) + std::numbers::pi / 2.0;
    const double ux = kHalfLength * std::cos(a);
    const double uy = kHalfLength * std::sin(a);
    CPenPoint foot;
    if (IntersectSegmentsEx(px - ux, py - uy, px + ux, py + uy, x1, y1, x2, y2, foot, 1, bounds) == 0)
        return -1.0;
    return std::hypot(foot.x - px, foot.y - py);
}

// ---- Intersections of arrays ----------------------------------------------------------------------

void CPointArray::CollectIntersections(CPenPoint a, CPenPoint b, const CPointArray& other, int clear, int endFlag)
{
    if (&other == this) {
        const CPointArray copy(other);
        CollectIntersections(a, b, copy, clear, endFlag);
        return;
    }
    if (clear != 0)
        RemoveAll();
    for (int i = 0; i + 1 < other.GetSize(); ++i) {
        CPenPoint crossing;
        if (IntersectSegments(a, b, *other.GetAt(i), *other.GetAt(i + 1), crossing, endFlag, 1) != 0)
            AddTagged(crossing.x, crossing.y, i + 1);
    }
}

int CPointArray::CircleCrossings(double cx, double cy, double r, double& entryX, double& entryY, double& exitX,
                                 double& exitY) const
{
    const auto inside = [&](int i) { return std::hypot(GetAt(i)->x - cx, GetAt(i)->y - cy) < r; };
    const int count = GetSize();
    int entry = -1;
    for (int i = 0; i < count && entry < 0; ++i) {
        if (inside(i))
            entry = i;
    }
    if (entry <= 0)
        return 0;
    int exit = -1;
    for (int i = count - 1; i >= 1 && exit < 0; --i) {
        if (inside(i))
            exit = i;
    }
    if (exit < 0 || exit == count - 1)
        return 0;
    CPointArray circle;
    circle.AddCircle(cx, cy, r);
    CPointArray entryCrossings;
    CPointArray exitCrossings;
    entryCrossings.CollectIntersections(*GetAt(entry - 1), *GetAt(entry), circle, 1, 1);
    exitCrossings.CollectIntersections(*GetAt(exit), *GetAt(exit + 1), circle, 1, 1);
    if (entryCrossings.IsEmpty() || exitCrossings.IsEmpty())
        return 0;
    entryX = entryCrossings.GetAt(0)->x;
    entryY = entryCrossings.GetAt(0)->y;
    exitX = exitCrossings.GetAt(0)->x;
    exitY = exitCrossings.GetAt(0)->y;
    return 1;
}

// ---- Cut-outs -------------------------------------------------------------------------------------

int CPointArray::SpanOnOutline(double xa, double xb, double ya, double yb)
{
    if (std::fabs(ya - UpperYAtXDirect(xa)) < kSideTolerance && std::fabs(yb - UpperYAtXDirect(xb)) < kSideTolerance)
        return 1;
    if (std::fabs(ya - LowerYAtXDirect(xa)) < kSideTolerance && std::fabs(yb - LowerYAtXDirect(xb)) < kSideTolerance)
        return 1;
    return 0;
}

int CPointArray::CutOutSpan(double xa, double xb, double ya, double yb)
{
    if (std::fabs(ya - UpperYAtXDirect(xa)) < kSideTolerance &&
        std::fabs(yb - UpperYAtXDirect(xb)) < kSideTolerance) {
        CutOutUpperSpan(xa, xb);
        return 1;
    }
    if (std::fabs(ya - LowerYAtXDirect(xa)) < kSideTolerance &&
        std::fabs(yb - LowerYAtXDirect(xb)) < kSideTolerance) {
        CutOutLowerSpan(xa, xb);
        return 1;
    }
    return 0;
}

int CPointArray::CutOutUpperSpan(double xa, double xb)
{
    // The upper side runs from greater to smaller x.
    const double a = std::max(xa, xb);
    const double b = std::min(xa, xb);
    int i = 0;
    const int foundA = FindIndexUpper(a, i);
    if (foundA == 0)
        return 0;
    if (foundA == 1 && !(i < GetSize() - 1 && GetAt(i - 1)->pen == 0)) {
        const double y = UpperYAtXDirect(a);
        InsertAt(i, a, y, 1);
        ++i;
    }
    int j = 0;
    const int foundB = FindIndexUpper(b, j);
    if (foundB == 0)
        return 0;
    if (foundB == 1) {
        if (!(j >= 1 && GetAt(j)->pen == 0)) {
            const double y = UpperYAtXDirect(b);
            InsertAt(j, b, y, 0);
        }
    } else {
        GetAt(j)->pen = 0;
    }
    for (int n = i; n < j; ++n)
        RemoveAt(i);
    return i;
}

int CPointArray::CutOutLowerSpan(double xa, double xb)
{
    // The lower side runs from smaller to greater x.
    const double a = std::min(xa, xb);
    const double b = std::max(xa, xb);
    int i = 0;
    const int foundA = FindIndexLower(a, i);
    if (foundA == 0)
        return 0;
    if (foundA == 1 && !(i < GetSize() - 1 && GetAt(i)->pen == 0)) {
        const double y = LowerYAtXDirect(a);
        InsertAt(i, a, y, 1);
        ++i;
    }
    int j = 0;
    const int foundB = FindIndexLower(b, j);
    if (foundB == 0)
        return 0;
    if (foundB == 1) {
        if (!(j >= 1 && GetAt(j)->pen == 0)) {
            const double y = LowerYAtXDirect(b);
            InsertAt(j, b, y, 0);
        }
    } else {
        GetAt(j)->pen = 0;
    }
    for (int n = i; n < j; ++n)
        RemoveAt(i);
    return i;
}

int CPointArray::CutBehindX(double x)
{
    int i = 0;
    const int foundUpper = FindIndexUpper(x, i);
    if (foundUpper == 0)
        return 0;
    if (foundUpper == 1) {
        const double y = UpperYAtXDirect(x);
        InsertAt(i, x, y, 1);
    }
    for (int n = 0; n < i; ++n)
        RemoveAt(0);
    int k = 0;
    const int foundLower = FindIndexLower(x, k);
    if (foundLower == 0)
        return 0;
    if (foundLower == 1) {
        const double y = LowerYAtXDirect(x);
        InsertAt(k, x, y, 1);
    }
    while (GetSize() > k + 1)
        RemoveAt(GetSize() - 1);
    return k;
}

int CPointArray::CutOutNose(double xu, double xl)
{
    int i = 0;
    const int foundUpper = FindIndexUpper(xu, i);
    if (foundUpper == 0)
        return 0;
    if (foundUpper == 1) {
        const double y = UpperYAtXDirect(xu);
        InsertAt(i, xu, y, 1);
    }
    int k = 0;
    const int foundLower = FindIndexLower(xl, k);
    if (foundLower == 0)
        return 0;
    if (foundLower == 1) {
        const double y = LowerYAtXDirect(xl);
        InsertAt(k, xl, y, 0);
    } else {
        // xl on a stored point: that point starts the second stroke, as an inserted one would.
        GetAt(k)->pen = 0;
    }
    for (int n = i + 1; n < k; ++n)
        RemoveAt(i + 1);
    return k;
}

// ---- Offsets, area, rotation ----------------------------------------------------------------------

int CPointArray::OffsetPointAlongNormal(int i, double d, CPenPoint& out) const
{
    if (i < 0 || i >= GetSize())
        return 0;
    const CPenPoint& p = *GetAt(std::max(i - 1, 0));
    const CPenPoint& n = *GetAt(std::min(i + 1, GetSize() - 1));
    double a = 0.0;
    if (std::fabs(n.x - p.x) >= kSegmentTolerance)
        a = std::atan2(n.y - p.y, n.x - p.x) + std::numbers::pi / 2.0;
    out.x = GetAt(i)->x + d * std::cos(a);
    out.y = GetAt(i)->y + d * std::sin(a);
    return 1;
}

namespace {

// |sin| of the normal angle of the segment (p, q); 0 for a segment within the tolerance of
// vertical, as the angle is then taken as 0.
double NormalSine(const CPenPoint& p, const CPenPoint& q)
{
    if (std::fabs(q.x - p.x) < kSegmentTolerance)
        return 0.0;
    return std::fabs(std::sin(std::atan2(q.y - p.y, q.x - p.x) + std::numbers::pi / 2.0));
}

}  // namespace

double CPointArray::UpperYAtXInset(double x, double t)
{
    const double y = UpperYAtXDirect(x);
    const int h = m_searchHint;
    if (h >= 2 && h <= GetSize() - 2) {
        const double s = NormalSine(*GetAt(h), *GetAt(h + 1));
        if (s >= kInsetSineFloor)
            return y - t / s;
    }
    return y - t;
}

double CPointArray::LowerYAtXInset(double x, double t)
{
    const double y = LowerYAtXDirect(x);
    const int h = m_searchHint;
    if (h >= 2 && h <= GetSize() - 2) {
        const double s = NormalSine(*GetAt(h), *GetAt(h + 1));
        if (s >= kInsetSineFloor)
            return y + t / s;
    }
    return y + t;
}

double CPointArray::SignedArea() const
{
    const int count = GetSize();
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const CPenPoint& p = *GetAt(i);
        const CPenPoint& q = *GetAt((i + 1) % count);
        sum += p.y * q.x - p.x * q.y;
    }
    return sum / 2.0;
}

void CPointArray::Rotate(double angle, double cx, double cy)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (auto& p : m_points) {
        const double dx = p->x - cx;
        const double dy = p->y - cy;
        p->x = cx + dx * c - dy * s;
        p->y = cy + dy * c + dx * s;
    }
}

void CPointArray::LevelChord()
{
    if (GetSize() < 2)
        return;
    CPenPoint* least = nullptr;
    FindMinXIndex(&least);
    if (least == nullptr)
        return;
    // The two reference points move with the others, so their values are taken first.
    const double lx = least->x;
    const double ly = least->y;
    const double tx = GetAt(0)->x;
    const double ty = GetAt(0)->y;
    if ((std::fabs(ly) < kSideTolerance && std::fabs(ty) < kSideTolerance) || std::fabs(tx - lx) < kSideTolerance)
        return;
    for (auto& p : m_points) {
        const double f = (p->x - lx) / (tx - lx);
        p->y -= (1.0 - f) * ly + f * ty;
    }
}

// ---- Outlines -------------------------------------------------------------------------------------

void CPointArray::AddCircle(double cx, double cy, double r)
{
    // The angle is summed step by step: 200 steps of pi/100 fall just short of 2 pi, so the
    // outline gets 201 points, the last one almost on the first.
    for (double t = 0.0; t < kFullTurn; t += kCircleStep)
        Add(cx + r * std::cos(t), cy + r * std::sin(t), 1);
}

int CPointArray::AddEllipse(double cx, double cy, double ra, double rb, double theta, double tilt)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(ra) || !std::isfinite(rb) ||
        !std::isfinite(theta) || !std::isfinite(tilt) || !(ra > 0.0) || !(rb > 0.0))
        return 0;
    const double cosTilt = std::cos(tilt);
    if (std::fabs(cosTilt) < kMinTiltCosine)
        return 0;
    // The step whose chord on a circle of the smaller semi-axis deviates by the tolerance. An
    // ellipse smaller than the tolerance would give a cosine below -1.
    const double r = std::min(ra, rb);
    const double tolerance = velmora::PanelChordTolerance > 0.0 ? velmora::PanelChordTolerance : 0.0;
    const double cosine = std::clamp((r - tolerance) / r, -1.0, 1.0);
    const double step = std::clamp(2.0 * std::acos(cosine), kEllipseMinStep, kEllipseMaxStep);
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);
    const int first = GetSize();
    for (double t = 0.0; t < kFullTurn; t += step) {
        const double c = std::cos(t);
        const double s = std::sin(t);
        Add(cx + (ra * c * cosTheta + rb * s * sinTheta) / cosTilt, cy - ra * c * sinTheta + rb * s * cosTheta, 1);
    }
    const CPenPoint start = *GetAt(first);
    Add(start.x, start.y, 1);
    return 1;
}

int CPointArray::AddRectangle(double cx, double cy, double a, double b, double theta, double tilt)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(theta) || !std::isfinite(tilt))
        return 0;
    const double ct = std::cos(tilt);
    if (std::fabs(ct) < kMinTiltCosine)
        return 0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    Add(cx + (a * c + b * s) / ct, cy + a * s - b * c, 1);
    Add(cx + (b * s - a * c) / ct, cy - a * s - b * c, 1);
    Add(cx - (a * c + b * s) / ct, cy - a * s + b * c, 1);
    Add(cx + (a * c - b * s) / ct, cy + a * s + b * c, 1);
    Add(cx + (a * c + b * s) / ct, cy + a * s - b * c, 1);
    return 1;
}
