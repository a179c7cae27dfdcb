// Bulge-piece and line/arc edge queries: ray crossings, areas, farthest points, flatness,
// chord counts, walks by distance, end fitting; list and array conversions.
#include "kernel/curves/bulge_queries.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/edge_queries.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_arrays.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

class EdgeQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetProgramTolerances();
        CircleRecordInit({0, 0}, 2.0, &circle_);  // first half (2, 0) -> (-2, 0) counter-clockwise
    }
    test::ToleranceGuard guard_;
    CKArc circle_{};
};

TEST_F(EdgeQueriesTest, RayCrossingsOfAFullCircle) {
    // From the centre the ray meets the seam (2, 0), an end of both halves: turn and ask again.
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {0, 0}, true), -2);
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {0, 0.5}, true), 1);      // inside
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {-5, 0.3}, true), 2);     // from outside on the left
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {0, 3}, true), 0);        // above
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {0, 2}, true), -1);       // on the circle
    EXPECT_EQ(ArcRayCrossings(&circle_, 0, 2, {-5, 0}, true), -2);      // through the halves' ends
    // Turned by a quarter: the ray from the centre upwards still crosses once.
    EXPECT_EQ(ArcRayCrossingsTurned(&circle_, 0, 2, {0, 0.5}, 0.0, 1.0, true), 1);
}

TEST_F(EdgeQueriesTest, RayThroughALineEndAsksForATurn) {
    const CKLine l{{1, -1}, {1, 1}};
    EXPECT_EQ(LineRayCrossings(&l, 0, 1, {0, 0}, true), 1);
    EXPECT_EQ(LineRayCrossings(&l, 0, 1, {0, 1}, true), -2);
    EXPECT_EQ(LineRayCrossings(&l, 0, 1, {1, 0}, true), -1);
    EXPECT_EQ(LineRayCrossings(&l, 0, 1, {2, 0}, true), 0);
}

TEST_F(EdgeQueriesTest, SignedAreas) {
    EXPECT_NEAR(ArcSignedArea(&circle_, 0, 2, nullptr), kPi * 4, 1e-12);   // pi r^2 from the centre
    const CKPoint q{5, 7};
    EXPECT_NEAR(ArcSignedArea(&circle_, 0, 2, &q), kPi * 4, 1e-9);          // closed: any viewpoint
    EXPECT_NEAR(ArcSignedArea(&circle_, 0, 1, nullptr), kPi * 2, 1e-12);
    // The square (0,0)-(3,0)-(3,2)-(0,2): 6.
    const CKLine sq[4] = {{{0, 0}, {3, 0}}, {{3, 0}, {3, 2}}, {{3, 2}, {0, 2}}, {{0, 2}, {0, 0}}};
    double area = 0;
    for (const CKLine& l : sq) area += LineSignedArea(&l, 0, 1, &q);
    EXPECT_NEAR(area, 6.0, 1e-12);
}

TEST_F(EdgeQueriesTest, FarthestAndRightmostPoints) {
    CKPoint p;
    ASSERT_TRUE(BulgeFarthestPoint(&circle_.segment, {0, 0}, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{0, 2}), 1e-12);  // the half circle's middle
    ASSERT_TRUE(BulgeFarthestPoint(&circle_.segment, {0, -1}, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{0, 2}), 1e-12);
    double best = -100, t = -1;
    ASSERT_TRUE(ArcRightmostPoint(&circle_, 0, 2, &best, &t));
    EXPECT_NEAR(best, 2.0, 1e-12);
    EXPECT_LT(t, 1.0);
}

TEST_F(EdgeQueriesTest, NearlyStraightIsAQuery) {
    // Chord 1 and bulge 1.5e-5: L b = 1.5e-5 is above (1 - b^2) x 1e-5 and within 2 x 1e-5.
    const CKBulgeSegment seg{{0, 0}, 1.5e-5, {1, 0}};
    CKBulgeSegment copy = seg;
    EXPECT_FALSE(BulgeNearlyStraight(&copy, 0, 1, 10));
    EXPECT_EQ(copy.bulge, 1.5e-5);
    const CKBulgeSegment flatter{{0, 0}, 0.5e-5, {1, 0}};
    EXPECT_TRUE(BulgeNearlyStraight(&flatter, 0, 1, 10));
    EXPECT_FALSE(BulgeNearlyStraight(&flatter, 0, 1, 0.5));  // longer than the chord limit
}

TEST_F(EdgeQueriesTest, ChordCountMatchesTheWalk) {
    // Half circle of chord 2 (radius 1) at 0.01: 23 pieces (see the curves-to-points walk).
    const CKBulgeSegment half{{1, 0}, 1.0, {-1, 0}};
    EXPECT_EQ(BulgeChordCount(&half, 0, 1, 0.01), 23);
    CKArc unit;
    CircleRecordInit({0, 0}, 1.0, &unit);
    EXPECT_EQ(ArcChordCount(&unit, 0, 2, 0.01), 46);
}

TEST_F(EdgeQueriesTest, WalksByDistance) {
    // A quarter of the circumference (pi) forwards from 0.5 (the top) reaches (-2, 0): 1.
    double t = -1;
    ASSERT_TRUE(ArcParamAtDistance(&circle_, 0.5, kPi, 1, &t));
    EXPECT_NEAR(t, 1.0, 1e-9);
    const CKLine l{{0, 0}, {4, 0}};
    EXPECT_DOUBLE_EQ(LineParamAtDistance(&l, 0.5, 1.0, 1), 0.75);
    EXPECT_DOUBLE_EQ(LineParamAtDistance(&l, 0.5, 1.0, -1), 0.25);
    double d = 3.0;
    CKPoint p;
    CKParam at;
    EXPECT_FALSE(LineWalkDistance(&l, 1, 0.5, 1.0, &d, &p, &at));
    EXPECT_DOUBLE_EQ(d, 1.0);  // 3 - 2 left over past the end
    d = 1.0;
    EXPECT_TRUE(LineWalkDistance(&l, 1, 0.5, 1.0, &d, &p, &at));
    EXPECT_POINT_NEAR(p, (CKPoint{3, 0}), 1e-12);
}

TEST_F(EdgeQueriesTest, FitEndsKeepsTheBulge) {
    CKBulgeSegment quarter{{1, 0}, std::tan(kPi / 8), {0, 1}};
    ASSERT_TRUE(BulgeFitEnds(&quarter, {3, 1}, {1, 3}, 0.0, 1.0));
    EXPECT_POINT_NEAR(quarter.start, (CKPoint{3, 1}), 1e-12);
    EXPECT_POINT_NEAR(quarter.end, (CKPoint{1, 3}), 1e-12);
    EXPECT_DOUBLE_EQ(quarter.bulge, std::tan(kPi / 8));
    CKPoint c[4];
    // Order 3 of the unit quarter: the apex of its end tangents is (1, 1).
    const CKBulgeSegment unitQuarter{{1, 0}, std::tan(kPi / 8), {0, 1}};
    ASSERT_EQ(BulgeToBezierControl(&unitQuarter, 3, c), 3);
    EXPECT_POINT_NEAR(c[1], (CKPoint{1, 1}), 1e-12);
}

TEST_F(EdgeQueriesTest, HyperbolaMeetsLine) {
    // x y = 2 and x + y = 3: (1, 2) and (2, 1).
    double x[2], y[2];
    ASSERT_EQ(SolveHyperbolaLine(1, 0, 0, -2, 1, 1, -3, x, y), 2);
    EXPECT_NEAR(x[0] * y[0], 2.0, 1e-12);
    EXPECT_NEAR(x[0] + x[1], 3.0, 1e-12);
}

TEST(ListArrays, NodeAtWalksFromTheNearestEnd) {
    int values[5] = {0, 1, 2, 3, 4};
    CKList* list = ListFromArray(values, 5, sizeof(int));
    ASSERT_EQ(ListCount(list), 5);
    CKNode* n3 = ListNodeAt(list, 3, 0, nullptr);
    EXPECT_EQ(*static_cast<int*>(NodeData(n3)), 3);
    CKNode* n2 = ListNodeAt(list, 2, 0, nullptr);
    EXPECT_EQ(ListNodeAt(list, 3, 2, n2), n3);
    EXPECT_EQ(ListNodeAt(list, 5, 0, nullptr), nullptr);
    auto* block = static_cast<int*>(ListToArrayBytes(list, sizeof(int)));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[4], 4);
    MemFree(block);
    ListFree(list);
    CKList* empty = ListFromArray(values, 0, sizeof(int));
    EXPECT_EQ(ListCount(empty), 0);
    EXPECT_EQ(ListToNodeArray(empty), nullptr);
    ListFree(empty);
}

}  // namespace
}  // namespace velmora::kernel
