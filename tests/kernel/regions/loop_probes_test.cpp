// Loop flags, finding, transforms, crossing counts, ray / circle probes, interior points, merging
// collinear lines, side runs, gap filling and the per-edge distance lists.
#include "kernel/regions/loop_probes.h"

#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/transforms.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora::kernel::test {
namespace {

// The walk has no end check, so the index must be below the loop's edge count; a larger one
// dereferences a null node.
CKEdge* EdgeOf(const CKLoop* loop, int i = 0) {
    CKNode* n = ListHead(loop->edges);
    while (i-- > 0) n = NodeNext(n);
    return static_cast<CKEdge*>(NodeData(n));
}

// A square of side 2 whose every side is split in two collinear lines.
CKLoop* SplitSquare() {
    // Eight unit lines, counter-clockwise: edges 0 and 1 are the bottom, 2 and 3 the right side, 4
    // and 5 the top, 6 and 7 the left. The flag checks below rely on these pairs.
    return PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
}

TEST(LoopProbes, SideMarksAndFlags) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    // Bit 0 and bit 1 are the two side marks and exclude each other. Marking side 1 sets bit 0,
    // clears bit 1 and keeps the rest, so 0b111 becomes 0b101.
    EdgeOf(sq, 0)->flags = 0b111;
    LoopMarkSide1(sq);
    EXPECT_EQ(EdgeOf(sq, 0)->flags, 0b101);
    EXPECT_EQ(EdgeOf(sq, 1)->flags, 0b001);
    CKList* loops = ListNew();
    ListAppend(loops, sq);
    // The switch to side 2 exchanges the two low bits: 0b101 becomes 0b110, with bit 2 still
    // untouched.
    LoopListMarkSide2(&loops);
    EXPECT_EQ(EdgeOf(sq, 0)->flags, 0b110);
    // Setting flags adds bits and doesn't replace the word: edge 3 holds 2 from the side mark, so
    // 2 | 0x40 gives 0x42.
    LoopListSetEdgeFlags(&loops, 0x40);
    EXPECT_EQ(EdgeOf(sq, 3)->flags, 0x42);
    EdgeOf(sq, 2)->flags |= 0x400;
    EXPECT_EQ(LoopListFindEdgeWithFlags(&loops, 0x400), EdgeOf(sq, 2));
    LoopListClearEdgeFlags(&loops);
    // With every edge's flags cleared, even a mask of sixteen ones finds nothing, since a match
    // needs a common bit.
    EXPECT_EQ(LoopFindEdgeWithFlags(sq, 0xffff), nullptr);
    LoopListSetLoopFlags(&loops, 0x2000);
    EXPECT_EQ(sq->flags, 0x2000);
    LoopListClearLoopFlags(&loops);
    EXPECT_EQ(sq->flags, 0);
    LoopListSetEdgeFlags(nullptr, 1);  // a null reference does nothing
    // Freeing the list leaves the loop in it alive, so the loop needs its own free afterwards.
    ListFree(loops);
    LoopFree(sq);
}

TEST(LoopProbes, CopiesOfCopiesAreFound) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    CKLoop* copy = LoopCopy(sq, nullptr, nullptr);
    CKLoop* copy2 = LoopCopy(copy, nullptr, nullptr);
    // The edges of copy2 must be found both from the original and from the copy in between. A test
    // on the direct parent alone would miss one of these two lookups.
    EXPECT_EQ(LoopFindCopyOfEdge(EdgeOf(sq, 2), copy2), EdgeOf(copy2, 2));
    EXPECT_EQ(LoopFindCopyOfEdge(EdgeOf(copy, 1), copy2), EdgeOf(copy2, 1));
    CKList* loops = ListNew();
    ListAppend(loops, sq);
    // The list holds just the original here. An original doesn't count as a copy of its own copy,
    // so the result is null until copy2 joins the list.
    EXPECT_EQ(LoopListFindCopyOfEdge(EdgeOf(copy, 3), &loops), nullptr);
    ListAppend(loops, copy2);
    EXPECT_EQ(LoopListFindCopyOfEdge(EdgeOf(copy, 3), &loops), EdgeOf(copy2, 3));
    ListFree(loops);
    // The region takes copy2 over, which is why RegionFree is its release and no LoopFree follows
    // for it.
    CKRegion* r = RegionFromLoop(copy2);
    RegionForgetSources(r);
    EXPECT_EQ(EdgeOf(copy2, 0)->source, nullptr);
    RegionFree(r);
    LoopFree(copy);
    LoopFree(sq);
}

TEST(LoopProbes, TransformsMoveTheBox) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    LoopTranslate(sq, {3, 4});
    EXPECT_NEAR(sq->box.xmin, 3.0, 1e-12);
    EXPECT_NEAR(sq->box.ymax, 5.0, 1e-12);
    // A quarter turn counter-clockwise about the lower left corner (3, 4) swings the square from x
    // 3..4 to x 2..3; y stays 4..5.
    LoopRotate(sq, {3, 4}, M_PI / 2.0);
    EXPECT_NEAR(sq->box.xmin, 2.0, 1e-12);
    EXPECT_NEAR(sq->box.xmax, 3.0, 1e-12);
    const double area = LoopSignedArea(sq);
    // The second argument is the normal of the mirror line, not its direction. With (1, 0) the
    // mirror is the y axis, so x 2..3 becomes -3..-2; a mirror in the x axis would have left xmin
    // at 2.
    LoopMirror(sq, {0, 0}, {1, 0});
    EXPECT_NEAR(sq->box.xmin, -3.0, 1e-12);
    EXPECT_NEAR(LoopSignedArea(sq), -area, 1e-12);  // a mirror turns the loop's direction
    // The six numbers are two rows of three, each ending in its shift: x' = 2x + 1 and y' = 2y. So
    // xmin goes from -3 to -5, and the area grows by 2 * 2 from 1 to 4.
    CKTransform t{2, 0, 1, 0, 2, 0};
    LoopTransform(sq, &t);
    EXPECT_NEAR(sq->box.xmin, -5.0, 1e-12);
    EXPECT_NEAR(std::fabs(LoopSignedArea(sq)), 4.0, 1e-12);
    LoopFree(sq);
}

TEST(LoopProbes, CrossingCountsAndRays) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 2, 2));
    // Parity is what decides: an odd count means the point is inside. The exact count is left
    // open, as it may depend on the direction used.
    EXPECT_EQ(LoopCrossingCount(sq, {1, 1.3}, false) % 2, 1);
    EXPECT_EQ(LoopCrossingCount(sq, {3, 1.3}, false) % 2, 0);
    // The direction is a unit vector. From (1, 1.3) it leaves through the top side at (1.525, 2),
    // well away from a corner, where two sides could both count.
    EXPECT_EQ(LoopCrossingCountDir(sq, {1, 1.3}, 0.6, 0.8, false) % 2, 1);
    CKPoint f{}, b{};
    CKEdgePos fp{}, bp{};
    // One call looks both ways along the carrier line: f and fp take the hit ahead, at (2, 1) on
    // the right side, b and bp the hit behind, at (0, 1) on the left side.
    ASSERT_TRUE(LoopRayHits(sq, {0.5, 1}, 0.0, &f, &fp, &b, &bp));
    EXPECT_NEAR(f.x, 2.0, 1e-9);
    EXPECT_EQ(fp.edge, EdgeOf(sq, 1));
    EXPECT_NEAR(b.x, 0.0, 1e-9);
    EXPECT_EQ(bp.edge, EdgeOf(sq, 3));
    // The angle is in radians, so this ray goes straight up and meets the top side at (0.5, 2).
    ASSERT_TRUE(LoopRayHit(sq, {0.5, 1}, M_PI / 2.0, &f, &fp));
    EXPECT_NEAR(f.y, 2.0, 1e-9);
    EXPECT_EQ(fp.edge, EdgeOf(sq, 2));
    // Outside, looking away: nothing ahead.
    EXPECT_FALSE(LoopRayHit(sq, {3, 1}, 0.0, &f, &fp));
    LoopFree(sq);
}

TEST(LoopProbes, CurvesTrimToTheLoopAndTaggedHits) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 2, 2));
    // A line through the square from (-1, 1) to (3, 1): its start moves to the last crossing
    // inside its range, its end to the first.
    CKCurve* c = CurveLineFromPoints({-1, 1}, {3, 1});
    ASSERT_TRUE(CurveTrimStartToLoop(c, sq));
    CKPoint p{};
    CurveStartPoint(c, &p);
    EXPECT_NEAR(p.x, 2.0, 1e-12);
    EXPECT_FALSE(CurveTrimStartToLoop(c, sq));  // the crossing is at its start now
    CurveFree(c);
    // Trimming changes the curve in place, so the end trim needs a fresh line with both crossings,
    // at x = 0 and x = 2, inside its range.
    c = CurveLineFromPoints({-1, 1}, {3, 1});
    ASSERT_TRUE(CurveTrimEndToLoop(c, sq));
    CurveEndPoint(c, &p);
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    CurveFree(c);
    // The probe is the vertical line x = 1 from y = -1 to y = 3. It crosses the bottom and the top
    // side, which makes the two hits expected below.
    CKEdge* probe = EdgeNew(nullptr, CurveLineFromPoints({1, -1}, {1, 3}), 1);
    CKList* hits = ListNew();
    EXPECT_EQ(LoopHitsTagged(sq, probe, hits), 2);
    for (CKNode* n = ListHead(hits); n; n = NodeNext(n)) {
        auto* h = static_cast<CKHit*>(NodeData(n));
        // The order in a hit is fixed: first is the loop's edge, second is the probe. Code that
        // reads the hits depends on it to tell the two apart.
        EXPECT_EQ(h->second, probe);
        EXPECT_EQ(h->first->loop, sq);
    }
    ListFreeWith(hits, HitFreeElement);
    EdgeFree(probe);
    LoopFree(sq);
}

TEST(LoopProbes, CircleHitsFirstAndLastAlongTheLoop) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 2, 2));
    CKPoint last{}, first{};
    CKEdgePos lp{}, fp{};
    // About the start corner: hits on the first and on the last side.
    ASSERT_TRUE(LoopCircleHits(sq, {0, 0}, 1.0, &last, &lp, &first, &fp));
    // The circle meets the loop at (1, 0) on edge 0 and at (0, 1) on edge 3. First and last go by
    // the position along the loop from its start, not by the angle on the circle.
    EXPECT_EQ(fp.edge, EdgeOf(sq, 0));
    EXPECT_NEAR(first.x, 1.0, 1e-9);
    EXPECT_EQ(lp.edge, EdgeOf(sq, 3));
    EXPECT_NEAR(last.y, 1.0, 1e-9);
    // The nearest corner (2, 2) is about 11.3 away from the centre, far beyond the radius of 1, so
    // there is no hit to report.
    EXPECT_FALSE(LoopCircleHits(sq, {10, 10}, 1.0, &last, &lp, &first, &fp));
    LoopFree(sq);
}

TEST(LoopProbes, InteriorPointsLieInside) {
    // An L shape and a square with a hole (the point must avoid the hole).
    CKLoop* l = PolygonLoop({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
    CKPoint p{};
    // The middle of the L's box, (2, 2), lies outside the shape, so a simple box centre would fail
    // here.
    ASSERT_TRUE(LoopInteriorPoint(l, &p));
    // Class 0 means inside for a counter-clockwise loop; for a clockwise one the inside has class
    // 1.
    EXPECT_EQ(LoopClassifyPoint(l, p), 0);
    CKLoop* outer = PolygonLoop(Rect(0, 0, 10, 10));
    // The hole runs clockwise, against the outer loop, so that the material lies to the left of
    // both.
    CKLoop* hole = PolygonLoop(Reversed(Rect(1, 1, 9, 9)));
    CKList* loops = ListNew();
    ListAppend(loops, outer);
    ListAppend(loops, hole);
    ASSERT_TRUE(LoopListInteriorPoint(&loops, &p));
    EXPECT_EQ(LoopClassifyPoint(outer, p), 0);
    // The point must sit halfway up the strip between the outer bottom at y = 0 and the hole's
    // bottom at y = 1. At that height the hole isn't met, so x may be anywhere between 0 and 10.
    EXPECT_NEAR(p.y, 0.5, 1e-9) << p.x;
    EXPECT_GT(p.x, 0.0);
    EXPECT_LT(p.x, 10.0);
    CKList* none = nullptr;
    EXPECT_FALSE(LoopListInteriorPoint(&none, &p));
    ListFree(loops);
    LoopFree(outer);
    LoopFree(hole);
    LoopFree(l);
}

TEST(LoopProbes, ExtremeCoordinatesByMask) {
    CKLoop* sq = PolygonLoop(Rect(-1, 2, 3, 5));
    double v = 0.0;
    // The second argument is the axis, 0 for x and 1 for y; the sign of the third picks the
    // smallest or the largest coordinate.
    ASSERT_TRUE(LoopExtremeCoordinate(sq, 0, -1, &v));
    EXPECT_DOUBLE_EQ(v, -1.0);
    ASSERT_TRUE(LoopExtremeCoordinate(sq, 1, 1, &v));
    EXPECT_DOUBLE_EQ(v, 5.0);
    EdgeOf(sq, 0)->flags = 8;  // the bottom side only
    // The largest y is asked for, but the mask admits just the bottom side, so the answer is 2 and
    // not the loop's 5.
    ASSERT_TRUE(LoopExtremeCoordinateFlags(sq, 1, 1, 8, &v));
    EXPECT_DOUBLE_EQ(v, 2.0);
    // No edge carries bit 16. The failure is reported by the return value, so v must not be read
    // as a result after it.
    EXPECT_FALSE(LoopExtremeCoordinateFlags(sq, 1, 1, 16, &v));
    LoopFree(sq);
}

TEST(LoopProbes, CollinearSidesMerge) {
    CKLoop* sq = SplitSquare();
    LoopMergeCollinear(sq);
    EXPECT_EQ(LoopEdgeCount(sq), 4);
    EXPECT_NEAR(LoopSignedArea(sq), 4.0, 1e-12);
    EXPECT_TRUE(sq->closed);
    LoopFree(sq);
    // Opposite sides refuse; flags of a merge are the common bits.
    sq = SplitSquare();
    // Edges 0 and 1 are on opposite sides (1 and 2), so the bottom stays in two pieces. The other
    // three pairs merge, which gives 2 + 3 = 5 edges. Bit 8 is on edge 2 but not on edge 3, so
    // their merged line keeps 1 | 16.
    EdgeOf(sq, 0)->flags = 1 | 8;
    EdgeOf(sq, 1)->flags = 2;
    EdgeOf(sq, 2)->flags = 1 | 8 | 16;
    EdgeOf(sq, 3)->flags = 1 | 16;
    LoopMergeCollinear(sq);
    EXPECT_EQ(LoopEdgeCount(sq), 5);
    EXPECT_EQ(EdgeOf(sq, 2)->flags, 1 | 16);
    LoopFree(sq);
    // An open chain's two ends are not merged round the joint.
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {1, 0}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({1, 0}, {1, 1}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({1, 1}, {3, 0}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({3, 0}, {4, 0}), 1));
    // The first and the last line both run along y = 0 in the same direction, so being collinear
    // would let them merge. Only the open ends forbid it.
    CKLoop* open = LoopNew(nullptr, edges);
    ASSERT_FALSE(open->closed);
    LoopMergeCollinear(open);
    EXPECT_EQ(LoopEdgeCount(open), 4);
    LoopFree(open);
}

TEST(LoopProbes, SideRunsSplitTheLoop) {
    CKLoop* l = PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}});
    // Edges 0 and 1 make the first run, 2 and 3 the second, and edge 4 the third. The last run
    // isn't joined to the first across the loop's start, although both are on side 1.
    const int32_t sides[] = {1, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i) EdgeOf(l, i)->flags = sides[i];
    CKList* runs = LoopSplitRuns(l);
    ASSERT_EQ(ListCount(runs), 3);
    const int counts[] = {2, 2, 1};
    const int32_t flags[] = {1, 2, 1};
    int i = 0;
    for (CKNode* n = ListHead(runs); n; n = NodeNext(n), ++i) {
        auto* r = static_cast<CKLoop*>(NodeData(n));
        EXPECT_EQ(LoopEdgeCount(r), counts[i]);
        EXPECT_EQ(r->flags, flags[i]);
        // The runs hold edges of their own that point back to the run. The source loop keeps its
        // five edges, is split again below and is freed separately.
        EXPECT_EQ(EdgeOf(r, 0)->loop, r);
    }
    ListFreeWith(runs, LoopFreeElement);
    // Edges without a side bit each make a run of their own.
    LoopClearEdgeFlags(l);
    runs = LoopSplitRuns(l);
    EXPECT_EQ(ListCount(runs), 5);
    ListFreeWith(runs, LoopFreeElement);
    LoopFree(l);
}

TEST(LoopProbes, GapsAreFilledWithLines) {
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {2, 0}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({2, 0.5}, {2, 2}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({2, 2}, {0, 0}), 1));
    CKLoop* l = LoopNew(nullptr, edges);
    // The one gap is from (2, 0) to (2, 0.5). The new line takes its place in the list between
    // these two edges and closes the triangle, whose area is 2 * 2 / 2 = 2.
    EXPECT_EQ(LoopFillGaps(l), 1);
    EXPECT_EQ(LoopEdgeCount(l), 4);
    EXPECT_TRUE(l->closed);
    EXPECT_NEAR(LoopSignedArea(l), 2.0, 1e-12);
    // A second pass must find nothing to do, or repeated calls would keep adding lines.
    EXPECT_EQ(LoopFillGaps(l), 0);
    LoopFree(l);
}

// Makes a chain of one edge. The loop takes over the list, the edge and its curve, so one LoopFree
// releases them all.
CKLoop* OpenLine(CKPoint a, CKPoint b) {
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(a, b), 1));
    return LoopNew(nullptr, edges);
}

TEST(LoopProbes, LoopsJoinAtTheirCorner) {
    // Each case gives the second chain's line, whether the join must succeed, and where the ends
    // lie afterwards. The first chain runs from (0, 0) to (2, 0) each time. In case one both lines
    // meet at (3, 0): the first grows by 1 and the second loses its part below y = 0.
    struct Case {
        CKPoint bs, be;
        bool rightOnly, joined;
        int aEdges;
        CKPoint aEnd, bStart;
    } cases[] = {
        {{3, -1}, {3, 2}, false, true, 1, {3, 0}, {3, 0}},     // carriers extended to meet
        {{1, -1}, {1, 2}, true, true, 1, {1, 0}, {1, 0}},      // a left turn, both trimmed
        {{3, 1}, {3, -2}, true, false, 1, {2, 0}, {3, 1}},     // a right turn refused
        {{3, 1}, {5, 1}, false, true, 2, {3, 1}, {3, 1}},      // parallel: a line bridges the gap
    };
    for (const Case& c : cases) {
        CKLoop* a = OpenLine({0, 0}, {2, 0});
        CKLoop* b = OpenLine(c.bs, c.be);
        // A refused join must leave both chains as they were: the third case still ends at (2, 0)
        // and starts at (3, 1).
        EXPECT_EQ(LoopsJoinAtCorner(a, b, c.rightOnly), c.joined);
        EXPECT_EQ(LoopEdgeCount(a), c.aEdges);
        CKPoint e{}, s{};
        LoopEndPoint(a, &e);
        LoopStartPoint(b, &s);
        EXPECT_NEAR(PointDistance(e, c.aEnd), 0.0, 1e-9) << c.bs.x << " " << c.bs.y;
        EXPECT_NEAR(PointDistance(s, c.bStart), 0.0, 1e-9);
        LoopFree(a);
        LoopFree(b);
    }
}

TEST(LoopProbes, DistanceListsTakeTheLoopSign) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 2, 2));
    CKList* list = nullptr;
    // The first call gets a null list and creates it. This entry is bound to an edge; the next has
    // no edge and is known by its point alone until it is bound below.
    EdgeDistanceListAddTo(EdgeOf(sq, 1), {0, 0}, 0.8, &list);
    EdgeDistanceListAddTo(nullptr, {0.9, 2.1}, -1.5, &list);
    ASSERT_NE(list, nullptr);
    struct Case {
        double loopDistance, expected;
    } cases[] = {{0.5, 0.8}, {-0.5, -0.8}, {0.0, 0.8}};
    // The entry gives the size and the loop's distance the sign: 0.8 with -0.5 reads as -0.8. A
    // loop distance of zero counts as positive.
    for (const Case& c : cases) {
        double found = 0.0;
        EXPECT_NE(EdgeDistanceListFind(list, EdgeOf(sq, 1), c.loopDistance, &found), nullptr);
        EXPECT_DOUBLE_EQ(found, c.expected) << c.loopDistance;
    }
    double found = 0.0;
    // With no entry for the edge, found still gets a value: the loop's own distance, sign
    // included. The caller can use it without testing the pointer.
    EXPECT_EQ(EdgeDistanceListFind(list, EdgeOf(sq, 0), -0.3, &found), nullptr);
    EXPECT_DOUBLE_EQ(found, -0.3);
    // Sizes are compared, not signed values: the entry of -1.5 beats 0.5 and comes back as 1.5,
    // while -2.0 beats both entries and keeps its sign.
    EXPECT_DOUBLE_EQ(EdgeDistanceListLargest(0.5, list), 1.5);
    EXPECT_DOUBLE_EQ(EdgeDistanceListLargest(-2.0, list), -2.0);
    EXPECT_DOUBLE_EQ(EdgeDistanceListLargest(0.5, nullptr), 0.5);
    // The entry given by position binds to the top side (0.1 away), not within 0.05.
    EXPECT_EQ(EdgeDistancesBindToEdges(sq, list, 0.05), 0);
    auto* second = static_cast<CKEdgeDistance*>(NodeData(NodeNext(ListHead(list))));
    EXPECT_EQ(EdgeDistancesBindToEdges(sq, list, 0.2), 1);
    EXPECT_EQ(second->key, EdgeOf(sq, 2));
    // The stored point moves from the given (0.9, 2.1) to the middle of the bound edge, (1, 2).
    EdgeDistancesSetPoints(list, sq);
    EXPECT_NEAR(second->point.x, 1.0, 1e-12);
    EXPECT_NEAR(second->point.y, 2.0, 1e-12);
    CKTransform t{1, 0, 5, 0, 1, 0};
    EdgeDistancesTransform(list, &t);
    EXPECT_NEAR(second->point.x, 6.0, 1e-12);
    CKOffsetOptions* o = OffsetOptionsSetCornerStyle(nullptr, 2);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->cornerStyle, 2);
    // From here the list belongs to the options record, and the test doesn't free it itself.
    o->distances = list;
    OffsetOptionsFree(o);
    LoopFree(sq);
}

TEST(LoopProbes, DegenerateInputIsHarmless) {
    CKPoint p{};
    EXPECT_FALSE(LoopInteriorPoint(nullptr, &p));
    EXPECT_FALSE(LoopRayHit(nullptr, {0, 0}, 0.0, &p, nullptr));
    EXPECT_EQ(LoopSplitRuns(nullptr), nullptr);
    // The three lines run out to x = 4 and back over themselves, so the loop has no area. Merging
    // may shorten it but must leave at least one edge.
    CKLoop* spike = PolygonLoop({{0, 0}, {4, 0}, {2, 0}});
    LoopMergeCollinear(spike);
    EXPECT_GE(LoopEdgeCount(spike), 1);
    // The result is ignored because a flat loop has no inside; the call just has to return.
    LoopInteriorPoint(spike, &p);
    LoopFree(spike);
    CKLoop* empty = LoopNew(nullptr, ListNew());
    EXPECT_FALSE(LoopInteriorPoint(empty, &p));
    EXPECT_EQ(LoopFillGaps(empty), 0);
    LoopFree(empty);
}

// The diagnostic drawings keep only the records of three tags; the rest are freed (the list
// holds no dangling records afterwards, which ASan checks).
TEST(LoopProbes, ExchangeRecordsAreTaggedAndFiltered) {
    CKList* records = ListNew();
    CKCurve* line = CurveLineFromPoints({0, 0}, {10, 0});
    for (int32_t tag : {10, 11, 170, 0, 255})
        ASSERT_TRUE(CurveToExchangeRecord(line, tag, nullptr, records));
    // A null curve and a null list are both refused with false. Neither adds a record, so the
    // count below stays at five.
    EXPECT_FALSE(CurveToExchangeRecord(nullptr, 10, nullptr, records));
    EXPECT_FALSE(CurveToExchangeRecord(line, 10, nullptr, nullptr));
    ASSERT_EQ(ListCount(records), 5);
    auto* first = static_cast<CKDxfEntity*>(ListFirstData(records));
    EXPECT_EQ(first->type, kDxfLine);
    // The tag is stored twice, as a number in userFlags and as text in the layer name. The filter
    // check below reads the text.
    EXPECT_EQ(first->userFlags, 10u);
    EXPECT_EQ(first->flags, 0u);
    EXPECT_STREQ(first->layer, "10");

    ExchangeRecordsKeepTags(records);
    std::vector<std::string> kept;
    for (CKNode* n = ListHead(records); n != nullptr; n = NodeNext(n))
        kept.emplace_back(static_cast<CKDxfEntity*>(NodeData(n))->layer);
    // Tags 11 and 0 go, and the three that stay keep their order in the list.
    EXPECT_EQ(kept, (std::vector<std::string>{"10", "170", "255"}));
    ExchangeRecordsKeepTags(nullptr);
    ListFreeWith(records, DxfEntityFreeElement);
    CurveFree(line);
}

}  // namespace
}  // namespace velmora::kernel::test
