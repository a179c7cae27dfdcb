#include "kernel/regions/loop_geometry.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/edge_joins.h"
#include "kernel/curves/edge_queries.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/offset_ends.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/splines/bulge_segments.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::kernel {

namespace {

CKLine* LineOf(const CKCurve* c) { return static_cast<CKLine*>(c->geometry); }
CKArc* ArcOf(const CKCurve* c) { return static_cast<CKArc*>(c->geometry); }
bool IsLineOrArc(const CKCurve* c) { return c && (c->type == kCurveLine || c->type == kCurveArc); }

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }

}  // namespace

// ---- Cleaning and chaining ----

namespace {

// A loop's clean-up asks each edge's length up to three times: as the first and as the second
// of two neighbours that might merge, and whether it is short. An arc's length goes through its
// bulge segments, so each edge's answers, with its kind, are found once here when the walk first
// meets it and handed on to the next step; a merge makes a new curve and finds them again. Neither
// has a side effect, so finding one the walk would not have asked changes nothing. A line whose
// larger coordinate difference already exceeds the tolerance is long without its square root:
// the rounded hypotenuse is never below the larger leg. So is a whole arc (parameters 0 to 1)
// whose chord's larger leg clearly exceeds it: its length is the chord times
// (1 + b^2) atan(b) / b, never below 1, and the rounding of that product takes off a few units
// in the last place at most. The answers are those of EdgesMergeable's lengths' test and of
// EdgeIsShort.
struct EdgeLength {
    bool longer = false;   // longer than the tolerance
    bool shorter = false;  // a line or an arc no longer than it
    [[gnu::always_inline]] void Find(const CKEdge* e, double tolerance) {
        longer = shorter = false;
        const CKCurve* c = e ? e->curve : nullptr;
        if (!c) return;
        if (c->type == kCurveLine && c->start.value <= c->end.value) {
            const CKLine* line = LineOf(c);
            const double dx = std::fabs(line->start.x - line->end.x), dy = std::fabs(line->start.y - line->end.y);
            if ((dx > dy ? dx : dy) * (c->end.value - c->start.value) > tolerance) {
                longer = true;
                return;
            }
        } else if (c->type == kCurveArc) {
            if (c->start.value == 0.0 && c->end.value == 1.0 && !ArcOf(c)->zeroRadius) {
                const CKBulgeSegment& seg = ArcOf(c)->segment;
                const double dx = std::fabs(seg.start.x - seg.end.x), dy = std::fabs(seg.start.y - seg.end.y);
                if ((dx > dy ? dx : dy) * (1.0 - 1e-12) > tolerance) {
                    longer = true;
                    return;
                }
            }
        } else {
            longer = CurveLength(c) > tolerance;
            shorter = c->type == kCurveLine && EdgeIsShort(e, tolerance);
            return;
        }
        const double length = CurveLength(c);
        longer = length > tolerance;
        shorter = length <= tolerance;
    }
};

// Unit tangents that turn by less than the merge tolerances' sine and cosine; a tangent that does
// not normalise fails. The cross and dot products of the tangents as they are decide it without
// the square roots where the turn is backwards or clear of the limits: against the product of the
// Manhattan sizes (never below the lengths' product) a sine above 2e-4 fails, against the product
// of the larger legs (never above it) a sine up to 1e-4 passes, and its cosine then lies within
// 1e-8 of 1. Rounding moves the products by a few units in the last place of the sizes' product
// and the units' sine and cosine by a few more, far inside both margins; the scale's bounds keep
// the products clear of overflow and of the subnormals.
bool TangentsContinue(CKPoint t1, CKPoint t2) {
    const double res = Resolution();
    const double s1 = std::fabs(t1.x) + std::fabs(t1.y), s2 = std::fabs(t2.x) + std::fabs(t2.y);
    if (s1 <= res || s2 <= res) return false;
    const double scale = s1 * s2;
    if (scale > 1e-200 && scale < 1e200) {
        const double sine = std::fabs(VecCross(t1, t2)), cosine = VecDot(t1, t2);
        if (cosine <= 0.0 || sine > 2e-4 * scale) return false;
        const double x1 = std::fabs(t1.x), y1 = std::fabs(t1.y), x2 = std::fabs(t2.x), y2 = std::fabs(t2.y);
        if (sine <= 1e-4 * ((x1 > y1 ? x1 : y1) * (x2 > y2 ? x2 : y2))) return true;
    }
    CKPoint u1, u2;
    if (!VecNormalise(t1, &u1) || !VecNormalise(t2, &u2)) return false;
    return 1.0 - VecDot(u1, u2) < kMergeCosineTolerance && std::fabs(VecCross(u1, u2)) < kMergeSineTolerance;
}

// EdgesMergeable once its lengths' test has passed. Two lines give their ends and tangents as
// EdgeEndPointTangent and EdgeStartPointTangent would, and ends that coincide are at distance 0.
bool MergeableOnceShort(const CKEdge* e1, const CKEdge* e2, double tolerance) {
    const CKCurve* c1 = e1->curve;
    const CKCurve* c2 = e2->curve;
    if (c1->type != c2->type || !IsLineOrArc(c1)) return false;
    if (c1->type == kCurveArc) {
        CKPoint m1, m2;
        if (!CurveArcCentre(c1, &m1) || !CurveArcCentre(c2, &m2)) return false;
        if (PointDistance(m1, m2) >= tolerance) return false;
        if (std::fabs(CurveArcRadius(c1) - CurveArcRadius(c2)) >= tolerance) return false;
    }
    CKPoint p1, p2, t1, t2;
    if (LineEdgeTangent(e1, &t1) && LineEdgeTangent(e2, &t2)) {
        EdgeEndPointFast(e1, &p1);
        EdgeStartPointFast(e2, &p2);
    } else if (!EdgeEndPointTangent(e1, &p1, &t1) || !EdgeStartPointTangent(e2, &p2, &t2)) {
        return false;
    }
    const double gap = p1.x == p2.x && p1.y == p2.y ? 0.0 : PointDistance(p1, p2);
    if (gap >= tolerance) return false;
    return TangentsContinue(t1, t2);
}

// EdgePairJoin without the square root where the ends already coincide; in line in the walk that
// cleans and joins.
[[gnu::always_inline]] inline double PairJoinOnce(CKEdge* e1, CKEdge* e2) {
    CKPoint a, b;
    if (!EdgeEndPointFast(e1, &a) || !EdgeStartPointFast(e2, &b)) return 0.0;
    if (a.x == b.x && a.y == b.y) return 0.0;
    const double gap = PointDistance(a, b);
    if (gap > 0.0) CurvesMatchEnds(e1->curve, e1->sense == 1 ? 1 : -1, e2->curve, e2->sense == 1 ? 1 : -1);
    return gap;
}

// An edge's start and end as EdgeStartPointFast and EdgeEndPointFast give them, in one read of
// the record: an arc's test of whether its segment's ends are its points (ArcRecordEndExact's)
// is made once for both. The walk that cleans and joins wants every kept edge's start at its
// joint with the one before and its end at the next joint, only to compare the two and measure
// the gap: there a zero's sign, which the evaluation may give otherwise than the record, does
// not count, so an end on an axis is the record's too.
struct EdgeEnds {
    CKPoint start, end;
    bool startOk, endOk;
};

[[gnu::always_inline]] inline EdgeEnds EdgeEndsFast(const CKEdge* e) {
    EdgeEnds r;
    const CKCurve* c = e ? e->curve : nullptr;
    if (c && c->geometry) {
        const double a = e->sense == 1 ? c->start.value : c->end.value;
        const double b = e->sense == 1 ? c->end.value : c->start.value;
        if (c->type == kCurveLine) {
            r.start = offset_ends_detail::LinePoint(LineOf(c), a);
            r.end = offset_ends_detail::LinePoint(LineOf(c), b);
            r.startOk = r.endOk = true;
            return r;
        }
        const CKArc* arc = ArcOf(c);
        const CKBulgeSegment& g = arc->segment;
        constexpr double big = 1e300;
        if (c->type == kCurveArc && !arc->zeroRadius && std::fabs(g.start.x) < big && std::fabs(g.start.y) < big &&
            std::fabs(g.end.x) < big && std::fabs(g.end.y) < big && std::isfinite(g.bulge)) {
            const auto plain = [&g](double t, CKPoint* p) {
                if (t != 0.0 && t != 1.0) return false;
                *p = t == 0.0 ? g.start : g.end;
                return true;
            };
            r.startOk = plain(a, &r.start) || EdgeStartPoint(e, &r.start);
            r.endOk = plain(b, &r.end) || EdgeEndPoint(e, &r.end);
            return r;
        }
    }
    r.startOk = EdgeStartPointFast(e, &r.start);
    r.endOk = EdgeEndPointFast(e, &r.end);
    return r;
}

// The join of the last edge with the first, where their ends are that close; the gap closed.
template <typename Join>
double JoinLastToFirst(CKList* edges, double tolerance, Join join) {
    if (ListCount(edges) < 2) return 0.0;
    CKEdge* last = static_cast<CKEdge*>(ListLastData(edges));
    CKEdge* first = static_cast<CKEdge*>(ListFirstData(edges));
    CKPoint e, s;
    if (EdgeEndPointFast(last, &e) && EdgeStartPointFast(first, &s) && PointDistance(e, s) <= tolerance)
        return join(last, first);
    return 0.0;
}

// The joins of each edge with the next and, where the ends are that close, of the last with the
// first; the largest gap closed.
template <typename Join>
double JoinNeighbours(CKList* edges, double tolerance, Join join) {
    double largest = 0.0;
    for (CKNode* n = ListHead(edges); n && NodeNext(n); n = NodeNext(n)) {
        const double gap = join(EdgeAt(n), EdgeAt(NodeNext(n)));
        if (gap > largest) largest = gap;
    }
    const double gap = JoinLastToFirst(edges, tolerance, join);
    if (gap > largest) largest = gap;
    return largest;
}

// A point's two coordinates together, as the walk over plain edges compares and carries them:
// each lane's products and sum are the scalar ones, (1 - t) a + t b as LinePoint finds them.
#if defined(__SSE2__)
using Lanes = __m128d;
[[gnu::always_inline]] inline Lanes LanesOf(const CKPoint& p) { return _mm_loadu_pd(&p.x); }
[[gnu::always_inline]] inline Lanes LineLanes(const CKLine* l, double t) {
    return _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.0 - t), _mm_loadu_pd(&l->start.x)),
                      _mm_mul_pd(_mm_set1_pd(t), _mm_loadu_pd(&l->end.x)));
}
[[gnu::always_inline]] inline bool SameLanes(Lanes a, Lanes b) { return _mm_movemask_pd(_mm_cmpeq_pd(a, b)) == 3; }
[[gnu::always_inline]] inline void StoreLanes(Lanes a, CKPoint* p) { _mm_storeu_pd(&p->x, a); }
#else
using Lanes = CKPoint;
inline Lanes LanesOf(const CKPoint& p) { return p; }
inline Lanes LineLanes(const CKLine* l, double t) { return offset_ends_detail::LinePoint(l, t); }
inline bool SameLanes(Lanes a, Lanes b) { return a.x == b.x && a.y == b.y; }
inline void StoreLanes(Lanes a, CKPoint* p) { *p = a; }
#endif

// EdgesMatchEnds in one walk. An edge is final once the walk has left it: a merge or a removal
// reads and changes only the edge at hand and the next, and a merge reads the edge's start, which
// its join with the edge before moves. So each kept edge is joined with the kept one before it as
// the walk leaves it, the joins in the order a walk over the cleaned list makes them; the last
// with the first comes after all.
double MatchEndsOnce(CKList* edges, double tolerance) {
    double largest = 0.0;
    if (ListCount(edges) >= 2) {
        // here tells of the edge at hand, ahead of the next once asked.
        CKNode* n = ListHead(edges);
        EdgeLength here, ahead;
        bool aheadKnown = false;
        here.Find(EdgeAt(n), tolerance);
        CKEdge* kept = nullptr;
        EdgeEnds keptEnd{};  // endOk false: the kept edge's end is read afresh
        while (n) {
            // Most edges of a cleaned loop are longer than the tolerance, lines or whole arcs, and
            // start where the kept one before ends, with flags like the next's, itself such an
            // edge: a step there only keeps the edge and its end. Those steps run here on their
            // own, the others below; a step here answers as the one below would, field for field.
            if (kept && keptEnd.endOk && here.longer && !here.shorter) {
                CKNode* at = n;
                Lanes end = LanesOf(keptEnd.end);
                for (CKNode* ahead = at->next; ahead; ahead = at->next) {
                    const CKEdge* e = EdgeAt(at);
                    const CKEdge* f = EdgeAt(ahead);
                    if (!e || !f) break;
                    const CKCurve* c = e->curve;
                    const CKCurve* d = f->curve;
                    if (!c || !d || e->flags != f->flags || !c->geometry) break;
                    // EdgeLength's first answers for the next: longer without its length.
                    if (d->type == kCurveLine) {
                        if (!(d->start.value <= d->end.value)) break;
                        const CKLine* g = LineOf(d);
                        const double dx = std::fabs(g->start.x - g->end.x), dy = std::fabs(g->start.y - g->end.y);
                        if (!((dx > dy ? dx : dy) * (d->end.value - d->start.value) > tolerance)) break;
                    } else if (d->type == kCurveArc) {
                        if (!(d->start.value == 0.0 && d->end.value == 1.0) || ArcOf(d)->zeroRadius) break;
                        const CKBulgeSegment& g = ArcOf(d)->segment;
                        const double dx = std::fabs(g.start.x - g.end.x), dy = std::fabs(g.start.y - g.end.y);
                        if (!((dx > dy ? dx : dy) * (1.0 - 1e-12) > tolerance)) break;
                    } else {
                        break;
                    }
                    // EdgeEndsFast's ends of a line, or of an arc at its record's ends.
                    const double a = e->sense == 1 ? c->start.value : c->end.value;
                    const double b = e->sense == 1 ? c->end.value : c->start.value;
                    Lanes from, to;
                    if (c->type == kCurveLine) {
                        from = LineLanes(LineOf(c), a);
                        to = LineLanes(LineOf(c), b);
                    } else if (c->type == kCurveArc) {
                        const CKArc* arc = ArcOf(c);
                        const CKBulgeSegment& g = arc->segment;
                        constexpr double big = 1e300;
                        if (arc->zeroRadius || !(std::fabs(g.start.x) < big && std::fabs(g.start.y) < big &&
                                                 std::fabs(g.end.x) < big && std::fabs(g.end.y) < big) ||
                            !std::isfinite(g.bulge) || !(a == 0.0 || a == 1.0) || !(b == 0.0 || b == 1.0))
                            break;
                        from = LanesOf(a == 0.0 ? g.start : g.end);
                        to = LanesOf(b == 0.0 ? g.start : g.end);
                    } else {
                        break;
                    }
                    if (!SameLanes(end, from)) break;
                    end = to;
                    kept = EdgeAt(at);
                    at = ahead;
                }
                if (at != n) {
                    StoreLanes(end, &keptEnd.end);
                    n = at;
                }
            }
            CKNode* next = NodeNext(n);
            CKEdge* e = EdgeAt(n);
            if (next) {
                CKEdge* f = EdgeAt(next);
                if (e && f && e->curve && f->curve && e->flags == f->flags) {
                    bool candidate = !here.longer;
                    if (!candidate) {
                        if (!aheadKnown) ahead.Find(f, tolerance);
                        aheadKnown = true;
                        candidate = !ahead.longer;
                    }
                    if (candidate && MergeableOnceShort(e, f, tolerance) && EdgesMerge(e, f)) {
                        EdgeFree(f);
                        ListRemoveNode(edges, next);
                        here.Find(e, tolerance);
                        aheadKnown = false;
                        continue;
                    }
                }
            }
            if (ListCount(edges) > 1 && e && here.shorter) {
                EdgeFree(e);
                ListRemoveNode(edges, n);
            } else {
                const EdgeEnds ends = EdgeEndsFast(e);
                bool moved = false;
                if (kept) {
                    // The kept edge's end as read when the walk was at it: nothing has moved it
                    // since unless its own join did.
                    CKPoint a;
                    const bool aOk = keptEnd.endOk ? (a = keptEnd.end, true) : EdgeEndPointFast(kept, &a);
                    if (aOk && ends.startOk && !(a.x == ends.start.x && a.y == ends.start.y)) {
                        const double gap = PointDistance(a, ends.start);
                        if (gap > 0.0) {
                            CurvesMatchEnds(kept->curve, kept->sense == 1 ? 1 : -1, e->curve, e->sense == 1 ? 1 : -1);
                            moved = true;
                        }
                        if (gap > largest) largest = gap;
                    }
                }
                kept = e;
                keptEnd.endOk = ends.endOk && !moved;
                keptEnd.end = ends.end;
            }
            if (next) {
                if (aheadKnown) here = ahead;
                else here.Find(EdgeAt(next), tolerance);
            }
            aheadKnown = false;
            n = next;
        }
    }
    const double gap = JoinLastToFirst(edges, tolerance, PairJoinOnce);
    if (gap > largest) largest = gap;
    return largest;
}

}  // namespace

double LoopMatchEnds(CKLoop* loop, double tolerance) {
    if (!loop || (loop->flags & kLoopEndsMatched)) return 0.0;
    const double gap = MatchEndsOnce(loop->edges, tolerance);
    loop->flags |= kLoopEndsMatched;
    LoopUpdateBox(loop);
    LoopUpdateClosedFast(loop);
    return gap;
}

double EdgesMatchEnds(CKList* edges, double tolerance) {
    EdgesCleanShort(edges, tolerance);
    return JoinNeighbours(edges, tolerance, EdgePairJoin);
}

double EdgePairJoin(CKEdge* e1, CKEdge* e2) {
    CKPoint a, b;
    if (!EdgeEndPointFast(e1, &a) || !EdgeStartPointFast(e2, &b)) return 0.0;
    const double gap = PointDistance(a, b);
    if (gap > 0.0) CurvesMatchEnds(e1->curve, e1->sense == 1 ? 1 : -1, e2->curve, e2->sense == 1 ? 1 : -1);
    return gap;
}

void EdgesCleanShort(CKList* edges, double tolerance) {
    if (ListCount(edges) < 2) return;
    CKNode* n = ListHead(edges);
    while (n) {
        CKNode* next = NodeNext(n);
        if (next && EdgesMergeable(EdgeAt(n), EdgeAt(next), tolerance) && EdgesMerge(EdgeAt(n), EdgeAt(next))) {
            EdgeFree(EdgeAt(next));
            ListRemoveNode(edges, next);
            continue;
        }
        if (ListCount(edges) > 1 && EdgeIsShort(EdgeAt(n), tolerance)) {
            EdgeFree(EdgeAt(n));
            ListRemoveNode(edges, n);
        }
        n = next;
    }
}

bool EdgesMergeable(const CKEdge* e1, const CKEdge* e2, double tolerance) {
    if (!e1 || !e2 || !e1->curve || !e2->curve || e1->flags != e2->flags) return false;
    if (CurveLength(e1->curve) > tolerance && CurveLength(e2->curve) > tolerance) return false;
    return MergeableOnceShort(e1, e2, tolerance);
}

bool EdgesMerge(CKEdge* e1, const CKEdge* e2) {
    if (!e1 || !e2 || !e1->curve || !e2->curve || e1->curve->type != e2->curve->type) return false;
    CKPoint s, e;
    if (!EdgeStartPointFast(e1, &s) || !EdgeEndPointFast(e2, &e)) return false;
    CKCurve* merged = nullptr;
    if (e1->curve->type == kCurveLine) {
        // The line CurveLineFromPoints makes through the two ends, written over the first's own
        // records; the user word it would copy over stays where it is.
        CKCurve* c = e1->curve;
        *LineOf(c) = CKLine{s, e};
        c->start = CKParam{0.0, 1};
        c->end = CKParam{1.0, 2};
        CurveUpdateBox(c);
        e1->sense = 1;
        return true;
    }
    if (e1->curve->type == kCurveArc) {
        const CKEdge* longer = CurveLength(e1->curve) >= CurveLength(e2->curve) ? e1 : e2;
        CKPoint m;
        if (!EdgeMidPoint(longer, &m)) return false;
        merged = CurveArcThreePoints(s, m, e);
    }
    if (!merged) return false;
    EdgeSetCurve(e1, merged);
    e1->sense = 1;
    return true;
}

bool EdgeIsShort(const CKEdge* edge, double tolerance) {
    return edge && IsLineOrArc(edge->curve) && CurveShorterThan(edge->curve, tolerance);
}

bool EdgesChain(CKList* input, double tolerance, CKList* output) {
    if (!input || !output) return false;
    if (tolerance < ModelTol()) tolerance = ModelTol();
    if (ListCount(input) == 0) return true;
    CKEdge* first = static_cast<CKEdge*>(ListFirstData(input));
    ListRemoveHead(input);
    ListAppend(output, first);
    CKPoint S, E;
    EdgeStartPointFast(first, &S);
    EdgeEndPointFast(first, &E);
    while (ListCount(input) > 0) {
        CKNode* best = nullptr;
        int bestKind = 0;
        double bestD = 0.0;
        for (CKNode* n = ListHead(input); n; n = NodeNext(n)) {
            CKPoint A, B;
            if (!EdgeStartPointFast(EdgeAt(n), &A) || !EdgeEndPointFast(EdgeAt(n), &B)) continue;
            const double d[4] = {PointDistance(E, A), PointDistance(E, B), PointDistance(S, A), PointDistance(S, B)};
            const int kinds[4] = {10, 11, 0, 1};
            int k = 0;
            for (int i = 1; i < 4; ++i)
                if (d[i] < d[k]) k = i;
            if (!best || d[k] < bestD) {
                best = n;
                bestD = d[k];
                bestKind = kinds[k];
            }
        }
        if (!best || bestD > tolerance) return false;
        CKEdge* edge = EdgeAt(best);
        ListRemoveNode(input, best);
        if (bestKind == 11 || bestKind == 0) edge->sense = edge->sense == 1 ? -1 : 1;
        if (bestKind >= 10) {
            ListAppend(output, edge);
            EdgeEndPointFast(edge, &E);
        } else {
            ListAdd(output, edge, 1);
            EdgeStartPointFast(edge, &S);
        }
    }
    return true;
}

bool LoopTryClose(CKLoop* loop, double tolerance) {
    if (!loop || ListCount(loop->edges) == 0 || loop->closed) return true;
    CKPoint s, e;
    LoopStartPoint(loop, &s);
    LoopEndPoint(loop, &e);
    bool closed = false;
    if (PointDistance(s, e) <= tolerance) closed = EdgesTrimToMeet(LoopLastEdge(loop), LoopFirstEdge(loop), s, e, tolerance);
    loop->closed = closed;
    return closed;
}

bool EdgesTrimToMeet(CKEdge* e1, CKEdge* e2, CKPoint p1, CKPoint p2, double tolerance) {
    if (!e1 || !e2 || !e1->curve || !e2->curve) return false;
    CKList* hits = ListNew();
    if (!hits) return false;
    const int n = CurveIntersectByType(e1->curve, e2->curve, hits);
    const CKParam end1 = EdgeEndParam(e1), start2 = EdgeStartParam(e2);
    CKIntersection* best = nullptr;
    double bestScore = 0.0;
    for (CKNode* node = ListHead(hits); node; node = NodeNext(node)) {
        auto* x = static_cast<CKIntersection*>(NodeData(node));
        const double score = std::fabs(x->t1.value - end1.value) + std::fabs(x->t2.value - start2.value);
        if (!best || score < bestScore) {
            best = x;
            bestScore = score;
        }
    }
    if (best && PointDistance(best->point, p1) <= tolerance && PointDistance(best->point, p2) <= tolerance) {
        EdgeSetParams(e1, nullptr, &best->t1);
        EdgeSetParams(e2, &best->t2, nullptr);
    }
    const bool any = n > 0 && best;
    ListFreeWith(hits, MemFree);
    return any;
}

bool CurvesSplitCircles(CKList* curves) {
    bool changed = false;
    const double m = ModelTol();
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        CKCurve* c = static_cast<CKCurve*>(NodeData(n));
        if (!(c && c->type == kCurveArc) || std::fabs(c->start.value) > m || std::fabs(c->end.value - 2.0) > m) continue;
        CKCurve* half = CurveCopy(c);
        if (!half) continue;
        CurveSetEndValue(half, 1.0);
        CKCurve* rest = CurveArcComplement(half);
        if (!rest) {
            CurveFree(half);
            continue;
        }
        CurveCopyUserWord(c, half);
        CurveCopyUserWord(c, rest);
        n->data = half;
        n = ListInsertAfter(curves, n, rest);
        CurveFree(c);
        changed = true;
    }
    return changed;
}

bool CurvesExplodePcurves(CKList* curves) {
    bool changed = false;
    for (CKNode* n = ListHead(curves); n;) {
        CKCurve* c = static_cast<CKCurve*>(NodeData(n));
        CKNode* next = NodeNext(n);
        if (c && c->type == kCurvePcurve) {
            const int count = CurvePcurveVertexCount(c);
            CKNode* at = n;
            bool placed = false;
            for (int i = 0; i + 1 < count; ++i) {
                CKCurve* seg = CurvePcurveSegmentCurve(c, i);
                if (!seg) continue;
                CurveCopyUserWord(c, seg);
                if (!placed) {
                    n->data = seg;
                    placed = true;
                } else {
                    at = ListInsertAfter(curves, at, seg);
                }
            }
            if (!placed) ListRemoveNode(curves, n);
            CurveFree(c);
            changed = true;
        }
        n = next;
    }
    return changed;
}

bool CurvesPrepare(CKList* curves) {
    const bool split = CurvesSplitCircles(curves);
    const bool exploded = CurvesExplodePcurves(curves);
    return split || exploded;
}

void EdgeSetCurve(CKEdge* edge, CKCurve* curve) {
    if (!edge) return;
    if (edge->curve && curve) CurveCopyUserWord(edge->curve, curve);
    CurveFree(edge->curve);
    edge->curve = curve;
}

namespace {

// The smaller and the larger of two numbers as BoxUnion's std::fmin and std::fmax give them, without
// a call for each. Two zeros of opposite signs or a NaN are a tie: which one those calls give
// depends on the order the compiler passes them in, so the caller then goes through BoxUnion.
double Lower(double a, double b, bool& tie) {
    if (b < a) return b;
    if (!(a < b) && (a != a || b != b || std::signbit(a) != std::signbit(b))) tie = true;
    return a;
}

double Upper(double a, double b, bool& tie) {
    if (b > a) return b;
    if (!(a > b) && (a != a || b != b || std::signbit(a) != std::signbit(b))) tie = true;
    return a;
}

}  // namespace

void LoopUpdateBox(CKLoop* loop) {
    if (!loop || ListCount(loop->edges) == 0) return;
    CurveBoxesUnion boxes;
    for (CKNode* n = ListHead(loop->edges); n; n = n->next)
        if (const CKCurve* c = EdgeAt(n)->curve) boxes.Add(c->box);
    LoopUpdateBoxOf(loop, boxes);
}

void LoopUpdateBoxOf(CKLoop* loop, const CurveBoxesUnion& boxes) {
    if (!loop || ListCount(loop->edges) == 0) return;
    CKPoint s;
    if (LoopStartPointFast(loop, &s)) BoxFromPoint(s, &loop->box);
#if defined(__SSE2__)
    // The union two lanes at a time. Without NaNs, minpd and maxpd give BoxUnion's values as
    // numbers, in whatever order the boxes come and whichever of two equal ones they keep, so the
    // result can differ from it only in the sign of a zero: a NaN anywhere or a side of zero takes
    // the exact way below.
    const __m128d start = _mm_loadu_pd(&loop->box.xmin), end = _mm_loadu_pd(&loop->box.xmax);
    const __m128d lo = _mm_min_pd(start, boxes.lo), hi = _mm_max_pd(end, boxes.hi);
    const __m128d zero = _mm_setzero_pd();
    const __m128d bad = _mm_or_pd(_mm_or_pd(boxes.nan, _mm_cmpunord_pd(start, end)),
                                  _mm_or_pd(_mm_cmpeq_pd(lo, zero), _mm_cmpeq_pd(hi, zero)));
    if (_mm_movemask_pd(bad) == 0) {
        _mm_storeu_pd(&loop->box.xmin, lo);
        _mm_storeu_pd(&loop->box.xmax, hi);
        return;
    }
#else
    (void)boxes;
#endif
    CKBox box = loop->box;
    bool tie = false;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const CKCurve* c = EdgeAt(n)->curve;
        if (!c) continue;
        box.xmin = Lower(box.xmin, c->box.xmin, tie);
        box.ymin = Lower(box.ymin, c->box.ymin, tie);
        box.xmax = Upper(box.xmax, c->box.xmax, tie);
        box.ymax = Upper(box.ymax, c->box.ymax, tie);
    }
    if (!tie) {
        loop->box = box;
        return;
    }
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (EdgeAt(n)->curve) BoxUnion(&loop->box, &EdgeAt(n)->curve->box);
}

// ---- Orientation and area ----

int LoopOrientation(const CKLoop* loop) {
    if (!loop || !loop->closed || ListCount(loop->edges) == 0) return 2;
    const double a = LoopSignedArea(loop);
    if (std::fabs(a) <= ModelTol()) return 2;
    return a > 0 ? 0 : 1;
}

void LoopOrient(CKLoop* loop, bool counterClockwise) {
    const int o = LoopOrientation(loop);
    if (o == 2) return;
    if ((o == 0) != counterClockwise) LoopReverse(loop);
}

void LoopReverse(CKLoop* loop) {
    if (!loop || ListCount(loop->edges) == 0) return;
    ListReverse(loop->edges);
    // Junction data belongs to the joint after an edge: after the reversal that joint follows
    // the edge's new successor, so the data moves one place along, classes 1 and 3 exchanged.
    CKEdge* first = EdgeAt(ListHead(loop->edges));
    const int32_t firstClass = first->junctionClass;
    int32_t firstData[4];
    std::memcpy(firstData, first->junction, sizeof firstData);
    auto swapClass = [](int32_t c) { return c == 1 ? 3 : c == 3 ? 1 : c; };
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = EdgeAt(n);
        e->sense = e->sense == 1 ? -1 : 1;
        if (NodeNext(n)) {
            CKEdge* f = EdgeAt(NodeNext(n));
            e->junctionClass = swapClass(f->junctionClass);
            std::memcpy(e->junction, f->junction, sizeof e->junction);
        } else {
            e->junctionClass = swapClass(firstClass);
            std::memcpy(e->junction, firstData, sizeof e->junction);
        }
    }
    if (loop->links) ListReverse(loop->links);
}

double CurveAreaTerm(const CKCurve* curve, CKPoint reference) {
    if (!curve) return 0.0;
    if (curve->type == kCurveLine) return LineSignedArea(LineOf(curve), curve->start.value, curve->end.value, &reference);
    if (curve->type == kCurveArc) return ArcSignedArea(ArcOf(curve), curve->start.value, curve->end.value, &reference);
    return 0.0;
}

double EdgeAreaTerm(const CKEdge* edge, CKPoint reference) {
    if (!edge) return 0.0;
    const double a = CurveAreaTerm(edge->curve, reference);
    return edge->sense == 1 ? a : -a;
}

double LoopSignedArea(const CKLoop* loop) {
    if (!loop) return 0.0;
    const CKPoint m = BoxCentre(&loop->box);
    double area = 0.0;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) area += EdgeAreaTerm(EdgeAt(n), m);
    return area;
}

double LoopListArea(const CKList* loops) {
    double area = 0.0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) area += LoopSignedArea(static_cast<CKLoop*>(NodeData(n)));
    return area;
}

double RegionArea(const CKRegion* region) { return region ? LoopListArea(region->loops) : 0.0; }

// ---- Classification and extremes ----

int LoopClassifyPoint(const CKLoop* loop, CKPoint point) {
    if (!loop || ListCount(loop->edges) == 0) return 3;
    CKList* curves = ListNew();
    if (!curves) return 3;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (EdgeAt(n)->curve) ListAppend(curves, EdgeAt(n)->curve);
    int code = CurvesClassifyPoint(curves, point);
    ListFree(curves);
    if (LoopOrientation(loop) != 0 && code < 2) code = 1 - code;
    return code;
}

int CurveRayCrossingsDir(const CKCurve* curve, CKPoint point, bool onFlag, double c, double s) {
    if (!IsLineOrArc(curve)) return 0;
    if (curve->type == kCurveLine)
        return LineRayCrossingsTurned(LineOf(curve), curve->start.value, curve->end.value, point, c, s, onFlag);
    return ArcRayCrossingsTurned(ArcOf(curve), curve->start.value, curve->end.value, point, c, s, onFlag);
}

int CurveRayCrossings(const CKCurve* curve, CKPoint point, bool onFlag) {
    if (!IsLineOrArc(curve)) return 0;
    const double m = ModelTol();
    if (point.x > curve->box.xmax + m || point.y < curve->box.ymin - m || point.y > curve->box.ymax + m) return 0;
    if (curve->type == kCurveLine) return LineRayCrossings(LineOf(curve), curve->start.value, curve->end.value, point, onFlag);
    return ArcRayCrossings(ArcOf(curve), curve->start.value, curve->end.value, point, onFlag);
}

int RegionClassifyPointRays(const CKRegion* region, CKPoint point) {
    if (!region) return 3;
    auto pass = [&](bool turned, double c, double s, int* count) {
        *count = 0;
        for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l)) {
            for (CKNode* n = ListHead(static_cast<CKLoop*>(NodeData(l))->edges); n; n = NodeNext(n)) {
                const CKCurve* curve = EdgeAt(n)->curve;
                const int k = turned ? CurveRayCrossingsDir(curve, point, true, c, s) : CurveRayCrossings(curve, point, true);
                if (k < 0) return k;
                *count += k;
            }
        }
        return 0;
    };
    int count = 0;
    int k = pass(false, 1, 0, &count);
    if (k == -1) return 2;
    if (k == 0) return count % 2 ? 0 : 1;
    for (double step = kHalfPi; step > FineTol(); step *= 0.51) {
        for (double a = step; a < kTwoPi - FineTol(); a += step) {
            k = pass(true, std::cos(a), std::sin(a), &count);
            if (k == -1) return 2;
            if (k == 0) return count % 2 ? 0 : 1;
        }
    }
    return 3;
}

int LoopSidePoint(const CKLoop* loop, CKPoint point) {
    if (!loop) return 3;
    if (loop->closed) return LoopClassifyPoint(loop, point);
    CKEdgePos pos;
    CKPoint foot, t;
    if (!LoopNearestPoint(loop, point, true, &pos, &foot) || !EdgeTangentAt(pos.edge, &pos.param, &t)) return 3;
    const double m = ModelTol();
    if (std::fabs(point.x - foot.x) <= m && std::fabs(point.y - foot.y) <= m) return 2;
    return VecCross(VecSub(point, foot), t) > 0 ? 1 : 0;
}

bool CurveExtremeX(const CKCurve* curve, double* bestX, CKParam* param) {
    if (!IsLineOrArc(curve) || !bestX) return false;
    double t = 0.0;
    const bool better = curve->type == kCurveLine
                            ? LineRightmostPoint(LineOf(curve), curve->start.value, curve->end.value, bestX, &t)
                            : ArcRightmostPoint(ArcOf(curve), curve->start.value, curve->end.value, bestX, &t);
    if (better && param) {
        *param = CKParam{t, 0};
        ParamSyncByType(curve, param);
    }
    return better;
}

double LoopExtremePoint(const CKLoop* loop, CKEdgePos* out) {
    CKEdge* first = LoopFirstEdge(loop);
    CKPoint s;
    if (!first || !EdgeStartPointFast(first, &s)) return 0.0;
    double best = s.x;
    CKEdgePos pos{first, EdgeStartParam(first)};
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = EdgeAt(n);
        if (!e->curve || !(e->curve->box.xmax > best)) continue;
        CKParam t;
        if (CurveExtremeX(e->curve, &best, &t)) pos = CKEdgePos{e, t};
    }
    if (out) *out = pos;
    return best;
}

// ---- Dispatchers ----

namespace {

// An arc whose range leaves the record's first half-turn (parameters above 1) cannot be refitted
// through its record: it becomes the arc through the new ends and its old mid point.
bool ArcRebuildThrough(CKCurve* curve, const CKPoint* newStart, const CKPoint* newEnd) {
    CKPoint s, m, e;
    if (!CurveStartPoint(curve, &s) || !CurveMidPoint(curve, &m) || !CurveEndPoint(curve, &e)) return false;
    CKCurve* fresh = CurveArcThreePoints(newStart ? *newStart : s, m, newEnd ? *newEnd : e);
    if (!fresh) return false;
    std::swap(curve->geometry, fresh->geometry);
    std::swap(curve->start, fresh->start);
    std::swap(curve->end, fresh->end);
    std::swap(curve->box, fresh->box);
    CurveFree(fresh);
    return true;
}

bool ArcWithinRecord(const CKCurve* curve) { return curve->end.value <= 1.0; }

}  // namespace

bool CurveSetStartPoint(CKCurve* curve, CKPoint point) {
    if (!IsLineOrArc(curve)) return false;
    if (curve->type == kCurveArc && !ArcWithinRecord(curve)) return ArcRebuildThrough(curve, &point, nullptr);
    const double s = curve->start.value, t = curve->end.value;
    const bool ok = curve->type == kCurveLine ? LineMoveStartPoint(LineOf(curve), point, s, t)
                                               : ArcMoveStartPoint(ArcOf(curve), point, s, t);
    CurveUpdateBox(curve);
    return ok;
}

bool CurveSetEndPoint(CKCurve* curve, CKPoint point) {
    if (!IsLineOrArc(curve)) return false;
    if (curve->type == kCurveArc && !ArcWithinRecord(curve)) return ArcRebuildThrough(curve, nullptr, &point);
    const double s = curve->start.value, t = curve->end.value;
    const bool ok = curve->type == kCurveLine ? LineMoveEndPoint(LineOf(curve), point, s, t)
                                               : ArcMoveEndPoint(ArcOf(curve), point, s, t);
    CurveUpdateBox(curve);
    return ok;
}

namespace {

// Whether the units of two lines' runs cross by more than 0.001, as VecNormalise and VecCross find
// them; false where one does not normalise. The runs' own cross product settles it where it lies
// above 1.001e-3 of the product of their Manhattan sizes (never below the lengths' product) or
// below 0.999e-3 of the product of their larger legs (never above it): rounding moves it and the
// units' one by a few units in the last place. The scale's bounds keep the products clear of
// overflow and of the subnormals.
bool ClearAngle(CKPoint v1, CKPoint v2) {
    const double res = Resolution();
    const double s1 = std::fabs(v1.x) + std::fabs(v1.y), s2 = std::fabs(v2.x) + std::fabs(v2.y);
    if (s1 <= res || s2 <= res) return false;
    const double scale = s1 * s2;
    if (scale > 1e-200 && scale < 1e200) {
        const double sine = std::fabs(VecCross(v1, v2));
        if (sine > 1.001e-3 * scale) return true;
        const double x1 = std::fabs(v1.x), y1 = std::fabs(v1.y), x2 = std::fabs(v2.x), y2 = std::fabs(v2.y);
        if (sine < 0.999e-3 * ((x1 > y1 ? x1 : y1) * (x2 > y2 ? x2 : y2))) return false;
    }
    CKPoint u1, u2;
    return VecNormalise(v1, &u1) && VecNormalise(v2, &u2) && std::fabs(VecCross(u1, u2)) > 0.001;
}

}  // namespace

bool CurvesMatchEnds(CKCurve* c1, int sense1, CKCurve* c2, int sense2) {
    if (!IsLineOrArc(c1) || !IsLineOrArc(c2)) return false;
    // Lines at a clear angle meet at their carriers' crossing. Nearly straight on, the kernel's
    // join would put the joint on the chord from the first's start to the second's end, moving a
    // vertex of a fine polyline by the whole sagitta for a gap of a rounding error: such lines,
    // and every pair with an arc, meet half-way between the two ends instead.
    // The angle is the records' units', which ClearAngle finds mostly without them; the corner
    // finds the runs' units only where its own bound leaves the angle open.
    const bool lines = c1->type == kCurveLine && c2->type == kCurveLine;
    if (lines && ClearAngle(VecSub(LineOf(c1)->end, LineOf(c1)->start), VecSub(LineOf(c2)->end, LineOf(c2)->start))) {
        const double a = sense1 == 1 ? c1->start.value : c1->end.value, b = sense1 == 1 ? c1->end.value : c1->start.value;
        const double c = sense2 == 1 ? c2->start.value : c2->end.value, d = sense2 == 1 ? c2->end.value : c2->start.value;
        const bool ok = LineLineCorner(LineOf(c1), a, b, LineOf(c2), c, d);
        // CurveUpdateBox of two lines with their records.
        LineBox(LineOf(c1), c1->start.value, c1->end.value, &c1->box);
        LineBox(LineOf(c2), c2->start.value, c2->end.value, &c2->box);
        return ok;
    }
    CKPoint p1, p2, joint;
    if (lines) {
        // CurveEndPoint and CurveSetEndPoint, or those of the starts, for two lines with their
        // records: the ends interpolated, moved in the same order and the lines boxed after each.
        CKLine* l1 = LineOf(c1);
        CKLine* l2 = LineOf(c2);
        const double s1 = c1->start.value, t1 = c1->end.value, s2 = c2->start.value, t2 = c2->end.value;
        p1 = offset_ends_detail::LinePoint(l1, sense1 == 1 ? t1 : s1);
        p2 = offset_ends_detail::LinePoint(l2, sense2 == 1 ? s2 : t2);
        PointMid(p1, p2, &joint);
        const bool ok1 = sense1 == 1 ? LineMoveEndPoint(l1, joint, s1, t1) : LineMoveStartPoint(l1, joint, s1, t1);
        LineBox(l1, c1->start.value, c1->end.value, &c1->box);
        const bool ok2 = sense2 == 1 ? LineMoveStartPoint(l2, joint, s2, t2) : LineMoveEndPoint(l2, joint, s2, t2);
        LineBox(l2, c2->start.value, c2->end.value, &c2->box);
        return ok1 && ok2;
    }
    if (!(sense1 == 1 ? CurveEndPoint(c1, &p1) : CurveStartPoint(c1, &p1))) return false;
    if (!(sense2 == 1 ? CurveStartPoint(c2, &p2) : CurveEndPoint(c2, &p2))) return false;
    PointMid(p1, p2, &joint);
    const bool ok1 = sense1 == 1 ? CurveSetEndPoint(c1, joint) : CurveSetStartPoint(c1, joint);
    const bool ok2 = sense2 == 1 ? CurveSetStartPoint(c2, joint) : CurveSetEndPoint(c2, joint);
    return ok1 && ok2;
}

bool CurveShorterThan(const CKCurve* curve, double tolerance) {
    if (!IsLineOrArc(curve)) return false;
    if (curve->type == kCurveLine) return LineIsShort(LineOf(curve), curve->start.value, curve->end.value, tolerance);
    return CurveLength(curve) <= tolerance;
}

double CurveExtent(const CKCurve* curve) {
    if (!IsLineOrArc(curve)) return -1.0;
    if (curve->type == kCurveLine) return LineSizeMeasure(LineOf(curve), curve->start.value, curve->end.value);
    return ArcSizeMeasure(ArcOf(curve), curve->start.value, curve->end.value);
}

bool EdgeProjectPoint(const CKEdge* edge, CKPoint point, CKParam* param, CKPoint* foot) {
    return edge && edge->curve && CurveProjectPoint(edge->curve, point, param, foot);
}

int CurveArcControlPolygon(const CKCurve* curve, int n, CKPoint* points) {
    if (!curve || curve->type != kCurveArc || !points) return 0;
    CKPoint s{}, e{}, t{};
    // A corner offset's arc spans its record, whose ends the record gives as the evaluation would.
    const bool recordStart = curve->start.value == 0.0 && curve->geometry && ArcRecordStartExact(ArcOf(curve), &s, &t);
    const bool recordEnd = curve->end.value == 1.0 && curve->geometry && ArcRecordEndExact(ArcOf(curve), 1.0, &e);
    if (!(recordStart || CurveStartPointTangent(curve, &s, &t)) || !(recordEnd || CurveEndPoint(curve, &e))) return 0;
    return BulgeControlPolygon(s, t, e, n, points);
}

int CurveParamsAtDirection(const CKCurve* curve, double c, double s, CKParam* out) {
    if (!curve || curve->type != kCurveArc || !out) return 0;
    if (!(std::hypot(c, s) > 0.0)) return 0;
    double t[4];
    const int n = std::clamp(ArcTangentParams(ArcOf(curve), curve->start.value, curve->end.value, std::atan2(s, c), t), 0, 4);
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && t[j - 1] > t[j]; --j) std::swap(t[j - 1], t[j]);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // A parallel tangent may run either way: keep only those along the direction.
        CKParam p{};
        p.value = t[i];
        ParamSyncByType(curve, &p);
        CKPoint v;
        if (!CurveTangentAt(curve, &p, &v) || v.x * c + v.y * s <= 0.0) continue;
        out[k++] = p;
    }
    return k;
}

double CurveCurvature(const CKCurve* curve, const CKParam* t) {
    if (!curve || !t || curve->type == kCurveLine) return 0.0;
    double k = 0.0;
    return CurveCurvatureAt(curve, t, &k) ? k : 0.0;
}

}  // namespace velmora::kernel
