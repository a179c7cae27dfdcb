/*
 * Answers geometric questions about edges and loops: points, tangents, angles, offsets, midpoints,
 * neighbours and sides. An edge is a curve with a sense, and the functions here turn curve results
 * into the edge's own direction, swapping the ends and flipping tangents and offsets when the edge
 * runs against its curve. The start and end queries pick a parameter through EdgeStartParam or
 * EdgeEndParam and pass it to the matching query at a parameter; loop queries delegate to the
 * first or last edge or walk the edge list. LoopUpdateClosed stores its result in the loop, so
 * EdgePrev and EdgeNext may change that flag even though they take a const edge.
 */
#include "kernel/regions/edge_loop_queries.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Any sense other than 1 counts as reversed. The edge is not tested for null here, so callers
// check HasCurve first.
bool Forward(const CKEdge* edge) { return edge->sense == 1; }

bool HasCurve(const CKEdge* edge) { return edge && edge->curve; }

}  // namespace

// `point` may be null to ask only whether the curve can be evaluated there; it is written on
// success only.
bool EdgePointAt(const CKEdge* edge, const CKParam* t, CKPoint* point) {
    if (!HasCurve(edge) || !t) return false;
    CKPoint p;
    if (!CurveEvaluate(edge->curve, t, 0, &p)) return false;
    if (point) *point = p;
    return true;
}

// The tangent points along the edge, not the curve, and is not normalised here; callers that need
// a unit vector do that themselves.
bool EdgeTangentAt(const CKEdge* edge, const CKParam* t, CKPoint* tangent) {
    if (!HasCurve(edge) || !t) return false;
    CKPoint v;
    if (!CurveTangentAt(edge->curve, t, &v)) return false;
    if (tangent) *tangent = Forward(edge) ? v : VecNegate(v);
    return true;
}

// The point is written first, so it may already be set when the tangent fails and the result is
// false.
bool EdgePointTangentAt(const CKEdge* edge, const CKParam* t, CKPoint* point, CKPoint* tangent) {
    if (!EdgePointAt(edge, t, point)) return false;
    return !tangent || EdgeTangentAt(edge, t, tangent);
}

// Returns 0 on failure as well, which cannot be told from an edge running along the x axis.
double EdgeTangentAngleAt(const CKEdge* edge, const CKParam* t) {
    CKPoint v, u;
    if (!EdgeTangentAt(edge, t, &v) || !VecNormalise(v, &u)) return 0.0;
    const double a = VecAngle(u);
    // An angle that rounding left just short of a full turn is folded to 0, so that nearly equal
    // directions do not compare as almost 2 pi apart.
    return a >= kTwoPi - Resolution() ? 0.0 : a;
}

// The distance changes sign with the sense, so a given distance stays on the same side of the
// direction of travel whichever way the curve runs.
bool EdgeOffsetPointAt(const CKEdge* edge, const CKParam* t, double distance, CKPoint* point) {
    if (!HasCurve(edge) || !t) return false;
    CKPoint p;
    if (!CurveOffsetPointAt(edge->curve, t, Forward(edge) ? distance : -distance, &p)) return false;
    if (point) *point = p;
    return true;
}

// These two need an edge with a curve; the functions below test for that before calling them.
CKParam EdgeStartParam(const CKEdge* edge) { return Forward(edge) ? edge->curve->start : edge->curve->end; }
CKParam EdgeEndParam(const CKEdge* edge) { return Forward(edge) ? edge->curve->end : edge->curve->start; }

bool EdgeStartPoint(const CKEdge* edge, CKPoint* point) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeStartParam(edge);
    return EdgePointAt(edge, &t, point);
}

bool EdgeEndPoint(const CKEdge* edge, CKPoint* point) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeEndParam(edge);
    return EdgePointAt(edge, &t, point);
}

bool EdgeStartTangent(const CKEdge* edge, CKPoint* tangent) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeStartParam(edge);
    return EdgeTangentAt(edge, &t, tangent);
}

bool EdgeEndTangent(const CKEdge* edge, CKPoint* tangent) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeEndParam(edge);
    return EdgeTangentAt(edge, &t, tangent);
}

bool EdgeStartPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeStartParam(edge);
    return EdgePointTangentAt(edge, &t, point, tangent);
}

bool EdgeEndPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeEndParam(edge);
    return EdgePointTangentAt(edge, &t, point, tangent);
}

double EdgeStartAngle(const CKEdge* edge) {
    if (!HasCurve(edge)) return 0.0;
    const CKParam t = EdgeStartParam(edge);
    return EdgeTangentAngleAt(edge, &t);
}

double EdgeEndAngle(const CKEdge* edge) {
    if (!HasCurve(edge)) return 0.0;
    const CKParam t = EdgeEndParam(edge);
    return EdgeTangentAngleAt(edge, &t);
}

bool EdgeStartOffsetPoint(const CKEdge* edge, double distance, CKPoint* point) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeStartParam(edge);
    return EdgeOffsetPointAt(edge, &t, distance, point);
}

bool EdgeEndOffsetPoint(const CKEdge* edge, double distance, CKPoint* point) {
    if (!HasCurve(edge)) return false;
    const CKParam t = EdgeEndParam(edge);
    return EdgeOffsetPointAt(edge, &t, distance, point);
}

bool EdgeMidPoint(const CKEdge* edge, CKPoint* point) {
    if (!HasCurve(edge)) return false;
    // The direction does not matter here, since no tangent is asked for; EdgeMidPointTangent
    // passes the real sense.
    return CurveMidPointTangent(edge->curve, 1, point, nullptr);
}

// The edge is not const because the position keeps a pointer to it. The position is filled before
// the point is evaluated, so it may be set even when the result is false.
bool EdgeMidPosition(CKEdge* edge, CKPoint* point, CKEdgePos* position) {
    if (!position) return EdgeMidPoint(edge, point);
    if (!HasCurve(edge)) return false;
    position->edge = edge;
    CurveMidParam(edge->curve, &position->param);
    return !point || EdgePointAt(edge, &position->param, point);
}

bool EdgeMidPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent) {
    if (!HasCurve(edge)) return false;
    return CurveMidPointTangent(edge->curve, Forward(edge) ? 1 : -1, point, tangent);
}

// The result is a parameter of the curve, the same for either sense.
bool EdgeMidParam(const CKEdge* edge, CKParam* t) {
    if (!HasCurve(edge) || !t) return false;
    CurveMidParam(edge->curve, t);
    return true;
}

// Runs from the edge's start to its end, so it is close to zero for a closed edge and cannot serve
// as a direction there.
bool EdgeChord(const CKEdge* edge, CKPoint* vector) {
    CKPoint s, e;
    if (!EdgeStartPoint(edge, &s) || !EdgeEndPoint(edge, &e)) return false;
    if (vector) *vector = VecSub(e, s);
    return true;
}

bool EdgeIsClosed(const CKEdge* edge) { return HasCurve(edge) && CurveIsClosed(edge->curve); }

// `from` and `to` follow the edge's direction, and a null one leaves its end alone. On a reversed
// edge from = 8 and to = 2 set the curve to start at 2 and end at 8, and EdgeStartParam then gives
// 8.
bool EdgeSetParams(CKEdge* edge, const CKParam* from, const CKParam* to) {
    if (!HasCurve(edge)) return false;
    const CKParam* s = Forward(edge) ? from : to;
    const CKParam* e = Forward(edge) ? to : from;
    if (s) {
        // Synchronised on a copy, as the caller's parameter is const.
        CKParam p = *s;
        ParamSyncByType(edge->curve, &p);
        CurveSetStart(edge->curve, p);
    }
    if (e) {
        CKParam p = *e;
        ParamSyncByType(edge->curve, &p);
        CurveSetEnd(edge->curve, p);
    }
    return true;
}

bool EdgeSetParamsChecked(CKEdge* edge, const CKParam* from, const CKParam* to) {
    if (!HasCurve(edge)) return false;
    const CKParam* s = Forward(edge) ? from : to;
    const CKParam* e = Forward(edge) ? to : from;
    bool ok = true;
    if (s) {
        CKParam p = *s;
        ParamSyncByType(edge->curve, &p);
        // The call stands before `&& ok`, so the result is gathered without skipping a step: the
        // curve's end is still tried when its start was refused, and false can mean that one of
        // the two was changed.
        ok = CurveSetStartChecked(edge->curve, p) != nullptr && ok;
    }
    if (e) {
        CKParam p = *e;
        ParamSyncByType(edge->curve, &p);
        ok = CurveSetEndChecked(edge->curve, p) != nullptr && ok;
    }
    return ok;
}

// Gives -1 without a curve, so a test for > 0 rules out both missing curves and edges without
// extent.
double EdgeSize(const CKEdge* edge) { return HasCurve(edge) ? CurveExtent(edge->curve) : -1.0; }

int EdgeArcParams(const CKEdge* edge, double c, double s, CKParam* out) {
    return HasCurve(edge) ? CurveParamsAtDirection(edge->curve, c, s, out) : 0;
}

// Searches the loop's list for the edge, so the cost grows with the loop's length. The first edge
// has a predecessor only when the loop's ends meet, which is measured anew here; in a closed loop
// of one edge that is the edge itself.
CKEdge* EdgePrev(const CKEdge* edge) {
    if (!edge || !edge->loop) return nullptr;
    CKLoop* loop = edge->loop;
    CKNode* n = ListFind(loop->edges, edge);
    if (!n) return nullptr;
    if (NodePrev(n)) return static_cast<CKEdge*>(NodeData(NodePrev(n)));
    return LoopUpdateClosed(loop) ? LoopLastEdge(loop) : nullptr;
}

// Mirror of EdgePrev: past the last edge it returns the first, provided the loop is closed.
CKEdge* EdgeNext(const CKEdge* edge) {
    if (!edge || !edge->loop) return nullptr;
    CKLoop* loop = edge->loop;
    CKNode* n = ListFind(loop->edges, edge);
    if (!n) return nullptr;
    if (NodeNext(n)) return static_cast<CKEdge*>(NodeData(NodeNext(n)));
    return LoopUpdateClosed(loop) ? LoopFirstEdge(loop) : nullptr;
}

bool EdgePositionIsSmooth(const CKEdgePos* position) {
    if (!position || !HasCurve(position->edge)) return false;
    const CKEdge* edge = position->edge;
    const double r = Resolution(), t = position->param.value;
    const CKCurve* c = edge->curve;
    // Away from both curve ends by more than the resolution no joint is involved, and the position
    // counts as smooth.
    if (t > c->start.value + r && t < c->end.value - r) return true;
    const bool atCurveEnd = t >= c->end.value - r;
    // Turns the curve's end into the edge's: on a reversed edge a position at the curve's start is
    // where the edge ends, so the joint with the next edge is the one to test.
    const bool atEdgeEnd = Forward(edge) ? atCurveEnd : !atCurveEnd;
    CKPoint a, b;
    if (atEdgeEnd) {
        const CKEdge* next = EdgeNext(edge);
        // Without a neighbour, as at the open end of a loop, the position is not smooth.
        return next && EdgeEndTangent(edge, &a) && EdgeStartTangent(next, &b) && VecIsParallel(a, b);
    }
    const CKEdge* prev = EdgePrev(edge);
    return prev && EdgeEndTangent(prev, &a) && EdgeStartTangent(edge, &b) && VecIsParallel(a, b);
}

CKEdge* LoopFirstEdge(const CKLoop* loop) { return loop ? static_cast<CKEdge*>(ListFirstData(loop->edges)) : nullptr; }
CKEdge* LoopLastEdge(const CKLoop* loop) { return loop ? static_cast<CKEdge*>(ListLastData(loop->edges)) : nullptr; }

// A null loop gives a null edge, which the edge queries refuse, so these loop queries need no test
// of their own.
bool LoopStartPoint(const CKLoop* loop, CKPoint* point) { return EdgeStartPoint(LoopFirstEdge(loop), point); }
bool LoopEndPoint(const CKLoop* loop, CKPoint* point) { return EdgeEndPoint(LoopLastEdge(loop), point); }

bool LoopStartPointTangent(const CKLoop* loop, CKPoint* point, CKPoint* tangent) {
    return EdgeStartPointTangent(LoopFirstEdge(loop), point, tangent);
}

bool LoopEndPointTangent(const CKLoop* loop, CKPoint* point, CKPoint* tangent) {
    return EdgeEndPointTangent(LoopLastEdge(loop), point, tangent);
}

bool LoopStartOffsetPoint(const CKLoop* loop, double distance, CKPoint* point) {
    return EdgeStartOffsetPoint(LoopFirstEdge(loop), distance, point);
}

bool LoopEndOffsetPoint(const CKLoop* loop, double distance, CKPoint* point) {
    return EdgeEndOffsetPoint(LoopLastEdge(loop), distance, point);
}

// Each axis is compared on its own, so a gap of 0.9 tolerances in both x and y still counts as
// closed. When an end point cannot be found the result is false and the stored flag keeps its
// earlier value.
bool LoopUpdateClosed(CKLoop* loop) {
    CKPoint s, e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e)) return false;
    const double m = ModelTol();
    loop->closed = std::fabs(s.x - e.x) <= m && std::fabs(s.y - e.y) <= m;
    return loop->closed != 0;
}

// Tests only the seam between the last and the first edge, not the joints inside the loop.
bool LoopIsSmoothClosed(CKLoop* loop) {
    CKPoint a, b;
    return LoopUpdateClosed(loop) && EdgeStartTangent(LoopFirstEdge(loop), &a) &&
           EdgeEndTangent(LoopLastEdge(loop), &b) && VecIsParallel(a, b);
}

// Not the middle of the loop's length: it takes the midpoint of the first edge that yields one.
bool LoopMidPoint(const CKLoop* loop, CKPoint* point, CKEdgePos* position) {
    if (!loop || ListCount(loop->edges) == 0) return false;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdgePos pos;
        CKPoint p;
        if (EdgeMidPosition(static_cast<CKEdge*>(NodeData(n)), &p, &pos)) {
            if (point) *point = p;
            if (position) *position = pos;
            return true;
        }
    }
    // No edge gave a midpoint, so the loop's start point stands in for it.
    CKEdge* first = LoopFirstEdge(loop);
    if (position && first && first->curve) *position = CKEdgePos{first, EdgeStartParam(first)};
    return LoopStartPoint(loop, point);
}

// An edge qualifies when it has at least one bit of the mask. There is no fallback to the start
// point, so false means that no such edge gave a midpoint.
bool LoopMidPointWithFlags(const CKLoop* loop, int32_t mask, CKPoint* point, CKEdgePos* position) {
    if (!loop) return false;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = static_cast<CKEdge*>(NodeData(n));
        if (!(e->flags & mask)) continue;
        CKEdgePos pos;
        CKPoint p;
        if (EdgeMidPosition(e, &p, &pos)) {
            if (point) *point = p;
            if (position) *position = pos;
            return true;
        }
    }
    return false;
}

// Compares edge midpoints only, so a long edge passing close to the point can lose to a short one
// whose middle is nearer.
bool LoopNearestMidPoint(const CKLoop* loop, CKPoint point, CKPoint* midPoint, CKEdgePos* position) {
    if (!loop || ListCount(loop->edges) == 0) return false;
    bool found = false;
    double best = 0.0;
    CKPoint bestPoint{};
    CKEdgePos bestPos{};
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdgePos pos;
        CKPoint p;
        if (!EdgeMidPosition(static_cast<CKEdge*>(NodeData(n)), &p, &pos)) continue;
        const double d = PointDistance(p, point);
        // The strict comparison keeps the earlier edge when two midpoints are equally far.
        if (!found || d < best) {
            found = true;
            best = d;
            bestPoint = p;
            bestPos = pos;
        }
    }
    if (!found) {
        CKEdge* first = LoopFirstEdge(loop);
        if (!first->curve || !LoopStartPoint(loop, &bestPoint)) return false;
        bestPos = CKEdgePos{first, EdgeStartParam(first)};
    }
    if (midPoint) *midPoint = bestPoint;
    if (position) *position = bestPos;
    return true;
}

// Modes 1 and 2 fix the side without looking at the loop; only mode 3 measures it. There 0 means
// on the loop within the model tolerance, or that no nearest point or tangent was found.
int LoopSideOfPoint(const CKLoop* loop, CKPoint point, int mode) {
    if (mode == 1) return 1;
    if (mode == 2) return -1;
    if (mode != 3) return 0;
    CKEdgePos pos;
    CKPoint foot, t, u;
    if (!LoopNearestPoint(loop, point, true, &pos, &foot)) return 0;
    // A unit tangent makes the cross value the point's distance across the loop, so the model
    // tolerance means the same for every curve parametrisation.
    if (!EdgeTangentAt(pos.edge, &pos.param, &t) || !VecNormalise(t, &u)) return 0;
    const CKPoint d = VecSub(point, foot);
    // Positive to the right of the direction of travel: with tangent (1, 0) and the point 2 below
    // its foot, d = (0, -2) gives 0 * 0 - (-2) * 1 = 2, so the result is 1.
    const double cross = d.x * u.y - d.y * u.x;
    if (std::fabs(cross) <= ModelTol()) return 0;
    return cross > 0.0 ? 1 : -1;
}

// Walks from the tail past edges with no curve or no extent, which have no usable direction; null
// when the loop holds nothing else.
CKEdge* LoopLastSizedEdge(const CKLoop* loop) {
    if (!loop) return nullptr;
    for (CKNode* n = ListTail(loop->edges); n; n = NodePrev(n)) {
        CKEdge* e = static_cast<CKEdge*>(NodeData(n));
        if (EdgeSize(e) > 0.0) return e;
    }
    return nullptr;
}

// One shared bit is enough for a match, so a mask of 0 finds nothing.
CKEdge* LoopFirstEdgeWithFlags(const CKLoop* loop, int32_t mask) {
    if (!loop) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = static_cast<CKEdge*>(NodeData(n));
        if (e->flags & mask) return e;
    }
    return nullptr;
}

// An edge must have none of the mask's bits; a mask of 0 therefore gives the first edge.
CKEdge* LoopFirstEdgeWithoutFlags(const CKLoop* loop, int32_t mask) {
    if (!loop) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = static_cast<CKEdge*>(NodeData(n));
        if (!(e->flags & mask)) return e;
    }
    return nullptr;
}

// The same test as LoopFirstEdgeWithoutFlags, taken from the tail.
CKEdge* LoopLastEdgeWithoutFlags(const CKLoop* loop, int32_t mask) {
    if (!loop) return nullptr;
    for (CKNode* n = ListTail(loop->edges); n; n = NodePrev(n)) {
        CKEdge* e = static_cast<CKEdge*>(NodeData(n));
        if (!(e->flags & mask)) return e;
    }
    return nullptr;
}

int32_t LoopEdgeCount(const CKLoop* loop) { return loop ? ListCount(loop->edges) : 0; }

// Counts list entries over all loops, including edges without a curve; a null region has none.
int32_t RegionEdgeCount(const CKRegion* region) {
    int32_t n = 0;
    if (!region) return 0;
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l)) n += LoopEdgeCount(static_cast<CKLoop*>(NodeData(l)));
    return n;
}

}  // namespace velmora::kernel
