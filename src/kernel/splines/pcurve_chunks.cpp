/*
 * Keeps a run of polyline vertices with bulges and answers point, box, length, extreme and
 * nearest-point queries by turning pairs of neighbouring vertices into bulge segments. A chunk of
 * n vertices spans local parameters 0 .. n - 1, one unit per segment, so the whole part picks the
 * segment and the rest is the parameter on it. Evaluation takes a local parameter by pointer and,
 * past the end, leaves in it what remains beyond this chunk. Range queries instead take pcurve
 * parameters plus the offset at which the chunk begins. A single vertex has no segment and is
 * handled apart or yields nothing.
 */
#include "kernel/splines/pcurve_chunks.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

// Reads v[1] as well, so v must not be the last vertex of a chunk. The bulge belongs to the
// segment that leaves its vertex; that of the last vertex is not used here.
CKBulgeSegment VertexSegment(const CKVertex* v) {
    return CKBulgeSegment{CKPoint{v[0].x, v[0].y}, v[0].bulge, CKPoint{v[1].x, v[1].y}};
}

// A capacity of zero or less succeeds without storage. The count is stored as given, so a caller
// that passes one above zero starts with that many zeroed vertices.
bool PcurveChunkInit(CKPcurveChunk* chunk, int capacity, int count) {
    chunk->vertices = nullptr;
    chunk->capacity = capacity > 0 ? capacity : 0;
    chunk->count = count;
    if (capacity > 0) {
        chunk->vertices = static_cast<CKVertex*>(MemAlloc(sizeof(CKVertex) * capacity));
        if (!chunk->vertices) {
            chunk->capacity = 0;
            chunk->count = 0;
            return false;
        }
        std::memset(chunk->vertices, 0, sizeof(CKVertex) * capacity);
    }
    return true;
}

CKPcurveChunk* PcurveChunkNew(CKPcurveChunk* chunk, int capacity) {
    const bool made = chunk == nullptr;
    if (made) chunk = static_cast<CKPcurveChunk*>(MemAlloc(sizeof(CKPcurveChunk)));
    if (!chunk) return nullptr;
    if (!PcurveChunkInit(chunk, capacity, 0)) {
        // Only a record allocated here is released; one handed in stays with its caller.
        if (made) MemFree(chunk);
        return nullptr;
    }
    return chunk;
}

// Fails before touching the target if its capacity is too small; the target's storage is never
// enlarged.
bool PcurveChunkCopyData(const CKPcurveChunk* source, CKPcurveChunk* target) {
    if (target->capacity < source->count) return false;
    if (source->count > 0) {
        std::memcpy(target->vertices, source->vertices, sizeof(CKVertex) * source->count);
    }
    target->count = source->count;
    return true;
}

CKPcurveChunk* PcurveChunkCopy(const CKPcurveChunk* chunk) {
    // Sized by capacity, not count, so the copy keeps the same spare room for further vertices.
    CKPcurveChunk* copy = PcurveChunkNew(nullptr, chunk->capacity);
    if (!copy) return nullptr;
    PcurveChunkCopyData(chunk, copy);
    return copy;
}

// Releases the vertices but not the record, which suits a record embedded elsewhere or on the
// stack; PcurveChunkFree is for one that came from MemAlloc.
void PcurveChunkDestroy(CKPcurveChunk* chunk) {
    if (!chunk) return;
    MemFree(chunk->vertices);
    chunk->vertices = nullptr;
    chunk->capacity = 0;
    chunk->count = 0;
}

void PcurveChunkFree(CKPcurveChunk* chunk) {
    if (!chunk) return;
    PcurveChunkDestroy(chunk);
    MemFree(chunk);
}

int PcurveChunkCount(const CKPcurveChunk* chunk) { return chunk ? chunk->count : 0; }
int PcurveChunkCapacity(const CKPcurveChunk* chunk) { return chunk ? chunk->capacity : 0; }

CKVertex* PcurveChunkFirstVertex(const CKPcurveChunk* chunk) {
    return chunk && chunk->count > 0 ? chunk->vertices : nullptr;
}

CKVertex* PcurveChunkLastSegment(const CKPcurveChunk* chunk) {
    // The last segment starts at the last vertex but one: with 4 vertices that is index 2, and its
    // end is read from index 3.
    return chunk && chunk->count >= 2 ? chunk->vertices + chunk->count - 2 : nullptr;
}

bool PcurveChunkStartPoint(const CKPcurveChunk* chunk, CKPoint* out) {
    if (!chunk || chunk->count <= 0) return false;
    if (out) *out = CKPoint{chunk->vertices[0].x, chunk->vertices[0].y};
    return true;
}

bool PcurveChunkEndPoint(const CKPcurveChunk* chunk, CKPoint* out) {
    if (!chunk || chunk->count <= 0) return false;
    const CKVertex& v = chunk->vertices[chunk->count - 1];
    if (out) *out = CKPoint{v.x, v.y};
    return true;
}

// On a miss the index is reduced by the chunk's segment count, ready for a search in what follows.
// With 4 vertices (3 segments), index 2 is found here, while index 5 fails and becomes 2.
CKVertex* PcurveChunkSegmentAt(const CKPcurveChunk* chunk, int* index) {
    const int segments = chunk->count > 0 ? chunk->count - 1 : 0;
    if (*index >= 0 && *index < segments) return chunk->vertices + *index;
    *index -= segments;
    return nullptr;
}

// Finds the segment for a local parameter; negative values are clamped to 0. On failure past the
// end the parameter is reduced by the chunk's span: with 4 vertices, 3.5 fails and becomes 0.5. A
// single vertex always fails here, so callers deal with that case first.
bool PcurveChunkLocate(const CKPcurveChunk* chunk, double* param, int* index) {
    if (chunk->count <= 0) return false;
    if (*param < 0.0) {
        *param = 0.0;
        *index = 0;
    } else {
        // Taking off the resolution gives a parameter on an inner vertex to the segment that ends
        // there: 2.0 yields index 1 with 1.0 on the segment. It also keeps the chunk's very end,
        // 3.0 of 4 vertices, on the last segment.
        const double shifted = *param - Resolution();
        *index = shifted < 0.0 ? 0 : static_cast<int>(shifted);
    }
    if (*index >= chunk->count - 1) {
        *param -= chunk->count - 1;
        return false;
    }
    return true;
}

// Fills out[0 .. order], so out needs order + 1 points. Each segment spans one parameter unit, so
// its derivatives hold for the chunk without scaling.
bool PcurveChunkEval(const CKPcurveChunk* chunk, double* param, int order, CKPoint* out) {
    if (chunk->count <= 0) return false;
    if (chunk->count == 1) {
        out[0] = CKPoint{chunk->vertices[0].x, chunk->vertices[0].y};
        for (int k = 1; k <= order; ++k) out[k] = CKPoint{0.0, 0.0};
        return true;
    }
    int index = 0;
    if (!PcurveChunkLocate(chunk, param, &index)) return false;
    const CKBulgeSegment seg = VertexSegment(chunk->vertices + index);
    BulgeEvalDerivs(&seg, *param - index, order, out);
    return true;
}

bool PcurveChunkPointAt(const CKPcurveChunk* chunk, double* param, CKPoint* point,
                        CKPoint* derivative) {
    if (chunk->count <= 0) return false;
    // A lone vertex answers for any parameter and leaves it unchanged, with a zero derivative.
    if (chunk->count == 1) {
        if (point) *point = CKPoint{chunk->vertices[0].x, chunk->vertices[0].y};
        if (derivative) *derivative = CKPoint{0.0, 0.0};
        return true;
    }
    int index = 0;
    if (!PcurveChunkLocate(chunk, param, &index)) return false;
    const CKBulgeSegment seg = VertexSegment(chunk->vertices + index);
    BulgeEval(&seg, *param - index, point, derivative);
    return true;
}

bool PcurveChunkCurvatureAt(const CKPcurveChunk* chunk, double* param, double* out) {
    if (chunk->count <= 0) return false;
    if (chunk->count == 1) {
        if (out) *out = 0.0;
        return true;
    }
    int index = 0;
    if (!PcurveChunkLocate(chunk, param, &index)) return false;
    const CKBulgeSegment seg = VertexSegment(chunk->vertices + index);
    if (out) *out = BulgeCurvature(&seg);
    return true;
}

namespace {
// The part of t0 .. t1 (pcurve parameters) that lies on the chunk, in local parameters.
bool ClipToChunk(const CKPcurveChunk* chunk, double t0, double t1, double offset, double* a,
                 double* b) {
    // With 4 vertices and offset 3, the range 4.5 .. 10 becomes 1.5 .. 3, while 8 .. 10 gives a =
    // 5 above b = 3 and is rejected. A range that just touches an end gives a == b and is
    // accepted. The outputs are written even when the result is false.
    if (chunk->count <= 0) return false;
    const double last = chunk->count - 1;
    *a = t0 - offset;
    *b = t1 - offset;
    if (*a < 0.0) *a = 0.0;
    if (*b > last) *b = last;
    if (chunk->count == 1) {
        *a = *b = 0.0;
        return t0 - offset <= Resolution() && t1 - offset >= -Resolution();
    }
    return *a <= *b && *a < last + Resolution() && *b > -Resolution();
}

int SegmentOf(const CKPcurveChunk* chunk, double a) {
    int e = static_cast<int>(a);
    // At the chunk's end truncation gives the last vertex, which starts no segment: with 4
    // vertices, a = 3.0 steps back to segment 2, taken at its parameter 1.
    if (e > chunk->count - 2) e = chunk->count - 2;
    if (e < 0) e = 0;
    return e;
}

bool ChunkBox(const CKPcurveChunk* chunk, double t0, double t1, double offset, CKBox* box,
              bool extend) {
    double a, b;
    if (!ClipToChunk(chunk, t0, t1, offset, &a, &b)) return false;
    if (chunk->count == 1) {
        const CKPoint p{chunk->vertices[0].x, chunk->vertices[0].y};
        if (extend) BoxExtend(box, p); else BoxFromPoint(p, box);
        return true;
    }
    // The first segment touched is boxed here and the others by PcurveChunkBoxRest. For a = 0.25,
    // b = 2.5 this step covers 0.25 .. 1 of segment 0; the rest adds all of segment 1 and 0 .. 0.5
    // of segment 2.
    const int e = SegmentOf(chunk, a);
    const CKBulgeSegment seg = VertexSegment(chunk->vertices + e);
    const double hi = b <= e + 1 ? b - e : 1.0;
    if (extend) {
        // BulgeBoxExtend takes in the point at the upper parameter but not the lower one, so the
        // start point is added separately.
        CKPoint p;
        BulgeEval(&seg, a - e, &p, nullptr);
        BoxExtend(box, p);
        BulgeBoxExtend(&seg, a - e, hi, box);
    } else {
        BulgeBoxRange(&seg, a - e, hi, box);
    }
    if (b > e + 1) PcurveChunkBoxRest(chunk, a, b, box);
    return true;
}
}  // namespace

bool PcurveChunkBox(const CKPcurveChunk* chunk, double t0, double t1, double offset, CKBox* box) {
    return ChunkBox(chunk, t0, t1, offset, box, false);
}

bool PcurveChunkBoxExtend(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                          CKBox* box) {
    return ChunkBox(chunk, t0, t1, offset, box, true);
}

// Takes clipped local parameters and only extends, so the box must already hold something. The
// loop starts at 1 because segment 0 can only be the first one touched, which ChunkBox has done; a
// later first segment is visited again with the same part.
void PcurveChunkBoxRest(const CKPcurveChunk* chunk, double a, double b, CKBox* box) {
    for (int i = 1; i <= chunk->count - 2; ++i) {
        if (a - i <= 1.0 && b - i >= 0.0) {
            const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
            const double lo = a - i > 0.0 ? a - i : 0.0;
            const double hi = b - i < 1.0 ? b - i : 1.0;
            CKPoint p;
            BulgeEval(&seg, lo, &p, nullptr);
            BoxExtend(box, p);
            BulgeBoxExtend(&seg, lo, hi, box);
        }
    }
}

// Sums a cut first segment, whole middle ones and a cut last one. For 0.5 .. 2.25 these are the
// second half of segment 0, all of segment 1 and 0 .. 0.25 of segment 2, the cuts being by
// parameter, not by length.
double PcurveChunkLength(const CKPcurveChunk* chunk, double t0, double t1, double offset) {
    double a, b;
    if (chunk->count < 2 || !ClipToChunk(chunk, t0, t1, offset, &a, &b)) return 0.0;
    const int d = SegmentOf(chunk, a);
    int e = static_cast<int>(b);
    if (e > chunk->count - 1) e = chunk->count - 1;
    CKBulgeSegment piece;
    const CKBulgeSegment first = VertexSegment(chunk->vertices + d);
    if (e <= d) {
        BulgeSplit(&first, a - d, b - d, &piece);
        return BulgeLength(&piece);
    }
    BulgeSplit(&first, a - d, 1.0, &piece);
    double length = BulgeLength(&piece);
    for (int i = d + 1; i <= e - 1; ++i) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        length += BulgeLength(&seg);
    }
    // When b falls on a vertex there is no tail to add; at the chunk's end, e is the last vertex
    // and no segment starts there.
    if (b - e > Resolution() && e <= chunk->count - 2) {
        const CKBulgeSegment last = VertexSegment(chunk->vertices + e);
        BulgeSplit(&last, 0.0, b - e, &piece);
        length += BulgeLength(&piece);
    }
    return length;
}

// Appends to a list that may already hold entries and returns how many were added, or -1 when
// memory runs out; records appended before that stay in the list.
int PcurveChunkExtremes(const CKPcurveChunk* chunk, double t0, double t1, double offset, int axis,
                        CKList* list) {
    int added = 0;
    const double res = Resolution();
    for (int i = 0; i <= chunk->count - 2; ++i) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        double params[2];
        const int n = BulgeExtremeParams(&seg, axis, params);
        for (int j = 0; j < n; ++j) {
            const double g = offset + i + params[j];
            if (g < t0 - res || g > t1 + res) continue;
            const auto* last = static_cast<const CKExtreme*>(ListLastData(list));
            // An extreme at a shared vertex can be reported by both of its segments. Only the
            // list's last entry is compared, which may be one that was there before this call.
            if (last && std::fabs(g - last->param) <= ModelTol()) continue;
            auto* record = static_cast<CKExtreme*>(MemAlloc(sizeof(CKExtreme)));
            if (!record) return -1;
            CKPoint p;
            BulgeEval(&seg, params[j], &p, nullptr);
            *record = CKExtreme{g, static_cast<int32_t>(offset) + i, axis == 0 ? p.x : p.y, 1};
            // The list holds the record once the append succeeds; until then it must be freed
            // here.
            if (!ListAppend(list, record)) {
                MemFree(record);
                return -1;
            }
            ++added;
        }
    }
    return added;
}

bool PcurveChunkNearest(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                        CKPoint point, double tolerance, double* bestParam, double* bestDistance) {
    const double res = Resolution();
    bool found = false;
    double best = 0.0;
    for (int i = 0; i <= chunk->count - 2; ++i) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        double u, dist;
        if (!BulgeNearestWithin(&seg, point, tolerance, &u, &dist)) continue;
        const double g = offset + i + u;
        if (g < t0 - res || g > t1 + res) continue;
        // Without bestDistance the search ends at the first segment that gives a point in range,
        // which need not be the nearest one.
        if (!bestDistance) {
            if (bestParam) *bestParam = g;
            return dist <= tolerance;
        }
        if (!found || dist < best) {
            best = dist;
            found = true;
            if (bestParam) *bestParam = g;
        }
    }
    // The distance is handed out even if it exceeds the tolerance and the result is false.
    if (found && bestDistance) *bestDistance = best;
    return found && best <= tolerance;
}

// Only feet that lie on a segment and within t0 .. t1 count; range ends and vertices are not tried
// as substitutes. On equal distances the earlier segment wins, and the outputs stay untouched when
// nothing is found.
bool PcurveChunkProject(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                        CKPoint point, double* param, CKPoint* foot) {
    const double res = Resolution();
    bool found = false;
    double best = 0.0, bestParam = 0.0;
    CKPoint bestFoot{0.0, 0.0};
    for (int i = 0; i <= chunk->count - 2; ++i) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        double u;
        CKPoint f;
        bool ok;
        // Flat segments have no usable centre, so they are projected as lines. A zero-length one
        // has no direction and is skipped.
        if (BulgeIsFlat(&seg)) {
            const CKPoint d = VecSub(seg.end, seg.start);
            if (VecIsZero(d)) continue;
            u = PointProjectOnLine(seg.start, seg.end, point, &f);
            ok = u >= -res && u <= 1.0 + res;
        } else {
            ok = BulgeProjectPoint(&seg, point, &u, &f);
        }
        if (!ok) continue;
        if (i + u < t0 - offset - res || i + u > t1 - offset + res) continue;
        const double dist = PointDistance(f, point);
        if (!found || dist < best) {
            found = true;
            best = dist;
            bestParam = offset + i + u;
            bestFoot = f;
        }
    }
    if (found) {
        if (param) *param = bestParam;
        if (foot) *foot = bestFoot;
    }
    return found;
}

}  // namespace velmora::kernel
