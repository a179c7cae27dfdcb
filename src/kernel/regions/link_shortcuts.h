// Answers the links' steps take without their general calls where those calls could only answer
// the same: each says true only when the general way is sure to, and false when it cannot tell,
// so that the caller then asks the general way. The tests compare each with its general way.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

// For a line and an arc neighbouring in one loop (neighbour as in the links' sweep: bit 1, the
// second edge follows the first; bit 2, it comes before it): true when the points where the
// line's carrier meets the arc's circle, as LineCirclePoints gives them, are sure to be no more
// than one point (its two roots closer than the model tolerance, merged) lying at their joint.
// A line tangent to its corner arc, as the offsets make them, mostly is.
bool LineArcMeetAtJointOnly(const CKEdge* e, const CKEdge* f, int neighbour);
// The general way of the same question: LineCirclePoints, and every point at the joint.
bool LineArcMeetAtJointOnlySolved(const CKEdge* e, const CKEdge* f, int neighbour);

// For two neighbouring lines of one loop: 1 when CurveIntersectPoints' roots (or, for lines on
// one carrier, their overlap) give no link but at the joint, 0 when they give one, -1 where this
// cannot be told without the lengths of the lines (directions parting by about the resolution)
// or the hit of a clear crossing lies away from the joint.
int LineLineNeighboursNoLink(const CKEdge* e, const CKEdge* f, int neighbour);
// The general way: whether those roots give no link but at the joint.
bool LineLineNeighboursNoLinkSolved(const CKEdge* e, const CKEdge* f, int neighbour);
// The first test of LineLineNeighboursNoLink: for whole lines (ranges [0, 1]) whose edges join bit for bit
// at the records' points (neighbour bit 1), 1 where the joint alone tells no link: both edges
// along their lines at a clear angle or running on along one carrier, or one against its line
// running on along one carrier; -1 where it does not tell.
int JoinedLinesNoLink(const CKEdge* e, const CKEdge* f, int neighbour);
// LineLineNeighboursNoLink without JoinedLinesNoLink: the way it replaces.
int LineLineNeighboursNoLinkGeneral(const CKEdge* e, const CKEdge* f, int neighbour);

// The creation type of a crossing from the two edges' tangents there: 16 when the second turns
// left of the first by more than the resolution (the sine of the angle between the normalised
// tangents), 8 when right, 1 otherwise or for a tangent that does not normalise.
int CrossingTurnType(CKPoint t1, CKPoint t2);
// The general way: both tangents normalised.
int CrossingTurnTypeNormalised(CKPoint t1, CKPoint t2);

// CurveIntersect of two different lines without its list: 1 with the one hit it would give, 0
// when it gives none, -1 where its clip to the ranges would have to decide.
int LineCrossingHit(const CKCurve* c1, const CKCurve* c2, CKIntersection* hit);

// True when the loop's signed area, as LoopSignedArea gives it, is sure to be larger in size
// than the model tolerance, found without the arcs' area terms: an arc's term differs from the
// triangle of its chord by the area between chord and arc, which its box holds.
bool LoopAreaClearlyAboveTol(const CKLoop* loop);

}  // namespace velmora::kernel
