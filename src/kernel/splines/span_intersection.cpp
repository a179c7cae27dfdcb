#include "kernel/splines/span_intersection.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

int IntersectionAddMerged(CKList* list, double u1, double a1, double b1, int j1, double u2, double a2, double b2, int j2, CKPoint point, double distance, int kind) {
return 0;
}

int BezierIntersectSpans(const CKBezierSpan* a, const CKBezierSpan* b, CKList* list) {
return 0;
}

int BezierSelfIntersect(const CKBezierSpan* span, CKList* list) {
return 0;
}

int BezierSpansSame(const double* a, int n, double offsetA, const double* b, int m, double offsetB) {
return 0;
}

int ConeHull(CKPoint s, CKPoint e, int state, CKPoint t1, CKPoint t2, CKPoint* out) {
return 0;
}

bool ConesOverlap(CKPoint a1, CKPoint a2, CKPoint b1, CKPoint b2) {
return false;
}

}  // namespace velmora::kernel
