/*
 * Creates, copies, edits and frees the geometry records behind curves: lines, corners, arcs,
 * splines and pcurves. Line and arc records come from pools and must go back to the same pool,
 * while the others come from the kernel allocator, so each kind needs its own free function.
 * Functions that allocate return null on failure and usually hand over to an Init or Set function
 * that also works on a caller's record. The numeric work is left to the bulge, knot, homogeneous
 * and chunk routines; the code here keeps the marks, offsets and caches in step with it.
 * CurveGeometryCopy joins the kinds by picking the record copy from the curve's type.
 */
#include "kernel/curves/geometry_records.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"
#include "kernel/splines/spline_fitting.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

// ---- lines ----

namespace {
// Destroy callback for both pools: line and arc records own no further memory, so nothing has to
// be released before one goes back.
void NoDestroy(void*) {}
}  // namespace

CKLine* LineRecordAlloc() { return static_cast<CKLine*>(PoolTakeQuick(LinePool(), sizeof(CKLine))); }

void LineRecordFree(CKLine* line) { PoolGiveQuick(line, LinePool(), NoDestroy, nullptr, sizeof(CKLine)); }

// Fills a record the caller already owns, so it suits stack and embedded records as well as pooled
// ones.
CKLine* LineRecordInit(CKPoint a, CKPoint b, CKLine* record) {
    *record = CKLine{a, b};
    return record;
}

CKLine* LineRecordNew(CKPoint a, CKPoint b) {
    CKLine* line = LineRecordAlloc();
    return line ? LineRecordInit(a, b, line) : nullptr;
}

CKLine* LineRecordCopy(const CKLine* record) {
    CKLine* line = LineRecordAlloc();
    if (line) *line = *record;
    return line;
}

CKLine* LineRecordCopyInto(const CKLine* source, CKLine* target) {
    *target = *source;
    return target;
}

// Writes order + 1 entries to out, which must have room for them; a negative order writes nothing.
// The first derivative is the whole vector from start to end because t runs over 0 .. 1, and
// higher ones vanish.
void LineRecordEvaluate(const CKLine* line, double t, int order, CKPoint* out) {
    if (order < 0) return;
    PointLerp(line->start, line->end, t, &out[0]);
    if (order >= 1) out[1] = VecSub(line->end, line->start);
    for (int k = 2; k <= order; ++k) out[k] = CKPoint{0.0, 0.0};
}

void LineRecordPointTangent(const CKLine* line, double t, CKPoint* point, CKPoint* tangent) {
    if (point) PointLerp(line->start, line->end, t, point);
    if (tangent) *tangent = VecSub(line->end, line->start);
}

// Projects onto the infinite line, so t is not clamped: for the line (0,0) to (10,0) and p =
// (15,3), t = 150 / 100 = 1.5 and the foot is (15,0).
double LineRecordProject(const CKLine* line, CKPoint p, CKPoint* foot) {
    const CKPoint d = VecSub(line->end, line->start);
    double t = 0.0;
    // A line of zero length would divide by zero here; it keeps t = 0, which puts the foot on the
    // start point.
    if (!VecIsZero(d)) t = VecDot(VecSub(p, line->start), d) / VecLengthSquared(d);
    if (foot) PointAddScaled(line->start, d, t, foot);
    return t;
}

bool ArcRecordStartExact(const CKArc* arc, CKPoint* point, CKPoint* tangent) {
    if (!ArcRecordEndExact(arc, 0.0, point)) return false;
    // The tangent is written after the point has succeeded, so a false return leaves it untouched.
    if (tangent) *tangent = BulgeStartTangent(&arc->segment);
    return true;
}

void LineRecordOffset(const CKLine* source, double dist, CKLine* target) {
    // Starts at zero so that u is defined even if the normalisation of a zero-length line writes
    // nothing.
    CKPoint u{0.0, 0.0};
    VecNormalise(VecSub(source->end, source->start), &u);
    LineRecordOffsetAlong(source, u, dist, target);
}

// Signed: a line of length 10 gives 5 over 0.25 .. 0.75 and -5 when the two parameters are
// swapped.
double LineRecordLength(const CKLine* line, double from, double to) {
    return PointDistance(line->start, line->end) * (to - from);
}

void LineRecordReverse(const CKLine* source, CKLine* target) {
    // The local copy lets source and target be the same record; otherwise the first write could
    // destroy an end still to be read.
    const CKLine s = *source;
    *target = CKLine{s.end, s.start};
}

// Gives the part between two parameters in the form shared with arcs. A bulge of 0 marks a
// straight segment, and from > to simply yields it reversed.
bool LineRecordBulgeSegment(const CKLine* line, double from, double to, CKPoint* p0, CKPoint* p1,
                            double* bulge) {
    if (p0) PointLerp(line->start, line->end, from, p0);
    if (p1) PointLerp(line->start, line->end, to, p1);
    if (bulge) *bulge = 0.0;
    return true;
}

// ---- corners ----

CKCorner* CornerRecordNew(CKPoint point, CKPoint tIn, CKPoint tOut) {
    auto* c = static_cast<CKCorner*>(MemAlloc(sizeof(CKCorner)));
    if (c) *c = CKCorner{point, tIn, tOut};
    return c;
}

CKCorner* CornerRecordCopy(const CKCorner* corner) {
    return CornerRecordNew(corner->point, corner->tangentIn, corner->tangentOut);
}

void CornerRecordFree(CKCorner* corner) { MemFree(corner); }

// A corner is one point with two directions: the incoming tangent at t = 0 and the outgoing one at
// t = 1. Between them the derivative is undefined, so order 1 or more fails there, though out[0]
// has already been written.
bool CornerRecordEvaluate(const CKCorner* corner, double t, int order, CKPoint* out) {
    out[0] = corner->point;
    if (order >= 1) {
        if (std::fabs(t) <= Resolution()) {
            out[1] = corner->tangentIn;
        } else if (std::fabs(t - 1.0) <= Resolution()) {
            out[1] = corner->tangentOut;
        } else {
            return false;
        }
    }
    for (int k = 2; k <= order; ++k) out[k] = CKPoint{0.0, 0.0};
    return true;
}

// Follows the same rule as CornerRecordEvaluate, but a caller that passes a null tangent succeeds
// at any t.
bool CornerRecordPointTangent(const CKCorner* corner, double t, CKPoint* point, CKPoint* tangent) {
    if (point) *point = corner->point;
    if (!tangent) return true;
    if (std::fabs(t) <= Resolution()) {
        *tangent = corner->tangentIn;
    } else if (std::fabs(t - 1.0) <= Resolution()) {
        *tangent = corner->tangentOut;
    } else {
        return false;
    }
    return true;
}

// Offsetting a corner by d rounds it with an arc of radius d. Within the model tolerance there is
// no arc to build and the record is left untouched.
bool CornerRecordOffset(const CKCorner* corner, double d, CKArc* arc) {
    if (std::fabs(d) <= ModelTol()) return false;
    const bool built = BulgeCornerArc(corner->point, d, corner->tangentIn, corner->tangentOut, &arc->segment);
    // A refusal still writes the mark, so the arc record is changed even when false is returned.
    arc->zeroRadius = built ? 0 : 1;
    return built;
}

// ---- arcs ----

CKArc* ArcRecordAlloc() { return static_cast<CKArc*>(PoolTakeQuick(ArcPool(), sizeof(CKArc))); }

void ArcRecordFree(CKArc* arc) { PoolGiveQuick(arc, ArcPool(), NoDestroy, nullptr, sizeof(CKArc)); }

CKArc* ArcRecordCopyInto(const CKArc* source, CKArc* target) {
    *target = *source;
    return target;
}

CKArc* ArcRecordCopy(const CKArc* arc) {
    CKArc* copy = ArcRecordAlloc();
    return copy ? ArcRecordCopyInto(arc, copy) : nullptr;
}

// A null record asks for one from the arc pool, which the caller then has to give back with
// ArcRecordFree.
CKArc* ArcRecordFromBulge(CKPoint p0, CKPoint p1, double bulge, CKArc* record) {
    if (!record) record = ArcRecordAlloc();
    if (!record) return nullptr;
    BulgeSetAll(p0, p1, bulge, &record->segment);
    record->zeroRadius = 0;
    return record;
}

// Returns the end parameter of the arc: 1 when the segment covers the whole sweep, 2 for a full
// turn. Callers need it to set the curve's range.
double ArcRecordFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                           int direction, CKArc* record) {
    record->zeroRadius = 0;
    if (std::fabs(radius) <= ModelTol()) {
        record->zeroRadius = 1;
        // The chord of an arc is 2 * radius * sin(sweep / 2), so dividing by this sine gives
        // zero-radius arcs the same chord length, 2 * kZeroRadiusArcFraction * model size,
        // whatever their sweep.
        double s = std::fabs(std::sin(sweep / 2.0));
        // The floor keeps the radius bounded when the sweep is near 0 or a full turn, where the
        // sine vanishes. The negated test also catches NaN.
        if (!(s > kZeroRadiusMinSinHalfSweep)) s = kZeroRadiusMinSinHalfSweep;
        radius = kZeroRadiusArcFraction * KernelGetModelSize() / s;
    }
    if (sweep < kTwoPi - Resolution()) {
        BulgeFromCentreAngles(centre, radius, startAngle, sweep, direction, &record->segment);
        return 1.0;
    }
    // The two ends of a full circle coincide, so one segment cannot describe it. The record holds
    // the first half turn and parameters 1 .. 2 run over its complement.
    BulgeFromCentreAngles(centre, radius, startAngle, kPi, direction, &record->segment);
    return 2.0;
}

CKArc* ArcRecordNewFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                              int direction, double* endValue) {
    CKArc* arc = ArcRecordAlloc();
    if (!arc) return nullptr;
    const double end = ArcRecordFromCentre(centre, radius, startAngle, sweep, direction, arc);
    // Written on success alone; after a null return the caller's value is unchanged.
    if (endValue) *endValue = end;
    return arc;
}

CKArc* CircleRecordInit(CKPoint centre, double radius, CKArc* record) {
    record->zeroRadius = 0;
    if (std::fabs(radius) <= ModelTol()) {
        record->zeroRadius = 1;
        // The small positive radius keeps the segment well defined, while the mark tells readers
        // that the true radius is zero.
        radius = kZeroRadiusCircleFraction * KernelGetModelSize();
    }
    BulgeHalfCircle(centre, radius, &record->segment);
    return record;
}

CKArc* CircleRecordNew(CKPoint centre, double radius) {
    CKArc* arc = ArcRecordAlloc();
    return arc ? CircleRecordInit(centre, radius, arc) : nullptr;
}

CKArc* CircleRecordThroughPointInit(CKPoint centre, CKPoint point, CKArc* record) {
    // With no distance between centre and point there is no start direction, so this becomes a
    // circle marked as zero-radius.
    if (PointsCoincide(centre, point)) return CircleRecordInit(centre, 0.0, record);
    BulgeHalfCircleFrom(centre, point, &record->segment);
    record->zeroRadius = 0;
    return record;
}

CKArc* CircleRecordThroughPoint(CKPoint centre, CKPoint point) {
    CKArc* arc = ArcRecordAlloc();
    return arc ? CircleRecordThroughPointInit(centre, point, arc) : nullptr;
}

namespace {
// Takes a record, fills its segment with the builder, gives it back when the builder refuses.
template <typename Build>
CKArc* BuildArc(Build build) {
    CKArc* arc = ArcRecordAlloc();
    if (!arc) return nullptr;
    // Cleared before building, so a caller that wants the mark must set it after BuildArc returns.
    arc->zeroRadius = 0;
    if (!build(&arc->segment)) {
        ArcRecordFree(arc);
        return nullptr;
    }
    return arc;
}
}  // namespace

CKArc* ArcRecordThreePoints(CKPoint p0, CKPoint pm, CKPoint p1) {
    return BuildArc([&](CKBulgeSegment* s) { return BulgeThreePoints(p0, pm, p1, s); });
}

CKArc* ArcRecordCentreEnds(CKPoint centre, CKPoint p0, CKPoint p1, int direction) {
    return BuildArc([&](CKBulgeSegment* s) { return BulgeCentreEnds(p0, p1, centre, direction, s); });
}

CKArc* ArcRecordStartTangentEnd(CKPoint p0, CKPoint t0, CKPoint p1) {
    return BuildArc([&](CKBulgeSegment* s) { return BulgeStartTangentEnd(p0, t0, p1, s); });
}

// Solves the problem backwards: an arc leaving p1 along -t1 and ending at p0 is reversed to arrive
// at p1 along t1. For p0 = (0,0), p1 = (1,1), t1 = (0,1), the backward arc leaves (1,1) downwards,
// and the result is a quarter circle about (0,1).
CKArc* ArcRecordEndTangent(CKPoint p0, CKPoint p1, CKPoint t1) {
    return BuildArc([&](CKBulgeSegment* s) {
        if (!BulgeStartTangentEnd(p1, VecNegate(t1), p0, s)) return false;
        BulgeReverse(s, s);
        return true;
    });
}

CKArc* ArcRecordTwoTangents(CKPoint p0, CKPoint p1, CKPoint t0, CKPoint t1) {
    return BuildArc([&](CKBulgeSegment* s) { return BulgeTwoTangents(p0, t0, p1, t1, s); });
}

CKArc* ArcRecordCornerRadius(CKPoint corner, double radius, CKPoint tIn, CKPoint tOut) {
    bool zero = false;
    // Compares with the resolution, not the model tolerance used by ArcRecordFromCentre, so a tiny
    // but non-zero radius is still built as given.
    if (std::fabs(radius) <= Resolution()) {
        zero = true;
        radius = kZeroRadiusCircleFraction * KernelGetModelSize();
    }
    CKArc* arc = BuildArc([&](CKBulgeSegment* s) { return BulgeCornerArc(corner, radius, tIn, tOut, s); });
    if (arc) arc->zeroRadius = zero ? 1 : 0;
    return arc;
}

CKArc* ArcRecordCornerTwoPoints(CKPoint p, CKPoint q, CKPoint tP, CKPoint tQ, double radius) {
    CKArc* arc = BuildArc([&](CKBulgeSegment* s) { return BulgeCornerArcTwoPoints(p, q, tP, tQ, radius, s); });
    if (arc) arc->zeroRadius = 1;
    return arc;
}

bool ArcRecordOffset(const CKArc* source, double d, CKArc* target) {
    if (source->zeroRadius) {
        // Working on a copy lets source and target be the same record.
        CKArc result = *source;
        // The true radius is zero here, so the offset distance itself becomes the radius instead
        // of being added to the one stored in the segment.
        BulgeSetRadius(&source->segment, d, &result.segment);
        result.zeroRadius = 0;
        *target = result;
        return true;
    }
    CKBulgeSegment moved;
    // An arc that shrinks to nothing, such as radius 5 moved 5 inwards, fails this test. The
    // source segment is then kept and marked zero-radius, so its angles survive for a later
    // offset.
    if (BulgeOffset(&source->segment, d, &moved) && BulgeRadius(&moved) > ModelTol()) {
        target->segment = moved;
        target->zeroRadius = 0;
        return true;
    }
    *target = *source;
    target->zeroRadius = 1;
    return true;
}

// ---- splines ----

CKSpline* SplineRecordNew(int count, int order) {
    if (count <= 0 || order <= 0) return nullptr;
    auto* r = static_cast<CKSpline*>(MemAlloc(sizeof(CKSpline)));
    if (!r) return nullptr;
    r->controlPoints = static_cast<double*>(MemAlloc(sizeof(double) * 3 * count));
    r->knots = static_cast<double*>(MemAlloc(sizeof(double) * (count + order)));
    if (!r->controlPoints || !r->knots) {
        MemFree(r->controlPoints);
        MemFree(r->knots);
        MemFree(r);
        return nullptr;
    }
    r->unused = 0;
    r->cache = nullptr;
    r->offset = 0.0;
    r->count = count;
    r->order = order;
    // -1 means the curvature cache has not been filled, which differs from 0, a filled cache with
    // no records.
    r->cacheCount = -1;
    return r;
}

void SplineRecordSetControlPoints(const double* points, CKSpline* record) {
    // memmove allows the source to overlap the record's own array.
    std::memmove(record->controlPoints, points, sizeof(double) * 3 * record->count);
}

void SplineRecordSetPlainControlPoints(const CKPoint* points, CKSpline* record) {
    for (int i = 0; i < record->count; ++i) {
        record->controlPoints[3 * i] = points[i].x;
        record->controlPoints[3 * i + 1] = points[i].y;
        // Weight 1 makes the homogeneous coordinates equal to the plain ones.
        record->controlPoints[3 * i + 2] = 1.0;
    }
}

void SplineRecordUniformKnots(CKSpline* record) {
    KnotsUniform(record->count, record->order, record->knots);
}

void SplineRecordSetKnots(const double* knots, CKSpline* record) {
    if (!knots) {
        SplineRecordUniformKnots(record);
        return;
    }
    std::memmove(record->knots, knots, sizeof(double) * (record->count + record->order));
}

void SplineRecordClampedKnots(CKSpline* record) {
    KnotsClampedUniform(record->count, record->order, record->knots);
}

bool SplineRecordCopyCache(const CKSpline* source, CKSpline* target) {
    // The old cache goes first, so a failed allocation leaves the target with a valid "not filled"
    // state.
    SplineRecordFreeCache(target);
    if (source->cacheCount < 0) return true;
    if (source->cacheCount > 0) {
        target->cache = static_cast<CKCurvatureRecord*>(
            MemAlloc(sizeof(CKCurvatureRecord) * source->cacheCount));
        if (!target->cache) return false;
        std::memcpy(target->cache, source->cache, sizeof(CKCurvatureRecord) * source->cacheCount);
    }
    // Set last, after the records are in place; a count of 0 is carried over with a null cache.
    target->cacheCount = source->cacheCount;
    return true;
}

CKSpline* SplineRecordCopy(const CKSpline* record) {
    CKSpline* copy = SplineRecordNew(record->count, record->order);
    if (!copy) return nullptr;
    SplineRecordSetControlPoints(record->controlPoints, copy);
    SplineRecordSetKnots(record->knots, copy);
    copy->offset = record->offset;
    copy->unused = record->unused;
    // A spline without its cache is not handed out as a copy: the whole record is released
    // instead.
    if (!SplineRecordCopyCache(record, copy)) {
        SplineRecordFree(copy);
        return nullptr;
    }
    return copy;
}

void SplineRecordFreeCache(CKSpline* record) {
    MemFree(record->cache);
    record->cache = nullptr;
    record->cacheCount = -1;
}

void SplineRecordFree(CKSpline* record) {
    if (!record) return;
    MemFree(record->controlPoints);
    MemFree(record->knots);
    MemFree(record->cache);
    MemFree(record);
}

// Cuts out the part between two parameters as a record of its own; a null end stands for that end
// of the domain, knots[order - 1] or knots[count]. An empty or reversed range gives null. The
// offset is carried over, the curvature cache is not.
CKSpline* SplineRecordSubRange(const CKSpline* record, const CKParam* from, const CKParam* to) {
    const double lo = from ? from->value : record->knots[record->order - 1];
    const double hi = to ? to->value : record->knots[record->count];
    if (lo + Resolution() >= hi) return nullptr;
    const int i = from ? from->index : record->order - 1;
    int j = to ? to->index : record->count - 1;
    // When the end value lies on the knot that opens its span, that span would add nothing, so the
    // previous one is used. With order 4, count 7 and knots 0,0,0,0,1,2,3,4,4,4,4, the range from
    // 0.5 (index 3) to 2 (index 5) takes j = 4.
    if (to && j > i && std::fabs(record->knots[j] - to->value) <= Resolution()) --j;
    if (j < i) return nullptr;
    // One span needs order points and each further span one more: 4 + 4 - 3 = 5 in the example
    // above.
    CKSpline* sub = SplineRecordNew(record->order + j - i, record->order);
    if (!sub) return nullptr;
    int count = 0;
    CKParam toFixed{hi, j};
    // The arrays were sized from the indices, so a different count from the routine means the
    // record does not match them and is rejected.
    if (!SplineSubRange(record->controlPoints, record->count, record->order, record->knots, 3, from,
                        to ? &toFixed : nullptr, sub->controlPoints, sub->knots, &count) ||
        count != sub->count) {
        SplineRecordFree(sub);
        return nullptr;
    }
    sub->offset = record->offset;
    return sub;
}

// Boxes the control points, which enclose the curve when the weights are positive, so the result
// may be larger than the curve itself. Returns null and leaves box alone when no point is finite.
CKBox* SplineRecordBox(const CKSpline* record, CKBox* box) {
    CKBox b;
    bool first = true;
    for (int i = 0; i < record->count; ++i) {
        const double* p = record->controlPoints + 3 * i;
        if (!(std::fabs(p[2]) > 0.0)) continue;  // a point at infinity has no place in a box
        const CKPoint q{p[0] / p[2], p[1] / p[2]};
        if (first) BoxFromPoint(q, &b); else BoxExtend(&b, q);
        first = false;
    }
    if (first) return nullptr;
    // The offset curve lies at most this far from the base curve, on either side.
    BoxGrow(&b, std::fabs(record->offset));
    *box = b;
    return box;
}

bool SplineRecordPolygonClosed(const CKSpline* record) {
    const double* a = record->controlPoints;
    const double* b = record->controlPoints + 3 * (record->count - 1);
    return std::fabs(a[0] - b[0]) <= ModelTol() && std::fabs(a[1] - b[1]) <= ModelTol();
}

void SplineRecordTranslate(CKSpline* record, CKPoint v) {
    for (int i = 0; i < record->count; ++i) {
        double* p = record->controlPoints + 3 * i;
        // Coordinates are stored multiplied by the weight, so the shift is too: (4,2,2) is the
        // point (2,1), and a shift by (3,0) gives (10,2,2), the point (5,1). Curvature does not
        // change, so the cache stays.
        p[0] += v.x * p[2];
        p[1] += v.y * p[2];
    }
}

// Maps each point p to t + s * p, so t is a translation and not the fixed centre. To scale by s
// about c, pass t = c * (1 - s): for c = (1,0) and s = 2, t is (-1,0) and (3,0) goes to (5,0).
void SplineRecordScaleAbout(CKSpline* record, CKPoint t, double s) {
    for (int i = 0; i < record->count; ++i) {
        double* p = record->controlPoints + 3 * i;
        p[0] = p[2] * t.x + s * p[0];
        p[1] = p[2] * t.y + s * p[1];
    }
    // The offset is a signed distance; a negative s is a half turn in the plane and does not swap
    // sides, hence the absolute value. Curvature changes with scale, so the cache is dropped.
    record->offset *= std::fabs(s);
    SplineRecordFreeCache(record);
}

// A rotation changes neither distances, sides nor curvature, so offset and cache are kept.
void SplineRecordRotate(CKSpline* record, CKPoint centre, double c, double s) {
    HomogeneousRotate(record->controlPoints, record->count, centre, c, s, record->controlPoints);
}

void SplineRecordMirror(CKSpline* record, CKPoint point, CKPoint n) {
    HomogeneousMirror(record->controlPoints, record->count, point, n, record->controlPoints);
    // Mirroring swaps left and right of the curve, so the offset changes sign, and so does the
    // curvature held in the cache.
    record->offset = -record->offset;
    SplineRecordFreeCache(record);
}

bool SplineRecordTransform(CKSpline* record, const CKTransform* t) {
    if (std::fabs(record->offset) > ModelTol()) {
        // A non-uniform map does not turn an offset curve into another offset curve, so it is
        // refused before anything in the record changes.
        if (!TransformIsConformal(t)) return false;
        const double det = TransformDeterminant(t);
        // The square root of the determinant is the length scale and its sign tells whether sides
        // swap: a uniform scale by 3 has determinant 9 and gives 3 times the offset, and with a
        // mirror -3 times.
        record->offset *= (det < 0 ? -1.0 : 1.0) * std::sqrt(std::fabs(det));
    }
    HomogeneousTransform(record->controlPoints, record->count, t, record->controlPoints);
    SplineRecordFreeCache(record);
    return true;
}

// ---- pcurves ----

CKPcurve* PcurveRecordNew(int capacity, int count) {
    auto* r = static_cast<CKPcurve*>(MemAlloc(sizeof(CKPcurve)));
    if (!r) return nullptr;
    // The first chunk is embedded in the record as head; a null list means that no further chunks
    // follow.
    r->chunks = nullptr;
    if (!PcurveChunkInit(&r->head, capacity, count)) {
        MemFree(r);
        return nullptr;
    }
    return r;
}

namespace {
void FreeChunk(void* chunk) { PcurveChunkFree(static_cast<CKPcurveChunk*>(chunk)); }
}  // namespace

// Joins the boxes of the chunks that the range reaches. False means that none gave a box.
bool PcurveRecordBox(const CKPcurve* record, double from, double to, CKBox* box) {
    bool have = false;
    double offset = 0.0;
    auto visit = [&](const CKPcurveChunk* chunk) {
        if (chunk->count <= 0) return;
        if (have) {
            // Extending needs a box that already holds something, so this path waits until an
            // earlier chunk has produced one.
            PcurveChunkBoxExtend(chunk, from, to, offset, box);
        } else {
            have = PcurveChunkBox(chunk, from, to, offset, box);
        }
        // A chunk of n vertices spans n - 1 parameters, and the next starts where it ends: chunks
        // of 4 and 3 vertices cover 0 .. 3 and 3 .. 5.
        offset += chunk->count - 1;
    };
    visit(&record->head);
    for (CKNode* n = ListHead(record->chunks); n; n = n->next) visit(static_cast<const CKPcurveChunk*>(n->data));
    return have;
}

// Updates a box after a segment has been appended, without visiting the others. The box must
// already be valid, as it is extended and not started; with no last segment it stays unchanged.
bool PcurveRecordBoxAddLast(const CKPcurve* record, CKBox* box) {
    const CKPcurveChunk* chunk = PcurveRecordLastChunk(record);
    const CKVertex* last = PcurveChunkLastSegment(chunk);
    if (!last) return false;
    const CKBulgeSegment seg = VertexSegment(last);
    BoxExtend(box, seg.start);
    BulgeBoxExtend(&seg, 0.0, 1.0, box);
    return true;
}

void PcurveRecordFree(CKPcurve* record) {
    if (!record) return;
    // The head lives inside the record, so its contents are destroyed but its memory is not freed
    // by itself; listed chunks are freed whole. The record must go last because it holds both.
    PcurveChunkDestroy(&record->head);
    ListFreeWith(record->chunks, FreeChunk);
    MemFree(record);
}

// ---- curve-level copies ----

bool SplineCurveGeometryCopy(const CKCurve* source, CKCurve* target) {
    CKSpline* copy = SplineRecordCopy(static_cast<const CKSpline*>(source->geometry));
    if (!copy) return false;
    target->type = source->type;
    target->start = source->start;
    target->end = source->end;
    target->geometry = copy;
    return true;
}

// Makes a deep copy of the geometry first, so on failure the target is untouched. The target's
// previous geometry pointer is overwritten without being freed, so the caller must have released
// it.
bool CurveGeometryCopy(const CKCurve* source, CKCurve* target) {
    void* geometry = nullptr;
    switch (source->type) {
    case kCurveLine:
        geometry = LineRecordCopy(static_cast<const CKLine*>(source->geometry));
        break;
    case kCurveArc:
        geometry = ArcRecordCopy(static_cast<const CKArc*>(source->geometry));
        break;
    case kCurvePcurve:
        geometry = PcurveRecordCopy(static_cast<const CKPcurve*>(source->geometry));
        break;
    case kCurveCorner:
        geometry = CornerRecordCopy(static_cast<const CKCorner*>(source->geometry));
        break;
    // Types not listed above are taken to hold a spline record, so a new curve type with another
    // record needs its own case.
    default:
        geometry = SplineRecordCopy(static_cast<const CKSpline*>(source->geometry));
        break;
    }
    if (!geometry) return false;
    target->type = source->type;
    target->start = source->start;
    target->end = source->end;
    target->geometry = geometry;
    target->box = source->box;
    target->user = source->user;
    return true;
}

}  // namespace velmora::kernel
