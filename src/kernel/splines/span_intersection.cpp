#include "kernel/splines/span_intersection.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_flattening.h"
#include "kernel/splines/span_projection.h"

#include <cmath>
#include <cstdlib>

namespace velmora::kernel {

namespace {

// Nesting bound of the halvings; pieces are then far below the model tolerance.
constexpr int kIntersectMaxDepth = 60;
// Points at which the gap between two flat pieces is sampled to count the turns of its slope.
constexpr int kGapSamples = 8;
// Looks past an end of two flat pieces for the gap to part, each twice as far as the last, and
// how far past its ends (in its own parameter) a piece's polynomial is followed for them.
constexpr int kEndLooks = 4;
constexpr double kEndReach = 8.0;
// An end gap within this part of the model tolerance is zero to within rounding.
constexpr double kAtEnd = 1e-4;

// A piece of a span during the recursion. `control` points into the caller's buffer.
struct Piece {
    const double* control;
    int n;
    double offset;
    double a;
    double b;
    int index;
    int state;
    CKPoint t1;
    CKPoint t2;
    CKPoint s;
    CKPoint e;
    double dev;
};

double ParamTol(const Piece& p) { return Resolution() / (p.b - p.a); }

bool PointAt(const Piece& p, double u, CKPoint* out) { return BezierPointAt(p.control, p.n, p.offset, u, out); }

int Add(CKList* list, const Piece& a, double ua, const Piece& b, double ub, CKPoint pa, CKPoint pb,
        int kind) {
    const CKPoint mid{0.5 * (pa.x + pb.x), 0.5 * (pa.y + pb.y)};
    const double dist = std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y);
    return IntersectionAddMerged(list, ua, a.a, a.b, a.index, ub, b.a, b.b, b.index, mid, dist, kind);
}

// Not the offset helpers' SegmentsCross: that one never lets a zero-length hull edge cross.
bool SegmentsCross(CKPoint a0, CKPoint a1, CKPoint b0, CKPoint b1) {
    const double mt = ModelTol();
    const CKPoint d1 = VecSub(a1, a0), d2 = VecSub(b1, b0), e = VecSub(b0, a0);
    const double l1 = std::fabs(d1.x) + std::fabs(d1.y), l2 = std::fabs(d2.x) + std::fabs(d2.y);
    const double mA = l1 > 0 ? mt / l1 : 1.0, mB = l2 > 0 ? mt / l2 : 1.0;
    const double cross = VecCross(d1, d2);
    if (std::fabs(cross) > mt) {
        const double sA = VecCross(e, d2) / cross, sB = VecCross(e, d1) / cross;
        return sA >= -mA && sA <= 1 + mA && sB >= -mB && sB <= 1 + mB;
    }
    if (std::fabs(VecCross(e, d1)) > mt) return false;
    const bool useX = std::fabs(e.x) + std::fabs(d1.x) + std::fabs(d2.x) >
                      std::fabs(e.y) + std::fabs(d1.y) + std::fabs(d2.y);
    const double den = useX ? d1.x : d1.y;
    if (den == 0.0) return PointManhattanDistance(a0, b0) <= mt;
    const double q = (useX ? e.x : e.y) / den;
    const double r = q + (useX ? d2.x : d2.y) / den;
    auto in = [&](double v) { return v >= -mB && v <= 1 + mB; };
    return in(q) || in(r) || (q <= mB && r >= 1 - mB) || (r > mB && q >= 1 - mB);
}

bool HullBoxesOverlap(const CKPoint* a, int na, const CKPoint* b, int nb) {
    CKBox ba{a[0].x, a[0].y, a[0].x, a[0].y}, bb{b[0].x, b[0].y, b[0].x, b[0].y};
    for (int i = 1; i < na; ++i) {
        ba.xmin = std::fmin(ba.xmin, a[i].x), ba.xmax = std::fmax(ba.xmax, a[i].x);
        ba.ymin = std::fmin(ba.ymin, a[i].y), ba.ymax = std::fmax(ba.ymax, a[i].y);
    }
    for (int i = 1; i < nb; ++i) {
        bb.xmin = std::fmin(bb.xmin, b[i].x), bb.xmax = std::fmax(bb.xmax, b[i].x);
        bb.ymin = std::fmin(bb.ymin, b[i].y), bb.ymax = std::fmax(bb.ymax, b[i].y);
    }
    const double mt = ModelTol();
    return !(ba.xmax + mt < bb.xmin || bb.xmax + mt < ba.xmin || ba.ymax + mt < bb.ymin ||
             bb.ymax + mt < ba.ymin);
}

bool PointsSameSide(CKPoint p, CKPoint r, CKPoint s, CKPoint q) {
    const int a = PointSideOfLine(q, p, VecSub(r, p));
    const int b = PointSideOfLine(s, p, VecSub(r, p));
    return !(a * b < 0);
}

bool PointInTriangle(CKPoint a, CKPoint b, CKPoint c, CKPoint q) {
    return PointsSameSide(a, b, c, q) && PointsSameSide(b, c, a, q) && PointsSameSide(c, a, b, q);
}

bool HullContainsPoint(const CKPoint* p, int n, CKPoint q) {
    for (int i = 2; i < n; ++i) {
        if (PointInTriangle(p[0], p[i - 1], p[i], q)) return true;
    }
    return false;
}

bool HullsMayMeet(const Piece& a, const Piece& b) {
    if (std::abs(a.state) >= 2 || std::abs(b.state) >= 2) return true;
    CKPoint ha[4], hb[4];
    const int na = ConeHull(a.s, a.e, a.state, a.t1, a.t2, ha);
    const int nb = ConeHull(b.s, b.e, b.state, b.t1, b.t2, hb);
    if (!HullBoxesOverlap(ha, na, hb, nb)) return false;
    for (int i = 1; i <= na; ++i) {
        const CKPoint a0 = ha[i - 1], a1 = ha[i % na];
        if (i == na && na == 2) break;
        for (int j = 1; j <= nb; ++j) {
            if (j == nb && nb == 2) break;
            if (SegmentsCross(a0, a1, hb[j - 1], hb[j % nb])) return true;
        }
    }
    return HullContainsPoint(ha, na, b.s) || HullContainsPoint(hb, nb, a.s);
}

CKPoint ConeMid(const Piece& p) {
    CKPoint m = VecAdd(p.t1, p.t2);
    VecNormalise(m, &m);
    return m;
}

// Halves of a piece into `buffer` (2n - 1 points).
bool Split(const Piece& p, double* buffer, Piece* left, Piece* right) {
    BezierSubdivideHalf(p.control, p.n, 3, buffer);
    *left = p;
    *right = p;
    left->control = buffer;
    right->control = buffer + 3 * (p.n - 1);
    const double m = 0.5 * (p.a + p.b);
    left->b = m;
    right->a = m;
    CKPoint mid;
    if (!BezierEndPoint(left->control, p.n, p.offset, &mid)) return false;
    left->e = mid;
    right->s = mid;
    BezierTangentCone(left->control, p.n, &left->state, &left->t1, &left->t2);
    BezierTangentCone(right->control, p.n, &right->state, &right->t1, &right->t2);
    left->dev = ConeChordDeviation(left->s, mid, left->state, left->t1, left->t2);
    right->dev = ConeChordDeviation(mid, right->e, right->state, right->t1, right->t2);
    return true;
}

bool Newton(const Piece& a, const Piece& b, double* ua, double* ub) {
    const double tolA = ParamTol(a), tolB = ParamTol(b);
    double u = *ua, v = *ub;
    for (int it = 0; it < 11; ++it) {
        CKPoint da[2], db[2];
        if (!BezierEvaluate(a.control, a.n, a.offset, u, 1, da) ||
            !BezierEvaluate(b.control, b.n, b.offset, v, 1, db)) {
            return false;
        }
        const double la = std::fabs(da[1].x) + std::fabs(da[1].y);
        const double lb = std::fabs(db[1].x) + std::fabs(db[1].y);
        if (la <= ModelTol() || lb <= ModelTol()) return false;
        const double c = VecCross(da[1], db[1]);
        if (std::fabs(c) <= Resolution() * la * lb) return false;
        const CKPoint d = VecSub(db[0], da[0]);
        double nu = u + VecCross(d, db[1]) / c;
        double nv = v + VecCross(d, da[1]) / c;
        if (nu < 0 || nu > 1 || nv < 0 || nv > 1) {
            if (it >= 2) return false;
            if (nu < 0) nu = 0.5 * u;
            else if (nu > 1) nu = 0.5 * (u + 1.0);
            if (nv < 0) nv = 0.5 * v;
            else if (nv > 1) nv = 0.5 * (v + 1.0);
        }
        const bool done = std::fabs(nu - u) < tolA && std::fabs(nv - v) < tolB;
        u = nu;
        v = nv;
        if (done) {
            *ua = u;
            *ub = v;
            return true;
        }
    }
    return false;
}

int Transversal(const Piece& a, const Piece& b, CKList* list, bool* found) {
    *found = false;
    const CKPoint ca = VecSub(a.e, a.s), cb = VecSub(b.e, b.s), d = VecSub(b.s, a.s);
    const double det = VecCross(ca, cb);
    if (det == 0.0) return 0;
    double ua = VecCross(d, cb) / det, ub = VecCross(d, ca) / det;
    if (ua < -0.1 || ua > 1.1 || ub < -0.1 || ub > 1.1) return 0;
    ua = std::fmin(1.0, std::fmax(0.0, ua));
    ub = std::fmin(1.0, std::fmax(0.0, ub));
    if (!Newton(a, b, &ua, &ub)) return 0;
    CKPoint pa, pb;
    if (!PointAt(a, ua, &pa) || !PointAt(b, ub, &pb)) return 0;
    if (std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) > ModelTol()) return 0;
    *found = true;
    return Add(list, a, ua, b, ub, pa, pb, 1);
}

// The touching search on two turned pieces along x; p first, q second.
int FlatNewton(const Piece& p, double* pu, const Piece& q, double* qv) {
    const double mt = ModelTol(), tolP = ParamTol(p), tolQ = ParamTol(q);
    const int limit = (p.n > q.n ? p.n : q.n) + 1;
    int r = 0;
    double u = *pu, v = *qv;
    for (int outer = 0; outer < 10; ++outer) {
        CKPoint B[3], A[3];
        if (!BezierEvaluate(q.control, q.n, q.offset, v, 2, B)) return 0;
        for (int inner = 0; inner < 10; ++inner) {
            if (!BezierEvaluate(p.control, p.n, p.offset, u, 1, A)) return 0;
            if (std::fabs(A[1].x) <= mt) break;
            double nu = u - (A[0].x - B[0].x) / A[1].x;
            if (nu < 0 || nu > 1) {
                if (inner >= 2) break;
                nu = nu < 0 ? 0.0 : 1.0;
            }
            const bool done = std::fabs(nu - u) < tolP;
            u = nu;
            if (done) break;
        }
        if (!BezierEvaluate(p.control, p.n, p.offset, u, 2, A)) return 0;
        if (std::fabs(A[1].x) <= mt) return -1;
        const double k = B[1].x / A[1].x;
        const double u2 = (B[2].x - A[2].x * k * k) / A[1].x;
        const double g = A[0].y - B[0].y;
        const double g1 = A[1].y * k - B[1].y;
        const double g2 = A[1].y * u2 + A[2].y * k * k - B[2].y;
        *pu = u;
        *qv = v;
        if (std::fabs(g1) > mt && std::fabs(g2) <= mt) {
            // Nearly straight pieces crossing at an angle: the gap has no curvature to estimate a
            // multiplicity from, and a plain Newton step finds the simple crossing.
            double nv = v - g / g1;
            if (nv < 0 || nv > 1) {
                if (outer >= 2) return 0;
                nv = nv < 0 ? 0.0 : 1.0;
            }
            const bool done = std::fabs(nv - v) < tolQ;
            v = nv;
            *qv = v;
            r = 1;
            if (done) return r;
            continue;
        }
        if (std::fabs(g1) <= mt || std::fabs(g2) <= mt) {
            if (std::fabs(g) > mt) return -1;
            const bool nearU0 = u <= tolP, nearU1 = u >= 1 - tolP;
            const bool nearV0 = v <= tolQ, nearV1 = v >= 1 - tolQ;
            if (k > 0 ? ((nearU0 && nearV1) || (nearU1 && nearV0))
                      : ((nearU0 && nearV0) || (nearU1 && nearV1))) {
                return -1;
            }
            return r;  // 0 on the first pass: a stretch along the other span, not a touch
        }
        const double q1 = g / g1, q2 = g1 / g2;
        if (std::fabs(q1) <= mt || std::fabs(q2) <= mt) return std::fabs(g) <= mt ? r : -1;
        const double m = 1.0 - q1 / q2;
        const int estimate = static_cast<int>(1.0 / m + 0.5);
        if (outer == 0) {
            if (estimate > limit) return -1;
            r = estimate;
        } else if (estimate != r) {
            return std::fabs(g) <= mt ? r : -1;
        }
        double nv = v - q1 / m;
        if (nv < 0 || nv > 1) {
            if (outer >= 2) return 0;
            nv = nv < 0 ? 0.0 : 1.0;
        }
        const bool done = std::fabs(nv - v) < tolQ;
        v = nv;
        *qv = v;
        if (done) return r;
    }
    return 0;
}

int FlatStart(const Piece& a, const Piece& b, double* ua, double* ub) {
    const double minA = std::fmin(a.s.x, a.e.x), maxA = std::fmax(a.s.x, a.e.x);
    const double minB = std::fmin(b.s.x, b.e.x), maxB = std::fmax(b.s.x, b.e.x);
    if (maxA <= minB || maxB <= minA) return -1;
    const double xm = 0.5 * (std::fmax(minA, minB) + std::fmin(maxA, maxB));
    auto start = [](const Piece& p, double x) {
        const double dx = p.e.x - p.s.x;
        const double u = dx != 0.0 ? (x - p.s.x) / dx : 0.5;
        return std::fmin(0.99, std::fmax(0.01, u));
    };
    *ua = start(a, xm);
    *ub = start(b, xm);
    if (maxA - minA > maxB - minB) return FlatNewton(a, ua, b, ub);
    return FlatNewton(b, ub, a, ua);
}

// Overlap ends of two collinear turned pieces: parameters on both.
// Not IntersectLineOverlap: the ends are wanted as parameters on the pieces, by projection.
int OverlapFlat(const Piece& a, const Piece& b, double* uA, double* uB) {
    CKPoint dA = VecSub(a.e, a.s), dB = VecSub(b.e, b.s);
    if (!VecNormalise(dA, &dA) || !VecNormalise(dB, &dB)) return 0;
    const CKPoint w = VecSub(b.s, a.s);
    const double c = VecCross(dA, dB), h = VecCross(w, dA);
    if (c * c > Resolution() || h * h > ModelTol()) return 0;
    const CKPoint ca = VecSub(a.e, a.s);
    const double len2 = VecLengthSquared(ca);
    if (len2 <= 0) return 0;
    const double q0 = VecDot(VecSub(b.s, a.s), ca) / len2, q1 = VecDot(VecSub(b.e, a.s), ca) / len2;
    const double lo = std::fmax(0.0, std::fmin(q0, q1)), hi = std::fmin(1.0, std::fmax(q0, q1));
    if (lo > hi) return 0;
    const double ends[2] = {lo, hi};
    const int count = (hi - lo) * std::sqrt(len2) <= ModelTol() ? 1 : 2;
    int k = 0;
    for (int i = 0; i < count; ++i) {
        CKPoint p;
        PointAddScaled(a.s, ca, ends[i], &p);
        double u, v;
        if (!BezierProjectPoint(a.control, a.n, a.offset, p, &u, nullptr, nullptr)) continue;
        if (!BezierProjectPoint(b.control, b.n, b.offset, p, &v, nullptr, nullptr)) continue;
        uA[k] = u;
        uB[k] = v;
        ++k;
    }
    return k;
}

int Recurse(const Piece& a, const Piece& b, CKList* list, int depth);
// The y of a turned piece where its x equals `x` (Newton along u from the chord's guess);
// false when the piece does not reach x. `reach` lets the piece's polynomial go on past its ends
// by that much of its parameter.
bool YAtX(const Piece& p, double x, double* y, double* slope = nullptr, double* at = nullptr, double reach = 0.0) {
    const double dx = p.e.x - p.s.x;
    const double lo = -reach, hi = 1.0 + reach;
    double u = dx != 0.0 ? (x - p.s.x) / dx : 0.5;
    u = std::fmin(hi, std::fmax(lo, u));
    for (int it = 0; it < 30; ++it) {
        CKPoint d[2];
        if (!BezierEvaluate(p.control, p.n, p.offset, u, 1, d)) return false;
        if (std::fabs(d[0].x - x) <= ModelTol() * 0.01) {
            *y = d[0].y;
            if (at) *at = u;
            if (slope) {
                if (d[1].x == 0.0) return false;
                *slope = d[1].y / d[1].x;
            }
            return true;
        }
        if (std::fabs(d[1].x) <= ModelTol()) return false;
        u = std::fmin(hi, std::fmax(lo, u - (d[0].x - x) / d[1].x));
    }
    return false;
}

// Whether the gap between two turned pieces changes sign across their common x range: 1 it
// does (an odd number of crossings), 0 it does not, -1 unknown (a piece that does not reach the
// range end, or an end on the other piece).
int GapChange(const Piece& a, const Piece& b) {
    const double x0 = std::fmax(std::fmin(a.s.x, a.e.x), std::fmin(b.s.x, b.e.x));
    const double x1 = std::fmin(std::fmax(a.s.x, a.e.x), std::fmax(b.s.x, b.e.x));
    double ya0, yb0, ya1, yb1;
    if (!YAtX(a, x0, &ya0) || !YAtX(b, x0, &yb0) || !YAtX(a, x1, &ya1) || !YAtX(b, x1, &yb1)) {
        return -1;
    }
    const double g0 = ya0 - yb0, g1 = ya1 - yb1;
    if (std::fabs(g0) <= ModelTol() || std::fabs(g1) <= ModelTol()) return -1;
    return (g0 < 0) != (g1 < 0) ? 1 : 0;
}

// Whether the gap between two turned pieces has its extreme inside their common x range (its
// slope changes sign there, a slope within rounding of zero counting as either sign), or that
// cannot be told. Near a touch the pieces lie in a band along the other curve several pieces
// long, and the touch search ends at a piece end of each; only the pair that holds the gap's
// extreme holds the touch.
bool GapTurnsInside(const Piece& a, const Piece& b) {
    const double x0 = std::fmax(std::fmin(a.s.x, a.e.x), std::fmin(b.s.x, b.e.x));
    const double x1 = std::fmin(std::fmax(a.s.x, a.e.x), std::fmax(b.s.x, b.e.x));
    double y, sa0, sb0, sa1, sb1;
    if (!YAtX(a, x0, &y, &sa0) || !YAtX(b, x0, &y, &sb0) || !YAtX(a, x1, &y, &sa1) || !YAtX(b, x1, &y, &sb1)) {
        return true;
    }
    const double g0 = sa0 - sb0, g1 = sa1 - sb1, eps = 1e-3 * Resolution();
    return (g0 <= eps && g1 >= -eps) || (g0 >= -eps && g1 <= eps);
}

// The touch of two fine turned pieces whose gap turns inside their common x range: the x where
// the gap's slope vanishes, by bisection (the derivatives along such short pieces are too small
// for the multiplicity search to judge). Parameters on both pieces; false when not found.
bool TouchInside(const Piece& a, const Piece& b, double* ua, double* ub) {
    double x0 = std::fmax(std::fmin(a.s.x, a.e.x), std::fmin(b.s.x, b.e.x));
    double x1 = std::fmin(std::fmax(a.s.x, a.e.x), std::fmax(b.s.x, b.e.x));
    auto slope = [&](double x, double* u, double* v) {
        double y, sa, sb;
        if (!YAtX(a, x, &y, &sa, u) || !YAtX(b, x, &y, &sb, v)) return std::nan("");
        return sa - sb;
    };
    const double eps = 1e-3 * Resolution();
    double u = 0.5, v = 0.5;
    const double s0 = slope(x0, &u, &v), s1 = slope(x1, &u, &v);
    if (std::isnan(s0) || std::isnan(s1)) return false;
    if (std::fabs(s0) <= eps) {
        slope(x0, &u, &v);
    } else if (std::fabs(s1) > eps) {
        if ((s0 < 0) == (s1 < 0)) return false;
        for (int it = 0; it < 80 && x1 - x0 > 1e-3 * ModelTol(); ++it) {
            const double xm = 0.5 * (x0 + x1);
            const double sm = slope(xm, &u, &v);
            if (std::isnan(sm)) return false;
            if ((sm < 0) == (s0 < 0)) x0 = xm; else x1 = xm;
        }
        if (std::isnan(slope(0.5 * (x0 + x1), &u, &v))) return false;
    }
    *ua = u;
    *ub = v;
    return true;
}

// Whether a contact of multiplicity r fits the gap's sign change (odd: a change; even: none).
// Two crossings close together on nearly flat pieces look like one to the Newton search, but
// not to this count.
bool GapSignsAgree(const Piece& a, const Piece& b, int r) {
    const int change = GapChange(a, b);
    return change < 0 || (r % 2 == 1) == (change == 1);
}

int FlatChecked(const Piece& a, const Piece& b, CKList* list, int depth);

// The gap between two turned pieces as a function of x over their common x range: gap and its
// slope at x, and the parameters of the two points there.
struct GapAt {
    double gap;
    double slope;
    double u;
    double v;
};

bool Gap(const Piece& a, const Piece& b, double x, GapAt* g, double reach = 0.0) {
    double ya, yb, sa, sb;
    if (!YAtX(a, x, &ya, &sa, &g->u, reach) || !YAtX(b, x, &yb, &sb, &g->v, reach)) return false;
    g->gap = ya - yb;
    g->slope = sa - sb;
    return true;
}

// Bisection on x between two gap values of opposite sign (of the gap, or of its slope).
bool GapBisect(const Piece& a, const Piece& b, double x0, double x1, bool onSlope, GapAt* out,
               double* at = nullptr) {
    GapAt g0;
    if (!Gap(a, b, x0, &g0)) return false;
    const bool neg0 = (onSlope ? g0.slope : g0.gap) < 0;
    for (int it = 0; it < 100 && std::fabs(x1 - x0) > 1e-4 * ModelTol(); ++it) {
        const double xm = 0.5 * (x0 + x1);
        GapAt gm;
        if (!Gap(a, b, xm, &gm)) return false;
        if (((onSlope ? gm.slope : gm.gap) < 0) == neg0) x0 = xm; else x1 = xm;
    }
    if (at) *at = 0.5 * (x0 + x1);
    return Gap(a, b, 0.5 * (x0 + x1), out);
}

// The crossing of a monotone gap between x0 and x1, added as a record; -1 when not found.
int GapCrossing(const Piece& ta, const Piece& tb, const Piece& a, const Piece& b, double x0, double x1,
                CKList* list) {
    GapAt r;
    if (!GapBisect(ta, tb, x0, x1, false, &r)) return -1;
    CKPoint pa, pb;
    if (!PointAt(a, r.u, &pa) || !PointAt(b, r.v, &pb)) return -1;
    if (std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) > ModelTol()) return -1;
    return Add(list, a, r.u, b, r.v, pa, pb, 1);
}

// The gap past an end of the common x range of two flat turned pieces, where it first parts
// from the other curve by more than the model tolerance: looked for at the gap's slope at that
// end, then a few times twice as far (the gap bends as it goes), within the reach of the
// pieces' own polynomials (exact inside their span, and close past it). False when it stays
// within the tolerance.
bool GapPast(const Piece& ta, const Piece& tb, double x0, double x1, bool atStart, const GapAt& on, GapAt* past) {
    const double mt = ModelTol();
    const double size = std::fmax(std::fabs(ta.e.x - ta.s.x), std::fabs(tb.e.x - tb.s.x));
    const double slope = std::fabs(on.slope);
    double step = slope * size > 2 * mt ? 2 * mt / slope : size;
    for (int look = 0; look < kEndLooks; ++look, step *= 2) {
        if (!Gap(ta, tb, atStart ? x0 - step : x1 + step, past, kEndReach)) return false;
        if (std::fabs(past->gap) > mt) return true;
    }
    return false;
}

// What FlatGapCrossings answers when the gap turns more than once and one of its extremes lies
// within the model tolerance of zero: a touch beside crossings, which halving the pieces parts.
constexpr int kGapSplit = -2;

// The crossings of two flat turned pieces read off their gap over x, where it tells them apart
// from a touch: between the extremes of the gap, each farther than the model tolerance from
// zero, the gap is monotone and crosses zero once where its sign changes. The multiplicity
// search sees two crossings either side of a shallow dip as one contact, and three crossings of
// a gap that turns twice as anything. Returns the records added, kGapSplit, or -1 when the gap
// does not settle it (a touch or a stretch within the model tolerance, ends on the other piece
// where the gap does not part past them, pieces that are not graphs over x).
int FlatGapCrossings(const Piece& ta, const Piece& tb, const Piece& a, const Piece& b, CKList* list) {
    const double mt = ModelTol();
    const double x0 = std::fmax(std::fmin(ta.s.x, ta.e.x), std::fmin(tb.s.x, tb.e.x));
    const double x1 = std::fmin(std::fmax(ta.s.x, ta.e.x), std::fmax(tb.s.x, tb.e.x));
    if (!(x1 - x0 > mt)) return -1;
    GapAt g[kGapSamples + 1];
    for (int i = 0; i <= kGapSamples; ++i) {
        if (!Gap(ta, tb, x0 + (x1 - x0) * i / kGapSamples, &g[i])) return -1;
    }
    // The gap's extremes between the samples, with the range's ends: xs[0 .. parts].
    double xs[kGapSamples + 2] = {x0};
    GapAt gs[kGapSamples + 2] = {g[0]};
    int turns = 0;
    bool touch = false;
    for (int i = 1; i <= kGapSamples; ++i) {
        if ((g[i].slope < 0) == (g[i - 1].slope < 0)) continue;
        const double xl = x0 + (x1 - x0) * (i - 1) / kGapSamples, xr = x0 + (x1 - x0) * i / kGapSamples;
        ++turns;
        if (!GapBisect(ta, tb, xl, xr, true, &gs[turns], &xs[turns])) return -1;
        touch = touch || std::fabs(gs[turns].gap) <= mt;
    }
    const int parts = turns + 1;
    xs[parts] = x1;
    gs[parts] = g[kGapSamples];
    if (touch) return turns > 1 ? kGapSplit : -1;
    // An end within the model tolerance of the other piece has a sign to trust when the gap
    // parts past it on the other side from the nearest clear value inside (a crossing at a small
    // angle lies near that end: inside the range when the signs differ, in the neighbouring pair
    // otherwise), or when a dip beyond the tolerance on the far side of a turn shows the crossing
    // between them; a gap that turns back past the end is a touch.
    const bool onStart = std::fabs(g[0].gap) <= mt, onEnd = std::fabs(g[kGapSamples].gap) <= mt;
    const bool atStart = std::fabs(g[0].gap) <= kAtEnd * mt, atEnd = std::fabs(g[kGapSamples].gap) <= kAtEnd * mt;
    GapAt before{}, after{};
    const bool lookStart = onStart && (turns == 0 || onEnd || atStart);
    const bool lookEnd = onEnd && (turns == 0 || onStart || atEnd);
    const bool partsBefore = lookStart && GapPast(ta, tb, x0, x1, true, g[0], &before);
    const bool partsAfter = lookEnd && GapPast(ta, tb, x0, x1, false, g[kGapSamples], &after);
    // The clear values inside next to each end (past the other end when both are on and the gap
    // has no turn).
    const GapAt& innerStart = turns == 0 && onEnd ? after : gs[1];
    const GapAt& innerEnd = turns == 0 && onStart ? before : gs[turns];
    const bool startHolds = partsBefore && (before.gap < 0) != (innerStart.gap < 0) && (turns > 0 || !onEnd || partsAfter);
    const bool endHolds = partsAfter && (after.gap < 0) != (innerEnd.gap < 0) && (turns > 0 || !onStart || partsBefore);
    if ((onStart && (turns == 0 || onEnd) && !startHolds) || (onEnd && (turns == 0 || onStart) && !endHolds)) return -1;
    int added = 0;
    // A crossing at an end within rounding, which the pair on the other side of that end shares:
    // both add it (their records merge) rather than neither on the signs of a rounding.
    if ((atStart && startHolds) || (atEnd && endHolds)) {
        const bool first = atStart && startHolds && (!(atEnd && endHolds) || std::fabs(g[0].gap) <= std::fabs(g[kGapSamples].gap));
        const GapAt& r = first ? g[0] : g[kGapSamples];
        CKPoint pa, pb;
        if (!PointAt(a, r.u, &pa) || !PointAt(b, r.v, &pb)) return -1;
        if (std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) > mt) return -1;
        added += Add(list, a, r.u, b, r.v, pa, pb, 1);
        if (first) gs[0] = gs[1];
        else gs[parts] = gs[parts - 1];
    }
    for (int k = 0; k < parts; ++k) {
        if ((gs[k].gap < 0) == (gs[k + 1].gap < 0)) continue;
        const int one = GapCrossing(ta, tb, a, b, xs[k], xs[k + 1], list);
        if (one < 0) return -1;
        added += one;
    }
    return added;
}

int Flat(const Piece& a, const Piece& b, CKList* list, int depth) {
    const CKPoint ma = ConeMid(a), mb = ConeMid(b);
    CKPoint d = VecDot(ma, mb) > 0 ? VecAdd(ma, mb) : VecSub(ma, mb);
    if (!VecNormalise(d, &d)) d = ma;
    const double c = d.x, s = -d.y;
    auto* buffer = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (a.n + b.n)));
    if (!buffer) return 0;
    Piece ta = a, tb = b;
    HomogeneousRotate(a.control, a.n, CKPoint{0, 0}, c, s, buffer);
    HomogeneousRotate(b.control, b.n, CKPoint{0, 0}, c, s, buffer + 3 * a.n);
    ta.control = buffer;
    tb.control = buffer + 3 * a.n;
    VecRotateCosSin(a.s, c, s, &ta.s);
    VecRotateCosSin(a.e, c, s, &ta.e);
    VecRotateCosSin(b.s, c, s, &tb.s);
    VecRotateCosSin(b.e, c, s, &tb.e);
    const int byGap = FlatGapCrossings(ta, tb, a, b, list);
    if (byGap >= 0) {
        MemFree(buffer);
        return byGap;
    }
    double ua = 0.5, ub = 0.5;
    const bool splittable = depth < kIntersectMaxDepth && std::fmax(a.dev, b.dev) > ModelTol();
    auto splitAndRetry = [&]() {
        // More (or other) than the contact the Newton search saw: halve the less flat piece.
        const bool splitA = a.dev > b.dev;
        const Piece& p = splitA ? a : b;
        auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * p.n - 1)));
        Piece l, rr;
        int sum = 0;
        if (halves && Split(p, halves, &l, &rr)) {
            sum = splitA ? FlatChecked(l, b, list, depth + 1) + FlatChecked(rr, b, list, depth + 1)
                         : FlatChecked(a, l, list, depth + 1) + FlatChecked(a, rr, list, depth + 1);
        }
        MemFree(halves);
        return sum;
    };
    if (byGap == kGapSplit && splittable) {
        MemFree(buffer);
        return splitAndRetry();
    }
    const int r = FlatStart(ta, tb, &ua, &ub);
    int result = 0;
    if (r > 0 && splittable && !GapSignsAgree(ta, tb, r)) {
        result = splitAndRetry();
    } else if (r >= 2 && !GapTurnsInside(ta, tb)) {
        result = 0;
    } else if (r > 0) {
        CKPoint pa, pb;
        if (PointAt(a, ua, &pa) && PointAt(b, ub, &pb) &&
            std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) <= ModelTol()) {
            result = Add(list, a, ua, b, ub, pa, pb, r) == 1 ? 1 : 0;
        }
    } else if (r < 0) {
        // The multiplicity search gave up (a simple crossing far from its start confuses its
        // estimate); a gap that changes sign still holds a crossing.
        if (GapChange(ta, tb) == 1) {
            bool found = false;
            result = Transversal(a, b, list, &found);
            if (!found && splittable) result = splitAndRetry();
        }
    } else {
        double uA[2], uB[2];
        const int ends = OverlapFlat(ta, tb, uA, uB);
        for (int i = 0; i < ends; ++i) {
            CKPoint pa, pb;
            if (PointAt(a, uA[i], &pa) && PointAt(b, uB[i], &pb) &&
                std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) <= ModelTol()) {
                result += Add(list, a, uA[i], b, uB[i], pa, pb, -2);
            }
        }
        if (ends == 0 && !(a.dev <= ModelTol() && b.dev <= ModelTol()) && depth < kIntersectMaxDepth) {
            result = splitAndRetry();
        } else if (ends == 0 && GapTurnsInside(ta, tb) && TouchInside(ta, tb, &ua, &ub)) {
            CKPoint pa, pb;
            if (PointAt(a, ua, &pa) && PointAt(b, ub, &pb) &&
                std::fabs(pa.x - pb.x) + std::fabs(pa.y - pb.y) <= ModelTol()) {
                result = Add(list, a, ua, b, ub, pa, pb, 2) == 1 ? 1 : 0;
            }
        }
    }
    MemFree(buffer);
    return result;
}

int FlatChecked(const Piece& a, const Piece& b, CKList* list, int depth) {
    if (!HullsMayMeet(a, b)) return 0;
    return Flat(a, b, list, depth);
}

int Recurse(const Piece& a, const Piece& b, CKList* list, int depth) {
    if (!HullsMayMeet(a, b)) return 0;
    if (std::abs(a.state) < 2 && std::abs(b.state) < 2 && !ConesOverlap(a.t1, a.t2, b.t1, b.t2)) {
        bool found;
        const int added = Transversal(a, b, list, &found);
        if (found) return added;
    }
    const double root = std::sqrt(ModelTol());
    int which = 0;  // 1 split A, 2 split B
    if (a.dev < 0) which = 1;
    else if (b.dev < 0) which = 2;
    else if (a.dev > b.dev) which = a.dev >= root ? 1 : 0;
    else which = b.dev >= root ? 2 : 0;
    if (which == 0 || depth >= kIntersectMaxDepth) return Flat(a, b, list, depth);
    const Piece& p = which == 1 ? a : b;
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * p.n - 1)));
    if (!halves) return 0;
    Piece l, r;
    int result = 0;
    if (Split(p, halves, &l, &r)) {
        result = which == 1 ? Recurse(l, b, list, depth + 1) + Recurse(r, b, list, depth + 1)
                            : Recurse(a, l, list, depth + 1) + Recurse(a, r, list, depth + 1);
    }
    MemFree(halves);
    return result;
}

bool StartPiece(const CKBezierSpan* s, Piece* p) {
    *p = Piece{s->control, s->n, s->offset, s->a, s->b, s->index, 0, {1, 0}, {1, 0}, {0, 0}, {0, 0}, -1};
    BezierTangentCone(s->control, s->n, &p->state, &p->t1, &p->t2);
    if (!BezierStartPoint(s->control, s->n, s->offset, &p->s) ||
        !BezierEndPoint(s->control, s->n, s->offset, &p->e)) {
        return false;
    }
    p->dev = ConeChordDeviation(p->s, p->e, p->state, p->t1, p->t2);
    return true;
}

double HullSideMin(const CKPoint* h, int n, CKPoint d, double* max) {
    double lo = VecCross(h[0], d), hi = lo;
    for (int i = 1; i < n; ++i) {
        const double v = VecCross(h[i], d);
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    *max = hi;
    return lo;
}

bool HalvesApart(const Piece& l, const Piece& r) {
    if (std::abs(l.state) >= 2 || std::abs(r.state) >= 2) return false;
    const double* c = r.control;
    const CKPoint d{c[3] * c[2] - c[0] * c[5], c[4] * c[2] - c[1] * c[5]};
    CKPoint hl[4], hr[4];
    const int nl = ConeHull(l.s, l.e, l.state, l.t1, l.t2, hl);
    const int nr = ConeHull(r.s, r.e, r.state, r.t1, r.t2, hr);
    double maxL, maxR;
    const double minL = HullSideMin(hl, nl, d, &maxL), minR = HullSideMin(hr, nr, d, &maxR);
    return maxR - ModelTol() <= minL || maxL - ModelTol() <= minR;
}

int SelfStep(const Piece& p, CKList* list, int depth) {
    if (std::abs(p.state) <= 1 || depth >= kIntersectMaxDepth) return 0;
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * p.n - 1)));
    if (!halves) return 0;
    Piece l, r;
    int result = 0;
    if (Split(p, halves, &l, &r)) {
        result += SelfStep(l, list, depth + 1);
        if (!HalvesApart(l, r)) {
            CKNode* before = ListTail(list);
            const int added = Recurse(l, r, list, depth + 1);
            result += added - IntersectionsDropSelfTouches(list, before);
        }
        result += SelfStep(r, list, depth + 1);
    }
    MemFree(halves);
    return result;
}

}  // namespace

int IntersectionAddMerged(CKList* list, double u1, double a1, double b1, int j1, double u2,
                          double a2, double b2, int j2, CKPoint point, double distance, int kind) {
    const double t1 = a1 + (b1 - a1) * u1, t2 = a2 + (b2 - a2) * u2;
    for (CKNode* node = ListTail(list); node; node = node->prev) {
        auto* r = static_cast<CKIntersection*>(node->data);
        const int m = std::max(std::abs(kind), std::abs(r->kind));
        const double tol = m <= 1 ? Resolution()
                                  : (m == 2 ? std::sqrt(Resolution()) : std::pow(Resolution(), 1.0 / m));
        if (std::fabs(r->t1.value - t1) > tol || std::fabs(r->t2.value - t2) > tol) continue;
        if ((kind < 0 && r->kind > 0) || distance < r->distance) {
            r->point = point;
            r->distance = distance;
            r->t1 = CKParam{t1, j1};
            r->t2 = CKParam{t2, j2};
            r->kind = kind;
            return 0;
        }
        if (kind < 0 && r->kind == kind) {
            ListRemoveNode(list, node);
            MemFree(r);
            return -1;
        }
        if (kind >= 1 && r->kind >= 1) return 0;
    }
    CKIntersection* rec = IntersectionAlloc();
    if (!rec) return 0;
    *rec = CKIntersection{point, distance, CKParam{t1, j1}, CKParam{t2, j2}, kind, 0};
    if (!ListAppend(list, rec)) {
        MemFree(rec);
        return 0;
    }
    return 1;
}

int BezierIntersectSpans(const CKBezierSpan* a, const CKBezierSpan* b, CKList* list) {
    const int same = BezierSpansSame(a->control, a->n, a->offset, b->control, b->n, b->offset);
    Piece pa, pb;
    if (same == 0) {
        if (!StartPiece(a, &pa) || !StartPiece(b, &pb)) return 0;
        return Recurse(pa, pb, list, 0);
    }
    if (!StartPiece(a, &pa) || !StartPiece(b, &pb)) return 0;
    int count = 0;
    auto pair = [&](double ua, CKPoint p, double ub, CKPoint q) {
        if (std::fabs(p.x - q.x) + std::fabs(p.y - q.y) <= ModelTol()) count += Add(list, pa, ua, pb, ub, p, q, -2);
    };
    if (same == 1) {
        pair(0.0, pa.s, 0.0, pb.s);
        pair(1.0, pa.e, 1.0, pb.e);
    } else {
        pair(0.0, pa.s, 1.0, pb.e);
        pair(1.0, pa.e, 0.0, pb.s);
    }
    return count;
}

int BezierSelfIntersect(const CKBezierSpan* span, CKList* list) {
    Piece p;
    if (!StartPiece(span, &p)) return 0;
    return SelfStep(p, list, 0);
}

int BezierSpansSame(const double* a, int n, double offsetA, const double* b, int m, double offsetB) {
    if (n != m) return 0;
    auto equal = [&](int i, int j) {
        const CKHomogPoint* p = reinterpret_cast<const CKHomogPoint*>(a + 3 * i);
        const CKHomogPoint* q = reinterpret_cast<const CKHomogPoint*>(b + 3 * j);
        return HomogEqual(p, q);
    };
    bool forward = std::fabs(offsetA - offsetB) <= ModelTol();
    // A reversed span runs the other way, so its offset curve coincides only with the opposite
    // offset.
    bool backward = std::fabs(offsetA + offsetB) <= ModelTol();
    for (int i = 0; i < n; ++i) {
        if (forward && !equal(i, i)) forward = false;
        if (backward && !equal(i, n - 1 - i)) backward = false;
    }
    if (forward) return 1;
    if (backward) return -1;
    return 0;
}

int ConeHull(CKPoint s, CKPoint e, int state, CKPoint t1, CKPoint t2, CKPoint* out) {
    const double c = VecCross(t1, t2);
    out[0] = s;
    if (std::fabs(c) <= ModelTol()) {
        out[1] = e;
        return 2;
    }
    const double k = VecCross(VecSub(e, s), t2) / c;
    if (state == 1) {
        PointAddScaled(s, t1, k, &out[1]);
        out[2] = e;
        return 3;
    }
    if (state == -1) {
        out[1] = e;
        PointAddScaled(e, t1, -k, &out[2]);
        return 3;
    }
    PointAddScaled(s, t1, k, &out[1]);
    out[2] = e;
    PointAddScaled(e, t1, -k, &out[3]);
    return 4;
}

int IntersectionsDropSelfTouches(CKList* list, CKNode* before) {
    int removed = 0;
    for (CKNode* node = before ? before->next : ListHead(list); node;) {
        CKNode* next = node->next;
        auto* rec = static_cast<CKIntersection*>(node->data);
        if (std::fabs(rec->t1.value - rec->t2.value) <= ModelTol()) {
            ListRemoveNode(list, node);
            MemFree(rec);
            ++removed;
        }
        node = next;
    }
    return removed;
}

bool ConesOverlap(CKPoint a1, CKPoint a2, CKPoint b1, CKPoint b2) {
    const double c[4] = {VecCross(a1, b1), VecCross(a1, b2), VecCross(a2, b1), VecCross(a2, b2)};
    const double mt = ModelTol();
    bool allPos = true, allNeg = true;
    for (double v : c) {
        if (!(std::fabs(v) > mt)) return true;
        if (v > 0) allNeg = false;
        else allPos = false;
    }
    return !(allPos || allNeg);
}

}  // namespace velmora::kernel
