// Loop and region assembly from loose curves, and the booleans on cases worked by hand.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_split.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

using test::FreeRegions;
using test::ListArea;
using test::PolygonRegion;
using test::Rect;

class RegionAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

CKList* Curves(std::initializer_list<CKCurve*> curves) {
    CKList* list = ListNew();
    for (CKCurve* c : curves) ListAppend(list, c);
    return list;
}

CKList* SquareCurves(double x0, double y0, double x1, double y1) {
    return Curves({CurveLineFromPoints({x0, y0}, {x1, y0}), CurveLineFromPoints({x1, y0}, {x1, y1}),
                   CurveLineFromPoints({x1, y1}, {x0, y1}), CurveLineFromPoints({x0, y1}, {x0, y0})});
}

TEST_F(RegionAssemblyTest, SquareInAnyOrderAndDirectionMakesOneCounterClockwiseRegion) {
    CKList* curves = Curves({CurveLineFromPoints({1, 1}, {0, 1}), CurveLineFromPoints({0, 0}, {1, 0}),
                             CurveLineFromPoints({0, 0}, {0, 1}), CurveLineFromPoints({1, 1}, {1, 0})});
    CKList* regions = RegionsFromCurves(curves, nullptr, 1e-7, nullptr);
    ASSERT_EQ(ListCount(regions), 1);
    EXPECT_EQ(ListCount(curves), 0);
    CKLoop* outer = test::LoopIn(test::RegionIn(regions, 0), 0);
    EXPECT_TRUE(outer->closed);
    EXPECT_EQ(ListCount(outer->edges), 4);
    EXPECT_EQ(LoopOrientation(outer), 0);
    EXPECT_NEAR(ListArea(regions), 1.0, 1e-12);
    FreeRegions(regions);
    ListFree(curves);
}

TEST_F(RegionAssemblyTest, FullCircleBecomesTwoHalfArcs) {
    CKList* curves = Curves({CurveCircleNew({0, 0}, 2.0)});
    CKLoop* loop = LoopFromCurves(nullptr, curves, nullptr, 1e-7);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(ListCount(loop->edges), 1);  // LoopFromCurves alone does not split
    LoopFree(loop);
    ListFree(curves);

    curves = Curves({CurveCircleNew({0, 0}, 2.0)});
    CKList* loops = LoopsFromCurves(nullptr, curves, nullptr, false, 1e-7);
    ASSERT_EQ(ListCount(loops), 1);
    CKLoop* halves = static_cast<CKLoop*>(ListFirstData(loops));
    EXPECT_EQ(ListCount(halves->edges), 2);
    EXPECT_TRUE(halves->closed);
    EXPECT_NEAR(std::fabs(LoopSignedArea(halves)), 4.0 * kPi, 1e-9);
    ListFreeWith(loops, LoopFreeElement);
    ListFree(curves);
}

TEST_F(RegionAssemblyTest, NestedSquaresGroupByBothAssemblies) {
    auto nested = [] {
        CKList* all = SquareCurves(0, 0, 10, 10);
        CKList* mid = SquareCurves(2, 2, 8, 8);
        CKList* inner = SquareCurves(4, 4, 6, 6);
        ListConcat(all, mid);
        ListConcat(all, inner);
        ListFree(mid);
        ListFree(inner);
        return all;
    };
    CKList* curves = nested();
    CKList* regions = RegionsFromCurves(curves, nullptr, 1e-7, nullptr);
    ASSERT_EQ(ListCount(regions), 2);
    CKRegion* ring = test::RegionIn(regions, 0);
    ASSERT_EQ(ListCount(ring->loops), 2);
    EXPECT_EQ(LoopOrientation(test::LoopIn(ring, 0)), 0);
    EXPECT_EQ(LoopOrientation(test::LoopIn(ring, 1)), 1);
    EXPECT_NEAR(RegionArea(ring), 100.0 - 36.0, 1e-9);
    EXPECT_EQ(ListCount(test::RegionIn(regions, 1)->loops), 1);
    EXPECT_NEAR(RegionArea(test::RegionIn(regions, 1)), 4.0, 1e-9);
    FreeRegions(regions);
    ListFree(curves);

    curves = nested();
    CKRegion* one = RegionFromCurves(curves, nullptr, 1e-7);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(ListCount(one->loops), 3);
    EXPECT_EQ(LoopOrientation(test::LoopIn(one, 0)), 0);
    EXPECT_EQ(LoopOrientation(test::LoopIn(one, 1)), 1);
    EXPECT_EQ(LoopOrientation(test::LoopIn(one, 2)), 1);
    RegionFree(one);
    ListFreeWith(curves, CurveFreeElement);
}

TEST_F(RegionAssemblyTest, EndsTwiceTheToleranceApartStayApart) {
    const double tol = 1e-4;
    CKList* curves = Curves({CurveLineFromPoints({0, 0}, {1, 0}), CurveLineFromPoints({1 + 2 * tol, 0}, {2, 0})});
    CKLoop* loop = LoopFromCurves(nullptr, curves, nullptr, tol);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(ListCount(loop->edges), 1);
    EXPECT_EQ(ListCount(curves), 1);
    LoopFree(loop);
    ListFreeWith(curves, CurveFreeElement);
}

// A rib-sized outline far from the origin, assembled at 1e-7 from shuffled sides whose ends
// are each moved by just under the tolerance: the end grid must still pair every end.
TEST_F(RegionAssemblyTest, ALongOutlineFarOutAssemblesFromShuffledNearlyMeetingSides) {
    // The kernel's own fine tolerances, as a caller that sets none runs with: cells of the
    // assembly tolerance would number past the grid's range this far out.
    KernelSetResolution(1e-12);
    KernelSetModelSize(10.0);
    const int n = 600;
    const double tol = 1e-7;
    std::vector<CKPoint> v;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        v.push_back({350.0 + 175.0 * std::cos(a), -280.0 + 20.0 * std::sin(a)});
    }
    std::vector<CKCurve*> sides;
    for (int i = 0; i < n; ++i) {
        const double nudge = (i % 2 ? 0.9 : -0.9) * tol / std::sqrt(2.0);
        const CKPoint b = v[(i + 1) % n];
        sides.push_back(CurveLineFromPoints(v[i], {b.x + nudge, b.y - nudge}));
    }
    // A fixed interleaving: the sides come in no order the assembly could lean on.
    CKList* curves = ListNew();
    for (int k = 0; k < n; ++k) ListAppend(curves, sides[(k * 247) % n]);
    CKList* regions = RegionsFromCurves(curves, nullptr, tol, nullptr);
    ASSERT_EQ(ListCount(regions), 1);
    EXPECT_EQ(ListCount(curves), 0);
    CKLoop* outer = test::LoopIn(test::RegionIn(regions, 0), 0);
    EXPECT_TRUE(outer->closed);
    EXPECT_EQ(ListCount(outer->edges), n);
    const double polygon = 0.5 * n * 175.0 * 20.0 * std::sin(2.0 * kPi / n);
    EXPECT_NEAR(ListArea(regions), polygon, 1e-6 * polygon);
    FreeRegions(regions);
    ListFree(curves);
}

TEST_F(RegionAssemblyTest, EndCodesAndTheirTieOrder) {
    const CKPoint S{0, 0}, E{1, 0};
    struct Case {
        CKPoint p, q;
        int code;
    };
    const Case cases[] = {
        {{1, 0}, {1, 1}, 10},   // starts at the loop's end
        {{1, 1}, {1, 0}, 11},   // ends at the loop's end
        {{0, 0}, {0, 1}, 0},    // starts at the loop's start
        {{0, 1}, {0, 0}, 1},    // ends at the loop's start
        {{1, 0}, {0, 0}, 10},   // start at the end and end at the start: 10 first
        {{0, 0}, {1, 0}, 11},   // end at the end and start at the start: 11 before 0
        {{0, 0}, {0, 0}, 0},    // both ends at the start: 0 before 1
    };
    for (const Case& c : cases) {
        CKList* curves = Curves({CurveLineFromPoints({5, 5}, {6, 5}), CurveLineFromPoints(c.p, c.q)});
        // A zero-length line cannot be made: a tiny arc stands in for the last case.
        if (!ListLastData(curves)) {
            ListRemoveTail(curves);
            ListAppend(curves, CurveArcThreePoints(c.p, {1e-9, 1e-9}, {2e-9, 0}));
        }
        double d = -1;
        int code = -5;
        CKNode* n = CurvesNearestEnd(curves, S, E, nullptr, nullptr, &d, &code);
        EXPECT_EQ(n, ListTail(curves));
        if (c.p.x != c.q.x || c.p.y != c.q.y) {
            EXPECT_EQ(code, c.code) << c.p.x << "," << c.p.y;
        }
        EXPECT_LT(d, 1e-8);
        ListFreeWith(curves, CurveFreeElement);
    }
    // Adding by code: the edge's sense and place follow the table.
    CKLoop* loop = LoopNew(nullptr, ListNew());
    CKPoint s{}, e{};
    CKCurve* base = CurveLineFromPoints(S, E);
    ASSERT_NE(LoopAddCurve(loop, base, &s, &e, nullptr, nullptr, -1, 1e-7), nullptr);
    CKEdge* tail = LoopAddCurve(loop, CurveLineFromPoints({2, 0}, {1, 0}), &s, &e, nullptr, nullptr, 11, 1e-7);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->sense, -1);
    EXPECT_EQ(ListLastData(loop->edges), tail);
    EXPECT_EQ(e.x, 2.0);
    CKEdge* head = LoopAddCurve(loop, CurveLineFromPoints({-1, 0}, {0, 0}), &s, &e, nullptr, nullptr, -1, 1e-7);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->sense, 1);
    EXPECT_EQ(ListFirstData(loop->edges), head);
    EXPECT_EQ(s.x, -1.0);
    CKCurve* stray = CurveLineFromPoints({7, 7}, {8, 8});
    EXPECT_EQ(LoopAddCurve(loop, stray, &s, &e, nullptr, nullptr, -1, 1e-7), nullptr);
    CurveFree(stray);
    LoopFree(loop);
}

TEST_F(RegionAssemblyTest, AVertexWhereTheOutlineTouchesItselfIsNotCrossed) {
    // Two triangles meeting at the origin. When the chain arrives there, the first curve of the
    // list would lead across to the far side and trace the left triangle the wrong way round.
    const CKPoint v{0, 0};
    CKList* curves = Curves({CurveLineFromPoints({1, -1}, {1, 1}), CurveLineFromPoints({1, 1}, v),
                             CurveLineFromPoints({-1, -1}, v), CurveLineFromPoints(v, {-1, 1}),
                             CurveLineFromPoints({-1, 1}, {-1, -1}), CurveLineFromPoints(v, {1, -1})});
    CKList* regions = RegionsFromCurves(curves, nullptr, 1e-7, nullptr);
    EXPECT_NEAR(ListArea(regions), 2.0, 1e-12);
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n))
        EXPECT_GT(LoopSignedArea(test::LoopIn(static_cast<CKRegion*>(NodeData(n)), 0)), 0.0);
    FreeRegions(regions);
    ListFree(curves);

    // A loop that touches the outer one at a vertex is not taken for a hole by that vertex.
    CKList* touching = SquareCurves(0, 0, 4, 4);
    CKList* inner = Curves({CurveLineFromPoints({0, 2}, {2, 1}), CurveLineFromPoints({2, 1}, {2, 3}),
                            CurveLineFromPoints({2, 3}, {0, 2})});
    ListConcat(touching, inner);
    ListFree(inner);
    regions = RegionsFromCurves(touching, nullptr, 1e-7, nullptr);
    EXPECT_NEAR(ListArea(regions), 16.0 - 2.0, 1e-12);
    FreeRegions(regions);
    ListFreeWith(touching, CurveFreeElement);
}

TEST_F(RegionAssemblyTest, OnlyPolylinesMakeALoopOfTheirOwn) {
    CKCurve* line = CurveLineFromPoints({0, 0}, {1, 0});
    EXPECT_EQ(LoopFromCurve(nullptr, line), nullptr);
    CurveFree(line);
    const CKPoint pts[] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    CKCurve* poly = CurvePcurveFromPoints(pts, 5);
    CKLoop* loop = LoopFromCurve(nullptr, poly);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(ListCount(loop->edges), 4);
    EXPECT_TRUE(loop->closed);
    EXPECT_NEAR(LoopSignedArea(loop), 2.0, 1e-12);
    LoopFree(loop);
    CurveFree(poly);
}

TEST_F(RegionAssemblyTest, AnOpenChainIsReportedNotSilentlyDropped) {
    RegionStatusClear();
    CKList* curves = Curves({CurveLineFromPoints({0, 0}, {1, 0}), CurveLineFromPoints({1, 0}, {1, 1})});
    CKList* regions = RegionsFromCurves(curves, nullptr, 1e-7, nullptr);
    EXPECT_EQ(ListCount(regions), 0);
    EXPECT_TRUE(RegionLastStatus() & kRegionStatusOpenChain);
    FreeRegions(regions);
    ListFree(curves);
}

// ---- Booleans by hand ----

struct Counts {
    int regions;
    double area;
};


TEST_F(RegionAssemblyTest, SquaresSharingASideUniteIntoOneRectangle) {
    CKRegion* a = PolygonRegion(Rect(0, 0, 1, 1));
    CKRegion* b = PolygonRegion(Rect(1, 0, 2, 1));
    CKList* u = RegionUnion(a, b, nullptr);
    EXPECT_EQ(ListCount(u), 1);
    EXPECT_NEAR(ListArea(u), 2.0, 1e-12);
    EXPECT_EQ(ListCount(test::RegionIn(u, 0)->loops), 1);
    EXPECT_EQ(RegionLastStatus(), 0u);
    CKList* i = RegionIntersect(a, b, nullptr);
    EXPECT_EQ(ListCount(i), 0);
    CKList* d = RegionSubtract(a, b, nullptr);
    EXPECT_EQ(ListCount(d), 1);
    EXPECT_NEAR(ListArea(d), 1.0, 1e-12);
    FreeRegions(u);
    FreeRegions(i);
    FreeRegions(d);
    RegionFree(a);
    RegionFree(b);
}

TEST_F(RegionAssemblyTest, SharedVertexIdenticalRegionsAndAHoleHoldingAnIsland) {
    struct Case {
        const char* name;
        std::vector<CKPoint> a;
        std::vector<std::vector<CKPoint>> aHoles;
        std::vector<CKPoint> b;
        Counts unite, subtract, intersect;
    };
    const Case cases[] = {
        {"shared vertex", Rect(0, 0, 1, 1), {}, Rect(1, 1, 2, 2), {2, 2.0}, {1, 1.0}, {0, 0.0}},
        {"identical", Rect(0, 0, 3, 2), {}, Rect(0, 0, 3, 2), {1, 6.0}, {0, 0.0}, {1, 6.0}},
        {"island in a hole", Rect(0, 0, 10, 10), {Rect(2, 2, 8, 8)}, Rect(4, 4, 6, 6), {2, 68.0}, {1, 64.0}, {0, 0.0}},
        {"disjoint", Rect(0, 0, 1, 1), {}, Rect(3, 0, 4, 1), {2, 2.0}, {1, 1.0}, {0, 0.0}},
        {"overlap", Rect(0, 0, 2, 2), {}, Rect(1, 1, 3, 3), {1, 7.0}, {1, 3.0}, {1, 1.0}},
    };
    for (const Case& c : cases) {
        for (int op = 0; op < 3; ++op) {
            CKRegion* a = PolygonRegion(c.a, c.aHoles);
            CKRegion* b = PolygonRegion(c.b);
            CKList* r = op == 0 ? RegionUnion(a, b, nullptr) : op == 1 ? RegionSubtract(a, b, nullptr) : RegionIntersect(a, b, nullptr);
            const Counts want = op == 0 ? c.unite : op == 1 ? c.subtract : c.intersect;
            // Two squares meeting at a corner may come back as one figure-eight outline or as
            // two squares: the area decides.
            if (std::string(c.name) != "shared vertex" || op != 0) {
                EXPECT_EQ(ListCount(r), want.regions) << c.name << " op " << op;
            }
            EXPECT_NEAR(ListArea(r), want.area, 1e-9) << c.name << " op " << op;
            for (CKNode* n = ListHead(r); n; n = NodeNext(n)) {
                auto* reg = static_cast<CKRegion*>(NodeData(n));
                EXPECT_EQ(LoopOrientation(test::LoopIn(reg, 0)), 0) << c.name;
                for (CKNode* h = NodeNext(ListHead(reg->loops)); h; h = NodeNext(h))
                    EXPECT_EQ(LoopOrientation(static_cast<CKLoop*>(NodeData(h))), 1) << c.name;
            }
            FreeRegions(r);
            RegionFree(a);
            RegionFree(b);
        }
    }
}

TEST_F(RegionAssemblyTest, SidesWithinTenResolutionsAreSnappedOntoEachOther) {
    const double r = Resolution();
    CKRegion* a = PolygonRegion(Rect(0, 0, 1, 1));
    CKRegion* b = PolygonRegion({{1 + 5 * r, 3 * r}, {2, 0}, {2, 1}, {1 - 4 * r, 1 - 2 * r}});
    CKList* u = RegionUnion(a, b, nullptr);
    ASSERT_EQ(ListCount(u), 1);
    EXPECT_EQ(ListCount(test::RegionIn(u, 0)->loops), 1);
    EXPECT_NEAR(ListArea(u), 2.0, 1e-6);
    FreeRegions(u);
    // After the snapping the two sides lie on each other exactly: no sliver.
    CKList* i = RegionIntersect(a, b, nullptr);
    EXPECT_EQ(ListCount(i), 0);
    FreeRegions(i);
    RegionFree(a);
    RegionFree(b);
}

TEST_F(RegionAssemblyTest, ARayThroughAVertexIsRetriedTurned) {
    CKLoop* diamond = test::PolygonLoop({{2, 0}, {3, 1}, {2, 2}, {1, 1}});
    CKList* curves = ListNew();
    for (CKNode* n = ListHead(diamond->edges); n; n = NodeNext(n)) ListAppend(curves, static_cast<CKEdge*>(NodeData(n))->curve);
    EXPECT_EQ(CurvesClassifyPoint(curves, {0, 1}), 1);    // through both side vertices
    EXPECT_EQ(CurvesClassifyPoint(curves, {2, 1}), 0);    // through the right vertex
    EXPECT_EQ(CurvesClassifyPoint(curves, {2.5, 0.5}), 2);
    EXPECT_EQ(CurvesClassifyPoint(curves, {5, 1}), 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CurvesClassifyPoint(curves, {nan, 1}), 3);
    CKList* none = ListNew();
    EXPECT_EQ(CurvesClassifyPoint(none, {0, 0}), 1);
    ListFree(none);
    ListFree(curves);
    LoopFree(diamond);
}

// Short segments far from the origin's rays, enough of them (with the curves of a case) for the
// classifier to keep its rows sorted from the right.
void AddFarCurves(CKList* curves, int count) {
    for (int i = 0; i < count; ++i) ListAppend(curves, CurveLineFromPoints({-50.0 + 0.1 * i, 40.0 + 0.01 * i}, {-50.0 + 0.1 * i + 0.05, 40.5}));
}

// The classifier's first ray answers as the ray over the whole list in list order: the first
// curve in that order that the ray does not pass cleanly decides, also where the classifier looks
// at the curves of the point's row from the right. Here a line the point lies 0.9 times the
// boundary distance from, at 115 degrees, is on the boundary for the first ray only, and a line
// beyond the point whose end the first ray meets makes the first ray ambiguous: whichever comes
// first in the list decides (boundary, or the next ray's parity). A line just inside the boundary
// distance to the left of the point is one the ray reaches; just outside, one it does not.
// Each case with few curves and with many.
TEST_F(RegionAssemblyTest, TheIndexedClassifierAnswersAsTheRayOverTheList) {
    const double near = 10.0 * Resolution();
    const double a = 115.0 * 3.141592653589793 / 180.0;
    const CKPoint dir{std::cos(a), std::sin(a)}, normal{std::sin(a), -std::cos(a)};
    const CKPoint q{0.9 * near * normal.x, 0.9 * near * normal.y};
    const CKPoint p{0, 0};
    auto boundary = [&] { return CurveLineFromPoints({q.x - dir.x, q.y - dir.y}, {q.x + dir.x, q.y + dir.y}); };
    auto endOnRay = [] { return CurveLineFromPoints({5, 0}, {5, 3}); };
    struct Case {
        const char* what;
        CKList* curves;
        int want;  // of the ray over the list; -1: inside or outside
    };
    const std::vector<Case> cases = {
        {"boundary first", Curves({boundary(), endOnRay()}), 2},
        {"ambiguous first", Curves({endOnRay(), boundary()}), -1},
        {"a line just inside the distance, left", Curves({CurveLineFromPoints({-0.5 * near, -1}, {-0.5 * near, 1})}), 2},
        {"a line just outside the distance, left", Curves({CurveLineFromPoints({-1.5 * near, -1}, {-1.5 * near, 1})}), -1},
    };
    for (const Case& c : cases) {
        for (int far : {0, 1100}) {
            AddFarCurves(c.curves, far);
            const int want = CurvesClassifyPoint(c.curves, p);
            if (c.want == 2) EXPECT_EQ(want, 2) << c.what;
            else EXPECT_TRUE(want == 0 || want == 1) << c.what << " code " << want;
            EXPECT_EQ(CurvesClassifier(c.curves).Classify(p), want) << c.what << " far curves " << far;
        }
        ListFreeWith(c.curves, CurveFreeElement);
    }
}

// The same over polygons, circles and points at and near their vertices and sides, and on the
// rows' edges: each point the code of the ray over the list.
TEST_F(RegionAssemblyTest, TheIndexedClassifierMatchesTheRayOverTheListEverywhere) {
    const double near = 10.0 * Resolution();
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int points = 0;
    // The last rounds with enough sides for the rows sorted from the right.
    for (int round = 0; round < 46; ++round) {
        CKList* curves = ListNew();
        const int sides = round < 40 ? 3 + round % 17 : 1030 + 37 * (round - 40);
        std::vector<CKPoint> ring;
        for (int i = 0; i < sides; ++i) {
            const double t = 6.283185307179586 * (i + 0.5 * unit(rng)) / sides, r = 2.0 + 3.0 * unit(rng);
            // Every fourth round on a grid: level and upright sides, vertices on one another's rays.
            ring.push_back(round % 4 == 0 ? CKPoint{std::round(2 * r * std::cos(t)), std::round(2 * r * std::sin(t))} : CKPoint{r * std::cos(t), r * std::sin(t)});
        }
        for (size_t i = 0; i < ring.size(); ++i) ListAppend(curves, CurveLineFromPoints(ring[i], ring[(i + 1) % ring.size()]));
        if (round % 3 == 0) {
            CKRegion* circle = test::CircleRegion({unit(rng), unit(rng)}, 1.0 + unit(rng));
            for (CKNode* n = ListHead(test::LoopIn(circle, 0)->edges); n; n = NodeNext(n))
                ListAppend(curves, CurveCopy(static_cast<CKEdge*>(NodeData(n))->curve));
            RegionFree(circle);
        }
        const CurvesClassifier classifier(curves);
        std::vector<CKPoint> probes;
        int k = 0;
        for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
            const CKCurve* c = static_cast<CKCurve*>(NodeData(n));
            if (sides > 100 && k++ % 29 != 0) continue;
            CKPoint s;
            CurveStartPoint(c, &s);
            for (double f : {0.0, 0.5, 0.95, 1.05, 2.0, -0.5, -0.95, -1.05, -2.0}) {
                probes.push_back({s.x + f * near, s.y});                   // on the vertex's ray
                probes.push_back({s.x, s.y + f * near});                   // beside it
                probes.push_back({c->box.xmax + f * near, s.y + 0.5 * near});  // about the box's right end
                probes.push_back({0.5 * (c->box.xmin + c->box.xmax), c->box.ymin + f * near});
                probes.push_back({0.5 * (c->box.xmin + c->box.xmax), c->box.ymax + f * near});
            }
            probes.push_back({-10.0 + 20.0 * unit(rng), -10.0 + 20.0 * unit(rng)});
        }
        for (const CKPoint& q : probes) {
            ++points;
            EXPECT_EQ(classifier.Classify(q), CurvesClassifyPoint(curves, q)) << "round " << round << " point " << q.x << " " << q.y;
        }
        ListFreeWith(curves, CurveFreeElement);
    }
    EXPECT_GT(points, 10000);
}

// The loops' entries come out of LoopEntriesSort in the order the bubble sort gives them:
// extremes far apart, just inside and just outside the tolerance of one another, in chains of
// such steps (where the order is no strict one), twins, and values that are not numbers.
TEST_F(RegionAssemblyTest, LoopEntriesSortAsTheBubbleSortDoes) {
    const double m = ModelTol(), nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(2718);
    const double steps[] = {0.0, 0.3 * m, 0.9 * m, 1.1 * m, 5.0 * m, 1000.0 * m};
    const double areas[] = {1.0, -1.0, 1.0 + 0.5 * m, -1.0 - 0.5 * m, 1.0 + 2.0 * m, -3.0, 3.0};
    std::uniform_int_distribution<int> step(0, 5), area(0, 6), ccw(0, 1), size(1, 60);
    for (int round = 0; round < 400; ++round) {
        std::vector<CKLoopEntry> entries(static_cast<size_t>(size(rng)));
        // Mostly one kind of step a round, so that long runs within the tolerance come up.
        const int kind = step(rng);
        double x = 0.0;
        for (CKLoopEntry& e : entries) {
            x += round % 2 ? steps[kind] : steps[step(rng)];
            e = CKLoopEntry{x, {nullptr, {0.0, 0}}, static_cast<uint8_t>(ccw(rng)), 0, areas[area(rng)]};
        }
        if (round % 50 == 7) entries[entries.size() / 2].extreme = nan;
        if (round % 50 == 9) entries[entries.size() / 2].area = nan;
        std::shuffle(entries.begin(), entries.end(), rng);
        CKList* got = ListNew();
        CKList* want = ListNew();
        for (CKLoopEntry& e : entries) {
            ListAppend(got, &e);
            ListAppend(want, &e);
        }
        LoopEntriesSort(got);
        ListSortBubble(want, LoopEntryInOrder);
        for (CKNode* g = ListHead(got), *w = ListHead(want); g && w; g = NodeNext(g), w = NodeNext(w))
            ASSERT_EQ(NodeData(g), NodeData(w)) << "round " << round;
        EXPECT_EQ(ListCount(got), ListCount(want));
        ListFree(got);
        ListFree(want);
    }
}

TEST_F(RegionAssemblyTest, TheResolutionComesBackWhenClassificationFails) {
    const double before = KernelGetResolution();
    CKRegion* a = PolygonRegion(Rect(0, 0, 1, 1));
    CKRegion* b = PolygonRegion(Rect(0.5, 0, 2, 1));
    CKSplit* sa = SplitNew(a);
    CKSplit* sb = SplitNew(b);
    ASSERT_TRUE(SplitRegions(sa, sb));
    // A piece that lost its curve stops the classification half-way.
    CKPiece* bad = PieceNew(nullptr, nullptr);
    ListInsertAfter(sa->unclassified, ListHead(sa->unclassified), bad);
    EXPECT_FALSE(SplitClassifyEdges(sa, sb));
    EXPECT_EQ(KernelGetResolution(), before);
    EXPECT_GT(ListCount(sa->inside) + ListCount(sa->outside) + ListCount(sa->same) + ListCount(sa->opposite), 0);
    SplitFree(sa);
    SplitFree(sb);
    RegionFree(a);
    RegionFree(b);
}

TEST_F(RegionAssemblyTest, ListUnionMergesOverlapsAndKeepsApartWhatOnlyBoxesShare) {
    CKList* list = ListNew();
    ListAppend(list, PolygonRegion(Rect(0, 0, 2, 2)));
    ListAppend(list, PolygonRegion(Rect(1, 1, 3, 3)));
    ListAppend(list, PolygonRegion(Rect(2.5, 0, 4, 2.8)));
    CKList* merged = RegionListUnion(list, nullptr);
    EXPECT_EQ(ListCount(list), 0);
    ASSERT_EQ(ListCount(merged), 1);
    EXPECT_NEAR(ListArea(merged), 4 + 4 - 1 + 1.5 * 2.8 - 0.5 * 1.8, 1e-9);
    FreeRegions(merged);

    // Two L shapes whose boxes overlap but whose areas do not.
    ListAppend(list, PolygonRegion({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}));
    ListAppend(list, PolygonRegion({{3, 3}, {1.5, 3}, {1.5, 2}, {2, 2}, {2, 1.5}, {3, 1.5}}));
    merged = RegionListUnion(list, nullptr);
    EXPECT_EQ(ListCount(merged), 2);
    FreeRegions(merged);
    ListFree(list);
}

TEST_F(RegionAssemblyTest, AWholeCircleEdgeIsCutAcrossItsSeam) {
    // One full-circle edge (parameters 0 .. 2) crossed by a square on both sides of its seam.
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveCircleNew({0, 0}, 2.0), 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, true);
    CKRegion* disc = RegionFromLoop(loop);
    CKRegion* square = PolygonRegion(Rect(1, -1, 4, 1));
    CKList* d = RegionSubtract(disc, square, nullptr);
    // The square covers x 1 .. 2 of the disc, |y| up to 1 or to the circle.
    auto under = [](double x) { return 0.5 * (x * std::sqrt(4 - x * x) + 4 * std::asin(x / 2)); };
    const double r3 = std::sqrt(3.0);
    const double covered = 2 * (r3 - 1) + 2 * (under(2) - under(r3));
    ASSERT_EQ(ListCount(d), 1);
    EXPECT_NEAR(ListArea(d), 4 * kPi - covered, 1e-9);
    EXPECT_EQ(RegionLastStatus(), 0u);
    FreeRegions(d);
    RegionFree(disc);
    RegionFree(square);
}

TEST_F(RegionAssemblyTest, SubtractingAListConsumesIt) {
    CKRegion* plate = PolygonRegion(Rect(0, 0, 10, 4));
    CKList* holes = ListNew();
    ListAppend(holes, test::CircleRegion({2, 2}, 1));
    ListAppend(holes, test::CircleRegion({2.5, 2}, 1));
    ListAppend(holes, PolygonRegion(Rect(6, -1, 7, 5)));
    CKList* parts = RegionSubtractList(plate, holes, nullptr);
    EXPECT_EQ(ListCount(holes), 0);
    ASSERT_EQ(ListCount(parts), 2);
    // Two unit circles 0.5 apart: their union is 2 pi - the lens.
    const double d = 0.5, lens = 2 * std::acos(d / 2) - d / 2 * std::sqrt(4 - d * d);
    EXPECT_NEAR(ListArea(parts), 40.0 - 4.0 - (2 * kPi - lens), 1e-6);
    FreeRegions(parts);
    ListFree(holes);
    RegionFree(plate);
}

TEST_F(RegionAssemblyTest, BridgingReroutesAJointAlongTheOtherLoopAndStops) {
    // A shallow dent whose tip lies 50 resolutions below the top side of the other loop: its two
    // sides cross that side 0.28 apart, and the stretch between goes along it.
    const double r = Resolution();
    CKLoop* dent = test::PolygonLoop({{-3, 1e-5}, {1, -50 * r}, {3, 1e-5}, {0, 2}});
    CKLoop* base = test::PolygonLoop(Rect(-5, -3, 5, 0));
    CKList* loops = ListNew();
    ListAppend(loops, dent);
    CKList* other = ListNew();
    ListAppend(other, base);
    const double before = LoopSignedArea(dent);
    EXPECT_EQ(RegionsBridgeAll(loops, other), 1);
    EXPECT_TRUE(LoopUpdateClosed(dent));
    EXPECT_EQ(ListCount(dent->edges), 5);
    for (CKNode* n = ListHead(dent->edges); n; n = NodeNext(n)) {
        CKPoint p;
        EdgeStartPoint(static_cast<CKEdge*>(NodeData(n)), &p);
        EXPECT_GE(p.y, -1e-12);
    }
    EXPECT_NEAR(LoopSignedArea(dent), before, 1e-6);

    // Two sides that meet again at the tip when the stretch between is too short: the rounds
    // change nothing, and the bound ends them.
    CKLoop* tip = test::PolygonLoop({{0, 2}, {-1, 1}, {1, -20 * r}, {3, 1}});
    CKList* tips = ListNew();
    ListAppend(tips, tip);
    EXPECT_EQ(RegionsBridgeAll(tips, other), kBridgeRoundLimit);
    EXPECT_TRUE(LoopUpdateClosed(tip));
    EXPECT_EQ(RegionsBridgeAll(other, loops), 0);
    ListFreeWith(tips, LoopFreeElement);
    ListFreeWith(loops, LoopFreeElement);
    ListFreeWith(other, LoopFreeElement);
}

TEST_F(RegionAssemblyTest, DegenerateInputGivesEmptyResults) {
    CKList* empty = ListNew();
    CKList* r = RegionsFromCurves(empty, nullptr, 1e-7, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ListCount(r), 0);
    ListFree(r);
    EXPECT_EQ(RegionFromCurves(empty, nullptr, 1e-7), nullptr);
    CKList* merged = RegionListUnion(empty, nullptr);
    EXPECT_EQ(ListCount(merged), 0);
    ListFree(merged);
    ListFree(empty);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CKList* odd = ListNew();
    for (CKCurve* c : {CurveLineFromPoints({0, 0}, {1, 0}), CurveLineFromPoints({1, 0}, {1, 0}),
                       CurveLineFromPoints({1, 0}, {nan, 1}), CurveLineFromPoints({inf, 0}, {0, 0})})
        if (c) ListAppend(odd, c);
    CKList* none = RegionsFromCurves(odd, nullptr, 1e-7, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ListCount(none), 0);
    ListFree(none);
    ListFreeWith(odd, CurveFreeElement);

    CKRegion* a = PolygonRegion(Rect(0, 0, 1, 1));
    CKRegion* collapsed = PolygonRegion({{2, 2}, {2, 2}, {2, 2}});
    CKRegion* wild = PolygonRegion({{0, 0}, {inf, 0}, {0, 1}});
    for (CKRegion* b : {collapsed, wild}) {
        for (int op = 0; op < 3; ++op) {
            CKList* out = op == 0 ? RegionUnion(a, b, nullptr) : op == 1 ? RegionSubtract(a, b, nullptr) : RegionIntersect(a, b, nullptr);
            ASSERT_NE(out, nullptr);
            FreeRegions(out);
        }
    }
    CKList* nothing = RegionUnion(nullptr, a, nullptr);
    EXPECT_EQ(ListCount(nothing), 0);
    ListFree(nothing);
    RegionFree(a);
    RegionFree(collapsed);
    RegionFree(wild);
}

}  // namespace
}  // namespace velmora::kernel
