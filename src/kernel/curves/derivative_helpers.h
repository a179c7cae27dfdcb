// Numeric helpers on derivative arrays shared by evaluation and offsets.
//
// A homogeneous derivative array holds (order + 1) triples (X(k), Y(k), W(k)) of the stored
// coordinates (x*w, y*w, w); a Cartesian derivative array holds (order + 1) CKPoint, entry k the
// k-th derivative with respect to the curve parameter (entry 0 the point). The unit right-hand
// normal of a tangent (x', y') is (y', -x') / |P'|; a positive offset distance lies to the right
// of travel. Orders above kMaxDerivativeOrder are refused. Speeds and weights compare with the
// resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

inline constexpr int kMaxDerivativeOrder = 15;

// Binomial coefficient k over j from Pascal's triangle (k <= kMaxDerivativeOrder + 1).
double Binomial(int k, int j);

bool HomogeneousToCartesianDerivs(const double* h, int order, CKPoint* out);
// Three polynomials a + b t + c t^2 (coefficients a.xyz, b.xyz, c.xyz): the homogeneous value
// and derivatives up to the order at t into out (order + 1 triples).
void QuadraticPowerEval(const double* coefficients, double t, int order, double* out);
// Derivatives 0 .. order of the speed |P'| from the curve derivatives d[0 .. order + 1].
bool SpeedDerivs(const CKPoint* d, const double* binomials, int order, double* out);
// Derivatives 0 .. order of the unit right-hand normal from d[0 .. order + 1].
bool UnitNormalDerivs(const CKPoint* d, int order, CKPoint* out);
// out[k] = d[k] + dist N(k), k = 0 .. order, from d[0 .. order + 1].
bool OffsetCurveDerivs(const CKPoint* d, double dist, int order, CKPoint* out);
// Signed curvature from the homogeneous point and its first two derivatives (9 doubles).
bool RationalCurvatureFromDerivs(const double* h, double* out);

}  // namespace velmora::kernel
