#include "kernel/curves/curve_intersection.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/offset_helpers.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora::kernel {

namespace {

void PutHit(CKHitArrays& h, int i, double t1, double t2, CKPoint p, int kind, uint8_t flag = 0) {
    h.t1[i] = t1;
    h.t2[i] = t2;
    h.points[i] = p;
    h.kinds[i] = kind;
    if (h.flags) h.flags[i] = flag;
}

void ClearFlags(CKHitArrays& h, int n) {
    if (!h.flags) return;
    for (int i = 0; i < n; ++i) h.flags[i] = 0;
}

CKPoint LineAt(const CKLine* l, double t) {
    return CKPoint{l->start.x + t * (l->end.x - l->start.x), l->start.y + t * (l->end.y - l->start.y)};
}

bool Agree(CKPoint a, CKPoint b) { return PointsCoincide(a, b); }

// The arc parameter of a point over the whole circle and the nearest point there.
bool ArcParamOfPoint(const CKArc* arc, CKPoint p, double* t, CKPoint* foot) {
    return ArcRecordProjectRange(arc, 0.0, 2.0, p, t, foot);
}

// The parameter of a point lying on a bulge segment.
bool SegmentParamOfPoint(const CKBulgeSegment* seg, CKPoint p, double* t) {
    return BulgeNearestWithin(seg, p, 2.0 * ModelTol(), t, nullptr);
}

bool SegmentCentre(const CKBulgeSegment* seg, CKPoint* c) {
    return !BulgeIsFlat(seg) && BulgeCentre(seg, c);
}

// The parameter over 0..2 of a point lying on a record's real circle: on a circular arc held with
// end weights 1, t / (1 - t) is the ratio of the point's distances to the two ends; the half by
// the side of the chord, as below.
double CircleParamOnCircle(const CKArc* arc, CKPoint p) {
    const CKBulgeSegment& seg = arc->segment;
    const double a = std::sqrt(PointDistanceSquared(p, seg.start)), b = std::sqrt(PointDistanceSquared(p, seg.end));
    if (!(a + b > 0.0)) return 0.0;
    const double side = VecCross(VecSub(seg.end, seg.start), VecSub(p, seg.start));
    return side * seg.bulge <= 0.0 ? a / (a + b) : 1.0 + b / (a + b);
}

// The parameter over 0..2 (record, then its complementary half) and the foot of a point near a
// real circle of centre k and radius r: the foot straight from the centre, the half by the side
// of the record's chord the point lies on (the record bulges to the right of its chord when its
// bulge is positive), so that one projection serves. The general projection where the point
// sits on the centre.
bool CircleParamOfPoint(const CKArc* arc, CKPoint k, double r, CKPoint p, double* t, CKPoint* foot) {
    const CKPoint v = VecSub(p, k);
    const double len2 = VecLengthSquared(v);
    if (!(len2 > 0.0)) return ArcParamOfPoint(arc, p, t, foot);
    const double scale = r / std::sqrt(len2);
    const CKPoint f{k.x + v.x * scale, k.y + v.y * scale};
    const CKBulgeSegment& seg = arc->segment;
    const double side = VecCross(VecSub(seg.end, seg.start), VecSub(f, seg.start));
    if (side * seg.bulge <= 0.0) {
        double u;
        if (BulgeProjectPoint(&seg, f, &u, nullptr)) {
            *t = u;
            *foot = f;
            return true;
        }
    } else {
        CKBulgeSegment comp;
        double u;
        if (BulgeComplement(&seg, &comp) && BulgeProjectPoint(&comp, f, &u, nullptr)) {
            *t = u + 1.0;
            *foot = f;
            return true;
        }
    }
    return ArcParamOfPoint(arc, p, t, foot);
}

// Keeps the hits whose parameters lie in both ranges (widened by the resolution), in order.
int FilterRanges(CKHitArrays h, int n, double a, double b, double c, double d) {
    if (n < 0) return n;
    const double res = Resolution();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (h.t1[i] < a - res || h.t1[i] > b + res || h.t2[i] < c - res || h.t2[i] > d + res) continue;
        if (k != i) PutHit(h, k, h.t1[i], h.t2[i], h.points[i], h.kinds[i], h.flags ? h.flags[i] : 0);
        ++k;
    }
    return k;
}

CKHitArrays Swapped(CKHitArrays h) { return CKHitArrays{h.t2, h.t1, h.points, h.kinds, h.flags}; }

}  // namespace

int IntersectLineLine(const CKLine* l1, const CKLine* l2, CKHitArrays hits) {
    ClearFlags(hits, 1);
    const CKPoint d1 = VecSub(l1->end, l1->start), d2 = VecSub(l2->end, l2->start);
    const CKPoint e = VecSub(l2->start, l1->start);
    const double cross = VecCross(d1, d2);
    const double m1 = std::fabs(d1.x) + std::fabs(d1.y), m2 = std::fabs(d2.x) + std::fabs(d2.y);
    // Below the clear angle the lines still cross where their directions part by more than the
    // resolution (by more than the model tolerance across the model), when they do so within the
    // model size of both starts; only farther crossings read as parallel.
    // The lengths' roots only for lines below the clear angle, which most pairs are not.
    const bool clear = std::fabs(cross) > 0.0001 * m1 * m2;
    const double len1 = clear ? 0.0 : VecLength(d1), len2 = clear ? 0.0 : VecLength(d2);
    if (clear || std::fabs(cross) > Resolution() * len1 * len2) {
        const double t1 = VecCross(e, d2) / cross, t2 = VecCross(e, d1) / cross;
        const double size = KernelGetModelSize();
        if (clear || (std::fabs(t1) * len1 <= size && std::fabs(t2) * len2 <= size)) {
            PutHit(hits, 0, t1, t2, LineAt(l1, t1), 1);
            return 1;
        }
    }
    return std::fabs(VecCross(e, d1)) > m1 * ModelTol() ? 0 : -1;
}

int IntersectLineLineBounded(const CKLine* l1, double a, double b, const CKLine* l2, double c,
                             double d, CKHitArrays hits) {
    return FilterRanges(hits, IntersectLineLine(l1, l2, hits), a, b, c, d);
}

int OverlapSortByFirst(CKHitArrays h, int n) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 1; i < n; ++i) {
            if (h.t1[i - 1] > h.t1[i]) {
                std::swap(h.t1[i - 1], h.t1[i]);
                std::swap(h.t2[i - 1], h.t2[i]);
                std::swap(h.points[i - 1], h.points[i]);
                std::swap(h.kinds[i - 1], h.kinds[i]);
                swapped = true;
            }
        }
    }
    return n;
}

bool OverlapKeepEnd(const double* t1, const double* t2, int kind, int i) {
    if (kind != -1) return true;
    const double res = Resolution();
    for (int j = 0; j < i; ++j) {
        const double dt = std::fabs(t1[j] - t1[i]);
        if ((dt <= res || std::fabs(dt - 2.0) <= res) && std::fabs(t2[j] - t2[i]) <= res) return false;
    }
    return true;
}

int IntersectLineOverlap(const CKLine* l1, double a, double b, const CKLine* l2, double c,
                         double d, CKHitArrays hits) {
    ClearFlags(hits, 2);
    const CKPoint pa = LineAt(l1, a), qa = LineAt(l1, b), pb = LineAt(l2, c), qb = LineAt(l2, d);
    const bool degA = Agree(pa, qa), degB = Agree(pb, qb);
    if (!degA && !degB) {
        // The common stretch on the first line, its ends within the model tolerance of the
        // range ends they come from taken exactly from them; a stretch no longer than the model
        // tolerance is a touch, whichever way the lines run.
        const double mt = ModelTol();
        const double e1 = mt / PointDistance(l1->start, l1->end), e2 = mt / PointDistance(l2->start, l2->end);
        const double lo1 = std::fmin(a, b), hi1 = std::fmax(a, b), lo2 = std::fmin(c, d), hi2 = std::fmax(c, d);
        const double uc = LineRecordProject(l1, pb, nullptr), ud = LineRecordProject(l1, qb, nullptr);
        const double from = std::fmax(lo1, std::fmin(uc, ud)), to = std::fmin(hi1, std::fmax(uc, ud));
        if (from > to + e1) return 0;
        auto snap = [](double t, double lo, double hi, double e) {
            if (std::fabs(t - lo) <= e || t < lo) return lo;
            if (std::fabs(t - hi) <= e || t > hi) return hi;
            return t;
        };
        // An end of the stretch: the first line's range end when it lies within the second
        // range, else the second range's end (lowEnd: the stretch's lower end on the first line).
        auto end = [&](bool lowEnd, int i) {
            const double own = lowEnd ? lo1 : hi1;
            const double other = lowEnd ? std::fmin(uc, ud) : std::fmax(uc, ud);
            const bool fromFirst = lowEnd ? own >= other - e1 : own <= other + e1;
            if (fromFirst) {
                const CKPoint p = LineAt(l1, own);
                PutHit(hits, i, own, snap(LineRecordProject(l2, p, nullptr), lo2, hi2, e2), p, -2);
            } else {
                const double t2 = (other == uc) ? c : d;
                PutHit(hits, i, snap(other, lo1, hi1, e1), t2, LineAt(l2, t2), -2);
            }
        };
        end(true, 0);
        end(false, 1);
        if (PointDistance(hits.points[0], hits.points[1]) <= mt) {
            hits.kinds[0] = -1;
            return 1;
        }
        return OverlapSortByFirst(hits, 2);
    }
    if (!degA) {
        const double e = ModelTol() / PointDistance(l1->start, l1->end);
        const double s = LineRecordProject(l1, pb, nullptr);
        if (s < std::fmin(a, b) - e || s > std::fmax(a, b) + e) return 0;
        PutHit(hits, 0, std::fmin(std::fmax(s, std::fmin(a, b)), std::fmax(a, b)), c, pb, -2);
        return 1;
    }
    if (!degB) {
        const double e = ModelTol() / PointDistance(l2->start, l2->end);
        const double s = LineRecordProject(l2, pa, nullptr);
        if (s < std::fmin(c, d) - e || s > std::fmax(c, d) + e) return 0;
        PutHit(hits, 0, a, std::fmin(std::fmax(s, std::fmin(c, d)), std::fmax(c, d)), pa, -2);
        return 1;
    }
    if (!Agree(pa, pb)) return 0;
    PutHit(hits, 0, a, c, pa, -2);
    return 1;
}

int LineCirclePoints(const CKLine* line, const CKArc* arc, CKPoint* p, uint8_t* flag) {
    CKPoint k;
    if (!SegmentCentre(&arc->segment, &k)) return -1;
    const double mt = ModelTol();
    const double r = BulgeRadius(&arc->segment);
    const CKPoint d = VecSub(line->end, line->start);
    const double dl = VecLength(d);
    if (dl <= 0.0) return 0;
    CKPoint f;
    LineRecordProject(line, k, &f);
    const double dist = PointDistance(f, k);
    const double delta = r - dist;
    if (delta < -mt) return 0;
    const double s = delta > 0 ? std::sqrt(r * r - dist * dist) / dl : 0.0;
    PointAddScaled(f, d, s, &p[0]);
    PointAddScaled(f, d, -s, &p[1]);
    *flag = delta < mt ? 1 : 0;
    if (PointDistance(p[0], p[1]) <= mt) {
        PointMid(p[0], p[1], &p[0]);
        *flag = 0;
        return 1;
    }
    return 2;
}

int IntersectLineCircle(const CKLine* line, const CKArc* arc, CKHitArrays hits) {
    ClearFlags(hits, 2);
    CKPoint p[2];
    uint8_t flag = 0;
    const int count = LineCirclePoints(line, arc, p, &flag);
    // A flat record: its chord against the line, parameters in the line-first order.
    if (count < 0) return BulgeLineIntersect(&arc->segment, line, Swapped(hits));
    // Two roots closer than the model tolerance became one touching point.
    const int kind = count == 1 ? 2 : 1;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        double ta;
        if (!ArcParamOfPoint(arc, p[i], &ta, nullptr)) continue;
        PutHit(hits, n++, LineRecordProject(line, p[i], nullptr), ta, p[i], kind, flag);
    }
    return n;
}

int IntersectLineArcBounded(const CKLine* line, double a, double b, const CKArc* arc, double c,
                            double d, CKHitArrays hits) {
    const double res = Resolution();
    int n;
    if (c >= -res && d <= 1.0 + res) {
        n = BulgeLineIntersect(&arc->segment, line, Swapped(hits));
    } else {
        n = IntersectLineCircle(line, arc, hits);
    }
    return FilterRanges(hits, n, a, b, c, d);
}

int IntersectCircleCircle(const CKArc* a1, const CKArc* a2, CKHitArrays hits) {
    ClearFlags(hits, 4);
    const double mt = ModelTol(), res = Resolution();
    CKPoint c1, c2;
    if (!a1->zeroRadius && !a2->zeroRadius && SegmentCentre(&a1->segment, &c1) &&
        SegmentCentre(&a2->segment, &c2)) {
        const double r1 = BulgeRadius(&a1->segment), r2 = BulgeRadius(&a2->segment);
        const CKPoint dc = VecSub(c2, c1);
        if (std::fabs(dc.x) <= mt && std::fabs(dc.y) <= mt) return std::fabs(r1 - r2) > mt ? 0 : -1;
        const double m = 1.0 / ((dc.x / r1) * (dc.x / r1) + (dc.y / r1) * (dc.y / r1));
        const double nn = 1.0 / ((dc.x / r2) * (dc.x / r2) + (dc.y / r2) * (dc.y / r2));
        const double u = (m + 1.0 - nn) / 2.0;
        const double v = m - u * u;
        const double k = v > 0 ? std::sqrt(v) : 0.0;
        CKPoint f;
        PointAddScaled(c1, dc, u, &f);
        const CKPoint perp{-dc.y, dc.x};
        CKPoint p[2];
        PointAddScaled(f, perp, k, &p[0]);
        PointAddScaled(f, perp, -k, &p[1]);
        int n = 0;
        // Points clearly apart lie on both circles to rounding: their parameters come straight
        // from them. Near a tangency the two circles' nearest points decide.
        if (2.0 * k * std::sqrt(VecLengthSquared(dc)) > 4.0 * mt) {
            for (const CKPoint& q : p) PutHit(hits, n++, CircleParamOnCircle(a1, q), CircleParamOnCircle(a2, q), q, 1);
            if (hits.flags) {
                const double dl = VecLength(dc);
                if (std::fabs(dl - r1 - r2) <= mt || std::fabs(dl - r1 + r2) <= mt || std::fabs(dl + r1 - r2) <= mt) {
                    hits.flags[0] = hits.flags[1] = 1;
                }
            }
            return n;
        }
        for (const CKPoint& q : p) {
            double t1, t2;
            CKPoint f1, f2;
            if (!CircleParamOfPoint(a1, c1, r1, q, &t1, &f1) || !CircleParamOfPoint(a2, c2, r2, q, &t2, &f2)) continue;
            if (std::fabs(f1.x - f2.x) > mt || std::fabs(f1.y - f2.y) > mt) continue;
            CKPoint mid;
            PointMid(f1, f2, &mid);
            PutHit(hits, n++, t1, t2, mid, 1);
        }
        if (n == 2 && std::fabs(hits.points[0].x - hits.points[1].x) <= mt &&
            std::fabs(hits.points[0].y - hits.points[1].y) <= mt) {
            auto merge = [](double x, double y) {
                if (x < 0.5 && y > 1.5) return x;
                if (y < 0.5 && x > 1.5) return y;
                return (x + y) / 2.0;
            };
            CKPoint mid;
            PointMid(hits.points[0], hits.points[1], &mid);
            PutHit(hits, 0, merge(hits.t1[0], hits.t1[1]), merge(hits.t2[0], hits.t2[1]), mid, 2);
            n = 1;
        }
        if (n == 2 && hits.flags) {
            const double dl = VecLength(dc);
            if (std::fabs(dl - r1 - r2) <= mt || std::fabs(dl - r1 + r2) <= mt ||
                std::fabs(dl + r1 - r2) <= mt) {
                hits.flags[0] = hits.flags[1] = 1;
            }
        }
        return n;
    }
    // Segment method over the records and their complementary halves.
    int n = BulgeBulgeIntersect(&a1->segment, &a2->segment, hits);
    if (n < 0) return n;
    CKBulgeSegment k1, k2;
    const bool has1 = BulgeComplement(&a1->segment, &k1);
    const bool has2 = BulgeComplement(&a2->segment, &k2);
    auto pass = [&](const CKBulgeSegment* s1, const CKBulgeSegment* s2, bool shift1, bool shift2) {
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        const int m = BulgeBulgeIntersect(s1, s2, CKHitArrays{t1, t2, pts, kinds, nullptr});
        for (int i = 0; i < m && n < 4; ++i) {
            const bool in1 = t1[i] > res && t1[i] < 1.0 - res;
            const bool in2 = t2[i] > res && t2[i] < 1.0 - res;
            if ((shift1 && !in1) || (shift2 && !in2)) continue;
            PutHit(hits, n++, t1[i] + (shift1 ? 1.0 : 0.0), t2[i] + (shift2 ? 1.0 : 0.0), pts[i], kinds[i]);
        }
    };
    if (has1) pass(&k1, &a2->segment, true, false);
    if (has2) pass(&a1->segment, &k2, false, true);
    if (has1 && has2) pass(&k1, &k2, true, true);
    return n;
}

int IntersectArcArcBounded(const CKArc* a1, double a, double b, const CKArc* a2, double c,
                           double d, CKHitArrays hits) {
    const double res = Resolution();
    int n;
    if (c >= -res && d <= 1.0 + res) {
        n = BulgeBulgeIntersect(&a1->segment, &a2->segment, hits);
    } else {
        n = IntersectCircleCircle(a1, a2, hits);
    }
    return FilterRanges(hits, n, a, b, c, d);
}

namespace {

// The overlap by locating each arc's ends on the other, for records without a real circle
// (zero-radius arcs, flat records), where angles mean nothing.
int ArcOverlapByEnds(const CKArc* a1, double a, double b, const CKArc* a2, double c, double d,
                     CKHitArrays hits) {
    ClearFlags(hits, 4);
    const double res = Resolution();
    auto full = [res](double s, double e) { return std::fabs(s) <= res && std::fabs(e - 2.0) <= res; };
    const bool full1 = full(a, b), full2 = full(c, d), anyFull = full1 || full2;
    int n = 0;
    for (double t1 : {a, b}) {
        CKPoint p;
        ArcRecordPointTangent(a1, t1, &p, nullptr);
        double t;
        if (!ArcRecordProjectRange(a2, c, d, p, &t, nullptr)) continue;
        const int kind = (anyFull || (std::fabs(t - c) > res && std::fabs(t - d) > res)) ? -2 : -1;
        PutHit(hits, n, t1, t, p, kind);
        if (OverlapKeepEnd(hits.t1, hits.t2, kind, n)) ++n;
    }
    if (full1 && full2 && n == 2) {
        if (hits.kinds[0] == -1 && hits.kinds[1] == -1 && std::fabs(hits.t1[0] - a) <= res &&
            std::fabs(hits.t2[0] - c) <= res && std::fabs(hits.t1[1] - b) <= res &&
            std::fabs(hits.t2[1] - c) <= res) {
            hits.t2[1] = d;
            hits.kinds[0] = hits.kinds[1] = -2;
        }
        return OverlapSortByFirst(hits, n);
    }
    for (double t2 : {c, d}) {
        if (n >= 4) break;
        CKPoint p;
        ArcRecordPointTangent(a2, t2, &p, nullptr);
        double t;
        if (!ArcRecordProjectRange(a1, a, b, p, &t, nullptr)) continue;
        const int kind = (!anyFull && (std::fabs(t - a) <= res || std::fabs(t - b) <= res)) ? -1 : -2;
        PutHit(hits, n, t, t2, p, kind);
        if (OverlapKeepEnd(hits.t1, hits.t2, kind, n)) ++n;
    }
    if (n == 2 && hits.kinds[0] == -1 && hits.kinds[1] == -1) {
        for (int i = 0; i < 2; ++i) {
            const int j = 1 - i;
            if (std::fabs(hits.t1[i] - a) <= res && std::fabs(hits.t2[i] - c) <= res &&
                std::fabs(hits.t1[j] - b) <= res && std::fabs(hits.t2[j] - d) <= res) {
                hits.kinds[0] = hits.kinds[1] = -2;
                break;
            }
        }
    }
    return OverlapSortByFirst(hits, n);
}

// A stretch of the first arc's range where the two arcs coincide, as angles swept along the first
// record from its start; `shift` places the second range's copy (2 pi k) the stretch came from.
struct ArcStretch {
    double lo, hi;
    double shiftLo, shiftHi;
};

}  // namespace

int IntersectArcOverlap(const CKArc* a1, double a, double b, const CKArc* a2, double c, double d,
                        CKHitArrays hits) {
    ClearFlags(hits, 4);
    CKPoint k1, k2;
    if (a1->zeroRadius || a2->zeroRadius || !SegmentCentre(&a1->segment, &k1) || !SegmentCentre(&a2->segment, &k2)) {
        return ArcOverlapByEnds(a1, a, b, a2, c, d, hits);
    }
    // Both ranges as angles swept along their own records; the second range carried into the
    // first record's angles (and its copies a turn either way). The common stretches follow
    // from the angles, whatever the two directions and wherever the seams lie.
    const double mt = ModelTol();
    const double r = BulgeRadius(&a1->segment);
    const double eps = r > 0 ? mt / r : 0.0;
    const double lo1 = std::fmin(a, b), hi1 = std::fmax(a, b), lo2 = std::fmin(c, d), hi2 = std::fmax(c, d);
    const double p1 = ArcRecordAngleAt(a1, lo1), q1 = ArcRecordAngleAt(a1, hi1);
    const double p2 = ArcRecordAngleAt(a2, lo2), q2 = ArcRecordAngleAt(a2, hi2);
    const int dir1 = ArcRecordDirection(a1), dir2 = ArcRecordDirection(a2), sense = dir1 * dir2;
    // Angle swept along the first record at the second record's start.
    const double base = dir1 * (ArcRecordStartAngle(a2) - ArcRecordStartAngle(a1));
    const bool full1 = q1 - p1 >= kTwoPi - eps, full2 = q2 - p2 >= kTwoPi - eps;
    ArcStretch parts[6];
    int m = 0;
    for (int k = -2; k <= 2 && m < 6; ++k) {
        const double shift = base + kTwoPi * k;
        const double from = sense > 0 ? shift + p2 : shift - q2;
        const double to = sense > 0 ? shift + q2 : shift - p2;
        const double lo = std::fmax(p1, from), hi = std::fmin(q1, to);
        if (lo > hi + eps) continue;
        parts[m++] = ArcStretch{lo, std::fmax(lo, hi), shift, shift};
    }
    // A copy that only touches a stretch at its end is that stretch's end again.
    int kept = 0;
    for (int i = 0; i < m; ++i) {
        bool repeat = false;
        for (int j = 0; j < m && !repeat; ++j) {
            repeat = j != i && parts[i].hi - parts[i].lo <= eps && parts[j].hi - parts[j].lo > eps &&
                     parts[i].lo >= parts[j].lo - eps && parts[i].hi <= parts[j].hi + eps;
        }
        if (!repeat) parts[kept++] = parts[i];
    }
    m = kept;
    // Sort by angle and join stretches that meet: the copies of a full second circle meet at its
    // seam, and stretches at both ends of a full first circle meet at the first seam.
    for (int i = 1; i < m; ++i) {
        for (int j = i; j > 0 && parts[j].lo < parts[j - 1].lo; --j) std::swap(parts[j], parts[j - 1]);
    }
    int n = 0;
    for (int i = 0; i < m; ++i) {
        if (n > 0 && parts[i].lo <= parts[n - 1].hi + eps && full2) {
            parts[n - 1].hi = std::fmax(parts[n - 1].hi, parts[i].hi);
            parts[n - 1].shiftHi = parts[i].shiftHi;
        } else {
            parts[n++] = parts[i];
        }
    }
    if (full1 && n >= 2 && parts[0].lo <= p1 + eps && parts[n - 1].hi >= q1 - eps) {
        // One stretch through the first circle's seam: it runs on from the last part into the first.
        parts[0].lo = parts[n - 1].lo - (q1 - p1);
        parts[0].shiftLo = parts[n - 1].shiftLo - (q1 - p1);
        --n;
    }
    // An end of a stretch: parameters on both records, range ends taken exactly.
    auto end = [&](double angle, double shift, int i, int kind) {
        double along = angle;
        if (along < p1 - eps) along += q1 - p1;
        double t1;
        if (std::fabs(along - p1) <= eps) t1 = lo1;
        else if (std::fabs(along - q1) <= eps) t1 = hi1;
        else t1 = ArcRecordParamAtAngle(a1, along);
        const double psi = sense > 0 ? angle - shift : shift - angle;
        double t2;
        if (std::fabs(psi - p2) <= eps) t2 = lo2;
        else if (std::fabs(psi - q2) <= eps) t2 = hi2;
        else t2 = ArcRecordParamAtAngle(a2, std::fmin(std::fmax(psi, p2), q2));
        CKPoint p;
        ArcRecordPointTangent(a1, t1, &p, nullptr);
        PutHit(hits, i, t1, t2, p, kind);
    };
    int count = 0;
    for (int i = 0; i < n && count < 4; ++i) {
        if ((parts[i].hi - parts[i].lo) <= eps) {
            end(0.5 * (parts[i].lo + parts[i].hi), parts[i].shiftLo, count++, -1);
        } else {
            end(parts[i].lo, parts[i].shiftLo, count++, -2);
            end(parts[i].hi, parts[i].shiftHi, count++, -2);
        }
    }
    return OverlapSortByFirst(hits, count);
}

int BulgeLineIntersect(const CKBulgeSegment* seg, const CKLine* line, CKHitArrays hits) {
    ClearFlags(hits, 2);
    const double res = Resolution();
    CKPoint u;
    if (!VecNormalise(VecSub(line->end, line->start), &u)) return 0;
    const double w = seg->bulge;
    const double s = 2.0 * w / (w * w + 1.0), c = 1.0 - w * s;
    const CKPoint e0 = VecSub(seg->start, line->start), e1 = VecSub(seg->end, line->start);
    const CKPoint ch = VecSub(seg->end, seg->start);
    const double d0 = VecCross(e0, u), d1 = VecCross(e1, u);
    const double m = (d0 + d1) * c + VecDot(u, ch) * s;
    double roots[2];
    int mult[2];
    const int nr = SolveBernsteinQuadratic(d0, m / 2.0, d1, roots, mult);
    if (nr < 0) {
        const CKLine chord{seg->start, seg->end};
        return IntersectLineOverlap(&chord, 0.0, 1.0, line, 0.0, 1.0, hits);
    }
    int n = 0;
    for (int i = 0; i < nr; ++i) {
        const double t = roots[i];
        if (t < -res || t > 1.0 + res) continue;
        CKPoint p;
        BulgeEval(seg, t, &p, nullptr);
        PutHit(hits, n++, t, LineRecordProject(line, p, nullptr), p, mult[i]);
    }
    return n;
}

int BulgeBulgeSolve(const CKBulgeSegment* x, const CKBulgeSegment* y, double* tx, double* ty,
                    CKPoint* points, int* kinds) {
    const double mt = ModelTol();
    const double sx = 2.0 * x->bulge / (x->bulge * x->bulge + 1.0), cx = 1.0 - x->bulge * sx;
    const double sy = 2.0 * y->bulge / (y->bulge * y->bulge + 1.0), cy = 1.0 - y->bulge * sy;
    CKPoint a = VecSub(x->start, y->start), b = VecSub(x->end, y->start);
    CKPoint v = VecSub(y->end, y->start);
    const CKPoint chX = VecSub(x->end, x->start), chY = v;
    const double scale = std::hypot(std::fabs(v.x) + std::fabs(v.y), std::fabs(chX.x) + std::fabs(chX.y));
    if (scale <= mt) return 0;
    a = VecScale(a, 1.0 / scale);
    b = VecScale(b, 1.0 / scale);
    v = VecScale(v, 1.0 / scale);
    const double B0 = sy * (VecDot(a, a) - VecDot(a, v)) + cy * VecCross(a, v);
    const double B2 = sy * (VecDot(b, b) - VecDot(b, v)) + cy * VecCross(b, v);
    const double B1 =
        sy * (2.0 * (cx * VecDot(a, b) + sx * VecCross(a, b)) - cx * (VecDot(a, v) + VecDot(b, v)) +
              sx * (VecCross(b, v) - VecCross(a, v))) +
        cy * (cx * (VecCross(a, v) + VecCross(b, v)) + sx * (VecDot(b, v) - VecDot(a, v)));
    double roots[2];
    int mult[2];
    const int nr = SolveBernsteinQuadratic(B0, B1 / 2.0, B2, roots, mult);
    if (nr < 0) {
        CKPoint kx, ky;
        if (SegmentCentre(x, &kx) && SegmentCentre(y, &ky)) {
            return (Agree(kx, ky) && std::fabs(BulgeRadius(x) - BulgeRadius(y)) <= mt) ? -1 : 0;
        }
        const double cross = VecCross(chX, chY);
        const double dX = VecCross(a, chX), dY = VecCross(a, chY);
        const double tolX = VecLength(chX) * mt, tolY = VecLength(chY) * mt;
        if (std::fabs(cross) <= tolX) return std::fabs(dX) <= tolX ? -1 : 0;
        if (std::fabs(cross) <= tolY) return std::fabs(dY) <= tolY ? -1 : 0;
        return 0;
    }
    int n = 0;
    for (int i = 0; i < nr; ++i) {
        const double t = roots[i];
        if (t < 0.0 || t > 1.0) continue;
        CKPoint p;
        BulgeEval(x, t, &p, nullptr);
        double u;
        if (!SegmentParamOfPoint(y, p, &u)) continue;
        tx[n] = t;
        ty[n] = u;
        points[n] = p;
        kinds[n] = mult[i];
        ++n;
    }
    return n;
}

int BulgeBulgeIntersect(const CKBulgeSegment* s1, const CKBulgeSegment* s2, CKHitArrays hits) {
    ClearFlags(hits, 2);
    const CKPoint c1 = VecSub(s1->end, s1->start), c2 = VecSub(s2->end, s2->start);
    const double m1 = std::fabs(c1.x) + std::fabs(c1.y), m2 = std::fabs(c2.x) + std::fabs(c2.y);
    if (m1 > m2) return BulgeBulgeSolve(s1, s2, hits.t1, hits.t2, hits.points, hits.kinds);
    return BulgeBulgeSolve(s2, s1, hits.t2, hits.t1, hits.points, hits.kinds);
}

int BulgeOverlap(const CKBulgeSegment* s1, const CKBulgeSegment* s2, CKHitArrays hits) {
    ClearFlags(hits, 4);
    const double res = Resolution();
    int n = 0;
    auto kindOf = [res](double t) { return (std::fabs(t) > res && std::fabs(t - 1.0) > res) ? -2 : -1; };
    const CKPoint xs[2] = {s1->start, s1->end};
    for (int e = 0; e < 2; ++e) {
        double t;
        if (!SegmentParamOfPoint(s2, xs[e], &t) || t < -res || t > 1.0 + res) continue;
        const int kind = kindOf(t);
        PutHit(hits, n, e, t, xs[e], kind);
        if (OverlapKeepEnd(hits.t1, hits.t2, kind, n)) ++n;
    }
    if (n < 2) {
        const CKPoint ys[2] = {s2->start, s2->end};
        for (int e = 0; e < 2 && n < 4; ++e) {
            double t;
            if (!SegmentParamOfPoint(s1, ys[e], &t) || t < -res || t > 1.0 + res) continue;
            const int kind = kindOf(t);
            PutHit(hits, n, t, e, ys[e], kind);
            if (OverlapKeepEnd(hits.t1, hits.t2, kind, n)) ++n;
        }
        if (n == 2 && hits.kinds[0] == -1 && hits.kinds[1] == -1) {
            for (int i = 0; i < 2; ++i) {
                const int j = 1 - i;
                if (std::fabs(hits.t1[i]) <= res && std::fabs(hits.t2[i]) <= res &&
                    std::fabs(hits.t1[j] - 1.0) <= res && std::fabs(hits.t2[j] - 1.0) <= res) {
                    hits.kinds[0] = hits.kinds[1] = -2;
                    break;
                }
            }
        }
    } else if (hits.kinds[0] == -1 && hits.kinds[1] == -1 && std::fabs(hits.t1[0]) <= res &&
               std::fabs(hits.t2[0]) <= res && std::fabs(hits.t1[1] - 1.0) <= res &&
               std::fabs(hits.t2[1]) <= res) {
        hits.t2[1] = 1.0;
        hits.kinds[0] = hits.kinds[1] = -2;
    }
    return OverlapSortByFirst(hits, n);
}

bool PcurveHitAdd(double t1, int i1, double t2, int i2, CKPoint point, int kind, int passCount,
                  CKList* list) {
    const double mt = ModelTol();
    CKNode* node = ListTail(list);
    for (int k = 0; k < passCount && node; ++k, node = NodePrev(node)) {
        auto* r = static_cast<CKIntersection*>(NodeData(node));
        if (std::fabs(r->t1.value - t1) <= mt && std::fabs(r->t2.value - t2) <= mt) {
            if (kind < 0) r->kind = kind;
            return false;
        }
    }
    CKIntersection* r = IntersectionAlloc();
    if (!r) return false;
    *r = CKIntersection{point, 0.0, CKParam{t1, i1}, CKParam{t2, i2}, kind, 0};
    if (!ListAppend(list, r)) {
        MemFree(r);
        return false;
    }
    return true;
}

namespace {

// The chunks of a pcurve in order: the head chunk, then the continuation chunks.
template <typename Fn>
void ForEachChunk(const CKPcurve* pcurve, Fn fn) {
    int base = 0;
    fn(&pcurve->head, base);
    if (pcurve->head.count > 0) base += pcurve->head.count - 1;
    for (CKNode* n = ListHead(pcurve->chunks); n; n = NodeNext(n)) {
        const auto* chunk = static_cast<const CKPcurveChunk*>(NodeData(n));
        fn(chunk, base);
        if (chunk->count > 0) base += chunk->count - 1;
    }
}

CKBulgeSegment ChunkSegment(const CKPcurveChunk* chunk, int i) { return VertexSegment(chunk->vertices + i); }

// A box that holds the whole segment: a minor arc keeps within its sagitta of the chord, a major
// arc within its circle's box. Loose where it is cheap; it only prunes pairs.
CKBox SegmentBound(const CKBulgeSegment& s) {
    const double len = std::sqrt(PointDistanceSquared(s.start, s.end));
    const double w = std::fabs(s.bulge);
    CKBox box{std::fmin(s.start.x, s.end.x), std::fmin(s.start.y, s.end.y), std::fmax(s.start.x, s.end.x),
              std::fmax(s.start.y, s.end.y)};
    if (w <= 1.0) {
        // The projections run a resolution past either end: the box reaches that far too.
        const double sag = 0.5 * w * len + 4.0 * Resolution() * len;
        box.xmin -= sag;
        box.ymin -= sag;
        box.xmax += sag;
        box.ymax += sag;
    } else {
        // Radius len (1 + w^2) / (4 w), centre within one radius of either end.
        const double r = len * (1.0 + w * w) / (4.0 * w);
        box.xmin -= 2.0 * r;
        box.ymin -= 2.0 * r;
        box.xmax += 2.0 * r;
        box.ymax += 2.0 * r;
    }
    return box;
}

bool BoxFinite(const CKBox& b) {
    return std::isfinite(b.xmin) && std::isfinite(b.ymin) && std::isfinite(b.xmax) && std::isfinite(b.ymax);
}

// The pairs (i, j) of segments of two chunks, or i < j of one chunk (`second` null), whose
// boxes come within `margin` of each other: a sweep over x, so that a long outline costs near
// its length rather than its square. The pairs are in the order of the plain double loop, so
// that hits and their merging come out exactly as that loop would give them.
std::vector<std::pair<int, int>> NearSegmentPairs(const CKPcurveChunk* first, const CKPcurveChunk* second,
                                                  double margin) {
    struct Item {
        CKBox box;
        int index;
        int set;
    };
    const bool self = second == nullptr;
    const int n1 = first->count > 1 ? first->count - 1 : 0;
    const int n2 = self ? 0 : (second->count > 1 ? second->count - 1 : 0);
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(n1 + n2));
    bool finite = true;
    for (int i = 0; i < n1; ++i) {
        items.push_back(Item{SegmentBound(ChunkSegment(first, i)), i, 0});
        finite = finite && BoxFinite(items.back().box);
    }
    for (int j = 0; j < n2; ++j) {
        items.push_back(Item{SegmentBound(ChunkSegment(second, j)), j, 1});
        finite = finite && BoxFinite(items.back().box);
    }
    std::vector<std::pair<int, int>> pairs;
    if (!finite) {
        // No order to sweep in: every pair, as the plain loop takes them.
        for (int i = 0; i < n1; ++i) {
            for (int j = self ? i + 1 : 0; j < (self ? n1 : n2); ++j) pairs.emplace_back(i, j);
        }
        return pairs;
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.box.xmin != b.box.xmin) return a.box.xmin < b.box.xmin;
        return a.set != b.set ? a.set < b.set : a.index < b.index;
    });
    std::vector<const Item*> active[2];
    for (const Item& item : items) {
        const double from = item.box.xmin - margin;
        for (auto& list : active) {
            auto gone = [from](const Item* a) { return a->box.xmax < from; };
            list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
        }
        for (const Item* other : active[self ? 0 : 1 - item.set]) {
            if (!BoxesOverlapMargin(&item.box, &other->box, margin)) continue;
            if (self) {
                pairs.emplace_back(std::min(item.index, other->index), std::max(item.index, other->index));
            } else if (item.set == 0) {
                pairs.emplace_back(item.index, other->index);
            } else {
                pairs.emplace_back(other->index, item.index);
            }
        }
        active[item.set].push_back(&item);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Two segments meet only where a point of one lies within twice the model tolerance of the
// other (the projection test of the solvers); the margin keeps clear of that.
double NearMargin() { return 4.0 * ModelTol() + 1e-9; }

}  // namespace

int ChunkLineIntersect(const CKPcurveChunk* chunk, const CKLine* line, int* base, CKList* list) {
    int added = 0;
    for (int i = 0; i + 1 < chunk->count; ++i) {
        const CKBulgeSegment seg = ChunkSegment(chunk, i);
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        const int n = BulgeLineIntersect(&seg, line, CKHitArrays{t1, t2, pts, kinds, nullptr});
        for (int k = 0; k < n; ++k) {
            if (PcurveHitAdd(*base + i + t1[k], i, t2[k], 1, pts[k], kinds[k], added, list)) ++added;
        }
    }
    if (chunk->count > 0) *base += chunk->count - 1;
    return added;
}

int ChunkArcIntersect(const CKPcurveChunk* chunk, const CKArc* arc, bool withComplement, int* base,
                      CKList* list) {
    int added = 0;
    CKBulgeSegment comp;
    const bool hasComp = withComplement && BulgeComplement(&arc->segment, &comp);
    for (int i = 0; i + 1 < chunk->count; ++i) {
        const CKBulgeSegment seg = ChunkSegment(chunk, i);
        for (int half = 0; half < (hasComp ? 2 : 1); ++half) {
            double t1[4], t2[4];
            CKPoint pts[4];
            int kinds[4];
            const int n = BulgeBulgeIntersect(&seg, half ? &comp : &arc->segment,
                                              CKHitArrays{t1, t2, pts, kinds, nullptr});
            for (int k = 0; k < n; ++k) {
                if (PcurveHitAdd(*base + i + t1[k], i, t2[k] + half, half, pts[k], kinds[k], added, list)) {
                    ++added;
                }
            }
        }
    }
    if (chunk->count > 0) *base += chunk->count - 1;
    return added;
}

int ChunkChunkIntersect(const CKPcurveChunk* c1, int base1, const CKPcurveChunk* c2, int base2,
                        CKList* list) {
    int added = 0;
    for (const auto& [i, j] : NearSegmentPairs(c1, c2, NearMargin())) {
        const CKBulgeSegment s1 = ChunkSegment(c1, i);
        const CKBulgeSegment s2 = ChunkSegment(c2, j);
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        const CKHitArrays h{t1, t2, pts, kinds, nullptr};
        int n = BulgeBulgeIntersect(&s1, &s2, h);
        if (n < 0) n = BulgeOverlap(&s1, &s2, h);
        for (int k = 0; k < n; ++k) {
            if (PcurveHitAdd(base1 + i + t1[k], i, base2 + j + t2[k], j, pts[k], kinds[k], added, list)) {
                ++added;
            }
        }
    }
    return added;
}

int ChunkSelfIntersect(const CKPcurveChunk* chunk, int base, CKList* list) {
    const double mt = ModelTol();
    int added = 0;
    for (const auto& [i, j] : NearSegmentPairs(chunk, nullptr, NearMargin())) {
        const CKBulgeSegment s1 = ChunkSegment(chunk, i);
        const CKBulgeSegment s2 = ChunkSegment(chunk, j);
        double t1[4], t2[4];
        CKPoint pts[4];
        int kinds[4];
        const int n = BulgeBulgeIntersect(&s1, &s2, CKHitArrays{t1, t2, pts, kinds, nullptr});
        for (int k = 0; k < n; ++k) {
            const double p1 = base + i + t1[k], p2 = base + j + t2[k];
            if (std::fabs(p1 - p2) <= mt) continue;
            if (PcurveHitAdd(p1, i, p2, j, pts[k], kinds[k], added, list)) ++added;
        }
    }
    return added;
}

int IntersectPcurveLine(const CKPcurve* pcurve, const CKLine* line, CKList* list) {
    int added = 0, base = 0;
    ForEachChunk(pcurve, [&](const CKPcurveChunk* chunk, int) { added += ChunkLineIntersect(chunk, line, &base, list); });
    return added;
}

int IntersectPcurveArc(const CKPcurve* pcurve, const CKArc* arc, bool withComplement, CKList* list) {
    int added = 0, base = 0;
    ForEachChunk(pcurve, [&](const CKPcurveChunk* chunk, int) {
        added += ChunkArcIntersect(chunk, arc, withComplement, &base, list);
    });
    return added;
}

int IntersectPcurvePcurve(const CKPcurve* p1, const CKPcurve* p2, CKList* list) {
    int added = 0;
    ForEachChunk(p2, [&](const CKPcurveChunk* c2, int base2) {
        ForEachChunk(p1, [&](const CKPcurveChunk* c1, int base1) {
            if (c1 == c2) {
                added += ChunkSelfIntersect(c1, base1, list);
            } else {
                added += ChunkChunkIntersect(c1, base1, c2, base2, list);
            }
        });
    });
    return added;
}

int IntersectPcurveSelf(const CKPcurve* pcurve, CKList* list) { return IntersectPcurvePcurve(pcurve, pcurve, list); }

}  // namespace velmora::kernel
