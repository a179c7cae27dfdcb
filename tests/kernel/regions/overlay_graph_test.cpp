// The piece graph and the loop overlay: the leftmost turn at a shared vertex, vertices shared
// within the tolerance, and the faces of two overlapping rib outlines against the polygons GEOS
// makes of the two noded boundaries.
#include "kernel/regions/overlay_graph.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/kernel_memory.h"
#include "peer_geometry.h"
#include "rib_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::kernel::test {
namespace {

// Builds graphs from a few lines or arcs and checks how ends become vertices, how a walk turns,
// and which faces and chains come out; then overlays two loops and compares the face areas with
// GEOS. Pieces go into a graph, which joins their ends within a tolerance, and tracing fills the
// graph's face list from its directed edges. Freeing a graph leaves its pieces alone, so the tests
// free the graph first and the pieces after it.
class PieceGraphTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramTolerances(); }
    ToleranceGuard guard_;
    Geos geos_;
};

// Each pair of points becomes a piece of its own; nothing links the pieces until a graph matches
// their ends. The caller owns both the list and the pieces.
CKList* LinePieces(const std::vector<std::pair<CKPoint, CKPoint>>& lines) {
    CKList* pieces = ListNew();
    for (const auto& [a, b] : lines) ListAppend(pieces, PieceNew(nullptr, CurveLineFromPoints(a, b)));
    return pieces;
}

TEST_F(PieceGraphTest, WalkTakesTheLeftmostTurnAtAFourWayVertex) {
    // Arriving at the origin from the west, the ways out go north, east and south.
    CKList* pieces = LinePieces({{{-1, 0}, {0, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, -1}}});
    // Four pieces have eight ends, but four of them meet at the origin, which leaves five
    // vertices.
    CKGraph* g = GraphNewFromPieces(pieces, 1e-7, false);
    ASSERT_EQ(ListCount(g->vertices), 5);
    // Direction 1 follows the first piece as drawn, so the walk arrives at the origin heading
    // east. North is then the sharpest left turn, and that is the second piece.
    CKDirectedEdge in{static_cast<CKGraphEdge*>(ListFirstData(g->edges)), 1};
    CKDirectedEdge* next = FaceNextEdge(&in);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->edge->piece, static_cast<CKPiece*>(NodeData(ListSecond(pieces))));
    // The step comes back in memory of its own, which the caller has to release.
    MemFree(next);
    GraphFree(g);
    ListFreeWith(pieces, PieceFreeElement);
}

TEST_F(PieceGraphTest, EndsWithinTheToleranceShareAVertex) {
    // The second line starts 5e-8 from the end of the first, half the tolerance of 1e-7, so the
    // two ends count as one vertex and the triangle closes.
    CKList* pieces = LinePieces({{{0, 0}, {1, 0}}, {{1.0 + 5e-8, 0}, {1, 1}}, {{1, 1}, {0, 0}}});
    CKGraph* g = GraphNewFromPieces(pieces, 1e-7, true);
    EXPECT_EQ(ListCount(g->vertices), 3);
    // The triangle inside, counter-clockwise, and the outside, clockwise.
    ASSERT_EQ(GraphTraceFaces(g), 2);
    EXPECT_EQ(ListCount(static_cast<CKList*>(ListFirstData(g->faces))), 3);
    // Both faces use the same three sides in opposite directions, so their areas are 0.5 and -0.5.
    // The small gap between the ends is the reason for the wider tolerance.
    EXPECT_NEAR(FaceSignedArea(static_cast<CKList*>(ListFirstData(g->faces))), 0.5, 1e-7);
    EXPECT_NEAR(FaceSignedArea(static_cast<CKList*>(ListLastData(g->faces))), -0.5, 1e-7);
    GraphFree(g);
    ListFreeWith(pieces, PieceFreeElement);
}

TEST_F(PieceGraphTest, OpenChainsAreWalkedFromTheirEnds) {
    CKList* pieces = LinePieces({{{0, 0}, {1, 0}}, {{1, 0}, {2, 1}}, {{2, 1}, {3, 1}}});
    CKGraph* g = GraphNewFromPieces(pieces, 1e-7, false);
    // The three lines meet end to end and leave two free ends, so they make one chain of three
    // edges, not one for each end.
    CKList* chains = GraphChains(g, nullptr);
    ASSERT_EQ(ListCount(chains), 1);
    EXPECT_EQ(ListCount(static_cast<CKList*>(ListFirstData(chains))), 3);
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) FaceFree(static_cast<CKList*>(NodeData(n)));
    ListFree(chains);
    GraphFree(g);
    ListFreeWith(pieces, PieceFreeElement);
}

TEST_F(PieceGraphTest, NextUnusedEdgeRunsWithTheBoundedSideOnItsLeft) {
    // A counter-clockwise triangle whose first piece is drawn backwards, from (1,0) to (0,0).
    CKList* pieces = LinePieces({{{1, 0}, {0, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 0}}});
    CKGraph* g = GraphNewFromPieces(pieces, 1e-7, false);
    auto* first = static_cast<CKGraphEdge*>(ListFirstData(g->edges));
    auto* second = static_cast<CKGraphEdge*>(NodeData(ListSecond(g->edges)));
    struct Step {
        int32_t firstUsed;    // bits of the first edge before the call
        bool afterFirst;      // search after the first edge's node
        CKGraphEdge* edge;    // expected, null for none
        int32_t direction;
    };
    // Bit 1 marks the drawn direction as used and bit 2 the reverse one. Drawn from (1,0) to
    // (0,0), the first piece has the triangle on its right, so direction -1 is preferred while
    // both are free. With both bits set the search moves on to the second edge.
    const Step steps[] = {
        {0, false, first, -1},  // both ways free: the way with the triangle on its left
        {2, false, first, 1},   // only the drawn way is left
        {3, false, second, 1},
        {0, true, second, 1},
    };
    for (const Step& s : steps) {
        // Only the first edge is reset for each row. The last two rows both expect the second
        // edge, so the search itself must not mark what it returns.
        first->used = s.firstUsed;
        CKDirectedEdge* d = GraphNextUnusedDirected(g, s.afterFirst ? ListHead(g->edges) : nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edge, s.edge);
        EXPECT_EQ(d->direction, s.direction);
        MemFree(d);
    }
    for (CKNode* n = ListHead(g->edges); n; n = NodeNext(n)) static_cast<CKGraphEdge*>(NodeData(n))->used = 3;
    EXPECT_EQ(GraphNextUnusedDirected(g, nullptr), nullptr);
    EXPECT_EQ(GraphNextUnusedDirected(nullptr, nullptr), nullptr);
    GraphFree(g);
    ListFreeWith(pieces, PieceFreeElement);
}

TEST_F(PieceGraphTest, CloseVerticesMergeAndTheirEdgesFollow) {
    // A triangle whose last side ends 0.01 short of where it started, one side an arc.
    CKList* curves = ListNew();
    ListAppend(curves, CurveLineFromPoints({0, 0}, {4, 0}));
    ListAppend(curves, CurveArcThreePoints({4, 0}, {3, 2.5}, {2, 3}));
    ListAppend(curves, CurveLineFromPoints({2, 3}, {0.01, 0}));
    CKGraph* g = GraphNewFromCurves(curves, 1e-7, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ListCount(g->vertices), 4);
    // The ends (0, 0) and (0.01, 0) lie within 0.1 of each other and become one vertex. The last
    // curve must then be moved to end at (0, 0), or the graph and its geometry would disagree.
    GraphMergeCloseVertices(g, 0.1);
    ASSERT_EQ(ListCount(g->vertices), 3);
    CKPoint end;
    CurveEndPoint(static_cast<CKPiece*>(ListLastData(g->pieces))->curve, &end);
    EXPECT_NEAR(end.x, 0.0, 1e-12);
    EXPECT_NEAR(end.y, 0.0, 1e-12);
    EXPECT_EQ(GraphTraceFaces(g), 2);
    CKList* taken = ListNew();
    // The curves leave their pieces here and are freed through the new list afterwards. The piece
    // list is read from the graph before the graph is freed, and the original list is released
    // without its elements.
    GraphTakeCurves(g->pieces, taken);
    EXPECT_EQ(ListCount(taken), 3);
    CKList* pieces = g->pieces;
    GraphFree(g);
    ListFreeWith(pieces, PieceFreeElement);
    ListFreeWith(taken, CurveFreeElement);
    ListFree(curves);
}

// Writes one point more than the ring has, and the index modulo the size makes the last a copy of
// the first, which closes the line. The ring must not be empty. The line takes over the coordinate
// sequence.
Geos::Geom BoundaryLine(const Geos& geos, const Ring& ring) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos.ctx(), static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i)
        GEOSCoordSeq_setXY_r(geos.ctx(), seq, static_cast<unsigned>(i), ring[i % ring.size()].x, ring[i % ring.size()].y);
    return geos.Own(GEOSGeom_createLineString_r(geos.ctx(), seq));
}

TEST_F(PieceGraphTest, OverlayOfTwoRibsMatchesGeosFaces) {
    int checked = 0;
    for (const char* name : {"aerosandbox_uiuc/naca23021.dat", "aerosandbox_uiuc/clarky.dat", "xoptfoil/naca_flyingwing.dat"}) {
        Rib rib;
        // An outline that cannot be made is skipped; the count at the end demands at least two, so
        // the test cannot pass by skipping them all.
        if (!MakeRib(velmora::test::SharedTestDataDir() / "airfoils" / name, &rib)) continue;
        ++checked;
        SCOPED_TRACE(name);
        Ring moved = rib.outline;
        for (CKPoint& p : moved) {
            p.x += 40.0;
            p.y += 3.0;
        }
        CKLoop* a = PolygonLoop(rib.outline);
        CKLoop* b = PolygonLoop(moved);
        LoopOrient(a, true);
        LoopOrient(b, true);
        CKList* faces = LoopsOverlay(a, b, nullptr);
        ASSERT_NE(faces, nullptr);
        // The union cuts both lines where they cross, which polygonizing needs, since it only
        // joins lines at shared ends.
        Geos::Geom noded = geos_.Union(BoundaryLine(geos_, rib.outline).get(), BoundaryLine(geos_, moved).get());
        const GEOSGeometry* input = noded.get();
        Geos::Geom polygons = geos_.Own(GEOSPolygonize_r(geos_.ctx(), &input, 1));
        std::vector<double> want, got;
        for (const auto& p : geos_.Parts(polygons.get())) want.push_back(p.area);
        for (CKNode* n = ListHead(faces); n; n = NodeNext(n)) got.push_back(RegionArea(static_cast<CKRegion*>(NodeData(n))));
        // The two sides list their faces in different orders, so the areas are paired by size,
        // largest first. That also makes want[0] the largest face, to which the tolerance is
        // scaled.
        std::sort(want.rbegin(), want.rend());
        std::sort(got.rbegin(), got.rend());
        auto show = [](const std::vector<double>& v) {
            std::string t;
            for (double x : v) t += std::to_string(x) + " ";
            return t;
        };
        ASSERT_EQ(got.size(), want.size()) << show(got) << "/ " << show(want);
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6 * want[0]) << i;
        FreeRegions(faces);
        LoopFree(a);
        LoopFree(b);
    }
    EXPECT_GE(checked, 2);
}

TEST_F(PieceGraphTest, OverlayWithoutASecondLoopReturnsTheList) {
    CKLoop* a = PolygonLoop(Rect(0, 0, 1, 1));
    // With a loop missing there is nothing to overlay, and the result is whatever list was passed
    // in: null stays null, and a given list comes back still empty.
    EXPECT_EQ(LoopsOverlay(a, nullptr, nullptr), nullptr);
    CKList* out = ListNew();
    EXPECT_EQ(LoopsOverlay(nullptr, a, out), out);
    EXPECT_EQ(ListCount(out), 0);
    ListFree(out);
    LoopFree(a);
}

}  // namespace
}  // namespace velmora::kernel::test
