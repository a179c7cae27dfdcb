/*
 * Builds a planar graph from curve pieces, joining ends that nearly coincide into shared vertices,
 * then walks it to find open chains or closed faces. The walks share one piece of state, each
 * edge's used bits: pruning and chain walking spend an edge both ways at once, face tracing one
 * way at a time, and what one walk spends the others no longer see. The overlay splits two loops
 * against each other, feeds the pieces to such a graph, traces its faces and turns those with
 * positive area into regions. The graph only borrows its pieces, so they must outlive it.
 */
#include "kernel/regions/overlay_graph.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_split.h"

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace velmora::kernel {

namespace {

CKGraphEdge* GEdge(const CKNode* n) { return static_cast<CKGraphEdge*>(NodeData(n)); }
CKGraphVertex* GVertex(const CKNode* n) { return static_cast<CKGraphVertex*>(NodeData(n)); }

template <typename T>
T* NewZeroed() {
    // The memory comes from MemAlloc, so it has to go back through MemFree and not through delete.
    auto* p = static_cast<T*>(MemAlloc(sizeof(T)));
    if (p) *p = T{};
    return p;
}

// The parameter 1 % inside the directed edge's start (atStart) or end.
CKParam InnerParam(const CKDirectedEdge* d, bool atStart) {
    const CKCurve* c = d->edge->piece->curve;
    const double s = c->start.value, e = c->end.value;
    const bool forward = d->direction == 1;
    // Walking backwards swaps the ends: on a curve with range 0 to 2, the start of a forward edge
    // samples 0.02, the start of a reversed one 1.98.
    const bool nearCurveStart = forward == atStart;
    CKParam p = nearCurveStart ? c->start : c->end;
    p.value = nearCurveStart ? s + 0.01 * (e - s) : e - 0.01 * (e - s);
    return p;
}

// Gives the unit tangent in the direction of walking, both when leaving a vertex (atStart) and
// when arriving at one. Sampling slightly inside the edge separates edges that touch at the vertex
// itself, such as a line and an arc tangent to it, whose directions there would be equal.
bool DirectedTangent(const CKDirectedEdge* d, bool atStart, CKPoint* point, CKPoint* unit) {
    const CKParam p = InnerParam(d, atStart);
    CKPoint t;
    if (!CurvePointTangentAt(d->edge->piece->curve, &p, point, &t) || !VecNormalise(t, unit)) return false;
    if (d->direction != 1) *unit = VecNegate(*unit);
    return true;
}

// Bit 1 of an edge's used word: walked from its start; bit 2: walked from its end. An edge bounds
// two faces, one each way.
int32_t DirectionBit(int32_t direction) { return direction == 1 ? 1 : 2; }

// Does not touch the edge's used bits: whoever puts the result into a walk has to set them, or the
// same way could be taken twice.
CKDirectedEdge* DirectedNew(CKGraphEdge* edge, int32_t direction) {
    auto* d = NewZeroed<CKDirectedEdge>();
    if (d) *d = CKDirectedEdge{edge, direction};
    return d;
}

}  // namespace

CKGraphVertex* GraphFindOrAddVertex(CKGraph* graph, CKPoint point, double tolerance) {
    // Takes the first vertex within the tolerance in list order, not the nearest. The comparison
    // is strict, so a tolerance of zero matches nothing and every point gets its own vertex.
    for (CKNode* n = ListHead(graph->vertices); n; n = NodeNext(n))
        if (PointDistance(GVertex(n)->point, point) < tolerance) return GVertex(n);
    auto* v = NewZeroed<CKGraphVertex>();
    if (!v) return nullptr;
    v->point = point;
    v->edges = ListNew();
    if (!v->edges || !ListAppend(graph->vertices, v)) {
        ListFree(v->edges);
        MemFree(v);
        return nullptr;
    }
    return v;
}

CKGraphVertex* GraphEdgeOtherVertex(const CKGraphEdge* edge, const CKGraphVertex* vertex) {
    return edge->start == vertex ? edge->end : edge->start;
}

int VertexUnusedCount(const CKGraphVertex* vertex) {
    int n = 0;
    // An edge walked in one direction only (used 1 or 2) no longer counts; it must be untouched
    // both ways.
    for (CKNode* k = ListHead(vertex->edges); k; k = NodeNext(k)) n += GEdge(k)->used == 0;
    return n;
}

void VertexMarkVisited(CKGraphVertex* vertex) {
    // 3 sets both direction bits, so no face can run along these edges, and the unused count of
    // the vertices at their other ends drops as well.
    for (CKNode* k = ListHead(vertex->edges); k; k = NodeNext(k)) GEdge(k)->used = 3;
    vertex->visited = 1;
}

void GraphPruneDeadEnds(CKGraph* graph) {
    // Pruning a vertex can turn the next one into a dead end. For a dangling chain A-B-C listed in
    // that order, A has one unused edge and is pruned, which leaves B with one instead of two, so
    // B goes in the same pass.
    for (CKNode* n = ListHead(graph->vertices); n; n = NodeNext(n))
        if (!GVertex(n)->visited && VertexUnusedCount(GVertex(n)) < 2) VertexMarkVisited(GVertex(n));
}

CKGraph* GraphNewFromPieces(CKList* pieces, double tolerance, bool pruneDeadEnds) {
    auto* g = NewZeroed<CKGraph>();
    if (!g) return nullptr;
    g->pieces = pieces;
    g->edges = ListNew();
    g->vertices = ListNew();
    g->faces = ListNew();
    if (!g->edges || !g->vertices || !g->faces) {
        GraphFree(g);
        return nullptr;
    }
    bool boxed = false;
    for (CKNode* n = ListHead(pieces); n; n = NodeNext(n)) {
        auto* piece = static_cast<CKPiece*>(NodeData(n));
        CKPoint s, e;
        // A piece without a curve or without computable end points gets no edge, but stays in the
        // caller's list.
        if (!piece->curve || !CurveStartPoint(piece->curve, &s) || !CurveEndPoint(piece->curve, &e)) continue;
        auto* edge = NewZeroed<CKGraphEdge>();
        // Running out of memory here or below ends the building; the graph is still returned with
        // the edges made so far.
        if (!edge) break;
        edge->piece = piece;
        edge->start = GraphFindOrAddVertex(g, s, tolerance);
        edge->end = GraphFindOrAddVertex(g, e, tolerance);
        if (!edge->start || !edge->end || !ListAppend(g->edges, edge)) {
            MemFree(edge);
            break;
        }
        ListAppend(edge->start->edges, edge);
        // A closed curve starts and ends at one vertex and is listed there once, so walks over the
        // vertex's edges meet it a single time.
        if (edge->end != edge->start) ListAppend(edge->end->edges, edge);
        // The box starts as the first curve's own box: a union with the zeroed box would pull the
        // origin into it.
        if (!boxed) g->box = piece->curve->box;
        else BoxUnion(&g->box, &piece->curve->box);
        boxed = true;
    }
    if (pruneDeadEnds) GraphPruneDeadEnds(g);
    return g;
}

void FaceFree(CKList* face) { ListFreeWith(face, MemFree); }

CKGraph* GraphNewFromCurves(const CKList* curves, double tolerance, bool pruneDeadEnds) {
    CKList* pieces = PiecesFromCurves(curves);
    if (!pieces) return nullptr;
    CKGraph* g = GraphNewFromPieces(pieces, tolerance, pruneDeadEnds);
    // On success the pieces are reachable through graph->pieces only, and GraphFree releases the
    // record holding that pointer, so fetch it before the call.
    if (!g) ListFreeWith(pieces, PieceFreeElement);
    return g;
}

void GraphFree(CKGraph* graph) {
    if (!graph) return;
    for (CKNode* n = ListHead(graph->faces); n; n = NodeNext(n)) FaceFree(static_cast<CKList*>(NodeData(n)));
    ListFree(graph->faces);
    ListFreeWith(graph->edges, MemFree);
    // The vertices' lists hold the same edge pointers as graph->edges, which have just been freed:
    // only the lists themselves go here, and before the vertices that lead to them.
    for (CKNode* n = ListHead(graph->vertices); n; n = NodeNext(n)) ListFree(GVertex(n)->edges);
    ListFreeWith(graph->vertices, MemFree);
    MemFree(graph);
}

CKGraphVertex* DirectedEdgeStart(const CKDirectedEdge* d) { return d->direction == 1 ? d->edge->start : d->edge->end; }
CKGraphVertex* DirectedEdgeEnd(const CKDirectedEdge* d) { return d->direction == 1 ? d->edge->end : d->edge->start; }

CKGraphEdge* VertexFirstUnusedEdge(const CKGraphVertex* vertex) {
    for (CKNode* k = ListHead(vertex->edges); k; k = NodeNext(k))
        if (!GEdge(k)->used) return GEdge(k);
    return nullptr;
}

CKGraphEdge* VertexUnusedEdgeFrom(const CKGraphVertex* vertex, const CKGraphEdge* edge) {
    // The search includes the given edge itself when it is still unused; an edge that is not in
    // the vertex's list gives null.
    CKNode* k = ListFind(vertex->edges, edge);
    for (; k; k = NodeNext(k))
        if (!GEdge(k)->used) return GEdge(k);
    return nullptr;
}

void VertexWalkChain(CKGraphVertex* vertex, CKList* chain) {
    CKGraphVertex* v = vertex;
    // Every step uses an edge: bounded by the edge count.
    while (v) {
        CKGraphEdge* e = VertexFirstUnusedEdge(v);
        if (!e) break;
        e->used = 3;
        CKDirectedEdge* d = DirectedNew(e, e->start == v ? 1 : -1);
        if (!d || !ListAppend(chain, d)) {
            MemFree(d);
            break;
        }
        CKGraphVertex* w = GraphEdgeOtherVertex(e, v);
        // The count is taken after e was spent. Zero left means an open end and two or more a
        // branching, and the chain stops at both; exactly one leaves no choice, so the walk goes
        // on.
        v = VertexUnusedCount(w) == 1 ? w : nullptr;
    }
    vertex->visited = 1;
}

CKList* GraphChains(CKGraph* graph, CKList* out) {
    if (!out) out = ListNew();
    if (!out || !graph) return out;
    for (CKNode* n = ListHead(graph->vertices); n; n = NodeNext(n)) {
        CKGraphVertex* start = GVertex(n);
        // What remains is a vertex with exactly one unused edge. Once a chain is walked, its far
        // end has none left, so the same chain is not collected again from there.
        if (start->visited || VertexUnusedCount(start) >= 2 || VertexUnusedCount(start) == 0) continue;
        CKList* chain = ListNew();
        if (!chain) break;
        VertexWalkChain(start, chain);
        if (ListCount(chain) == 0 || !ListAppend(out, chain)) FaceFree(chain);
    }
    return out;
}

void GraphMergeVertices(CKGraphVertex* a, CKGraphVertex* b) {
    if (!a || !b || a == b) return;
    while (ListCount(b->edges) > 0) {
        CKGraphEdge* e = static_cast<CKGraphEdge*>(ListFirstData(b->edges));
        // Taking each edge off b's list is what ends the loop. b is left with an empty list, and
        // removing it from the graph and freeing it is up to the caller.
        ListRemoveHead(b->edges);
        if (e->start == b) e->start = a;
        if (e->end == b) e->end = a;
        // An edge that ran between a and b is in both lists already; without this test a would
        // list it twice.
        if (!ListContains(a->edges, e)) ListAppend(a->edges, e);
        CKCurve* c = e->piece ? e->piece->curve : nullptr;
        if (!c) continue;
        CKCurve* rebuilt = nullptr;
        if (c->type == kCurveLine) {
            rebuilt = CurveLineFromPoints(e->start->point, e->end->point);
        } else if (c->type == kCurveArc) {
            CKPoint mid;
            // The mid point is read from the old arc before that is freed. When no arc comes back
            // for the three points, a straight line takes its place.
            if (CurveMidPoint(c, &mid)) rebuilt = CurveArcThreePoints(e->start->point, mid, e->end->point);
            if (!rebuilt) rebuilt = CurveLineFromPoints(e->start->point, e->end->point);
        }
        if (rebuilt) {
            // The rebuilt curve takes over the old one's user word before it is freed, and the
            // piece then points to the new curve.
            CurveCopyUserWord(c, rebuilt);
            CurveFree(c);
            e->piece->curve = rebuilt;
        }
    }
}

void GraphMergeCloseVertices(CKGraph* graph, double tolerance) {
    if (!graph) return;
    const double r = Resolution();
    // The walk goes over a copy of the pointers, because merging removes vertices from the graph's
    // own list.
    std::vector<CKGraphVertex*> order;
    for (CKNode* n = ListHead(graph->vertices); n; n = NodeNext(n)) order.push_back(GVertex(n));
    std::stable_sort(order.begin(), order.end(), [r](const CKGraphVertex* a, const CKGraphVertex* b) {
        if (a->point.x < b->point.x - r) return true;
        if (std::fabs(a->point.x - b->point.x) <= r) return a->point.y < b->point.y - r;
        return false;
    });
    CKGraphVertex* kept = nullptr;
    for (CKGraphVertex* v : order) {
        // The distance is measured from the kept vertex, which does not move, so merging does not
        // creep along a row. With tolerance 1 and vertices at x = 0, 0.6 and 1.2, the second
        // merges into the first, but the third is 1.2 away from it and becomes the next one kept.
        if (kept && PointDistance(kept->point, v->point) < tolerance) {
            GraphMergeVertices(kept, v);
            ListRemoveData(graph->vertices, v);
            ListFree(v->edges);
            MemFree(v);
            continue;
        }
        kept = v;
    }
}

void GraphTakeCurves(CKList* pieces, CKList* out) {
    for (CKNode* n = ListHead(pieces); n; n = NodeNext(n)) {
        auto* piece = static_cast<CKPiece*>(NodeData(n));
        // The piece lets go of its curve only after the append succeeded, so the curve has one
        // owner at all times and freeing the piece later leaves it alone.
        if (piece->curve && out && ListAppend(out, piece->curve)) piece->curve = nullptr;
    }
}

CKDirectedEdge* FaceNextEdge(const CKDirectedEdge* directed) {
    CKGraphVertex* v = DirectedEdgeEnd(directed);
    CKPoint p, in;
    if (!DirectedTangent(directed, false, &p, &in)) return nullptr;
    // Angles are measured from the way back. Heading east, the way back points west, and
    // counter-clockwise from there south lies at 90 degrees, east at 180 and north at 270: the
    // largest angle is the leftmost turn.
    const CKPoint reference = VecNegate(in);
    CKGraphEdge* best = nullptr;
    int32_t bestDirection = 1;
    double bestAngle = 0.0;
    for (CKNode* k = ListHead(v->edges); k; k = NodeNext(k)) {
        CKGraphEdge* e = GEdge(k);
        for (int32_t dir : {1, -1}) {
            const CKDirectedEdge d{e, dir};
            // An edge qualifies only in a direction that leaves v and is still free. For a closed
            // edge at v both directions leave it.
            if ((e->used & DirectionBit(dir)) || DirectedEdgeStart(&d) != v) continue;
            // Not straight back along the edge just walked.
            if (e == directed->edge && dir != directed->direction) continue;
            CKPoint q, out;
            if (!DirectedTangent(&d, true, &q, &out)) continue;
            const double angle = VecAngleBetween(reference, out);
            if (angle > 0.0 && (!best || angle > bestAngle)) {
                best = e;
                bestDirection = dir;
                bestAngle = angle;
            }
        }
    }
    if (!best) return nullptr;
    // The way is marked here, before the caller sees the edge, so later steps and faces cannot
    // take it again. The other direction stays free for the neighbouring face.
    best->used |= DirectionBit(bestDirection);
    return DirectedNew(best, bestDirection);
}

namespace {

// How often a line from the middle of the directed edge, along its right (left) normal and 5 x
// the box's diagonal long, crosses the graph's edges.
int SideCrossings(const CKGraph* graph, const CKDirectedEdge* directed, bool right) {
    CKParam a = InnerParam(directed, true), b = InnerParam(directed, false);
    CKParam mid = a;
    // The two inner parameters lie symmetrically, so their mean is the middle of the range
    // whichever way the edge is walked: 0.02 and 1.98 give 1.
    mid.value = 0.5 * (a.value + b.value);
    mid.index = (a.index + b.index) / 2;
    CKPoint p, t, u;
    if (!CurvePointTangentAt(directed->edge->piece->curve, &mid, &p, &t) || !VecNormalise(t, &u)) return -1;
    if (directed->direction != 1) u = VecNegate(u);
    // The line has to end outside the graph for the parity of its crossings to mean anything. A 3
    // by 4 box has diagonal 5, so the line is 25 long and leaves the box from any point in it.
    const double length = 5.0 * std::hypot(graph->box.xmax - graph->box.xmin, graph->box.ymax - graph->box.ymin);
    CKPoint q;
    PointAddScaled(p, VecRightNormal(u), right ? length : -length, &q);
    CKCurve* ray = CurveLineFromPoints(p, q);
    if (!ray) return -1;
    const double r = Resolution();
    int count = 0;
    for (CKNode* n = ListHead(graph->edges); n; n = NodeNext(n)) {
        const CKCurve* c = GEdge(n)->piece->curve;
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        uint8_t flags[4];
        const int k = CurveIntersectPoints(ray, c, t1, t2, pts, kinds, flags);
        // Crossings at the line's own start, on the edge it comes from, are left out, as are those
        // at the end parameter of the crossed curve; one at a curve's start counts.
        for (int i = 0; i < k; ++i)
            if (t1[i] >= r && t2[i] <= c->end.value - r) ++count;
    }
    CurveFree(ray);
    return count;
}

}  // namespace

void FaceTestDirection(const CKGraph* graph, CKDirectedEdge* directed) {
    // An odd count means the right side is enclosed, so the edge is turned round to have it on the
    // left. A failed count of -1 gives a remainder of -1, not 1, and leaves the direction as it
    // was.
    if (SideCrossings(graph, directed, true) % 2 == 1) directed->direction = 0;
}

CKList* GraphTraceFace(CKGraph* graph) {
    // Every edge bounds two faces, one on each side: both ways along it start a face.
    CKDirectedEdge* d = nullptr;
    for (CKNode* n = ListHead(graph->edges); n && !d; n = NodeNext(n)) {
        CKGraphEdge* e = GEdge(n);
        for (int32_t dir : {1, -1})
            if (!d && !(e->used & DirectionBit(dir))) d = DirectedNew(e, dir);
    }
    if (!d) return nullptr;
    // The first way is marked before the walk begins. Each traced face thus uses up at least one
    // way, which is what brings GraphTraceFaces to an end.
    d->edge->used |= DirectionBit(d->direction);
    CKList* face = ListNew();
    if (!face || !ListAppend(face, d)) {
        MemFree(d);
        ListFree(face);
        return nullptr;
    }
    CKGraphVertex* home = DirectedEdgeStart(d);
    // Every step marks a way along an edge walked: bounded by twice the edge count.
    for (CKDirectedEdge* cur = d; DirectedEdgeEnd(cur) != home;) {
        CKDirectedEdge* next = FaceNextEdge(cur);
        if (!next) break;
        if (!ListAppend(face, next)) {
            MemFree(next);
            break;
        }
        cur = next;
    }
    return face;
}

CKDirectedEdge* GraphNextUnusedDirected(const CKGraph* graph, const CKNode* node) {
    if (!graph) return nullptr;
    // Passing the node of the edge last handled resumes the search after it; that edge itself is
    // not looked at again.
    for (CKNode* n = node ? NodeNext(node) : ListHead(graph->edges); n; n = NodeNext(n)) {
        CKGraphEdge* e = GEdge(n);
        const bool forward = !(e->used & DirectionBit(1)), backward = !(e->used & DirectionBit(-1));
        if (!forward && !backward) continue;
        CKDirectedEdge* d = DirectedNew(e, forward ? 1 : -1);
        if (!d) return nullptr;
        if (forward && backward) {
            FaceTestDirection(graph, d);
            // FaceTestDirection writes 0 for a turned edge; callers here get a plain 1 or -1.
            if (d->direction != 1) d->direction = -1;
        }
        return d;
    }
    return nullptr;
}

int GraphTraceFaces(CKGraph* graph) {
    int n = 0;
    while (CKList* face = GraphTraceFace(graph)) {
        if (!ListAppend(graph->faces, face)) {
            FaceFree(face);
            break;
        }
        ++n;
    }
    return n;
}

void SplitMarkSharedPieces(CKSplit* a, CKSplit* b) {
    const double r = Resolution();
    CKNode* n = ListHead(a->unclassified);
    while (n) {
        // The successor is fetched first, since n may leave the list below.
        CKNode* next = NodeNext(n);
        auto* p = static_cast<CKPiece*>(NodeData(n));
        CKPoint mid, ps, pe;
        if (!p->curve || !CurveMidPoint(p->curve, &mid) || !CurveStartPoint(p->curve, &ps) || !CurveEndPoint(p->curve, &pe)) {
            n = next;
            continue;
        }
        for (CKNode* k = ListHead(b->unclassified); k; k = NodeNext(k)) {
            auto* q = static_cast<CKPiece*>(NodeData(k));
            CKPoint qs, qe;
            CKParam t;
            double away = 0.0;
            if (!q->curve || !CurveStartPoint(q->curve, &qs) || !CurveEndPoint(q->curve, &qe)) continue;
            // Matching ends are not enough: an arc and its chord share both end points, but the
            // arc's middle lies off the chord. Only a middle point on q as well makes the two the
            // same stretch.
            if (!CurveLocatePoint(q->curve, mid, 30.0 * r, &t, &away)) continue;
            const bool same = PointDistance(ps, qs) <= r && PointDistance(pe, qe) <= r;
            const bool opposite = PointDistance(ps, qe) <= r && PointDistance(pe, qs) <= r;
            if (!same && !opposite) continue;
            ListRemoveNode(a->unclassified, n);
            ListAppend(a->same, p);
            ListRemoveNode(b->unclassified, k);
            ListAppend(b->same, q);
            break;
        }
        n = next;
    }
}

double FaceSignedArea(const CKList* face) {
    double area = 0.0;
    const CKPoint origin{0.0, 0.0};
    for (CKNode* k = ListHead(face); k; k = NodeNext(k)) {
        const auto* d = static_cast<const CKDirectedEdge*>(NodeData(k));
        const double term = CurveAreaTerm(d->edge->piece->curve, origin);
        // An edge walked backwards counts with the opposite sign, so an edge between two faces
        // adds to one what it takes from the other.
        area += d->direction == 1 ? term : -term;
    }
    return area;
}

CKList* LoopsOverlay(CKLoop* a, CKLoop* b, CKList* out) {
    if (!a || !b) return out;
    if (!out) out = ListNew();
    if (!out) return nullptr;
    const double r = Resolution();
    CKList* la = ListNew();
    CKList* lb = ListNew();
    CKRegion* ra = la && ListAppend(la, a) ? RegionNew(la) : nullptr;
    CKRegion* rb = lb && ListAppend(lb, b) ? RegionNew(lb) : nullptr;
    CKSplit* sa = ra ? SplitNew(ra) : nullptr;
    CKSplit* sb = rb ? SplitNew(rb) : nullptr;
    if (sa && sb && SplitRegions(sa, sb)) {
        SplitMarkSharedPieces(sa, sb);
        // A stretch both loops share bounds the faces on both sides: one copy of it (a's) stays
        // in the graph, else those faces would lose that side.
        ListConcat(sa->unclassified, sa->same);
        // b's matched pieces stay out of the graph. With both copies in it, two edges would lie on
        // each other and leave a vertex at the same angle, with nothing to choose between them.
        ListConcat(sa->unclassified, sb->unclassified);
        if (ListCount(sa->unclassified) > 0) {
            if (CKGraph* g = GraphNewFromPieces(sa->unclassified, 10.0 * r, true)) {
                GraphTraceFaces(g);
                for (CKNode* f = ListHead(g->faces); f; f = NodeNext(f)) {
                    // Leftmost turns walk a bounded face counter-clockwise and the outside of
                    // everything clockwise: that one is no region.
                    if (!(FaceSignedArea(static_cast<CKList*>(NodeData(f))) > 0.0)) continue;
                    CKList* curves = ListNew();
                    if (!curves) break;
                    for (CKNode* k = ListHead(static_cast<CKList*>(NodeData(f))); k; k = NodeNext(k)) {
                        CKPiece* piece = static_cast<CKDirectedEdge*>(NodeData(k))->edge->piece;
                        // A piece bounds the faces on both its sides: each face gets a copy.
                        CKCurve* c = piece->curve ? CurveCopy(piece->curve) : nullptr;
                        if (c && !ListAppend(curves, c)) CurveFree(c);
                    }
                    RegionsFromCurves(curves, nullptr, 10.0 * r, out);
                    ListFreeWith(curves, CurveFreeElement);
                }
                // Frees the graph's own records only; its pieces remain in the split's list, so
                // this has to come before the splits are freed.
                GraphFree(g);
            }
        }
    }
    // The loops stay the caller's: empty the temporary regions' lists before freeing them.
    for (CKRegion* region : {ra, rb}) {
        if (!region) continue;
        for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) static_cast<CKLoop*>(NodeData(n))->region = nullptr;
        ListClear(region->loops);
        RegionFree(region);
    }
    // A list still belongs to this function only when no region was made from it.
    if (!ra) ListFree(la);
    if (!rb) ListFree(lb);
    SplitFree(sa);
    SplitFree(sb);
    // With a resolution of 0.001 the limit is 0.0001, the area of a square with side 0.01. The
    // loop below runs over all of out, including regions the caller had put there before.
    const double smallest = 100.0 * r * r;
    CKNode* n = ListHead(out);
    while (n) {
        CKNode* next = NodeNext(n);
        auto* region = static_cast<CKRegion*>(NodeData(n));
        if (RegionArea(region) < smallest) {
            ListRemoveNode(out, n);
            RegionFree(region);
        }
        n = next;
    }
    return out;
}

}  // namespace velmora::kernel
