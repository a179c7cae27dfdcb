// Bernstein products and roots against polynomials whose coefficients and roots are worked by hand.
#include "kernel/splines/bernstein.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::kernel {
namespace {

class BernsteinTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

TEST_F(BernsteinTest, ProductOfTwoLinearFactorsIsTheQuadraticInBernsteinForm) {
    // (t - 1/4) has Bernstein coefficients (-1/4, 3/4), (t - 3/4) has (-3/4, 1/4).
    // Product t^2 - t + 3/16: b0 = f(0) = 3/16, b1 = f(0) + f'(0)/2 = 3/16 - 1/2 = -5/16, b2 = f(1) = 3/16.
    const double a[2] = {-0.25, 0.75}, b[2] = {-0.75, 0.25};
    double out[3];
    ASSERT_TRUE(BernsteinMultiply(a, 2, b, 2, out));
    EXPECT_NEAR(out[0], 3.0 / 16, 1e-15);
    EXPECT_NEAR(out[1], -5.0 / 16, 1e-15);
    EXPECT_NEAR(out[2], 3.0 / 16, 1e-15);
}

TEST_F(BernsteinTest, DotAndCrossProductsOfKnownVectorPolynomials) {
    // A(t) = (t, 1 - t): A.A = t^2 + (1 - t)^2, Bernstein (1, 0, 1) -> at t = 1/2 it is 1/2: (1 + 2*0 + 1)/4.
    const double a[4] = {0, 1, 1, 0};
    double dot[3];
    ASSERT_TRUE(BezierDotProduct(a, 2, a, 2, dot));
    EXPECT_NEAR(dot[0], 1.0, 1e-15);
    EXPECT_NEAR(dot[1], 0.0, 1e-15);
    EXPECT_NEAR(dot[2], 1.0, 1e-15);
    // D(t) = (1, t^2) from points (1,0), (1,0), (1,1); D' = (0, 2t); D x D' = 2t -> (0, 1, 2).
    const double d[6] = {1, 0, 1, 0, 1, 1};
    double cross[3];
    ASSERT_TRUE(BezierCrossDerivative(d, 3, cross));
    EXPECT_NEAR(cross[0], 0.0, 1e-15);
    EXPECT_NEAR(cross[1], 1.0, 1e-15);
    EXPECT_NEAR(cross[2], 2.0, 1e-15);
    // Homogeneous (x w, y w, w): A from (0,0,1) to (1,0,1), B from (0,1,1) to (0,2,2); the cross
    // pairs at the ends are (x0 y0' - y0 x0', w0 w0') = (0, 1) and (1*2 - 0, 1*2) = (2, 2).
    const double h1[6] = {0, 0, 1, 1, 0, 1}, h2[6] = {0, 1, 1, 0, 2, 2};
    double hc[6];
    ASSERT_TRUE(BezierHomogCrossProduct(h1, 2, h2, 2, hc));
    EXPECT_NEAR(hc[0], 0.0, 1e-15);  // x0 y0' - y0 x0' = 0*1
    EXPECT_NEAR(hc[1], 1.0, 1e-15);  // w0 w0' = 1*1
    EXPECT_NEAR(hc[4], 2.0, 1e-15);  // x1 y1' - y1 x1' = 1*2
    EXPECT_NEAR(hc[5], 2.0, 1e-15);  // w1 w1' = 1*2
}

TEST_F(BernsteinTest, DerivativeNumeratorOfAWeightedLine) {
    // P = (0,0) w 1 and (2,0) w 2 (homogeneous (0,0,1), (4,0,2)): x(t) = 4t / (1 + t),
    // x' = 4 / (1 + t)^2, so the numerator x' w^2 is the constant 4; y stays 0.
    const double p[6] = {0, 0, 1, 4, 0, 2};
    double n[2];
    ASSERT_TRUE(BezierDerivativeNumerator(p, 2, n));
    EXPECT_NEAR(n[0], 4.0, 1e-15);
    EXPECT_NEAR(n[1], 0.0, 1e-15);
}

struct RootCase {
    const char* name;
    std::vector<double> coefficients;
    std::vector<double> roots;    // expected parameters, increasing
    std::vector<int> kinds;       // expected kinds
};

class BernsteinRootsTest : public BernsteinTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(BernsteinRootsTest, FindsTheKnownRoots) {
    const RootCase& c = GetParam();
    CKList* list = ListNew();
    BernsteinRoots(c.coefficients.data(), static_cast<int>(c.coefficients.size()), list);
    const auto roots = test::Drain<CKRoot>(list);
    ASSERT_EQ(roots.size(), c.roots.size()) << c.name;
    for (size_t i = 0; i < roots.size(); ++i) {
        EXPECT_NEAR(roots[i].t, c.roots[i], 1e-7) << c.name << " root " << i;
        EXPECT_EQ(roots[i].kind, c.kinds[i]) << c.name << " root " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Known, BernsteinRootsTest,
    ::testing::Values(
        // (t - 1/4)(t - 3/4): (3/16, -5/16, 3/16), closed-form path.
        RootCase{"quadratic", {3.0 / 16, -5.0 / 16, 3.0 / 16}, {0.25, 0.75}, {1, 1}},
        // (t - .2)(t - .5)(t - .8) = t^3 - 1.5t^2 + .66t - .08: b0 = -.08, b1 = -.08 + .66/3 = .14,
        // b2 = -.08 + 2(.66)/3 - 1.5/3 = -.14, b3 = f(1) = .08.
        RootCase{"cubic three roots", {-0.08, 0.14, -0.14, 0.08}, {0.2, 0.5, 0.8}, {1, 1, 1}},
        // (1, -1, -1, 1): (1-t)^3 + t^3 - 3t(1-t)((1-t) + t) = 1 - 6t + 6t^2 (the t^3 terms
        // cancel), roots t = (3 -+ sqrt 3) / 6.
        RootCase{"symmetric cubic", {1, -1, -1, 1}, {(3 - std::sqrt(3.0)) / 6, (3 + std::sqrt(3.0)) / 6}, {1, 1}},
        // 3t^2(1-t) + t^3 = t^2 (3 - 2t): a double root at 0 and nothing else in 0..1.
        RootCase{"double root at start", {0, 0, 1, 1}, {0.0}, {2}},
        // (t - 1/2)^2 (t + 1) = t^3 - 0.75t + 0.25: b0 = .25, b1 = .25 - .75/3 = 0,
        // b2 = .25 - 2(.75)/3 = -.25, b3 = f(1) = .5; one double root at 1/2.
        RootCase{"double root inside", {0.25, 0.0, -0.25, 0.5}, {0.5}, {2}},
        // Coefficients all zero: one vanishing interval 0..1 across which the sign does not change.
        RootCase{"zero polynomial", {0, 0, 0, 0, 0}, {0.0}, {-1}},
        // No sign change: no roots.
        RootCase{"positive", {1, 2, 0.5, 3}, {}, {}}),
    [](const ::testing::TestParamInfo<RootCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(BernsteinTest, RootListMergesNeighboursAndIntervals) {
    CKList* list = ListNew();
    EXPECT_EQ(RootListAddRoot(list, 0.3, 1), 1);
    EXPECT_EQ(RootListAddRoot(list, 0.3 + 1e-10, 1), 0);  // within the resolution
    EXPECT_EQ(RootListAddInterval(list, 0.3, 0.5), 0);    // the root becomes the interval's start
    EXPECT_EQ(RootListAddInterval(list, 0.5, 0.7), 0);    // extends it
    EXPECT_EQ(RootListAddRoot(list, 0.7, 1), 0);          // the interval's end
    const auto roots = test::Drain<CKRoot>(list);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].kind, -1);
    EXPECT_DOUBLE_EQ(roots[0].t, 0.3);
    EXPECT_DOUBLE_EQ(roots[0].end, 0.7);
}

TEST_F(BernsteinTest, ManyCloseRootsTerminate) {
    // (t - 1/2)^7 has coefficients of alternating sign; its isolation must end with roots near 1/2.
    // Bernstein coefficients of (t - 1/2)^7: c_i = (i/7 ... ) computed as the product of 7 factors.
    std::vector<double> p{-0.5, 0.5};
    for (int k = 1; k < 7; ++k) {
        std::vector<double> q(p.size() + 1);
        const double f[2] = {-0.5, 0.5};
        ASSERT_TRUE(BernsteinMultiply(p.data(), static_cast<int>(p.size()), f, 2, q.data()));
        p = q;
    }
    CKList* list = ListNew();
    BernsteinRoots(p.data(), static_cast<int>(p.size()), list);
    const auto roots = test::Drain<CKRoot>(list);
    ASSERT_FALSE(roots.empty());
    for (const CKRoot& r : roots) EXPECT_NEAR(r.t, 0.5, 0.1);
}

}  // namespace
}  // namespace velmora::kernel
