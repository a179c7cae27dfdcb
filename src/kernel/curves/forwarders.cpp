/*
 * Connects curve records with the numeric routines that work on plain arrays: fields are unpacked,
 * parameters prepared and results mapped back. A spline is one set of control points and knots, so
 * its calls mostly pass straight on. A pcurve is a chain of chunks walked in order, with the
 * parameter or segment offset carried from chunk to chunk. An arc runs over 0 .. 2, where the
 * upper half lies on the complementary arc and is computed there with the parameter less 1.
 * Splitting an offset spline into pieces relies on a cache of curvature extremes, built on first
 * use and dropped when the spline is reversed.
 */
#include "kernel/curves/forwarders.h"

#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/splines/spline_fitting.h"

#include <cmath>

namespace velmora::kernel {

// ---- spline records ----

double* SplineRecordControlPoints(const CKSpline* record) { return record->controlPoints; }
double* SplineRecordKnots(const CKSpline* record) { return record->knots; }
int SplineRecordCount(const CKSpline* record) { return record->count; }
int SplineRecordOrder(const CKSpline* record) { return record->order; }
double SplineRecordOffset(const CKSpline* record) { return record->offset; }
// The curvature cache may stay, because it is built from the control points and knots without the
// offset; SplineRecordOffsetPieces adds the offset when it reads the cache.
void SplineRecordSetOffset(CKSpline* record, double d) { record->offset = d; }

// The usable range starts at knot order - 1 and ends at knot count. For the cubic Bezier record
// built below, with 4 points of order 4, these are knots 3 and 4, so the range is 0 .. 1 and both
// ends get span index 3.
void SplineRecordRange(const CKSpline* record, CKParam* start, CKParam* end) {
    if (start) *start = CKParam{record->knots[record->order - 1], record->order - 1};
    if (end) *end = CKParam{record->knots[record->count], record->count - 1};
}

bool SplineRecordStartInside(const CKSpline* record, const CKParam* p) {
    return record->knots[record->order - 1] + Resolution() < p->value;
}

bool SplineRecordEndInside(const CKSpline* record, const CKParam* p) {
    return record->knots[record->count] - Resolution() > p->value;
}

bool SplineRecordRangeInside(const CKSpline* record, const CKParam* from, const CKParam* to) {
    return SplineRecordStartInside(record, from) && SplineRecordEndInside(record, to);
}

bool SplineRecordParamIndex(const CKSpline* record, CKParam* param) {
    return KnotSpanLocate(record->count, record->order, record->knots, param);
}

void SplineRecordReverse(CKSpline* record, CKParam* from, CKParam* to) {
    SplineReverseData(record->controlPoints, record->count, record->order, record->knots, from, to);
    // Reversing the direction swaps the left and right sides, so the offset changes sign to keep
    // the offset curve in place: 2 becomes -2.
    record->offset = -record->offset;
    // The cached extremes hold parameters and curvature signs of the old direction and have to be
    // rebuilt.
    SplineRecordFreeCache(record);
}

CKSpline* SplineRecordCubicBezier(CKPoint p0, CKPoint p1, CKPoint p2, CKPoint p3) {
    CKSpline* r = SplineRecordNew(4, 4);
    if (!r) return nullptr;
    const CKPoint pts[4] = {p0, p1, p2, p3};
    SplineRecordSetPlainControlPoints(pts, r);
    for (int i = 0; i < 8; ++i) r->knots[i] = i < 4 ? 0.0 : 1.0;
    return r;
}

CKSpline* SplineRecordBezierFromPolygon(const double* points, int n) {
    CKSpline* r = SplineRecordNew(n, n);
    if (!r) return nullptr;
    SplineRecordSetControlPoints(points, r);
    for (int i = 0; i < 2 * n; ++i) r->knots[i] = i < n ? 0.0 : 1.0;
    return r;
}

// An open fit through n points has n + 2 control points, so the record must already have room for
// these and for their knots. The knots go straight into the record, while the control points pass
// through a work array and are copied only when the fit succeeds. The closed fit works the same
// way with n + 3.
bool SplineRecordFitOpen(const CKPoint* points, int n, int knotKind, const CKPoint* startVector,
                         int startCondition, const CKPoint* endVector, int endCondition,
                         CKSpline* record) {
    auto* work = static_cast<CKPoint*>(MemAlloc(sizeof(CKPoint) * (n + 2)));
    if (!work) return false;
    const bool ok = SplineFitOpen(points, n + 2, knotKind, startVector, startCondition, endVector,
                                  endCondition, work, record->knots);
    if (ok) SplineRecordSetPlainControlPoints(work, record);
    MemFree(work);
    return ok;
}

bool SplineRecordFitClosed(const CKPoint* points, int n, int knotKind, CKSpline* record) {
    auto* work = static_cast<CKPoint*>(MemAlloc(sizeof(CKPoint) * (n + 3)));
    if (!work) return false;
    const bool ok = SplineFitClosed(points, n + 3, knotKind, work, record->knots);
    if (ok) SplineRecordSetPlainControlPoints(work, record);
    MemFree(work);
    return ok;
}

// The span index in param is settled first, and a parameter that cannot be located ends the call
// before out is touched. The array out needs order + 1 places, the point first and then the
// derivatives.
bool SplineRecordEvaluate(const CKSpline* record, CKParam* param, int order, CKPoint* out) {
    if (!SplineRecordParamIndex(record, param)) return false;
    return SplineEvalDerivs(record->controlPoints, record->count, record->order, record->knots,
                            record->offset, param, order, out);
}

bool SplineRecordPointTangent(const CKSpline* record, CKParam* param, CKPoint* point,
                              CKPoint* tangent) {
    return SplineEvalPointTangent(record->controlPoints, record->count, record->order,
                                  record->knots, record->offset, param, point, tangent);
}

bool SplineRecordCurvature(const CKSpline* record, CKParam* param, double* out) {
    return SplineCurvatureAt(record->controlPoints, record->count, record->order, record->knots,
                             record->offset, param, out);
}

CKSpline* EllipseRecordNew(CKPoint centre, double major, double minor, double rotation) {
    CKSpline* r = SplineRecordNew(9, 3);
    if (!r) return nullptr;
    EllipseSplineData(centre, major, minor, rotation, r->controlPoints, r->knots);
    return r;
}

// ---- pcurve records ----

namespace {
// The head chunk is stored in the record itself and comes before the listed ones. It is visited
// even when it holds no vertices, so visitors have to cope with a count of 0. A visitor returns
// false to end the walk.
template <typename Visit>
void ForEachChunk(const CKPcurve* record, Visit visit) {
    if (!visit(&record->head)) return;
    for (CKNode* n = ListHead(record->chunks); n; n = n->next) {
        if (!visit(static_cast<CKPcurveChunk*>(n->data))) return;
    }
}
}  // namespace

int PcurveRecordVertexCount(const CKPcurve* record) {
    int total = 0;
    bool first = true;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count > 0) {
            // Neighbouring chunks both store the vertex where they meet, so later chunks count one
            // less: chunks of 5 and 4 vertices give 5 + 3 = 8.
            total += first ? c->count : c->count - 1;
            first = false;
        }
        return true;
    });
    return total;
}

CKVertex* PcurveRecordSegment(const CKPcurve* record, int i) {
    if (i < 0) return nullptr;
    CKVertex* found = nullptr;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        found = PcurveChunkSegmentAt(c, &i);
        return found == nullptr;
    });
    return found;
}

// A segment is two vertices side by side in one chunk, which is why chunks repeat the vertex at a
// join. The bulge is held by the segment's first vertex.
bool PcurveRecordVertexData(const CKPcurve* record, int i, CKPoint* p0, CKPoint* p1, double* bulge) {
    const CKVertex* v = PcurveRecordSegment(record, i);
    if (!v) return false;
    if (p0) *p0 = CKPoint{v[0].x, v[0].y};
    if (p1) *p1 = CKPoint{v[1].x, v[1].y};
    if (bulge) *bulge = v[0].bulge;
    return true;
}

bool PcurveRecordSegmentArcData(const CKPcurve* record, int i, CKPoint* centre, CKPoint* end,
                                double* radius, double* startAngle, double* sweep, int* direction) {
    const CKVertex* v = PcurveRecordSegment(record, i);
    if (!v) return false;
    const CKBulgeSegment seg = VertexSegment(v);
    return BulgeArcData(&seg, centre, end, radius, startAngle, sweep, direction);
}

const CKPcurveChunk* PcurveRecordFirstChunk(const CKPcurve* record) {
    if (record->head.count > 0) return &record->head;
    return static_cast<const CKPcurveChunk*>(ListFirstData(record->chunks));
}

CKPcurveChunk* PcurveRecordLastChunk(const CKPcurve* record) {
    auto* last = static_cast<CKPcurveChunk*>(ListLastData(record->chunks));
    if (last && last->count > 0) return last;
    if (record->head.count > 0) return const_cast<CKPcurveChunk*>(&record->head);
    return nullptr;
}

CKVertex* PcurveRecordFirstVertex(const CKPcurve* record) {
    CKVertex* v = nullptr;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        v = PcurveChunkFirstVertex(c);
        return v == nullptr;
    });
    return v;
}

CKVertex* PcurveRecordLastSegment(const CKPcurve* record) {
    CKVertex* v = nullptr;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        // Later chunks overwrite earlier ones. A chunk with a single vertex has no segment and
        // must not replace the one found before it.
        if (c->count >= 2) v = PcurveChunkLastSegment(c);
        return true;
    });
    return v;
}

bool PcurveRecordStartPoint(const CKPcurve* record, CKPoint* out) {
    const CKVertex* v = PcurveRecordFirstVertex(record);
    if (!v) return false;
    if (out) *out = CKPoint{v->x, v->y};
    return true;
}

bool PcurveRecordEndPoint(const CKPcurve* record, CKPoint* out) {
    bool found = false;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count > 0) found = PcurveChunkEndPoint(c, out) || found;
        return true;
    });
    return found;
}

bool PcurveRecordIsClosed(const CKPcurve* record) {
    CKPoint a, b;
    if (!PcurveRecordStartPoint(record, &a) || !PcurveRecordEndPoint(record, &b)) return false;
    return PointsCoincide(a, b);
}

// A negative t is evaluated at 0, so out still gets the start values, but the result is false. The
// parameter is passed by address, so what one chunk leaves in it is what the next one sees.
bool PcurveRecordEvaluate(const CKPcurve* record, double t, int order, CKPoint* out) {
    const bool negative = t < 0.0;
    if (negative) t = 0.0;
    bool done = false;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        done = PcurveChunkEval(c, &t, order, out);
        return !done;
    });
    return done && !negative;
}

bool PcurveRecordPointTangent(const CKPcurve* record, double t, CKPoint* point, CKPoint* tangent) {
    const bool negative = t < 0.0;
    if (negative) t = 0.0;
    bool done = false;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        done = PcurveChunkPointAt(c, &t, point, tangent);
        return !done;
    });
    return done && !negative;
}

// There is no failure flag here: a negative t counts as 0, and the curvature stays 0 when no chunk
// supplies one.
double PcurveRecordCurvature(const CKPcurve* record, double t) {
    if (t < 0.0) t = 0.0;
    double k = 0.0;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        return !PcurveChunkCurvatureAt(c, &t, &k);
    });
    return k;
}

// The chunks get the full range together with the parameter at which they begin. That offset grows
// by segments, not vertices: after a first chunk of 5 vertices the next one starts at 4.
double PcurveRecordLength(const CKPcurve* record, double from, double to) {
    double length = 0.0, offset = 0.0;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        length += PcurveChunkLength(c, from, to, offset);
        offset += c->count - 1;
        return true;
    });
    return length;
}

// A failing chunk turns the total into -1 and ends the walk; extremes that earlier chunks put on
// the list stay there.
int PcurveRecordExtremes(const CKPcurve* record, double from, double to, int axis, CKList* list) {
    int total = 0;
    double offset = 0.0;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        const int n = PcurveChunkExtremes(c, from, to, offset, axis, list);
        if (n < 0) {
            total = -1;
            return false;
        }
        total += n;
        offset += c->count - 1;
        return true;
    });
    return total;
}

// The walk stops at the first chunk that finds the point within the tolerance, so where the curve
// passes the point twice the earlier chunk is reported even if a later one is nearer.
bool PcurveRecordLocate(const CKPcurve* record, double from, double to, CKPoint point,
                        double tolerance, double* param, double* distance) {
    bool found = false;
    double offset = 0.0;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        found = PcurveChunkNearest(c, from, to, offset, point, tolerance, param, distance);
        offset += c->count - 1;
        return !found;
    });
    return found;
}

bool PcurveRecordProject(const CKPcurve* record, double from, double to, CKPoint point,
                         double* param, CKPoint* foot) {
    bool found = false;
    double offset = 0.0;
    ForEachChunk(record, [&](const CKPcurveChunk* c) {
        if (c->count <= 0) return true;
        found = PcurveChunkProject(c, from, to, offset, point, param, foot);
        offset += c->count - 1;
        return !found;
    });
    return found;
}

// ---- arc records ----

namespace {
// The half of the circle that holds t (clamped to 0 .. 2) and the local parameter on it.
double ArcHalf(const CKArc* arc, double t, CKBulgeSegment* half) {
    if (t <= 0.0) t = 0.0;
    if (t > 2.0) t = 2.0;
    // At 1.25 this gives the complement at 0.25, and at 2 its end. Without a complement the
    // parameter stops at 1, the end of the arc itself. Exactly 1 belongs to the first half.
    if (t > 1.0 && BulgeComplement(&arc->segment, half)) return t - 1.0;
    *half = arc->segment;
    return t > 1.0 ? 1.0 : t;
}
}  // namespace

bool ArcRecordEvaluate(const CKArc* arc, double t, int order, CKPoint* out) {
    if (arc->zeroRadius) {
        ArcRecordCentre(arc, &out[0]);
        for (int k = 1; k <= order; ++k) out[k] = CKPoint{0.0, 0.0};
        return true;
    }
    CKBulgeSegment half;
    const double u = ArcHalf(arc, t, &half);
    BulgeEvalDerivs(&half, u, order, out);
    return true;
}

bool ArcRecordPointTangent(const CKArc* arc, double t, CKPoint* point, CKPoint* tangent) {
    CKBulgeSegment half;
    const double u = ArcHalf(arc, t, &half);
    BulgeEval(&half, u, point, tangent);
    // Only the point is replaced for zero radius; the tangent still comes from the stored segment,
    // which gives the single point its direction.
    if (arc->zeroRadius && point) ArcRecordCentre(arc, point);
    return true;
}

// A result of false still leaves a usable point in out. The zero-radius cases elsewhere ignore the
// result and depend on that.
bool ArcRecordCentre(const CKArc* arc, CKPoint* out) {
    if (BulgeCentre(&arc->segment, out)) return true;
    // A flat segment has no centre; the mid-point of its chord stands in for it.
    if (out) PointMid(arc->segment.start, arc->segment.end, out);
    return false;
}

double ArcRecordRadius(const CKArc* arc) { return arc->zeroRadius ? 0.0 : BulgeRadius(&arc->segment); }

int ArcRecordDirection(const CKArc* arc) { return arc->zeroRadius ? 0 : BulgeDirection(&arc->segment); }

double ArcRecordBulge(const CKArc* arc) { return arc->zeroRadius ? 0.0 : arc->segment.bulge; }

double ArcRecordSweep(const CKArc* arc, double from, double to) {
    return arc->zeroRadius ? 0.0 : ArcSweepRange(&arc->segment, from, to);
}

double ArcRecordAngleAt(const CKArc* arc, double t) {
    return arc->zeroRadius ? 0.0 : ArcAngleAt(&arc->segment, t);
}

double ArcRecordParamAtAngle(const CKArc* arc, double angle) {
    return arc->zeroRadius ? 0.0 : ArcParamAtAngle(&arc->segment, angle);
}

double ArcRecordStartAngle(const CKArc* arc) {
    double a = 0.0;
    BulgeArcData(&arc->segment, nullptr, nullptr, nullptr, &a, nullptr, nullptr);
    return a;
}

bool ArcRecordBulgeSegment(const CKArc* arc, double from, double to, CKPoint* p0, CKPoint* p1,
                           double* bulge) {
    if (arc->zeroRadius) return false;
    if (to <= 1.0 + Resolution()) {
        BulgeSplitPoints(&arc->segment, from, to < 1.0 ? to : 1.0, p0, p1, bulge);
        return true;
    }
    // A piece on the complement, or one across the seam: its points and the bulge of its sweep.
    ArcRecordPointTangent(arc, from, p0, nullptr);
    ArcRecordPointTangent(arc, to, p1, nullptr);
    if (bulge) {
        // The bulge is the tangent of a quarter of the sweep: a half circle gives tan(pi / 4) = 1.
        // The direction is then put on from the sign of the stored bulge.
        const double w = std::tan(ArcSweepRange(&arc->segment, from, to) / 4.0);
        *bulge = arc->segment.bulge > 0 ? w : -w;
    }
    return true;
}

int ArcRecordToBezier(const CKArc* arc, bool fullCircle, double* out) {
    return arc->zeroRadius ? 0 : BulgeToBezier(&arc->segment, fullCircle, out);
}

// The result is built in a local first, so source and target may be the same arc. With no
// complement, null comes back and target keeps its contents.
CKArc* ArcRecordComplement(const CKArc* source, CKArc* target) {
    CKBulgeSegment c;
    if (!BulgeComplement(&source->segment, &c)) return nullptr;
    target->zeroRadius = source->zeroRadius;
    target->segment = c;
    return target;
}

CKArc* ArcRecordReverse(const CKArc* source, CKArc* target) {
    CKBulgeSegment r;
    BulgeReverse(&source->segment, &r);
    target->zeroRadius = source->zeroRadius;
    target->segment = r;
    return target;
}

void ArcRecordNegate(CKArc* arc) { BulgeNegate(&arc->segment); }

double ArcRecordLength(const CKArc* arc, double from, double to) {
    if (arc->zeroRadius) return 0.0;
    const double mt = ModelTol();
    CKBulgeSegment comp, piece;
    const bool hasComp = BulgeComplement(&arc->segment, &comp);
    if (std::fabs(from) <= mt && std::fabs(to - 1.0) <= mt) return BulgeLength(&arc->segment);
    if (std::fabs(from) <= mt && std::fabs(to - 2.0) <= mt && hasComp) {
        return BulgeLength(&arc->segment) + BulgeLength(&comp);
    }
    if (to < 1.0 || !hasComp) {
        BulgeSplit(&arc->segment, from, to < 1.0 ? to : 1.0, &piece);
        return BulgeLength(&piece);
    }
    if (from > 1.0) {
        BulgeSplit(&comp, from - 1.0, to - 1.0, &piece);
        return BulgeLength(&piece);
    }
    // The range crosses 1, so it is measured in two parts: 0.5 .. 1.5 is 0.5 .. 1 on the arc plus
    // 0 .. 0.5 on the complement.
    BulgeSplit(&arc->segment, from, 1.0, &piece);
    double length = BulgeLength(&piece);
    BulgeSplit(&comp, 0.0, to - 1.0, &piece);
    return length + BulgeLength(&piece);
}

bool ArcRecordLocate(const CKArc* arc, double from, double to, CKPoint point, double tolerance,
                     double* param, double* distance) {
    const double res = Resolution();
    if (arc->zeroRadius) {
        CKPoint c{0.0, 0.0};
        ArcRecordCentre(arc, &c);
        // A single point has no parameter of its own, so 0.5 stands for it. Both outputs are
        // filled even when the point turns out to be too far away and the result is false.
        if (param) *param = 0.5;
        if (distance) *distance = PointDistance(c, point);
        return PointManhattanDistance(c, point) <= tolerance;
    }
    double t, d;
    if (BulgeNearestWithin(&arc->segment, point, tolerance, &t, &d) && t >= from - res && t <= to + res) {
        if (param) *param = t;
        if (distance) *distance = d;
        return true;
    }
    CKBulgeSegment comp;
    if (to > 1.0 + res && BulgeComplement(&arc->segment, &comp) &&
        BulgeNearestWithin(&comp, point, tolerance, &t, &d) && t + 1.0 >= from - res &&
        t + 1.0 <= to + res) {
        if (param) *param = t + 1.0;
        if (distance) *distance = d;
        return true;
    }
    return false;
}

bool ArcRecordProjectRange(const CKArc* arc, double from, double to, CKPoint point, double* param,
                           CKPoint* foot) {
    const double res = Resolution();
    // From the centre all points of the circle are equally far, so there is no single foot and the
    // middle of the range is used. A flat arc has no centre and gets no such answer.
    auto centreFallback = [&]() {
        CKPoint c;
        if (!ArcRecordCentre(arc, &c) || !PointsCoincide(c, point)) return false;
        const double mid = (from + to) / 2.0;
        if (param) *param = mid;
        if (foot) ArcRecordPointTangent(arc, mid, foot, nullptr);
        return true;
    };
    double t;
    CKPoint f;
    if (to <= 1.0) {
        if (!BulgeProjectPoint(&arc->segment, point, &t, &f)) return centreFallback();
        if (t < from - res || t > to + res) return false;
        if (param) *param = t;
        if (foot) *foot = f;
        return true;
    }
    bool arcOk = from < 1.0 && BulgeProjectPoint(&arc->segment, point, &t, &f) && t >= from - res &&
                 t <= to + res;
    CKBulgeSegment comp;
    double tc = 0.0;
    CKPoint fc{0.0, 0.0};
    // A foot within the resolution of the complement's end is not taken, so this search does not
    // report parameter 2.
    bool compOk = BulgeComplement(&arc->segment, &comp) && BulgeProjectPoint(&comp, point, &tc, &fc) &&
                  tc <= 1.0 - res && tc + 1.0 >= from - res && tc + 1.0 <= to + res;
    if (arcOk && compOk) {
        // With a foot on both halves the nearer one wins; at equal distance the arc keeps it.
        if (PointDistance(fc, point) < PointDistance(f, point)) arcOk = false; else compOk = false;
    }
    if (arcOk) {
        if (param) *param = t;
        if (foot) *foot = f;
        return true;
    }
    if (compOk) {
        if (param) *param = tc + 1.0;
        if (foot) *foot = fc;
        return true;
    }
    return centreFallback();
}

// Returns 1 for a record added, 0 when the point has no foot on the range, and -1 on a failed
// allocation or append. The list takes over the record once it is appended; until then it has to
// be freed here.
int ArcRecordExtremeAdd(const CKArc* arc, CKPoint point, double from, double to, int axis,
                        int sense, CKList* list) {
    double t;
    if (!ArcRecordProjectRange(arc, from, to, point, &t, nullptr)) return 0;
    auto* record = static_cast<CKExtreme*>(MemAlloc(sizeof(CKExtreme)));
    if (!record) return -1;
    *record = CKExtreme{t, t > 1.0 ? 1 : 0, axis == 0 ? point.x : point.y, sense};
    if (!ListAppend(list, record)) {
        MemFree(record);
        return -1;
    }
    return 1;
}

// On a circle the extremes along an axis can only be the centre plus or minus the radius. With
// centre (5, 2), radius 3 and axis 0 the candidates are (8, 2) and (2, 2), and ArcRecordExtremeAdd
// keeps those that project into the range. The ends of the range are not considered.
int ArcRecordExtremes(const CKArc* arc, double from, double to, int axis, CKList* list) {
    const double r = BulgeRadius(&arc->segment);
    CKPoint c;
    if (r < 0 || !BulgeCentre(&arc->segment, &c)) return 0;
    const CKPoint hi = axis == 0 ? CKPoint{c.x + r, c.y} : CKPoint{c.x, c.y + r};
    const CKPoint lo = axis == 0 ? CKPoint{c.x - r, c.y} : CKPoint{c.x, c.y - r};
    const int a = ArcRecordExtremeAdd(arc, hi, from, to, axis, 1, list);
    if (a < 0) return -1;
    const int b = ArcRecordExtremeAdd(arc, lo, from, to, axis, -1, list);
    if (b < 0) return -1;
    return a + b;
}

bool CircleCentreFromTangent(CKPoint p, CKPoint t, CKPoint q, CKPoint* out) {
    return CircleCentreTangentPoint(p, t, q, out);
}

}  // namespace velmora::kernel

#include "kernel/splines/span_drivers.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/offset_helpers.h"

namespace velmora::kernel {

namespace {
// The record's range clipped by the optional ends.
void RecordRangeOr(const CKSpline* record, const CKParam* from, const CKParam* to, CKParam* s,
                   CKParam* e) {
    // A given end replaces the record's own as it stands; it is not held to the record's range.
    SplineRecordRange(record, s, e);
    if (from) *s = *from;
    if (to) *e = *to;
}
}  // namespace

bool SplineRecordProject(const CKSpline* record, const CKParam* from, const CKParam* to,
                         CKPoint point, CKParam* param, CKPoint* foot) {
    CKParam s, e;
    RecordRangeOr(record, from, to, &s, &e);
    return SplineNearestPoint(record->controlPoints, record->count, record->order, record->knots,
                              record->offset, s, e, point, nullptr, param, foot);
}

bool SplineRecordIntegrate(const CKSpline* record, const CKParam* from, const CKParam* to,
                           int derivativeOrder, int components, double tolerance,
                           void (*integrand)(const CKPoint* derivs, double* result),
                           double* result) {
    CKParam s, e;
    RecordRangeOr(record, from, to, &s, &e);
    return SplineIntegrate(record->controlPoints, record->count, record->order, record->knots,
                           record->offset, s, e, derivativeOrder, components, tolerance, integrand,
                           result);
}

bool SplineRecordLocate(const CKSpline* record, const CKParam* from, const CKParam* to,
                        CKPoint point, double tolerance, CKParam* param, double* distance) {
    CKParam s, e;
    RecordRangeOr(record, from, to, &s, &e);
    return SplineLocatePoint(record->controlPoints, record->count, record->order, record->knots,
                             record->offset, s, e, point, tolerance, nullptr, param, distance);
}

int SplineRecordExtremes(const CKSpline* record, const CKParam* from, const CKParam* to, int axis,
                         CKList* list) {
    CKParam s, e;
    RecordRangeOr(record, from, to, &s, &e);
    return SplineExtremes(record->controlPoints, record->count, record->order, record->knots,
                          record->offset, s, e, axis, list);
}

namespace {
// Fills the record's cache of curvature extremes when it is missing.
bool EnsureCurvatureCache(CKSpline* record) {
    // A negative count means not built yet, while 0 means built with no extremes found, so such a
    // spline is not searched again.
    if (record->cacheCount >= 0) return true;
    CKList* list = ListNew();
    if (!list) return false;
    const int n = SplineCurvatureExtremes(record->controlPoints, record->count, record->order,
                                          record->knots, list);
    bool ok = n >= 0;
    const int count = ListCount(list);
    CKCurvatureRecord* cache = nullptr;
    if (ok && count > 0) {
        cache = static_cast<CKCurvatureRecord*>(MemAlloc(sizeof(CKCurvatureRecord) * count));
        ok = cache != nullptr;
        int i = 0;
        for (CKNode* node = ListHead(list); ok && node; node = node->next) {
            cache[i++] = *static_cast<const CKCurvatureRecord*>(node->data);
        }
    }
    // The list and its records can go only now, after the copies were made. After a failure the
    // count stays negative and a later call tries again.
    ListFreeWith(list, MemFree);
    if (!ok) return false;
    SplineRecordFreeCache(record);
    record->cache = cache;
    record->cacheCount = count;
    return true;
}
}  // namespace

// Keeps the parts of the range where the offset curve runs forward. Its speed is that of the base
// curve times 1 + D * curvature: with D = 1 and curvature -0.5 the factor is 0.5, with D = 4 it is
// -1 and the curve runs backwards. Between neighbouring curvature extremes the curvature changes
// one way only, so a change of sign shows in the factors at the two ends. Returns the number of
// intervals added, and 0 also when the cache cannot be built.
int SplineRecordOffsetPieces(CKSpline* record, const CKParam* from, const CKParam* to, double d,
                             CKList* list) {
    CKParam start, end;
    RecordRangeOr(record, from, to, &start, &end);
    if (!EnsureCurvatureCache(record)) return 0;
    const double* cp = record->controlPoints;
    const double* kn = record->knots;
    const int n = record->count, k = record->order;
    const double base = record->offset, D = base + d;
    auto g = [&](CKParam p, double* out) {
        double kappa;
        // Curvature is taken with offset 0, as D already holds the record's offset plus the extra
        // distance.
        if (!SplineCurvatureAt(cp, n, k, kn, 0.0, &p, &kappa)) return false;
        *out = 1.0 + D * kappa;
        return true;
    };
    auto cusp = [&](CKParam a, CKParam b, CKParam* c) {
        return SplineOffsetCusp(cp, n, k, kn, base, d, a, b, c);
    };
    const int before = ListCount(list);
    double g0;
    bool regular = !g(start, &g0) || g0 >= 0;
    CKParam S = start, p = start;
    const double res = Resolution();
    for (int i = 0; i < record->cacheCount; ++i) {
        const CKCurvatureRecord& x = record->cache[i];
        if (x.param <= start.value) continue;
        // Leaving at the first extreme past the end relies on the cache being in rising parameter
        // order.
        if (x.param >= end.value) break;
        const double gx = 1.0 + D * x.curvature;
        const CKParam at{x.param, x.span};
        // The resolution margin lets a factor that just touches zero pass without a split.
        if ((regular && gx < -res) || (!regular && gx > res)) {
            CKParam c;
            // A forward stretch is stored up to the cusp; a backward one is dropped by moving the
            // start S to the cusp. If no cusp is found, the state stays as it was.
            if (cusp(p, at, &c)) {
                if (regular) ParamIntervalAppend(list, S, c);
                else S = c;
                regular = !regular;
            }
        }
        p = at;
    }
    double gEnd;
    if (!g(end, &gEnd)) gEnd = 1.0;
    CKParam c;
    // The last stretch has no extreme at its end, so the factor at the range end decides. A
    // forward stretch runs to the end, or to a cusp before it if the factor is not positive; a
    // backward one adds a piece only if it turns forward before the end.
    if (regular) {
        if (gEnd > 0) ParamIntervalAppend(list, S, end);
        else ParamIntervalAppend(list, S, cusp(p, end, &c) ? c : end);
    } else if (gEnd > 0 && cusp(p, end, &c)) {
        ParamIntervalAppend(list, c, end);
    }
    return ListCount(list) - before;
}

double* SplineRecordSpanControlPoints(const CKSpline* record) {
    return SplineSpanControlPoints(record->controlPoints, record->count, record->order,
                                   record->knots);
}

}  // namespace velmora::kernel
