// Generic curve operations: closed test, projection and location, intersections into lists of
// CKIntersection records (merging, swapping, snapping and clipping them to the ranges), lengths,
// approximation by points, curvature and axis extremes, mid-points and trimmed copies.
//
// Each operation dispatches on the curve's type tag. Corners (type 6) are points with two
// tangents that live only inside loop offsetting: the operations here refuse them (false, 0 or
// nothing), except CurveToPoints, which writes nothing and reports the walk complete.
// Intersection functions append to the caller's list and return the number of records they
// added; -1 marks two lines or circles of other curve pairs that coincide over a stretch.
// Record merging: two records of one contact agree within the resolution for simple roots,
// resolution^(1/m) for roots of multiplicity m. Range clipping keeps hits up to 300 x
// resolution outside a range only when they are a curve end lying on the other curve, and then
// moves them exactly onto that end. Points compare with the model tolerance, parameters with the
// resolution. Records are owned by the list and freed with MemFree.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdint>

namespace velmora::kernel {

bool CurveIsClosed(const CKCurve* curve);
void CurveCopyUserWord(const CKCurve* source, CKCurve* target);

bool CurveProjectPoint(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot);
bool CurveProjectPointUnbounded(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot);
bool CurveLocatePoint(const CKCurve* curve, CKPoint point, double tolerance, CKParam* param,
                      double* distance);

int CurveIntersect(const CKCurve* c1, const CKCurve* c2, CKList* list);
int CurveIntersectByType(const CKCurve* c1, const CKCurve* c2, CKList* list);
int CurveSelfIntersect(const CKCurve* curve, CKList* list);
int IntersectOverlapByType(const CKCurve* c1, const CKCurve* c2, CKList* list);
int IntersectLinesOverlap(const CKCurve* c1, const CKCurve* c2, CKList* list);
int IntersectArcsOverlap(const CKCurve* c1, const CKCurve* c2, CKList* list);
// Arrays with room for four solutions; -25 for a curve with itself, -4 for other types.
int CurveIntersectPoints(const CKCurve* c1, const CKCurve* c2, double* t1s, double* t2s,
                         CKPoint* points, int* kinds, uint8_t* flags);
int IntersectLinesArcsFiltered(const CKCurve* c1, const CKCurve* c2, int n, double* t1s,
                               double* t2s, CKPoint* points, int* kinds);

bool IntersectionAdd(CKList* list, CKParam t1, CKParam t2, CKPoint point, double distance,
                     int kind, uint8_t flag);
void IntersectionsSwapLast(CKList* list, int n);
int IntersectionsRemoveAtParam(const CKParam* param, int side, CKList* list, int n);
void IntersectionsSnapParams(const CKCurve* c1, const CKCurve* c2, CKList* list, int n);
void ParamSnapByType(const CKCurve* curve, double tol, double* value, int index);
int IntersectionsClipToRanges(const CKCurve* c1, const CKCurve* c2, int n, CKList* list);

double CurveLength(const CKCurve* curve);
double CurveLengthBetween(const CKCurve* curve, const CKParam* from, const CKParam* to);

// Walks from *cursor towards limit (null: the end forwards, the start backwards) and writes at
// most capacity points (params may be null); *count receives the number written and *cursor is
// advanced. True when the walk reached the limit.
bool CurveToPoints(const CKCurve* curve, const CKParam* limit, CKParam* cursor, double tolerance,
                   bool forward, CKPoint* points, CKParam* params, int capacity, int* count);
using CKPointBatchFn = bool (*)(const CKPoint* points, int count, void* user);
bool CurveToPointsAll(const CKCurve* curve, const CKParam* from, const CKParam* to,
                      double tolerance, CKPointBatchFn callback, void* user);
void CurveParamOrLimit(const CKCurve* curve, const CKParam* param, CKParam* out, bool atStart);
// The points of the whole curve that lie in a square window (centre, half size, model units),
// in walk order: pieces whose ends both lie beyond one side of the window are passed over, and
// pieces crossing its border are halved until |dx| + |dy| is within ten times the tolerance, so
// the first and last points inside lie that close to the border. params may be null. False when
// the array filled first (*count = capacity) or the tolerance is not positive.
bool CurveToPointsWindowed(const CKCurve* curve, CKPoint centre, double halfSize, double tolerance,
                           CKPoint* points, CKParam* params, int capacity, int* count);

bool CurveCurvatureAt(const CKCurve* curve, const CKParam* param, double* out);
int CurveExtremes(const CKCurve* curve, int axis, CKList* list);
bool CurveExtremeValue(const CKCurve* curve, int axis, int sense, double* value);

void CurveMidParam(const CKCurve* curve, CKParam* out);
bool CurveMidPoint(const CKCurve* curve, CKPoint* point);
bool CurveMidPointTangent(const CKCurve* curve, int sense, CKPoint* point, CKPoint* tangent);

CKCurve* CurveCopyWithStart(const CKCurve* curve, CKParam param);
CKCurve* CurveCopyWithEnd(const CKCurve* curve, CKParam param);
CKCurve* CurveCopyWithStartValue(const CKCurve* curve, double value);
CKCurve* CurveCopyWithEndValue(const CKCurve* curve, double value);
CKCurve* CurveCopyWithRangeValues(const CKCurve* curve, double start, double end);
CKCurve* CurveCopyTrimmed(const CKCurve* curve, const CKParam* from, const CKParam* to);

}  // namespace velmora::kernel
