/*
 * Evaluates points, derivatives, tangents and curvature of splines held in raw homogeneous arrays,
 * and builds or reverses such arrays. The evaluators hand one span's control points and knot
 * window to the span basis, then divide out the weight and apply the offset last. SplineEvalDerivs
 * takes the span index as given, while the other two evaluators locate it and write it back
 * through param. The builders write into arrays that the caller owns and must size.
 */
#include "kernel/splines/span_evaluation.h"

#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel/splines/pcurve_chunks.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

bool SplineEvalDerivs(const double* control, int count, int order, const double* knots,
                      double offset, const CKParam* param, int n, CKPoint* out) {
    const int i = param->index;
    // The index must already match the value, since only its range is checked. The limit counts n
    // + 1 because an offset curve needs one derivative more than was asked for.
    if (n < 0 || n + 1 > kMaxDerivativeOrder || i < order - 1 || i > count - 1) return false;
    // The window starts at the span's first control point: order 3 and index 4 give 2, so points
    // 2, 3 and 4 are used.
    const double* points = control + 3 * (i - order + 1);
    const double* window = knots + (i - order + 1);
    double h[3 * (kMaxDerivativeOrder + 2)];
    if (std::fabs(offset) > Resolution()) {
        CKPoint d[kMaxDerivativeOrder + 2];
        if (!SplineSpanDerivs(points, order, window, 3, param->value, n + 1, h)) return false;
        if (!HomogeneousToCartesianDerivs(h, n + 1, d)) return false;
        return OffsetCurveDerivs(d, offset, n, out);
    }
    if (!SplineSpanDerivs(points, order, window, 3, param->value, n, h)) return false;
    return HomogeneousToCartesianDerivs(h, n, out);
}

bool SplineEvalPointTangent(const double* control, int count, int order, const double* knots,
                            double offset, CKParam* param, CKPoint* point, CKPoint* tangent) {
    if (!KnotSpanLocate(count, order, knots, param)) return false;
    const int i = param->index;
    const bool needDerivative = tangent || std::fabs(offset) > ModelTol();
    double h[6];
    if (!SplineSpanDerivs(control + 3 * (i - order + 1), order, knots + (i - order + 1), 3,
                          param->value, needDerivative ? 1 : 0, h)) {
        return false;
    }
    const double x = h[0], y = h[1], w = h[2];
    if (w <= Resolution()) return false;
    CKPoint t{0.0, 0.0};
    if (needDerivative) t = CKPoint{h[3] * w - x * h[5], h[4] * w - y * h[5]};
    CKPoint p{x / w, y / w};
    // The unit right-hand normal of (tx, ty) is (ty, -tx) / len, so travel along +x with offset 2
    // moves the point 2 down. A tangent too short to give a direction fails rather than dividing
    // by almost zero.
    if (std::fabs(offset) > ModelTol()) {
        const double len = std::hypot(t.x, t.y);
        if (len <= ModelTol()) return false;
        p.x += offset / len * t.y;
        p.y -= offset / len * t.x;
    }
    if (point) *point = p;
    if (tangent) *tangent = t;
    return true;
}

bool SplineCurvatureAt(const double* control, int count, int order, const double* knots,
                       double offset, CKParam* param, double* out) {
    if (!KnotSpanLocate(count, order, knots, param)) return false;
    const int i = param->index;
    double h[9];
    if (!SplineSpanDerivs(control + 3 * (i - order + 1), order, knots + (i - order + 1), 3,
                          param->value, 2, h)) {
        return false;
    }
    double kappa;
    if (!RationalCurvatureFromDerivs(h, &kappa)) return false;
    if (std::fabs(offset) > ModelTol()) {
        // Radius 1 / kappa grows by the offset, so kappa 0.5 with offset 2 gives 0.5 / (1 + 1) =
        // 0.25. A divisor near zero marks a cusp, where no curvature is returned.
        const double g = 1.0 + offset * kappa;
        if (std::fabs(g) <= ModelTol()) return false;
        kappa /= g;
    }
    if (out) *out = kappa;
    return true;
}

void EllipseSplineData(CKPoint centre, double rx, double ry, double angle, double* control,
                       double* knots) {
    // The upper half is one quadratic whose middle point has weight 0, a point at infinity.
    // Halving it gives positive weights, and its point 2 is (0, ry / 2, 1 / 2), the end of the
    // second axis.
    const double half[9] = {rx, 0.0, 1.0, 0.0, ry, 0.0, -rx, 0.0, 1.0};
    BezierSubdivideHalf(half, 3, 3, control);  // points 0 .. 4
    // The lower half is the upper one turned by 180 degrees, so point 8 equals point 0 and the
    // curve closes.
    for (int i = 5; i <= 8; ++i) {
        control[3 * i] = -control[3 * (i - 4)];
        control[3 * i + 1] = -control[3 * (i - 4) + 1];
        control[3 * i + 2] = control[3 * (i - 4) + 2];
    }
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 9; ++i) {
        double* p = control + 3 * i;
        const double x = p[0], y = p[1], w = p[2];
        p[0] = c * x - s * y + w * centre.x;
        p[1] = s * x + c * y + w * centre.y;
    }
    static const double kEllipseKnots[12] = {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2};
    std::memcpy(knots, kEllipseKnots, sizeof(kEllipseKnots));
}

void SplineReverseData(double* control, int count, int order, double* knots, CKParam* start,
                       CKParam* end) {
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        for (int c = 0; c < 3; ++c) {
            const double t = control[3 * i + c];
            control[3 * i + c] = control[3 * j + c];
            control[3 * j + c] = t;
        }
    }
    const int last = count + order - 1;
    const double sum = knots[0] + knots[last];
    // Mirrors and swaps in one pass. The loop includes i == j so that the middle knot of an odd
    // count is mirrored too: 0 0 0 1 3 3 3 becomes 0 0 0 2 3 3 3.
    for (int i = 0, j = last; i <= j; ++i, --j) {
        const double a = knots[i], b = knots[j];
        knots[i] = sum - b;
        knots[j] = sum - a;
    }
    if (start && end) {
        const double s = sum - end->value, e = sum - start->value;
        // The span of a reflected value is found again: count - index would be off by
        // order - 2 spans.
        CKParam ns{s, order - 1}, ne{e, count - 1};
        KnotSpanLocate(count, order, knots, &ns);
        KnotSpanLocate(count, order, knots, &ne);
        // An end that falls on a knot belongs to the span before it, but the index may not drop
        // below that of the start.
        if (ne.index > ns.index && std::fabs(knots[ne.index] - e) <= Resolution()) --ne.index;
        *start = ns;
        *end = ne;
    }
}

namespace {
// Appends one chunk's segments; `n` counts control points written so far, `segment` the
// segments before this chunk.
void ChunkSplineData(const CKPcurveChunk* chunk, double* control, double* knots, int* n, int* k,
                     int* segment) {
    for (int i = 0; i + 1 < chunk->count; ++i) {
        const CKBulgeSegment seg = VertexSegment(chunk->vertices + i);
        double pts[15];
        const int m = BulgeToBezierOpen(&seg, pts);
        const int skip = *n > 0 ? 1 : 0;  // the joint point is shared
        for (int p = skip; p < m; ++p) std::memcpy(control + 3 * (*n + p - skip), pts + 3 * p, sizeof(double) * 3);
        *n += m - skip;
        const double j = *segment;
        // Five points are two quadratic pieces, so a double knot is needed halfway: segment 1 adds
        // 1.5 1.5 2 2, while a single piece adds just 2 2.
        if (m == 5) {
            knots[(*k)++] = j + 0.5;
            knots[(*k)++] = j + 0.5;
        }
        knots[(*k)++] = j + 1.0;
        knots[(*k)++] = j + 1.0;
        ++*segment;
    }
}
}  // namespace

// With s segments the caller must provide room for up to 4s + 1 control points and 4s + 4 knots.
// If no chunk holds two vertices, nothing is written to control and the result is -1.
int PcurveToSplineData(const CKPcurve* pcurve, double* control, double* knots) {
    int n = 0, k = 0, segment = 0;
    knots[k++] = 0.0;
    knots[k++] = 0.0;
    knots[k++] = 0.0;
    ChunkSplineData(&pcurve->head, control, knots, &n, &k, &segment);
    for (CKNode* node = ListHead(pcurve->chunks); node; node = node->next) {
        ChunkSplineData(static_cast<const CKPcurveChunk*>(node->data), control, knots, &n, &k, &segment);
    }
    // The last double knot becomes the triple end knot.
    knots[k] = segment;
    return n - 1;
}

}  // namespace velmora::kernel
