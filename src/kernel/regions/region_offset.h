// Offsets of whole regions and lists, series of repeated offsets, and outline builders for single
// curves, all resting on the loop offset. A region's holes move with it: a positive distance
// grows the region (outer loop out, holes in), a negative one shrinks it; holes that meet the
// outline merge into it and a hole that swallows everything leaves no region.
// A per-loop distance is the options' entry keyed by the loop, else the given distance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/offset_options.h"
#include "kernel/regions/region_records.h"

namespace velmora::kernel {

CKList* RegionOffset(const CKRegion* region, double distance, const CKOffsetOptions* options, CKList* out);
CKList* RegionOffsetOuter(const CKRegion* region, double distance, const CKOffsetOptions* options, CKList* out);
// Regions of offset loops: the overlaps among the loops of A are resolved, open results are
// dropped when `closed` is set (else each becomes a region of its own), closed ones are grouped
// into regions, then the loops of B likewise. A and B (may be null) are consumed.
CKList* RegionsFromOffsetLoops(CKList* a, bool closed, CKList* out, CKList* b);
// Groups closed loops, outer loops counter-clockwise and holes clockwise, into regions; loops
// that fit no region are freed; only open loops stay in the list.
CKList* RegionsFromLoops(CKList* loops, CKList* out);

CKList* LoopListOffset(const CKList* loops, double distance, const CKOffsetOptions* options, CKList* out);
CKList* RegionListOffset(const CKList* regions, double distance, const CKOffsetOptions* options, CKList* out);

// slots[0] a copy of the loop, slots[i] the offset of slots[i - 1]. Returns n when every step gave
// a loop, i when step i gave none, -i when it gave several and none continues the previous one.
int LoopOffsetSeries(const CKLoop* loop, double distance, int n, const CKOffsetOptions* options, CKLoop** slots);
int LoopOffsetSeriesList(const CKLoop* loop, double distance, int n, const CKOffsetOptions* options, CKList** slots);
CKLoop* LoopListTakeMatching(CKList* loops, const CKLoop* previous, double distance);

// The band between an edge's curve and its offset by d, as a region (null when none closes).
CKRegion* CurveOutline(const CKEdge* edge, double distance);
CKList* LoopOutlines(const CKLoop* loop, double distance);

// A corner arc of radius |d| turning the offset's way becomes 2 (sweep up to a quarter turn) or 4
// tangent lines; returns how many edges were written to the slots.
int EdgeArcToTangentLines(const CKEdge* edge, double distance, CKEdge** slots);
void LoopArcsToTangentLines(CKLoop* loop, double distance);
void LoopListArcsToTangentLines(CKList* loops, double distance);
CKList* LoopOffsetPolygonal(CKLoop* loop, double distance, CKList* out);

// The two cap arcs of radius |d| at the ends of an open loop (as the loop offset makes them); when
// they cross in exactly one point it is written. The result is always 0.
int LoopEndArcsMeet(CKLoop* loop, double distance, CKPoint* point);

// The four pieces of a slot around a curve: its offsets by +d and -d (a copy of the curve for a
// missing one) and the half circles joining their starts and their ends. Nothing is written when
// both offsets fail.
void CurveSlotPieces(const CKCurve* curve, double distance, CKCurve** plus, CKCurve** minus, CKCurve** startArc,
                     CKCurve** endArc);
// The slot as a closed counter-clockwise loop: the +d side, the end arc, the -d side reversed,
// the start arc. Null when the pieces cannot be made.
CKLoop* CurveSlotLoop(const CKEdge* edge, double distance);
CKLoop* PointsSlotLoop(CKPoint a, CKPoint b, double distance);

// Removes and frees the open loops of the list from `start` on (the head when null).
void LoopListDropOpen(CKList* loops, CKNode* start);
// Each open loop becomes the only loop of a new region appended to out (made on the first one).
CKList* LoopListOpenToRegions(CKList* loops, CKList* out);

}  // namespace velmora::kernel
