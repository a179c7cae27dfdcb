// A loop overlaid with itself: the loops a self-crossing outline falls into.
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_links.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora::kernel {
namespace {

class LoopSelfOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

CKLoop* Polyline(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(points[i], points[i + 1]), 1));
    return LoopNew(nullptr, edges);
}

struct Traced {
    double area;  // signed; 0 for an open loop
    int edges;
    bool closed;
    bool operator<(const Traced& o) const { return area < o.area; }
};

std::vector<Traced> Trace(const CKLoop* loop) {
    CKList* out = LoopSelfOverlay(loop, nullptr);
    std::vector<Traced> got;
    for (CKNode* n = ListHead(out); n; n = NodeNext(n)) {
        auto* l = static_cast<CKLoop*>(NodeData(n));
        got.push_back({l->closed ? LoopSignedArea(l) : 0.0, ListCount(l->edges), l->closed != 0});
    }
    ListFreeWith(out, LoopFreeElement);
    std::sort(got.begin(), got.end());
    return got;
}

TEST_F(LoopSelfOverlayTest, SelfCrossingOutlinesFallIntoTheirLobes) {
    struct Case {
        const char* name;
        CKLoop* loop;
        std::vector<Traced> expected;
    };
    // Figure eight crossing at (1, 1): a clockwise lobe right of the crossing, a counter-clockwise
    // one left of it, of area 1 each. An open loop whose last edge crosses its first at (1, 0):
    // the lobe (area 2) and the two tails joined across the crossing.
    Case cases[] = {
        {"figure eight", test::PolygonLoop({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), {{-1.0, 3, true}, {1.0, 3, true}}},
        {"square", test::PolygonLoop(test::Rect(0, 0, 2, 2)), {{4.0, 4, true}}},
        {"open loop", Polyline({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, -1}}), {{0.0, 2, false}, {2.0, 4, true}}},
        {"open line", Polyline({{0, 0}, {3, 0}}), {{0.0, 1, false}}},
    };
    for (Case& c : cases) {
        const int edgesBefore = ListCount(c.loop->edges);
        const std::vector<Traced> got = Trace(c.loop);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].area, c.expected[i].area, 1e-9) << c.name << " " << i;
            EXPECT_EQ(got[i].edges, c.expected[i].edges) << c.name << " " << i;
            EXPECT_EQ(got[i].closed, c.expected[i].closed) << c.name << " " << i;
        }
        EXPECT_EQ(ListCount(c.loop->edges), edgesBefore) << c.name;  // the loop itself is untouched
        EXPECT_EQ(ListCount(c.loop->links), 0) << c.name;
        LoopFree(c.loop);
    }
}

TEST_F(LoopSelfOverlayTest, TracedLoopsKeepTheSignedArea) {
    // Every stretch is used once in its own direction, so the traced areas add up to the loop's.
    CKRegion* circle = test::CircleRegion({0, 0}, 1.0);
    CKLoop* loops[] = {
        test::PolygonLoop({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}),  // through its own vertex
        test::PolygonLoop({{0, 0}, {4, 0}, {4, 3}, {1, -1}, {3, -1}, {0, 3}}),  // two crossings
        test::LoopIn(circle, 0),
    };
    for (CKLoop* loop : loops) {
        double sum = 0.0;
        for (const Traced& t : Trace(loop)) {
            EXPECT_TRUE(t.closed);
            sum += t.area;
        }
        EXPECT_NEAR(sum, LoopSignedArea(loop), 1e-9);
    }
    LoopFree(loops[0]);
    LoopFree(loops[1]);
    RegionFree(circle);
}

TEST_F(LoopSelfOverlayTest, ATwoEdgeLoopMeetsItselfOnlyAtItsJoints) {
    // The halves of a circle share both their ends: neither joint is a crossing.
    CKRegion* circle = test::CircleRegion({0, 0}, 1.0);
    CKLoop* loop = test::LoopIn(circle, 0);
    EXPECT_EQ(LoopsLink(loop, loop, 0, false), 0);
    EXPECT_EQ(ListCount(loop->links), 0);
    RegionFree(circle);
}

TEST_F(LoopSelfOverlayTest, DegenerateLoopsGiveNothing) {
    // A line traced back and forth has no area: nothing closed comes back.
    CKLoop* flat = test::PolygonLoop({{0, 0}, {2, 0}});
    EXPECT_TRUE(Trace(flat).empty());
    LoopFree(flat);
    CKLoop* empty = LoopNew(nullptr, ListNew());
    CKList* out = ListNew();
    EXPECT_EQ(LoopSelfOverlay(empty, out), out);
    EXPECT_EQ(ListCount(out), 0);
    EXPECT_EQ(LoopSelfOverlay(nullptr, nullptr), nullptr);
    ListFree(out);
    LoopFree(empty);
}

}  // namespace
}  // namespace velmora::kernel
