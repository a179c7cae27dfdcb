// The loop offset on hand-checkable shapes: squares outward and inward, corner styles, open
// loops and their caps, per-edge distances, the junction classes, degenerate loops, and the
// input loop's direction and clean-up flag.
#include "kernel/regions/loop_offset.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_links.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/loop_probes.h"
#include "kernel/regions/offset_ends.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace velmora::kernel::test {
namespace {

class LoopOffsetTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramTolerances(); }
    ToleranceGuard guard_;
};

CKEdge* EdgeOf(const CKLoop* loop, int i = 0) {
    CKNode* n = ListHead(loop->edges);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKEdge*>(NodeData(n)) : nullptr;
}

CKLoop* LoopOf(const CKList* loops, int i = 0) {
    CKNode* n = ListHead(loops);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKLoop*>(NodeData(n)) : nullptr;
}

void FreeLoops(CKList* loops) { ListFreeWith(loops, LoopFreeElement); }

int CountType(const CKLoop* loop, CKCurveType type) {
    int n = 0;
    for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) n += static_cast<CKEdge*>(NodeData(k))->curve->type == type;
    return n;
}

// An open polyline loop through the points.
CKLoop* OpenPolyline(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
    return LoopNew(nullptr, edges);
}

TEST_F(LoopOffsetTest, SquareOutwardGetsFourQuarterArcsOfRadiusD) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
    CKList* out = LoopOffset(sq, 1.5, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    CKLoop* r = LoopOf(out);
    EXPECT_TRUE(r->closed);
    EXPECT_EQ(ListCount(r->edges), 8);
    EXPECT_EQ(CountType(r, kCurveLine), 4);
    ASSERT_EQ(CountType(r, kCurveArc), 4);
    for (CKNode* k = ListHead(r->edges); k; k = NodeNext(k)) {
        const CKCurve* c = static_cast<CKEdge*>(NodeData(k))->curve;
        if (c->type != kCurveArc) continue;
        EXPECT_NEAR(CurveArcRadius(c), 1.5, 1e-12);
        EXPECT_NEAR(std::fabs(CurveArcSweep(c)), kHalfPi, 1e-9);
    }
    EXPECT_NEAR(LoopSignedArea(r), 100.0 + 4 * 10 * 1.5 + kPi * 1.5 * 1.5, 1e-9);
    EXPECT_EQ(r->source, sq);
    EXPECT_EQ(LoopOrientation(sq), 0);
    FreeLoops(out);
    LoopFree(sq);
}

// Neighbouring corners of a diamond share one component of their tangents and differ in the
// other, which the hand-on of a corner's unit tangent to the next must tell apart: every corner
// arc turns about its vertex at the distance, outwards and (on the inner side) not at all.
TEST_F(LoopOffsetTest, DiamondCornerArcsTurnAboutTheirVertices) {
    const std::vector<CKPoint> vertices{{0, 0}, {10, -10}, {20, 0}, {10, 10}};
    CKLoop* diamond = PolygonLoop(vertices);
    for (const double d : {1.25, -1.25}) {
        CKList* out = LoopOffset(diamond, d, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ListCount(out), 1);
        const CKLoop* r = LoopOf(out);
        EXPECT_EQ(CountType(r, kCurveArc), d > 0 ? 4 : 0);
        for (CKNode* k = ListHead(r->edges); k; k = NodeNext(k)) {
            const CKCurve* c = static_cast<CKEdge*>(NodeData(k))->curve;
            if (c->type != kCurveArc) continue;
            CKPoint m{};
            ASSERT_TRUE(CurveArcCentre(c, &m));
            double nearest = 1e300;
            for (const CKPoint v : vertices) nearest = std::min(nearest, std::hypot(m.x - v.x, m.y - v.y));
            EXPECT_LT(nearest, 1e-9) << m.x << "," << m.y;
            EXPECT_NEAR(CurveArcRadius(c), d, 1e-12);
            EXPECT_NEAR(std::fabs(CurveArcSweep(c)), kHalfPi, 1e-9);
        }
        FreeLoops(out);
    }
    // As control polygons, each corner's three points stand at d from its vertex and at d sqrt 2.
    CKOffsetOptions* options = OffsetOptionsNew();
    options->cornerStyle = 1;
    CKList* out = LoopOffset(diamond, 1.25, options, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_EQ(CountType(LoopOf(out), kCurveLine), 12);
    for (CKNode* k = ListHead(LoopOf(out)->edges); k; k = NodeNext(k)) {
        CKPoint p{};
        ASSERT_TRUE(EdgeStartPoint(static_cast<CKEdge*>(NodeData(k)), &p));
        double nearest = 1e300;
        for (const CKPoint v : vertices) nearest = std::min(nearest, std::hypot(p.x - v.x, p.y - v.y));
        EXPECT_TRUE(std::fabs(nearest - 1.25) < 1e-9 || std::fabs(nearest - 1.25 * std::sqrt(2.0)) < 1e-9) << nearest;
    }
    FreeLoops(out);
    OffsetOptionsFree(options);
    LoopFree(diamond);
}

// An offset edge points at the input edge it was made from; the offsets of corners and caps,
// which the operation makes and frees again, leave the source empty rather than pointing at
// freed records.
TEST_F(LoopOffsetTest, OffsetEdgesPointOnlyAtInputEdges) {
    struct Case {
        const char* name;
        std::vector<CKPoint> points;
        bool closed;
        double distance;
        int cornerStyle;
    };
    const std::vector<CKPoint> ell{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    const std::vector<Case> cases{
        {"square outward, corner arcs", Rect(0, 0, 10, 10), true, 1.5, 0},
        {"square outward, control polygons", Rect(0, 0, 10, 10), true, 1.5, 2},
        {"L outward, trimmed at its inner corner", ell, true, 1.0, 0},
        {"L inward, trimmed at its outer corners", ell, true, -1.0, 1},
        {"open zigzag with caps", {{0, 0}, {5, 3}, {10, 0}, {15, 3}}, false, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKLoop* loop = c.closed ? PolygonLoop(c.points) : OpenPolyline(c.points);
        CKOffsetOptions* options = OffsetOptionsNew();
        options->cornerStyle = c.cornerStyle;
        CKList* out = LoopOffset(loop, c.distance, options, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_GT(ListCount(out), 0);
        std::vector<const CKEdge*> inputs;
        for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) inputs.push_back(static_cast<CKEdge*>(NodeData(k)));
        int fromInput = 0, withoutSource = 0;
        for (CKNode* n = ListHead(out); n; n = NodeNext(n))
            for (CKNode* k = ListHead(static_cast<CKLoop*>(NodeData(n))->edges); k; k = NodeNext(k)) {
                const CKEdge* e = static_cast<CKEdge*>(NodeData(k));
                if (!e->source) {
                    ++withoutSource;
                    continue;
                }
                EXPECT_NE(std::find(inputs.begin(), inputs.end(), e->source), inputs.end());
                ++fromInput;
            }
        EXPECT_GT(fromInput, 0);
        EXPECT_GT(withoutSource, 0);
        FreeLoops(out);
        OffsetOptionsFree(options);
        LoopFree(loop);
    }
}

TEST_F(LoopOffsetTest, SquareInwardKeepsSharpCornersAndVanishesPastHalfTheSide) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
    CKList* out = LoopOffset(sq, -2.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    CKLoop* r = LoopOf(out);
    EXPECT_EQ(CountType(r, kCurveArc), 0);
    EXPECT_EQ(ListCount(r->edges), 4);
    EXPECT_NEAR(LoopSignedArea(r), 36.0, 1e-9);
    EXPECT_EQ(LoopOrientation(r), 0);
    EXPECT_EQ(LoopOrientation(sq), 0) << "the input keeps its direction";
    FreeLoops(out);

    out = LoopOffset(sq, -5.5, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ListCount(out), 0);
    EXPECT_EQ(LoopOrientation(sq), 0);
    FreeLoops(out);
    LoopFree(sq);
}

TEST_F(LoopOffsetTest, CornerStylesTurnCornerArcsIntoControlPolygons) {
    struct Case {
        int style;
        int lines;
        double area;
    };
    const double d = 1.0, t = std::tan(kPi / 8.0);
    // Style 1: the corner lines meet at the offset square's corner; style 2: three lines cut it.
    const Case cases[] = {{1, 12, 12.0 * 12.0}, {2, 16, 12.0 * 12.0 - 4.0 * (1.0 - t) * (1.0 - t) / 2.0 * 2.0 / 2.0}};
    for (const Case& c : cases) {
        CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
        CKOffsetOptions* options = OffsetOptionsSetCornerStyle(nullptr, c.style);
        CKList* out = LoopOffset(sq, d, options, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ListCount(out), 1) << c.style;
        CKLoop* r = LoopOf(out);
        EXPECT_EQ(CountType(r, kCurveArc), 0) << c.style;
        EXPECT_EQ(CountType(r, kCurveLine), c.lines) << c.style;
        if (c.style == 1) {
            EXPECT_NEAR(LoopSignedArea(r), c.area, 1e-9);
        }
        FreeLoops(out);
        OffsetOptionsFree(options);
        LoopFree(sq);
    }
}

// Each corner's control polygon comes out as the one of its offset arc as a curve, to the bit:
// corners whose arcs end on an axis, on either zero, and corners off the axes, both styles. The
// corner at (-0, -0) of the last shape starts its arc at x = -0 in the record and at +0 as the
// curve evaluates it, and nothing matches that end away: the polygon's first line record must
// start where the curve does.
TEST_F(LoopOffsetTest, CornerPolygonsAreThoseOfTheirArcCurves) {
    const double nz = -0.0;
    const std::vector<CKPoint> shapes[] = {Rect(0, 0, 10, 10), Rect(nz, nz, 10, 10), Rect(0.5, -3.25, 10.5, 6.75),
                                           {{0.3, 0.1}, {9.7, 1.3}, {6.1, 8.9}, {-2.2, 5.5}},
                                           {{-10, 0}, {nz, nz}, {nz, 10}, {-10, 10}}};
    for (const auto& shape : shapes) {
        for (const int style : {1, 2}) {
            CKLoop* loop = PolygonLoop(shape);
            CKOffsetOptions* options = OffsetOptionsSetCornerStyle(nullptr, style);
            CKList* out = LoopOffset(loop, 1.0, options, nullptr);
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(ListCount(out), 1);
            const CKLoop* r = LoopOf(out);
            ASSERT_EQ(CountType(r, kCurveLine), static_cast<int>(shape.size()) * (style + 2));
            const size_t n = shape.size();
            for (size_t i = 0; i < n; ++i) {
                const CKPoint a = shape[(i + n - 1) % n], v = shape[i], b = shape[(i + 1) % n];
                CKPoint tIn{}, tOut{};
                ASSERT_TRUE(VecNormalise(VecSub(v, a), &tIn) && VecNormalise(VecSub(b, v), &tOut));
                CKCurve* corner = CurveCornerNew(v, tIn, tOut);
                CKCurve* arc = CurveOffset(corner, 1.0);
                ASSERT_NE(arc, nullptr);
                CKPoint want[4];
                const int k = CurveArcControlPolygon(arc, style == 1 ? 3 : 4, want);
                ASSERT_EQ(k, style + 2);
                // The inner points are the corner lines' own: the clean-up has nothing to match there.
                int found = 0;
                bool start = false;
                for (CKNode* e = ListHead(r->edges); e; e = NodeNext(e)) {
                    const CKEdge* edge = static_cast<const CKEdge*>(NodeData(e));
                    CKPoint p{}, q{};
                    ASSERT_TRUE(EdgeStartPoint(edge, &p) && EdgeEndPoint(edge, &q));
                    for (int j = 1; j + 1 < k; ++j)
                        found += (std::memcmp(&q, &want[j], sizeof q) == 0) + (std::memcmp(&p, &want[j], sizeof p) == 0);
                    // The record itself: an edge's evaluated start turns -0 into +0.
                    const auto* line = static_cast<const CKLine*>(edge->curve->geometry);
                    start = start || (edge->sense == 1 && std::memcmp(&line->start, &want[0], sizeof p) == 0);
                }
                EXPECT_EQ(found, 2 * (k - 2)) << "corner " << i << " style " << style;
                if (shape[0].x == -10 && i == 1) {
                    EXPECT_FALSE(std::signbit(want[0].x));
                    EXPECT_TRUE(start) << "style " << style;
                }
                CurveFree(arc);
                CurveFree(corner);
            }
            FreeLoops(out);
            OffsetOptionsFree(options);
            LoopFree(loop);
        }
    }
}

// The corner arcs' boxes are those CurveUpdateBox gives them, to the bit: arcs ending on an axis
// (on either zero, the last shape's at (-0, -0) starting at x = -0 in its record and +0 as the
// curve evaluates it) and off the axes, turns that take in an extreme of x or y and turns that
// do not.
TEST_F(LoopOffsetTest, CornerArcBoxesAreTheCurveUpdatesBoxes) {
    const double nz = -0.0;
    const std::vector<CKPoint> shapes[] = {Rect(0, 0, 10, 10), Rect(nz, nz, 10, 10), Rect(0.5, -3.25, 10.5, 6.75),
                                           {{0.3, 0.1}, {9.7, 1.3}, {4.1, 8.9}},
                                           {{0.3, 0.1}, {9.7, 1.3}, {10.9, 2.2}, {6.1, 8.9}, {-2.2, 5.5}},
                                           {{-10, 0}, {nz, nz}, {nz, 10}, {-10, 10}}};
    for (const auto& shape : shapes) {
        CKLoop* loop = PolygonLoop(shape);
        CKList* out = LoopOffset(loop, 1.0, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ListCount(out), 1);
        const CKLoop* r = LoopOf(out);
        ASSERT_EQ(CountType(r, kCurveArc), static_cast<int>(shape.size()));
        for (CKNode* e = ListHead(r->edges); e; e = NodeNext(e)) {
            CKCurve* curve = static_cast<CKEdge*>(NodeData(e))->curve;
            const CKBox kept = curve->box;
            CurveUpdateBox(curve);
            EXPECT_EQ(std::memcmp(&kept, &curve->box, sizeof kept), 0) << shape.size() << " " << shape[0].x;
        }
        FreeLoops(out);
        LoopFree(loop);
    }
}

TEST_F(LoopOffsetTest, TinyDistanceGivesAPlainCopy) {
    for (bool closed : {true, false}) {
        CKLoop* loop = closed ? PolygonLoop(Rect(0, 0, 3, 2)) : OpenPolyline({{0, 0}, {3, 0}, {3, 2}});
        CKList* out = LoopOffset(loop, 1e-6, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ListCount(out), 1);
        EXPECT_EQ(ListCount(LoopOf(out)->edges), ListCount(loop->edges));
        EXPECT_EQ(LoopOf(out)->closed, loop->closed);
        FreeLoops(out);
        LoopFree(loop);
    }
}

TEST_F(LoopOffsetTest, OpenLineOffsetLiesAtTheDistanceOnItsRight) {
    CKLoop* line = OpenPolyline({{0, 0}, {10, 0}, {10, 10}});
    CKList* out = LoopOffset(line, 1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    CKLoop* r = LoopOf(out);
    EXPECT_FALSE(r->closed);
    CKPoint s, e;
    LoopStartPoint(r, &s);
    LoopEndPoint(r, &e);
    EXPECT_NEAR(s.x, 0.0, 1e-9);
    EXPECT_NEAR(s.y, -1.0, 1e-9);
    EXPECT_NEAR(e.x, 11.0, 1e-9);
    EXPECT_NEAR(e.y, 10.0, 1e-9);
    EXPECT_EQ(CountType(r, kCurveArc), 1);
    for (CKNode* k = ListHead(r->edges); k; k = NodeNext(k))
        EXPECT_EQ(static_cast<CKEdge*>(NodeData(k))->flags & kEdgeCap, 0);
    FreeLoops(out);

    // To the left the inner corner is trimmed.
    out = LoopOffset(line, -1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    r = LoopOf(out);
    EXPECT_EQ(CountType(r, kCurveArc), 0);
    EXPECT_EQ(ListCount(r->edges), 2);
    LoopStartPoint(r, &s);
    LoopEndPoint(r, &e);
    EXPECT_NEAR(s.y, 1.0, 1e-9);
    EXPECT_NEAR(e.x, 9.0, 1e-9);
    EXPECT_NEAR(e.y, 10.0, 1e-9);
    CKPoint f = LoopFirstEdge(line) ? CKPoint{} : CKPoint{};
    EdgeStartPoint(LoopFirstEdge(line), &f);
    EXPECT_EQ(f.x, 0.0) << "the input keeps its direction";
    FreeLoops(out);
    LoopFree(line);
}

TEST_F(LoopOffsetTest, CleanedLoopIsNotCleanedAgain) {
    // A side split into a long and a very short collinear part: the clean-up merges them, but
    // not on a loop whose flag says it was done.
    CKLoop* loop = PolygonLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.0005}});
    loop->flags |= kLoopEndsMatched;
    CKList* out = LoopOffset(loop, 1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ListCount(loop->edges), 5);
    EXPECT_EQ(LoopOf(out)->flags & kLoopEndsMatched, kLoopEndsMatched);
    FreeLoops(out);
    loop->flags = 0;
    out = LoopOffset(loop, 1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ListCount(loop->edges), 4);
    EXPECT_EQ(loop->flags & kLoopEndsMatched, kLoopEndsMatched);
    FreeLoops(out);
    LoopFree(loop);
}

TEST_F(LoopOffsetTest, JunctionClasses) {
    struct Case {
        const char* name;
        std::vector<CKPoint> points;
        int32_t cls;
        int32_t reason;
    };
    const double a = 0.005 * kPi / 180.0;
    const Case cases[] = {
        {"left turn", {{0, 0}, {1, 0}, {1, 1}}, kJunctionConvex, 2},
        {"right turn", {{0, 0}, {1, 0}, {1, -1}}, kJunctionConcave, 10},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, kJunctionTangent, 11},
        {"0.005 degree left", {{0, 0}, {1, 0}, {1 + std::cos(a), std::sin(a)}}, kJunctionTangent, 11},
        {"spike", {{0, 0}, {1, 0}, {0.5, 0}}, kJunctionConcave, 4},
    };
    for (const Case& c : cases) {
        CKLoop* loop = OpenPolyline(c.points);
        CKJunctionInfo info;
        OffsetJunctionInfo(EdgeOf(loop, 0), EdgeOf(loop, 1), &info);
        EXPECT_EQ(info.junctionClass, c.cls) << c.name;
        EXPECT_EQ(info.reason, c.reason) << c.name;
        EXPECT_EQ(OffsetClassifyJunction(EdgeOf(loop, 0), EdgeOf(loop, 1)), c.cls) << c.name;
        EXPECT_EQ(EdgeOf(loop, 0)->junctionClass, c.cls) << c.name;
        if (c.reason == 4) {
            EXPECT_EQ(info.c1, 0);
            EXPECT_EQ(info.c2, 0);
        } else {
            EXPECT_EQ(info.c1, -99);
            EXPECT_EQ(info.k1, -99.0);
        }
        LoopFree(loop);
    }
}

// The curvature sub-table: edges that double back at (2, 0), the first arriving along +x, the
// second leaving along -x. h picks an arc from (2, 0) leaving along -x to (0, h) (0: a line); the
// first edge runs that arc backwards. A larger |h| curves more.
TEST_F(LoopOffsetTest, DoublingBackJunctionsUseCurvature) {
    struct Case {
        const char* name;
        double h1;
        double h2;
        int32_t cls;
        int32_t reason;
    };
    const Case cases[] = {
        {"line, left arc", 0.0, -1.0, kJunctionConcave, 4},
        {"line, right arc", 0.0, 1.0, kJunctionConvex, 6},
        {"strong left, weak right", 1.0, 0.2, kJunctionConcave, 5},
        {"right arc, line", -1.0, 0.0, kJunctionConvex, 7},
        {"weak right, strong left", -0.2, -1.0, kJunctionConcave, 8},
        {"strong right, weak left", -1.0, -0.2, kJunctionConvex, 9},
    };
    auto arc = [](double h) { return CurveArcTangentPoints({2, 0}, {-1, 0}, {0, h}); };
    for (const Case& c : cases) {
        CKEdge* e1 = c.h1 == 0.0 ? EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {2, 0}), 1) : EdgeNew(nullptr, arc(c.h1), -1);
        CKEdge* e2 = c.h2 == 0.0 ? EdgeNew(nullptr, CurveLineFromPoints({2, 0}, {0, 0}), 1) : EdgeNew(nullptr, arc(c.h2), 1);
        ASSERT_NE(e1->curve, nullptr);
        ASSERT_NE(e2->curve, nullptr);
        CKJunctionInfo info;
        OffsetJunctionInfo(e1, e2, &info);
        EXPECT_EQ(info.junctionClass, c.cls) << c.name;
        EXPECT_EQ(info.reason, c.reason) << c.name;
        EXPECT_NE(info.c1, -99) << c.name;
        EdgeFree(e1);
        EdgeFree(e2);
    }
}

TEST_F(LoopOffsetTest, PerEdgeDistancesJoinWithTransitions) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
    CKOffsetOptions* options = OffsetOptionsNew();
    // The top side (third edge) moves out by 3, the others by 1.
    EdgeDistanceListAddTo(EdgeOf(sq, 2), CKPoint{0, 0}, 3.0, &options->distances);
    CKList* out = LoopOffset(sq, 1.0, options, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    CKLoop* r = LoopOf(out);
    EXPECT_TRUE(r->closed);
    CKBox b = r->box;
    EXPECT_NEAR(b.ymax, 13.0, 1e-9);
    EXPECT_NEAR(b.ymin, -1.0, 1e-9);
    EXPECT_NEAR(b.xmin, -1.0, 1e-9);
    EXPECT_NEAR(b.xmax, 11.0, 1e-9);
    // Every vertex of the result lies at the distance of the edge it faces.
    for (CKNode* k = ListHead(r->edges); k; k = NodeNext(k)) {
        CKPoint p;
        EdgeStartPoint(static_cast<CKEdge*>(NodeData(k)), &p);
        EXPECT_TRUE(OffsetPointValid(sq, 1.0, options, p) || p.y > 10.0) << Str(p);
    }
    FreeLoops(out);
    OffsetOptionsFree(options);
    LoopFree(sq);
}

TEST_F(LoopOffsetTest, DegenerateLoopsGiveNullOrEmpty) {
    std::vector<CKLoop*> loops = {
        PolygonLoop({{0, 0}, {5, 0}}),                       // a line traced back and forth
        PolygonLoop({{0, 0}, {5, 0}, {10, 0}}),              // zero area
        PolygonLoop({{0, 0}, {5, 0}, {5, 5}, {5, -3}, {5, 5}, {0, 5}}),  // a spike
        OpenPolyline({{0, 0}, {5, 0}, {0, 0}}),              // an open line doubling back
        OpenPolyline({{1, 1}, {1, 1}}),                      // one edge of zero length
    };
    for (CKLoop* loop : loops) {
        for (double d : {1.0, -1.0, 0.3}) {
            CKList* out = LoopOffset(loop, d, nullptr, nullptr);
            if (out) {
                for (CKNode* k = ListHead(out); k; k = NodeNext(k))
                    EXPECT_GE(ListCount(static_cast<CKLoop*>(NodeData(k))->edges), 1);
                FreeLoops(out);
            }
        }
        LoopFree(loop);
    }
    EXPECT_EQ(LoopOffset(nullptr, 1.0, nullptr, nullptr), nullptr);
    CKLoop* empty = LoopNew(nullptr, ListNew());
    EXPECT_EQ(LoopOffset(empty, 1.0, nullptr, nullptr), nullptr);
    LoopFree(empty);
}

TEST_F(LoopOffsetTest, CapsMarkedOnAnOpenLoop) {
    CKLoop* line = OpenPolyline({{0, 0}, {10, 0}});
    ASSERT_TRUE(OffsetAddCapsMarked(line));
    ASSERT_EQ(ListCount(line->edges), 3);
    EXPECT_EQ(EdgeOf(line, 0)->flags, kEdgeCap);
    EXPECT_EQ(EdgeOf(line, 2)->flags, kEdgeEndCap);
    EXPECT_EQ(EdgeOf(line, 0)->junctionClass, kJunctionTangent);
    EXPECT_EQ(EdgeOf(line, 1)->junctionClass, kJunctionTangent);
    EXPECT_EQ(EdgeOf(line, 0)->curve->type, kCurveCorner);
    LoopFree(line);
    CKLoop* sq = PolygonLoop(Rect(0, 0, 1, 1));
    EXPECT_FALSE(OffsetAddCapsMarked(sq));
    LoopFree(sq);
}

// A control polygon runs from the arc's start to its end as the curve queries give them to the
// bit, its end read from the record where that is the evaluation: through zero and signed-zero
// coordinates, huge ones, an overflowed bulge and ranges ending short of the record's end.
TEST_F(LoopOffsetTest, ControlPolygonsEndWhereTheirArcsDo) {
    struct Case {
        CKPoint a, b;
        double bulge, to;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{1.3, 2.9}, {7.1, -0.4}, 0.37, 1.0},     {{1.3, 2.9}, {7.1, -0.4}, -0.81, 1.0},
        {{0.0, 2.0}, {3.0, -0.0}, 0.5, 1.0},      {{2.0, 1.0}, {-0.0, 0.0}, -0.3, 1.0},
        {{1e300, 2.0}, {-1e300, 2.5}, 0.2, 1.0},  {{2.0, 1.0}, {4.0, 3.0}, 0.5, 0.7},
        {{2.0, 1.0}, {4.0, 3.0}, inf, 1.0},
    };
    for (const Case& c : cases) {
        CKCurve* arc = CurveArcFromBulge(c.a, c.b, 0.5);
        ASSERT_NE(arc, nullptr);
        static_cast<CKArc*>(arc->geometry)->segment.bulge = c.bulge;
        arc->end.value = c.to;
        CKPoint s{}, e{};
        const bool ends = CurveStartPoint(arc, &s) && CurveEndPoint(arc, &e);
        for (int n : {3, 4}) {
            CKPoint pts[4];
            const int k = CurveArcControlPolygon(arc, n, pts);
            if (k == 0) continue;
            ASSERT_TRUE(ends);
            EXPECT_EQ(std::memcmp(&pts[0], &s, sizeof s), 0) << c.a.x << " bulge " << c.bulge;
            EXPECT_EQ(std::memcmp(&pts[k - 1], &e, sizeof e), 0) << c.b.x << "," << c.b.y << " bulge " << c.bulge << " to " << c.to;
        }
        CurveFree(arc);
    }
    // A quarter circle's three-point polygon turns at the crossing of its end tangents.
    CKCurve* quarter = CurveArcFromBulge({1, 0}, {0, 1}, std::tan(0.25 * 0.5 * 3.141592653589793));
    CKPoint pts[4];
    ASSERT_EQ(CurveArcControlPolygon(quarter, 3, pts), 3);
    EXPECT_NEAR(pts[1].x, 1.0, 1e-12);
    EXPECT_NEAR(pts[1].y, 1.0, 1e-12);
    ASSERT_EQ(CurveArcControlPolygon(quarter, 4, pts), 4);
    CurveFree(quarter);
}

// The offsets' own end points and tangents must be those of the edge queries to the bit, signs of
// zero too: lines at any parameter, arcs at their ends and inside, reversed, through a zero
// coordinate, a second half-turn and a zero-radius arc; and a loop's closed flag from them.
TEST_F(LoopOffsetTest, EdgeEndsMatchTheEdgeQueriesBitForBit) {
    struct Case {
        CKCurve* curve;
        double from, to;  // parameter range set on the curve; NaN keeps the constructor's
    };
    const double keep = std::nan("");
    // A record whose bulge has overflowed: its ends evaluate to no number at all.
    auto overflowed = [](CKCurve* arc, double bulge) {
        if (arc) static_cast<CKArc*>(arc->geometry)->segment.bulge = bulge;
        return arc;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {CurveLineFromPoints({0.1, -3.7}, {12.9, 4.3}), keep, keep},
        {CurveLineFromPoints({0.1, -3.7}, {12.9, 4.3}), 0.137, 0.861},
        {CurveLineFromPoints({-0.0, 2.0}, {0.0, -5.0}), keep, keep},
        {CurveLineFromPoints({1e-17, 3.0}, {-1e-17, 3.0}), 0.25, 1.0},
        {CurveArcFromBulge({1.3, 2.9}, {7.1, -0.4}, 0.37), keep, keep},
        {CurveArcFromBulge({1.3, 2.9}, {7.1, -0.4}, -0.81), keep, keep},
        {CurveArcFromBulge({1.3, 2.9}, {7.1, -0.4}, 0.37), 0.21, 0.93},
        {CurveArcFromBulge({0.0, 2.0}, {3.0, -0.0}, 0.5), keep, keep},
        {CurveArcFromBulge({-0.0, 1.0}, {0.0, -1.0}, 1.0), 0.0, 1.6},
        {CurveArcFromBulge({2.0, 1.0}, {4.0, 1.0}, 1.0), 0.4, 2.0},
        {CurveArcFromBulge({2.0, 1.0}, {4.0, 1.0}, 1e-20), keep, keep},
        {overflowed(CurveArcFromBulge({2.0, 1.0}, {4.0, 3.0}, 0.5), inf), keep, keep},
        {overflowed(CurveArcFromBulge({2.0, 1.0}, {4.0, 3.0}, 0.5), -inf), keep, keep},
        {overflowed(CurveArcFromBulge({2.0, 1.0}, {4.0, 3.0}, 0.5), 1e200), keep, keep},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.curve, nullptr);
        if (!std::isnan(c.from)) {
            c.curve->start.value = c.from;
            c.curve->end.value = c.to;
        }
        for (int zero = 0; zero < (c.curve->type == kCurveArc ? 2 : 1); ++zero) {
            if (zero) static_cast<CKArc*>(c.curve->geometry)->zeroRadius = 1;
            for (int sense : {1, -1}) {
                CKEdge* e = EdgeNew(nullptr, c.curve, sense);
                CKPoint a{}, b{}, fa{}, fb{};
                ASSERT_TRUE(EdgeStartPoint(e, &a));
                ASSERT_TRUE(EdgeEndPoint(e, &b));
                ASSERT_TRUE(EdgeStartPointFast(e, &fa));
                ASSERT_TRUE(EdgeEndPointFast(e, &fb));
                EXPECT_EQ(std::memcmp(&a, &fa, sizeof a), 0) << c.from << " sense " << sense << " zero " << zero;
                EXPECT_EQ(std::memcmp(&b, &fb, sizeof b), 0) << c.to << " sense " << sense << " zero " << zero;
                const CKParam mid{0.5 * (c.curve->start.value + c.curve->end.value), 0};
                CKPoint ta{}, tb{}, tm{}, fta{}, ftb{}, ftm{};
                ASSERT_EQ(EdgeStartTangent(e, &ta), EdgeStartTangentFast(e, &fta));
                ASSERT_EQ(EdgeEndTangent(e, &tb), EdgeEndTangentFast(e, &ftb));
                ASSERT_EQ(EdgeTangentAt(e, &mid, &tm), EdgeTangentAtFast(e, &mid, &ftm));
                EXPECT_EQ(std::memcmp(&ta, &fta, sizeof ta), 0) << c.from << " sense " << sense;
                EXPECT_EQ(std::memcmp(&tb, &ftb, sizeof tb), 0) << c.to << " sense " << sense;
                EXPECT_EQ(std::memcmp(&tm, &ftm, sizeof tm), 0) << mid.value << " sense " << sense;
                e->curve = nullptr;
                EdgeFree(e);
            }
        }
        CurveFree(c.curve);
    }
    EXPECT_FALSE(EdgeStartPointFast(nullptr, nullptr));
    // A loop closed as LoopUpdateClosed finds it: ends together, a hair apart, a tolerance apart.
    const double m = ModelTol();
    for (double gap : {0.0, 0.5 * m, m, 1.01 * m, 3.0}) {
        CKLoop* loop = OpenPolyline({{0, 0}, {4, 0}, {4, 3}, {gap, 0.25 * gap}});
        for (int turn = 0; turn < 2; ++turn) {
            if (turn) LoopReverse(loop);
            loop->closed = 7;
            const bool fast = LoopUpdateClosedFast(loop);
            const uint8_t flag = loop->closed;
            loop->closed = 7;
            EXPECT_EQ(fast, LoopUpdateClosed(loop)) << gap;
            EXPECT_EQ(flag, loop->closed) << gap;
        }
        LoopFree(loop);
    }
    CKLoop* empty = LoopNew(nullptr, ListNew());
    EXPECT_FALSE(LoopUpdateClosedFast(empty));
    LoopFree(empty);
}

// The links of an open chain's edges, each as its edge's and its mate's places in the chain,
// parameter, point and status.
std::vector<std::vector<double>> ChainLinks(const CKLoop* chain) {
    auto indexOf = [&](const CKEdge* e) {
        int i = 0;
        for (CKNode* n = ListHead(chain->edges); n; n = NodeNext(n), ++i)
            if (NodeData(n) == e) return i;
        return -1;
    };
    std::vector<std::vector<double>> out;
    for (CKNode* n = ListHead(chain->links); n; n = NodeNext(n)) {
        const auto* l = static_cast<const CKLink*>(NodeData(n));
        out.push_back({double(indexOf(l->edge)), l->mate ? double(indexOf(l->mate->edge)) : -9.0, l->param.value,
                       l->point.x, l->point.y, double(l->status)});
    }
    return out;
}

// An open chain through the points linked with itself by the sweep, and the same chain linked
// pair by pair: the same links.
// The chain is a polyline through the points, or with gaps: the lines from each point of an even
// place to the next.
void ExpectSelfLinksAsPairwise(const std::vector<CKPoint>& points, const std::string& what, bool gaps = false) {
    auto chain = [&]() {
        if (!gaps) return OpenPolyline(points);
        CKList* edges = ListNew();
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
        return LoopNew(nullptr, edges);
    };
    CKLoop* swept = chain();
    CKList* list = ListNew();
    ListAppend(list, swept);
    LoopListSelfLink(list, true, false);
    CKLoop* plain = chain();
    const int n = ListCount(plain->edges);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) EdgesLink(EdgeOf(plain, i), EdgeOf(plain, j), 0, false);
    EXPECT_EQ(ChainLinks(swept), ChainLinks(plain)) << what;
    LoopFreeLinks(swept);
    LoopFreeLinks(plain);
    ListFreeWith(list, LoopFreeElement);
    LoopFree(plain);
}

// The self-links of a chain whose second line runs on the first one's carrier must be those the
// plain pairwise linking gives: touching end to start, a hair apart or into each other, doubling
// back over it, and a line that only touches the carrier.
TEST_F(LoopOffsetTest, CollinearNeighboursLinkAsThePairwiseLinking) {
    const double m = ModelTol();
    const std::vector<std::vector<CKPoint>> chains = {
        {{0, 0}, {10, 0}, {20, 0}, {20, 5}},
        {{0, 0}, {10, 0}, {4, 0}, {4, 5}},
        {{0, 0}, {10, 0}, {10.5 * m + 10, 0}, {20, 0}, {20, 3}},
        {{0, 0}, {3, 4}, {6, 8}, {0, 9}},
        {{0, 0}, {10, 0}, {10, 0.4 * m}, {20, 0.4 * m}},
        {{0, 0}, {10, 0}, {10 - 0.3 * m, 0}, {20, 0}},
        {{5, 0}, {0, 0}, {10, 0}, {10, 5}},
    };
    for (size_t c = 0; c < chains.size(); ++c) ExpectSelfLinksAsPairwise(chains[c], "collinear " + std::to_string(c));
}

// The sweep takes the edges by their boxes' left ends, merging the runs along the outline or
// sorting many short ones: either way it must link every pair the plain double loop links.
TEST_F(LoopOffsetTest, SelfLinksOfRunsAndScatteredEdgesAsThePairwiseLinking) {
    std::vector<CKPoint> sawtooth, scattered, star;
    for (int i = 0; i <= 40; ++i) sawtooth.push_back({i * 0.5, std::sin(i * 0.7)});
    for (int i = 40; i >= 0; --i) sawtooth.push_back({i * 0.5 + 0.1, 0.8 * std::cos(i * 0.9)});
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < 40; ++i) scattered.push_back({10 * next(), 10 * next()});
    for (int i = 0; i <= 10; ++i) star.push_back({std::cos(i * 4 * kPi / 5), std::sin(i * 4 * kPi / 5)});
    ExpectSelfLinksAsPairwise(sawtooth, "sawtooth");
    ExpectSelfLinksAsPairwise(scattered, "scattered");
    ExpectSelfLinksAsPairwise(star, "star");
    // Neighbours in the chain that do not meet end to start: crossing each other inside, at an
    // end, a hair past an end, and clearly past it.
    const double m = ModelTol();
    ExpectSelfLinksAsPairwise({{0, 0}, {10, 0}, {5, -1}, {5, 5}, {6, 5}, {6, -3}, {10, -3}, {10, 4}}, "gaps", true);
    ExpectSelfLinksAsPairwise({{0, 0}, {10, 0}, {10 + 0.5 * m, -1}, {10 + 0.5 * m, 5}, {10 + 5e-9, 4}, {-1, 4}}, "ends", true);
    ExpectSelfLinksAsPairwise({{0, 0}, {10, 0}, {10.5, -1}, {10.5, 5}, {11, 0}, {11, 7}}, "past", true);
}

// The clean-up of the offsets' results must keep or drop a short arc exactly as the plain
// clean-up of an edge list does: chords a hair either side of the tolerance, flat and full
// bulges, chords along either axis.
TEST_F(LoopOffsetTest, ResultCleanUpTreatsArcsNearTheToleranceAsThePlainCleanUp) {
    const double tol = 0.01;
    struct Case {
        double chord;  // times the tolerance
        double bulge;
        bool upright;  // the chord runs along y
        double end = 1.0;  // the arc's end parameter
        bool zeroRadius = false;
    };
    const Case cases[] = {{1 + 1e-11, 0.3, false}, {1 - 1e-11, 0.3, false}, {1 + 1e-6, 1e-9, false},
                          {0.9, 0.3, true},        {0.999, 0.05, false},    {1 + 1e-13, -0.5, true},
                          {1.5, 1.0, false},       {0.5, 1.0, true},        {3.0, 0.4, false, 0.2},
                          {3.0, 0.4, true, 1.0, true}};
    for (const Case& c : cases) {
        const double leg = c.chord * tol;
        const CKPoint a{2.0, 0.0}, b = c.upright ? CKPoint{2.0, leg} : CKPoint{2.0 + leg, 0.0};
        auto build = [&]() {
            CKList* edges = ListNew();
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, a), 1));
            CKCurve* arc = CurveArcFromBulge(a, b, c.bulge);
            arc->end.value = c.end;
            static_cast<CKArc*>(arc->geometry)->zeroRadius = c.zeroRadius;
            ListAppend(edges, EdgeNew(nullptr, arc, 1));
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(b, {b.x + 3, b.y + 2}), 1));
            ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({b.x + 3, b.y + 2}, {0, 0}), 1));
            return edges;
        };
        CKLoop* loop = LoopNew(nullptr, build());
        CKList* plain = build();
        LoopMatchEnds(loop, tol);
        EdgesMatchEnds(plain, tol);
        ASSERT_EQ(ListCount(loop->edges), ListCount(plain)) << c.chord << " " << c.bulge;
        for (CKNode *n = ListHead(loop->edges), *k = ListHead(plain); n; n = NodeNext(n), k = NodeNext(k)) {
            const CKCurve* x = static_cast<CKEdge*>(NodeData(n))->curve;
            const CKCurve* y = static_cast<CKEdge*>(NodeData(k))->curve;
            ASSERT_EQ(x->type, y->type);
            const size_t size = x->type == kCurveLine ? sizeof(CKLine) : sizeof(CKBulgeSegment);
            EXPECT_EQ(std::memcmp(x->geometry, y->geometry, size), 0) << c.chord << " " << c.bulge;
        }
        LoopFree(loop);
        ListFreeWith(plain, EdgeFreeElement);
    }
}

// A loop's box is its start point's box grown by every curve's box as BoxUnion grows it, to the
// sign of a zero: the offsets' results and chains are boxed many times over.
TEST_F(LoopOffsetTest, LoopBoxIsTheUnionOfItsCurvesBoxesToTheBit) {
    const double nz = -0.0;
    const std::vector<std::vector<CKPoint>> rings = {
        {{nz, nz}, {1, 0}, {1, 1}, {0, 1}},
        {{0, 0}, {nz, 2}, {nz, nz}, {3, nz}},
        {{0, nz}, {nz, 0}, {-1, -1}},
        {{1e-300, -1e-300}, {nz, 5}, {-2, 0}},
        {{2, 3}, {-1, 4}, {-3, -2}, {5, -1}, {1.5, 0.25}},
    };
    for (size_t r = 0; r < rings.size(); ++r) {
        CKLoop* loop = OpenPolyline(rings[r]);
        ListAppend(loop->edges, EdgeNew(loop, CurveLineFromPoints(rings[r].back(), rings[r].front()), 1));
        for (int turn = 0; turn < 2; ++turn) {
            if (turn) LoopReverse(loop);
            CKBox expected{};
            CKPoint s{};
            ASSERT_TRUE(EdgeStartPoint(EdgeOf(loop), &s));
            BoxFromPoint(s, &expected);
            for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
                BoxUnion(&expected, &static_cast<CKEdge*>(NodeData(n))->curve->box);
            LoopUpdateBox(loop);
            EXPECT_EQ(std::memcmp(&expected, &loop->box, sizeof expected), 0) << "ring " << r << " turn " << turn;
        }
        LoopFree(loop);
    }
}

// Every bit of an offset's loops, in order: each edge's sense, curve type, box and ends.
std::vector<double> OffsetBits(const CKList* loops) {
    std::vector<double> bits;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const CKLoop* loop = static_cast<const CKLoop*>(NodeData(n));
        bits.push_back(ListCount(loop->edges));
        for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) {
            const CKEdge* e = static_cast<const CKEdge*>(NodeData(k));
            CKPoint s{}, f{};
            EdgeStartPoint(e, &s);
            EdgeEndPoint(e, &f);
            const CKBox& b = e->curve->box;
            bits.insert(bits.end(), {double(e->sense), double(e->curve->type), b.xmin, b.ymin, b.xmax, b.ymax, s.x, s.y, f.x, f.y});
        }
    }
    return bits;
}

// An offset of a loop of 16 edges or more asks its first few nearest points of the lists of
// their cells, gathered from the loop, and a cell asked again answers from the list it gathered
// (turned back with the loop where an inward offset reverses it). Nothing gathered for one
// offset answers for the next: each shape comes out to the bit as it does alone, whatever was
// offset before it, and each result starts where the search of the whole loop finds it valid.
TEST_F(LoopOffsetTest, GatheredCellListsAnswerOnlyTheirOwnOffset) {
    auto star = [](int tips, double outer, double inner, CKPoint c) {
        std::vector<CKPoint> p;
        for (int i = 0; i < 2 * tips; ++i) {
            const double a = kPi * i / tips, r = i % 2 ? inner : outer;
            p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        return p;
    };
    const std::vector<std::vector<CKPoint>> shapes = {
        star(12, 10.0, 6.0, {0.0, 0.0}), star(20, 10.0, 9.5, {0.5, 0.25}), star(9, 10.0, 3.0, {0.25, -0.5}),
        star(8, 10.0, 10.0 * std::cos(kPi / 8.0), {1.0, 1.0}),  // a regular 16-gon: the fewest edges indexed
    };
    const double distances[] = {1.0, -1.0, -0.5, 2.5};
    for (int style = 0; style < 2; ++style) {
        CKOffsetOptions* options = OffsetOptionsSetCornerStyle(nullptr, style);
        for (double d : distances) {
            std::vector<std::vector<double>> alone;
            for (const auto& shape : shapes) {
                CKLoop* loop = PolygonLoop(shape);
                CKList* out = LoopOffset(loop, d, options, nullptr);
                ASSERT_NE(out, nullptr);
                alone.push_back(OffsetBits(out));
                for (CKNode* n = ListHead(out); n; n = NodeNext(n)) {
                    CKPoint p{};
                    ASSERT_TRUE(LoopStartPoint(static_cast<CKLoop*>(NodeData(n)), &p));
                    EXPECT_TRUE(OffsetPointValid(loop, d, options, p)) << Str(p) << " style " << style << " d " << d;
                }
                FreeLoops(out);
                LoopFree(loop);
            }
            // Each shape after each other one.
            for (size_t a = 0; a < shapes.size(); ++a) {
                for (size_t b = 0; b < shapes.size(); ++b) {
                    CKLoop* first = PolygonLoop(shapes[a]);
                    CKLoop* second = PolygonLoop(shapes[b]);
                    FreeLoops(LoopOffset(first, d, options, nullptr));
                    CKList* out = LoopOffset(second, d, options, nullptr);
                    ASSERT_NE(out, nullptr);
                    EXPECT_TRUE(OffsetBits(out) == alone[b]) << "shape " << b << " after " << a << " style " << style << " d " << d;
                    FreeLoops(out);
                    LoopFree(first);
                    LoopFree(second);
                }
            }
        }
        OffsetOptionsFree(options);
    }
}

// The offsets trace their kept pieces from an array: the loops must be those the list of pieces
// gives, edge for edge, whatever order the pieces are met in.
TEST_F(LoopOffsetTest, PiecesTracedFromAnArrayAsFromTheirList) {
    std::vector<CKPoint> star, sawtooth;
    for (int i = 0; i < 5; ++i) star.push_back({std::cos(i * 4 * kPi / 5), std::sin(i * 4 * kPi / 5)});
    for (int i = 0; i <= 12; ++i) sawtooth.push_back({i * 0.5, std::sin(i * 1.3)});
    for (int i = 12; i >= 0; --i) sawtooth.push_back({i * 0.5 + 0.2, 0.7 * std::cos(i * 1.1)});
    const CKLinkKeepFn every = [](const CKLink*, const CKLink*) { return true; };
    for (const auto& [points, closed] : {std::pair{star, true}, std::pair{sawtooth, false}}) {
        CKList* traced[2] = {ListNew(), ListNew()};
        CKLoop* loops[2];
        for (int way = 0; way < 2; ++way) {
            loops[way] = closed ? PolygonLoop(points) : OpenPolyline(points);
            CKList* list = ListNew();
            ListAppend(list, loops[way]);
            ASSERT_GT(LoopListSelfLink(list, true, false), 0);
            if (way == 0) {
                CKList* pieces = ListNew();
                LoopCollectKeptPieces(loops[way], every, pieces);
                PiecesTraceLoopsTaking(pieces, traced[way]);
                ListFreeWith(pieces, MemFree);
            } else {
                std::vector<CKLinkPiece> pieces;
                LoopCollectKeptPiecesInto(loops[way], every, &pieces);
                PiecesTraceArrayTaking(pieces, traced[way]);
            }
            LoopFreeLinks(loops[way]);
            ListFree(list);
        }
        ASSERT_GT(ListCount(traced[0]), 0);
        ASSERT_EQ(ListCount(traced[0]), ListCount(traced[1]));
        for (CKNode *a = ListHead(traced[0]), *b = ListHead(traced[1]); a; a = NodeNext(a), b = NodeNext(b)) {
            const auto* x = static_cast<const CKLoop*>(NodeData(a));
            const auto* y = static_cast<const CKLoop*>(NodeData(b));
            ASSERT_EQ(ListCount(x->edges), ListCount(y->edges));
            EXPECT_EQ(x->closed, y->closed);
            for (CKNode *e = ListHead(x->edges), *f = ListHead(y->edges); e; e = NodeNext(e), f = NodeNext(f)) {
                const CKCurve* c = static_cast<CKEdge*>(NodeData(e))->curve;
                const CKCurve* d = static_cast<CKEdge*>(NodeData(f))->curve;
                EXPECT_EQ(std::memcmp(c->geometry, d->geometry, sizeof(CKLine)), 0);
                EXPECT_EQ(std::memcmp(&c->start.value, &d->start.value, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&c->end.value, &d->end.value, sizeof(double)), 0);
                EXPECT_EQ(c->start.index, d->start.index);
                EXPECT_EQ(c->end.index, d->end.index);
            }
        }
        for (CKList* t : traced) ListFreeWith(t, LoopFreeElement);
        for (CKLoop* l : loops) LoopFree(l);
    }
}

}  // namespace
}  // namespace velmora::kernel::test
