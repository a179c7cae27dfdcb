/*
 * Gives lines, arcs, pcurves, corners and splines one interface: a curve holds a type tag, a
 * pointer to the matching record, a start and end parameter and a cached box. Most calls switch on
 * the tag, cast the record and pass the work to that type's record routines, with ellipses sharing
 * the spline branch. Point and tangent queries meet in CurvePointTangentAt, while derivatives and
 * offsets go through CurveEvaluate. A curve owns its record, so freeing, copying and trimming must
 * keep tag, pointer and pool counts in step. The box is not worked out on reading: code that
 * changes geometry or range has to call CurveUpdateBox before the list boxes use it.
 */
#include "kernel/curves/curve.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>

namespace velmora::kernel {

namespace {
// These casts check nothing; the caller must have tested the type tag first.
const CKLine* LineOf(const CKCurve* c) { return static_cast<const CKLine*>(c->geometry); }
const CKArc* ArcOf(const CKCurve* c) { return static_cast<const CKArc*>(c->geometry); }
const CKPcurve* PcurveOf(const CKCurve* c) { return static_cast<const CKPcurve*>(c->geometry); }
const CKCorner* CornerOf(const CKCurve* c) { return static_cast<const CKCorner*>(c->geometry); }
const CKSpline* SplineOf(const CKCurve* c) { return static_cast<const CKSpline*>(c->geometry); }

// Handed to the pool with each curve given back, so that the record goes along with its curve.
void DestroyCurve(void* object) { CurveFreeGeometry(static_cast<CKCurve*>(object)); }
// A line record is two points and owns nothing further.
void NoDestroy(void*) {}

// The give of a record that goes with its curve's block: the count only, the block is the
// curve's to free. Neither pool can have gained a slot array since (one is made only at a take
// with nothing of its kind alive), so the curve's give frees the block as it stands.
void LineGiveInBlock() {
    CKPool* pool = LinePool();
    // A count already at zero stays there and does not turn negative.
    if (VELMORA_NEVER(pool->liveCount <= 0)) return;
    --pool->liveCount;
}
}  // namespace

// Sets no fields. Type and geometry have to be filled in before the curve can be freed, because
// CurveFreeGeometry reads both.
CKCurve* CurveAlloc() { return static_cast<CKCurve*>(PoolTakeQuick(CurvePool(), sizeof(CKCurve))); }

// The result is a line without a record: evaluation returns false and CurveUpdateBox leaves the
// box alone until geometry is attached. The zero box is a real point at the origin, not an empty
// box, so a union with it would take in the origin.
CKCurve* CurveNew() {
    CKCurve* c = CurveAlloc();
    if (!c) return nullptr;
    c->type = kCurveLine;
    c->geometry = nullptr;
    c->box = CKBox{0.0, 0.0, 0.0, 0.0};
    c->start = CKParam{0.0, 0};
    c->end = CKParam{0.0, 0};
    c->user = 0;
    return c;
}

// Takes the line record from its own pool and not from the curve's block, so freeing returns it
// separately. Range, box and user are left for the caller to set.
CKCurve* CurveLineAllocSeparate() {
    CKCurve* c = CurveAlloc();
    if (!c) return nullptr;
    c->type = kCurveLine;
    c->geometry = PoolTakeQuick(LinePool(), sizeof(CKLine));
    if (!c->geometry) {
        // Geometry is null here, so only the curve itself is given back.
        CurveFree(c);
        return nullptr;
    }
    return c;
}

// The tag selects the pool or record routine, so type must still describe the record when this
// runs; change the tag only after the old record is gone.
void CurveFreeGeometry(CKCurve* curve) {
    if (!curve || !curve->geometry) return;
    switch (curve->type) {
    // LineRecordFree's give, here: most curves freed are lines.
    case kCurveLine:
        // A record inside the curve's block must not be given to the line pool as a slot of its
        // own, since its memory goes with the curve.
        if (CurveLineInBlock(curve)) {
            LineGiveInBlock();
        } else {
            PoolGiveQuick(curve->geometry, LinePool(), NoDestroy, nullptr, sizeof(CKLine));
        }
        break;
    case kCurveArc: ArcRecordFree(static_cast<CKArc*>(curve->geometry)); break;
    case kCurveCorner: CornerRecordFree(static_cast<CKCorner*>(curve->geometry)); break;
    case kCurvePcurve: PcurveRecordFree(static_cast<CKPcurve*>(curve->geometry)); break;
    default: SplineRecordFree(static_cast<CKSpline*>(curve->geometry)); break;
    }
    // Clearing the pointer makes a second call harmless and lets the caller attach a new record.
    curve->geometry = nullptr;
}

// Accepts null. DestroyCurve releases the record while the curve's fields can still be read.
void CurveFree(CKCurve* curve) {
    if (!curve) return;
    PoolGiveQuick(curve, CurvePool(), DestroyCurve, DestroyCurve, sizeof(CKCurve));
}

void CurveFreeElement(void* curve) { CurveFree(static_cast<CKCurve*>(curve)); }

// Makes a deep copy: the new curve has its own record, with range, box and user as in the source.
// Null in gives null out.
CKCurve* CurveCopy(const CKCurve* curve) {
    if (!curve) return nullptr;
    if (curve->type == kCurveLine && curve->geometry) {
        // Most curves copied are lines: their record is two points, copied here.
        CKCurve* copy = CurveLineAlloc();
        if (!copy) return nullptr;
        auto* line = static_cast<CKLine*>(copy->geometry);
        *line = *LineOf(curve);
        *copy = *curve;
        // The assignment of the whole struct also copied the source's pointer; without this line
        // both curves would own one record and free it twice.
        copy->geometry = line;
        return copy;
    }
    // CurveGeometryCopy fills every field of the copy: CurveNew's defaults would all be written over.
    CKCurve* copy = CurveAlloc();
    if (!copy) return nullptr;
    if (!CurveGeometryCopy(curve, copy)) {
        // CurveAlloc set no pointer and the copy failed, so null keeps CurveFree from releasing a
        // record this curve does not own.
        copy->geometry = nullptr;
        CurveFree(copy);
        return nullptr;
    }
    return copy;
}

// Writes the point and the derivatives up to order, so out needs order + 1 entries. A negative
// order or a curve without a record gives false.
bool CurveEvaluate(const CKCurve* curve, const CKParam* param, int order, CKPoint* out) {
    if (!curve || !curve->geometry || order < 0) return false;
    switch (curve->type) {
    case kCurveLine:
        LineRecordEvaluate(LineOf(curve), param->value, order, out);
        return true;
    case kCurveArc:
        return ArcRecordEvaluate(ArcOf(curve), param->value, order, out);
    case kCurvePcurve:
        return PcurveRecordEvaluate(PcurveOf(curve), param->value, order, out);
    case kCurveCorner:
        return CornerRecordEvaluate(CornerOf(curve), param->value, order, out);
    default: {
        // The spline routine takes a parameter it may change; a local copy keeps the caller's
        // const one intact.
        CKParam p = *param;
        return SplineRecordEvaluate(SplineOf(curve), &p, order, out);
    }
    }
}

bool CurvePointAt(const CKCurve* curve, const CKParam* param, CKPoint* point) {
    return CurvePointTangentAt(curve, param, point, nullptr);
}

// Either output may be null. The parameter is not checked here against the curve's start and end.
bool CurvePointTangentAt(const CKCurve* curve, const CKParam* param, CKPoint* point,
                         CKPoint* tangent) {
    if (!curve || !curve->geometry) return false;
    switch (curve->type) {
    case kCurveLine:
        LineRecordPointTangent(LineOf(curve), param->value, point, tangent);
        return true;
    case kCurveArc:
        return ArcRecordPointTangent(ArcOf(curve), param->value, point, tangent);
    case kCurvePcurve:
        return PcurveRecordPointTangent(PcurveOf(curve), param->value, point, tangent);
    case kCurveCorner:
        return CornerRecordPointTangent(CornerOf(curve), param->value, point, tangent);
    default: {
        CKPoint d[2];
        CKParam p = *param;
        // The derivative is only asked for when a tangent is wanted; it is passed on at its own
        // length, not normalised.
        if (!SplineRecordEvaluate(SplineOf(curve), &p, tangent ? 1 : 0, d)) return false;
        if (point) *point = d[0];
        if (tangent) *tangent = d[1];
        return true;
    }
    }
}

bool CurveTangentAt(const CKCurve* curve, const CKParam* param, CKPoint* tangent) {
    return CurvePointTangentAt(curve, param, nullptr, tangent);
}

double CurveTangentAngleAt(const CKCurve* curve, const CKParam* param) {
    CKPoint t;
    // Failure gives 0.0, which is also the angle of a tangent along +x, so callers that need to
    // tell them apart should use CurveTangentAt.
    if (!CurveTangentAt(curve, param, &t)) return 0.0;
    return VecAngle(t);
}

// Start and end mean the curve's current range, not the ends of the underlying record: a line
// trimmed to 0.25 .. 1 starts a quarter of the way along.
bool CurveStartPoint(const CKCurve* c, CKPoint* p) { return CurvePointTangentAt(c, &c->start, p, nullptr); }
bool CurveStartTangent(const CKCurve* c, CKPoint* t) { return CurvePointTangentAt(c, &c->start, nullptr, t); }
bool CurveStartPointTangent(const CKCurve* c, CKPoint* p, CKPoint* t) { return CurvePointTangentAt(c, &c->start, p, t); }
double CurveStartAngle(const CKCurve* c) { return CurveTangentAngleAt(c, &c->start); }
bool CurveEndPoint(const CKCurve* c, CKPoint* p) { return CurvePointTangentAt(c, &c->end, p, nullptr); }
bool CurveEndTangent(const CKCurve* c, CKPoint* t) { return CurvePointTangentAt(c, &c->end, nullptr, t); }
bool CurveEndPointTangent(const CKCurve* c, CKPoint* p, CKPoint* t) { return CurvePointTangentAt(c, &c->end, p, t); }
double CurveEndAngle(const CKCurve* c) { return CurveTangentAngleAt(c, &c->end); }

bool CurveOffsetEvaluate(const CKCurve* curve, const CKParam* param, int order, double distance,
                         CKPoint* out) {
    // The offset direction comes from the tangent, so each order needs one derivative more than it
    // returns. Order 0 already needs the first, and order + 1 must still fit the local array.
    if (order < 0 || order + 1 > kMaxDerivativeOrder) return false;
    CKPoint d[kMaxDerivativeOrder + 1];
    if (!CurveEvaluate(curve, param, order + 1, d)) return false;
    return OffsetCurveDerivs(d, distance, order, out);
}

bool CurveOffsetPointAt(const CKCurve* curve, const CKParam* param, double distance,
                        CKPoint* point) {
    CKPoint out[1];
    if (!CurveOffsetEvaluate(curve, param, 0, distance, out)) return false;
    if (point) *point = out[0];
    return true;
}

// Spaces n points evenly in parameter, not in length, from one end to the other. A null from or to
// takes the curve's own. On failure the points before the failing one have already been written.
bool CurveSample(const CKCurve* curve, const CKParam* from, const CKParam* to, int n,
                 CKPoint* points, CKPoint* startTangent, CKPoint* endTangent) {
    // Two points are the least, since the step divides by n - 1.
    if (n <= 1 || !curve) return false;
    const CKParam a = from ? *from : curve->start;
    const CKParam b = to ? *to : curve->end;
    const double step = (b.value - a.value) / (n - 1);
    for (int i = 0; i < n; ++i) {
        CKParam p = a;
        // The last sample uses the end parameter itself, so rounding in i * step cannot miss it.
        // For 0 .. 1 and n = 5 the values are 0, 0.25, 0.5, 0.75 and 1.
        if (i == n - 1) p = b; else if (i > 0) p.value = a.value + i * step;
        CKPoint* tangent = i == 0 ? startTangent : (i == n - 1 ? endTangent : nullptr);
        if (!CurvePointTangentAt(curve, &p, &points[i], tangent)) return false;
    }
    return true;
}

// Brings the cached box into line with geometry and range. Corners and splines ignore the range: a
// corner's box is its single point, and a spline's is taken from the whole record.
void CurveUpdateBox(CKCurve* curve) {
    if (!curve || !curve->geometry) return;
    const double lo = curve->start.value, hi = curve->end.value;
    switch (curve->type) {
    case kCurveLine: {
        // LineBox of a whole line whose ends it reads (BoxFromPoint, then BoxExtend), spelt out:
        // most boxes worked out are those of lines just made.
        const CKLine* line = LineOf(curve);
        // The short way holds only for the exact full range; a trimmed line needs the ends LineBox
        // works out.
        if (lo == 0.0 && hi == 1.0 && LineRecordEndsExact(line)) {
            LineRecordEndsBox(line, &curve->box);
        } else {
            LineBox(line, lo, hi, &curve->box);
        }
        break;
    }
    case kCurveArc: ArcBox(ArcOf(curve), lo, hi, &curve->box); break;
    case kCurvePcurve: PcurveRecordBox(PcurveOf(curve), lo, hi, &curve->box); break;
    case kCurveCorner: BoxFromPoint(CornerOf(curve)->point, &curve->box); break;
    default: SplineRecordBox(SplineOf(curve), &curve->box); break;
    }
}

// Joins the stored boxes without refreshing them. An empty list gives false and leaves box
// untouched.
bool CurveListBox(const CKList* curves, CKBox* box) {
    if (ListCount(curves) == 0) return false;
    CKBox b = static_cast<const CKCurve*>(ListFirstData(curves))->box;
    for (CKNode* n = ListSecond(curves); n; n = n->next) BoxUnion(&b, &static_cast<const CKCurve*>(n->data)->box);
    *box = b;
    return true;
}

// Unlike CurveListBox this extends the box passed in, which must already hold valid bounds.
bool CurveListBoxUnion(const CKList* curves, CKBox* box) {
    if (ListCount(curves) == 0) return false;
    for (CKNode* n = ListHead(curves); n; n = n->next) BoxUnion(box, &static_cast<const CKCurve*>(n->data)->box);
    return true;
}

// ---- arcs ----

double CurveArcRadius(const CKCurve* curve) {
    if (!curve || curve->type != kCurveArc) return 0.0;
    const double r = ArcRecordRadius(ArcOf(curve));
    // A radius that is negative or not a number becomes 0, the same answer as for a curve that is
    // no arc.
    return r > 0 ? r : 0.0;
}

bool CurveArcCentre(const CKCurve* curve, CKPoint* centre) {
    if (!curve || curve->type != kCurveArc) return false;
    return ArcRecordCentre(ArcOf(curve), centre);
}

int CurveArcDirection(const CKCurve* curve) {
    if (!curve || curve->type != kCurveArc) return 0;
    return ArcRecordDirection(ArcOf(curve));
}

double CurveArcSweep(const CKCurve* curve) {
    if (!curve || curve->type != kCurveArc) return 0.0;
    return ArcRecordSweep(ArcOf(curve), curve->start.value, curve->end.value);
}

double CurveArcStartAngle(const CKCurve* curve) {
    if (!curve || curve->type != kCurveArc) return 0.0;
    const CKArc* arc = ArcOf(curve);
    double t = curve->start.value;
    // An arc's range goes no further than 2, the full circle, so a larger start is held there.
    if (t >= 2.0) t = 2.0;
    CKPoint centre, p;
    if (!ArcRecordCentre(arc, &centre)) return 0.0;
    ArcRecordPointTangent(arc, t, &p, nullptr);
    if (arc->zeroRadius) {
        CKArc plain = *arc;
        // For a record marked zeroRadius the point is taken again from a copy with the mark
        // cleared, so the direction from the centre can be measured while the const record stays
        // as it is.
        plain.zeroRadius = 0;
        ArcRecordPointTangent(&plain, t, &p, nullptr);
    }
    CKPoint v = VecSub(p, centre);
    // Scaling does not change the direction, so a cheap length is enough before the angle is
    // taken.
    VecNormaliseManhattan(v, &v);
    return AngleOfVector(v.y, v.x);
}

bool CurveArcData(const CKCurve* curve, CKPoint* centre, double* radius, double* startAngle,
                  double* sweep, int* direction) {
    if (!curve || curve->type != kCurveArc) return false;
    bool ok = true;
    // Each output is optional. Only the centre decides the result; the other values are filled in
    // even when it fails.
    if (centre) ok = CurveArcCentre(curve, centre) && ok;
    if (radius) *radius = CurveArcRadius(curve);
    if (startAngle) *startAngle = CurveArcStartAngle(curve);
    if (sweep) *sweep = CurveArcSweep(curve);
    if (direction) *direction = CurveArcDirection(curve);
    return ok;
}

double CurveArcAngleAt(const CKCurve* curve, double t) {
    if (!curve || curve->type != kCurveArc) return 0.0;
    return ArcRecordAngleAt(ArcOf(curve), t);
}

bool CurveArcParamAt(const CKCurve* curve, double angle, CKParam* param) {
    if (!curve || curve->type != kCurveArc) return false;
    param->value = ArcRecordParamAtAngle(ArcOf(curve), angle);
    // The index has to follow the new value, otherwise the parameter would pair it with a stale
    // one.
    ParamSyncIndex(param);
    return true;
}

bool CurveBulgeSegment(const CKCurve* curve, CKPoint* start, CKPoint* end, double* bulge) {
    // Describes the curve's current range as a segment with a bulge; only lines and arcs have such
    // a form, so other types give false.
    if (!curve) return false;
    if (curve->type == kCurveLine) {
        return LineRecordBulgeSegment(LineOf(curve), curve->start.value, curve->end.value, start, end, bulge);
    }
    if (curve->type == kCurveArc) {
        return ArcRecordBulgeSegment(ArcOf(curve), curve->start.value, curve->end.value, start, end, bulge);
    }
    return false;
}

// ---- pcurves ----

int CurvePcurveVertexCount(const CKCurve* curve) {
    if (!curve || curve->type != kCurvePcurve) return 0;
    return PcurveRecordVertexCount(PcurveOf(curve));
}

bool CurvePcurveSegment(const CKCurve* curve, int i, bool* isArc, CKPoint* centre, CKPoint* end,
                        double* radius, double* startAngle, double* sweep, int* direction) {
    if (!curve || curve->type != kCurvePcurve) return false;
    // A chain of m vertices has m - 1 segments: with 4 vertices i may be 0, 1 or 2.
    if (i < 0 || i >= CurvePcurveVertexCount(curve) - 1) return false;
    const bool arc = PcurveRecordSegmentArcData(PcurveOf(curve), i, centre, end, radius, startAngle,
                                                sweep, direction);
    if (isArc) *isArc = arc;
    // True means the segment exists, also when it is straight; isArc tells the two apart.
    return true;
}

bool CurvePcurveVertex(const CKCurve* curve, int i, CKPoint* p0, CKPoint* p1, double* bulge) {
    if (!curve || curve->type != kCurvePcurve) return false;
    return PcurveRecordVertexData(PcurveOf(curve), i, p0, p1, bulge);
}

bool CurvePcurveTrim(CKCurve* curve, const CKParam* from, const CKParam* to) {
    if (!curve || curve->type != kCurvePcurve) return false;
    const double a = from ? from->value : curve->start.value;
    const double b = to ? to->value : curve->end.value;
    CKPcurve* trimmed = PcurveRecordSubRange(PcurveOf(curve), a, b);
    if (!trimmed) return false;
    // The old record is freed only once the trimmed one exists, so a failure leaves the curve
    // unchanged. The new record must not be attached before this, or it would be freed instead.
    CurveFreeGeometry(curve);
    curve->geometry = trimmed;
    const int m = PcurveRecordVertexCount(trimmed);
    curve->start = CKParam{0.0, 0};
    // Parameters are counted anew from 0. With 4 vertices the range becomes 0 .. 3, and the end
    // lies on the last segment, index 2.
    curve->end = CKParam{static_cast<double>(m - 1), m - 2};
    // Runs last because it reads both the new record and the new range.
    CurveUpdateBox(curve);
    return true;
}

bool CurveEllipseToSpline(CKCurve* curve) {
    if (!curve || curve->type != kCurveEllipse) return false;
    // Both types keep their geometry in the same spline record, so changing the tag is enough;
    // record, range and box stay valid.
    curve->type = kCurveSpline;
    return true;
}

}  // namespace velmora::kernel
