// Curvature extrema and coordinate extremes of spans and splines with hand-known answers.
#include "kernel/splines/span_extremes.h"

#include "kernel/splines/span_drivers.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

class SpanExtremesTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

TEST_F(SpanExtremesTest, CurvatureOfAQuarterCircle) {
    const double h = std::sqrt(0.5);
    const double q[9] = {2, 0, 1, 2 * h, 2 * h, h, 0, 2, 1};
    double k;
    ASSERT_TRUE(BezierCurvatureAt(q, 3, 0.3, &k));
    EXPECT_NEAR(k, 0.5, 1e-12);  // radius 2, counter-clockwise
    // Constant curvature: the curvature derivative vanishes identically; one record at the start.
    CKList* list = ListNew();
    BezierCurvatureExtremaUnit(q, 3, list);
    const auto r = test::Drain<CKCurvatureRecord>(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].param, 0.0, 1e-12);
    EXPECT_NEAR(r[0].curvature, 0.5, 1e-9);
}

TEST_F(SpanExtremesTest, SymmetricCubicHasItsCurvatureMaximumInTheMiddle) {
    // Cubic (-1,0), (-1/3,-1), (1/3,-1), (1,0)... symmetric about x = 0: x(t) = 2t - 1,
    // y(t) = -3t(1-t). At t = 1/2: x' = 2, y'' = 6, curvature x' y'' / |x'|^3 = 12 / 8 = 1.5.
    const double c[12] = {-1, 0, 1, -1.0 / 3, -1, 1, 1.0 / 3, -1, 1, 1, 0, 1};
    int sign = 0;
    CKList* list = ListNew();
    BezierCurvatureExtremaPoly(c, 4, 10.0, 12.0, 5, &sign, list);
    const auto r = test::Drain<CKCurvatureRecord>(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].param, 11.0, 1e-7);  // the middle of 10 .. 12
    EXPECT_NEAR(r[0].curvature, 1.5, 1e-7);
    EXPECT_EQ(r[0].span, 5);
}

TEST_F(SpanExtremesTest, QuadraticPolynomialSplineUsesTheRationalForm) {
    // The parabola y = x^2 as one quadratic span (-1,1), (0,-1), (1,1) (unit weights): the
    // polynomial form would divide by 2n - 6 = 0. Curvature maximum at the vertex: y'' / 1 = 2.
    const test::TestSpline s = test::ClampedSpline({{-1, 1}, {0, -1}, {1, 1}}, 3);
    CKList* list = ListNew();
    const int n = SplineCurvatureExtremes(s.control.data(), s.count, s.order, s.knots.data(), list);
    const auto r = test::Drain<CKCurvatureRecord>(list);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].param, 0.5, 1e-7);
    EXPECT_NEAR(r[0].curvature, 2.0, 1e-7);
    // A straight (order 2) spline has none.
    const test::TestSpline line = test::ClampedSpline({{0, 0}, {1, 1}, {3, 0}}, 2);
    CKList* none = ListNew();
    EXPECT_EQ(SplineCurvatureExtremes(line.control.data(), line.count, line.order, line.knots.data(), none), 0);
    EXPECT_TRUE(test::Drain<CKCurvatureRecord>(none).empty());
}

TEST_F(SpanExtremesTest, CubicSplineExtremaAreNotRepeatedAtSpanJoints) {
    // Two symmetric arches joined at a knot: each has its maximum in its middle (t = 0.5, 1.5).
    const test::TestSpline s = test::ClampedSpline(
        {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}, 4);
    CKList* list = ListNew();
    SplineCurvatureExtremes(s.control.data(), s.count, s.order, s.knots.data(), list);
    const auto r = test::Drain<CKCurvatureRecord>(list);
    ASSERT_FALSE(r.empty());
    for (size_t i = 1; i < r.size(); ++i) EXPECT_GT(r[i].param, r[i - 1].param + 1e-8);
    // Dense check: every record is a local extremum of the curvature sampled around it.
    for (const CKCurvatureRecord& x : r) {
        if (x.param <= 1e-9 || x.param >= 2 - 1e-9) continue;
        CKParam a{x.param - 1e-4, 3}, b{x.param + 1e-4, 3};
        double ka, kb;
        ASSERT_TRUE(SplineCurvatureAt(s.control.data(), s.count, s.order, s.knots.data(), 0, &a, &ka));
        ASSERT_TRUE(SplineCurvatureAt(s.control.data(), s.count, s.order, s.knots.data(), 0, &b, &kb));
        EXPECT_TRUE((ka - x.curvature) * (kb - x.curvature) >= -1e-12) << "at " << x.param;
    }
}

struct CoordCase {
    const char* name;
    std::vector<double> values;  // c_i with unit weights
    std::vector<double> params;
    std::vector<double> coords;
    std::vector<int> senses;
};

class CoordExtremesTest : public SpanExtremesTest, public ::testing::WithParamInterface<CoordCase> {};

TEST_P(CoordExtremesTest, Records) {
    const CoordCase& c = GetParam();
    std::vector<double> pairs;
    for (double v : c.values) pairs.insert(pairs.end(), {v, 1.0});
    CKList* list = ListNew();
    BezierCoordExtremes(pairs.data(), static_cast<int>(c.values.size()), 0.0, 1.0, 3, list);
    const auto r = test::Drain<CKExtreme>(list);
    ASSERT_EQ(r.size(), c.params.size()) << c.name;
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_NEAR(r[i].param, c.params[i], 1e-7) << c.name;
        EXPECT_NEAR(r[i].coordinate, c.coords[i], 1e-9) << c.name;
        EXPECT_EQ(r[i].sense, c.senses[i]) << c.name;
        EXPECT_EQ(r[i].index, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, CoordExtremesTest,
    ::testing::Values(
        // 0, 0, 1, 1: flat at both ends; each end record carries the sign of the control-value
        // difference seen from that end (1 - 0 > 0 from the start, 1 - 0 > 0 from the end).
        CoordCase{"flat_ends", {0, 0, 1, 1}, {0, 1}, {0, 1}, {1, 1}},
        // 0, 2, 0: y(t) = 4t(1-t), maximum 1 at t = 1/2.
        CoordCase{"parabola", {0, 2, 0}, {0.5}, {1.0}, {1}},
        // 3, 3, 3: constant -> both ends with sense 0.
        CoordCase{"constant", {3, 3, 3}, {0, 1}, {3, 3}, {0, 0}},
        // 0, -3, 3, 0: x(t) = -9t(1-t)^2 + 9t^2(1-t) = 9t(1-t)(2t-1), x' = 9(-6t^2 + 6t - 1)
        // vanishes at t = (3 -+ sqrt 3)/6, where t(1-t) = 1/6 and 2t - 1 = -+ 1/sqrt 3:
        // x = 9/6 (-+ 1/sqrt 3) = -+ sqrt 3 / 2.
        CoordCase{"wave", {0, -3, 3, 0}, {(3 - std::sqrt(3.0)) / 6, (3 + std::sqrt(3.0)) / 6},
                  {-std::sqrt(3.0) / 2, std::sqrt(3.0) / 2}, {-1, 1}}),
    [](const ::testing::TestParamInfo<CoordCase>& info) { return std::string(info.param.name); });

TEST_F(SpanExtremesTest, CoordRangeSeesReversals) {
    double max, min;
    int imax, imin;
    const double monotone[8] = {0, 1, 1, 1, 2, 1, 3, 1};
    EXPECT_FALSE(BezierCoordRange(monotone, 2, 4, 1, 0, &max, &imax, &min, &imin));
    // Up then down: the maximum 1 at index 1.
    const double wavy[8] = {0, 1, 1, 1, 0.5, 1, 0, 1};
    EXPECT_TRUE(BezierCoordRange(wavy, 2, 4, 1, 0, &max, &imax, &min, &imin));
    EXPECT_EQ(imax, 1);
    EXPECT_DOUBLE_EQ(max, 1.0);
    // 0, 1, 0.5, 1.5 turns back inside: it is searched although it runs from its minimum to its
    // maximum (the curve may still have a local extreme there).
    const double rising[8] = {0, 1, 1, 1, 0.5, 1, 1.5, 1};
    EXPECT_TRUE(BezierCoordRange(rising, 2, 4, 1, 0, &max, &imax, &min, &imin));
}

TEST_F(SpanExtremesTest, SplineExtremesClipBothEndsOfOneSpan) {
    // Clamped quadratic (0,0), (1,2), (2,0), one span over 0 .. 1: y = 4t(1-t), maximum 1 at 1/2.
    // Range 0.25 .. 0.75 clips the span on both sides; y at the ends is 0.75 with flat-free ends.
    const test::TestSpline s = test::ClampedSpline({{0, 0}, {1, 2}, {2, 0}}, 3);
    CKList* list = ListNew();
    const int n = SplineExtremes(s.control.data(), s.count, s.order, s.knots.data(), 0.0,
                                 CKParam{0.25, 2}, CKParam{0.75, 2}, 1, list);
    const auto r = test::Drain<CKExtreme>(list);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(r[0].param, 0.5, 1e-8);
    EXPECT_NEAR(r[0].coordinate, 1.0, 1e-9);
    EXPECT_EQ(r[0].sense, 1);
    // With an offset of 0.5 (to the right of travel, here downwards at the top) the top moves to 0.5.
    CKList* off = ListNew();
    SplineExtremes(s.control.data(), s.count, s.order, s.knots.data(), 0.5, s.Start(), s.End(), 1, off);
    const auto o = test::Drain<CKExtreme>(off);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_NEAR(o[0].coordinate, 0.5, 1e-9);
}

TEST_F(SpanExtremesTest, GlobalMinimumOfASquaredDistance) {
    // c(u) = (u - 0.3)^2 in Bernstein form of degree 2: (0.09, -0.21, 0.49): minimum 0 at 0.3.
    const double pairs[6] = {0.09, 1, -0.21, 1, 0.49, 1};
    double u, v;
    ASSERT_TRUE(BezierCoordGlobalExtreme(pairs, 3, false, &u, &v));
    EXPECT_NEAR(u, 0.3, 1e-7);
    EXPECT_NEAR(v, 0.0, 1e-12);
    double lu, lv;
    EXPECT_TRUE(BezierCoordBelowLevel(pairs, 3, 0.01, 0.0, 1.0, &lu, &lv));
    EXPECT_LE(lv, 0.01);
    EXPECT_FALSE(BezierCoordBelowLevel(pairs, 3, -0.01, 0.0, 1.0, &lu, &lv));
}

}  // namespace
}  // namespace velmora::kernel
