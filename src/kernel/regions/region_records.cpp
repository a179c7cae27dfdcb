/*
 * Makes, copies, trims and frees the records that regions and their booleans are built from.
 * Constructors hand back zeroed records and take over the lists or curves given to them only on
 * success, so a caller that gets null still has its arguments to free. Copying runs downwards from
 * region to loops, edges and curves, and freeing follows the same path, while the release
 * functions drop only the container and leave its contents alive. Edges come from a pool and are
 * counted per thread. Edits of a loop keep the edges' owner pointers, the loop's box and its
 * closed state in step.
 */
#include "kernel/regions/region_records.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/offset_ends.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace velmora::kernel {

namespace {

// One value for the whole process, unlike the live edge count, which each thread keeps for itself.
double g_userValue = 0.0;

void LinkFreeElement(void* link) { MemFreeSmall(link, sizeof(CKLink)); }

// Gives up the curve and clears the owner, so an edge resting in the pool keeps nothing alive. The
// other fields stay as they were: EdgeNew zeroes a reused block and EdgeCopy overwrites it whole.
void EdgeCleanUp(void* object) {
    auto* edge = static_cast<CKEdge*>(object);
    CurveFreeInline(edge->curve);
    edge->curve = nullptr;
    edge->loop = nullptr;
}

// EdgeFree of an edge there is: inline in the frees of whole loops, which walk every edge.
inline void EdgeGive(CKEdge* edge) {
    // The count is thread-local, so an edge has to be freed on the thread that made it for the
    // counts to stay right.
    --edges_detail::live;
    PoolGiveQuick(edge, EdgePool(), EdgeCleanUp, EdgeCleanUp, sizeof(CKEdge));
}

// Every field starts as zero or null, so a constructor sets only what differs. Zeroing raw memory
// suits plain records only; a type with its own constructor or virtual methods cannot be made this
// way.
template <typename T>
T* NewRecord() {
    void* block = MemAllocSmall(sizeof(T));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

// Measured in parameter units, not in length. A range that came out reversed gives a negative
// difference and so counts as used up too.
bool ParamRangeWithinResolution(const CKCurve* curve) {
    return curve->end.value - curve->start.value <= Resolution();
}

}  // namespace

// Takes over the list and points every loop at the new region. On null the loops have not been
// touched and still belong to the caller.
CKRegion* RegionNew(CKList* loops) {
    auto* region = NewRecord<CKRegion>();
    if (!region) return nullptr;
    region->loops = loops;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) static_cast<CKLoop*>(NodeData(n))->region = region;
    return region;
}

CKRegion* RegionFromLoop(CKLoop* loop) {
    CKList* loops = ListNew();
    if (!loops) return nullptr;
    if (!ListAppend(loops, loop)) {
        // Only the list goes here and below; the loop stays with the caller whenever null is
        // returned.
        ListFree(loops);
        return nullptr;
    }
    CKRegion* region = RegionNew(loops);
    if (!region) ListFree(loops);
    return region;
}

CKRegion* RegionCopy(const CKRegion* region) {
    if (!region) return nullptr;
    CKList* loops = ListNew();
    if (!loops) return nullptr;
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) {
        CKLoop* copy = LoopCopy(static_cast<CKLoop*>(NodeData(n)), nullptr, nullptr);
        if (!copy || !ListAppend(loops, copy)) {
            // This copy never entered the list, so it is freed on its own before the loops already
            // listed.
            LoopFree(copy);
            ListFreeWith(loops, LoopFreeElement);
            return nullptr;
        }
    }
    CKRegion* out = RegionNew(loops);
    if (!out) {
        ListFreeWith(loops, LoopFreeElement);
        return nullptr;
    }
    out->user = region->user;
    // The source is the root of the chain, not the parent: copying B, itself a copy of A, gives
    // source A. An intermediate copy can thus be freed without leaving later copies pointing at
    // it.
    out->source = region->source ? region->source : const_cast<CKRegion*>(region);
    return out;
}

void RegionFree(CKRegion* region) {
    if (!region) return;
    ListFreeEach(region->loops, LoopFreeElement);
    MemFree(region);
}

void RegionFreeElement(void* region) { RegionFree(static_cast<CKRegion*>(region)); }

// Frees the record and its list but keeps the loops, which become loose; their region pointer is
// cleared so that it does not outlive the region.
void RegionRelease(CKRegion* region) {
    if (!region) return;
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) static_cast<CKLoop*>(NodeData(n))->region = nullptr;
    ListFree(region->loops);
    MemFree(region);
}

// The first loop survives and the rest of the region, holes included, is freed. The loop leaves
// the list before RegionFree runs, otherwise it would be freed with the others. A null or empty
// region gives null and is left as it is.
CKLoop* RegionDetachFirstLoop(CKRegion* region) {
    if (!region || ListCount(region->loops) == 0) return nullptr;
    auto* loop = static_cast<CKLoop*>(ListFirstData(region->loops));
    ListRemoveHead(region->loops);
    loop->region = nullptr;
    RegionFree(region);
    return loop;
}

// Takes over the edge list and makes the loop the owner of each edge. An edge without a curve
// stays in the chain but adds nothing to the box; with an empty list the box and the closed state
// stay zero.
CKLoop* LoopNew(CKRegion* region, CKList* edges) {
    auto* loop = NewRecord<CKLoop>();
    if (!loop) return nullptr;
    loop->region = region;
    loop->edges = edges;
    if (ListCount(edges) > 0) {
        // The box is gathered in the same walk.
        CurveBoxesUnion boxes;
        for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) {
            auto* e = static_cast<CKEdge*>(NodeData(n));
            e->loop = loop;
            if (e->curve) boxes.Add(e->curve->box);
        }
        LoopUpdateBoxOf(loop, boxes);
        LoopUpdateClosedFast(loop);
    }
    return loop;
}

// Copies the edges from first to last, both included: of A, B, C, D with first B and last C it
// copies B and C. A first edge that is null or not in the loop means the head. The walk does not
// wrap round, so a last edge lying before the first is not met and the copy runs to the tail.
CKLoop* LoopCopy(const CKLoop* loop, const CKEdge* first, const CKEdge* last) {
    if (!loop) return nullptr;
    CKList* edges = ListNew();
    if (!edges) return nullptr;
    CKNode* n = ListHead(loop->edges);
    if (first) {
        n = ListFind(loop->edges, first);
        if (!n) n = ListHead(loop->edges);
    }
    for (; n; n = NodeNext(n)) {
        auto* edge = static_cast<CKEdge*>(NodeData(n));
        CKEdge* copy = EdgeCopy(edge);
        if (!copy || !ListAppend(edges, copy)) {
            EdgeFree(copy);
            ListFreeWith(edges, EdgeFreeElement);
            return nullptr;
        }
        if (edge == last) break;
    }
    CKLoop* out = LoopNew(nullptr, edges);
    if (!out) {
        ListFreeWith(edges, EdgeFreeElement);
        return nullptr;
    }
    out->flags = loop->flags;
    out->source = loop->source ? loop->source : const_cast<CKLoop*>(loop);
    return out;
}

void LoopFree(CKLoop* loop) {
    if (!loop) return;
    ListFreeEachInline(loop->edges, [](void* edge) {
        if (edge) EdgeGive(static_cast<CKEdge*>(edge));
    });
    ListFreeEach(loop->links, LinkFreeElement);
    MemFreeSmall(loop, sizeof(CKLoop));
}

void LoopFreeElement(void* loop) { LoopFree(static_cast<CKLoop*>(loop)); }

// Frees the loop, its edge list and its links but not the edges. Their loop pointer is not
// cleared, so whoever takes them on has to set it.
void LoopRelease(CKLoop* loop) {
    if (!loop) return;
    ListFree(loop->edges);
    ListFreeWith(loop->links, LinkFreeElement);
    MemFreeSmall(loop, sizeof(CKLoop));
}

CKEdge* EdgeCopy(const CKEdge* edge) {
    if (!edge) return nullptr;
    CKCurve* curve = nullptr;
    if (edge->curve) {
        curve = CurveCopy(edge->curve);
        if (!curve) return nullptr;
    }
    auto* copy = static_cast<CKEdge*>(PoolTakeQuick(EdgePool(), sizeof(CKEdge)));
    if (!copy) {
        // The curve was copied before the block was taken, so without a block it has no owner yet.
        CurveFree(curve);
        return nullptr;
    }
    // Every field the edge's own, but its curve, the root of its chain and the partner, which a
    // copy starts without.
    *copy = *edge;
    copy->curve = curve;
    copy->source = edge->source ? edge->source : const_cast<CKEdge*>(edge);
    copy->partner = nullptr;
    ++edges_detail::live;
    return copy;
}

void EdgeFree(CKEdge* edge) {
    if (edge) EdgeGive(edge);
}

void EdgeFreeElement(void* edge) { EdgeFree(static_cast<CKEdge*>(edge)); }

void EdgePoolSetSize(int32_t n) { EdgePoolSetCapacity(n < 0 ? 0 : n); }

int32_t EdgeLiveCount() { return edges_detail::live; }

// Moves the edges into the loop; the list record `edges` itself remains the caller's to free.
void LoopAppendEdges(CKLoop* loop, CKList* edges) {
    if (!loop || ListCount(edges) == 0) return;
    if (!loop->edges) {
        loop->edges = ListNew();
        if (!loop->edges) return;
    }
    const bool wasEmpty = ListCount(loop->edges) == 0;
    // An empty loop's box may still be all zero, and a union with it would reach to the origin: an
    // edge from (5,5) to (6,6) would give a box from (0,0). The first start point seeds it
    // instead.
    if (wasEmpty) {
        CKPoint p;
        if (EdgeStartPoint(static_cast<CKEdge*>(ListFirstData(edges)), &p)) BoxFromPoint(p, &loop->box);
    }
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) {
        auto* edge = static_cast<CKEdge*>(NodeData(n));
        edge->loop = loop;
        if (edge->curve) BoxUnion(&loop->box, &edge->curve->box);
    }
    ListConcat(loop->edges, edges);
    LoopUpdateClosed(loop);
}

void LoopAppendLoop(CKLoop* loop, CKLoop* other) {
    if (!loop || !other || ListCount(other->edges) == 0) return;
    // The two ends are joined while they can still be found as the last edge of one loop and the
    // first of the other.
    if (ListCount(loop->edges) > 0) EdgePairJoin(LoopLastEdge(loop), LoopFirstEdge(other));
    if (!loop->edges) {
        loop->edges = ListNew();
        if (!loop->edges) return;
    }
    if (ListCount(loop->edges) == 0) loop->box = other->box;
    for (CKNode* n = ListHead(other->edges); n; n = NodeNext(n)) static_cast<CKEdge*>(NodeData(n))->loop = loop;
    ListConcat(loop->edges, other->edges);
    BoxUnion(&loop->box, &other->box);
    LoopUpdateClosed(loop);
}

// Keeps the edges from first to last and cuts those two at the given parameters; null means the
// loop's own end or an uncut parameter. The first edge must not come after the last in the list.
// An edge that is not in the loop leaves everything unchanged. The result tells whether the loop
// is closed.
bool LoopTrim(CKLoop* loop, CKEdge* first, const CKParam* from, CKEdge* last, const CKParam* to) {
    if (!loop || ListCount(loop->edges) == 0) return false;
    if (!first) first = LoopFirstEdge(loop);
    if (!last) last = LoopLastEdge(loop);
    CKNode* firstNode = ListFind(loop->edges, first);
    CKNode* lastNode = ListFind(loop->edges, last);
    if (!firstNode || !lastNode) return loop->closed != 0;
    while (ListHead(loop->edges) != firstNode) {
        EdgeFree(static_cast<CKEdge*>(ListFirstData(loop->edges)));
        ListRemoveHead(loop->edges);
    }
    while (ListTail(loop->edges) != lastNode) {
        EdgeFree(static_cast<CKEdge*>(ListLastData(loop->edges)));
        ListRemoveTail(loop->edges);
    }
    if (from) EdgeSetParams(first, from, nullptr);
    // When one edge is both first and last, the test waits until `to` is set as well, so that the
    // edge is not freed twice.
    if (first != last && ParamRangeWithinResolution(first->curve)) {
        ListRemoveHead(loop->edges);
        EdgeFree(first);
    }
    if (to) EdgeSetParams(last, nullptr, to);
    if (ParamRangeWithinResolution(last->curve)) {
        ListRemoveTail(loop->edges);
        EdgeFree(last);
    }
    LoopUpdateBox(loop);
    return LoopUpdateClosed(loop);
}

// Null has two meanings: memory ran out, or no more than a resolution of the parameter range was
// left. An edge without a curve is copied and returned untrimmed.
CKEdge* EdgeCopyTrimmed(const CKEdge* edge, const CKParam* from, const CKParam* to) {
    CKEdge* copy = EdgeCopy(edge);
    if (!copy || !copy->curve) return copy;
    EdgeSetParams(copy, from, to);
    if (ParamRangeWithinResolution(copy->curve)) {
        EdgeFree(copy);
        return nullptr;
    }
    return copy;
}

CKEdge* EdgeTrimAcrossSeam(CKEdge* edge, const CKParam* from, const CKParam* to) {
    if (!edge || !edge->curve) return edge;
    CKCurve* c = edge->curve;
    // An arc range whose start lies beyond its end runs across the seam at 2.0. From 1.5 to 0.5
    // becomes a new edge from 1.5 to 2.0, which is returned, and the given edge cut to 0 to 0.5.
    // The caller then has two edges to keep, and a result other than `edge` is the sign of it.
    if (c->type == kCurveArc && from && to && from->value > to->value + Resolution()) {
        CKParam seam{2.0, 1};
        CKParam zero{0.0, 0};
        CKEdge* head = EdgeCopyTrimmed(edge, from, &seam);
        EdgeSetParams(edge, &zero, to);
        return head;
    }
    EdgeSetParams(edge, from, to);
    return edge;
}

CKLoop* LoopCopyClippedAt(const CKLoop* loop, const CKPoint* point, CKEdgePos* out) {
    CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
    if (!copy || !point) return copy;
    CKEdgePos pos{};
    if (!LoopStartAtNearest(copy, *point, true, &pos)) {
        LoopFree(copy);
        return nullptr;
    }
    if (out) *out = pos;
    return copy;
}

CKLoop* LoopCopyClippedTo(const CKLoop* loop, const CKEdgePos* position) {
    CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
    if (!copy || !position) return copy;
    // The position names an edge of the original: find its copy by order.
    CKEdgePos local = *position;
    CKNode* c = ListHead(copy->edges);
    for (CKNode* n = ListHead(loop->edges); n && c; n = NodeNext(n), c = NodeNext(c)) {
        if (NodeData(n) == position->edge) {
            // The parameter carries over unchanged, since the copied curve has the same range: a
            // position on the third edge becomes the same position on the third copy.
            local.edge = static_cast<CKEdge*>(NodeData(c));
            break;
        }
    }
    if (!LoopStartAt(copy, &local)) {
        LoopFree(copy);
        return nullptr;
    }
    return copy;
}

// A position wins over a point when both are given.
CKLoop* LoopCopyClipped(const CKLoop* loop, const CKPoint* point, const CKEdgePos* position) {
    return position ? LoopCopyClippedTo(loop, position) : LoopCopyClippedAt(loop, point, nullptr);
}

void KernelSetUserValue(double value) { g_userValue = value; }
double KernelGetUserValue() { return g_userValue; }

// The piece owns the curve from here on; on null the curve is still the caller's.
CKPiece* PieceNew(CKEdge* edge, CKCurve* curve) {
    auto* piece = NewRecord<CKPiece>();
    if (!piece) return nullptr;
    piece->source = edge;
    piece->curve = curve;
    piece->tag = kPieceTag;
    return piece;
}

void PieceFree(CKPiece* piece) {
    if (!piece) return;
    CurveFree(piece->curve);
    MemFree(piece);
}

void PieceFreeElement(void* piece) { PieceFree(static_cast<CKPiece*>(piece)); }

CKList* PiecesFromCurves(const CKList* curves) {
    CKList* pieces = ListNew();
    if (!pieces) return nullptr;
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        CKPiece* piece = PieceNew(nullptr, static_cast<CKCurve*>(NodeData(n)));
        if (!piece || !ListAppend(pieces, piece)) {
            // Frees the record alone: its curve is still in the caller's list, and PieceFree would
            // free it there.
            MemFree(piece);
            break;
        }
    }
    return pieces;
}

CKList* PiecesTakeCurves(CKList* pieces, CKList* out) {
    if (!out) out = ListNew();
    if (!out) return nullptr;
    for (CKNode* n = ListHead(pieces); n; n = NodeNext(n)) {
        auto* piece = static_cast<CKPiece*>(NodeData(n));
        // Clearing the pointer after a successful append leaves each curve one owner; a curve that
        // could not be appended stays with its piece.
        if (piece->curve && ListAppend(out, piece->curve)) piece->curve = nullptr;
    }
    return out;
}

CKSplit* SplitNew(CKRegion* region) {
    auto* split = NewRecord<CKSplit>();
    if (!split) return nullptr;
    split->region = region;
    split->unclassified = ListNew();
    split->inside = ListNew();
    split->outside = ListNew();
    split->same = ListNew();
    split->opposite = ListNew();
    if (!split->unclassified || !split->inside || !split->outside || !split->same || !split->opposite) {
        SplitFree(split);
        return nullptr;
    }
    return split;
}

void SplitFree(CKSplit* split) {
    if (!split) return;
    ListFreeWith(split->unclassified, PieceFreeElement);
    ListFreeWith(split->inside, PieceFreeElement);
    ListFreeWith(split->outside, PieceFreeElement);
    ListFreeWith(split->same, PieceFreeElement);
    ListFreeWith(split->opposite, PieceFreeElement);
    MemFree(split);
}

// The pieces keep their curves, so the returned list is only a view: free the list without its
// data, and before the split.
CKList* SplitCollectCurves(const CKSplit* split) {
    CKList* out = ListNew();
    if (!out || !split) return out;
    for (CKList* list : {split->inside, split->outside, split->same, split->opposite, split->unclassified}) {
        for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
            auto* piece = static_cast<CKPiece*>(NodeData(n));
            if (piece->curve) ListAppend(out, piece->curve);
        }
    }
    return out;
}

CKLink* LinkNew(CKEdge* edge, const CKParam* param, int32_t status, const CKPoint* point) {
    auto* link = NewRecord<CKLink>();
    if (!link) return nullptr;
    link->edge = edge;
    if (param) link->param = *param;
    link->status = status;
    link->spare = -1;
    // A given point is taken as it is; otherwise it is worked out from edge and parameter, and
    // without both it stays at zero.
    if (point) {
        link->point = *point;
    } else if (edge && param) {
        EdgePointAt(edge, param, &link->point);
    }
    return link;
}

void LinkFree(CKLink* link) { MemFreeSmall(link, sizeof(CKLink)); }

CKHit* HitNew(CKEdge* first, CKEdge* second, CKIntersection* intersection) {
    auto* hit = NewRecord<CKHit>();
    if (!hit) return nullptr;
    hit->first = first;
    hit->second = second;
    hit->intersection = intersection;
    return hit;
}

// A hit owns its intersection but not the two edges, which belong to their loops.
void HitFree(CKHit* hit) {
    if (!hit) return;
    MemFree(hit->intersection);
    MemFree(hit);
}

void HitFreeElement(void* hit) { HitFree(static_cast<CKHit*>(hit)); }

}  // namespace velmora::kernel
