// Point projection onto a rational Bezier span and point location on it.
//
// The span carries its offset distance; the squared distance to a point is extreme at the same
// parameters on the base and the offset curve, so the polynomial work is on the base span and
// results are evaluated on the offset curve. Local parameters 0 .. 1; a located parameter is a
// spline parameter a + (b - a) u. Location tolerances are Manhattan distances in model units.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool BezierProjectPoint(const double* control, int n, double offset, CKPoint q, double* u,
                        CKPoint* foot, double* distance);
bool BezierLocatePoint(const double* control, int n, double offset, CKPoint q, double tolerance,
                       double a, double b, double* t, double* distance);
bool BezierProjectNewton(const double* control, int n, double offset, CKPoint q, double* u);
bool BezierProjectGuess(const double* control, int n, double offset, CKPoint q, double* u);
bool PointInTangentCone(CKPoint s, CKPoint e, CKPoint t1, CKPoint t2, CKPoint q, double tolerance);
bool ConeContains(CKPoint t1, CKPoint t2, CKPoint d, double slack);

}  // namespace velmora::kernel
