// Line and arc edge joins, end fitting and line-piece intersections.
#include "kernel/curves/edge_joins.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/vector_math.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

TEST_F(EdgeJoinsTest, NearlyStraightOffsetLinesMeetAtTheirCarriers) {
    // The offsets by 1 to the left of (0, 0) -> (50, 0) -> (100, 0.04), a turn of sine 0.0008:
    // the joint is the carriers' crossing on y = 1, not the chord point 0.02 above it.
    const double k = 0.04 / 50, n = std::hypot(1.0, k);
    const CKPoint off{-k / n, 1 / n};
    CKLine a{{0, 1}, {50, 1}}, b{{50 + off.x, off.y}, {100 + off.x, 0.04 + off.y}};
    const CKLine b0 = b;
    ASSERT_TRUE(LineLineCorner(&a, 0, 1, &b, 0, 1));
    // On y = 1 the second carrier is at x = 50 + off.x + (1 - off.y) / k.
    const CKPoint x{50 + off.x + (1 - off.y) / k, 1};
    EXPECT_POINT_NEAR(a.start, (CKPoint{0, 1}), 1e-12);
    EXPECT_POINT_NEAR(a.end, x, 1e-9);
    EXPECT_POINT_NEAR(b.start, x, 1e-9);
    EXPECT_POINT_NEAR(b.end, b0.end, 1e-12);
}

// The part of a full circle's range above 1 lies on the complementary half: moving the point at
// one parameter there keeps the other where it was and the bulge as it was.
// Two runs meet as the general way meets them from their units: at turns either side of 0.001 in
// the units' sine and of the bound that decides without them, with a gap that puts the
// carriers' crossing beyond the runs where the turn is slight, over ranges short of the records
// and reversed, in every direction, and at scales whose runs do not normalise or whose products
// overflow. Where the units cross clearly the joint is IntersectLineLine's crossing, where it has one.
TEST_F(EdgeJoinsTest, CornersOfRunsMeetAsTheirUnitsDecide) {
    const double sines[] = {5e-5, 0.95e-3, 0.9995e-3, 1.0005e-3, 1.0015e-3, 1.1e-3, 0.3, 1.0, -1.0015e-3, -0.95e-3};
    const double directions[] = {0.0, 30.0, 45.0, 120.0, 250.0};
    struct Range {
        double a, b, c, d;
    };
    const Range ranges[] = {{0.0, 1.0, 0.0, 1.0}, {0.125, 0.875, 0.25, 1.0}, {1.0, 0.0, 0.75, 0.125}};
    int clear = 0;
    for (const double size : {1.0, 1e-9, 1e160}) {
        for (const double degrees : directions) {
            for (const double sine : sines) {
                for (const Range& r : ranges) {
                    const double phi = degrees * kPi / 180.0, turn = std::asin(sine);
                    const CKPoint u{std::cos(phi), std::sin(phi)}, v{std::cos(phi + turn), std::sin(phi + turn)};
                    // The runs' joint ends: the first's at b, the second's at c, 0.01 across from it.
                    const CKPoint joint{2.0 * size, 1.0 * size}, next{joint.x - 0.01 * size * u.y, joint.y + 0.01 * size * u.x};
                    const CKPoint s1{joint.x - size * u.x, joint.y - size * u.y}, e2{next.x + size * v.x, next.y + size * v.y};
                    CKLine l1{}, l2{};
                    LineFitEnds(&l1, s1, joint, r.a, r.b);
                    LineFitEnds(&l2, next, e2, r.c, r.d);
                    CKLine g1 = l1, g2 = l2;
                    CKPoint pa{}, pb{}, pc{}, pd{}, d1{}, d2{};
                    PointLerp(l1.start, l1.end, r.a, &pa);
                    PointLerp(l1.start, l1.end, r.b, &pb);
                    PointLerp(l2.start, l2.end, r.c, &pc);
                    PointLerp(l2.start, l2.end, r.d, &pd);
                    const bool units = VecNormalise(VecSub(pb, pa), &d1) && VecNormalise(VecSub(pd, pc), &d2);
                    const bool expected = units && LineLineCornerUnits(&g1, r.a, r.b, &g2, r.c, r.d, d1, d2);
                    EXPECT_EQ(LineLineCorner(&l1, r.a, r.b, &l2, r.c, r.d), expected) << size << " " << degrees << " " << sine;
                    EXPECT_EQ(std::memcmp(&l1, &g1, sizeof l1), 0) << size << " " << degrees << " " << sine << " " << r.a;
                    EXPECT_EQ(std::memcmp(&l2, &g2, sizeof l2), 0) << size << " " << degrees << " " << sine << " " << r.a;
                    if (!units || !(std::fabs(VecCross(d1, d2)) > 0.001)) continue;
                    ++clear;
                    CKLine f1{}, f2{};
                    LineFitEnds(&f1, s1, joint, r.a, r.b);
                    LineFitEnds(&f2, next, e2, r.c, r.d);
                    double t1[4], t2[4];
                    CKPoint pts[4];
                    int kinds[4];
                    if (IntersectLineLine(&f1, &f2, CKHitArrays{t1, t2, pts, kinds, nullptr}) != 1) continue;
                    ASSERT_TRUE(LineFitEnds(&f1, pa, pts[0], r.a, r.b) && LineFitEnds(&f2, pts[0], pd, r.c, r.d));
                    EXPECT_EQ(std::memcmp(&l1, &f1, sizeof l1), 0) << size << " " << degrees << " " << sine << " " << r.a;
                    EXPECT_EQ(std::memcmp(&l2, &f2, sizeof l2), 0) << size << " " << degrees << " " << sine << " " << r.a;
                }
            }
        }
    }
    EXPECT_GT(clear, 100);
}

TEST_F(EdgeJoinsTest, ArcEndsMoveOnTheComplementaryHalf) {
    for (const bool atStart : {true, false}) {
        CKArc arc{{{1, 0}, 1.0, {-1, 0}}, 0};  // the upper half; 1 .. 2 is the lower one
        const double s = 1.2, t = 1.7;
        CKPoint ps, pt;
        ASSERT_TRUE(ArcRecordPointTangent(&arc, s, &ps, nullptr));
        ASSERT_TRUE(ArcRecordPointTangent(&arc, t, &pt, nullptr));
        ASSERT_LT(ps.y, 0);
        const CKPoint moved = atStart ? CKPoint{ps.x + 0.1, ps.y - 0.05} : CKPoint{pt.x - 0.08, pt.y + 0.03};
        ASSERT_TRUE(atStart ? ArcMoveStartPoint(&arc, moved, s, t) : ArcMoveEndPoint(&arc, moved, s, t));
        CKPoint qs, qt;
        ASSERT_TRUE(ArcRecordPointTangent(&arc, s, &qs, nullptr));
        ASSERT_TRUE(ArcRecordPointTangent(&arc, t, &qt, nullptr));
        EXPECT_POINT_NEAR(qs, atStart ? moved : ps, 1e-12) << (atStart ? "start" : "end");
        EXPECT_POINT_NEAR(qt, atStart ? pt : moved, 1e-12) << (atStart ? "start" : "end");
        EXPECT_DOUBLE_EQ(arc.segment.bulge, 1.0);
    }
    // Within the record's half the bulge fit does the same.
    CKArc arc{{{1, 0}, 1.0, {-1, 0}}, 0};
    CKPoint p3;
    ASSERT_TRUE(ArcRecordPointTangent(&arc, 0.7, &p3, nullptr));
    ASSERT_TRUE(ArcMoveStartPoint(&arc, CKPoint{1.1, 0.2}, 0.2, 0.7));
    CKPoint q2, q3;
    ASSERT_TRUE(ArcRecordPointTangent(&arc, 0.2, &q2, nullptr));
    ASSERT_TRUE(ArcRecordPointTangent(&arc, 0.7, &q3, nullptr));
    EXPECT_POINT_NEAR(q2, (CKPoint{1.1, 0.2}), 1e-12);
    EXPECT_POINT_NEAR(q3, p3, 1e-12);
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
