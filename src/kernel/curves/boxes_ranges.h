// Boxes, per-type boxes and curve parameter ranges.
//
// Boxes are plain values (xmin, ymin, xmax, ymax) in model units; the functions fill or change
// the box they are given and return it. Box overlaps compare with the model tolerance (plus a
// margin where given); parameter range tests with the resolution. A valid range has start value
// <= end value; the range setters keep the curve's box current (CurveUpdateBox).
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cmath>

namespace velmora::kernel {

CKBox* BoxFromPoint(CKPoint p, CKBox* box);
CKBox* BoxExtend(CKBox* box, CKPoint p);
CKBox* BoxOfPoints(const CKPoint* points, int n, CKBox* box);
// Box of n homogeneous points (x*w, y*w, w); null when a weight is not above the resolution.
CKBox* BoxOfHomogeneous(const double* points, int n, CKBox* box);
inline CKBox* BoxUnion(CKBox* box, const CKBox* other) {
    box->xmin = std::fmin(box->xmin, other->xmin);
    box->ymin = std::fmin(box->ymin, other->ymin);
    box->xmax = std::fmax(box->xmax, other->xmax);
    box->ymax = std::fmax(box->ymax, other->ymax);
    return box;
}
CKBox* BoxUnionInto(const CKBox* a, const CKBox* b, CKBox* out);
CKBox* BoxCopy(const CKBox* source, CKBox* target);
CKBox* BoxGrow(CKBox* box, double distance);
CKBox* BoxFromCentreSize(const CKPoint* centre, double width, double height, CKBox* box);
CKPoint BoxCentre(const CKBox* box);
double BoxWidth(const CKBox* box);
double BoxHeight(const CKBox* box);
bool BoxesOverlapMargin(const CKBox* a, const CKBox* b, double margin);
bool BoxesOverlap(const CKBox* a, const CKBox* b);
bool BoxesOverlapTol(const CKBox* a, const CKBox* b, double distance);
bool BoxContainsPoint(const CKBox* box, CKPoint p, double tol);

CKBox* LineBox(const CKLine* line, double lo, double hi, CKBox* box);
CKBox* ArcBox(const CKArc* arc, double lo, double hi, CKBox* box);
double LineManhattanLength(const CKLine* line);
CKLine* LineRecordAllocUnpooled(CKPoint a, CKPoint b);
void LineRecordFreeUnpooled(CKLine* line);
bool ArcIsZeroRadius(const CKArc* arc);
bool ArcRadiusChecked(const CKArc* arc, double* radius);

CKCurve* CurveSetStart(CKCurve* curve, CKParam p);
CKCurve* CurveSetEnd(CKCurve* curve, CKParam p);
CKCurve* CurveSetStartChecked(CKCurve* curve, CKParam p);
CKCurve* CurveSetEndChecked(CKCurve* curve, CKParam p);
CKCurve* CurveSetRange(CKCurve* curve, const CKParam* start, const CKParam* end);
CKCurve* CurveSetStartValue(CKCurve* curve, double value);
CKCurve* CurveSetEndValue(CKCurve* curve, double value);
CKCurve* CurveSetRangeValues(CKCurve* curve, double start, double end);

int ParamRangeSide(const CKCurve* curve, double t);
bool ParamInRange(const CKCurve* curve, double t);
int ParamRecRangeSide(const CKCurve* curve, const CKParam* p);
bool ParamRecInRange(const CKCurve* curve, const CKParam* p);
bool RangesOverlap(double a0, double a1, double b0, double b1);
void MinMax(double a, double b, double* smaller, double* larger);
CKParam* ParamSyncIndex(CKParam* p);
CKParam* ParamSyncByType(const CKCurve* curve, CKParam* p);

// Reverses the geometry in place and maps the range: a line or an arc within its record by
// 1 - value; an arc whose range runs onto the complementary half (a full circle) by 2 - value,
// its record becoming the complementary half reversed so that 0 .. 2 stays a valid range.
CKCurve* CurveReverse(CKCurve* curve);

}  // namespace velmora::kernel
