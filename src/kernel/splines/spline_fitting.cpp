/*
 * Builds knot vectors and computes the control points of cubic splines that pass through given
 * points. An open fit chooses knots, derives the two end derivatives from them and solves a
 * tridiagonal system. A closed fit chooses knots that include the closing chord and solves a
 * cyclic system with clamped ends; if the knots were not clamped, the end control points are
 * afterwards converted to the real knots. The order matters, because both the derivatives and the
 * matrix rows read the finished knots. Fit point i sits at knot i + 3 throughout.
 */
#include "kernel/splines/spline_fitting.h"

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"

#include <cmath>

namespace velmora::kernel {

// The shift by the order puts knot[order - 1], where the curve starts, at 0: order 4 and count 5
// give -3 .. 5, with the curve on 0 .. 2. Returns the number of knots written.
int KnotsUniform(int count, int order, double* knots) {
    for (int i = 0; i < count + order; ++i) knots[i] = 1.0 - order + i;
    return count + order;
}

// Repeats each end value order times: order 4 and count 6 give 0 0 0 0 1 2 3 3 3 3. Returns the
// number of knots written.
int KnotsClampedUniform(int count, int order, double* knots) {
    for (int i = 0; i < order; ++i) knots[i] = 0.0;
    for (int i = order; i <= count; ++i) knots[i] = knots[i - 1] + 1.0;
    for (int i = count + 1; i < count + order; ++i) knots[i] = knots[count];
    return count + order;
}

// Knots for order 3 with 3, 5 or 9 control points; doubled inner knots separate the quadratic
// pieces. Any n other than 3 or 5 writes 12 values, so the array must have room for them.
void KnotsEllipse(int n, double* knots) {
    static const double k3[6] = {0, 0, 0, 1, 1, 1};
    static const double k5[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    static const double k9[12] = {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2};
    if (n == 3) {
        for (int i = 0; i < 6; ++i) knots[i] = k3[i];
    } else if (n == 5) {
        for (int i = 0; i < 8; ++i) knots[i] = k5[i];
    } else {
        for (int i = 0; i < 12; ++i) knots[i] = k9[i];
    }
}

namespace {
// A centripetal step is the root of the chord, so a chord of 4 advances by 2 and long chords weigh
// less. The negated comparison rejects NaN as well as coincident points.
bool ChordStep(CKPoint a, CKPoint b, int kind, double* step) {
    const double d = PointDistance(a, b);
    if (!(d > Resolution())) return false;
    *step = kind == kKnotsCentripetal ? std::sqrt(d) : d;
    return true;
}

// Knots 0 .. 3 are zero and need no scaling. The factor is taken before the loop changes
// knots[count], and the closing copies come after it so that they repeat the scaled value. Raw
// knots 3 and 10 with target 2 become 0.6 and 2.
void ScaleKnots(double* knots, int count, double target) {
    const double f = target / knots[count];
    for (int j = 4; j <= count; ++j) knots[j] *= f;
    for (int j = count + 1; j <= count + 3; ++j) knots[j] = knots[count];
}
}  // namespace

// knots needs room for count + 4 values. With kKnotsGiven it is an input and stays as the caller
// filled it.
bool KnotsForFit(const CKPoint* points, int count, int kind, double* knots) {
    switch (kind) {
    case kKnotsCentripetal:
    case kKnotsChordLength: {
        for (int j = 0; j <= 3; ++j) knots[j] = 0.0;
        for (int j = 4; j <= count; ++j) {
            double step;
            if (!ChordStep(points[j - 4], points[j - 3], kind, &step)) return false;
            knots[j] = knots[j - 1] + step;
        }
        // There are count - 3 intervals, so this target makes the mean knot step 1, as with the
        // uniform kinds.
        ScaleKnots(knots, count, count - 3);
        return true;
    }
    case kKnotsUniform:
        KnotsUniform(count, 4, knots);
        return true;
    case kKnotsClampedUniform:
        KnotsClampedUniform(count, 4, knots);
        return true;
    case kKnotsGiven:
        return true;
    default:
        return false;
    }
}

// The points must not repeat the first one at the end: the closing chord from the last point to
// the first would then have no length and the chord-based kinds would fail. kKnotsGiven is not
// accepted here.
bool KnotsForClosedFit(const CKPoint* points, int count, int kind, double* knots) {
    const int n = count - 3;
    switch (kind) {
    case kKnotsUniform:
        for (int i = 0; i <= count + 3; ++i) knots[i] = i - 3.0;
        return true;
    case kKnotsClampedUniform:
        KnotsClampedUniform(count, 4, knots);
        return true;
    case kKnotsCentripetal:
    case kKnotsChordLength: {
        for (int j = 0; j <= 3; ++j) knots[j] = 0.0;
        for (int i = 4; i <= count - 1; ++i) {
            double step;
            if (!ChordStep(points[i - 4], points[i - 3], kind, &step)) return false;
            knots[i] = knots[i - 1] + step;
        }
        double step;
        if (!ChordStep(points[n - 1], points[0], kind, &step)) return false;
        knots[count] = knots[count - 1] + step;
        ScaleKnots(knots, count, count - 3);
        return true;
    }
    default:
        return false;
    }
}

// Derivative at a of the parabola through the three points. For values 0, 1, 9 at 0, 1, 3 the
// factors are 3/2 and 1/6, giving 1.5 - 1.5 = 0, the slope of the square at 0. Decreasing
// parameters work too, which the end of a fit uses.
bool DerivativeThreePoints(CKPoint a, CKPoint b, CKPoint g, double t0, double t1, double t2,
                           CKPoint* out) {
    const double d1 = t1 - t0, d2 = t2 - t1;
    if (!(std::fabs(d1) > Resolution()) || !(std::fabs(d2) > Resolution()) ||
        !(std::fabs(d1 + d2) > Resolution())) {
        return false;
    }
    const double fb = (d1 + d2) / (d1 * d2), fg = d1 / (d2 * (d1 + d2));
    *out = CKPoint{(b.x - a.x) * fb - (g.x - a.x) * fg, (b.y - a.y) * fb - (g.y - a.y) * fg};
    return true;
}

// Projects the chord on the direction's line, so neither length nor sign of the direction matters:
// chord (3, 4) with (2, 0) or (-2, 0) gives (3, 0).
bool ChordAlongDirection(CKPoint chord, CKPoint direction, CKPoint* out) {
    const double vv = VecDot(direction, direction);
    if (!(vv > 0.0)) return false;
    *out = VecScale(direction, VecDot(chord, direction) / vv);
    return true;
}

namespace {
// Needs at least two fit points, which SplineFitOpen checks first. The vector is read by the
// derivative and direction kinds and may be null for the estimate.
bool EndDerivative(const CKPoint* points, int count, const double* knots, int kind,
                   const CKPoint* vector, bool atStart, CKPoint* out) {
    const int n = count - 2;
    switch (kind) {
    case kEndEstimated:
        // Two points allow no parabola. The plain chord is the derivative over an interval of
        // length 1, which is what the computed knot kinds give for count 4.
        if (n == 2) {
            *out = VecSub(points[1], points[0]);
            return true;
        }
        if (atStart) {
            return DerivativeThreePoints(points[0], points[1], points[2], knots[3], knots[4],
                                         knots[5], out);
        }
        // Runs backwards from the last point, so both parameter steps are negative and the result
        // still points along increasing parameter.
        return DerivativeThreePoints(points[n - 1], points[n - 2], points[n - 3], knots[count],
                                     knots[count - 1], knots[count - 2], out);
    case kEndDerivative:
        if (!vector) return false;
        *out = *vector;
        return true;
    case kEndDirection: {
        if (!vector || VecIsZero(*vector)) return false;
        const CKPoint chord = atStart ? VecSub(points[1], points[0]) : VecSub(points[n - 1], points[n - 2]);
        return ChordAlongDirection(chord, *vector, out);
    }
    default:
        return false;
    }
}

// Cubic basis values at the fit point of row i (u = t[i + 3]): coefficients of P_i and P_(i+2).
void InteriorRow(const double* t, int i, double* sub, double* super) {
    *sub = (t[i + 4] - t[i + 3]) * (t[i + 4] - t[i + 3]) / ((t[i + 4] - t[i + 2]) * (t[i + 4] - t[i + 1]));
    *super = (t[i + 3] - t[i + 2]) * (t[i + 3] - t[i + 2]) / ((t[i + 5] - t[i + 2]) * (t[i + 4] - t[i + 2]));
}

// Frees the solver's buffer on every return path. It must not be copied, since both copies would
// free the same memory.
struct Work {
    double* buffer = nullptr;
    ~Work() { MemFree(buffer); }
};
}  // namespace

bool SplineFitStartDerivative(const CKPoint* points, int count, const double* knots, int kind,
                              const CKPoint* vector, CKPoint* out) {
    return EndDerivative(points, count, knots, kind, vector, true, out);
}

bool SplineFitEndDerivative(const CKPoint* points, int count, const double* knots, int kind,
                            const CKPoint* vector, CKPoint* out) {
    return EndDerivative(points, count, knots, kind, vector, false, out);
}

// Solves for control[1] .. control[n]; the two outermost points are eliminated through the end
// derivatives and recovered afterwards. count is the number of control points, two more than the
// fit points.
bool SplineFitSolveOpen(const CKPoint* points, int count, const double* t, CKPoint d0, CKPoint dn,
                        CKPoint* control) {
    const int n = count - 2;
    if (n < 2) return false;
    Work w;
    // Three diagonals of n doubles each, then right-hand side and solution with 2n each, make 7n.
    w.buffer = static_cast<double*>(MemAlloc(sizeof(double) * 7 * n));
    if (!w.buffer) return false;
    double* dg = w.buffer;
    double* a = dg + n;
    double* c = a + n;
    double* rhs = c + n;
    double* x = rhs + 2 * n;
    for (int i = 0; i < n; ++i) {
        rhs[2 * i] = points[i].x;
        rhs[2 * i + 1] = points[i].y;
    }
    // Adding a third of the first span times the derivative turns the end point into the next
    // Bezier point, which is a mix of control[1] and control[2] alone. The far end mirrors this
    // with a minus sign.
    const double s0 = (t[4] - t[3]) / 3.0, sn = (t[count] - t[count - 1]) / 3.0;
    rhs[0] += s0 * d0.x;
    rhs[1] += s0 * d0.y;
    rhs[2 * (n - 1)] -= sn * dn.x;
    rhs[2 * (n - 1) + 1] -= sn * dn.y;
    // Uniform knots give 2/3 and 1/3 here; clamped knots give 1 and 0, so control[1] is fixed
    // directly.
    dg[0] = (t[5] - t[3]) / (t[5] - t[2]);
    c[0] = 1.0 - dg[0];
    for (int i = 1; i <= n - 2; ++i) {
        InteriorRow(t, i, &a[i - 1], &c[i]);
        dg[i] = 1.0 - a[i - 1] - c[i];
    }
    dg[n - 1] = (t[count] - t[count - 2]) / (t[count + 1] - t[count - 2]);
    a[n - 2] = 1.0 - dg[n - 1];
    for (int i = 0; i < n; ++i) {
        // Coinciding knots divide by zero above, which shows up here. Entry n - 1 of a and c is
        // never filled and must not be read.
        if (!std::isfinite(dg[i]) || (i < n - 1 && (!std::isfinite(a[i]) || !std::isfinite(c[i])))) return false;
    }
    if (!TridiagSolve(dg, a, c, rhs, n, 2, x)) return false;
    for (int i = 0; i < n; ++i) control[i + 1] = CKPoint{x[2 * i], x[2 * i + 1]};
    const CKPoint p1 = control[1], pn = control[n];
    // For clamped knots f0 is 1 and e0 is 0, so control[0] becomes the first point. Uniform knots
    // give 3 and 1/3, an extrapolation beyond the curve's start.
    const double f0 = (t[4] - t[1]) / (t[4] - t[3]);
    const double e0 = (t[3] - t[2]) / 3.0;
    control[0] = CKPoint{p1.x + (points[0].x - p1.x - e0 * d0.x) * f0,
                         p1.y + (points[0].y - p1.y - e0 * d0.y) * f0};
    const double fn = (t[count + 2] - t[count - 1]) / (t[count] - t[count - 1]);
    const double en = (t[count + 1] - t[count]) / 3.0;
    control[n + 1] = CKPoint{pn.x + (points[n - 1].x - pn.x + en * dn.x) * fn,
                             pn.y + (points[n - 1].y - pn.y + en * dn.y) * fn};
    return true;
}

// Expects triple knots at both ends of the curve's range. The first and last control points are
// then the seam point itself, and n unknowns remain.
bool SplineFitSolveClosedClamped(const CKPoint* points, int count, const double* t,
                                 CKPoint* control) {
    const int n = count - 3;
    if (n < 2) return false;
    Work w;
    w.buffer = static_cast<double*>(MemAlloc(sizeof(double) * 7 * n));
    if (!w.buffer) return false;
    double* dg = w.buffer;
    double* a = dg + n;
    double* c = a + n;
    double* rhs = c + n;
    double* x = rhs + 2 * n;
    for (int i = 0; i < n; ++i) {
        rhs[2 * i] = points[i].x;
        rhs[2 * i + 1] = points[i].y;
        a[i] = c[i] = 0.0;
    }
    const CKPoint q0 = points[0];
    // Equal first derivatives at the seam tie control[n + 1] to control[1]: with a last span twice
    // the first, r is 2 and it lies twice as far on the other side of the seam.
    const double r = (t[count] - t[count - 1]) / (t[4] - t[3]);
    // Row 0: equal second derivatives at the seam.
    const double f = 1.0 / (t[4] - t[3]), h = 1.0 / (t[count] - t[count - 1]);
    const double l = 1.0 / (t[count] - t[count - 2]), m = (f + h) * (f + l);
    const double coefP2 = -f / ((t[5] - t[3]) * m);
    const double coefPn = h * l / m;
    c[0] = coefP2;
    c[n - 1] = coefPn;  // row 0, column n - 1
    // Dividing by m makes the row sum to 1, so its right-hand side is simply the seam point.
    dg[0] = 1.0 - coefP2 - coefPn;
    for (int i = 1; i <= n - 1; ++i) {
        double sub, super;
        InteriorRow(t, i, &sub, &super);
        dg[i] = 1.0 - sub - super;
        a[i - 1] = sub;
        if (i <= n - 2) {
            c[i] = super;
        } else {
            // P_(n+1) = Q0 + r (Q0 - P1): its share moves to column 0 and to the right-hand side.
            a[n - 1] = -super * r;
            rhs[2 * i] -= super * (1.0 + r) * q0.x;
            rhs[2 * i + 1] -= super * (1.0 + r) * q0.y;
        }
    }
    if (n == 2) {
        // Rows 0 and 1 only: the corner entries add to the plain ones.
    }
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(dg[i]) || !std::isfinite(a[i]) || !std::isfinite(c[i])) return false;
    }
    if (!TridiagSolveCyclic(dg, a, c, rhs, n, 2, x)) return false;
    control[0] = q0;
    for (int i = 0; i < n; ++i) control[i + 1] = CKPoint{x[2 * i], x[2 * i + 1]};
    control[n + 1] = CKPoint{q0.x + r * (q0.x - control[1].x), q0.y + r * (q0.y - control[1].y)};
    control[n + 2] = q0;
    return true;
}

// Changes the outer knots without changing the curve, by extrapolating the control points. Knots
// -2, -1, 0, 1, 2 give g = 1.5, u = 2 and v = 3. The old p1 is still needed for inner, hence n1.
// The far end may pass descending knots because the ratios keep their sign.
void SplineUnclampEnd(const double* k, CKPoint* p0, CKPoint* p1, CKPoint p2) {
    // k holds knots 1 .. 5 of the end (a, b, c, d, e), read outwards to inwards.
    const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4];
    const double g = (e - b) / (e - c);
    const CKPoint n1{g * p1->x + (1.0 - g) * p2.x, g * p1->y + (1.0 - g) * p2.y};
    const double u = (d - b) / (d - c), v = (d - a) / (d - c);
    const CKPoint inner{u * p0->x + (1.0 - u) * p1->x, u * p0->y + (1.0 - u) * p1->y};
    *p0 = CKPoint{v * inner.x + (1.0 - v) * n1.x, v * inner.y + (1.0 - v) * n1.y};
    *p1 = n1;
}

// Both flags are true when the outer knots are spread out, which is when they are collapsed for
// the solve and the result converted back.
bool SplineFitSolveClosed(const CKPoint* points, int count, double* knots, CKPoint* control) {
    const double res = Resolution();
    double savedStart[3] = {0, 0, 0}, savedEnd[3] = {0, 0, 0};
    const bool startClamped = knots[3] - knots[1] > res;
    const bool endClamped = knots[count + 2] - knots[count] > res;
    if (startClamped) {
        for (int i = 0; i < 3; ++i) savedStart[i] = knots[1 + i];
        knots[1] = knots[2] = knots[3];
    }
    if (endClamped) {
        for (int i = 0; i < 3; ++i) savedEnd[i] = knots[count + i];
        knots[count + 1] = knots[count + 2] = knots[count];
    }
    const bool ok = SplineFitSolveClosedClamped(points, count, knots, control);
    // Restored before the failure check, so the caller's knots survive a failed solve; the
    // conversion below needs the real values too.
    if (startClamped) for (int i = 0; i < 3; ++i) knots[1 + i] = savedStart[i];
    if (endClamped) for (int i = 0; i < 3; ++i) knots[count + i] = savedEnd[i];
    if (!ok) return false;
    if (startClamped) {
        const double k[5] = {knots[1], knots[2], knots[3], knots[4], knots[5]};
        SplineUnclampEnd(k, &control[0], &control[1], control[2]);
    }
    if (endClamped) {
        const double k[5] = {knots[count + 2], knots[count + 1], knots[count], knots[count - 1],
                             knots[count - 2]};
        SplineUnclampEnd(k, &control[count - 1], &control[count - 2], control[count - 3]);
    }
    return true;
}

// control takes count points and knots count + 4 values. Knots come first because the estimated
// derivatives divide by their steps.
bool SplineFitOpen(const CKPoint* points, int count, int kind, const CKPoint* startVector, int startKind,
                   const CKPoint* endVector, int endKind, CKPoint* control, double* knots) {
    if (count - 2 < 2) return false;
    if (!KnotsForFit(points, count, kind, knots)) return false;
    CKPoint d0, dn;
    if (!SplineFitStartDerivative(points, count, knots, startKind, startVector, &d0)) return false;
    if (!SplineFitEndDerivative(points, count, knots, endKind, endVector, &dn)) return false;
    return SplineFitSolveOpen(points, count, knots, d0, dn, control);
}

// count is three more than the number of distinct points, of which at least two are needed.
bool SplineFitClosed(const CKPoint* points, int count, int kind, CKPoint* control, double* knots) {
    if (count - 3 < 2) return false;
    if (!KnotsForClosedFit(points, count, kind, knots)) return false;
    return SplineFitSolveClosed(points, count, knots, control);
}

}  // namespace velmora::kernel
