#include "kernel/splines/span_drivers.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

int SplineExtremes(const double* control, int count, int order, const double* knots, double offset, CKParam start, CKParam end, int axis, CKList* list) {
return 0;
}

int SplineCurvatureExtremes(const double* control, int count, int order, const double* knots, CKList* list) {
return 0;
}

bool SplineNearestPoint(const double* control, int count, int order, const double* knots, double offset, CKParam start, CKParam end, CKPoint point, double* best, CKParam* param, CKPoint* foot) {
return false;
}

bool SplineIntegrate(const double* control, int count, int order, const double* knots, double offset, CKParam start, CKParam end, int k, int m, double tolerance, CKIntegrand integrand, double* result) {
return false;
}

bool SplineLocatePoint(const double* control, int count, int order, const double* knots, double offset, CKParam start, CKParam end, CKPoint point, double tolerance, double* best, CKParam* param, double* distance) {
return false;
}

bool SplineOffsetCusp(const double* control, int count, int order, const double* knots, double d, double x, CKParam a, CKParam b, CKParam* result) {
return false;
}

bool SplineOffsetCuspNewton(const double* control, int count, int order, const double* knots, double d, double x, CKParam a, CKParam b, CKParam* t) {
return false;
}

double* SplineSpanControlPoints(const double* control, int count, int order, const double* knots) {
return nullptr;
}

}  // namespace velmora::kernel
