// Bezier spans: evaluation, subdivision, start and end helpers, homogeneous point helpers.
//
// A span holds n control points (n = order = degree + 1 >= 2) of dim doubles each over the local
// parameter 0 .. 1. Rational spans are dim 3, stored homogeneous (x*w, y*w, w) with positive
// weights; a weight at or below the resolution makes a point undefined. An offset distance moves
// the evaluated curve along its unit right-hand normal (ty, -tx): positive to the right of
// travel. Derivative tables hold k + 1 entries (entry 0 the point). Direction candidates compare
// with the model tolerance; weights with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

void BezierDerivatives(const double* control, int n, int dim, double t, int k, double* out);
bool BezierEvaluate(const double* control, int n, double offset, double t, int k, CKPoint* out);
void BezierCubicDerivatives(const CKPoint* p, double t, int k, CKPoint* out);
bool BezierPointAt(const double* control, int n, double offset, double t, CKPoint* out);

void BezierSubdivide(const double* control, int n, int dim, double t, double* out);
void BezierSubdivideHalf(const double* control, int n, int dim, double* out);
// The one-sided pieces may be written over their input.
void BezierLeftAt(const double* control, int n, int dim, double t, double* out);
void BezierRightAt(const double* control, int n, int dim, double t, double* out);
void BezierLeftHalf(const double* control, int n, int dim, double* out);
void BezierRightHalf(const double* control, int n, int dim, double* out);
void BezierSegment(const double* control, int n, int dim, double t1, double t2, double* out);

bool BezierStartDirection(const double* control, int n, CKPoint* out);
bool BezierEndDirection(const double* control, int n, CKPoint* out);
bool BezierStartPoint(const double* control, int n, double offset, CKPoint* out);
bool BezierEndPoint(const double* control, int n, double offset, CKPoint* out);
bool BezierStartPointTangent(const double* control, int n, double offset, CKPoint* point,
                             CKPoint* tangent);
bool BezierEndPointTangent(const double* control, int n, double offset, CKPoint* point,
                           CKPoint* tangent);
bool BezierStartNormal(const double* control, int n, CKPoint* out);
bool BezierEndNormal(const double* control, int n, CKPoint* out);

void HomogInit(CKHomogPoint* p);
void HomogSet(double x, double y, double w, CKHomogPoint* p);
void HomogCopy(const CKHomogPoint* source, CKHomogPoint* target);
void HomogFromPoint(CKPoint p, CKHomogPoint* out);
const CKPoint* HomogToPoint(const CKHomogPoint* h, CKPoint* out);  // null when |w| <= model tol
CKPoint HomogCrossDiff(const CKHomogPoint* a, const CKHomogPoint* b);
CKPoint HomogProjectedDiff(const CKHomogPoint* a, const CKHomogPoint* b);
CKPoint HomogMinusPoint(const CKHomogPoint* h, CKPoint p);
void HomogMirror(const CKHomogPoint* h, CKPoint p, CKPoint n, CKHomogPoint* out);
bool HomogEqual(const CKHomogPoint* a, const CKHomogPoint* b);
bool BezierIsPolynomial(const double* control, int n);

}  // namespace velmora::kernel
