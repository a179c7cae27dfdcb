// Per-type forwarders: the record-level operations that the generic curve operations call.
//
// A forwarder unpacks its record (a spline's arrays, a pcurve's chain of chunks, an arc's two
// halves and its zero-radius mark) and calls the numeric routines. Pcurve parameters run over
// 0 .. vertex count - 1 across the chunks (empty chunks count for nothing); arc parameters over
// 0 .. 1 on the record and 1 .. 2 on its complementary arc. Clamping an arc parameter takes
// values at or below 0 as 0 and above 2 as 2. Tolerances: parameters the resolution, points the
// model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// Spline record accessors and queries.
double* SplineRecordControlPoints(const CKSpline* record);
double* SplineRecordKnots(const CKSpline* record);
int SplineRecordCount(const CKSpline* record);
int SplineRecordOrder(const CKSpline* record);
double SplineRecordOffset(const CKSpline* record);
void SplineRecordSetOffset(CKSpline* record, double d);
void SplineRecordRange(const CKSpline* record, CKParam* start, CKParam* end);
bool SplineRecordStartInside(const CKSpline* record, const CKParam* p);
bool SplineRecordEndInside(const CKSpline* record, const CKParam* p);
bool SplineRecordRangeInside(const CKSpline* record, const CKParam* from, const CKParam* to);
bool SplineRecordParamIndex(const CKSpline* record, CKParam* param);
void SplineRecordReverse(CKSpline* record, CKParam* from, CKParam* to);
CKSpline* SplineRecordCubicBezier(CKPoint p0, CKPoint p1, CKPoint p2, CKPoint p3);
CKSpline* SplineRecordBezierFromPolygon(const double* points, int n);
bool SplineRecordFitOpen(const CKPoint* points, int n, int knotKind, const CKPoint* startVector,
                         int startCondition, const CKPoint* endVector, int endCondition,
                         CKSpline* record);
bool SplineRecordFitClosed(const CKPoint* points, int n, int knotKind, CKSpline* record);
bool SplineRecordEvaluate(const CKSpline* record, CKParam* param, int order, CKPoint* out);
bool SplineRecordPointTangent(const CKSpline* record, CKParam* param, CKPoint* point,
                              CKPoint* tangent);
bool SplineRecordCurvature(const CKSpline* record, CKParam* param, double* out);
CKSpline* EllipseRecordNew(CKPoint centre, double major, double minor, double rotation);

// Pcurve record forwarders.
int PcurveRecordVertexCount(const CKPcurve* record);
CKVertex* PcurveRecordSegment(const CKPcurve* record, int i);
bool PcurveRecordVertexData(const CKPcurve* record, int i, CKPoint* p0, CKPoint* p1, double* bulge);
bool PcurveRecordSegmentArcData(const CKPcurve* record, int i, CKPoint* centre, CKPoint* end,
                                double* radius, double* startAngle, double* sweep, int* direction);
CKVertex* PcurveRecordFirstVertex(const CKPcurve* record);
CKVertex* PcurveRecordLastSegment(const CKPcurve* record);
const CKPcurveChunk* PcurveRecordFirstChunk(const CKPcurve* record);
CKPcurveChunk* PcurveRecordLastChunk(const CKPcurve* record);
bool PcurveRecordStartPoint(const CKPcurve* record, CKPoint* out);
bool PcurveRecordEndPoint(const CKPcurve* record, CKPoint* out);
bool PcurveRecordIsClosed(const CKPcurve* record);
bool PcurveRecordEvaluate(const CKPcurve* record, double t, int order, CKPoint* out);
bool PcurveRecordPointTangent(const CKPcurve* record, double t, CKPoint* point, CKPoint* tangent);
double PcurveRecordCurvature(const CKPcurve* record, double t);
double PcurveRecordLength(const CKPcurve* record, double from, double to);
int PcurveRecordExtremes(const CKPcurve* record, double from, double to, int axis, CKList* list);
bool PcurveRecordLocate(const CKPcurve* record, double from, double to, CKPoint point,
                        double tolerance, double* param, double* distance);
bool PcurveRecordProject(const CKPcurve* record, double from, double to, CKPoint point,
                         double* param, CKPoint* foot);

// Arc record forwarders.
bool ArcRecordEvaluate(const CKArc* arc, double t, int order, CKPoint* out);
bool ArcRecordPointTangent(const CKArc* arc, double t, CKPoint* point, CKPoint* tangent);
// False for a flat segment, whose chord mid-point is then written.
bool ArcRecordCentre(const CKArc* arc, CKPoint* out);
double ArcRecordRadius(const CKArc* arc);
int ArcRecordDirection(const CKArc* arc);
double ArcRecordBulge(const CKArc* arc);
double ArcRecordSweep(const CKArc* arc, double from, double to);
double ArcRecordAngleAt(const CKArc* arc, double t);
double ArcRecordParamAtAngle(const CKArc* arc, double angle);
double ArcRecordStartAngle(const CKArc* arc);
bool ArcRecordBulgeSegment(const CKArc* arc, double from, double to, CKPoint* p0, CKPoint* p1,
                           double* bulge);
int ArcRecordToBezier(const CKArc* arc, bool fullCircle, double* out);
CKArc* ArcRecordComplement(const CKArc* source, CKArc* target);
CKArc* ArcRecordReverse(const CKArc* source, CKArc* target);
void ArcRecordNegate(CKArc* arc);
double ArcRecordLength(const CKArc* arc, double from, double to);
bool ArcRecordLocate(const CKArc* arc, double from, double to, CKPoint point, double tolerance,
                     double* param, double* distance);
bool ArcRecordProjectRange(const CKArc* arc, double from, double to, CKPoint point, double* param,
                           CKPoint* foot);
int ArcRecordExtremeAdd(const CKArc* arc, CKPoint point, double from, double to, int axis,
                        int sense, CKList* list);
int ArcRecordExtremes(const CKArc* arc, double from, double to, int axis, CKList* list);
bool CircleCentreFromTangent(CKPoint p, CKPoint t, CKPoint q, CKPoint* out);

}  // namespace velmora::kernel

namespace velmora::kernel {

// Spline record forwarders to the span drivers (null range ends stand for the record's range).
bool SplineRecordProject(const CKSpline* record, const CKParam* from, const CKParam* to,
                         CKPoint point, CKParam* param, CKPoint* foot);
// derivs: derivativeOrder + 1 Cartesian entries; result: components doubles.
bool SplineRecordIntegrate(const CKSpline* record, const CKParam* from, const CKParam* to,
                           int derivativeOrder, int components, double tolerance,
                           void (*integrand)(const CKPoint* derivs, double* result),
                           double* result);
bool SplineRecordLocate(const CKSpline* record, const CKParam* from, const CKParam* to,
                        CKPoint point, double tolerance, CKParam* param, double* distance);
// CKExtreme records of axis 0 (x) or 1 (y) over the range; the count, -1 on allocation failure.
int SplineRecordExtremes(const CKSpline* record, const CKParam* from, const CKParam* to, int axis,
                         CKList* list);
// CKParamInterval records (kernel allocator) of the ranges over which the spline offset by d
// more stays regular (between its cusps); the record's curvature cache is filled when missing.
int SplineRecordOffsetPieces(CKSpline* record, const CKParam* from, const CKParam* to, double d,
                             CKList* list);
// One homogeneous point per span (orders 3 and 4), null otherwise; free with MemFree.
double* SplineRecordSpanControlPoints(const CKSpline* record);

}  // namespace velmora::kernel
