// Curves to points within a chord tolerance, walks resumed after a full array.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

using test::kModel;

class CurveToPointsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;

    // The whole walk in batches of `capacity`, the resumption point written once.
    static std::vector<CKPoint> Walk(const CKCurve* c, double tol, int capacity, bool forward = true) {
        std::vector<CKPoint> out;
        CKParam cursor = forward ? c->start : c->end;
        std::vector<CKPoint> buf(capacity);
        for (int guard = 0; guard < 1000; ++guard) {
            int n = 0;
            const bool done = CurveToPoints(c, nullptr, &cursor, tol, forward, buf.data(), nullptr, capacity, &n);
            for (int i = 0; i < n; ++i) {
                if (!out.empty() && i == 0 && std::hypot(out.back().x - buf[0].x, out.back().y - buf[0].y) < 1e-12) continue;
                out.push_back(buf[i]);
            }
            if (done) return out;
        }
        ADD_FAILURE() << "walk did not end";
        return out;
    }
};

TEST_F(CurveToPointsTest, HalfCircleOfChordTwoGivesTwentyThreePieces) {
    // w = 1, chord 2, tol 0.01: c = sqrt(2 * 0.01 / (2 * 2)) = 0.0707, alpha = asin(c) = 0.07077,
    // k = floor((pi / 2) / alpha) + 1 = floor(22.19) + 1 = 23 pieces, 24 points.
    CKCurve* c = CurveArcFromBulge({1, 0}, {-1, 0}, 1.0);
    ASSERT_NE(c, nullptr);
    const auto pts = Walk(c, 0.01, 100);
    ASSERT_EQ(pts.size(), 24u);
    for (const CKPoint& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
    for (size_t i = 1; i < pts.size(); ++i) {
        // Equal turning steps of pi / 23: the chord's sagitta 1 - cos(pi / 46) = 0.00233 <= 0.01.
        EXPECT_NEAR(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 2 * std::sin(kPi / 46), 1e-12);
    }
    CurveFree(c);
}

TEST_F(CurveToPointsTest, FullCircleWritesItsSeamPointOnce) {
    // Each half of chord 2 gives 23 pieces: 46 pieces, 47 points, (-1, 0) once in the middle.
    CKCurve* c = CurveCircleNew({0, 0}, 1.0);
    const auto pts = Walk(c, 0.01, 200);
    ASSERT_EQ(pts.size(), 47u);
    EXPECT_POINT_NEAR(pts[23], (CKPoint{-1, 0}), 1e-12);
    EXPECT_POINT_NEAR(pts[0], pts[46], 1e-12);
    CurveFree(c);
}

TEST_F(CurveToPointsTest, FlatArcFollowsTheFlatCount) {
    // w = 0.001, chord 10, tol 0.1: |w| chord = 0.01 <= tol / 2; theta = 4 atan(0.001) = 0.004;
    // k = floor(sqrt(0.004 * 0.5 * 1.000001 * 10 / 0.1)) + 1 = floor(0.447) + 1 = 1: two points.
    CKCurve* c = CurveArcFromBulge({0, 0}, {10, 0}, 0.001);
    EXPECT_EQ(Walk(c, 0.1, 10).size(), 2u);
    CurveFree(c);
}

TEST_F(CurveToPointsTest, PcurveWritesSharedVerticesOnce) {
    const CKPoint v[4] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
    CKCurve* c = CurvePcurveFromPoints(v, 4);
    const auto pts = Walk(c, 0.01, 10);
    ASSERT_EQ(pts.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_POINT_NEAR(pts[i], v[i], 1e-12);
    const auto back = Walk(c, 0.01, 10, false);
    ASSERT_EQ(back.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_POINT_NEAR(back[i], v[3 - i], 1e-12);
    CurveFree(c);
}

TEST_F(CurveToPointsTest, LineWalkResumesAfterAFullArray) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {4, 3});
    CKParam cursor = c->start;
    CKPoint p;
    int n = 0;
    EXPECT_FALSE(CurveToPoints(c, nullptr, &cursor, 0.1, true, &p, nullptr, 1, &n));
    EXPECT_EQ(n, 1);
    EXPECT_POINT_NEAR(p, (CKPoint{0, 0}), 0);
    EXPECT_DOUBLE_EQ(cursor.value, 0.0);
    CKPoint q[2];
    EXPECT_TRUE(CurveToPoints(c, nullptr, &cursor, 0.1, true, q, nullptr, 2, &n));
    ASSERT_EQ(n, 2);
    EXPECT_POINT_NEAR(q[1], (CKPoint{4, 3}), 0);
    EXPECT_DOUBLE_EQ(cursor.value, 1.0);
    CurveFree(c);
}

TEST_F(CurveToPointsTest, InterruptedArcWalkLosesNoPoint) {
    // The same circle walked ten points at a time gives the same 47 points.
    CKCurve* c = CurveCircleNew({0, 0}, 1.0);
    const auto whole = Walk(c, 0.01, 200);
    const auto pieces = Walk(c, 0.01, 10);
    ASSERT_EQ(pieces.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_POINT_NEAR(pieces[i], whole[i], 1e-9);
    CurveFree(c);
}

// A batch that fills just before the end point is no finished walk: whatever the batch size,
// in both directions, the walk ends at the curve's end with the points of one whole batch.
TEST_F(CurveToPointsTest, EveryBatchSizeEndsAtTheEndPoint) {
    const CKPoint fit[] = {{0, 0}, {3, 2}, {5, -1}, {8, 1}, {11, 0}};
    CKCurve* pc = CurvePcurveNew({0, 0});
    pc = CurvePcurveAppendLine(pc, {4, 0});
    pc = CurvePcurveAppendArc(pc, {5, 1}, {6, 0});
    pc = CurvePcurveAppendLine(pc, {9, 2});
    CKCurve* curves[] = {CurveArcFromBulge({1, 0}, {-1, 0}, 1.0), CurveCircleNew({0, 0}, 1.0), pc,
                         CurveSplineFitOpen(fit, 5, kKnotsChordLength), CurveEllipseNew({0, 0}, 3.0, 1.0, 0.4)};
    const char* names[] = {"half circle", "circle", "pcurve", "spline", "ellipse"};
    for (int k = 0; k < 5; ++k) {
        CKCurve* c = curves[k];
        ASSERT_NE(c, nullptr) << names[k];
        for (const bool forward : {true, false}) {
            CKPoint last;
            ASSERT_TRUE(forward ? CurveEndPoint(c, &last) : CurveStartPoint(c, &last));
            const auto whole = Walk(c, 0.01, 1000, forward);
            ASSERT_FALSE(whole.empty());
            EXPECT_POINT_NEAR(whole.back(), last, 1e-9) << names[k];
            for (int capacity = 2; capacity <= 30; ++capacity) {
                const auto pieces = Walk(c, 0.01, capacity, forward);
                ASSERT_FALSE(pieces.empty());
                EXPECT_POINT_NEAR(pieces.back(), last, 1e-9) << names[k] << ", batches of " << capacity << (forward ? "" : " backwards");
                // Arcs are cut at equal turns wherever the walk resumes; splines are flattened
                // again from the resumption point.
                if (k < 3) {
                    EXPECT_EQ(pieces.size(), whole.size()) << names[k] << ", batches of " << capacity;
                }
            }
        }
        CurveFree(c);
    }
}

TEST_F(CurveToPointsTest, CornerWritesNothingAndIsComplete) {
    CKCurve* c = CurveCornerNew({1, 1}, {1, 0}, {0, 1});
    CKParam cursor = c->start;
    CKPoint p;
    int n = 5;
    EXPECT_TRUE(CurveToPoints(c, nullptr, &cursor, 0.1, true, &p, nullptr, 1, &n));
    EXPECT_EQ(n, 0);
    CurveFree(c);
}

TEST_F(CurveToPointsTest, WindowKeepsOnlyThePointsInside) {
    // The upper half of the unit circle against the window x in [0.5, 2.5], y in [-1, 1]: only
    // the arc from angle 0 to 60 degrees (cos 60 = 0.5) lies inside.
    CKCurve* c = CurveArcFromBulge({1, 0}, {-1, 0}, 1.0);
    ASSERT_NE(c, nullptr);
    const double tol = 0.01;
    std::vector<CKPoint> pts(200);
    int n = 0;
    ASSERT_TRUE(CurveToPointsWindowed(c, {1.5, 0}, 1.0, tol, pts.data(), nullptr, 200, &n));
    ASSERT_GE(n, 3);
    EXPECT_NEAR(pts[0].x, 1.0, 1e-12);
    EXPECT_NEAR(pts[0].y, 0.0, 1e-12);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(pts[i].x, 0.5);
        EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 1.0, 1e-9);
        if (i > 0) {
            // The chord between neighbours strays from the circle by its sagitta 1 - sqrt(1 - (d/2)^2).
            const double d = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
            EXPECT_GT(d, 0.0);
            EXPECT_LE(1.0 - std::sqrt(1.0 - 0.25 * d * d), tol + 1e-12);
        }
    }
    // The last point inside lies within ten tolerances (|dx| + |dy|) of the border x = 0.5.
    EXPECT_LE(pts[n - 1].x - 0.5, 10 * tol);
    // Ordinary walk of the same arc puts 24 points on the half (see above); the window keeps
    // those at angles k * pi / 23 <= pi / 3, k = 0..7, and the border refinement adds at most one.
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 9);

    // A window the curve never reaches, and one too small an array.
    EXPECT_TRUE(CurveToPointsWindowed(c, {10, 10}, 1.0, tol, pts.data(), nullptr, 200, &n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(CurveToPointsWindowed(c, {1.5, 0}, 1.0, tol, pts.data(), nullptr, 2, &n));
    EXPECT_EQ(n, 2);
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel
