/*
 * Turns lines, arcs and vertex curves into points with parameters, written to an array of limited
 * size. Pcurves are split into chunks, chunks into segments and arcs into two halves, and the arc
 * pieces all end in ArcSegmentToPoints, which picks the step from the tolerance. The walk record
 * is passed by value, but its count and position are pointers, so nested calls advance the same
 * progress. A false return means the array filled and the position tells where to go on. Where two
 * pieces meet, the count is stepped back by one so that the shared point is stored once.
 */
#include "kernel/curves/curves_to_points.h"

#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"

#include <cmath>

namespace velmora::kernel {

namespace {

bool Full(const CKPointWalk& w) { return *w.count >= w.capacity; }

// Does no bounds check, so callers test Full first or have just freed a slot by lowering the
// count.
void Put(CKPointWalk& w, CKPoint p, double t, int index) {
    w.points[*w.count] = p;
    if (w.params) w.params[*w.count] = CKParam{t, index};
    ++*w.count;
}

}  // namespace

bool LineToPoints(const CKLine* line, double from, double to, CKPointWalk walk) {
    const double res = Resolution();
    // Ends within the resolution return the stored end points instead of interpolated ones, so
    // they carry no rounding error.
    auto at = [&](double t, bool isEnd) {
        if (!isEnd && std::fabs(t) <= res) return line->start;
        if (isEnd && std::fabs(t - 1.0) <= res) return line->end;
        CKPoint p;
        PointLerp(line->start, line->end, t, &p);
        return p;
    };
    if (Full(walk)) {
        *walk.position = from;
        return false;
    }
    Put(walk, at(from, false), from, 1);
    if (Full(walk)) {
        // Resume at the start: a position at the end would read as a finished walk and lose
        // the end point.
        *walk.position = from;
        return false;
    }
    Put(walk, at(to, true), to, 1);
    *walk.position = to;
    return true;
}

// Number of equal-angle pieces for a whole segment, at least 1. A chord within the model tolerance
// or a tolerance of zero or less gives a single piece.
int ArcSegmentPieceCount(const CKBulgeSegment* seg, double tolerance) {
    const double w = seg->bulge;
    const double theta = std::fabs(BulgeSweep(w));
    const double chord = PointDistance(seg->start, seg->end);
    if (chord <= ModelTol() || tolerance <= 0.0) return 1;
    // Nearly flat segments take this form, which has no division by the bulge-dependent angle:
    // with w = 0 the formula below would come to 0/0, while here it gives 1.
    if (0.5 * tolerance >= std::fabs(w) * chord) {
        return static_cast<int>(std::floor(std::sqrt(theta * 0.5 * (w * w + 1.0) * chord / tolerance))) + 1;
    }
    // The radius is (w*w + 1) * chord / (4 * |w|), so c is sqrt(tolerance / (2 * radius)).
    // Example: w = 1, chord 2, sweep pi, tolerance 0.01 gives c = 0.0707, alpha = 0.0708 and
    // floor(22.2) + 1 = 23 pieces. c can exceed 1 at coarse tolerances, hence the cap before asin.
    const double c = std::sqrt(2.0 * std::fabs(w) * tolerance / ((w * w + 1.0) * chord));
    const double alpha = c > 1.0 ? kHalfPi : std::asin(c);
    return static_cast<int>(std::floor(theta * 0.5 / alpha)) + 1;
}

// Writes the stretch a..b of one segment, where a <= b in both directions and forward only picks
// the end to begin from. half is both the index stored with each point and the offset added to its
// parameter. To get ahead, a call needs two free slots: with one, it writes the first point and
// leaves the position there.
bool ArcSegmentToPoints(const CKBulgeSegment* seg, double a, double b, int half, double tolerance,
                        bool forward, CKPointWalk walk) {
    const double mt = ModelTol();
    const double h = half;
    if (Full(walk)) {
        *walk.position = h + (forward ? a : b);
        return false;
    }
    // A partial range is cut out as a segment of its own and walked as 0..1, which ends the
    // recursion after one level. Its parameters and the resume position then refer to the cut
    // piece, so both are mapped back to the full segment.
    if (std::fabs(a) > mt || std::fabs(b - 1.0) > mt) {
        CKBulgeSegment sub;
        BulgeSplit(seg, a, b, &sub);
        const int first = *walk.count;
        const bool done = ArcSegmentToPoints(&sub, 0.0, 1.0, half, tolerance, forward, walk);
        auto map = [&](double v) { return ArcParamBlend(seg->bulge, v - h, a, b) + h; };
        if (walk.params) {
            for (int i = first; i < *walk.count; ++i) walk.params[i] = CKParam{map(walk.params[i].value), half};
        }
        *walk.position = map(*walk.position);
        return done;
    }
    const double w = seg->bulge;
    const double theta = BulgeSweep(w);
    const int k = ArcSegmentPieceCount(seg, tolerance);
    const double step = theta / k;
    CKPoint centre{0.0, 0.0};
    const bool hasCentre = !BulgeIsFlat(seg) && BulgeCentre(seg, &centre);
    CKPoint p = forward ? seg->start : seg->end;
    Put(walk, p, forward ? h : h + 1.0, half);
    if (Full(walk)) {
        *walk.position = forward ? h : h + 1.0;
        return false;
    }
    const double cs = std::cos(forward ? step : -step), sn = std::sin(forward ? step : -step);
    for (int i = 1; i < k; ++i) {
        const double u = ArcParamFromAngle(i * step, w);
        // Here the position is that of the next, unwritten point, so a resumed walk does not
        // repeat the last one stored.
        if (Full(walk)) {
            *walk.position = forward ? h + u : h + ArcParamFromAngle(theta - i * step, w);
            return false;
        }
        // Each point is the previous one turned by a fixed step, which needs sine and cosine just
        // once. Flat segments have no usable centre and are evaluated by parameter. The last point
        // comes from the segment record, so accumulated rounding does not reach it.
        if (hasCentre) {
            PointRotateCosSin(p, centre, cs, sn, &p);
        } else {
            BulgeEval(seg, forward ? u : 1.0 - u, &p, nullptr);
        }
        Put(walk, p, forward ? h + u : h + 1.0 - u, half);
    }
    if (Full(walk)) {
        *walk.position = forward ? h + 1.0 : h;
        return false;
    }
    Put(walk, forward ? seg->end : seg->start, forward ? h + 1.0 : h, half);
    *walk.position = forward ? h + 1.0 : h;
    return true;
}

bool ArcToPoints(const CKArc* arc, double from, double to, double tolerance, bool forward,
                 CKPointWalk walk) {
    const double res = Resolution();
    // With no radius there is nothing to step along, so the centre is written twice, once for each
    // end of the range.
    if (arc->zeroRadius) {
        CKPoint c;
        ArcRecordCentre(arc, &c);
        const double first = forward ? from : to, last = forward ? to : from;
        if (Full(walk)) {
            *walk.position = first;
            return false;
        }
        Put(walk, c, first, first > 1.0 ? 1 : 0);
        if (Full(walk)) {
            *walk.position = last;
            return false;
        }
        Put(walk, c, last, last > 1.0 ? 1 : 0);
        *walk.position = last;
        return true;
    }
    CKBulgeSegment comp;
    const bool hasComp = BulgeComplement(&arc->segment, &comp);
    // The seam point at 1 ends the record's half and starts the complementary half: the second
    // half starts after it.
    auto secondHalf = [&](const CKBulgeSegment* seg, double a, double b, int half) {
        const int before = *walk.count;
        // Frees the slot of the seam point, which the next half writes again with the same
        // parameter 1 but its own index. This also guarantees room for that write when the array
        // is already full.
        --*walk.count;
        const bool done = ArcSegmentToPoints(seg, a, b, half, tolerance, forward, walk);
        if (*walk.count < before) *walk.count = before;  // the resumption point stays written
        return done;
    };
    if (forward) {
        // Without a complement the range is cut at 1 and only the stored segment is walked.
        if (to <= 1.0 + res || !hasComp) {
            return ArcSegmentToPoints(&arc->segment, from, to < 1.0 ? to : 1.0, 0, tolerance, true, walk);
        }
        if (from >= 1.0 - res) return ArcSegmentToPoints(&comp, from - 1.0, to - 1.0, 1, tolerance, true, walk);
        if (!ArcSegmentToPoints(&arc->segment, from, 1.0, 0, tolerance, true, walk)) return false;
        return secondHalf(&comp, 0.0, to - 1.0, 1);
    }
    // Backwards: from is the current position (the upper value), to the target below it.
    const double a = from, b = to;
    if (a <= 1.0 + res || !hasComp) {
        return ArcSegmentToPoints(&arc->segment, b, a < 1.0 ? a : 1.0, 0, tolerance, false, walk);
    }
    if (b >= 1.0 - res) return ArcSegmentToPoints(&comp, b - 1.0, a - 1.0, 1, tolerance, false, walk);
    if (!ArcSegmentToPoints(&comp, 0.0, a - 1.0, 1, tolerance, false, walk)) return false;
    return secondHalf(&arc->segment, b, 1.0, 0);
}

// Expects from <= to in both directions. base is the parameter of the chunk's first vertex, so m
// vertices cover base..base + m - 1; a chunk outside the range writes nothing and counts as done.
bool PcurveChunkToPoints(const CKPcurveChunk* chunk, double from, double to, int base,
                         double tolerance, bool forward, CKPointWalk walk) {
    const int m = chunk->count;
    const double a = from, b = to;
    if (m <= 0 || base + m - 1 <= a || base >= b) return true;
    if (m == 1) {
        if (Full(walk)) {
            *walk.position = a;
            return false;
        }
        Put(walk, CKPoint{chunk->vertices[0].x, chunk->vertices[0].y}, a, base);
        *walk.position = a;
        return true;
    }
    const double lo = a - base > 0 ? a - base : 0.0;
    const double hi = b - base < m - 1 ? b - base : m - 1.0;
    int first = static_cast<int>(std::floor(lo));
    // ceil - 1 keeps an upper limit on a vertex from opening the next segment: lo = 1.25 and hi =
    // 3 give segments 1 and 2. An empty range on a vertex, lo = hi = 2, gives last = 1, which is
    // raised to first below.
    int last = static_cast<int>(std::ceil(hi)) - 1;
    if (first > m - 2) first = m - 2;
    if (last < first) last = first;
    const int n = last - first + 1;
    for (int k = 0; k < n; ++k) {
        const int i = forward ? first + k : last - k;
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        const double s0 = (i == first) ? lo - i : 0.0;
        const double s1 = (i == last) ? hi - i : 1.0;
        if (k > 0) {
            // The vertex shared with the previous segment is written by this one.
            --*walk.count;
        }
        const int before = *walk.count + (k > 0 ? 1 : 0);
        // base + i makes both index and parameter count along the whole pcurve, not within the
        // chunk.
        const bool done = ArcSegmentToPoints(&seg, s0, s1, base + i, tolerance, forward, walk);
        if (*walk.count < before) *walk.count = before;
        if (!done) return false;
    }
    return true;
}

// Neighbouring chunks share a vertex, so each adds count - 1 to the parameter: a head of 4
// vertices covers 0..3 and a following chunk of 3 covers 3..5. from is the current position, the
// upper value when walking backwards.
bool PcurveToPoints(const CKPcurve* pcurve, double from, double to, double tolerance, bool forward,
                    CKPointWalk walk) {
    const double lo = forward ? from : to, hi = forward ? to : from;
    int total = pcurve->head.count > 0 ? pcurve->head.count - 1 : 0;
    for (CKNode* n = ListHead(pcurve->chunks); n; n = NodeNext(n)) {
        const auto* c = static_cast<const CKPcurveChunk*>(NodeData(n));
        if (c->count > 0) total += c->count - 1;
    }
    bool wrote = false;
    auto run = [&](const CKPcurveChunk* chunk, int base) {
        const int m = chunk->count;
        // Must match the skip test in PcurveChunkToPoints: if the count were lowered for a chunk
        // that then writes nothing, a stored point would be lost. wrote starts false in each call,
        // so a resumed walk keeps its first point.
        const bool overlaps = m > 0 && base + m - 1 > lo && base < hi;
        if (overlaps && wrote && *walk.count > 0) --*walk.count;  // the vertex shared with the chunk before
        const bool done = PcurveChunkToPoints(chunk, lo, hi, base, tolerance, forward, walk);
        if (overlaps) wrote = true;
        return done;
    };
    if (forward) {
        int base = 0;
        if (!run(&pcurve->head, base)) return false;
        if (pcurve->head.count > 0) base += pcurve->head.count - 1;
        for (CKNode* n = ListHead(pcurve->chunks); n; n = NodeNext(n)) {
            const auto* c = static_cast<const CKPcurveChunk*>(NodeData(n));
            if (!run(c, base)) return false;
            if (c->count > 0) base += c->count - 1;
        }
        return true;
    }
    // Backwards, each chunk's base is found by subtracting its segments from the total before it
    // is walked; the head comes last, at 0.
    int top = total;
    for (CKNode* n = ListTail(pcurve->chunks); n; n = NodePrev(n)) {
        const auto* c = static_cast<const CKPcurveChunk*>(NodeData(n));
        if (c->count > 0) top -= c->count - 1;
        if (!run(c, top)) return false;
    }
    return run(&pcurve->head, 0);
}

}  // namespace velmora::kernel
