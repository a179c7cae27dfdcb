// Offsets of every curve type: right of travel for a positive distance.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

using test::kModel;

class CurveOffsetTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(CurveOffsetTest, LineMovesToTheRightOfTravel) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {10, 0});
    c->user = 7;
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    CKPoint a, b;
    CurveStartPoint(o, &a);
    CurveEndPoint(o, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{10, -1}), 1e-12);
    EXPECT_EQ(o->user, 7u);
    EXPECT_BOX_NEAR(o->box, (CKBox{0, -1, 10, -1}), 1e-12);
    // The source is untouched.
    CurveStartPoint(c, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 0}), 0);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, CircleStaysACircle) {
    // Counter-clockwise: the right of travel is outside, so +1 gives radius 2 and -1 collapses.
    CKCurve* c = CurveCircleNew({1, 2}, 1.0);
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, kCurveArc);
    EXPECT_TRUE(CurveIsClosed(o));
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint centre;
    CurveArcCentre(o, &centre);
    EXPECT_POINT_NEAR(centre, (CKPoint{1, 2}), 1e-12);
    EXPECT_NEAR(CurveLength(o), 4 * kPi, 1e-9);
    EXPECT_EQ(CurveOffset(c, -1.0), nullptr);
    CKList* list = ListNew();
    EXPECT_EQ(CurveOffsetToList(c, -1.5, list), 0);  // past the centre
    ListFree(list);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, ClockwiseArcShrinksForPositiveDistance) {
    // Clockwise quarter of radius 3: the centre lies on the right, so +1 gives radius 2.
    CKCurve* c = CurveArcFromCentre({0, 0}, 3.0, kHalfPi, kHalfPi, -1);
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint a;
    CurveStartPoint(o, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 2}), 1e-12);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, CornerBecomesAnArcAboutItsPoint) {
    CKCurve* c = CurveCornerNew({3, 4}, {1, 0}, {0, 1});
    CKCurve* o = CurveOffset(c, 2.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, kCurveArc);
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint centre, a, b;
    CurveArcCentre(o, &centre);
    CurveStartPoint(o, &a);
    CurveEndPoint(o, &b);
    EXPECT_POINT_NEAR(centre, (CKPoint{3, 4}), 1e-12);
    // Right normals of (1, 0) and (0, 1) are (0, -1) and (1, 0).
    EXPECT_POINT_NEAR(a, (CKPoint{3, 2}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{5, 4}), 1e-12);
    EXPECT_EQ(CurveOffset(c, 0.0), nullptr);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, SplineOffsetsAccumulate) {
    const CKPoint p[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    CKCurve* c = CurveSplineFromPlainControlPoints(p, 4, 4, nullptr);
    ASSERT_NE(c, nullptr);
    CKCurve* o1 = CurveOffset(c, 1.0);
    ASSERT_NE(o1, nullptr);
    CKCurve* o2 = CurveOffset(o1, 2.0);
    ASSERT_NE(o2, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CKSpline*>(o2->geometry)->offset, 3.0);
    const CKBox grown{c->box.xmin - 3, c->box.ymin - 3, c->box.xmax + 3, c->box.ymax + 3};
    EXPECT_BOX_NEAR(o2->box, grown, 1e-12);
    CurveFree(o2);
    CurveFree(o1);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, OffsetThroughAPointTakesItsSide) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {10, 0});
    CKCurve* right = CurveOffsetThroughPoint(c, {5, -2});
    CKCurve* left = CurveOffsetThroughPoint(c, {5, 3});
    ASSERT_TRUE(right && left);
    CKPoint a, b;
    CurveStartPoint(right, &a);
    CurveStartPoint(left, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -2}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{0, 3}), 1e-12);
    EXPECT_EQ(CurveOffsetThroughPoint(c, {12, 1}), nullptr);  // projects beyond the end
    CurveFree(right);
    CurveFree(left);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, PcurveCornersAreRoundedOutsideAndTrimmedInside) {
    const CKPoint v[3] = {{0, 0}, {10, 0}, {10, 10}};
    CKCurve* c = CurvePcurveFromPoints(v, 3);
    // A left turn: +1 (right of travel) runs outside the corner, joined by a quarter arc of
    // radius 1 about (10, 0): 10 + pi/2 + 10.
    CKCurve* out = CurveOffset(c, 1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->type, kCurvePcurve);
    EXPECT_NEAR(CurveLength(out), 20 + kHalfPi, 1e-9);
    CKPoint a, b;
    CurveStartPoint(out, &a);
    CurveEndPoint(out, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{11, 10}), 1e-12);
    CurveFree(out);
    // -1 runs inside: both segments trimmed at (9, 1): 9 + 9.
    out = CurveOffset(c, -1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(CurveLength(out), 18.0, 1e-9);
    CurveStartPoint(out, &a);
    CurveEndPoint(out, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{9, 10}), 1e-12);
    CurveFree(out);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, PcurveArcSegmentIsOffsetConcentrically) {
    // The upper half circle of radius 1, counter-clockwise: +1 gives radius 2 (length 2 pi).
    CKCurve* c = CurvePcurveNew({1, 0});
    ASSERT_NE(CurvePcurveAppendSegment(c, {1, 0}, {-1, 0}, 1.0, 1e-5), nullptr);
    CKList* list = ListNew();
    ASSERT_EQ(CurveOffsetToList(c, 1.0, list), 1);
    const auto* o = static_cast<const CKCurve*>(ListFirstData(list));
    EXPECT_NEAR(CurveLength(o), 2 * kPi, 1e-9);
    CKPoint a;
    CurveStartPoint(o, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{2, 0}), 1e-12);
    ListFreeWith(list, CurveFreeElement);
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel
