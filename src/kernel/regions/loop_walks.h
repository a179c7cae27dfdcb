// Walks along loops: hits between two loops, nearest points over masked edges, rotating and
// splitting a closed loop at a position, ordering by nearest ends, straight extensions, fillets,
// lengths between positions, extreme ends, and the first near approach of two loops.
//
// Positions are an edge and a parameter of its curve. Points compare with the model tolerance,
// parameters with the resolution. Failure is null, false or -1, never a message.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

void HitSwap(CKHit* hit);
int LoopPairHits(CKLoop* a, CKLoop* b, CKList* hits);
void LoopListFreeLinks(CKList* loops);
int LinkCompare(const CKLink* a, const CKLink* b);

bool EdgeProjectPointMasked(const CKEdge* edge, int32_t mask, CKPoint point, CKParam* param, CKPoint* foot);
bool EdgesNearestPointMasked(const CKList* edges, int32_t mask, CKPoint point, bool ends, CKEdgePos* position,
                             CKPoint* nearest);
double LoopPointDistance(const CKLoop* loop, CKPoint point);

// Closed loops only: the given (nearest) edge becomes the first edge.
bool LoopRotateToEdge(CKLoop* loop, CKEdge* edge);
bool LoopRotateToNearest(CKLoop* loop, CKPoint point);
CKEdge* LoopSplitAtNearest(CKLoop* loop, CKPoint point, CKEdgePos* position);
// Starts a closed loop at the middle of the edge, else of the edge whose mid point is nearest
// the point, else of the first edge.
int LoopStartAtEdgeMiddle(CKLoop* loop, CKEdge* edge, const CKPoint* point);

// Greedy reordering: from the element whose start is nearest the point (the head without one),
// each next one is the element whose start is nearest the previous one's end.
void LoopListOrderNearest(CKList* loops, const CKPoint* point);
void EdgeListOrderNearest(CKList* edges, const CKPoint* point);

// Straight extensions of an open loop along its end tangents; false for a closed loop.
bool LoopExtendStart(CKLoop* loop, double length);
bool LoopExtendEnd(CKLoop* loop, double length);
bool LoopExtend(CKLoop* loop, double length);

// Trims e1's end and e2's start to the tangent points of a fillet of the radius and returns the
// loose arc edge between them; null (nothing changed) when no fillet fits on the two edges.
CKEdge* EdgeFilletNext(CKEdge* e1, CKEdge* e2, double radius);
// Fillets every joint from the node `from` (null: the first edge) on, the closing joint of a
// closed loop included; false when any joint fails (the others are still filleted).
bool LoopFillet(CKLoop* loop, double radius, CKNode* from);
bool LoopAllArcs(const CKLoop* loop);

// Length along the loop from position a (null: its start) to b (null: its end).
double LoopLengthBetween(const CKLoop* loop, const CKEdgePos* a, const CKEdgePos* b);
void LoopListSplitAtExtremes(CKList* loops, int axis);
void LoopSplitAtRotatedExtremes(CKLoop* loop, double angle, int32_t mask);
// The smallest and largest coordinate in the axis (0 x, 1 y) over the loop's start and its edge
// ends, with their points (the first of equal ones).
bool LoopExtremeEnds(const CKLoop* loop, int axis, CKPoint* minimum, CKPoint* maximum);

// The first point, stepping along the edge's range by the fraction, whose nearest point on the
// other loop lies within the distance.
bool EdgeNearApproach(CKEdge* edge, const CKLoop* other, double distance, double fraction, bool ends,
                      CKEdgePos* position, CKPoint* point, CKEdgePos* otherPosition, CKPoint* otherPoint);
// The same over the loop's edges with the steps 0.5, then 0.33 times the last while at least 0.01.
bool LoopNearApproach(const CKLoop* loop, const CKLoop* other, double distance, bool ends, CKEdgePos* position,
                      CKPoint* point, CKEdgePos* otherPosition, CKPoint* otherPoint);

// The parameter `length` along the curve from `from`, forwards (direction 1) or backwards (lines
// and arcs). Status 1 inside the curve's range, 0 before its start, 2 beyond its end; -1 for other
// curves. Outside the range the parameter is the range's end it passed.
int CurveParamAtLength(const CKCurve* curve, const CKParam* from, double length, int direction, CKParam* out);
// The same with the direction in edge direction (the status stays the curve's).
int EdgeParamAtLength(const CKEdge* edge, const CKParam* from, double length, int direction, CKParam* out);
// The position `length` along the loop from a position (null: its start), walking forwards
// (direction 1) or backwards, round a closed loop at most once; false past an open loop's end.
bool LoopPositionAtLength(const CKLoop* loop, const CKEdgePos* from, double length, int direction, CKEdgePos* out);
CKParam* ParamRecordSet(const CKEdge* edge, double value, CKParam* out);
// The nearest point on the part of the loop from position a to b (in loop order).
bool LoopPartNearestPoint(const CKLoop* loop, const CKEdgePos* a, const CKEdgePos* b, CKPoint point, bool ends,
                          CKEdgePos* position, CKPoint* nearest);

// Hits of a loose curve with edges (CKHit records, first edge null, the intersection's first
// parameter on the curve). anyKind keeps touches as well as crossings (else kind 1 only); atStart
// keeps hits at the curve's start; byType intersects by type pair, where an overlap gives hits of
// kind -2 at the edge's ends that project onto the curve. Returns the number of hits appended.
int CurveEdgeHits(const CKCurve* curve, CKEdge* edge, bool anyKind, bool atStart, bool byType, CKList* hits);
int CurveEdgesHits(const CKCurve* curve, const CKList* edges, bool anyKind, bool atStart, bool byType, CKList* hits);
int CurveLoopHits(const CKCurve* curve, const CKLoop* loop, bool anyKind, bool atStart, bool byType, CKList* hits);
int CurveLoopListHits(const CKCurve* curve, const CKList* loops, bool anyKind, bool atStart, bool byType,
                      CKList* hits);

// n points at equal arc-length steps along the edge, its ends included (n = 1 gives the start
// alone, n < 1 nothing); returns the number written.
int EdgeDivide(CKEdge* edge, int n, CKPoint* points, CKEdgePos* positions);
// One step of a walk: when *remaining fits on the edge from `from` to `to` (edge direction), the
// point there (and its parameter), *remaining 0 and true; else *remaining less that part's length,
// the point at `to` and false. Lines and arcs.
bool EdgeStepAlong(CKEdge* edge, const CKParam* from, const CKParam* to, double* remaining, CKPoint* point,
                   CKParam* param);

// Cuts the loop down to the part from (first, from) to (last, to) in loop order and, where the two
// cut points differ, closes it with a line from the part's end back to its start. Returns the
// loop's closed flag; false for a null loop or positions off the loop.
bool LoopTrimBetween(CKLoop* loop, CKEdge* first, const CKParam* from, CKEdge* last, const CKParam* to);

}  // namespace velmora::kernel
