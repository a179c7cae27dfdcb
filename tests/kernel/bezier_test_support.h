// Bezier curves of the kernel tests: a single span from its control points, and the parameter
// of a spline-family curve with the index of the span that holds it.
#pragma once

#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_records.h"

#include <vector>

namespace velmora::kernel::test {

// One Bezier span of order n from its n control points, over 0 .. 1.
inline CKCurve* BezierCurve(const std::vector<CKPoint>& pts) {
    const int n = static_cast<int>(pts.size());
    std::vector<double> knots(2 * n);
    for (int i = 0; i < 2 * n; ++i) knots[i] = i < n ? 0.0 : 1.0;
    CKCurve* c = CurveSplineFromPlainControlPoints(pts.data(), n, n, knots.data());
    if (c) c->type = kCurveBezier;
    return c;
}

// The parameter t of a spline-family curve with the index of its span.
inline CKParam SpanParam(const CKCurve* c, double t) {
    const CKSpline* s = static_cast<const CKSpline*>(c->geometry);
    int i = s->order - 1;
    while (i + 1 < s->count && s->knots[i + 1] <= t) ++i;
    return CKParam{t, i};
}

}  // namespace velmora::kernel::test
