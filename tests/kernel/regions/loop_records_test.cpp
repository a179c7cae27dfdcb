// Region records, edge and loop queries, loop geometry and positions on loops.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

using test::PolygonLoop;
using test::Rect;

// The guard is a member, so it exists before SetUp changes the tolerances and goes after the test
// body has ended. The tests depend on these tolerances wherever they use offsets such as 1e-10.
class LoopRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

// Gives null when the index is past the last edge, so a wrong count shows up as a failed
// comparison.
CKEdge* NthEdge(const CKLoop* loop, int i) {
    CKNode* n = ListHead(loop->edges);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKEdge*>(NodeData(n)) : nullptr;
}

TEST_F(LoopRecordsTest, EmptyLoopIsOpenAndCopiesRecordTheRootOfTheChain) {
    CKLoop* empty = LoopNew(nullptr, ListNew());
    EXPECT_EQ(empty->closed, 0);
    LoopFree(empty);

    CKRegion* region = test::PolygonRegion(Rect(0, 0, 1, 1));
    region->user = 42;
    CKRegion* copy = RegionCopy(region);
    CKRegion* copyOfCopy = RegionCopy(copy);
    EXPECT_EQ(copy->source, region);
    // The copy of a copy names the first region, not the one in between. Loops and edges follow
    // the same rule, so lookups by source work across several generations.
    EXPECT_EQ(copyOfCopy->source, region);
    EXPECT_EQ(copyOfCopy->user, 42u);
    CKLoop* loop = test::LoopIn(region, 0);
    EXPECT_EQ(test::LoopIn(copyOfCopy, 0)->source, loop);
    EXPECT_EQ(NthEdge(test::LoopIn(copyOfCopy, 0), 2)->source, NthEdge(loop, 2));
    // Unlike source, the region pointer must lead to the new owner, or the copied loop would refer
    // to a region with a life of its own.
    EXPECT_EQ(test::LoopIn(copyOfCopy, 0)->region, copyOfCopy);
    RegionFree(copyOfCopy);
    RegionFree(copy);
    RegionFree(region);
}

TEST_F(LoopRecordsTest, LoopCopyRunsToTheEndWhenTheLastEdgeIsNotInTheLoop) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 2, 1));
    CKLoop* other = PolygonLoop(Rect(5, 5, 6, 6));
    // The last edge belongs to another loop, so the copy doesn't meet it and takes edges 1, 2 and
    // 3. The result is an open chain, even though its source is closed.
    CKLoop* part = LoopCopy(loop, NthEdge(loop, 1), NthEdge(other, 0));
    EXPECT_EQ(ListCount(part->edges), 3);
    EXPECT_EQ(part->closed, 0);
    // Both limits are included: edges 1 to 2 give two edges.
    CKLoop* two = LoopCopy(loop, NthEdge(loop, 1), NthEdge(loop, 2));
    EXPECT_EQ(ListCount(two->edges), 2);
    LoopFree(two);
    LoopFree(part);
    LoopFree(other);
    LoopFree(loop);
}

TEST_F(LoopRecordsTest, TrimmedEdgeCopyWithinTheResolutionIsRefused) {
    CKEdge* edge = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), 1);
    // The first number is the parameter on the line, here equal to x. The limits a and b are 1e-10
    // apart, which is too short for a piece, while a to c leaves a quarter of the line.
    CKParam a{0.5, 1}, b{0.5 + 1e-10, 1}, c{0.75, 1};
    EXPECT_EQ(EdgeCopyTrimmed(edge, &a, &b), nullptr);
    CKEdge* piece = EdgeCopyTrimmed(edge, &a, &c);
    ASSERT_NE(piece, nullptr);
    CKPoint s, e;
    EdgeStartPoint(piece, &s);
    EdgeEndPoint(piece, &e);
    EXPECT_NEAR(s.x, 0.5, 1e-12);
    EXPECT_NEAR(e.x, 0.75, 1e-12);
    EdgeFree(piece);
    EdgeFree(edge);
}

TEST_F(LoopRecordsTest, EdgesComeBackToThePoolOrAreReleased) {
    const int32_t before = EdgeLiveCount();
    // At size 0 freed edges are released, and at size 4 all four can wait in the pool. The live
    // count must fall back in both cases, so it counts edges in use and not memory held.
    for (int32_t size : {0, 4}) {
        EdgePoolSetSize(size);
        CKLoop* loop = PolygonLoop(Rect(0, 0, 1, 1));
        EXPECT_EQ(EdgeLiveCount(), before + 4);
        LoopFree(loop);
        EXPECT_EQ(EdgeLiveCount(), before);
    }
    // The pool size is global, so it goes back to 0 for the tests that follow.
    EdgePoolSetSize(0);
}

// A loop's free walks its edges with their curves' frees inline: whatever the pools' capacities,
// edges of every kind (lines in their curves' blocks or on their own, an arc, no curve at all) and the
// link list go, and every live count is back where it was.
TEST_F(LoopRecordsTest, FreeingALoopGivesBackEveryRecordItOwns) {
    // The defaulted comparison covers all six counts, so one leaked record of any kind makes the
    // final check fail.
    struct Counts {
        int32_t edges, curves, lines, arcs, lists, nodes;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [] {
        return Counts{EdgeLiveCount(), CurvePool()->liveCount, LinePool()->liveCount, ArcPool()->liveCount,
                      ListLiveCount(), NodeLiveCount()};
    };
    const Counts before = counts();
    for (const int32_t edgeCap : {0, 4}) {
        for (const int32_t curveCap : {0, 2}) {
            SCOPED_TRACE(::testing::Message() << "edge capacity " << edgeCap << " curve capacity " << curveCap);
            EdgePoolSetSize(edgeCap);
            CurvePoolSetCapacity(curveCap);
            LinePoolSetCapacity(curveCap);
            // Two separate lines are needed, one made under the tested capacities and one under
            // capacity 0, so that a single loop mixes both ways of storing them.
            CKCurve* separate = CurveLineFromPoints(CKPoint{2, 2}, CKPoint{0, 2});  // made under the capacities
            CurvePoolSetCapacity(0);
            LinePoolSetCapacity(0);
            CKCurve* line = CurveLineFromPoints(CKPoint{0, 0}, CKPoint{2, 0});
            CKList* edges = ListNew();
            ListAppend(edges, EdgeNew(nullptr, line, 1));
            ListAppend(edges, EdgeNew(nullptr, CurveArcFromBulge(CKPoint{2, 0}, CKPoint{2, 2}, 0.5), 1));
            ListAppend(edges, EdgeNew(nullptr, separate, 1));
            // The copy has its own curve and line record. That makes three lines and one arc, four
            // curves in all, for five edges.
            ListAppend(edges, EdgeNew(nullptr, CurveCopy(line), -1));
            // An edge without a curve adds to the edge count alone; the free must step over its
            // null curve.
            ListAppend(edges, EdgeNew(nullptr, nullptr, 1));
            CKLoop* loop = LoopNew(nullptr, edges);
            // The loop owns its link list as well. The links' list and nodes show up in the list
            // and node counts, which are checked by the comparison after the free.
            loop->links = ListNew();
            ListAppend(loop->links, LinkNew(static_cast<CKEdge*>(ListFirstData(edges)), nullptr, 0, nullptr));
            const Counts made = counts();
            EXPECT_EQ(made.edges, before.edges + 5);
            EXPECT_EQ(made.curves, before.curves + 4);
            EXPECT_EQ(made.lines, before.lines + 3);
            EXPECT_EQ(made.arcs, before.arcs + 1);
            LoopFree(loop);
            EXPECT_TRUE(counts() == before);
        }
    }
    // The curve and line capacities were already set to 0 inside the loop, so just the edge pool
    // is left to reset.
    EdgePoolSetSize(0);
}

TEST_F(LoopRecordsTest, AppendingALoopEmptiesItAndGrowsTheBox) {
    CKList* e1 = ListNew();
    ListAppend(e1, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), 1));
    CKList* e2 = ListNew();
    ListAppend(e2, EdgeNew(nullptr, CurveLineFromPoints({1, 0}, {3, 2}), 1));
    CKLoop* a = LoopNew(nullptr, e1);
    CKLoop* b = LoopNew(nullptr, e2);
    // The edges are moved, not copied. The second loop stays valid with an empty list and still
    // needs its own free.
    LoopAppendLoop(a, b);
    EXPECT_EQ(ListCount(a->edges), 2);
    EXPECT_EQ(ListCount(b->edges), 0);
    EXPECT_DOUBLE_EQ(a->box.xmax, 3.0);
    EXPECT_DOUBLE_EQ(a->box.ymax, 2.0);
    // A moved edge must point to its new loop; otherwise it would refer to b, which is freed next.
    EXPECT_EQ(NthEdge(a, 1)->loop, a);
    LoopFree(b);
    LoopFree(a);
}

TEST_F(LoopRecordsTest, ReversedEdgeStartsAtItsCurveEnd) {
    // Sense -1 means the edge runs against its curve. It starts at (1, 0), and its tangent is the
    // curve's turned round, towards -x, hence the angle of pi.
    CKEdge* edge = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), -1);
    CKPoint s, t;
    ASSERT_TRUE(EdgeStartPointTangent(edge, &s, &t));
    EXPECT_EQ(s.x, 1.0);
    EXPECT_LT(t.x, 0.0);
    EXPECT_NEAR(EdgeStartAngle(edge), kPi, 1e-12);
    EdgeFree(edge);

    // A tangent within the resolution below +x reads as angle 0.
    CKEdge* low = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, -1e-10}), 1);
    // The comparison is exact: the small negative angle has to be snapped to 0 and not merely come
    // close to it.
    EXPECT_EQ(EdgeStartAngle(low), 0.0);
    EdgeFree(low);
}

TEST_F(LoopRecordsTest, NeighboursWrapOnlyOnClosedLoops) {
    CKLoop* closed = PolygonLoop(Rect(0, 0, 1, 1));
    EXPECT_EQ(EdgePrev(NthEdge(closed, 0)), NthEdge(closed, 3));
    EXPECT_EQ(EdgeNext(NthEdge(closed, 3)), NthEdge(closed, 0));
    // Three of the four sides make an open chain, so its first edge has no predecessor and its
    // last no successor.
    CKLoop* open = LoopCopy(closed, NthEdge(closed, 0), NthEdge(closed, 2));
    EXPECT_EQ(EdgePrev(NthEdge(open, 0)), nullptr);
    EXPECT_EQ(EdgeNext(NthEdge(open, 2)), nullptr);
    LoopFree(open);
    LoopFree(closed);
}

TEST_F(LoopRecordsTest, EndsExactlyTheModelToleranceApartCountAsClosed) {
    const double m = ModelTol();
    CKLoop* loop = PolygonLoop({{0, 0}, {1, 0}, {1, 1}});
    // The ends differ by m in x and in y, which is about 1.41 m in a straight line, yet the loop
    // counts as closed. So each coordinate is compared on its own, with the limit included; a
    // difference of 2 m in x alone is too much.
    EdgeSetCurve(NthEdge(loop, 2), CurveLineFromPoints({1, 1}, {m, m}));
    EXPECT_TRUE(LoopUpdateClosed(loop));
    EdgeSetCurve(NthEdge(loop, 2), CurveLineFromPoints({1, 1}, {2 * m, 0}));
    EXPECT_FALSE(LoopUpdateClosed(loop));
    LoopFree(loop);
}

TEST_F(LoopRecordsTest, ReversingTwiceRestoresTheLoopWithItsJunctions) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 2, 1));
    // Each edge gets its own class and number, so the checks can tell which edge the data came
    // from.
    for (int i = 0; i < 4; ++i) {
        NthEdge(loop, i)->junctionClass = i;  // 0, 1, 2, 3
        NthEdge(loop, i)->junction[0] = 10 + i;
    }
    CKEdge* first = NthEdge(loop, 0);
    LoopReverse(loop);
    // New order 3 2 1 0; each takes the data of its new successor, 1 and 3 exchanged.
    EXPECT_EQ(NthEdge(loop, 0)->junctionClass, 2);  // from edge 2
    // Old edge 3 now leads and takes the number 12 of old edge 2, its new successor. The data
    // belong to the joint at an edge's end, so they must change edges when the direction turns.
    EXPECT_EQ(NthEdge(loop, 0)->junction[0], 12);
    EXPECT_EQ(NthEdge(loop, 1)->junctionClass, 3);  // from edge 1
    EXPECT_EQ(NthEdge(loop, 3), first);
    EXPECT_EQ(first->junctionClass, 1);             // from the old last edge (3)
    EXPECT_EQ(first->sense, -1);
    // Orientation 1 is clockwise: the rectangle was made counter-clockwise and has been turned
    // once.
    EXPECT_EQ(LoopOrientation(loop), 1);
    LoopReverse(loop);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(NthEdge(loop, i)->junctionClass, i);
        EXPECT_EQ(NthEdge(loop, i)->junction[0], 10 + i);
        EXPECT_EQ(NthEdge(loop, i)->sense, 1);
    }
    EXPECT_EQ(NthEdge(loop, 0), first);
    LoopFree(loop);
}

TEST_F(LoopRecordsTest, ClassificationFollowsTheLoopsOrientation) {
    CKLoop* cw = PolygonLoop(test::Reversed(Rect(0, 0, 2, 2)));
    ASSERT_EQ(LoopOrientation(cw), 1);
    // The classes follow the side of the boundary: 0 is its left, 1 its right and 2 the boundary
    // itself. For a clockwise loop the inside is on the right, so it reads 1, and the outside
    // reads 0.
    EXPECT_EQ(LoopClassifyPoint(cw, {1, 1}), 1);
    EXPECT_EQ(LoopClassifyPoint(cw, {3, 1}), 0);
    EXPECT_EQ(LoopClassifyPoint(cw, {2, 1}), 2);
    LoopReverse(cw);
    // The same point changes from 1 to 0 on reversal, so a caller has to know the orientation
    // before reading a class as inside or outside.
    EXPECT_EQ(LoopClassifyPoint(cw, {1, 1}), 0);
    EXPECT_NEAR(LoopSignedArea(cw), 4.0, 1e-12);
    LoopFree(cw);

    CKLoop* flat = PolygonLoop({{0, 0}, {1, 0}});  // a line traced back and forth
    // The two lines enclose nothing, so there is neither direction, and the result is the third
    // value, 2.
    EXPECT_EQ(LoopOrientation(flat), 2);
    LoopFree(flat);
}

TEST_F(LoopRecordsTest, MatchingEndsMergesNearlyStraightShortLinesOnce) {
    const double tol = 0.01;
    struct Case {
        double degrees;
        bool merged;  // else the short line is removed and its neighbours joined
    };
    // The two angles lie on either side of the limit for merging: 0.005 degrees counts as
    // straight, 0.02 doesn't. Both short lines are 0.005 long, half the tolerance.
    for (Case c : {Case{0.005, true}, Case{0.02, false}}) {
        // A rectangle whose bottom side is a long line and a short one (below the tolerance)
        // meeting at the given angle.
        const double a = c.degrees * kPi / 180.0;
        const CKPoint joint{2.0 - 0.005, 0.0};
        // The end is lifted by 0.005 * sin(a), about 4.4e-7 for the first angle and 1.7e-6 for the
        // second. That is tiny, but far above the 1e-12 used below to tell the two outcomes apart.
        const CKPoint end{joint.x + 0.005 * std::cos(a), 0.005 * std::sin(a)};
        CKLoop* loop = PolygonLoop({{0, 0}, joint, end, {end.x, 1}, {0, 1}});
        ASSERT_EQ(ListCount(loop->edges), 5);
        LoopMatchEnds(loop, tol);
        EXPECT_EQ(ListCount(loop->edges), 4) << c.degrees;
        CKPoint bottomEnd;
        EdgeEndPoint(NthEdge(loop, 0), &bottomEnd);
        if (c.merged) {
            // After a merge the long line runs straight to the short line's end and takes over its
            // small height.
            EXPECT_NEAR(bottomEnd.y, end.y, 1e-12);
        } else {
            // After a removal the bottom side keeps its direction along y = 0 and is extended to
            // meet the upright side at its x.
            EXPECT_NEAR(bottomEnd.y, 0.0, 1e-12);
            EXPECT_NEAR(bottomEnd.x, end.x, 1e-12);
        }
        // Merged or removed, the neighbours meet exactly.
        for (CKNode* n = ListHead(loop->edges); NodeNext(n); n = NodeNext(n)) {
            CKPoint e, s;
            EdgeEndPoint(static_cast<CKEdge*>(NodeData(n)), &e);
            EdgeStartPoint(static_cast<CKEdge*>(NodeData(NodeNext(n))), &s);
            EXPECT_LT(PointDistance(e, s), 1e-9) << c.degrees;
        }
        // A second pass returns exactly 0, which shows that the first left nothing to adjust.
        EXPECT_EQ(LoopMatchEnds(loop, tol), 0.0);
        LoopFree(loop);
    }
}

TEST_F(LoopRecordsTest, ChainingReversesAMiddleEdgeAndStopsAtAGap) {
    CKList* input = ListNew();
    ListAppend(input, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), 1));
    // This line runs from x = 2 back to x = 1, so it fits the chain only when its sense is turned.
    ListAppend(input, EdgeNew(nullptr, CurveLineFromPoints({2, 0}, {1, 0}), 1));
    ListAppend(input, EdgeNew(nullptr, CurveLineFromPoints({2, 0}, {3, 0}), 1));
    CKEdge* far = EdgeNew(nullptr, CurveLineFromPoints({5, 0}, {6, 0}), 1);
    ListAppend(input, far);
    CKList* output = ListNew();
    // False means that not every edge could be chained. The far line starts 2 units beyond the
    // chain's end at x = 3, much more than the tolerance of 1e-6.
    EXPECT_FALSE(EdgesChain(input, 1e-6, output));
    ASSERT_EQ(ListCount(output), 3);
    EXPECT_EQ(static_cast<CKEdge*>(NodeData(ListSecond(output)))->sense, -1);
    EXPECT_EQ(ListFirstData(input), far);
    // Chained edges leave the input list, so each edge is in one list alone and freeing both lists
    // with their elements releases it once.
    ListFreeWith(input, EdgeFreeElement);
    ListFreeWith(output, EdgeFreeElement);
}

TEST_F(LoopRecordsTest, PositionsCompareAlongTheEdgesDirection) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 1, 1));
    CKEdge* e = NthEdge(loop, 1);
    CKParam lo{0.25, 1}, hi{0.75, 1}, same{0.25 + 1e-10, 1};
    // The result is -1 when the first position comes earlier. A difference of 1e-10 in the
    // parameter counts as the same place.
    EXPECT_EQ(PositionCompare(e, &lo, e, &hi), -1);
    EXPECT_EQ(PositionCompare(e, &lo, e, &same), 0);
    // The sense alone turns the order round: on a reversed edge the parameter 0.75 is passed
    // before 0.25.
    e->sense = -1;
    EXPECT_EQ(PositionCompare(e, &lo, e, &hi), 1);
    EXPECT_EQ(PositionCompare(e, &hi, e, &lo), -1);
    // On different edges their places in the loop decide, and the parameters don't matter: 0.75 on
    // edge 0 comes before 0.25 on edge 2.
    EXPECT_EQ(PositionCompare(NthEdge(loop, 0), &hi, NthEdge(loop, 2), &lo), -1);
    EXPECT_EQ(PositionCompare(NthEdge(loop, 3), &lo, NthEdge(loop, 2), &lo), 1);
    LoopFree(loop);
}

// Links on two edges of one loop order by the edges' places in it, found in one walk of its list
// whichever edge comes first, and tie at a joint of neighbours, the closing joint only for a
// closed loop; an edge missing from the list counts as after the other, and edges of two loops
// compare by their places in their own loops.
TEST_F(LoopRecordsTest, LinksOnTwoEdgesOrderByTheirPlacesAndTieAtJoints) {
    CKLoop* closed = PolygonLoop(Rect(0, 0, 1, 1));
    CKLoop* open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}});
    // The edge is reached through its list node, so it is freed before that node is removed. What
    // remains runs from (0, 0) to (0, 0.5), with edge 3 as the last.
    EdgeFree(static_cast<CKEdge*>(ListLastData(open->edges)));
    ListRemoveNode(open->edges, ListTail(open->edges));  // four edges, ends apart
    CKLoop* other = PolygonLoop(Rect(5, 5, 6, 6));
    CKEdge* missing = EdgeNew(closed, CurveLineFromPoints({0, 0}, {1, 1}), 1);  // of the loop, not in its list
    // The expected order is 1 when the first link comes earlier along the loop, -1 when it comes
    // later and 0 for a tie. This is the opposite sign to PositionCompare.
    struct Case {
        const char* name;
        CKLoop* loopA;
        int edgeA;  // -1: the missing edge
        double tA;
        CKLoop* loopB;
        int edgeB;
        double tB;
        int order;
    };
    // A tie needs both links exactly at the shared joint: 1.0 on edge 1 and 0.0 on edge 2 give 0,
    // while 0.9 gives 1. With the missing edge on either side the result is 1.
    const Case cases[] = {
        {"earlier edge first", closed, 1, 0.5, closed, 3, 0.5, 1},
        {"later edge first", closed, 3, 0.5, closed, 1, 0.5, -1},
        {"at the joint after", closed, 1, 1.0, closed, 2, 0.0, 0},
        {"at the joint before", closed, 2, 0.0, closed, 1, 1.0, 0},
        {"short of the joint", closed, 1, 0.9, closed, 2, 0.0, 1},
        {"at the closing joint", closed, 3, 1.0, closed, 0, 0.0, 0},
        {"at the closing joint, read the other way", closed, 0, 0.0, closed, 3, 1.0, 0},
        {"open ends, no joint", open, 3, 1.0, open, 0, 0.0, -1},
        {"open, the last edge after its neighbour", open, 3, 0.0, open, 2, 1.0, 0},
        {"edge missing from the list, first", closed, -1, 0.5, closed, 2, 0.5, 1},
        {"edge missing from the list, second", closed, 2, 0.5, closed, -1, 0.5, 1},
        {"edges of two loops", closed, 3, 0.5, other, 0, 0.5, -1},
        {"edges of two loops, the other way", other, 0, 0.5, closed, 3, 0.5, 1},
    };
    const auto edgeOf = [&](CKLoop* loop, int i) { return i == -1 ? missing : NthEdge(loop, i); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CKParam pa{c.tA, 1}, pb{c.tB, 1};
        const CKPoint p{0, 0};
        CKLink* a = LinkNew(edgeOf(c.loopA, c.edgeA), &pa, 0, &p);
        CKLink* b = LinkNew(edgeOf(c.loopB, c.edgeB), &pb, 0, &p);
        EXPECT_EQ(LinkOrder(a, b), c.order);
        LinkFree(a);
        LinkFree(b);
    }
    // The joint cases depend on these two states, so they are checked too: the closing joint ties
    // in one loop and not in the other.
    EXPECT_TRUE(closed->closed);
    EXPECT_FALSE(open->closed);
    // This edge names the loop but isn't in its list, so freeing the loop would not release it.
    EdgeFree(missing);
    LoopFree(closed);
    LoopFree(open);
    LoopFree(other);
}

TEST_F(LoopRecordsTest, NearestPointTiesGoToTheFirstPerpendicularFoot) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 2, 2));
    CKEdgePos pos;
    CKPoint near;
    // The centre is 1 away from all four sides. The first side in the list wins the tie, with its
    // foot at (1, 0), so a later side must be strictly nearer to replace it.
    ASSERT_TRUE(LoopNearestPoint(loop, {1, 1}, true, &pos, &near));
    EXPECT_EQ(pos.edge, NthEdge(loop, 0));
    EXPECT_NEAR(near.x, 1.0, 1e-12);
    EXPECT_NEAR(near.y, 0.0, 1e-12);
    // Off-centre: the nearest side wins.
    ASSERT_TRUE(LoopNearestPoint(loop, {1.9, 1.2}, true, &pos, &near));
    // The point is 0.1 from the right side and 0.8 from the top, so the list order plays no part.
    EXPECT_EQ(pos.edge, NthEdge(loop, 1));
    LoopFree(loop);
}

TEST_F(LoopRecordsTest, StartingAtAPositionRotatesOrSplits) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 2, 1));
    CKEdge* third = NthEdge(loop, 2);
    // The position is exactly at the edge's start, so the list is just rotated and no edge is cut.
    CKEdgePos atStart{third, third->curve->start};
    EXPECT_EQ(LoopStartAt(loop, &atStart), 1);
    EXPECT_EQ(ListCount(loop->edges), 4);
    EXPECT_EQ(NthEdge(loop, 0), third);

    // The top side runs from (2, 1) to (0, 1), so its middle is (1, 1). The cut keeps the second
    // half in the given edge, which stays first, and puts the first half at the end of the list,
    // giving five edges.
    CKEdgePos middle{third, CKParam{0.5, 1}};
    EXPECT_EQ(LoopStartAt(loop, &middle), 1);
    EXPECT_EQ(ListCount(loop->edges), 5);
    EXPECT_EQ(NthEdge(loop, 0), third);
    CKPoint s, e;
    LoopStartPoint(loop, &s);
    LoopEndPoint(loop, &e);
    EXPECT_NEAR(s.x, 1.0, 1e-12);
    EXPECT_NEAR(s.y, 1.0, 1e-12);
    // Start and end still meet at the cut, and the area stays 2, so the shape is unchanged.
    EXPECT_NEAR(PointDistance(s, e), 0.0, 1e-12);
    EXPECT_NEAR(LoopSignedArea(loop), 2.0, 1e-12);

    CKLoop* open = LoopCopy(loop, NthEdge(loop, 0), NthEdge(loop, 2));
    EXPECT_EQ(LoopStartAt(open, &middle), 0);
    LoopFree(open);
    LoopFree(loop);
}

TEST_F(LoopRecordsTest, HalfCircleSplitsAtItsTopOnlyForTheYAxis) {
    CKCurve* arc = CurveArcThreePoints({1, 0}, {0, 1}, {-1, 0});
    CKEdge* edge = EdgeNew(nullptr, arc, 1);
    // Axis 1 is y. The upper half circle has its highest point at (0, 1), inside the arc, so it is
    // cut there into two quarters that share this point.
    CKList* pieces = EdgeSplitAtExtremes(edge, 1);
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(ListCount(pieces), 2);
    CKPoint e0, s1;
    EdgeEndPoint(static_cast<CKEdge*>(ListFirstData(pieces)), &e0);
    EdgeStartPoint(static_cast<CKEdge*>(ListLastData(pieces)), &s1);
    EXPECT_NEAR(e0.x, 0.0, 1e-9);
    EXPECT_NEAR(e0.y, 1.0, 1e-9);
    EXPECT_NEAR(PointDistance(e0, s1), 0.0, 1e-12);
    ListFreeWith(pieces, EdgeFreeElement);
    // The extremes in x are the arc's own ends at 1 and -1, so there is nothing to cut, and null
    // stands for no split. The original edge stays with the caller in both calls.
    EXPECT_EQ(EdgeSplitAtExtremes(edge, 0), nullptr);
    EdgeFree(edge);
}

TEST_F(LoopRecordsTest, DivisionStepsByLengthOverOneLessThanTheCount) {
    CKLoop* loop = PolygonLoop(Rect(0, 0, 1, 1));
    CKPoint points[5];
    // A count of zero or less writes no points and returns 0.
    EXPECT_EQ(LoopDivide(loop, 0, points, nullptr), 0);
    EXPECT_EQ(LoopDivide(loop, -3, points, nullptr), 0);
    // One point is a case of its own, as length / (count - 1) would divide by zero. It gives the
    // loop's start.
    ASSERT_EQ(LoopDivide(loop, 1, points, nullptr), 1);
    EXPECT_EQ(points[0].x, 0.0);
    // The length is 4, so five points are 4 / 4 = 1 apart. The last one falls on the start again,
    // because the closing point is counted too.
    ASSERT_EQ(LoopDivide(loop, 5, points, nullptr), 5);
    const CKPoint want[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(points[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(points[i].y, want[i].y, 1e-9) << i;
    }
    // Three points are 4 / 2 = 2 apart, so the middle one lies at the opposite corner.
    ASSERT_EQ(LoopDivide(loop, 3, points, nullptr), 3);
    EXPECT_NEAR(points[1].x, 1.0, 1e-9);
    EXPECT_NEAR(points[1].y, 1.0, 1e-9);
    LoopFree(loop);
}

}  // namespace
}  // namespace velmora::kernel
