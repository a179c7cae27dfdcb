/*
 * Handles circular arcs given by two end points and a bulge b = tan(sweep / 4), positive for
 * counter-clockwise, with a bulge near zero standing for a straight segment. Most evaluation goes
 * through Derive, which gets the chord and the sine and cosine of half the sweep from b without
 * trigonometry, and treats the arc as a rational quadratic whose end weights are 1 and whose
 * middle weight is that cosine. The constructors go the other way and find b from centres,
 * tangents or a third point. The sweep and angle functions extend the parameter to 0 .. 2, where 1
 * .. 2 runs on over the rest of the circle, an arc of bulge 1 / b.
 */
#include "kernel/splines/bulge_segments.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"

#include <algorithm>
#include <cmath>

namespace velmora::kernel {

namespace {
struct Derived {
    CKPoint k;  // chord
    double s;   // sin(theta / 2)
    double c;   // cos(theta / 2)
};

// Half-angle identities on b = tan(theta / 4): b = 0.5 gives s = 1 / 1.25 = 0.8 and c = 1 - 0.4 =
// 0.6; b = 1, the half circle, gives s = 1 and c = 0.
Derived Derive(const CKBulgeSegment* seg) {
    const double b = seg->bulge;
    const double s = 2.0 * b / (b * b + 1.0);
    return Derived{VecSub(seg->end, seg->start), s, 1.0 - b * s};
}

// c * M, the weighted middle control point.
CKPoint WeightedMiddle(const CKBulgeSegment* seg, const Derived& d) {
    // Kept multiplied by its weight because at a half circle c is 0 and the control point itself
    // lies at infinity, while this product stays finite: from (0, 0) to (2, 0) with b = 1 it is
    // (0, -1).
    return CKPoint{(d.c * (seg->start.x + seg->end.x) + d.s * d.k.y) / 2.0,
                   (d.c * (seg->start.y + seg->end.y) - d.s * d.k.x) / 2.0};
}

CKPoint PointAt(const CKBulgeSegment* seg, const Derived& d, double t) {
    const double a = (1.0 - t) * (1.0 - t), b = t * t, dd = 2.0 * t * (1.0 - t);
    // Smallest at t = 0.5, where it is (1 + c) / 2. That stays above zero for any finite bulge,
    // even where c is negative.
    const double w = a + b + d.c * dd;
    const CKPoint m = WeightedMiddle(seg, d);
    return CKPoint{(a * seg->start.x + b * seg->end.x + dd * m.x) / w,
                   (a * seg->start.y + b * seg->end.y + dd * m.y) / w};
}

// True where the solver can give no root inside -res .. 1 + res: the three Bernstein
// coefficients share a strict sign (a zero middle one too) and the end ones stand well clear of
// the solver's zero test, so the quadratic keeps that sign over the window by a margin far above
// the slack of every branch of SolveQuadratic. The solver then finds nothing the caller keeps;
// anything else (no numbers, nearly vanishing ends) is left to it. Inline: every arc's box asks
// it for both axes.
[[gnu::always_inline]] inline bool NoExtremeInWindow(double b0, double b1, double b2, double res) {
    const double s = std::fabs(b0) + std::fabs(b1) + std::fabs(b2);
    // Scaled by the coefficients, so the answer does not depend on the size of the arc.
    const double margin = 1000.0 * res * s;
    if (b0 > 0.0) return b1 >= 0.0 && b0 > margin && b2 > margin;
    if (b0 < 0.0) return b1 <= 0.0 && -b0 > margin && -b2 > margin;
    return false;
}

// Inline: every arc's box asks it for both axes, and most answers are the window test's.
[[gnu::always_inline]] inline int ExtremeParams(const Derived& d, int axis, double res, double* params) {
    const double ki = axis == 0 ? d.k.x : d.k.y;
    const double ni = axis == 0 ? -d.k.y : d.k.x;
    // These are the Bernstein coefficients b0, ki, b2 of the derivative's numerator along one
    // axis; its zeros are the extremes. From (0, 0) to (2, 0) with b = 1 the y axis gives -2, 0, 2
    // and so t = 0.5, the lowest point (1, -1).
    const double b0 = d.c * ki - d.s * ni, b2 = d.c * ki + d.s * ni;
    if (NoExtremeInWindow(b0, ki, b2, res)) return 0;
    double roots[2];
    const int n = SolveBernsteinQuadratic(b0, ki, b2, roots, nullptr);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= -res && roots[i] <= 1.0 + res) params[kept++] = roots[i];
    }
    return kept;
}
}  // namespace

void BulgeEval(const CKBulgeSegment* seg, double t, CKPoint* point, CKPoint* derivative) {
    const Derived d = Derive(seg);
    const double a = (1.0 - t) * (1.0 - t), b = t * t, dd = 2.0 * t * (1.0 - t);
    const double w = a + b + d.c * dd;
    if (point) *point = PointAt(seg, d, t);
    if (derivative) {
        // The quotient rule reduced to the chord and its left normal. At t = 0 and t = 1 it agrees
        // with BulgeStartTangent and BulgeEndTangent.
        const double e = dd + d.c * (a + b), f = b - a, w2 = w * w;
        *derivative = CKPoint{(d.k.x * e - d.s * d.k.y * f) / w2, (e * d.k.y + d.s * d.k.x * f) / w2};
    }
}

bool BulgeEvalHigher(const CKBulgeSegment* seg, double t, int order, CKPoint* out) {
    if (order > kMaxDerivativeOrder) return false;
    const Derived d = Derive(seg);
    const CKPoint m = WeightedMiddle(seg, d);
    const double q0[3] = {seg->start.x, seg->start.y, 1.0};
    const double q1[3] = {m.x, m.y, d.c};
    const double q2[3] = {seg->end.x, seg->end.y, 1.0};
    double coefficients[9];
    // Bernstein to power form, constant term first, for x, y and weight together. The middle point
    // enters already weighted, so it is not multiplied by d.c again.
    for (int i = 0; i < 3; ++i) {
        coefficients[i] = q0[i];
        coefficients[3 + i] = 2.0 * (q1[i] - q0[i]);
        coefficients[6 + i] = q0[i] - 2.0 * q1[i] + q2[i];
    }
    double h[3 * (kMaxDerivativeOrder + 1)];
    QuadraticPowerEval(coefficients, t, order, h);
    return HomogeneousToCartesianDerivs(h, order, out);
}

// out needs order + 1 entries; an order of zero or less writes the point alone.
void BulgeEvalDerivs(const CKBulgeSegment* seg, double t, int order, CKPoint* out) {
    if (order <= 0) {
        BulgeEval(seg, t, &out[0], nullptr);
    } else if (order == 1) {
        BulgeEval(seg, t, &out[0], &out[1]);
    } else {
        BulgeEvalHigher(seg, t, order, out);
    }
}

// The chord turned by minus half the sweep. Its length is the chord's, not 1, and for a straight
// segment it is the chord itself.
CKPoint BulgeStartTangent(const CKBulgeSegment* seg) {
    const Derived d = Derive(seg);
    return CKPoint{d.c * d.k.x + d.s * d.k.y, d.c * d.k.y - d.s * d.k.x};
}

CKPoint BulgeEndTangent(const CKBulgeSegment* seg) {
    const Derived d = Derive(seg);
    return CKPoint{d.c * d.k.x - d.s * d.k.y, d.c * d.k.y + d.s * d.k.x};
}

// For small b the sweep 4 atan(b) is about 4b, so this compares the sweep angle with the
// resolution.
bool BulgeIsFlat(const CKBulgeSegment* seg) { return std::fabs(4.0 * seg->bulge) <= Resolution(); }

bool BulgeCentre(const CKBulgeSegment* seg, CKPoint* out) { return BulgeCentreAt(seg, Resolution(), out); }

// Chord times (b * b + 1) / (4 |b|): a chord of 2 with b = 1 gives 1. A straight segment reports
// -1, which callers must test for before using the value.
double BulgeRadius(const CKBulgeSegment* seg) {
    if (BulgeIsFlat(seg)) return -1.0;
    const double b = seg->bulge;
    return PointDistance(seg->start, seg->end) * (b * b + 1.0) / (4.0 * std::fabs(b));
}

// A bulge of exactly zero reports -1, so the answer has a meaning for curved segments alone.
int BulgeDirection(const CKBulgeSegment* seg) { return seg->bulge > 0 ? 1 : -1; }

bool BulgeArcData(const CKBulgeSegment* seg, CKPoint* centre, CKPoint* end, double* radius,
                  double* startAngle, double* sweep, int* direction) {
    // Written before the centre is tried, so a caller gets the end point even when there is no
    // centre and the result is false.
    if (end) *end = seg->end;
    CKPoint c;
    if (!BulgeCentre(seg, &c)) return false;
    if (centre) *centre = c;
    const double r = BulgeRadius(seg);
    if (r < 0) return false;
    if (radius) *radius = r;
    if (startAngle) *startAngle = VecAngle(VecSub(seg->start, c));
    if (sweep) *sweep = BulgeSweep(seg->bulge);
    if (direction) *direction = BulgeDirection(seg);
    return true;
}

int BulgeExtremeParams(const CKBulgeSegment* seg, int axis, double* params) {
    return ExtremeParams(Derive(seg), axis, Resolution(), params);
}

// Adds just the interior extremes, so the box must already hold a point and the ends of the range
// are up to the caller.
CKBox* BulgeBoxExtremes(const CKBulgeSegment* seg, double t0, double t1, CKBox* box) {
    const double res = Resolution();
    if (std::fabs(4.0 * seg->bulge) <= res) return box;  // BulgeIsFlat
    const Derived d = Derive(seg);
    for (int axis = 0; axis < 2; ++axis) {
        double params[2];
        const int n = ExtremeParams(d, axis, res, params);
        for (int i = 0; i < n; ++i) {
            if (params[i] >= t0 - res && params[i] <= t1 + res) BoxExtend(box, PointAt(seg, d, params[i]));
        }
    }
    return box;
}

// Adds the point at t1 but not the one at t0, which suits a chain of segments where the previous
// end is already in the box. BulgeBoxRange starts a new box from t0 instead.
CKBox* BulgeBoxExtend(const CKBulgeSegment* seg, double t0, double t1, CKBox* box) {
    CKPoint p;
    BulgeEval(seg, t1, &p, nullptr);
    BoxExtend(box, p);
    return BulgeBoxExtremes(seg, t0, t1, box);
}

CKBox* BulgeBoxRange(const CKBulgeSegment* seg, double t0, double t1, CKBox* box) {
    CKPoint p;
    BulgeEval(seg, t0, &p, nullptr);
    BoxFromPoint(p, box);
    return BulgeBoxExtend(seg, t0, t1, box);
}

double BulgeLength(const CKBulgeSegment* seg) {
    const double l = PointDistance(seg->start, seg->end);
    if (BulgeIsFlat(seg)) return l;
    const double b = seg->bulge;
    // Radius times sweep with the factors of 4 cancelled; chord 2 and b = 1 give 2 * 2 * (pi / 4)
    // = pi. The sign of b drops out, and the flat test above avoids 0 / 0.
    return l * (b * b + 1.0) * std::atan(b) / b;
}

// Signed, positive for a counter-clockwise arc. A zero bulge gives 0 by itself, so only a
// vanishing chord needs a test.
double BulgeCurvature(const CKBulgeSegment* seg) {
    const double l = PointDistance(seg->start, seg->end);
    if (l <= ModelTol()) return 0.0;
    const double b = seg->bulge;
    return 4.0 * b / ((b * b + 1.0) * l);
}

bool BulgeProjectPoint(const CKBulgeSegment* seg, CKPoint point, double* t, CKPoint* foot) {
    const Derived d = Derive(seg);
    const double res = Resolution();
    if (VecLengthSquared(d.k) <= 0.0) return false;
    double u = 0.0, v = 0.0;
    PointLineCoordinates(seg->start, seg->end, point, &u, &v);
    // u runs along the chord from 0 to 1 and v to its left, in chord lengths. e and g both vanish
    // at the centre, and h is s * s times the squared distance from it, so a negative h can come
    // from rounding alone. On a straight segment c = 1 and s = 0: h = 0.25, q = 0.5 and the
    // parameter is simply u.
    const double e = d.c * u - d.s * v, g = u - 0.5;
    const double h = e * e - 2.0 * d.c * e * g + g * g;
    if (h < -res) return false;
    const double q = h > res ? std::sqrt(h) : 0.0;
    double tt;
    if (std::fabs(e - g + q) > res) {
        tt = e / (e - g + q);
    } else {
        CKPoint centre{0.0, 0.0};
        const bool onCentre = BulgeCentre(seg, &centre) && PointsCoincide(point, centre);
        if (std::fabs(e) > res || onCentre) {
            // The point is the centre, where every arc point is equally near, or its ray meets no
            // finite parameter; t gets the middle value although the result is false.
            if (t) *t = 0.5;
            return false;
        }
        // Here e is near zero and q near g, so the quotient is 0 / 0. For small e, q is about g -
        // c * e, which leaves e / (e - c * e), the limit used here.
        tt = 1.0 / (1.0 - d.c);
    }
    if (tt < -res || tt > 1.0 + res) return false;
    if (t) *t = tt;
    if (foot) BulgeEval(seg, tt, foot, nullptr);
    return true;
}

// Tests the sum |dx| + |dy| against the tolerance but reports the straight distance: an offset of
// (3, 4) counts as 7 and returns 5. The end points are not tried when the foot falls outside the
// arc.
bool BulgeNearestWithin(const CKBulgeSegment* seg, CKPoint point, double tolerance, double* t,
                        double* distance) {
    double tt;
    CKPoint foot;
    if (!BulgeProjectPoint(seg, point, &tt, &foot)) return false;
    if (PointManhattanDistance(foot, point) > tolerance) return false;
    if (t) *t = tt;
    if (distance) *distance = PointDistance(foot, point);
    return true;
}

void BulgeSplitPoints(const CKBulgeSegment* seg, double t0, double t1, CKPoint* p0, CKPoint* p1,
                      double* bulge) {
    CKPoint a, b;
    BulgeEval(seg, t0, &a, nullptr);
    BulgeEval(seg, t1, &b, nullptr);
    if (p0) *p0 = a;
    if (p1) *p1 = b;
    if (bulge) *bulge = BulgeOfSubArc(seg->bulge, t0, t1);
}

// The results are complete before out is written, so out may be seg itself.
void BulgeSplit(const CKBulgeSegment* seg, double t0, double t1, CKBulgeSegment* out) {
    CKPoint a, b;
    double w;
    BulgeSplitPoints(seg, t0, t1, &a, &b, &w);
    *out = CKBulgeSegment{a, w, b};
}

void BulgeHalves(const CKBulgeSegment* seg, CKBulgeSegment* first, CKBulgeSegment* second) {
    CKPoint m;
    BulgeEval(seg, 0.5, &m, nullptr);
    // Both halves sweep the same angle and share one bulge, tan(theta / 8); for a half circle that
    // is 0.4142.
    const double w = TanHalfFromTan(seg->bulge);
    // The ends are copied first so that either output may be seg.
    const CKPoint p0 = seg->start, p1 = seg->end;
    if (first) *first = CKBulgeSegment{p0, w, m};
    if (second) *second = CKBulgeSegment{m, w, p1};
}

double ArcSweepRange(const CKBulgeSegment* seg, double t0, double t1) {
    const double res = Resolution(), b = seg->bulge;
    // The whole arc and the whole circle are answered directly, the latter even for a flat
    // segment; other ranges on a flat segment give 0.
    if (std::fabs(t0) <= res && std::fabs(t1 - 1.0) <= res) return std::fabs(BulgeSweep(b));
    if (std::fabs(t0) <= res && std::fabs(t1 - 2.0) <= res) return kTwoPi;
    if (BulgeIsFlat(seg)) return 0.0;
    double sweep = 0.0;
    if (t0 < 1.0) sweep += std::fabs(BulgeSweep(BulgeOfSubArc(b, t0, t1 < 1.0 ? t1 : 1.0)));
    if (t1 > 1.0) {
        // The part beyond 1 lies on the complementary arc with its parameter shifted down by 1.
        // With b = 1 the range 0.5 .. 1.5 is 0.5 .. 1 on the first arc and 0 .. 0.5 on the second,
        // pi / 2 each.
        sweep += std::fabs(BulgeSweep(BulgeOfSubArc(1.0 / b, t0 > 1.0 ? t0 - 1.0 : 0.0, t1 - 1.0)));
    }
    return sweep;
}

// Angle travelled from the start, not negative whichever way the arc turns. ArcParamAtAngle is its
// inverse.
double ArcAngleAt(const CKBulgeSegment* seg, double t) {
    if (BulgeIsFlat(seg)) return 0.0;
    const double b = std::fabs(seg->bulge);
    if (t <= 1.0) return t <= 0.0 ? 0.0 : std::fabs(BulgeSweep(BulgeOfSubArc(b, 0.0, t)));
    return std::fabs(BulgeSweep(b)) + std::fabs(BulgeSweep(BulgeOfSubArc(1.0 / b, 0.0, t - 1.0)));
}

double ArcParamAtAngle(const CKBulgeSegment* seg, double angle) {
    if (BulgeIsFlat(seg) || angle <= 0.0) return 0.0;
    const double b = std::fabs(seg->bulge);
    const double first = BulgeSweep(b);
    // The slack keeps an angle that equals the first sweep up to rounding on the first arc. Beyond
    // it the rest is measured on the complement: with b = 1 an angle of 3 pi / 2 leaves pi / 2,
    // halfway along, hence 1.5.
    if (angle <= first + Resolution()) return ArcParamFromAngle(angle, b);
    return 1.0 + ArcParamFromAngle(angle - first, 1.0 / b);
}

// sweep is a size, with the sense given by direction: 1 for counter-clockwise. It must stay below
// a whole turn, where tan(sweep / 4) has its pole and the two ends meet.
bool BulgeFromCentreAngles(CKPoint centre, double r, double startAngle, double sweep,
                           int direction, CKBulgeSegment* out) {
    const CKPoint p0{centre.x + r * std::cos(startAngle), centre.y + r * std::sin(startAngle)};
    const double a1 = direction == 1 ? startAngle + sweep : startAngle - sweep;
    const CKPoint p1{centre.x + r * std::cos(a1), centre.y + r * std::sin(a1)};
    const double w = std::tan(0.25 * sweep);
    *out = CKBulgeSegment{p0, direction == 1 ? w : -w, p1};
    return true;
}

// In chord units (f, -s) points at half the sweep as seen from m, and the quotient is the tangent
// of half that angle. A point half a chord to the right of the middle has s = -0.5, f = 0, so the
// bulge is 0.5 / 0.5 = 1. On false, out holds the straight chord.
bool BulgeThreePoints(CKPoint p0, CKPoint m, CKPoint p1, CKBulgeSegment* out) {
    *out = CKBulgeSegment{p0, 0.0, p1};
    const CKPoint k = VecSub(p1, p0);
    if (VecIsZero(k)) return false;
    double t = 0.0, s = 0.0;
    PointLineCoordinates(p0, p1, m, &t, &s);
    if (std::fabs(s) <= Resolution()) return false;
    const double f = (1.0 - t) * t - s * s;
    out->bulge = -s / (f + std::sqrt(s * s + f * f));
    return true;
}

bool BulgeStartTangentEnd(CKPoint p0, CKPoint t, CKPoint p1, CKBulgeSegment* out) {
    *out = CKBulgeSegment{p0, 0.0, p1};
    const CKPoint k = VecSub(p1, p0);
    if (VecIsZero(k) || VecIsZero(t)) return false;
    // The angle from the start tangent to the chord is half the sweep, and cross / (lengths + dot)
    // is the tangent of its half. Tangent (0, -1) and chord (2, 0) give 2 / 2 = 1.
    const double den = VecLength(t) * VecLength(k) + VecDot(t, k);
    if (den <= Resolution() * VecLength(t) * VecLength(k)) return false;  // a whole turn
    out->bulge = VecCross(t, k) / den;
    return true;
}

double TanHalfAngle(double x, double y) {
    if (std::fabs(y) <= ModelTol()) return 0.0;
    const double r = std::sqrt(x * x + y * y);
    if (r <= ModelTol()) return 1.0;
    if (x > 0) return (r - x) / y;
    if (x < 0) return (-x - r) / y;
    return 0.0;
}

bool BulgeTwoTangents(CKPoint p0, CKPoint t0, CKPoint p1, CKPoint t1, CKBulgeSegment* out) {
    *out = CKBulgeSegment{p0, 0.0, p1};
    CKPoint a, b, k;
    if (!VecNormaliseManhattan(t0, &a) || !VecNormaliseManhattan(t1, &b) ||
        !VecNormaliseManhattan(VecSub(p1, p0), &k)) {
        return false;
    }
    // The start tangent is the chord turned by -theta/2, the end tangent by +theta/2.
    const double e0 = -TanHalfAngle(VecDot(k, a), VecCross(k, a));
    const double e1 = TanHalfAngle(VecDot(k, b), VecCross(k, b));
    if (std::fabs(e0) <= Resolution() || std::fabs(e1) <= Resolution()) return false;
    // On a true arc both ends give the same value; for tangents that no single arc fits, the mean
    // shares the error between them.
    out->bulge = (e0 + e1) / 2.0;
    return true;
}

bool BulgeCentreEnds(CKPoint p0, CKPoint p1, CKPoint centre, int direction, CKBulgeSegment* out) {
    const CKPoint a0 = VecSub(p0, centre), a1 = VecSub(p1, centre);
    const double d0 = VecLengthSquared(a0), d1 = VecLengthSquared(a1);
    // When the ends lie at different distances no arc about this centre joins them. The arc then
    // keeps the start tangent perpendicular to its radius and runs to p1, so its centre moves.
    if (std::fabs(d0 - d1) > ModelTol()) {
        CKPoint t = direction == 1 ? CKPoint{-a0.y, a0.x} : CKPoint{a0.y, -a0.x};
        VecNormaliseManhattan(t, &t);
        return BulgeStartTangentEnd(p0, t, p1, out);
    }
    CKPoint m;
    const double dot = VecDot(a0, a1);
    // Opposite ends have no bisector, since a0 + a1 vanishes; the middle point is a0 turned a
    // quarter circle in the wanted direction.
    if (std::fabs(d0 + dot) <= Resolution() * d0) {
        m = direction == 1 ? CKPoint{centre.x - a0.y, centre.y + a0.x}
                           : CKPoint{centre.x + a0.y, centre.y - a0.x};
    } else {
        // |a0 + a1| squared is 2 (d0 + dot), so k scales the sum to the radius: a0 = (1, 0), a1 =
        // (0, 1) give k = 0.7071. The sign flips when the short way round runs against direction,
        // which puts the point on the long arc.
        double k = std::sqrt(d0 * 0.5 / (d0 + dot));
        const double turn = VecCross(a0, a1);
        if ((turn > 0 && direction != 1) || (turn < 0 && direction == 1)) k = -k;
        m = CKPoint{centre.x + (a0.x + a1.x) * k, centre.y + (a0.y + a1.y) * k};
    }
    return BulgeThreePoints(p0, m, p1, out);
}

namespace {
bool CornerBulgeUnits(CKPoint a, CKPoint b, double r, CKPoint pu, CKPoint qu, bool firstFormulaOnly,
                      CKBulgeSegment* out) {
    // The ends lie r to the right of each unit direction; a negative r puts them on the left.
    const CKPoint p0{a.x + r * pu.y, a.y - r * pu.x};
    const CKPoint p1{b.x + r * qu.y, b.y - r * qu.x};
    const double d = VecDot(pu, qu), x = VecCross(pu, qu);
    double w;
    // For a left turn both forms equal the tangent of a quarter of the turn. The first loses its
    // denominator at opposite directions, the second at equal ones, so the sign of d picks the one
    // that stays away from zero: d = 0, x = 1 gives 0.4142, and d = -1, x = 0 gives 2 / 2 = 1.
    if (d >= 0 || firstFormulaOnly) {
        w = x / (std::sqrt(2.0 * (d + 1.0)) + (d + 1.0));
    } else {
        w = (std::sqrt(2.0 * (1.0 - d)) - x) / (1.0 - d);
    }
    *out = CKBulgeSegment{p0, w, p1};
    // With the first form forced, exactly opposite directions divide by zero and end here as
    // false.
    return std::isfinite(w);
}

bool CornerBulge(CKPoint a, CKPoint b, double r, CKPoint p, CKPoint q, bool firstFormulaOnly,
                 CKBulgeSegment* out) {
    CKPoint pu, qu;
    if (!VecNormalise(p, &pu) || !VecNormalise(q, &qu)) return false;
    return CornerBulgeUnits(a, b, r, pu, qu, firstFormulaOnly, out);
}
}  // namespace

bool BulgeCornerArc(CKPoint corner, double r, CKPoint p, CKPoint q, CKBulgeSegment* out) {
    return CornerBulge(corner, corner, r, p, q, false, out);
}

// Takes pu and qu as unit vectors without checking; BulgeCornerArc normalises them and fails when
// that is impossible.
bool BulgeCornerArcUnits(CKPoint corner, double r, CKPoint pu, CKPoint qu, CKBulgeSegment* out) {
    return CornerBulgeUnits(corner, corner, r, pu, qu, false, out);
}

bool BulgeCornerArcTwoPoints(CKPoint a, CKPoint b, CKPoint p, CKPoint q, double r,
                             CKBulgeSegment* out) {
    return CornerBulge(a, b, r, p, q, true, out);
}

int BulgeControlPolygon(CKPoint s, CKPoint t, CKPoint e, int n, CKPoint* points) {
    int count = 0;
    BulgeControlPolygons(&s, &t, &e, n, 1, points, &count);
    return count;
}

// Each arc owns four entries of points, starting at 4 * i, whatever its count. The count is 3 for
// ends and apex, 4 for the polygon with a middle edge, and 0 for a vanishing chord or tangent,
// whose entries stay unwritten. Three points are tried when n is 3 and the arc stays below a half
// circle.
void BulgeControlPolygons(const CKPoint* s, const CKPoint* t, const CKPoint* e, int n, size_t count,
                          CKPoint* points, int* counts) {
    // Taken in blocks, each step for the whole block before the next: an arc's steps depend one
    // on the other, but those of different arcs do not.
    constexpr size_t kBlock = 16;
    const double fine = FineTol();
    for (size_t from = 0; from < count; from += kBlock) {
        const size_t to = std::min(count, from + kBlock);
        CKPoint chord[kBlock], u[kBlock];
        double length[kBlock], half[kBlock];
        bool ok[kBlock], plain[kBlock];
        // Most corners turn far less than a half circle. Where the start tangent leans on the
        // chord by less than atan(14) < 1.5 either way, the bulge is at most tan(0.75) = 0.93160,
        // under 1 - FineTol() for any fine tolerance up to 0.05: three points, the middle one
        // where the tangents at the two ends cross. The arc is symmetric about the chord's
        // bisector, so that point lies along t at half the chord's square over t's run along the
        // chord, with neither a length nor an angle worked out.
        for (size_t i = from; i < to; ++i) {
            const size_t k = i - from;
            plain[k] = false;
            if (n != 3 || !(fine <= 0.05)) continue;
            const CKPoint c{e[i].x - s[i].x, e[i].y - s[i].y};
            const double cc = c.x * c.x + c.y * c.y, tc = t[i].x * c.x + t[i].y * c.y;
            const double tx = t[i].x * c.y - t[i].y * c.x;
            // The negated form also sends values that are not numbers on to the general path
            // below.
            if (!(cc > 1e-200 && tc > 0.0 && std::fabs(tx) <= 14.0 * tc)) continue;
            // With chord (2, 0) and t = (1, -1), cc = 4 and tc = 2, so along = 1 and the apex is
            // (1, -1).
            const double along = 0.5 * cc / tc;
            const CKPoint apex{s[i].x + t[i].x * along, s[i].y + t[i].y * along};
            if (!(std::isfinite(apex.x) && std::isfinite(apex.y))) continue;
            CKPoint* p = points + 4 * i;
            p[0] = s[i];
            p[1] = apex;
            p[2] = e[i];
            counts[i] = 3;
            plain[k] = true;
        }
        for (size_t i = from; i < to; ++i) {
            const size_t k = i - from;
            // Cleared before the plain arcs are skipped, because the angle loop reads ok for the
            // whole block.
            ok[k] = false;
            if (plain[k]) continue;
            chord[k] = CKPoint{e[i].x - s[i].x, e[i].y - s[i].y};
            length[k] = Hypot(chord[k].x, chord[k].y);
            u[k] = CKPoint{};
            ok[k] = length[k] > 0.0 && VecNormalise(t[i], &u[k]);
        }
        // Half the sweep lies between the start tangent and the chord: bulge = tan(sweep / 4).
        for (size_t i = from; i < to; ++i) {
            const size_t k = i - from;
            if (ok[k]) half[k] = std::atan2(u[k].x * chord[k].y - u[k].y * chord[k].x, u[k].x * chord[k].x + u[k].y * chord[k].y);
        }
        for (size_t i = from; i < to; ++i) {
            const size_t k = i - from;
            if (plain[k]) continue;
            CKPoint* p = points + 4 * i;
            if (!ok[k]) {
                counts[i] = 0;
                continue;
            }
            p[0] = s[i];
            if (n == 3) {
                // As above, |half| <= 1.5 keeps the bulge under 1 - FineTol() (the library's tan
                // is within an ulp of tan(0.75)) without the tangent worked out.
                const bool inside = (std::fabs(half[k]) <= 1.5 && fine <= 0.05) || std::fabs(std::tan(half[k] / 2.0)) < 1.0 - fine;
                if (inside) {
                    // Half the chord is the run along the chord, and dividing by the cosine gives
                    // the length on the tangent. The test above keeps the angle under a quarter
                    // turn, so the cosine is positive.
                    const double along = 0.5 * length[k] / std::cos(half[k]);
                    p[1] = {s[i].x + u[k].x * along, s[i].y + u[k].y * along};
                    p[2] = e[i];
                    counts[i] = 3;
                    continue;
                }
            }
            const double b = std::tan(half[k] / 2.0);
            const CKPoint c{chord[k].x / length[k], chord[k].y / length[k]};
            const CKPoint left{-c.y, c.x};
            // The two inner points are where the end tangents meet the tangent at the middle of
            // the arc, whose height over the chord is b / 2 times the length. For b = 1 and length
            // 2, a = 0 and across = -1: the polygon is three sides of a box around the half
            // circle.
            const double a = (1.0 - b * b) / 4.0 * length[k], across = -b / 2.0 * length[k];
            p[1] = {s[i].x + c.x * a + left.x * across, s[i].y + c.y * a + left.y * across};
            p[2] = {e[i].x - c.x * a + left.x * across, e[i].y - c.y * a + left.y * across};
            p[3] = e[i];
            counts[i] = 4;
        }
    }
}

void BulgeHalfCircle(CKPoint centre, double r, CKBulgeSegment* out) {
    *out = CKBulgeSegment{CKPoint{centre.x + r, centre.y}, 1.0, CKPoint{centre.x - r, centre.y}};
}

// The end is the start mirrored in the centre, reached counter-clockwise.
void BulgeHalfCircleFrom(CKPoint centre, CKPoint start, CKBulgeSegment* out) {
    *out = CKBulgeSegment{start, 1.0, CKPoint{2.0 * centre.x - start.x, 2.0 * centre.y - start.y}};
}

void BulgeSetAll(CKPoint start, CKPoint end, double bulge, CKBulgeSegment* out) {
    *out = CKBulgeSegment{start, bulge, end};
}

void BulgeCopy(const CKBulgeSegment* source, CKBulgeSegment* target) { *target = *source; }

void BulgeGetData(const CKBulgeSegment* seg, CKPoint* start, CKPoint* end, double* bulge) {
    if (start) *start = seg->start;
    if (end) *end = seg->end;
    if (bulge) *bulge = seg->bulge;
}

double BulgeGet(const CKBulgeSegment* seg) { return seg->bulge; }

// The same arc travelled backwards, unlike BulgeNegate, which keeps the ends and flips the arc
// over its chord. The copy allows out to be seg.
void BulgeReverse(const CKBulgeSegment* seg, CKBulgeSegment* out) {
    const CKBulgeSegment s = *seg;
    *out = CKBulgeSegment{s.end, -s.bulge, s.start};
}

bool CircleCentreTangentPoint(CKPoint p0, CKPoint t, CKPoint p1, CKPoint* out) {
    const CKPoint k = VecSub(p1, p0);
    if (VecIsZero(k) || VecIsZero(t)) return false;
    const double kk = VecLengthSquared(k), tt = VecLengthSquared(t), kt = VecDot(k, t);
    const double d = 2.0 * (kk * tt - kt * kt);
    if (std::fabs(d) <= Resolution()) return false;
    // Solves for the centre perpendicular to t at p0 and on the chord's bisector. Chord (2, 0) and
    // t = (0, -1) from the origin give d = 8, alpha = 0, beta = 0.5 and the centre (1, 0). A
    // tangent along the chord has no such centre and makes d vanish.
    const double alpha = -kk * kt / d, beta = kk * tt / d;
    if (out) *out = CKPoint{p0.x + alpha * t.x + beta * k.x, p0.y + alpha * t.y + beta * k.y};
    return true;
}

// The rest of the circle in the same sense, from the old end to the old start. The sweep 2 pi -
// theta has the quarter-angle tangent 1 / b, hence the refusal of flat segments.
bool BulgeComplement(const CKBulgeSegment* seg, CKBulgeSegment* out) {
    if (BulgeIsFlat(seg)) return false;
    const CKBulgeSegment s = *seg;
    *out = CKBulgeSegment{s.end, 1.0 / s.bulge, s.start};
    return true;
}

void BulgeNegate(CKBulgeSegment* seg) { seg->bulge = -seg->bulge; }

bool BulgeOffset(const CKBulgeSegment* seg, double d, CKBulgeSegment* out) {
    const Derived v = Derive(seg);
    if (VecIsZero(v.k)) return false;
    const double dp = d / VecLength(v.k);
    // The offset must leave a radius above zero. A half circle on a chord of 2 has s = 1: d = -1
    // gives exactly -0.5 and is refused, while d = 1 moves the ends from 0 and 2 to -1 and 3, a
    // radius of 2.
    if (!(v.s * dp > -0.5 + Resolution())) return false;
    const CKPoint n{v.c * v.k.y, -v.c * v.k.x};
    const CKBulgeSegment s = *seg;
    *out = CKBulgeSegment{CKPoint{s.start.x + dp * (n.x - v.s * v.k.x), s.start.y + dp * (n.y - v.s * v.k.y)},
                          s.bulge,
                          CKPoint{s.end.x + dp * (n.x + v.s * v.k.x), s.end.y + dp * (n.y + v.s * v.k.y)}};
    return true;
}

// Scales the ends about the centre, which leaves the sweep and so the bulge alone. A segment with
// no centre is copied unchanged.
void BulgeScaleToRadius(const CKBulgeSegment* seg, double radius, CKBulgeSegment* out) {
    CKPoint c;
    const double r = BulgeRadius(seg);
    if (!BulgeCentre(seg, &c) || r <= 0) {
        *out = *seg;
        return;
    }
    const double f = radius / r;
    const CKBulgeSegment s = *seg;
    *out = CKBulgeSegment{CKPoint{(1.0 - f) * c.x + f * s.start.x, (1.0 - f) * c.y + f * s.start.y},
                          s.bulge,
                          CKPoint{(1.0 - f) * c.x + f * s.end.x, (1.0 - f) * c.y + f * s.end.y}};
}

// The sign of radius has to match the turn: 5 on a clockwise arc becomes -5, which carries the
// ends to the opposite side of the centre. out is written even then, and the result is false.
bool BulgeSetRadius(const CKBulgeSegment* seg, double radius, CKBulgeSegment* out) {
    const double signedRadius = BulgeDirection(seg) == 1 ? radius : -radius;
    BulgeScaleToRadius(seg, signedRadius, out);
    return signedRadius > 0;
}

namespace {
void ThreeControlPoints(const CKBulgeSegment* seg, double* out) {
    const Derived d = Derive(seg);
    const CKPoint m = WeightedMiddle(seg, d);
    out[0] = seg->start.x;
    out[1] = seg->start.y;
    out[2] = 1.0;
    out[3] = m.x;
    out[4] = m.y;
    out[5] = d.c;
    out[6] = seg->end.x;
    out[7] = seg->end.y;
    out[8] = 1.0;
}
}  // namespace

// Returns the number of homogeneous points written: 3 for one quadratic span, 5 for two that share
// a point, 9 for the whole circle, which needs room for 27 doubles.
int BulgeToBezier(const CKBulgeSegment* seg, bool fullCircle, double* out) {
    double three[9];
    ThreeControlPoints(seg, three);
    if (fullCircle) {
        BezierSubdivideHalf(three, 3, 3, out);
        CKBulgeSegment complement;
        if (!BulgeComplement(seg, &complement)) complement = *seg;
        ThreeControlPoints(&complement, three);
        double second[15];
        BezierSubdivideHalf(three, 3, 3, second);
        // The complement starts where the arc ends, so its first point is already in out and is
        // skipped.
        for (int i = 0; i < 12; ++i) out[15 + i] = second[3 + i];
        return 9;
    }
    // From a half circle on, the middle weight is zero or negative. Halving brings the weights
    // above zero: 1, 0, 1 becomes 1, 0.5, 0.5, 0.5, 1.
    if (std::fabs(seg->bulge) <= 1.0 - Resolution()) {
        for (int i = 0; i < 9; ++i) out[i] = three[i];
        return 3;
    }
    BezierSubdivideHalf(three, 3, 3, out);
    return 5;
}

int BulgeToBezierOpen(const CKBulgeSegment* seg, double* out) { return BulgeToBezier(seg, false, out); }

}  // namespace velmora::kernel
