// The spline-family side of the generic curve operations: projection, location, length,
// approximation by points, extremes and intersections of ellipses, splines and Bezier splines
// (and of pcurves turned into splines when they meet one).
//
// Each routine works over the curve's parameter range and follows the conventions of
// curve_operations.h. Intersection routines append CKIntersection records (owned by the list)
// with t1 on the first curve, and return how many they appended.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool SplineFamilyProject(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot);
bool SplineFamilyLocate(const CKCurve* curve, CKPoint point, double tolerance, CKParam* param,
                        double* distance);
double SplineFamilyLength(const CKCurve* curve, const CKParam* from, const CKParam* to);
bool SplineFamilyToPoints(const CKCurve* curve, CKParam* cursor, const CKParam* limit,
                          double tolerance, bool forward, CKPoint* points, CKParam* params,
                          int capacity, int* count);
int SplineFamilyExtremes(const CKCurve* curve, int axis, CKList* list);
// At least one of the two curves is of the spline family.
int SplineFamilyIntersect(const CKCurve* c1, const CKCurve* c2, CKList* list);
int SplineFamilySelfIntersect(const CKCurve* curve, CKList* list);

}  // namespace velmora::kernel
