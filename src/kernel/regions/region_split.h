// Splitting two regions against each other before a boolean: both are cleaned of short edges,
// their outer loops snapped onto each other, their vertices snapped onto the other region, and
// every edge cut at its crossings with the other region into pieces.
//
// Tolerances, r being the resolution in force: short edges 100 r, snapping 10 r, vertex
// snapping r, shortest piece 10 r. The regions are changed in place; the pieces are cut from
// copies of the curves.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

#include <vector>

namespace velmora::kernel {

// A place where an edge touches (kind 1, near one of its ends) or overlaps from end to end
// (kind 2) an edge of the other outer loop.
struct CKCut {
    int32_t kind;
    double t;        // on this edge's curve (kind 2: at the overlap's first point)
    double tLast;    // kind 2: at its last point; -1 for kind 1
    CKEdge* edge;
    CKEdge* other;
    double u;        // on the other edge's curve
    double uLast;
    CKPoint point;
    CKPoint pointLast;
    CKCut* next;     // overlaps merged into this one
};

struct CKEdgeCuts {
    CKEdge* edge;
    CKList* cuts;  // of CKCut*
};

bool SplitRegions(CKSplit* a, CKSplit* b);
// The same without snapping the first loops of the two regions onto each other: for regions that
// hold only some of an operand's loops, whose first loop need not be its outer one. `sidesA` and
// `sidesB`, when given, receive for each piece of the split's list whether it lies on the side of
// the other region the piece before it lies on: both are the whole of consecutive edges of one
// loop that met no edge of the other region at all (no crossing, touch or overlap, ends included).
bool SplitRegions(CKSplit* a, CKSplit* b, bool snapOuterLoops, std::vector<char>* sidesA = nullptr, std::vector<char>* sidesB = nullptr);
void RegionRemoveShortEdges(CKRegion* region);
void LoopSnapEdges(CKList* edges, CKLoop* loop, double tolerance);
void RegionSnapVertices(CKSplit* split, CKRegion* other);
bool EdgePairSnapVertex(CKEdge* previous, CKEdge* edge, CKRegion* region, double tolerance);
bool PieceCutEdge(CKEdge* edge, CKRegion* region, CKList* pieces);
bool PiecesFromCutCurve(CKEdge* edge, const CKCurve* curve, CKList* hits, CKList* pieces);
// The meeting points of two edges' curves the split cuts them at, appended to `hits` (t1 on `ca`);
// false when memory ran out.
bool CutHits(const CKCurve* ca, const CKCurve* cb, CKList* hits);

CKCut* CutNew(int32_t kind, CKEdge* edge, CKEdge* other, double t, double u, CKPoint point);
void CutFree(CKCut* cut);
CKCut* CutChainLast(CKCut* cut);
void CutChainAppend(CKCut* cut, CKCut* tail);
CKEdgeCuts* EdgeCutsNew(CKEdge* edge);
void EdgeCutsFree(CKEdgeCuts* cuts);
CKList* EdgeCutsFromEdges(const CKList* edges);
void EdgeCutsAddHits(CKEdgeCuts* cuts, CKEdge* other, double tolerance);
void EdgeCutsAgainstLoop(CKEdgeCuts* cuts, const CKLoop* loop, double tolerance);
void EdgeCutsMerge(CKEdgeCuts* cuts, double tolerance);
void EdgeCutsSnap(CKEdgeCuts* cuts, double tolerance);
bool EdgeSnapToTouch(CKEdgeCuts* cuts, const CKCut* cut, double tolerance);
bool EdgeSnapToOverlap(CKEdgeCuts* cuts, const CKCut* cut, double tolerance);
bool EdgeSetStartPoint(CKEdge* edge, CKPoint point);
bool EdgeSetEndPoint(CKEdge* edge, CKPoint point);

// Further snapping and bridging of joints onto other loops (lists of CKLoop*); the booleans do
// not use them.
bool EdgePairSnapToVertex(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance);
bool RegionsSnapVerticesOnce(CKList* loops, const CKList* other, double tolerance);
bool EdgePairSnapNearest(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance);
bool CurveParamAtEnd(const CKCurve* curve, double t);
CKIntersection* HitsFindInterior(const CKList* hits, const CKCurve* c1, const CKCurve* c2);
bool EdgePairBridge(CKEdge* previous, CKEdge* edge, const CKList* loops, double tolerance, CKList* out);
bool RegionsBridgeGaps(CKList* loops, const CKList* other, double tolerance);
// Rounds of snapping and bridging with 100 x resolution until one re-routes nothing, at most
// kBridgeRoundLimit of them; the number of rounds that re-routed.
inline constexpr int kBridgeRoundLimit = 64;
int RegionsBridgeAll(CKList* loops, const CKList* other);

}  // namespace velmora::kernel
