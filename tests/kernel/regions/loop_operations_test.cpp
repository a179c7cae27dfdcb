// Loop operations: runs of edges as one curve, chaining loose curves, collinear and level merges,
// closing an open profile down to its base, cutting at a mark, edge iteration, turn angles and
// the list classifiers.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/edge_joins.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_operations.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace velmora::kernel {
namespace {

using test::PolygonLoop;
using test::Rect;

class LoopOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

CKEdge* NthEdge(const CKLoop* loop, int i) {
    CKNode* n = ListHead(loop->edges);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKEdge*>(NodeData(n)) : nullptr;
}

// An open loop of line edges through the points in order.
CKLoop* Polyline(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
    return LoopNew(nullptr, edges);
}

void ExpectPoint(CKPoint p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

void ExpectEnds(const CKCurve* c, CKPoint s, CKPoint e) {
    ASSERT_NE(c, nullptr);
    CKPoint a{}, b{};
    ASSERT_TRUE(CurveStartPoint(c, &a));
    ASSERT_TRUE(CurveEndPoint(c, &b));
    ExpectPoint(a, s.x, s.y);
    ExpectPoint(b, e.x, e.y);
}

void FreeCurves(CKList* curves) { ListFreeWith(curves, [](void* c) { CurveFree(static_cast<CKCurve*>(c)); }); }
void FreeEdges(CKList* edges) { ListFreeWith(edges, [](void* e) { EdgeFree(static_cast<CKEdge*>(e)); }); }

TEST_F(LoopOperationsTest, RunCurveSpansStraightAndConcentricRuns) {
    struct Case {
        std::vector<CKPoint> points;
        int from;
        double tolerance;
        CKPoint start, end;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 0, 1e-3, {0, 0}, {2, 0}},
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 2, 1e-3, {2, 0}, {2, 1}},  // the last edge of an open loop
        {{{0, 0}, {1, 0}, {2, 1e-4}}, 0, 1e-3, {0, 0}, {2, 1e-4}},   // a kink of 1e-4 within the angle
        {{{0, 0}, {1, 0}, {2, 1e-4}}, 0, 1e-5, {0, 0}, {1, 0}},      // and beyond it
    };
    for (const Case& c : cases) {
        CKLoop* loop = Polyline(c.points);
        CKNode* from = ListHead(loop->edges);
        for (int i = 0; i < c.from; ++i) from = NodeNext(from);
        CKCurve* run = LoopRunCurve(loop, from, c.tolerance);
        ExpectEnds(run, c.start, c.end);
        CurveFree(run);
        LoopFree(loop);
    }

    // Two quarter arcs about the origin become the half circle through the first one's middle.
    const double s = std::sqrt(0.5);
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveArcThreePoints({1, 0}, {s, s}, {0, 1}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveArcThreePoints({0, 1}, {-s, s}, {-1, 0}), 1));
    CKLoop* arcs = LoopNew(nullptr, edges);
    CKCurve* half = LoopRunCurve(arcs, nullptr, 1e-6);
    ExpectEnds(half, {1, 0}, {-1, 0});
    CKPoint m{};
    ASSERT_TRUE(CurveMidPoint(half, &m));
    ExpectPoint(m, 0.0, 1.0);
    CurveFree(half);
    LoopFree(arcs);

    // A whole circle is one run all the way round: no curve stands for a part of it.
    CKRegion* circle = test::CircleRegion({0, 0}, 1.0);
    EXPECT_EQ(LoopRunCurve(test::LoopIn(circle, 0), nullptr, 1e-6), nullptr);
    RegionFree(circle);
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    CKCurve* side = LoopRunCurve(square, nullptr, 1e-6);
    ExpectEnds(side, {0, 0}, {2, 0});
    CurveFree(side);
    LoopFree(square);
}

TEST_F(LoopOperationsTest, CurvesChainOnCopiesReversingWhereNeeded) {
    CKList* curves = ListNew();
    ListAppend(curves, CurveLineFromPoints({0, 0}, {1, 0}));
    ListAppend(curves, CurveLineFromPoints({2, 0}, {1, 0}));
    ListAppend(curves, CurveLineFromPoints({2, 0}, {2, 1}));
    CKList* chain = CurvesChain(curves, 1e-3);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(ListCount(chain), 3);
    const int senses[] = {1, -1, 1};
    CKNode* n = ListHead(chain);
    for (int i = 0; i < 3; ++i, n = NodeNext(n)) EXPECT_EQ(static_cast<CKEdge*>(NodeData(n))->sense, senses[i]);
    EXPECT_EQ(ListCount(curves), 3);
    EXPECT_NE(static_cast<CKEdge*>(ListFirstData(chain))->curve, ListFirstData(curves));
    FreeEdges(chain);
    FreeCurves(curves);

    CKList* gap = ListNew();
    ListAppend(gap, CurveLineFromPoints({0, 0}, {1, 0}));
    ListAppend(gap, CurveLineFromPoints({5, 5}, {6, 6}));
    EXPECT_EQ(CurvesChain(gap, 0.1), nullptr);
    FreeCurves(gap);

    CKList* circle = ListNew();
    ListAppend(circle, CurveCircleNew({0, 0}, 1.0));
    CKList* halves = CurvesChain(circle, 1e-3);
    ASSERT_NE(halves, nullptr);
    EXPECT_EQ(ListCount(halves), 2);
    FreeEdges(halves);
    FreeCurves(circle);

    CKList* empty = ListNew();
    EXPECT_EQ(CurvesChain(empty, 1e-3), nullptr);
    EXPECT_EQ(CurvesChain(nullptr, 1e-3), nullptr);
    ListFree(empty);
}

// Two lines at a clear angle meet at the joint LineLineCorner finds, to the bit, whichever way
// each runs and wherever their ends take zero, signed-zero, huge or level coordinates, or their
// ranges stop short of the record.
TEST_F(LoopOperationsTest, LinesMatchEndsAtLineLineCornersJoint) {
    struct Case {
        CKPoint a0, a1, b0, b1;
        double from, to;  // the first line's range
    };
    const Case cases[] = {
        {{0.5, 1.25}, {4.0, 3.0}, {4.0001, 3.0002}, {7.0, -1.0}, 0.0, 1.0},
        {{-0.0, 1.0}, {4.0, 3.0}, {4.0, 3.0001}, {0.0, 6.0}, 0.0, 1.0},
        {{1.0, 2.0}, {5.0, 2.0}, {5.0, 2.0001}, {5.0001, 9.0}, 0.0, 1.0},
        {{1.0, 2.0}, {1.0, 7.0}, {1.0001, 7.0}, {6.0, 7.5}, 0.0, 1.0},
        {{1e300, 2e300}, {3e300, -1e300}, {3e300, -1e300 * 1.0000001}, {-2e300, -4e300}, 0.0, 1.0},
        {{0.5, 1.25}, {4.0, 3.0}, {4.0001, 3.0002}, {7.0, -1.0}, 0.0, 0.875},
        {{0.5, 1.25}, {4.0, 3.0}, {4.0001, 3.0002}, {7.0, -1.0}, -0.0, 1.0},
    };
    for (const Case& k : cases) {
        for (const int sense1 : {1, -1}) {
            for (const int sense2 : {1, -1}) {
                // The joint is between the first's end in its sense and the second's start in its.
                CKCurve* c1 = sense1 == 1 ? CurveLineFromPoints(k.a0, k.a1) : CurveLineFromPoints(k.a1, k.a0);
                CKCurve* c2 = sense2 == 1 ? CurveLineFromPoints(k.b0, k.b1) : CurveLineFromPoints(k.b1, k.b0);
                c1->start.value = sense1 == 1 ? k.from : 1.0 - k.to;
                c1->end.value = sense1 == 1 ? k.to : 1.0 - k.from;
                CKLine l1 = *static_cast<CKLine*>(c1->geometry), l2 = *static_cast<CKLine*>(c2->geometry);
                const double a = sense1 == 1 ? c1->start.value : c1->end.value, b = sense1 == 1 ? c1->end.value : c1->start.value;
                const double c = sense2 == 1 ? c2->start.value : c2->end.value, d = sense2 == 1 ? c2->end.value : c2->start.value;
                const bool expected = LineLineCorner(&l1, a, b, &l2, c, d);
                EXPECT_EQ(CurvesMatchEnds(c1, sense1, c2, sense2), expected);
                EXPECT_EQ(std::memcmp(c1->geometry, &l1, sizeof l1), 0) << k.a0.x << " senses " << sense1 << sense2;
                EXPECT_EQ(std::memcmp(c2->geometry, &l2, sizeof l2), 0) << k.a0.x << " senses " << sense1 << sense2;
                CurveFree(c1);
                CurveFree(c2);
            }
        }
    }
}

// Two lines meeting at a joint merge as their unit tangents' test decides it: turns either side
// of the sine's limit and of the bounds that decide without the units, backwards, in every
// direction and sense, with ends up to the tolerance from each other, and at scales whose
// tangents do not normalise or whose products leave the bounds' range.
TEST_F(LoopOperationsTest, LinesMergeAsTheirUnitTangentsDecide) {
    const double sines[] = {0.0,     3e-5,      0.99e-4, 1.01e-4,   1.5e-4,  1.74e-4, 1.74532e-4, 1.74533e-4,
                            1.76e-4, 1.99e-4,   2.01e-4, 2.9e-4,    4.1e-4,  1e-3,    0.5,        -1.7e-4,
                            -1.8e-4, -0.99e-4,  -2.01e-4};
    const double directions[] = {0.0, 30.0, 45.0, 91.0, 200.0, 315.0};
    struct Scale {
        double length, tolerance;
        double resolution = 0.0;  // else the program's
    };
    const Scale scales[] = {{1.0, 0.01}, {3e-9, 0.01}, {1e-99, 0.5e-99}, {1e-165, 0.5e-165, 1e-300},
                            {1e101, 1e101}, {1e160, 1e160}};
    int merged = 0, kept = 0;
    for (const Scale sc : scales) {
        test::SetProgramTolerances();
        if (sc.resolution > 0.0) KernelSetResolution(sc.resolution);
        for (const double degrees : directions) {
            for (const double sine : sines) {
                for (const bool backwards : {false, true}) {
                    for (const int sense : {1, -1}) {
                        for (const double gap : {0.0, 0.5, 1.5}) {
                            const double phi = degrees * kPi / 180.0;
                            const double turn = backwards ? kPi - std::asin(sine) : std::asin(sine);
                            const CKPoint joint{3.0 * sc.length, -2.0 * sc.length};
                            const CKPoint from{joint.x - sc.length * std::cos(phi), joint.y - sc.length * std::sin(phi)};
                            const CKPoint start{joint.x + gap * sc.tolerance * std::cos(phi + 1.0),
                                                joint.y + gap * sc.tolerance * std::sin(phi + 1.0)};
                            const CKPoint to{start.x + 0.4 * sc.tolerance * std::cos(phi + turn),
                                             start.y + 0.4 * sc.tolerance * std::sin(phi + turn)};
                            CKEdge* e1 = EdgeNew(nullptr, sense == 1 ? CurveLineFromPoints(from, joint)
                                                                     : CurveLineFromPoints(joint, from), sense);
                            CKEdge* e2 = EdgeNew(nullptr, CurveLineFromPoints(start, to), 1);
                            const double tol = sc.tolerance;
                            CKPoint p1{}, p2{}, t1{}, t2{}, u1{}, u2{};
                            const bool expected =
                                (CurveLength(e1->curve) <= tol || CurveLength(e2->curve) <= tol) &&
                                EdgeEndPointTangent(e1, &p1, &t1) && EdgeStartPointTangent(e2, &p2, &t2) &&
                                PointDistance(p1, p2) < tol && VecNormalise(t1, &u1) && VecNormalise(t2, &u2) &&
                                1.0 - VecDot(u1, u2) < kMergeCosineTolerance &&
                                std::fabs(VecCross(u1, u2)) < kMergeSineTolerance;
                            EXPECT_EQ(EdgesMergeable(e1, e2, tol), expected)
                                << sc.length << " at " << degrees << " sine " << sine << (backwards ? " back" : "")
                                << " sense " << sense << " gap " << gap;
                            (expected ? merged : kept)++;
                            EdgeFree(e1);
                            EdgeFree(e2);
                        }
                    }
                }
            }
        }
    }
    test::SetProgramTolerances();
    EXPECT_GT(merged, 300);
    EXPECT_GT(kept, 300);
}

// A merge of two lines leaves the first edge with the curve CurveLineFromPoints makes from the
// first's start to the second's end, field for field and to the sign of a zero, its user word
// kept: in either sense, over ranges short of the records.
TEST_F(LoopOperationsTest, MergedLinesAreTheLineThroughTheOuterEnds) {
    struct Case {
        CKPoint a0, a1, b1;
        double from, to;  // the first line's range
    };
    const Case cases[] = {
        {{0.5, 1.25}, {4.0, 3.0}, {7.0, 4.5}, 0.0, 1.0},
        {{-0.0, 2.0}, {1.0, -0.0}, {0.0, -0.0}, 0.0, 1.0},
        {{1.0, 2.0}, {5.0, 2.0}, {9.0, 2.0}, 0.125, 0.75},
    };
    for (const Case& k : cases) {
        for (const int sense1 : {1, -1}) {
            for (const int sense2 : {1, -1}) {
                CKCurve* c1 = sense1 == 1 ? CurveLineFromPoints(k.a0, k.a1) : CurveLineFromPoints(k.a1, k.a0);
                c1->start.value = sense1 == 1 ? k.from : 1.0 - k.to;
                c1->end.value = sense1 == 1 ? k.to : 1.0 - k.from;
                CurveUpdateBox(c1);
                c1->user = 0x5a5a;
                CKPoint joint{};
                CKEdge* e1 = EdgeNew(nullptr, c1, sense1);
                ASSERT_TRUE(EdgeEndPoint(e1, &joint));
                CKEdge* e2 = EdgeNew(nullptr, sense2 == 1 ? CurveLineFromPoints(joint, k.b1) : CurveLineFromPoints(k.b1, joint),
                                     sense2);
                CKPoint s{}, e{};
                ASSERT_TRUE(EdgeStartPoint(e1, &s));
                ASSERT_TRUE(EdgeEndPoint(e2, &e));
                CKCurve* expected = CurveLineFromPoints(s, e);
                ASSERT_TRUE(EdgesMerge(e1, e2));
                const CKCurve* got = e1->curve;
                EXPECT_EQ(e1->sense, 1);
                EXPECT_EQ(got->type, kCurveLine);
                EXPECT_EQ(got->user, 0x5a5au);
                EXPECT_EQ(std::memcmp(got->geometry, expected->geometry, sizeof(CKLine)), 0) << k.a0.x << " " << sense1 << sense2;
                EXPECT_EQ(std::memcmp(&got->box, &expected->box, sizeof got->box), 0) << k.a0.x << " " << sense1 << sense2;
                EXPECT_EQ(std::memcmp(&got->start.value, &expected->start.value, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&got->end.value, &expected->end.value, sizeof(double)), 0);
                EXPECT_EQ(got->start.index, expected->start.index);
                EXPECT_EQ(got->end.index, expected->end.index);
                CurveFree(expected);
                EdgeFree(e1);
                EdgeFree(e2);
            }
        }
    }
}

// Lines short of their records meet at the carriers' crossing where their records' units cross
// by more than 0.001, else half-way between their ends: turns either side of that and of the
// bounds that decide it without the units, in every direction and sense, and at scales whose
// records do not normalise or whose products overflow, all or only the larger legs'.
TEST_F(LoopOperationsTest, TrimmedLinesMeetAsTheirRecordsUnitsDecide) {
    const double sines[] = {0.5e-3, 0.9985e-3, 0.9995e-3, 1.0005e-3, 1.0015e-3, 3e-3, 0.2, -1.0015e-3, -0.9985e-3};
    const double directions[] = {0.0, 30.0, 45.0, 100.0, 260.0};
    int clear = 0, straight = 0;
    for (const double size : {1.0, 1e-9, 1.5e154, 1e160}) {
        for (const double degrees : directions) {
            for (const double sine : sines) {
                for (const int sense1 : {1, -1}) {
                    for (const int sense2 : {1, -1}) {
                        const double phi = degrees * kPi / 180.0, turn = std::asin(sine);
                        const CKPoint u{std::cos(phi), std::sin(phi)}, v{std::cos(phi + turn), std::sin(phi + turn)};
                        const CKPoint joint{2.0 * size, -1.0 * size}, next{joint.x - 1e-4 * size * u.y, joint.y + 1e-4 * size * u.x};
                        const CKPoint s1{joint.x - size * u.x, joint.y - size * u.y}, e2{next.x + size * v.x, next.y + size * v.y};
                        CKCurve* c1 = sense1 == 1 ? CurveLineFromPoints(s1, joint) : CurveLineFromPoints(joint, s1);
                        CKCurve* c2 = sense2 == 1 ? CurveLineFromPoints(next, e2) : CurveLineFromPoints(e2, next);
                        // Each keeps its joint end and loses a stretch at its far end.
                        (sense1 == 1 ? c1->start : c1->end).value = sense1 == 1 ? 0.125 : 0.875;
                        (sense2 == 1 ? c2->end : c2->start).value = sense2 == 1 ? 0.75 : 0.25;
                        CurveUpdateBox(c1);
                        CurveUpdateBox(c2);
                        CKCurve* g1 = CurveCopy(c1);
                        CKCurve* g2 = CurveCopy(c2);
                        auto* l1 = static_cast<CKLine*>(g1->geometry);
                        auto* l2 = static_cast<CKLine*>(g2->geometry);
                        CKPoint u1{}, u2{};
                        const bool atAngle = VecNormalise(VecSub(l1->end, l1->start), &u1) &&
                                             VecNormalise(VecSub(l2->end, l2->start), &u2) &&
                                             std::fabs(VecCross(u1, u2)) > 0.001;
                        bool expected = false;
                        if (atAngle) {
                            ++clear;
                            const double a = sense1 == 1 ? g1->start.value : g1->end.value, b = sense1 == 1 ? g1->end.value : g1->start.value;
                            const double c = sense2 == 1 ? g2->start.value : g2->end.value, d = sense2 == 1 ? g2->end.value : g2->start.value;
                            expected = LineLineCorner(l1, a, b, l2, c, d);
                            CurveUpdateBox(g1);
                            CurveUpdateBox(g2);
                        } else {
                            ++straight;
                            CKPoint p1{}, p2{}, mid{};
                            ASSERT_TRUE(sense1 == 1 ? CurveEndPoint(g1, &p1) : CurveStartPoint(g1, &p1));
                            ASSERT_TRUE(sense2 == 1 ? CurveStartPoint(g2, &p2) : CurveEndPoint(g2, &p2));
                            PointMid(p1, p2, &mid);
                            const bool ok1 = sense1 == 1 ? CurveSetEndPoint(g1, mid) : CurveSetStartPoint(g1, mid);
                            const bool ok2 = sense2 == 1 ? CurveSetStartPoint(g2, mid) : CurveSetEndPoint(g2, mid);
                            expected = ok1 && ok2;
                        }
                        EXPECT_EQ(CurvesMatchEnds(c1, sense1, c2, sense2), expected) << size << " " << degrees << " " << sine;
                        EXPECT_EQ(std::memcmp(c1->geometry, l1, sizeof *l1), 0) << size << " " << degrees << " " << sine << " " << sense1 << sense2;
                        EXPECT_EQ(std::memcmp(c2->geometry, l2, sizeof *l2), 0) << size << " " << degrees << " " << sine << " " << sense1 << sense2;
                        EXPECT_EQ(std::memcmp(&c1->box, &g1->box, sizeof c1->box), 0);
                        EXPECT_EQ(std::memcmp(&c2->box, &g2->box, sizeof c2->box), 0);
                        for (CKCurve* k : {c1, c2, g1, g2}) CurveFree(k);
                    }
                }
            }
        }
    }
    EXPECT_GT(clear, 100);
    EXPECT_GT(straight, 100);
}

// A loop's clean-up merges, drops and joins its edges as the plain clean-up of the same edges does,
// record for record and with the same largest gap: runs of short collinear lines, short edges
// between corners, joints with gaps at clear angles and nearly straight, arcs among the lines,
// lines short of their records or run backwards, the last edge's end near the first's start or
// not.
TEST_F(LoopOperationsTest, LoopCleanUpMergesDropsAndJoinsAsThePlainCleanUp) {
    const double tol = 0.01;
    uint32_t seed = 2468;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    // From round 12 on, more arcs, some taken in reverse or over part of their record, and
    // ends put on the axes, whose zero coordinates the ends' reads leave to the evaluation.
    uint32_t seed2 = 1357;
    auto other = [&seed2]() {
        seed2 = seed2 * 1664525u + 1013904223u;
        return (seed2 >> 8) / double(1 << 24);
    };
    for (int round = 0; round < 24; ++round) {
        const bool arcs = round >= 12;
        std::vector<CKCurve*> curves;
        CKPoint at{0.0, 0.0};
        double heading = 0.0;
        for (int i = 0; i < 60; ++i) {
            if (arcs && other() < 0.15) (other() < 0.5 ? at.x : at.y) = other() < 0.5 ? 0.0 : -0.0;
            const double pick = next();
            const double length = pick < 0.3 ? 0.2 * tol * (1 + next()) : pick < 0.4 ? tol * (0.9 + 0.2 * next()) : 1 + 3 * next();
            const double turn = next() < 0.4 ? 0.0 : next() < 0.5 ? 1e-5 * (next() - 0.5) : 0.1 + 1.5 * next();
            const double gap = next() < 0.5 ? 0.0 : 0.3 * tol * next();
            heading += turn;
            const CKPoint start{at.x + gap * std::cos(heading + 2.0), at.y + gap * std::sin(heading + 2.0)};
            const CKPoint end{start.x + length * std::cos(heading), start.y + length * std::sin(heading)};
            CKCurve* c = (next() < 0.1 || (arcs && other() < 0.4)) && length > 1
                             ? CurveArcFromBulge(start, end, 0.2 * (next() - 0.5))
                             : CurveLineFromPoints(start, end);
            if (arcs && c->type == kCurveArc) {
                if (other() < 0.2) CurveSetRangeValues(c, 0.0, 0.75);
                if (other() < 0.3) {
                    CurveReverse(c);
                    c->user = 1;
                }
            }
            if (next() < 0.5 && c->type == kCurveLine) {
                // The same line over the middle of a record three times as long.
                auto* line = static_cast<CKLine*>(c->geometry);
                *line = CKLine{VecSub(VecScale(start, 2.0), end), VecSub(VecScale(end, 2.0), start)};
                c->start.value = 1.0 / 3.0;
                c->end.value = 2.0 / 3.0;
                CurveUpdateBox(c);
            }
            if (next() < 0.05 && c->type == kCurveLine) {
                // A range run backwards, as no clean-up should find it: a negative length.
                std::swap(c->start.value, c->end.value);
                CurveUpdateBox(c);
            } else if (next() < 0.2 && c->type == kCurveLine) {
                CurveReverse(c);
                c->user = 1;  // taken in reverse
            }
            curves.push_back(c);
            at = end;
        }
        if (round % 2) curves.push_back(CurveLineFromPoints(at, {0.0, 0.0005 * round * tol}));
        CKList* looped = ListNew();
        CKList* plain = ListNew();
        for (CKCurve* c : curves) {
            const int sense = c->user ? -1 : 1;
            ListAppend(looped, EdgeNew(nullptr, CurveCopy(c), sense));
            ListAppend(plain, EdgeNew(nullptr, c, sense));
        }
        CKLoop* loop = LoopNew(nullptr, looped);
        const double gap = LoopMatchEnds(loop, tol);
        EXPECT_EQ(gap, EdgesMatchEnds(plain, tol)) << round;
        ASSERT_EQ(ListCount(loop->edges), ListCount(plain)) << round;
        EXPECT_LT(ListCount(plain), 60) << round;
        for (CKNode *n = ListHead(loop->edges), *k = ListHead(plain); n; n = NodeNext(n), k = NodeNext(k)) {
            const CKEdge* x = static_cast<CKEdge*>(NodeData(n));
            const CKEdge* y = static_cast<CKEdge*>(NodeData(k));
            ASSERT_EQ(x->curve->type, y->curve->type) << round;
            EXPECT_EQ(x->sense, y->sense) << round;
            const size_t size = x->curve->type == kCurveLine ? sizeof(CKLine) : sizeof(CKBulgeSegment);
            EXPECT_EQ(std::memcmp(x->curve->geometry, y->curve->geometry, size), 0) << round;
            EXPECT_EQ(std::memcmp(&x->curve->box, &y->curve->box, sizeof(CKBox)), 0) << round;
            EXPECT_EQ(x->curve->start.value, y->curve->start.value) << round;
            EXPECT_EQ(x->curve->end.value, y->curve->end.value) << round;
        }
        LoopFree(loop);
        FreeEdges(plain);
    }
}

// A run of long lines or whole arcs meeting exactly, as most of a traced offset is, with one
// change at the fourth edge on either side of what keeps such a step plain: the clean-up of the
// loop must be the plain clean-up's, record for record, and so must the edges after the change.
TEST_F(LoopOperationsTest, RunsOfLongEdgesMeetingExactlyCleanAsThePlainCleanUp) {
    const double tol = 0.5;
    enum Change {
        kNone,
        kAsLongAsTheTolerance,     // the larger leg times the range is the tolerance: not longer
        kJustLonger,               // one unit in the last place more
        kOtherFlags,               // flags unlike the edge before's
        kJointOffByAUnit,          // the start one unit in the last place from the end before
        kBackwardsRange,           // a range run backwards: its length asked afresh
        kReversed,                 // taken in reverse
        kArc,                      // an arc between two lines
        kMiddleOfALongerRecord,    // over the middle third of a record three times as long
        kNoCurve,                  // an edge without a curve
        kArcs,                     // whole arcs only
        kArcsOneShortOfItsRecordsEnd,
        kArcsOneReversed,
        kArcsOneForItsCentre,      // zero radius
        kArcsOneAsLongAsTheTolerance,  // the chord's larger leg is the tolerance
        kArcsJointOffByAUnit,
    };
    const Change changes[] = {kNone,           kAsLongAsTheTolerance, kJustLonger, kOtherFlags,
                              kJointOffByAUnit, kBackwardsRange,       kReversed,   kArc,
                              kMiddleOfALongerRecord, kNoCurve, kArcs, kArcsOneShortOfItsRecordsEnd,
                              kArcsOneReversed, kArcsOneForItsCentre, kArcsOneAsLongAsTheTolerance,
                              kArcsJointOffByAUnit};
    for (const Change change : changes) {
        for (int closed = 0; closed < 2; ++closed) {
            SCOPED_TRACE(testing::Message() << "change " << change << " closed " << closed);
            std::vector<CKPoint> p;
            for (int i = 0; i < 10; ++i) p.push_back({1.0 + 2.0 * i, i % 2 ? 3.0 : 1.0});
            if (closed) p.push_back(p.front());
            if (change == kAsLongAsTheTolerance) p[4] = {p[3].x + tol, p[3].y};
            if (change == kJustLonger) p[4] = {p[3].x + std::nextafter(tol, 1.0), p[3].y};
            if (change == kArcsOneAsLongAsTheTolerance) p[4] = {p[3].x + tol, p[3].y + 0.25 * tol};
            const bool arcs = change >= kArcs;
            std::vector<CKEdge*> made[2];
            for (int way = 0; way < 2; ++way) {
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    CKPoint a = p[i];
                    const CKPoint b = p[i + 1];
                    if ((change == kJointOffByAUnit || change == kArcsJointOffByAUnit) && i == 3) a.x = std::nextafter(a.x, 100.0);
                    CKCurve* c = arcs || (change == kArc && i == 3) ? CurveArcFromBulge(a, b, 0.2) : CurveLineFromPoints(a, b);
                    ASSERT_NE(c, nullptr);
                    int sense = 1;
                    if (i == 3 && change == kArcsOneShortOfItsRecordsEnd) CurveSetRangeValues(c, 0.0, 0.75);
                    if (i == 3 && change == kArcsOneReversed) {
                        CurveReverse(c);
                        sense = -1;
                    }
                    if (i == 3 && change == kArcsOneForItsCentre) static_cast<CKArc*>(c->geometry)->zeroRadius = 1;
                    if (change == kMiddleOfALongerRecord && i == 3) {
                        auto* line = static_cast<CKLine*>(c->geometry);
                        *line = CKLine{VecSub(VecScale(a, 2.0), b), VecSub(VecScale(b, 2.0), a)};
                        c->start.value = 1.0 / 3.0;
                        c->end.value = 2.0 / 3.0;
                        CurveUpdateBox(c);
                    }
                    if (change == kBackwardsRange && i == 3) {
                        std::swap(c->start.value, c->end.value);
                        CurveUpdateBox(c);
                    }
                    if (change == kReversed && i == 3) {
                        CurveReverse(c);
                        sense = -1;
                    }
                    CKEdge* e = EdgeNew(nullptr, c, sense);
                    if (change == kOtherFlags && i >= 3) e->flags = 4;
                    if (change == kNoCurve && i == 3) {
                        CurveFree(e->curve);
                        e->curve = nullptr;
                    }
                    made[way].push_back(e);
                }
            }
            CKList* looped = ListNew();
            CKList* plain = ListNew();
            for (size_t i = 0; i < made[0].size(); ++i) {
                ListAppend(looped, made[0][i]);
                ListAppend(plain, made[1][i]);
            }
            CKLoop* loop = LoopNew(nullptr, looped);
            EXPECT_EQ(LoopMatchEnds(loop, tol), EdgesMatchEnds(plain, tol));
            ASSERT_EQ(ListCount(loop->edges), ListCount(plain));
            for (CKNode *n = ListHead(loop->edges), *k = ListHead(plain); n; n = NodeNext(n), k = NodeNext(k)) {
                const CKEdge* x = static_cast<CKEdge*>(NodeData(n));
                const CKEdge* y = static_cast<CKEdge*>(NodeData(k));
                EXPECT_EQ(x->sense, y->sense);
                EXPECT_EQ(x->flags, y->flags);
                ASSERT_EQ(x->curve == nullptr, y->curve == nullptr);
                if (!x->curve) continue;
                ASSERT_EQ(x->curve->type, y->curve->type);
                const size_t size = x->curve->type == kCurveLine ? sizeof(CKLine) : sizeof(CKBulgeSegment);
                EXPECT_EQ(std::memcmp(x->curve->geometry, y->curve->geometry, size), 0);
                EXPECT_EQ(std::memcmp(&x->curve->box, &y->curve->box, sizeof(CKBox)), 0);
                EXPECT_EQ(std::memcmp(&x->curve->start.value, &y->curve->start.value, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&x->curve->end.value, &y->curve->end.value, sizeof(double)), 0);
            }
            LoopFree(loop);
            FreeEdges(plain);
        }
    }
}

TEST_F(LoopOperationsTest, CollinearLinesMergeWhenTheirRiseIsWithinTheTolerance) {
    // Rise: twice |twice the area| over the Manhattan span, 2 * 0.002 / 2 = 0.002.
    struct Case {
        double tolerance;
        int merges;
    };
    for (const Case c : {Case{0.01, 1}, Case{0.001, 0}}) {
        CKList* curves = ListNew();
        ListAppend(curves, CurveLineFromPoints({0, 0}, {1, 0.001}));
        ListAppend(curves, CurveLineFromPoints({1, 0.001}, {2, 0}));
        ListAppend(curves, CurveLineFromPoints({2, 0}, {2, 1}));
        EXPECT_EQ(CurvesMergeCollinearLines(curves, c.tolerance), c.merges);
        EXPECT_EQ(ListCount(curves), 3 - c.merges);
        if (c.merges) ExpectEnds(static_cast<CKCurve*>(ListFirstData(curves)), {0, 0}, {2, 0});
        FreeCurves(curves);
    }
}

TEST_F(LoopOperationsTest, LevelLinesMergeWithTheirFlags) {
    CKLoop* loop = Polyline({{0, 0}, {1, 0}, {3, 0}, {3, 1}, {4, 1}, {5, 1}});
    NthEdge(loop, 1)->flags = 4;
    EXPECT_EQ(LoopMergeLevelLinesOnce(loop), 2);
    ASSERT_EQ(ListCount(loop->edges), 3);
    ExpectEnds(NthEdge(loop, 0)->curve, {0, 0}, {3, 0});
    EXPECT_EQ(NthEdge(loop, 0)->flags, 4);
    ExpectEnds(NthEdge(loop, 2)->curve, {3, 1}, {5, 1});
    EXPECT_EQ(LoopMergeLevelLines(loop), 0);
    LoopFree(loop);

    CKLoop* three = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(LoopMergeLevelLines(three), 2);
    EXPECT_EQ(ListCount(three->edges), 1);
    LoopFree(three);
    // A line traced back onto its start is not replaced by a line of no length.
    CKLoop* spike = Polyline({{0, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(LoopMergeLevelLines(spike), 0);
    LoopFree(spike);
}

TEST_F(LoopOperationsTest, OpenProfileClosesDownToItsLowestLevel) {
    // Lowest level y = 0 at (2, 0): a quadrilateral of area 3.5 left of it, a triangle of 2 right.
    CKLoop* open = Polyline({{0, 1}, {1, 3}, {2, 0}, {4, 2}});
    CKPoint lowest{};
    CKList* regions = LoopCloseToBase(open, &lowest);
    ASSERT_NE(regions, nullptr);
    ExpectPoint(lowest, 2.0, 0.0);
    ASSERT_EQ(ListCount(regions), 2);
    struct Expect {
        double area;
        int edges, added, base;
    };
    const Expect expect[] = {{3.5, 4, 2, 1}, {2.0, 3, 2, 1}};
    for (int i = 0; i < 2; ++i) {
        CKLoop* loop = test::LoopIn(test::RegionIn(regions, i), 0);
        EXPECT_EQ(loop->closed, 1);
        EXPECT_NEAR(LoopSignedArea(loop), expect[i].area, 1e-12);
        EXPECT_EQ(ListCount(loop->edges), expect[i].edges);
        int added = 0, base = 0;
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            const int32_t f = static_cast<CKEdge*>(NodeData(n))->flags;
            added += (f & kEdgeAddedToBase) != 0;
            base += (f & kEdgeBaseLine) != 0;
        }
        EXPECT_EQ(added, expect[i].added);
        EXPECT_EQ(base, expect[i].base);
    }
    test::FreeRegions(regions);
    EXPECT_EQ(ListCount(open->edges), 3);  // worked on a copy
    LoopFree(open);

    CKLoop* clockwise = PolygonLoop(test::Reversed(Rect(0, 0, 2, 2)));
    CKList* one = LoopCloseToBase(clockwise, nullptr);
    ASSERT_EQ(ListCount(one), 1);
    EXPECT_NEAR(RegionArea(test::RegionIn(one, 0)), 4.0, 1e-12);
    test::FreeRegions(one);
    LoopFree(clockwise);
    EXPECT_EQ(LoopCloseToBase(nullptr, nullptr), nullptr);
}

TEST_F(LoopOperationsTest, CopyAfterMarkRunsFromTheNextEdgeRound) {
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    EXPECT_EQ(LoopCopyAfterMarked(square), nullptr);
    NthEdge(square, 1)->flags = kEdgeCutMark;
    CKLoop* cut = LoopCopyAfterMarked(square);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(ListCount(cut->edges), 3);
    EXPECT_EQ(NthEdge(cut, 0)->source, NthEdge(square, 2));
    EXPECT_EQ(NthEdge(cut, 2)->source, NthEdge(square, 0));
    EXPECT_EQ(cut->closed, 0);
    CKPoint s{}, e{};
    LoopStartPoint(cut, &s);
    LoopEndPoint(cut, &e);
    ExpectPoint(s, 2.0, 2.0);
    ExpectPoint(e, 2.0, 0.0);
    LoopFree(cut);
    LoopFree(square);
}

TEST_F(LoopOperationsTest, IterationTurnAnglesAndEndMoves) {
    CKList* loops = ListNew();
    ListAppend(loops, PolygonLoop(Rect(0, 0, 2, 2)));
    ListAppend(loops, PolygonLoop({{5, 5}, {6, 5}, {6, 6}}));
    CKEdgeIter it;
    EdgeIterReset(&it);
    int count = 0;
    CKEdge* e = nullptr;
    while ((e = EdgeIterNext(loops, &it)) != nullptr) {
        EXPECT_EQ(e->loop, static_cast<CKLoop*>(count < 4 ? ListFirstData(loops) : ListLastData(loops)));
        ++count;
    }
    EXPECT_EQ(count, 7);
    CKBox box{};
    ASSERT_TRUE(LoopListBox(loops, &box));
    EXPECT_EQ(box.xmin, 0.0);
    EXPECT_EQ(box.ymax, 6.0);
    CKEdge* at = nullptr;
    // The square turns by 90 degrees four times, the triangle by 90 and twice by 135: the first
    // of the smallest turns wins.
    EXPECT_NEAR(LoopListMinTurnAngle(loops, &at), kPi / 2, 1e-12);
    EXPECT_EQ(at, NthEdge(static_cast<CKLoop*>(ListFirstData(loops)), 0));
    ListFreeWith(loops, LoopFreeElement);

    CKLoop* open = Polyline({{0, 0}, {1, 0}, {2, 0.5}, {2, 2}});
    EXPECT_NEAR(LoopMinTurnAngle(open, &at), std::atan(0.5), 1e-12);
    EXPECT_EQ(at, NthEdge(open, 0));
    EXPECT_TRUE(LoopReverseTowards(open, {3, 3}));
    CKPoint s{};
    LoopStartPoint(open, &s);
    ExpectPoint(s, 2.0, 2.0);
    EXPECT_FALSE(LoopReverseTowards(open, {3, 3}));
    LoopFree(open);
    CKLoop* single = Polyline({{0, 0}, {1, 0}});
    EXPECT_EQ(LoopMinTurnAngle(single, &at), kTwoPi);
    EXPECT_EQ(at, nullptr);
    LoopFree(single);

    CKEdge* reversed = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {2, 0}), -1);
    ASSERT_TRUE(EdgeMoveStartPoint(reversed, {3, 1}));
    CKPoint end{};
    CurveEndPoint(reversed->curve, &end);
    ExpectPoint(end, 3.0, 1.0);
    EdgeFree(reversed);
}

TEST_F(LoopOperationsTest, ListClassifiersAndSides) {
    CKLoop* outer = PolygonLoop(Rect(0, 0, 4, 4));
    CKLoop* inner = PolygonLoop(Rect(1, 1, 2, 2));
    CKLoop* apart = PolygonLoop(Rect(10, 0, 11, 1));
    EXPECT_EQ(LoopPairContaining(outer, inner), inner);
    EXPECT_EQ(LoopPairContaining(inner, outer), inner);
    EXPECT_EQ(LoopPairContaining(outer, apart), nullptr);

    CKList* loops = ListNew();
    ListAppend(loops, outer);
    ListAppend(loops, inner);
    EXPECT_EQ(LoopListAnyNotInside(loops, {1.5, 1.5}), 0);
    EXPECT_EQ(LoopListAnyNotInside(loops, {3, 3}), 1);
    EXPECT_EQ(LoopListAnyNotInside(nullptr, {3, 3}), 1);
    struct Side {
        double x;
        int loop, list;
    };
    ListAppend(loops, apart);
    for (const Side s : {Side{-1, 1, 1}, Side{5, -1, 0}, Side{12, -1, -1}, Side{2, 0, 0}})
        EXPECT_EQ(LoopListSideOfX(loops, s.x), s.list) << s.x;
    for (const Side s : {Side{-1, 1, 1}, Side{5, -1, 0}, Side{2, 0, 0}}) EXPECT_EQ(LoopSideOfX(outer, s.x), s.loop) << s.x;
    ListFreeWith(loops, LoopFreeElement);

    CKList* regions = ListNew();
    ListAppend(regions, test::PolygonRegion(Rect(0, 0, 1, 1)));
    ListAppend(regions, test::PolygonRegion(Rect(5, 5, 8, 8), {Rect(6, 6, 7, 7)}));
    struct Where {
        CKPoint p;
        int code;
    };
    for (const Where w : {Where{{5.5, 5.5}, 0}, Where{{6.5, 6.5}, 1}, Where{{3, 3}, 1}, Where{{0, 0.5}, 2}})
        EXPECT_EQ(RegionListClassifyPoint(regions, w.p), w.code) << w.p.x << "," << w.p.y;
    test::FreeRegions(regions);
    EXPECT_EQ(RegionListClassifyPoint(nullptr, {0, 0}), 1);

    CKList* curves = ListNew();
    ListAppend(curves, CurveLineFromPoints({0, 1}, {1, 2}));
    ListAppend(curves, CurveLineFromPoints({3, 1.5}, {4, 3}));
    for (const Side s : {Side{0.5, 0, 1}, Side{3.5, 0, -1}, Side{1.5, 0, 0}}) EXPECT_EQ(CurvesSideOfY(curves, s.x), s.list);
    FreeCurves(curves);
}

}  // namespace
}  // namespace velmora::kernel

namespace velmora::kernel {
namespace {

TEST_F(LoopOperationsTest, RegionLoopsNameTheLoopThatDecides) {
    CKRegion* region = test::PolygonRegion(Rect(0, 0, 4, 4), {Rect(1, 1, 2, 2)});
    struct Case {
        CKPoint p;
        int code;
        int node;  // -1 null, else the loop index of *node
    };
    const Case cases[] = {
        {{3, 3}, 0, -1},      // inside the region
        {{5, 5}, 1, -1},      // outside the outer loop
        {{1.5, 1.5}, 1, 0},   // inside the hole: outside the region, after the outer loop
        {{0, 2}, 2, 0},       // on the outer loop
        {{1, 1.5}, 2, 1},     // on the hole
    };
    for (const Case& c : cases) {
        CKNode* node = reinterpret_cast<CKNode*>(1);
        EXPECT_EQ(RegionClassifyPointLoops(region, c.p, &node), c.code) << c.p.x << "," << c.p.y;
        CKNode* expected = nullptr;
        if (c.node >= 0) {
            expected = ListHead(region->loops);
            for (int i = 0; i < c.node; ++i) expected = NodeNext(expected);
        }
        EXPECT_EQ(node, expected) << c.p.x << "," << c.p.y;
    }
    RegionFree(region);
}

TEST_F(LoopOperationsTest, TwoArcsGiveOnlyTheirCrossings) {
    // The right half of the unit circle against the left halves of circles about (1,0), crossed at
    // (0.5, +-sqrt(3)/2), and about (2,0), touched at (1,0).
    CKCurve* right = CurveArcThreePoints({0, -1}, {1, 0}, {0, 1});
    CKCurve* crossing = CurveArcThreePoints({1, 1}, {0, 0}, {1, -1});
    CKCurve* touching = CurveArcThreePoints({2, 1}, {1, 0}, {2, -1});
    struct Case {
        CKCurve* other;
        int count;
    };
    for (const Case c : {Case{crossing, 2}, Case{touching, 0}}) {
        CKList* list = ListNew();
        EXPECT_EQ(CurvesIntersectList(right, c.other, list), c.count);
        for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
            auto* x = static_cast<CKIntersection*>(NodeData(n));
            EXPECT_NEAR(x->point.x, 0.5, 1e-9);
            EXPECT_NEAR(std::fabs(x->point.y), std::sqrt(3.0) / 2, 1e-9);
        }
        ListFreeWith(list, MemFree);
        CKParam t1[4], t2[4];
        CKPoint p[4];
        int32_t k[4];
        EXPECT_EQ(CurveTransversalPoints(right, c.other, 4, t1, t2, p, k), c.count);
    }
    // The general intersection does see the touch: it is the arc pair that leaves it out.
    CKList* all = ListNew();
    EXPECT_GE(CurveIntersect(right, touching, all), 1);
    ListFreeWith(all, MemFree);
    CKCurve* far = CurveLineFromPoints({10, 10}, {11, 11});
    CKList* list = ListNew();
    EXPECT_EQ(CurvesIntersectList(right, far, list), 0);
    ListFree(list);
    for (CKCurve* c : {right, crossing, touching, far}) CurveFree(c);
}

// A loop's box is its start point's box (or the box it had, without a start point) grown by
// every curve's box as BoxUnion grows it, bit for bit: signed zeros, NaNs, empty boxes and
// curveless edges included, in either order of the edges. Which of two equal zeros fmin and
// fmax give depends on the order they are passed in, so a side may be either order's.
TEST_F(LoopOperationsTest, LoopBoxIsBoxUnionsToTheBitOnUnusualBoxes) {
    const double nz = -0.0, inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const double snan = std::numeric_limits<double>::signaling_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const CKBox empty{inf, inf, -inf, -inf};
    const CKBox none{qnan, qnan, qnan, qnan};  // a curveless edge
    struct Case {
        bool startless;  // the end edges have no curve: the box the loop had is grown
        CKBox before;
        std::vector<CKBox> boxes;
    };
    const std::vector<Case> cases = {
        {false, {}, {{-1, -2, 3, 4}, {-5, 1, 2, 6}, {0.5, -7, 8, 0.25}}},
        {false, {}, {{nz, 1, 2, 3}, {-1, 2, 3, 4}}},
        {false, {}, {{nz, 1, 2, 3}, {1, 2, 3, 4}}},
        {false, {}, {{nz, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}}},
        {false, {}, {{nz, 1, 2, 3}, {0, 1, 2, 3}, {-1, 2, 3, 4}}},
        {false, {}, {{-tiny, 1, tiny, 3}, {1, 2, 3, 4}}},
        {false, {}, {{1, 2, 3, 4}, {nz, nz, nz, nz}, {-tiny, -tiny, tiny, tiny}}},
        {false, {}, {{1, 2, 3, 4}, {qnan, 1, 2, 3}, {1, 2, 3, 4}}},
        {false, {}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {snan, 1, 2, snan}}},
        {false, {}, {{1, 2, 3, 4}, {snan, 1, 2, 3}, {1, 2, 3, 4}}},
        {false, {}, {{1, 2, 3, 4}, empty, none, {-1, -2, 5, 6}}},
        {true, {nz, 0, nz, 0}, {none, {1, 2, 3, 4}, none}},
        {true, {qnan, 2, 3, qnan}, {none, {-1, -2, 5, 6}, none}},
        {true, empty, {none, none}},
        {true, empty, {none, empty, {-1, -2, 5, 6}, none}},
    };
    double (*const volatile lower)(double, double) = ::fmin;
    double (*const volatile upper)(double, double) = ::fmax;
    const auto bits = [](double v) { uint64_t u; std::memcpy(&u, &v, sizeof u); return u; };
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        std::vector<CKPoint> points;
        for (size_t i = 0; i <= c.boxes.size(); ++i) points.push_back({0.25 + double(i), i == 0 ? 0.5 : 1.5});
        CKLoop* loop = Polyline(points);
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            CKEdge* e = NthEdge(loop, int(i));
            if (std::memcmp(&c.boxes[i], &none, sizeof none) == 0) EdgeSetCurve(e, nullptr);
            else e->curve->box = c.boxes[i];
        }
        for (int turn = 0; turn < 2; ++turn) {
            if (turn) LoopReverse(loop);
            ASSERT_EQ(c.startless, NthEdge(loop, 0)->curve == nullptr) << "case " << k;
            loop->box = c.before;
            CKBox start = c.before;
            CKPoint s{};
            if (!c.startless && EdgeStartPoint(NthEdge(loop, 0), &s)) BoxFromPoint(s, &start);
            CKBox ways[2] = {start, start};
            for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
                const CKCurve* cv = static_cast<CKEdge*>(NodeData(n))->curve;
                if (!cv) continue;
                for (int w = 0; w < 2; ++w) {
                    CKBox& b = ways[w];
                    b.xmin = w ? lower(b.xmin, cv->box.xmin) : lower(cv->box.xmin, b.xmin);
                    b.ymin = w ? lower(b.ymin, cv->box.ymin) : lower(cv->box.ymin, b.ymin);
                    b.xmax = w ? upper(b.xmax, cv->box.xmax) : upper(cv->box.xmax, b.xmax);
                    b.ymax = w ? upper(b.ymax, cv->box.ymax) : upper(cv->box.ymax, b.ymax);
                }
            }
            LoopUpdateBox(loop);
            const double got[4] = {loop->box.xmin, loop->box.ymin, loop->box.xmax, loop->box.ymax};
            const double first[4] = {ways[0].xmin, ways[0].ymin, ways[0].xmax, ways[0].ymax};
            const double second[4] = {ways[1].xmin, ways[1].ymin, ways[1].xmax, ways[1].ymax};
            for (int side = 0; side < 4; ++side)
                EXPECT_TRUE(bits(got[side]) == bits(first[side]) || bits(got[side]) == bits(second[side]))
                    << "case " << k << " turn " << turn << " side " << side << ": " << got[side] << " not "
                    << first[side] << " or " << second[side];
        }
        LoopFree(loop);
    }
}

// Arcs meeting on an axis, where a record's zero coordinate is not its evaluation's to the sign,
// the joint half-way between two such ends keeping the sign the evaluations give; an arc that
// stands for its centre; arcs too large for their records' ends to be their points. Each ring
// of arcs (through each pair of points) in both senses, against the plain clean-up.
TEST_F(LoopOperationsTest, ArcsMeetingOnTheAxesJoinAsInThePlainCleanUp) {
    const double nz = -0.0, tol = 0.01;
    struct Ring {
        std::vector<CKPoint> points;
        int centre = -1;  // the arc that stands for its centre
    };
    const std::vector<Ring> rings = {
        {{{1, 1}, {nz, 2}, {nz, 2.001}, {-1, 1}, {-1, 0.999}}},
        {{{1, 1}, {2, nz}, {2.001, nz}, {1, -1}, {0.999, -1}}},
        {{{1, 1}, {0.0, 2}, {nz, 2.001}, {-1, 1}, {-1, 0.999}}},
        {{{1, 1}, {nz, 2}, {nz, 2}, {-1, 1}, {-1, 0.999}}},
        {{{1, 1}, {2, 3}, {2.001, 3}, {4, 1}, {6, 2}, {7, 3}}, 1},
        {{{1, 1}, {2, 3}, {2.001, 3}, {4, 1}, {6, 2}, {7, 3}}, 0},
        {{{1e300, 1e300}, {2e300, 3e300}, {2e300, 3.0000001e300}, {4e300, 1e300}}},
        {{{1e307, 1e307}, {8e307, 9e307}, {8e307, 9.0000001e307}, {1.6e308, 1e307}}},
    };
    for (size_t r = 0; r < rings.size(); ++r) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            const auto& p = rings[r].points;
            std::vector<CKCurve*> curves;
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                curves.push_back(CurveArcFromBulge(p[i], p[i + 1], 0.3));
                ASSERT_NE(curves.back(), nullptr) << r;
                if (int(i / 2) == rings[r].centre) static_cast<CKArc*>(curves.back()->geometry)->zeroRadius = 1;
            }
            CKList* looped = ListNew();
            CKList* plain = ListNew();
            for (size_t j = 0; j < curves.size(); ++j) {
                CKCurve* c = curves[reversed ? curves.size() - 1 - j : j];
                if (reversed) CurveReverse(c);
                ListAppend(looped, EdgeNew(nullptr, CurveCopy(c), reversed ? -1 : 1));
                ListAppend(plain, EdgeNew(nullptr, c, reversed ? -1 : 1));
            }
            CKLoop* loop = LoopNew(nullptr, looped);
            EXPECT_EQ(LoopMatchEnds(loop, tol), EdgesMatchEnds(plain, tol)) << r;
            ASSERT_EQ(ListCount(loop->edges), ListCount(plain)) << r;
            for (CKNode *n = ListHead(loop->edges), *k = ListHead(plain); n; n = NodeNext(n), k = NodeNext(k)) {
                const CKCurve* x = static_cast<CKEdge*>(NodeData(n))->curve;
                const CKCurve* y = static_cast<CKEdge*>(NodeData(k))->curve;
                EXPECT_EQ(std::memcmp(x->geometry, y->geometry, sizeof(CKBulgeSegment)), 0) << r << " " << reversed;
                EXPECT_EQ(std::memcmp(&x->box, &y->box, sizeof(CKBox)), 0) << r << " " << reversed;
            }
            LoopFree(loop);
            FreeEdges(plain);
        }
    }
}

}  // namespace
}  // namespace velmora::kernel
