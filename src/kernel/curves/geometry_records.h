// The per-type geometry records of curves: lines, corners, arcs, splines and pcurves.
//
// Lines run over 0 .. 1 from start to end. Arcs hold a bulge segment (see bulge_segments.h) and
// a zero-radius mark: a marked arc stands for its centre, its segment being a real arc of a
// substitute radius (a fraction of the model size) that only supplies directions. Spline
// records hold homogeneous control points (x*w, y*w, w), count + order knots and an offset
// distance (the curve is the base spline moved that far to the right of travel); their range is
// knot[order - 1] .. knot[count]. Line and arc records come from their pools (kernel_memory.h).
// Radii compare with the model tolerance (the resolution for corner arcs), parameters with the
// resolution. Builders return the record, or null (nothing left allocated) when allocation fails
// or the geometry routine refuses the input.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace velmora::kernel {

// An arc record's point at exactly 0 or 1 where that is its segment's end point to the bit, so
// that the evaluation can be skipped; false where the evaluation must decide. The rational
// form's weights there are 1 and 0 and its denominator 1, so the result is the end point plus
// two products with zero. Those zeros leave a non-zero coordinate as it is when every product
// is finite (coordinates below 1e300 and a finite bulge keep the middle control point finite;
// an infinite one makes it no number). A zero coordinate would take the sign of the sum of
// zeros: those go the full way.
inline bool ArcRecordEndExact(const CKArc* arc, double t, CKPoint* point) {
    if (arc->zeroRadius || (t != 0.0 && t != 1.0)) return false;
    const CKBulgeSegment& s = arc->segment;
    constexpr double big = 1e300;
    if (!(std::fabs(s.start.x) < big && std::fabs(s.start.y) < big && std::fabs(s.end.x) < big &&
          std::fabs(s.end.y) < big && std::isfinite(s.bulge)))
        return false;
    const CKPoint p = t == 0.0 ? s.start : s.end;
    if (p.x == 0.0 || p.y == 0.0) return false;
    *point = p;
    return true;
}

// A line record's interpolation at exactly 0 or 1 is (1 - t) a + t b with weights 1 and 0: the
// product with zero is a zero, which leaves a non-zero finite coordinate as it is. True where
// every coordinate is so and the ends may be read for the points there; zeros (which take the
// sign of a sum of zeros), infinities and no numbers go the full way.
// Every line made asks it for its box: the four coordinates are tested on their bits at once, a
// non-zero finite magnitude lying between the smallest subnormal's bits and the largest finite's.
inline bool LineRecordEndsExact(const CKLine* line) {
    const CKPoint a = line->start, b = line->end;
    auto plain = [](double v) {
        const uint64_t magnitude = std::bit_cast<uint64_t>(v) & 0x7fffffffffffffffULL;
        return magnitude - 1 < 0x7fefffffffffffffULL;
    };
    return plain(a.x) & plain(a.y) & plain(b.x) & plain(b.y);
}

// CurveUpdateBox of a line over 0 .. 1 whose ends read exactly (LineRecordEndsExact): LineBox's
// BoxFromPoint of the start, then BoxExtend with the end. Inline for the builders of lines.
inline void LineRecordEndsBox(const CKLine* line, CKBox* out) {
    const CKPoint a = line->start, b = line->end;
    CKBox box{a.x, a.y, a.x, a.y};
    if (b.x < box.xmin) box.xmin = b.x; else if (b.x > box.xmax) box.xmax = b.x;
    if (b.y < box.ymin) box.ymin = b.y; else if (b.y > box.ymax) box.ymax = b.y;
    *out = box;
}

// ArcRecordPointTangent at 0 where ArcRecordEndExact gives the point: the tangent there is the
// segment's start tangent to the bit (the evaluation's weights leave its denominator 1 and its
// terms those of BulgeStartTangent, with a finite bulge). False where the evaluation must decide.
bool ArcRecordStartExact(const CKArc* arc, CKPoint* point, CKPoint* tangent);

CKLine* LineRecordAlloc();
void LineRecordFree(CKLine* line);  // never a curve's record: CurveFreeGeometry gives that back
CKLine* LineRecordNew(CKPoint a, CKPoint b);
CKLine* LineRecordInit(CKPoint a, CKPoint b, CKLine* record);
CKLine* LineRecordCopy(const CKLine* record);
CKLine* LineRecordCopyInto(const CKLine* source, CKLine* target);
void LineRecordEvaluate(const CKLine* line, double t, int order, CKPoint* out);
void LineRecordPointTangent(const CKLine* line, double t, CKPoint* point, CKPoint* tangent);
double LineRecordProject(const CKLine* line, CKPoint p, CKPoint* foot);
void LineRecordOffset(const CKLine* source, double dist, CKLine* target);
// LineRecordOffset with the record's unit direction known: `unit` is what VecNormalise gives for
// end minus start, {0, 0} where it refuses (the offset then keeps the line where it is). Inline:
// every line of every offset is moved here.
inline void LineRecordOffsetAlong(const CKLine* source, CKPoint unit, double dist, CKLine* target) {
    const CKPoint shift{dist * unit.y, -dist * unit.x};
    const CKLine s = *source;
    *target = CKLine{{s.start.x + shift.x, s.start.y + shift.y}, {s.end.x + shift.x, s.end.y + shift.y}};
}
double LineRecordLength(const CKLine* line, double from, double to);
void LineRecordReverse(const CKLine* source, CKLine* target);
bool LineRecordBulgeSegment(const CKLine* line, double from, double to, CKPoint* p0, CKPoint* p1,
                            double* bulge);

CKCorner* CornerRecordNew(CKPoint point, CKPoint tIn, CKPoint tOut);
CKCorner* CornerRecordCopy(const CKCorner* corner);
void CornerRecordFree(CKCorner* corner);
bool CornerRecordEvaluate(const CKCorner* corner, double t, int order, CKPoint* out);
bool CornerRecordPointTangent(const CKCorner* corner, double t, CKPoint* point, CKPoint* tangent);
bool CornerRecordOffset(const CKCorner* corner, double d, CKArc* arc);

CKArc* ArcRecordAlloc();
void ArcRecordFree(CKArc* arc);
CKArc* ArcRecordCopy(const CKArc* arc);
CKArc* ArcRecordCopyInto(const CKArc* source, CKArc* target);
CKArc* ArcRecordFromBulge(CKPoint p0, CKPoint p1, double bulge, CKArc* record);
// Fills the record; returns the end value of the range (1.0, or 2.0 for a full circle).
double ArcRecordFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                           int direction, CKArc* record);
CKArc* ArcRecordNewFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                              int direction, double* endValue);
CKArc* CircleRecordInit(CKPoint centre, double radius, CKArc* record);
CKArc* CircleRecordNew(CKPoint centre, double radius);
CKArc* CircleRecordThroughPointInit(CKPoint centre, CKPoint point, CKArc* record);
CKArc* CircleRecordThroughPoint(CKPoint centre, CKPoint point);
CKArc* ArcRecordThreePoints(CKPoint p0, CKPoint pm, CKPoint p1);
CKArc* ArcRecordCentreEnds(CKPoint centre, CKPoint p0, CKPoint p1, int direction);
CKArc* ArcRecordStartTangentEnd(CKPoint p0, CKPoint t0, CKPoint p1);
CKArc* ArcRecordEndTangent(CKPoint p0, CKPoint p1, CKPoint t1);
CKArc* ArcRecordTwoTangents(CKPoint p0, CKPoint p1, CKPoint t0, CKPoint t1);
CKArc* ArcRecordCornerRadius(CKPoint corner, double radius, CKPoint tIn, CKPoint tOut);
CKArc* ArcRecordCornerTwoPoints(CKPoint p, CKPoint q, CKPoint tP, CKPoint tQ, double radius);
bool ArcRecordOffset(const CKArc* source, double d, CKArc* target);

CKSpline* SplineRecordNew(int count, int order);
void SplineRecordSetControlPoints(const double* points, CKSpline* record);
void SplineRecordSetPlainControlPoints(const CKPoint* points, CKSpline* record);
void SplineRecordSetKnots(const double* knots, CKSpline* record);
void SplineRecordUniformKnots(CKSpline* record);
void SplineRecordClampedKnots(CKSpline* record);
CKSpline* SplineRecordCopy(const CKSpline* record);
bool SplineRecordCopyCache(const CKSpline* source, CKSpline* target);
void SplineRecordFree(CKSpline* record);
void SplineRecordFreeCache(CKSpline* record);
CKSpline* SplineRecordSubRange(const CKSpline* record, const CKParam* from, const CKParam* to);
CKBox* SplineRecordBox(const CKSpline* record, CKBox* box);
bool SplineRecordPolygonClosed(const CKSpline* record);
void SplineRecordTranslate(CKSpline* record, CKPoint v);
// Scaling about a centre by s (t = (1 - s) centre): the offset distance scales by |s|.
void SplineRecordScaleAbout(CKSpline* record, CKPoint t, double s);
void SplineRecordRotate(CKSpline* record, CKPoint centre, double c, double s);
void SplineRecordMirror(CKSpline* record, CKPoint point, CKPoint n);
// An offset spline needs a conformal map; its offset scales by sign(det) sqrt(|det|), the
// map's length factor with the side flipped by a reflection.
bool SplineRecordTransform(CKSpline* record, const CKTransform* t);

CKPcurve* PcurveRecordNew(int capacity, int count);
bool PcurveRecordBox(const CKPcurve* record, double from, double to, CKBox* box);
bool PcurveRecordBoxAddLast(const CKPcurve* record, CKBox* box);
void PcurveRecordFree(CKPcurve* record);

bool CurveGeometryCopy(const CKCurve* source, CKCurve* target);
bool SplineCurveGeometryCopy(const CKCurve* source, CKCurve* target);

}  // namespace velmora::kernel
