// Adaptive Gauss-Legendre integration of a vector integrand along one rational Bezier span.
//
// The span's local parameter u maps to the spline parameter s = a + (b - a) u; derivatives
// handed to the integrand are taken with respect to s. Rules of 2, 4, .. 16 points are tried in
// turn until two agree component by component within the tolerance relative to the rule's
// weighted sum of the integrand's absolute values (its largest component); otherwise the span is
// halved, each half judged on its own scale, so the result is right to about the tolerance
// relative to the integral of |integrand|. Halving stops at a fixed depth: a piece that
// never converges (a non-finite integrand) then gives its last 16-point estimate.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// derivs: k + 1 Cartesian entries (point, then derivatives 1 .. k); result: m doubles.
using CKIntegrand = void (*)(const CKPoint* derivs, double* result);

inline constexpr int kIntegrateMaxDepth = 20;

// The relative tolerance of arc lengths: two successive rules agreeing this closely leave the
// later one right to far better than 1e-9 of the length.
inline constexpr double kLengthRelTolerance = 1e-10;

void BezierIntegrate(const double* control, int n, double offset, double a, double b, int k, int m,
                     double tolerance, CKIntegrand integrand, double* result);

}  // namespace velmora::kernel
