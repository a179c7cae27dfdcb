// Resamples a chain of points with unit tangents into a dense polyline along the piecewise cubic
// Hermite curve through them; each interval gets as many samples as its bow away from its chord
// asks for at the given tolerance (same length unit as the points).
//
// The output holds the first input point, the samples strictly inside every interval, and the
// last input point; the inner input points themselves are not repeated. Re-entrant: no state
// outside a call.
#pragma once

#include <span>
#include <vector>

namespace velmora {

struct SplineSamples {
    std::vector<double> x, y, z;
    int Count() const { return static_cast<int>(x.size()); }
};

// n points (x, y, z), unit tangents (tx, ty, tz) and increasing parameter values t (a running
// length). False, with `out` empty, when the arrays differ in length, hold fewer than 2 points
// or a non-finite value, the tolerance is not positive, or the result would exceed
// kMaxSplineSamples. An interval whose parameter does not increase adds no samples.
bool SplineInterpolate(std::span<const double> t, std::span<const double> x, std::span<const double> y,
    std::span<const double> z, std::span<const double> tx, std::span<const double> ty,
    std::span<const double> tz, double tolerance, SplineSamples& out);

inline constexpr int kMaxSplineSamples = 1 << 22;

// The samples strictly inside one interval, appended to `out`: p0 at parameter t0 to p1 at t1,
// tangents t0v and t1v. False when they would exceed kMaxSplineSamples.
bool HermiteSampleInterval(const double p0[3], const double p1[3], const double t0v[3], const double t1v[3],
    double t0, double t1, double tolerance, SplineSamples& out);

// One coordinate of one interval in the basis (s, 1 - s, s^3, (1 - s)^3), s running from 1 at
// the start to 0 at the end: a, b the end values, c, d the end tangents times h / 2.
void HermiteCoefficients(double a, double b, double c, double d, double coef[4]);

double Dot4(const double coef[4], const double basis[4]);

void AppendSplineNode(double x, double y, double z, SplineSamples& out);

} // namespace velmora
