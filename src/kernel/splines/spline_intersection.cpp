/*
 * Intersects splines with each other, with themselves, with lines and with arcs, appending records
 * to a list and returning how many were added. Spline pairs are halved recursively while their
 * boxes overlap, until single spans can be handed to the Bezier intersector as trimmed pieces.
 * Lines and arcs instead walk the spans of the parameter range one after another. Boxes enclose
 * base control points, so the offsets enter through the tolerances. One work array per call holds
 * the extracted pieces and is overwritten from span to span.
 */
#include "kernel/splines/spline_intersection.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/axis_crossings.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_flattening.h"
#include "kernel/splines/span_intersection.h"

#include <cmath>
#include <cstdlib>

namespace velmora::kernel {

namespace {

// A sub-polygon of a spline: count points from `control`, the knots shifted with it, the span
// index of its first span in the whole spline.
struct Poly {
    const double* control;
    int count;
    int order;
    const double* knots;
    double offset;
    // The range asked for on the whole spline; halving does not narrow it, and pieces are trimmed
    // to it at the end.
    CKParam start;
    CKParam end;
    // Knot index in the whole spline at which the first span starts; it becomes the span index in
    // the Bezier spans handed on.
    int base;
    CKBox box;
};

Poly WholeOf(const CKSplineArgs* s) {
    Poly p{s->control, s->count, s->order, s->knots, s->offset, s->start, s->end, s->order - 1, {}};
    BoxOfHomogeneous(p.control, p.count, &p.box);
    return p;
}

// The sub-polygon's curve runs from knot[order - 1] to knot[count], not over its full knot array.
bool MissesRange(const Poly& p) {
    return p.end.value < p.knots[p.order - 1] || p.start.value > p.knots[p.count];
}

// Neighbouring halves share order - 1 control points and meet at knot m. With count 7 and order 4,
// m is 5 and r is 2: points 0 .. 4 and 2 .. 6, two spans each. Nothing is copied, and p must have
// more than one span or the halves would be too short.
void Halve(const Poly& p, Poly* left, Poly* right) {
    const int m = (p.count + p.order - 1) / 2;
    const int r = m - p.order + 1;
    *left = p;
    left->count = m;
    *right = p;
    right->control = p.control + 3 * r;
    right->count = p.count - r;
    right->knots = p.knots + r;
    right->base = p.base + r;
    BoxOfHomogeneous(left->control, left->count, &left->box);
    BoxOfHomogeneous(right->control, right->count, &right->box);
}

bool SingleSpanLong(const Poly& p) {
    return p.knots[p.order] - p.knots[p.order - 1] > Resolution();
}

// tol must cover both offsets. work needs 3 * (a.order + b.order) doubles; sharing it across the
// recursion works because it is filled only where both sides are single spans.
int SplineRecurse(const Poly& a, const Poly& b, double tol, CKList* list, double* work) {
    if (MissesRange(a) || MissesRange(b)) return 0;
    if (!BoxesOverlapTol(&a.box, &b.box, tol)) return 0;
    // Zero means one span is left.
    const int spansA = a.count - a.order, spansB = b.count - b.order;
    if (spansA == 0 && spansB == 0) {
        if (!SingleSpanLong(a) || !SingleSpanLong(b)) return 0;
        double* pa = work;
        double* pb = work + 3 * a.order;
        double a0, a1, b0, b1;
        SplineSpanBezier(a.control, a.order, a.knots, a.start, a.end, pa, &a0, &a1);
        SplineSpanBezier(b.control, b.order, b.knots, b.start, b.end, pb, &b0, &b1);
        // Trimming to the requested range can leave nothing of a span.
        if (a1 - a0 <= Resolution() || b1 - b0 <= Resolution()) return 0;
        const CKBezierSpan sa{pa, a.order, a.offset, a0, a1, a.base};
        const CKBezierSpan sb{pb, b.order, b.offset, b0, b1, b.base};
        return BezierIntersectSpans(&sa, &sb, list);
    }
    Poly l, r;
    // Splitting the side with more spans keeps both shrinking at a similar pace and never halves a
    // single span.
    if (spansA >= spansB) {
        Halve(a, &l, &r);
        return SplineRecurse(l, b, tol, list, work) + SplineRecurse(r, b, tol, list, work);
    }
    Halve(b, &l, &r);
    return SplineRecurse(a, l, tol, list, work) + SplineRecurse(a, r, tol, list, work);
}

// Adds the hits inside the left half, those between the halves and those inside the right one, in
// that order.
int SelfRecurse(const Poly& p, CKList* list, double* work) {
    if (MissesRange(p)) return 0;
    int state = 0;
    CKPoint t1, t2;
    BezierTangentCone(p.control, p.count, &state, &t1, &t2);
    // A curve must turn by at least half a turn to meet itself, so a narrow tangent cone ends the
    // search here.
    if (std::abs(state) <= 1) return 0;
    if (p.count == p.order) {
        if (!SingleSpanLong(p)) return 0;
        double t0, te;
        SplineSpanBezier(p.control, p.order, p.knots, p.start, p.end, work, &t0, &te);
        if (te - t0 <= Resolution()) return 0;
        const CKBezierSpan s{work, p.order, p.offset, t0, te, p.base};
        return BezierSelfIntersect(&s, list);
    }
    Poly l, r;
    Halve(p, &l, &r);
    int count = SelfRecurse(l, list, work);
    // Marks the list's end so that the touch filter looks at the hits of this pair and not at
    // earlier ones.
    CKNode* before = ListTail(list);
    const int added = SplineRecurse(l, r, 2.0 * std::fabs(p.offset) + ModelTol(), list, work);
    // The halves share control points: their common stretch meets itself there.
    count += added - IntersectionsDropSelfTouches(list, before);
    count += SelfRecurse(r, list, work);
    return count;
}

// The pieces of the spans of a range, trimmed at its ends, handed to `visit` with their interval
// and span index; `accept` may skip a span before its extraction.
template <typename Visit, typename Accept>
int WalkSpans(const CKSplineArgs* s, double* work, Accept accept, Visit visit) {
    const int k = s->order;
    const double* kn = s->knots;
    CKParam a = s->start, b = s->end;
    if (!KnotSpanLocate(s->count, k, kn, &a) || !KnotSpanLocate(s->count, k, kn, &b)) return 0;
    int f = a.index, g = b.index;
    if (g > f && kn[g] >= b.value - Resolution()) --g;  // an end on a knot belongs to the span before
    if (b.value < a.value) return 0;
    int count = 0;
    for (int i = f; i <= g; ++i) {
        double lo = kn[i], hi = kn[i + 1];
        // Repeated knots make spans without length, which would divide by zero in the trimming
        // below.
        if (hi - lo <= Resolution()) continue;
        // Span i depends on the order control points ending at index i.
        const double* pts = s->control + 3 * (i - k + 1);
        if (!accept(pts)) continue;
        SplineSpanToBezier(pts, k, kn + (i - k + 1), 3, work);
        if (i == f && a.value > lo + Resolution()) {
            // lo moves to the cut before the other end is trimmed, since that fraction refers to
            // the shortened piece. For span 0 .. 1 and range 0.25 .. 0.75 the cuts are at 0.25 and
            // then at 0.5 / 0.75 = 2/3.
            BezierRightAt(work, k, 3, (a.value - lo) / (hi - lo), work);
            lo = a.value;
        }
        if (i == g && b.value < hi - Resolution()) {
            BezierLeftAt(work, k, 3, (b.value - lo) / (hi - lo), work);
            hi = b.value;
        }
        if (hi - lo <= Resolution()) continue;
        count += visit(work, lo, hi, i);
    }
    return count;
}

}  // namespace

// Borrows the record's arrays, so the record must outlive the result.
CKSplineArgs SplineArgsOf(const CKSpline* record, CKParam start, CKParam end) {
    return CKSplineArgs{record->controlPoints, record->count, record->order, record->knots,
                        record->offset, start, end};
}

// control and knots start at the span's first point, so the span is knot[order - 1] .. knot[order]
// and must have length. t0 is set before the end is cut, as that fraction is measured from it:
// span 2 .. 4 with range 3 .. 3.5 cuts at 0.5 and again at 0.5.
void SplineSpanBezier(const double* control, int order, const double* knots, CKParam start,
                      CKParam end, double* piece, double* t0, double* t1) {
    SplineSpanToBezier(control, order, knots, 3, piece);
    const double k0 = knots[order - 1], k1 = knots[order];
    if (start.value <= k0 + Resolution()) {
        *t0 = k0;
    } else {
        BezierRightAt(piece, order, 3, (start.value - k0) / (k1 - k0), piece);
        *t0 = start.value;
    }
    if (end.value < k1 - Resolution()) {
        BezierLeftAt(piece, order, 3, (end.value - *t0) / (k1 - *t0), piece);
        *t1 = end.value;
    } else {
        *t1 = k1;
    }
}

// Returns 0 for a failed allocation as well as for no hits.
int SplineSplineIntersect(const CKSplineArgs* a, const CKSplineArgs* b, CKList* list) {
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (a->order + b->order)));
    if (!work) return 0;
    const int count = SplineRecurse(WholeOf(a), WholeOf(b),
                                    std::fabs(a->offset) + std::fabs(b->offset) + ModelTol(), list, work);
    MemFree(work);
    return count;
}

int SplineSelfIntersect(const CKSplineArgs* a, CKList* list) {
    // Room for two pieces, because SelfRecurse also intersects its halves with each other.
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * 3 * 2 * a->order));
    if (!work) return 0;
    const int count = SelfRecurse(WholeOf(a), list, work);
    MemFree(work);
    return count;
}

// Moves the spline into a frame where the line starts at the origin and runs along the x axis, so
// that hits become axis crossings, then maps the new records back. A line no longer than the model
// tolerance gives no hits.
int SplineLineIntersect(const CKSplineArgs* a, const CKLine* line, CKList* list) {
    const CKPoint d = VecSub(line->end, line->start);
    const double len = VecLength(d);
    if (len <= ModelTol()) return 0;
    const double c = d.x / len, s = d.y / len;
    // The line's frame is worked on a copy: the curve's own points stay exactly as they were.
    auto* turned = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (a->count + a->order)));
    if (!turned) return 0;
    HomogeneousTranslate(a->control, a->count, line->start, turned);
    // Turns by minus the line's angle; the same c and s turn the hits back below. Offsets need no
    // change, as moving and turning keep distances.
    HomogeneousRotate(turned, a->count, CKPoint{0, 0}, c, -s, turned);
    double* work = turned + 3 * a->count;
    CKSplineArgs local = *a;
    local.control = turned;
    // Remembers the old tail, so records already in the list are not transformed again.
    CKNode* before = ListTail(list);
    const int count = WalkSpans(
        &local, work, [](const double*) { return true; },
        [&](const double* piece, double lo, double hi, int i) {
            const CKBezierSpan span{piece, a->order, a->offset, lo, hi, i};
            return BezierAxisCrossings(&span, 0, list);
        });
    for (CKNode* node = before ? before->next : ListHead(list); node; node = node->next) {
        auto* rec = static_cast<CKIntersection*>(node->data);
        CKPoint p;
        VecRotateCosSin(rec->point, c, s, &p);
        rec->point = VecAdd(p, line->start);
        // Turns a length along the line into a fraction of it: 2.5 on a line of length 5 becomes
        // 0.5.
        rec->t2.value /= len;
    }
    MemFree(turned);
    return count;
}

int SplineArcIntersect(const CKSplineArgs* a, const CKArc* arc, CKList* list) {
    double circle[27];
    // Nine points are four rational quadratic quarters sharing their joints; any other count is
    // treated as no intersection.
    if (ArcRecordToBezier(arc, true, circle) != 9) return 0;
    CKBox circleBox;
    ArcBox(arc, 0.0, 2.0, &circleBox);
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * 3 * a->order));
    if (!work) return 0;
    const double tol = std::fabs(a->offset);
    CKNode* before = ListTail(list);
    int count = WalkSpans(
        a, work,
        [&](const double* pts) {
            // The box test on the raw control points spares the Bezier extraction for spans far
            // from the circle.
            CKBox box;
            BoxOfHomogeneous(pts, a->order, &box);
            return BoxesOverlapTol(&box, &circleBox, tol);
        },
        [&](const double* piece, double lo, double hi, int i) {
            const CKBezierSpan span{piece, a->order, a->offset, lo, hi, i};
            int sum = 0;
            for (int q = 0; q < 4; ++q) {
                // Each quarter starts two points, or 6 doubles, after the previous one and covers
                // half a parameter unit, so the circle runs over 0 .. 2.
                const CKBezierSpan quarter{circle + 6 * q, 3, 0.0, 0.5 * q, 0.5 * (q + 1), q};
                sum += BezierIntersectSpans(&span, &quarter, list);
            }
            return sum;
        });
    // The circle closes at its start: a hit at circle parameter 2 repeats the one at 0.
    CKNode* first = before ? before->next : ListHead(list);
    for (CKNode* node = first; node;) {
        CKNode* next = node->next;
        auto* rec = static_cast<CKIntersection*>(node->data);
        bool repeat = false;
        // A hit at the closing parameter is dropped only if a new hit at 0 lies at nearly the same
        // spline parameter. The looser root tolerance allows for the two being computed from
        // different quarters.
        if (rec->t2.value >= 2.0 - Resolution()) {
            for (CKNode* other = first; other && !repeat; other = other->next) {
                const auto* o = static_cast<const CKIntersection*>(other->data);
                repeat = other != node && o->t2.value <= Resolution() &&
                         std::fabs(o->t1.value - rec->t1.value) <= std::sqrt(Resolution());
            }
        }
        if (repeat) {
            ListRemoveNode(list, node);
            MemFree(rec);
            --count;
        }
        node = next;
    }
    MemFree(work);
    return count;
}

}  // namespace velmora::kernel
