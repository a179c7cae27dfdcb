// Curve constructors: lines, arcs and circles, corners, ellipses, pcurves, splines and the
// conversions of any curve into the spline family.
//
// Each constructor takes a curve object from the pool, builds its record, sets the range and
// the box, and returns the curve, or null with nothing left allocated. Ranges as built
// (value, index): line (0, 1) .. (1, 2); arc (0, 0) .. (1, 0); full circle (0, 0) .. (2, 1);
// corner (0, 0) .. (1, 0); ellipse (0, 2) .. (2, 8); pcurve of n vertices (0, 0) .. (n-1, n-2);
// spline of count control points and order k (knot[k-1], k-1) .. (knot[count], count-1).
// A radius within the model tolerance (the resolution for corner arcs) gives a zero-radius arc
// of a substitute radius instead of failing. Angles in radians, counter-clockwise; direction +1
// counter-clockwise, -1 clockwise. Pcurve appends return the curve, or null leaving the curve
// unchanged.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

CKCurve* CurveLineFromPoints(CKPoint a, CKPoint b);
CKCurve* CurveLineFromVector(CKPoint p, CKPoint v);
CKCurve* CurveLineAtAngle(CKPoint p, double angle);

CKCurve* CurveArcAlloc();
CKCurve* CurveArcFinish(CKCurve* curve, CKArc* record, double endValue);
CKCurve* CurveArcFromBulge(CKPoint p0, CKPoint p1, double bulge);
CKCurve* CurveArcThreePoints(CKPoint p0, CKPoint pm, CKPoint p1);
CKCurve* CurveArcTangentPoints(CKPoint p0, CKPoint t0, CKPoint p1);
CKCurve* CurveArcEndTangentPoints(CKPoint p0, CKPoint p1, CKPoint t1);
CKCurve* CurveArcTwoTangents(CKPoint p0, CKPoint p1, CKPoint t0, CKPoint t1);
CKCurve* CurveArcCentreStartEnd(CKPoint centre, CKPoint p0, CKPoint p1, int direction);
CKCurve* CurveArcFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                            int direction);
CKCurve* CurveArcFromCornerTangents(CKPoint corner, double radius, CKPoint tIn, CKPoint tOut);
CKCurve* CurveArcFromCornerTwoPoints(CKPoint p, CKPoint q, CKPoint tP, CKPoint tQ, double radius);
CKCurve* CurveArcComplement(const CKCurve* arc);
CKCurve* CurveCircleNew(CKPoint centre, double radius);
CKCurve* CurveCircleThroughPoint(CKPoint centre, CKPoint point);
CKCurve* CurveCircleThroughPointDirected(CKPoint centre, CKPoint point, uint8_t ccw);

CKCurve* CurveCornerNew(CKPoint point, CKPoint tIn, CKPoint tOut);

CKCurve* CurveEllipseNew(CKPoint centre, double major, double minor, double rotation);
CKCurve* CurvePcurveFromEllipse(CKPoint centre, double major, double minor, double rotation,
                                double startAngle, double endAngle);
CKCurve* CurvePcurveAppendEllipseQuadrant(CKCurve* curve, CKPoint centre, double major,
                                          double minor, double rotation, const double* angles,
                                          bool first);

CKCurve* CurvePcurveNewSized(int capacity, int count);
CKCurve* CurvePcurveNewCapacity(CKPoint point, int capacity);
CKCurve* CurvePcurveNew(CKPoint point);
CKCurve* CurvePcurveFromPoints(const CKPoint* points, int n);
CKCurve* CurvePcurveAppendLine(CKCurve* curve, CKPoint end);
CKCurve* CurvePcurveAppendArc(CKCurve* curve, CKPoint middle, CKPoint end);
CKCurve* CurvePcurveAppendArcCentre(CKCurve* curve, CKPoint centre, CKPoint end);
CKCurve* CurvePcurveAppendTangentArc(CKCurve* curve, CKPoint end);
CKCurve* CurvePcurveAppendArcWithTangent(CKCurve* curve, CKPoint end, CKPoint tangent);
CKCurve* CurvePcurveAppendTangentLine(CKCurve* curve, CKPoint point);
CKCurve* CurvePcurveAppendSegment(CKCurve* curve, CKPoint p0, CKPoint p1, double bulge,
                                  double tolerance);
CKCurve* CurvePcurveAppendCurve(CKCurve* curve, const CKCurve* lineOrArc, double tolerance);
CKCurve* CurvePcurveClose(CKCurve* curve);
CKCurve* CurvePcurveRemoveLast(CKCurve* curve);
CKCurve* CurvePcurveSegmentCurve(const CKCurve* curve, int i);
CKList* CurvePcurveExplode(const CKCurve* curve, CKList* list);
CKCurve* CurvePcurveFromCurves(CKList* curves, double tolerance);
CKList* CurvePcurvesFromCurves(CKList* curves, double tolerance, CKList* result);

bool CurveSplineInit(CKCurve* curve, int count, int order);
CKCurve* CurveSplineFinish(CKCurve* curve);
CKCurve* CurveSplineFromControlPoints(const double* points, int count, int order,
                                      const double* knots);
CKCurve* CurveSplineFromPlainControlPoints(const CKPoint* points, int count, int order,
                                           const double* knots);
CKCurve* CurveSplineEmpty(int count, int order, int knotKind);
CKCurve* CurveSplineFitOpenEnds(const CKPoint* points, int n, int knotKind,
                                const CKPoint* startVector, int startCondition,
                                const CKPoint* endVector, int endCondition);
CKCurve* CurveSplineFitOpen(const CKPoint* points, int n, int knotKind);
CKCurve* CurveSplineFromFitPoints(const CKPoint* points, int n);
CKCurve* CurveSplineFitClosed(const CKPoint* points, int n, int knotKind);
CKCurve* CurveRefitSpline(const CKCurve* curve, const CKParam* from, const CKParam* to, int n);

// Span indices of the converted curves are located in the new knot vector.
CKCurve* CurveToSpline(const CKCurve* curve);
CKCurve* CurveEllipseCopyAsSpline(const CKCurve* curve);

}  // namespace velmora::kernel
