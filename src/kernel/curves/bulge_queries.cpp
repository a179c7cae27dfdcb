/*
 * Answers geometric questions about a single segment held as two ends and a bulge, the tangent of
 * a quarter of its sweep: 1 is a half circle, and a positive value turns counter-clockwise.
 * Crossings, rightmost point, area and farthest point branch off first for a flat segment, because
 * the arc formulas behind them rest on a real curvature. The arc cases get candidates from a
 * quadratic, the circle's extreme points or the turning angle, then keep those whose parameter
 * lies on the piece. Fitting and rebuilding work out the new segment completely before storing it,
 * so a false result leaves the caller's segment as it was.
 */
#include "kernel/curves/bulge_queries.h"

#include "kernel/curves/edge_queries.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>
#include <initializer_list>

namespace velmora::kernel {

namespace {

CKLine Chord(const CKBulgeSegment* seg) { return CKLine{seg->start, seg->end}; }

// P(t) = P0 + f(t) (P1 - P0) in complex arithmetic: f depends on t and the bulge only.
bool ChordFactor(const CKBulgeSegment* seg, double t, double* fr, double* fi) {
    const CKPoint ch = VecSub(seg->end, seg->start);
    const double n = VecLengthSquared(ch);
    // Coinciding ends leave no chord to divide by, so no factor exists.
    if (n <= 0.0) return false;
    CKPoint p;
    BulgeEval(seg, t, &p, nullptr);
    // Complex division by the chord: multiply by its conjugate and divide by its squared length.
    // With chord (2, 0) and offset (1, -1), f = 0.5 - 0.5i.
    const CKPoint v = VecSub(p, seg->start);
    *fr = (v.x * ch.x + v.y * ch.y) / n;
    *fi = (v.y * ch.x - v.x * ch.y) / n;
    return true;
}

}  // namespace

int BulgeRayCrossings(const CKBulgeSegment* seg, double t0, double t1, CKPoint q, bool onCurve) {
    if (BulgeIsFlat(seg)) {
        const CKLine l = Chord(seg);
        return LineRayCrossings(&l, t0, t1, q, onCurve);
    }
    const double mt = ModelTol(), res = Resolution();
    const double b = seg->bulge, b2 = b * b;
    const double x0 = seg->start.x, y0 = seg->start.y, x1 = seg->end.x, y1 = seg->end.y;
    // Bernstein coefficients of the arc's height over the ray, multiplied through by the weights 1
    // + b2, 1 - b2, 1 + b2. For a half circle from (0, 0) to (2, 0) with b = 1 and q = (0, -0.5)
    // they are 1, -2, 1, with roots near 0.21 and 0.79, both right of q: two crossings.
    const double c0 = (y0 - q.y) * (1 + b2);
    const double c1 = (1 - b2) * (y0 + y1 - 2 * q.y) / 2 - b * (x1 - x0);
    const double c2 = (y1 - q.y) * (1 + b2);
    // A Bernstein polynomial stays between its smallest and largest coefficient, so three on the
    // same side of the ray rule out a root.
    if ((c0 >= mt && c1 >= mt && c2 >= mt) || (c0 <= -mt && c1 <= -mt && c2 <= -mt)) return 0;
    double roots[2];
    int mult[2];
    const int n = SolveBernsteinQuadratic(c0, c1, c2, roots, mult);
    if (n < 0) return 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        if (t < t0 - res || t > t1 + res) continue;
        CKPoint p;
        BulgeEval(seg, t, &p, nullptr);
        if (p.x > q.x + mt) {
            // A crossing at an end would also be met by the neighbouring piece, so no count is
            // given for it.
            if (std::fabs(t - t0) <= res || std::fabs(t - t1) <= res) return -2;
            // Adding the multiplicity lets a touching double root count twice, which keeps the
            // parity for inside tests.
            count += mult[i];
        } else if (p.x >= q.x - 10 * mt && onCurve) {
            return -1;
        }
    }
    return count;
}

int BulgeRayCrossingsTurned(const CKBulgeSegment* seg, double t0, double t1, CKPoint q, double c,
                            double s, bool onCurve) {
    // Turning the ends about q by the opposite angle equals turning the ray. The bulge does not
    // change under rotation, and q stays where it is.
    CKBulgeSegment turned = *seg;
    PointRotateCosSin(seg->start, q, c, -s, &turned.start);
    PointRotateCosSin(seg->end, q, c, -s, &turned.end);
    return BulgeRayCrossings(&turned, t0, t1, q, onCurve);
}

// bestX is read as well as written: the piece must beat it by the model tolerance, otherwise the
// result is false and both outputs keep their values. This lets a caller run one best value
// through many pieces.
bool BulgeRightmostPoint(const CKBulgeSegment* seg, double t0, double t1, double* bestX, double* param) {
    if (BulgeIsFlat(seg)) {
        const CKLine l = Chord(seg);
        return LineRightmostPoint(&l, t0, t1, bestX, param);
    }
    const double mt = ModelTol(), res = Resolution();
    CKPoint c;
    BulgeCentre(seg, &c);
    const double r = BulgeRadius(seg);
    const CKPoint right{c.x + r, c.y};
    double t;
    CKPoint p;
    // The circle's own rightmost point wins if it lies on the piece; otherwise x has its maximum
    // at one of the two ends.
    if (BulgeProjectPoint(seg, right, &t, nullptr) && t >= t0 - res && t <= t1 + res) {
        p = right;
    } else {
        CKPoint a, b;
        BulgeEval(seg, t0, &a, nullptr);
        BulgeEval(seg, t1, &b, nullptr);
        t = t0;
        p = a;
        // The start keeps a tie within the tolerance.
        if (b.x > a.x + mt) {
            t = t1;
            p = b;
        }
    }
    if (p.x < *bestX + mt) return false;
    *bestX = p.x;
    if (param) *param = t;
    return true;
}

double BulgeSignedArea(const CKBulgeSegment* seg, double t0, double t1, const CKPoint* point) {
    const CKPoint q = point ? *point : CKPoint{0, 0};
    if (BulgeIsFlat(seg)) {
        // Along a straight line the swept area grows evenly with the parameter: from (1, 0) to (0,
        // 1) about the origin the whole gives 0.5, half the range 0.25.
        return (t1 - t0) * 0.5 *
               ((seg->start.x - q.x) * (seg->end.y - q.y) - (seg->end.x - q.x) * (seg->start.y - q.y));
    }
    // The triangle from the point to the piece's chord plus the circular segment the piece cuts.
    CKPoint a, b;
    BulgeEval(seg, t0, &a, nullptr);
    BulgeEval(seg, t1, &b, nullptr);
    const double triangle = 0.5 * VecCross(VecSub(a, q), VecSub(b, q));
    // The sweep carries the bulge's sign, and phi - sin(phi) is odd, so a clockwise piece
    // subtracts its circular segment.
    const double phi = BulgeSweep(BulgeOfSubArc(seg->bulge, t0, t1));
    const double r = BulgeRadius(seg);
    return triangle + 0.5 * r * r * (phi - std::sin(phi));
}

int BulgeTangentParams(const CKBulgeSegment* seg, double t0, double t1, double angle, double* params) {
    const double res = Resolution();
    const double theta = BulgeSweep(seg->bulge);
    const CKPoint t = BulgeStartTangent(seg);
    const double a0 = std::atan2(t.y, t.x);
    int n = 0;
    // Turning angles phi from the start (in the segment's own sense) with a0 + phi = angle mod pi.
    double phi = std::remainder(angle - a0, kPi);
    // A clockwise segment turns through negative angles, so the interval runs from theta up to 0.
    const double lo = theta < 0 ? theta : 0.0, hi = theta < 0 ? 0.0 : theta;
    while (phi > lo - kPi) phi -= kPi;
    // Starting below the interval and stepping by pi visits each parallel direction once. With a0
    // = 0, angle = pi/2 and a sweep of pi, phi takes -3pi/2 and -pi/2, both skipped, then pi/2,
    // which is kept.
    for (; phi <= hi + res && n < 2; phi += kPi) {
        if (phi < lo - res) continue;
        const double u = std::fabs(seg->bulge) <= 0.0 ? 0.0 : ArcParamFromAngle(phi, seg->bulge);
        if (u < t0 - res || u > t1 + res) continue;
        // Two angles can land on the same parameter within the resolution; it is reported once.
        if (n > 0 && std::fabs(params[n - 1] - u) <= res) continue;
        params[n++] = u;
    }
    return n;
}

bool BulgeFarthestPoint(const CKBulgeSegment* seg, CKPoint point, CKPoint* out) {
    if (BulgeIsFlat(seg)) {
        const CKLine l = Chord(seg);
        return LineFarthestPoint(&l, point, 0.0, 1.0, out);
    }
    CKPoint c;
    BulgeCentre(seg, &c);
    // Seen from the centre all points of the arc are equally far, and there is no direction to
    // normalise; the middle is returned.
    if (PointsCoincide(c, point)) {
        BulgeEval(seg, 0.5, out, nullptr);
        return true;
    }
    // The ends are the fallback when the circle's far point is not on the arc.
    CKPoint best = PointDistance(seg->end, point) > PointDistance(seg->start, point) ? seg->end : seg->start;
    const double r = BulgeRadius(seg);
    CKPoint u{};  // the centre lies off the point, so the normalisation holds
    VecNormalise(VecSub(point, c), &u);
    for (double sgn : {1.0, -1.0}) {
        CKPoint p;
        PointAddScaled(c, u, sgn * r, &p);
        double t;
        if (BulgeProjectPoint(seg, p, &t, nullptr) && t >= 0.0 && t <= 1.0 &&
            PointDistance(p, point) > PointDistance(best, point)) {
            best = p;
        }
    }
    *out = best;
    return true;
}

bool BulgeNearlyStraight(const CKBulgeSegment* seg, double t0, double t1, double maxChord) {
    CKBulgeSegment piece;
    BulgeSplit(seg, t0, t1, &piece);
    const double l = PointDistance(piece.start, piece.end), b = piece.bulge;
    if (l > maxChord) return false;
    return l * b <= (1.0 - b * b) * ModelTol();
}

int BulgeChordCount(const CKBulgeSegment* seg, double t0, double t1, double tolerance) {
    const double b = BulgeOfSubArc(seg->bulge, t0, t1);
    const double phi = std::fabs(BulgeSweep(b));
    const double l = PointDistance(seg->start, seg->end);
    // Leaves before either formula can divide by a zero length or tolerance.
    if (l <= ModelTol() || tolerance <= 0.0) return 1;
    if (std::fabs(b) * l <= tolerance / 2) {
        return static_cast<int>(1.0 + std::sqrt(phi * (b * b + 1) * l / (2 * tolerance)));
    }
    const double v = std::sqrt(2 * std::fabs(b) * tolerance / ((b * b + 1) * l));
    // The arcsine ends at 1; a larger v gets a quarter turn, so a half circle then gives 1 +
    // (pi/2) / (pi/2) = 2 chords.
    const double step = v <= 1.0 ? std::asin(v) : 1.5707963267948966;
    return static_cast<int>(1.0 + phi * 0.5 / step);
}

// Moves the ends, keeping the bulge, so that the segment passes through a at ta and b at tb. The
// factors do not depend on where the ends lie, which makes this a linear system. On a straight
// segment, a = (1, 0) at 0.25 and b = (3, 0) at 0.75 give the ends (0, 0) and (4, 0).
bool BulgeFitEnds(CKBulgeSegment* seg, CKPoint a, CKPoint b, double ta, double tb) {
    double far_, fai, fbr, fbi;
    if (!ChordFactor(seg, ta, &far_, &fai) || !ChordFactor(seg, tb, &fbr, &fbi)) return false;
    // (1 - fA) P0 + fA P1 = A and (1 - fB) P0 + fB P1 = B, complex: det = fB - fA.
    const double dr = fbr - far_, di = fbi - fai;
    const double den = dr * dr + di * di;
    // Equal factors mean both parameters name one point, which cannot fix two ends.
    if (den <= Resolution() * Resolution()) return false;
    auto mul = [](double xr, double xi, double yr, double yi, double* zr, double* zi) {
        *zr = xr * yr - xi * yi;
        *zi = xr * yi + xi * yr;
    };
    double nr, ni, mr, mi;
    // P0 = (A fB - B fA) / (fB - fA)
    double t1r, t1i, t2r, t2i;
    mul(a.x, a.y, fbr, fbi, &t1r, &t1i);
    mul(b.x, b.y, far_, fai, &t2r, &t2i);
    nr = t1r - t2r;
    ni = t1i - t2i;
    // P1 = (B (1 - fA) - A (1 - fB)) / (fB - fA)
    mul(b.x, b.y, 1 - far_, -fai, &t1r, &t1i);
    mul(a.x, a.y, 1 - fbr, -fbi, &t2r, &t2i);
    mr = t1r - t2r;
    mi = t1i - t2i;
    seg->start = CKPoint{(nr * dr + ni * di) / den, (ni * dr - nr * di) / den};
    seg->end = CKPoint{(mr * dr + mi * di) / den, (mi * dr - mr * di) / den};
    return true;
}

namespace {

// Builds an arc that leaves the point at t along the tangent there and ends in the joint. With
// flip it starts out backwards and is reversed afterwards, so it runs from the joint to that
// point.
bool Rebuild(CKBulgeSegment* seg, CKPoint joint, double t, bool flip) {
    CKPoint p, tangent;
    BulgeEval(seg, t, &p, &tangent);
    if (flip) tangent = VecNegate(tangent);
    CKBulgeSegment out;
    if (!BulgeStartTangentEnd(p, tangent, joint, &out)) return false;
    if (flip) BulgeReverse(&out, &out);
    *seg = out;
    return true;
}

}  // namespace

bool BulgeRebuildStart(CKBulgeSegment* seg, CKPoint joint, double t, int sense) {
    return Rebuild(seg, joint, t, sense == 1);
}

bool BulgeRebuildEnd(CKBulgeSegment* seg, CKPoint joint, double t, int sense) {
    return Rebuild(seg, joint, t, sense == -1);
}

// Intersects a*x*y + b*x + c*y + d = 0 with e*x + f*y + g = 0, keeping solutions with x and y not
// negative, apart from the origin. With x*y = 1 and x + y = 2.5 the pairs are (0.5, 2) and (2,
// 0.5). Both output arrays need room for two.
int SolveHyperbolaLine(double a, double b, double c, double d, double e, double f, double g, double* x,
                       double* y) {
    const double res = Resolution();
    if (std::fabs(e) <= res && std::fabs(f) <= res) return 0;
    double roots[2];
    int n;
    // Eliminating the unknown with the larger line coefficient keeps the later division away from
    // a tiny divisor.
    const bool elimY = std::fabs(f) > std::fabs(e);
    if (elimY) {
        n = SolveQuadratic(-a * e, -a * g + b * f - c * e, d * f - c * g, roots, nullptr);
    } else {
        n = SolveQuadratic(-a * f, -a * g - b * f + c * e, d * e - b * g, roots, nullptr);
    }
    if (n < 0) n = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const double u = roots[i];
        const double xs = elimY ? u : -(g + f * u) / e;
        const double ys = elimY ? -(g + e * u) / f : u;
        if (xs < -res || ys < -res || (xs < res && ys < res)) continue;
        x[k] = xs;
        y[k] = ys;
        ++k;
    }
    return k;
}

int BulgeToBezierControl(const CKBulgeSegment* seg, int order, CKPoint* out) {
    const double b = seg->bulge, res = Resolution();
    // The end tangents of a half circle are parallel and have no meeting point for a single middle
    // control point. The caller's array therefore needs room for four points even when it asks for
    // three.
    if (order == 3 && std::fabs(b) >= 1.0 - res) order = 4;
    const CKPoint k = VecSub(seg->end, seg->start);
    const CKPoint n{k.y, -k.x};
    out[0] = seg->start;
    if (order == 3) {
        CKPoint m;
        PointMid(seg->start, seg->end, &m);
        // Where the end tangents meet: from (0, 0) to (2, 0) with b = 0.5 this is (1, -4/3).
        PointAddScaled(m, n, b / (1 - b * b), &out[1]);
        out[2] = seg->end;
        return 3;
    }
    const double along = (1 - b * b) / 4;
    PointAddTwoScaled(seg->start, k, along, n, b / 2, &out[1]);
    PointAddTwoScaled(seg->end, k, -along, n, b / 2, &out[2]);
    out[3] = seg->end;
    return 4;
}

}  // namespace velmora::kernel
