// Edge and loop queries: offset points at edge ends, checked parameter setting, sizes, arc
// directions and the flag and nearest searches over a loop's edges.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

using test::PolygonLoop;
using test::Rect;

class EdgeLoopQueriesTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

CKEdge* NthEdge(const CKLoop* loop, int i) {
    CKNode* n = ListHead(loop->edges);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKEdge*>(NodeData(n)) : nullptr;
}

void ExpectPoint(CKPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

TEST_F(EdgeLoopQueriesTest, OffsetPointsLieToTheRightOfTheEdgesDirection) {
    // The square runs counter-clockwise, so its right-hand side is the outside.
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    CKPoint p{};
    ASSERT_TRUE(LoopStartOffsetPoint(square, 0.5, &p));
    ExpectPoint(p, 0.0, -0.5);
    ASSERT_TRUE(LoopEndOffsetPoint(square, 0.5, &p));  // last edge (0,2) -> (0,0)
    ExpectPoint(p, -0.5, 0.0);
    ASSERT_TRUE(EdgeEndOffsetPoint(NthEdge(square, 0), -0.25, &p));
    ExpectPoint(p, 2.0, 0.25);
    LoopFree(square);

    // Reversed, the line from (0,0) to (2,0) starts at (2,0) running towards -x: right is +y.
    CKEdge* reversed = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {2, 0}), -1);
    ASSERT_TRUE(EdgeStartOffsetPoint(reversed, 0.5, &p));
    ExpectPoint(p, 2.0, 0.5);
    const CKParam mid{0.5, 0};
    ASSERT_TRUE(EdgeOffsetPointAt(reversed, &mid, 0.5, &p));
    ExpectPoint(p, 1.0, 0.5);
    EdgeFree(reversed);

    CKLoop* empty = LoopNew(nullptr, ListNew());
    EXPECT_FALSE(LoopStartOffsetPoint(empty, 0.5, &p));
    EXPECT_FALSE(EdgeStartOffsetPoint(nullptr, 0.5, &p));
    LoopFree(empty);
}

TEST_F(EdgeLoopQueriesTest, CheckedParameterSettingRefusesACrossedRange) {
    struct Case {
        int sense;
        double from, to;
        bool ok;
        double startX, endX;  // edge start and end points after the call
    };
    const Case cases[] = {
        {1, 0.25, 0.75, true, 0.5, 1.5},
        {1, 0.9, -1.0, true, 1.8, 2.0},   // start alone
        {1, 1.2, -1.0, false, 0.0, 2.0},  // start beyond the curve's end: refused
        {-1, 0.75, 0.25, true, 1.5, 0.5}, // reversed: from sets the curve's end
        {-1, 0.1, -1.0, true, 0.2, 0.0},
        {-1, -0.1, -1.0, false, 2.0, 0.0},  // curve end below its start: refused
    };
    for (const Case& c : cases) {
        CKEdge* e = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {2, 0}), c.sense);
        const CKParam from{c.from, 0}, to{c.to, 0};
        EXPECT_EQ(EdgeSetParamsChecked(e, &from, c.to >= 0.0 ? &to : nullptr), c.ok) << c.from;
        CKPoint s{}, t{};
        ASSERT_TRUE(EdgeStartPoint(e, &s));
        ASSERT_TRUE(EdgeEndPoint(e, &t));
        EXPECT_NEAR(s.x, c.startX, 1e-12) << c.from;
        EXPECT_NEAR(t.x, c.endX, 1e-12) << c.from;
        EdgeFree(e);
    }
    EXPECT_FALSE(EdgeSetParamsChecked(nullptr, nullptr, nullptr));
}

TEST_F(EdgeLoopQueriesTest, SizesAndArcDirections) {
    CKEdge* line = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {3, 4}), 1);
    CKEdge* half = EdgeNew(nullptr, CurveArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1);
    const double s = std::sqrt(0.5);
    CKEdge* quarter = EdgeNew(nullptr, CurveArcThreePoints({1, 0}, {s, s}, {0, 1}), -1);
    EXPECT_NEAR(EdgeSize(line), 5.0, 1e-12);
    EXPECT_NEAR(EdgeSize(half), 2.0, 1e-9);           // chord 2 over rise 1
    EXPECT_NEAR(EdgeSize(quarter), std::sqrt(2.0), 1e-9);  // chord over rise 1 - cos 45
    EXPECT_EQ(EdgeSize(nullptr), -1.0);

    // The half circle runs along -x only at its top.
    CKParam t[4];
    ASSERT_EQ(EdgeArcParams(half, -1.0, 0.0, t), 1);
    CKPoint p{};
    ASSERT_TRUE(EdgePointAt(half, &t[0], &p));
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 1.0, 1e-9);
    EXPECT_EQ(EdgeArcParams(half, 1.0, 0.0, t), 0);
    EXPECT_EQ(EdgeArcParams(line, 0.6, 0.8, t), 0);
    // The quarter arc's curve runs along (-s, s) at 45 degrees, whatever the edge's sense.
    ASSERT_EQ(EdgeArcParams(quarter, -s, s, t), 1);
    ASSERT_TRUE(EdgePointAt(quarter, &t[0], &p));
    EXPECT_NEAR(p.x, s, 1e-9);
    EXPECT_NEAR(p.y, s, 1e-9);
    EdgeFree(line);
    EdgeFree(half);
    EdgeFree(quarter);
}

TEST_F(EdgeLoopQueriesTest, FlagSearchesAndLastSizedEdge) {
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    const int32_t flags[] = {1, 4, 5, 0};
    for (int i = 0; i < 4; ++i) NthEdge(square, i)->flags = flags[i];
    struct Case {
        int which;  // 0 first with, 1 first without, 2 last without
        int32_t mask;
        int expected;  // edge index, -1 none
    };
    const Case cases[] = {
        {0, 4, 1}, {0, 8, -1}, {0, 0, -1}, {1, 1, 1}, {1, 0, 0},
        {1, 5, 3}, {2, 4, 3}, {2, 1, 3}, {2, 0, 3}, {2, 0x7fffffff, 3},
    };
    for (const Case& c : cases) {
        CKEdge* got = c.which == 0   ? LoopFirstEdgeWithFlags(square, c.mask)
                      : c.which == 1 ? LoopFirstEdgeWithoutFlags(square, c.mask)
                                     : LoopLastEdgeWithoutFlags(square, c.mask);
        EXPECT_EQ(got, c.expected < 0 ? nullptr : NthEdge(square, c.expected)) << c.which << " " << c.mask;
    }
    NthEdge(square, 3)->flags = 4;
    EXPECT_EQ(LoopLastEdgeWithoutFlags(square, 4), NthEdge(square, 0));
    EXPECT_EQ(LoopLastEdgeWithoutFlags(square, 5), nullptr);

    CKPoint p{};
    CKEdgePos pos{};
    ASSERT_TRUE(LoopMidPointWithFlags(square, 4, &p, &pos));
    EXPECT_EQ(pos.edge, NthEdge(square, 1));
    ExpectPoint(p, 2.0, 1.0);
    EXPECT_FALSE(LoopMidPointWithFlags(square, 8, &p, &pos));
    EXPECT_EQ(LoopLastSizedEdge(square), NthEdge(square, 3));
    LoopFree(square);

    // An edge without curve has no size: the one before it is the last sized edge.
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), 1));
    ListAppend(edges, EdgeNew(nullptr, nullptr, 1));
    CKLoop* open = LoopNew(nullptr, edges);
    EXPECT_EQ(LoopLastSizedEdge(open), NthEdge(open, 0));
    LoopFree(open);
    EXPECT_EQ(LoopLastSizedEdge(nullptr), nullptr);
}

TEST_F(EdgeLoopQueriesTest, NearestMidPointAndSideOfPoint) {
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    CKPoint mid{};
    CKEdgePos pos{};
    ASSERT_TRUE(LoopNearestMidPoint(square, {1.9, 1.1}, &mid, &pos));
    EXPECT_EQ(pos.edge, NthEdge(square, 1));
    ExpectPoint(mid, 2.0, 1.0);
    ASSERT_TRUE(LoopNearestMidPoint(square, {1, 1}, &mid, &pos));  // all four equally near
    EXPECT_EQ(pos.edge, NthEdge(square, 0));
    ExpectPoint(mid, 1.0, 0.0);

    struct Case {
        CKPoint point;
        int mode, expected;
    };
    const Case cases[] = {
        {{1, 1}, 3, -1},    // inside a counter-clockwise loop: left of its direction
        {{1, -1}, 3, 1},    // below the first edge: right
        {{3, 1}, 3, 1},
        {{1, 0}, 3, 0},     // on the loop
        {{2, 2}, 3, 0},     // on a corner
        {{1, 1}, 1, 1},
        {{1, 1}, 2, -1},
        {{1, 1}, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoopSideOfPoint(square, c.point, c.mode), c.expected) << c.point.x << "," << c.point.y << " " << c.mode;
    LoopReverse(square);
    EXPECT_EQ(LoopSideOfPoint(square, {1, 1}, 3), 1);
    LoopFree(square);
    EXPECT_EQ(LoopSideOfPoint(nullptr, {1, 1}, 3), 0);
    EXPECT_FALSE(LoopNearestMidPoint(nullptr, {1, 1}, &mid, &pos));
}

}  // namespace
}  // namespace velmora::kernel
