// Bulge segments: the arithmetic of every circular arc of the kernel.
//
// A segment is start point P0, bulge b = tan(theta / 4) (theta the signed included angle, b > 0
// counter-clockwise, |b| = 1 a half circle, b = 0 straight), end point P1. Its parameter t runs
// over 0 .. 1 and is that of the rational quadratic Bezier form (control points P0, M, P1 with
// weights 1, cos(theta/2), 1), not the angle. A segment is flat when |4 b| is within the
// resolution; queries that need a centre, a radius or an angle fail on it. Points compare with
// the model tolerance, parameters and angles (radians) with the resolution. A positive offset
// lies to the right of travel. Arc-curve queries take the 0 .. 2 convention of full circles:
// 1 .. 2 is the complementary arc (from P1 back to P0, bulge 1/b).
// Output records may be the input record.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cmath>

namespace velmora::kernel {

void BulgeEval(const CKBulgeSegment* seg, double t, CKPoint* point, CKPoint* derivative);
void BulgeEvalDerivs(const CKBulgeSegment* seg, double t, int order, CKPoint* out);
bool BulgeEvalHigher(const CKBulgeSegment* seg, double t, int order, CKPoint* out);
CKPoint BulgeStartTangent(const CKBulgeSegment* seg);
CKPoint BulgeEndTangent(const CKBulgeSegment* seg);
bool BulgeIsFlat(const CKBulgeSegment* seg);
bool BulgeCentre(const CKBulgeSegment* seg, CKPoint* out);
// BulgeCentre with the resolution given, for a caller that reads it once for many segments;
// inline, as the offsets' chain linking asks it for every line beside a corner arc.
inline bool BulgeCentreAt(const CKBulgeSegment* seg, double resolution, CKPoint* out) {
    const double b = seg->bulge;
    if (std::fabs(4.0 * b) <= resolution) return false;
    const double kx = seg->end.x - seg->start.x, ky = seg->end.y - seg->start.y;
    const double f = (1.0 - b * b) / (4.0 * b);
    if (out) *out = CKPoint{(seg->start.x + seg->end.x) / 2.0 - f * ky, (seg->start.y + seg->end.y) / 2.0 + f * kx};
    return true;
}
double BulgeRadius(const CKBulgeSegment* seg);  // -1 for a flat segment
int BulgeDirection(const CKBulgeSegment* seg);
bool BulgeArcData(const CKBulgeSegment* seg, CKPoint* centre, CKPoint* end, double* radius,
                  double* startAngle, double* sweep, int* direction);
int BulgeExtremeParams(const CKBulgeSegment* seg, int axis, double* params);
CKBox* BulgeBoxRange(const CKBulgeSegment* seg, double t0, double t1, CKBox* box);
CKBox* BulgeBoxExtend(const CKBulgeSegment* seg, double t0, double t1, CKBox* box);
// BulgeBoxExtend without the point at t1, for a caller that has extended the box by it already.
CKBox* BulgeBoxExtremes(const CKBulgeSegment* seg, double t0, double t1, CKBox* box);
double BulgeLength(const CKBulgeSegment* seg);
double BulgeCurvature(const CKBulgeSegment* seg);
bool BulgeProjectPoint(const CKBulgeSegment* seg, CKPoint point, double* t, CKPoint* foot);
bool BulgeNearestWithin(const CKBulgeSegment* seg, CKPoint point, double tolerance, double* t,
                        double* distance);
void BulgeSplit(const CKBulgeSegment* seg, double t0, double t1, CKBulgeSegment* out);
void BulgeSplitPoints(const CKBulgeSegment* seg, double t0, double t1, CKPoint* p0, CKPoint* p1,
                      double* bulge);
void BulgeHalves(const CKBulgeSegment* seg, CKBulgeSegment* first, CKBulgeSegment* second);

// Arc-curve queries on the 0 .. 2 convention. Angles are turning angles from the start in the
// arc's own sense, 0 .. |sweep| (up to 2 pi over a full circle).
double ArcSweepRange(const CKBulgeSegment* seg, double t0, double t1);
double ArcAngleAt(const CKBulgeSegment* seg, double t);
double ArcParamAtAngle(const CKBulgeSegment* seg, double angle);

bool BulgeFromCentreAngles(CKPoint centre, double r, double startAngle, double sweep,
                           int direction, CKBulgeSegment* out);
bool BulgeThreePoints(CKPoint p0, CKPoint m, CKPoint p1, CKBulgeSegment* out);
bool BulgeStartTangentEnd(CKPoint p0, CKPoint t, CKPoint p1, CKBulgeSegment* out);
bool BulgeTwoTangents(CKPoint p0, CKPoint t0, CKPoint p1, CKPoint t1, CKBulgeSegment* out);
double TanHalfAngle(double x, double y);
bool BulgeCentreEnds(CKPoint p0, CKPoint p1, CKPoint centre, int direction, CKBulgeSegment* out);
bool BulgeCornerArc(CKPoint corner, double r, CKPoint p, CKPoint q, CKBulgeSegment* out);
// BulgeCornerArc with the tangents as VecNormalise gives them (pu, qu), for a caller that has them.
bool BulgeCornerArcUnits(CKPoint corner, double r, CKPoint pu, CKPoint qu, CKBulgeSegment* out);
bool BulgeCornerArcTwoPoints(CKPoint a, CKPoint b, CKPoint p, CKPoint q, double r,
                             CKBulgeSegment* out);
// The control polygon of the arc from s to e that leaves s along t (of any length): with n = 3
// and less than a half turn, 3 points (s, the crossing of the end tangents, e), else 4 (s, the
// crossings of the end tangents with the middle's, e). Returns the count, 0 where the chord or t
// vanishes.
int BulgeControlPolygon(CKPoint s, CKPoint t, CKPoint e, int n, CKPoint* points);
// BulgeControlPolygon of count arcs at once, with the same values: the i-th arc's points at
// points[4 * i] and their count in counts[i].
void BulgeControlPolygons(const CKPoint* s, const CKPoint* t, const CKPoint* e, int n, size_t count,
                          CKPoint* points, int* counts);
// First half of a full circle: from centre + (r, 0) counter-clockwise to centre - (r, 0).
void BulgeHalfCircle(CKPoint centre, double r, CKBulgeSegment* out);
void BulgeHalfCircleFrom(CKPoint centre, CKPoint start, CKBulgeSegment* out);
void BulgeSetAll(CKPoint start, CKPoint end, double bulge, CKBulgeSegment* out);
void BulgeCopy(const CKBulgeSegment* source, CKBulgeSegment* target);
void BulgeGetData(const CKBulgeSegment* seg, CKPoint* start, CKPoint* end, double* bulge);
double BulgeGet(const CKBulgeSegment* seg);
void BulgeReverse(const CKBulgeSegment* seg, CKBulgeSegment* out);
bool CircleCentreTangentPoint(CKPoint p0, CKPoint t, CKPoint p1, CKPoint* out);
bool BulgeComplement(const CKBulgeSegment* seg, CKBulgeSegment* out);
void BulgeNegate(CKBulgeSegment* seg);
bool BulgeOffset(const CKBulgeSegment* seg, double d, CKBulgeSegment* out);
void BulgeScaleToRadius(const CKBulgeSegment* seg, double radius, CKBulgeSegment* out);
bool BulgeSetRadius(const CKBulgeSegment* seg, double radius, CKBulgeSegment* out);
// Homogeneous control points of the arc: 3 (|b| < 1), 5 (half circle or more) or, with the
// full-circle flag, 9 (the segment and its complement). Returns the count.
int BulgeToBezier(const CKBulgeSegment* seg, bool fullCircle, double* out);
int BulgeToBezierOpen(const CKBulgeSegment* seg, double* out);

}  // namespace velmora::kernel
