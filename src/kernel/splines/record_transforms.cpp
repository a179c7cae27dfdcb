/*
 * Maps pcurve chunks and arc records by moving their points and carrying the bulge across. A bulge
 * describes the shape of an arc relative to its chord, so shifts, turns and uniform scales keep
 * its value. Chunk rotation and general transforms write to a second chunk, the other chunk
 * operations work in place, and the arc functions fill an output record.
 */
#include "kernel/splines/record_transforms.h"

#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"

namespace velmora::kernel {

namespace {
CKPoint P(const CKVertex& v) { return CKPoint{v.x, v.y}; }
}  // namespace

// The output needs room for chunk->count vertices; its capacity is not consulted here.
void PcurveChunkRotate(const CKPcurveChunk* chunk, CKPoint centre, double c, double s,
                       CKPcurveChunk* out) {
    for (int i = 0; i < chunk->count; ++i) {
        CKPoint q;
        PointRotateCosSin(P(chunk->vertices[i]), centre, c, s, &q);
        out->vertices[i] = CKVertex{q.x, q.y, chunk->vertices[i].bulge};
    }
    out->count = chunk->count;
}

void PcurveChunkTransform(const CKPcurveChunk* chunk, const CKTransform* t, CKPcurveChunk* out) {
    // The sign is settled once, as orientation is a property of the transform and not of a vertex.
    const double sign = TransformPreservesOrientation(t) ? 1.0 : -1.0;
    for (int i = 0; i < chunk->count; ++i) {
        CKPoint q;
        TransformApplyPoint(P(chunk->vertices[i]), t, &q);
        out->vertices[i] = CKVertex{q.x, q.y, sign * chunk->vertices[i].bulge};
    }
    out->count = chunk->count;
}

void PcurveChunkTranslate(CKPcurveChunk* chunk, CKPoint v) {
    for (int i = 0; i < chunk->count; ++i) {
        chunk->vertices[i].x += v.x;
        chunk->vertices[i].y += v.y;
    }
}

// The centre stays fixed: with centre.x = 10 and k = 2, x = 12 becomes 24 - 10 = 14. A negative k
// amounts to a half turn plus a scale, so the bulge keeps its sign then too.
void PcurveChunkScale(CKPcurveChunk* chunk, CKPoint centre, double k) {
    for (int i = 0; i < chunk->count; ++i) {
        chunk->vertices[i].x = k * chunk->vertices[i].x + (1.0 - k) * centre.x;
        chunk->vertices[i].y = k * chunk->vertices[i].y + (1.0 - k) * centre.y;
    }
}

void PcurveChunkMirror(CKPcurveChunk* chunk, CKPoint linePoint, CKPoint n) {
    for (int i = 0; i < chunk->count; ++i) {
        CKPoint q;
        PointMirror(P(chunk->vertices[i]), linePoint, n, &q);
        chunk->vertices[i] = CKVertex{q.x, q.y, -chunk->vertices[i].bulge};
    }
}

void ArcRecordTranslate(const CKArc* arc, CKPoint v, CKArc* out) {
    // The local copy keeps the input intact while out is written, which matters when both are the
    // same record.
    const CKArc a = *arc;
    out->segment = CKBulgeSegment{VecAdd(a.segment.start, v), a.segment.bulge, VecAdd(a.segment.end, v)};
    out->zeroRadius = a.zeroRadius;
}

// Here t is a shift added after scaling, not a centre. Scaling about a point q takes t = (1 - k) *
// q.
void ArcRecordScale(const CKArc* arc, CKPoint t, double k, CKArc* out) {
    const CKArc a = *arc;
    out->segment = CKBulgeSegment{CKPoint{k * a.segment.start.x + t.x, k * a.segment.start.y + t.y},
                                  a.segment.bulge,
                                  CKPoint{k * a.segment.end.x + t.x, k * a.segment.end.y + t.y}};
    out->zeroRadius = a.zeroRadius;
}

void ArcRecordRotate(const CKArc* arc, CKPoint centre, double c, double s, CKArc* out) {
    const CKArc a = *arc;
    PointRotateCosSin(a.segment.start, centre, c, s, &out->segment.start);
    PointRotateCosSin(a.segment.end, centre, c, s, &out->segment.end);
    out->segment.bulge = a.segment.bulge;
    out->zeroRadius = a.zeroRadius;
}

void ArcRecordMirror(const CKArc* arc, CKPoint linePoint, CKPoint n, CKArc* out) {
    const CKArc a = *arc;
    PointMirror(a.segment.start, linePoint, n, &out->segment.start);
    PointMirror(a.segment.end, linePoint, n, &out->segment.end);
    out->segment.bulge = -a.segment.bulge;
    out->zeroRadius = a.zeroRadius;
}

bool ArcRecordTransform(const CKArc* arc, const CKTransform* t, CKArc* out) {
    // Refused before anything is written, so out keeps its old content.
    if (!TransformIsConformal(t)) return false;
    const CKArc a = *arc;
    TransformApplyPoint(a.segment.start, t, &out->segment.start);
    TransformApplyPoint(a.segment.end, t, &out->segment.end);
    out->segment.bulge = TransformPreservesOrientation(t) ? a.segment.bulge : -a.segment.bulge;
    out->zeroRadius = a.zeroRadius;
    return true;
}

}  // namespace velmora::kernel
