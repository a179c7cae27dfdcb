/*
 * Grows a polyline of straight and arc segments vertex by vertex, trims, copies and reverses it,
 * and converts it to splines. The append functions work out the new segment's bulge from points, a
 * centre or a tangent, and end in ChunkAppendVertex, which enlarges the array when needed. Record
 * functions pick the last chunk and hand it to the matching chunk function, so both levels follow
 * the same rules. An append needs a start vertex first, and those that continue the previous
 * segment's tangent need a finished segment too. Growth may move the vertex array, so vertex
 * pointers taken earlier must not be used after an append.
 */
#include "kernel/curves/pcurve_building.h"

#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/splines/spline_fitting.h"

#include "platform/check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::kernel {

namespace {
CKPoint VertexPoint(const CKVertex& v) { return CKPoint{v.x, v.y}; }
// The chunk must hold a vertex, since a count of 0 would index -1; the callers here test the count
// first.
CKPoint LastPoint(const CKPcurveChunk* chunk) { return VertexPoint(chunk->vertices[chunk->count - 1]); }
}  // namespace

// Makes room for n more vertices without changing the count. A chunk full at 100 that needs one
// more compares 101 plus the slack with 150 and takes the larger.
CKPcurveChunk* ChunkGrow(CKPcurveChunk* chunk, int n) {
    if (chunk->count + n <= chunk->capacity) return chunk;
    // Half as much again at least: a polyline built point by point (a curve walked into chords)
    // would otherwise copy itself at every tenth point.
    const int capacity = std::max(chunk->count + n + kChunkGrowthSlack, chunk->capacity + chunk->capacity / 2);
    auto* v = static_cast<CKVertex*>(MemRealloc(chunk->vertices, sizeof(CKVertex) * capacity));
    // The chunk's fields are written after this test, so a failed growth leaves its vertices and
    // capacity as they were.
    if (!v) return nullptr;
    for (int i = chunk->capacity; i < capacity; ++i) v[i] = CKVertex{0.0, 0.0, 0.0};
    chunk->vertices = v;
    chunk->capacity = capacity;
    return chunk;
}

// Starts a new segment at the current last vertex. The bulge goes to that vertex, not the new one:
// appending (1, 0) with bulge 1 to the single vertex (0, 0) gives (0, 0, 1) and (1, 0, 0).
CKPcurveChunk* ChunkAppendVertex(CKPcurveChunk* chunk, CKPoint point, double bulge) {
    if (!VELMORA_ALWAYS(chunk->count >= 1)) return nullptr;
    // Growing comes before the bulge is written, so a failure cannot leave the last vertex with a
    // bulge that leads nowhere.
    if (!ChunkGrow(chunk, 1)) return nullptr;
    chunk->vertices[chunk->count - 1].bulge = bulge;
    chunk->vertices[chunk->count] = CKVertex{point.x, point.y, 0.0};
    ++chunk->count;
    return chunk;
}

CKPcurveChunk* ChunkAppendLine(CKPcurveChunk* chunk, CKPoint point) {
    return ChunkAppendVertex(chunk, point, 0.0);
}

// The segment's start is ignored; the caller must have built it from the chunk's last vertex, or
// the arc changes shape.
CKPcurveChunk* ChunkAppendBulge(CKPcurveChunk* chunk, const CKBulgeSegment* segment) {
    if (!segment) return nullptr;
    return ChunkAppendVertex(chunk, segment->end, segment->bulge);
}

CKPcurveChunk* ChunkAppendBulgeIf(CKPcurveChunk* chunk, const CKBulgeSegment* segment,
                                  uint8_t flag) {
    // A vertex is counted only when it is written, so that no vertex holds stale memory.
    if (flag != 1) return chunk;
    // A skipped segment returns the chunk above, so null still means that an append was tried and
    // failed.
    return ChunkAppendBulge(chunk, segment);
}

// Joins segment a-b by whichever end touches the chunk's last vertex, turning the segment round if
// that end is b. With a single segment in the chunk its direction is still open, so its first
// vertex may serve as the joint too: (0, 0)-(1, 0) joined by (0, 0)-(0, 1) becomes (1, 0), (0, 0),
// (0, 1). Null when neither end fits.
CKPcurveChunk* ChunkAppendSegment(CKPcurveChunk* chunk, CKPoint a, CKPoint b, double bulge,
                                  double tolerance) {
    if (chunk->count < 1) return nullptr;
    // Swaps the two vertices and negates the bulge, because an arc walked backwards turns the
    // other way. The end vertex gets bulge 0, and a second call restores the first state.
    auto reverseSingle = [chunk]() {
        CKVertex& v0 = chunk->vertices[0];
        CKVertex& v1 = chunk->vertices[1];
        const CKVertex t = v0;
        v0 = CKVertex{v1.x, v1.y, -t.bulge};
        v1 = CKVertex{t.x, t.y, 0.0};
    };
    bool reversed = false;
    if (chunk->count == 2) {
        const CKPoint first = VertexPoint(chunk->vertices[0]);
        if (PointDistance(a, first) <= tolerance || PointDistance(b, first) <= tolerance) {
            reverseSingle();
            reversed = true;
        }
    }
    // Read after the possible reversal, so this is the end that the new segment has to touch.
    const CKPoint last = LastPoint(chunk);
    CKPcurveChunk* result = nullptr;
    if (PointDistance(a, last) <= tolerance) {
        result = ChunkAppendVertex(chunk, b, bulge);
    } else if (PointDistance(b, last) <= tolerance) {
        // Here the segment is entered at b and left at a, hence the opposite bulge.
        result = ChunkAppendVertex(chunk, a, -bulge);
    }
    if (!result && reversed) reverseSingle();  // a failed append leaves the chunk as it was
    return result;
}

CKPcurveChunk* ChunkAppendArcThrough(CKPcurveChunk* chunk, CKPoint middle, CKPoint end) {
    if (chunk->count < 1) return nullptr;
    const CKPoint last = LastPoint(chunk);
    // With the end on the last vertex there is no chord for a bulge to bend.
    if (PointsCoincide(last, end)) return nullptr;
    CKBulgeSegment seg;
    BulgeThreePoints(last, middle, end, &seg);  // collinear points give a straight segment
    return ChunkAppendBulge(chunk, &seg);
}

// A centre and two ends leave two arcs, one in each direction. Both are built, and the previous
// segment decides between them; without one, the counter-clockwise arc is taken if it could be
// built.
CKPcurveChunk* ChunkAppendArcCentre(CKPcurveChunk* chunk, CKPoint centre, CKPoint end) {
    if (chunk->count < 1) return nullptr;
    const CKPoint last = LastPoint(chunk);
    CKBulgeSegment ccw, cw;
    const bool okCcw = BulgeCentreEnds(last, end, centre, 1, &ccw);
    const bool okCw = BulgeCentreEnds(last, end, centre, -1, &cw);
    if (!okCcw && !okCw) return nullptr;
    const CKVertex* lastSeg = PcurveChunkLastSegment(chunk);
    if (!lastSeg || !okCcw || !okCw) return ChunkAppendBulge(chunk, okCcw ? &ccw : &cw);
    // The candidate that leaves along the previous segment's end tangent continues it smoothly.
    const CKBulgeSegment prev = VertexSegment(lastSeg);
    // The tangents are normalised so that the dot products compare directions and not lengths. The
    // larger one marks the smaller turn at the joint; a tie goes to the clockwise arc.
    CKPoint t{0.0, 0.0}, a{0.0, 0.0}, b{0.0, 0.0};
    VecNormalise(BulgeEndTangent(&prev), &t);
    VecNormalise(BulgeStartTangent(&ccw), &a);
    VecNormalise(BulgeStartTangent(&cw), &b);
    return ChunkAppendBulge(chunk, VecDot(b, t) >= VecDot(a, t) ? &cw : &ccw);
}

CKPcurveChunk* ChunkAppendTangentArc(CKPcurveChunk* chunk, CKPoint end) {
    const CKVertex* lastSeg = PcurveChunkLastSegment(chunk);
    if (!lastSeg) return nullptr;
    // Copied by value, so it stays valid when the append below moves the vertex array.
    const CKBulgeSegment prev = VertexSegment(lastSeg);
    if (PointsCoincide(prev.end, end)) return nullptr;
    CKBulgeSegment seg;
    BulgeStartTangentEnd(prev.end, BulgeEndTangent(&prev), end, &seg);  // along the tangent: straight
    return ChunkAppendBulge(chunk, &seg);
}

// The tangent is the direction at the arc's start, the chunk's last vertex, not at its end. As the
// caller supplies it, a chunk of one vertex is enough.
CKPcurveChunk* ChunkAppendArcWithTangent(CKPcurveChunk* chunk, CKPoint end, CKPoint tangent) {
    if (chunk->count < 1) return nullptr;
    const CKPoint last = LastPoint(chunk);
    if (PointsCoincide(last, end)) return nullptr;
    CKBulgeSegment seg;
    BulgeStartTangentEnd(last, tangent, end, &seg);
    return ChunkAppendBulge(chunk, &seg);
}

// Appends the foot of the perpendicular from the point to the end tangent, not the point itself.
// From end (2, 0) with tangent (2, 0), the point (5, 3) gives s = 6 / 4 = 1.5 and the vertex (5,
// 0).
CKPcurveChunk* ChunkAppendTangentLine(CKPcurveChunk* chunk, CKPoint point) {
    const CKVertex* lastSeg = PcurveChunkLastSegment(chunk);
    if (!lastSeg) return nullptr;
    const CKBulgeSegment prev = VertexSegment(lastSeg);
    const CKPoint t = BulgeEndTangent(&prev);
    const double tt = VecDot(t, t);
    // Written as a negation so that a NaN tangent is refused along with a zero one.
    if (!(tt > 0.0)) return nullptr;
    const double s = VecDot(VecSub(point, prev.end), t) / tt;
    return ChunkAppendLine(chunk, CKPoint{prev.end.x + s * t.x, prev.end.y + s * t.y});
}

CKPcurveChunk* ChunkRemoveLast(CKPcurveChunk* chunk) {
    if (chunk->count <= 0) return nullptr;
    --chunk->count;
    // The new last vertex begins no segment any more, so its old bulge must go. Removing the
    // single vertex of a chunk returns null with the count at 0.
    if (chunk->count > 0) chunk->vertices[chunk->count - 1].bulge = 0.0;
    return chunk->count > 0 ? chunk : nullptr;
}

CKPcurveChunk* ChunkClose(CKPcurveChunk* chunk) {
    if (chunk->count < 1) return nullptr;
    // The first vertex is passed by value, so it survives a move of the array during growth.
    return ChunkAppendLine(chunk, VertexPoint(chunk->vertices[0]));
}

CKPcurveChunk* ChunkSubRange(const CKPcurveChunk* chunk, double a, double b, double c,
                             CKPcurveChunk* target) {
    if (!chunk || chunk->count <= 0) return target;
    const double res = Resolution();
    const int last = chunk->count - 1;
    // From here a and b count from this chunk's first vertex. In a chunk of 4 vertices, 0.5 to
    // 2.25 gives m = 0, g = 2 and n = 4: the second half of segment 0, the whole of segment 1 and
    // the first quarter of segment 2.
    a -= c;
    b -= c;
    if (a < 0.0) a = 0.0;
    if (b > last) b = last;
    if (a >= last || b <= 0.0) return nullptr;
    // The resolution keeps a bound that lies on a vertex from adding an empty piece. An upper
    // bound of 2.0 gives g = 1 with b = 1.0, the end of segment 1, instead of g = 2 with b = 0.
    const int m = static_cast<int>(a + res);
    const int g = static_cast<int>(b - res);
    a -= m;
    b -= g;
    const int n = g - m + 2;
    const bool made = target == nullptr;
    if (made) {
        target = PcurveChunkNew(nullptr, n);
        if (!target) return nullptr;
    } else if (target->capacity < n) {
        // The old contents are to be overwritten, so the count is cleared to ask for n places in
        // total, not n more.
        target->count = 0;
        if (!ChunkGrow(target, n)) return nullptr;
    }
    CKBulgeSegment piece;
    // Both bounds fall in one segment, which has to be cut in a single split; the other branch
    // trims its first and last segments separately.
    if (m == g) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + m);
        BulgeSplit(&seg, a, b, &piece);
        target->vertices[0] = CKVertex{piece.start.x, piece.start.y, piece.bulge};
        target->vertices[1] = CKVertex{piece.end.x, piece.end.y, 0.0};
    } else {
        const CKBulgeSegment first = VertexSegment(chunk->vertices + m);
        BulgeSplit(&first, a, 1.0, &piece);
        target->vertices[0] = CKVertex{piece.start.x, piece.start.y, piece.bulge};
        int k = 1;
        // Inner segments are kept whole, so their vertices are copied together with their bulges.
        for (int i = m + 1; i <= g - 1; ++i) target->vertices[k++] = chunk->vertices[i];
        const CKBulgeSegment lastSeg = VertexSegment(chunk->vertices + g);
        BulgeSplit(&lastSeg, 0.0, b, &piece);
        target->vertices[k++] = CKVertex{piece.start.x, piece.start.y, piece.bulge};
        target->vertices[k] = CKVertex{piece.end.x, piece.end.y, 0.0};
    }
    target->count = n;
    return target;
}

CKPcurveChunk* ChunkFromPoints(const CKPoint* points, int n, CKPcurveChunk* chunk) {
    if (n <= 0) return nullptr;
    if (chunk->capacity < n) {
        chunk->count = 0;
        if (!ChunkGrow(chunk, n)) return nullptr;
    }
    for (int i = 0; i < n; ++i) chunk->vertices[i] = CKVertex{points[i].x, points[i].y, 0.0};
    chunk->count = n;
    return chunk;
}

// Moves the start and keeps its bulge, so an arc that begins there keeps its sweep but changes
// size. An empty chunk gets its first vertex here; if growth fails it stays empty.
void ChunkSetFirstVertex(CKPcurveChunk* chunk, CKPoint point) {
    if (chunk->count <= 0 && !ChunkGrow(chunk, 1)) return;
    if (chunk->count <= 0) {
        chunk->vertices[0] = CKVertex{point.x, point.y, 0.0};
        chunk->count = 1;
        return;
    }
    chunk->vertices[0].x = point.x;
    chunk->vertices[0].y = point.y;
}

// Counts the vertices plus one for each segment whose bulge reaches 1, a half circle, which takes
// two spans. Three vertices with one half circle give 4. PcurveRecordToSpline sizes its arrays by
// this.
int ChunkSplineSpanCount(const CKPcurveChunk* chunk) {
    int n = chunk->count;
    for (int i = 0; i + 1 < chunk->count; ++i) {
        if (std::fabs(chunk->vertices[i].bulge) >= 1.0 - Resolution()) ++n;
    }
    return n;
}

// ---- records ----

namespace {
// Turns the chunk result into a record result: null reports that the operation failed or had no
// chunk to work on, while the record stays with the caller and is not freed.
template <typename Op>
CKPcurve* OnLastChunk(CKPcurve* record, Op op) {
    CKPcurveChunk* chunk = PcurveRecordLastChunk(record);
    if (!chunk) return nullptr;
    return op(chunk) ? record : nullptr;
}

void FreeChunk(void* chunk) { PcurveChunkFree(static_cast<CKPcurveChunk*>(chunk)); }
}  // namespace

CKPcurve* PcurveRecordAppendSegment(CKPcurve* record, CKPoint a, CKPoint b, double bulge,
                                    double tolerance) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendSegment(c, a, b, bulge, tolerance); });
}

CKPcurve* PcurveRecordAppendArc(CKPcurve* record, CKPoint middle, CKPoint end) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendArcThrough(c, middle, end); });
}

CKPcurve* PcurveRecordAppendArcCentre(CKPcurve* record, CKPoint centre, CKPoint end) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendArcCentre(c, centre, end); });
}

CKPcurve* PcurveRecordAppendTangentArc(CKPcurve* record, CKPoint end) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendTangentArc(c, end); });
}

CKPcurve* PcurveRecordAppendArcWithTangent(CKPcurve* record, CKPoint end, CKPoint tangent) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendArcWithTangent(c, end, tangent); });
}

CKPcurve* PcurveRecordAppendLine(CKPcurve* record, CKPoint end) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendLine(c, end); });
}

CKPcurve* PcurveRecordAppendTangentLine(CKPcurve* record, CKPoint point) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkAppendTangentLine(c, point); });
}

CKPcurve* PcurveRecordRemoveLast(CKPcurve* record) {
    return OnLastChunk(record, [&](CKPcurveChunk* c) { return ChunkRemoveLast(c); });
}

// Takes the start from the whole record, whereas ChunkClose would lead the last chunk back to its
// own first vertex.
CKPcurve* PcurveRecordClose(CKPcurve* record) {
    CKPoint start;
    if (!PcurveRecordStartPoint(record, &start)) return nullptr;
    return PcurveRecordAppendLine(record, start);
}

void PcurveRecordSetStart(CKPcurve* record, CKPoint point) {
    const CKPcurveChunk* first = PcurveRecordFirstChunk(record);
    // Without a first chunk the head takes the vertex, so an empty record can be started this way.
    ChunkSetFirstVertex(const_cast<CKPcurveChunk*>(first ? first : &record->head), point);
}

CKPcurve* PcurveRecordFromPoints(const CKPoint* points, int n) {
    if (n <= 0) return nullptr;
    CKPcurve* r = PcurveRecordNew(n, 0);
    if (!r) return nullptr;
    if (!ChunkFromPoints(points, n, &r->head)) {
        PcurveRecordFree(r);
        return nullptr;
    }
    return r;
}

CKPcurve* PcurveRecordCopy(const CKPcurve* record) {
    CKPcurve* r = PcurveRecordNew(record->head.capacity, 0);
    if (!r) return nullptr;
    PcurveChunkCopyData(&record->head, &r->head);
    if (record->chunks) {
        r->chunks = ListNew();
        if (!r->chunks) {
            PcurveRecordFree(r);
            return nullptr;
        }
        for (CKNode* n = record->chunks->head; n; n = n->next) {
            CKPcurveChunk* copy = PcurveChunkCopy(static_cast<const CKPcurveChunk*>(n->data));
            // Until the append succeeds the copy belongs to this function and is released
            // separately; the copies already listed go with the record.
            if (!copy || !ListAppend(r->chunks, copy)) {
                PcurveChunkFree(copy);
                PcurveRecordFree(r);
                return nullptr;
            }
        }
    }
    return r;
}

CKPcurve* PcurveRecordSubRange(const CKPcurve* record, double a, double b) {
    CKPcurve* r = PcurveRecordNew(0, 0);
    if (!r) return nullptr;
    double base = 0.0;
    bool any = false;
    if (record->head.count > 0) {
        if (ChunkSubRange(&record->head, a, b, 0.0, &r->head)) any = true;
        // Parameters run on across chunks, one unit per segment. After a head of 3 vertices the
        // next chunk starts at 2, so 1.5 to 2.5 takes half of the head's last segment and half of
        // the chunk's first.
        base = record->head.count - 1;
    }
    for (CKNode* n = ListHead(record->chunks); n; n = n->next) {
        const auto* chunk = static_cast<const CKPcurveChunk*>(n->data);
        if (chunk->count <= 0) continue;
        CKPcurveChunk* piece = ChunkSubRange(chunk, a, b, base, nullptr);
        base += chunk->count - 1;
        if (!piece) continue;
        if (!r->chunks) r->chunks = ListNew();
        if (!r->chunks || !ListAppend(r->chunks, piece)) {
            PcurveChunkFree(piece);
            PcurveRecordFree(r);
            return nullptr;
        }
        any = true;
    }
    if (!any) {
        PcurveRecordFree(r);
        return nullptr;
    }
    return r;
}

CKPcurve* PcurveRecordReverse(CKPcurve* record) {
    const int n = PcurveRecordVertexCount(record);
    if (n <= 0) return record;
    auto* v = static_cast<CKVertex*>(MemAlloc(sizeof(CKVertex) * n));
    if (!v) return nullptr;
    int k = 0;
    auto take = [&](const CKPcurveChunk* c) {
        for (int i = k == 0 ? 0 : 1; i < c->count; ++i) v[k++] = c->vertices[i];
    };
    if (record->head.count > 0) take(&record->head);
    for (CKNode* node = ListHead(record->chunks); node; node = node->next) {
        const auto* c = static_cast<const CKPcurveChunk*>(node->data);
        if (c->count > 0) take(c);
    }
    PcurveChunkDestroy(&record->head);
    ListFreeWith(record->chunks, FreeChunk);
    record->chunks = nullptr;
    record->head.vertices = static_cast<CKVertex*>(MemAlloc(sizeof(CKVertex) * n));
    if (!record->head.vertices) {
        MemFree(v);
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        const CKVertex& s = v[n - 1 - i];
        // New segment i runs from old vertex n-1-i to n-2-i, and its bulge was stored at the
        // latter. For n = 3, bulges b0, b1, 0 become -b1, -b0, 0.
        record->head.vertices[i] = CKVertex{s.x, s.y, i < n - 1 ? -v[n - 2 - i].bulge : 0.0};
    }
    record->head.count = record->head.capacity = n;
    MemFree(v);
    return record;
}

CKSpline* LineRecordToSpline(const CKLine* line) {
    CKSpline* s = SplineRecordNew(2, 2);
    if (!s) return nullptr;
    const CKPoint pts[2] = {line->start, line->end};
    SplineRecordSetPlainControlPoints(pts, s);
    // Doubled end knots make the order 2 curve start and end on the line's own end points, with
    // parameter 0 to 1.
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    SplineRecordSetKnots(knots, s);
    return s;
}

CKSpline* ArcRecordToSpline(const CKArc* arc, bool fullCircle) {
    double pts[27];
    const int n = ArcRecordToBezier(arc, fullCircle, pts);
    if (n <= 0) return nullptr;
    CKSpline* s = SplineRecordNew(n, 3);
    if (!s) return nullptr;
    SplineRecordSetControlPoints(pts, s);
    KnotsEllipse(n, s->knots);
    return s;
}

CKSpline* PcurveRecordToSpline(const CKPcurve* record) {
    if (PcurveRecordVertexCount(record) < 2) return nullptr;
    int m = 0;
    if (record->head.count > 0) m += ChunkSplineSpanCount(&record->head);
    for (CKNode* n = ListHead(record->chunks); n; n = n->next) {
        m += ChunkSplineSpanCount(static_cast<const CKPcurveChunk*>(n->data));
    }
    // m spans counted by vertices need 2m - 1 control points. Two chunks of 2 vertices reserve 7,
    // though their three distinct vertices need 5.
    CKSpline* s = SplineRecordNew(2 * m - 1, 3);
    if (!s) return nullptr;
    // Chunks share their joint vertex, so the data may hold fewer points than the bound above.
    s->count = PcurveToSplineData(record, s->controlPoints, s->knots) + 1;
    return s;
}

}  // namespace velmora::kernel
