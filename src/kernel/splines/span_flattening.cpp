/*
 * Turns one Bezier span into points by halving it until the deviation of a piece from its chord is
 * within the tolerance, then storing the far end of that piece. BezierFlattenSpan picks one of two
 * routes: without a clip box and with the caller's consent it works on plain 2-D control points,
 * otherwise on homogeneous ones with offset, clip box and tangent cones. Both routes recurse in
 * walk order and share the caller's array and count, and a false result unwinds the whole
 * recursion at once. The cone functions at the end supply the deviation bound used by the
 * homogeneous route.
 */
#include "kernel/splines/span_flattening.h"

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

namespace {

struct Output {
    CKPoint* points;
    CKParam* params;
    int capacity;
    int* count;
    double* resume;
    int spanIndex;
};

// Stores one point; false when the array became full (resume set there).
bool Emit(const Output& o, CKPoint p, double u) {
    // The point is written before the capacity test, so callers must come in with *count below
    // capacity. The point that fills the last slot is kept, yet the result is already false.
    o.points[*o.count] = p;
    if (o.params) o.params[*o.count] = CKParam{u, o.spanIndex};
    ++*o.count;
    if (*o.count >= o.capacity) {
        *o.resume = u;
        return false;
    }
    return true;
}

struct Walk {
    double offset;
    double tolerance;
    const CKBox* clip;
    bool forward;
    double maxChord;
    Output out;
};

// Nesting bound of the halving: far below what a double parameter can still separate.
constexpr int kFlattenMaxDepth = 48;

// The points a and b follow the walk, while control keeps its own order; on a backward walk a
// therefore lies at the end of control. A failed allocation or end point also returns false, but
// leaves resume untouched.
bool Step(const double* control, int n, const Walk& w, double u0, double u1, CKPoint a, CKPoint b,
          int state, double d, int depth) {
    // With a known deviation d the piece stays within d of its chord, so two ends beyond the same
    // side of the box by more than d rule it out. The walk then stops with resume at u1, the far
    // end of the skipped piece. A negative d bounds nothing and cannot be used here.
    if (w.clip && d >= 0) {
        const CKBox& x = *w.clip;
        if ((a.x < x.xmin - d && b.x < x.xmin - d) || (a.x > x.xmax + d && b.x > x.xmax + d) ||
            (a.y < x.ymin - d && b.y < x.ymin - d) || (a.y > x.ymax + d && b.y > x.ymax + d)) {
            *w.out.resume = u1;
            return false;
        }
    }
    // A maxChord of zero, as set without a clip box, switches the chord limit off.
    const bool chordOk = std::fabs(w.maxChord) <= ModelTol() ||
                         std::fabs(a.x - b.x) + std::fabs(a.y - b.y) <= w.maxChord;
    if ((d >= 0 && d <= w.tolerance && chordOk) || depth >= kFlattenMaxDepth) {
        return Emit(w.out, b, u1);
    }
    // The halves share their middle point, hence 2n - 1 points of three doubles. For n = 4 that is
    // 7 points or 21 doubles, and the right half starts at double 9.
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * n - 1)));
    if (!halves) return false;
    BezierSubdivideHalf(control, n, 3, halves);
    const double* left = halves;
    const double* right = halves + 3 * (n - 1);
    const double m = 0.5 * (u0 + u1);
    CKPoint mid;
    bool result = false;
    if (BezierEndPoint(left, n, w.offset, &mid)) {
        // Each half gets its own copy of the parent's state, since the cone test overwrites it. A
        // state of 1 or -1 lets that test read the cone from the first and last edges instead of
        // scanning them all.
        int sl = state, sr = state;
        if (w.forward) {
            const double dl = BezierChordDeviation(left, n, a, mid, &sl);
            const double dr = BezierChordDeviation(right, n, mid, b, &sr);
            result = Step(left, n, w, u0, m, a, mid, sl, dl, depth + 1) &&
                     Step(right, n, w, m, u1, mid, b, sr, dr, depth + 1);
        } else {
            const double dl = BezierChordDeviation(left, n, b, mid, &sl);
            const double dr = BezierChordDeviation(right, n, mid, a, &sr);
            // Walking backward, the right half comes first, and && keeps the second half from
            // running after a stop, which would overwrite resume.
            result = Step(right, n, w, u0, m, a, mid, sr, dr, depth + 1) &&
                     Step(left, n, w, m, u1, mid, b, sl, dl, depth + 1);
        }
    }
    MemFree(halves);
    return result;
}

bool Piece(const double* control, int n, const Walk& w, double u0, double u1, CKPoint first) {
    CKPoint far;
    if (!(w.forward ? BezierEndPoint(control, n, w.offset, &far)
                    : BezierStartPoint(control, n, w.offset, &far))) {
        return false;
    }
    // State 0 forces a full scan of the edges, as nothing is known yet about how the polygon
    // turns.
    int state = 0;
    const double d = w.forward ? BezierChordDeviation(control, n, first, far, &state)
                               : BezierChordDeviation(control, n, far, first, &state);
    return Step(control, n, w, u0, u1, first, far, state, d, 0);
}

bool PolyStep(const double* p, int n, double u0, double u1, double tolerance, bool forward,
              double flatness, const Output& o, int depth) {
    if ((flatness >= 0 && flatness <= tolerance) || depth >= kFlattenMaxDepth) {
        const double* far = forward ? p + 2 * (n - 1) : p;
        return Emit(o, CKPoint{far[0], far[1]}, u1);
    }
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 2 * (2 * n - 1)));
    if (!halves) return false;
    BezierSubdivideHalf(p, n, 2, halves);
    const double* left = halves;
    const double* right = halves + 2 * (n - 1);
    double fl, fr;
    // Halving cuts the flatness to about a quarter, so a piece far from flat gets an estimate
    // instead of a measurement. With tolerance 0.01, a flatness of 0.5 becomes 0.125, then
    // 0.03125, which is below 0.08, so the next halves are measured. An estimate is at least twice
    // the tolerance, so no piece is accepted on one.
    if (flatness < 8.0 * tolerance) {
        fl = BezierPolygonFlatness(left, n);
        fr = BezierPolygonFlatness(right, n);
    } else {
        fl = fr = flatness * 0.25;
    }
    const double m = 0.5 * (u0 + u1);
    const bool result =
        forward ? PolyStep(left, n, u0, m, tolerance, forward, fl, o, depth + 1) &&
                      PolyStep(right, n, m, u1, tolerance, forward, fr, o, depth + 1)
                : PolyStep(right, n, u0, m, tolerance, forward, fr, o, depth + 1) &&
                      PolyStep(left, n, m, u1, tolerance, forward, fl, o, depth + 1);
    MemFree(halves);
    return result;
}

// Here s and e stay in control order whatever the direction. The vectors d1 and d2 are the second
// differences of the four control points, which replace the inner points and need no heap block.
// Within the tolerance on both axes, they hold the curve to 0.75 of it per axis from the chord.
bool CubicStep(CKPoint s, CKPoint e, CKPoint d1, CKPoint d2, double u0, double u1,
               double tolerance, bool forward, const Output& o, int depth) {
    if ((std::fabs(d1.x) <= tolerance && std::fabs(d1.y) <= tolerance &&
         std::fabs(d2.x) <= tolerance && std::fabs(d2.y) <= tolerance) ||
        depth >= kFlattenMaxDepth) {
        return Emit(o, forward ? e : s, u1);
    }
    // Second differences shrink to a quarter in each half, and the halves share q at the split.
    // For control ordinates 0, 4, 4, 0 both differences are -4, so q is -1 and mid is 0 + 3 = 3,
    // the curve's value at one half.
    const CKPoint q1 = VecScale(d1, 0.25), q2 = VecScale(d2, 0.25);
    const CKPoint q = VecScale(VecAdd(q1, q2), 0.5);
    const CKPoint mid = VecSub(VecScale(VecAdd(s, e), 0.5), VecScale(q, 3.0));
    const double m = 0.5 * (u0 + u1);
    if (forward) {
        return CubicStep(s, mid, q1, q, u0, m, tolerance, forward, o, depth + 1) &&
               CubicStep(mid, e, q, q2, m, u1, tolerance, forward, o, depth + 1);
    }
    return CubicStep(mid, e, q, q2, u0, m, tolerance, forward, o, depth + 1) &&
           CubicStep(s, mid, q1, q, m, u1, tolerance, forward, o, depth + 1);
}

bool FlattenPoly(const double* p, int n, double u0, double u1, double tolerance, bool forward,
                 const Output& o) {
    if (n == 4) {
        const CKPoint p0{p[0], p[1]}, p1{p[2], p[3]}, p2{p[4], p[5]}, p3{p[6], p[7]};
        const CKPoint d1{p2.x - 2 * p1.x + p0.x, p2.y - 2 * p1.y + p0.y};
        const CKPoint d2{p3.x - 2 * p2.x + p1.x, p3.y - 2 * p2.y + p1.y};
        return CubicStep(p0, p3, d1, d2, u0, u1, tolerance, forward, o, 0);
    }
    return PolyStep(p, n, u0, u1, tolerance, forward, BezierPolygonFlatness(p, n), o, 0);
}

bool FlattenPolySpan(const double* control, int n, double u0, double u1, bool forward,
                     bool emitFirst, double tolerance, const Output& o) {
    if (*o.count >= o.capacity) {
        *o.resume = u0;
        return false;
    }
    auto* p = static_cast<double*>(MemAlloc(sizeof(double) * 2 * n));
    if (!p) return false;
    // Weights are dropped and the offset is not applied, so the points fit the span only where the
    // weights are 1 and the offset is zero; polygonAllowed carries that promise.
    for (int i = 0; i < n; ++i) {
        p[2 * i] = control[3 * i];
        p[2 * i + 1] = control[3 * i + 1];
    }
    bool result = true;
    if (emitFirst) {
        const double* first = forward ? p : p + 2 * (n - 1);
        result = Emit(o, CKPoint{first[0], first[1]}, u0);
    }
    if (result) result = FlattenPoly(p, n, u0, u1, tolerance, forward, o);
    MemFree(p);
    return result;
}

// The edge between two homogeneous points, scaled by both weights to avoid a division, so only its
// direction is meaningful. From (0, 0, 1) to (4, 2, 2) it gives (4, 2), parallel to the Cartesian
// edge (2, 1).
CKPoint Edge(const double* control, int i) {
    const double* a = control + 3 * (i - 1);
    const double* b = control + 3 * i;
    return CKPoint{b[0] * a[2] - a[0] * b[2], b[1] * a[2] - a[1] * b[2]};
}

int Doubled(int state) { return state <= 0 ? -2 : 2; }

}  // namespace

bool BezierFlattenSpan(const double* control, int n, double offset, double u0, double u1,
                       int spanIndex, double tolerance, const CKBox* clip, bool forward,
                       bool polygonAllowed, bool emitFirst, CKPoint* points, CKParam* params,
                       int capacity, int* count, double* resume) {
    const Output o{points, params, capacity, count, resume, spanIndex};
    if (!clip && polygonAllowed) {
        return FlattenPolySpan(control, n, u0, u1, forward, emitFirst, tolerance, o);
    }
    if (emitFirst && *count >= capacity) {
        *resume = u0;
        return false;
    }
    CKPoint first;
    const bool have = forward ? BezierStartPoint(control, n, offset, &first)
                              : BezierEndPoint(control, n, offset, &first);
    if (!have) return false;
    if (emitFirst && !Emit(o, first, u0)) return false;
    // Matters when emitFirst is false: the array may already be full on entry, and Emit would
    // write past its end.
    if (*count >= capacity) {
        *resume = u0;
        return false;
    }
    const double box = clip ? std::fabs(clip->xmax - clip->xmin) + std::fabs(clip->ymax - clip->ymin)
                            : 0.0;
    // Under a clip box, chords are limited to ten times its width plus height: 500 for a box of 30
    // by 20.
    const Walk w{offset, tolerance, clip, forward, 10.0 * box, o};
    return Piece(control, n, w, u0, u1, first);
}

double BezierPolygonFlatness(const double* p, int n) {
    const CKPoint a{p[0], p[1]}, b{p[2 * (n - 1)], p[2 * (n - 1) + 1]};
    const CKPoint c = VecSub(b, a);
    // A closed or point-like polygon has no chord line to measure from; the -1 makes PolyStep
    // halve it.
    if (std::fabs(c.x) + std::fabs(c.y) <= Resolution()) return -1.0;
    const double len = VecLength(c);
    double worst = 0.0;
    for (int i = 1; i < n - 1; ++i) {
        const double h = std::fabs(VecCross(c, CKPoint{p[2 * i] - a.x, p[2 * i + 1] - a.y})) / len;
        if (h > worst) worst = h;
    }
    return worst;
}

void BezierTangentCone(const double* control, int n, int* state, CKPoint* t1, CKPoint* t2) {
    if (n == 2) {
        CKPoint d;
        if (!BezierStartDirection(control, n, &d)) d = Edge(control, 1);
        *t1 = *t2 = d;
        return;
    }
    const double res = Resolution();
    // An incoming 1 or -1 is taken as true of this polygon, so callers may pass it only for a part
    // of a span that had that state. Other values lead to a fresh scan.
    if (*state == 1 || *state == -1) {
        CKPoint first = Edge(control, 1), last = Edge(control, n - 1);
        VecNormalise(first, &first);
        VecNormalise(last, &last);
        if (*state == 1) {
            *t1 = first;
            *t2 = last;
        } else {
            *t2 = first;
            *t1 = last;
        }
        if (VecCross(*t1, *t2) < 0) *state = Doubled(*state);
        return;
    }
    *state = 0;
    int i = 1;
    CKPoint d0{0, 0};
    for (; i < n; ++i) {
        if (VecNormaliseManhattan(Edge(control, i), &d0)) break;
    }
    if (i >= n) {  // no edge of any length: a point
        *t1 = *t2 = CKPoint{1.0, 0.0};
        return;
    }
    CKPoint prev = d0, lastEdge = d0;
    int j = i + 1;
    bool turned = false;
    for (; j < n; ++j) {
        CKPoint d;
        if (!VecNormaliseManhattan(Edge(control, j), &d)) continue;
        lastEdge = d;
        prev = d;
        const double c = VecCross(d0, d);
        if (c > res) {
            *state = 1;
            *t1 = d0;
            *t2 = d;
            turned = true;
        } else if (c < -res) {
            *state = -1;
            *t2 = d0;
            *t1 = d;
            turned = true;
        }
        if (turned) {
            ++j;
            break;
        }
    }
    // All edges are parallel. If the last one runs back against the first, the two vectors oppose
    // each other, and the triangle height becomes the full chord length.
    if (!turned) {
        *t2 = d0;
        *t1 = lastEdge;
    }
    for (; j < n && std::abs(*state) <= 1; ++j) {
        CKPoint d;
        if (!VecNormaliseManhattan(Edge(control, j), &d)) continue;
        // An edge inside the sector changes nothing; one outside moves the nearer bound. With
        // bounds (1, 0) and (0, 1), the edge (-0.5, 0.5) becomes the new T2, while (-1, 0) leaves
        // no sector under a half turn and ends the scan.
        if (VecCross(*t1, d) > 0) {
            if (!(VecCross(d, *t2) > 0)) {
                *t2 = d;
                if (VecCross(*t1, d) <= res) *state = Doubled(*state);
            }
        } else {
            if (!(VecCross(d, *t2) > 0)) {
                *state = Doubled(*state);
            } else {
                *t1 = d;
                if (VecCross(d, *t2) <= res) *state = Doubled(*state);
            }
        }
        // A turn the other way, or a straight continuation, ends the consistent turning, but the
        // sector itself stays valid.
        if ((*state == 1 && VecCross(prev, d) < res) || (*state == -1 && VecCross(prev, d) > -res)) {
            *state = 0;
        }
        prev = d;
    }
    if (std::abs(*state) <= 1) {
        VecNormalise(*t1, t1);
        VecNormalise(*t2, t2);
    }
}

double TangentTriangleHeight(CKPoint a, CKPoint b, CKPoint t1, CKPoint t2) {
    const CKPoint c = VecSub(b, a);
    const double len = VecLength(c);
    if (len <= ModelTol()) return 0.0;
    const double s = VecCross(t1, t2);
    // Height of the triangle on the chord with sides along t1 and t2. For a chord of length 2 and
    // tangents at -45 and +45 degrees it is 1.414 * 1.414 / (1 * 2) = 1. Nearly parallel tangents
    // would divide by almost zero, so the next line uses the limit for equal angles, a quarter of
    // len times s.
    if (s > ModelTol()) return VecCross(t1, c) * VecCross(c, t2) / (s * len);
    return VecDot(t1, t2) > 0 ? len * std::fabs(s) * 0.25 : len;
}

double ConeChordDeviation(CKPoint a, CKPoint b, int state, CKPoint t1, CKPoint t2) {
    return std::abs(state) < 2 ? TangentTriangleHeight(a, b, t1, t2) : -1.0;
}

double BezierChordDeviation(const double* control, int n, CKPoint a, CKPoint b, int* state) {
    CKPoint t1, t2;
    BezierTangentCone(control, n, state, &t1, &t2);
    return ConeChordDeviation(a, b, *state, t1, t2);
}

double BezierSpanDeviation(const double* control, int n, double offset, int* state) {
    CKPoint a, b;
    if (!BezierStartPoint(control, n, offset, &a) || !BezierEndPoint(control, n, offset, &b)) {
        return -1.0;
    }
    return BezierChordDeviation(control, n, a, b, state);
}

}  // namespace velmora::kernel
