#include "kernel/splines/axis_crossings.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

int BezierAxisCrossings(const CKBezierSpan* span, int side, CKList* list) {
return 0;
}

int BezierCoordMonotone(const double* control, int n, int weightPos, int coordPos) {
return 0;
}

bool BezierCoordBounds(const double* control, int n, int weightPos, int coordPos, int sign, double* min, int* imin, double* max, int* imax) {
return false;
}

}  // namespace velmora::kernel
