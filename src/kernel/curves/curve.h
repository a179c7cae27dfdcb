// The curve object: allocation, copy, free, evaluation, boxes and per-type accessors.
//
// Every curve is one CKCurve: a type tag, its own geometry record, the box of the geometry over
// the current parameter range and that range (start value <= end value). Operations dispatch on
// the tag: 0 line, 1 arc, 2 pcurve or 6 corner, every other tag to the spline family (3, 4 and 5
// behave alike unless named). Curve objects are pooled; CurveFree gives the object back and frees
// its geometry, and is the element-free function owners pass to ListFreeWith. Derivatives are
// with respect to the curve parameter; a positive offset distance lies to the right of travel.
// Parameters compare with the resolution. Evaluation failures are reported by the result only.
// A line's record may share its curve's block (CurveLineAlloc): a curve's geometry goes back
// through CurveFreeGeometry only and never passes to another curve.
#pragma once

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/kernel_records.h"

#include <cstdint>

namespace velmora::kernel {

CKCurve* CurveAlloc();
CKCurve* CurveNew();
// CurveLineAlloc with the curve and the record each from its own pool.
CKCurve* CurveLineAllocSeparate();

// A curve of type line with its line record, every other field and the record's points left for
// the caller; null on failure. While the curve and line pools are plain (no slot array, no
// capacity) the record shares the curve's block, right after the curve: most curves are lines,
// made and freed with their record, in one allocation and one free where two were. The curve and
// the record still count as one live object each. Debug builds, whose pools track every object
// they hand out, keep the two separate. Inline: the offsets make a line for every edge they keep.
inline CKCurve* CurveLineAlloc() {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    static_assert(sizeof(CKCurve) % alignof(CKLine) == 0, "a line record right after its curve");
    CKPool* curves = CurvePool();
    CKPool* lines = LinePool();
    if (!curves->slots && curves->capacity <= 0 && !lines->slots && lines->capacity <= 0) {
        auto* curve = static_cast<CKCurve*>(MemAllocSmall(sizeof(CKCurve) + sizeof(CKLine)));
        if (!curve) return nullptr;
        ++curves->liveCount;
        ++lines->liveCount;
        curve->type = kCurveLine;
        curve->geometry = reinterpret_cast<unsigned char*>(curve) + sizeof(CKCurve);
        return curve;
    }
#endif
    return CurveLineAllocSeparate();
}

// True where a line curve's record is the one CurveLineAlloc put in the curve's own block (never
// in debug builds).
inline bool CurveLineInBlock(const CKCurve* curve) {
#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
    (void)curve;
    return false;
#else
    return reinterpret_cast<uintptr_t>(curve->geometry) == reinterpret_cast<uintptr_t>(curve) + sizeof(CKCurve);
#endif
}
void CurveFreeGeometry(CKCurve* curve);
void CurveFree(CKCurve* curve);
void CurveFreeElement(void* curve);  // CurveFree for ListFreeWith

// CurveFree, its most common case inline for the frees of whole loops: a line whose record shares
// its block, from a plain pool (the counts kept as the give of each would keep them).
inline void CurveFreeInline(CKCurve* curve) {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    CKPool* curves = CurvePool();
    if (curve && curve->type == kCurveLine && !curves->slots && CurveLineInBlock(curve)) {
        if (VELMORA_NEVER(curves->liveCount <= 0)) return;
        CKPool* lines = LinePool();
        if (!VELMORA_NEVER(lines->liveCount <= 0)) --lines->liveCount;
        --curves->liveCount;
        MemFreeSmall(curve, sizeof(CKCurve) + sizeof(CKLine));
        return;
    }
#endif
    CurveFree(curve);
}
CKCurve* CurveCopy(const CKCurve* curve);

// out holds order + 1 points: the point and the derivatives 1 .. order.
bool CurveEvaluate(const CKCurve* curve, const CKParam* param, int order, CKPoint* out);
bool CurvePointAt(const CKCurve* curve, const CKParam* param, CKPoint* point);
bool CurvePointTangentAt(const CKCurve* curve, const CKParam* param, CKPoint* point,
                         CKPoint* tangent);
bool CurveTangentAt(const CKCurve* curve, const CKParam* param, CKPoint* tangent);
double CurveTangentAngleAt(const CKCurve* curve, const CKParam* param);
bool CurveStartPoint(const CKCurve* curve, CKPoint* point);
bool CurveStartTangent(const CKCurve* curve, CKPoint* tangent);
bool CurveStartPointTangent(const CKCurve* curve, CKPoint* point, CKPoint* tangent);
double CurveStartAngle(const CKCurve* curve);
bool CurveEndPoint(const CKCurve* curve, CKPoint* point);
bool CurveEndTangent(const CKCurve* curve, CKPoint* tangent);
bool CurveEndPointTangent(const CKCurve* curve, CKPoint* point, CKPoint* tangent);
double CurveEndAngle(const CKCurve* curve);
bool CurveOffsetEvaluate(const CKCurve* curve, const CKParam* param, int order, double distance,
                         CKPoint* out);
bool CurveOffsetPointAt(const CKCurve* curve, const CKParam* param, double distance,
                        CKPoint* point);
// n >= 2 points evenly spaced from `from` to `to` (null: the range ends).
bool CurveSample(const CKCurve* curve, const CKParam* from, const CKParam* to, int n,
                 CKPoint* points, CKPoint* startTangent, CKPoint* endTangent);

void CurveUpdateBox(CKCurve* curve);
bool CurveListBox(const CKList* curves, CKBox* box);
bool CurveListBoxUnion(const CKList* curves, CKBox* box);

bool CurveArcData(const CKCurve* curve, CKPoint* centre, double* radius, double* startAngle,
                  double* sweep, int* direction);
double CurveArcRadius(const CKCurve* curve);
bool CurveArcCentre(const CKCurve* curve, CKPoint* centre);
int CurveArcDirection(const CKCurve* curve);
double CurveArcSweep(const CKCurve* curve);
// The direction angle from the centre to the point at the start parameter (a query: the curve
// is left as it is; a start value of 2 or more is read as 2).
double CurveArcStartAngle(const CKCurve* curve);
double CurveArcAngleAt(const CKCurve* curve, double t);
bool CurveArcParamAt(const CKCurve* curve, double angle, CKParam* param);
bool CurveBulgeSegment(const CKCurve* curve, CKPoint* start, CKPoint* end, double* bulge);
int CurvePcurveVertexCount(const CKCurve* curve);
bool CurvePcurveSegment(const CKCurve* curve, int i, bool* isArc, CKPoint* centre, CKPoint* end,
                        double* radius, double* startAngle, double* sweep, int* direction);
bool CurvePcurveVertex(const CKCurve* curve, int i, CKPoint* p0, CKPoint* p1, double* bulge);
bool CurvePcurveTrim(CKCurve* curve, const CKParam* from, const CKParam* to);
bool CurveEllipseToSpline(CKCurve* curve);

}  // namespace velmora::kernel
