/*
 * Finds the foot of a point on one rational Bezier span, and decides whether a point lies on such
 * a span within a tolerance. Projection minimises a squared-distance polynomial built from the
 * control points, then evaluates the curve at the parameter found. Location is recursive: a piece
 * whose tangents fit a narrow cone is tested with that cone and then with Newton steps from a
 * chord guess, and a piece that stays undecided is split, each half carrying its own parameter
 * interval.
 */
#include "kernel/splines/span_projection.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bernstein.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_extremes.h"
#include "kernel/splines/span_flattening.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Subdivision levels after which a piece that is not near the point is given up.
constexpr int kLocateGiveUpDepth = 3;
// Hard bound of the location halving for pieces that keep turning by half a turn or more.
constexpr int kLocateMaxDepth = 40;

// s and e are the piece's end points on the offset curve and a .. b is its parameter interval, so
// they must be narrowed together. The left half is tried first and a hit there skips the right
// one. A failed allocation returns false, just like a miss.
bool LocateStep(const double* control, int n, double offset, CKPoint q, double tolerance, double a,
                double b, int state, CKPoint s, CKPoint e, int depth, double* t, double* distance) {
    CKPoint t1, t2;
    BezierTangentCone(control, n, &state, &t1, &t2);
    double split = 0.5;
    if (std::abs(state) <= 1) {
        if (!PointInTangentCone(s, e, t1, t2, q, tolerance)) return false;
        // BezierProjectNewton leaves u untouched when its guess fails, so this start value lets
        // that case go on at the middle.
        double u = 0.5;
        const bool ok = BezierProjectNewton(control, n, offset, q, &u);
        // Newton also reports failure when clamping keeps u pinned to an end; that end is still
        // worth testing.
        if (ok || (u >= -Resolution() && u <= 1.0 + Resolution())) {
            CKPoint p;
            if (BezierPointAt(control, n, offset, u, &p)) {
                if (std::fabs(q.x - p.x) + std::fabs(q.y - p.y) <= tolerance) {
                    *t = a + (b - a) * u;
                    if (distance) *distance = std::hypot(q.x - p.x, q.y - p.y);
                    return true;
                }
                if (depth > kLocateGiveUpDepth) return false;
            }
            // Keeping the cut within 0.1 .. 0.9 shortens both halves noticeably: u = 0.02 cuts at
            // 0.1.
            split = u < 0.1 ? 0.1 : (u > 0.9 ? 0.9 : u);
        } else {
            if (depth > kLocateGiveUpDepth) return false;
            split = 0.5;
        }
    }
    if (depth >= kLocateMaxDepth) return false;
    // The halves share their joint, so 2n - 1 points hold both; for n = 4 that is 7 points, and
    // the right half starts at double 9.
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * n - 1)));
    if (!halves) return false;
    BezierSubdivide(control, n, 3, split, halves);
    const double m = a + (b - a) * split;
    CKPoint mid;
    bool found = false;
    if (BezierEndPoint(halves, n, offset, &mid)) {
        found = LocateStep(halves, n, offset, q, tolerance, a, m, state, s, mid, depth + 1, t, distance) ||
                LocateStep(halves + 3 * (n - 1), n, offset, q, tolerance, m, b, state, mid, e,
                           depth + 1, t, distance);
    }
    MemFree(halves);
    return found;
}

// The bound grows with the tangent, so parameter speed does not matter: t = (3, 4) allows a dot
// product of 7 resolutions.
bool EndPerpendicular(CKPoint s, CKPoint t, CKPoint q) {
    return std::fabs(VecDot(VecSub(s, q), t)) <= (std::fabs(t.x) + std::fabs(t.y)) * Resolution();
}

}  // namespace

// Without an offset, a minimum at an end counts as a foot only if the line to q is perpendicular
// there; otherwise the result is false. Each output pointer may be null.
bool BezierProjectPoint(const double* control, int n, double offset, CKPoint q, double* u,
                        CKPoint* foot, double* distance) {
    const int nq = 2 * n - 1;
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * (3 * n + 2 * nq)));
    if (!work) return false;
    double* moved = work;
    // Squaring an order n span gives order 2n - 1, stored with two doubles per coefficient: n = 4
    // takes 12 doubles for moved and 14 for sq.
    double* sq = work + 3 * n;
    HomogeneousTranslate(control, n, q, moved);  // subtracts q * w
    bool ok = BezierHomogDotProduct(moved, n, moved, n, sq);
    double best = 0.0, at = 0.0;
    if (ok && std::fabs(offset) > Resolution()) {
        CKList* list = ListNew();
        ok = false;
        if (list) {
            // The lowest value on the base need not mark the nearest offset point, so each extreme
            // is measured again on the offset curve.
            BezierCoordExtremes(sq, nq, 0.0, 1.0, 0, list);
            for (CKNode* node = ListHead(list); node; node = node->next) {
                const auto* r = static_cast<const CKExtreme*>(node->data);
                CKPoint d[3];
                if (!BezierEvaluate(control, n, offset, r->param, 2, d)) continue;
                const CKPoint s = VecSub(d[0], q);
                // Half the second derivative of the squared distance: it must be positive for a
                // minimum, and the negated test also drops NaN.
                if (!(VecDot(d[1], d[1]) + VecDot(s, d[2]) > 0)) continue;
                const double dd = VecDot(s, s);
                if (!ok || dd < best) {
                    ok = true;
                    best = dd;
                    at = r->param;
                }
            }
            ListFreeWith(list, MemFree);
        }
    } else if (ok) {
        ok = BezierCoordGlobalExtreme(sq, nq, false, &at, &best);
        if (ok) {
            CKPoint s, t;
            if (std::fabs(at) <= Resolution() && BezierStartPointTangent(control, n, 0.0, &s, &t)) {
                ok = EndPerpendicular(s, t, q);
            } else if (std::fabs(at - 1.0) <= Resolution() &&
                       BezierEndPointTangent(control, n, 0.0, &s, &t)) {
                ok = EndPerpendicular(s, t, q);
            }
        }
    }
    MemFree(work);
    if (!ok) return false;
    if (u) *u = at;
    // Rounding can leave a tiny negative square for a point on the curve.
    if (distance) *distance = best > 0 ? std::sqrt(best) : 0.0;
    CKPoint p;
    if (!BezierPointAt(control, n, offset, at, &p)) return false;
    if (foot) *foot = p;
    return true;
}

bool BezierLocatePoint(const double* control, int n, double offset, CKPoint q, double tolerance,
                       double a, double b, double* t, double* distance) {
    CKPoint s, e;
    if (!BezierStartPoint(control, n, offset, &s) || !BezierEndPoint(control, n, offset, &e)) {
        return false;
    }
    double local = a;
    return LocateStep(control, n, offset, q, tolerance, a, b, 0, s, e, 0, t ? t : &local, distance);
}

// Iterates on the base curve. Once a guess exists, u is written on each exit, including failures,
// and LocateStep relies on that.
bool BezierProjectNewton(const double* control, int n, double offset, CKPoint q, double* u) {
    double x;
    if (!BezierProjectGuess(control, n, offset, q, &x)) return false;
    for (int it = 0; it < 10; ++it) {
        CKPoint r[3];
        if (!BezierEvaluate(control, n, 0.0, x, 2, r)) {
            *u = x;
            return false;
        }
        const CKPoint d = VecSub(r[0], q);
        double m = VecDot(r[1], r[1]) + VecDot(d, r[2]);
        // Where the second derivative nearly vanishes the step would explode, so the squared speed
        // alone replaces it; if that vanishes too, the search ends.
        if (std::fabs(m) <= ModelTol()) {
            if (std::fabs(VecDot(r[1], r[1])) <= ModelTol()) {
                *u = x;
                return false;
            }
            m = VecDot(r[1], r[1]);
        }
        const double s = -VecDot(d, r[1]) / m;
        x += s;
        if (x > 1.0) {
            // The first step may overshoot by any amount and is pulled back to the end; a later
            // one more than 0.2 outside gives up.
            if (it > 0 && x > 1.2) {
                *u = x;
                return false;
            }
            x = 1.0;
        } else if (x < 0.0) {
            if (it > 0 && x < -0.2) {
                *u = x;
                return false;
            }
            x = 0.0;
        }
        if (std::fabs(s) <= Resolution()) {
            *u = x;
            return true;
        }
    }
    *u = x;
    return false;
}

bool BezierProjectGuess(const double* control, int n, double offset, CKPoint q, double* u) {
    CKPoint s, e;
    if (!BezierStartPoint(control, n, offset, &s) || !BezierEndPoint(control, n, offset, &e)) {
        return false;
    }
    // A chord too short to project on gives the middle as the guess.
    const double c = VecManhattanLength(VecSub(e, s)) > ModelTol() ? PointProjectOnLine(s, e, q, nullptr)
                                                                   : 0.5;
    const double w0 = control[2], w1 = control[3 * (n - 1) + 2];
    const double den = c * w1 + (1.0 - c) * w0;
    *u = std::fabs(den) > Resolution() ? c * w1 / den : c;
    return true;
}

// Going from s to q and from q to e must both be possible with directions inside the cone, which
// holds for any point of a curve whose tangents stay in it.
bool PointInTangentCone(CKPoint s, CKPoint e, CKPoint t1, CKPoint t2, CKPoint q, double tolerance) {
    return ConeContains(t1, t2, VecSub(q, s), tolerance) && ConeContains(t1, t2, VecSub(e, q), tolerance);
}

// t1 is the clockwise edge and t2 the counter-clockwise one. With t1 = (1, 0) and t2 = (0, 1), d =
// (2, 1) gives 1 and 2 and passes, while d = (2, -1) gives -1 and fails.
bool ConeContains(CKPoint t1, CKPoint t2, CKPoint d, double slack) {
    return VecCross(t1, d) >= -slack && VecCross(d, t2) >= -slack;
}

}  // namespace velmora::kernel
