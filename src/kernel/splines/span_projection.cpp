#include "kernel/splines/span_projection.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

bool BezierProjectPoint(const double* control, int n, double offset, CKPoint q, double* u, CKPoint* foot, double* distance) {
return false;
}

bool BezierLocatePoint(const double* control, int n, double offset, CKPoint q, double tolerance, double a, double b, double* t, double* distance) {
return false;
}

bool BezierProjectNewton(const double* control, int n, double offset, CKPoint q, double* u) {
return false;
}

bool BezierProjectGuess(const double* control, int n, double offset, CKPoint q, double* u) {
return false;
}

bool PointInTangentCone(CKPoint s, CKPoint e, CKPoint t1, CKPoint t2, CKPoint q, double tolerance) {
return false;
}

bool ConeContains(CKPoint t1, CKPoint t2, CKPoint d, double slack) {
return false;
}

}  // namespace velmora::kernel
