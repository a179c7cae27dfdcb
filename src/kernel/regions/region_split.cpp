/*
 * Cuts the boundaries of two regions at their meeting points and leaves the pieces in each split's
 * unclassified list. Before any cutting, SplitRegions removes short edges and snaps nearly
 * touching ends and vertices of each region onto the other, because a tiny mismatch would give
 * pieces that do not join up. Every crossing is computed once and shared, so both sides are cut at
 * the same point. The later functions repair loops against other loops: they move joints onto
 * nearby vertices or curves and re-route a pair of edges along an edge they almost touch.
 * Resolution() and ModelTol() set the tolerances throughout, and the edges are changed in place.
 */
#include "kernel/regions/region_split.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/box_grid.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/region_booleans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKLoop* LoopAt(CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }
CKCut* CutAt(CKNode* n) { return static_cast<CKCut*>(NodeData(n)); }

bool IsLineOrArc(const CKCurve* c) { return c && (c->type == kCurveLine || c->type == kCurveArc); }

// A line needs only its ends, so the middle point matters for arcs alone. An arc rebuilt with one
// moved end passes through the old middle point and may get another centre and radius.
CKCurve* CurveThrough(const CKCurve* like, CKPoint s, CKPoint m, CKPoint e) {
    if (like->type == kCurveLine) return CurveLineFromPoints(s, e);
    return CurveArcThreePoints(s, m, e);
}

// Rebuilds a line or arc edge with new curve end points (in curve direction), keeping its mid
// point for an arc. Curves that are closed or of other types are left as they are.
bool EdgeRebuild(CKEdge* edge, const CKPoint* curveStart, const CKPoint* curveMid, const CKPoint* curveEnd) {
    CKCurve* c = edge ? edge->curve : nullptr;
    if (!IsLineOrArc(c) || CurveIsClosed(c)) return false;
    CKPoint s, m, e;
    if (!CurveStartPoint(c, &s) || !CurveEndPoint(c, &e) || !CurveMidPoint(c, &m)) return false;
    const CKPoint ns = curveStart ? *curveStart : s, nm = curveMid ? *curveMid : m, ne = curveEnd ? *curveEnd : e;
    // Compared exactly: a target equal to the present points counts as success without replacing
    // the curve.
    if (ns.x == s.x && ns.y == s.y && ne.x == e.x && ne.y == e.y && nm.x == m.x && nm.y == m.y) return true;
    CKCurve* rebuilt = CurveThrough(c, ns, nm, ne);
    if (!rebuilt) return false;
    EdgeSetCurve(edge, rebuilt);
    return true;
}

CKPoint CurvePointAtValue(const CKCurve* c, double value) {
    CKParam t{value, 0};
    // Only the parameter's value is known here, so the parameter is brought in line with the
    // curve's type before it is evaluated.
    ParamSyncByType(c, &t);
    CKPoint p{};
    CurveEvaluate(c, &t, 0, &p);
    return p;
}

// The point of the other curve a snapped end goes to: the foot of the end on that curve, found at
// the resolution in force. The cut's own parameter comes from the widened intersection and may
// be off by far more than the resolution; an end already on the other curve then stays put.
CKPoint SnapTarget(const CKCurve* other, double u, CKPoint end) {
    CKParam t;
    CKPoint foot;
    if (CurveProjectPoint(other, end, &t, &foot) && t.value >= other->start.value - Resolution() &&
        t.value <= other->end.value + Resolution())
        return foot;
    // Used when there is no foot, or it lies off the piece: at 1.2 on a curve running from 0 to 1,
    // say. The cut's own parameter then decides.
    return CurvePointAtValue(other, u);
}

// Orders by parameter, but two cuts within a resolution count as being at one place and the touch
// (kind 1) goes first. With a resolution of 0.001, a touch at 0.5004 precedes an overlap at
// 0.5000. EdgeCutsMerge needs this to drop a touch that an overlap at the same place covers.
bool CutInOrder(const void* pa, const void* pb) {
    const auto* a = static_cast<const CKCut*>(pa);
    const auto* b = static_cast<const CKCut*>(pb);
    const double r = Resolution();
    if (a->t < b->t - r) return true;
    if (b->t < a->t - r) return false;
    return a->kind == 1;
}

bool HitInOrder(const void* pa, const void* pb) {
    return static_cast<const CKIntersection*>(pa)->t1.value < static_cast<const CKIntersection*>(pb)->t1.value;
}

// An edge without a curve still gets a box, an inverted one, so that box indexes and edge indexes
// stay the same. The users test for the curve again before they touch it.
CKBox CurveBoxOr(const CKEdge* e) {
    return e->curve ? e->curve->box : CKBox{1.0, 1.0, -1.0, -1.0};
}

}  // namespace

// ---- Cut records ----

CKCut* CutNew(int32_t kind, CKEdge* edge, CKEdge* other, double t, double u, CKPoint point) {
    auto* cut = static_cast<CKCut*>(MemAlloc(sizeof(CKCut)));
    if (!cut) return nullptr;
    std::memset(cut, 0, sizeof(CKCut));
    cut->kind = kind;
    cut->edge = edge;
    cut->other = other;
    cut->t = t;
    cut->u = u;
    // A touch has no second end, which -1 marks; pointLast starts as the same point, so code
    // measuring from the end of a cut works for either kind.
    cut->tLast = -1.0;
    cut->uLast = -1.0;
    cut->point = point;
    cut->pointLast = point;
    return cut;
}

// Frees the whole chain hanging on the cut, so a cut must be taken out of any chain that is to
// survive it.
void CutFree(CKCut* cut) {
    while (cut) {
        CKCut* next = cut->next;
        MemFree(cut);
        cut = next;
    }
}

CKCut* CutChainLast(CKCut* cut) {
    while (cut && cut->next) cut = cut->next;
    return cut;
}

// The chain takes over the tail; CutFree on the first cut then frees both.
void CutChainAppend(CKCut* cut, CKCut* tail) {
    if (cut && tail) CutChainLast(cut)->next = tail;
}

CKEdgeCuts* EdgeCutsNew(CKEdge* edge) {
    auto* cuts = static_cast<CKEdgeCuts*>(MemAlloc(sizeof(CKEdgeCuts)));
    if (!cuts) return nullptr;
    cuts->edge = edge;
    cuts->cuts = ListNew();
    if (!cuts->cuts) {
        MemFree(cuts);
        return nullptr;
    }
    return cuts;
}

void EdgeCutsFree(CKEdgeCuts* cuts) {
    if (!cuts) return;
    for (CKNode* n = ListHead(cuts->cuts); n; n = NodeNext(n)) CutFree(CutAt(n));
    ListFree(cuts->cuts);
    MemFree(cuts);
}

// An edge whose record could not be made is left out, so the result can be shorter than the input
// and must not be matched to it by position.
CKList* EdgeCutsFromEdges(const CKList* edges) {
    CKList* out = ListNew();
    if (!out) return nullptr;
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) {
        CKEdgeCuts* cuts = EdgeCutsNew(EdgeAt(n));
        if (cuts && !ListAppend(out, cuts)) EdgeCutsFree(cuts);
    }
    return out;
}

// Turns the meeting of one pair of edges into at most one cut record: kind 1 for a touch at an end
// of the edge, kind 2 for an overlap along the whole of it. Everything else gives no record and is
// left to the later cutting.
void EdgeCutsAddHits(CKEdgeCuts* cuts, CKEdge* other, double tolerance) {
    CKEdge* edge = cuts ? cuts->edge : nullptr;
    if (!edge || !other || !edge->curve || !other->curve) return;
    if (!BoxesOverlap(&edge->curve->box, &other->curve->box)) return;
    CKList* hits = ListNew();
    if (!hits) return;
    {
        // The widened resolution holds only for this block, so that near misses are reported as
        // meetings; the distances below are compared with the tolerance directly.
        ResolutionScope widened(tolerance);
        CurveIntersect(edge->curve, other->curve, hits);
    }
    for (CKNode* n = ListHead(hits); n && NodeNext(n);) {
        CKNode* next = NodeNext(n);
        auto* x = static_cast<CKIntersection*>(NodeData(n));
        auto* y = static_cast<CKIntersection*>(NodeData(next));
        // Of two neighbouring hits closer than the tolerance the later one is kept. With tolerance
        // 0.01 and hits at 1.000, 1.004 and 1.500 along a line, the first is freed and two are
        // left.
        if (PointDistance(x->point, y->point) < tolerance) {
            MemFree(x);
            ListRemoveNode(hits, n);
        }
        n = next;
    }
    CKPoint s, e;
    CurveStartPoint(edge->curve, &s);
    CurveEndPoint(edge->curve, &e);
    const int count = ListCount(hits);
    CKCut* cut = nullptr;
    if (count == 1) {
        auto* x = static_cast<CKIntersection*>(ListFirstData(hits));
        // A single meeting away from both ends is a plain crossing with nothing to snap. An end of
        // the other edge touching here is found when the roles are swapped.
        if (PointDistance(x->point, s) < tolerance || PointDistance(x->point, e) < tolerance)
            cut = CutNew(1, edge, other, x->t1.value, x->t2.value, x->point);
    } else if (count == 2) {
        auto* lo = static_cast<CKIntersection*>(ListFirstData(hits));
        auto* hi = static_cast<CKIntersection*>(ListLastData(hits));
        // Both hits of kind -2 mark the two ends of a shared stretch; two ordinary crossings do
        // not become a cut.
        if (lo->kind == -2 && hi->kind == -2) {
            if (hi->t1.value < lo->t1.value) std::swap(lo, hi);
            const bool loNear = PointDistance(lo->point, s) < tolerance, hiNear = PointDistance(hi->point, e) < tolerance;
            // Only a stretch from the edge's start to its end is an overlap. One that reaches a
            // single end is reduced to a touch there, and one lying wholly inside the edge is
            // dropped.
            if (loNear && hiNear) {
                cut = CutNew(2, edge, other, lo->t1.value, lo->t2.value, lo->point);
                if (cut) {
                    cut->tLast = hi->t1.value;
                    cut->uLast = hi->t2.value;
                    cut->pointLast = hi->point;
                }
            } else if (hiNear) {
                cut = CutNew(1, edge, other, hi->t1.value, hi->t2.value, hi->point);
            } else if (loNear) {
                cut = CutNew(1, edge, other, lo->t1.value, lo->t2.value, lo->point);
            }
        }
    }
    // More than two meeting points of one pair is beyond what snapping can settle: the pair is
    // left alone.
    if (cut && !ListAppend(cuts->cuts, cut)) CutFree(cut);
    ListFreeWith(hits, MemFree);
}

void EdgeCutsAgainstLoop(CKEdgeCuts* cuts, const CKLoop* loop, double tolerance) {
    if (!cuts || !loop) return;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) EdgeCutsAddHits(cuts, EdgeAt(n), tolerance);
}

// Joins sorted neighbouring cuts that describe the same place, so that the snapping does not
// handle one end twice.
void EdgeCutsMerge(CKEdgeCuts* cuts, double tolerance) {
    if (!cuts || ListCount(cuts->cuts) < 2) return;
    ListSortBubble(cuts->cuts, CutInOrder);
    CKNode* n = ListHead(cuts->cuts);
    while (n && NodeNext(n)) {
        CKNode* m = NodeNext(n);
        CKCut* r = CutAt(n);
        CKCut* s = CutAt(m);
        // The later cut says at least as much as this touch, so the touch goes and the later one
        // is compared with its own successor.
        if (r->kind == 1 && (s->kind == 1 || s->kind == 2) && PointDistance(r->point, s->point) < tolerance) {
            CutFree(r);
            ListRemoveNode(cuts->cuts, n);
            n = m;
        } else if (r->kind == 2 && s->kind == 2 && PointDistance(CutChainLast(r)->pointLast, s->point) < tolerance) {
            // The node is removed but its cut lives on as the tail of the chain. n stays where it
            // is, so a third overlap can join the same chain.
            ListRemoveNode(cuts->cuts, m);
            CutChainAppend(r, s);
        } else if (r->kind == 2 && s->kind == 1 && PointDistance(CutChainLast(r)->pointLast, s->point) < tolerance) {
            // The overlap already settles the end that this touch lies on.
            CutFree(s);
            ListRemoveNode(cuts->cuts, m);
        } else {
            n = m;
        }
    }
}

// Moves one point of the edge onto the other curve. The start is tried first, so on an edge with
// both ends near the cut only the start moves. False means that nothing was moved.
bool EdgeSnapToTouch(CKEdgeCuts* cuts, const CKCut* cut, double tolerance) {
    CKEdge* edge = cuts->edge;
    if (!IsLineOrArc(edge->curve) || !cut->other || !cut->other->curve) return false;
    CKPoint s, e;
    CurveStartPoint(edge->curve, &s);
    CurveEndPoint(edge->curve, &e);
    // The intersection behind a cut is found with the model tolerance widened as much as the
    // resolution: a point is only moved when its target lies within the snapping tolerance.
    if (PointDistance(s, cut->point) < tolerance) {
        const CKPoint q = SnapTarget(cut->other->curve, cut->u, s);
        return PointDistance(q, s) <= tolerance && EdgeRebuild(edge, &q, nullptr, nullptr);
    }
    if (PointDistance(e, cut->point) < tolerance) {
        const CKPoint q = SnapTarget(cut->other->curve, cut->u, e);
        return PointDistance(q, e) <= tolerance && EdgeRebuild(edge, nullptr, nullptr, &q);
    }
    // With neither end near the cut, the middle point of an arc is shifted so that the arc bends
    // onto the other curve. A line comes back with the same ends.
    CKPoint m;
    const CKPoint q = SnapTarget(cut->other->curve, cut->u, cut->point);
    return CurveMidPoint(edge->curve, &m) && PointDistance(q, m) <= tolerance && EdgeRebuild(edge, nullptr, &q, nullptr);
}

bool EdgeSnapToOverlap(CKEdgeCuts* cuts, const CKCut* cut, double tolerance) {
    CKEdge* edge = cuts->edge;
    if (!IsLineOrArc(edge->curve) || !cut->other || !cut->other->curve) return false;
    CKPoint s, e, m;
    CurveStartPoint(edge->curve, &s);
    CurveEndPoint(edge->curve, &e);
    CurveMidPoint(edge->curve, &m);
    const double c = PointDistance(s, e);
    // A closed curve has no chord, and the division below needs one.
    if (c <= 0.0) return false;
    // The overlap has to be as long as the edge's chord, give or take ten resolutions but no more
    // than 5 percent. With resolution 0.001 a chord of 10 accepts 9.99 to 10.01; a chord of 0.1
    // would allow 10 percent, so the cap makes it 0.095 to 0.105.
    const double h = std::min(10.0 * Resolution() / c, 0.05);
    const CKCut* last = CutChainLast(const_cast<CKCut*>(cut));
    const double l = PointDistance(cut->point, last->pointLast);
    if (l < (1.0 - h) * c || l > (1.0 + h) * c) return false;
    const CKPoint ns = SnapTarget(cut->other->curve, cut->u, s);
    // If the projection fails the middle stays where it is.
    CKPoint f = m;
    CKParam ft;
    CurveProjectPoint(cut->other->curve, m, &ft, &f);
    // The end belongs to the last cut of the chain, which may name another edge than the first one
    // does.
    const CKPoint ne = last->other && last->other->curve ? SnapTarget(last->other->curve, last->uLast, e) : e;
    // Start, middle and end move together or not at all; moving only some of them would distort
    // the edge.
    if (PointDistance(ns, s) > tolerance || PointDistance(ne, e) > tolerance || PointDistance(f, m) > tolerance) return false;
    return EdgeRebuild(edge, &ns, &f, &ne);
}

// The cuts are taken in their merged order, and each step reads the ends again, since the one
// before may have replaced the edge's curve.
void EdgeCutsSnap(CKEdgeCuts* cuts, double tolerance) {
    if (!cuts) return;
    for (CKNode* n = ListHead(cuts->cuts); n; n = NodeNext(n)) {
        if (CutAt(n)->kind == 1) EdgeSnapToTouch(cuts, CutAt(n), tolerance);
        else EdgeSnapToOverlap(cuts, CutAt(n), tolerance);
    }
}

// Moves only `edges`; `loop` is the fixed target. The box of the loop that owns `edges` is not
// refreshed here, so the caller has to do that afterwards, as SplitRegions does.
void LoopSnapEdges(CKList* edges, CKLoop* loop, double tolerance) {
    if (!edges || !loop) return;
    // Every pair whose boxes can meet, in the order of the loop's edges for each edge; only an
    // edge with such a pair gets cut records, the others have nothing to merge or snap.
    std::vector<CKEdge*> others, mineEdges;
    std::vector<CKBox> mine, theirs;
    others.reserve(ListCount(loop->edges));
    theirs.reserve(ListCount(loop->edges));
    mine.reserve(ListCount(edges));
    mineEdges.reserve(ListCount(edges));
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        others.push_back(EdgeAt(n));
        theirs.push_back(CurveBoxOr(EdgeAt(n)));
    }
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) {
        mineEdges.push_back(EdgeAt(n));
        mine.push_back(CurveBoxOr(EdgeAt(n)));
    }
    const auto candidates = BoxOverlapCandidates(mine, theirs, 2.0 * ModelTol());
    std::vector<CKEdgeCuts*> all;
    std::vector<size_t> allIndex;
    for (size_t i = 0; i < mineEdges.size(); ++i) {
        if (candidates[i].empty()) continue;
        CKEdgeCuts* cuts = EdgeCutsNew(mineEdges[i]);
        if (!cuts) continue;
        all.push_back(cuts);
        allIndex.push_back(i);
    }
    // All hits are gathered before anything moves, so each cut is based on the edges as they came
    // in.
    for (size_t k = 0; k < all.size(); ++k)
        for (int j : candidates[allIndex[k]]) EdgeCutsAddHits(all[k], others[j], tolerance);
    for (CKEdgeCuts* cuts : all) {
        EdgeCutsMerge(cuts, tolerance);
        EdgeCutsSnap(cuts, tolerance);
    }
    for (CKEdgeCuts* cuts : all) EdgeCutsFree(cuts);
}

// ---- Short edges and vertices ----

void RegionRemoveShortEdges(CKRegion* region) {
    if (!region) return;
    // An edge is removed when it is shorter than a hundred resolutions, but a loop always keeps
    // its last edge. In a closed loop A, b, C with a short b, b is freed and the ends of A and C
    // are matched to close the gap.
    const double shortLength = 100.0 * Resolution();
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l)) {
        CKLoop* loop = LoopAt(l);
        if (ListCount(loop->edges) < 2) continue;
        const bool closed = LoopUpdateClosed(loop);
        CKEdge* previous = closed ? LoopLastEdge(loop) : nullptr;
        for (CKNode* n = ListHead(loop->edges); n;) {
            CKEdge* e = EdgeAt(n);
            CKNode* next = NodeNext(n);
            if (!e->curve || CurveLength(e->curve) >= shortLength || ListCount(loop->edges) < 2) {
                previous = e;
                n = next;
                continue;
            }
            // The edge about to be freed may be the remembered neighbour; forgetting it keeps the
            // pointer from dangling.
            if (previous == e) previous = nullptr;
            EdgeFree(e);
            ListRemoveNode(loop->edges, n);
            // Past the last edge of a closed loop the neighbour is the head again; an open loop
            // has none there.
            CKNode* after = next ? next : (closed ? ListHead(loop->edges) : nullptr);
            if (after && previous && EdgeAt(after) != previous) {
                CurvesMatchEnds(previous->curve, previous->sense == 1 ? 1 : -1, EdgeAt(after)->curve,
                                EdgeAt(after)->sense == 1 ? 1 : -1);
                previous = EdgeAt(after);
                n = next ? NodeNext(next) : nullptr;  // the joined edge is not tested itself
            } else {
                // There is no pair to join, so the scan goes on without a remembered neighbour
                // until an edge is kept.
                previous = nullptr;
                n = next;
            }
        }
        LoopUpdateBox(loop);
    }
}

// Translates the edge's direction into the curve's. An edge of sense -1 on a line from (0,0) to
// (10,0) starts at (10,0), so its start is set by moving the curve's end. Closed curves and types
// other than line and arc give false.
bool EdgeSetStartPoint(CKEdge* edge, CKPoint point) {
    if (!edge) return false;
    return edge->sense == 1 ? EdgeRebuild(edge, &point, nullptr, nullptr) : EdgeRebuild(edge, nullptr, nullptr, &point);
}

bool EdgeSetEndPoint(CKEdge* edge, CKPoint point) {
    if (!edge) return false;
    return edge->sense == 1 ? EdgeRebuild(edge, nullptr, nullptr, &point) : EdgeRebuild(edge, &point, nullptr, nullptr);
}

namespace {

// The other region's edges with their start points, taken once for all the joints snapped onto
// it (the other region does not change meanwhile), and a grid of their boxes.
struct SnapIndex {
    std::vector<CKEdge*> edges;
    std::vector<CKPoint> starts;
    std::vector<CKBox> boxes;
    // Has to stay declared after `boxes`: members are initialised in declaration order and the
    // grid is built from the boxes already moved in.
    BoxGrid grid;
    CKBox all{1.0, 1.0, -1.0, -1.0};  // of every box, empty without any
    // Overwritten through a const index by each SnapJoint call, so one index serves one joint at a
    // time.
    mutable std::vector<int> near;  // the joint's candidates, kept for the next joint's use

    SnapIndex(std::vector<CKEdge*> e, std::vector<CKPoint> s, std::vector<CKBox> b, double tolerance)
        : edges(std::move(e)), starts(std::move(s)), boxes(std::move(b)), grid(boxes, tolerance) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (i == 0) all = boxes[i]; else BoxUnion(&all, &boxes[i]);
        }
    }
    // A joint farther than the tolerance from every box has no candidate.
    bool Reaches(CKPoint v, double tolerance) const {
        return !(v.x < all.xmin - tolerance || v.x > all.xmax + tolerance || v.y < all.ymin - tolerance || v.y > all.ymax + tolerance);
    }
};

// `within` (when given) leaves out the edges whose boxes keep farther than the tolerance from it:
// none of them can be a candidate of a joint inside it.
SnapIndex SnapIndexOf(const CKRegion* region, double tolerance, const CKBox* within = nullptr) {
    std::vector<CKEdge*> edges;
    std::vector<CKPoint> starts;
    std::vector<CKBox> boxes;
    size_t count = 0;
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l)) count += ListCount(LoopAt(l)->edges);
    edges.reserve(count);
    starts.reserve(count);
    boxes.reserve(count);
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l)) {
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) {
            CKPoint w;
            if (!EdgeStartPoint(EdgeAt(n), &w) || !EdgeAt(n)->curve) continue;
            CKBox box = EdgeAt(n)->curve->box;
            // The start point is added so that a search by box also finds an edge whose start lies
            // slightly outside its curve's box.
            BoxExtend(&box, w);
            // The margin is wider than the one tolerance SnapJoint searches, which leaves room for
            // joints that move while they are snapped.
            if (within && !BoxesOverlapMargin(&box, within, 4.0 * tolerance)) continue;
            edges.push_back(EdgeAt(n));
            starts.push_back(w);
            boxes.push_back(box);
        }
    }
    return SnapIndex(std::move(edges), std::move(starts), std::move(boxes), tolerance);
}

// Tries the start points of the other region first, then the feet on its curves. Both passes
// measure from the joint's original place v, and a later match replaces an earlier one. The two
// edges are always given the same point, so the chain stays connected where both can be rebuilt.
bool SnapJoint(CKEdge* previous, CKEdge* edge, const SnapIndex& index, double tolerance) {
    CKPoint v;
    if (!previous || !edge || !EdgeStartPoint(edge, &v)) return false;
    bool moved = false;
    if (index.grid.Empty() || !index.Reaches(v, tolerance)) return false;
    // Every edge whose box comes within the tolerance of the joint, in list order.
    std::vector<int>& near = index.near;
    index.grid.Near(v, near);
    const double tol2 = tolerance * tolerance;
    for (int j : near) {
        const CKPoint w = index.starts[j];
        const double dx = v.x - w.x, dy = v.y - w.y;
        // The squared distance turns most candidates away without a call; PointDistance has the
        // last word close to the limit.
        if (dx * dx + dy * dy >= tol2 || PointDistance(v, w) >= tolerance) continue;
        EdgeSetEndPoint(previous, w);
        EdgeSetStartPoint(edge, w);
        moved = true;
    }
    for (int j : near) {
        CKEdge* c = index.edges[j];
        if (!c->curve || !BoxContainsPoint(&c->curve->box, v, tolerance)) continue;
        CKParam t;
        CKPoint foot;
        if (!EdgeProjectPoint(c, v, &t, &foot)) continue;
        // A foot beyond the ends of the edge's range lies on the extended curve, not on the
        // boundary.
        if (t.value < c->curve->start.value || t.value > c->curve->end.value) continue;
        if (PointDistance(foot, v) >= tolerance) continue;
        EdgeSetEndPoint(previous, foot);
        EdgeSetStartPoint(edge, foot);
        moved = true;
    }
    return moved;
}

}  // namespace

// Builds a complete index for one joint; for a whole region RegionSnapVertices builds it once and
// reuses it.
bool EdgePairSnapVertex(CKEdge* previous, CKEdge* edge, CKRegion* region, double tolerance) {
    if (!region) return false;
    return SnapJoint(previous, edge, SnapIndexOf(region, tolerance), tolerance);
}

void RegionSnapVertices(CKSplit* split, CKRegion* other) {
    if (!split || !split->region || !other) return;
    // The curve kernel takes a curve end within the model tolerance of another curve to lie on
    // it and moves the intersection there; a vertex left between the resolution and the model
    // tolerance would then be cut at two points that the rebuild cannot join. Such vertices are
    // moved onto the other region as well.
    const double tolerance = std::max(Resolution(), ModelTol());
    // The joints lie on the region's curves and move by less than the tolerance.
    CKBox box{1.0, 1.0, -1.0, -1.0};
    bool any = false;
    for (CKNode* l = ListHead(split->region->loops); l; l = NodeNext(l))
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) {
            const CKEdge* e = EdgeAt(n);
            if (!e->curve) continue;
            if (any) BoxUnion(&box, &e->curve->box); else box = e->curve->box;
            any = true;
        }
    const SnapIndex index = SnapIndexOf(other, tolerance, any ? &box : nullptr);
    for (CKNode* l = ListHead(split->region->loops); l; l = NodeNext(l)) {
        CKLoop* loop = LoopAt(l);
        const bool closed = LoopUpdateClosed(loop);
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            // The first edge of a closed loop follows the last one; in an open loop its start is
            // no joint and is left alone. A loop of one edge is passed over, as the edge would be
            // its own neighbour.
            CKEdge* previous = NodePrev(n) ? EdgeAt(NodePrev(n)) : (closed ? LoopLastEdge(loop) : nullptr);
            if (previous && previous != EdgeAt(n)) SnapJoint(previous, EdgeAt(n), index, tolerance);
        }
        LoopUpdateBox(loop);
    }
}

// ---- Cutting ----

bool PiecesFromCutCurve(CKEdge* edge, const CKCurve* curve, CKList* hits, CKList* pieces) {
    if (!curve || !pieces) return false;
    // Cutting walks along the curve and so needs the crossings by rising t1. A curve from 0 to 1
    // with crossings at 0.25 and 0.75 gives pieces 0 to 0.25, 0.25 to 0.75 and 0.75 to 1. Without
    // crossings the whole curve becomes one piece.
    ListSortBubble(hits, HitInOrder);
    const double minimum = 10.0 * Resolution();
    bool ok = true;
    CKParam from = curve->start;
    // Points into the records of `hits`, which therefore must not be freed before the last piece
    // is made.
    const CKPoint* fromPoint = nullptr;
    // Each piece ends exactly at the crossing's point, the one both operands' pieces share, so
    // that the rebuild joins them whatever the two parameters give on their own.
    auto emit = [&](const CKParam* to, const CKPoint* toPoint) {
        CKCurve* copy = CurveCopyTrimmed(curve, &from, to);
        if (!copy) return;
        CKPoint p;
        const bool movable = copy->type == kCurveLine || copy->type == kCurveArc;
        if (movable && fromPoint && CurveStartPoint(copy, &p) && PointDistance(p, *fromPoint) > 0.0) CurveSetStartPoint(copy, *fromPoint);
        if (movable && toPoint && CurveEndPoint(copy, &p) && PointDistance(p, *toPoint) > 0.0) CurveSetEndPoint(copy, *toPoint);
        // A stretch of ten resolutions or less gives no piece and no error, yet the next piece
        // still begins where it ended.
        if (CurveLength(copy) > minimum) {
            CKPiece* piece = PieceNew(edge, copy);
            if (piece && ListAppend(pieces, piece)) return;
            // Only the record is freed; the curve goes below, and PieceFree would free it a second
            // time.
            MemFree(piece);
            ok = false;
        }
        CurveFree(copy);
    };
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) {
        const auto* x = static_cast<const CKIntersection*>(NodeData(n));
        // Crossings at the very ends or at the same parameter as the one before would give empty
        // pieces.
        if (x->t1.value <= from.value || x->t1.value >= curve->end.value) continue;
        emit(&x->t1, &x->point);
        from = x->t1;
        fromPoint = &x->point;
    }
    // The last piece runs to the curve's own end, which keeps its point.
    emit(nullptr, nullptr);
    return ok;
}

// The crossing of two line pieces that the curve kernel passes over: it takes lines within about
// 1e-4 rad of parallel for parallel, so the crossings of two nearly level sides (the flat lower
// surfaces of two sections) would go uncut. Only interior crossings, apart by more than the
// model tolerance at the ends, are taken here.
bool NearlyParallelLinesCross(const CKCurve* a, const CKCurve* b, CKList* hits) {
    const auto* la = static_cast<const CKLine*>(a->geometry);
    const auto* lb = static_cast<const CKLine*>(b->geometry);
    const CKPoint da{la->end.x - la->start.x, la->end.y - la->start.y};
    const CKPoint db{lb->end.x - lb->start.x, lb->end.y - lb->start.y};
    const double denom = da.x * db.y - da.y * db.x;
    if (denom == 0.0) return false;
    const CKPoint e{lb->start.x - la->start.x, lb->start.y - la->start.y};
    // Solves a.start + t da = b.start + u db by cross products. Lines (0,0) to (1000,0) and
    // (0,-0.04) to (1000,0.04) give denom 80 and t = u = 40 / 80 = 0.5, a crossing at (500,0),
    // although they differ by only 0.00008 rad.
    const double t = (e.x * db.y - e.y * db.x) / denom, u = (e.x * da.y - e.y * da.x) / denom;
    const double r = Resolution();
    if (t <= a->start.value + r || t >= a->end.value - r || u <= b->start.value + r || u >= b->end.value - r) return false;
    // Both ends of each piece must lie clearly on opposite sides of the other's carrier.
    auto side = [](const CKLine* l, CKPoint d, CKPoint p) { return d.x * (p.y - l->start.y) - d.y * (p.x - l->start.x); };
    // The piece may use only part of its line, so the ends are worked out from the curve's range,
    // not from the ends of the geometry.
    const CKPoint a0{la->start.x + a->start.value * da.x, la->start.y + a->start.value * da.y};
    const CKPoint a1{la->start.x + a->end.value * da.x, la->start.y + a->end.value * da.y};
    const CKPoint b0{lb->start.x + b->start.value * db.x, lb->start.y + b->start.value * db.y};
    const CKPoint b1{lb->start.x + b->end.value * db.x, lb->start.y + b->end.value * db.y};
    const double m = ModelTol(), na = std::hypot(da.x, da.y), nb = std::hypot(db.x, db.y);
    // Dividing by the direction's length turns the cross products into distances, which can be
    // compared with the model tolerance. In the example above each is about 0.04 in size.
    const double s0 = side(lb, db, a0) / nb, s1 = side(lb, db, a1) / nb, s2 = side(la, da, b0) / na, s3 = side(la, da, b1) / na;
    if (!(s0 * s1 < 0 && s2 * s3 < 0)) return false;
    if (std::fabs(s0) <= m || std::fabs(s1) <= m || std::fabs(s2) <= m || std::fabs(s3) <= m) return false;
    CKParam ta{t, 0}, tb{u, 0};
    ParamSyncByType(a, &ta);
    ParamSyncByType(b, &tb);
    const CKPoint x{la->start.x + t * da.x, la->start.y + t * da.y};
    return IntersectionAdd(hits, ta, tb, x, 0.0, 1, 0);
}

// Whether two line pieces lie on one line within ten resolutions: the curve kernel calls lines
// collinear as soon as one piece's start lies on the other's carrier and their directions agree
// to about 1e-4 rad, and reports overlap ends far from one of the two pieces.
bool LinesTrulyCollinear(const CKCurve* a, const CKCurve* b) {
    const auto* la = static_cast<const CKLine*>(a->geometry);
    const auto* lb = static_cast<const CKLine*>(b->geometry);
    const double tol = 10.0 * Resolution();
    auto off = [](const CKLine* l, CKPoint p) {
        const CKPoint d{l->end.x - l->start.x, l->end.y - l->start.y};
        const double n = std::hypot(d.x, d.y);
        // Distance from the endless line, not from the segment; a line without length has no
        // direction and counts as met.
        return n > 0 ? std::fabs(d.x * (p.y - l->start.y) - d.y * (p.x - l->start.x)) / n : 0.0;
    };
    CKPoint a0, a1, b0, b1;
    CurveStartPoint(a, &a0);
    CurveEndPoint(a, &a1);
    CurveStartPoint(b, &b0);
    CurveEndPoint(b, &b1);
    return off(lb, a0) <= tol && off(lb, a1) <= tol && off(la, b0) <= tol && off(la, b1) <= tol;
}

// The one meeting point of two line pieces that are not collinear, ends included.
void LinePiecesMeet(const CKCurve* a, const CKCurve* b, CKList* hits) {
    const auto* la = static_cast<const CKLine*>(a->geometry);
    const auto* lb = static_cast<const CKLine*>(b->geometry);
    const CKPoint da{la->end.x - la->start.x, la->end.y - la->start.y};
    const CKPoint db{lb->end.x - lb->start.x, lb->end.y - lb->start.y};
    const double denom = da.x * db.y - da.y * db.x;
    if (denom == 0.0) return;
    const CKPoint e{lb->start.x - la->start.x, lb->start.y - la->start.y};
    const double t = (e.x * db.y - e.y * db.x) / denom, u = (e.x * da.y - e.y * da.x) / denom;
    const double r = Resolution();
    // Unlike NearlyParallelLinesCross this accepts meetings at the ends, up to a resolution beyond
    // them.
    if (t < a->start.value - r || t > a->end.value + r || u < b->start.value - r || u > b->end.value + r) return;
    // A parameter slightly outside is pulled back to the end, so with r = 0.001 a t of 1.0005 on a
    // range ending at 1 becomes 1, and the point is taken there.
    CKParam ta{std::clamp(t, a->start.value, a->end.value), 0}, tb{std::clamp(u, b->start.value, b->end.value), 0};
    ParamSyncByType(a, &ta);
    ParamSyncByType(b, &tb);
    const CKPoint x{la->start.x + ta.value * da.x, la->start.y + ta.value * da.y};
    IntersectionAdd(hits, ta, tb, x, 0.0, 1, 0);
}

// The crossings where two edges' curves cut each other, appended to `hits`; false when memory ran
// out. Line pairs mend what the curve kernel gives near parallel (see above).
bool CutHits(const CKCurve* ca, const CKCurve* cb, CKList* hits) {
    // Collected apart from `hits`, so that the overlap test below looks at this pair alone and a
    // wrong result can be thrown away without losing other crossings.
    CKList* pair = ListNew();
    if (!pair) return false;
    const int found = CurveIntersect(ca, cb, pair);
    if (ca->type == kCurveLine && cb->type == kCurveLine) {
        bool overlap = false;
        for (CKNode* n = ListHead(pair); n; n = NodeNext(n)) overlap = overlap || static_cast<CKIntersection*>(NodeData(n))->kind < 0;
        if (found == 0) {
            NearlyParallelLinesCross(ca, cb, pair);
        } else if (overlap && !LinesTrulyCollinear(ca, cb)) {
            ListFreeWith(pair, MemFree);
            pair = ListNew();
            if (!pair) return false;
            LinePiecesMeet(ca, cb, pair);
        }
    }
    ListConcat(hits, pair);
    // Frees the list record only; the intersections now belong to `hits`.
    ListFree(pair);
    return true;
}

// Cuts a single edge against a whole region and leaves the region as it is. An edge that meets
// nothing comes back as one piece.
bool PieceCutEdge(CKEdge* edge, CKRegion* region, CKList* pieces) {
    if (!edge || !edge->curve || !region) return false;
    CKList* hits = ListNew();
    if (!hits) return false;
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l))
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n))
            if (EdgeAt(n)->curve && BoxesOverlap(&edge->curve->box, &EdgeAt(n)->curve->box)) CutHits(edge->curve, EdgeAt(n)->curve, hits);
    const bool ok = PiecesFromCutCurve(edge, edge->curve, hits, pieces);
    ListFreeWith(hits, MemFree);
    return ok;
}

// The usual form, with the outer loops snapped onto each other first.
bool SplitRegions(CKSplit* a, CKSplit* b) { return SplitRegions(a, b, true); }

// Changes both regions in place. `sidesA` and `sidesB`, when given, get one entry for each piece
// of the unclassified list, in the same order.
bool SplitRegions(CKSplit* a, CKSplit* b, bool snapOuterLoops, std::vector<char>* sidesA, std::vector<char>* sidesB) {
    if (!a || !b || !a->region || !b->region) return false;
    CKRegion* A = a->region;
    CKRegion* B = b->region;
    RegionRemoveShortEdges(A);
    RegionRemoveShortEdges(B);
    const double snap = 10.0 * Resolution();
    CKLoop* outerA = static_cast<CKLoop*>(ListFirstData(A->loops));
    CKLoop* outerB = static_cast<CKLoop*>(ListFirstData(B->loops));
    if (snapOuterLoops && outerA && outerB) {
        // B moves onto A first, then A onto the already moved B, so the second pass works with the
        // final shape of B. Holes take no part in this step; their vertices are handled by
        // RegionSnapVertices below.
        LoopSnapEdges(outerB->edges, outerA, snap);
        LoopSnapEdges(outerA->edges, outerB, snap);
        LoopUpdateBox(outerA);
        LoopUpdateBox(outerB);
    }
    RegionSnapVertices(a, B);
    RegionSnapVertices(b, A);
    // Every pair of edges is intersected once and both operands are cut at the same points.
    std::vector<CKEdge*> edgesA, edgesB;
    // The edge pointers are gathered only now, because removing short edges frees edges and
    // snapping replaces curves.
    for (CKNode* l = ListHead(A->loops); l; l = NodeNext(l))
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) edgesA.push_back(EdgeAt(n));
    for (CKNode* l = ListHead(B->loops); l; l = NodeNext(l))
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) edgesB.push_back(EdgeAt(n));
    // An edge's list of hits is made with its first hit; the others share one empty list.
    std::vector<CKList*> hitsA(edgesA.size(), nullptr), hitsB(edgesB.size(), nullptr);
    bool ok = true;
    CKList* none = ListNew();
    auto hitsOf = [&](std::vector<CKList*>& hits, size_t i) {
        if (!hits[i]) hits[i] = ListNew();
        if (!hits[i]) ok = false;
        return hits[i];
    };
    CKList* pair = ListNew();
    if (pair && none) {
        std::vector<CKBox> boxesA, boxesB;
        boxesA.reserve(edgesA.size());
        boxesB.reserve(edgesB.size());
        for (CKEdge* e : edgesA) boxesA.push_back(CurveBoxOr(e));
        for (CKEdge* e : edgesB) boxesB.push_back(CurveBoxOr(e));
        const auto candidates = BoxOverlapCandidates(boxesA, boxesB, 2.0 * ModelTol());
        for (size_t i = 0; i < edgesA.size(); ++i) {
            const CKCurve* ca = edgesA[i]->curve;
            if (!ca) continue;
            for (int j : candidates[i]) {
                const CKCurve* cb = edgesB[j]->curve;
                // The candidates come from boxes widened by the margin; this test drops pairs that
                // do not really reach each other before the costly intersection.
                if (!cb || !BoxesOverlap(&ca->box, &cb->box)) continue;
                if (!CutHits(ca, cb, pair)) ok = false;
                for (CKNode* n = ListHead(pair); n; n = NodeNext(n)) {
                    auto* x = static_cast<CKIntersection*>(NodeData(n));
                    auto* y = static_cast<CKIntersection*>(MemAlloc(sizeof(CKIntersection)));
                    CKList* ha = hitsOf(hitsA, i);
                    CKList* hb = hitsOf(hitsB, static_cast<size_t>(j));
                    if (!y || !ha || !hb) {
                        // The intersection x stays in `pair` and is freed together with it.
                        MemFree(y);
                        ok = false;
                        continue;
                    }
                    *y = *x;
                    // B's copy has the two parameters swapped, because the cutting sorts and trims
                    // by t1. A crossing at 0.3 on A and 0.8 on B is listed as t1 = 0.3 for A and
                    // t1 = 0.8 for B, with the same point in both.
                    y->t1 = x->t2;
                    y->t2 = x->t1;
                    ListAppend(ha, x);
                    ListAppend(hb, y);
                    // The record now belongs to A's list; emptying the node keeps the freeing of
                    // `pair` from taking it along.
                    n->data = nullptr;
                }
                ListFreeWith(pair, MemFree);
                pair = ListNew();
                if (!pair) {
                    ok = false;
                    break;
                }
            }
            if (!pair) break;
        }
        auto cut = [&](CKSplit* split, const std::vector<CKEdge*>& edges, const std::vector<CKList*>& hits, std::vector<char>* sides) {
            bool wholeBefore = false;  // the edge before gave one piece and met nothing
            for (size_t i = 0; i < edges.size(); ++i) {
                const int32_t before = ListCount(split->unclassified);
                // The call stands before `&& ok`, so the remaining edges are still cut after an
                // earlier failure.
                if (edges[i]->curve) ok = PiecesFromCutCurve(edges[i], edges[i]->curve, hits[i] ? hits[i] : none, split->unclassified) && ok;
                const int32_t made = ListCount(split->unclassified) - before;
                const bool whole = edges[i]->curve && !hits[i] && made == 1;
                if (sides) sides->resize(static_cast<size_t>(ListCount(split->unclassified)), 0);
                // Marks a piece as following on from the one before when both are uncut neighbours
                // in one loop. A loop of four edges that meet nothing gives 0, 1, 1, 1. The first
                // edge of a loop gets 0, and wholeBefore, false at the start, also keeps i - 1 in
                // range.
                if (sides && whole && wholeBefore && edges[i - 1]->loop == edges[i]->loop) sides->back() = 1;
                wholeBefore = whole;
            }
        };
        cut(a, edgesA, hitsA, sidesA);
        cut(b, edgesB, hitsB, sidesB);
    } else {
        ok = false;
    }
    ListFree(none);
    ListFreeWith(pair, MemFree);
    for (CKList* h : hitsA) ListFreeWith(h, MemFree);
    for (CKList* h : hitsB) ListFreeWith(h, MemFree);
    return ok;
}

// ---- Further snapping and bridging ----

namespace {

// Both edges get the same point, so the joint stays a joint; an edge that cannot be rebuilt keeps
// its own end.
void MoveJoint(CKEdge* previous, CKEdge* edge, CKPoint to) {
    EdgeSetEndPoint(previous, to);
    EdgeSetStartPoint(edge, to);
}

// The first edge of the loops whose interior (away from its ends) holds the foot of the point
// nearer than the tolerance; the foot's parameter and point.
CKEdge* InteriorFoot(const CKList* loops, CKPoint v, double tolerance, CKParam* t, CKPoint* foot) {
    // Takes the first match in list order, not the nearest. t and foot are also written for
    // rejected edges, so they mean something only when an edge is returned.
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) {
            CKEdge* c = EdgeAt(n);
            if (!c->curve || !BoxContainsPoint(&c->curve->box, v, tolerance)) continue;
            if (!EdgeProjectPoint(c, v, t, foot) || CurveParamAtEnd(c->curve, t->value)) continue;
            if (t->value < c->curve->start.value || t->value > c->curve->end.value) continue;
            if (PointDistance(*foot, v) < tolerance) return c;
        }
    }
    return nullptr;
}

bool RunsAlong(const CKEdge* e, const CKCurve* c, double tolerance) {
    CKPoint m;
    // Judged by the middle point alone, and ten times more strictly than the snapping, so an edge
    // that merely starts near c is not taken to follow it.
    return EdgeMidPoint(e, &m) && CurveLocatePoint(c, m, 0.1 * tolerance, nullptr, nullptr);
}

// Where an edge crosses c inside both: the parameters on the edge's curve and on c.
bool InteriorCrossing(const CKEdge* e, const CKCurve* c, CKParam* te, CKParam* tc) {
    CKList* hits = ListNew();
    if (!hits) return false;
    CutHits(e->curve, c, hits);
    const CKIntersection* x = HitsFindInterior(hits, e->curve, c);
    // The joint lies within the model tolerance of c here, which the curve kernel and the cut
    // mending both leave to the snapping: two lines are met exactly.
    if (!x && e->curve->type == kCurveLine && c->type == kCurveLine) {
        LinePiecesMeet(e->curve, c, hits);
        x = HitsFindInterior(hits, e->curve, c);
    }
    if (x) {
        *te = x->t1;
        *tc = x->t2;
    }
    // x points into this list, so the parameters have to be copied out before it is freed.
    ListFreeWith(hits, MemFree);
    return x != nullptr;
}

// Replaces the corner between two edges by a detour along c: what is left of `previous`, the part
// of c between the two meeting places, and what is left of `edge`. The given edges are not
// changed; only new ones go to `out`. False leaves `out` without additions.
bool TryBridge(CKEdge* previous, CKEdge* edge, CKEdge* c, double tolerance, CKList* out) {
    const bool prevAlong = RunsAlong(previous, c->curve, tolerance), edgeAlong = RunsAlong(edge, c->curve, tolerance);
    CKParam tp{}, up{}, te{}, ue{};
    CKPoint p;
    // An edge that already follows c contributes no piece of its own: its far end is projected
    // onto c, and the part of c stands in for it.
    if (prevAlong) {
        if (!EdgeStartPoint(previous, &p) || !CurveProjectPoint(c->curve, p, &up, nullptr)) return false;
    } else if (!InteriorCrossing(previous, c->curve, &tp, &up)) {
        return false;
    }
    if (edgeAlong) {
        if (!EdgeEndPoint(edge, &p) || !CurveProjectPoint(c->curve, p, &ue, nullptr)) return false;
    } else if (!InteriorCrossing(edge, c->curve, &te, &ue)) {
        return false;
    }
    CKEdge* first = prevAlong ? nullptr : EdgeCopyTrimmed(previous, nullptr, &tp);
    CKEdge* last = edgeAlong ? nullptr : EdgeCopyTrimmed(edge, &te, nullptr);
    // The curve's range must rise, so the direction goes into the sense. From 0.2 to 0.7 gives
    // that range with sense 1; from 0.7 to 0.2 gives the same range with sense -1, whatever sense
    // c itself has.
    const bool forward = up.value <= ue.value;
    CKEdge* part = EdgeCopy(c);
    if (part) {
        part->sense = forward ? 1 : -1;
        CKParam lo = forward ? up : ue, hi = forward ? ue : up;
        ParamSyncByType(part->curve, &lo);
        ParamSyncByType(part->curve, &hi);
        CurveSetStart(part->curve, lo);
        CurveSetEnd(part->curve, hi);
        part->loop = c->loop;
    }
    CKEdge* pieces[3] = {first, part, last};
    bool any = false;
    CKEdge* kept = nullptr;
    for (CKEdge* e : pieces) {
        if (!e) continue;
        // Stretches shorter than the tolerance are dropped, and the pieces on either side of one
        // are joined directly.
        if (EdgeLength(e, nullptr, nullptr) < tolerance) {
            EdgeFree(e);
            continue;
        }
        if (kept) EdgePairJoin(kept, e);
        ListAppend(out, e);
        kept = e;
        any = true;
    }
    return any;
}

}  // namespace

// The difference is in parameter units, so the length it stands for depends on the curve.
bool CurveParamAtEnd(const CKCurve* curve, double t) {
    if (!curve) return false;
    const double r = Resolution();
    return std::fabs(t - curve->start.value) <= r || std::fabs(t - curve->end.value) <= r;
}

CKIntersection* HitsFindInterior(const CKList* hits, const CKCurve* c1, const CKCurve* c2) {
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) {
        auto* x = static_cast<CKIntersection*>(NodeData(n));
        // Only positive odd kinds away from the ends of both curves pass, which leaves out the
        // negative kinds of overlaps. The result still belongs to the list.
        if (x->kind > 0 && x->kind % 2 == 1 && !CurveParamAtEnd(c1, x->t1.value) && !CurveParamAtEnd(c2, x->t2.value)) return x;
    }
    return nullptr;
}

// Moves the joint to the first vertex in list order that lies within the tolerance; true is
// returned only when a new place was chosen.
bool EdgePairSnapToVertex(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance) {
    CKPoint v, ps, ee;
    if (!previous || !edge || !EdgeStartPoint(edge, &v) || !EdgeStartPoint(previous, &ps) || !EdgeEndPoint(edge, &ee)) return false;
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) {
            CKPoint w;
            if (!EdgeStartPoint(EdgeAt(n), &w) || PointDistance(v, w) >= tolerance) continue;
            // A vertex this close to the far end of either edge would shrink that edge to almost
            // nothing.
            if (PointDistance(w, ps) < tolerance || PointDistance(w, ee) < tolerance) continue;
            // The joint already sits exactly on a vertex, so the search stops; otherwise it could
            // be pulled on to another one close by.
            if (w.x == v.x && w.y == v.y) return false;
            MoveJoint(previous, edge, w);
            return true;
        }
    }
    return false;
}

bool RegionsSnapVerticesOnce(CKList* loops, const CKList* other, double tolerance) {
    bool moved = false;
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        CKLoop* loop = LoopAt(l);
        const bool closed = LoopUpdateClosed(loop);
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            CKEdge* previous = NodePrev(n) ? EdgeAt(NodePrev(n)) : (closed ? LoopLastEdge(loop) : nullptr);
            // The call comes before `|| moved`, so every joint is tried even after one has moved.
            if (previous && previous != EdgeAt(n)) moved = EdgePairSnapToVertex(previous, EdgeAt(n), other, tolerance) || moved;
        }
        LoopUpdateBox(loop);
    }
    return moved;
}

// Weighs vertices and curve feet together and moves to the nearest: with tolerance 0.1, a foot
// 0.03 away beats a vertex 0.08 away. True means that a target was found, even if the joint was
// already exactly there.
bool EdgePairSnapNearest(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance) {
    CKPoint v;
    if (!previous || !edge || !EdgeStartPoint(edge, &v)) return false;
    bool found = false;
    double best = tolerance;
    CKPoint target{};
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        for (CKNode* n = ListHead(LoopAt(l)->edges); n; n = NodeNext(n)) {
            CKEdge* c = EdgeAt(n);
            CKPoint w, foot;
            CKParam t;
            // The start point is tested before the foot and a tie changes nothing, so at equal
            // distance an edge's vertex is preferred to its foot.
            if (EdgeStartPoint(c, &w) && PointDistance(v, w) < best) {
                best = PointDistance(v, w);
                target = w;
                found = true;
            }
            if (c->curve && EdgeProjectPoint(c, v, &t, &foot) && t.value >= c->curve->start.value &&
                t.value <= c->curve->end.value && PointDistance(v, foot) < best) {
                best = PointDistance(v, foot);
                target = foot;
                found = true;
            }
        }
    }
    if (found && (target.x != v.x || target.y != v.y)) MoveJoint(previous, edge, target);
    return found;
}

bool EdgePairBridge(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance, CKList* out) {
    CKPoint v, foot;
    CKParam t;
    if (!previous || !edge || !out || !previous->curve || !edge->curve || !EdgeStartPoint(edge, &v)) return false;
    CKEdge* c = InteriorFoot(loops, v, tolerance, &t, &foot);
    if (!c) return false;
    if (TryBridge(previous, edge, c, tolerance, out)) return true;
    // The joint may stop just short of c, so that the edges do not cross it inside. It is put on c
    // and the bridge tried once more; the move stays even if that fails too.
    MoveJoint(previous, edge, foot);
    return TryBridge(previous, edge, c, tolerance, out);
}

// Makes at most one bridge per call and then returns, because the nodes the loops walk over have
// been replaced. False means that no joint could be bridged or that memory ran out.
bool RegionsBridgeGaps(CKList* loops, const CKList* other, double tolerance) {
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        CKLoop* loop = LoopAt(l);
        const bool closed = LoopUpdateClosed(loop);
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            CKNode* pn = NodePrev(n) ? NodePrev(n) : (closed ? ListTail(loop->edges) : nullptr);
            if (!pn || pn == n) continue;
            CKList* out = ListNew();
            if (!out) return false;
            if (!EdgePairBridge(EdgeAt(pn), EdgeAt(n), other, tolerance, out)) {
                ListFreeWith(out, EdgeFreeElement);
                continue;
            }
            // The re-routing takes the place of the two edges.
            for (CKNode* e = ListHead(out); e; e = NodeNext(e)) {
                EdgeAt(e)->loop = loop;
                // Inserting before n keeps the order, also across the start of a closed loop: with
                // edges A, B, C, D and the pair D, A the new edges come first, followed by B and
                // C.
                ListInsertBefore(loop->edges, n, NodeData(e));
            }
            // The edges are freed through their nodes, so this has to happen before the nodes go.
            EdgeFree(EdgeAt(pn));
            EdgeFree(EdgeAt(n));
            ListRemoveNode(loop->edges, pn);
            ListRemoveNode(loop->edges, n);
            // Frees the list only, since its edges now belong to the loop.
            ListFree(out);
            LoopUpdateBox(loop);
            LoopUpdateClosed(loop);
            return true;
        }
    }
    return false;
}

// Returns the number of bridges made, not a success flag; 0 means that nothing needed or allowed
// one. Only `loops` is changed, and `other` stays fixed as the target.
int RegionsBridgeAll(CKList* loops, const CKList* other) {
    const double tolerance = 100.0 * Resolution();
    int rounds = 0;
    // Each round may move joints that the next round bridges again: a bound keeps a pair of loops
    // that never settles from holding the caller for ever.
    while (rounds < kBridgeRoundLimit) {
        // Snapping comes first in every round, as a joint that reaches a vertex is no longer
        // inside an edge and may need no bridge.
        RegionsSnapVerticesOnce(loops, other, tolerance);
        if (!RegionsBridgeGaps(loops, other, tolerance)) break;
        ++rounds;
    }
    return rounds;
}

}  // namespace velmora::kernel
