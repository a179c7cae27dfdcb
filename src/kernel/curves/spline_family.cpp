/*
 * Carries out the generic curve operations for ellipses, splines and Bezier curves, whose geometry
 * is read through one record type, CKSpline. Projection, location, length and extremes pass that
 * record and parameter limits on to the SplineRecord routines. Conversion to points walks the
 * spans itself, bringing each to Bezier form, trimming it and flattening it, and can be resumed
 * through its cursor. Intersection picks a solver by the partner curve's type and restores the
 * caller's curve order before the parameters are snapped.
 */
#include "kernel/curves/spline_family.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_flattening.h"
#include "kernel/splines/span_integration.h"
#include "kernel/splines/spline_intersection.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Valid only for curves that pass IsFamily; lines and arcs keep other records behind the same
// pointer.
const CKSpline* SplineOf(const CKCurve* c) { return static_cast<const CKSpline*>(c->geometry); }

bool IsFamily(const CKCurve* c) {
    return c->type == kCurveEllipse || c->type == kCurveSpline || c->type == kCurveBezier;
}

// The speed, the length integrand: a plain square root, as exact here as hypot and much cheaper
// at the hundreds of nodes a length takes.
void Speed(const CKPoint* derivs, double* result) { result[0] = std::sqrt(VecLengthSquared(derivs[1])); }

CKSplineArgs ArgsOf(const CKCurve* c) { return SplineArgsOf(SplineOf(c), c->start, c->end); }

// The span that holds t walking forwards: the first whose upper knot exceeds t by more than
// the resolution.
int SpanForward(const CKSpline* s, double t) {
    // A t on an interior knot gives the span above it, where SpanBackward gives the one below, so
    // a walk does not begin with an empty piece. With knots 0, 1, 2 and t = 1, forward takes 1 ..
    // 2 and backward 0 .. 1. Past the last knot the last span is returned.
    const double res = Resolution();
    for (int i = s->order - 1; i < s->count; ++i) {
        if (s->knots[i + 1] > t + res) return i;
    }
    return s->count - 1;
}

// The span that holds t walking backwards: the last whose lower knot lies below t by more than
// the resolution.
int SpanBackward(const CKSpline* s, double t) {
    const double res = Resolution();
    for (int i = s->count - 1; i >= s->order - 1; --i) {
        if (s->knots[i] < t - res) return i;
    }
    return s->order - 1;
}

}  // namespace

bool SplineFamilyProject(const CKCurve* curve, CKPoint point, CKParam* param, CKPoint* foot) {
    return SplineRecordProject(SplineOf(curve), &curve->start, &curve->end, point, param, foot);
}

bool SplineFamilyLocate(const CKCurve* curve, CKPoint point, double tolerance, CKParam* param,
                        double* distance) {
    return SplineRecordLocate(SplineOf(curve), &curve->start, &curve->end, point, tolerance, param, distance);
}

double SplineFamilyLength(const CKCurve* curve, const CKParam* from, const CKParam* to) {
    double length = 0.0;
    // A failed integration also yields 0.0, so callers cannot tell it from a curve of no length.
    if (!SplineRecordIntegrate(SplineOf(curve), from, to, 1, 1, kLengthRelTolerance, Speed, &length)) return 0.0;
    return length;
}

bool SplineFamilyToPoints(const CKCurve* curve, CKParam* cursor, const CKParam* limit,
                          double tolerance, bool forward, CKPoint* points, CKParam* params,
                          int capacity, int* count) {
    const CKSpline* s = SplineOf(curve);
    const double res = Resolution();
    const int k = s->order;
    // Without an offset and with a polynomial span the flattener is told so through this flag.
    const bool plain = std::fabs(s->offset) <= res && BezierIsPolynomial(s->controlPoints, s->count);
    double* piece = static_cast<double*>(MemAlloc(sizeof(double) * 3 * k * 2));
    if (!piece) return false;
    double* trimmed = piece + 3 * k;
    const double end = limit->value;
    double pos = cursor->value;
    int written = *count = 0;
    bool first = true;
    bool done = true;
    int span = forward ? SpanForward(s, pos) : SpanBackward(s, pos);
    while (true) {
        const double lo = s->knots[span], hi = s->knots[span + 1];
        // a and b are the lower and upper ends of this span's share in either direction. With
        // knots 0, 1, 2, going from 0.25 to 1.5 handles 0.25 .. 1 and then 1 .. 1.5; going back
        // handles 1 .. 1.5 and then 0.25 .. 1.
        const double a = forward ? pos : (end > lo ? end : lo);
        const double b = forward ? (end < hi ? end : hi) : pos;
        // Repeated knots make empty spans, which are stepped over because the local parameter
        // divides by hi - lo.
        if (hi - lo > res) {
            SplineSpanToBezier(s->controlPoints + 3 * (span - k + 1), k, s->knots + (span - k + 1), 3, piece);
            const double u0 = (a - lo) / (hi - lo), u1 = (b - lo) / (hi - lo);
            // The span choice works within the resolution, so pos may lie slightly outside the
            // span; clamping keeps the trim inside 0 .. 1.
            BezierSegment(piece, k, 3, u0 < 0 ? 0 : u0, u1 > 1 ? 1 : u1, trimmed);
            // The piece's limits go in walk order: a backward walk passes the upper one first.
            double resume = forward ? a : b;
            const bool complete = BezierFlattenSpan(trimmed, k, s->offset, forward ? a : b, forward ? b : a, span,
                                                    tolerance, nullptr, forward, plain, first, points, params,
                                                    capacity, &written, &resume);
            first = false;
            if (!complete) {
                // The flattener stopped early: its resume value goes into the cursor and the
                // result is false, so a further call can carry on from there.
                pos = resume;
                done = false;
                break;
            }
        }
        pos = forward ? b : a;
        if (forward ? (b >= end - res || span >= s->count - 1) : (a <= end + res || span <= k - 1)) break;
        span += forward ? 1 : -1;
    }
    MemFree(piece);
    *count = written;
    // The cursor ends at the last position reached, and its index must be brought in line with the
    // new value.
    cursor->value = pos;
    SplineRecordParamIndex(s, cursor);
    return done;
}

int SplineFamilyExtremes(const CKCurve* curve, int axis, CKList* list) {
    return SplineRecordExtremes(SplineOf(curve), &curve->start, &curve->end, axis, list);
}

int SplineFamilyIntersect(const CKCurve* c1, const CKCurve* c2, CKList* list) {
    const CKParam arcDrop{4.0, 4};
    int n = 0;
    if (IsFamily(c2) && c1->type == kCurveLine) {
        const CKSplineArgs a = ArgsOf(c2);
        n = SplineLineIntersect(&a, static_cast<const CKLine*>(c1->geometry), list);
        // The solver takes the spline first, but here the spline is c2, so the new records are
        // swapped to put t1 on c1.
        IntersectionsSwapLast(list, n);
    } else if (IsFamily(c2) && c1->type == kCurveArc) {
        const CKSplineArgs a = ArgsOf(c2);
        n = SplineArcIntersect(&a, static_cast<const CKArc*>(c1->geometry), list);
        IntersectionsSwapLast(list, n);
        // Must follow the swap: the arc is now the first curve, which is why side 1 is passed here
        // and side 2 in the branch where the arc is c2. n drops by the number removed.
        n -= IntersectionsRemoveAtParam(&arcDrop, 1, list, n);
    } else if (IsFamily(c1) && c2->type == kCurveLine) {
        const CKSplineArgs a = ArgsOf(c1);
        n = SplineLineIntersect(&a, static_cast<const CKLine*>(c2->geometry), list);
    } else if (IsFamily(c1) && c2->type == kCurveArc) {
        const CKSplineArgs a = ArgsOf(c1);
        n = SplineArcIntersect(&a, static_cast<const CKArc*>(c2->geometry), list);
        n -= IntersectionsRemoveAtParam(&arcDrop, 2, list, n);
    } else if (IsFamily(c1) || IsFamily(c2)) {
        // A pcurve meets a spline as a spline of its own.
        CKCurve* t1 = IsFamily(c1) ? nullptr : CurveToSpline(c1);
        CKCurve* t2 = IsFamily(c2) ? nullptr : CurveToSpline(c2);
        const CKCurve* s1 = t1 ? t1 : c1;
        const CKCurve* s2 = t2 ? t2 : c2;
        // A failed conversion leaves the original curve in place; it does not pass this test, and
        // the result is no intersections.
        if (IsFamily(s1) && IsFamily(s2)) {
            const CKSplineArgs a = ArgsOf(s1), b = ArgsOf(s2);
            n = SplineSplineIntersect(&a, &b, list);
        }
        // Freed only after the solver has run, since its arguments were built from these curves.
        if (t1) CurveFree(t1);
        if (t2) CurveFree(t2);
    } else {
        return 0;
    }
    if (n > 0) IntersectionsSnapParams(c1, c2, list, n);
    return n;
}

int SplineFamilySelfIntersect(const CKCurve* curve, CKList* list) {
    const CKSplineArgs a = ArgsOf(curve);
    return SplineSelfIntersect(&a, list);
}

}  // namespace velmora::kernel
