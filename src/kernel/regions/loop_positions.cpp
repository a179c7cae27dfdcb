/*
 * Works with places on loops, each given by an edge and a parameter on its curve. It finds where
 * edges meet, keeps paired links in travel order on their loops, finds the place nearest to a
 * point, and splits, rotates or divides a loop at such places. Parameters belong to the curve, so
 * an edge whose sense is not 1 meets them in falling order, and the comparisons allow for that.
 * The links list is shared state: LoopInsertLink and LoopAddLinkOrdered fill it, and
 * LoopSplitEdgeAt and LoopStartAt adjust it when edges change. A starting place is found first,
 * then the edge is split there, and only then is the list rotated.
 */
#include "kernel/regions/loop_positions.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }

// Index of the edge in its loop's list, -1 when it is not there.
int EdgeIndex(const CKEdge* edge) {
    if (!edge || !edge->loop) return -1;
    int i = 0;
    for (CKNode* n = ListHead(edge->loop->edges); n; n = NodeNext(n), ++i)
        if (NodeData(n) == edge) return i;
    return -1;
}

// The end is taken in the direction of the edge, so with a sense other than 1 it is the start of
// the curve. The tolerance applies to the parameter, not to a distance.
bool AtEdgeEnd(const CKEdge* edge, double t, double tol) {
    return std::fabs(t - EdgeEndParam(edge).value) <= tol;
}

bool AtEdgeStart(const CKEdge* edge, double t, double tol) {
    return std::fabs(t - EdgeStartParam(edge).value) <= tol;
}

// EdgeNext of the edge held by node n of the loop's list (none for a null node): the next node's
// edge, else the loop's first edge when the loop closes.
CKEdge* EdgeNextOfNode(CKLoop* loop, const CKNode* n) {
    // Asks LoopUpdateClosed only for the last node, where the answer matters.
    if (!n) return nullptr;
    if (n->next) return static_cast<CKEdge*>(n->next->data);
    return LoopUpdateClosed(loop) ? LoopFirstEdge(loop) : nullptr;
}

}  // namespace

// Such an edge has no successor that could report a meeting at its end point, which is why
// EdgePairHits keeps the hit there.
bool EdgeIsLastOfOpenLoop(const CKEdge* edge) {
    return edge && edge->loop && !edge->loop->closed && LoopLastEdge(edge->loop) == edge;
}

// Intersects two edges and appends a hit for each intersection that is kept. A crossing at a joint
// would show up twice, at the end of one edge and at the start of the next; the drop flags remove
// the one at the end.
int EdgePairHits(CKEdge* a, CKEdge* b, bool dropAtAEnd, bool dropAtBEnd, CKList* hits) {
    if (!a || !b || !a->curve || !b->curve || !hits) return 0;
    CKList* found = ListNew();
    if (!found) return 0;
    const int n = CurveIntersect(a->curve, b->curve, found);
    int kept = 0;
    const double r = Resolution();
    for (CKNode* node = ListHead(found); node; node = NodeNext(node)) {
        auto* x = static_cast<CKIntersection*>(NodeData(node));
        bool drop = false;
        // Intersections of kind -2 are kept even at an end. The exception for the last edge of an
        // open loop applies to a alone.
        if (dropAtAEnd && x->kind != -2 && AtEdgeEnd(a, x->t1.value, r) && !EdgeIsLastOfOpenLoop(a)) drop = true;
        if (dropAtBEnd && x->kind != -2 && AtEdgeEnd(b, x->t2.value, r)) drop = true;
        CKHit* hit = drop ? nullptr : HitNew(a, b, x);
        if (hit && ListAppend(hits, hit)) {
            // The hit now holds the intersection record. The node must let go of it, or freeing
            // the found list below would free it under the hit.
            node->data = nullptr;
            ++kept;
        } else {
            // Only the hit itself is freed, not its intersection: that is still in the found list
            // and goes with it.
            MemFree(hit);
        }
    }
    ListFreeWith(found, MemFree);
    return n > 0 ? kept : 0;
}

// Removes hits that are merely the joint between two consecutive edges. The last count entries of
// the list must be the hits of that pair. EdgePairHits has already dropped those within one
// resolution of the end; the limit of ten here also catches a joint computed slightly off, say
// five resolutions away.
int HitsDropSharedVertex(CKList* hits, int count) {
    const double tol = 10.0 * Resolution();
    CKNode* n = ListTail(hits);
    for (int i = 1; i < count && n; ++i) n = NodePrev(n);
    int left = count;
    while (n) {
        // Read before the node can be removed below.
        CKNode* next = NodeNext(n);
        auto* hit = static_cast<CKHit*>(NodeData(n));
        const CKIntersection* x = hit->intersection;
        if (hit->first && hit->second && AtEdgeEnd(hit->first, x->t1.value, tol) && AtEdgeStart(hit->second, x->t2.value, tol)) {
            HitFree(hit);
            ListRemoveNode(hits, n);
            --left;
        }
        n = next;
    }
    return left;
}

// Tests each pair of different edges once, with j behind i in the list. The joint that closes the
// loop needs no extra step: it pairs the first edge with the last and lies at the end of the last,
// where the second drop flag removes it.
int LoopSelfHits(CKLoop* loop, CKList* hits) {
    if (!loop) return 0;
    int total = 0;
    for (CKNode* i = ListHead(loop->edges); i; i = NodeNext(i)) {
        for (CKNode* j = NodeNext(i); j; j = NodeNext(j)) {
            int k = EdgePairHits(EdgeAt(i), EdgeAt(j), true, true, hits);
            // Works because EdgePairHits has just appended its hits at the tail. Only neighbours
            // share a joint in this order.
            if (j == NodeNext(i)) k = HitsDropSharedVertex(hits, k);
            total += k;
        }
    }
    return total;
}

// Gives -1 when a comes first in travel order, 1 when it comes later, and 0 only for the same edge
// within the resolution. The end of one edge and the start of the next are thus different places
// here, unlike in LinkOrder.
int PositionCompare(const CKEdge* a, const CKParam* ta, const CKEdge* b, const CKParam* tb) {
    if (a == b) {
        const double d = ta->value - tb->value;
        if (std::fabs(d) <= Resolution()) return 0;
        // On an edge with sense 1 the smaller parameter comes first, on a reversed one the larger.
        // Parameters 0.2 and 0.7 give -1 in the first case and 1 in the second.
        const bool aFirst = a->sense == 1 ? d < 0 : d > 0;
        return aFirst ? -1 : 1;
    }
    const int ia = EdgeIndex(a), ib = EdgeIndex(b);
    return (ia >= 0 && ib > ia) ? -1 : 1;
}

// The sign is the opposite of PositionCompare: 1 means that a comes first. It also gives 0 for two
// links on the same joint, one at the end of an edge and the other at the start of its successor.
int LinkOrder(const CKLink* a, const CKLink* b) {
    if (a->edge == b->edge) {
        const double d = a->param.value - b->param.value;
        if (std::fabs(d) <= Resolution()) return 0;
        const bool aFirst = a->edge->sense == 1 ? d < 0 : d > 0;
        return aFirst ? 1 : -1;
    }
    const double m = ModelTol();
    CKLoop* loop = a->edge && b->edge ? a->edge->loop : nullptr;
    int ia = -1, ib = -1;
    if (loop && b->edge->loop == loop && loop->edges) {
        // Both edges in one list, which may be long: one walk finds the nodes that EdgeNext and
        // EdgeIndex each walk it for (every edge's first), and EdgeNextOfNode asks whether the
        // loop closes just where EdgeNext would.
        const CKNode* n = loop->edges->head;
        int i = 0;
        while (n && n->data != a->edge && n->data != b->edge) {
            n = n->next;
            ++i;
        }
        const CKNode* na = nullptr;
        const CKNode* nb = nullptr;
        if (n) {
            const bool aFound = n->data == a->edge;
            (aFound ? na : nb) = n;
            (aFound ? ia : ib) = i;
            // The other edge can only stand further on, since the walk stopped at the first of the
            // two. The search goes on from there and does not start again.
            const void* other = aFound ? b->edge : a->edge;
            const CKNode* o = n->next;
            int j = i + 1;
            while (o && o->data != other) {
                o = o->next;
                ++j;
            }
            if (o) {
                (aFound ? nb : na) = o;
                (aFound ? ib : ia) = j;
            }
        }
        // The end of a is the same place as the start of b when b follows a; the next test covers
        // the reverse. On a closed loop this includes the last and the first edge.
        if (EdgeNextOfNode(loop, na) == b->edge && AtEdgeEnd(a->edge, a->param.value, m) && AtEdgeStart(b->edge, b->param.value, m))
            return 0;
        if (EdgeNextOfNode(loop, nb) == a->edge && AtEdgeEnd(b->edge, b->param.value, m) && AtEdgeStart(a->edge, a->param.value, m))
            return 0;
    } else {
        if (EdgeNext(a->edge) == b->edge && AtEdgeEnd(a->edge, a->param.value, m) && AtEdgeStart(b->edge, b->param.value, m)) return 0;
        if (EdgeNext(b->edge) == a->edge && AtEdgeEnd(b->edge, b->param.value, m) && AtEdgeStart(a->edge, a->param.value, m)) return 0;
        ia = EdgeIndex(a->edge);
        ib = EdgeIndex(b->edge);
    }
    // Only when b is found ahead of a is the result -1. An index of -1 on either side leaves it at
    // 1.
    if (ia >= 0 && (ib < 0 || ia < ib)) return 1;
    if (ib >= 0 && ib < ia) return -1;
    return 1;
}

// Place 1 and place 2 put the link at a fixed position without comparing. Any other value puts it
// before the first link that comes later in travel order: between links on edges 0 and 2, a new
// one on edge 1 goes before the second. On null the link has not been taken over and still belongs
// to the caller.
CKNode* LoopInsertLink(CKLoop* loop, CKLink* link, bool orderFlag, int place) {
    if (!loop || !link) return nullptr;
    if (!loop->links) loop->links = ListNew();
    if (!loop->links) return nullptr;
    if (place == 1) return ListAdd(loop->links, link, 1);
    if (place == 2 || ListCount(loop->links) == 0) return ListAppend(loop->links, link);
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) {
        auto* p = static_cast<CKLink*>(NodeData(n));
        const int c = PositionCompare(link->edge, &link->param, p->edge, &p->param);
        if (c == -1) return ListInsertBefore(loop->links, n, link);
        // At the same place a new link normally goes behind the ones already there. It goes ahead
        // if its status has bit 1 and the other's has not, provided orderFlag is off, or if it has
        // bit 4 and the other has bit 2.
        if (c == 0 && ((!orderFlag && (link->status & 1) && !(p->status & 1)) || ((link->status & 4) && (p->status & 2))))
            return ListInsertBefore(loop->links, n, link);
    }
    return ListAppend(loop->links, link);
}

// Inserts before the first link that LinkOrder places after the new one. Links at the same place,
// including those across a joint, are passed, so the newest stands last among them.
CKNode* LoopAddLinkOrdered(CKLoop* loop, CKLink* link) {
    if (!loop || !link) return nullptr;
    if (!loop->links) loop->links = ListNew();
    if (!loop->links) return nullptr;
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n))
        if (LinkOrder(link, static_cast<CKLink*>(NodeData(n))) == 1) return ListInsertBefore(loop->links, n, link);
    return ListAppend(loop->links, link);
}

// Creates two links that point at each other and puts each on the loop of its own edge. Either
// both are in place at the end or neither is. With endsFlag the first goes in at place 1 and the
// second at the tail, whatever their parameters are.
CKLink* LinkPairMake(CKEdge* a, const CKParam* pa, int32_t statusA, const CKPoint* pointA, CKEdge* b,
                     const CKParam* pb, int32_t statusB, const CKPoint* pointB, bool orderFlag, bool endsFlag) {
    if (!a || !b || !a->loop || !b->loop) return nullptr;
    CKLink* la = LinkNew(a, pa, statusA, pointA);
    CKLink* lb = LinkNew(b, pb, statusB, pointB);
    if (!la || !lb) {
        LinkFree(la);
        LinkFree(lb);
        return nullptr;
    }
    la->mate = lb;
    lb->mate = la;
    if (!LoopInsertLink(a->loop, la, orderFlag, endsFlag ? 1 : 0)) {
        LinkFree(la);
        LinkFree(lb);
        return nullptr;
    }
    if (!LoopInsertLink(b->loop, lb, orderFlag, endsFlag ? 2 : 0)) {
        // The first link is already in its list and has to leave it before being freed, or the
        // loop would keep a dangling pointer.
        ListRemoveData(a->loop->links, la);
        LinkFree(la);
        LinkFree(lb);
        return nullptr;
    }
    return la;
}

// Either link of the pair may be passed. Both are taken out of their lists before either is freed,
// because the lists hold plain pointers.
void LinkPairFree(CKLink* link) {
    if (!link) return;
    CKLink* mate = link->mate;
    if (link->edge && link->edge->loop) ListRemoveData(link->edge->loop->links, link);
    if (mate && mate->edge && mate->edge->loop) ListRemoveData(mate->edge->loop->links, mate);
    LinkFree(mate);
    LinkFree(link);
}

// Frees the links of this loop only. Mates on other loops are not visited, so their mate pointers
// must not be followed afterwards.
void LoopFreeLinks(CKLoop* loop) {
    if (!loop || !loop->links) return;
    // MemFree does not look at the list: its nodes go in the same walk as the links.
    ListFreeEach(loop->links, MemFree);
    loop->links = nullptr;
}

// On a closed loop the last link is followed by the first, so a single link is its own successor.
// On an open loop the last link has none. LinkPrevOnLoop does the same backwards.
CKLink* LinkNextOnLoop(const CKLink* link) {
    if (!link || !link->edge || !link->edge->loop) return nullptr;
    CKLoop* loop = link->edge->loop;
    CKNode* n = ListFind(loop->links, link);
    if (!n) return nullptr;
    if (NodeNext(n)) return static_cast<CKLink*>(NodeData(NodeNext(n)));
    return loop->closed ? static_cast<CKLink*>(ListFirstData(loop->links)) : nullptr;
}

CKLink* LinkPrevOnLoop(const CKLink* link) {
    if (!link || !link->edge || !link->edge->loop) return nullptr;
    CKLoop* loop = link->edge->loop;
    CKNode* n = ListFind(loop->links, link);
    if (!n) return nullptr;
    if (NodePrev(n)) return static_cast<CKLink*>(NodeData(NodePrev(n)));
    return loop->closed ? static_cast<CKLink*>(ListLastData(loop->links)) : nullptr;
}

namespace {

// The squared distance from a point to a box (0 inside it).
double BoxDistanceSquared(const CKBox& b, CKPoint p) {
    // At most one of the two differences is positive on each axis. For a box from 0 to 10 both
    // ways and the point (13,14) the parts are 3 and 4, giving 25.
    const double dx = std::max({b.xmin - p.x, 0.0, p.x - b.xmax});
    const double dy = std::max({b.ymin - p.y, 0.0, p.y - b.ymax});
    return dx * dx + dy * dy;
}

}  // namespace

// Runs over the edges twice: first for a distance bound taken from the edge with the nearest box,
// then for the real comparison, skipping edges whose boxes lie beyond the bound. Perpendicular
// feet are always candidates, end points only when ends is set. The two outputs are written only
// if something was found.
bool EdgesNearestPoint(CKEdge* const* edges, size_t count, CKPoint point, bool ends, CKEdgePos* position,
                       CKPoint* nearest) {
    if (!edges) return false;
    const double m = ModelTol();
    bool found = false;
    double bestD = 0.0, bestS = 0.0;
    CKEdgePos bestPos{};
    CKPoint bestPoint{};
    auto consider = [&](CKEdge* e, const CKParam& t, CKPoint f) {
        const double d = PointDistance(point, f);
        CKPoint tan, u;
        double s = 0.0;
        // Measures how far the offset leans along the edge. It is 0 for a perpendicular foot and
        // stays 0 when no tangent is available.
        if (EdgeTangentAt(e, &t, &tan) && VecNormalise(tan, &u)) s = std::fabs(VecDot(VecSub(point, f), u));
        // Edges that share a corner give the same distance there, so the smaller lean decides.
        // From (13,4) to a corner at (10,0) the offset is (3,4): a horizontal edge has lean 3, a
        // vertical one 4, and the horizontal edge wins.
        if (!found || d < bestD - m || (std::fabs(d - bestD) <= m && s < bestS)) {
            found = true;
            bestD = d;
            bestS = s;
            bestPos = CKEdgePos{e, t};
            bestPoint = f;
        }
    };
    // A first bound: the distance to the edge whose box is nearest.
    double seed = std::numeric_limits<double>::infinity();
    {
        const CKEdge* near = nullptr;
        double lb = seed;
        for (size_t i = 0; i < count; ++i) {
            const CKEdge* e = edges[i];
            if (!e->curve) continue;
            // Squared box distances are enough for choosing an edge; the seed itself is a plain
            // distance.
            const double d = BoxDistanceSquared(e->curve->box, point);
            if (d < lb) {
                lb = d;
                near = e;
            }
        }
        if (near) {
            CKParam t;
            CKPoint f;
            const CKParam s0 = EdgeStartParam(near), s1 = EdgeEndParam(near);
            if (EdgePointAt(near, &s0, &f)) seed = std::min(seed, PointDistance(point, f));
            if (EdgePointAt(near, &s1, &f)) seed = std::min(seed, PointDistance(point, f));
            if (CurveProjectPoint(near->curve, point, &t, &f) && t.value >= near->curve->start.value - Resolution() &&
                t.value <= near->curve->end.value + Resolution())
                seed = std::min(seed, PointDistance(point, f));
        }
    }
    for (size_t i = 0; i < count; ++i) {
        CKEdge* e = edges[i];
        if (!e->curve) continue;
        // Every point of the edge lies in its curve's box: an edge whose box lies farther than a
        // tie with the best known distance cannot hold the answer.
        const double limit = (found ? std::min(bestD, seed) : seed) + m;
        // Both sides are squared, so no root is needed. While no bound is known the limit is
        // infinite and nothing is skipped.
        if (BoxDistanceSquared(e->curve->box, point) > limit * limit) continue;
        CKParam t;
        CKPoint f;
        // The projection may land outside the piece of curve the edge uses, so a foot counts only
        // within the parameter range, widened by one resolution.
        if (CurveProjectPoint(e->curve, point, &t, &f) && t.value >= e->curve->start.value - Resolution() &&
            t.value <= e->curve->end.value + Resolution())
            consider(e, t, f);
        if (ends) {
            const CKParam s0 = EdgeStartParam(e), s1 = EdgeEndParam(e);
            if (EdgePointAt(e, &s0, &f)) consider(e, s0, f);
            if (EdgePointAt(e, &s1, &f)) consider(e, s1, f);
        }
    }
    if (found) {
        if (position) *position = bestPos;
        if (nearest) *nearest = bestPoint;
    }
    return found;
}

bool LoopNearestPoint(const CKLoop* loop, CKPoint point, bool ends, CKEdgePos* position, CKPoint* nearest) {
    if (!loop) return false;
    std::vector<CKEdge*> edges;
    edges.reserve(static_cast<size_t>(ListCount(loop->edges)));
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) edges.push_back(EdgeAt(n));
    return EdgesNearestPoint(edges.data(), edges.size(), point, ends, position, nearest);
}

// The strict comparison keeps the earlier loop on a tie. Position and point are overwritten
// together with the best node, so they belong to the returned loop; they stay untouched when the
// result is null.
CKNode* LoopListNearest(const CKList* loops, CKPoint point, bool ends, CKEdgePos* position, CKPoint* nearest) {
    CKNode* best = nullptr;
    double bestD = 0.0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CKEdgePos pos;
        CKPoint f;
        if (!LoopNearestPoint(static_cast<CKLoop*>(NodeData(n)), point, ends, &pos, &f)) continue;
        const double d = PointDistance(point, f);
        if (!best || d < bestD) {
            best = n;
            bestD = d;
            if (position) *position = pos;
            if (nearest) *nearest = f;
        }
    }
    return best;
}

// Splits an edge of a closed loop in two. The original edge keeps its node and the part behind the
// cut, while the new edge returned takes the part before it and stands just ahead in the list.
CKEdge* LoopSplitEdgeAt(CKLoop* loop, const CKEdgePos* position) {
    if (!loop || !position || ListCount(loop->edges) == 0 || !LoopUpdateClosed(loop)) return nullptr;
    CKEdge* edge = position->edge;
    CKNode* node = ListFind(loop->edges, edge);
    if (!node || !edge->curve) return nullptr;
    const double r = Resolution(), t = position->param.value;
    const CKCurve* c = edge->curve;
    // The curve's own range is used, so the test holds for either sense. A cut within one
    // resolution of an end is refused because it would leave an empty piece.
    if (!(t > c->start.value + r && t < c->end.value - r)) return nullptr;
    CKEdge* before = EdgeCopyTrimmed(edge, nullptr, &position->param);
    if (!before) return nullptr;
    if (before->junctionClass == 4) before->junctionClass = 2;
    before->loop = loop;
    EdgeSetParams(edge, &position->param, nullptr);
    ListInsertBefore(loop->edges, node, before);
    // Links on the first part must follow it to the new edge. With a cut at 0.5 on an edge of
    // sense 1, a link at 0.3 moves, while one at 0.5 or 0.8 stays.
    for (CKNode* l = ListHead(loop->links); l; l = NodeNext(l)) {
        auto* link = static_cast<CKLink*>(NodeData(l));
        if (link->edge == edge && PositionCompare(edge, &link->param, edge, &position->param) < 0) link->edge = before;
    }
    return before;
}

// Makes a closed loop begin at the given place. A place inside an edge causes a split, one at an
// end moves on to the next edge, and one at a start uses the edge itself. A null position leaves
// the loop as it is and counts as success.
int LoopStartAt(CKLoop* loop, const CKEdgePos* position) {
    if (!loop || ListCount(loop->edges) == 0 || !LoopUpdateClosed(loop)) return 0;
    if (!position) return 1;
    CKEdge* edge = position->edge;
    CKNode* node = ListFind(loop->edges, edge);
    if (!node || !edge->curve) return 0;
    const double r = Resolution(), t = position->param.value;
    const CKCurve* c = edge->curve;
    CKNode* newFirst = node;
    if (t > c->start.value + r && t < c->end.value - r) {
        // After the split the node still holds the part behind the cut, so newFirst is already
        // right.
        if (!LoopSplitEdgeAt(loop, position)) return 0;
    } else if (AtEdgeEnd(edge, t, r)) {
        // The end of the last edge is the start of the first on a closed loop, so nothing has to
        // move.
        if (!NodeNext(node)) return 1;
        newFirst = NodeNext(node);
    }
    ListRotateTo(loop->edges, newFirst);
    // The links are rotated as well, to begin with the first one on the new first edge.
    if (loop->links) {
        CKEdge* first = EdgeAt(newFirst);
        for (CKNode* l = ListHead(loop->links); l; l = NodeNext(l)) {
            if (static_cast<CKLink*>(NodeData(l))->edge == first) {
                ListRotateTo(loop->links, l);
                break;
            }
        }
    }
    return 1;
}

int LoopStartAtNearest(CKLoop* loop, CKPoint point, bool ends, CKEdgePos* position) {
    CKEdgePos pos;
    if (!LoopNearestPoint(loop, point, ends, &pos, nullptr)) return 0;
    // Written before the loop is changed, and also when LoopStartAt then refuses an open loop.
    // After a split the reported edge begins at this very parameter.
    if (position) *position = pos;
    return LoopStartAt(loop, &pos);
}

// A missing limit means the start or end of the curve, regardless of the edge's sense. The limits
// are put in rising order, so they may be passed in travel order on a reversed edge.
double EdgeLength(CKEdge* edge, const CKParam* from, const CKParam* to) {
    if (!edge || !edge->curve) return 0.0;
    if (!from && !to) return CurveLength(edge->curve);
    CKParam a = from ? *from : edge->curve->start, b = to ? *to : edge->curve->end;
    if (a.value > b.value) std::swap(a, b);
    return CurveLengthBetween(edge->curve, &a, &b);
}

CKParam* EdgeSyncParam(const CKEdge* edge, CKParam* param) {
    if (!edge || !edge->curve || !param) return param;
    return ParamSyncByType(edge->curve, param);
}

// Gives copies of the edge cut at its inner extremes, in travel order and belonging to no loop.
// Null means there is nothing to cut or memory ran out; the edge itself is not changed.
CKList* EdgeSplitAtExtremes(const CKEdge* edge, int axis) {
    if (!edge || !edge->curve) return nullptr;
    CKList* extremes = ListNew();
    if (!extremes) return nullptr;
    CurveExtremes(edge->curve, axis, extremes);
    std::vector<double> cuts;
    CKPoint s, e;
    CurveStartPoint(edge->curve, &s);
    CurveEndPoint(edge->curve, &e);
    const double m = ModelTol();
    for (CKNode* n = ListHead(extremes); n; n = NodeNext(n)) {
        const auto* x = static_cast<CKExtreme*>(NodeData(n));
        CKParam t{x->param, x->index};
        ParamSyncByType(edge->curve, &t);
        CKPoint p;
        if (!CurveEvaluate(edge->curve, &t, 0, &p)) continue;
        // An extreme at an end of the curve would only produce a piece of no length.
        if (PointDistance(p, s) <= m || PointDistance(p, e) <= m) continue;
        cuts.push_back(x->param);
    }
    ListFreeWith(extremes, MemFree);
    if (cuts.empty()) return nullptr;
    std::sort(cuts.begin(), cuts.end());
    // The pieces must follow the direction of travel. Cuts at 0.3 and 0.7 on a reversed edge from
    // 1 to 0 give the pieces 1 to 0.7, 0.7 to 0.3 and 0.3 to 0.
    if (edge->sense != 1) std::reverse(cuts.begin(), cuts.end());
    CKList* pieces = ListNew();
    if (!pieces) return nullptr;
    CKParam from = EdgeStartParam(edge);
    // There is one more piece than there are cuts: the last round runs to the end of the edge.
    for (size_t i = 0; i <= cuts.size(); ++i) {
        CKParam to = i < cuts.size() ? CKParam{cuts[i], 0} : EdgeEndParam(edge);
        ParamSyncByType(edge->curve, &to);
        CKEdge* piece = EdgeCopyTrimmed(edge, &from, &to);
        if (piece) {
            piece->loop = nullptr;
            ListAppend(pieces, piece);
        }
        from = to;
    }
    return pieces;
}

// Puts the pieces in the place of each edge that has inner extremes. A mask of 0 takes all edges,
// any other value those sharing a flag with it. The old edge is freed and links are not carried
// over as in LoopSplitEdgeAt, so no link may refer to an edge that gets split.
void LoopSplitEdgesAtExtremes(CKLoop* loop, int axis, int32_t mask) {
    if (!loop) return;
    for (CKNode* n = ListHead(loop->edges); n;) {
        CKNode* next = NodeNext(n);
        CKEdge* e = EdgeAt(n);
        if (mask == 0 || (e->flags & mask)) {
            CKList* pieces = EdgeSplitAtExtremes(e, axis);
            if (pieces && ListCount(pieces) > 0) {
                for (CKNode* p = ListHead(pieces); p; p = NodeNext(p)) {
                    EdgeAt(p)->loop = loop;
                    ListInsertBefore(loop->edges, n, NodeData(p));
                }
                ListRemoveNode(loop->edges, n);
                EdgeFree(e);
            }
            // Frees the list alone; the pieces now belong to the loop.
            ListFree(pieces);
        }
        n = next;
    }
}

void LoopSplitAtExtremes(CKLoop* loop, int axis) { LoopSplitEdgesAtExtremes(loop, axis, 0); }

// Places n points at equal distances along the loop, both ends included. A length of 12 with n = 4
// gives steps of 4 and points at 0, 4, 8 and 12. On a closed loop the last point falls on the
// first.
int LoopDivide(CKLoop* loop, int n, CKPoint* points, CKEdgePos* positions) {
    if (!loop || n < 1 || ListCount(loop->edges) == 0) return 0;
    CKEdge* first = LoopFirstEdge(loop);
    CKPoint start;
    if (!EdgeStartPoint(first, &start)) return 0;
    if (points) points[0] = start;
    if (positions) positions[0] = CKEdgePos{first, EdgeStartParam(first)};
    // Leaves before the division by n - 1 below.
    if (n == 1) return 1;
    double total = 0.0;
    for (CKNode* e = ListHead(loop->edges); e; e = NodeNext(e)) total += EdgeLength(EdgeAt(e), nullptr, nullptr);
    const double step = total / (n - 1);
    int written = 1;
    double walked = 0.0;
    CKNode* e = ListHead(loop->edges);
    for (int k = 1; k < n && e; ++k) {
        // The last target is the total itself, so rounding in the steps cannot miss the end.
        const double target = k == n - 1 ? total : step * k;
        double len = EdgeLength(EdgeAt(e), nullptr, nullptr);
        // The targets rise, so the walk carries on from the edge reached before. The small
        // allowance keeps a target on a joint with the earlier edge: with two edges of length 5
        // and target 5, the point is the end of the first.
        while (NodeNext(e) && walked + len < target - Resolution() * (1.0 + total)) {
            walked += len;
            e = NodeNext(e);
            len = EdgeLength(EdgeAt(e), nullptr, nullptr);
        }
        CKEdge* edge = EdgeAt(e);
        const CKParam s = EdgeStartParam(edge), f = EdgeEndParam(edge);
        // Rounding could push the rest slightly below 0 or past the edge, so it is held within the
        // edge's length.
        double want = std::min(std::max(target - walked, 0.0), len);
        // Bisection on the parameter in edge direction: length from the edge's start.
        double lo = 0.0, hi = 1.0;
        // Length need not grow evenly with the parameter, so the place is searched for. Sixty
        // halvings narrow the fraction to about 2 to the power -60. The fraction runs from start
        // to end of the edge, which also works when the parameters fall.
        for (int it = 0; it < 60; ++it) {
            const double mid = 0.5 * (lo + hi);
            CKParam t{s.value + (f.value - s.value) * mid, 0};
            ParamSyncByType(edge->curve, &t);
            CKParam from = s;
            if (EdgeLength(edge, &from, &t) < want) lo = mid; else hi = mid;
        }
        CKParam t{s.value + (f.value - s.value) * 0.5 * (lo + hi), 0};
        ParamSyncByType(edge->curve, &t);
        CKPoint p;
        // A failed evaluation ends the walk, and the returned number tells how many entries were
        // filled.
        if (!EdgePointAt(edge, &t, &p)) break;
        if (points) points[written] = p;
        if (positions) positions[written] = CKEdgePos{edge, t};
        ++written;
    }
    return written;
}

}  // namespace velmora::kernel
