// Spline evaluation on the raw arrays of a spline record.
//
// Control points are homogeneous (x*w, y*w, w); the knot vector has count + order values and the
// parameter runs over knot[order - 1] .. knot[count]. A parameter's index is its knot span i
// (knot[i] <= value < knot[i + 1]); the control points of span i are i - order + 1 .. i. The
// offset distance d moves every evaluated point along the unit right-hand normal: positive to the
// right of travel; derivatives are those of the offset curve. Weights compare with the
// resolution, offsets and tangent lengths with the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// Point and derivatives up to n at a parameter whose span index is set.
bool SplineEvalDerivs(const double* control, int count, int order, const double* knots,
                      double offset, const CKParam* param, int n, CKPoint* out);
// Locates the span, then the point and the tangent (derivative times W^2, not normalised).
bool SplineEvalPointTangent(const double* control, int count, int order, const double* knots,
                            double offset, CKParam* param, CKPoint* point, CKPoint* tangent);
bool SplineCurvatureAt(const double* control, int count, int order, const double* knots,
                       double offset, CKParam* param, double* out);
// The full ellipse: 9 control points and the 12 knots 0 0 0 .5 .5 1 1 1.5 1.5 2 2 2, parameter
// 0 .. 2 counter-clockwise from the end of the first axis.
void EllipseSplineData(CKPoint centre, double rx, double ry, double angle, double* control,
                       double* knots);
// Reverses control points and knots in place; the range maps to S - end .. S - start
// (S = knot[0] + knot[last]) and both span indices are located again in the reversed knots.
void SplineReverseData(double* control, int count, int order, double* knots, CKParam* start,
                       CKParam* end);
// Quadratic rational data of a pcurve (control points and knots); returns the index of the last
// control point.
int PcurveToSplineData(const CKPcurve* pcurve, double* control, double* knots);

}  // namespace velmora::kernel
