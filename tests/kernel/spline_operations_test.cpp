// Curve operations on the spline family: length, intersections with lines, arcs and splines,
// points within a chord tolerance and offsets. The circle of radius 2 held as a rational spline
// (an ellipse with equal axes) gives closed-form answers.
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

class SplineOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetProgramTolerances();
        circle_ = CurveEllipseNew({0, 0}, 2.0, 2.0, 0.0);
        ASSERT_NE(circle_, nullptr);
    }
    void TearDown() override { CurveFree(circle_); }
    test::ToleranceGuard guard_;
    CKCurve* circle_ = nullptr;

    static std::vector<CKIntersection> Hits(const CKCurve* a, const CKCurve* b, int* n) {
        CKList* list = ListNew();
        *n = CurveIntersect(a, b, list);
        std::vector<CKIntersection> out;
        for (CKNode* node = ListHead(list); node; node = NodeNext(node)) out.push_back(*static_cast<CKIntersection*>(NodeData(node)));
        ListFreeWith(list, MemFree);
        return out;
    }
};

TEST_F(SplineOperationsTest, CircleSplineMeasuresTwoPiR) {
    // Adaptive Gauss-Legendre at the length tolerance 0.001 of the spline family.
    EXPECT_NEAR(CurveLength(circle_), 4 * kPi, 4 * kPi * 1e-7);
}

TEST_F(SplineOperationsTest, LineCrossesTheCircleSplineTwice) {
    CKCurve* line = CurveLineFromPoints({-5, 0}, {5, 0});
    int n = 0;
    const auto hits = Hits(line, circle_, &n);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(hits.size(), 2u);
    std::vector<double> xs{hits[0].point.x, hits[1].point.x};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -2.0, 1e-7);
    EXPECT_NEAR(xs[1], 2.0, 1e-7);
    for (const auto& h : hits) {
        EXPECT_NEAR(h.t1.value, (h.point.x + 5) / 10, 1e-8);  // the line's parameter
        CKPoint p;
        CurvePointAt(circle_, &h.t2, &p);
        EXPECT_POINT_NEAR(p, h.point, 1e-7);
    }
    CurveFree(line);
}

TEST_F(SplineOperationsTest, ArcAndSplineOfTheSameCircleSizeCross) {
    // A circle of radius 2 about (2, 0) meets it at (1, +-sqrt 3).
    CKCurve* arc = CurveCircleNew({2, 0}, 2.0);
    int n = 0;
    const auto hits = Hits(circle_, arc, &n);
    ASSERT_EQ(n, 2);
    for (const auto& h : hits) {
        EXPECT_NEAR(h.point.x, 1.0, 1e-7);
        EXPECT_NEAR(std::fabs(h.point.y), std::sqrt(3.0), 1e-7);
    }
    CurveFree(arc);
}

TEST_F(SplineOperationsTest, PointsStayWithinTheChordTolerance) {
    CKParam cursor = circle_->start;
    std::vector<CKPoint> pts(2000);
    int n = 0;
    ASSERT_TRUE(CurveToPoints(circle_, nullptr, &cursor, 0.01, true, pts.data(), nullptr, 2000, &n));
    ASSERT_GT(n, 8);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 2.0, 1e-9);
        if (i > 0) {
            // The sagitta of a chord c on radius 2 is 2 - sqrt(4 - c^2 / 4).
            const double c = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
            EXPECT_LE(2 - std::sqrt(4 - c * c / 4), 0.01 + 1e-12);
        }
    }
    EXPECT_POINT_NEAR(pts[0], pts[n - 1], 1e-9);
}

TEST_F(SplineOperationsTest, OffsetCircleSplineIsAWiderCircle) {
    // Counter-clockwise: +1 to the right of travel is outside, radius 3.
    CKList* list = ListNew();
    ASSERT_EQ(CurveOffsetToList(circle_, 1.0, list), 1);
    const auto* o = static_cast<CKCurve*>(ListFirstData(list));
    for (int i = 0; i <= 16; ++i) {
        CKParam t{o->start.value + (o->end.value - o->start.value) * i / 16.0, 0};
        ParamSyncByType(o, &t);
        CKPoint p;
        ASSERT_TRUE(CurvePointAt(o, &t, &p));
        EXPECT_NEAR(std::hypot(p.x, p.y), 3.0, 1e-9);
    }
    EXPECT_NEAR(CurveLength(o), 6 * kPi, 6 * kPi * 1e-7);
    ListFreeWith(list, CurveFreeElement);
}

TEST_F(SplineOperationsTest, TwoSplineCirclesCross) {
    // Radius 2 about (0, 0) and about (2, 0): (1, +-sqrt 3).
    CKCurve* other = CurveEllipseNew({2, 0}, 2.0, 2.0, 0.0);
    int n = 0;
    const auto hits = Hits(circle_, other, &n);
    ASSERT_EQ(n, 2);
    for (const auto& h : hits) {
        EXPECT_NEAR(h.point.x, 1.0, 1e-7);
        EXPECT_NEAR(std::fabs(h.point.y), std::sqrt(3.0), 1e-7);
    }
    CurveFree(other);
}

TEST_F(SplineOperationsTest, PcurveMeetsASplineAsASpline) {
    // The straight pcurve from (-5, 1) to (5, 1) crosses r = 2 at x = +-sqrt 3; on the pcurve
    // the parameters are (x + 5) / 10.
    const CKPoint v[2] = {{-5, 1}, {5, 1}};
    CKCurve* pc = CurvePcurveFromPoints(v, 2);
    int n = 0;
    const auto hits = Hits(pc, circle_, &n);
    ASSERT_EQ(n, 2);
    for (const auto& h : hits) {
        EXPECT_NEAR(std::fabs(h.point.x), std::sqrt(3.0), 1e-7);
        EXPECT_NEAR(h.point.y, 1.0, 1e-7);
        EXPECT_NEAR(h.t1.value, (h.point.x + 5) / 10, 1e-6);
    }
    CurveFree(pc);
}

}  // namespace
}  // namespace velmora::kernel
