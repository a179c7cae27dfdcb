// Edge and loop queries: where an edge starts and ends in its own direction, which way it runs,
// its neighbours in its loop, whether a loop is closed.
//
// Parameters passed to the edge queries are parameters of the edge's curve, not of the edge.
// Point and vector queries write to the caller's record and return true, or return false (and
// write nothing) for a null edge or loop, a missing curve or edge, or a curve the kernel cannot
// evaluate. Points of loop ends compare with the model tolerance in x and in y.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

bool EdgePointAt(const CKEdge* edge, const CKParam* t, CKPoint* point);
bool EdgeTangentAt(const CKEdge* edge, const CKParam* t, CKPoint* tangent);
bool EdgePointTangentAt(const CKEdge* edge, const CKParam* t, CKPoint* point, CKPoint* tangent);
double EdgeTangentAngleAt(const CKEdge* edge, const CKParam* t);
// The point `distance` across the edge's direction at t (to the right of the direction for a
// positive distance, as the curve kernel's offset point).
bool EdgeOffsetPointAt(const CKEdge* edge, const CKParam* t, double distance, CKPoint* point);

// The curve parameter at the edge's start (end) in edge direction.
CKParam EdgeStartParam(const CKEdge* edge);
CKParam EdgeEndParam(const CKEdge* edge);
bool EdgeStartPoint(const CKEdge* edge, CKPoint* point);
bool EdgeEndPoint(const CKEdge* edge, CKPoint* point);
bool EdgeStartTangent(const CKEdge* edge, CKPoint* tangent);
bool EdgeEndTangent(const CKEdge* edge, CKPoint* tangent);
bool EdgeStartPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent);
bool EdgeEndPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent);
double EdgeStartAngle(const CKEdge* edge);
double EdgeEndAngle(const CKEdge* edge);
bool EdgeStartOffsetPoint(const CKEdge* edge, double distance, CKPoint* point);
bool EdgeEndOffsetPoint(const CKEdge* edge, double distance, CKPoint* point);

bool EdgeMidPoint(const CKEdge* edge, CKPoint* point);
bool EdgeMidPosition(CKEdge* edge, CKPoint* point, CKEdgePos* position);
bool EdgeMidPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent);
bool EdgeMidParam(const CKEdge* edge, CKParam* t);
bool EdgeChord(const CKEdge* edge, CKPoint* vector);
bool EdgeIsClosed(const CKEdge* edge);
// Start (from) and/or end (to) in edge direction; either may be null.
bool EdgeSetParams(CKEdge* edge, const CKParam* from, const CKParam* to);
// The same through the checked setters: a start beyond the curve's end, or an end before its
// start, is refused. True when every requested setting took.
bool EdgeSetParamsChecked(CKEdge* edge, const CKParam* from, const CKParam* to);
// A line's length; an arc's chord or its rise, whichever is larger; -1 for other curves.
double EdgeSize(const CKEdge* edge);
// Parameters (at most 4) where an arc edge's curve runs along the direction (c, s); their count.
int EdgeArcParams(const CKEdge* edge, double c, double s, CKParam* out);
CKEdge* EdgePrev(const CKEdge* edge);
CKEdge* EdgeNext(const CKEdge* edge);
bool EdgePositionIsSmooth(const CKEdgePos* position);

CKEdge* LoopFirstEdge(const CKLoop* loop);
CKEdge* LoopLastEdge(const CKLoop* loop);
bool LoopStartPoint(const CKLoop* loop, CKPoint* point);
bool LoopEndPoint(const CKLoop* loop, CKPoint* point);
bool LoopStartPointTangent(const CKLoop* loop, CKPoint* point, CKPoint* tangent);
bool LoopEndPointTangent(const CKLoop* loop, CKPoint* point, CKPoint* tangent);
bool LoopUpdateClosed(CKLoop* loop);
bool LoopIsSmoothClosed(CKLoop* loop);
bool LoopStartOffsetPoint(const CKLoop* loop, double distance, CKPoint* point);
bool LoopEndOffsetPoint(const CKLoop* loop, double distance, CKPoint* point);
bool LoopMidPoint(const CKLoop* loop, CKPoint* point, CKEdgePos* position);
// The mid point of the first edge whose flags share a bit with the mask; false when none.
bool LoopMidPointWithFlags(const CKLoop* loop, int32_t mask, CKPoint* point, CKEdgePos* position);
// The edge mid point nearest to the point (the first of equally near edges); without any, the
// loop's start point.
bool LoopNearestMidPoint(const CKLoop* loop, CKPoint point, CKPoint* midPoint, CKEdgePos* position);
// Mode 1 gives 1, mode 2 gives -1; mode 3: 1 right of the loop's direction at its nearest
// position, -1 left, 0 on it (within the model tolerance) or undecided. Other modes 0.
int LoopSideOfPoint(const CKLoop* loop, CKPoint point, int mode);
CKEdge* LoopLastSizedEdge(const CKLoop* loop);
CKEdge* LoopFirstEdgeWithFlags(const CKLoop* loop, int32_t mask);
CKEdge* LoopFirstEdgeWithoutFlags(const CKLoop* loop, int32_t mask);
CKEdge* LoopLastEdgeWithoutFlags(const CKLoop* loop, int32_t mask);
int32_t LoopEdgeCount(const CKLoop* loop);
int32_t RegionEdgeCount(const CKRegion* region);

}  // namespace velmora::kernel
