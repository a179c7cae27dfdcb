#include "kernel/splines/bernstein.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

bool BernsteinMultiply(const double* a, int na, const double* b, int nb, double* out) {
return false;
}

bool BezierDotProduct(const double* a, int na, const double* b, int nb, double* out) {
return false;
}

bool BezierHomogDotProduct(const double* a, int na, const double* b, int nb, double* out) {
return false;
}

bool BezierHomogCrossProduct(const double* a, int na, const double* b, int nb, double* out) {
return false;
}

bool BezierCrossDerivative(const double* d, int n, double* out) {
return false;
}

bool BezierDerivativeNumerator(const double* p, int n, double* out) {
return false;
}

int BernsteinRoots(const double* c, int n, CKList* roots) {
return 0;
}

int BernsteinIsolateRoots(const double* base, const double* current, int n, double a, int zerosAtA, double b, int zerosAtB, CKList* roots) {
return 0;
}

int BernsteinNewtonRoot(const double* c, int n, double guess, double a, double b, double* t) {
return 0;
}

int BernsteinNewtonRootUnit(const double* c, int n, double guess, double* t) {
return 0;
}

int BernsteinMultipleRoot(const double* c, int n, double start, double a, double b, double* t) {
return 0;
}

int RootListAddRoot(CKList* roots, double t, int multiplicity) {
return 0;
}

int RootListAddInterval(CKList* roots, double a, double b) {
return 0;
}

void RootListClassifyInterval(const double* c, int n, CKNode* node) {

}

void RootListFree(CKList* roots) {

}

}  // namespace velmora::kernel
