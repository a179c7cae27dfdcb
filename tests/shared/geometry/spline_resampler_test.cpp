#include "shared/geometry/spline_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora {
namespace {

struct Chain {
    std::vector<double> t, x, y, z, tx, ty, tz;
    void Add(double ti, double xi, double yi, double txi, double tyi)
    {
        t.push_back(ti);
        x.push_back(xi);
        y.push_back(yi);
        z.push_back(0.0);
        tx.push_back(txi);
        ty.push_back(tyi);
        tz.push_back(0.0);
    }
    bool Run(double tolerance, SplineSamples& out) const
    {
        return SplineInterpolate(t, x, y, z, tx, ty, tz, tolerance, out);
    }
};

// A straight interval of length 0.3 with tangents along it: no bow, so 3 pieces. The end
// derivatives are h/2 = 0.15 against a chord of 0.3, so along the line
// x(sigma) = 0.3 (-sigma^3 + 1.5 sigma^2 + 0.5 sigma):
// sigma 1/3 -> 0.3 * 8/27, sigma 2/3 -> 0.3 * 19/27.
TEST(SplineResamplerTest, StraightIntervalGetsTwoSamples)
{
    Chain c;
    c.Add(0.0, 0.0, 0.0, 1.0, 0.0);
    c.Add(0.3, 0.3, 0.0, 1.0, 0.0);
    SplineSamples out;
    ASSERT_TRUE(c.Run(0.001, out));
    ASSERT_EQ(out.Count(), 4);
    EXPECT_DOUBLE_EQ(out.x[0], 0.0);
    EXPECT_NEAR(out.x[1], 0.3 * 8.0 / 27.0, 1e-15);
    EXPECT_NEAR(out.x[2], 0.3 * 19.0 / 27.0, 1e-15);
    EXPECT_DOUBLE_EQ(out.x[3], 0.3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.y[i], 0.0);
        EXPECT_EQ(out.z[i], 0.0);
    }
}

// Stepping the parameter down from t1 by h/m leaves 0 + 1e-17 after three steps of 0.1/3, which
// would add a fourth sample at the end point itself. Every such interval gets exactly m - 1.
TEST(SplineResamplerTest, RoundingNeverAddsASampleAtTheEndPoint)
{
    for (double length : { 0.1, 0.2, 0.4, 0.5 }) {
        Chain c;
        c.Add(0.0, 0.0, 0.0, 1.0, 0.0);
        c.Add(length, length, 0.0, 1.0, 0.0);
        SplineSamples out;
        ASSERT_TRUE(c.Run(0.001, out));
        ASSERT_EQ(out.Count(), 4) << length;
        EXPECT_LT(out.x[2], 0.75 * length) << length;
    }
}

// Tangents tilted by +-a with h = 1: the middle of the curve lies (c - d) / 8 from the chord's,
// c - d = (h/2)(T0 - T1) = (0, sin a), so the bow is sin(a) / 8. sin a = 0.084 gives 0.0105;
// with tolerance 0.001, F = trunc(10.5) = 10 and m = 11: 10 samples inside.
TEST(SplineResamplerTest, SampleCountFollowsTheBow)
{
    const double sa = 0.084;
    const double ca = std::sqrt(1.0 - sa * sa);
    Chain c;
    c.Add(0.0, 0.0, 0.0, ca, sa);
    c.Add(1.0, 1.0, 0.0, ca, -sa);
    SplineSamples out;
    ASSERT_TRUE(c.Run(0.001, out));
    ASSERT_EQ(out.Count(), 12);
    // y(sigma) = (h/2) sin a (sigma - sigma^2) = 0.042 sigma (1 - sigma); sample 6 is at
    // sigma = 6/11: 0.042 * 30/121.
    EXPECT_NEAR(out.y[6], 0.042 * 30.0 / 121.0, 1e-12);
    // Bow 0.0015 gives F = 1 < 2: three pieces.
    Chain flat;
    flat.Add(0.0, 0.0, 0.0, std::sqrt(1.0 - 0.012 * 0.012), 0.012);
    flat.Add(1.0, 1.0, 0.0, std::sqrt(1.0 - 0.012 * 0.012), -0.012);
    ASSERT_TRUE(flat.Run(0.001, out));
    EXPECT_EQ(out.Count(), 4);
}

// Three points on a quarter circle: the middle input point is not repeated; each interval adds
// only its own inside samples, and every sample lies near the circle.
TEST(SplineResamplerTest, InnerInputPointsAreNotRepeated)
{
    const double pi = std::acos(-1.0);
    Chain c;
    for (int k = 0; k <= 2; ++k) {
        const double a = k * pi / 4.0;
        c.Add(a, std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
    }
    SplineSamples out;
    ASSERT_TRUE(c.Run(0.001, out));
    EXPECT_DOUBLE_EQ(out.x.front(), 1.0);
    EXPECT_DOUBLE_EQ(out.y.back(), 1.0);
    for (int i = 1; i + 1 < out.Count(); ++i) {
        EXPECT_FALSE(out.x[i] == c.x[1] && out.y[i] == c.y[1]) << i;
        EXPECT_NEAR(std::hypot(out.x[i], out.y[i]), 1.0, 0.05) << i;
    }
    // Two intervals of equal bow give equal counts: 1 + 2 (m - 1) + 1 points.
    EXPECT_EQ((out.Count() - 2) % 2, 0);
}

TEST(SplineResamplerTest, BadInputFailsWithNoOutput)
{
    Chain good;
    good.Add(0.0, 0.0, 0.0, 1.0, 0.0);
    good.Add(1.0, 1.0, 0.0, 1.0, 0.0);
    SplineSamples out;

    Chain one;
    one.Add(0.0, 0.0, 0.0, 1.0, 0.0);
    EXPECT_FALSE(one.Run(0.001, out));
    EXPECT_EQ(out.Count(), 0);

    EXPECT_FALSE(good.Run(0.0, out));
    EXPECT_FALSE(good.Run(-1.0, out));
    EXPECT_FALSE(good.Run(NAN, out));
    // A tolerance so small that the samples would not fit.
    Chain bent;
    bent.Add(0.0, 0.0, 0.0, 0.0, 1.0);
    bent.Add(1.0, 1.0, 0.0, 0.0, -1.0);
    EXPECT_FALSE(bent.Run(1e-300, out));
    EXPECT_EQ(out.Count(), 0);

    Chain nan = good;
    nan.y[1] = NAN;
    EXPECT_FALSE(nan.Run(0.001, out));
    Chain mismatch = good;
    mismatch.tz.pop_back();
    EXPECT_FALSE(mismatch.Run(0.001, out));
    EXPECT_EQ(out.Count(), 0);
}

// A repeated point (same parameter twice) adds no samples for its empty interval.
TEST(SplineResamplerTest, RepeatedParameterAddsNothing)
{
    Chain c;
    c.Add(0.0, 0.0, 0.0, 1.0, 0.0);
    c.Add(0.3, 0.3, 0.0, 1.0, 0.0);
    c.Add(0.3, 0.3, 0.0, 1.0, 0.0);
    SplineSamples out;
    ASSERT_TRUE(c.Run(0.001, out));
    EXPECT_EQ(out.Count(), 4);
}

} // namespace
} // namespace velmora
