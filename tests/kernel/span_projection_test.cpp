// Point projection and location on spans and splines, checked against dense sampling.
#include "kernel/splines/span_projection.h"

#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/span_drivers.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace velmora::kernel {
namespace {

// The guard is a member, so it is constructed before SetUp changes the tolerances and destroyed
// only after the test body has finished.
class SpanProjectionTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

// The cubic (0,0), (1,3), (3,3), (4,0) with unit weights.
const double kCubic[12] = {0, 0, 1, 1, 3, 1, 3, 3, 1, 4, 0, 1};

// Sums the cubic Bernstein terms directly, so the expected points do not depend on the evaluator
// under test. Terms with a zero coordinate are left out: the whole first control point and the y
// of the last. At t = 0.5 this gives x = 0.375 + 1.125 + 0.5 = 2 and y = 1.125 + 1.125 = 2.25. The
// factors repeat kCubic's coordinates, so both must change together.
CKPoint CubicAt(double t) {
    const double s = 1 - t;
    return CKPoint{3 * s * s * t * 1 + 3 * s * t * t * 3 + t * t * t * 4, 3 * s * s * t * 3 + 3 * s * t * t * 3};
}

TEST_F(SpanProjectionTest, NearestPointAgreesWithDenseSampling) {
    std::mt19937 rng(20261216u);
    std::printf("projection seed 20261216\n");
    // The curve spans x 0 .. 4 and y 0 .. 2.25, so this box yields query points on both sides of
    // it and beyond both ends.
    std::uniform_real_distribution<double> x(-1.0, 5.0), y(-1.0, 4.0);
    for (int trial = 0; trial < 60; ++trial) {
        const CKPoint q{x(rng), y(rng)};
        double best = 1e300, bestT = 0;
        for (int i = 0; i <= 20000; ++i) {
            const double t = i / 20000.0;
            const CKPoint p = CubicAt(t);
            const double d = std::hypot(p.x - q.x, p.y - q.y);
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        double u, dist;
        CKPoint foot;
        const bool ok = BezierProjectPoint(kCubic, 4, 0.0, q, &u, &foot, &dist);
        // The exact comparison works because i = 0 and i = 20000 give exactly 0.0 and 1.0.
        if (bestT <= 0.0 || bestT >= 1.0) {
            // The nearest point is an end that is not a perpendicular foot: no projection, or one
            // no farther than the end.
            if (ok) {
                EXPECT_LE(dist, best + 1e-6);
            }
            continue;
        }
        ASSERT_TRUE(ok) << "point " << q.x << ", " << q.y;
        // A sampled minimum can never be below the true one, so this side allows only rounding.
        // The check below bounds the other side, where the sampling step also adds error.
        EXPECT_LE(dist, best + 1e-9) << "point " << q.x << ", " << q.y;
        EXPECT_NEAR(dist, best, 1e-6);
        // Ties the two outputs together: the foot must be the curve point at the returned u.
        EXPECT_POINT_NEAR(foot, CubicAt(u), 1e-9);
    }
}

TEST_F(SpanProjectionTest, PointOnTheSpanProjectsToItself) {
    double u, dist;
    CKPoint foot;
    // The vector from foot to query point is zero here, so perpendicularity alone gives no
    // direction, yet u must still come out right.
    ASSERT_TRUE(BezierProjectPoint(kCubic, 4, 0.0, CubicAt(0.37), &u, &foot, &dist));
    EXPECT_NEAR(u, 0.37, 1e-7);
    EXPECT_NEAR(dist, 0.0, 1e-6);
}

TEST_F(SpanProjectionTest, BeyondTheStartOfAStraightSpanHasNoFoot) {
    const double line[6] = {0, 0, 1, 2, 0, 1};
    double u;
    // With x = 2u the perpendicular from x = -1 would meet the line at u = -0.5, outside 0 .. 1.
    EXPECT_FALSE(BezierProjectPoint(line, 2, 0.0, CKPoint{-1, 0}, &u, nullptr, nullptr));
}

TEST_F(SpanProjectionTest, CentreOfAQuarterCircleIsOneRadiusAway) {
    const double h = std::sqrt(0.5);
    // The middle control point is (3, 3) with weight h, stored already multiplied by it. Every
    // point of the arc is 3 from the centre, so any u is a valid answer and only the distance is
    // checked.
    const double q[9] = {3, 0, 1, 3 * h, 3 * h, h, 0, 3, 1};
    double u, dist;
    ASSERT_TRUE(BezierProjectPoint(q, 3, 0.0, CKPoint{0, 0}, &u, nullptr, &dist));
    EXPECT_NEAR(dist, 3.0, 1e-9);
}

TEST_F(SpanProjectionTest, OffsetSpanProjectsAndLocatesOnTheOffsetCurve) {
    // The cubic offset by -2 (to the left of travel: outside the arch, where it stays regular):
    // a point of the offset curve at u = 0.6.
    CKPoint d[2];
    ASSERT_TRUE(BezierEvaluate(kCubic, 4, -2.0, 0.6, 0, d));
    double u, dist;
    CKPoint foot;
    ASSERT_TRUE(BezierProjectPoint(kCubic, 4, -2.0, d[0], &u, &foot, &dist));
    EXPECT_NEAR(u, 0.6, 1e-6);
    EXPECT_NEAR(dist, 0.0, 1e-6);
    double t, ld;
    ASSERT_TRUE(BezierLocatePoint(kCubic, 4, -2.0, d[0], 1e-6, 10.0, 20.0, &t, &ld));
    EXPECT_NEAR(t, 16.0, 1e-5);  // 10 + 10 * 0.6
}

TEST_F(SpanProjectionTest, LocateGivesUpOffTheCurve) {
    double t;
    // (2, 1) does have a perpendicular foot, (2, 2.25) at t = 0.5, but it is 1.25 away, so the
    // tolerance is what rejects it.
    EXPECT_FALSE(BezierLocatePoint(kCubic, 4, 0.0, CKPoint{2, 1}, 1e-6, 0.0, 1.0, &t, nullptr));
    EXPECT_TRUE(BezierLocatePoint(kCubic, 4, 0.0, CubicAt(0.9), 1e-6, 0.0, 1.0, &t, nullptr));
    EXPECT_NEAR(t, 0.9, 1e-6);
}

TEST_F(SpanProjectionTest, SplineRecordForwardersProjectLocateAndMeasure) {
    // A circle of radius 5 about (1, 2) as an ellipse record.
    CKSpline* e = EllipseRecordNew(CKPoint{1, 2}, 5, 5, 0.0);
    ASSERT_NE(e, nullptr);
    CKParam p;
    CKPoint foot;
    // (0.6, 0.8) is a unit vector, so the point lies 10 from the centre and its foot 5 along the
    // same ray.
    ASSERT_TRUE(SplineRecordProject(e, nullptr, nullptr, CKPoint{1 + 10 * 0.6, 2 + 10 * 0.8}, &p, &foot));
    EXPECT_POINT_NEAR(foot, (CKPoint{1 + 3, 2 + 4}), 1e-7);
    double dist;
    ASSERT_TRUE(SplineRecordLocate(e, nullptr, nullptr, CKPoint{1, 7}, 1e-6, &p, &dist));
    EXPECT_NEAR(p.value, 0.5, 1e-7);  // (0, ry) is parameter 0.5
    auto speed = [](const CKPoint* d, double* r) { r[0] = std::hypot(d[1].x, d[1].y); };
    double len;
    // The arguments 1, 1 ask for derivatives up to the first, which speed reads as d[1], and for
    // one result component.
    ASSERT_TRUE(SplineRecordIntegrate(e, nullptr, nullptr, 1, 1, 1e-12, speed, &len));
    EXPECT_NEAR(len, 10 * M_PI, 1e-8);
    CKList* list = ListNew();
    // The closed walk over 0 .. 2: x is largest (6) at 0 and again at 2, smallest (-4) at 1.
    EXPECT_EQ(SplineRecordExtremes(e, nullptr, nullptr, 0, list), 3);
    // Drain keeps the list order and nothing is sorted afterwards, so the loop also checks that
    // extremes arrive by increasing parameter. It frees the list too, which must not be used
    // again.
    const auto x = test::Drain<CKExtreme>(list);
    ASSERT_EQ(x.size(), 3u);
    const double params[3] = {0, 1, 2}, coords[3] = {6, -4, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i].param, params[i], 1e-8);
        EXPECT_NEAR(x[i].coordinate, coords[i], 1e-9);
    }
    SplineRecordFree(e);
}

}  // namespace
}  // namespace velmora::kernel
