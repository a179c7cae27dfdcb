// Positions on loops and what is built from them: intersection hits between edges, link pairs
// placed in order along their loops, the nearest point of a loop, making a closed loop start at
// a position, edge lengths, subdivision of edges at their extremes and equal division.
//
// Positions on one edge compare by parameter within the resolution, in edge direction; on
// different edges by the order of the edges in the loop's list.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

int EdgePairHits(CKEdge* a, CKEdge* b, bool dropAtAEnd, bool dropAtBEnd, CKList* hits);
bool EdgeIsLastOfOpenLoop(const CKEdge* edge);
int HitsDropSharedVertex(CKList* hits, int count);
int LoopSelfHits(CKLoop* loop, CKList* hits);

CKNode* LoopInsertLink(CKLoop* loop, CKLink* link, bool orderFlag, int place);
CKLink* LinkPairMake(CKEdge* a, const CKParam* pa, int32_t statusA, const CKPoint* pointA, CKEdge* b,
                     const CKParam* pb, int32_t statusB, const CKPoint* pointB, bool orderFlag,
                     bool endsFlag);
void LinkPairFree(CKLink* link);
void LoopFreeLinks(CKLoop* loop);
CKLink* LinkNextOnLoop(const CKLink* link);
CKLink* LinkPrevOnLoop(const CKLink* link);

int PositionCompare(const CKEdge* a, const CKParam* ta, const CKEdge* b, const CKParam* tb);
int LinkOrder(const CKLink* a, const CKLink* b);
CKNode* LoopAddLinkOrdered(CKLoop* loop, CKLink* link);

bool LoopNearestPoint(const CKLoop* loop, CKPoint point, bool ends, CKEdgePos* position,
                      CKPoint* nearest);
// The same search over some edges of one loop, given in loop order.
bool EdgesNearestPoint(CKEdge* const* edges, size_t count, CKPoint point, bool ends, CKEdgePos* position,
                       CKPoint* nearest);
CKNode* LoopListNearest(const CKList* loops, CKPoint point, bool ends, CKEdgePos* position,
                        CKPoint* nearest);
int LoopStartAt(CKLoop* loop, const CKEdgePos* position);
// Splits the edge of a closed loop at a position inside it: the part before the position becomes a
// new edge in front of it (with the links that lie on that part), which is returned. Null for an
// open loop or a position at an edge end.
CKEdge* LoopSplitEdgeAt(CKLoop* loop, const CKEdgePos* position);
int LoopStartAtNearest(CKLoop* loop, CKPoint point, bool ends, CKEdgePos* position);

double EdgeLength(CKEdge* edge, const CKParam* from, const CKParam* to);
CKParam* EdgeSyncParam(const CKEdge* edge, CKParam* param);
CKList* EdgeSplitAtExtremes(const CKEdge* edge, int axis);
void LoopSplitEdgesAtExtremes(CKLoop* loop, int axis, int32_t mask);
void LoopSplitAtExtremes(CKLoop* loop, int axis);

// n points at equal arc-length steps from the loop's start to its end (length / (n - 1) apart;
// n = 1 gives the start alone, n < 1 nothing). Returns the number of points written.
int LoopDivide(CKLoop* loop, int n, CKPoint* points, CKEdgePos* positions);

}  // namespace velmora::kernel
