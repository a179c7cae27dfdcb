/*
 * Builds pooled curve objects from points, angles, radii, tangents and other curves, joins and
 * splits pcurves, and converts curves to splines. Most builders follow one path: take a curve, let
 * a record function compute the geometry, set the parameter range, and work out the box last
 * because it depends on both. When a step fails, the half-built curve is given back and the result
 * is null. Pcurves can also start as a single vertex with an empty range and grow by appends,
 * which move record, range and box forward together. Splines take their range from their knots, so
 * the knots must be filled before the curve is finished.
 */
#include "kernel/curves/curve_constructors.h"

#include "kernel/curves/curve_operations.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/spline_fitting.h"

#include <cmath>

namespace velmora::kernel {

namespace {
CKPcurve* PcurveOf(const CKCurve* c) { return static_cast<CKPcurve*>(c->geometry); }

// Frees the curve with whatever geometry already hangs on it, so a builder can end any failed step
// with one return. A record not yet attached to the curve is not reached and must be freed
// separately.
CKCurve* Fail(CKCurve* curve) {
    CurveFree(curve);
    return nullptr;
}
}  // namespace

// ---- lines ----

CKCurve* CurveLineFromPoints(CKPoint a, CKPoint b) {
    // Only the tag and the record pointer are set by this call, so user, range and box are all
    // filled below. The record may lie in the curve's own block, which is why it is written in
    // place and never swapped for another one.
    CKCurve* c = CurveLineAlloc();
    if (!c) return nullptr;
    auto* line = static_cast<CKLine*>(c->geometry);
    *line = CKLine{a, b};  // LineRecordInit's
    c->user = 0;
    c->start = CKParam{0.0, 1};
    c->end = CKParam{1.0, 2};
    // CurveUpdateBox over 0 .. 1, its plain case without the call.
    if (LineRecordEndsExact(line)) LineRecordEndsBox(line, &c->box);
    else CurveUpdateBox(c);
    return c;
}

// The length of v counts, not just its direction: p (1, 2) with v (3, 0) gives a line ending at
// (4, 2).
CKCurve* CurveLineFromVector(CKPoint p, CKPoint v) { return CurveLineFromPoints(p, VecAdd(p, v)); }

// The angle is in radians and the line is as long as the model size. With a size of 1000, angle 0
// from (5, 5) ends at (1005, 5).
CKCurve* CurveLineAtAngle(CKPoint p, double angle) {
    const double size = KernelGetModelSize();
    return CurveLineFromPoints(p, CKPoint{p.x + std::cos(angle) * size, p.y + std::sin(angle) * size});
}

// ---- arcs ----

CKCurve* CurveArcAlloc() {
    // Sets the tag only. CurveArcFinish has to follow with record, range and box before the curve
    // can be used.
    CKCurve* c = CurveNew();
    if (c) c->type = kCurveArc;
    return c;
}

// Takes over both curve and record. A null record frees the curve and returns null, so callers
// pass on the result of a record function unchecked; the curve itself must not be null.
CKCurve* CurveArcFinish(CKCurve* curve, CKArc* record, double endValue) {
    if (!record) return Fail(curve);
    curve->geometry = record;
    curve->start = CKParam{0.0, 0};
    // An ordinary arc ends at value 1 with index 0, a full circle at value 2 with index 1. The
    // resolution margin keeps an end of 1 plus rounding noise at index 0.
    curve->end = CKParam{endValue, endValue > 1.0 + Resolution() ? 1 : 0};
    CurveUpdateBox(curve);
    return curve;
}

namespace {
// The curve is taken before build runs, so a failed allocation leaves no record to clean up. The
// build callable returns a new record or null, and CurveArcFinish deals with either.
template <typename Build>
CKCurve* MakeArc(Build build, double endValue = 1.0) {
    CKCurve* c = CurveArcAlloc();
    if (!c) return nullptr;
    return CurveArcFinish(c, build(), endValue);
}
}  // namespace

CKCurve* CurveArcFromBulge(CKPoint p0, CKPoint p1, double bulge) {
    return MakeArc([&] { return ArcRecordFromBulge(p0, p1, bulge, nullptr); });
}

CKCurve* CurveArcThreePoints(CKPoint p0, CKPoint pm, CKPoint p1) {
    return MakeArc([&] { return ArcRecordThreePoints(p0, pm, p1); });
}

CKCurve* CurveArcTangentPoints(CKPoint p0, CKPoint t0, CKPoint p1) {
    return MakeArc([&] { return ArcRecordStartTangentEnd(p0, t0, p1); });
}

CKCurve* CurveArcEndTangentPoints(CKPoint p0, CKPoint p1, CKPoint t1) {
    return MakeArc([&] { return ArcRecordEndTangent(p0, p1, t1); });
}

CKCurve* CurveArcTwoTangents(CKPoint p0, CKPoint p1, CKPoint t0, CKPoint t1) {
    return MakeArc([&] { return ArcRecordTwoTangents(p0, p1, t0, t1); });
}

CKCurve* CurveArcCentreStartEnd(CKPoint centre, CKPoint p0, CKPoint p1, int direction) {
    // With coinciding ends the sweep could be nothing or a whole turn; it is taken as a whole
    // circle through p0, and direction plays no part.
    if (PointsCoincide(p0, p1)) return CurveCircleThroughPoint(centre, p0);
    return MakeArc([&] { return ArcRecordCentreEnds(centre, p0, p1, direction); });
}

CKCurve* CurveArcFromCentre(CKPoint centre, double radius, double startAngle, double sweep,
                            int direction) {
    // The record function may change the end value through this variable. MakeArc would not do
    // here, because it receives its end value before the record is built.
    double end = 1.0;
    CKCurve* c = CurveArcAlloc();
    if (!c) return nullptr;
    CKArc* record = ArcRecordNewFromCentre(centre, radius, startAngle, sweep, direction, &end);
    return CurveArcFinish(c, record, end);
}

CKCurve* CurveArcFromCornerTangents(CKPoint corner, double radius, CKPoint tIn, CKPoint tOut) {
    return MakeArc([&] { return ArcRecordCornerRadius(corner, radius, tIn, tOut); });
}

CKCurve* CurveArcFromCornerTwoPoints(CKPoint p, CKPoint q, CKPoint tP, CKPoint tQ, double radius) {
    return MakeArc([&] { return ArcRecordCornerTwoPoints(p, q, tP, tQ, radius); });
}

// Only the geometry of the source is used: the new arc gets the range 0 to 1, whatever range the
// source had.
CKCurve* CurveArcComplement(const CKCurve* arc) {
    if (!arc || arc->type != kCurveArc) return nullptr;
    return MakeArc([&]() -> CKArc* {
        CKArc* r = ArcRecordAlloc();
        if (!r) return nullptr;
        if (!ArcRecordComplement(static_cast<const CKArc*>(arc->geometry), r)) {
            // The record is not on the curve yet, so the Fail inside CurveArcFinish would not free
            // it.
            ArcRecordFree(r);
            return nullptr;
        }
        return r;
    });
}

// A circle's range is 0 to 2 where an arc has 0 to 1. CurveToSpline relies on that end value to
// tell a full turn from an arc.
CKCurve* CurveCircleNew(CKPoint centre, double radius) {
    return MakeArc([&] { return CircleRecordNew(centre, radius); }, 2.0);
}

CKCurve* CurveCircleThroughPoint(CKPoint centre, CKPoint point) {
    return MakeArc([&] { return CircleRecordThroughPoint(centre, point); }, 2.0);
}

CKCurve* CurveCircleThroughPointDirected(CKPoint centre, CKPoint point, uint8_t ccw) {
    CKCurve* c = CurveCircleThroughPoint(centre, point);
    // Only the value 1 keeps the circle as built; every other value reverses its segment. The box
    // is worked out again because the geometry changed after CurveCircleThroughPoint had set it.
    if (c && ccw != 1) {
        BulgeNegate(&static_cast<CKArc*>(c->geometry)->segment);
        CurveUpdateBox(c);
    }
    return c;
}

// ---- corners ----

CKCurve* CurveCornerNew(CKPoint point, CKPoint tIn, CKPoint tOut) {
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    c->geometry = CornerRecordNew(point, tIn, tOut);
    if (!c->geometry) return Fail(c);
    c->type = kCurveCorner;
    c->start = CKParam{0.0, 0};
    c->end = CKParam{1.0, 0};
    CurveUpdateBox(c);
    return c;
}

// ---- ellipses ----

CKCurve* CurveEllipseNew(CKPoint centre, double major, double minor, double rotation) {
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    c->geometry = EllipseRecordNew(centre, major, minor, rotation);
    if (!c->geometry) return Fail(c);
    c->type = kCurveEllipse;
    // An ellipse is held in a spline record, so these indices are positions in its knot array,
    // unlike the segment numbers of a pcurve. The whole ellipse spans the values 0 to 2.
    c->start = CKParam{0.0, 2};
    c->end = CKParam{2.0, 8};
    CurveUpdateBox(c);
    return c;
}

// Adds four arcs ending at angles[0] to angles[3]; the curve must already end where the quadrant
// begins. Later arcs take their start tangent from the segment before them. The very first has
// none, so it gets the ellipse's tangent at angle 0, which means first is valid only for a pcurve
// starting there. On failure the arcs already added stay and the curve is not freed; that is left
// to the caller.
CKCurve* CurvePcurveAppendEllipseQuadrant(CKCurve* curve, CKPoint centre, double major,
                                          double minor, double rotation, const double* angles,
                                          bool first) {
    for (int i = 0; i < 4; ++i) {
        CKPoint p;
        EllipsePointAt(centre, major, minor, rotation, angles[i], &p, nullptr);
        if (first && i == 0) {
            CKPoint t;
            EllipsePointAt(centre, major, minor, rotation, 0.0, nullptr, &t);
            if (!CurvePcurveAppendArcWithTangent(curve, p, t)) return nullptr;
        } else if (!CurvePcurveAppendTangentArc(curve, p)) {
            return nullptr;
        }
    }
    return curve;
}

CKCurve* CurvePcurveFromEllipse(CKPoint centre, double major, double minor, double rotation,
                                double startAngle, double endAngle) {
    // The major axis must not be zero. The two split angles, one sought in each half of the first
    // quadrant, depend on the axis ratio alone, not on size, position or rotation.
    const double ratio = minor / major;
    double a1, a2;
    if (!EllipseSplitAngle(0.0, kQuarterPi, ratio, &a1)) return nullptr;
    if (!EllipseSplitAngle(kQuarterPi, kHalfPi, ratio, &a2)) return nullptr;
    CKPoint start;
    EllipsePointAt(centre, major, minor, rotation, 0.0, &start, nullptr);
    // Room for 17 vertices: the start point plus the ends of 4 arcs in each of 4 quadrants.
    CKCurve* c = CurvePcurveNewCapacity(start, 17);
    if (!c) return nullptr;
    // Symmetry carries a1 and a2 into the other quadrants: mirrored about half a turn, shifted by
    // half a turn, then mirrored about the full turn. An a1 of 0.3 comes back as about 2.84, 3.44
    // and 5.98. The angles must rise through the table, since each arc starts where the previous
    // one ended.
    const double quadrants[4][4] = {
        {a1, kQuarterPi, a2, kHalfPi},
        {kPi - a2, kThreeQuarterPi, kPi - a1, kPi},
        {kPi + a1, kFiveQuarterPi, kPi + a2, kThreeHalfPiEllipse},
        {kTwoPi - a2, kSevenQuarterPi, kTwoPi - a1, kTwoPi},
    };
    for (int q = 0; q < 4; ++q) {
        if (!CurvePcurveAppendEllipseQuadrant(c, centre, major, minor, rotation, quadrants[q], q == 0)) {
            return Fail(c);
        }
    }
    const double res = Resolution();
    CKParam from = c->start, to = c->end;
    bool trim = false;
    // An ellipse angle is not a parameter of the pcurve, so the point at that angle is projected
    // onto the pcurve to find where to trim.
    auto project = [&](double angle, CKParam* param) {
        CKPoint p;
        EllipsePointAt(centre, major, minor, rotation, angle, &p, nullptr);
        return CurveProjectPoint(c, p, param, nullptr);
    };
    if (startAngle > res) trim = project(startAngle, &from) || trim;
    // The call stands to the left of the || so that it still runs when the start has already asked
    // for a trim; the other way round it would be skipped and the end left uncut.
    if (endAngle < kTwoPi - res) trim = project(endAngle, &to) || trim;
    if (trim && !CurvePcurveTrim(c, &from, &to)) return Fail(c);
    return c;
}

// ---- pcurves ----

CKCurve* CurvePcurveNewSized(int capacity, int count) {
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    c->geometry = PcurveRecordNew(capacity, count);
    if (!c->geometry) return Fail(c);
    c->type = kCurvePcurve;
    c->start = CKParam{0.0, 0};
    // Each segment covers one unit of parameter, so 5 vertices give the range 0 to 4 with last
    // segment index 3. Vertices and box are left to the caller.
    c->end = CKParam{static_cast<double>(count - 1), count - 2};
    return c;
}

CKCurve* CurvePcurveNewCapacity(CKPoint point, int capacity) {
    // At least one slot is needed, because the start vertex is written straight away.
    CKCurve* c = CurvePcurveNewSized(capacity < 1 ? 1 : capacity, 1);
    if (!c) return nullptr;
    PcurveOf(c)->head.vertices[0] = CKVertex{point.x, point.y, 0.0};
    // A lone vertex has no segment, hence index -1; the first append brings it to value 1, index
    // 0.
    c->end = CKParam{0.0, -1};
    BoxFromPoint(point, &c->box);
    return c;
}

CKCurve* CurvePcurveNew(CKPoint point) { return CurvePcurveNewCapacity(point, kPcurveDefaultCapacity); }

CKCurve* CurvePcurveFromPoints(const CKPoint* points, int n) {
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    c->geometry = PcurveRecordFromPoints(points, n);
    if (!c->geometry) return Fail(c);
    c->type = kCurvePcurve;
    c->start = CKParam{0.0, 0};
    c->end = CKParam{static_cast<double>(n - 1), n - 2};
    CurveUpdateBox(c);
    return c;
}

namespace {
// Runs a record append; on success the range grows by one segment and the box by it.
template <typename Op>
CKCurve* Appended(CKCurve* curve, Op op) {
    if (!curve || curve->type != kCurvePcurve) return nullptr;
    CKPcurve* record = PcurveOf(curve);
    // Has to be read before op adds a vertex. A count of 2 means exactly one segment, the one case
    // where the old box cannot simply be extended.
    const bool wasSingle = PcurveRecordVertexCount(record) == 2;
    // Range and box are still untouched here, so a failed append leaves them as they were. The
    // null result does not free the curve, which stays with the caller.
    if (!op(record)) return nullptr;
    curve->end.value += 1.0;
    curve->end.index += 1;
    if (wasSingle) {
        CurveUpdateBox(curve);  // the single segment may have been reversed
    } else {
        PcurveRecordBoxAddLast(record, &curve->box);
    }
    return curve;
}
}  // namespace

CKCurve* CurvePcurveAppendLine(CKCurve* curve, CKPoint end) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendLine(r, end); });
}

CKCurve* CurvePcurveAppendArc(CKCurve* curve, CKPoint middle, CKPoint end) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendArc(r, middle, end); });
}

CKCurve* CurvePcurveAppendArcCentre(CKCurve* curve, CKPoint centre, CKPoint end) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendArcCentre(r, centre, end); });
}

CKCurve* CurvePcurveAppendTangentArc(CKCurve* curve, CKPoint end) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendTangentArc(r, end); });
}

CKCurve* CurvePcurveAppendArcWithTangent(CKCurve* curve, CKPoint end, CKPoint tangent) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendArcWithTangent(r, end, tangent); });
}

CKCurve* CurvePcurveAppendTangentLine(CKCurve* curve, CKPoint point) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendTangentLine(r, point); });
}

CKCurve* CurvePcurveAppendSegment(CKCurve* curve, CKPoint p0, CKPoint p1, double bulge,
                                  double tolerance) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordAppendSegment(r, p0, p1, bulge, tolerance); });
}

// The line or arc is only read: its end points and bulge are copied into the pcurve as a new
// segment, so the caller still owns it.
CKCurve* CurvePcurveAppendCurve(CKCurve* curve, const CKCurve* lineOrArc, double tolerance) {
    CKPoint a, b;
    double bulge;
    if (!CurveBulgeSegment(lineOrArc, &a, &b, &bulge)) return nullptr;
    return CurvePcurveAppendSegment(curve, a, b, bulge, tolerance);
}

CKCurve* CurvePcurveClose(CKCurve* curve) {
    return Appended(curve, [&](CKPcurve* r) { return PcurveRecordClose(r); });
}

CKCurve* CurvePcurveRemoveLast(CKCurve* curve) {
    if (!curve || curve->type != kCurvePcurve) return nullptr;
    // The start vertex is never removed; taking the last segment off a pcurve of two vertices
    // leaves that vertex alone.
    if (PcurveRecordVertexCount(PcurveOf(curve)) < 2) return nullptr;
    if (!PcurveRecordRemoveLast(PcurveOf(curve))) return nullptr;
    curve->end.value -= 1.0;
    curve->end.index -= 1;
    if (curve->start.value > curve->end.value) curve->start = CKParam{curve->end.value, 0};
    CurveUpdateBox(curve);
    return curve;
}

CKCurve* CurvePcurveSegmentCurve(const CKCurve* curve, int i) {
    if (!curve || curve->type != kCurvePcurve || i < 0) return nullptr;
    // i counts from the segment where the range starts, not from the first vertex: with a start
    // index of 2, i = 1 picks segment 3. Past the end of the range the result is null, which also
    // ends the loop in CurvePcurveExplode.
    const int segment = curve->start.index + i;
    if (segment > curve->end.index) return nullptr;
    CKPoint p0, p1;
    double bulge;
    if (!PcurveRecordVertexData(PcurveOf(curve), segment, &p0, &p1, &bulge)) return nullptr;
    const bool arc = std::fabs(bulge) > Resolution();
    CKCurve* c = arc ? CurveArcFromBulge(p0, p1, bulge) : CurveLineFromPoints(p0, p1);
    if (!c) return nullptr;
    // The new curve runs 0 to 1 over one unit of the pcurve, so a trimmed end carries over as the
    // part past the segment number: a start value of 2.25 in segment 2 becomes 0.25.
    if (segment == curve->start.index) c->start.value = curve->start.value - curve->start.index;
    if (segment == curve->end.index) {
        c->end.value = curve->end.value - curve->end.index;
        if (!arc && c->end.value < 1.0 - Resolution()) c->end.index = 1;
    }
    return c;
}

// Adds to the caller's list, or to a new one when list is null. The pieces are new curves,
// separate from the source.
CKList* CurvePcurveExplode(const CKCurve* curve, CKList* list) {
    if (!curve || curve->type != kCurvePcurve) return nullptr;
    if (!list) list = ListNew();
    if (!list) return nullptr;
    for (int i = 0;; ++i) {
        CKCurve* c = CurvePcurveSegmentCurve(curve, i);
        if (!c) break;
        if (!ListAppend(list, c)) {
            // No list holds this piece, so it is freed here; pieces added earlier stay in the
            // list.
            CurveFree(c);
            break;
        }
    }
    return list;
}

namespace {
// These adapters give ListChainNearest the two ends of a list item that it sees only as an untyped
// pointer.
void StartOf(const void* item, CKPoint* out) { CurveStartPoint(static_cast<const CKCurve*>(item), out); }
void EndOf(const void* item, CKPoint* out) { CurveEndPoint(static_cast<const CKCurve*>(item), out); }

CKCurve* StartPcurveAt(const CKCurve* first) {
    CKPoint p;
    if (!CurveStartPoint(first, &p)) return nullptr;
    return CurvePcurveNew(p);
}
}  // namespace

CKCurve* CurvePcurveFromCurves(CKList* curves, double tolerance) {
    if (ListCount(curves) == 0) return nullptr;
    // Chaining comes first because each append needs a curve that begins near the end of the one
    // before. The caller's list is also passed as the destination, so its order may change; the
    // appends only read the curves.
    ListChainNearest(curves, StartOf, EndOf, 0, curves, nullptr, nullptr, nullptr);
    CKCurve* pcurve = StartPcurveAt(static_cast<const CKCurve*>(ListFirstData(curves)));
    if (!pcurve) return nullptr;
    for (CKNode* n = ListHead(curves); n; n = n->next) {
        // The first curve that does not join ends the pcurve, which keeps what it has so far.
        // CurvePcurvesFromCurves starts another pcurve at that point instead.
        if (!CurvePcurveAppendCurve(pcurve, static_cast<const CKCurve*>(n->data), tolerance)) break;
    }
    return pcurve;
}

CKList* CurvePcurvesFromCurves(CKList* curves, double tolerance, CKList* result) {
    if (!result) result = ListNew();
    if (!result) return nullptr;
    if (ListCount(curves) == 0) return result;
    ListChainNearest(curves, StartOf, EndOf, 0, curves, nullptr, nullptr, nullptr);
    CKCurve* current = nullptr;
    for (CKNode* n = ListHead(curves); n; n = n->next) {
        const auto* c = static_cast<const CKCurve*>(n->data);
        // With curves A, B and C and a gap before C, A and B share one pcurve; C fails to join it,
        // so that pcurve goes into the result and C starts the next.
        if (current && CurvePcurveAppendCurve(current, c, tolerance)) continue;
        if (current) ListAppend(result, current);
        current = StartPcurveAt(c);
        if (!current) break;
        // A curve that cannot be added even to a pcurve begun at its own start is left out. Its
        // empty pcurve is freed, and the null makes the next curve start afresh.
        if (!CurvePcurveAppendCurve(current, c, tolerance)) {
            CurveFree(current);
            current = nullptr;
        }
    }
    if (current) ListAppend(result, current);
    return result;
}

// ---- splines ----

bool CurveSplineInit(CKCurve* curve, int count, int order) {
    // Tag and record are set only once the record exists. Range and box wait for
    // CurveSplineFinish, after the knots are filled.
    CKSpline* r = SplineRecordNew(count, order);
    if (!r) return false;
    curve->type = kCurveSpline;
    curve->geometry = r;
    return true;
}

CKCurve* CurveSplineFinish(CKCurve* curve) {
    // The range is read from the record's knots and the box needs the range, so neither call can
    // move earlier.
    SplineRecordRange(static_cast<const CKSpline*>(curve->geometry), &curve->start, &curve->end);
    CurveUpdateBox(curve);
    return curve;
}

namespace {
// The fill callable gets the new record, must write control points and knots, and returns false to
// have curve and record dropped.
template <typename Fill>
CKCurve* MakeSpline(int count, int order, Fill fill) {
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    if (!CurveSplineInit(c, count, order)) return Fail(c);
    if (!fill(static_cast<CKSpline*>(c->geometry))) return Fail(c);
    return CurveSplineFinish(c);
}
}  // namespace

CKCurve* CurveSplineFromControlPoints(const double* points, int count, int order,
                                      const double* knots) {
    return MakeSpline(count, order, [&](CKSpline* r) {
        SplineRecordSetControlPoints(points, r);
        SplineRecordSetKnots(knots, r);
        return true;
    });
}

CKCurve* CurveSplineFromPlainControlPoints(const CKPoint* points, int count, int order,
                                           const double* knots) {
    return MakeSpline(count, order, [&](CKSpline* r) {
        SplineRecordSetPlainControlPoints(points, r);
        SplineRecordSetKnots(knots, r);
        return true;
    });
}

CKCurve* CurveSplineEmpty(int count, int order, int knotKind) {
    return MakeSpline(count, order, [&](CKSpline* r) {
        // Each control point takes three doubles, of which the third is set to 1: for a count of 2
        // the array reads 0, 0, 1, 0, 0, 1.
        for (int i = 0; i < 3 * count; ++i) r->controlPoints[i] = (i % 3 == 2) ? 1.0 : 0.0;
        if (knotKind == kKnotsClampedUniform) SplineRecordClampedKnots(r); else SplineRecordUniformKnots(r);
        return true;
    });
}

CKCurve* CurveSplineFitOpenEnds(const CKPoint* points, int n, int knotKind,
                                const CKPoint* startVector, int startCondition,
                                const CKPoint* endVector, int endCondition) {
    // Given knots are refused because this function has no parameter to receive them.
    if (n < 2 || knotKind == kKnotsGiven) return nullptr;
    // Order 4 is a cubic. Passing through n points and meeting one condition at each end takes n +
    // 2 control points, so 5 points give 7.
    return MakeSpline(n + 2, 4, [&](CKSpline* r) {
        return SplineRecordFitOpen(points, n, knotKind, startVector, startCondition, endVector,
                                   endCondition, r);
    });
}

CKCurve* CurveSplineFitOpen(const CKPoint* points, int n, int knotKind) {
    return CurveSplineFitOpenEnds(points, n, knotKind, nullptr, kEndEstimated, nullptr, kEndEstimated);
}

CKCurve* CurveSplineFromFitPoints(const CKPoint* points, int n) {
    return CurveSplineFitOpen(points, n, kKnotsCentripetal);
}

CKCurve* CurveSplineFitClosed(const CKPoint* points, int n, int knotKind) {
    if (n < 2) return nullptr;
    // The closed fit has three control points more than it has points, against two more for the
    // open one: 6 points give 9.
    return MakeSpline(n + 3, 4, [&](CKSpline* r) { return SplineRecordFitClosed(points, n, knotKind, r); });
}

// n is the number of control points in the result. The open fit adds two, so n - 2 samples are
// taken; n must be at least 4 because CurveSample needs two points.
CKCurve* CurveRefitSpline(const CKCurve* curve, const CKParam* from, const CKParam* to, int n) {
    if (!curve || n <= 3) return nullptr;
    const CKParam a = from ? *from : curve->start;
    const CKParam b = to ? *to : curve->end;
    const int m = n - 2;
    auto* samples = static_cast<CKPoint*>(MemAlloc(sizeof(CKPoint) * m));
    if (!samples) return nullptr;
    CKPoint t0, t1;
    CKCurve* result = nullptr;
    if (CurveSample(curve, &a, &b, m, samples, &t0, &t1)) {
        // The sampled tangents are per unit of the curve's parameter; f is the parameter length of
        // one step between samples and makes them per step. Over a range of 0 to 6 with n = 6
        // there are 4 samples and 3 steps, so f is 2.
        const double f = (b.value - a.value) / (n - 3);
        t0 = VecScale(t0, f);
        t1 = VecScale(t1, f);
        result = CurveSplineFitOpenEnds(samples, m, kKnotsClampedUniform, &t0, kEndDirection, &t1,
                                        kEndDirection);
    }
    MemFree(samples);
    return result;
}

// ---- conversions ----

namespace {
// Takes over the record and frees it if no curve can be made. A null record gives a null curve, so
// a conversion call can be passed in directly.
CKCurve* SplineCurveFrom(const CKCurve* source, CKSpline* record, CKCurveType type) {
    if (!record) return nullptr;
    CKCurve* c = CurveNew();
    if (!c) {
        SplineRecordFree(record);
        return nullptr;
    }
    c->type = type;
    c->geometry = record;
    c->start = source->start;
    c->end = source->end;
    c->user = source->user;
    // The source's indices belong to its own geometry, such as pcurve segments, so both are found
    // again from the new knots while the parameter values stay the same.
    SplineRecordParamIndex(record, &c->start);
    SplineRecordParamIndex(record, &c->end);
    // An end value lying on a knot belongs to the span before it: if knots[5] equals the end
    // value, index 5 becomes 4. The first test keeps the end index from dropping below the start
    // index.
    if (c->end.index > c->start.index && std::fabs(record->knots[c->end.index] - c->end.value) <= Resolution()) {
        --c->end.index;
    }
    c->box = source->box;
    return c;
}
}  // namespace

CKCurve* CurveToSpline(const CKCurve* curve) {
    if (!curve || !curve->geometry) return nullptr;
    switch (curve->type) {
    case kCurveLine:
        return SplineCurveFrom(curve, LineRecordToSpline(static_cast<const CKLine*>(curve->geometry)), kCurveSpline);
    case kCurveArc: {
        const bool full = curve->end.value > 1.0 + Resolution();
        // An arc converts to a curve tagged ellipse, not spline; both tags stand for a spline
        // record.
        return SplineCurveFrom(curve, ArcRecordToSpline(static_cast<const CKArc*>(curve->geometry), full),
                               kCurveEllipse);
    }
    case kCurvePcurve:
        return SplineCurveFrom(curve, PcurveRecordToSpline(PcurveOf(curve)), kCurveSpline);
    case kCurveCorner:
        return nullptr;
    default: {
        const auto* record = static_cast<const CKSpline*>(curve->geometry);
        // If there is nothing to cut, a plain copy will do. A cut piece is tagged spline even when
        // the source is an ellipse, and its box is computed afresh from the new record.
        if (!SplineRecordRangeInside(record, &curve->start, &curve->end)) return CurveCopy(curve);
        CKSpline* sub = SplineRecordSubRange(record, &curve->start, &curve->end);
        CKCurve* c = SplineCurveFrom(curve, sub, kCurveSpline);
        if (c) CurveUpdateBox(c);
        return c;
    }
    }
}

// Changing the tag is enough, because ellipse and spline share the same kind of record; range and
// box remain valid.
CKCurve* CurveEllipseCopyAsSpline(const CKCurve* curve) {
    if (!curve || curve->type != kCurveEllipse) return nullptr;
    CKCurve* c = CurveCopy(curve);
    if (c) c->type = kCurveSpline;
    return c;
}

}  // namespace velmora::kernel
