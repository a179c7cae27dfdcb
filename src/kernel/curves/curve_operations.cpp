/*
 * Answers geometric questions about a curve of any type by switching on its type and calling the
 * routine for its record: projection, intersection, sampling, length, curvature, extremes and
 * trimmed copies. An intersection runs from a box test to a solver on unbounded geometry, then to
 * an overlap routine if the two coincide, and lastly to clipping against the ranges. These steps
 * pass on a count n that means the last n records of the list, so nothing may be appended between
 * them. Sampling works in batches: a cursor carries the position from one call to the next.
 */
#include "kernel/curves/curve_operations.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/curves_to_points.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/offset_helpers.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/spline_family.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>
#include <utility>

namespace velmora::kernel {

namespace {

// These casts do not check the type tag, so the caller must have tested the type first.
const CKLine* LineOf(const CKCurve* c) { return static_cast<const CKLine*>(c->geometry); }
const CKArc* ArcOf(const CKCurve* c) { return static_cast<const CKArc*>(c->geometry); }
const CKPcurve* PcurveOf(const CKCurve* c) { return static_cast<const CKPcurve*>(c->geometry); }
const CKSpline* SplineOf(const CKCurve* c) { return static_cast<const CKSpline*>(c->geometry); }

// The half of an arc that holds a parameter (1 .. 2 is the complementary half).
int32_t ArcIndex(double t) { return t > 1.0 ? 1 : 0; }

// Near a contact of order k the gap grows with the k-th power of the parameter, so the parameter
// is known only to the k-th root of the resolution. A resolution of 1e-10 gives 1e-5 for kind 2.
// Crossings and the negative kinds use the resolution itself.
double MergeTolerance(int kind) {
    const double res = Resolution();
    if (kind <= 1) return res;
    if (kind == 2) return std::sqrt(res);
    return std::pow(res, 1.0 / kind);
}

// The first node of the last n records.
CKNode* LastNodes(CKList* list, int n) {
    // Three records mean two steps back from the tail. An n of zero or less, or one beyond the
    // list's length, gives null, and the loops of the callers then do nothing.
    CKNode* node = ListTail(list);
    for (int i = 1; i < n && node; ++i) node = NodePrev(node);
    return n > 0 ? node : nullptr;
}

// Frees the record and its node, so a loop must fetch the next node before calling this.
void RemoveRecord(CKList* list, CKNode* node) {
    MemFree(NodeData(node));
    ListRemoveNode(list, node);
}

bool IsLineOrArc(const CKCurve* c) { return c->type == kCurveLine || c->type == kCurveArc; }

// A full-circle range that does not start at the seam holds the seam at 2, not at 0.
void MoveSeamHits(const CKCurve* c, double* t, int n) {
    if (c->type != kCurveArc) return;
    const double res = Resolution();
    // For a range 0.5 to 2 a hit at 0 becomes 2; left at 0 it would fail the range test although
    // its point lies on the curve. A range that starts at 0 keeps its hits at 0.
    if (!(c->start.value > res && c->end.value >= 2.0 - res)) return;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(t[i]) <= ModelTol()) t[i] = 2.0;
    }
}

// The analytic solvers of two lines or arcs on the unbounded geometry.
int SolveLinesArcs(const CKCurve* c1, const CKCurve* c2, double* t1, double* t2, CKPoint* points,
                   int* kinds, uint8_t* flags) {
    const CKHitArrays h{t1, t2, points, kinds, flags};
    int n;
    if (c1->type == kCurveLine && c2->type == kCurveLine) {
        n = IntersectLineLine(LineOf(c1), LineOf(c2), h);
    } else if (c1->type == kCurveLine) {
        n = IntersectLineCircle(LineOf(c1), ArcOf(c2), h);
    } else if (c2->type == kCurveLine) {
        // The solver wants the line first, so the two parameter arrays change places as well and
        // the results come back in the caller's order.
        n = IntersectLineCircle(LineOf(c2), ArcOf(c1), CKHitArrays{t2, t1, points, kinds, flags});
    } else {
        n = IntersectCircleCircle(ArcOf(c1), ArcOf(c2), h);
    }
    // Zero hits and the -1 for coincident geometry pass through unchanged.
    if (n <= 0) return n;
    MoveSeamHits(c1, t1, n);
    MoveSeamHits(c2, t2, n);
    // Hits on a first arc are put in rising order of its parameter. This follows the seam move,
    // which can change the order, and every array is swapped so that one index still describes one
    // hit.
    if (c1->type == kCurveArc && n == 2 && t1[0] > t1[1]) {
        std::swap(t1[0], t1[1]);
        std::swap(t2[0], t2[1]);
        std::swap(points[0], points[1]);
        std::swap(kinds[0], kinds[1]);
        if (flags) std::swap(flags[0], flags[1]);
    }
    return n;
}

CKParam ParamFor(const CKCurve* c, double t) {
    // Lines carry index 1 throughout; an arc's index tells its half.
    return CKParam{t, c->type == kCurveLine ? 1 : ArcIndex(t)};
}

// Records of a closed curve at its end parameter repeat those at its start (a full circle met
// by a pcurve's walk over both halves too).
int RemoveClosedEnds(const CKCurve* c1, const CKCurve* c2, CKList* list, int n) {
    const CKCurve* curves[2] = {c1, c2};
    for (int side = 1; side <= 2; ++side) {
        const CKCurve* c = curves[side - 1];
        if (c->type != kCurveLine && c->type != kCurveCorner && CurveIsClosed(c)) {
            // Only the record at the end parameter goes; the one at the start stands for the
            // shared point. The count shrinks with each removal, so the second side again looks at
            // the right tail of the list.
            n -= IntersectionsRemoveAtParam(&c->end, side, list, n);
        }
    }
    return n;
}

bool InRange(const CKCurve* c, double t, double margin) {
    // The margin widens the range at both ends, and the limits themselves are excluded.
    return t > c->start.value - margin && t < c->end.value + margin;
}

}  // namespace

// Tells whether a curve ends where it starts. An empty range counts as closed for every type but a
// line; an arc otherwise has to span 0 to 2, and pcurves and splines are judged by their end
// points.
bool CurveIsClosed(const CKCurve* curve) {
    const double res = Resolution();
    if (curve->type == kCurveLine) return false;
    if (std::fabs(curve->end.value - curve->start.value) <= res) return true;
    if (curve->type == kCurveArc) return curve->start.value <= res && curve->end.value >= 2.0 - res;
    if (curve->type == kCurveCorner) return false;
    CKPoint a, b;
    if (!CurveStartPoint(curve, &a) || !CurveEndPoint(curve, &b)) return false;
    return PointsCoincide(a, b);
}

void CurveCopyUserWord(const CKCurve* source, CKCurve* target) { target->user = source->user; }

// Returns whether the foot lies within the curve's range. For a line the parameter and foot are
// written even when it does not, so a caller that goes on after false sees values outside the
// range. Corners, and arcs or pcurves whose projection fails, write nothing.
bool CurveProjectPoint(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot) {
    const double res = Resolution();
    const double s = curve->start.value, e = curve->end.value;
    CKParam p{0.0, 0};
    CKPoint f{0.0, 0.0};
    bool ok;
    switch (curve->type) {
    case kCurveLine: {
        const CKLine* l = LineOf(curve);
        const CKPoint d = VecSub(l->end, l->start);
        const double mt = ModelTol();
        double t = 0.0;
        // For a line from (0, 0) to (4, 0) and the point (1, 3), 4 / 16 gives t = 0.25 and the
        // foot (1, 0). A line shorter than the tolerance keeps t = 0, which avoids a division by
        // zero.
        if (!(std::fabs(d.x) <= mt && std::fabs(d.y) <= mt)) t = VecDot(VecSub(point, l->start), d) / VecLengthSquared(d);
        PointAddScaled(l->start, d, t, &f);
        p = CKParam{t, 1};
        ok = t >= s - res && t <= e + res;
        break;
    }
    case kCurveArc: {
        double t;
        if (!ArcRecordProjectRange(ArcOf(curve), s, e, point, &t, &f)) return false;
        p = CKParam{t, ArcIndex(t)};
        ok = t >= s && t <= e;
        break;
    }
    case kCurvePcurve: {
        double t;
        if (!PcurveRecordProject(PcurveOf(curve), s, e, point, &t, &f)) return false;
        // The whole part of a pcurve parameter is its segment: 2.7 lies on segment 2.
        p = CKParam{t, static_cast<int32_t>(t)};
        ok = true;
        break;
    }
    case kCurveCorner:
        return false;
    default:
        ok = SplineFamilyProject(curve, point, &p, &f);
        break;
    }
    if (param) *param = p;
    if (foot) *foot = f;
    return ok;
}

// Drops the final range test for lines and arcs, though the arc projection is still handed the
// range. Other types go through the bounded version.
bool CurveProjectPointUnbounded(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot) {
    if (curve->type == kCurveLine) {
        CKPoint f;
        const double t = LineRecordProject(LineOf(curve), point, &f);
        if (param) *param = CKParam{t, 1};
        if (foot) *foot = f;
        return true;
    }
    if (curve->type == kCurveArc) {
        double t;
        CKPoint f;
        if (!ArcRecordProjectRange(ArcOf(curve), curve->start.value, curve->end.value, point, &t, &f)) return false;
        if (param) *param = CKParam{t, ArcIndex(t)};
        if (foot) *foot = f;
        return true;
    }
    return CurveProjectPoint(curve, point, param, foot);
}

// Finds the parameter of a point lying on the curve within the given tolerance. Unlike projection,
// it writes its outputs only on success.
bool CurveLocatePoint(const CKCurve* curve, CKPoint point, double tolerance, CKParam* param,
                      double* distance) {
    const double s = curve->start.value, e = curve->end.value;
    double t = 0.0, d = 0.0;
    bool ok;
    int32_t index = 0;
    switch (curve->type) {
    case kCurveLine:
        ok = LineLocatePoint(LineOf(curve), s, e, point, tolerance, &t, &d);
        index = 1;
        break;
    case kCurveArc:
        ok = ArcRecordLocate(ArcOf(curve), s, e, point, tolerance, &t, &d);
        index = ArcIndex(t);
        break;
    case kCurvePcurve:
        ok = PcurveRecordLocate(PcurveOf(curve), s, e, point, tolerance, &t, &d);
        index = static_cast<int32_t>(t);
        break;
    case kCurveCorner:
        return false;
    default: {
        CKParam p{0.0, 0};
        ok = SplineFamilyLocate(curve, point, tolerance, &p, &d);
        t = p.value;
        index = p.index;
        break;
    }
    }
    if (!ok) return false;
    if (param) *param = CKParam{t, index};
    if (distance) *distance = d;
    return true;
}

namespace {

// IntersectionAdd merging only with the records after `stop` (null: all of them).
bool IntersectionAddAfter(CKList* list, const CKNode* stop, CKParam t1, CKParam t2, CKPoint point,
                          double distance, int kind, uint8_t flag) {
    // Walks from the newest record backwards, so a stop node shields everything that was in the
    // list before it.
    for (CKNode* node = ListTail(list); node && node != stop; node = NodePrev(node)) {
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        // The looser tolerance of the two kinds applies, so a crossing found beside a tangential
        // contact merges with it.
        const double tol = MergeTolerance(kind > r->kind ? kind : r->kind);
        // Both parameters must agree: a point that one curve passes twice has two parameters there
        // and stays as two records.
        if (std::fabs(r->t1.value - t1.value) <= tol && std::fabs(r->t2.value - t2.value) <= tol) {
            // The end of a coincident stretch replaces an ordinary hit, and a closer hit replaces
            // a farther one. The record is updated in place, so the list does not grow.
            if ((kind < 0 && r->kind > 0) || r->distance > distance) {
                r->point = point;
                r->distance = distance;
                r->t1 = t1;
                r->t2 = t2;
                r->kind = kind;
            }
            // False means that no record was appended, whether by merging or for lack of memory;
            // callers count the true results to know how many records stand at the tail.
            return false;
        }
    }
    CKIntersection* r = IntersectionAlloc();
    if (!r) return false;
    *r = CKIntersection{point, distance, t1, t2, kind, flag};
    if (!ListAppend(list, r)) {
        MemFree(r);
        return false;
    }
    return true;
}

}  // namespace

bool IntersectionAdd(CKList* list, CKParam t1, CKParam t2, CKPoint point, double distance,
                     int kind, uint8_t flag) {
    return IntersectionAddAfter(list, nullptr, t1, t2, point, distance, kind, flag);
}

// Used when a solver was called with the curves in reverse order, to bring the parameters back to
// the caller's order.
void IntersectionsSwapLast(CKList* list, int n) {
    for (CKNode* node = LastNodes(list, n); node; node = NodeNext(node)) {
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        std::swap(r->t1, r->t2);
    }
}

int IntersectionsRemoveAtParam(const CKParam* param, int side, CKList* list, int n) {
    const double res = Resolution();
    int removed = 0;
    CKNode* node = LastNodes(list, n);
    while (node) {
        // Fetched first, because removal frees the node.
        CKNode* next = NodeNext(node);
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        const CKParam& p = side == 1 ? r->t1 : r->t2;
        // Negative kinds mark coincident geometry and are kept. The index must match as well as
        // the value.
        if (r->kind >= 1 && p.index == param->index && std::fabs(p.value - param->value) <= res) {
            RemoveRecord(list, node);
            ++removed;
        }
        node = next;
    }
    return removed;
}

// Pulls a parameter onto a nearby natural one: a line's ends, an arc's half and quarter marks, a
// pcurve's vertices or a spline's knots. Only the value moves; the index stays as it is.
void ParamSnapByType(const CKCurve* curve, double tol, double* value, int index) {
    double& v = *value;
    switch (curve->type) {
    case kCurveLine:
        if (std::fabs(v) <= tol) v = 0.0;
        else if (std::fabs(v - 1.0) <= tol) v = 1.0;
        break;
    case kCurveArc:
        for (double k : {0.0, 0.5, 1.0, 1.5}) {
            if (std::fabs(v - k) <= tol) {
                v = k;
                break;
            }
        }
        break;
    case kCurvePcurve: {
        // Adding the tolerance before rounding down catches values on both sides of a vertex: with
        // 1e-5, both 2.999999 and 3.000001 give 3, while 2.5 gives 2 and is left alone.
        const double k = std::floor(v + tol);
        if (std::fabs(v - k) <= tol) v = k;
        break;
    }
    case kCurveCorner:
        break;
    default:
        SnapToKnot(SplineOf(curve), tol, value, index);
        break;
    }
}

void IntersectionsSnapParams(const CKCurve* c1, const CKCurve* c2, CKList* list, int n) {
    for (CKNode* node = LastNodes(list, n); node; node = NodeNext(node)) {
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        // A tangential hit has a less certain parameter, so it may snap from farther away.
        const double tol = MergeTolerance(r->kind);
        ParamSnapByType(c1, tol, &r->t1.value, r->t1.index);
        ParamSnapByType(c2, tol, &r->t2.value, r->t2.index);
    }
}

// Sorts the last n records into three bands: within the resolution of both ranges they stay,
// beyond 300 resolutions of either they go, and between the two they must earn their place.
// Returns how many are left; zero and negative counts pass through.
int IntersectionsClipToRanges(const CKCurve* c1, const CKCurve* c2, int n, CKList* list) {
    if (n <= 0) return n;
    const double res = Resolution();
    int left = 0;
    CKNode* node = LastNodes(list, n);
    while (node) {
        CKNode* next = NodeNext(node);
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        if (InRange(c1, r->t1.value, res) && InRange(c2, r->t2.value, res)) {
            ++left;
        } else if (!InRange(c1, r->t1.value, 300.0 * res) || !InRange(c2, r->t2.value, 300.0 * res)) {
            RemoveRecord(list, node);
        } else {
            // Just outside a range: keep it only as a curve end lying on the other curve.
            struct End {
                const CKCurve* own;
                const CKCurve* other;
                CKParam param;
                bool first;
            };
            // Tried in this order, and the first end that fits wins.
            const End ends[4] = {{c1, c2, c1->start, true}, {c1, c2, c1->end, true},
                                 {c2, c1, c2->start, false}, {c2, c1, c2->end, false}};
            bool snapped = false;
            for (const End& e : ends) {
                CKPoint p, foot;
                CKParam q;
                if (!CurvePointAt(e.own, &e.param, &p) || !CurveProjectPoint(e.other, p, &q, &foot)) continue;
                // The projection may accept a parameter slightly past the range, so the distance
                // is measured to the actual end point instead.
                if (q.value < e.other->start.value) CurveStartPoint(e.other, &foot);
                if (q.value > e.other->end.value) CurveEndPoint(e.other, &foot);
                if (PointDistanceSquared(p, foot) >= res * res) continue;
                // The record takes the exact end parameter and point, which brings it back into
                // the range of the curve that owns that end.
                r->point = p;
                if (e.first) {
                    r->t1 = e.param;
                    r->t2 = q;
                } else {
                    r->t2 = e.param;
                    r->t1 = q;
                }
                snapped = true;
                break;
            }
            if (snapped) ++left; else RemoveRecord(list, node);
        }
        node = next;
    }
    return left;
}

int IntersectLinesOverlap(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    const int n = IntersectLineOverlap(LineOf(c1), c1->start.value, c1->end.value, LineOf(c2), c2->start.value,
                                       c2->end.value, CKHitArrays{t1, t2, pts, kinds, nullptr});
    int added = 0;
    for (int i = 0; i < n; ++i) {
        // Merging may swallow a hit, so only the records really appended are counted.
        if (IntersectionAdd(list, CKParam{t1[i], 1}, CKParam{t2[i], 1}, pts[i], 0.0, kinds[i], 0)) ++added;
    }
    return added;
}

int IntersectArcsOverlap(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    const int n = IntersectArcOverlap(ArcOf(c1), c1->start.value, c1->end.value, ArcOf(c2), c2->start.value,
                                      c2->end.value, CKHitArrays{t1, t2, pts, kinds, nullptr});
    int added = 0;
    for (int i = 0; i < n; ++i) {
        if (IntersectionAdd(list, CKParam{t1[i], ArcIndex(t1[i])}, CKParam{t2[i], ArcIndex(t2[i])}, pts[i], 0.0,
                            kinds[i], 0)) {
            ++added;
        }
    }
    return added;
}

// A line and an arc cannot share a stretch, so mixed pairs have nothing to add.
int IntersectOverlapByType(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    if (c1->type == kCurveLine && c2->type == kCurveLine) return IntersectLinesOverlap(c1, c2, list);
    if (c1->type == kCurveArc && c2->type == kCurveArc) return IntersectArcsOverlap(c1, c2, list);
    return 0;
}

int CurveSelfIntersect(const CKCurve* curve, CKList* list) {
    if (curve->type != kCurvePcurve && curve->type != kCurveSpline) return 0;
    // A list of its own keeps the removals below away from records the caller already has.
    CKList* temp = ListNew();
    if (!temp) return 0;
    int n = curve->type == kCurvePcurve ? IntersectPcurveSelf(PcurveOf(curve), temp)
                                        : SplineFamilySelfIntersect(curve, temp);
    if (CurveIsClosed(curve)) {
        // The seam of a closed curve meets itself at its start and end: no crossing.
        n -= IntersectionsRemoveAtParam(&curve->end, 1, temp, n);
        // Each self crossing has two parameters on the same curve, so the seam may stand on either
        // side.
        n -= IntersectionsRemoveAtParam(&curve->end, 2, temp, n);
    }
    if (curve->type == kCurveSpline) IntersectionsSnapParams(curve, curve, temp, n);
    // The records move to the caller's list; freeing the temporary one leaves them alive.
    ListConcat(list, temp);
    ListFree(temp);
    return n;
}

// Chooses the solver for a pair of types and appends its hits without clipping lines and arcs to
// their ranges. Only two lines or arcs can give -1, for coincident geometry, and then nothing has
// been appended.
int CurveIntersectByType(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    if (c1 == c2) return CurveSelfIntersect(c1, list);
    if (c1->type == kCurveCorner || c2->type == kCurveCorner) return 0;
    if (IsLineOrArc(c1) && IsLineOrArc(c2)) {
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        uint8_t flags[4] = {0, 0, 0, 0};
        const int n = SolveLinesArcs(c1, c2, t1, t2, pts, kinds, flags);
        if (n < 0) return -1;
        // Merged among themselves only: the caller's list may hold the hits of other pairs
        // at equal parameters.
        const CKNode* before = ListTail(list);
        int added = 0;
        for (int i = 0; i < n; ++i) {
            if (IntersectionAddAfter(list, before, ParamFor(c1, t1[i]), ParamFor(c2, t2[i]), pts[i], 0.0, kinds[i],
                                     flags[i])) {
                ++added;
            }
        }
        return added;
    }
    // The walks fill a separate list, so end removal and the final count concern this pair alone.
    CKList* temp = ListNew();
    if (!temp) return 0;
    int n = 0;
    const bool p1 = c1->type == kCurvePcurve, p2 = c2->type == kCurvePcurve;
    if (p1 && p2) {
        n = IntersectPcurvePcurve(PcurveOf(c1), PcurveOf(c2), temp);
    } else if (p1 && c2->type == kCurveLine) {
        n = IntersectPcurveLine(PcurveOf(c1), LineOf(c2), temp);
    } else if (p1 && c2->type == kCurveArc) {
        // Both halves of the circle are walked, since the arc's range may reach into the second.
        n = IntersectPcurveArc(PcurveOf(c1), ArcOf(c2), true, temp);
    } else if (p2 && c1->type == kCurveLine) {
        n = IntersectPcurveLine(PcurveOf(c2), LineOf(c1), temp);
        IntersectionsSwapLast(temp, n);
    } else if (p2 && c1->type == kCurveArc) {
        n = IntersectPcurveArc(PcurveOf(c2), ArcOf(c1), true, temp);
        IntersectionsSwapLast(temp, n);
    } else {
        n = SplineFamilyIntersect(c1, c2, temp);
    }
    n = RemoveClosedEnds(c1, c2, temp, n);
    // Counted afresh from the list, after the repeated ends have gone.
    const int count = ListCount(temp);
    ListConcat(list, temp);
    ListFree(temp);
    return count;
}

// The full intersection of two curves within their ranges. A curve with itself goes to the self
// intersection, and disjoint boxes end the call before any solving.
int CurveIntersect(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    if (c1 == c2) return CurveSelfIntersect(c1, list);
    if (!BoxesOverlap(&c1->box, &c2->box)) return 0;
    int n = CurveIntersectByType(c1, c2, list);
    // The solver saw unbounded geometry; the overlap routine takes the ranges and finds the
    // stretch they share, if there is one. Its records pass through the same clipping.
    if (n == -1 && c1->type == c2->type && IsLineOrArc(c1)) n = IntersectOverlapByType(c1, c2, list);
    if (n < 0) return n;
    return IntersectionsClipToRanges(c1, c2, n, list);
}

int IntersectLinesArcsFiltered(const CKCurve* c1, const CKCurve* c2, int n, double* t1s,
                               double* t2s, CKPoint* points, int* kinds) {
    const double res = Resolution();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (t1s[i] < c1->start.value - res || t1s[i] > c1->end.value + res) continue;
        if (t2s[i] < c2->start.value - res || t2s[i] > c2->end.value + res) continue;
        // Kept hits are packed to the front in place. The write position never passes the read
        // position, so nothing unread is lost: if the first of two hits is out of range, the
        // second moves to slot 0.
        t1s[k] = t1s[i];
        t2s[k] = t2s[i];
        points[k] = points[i];
        kinds[k] = kinds[i];
        ++k;
    }
    return k;
}

int CurveIntersectPoints(const CKCurve* c1, const CKCurve* c2, double* t1s, double* t2s,
                         CKPoint* points, int* kinds, uint8_t* flags) {
    // Negative results here are codes: -25 for one curve given twice, -4 for types other than
    // lines and arcs, -1 for coincident geometry. The boxes are tested before the types, so
    // disjoint curves of any type give 0.
    if (c1 == c2) return -25;
    if (!BoxesOverlap(&c1->box, &c2->box)) return 0;
    if (!IsLineOrArc(c1) || !IsLineOrArc(c2)) return -4;
    const int n = SolveLinesArcs(c1, c2, t1s, t2s, points, kinds, flags);
    if (n < 0) return n;
    return IntersectLinesArcsFiltered(c1, c2, n, t1s, t2s, points, kinds);
}

double CurveLengthBetween(const CKCurve* curve, const CKParam* from, const CKParam* to) {
    CKParam a = from ? *from : curve->start, b = to ? *to : curve->end;
    // The order of the two limits does not matter; the length is measured forwards. A null limit
    // stands for the curve's own end on that side.
    if (a.value > b.value) std::swap(a, b);
    switch (curve->type) {
    case kCurveLine: return LineRecordLength(LineOf(curve), a.value, b.value);
    case kCurveArc: return ArcRecordLength(ArcOf(curve), a.value, b.value);
    case kCurvePcurve: return PcurveRecordLength(PcurveOf(curve), a.value, b.value);
    case kCurveCorner: return 0.0;
    default: return SplineFamilyLength(curve, &a, &b);
    }
}

double CurveLength(const CKCurve* curve) { return CurveLengthBetween(curve, nullptr, nullptr); }

void CurveParamOrLimit(const CKCurve* curve, const CKParam* param, CKParam* out, bool atStart) {
    *out = param ? *param : (atStart ? curve->start : curve->end);
}

// Writes the next batch of points from the cursor towards the limit and moves the cursor on. Call
// it again with the same cursor until it returns true. A null limit means the curve's end when
// walking forward and its start when walking backward.
bool CurveToPoints(const CKCurve* curve, const CKParam* limit, CKParam* cursor, double tolerance,
                   bool forward, CKPoint* points, CKParam* params, int capacity, int* count) {
    const double res = Resolution();
    CKParam target;
    CurveParamOrLimit(curve, limit, &target, !forward);
    // The resolution keeps a cursor that stopped a rounding error short from starting another
    // walk.
    auto atLimit = [&] { return forward ? cursor->value >= target.value - res : cursor->value <= target.value + res; };
    // A walk resumed at its limit has only the end point left to write: the batch before filled
    // up just short of it.
    if (curve->type != kCurveCorner && capacity > 0 && atLimit()) {
        CKPoint end;
        if (!CurvePointAt(curve, &target, &end)) return false;
        points[0] = end;
        if (params) params[0] = target;
        *cursor = target;
        if (count) *count = 1;
        return true;
    }
    int written = 0;
    double position = cursor->value;
    // The walkers report through pointers: how many points they wrote and the parameter they
    // reached.
    const CKPointWalk walk{points, params, capacity, &written, &position};
    bool done;
    switch (curve->type) {
    case kCurveLine:
        done = LineToPoints(LineOf(curve), cursor->value, target.value, walk);
        cursor->value = position;
        // The walker returns only a value, so the index is set again to match it.
        cursor->index = 1;
        break;
    case kCurveArc:
        done = ArcToPoints(ArcOf(curve), cursor->value, target.value, tolerance, forward, walk);
        cursor->value = position;
        cursor->index = ArcIndex(position);
        break;
    case kCurvePcurve:
        done = PcurveToPoints(PcurveOf(curve), cursor->value, target.value, tolerance, forward, walk);
        cursor->value = position;
        cursor->index = static_cast<int32_t>(position);
        break;
    case kCurveCorner:
        if (count) *count = 0;
        return true;
    default:
        done = SplineFamilyToPoints(curve, cursor, &target, tolerance, forward, points, params, capacity, &written);
        break;
    }
    if (count) *count = written;
    // A walker that stops at its limit without saying it is done has finished, unless its batch
    // filled up before the end point: then the next call writes it.
    if (!done && atLimit()) {
        CKPoint end;
        // Room left in the batch means the walk ended by itself. With 50 of 50 written and the
        // last point short of the end, the result stays false, and the next call writes the end
        // through the branch at the top.
        done = written < capacity ||
               (written > 0 && CurvePointAt(curve, &target, &end) && PointsCoincide(points[written - 1], end));
    }
    return done;
}

// Feeds the whole walk to the callback in batches. A false from the callback stops the walk early,
// and its answer to the last batch becomes the result; without a callback the result tells whether
// the walk finished.
bool CurveToPointsAll(const CKCurve* curve, const CKParam* from, const CKParam* to,
                      double tolerance, CKPointBatchFn callback, void* user) {
    constexpr int kBatch = 50;
    CKPoint points[kBatch];
    CKParam cursor;
    CurveParamOrLimit(curve, from, &cursor, true);
    // A walk ends in a bounded number of calls: each call advances or completes.
    for (int guard = 0; guard < 1000000; ++guard) {
        int count = 0;
        const CKParam before = cursor;
        const bool done = CurveToPoints(curve, to, &cursor, tolerance, true, points, nullptr, kBatch, &count);
        bool result = done;
        if (callback) result = callback(points, count, user);
        if (done) return result;
        if (callback && !result) return false;
        // A cursor that stands still with at most one point written would repeat forever, so the
        // walk gives up.
        if (cursor.value <= before.value && count <= 1) return false;  // no progress
    }
    return false;
}

namespace {

// The state of one windowed walk, shared by the helpers below. The window is a square of side 2 *
// half with its border included; the arrays and the counter belong to the caller.
struct WindowWalk {
    const CKCurve* curve;
    CKPoint centre;
    double half;
    double tolerance;
    CKPoint* points;
    CKParam* params;
    int capacity;
    int* count;
};

bool Inside(const WindowWalk& w, CKPoint p) {
    return std::fabs(p.x - w.centre.x) <= w.half && std::fabs(p.y - w.centre.y) <= w.half;
}

// Both ends beyond one side of the window: the piece cannot enter it.
bool BeyondOneSide(const WindowWalk& w, CKPoint a, CKPoint b) {
    const double lx = w.centre.x - w.half, hx = w.centre.x + w.half;
    const double ly = w.centre.y - w.half, hy = w.centre.y + w.half;
    // Both points must lie beyond the same side. A piece from the left of the window to above it
    // passes this test and gets divided, since it may cut a corner.
    return (a.x < lx && b.x < lx) || (a.x > hx && b.x > hx) || (a.y < ly && b.y < ly) || (a.y > hy && b.y > hy);
}

// Appends a point and returns false only when the array is full. The repeat test comes first, so a
// repeated point does not fail on a full array.
bool Emit(WindowWalk& w, CKPoint p, CKParam t) {
    if (*w.count > 0) {
        const CKPoint& last = w.points[*w.count - 1];
        if (std::fabs(last.x - p.x) + std::fabs(last.y - p.y) <= 1e-12) return true;  // a seam written twice
    }
    if (*w.count >= w.capacity) return false;
    w.points[*w.count] = p;
    if (w.params) w.params[*w.count] = t;
    ++*w.count;
    return true;
}

// Writes the inside points of the piece a..b after a itself.
bool WindowPiece(WindowWalk& w, CKPoint a, CKParam ta, CKPoint b, CKParam tb, int depth) {
    if (BeyondOneSide(w, a, b)) return true;
    const bool ina = Inside(w, a), inb = Inside(w, b);
    const bool small = std::fabs(b.x - a.x) + std::fabs(b.y - a.y) <= 10.0 * w.tolerance;
    // Ends the division: both ends are inside, the piece is short against the tolerance, or the
    // depth limit is reached. Only b is written, and only if it is inside, because a was handled
    // by the piece before.
    if ((ina && inb) || small || depth > 60) return !inb || Emit(w, b, tb);
    CKParam tm{0.5 * (ta.value + tb.value), ta.index};
    // The middle can fall in the other half of the circle: 0.8 and 1.4 give 1.1, which belongs to
    // half 1 although a lies in half 0.
    if (w.curve->type == kCurveArc) ParamSyncIndex(&tm);
    CKPoint m;
    if (!CurvePointAt(w.curve, &tm, &m)) return !inb || Emit(w, b, tb);
    // The first half goes first, so points come out in order along the curve. A full array ends
    // the whole recursion.
    return WindowPiece(w, a, ta, m, tm, depth + 1) && WindowPiece(w, m, tm, b, tb, depth + 1);
}

}  // namespace

// Samples the curve but keeps the points inside a square window, adding points where a piece
// crosses its border. False can also mean a full array; the count then tells how many points were
// written.
bool CurveToPointsWindowed(const CKCurve* curve, CKPoint centre, double halfSize, double tolerance,
                           CKPoint* points, CKParam* params, int capacity, int* count) {
    if (!count) return false;
    *count = 0;
    // Written as negated comparisons so that a NaN tolerance or size is refused too.
    if (!curve || !points || !(tolerance > 0.0) || !(halfSize >= 0.0)) return false;
    WindowWalk w{curve, centre, halfSize, tolerance, points, params, capacity, count};
    constexpr int kBatch = 64;
    CKPoint batch[kBatch];
    CKParam batchParams[kBatch];
    CKParam cursor;
    CurveParamOrLimit(curve, nullptr, &cursor, true);
    // The last point is carried over from batch to batch, so the piece that joins two batches is
    // tested as well.
    bool havePrev = false;
    CKPoint prev{};
    CKParam prevParam{};
    // A walk ends in a bounded number of calls: each call advances or completes.
    for (int guard = 0; guard < 1000000; ++guard) {
        int n = 0;
        const CKParam before = cursor;
        const bool done = CurveToPoints(curve, nullptr, &cursor, tolerance, true, batch, batchParams, kBatch, &n);
        for (int i = 0; i < n; ++i) {
            if (!havePrev) {
                // The very first point has no piece before it, so it is written here.
                if (Inside(w, batch[i]) && !Emit(w, batch[i], batchParams[i])) return false;
            } else if (!WindowPiece(w, prev, prevParam, batch[i], batchParams[i], 0)) {
                return false;
            }
            havePrev = true;
            prev = batch[i];
            prevParam = batchParams[i];
        }
        if (done) return true;
        if (cursor.value <= before.value && n <= 1) return false;  // no progress
    }
    return false;
}

// The parameter is read only for pcurves and splines; a line has curvature 0 and an arc the same
// value everywhere. Corners and arcs of zero radius have none and give false.
bool CurveCurvatureAt(const CKCurve* curve, const CKParam* param, double* out) {
    double k = 0.0;
    switch (curve->type) {
    case kCurveLine: break;
    case kCurveArc:
        if (ArcOf(curve)->zeroRadius) return false;
        k = BulgeCurvature(&ArcOf(curve)->segment);
        break;
    case kCurvePcurve: k = PcurveRecordCurvature(PcurveOf(curve), param->value); break;
    case kCurveCorner: return false;
    default: {
        CKParam p = *param;
        if (!SplineRecordCurvature(SplineOf(curve), &p, &k)) return false;
        break;
    }
    }
    if (out) *out = k;
    return true;
}

int CurveExtremes(const CKCurve* curve, int axis, CKList* list) {
    const double s = curve->start.value, e = curve->end.value;
    switch (curve->type) {
    case kCurveArc: return ArcRecordExtremes(ArcOf(curve), s, e, axis, list);
    case kCurvePcurve: return PcurveRecordExtremes(PcurveOf(curve), s, e, axis, list);
    // A line has its extremes at its ends, so it adds no record; CurveExtremeValue looks at the
    // ends itself.
    case kCurveLine:
    case kCurveCorner: return 0;
    default: return SplineFamilyExtremes(curve, axis, list);
    }
}

// Finds the largest coordinate for a positive sense and the smallest otherwise. On an upper half
// circle from (1, 0) to (-1, 0) both ends have y = 0, and the record at the top raises the maximum
// to 1.
bool CurveExtremeValue(const CKCurve* curve, int axis, int sense, double* value) {
    CKPoint a, b;
    if (!CurveStartPoint(curve, &a) || !CurveEndPoint(curve, &b)) return false;
    double best = axis == 0 ? a.x : a.y;
    auto take = [&](double v) {
        if (sense > 0 ? v > best : v < best) best = v;
    };
    take(axis == 0 ? b.x : b.y);
    CKList* list = ListNew();
    // Without memory for the list, the ends alone decide.
    if (list) {
        CurveExtremes(curve, axis, list);
        for (CKNode* n = ListHead(list); n; n = NodeNext(n)) take(static_cast<CKExtreme*>(NodeData(n))->coordinate);
        ListFreeWith(list, MemFree);
    }
    if (value) *value = best;
    return true;
}

void CurveMidParam(const CKCurve* curve, CKParam* out) {
    // The middle of the parameter range, not of the length: on a pcurve with two segments 1 and 9
    // long it is the vertex between them. The index is then brought into line with the value.
    out->value = (curve->start.value + curve->end.value) / 2.0;
    ParamSyncByType(curve, out);
}

bool CurveMidPoint(const CKCurve* curve, CKPoint* point) {
    CKParam m;
    CurveMidParam(curve, &m);
    return CurvePointAt(curve, &m, point);
}

bool CurveMidPointTangent(const CKCurve* curve, int sense, CKPoint* point, CKPoint* tangent) {
    CKParam m;
    CurveMidParam(curve, &m);
    CKPoint t;
    if (!CurvePointTangentAt(curve, &m, point, &t)) return false;
    // A sense of -1 turns the tangent against the direction of travel; other values leave it.
    if (tangent) *tangent = sense == -1 ? VecNegate(t) : t;
    return true;
}

// The limit moves on a copy, so the source keeps its range, and the caller owns the result. The
// three functions after this one work the same way.
CKCurve* CurveCopyWithStart(const CKCurve* curve, CKParam param) {
    CKCurve* c = CurveCopy(curve);
    return c ? CurveSetStart(c, param) : nullptr;
}

CKCurve* CurveCopyWithEnd(const CKCurve* curve, CKParam param) {
    CKCurve* c = CurveCopy(curve);
    return c ? CurveSetEnd(c, param) : nullptr;
}

CKCurve* CurveCopyWithStartValue(const CKCurve* curve, double value) {
    CKCurve* c = CurveCopy(curve);
    return c ? CurveSetStartValue(c, value) : nullptr;
}

CKCurve* CurveCopyWithEndValue(const CKCurve* curve, double value) {
    CKCurve* c = CurveCopy(curve);
    return c ? CurveSetEndValue(c, value) : nullptr;
}

CKCurve* CurveCopyWithRangeValues(const CKCurve* curve, double start, double end) {
    CKCurve* c = CurveCopy(curve);
    if (!c) return nullptr;
    // A reversed range is ignored, and the copy comes back with the range of its source.
    if (start > end) return c;
    return CurveSetRangeValues(c, start, end);
}

CKCurve* CurveCopyTrimmed(const CKCurve* curve, const CKParam* from, const CKParam* to) {
    // Measured before copying, so a stretch no longer than the tolerance costs no allocation and
    // gives null.
    if (CurveLengthBetween(curve, from, to) <= ModelTol()) return nullptr;
    CKCurve* c = CurveCopy(curve);
    if (!c) return nullptr;
    // A missing limit leaves that end where the source has it.
    if (from) CurveSetStart(c, *from);
    if (to) CurveSetEnd(c, *to);
    return c;
}

}  // namespace velmora::kernel
