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

bool EdgeMidPoint(const CKEdge* edge, CKPoint* point);
bool EdgeMidPosition(CKEdge* edge, CKPoint* point, CKEdgePos* position);
bool EdgeMidPointTangent(const CKEdge* edge, CKPoint* point, CKPoint* tangent);
bool EdgeMidParam(const CKEdge* edge, CKParam* t);
bool EdgeChord(const CKEdge* edge, CKPoint* vector);
bool EdgeIsClosed(const CKEdge* edge);
// Start (from) and/or end (to) in edge direction; either may be null.
bool EdgeSetParams(CKEdge* edge, const CKParam* from, const CKParam* to);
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
bool LoopMidPoint(const CKLoop* loop, CKPoint* point, CKEdgePos* position);
int32_t LoopEdgeCount(const CKLoop* loop);
int32_t RegionEdgeCount(const CKRegion* region);

}  // namespace velmora::kernel
