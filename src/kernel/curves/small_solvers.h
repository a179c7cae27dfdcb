// Closed-form solvers and the angle maths of bulge arcs.
//
// Root arrays hold up to two doubles in ascending order unless stated; multiplicity arrays (one
// int per root, 1 simple, 2 double) are optional. Counts: 0, 1, 2 roots, or -1 when the
// polynomial vanishes identically. Coefficient sums compare with the model tolerance, normalised
// coefficients and discriminants with the resolution. A bulge arc (start, bulge w = tan(sweep/4),
// end) has parameter 0 .. 1 and turning angle 0 .. 4 atan(w) (radians).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

namespace velmora::kernel {

int SolveLinear(double a, double b, double* roots, int* multiplicities);
int SolveQuadratic(double a, double b, double c, double* roots, int* multiplicities);
int SolveQuadraticPlain(double a, double b, double c, double* roots);
int SolveBernsteinQuadratic(double b0, double b1, double b2, double* roots, int* multiplicities);
// Stationary points of (a t^2 + b t + c) / (d t^2 + e t + f); 0 roots when either triple
// vanishes (no ratio to differentiate).
int RationalQuadraticStationary(double a, double b, double c, double d, double e, double f,
                                double* roots, int* multiplicities);
bool RationalQuadraticMinimum(double a, double b, double c, double d, double e, double f,
                              double* out);
bool EllipseSplitAngle(double alpha, double beta, double k, double* out);

double ArcParamFromAngle(double phi, double w);
double ArcAngleFromParam(double t, double w);
double TanHalfFromTan(double x);
double BulgeOfSubArc(double w, double a, double b);
double ArcParamBlend(double w, double b, double c, double d);
double BulgeSweep(double w);

}  // namespace velmora::kernel
