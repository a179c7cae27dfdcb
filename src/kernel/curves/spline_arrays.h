// Array numerics of the spline family and small linear algebra.
//
// A point array of dimension d holds d doubles per point (3 for homogeneous control points
// (x*w, y*w, w), 2 for plain points). A spline of order k with n control points has n + k knots;
// its span i (k - 1 <= i <= n - 1) runs over knots[i] .. knots[i + 1] and is shaped by control
// points i - k + 1 .. i. Span routines take the k points of one span and the knot window that
// starts at the first of them (the span then runs over window[k - 1] .. window[k]). Knot
// differences and pivots compare with the resolution, Gauss-Jordan and Cramer pivots with the
// model tolerance. Tridiagonal rows read a[i-1] x[i-1] + d[i] x[i] + c[i] x[i+1] with m columns
// per variable; in the cyclic form c[n-1] is row 0's entry in column n - 1 and a[n-1] row n - 1's
// entry in column 0. Scratch buffers are freed before returning.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool KnotSpanLocate(int n, int k, const double* knots, CKParam* p);
void KnotInsertStep(const double* points, int k, const double* knots, int d, double t, double* out);
void SpanClampStart(const double* points, int k, const double* knots, int d, double* out);
void SpanClampEnd(const double* points, int k, const double* knots, int d, double* out);
void SplineSpanToBezier(const double* points, int k, const double* knots, int d, double* out);
bool SplineSpanDerivs(const double* points, int k, const double* knots, int d, double t, int m,
                      double* out);
// The de Boor triangle in a work buffer of k levels of k points (level 0 holds the span's points
// on entry), then the derivative differences: the derivative of order j (j <= m <= k - 1) ends
// in entry 0 of level k - j - 1, still to be multiplied by (k - 1)(k - 2)...(k - j).
void DeBoorDerivTable(double* work, int k, const double* knots, int d, double t, int m);
// The piece between start (null: the range start) and end (null: the range end), both ends
// clamped: outCount = order + j - i control points (j the end span) and outCount + order knots.
bool SplineSubRange(const double* points, int count, int order, const double* knots, int d,
                    const CKParam* start, const CKParam* end, double* outPoints, double* outKnots,
                    int* outCount);
void SnapToKnot(const CKSpline* spline, double tolerance, double* param, int index);

void PointsToHomogeneous(const double* points2d, int n, double* out);
void HomogeneousTranslate(const double* points, int n, CKPoint p, double* out);
void HomogeneousRotate(const double* points, int n, CKPoint p, double c, double s, double* out);
void HomogeneousMirror(const double* points, int n, CKPoint p, CKPoint normal, double* out);
void HomogeneousTransform(const double* points, int n, const CKTransform* t, double* out);

void ArrayCopy(const double* a, int n, double* out);
void ArrayZero(double* a, int n);
void ArraySwap(double* a, double* b, int n);
void ArrayAdd(const double* a, const double* b, int n, double* out);
void ArrayScale(const double* a, double f, int n, double* out);
void ArrayAddScaled(const double* a, double f, const double* b, int n, double* out);
void ArrayDifferences(const double* a, int n, double* out);
bool ArraysClose(const double* a, const double* b, int n, double tolerance);
bool ArraysEqual(const double* a, const double* b, int n);
double ArrayMaxAbs(const double* a, int n);
void BinomialTable(int n, double* out);

bool TridiagSolve(const double* d, const double* a, const double* c, const double* rhs, int n,
                  int m, double* out);
bool TridiagSolveCyclic(const double* d, const double* a, const double* c, const double* rhs, int n,
                        int m, double* out);
// The cyclic system with two extra entries: `first` in row 0, column 2 and `last` in row n - 1,
// column n - 3 (n >= 4). They are folded into the neighbouring rows (row 1 and row n - 2) and the
// cyclic solve answers; the inputs are left as they were.
bool TridiagSolveBordered(const double* d, const double* a, const double* c, double first,
                          double last, const double* rhs, int n, int m, double* out);
bool GaussJordanSolve(double* matrix, const double* rhs, int n, int m, double* out);
// out (r x c) = A (r x n) B (n x c), all row by row.
void MatrixMultiply(const double* a, const double* b, int r, int n, int c, double* out);
bool Solve3x3Cramer(const double* matrix, const double* rhs, double* out);

}  // namespace velmora::kernel
