/*
 * Runs Bezier routines over whole splines. ForSpans turns each knot span in a parameter range into
 * a Bezier piece in one shared buffer, and the extreme, projection, location and integration
 * functions pass it a callback that handles the piece and merges the result. The curvature and
 * control point functions loop over all spans themselves. Separately, the cusp search combines
 * Newton steps with bisection to find where an offset curve loses its regular direction. Control
 * points are triples of weighted x, weighted y and weight, and the span from knots[i] to knots[i +
 * 1] uses the `order` points ending at i.
 */
#include "kernel/splines/span_drivers.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/splines/span_extremes.h"
#include "kernel/splines/span_projection.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Bisection levels of the cusp search: the interval is then below 1e-9 of its start length.
constexpr int kCuspMaxDepth = 30;
// Nudges past a converged cusp until the offset is regular again.
constexpr int kCuspMaxNudges = 100;

// Walks the spans of start .. end: each span of non-zero length as a Bezier piece in `work`,
// clipped at the range ends, with its spline interval and index. Returns false when the range
// misses the knots; `visit` returns false to stop the walk.
template <typename Visit>
bool ForSpans(const double* control, int count, int order, const double* knots, CKParam start,
              CKParam end, double* work, Visit visit) {
    if (!KnotSpanLocate(count, order, knots, &start) || !KnotSpanLocate(count, order, knots, &end)) {
        return false;
    }
    int last = end.index;
    // An end that sits on a knot may be located in the span beginning there, which would add an
    // empty piece, so the walk stops one span earlier.
    if (last > start.index && knots[last] >= end.value - Resolution()) --last;
    for (int i = start.index; i <= last; ++i) {
        double s = knots[i], e = knots[i + 1];
        if (e - s <= Resolution()) continue;
        SplineSpanToBezier(control + 3 * (i - order + 1), order, knots + (i - order + 1), 3, work);
        if (i == start.index && start.value > s + Resolution()) {
            // Cuts in place, after which `work` covers start.value .. e. The end ratio below is
            // therefore taken from the new s: for a span 0 .. 10 and a range 2 .. 6, the first cut
            // is at 0.2 and the second at (6 - 2) / (10 - 2) = 0.5.
            BezierRightAt(work, order, 3, (start.value - s) / (e - s), work);
            s = start.value;
        }
        if (i == last && end.value < e - Resolution()) {
            BezierLeftAt(work, order, 3, (end.value - s) / (knots[i + 1] - s), work);
            e = end.value;
        }
        if (e - s <= Resolution()) continue;
        // A stop requested by the visitor still returns true. The buffer is refilled for the next
        // span, so a visitor must not keep the pointer.
        if (!visit(work, s, e, i)) break;
    }
    return true;
}

// Room for one Bezier piece; the caller tests for null and frees it.
double* Work(int order) { return static_cast<double*>(MemAlloc(sizeof(double) * 3 * order)); }

// Newton search for 1 + (d + x) * curvature = 0, the condition for a cusp at total offset d + x.
// On failure *t gets its start value back, except when a late step leaves a .. b: then it becomes
// the middle of that interval.
bool CuspNewton(const double* control, int count, int order, const double* knots, double d, double x,
                CKParam a, CKParam b, CKParam* t) {
    const double mt = ModelTol();
    const double D = d + x;
    const CKParam startParam = *t;
    CKParam p = *t;
    double prevG = 0.0, step = 0.0, kappaPrime = 0.0;
    bool converged = false;
    auto fail = [&]() {
        *t = startParam;
        return false;
    };
    for (int it = 0; it < 10; ++it) {
        if (!KnotSpanLocate(count, order, knots, &p)) return fail();
        CKPoint q[4];
        if (!SplineEvalDerivs(control, count, order, knots, 0.0, &p, 3, q)) return fail();
        const double s = VecDot(q[1], q[1]);
        if (!(std::fabs(s) > mt)) return fail();
        const double s15 = s * std::sqrt(s);
        const double kappa = VecCross(q[1], q[2]) / s15;
        // Derivative of the curvature by the parameter. The term with q[2] crossed with itself is
        // zero, which leaves q[1] x q[3] and the change of the speed.
        kappaPrime = VecCross(q[1], q[3]) / s15 - 3.0 * kappa * VecDot(q[1], q[2]) / s;
        if (!(std::fabs(kappaPrime) > mt)) return fail();
        const double g = 1.0 + D * kappa;
        // The residual may not grow from one step to the next; growth ends the search and leaves
        // the caller to bisect.
        if (it > 0 && std::fabs(g) > prevG) return fail();
        prevG = std::fabs(g);
        // With a total offset near zero the equation has no usable root, so the step heads for
        // zero curvature instead.
        step = std::fabs(D) <= mt ? -kappa / kappaPrime : -g / (D * kappaPrime);
        double v = p.value + step;
        if (v < a.value || v > b.value) {
            if (it == 0) return fail();
            if (it <= 2) {
                // An early overshoot goes halfway to the bound it crossed: in 2 .. 6, a step from
                // 5 to 7 becomes 5.5. `step` keeps its full length, so a shortened move does not
                // pass as convergence.
                v = 0.5 * (p.value + (v < a.value ? a.value : b.value));
            } else {
                *t = CKParam{0.5 * (a.value + b.value), a.index};
                KnotSpanLocate(count, order, knots, t);
                return false;
            }
        }
        p.value = v;
        if (std::fabs(step) <= 1e-7) {
            converged = true;
            break;
        }
    }
    if (!converged) return fail();
    // The value has moved since the last lookup, so its span index must be found again.
    KnotSpanLocate(count, order, knots, &p);
    // Step past the cusp until the offset turns regular again.
    const double nudge = (x * kappaPrime > 0 ? 1.0 : -1.0) * std::fabs(step);
    for (int i = 0; i < kCuspMaxNudges && nudge != 0.0; ++i) {
        CKParam probe = p;
        double kd;
        if (!SplineCurvatureAt(control, count, order, knots, d, &probe, &kd)) break;
        if (!(1.0 + x * kd < 0)) break;
        CKParam next{p.value + nudge, p.index};
        if (!KnotSpanLocate(count, order, knots, &next)) break;
        p = next;
    }
    *t = p;
    return true;
}

// Tries Newton from the middle and halves the interval when that fails. *result is written on
// success alone.
bool Cusp(const double* control, int count, int order, const double* knots, double d, double x,
          CKParam a, CKParam b, CKParam* result, int depth) {
    CKParam mid{0.5 * (a.value + b.value), (a.index + b.index) / 2};
    if (!KnotSpanLocate(count, order, knots, &mid)) return false;
    CKParam t = mid;
    if (CuspNewton(control, count, order, knots, d, x, a, b, &t)) {
        *result = t;
        return true;
    }
    if (depth >= kCuspMaxDepth || b.value - a.value <= Resolution()) return false;
    CKParam pm = mid, pa = a;
    double km, ka;
    const bool okM = SplineCurvatureAt(control, count, order, knots, d, &pm, &km);
    const bool okA = SplineCurvatureAt(control, count, order, knots, d, &pa, &ka);
    if (okM && okA) {
        const double gm = 1.0 + x * km, ga = 1.0 + x * ka;
        // A sign change between a and the middle puts the cusp in the first half; otherwise the
        // second half is searched, without testing its far end.
        if ((gm < 0) != (ga < 0)) return Cusp(control, count, order, knots, d, x, a, mid, result, depth + 1);
        return Cusp(control, count, order, knots, d, x, mid, b, result, depth + 1);
    }
    // Without curvature at both points there is no sign to go by, so both halves are tried, the
    // first one first.
    return Cusp(control, count, order, knots, d, x, a, mid, result, depth + 1) ||
           Cusp(control, count, order, knots, d, x, mid, b, result, depth + 1);
}

}  // namespace

// Returns the number of entries added, or -1 when memory runs out. A range that misses the knots
// adds nothing and gives 0.
int SplineExtremes(const double* control, int count, int order, const double* knots, double offset,
                   CKParam start, CKParam end, int axis, CKList* list) {
    double* work = Work(order);
    auto* pairs = static_cast<double*>(MemAlloc(sizeof(double) * 2 * order));
    if (!work || !pairs) {
        MemFree(work);
        MemFree(pairs);
        return -1;
    }
    const int before = ListCount(list);
    // Remembers the end of the list, so that the offset pass below starts at the new entries and
    // leaves those of earlier calls alone.
    CKNode* tail = ListTail(list);
    ForSpans(control, count, order, knots, start, end, work, [&](const double* piece, double s, double e, int i) {
        for (int j = 0; j < order; ++j) {
            // Reduces each triple to the chosen coordinate and its weight; axis 0 is x and 1 is y.
            pairs[2 * j] = piece[3 * j + axis];
            pairs[2 * j + 1] = piece[3 * j + 2];
        }
        BezierCoordExtremes(pairs, order, s, e, i, list);
        return true;
    });
    // An offset curve has its flat tangents at the base curve's parameters; only the values move.
    if (std::fabs(offset) > ModelTol()) {
        for (CKNode* node = tail ? tail->next : ListHead(list); node; node = node->next) {
            auto* r = static_cast<CKExtreme*>(node->data);
            CKParam p{r->param, r->index};
            CKPoint q;
            if (SplineEvalPointTangent(control, count, order, knots, offset, &p, &q, nullptr)) {
                r->coordinate = axis == 0 ? q.x : q.y;
            }
        }
    }
    MemFree(work);
    MemFree(pairs);
    return ListCount(list) - before;
}

// Covers the full curve, knots[order - 1] to knots[count]. `sign` is handed from span to span, so
// the spans must be visited in order.
int SplineCurvatureExtremes(const double* control, int count, int order, const double* knots,
                            CKList* list) {
    if (order < 3) return 0;  // straight spans have no curvature extremes
    double* work = Work(order);
    if (!work) return -1;
    const bool polynomial = BezierIsPolynomial(control, count);
    // Quadratic pieces take the rational routine even when the curve is polynomial.
    const bool usePoly = polynomial && order >= 4;
    int sign = 0, total = 0;
    for (int i = order - 1; i <= count - 1; ++i) {
        const double s = knots[i], e = knots[i + 1];
        if (e - s <= Resolution()) continue;
        SplineSpanToBezier(control + 3 * (i - order + 1), order, knots + (i - order + 1), 3, work);
        total += usePoly ? BezierCurvatureExtremaPoly(work, order, s, e, i, &sign, list)
                         : BezierCurvatureExtremaRational(work, order, s, e, i, &sign, list);
    }
    MemFree(work);
    return total;
}

// *best, if given, is both a bound to beat and the result. The comparison is strict, so equal
// distances keep the earlier point, and when false is returned no output has been touched.
bool SplineNearestPoint(const double* control, int count, int order, const double* knots,
                        double offset, CKParam start, CKParam end, CKPoint point, double* best,
                        CKParam* param, CKPoint* foot) {
    double* work = Work(order);
    if (!work) return false;
    bool found = false;
    double nearest = best ? *best : 0.0;
    const bool haveBest = best != nullptr;
    ForSpans(control, count, order, knots, start, end, work, [&](const double* piece, double s, double e, int i) {
        double u, dist;
        CKPoint f;
        if (!BezierProjectPoint(piece, order, offset, point, &u, &f, &dist)) return true;
        if ((found || haveBest) && !(dist < nearest)) return true;
        found = true;
        nearest = dist;
        // Maps the piece's 0 .. 1 parameter back to the spline: u = 0.25 on the piece 2 .. 6 gives
        // 3.
        if (param) *param = CKParam{s + (e - s) * u, i};
        if (foot) *foot = f;
        return true;
    });
    MemFree(work);
    if (found && best) *best = nearest;
    return found;
}

// Fills m sums by adding up the spans. The tolerance applies to each span, not to the total. An m
// of zero or less leaves result alone; later failures leave it zeroed, and an empty range within
// the knots succeeds with zeros.
bool SplineIntegrate(const double* control, int count, int order, const double* knots,
                     double offset, CKParam start, CKParam end, int k, int m, double tolerance,
                     CKIntegrand integrand, double* result) {
    if (m <= 0) return false;
    ArrayZero(result, m);
    double* work = Work(order);
    auto* part = static_cast<double*>(MemAlloc(sizeof(double) * m));
    bool ok = work && part;
    if (ok) {
        ok = ForSpans(control, count, order, knots, start, end, work, [&](const double* piece, double s, double e, int) {
            BezierIntegrate(piece, order, offset, s, e, k, m, tolerance, integrand, part);
            ArrayAdd(result, part, m, result);
            return true;
        });
    }
    MemFree(work);
    MemFree(part);
    return ok;
}

// With `best` the whole range is searched for a hit strictly closer than *best; without it the
// first hit in parameter order is taken, which need not be the closest. The parameter t comes back
// in spline terms, as s and e are passed down.
bool SplineLocatePoint(const double* control, int count, int order, const double* knots,
                       double offset, CKParam start, CKParam end, CKPoint point, double tolerance,
                       double* best, CKParam* param, double* distance) {
    double* work = Work(order);
    if (!work) return false;
    bool found = false;
    double nearest = best ? *best : 0.0;
    ForSpans(control, count, order, knots, start, end, work, [&](const double* piece, double s, double e, int i) {
        double t, dist = 0.0;
        if (!BezierLocatePoint(piece, order, offset, point, tolerance, s, e, &t, &dist)) return true;
        if (best && !(dist < nearest)) return true;
        found = true;
        nearest = dist;
        if (param) *param = CKParam{t, i};
        if (distance) *distance = dist;
        return best != nullptr;  // without a best distance the first hit ends the walk
    });
    MemFree(work);
    if (found && best) *best = nearest;
    return found;
}

bool SplineOffsetCusp(const double* control, int count, int order, const double* knots, double d,
                      double x, CKParam a, CKParam b, CKParam* result) {
    return Cusp(control, count, order, knots, d, x, a, b, result, 0);
}

// A single Newton run from *t with no bisection, so *t should already be near the cusp.
bool SplineOffsetCuspNewton(const double* control, int count, int order, const double* knots,
                            double d, double x, CKParam a, CKParam b, CKParam* t) {
    return CuspNewton(control, count, order, knots, d, x, a, b, t);
}

// Gives one point of weight 1 per span, zero-length spans included, in an array the caller must
// free. Orders other than 3 and 4 return null.
double* SplineSpanControlPoints(const double* control, int count, int order, const double* knots) {
    if (order != 3 && order != 4) return nullptr;
    const int spans = count - order + 1;
    // Room for at least one triple, so that a spline without spans does not ask for zero bytes.
    auto* out = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (spans > 0 ? spans : 1)));
    double* work = Work(order);
    if (!out || !work) {
        MemFree(out);
        MemFree(work);
        return nullptr;
    }
    for (int s = 0; s < spans; ++s) {
        const int i = order - 1 + s;
        SplineSpanToBezier(control + 3 * (i - order + 1), order, knots + (i - order + 1), 3, work);
        CKPoint b[3];
        for (int j = 0; j < 3; ++j) {
            const double w = work[3 * j + 2];
            // A vanishing weight has no finite point, so the origin stands in to avoid the
            // division.
            b[j] = std::fabs(w) > Resolution() ? CKPoint{work[3 * j] / w, work[3 * j + 1] / w} : CKPoint{0, 0};
        }
        // Extends the span backwards as if its knots were evenly spaced, giving the first uniform
        // B-spline control point of the piece. The factors sum to 1, so the point moves with the
        // curve. For order 4 and x values 0, 1, 2 the result is 0 - 7 + 4 = -3.
        const CKPoint p = order == 4 ? CKPoint{6 * b[0].x - 7 * b[1].x + 2 * b[2].x, 6 * b[0].y - 7 * b[1].y + 2 * b[2].y}
                                     : CKPoint{2 * b[0].x - b[1].x, 2 * b[0].y - b[1].y};
        out[3 * s] = p.x;
        out[3 * s + 1] = p.y;
        out[3 * s + 2] = 1.0;
    }
    MemFree(work);
    return out;
}

}  // namespace velmora::kernel
