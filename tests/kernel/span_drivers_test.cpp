// Span drivers of the spline record: offset cusps, regular offset pieces, DXF span points.
#include "kernel/splines/span_drivers.h"

#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

class SpanDriversTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

// The parabola y = x^2 over x in -2 .. 2 as one quadratic span (-2,4), (0,-4), (2,4):
// curvature 2 / (1 + 4x^2)^1.5, 2 at the vertex (t = 1/2).
test::TestSpline Parabola() { return test::ClampedSpline({{-2, 4}, {0, -4}, {2, 4}}, 3); }

TEST_F(SpanDriversTest, OffsetCuspOfAParabola) {
    // Travel is rightwards, curvature positive (counter-clockwise): offsetting by -D moves to the
    // left, towards the centres of curvature. 1 - D kappa = 0 at kappa = 1/D; with D = 1:
    // 2 / (1 + 4x^2)^1.5 = 1 -> 1 + 4x^2 = 2^(2/3) -> x = -+ sqrt(2^(2/3) - 1) / 2.
    const test::TestSpline s = Parabola();
    const double x = std::sqrt(std::pow(2.0, 2.0 / 3.0) - 1.0) / 2.0;
    CKParam cusp;
    ASSERT_TRUE(SplineOffsetCusp(s.control.data(), s.count, s.order, s.knots.data(), 0.0, -1.0,
                                 CKParam{0.5, 2}, CKParam{1.0, 2}, &cusp));
    // x = 4t - 2 -> t = (x + 2) / 4; the search steps just past the cusp.
    EXPECT_NEAR(cusp.value, (x + 2) / 4, 1e-6);
}

TEST_F(SpanDriversTest, CuspSearchWithoutACuspEnds) {
    // Offsetting outwards (to the right, +1) never makes a cusp: the bisection is bounded.
    const test::TestSpline s = Parabola();
    CKParam cusp;
    EXPECT_FALSE(SplineOffsetCusp(s.control.data(), s.count, s.order, s.knots.data(), 0.0, 1.0,
                                  CKParam{0.0, 2}, CKParam{1.0, 2}, &cusp));
}

TEST_F(SpanDriversTest, RegularOffsetPiecesBetweenCusps) {
    // The parabola offset by -1 has two cusps (x = -+ 0.38...); between them the offset is
    // irregular: the regular pieces are the two outer ranges.
    const test::TestSpline s = Parabola();
    CKSpline* r = SplineRecordNew(3, 3);
    ASSERT_NE(r, nullptr);
    SplineRecordSetControlPoints(s.control.data(), r);
    SplineRecordSetKnots(s.knots.data(), r);
    CKList* list = ListNew();
    EXPECT_EQ(SplineRecordOffsetPieces(r, nullptr, nullptr, -1.0, list), 2);
    const auto pieces = test::Drain<CKParamInterval>(list);
    const double x = std::sqrt(std::pow(2.0, 2.0 / 3.0) - 1.0) / 2.0;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[0].start.value, 0.0);
    EXPECT_NEAR(pieces[0].end.value, (2 - x) / 4, 1e-5);
    EXPECT_NEAR(pieces[1].start.value, (2 + x) / 4, 1e-5);
    EXPECT_DOUBLE_EQ(pieces[1].end.value, 1.0);
    EXPECT_EQ(r->cacheCount, 1);  // the vertex, filled on the way
    // Outwards the whole range stays regular.
    CKList* whole = ListNew();
    EXPECT_EQ(SplineRecordOffsetPieces(r, nullptr, nullptr, 1.0, whole), 1);
    ListFreeWith(whole, MemFree);
    SplineRecordFree(r);
}

TEST_F(SpanDriversTest, ReversedSplineKeepsItsSpansAndMeasures) {
    // Cubic of 4 spans on knots 0 0 0 0 1 2 3 4 4 4 4. Reversal reflects t -> 4 - t; the span
    // of 0.5 .. 1.5 (spans 3 and 4) becomes 2.5 .. 3.5, spans 5 and 6 (not 7 - 3 and 7 - 4 = 4, 3).
    test::TestSpline s = test::ClampedSpline({{0, 0}, {1, 2}, {2, -1}, {4, 3}, {5, 0}, {7, 1}, {8, 4}}, 4);
    CKParam from{0.5, 3}, to{1.5, 4};
    CKPoint p0, p1;
    ASSERT_TRUE(test::PointOf(s, 0.5, &p0));
    ASSERT_TRUE(test::PointOf(s, 1.5, &p1));
    auto speed = [](const CKPoint* d, double* r) { r[0] = std::hypot(d[1].x, d[1].y); };
    double before = 0, after = 0;
    ASSERT_TRUE(SplineIntegrate(s.control.data(), s.count, s.order, s.knots.data(), 0, from, to, 1, 1,
                                1e-12, speed, &before));
    SplineReverseData(s.control.data(), s.count, s.order, s.knots.data(), &from, &to);
    EXPECT_DOUBLE_EQ(from.value, 2.5);
    EXPECT_DOUBLE_EQ(to.value, 3.5);
    EXPECT_EQ(from.index, 5);
    EXPECT_EQ(to.index, 6);
    CKPoint q0, q1;
    ASSERT_TRUE(test::PointOf(s, 2.5, &q1));
    ASSERT_TRUE(test::PointOf(s, 3.5, &q0));
    EXPECT_POINT_NEAR(q0, p0, 1e-12);
    EXPECT_POINT_NEAR(q1, p1, 1e-12);
    ASSERT_TRUE(SplineIntegrate(s.control.data(), s.count, s.order, s.knots.data(), 0, from, to, 1, 1,
                                1e-12, speed, &after));
    EXPECT_NEAR(after, before, 1e-10);
}

TEST_F(SpanDriversTest, SpanControlPointsOfUniformSplines) {
    // A uniform cubic B-spline's span control point is the span's first de Boor point: with
    // control points (0,0), (3,0), (6,3), (9,0), (12,6) on uniform knots 0..8 the spans start at
    // points 0 and 1.
    const double cp[15] = {0, 0, 1, 3, 0, 1, 6, 3, 1, 9, 0, 1, 12, 6, 1};
    const double knots[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    double* pts = SplineSpanControlPoints(cp, 5, 4, knots);
    ASSERT_NE(pts, nullptr);
    EXPECT_NEAR(pts[0], 0.0, 1e-12);
    EXPECT_NEAR(pts[1], 0.0, 1e-12);
    EXPECT_NEAR(pts[3], 3.0, 1e-12);
    EXPECT_NEAR(pts[4], 0.0, 1e-12);
    EXPECT_EQ(pts[5], 1.0);
    MemFree(pts);
    EXPECT_EQ(SplineSpanControlPoints(cp, 5, 5, knots), nullptr);
}

}  // namespace
}  // namespace velmora::kernel
