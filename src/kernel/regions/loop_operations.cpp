/*
 * Builds new geometry out of loops, edge lists and loose curves, and answers questions about where
 * they lie. The longest path is LoopCloseToBase: it copies an open loop, splits the copy at its
 * extremes and lets EdgesCloseToBase take edges off it, piece by piece, until none is left. That
 * function, CurvesChain and LoopCopyAfterMarked work on copies and leave their input alone, while
 * the merging, moving and reversing functions change their argument in place. Point classification
 * uses 0 for inside, 1 for outside and 2 for on the boundary, as read on a counter-clockwise loop.
 * The box tests read stored boxes, so these must be current.
 */
#include "kernel/regions/loop_operations.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"

#include <cmath>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKCurve* CurveAt(CKNode* n) { return static_cast<CKCurve*>(NodeData(n)); }
bool IsLine(const CKCurve* c) { return c && c->type == kCurveLine; }
bool IsArc(const CKCurve* c) { return c && c->type == kCurveArc; }

// Compares each axis on its own, so the tolerance is a square: points 0.9 tol apart in both x and
// y still count as the same.
bool SameXY(CKPoint a, CKPoint b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

// The next edge node of a run, wrapping from the last edge to the first on a closed loop.
CKNode* RunNext(const CKLoop* loop, CKNode* n) {
    if (NodeNext(n)) return NodeNext(n);
    return loop->closed ? ListHead(loop->edges) : nullptr;
}

// Tells whether next carries on the line or arc of current. The meeting of the two end points is
// not tested here; the caller relies on the order of the loop. Arcs must also share a centre, and
// arcs about one centre that meet at a joint then have the same radius.
bool Continues(const CKEdge* current, const CKEdge* next, double angleTolerance) {
    if (!next || !next->curve || next->curve->type != current->curve->type) return false;
    CKPoint t1, t2;
    if (!EdgeEndTangent(current, &t1) || !EdgeStartTangent(next, &t2)) return false;
    // Seen from the joint, a straight continuation has the incoming edge behind and the outgoing
    // one ahead: half a turn between them.
    if (std::fabs(VecAngleBetween(VecNegate(t1), t2) - kPi) > angleTolerance) return false;
    if (current->curve->type == kCurveLine) return true;
    CKPoint c1, c2;
    return CurveArcCentre(current->curve, &c1) && CurveArcCentre(next->curve, &c2) && SameXY(c1, c2, ModelTol());
}

// The edge holds the line once EdgeNew succeeds; before that the line is still owned here and must
// be freed on failure. Sense 1 makes the edge run from a to b.
CKEdge* LineEdge(CKPoint a, CKPoint b, int32_t flags) {
    CKCurve* c = CurveLineFromPoints(a, b);
    if (!c) return nullptr;
    CKEdge* e = EdgeNew(nullptr, c, 1);
    if (!e) {
        CurveFree(c);
        return nullptr;
    }
    e->flags = flags;
    return e;
}

void FreeEdgeList(CKList* edges) { ListFreeWith(edges, [](void* e) { EdgeFree(static_cast<CKEdge*>(e)); }); }

}  // namespace

// Walks forward from the starting node while each edge continues the one before, then builds one
// new curve from the outer ends. Edges before the starting node are not looked at, so a run
// entered in its middle gives only its remaining part.
CKCurve* LoopRunCurve(const CKLoop* loop, CKNode* from, double angleTolerance) {
    if (!loop || ListCount(loop->edges) == 0) return nullptr;
    if (!from) from = ListHead(loop->edges);
    const CKEdge* first = EdgeAt(from);
    if (!first->curve) return nullptr;
    if (!IsLine(first->curve) && !IsArc(first->curve)) return CurveCopy(first->curve);
    CKNode* last = from;
    const int32_t count = ListCount(loop->edges);
    for (int32_t i = 1;; ++i) {
        CKNode* next = RunNext(loop, last);
        if (!next || !Continues(EdgeAt(last), EdgeAt(next), angleTolerance)) break;
        // Coming back to the starting node means the whole closed loop is one run, which has no
        // ends to build from. The count is a second stop, so the walk is bounded by the number of
        // edges.
        if (next == from || i >= count) return nullptr;
        last = next;
    }
    CKPoint s, e;
    if (!EdgeStartPoint(first, &s) || !EdgeEndPoint(EdgeAt(last), &e)) return nullptr;
    if (IsLine(first->curve)) return CurveLineFromPoints(s, e);
    // Arcs that go all the way round end where they began, for example in a loop not flagged
    // closed. Three points with the first and last equal do not fix a circle, so the centre and
    // one point are used instead.
    if (SameXY(s, e, ModelTol())) {
        CKPoint centre;
        if (!CurveArcCentre(first->curve, &centre)) return nullptr;
        return CurveCircleThroughPoint(centre, s);
    }
    // The middle of the first edge lies on the run, so it picks the right way round from s to e.
    // With arcs 0 to 90 and 90 to 180 degrees the three points stand at 0, 45 and 180 degrees.
    CKPoint m;
    if (!EdgeMidPoint(first, &m)) return nullptr;
    return CurveArcThreePoints(s, m, e);
}

// Matches the ends inside each loop and gives the largest value LoopMatchEnds returned, or 0 for
// an empty list.
double LoopListMatchEnds(CKList* loops, double tolerance) {
    double largest = 0.0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const double gap = LoopMatchEnds(static_cast<CKLoop*>(NodeData(n)), tolerance);
        if (gap > largest) largest = gap;
    }
    return largest;
}

// Works in three stages: copy the curves, wrap each copy in an edge, then let EdgesChain order the
// edges. Ownership moves along with them, from the work list to the edges, so each failure path
// frees what its stage holds.
CKList* CurvesChain(const CKList* curves, double tolerance) {
    if (ListCount(curves) == 0) return nullptr;
    CKList* work = ListNew();
    if (!work) return nullptr;
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        // A null entry fails the whole call instead of being skipped, and the copies made so far
        // are freed.
        CKCurve* c = CurveAt(n) ? CurveCopy(CurveAt(n)) : nullptr;
        if (!c) {
            ListFreeWith(work, [](void* p) { CurveFree(static_cast<CKCurve*>(p)); });
            return nullptr;
        }
        ListAppend(work, c);
    }
    CurvesPrepare(work);
    CKList* input = ListNew();
    CKList* output = ListNew();
    bool ok = input && output;
    for (CKNode* n = ListHead(work); n; n = NodeNext(n)) {
        // After the first failure no more edges are made, but the walk goes on: each remaining
        // curve has no edge to own it and is freed here. The curves already wrapped go later with
        // the edges of input.
        CKEdge* e = ok ? EdgeNew(nullptr, CurveAt(n), 1) : nullptr;
        if (!e) {
            CurveFree(CurveAt(n));
            ok = false;
            continue;
        }
        ListAppend(input, e);
    }
    // Only the list goes; its curves now belong to edges or have been freed.
    ListFree(work);
    ok = ok && EdgesChain(input, tolerance, output);
    // Edges still in input are freed whether or not the chaining worked, because the result is
    // built from output alone.
    FreeEdgeList(input);
    if (!ok) {
        FreeEdgeList(output);
        return nullptr;
    }
    EdgesMatchEnds(output, tolerance);
    return output;
}

// Looks at neighbouring pairs in list order. A pair qualifies only when the end of the first line
// meets the start of the second, so lines drawn against each other are left alone. The last line
// is not compared with the first.
int CurvesMergeCollinearLines(CKList* curves, double tolerance) {
    int merges = 0;
    const double m = ModelTol();
    for (CKNode* n = ListHead(curves); n && NodeNext(n);) {
        CKCurve* a = CurveAt(n);
        CKCurve* b = CurveAt(NodeNext(n));
        CKPoint p1, p2, q2, p3;
        if (!IsLine(a) || !IsLine(b) || !CurveStartPoint(a, &p1) || !CurveEndPoint(a, &p2) ||
            !CurveStartPoint(b, &q2) || !CurveEndPoint(b, &p3) || !SameXY(p2, q2, m)) {
            n = NodeNext(n);
            continue;
        }
        // l is the sum of the x and y spans, between 1 and 1.41 times the chord from p1 to p3.
        // Twice the double area over l is therefore 1.41 to 2 times the height of p2 above the
        // chord, so the test is stricter than the tolerance suggests. For (0,0), (5,1), (10,0) the
        // double area is 10, l is 10 and h is 2, while the true height is 1.
        const double l = std::fabs(p1.x - p3.x) + std::fabs(p1.y - p3.y);
        const double h = l > 0.0 ? 2.0 * std::fabs(TriangleDoubleArea(p1, p2, p3)) / l : 0.0;
        CKCurve* merged = l >= tolerance && h <= tolerance ? CurveLineFromPoints(p1, p3) : nullptr;
        if (!merged) {
            n = NodeNext(n);
            continue;
        }
        // The merged line carries on the user word of the first line; that of the second is
        // dropped. The copy has to come before a is freed.
        CurveCopyUserWord(a, merged);
        CurveFree(a);
        CurveFree(b);
        // The node of the first line stays and is given the merged line, so n remains valid for
        // the next comparison.
        ListRemoveNode(curves, NodeNext(n));
        n->data = merged;
        ++merges;  // the merged line is compared with its new next
    }
    return merges;
}

// One pass that joins neighbouring horizontal line edges, in which the first edge of a pair
// survives and takes over the flags of the second. The closing joint from the last edge to the
// first is not looked at.
int LoopMergeLevelLinesOnce(CKLoop* loop) {
    if (!loop) return 0;
    int merges = 0;
    const double m = ModelTol();
    for (CKNode* n = ListHead(loop->edges); n && NodeNext(n);) {
        CKEdge* q = EdgeAt(n);
        CKEdge* r = EdgeAt(NodeNext(n));
        CKPoint qs, qe, re;
        // Both far points are measured against the start of q, so the merged line stays within the
        // model tolerance of level from end to end.
        const bool level = IsLine(q->curve) && IsLine(r->curve) && EdgeStartPoint(q, &qs) && EdgeEndPoint(q, &qe) &&
                           EdgeEndPoint(r, &re) && std::fabs(qs.y - qe.y) <= m && std::fabs(qs.y - re.y) <= m &&
                           !SameXY(qs, re, m);  // a spike traced back onto its start is not a line
        CKCurve* merged = level ? CurveLineFromPoints(qs, re) : nullptr;
        if (!merged) {
            n = NodeNext(n);
            continue;
        }
        // The new line is drawn from the start of q to the end of r, so the sense must become 1
        // even if q ran against its old curve. n is not advanced, which lets q absorb a whole row
        // of level edges in one pass.
        EdgeSetCurve(q, merged);
        q->sense = 1;
        q->flags |= r->flags;
        ListRemoveNode(loop->edges, NodeNext(n));
        EdgeFree(r);
        ++merges;
    }
    if (merges) LoopUpdateBox(loop);
    return merges;
}

// Repeats the pass until it merges nothing. This ends because each merge removes an edge; a null
// loop gives 0 at once.
int LoopMergeLevelLines(CKLoop* loop) {
    int total = 0;
    for (int k; (k = LoopMergeLevelLinesOnce(loop)) > 0;) total += k;
    return total;
}

// Builds one outline in travel order: a line up from the base to the start, the edges taken from
// the chain, a line down to the base, and a base line back. With y0 = 0 and a chain from (0,5) to
// (10,0) it adds (0,0)-(0,5) and (10,0)-(0,0), but no line down. y0 is expected to be the lowest
// level, since a point below it gets no vertical line.
CKRegion* EdgesCloseToBase(CKList* edges, double y0) {
    if (ListCount(edges) == 0) return nullptr;
    const double m = ModelTol();
    CKList* piece = ListNew();
    if (!piece) return nullptr;
    CKPoint s;
    if (!EdgeStartPoint(EdgeAt(ListHead(edges)), &s)) {
        ListFree(piece);
        return nullptr;
    }
    bool ok = true;
    if (s.y > y0 + m) {
        CKEdge* up = LineEdge({s.x, y0}, s, kEdgeAddedToBase);
        ok = up != nullptr;
        if (up) ListAppend(piece, up);
    }
    CKPoint e = s;
    while (ok && ListCount(edges) > 0) {
        CKEdge* edge = EdgeAt(ListHead(edges));
        // The edge changes owner here. On a later failure the edges already taken are freed with
        // the piece and do not return to the caller's list.
        ListRemoveHead(edges);
        ListAppend(piece, edge);
        // The first edge that ends on the base closes the piece; what follows stays in the chain
        // for the next call.
        if (EdgeEndPoint(edge, &e) && std::fabs(e.y - y0) <= m) break;
    }
    if (ok && e.y > y0 + m) {
        CKEdge* down = LineEdge(e, {e.x, y0}, kEdgeAddedToBase);
        ok = down != nullptr;
        if (down) ListAppend(piece, down);
    }
    // When start and end share an x, the outline already meets at the base and a base line would
    // have no length.
    if (ok && std::fabs(e.x - s.x) > m) {
        CKEdge* base = LineEdge({e.x, y0}, {s.x, y0}, kEdgeAddedToBase | kEdgeBaseLine);
        ok = base != nullptr;
        if (base) ListAppend(piece, base);
    }
    CKLoop* loop = ok ? LoopNew(nullptr, piece) : nullptr;
    if (!loop) {
        FreeEdgeList(piece);
        return nullptr;
    }
    // The closed state is brought up to date before the loop is turned counter-clockwise and made
    // the outline of a region.
    LoopUpdateClosed(loop);
    LoopOrient(loop, true);
    CKRegion* region = RegionFromLoop(loop);
    if (!region) LoopFree(loop);
    return region;
}

// For an open chain (0,5), (4,0), (8,3) the lowest level is 0 and two regions result: one under
// the first edge from x = 0 to 4, and one under the second from x = 4 to 8.
CKList* LoopCloseToBase(const CKLoop* loop, CKPoint* lowest) {
    if (!loop || ListCount(loop->edges) == 0) return nullptr;
    CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
    if (!copy) return nullptr;
    CKList* out = ListNew();
    if (!out) {
        LoopFree(copy);
        return nullptr;
    }
    // A loop that is already closed needs no base. Its copy becomes the only region, and `lowest`
    // is not written on this path.
    if (LoopUpdateClosed(copy)) {
        LoopOrient(copy, true);
        CKRegion* region = RegionFromLoop(copy);
        if (!region) {
            LoopFree(copy);
            ListFree(out);
            return nullptr;
        }
        ListAppend(out, region);
        return out;
    }
    // An arc can have its lowest point in its interior. After the split such a point is the end of
    // an edge, so looking at the start point and the edge ends finds the true minimum.
    LoopSplitAtExtremes(copy, 1);
    CKPoint low;
    LoopStartPoint(copy, &low);
    for (CKNode* n = ListHead(copy->edges); n; n = NodeNext(n)) {
        CKPoint e;
        if (EdgeEndPoint(EdgeAt(n), &e) && e.y < low.y) low = e;
    }
    if (lowest) *lowest = low;
    // Each call takes at least one edge off the copy, so the loop ends.
    while (ListCount(copy->edges) > 0) {
        CKRegion* region = EdgesCloseToBase(copy->edges, low.y);
        if (!region) {
            ListFreeWith(out, RegionFreeElement);
            LoopFree(copy);
            return nullptr;
        }
        ListAppend(out, region);
    }
    LoopFree(copy);
    return out;
}

// Opens a loop at the first edge carrying the mark: that edge is left out and the copy begins with
// its successor. Without a marked edge the result is null.
CKLoop* LoopCopyAfterMarked(const CKLoop* loop) {
    if (!loop) return nullptr;
    CKNode* marked = nullptr;
    for (CKNode* n = ListHead(loop->edges); n && !marked; n = NodeNext(n))
        if (EdgeAt(n)->flags & kEdgeCutMark) marked = n;
    if (!marked) return nullptr;
    CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
    if (!copy) return nullptr;
    // The copy's edges stand in the same order: the marked edge's copy sits at the same place.
    CKNode* cut = ListHead(copy->edges);
    for (CKNode* n = ListHead(loop->edges); n != marked; n = NodeNext(n)) cut = NodeNext(cut);
    // Moving the tail to the head once for each edge behind the cut brings the marked edge to the
    // end. For A B C D with B marked there are two moves, giving D A B C and then C D A B;
    // dropping B leaves C D A.
    int after = 0;
    for (CKNode* n = NodeNext(cut); n; n = NodeNext(n)) ++after;
    for (int i = 0; i < after; ++i) ListMoveToHead(copy->edges, ListTail(copy->edges));
    // The marked edge is now the last one: everything before it runs from its successor round.
    CKEdge* dropped = EdgeAt(ListTail(copy->edges));
    ListRemoveTail(copy->edges);
    EdgeFree(dropped);
    // A loop made of the marked edge alone leaves nothing to return.
    if (ListCount(copy->edges) == 0) {
        LoopFree(copy);
        return nullptr;
    }
    LoopUpdateBox(copy);
    LoopUpdateClosed(copy);
    return copy;
}

// An edge whose sense is not 1 runs against its curve, so the start of the edge is the end of the
// curve. EdgeMoveEndPoint mirrors this.
bool EdgeMoveStartPoint(CKEdge* edge, CKPoint point) {
    if (!edge || !edge->curve) return false;
    return edge->sense == 1 ? CurveSetStartPoint(edge->curve, point) : CurveSetEndPoint(edge->curve, point);
}

bool EdgeMoveEndPoint(CKEdge* edge, CKPoint point) {
    if (!edge || !edge->curve) return false;
    return edge->sense == 1 ? CurveSetEndPoint(edge->curve, point) : CurveSetStartPoint(edge->curve, point);
}

// Loops without edges are left out so that their boxes cannot stretch the result. When no loop has
// edges the result is false and the caller's box is untouched.
bool LoopListBox(const CKList* loops, CKBox* box) {
    bool any = false;
    CKBox b{};
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const CKLoop* loop = static_cast<CKLoop*>(NodeData(n));
        if (ListCount(loop->edges) == 0) continue;
        if (!any) {
            b = loop->box;
            any = true;
        } else {
            BoxUnion(&b, &loop->box);
        }
    }
    if (any && box) *box = b;
    return any;
}

void EdgeIterReset(CKEdgeIter* iter) {
    if (iter) *iter = CKEdgeIter{nullptr, nullptr};
}

// Steps to the next edge and passes over loops without edges. The current node is needed to find
// the next one, so it must stay in its list between calls. Once null has been returned both fields
// are null, as after EdgeIterReset, and a further call starts again at the first loop.
CKEdge* EdgeIterNext(const CKList* loops, CKEdgeIter* iter) {
    if (!iter) return nullptr;
    if (iter->edge) iter->edge = NodeNext(iter->edge);
    while (!iter->edge) {
        iter->loop = iter->loop ? NodeNext(iter->loop) : ListHead(loops);
        if (!iter->loop) return nullptr;
        iter->edge = ListHead(static_cast<CKLoop*>(NodeData(iter->loop))->edges);
    }
    return EdgeAt(iter->edge);
}

void LoopListReverse(CKList* loops) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopReverse(static_cast<CKLoop*>(NodeData(n)));
}

// Turns an open loop so that its end is the one nearer to the point. True means it was reversed; a
// closed loop, a tie or an end that is already nearer gives false.
bool LoopReverseTowards(CKLoop* loop, CKPoint point) {
    CKPoint s, e;
    if (!loop || LoopUpdateClosed(loop) || !LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e)) return false;
    if (PointDistance(e, point) >= PointDistance(s, point)) return false;
    LoopReverse(loop);
    return true;
}

double LoopMinTurnAngle(const CKLoop* loop, CKEdge** edge) {
    double best = kTwoPi;
    if (edge) *edge = nullptr;
    if (!loop) return best;
    // Gives the unsigned turn at a joint: 0 for straight on, pi for a reversal. Tangents (1,0) and
    // (0,1) have cross product 1 and dot product 0, hence pi/2. A joint without usable tangents is
    // passed over.
    auto turn = [](const CKEdge* a, const CKEdge* b, double* angle) {
        CKPoint t1, t2;
        if (!EdgeEndTangent(a, &t1) || !EdgeStartTangent(b, &t2) || !VecNormalise(t1, &t1) || !VecNormalise(t2, &t2))
            return false;
        *angle = std::atan2(std::fabs(VecCross(t1, t2)), VecDot(t1, t2));
        return true;
    };
    for (CKNode* n = ListHead(loop->edges); n && NodeNext(n); n = NodeNext(n)) {
        double a;
        if (turn(EdgeAt(n), EdgeAt(NodeNext(n)), &a) && a < best) {
            best = a;
            if (edge) *edge = EdgeAt(n);
        }
    }
    double a;
    // The closing joint can lower the angle without touching *edge, which then still names the
    // edge found among the inner joints, or null.
    if (loop->closed && ListCount(loop->edges) > 0 &&
        turn(EdgeAt(ListTail(loop->edges)), EdgeAt(ListHead(loop->edges)), &a) && a < best)
        best = a;
    return best;
}

double LoopListMinTurnAngle(const CKList* loops, CKEdge** edge) {
    double best = kTwoPi;
    if (edge) *edge = nullptr;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CKEdge* e = nullptr;
        const double a = LoopMinTurnAngle(static_cast<CKLoop*>(NodeData(n)), &e);
        if (a < best) {
            best = a;
            if (edge) *edge = e;
        }
    }
    return best;
}

// The first region that has the point inside or on its boundary decides, so the list order matters
// where regions touch. An empty list gives 1.
int RegionListClassifyPoint(const CKList* regions, CKPoint point) {
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) {
        const int c = RegionClassifyPointRays(static_cast<CKRegion*>(NodeData(n)), point);
        if (c == 0 || c == 2) return c;
    }
    return 1;
}

int RegionClassifyPointLoops(const CKRegion* region, CKPoint point, CKNode** node) {
    if (node) *node = nullptr;
    if (!region) return 1;
    CKNode* before = nullptr;
    for (CKNode* n = ListHead(region->loops); n; before = n, n = NodeNext(n)) {
        // A hole runs clockwise: its classification reads 1 for a point inside it, which lies
        // outside the region as a point outside the outer loop does.
        const int c = LoopClassifyPoint(static_cast<CKLoop*>(NodeData(n)), point);
        if (c == 1) {
            if (node) *node = before;
            return 1;
        }
        if (c == 2) {
            if (node) *node = n;
            return 2;
        }
    }
    return 0;
}

int CurveTransversalPoints(const CKCurve* a, const CKCurve* b, int max, CKParam* t1, CKParam* t2, CKPoint* points,
                           int32_t* kinds) {
    if (!a || !b || max <= 0) return 0;
    CKList* found = ListNew();
    if (!found) return 0;
    CurveIntersect(a, b, found);
    int k = 0;
    for (CKNode* n = ListHead(found); n; n = NodeNext(n)) {
        auto* x = static_cast<CKIntersection*>(NodeData(n));
        // Only positive odd kinds pass, so 1 and 3 are taken while 2, 0 and negative kinds are
        // not. Matches beyond max are dropped, and the returned number does not show that there
        // were more.
        if (k < max && x->kind > 0 && x->kind % 2 == 1) {
            if (t1) t1[k] = x->t1;
            if (t2) t2[k] = x->t2;
            if (points) points[k] = x->point;
            if (kinds) kinds[k] = x->kind;
            ++k;
        }
    }
    ListFreeWith(found, MemFree);
    return k;
}

// Curves whose boxes do not overlap are dismissed before the costlier intersection. Records that
// reach the caller's list belong to the caller; the others are freed here one by one, so only the
// empty shell of the found list is left to free.
int CurvesIntersectList(const CKCurve* a, const CKCurve* b, CKList* list) {
    if (!a || !b || !list) return 0;
    if (a != b && !BoxesOverlap(&a->box, &b->box)) return 0;
    CKList* found = ListNew();
    if (!found) return 0;
    CurveIntersect(a, b, found);
    const bool arcs = a != b && IsArc(a) && IsArc(b);
    int count = 0;
    for (CKNode* n = ListHead(found); n; n = NodeNext(n)) {
        auto* x = static_cast<CKIntersection*>(NodeData(n));
        if (arcs && !(x->kind > 0 && x->kind % 2 == 1)) {
            MemFree(x);
            continue;
        }
        ParamSyncByType(a, &x->t1);
        ParamSyncByType(b, &x->t2);
        if (!ListAppend(list, x)) {
            MemFree(x);
            continue;
        }
        ++count;
    }
    ListFree(found);
    return count;
}

// A point on a boundary counts as not inside. A null list gives 1, but an empty list gives 0.
int LoopListAnyNotInside(const CKList* loops, CKPoint point) {
    if (!loops) return 1;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
        if (LoopClassifyPoint(static_cast<CKLoop*>(NodeData(n)), point) != 0) return 1;
    return 0;
}

// Gives the loop whose mid point classifies as 0 against the other. When both run
// counter-clockwise that is the inner loop, not the surrounding one. A single point is tested, so
// the answer speaks for the whole loop only if the two do not cross.
CKLoop* LoopPairContaining(CKLoop* a, CKLoop* b) {
    if (!a || !b) return nullptr;
    CKPoint p;
    if (LoopMidPoint(a, &p, nullptr) && LoopClassifyPoint(b, p) == 0) return a;
    if (LoopMidPoint(b, &p, nullptr) && LoopClassifyPoint(a, p) == 0) return b;
    return nullptr;
}

// Gives 1 when the loop lies wholly to the right of x and -1 when wholly to the left. A box that
// just touches x, like an empty loop, gives 0.
int LoopSideOfX(const CKLoop* loop, double x) {
    if (!loop || ListCount(loop->edges) == 0) return 0;
    if (loop->box.xmin > x) return 1;
    if (loop->box.xmax < x) return -1;
    return 0;
}

int LoopListSideOfX(const CKList* loops, double x) {
    int side = 0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const int s = LoopSideOfX(static_cast<CKLoop*>(NodeData(n)), x);
        // One loop on neither side, or two on different sides, settles the answer as 0.
        if (s == 0 || (side != 0 && s != side)) return 0;
        side = s;
    }
    return side;
}

// Judges by the joint box of the curves: 1 above y, -1 below, 0 when the box reaches y or no curve
// is present.
int CurvesSideOfY(const CKList* curves, double y) {
    bool any = false;
    CKBox b{};
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        const CKCurve* c = CurveAt(n);
        if (!c) continue;
        if (!any) {
            b = c->box;
            any = true;
        } else {
            BoxUnion(&b, &c->box);
        }
    }
    if (!any) return 0;
    if (b.ymin > y) return 1;
    if (b.ymax < y) return -1;
    return 0;
}

}  // namespace velmora::kernel
