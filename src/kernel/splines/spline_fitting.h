// Knot vectors and cubic fits through points.
//
// Fit points and control points are (x, y) pairs in model units; fitted splines are cubic
// (order 4) with count + 4 knots and the parameter knot[3] .. knot[count]. An open fit of n points
// has count = n + 2 control points, a closed fit count = n + 3. Derivatives (end conditions) are
// with respect to the spline parameter. Chords and knot steps must exceed the resolution, pivots
// of the linear systems likewise; every routine then returns false and leaves its outputs
// undefined. Work arrays are freed before returning.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

int KnotsUniform(int count, int order, double* knots);
int KnotsClampedUniform(int count, int order, double* knots);
void KnotsEllipse(int n, double* knots);
bool KnotsForFit(const CKPoint* points, int count, int kind, double* knots);
bool KnotsForClosedFit(const CKPoint* points, int count, int kind, double* knots);
bool DerivativeThreePoints(CKPoint a, CKPoint b, CKPoint g, double t0, double t1, double t2,
                           CKPoint* out);
bool ChordAlongDirection(CKPoint chord, CKPoint direction, CKPoint* out);
bool SplineFitStartDerivative(const CKPoint* points, int count, const double* knots, int kind,
                              const CKPoint* vector, CKPoint* out);
bool SplineFitEndDerivative(const CKPoint* points, int count, const double* knots, int kind,
                            const CKPoint* vector, CKPoint* out);
bool SplineFitSolveOpen(const CKPoint* points, int count, const double* knots, CKPoint d0, CKPoint dn,
                        CKPoint* control);
bool SplineFitSolveClosedClamped(const CKPoint* points, int count, const double* knots,
                                 CKPoint* control);
void SplineUnclampEnd(const double* knots, CKPoint* p0, CKPoint* p1, CKPoint p2);
bool SplineFitSolveClosed(const CKPoint* points, int count, double* knots, CKPoint* control);
bool SplineFitOpen(const CKPoint* points, int count, int kind, const CKPoint* startVector, int startKind,
                   const CKPoint* endVector, int endKind, CKPoint* control, double* knots);
bool SplineFitClosed(const CKPoint* points, int count, int kind, CKPoint* control, double* knots);

}  // namespace velmora::kernel
