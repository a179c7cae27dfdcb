// Loop and region assembly from loose curves: curves are chained into loops by their nearest
// ends within a tolerance, closed loops are oriented and grouped into regions (an outer loop,
// counter-clockwise, with the loops directly inside it as clockwise holes).
//
// End codes of a curve against a growing loop: 10 the curve's start meets the loop's end
// (appended forwards), 11 its end meets the loop's end (appended reversed), 0 its start meets
// the loop's start (prepended reversed), 1 its end meets the loop's start (prepended forwards),
// -1 decided by distance in that order. Curves that loops take leave the caller's list and
// belong to the loops.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

namespace velmora::kernel {

// One closed loop while loops are grouped.
struct CKLoopEntry {
    double extreme;        // the loop's largest x
    CKEdgePos position;    // where it lies
    uint8_t counterClockwise;
    uint8_t outermost;
    double area;           // the loop's signed area when the entry was made
};

CKList* RegionsFromCurves(CKList* curves, CKCurve* first, double tolerance, CKList* out);
CKRegion* RegionFromCurves(CKList* curves, CKCurve* first, double tolerance);
CKList* LoopsFromCurves(CKRegion* region, CKList* curves, CKCurve* first, bool dissolveOpen, double tolerance);
CKLoop* LoopFromCurves(CKRegion* region, CKList* curves, CKCurve* first, double tolerance);
CKLoop* LoopFromCurve(CKRegion* region, const CKCurve* curve);
void LoopSortOuterFirst(CKList* loops);
CKEdge* LoopAddCurve(CKLoop* loop, CKCurve* curve, CKPoint* start, CKPoint* end, const CKPoint* curveStart,
                     const CKPoint* curveEnd, int code, double tolerance);
CKEdge* LoopAddCurveEdge(CKLoop* loop, CKCurve* curve, int32_t sense, int32_t junctionClass, bool atTail);
CKEdge* LoopAddCurveAuto(CKLoop* loop, CKCurve* curve, double tolerance);
void LoopAddEdge(CKLoop* loop, CKEdge* edge, bool atHead);
void LoopInsertEdge(CKLoop* loop, CKNode* node, CKEdge* edge, bool before);
void LoopDissolve(CKLoop* loop, CKList* curves);
void RegionDissolve(CKRegion* region, CKList* curves);
CKNode* CurvesNearestEnd(const CKList* curves, CKPoint start, CKPoint end, CKPoint* curveStart, CKPoint* curveEnd,
                         double* distance, int* code);
CKList* LoopsGroupIntoRegions(CKList* loops, CKList* out);
CKList* LoopsGroup(CKList* loops, CKList* out, bool keepOrientation);
CKList* LoopEntriesSorted(const CKList* loops);
// Whether entry a may come before entry b: the larger extreme first where the extremes lie more
// than the model tolerance apart, else the larger signed area where the magnitudes do, else a
// counter-clockwise one. Not a strict order: the entries are sorted by a bubble sort on it.
bool LoopEntryInOrder(const void* a, const void* b);
// The list of entries in the order that bubble sort gives them (LoopEntriesSorted's order).
void LoopEntriesSort(CKList* entries);

}  // namespace velmora::kernel
