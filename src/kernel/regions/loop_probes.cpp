/*
 * Marks, searches, moves, probes and edits loops of edges, and keeps lists of offset distances
 * tied to single edges. The forms that take a reference to a list unwrap it and apply the loop
 * form to its loops, which in turn mostly applies an edge form to its edges. Probing runs through
 * EdgeHits, which records where a probe curve meets an edge, with one parameter on the edge and
 * one on the probe; the later steps choose hits by one or the other. Edits change edges in place
 * and then refresh the loop's box, which has to match the edges. Hits, intersections and probe
 * curves made along the way are freed before the probing call returns.
 */
#include "kernel/regions/loop_probes.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"
#include "kernel/dxf/dxf_curves.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(const CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKLoop* LoopAt(const CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }
// A null reference and a reference to a null list both come out as a null list, so the walks need
// only one case.
CKList* ListOf(CKList** ref) { return ref ? *ref : nullptr; }

template <typename Fn>
void ForEachLoop(CKList** ref, Fn fn) {
    // The next node is read after fn has run, so fn must not remove the node it is working on.
    for (CKNode* n = ListHead(ListOf(ref)); n; n = NodeNext(n)) fn(LoopAt(n));
}

template <typename Fn>
void ForEachEdge(CKList* edges, Fn fn) {
    for (CKNode* n = ListHead(edges); n; n = NodeNext(n)) fn(EdgeAt(n));
}

// Both side bits are cleared before one is set, so an edge marked here carries exactly one side;
// its other flags stay as they were.
void MarkSide(CKList* edges, int32_t bit) {
    ForEachEdge(edges, [bit](CKEdge* e) { e->flags = (e->flags & ~(kEdgeSide1 | kEdgeSide2)) | bit; });
}

// Compares each axis on its own instead of the true distance. With tol 0.01, an offset of (0.009,
// 0.009) does not count as apart, though its length is about 0.0127.
bool ApartXY(CKPoint a, CKPoint b, double tol) { return std::fabs(a.x - b.x) > tol || std::fabs(a.y - b.y) > tol; }

// The intersection's second parameter belongs to the probe because EdgeHits hands over the edge's
// curve first and the probe second. Swapping those arguments would upset the side tests and the
// sorting.
double ProbeParam(const CKHit* h) { return h->intersection->t2.value; }

// Sorts a hit list by the probe parameter.
void SortByProbe(CKList* hits) {
    // Only the data pointers are reordered and written back into the same nodes. The stable sort
    // keeps hits with equal parameters in the order in which they were gathered.
    std::vector<void*> v;
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) v.push_back(NodeData(n));
    std::stable_sort(v.begin(), v.end(), [](void* a, void* b) {
        return ProbeParam(static_cast<CKHit*>(a)) < ProbeParam(static_cast<CKHit*>(b));
    });
    size_t i = 0;
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) n->data = v[i++];
}

void FreeHits(CKList* hits) { ListFreeWith(hits, HitFreeElement); }

// An edge of sense 1 runs with its curve, so its end is the curve's end; otherwise it runs against
// the curve and its end is the curve's start.
bool MoveLineEnd(CKEdge* e, CKPoint p) {
    return e->sense == 1 ? CurveSetEndPoint(e->curve, p) : CurveSetStartPoint(e->curve, p);
}

// Takes the size from the entry and the sign from the loop's distance: entry -3 with distance 5
// gives 3, and entry 3 with distance -5 gives -3. A loop distance within the model tolerance of
// zero has no useful sign, so the entry keeps its own.
double SignedByLoopDistance(double entry, double distance) {
    const double m = ModelTol();
    if (distance > m) return std::fabs(entry);
    if (distance < -m) return -std::fabs(entry);
    return entry;
}

}  // namespace

// ---- flags ----

void EdgesSetFlags(CKList* edges, int32_t bits) {
    ForEachEdge(edges, [bits](CKEdge* e) { e->flags |= bits; });
}
void LoopSetEdgeFlags(CKLoop* loop, int32_t bits) {
    if (loop) EdgesSetFlags(loop->edges, bits);
}
void LoopsSetEdgeFlags(CKList* loops, int32_t bits) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopSetEdgeFlags(LoopAt(n), bits);
}
void LoopListSetEdgeFlags(CKList** list, int32_t bits) { LoopsSetEdgeFlags(ListOf(list), bits); }

void EdgesMarkSide1(CKList* edges) { MarkSide(edges, kEdgeSide1); }
void LoopMarkSide1(CKLoop* loop) {
    if (loop) EdgesMarkSide1(loop->edges);
}
void LoopListMarkSide1(CKList** list) { ForEachLoop(list, LoopMarkSide1); }
void EdgesMarkSide2(CKList* edges) { MarkSide(edges, kEdgeSide2); }
void LoopMarkSide2(CKLoop* loop) {
    if (loop) EdgesMarkSide2(loop->edges);
}
void LoopListMarkSide2(CKList** list) { ForEachLoop(list, LoopMarkSide2); }

// Sets the whole word to zero, so side marks are lost together with the other flags.
void EdgesClearFlags(CKList* edges) {
    ForEachEdge(edges, [](CKEdge* e) { e->flags = 0; });
}
void LoopClearEdgeFlags(CKLoop* loop) {
    if (loop) EdgesClearFlags(loop->edges);
}
void LoopListClearEdgeFlags(CKList** list) { ForEachLoop(list, LoopClearEdgeFlags); }

void LoopSetFlags(CKLoop* loop, int32_t bits) {
    if (loop) loop->flags |= bits;
}
void LoopListSetLoopFlags(CKList** list, int32_t bits) {
    ForEachLoop(list, [bits](CKLoop* l) { LoopSetFlags(l, bits); });
}
void LoopClearFlags(CKLoop* loop) {
    if (loop) loop->flags = 0;
}
void LoopListClearLoopFlags(CKList** list) { ForEachLoop(list, LoopClearFlags); }

// ---- finding ----

CKEdge* LoopFindEdgeWithFlags(const CKLoop* loop, int32_t mask) {
    if (!loop) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (EdgeAt(n)->flags & mask) return EdgeAt(n);
    return nullptr;
}

CKEdge* LoopListFindEdgeWithFlags(CKList** list, int32_t mask) {
    for (CKNode* n = ListHead(ListOf(list)); n; n = NodeNext(n))
        if (CKEdge* e = LoopFindEdgeWithFlags(LoopAt(n), mask)) return e;
    return nullptr;
}

CKEdge* LoopFindCopyOfEdge(const CKEdge* edge, const CKLoop* loop) {
    if (!edge || !loop) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const CKEdge* s = EdgeAt(n)->source;
        // An edge matches if it was copied from the given edge, or if both have the same source,
        // which makes them siblings. Edges without a source are skipped, so two unrelated
        // originals are not paired through their null pointers.
        if (s && (s == edge || (edge->source && s == edge->source))) return EdgeAt(n);
    }
    return nullptr;
}

CKEdge* LoopsFindCopyOfEdge(const CKEdge* edge, const CKList* loops) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
        if (CKEdge* e = LoopFindCopyOfEdge(edge, LoopAt(n))) return e;
    return nullptr;
}

CKEdge* LoopListFindCopyOfEdge(const CKEdge* edge, CKList** list) { return LoopsFindCopyOfEdge(edge, ListOf(list)); }

// One level deeper than the other forms: the nodes of this list hold references to loop lists, not
// loops.
CKEdge* LoopListsFindCopyOfEdge(const CKEdge* edge, const CKList* listRefs) {
    for (CKNode* n = ListHead(listRefs); n; n = NodeNext(n))
        if (CKEdge* e = LoopListFindCopyOfEdge(edge, static_cast<CKList**>(NodeData(n)))) return e;
    return nullptr;
}

// Clears the back pointers of the region, its loops and their edges. After this the copy searches
// above find nothing in these loops, and no pointer to the source objects stays behind in these
// fields.
void RegionForgetSources(CKRegion* region) {
    if (!region) return;
    region->source = nullptr;
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) {
        LoopAt(n)->source = nullptr;
        ForEachEdge(LoopAt(n)->edges, [](CKEdge* e) { e->source = nullptr; });
    }
}

// ---- transforms ----

void EdgeTranslate(CKEdge* edge, CKPoint vector) {
    if (edge && edge->curve) CurveTranslate(edge->curve, vector);
}
void LoopTranslate(CKLoop* loop, CKPoint vector) {
    if (!loop) return;
    ForEachEdge(loop->edges, [vector](CKEdge* e) { EdgeTranslate(e, vector); });
    LoopUpdateBox(loop);
}
void LoopListTranslate(CKList** list, CKPoint vector) {
    ForEachLoop(list, [vector](CKLoop* l) { LoopTranslate(l, vector); });
}

void EdgeMirror(CKEdge* edge, CKPoint point, CKPoint normal) {
    if (edge && edge->curve) CurveMirrorNormal(edge->curve, point, normal);
}
void LoopMirror(CKLoop* loop, CKPoint point, CKPoint normal) {
    if (!loop) return;
    ForEachEdge(loop->edges, [&](CKEdge* e) { EdgeMirror(e, point, normal); });
    LoopUpdateBox(loop);
}

void EdgeRotateCosSin(CKEdge* edge, CKPoint centre, double c, double s) {
    if (edge && edge->curve) CurveRotateCosSin(edge->curve, centre, c, s);
}
void LoopRotateCosSin(CKLoop* loop, CKPoint centre, double c, double s) {
    if (!loop) return;
    ForEachEdge(loop->edges, [&](CKEdge* e) { EdgeRotateCosSin(e, centre, c, s); });
    LoopUpdateBox(loop);
}
void LoopRotate(CKLoop* loop, CKPoint centre, double angle) {
    LoopRotateCosSin(loop, centre, std::cos(angle), std::sin(angle));
}
// Takes the cosine and sine ready made, so LoopListRotate evaluates them once for the whole list
// and every loop turns by identical values.
void LoopListRotateCosSin(CKList** list, CKPoint centre, double c, double s) {
    ForEachLoop(list, [&](CKLoop* l) { LoopRotateCosSin(l, centre, c, s); });
}
void LoopListRotate(CKList** list, CKPoint centre, double angle) {
    LoopListRotateCosSin(list, centre, std::cos(angle), std::sin(angle));
}
// Passes the address of its own parameter to reuse the reference form; the caller's pointer is not
// affected.
void LoopsRotate(CKList* loops, CKPoint centre, double angle) { LoopListRotate(&loops, centre, angle); }

void EdgeTransform(CKEdge* edge, const CKTransform* transform) {
    if (edge && edge->curve && transform) CurveTransform(edge->curve, transform);
}
void LoopTransform(CKLoop* loop, const CKTransform* transform) {
    if (!loop || !transform) return;
    ForEachEdge(loop->edges, [transform](CKEdge* e) { EdgeTransform(e, transform); });
    LoopUpdateBox(loop);
}
void LoopListTransform(CKList** list, const CKTransform* transform) {
    ForEachLoop(list, [transform](CKLoop* l) { LoopTransform(l, transform); });
}

// ---- crossing counts ----

int EdgeCrossingCount(const CKEdge* edge, CKPoint point, bool mode) {
    return edge && edge->curve ? CurveRayCrossings(edge->curve, point, mode) : 0;
}
int EdgeCrossingCountDir(const CKEdge* edge, CKPoint point, double c, double s, bool mode) {
    return edge && edge->curve ? CurveRayCrossingsDir(edge->curve, point, mode, c, s) : 0;
}
int LoopCrossingCount(const CKLoop* loop, CKPoint point, bool mode) {
    if (!loop) return 0;
    int sum = 0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const int k = EdgeCrossingCount(EdgeAt(n), point, mode);
        // A negative count is not a number of crossings, so it ends the walk and is passed up
        // unchanged. Counts of 2 and then -1 return -1; adding them would give 1 and hide the
        // special result. The other counting loops follow the same rule.
        if (k < 0) return k;
        sum += k;
    }
    return sum;
}
int LoopCrossingCountDir(const CKLoop* loop, CKPoint point, double c, double s, bool mode) {
    if (!loop) return 0;
    int sum = 0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const int k = EdgeCrossingCountDir(EdgeAt(n), point, c, s, mode);
        if (k < 0) return k;
        sum += k;
    }
    return sum;
}
int LoopListCrossingCount(CKList** list, CKPoint point, bool mode) {
    int sum = 0;
    for (CKNode* n = ListHead(ListOf(list)); n; n = NodeNext(n)) {
        const int k = LoopCrossingCount(LoopAt(n), point, mode);
        if (k < 0) return k;
        sum += k;
    }
    return sum;
}
int LoopListCrossingCountDir(CKList** list, CKPoint point, double c, double s, bool mode) {
    int sum = 0;
    for (CKNode* n = ListHead(ListOf(list)); n; n = NodeNext(n)) {
        const int k = LoopCrossingCountDir(LoopAt(n), point, c, s, mode);
        if (k < 0) return k;
        sum += k;
    }
    return sum;
}

// ---- probes ----

int EdgeHits(CKEdge* edge, const CKCurve* probe, bool general, CKList* hits) {
    if (!edge || !edge->curve || !probe || !hits) return 0;
    CKList* found = ListNew();
    if (!found) return 0;
    const int n = general ? CurveIntersectByType(edge->curve, probe, found) : CurveIntersect(edge->curve, probe, found);
    int kept = 0;
    const double r = Resolution();
    for (CKNode* node = ListHead(found); node; node = NodeNext(node)) {
        auto* x = static_cast<CKIntersection*>(NodeData(node));
        // After a negative result nothing is kept. Otherwise the edge's range is widened by the
        // resolution at both ends, so a crossing right at a vertex is not lost to rounding; it may
        // then be reported by both edges that meet there.
        if (n < 0 || x->t1.value < edge->curve->start.value - r || x->t1.value > edge->curve->end.value + r) continue;
        CKHit* hit = HitNew(edge, nullptr, x);
        if (!hit) continue;
        if (!ListAppend(hits, hit)) {
            // Frees the hit record alone, because its intersection still belongs to the found list
            // and is freed with that list.
            MemFree(hit);
            continue;
        }
        // The hit now owns the intersection. Emptying the node keeps the record from being freed
        // with the found list while the hit still points to it.
        node->data = nullptr;
        ++kept;
    }
    ListFreeWith(found, MemFree);
    return n < 0 ? 0 : kept;
}

int LoopHits(CKLoop* loop, const CKCurve* probe, bool general, CKList* hits) {
    if (!loop) return 0;
    int sum = 0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) sum += EdgeHits(EdgeAt(n), probe, general, hits);
    return sum;
}

int LoopListHits(CKList** list, const CKCurve* probe, bool general, CKList* hits) {
    int sum = 0;
    for (CKNode* n = ListHead(ListOf(list)); n; n = NodeNext(n)) sum += LoopHits(LoopAt(n), probe, general, hits);
    return sum;
}

int LoopHitsTagged(CKLoop* loop, CKEdge* edge, CKList* hits) {
    if (!loop || !edge || !edge->curve || !hits) return 0;
    // Remembers the old tail so that only hits added by this call receive the edge as their second
    // one. A null tail means the list was empty, and tagging then starts at the head.
    CKNode* before = ListTail(hits);
    const int n = LoopHits(loop, edge->curve, false, hits);
    for (CKNode* node = before ? NodeNext(before) : ListHead(hits); node; node = NodeNext(node))
        static_cast<CKHit*>(NodeData(node))->second = edge;
    return n;
}

// Hits farther than the resolution from parameter zero belong to one direction. Those within the
// resolution count for both directions, except that hits of kind -2 there count for neither.
bool HitOnSide(bool forward, const CKHit* hit) {
    if (!hit || !hit->intersection) return false;
    const double t = ProbeParam(hit), r = Resolution();
    if (forward) {
        if (t > r) return true;
        if (hit->intersection->kind == -2) return false;
        return t >= -r;
    }
    if (t < -r) return true;
    if (hit->intersection->kind == -2) return false;
    return t <= r;
}

bool HitsNearestOnSide(const CKList* hits, bool forward, CKPoint* point, CKEdgePos* position) {
    const CKHit* best = nullptr;
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) {
        const auto* h = static_cast<const CKHit*>(NodeData(n));
        if (!HitOnSide(forward, h)) continue;
        // Nearest means the smallest parameter ahead and the largest behind. With parameters -2, 1
        // and 5, the forward answer is 1 and the backward answer is -2. On equal parameters the
        // earlier hit stays.
        if (!best || (forward ? ProbeParam(h) < ProbeParam(best) : ProbeParam(h) > ProbeParam(best))) best = h;
    }
    // A caller that wants neither output gets true even if no hit lies on this side. The two-way
    // ray calls can therefore pass nulls for a direction without making the whole call fail.
    if (!point && !position) return true;
    if (!best) return false;
    if (point) *point = best->intersection->point;
    if (position) *position = CKEdgePos{best->first, best->intersection->t1};
    return true;
}

namespace {

// Shared body of the four ray calls: gather fills the hit list from a loop or a list of loops, and
// one line through the point serves both directions by the sign of the probe parameter.
template <typename HitsFn>
bool RayProbe(HitsFn gather, CKPoint point, double angle, CKPoint* fp, CKEdgePos* fpos, CKPoint* bp, CKEdgePos* bpos,
              bool both) {
    CKCurve* ray = CurveLineAtAngle(point, angle);
    if (!ray) return false;
    CKList* hits = ListNew();
    if (!hits) {
        CurveFree(ray);
        return false;
    }
    gather(ray, hits);
    // The count is tested separately because HitsNearestOnSide reports true on an empty list when
    // no output is wanted.
    bool ok = ListCount(hits) > 0 && HitsNearestOnSide(hits, true, fp, fpos);
    // The forward outputs are already written when the backward search fails, so a false result
    // does not mean that they are unchanged.
    if (ok && both) ok = HitsNearestOnSide(hits, false, bp, bpos);
    FreeHits(hits);
    CurveFree(ray);
    return ok;
}

}  // namespace

bool LoopListRayHit(CKList** list, CKPoint point, double angle, CKPoint* hitPoint, CKEdgePos* position) {
    if (!ListOf(list)) return false;
    return RayProbe([list](CKCurve* ray, CKList* hits) { LoopListHits(list, ray, true, hits); }, point, angle, hitPoint,
                    position, nullptr, nullptr, false);
}

bool LoopRayHit(CKLoop* loop, CKPoint point, double angle, CKPoint* hitPoint, CKEdgePos* position) {
    if (!loop) return false;
    return RayProbe([loop](CKCurve* ray, CKList* hits) { LoopHits(loop, ray, true, hits); }, point, angle, hitPoint,
                    position, nullptr, nullptr, false);
}

bool LoopListRayHits(CKList** list, CKPoint point, double angle, CKPoint* forwardPoint, CKEdgePos* forwardPos,
                     CKPoint* backwardPoint, CKEdgePos* backwardPos) {
    if (!ListOf(list)) return false;
    return RayProbe([list](CKCurve* ray, CKList* hits) { LoopListHits(list, ray, true, hits); }, point, angle,
                    forwardPoint, forwardPos, backwardPoint, backwardPos, true);
}

bool LoopRayHits(CKLoop* loop, CKPoint point, double angle, CKPoint* forwardPoint, CKEdgePos* forwardPos,
                 CKPoint* backwardPoint, CKEdgePos* backwardPos) {
    if (!loop) return false;
    return RayProbe([loop](CKCurve* ray, CKList* hits) { LoopHits(loop, ray, true, hits); }, point, angle,
                    forwardPoint, forwardPos, backwardPoint, backwardPos, true);
}

bool LoopCircleHits(CKLoop* loop, CKPoint centre, double radius, CKPoint* lastPoint, CKEdgePos* lastPos,
                    CKPoint* firstPoint, CKEdgePos* firstPos) {
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // zero and negative ones.
    if (!loop || !(radius > 0.0)) return false;
    CKCurve* circle = CurveCircleNew(centre, radius);
    if (!circle) return false;
    CKList* hits = ListNew();
    if (hits) LoopHits(loop, circle, true, hits);
    const CKHit* first = nullptr;
    const CKHit* last = nullptr;
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) {
        const auto* h = static_cast<const CKHit*>(NodeData(n));
        // First and last are meant along the loop, by edge order and then by parameter, not by
        // angle on the circle. Hits on the second edge and the fifth edge make the second edge's
        // hit first. A single hit is returned as both.
        if (!first || PositionCompare(h->first, &h->intersection->t1, first->first, &first->intersection->t1) < 0) first = h;
        if (!last || PositionCompare(h->first, &h->intersection->t1, last->first, &last->intersection->t1) > 0) last = h;
    }
    const bool any = first != nullptr;
    if (any) {
        if (lastPoint) *lastPoint = last->intersection->point;
        if (lastPos) *lastPos = CKEdgePos{last->first, last->intersection->t1};
        if (firstPoint) *firstPoint = first->intersection->point;
        if (firstPos) *firstPos = CKEdgePos{first->first, first->intersection->t1};
    }
    FreeHits(hits);
    CurveFree(circle);
    return any;
}

namespace {

// Gathers the cut over all edges and changes the curve only at the end, so a failed call leaves it
// as it was. The curve is passed first to the intersection here, which makes t1 its own parameter,
// unlike in EdgeHits.
bool CurveTrimToLoop(CKCurve* curve, const CKLoop* loop, bool start) {
    if (!curve || !loop) return false;
    const double r = Resolution();
    bool found = false;
    CKParam best{};
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKList* xs = ListNew();
        if (!xs) return false;
        if (EdgeAt(n)->curve && CurveIntersect(curve, EdgeAt(n)->curve, xs) > 0) {
            for (CKNode* m = ListHead(xs); m; m = NodeNext(m)) {
                const auto* x = static_cast<const CKIntersection*>(NodeData(m));
                // Crossings within the resolution of the curve's own ends are ignored: cutting
                // there would change nothing or leave a curve of almost no length.
                if (x->t1.value <= curve->start.value + r || x->t1.value >= curve->end.value - r) continue;
                // Trimming the start keeps the largest parameter and trimming the end keeps the
                // smallest. For a curve from 0 to 10 crossed at 2 and 7, the first leaves 7 to 10
                // and the second 0 to 2.
                if (!found || (start ? x->t1.value > best.value : x->t1.value < best.value)) best = x->t1;
                found = true;
            }
        }
        ListFreeWith(xs, MemFree);
    }
    if (!found) return false;
    if (start) {
        CurveSetStart(curve, best);
    } else {
        CurveSetEnd(curve, best);
    }
    return true;
}

// Hits of a line from m to the left of the tangent against the loops, ordered along the line,
// without m's own hit and without hits behind m.
bool InteriorFromEdge(CKList** list, CKEdge* edge, CKPoint* point) {
    CKPoint m{}, tangent{};
    if (!EdgeMidPointTangent(edge, &m, &tangent)) return false;
    // A quarter turn counter-clockwise from the tangent points to the left of travel, which is the
    // inner side of a counter-clockwise outline.
    CKCurve* probe = CurveLineAtAngle(m, std::atan2(tangent.y, tangent.x) + M_PI / 2.0);
    if (!probe) return false;
    CKList* hits = ListNew();
    bool ok = false;
    if (hits) {
        LoopListHits(list, probe, true, hits);
        for (CKNode* n = ListHead(hits); n;) {
            CKNode* next = NodeNext(n);
            auto* h = static_cast<CKHit*>(NodeData(n));
            // The hit at m itself has to go, because HitsWidestGapMid takes m as the start of the
            // first gap; left in, it would make that gap empty and shift the pairing of all later
            // hits. The next node is saved first because this one may be removed.
            if (ProbeParam(h) < 0.0 || PointDistance(h->intersection->point, m) <= ModelTol()) {
                HitFree(h);
                ListRemoveNode(hits, n);
            }
            n = next;
        }
        // Hits arrive edge by edge, while the gap search pairs neighbours along the probe, so they
        // must be sorted before it.
        SortByProbe(hits);
        ok = HitsWidestGapMid(hits, m, point);
    }
    FreeHits(hits);
    CurveFree(probe);
    return ok;
}

}  // namespace

bool CurveTrimStartToLoop(CKCurve* curve, const CKLoop* loop) { return CurveTrimToLoop(curve, loop, true); }
bool CurveTrimEndToLoop(CKCurve* curve, const CKLoop* loop) { return CurveTrimToLoop(curve, loop, false); }

// Expects hits sorted along the probe, with m at parameter 0 on the inner side. Inside and outside
// stretches alternate, so only every second gap is measured. For hits at 2, 5 and 9 the candidates
// are 0 to 2 and 5 to 9; the second is wider, and its middle, at 7, is returned. A last hit
// without a partner is ignored.
bool HitsWidestGapMid(const CKList* hits, CKPoint m, CKPoint* point) {
    CKNode* n = ListHead(hits);
    if (!n) return false;
    const auto* h0 = static_cast<const CKHit*>(NodeData(n));
    CKPoint p = h0->intersection->point;
    CKPoint best{(m.x + p.x) / 2.0, (m.y + p.y) / 2.0};
    double width = std::fabs(ProbeParam(h0));
    for (n = NodeNext(n); n && NodeNext(n); n = NodeNext(NodeNext(n))) {
        const auto* a = static_cast<const CKHit*>(NodeData(n));
        const auto* b = static_cast<const CKHit*>(NodeData(NodeNext(n)));
        const double d = ProbeParam(b) - ProbeParam(a);
        if (d > width) {
            width = d;
            best = {(a->intersection->point.x + b->intersection->point.x) / 2.0,
                    (a->intersection->point.y + b->intersection->point.y) / 2.0};
        }
    }
    if (point) *point = best;
    return true;
}

bool LoopListInteriorPoint(CKList** list, CKPoint* point) {
    CKLoop* first = static_cast<CKLoop*>(ListFirstData(ListOf(list)));
    if (!first) return false;
    // Probes start from the edges of the first loop only, but are intersected with all loops of
    // the list, so the gaps also end at the borders of the other loops. The first edge that yields
    // a point decides.
    for (CKNode* n = ListHead(first->edges); n; n = NodeNext(n))
        if (InteriorFromEdge(list, EdgeAt(n), point)) return true;
    return false;
}

bool LoopInteriorPoint(CKLoop* loop, CKPoint* point) {
    if (!loop) return false;
    CKEdge* sized = nullptr;
    // Searches from the tail for an edge that is not shorter than the model tolerance, since a
    // tiny edge gives no dependable tangent. Only this one edge is tried.
    for (CKNode* n = ListTail(loop->edges); n && !sized; n = NodePrev(n))
        if (EdgeAt(n)->curve && !CurveShorterThan(EdgeAt(n)->curve, ModelTol())) sized = EdgeAt(n);
    if (!sized) return false;
    // The temporary list lets InteriorFromEdge work on this loop alone; borders of other loops are
    // not considered. The loop itself stays with the caller.
    CKList* own = ListNew();
    if (!own) return false;
    ListAppend(own, loop);
    const bool ok = InteriorFromEdge(&own, sized, point);
    ListFree(own);
    return ok;
}

bool EdgeExtremeCoordinate(const CKEdge* edge, int axis, int direction, double* value) {
    if (!edge || !edge->curve) return false;
    // A direction other than -1 is treated as 1, the maximum side.
    return CurveExtremeValue(edge->curve, axis, direction == -1 ? -1 : 1, value);
}

bool LoopExtremeCoordinateFlags(const CKLoop* loop, int axis, int direction, int32_t mask, double* value) {
    if (!loop) return false;
    bool any = false;
    double best = 0.0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        if (mask && !(EdgeAt(n)->flags & mask)) continue;
        double v = 0.0;
        if (!EdgeExtremeCoordinate(EdgeAt(n), axis, direction, &v)) continue;
        // The first value is taken without comparison because best starts at 0.0, which is not a
        // coordinate of the loop. For maxima of -8 and -5 the result is -5, where comparing with
        // the initial 0.0 would have kept 0.
        if (!any || (direction == -1 ? v < best : v >= best)) best = v;
        any = true;
    }
    if (any && value) *value = best;
    return any;
}

bool LoopExtremeCoordinate(const CKLoop* loop, int axis, int direction, double* value) {
    return LoopExtremeCoordinateFlags(loop, axis, direction, 0, value);
}

// ---- editing ----

CKList* LoopSplitRuns(const CKLoop* loop) {
    if (!loop) return nullptr;
    CKList* out = ListNew();
    if (!out) return nullptr;
    CKList* run = nullptr;
    int32_t side = 0;
    auto finish = [&]() {
        if (!run) return;
        CKLoop* l = LoopNew(nullptr, run);
        if (l) {
            l->flags |= side;
            ListAppend(out, l);
        } else {
            // Without a loop to take the run over, the copies collected so far are still owned
            // here and must be freed.
            ListFreeWith(run, EdgeFreeElement);
        }
        run = nullptr;
    };
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const CKEdge* e = EdgeAt(n);
        // Unmarked edges never share a run. Edges marked side 1, side 1, none, none, side 2 give
        // four loops: one of two edges and three of one edge.
        if (!run || side == 0 || !(e->flags & side)) {
            // Has to come before side is changed, because finish puts the current side on the loop
            // it closes.
            finish();
            run = ListNew();
            if (!run) break;
            side = (e->flags & kEdgeSide1) ? kEdgeSide1 : (e->flags & kEdgeSide2) ? kEdgeSide2 : 0;
        }
        CKEdge* c = EdgeCopy(e);
        if (!c || !ListAppend(run, c)) EdgeFree(c);
    }
    finish();
    return out;
}

// Extends line a to the end of line b if the joint lies on the straight line between the outer
// ends. Precondition: b starts where a ends, because b's start is not looked at. Only a is
// changed; removing b is left to the caller.
bool EdgesMergeCollinear(CKEdge* a, const CKEdge* b) {
    if (!a || !b || a == b || !a->curve || !b->curve) return false;
    if (a->curve->type != kCurveLine || b->curve->type != kCurveLine) return false;
    if (((a->flags & kEdgeSide1) && (b->flags & kEdgeSide2)) || ((a->flags & kEdgeSide2) && (b->flags & kEdgeSide1)))
        return false;
    const double m = ModelTol();
    CKPoint as{}, ae{}, be{};
    if (!EdgeStartPoint(a, &as) || !EdgeEndPoint(a, &ae) || !EdgeEndPoint(b, &be)) return false;
    // Outer ends that coincide give no direction, and the division by the squared length below
    // would fail.
    if (!ApartXY(as, be, m)) return false;
    const CKPoint d{be.x - as.x, be.y - as.y};
    const double len2 = d.x * d.x + d.y * d.y;
    // Projects the joint onto the line from a's start to b's end. For (0,0), joint (4,0) and end
    // (10,0), s is 0.4 and the foot is (4,0), so the lines merge; a joint off that line by more
    // than the tolerance on either axis keeps them apart.
    const double s = ((ae.x - as.x) * d.x + (ae.y - as.y) * d.y) / len2;
    const CKPoint foot{as.x + s * d.x, as.y + s * d.y};
    if (ApartXY(foot, ae, m)) return false;
    if (!MoveLineEnd(a, be)) return false;
    // The merged edge keeps only flags that both parts had, so joining a marked edge with an
    // unmarked one gives an unmarked edge.
    a->flags &= b->flags;
    return true;
}

bool LoopMergeCollinearPass(CKLoop* loop) {
    // The result means that nothing was merged. Null must return true as well, or the repetition
    // in LoopMergeCollinear would not end.
    if (!loop) return true;
    bool none = true;
    CKNode* n = ListHead(loop->edges);
    while (n && NodeNext(n)) {
        CKNode* next = NodeNext(n);
        if (EdgesMergeCollinear(EdgeAt(n), EdgeAt(next))) {
            CKNode* after = NodeNext(next);
            EdgeFree(EdgeAt(next));
            ListRemoveNode(loop->edges, next);
            none = false;
            // Goes on behind the removed edge, so the grown edge is not compared again in this
            // pass. Three lines in a row become two here and one in the next pass.
            n = after;
        } else {
            n = next;
        }
    }
    // Round the joint only on a closed loop: an open loop's ends do not meet.
    if (loop->closed && ListCount(loop->edges) > 2) {
        CKNode* head = ListHead(loop->edges);
        // The tail absorbs the head, so the loop then starts at what was its second edge. The
        // count test above leaves at least two edges.
        if (EdgesMergeCollinear(EdgeAt(ListTail(loop->edges)), EdgeAt(head))) {
            EdgeFree(EdgeAt(head));
            ListRemoveNode(loop->edges, head);
            none = false;
        }
    }
    if (!none) LoopUpdateBox(loop);
    return none;
}

void LoopMergeCollinear(CKLoop* loop) {
    // A pass that merges removes an edge: bounded by the edge count.
    while (!LoopMergeCollinearPass(loop)) {
    }
}

void LoopListMergeCollinear(CKList** list) { ForEachLoop(list, LoopMergeCollinear); }

int LoopFillGaps(CKLoop* loop) {
    if (!loop) return 0;
    const double m = ModelTol();
    int added = 0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKNode* next = NodeNext(n);
        if (!next) {
            if (!loop->closed) break;
            // On a closed loop the last edge is followed by the first, so the closing joint is
            // checked too. An open loop has only its inner gaps filled.
            next = ListHead(loop->edges);
        }
        // A single edge that closes on itself has no neighbour to be joined to.
        if (next == n) break;
        CKPoint e{}, s{};
        if (!EdgeEndPoint(EdgeAt(n), &e) || !EdgeStartPoint(EdgeAt(next), &s) || !ApartXY(e, s, m)) continue;
        CKEdge* gap = EdgeNew(loop, CurveLineFromPoints(e, s), 1);
        if (!gap) break;
        if (!gap->curve || !ListInsertAfter(loop->edges, n, gap)) {
            EdgeFree(gap);
            break;
        }
        ++added;
        n = NodeNext(n);  // the walk does not visit the inserted edge
    }
    if (added) {
        LoopUpdateBox(loop);
        LoopUpdateClosed(loop);
    }
    return added;
}

bool LoopsJoinAtCorner(CKLoop* a, CKLoop* b, bool rightTurnsOnly) {
    if (!a || !b || a == b) return false;
    CKEdge* last = static_cast<CKEdge*>(ListLastData(a->edges));
    CKEdge* first = static_cast<CKEdge*>(ListFirstData(b->edges));
    if (!last || !first || !last->curve || !first->curve) return false;
    CKPoint e{}, t1{}, s{}, t2{};
    if (!LoopEndPointTangent(a, &e, &t1) || !LoopStartPointTangent(b, &s, &t2)) return false;
    const double r = Resolution(), m = ModelTol();
    // Cross product of the two tangents: its sign gives the turning direction at the corner, and a
    // value near zero means they are parallel.
    const double c = t1.x * t2.y - t1.y * t2.x;
    // With the flag set, a corner with c below -r is not edited, and the result only tells whether
    // the ends already meet. Tangents (1,0) and then (0,-1) give c = -1 and take this way out.
    if (rightTurnsOnly && c < -r) return !ApartXY(e, s, m);
    CKPoint target{};
    // The limit grows with the size of the tangents, so the test does not depend on their scale.
    // Parallel tangents have no single crossing point and would divide by almost zero below, so
    // the middle between the ends serves as target.
    if (std::fabs(c) <= r * (std::fabs(t1.x) + std::fabs(t1.y)) * (std::fabs(t2.x) + std::fabs(t2.y))) {
        target = {(e.x + s.x) / 2.0, (e.y + s.y) / 2.0};
    } else {
        // Crosses the two tangent lines. With e = (0,0), t1 = (1,0), s = (3,-2) and t2 = (0,1), c
        // is 1 and k is 3, so the target is (3,0).
        const double k = ((s.x - e.x) * t2.y - (s.y - e.y) * t2.x) / c;
        target = {e.x + k * t1.x, e.y + k * t1.y};
    }
    CKList* xs = ListNew();
    if (!xs) return false;
    const CKIntersection* best = nullptr;
    if (CurveIntersectByType(last->curve, first->curve, xs) > 0) {
        for (CKNode* n = ListHead(xs); n; n = NodeNext(n)) {
            const auto* x = static_cast<const CKIntersection*>(NodeData(n));
            // Curves can cross more than once, as two arcs do; the crossing nearest to the target
            // is taken as the corner.
            if (!best || PointDistance(x->point, target) < PointDistance(best->point, target)) best = x;
        }
    }
    bool ok = true;
    if (best) {
        // Both outer ends are read before any trimming: the last edge of a keeps its start and now
        // ends at the crossing, and the first edge of b starts there and keeps its end.
        const CKParam aFrom = EdgeStartParam(last), bTo = EdgeEndParam(first);
        const CKParam ta = best->t1, tb = best->t2;
        CKEdge* aHead = EdgeTrimAcrossSeam(last, &aFrom, &ta);
        if (aHead && aHead != last) {
            aHead->loop = a;
            // If trimming hands back a second edge, it is the leading part and goes in front of
            // the trimmed one, so the path order is kept.
            if (!ListInsertBefore(a->edges, ListFind(a->edges, last), aHead)) EdgeFree(aHead);
        }
        CKEdge* bHead = EdgeTrimAcrossSeam(first, &tb, &bTo);
        if (bHead && bHead != first) {
            bHead->loop = b;
            if (!ListAdd(b->edges, bHead, 1)) EdgeFree(bHead);
        }
    } else {
        // Without a crossing the corner is bridged by a straight edge from a's end to b's start,
        // which becomes the last edge of a.
        CKEdge* gap = EdgeNew(a, CurveLineFromPoints(e, s), 1);
        ok = gap && gap->curve && ListAppend(a->edges, gap);
        if (!ok) EdgeFree(gap);
    }
    ListFreeWith(xs, MemFree);
    LoopUpdateBox(a);
    LoopUpdateBox(b);
    return ok;
}

// ---- per-edge offset distances ----

CKEdgeDistance* EdgeDistanceListFind(const CKList* list, const void* key, double distance, double* found) {
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdgeDistance*>(NodeData(n));
        if (e->key != key) continue;
        if (found) *found = SignedByLoopDistance(e->distance, distance);
        return e;
    }
    if (found) *found = distance;
    return nullptr;
}

double EdgeDistanceListLargest(double distance, const CKList* list) {
    double best = distance;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        const double d = static_cast<CKEdgeDistance*>(NodeData(n))->distance;
        // Compares sizes without sign and applies the loop's sign at the end. A distance of -2
        // with an entry of 3 returns -3.
        if (std::fabs(d) > std::fabs(best)) best = d;
    }
    return SignedByLoopDistance(best, distance);
}

// Does not look for an entry with the same key; a later duplicate stays hidden from
// EdgeDistanceListFind, which stops at the first.
CKEdgeDistance* EdgeDistanceListAdd(const void* key, CKPoint point, double distance, CKList* list) {
    if (!list) return nullptr;
    CKEdgeDistance* e = EdgeDistanceNew(key, point, distance);
    if (e && !ListAppend(list, e)) {
        EdgeDistanceFree(e);
        return nullptr;
    }
    return e;
}

CKEdgeDistance* EdgeDistanceListAddTo(const void* key, CKPoint point, double distance, CKList** listRef) {
    if (!listRef) return nullptr;
    // The list is made on first use and belongs to the caller, even if adding the entry then
    // fails.
    if (!*listRef) *listRef = ListNew();
    return EdgeDistanceListAdd(key, point, distance, *listRef);
}

int EdgeDistancesBindToEdges(const CKLoop* loop, CKList* list, double tolerance) {
    if (!loop) return 0;
    int bound = 0;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdgeDistance*>(NodeData(n));
        // Entries that already have a key are left alone, so calling this for several loops in
        // turn binds an entry to the first loop that is close enough.
        if (e->key) continue;
        CKEdgePos pos{};
        CKPoint near{};
        if (!LoopNearestPoint(loop, e->point, true, &pos, &near) || !pos.edge) continue;
        // Adds the offsets along both axes: a point that is off by (3,4) counts as 7, not 5, so
        // the tolerance must be chosen for that measure.
        if (PointManhattanDistance(near, e->point) > tolerance) continue;
        // The key is the edge's address, so it holds only as long as that edge exists; merging or
        // replacing edges afterwards leaves it without its edge.
        e->key = pos.edge;
        ++bound;
    }
    return bound;
}

void EdgeDistancesSetPoints(CKList* list, const CKLoop* loop) {
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdgeDistance*>(NodeData(n));
        // The key is an untyped pointer. Only after it is found among this loop's edges may it be
        // read as an edge; other entries keep their point.
        if (!e->key || !loop || !ListContains(loop->edges, e->key)) continue;
        EdgeMidPoint(static_cast<const CKEdge*>(e->key), &e->point);
    }
}

// Moves the stored points only. Distances and keys stay unchanged, so a transform that scales does
// not scale the distances.
void EdgeDistancesTransform(CKList* list, const CKTransform* transform) {
    if (!transform) return;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdgeDistance*>(NodeData(n));
        TransformApplyPoint(e->point, transform, &e->point);
    }
}

// Makes the options if none are given, so the caller has to use the returned pointer. It is null
// only if they could not be created.
CKOffsetOptions* OffsetOptionsSetCornerStyle(CKOffsetOptions* options, int32_t style) {
    if (!options) options = OffsetOptionsNew();
    if (options) options->cornerStyle = style;
    return options;
}

bool CurveToExchangeRecord(const CKCurve* curve, int32_t tag, CKDxfFile* context, CKList* list)
{
    if (curve == nullptr || list == nullptr)
        return false;
    CKDxfEntity* record = DxfEntityFromCurve(context, curve);
    if (record == nullptr)
        return false;
    // The tag is stored twice, as a number for ExchangeRecordsKeepTags and as decimal text in the
    // layer name, so 170 gives the layer "170".
    record->userFlags = static_cast<uint32_t>(tag);
    std::snprintf(record->layer, sizeof record->layer, "%d", tag);
    record->flags = 0;
    ListAppend(list, record);
    return true;
}

void ExchangeRecordsKeepTags(CKList* list)
{
    CKNode* node = ListHead(list);
    while (node != nullptr) {
        // Read before the node may be removed, since the walk could not go on from a removed node.
        CKNode* next = NodeNext(node);
        auto* record = static_cast<CKDxfEntity*>(NodeData(node));
        // A node without a record gets the tag -1, which is not on the list of kept tags, so it is
        // removed like any other unwanted entry.
        const auto tag = record != nullptr ? static_cast<int32_t>(record->userFlags) : -1;
        if (tag != 10 && tag != 170 && tag != 255) {
            DxfEntityFree(record);
            ListRemoveNode(list, node);
        }
        node = next;
    }
}

}  // namespace velmora::kernel
