#include "kernel/curves/small_solvers.h"
#include "kernel_test_support.h"

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

struct RootCase {
    const char* name;
    bool bernstein;
    double c0, c1, c2;
    int count;
    std::vector<double> roots;
    std::vector<int> multiplicities;
};

class QuadraticRootsTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(QuadraticRootsTest, RootsAndMultiplicities) {
    const RootCase& c = GetParam();
    double roots[2] = {-99, -99};
    int mult[2] = {-9, -9};
    const int n = c.bernstein ? SolveBernsteinQuadratic(c.c0, c.c1, c.c2, roots, mult)
                              : SolveQuadratic(c.c0, c.c1, c.c2, roots, mult);
    ASSERT_EQ(n, c.count);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(roots[i], c.roots[i], 1e-12) << "root " << i;
        EXPECT_EQ(mult[i], c.multiplicities[i]) << "root " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuadraticRootsTest,
    ::testing::Values(
        RootCase{"TwoSimple", false, 1, 0, -4, 2, {-2, 2}, {1, 1}},
        RootCase{"DoubleRoot", false, 1, -2, 1, 1, {1}, {2}},
        RootCase{"NoRealRoot", false, 1, 0, 4, 0, {}, {}},
        RootCase{"Vanishing", false, 1e-7, 0, 0, -1, {}, {}},
        // a < 0: roots still ascending. -t^2 + 3t - 2 = -(t - 1)(t - 2)
        RootCase{"NegativeLeading", false, -1, 3, -2, 2, {1, 2}, {1, 1}},
        RootCase{"Linear", false, 0, 2, -1, 1, {0.5}, {1}},
        // (1-t)^2 0 + 2t(1-t) 0.5 + t^2 1 = t: root 0 only (2 b1 - b2 = 0)
        RootCase{"BernsteinRootAtZero", true, 0, 0.5, 1, 1, {0}, {1}},
        // 2t(1-t): roots 0 and 1
        RootCase{"BernsteinBothEnds", true, 0, 1, 0, 2, {0, 1}, {1, 1}},
        // (1-t)^2 - 2t(1-t) + t^2 = (1 - 2t)^2: double root 0.5
        RootCase{"BernsteinDoubleMiddle", true, 1, -1, 1, 1, {0.5}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RationalQuadratic, StationaryPointsOfARatio) {
    // (t^2) / (t^2 + 1) has its only stationary point at 0: numerator of the derivative
    // b d - a e = 0, 2 (c d - a f) = -2 (scaled), c e - b f = 0.
    double roots[2];
    int mult[2];
    const int n = RationalQuadraticStationary(1, 0, 0, 1, 0, 1, roots, mult);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(roots[0], 0.0, 1e-12);
    double t = -1;
    EXPECT_TRUE(RationalQuadraticMinimum(1, 0, 0, 1, 0, 1, &t));
    EXPECT_NEAR(t, 0.0, 1e-12);
}

TEST(RationalQuadratic, VanishingTriplesAreGuarded) {
    double roots[2] = {5, 5};
    int mult[2] = {7, 7};
    // A zero denominator (or numerator) used to divide by zero.
    EXPECT_EQ(RationalQuadraticStationary(1, 2, 3, 0, 0, 0, roots, mult), 0);
    EXPECT_EQ(RationalQuadraticStationary(0, 0, 0, 1, 2, 3, roots, mult), 0);
    EXPECT_EQ(mult[0], 0);
    double t = 9;
    EXPECT_FALSE(RationalQuadraticMinimum(1, 2, 3, 0, 0, 0, &t));
    EXPECT_EQ(t, 9);
}

class ArcAngleTest : public ::testing::TestWithParam<double> {};

TEST_P(ArcAngleTest, ParameterAndAngleInvertEachOther) {
    const double w = GetParam();
    EXPECT_NEAR(ArcParamFromAngle(BulgeSweep(w), w), 1.0, 1e-12);
    if (w > 0) {
        EXPECT_NEAR(ArcAngleFromParam(0.5, w), BulgeSweep(w) / 2, 1e-12);
    } else {
        EXPECT_NEAR(ArcAngleFromParam(0.5, w), 6.283185307179586 + BulgeSweep(w) / 2, 1e-12);
    }
    // The blend at 0.5 is the parameter of the mid angle of c .. d.
    const double c = 0.2, d = 0.7;
    const double ws = std::fabs(w);
    const double mid = (ArcAngleFromParam(c, ws) + ArcAngleFromParam(d, ws)) / 2;
    EXPECT_NEAR(ArcParamBlend(ws, 0.5, c, d), ArcParamFromAngle(mid, ws), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Bulges, ArcAngleTest, ::testing::Values(0.2, 0.4142135623730951, 1.0, -0.5));

TEST(BulgeMaths, SubArcAndHalfTangent) {
    // A half circle (w = 1) split at 0.5: each half sweeps 90 degrees, bulge tan(pi/8).
    EXPECT_NEAR(BulgeOfSubArc(1.0, 0.0, 0.5), std::tan(3.141592653589793 / 8), 1e-12);
    EXPECT_NEAR(TanHalfFromTan(1.0), std::tan(3.141592653589793 / 8), 1e-15);
}

TEST(EllipseSplit, AnglesLieInTheirWindows) {
    double a1, a2;
    ASSERT_TRUE(EllipseSplitAngle(0.0, 0.7853981633974483, 0.5, &a1));
    ASSERT_TRUE(EllipseSplitAngle(0.7853981633974483, 1.570796326794897, 0.5, &a2));
    EXPECT_GT(a1, 0.0);
    EXPECT_LT(a1, 0.7853981633974483);
    EXPECT_GT(a2, 0.7853981633974483);
    EXPECT_LT(a2, 1.570796326794897);
}

}  // namespace
}  // namespace velmora::kernel
