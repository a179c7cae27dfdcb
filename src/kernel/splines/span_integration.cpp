#include "kernel/splines/span_integration.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

void BezierIntegrate(const double* control, int n, double offset, double a, double b, int k, int m, double tolerance, CKIntegrand integrand, double* result) {

}

}  // namespace velmora::kernel
