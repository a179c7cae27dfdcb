// Walks along loops: hits of two loops, rotating and splitting at positions, ordering by nearest
// ends, extensions, fillets, lengths between positions, extreme ends and near approaches.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/loop_walks.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

using test::PolygonLoop;
using test::Rect;

// Checks the loop-walking functions on small shapes whose answers can be worked out by hand:
// mostly squares, with a few open polylines and arcs. A test builds its loops, calls the function,
// compares points, lengths, areas and edge counts, and frees what it built. The squares start at
// their lower left corner and run counter-clockwise, so edges 0 to 3 are the bottom, right, top
// and left sides. Edges are looked up by index in the loop's current order, so an index names
// another edge once a loop has been rotated or split. The tolerances are set before each test
// body, after the guard member has been constructed.
class LoopWalksTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

// Counts i nodes on from the head of the edge list. Running off the end gives null, and a negative
// i gives the first edge, because the countdown stops at once.
CKEdge* NthEdge(const CKLoop* loop, int i) {
    CKNode* n = ListHead(loop->edges);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKEdge*>(NodeData(n)) : nullptr;
}

// Joins n points with n - 1 line edges, each running in its curve's own direction. The loop is not
// closed back to the first point, so a closed outline needs PolygonLoop instead.
CKLoop* Polyline(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    // Written as i + 1 < size because size() - 1 would wrap round for an empty vector; no points
    // or a single point give a loop without edges.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
    return LoopNew(nullptr, edges);
}

// Compares x and y separately. The default tolerance suits straight edges; the arc cases pass
// 1e-7.
void ExpectPoint(CKPoint p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

CKPoint Start(const CKLoop* loop) {
    CKPoint p{};
    LoopStartPoint(loop, &p);
    return p;
}

TEST_F(LoopWalksTest, HitsOfTwoSquaresAndTheirSwap) {
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
    CKList* hits = ListNew();
    // The right side of a meets the bottom of b at (2, 1), and the top of a meets the left side of
    // b at (1, 2). The right side comes earlier in a, and the hit on it is expected first.
    ASSERT_EQ(LoopPairHits(a, b, hits), 2);  // at (2, 1) and (1, 2)
    auto* hit = static_cast<CKHit*>(ListFirstData(hits));
    ExpectPoint(hit->intersection->point, 2.0, 1.0);
    EXPECT_EQ(hit->first, NthEdge(a, 1));
    // Both parameters are copied before the swap, because HitSwap exchanges edges and parameters
    // inside the same record.
    const double t1 = hit->intersection->t1.value, t2 = hit->intersection->t2.value;
    HitSwap(hit);
    EXPECT_EQ(hit->first, NthEdge(b, 0));
    EXPECT_EQ(hit->second, NthEdge(a, 1));
    EXPECT_EQ(hit->intersection->t1.value, t2);
    EXPECT_EQ(hit->intersection->t2.value, t1);
    ListFreeWith(hits, [](void* h) { HitFree(static_cast<CKHit*>(h)); });
    LoopFree(a);
    LoopFree(b);
}

TEST_F(LoopWalksTest, RotatingSplittingAndStartingAtMiddles) {
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    CKEdge* third = NthEdge(square, 2);
    // Rotating only changes where the edge list begins: the order is now top, left, bottom, right,
    // and no edge is cut.
    ASSERT_TRUE(LoopRotateToEdge(square, third));
    EXPECT_EQ(NthEdge(square, 0), third);
    // The left side is 0.1 from the point and the top side 0.8, so the loop now starts where the
    // left side starts.
    ASSERT_TRUE(LoopRotateToNearest(square, {0.1, 1.2}));  // the left side, (0,2) -> (0,0)
    ExpectPoint(Start(square), 0.0, 2.0);
    EXPECT_EQ(ListCount(square->edges), 4);

    CKEdgePos pos{};
    // The right side is cut into (2,0) -> (2,1.5) and (2,1.5) -> (2,2). The returned edge ends at
    // the cut, so it is the first of the two parts.
    CKEdge* part = LoopSplitAtNearest(square, {2.5, 1.5}, &pos);  // the right side at (2, 1.5)
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ListCount(square->edges), 5);
    CKPoint e{};
    EdgeEndPoint(part, &e);
    ExpectPoint(e, 2.0, 1.5);
    EXPECT_EQ(LoopSplitAtNearest(square, {2.5, 2.5}, &pos), nullptr);  // a corner: nothing to split
    LoopFree(square);

    CKLoop* middle = PolygonLoop(Rect(0, 0, 2, 2));
    struct Case {
        int edge;  // -1: by the point
        CKPoint point;
        CKPoint start;
    };
    // Both cases work on the same loop, so the cuts add up: four edges become five, then six. The
    // second case picks the top side by its distance of 0.2 from the point, but cuts it at its
    // middle (1, 2), not at the nearest point (0.9, 2).
    for (const Case c : {Case{1, {0, 0}, {2, 1}}, Case{-1, {0.9, 2.2}, {1, 2}}}) {
        ASSERT_EQ(LoopStartAtEdgeMiddle(middle, c.edge >= 0 ? NthEdge(middle, c.edge) : nullptr, &c.point), 1);
        ExpectPoint(Start(middle), c.start.x, c.start.y);
    }
    EXPECT_EQ(ListCount(middle->edges), 6);
    // Cutting straight sides at their middles adds joints but must not change the outline.
    EXPECT_NEAR(LoopSignedArea(middle), 4.0, 1e-12);
    LoopFree(middle);

    CKLoop* open = Polyline({{0, 0}, {1, 0}, {1, 1}});
    // The start of an open loop is one of its two ends, so it cannot be moved to another edge;
    // rotating and splitting both refuse.
    EXPECT_FALSE(LoopRotateToEdge(open, NthEdge(open, 1)));
    EXPECT_EQ(LoopSplitAtNearest(open, {0.5, 0}, nullptr), nullptr);
    LoopFree(open);
}

TEST_F(LoopWalksTest, OrderingByNearestEnds) {
    struct Case {
        bool withPoint;
        CKPoint point;
        int order[3];  // indices into a, b, c
    };
    // Without a point the first element stays first: a ends at x = 1, c begins 0.5 further on, and
    // b begins 1 after the end of c. From (7, 0) the closest is b, with an end at x = 6, then c
    // with its end at x = 4, and a comes last.
    for (const Case c : {Case{false, {0, 0}, {0, 2, 1}}, Case{true, {7, 0}, {1, 2, 0}}}) {
        CKLoop* loops[] = {Polyline({{0, 0}, {1, 0}}), Polyline({{5, 0}, {6, 0}}), Polyline({{1.5, 0}, {4, 0}})};
        CKList* list = ListNew();
        for (CKLoop* l : loops) ListAppend(list, l);
        LoopListOrderNearest(list, c.withPoint ? &c.point : nullptr);
        CKNode* n = ListHead(list);
        for (int i = 0; i < 3; ++i, n = NodeNext(n)) EXPECT_EQ(NodeData(n), loops[c.order[i]]) << i;
        ListFreeWith(list, LoopFreeElement);

        CKLoop* edges = Polyline({{0, 0}, {1, 0}});
        // The first edge belongs to the loop and the other two stand alone. That is why the list
        // is later freed without its elements, the two extra edges one by one, and the first one
        // along with its loop.
        CKEdge* more[] = {NthEdge(edges, 0), EdgeNew(nullptr, CurveLineFromPoints({5, 0}, {6, 0}), 1),
                          EdgeNew(nullptr, CurveLineFromPoints({1.5, 0}, {4, 0}), 1)};
        CKList* elist = ListNew();
        for (CKEdge* e : more) ListAppend(elist, e);
        EdgeListOrderNearest(elist, c.withPoint ? &c.point : nullptr);
        n = ListHead(elist);
        for (int i = 0; i < 3; ++i, n = NodeNext(n)) EXPECT_EQ(NodeData(n), more[c.order[i]]) << i;
        ListFree(elist);
        EdgeFree(more[1]);
        EdgeFree(more[2]);
        LoopFree(edges);
    }
}

TEST_F(LoopWalksTest, ExtensionsAndFillets) {
    CKLoop* open = Polyline({{0, 0}, {1, 0}, {1, 1}});
    // Each end is carried on straight by 0.5 with an edge of its own, so two edges become four.
    ASSERT_TRUE(LoopExtend(open, 0.5));
    ASSERT_EQ(ListCount(open->edges), 4);
    ExpectPoint(Start(open), -0.5, 0.0);
    CKPoint e{};
    LoopEndPoint(open, &e);
    ExpectPoint(e, 1.0, 1.5);
    // The box must have followed the new ends. Exact comparison works here because -0.5 and 1.5
    // have exact binary values.
    EXPECT_EQ(open->box.xmin, -0.5);
    EXPECT_EQ(open->box.ymax, 1.5);
    LoopFree(open);
    CKLoop* closed = PolygonLoop(Rect(0, 0, 1, 1));
    // A closed loop has no free ends, so the call refuses and adds no edges.
    EXPECT_FALSE(LoopExtend(closed, 0.5));
    EXPECT_EQ(ListCount(closed->edges), 4);
    LoopFree(closed);

    // Rounded corners of radius 0.5 take (1 - pi / 4) r^2 off each corner of the square.
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    // Each side gives up 0.5 at both ends and keeps the stretch from 0.5 to 1.5. Four shortened
    // sides and four arcs make eight edges, and the area becomes 4 - 4 * 0.2146 * 0.25, about
    // 3.785.
    ASSERT_TRUE(LoopFillet(square, 0.5, nullptr));
    EXPECT_EQ(ListCount(square->edges), 8);
    EXPECT_EQ(square->closed, 1);
    EXPECT_NEAR(LoopSignedArea(square), 4.0 - 4 * (1 - kPi / 4) * 0.25, 1e-9);
    ExpectPoint(Start(square), 0.5, 0.0);
    CKPoint s{};
    // Edge 0 is the shortened bottom side, so edge 1 is the first arc, and it begins where that
    // side now ends.
    EdgeStartPoint(NthEdge(square, 1), &s);
    ExpectPoint(s, 1.5, 0.0);
    EXPECT_FALSE(LoopAllArcs(square));
    LoopFree(square);

    // A radius that does not fit on sides of 0.4 leaves the loop as it was.
    CKLoop* small = PolygonLoop(Rect(0, 0, 0.4, 0.4));
    // A right-angled corner takes the full radius off both its sides, so each side would need a
    // length of at least 1.
    EXPECT_FALSE(LoopFillet(small, 0.5, nullptr));
    EXPECT_EQ(ListCount(small->edges), 4);
    EXPECT_NEAR(LoopSignedArea(small), 0.16, 1e-12);
    LoopFree(small);

    CKRegion* circle = test::CircleRegion({0, 0}, 1.0);
    EXPECT_TRUE(LoopAllArcs(test::LoopIn(circle, 0)));
    RegionFree(circle);
}

TEST_F(LoopWalksTest, LengthsDistancesAndExtremeEnds) {
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    // Parameters run from 0 to 1 along an edge, so a is the middle of the bottom side, (1, 0), and
    // b the middle of the top side, (1, 2).
    const CKEdgePos a{NthEdge(square, 0), {0.5, 0}}, b{NthEdge(square, 2), {0.5, 0}};
    // From a to b it is 1 along the bottom, 2 up the right side and 1 along the top. A null
    // position stands for the loop's own start or end, so a to null is 1 + 2 + 2 + 2 = 7.
    EXPECT_NEAR(LoopLengthBetween(square, &a, &b), 4.0, 1e-12);
    EXPECT_NEAR(LoopLengthBetween(square, nullptr, nullptr), 8.0, 1e-12);
    EXPECT_NEAR(LoopLengthBetween(square, &a, nullptr), 7.0, 1e-12);
    // The distance is measured to the outline, so a point inside also has a positive one: 2 - 1.2
    // = 0.8 to the top side. From (3, 3) the nearest point is the corner (2, 2).
    EXPECT_NEAR(LoopPointDistance(square, {1, 1.2}), 0.8, 1e-12);
    EXPECT_NEAR(LoopPointDistance(square, {3, 3}), std::sqrt(2.0), 1e-12);
    CKLoop* empty = LoopNew(nullptr, ListNew());
    // A loop without edges has no distance to give; -1 cannot be mistaken for a real one.
    EXPECT_EQ(LoopPointDistance(empty, {0, 0}), -1.0);
    LoopFree(empty);

    // Only the top side carries bit 8, so it is found although the bottom side is just 0.1 from
    // the point. Mask 16 matches no edge, and the bottom side on its own is turned down for mask
    // 8.
    NthEdge(square, 2)->flags = 8;
    CKEdgePos pos{};
    CKPoint f{};
    ASSERT_TRUE(EdgesNearestPointMasked(square->edges, 8, {1, 0.1}, true, &pos, &f));
    EXPECT_EQ(pos.edge, NthEdge(square, 2));
    ExpectPoint(f, 1.0, 2.0);
    EXPECT_FALSE(EdgesNearestPointMasked(square->edges, 16, {1, 0.1}, true, &pos, &f));
    CKParam t{};
    EXPECT_FALSE(EdgeProjectPointMasked(NthEdge(square, 0), 8, {1, 0.1}, &t, &f));
    LoopFree(square);

    CKLoop* profile = Polyline({{0, 1}, {1, 3}, {2, 0}, {4, 2}});
    struct Case {
        int axis;
        CKPoint lo, hi;
    };
    // Axis 1 compares y and axis 0 compares x. For y, both extremes are inner joints of the
    // polyline, so looking at the loop's own two ends would not be enough.
    for (const Case c : {Case{1, {2, 0}, {1, 3}}, Case{0, {0, 1}, {4, 2}}}) {
        CKPoint lo{}, hi{};
        ASSERT_TRUE(LoopExtremeEnds(profile, c.axis, &lo, &hi));
        ExpectPoint(lo, c.lo.x, c.lo.y);
        ExpectPoint(hi, c.hi.x, c.hi.y);
    }
    LoopFree(profile);
}

TEST_F(LoopWalksTest, RotatedExtremesAndNearApproach) {
    // The half circle over (0, 1) has a y extreme inside it; turned by a quarter its extremes
    // in the turned frame are its ends.
    struct Case {
        double angle;
        int edges;
    };
    for (const Case c : {Case{0.0, 2}, Case{kPi / 2, 1}}) {
        CKList* edges = ListNew();
        ListAppend(edges, EdgeNew(nullptr, CurveArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1));
        CKLoop* half = LoopNew(nullptr, edges);
        LoopSplitAtRotatedExtremes(half, c.angle, 0);
        EXPECT_EQ(ListCount(half->edges), c.edges) << c.angle;
        // The two parts must take the place of the arc in the walking order, so the loop still
        // starts at (1, 0).
        ExpectPoint(Start(half), 1.0, 0.0);
        LoopFree(half);
    }

    // Stepping halves first, then by 0.165: the second square is first met at x = 6.6.
    CKLoop* line = Polyline({{0, 0}, {10, 0}});
    struct Approach {
        std::vector<CKPoint> square;
        double distance;
        bool found;
        CKPoint at;
    };
    // The line is 10 long, so a step of 0.165 in the parameter is 1.65 in x: 1.65, 3.3, 4.95, 6.6.
    // Its middle (5, 0) is already 0.3 from the first square, but about 1.24 from the second. At x
    // = 6.6 the gap to the second is 0.3, which passes for 0.35 and fails for 0.1.
    const Approach cases[] = {
        {Rect(4, 0.3, 5, 1.3), 0.5, true, {5, 0}},
        {Rect(6.2, 0.3, 7, 1), 0.35, true, {6.6, 0}},
        {Rect(6.2, 0.3, 7, 1), 0.1, false, {0, 0}},
    };
    for (const Approach& c : cases) {
        CKLoop* other = PolygonLoop(c.square);
        CKPoint p{}, q{};
        CKEdgePos pp{}, qp{};
        EXPECT_EQ(LoopNearApproach(line, other, c.distance, true, &pp, &p, &qp, &q), c.found);
        if (c.found) {
            ExpectPoint(p, c.at.x, c.at.y);
            // The search stops at a pair that is near enough; it does not promise the closest one,
            // so only the bound is checked.
            EXPECT_LE(PointDistance(p, q), c.distance);
        }
        LoopFree(other);
    }
    LoopFree(line);
}

}  // namespace
}  // namespace velmora::kernel

namespace velmora::kernel {
namespace {

TEST_F(LoopWalksTest, PositionsAtLengthsAlongEdgesAndLoops) {
    // Along the square from its start; back from (1, 0) round the corner at the origin.
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    struct Case {
        bool fromMiddle;
        double length;
        int direction;
        bool ok;
        CKPoint at;
    };
    // A length of 3 uses up the bottom side and goes 1 up the right side. Going back 2 from (1, 0)
    // takes 1 to the origin and 1 up the left side. A length of 9 is more than the perimeter of 8
    // and fails instead of going round again; a negative length fails too.
    const Case cases[] = {
        {false, 3.0, 1, true, {2, 1}},  {false, 0.0, 1, true, {0, 0}},  {true, 2.0, -1, true, {0, 1}},
        {true, 0.5, 1, true, {1.5, 0}}, {false, 9.0, 1, false, {0, 0}}, {false, -1.0, 1, false, {0, 0}},
    };
    const CKEdgePos middle{NthEdge(square, 0), {0.5, 0}};
    for (const Case& c : cases) {
        CKEdgePos pos{};
        EXPECT_EQ(LoopPositionAtLength(square, c.fromMiddle ? &middle : nullptr, c.length, c.direction, &pos), c.ok)
            << c.length;
        CKPoint p{};
        if (c.ok && EdgePointAt(pos.edge, &pos.param, &p)) ExpectPoint(p, c.at.x, c.at.y);
    }
    LoopFree(square);
    CKLoop* open = Polyline({{0, 0}, {1, 0}, {1, 1}});
    CKEdgePos pos{};
    EXPECT_FALSE(LoopPositionAtLength(open, nullptr, 2.5, 1, &pos));
    // With no position given, a backward walk begins at the loop's end (1, 1), not at its start.
    ASSERT_TRUE(LoopPositionAtLength(open, nullptr, 0.5, -1, &pos));  // back from the end
    CKPoint p{};
    EdgePointAt(pos.edge, &pos.param, &p);
    ExpectPoint(p, 1.0, 0.5);
    LoopFree(open);

    // A quarter circle of radius 1: an eighth of a turn is pi / 4 along; a reversed edge walks
    // from the curve's end, and walking off the edge's end leaves the curve's start (status 0).
    const double s = std::sqrt(0.5);
    // The direction is -1, so this edge starts at (0, 1) and ends at (1, 0), against its curve.
    CKEdge* quarter = EdgeNew(nullptr, CurveArcThreePoints({1, 0}, {s, s}, {0, 1}), -1);
    struct Arc {
        double length;
        int status;
        CKPoint at;
    };
    // The whole edge is pi / 2, about 1.571, long. Exactly that length still counts as reached,
    // with status 1, while 2.0 stops at the end with status 0.
    for (const Arc a : {Arc{kPi / 4, 1, {s, s}}, Arc{kPi / 2, 1, {1, 0}}, Arc{2.0, 0, {1, 0}}}) {
        const CKParam from = EdgeStartParam(quarter);
        CKParam t{};
        EXPECT_EQ(EdgeParamAtLength(quarter, &from, a.length, 1, &t), a.status) << a.length;
        CKPoint q{};
        ASSERT_TRUE(EdgePointAt(quarter, &t, &q));
        ExpectPoint(q, a.at.x, a.at.y, 1e-7);
    }
    const CKParam from = EdgeStartParam(quarter);
    CKParam t{};
    // The status tells which end of the curve was passed: 0 for its start, 2 for its end. On a
    // reversed edge these are the edge's end and start.
    EXPECT_EQ(EdgeParamAtLength(quarter, &from, 0.1, -1, &t), 2);  // backwards off the curve's end
    EdgeFree(quarter);
    CKCurve* line = CurveLineFromPoints({0, 0}, {4, 0});
    const CKParam half{0.5, 0};
    // Half way along is x = 2, so going back 3 runs out after 2 and the parameter is held at 0.
    // Going back 1 reaches x = 1, which is parameter 0.25.
    EXPECT_EQ(CurveParamAtLength(line, &half, 3.0, -1, &t), 0);
    EXPECT_EQ(t.value, 0.0);
    EXPECT_EQ(CurveParamAtLength(line, &half, 1.0, -1, &t), 1);
    EXPECT_NEAR(t.value, 0.25, 1e-15);
    CurveFree(line);
}

TEST_F(LoopWalksTest, NearestPointOnAPartOfALoop) {
    // From (1, 0) on the bottom side to (2, 1) on the right side: the point (0.2, 1.8) is nearest
    // to the part's start, not to the loop's left or top side.
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    const CKEdgePos a{NthEdge(square, 0), {0.5, 0}}, b{NthEdge(square, 1), {0.5, 0}};
    CKEdgePos pos{};
    CKPoint f{};
    // Both ends of the part are sqrt(0.64 + 3.24), about 1.97, from this point, and the answer
    // expected for the tie is the start.
    ASSERT_TRUE(LoopPartNearestPoint(square, &a, &b, {0.2, 1.8}, true, &pos, &f));
    ExpectPoint(f, 1.0, 0.0);
    EXPECT_EQ(pos.edge, NthEdge(square, 0));
    ASSERT_TRUE(LoopPartNearestPoint(square, &a, &b, {2.5, 0.5}, true, &pos, &f));
    ExpectPoint(f, 2.0, 0.5);
    EXPECT_EQ(pos.edge, NthEdge(square, 1));
    // The part may not run on past the loop's last edge into its first one, so positions in the
    // wrong order give no answer.
    EXPECT_FALSE(LoopPartNearestPoint(square, &b, &a, {0, 0}, true, &pos, &f));  // b before a
    CKParam p{};
    ASSERT_NE(ParamRecordSet(NthEdge(square, 0), 0.25, &p), nullptr);
    EXPECT_EQ(p.value, 0.25);
    LoopFree(square);
}

TEST_F(LoopWalksTest, HitsOfACurveWithEdges) {
    auto freeHits = [](CKList* hits) { ListFreeWith(hits, [](void* h) { HitFree(static_cast<CKHit*>(h)); }); };
    struct Case {
        CKPoint from, to;
        bool atStart, byType;
        int count;
        int kind;  // of the first hit
        double x;  // of the first hit
    };
    // The square spans x 2 .. 4 and y -1 .. 1; its bottom side runs along y = -1.
    const Case cases[] = {
        {{0, 0}, {10, 0}, false, false, 2, 1, 4.0},   // in through the left side, out through the right
        {{2, 0}, {10, 0}, false, false, 1, 1, 4.0},   // the hit at the curve's start is left out
        {{2, 0}, {10, 0}, true, false, 2, 1, 4.0},
        // Along the bottom side: its two ends, and the ends of the two sides met at its corners.
        {{0, -1}, {10, -1}, false, true, 4, -2, 2.0},
        {{3, -1}, {10, -1}, false, true, 2, -2, 4.0},
        {{0, 5}, {10, 5}, true, true, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        CKLoop* square = PolygonLoop(Rect(2, -1, 4, 1));
        CKCurve* curve = CurveLineFromPoints(c.from, c.to);
        CKList* hits = ListNew();
        const int n = CurveLoopHits(curve, square, true, c.atStart, c.byType, hits);
        EXPECT_EQ(n, c.count) << c.from.x << "," << c.from.y;
        EXPECT_EQ(ListCount(hits), n);
        if (n > 0) {
            auto* first = static_cast<CKHit*>(ListFirstData(hits));
            // The curve belongs to no edge, so the first edge of the hit stays null.
            EXPECT_EQ(first->first, nullptr);
            EXPECT_EQ(first->intersection->kind, c.kind);
            EXPECT_NEAR(first->intersection->point.x, c.x, 1e-9);
        }
        freeHits(hits);
        CurveFree(curve);
        LoopFree(square);
    }
}

}  // namespace
}  // namespace velmora::kernel

namespace velmora::kernel {
namespace {

TEST_F(LoopWalksTest, EdgeDivisionAndSteps) {
    CKEdge* line = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {4, 0}), -1);  // runs from (4,0)
    struct Case {
        int n, written;
        double lastX;
    };
    // Five points on a length of 4 are 1 apart and include both ends: x = 4, 3, 2, 1, 0. A single
    // point is the edge's start, and for none nothing is written.
    for (const Case c : {Case{5, 5, 0.0}, Case{1, 1, 4.0}, Case{0, 0, 0.0}}) {
        CKPoint points[5];
        CKEdgePos positions[5];
        ASSERT_EQ(EdgeDivide(line, c.n, points, positions), c.written) << c.n;
        for (int i = 0; i < c.written; ++i) {
            // The test for n > 1 keeps the spacing from dividing by zero when there is just one
            // point.
            EXPECT_NEAR(points[i].x, 4.0 - (c.n > 1 ? 4.0 * i / (c.n - 1) : 0.0), 1e-9) << i;
            EXPECT_EQ(positions[i].edge, line);
        }
        if (c.written) {
            EXPECT_NEAR(points[c.written - 1].x, c.lastX, 1e-9);
        }
    }

    struct Step {
        double remaining;
        bool fits;
        double left, x;
    };
    // The remaining length is passed in and out. A step of 1.5 is used up at x = 2.5. A step of 6
    // stops at the edge's end x = 0 and hands back 6 - 4 = 2, which a walk can take into the next
    // edge.
    for (const Step s : {Step{1.5, true, 0.0, 2.5}, Step{6.0, false, 2.0, 0.0}}) {
        double remaining = s.remaining;
        CKPoint p{};
        CKParam t{};
        EXPECT_EQ(EdgeStepAlong(line, nullptr, nullptr, &remaining, &p, &t), s.fits) << s.remaining;
        EXPECT_NEAR(remaining, s.left, 1e-12);
        EXPECT_NEAR(p.x, s.x, 1e-12);
    }
    EdgeFree(line);
}

}  // namespace
}  // namespace velmora::kernel

namespace velmora::kernel {
namespace {

TEST_F(LoopWalksTest, TrimmingBetweenPositionsBridgesTheCut) {
    struct Case {
        int first;
        double from;
        int last;
        double to;
        int edges;
        double area;
    };
    const Case cases[] = {
        {0, 0.5, 1, 0.5, 3, 0.5},  // (1,0) -> (2,0) -> (2,1), closed by the line back to (1,0)
        {0, 0.0, 3, 1.0, 4, 4.0},  // the whole square: the cut points agree, nothing is added
        {1, 0.0, 2, 1.0, 3, 2.0},  // the right and top sides and the diagonal back
    };
    for (const Case& c : cases) {
        // Trimming changes the loop in place, so each case needs a fresh square.
        CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
        const CKParam from{c.from, 0}, to{c.to, 0};
        EXPECT_TRUE(LoopTrimBetween(square, NthEdge(square, c.first), &from, NthEdge(square, c.last), &to));
        EXPECT_EQ(ListCount(square->edges), c.edges);
        EXPECT_NEAR(LoopSignedArea(square), c.area, 1e-12);
        LoopFree(square);
    }
    CKLoop* square = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* other = PolygonLoop(Rect(0, 0, 1, 1));
    // The first edge belongs to another loop. The call must find that out before cutting, so the
    // square keeps its four edges.
    EXPECT_FALSE(LoopTrimBetween(square, NthEdge(other, 0), nullptr, NthEdge(square, 1), nullptr));
    EXPECT_EQ(ListCount(square->edges), 4);
    LoopFree(other);
    LoopFree(square);
}

}  // namespace
}  // namespace velmora::kernel
