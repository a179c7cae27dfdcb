// Bernstein polynomials on 0 .. 1: products kept in Bernstein form and the roots of a scalar
// polynomial by sign-change isolation, subdivision and Newton iteration.
//
// A scalar polynomial of n coefficients has degree n - 1; a vector polynomial holds n points of
// dim doubles (2 for (x, y), 3 for (x*w, y*w, w)). Products write into the caller's array of
// na + nb - 1 entries (pairs for the homogeneous products) and return false only when their
// binomial table cannot be allocated. Root lists hold CKRoot records (kernel allocator) in
// increasing parameter order; the caller frees them (RootListFree). Coefficients compare with
// the model tolerance, parameters with the resolution. The derivative used by the callers is
// the difference polynomial c[i+1] - c[i] without the degree factor.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// kind > 0: a root of that multiplicity at t; -1: the polynomial vanishes on t .. end; -2: such
// an interval across which the polynomial keeps its sign.
struct CKRoot {
    double t;
    double end;
    int32_t kind;
};

bool BernsteinMultiply(const double* a, int na, const double* b, int nb, double* out);
bool BezierDotProduct(const double* a, int na, const double* b, int nb, double* out);
bool BezierHomogDotProduct(const double* a, int na, const double* b, int nb, double* out);
bool BezierHomogCrossProduct(const double* a, int na, const double* b, int nb, double* out);
// D(t) x D'(t) of a 2-D polynomial of n points: 2n - 3 coefficients (n >= 2).
bool BezierCrossDerivative(const double* d, int n, double* out);
// A'w - Aw' of a homogeneous polynomial of n points: 2n - 3 points of (x, y).
bool BezierDerivativeNumerator(const double* p, int n, double* out);

// Appends the roots and zero intervals in 0 .. 1; returns how many records it added.
int BernsteinRoots(const double* c, int n, CKList* roots);
// The step on the piece a .. b whose coefficients there are `current`; -1 when a buffer fails.
int BernsteinIsolateRoots(const double* base, const double* current, int n, double a, int zerosAtA,
                          double b, int zerosAtB, CKList* roots);
// 1 when a root was found (t set), 0 otherwise.
int BernsteinNewtonRoot(const double* c, int n, double guess, double a, double b, double* t);
int BernsteinNewtonRootUnit(const double* c, int n, double guess, double* t);
// The multiplicity (>= 1), 0 on failure, -1 on a vanishing derivative away from a root.
int BernsteinMultipleRoot(const double* c, int n, double start, double a, double b, double* t);
int RootListAddRoot(CKList* roots, double t, int multiplicity);
int RootListAddInterval(CKList* roots, double a, double b);
void RootListClassifyInterval(const double* c, int n, CKNode* node);
void RootListFree(CKList* roots);  // the records and the list

}  // namespace velmora::kernel
