// Crossings of one rational Bezier span (with its offset) with the x axis.
//
// Records go through IntersectionAddMerged: the first parameter is the spline parameter, the
// second the x coordinate of the crossing (range 0 .. 1, index 1). Kinds: k >= 1 a crossing of
// multiplicity k, -1 the ends of a stretch on the axis. Side filter: 1 keeps x >= -model tol,
// -1 keeps x <= model tol, anything else keeps all. Coordinates compare with the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/splines/span_intersection.h"

namespace velmora::kernel {

int BezierAxisCrossings(const CKBezierSpan* span, int side, CKList* list);
int BezierCoordMonotone(const double* control, int n, int weightPos, int coordPos);
bool BezierCoordBounds(const double* control, int n, int weightPos, int coordPos, int sign,
                       double* min, int* imin, double* max, int* imax);

}  // namespace velmora::kernel
