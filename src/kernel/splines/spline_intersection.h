// Intersections that involve a spline-family curve: spline with spline, with itself, with a line
// and with an arc, by pruning sub-polygons with their boxes and handing single spans to the
// Bezier span routines.
//
// Records (CKIntersection, appended to the caller's list) carry spline parameters with the knot
// span index; a line's parameter is 0 .. 1 along it (not clipped), an arc's 0 .. 2 with the
// circle quarter as index. Offsets widen the box tests. Inputs are never changed.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

struct CKSplineArgs {
    const double* control;  // count homogeneous points
    int count;
    int order;
    const double* knots;  // count + order
    double offset;
    CKParam start;
    CKParam end;
};

CKSplineArgs SplineArgsOf(const CKSpline* record, CKParam start, CKParam end);

int SplineSplineIntersect(const CKSplineArgs* a, const CKSplineArgs* b, CKList* list);
int SplineSelfIntersect(const CKSplineArgs* a, CKList* list);
int SplineLineIntersect(const CKSplineArgs* a, const CKLine* line, CKList* list);
int SplineArcIntersect(const CKSplineArgs* a, const CKArc* arc, CKList* list);
// The Bezier piece of one span (its order points and the knots window starting at its first
// point) trimmed to start .. end.
void SplineSpanBezier(const double* control, int order, const double* knots, CKParam start,
                      CKParam end, double* piece, double* t0, double* t1);

}  // namespace velmora::kernel
