// Small operations over loops, lists of loops and their edges: flag bits, finding edges by flags
// or copy origin, moving, turning, mirroring and transforming, ray crossing counts, probing with
// curves, rays and circles, an interior point, merging collinear lines, cutting a loop into side
// runs, filling gaps, joining two loops at a corner, and the per-edge offset distance lists.
//
// A loop list is passed by reference (the address of the variable that holds the CKList of
// loops); a null reference or list makes an operation do nothing (or return null / false).
// Edge flag bits 1 and 2 mark the side of an edge (the side runs).
// Probe hits made by EdgeHits have the probed edge first (t1 on its curve, t2 on the probe).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/dxf/dxf_entity.h"
#include "kernel/regions/offset_options.h"
#include "kernel/regions/region_records.h"

namespace velmora::kernel {

inline constexpr int32_t kEdgeSide1 = 1;
inline constexpr int32_t kEdgeSide2 = 2;

// Flags.
void LoopListSetEdgeFlags(CKList** list, int32_t bits);
void LoopsSetEdgeFlags(CKList* loops, int32_t bits);
void LoopSetEdgeFlags(CKLoop* loop, int32_t bits);
void EdgesSetFlags(CKList* edges, int32_t bits);
void LoopListMarkSide1(CKList** list);
void LoopMarkSide1(CKLoop* loop);
void EdgesMarkSide1(CKList* edges);
void LoopListMarkSide2(CKList** list);
void LoopMarkSide2(CKLoop* loop);
void EdgesMarkSide2(CKList* edges);
void LoopListClearEdgeFlags(CKList** list);
void LoopClearEdgeFlags(CKLoop* loop);
void EdgesClearFlags(CKList* edges);
void LoopListSetLoopFlags(CKList** list, int32_t bits);
void LoopSetFlags(CKLoop* loop, int32_t bits);
void LoopListClearLoopFlags(CKList** list);
void LoopClearFlags(CKLoop* loop);

// Finding.
CKEdge* LoopFindEdgeWithFlags(const CKLoop* loop, int32_t mask);
CKEdge* LoopListFindEdgeWithFlags(CKList** list, int32_t mask);
CKEdge* LoopFindCopyOfEdge(const CKEdge* edge, const CKLoop* loop);
CKEdge* LoopListFindCopyOfEdge(const CKEdge* edge, CKList** list);
CKEdge* LoopsFindCopyOfEdge(const CKEdge* edge, const CKList* loops);
CKEdge* LoopListsFindCopyOfEdge(const CKEdge* edge, const CKList* listRefs);  // of CKList**
void RegionForgetSources(CKRegion* region);

// Transforms; the loop forms recompute the loop's box.
void EdgeTranslate(CKEdge* edge, CKPoint vector);
void LoopTranslate(CKLoop* loop, CKPoint vector);
void LoopListTranslate(CKList** list, CKPoint vector);
void EdgeMirror(CKEdge* edge, CKPoint point, CKPoint normal);
void LoopMirror(CKLoop* loop, CKPoint point, CKPoint normal);
void EdgeRotateCosSin(CKEdge* edge, CKPoint centre, double c, double s);
void LoopRotateCosSin(CKLoop* loop, CKPoint centre, double c, double s);
void LoopRotate(CKLoop* loop, CKPoint centre, double angle);
void LoopListRotateCosSin(CKList** list, CKPoint centre, double c, double s);
void LoopListRotate(CKList** list, CKPoint centre, double angle);
void LoopsRotate(CKList* loops, CKPoint centre, double angle);
void EdgeTransform(CKEdge* edge, const CKTransform* transform);
void LoopTransform(CKLoop* loop, const CKTransform* transform);
void LoopListTransform(CKList** list, const CKTransform* transform);

// Crossing counts of a ray from the point; a negative result (on the curve, or an ambiguous ray)
// is returned at once.
int EdgeCrossingCount(const CKEdge* edge, CKPoint point, bool mode);
int EdgeCrossingCountDir(const CKEdge* edge, CKPoint point, double c, double s, bool mode);
int LoopCrossingCount(const CKLoop* loop, CKPoint point, bool mode);
int LoopCrossingCountDir(const CKLoop* loop, CKPoint point, double c, double s, bool mode);
int LoopListCrossingCount(CKList** list, CKPoint point, bool mode);
int LoopListCrossingCountDir(CKList** list, CKPoint point, double c, double s, bool mode);

// Probes. The hit lists hold CKHit records the caller frees (HitFree).
int EdgeHits(CKEdge* edge, const CKCurve* probe, bool general, CKList* hits);
int LoopHits(CKLoop* loop, const CKCurve* probe, bool general, CKList* hits);
int LoopListHits(CKList** list, const CKCurve* probe, bool general, CKList* hits);
int LoopHitsTagged(CKLoop* loop, CKEdge* edge, CKList* hits);
bool HitOnSide(bool forward, const CKHit* hit);
bool HitsNearestOnSide(const CKList* hits, bool forward, CKPoint* point, CKEdgePos* position);
bool LoopListRayHit(CKList** list, CKPoint point, double angle, CKPoint* hitPoint, CKEdgePos* position);
bool LoopRayHit(CKLoop* loop, CKPoint point, double angle, CKPoint* hitPoint, CKEdgePos* position);
bool LoopListRayHits(CKList** list, CKPoint point, double angle, CKPoint* forwardPoint, CKEdgePos* forwardPos,
                     CKPoint* backwardPoint, CKEdgePos* backwardPos);
bool LoopRayHits(CKLoop* loop, CKPoint point, double angle, CKPoint* forwardPoint, CKEdgePos* forwardPos,
                 CKPoint* backwardPoint, CKEdgePos* backwardPos);
bool LoopCircleHits(CKLoop* loop, CKPoint centre, double radius, CKPoint* lastPoint, CKEdgePos* lastPos,
                    CKPoint* firstPoint, CKEdgePos* firstPos);
bool CurveTrimStartToLoop(CKCurve* curve, const CKLoop* loop);
bool CurveTrimEndToLoop(CKCurve* curve, const CKLoop* loop);
// The hits must be ordered along the probe, which starts at m.
bool HitsWidestGapMid(const CKList* hits, CKPoint m, CKPoint* point);
bool LoopListInteriorPoint(CKList** list, CKPoint* point);
bool LoopInteriorPoint(CKLoop* loop, CKPoint* point);
bool EdgeExtremeCoordinate(const CKEdge* edge, int axis, int direction, double* value);
bool LoopExtremeCoordinateFlags(const CKLoop* loop, int axis, int direction, int32_t mask, double* value);
bool LoopExtremeCoordinate(const CKLoop* loop, int axis, int direction, double* value);

// Editing.
CKList* LoopSplitRuns(const CKLoop* loop);
bool EdgesMergeCollinear(CKEdge* a, const CKEdge* b);
bool LoopMergeCollinearPass(CKLoop* loop);
void LoopMergeCollinear(CKLoop* loop);
void LoopListMergeCollinear(CKList** list);
int LoopFillGaps(CKLoop* loop);
// Joins a's end to b's start: both end edges are trimmed (or extended along their carriers) to
// their intersection nearest the corner of their end tangents, else a line from a's end to b's
// start is appended to a. With rightTurnsOnly a left turn joins nothing and the result says
// whether the ends already meet.
bool LoopsJoinAtCorner(CKLoop* a, CKLoop* b, bool rightTurnsOnly);

// Per-edge offset distances (lists of CKEdgeDistance*).
CKEdgeDistance* EdgeDistanceListFind(const CKList* list, const void* key, double distance, double* found);
double EdgeDistanceListLargest(double distance, const CKList* list);
CKEdgeDistance* EdgeDistanceListAdd(const void* key, CKPoint point, double distance, CKList* list);
CKEdgeDistance* EdgeDistanceListAddTo(const void* key, CKPoint point, double distance, CKList** listRef);
int EdgeDistancesBindToEdges(const CKLoop* loop, CKList* list, double tolerance);
// Keyed entries whose key is an edge of the loop take its mid point (keys may be loops as well).
void EdgeDistancesSetPoints(CKList* list, const CKLoop* loop);
void EdgeDistancesTransform(CKList* list, const CKTransform* transform);
CKOffsetOptions* OffsetOptionsSetCornerStyle(CKOffsetOptions* options, int32_t style);

// Exchange records of the DXF module, tagged for the diagnostic drawings: the tag goes into the
// record's user word and, as decimal text, into its layer name, so that a viewer shows each tag on
// a layer of its own; the record's flag word is cleared. False (nothing appended) for a curve the
// DXF module cannot write or a null argument. The records belong to the list's owner
// (DxfEntityFree).
bool CurveToExchangeRecord(const CKCurve* curve, int32_t tag, CKDxfFile* context, CKList* list);
// Frees and removes every record whose tag is not 10, 170 or 255.
void ExchangeRecordsKeepTags(CKList* list);

}  // namespace velmora::kernel
