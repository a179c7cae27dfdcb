#include "kernel/splines/pcurve_offset_runs.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace velmora::kernel {

int PcurveOffsetFrom(const CKPcurve* pcurve, int start, double d, CKPcurve* out) {
return 0;
}

int PcurveOffsetRun(const CKVertex* vertices, int count, double d, CKPcurve* out) {
return 0;
}

int BulgeTrimCorner(CKBulgeSegment* a, CKBulgeSegment* b) {
return 0;
}

bool PcurveOffsetStartPoint(const CKVertex* vertices, double d, CKPoint* out) {
return false;
}

}  // namespace velmora::kernel
