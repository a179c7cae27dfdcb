/*
 * Walks loops edge by edge and reorders, extends, rounds, measures, cuts or probes them. Most
 * functions take a position as an edge with a parameter on it, find it through the nearest-point
 * or length helpers, and pass it to the functions that split or restart the loop. Length walks go
 * from the curve level (CurveParamAtLength) through the edge, which accounts for its sense, to the
 * whole loop. Curve hits are built the same way, from one edge up to a list of loops, with
 * everything appended to the caller's list. Functions that depend on a loop being open or closed
 * refresh that state first with LoopUpdateClosed.
 */
#include "kernel/regions/loop_walks.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_fillet.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/edge_queries.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/loop_probes.h"

#include <cmath>
#include <utility>
#include <vector>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKLoop* LoopAt(CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }

// Both ends are widened by the resolution, so a parameter that rounding has pushed just past an
// end still counts as on the curve.
bool InRange(const CKCurve* c, double t) {
    const double r = Resolution();
    return t >= c->start.value - r && t <= c->end.value + r;
}

// Returns null if either the line or its edge cannot be made. On success the edge holds the curve;
// on failure the curve is freed here, so the caller has nothing to clean up.
CKEdge* LineEdge(CKPoint a, CKPoint b) {
    CKCurve* c = CurveLineFromPoints(a, b);
    CKEdge* e = c ? EdgeNew(nullptr, c, 1) : nullptr;
    if (c && !e) CurveFree(c);
    return e;
}

// Reorders a list greedily by nearest start to the previous end.
template <typename StartFn, typename EndFn>
void OrderNearest(CKList* list, const CKPoint* point, StartFn startOf, EndFn endOf) {
    // Greedy, not a shortest overall path. Items running 0 to 10, 50 to 60 and 11 to 20 come out
    // as first, third, second, because 11 is the start nearest to 10. Items are not reversed, even
    // if their far end is nearer.
    if (ListCount(list) < 2) return;
    std::vector<void*> rest;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) rest.push_back(NodeData(n));
    std::vector<void*> order;
    auto takeNearest = [&](CKPoint p) {
        size_t best = 0;
        double bestD = 0.0;
        for (size_t i = 0; i < rest.size(); ++i) {
            CKPoint s;
            // An item without a start point counts as infinitely far, so it is taken only when
            // nothing measurable is left. Ties keep the earlier item, because the comparison is
            // strict.
            const double d = startOf(rest[i], &s) ? PointDistance(s, p) : HUGE_VAL;
            if (i == 0 || d < bestD) {
                best = i;
                bestD = d;
            }
        }
        order.push_back(rest[best]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best));
    };
    // With a point, the first item is chosen by distance as well; without one, the list's first
    // item keeps its place and the rest follow it.
    if (point) {
        takeNearest(*point);
    } else {
        order.push_back(rest.front());
        rest.erase(rest.begin());
    }
    while (!rest.empty()) {
        CKPoint e{};
        // An item without an end continues from its start; if that is missing too, the search goes
        // on from the origin.
        if (!endOf(order.back(), &e)) startOf(order.back(), &e);
        takeNearest(e);
    }
    // Only the data pointers are rewritten. The nodes stay where they are, so a node held by a
    // caller may carry a different item afterwards.
    CKNode* n = ListHead(list);
    for (void* d : order) {
        n->data = d;
        n = NodeNext(n);
    }
}

}  // namespace

// The edge positions and the two curve parameters must change places together, or t1 would no
// longer belong to the first edge.
void HitSwap(CKHit* hit) {
    if (!hit) return;
    std::swap(hit->first, hit->second);
    if (hit->intersection) std::swap(hit->intersection->t1, hit->intersection->t2);
}

// Tests every edge of a against every edge of b, with a's edge passed first. Passing one loop as
// both arguments also pairs each edge with itself and visits each pair in both orders.
int LoopPairHits(CKLoop* a, CKLoop* b, CKList* hits) {
    if (!a || !b || !hits) return 0;
    int count = 0;
    for (CKNode* n = ListHead(a->edges); n; n = NodeNext(n))
        for (CKNode* m = ListHead(b->edges); m; m = NodeNext(m)) count += EdgePairHits(EdgeAt(n), EdgeAt(m), false, false, hits);
    return count;
}

void LoopListFreeLinks(CKList* loops) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopFreeLinks(LoopAt(n));
}

// A missing link gives 0, the same answer as two links at one position, so callers that must tell
// these apart have to test for null themselves.
int LinkCompare(const CKLink* a, const CKLink* b) {
    if (!a || !b) return 0;
    return PositionCompare(a->edge, &a->param, b->edge, &b->param);
}

// One shared bit is enough to qualify; a mask of 0 matches no edge.
bool EdgeProjectPointMasked(const CKEdge* edge, int32_t mask, CKPoint point, CKParam* param, CKPoint* foot) {
    if (!edge || !(edge->flags & mask)) return false;
    return EdgeProjectPoint(edge, point, param, foot);
}

bool EdgesNearestPointMasked(const CKList* edges, int32_t mask, CKPoint point, bool ends, CKEdgePos* position,
                             CKPoint* nearest) {
    std::vector<CKEdge*> picked;
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n))
        if (EdgeAt(n)->flags & mask) picked.push_back(EdgeAt(n));
    // The emptiness test comes first, so when no edge has a wanted flag the outputs are left
    // untouched.
    return !picked.empty() && EdgesNearestPoint(picked.data(), picked.size(), point, ends, position, nearest);
}

double LoopPointDistance(const CKLoop* loop, CKPoint point) {
    CKPoint f;
    // The negative result means that no nearest point was found. Test for it before comparing with
    // a limit, since -1 would pass any "closer than" check.
    if (!LoopNearestPoint(loop, point, true, nullptr, &f)) return -1.0;
    return PointDistance(point, f);
}

bool LoopRotateToEdge(CKLoop* loop, CKEdge* edge) {
    if (!edge || !edge->curve || !loop || !ListFind(loop->edges, edge)) return false;
    // The position is the edge's own start, so the loop is asked to begin at an existing joint and
    // not inside an edge.
    const CKEdgePos start{edge, EdgeStartParam(edge)};
    return LoopStartAt(loop, &start) == 1;
}

bool LoopRotateToNearest(CKLoop* loop, CKPoint point) {
    CKEdgePos pos;
    // Only the edge of the nearest point is used: the loop begins at that edge's start, which can
    // be well away from the point. To cut at the nearest point itself, use LoopSplitAtNearest.
    return LoopNearestPoint(loop, point, true, &pos, nullptr) && LoopRotateToEdge(loop, pos.edge);
}

CKEdge* LoopSplitAtNearest(CKLoop* loop, CKPoint point, CKEdgePos* position) {
    CKEdgePos pos;
    if (!LoopNearestPoint(loop, point, true, &pos, nullptr)) return nullptr;
    // Filled before the split, so it describes the edge as it was found and stays filled even if
    // the split fails.
    if (position) *position = pos;
    return LoopSplitEdgeAt(loop, &pos);
}

int LoopStartAtEdgeMiddle(CKLoop* loop, CKEdge* edge, const CKPoint* point) {
    if (!loop || ListCount(loop->edges) == 0) return 0;
    CKEdgePos pos;
    // The edge takes precedence over the point, and with neither the first edge's middle is used.
    // A given edge that has no middle position fails at once and does not fall back to the point.
    if (edge) {
        if (!EdgeMidPosition(edge, nullptr, &pos)) return 0;
    } else if (point) {
        if (!LoopNearestMidPoint(loop, *point, nullptr, &pos)) return 0;
    } else if (!EdgeMidPosition(LoopFirstEdge(loop), nullptr, &pos)) {
        return 0;
    }
    return LoopStartAt(loop, &pos);
}

void LoopListOrderNearest(CKList* loops, const CKPoint* point) {
    OrderNearest(
        loops, point, [](void* l, CKPoint* p) { return LoopStartPoint(static_cast<CKLoop*>(l), p); },
        [](void* l, CKPoint* p) { return LoopEndPoint(static_cast<CKLoop*>(l), p); });
}

void EdgeListOrderNearest(CKList* edges, const CKPoint* point) {
    OrderNearest(
        edges, point, [](void* e, CKPoint* p) { return EdgeStartPoint(static_cast<CKEdge*>(e), p); },
        [](void* e, CKPoint* p) { return EdgeEndPoint(static_cast<CKEdge*>(e), p); });
}

bool LoopExtendStart(CKLoop* loop, double length) {
    CKPoint s, t, u;
    if (!loop || LoopUpdateClosed(loop) || !LoopStartPointTangent(loop, &s, &t) || !VecNormalise(t, &u)) return false;
    // The new line ends at the old start, so the loop's direction is kept. With the start at (0,
    // 0), tangent (1, 0) and length 5 it runs from (-5, 0) to (0, 0). The tangent is normalised
    // first, or its size would scale the length.
    CKEdge* e = LineEdge({s.x - length * u.x, s.y - length * u.y}, s);
    if (!e) return false;
    e->loop = loop;
    ListAdd(loop->edges, e, 1);
    BoxUnion(&loop->box, &e->curve->box);
    return true;
}

bool LoopExtendEnd(CKLoop* loop, double length) {
    CKPoint s, t, u;
    if (!loop || LoopUpdateClosed(loop) || !LoopEndPointTangent(loop, &s, &t) || !VecNormalise(t, &u)) return false;
    // Starts at the old end and follows the end tangent outwards, the mirror case of
    // LoopExtendStart.
    CKEdge* e = LineEdge(s, {s.x + length * u.x, s.y + length * u.y});
    if (!e) return false;
    e->loop = loop;
    ListAppend(loop->edges, e);
    BoxUnion(&loop->box, &e->curve->box);
    return true;
}

bool LoopExtend(CKLoop* loop, double length) {
    if (!loop || LoopUpdateClosed(loop)) return false;
    // Both results are stored before they are combined, so the end is still tried when the start
    // fails. A false result can therefore leave the loop extended at one end.
    const bool start = LoopExtendStart(loop, length);
    const bool end = LoopExtendEnd(loop, length);
    return start && end;
}

// Returns the arc edge without putting it in a loop; the caller inserts it after e1. Lines (0,
// 0)-(10, 0) and (10, 0)-(10, 10) with radius 2 end up touching the arc at (8, 0) and (10, 2).
CKEdge* EdgeFilletNext(CKEdge* e1, CKEdge* e2, double radius) {
    if (!e1 || !e2 || !e1->curve || !e2->curve || !(radius > 0.0)) return nullptr;
    CKParam t1, t2;
    CKPoint p1, p2, centre;
    if (!CurveFillet(e1->curve, e2->curve, radius, &t1, &t2, &p1, &p2, &centre)) return nullptr;
    // Both touching points must lie on the present stretches of the curves; a radius too large for
    // either edge is refused here.
    if (!InRange(e1->curve, t1.value) || !InRange(e2->curve, t2.value)) return nullptr;
    EdgeSyncParam(e1, &t1);
    EdgeSyncParam(e2, &t2);
    CKPoint tangent;
    // The arc leaves e1 in e1's own direction of travel, which together with the two touching
    // points fixes the arc.
    if (!EdgeTangentAt(e1, &t1, &tangent)) return nullptr;
    CKCurve* arc = CurveArcTangentPoints(p1, tangent, p2);
    if (!arc) return nullptr;
    CKEdge* edge = EdgeNew(nullptr, arc, 1);
    if (!edge) {
        CurveFree(arc);
        return nullptr;
    }
    // The edges are trimmed last, once the arc edge exists, so every failure above leaves them at
    // their old length. e1 loses its tail and e2 its head.
    EdgeSetParams(e1, nullptr, &t1);
    EdgeSetParams(e2, &t2, nullptr);
    return edge;
}

bool LoopFillet(CKLoop* loop, double radius, CKNode* from) {
    if (!loop || ListCount(loop->edges) < 2) return false;
    const bool closed = LoopUpdateClosed(loop);
    // The nodes are collected before any arc is inserted; a live walk would meet the new arcs and
    // try to round the corners between them and their neighbours.
    std::vector<CKNode*> nodes;
    for (CKNode* n = from ? from : ListHead(loop->edges); n; n = NodeNext(n)) nodes.push_back(n);
    // Repeating the head adds the corner between the last and first edge: a closed loop of four
    // edges gives five entries and four corners. With a later start node, the corners before it
    // are left alone.
    if (closed) nodes.push_back(ListHead(loop->edges));
    bool ok = true;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        CKEdge* arc = EdgeFilletNext(EdgeAt(nodes[i]), EdgeAt(nodes[i + 1]), radius);
        if (!arc) {
            // A corner that cannot be rounded stays as it is and the walk goes on, so false means
            // that at least one corner failed, not that the loop is unchanged.
            ok = false;
            continue;
        }
        arc->loop = loop;
        ListInsertAfter(loop->edges, nodes[i], arc);
    }
    // Trimming can shrink the loop, and a box union could only grow the box, so it is recomputed
    // from the edges.
    LoopUpdateBox(loop);
    LoopUpdateClosed(loop);
    return ok;
}

bool LoopAllArcs(const CKLoop* loop) {
    if (!loop || ListCount(loop->edges) == 0) return false;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (!EdgeAt(n)->curve || EdgeAt(n)->curve->type != kCurveArc) return false;
    return true;
}

// Follows list order and does not wrap past the tail. In a square of side 10, from 3 along the
// first edge to 4 along the third gives 7 + 10 + 4 = 21. A null a means the loop's start and a
// null b its end.
double LoopLengthBetween(const CKLoop* loop, const CKEdgePos* a, const CKEdgePos* b) {
    if (!loop || ListCount(loop->edges) == 0) return 0.0;
    CKNode* n = a ? ListFind(loop->edges, a->edge) : ListHead(loop->edges);
    CKNode* last = b ? ListFind(loop->edges, b->edge) : ListTail(loop->edges);
    if (!n || !last) return 0.0;
    double length = 0.0;
    for (;; n = NodeNext(n)) {
        CKEdge* e = EdgeAt(n);
        const CKParam from = a && e == a->edge && n != nullptr ? a->param : EdgeStartParam(e);
        const CKParam to = b && n == last ? b->param : EdgeEndParam(e);
        length += EdgeLength(e, &from, &to);
        if (n == last || !NodeNext(n)) break;
    }
    return length;
}

void LoopListSplitAtExtremes(CKList* loops, int axis) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopSplitAtExtremes(LoopAt(n), axis);
}

void LoopSplitAtRotatedExtremes(CKLoop* loop, double angle, int32_t mask) {
    if (!loop || ListCount(loop->edges) == 0) return;
    // Kept from before the first turn: LoopRotate recomputes the box, and turning back about
    // another centre would shift the loop.
    const CKPoint centre = BoxCentre(&loop->box);
    LoopRotate(loop, centre, -angle);
    LoopSplitEdgesAtExtremes(loop, 1, mask);
    LoopRotate(loop, centre, angle);
}

// Looks only at the loop's start and the edges' ends, so an arc bulging beyond its ends is not
// seen unless it has been split at its extremes. On a tie the point met first is kept.
bool LoopExtremeEnds(const CKLoop* loop, int axis, CKPoint* minimum, CKPoint* maximum) {
    CKPoint lo, hi;
    if (!LoopStartPoint(loop, &lo)) return false;
    hi = lo;
    auto coord = [axis](CKPoint p) { return axis == 0 ? p.x : p.y; };
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKPoint e;
        if (!EdgeEndPoint(EdgeAt(n), &e)) continue;
        if (coord(e) < coord(lo)) lo = e;
        if (coord(e) > coord(hi)) hi = e;
    }
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return true;
}

bool EdgeNearApproach(CKEdge* edge, const CKLoop* other, double distance, double fraction, bool ends,
                      CKEdgePos* position, CKPoint* point, CKEdgePos* otherPosition, CKPoint* otherPoint) {
    if (!edge || !edge->curve || !other || !(fraction > 0.0)) return false;
    const CKParam s = EdgeStartParam(edge), e = EdgeEndParam(edge);
    // The small addition keeps a quotient that rounding left just under a whole number from losing
    // a step. A fraction of 0.5 samples at 0, 0.5 and 1; 0.33 gives 0, 0.33, 0.66 and 0.99, so the
    // exact end is not sampled.
    const int steps = static_cast<int>(std::floor(1.0 / fraction + 1e-9));
    for (int k = 0; k <= steps; ++k) {
        CKParam t = s;
        t.value = s.value + k * fraction * (e.value - s.value);
        EdgeSyncParam(edge, &t);
        CKPoint p, f;
        CKEdgePos near;
        if (!EdgePointAt(edge, &t, &p) || !LoopNearestPoint(other, p, ends, &near, &f)) continue;
        // The first sample within the distance is accepted, which need not be the closest
        // approach.
        if (PointDistance(p, f) > distance) continue;
        if (position) *position = CKEdgePos{edge, t};
        if (point) *point = p;
        if (otherPosition) *otherPosition = near;
        if (otherPoint) *otherPoint = f;
        return true;
    }
    return false;
}

bool LoopNearApproach(const CKLoop* loop, const CKLoop* other, double distance, bool ends, CKEdgePos* position,
                      CKPoint* point, CKEdgePos* otherPosition, CKPoint* otherPoint) {
    if (!loop || !other) return false;
    // All edges are tried at a coarse step before the step is refined: 0.5, 0.165, about 0.054 and
    // about 0.018, with 3, 7, 19 and 56 samples an edge. False means that no sample came near
    // enough, so a very short approach can slip between samples.
    for (double f = 0.5; f >= 0.01; f *= 0.33)
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
            if (EdgeNearApproach(EdgeAt(n), other, distance, f, ends, position, point, otherPosition, otherPoint))
                return true;
    return false;
}

// Returns -1 for a null argument or a curve that is neither line nor arc, 1 when the point lies
// within the curve, 2 when the walk forward runs out and 0 when the walk backward does. In the
// last two cases the parameter is clamped to that end.
int CurveParamAtLength(const CKCurve* curve, const CKParam* from, double length, int direction, CKParam* out) {
    if (!curve || !from || (curve->type != kCurveLine && curve->type != kCurveArc)) return -1;
    const int sense = direction == -1 ? -1 : 1;
    const double r = Resolution(), a = curve->start.value, b = curve->end.value;
    double v = 0.0;
    bool past = false;
    if (curve->type == kCurveLine) {
        v = LineParamAtDistance(static_cast<const CKLine*>(curve->geometry), from->value, length, sense);
    } else {
        past = !ArcParamAtDistance(static_cast<const CKArc*>(curve->geometry), from->value, length, sense, &v);
        // Past the record's turn the arc cannot say: measure what is left of the range instead.
        if (!past) {
            const double left = sense == 1 ? CurveLengthBetween(curve, from, &curve->end) : CurveLengthBetween(curve, &curve->start, from);
            past = length > left + ModelTol();
        }
    }
    int status = 1;
    // The parameter is compared using the resolution, so a walk that ends on an end of the curve
    // within rounding still reports 1.
    if (past || v > b + r || v < a - r) {
        status = sense == 1 ? 2 : 0;
        v = sense == 1 ? b : a;
    }
    if (out) {
        out->value = v;
        out->index = 0;
        ParamSyncByType(curve, out);
    }
    return status;
}

int EdgeParamAtLength(const CKEdge* edge, const CKParam* from, double length, int direction, CKParam* out) {
    if (!edge || !edge->curve) return -1;
    const int d = direction == -1 ? -1 : 1;
    // An edge running against its curve has its direction flipped. The status stays the curve's:
    // running out forwards along such an edge reports 0, not 2.
    return CurveParamAtLength(edge->curve, from, length, edge->sense == 1 ? d : -d, out);
}

bool LoopPositionAtLength(const CKLoop* loop, const CKEdgePos* from, double length, int direction, CKEdgePos* out) {
    // Written as a negated test so that a NaN length is refused along with negative ones.
    if (!loop || ListCount(loop->edges) == 0 || !(length >= 0.0)) return false;
    const bool forward = direction != -1;
    CKEdge* edge = from ? from->edge : (forward ? LoopFirstEdge(loop) : LoopLastEdge(loop));
    if (!edge || !edge->curve || !ListFind(loop->edges, edge)) return false;
    CKParam t = from ? from->param : (forward ? EdgeStartParam(edge) : EdgeEndParam(edge));
    // Once round a closed loop at most: a longer walk has no single answer.
    double total = 0.0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) total += EdgeLength(EdgeAt(n), nullptr, nullptr);
    if (length > total + ModelTol()) return false;
    // One more than the edge count, because a walk from inside an edge of a closed loop may come
    // back to the first part of that same edge.
    const int limit = ListCount(loop->edges) + 1;
    for (int step = 0; step <= limit; ++step) {
        const CKParam end = forward ? EdgeEndParam(edge) : EdgeStartParam(edge);
        const double left = forward ? EdgeLength(edge, &t, &end) : EdgeLength(edge, &end, &t);
        // A length that ends on a joint stays on the edge before it, and the smaller value keeps
        // rounding from asking for a point past the edge's end. From 4 along a square of side 10,
        // a length of 25 uses 6, then 10, and stops 9 along the third edge.
        if (length <= left + ModelTol()) {
            CKParam p;
            if (EdgeParamAtLength(edge, &t, std::min(length, left), forward ? 1 : -1, &p) < 0) return false;
            if (out) *out = CKEdgePos{edge, p};
            return true;
        }
        length -= left;
        edge = forward ? EdgeNext(edge) : EdgePrev(edge);
        if (!edge || !edge->curve) return false;
        t = forward ? EdgeStartParam(edge) : EdgeEndParam(edge);
    }
    return false;
}

CKParam* ParamRecordSet(const CKEdge* edge, double value, CKParam* out) {
    if (!out) return nullptr;
    out->value = value;
    out->index = 0;
    return EdgeSyncParam(edge, out);
}

bool LoopPartNearestPoint(const CKLoop* loop, const CKEdgePos* a, const CKEdgePos* b, CKPoint point, bool ends,
                          CKEdgePos* position, CKPoint* nearest) {
    if (!loop || !a || !b) return false;
    CKNode* first = ListFind(loop->edges, a->edge);
    CKNode* last = ListFind(loop->edges, b->edge);
    if (!first || !last) return false;
    // Checks that b's edge is at or after a's in list order; otherwise the trimming walk below
    // would run off the end of the list.
    CKNode* reach = first;
    while (reach && reach != last) reach = NodeNext(reach);
    if (!reach) return false;  // b lies before a
    std::vector<CKEdge*> part;
    for (CKNode* n = first;; n = NodeNext(n)) {
        CKEdge* copy = EdgeCopy(EdgeAt(n));
        if (!copy) break;
        // Trimming copies keeps the loop intact while limiting the search to the part. When a and
        // b are on one edge, the same copy gets both trims.
        if (n == first) EdgeSetParams(copy, &a->param, nullptr);
        if (n == last) EdgeSetParams(copy, nullptr, &b->param);
        part.push_back(copy);
        if (n == last) break;
    }
    CKEdgePos pos;
    const bool found = EdgesNearestPoint(part.data(), part.size(), point, ends, &pos, nearest);
    if (found && position) {
        // The part's copies stand in loop order from a's edge on.
        CKNode* n = first;
        for (CKEdge* c : part) {
            if (c == pos.edge) break;
            n = NodeNext(n);
        }
        *position = CKEdgePos{EdgeAt(n), pos.param};
    }
    // Freed only now, because the search result points at one of the copies until it has been
    // mapped back to the loop's edge.
    for (CKEdge* c : part) EdgeFree(c);
    return found;
}

// The hits have no first edge, since the probe is a bare curve: t1 is on the curve and t2 on the
// edge. Without atStart, hits at the curve's start are dropped, which suits a probe that begins on
// the loop.
int CurveEdgeHits(const CKCurve* curve, CKEdge* edge, bool anyKind, bool atStart, bool byType, CKList* hits) {
    if (!curve || !edge || !edge->curve || !hits) return 0;
    CKList* found = ListNew();
    if (!found) return 0;
    const double r = Resolution();
    const int n = byType ? CurveIntersectByType(curve, edge->curve, found) : CurveIntersect(curve, edge->curve, found);
    int count = 0;
    // Passes the intersection to a new hit. If the hit cannot be stored, freeing it releases the
    // intersection as well, so the record is freed directly only when no hit was made.
    auto keep = [&](CKIntersection* x) {
        CKHit* hit = HitNew(nullptr, edge, x);
        if (!hit || !ListAppend(hits, hit)) {
            if (hit) HitFree(hit); else MemFree(x);
            return;
        }
        ++count;
    };
    if (n < 0) {
        // One carrier: the hits are the edge's ends that lie on the curve.
        for (const CKParam& end : {edge->curve->start, edge->curve->end}) {
            CKPoint p, f;
            CKParam t;
            if (!CurvePointAt(edge->curve, &end, &p) || !CurveProjectPoint(curve, p, &t, &f)) continue;
            // The foot must fall within the curve's range and coincide with the edge's end; lying
            // on the extended carrier is not enough.
            if (!InRange(curve, t.value) || PointDistance(p, f) > ModelTol()) continue;
            if (!atStart && std::fabs(t.value - curve->start.value) <= r) continue;
            auto* x = static_cast<CKIntersection*>(MemAlloc(sizeof(CKIntersection)));
            if (!x) break;
            *x = CKIntersection{f, 0.0, t, end, -2, 0};
            keep(x);
        }
    }
    for (CKNode* m = ListHead(found); m; m = NodeNext(m)) {
        auto* x = static_cast<CKIntersection*>(NodeData(m));
        // By type pair the carriers meet: only points on both curves are hits.
        const bool on = InRange(curve, x->t1.value) && InRange(edge->curve, x->t2.value);
        const bool kind = anyKind || x->kind == 1 || x->kind == -2;
        const bool start = atStart || std::fabs(x->t1.value - curve->start.value) > r;
        if (on && kind && start) {
            keep(x);
        } else {
            // Rejected records are freed here, while the kept ones now belong to their hits, so
            // only the list itself remains to be released after the loop.
            MemFree(x);
        }
    }
    ListFree(found);
    return count;
}

// Hits are grouped in edge order, not sorted along the curve; a caller that needs them in probe
// order must sort them first.
int CurveEdgesHits(const CKCurve* curve, const CKList* edges, bool anyKind, bool atStart, bool byType, CKList* hits) {
    int count = 0;
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) count += CurveEdgeHits(curve, EdgeAt(n), anyKind, atStart, byType, hits);
    return count;
}

int CurveLoopHits(const CKCurve* curve, const CKLoop* loop, bool anyKind, bool atStart, bool byType, CKList* hits) {
    return loop ? CurveEdgesHits(curve, loop->edges, anyKind, atStart, byType, hits) : 0;
}

int CurveLoopListHits(const CKCurve* curve, const CKList* loops, bool anyKind, bool atStart, bool byType,
                      CKList* hits) {
    int count = 0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) count += CurveLoopHits(curve, LoopAt(n), anyKind, atStart, byType, hits);
    return count;
}

int EdgeDivide(CKEdge* edge, int n, CKPoint* points, CKEdgePos* positions) {
    if (!edge || !edge->curve || n < 1) return 0;
    // The loop's division on a loop of a copy of the edge: parameters of the copy are the edge's.
    CKEdge* copy = EdgeCopy(edge);
    CKList* edges = copy ? ListNew() : nullptr;
    if (edges) ListAppend(edges, copy);
    CKLoop* loop = edges ? LoopNew(nullptr, edges) : nullptr;
    if (!loop) {
        EdgeFree(copy);
        ListFree(edges);
        return 0;
    }
    const int written = LoopDivide(loop, n, points, positions);
    if (positions)
        for (int i = 0; i < written; ++i) positions[i].edge = edge;
    LoopFree(loop);
    return written;
}

// Meant to be called edge after edge with the same remaining length. With 25 left, an edge of
// length 10 returns false and leaves 15 for the next; true means that the walk ended here and the
// remainder is 0.
bool EdgeStepAlong(CKEdge* edge, const CKParam* from, const CKParam* to, double* remaining, CKPoint* point,
                   CKParam* param) {
    if (!edge || !edge->curve || !remaining) return false;
    const CKParam s = from ? *from : EdgeStartParam(edge);
    const CKParam e = to ? *to : EdgeEndParam(edge);
    const double length = EdgeLength(edge, &s, &e);
    if (*remaining <= length + ModelTol()) {
        CKParam t;
        if (EdgeParamAtLength(edge, &s, std::min(*remaining, length), 1, &t) < 0) return false;
        *remaining = 0.0;
        if (param) *param = t;
        if (point) EdgePointAt(edge, &t, point);
        return true;
    }
    *remaining -= length;
    // Even when the walk goes on, the outputs receive this edge's end, so they hold the last point
    // reached if no edge follows.
    if (param) *param = e;
    if (point) EdgePointAt(edge, &e, point);
    return false;
}

bool LoopTrimBetween(CKLoop* loop, CKEdge* first, const CKParam* from, CKEdge* last, const CKParam* to) {
    if (!loop || !first || !last || !ListFind(loop->edges, first) || !ListFind(loop->edges, last)) return false;
    LoopTrim(loop, first, from, last, to);
    CKPoint s, e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e)) return false;
    // The gap is tested on x and y separately. The bridge runs from the end back to the start, so
    // it keeps the loop's direction and closes it.
    if (std::fabs(s.x - e.x) > ModelTol() || std::fabs(s.y - e.y) > ModelTol()) {
        CKEdge* bridge = LineEdge(e, s);
        if (!bridge) return false;
        bridge->loop = loop;
        ListAppend(loop->edges, bridge);
        BoxUnion(&loop->box, &bridge->curve->box);
    }
    return LoopUpdateClosed(loop);
}

}  // namespace velmora::kernel
