#include "kernel/splines/span_flattening.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

bool BezierFlattenSpan(const double* control, int n, double offset, double u0, double u1, int spanIndex, double tolerance, const CKBox* clip, bool forward, bool polygonAllowed, bool emitFirst, CKPoint* points, CKParam* params, int capacity, int* count, double* resume) {
return false;
}

double BezierPolygonFlatness(const double* points, int n) {
return 0;
}

void BezierTangentCone(const double* control, int n, int* state, CKPoint* t1, CKPoint* t2) {

}

double TangentTriangleHeight(CKPoint a, CKPoint b, CKPoint t1, CKPoint t2) {
return 0;
}

double ConeChordDeviation(CKPoint a, CKPoint b, int state, CKPoint t1, CKPoint t2) {
return 0;
}

double BezierChordDeviation(const double* control, int n, CKPoint a, CKPoint b, int* state) {
return 0;
}

double BezierSpanDeviation(const double* control, int n, double offset, int* state) {
return 0;
}

}  // namespace velmora::kernel
