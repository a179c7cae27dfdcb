// Loop operations over the geometry of loops and loose curves: chaining curves into an edge
// chain, merging collinear and level lines, closing an open profile down to its lowest level,
// one curve for a straight or concentric run of edges, iteration over the edges of a loop list,
// turn angles and the classifiers over lists of loops and regions.
//
// Results are new records the caller frees; null, false or 0 on failure. Points compare with the
// model tolerance, parameters with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

// Edge flags of the lines LoopCloseToBase adds: every added line, and the base line.
inline constexpr int32_t kEdgeAddedToBase = 0x2000;
inline constexpr int32_t kEdgeBaseLine = 0x200;
// Edge flag that marks where LoopCopyAfterMarked cuts a closed loop open.
inline constexpr int32_t kEdgeCutMark = 512;

// One curve for the run of edges from the node `from` (null: the first edge): straight line edges
// continuing within angleTolerance of each other, or arcs about one centre. A first edge that is
// neither a line nor an arc gives a copy of its curve; a loop that is one whole run gives null.
CKCurve* LoopRunCurve(const CKLoop* loop, CKNode* from, double angleTolerance);

double LoopListMatchEnds(CKList* loops, double tolerance);
// A new edge list in chain order with matched ends, built on copies of the curves (the caller's
// list is left as it was); null for no curves or when a gap above the tolerance stops the chain.
CKList* CurvesChain(const CKList* curves, double tolerance);
// Replaces nearly collinear consecutive lines by one line (the list owns its curves); returns the
// number of merges.
int CurvesMergeCollinearLines(CKList* curves, double tolerance);
int LoopMergeLevelLinesOnce(CKLoop* loop);
int LoopMergeLevelLines(CKLoop* loop);
// Regions made of an open loop closed down to its lowest level y0 by vertical lines and base
// lines; a closed loop gives its counter-clockwise copy alone. The lowest point is written to
// `lowest` when given. Null on failure.
CKList* LoopCloseToBase(const CKLoop* loop, CKPoint* lowest);
// Cuts the first piece off an edge chain (the edges move into it) and closes it down to y0.
CKRegion* EdgesCloseToBase(CKList* edges, double y0);
CKLoop* LoopCopyAfterMarked(const CKLoop* loop);
bool EdgeMoveStartPoint(CKEdge* edge, CKPoint point);
bool EdgeMoveEndPoint(CKEdge* edge, CKPoint point);
bool LoopListBox(const CKList* loops, CKBox* box);

struct CKEdgeIter {
    CKNode* loop;
    CKNode* edge;
};
void EdgeIterReset(CKEdgeIter* iter);
CKEdge* EdgeIterNext(const CKList* loops, CKEdgeIter* iter);

void LoopListReverse(CKList* loops);
bool LoopReverseTowards(CKLoop* loop, CKPoint point);
// The smallest angle (0 .. pi) between an edge's end tangent and the next edge's start tangent;
// 2 pi when the loop has no joint. The closing joint of a closed loop counts but sets no edge.
double LoopMinTurnAngle(const CKLoop* loop, CKEdge** edge);
double LoopListMinTurnAngle(const CKList* loops, CKEdge** edge);

int RegionListClassifyPoint(const CKList* regions, CKPoint point);
// Walks the region's loops: 1 at the first loop the point lies outside of (the outer loop) or
// inside of (a hole), with *node the node before that loop (null for the outer loop); 2 at the
// first loop it lies on, with *node that loop's node; else 0, inside the region.
int RegionClassifyPointLoops(const CKRegion* region, CKPoint point, CKNode** node);
// The transversal (odd kind) intersections of two curves into the caller's arrays of at most max
// entries; their number.
int CurveTransversalPoints(const CKCurve* a, const CKCurve* b, int max, CKParam* t1, CKParam* t2, CKPoint* points,
                           int32_t* kinds);
// Intersections of two curves appended to the list as CKIntersection records (a curve with itself
// gives its self-intersections; two arcs only their transversal crossings), parameter indices
// synchronised; their number.
int CurvesIntersectList(const CKCurve* a, const CKCurve* b, CKList* list);
int LoopListAnyNotInside(const CKList* loops, CKPoint point);
CKLoop* LoopPairContaining(CKLoop* a, CKLoop* b);
int LoopSideOfX(const CKLoop* loop, double x);
int LoopListSideOfX(const CKList* loops, double x);
int CurvesSideOfY(const CKList* curves, double y);

}  // namespace velmora::kernel
