/*
 * Builds the curve parallel to a run of bulge segments at the signed distance d. PcurveOffsetRun
 * walks the input vertices once, offsets one segment at a time and compares its start with the
 * last output point: a gap at the corner gets an arc, an overlap is trimmed by BulgeTrimCorner,
 * and an overlap that cannot be trimmed ends the run early with a vertex count. Trimming
 * intersects the full lines or circles that carry the two segments, then keeps the crossings that
 * lie on both segments. The output chunk holds the state between corners, so its last segment may
 * still change until the next one is appended.
 */
#include "kernel/splines/pcurve_offset_runs.h"

#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"

#include <algorithm>
#include <cmath>

namespace velmora::kernel {

namespace {

// A segment as a carrier: its line (flat) or its circle.
struct Carrier {
    // Tells which fields count: radius is 0 for a line, dir is {0, 0} for a circle.
    bool flat;
    CKPoint a;       // line point or circle centre
    CKPoint dir;     // line direction (not normalised)
    double radius;
};

// Starts from the line through the chord and switches to a circle when both a positive radius and
// a centre are found.
Carrier CarrierOf(const CKBulgeSegment* s) {
    Carrier c{true, s->start, VecSub(s->end, s->start), 0.0};
    CKPoint centre;
    const double r = BulgeRadius(s);
    if (r > 0 && BulgeCentre(s, &centre)) c = Carrier{false, centre, {0, 0}, r};
    return c;
}

// Points common to the two carriers (up to two).
int CarrierPoints(const Carrier& p, const Carrier& q, CKPoint* out) {
    if (p.flat && q.flat) {
        const double den = VecCross(p.dir, q.dir);
        // Scaling by both lengths turns this into a test on the sine of the angle between the
        // lines, so segment length does not matter.
        if (std::fabs(den) <= Resolution() * VecLength(p.dir) * VecLength(q.dir)) return 0;
        const double s = VecCross(VecSub(q.a, p.a), q.dir) / den;
        PointAddScaled(p.a, p.dir, s, &out[0]);
        return 1;
    }
    if (p.flat != q.flat) {
        const Carrier& line = p.flat ? p : q;
        const Carrier& circle = p.flat ? q : p;
        CKPoint u;
        if (!VecNormalise(line.dir, &u)) return 0;
        const CKPoint w = VecSub(line.a, circle.a);
        // With u of unit length the crossings lie at -b -/+ sqrt(b * b - c) along the line. Circle
        // of radius 5 at the origin, line through (0, 3) along +x: b = 0, c = 9 - 25 = -16, root =
        // 4, points (-4, 3) and (4, 3).
        const double b = VecDot(w, u), c = VecDot(w, w) - circle.radius * circle.radius;
        double disc = b * b - c;
        // A line that misses the circle by a fraction of the tolerance counts as touching; the
        // negative rest is then cleared so that the square root exists.
        if (disc < -ModelTol() * circle.radius) return 0;
        if (disc < 0) disc = 0;
        const double root = std::sqrt(disc);
        PointAddScaled(line.a, u, -b - root, &out[0]);
        if (root <= ModelTol()) return 1;
        PointAddScaled(line.a, u, -b + root, &out[1]);
        return 2;
    }
    const CKPoint d = VecSub(q.a, p.a);
    const double dist = VecLength(d);
    if (dist <= ModelTol()) return 0;  // concentric
    // Distance from p's centre, along the line of centres, to the chord shared by the circles; h
    // is half that chord. Two radii of 5 with centres 6 apart: x = 36 / 12 = 3, h = sqrt(25 - 9) =
    // 4.
    const double x = (dist * dist + p.radius * p.radius - q.radius * q.radius) / (2 * dist);
    double h2 = p.radius * p.radius - x * x;
    if (h2 < -ModelTol() * p.radius) return 0;
    if (h2 < 0) h2 = 0;
    const double h = std::sqrt(h2);
    const CKPoint e = VecScale(d, 1.0 / dist), n{-e.y, e.x};
    CKPoint m;
    PointAddScaled(p.a, e, x, &m);
    PointAddScaled(m, n, h, &out[0]);
    if (h <= ModelTol()) return 1;
    PointAddScaled(m, n, -h, &out[1]);
    return 2;
}

// The crossings of two bulge segments within their parameter ranges, sorted along a.
// Not BulgeBulgeIntersect: offset corners meet only within 10 model tolerances; coincident = none.
int SegmentCrossings(const CKBulgeSegment* a, const CKBulgeSegment* b, double* ta, double* tb) {
    CKPoint pts[2];
    const int n = CarrierPoints(CarrierOf(a), CarrierOf(b), pts);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        double u, v;
        CKPoint fa, fb;
        if (!BulgeProjectPoint(a, pts[i], &u, &fa) || !BulgeProjectPoint(b, pts[i], &v, &fb)) continue;
        // Carriers extend past the segments, so a point counts when its foot on each segment is
        // close to it. The clamp below then absorbs a slight overshoot at the ends.
        if (PointDistance(fa, pts[i]) > 10 * ModelTol() || PointDistance(fb, pts[i]) > 10 * ModelTol()) continue;
        ta[k] = std::clamp(u, 0.0, 1.0);
        tb[k] = std::clamp(v, 0.0, 1.0);
        ++k;
    }
    // Both arrays swap together, because ta[k] and tb[k] describe the same point.
    if (k == 2 && ta[1] < ta[0]) {
        std::swap(ta[0], ta[1]);
        std::swap(tb[0], tb[1]);
    }
    return k;
}

CKPoint LastPoint(const CKPcurveChunk* c) { return CKPoint{c->vertices[c->count - 1].x, c->vertices[c->count - 1].y}; }

// Needs at least two vertices in the chunk.
CKBulgeSegment LastSegment(const CKPcurveChunk* c) { return VertexSegment(c->vertices + c->count - 2); }

// Leaves the start vertex where it is, so s must start where the old last segment did.
void SetLastSegment(CKPcurveChunk* c, const CKBulgeSegment& s) {
    c->vertices[c->count - 2].bulge = s.bulge;
    c->vertices[c->count - 1].x = s.end.x;
    c->vertices[c->count - 1].y = s.end.y;
}

int SignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// Reads vertices[0] and vertices[1]. The first derivative is evaluated because the offset
// direction depends on the tangent; the result is the offset point alone.
bool PcurveOffsetStartPoint(const CKVertex* vertices, double d, CKPoint* out) {
    const CKBulgeSegment seg = VertexSegment(vertices);
    CKPoint derivs[2], off[1];
    BulgeEvalDerivs(&seg, 0.0, 1, derivs);
    if (!OffsetCurveDerivs(derivs, d, 0, off)) return false;
    *out = off[0];
    return true;
}

// Works on copies, so a and b stay unchanged unless the result is 1. With a from (0, 0) to (10, 0)
// and b from (8, -2) to (8, 10), ta = 0.8 and tb = 2 / 12, and both are cut at (8, 0).
int BulgeTrimCorner(CKBulgeSegment* a, CKBulgeSegment* b) {
    double ta[2], tb[2];
    const int n = SegmentCrossings(a, b, ta, tb);
    if (n < 1) return -3;
    int k = 0;
    if (n == 2) {
        k = 1;  // the later one on a
        // The crossing at the corner must be the last on a and the first on b. If b meets the two
        // points in the same order as a, neither can be singled out.
        if (!(tb[1] < tb[0])) return 0;
    }
    if (ta[k] <= Resolution()) return -1;
    if (tb[k] >= 1.0 - Resolution()) return -2;
    CKBulgeSegment na, nb;
    BulgeSplit(a, 0.0, ta[k], &na);
    BulgeSplit(b, tb[k], 1.0, &nb);
    *a = na;
    *b = nb;
    return 1;
}

// The count returned is relative to start, and a start without a following segment gives 0.
int PcurveOffsetFrom(const CKPcurve* pcurve, int start, double d, CKPcurve* out) {
    const CKPcurveChunk& c = pcurve->head;
    if (start < 0 || start >= c.count - 1) return 0;
    return PcurveOffsetRun(c.vertices + start, c.count - start, d, out);
}

int PcurveOffsetRun(const CKVertex* v, int count, double d, CKPcurve* out) {
    // A zero distance must stop here, since the corner test divides by d * d.
    if (count < 2 || d == 0.0) return 0;
    CKPcurveChunk* chunk = &out->head;
    CKPoint first;
    if (!PcurveOffsetStartPoint(v, d, &first)) return 0;
    chunk->count = 0;
    ChunkSetFirstVertex(chunk, first);
    if (chunk->count < 1) return 0;
    const double d2 = d * d, res = Resolution();
    bool any = false;
    for (int i = 0; i + 1 < count; ++i) {
        const CKBulgeSegment seg = VertexSegment(v + i);
        CKBulgeSegment off;
        if (!BulgeOffset(&seg, d, &off)) continue;  // degenerate, or an arc that would vanish
        if (!any) {
            // The first kept segment starts the run (the start point moves with it when the first
            // input segments were dropped).
            ChunkSetFirstVertex(chunk, off.start);
            if (!ChunkAppendBulge(chunk, &off)) return 0;
            any = true;
            continue;
        }
        const CKPoint corner{v[i].x, v[i].y};
        const CKPoint a = VecSub(LastPoint(chunk), corner), b = VecSub(off.start, corner);
        // When the previous segment was kept, a and b are both |d| long and c is the sine of the
        // turn. With d = 1, going +x then turning left to +y gives a = (0, -1), b = (1, 0), c = 1:
        // same sign as d, a gap. Turning right gives b = (-1, 0), c = -1: an overlap.
        const double c = VecCross(a, b) / d2;
        // Same direction from the corner: the path runs on smoothly and needs no join.
        if (std::fabs(c) <= res && VecDot(a, b) > 0) {
            if (!ChunkAppendBulge(chunk, &off)) return i;
        } else if (std::fabs(c) <= res) {
            // The path doubles back here, so the sine cannot tell a gap from an overlap. Trimming
            // is tried first and an arc joins the ends if it fails.
            CKBulgeSegment last = LastSegment(chunk);
            if (BulgeTrimCorner(&last, &off) < 1) {
                if (!ChunkAppendTangentArc(chunk, off.start) || !ChunkAppendBulge(chunk, &off)) return i + 1;
            } else {
                SetLastSegment(chunk, last);
                if (!ChunkAppendBulge(chunk, &off)) return i + 1;
            }
        } else if (SignOf(c) == SignOf(d)) {
            if (!ChunkAppendTangentArc(chunk, off.start) || !ChunkAppendBulge(chunk, &off)) return i + 1;
        } else {
            CKBulgeSegment last = LastSegment(chunk);
            const int t = BulgeTrimCorner(&last, &off);
            // When b would vanish or the crossing is ambiguous, the corner vertex i is counted
            // too; when a would vanish or they do not meet, it is not.
            if (t == 0 || t == -2) return i + 1;
            if (t == -1 || t == -3) return i;
            SetLastSegment(chunk, last);
            if (!ChunkAppendBulge(chunk, &off)) return i + 1;
        }
    }
    // No segment could be offset, yet the whole input counts as consumed.
    if (!any) return count;
    const CKVertex& v0 = v[0];
    const CKVertex& vn = v[count - 1];
    const bool closed = std::fabs(v0.x - vn.x) <= ModelTol() && std::fabs(v0.y - vn.y) <= ModelTol();
    // Three vertices mean two output segments, so the last and the first differ and the closing
    // corner can be treated like the others.
    if (closed && chunk->count >= 3) {
        const CKPoint corner{v0.x, v0.y};
        const CKPoint firstOut{chunk->vertices[0].x, chunk->vertices[0].y};
        const CKPoint a = VecSub(LastPoint(chunk), corner), b = VecSub(firstOut, corner);
        const double c = VecCross(a, b) / d2;
        if (std::fabs(c) > res && SignOf(c) == SignOf(d)) {
            ChunkAppendArcCentre(chunk, corner, firstOut);
        } else if (std::fabs(c) > res) {
            CKBulgeSegment last = LastSegment(chunk);
            CKBulgeSegment head = VertexSegment(chunk->vertices);
            // Trimming here moves the existing first vertex and its bulge as well as the end.
            // Other results leave both ends as they are, and the run still counts as complete.
            if (BulgeTrimCorner(&last, &head) == 1) {
                SetLastSegment(chunk, last);
                chunk->vertices[0].x = head.start.x;
                chunk->vertices[0].y = head.start.y;
                chunk->vertices[0].bulge = head.bulge;
            }
        }
    }
    return count;
}

}  // namespace velmora::kernel
