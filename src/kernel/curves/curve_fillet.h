// Fillet between two curves: the circle of a given radius that touches both, near the closest
// pair of their end points.
//
// A first estimate comes from the end tangents; Newton steps on both curve parameters follow,
// at most 20 iterations. Outputs: the parameters on both curves (values change, indices stay
// those of the estimate), the two tangent points and the centre. The curves are never changed.
// Points compare with the model tolerance, parameters and directions with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// True when the iteration converged; param1 and param2 may be null.
bool CurveFillet(const CKCurve* c1, const CKCurve* c2, double r, CKParam* param1, CKParam* param2,
                 CKPoint* point1, CKPoint* point2, CKPoint* centre);
bool FilletSolve(const CKCurve* c1, const CKParam* param1, const CKCurve* c2, const CKParam* param2,
                 double r, CKPoint* point1, CKPoint* point2, CKPoint* centre, CKParam* out1,
                 CKParam* out2);
// A parameter that is not free stays fixed; with free1 false, fixedPoint1 stands for the first
// curve (a point the circle must pass through).
bool FilletIterate(const CKCurve* c1, const CKParam* param1, bool free1, CKPoint fixedPoint1,
                   const CKCurve* c2, const CKParam* param2, bool free2, double r, CKPoint* point1,
                   CKParam* paramOut1, CKPoint* point2, CKParam* paramOut2, CKPoint* centre);

}  // namespace velmora::kernel
