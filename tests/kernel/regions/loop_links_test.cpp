// Link pairs of crossing loops: creation statuses, the crossing types, overlaps, shared vertices,
// the carrier filter of the offset intersection, cleaning, copying stretches and tracing kept
// pieces into loops.
#include "kernel/regions/loop_links.h"
#include "kernel/regions/link_shortcuts.h"
#include "kernel/regions/loop_probes.h"

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/regions/loop_positions.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::kernel::test {
namespace {

CKLoop* LineLoop(CKPoint a, CKPoint b) {
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(a, b), 1));
    return LoopNew(nullptr, edges);
}

CKEdge* EdgeOf(const CKLoop* loop, int i = 0) {
    CKNode* n = ListHead(loop->edges);
    while (i-- > 0) n = NodeNext(n);
    return static_cast<CKEdge*>(NodeData(n));
}

CKLink* LinkOf(const CKLoop* loop, int i = 0) {
    CKNode* n = ListHead(loop->links);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKLink*>(NodeData(n)) : nullptr;
}

void FreeLoops(std::initializer_list<CKLoop*> loops) {
    for (CKLoop* l : loops) {
        LoopFreeLinks(l);
        LoopFree(l);
    }
}

TEST(LoopLinks, CreationTypesGiveTheirStatuses) {
    struct Case {
        int32_t type, first, mate;
    } cases[] = {{1, 1, 1},     {2, 18, 12},     {16, 18, 12},    {4, 12, 18},  {8, 12, 18},
                 {32, 32, 32},  {64, 64, 64},    {128, 128, 256}, {256, 256, 128}};
    for (const Case& c : cases) {
        CKLoop* a = LineLoop({0, 0}, {2, 0});
        CKLoop* b = LineLoop({1, -1}, {1, 1});
        const CKParam t{0.5, 1}, u{0.5, 1};
        CKLink* l = LinkPairNew(EdgeOf(a), &t, EdgeOf(b), &u, c.type, nullptr);
        ASSERT_NE(l, nullptr) << c.type;
        EXPECT_EQ(l->status, c.first) << c.type;
        ASSERT_NE(l->mate, nullptr);
        EXPECT_EQ(l->mate->status, c.mate) << c.type;
        EXPECT_EQ(l->mate->mate, l);
        EXPECT_EQ(l->spare, -1);
        EXPECT_NEAR(l->point.x, 1.0, 1e-12);
        FreeLoops({a, b});
    }
    CKLoop* a = LineLoop({0, 0}, {2, 0});
    const CKParam t{0.5, 1};
    EXPECT_EQ(LinkPairNew(EdgeOf(a), &t, nullptr, nullptr, 3, nullptr), nullptr);
    CKLink* single = LinkPairNew(EdgeOf(a), &t, nullptr, nullptr, 1, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->mate, nullptr);
    LinkSetStatus(single, 8, 2);
    EXPECT_EQ(single->status, 8);
    FreeLoops({a});
}

TEST(LoopLinks, RightAngleCrossingTypeFollowsTheTurn) {
    // The second line turning left of the first gives type 16, turning right type 8.
    struct Case {
        CKPoint fs, fe;
        int32_t first, mate;
    } cases[] = {{{1, -1}, {1, 1}, 2 | 16, 4 | 8}, {{1, 1}, {1, -1}, 4 | 8, 2 | 16}};
    for (const Case& c : cases) {
        CKLoop* a = LineLoop({0, 0}, {2, 0});
        CKLoop* b = LineLoop(c.fs, c.fe);
        for (bool general : {false, true}) {
            EXPECT_EQ(LoopsLink(a, b, 0, general), 1);
            CKLink* l = LinkOf(a);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->status, c.first);
            EXPECT_EQ(l->mate->status, c.mate);
            EXPECT_EQ(l->mate->edge, EdgeOf(b));
            LinkPairFree(l);
        }
        FreeLoops({a, b});
    }
}

TEST(LoopLinks, SharedVerticesOfOneLoopGiveNoLinks) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    EXPECT_EQ(LoopsLink(sq, sq, 0, false), 0);
    EXPECT_EQ(ListCount(sq->links), 0);
    // A bow tie crosses itself once: one pair, both links on the same loop.
    CKLoop* bow = PolygonLoop({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(LoopsLink(bow, bow, 0, false), 1);
    EXPECT_EQ(ListCount(bow->links), 2);
    FreeLoops({sq, bow});
}

TEST(LoopLinks, OverlapGivesStartAndEndPairs) {
    CKLoop* a = LineLoop({0, 0}, {3, 0});
    CKLoop* b = LineLoop({1, 0}, {5, 0});
    EXPECT_EQ(LoopsLink(a, b, 0, false), 2);
    ASSERT_EQ(ListCount(a->links), 2);
    EXPECT_EQ(LinkOf(a, 0)->status, 128);
    EXPECT_NEAR(LinkOf(a, 0)->point.x, 1.0, 1e-9);
    EXPECT_EQ(LinkOf(a, 1)->status, 256);
    EXPECT_NEAR(LinkOf(a, 1)->point.x, 3.0, 1e-9);
    EXPECT_EQ(LinkOf(a, 0)->mate->status, 256);
    FreeLoops({a, b});
}

TEST(LoopLinks, OffsetHitBeforeTheTrimmedCurveStartGivesNoLink) {
    // f's curve starts at 0.5 of its line: a carrier hit at u = 0.3 (or -0.3, which a filter at
    // -s - r would keep) is not on the edge; the general intersection takes hits as they come.
    CKLoop* a = LineLoop({0, 0}, {2, 0});
    CKLoop* b = LineLoop({1, -1}, {1, 3});
    CurveSetStartValue(EdgeOf(b)->curve, 0.5);
    for (double u : {0.3, -0.3, 0.6}) {
        CKIntersection hit{};
        hit.point = {1, 0};
        hit.t1 = {0.5, 1};
        hit.t2 = {u, 1};
        hit.kind = 1;
        int toggle = 0;
        EXPECT_EQ(LinkCrossing(EdgeOf(a), EdgeOf(b), &hit, 0, false, &toggle), u > 0.5 ? 1 : 0) << u;
        EXPECT_EQ(LinkCrossing(EdgeOf(a), EdgeOf(b), &hit, 0, true, &toggle), 1) << u;
        LoopFreeLinks(a);
        LoopFreeLinks(b);
    }
    FreeLoops({a, b});
}

// An open chain of lines through the points.
CKLoop* ChainLoop(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    for (size_t i = 0; i + 1 < points.size(); ++i) ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
    return LoopNew(nullptr, edges);
}

TEST(LoopLinks, ChainJointCrossingsTakeTheJointTypes) {
    // Chain a runs along the x axis and ends where chain b starts (adjacency bit 1), or starts
    // where chain c ends (bit 2). A hit at such a joint of the chains' end edges takes the joint's
    // type whatever the turn; off the joint by a few tolerances, at a joint the bit does not name,
    // or at an inner edge's end, the turn (or, for a touch, the pair's order) decides.
    const double mt = ModelTol();
    CKLoop* a = ChainLoop({{0, 0}, {2, 0}, {4, 0}});
    CKLoop* b = ChainLoop({{4, 0}, {4, 2}});            // turns left of a
    CKLoop* c = ChainLoop({{0, 2}, {0, 1}, {0, 0}});    // comes down onto a's start: right of it
    struct Case {
        CKLoop* other;
        int aEdge, otherEdge, adjacency, kind;
        CKPoint point;
        int32_t status;
    } cases[] = {
        {b, 1, 0, 1, 1, {4, 0}, 4 | 8},             // crossing at the joint: type 4
        {b, 1, 0, 1, 0, {4, 0}, 4 | 8},             // touch at the joint: type 8
        {b, 1, 0, 3, 1, {4, 0}, 4 | 8},
        {b, 1, 0, 0, 1, {4, 0}, 2 | 16},            // no adjacency: the left turn
        {b, 1, 0, 0, 0, {4, 0}, 128},               // no adjacency: a touch, the first of its pair
        {b, 1, 0, 2, 1, {4, 0}, 2 | 16},            // only the other joint named
        {b, 1, 0, 1, 1, {4 - 3 * mt, 0}, 2 | 16},   // just off the joint
        {b, 1, 0, 1, 1, {4 - 0.5 * mt, 0}, 4 | 8},  // just at it
        {b, 0, 0, 1, 1, {2, 0}, 2 | 16},            // at the end of a's inner edge
        {c, 0, 1, 2, 1, {0, 0}, 2 | 16},            // crossing at the other joint: type 16
        {c, 0, 1, 2, 0, {0, 0}, 2 | 16},            // touch there: type 2
        {c, 0, 1, 0, 1, {0, 0}, 4 | 8},             // the right turn
        {c, 0, 1, 1, 1, {0, 0}, 4 | 8},
        {c, 0, 1, 2, 1, {3 * mt, 0}, 4 | 8},
    };
    for (const Case& k : cases) {
        CKEdge* e = EdgeOf(a, k.aEdge);
        CKEdge* f = EdgeOf(k.other, k.otherEdge);
        CKIntersection hit{};
        hit.point = k.point;
        hit.kind = k.kind;
        hit.t1 = {k.point.x / 2.0 - k.aEdge, 1};
        hit.t2 = {k.other == b ? 0.0 : 1.0, 1};
        for (bool general : {false, true}) {
            int toggle = 0;
            ASSERT_EQ(LinkCrossing(e, f, &hit, k.adjacency, general, &toggle), 1) << k.point.x << " " << k.adjacency;
            CKLink* l = LinkOf(a);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->status, k.status) << k.point.x << " " << k.adjacency << " " << k.kind;
            EXPECT_EQ(l->mate->edge, f);
            LinkPairFree(l);
        }
    }
    FreeLoops({a, b, c});
}

TEST(LoopLinks, TouchesAlternateAlongTheEdgePair) {
    // Two touches of one edge pair take the first, then the second member of the pair; a
    // tangential contact of positive kind is an undecided crossing.
    CKLoop* a = LineLoop({0, 0}, {4, 0});
    CKLoop* b = LineLoop({0, 1}, {4, 1});
    int toggle = 0;
    CKIntersection hit{};
    hit.kind = 0;
    hit.point = {1, 0};
    hit.t1 = hit.t2 = {0.25, 1};
    EXPECT_EQ(LinkCrossing(EdgeOf(a), EdgeOf(b), &hit, 0, true, &toggle), 1);
    hit.point = {3, 0};
    hit.t1 = hit.t2 = {0.75, 1};
    EXPECT_EQ(LinkCrossing(EdgeOf(a), EdgeOf(b), &hit, 0, true, &toggle), 1);
    EXPECT_EQ(LinkOf(a, 0)->status, 32);
    EXPECT_EQ(LinkOf(a, 1)->status, 64);
    hit.kind = 2;
    hit.point = {2, 0};
    hit.t1 = hit.t2 = {0.5, 1};
    EXPECT_EQ(LinkCrossing(EdgeOf(a), EdgeOf(b), &hit, 0, true, &toggle), 1);
    EXPECT_EQ(LinkOf(a, 1)->status, 1);
    EXPECT_EQ(toggle, 0);
    FreeLoops({a, b});
}

TEST(LoopLinks, WhichOfTwoCoincidentLinksToDrop) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    CKEdge* first = EdgeOf(sq, 0);
    CKEdge* middle = EdgeOf(sq, 1);
    CKEdge* last = EdgeOf(sq, 3);
    auto link = [](CKEdge* e, int32_t status) {
        CKLink* l = LinkNew(e, nullptr, status, nullptr);
        return l;
    };
    struct Case {
        CKEdge* aEdge;
        int32_t a;
        CKEdge* mateEdge;
        int32_t b;
        int expected;
    } cases[] = {
        {middle, 512, nullptr, 0, 1}, {middle, 0, nullptr, 512, 2}, {middle, 16, nullptr, 1, 2},
        {middle, 16, nullptr, 8, 0},  {middle, 1, nullptr, 8, 1},   {first, 1, last, 1, 1},
        {last, 1, first, 1, 1},       {middle, 1, middle, 1, 2},    {first, 1, nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        CKLink* a = link(c.aEdge, c.a);
        CKLink* b = link(middle, c.b);
        CKLink* m = c.mateEdge ? link(c.mateEdge, 1) : nullptr;
        a->mate = m;
        EXPECT_EQ(LinkWhichToDrop(a, b), c.expected) << c.a << " " << c.b;
        LinkFree(a);
        LinkFree(b);
        LinkFree(m);
    }
    FreeLoops({sq});
}

TEST(LoopLinks, DroppedLinksGoWithTheirMates) {
    CKLoop* a = LineLoop({0, 0}, {4, 0});
    CKLoop* b = LineLoop({1, -1}, {1, 1});
    CKLoop* c = LineLoop({3, -1}, {3, 1});
    LoopsLink(a, b, 0, false);
    LoopsLink(a, c, 0, false);
    ASSERT_EQ(ListCount(a->links), 2);
    LinkDrop(LinkOf(a, 0), false);
    LoopRemoveDroppedLinks(a, true);
    EXPECT_EQ(ListCount(a->links), 1);
    EXPECT_EQ(ListCount(b->links), 0);
    EXPECT_EQ(ListCount(c->links), 1);
    LinkDrop(LinkOf(c, 0), false);
    LoopRemoveDroppedLinks(c, false);
    EXPECT_EQ(LinkOf(a, 0)->mate, nullptr);
    FreeLoops({a, b, c});
}

TEST(LoopLinks, CoincidentUndecidedLinksAreCleaned) {
    CKLoop* a = LineLoop({0, 0}, {4, 0});
    const CKParam t{0.5, 1};
    LinkPairNew(EdgeOf(a), &t, nullptr, nullptr, 1, nullptr);
    LinkPairNew(EdgeOf(a), &t, nullptr, nullptr, 16, nullptr);
    CKList* loops = ListNew();
    ListAppend(loops, a);
    LoopListCleanLinks(loops);
    ASSERT_EQ(ListCount(a->links), 1);
    EXPECT_EQ(LinkOf(a)->status, 2 | 16);
    ListFree(loops);
    FreeLoops({a});
}

TEST(LoopLinks, StretchCopiesRunRoundTheLoop) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 2, 2));
    const CKParam half{0.5, 1};
    CKList* out = ListNew();
    EXPECT_TRUE(LinkRangeCopyEdges(EdgeOf(sq, 2), &half, EdgeOf(sq, 0), &half, 4, out));
    EXPECT_EQ(ListCount(out), 3);
    EXPECT_EQ(EdgeOf(sq, 3)->flags, 4);
    EXPECT_EQ(EdgeOf(sq, 2)->flags, 0);
    ListFreeWith(out, EdgeFreeElement);
    // Edge 3 carries the bits now: the same stretch skips it and reports it.
    out = ListNew();
    EXPECT_FALSE(LinkRangeCopyEdges(EdgeOf(sq, 2), &half, EdgeOf(sq, 0), &half, 4, out));
    EXPECT_EQ(ListCount(out), 2);
    ListFreeWith(out, EdgeFreeElement);
    // Backwards on one edge of several: once round.
    out = ListNew();
    const CKParam q{0.25, 1}, h{0.75, 1};
    EXPECT_TRUE(LinkRangeCopyEdges(EdgeOf(sq, 1), &h, EdgeOf(sq, 1), &q, 0, out));
    EXPECT_EQ(ListCount(out), 5);
    ListFreeWith(out, EdgeFreeElement);
    // A zero stretch on a line copies nothing.
    out = ListNew();
    EXPECT_TRUE(LinkRangeCopyEdges(EdgeOf(sq, 1), &q, EdgeOf(sq, 1), &q, 0, out));
    EXPECT_EQ(ListCount(out), 0);
    ListFree(out);
    FreeLoops({sq});
}

TEST(LoopLinks, CrossingSquaresTraceTheirCommonSquare) {
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
    EXPECT_EQ(LoopsLink(a, b, 0, false), 2);
    CKList* l1 = ListNew();
    CKList* l2 = ListNew();
    ListAppend(l1, a);
    ListAppend(l2, b);
    CKList* out = LoopListsTraceKept(l1, l2, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    auto* loop = static_cast<CKLoop*>(ListFirstData(out));
    EXPECT_TRUE(loop->closed);
    EXPECT_NEAR(LoopSignedArea(loop), 1.0, 1e-12);
    EXPECT_EQ(LoopEdgeCount(loop), 4);
    ListFreeWith(out, LoopFreeElement);
    ListFree(l1);
    ListFree(l2);
    FreeLoops({a, b});
}

TEST(LoopLinks, ClassifiedPiecesTraceTheCommonPart) {
    // Pieces classified against the other loop: the insides of both make the common square;
    // a third loop sharing A's right side marks that piece as running on the boundary.
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
    // The general intersection meets the sides' carriers off the squares too: only the two
    // real crossings are linked.
    EXPECT_EQ(LoopsLink(a, b, 0, true), 2);
    CKList* l1 = ListNew();
    CKList* l2 = ListNew();
    ListAppend(l1, a);
    ListAppend(l2, b);
    struct Side {
        CKLoop* loop;
        CKList* against;
    } sides[] = {{a, l2}, {b, l1}};
    for (const Side& s : sides) {
        for (CKNode* n = ListHead(s.loop->links); n; n = NodeNext(n)) static_cast<CKLink*>(NodeData(n))->status = 1;
        for (CKNode* n = ListHead(s.loop->links); n; n = NodeNext(n)) {
            CKNode* next = NodeNext(n) ? NodeNext(n) : ListHead(s.loop->links);
            LinkPairClassify(static_cast<CKLink*>(NodeData(n)), static_cast<CKLink*>(NodeData(next)), s.against);
        }
    }
    EXPECT_EQ(LinkOf(a, 0)->status, 8 | 4);
    EXPECT_EQ(LinkOf(a, 1)->status, 2 | 16);
    CKList* out = ListNew();
    CKList* pieces = ListNew();
    LoopCollectKeptPieces(a, LinkPieceKeptSecond, pieces);
    LoopCollectKeptPieces(b, LinkPieceKeptSecond, pieces);
    PiecesTraceLoops(pieces, out);
    ListFree(pieces);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_NEAR(LoopSignedArea(static_cast<CKLoop*>(ListFirstData(out))), 1.0, 1e-12);
    ListFreeWith(out, LoopFreeElement);
    // The boundary case and an open list classifying by side.
    EXPECT_EQ(LoopListClassifyPoint(l1, {1, 1}), 0);
    EXPECT_EQ(LoopListClassifyPoint(l1, {2, 1}), 2);
    EXPECT_EQ(LoopListClassifyPoint(l1, {5, 1}), 1);
    LoopReverse(a);
    EXPECT_EQ(LoopListClassifyPoint(l1, {1, 1}), 1);  // a clockwise first loop swaps the codes
    CKLoop* open = LineLoop({0, 0}, {4, 0});
    CKList* l3 = ListNew();
    ListAppend(l3, open);
    EXPECT_EQ(LoopListClassifyPoint(l3, {2, 1}), 0);
    EXPECT_EQ(LoopListClassifyPoint(l3, {2, -1}), 1);
    EXPECT_EQ(LoopListClassifyPoint(l3, {2, 0}), 2);
    EXPECT_EQ(LoopListClassifyPoint(nullptr, {2, 0}), 3);
    ListFree(l1);
    ListFree(l2);
    ListFree(l3);
    FreeLoops({a, b, open});
}

TEST(LoopLinks, LinkedAndClassifiedListsTraceTheirCommonPart) {
    // Squares, and a line through a square whose end pieces get single end links.
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
    CKList* l1 = ListNew();
    CKList* l2 = ListNew();
    ListAppend(l1, a);
    ListAppend(l2, b);
    LoopListsLinkAndClassify(l1, l2);
    CKList* out = LoopListsTraceKept(l1, l2, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_NEAR(LoopSignedArea(static_cast<CKLoop*>(ListFirstData(out))), 1.0, 1e-12);
    ListFreeWith(out, LoopFreeElement);

    CKLoop* line = LineLoop({-1, 1}, {3, 1});
    LoopsLink(line, a, 0, false);
    LoopClassifyLinkPairs(line, l1);
    ASSERT_EQ(ListCount(line->links), 4);
    EXPECT_EQ(LinkOf(line, 0)->status, 2 | 16);
    EXPECT_EQ(LinkOf(line, 0)->mate, nullptr);
    EXPECT_EQ(LinkOf(line, 3)->status, 4 | 8);
    CKList* pieces = ListNew();
    EXPECT_EQ(LoopCollectKeptPieces(line, LinkPieceKeptSecond, pieces), 1);
    out = PiecesTraceLoops(pieces, nullptr);
    ListFree(pieces);
    ASSERT_EQ(ListCount(out), 1);
    CKPoint s{}, e{};
    LoopStartPoint(static_cast<CKLoop*>(ListFirstData(out)), &s);
    LoopEndPoint(static_cast<CKLoop*>(ListFirstData(out)), &e);
    EXPECT_NEAR(PointDistance(s, {0, 1}) + PointDistance(e, {2, 1}), 0.0, 1e-12);
    ListFreeWith(out, LoopFreeElement);

    // Without a list the end links are not decided; two unmated ones become mates.
    CKLoop* bare = LineLoop({0, 0}, {4, 0});
    const CKParam t0{0.0, 1}, t1{1.0, 1};
    LinkPairNew(EdgeOf(bare), &t0, nullptr, nullptr, 1, nullptr);
    LinkPairNew(EdgeOf(bare), &t1, nullptr, nullptr, 1, nullptr);
    LoopEndLinks(bare, nullptr);
    EXPECT_EQ(LinkOf(bare, 0)->mate, LinkOf(bare, 1));
    EXPECT_EQ(LinkOf(bare, 0)->status, 1);
    // The mutual mates are unmated again before they are decided.
    LoopEndLinks(bare, l1);
    EXPECT_EQ(LinkOf(bare, 0)->mate, nullptr);
    EXPECT_EQ(LinkOf(bare, 1)->mate, nullptr);
    ListFree(l1);
    ListFree(l2);
    FreeLoops({a, b, line, bare});
}

TEST(LoopLinks, PiecesInsideHoles) {
    CKLoop* line = LineLoop({0, 0}, {10, 0});
    CKLoop* hole = PolygonLoop(Reversed(Rect(4, -1, 6, 1)));
    CKLoop* outer = PolygonLoop(Rect(-5, -5, 15, 5));
    CKList* loops = ListNew();
    ListAppend(loops, outer);
    ListAppend(loops, hole);
    ListAppend(loops, line);
    struct Case {
        double from, to;
        bool expected;
    } cases[] = {{0.4, 0.6, false}, {0.0, 0.3, true}, {0.7, 1.0, true}};
    // The test made once for many pieces answers as the single calls do.
    const PieceHoleTest test(loops);
    for (const Case& c : cases) {
        CKLinkPiece piece{EdgeOf(line), {c.from, 1}, EdgeOf(line), {c.to, 1}, {c.from * 10, 0}, {c.to * 10, 0}};
        EXPECT_EQ(PieceInsideNoHole(&piece, loops), c.expected) << c.from;
        EXPECT_EQ(test.InsideNoHole(&piece), c.expected) << c.from;
    }
    // A piece of the hole itself is not inside its own loop.
    CKLinkPiece own{EdgeOf(hole), {0.2, 1}, EdgeOf(hole), {0.8, 1}, {}, {}};
    EXPECT_TRUE(PieceInsideNoHole(&own, loops));
    EXPECT_TRUE(test.InsideNoHole(&own));
    ListFree(loops);
    FreeLoops({line, hole, outer});
}

// One loop's classifier gives every point the code LoopClassifyPoint gives it: counter-clockwise
// and clockwise loops, an open one and one without edges, points inside, outside and on them.
TEST(LoopLinks, LoopClassifierAnswersAsTheLoopDoes) {
    CKList* none = ListNew();
    CKLoop* loops[] = {PolygonLoop(Rect(0, 0, 4, 2)), PolygonLoop(Reversed(Rect(0, 0, 4, 2))),
                       LineLoop({0, 1}, {4, 1}), LoopNew(nullptr, none)};
    const CKPoint points[] = {{1, 1}, {5, 1}, {4, 1}, {2, 0}, {-1, -1}};
    for (CKLoop* loop : loops) {
        const LoopPointClassifier classifier(loop);
        EXPECT_EQ(classifier.Orientation(), LoopOrientation(loop));
        for (CKPoint p : points) EXPECT_EQ(classifier.Classify(p), LoopClassifyPoint(loop, p)) << p.x << "," << p.y;
    }
    EXPECT_EQ(LoopPointClassifier(loops[0]).Classify({1, 1}), 0);
    EXPECT_EQ(LoopPointClassifier(loops[1]).Classify({1, 1}), 1);
    FreeLoops({loops[0], loops[1], loops[2], loops[3]});
}

TEST(LoopLinks, LinkStatusesFromTheSidesOfTheirPieces) {
    // Against the other loop's list or, without a list, against each mate's loop: the same
    // statuses the crossing types give; a link between two pieces of one side is dropped.
    for (bool withList : {true, false}) {
        CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
        CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
        CKList* l2 = ListNew();
        ListAppend(l2, b);
        ASSERT_EQ(LoopsLink(a, b, 0, false), 2);
        for (CKNode* n = ListHead(a->links); n; n = NodeNext(n)) static_cast<CKLink*>(NodeData(n))->status = 0;
        LoopClassifyLinks(a, withList ? l2 : nullptr);
        EXPECT_EQ(LinkOf(a, 0)->status, 4 | 8);
        EXPECT_EQ(LinkOf(a, 1)->status, 2 | 16);
        CKPoint p{};
        ASSERT_TRUE(LinkPieceBeforePoint(ListHead(a->links), &p));
        EXPECT_NEAR(PointDistance(p, {2, 0.5}), 0.0, 1e-12);
        ASSERT_TRUE(LinkPieceAfterPoint(ListHead(a->links), &p));
        EXPECT_NEAR(PointDistance(p, {2, 2}), 0.0, 1e-12);
        ListFree(l2);
        FreeLoops({a, b});
    }
    // A square touching the other at a corner from outside: both pieces outside, dropped.
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* c = PolygonLoop(Rect(2, 2, 4, 4));
    CKLoop* line = LineLoop({-1, 1}, {3, 1});
    const CKParam t{0.5, 1};
    CKParam u{0.5, 1};
    LinkPairNew(EdgeOf(line), &t, EdgeOf(a, 1), &u, 1, nullptr);
    u = {0.75, 1};
    LinkPairNew(EdgeOf(line), &(u), nullptr, nullptr, 1, nullptr);
    CKList* lc = ListNew();
    ListAppend(lc, c);
    LoopClassifyLinks(line, lc);
    EXPECT_TRUE(LinkOf(line, 0)->status & kLinkDropped);
    EXPECT_TRUE(LinkOf(line, 0)->mate->status & kLinkDropped);
    EXPECT_TRUE(LinkOf(line, 1)->status & kLinkDropped);
    LoopRemoveDroppedLinks(line, true);
    EXPECT_EQ(ListCount(line->links), 0);
    EXPECT_EQ(ListCount(a->links), 0);
    // The only link of a loop goes with its mate.
    LinkPairNew(EdgeOf(line), &t, EdgeOf(a, 1), &u, 16, nullptr);
    LoopLinkStatus(ListHead(line->links), lc);
    EXPECT_TRUE(LinkOf(a, 0)->status & kLinkDropped);
    EXPECT_TRUE(LinkOf(line, 0)->status & kLinkDropped);
    ListFree(lc);
    FreeLoops({a, c, line});
}

TEST(LoopLinks, PieceMiddles) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 4, 4));
    CKEdge* e0 = EdgeOf(sq, 0);
    CKEdge* e1 = EdgeOf(sq, 1);
    CKEdge* e2 = EdgeOf(sq, 2);
    struct Case {
        CKEdge* ae;
        double at;
        CKEdge* be;
        double bt;
        bool ok;
        CKPoint mid;
    } cases[] = {
        {e0, 0.25, e0, 0.75, true, {2, 0}},   // one edge: the mean parameter
        {e0, 0.5, e0, 0.5, false, {0, 0}},    // an empty piece
        {e0, 1.0, e2, 0.0, true, {4, 2}},     // end to start: the edge between
        {e0, 1.0, e1, 0.0, false, {0, 0}},    // adjacent at the vertex: nothing between
        {e0, 0.25, e1, 0.5, true, {2.5, 0}},  // the longer part, on the first edge
        {e0, 0.75, e1, 0.75, true, {4, 1.5}}, // the longer part, on the second edge
    };
    for (const Case& c : cases) {
        CKLink* a = LinkNew(c.ae, nullptr, 1, nullptr);
        CKLink* b = LinkNew(c.be, nullptr, 1, nullptr);
        a->param = {c.at, 1};
        b->param = {c.bt, 1};
        CKPoint p{};
        EXPECT_EQ(LinkPieceMid(a, b, &p, nullptr), c.ok) << c.at << " " << c.bt;
        if (c.ok) {
            EXPECT_NEAR(PointDistance(p, c.mid), 0.0, 1e-12) << c.at << " " << c.bt;
        }
        LinkFree(a);
        LinkFree(b);
    }
    FreeLoops({sq});
}

TEST(LoopLinks, TracingClosesNearTheStartAndDropsZeroArea) {
    // A line traced out and back closes on its start with no area: discarded.
    CKLoop* a = LineLoop({0, 0}, {4, 0});
    CKLoop* b = LineLoop({4, 0}, {0, 0});
    CKList* pieces = ListNew();
    auto piece = [&](CKLoop* l, CKPoint s, CKPoint e) {
        auto* p = static_cast<CKLinkPiece*>(MemAlloc(sizeof(CKLinkPiece)));
        *p = CKLinkPiece{EdgeOf(l), {0.0, 1}, EdgeOf(l), {1.0, 1}, s, e};
        ListAppend(pieces, p);
    };
    piece(a, {0, 0}, {4, 0});
    piece(b, {4, 0}, {0, 0});
    CKList* out = PiecesTraceLoops(pieces, nullptr);
    EXPECT_EQ(ListCount(out), 0);
    EXPECT_EQ(ListCount(pieces), 0);
    // One piece alone stays an open loop.
    piece(a, {0, 0}, {4, 0});
    PiecesTraceLoops(pieces, out);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_FALSE(static_cast<CKLoop*>(ListFirstData(out))->closed);
    ListFreeWith(out, LoopFreeElement);
    ListFree(pieces);
    FreeLoops({a, b});
}

double PolylineLength(const CKList* curves, int* count) {
    double total = 0.0;
    *count = 0;
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n), ++*count) {
        CKPoint a{}, b{};
        CurveStartPoint(static_cast<CKCurve*>(NodeData(n)), &a);
        CurveEndPoint(static_cast<CKCurve*>(NodeData(n)), &b);
        total += std::hypot(b.x - a.x, b.y - a.y);
    }
    return total;
}

TEST(LoopLinks, TracingJoinsThePieceWithinReachOfTheEnd) {
    // A piece is followed by one starting within the short edge factor's reach of its end, or
    // within a tenth of the model tolerance whatever the factor, by the distance (off the axes
    // both coordinate differences lie within the reach where the distance does not).
    const double m = ModelTol(), factor = OffsetShortEdgeFactor();
    const struct {
        double factor, dx, dy;  // the gap in model tolerances
        bool joined;
    } cases[] = {{100, 50, 0, true},      {100, 101, 0, false},     {100, 70, 70, true},      {100, 71, 71, false},
                 {0.05, 0.08, 0, true},   {0.05, 0.12, 0, false},   {0.05, 0.06, 0.06, true}, {0.05, 0.075, 0.075, false},
                 {0.05, 0.04, 0.04, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " " << c.dx << " " << c.dy);
        OffsetSetShortEdgeFactor(c.factor);
        const CKPoint gapEnd{4 + c.dx * m, c.dy * m};
        CKLoop* a = LineLoop({0, 0}, {4, 0});
        CKLoop* b = LineLoop(gapEnd, {4, 10});
        CKList* pieces = ListNew();
        for (auto [l, s, e] : {std::tuple{a, CKPoint{0, 0}, CKPoint{4, 0}}, std::tuple{b, gapEnd, CKPoint{4, 10}}}) {
            auto* p = static_cast<CKLinkPiece*>(MemAlloc(sizeof(CKLinkPiece)));
            *p = CKLinkPiece{EdgeOf(l), {0.0, 1}, EdgeOf(l), {1.0, 1}, s, e};
            ListAppend(pieces, p);
        }
        CKList* out = PiecesTraceLoops(pieces, nullptr);
        ASSERT_EQ(ListCount(out), c.joined ? 1 : 2);
        EXPECT_EQ(ListCount(static_cast<CKLoop*>(ListFirstData(out))->edges), c.joined ? 2 : 1);
        ListFreeWith(out, LoopFreeElement);
        ListFree(pieces);
        FreeLoops({a, b});
    }
    OffsetSetShortEdgeFactor(factor);
}

// Tracing an array of kept stretches whose loops are freed after gives the loops of tracing the
// same stretches as a list, record for record: whole edges move, the parts at the stretches' ends
// are copied or, for the only stretch of a loop on one edge, taken trimmed, and a stretch that
// runs over an edge taken before stops there.
TEST(LoopLinks, TakingTraceOfAnArrayMatchesTheListsTrace) {
    const std::vector<CKPoint> hexagon{{0, 0}, {4, 0}, {6, 3}, {4, 6}, {0, 6}, {-2, 3}};
    struct Cut {
        int loop, first;
        double t;
        int second;
        double u;
    };
    enum Style { kLines, kArcs, kMarked };
    struct Case {
        const char* name;
        std::vector<std::vector<CKPoint>> loops;
        std::vector<bool> closed;
        std::vector<Cut> cuts;
        Style style = kLines;
    };
    const std::vector<Case> cases{
        {"over whole edges", {hexagon}, {true}, {{0, 0, 0.5, 3, 0.5}}},
        {"round a closed loop's end", {hexagon}, {true}, {{0, 4, 0.5, 1, 0.5}}},
        {"round a closed loop's end, whole edges on both sides", {hexagon}, {true}, {{0, 3, 0.5, 2, 0.5}}},
        {"round a closed loop's end after its middle went",
         {hexagon},
         {true},
         {{0, 1, 0.5, 4, 0.5}, {0, 4, 0.5, 1, 0.5}}},
        {"backwards on one edge: once round", {hexagon}, {true}, {{0, 2, 0.75, 2, 0.25}}},
        {"forwards on one edge", {hexagon}, {true}, {{0, 2, 0.25, 2, 0.75}}},
        {"forwards on one arc", {hexagon}, {true}, {{0, 2, 0.25, 2, 0.75}}, kArcs},
        {"forwards on one edge with a source, a partner and flags", {hexagon}, {true}, {{0, 1, 0.25, 1, 0.75}}, kMarked},
        {"forwards on one edge that is its own source", {hexagon}, {true}, {{0, 2, 0.25, 2, 0.75}}, kMarked},
        {"forwards on one edge, no longer than the resolution", {hexagon}, {true}, {{0, 2, 0.5, 2, 0.5 + 5e-13}}},
        {"forwards on one edge, a second stretch on another", {hexagon}, {true}, {{0, 2, 0.25, 2, 0.75}, {0, 4, 0.25, 4, 0.75}}},
        {"two stretches forwards on one edge", {hexagon}, {true}, {{0, 2, 0.1, 2, 0.3}, {0, 2, 0.6, 2, 0.9}}},
        {"over whole arcs", {hexagon}, {true}, {{0, 0, 0.5, 3, 0.5}}, kArcs},
        {"over whole edges with sources and partners", {hexagon}, {true}, {{0, 0, 0.5, 3, 0.5}}, kMarked},
        {"two stretches of one loop", {hexagon}, {true}, {{0, 0, 0.5, 2, 0.5}, {0, 3, 0.5, 5, 0.5}}},
        {"over an edge taken before", {hexagon}, {true}, {{0, 1, 0.5, 3, 0.5}, {0, 0, 0.5, 4, 0.5}}},
        {"from an edge taken before", {hexagon}, {true}, {{0, 0, 0.5, 3, 0.5}, {0, 2, 0.5, 4, 0.5}}},
        {"a loop of one edge, backwards", {{{0, 0}, {5, 0}}}, {false}, {{0, 0, 0.75, 0, 0.25}}},
        {"once round a loop of two edges, then again", {{{0, 0}, {5, 0}}}, {true}, {{0, 0, 0.5, 0, 0.25}, {0, 0, 0.8, 0, 0.6}}},
        {"an open chain round its end", {hexagon}, {false}, {{0, 3, 0.5, 1, 0.5}}},
        {"stretches of two loops in turn",
         {hexagon, {{10, 0}, {14, 0}, {14, 4}, {10, 4}}},
         {true, true},
         {{0, 0, 0.5, 2, 0.5}, {1, 0, 0.5, 2, 0.5}, {0, 3, 0.5, 5, 0.5}, {1, 3, 0.5, 1, 0.5}}},
        {"one stretch on one edge of each of two loops",
         {hexagon, {{10, 0}, {14, 0}, {14, 4}, {10, 4}}},
         {true, true},
         {{0, 1, 0.25, 1, 0.75}, {1, 2, 0.25, 2, 0.75}}},
    };
    // Every record of the traced loops, as text; a source is none, the root edge outside the
    // loops, or another edge.
    auto describe = [](const CKList* out, const CKEdge* root) {
        std::vector<std::string> text;
        char line[400];
        for (CKNode* n = ListHead(out); n; n = NodeNext(n)) {
            const auto* loop = static_cast<const CKLoop*>(NodeData(n));
            std::snprintf(line, sizeof line, "%s box %a %a %a %a", loop->closed ? "closed" : "open", loop->box.xmin, loop->box.ymin,
                          loop->box.xmax, loop->box.ymax);
            text.push_back(line);
            for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) {
                const auto* e = static_cast<const CKEdge*>(NodeData(k));
                const CKCurve* c = e->curve;
                const char source = !e->source ? 'n' : (e->source == root ? 'r' : 'o');
                std::snprintf(line, sizeof line, " s%d f%d j%d %d%d%d%d src%c partner%d loop%d t%d %a/%d %a/%d u%u box %a %a %a %a",
                              e->sense, e->flags, e->junctionClass, e->junction[0], e->junction[1], e->junction[2], e->junction[3],
                              source, e->partner ? 1 : 0, e->loop == loop ? 1 : 0, static_cast<int>(c->type), c->start.value,
                              c->start.index, c->end.value, c->end.index, c->user, c->box.xmin, c->box.ymin, c->box.xmax, c->box.ymax);
                std::string record = line;
                if (c->type == kCurveLine) {
                    const auto* l = static_cast<const CKLine*>(c->geometry);
                    std::snprintf(line, sizeof line, " L %a %a %a %a", l->start.x, l->start.y, l->end.x, l->end.y);
                } else {
                    const auto* a = static_cast<const CKArc*>(c->geometry);
                    std::snprintf(line, sizeof line, " A %a %a %a %a %a z%d", a->segment.start.x, a->segment.start.y, a->segment.bulge,
                                  a->segment.end.x, a->segment.end.y, a->zeroRadius);
                }
                text.push_back(record + line);
            }
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> traced[2];
        for (int way = 0; way < 2; ++way) {
            CKEdge* root = EdgeNew(nullptr, CurveLineFromPoints({0, -5}, {1, -5}), 1);
            std::vector<CKLoop*> sources;
            std::vector<std::vector<CKEdge*>> edges;
            for (size_t l = 0; l < c.loops.size(); ++l) {
                const std::vector<CKPoint>& p = c.loops[l];
                CKList* list = ListNew();
                edges.emplace_back();
                const size_t count = c.closed[l] ? p.size() : p.size() - 1;
                for (size_t i = 0; i < count; ++i) {
                    const CKPoint a = p[i], b = p[(i + 1) % p.size()];
                    const CKPoint mid{(a.x + b.x) / 2 + 0.2 * (b.y - a.y), (a.y + b.y) / 2 - 0.2 * (b.x - a.x)};
                    CKEdge* e = EdgeNew(nullptr, c.style == kArcs ? CurveArcThreePoints(a, mid, b) : CurveLineFromPoints(a, b), 1);
                    if (c.style == kMarked) {
                        e->source = i % 2 ? root : e;
                        e->flags = 6;
                        e->junctionClass = 3;
                        for (int j = 0; j < 4; ++j) e->junction[j] = j + 1;
                        e->curve->user = 7;
                    }
                    edges.back().push_back(e);
                    ListAppend(list, e);
                }
                if (c.style == kMarked)
                    for (size_t i = 0; i < count; ++i) edges.back()[i]->partner = edges.back()[(i + 1) % count];
                sources.push_back(LoopNew(nullptr, list));
                sources.back()->closed = c.closed[l] ? 1 : 0;
            }
            std::vector<CKLinkPiece> kept;
            for (const Cut& cut : c.cuts) {
                CKEdge* e = edges[static_cast<size_t>(cut.loop)][static_cast<size_t>(cut.first)];
                CKEdge* f = edges[static_cast<size_t>(cut.loop)][static_cast<size_t>(cut.second)];
                const CKParam t{cut.t, 1}, u{cut.u, 1};
                CKPoint a{}, b{};
                EdgePointAt(e, &t, &a);
                EdgePointAt(f, &u, &b);
                kept.push_back(CKLinkPiece{e, t, f, u, a, b});
            }
            CKList* out = ListNew();
            if (way == 0) {
                CKList* list = ListNew();
                for (const CKLinkPiece& p : kept) {
                    auto* record = static_cast<CKLinkPiece*>(MemAlloc(sizeof(CKLinkPiece)));
                    *record = p;
                    ListAppend(list, record);
                }
                PiecesTraceLoopsTaking(list, out);
                ListFreeWith(list, MemFree);
            } else {
                PiecesTraceArrayTaking(kept, out);
            }
            traced[way] = describe(out, root);
            ListFreeWith(out, LoopFreeElement);
            for (CKLoop* loop : sources) LoopFree(loop);
            EdgeFree(root);
        }
        EXPECT_EQ(traced[1], traced[0]);
    }
}

TEST(LoopLinks, CornerArcsBecomeTheirControlPolygons) {
    // A quarter arc of radius 1 about (0, 0): style 1 meets where the end tangents meet (two
    // lines of length 1), style 2 has three lines of total 4 tan(pi / 8); a half circle takes four
    // points under style 1 as well.
    CKCurve* corner = CurveCornerNew({0, 0}, {1, 0}, {0, 1});
    struct Case {
        bool half;
        int style, lines;
        double length;
    } cases[] = {{false, 1, 2, 2.0}, {false, 2, 3, 4.0 * std::tan(M_PI / 8.0)}, {true, 1, 3, 4.0}, {true, 3, 3, 4.0}};
    for (const Case& c : cases) {
        CKCurve* arc = nullptr;
        if (c.half) {
            arc = CurveCircleNew({5, 5}, 1.0);
            CurveSetEndValue(arc, 1.0);
        } else {
            arc = CurveArcFromCornerTangents({0, 0}, 1.0, {1, 0}, {0, 1});
        }
        ASSERT_NE(arc, nullptr);
        CKPoint s{}, e{};
        CurveStartPoint(arc, &s);
        CurveEndPoint(arc, &e);
        CKList* pieces = ListNew();
        ListAppend(pieces, arc);
        CKOffsetOptions* options = OffsetOptionsSetCornerStyle(nullptr, c.style);
        EXPECT_EQ(CornerToPolygon(corner, options, 1, pieces), 1);
        int count = 0;
        EXPECT_NEAR(PolylineLength(pieces, &count), c.length, 1e-9) << c.style;
        EXPECT_EQ(count, c.lines);
        CKPoint s2{}, e2{};
        CurveStartPoint(static_cast<CKCurve*>(ListFirstData(pieces)), &s2);
        CurveEndPoint(static_cast<CKCurve*>(ListLastData(pieces)), &e2);
        EXPECT_NEAR(PointDistance(s, s2) + PointDistance(e, e2), 0.0, 1e-12);
        if (!c.half && c.style == 1) {
            CurveEndPoint(static_cast<CKCurve*>(ListFirstData(pieces)), &s2);
            EXPECT_NEAR(std::hypot(s2.x, s2.y), std::sqrt(2.0), 1e-9);  // the tangents' meeting point
        }
        ListFreeWith(pieces, CurveFreeElement);
        OffsetOptionsFree(options);
    }
    // Round corners, an offset not made, or no corner curve leave the pieces alone.
    CKList* pieces = ListNew();
    ListAppend(pieces, CurveArcFromCornerTangents({0, 0}, 1.0, {1, 0}, {0, 1}));
    CKOffsetOptions* round = OffsetOptionsNew();
    EXPECT_EQ(CornerToPolygon(corner, round, 1, pieces), 1);
    EXPECT_EQ(CornerToPolygon(corner, nullptr, 0, pieces), 0);
    round->cornerStyle = 1;
    EXPECT_EQ(CornerToPolygon(corner, round, 0, pieces), 0);
    EXPECT_EQ(static_cast<CKCurve*>(ListFirstData(pieces))->type, kCurveArc);
    EXPECT_EQ(ListCount(pieces), 1);
    ListFreeWith(pieces, CurveFreeElement);
    OffsetOptionsFree(round);
    CurveFree(corner);
}

TEST(LoopLinks, DuplicatesOfTouchesGoWithThem) {
    CKLoop* a = LineLoop({0, 0}, {4, 0});
    CKLoop* b = LineLoop({1, -1}, {1, 1});
    const CKParam t{0.25, 1}, t2{0.75, 1}, u{0.5, 1};
    LinkPairNew(EdgeOf(a), &t, EdgeOf(b), &u, 32, nullptr);
    LinkPairNew(EdgeOf(a), &t, EdgeOf(b), &u, 16, nullptr);
    LinkPairNew(EdgeOf(a), &t2, nullptr, nullptr, 16, nullptr);
    LoopDropDuplicateLinks(a);
    ASSERT_EQ(ListCount(a->links), 1);
    EXPECT_NEAR(LinkOf(a)->point.x, 3.0, 1e-12);
    EXPECT_EQ(ListCount(b->links), 0);
    FreeLoops({a, b});
}

// Open chains of line edges through consecutive runs of the points; `sizes` edges in each.
CKList* LineChains(const std::vector<CKPoint>& points, const std::vector<int>& sizes) {
    CKList* loops = ListNew();
    size_t at = 0;
    for (int size : sizes) {
        CKList* edges = ListNew();
        for (int k = 0; k < size; ++k, ++at)
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[at % points.size()], points[(at + 1) % points.size()]), 1));
        ListAppend(loops, LoopNew(nullptr, edges));
    }
    return loops;
}

int IndexIn(const CKList* list, const void* data) {
    int i = 0;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n), ++i)
        if (NodeData(n) == data) return i;
    return -1;
}

// Every link of every loop in list order: where it sits, its status and where its mate sits.
std::vector<std::string> LinkRecords(const CKList* loops) {
    std::vector<std::string> out;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const auto* loop = static_cast<const CKLoop*>(NodeData(n));
        for (CKNode* k = ListHead(loop->links); k; k = NodeNext(k)) {
            const auto* l = static_cast<const CKLink*>(NodeData(k));
            char text[200];
            const CKLink* m = l->mate;
            std::snprintf(text, sizeof text, "%d/%d t=%.17g s=%d p=%.17g,%.17g mate %d/%d", IndexIn(loops, loop),
                          IndexIn(loop->edges, l->edge), l->param.value, l->status, l->point.x, l->point.y,
                          m ? IndexIn(loops, m->edge->loop) : -1, m ? IndexIn(m->edge->loop->edges, m->edge) : -1);
            out.push_back(text);
        }
    }
    return out;
}

void FreeLoopList(CKList* loops) {
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopFreeLinks(static_cast<CKLoop*>(NodeData(n)));
    ListFreeWith(loops, LoopFreeElement);
}

// Linking a list at once gives the links, in the same order, of linking its loops pair by pair:
// each loop with itself, then with every later one, neighbours in the list joined end to start
// and the last joined to the first when the chain closes.
TEST(LoopLinks, ListSelfLinkMatchesLinkingEveryPairInTurn) {
    // A seven-pointed star {7/3}: every edge crosses four others.
    std::vector<CKPoint> star;
    for (int i = 0; i < 7; ++i) {
        const double a = 2.0 * 3.141592653589793 * (3 * i % 7) / 7.0;
        star.push_back({10.0 * std::cos(a), 10.0 * std::sin(a)});
    }
    // An open zigzag that crosses itself twice, then runs over the star.
    const std::vector<CKPoint> zigzag{{-12, -1}, {-4, 3}, {-4, -3}, {-12, 1}, {12, 2}, {12, -2}, {-11, 0.5}};
    struct Case {
        const char* name;
        std::function<CKList*()> build;
        bool includeSelf;
        bool closedChain;
    };
    const std::vector<Case> cases{
        {"closed star in chains", [&] { return LineChains(star, {2, 3, 1, 1}); }, true, true},
        {"star chains, ends not joined", [&] { return LineChains(star, {2, 3, 1}); }, true, false},
        {"star chains without self links", [&] { return LineChains(star, {1, 2, 2, 2}); }, false, true},
        {"self-crossing zigzag in chains", [&] { return LineChains(zigzag, {3, 1, 2}); }, true, false},
        {"one chain crossing itself", [&] { return LineChains(zigzag, {6}); }, true, false},
        // The sweep counts each chain's edges, curveless ones too, to place its pairs: an empty
        // chain and an edge without a curve inside one leave the pairs where linking pair by pair
        // finds them.
        {"star chains with an empty one and an edge without a curve",
         [&] {
             CKList* loops = LineChains(star, {2, 3, 0, 2});
             auto* chain = static_cast<CKLoop*>(NodeData(NodeNext(ListHead(loops))));
             ListInsertBefore(chain->edges, NodeNext(ListHead(chain->edges)), EdgeNew(chain, nullptr, 1));
             return loops;
         },
         true, false},
        // Every crossing at one point: the links on each line tie there and keep the order of
        // linking, which the left ends, in another order than the list's, would not give.
        {"lines through one point",
         [] {
             CKList* loops = ListNew();
             const double reach[] = {3, 9, 1, 6, 4};
             for (int i = 0; i < 5; ++i) {
                 const double a = 0.5 + 0.6 * i, r = reach[i];
                 CKList* edges = ListNew();
                 ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({-r * std::cos(a), -r * std::sin(a)}, {r * std::cos(a), r * std::sin(a)}), 1));
                 ListAppend(loops, LoopNew(nullptr, edges));
             }
             return loops;
         },
         true, false},
        {"a bulged polyline crossing itself and a circle",
         [&] {
             CKList* loops = ListNew();
             const CKPoint eight[] = {{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 1}};
             CKList* edges = ListNew();
             ListAppend(edges, EdgeNew(nullptr, CurvePcurveFromPoints(eight, 5), 1));
             ListAppend(loops, LoopNew(nullptr, edges));
             ListAppend(loops, RegionDetachFirstLoop(CircleRegion({2, 2}, 1.5)));
             return loops;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKList* reference = c.build();
        std::vector<CKLoop*> list;
        for (CKNode* n = ListHead(reference); n; n = NodeNext(n)) list.push_back(static_cast<CKLoop*>(NodeData(n)));
        const int count = static_cast<int>(list.size());
        int expected = 0;
        for (int i = 0; i < count; ++i) {
            if (c.includeSelf) expected += LoopsLink(list[i], list[i], 0, false);
            for (int j = i + 1; j < count; ++j) {
                int adjacency = j == i + 1 ? 1 : 0;
                CKPoint s{}, e{};
                if (i == 0 && j == count - 1 &&
                    (c.closedChain || (LoopStartPoint(list[0], &s) && LoopEndPoint(list[j], &e) &&
                                       std::fabs(s.x - e.x) <= ModelTol() && std::fabs(s.y - e.y) <= ModelTol())))
                    adjacency |= 2;
                expected += LoopsLink(list[i], list[j], adjacency, false);
            }
        }
        CKList* linked = c.build();
        EXPECT_EQ(LoopListSelfLink(linked, c.includeSelf, c.closedChain), expected);
        EXPECT_GT(expected, 0);
        EXPECT_EQ(LinkRecords(linked), LinkRecords(reference));
        FreeLoopList(reference);
        FreeLoopList(linked);
    }
}

// Neighbouring edges always meet at their joint, which gives no link; where they meet again away
// from it, or run over each other, linking the loop at once gives the links of linking every
// pair in turn without knowing which edges are neighbours.
TEST(LoopLinks, NeighboursLinkOnlyWhereTheyMeetAwayFromTheirJoint) {
    struct Piece {
        CKPoint a, mid, b;
        bool arc;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int pairs;  // -1: as many as linking pair by pair gives
    };
    const std::vector<Case> cases{
        {"triangle", {{{0, 0}, {}, {10, 0}, false}, {{10, 0}, {}, {5, 6}, false}, {{5, 6}, {}, {0, 0}, false}}, 0},
        {"an arc crossing the line before it again",
         {{{0, 0}, {}, {10, 0}, false}, {{10, 0}, {6, 3}, {2, -2}, true}, {{2, -2}, {}, {0, 0}, false}},
         1},
        {"a lens of a line and an arc", {{{0, 0}, {}, {10, 0}, false}, {{10, 0}, {5, 3}, {0, 0}, true}}, 0},
        {"a line and an arc leaving it tangentially",
         {{{0, 0}, {}, {10, 0}, false},
          {{10, 0}, {10 + 2 * 0.70710678118654752, 2 - 2 * 0.70710678118654752}, {12, 2}, true},
          {{12, 2}, {}, {12, 6}, false},
          {{12, 6}, {}, {0, 6}, false},
          {{0, 6}, {}, {0, 0}, false}},
         0},
        {"a line folding back over the one before",
         {{{0, 0}, {}, {10, 0}, false}, {{10, 0}, {}, {4, 0}, false}, {{4, 0}, {}, {0, 5}, false}, {{0, 5}, {}, {0, 0}, false}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&] {
            CKList* edges = ListNew();
            for (const Piece& p : c.pieces)
                ListAppend(edges, EdgeNew(nullptr, p.arc ? CurveArcThreePoints(p.a, p.mid, p.b) : CurveLineFromPoints(p.a, p.b), 1));
            CKLoop* loop = LoopNew(nullptr, edges);
            LoopUpdateClosed(loop);
            CKList* loops = ListNew();
            ListAppend(loops, loop);
            return loops;
        };
        CKList* reference = build();
        CKLoop* loop = static_cast<CKLoop*>(ListFirstData(reference));
        int expected = 0;
        for (CKNode* i = ListHead(loop->edges); i; i = NodeNext(i))
            for (CKNode* j = i; j; j = NodeNext(j))
                expected += EdgesLink(static_cast<CKEdge*>(NodeData(i)), static_cast<CKEdge*>(NodeData(j)), 0, false);
        if (c.pairs >= 0) EXPECT_EQ(expected, c.pairs);
        else EXPECT_GT(expected, 0);
        CKList* linked = build();
        EXPECT_EQ(LoopListSelfLink(linked, true, true), expected);
        EXPECT_EQ(LinkRecords(linked), LinkRecords(reference));
        FreeLoopList(reference);
        FreeLoopList(linked);
    }
}

// Linking a loop of two edges at once gives the links, in the same order, of linking its pairs
// without knowing that its edges are neighbours.
void ExpectLinkedAtOnceAsPairByPair(const std::function<CKList*()>& build) {
    CKList* reference = build();
    const auto* loop = static_cast<const CKLoop*>(ListFirstData(reference));
    CKEdge* e = EdgeOf(loop, 0);
    CKEdge* f = EdgeOf(loop, 1);
    const int expected = EdgesLink(e, e, 0, false) + EdgesLink(e, f, 0, false) + EdgesLink(f, f, 0, false);
    CKList* linked = build();
    EXPECT_EQ(LoopListSelfLink(linked, true, false), expected);
    EXPECT_EQ(LinkRecords(linked), LinkRecords(reference));
    FreeLoopList(reference);
    FreeLoopList(linked);
}

// An open loop of the two curves, in order.
CKList* TwoEdgeLoop(CKCurve* first, CKCurve* second) {
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, first, 1));
    ListAppend(edges, EdgeNew(nullptr, second, 1));
    CKList* loops = ListNew();
    ListAppend(loops, LoopNew(nullptr, edges));
    return loops;
}

// A line running into a corner arc of radius 1 that leaves the joint (0, 0) towards +x, turned
// about the joint by `turn` or moved across by `shift`: the shortcut answers only where the roots
// LineCirclePoints finds are sure to be one point at the joint, and linking the loop at once
// gives the links of linking its pair without knowing they are neighbours.
TEST(LoopLinks, LineArcJointShortcutAnswersOnlyWhereTheSolverAgrees) {
    ToleranceGuard guard;
    SetProgramTolerances();  // model tolerance 1e-5, joints within 50 x 1e-8
    struct Case {
        const char* name;
        double turn, shift;
        bool shortcut, solved;
    };
    const Case cases[] = {
        {"tangent", 0.0, 0.0, true, true},
        {"turned, the far root within the joint", 2e-7, 0.0, true, true},
        {"turned, the far root past the joint", 6e-7, 0.0, false, false},
        {"into the circle, roots merged", 0.0, 0.8e-11, true, true},
        {"into the circle, roots merged but beyond the margin", 0.0, 1.1e-11, false, true},
        {"into the circle, roots apart", 0.0, 1.5e-11, false, false},
        {"beside the circle, within the joint", 0.0, -1e-7, true, true},
        {"beside the circle, beyond the model tolerance", 0.0, -2e-5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&] {
            const CKPoint end{0.0, c.shift};
            const CKPoint start{end.x - 10.0 * std::cos(c.turn), end.y - 10.0 * std::sin(c.turn)};
            return TwoEdgeLoop(CurveLineFromPoints(start, end), CurveArcCentreStartEnd({0, 1}, {0, 0}, {1, 1}, 1));
        };
        CKList* loops = build();
        const auto* loop = static_cast<const CKLoop*>(ListFirstData(loops));
        CKEdge* line = EdgeOf(loop, 0);
        CKEdge* arc = EdgeOf(loop, 1);
        EXPECT_EQ(LineArcMeetAtJointOnly(line, arc, 1), c.shortcut);
        EXPECT_EQ(LineArcMeetAtJointOnlySolved(line, arc, 1), c.solved);
        // The joint of the pair read the other way round, and no joint at all.
        EXPECT_EQ(LineArcMeetAtJointOnly(arc, line, 2), c.shortcut);
        EXPECT_FALSE(LineArcMeetAtJointOnly(line, arc, 2));
        FreeLoopList(loops);
        ExpectLinkedAtOnceAsPairByPair(build);
    }
}

// A line from (-10, 0) to the joint (0, 0) and the line after it: at a clear angle the one hit
// is told at the joint or left to the roots; on one carrier, or parting from it by well under the
// resolution, the ends of the common stretch answer; in between the roots do.
TEST(LoopLinks, LineLineNeighbourShortcutAnswersOnlyWhereTheRootsAgree) {
    ToleranceGuard guard;
    SetProgramTolerances();
    struct Case {
        const char* name;
        CKPoint start, end;
        int shortcut;
        bool solved;
    };
    const Case cases[] = {
        {"at a right angle", {0, 0}, {0, 10}, 1, true},
        {"at a right angle from just off the joint", {0, 4e-7}, {0, 10}, 1, true},
        {"from beyond the joint, the hit off its range", {0, 6e-7}, {0, 10}, -1, true},
        {"crossing away from the joint", {0, 1e-3}, {0, -10}, -1, false},
        {"on along the carrier", {0, 0}, {5, 0}, 1, true},
        {"folding back along the carrier", {0, 0}, {-4, 0}, 0, false},
        {"along the carrier past a gap of twice the model tolerance", {2e-5, 0}, {5, 0}, 1, true},
        {"along the carrier past a gap within the model tolerance", {5e-6, 0}, {5, 0}, 0, false},
        {"along the carrier from a little before the joint", {-2e-6, 0}, {5, 0}, 0, false},
        {"folding back, parting by under half the resolution", {0, 0}, {-4, 1.6e-8}, 0, false},
        {"folding back, parting by twice the resolution", {0, 0}, {-4, 8e-8}, -1, true},
    };
    // The pair asked as the loop's edges i and j, j next to i as neighbour says.
    auto check = [](const std::function<CKList*()>& build, int i, int j, int neighbour, int shortcut, bool solved) {
        CKList* loops = build();
        const auto* loop = static_cast<const CKLoop*>(ListFirstData(loops));
        EXPECT_EQ(LineLineNeighboursNoLink(EdgeOf(loop, i), EdgeOf(loop, j), neighbour), shortcut);
        EXPECT_EQ(LineLineNeighboursNoLinkSolved(EdgeOf(loop, i), EdgeOf(loop, j), neighbour), solved);
        FreeLoopList(loops);
        ExpectLinkedAtOnceAsPairByPair(build);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check([&] { return TwoEdgeLoop(CurveLineFromPoints({-10, 0}, {0, 0}), CurveLineFromPoints(c.start, c.end)); }, 0, 1,
              1, c.shortcut, c.solved);
    }
    // On a diagonal carrier the coordinate differences bound the first line's length only to
    // within a factor of the root of two: a gap of about the model tolerance leaves its bounds
    // open and the length decides; half of it or twice it the bounds decide.
    const double mt = ModelTol(), h = std::sqrt(0.5);
    const struct {
        double gap;  // in model tolerances, along the carrier beyond the joint
        int shortcut;
        bool solved;
    } gaps[] = {{0.5, 0, false}, {0.9, 0, false}, {0.99, 0, false}, {1.01, 1, true}, {1.1, 1, true}, {2.0, 1, true}};
    for (const auto& c : gaps) {
        SCOPED_TRACE(c.gap);
        const double g = c.gap * mt * h;
        check([&] { return TwoEdgeLoop(CurveLineFromPoints({-10, -10}, {0, 0}), CurveLineFromPoints({g, g}, {5, 5})); }, 0, 1,
              1, c.shortcut, c.solved);
    }
    // A short line folding back over the start of the line after it, whose common stretch starts
    // at the joint; one shorter than the model tolerance is a point to the overlap, which finds
    // none on the other line away from the joint.
    const struct {
        const char* name;
        double length;
        int shortcut;
        bool solved;
    } folds[] = {{"fold within the model tolerance", 5e-6, 0, false}, {"fold beyond it", 5e-5, 0, false},
                 {"fold and a stretch of twice the model tolerance", 2e-5, 0, false}};
    for (const auto& c : folds) {
        SCOPED_TRACE(c.name);
        check([&] { return TwoEdgeLoop(CurveLineFromPoints({c.length, 0}, {0, 0}), CurveLineFromPoints({0, 0}, {10, 0})); },
              1, 0, 2, c.shortcut, c.solved);
    }
}


// Whole lines, the second starting bit for bit where the first ends, answer from that joint at a
// clear angle and running on along one carrier, as the general way does, and so do lines joined
// at both ends or both starts, one edge running against its line, on along one carrier; lines it
// does not hold for, or too long a way from the origin, too short, or turning by too little to
// be either, are left to it. The model tolerance is 1e-5 here, joints within 50 x 1e-8.
TEST(LoopLinks, JoinedLinesAnswerAsTheGeneralWay) {
    ToleranceGuard guard;
    SetProgramTolerances();
    struct Case {
        const char* name;
        CKPoint a, b, c, d;  // the first line, then the second
        int shortcut;
        double firstEnd = 1.0;  // the first line's range end
        int against = 0;        // bit 1: the first edge runs against its line, bit 2: the second
        int neighbour = 1;
    };
    const Case cases[] = {
        {"at a right angle", {-10, 0}, {0, 0}, {0, 0}, {0, 10}, 1},
        {"at a slant far out, within the slack", {1e8 - 10, 0}, {1e8, 0}, {1e8, 0}, {1e8 + 3, 10}, 1},
        {"at a slant farther out, beyond it", {2e8 - 10, 0}, {2e8, 0}, {2e8, 0}, {2e8 + 3, 10}, -1},
        {"on along the carrier", {-10, 0}, {0, 0}, {0, 0}, {5, 0}, 1},
        {"on along a diagonal carrier", {-10, -10}, {0, 0}, {0, 0}, {5, 5}, 1},
        {"folding back along the carrier", {-10, 0}, {0, 0}, {0, 0}, {-4, 0}, -1},
        {"on along it, the second line 2.2 model tolerances long", {-10, 0}, {0, 0}, {0, 0}, {2.2e-5, 0}, 1},
        {"on along it, the second line 2 model tolerances long", {-10, 0}, {0, 0}, {0, 0}, {2e-5, 0}, -1},
        {"on along it, the first line 2 model tolerances long", {-2e-5, 0}, {0, 0}, {0, 0}, {5, 0}, -1},
        {"turning by more than the resolution, less than clearly", {-10, 0}, {0, 0}, {0, 0}, {5, 5e-6}, -1},
        {"the second starting a unit in the last place off the joint", {-9, 0}, {1, 0}, {std::nextafter(1.0, 2.0), 0}, {1, 10}, -1},
        {"the first line's range short of its end", {-10, 0}, {0, 0}, {0, 0}, {0, 10}, -1, 0.999},
        {"both edges reversed", {0, 0}, {-10, 0}, {0, 10}, {0, 0}, -1, 1.0, 3},
        {"asked as the joint before", {-10, 0}, {0, 0}, {0, 0}, {0, 10}, -1, 1.0, 0, 2},
        // One edge against its line: the lines join at both ends or both starts.
        {"on along the carrier, the second against its line", {-10, 0}, {0, 0}, {5, 0}, {0, 0}, 1, 1.0, 2},
        {"on along a diagonal, the second against its line", {-10, -10}, {0, 0}, {5, 5}, {0, 0}, 1, 1.0, 2},
        {"folding back, the second against its line", {-10, 0}, {0, 0}, {-4, 0}, {0, 0}, -1, 1.0, 2},
        {"at a right angle, the second against its line", {-10, 0}, {0, 0}, {0, 10}, {0, 0}, -1, 1.0, 2},
        {"on along far out, the second against its line, within the slack", {1e8 - 10, 0}, {1e8, 0}, {1e8 + 5, 0}, {1e8, 0}, 1, 1.0, 2},
        {"on along farther out, the second against its line, beyond it", {2e8 - 10, 0}, {2e8, 0}, {2e8 + 5, 0}, {2e8, 0}, -1, 1.0, 2},
        {"on along, the second against its line and 2 model tolerances long", {-10, 0}, {0, 0}, {2e-5, 0}, {0, 0}, -1, 1.0, 2},
        {"on along the carrier, the first against its line", {0, 0}, {-10, 0}, {0, 0}, {5, 0}, 1, 1.0, 1},
        {"folding back, the first against its line", {0, 0}, {-10, 0}, {0, 0}, {-4, 0}, -1, 1.0, 1},
        {"at a right angle, the first against its line", {0, 0}, {-10, 0}, {0, 0}, {0, 10}, -1, 1.0, 1},
        {"on along farther out, the first against its line", {2e8, 0}, {2e8 - 10, 0}, {2e8, 0}, {2e8 + 5, 0}, 1, 1.0, 1},
        {"on along, the first against its line and 2 model tolerances long", {0, 0}, {-2e-5, 0}, {0, 0}, {5, 0}, -1, 1.0, 1},
        {"turning by more than the resolution, the first against its line", {0, 0}, {-10, 0}, {0, 0}, {5, 5e-6}, -1, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&] {
            CKCurve* first = CurveLineFromPoints(c.a, c.b);
            first->end.value = c.firstEnd;
            CKList* edges = ListNew();
            ListAppend(edges, EdgeNew(nullptr, first, c.against & 1 ? -1 : 1));
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(c.c, c.d), c.against & 2 ? -1 : 1));
            CKList* loops = ListNew();
            ListAppend(loops, LoopNew(nullptr, edges));
            return loops;
        };
        CKList* loops = build();
        const auto* loop = static_cast<const CKLoop*>(ListFirstData(loops));
        CKEdge* e = EdgeOf(loop, 0);
        CKEdge* f = EdgeOf(loop, 1);
        EXPECT_EQ(JoinedLinesNoLink(e, f, c.neighbour), c.shortcut);
        const int general = LineLineNeighboursNoLinkGeneral(e, f, c.neighbour);
        EXPECT_EQ(LineLineNeighboursNoLink(e, f, c.neighbour), general);
        if (c.shortcut == 1) {
            EXPECT_EQ(general, 1);
            EXPECT_TRUE(LineLineNeighboursNoLinkSolved(e, f, c.neighbour));
        }
        FreeLoopList(loops);
        ExpectLinkedAtOnceAsPairByPair(build);
    }
}

// A crossing's type from the turn of its tangents, with and without normalising them, at turns
// on either side of the margin the quick sign keeps from the resolution (1e-8 here).
TEST(LoopLinks, CrossingTurnTypeMatchesTheNormalisedTangents) {
    ToleranceGuard guard;
    SetProgramTolerances();
    auto turned = [](CKPoint v, double sine, double scale) {
        const double c = std::sqrt(1.0 - sine * sine);
        return CKPoint{scale * (c * v.x - sine * v.y), scale * (sine * v.x + c * v.y)};
    };
    const struct {
        const char* name;
        CKPoint first;
        double sine, scale;
        int type;
    } cases[] = {
        {"a right turn to the left", {1, 0}, 1.0, 1.0, 16},
        {"a right turn to the right", {1, 0}, -1.0, 1.0, 8},
        {"three times the resolution", {1, 0}, 3e-8, 100.0, 16},
        {"twice it, within the margin", {1, 0}, 2e-8, 1.0, 16},
        {"twice it to the right", {1, 0}, -2e-8, 1.0, 8},
        {"seven tenths of it", {1, 0}, 0.7e-8, 1.0, 1},
        {"a diagonal, four times it", {0.5, 0.5}, 4e-8, 3.0, 16},
        {"a tangent too short to normalise", {1e-9, 0}, 1.0, 1.0, 1},
        {"no turn", {0, -2}, 0.0, 1.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKPoint second = turned(c.first, c.sine, c.scale);
        EXPECT_EQ(CrossingTurnType(c.first, second), c.type);
        EXPECT_EQ(CrossingTurnTypeNormalised(c.first, second), c.type);
    }
}

// Two lines' hit without CurveIntersect's list is the record that list holds, or none where it
// holds none; just off a range, where the list's clip may move the hit onto a line's end, it is
// left to the list. The resolution here is 1e-8; the first line runs along the x axis.
TEST(LoopLinks, LineCrossingHitMatchesTheIntersectionList) {
    ToleranceGuard guard;
    SetProgramTolerances();
    const struct {
        const char* name;
        CKPoint start, end;
        int quick;
    } cases[] = {
        {"crossing in the middle", {5, -5}, {5, 5}, 1},
        {"from a point on the line", {5, 0}, {5, 5}, 1},
        {"at a slant from within the resolution of it", {5, 5e-9}, {6, 10}, 1},
        {"from twice the resolution off it, the clip moving the hit onto its start", {5, 2e-9}, {5, 0.1}, -1},
        {"from twice the resolution off it, the clip dropping the hit", {5, 2e-7}, {5, 10}, -1},
        {"from beyond 300 times the resolution", {5, 1e-4}, {5, 10}, 0},
        {"parallel beside it", {0, 1}, {10, 1}, 0},
        {"over it", {2, 0}, {12, 0}, -1},
        {"boxes apart", {20, -1}, {20, 1}, 0},
    };
    CKCurve* line = CurveLineFromPoints({0, 0}, {10, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKCurve* other = CurveLineFromPoints(c.start, c.end);
        CKIntersection hit{};
        const int quick = LineCrossingHit(line, other, &hit);
        EXPECT_EQ(quick, c.quick);
        CKList* list = ListNew();
        const int n = CurveIntersect(line, other, list);
        if (quick == 0) {
            EXPECT_EQ(n, 0);
        }
        if (quick == 1 && n == 1) {
            const auto* x = static_cast<const CKIntersection*>(ListFirstData(list));
            EXPECT_EQ(x->point.x, hit.point.x);
            EXPECT_EQ(x->point.y, hit.point.y);
            EXPECT_EQ(x->distance, hit.distance);
            EXPECT_EQ(x->t1.value, hit.t1.value);
            EXPECT_EQ(x->t1.index, hit.t1.index);
            EXPECT_EQ(x->t2.value, hit.t2.value);
            EXPECT_EQ(x->t2.index, hit.t2.index);
            EXPECT_EQ(x->kind, hit.kind);
            EXPECT_EQ(x->flag, hit.flag);
        } else if (quick == 1) {
            ADD_FAILURE() << "the list holds " << n << " hits";
        }
        ListFreeWith(list, MemFree);
        CurveFree(other);
    }
    CurveFree(line);
}

// The quick area test says "clearly above the model tolerance" only where LoopSignedArea does.
TEST(LoopLinks, QuickAreaTestAnswersOnlyWhereTheAreaAgrees) {
    ToleranceGuard guard;
    SetProgramTolerances();
    auto rounded = [](double w, double h, double r) {
        // A rectangle with corner arcs of radius r, counter-clockwise.
        CKList* edges = ListNew();
        auto line = [&](CKPoint a, CKPoint b) { ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(a, b), 1)); };
        auto arc = [&](CKPoint k, CKPoint a, CKPoint b) { ListAppend(edges, EdgeNew(nullptr, CurveArcCentreStartEnd(k, a, b, 1), 1)); };
        line({r, 0}, {w - r, 0});
        arc({w - r, r}, {w - r, 0}, {w, r});
        line({w, r}, {w, h - r});
        arc({w - r, h - r}, {w, h - r}, {w - r, h});
        line({w - r, h}, {r, h});
        arc({r, h - r}, {r, h}, {0, h - r});
        line({0, h - r}, {0, r});
        arc({r, r}, {0, r}, {r, 0});
        return LoopNew(nullptr, edges);
    };
    struct Case {
        const char* name;
        std::function<CKLoop*()> build;
        bool quick;
    };
    const std::vector<Case> cases{
        {"rectangle", [] { return PolygonLoop(Rect(0, 0, 10, 2)); }, true},
        {"clockwise rectangle", [] { return PolygonLoop(Reversed(Rect(0, 0, 10, 2))); }, true},
        {"strip just above the tolerance", [] { return PolygonLoop(Rect(0, 0, 1, 2e-5)); }, true},
        {"strip just below it", [] { return PolygonLoop(Rect(0, 0, 1, 0.5e-5)); }, false},
        {"spike of no area", [] { return PolygonLoop({{0, 0}, {4, 0}, {2, 0}}); }, false},
        {"rounded rectangle", [&] { return rounded(10, 4, 1); }, true},
        // Its corners' boxes hold more than the area the lines enclose.
        {"rounded square of corners only", [&] { return rounded(2.2, 2.2, 1); }, false},
        {"circle", [] { return RegionDetachFirstLoop(CircleRegion({3, 1}, 2)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKLoop* loop = c.build();
        EXPECT_EQ(LoopAreaClearlyAboveTol(loop), c.quick);
        if (c.quick) {
            EXPECT_GT(std::fabs(LoopSignedArea(loop)), ModelTol());
        }
        LoopFree(loop);
    }
    EXPECT_FALSE(LoopAreaClearlyAboveTol(nullptr));
}

// For lines the quick area test's terms are LoopSignedArea's, bit for bit: at the height where the
// sum of those terms first clears the tolerance and the terms' millionth, and one unit in the last
// place below it, the test answers as that sum does. Strips far from the origin, with lines taken
// in reverse and lines over the middle of longer records.
TEST(LoopLinks, QuickAreaTestOfLinesIsTheirSignedAreasSum) {
    ToleranceGuard guard;
    SetProgramTolerances();
    struct Case {
        const char* name;
        CKPoint at;
        bool reversed, middles;
    };
    const Case cases[] = {{"strip", {0.25, 0.5}, false, false},
                          {"strip far out", {1234.5678, -987.125}, false, false},
                          {"strip with lines in reverse", {-31.7, 12.9}, true, false},
                          {"strip of record middles", {5.5, 77.25}, false, true},
                          {"strip of both", {-640.3, -0.7}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&c](double h) {
            const std::vector<CKPoint> p{{c.at.x, c.at.y},
                                         {c.at.x + 0.6, c.at.y + 0.1 * h},
                                         {c.at.x + 1.0, c.at.y},
                                         {c.at.x + 1.0, c.at.y + h},
                                         {c.at.x, c.at.y + h}};
            CKList* edges = ListNew();
            for (size_t i = 0; i < p.size(); ++i) {
                const CKPoint a = p[i], b = p[(i + 1) % p.size()];
                CKCurve* curve = CurveLineFromPoints(a, b);
                int sense = 1;
                if (c.middles && i % 2 == 0) {
                    auto* line = static_cast<CKLine*>(curve->geometry);
                    *line = CKLine{VecSub(VecScale(a, 2.0), b), VecSub(VecScale(b, 2.0), a)};
                    curve->start.value = 1.0 / 3.0;
                    curve->end.value = 2.0 / 3.0;
                    CurveUpdateBox(curve);
                }
                if (c.reversed && i % 2 == 1) {
                    CurveReverse(curve);
                    sense = -1;
                }
                ListAppend(edges, EdgeNew(nullptr, curve, sense));
            }
            CKLoop* loop = LoopNew(nullptr, edges);
            loop->closed = 1;
            return loop;
        };
        // The answer from LoopSignedArea's own terms, in the loop's order.
        auto bySum = [](const CKLoop* loop) {
            const CKPoint m = BoxCentre(&loop->box);
            double area = 0.0, size = 0.0;
            for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
                const double term = EdgeAreaTerm(static_cast<const CKEdge*>(NodeData(n)), m);
                area += term;
                size += std::fabs(term);
            }
            EXPECT_EQ(area, LoopSignedArea(loop));
            return std::fabs(area) > ModelTol() + 1e-6 * size;
        };
        auto at = [&](double h) {
            CKLoop* loop = build(h);
            const bool sum = bySum(loop);
            EXPECT_EQ(LoopAreaClearlyAboveTol(loop), sum) << h;
            LoopFree(loop);
            return sum;
        };
        double below = 0.1 * ModelTol(), above = 10.0 * ModelTol();
        ASSERT_FALSE(at(below));
        ASSERT_TRUE(at(above));
        while (std::nextafter(below, above) < above) {
            const double mid = below + (above - below) / 2;
            if (mid <= below || mid >= above) break;
            (at(mid) ? above : below) = mid;
        }
        at(below);
        at(above);
    }
}

TEST(LoopLinks, DegenerateInputLinksNothing) {
    EXPECT_EQ(LoopsLink(nullptr, nullptr, 0, false), 0);
    EXPECT_EQ(LoopListSelfLink(nullptr, true, false), 0);
    CKList* empty = ListNew();
    CKLoop* none = LoopNew(nullptr, empty);
    EXPECT_EQ(LoopsLink(none, none, 0, false), 0);
    EXPECT_EQ(PiecesTraceOneLoop(nullptr), nullptr);
    // A spike traced back and forth over itself: links or not, no crash and no hang.
    CKLoop* spike = PolygonLoop({{0, 0}, {4, 0}, {2, 0}});
    LoopsLink(spike, spike, 0, false);
    CKList* loops = ListNew();
    ListAppend(loops, spike);
    LoopListCleanLinks(loops);
    CKList* out = LoopListsTraceKept(loops, nullptr, nullptr);
    ListFreeWith(out, LoopFreeElement);
    ListFree(loops);
    FreeLoops({none, spike});
}

}  // namespace
}  // namespace velmora::kernel::test
