#include "kernel/curves/edge_joins.h"

#include "kernel/curves/bulge_queries.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"

#include <cmath>
#include <utility>

namespace velmora::kernel {

namespace {

CKPoint LineAt(const CKLine* l, double t) {
    CKPoint p;
    PointLerp(l->start, l->end, t, &p);
    return p;
}

CKPoint ArcAt(const CKArc* arc, double t, CKPoint* tangent = nullptr) {
    CKPoint p, tg;
    ArcRecordPointTangent(arc, t, &p, &tg);
    if (tangent) *tangent = tg;
    return p;
}

// Moves both end points of an arc, keeping its bulge, so that its points now at qs and qt go to
// a and b. Keeping the bulge, a move of the end points is a similarity of the plane (complex
// z -> alpha z + beta), which carries every point of the circle along, on the record's own half
// as on the complementary one; false when the two points coincide.
bool ArcFitThrough(CKArc* arc, CKPoint qs, CKPoint qt, CKPoint a, CKPoint b) {
    const CKPoint dq = VecSub(qt, qs), dp = VecSub(b, a);
    const double den = VecLengthSquared(dq);
    if (den <= ModelTol() * ModelTol()) return false;
    const CKPoint alpha{(dp.x * dq.x + dp.y * dq.y) / den, (dp.y * dq.x - dp.x * dq.y) / den};
    auto map = [&](CKPoint z) {
        return CKPoint{a.x + alpha.x * (z.x - qs.x) - alpha.y * (z.y - qs.y),
                       a.y + alpha.x * (z.y - qs.y) + alpha.y * (z.x - qs.x)};
    };
    arc->segment.start = map(arc->segment.start);
    arc->segment.end = map(arc->segment.end);
    return true;
}

// The bulge fit reads its parameters on the record's own half: a range reaching above 1, onto
// the complementary half, is fitted through the points themselves.
bool ArcMoveTo(CKArc* arc, CKPoint a, CKPoint b, double s, double t) {
    const double top = 1.0 + Resolution();
    if (s <= top && t <= top) return ArcFitEnds(arc, a, b, s, t);
    return ArcFitThrough(arc, ArcAt(arc, s), ArcAt(arc, t), a, b);
}

// Of two candidates, the one nearer (in sum) to both reference points; the second on ties.
CKPoint Nearer(CKPoint x0, CKPoint x1, CKPoint p, CKPoint q) {
    const double s0 = PointDistance(x0, p) + PointDistance(x0, q);
    const double s1 = PointDistance(x1, p) + PointDistance(x1, q);
    return s0 < s1 ? x0 : x1;
}

// LineFitEnds, in line in the corners of lines.
[[gnu::always_inline]] inline bool FitEnds(CKLine* line, CKPoint a, CKPoint b, double s, double t) {
    if (std::fabs(t - s) <= Resolution()) return false;
    const double k = 1.0 / (t - s);
    line->start = CKPoint{(t * a.x - s * b.x) * k, (t * a.y - s * b.y) * k};
    line->end = CKPoint{((1 - s) * b.x - (1 - t) * a.x) * k, ((1 - s) * b.y - (1 - t) * a.y) * k};
    return true;
}

}  // namespace

bool LineFitEnds(CKLine* line, CKPoint a, CKPoint b, double s, double t) { return FitEnds(line, a, b, s, t); }

bool LineMoveStartPoint(CKLine* line, CKPoint point, double s, double t) {
    return LineFitEnds(line, point, LineAt(line, t), s, t);
}

bool LineMoveEndPoint(CKLine* line, CKPoint point, double s, double t) {
    return LineFitEnds(line, LineAt(line, s), point, s, t);
}

bool ArcFitEnds(CKArc* arc, CKPoint a, CKPoint b, double s, double t) {
    return BulgeFitEnds(&arc->segment, a, b, s, t);
}

bool ArcMoveStartPoint(CKArc* arc, CKPoint point, double s, double t) {
    return ArcMoveTo(arc, point, ArcAt(arc, t), s, t);
}

bool ArcMoveEndPoint(CKArc* arc, CKPoint point, double s, double t) {
    return ArcMoveTo(arc, ArcAt(arc, s), point, s, t);
}

bool ArcRebuildFromJoint(CKArc* arc, CKPoint joint, double t, int sense) {
    return BulgeRebuildStart(&arc->segment, joint, t, sense);
}

bool ArcRebuildToJoint(CKArc* arc, CKPoint joint, double t, int sense) {
    return BulgeRebuildEnd(&arc->segment, joint, t, sense);
}

namespace {
// IntersectLineLine's crossing of the carriers where its clear angle finds it, the same products
// and quotient in line; anything else asks it.
[[gnu::always_inline]] inline int CarriersCross(const CKLine* l1, const CKLine* l2, CKPoint* x) {
    const CKPoint d1 = VecSub(l1->end, l1->start), d2 = VecSub(l2->end, l2->start);
    const double cross = VecCross(d1, d2);
    const double m1 = std::fabs(d1.x) + std::fabs(d1.y), m2 = std::fabs(d2.x) + std::fabs(d2.y);
    if (std::fabs(cross) > 0.0001 * m1 * m2) {
        const double t = VecCross(VecSub(l2->start, l1->start), d2) / cross;
        *x = CKPoint{l1->start.x + t * d1.x, l1->start.y + t * d1.y};
        return 1;
    }
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    const int n = IntersectLineLine(l1, l2, CKHitArrays{t1, t2, pts, kinds, nullptr});
    if (n == 1) *x = pts[0];
    return n;
}

// LineLineCorner from the runs' end points and units; in line in both callers, as the general
// way's dozen arguments on the stack would otherwise cost it more than it did on its own.
[[gnu::always_inline]] inline bool LineLineCornerFrom(CKLine* l1, double a, double b, CKLine* l2, double c,
                                                      double d, CKPoint pa, CKPoint pb, CKPoint pc, CKPoint pd,
                                                      CKPoint d1, CKPoint d2) {
    const double s = VecCross(d1, d2);
    CKPoint x;
    if (std::fabs(s) > Resolution() || VecDot(d1, d2) >= 0) {
        CKPoint crossing;
        const int n = CarriersCross(l1, l2, &crossing);
        if (n == 1 && std::fabs(s) > 0.001) {
            x = crossing;
        } else {
            // Nearly straight on, the carriers' crossing is the joint while it moves neither joint
            // end by more than the length of its line (the offset of a gently bent polyline): the
            // chord from the first's start to the second's end would move the vertex by the whole
            // sagitta. At a clear angle the lengths are not needed.
            const double len1 = PointDistance(pa, pb), len2 = PointDistance(pc, pd);
            const bool within = n == 1 && PointDistance(crossing, pb) <= len1 && PointDistance(crossing, pc) <= len2;
            if (within) {
                x = crossing;
            } else {
                const double w = len1 + len2 > 0 ? len1 / (len1 + len2) : 0.5;
                PointLerp(pa, pd, w, &x);
            }
        }
    } else {
        PointMid(pc, pb, &x);
    }
    return FitEnds(l1, pa, x, a, b) && FitEnds(l2, x, pd, c, d);
}
}  // namespace

namespace {
// PointLerp in line.
inline CKPoint Lerp(const CKLine* l, double t) {
    return CKPoint{(1.0 - t) * l->start.x + t * l->end.x, (1.0 - t) * l->start.y + t * l->end.y};
}
}  // namespace

bool LineLineCorner(CKLine* l1, double a, double b, CKLine* l2, double c, double d) {
    const CKPoint pa = Lerp(l1, a), pb = Lerp(l1, b), pc = Lerp(l2, c), pd = Lerp(l2, d);
    const CKPoint r1 = VecSub(pb, pa), r2 = VecSub(pd, pc);
    // Runs at a clear angle meet at the carriers' crossing whatever their units are, once they
    // would normalise: a cross product above 1.001e-3 of the product of their Manhattan sizes (never
    // below the lengths' product) leaves the units' one above 0.001 through any rounding, which
    // moves it by a few units in the last place. An overflowing scale fails the comparison; the
    // lower bound keeps the products clear of the subnormals.
    const double res = Resolution();
    const double s1 = std::fabs(r1.x) + std::fabs(r1.y), s2 = std::fabs(r2.x) + std::fabs(r2.y);
    const double scale = s1 * s2;
    CKPoint x;
    if (s1 > res && s2 > res && res < 0.001 && scale > 1e-200 &&
        std::fabs(VecCross(r1, r2)) > 1.001e-3 * scale && CarriersCross(l1, l2, &x) == 1)
        return FitEnds(l1, pa, x, a, b) && FitEnds(l2, x, pd, c, d);
    CKPoint d1, d2;
    if (!VecNormalise(r1, &d1) || !VecNormalise(r2, &d2)) return false;
    return LineLineCornerFrom(l1, a, b, l2, c, d, pa, pb, pc, pd, d1, d2);
}

bool LineLineCornerUnits(CKLine* l1, double a, double b, CKLine* l2, double c, double d, CKPoint d1,
                         CKPoint d2) {
    const CKPoint pa = Lerp(l1, a), pb = Lerp(l1, b), pc = Lerp(l2, c), pd = Lerp(l2, d);
    return LineLineCornerFrom(l1, a, b, l2, c, d, pa, pb, pc, pd, d1, d2);
}

bool LineArcCorner(CKLine* line, double a, double b, int lineSense, CKArc* arc, double c, double d,
                   int arcSense) {
    if (arc->zeroRadius) return false;
    const double res = Resolution();
    const CKPoint pa = LineAt(line, a), pb = LineAt(line, b);
    CKPoint dl;
    if (!VecNormalise(VecSub(line->end, line->start), &dl)) return false;
    if (lineSense == -1) dl = VecNegate(dl);
    CKPoint tc, td;
    const CKPoint pc = ArcAt(arc, c, &tc), pd = ArcAt(arc, d, &td);
    if (!VecNormalise(tc, &tc) || !VecNormalise(td, &td)) return false;
    if (arcSense == -1) {
        tc = VecNegate(tc);
        td = VecNegate(td);
    }
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    CKPoint joint;
    if (std::fabs(VecCross(tc, dl)) > res &&
        IntersectLineCircle(line, arc, CKHitArrays{t1, t2, pts, kinds, nullptr}) == 2) {
        joint = Nearer(pts[0], pts[1], pb, pc);
    } else {
        const CKPoint w = VecSub(pd, pa);
        const double k = VecDot(td, dl);
        if (std::fabs(k) >= 1.0 - res) return ArcRebuildFromJoint(arc, pb, d, arcSense);
        const double s1 = (VecDot(dl, w) + VecDot(td, w)) / (k + 1), s2 = (VecDot(dl, w) - VecDot(td, w)) / (1 - k);
        CKPoint x1, x2;
        PointAddScaled(pa, dl, s1, &x1);
        PointAddScaled(pa, dl, s2, &x2);
        joint = Nearer(x1, x2, pb, pc);
    }
    return LineFitEnds(line, pa, joint, a, b) && ArcRebuildFromJoint(arc, joint, d, arcSense);
}

bool ArcLineCorner(CKArc* arc, double a, double b, int arcSense, CKLine* line, double c, double d,
                   int lineSense) {
    return LineArcCorner(line, d, c, -lineSense, arc, b, a, -arcSense);
}

bool ArcArcCorner(CKArc* a1, double a, double b, int sense1, CKArc* a2, double c, double d, int sense2) {
    if (a1->zeroRadius || a2->zeroRadius) return false;
    CKPoint t1, t2;
    const CKPoint p1 = ArcAt(a1, b, &t1), p2 = ArcAt(a2, c, &t2);
    if (!VecNormalise(t1, &t1) || !VecNormalise(t2, &t2)) return false;
    if (sense1 == -1) t1 = VecNegate(t1);
    if (sense2 == -1) t2 = VecNegate(t2);
    double u1[4], u2[4];
    CKPoint pts[4];
    int kinds[4];
    CKPoint joint;
    if (std::fabs(VecCross(t1, t2)) > Resolution() &&
        IntersectCircleCircle(a1, a2, CKHitArrays{u1, u2, pts, kinds, nullptr}) == 2) {
        joint = Nearer(pts[0], pts[1], p1, p2);
    } else if (VecDot(t1, t2) >= 0) {
        return false;  // the arcs continue each other: a tangent join is not made here
    } else {
        PointMid(p1, p2, &joint);
    }
    return ArcRebuildToJoint(a1, joint, a, sense1) && ArcRebuildFromJoint(a2, joint, d, sense2);
}

bool LineRecordsEqual(const CKLine* a, const CKLine* b) {
    return PointsCoincide(a->start, b->start) && PointsCoincide(a->end, b->end);
}

int LineSameLineOverlap(const CKLine* line, double a1, double b1, double a2, double b2, double* ta, double* tb,
                        CKPoint* points, int* kinds) {
    const double r = Resolution();
    const double lo1 = a1 < b1 ? a1 : b1, hi1 = a1 < b1 ? b1 : a1;
    const double lo2 = a2 < b2 ? a2 : b2, hi2 = a2 < b2 ? b2 : a2;
    auto put = [&](int i, double u, double v, double at) {
        ta[i] = u;
        tb[i] = v;
        points[i] = LineAt(line, at);
        kinds[i] = -2;
    };
    if (std::fabs(hi1 - lo2) <= r) {
        put(0, hi1, lo2, lo2);
        return 1;
    }
    if (std::fabs(lo1 - hi2) <= r) {
        put(0, lo1, hi2, lo1);
        return 1;
    }
    if (hi1 < lo2 || hi2 < lo1) return 0;
    const double s = lo1 > lo2 ? lo1 : lo2, e = hi1 < hi2 ? hi1 : hi2;
    put(0, s, s, s);
    put(1, e, e, e);
    return 2;
}

int LineCollinearOverlap(const CKLine* la, double a1, double b1, const CKLine* lb, double a2, double b2,
                         double* ta, double* tb, CKPoint* points, int* kinds) {
    // The overlap of collinear lines over their ranges is the one of the curve intersections.
    return IntersectLineOverlap(la, a1, b1, lb, a2, b2, CKHitArrays{ta, tb, points, kinds, nullptr});
}

int LineLineIntersectRanges(const CKLine* la, double a1, double b1, const CKLine* lb, double a2, double b2,
                            bool transversalOnly, double* ta, double* tb, CKPoint* points, int* kinds) {
    const double r = Resolution(), m = ModelTol();
    if (LineRecordsEqual(la, lb)) return LineSameLineOverlap(la, a1, b1, a2, b2, ta, tb, points, kinds);
    const CKPoint da = VecSub(la->end, la->start), db = VecSub(lb->end, lb->start), w = VecSub(lb->start, la->start);
    const double s = VecCross(da, db);
    const double lenA = VecLength(da), lenB = VecLength(db);
    if (!transversalOnly) {
        if (std::fabs(s) <= lenA * m) {
            if (std::fabs(VecCross(da, w)) > lenA * m) return 0;
            return LineCollinearOverlap(la, a1, b1, lb, a2, b2, ta, tb, points, kinds);
        }
        if (std::fabs(s) <= lenB * m) {
            if (std::fabs(VecCross(db, w)) > lenB * m) return 0;
            return LineCollinearOverlap(la, a1, b1, lb, a2, b2, ta, tb, points, kinds);
        }
    }
    if (s == 0.0) return 0;
    const double u = VecCross(w, db) / s, v = VecCross(w, da) / s;
    if (!(a1 - r < u && u < b1 + r && a2 - r < v && v < b2 + r)) return 0;
    ta[0] = u;
    tb[0] = v;
    PointAddScaled(la->start, da, u, &points[0]);
    kinds[0] = 1;
    return 1;
}

}  // namespace velmora::kernel
