/*
 * Turns loops and regions into their offsets and builds regions from the loops that come out. The
 * region forms offset the loops one by one, link the results where they meet, keep the pieces that
 * bound the offset area, trace these into new loops and group holes under their outer loops.
 * Resolving and grouping consume the loops they are given, so a caller hands over loops it owns,
 * such as copies of a region's holes. Further down are chains of repeated offsets, the swapping of
 * rounded corners for tangent lines, and the closed outlines and round-ended slots drawn around a
 * single curve.
 */
#include "kernel/regions/region_offset.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_links.h"
#include "kernel/regions/loop_offset.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/loop_probes.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::kernel {

namespace {

CKLoop* LoopAt(const CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }
CKLink* LinkAt(const CKNode* n) { return static_cast<CKLink*>(NodeData(n)); }

// The caller's distance holds unless the options carry a non-empty distance list; that list is
// searched with the loop itself as the key and may replace it.
double LoopDistance(const CKLoop* loop, double distance, const CKOffsetOptions* options) {
    double found = distance;
    if (options && ListCount(options->distances) > 0) EdgeDistanceListFind(options->distances, loop, distance, &found);
    return found;
}

// Decides from the status bits of two links whether the piece between them stays. The order of the
// links matters: 8 then 2 is accepted, 2 then 8 is not. The pair 8, 2 is what LoopOpenEndLink sets
// at the two ends of a loop, so a loop without other links survives whole.
bool OffsetLoopKept(const CKLink* a, const CKLink* b) {
    const int32_t s = a->status, t = b->status;
    return ((s & 8) && (t & 2)) || ((s & 128) && (t & 256)) || ((s & 128) && (t & 8)) || ((s & 2) && (t & 256));
}

// An end link of the loop at the start of its first edge (status 8) or the end of its last (2).
void LoopOpenEndLink(CKLoop* loop, bool start) {
    CKEdge* e = start ? LoopFirstEdge(loop) : LoopLastEdge(loop);
    if (!e) return;
    const CKParam t = start ? EdgeStartParam(e) : EdgeEndParam(e);
    const int32_t bit = start ? kLinkAfterDropped : kLinkBeforeDropped;
    // A link already on this edge within the resolution of its end is reused, so that no second
    // link lies on the same spot. Looking at the first or last link is enough, because links are
    // kept in order along the loop.
    CKLink* at = nullptr;
    if (loop->links && ListCount(loop->links) > 0) {
        CKLink* l = LinkAt(start ? ListHead(loop->links) : ListTail(loop->links));
        if (l->edge == e && std::fabs(l->param.value - t.value) <= Resolution()) at = l;
    }
    if (at) {
        // The reused link now marks an end of the loop: it gives up its mate, and its dropped mark
        // is cleared so that LoopRemoveDroppedLinks does not take it away afterwards.
        LinkUnmate(at);
        at->status = (at->status & ~kLinkDropped) | bit;
        return;
    }
    CKLink* link = LinkNew(e, &t, bit, nullptr);
    if (link && !LoopAddLinkOrdered(loop, link)) LinkFree(link);
}

// Cuts the loops of `a` against each other and appends the loops traced from the kept pieces to
// `result`. Afterwards the loops of `a` have lost edges to the results and are fit only for
// freeing, which RegionsFromOffsetLoops does right after the call.
void LoopListResolveOverlaps(CKList* a, CKList* result) {
    // Each unordered pair is linked once: three loops give (0,1), (0,2) and (1,2). Linking is
    // complete for the whole list before any link is dropped or classified.
    for (CKNode* i = ListHead(a); i; i = NodeNext(i))
        for (CKNode* j = NodeNext(i); j; j = NodeNext(j)) LoopsLink(LoopAt(i), LoopAt(j), 0, false);
    for (CKNode* n = ListHead(a); n; n = NodeNext(n)) {
        CKLoop* loop = LoopAt(n);
        // Each unstable pass removes links: bounded by their count.
        while (!LoopDropCoincidentLinks(loop)) {
        }
        while (!LoopDropOppositeTouches(loop)) {
        }
        LoopClassifyLinks(loop, nullptr);
    }
    // The end links come after the classification, which therefore does not see them, and before
    // the removal of dropped links, since an end link that is reused may carry the dropped mark
    // until then.
    for (CKNode* n = ListHead(a); n; n = NodeNext(n)) {
        LoopOpenEndLink(LoopAt(n), true);
        LoopOpenEndLink(LoopAt(n), false);
        LoopRemoveDroppedLinks(LoopAt(n), true);
    }
    CKList* pieces = ListNew();
    if (pieces) {
        for (CKNode* n = ListHead(a); n; n = NodeNext(n)) LoopCollectKeptPieces(LoopAt(n), OffsetLoopKept, pieces);
        // The holes' curves and orientations are found once for all the pieces.
        std::optional<PieceHoleTest> holes;
        // The hole test is built only when there are pieces. With an empty list the loop below
        // does not run, so the empty optional is never read.
        if (ListCount(pieces) > 0) holes.emplace(a);
        CKNode* p = ListHead(pieces);
        while (p) {
            CKNode* next = NodeNext(p);
            auto* piece = static_cast<CKLinkPiece*>(NodeData(p));
            if (!holes->InsideNoHole(piece)) {
                ListRemoveNode(pieces, p);
                MemFree(piece);
            }
            p = next;
        }
        // The loops are freed once resolved: their edges move into the results.
        PiecesTraceLoopsTaking(pieces, result);
        ListFreeWith(pieces, MemFree);
    }
    // The links go last, since the pieces traced above are bounded by them.
    for (CKNode* n = ListHead(a); n; n = NodeNext(n)) LoopFreeLinks(LoopAt(n));
}

// One point on the loop stands for the whole loop in the containment tests of RegionsFromLoops.
// That holds only as long as the loops do not cross one another.
bool SamplePoint(const CKLoop* loop, CKPoint* p) { return LoopMidPoint(loop, p, nullptr); }

}  // namespace

// Groups closed loops into regions: each counter-clockwise loop takes the clockwise loops lying in
// it. The loops that were sorted leave `loops`, either into a region in `out` or freed; a loop the
// sorting passed over stays in the list and remains the caller's.
CKList* RegionsFromLoops(CKList* loops, CKList* out) {
    if (!out) out = ListNew();
    if (!out || !loops) return out;
    CKList* entries = LoopEntriesSorted(loops);
    if (!entries) return out;
    std::vector<CKLoop*> order;
    std::vector<bool> outer;
    // The loops stay as they are until they are grouped: the areas the entries found serve for
    // the orientations and the groups' areas, each an arc-by-arc sum over a loop.
    std::vector<double> areas;
    for (CKNode* n = ListHead(entries); n; n = NodeNext(n)) {
        auto* e = static_cast<CKLoopEntry*>(NodeData(n));
        order.push_back(e->position.edge->loop);
        outer.push_back(e->counterClockwise != 0);
        areas.push_back(e->area);
    }
    // As LoopOrientation answers for a closed loop with edges, as every entry's loop is.
    const auto orientation = [&areas](size_t i) {
        return std::fabs(areas[i]) <= ModelTol() ? 2 : (areas[i] > 0 ? 0 : 1);
    };
    // Only the entry records are freed here. The loop pointers, directions and areas were copied
    // out above because they are needed to the end.
    ListFreeWith(entries, MemFree);
    std::vector<bool> taken(order.size(), false);
    // Orphan holes: a clockwise loop before every outer one, with whatever lies in it.
    for (size_t i = 0; i < order.size() && !outer[i]; ++i) {
        if (taken[i]) continue;
        taken[i] = true;
        // Made at the first probe: the loop's curves and orientation serve every later one.
        std::optional<LoopPointClassifier> hole;
        for (size_t j = i + 1; j < order.size(); ++j) {
            CKPoint p;
            if (taken[j] || !SamplePoint(order[j], &p)) continue;
            if (!hole) hole.emplace(order[i], orientation(i));
            // The classifier goes by the loop's orientation: for a clockwise loop the enclosed
            // side has code 1, while for the counter-clockwise loops further down it is code 0. A
            // point on the boundary, code 2, counts as enclosed in both places.
            const int code = hole->Classify(p);
            if (code == 1 || code == 2) taken[j] = true;
        }
    }
    // Outer loops are visited from the last to the first, so an island takes its own holes before
    // the loop around it can. For the order A, hole h in A, island B in h, hole g in B: B takes g
    // first, then A finds B and g taken and gets only h. Since later outer loops are taken by
    // then, only clockwise loops can join a group.
    for (size_t k = order.size(); k-- > 0;) {
        if (taken[k] || !outer[k]) continue;
        taken[k] = true;
        CKList* group = ListNew();
        if (!group) break;
        ListAppend(group, order[k]);
        // The areas are signed, so holes subtract: an outer loop of 100 with holes of -30 and -20
        // leaves 50. A group whose sum is not above the model tolerance makes no region.
        double area = areas[k];
        std::optional<LoopPointClassifier> boundary;
        for (size_t j = k + 1; j < order.size(); ++j) {
            CKPoint p;
            if (taken[j] || !SamplePoint(order[j], &p)) continue;
            if (!boundary) boundary.emplace(order[k], orientation(k));
            const int code = boundary->Classify(p);
            if (code == 0 || code == 2) {
                taken[j] = true;
                ListAppend(group, order[j]);
                area += areas[j];
            }
        }
        // The group's loops leave `loops` before their fate is known. The last pass frees only
        // loops it can still remove from that list, so it touches neither a loop now held by a
        // region nor one freed with its group.
        for (CKNode* n = ListHead(group); n; n = NodeNext(n)) ListRemoveData(loops, LoopAt(n));
        CKRegion* region = area > ModelTol() ? RegionNew(group) : nullptr;
        if (region && ListAppend(out, region)) {
            for (CKNode* n = ListHead(group); n; n = NodeNext(n)) LoopAt(n)->region = region;
        } else {
            // A region that was made but could not be stored owns the group and takes it along;
            // without a region the group is still held here. Exactly one of the two must run.
            if (region) RegionFree(region);
            else ListFreeWith(group, LoopFreeElement);
        }
    }
    // Everything left fits no region: orphan holes, loops of a group without area, open loops.
    for (size_t i = 0; i < order.size(); ++i)
        if (ListRemoveData(loops, order[i])) LoopFree(order[i]);
    return out;
}

// Removes and frees the open loops from `start` to the end of the list, or in the whole list when
// `start` is null. Loops before `start` are not looked at.
void LoopListDropOpen(CKList* loops, CKNode* start) {
    if (!loops) return;
    CKNode* n = start ? start : ListHead(loops);
    while (n) {
        CKNode* next = NodeNext(n);
        CKLoop* loop = LoopAt(n);
        if (!LoopUpdateClosed(loop)) {
            ListRemoveNode(loops, n);
            LoopFree(loop);
        }
        n = next;
    }
}

// Makes a region of its own from each open loop and leaves the closed ones in the list. `out` is
// made only when the first open loop turns up, so a null `out` comes back null if there is none.
CKList* LoopListOpenToRegions(CKList* loops, CKList* out) {
    if (!loops) return out;
    CKNode* n = ListHead(loops);
    while (n) {
        CKNode* next = NodeNext(n);
        CKLoop* loop = LoopAt(n);
        if (!LoopUpdateClosed(loop)) {
            if (!out) out = ListNew();
            CKRegion* region = out ? RegionFromLoop(loop) : nullptr;
            if (region) {
                // The region holds the loop from here on, so the node must leave `loops`, or the
                // loop would be freed again with that list.
                ListRemoveNode(loops, n);
                if (!ListAppend(out, region)) RegionFree(region);
            }
        }
        n = next;
    }
    return out;
}

// Takes over both lists and their loops, on failure too. The loops of `a` are resolved against
// each other first; those of `b` are grouped as they stand, without any cutting. Either list may
// be null.
CKList* RegionsFromOffsetLoops(CKList* a, bool closed, CKList* out, CKList* b) {
    if (!out) out = ListNew();
    if (!out) {
        ListFreeWith(a, LoopFreeElement);
        ListFreeWith(b, LoopFreeElement);
        return nullptr;
    }
    CKList* result = ListNew();
    if (result && a) LoopListResolveOverlaps(a, result);
    ListFreeWith(a, LoopFreeElement);
    if (result) {
        // For a closed outline, open results are leftovers and are dropped, which leaves nothing
        // for the next call to convert. For an open one they are the wanted result and must become
        // regions before `result` is freed with what remains in it.
        if (closed) LoopListDropOpen(result, nullptr);
        LoopListOpenToRegions(result, out);
        RegionsFromLoops(result, out);
        ListFreeWith(result, LoopFreeElement);
    }
    if (b) {
        RegionsFromLoops(b, out);
        ListFreeWith(b, LoopFreeElement);
    }
    return out;
}

// Offsets the loops of the region, the first of which counts as the outer one. A region without
// loops gives null, even when `out` was passed in.
CKList* RegionOffset(const CKRegion* region, double distance, const CKOffsetOptions* options, CKList* out) {
    if (!region || ListCount(region->loops) == 0) return nullptr;
    CKList* a = ListNew();
    CKList* b = ListNew();
    CKList* t = ListNew();
    if (!a || !b || !t) {
        ListFree(a);
        ListFree(b);
        ListFree(t);
        return nullptr;
    }
    bool first = true;
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) {
        CKLoop* loop = LoopAt(n);
        LoopOffset(loop, LoopDistance(loop, distance, options), options, t);
        while (ListCount(t) > 0) {
            CKLoop* r = static_cast<CKLoop*>(ListFirstData(t));
            ListRemoveHead(t);
            // Results of the outer loop and clockwise results of the others are resolved together
            // in `a`. A result of an inner loop that is not clockwise no longer bounds a hole, so
            // it goes to `b` and is grouped apart from the rest.
            CKList* target = first || LoopOrientation(r) == 1 ? a : b;
            if (!ListAppend(target, r)) LoopFree(r);
        }
        first = false;
    }
    ListFree(t);
    return RegionsFromOffsetLoops(a, LoopUpdateClosed(LoopAt(ListHead(region->loops))), out, b);
}

// Offsets the outer loop alone and leaves the holes where they are. The holes still go through the
// overlap step, so a shrunken outline that runs into a hole is joined with it.
CKList* RegionOffsetOuter(const CKRegion* region, double distance, const CKOffsetOptions* options, CKList* out) {
    if (!region || ListCount(region->loops) == 0) return nullptr;
    CKLoop* outer = LoopAt(ListHead(region->loops));
    CKList* a = LoopOffset(outer, LoopDistance(outer, distance, options), options, nullptr);
    if (!a) return nullptr;
    for (CKNode* n = NodeNext(ListHead(region->loops)); n; n = NodeNext(n)) {
        // Copies are needed because RegionsFromOffsetLoops consumes its list, while the region
        // keeps its own loops.
        CKLoop* copy = LoopCopy(LoopAt(n), nullptr, nullptr);
        if (copy && !ListAppend(a, copy)) LoopFree(copy);
    }
    return RegionsFromOffsetLoops(a, LoopUpdateClosed(outer), out, nullptr);
}

// Appends the offsets of each loop to one list. The first failure ends the run with null; what was
// appended before it stays in the caller's list.
CKList* LoopListOffset(const CKList* loops, double distance, const CKOffsetOptions* options, CKList* out) {
    if (!loops) return out;
    if (!out) out = ListNew();
    if (!out) return nullptr;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
        if (!LoopOffset(LoopAt(n), distance, options, out)) return nullptr;
    return out;
}

// Ends with null at the first region that RegionOffset answers with null, which includes a region
// without loops; the regions after it are not offset.
CKList* RegionListOffset(const CKList* regions, double distance, const CKOffsetOptions* options, CKList* out) {
    if (!regions) return out;
    if (!out) out = ListNew();
    if (!out) return nullptr;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n))
        if (!RegionOffset(static_cast<const CKRegion*>(NodeData(n)), distance, options, out)) return nullptr;
    return out;
}

// Finds the loop that runs alongside `previous` and takes it out of the list; the caller then owns
// it. Both ends must lie at |distance| from the ends of `previous`, square to its tangents there,
// within the model tolerance. For a line from (0,0) to (10,0) and distance 2, a loop from (0,-2)
// to (10,-2) matches, while a start at (1,-2) is 2.236 away and fails. The sign of the distance is
// not tested.
CKLoop* LoopListTakeMatching(CKList* loops, const CKLoop* previous, double distance) {
    if (!loops || !previous) return nullptr;
    const double D = std::fabs(distance), m = ModelTol();
    CKPoint ps, ts, pe, te, us, ue;
    if (!LoopStartPointTangent(previous, &ps, &ts) || !LoopEndPointTangent(previous, &pe, &te) || !VecNormalise(ts, &us) ||
        !VecNormalise(te, &ue))
        return nullptr;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CKLoop* l = LoopAt(n);
        CKPoint s, e;
        if (!LoopStartPoint(l, &s) || !LoopEndPoint(l, &e)) continue;
        const CKPoint vs = VecSub(s, ps), ve = VecSub(e, pe);
        if (std::fabs(VecLength(vs) - D) <= m && std::fabs(VecLength(ve) - D) <= m && std::fabs(VecDot(vs, us)) <= m &&
            std::fabs(VecDot(ve, ue)) <= m) {
            ListRemoveNode(loops, n);
            return l;
        }
    }
    return nullptr;
}

// Fills slots[0] with a copy and each further slot with the offset of the one before. The result
// is n when all are filled, i when the offset of slots[i - 1] gave nothing, and -i when it gave
// several loops of which none matches. In the last two cases slots 0 to i - 1 are filled and the
// rest are not written. The caller owns the loops.
int LoopOffsetSeries(const CKLoop* loop, double distance, int n, const CKOffsetOptions* options, CKLoop** slots) {
    if (!loop || !slots || n < 1) return 0;
    slots[0] = LoopCopy(loop, nullptr, nullptr);
    if (!slots[0]) return 0;
    for (int i = 1; i < n; ++i) {
        CKList* results = LoopOffset(slots[i - 1], distance, options, nullptr);
        if (!results || ListCount(results) == 0) {
            ListFree(results);
            return i;
        }
        CKLoop* next = nullptr;
        if (ListCount(results) == 1) {
            next = LoopAt(ListHead(results));
            // Taken off the list first, so that freeing `results` below does not free the loop
            // that is kept.
            ListRemoveHead(results);
        } else {
            next = LoopListTakeMatching(results, slots[i - 1], distance);
        }
        ListFreeWith(results, LoopFreeElement);
        if (!next) return -i;
        slots[i] = next;
    }
    return n;
}

// Like LoopOffsetSeries, but a step may split into several loops and all of them go on to the next
// step. The slots are read before they are written, so on entry each must be null or a list to
// append to; loops already in slots[0] are offset along with the copy. Returns the number of steps
// done before one came out empty.
int LoopOffsetSeriesList(const CKLoop* loop, double distance, int n, const CKOffsetOptions* options, CKList** slots) {
    if (!loop || !slots || n < 1) return 0;
    if (!slots[0]) slots[0] = ListNew();
    CKLoop* copy = slots[0] ? LoopCopy(loop, nullptr, nullptr) : nullptr;
    if (!copy || !ListAppend(slots[0], copy)) {
        LoopFree(copy);
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        slots[i] = LoopListOffset(slots[i - 1], distance, options, slots[i]);
        if (ListCount(slots[i]) == 0) return i;
    }
    return n;
}

// Makes the region between a curve and its offset, closed by a straight line at either end. The
// side follows the curve's own direction; the sense of the edge is not consulted. A line from
// (0,0) to (10,0) with distance 2 has the right normal (0,-1), so the corners are (0,-2) and
// (10,-2) and the region is a 10 by 2 rectangle.
CKRegion* CurveOutline(const CKEdge* edge, double distance) {
    if (!edge || !edge->curve) return nullptr;
    const CKCurve* c = edge->curve;
    CKPoint p0, t0, p1, t1, u0, u1;
    if (!CurveStartPointTangent(c, &p0, &t0) || !CurveEndPointTangent(c, &p1, &t1) || !VecNormalise(t0, &u0) ||
        !VecNormalise(t1, &u1))
        return nullptr;
    CKList* curves = ListNew();
    if (!curves) return nullptr;
    CKPoint q0, q1;
    PointAddScaled(p0, VecRightNormal(u0), distance, &q0);
    PointAddScaled(p1, VecRightNormal(u1), distance, &q1);
    // These parts do not run head to tail: both end lines start on the curve and lead away from
    // it. RegionFromCurves has to find the chain from end points that agree within the tolerance.
    // The edge's curve is copied because the list is freed with its curves.
    CKCurve* parts[4] = {CurveCopy(c), CurveLineFromPoints(p0, q0), CurveLineFromPoints(p1, q1), CurveOffset(c, distance)};
    for (CKCurve* part : parts)
        if (part && !ListAppend(curves, part)) CurveFree(part);
    CKRegion* region = RegionFromCurves(curves, nullptr, 10.0 * Resolution());
    ListFreeWith(curves, CurveFreeElement);
    return region;
}

// Gives one region per edge; an edge without an outline is skipped. The regions are not united, so
// neighbours may overlap at corners.
CKList* LoopOutlines(const CKLoop* loop, double distance) {
    if (!loop) return nullptr;
    CKList* out = ListNew();
    if (!out) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (CKRegion* r = CurveOutline(static_cast<CKEdge*>(NodeData(n)), distance))
            if (!ListAppend(out, r)) RegionFree(r);
    return out;
}

// Replaces an arc that rounds a corner of an offset by 2 or 4 lines tangent to it and returns
// their number; `slots` needs room for 4. Returns 0 when the edge is to stay, either because it is
// no such arc or because an edge could not be made, and then the slots must not be used.
int EdgeArcToTangentLines(const CKEdge* edge, double distance, CKEdge** slots) {
    if (!edge || !edge->curve || edge->curve->type != kCurveArc || !slots) return 0;
    // The arc's direction is flipped for an edge that runs against its curve, which gives the
    // turning along the loop. Only arcs turning counter-clockwise for a positive distance, or
    // clockwise for a negative one, qualify.
    const int turning = CurveArcDirection(edge->curve) * (edge->sense == 1 ? 1 : -1);
    if (turning != (distance > 0 ? 1 : -1)) return 0;
    const double r = CurveArcRadius(edge->curve);
    // A rounded corner has the offset distance as its radius. Other arcs belong to the shape and
    // stay.
    if (std::fabs(r - std::fabs(distance)) > Resolution()) return 0;
    CKPoint k, a, b, u;
    if (!CurveArcCentre(edge->curve, &k) || !EdgeStartPoint(edge, &a) || !EdgeEndPoint(edge, &b) ||
        !VecNormalise(VecSub(a, k), &u))
        return 0;
    const double sweep = std::fabs(CurveArcSweep(edge->curve));
    const double sign = distance > 0 ? 1.0 : -1.0;
    std::vector<CKPoint> points{a};
    // Up to a quarter turn the end tangents meet in one point on the bisector, r / cos(sweep / 2)
    // from the centre. With r = 2 about the origin, from (2,0) to (0,2), that is 2.828 along 45
    // degrees, so the lines run (2,0), (2,2), (0,2).
    if (sweep <= kHalfPi) {
        CKPoint w;
        VecRotate(u, sign * sweep / 2.0, &w);
        points.push_back(VecAdd(k, VecScale(w, r / std::cos(sweep / 2.0))));
    } else {
        // A wider arc is halved at its midpoint and each half gets its own corner, since cos(sweep
        // / 2) falls to zero at a half turn. With r = 2 from (2,0) to (-2,0) the points between
        // are (2,2), (0,2) and (-2,2), which makes four lines.
        CKPoint w1, wm, w2;
        VecRotate(u, sign * sweep / 4.0, &w1);
        VecRotate(u, sign * sweep / 2.0, &wm);
        VecRotate(wm, sign * sweep / 4.0, &w2);
        const double reach = r / std::cos(sweep / 4.0);
        points.push_back(VecAdd(k, VecScale(w1, reach)));
        points.push_back(VecAdd(k, VecScale(wm, r)));
        points.push_back(VecAdd(k, VecScale(w2, reach)));
    }
    points.push_back(b);
    int made = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        CKCurve* line = CurveLineFromPoints(points[i], points[i + 1]);
        // The points already run from the edge's start to its end, so the lines get sense 1 even
        // where the arc was used in reverse.
        CKEdge* e = line ? EdgeNew(edge->loop, line, 1) : nullptr;
        if (!e) {
            CurveFree(line);
            for (int j = 0; j < made; ++j) EdgeFree(slots[j]);
            return 0;
        }
        CurveCopyUserWord(edge->curve, line);
        slots[made++] = e;
    }
    return made;
}

void LoopArcsToTangentLines(CKLoop* loop, double distance) {
    if (!loop) return;
    CKNode* n = ListHead(loop->edges);
    while (n) {
        CKNode* next = NodeNext(n);
        auto* e = static_cast<CKEdge*>(NodeData(n));
        CKEdge* lines[4];
        const int k = EdgeArcToTangentLines(e, distance, lines);
        if (k > 0) {
            CKNode* at = n;
            // The lines go in behind the arc in order, each after the one before. The arc's node
            // is the anchor and can be removed only afterwards.
            for (int i = 0; i < k; ++i) at = ListInsertAfter(loop->edges, at, lines[i]);
            ListRemoveNode(loop->edges, n);
            EdgeFree(e);
        }
        n = next;
    }
    // The new corners lie farther from the centre than the arc did, so the old box may be too
    // small.
    LoopUpdateBox(loop);
}

void LoopListArcsToTangentLines(CKList* loops, double distance) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopArcsToTangentLines(LoopAt(n), distance);
}

// The same signed distance has to go to both calls, because the rounded corners are recognised by
// their radius and turning.
CKList* LoopOffsetPolygonal(CKLoop* loop, double distance, CKList* out) {
    CKList* result = LoopOffset(loop, distance, nullptr, out);
    LoopListArcsToTangentLines(result, distance);
    return result;
}

// Looks for the point where the offsets of two turned-back corners, one at each end of the loop,
// meet. `point` is written only when they have exactly one intersection and is otherwise left as
// it was.
int LoopEndArcsMeet(CKLoop* loop, double distance, CKPoint* point) {
    if (!loop || ListCount(loop->edges) == 0) return 0;
    const bool reversed = distance < 0.0;
    // A negative distance is handled as a positive one on the reversed loop. The loop is changed
    // in place, so the reversal at the end must be reached on every path after this one.
    if (reversed) LoopReverse(loop);
    const double d = std::fabs(distance);
    CKPoint ps, ts, pe, te, us, ue;
    if (LoopStartPointTangent(loop, &ps, &ts) && LoopEndPointTangent(loop, &pe, &te) && VecNormalise(ts, &us) &&
        VecNormalise(te, &ue)) {
        // The two directions of each corner are opposite, so the path doubles back on itself at
        // the end point of the loop.
        CKCurve* head = CurveCornerNew(ps, VecNegate(us), us);
        CKCurve* tail = CurveCornerNew(pe, ue, VecNegate(ue));
        CKCurve* a = head ? CurveOffset(head, d) : nullptr;
        CKCurve* b = tail ? CurveOffset(tail, d) : nullptr;
        if (a && b) {
            double t1[4], t2[4];
            CKPoint pts[4];
            int kinds[4];
            uint8_t flags[4];
            if (CurveIntersectPoints(a, b, t1, t2, pts, kinds, flags) == 1 && point) *point = pts[0];
        }
        for (CKCurve* c : {head, tail, a, b}) CurveFree(c);
    }
    if (reversed) LoopReverse(loop);
    return 0;
}

// Makes the two sides and two end arcs of a slot around a curve; the caller owns them. When
// neither side can be made the outputs are not written, so the caller must set them to null
// beforehand.
void CurveSlotPieces(const CKCurve* curve, double distance, CKCurve** plus, CKCurve** minus, CKCurve** startArc,
                     CKCurve** endArc) {
    if (!curve || !plus || !minus || !startArc || !endArc) return;
    CKCurve* p = CurveOffset(curve, distance);
    CKCurve* n = CurveOffset(curve, -distance);
    if (!p && !n) return;
    // If only one side fails, the curve itself takes its place and the slot covers just the other
    // side.
    if (!p) p = CurveCopy(curve);
    if (!n) n = CurveCopy(curve);
    CKPoint ps, pe, ns, ne;
    CKCurve* s = nullptr;
    CKCurve* e = nullptr;
    if (p && n && CurveStartPoint(p, &ps) && CurveEndPoint(p, &pe) && CurveStartPoint(n, &ns) && CurveEndPoint(n, &ne)) {
        // A bulge of 1 is a counter-clockwise half circle. For a line from (0,0) to (10,0) and
        // distance 2, the start arc goes from (0,2) through (-2,0) to (0,-2) and the end arc from
        // (10,-2) through (12,0) to (10,2).
        s = CurveArcFromBulge(ns, ps, 1.0);
        e = CurveArcFromBulge(pe, ne, 1.0);
    }
    *plus = p;
    *minus = n;
    *startArc = s;
    *endArc = e;
}

CKLoop* CurveSlotLoop(const CKEdge* edge, double distance) {
    if (!edge || !edge->curve) return nullptr;
    CKCurve *p = nullptr, *n = nullptr, *s = nullptr, *e = nullptr;
    CurveSlotPieces(edge->curve, distance, &p, &n, &s, &e);
    CKList* edges = ListNew();
    if (!p || !n || !s || !e || !edges) {
        for (CKCurve* c : {p, n, s, e}) CurveFree(c);
        ListFree(edges);
        return nullptr;
    }
    // Runs once round the slot: along one side, over the end arc, back along the other side and
    // over the start arc. Both sides point the way of the original curve, so the second needs
    // sense -1 to join up.
    const std::pair<CKCurve*, int32_t> order[] = {{p, 1}, {e, 1}, {n, -1}, {s, 1}};
    for (const auto& [c, sense] : order) {
        CKEdge* made = EdgeNew(nullptr, c, sense);
        if (!made || !ListAppend(edges, made)) {
            if (made) EdgeFree(made); else CurveFree(c);
        }
    }
    CKLoop* loop = LoopNew(nullptr, edges);
    // Without a loop to take them over, the edges and their curves still belong here.
    if (!loop) ListFreeWith(edges, EdgeFreeElement);
    return loop;
}

CKLoop* PointsSlotLoop(CKPoint a, CKPoint b, double distance) {
    CKCurve* line = CurveLineFromPoints(a, b);
    if (!line) return nullptr;
    CKEdge* edge = EdgeNew(nullptr, line, 1);
    if (!edge) {
        CurveFree(line);
        return nullptr;
    }
    CKLoop* loop = CurveSlotLoop(edge, distance);
    // The edge served only as the centre line. The slot is made of offsets, copies and new arcs,
    // so the edge can go, and its line with it.
    EdgeFree(edge);
    return loop;
}

}  // namespace velmora::kernel
