/*
 * Recovers the centre, the semi-axes and the axis angle of an ellipse from three weighted control
 * points. The weighted points become plain points and two legs from the middle one, which give the
 * centre directly; the first axis point is then sought on the curve, and the second axis follows
 * from the first. Roots are found as if both end weights were equal and converted to the curve's
 * own parameter before evaluation. The record and curve entries check their input and lead to the
 * same solver, which writes its outputs only after all steps have succeeded.
 */
#include "kernel/curves/ellipse_axes.h"

#include "kernel/curves/forwarders.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>

namespace velmora::kernel {

namespace {
double BernsteinAt(double b0, double b1, double b2, double t) {
    return (1 - t) * (1 - t) * b0 + 2 * t * (1 - t) * b1 + t * t * b2;
}
}  // namespace

bool EllipseAxes(const double* cp, CKPoint* centre, double* firstAxis, double* secondAxis,
                 double* angle) {
    const double res = Resolution(), mt = ModelTol();
    const double w0 = cp[2], w1 = cp[5], w2 = cp[8];
    // The end weights need the same sign for the square root. A negative w1 is turned away by the
    // test on a below, as a is then negative.
    if (!(std::fabs(w1) > res) || !(w0 * w2 > 0)) return false;
    const double a = std::sqrt(w0 * w2) / w1;
    if (!(a > 1 + res)) return false;
    const CKPoint p0{cp[0] / w0, cp[1] / w0}, p1{cp[3] / w1, cp[4] / w1}, p2{cp[6] / w2, cp[7] / w2};
    const CKPoint u = VecSub(p0, p1), v = VecSub(p2, p1);
    const double s = std::sqrt(a * a - 1), l = std::sqrt(w2 / w0);
    // For a quarter circle from (1, 0) over (1, 1) to (0, 1), a * a is 2, the factor is 1 and the
    // centre comes out as (0, 0).
    const CKPoint k = VecAdd(p1, VecScale(VecAdd(u, v), a * a / (2 * (a * a - 1))));
    // First axis: the stationary point of the distance from the centre.
    const CKPoint p = VecSub(VecScale(VecSub(u, v), s * s), VecAdd(u, v));
    const CKPoint q = VecScale(u, 2 * s);
    const double aa = VecDot(p, p), bb = VecDot(q, q), cq = VecDot(p, q);
    double t = 0.0;
    // When cq vanishes, as it does for that quarter circle, t stays 0 and the start of the arc is
    // itself the axis point.
    if (std::fabs(cq) > mt) {
        const double d = (aa - bb) / 2;
        const double f = (-d - std::sqrt(cq * cq + d * d)) / cq;
        const double g = std::sqrt(f * f + 1);
        const double i = (s * (f + g) - 1) / a, j = (s * (f - g) - 1) / a;
        const double di = l * i + 1, dj = l * j + 1;
        const bool hasM = std::fabs(di) > mt, hasN = std::fabs(dj) > mt;
        const double m = hasM ? 1 / di : 0.0, n = hasN ? 1 / dj : 0.0;
        if (hasM && hasN) {
            // The smallest positive parameter wins; when neither is positive, the one nearer 0 is
            // taken.
            if (m > 0 && n > 0) t = std::fmin(m, n);
            else if (m > 0) t = m;
            else if (n > 0) t = n;
            else t = std::fmax(m, n);
        } else if (hasM) {
            t = m;
        } else if (hasN) {
            t = n;
        } else {
            return false;
        }
    }
    CKPoint x;
    if (!BezierPointAt(cp, 3, 0.0, t, &x)) return false;
    const CKPoint kx = VecSub(x, k);
    CKPoint nrm;
    if (!VecNormalise(CKPoint{-kx.y, kx.x}, &nrm)) return false;
    if (VecCross(u, v) > 0) nrm = VecNegate(nrm);
    // Second axis: where the tangent is parallel to the first axis.
    const double d2 = VecCross(u, nrm), e2 = VecCross(v, nrm);
    double roots[2];
    int count = SolveBernsteinQuadratic(a * a * (d2 - e2) - 2 * d2, -a * (d2 + e2),
                                        -a * a * (d2 - e2) - 2 * e2, roots, nullptr);
    if (count <= 0) return false;
    if (count == 2) {
        const double du = VecDot(u, nrm), ev = VecDot(v, nrm);
        if (BernsteinAt(a * a * (du - ev) - 2 * du, -a * (du + ev), -a * a * (du - ev) - 2 * ev, roots[0]) < 0) {
            roots[0] = roots[1];
        }
    }
    const double r = roots[0];
    // Converts from equal end weights to the real ones: with w0 = 1 and w2 = 4, l is 2 and r = 0.5
    // becomes 1/3.
    const double den = r + (1 - r) * l;
    if (!(std::fabs(den) > 0)) return false;
    CKPoint y;
    if (!BezierPointAt(cp, 3, 0.0, r / den, &y)) return false;
    if (centre) *centre = k;
    if (firstAxis) *firstAxis = VecLength(kx);
    if (angle) *angle = VecAngle(kx);
    if (secondAxis) *secondAxis = PointDistance(y, k);
    return true;
}

bool EllipseRecordAxes(const CKSpline* record, CKPoint* centre, double* firstAxis,
                       double* secondAxis, double* angle) {
    if (!record || record->count < 3 || record->order != 3) return false;
    return EllipseAxes(record->controlPoints, centre, firstAxis, secondAxis, angle);
}

double EllipseRecordAngleAt(const CKSpline* record, const CKParam* param) {
    CKPoint centre;
    double a, b, rotation;
    if (!EllipseRecordAxes(record, &centre, &a, &b, &rotation) || !(a > 0) || !(b > 0)) return 0.0;
    CKParam p = *param;
    CKPoint out[1];
    if (!SplineRecordEvaluate(record, &p, 0, out)) return 0.0;
    CKPoint d = VecSub(out[0], centre);
    VecRotate(d, -rotation, &d);
    // Dividing by the semi-axes turns the ellipse into a unit circle, so this is the ellipse's own
    // angle and not the direction seen from the centre.
    return AngleOfVector(d.y / b, d.x / a);
}

bool CurveEllipseData(const CKCurve* curve, CKPoint* centre, double* firstAxis, double* secondAxis,
                      double* angle) {
    if (!curve || curve->type != kCurveEllipse) return false;
    return EllipseRecordAxes(static_cast<const CKSpline*>(curve->geometry), centre, firstAxis,
                             secondAxis, angle);
}

}  // namespace velmora::kernel
