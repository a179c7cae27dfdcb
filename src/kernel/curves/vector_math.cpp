/*
 * Implements the angle, direction and point arithmetic that is not inline in the header. Angles
 * pass through AngleOfVector, which makes the axis snap and the wrap the same for its callers.
 * Functions taking an angle work out its cosine and sine once and hand over to their CosSin form,
 * which callers with many points can use directly.
 */
#include "kernel/curves/vector_math.h"

#include "kernel/curves/tolerances.h"

#include <cmath>

namespace velmora::kernel {

double AngleOfVector(double y, double x) {
    const double mt = ModelTol();
    // The axis tests are absolute, so a vector with both parts within the model tolerance gives 0
    // whatever its direction.
    if (std::fabs(x) <= mt) {
        if (std::fabs(y) <= mt) return 0.0;
        return y > 0 ? kHalfPi : kThreeHalfPi;
    }
    if (std::fabs(y) <= mt) return x > 0 ? 0.0 : kPi;
    double a = std::atan2(y, x);
    // Only angles below -resolution are wrapped: (1, -1) gives -pi/4 + 2 pi = 7 pi/4, while an
    // angle a hair under zero stays there instead of jumping to nearly 2 pi.
    if (a < -Resolution()) a += kTwoPi;
    return a;
}

double VecAngle(CKPoint v) {
    CKPoint u;
    // Normalising first makes the axis snap depend on direction, not length.
    if (!VecNormalise(v, &u)) return 0.0;
    return AngleOfVector(u.y, u.x);
}

// Cross and dot are the sine and cosine times the same product of lengths, so their ratio gives
// the angle without normalising.
double VecAngleBetween(CKPoint a, CKPoint b) { return AngleOfVector(VecCross(a, b), VecDot(a, b)); }

double VecSinBetween(CKPoint a, CKPoint b) { return VecCross(a, b) / (VecLength(a) * VecLength(b)); }

double VecCosBetween(CKPoint a, CKPoint b) { return VecDot(a, b) / (VecLength(a) * VecLength(b)); }

// Strict test for c inside the sector of less than half a turn between a and b; c along either
// side fails. When a and b are parallel, any c passes.
bool VecIsBetween(CKPoint a, CKPoint b, CKPoint c) {
    const double ab = VecCross(a, b);
    if (ab > 0) return VecCross(a, c) > 0 && VecCross(c, b) > 0;
    if (ab < 0) return VecCross(a, c) < 0 && VecCross(c, b) < 0;
    return true;
}

bool VecNormaliseManhattan(CKPoint v, CKPoint* out) {
    const double s = std::fabs(v.x) + std::fabs(v.y);
    if (s <= ModelTol()) return false;
    if (out) *out = CKPoint{v.x / s, v.y / s};
    return true;
}

// Opposite directions count as parallel, and so does a zero vector with anything.
bool VecIsParallel(CKPoint a, CKPoint b) {
    return std::fabs(VecCross(a, b)) <=
           Resolution() * (std::fabs(a.x) + std::fabs(a.y)) * (std::fabs(b.x) + std::fabs(b.y));
}

bool VecIsZero(CKPoint v) { return std::fabs(v.x) <= ModelTol() && std::fabs(v.y) <= ModelTol(); }


void VecRotate(CKPoint v, double angle, CKPoint* out) {
    VecRotateCosSin(v, std::cos(angle), std::sin(angle), out);
}

void VecRotateCosSin(CKPoint v, double c, double s, CKPoint* out) {
    if (out) *out = CKPoint{v.x * c - v.y * s, v.x * s + v.y * c};
}

void VecReflect(CKPoint v, CKPoint n, CKPoint* out) {
    const double d = 2.0 * VecDot(v, n);
    if (out) *out = CKPoint{v.x - d * n.x, v.y - d * n.y};
}

void PointSet(double x, double y, CKPoint* out) {
    if (out) *out = CKPoint{x, y};
}
void PointZero(CKPoint* out) { PointSet(0.0, 0.0, out); }
void PointCopy(const CKPoint* source, CKPoint* target) {
    if (source && target) *target = *source;
}
void PointLerp(CKPoint a, CKPoint b, double t, CKPoint* out) {
    if (out) *out = CKPoint{(1.0 - t) * a.x + t * b.x, (1.0 - t) * a.y + t * b.y};
}
void PointAddTwoScaled(CKPoint p, CKPoint a, double s, CKPoint b, double t, CKPoint* out) {
    if (out) *out = CKPoint{p.x + s * a.x + t * b.x, p.y + s * a.y + t * b.y};
}
// The offset is s times the length of v, to the right of v: from the origin with v = (0, 1) and s
// = 2 it reaches (2, 0).
void PointAddScaledRightNormal(CKPoint p, CKPoint v, double s, CKPoint* out) {
    if (out) *out = CKPoint{p.x + s * v.y, p.y - s * v.x};
}
double PointManhattanDistance(CKPoint a, CKPoint b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

void PointRotate(CKPoint p, CKPoint centre, double angle, CKPoint* out) {
    PointRotateCosSin(p, centre, std::cos(angle), std::sin(angle), out);
}

void PointRotateCosSin(CKPoint p, CKPoint centre, double c, double s, CKPoint* out) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    if (out) *out = CKPoint{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

void PointMirror(CKPoint p, CKPoint linePoint, CKPoint n, CKPoint* out) {
    const double d = 2.0 * ((p.x - linePoint.x) * n.x + (p.y - linePoint.y) * n.y);
    if (out) *out = CKPoint{p.x - d * n.x, p.y - d * n.y};
}

double TriangleDoubleArea(CKPoint a, CKPoint b, CKPoint c) {
    return VecCross(VecSub(b, a), VecSub(c, a));
}

// t is 0 at a, 1 at b and not clamped: for a = (0, 0), b = (4, 0), p = (6, 3) it is 24 / 16 = 1.5,
// with foot (6, 0). a and b must differ.
double PointProjectOnLine(CKPoint a, CKPoint b, CKPoint p, CKPoint* foot) {
    const CKPoint d = VecSub(b, a);
    const double t = VecDot(d, VecSub(p, a)) / VecLengthSquared(d);
    if (foot) PointAddScaled(a, d, t, foot);
    return t;
}


int PointSideOfLine(CKPoint p, CKPoint linePoint, CKPoint direction) {
    // h is the distance from the line times the length of direction, so the tolerance is a true
    // distance only for a unit direction.
    const double h = VecCross(VecSub(p, linePoint), direction);
    if (h > ModelTol()) return 1;
    if (h < -ModelTol()) return -1;
    return 0;
}

// angle is the ellipse's parameter, not the polar angle of the point. The tangent is the
// derivative by it, so its length varies.
bool EllipsePointAt(CKPoint centre, double a, double b, double rotation, double angle,
                    CKPoint* point, CKPoint* tangent) {
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double cu = std::cos(angle), su = std::sin(angle);
    if (point) *point = CKPoint{centre.x + a * cu * c - b * su * s, centre.y + a * cu * s + b * su * c};
    if (tangent) *tangent = CKPoint{-a * su * c - b * cu * s, -a * su * s + b * cu * c};
    return true;
}

}  // namespace velmora::kernel
