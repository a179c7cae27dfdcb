// The piece graph: pieces of loops as the edges of a planar graph whose vertices are their end
// points, faces traced by always taking the leftmost turn, and open chains; and the overlay of
// two loops, every face of their pieces returned as a region.
// Tolerances: vertices 10 x resolution in the overlay; tangents sampled 1 % of an edge's range
// inside its ends; shared pieces matched within 30 x resolution; regions below 100 x resolution
// squared dropped; the direction test's line 5 x the graph box's diagonal long.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

struct CKGraphVertex;

struct CKGraphEdge {
    CKPiece* piece;
    CKGraphVertex* start;
    CKGraphVertex* end;
    int32_t used;  // bit 1 walked from start to end, bit 2 the other way; 3 spent
};

struct CKGraphVertex {
    CKPoint point;
    CKList* edges;  // of CKGraphEdge*, incident
    int32_t visited;
};

struct CKGraph {
    CKList* pieces;    // of CKPiece*, not owned
    CKList* edges;     // of CKGraphEdge*
    CKList* vertices;  // of CKGraphVertex*
    CKList* faces;     // of CKList* of CKDirectedEdge*
    CKBox box;
};

// direction 1 runs from the edge's start vertex to its end; any other value the other way.
struct CKDirectedEdge {
    CKGraphEdge* edge;
    int32_t direction;
};

CKGraph* GraphNewFromPieces(CKList* pieces, double tolerance, bool pruneDeadEnds);
// The same on pieces made from loose curves, which the pieces take over: after GraphFree the
// caller frees graph->pieces with its pieces (and so the curves).
CKGraph* GraphNewFromCurves(const CKList* curves, double tolerance, bool pruneDeadEnds);
void GraphFree(CKGraph* graph);
// Moves every piece's curve into out.
void GraphTakeCurves(CKList* pieces, CKList* out);
// Moves b's edges to a, each rebuilt between its vertices' points (a line stays a line, an arc
// becomes the arc through its mid point, other curves keep theirs).
void GraphMergeVertices(CKGraphVertex* a, CKGraphVertex* b);
// Merges every vertex into the kept one before it (sorted by x, then y) when nearer than the
// tolerance; merged vertices leave the graph.
void GraphMergeCloseVertices(CKGraph* graph, double tolerance);
CKGraphEdge* VertexFirstUnusedEdge(const CKGraphVertex* vertex);
// The first unused edge at or after `edge` in the vertex's list.
CKGraphEdge* VertexUnusedEdgeFrom(const CKGraphVertex* vertex, const CKGraphEdge* edge);
// Walks a chain from the vertex through vertices with exactly one unused edge left.
void VertexWalkChain(CKGraphVertex* vertex, CKList* chain);
CKGraphVertex* GraphFindOrAddVertex(CKGraph* graph, CKPoint point, double tolerance);
void GraphPruneDeadEnds(CKGraph* graph);
CKGraphVertex* GraphEdgeOtherVertex(const CKGraphEdge* edge, const CKGraphVertex* vertex);
int VertexUnusedCount(const CKGraphVertex* vertex);
void VertexMarkVisited(CKGraphVertex* vertex);
// Open chains from every unvisited vertex with fewer than two unused edges; lists of
// CKDirectedEdge* appended to out (made when null).
CKList* GraphChains(CKGraph* graph, CKList* out);

CKGraphVertex* DirectedEdgeStart(const CKDirectedEdge* d);
CKGraphVertex* DirectedEdgeEnd(const CKDirectedEdge* d);
CKDirectedEdge* FaceNextEdge(const CKDirectedEdge* directed);
void FaceTestDirection(const CKGraph* graph, CKDirectedEdge* directed);
CKList* GraphTraceFace(CKGraph* graph);
// Twice the signed area of a closed face (positive counter-clockwise).
double FaceSignedArea(const CKList* face);
int GraphTraceFaces(CKGraph* graph);
// A new directed edge on the first graph edge after `node` (null: from the first edge) that is
// still unused in some direction: the free direction, or, with both free, the one that has the
// bounded side on its left (FaceTestDirection). Not marked used; null when none is left.
CKDirectedEdge* GraphNextUnusedDirected(const CKGraph* graph, const CKNode* node);
void FaceFree(CKList* face);

// Moves the pieces of a that run along a piece of b (either way) with it into the same-direction
// lists of both splits.
void SplitMarkSharedPieces(CKSplit* a, CKSplit* b);
// The faces of two loops as regions appended to out (made when null; returned). With a or b
// null, out is returned unchanged. The loops are cleaned and snapped in place.
CKList* LoopsOverlay(CKLoop* a, CKLoop* b, CKList* out);

}  // namespace velmora::kernel
