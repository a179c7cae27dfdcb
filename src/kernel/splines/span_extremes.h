// Extreme points of one Bezier span: curvature extrema and flat-tangent points of a coordinate.
//
// Curvature extrema are CKCurvatureRecord entries (kernel allocator) appended to a list; the sign
// state carries the sign of the curvature-derivative polynomial from span to span (0 before the
// first). The polynomial form needs n >= 4 and unit weights, the rational form n >= 3; a
// straight span (n = 2) has none. Coordinate spans are n pairs (c*w, w); their extremes are
// CKExtreme records (sense -1 minimum, 1 maximum, 0 flat or unclassified; at a span end the
// direction the coordinate moves away, doubled when the end weight is degenerate). Parameters
// compare with the resolution, values with the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool BezierCurvatureAt(const double* control, int n, double t, double* out);
int BezierCurvatureExtremaPoly(const double* control, int n, double a, double b, int span,
                               int* sign, CKList* list);
int BezierCurvatureExtremaRational(const double* control, int n, double a, double b, int span,
                                   int* sign, CKList* list);
int BezierCurvatureExtremaUnit(const double* control, int n, CKList* list);
int CurvatureExtremumAdd(const double* control, int n, double u, double a, double b, int span,
                         CKList* list);

void BezierCoordExtremes(const double* pairs, int n, double a, double b, int span, CKList* list);
void BezierCoordExtremesIn(const double* pairs, int n, double a, double b, int span, CKList* list);
bool BezierCoordRange(const double* values, int stride, int n, int weightPos, int coordPos,
                      double* max, int* imax, double* min, int* imin);
bool BezierCoordMax(const double* pairs, int n, double* value, int* index);
bool BezierCoordMin(const double* pairs, int n, double* value, int* index);
bool BezierCoordCritical(const double* pairs, int n, double start, double* u, double* value);
bool BezierCoordGlobalExtreme(const double* pairs, int n, bool seekMax, double* u, double* value);
bool BezierCoordBetterIn(const double* piece, int n, const double* whole, bool seekMax, double a,
                         double b, double* u, double* best);
bool BezierCoordBelowLevel(const double* piece, int n, double level, double a, double b, double* u,
                           double* value);
void ExtremumListAdd(CKList* list, double t, int span, double value, int sign);

}  // namespace velmora::kernel
