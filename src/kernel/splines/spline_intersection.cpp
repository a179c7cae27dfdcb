#include "kernel/splines/spline_intersection.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

CKSplineArgs SplineArgsOf(const CKSpline* record, CKParam start, CKParam end) {
return {};
}

int SplineSplineIntersect(const CKSplineArgs* a, const CKSplineArgs* b, CKList* list) {
return 0;
}

int SplineSelfIntersect(const CKSplineArgs* a, CKList* list) {
return 0;
}

int SplineLineIntersect(const CKSplineArgs* a, const CKLine* line, CKList* list) {
return 0;
}

int SplineArcIntersect(const CKSplineArgs* a, const CKArc* arc, CKList* list) {
return 0;
}

void SplineSpanBezier(const double* control, int order, const double* knots, CKParam start, CKParam end, double* piece, double* t0, double* t1) {

}

}  // namespace velmora::kernel
