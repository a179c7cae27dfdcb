#include "kernel/regions/loop_links.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/edge_queries.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/offset_helpers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/link_shortcuts.h"
#include "kernel/regions/offset_ends.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/offset_options.h"
#include "kernel/regions/offset_scratch.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/splines/bulge_segments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::kernel {

namespace {

CKLink* LinkAt(const CKNode* n) { return static_cast<CKLink*>(NodeData(n)); }

// The distance is never below either coordinate difference: most far pairs need no root. Nor is
// it above their sum, so a sum clearly within the tolerance (its rounding and the distance's
// own can move it by a few units in the last place, far less than the margin) answers near
// without the root: most points asked about lie at a joint, far closer than the tolerance.
bool Near(CKPoint a, CKPoint b, double tol) {
    const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    if (dx > tol || dy > tol) return false;
    if (dx + dy <= 0.999999 * tol) return true;
    return PointDistance(a, b) <= tol;
}

bool NearXY(CKPoint a, CKPoint b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

bool IsFirstEdge(const CKEdge* e) { return e->loop && LoopFirstEdge(e->loop) == e; }
bool IsLastEdge(const CKEdge* e) { return e->loop && LoopLastEdge(e->loop) == e; }

// BoxesOverlap's test, by the model tolerance, without the call: every pair the sweeps find asks it.
bool BoxesMeetBy(const CKBox& a, const CKBox& b, double m) {
    return !(b.xmin - m > a.xmax || a.xmin - m > b.xmax || b.ymin - m > a.ymax || a.ymin - m > b.ymax);
}

bool BoxesNear(const CKBox& a, const CKBox& b, double tol) {
    return a.xmin <= b.xmax + tol && b.xmin <= a.xmax + tol && a.ymin <= b.ymax + tol && b.ymin <= a.ymax + tol;
}

// Whether two positions on one edge lie in edge direction from t forward to u.
bool ParamBefore(const CKEdge* e, double t, double u) { return e->sense == 1 ? t < u : t > u; }

bool WithinRange(const CKCurve* c, double t) {
    const double r = Resolution();
    return t >= c->start.value - r && t <= c->end.value + r;
}

void GiveBits(CKEdge* e, int32_t bits) {
    e->flags |= bits;
    if (e->partner) e->partner->flags |= bits;
}

}  // namespace

void LinkSetStatus(CKLink* link, int32_t bits, int32_t mateBits) {
    if (!link) return;
    link->status = (link->status & ~kLinkUndecided) | bits;
    if (mateBits && link->mate) link->mate->status = (link->mate->status & ~kLinkUndecided) | mateBits;
}

bool LinkTypeStatuses(int32_t type, int32_t* first, int32_t* mate) {
    int32_t a = 0, b = 0;
    switch (type) {
        case 1: a = b = 1; break;
        case 2:
        case 16: a = 2 | 16; b = 4 | 8; break;
        case 4:
        case 8: a = 4 | 8; b = 2 | 16; break;
        case 32: a = b = 32; break;
        case 64: a = b = 64; break;
        case 128: a = 128; b = 256; break;
        case 256: a = 256; b = 128; break;
        default: return false;
    }
    if (first) *first = a;
    if (mate) *mate = b;
    return true;
}

CKLink* LinkPairNew(CKEdge* edge, const CKParam* t, CKEdge* other, const CKParam* u, int32_t type,
                    const CKPoint* point) {
    int32_t sa = 0, sb = 0;
    if (!edge || !edge->loop || !t || !LinkTypeStatuses(type, &sa, &sb)) return nullptr;
    if (other && (!other->loop || !u)) return nullptr;
    CKPoint p{};
    if (point) {
        p = *point;
    } else if (!EdgePointAt(edge, t, &p)) {
        return nullptr;
    }
    CKLink* a = LinkNew(edge, t, sa, &p);
    CKLink* b = other ? LinkNew(other, u, sb, &p) : nullptr;
    if (!a || (other && !b)) {
        LinkFree(a);
        LinkFree(b);
        return nullptr;
    }
    if (!LoopAddLinkOrdered(edge->loop, a)) {
        LinkFree(a);
        LinkFree(b);
        return nullptr;
    }
    if (b) {
        if (!LoopAddLinkOrdered(other->loop, b)) {
            ListRemoveData(edge->loop->links, a);
            LinkFree(a);
            LinkFree(b);
            return nullptr;
        }
        a->mate = b;
        b->mate = a;
    }
    return a;
}

int CrossingTurnTypeNormalised(CKPoint t1, CKPoint t2) {
    const double r = Resolution();
    CKPoint u1{}, u2{};
    if (!VecNormalise(t1, &u1) || !VecNormalise(t2, &u2)) return 1;
    const double c = u1.x * u2.y - u1.y * u2.x;
    return c > r ? 16 : (c < -r ? 8 : 1);
}

// The sine of the angle between the tangents is their cross product over their lengths, which
// lie between their sums over both axes and half those: a cross product well over the
// resolution times the sums, beyond its own rounding and the normalised vectors', has the sign
// of the sine and leaves it clear of the resolution.
int CrossingTurnType(CKPoint t1, CKPoint t2) {
    const double r = Resolution();
    const double s1 = std::fabs(t1.x) + std::fabs(t1.y), s2 = std::fabs(t2.x) + std::fabs(t2.y);
    if (s1 <= r || s2 <= r) return 1;
    const double cross = VecCross(t1, t2);
    if (std::fabs(cross) > (2.5 * r + 1e-13) * s1 * s2) return cross > 0.0 ? 16 : 8;
    return CrossingTurnTypeNormalised(t1, t2);
}

namespace {

// How f lies beside e in their loop when the caller knows it: -1 unknown, 0 not beside it,
// 1 right after e, 2 right before e.
int LinkCrossingHinted(CKEdge* e, CKEdge* f, const CKIntersection* hit, int adjacency, bool general, int* toggle,
                       int neighbour) {
    if (!e || !f || !hit || !e->curve || !f->curve) return 0;
    const double r = Resolution(), m = ModelTol();
    CKPoint es{}, ee{}, fs{}, fe{};
    const CKPoint p = hit->point;
    const bool sameLoop = e->loop && e->loop == f->loop && e != f;
    // An edge's ends are asked only for neighbours in one loop and for the joints of the loops'
    // ends that adjacency names: two chains crossing elsewhere need none of them.
    const bool afterEnds = sameLoop || (adjacency & 1), beforeEnds = sameLoop || (adjacency & 2);
    // e's end and f's start first: a hit at the joint of neighbours needs no other end.
    if (afterEnds) {
        EdgeEndPointFast(e, &ee);
        EdgeStartPointFast(f, &fs);
    }
    const double v = 50.0 * r;
    if (sameLoop && Near(p, ee, v) && Near(p, fs, v) && (neighbour < 0 ? EdgeNext(e) == f : (neighbour & 1) != 0)) return 0;
    if (beforeEnds) {
        EdgeStartPointFast(e, &es);
        EdgeEndPointFast(f, &fe);
    }
    if (sameLoop && Near(p, fe, v) && Near(p, es, v) && (neighbour < 0 ? EdgePrev(e) == f : (neighbour & 2) != 0)) return 0;
    // The offset intersection works on carriers: a hit before the start of f's curve is not on
    // the curve (the filter is s - r, so a trimmed curve's carrier ahead of it gives no link).
    if (!general && hit->t2.value < f->curve->start.value - r) return 0;
    // The hit at the joint where e's loop ends and f's begins (after), or the other way round.
    // Each implies that the hit lies at an end of either edge and that both are end edges of
    // their loops, which is all a crossing asks before it takes them.
    const auto atJointAfter = [&] { return (adjacency & 1) && (Near(p, ee, m) || Near(p, fs, m)) && IsLastEdge(e) && IsFirstEdge(f); };
    const auto atJointBefore = [&] { return (adjacency & 2) && (Near(p, es, m) || Near(p, fe, m)) && IsFirstEdge(e) && IsLastEdge(f); };
    int32_t type = 1;
    int localToggle = 0;
    int* tg = toggle ? toggle : &localToggle;
    if (hit->kind == -1) {
        type = 1;
        *tg = 0;
    } else if (hit->kind <= 0) {
        if (atJointAfter()) {
            type = 8;
            *tg = 0;
        } else if (atJointBefore()) {
            type = 2;
            *tg = 0;
        } else {
            CKPoint t1{}, t2{};
            EdgeTangentAtFast(e, &hit->t1, &t1);
            EdgeTangentAtFast(f, &hit->t2, &t2);
            const bool same = VecDot(t1, t2) > 0.0;
            const int before = *tg;
            *tg = !*tg;
            const bool second = e->sense == 1 ? before != 0 : *tg != 0;
            type = same ? (second ? 64 : 32) : (second ? 256 : 128);
        }
    } else {
        *tg = 0;
        if (atJointAfter()) {
            type = 4;
        } else if (atJointBefore()) {
            type = 16;
        } else {
            CKPoint t1{}, t2{};
            const bool turn = hit->kind == 1 && !hit->flag && EdgeTangentAtFast(e, &hit->t1, &t1) && EdgeTangentAtFast(f, &hit->t2, &t2);
            type = turn ? CrossingTurnType(t1, t2) : 1;
        }
    }
    return LinkPairNew(e, &hit->t1, f, &hit->t2, type, &p) ? 1 : 0;
}

int EdgesLinkHinted(CKEdge* e, CKEdge* f, int adjacency, bool general, int neighbour);

}  // namespace

int LinkCrossing(CKEdge* e, CKEdge* f, const CKIntersection* hit, int adjacency, bool general, int* toggle) {
    return LinkCrossingHinted(e, f, hit, adjacency, general, toggle, -1);
}

int EdgesLink(CKEdge* e, CKEdge* f, int adjacency, bool general) { return EdgesLinkHinted(e, f, adjacency, general, -1); }

namespace {

// Whether the plain intersection of two lines or arcs can give no link, found from the
// analytic roots on arrays before any list is made. Every hit the intersection keeps is one of
// these roots (merging keeps one of the roots it merges whole; its range clip is no wider than
// the solver's own filter), so when every root is off the curves or, for neighbours, at their
// shared joint (which LinkCrossingHinted passes over), no link can come of the pair. Anything
// else (overlaps, other curve types, a root elsewhere) goes the full way.
// The joints of two neighbours and whether a point lies at one of them.
struct NeighbourJoints {
    int neighbour;
    CKPoint es{}, ee{}, fs{}, fe{};
    // Made in place: each neighbouring pair asks for them, and the call costs more than the ends.
    [[gnu::always_inline]] NeighbourJoints(const CKEdge* e, const CKEdge* f, int which) : neighbour(which) {
        if (neighbour & 1) {
            EdgeEndPointFast(e, &ee);
            EdgeStartPointFast(f, &fs);
        }
        if (neighbour & 2) {
            EdgeStartPointFast(e, &es);
            EdgeEndPointFast(f, &fe);
        }
    }
    [[gnu::always_inline]] bool AtJoint(CKPoint p) const {
        const double v = 50.0 * Resolution();
        const bool afterJoint = (neighbour & 1) && Near(p, ee, v) && Near(p, fs, v);
        const bool beforeJoint = (neighbour & 2) && Near(p, fe, v) && Near(p, es, v);
        return afterJoint || beforeJoint;
    }
    // AtJoint of any point within a few units in the last place of p: p's distances, summed over
    // both axes, stay clearly within the tolerance (Near then answers without the root).
    bool SurelyAtJoint(CKPoint p, double r) const {
        const double v = 0.99 * 50.0 * r;
        const double slack = 1e-14 * (std::fabs(p.x) + std::fabs(p.y));
        const auto within = [&](CKPoint q) { return std::fabs(p.x - q.x) + std::fabs(p.y - q.y) + slack <= v; };
        return ((neighbour & 1) && within(ee) && within(fs)) || ((neighbour & 2) && within(fe) && within(es));
    }
};

// The line and the arc of a line-arc pair, or nulls. Made in place: every neighbouring pair asks.
[[gnu::always_inline]] inline bool LineAndArc(const CKEdge* e, const CKEdge* f, const CKLine** line, const CKArc** arc) {
    const int te = e->curve->type, tf = f->curve->type;
    if (!((te == kCurveLine && tf == kCurveArc) || (te == kCurveArc && tf == kCurveLine))) return false;
    const CKCurve* l = te == kCurveLine ? e->curve : f->curve;
    const CKCurve* a = l == e->curve ? f->curve : e->curve;
    *line = static_cast<const CKLine*>(l->geometry);
    *arc = static_cast<const CKArc*>(a->geometry);
    return *line && *arc;
}

// LineCirclePoints finds the foot f of the circle's centre on the line's carrier and the roots at
// f plus and minus the half chord sqrt(r^2 - |f - k|^2), merged into their middle, f to within
// a few units in the last place, when they lie within the model tolerance of each other. The
// foot and the centre come from the same arithmetic here, bit for bit; the squares of the radius
// and of the foot's distance are found without roots, their difference to within far less than
// the margin on the squared half chord (0.45 of the model tolerance against its half). res and mt:
// the resolution and the model tolerance.
bool MeetAtJointOnly(const CKLine* line, const CKArc* arc, const NeighbourJoints& joints, double res, double mt) {
    const CKBulgeSegment& s = arc->segment;
    CKPoint k;
    if (!BulgeCentreAt(&s, res, &k)) return false;
    const double b = s.bulge, cx = s.end.x - s.start.x, cy = s.end.y - s.start.y;
    const double q = (b * b + 1.0) / (4.0 * std::fabs(b));
    const double r2 = (cx * cx + cy * cy) * q * q;
    if (!(line->end.x != line->start.x || line->end.y != line->start.y)) return false;
    // LineRecordProject's foot, bit for bit, without its call.
    const CKPoint d = VecSub(line->end, line->start);
    const bool pointLine = std::fabs(d.x) <= mt && std::fabs(d.y) <= mt;
    const double t = pointLine ? 0.0 : VecDot(VecSub(k, line->start), d) / VecLengthSquared(d);
    CKPoint foot;
    PointAddScaled(line->start, d, t, &foot);
    const double hx = foot.x - k.x, hy = foot.y - k.y;
    const double h2 = hx * hx + hy * hy;
    if (!(4.0 * (r2 - h2 + 2e-14 * (r2 + h2)) <= 0.81 * mt * mt)) return false;
    return joints.SurelyAtJoint(foot, res);
}

// Two neighbouring lines on one carrier (a control polygon's first leg after the line it
// continues): the plain intersection takes the overlap of their ranges. No overlap gives no hit;
// a single touch whose parameters lie inside both ranges passes the range clip as it is, and at
// their joint LinkCrossingHinted passes over it. Anything else (a stretch's two ends, a touch the
// clip would move or drop) goes the full way.
bool NoLinkFromOverlap(const CKEdge* e, const CKEdge* f, int neighbour) {
    const CKCurve* c1 = e->curve;
    const CKCurve* c2 = f->curve;
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    const int n = IntersectLineOverlap(static_cast<const CKLine*>(c1->geometry), c1->start.value, c1->end.value,
                                       static_cast<const CKLine*>(c2->geometry), c2->start.value, c2->end.value,
                                       CKHitArrays{t1, t2, pts, kinds, nullptr});
    if (n == 0) return true;
    if (n != 1) return false;
    const double r = Resolution();
    const auto inside = [r](const CKCurve* c, double t) { return t > c->start.value - r && t < c->end.value + r; };
    if (!inside(c1, t1[0]) || !inside(c2, t2[0])) return false;
    return NeighbourJoints(e, f, neighbour).AtJoint(pts[0]);
}

// CurveIntersect of two different lines whose boxes meet: IntersectLineLine's one hit, taken into
// a list of its own and then clipped to the ranges, stays as it is inside both ranges (by the
// resolution) and goes beyond 300 times that; in between the clip may move it onto a line's
// end, and the list's way is taken. 1 with the hit, 0 for none, -1 where the list's way decides.
int LineCrossingHitOf(const CKCurve* c1, const CKCurve* c2, CKIntersection* hit) {
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    uint8_t flags[4] = {0, 0, 0, 0};
    const int n = IntersectLineLine(static_cast<const CKLine*>(c1->geometry), static_cast<const CKLine*>(c2->geometry),
                                    CKHitArrays{t1, t2, pts, kinds, flags});
    if (n <= 0) return n == 0 ? 0 : -1;
    const double res = Resolution();
    const auto in = [](const CKCurve* c, double t, double margin) { return t > c->start.value - margin && t < c->end.value + margin; };
    if (in(c1, t1[0], res) && in(c2, t2[0], res)) {
        *hit = CKIntersection{pts[0], 0.0, CKParam{t1[0], 1}, CKParam{t2[0], 1}, kinds[0], flags[0]};
        return 1;
    }
    return in(c1, t1[0], 300.0 * res) && in(c2, t2[0], 300.0 * res) ? -1 : 0;
}

// Whether every point LineCirclePoints gives lies at the joint (false for a flat arc).
bool LineArcPointsAtJoint(const CKLine* line, const CKArc* arc, const NeighbourJoints& joints) {
    CKPoint p[2];
    uint8_t flag = 0;
    const int count = LineCirclePoints(line, arc, p, &flag);
    if (count < 0) return false;
    bool all = true;
    for (int i = 0; i < count && all; ++i) all = joints.AtJoint(p[i]);
    return all;
}

// The general way of NoLinkFromSolver: the roots CurveIntersectPoints finds.
bool NoLinkFromRoots(const CKEdge* e, const CKEdge* f, int neighbour, bool neighbours) {
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    uint8_t flags[4] = {0, 0, 0, 0};
    const int n = CurveIntersectPoints(e->curve, f->curve, t1, t2, pts, kinds, flags);
    if (n < 0 && neighbours && e->curve->type == kCurveLine && f->curve->type == kCurveLine)
        return NoLinkFromOverlap(e, f, neighbour);
    if (n <= 0) return n == 0;
    if (!neighbours) return false;
    const NeighbourJoints joints(e, f, neighbour);
    for (int i = 0; i < n; ++i)
        if (!joints.AtJoint(pts[i])) return false;
    return true;
}

// NoLinkFromOverlap from the ends of the common stretch alone. IntersectLineOverlap, for two
// lines neither of whose ranges is a point, takes each end of the stretch from a range end of
// one line, by the same comparisons as here; it makes a touch of ends within the model
// tolerance of each other, and the parameters it gives lie within the ranges, so that the range
// test passes. Only the ends' points decide then; their parameters on the other line are not
// needed. 1 or 0: NoLinkFromOverlap's answer; -1 for a line whose range is a point or reversed.
int CommonStretchNoLink(const CKEdge* e, const CKEdge* f, int neighbour) {
    const CKCurve* c1 = e->curve;
    const CKCurve* c2 = f->curve;
    const auto* l1 = static_cast<const CKLine*>(c1->geometry);
    const auto* l2 = static_cast<const CKLine*>(c2->geometry);
    const double a = c1->start.value, b = c1->end.value, c = c2->start.value, d = c2->end.value;
    if (!(a <= b && c <= d)) return -1;
    const auto at = [](const CKLine* l, double t) {
        return CKPoint{l->start.x + t * (l->end.x - l->start.x), l->start.y + t * (l->end.y - l->start.y)};
    };
    const CKPoint pb = at(l2, c), qb = at(l2, d);
    if (PointsCoincide(at(l1, a), at(l1, b)) || PointsCoincide(pb, qb)) return -1;
    const double mt = ModelTol();
    // e1, the model tolerance in l1's parameters, only widens comparisons that a control
    // polygon's legs pass by far: bounds from l1's coordinate differences (its length lies
    // between their larger one and their sum, and the rounding of the quotient follows the
    // bounds) decide those, and the length's root is taken for a comparison they leave open.
    const CKPoint d1 = VecSub(l1->end, l1->start);
    const double dx = std::fabs(d1.x), dy = std::fabs(d1.y);
    double e1Low = mt / ((dx + dy) * (1.0 + 1e-15)), e1High = mt / (std::max(dx, dy) * (1.0 - 1e-15));
    double e1 = -1.0;
    if (!std::isfinite(e1High)) {
        e1 = mt / PointDistance(l1->start, l1->end);
        if (!std::isfinite(e1)) return -1;
        e1Low = e1High = e1;
    }
    const auto exact = [&] {
        if (e1 < 0.0) e1 = mt / PointDistance(l1->start, l1->end);
        return e1;
    };
    // v <= w + e1, and v >= w - e1, as their sums round.
    const auto atMostPlus = [&](double v, double w) {
        if (v <= w + e1Low) return true;
        if (v > w + e1High) return false;
        return v <= w + exact();
    };
    const auto atLeastMinus = [&](double v, double w) {
        if (v >= w - e1Low) return true;
        if (v < w - e1High) return false;
        return v >= w - exact();
    };
    // LineRecordProject's parameters of f's range ends on l1, bit for bit, l1's direction and its
    // square found once for both.
    const bool pointLine = dx <= mt && dy <= mt;
    const double dd1 = VecLengthSquared(d1);
    const auto project = [&](CKPoint q) { return pointLine ? 0.0 : VecDot(VecSub(q, l1->start), d1) / dd1; };
    const double uc = project(pb), ud = project(qb);
    if (!std::isfinite(uc) || !std::isfinite(ud)) return -1;
    // No value here is a NaN: the smaller and the larger are fmin's and fmax's (a zero's sign
    // only meets comparisons).
    const double lo = uc < ud ? uc : ud, hi = uc < ud ? ud : uc;
    if (!atMostPlus(a > lo ? a : lo, b < hi ? b : hi)) return 1;
    const CKPoint low = atLeastMinus(a, lo) ? at(l1, a) : at(l2, lo == uc ? c : d);
    const CKPoint high = atMostPlus(b, hi) ? at(l1, b) : at(l2, hi == uc ? c : d);
    if (!Near(low, high, mt)) return 0;
    return NeighbourJoints(e, f, neighbour).AtJoint(low) ? 1 : 0;
}

// Two whole lines (ranges [0, 1], both forwards), the second starting bit for bit where the
// first ends: their ends are the records' points, that joint J, and the first line's run d1 is
// also the run from its start to the second's start. The carriers' hit, worked out from that run
// as from d1, lies at t = 1, s1 + d1, within two units in the last place of J and s1 in each
// coordinate; 1e-15 of the coordinates' sizes bounds that, and the same bound holds for the
// second line's end as its range end works it out.
// 1 for those; for whole lines joined bit for bit where one edge runs along its line and the
// other against it, 2 when the first runs along (J the ends of both lines), 3 when the second
// does (J the starts of both); 0 otherwise.
[[gnu::always_inline]] inline int WholeLinesJoined(const CKEdge* e, const CKEdge* f, const CKLine* l1, const CKLine* l2) {
    const CKCurve* c1 = e->curve;
    const CKCurve* c2 = f->curve;
    if (!(c1->start.value == 0.0 && c1->end.value == 1.0 && c2->start.value == 0.0 && c2->end.value == 1.0)) return 0;
    const bool along1 = e->sense == 1, along2 = f->sense == 1;
    if (along1 && along2) return l1->end.x == l2->start.x && l1->end.y == l2->start.y ? 1 : 0;
    if (along1) return l1->end.x == l2->end.x && l1->end.y == l2->end.y ? 2 : 0;
    if (along2) return l1->start.x == l2->start.x && l1->start.y == l2->start.y ? 3 : 0;
    return 0;
}

[[gnu::always_inline]] inline double JoinedSlack(const CKLine* l1, const CKLine* l2) {
    return 1e-15 * (std::fabs(l1->start.x) + std::fabs(l1->start.y) + std::fabs(l1->end.x) + std::fabs(l1->end.y) +
                    std::fabs(l2->end.x) + std::fabs(l2->end.y));
}

// On one carrier, CommonStretchNoLink finds l2's range ends at u = 1 (J's projection is d1's own
// square over itself) and at ud, and for ud >= 1 a stretch from J (l2 at 0) to s1 + d1 (l1 at 1),
// as long as neither line is shorter than about the model tolerance: lines longer than 2.1 times
// it along an axis, less the slack, are no point to PointsCoincide, and the model tolerance in
// l1's parameters stays below a half. The stretch's ends lie within the slack of each other and
// J is both joints: no link. A second line folding back (ud < 1) is left to the stretch.
[[gnu::always_inline]] inline bool JoinedRunOn(const CKLine* l1, const CKLine* l2, CKPoint d1, CKPoint d2, double dd1, double mt) {
    const double mx1 = std::max(std::fabs(d1.x), std::fabs(d1.y)), mx2 = std::max(std::fabs(d2.x), std::fabs(d2.y));
    if (!(mx1 > 2.1 * mt && mx2 > 2.1 * mt && mx1 > 0.0 && mx2 > 0.0 && JoinedSlack(l1, l2) <= 0.99 * mt)) return false;
    // The second line's range end as CommonStretchNoLink places and projects it.
    const CKPoint qb{l2->start.x + 1.0 * (l2->end.x - l2->start.x), l2->start.y + 1.0 * (l2->end.y - l2->start.y)};
    const double ud = VecDot(VecSub(qb, l1->start), d1) / dd1;
    return std::isfinite(ud) && ud >= 1.0;
}

// For whole lines joined bit for bit, true where LineLineNoLink's general way is sure to answer
// 1, by its own products and in its own order of tests: ev is d1 there. r and mt: the resolution
// and the model tolerance, read once by a caller that asks for many pairs.
[[gnu::always_inline]] inline bool JoinedLinesNoLinkOf(const CKLine* l1, const CKLine* l2, double r, double mt) {
    const CKPoint d1 = VecSub(l1->end, l1->start), d2 = VecSub(l2->end, l2->start);
    const double cross = VecCross(d1, d2);
    const double m1 = std::fabs(d1.x) + std::fabs(d1.y), m2 = std::fabs(d2.x) + std::fabs(d2.y);
    // The hit at s1 + d1 is at the joint as Near tells it, by the sum of its distances.
    if (std::fabs(cross) > 0.0001 * m1 * m2) return std::isfinite(cross) && JoinedSlack(l1, l2) <= 0.99 * 50.0 * r;
    const double dd1 = VecLengthSquared(d1), dd2 = VecLengthSquared(d2);
    if (!(dd1 > 1e-100 && dd2 > 1e-100 && cross * cross <= 0.25 * r * r * dd1 * dd2)) return false;
    // d1's cross product with itself is 0: the general way goes on to the common stretch.
    return std::isfinite(dd1) && JoinedRunOn(l1, l2, d1, d2, dd1, mt);
}

// For lines joined so with opposite senses, running on along one carrier: CommonStretchNoLink
// projects the second line's range ends, at 0 and 1, to uc and ud on the first line. Way 2: J is
// the first line's end and the second's, the second starts beyond J (uc >= 1 > ud, ud within
// the slack of 1); the stretch, if any, runs from the second's end (ud) to the first's (1), both
// within the slack of J, which is both joints. Way 3: J is both starts, uc is 0 and the second
// runs on before the first (ud < 0); the stretch runs from J to J. A stretch found empty answers
// no link as well, and so does a cross product of the runs beyond the model tolerance. Lines
// longer than 2.1 model tolerances along an axis are no point to PointsCoincide and keep the
// model tolerance in the first's parameters below a half. Other pairs are not told here.
[[gnu::always_inline]] inline bool OpposedLinesNoLinkOf(const CKLine* l1, const CKLine* l2, int way, double r, double mt) {
    const CKPoint d1 = VecSub(l1->end, l1->start), d2 = VecSub(l2->end, l2->start);
    const double cross = VecCross(d1, d2);
    const double m1 = std::fabs(d1.x) + std::fabs(d1.y), m2 = std::fabs(d2.x) + std::fabs(d2.y);
    if (std::fabs(cross) > 0.0001 * m1 * m2) return false;
    const double dd1 = VecLengthSquared(d1), dd2 = VecLengthSquared(d2);
    if (!(dd1 > 1e-100 && dd2 > 1e-100 && cross * cross <= 0.25 * r * r * dd1 * dd2)) return false;
    const double mx1 = std::max(std::fabs(d1.x), std::fabs(d1.y)), mx2 = std::max(std::fabs(d2.x), std::fabs(d2.y));
    if (!(mx1 > 2.1 * mt && mx2 > 2.1 * mt && mx1 > 0.0 && mx2 > 0.0)) return false;
    // The second line's range ends as CommonStretchNoLink places and projects them.
    const CKPoint pb{l2->start.x + 0.0 * (l2->end.x - l2->start.x), l2->start.y + 0.0 * (l2->end.y - l2->start.y)};
    const CKPoint qb{l2->start.x + 1.0 * (l2->end.x - l2->start.x), l2->start.y + 1.0 * (l2->end.y - l2->start.y)};
    const double uc = VecDot(VecSub(pb, l1->start), d1) / dd1, ud = VecDot(VecSub(qb, l1->start), d1) / dd1;
    if (!(std::isfinite(uc) && std::isfinite(ud))) return false;
    const CKPoint far = way == 2 ? l2->start : l2->end;
    const double slack = 1e-15 * (std::fabs(l1->start.x) + std::fabs(l1->start.y) + std::fabs(l1->end.x) + std::fabs(l1->end.y) +
                                  std::fabs(far.x) + std::fabs(far.y));
    if (way == 2) return slack <= 0.49 * mt && slack <= 0.99 * 50.0 * r && ud > 0.75 && uc > ud && uc >= 1.0;
    return slack <= 0.99 * mt && ud < 0.0;
}

// Two neighbouring lines whose boxes meet, as CurveIntersectPoints takes them: IntersectLineLine
// gives one hit at a clear angle (which the range filter keeps or drops), none or an overlap
// (-1) for lines whose directions part by no more than the resolution, and decides between those
// by the same products as here. Only whether the directions part by more than the resolution
// asks for the lengths: where their squares put the cross product far below it, the roots are
// not needed. 1 or 0: NoLinkFromRoots' answer; -1 where it cannot be told so.
// kMode 0: the general way; 1: with whole lines joined bit for bit answered from that; 2: that
// alone, -1 where it does not answer.
template <int kMode>
int LineLineNoLinkAs(const CKEdge* e, const CKEdge* f, int neighbour) {
    const auto* l1 = static_cast<const CKLine*>(e->curve->geometry);
    const auto* l2 = static_cast<const CKLine*>(f->curve->geometry);
    if (!l1 || !l2) return -1;
    if (kMode != 0 && (neighbour & 1)) {
        const int way = WholeLinesJoined(e, f, l1, l2);
        const double r = Resolution(), mt = ModelTol();
        if (way == 1 ? JoinedLinesNoLinkOf(l1, l2, r, mt) : way != 0 && OpposedLinesNoLinkOf(l1, l2, way, r, mt)) return 1;
    }
    if (kMode == 2) return -1;
    const CKPoint d1 = VecSub(l1->end, l1->start), d2 = VecSub(l2->end, l2->start);
    const CKPoint ev = VecSub(l2->start, l1->start);
    const double cross = VecCross(d1, d2);
    const double m1 = std::fabs(d1.x) + std::fabs(d1.y), m2 = std::fabs(d2.x) + std::fabs(d2.y);
    if (std::fabs(cross) > 0.0001 * m1 * m2) {
        // The hit as IntersectLineLine places it (LineAt over the first line).
        const double t = VecCross(ev, d2) / cross;
        const CKPoint p{l1->start.x + t * (l1->end.x - l1->start.x), l1->start.y + t * (l1->end.y - l1->start.y)};
        return NeighbourJoints(e, f, neighbour).AtJoint(p) ? 1 : -1;
    }
    const double r = Resolution(), dd1 = VecLengthSquared(d1), dd2 = VecLengthSquared(d2);
    // Far from underflow, a bound by the squares holds for the lengths' product as rounded.
    if (!(dd1 > 1e-100 && dd2 > 1e-100 && cross * cross <= 0.25 * r * r * dd1 * dd2)) return -1;
    if (std::fabs(VecCross(ev, d1)) > m1 * ModelTol()) return 1;
    const int stretch = CommonStretchNoLink(e, f, neighbour);
    if (stretch >= 0) return stretch;
    return NoLinkFromOverlap(e, f, neighbour) ? 1 : 0;
}

// For neighbours of one loop, f right after e (neighbour bit 1): true when NoLinkFromSolver is
// sure to answer so by its first tests, whole lines joined bit for bit that the joint tells apart
// or a line and an arc that meet at their joint alone, and so the plain intersection gives no
// link. The general way asks only edges of one loop as its neighbours. neighbourOf() gives the
// pair's neighbour bits, which only the arc's way asks; r and mt as for JoinedLinesNoLinkOf.
template <typename NeighbourOf>
[[gnu::always_inline]] inline bool JoinedNeighboursNoLink(const CKEdge* e, const CKEdge* f, NeighbourOf neighbourOf, double r, double mt) {
    const CKCurve* c1 = e->curve;
    const CKCurve* c2 = f->curve;
    if (c1 == c2 || !e->loop || e->loop != f->loop || e == f) return false;
    if (c1->type == kCurveLine && c2->type == kCurveLine) {
        const auto* l1 = static_cast<const CKLine*>(c1->geometry);
        const auto* l2 = static_cast<const CKLine*>(c2->geometry);
        if (!l1 || !l2) return false;
        const int way = WholeLinesJoined(e, f, l1, l2);
        return way == 1 ? JoinedLinesNoLinkOf(l1, l2, r, mt) : way != 0 && OpposedLinesNoLinkOf(l1, l2, way, r, mt);
    }
    const CKLine* line = nullptr;
    const CKArc* arc = nullptr;
    return LineAndArc(e, f, &line, &arc) && MeetAtJointOnly(line, arc, NeighbourJoints(e, f, neighbourOf()), r, mt);
}

int LineLineNoLink(const CKEdge* e, const CKEdge* f, int neighbour) { return LineLineNoLinkAs<1>(e, f, neighbour); }

bool NoLinkFromSolver(const CKEdge* e, const CKEdge* f, int neighbour) {
    const bool sameLoop = e->loop && e->loop == f->loop && e != f;
    const bool neighbours = sameLoop && neighbour > 0;
    // A line and its tangent corner arc: the intersection keeps some of the points where the
    // line's carrier meets the circle and nothing else, so when all of these lie at the joint
    // the answer is found before any of them is placed on the arc.
    const CKLine* line = nullptr;
    const CKArc* arc = nullptr;
    if (neighbours && LineAndArc(e, f, &line, &arc)) {
        const NeighbourJoints joints(e, f, neighbour);
        if (MeetAtJointOnly(line, arc, joints, Resolution(), ModelTol()) || LineArcPointsAtJoint(line, arc, joints)) return true;
    }
    // The caller found the boxes to meet, as CurveIntersectPoints would first.
    if (neighbours && e->curve->type == kCurveLine && f->curve->type == kCurveLine) {
        const int quick = LineLineNoLink(e, f, neighbour);
        if (quick >= 0) return quick != 0;
    }
    return NoLinkFromRoots(e, f, neighbour, neighbours);
}

// Whether the plain intersection of two edges with curves is sure to give no link, found before
// any hit is placed. It reads only the edges' curves and loops, which linking leaves as they are:
// a pair it answers for may be passed over in any order.
bool PlainPairGivesNoLink(const CKEdge* e, const CKEdge* f, int neighbour) {
    // A line, arc or corner never crosses itself, and curves whose boxes stay apart do not meet.
    if (e->curve == f->curve && e->curve->type != kCurvePcurve && e->curve->type != kCurveSpline) return true;
    if (e->curve != f->curve && !BoxesMeetBy(e->curve->box, f->curve->box, ModelTol())) return true;
    // Edges of two offset chains whose boxes meet mostly cross: the roots would be found twice.
    return e->loop == f->loop && NoLinkFromSolver(e, f, neighbour);
}

// EdgesLinkHinted past PlainPairGivesNoLink.
int EdgesLinkFound(CKEdge* e, CKEdge* f, int adjacency, bool general, int neighbour);

int EdgesLinkHinted(CKEdge* e, CKEdge* f, int adjacency, bool general, int neighbour) {
    if (!e || !f || !e->curve || !f->curve) return 0;
    if (!general && PlainPairGivesNoLink(e, f, neighbour)) return 0;
    return EdgesLinkFound(e, f, adjacency, general, neighbour);
}

int EdgesLinkFound(CKEdge* e, CKEdge* f, int adjacency, bool general, int neighbour) {
    // Two lines cross once at most: the hit needs no record nor list node of its own.
    if (!general && e->curve->type == kCurveLine && f->curve->type == kCurveLine) {
        CKIntersection hit{};
        const int quick = LineCrossingHitOf(e->curve, f->curve, &hit);
        if (quick == 0) return 0;
        int toggle = 0;
        if (quick == 1) return LinkCrossingHinted(e, f, &hit, adjacency, false, &toggle, neighbour);
    }
    // The hits' list lives on the stack: one list record fewer to allocate for each pair.
    CKList hitList{nullptr, nullptr, 0};
    CKList* hits = &hitList;
    const int n = general ? CurveIntersectByType(e->curve, f->curve, hits) : CurveIntersect(e->curve, f->curve, hits);
    int made = 0;
    int toggle = 0;
    if (n > 0) {
        for (CKNode* node = ListHead(hits); node; node = NodeNext(node)) {
            const auto* x = static_cast<const CKIntersection*>(NodeData(node));
            CKNode* next = NodeNext(node);
            // The general intersection meets the carriers: a hit off either curve is no crossing.
            if (general && (!WithinRange(e->curve, x->t1.value) || !WithinRange(f->curve, x->t2.value))) continue;
            if (x->kind == -2 && next) {
                const auto* y = static_cast<const CKIntersection*>(NodeData(next));
                int32_t ta = 128, tb = 256;
                if (y->t1.value < x->t1.value) std::swap(ta, tb);
                if (e->sense != 1) std::swap(ta, tb);
                if (LinkPairNew(e, &x->t1, f, &x->t2, ta, &x->point)) ++made;
                if (LinkPairNew(e, &y->t1, f, &y->t2, tb, &y->point)) ++made;
                toggle = 0;
                node = next;
                continue;
            }
            made += LinkCrossingHinted(e, f, x, adjacency, general, &toggle, neighbour);
        }
    }
    for (CKNode* node = ListHead(hits); node; node = NodeNext(node)) MemFree(NodeData(node));
    ListClear(hits);
    return made;
}

}  // namespace

bool LineArcMeetAtJointOnly(const CKEdge* e, const CKEdge* f, int neighbour) {
    const CKLine* line = nullptr;
    const CKArc* arc = nullptr;
    if (!e || !f || !e->curve || !f->curve || !LineAndArc(e, f, &line, &arc)) return false;
    return MeetAtJointOnly(line, arc, NeighbourJoints(e, f, neighbour), Resolution(), ModelTol());
}

bool LineArcMeetAtJointOnlySolved(const CKEdge* e, const CKEdge* f, int neighbour) {
    const CKLine* line = nullptr;
    const CKArc* arc = nullptr;
    if (!e || !f || !e->curve || !f->curve || !LineAndArc(e, f, &line, &arc)) return false;
    return LineArcPointsAtJoint(line, arc, NeighbourJoints(e, f, neighbour));
}

namespace {

template <int kMode>
int LineLineNeighboursAs(const CKEdge* e, const CKEdge* f, int neighbour) {
    if (!e || !f || !e->curve || !f->curve || e->curve == f->curve || e->curve->type != kCurveLine ||
        f->curve->type != kCurveLine || neighbour <= 0)
        return -1;
    if (!BoxesOverlap(&e->curve->box, &f->curve->box)) return kMode == 2 ? -1 : 1;
    return LineLineNoLinkAs<kMode>(e, f, neighbour);
}

}  // namespace

int LineLineNeighboursNoLink(const CKEdge* e, const CKEdge* f, int neighbour) { return LineLineNeighboursAs<1>(e, f, neighbour); }

int LineLineNeighboursNoLinkGeneral(const CKEdge* e, const CKEdge* f, int neighbour) {
    return LineLineNeighboursAs<0>(e, f, neighbour);
}

int JoinedLinesNoLink(const CKEdge* e, const CKEdge* f, int neighbour) { return LineLineNeighboursAs<2>(e, f, neighbour); }

bool LineLineNeighboursNoLinkSolved(const CKEdge* e, const CKEdge* f, int neighbour) {
    if (!e || !f || !e->curve || !f->curve) return false;
    return NoLinkFromRoots(e, f, neighbour, neighbour > 0);
}

namespace {

struct EdgeSpan {
    CKEdge* edge;
    CKBox box;
    int index;
    bool first;  // an edge of loop a (of the one loop when a is b)
};

void AddSpans(CKLoop* loop, bool first, std::vector<EdgeSpan>& spans) {
    int i = 0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n), ++i) {
        auto* e = static_cast<CKEdge*>(NodeData(n));
        if (e->curve) spans.push_back({e, e->curve->box, i, first});
    }
}

// The sweep's arrays of LoopsLink, kept from one call to the next (see offset_scratch.h).
struct LoopsLinkScratch {
    std::vector<EdgeSpan> spans;
    std::vector<std::pair<int, int>> pairs;
    std::vector<const EdgeSpan*> active;
    std::vector<CKEdge*> ea, eb;
    bool busy = false;

    void Trim() {
        ScratchTrim(spans);
        ScratchTrim(pairs);
        ScratchTrim(active);
        ScratchTrim(ea);
        ScratchTrim(eb);
    }
};

}  // namespace

int LoopsLink(CKLoop* a, CKLoop* b, int adjacency, bool general) {
    if (!a || !b || ListCount(a->edges) == 0 || ListCount(b->edges) == 0) return 0;
    const double tol = OffsetShortEdgeFactor() * ModelTol();
    if (!BoxesNear(a->box, b->box, tol)) return 0;
    const int na = ListCount(a->edges), nb = ListCount(b->edges);
    const bool ring = a == b && LoopUpdateClosedFast(a);
    // Bit 1: f follows e; bit 2: f comes before e. On a closed loop of two edges both hold.
    auto neighbourOf = [&](int i, int j, int last) {
        if (a != b) return 0;
        int bits = 0;
        if (j == i + 1 || (ring && i == last && j == 0)) bits |= 1;
        if (j + 1 == i || (ring && i == 0 && j == last && last > 0)) bits |= 2;
        return bits;
    };
    if (na * nb <= 64) {
        int made = 0, i = 0;
        for (CKNode* n = ListHead(a->edges); n; n = NodeNext(n), ++i) {
            auto* e = static_cast<CKEdge*>(NodeData(n));
            int j = a == b ? i : 0;
            for (CKNode* k = a == b ? n : ListHead(b->edges); k; k = NodeNext(k), ++j) {
                auto* f = static_cast<CKEdge*>(NodeData(k));
                if (e->curve && f->curve && !BoxesNear(e->curve->box, f->curve->box, tol)) continue;
                made += EdgesLinkHinted(e, f, adjacency, general, neighbourOf(i, j, na - 1));
            }
        }
        return made;
    }
    // Only edges whose boxes meet can cross: a sweep along x finds those pairs, and they are linked
    // in the order of the plain double loop (a's edges in order, each with b's in order).
    thread_local LoopsLinkScratch kept;
    OffsetScratch<LoopsLinkScratch> scratch(kept);
    LoopsLinkScratch& k = scratch.Get();
    std::vector<EdgeSpan>& spans = k.spans;
    spans.clear();
    AddSpans(a, true, spans);
    if (a != b) AddSpans(b, false, spans);
    std::sort(spans.begin(), spans.end(), [](const EdgeSpan& p, const EdgeSpan& q) { return p.box.xmin < q.box.xmin; });
    std::vector<std::pair<int, int>>& pairs = k.pairs;
    std::vector<const EdgeSpan*>& active = k.active;
    pairs.clear();
    active.clear();
    for (const EdgeSpan& s : spans) {
        size_t keep = 0;
        for (const EdgeSpan* t : active) {
            if (t->box.xmax + tol < s.box.xmin) continue;
            active[keep++] = t;
            if (a != b && t->first == s.first) continue;
            if (!BoxesNear(t->box, s.box, tol)) continue;
            const EdgeSpan* ea = (a == b) ? (t->index <= s.index ? t : &s) : (t->first ? t : &s);
            const EdgeSpan* eb = ea == t ? &s : t;
            pairs.push_back({ea->index, eb->index});
        }
        active.resize(keep);
        active.push_back(&s);
        if (a == b) pairs.push_back({s.index, s.index});
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<CKEdge*>& ea = k.ea;
    std::vector<CKEdge*>& eb = k.eb;
    ea.clear();
    eb.clear();
    for (CKNode* n = ListHead(a->edges); n; n = NodeNext(n)) ea.push_back(static_cast<CKEdge*>(NodeData(n)));
    for (CKNode* n = ListHead(b->edges); n; n = NodeNext(n)) eb.push_back(static_cast<CKEdge*>(NodeData(n)));
    const int last = static_cast<int>(ea.size()) - 1;
    int made = 0;
    for (const auto& [i, j] : pairs)
        made += EdgesLinkHinted(ea[static_cast<size_t>(i)], eb[static_cast<size_t>(j)], adjacency, general, neighbourOf(i, j, last));
    return made;
}

namespace {

// An edge of one loop of a list, for the sweep over all the list's edges at once. Its box's upper
// ends come with the sweep's tolerance added, once: BoxesNear adds it to them for every pair it
// asks about, and the same sums compare the same.
struct ListEdgeSpan {
    CKEdge* edge;
    double xmin, ymin, xmaxNear, ymaxNear;
    int loop;
    int index;
};

// BoxesNear of two spans' boxes by the sweep's tolerance.
[[gnu::always_inline]] inline bool SpansNear(const ListEdgeSpan& a, const ListEdgeSpan& b) {
    return a.xmin <= b.xmaxNear && b.xmin <= a.xmaxNear && a.ymin <= b.ymaxNear && b.ymin <= a.ymaxNear;
}

// A pair of edges that may cross, packed high to low as loop, loop, edge, edge: sorted, the keys
// come in the order of the plain double loops over loops and their edges (the lower loop's edge
// first; within one loop the earlier).
__extension__ typedef unsigned __int128 PairKey;

PairKey PackPair(int loopA, int loopB, int edgeA, int edgeB) {
    return (static_cast<PairKey>(static_cast<uint32_t>(loopA)) << 96) | (static_cast<PairKey>(static_cast<uint32_t>(loopB)) << 64) |
           (static_cast<PairKey>(static_cast<uint32_t>(edgeA)) << 32) | static_cast<PairKey>(static_cast<uint32_t>(edgeB));
}

int PairField(PairKey key, int shift) { return static_cast<int>(static_cast<uint32_t>(key >> shift)); }

// The sweep's arrays, kept from one call to the next (see offset_scratch.h).
struct SelfLinkScratch {
    std::vector<CKLoop*> list;
    std::vector<CKEdge*> edges;  // every loop's edges, loop after loop
    std::vector<int> firsts;     // where each loop's edges start, and one past the last
    std::vector<char> ring;
    std::vector<ListEdgeSpan> spans;
    std::vector<std::pair<double, int>> order;  // spans by their boxes' left ends
    std::vector<std::pair<double, int>> merged;
    std::vector<size_t> runs;
    std::vector<PairKey> pairs;
    std::vector<const ListEdgeSpan*> active;
    bool busy = false;

    void Trim() {
        ScratchTrim(list);
        ScratchTrim(edges);
        ScratchTrim(firsts);
        ScratchTrim(ring);
        ScratchTrim(spans);
        ScratchTrim(order);
        ScratchTrim(merged);
        ScratchTrim(runs);
        ScratchTrim(pairs);
        ScratchTrim(active);
    }
};

// Sorts the keys by left end (equal left ends in any order). An offset's edges follow the outline,
// whose left ends run one way for long stretches: those runs (a falling one turned round) are
// merged, a few passes over the keys instead of a sort's guesses. Keys in many short runs are
// sorted.
void SortByLeftEnd(std::vector<std::pair<double, int>>& keys, std::vector<std::pair<double, int>>& merged,
                   std::vector<size_t>& runs) {
    const size_t n = keys.size();
    runs.clear();
    for (size_t i = 0; i < n;) {
        runs.push_back(i);
        size_t j = i + 1;
        if (j < n && keys[j].first < keys[i].first) {
            while (j < n && keys[j].first < keys[j - 1].first) ++j;
            std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < n && keys[j].first >= keys[j - 1].first) ++j;
        }
        i = j;
    }
    if (runs.size() * 16 > n) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    runs.push_back(n);
    merged.resize(n);
    while (runs.size() > 2) {
        size_t kept = 0;
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t a = runs[r], b = runs[r + 1], c = r + 2 < runs.size() ? runs[r + 2] : b;
            std::merge(keys.begin() + static_cast<std::ptrdiff_t>(a), keys.begin() + static_cast<std::ptrdiff_t>(b),
                       keys.begin() + static_cast<std::ptrdiff_t>(b), keys.begin() + static_cast<std::ptrdiff_t>(c),
                       merged.begin() + static_cast<std::ptrdiff_t>(a),
                       [](const std::pair<double, int>& p, const std::pair<double, int>& q) { return p.first < q.first; });
            runs[kept++] = a;
        }
        runs[kept++] = n;
        runs.resize(kept);
        keys.swap(merged);
    }
}

}  // namespace

int LoopListSelfLink(CKList* loops, bool includeSelf, bool closedChain) {
    if (!loops || ListCount(loops) == 0) return 0;
    thread_local SelfLinkScratch kept;
    OffsetScratch<SelfLinkScratch> scratch(kept);
    SelfLinkScratch& k = scratch.Get();
    std::vector<CKLoop*>& list = k.list;
    list.clear();
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) list.push_back(static_cast<CKLoop*>(NodeData(n)));
    const int count = static_cast<int>(list.size());
    // Only edges whose boxes meet can cross, and only in loops whose boxes meet: one sweep along x
    // over the edges of every loop finds those pairs, and they are linked in the order of linking
    // the loops pair by pair (each loop with itself and with every later one).
    const double tol = OffsetShortEdgeFactor() * ModelTol();
    // Linking changes no tolerance: the neighbours' tests take them from here.
    const double res = Resolution(), mt = ModelTol();
    std::vector<CKEdge*>& edges = k.edges;
    std::vector<int>& firsts = k.firsts;
    std::vector<char>& ring = k.ring;
    std::vector<ListEdgeSpan>& spans = k.spans;
    // The sweep visits the spans by left end through a small array of keys: the spans stay where
    // they are. Which pairs it finds does not depend on how equal left ends are ordered (a pair is
    // found once, by whichever comes second), and the pairs are sorted before any is linked.
    std::vector<std::pair<double, int>>& order = k.order;
    // The loops' counts size the arrays: one pass over the edges then writes all three.
    size_t total = 0;
    for (const CKLoop* loop : list) total += static_cast<size_t>(ListCount(loop->edges));
    edges.resize(total);
    spans.resize(total);
    order.resize(total);
    firsts.resize(static_cast<size_t>(count) + 1);
    ring.assign(static_cast<size_t>(count), 0);
    size_t ne = 0, ns = 0;
    for (int li = 0; li < count; ++li) {
        CKLoop* loop = list[static_cast<size_t>(li)];
        const size_t first = ne;
        firsts[static_cast<size_t>(li)] = static_cast<int>(first);
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            auto* e = static_cast<CKEdge*>(NodeData(n));
            edges[ne] = e;
            if (const CKCurve* c = e->curve) {
                const CKBox& b = c->box;
                spans[ns] = ListEdgeSpan{e, b.xmin, b.ymin, b.xmax + tol, b.ymax + tol, li, static_cast<int>(ne - first)};
                order[ns] = {b.xmin, static_cast<int>(ns)};
                ++ns;
            }
            ++ne;
        }
        if (ne != first && includeSelf) ring[static_cast<size_t>(li)] = LoopUpdateClosedFast(loop) ? 1 : 0;
    }
    firsts[static_cast<size_t>(count)] = static_cast<int>(ne);
    spans.resize(ns);
    order.resize(ns);
    SortByLeftEnd(order, k.merged, k.runs);
    // Bit 1: the second edge follows the first in their loop; bit 2: it comes before it. On a
    // closed loop of two edges both hold.
    auto neighbourOf = [&](int loop, int i, int j) {
        const int last = firsts[static_cast<size_t>(loop) + 1] - firsts[static_cast<size_t>(loop)] - 1;
        const bool closed = ring[static_cast<size_t>(loop)] != 0;
        int bits = 0;
        if (j == i + 1 || (closed && i == last && j == 0)) bits |= 1;
        if (j + 1 == i || (closed && i == 0 && j == last && last > 0)) bits |= 2;
        return bits;
    };
    // A pair sure to give no link is passed over as it is found: linking leaves what that asks as
    // it was, so only the pairs that may link need the order of linking loop by loop.
    std::vector<PairKey>& pairs = k.pairs;
    std::vector<const ListEdgeSpan*>& active = k.active;
    pairs.clear();
    active.clear();
    for (const auto& key : order) {
        const ListEdgeSpan& s = spans[static_cast<size_t>(key.second)];
        size_t keep = 0;
        for (const ListEdgeSpan* t : active) {
            if (t->xmaxNear < s.xmin) continue;
            active[keep++] = t;
            if (!SpansNear(*t, s)) continue;
            if (t->loop == s.loop) {
                if (!includeSelf) continue;
                const ListEdgeSpan* a = t->index < s.index ? t : &s;
                const ListEdgeSpan* b = a == t ? &s : t;
                // Most pairs are the neighbours of a chain, which meet at their joint alone.
                const auto neighbour = [&] { return neighbourOf(s.loop, a->index, b->index); };
                if (b->index == a->index + 1 && JoinedNeighboursNoLink(a->edge, b->edge, neighbour, res, mt)) continue;
                if (PlainPairGivesNoLink(a->edge, b->edge, neighbour())) continue;
                pairs.push_back(PackPair(s.loop, s.loop, a->index, b->index));
                continue;
            }
            const ListEdgeSpan* a = t->loop < s.loop ? t : &s;
            const ListEdgeSpan* b = a == t ? &s : t;
            if (!BoxesNear(list[static_cast<size_t>(a->loop)]->box, list[static_cast<size_t>(b->loop)]->box, tol)) continue;
            if (PlainPairGivesNoLink(a->edge, b->edge, 0)) continue;
            pairs.push_back(PackPair(a->loop, b->loop, a->index, b->index));
        }
        active.resize(keep);
        active.push_back(&s);
        // Only a pcurve or a spline can cross itself.
        if (includeSelf && (s.edge->curve->type == kCurvePcurve || s.edge->curve->type == kCurveSpline) &&
            !PlainPairGivesNoLink(s.edge, s.edge, neighbourOf(s.loop, s.index, s.index)))
            pairs.push_back(PackPair(s.loop, s.loop, s.index, s.index));
    }
    std::sort(pairs.begin(), pairs.end());
    int joinedEnds = -1;
    auto adjacencyOf = [&](int i, int j) {
        int adjacency = j == i + 1 ? 1 : 0;
        if (i == 0 && j == count - 1) {
            if (joinedEnds < 0) {
                CKPoint s{}, e{};
                joinedEnds = closedChain || (LoopStartPointFast(list[0], &s) && LoopEndPointFast(list[static_cast<size_t>(j)], &e) &&
                                             NearXY(s, e, ModelTol()));
            }
            if (joinedEnds) adjacency |= 2;
        }
        return adjacency;
    };
    auto edgeAt = [&](int loop, int i) { return edges[static_cast<size_t>(firsts[static_cast<size_t>(loop)] + i)]; };
    int made = 0;
    for (const PairKey key : pairs) {
        const int loopA = PairField(key, 96), loopB = PairField(key, 64), edgeA = PairField(key, 32), edgeB = PairField(key, 0);
        CKEdge* e = edgeAt(loopA, edgeA);
        CKEdge* f = edgeAt(loopB, edgeB);
        if (loopA == loopB) made += EdgesLinkFound(e, f, 0, false, neighbourOf(loopA, edgeA, edgeB));
        else made += EdgesLinkFound(e, f, adjacencyOf(loopA, loopB), false, 0);
    }
    return made;
}

int LoopListsLink(CKList* list1, CKList* list2) {
    if (!list1 || !list2) return 0;
    int made = 0;
    for (CKNode* i = ListHead(list1); i; i = NodeNext(i))
        made += LoopLinkWithList(static_cast<CKLoop*>(NodeData(i)), list2);
    return made;
}

int LoopLinkWithList(CKLoop* loop, CKList* list) {
    if (!loop || !list) return 0;
    int made = 0;
    for (CKNode* j = ListHead(list); j; j = NodeNext(j)) made += LoopsLink(loop, static_cast<CKLoop*>(NodeData(j)), 0, false);
    return made;
}

void LinkDrop(CKLink* link, bool withMate) {
    if (!link) return;
    link->status |= kLinkDropped;
    if (withMate && link->mate) link->mate->status |= kLinkDropped;
}

void LinkUnmate(CKLink* link) {
    if (!link) return;
    if (link->mate) link->mate->mate = nullptr;
    link->mate = nullptr;
}

void LoopRemoveDroppedLinks(CKLoop* loop, bool alsoMates) {
    if (!loop || !loop->links) return;
    if (alsoMates)
        for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n))
            if ((LinkAt(n)->status & kLinkDropped) && LinkAt(n)->mate) LinkAt(n)->mate->status |= kLinkDropped;
    CKNode* n = ListHead(loop->links);
    while (n) {
        CKNode* next = NodeNext(n);
        CKLink* link = LinkAt(n);
        if (!(link->status & kLinkDropped)) {
            n = next;
            continue;
        }
        CKLink* mate = link->mate;
        const bool mateNext = next && mate && LinkAt(next) == mate;
        if (mateNext) next = NodeNext(next);
        if (mate) {
            mate->mate = nullptr;
            if (alsoMates) {
                if (mate->edge && mate->edge->loop) ListRemoveData(mate->edge->loop->links, mate);
                LinkFree(mate);
            }
        }
        ListRemoveData(loop->links, link);
        LinkFree(link);
        n = next;
    }
}

bool LinksCoincide(const CKLink* a, const CKLink* b) {
    if (!a || !b || !a->edge || !b->edge) return false;
    if (a->edge != b->edge && EdgeNext(a->edge) != b->edge) return false;
    return PointDistance(a->point, b->point) <= ModelTol();
}

int LinkWhichToDrop(const CKLink* a, const CKLink* b) {
    if (a->status & kLinkDropped) return 1;
    if (b->status & kLinkDropped) return 2;
    const bool ua = (a->status & kLinkUndecided) != 0, ub = (b->status & kLinkUndecided) != 0;
    if (!ua) return ub ? 2 : 0;
    if (!ub) return 1;
    const CKLink* m = a->mate;
    const bool mFirst = !m || IsFirstEdge(m->edge), mLast = !m || IsLastEdge(m->edge);
    if ((IsFirstEdge(a->edge) && mLast) || (IsLastEdge(a->edge) && mFirst)) return 1;
    return 2;
}

bool LoopDropCoincidentLinks(CKLoop* loop) {
    if (!loop || !loop->links) return true;
    bool changed = false;
    for (CKNode* n = ListHead(loop->links); n && NodeNext(n); n = NodeNext(n)) {
        CKLink* a = LinkAt(n);
        CKLink* b = LinkAt(NodeNext(n));
        if (!LinksCoincide(a, b)) continue;
        const int which = LinkWhichToDrop(a, b);
        CKLink* d = which == 1 ? a : (which == 2 ? b : nullptr);
        if (d && !(d->status & kLinkDropped)) {
            LinkDrop(d, false);
            changed = true;
        } else if (d) {
            changed = true;
        }
    }
    LoopRemoveDroppedLinks(loop, false);
    return !changed;
}

bool LoopDropOppositeTouches(CKLoop* loop) {
    if (!loop || !loop->links) return true;
    bool changed = false;
    for (CKNode* n = ListHead(loop->links); n && NodeNext(n); n = NodeNext(n)) {
        CKLink* a = LinkAt(n);
        CKLink* b = LinkAt(NodeNext(n));
        if ((a->status | b->status) & kLinkDropped) continue;
        if (!LinksCoincide(a, b)) continue;
        const bool pair = ((a->status & 64) && (b->status & 32)) || ((a->status & 256) && (b->status & 128));
        if (!pair) continue;
        LinkDrop(a, true);
        LinkDrop(b, true);
        changed = true;
    }
    LoopRemoveDroppedLinks(loop, true);
    return !changed;
}

void LoopListCleanLinks(CKList* loops) {
    if (!loops) return;
    // Each pass removes at least one link when it reports a change: bounded by the link count.
    for (bool done = false; !done;) {
        done = true;
        for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
            if (!LoopDropCoincidentLinks(static_cast<CKLoop*>(NodeData(n)))) done = false;
    }
    for (bool done = false; !done;) {
        done = true;
        for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
            if (!LoopDropOppositeTouches(static_cast<CKLoop*>(NodeData(n)))) done = false;
    }
}

bool LinkPieceKeptFirst(const CKLink* first, const CKLink* second) {
    return ((first->status & 8) && (second->status & 2)) || ((first->status & 32) && (second->status & 64));
}

bool LinkPieceKeptSecond(const CKLink* first, const CKLink* second) {
    return (first->status & 8) && (second->status & 2);
}

namespace {

// The kept pieces of a loop handed to `add` in order; add answers false to stop.
template <typename Add>
int CollectKept(CKLoop* loop, CKLinkKeepFn keep, Add add) {
    LoopRemoveDroppedLinks(loop, false);
    if (!loop->links) return 0;
    int made = 0;
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) {
        CKNode* nx = NodeNext(n);
        if (!nx) {
            if (!loop->closed) break;
            nx = ListHead(loop->links);
        }
        CKLink* a = LinkAt(n);
        CKLink* b = LinkAt(nx);
        if (a->edge == b->edge && std::fabs(a->param.value - b->param.value) <= Resolution()) continue;
        if (!keep(a, b)) continue;
        if (!add(CKLinkPiece{a->edge, a->param, b->edge, b->param, a->point, b->point})) return made;
        ++made;
    }
    return made;
}

}  // namespace

int LoopCollectKeptPieces(CKLoop* loop, CKLinkKeepFn keep, CKList* pieces) {
    if (!loop || !keep || !pieces) return 0;
    return CollectKept(loop, keep, [pieces](const CKLinkPiece& p) {
        auto* piece = static_cast<CKLinkPiece*>(MemAlloc(sizeof(CKLinkPiece)));
        if (!piece) return false;
        *piece = p;
        if (!ListAppend(pieces, piece)) {
            MemFree(piece);
            return false;
        }
        return true;
    });
}

int LoopCollectKeptPiecesInto(CKLoop* loop, CKLinkKeepFn keep, std::vector<CKLinkPiece>* pieces) {
    if (!loop || !keep || !pieces) return 0;
    return CollectKept(loop, keep, [pieces](const CKLinkPiece& p) {
        pieces->push_back(p);
        return true;
    });
}

namespace {

// The edges of the loops a tracing takes from, each loop's nodes in the order they had when it
// was first asked for. The whole edges taken move into the traced loops with their nodes, which
// leave their loops' lists: the order still tells which edges a walk round a loop would meet and
// which of those were taken (a stretch running over one overlaps one traced before).
struct TakenOrder {
    struct Span {
        const CKLoop* loop;
        size_t first;
        int count;
    };
    std::vector<Span> spans;
    std::vector<CKNode*> nodes;
    std::vector<char> gone;
    size_t last = 0;

    void Clear() {
        spans.clear();
        nodes.clear();
        gone.clear();
        last = 0;
    }
    // The loop's span, made the first time it is asked for. The stretches of one loop mostly follow
    // each other: the last span found is tried first.
    const Span& Of(const CKLoop* loop) {
        if (last < spans.size() && spans[last].loop == loop) return spans[last];
        for (size_t i = 0; i < spans.size(); ++i)
            if (spans[i].loop == loop) return spans[last = i];
        const size_t first = nodes.size();
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            nodes.push_back(n);
            gone.push_back(NodeData(n) ? 0 : 1);
        }
        spans.push_back({loop, first, static_cast<int>(nodes.size() - first)});
        last = spans.size() - 1;
        return spans[last];
    }
};

// Moves a run of neighbours, first to last, of count nodes from anywhere in one list to the end
// of another: no node is made nor freed, and the run keeps its links within.
void NodesMoveToTail(CKList* from, CKNode* first, CKNode* last, int count, CKList* to) {
    if (first->prev) first->prev->next = last->next;
    else from->head = last->next;
    if (last->next) last->next->prev = first->prev;
    else from->tail = first->prev;
    from->count -= count;
    first->prev = to->tail;
    last->next = nullptr;
    if (to->tail) to->tail->next = first;
    else to->head = first;
    to->tail = last;
    to->count += count;
}

// One node so.
void NodeMoveToTail(CKList* from, CKNode* node, CKList* to) { NodesMoveToTail(from, node, node, 1, to); }

// EdgeCopyTrimmed's copy, as a taking trace keeps it, made of the edge itself for a loop that goes
// once its stretches are traced and whose only stretch lies on this edge alone: the edge, trimmed,
// moves into out with its node, instead of a copy and the edge freed with its loop. A line's or
// an arc's copy is its curve and record field for field; the copy goes without loop and partner,
// and with the edge's source, which the trace clears where it would be the edge. False, and the
// edge as it was, for other curves.
bool TakeTrimmed(CKEdge* e, const CKParam* t, const CKParam* u, CKList* out) {
    CKCurve* c = e->curve;
    if (!c || !c->geometry || (c->type != kCurveLine && c->type != kCurveArc) || !e->loop) return false;
    CKNode* node = ListFind(e->loop->edges, e);
    if (!node) return false;
    // EdgeSetParams with both ends: each of its two box updates works the box out afresh from the
    // range, and the second, from the range both ends make, is the only one needed.
    CKParam s = e->sense == 1 ? *t : *u, f = e->sense == 1 ? *u : *t;
    ParamSyncByType(c, &s);
    ParamSyncByType(c, &f);
    c->start = s;
    c->end = f;
    CurveUpdateBox(c);
    // EdgeCopyTrimmed gives no copy of a range within the resolution: the edge stays to be freed.
    if (c->end.value - c->start.value <= Resolution()) return true;
    NodeMoveToTail(e->loop->edges, node, out);
    e->loop = nullptr;
    e->partner = nullptr;
    if (e->source == e) e->source = nullptr;
    return true;
}

// LinkRangeCopyEdges; with take, the whole edges between the two ends move into out instead of
// being copied, their nodes in the loop left empty, or, with an order, moved along with them.
bool LinkRangeEdges(CKEdge* edge, const CKParam* t, CKEdge* other, const CKParam* u, int32_t bits, CKList* out,
                    bool take, TakenOrder* order = nullptr, bool sole = false) {
    if (!edge || !other || !t || !u || !out || !edge->loop || edge->loop != other->loop) return false;
    CKLoop* loop = edge->loop;
    // Only a walk round the loop asks for its order: most stretches lie on one edge.
    const TakenOrder::Span* span = nullptr;
    const double r = Resolution();
    bool ok = true;
    // Copies an end edge's part; the edge gets the bits when the part spans it whole. Made in
    // place, as every piece takes two.
    auto copyPart = [&](CKEdge* e, const CKParam* from, const CKParam* to) __attribute__((always_inline)) {
        const CKParam s = EdgeStartParam(e), f = EdgeEndParam(e);
        const CKParam* a = from ? from : &s;
        const CKParam* b = to ? to : &f;
        CKEdge* c = EdgeCopyTrimmed(e, a, b);
        if (c) {
            c->loop = nullptr;
            // The loop goes once the pieces are traced: a copy keeps no source inside it.
            if (take && c->source == e) c->source = nullptr;
            if (!ListAppend(out, c)) {
                EdgeFree(c);
                ok = false;
                return;
            }
        }
        if (std::fabs(a->value - s.value) <= r && std::fabs(b->value - f.value) <= r) GiveBits(e, bits);
    };
    if (edge == other) {
        const bool zero = std::fabs(t->value - u->value) <= r;
        if (zero && !CurveIsClosed(edge->curve)) return true;
        if (!zero && ParamBefore(edge, t->value, u->value)) {
            if (sole && take && order && !bits && TakeTrimmed(edge, t, u, out)) return true;
            copyPart(edge, t, u);
            return ok;
        }
        if (take && order) span = &order->Of(loop);
        if ((span ? span->count : ListCount(loop->edges)) == 1) {
            copyPart(edge, t, nullptr);
            copyPart(edge, nullptr, u);
            return ok;
        }
    }
    if (take && order && !span) span = &order->Of(loop);
    bool marked = false;
    if (span) {
        // The walk of the list below over the loop's first order: a taken edge stands where the
        // list would hold an empty node.
        CKNode* const* nodes = order->nodes.data() + span->first;
        char* gone = order->gone.data() + span->first;
        const int count = span->count;
        int at = 0;
        while (at < count && (gone[at] || NodeData(nodes[at]) != edge)) ++at;
        if (at == count) return false;
        copyPart(edge, t, nullptr);
        // The whole edges leave in runs of neighbours in the loop's list, each run moved at once
        // before anything else reaches out: out gets them in the order one by one would give.
        // Neighbours in the first order are neighbours in the list unless one was taken, which
        // ends the walk, or stayed for its bits; the list's last and first never are.
        CKNode* runFirst = nullptr;
        CKNode* runLast = nullptr;
        int run = 0;
        auto flush = [&]() __attribute__((always_inline)) {
            if (run) NodesMoveToTail(loop->edges, runFirst, runLast, run, out);
            run = 0;
        };
        for (int steps = 1; ok; ++steps) {
            if (steps > count) {
                flush();
                return false;
            }
            if (++at == count) at = 0;
            if (gone[at]) {
                flush();
                return false;
            }
            CKNode* node = nodes[at];
            auto* e = static_cast<CKEdge*>(node->data);
            if (e == other) {
                flush();
                copyPart(e, nullptr, u);
                return ok && !marked;
            }
            if (bits && (e->flags & bits)) {
                marked = true;
                continue;
            }
            if (run && node->prev == runLast) {
                runLast = node;
                ++run;
            } else {
                flush();
                runFirst = runLast = node;
                run = 1;
            }
            gone[at] = 1;
            e->loop = nullptr;
            // No bits to give, as a trace has none, leave the edge and its partner as they are.
            if (bits) GiveBits(e, bits);
        }
        flush();
        return ok;
    }
    CKNode* node = ListFind(loop->edges, edge);
    if (!node) return false;
    copyPart(edge, t, nullptr);
    const int limit = ListCount(loop->edges);
    int steps = 0;
    for (node = NodeRingNext(node, loop->edges); node && ok; node = NodeRingNext(node, loop->edges)) {
        if (++steps > limit) return false;
        auto* e = static_cast<CKEdge*>(NodeData(node));
        // An edge taken already belongs to another piece: the pieces overlap.
        if (!e) return false;
        if (e == other) {
            copyPart(e, nullptr, u);
            return ok && !marked;
        }
        if (bits && (e->flags & bits)) {
            marked = true;
            continue;
        }
        if (take) {
            if (!ListAppend(out, e)) return false;
            node->data = nullptr;
            e->loop = nullptr;
            GiveBits(e, bits);
            continue;
        }
        CKEdge* c = EdgeCopy(e);
        if (!c || !ListAppend(out, c)) {
            EdgeFree(c);
            return false;
        }
        c->loop = nullptr;
        GiveBits(e, bits);
    }
    return ok;
}

}  // namespace

bool LinkRangeCopyEdges(CKEdge* edge, const CKParam* t, CKEdge* other, const CKParam* u, int32_t bits, CKList* out) {
    return LinkRangeEdges(edge, t, other, u, bits, out, false);
}

namespace {

bool PieceMid(const CKLinkPiece* piece, CKPoint* mid) {
    if (!piece || !piece->firstEdge) return false;
    CKLink a{piece->firstPoint, nullptr, piece->firstEdge, piece->firstParam, 0, -1};
    CKLink b{piece->secondPoint, nullptr, piece->secondEdge, piece->secondParam, 0, -1};
    return LinkPieceMid(&a, &b, mid, nullptr);
}

}  // namespace

bool PieceInsideNoHole(const CKLinkPiece* piece, const CKList* loops) {
    CKPoint mid{};
    if (!PieceMid(piece, &mid)) return true;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const auto* loop = static_cast<const CKLoop*>(NodeData(n));
        if (loop == piece->firstEdge->loop || !loop->closed || LoopOrientation(loop) != 1) continue;
        // The classification is by orientation: a clockwise loop's enclosed points answer 1.
        if (LoopClassifyPoint(loop, mid) == 1) return false;
    }
    return true;
}

LoopPointClassifier::LoopPointClassifier(const CKLoop* loop) : LoopPointClassifier(loop, LoopOrientation(loop)) {}

LoopPointClassifier::LoopPointClassifier(const CKLoop* loop, int orientation) : orientation_(orientation) {
    if (!loop || ListCount(loop->edges) == 0) return;
    curves_ = ListNew();
    if (!curves_) return;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdge*>(NodeData(n));
        if (e->curve) ListAppend(curves_, e->curve);
    }
}

LoopPointClassifier::~LoopPointClassifier() { ListFree(curves_); }

int LoopPointClassifier::Classify(CKPoint point) const {
    if (!curves_) return 3;
    int code = CurvesClassifyPoint(curves_, point);
    if (orientation_ != 0 && code < 2) code = 1 - code;
    return code;
}

PieceHoleTest::PieceHoleTest(const CKList* loops) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const auto* loop = static_cast<const CKLoop*>(NodeData(n));
        if (!loop->closed) continue;
        const int orientation = LoopOrientation(loop);
        if (orientation != 1) continue;
        holes_.emplace_back(loop, std::make_unique<LoopPointClassifier>(loop, orientation));
    }
}

bool PieceHoleTest::InsideNoHole(const CKLinkPiece* piece) const {
    CKPoint mid{};
    if (!PieceMid(piece, &mid)) return true;
    for (const auto& [loop, classifier] : holes_) {
        if (loop == piece->firstEdge->loop) continue;
        // The classification is by orientation: a clockwise loop's enclosed points answer 1.
        if (classifier->Classify(mid) == 1) return false;
    }
    return true;
}

int LineCrossingHit(const CKCurve* c1, const CKCurve* c2, CKIntersection* hit) {
    if (!c1 || !c2 || !hit || c1 == c2 || c1->type != kCurveLine || c2->type != kCurveLine || !c1->geometry || !c2->geometry)
        return -1;
    if (!BoxesOverlap(&c1->box, &c2->box)) return 0;
    return LineCrossingHitOf(c1, c2, hit);
}

bool LoopAreaClearlyAboveTol(const CKLoop* loop) {
    if (!loop) return false;
    // The reference point and the lines' terms are those of LoopSignedArea, bit for bit; the
    // other curve types add nothing there, nor here.
    const CKPoint m = BoxCentre(&loop->box);
#if defined(__SSE2__)
    const __m128d centre = _mm_set_pd(m.y, m.x);
#endif
    double area = 0.0, size = 0.0, between = 0.0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const auto* e = static_cast<const CKEdge*>(NodeData(n));
        const CKCurve* c = e->curve;
        if (!c) continue;
        double term = 0.0;
        if (c->type == kCurveLine) {
            // LineSignedArea's term in place: every line of every traced loop asks for it.
            const auto* line = static_cast<const CKLine*>(c->geometry);
#if defined(__SSE2__)
            // Both differences of a point at once, and both products: each lane's are the scalar
            // ones, and the cross product their one difference.
            const __m128d u = _mm_sub_pd(_mm_loadu_pd(&line->start.x), centre);
            const __m128d v = _mm_sub_pd(_mm_loadu_pd(&line->end.x), centre);
            const __m128d w = _mm_mul_pd(u, _mm_shuffle_pd(v, v, 1));
            const double cross = _mm_cvtsd_f64(w) - _mm_cvtsd_f64(_mm_unpackhi_pd(w, w));
            term = (c->end.value - c->start.value) / 2 * cross;
#else
            term = (c->end.value - c->start.value) / 2 * VecCross(VecSub(line->start, m), VecSub(line->end, m));
#endif
            if (e->sense != 1) term = -term;
        } else if (c->type == kCurveArc) {
            if (static_cast<const CKArc*>(c->geometry)->zeroRadius) continue;
            CKPoint a, b;
            if (!EdgeStartPointFast(e, &a) || !EdgeEndPointFast(e, &b)) return false;
            term = 0.5 * VecCross(VecSub(a, m), VecSub(b, m));
            // The area between the arc and its chord lies inside the arc's box; the box is made
            // a little larger for the rounding of the arc's extremes.
            const CKBox& box = c->box;
            const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
            const double grow = 1e-6 * (w + h) + 1e-9 * (std::fabs(box.xmin) + std::fabs(box.ymin));
            if (!(w >= 0.0 && h >= 0.0)) return false;
            between += (w + grow) * (h + grow);
        }
        area += term;
        size += std::fabs(term);
    }
    // The sums' rounding, in either order of adding, stays far below a millionth of the terms'.
    return std::fabs(area) > ModelTol() + between + 1e-6 * (size + between);
}

namespace {

// The pieces not yet traced, in the order they were collected: a list of records the tracing
// frees, or an array whose pieces are marked as they are taken.
struct ListPieces {
    CKList* list;
    bool Empty() const { return ListCount(list) == 0; }
    CKLinkPiece TakeFirst() { return Take(ListHead(list)); }
    // Calls look(where, piece) for each piece left, in order, until it answers true.
    template <typename Look>
    void Each(Look look) const {
        for (CKNode* n = ListHead(list); n; n = NodeNext(n))
            if (look(n, static_cast<const CKLinkPiece*>(NodeData(n)))) return;
    }
    CKLinkPiece Take(CKNode* n) {
        auto* piece = static_cast<CKLinkPiece*>(NodeData(n));
        ListRemoveNode(list, n);
        const CKLinkPiece p = *piece;
        MemFree(piece);
        return p;
    }
    // Whether the stretch taken last is the only one of its loop: not asked of a list.
    bool TakenSole() const { return false; }
};

struct ArrayPieces {
    std::vector<CKLinkPiece>& pieces;
    std::vector<char>& taken;
    const std::vector<char>& sole;  // each entry: the only one of its loop
    size_t first = 0, left = 0, last = 0;
    ArrayPieces(std::vector<CKLinkPiece>& p, std::vector<char>& t, const std::vector<char>& s)
        : pieces(p), taken(t), sole(s), left(p.size()) {
        taken.assign(p.size(), 0);
    }
    bool TakenSole() const { return sole[last] != 0; }
    bool Empty() const { return left == 0; }
    CKLinkPiece TakeFirst() { return Take(first); }
    template <typename Look>
    void Each(Look look) const {
        for (size_t i = first; i < pieces.size(); ++i)
            if (!taken[i] && look(i, &pieces[i])) return;
    }
    // first stays at the first piece left.
    CKLinkPiece Take(size_t i) {
        taken[i] = 1;
        last = i;
        --left;
        while (first < pieces.size() && taken[first]) ++first;
        return pieces[i];
    }
};

template <typename Pieces, typename Where>
CKLoop* PiecesTraceOne(Pieces& pieces, bool take, Where none, TakenOrder* order) {
    if (pieces.Empty()) return nullptr;
    CKList* edges = ListNew();
    if (!edges) return nullptr;
    const double m = ModelTol();
    CKLinkPiece piece = pieces.TakeFirst();
    const CKPoint start = piece.firstPoint;
    bool closed = false;
    // Every step takes one piece out: bounded by their count.
    for (;;) {
        LinkRangeEdges(piece.firstEdge, &piece.firstParam, piece.secondEdge, &piece.secondParam, 0, edges, take, order,
                       pieces.TakenSole());
        const CKPoint end = piece.secondPoint;
        if (Near(start, end, OffsetShortEdgeFactor() * m)) {
            closed = true;
            break;
        }
        Where best = none;
        bool found = false;
        double bestDistance = OffsetShortEdgeFactor() * m;
        pieces.Each([&](Where at, const CKLinkPiece* p) {
            const double d = PointDistance(p->firstPoint, end);
            if (d <= 0.1 * m) {
                best = at;
                found = true;
                return true;
            }
            if (d <= bestDistance) {
                bestDistance = d;
                best = at;
                found = true;
            }
            return false;
        });
        if (!found) break;
        piece = pieces.Take(best);
    }
    if (ListCount(edges) == 0) {
        ListFree(edges);
        return nullptr;
    }
    CKLoop* loop = LoopNew(nullptr, edges);
    if (!loop) {
        ListFreeWith(edges, EdgeFreeElement);
        return nullptr;
    }
    loop->closed = closed ? 1 : 0;
    return loop;
}

CKLoop* TraceOne(ListPieces& pieces, bool take, TakenOrder* order) {
    return PiecesTraceOne(pieces, take, static_cast<CKNode*>(nullptr), order);
}
CKLoop* TraceOne(ArrayPieces& pieces, bool take, TakenOrder* order) { return PiecesTraceOne(pieces, take, size_t{0}, order); }

template <typename Pieces>
CKList* PiecesTrace(Pieces& pieces, CKList* out, bool take, TakenOrder* order = nullptr) {
    if (!out) out = ListNew();
    if (!out) return out;
    while (!pieces.Empty()) {
        CKLoop* loop = TraceOne(pieces, take, order);
        if (!loop) continue;
        if (loop->closed && !LoopAreaClearlyAboveTol(loop) && std::fabs(LoopSignedArea(loop)) <= ModelTol()) {
            LoopFree(loop);
            continue;
        }
        if (!ListAppend(out, loop)) LoopFree(loop);
    }
    return out;
}

CKList* PiecesTraceList(CKList* pieces, CKList* out, bool take) {
    if (!out) out = ListNew();
    if (!out || !pieces) return out;
    ListPieces list{pieces};
    return PiecesTrace(list, out, take);
}

}  // namespace

CKLoop* PiecesTraceOneLoop(CKList* pieces) {
    if (!pieces) return nullptr;
    ListPieces list{pieces};
    return TraceOne(list, false, nullptr);
}
CKList* PiecesTraceLoops(CKList* pieces, CKList* out) { return PiecesTraceList(pieces, out, false); }
CKList* PiecesTraceLoopsTaking(CKList* pieces, CKList* out) { return PiecesTraceList(pieces, out, true); }

namespace {

// The tracing's marks of the entries taken and the order of the loops' edges, kept from one call to
// the next (see offset_scratch.h).
struct TraceScratch {
    std::vector<char> taken;
    std::vector<char> sole;
    std::vector<std::pair<const CKLoop*, size_t>> loops;
    TakenOrder order;
    bool busy = false;

    void Trim() {
        ScratchTrim(taken);
        ScratchTrim(sole);
        ScratchTrim(loops);
        ScratchTrim(order.spans);
        ScratchTrim(order.nodes);
        ScratchTrim(order.gone);
    }
};

}  // namespace

CKList* PiecesTraceArrayTaking(std::vector<CKLinkPiece>& pieces, CKList* out) {
    thread_local TraceScratch kept;
    OffsetScratch<TraceScratch> scratch(kept);
    TraceScratch& k = scratch.Get();
    // Which entries are the only ones of their loops, by the loops sorted: only equal loops meet
    // in the order, whatever it is.
    k.loops.clear();
    for (size_t i = 0; i < pieces.size(); ++i)
        k.loops.emplace_back(pieces[i].firstEdge ? pieces[i].firstEdge->loop : nullptr, i);
    std::sort(k.loops.begin(), k.loops.end(),
              [](const std::pair<const CKLoop*, size_t>& a, const std::pair<const CKLoop*, size_t>& b) {
                  return std::less<const CKLoop*>()(a.first, b.first);
              });
    k.sole.assign(pieces.size(), 0);
    for (size_t i = 0; i < k.loops.size(); ++i) {
        const bool alone = (i == 0 || k.loops[i - 1].first != k.loops[i].first) &&
                           (i + 1 == k.loops.size() || k.loops[i + 1].first != k.loops[i].first);
        if (alone && k.loops[i].first) k.sole[k.loops[i].second] = 1;
    }
    ArrayPieces array(pieces, k.taken, k.sole);
    k.order.Clear();
    return PiecesTrace(array, out, true, &k.order);
}


CKList* LoopListsTraceKept(CKList* list1, CKList* list2, CKList* out) {
    if (!out) out = ListNew();
    if (!out) return nullptr;
    CKList* pieces = ListNew();
    if (!pieces) return out;
    for (CKNode* n = ListHead(list1); n; n = NodeNext(n))
        LoopCollectKeptPieces(static_cast<CKLoop*>(NodeData(n)), LinkPieceKeptFirst, pieces);
    for (CKNode* n = ListHead(list2); n; n = NodeNext(n))
        LoopCollectKeptPieces(static_cast<CKLoop*>(NodeData(n)), LinkPieceKeptSecond, pieces);
    PiecesTraceLoops(pieces, out);
    ListFreeWith(pieces, MemFree);
    return out;
}

void LoopDropDuplicateLinks(CKLoop* loop) {
    if (!loop || !loop->links) return;
    constexpr int32_t touch = 32 | 64 | 128 | 256;
    const double m = ModelTol();
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n))
        if (LinkAt(n)->status & touch) LinkDrop(LinkAt(n), true);
    // Forward: links at the place of a touch before them; backward: after them.
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) {
        if (!(LinkAt(n)->status & touch)) continue;
        for (CKNode* k = NodeNext(n); k; k = NodeNext(k))
            if (NearXY(LinkAt(k)->point, LinkAt(n)->point, m)) LinkDrop(LinkAt(k), true);
    }
    for (CKNode* n = ListTail(loop->links); n; n = NodePrev(n)) {
        if (!(LinkAt(n)->status & touch)) continue;
        for (CKNode* k = NodePrev(n); k; k = NodePrev(k))
            if (NearXY(LinkAt(k)->point, LinkAt(n)->point, m)) LinkDrop(LinkAt(k), true);
    }
    LoopRemoveDroppedLinks(loop, true);
}

int CornerPolygonLines(const CKCurve* arc, const CKOffsetOptions* options, CKCurve** lines) {
    if (!arc || !options || options->cornerStyle == 0 || !lines) return 0;
    CKPoint points[4];
    return PolygonLines(points, CurveArcControlPolygon(arc, options->cornerStyle == 1 ? 3 : 4, points), lines);
}

int PolygonLines(const CKPoint* points, int n, CKCurve** lines) {
    if (n < 3) return 0;
    for (int i = 0; i < 3; ++i) lines[i] = nullptr;
    for (int i = 0; i + 1 < n; ++i) {
        lines[i] = CurveLineFromPoints(points[i], points[i + 1]);
        if (!lines[i]) {
            for (int k = 0; k < 3; ++k) {
                CurveFree(lines[k]);
                lines[k] = nullptr;
            }
            return 0;
        }
    }
    return n - 1;
}

int CornerToPolygon(const CKCurve* curve, const CKOffsetOptions* options, int done, CKList* pieces) {
    if (!done || !curve || curve->type != kCurveCorner || !options || options->cornerStyle == 0 || !pieces) return done;
    CKNode* last = ListTail(pieces);
    auto* arc = last ? static_cast<CKCurve*>(NodeData(last)) : nullptr;
    CKCurve* lines[3] = {nullptr, nullptr, nullptr};
    const int k = CornerPolygonLines(arc, options, lines);
    if (k == 0) return done;
    last->data = lines[0];
    for (int i = 1; i < k; ++i)
        if (!ListAppend(pieces, lines[i])) CurveFree(lines[i]);
    CurveFree(arc);
    return 1;
}

int LoopListClassifyPoint(const CKList* loops, CKPoint point) {
    const auto* first = static_cast<const CKLoop*>(ListFirstData(loops));
    if (!first) return 3;
    if (first->closed) {
        CKRegion view{const_cast<CKList*>(loops), nullptr, 0};
        const int code = RegionClassifyPointRays(&view, point);
        if (LoopOrientation(first) == 1 && code < 2) return 1 - code;
        return code;
    }
    CKEdgePos pos{};
    CKPoint near{}, tangent{};
    if (!LoopListNearest(loops, point, true, &pos, &near) || !pos.edge || !EdgeTangentAt(pos.edge, &pos.param, &tangent))
        return 3;
    if (NearXY(point, near, ModelTol())) return 2;
    return VecCross(VecSub(point, near), tangent) > 0.0 ? 1 : 0;
}

bool EdgeMidPointBetween(const CKEdge* edge, const CKParam* t, const CKParam* u, CKPoint* point) {
    if (!edge || !t || !u || !point) return false;
    CKParam mid{(t->value + u->value) / 2.0, (t->index + u->index) / 2};
    EdgeSyncParam(edge, &mid);
    return EdgePointAt(edge, &mid, point);
}

bool LinkPieceMid(const CKLink* a, const CKLink* b, CKPoint* point, CKEdgePos* position) {
    if (!a || !b || !a->edge || !b->edge) return false;
    const double r = Resolution();
    CKEdge* edge = nullptr;
    CKParam from{}, to{};
    if (a->edge == b->edge) {
        if (std::fabs(a->param.value - b->param.value) <= r) return false;
        edge = a->edge;
        from = a->param;
        to = b->param;
    } else {
        const CKParam aEnd = EdgeEndParam(a->edge), bStart = EdgeStartParam(b->edge);
        const bool aAtEnd = std::fabs(a->param.value - aEnd.value) <= r;
        const bool bAtStart = std::fabs(b->param.value - bStart.value) <= r;
        if (aAtEnd && bAtStart) {
            CKEdge* between = EdgeNext(a->edge);
            if (!between || between == b->edge) return false;
            edge = between;
            from = EdgeStartParam(between);
            to = EdgeEndParam(between);
        } else if (EdgeLength(a->edge, &a->param, &aEnd) >= EdgeLength(b->edge, &bStart, &b->param)) {
            edge = a->edge;
            from = a->param;
            to = aEnd;
        } else {
            edge = b->edge;
            from = bStart;
            to = b->param;
        }
    }
    CKParam mid{(from.value + to.value) / 2.0, (from.index + to.index) / 2};
    EdgeSyncParam(edge, &mid);
    CKPoint p{};
    if (!EdgePointAt(edge, &mid, &p)) return false;
    if (point) *point = p;
    if (position) *position = CKEdgePos{edge, mid};
    return true;
}

void LinkPairClassify(CKLink* a, CKLink* b, const CKList* loops) {
    if (!a || !b) return;
    const int32_t sa = a->status, sb = b->status;
    if (((sa & 8) && (sb & 2)) || ((sa & 16) && (sb & 4)) || ((sa & 32) && (sb & 64)) || ((sa & 128) && (sb & 256)))
        return;
    CKPoint mid{};
    CKEdgePos pos{};
    if (!LinkPieceMid(a, b, &mid, &pos)) return;
    switch (LoopListClassifyPoint(loops, mid)) {
        case 0:
            LinkSetStatus(a, 8, 0);
            LinkSetStatus(b, 2, 0);
            break;
        case 1:
            LinkSetStatus(a, 16, 0);
            LinkSetStatus(b, 4, 0);
            break;
        case 2: {
            CKPoint t{}, u{}, near{};
            CKEdgePos other{};
            EdgeTangentAt(pos.edge, &pos.param, &t);
            if (LoopListNearest(loops, mid, true, &other, &near) && other.edge) EdgeTangentAt(other.edge, &other.param, &u);
            const bool same = VecDot(t, u) > 0.0;
            LinkSetStatus(a, same ? 32 : 128, 0);
            LinkSetStatus(b, same ? 64 : 256, 0);
            break;
        }
        default:
            break;
    }
}

namespace {

bool EdgeMiddle(const CKEdge* e, CKPoint* point) { return EdgeMidPoint(e, point); }

bool SameEdgeMean(const CKEdge* e, const CKParam* t, const CKParam* u, CKPoint* point) {
    return EdgeMidPointBetween(e, t, u, point);
}

}  // namespace

CKLink* LoopFirstLinkPoint(const CKLoop* loop, CKPoint* point) {
    CKPoint p{};
    CKLink* result = nullptr;
    CKEdge* first = loop ? LoopFirstEdge(loop) : nullptr;
    if (!first) return nullptr;
    CKNode* head = ListHead(loop->links);
    if (!head) {
        LoopStartPointFast(loop, &p);
    } else {
        CKLink* l = LinkAt(head);
        const CKParam start = EdgeStartParam(first);
        if (l->edge != first) {
            EdgeMiddle(first, &p);
        } else if (std::fabs(l->param.value - start.value) > Resolution()) {
            SameEdgeMean(first, &start, &l->param, &p);
        } else {
            result = l;
            CKNode* next = NodeNext(head);
            if (next && LinkAt(next)->edge == first) {
                SameEdgeMean(first, &l->param, &LinkAt(next)->param, &p);
            } else {
                EdgeMiddle(first, &p);
            }
        }
    }
    if (point) *point = p;
    return result;
}

CKLink* LoopLastLinkPoint(const CKLoop* loop, CKPoint* point) {
    CKPoint p{};
    CKLink* result = nullptr;
    CKEdge* last = loop ? LoopLastEdge(loop) : nullptr;
    if (!last) return nullptr;
    CKNode* tail = ListTail(loop->links);
    if (!tail) {
        LoopEndPointFast(loop, &p);
    } else {
        CKLink* l = LinkAt(tail);
        const CKParam end = EdgeEndParam(last);
        if (l->edge != last) {
            EdgeMiddle(last, &p);
        } else if (std::fabs(l->param.value - end.value) > Resolution()) {
            SameEdgeMean(last, &l->param, &end, &p);
        } else {
            result = l;
            CKNode* prev = NodePrev(tail);
            if (prev && LinkAt(prev)->edge == last) {
                SameEdgeMean(last, &LinkAt(prev)->param, &l->param, &p);
            } else {
                EdgeMiddle(last, &p);
            }
        }
    }
    if (point) *point = p;
    return result;
}

namespace {

// The shared form of LoopStartLink (start) and LoopEndLink.
void LoopEndSideLink(CKLoop* loop, const CKList* loops, bool start) {
    if (!loop || !LoopFirstEdge(loop)) return;
    CKPoint p{};
    CKLink* l = start ? LoopFirstLinkPoint(loop, &p) : LoopLastLinkPoint(loop, &p);
    if (l) {
        LinkUnmate(l);
        l->status &= ~kLinkDropped;
        if (l->status & (start ? (8 | 16 | 32) : (2 | 4 | 64))) return;
    }
    const int code = LoopListClassifyPoint(loops, p);
    if (code != 0 && code != 1) return;
    const int32_t bit = start ? (code == 0 ? 8 : 16) : (code == 0 ? 2 : 4);
    if (l) {
        LinkSetStatus(l, bit, 0);
        return;
    }
    CKEdge* e = start ? LoopFirstEdge(loop) : LoopLastEdge(loop);
    const CKParam t = start ? EdgeStartParam(e) : EdgeEndParam(e);
    LinkPairNew(e, &t, nullptr, nullptr, bit, nullptr);
}

}  // namespace

void LoopStartLink(CKLoop* loop, const CKList* loops) { LoopEndSideLink(loop, loops, true); }
void LoopEndLink(CKLoop* loop, const CKList* loops) { LoopEndSideLink(loop, loops, false); }

void LoopEndLinks(CKLoop* loop, const CKList* loops) {
    LoopStartLink(loop, loops);
    LoopEndLink(loop, loops);
    if (loops || !loop || ListCount(loop->links) < 2) return;
    CKLink* first = LinkAt(ListHead(loop->links));
    CKLink* last = LinkAt(ListTail(loop->links));
    if (!first->mate && !last->mate) {
        first->mate = last;
        last->mate = first;
    }
}

void LoopClassifyLinkPairs(CKLoop* loop, const CKList* loops) {
    if (!loop) return;
    LoopEndLinks(loop, loops);
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) {
        CKNode* next = NodeNext(n);
        if (!next) {
            if (!loop->closed || ListCount(loop->links) < 2) break;
            next = ListHead(loop->links);
        }
        LinkPairClassify(LinkAt(n), LinkAt(next), loops);
    }
}

void LoopListsClassifyLinkPairs(CKList* list1, CKList* list2) {
    for (CKNode* n = ListHead(list1); n; n = NodeNext(n)) LoopClassifyLinkPairs(static_cast<CKLoop*>(NodeData(n)), list2);
    for (CKNode* n = ListHead(list2); n; n = NodeNext(n)) LoopClassifyLinkPairs(static_cast<CKLoop*>(NodeData(n)), list1);
}

void LoopListsCleanLinks(CKList* list1, CKList* list2) {
    LoopListCleanLinks(list1);
    LoopListCleanLinks(list2);
    LoopListsClassifyLinkPairs(list1, list2);
}

void LoopListsLinkAndClassify(CKList* list1, CKList* list2) {
    if (!list1 || !list2) return;
    LoopListsLink(list1, list2);
    LoopListsCleanLinks(list1, list2);
    for (CKNode* n = ListHead(list1); n; n = NodeNext(n)) LoopRemoveDroppedLinks(static_cast<CKLoop*>(NodeData(n)), true);
    for (CKNode* n = ListHead(list2); n; n = NodeNext(n)) LoopRemoveDroppedLinks(static_cast<CKLoop*>(NodeData(n)), true);
}

namespace {

bool AtStart(const CKEdge* e, const CKParam& t) { return std::fabs(t.value - EdgeStartParam(e).value) <= ModelTol(); }
bool AtEnd(const CKEdge* e, const CKParam& t) { return std::fabs(t.value - EdgeEndParam(e).value) <= ModelTol(); }

// Whether two links of one loop sit at the same place, p before q along the loop.
bool SamePlace(const CKLink* p, const CKLink* q) {
    if (p->edge == q->edge) return std::fabs(p->param.value - q->param.value) <= ModelTol();
    return EdgeNext(p->edge) == q->edge && AtEnd(p->edge, p->param) && AtStart(q->edge, q->param);
}

bool MeanPoint(const CKEdge* e, const CKParam& t, const CKParam& u, CKPoint* point) {
    return EdgeMidPointBetween(e, &t, &u, point);
}

}  // namespace

bool LinkPieceBeforePoint(const CKNode* node, CKPoint* point) {
    const CKLink* l = node ? LinkAt(node) : nullptr;
    if (!l || !l->edge || !l->edge->loop || !point) return false;
    const CKLoop* loop = l->edge->loop;
    const CKLink* p = nullptr;
    for (CKNode* n = NodePrev(node); n && !p; n = NodePrev(n))
        if (!SamePlace(LinkAt(n), l)) p = LinkAt(n);
    const bool lAtStart = AtStart(l->edge, l->param);
    if (p) {
        CKEdge* le = l->edge;
        CKParam lt = l->param;
        if (lAtStart && EdgePrev(le)) {
            le = EdgePrev(le);
            lt = EdgeEndParam(le);
        }
        CKEdge* pe = p->edge;
        CKParam pt = p->param;
        if (AtEnd(pe, pt) && EdgeNext(pe)) {
            pe = EdgeNext(pe);
            pt = EdgeStartParam(pe);
        }
        if (pe != le) return EdgeStartPointFast(le, point);
        return MeanPoint(le, pt, lt, point);
    }
    if (!lAtStart) return MeanPoint(l->edge, EdgeStartParam(l->edge), l->param, point);
    if (l->edge != LoopFirstEdge(loop)) return EdgeMidPoint(EdgePrev(l->edge), point);
    if (!loop->closed) return false;
    CKEdge* last = LoopLastEdge(loop);
    const CKLink* tail = static_cast<const CKLink*>(ListLastData(loop->links));
    if (tail && tail != l && tail->edge == last) return MeanPoint(last, tail->param, EdgeEndParam(last), point);
    return EdgeMidPoint(last, point);
}

bool LinkPieceAfterPoint(const CKNode* node, CKPoint* point) {
    const CKLink* l = node ? LinkAt(node) : nullptr;
    if (!l || !l->edge || !l->edge->loop || !point) return false;
    const CKLoop* loop = l->edge->loop;
    const CKLink* q = nullptr;
    for (CKNode* n = NodeNext(node); n && !q; n = NodeNext(n))
        if (!SamePlace(l, LinkAt(n))) q = LinkAt(n);
    const bool lAtEnd = AtEnd(l->edge, l->param);
    if (q) {
        CKEdge* le = l->edge;
        CKParam lt = l->param;
        if (lAtEnd && EdgeNext(le)) {
            le = EdgeNext(le);
            lt = EdgeStartParam(le);
        }
        CKEdge* qe = q->edge;
        CKParam qt = q->param;
        if (AtStart(qe, qt) && EdgePrev(qe)) {
            qe = EdgePrev(qe);
            qt = EdgeEndParam(qe);
        }
        if (qe != le) return EdgeEndPointFast(le, point);
        return MeanPoint(le, lt, qt, point);
    }
    if (!lAtEnd) return MeanPoint(l->edge, l->param, EdgeEndParam(l->edge), point);
    if (l->edge != LoopLastEdge(loop)) return EdgeMidPoint(EdgeNext(l->edge), point);
    if (!loop->closed) return false;
    CKEdge* first = LoopFirstEdge(loop);
    const CKLink* head = static_cast<const CKLink*>(ListFirstData(loop->links));
    if (head && head != l && head->edge == first) return MeanPoint(first, EdgeStartParam(first), head->param, point);
    return EdgeMidPoint(first, point);
}

namespace {

int SideOf(const CKNode* n, const CKList* loops, bool before) {
    CKPoint p{};
    if (!(before ? LinkPieceBeforePoint(n, &p) : LinkPieceAfterPoint(n, &p))) return 3;
    if (loops) return LoopListClassifyPoint(loops, p);
    const CKLink* mate = LinkAt(n)->mate;
    if (!mate || !mate->edge || !mate->edge->loop) return 3;
    return LoopSidePoint(mate->edge->loop, p);
}

int WalkSides(const CKNode* node, const CKList* loops, bool before) {
    if (!node) return 3;
    const CKLink* l = LinkAt(node);
    const CKList* links = l->edge && l->edge->loop ? l->edge->loop->links : nullptr;
    if (!links) return 3;
    // From the node towards one end of the list, then from the other end back to the node.
    const CKNode* n = node;
    const int count = ListCount(links);
    for (int i = 0; i < count && n; ++i) {
        const int code = SideOf(n, loops, before);
        if (code == 0 || code == 1) return code;
        n = before ? (NodePrev(n) ? NodePrev(n) : ListTail(links)) : (NodeNext(n) ? NodeNext(n) : ListHead(links));
    }
    return 3;
}

}  // namespace

int LinkPieceBeforeSide(const CKNode* node, const CKList* loops) { return WalkSides(node, loops, true); }
int LinkPieceAfterSide(const CKNode* node, const CKList* loops) { return WalkSides(node, loops, false); }

void LoopLinkStatus(CKNode* node, const CKList* loops) {
    CKLink* l = node ? LinkAt(node) : nullptr;
    if (!l || (l->status & kLinkDropped) || !l->edge || !l->edge->loop) return;
    if (ListCount(l->edge->loop->links) == 1) {
        LinkDrop(l, true);
        return;
    }
    const int before = (l->status & 2) ? 0 : (l->status & 4) ? 1 : LinkPieceBeforeSide(node, loops);
    const int after = (l->status & 8) ? 0 : (l->status & 16) ? 1 : LinkPieceAfterSide(node, loops);
    if (before == 0) l->status |= 2;
    if (before == 1) l->status |= 4;
    if (after == 0) l->status |= 8;
    if (after == 1) l->status |= 16;
    if (before == after && before <= 2) LinkDrop(l, true);
}

void LoopClassifyLinks(CKLoop* loop, const CKList* loops) {
    if (!loop || !loop->links) return;
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) LoopLinkStatus(n, loops);
}

}  // namespace velmora::kernel
