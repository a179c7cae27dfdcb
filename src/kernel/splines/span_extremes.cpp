#include "kernel/splines/span_extremes.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

bool BezierCurvatureAt(const double* control, int n, double t, double* out) {
return false;
}

int BezierCurvatureExtremaPoly(const double* control, int n, double a, double b, int span, int* sign, CKList* list) {
return 0;
}

int BezierCurvatureExtremaRational(const double* control, int n, double a, double b, int span, int* sign, CKList* list) {
return 0;
}

int BezierCurvatureExtremaUnit(const double* control, int n, CKList* list) {
return 0;
}

int CurvatureExtremumAdd(const double* control, int n, double u, double a, double b, int span, CKList* list) {
return 0;
}

void BezierCoordExtremes(const double* pairs, int n, double a, double b, int span, CKList* list) {

}

void BezierCoordExtremesIn(const double* pairs, int n, double a, double b, int span, CKList* list) {

}

bool BezierCoordRange(const double* values, int stride, int n, int weightPos, int coordPos, double* max, int* imax, double* min, int* imin) {
return false;
}

bool BezierCoordMax(const double* pairs, int n, double* value, int* index) {
return false;
}

bool BezierCoordMin(const double* pairs, int n, double* value, int* index) {
return false;
}

bool BezierCoordCritical(const double* pairs, int n, double start, double* u, double* value) {
return false;
}

bool BezierCoordGlobalExtreme(const double* pairs, int n, bool seekMax, double* u, double* value) {
return false;
}

bool BezierCoordBetterIn(const double* piece, int n, const double* whole, bool seekMax, double a, double b, double* u, double* best) {
return false;
}

bool BezierCoordBelowLevel(const double* piece, int n, double level, double a, double b, double* u, double* value) {
return false;
}

void ExtremumListAdd(CKList* list, double t, int span, double value, int sign) {

}

}  // namespace velmora::kernel
