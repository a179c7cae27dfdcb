// Line and arc edge joins, end fitting and line-piece intersections.
#include "kernel/curves/edge_joins.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

class EdgeJoinsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(EdgeJoinsTest, FitEndsPutsThePointsAtTheirParameters) {
    CKLine l{{0, 0}, {1, 0}};
    ASSERT_TRUE(LineFitEnds(&l, {2, 3}, {4, 5}, 0, 1));
    EXPECT_POINT_NEAR(l.start, (CKPoint{2, 3}), 0);
    EXPECT_POINT_NEAR(l.end, (CKPoint{4, 5}), 0);
    // (1, 1) at 0.5 and (3, 1) at 1: the start is 2 (1, 1) - (3, 1) = (-1, 1).
    ASSERT_TRUE(LineFitEnds(&l, {1, 1}, {3, 1}, 0.5, 1));
    EXPECT_POINT_NEAR(l.start, (CKPoint{-1, 1}), 1e-12);
    EXPECT_FALSE(LineFitEnds(&l, {1, 1}, {3, 1}, 0.5, 0.5));
}

TEST_F(EdgeJoinsTest, OffsetLinesOfAConvexCornerMeetAtTheirCarriers) {
    CKLine a{{0, -1}, {10, -1}}, b{{11, 0}, {11, 10}};
    ASSERT_TRUE(LineLineCorner(&a, 0, 1, &b, 0, 1));
    EXPECT_POINT_NEAR(a.start, (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(a.end, (CKPoint{11, -1}), 1e-12);
    EXPECT_POINT_NEAR(b.start, (CKPoint{11, -1}), 1e-12);
    EXPECT_POINT_NEAR(b.end, (CKPoint{11, 10}), 1e-12);
}

TEST_F(EdgeJoinsTest, CollinearLinesMeetAtTheLengthWeightedPoint) {
    // Lengths 4 and 2: w = 4 / 6, X = (0, 0) / 3 + (7, 0) 2 / 3 = (14/3, 0).
    CKLine a{{0, 0}, {4, 0}}, b{{5, 0}, {7, 0}};
    ASSERT_TRUE(LineLineCorner(&a, 0, 1, &b, 0, 1));
    EXPECT_POINT_NEAR(a.end, (CKPoint{14.0 / 3, 0}), 1e-12);
    EXPECT_POINT_NEAR(b.start, (CKPoint{14.0 / 3, 0}), 1e-12);
}

TEST_F(EdgeJoinsTest, ArcTangentToTheLineIsRebuiltFromItsFarEnd) {
    // The line stops short at (9, 0); the quarter about (10, 5) from (10, 0) to (15, 5) keeps its
    // far end and tangent: the candidates on the carrier are (20, 0) and (10, 0); (10, 0) wins.
    CKLine l{{0, 0}, {9, 0}};
    CKArc* arc = ArcRecordNewFromCentre({10, 5}, 5, 3 * kHalfPi, kHalfPi, 1, nullptr);
    ASSERT_NE(arc, nullptr);
    ASSERT_TRUE(LineArcCorner(&l, 0, 1, 1, arc, 0, 1, 1));
    EXPECT_POINT_NEAR(l.end, (CKPoint{10, 0}), 1e-9);
    EXPECT_POINT_NEAR(arc->segment.start, (CKPoint{10, 0}), 1e-9);
    EXPECT_POINT_NEAR(arc->segment.end, (CKPoint{15, 5}), 1e-9);
    CKPoint c;
    ASSERT_TRUE(ArcRecordCentre(arc, &c));
    EXPECT_POINT_NEAR(c, (CKPoint{10, 5}), 1e-9);
    ArcRecordFree(arc);
}

TEST_F(EdgeJoinsTest, LinePieceIntersections) {
    double ta[2], tb[2];
    CKPoint p[2];
    int k[2];
    const CKLine a{{0, 0}, {2, 0}}, b{{1, -1}, {1, 1}};
    ASSERT_EQ(LineLineIntersectRanges(&a, 0, 1, &b, 0, 1, false, ta, tb, p, k), 1);
    EXPECT_EQ(k[0], 1);
    EXPECT_DOUBLE_EQ(ta[0], 0.5);
    EXPECT_DOUBLE_EQ(tb[0], 0.5);
    EXPECT_POINT_NEAR(p[0], (CKPoint{1, 0}), 1e-12);
    EXPECT_EQ(LineLineIntersectRanges(&a, 0, 0.4, &b, 0, 1, false, ta, tb, p, k), 0);
    // The same record over 0 .. 0.5 and 0.5 .. 1: one record at 0.5.
    ASSERT_EQ(LineLineIntersectRanges(&a, 0, 0.5, &a, 0.5, 1, false, ta, tb, p, k), 1);
    EXPECT_DOUBLE_EQ(ta[0], 0.5);
    EXPECT_POINT_NEAR(p[0], (CKPoint{1, 0}), 1e-12);
    // Collinear pieces overlapping from x = 1 to 2.
    const CKLine c{{1, 0}, {3, 0}};
    ASSERT_EQ(LineLineIntersectRanges(&a, 0, 1, &c, 0, 1, false, ta, tb, p, k), 2);
    EXPECT_EQ(k[0], -2);
    EXPECT_EQ(k[1], -2);
    EXPECT_DOUBLE_EQ(ta[0], 0.5);
    EXPECT_DOUBLE_EQ(ta[1], 1.0);
}

}  // namespace
}  // namespace velmora::kernel
