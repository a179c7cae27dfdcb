// Offset runs of a pcurve: each call builds one offset piece, joining neighbouring offset
// segments with corner arcs where they separate and trimming them where they overlap, and says
// how many input vertices it consumed so the next piece starts there.
//
// Positive distances offset to the right of travel. The output pcurve is prepared by the caller
// (its first vertex is set here; segments are appended with the pcurve builders). Corner tests
// scale with d^2 and compare with the resolution; closure compares with the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

int PcurveOffsetFrom(const CKPcurve* pcurve, int start, double d, CKPcurve* out);
int PcurveOffsetRun(const CKVertex* vertices, int count, double d, CKPcurve* out);
// 1 both trimmed at their common point, 0 ambiguous, -1 a would vanish, -2 b would vanish,
// -3 they do not meet. a ends where b begins.
int BulgeTrimCorner(CKBulgeSegment* a, CKBulgeSegment* b);
bool PcurveOffsetStartPoint(const CKVertex* vertices, double d, CKPoint* out);

}  // namespace velmora::kernel
