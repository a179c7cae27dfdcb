/*
 * Moves curves sideways by a signed distance, either as one new curve or as pieces appended to a
 * list. The single path builds the target record by type; the list path dispatches by type,
 * because pcurves and splines can come apart. A pcurve is cut chunk by chunk into bare records,
 * and each record is then handed to a curve that owns it. Splines keep their control points and
 * carry the distance in the record, except those of order 2, which are offset vertex by vertex.
 * Offsetting through a point first turns the point into a distance, then takes the same paths.
 */
#include "kernel/curves/curve_offsets.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/offset_helpers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/pcurve_offset_runs.h"

#include <cmath>
#include <vector>

namespace velmora::kernel {

namespace {

void FreePcurveRecord(void* r) { PcurveRecordFree(static_cast<CKPcurve*>(r)); }

// A pcurve curve over the whole of its record.
CKCurve* PcurveCurveOf(CKPcurve* record, uint32_t user) {
    // n vertices bound n - 1 segments, so five vertices give the range 0 to 4 with the end on
    // segment 3. On a null return the record still belongs to the caller; on success the curve
    // takes it over.
    const int n = PcurveRecordVertexCount(record);
    if (n < 2) return nullptr;
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    c->type = kCurvePcurve;
    c->geometry = record;
    c->start = CKParam{0.0, 0};
    c->end = CKParam{static_cast<double>(n - 1), n - 2};
    c->user = user;
    CurveUpdateBox(c);
    return c;
}

}  // namespace

// Fills an existing curve. A false return can leave the target already changed, as with an arc, so
// CurveOffset frees its target on failure.
bool CurveOffsetInto(const CKCurve* curve, double d, CKCurve* target) {
    switch (curve->type) {
    case kCurveLine: {
        if (!CurveGeometryCopy(curve, target)) return false;
        auto* line = static_cast<CKLine*>(target->geometry);
        LineRecordOffset(line, d, line);
        CurveUpdateBox(target);
        return true;
    }
    case kCurveArc: {
        if (!CurveGeometryCopy(curve, target)) return false;
        auto* arc = static_cast<CKArc*>(target->geometry);
        ArcRecordOffset(static_cast<const CKArc*>(curve->geometry), d, arc);
        CurveUpdateBox(target);
        // The collapse shows only once the offset record has been made, hence the test comes after
        // the target is filled.
        return !arc->zeroRadius;
    }
    case kCurveCorner: {
        // The radius would be about zero here, so no arc is made.
        if (std::fabs(d) <= ModelTol()) return false;
        CKArc* arc = ArcRecordAlloc();
        if (!arc) return false;
        if (!CornerRecordOffset(static_cast<const CKCorner*>(curve->geometry), d, arc)) {
            // The target does not own the arc yet, so it has to be released here.
            ArcRecordFree(arc);
            return false;
        }
        // The old geometry goes only after the new arc exists, so a failed corner offset leaves
        // the target as it was.
        CurveFreeGeometry(target);
        target->type = kCurveArc;
        target->geometry = arc;
        // 0 to 1 is the arc itself; 1 to 2 would be the complementary half.
        target->start = CKParam{0.0, 0};
        target->end = CKParam{1.0, 0};
        target->user = curve->user;
        CurveUpdateBox(target);
        return true;
    }
    case kCurvePcurve:
        return false;
    default: {
        if (!SplineCurveGeometryCopy(curve, target)) return false;
        auto* s = static_cast<CKSpline*>(target->geometry);
        // Taken from the source's stored distance, so offsets add up: a source at 2 moved by 3 is
        // stored as 5.
        s->offset = static_cast<const CKSpline*>(curve->geometry)->offset + d;
        target->box = curve->box;
        // An offset by d moves a point by at most |d|, so the grown box still encloses the curve,
        // though not always tightly.
        BoxGrow(&target->box, std::fabs(d));
        return true;
    }
    }
}

CKCurve* CurveOffset(const CKCurve* curve, double d) {
    if (curve->type == kCurvePcurve) {
        CKList* temp = ListNew();
        if (!temp) return nullptr;
        CKCurve* result = nullptr;
        // Only a single piece counts as a result. ListFree then drops the list but leaves the
        // curve to the caller, while any other number of pieces is freed together with the list.
        if (PcurveCurveOffsetToList(curve, d, temp) == 1) {
            result = static_cast<CKCurve*>(ListFirstData(temp));
            ListFree(temp);
        } else {
            ListFreeWith(temp, CurveFreeElement);
        }
        return result;
    }
    if (curve->type == kCurveLine && curve->geometry) {
        // CurveOffsetInto a new curve, with the line and its record made at once.
        CKCurve* c = CurveLineAlloc();
        if (!c) return nullptr;
        auto* line = static_cast<CKLine*>(c->geometry);
        LineRecordOffset(static_cast<const CKLine*>(curve->geometry), d, line);
        c->start = curve->start;
        c->end = curve->end;
        c->user = curve->user;
        CurveUpdateBox(c);
        return c;
    }
    CKCurve* c = CurveNew();
    if (!c) return nullptr;
    CurveCopyUserWord(curve, c);
    if (!CurveOffsetInto(curve, d, c)) {
        CurveFree(c);
        return nullptr;
    }
    c->user = curve->user;
    return c;
}

// The direction is used as given and not compared with the record, so it must belong to this very
// line.
CKCurve* CurveLineOffsetAlong(const CKCurve* line, CKPoint unit, double d) {
    if (!line || line->type != kCurveLine || !line->geometry) return nullptr;
    CKCurve* c = CurveLineAlloc();
    if (!c) return nullptr;
    auto* made = static_cast<CKLine*>(c->geometry);
    LineRecordOffsetAlong(static_cast<const CKLine*>(line->geometry), unit, d, made);
    c->start = line->start;
    c->end = line->end;
    c->user = line->user;
    // CurveUpdateBox, its plain case of a whole line without the call.
    if (c->start.value == 0.0 && c->end.value == 1.0 && LineRecordEndsExact(made)) LineRecordEndsBox(made, &c->box);
    else CurveUpdateBox(c);
    return c;
}

int ChunkOffsetPieces(const CKPcurveChunk* chunk, double d, CKList* list) {
    const int n = chunk->count;
    // A temporary record holding this chunk alone, with no further chunks, so that the offset
    // stops at the chunk's end.
    const CKPcurve view{*chunk, nullptr};
    int appended = 0;
    for (int s = 0; s + 1 < n;) {
        // Room beyond the source's own vertices: with 10 left, 17 are asked for.
        CKPcurve* piece = PcurveRecordNew((n - s) * 3 / 2 + 2, 0);
        if (!piece) break;
        const int used = PcurveOffsetFrom(&view, s, d, piece);
        if (used <= 0) {
            PcurveRecordFree(piece);
            break;  // nothing consumed: no further progress possible
        }
        // The start advances before the piece is judged, so a piece that is dropped cannot stall
        // the loop.
        s += used;
        if (PcurveRecordVertexCount(piece) < 2 || !ListAppend(list, piece)) {
            PcurveRecordFree(piece);
            continue;
        }
        ++appended;
    }
    return appended;
}

// The first chunk sits inside the record and the others in its list, so both are walked, in that
// order. The caller owns the list and its records; the list may be empty.
CKList* PcurveRecordOffsetPieces(const CKPcurve* record, double d) {
    CKList* list = ListNew();
    if (!list) return nullptr;
    ChunkOffsetPieces(&record->head, d, list);
    for (CKNode* n = ListHead(record->chunks); n; n = NodeNext(n)) {
        ChunkOffsetPieces(static_cast<const CKPcurveChunk*>(NodeData(n)), d, list);
    }
    return list;
}

int PcurveCurveOffsetToList(const CKCurve* curve, double d, CKList* list) {
    // Too small a move to rebuild anything: the result is a plain copy with the range of the
    // source.
    if (std::fabs(d) <= ModelTol()) {
        CKCurve* c = CurveCopy(curve);
        if (!c) return 0;
        if (!ListAppend(list, c)) {
            CurveFree(c);
            return 0;
        }
        return 1;
    }
    CKList* pieces = PcurveRecordOffsetPieces(static_cast<const CKPcurve*>(curve->geometry), d);
    if (!pieces) return 0;
    int appended = 0;
    CKNode* node = ListHead(pieces);
    for (; node; node = NodeNext(node)) {
        auto* record = static_cast<CKPcurve*>(NodeData(node));
        CKCurve* c = PcurveCurveOf(record, curve->user);
        if (!c) {
            // No curve took the record over, so it is released here.
            PcurveRecordFree(record);
            continue;
        }
        if (!ListAppend(list, c)) {
            CurveFree(c);
            // The record went with its curve just now; stepping past it keeps the clean-up loop
            // below from freeing it twice.
            node = NodeNext(node);
            break;
        }
        ++appended;
    }
    for (; node; node = NodeNext(node)) FreePcurveRecord(NodeData(node));  // after a failure
    ListFree(pieces);
    return appended;
}

int LinearSplineOffsetToList(const CKCurve* curve, double d, CKList* list) {
    const auto* s = static_cast<const CKSpline*>(curve->geometry);
    const int n = s->count;
    std::vector<CKPoint> pts(n), out(n);
    for (int i = 0; i < n; ++i) {
        const double w = s->controlPoints[3 * i + 2];
        if (std::fabs(w) <= Resolution()) return 0;
        // Control points are stored multiplied by their weight: (4, 6, 2) is the point (2, 3). A
        // weight near zero has no such point and ends the call.
        pts[i] = CKPoint{s->controlPoints[3 * i] / w, s->controlPoints[3 * i + 1] / w};
    }
    if (n < 2) return 0;
    const bool closed = PointsCoincide(pts[0], pts[n - 1]);
    CKPoint seam{0, 0};
    bool hasSeam = false;
    if (closed && n > 2) {
        // On a closed polyline the last segment's direction comes in and the first one's goes out,
        // so both ends can share one mitred point and the offset stays joined at the seam.
        CKPoint in, outDir;
        if (VecNormalise(VecSub(pts[n - 1], pts[n - 2]), &in) && VecNormalise(VecSub(pts[1], pts[0]), &outDir)) {
            hasSeam = VertexOffsetPoint(pts[0], &in, &outDir, d, &seam);
        }
    }
    int appended = 0;
    for (int start = 0; start + 1 < n;) {
        const int k = VerticesOffsetPoints(pts.data() + start, n - start, d, out.data());
        if (k < 2) {
            start += 1;  // a vertex that gives no run is skipped
            continue;
        }
        if (hasSeam && start == 0) out[0] = seam;
        if (hasSeam && start + k == n) out[k - 1] = seam;
        // The knots are shifted by the same start as the vertices, so a run keeps its source's
        // parameters.
        CKCurve* c = CurveSplineFromPoints(out.data(), k, s->knots + start);
        if (!c) return 0;
        c->user = curve->user;
        if (!ListAppend(list, c)) {
            CurveFree(c);
            return 0;
        }
        ++appended;
        if (start + k >= n) break;
        // With 6 vertices, a run of 4 from vertex 0 ends at vertex 3, and the next run covers 3 to
        // 5.
        start += k - 1;  // the next run starts again at the vertex where this one stopped
    }
    return appended;
}

int SplineCurveOffsetToList(const CKCurve* curve, double d, CKList* list) {
    auto* s = static_cast<CKSpline*>(curve->geometry);
    if (s->order == 2) return LinearSplineOffsetToList(curve, d, list);
    CKList* ranges = ListNew();
    if (!ranges) return 0;
    SplineRecordOffsetPieces(s, &curve->start, &curve->end, d, ranges);
    int appended = 0;
    CKCurve* previous = nullptr;
    for (CKNode* n = ListHead(ranges); n; n = NodeNext(n)) {
        const auto* interval = static_cast<const CKParamInterval*>(NodeData(n));
        // The distance is added once, for the first piece; later pieces copy the one before and
        // differ in their range.
        CKCurve* piece = previous ? CurveCopy(previous) : CurveOffset(curve, d);
        if (!piece) break;
        CurveSetRange(piece, &interval->start, &interval->end);
        SplineRecordCopyCache(s, static_cast<CKSpline*>(piece->geometry));
        if (!ListAppend(list, piece)) {
            CurveFree(piece);
            break;
        }
        previous = piece;
        ++appended;
    }
    ListFreeWith(ranges, MemFree);
    return appended;
}

int CurveOffsetToList(const CKCurve* curve, double d, CKList* list) {
    switch (curve->type) {
    case kCurvePcurve: return PcurveCurveOffsetToList(curve, d, list);
    case kCurveLine:
    case kCurveArc:
    case kCurveCorner: {
        CKCurve* c = CurveOffset(curve, d);
        if (!c) return 0;
        if (!ListAppend(list, c)) {
            CurveFree(c);
            return 0;
        }
        return 1;
    }
    default: return SplineCurveOffsetToList(curve, d, list);
    }
}

namespace {

// Measures from the foot of the point on the curve and takes the sign from the tangent. Travelling
// along +x with the point 2 above, the cross product is -2, so d is -2, to the left. A point that
// does not project gives no distance.
bool DistanceThrough(const CKCurve* curve, CKPoint point, double* d) {
    CKParam t;
    CKPoint foot, tangent;
    if (!CurveProjectPoint(curve, point, &t, &foot)) return false;
    if (!CurveTangentAt(curve, &t, &tangent)) return false;
    const CKPoint v = VecSub(point, foot);
    *d = VecLength(v);
    if (VecCross(v, tangent) < 0) *d = -*d;
    return true;
}

}  // namespace

CKCurve* CurveOffsetThroughPoint(const CKCurve* curve, CKPoint point) {
    double d;
    return DistanceThrough(curve, point, &d) ? CurveOffset(curve, d) : nullptr;
}

int CurveOffsetThroughPointToList(const CKCurve* curve, CKPoint point, CKList* list) {
    double d;
    return DistanceThrough(curve, point, &d) ? CurveOffsetToList(curve, d, list) : 0;
}

}  // namespace velmora::kernel
