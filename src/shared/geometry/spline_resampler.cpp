/*
 * Turns each interval between neighbouring points into one cubic per coordinate, measures how far
 * that curve bows from its chord and spaces the samples accordingly. SplineInterpolate checks the
 * input, writes the first point, lets HermiteSampleInterval append the inner samples interval by
 * interval, and closes with the last point. The three vectors grow together through
 * AppendSplineNode, so a count taken from x holds for y and z as well.
 */
#include "shared/geometry/spline_resampler.h"

#include <cmath>

namespace velmora {

// The ends are easy to check: at s = 1 the sum coef[0] + coef[2] is a, at s = 0 the sum coef[1] +
// coef[3] is b.
void HermiteCoefficients(double a, double b, double c, double d, double coef[4])
{
    const double e = (2.0 * c + d) / 3.0;
    const double f = (c + 2.0 * d) / 3.0;
    coef[0] = e + 2.0 * a - b;
    coef[1] = 2.0 * b - a - f;
    coef[2] = b - a - e;
    coef[3] = f + a - b;
}

double Dot4(const double coef[4], const double basis[4])
{
    return coef[0] * basis[0] + coef[1] * basis[1] + coef[2] * basis[2] + coef[3] * basis[3];
}

void AppendSplineNode(double x, double y, double z, SplineSamples& out)
{
    out.x.push_back(x);
    out.y.push_back(y);
    out.z.push_back(z);
}

bool HermiteSampleInterval(const double p0[3], const double p1[3], const double t0v[3], const double t1v[3],
    double t0, double t1, double tolerance, SplineSamples& out)
{
    // The samples run towards t1 from t0; an interval that does not go forward has none.
    if (!(t1 > t0))
        return true;
    const double h = std::fabs(t1 - t0);
    double coef[3][4];
    for (int k = 0; k < 3; ++k)
        HermiteCoefficients(p0[k], p1[k], 0.5 * h * t0v[k], 0.5 * h * t1v[k], coef[k]);

    // Bow: the curve's middle against the chord's middle.
    const double mid[4] = { 0.5, 0.5, 0.125, 0.125 };
    double bow2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double dk = Dot4(coef[k], mid) - 0.5 * (p0[k] + p1[k]);
        bow2 += dk * dk;
    }
    const double ratio = std::sqrt(bow2) / tolerance;
    const double room = static_cast<double>(kMaxSplineSamples) - static_cast<double>(out.Count());
    // Written negated so that a NaN ratio is refused too; a ratio below room, at most 2^22, also
    // fits the cast to int.
    if (!(ratio < room))
        return false;
    const int f = static_cast<int>(ratio);
    // A ratio of 4.5 gives f = 4, m = 5 and four samples; a straight interval still gets m = 3,
    // two samples.
    const int m = f < 2 ? 3 : f + 1;
    if (out.Count() + m - 1 > kMaxSplineSamples)
        return false;

    // Exactly m - 1 samples at sigma = k / m; the sample positions come from their index, not
    // from a parameter lowered step by step, whose rounding could leave one step too many.
    for (int j = 1; j < m; ++j) {
        const double s = 1.0 - static_cast<double>(j) / static_cast<double>(m);
        const double basis[4] = { s, 1.0 - s, s * s * s, (1.0 - s) * (1.0 - s) * (1.0 - s) };
        AppendSplineNode(Dot4(coef[0], basis), Dot4(coef[1], basis), Dot4(coef[2], basis), out);
    }
    return true;
}

bool SplineInterpolate(std::span<const double> t, std::span<const double> x, std::span<const double> y,
    std::span<const double> z, std::span<const double> tx, std::span<const double> ty,
    std::span<const double> tz, double tolerance, SplineSamples& out)
{
    // The spans must not view out's own vectors, which are emptied here before the input is read.
    out = {};
    const size_t n = t.size();
    if (n < 2 || x.size() != n || y.size() != n || z.size() != n || tx.size() != n || ty.size() != n
        || tz.size() != n)
        return false;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return false;
    for (size_t i = 0; i < n; ++i) {
        for (double v : { t[i], x[i], y[i], z[i], tx[i], ty[i], tz[i] })
            if (!std::isfinite(v))
                return false;
    }

    AppendSplineNode(x[0], y[0], z[0], out);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double p0[3] = { x[i], y[i], z[i] };
        const double p1[3] = { x[i + 1], y[i + 1], z[i + 1] };
        const double d0[3] = { tx[i], ty[i], tz[i] };
        const double d1[3] = { tx[i + 1], ty[i + 1], tz[i + 1] };
        if (!HermiteSampleInterval(p0, p1, d0, d1, t[i], t[i + 1], tolerance, out)) {
            out = {};
            return false;
        }
    }
    // The intervals may fill the limit exactly, which leaves no place for the last point.
    if (out.Count() >= kMaxSplineSamples) {
        out = {};
        return false;
    }
    AppendSplineNode(x[n - 1], y[n - 1], z[n - 1], out);
    return true;
}

} // namespace velmora
