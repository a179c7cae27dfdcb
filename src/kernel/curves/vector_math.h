// 2-D points, vectors and angles of the kernel.
//
// Plane with x to the right and y up; angles in radians, counter-clockwise from +x, in
// 0 .. 2*pi. Required point and vector inputs are passed by value; outputs go through pointers
// (a null output is skipped) and the functions that can fail return false. Tolerances: point
// comparisons, VecIsZero, VecNormaliseManhattan, PointSideOfLine and the axis snaps of
// AngleOfVector use the model tolerance; VecNormalise, VecIsParallel and the wrap of
// AngleOfVector use the resolution.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/curves/tolerances.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::kernel {

// sqrt(x * x + y * y) as the C library's hypot gives it, bit for bit. Model lengths (finite, the
// larger part at most 2^511, the smaller at least 2^-459 and not negligible beside the larger)
// take the library's own steps here: the square root of the sum of squares and one correction
// term, of two forms by the ratio of the parts. The library picks the larger part and the form
// by branches on the data, which mispredict on directions spread round the circle (the offsets'
// units and chords) and then cost more than the arithmetic; here both forms are worked out and
// the right one selected. Every other value goes to the library.
inline double Hypot(double x, double y) {
#if defined(__SSE2__)
    // fx < fy ? fy : fx and fx < fy ? fx : fy without a branch: a no-number part stays in ax or
    // ay, and the tests below send it to the library.
    const double fx = std::fabs(x), fy = std::fabs(y);
    const __m128d px = _mm_set_sd(fx), py = _mm_set_sd(fy);
    const double ax = _mm_cvtsd_f64(_mm_max_sd(py, px)), ay = _mm_cvtsd_f64(_mm_min_sd(px, py));
    if (ax <= 0x1p511 && ay >= 0x1p-459 && ay > ax * 0x1p-54) {
        const double h = std::sqrt(ax * ax + ay * ay);
        const double twoAy = ay + ay;
        const double dy = h - ay;
        const double near = ax * (dy + dy - ax) + (dy - 2.0 * (ax - ay)) * dy;  // h <= 2 ay
        const double dx = h - ax;
        const double far = (dx + dx) * (ax - twoAy) + ((4.0 * dx - ay) * ay + dx * dx);
        const __m128d isNear = _mm_cmple_sd(_mm_set_sd(h), _mm_set_sd(twoAy));
        const double t = _mm_cvtsd_f64(
            _mm_or_pd(_mm_and_pd(isNear, _mm_set_sd(near)), _mm_andnot_pd(isNear, _mm_set_sd(far))));
        return h - t / (h + h);
    }
#endif
    return std::hypot(x, y);
}

// Direction angle of (x, y) in 0 .. 2*pi, snapped to the axes within the model tolerance.
double AngleOfVector(double y, double x);
double VecAngle(CKPoint v);                 // 0 when v cannot be normalised
double VecAngleBetween(CKPoint a, CKPoint b);  // counter-clockwise from a to b, 0 .. 2*pi
double VecSinBetween(CKPoint a, CKPoint b);
double VecCosBetween(CKPoint a, CKPoint b);
bool VecIsBetween(CKPoint a, CKPoint b, CKPoint c);

// Unit length; false when |x|+|y| <= res. Inline: its divisions and square root form one long
// chain, which the caller's work can overlap only where it sees it.
inline bool VecNormalise(CKPoint v, CKPoint* out) {
    const double s = std::fabs(v.x) + std::fabs(v.y);
    if (s <= Resolution()) return false;
    CKPoint u{v.x / s, v.y / s};
    const double h = Hypot(u.x, u.y);
    u.x /= h;
    u.y /= h;
    if (out) *out = u;
    return true;
}
bool VecNormaliseManhattan(CKPoint v, CKPoint* out);  // |x|+|y| = 1; false when <= model tol
bool VecIsParallel(CKPoint a, CKPoint b);
bool VecIsZero(CKPoint v);
// The arithmetic of two-double values stays in the header: called out of line, each call
// packs and unpacks its arguments through memory, which costs more than the arithmetic.
inline double VecDot(CKPoint a, CKPoint b) { return a.x * b.x + a.y * b.y; }
inline double VecCross(CKPoint a, CKPoint b) { return a.x * b.y - a.y * b.x; }  // a.x b.y - a.y b.x
inline double VecLength(CKPoint v) { return Hypot(v.x, v.y); }
inline double VecLengthSquared(CKPoint v) { return v.x * v.x + v.y * v.y; }
inline double VecManhattanLength(CKPoint v) { return (v.x < 0 ? -v.x : v.x) + (v.y < 0 ? -v.y : v.y); }
inline CKPoint VecAdd(CKPoint a, CKPoint b) { return {a.x + b.x, a.y + b.y}; }
inline CKPoint VecSub(CKPoint a, CKPoint b) { return {a.x - b.x, a.y - b.y}; }  // a - b
inline CKPoint VecNegate(CKPoint v) { return {-v.x, -v.y}; }
inline CKPoint VecScale(CKPoint v, double s) { return {v.x * s, v.y * s}; }
inline CKPoint VecLinearCombination(CKPoint a, double s, CKPoint b, double t) {  // s a + t b
    return {s * a.x + t * b.x, s * a.y + t * b.y};
}
inline CKPoint VecRightNormal(CKPoint v) { return {v.y, -v.x}; }  // (v.y, -v.x)
void VecRotate(CKPoint v, double angle, CKPoint* out);
void VecRotateCosSin(CKPoint v, double c, double s, CKPoint* out);
void VecReflect(CKPoint v, CKPoint n, CKPoint* out);  // n a unit normal

void PointSet(double x, double y, CKPoint* out);
void PointZero(CKPoint* out);
void PointCopy(const CKPoint* source, CKPoint* target);
inline void PointMid(CKPoint a, CKPoint b, CKPoint* out) {
    if (out) *out = CKPoint{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}
void PointLerp(CKPoint a, CKPoint b, double t, CKPoint* out);  // (1 - t) a + t b
inline void PointAddScaled(CKPoint p, CKPoint v, double s, CKPoint* out) {
    if (out) *out = CKPoint{p.x + s * v.x, p.y + s * v.y};
}
void PointAddTwoScaled(CKPoint p, CKPoint a, double s, CKPoint b, double t, CKPoint* out);
void PointAddScaledRightNormal(CKPoint p, CKPoint v, double s, CKPoint* out);
inline double PointDistance(CKPoint a, CKPoint b) { return Hypot(a.x - b.x, a.y - b.y); }
inline double PointDistanceSquared(CKPoint a, CKPoint b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
double PointManhattanDistance(CKPoint a, CKPoint b);
// Both coordinates within the model tolerance.
inline bool PointsCoincide(CKPoint a, CKPoint b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return (dx < 0 ? -dx : dx) <= ModelTol() && (dy < 0 ? -dy : dy) <= ModelTol();
}
void PointRotate(CKPoint p, CKPoint centre, double angle, CKPoint* out);
void PointRotateCosSin(CKPoint p, CKPoint centre, double c, double s, CKPoint* out);
void PointMirror(CKPoint p, CKPoint linePoint, CKPoint n, CKPoint* out);  // n a unit normal
double TriangleDoubleArea(CKPoint a, CKPoint b, CKPoint c);  // > 0 counter-clockwise
double PointProjectOnLine(CKPoint a, CKPoint b, CKPoint p, CKPoint* foot);
inline void PointLineCoordinates(CKPoint a, CKPoint b, CKPoint p, double* u, double* v) {
    const CKPoint d = VecSub(b, a), e = VecSub(p, a);
    const double l2 = VecLengthSquared(d);
    if (u) *u = VecDot(d, e) / l2;
    if (v) *v = VecCross(d, e) / l2;
}
int PointSideOfLine(CKPoint p, CKPoint linePoint, CKPoint direction);  // +1 right, -1 left
bool EllipsePointAt(CKPoint centre, double a, double b, double rotation, double angle,
                    CKPoint* point, CKPoint* tangent);

}  // namespace velmora::kernel
