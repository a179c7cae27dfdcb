// Gauss-Legendre integration along spans and splines against integrals known in closed form.
#include "kernel/splines/span_integration.h"

#include "kernel/splines/span_drivers.h"
#include "kernel/splines/span_evaluation.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::kernel {
namespace {

void Speed(const CKPoint* d, double* r) { r[0] = std::hypot(d[1].x, d[1].y); }
void PointAndOne(const CKPoint* d, double* r) {
    r[0] = d[0].x;
    r[1] = 1.0;
}
void Infinite(const CKPoint*, double* r) { r[0] = std::numeric_limits<double>::infinity(); }

class SpanIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

TEST_F(SpanIntegrationTest, StraightSpanLengthIsItsChord) {
    // Evenly spaced collinear cubic from (0,0) to (3,4): length 5 over any parameter interval.
    const double c[12] = {0, 0, 1, 1, 4.0 / 3, 1, 2, 8.0 / 3, 1, 3, 4, 1};
    double len = 0;
    BezierIntegrate(c, 4, 0.0, 2.0, 6.0, 1, 1, 1e-12, Speed, &len);
    EXPECT_NEAR(len, 5.0, 1e-12);
}

TEST_F(SpanIntegrationTest, VectorIntegrandOverAParameterRange) {
    // x(u) = 2u over s in 1 .. 3 (u = (s - 1) / 2): integral of x ds = integral of (s - 1) ds = 2,
    // integral of 1 ds = 2.
    const double c[6] = {0, 0, 1, 2, 0, 1};
    double r[2];
    BezierIntegrate(c, 2, 0.0, 1.0, 3.0, 0, 2, 1e-12, PointAndOne, r);
    EXPECT_NEAR(r[0], 2.0, 1e-12);
    EXPECT_NEAR(r[1], 2.0, 1e-12);
}

TEST_F(SpanIntegrationTest, CircleAsRationalSplineMeasuresTwoPiR) {
    // The full circle of radius r held as the nine-point quadratic ellipse data: length 2 pi r.
    for (double r : {0.5, 3.0, 250.0}) {
        double control[27], knots[12];
        EllipseSplineData(CKPoint{10, -4}, r, r, 0.3, control, knots);
        double len = 0;
        ASSERT_TRUE(SplineIntegrate(control, 9, 3, knots, 0.0, CKParam{0, 2}, CKParam{2, 8}, 1, 1,
                                    1e-12 * r, Speed, &len));
        EXPECT_NEAR(len / (2 * M_PI * r), 1.0, 1e-9) << "radius " << r;
    }
}

TEST_F(SpanIntegrationTest, OffsetCircleMeasuresTheOffsetRadius) {
    // A counter-clockwise circle of radius 2 offset by +0.5: the right of travel is the outside,
    // so the offset circle has radius 2.5.
    double control[27], knots[12];
    EllipseSplineData(CKPoint{0, 0}, 2, 2, 0.0, control, knots);
    double len = 0;
    ASSERT_TRUE(SplineIntegrate(control, 9, 3, knots, 0.5, CKParam{0, 2}, CKParam{2, 8}, 1, 1, 1e-12,
                                Speed, &len));
    EXPECT_NEAR(len, 2 * M_PI * 2.5, 1e-8);
}

TEST_F(SpanIntegrationTest, SplineLengthAgreesWithAFinePolyline) {
    const test::TestSpline s = test::ClampedSpline(
        {{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, -1}, {7, 2}}, 4);
    double len = 0;
    ASSERT_TRUE(SplineIntegrate(s.control.data(), s.count, s.order, s.knots.data(), 0.0, s.Start(),
                                s.End(), 1, 1, 1e-12, Speed, &len));
    const auto samples = test::Sample(s, 200000);
    double poly = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        poly += std::hypot(samples[i].second.x - samples[i - 1].second.x,
                           samples[i].second.y - samples[i - 1].second.y);
    }
    // The chords of 200000 pieces fall short by about L h^2 kappa^2 / 24: far below 1e-7 here.
    EXPECT_NEAR(len, poly, 1e-7);
    EXPECT_GT(len, poly);
}

TEST_F(SpanIntegrationTest, ClippedRangeInsideOneSpan) {
    // Straight clamped quadratic spline from (0,0) to (4,0) with uniform speed: control points
    // (0,0), (1,0), (3,0), (4,0) over knots 0 0 0 1 2 2 2: x(t) = 2t. Length over 0.25 .. 0.75 = 1.
    const test::TestSpline s = test::ClampedSpline({{0, 0}, {1, 0}, {3, 0}, {4, 0}}, 3);
    double len = 0;
    ASSERT_TRUE(SplineIntegrate(s.control.data(), s.count, s.order, s.knots.data(), 0.0,
                                CKParam{0.25, 2}, CKParam{0.75, 2}, 1, 1, 1e-12, Speed, &len));
    EXPECT_NEAR(len, 1.0, 1e-12);
}

TEST_F(SpanIntegrationTest, NonFiniteIntegrandEndsWithoutEndlessHalving) {
    const double c[6] = {0, 0, 1, 1, 0, 1};
    double r = 0;
    BezierIntegrate(c, 2, 0.0, 0.0, 1.0, 0, 1, 1e-9, Infinite, &r);
    EXPECT_FALSE(std::isfinite(r));
}

TEST_F(SpanIntegrationTest, CuspIsSubdividedUntilTheHalvesConverge) {
    // The cubic (0,0), (2,1), (-1,1), (1,0) turns sharply (its speed nearly vanishes): its length
    // needs halving, checked against a dense polyline of the closed-form Bernstein sum.
    const double c[12] = {0, 0, 1, 2, 1, 1, -1, 1, 1, 1, 0, 1};
    double len = 0;
    BezierIntegrate(c, 4, 0.0, 0.0, 1.0, 1, 1, 1e-12, Speed, &len);
    double poly = 0;
    CKPoint prev{0, 0};
    const int n = 400000;
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, s = 1 - t;
        const CKPoint p{3 * s * s * t * 2 + 3 * s * t * t * -1 + t * t * t,
                        3 * s * s * t + 3 * s * t * t};
        poly += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    EXPECT_NEAR(len, poly, 1e-7);
}

}  // namespace
}  // namespace velmora::kernel
