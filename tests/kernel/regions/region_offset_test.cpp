// Region offsets, series of offsets and the tangent-line and outline builders: hand-checkable
// squares and circles, merging and swallowed holes, and rib regions with lightening holes against
// GEOS's buffer of the polygon with holes.
#include "kernel/regions/region_offset.h"

#include "kernel/curves/curve_operations.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_offset.h"
#include "peer_geometry.h"
#include "rib_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmora::kernel::test {
namespace {

// Each test gets its own fixture object: guard_ and geos_ exist before SetUp changes the
// tolerances and go only after the test body, so guard_ spans the whole change.
class RegionOffsetTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramTolerances(); }
    ToleranceGuard guard_;
    Geos geos_;
};

// The comparison yields a bool, which adds 1 for a matching edge and 0 otherwise.
int CountType(const CKLoop* loop, CKCurveType type) {
    int n = 0;
    for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) n += static_cast<CKEdge*>(NodeData(k))->curve->type == type;
    return n;
}

// A region of a polygon with circular holes.
CKRegion* RegionWithCircles(const Ring& outer, const std::vector<CKPoint>& centres, const std::vector<double>& radii) {
    // The outline's loop is already in the region when the holes are appended, so it stays at
    // index 0 and the holes follow from index 1. The tests read loops by that order.
    CKRegion* region = PolygonRegion(outer);
    for (size_t i = 0; i < centres.size(); ++i) {
        CKRegion* c = CircleRegion(centres[i], radii[i], false);
        CKLoop* hole = RegionDetachFirstLoop(c);
        // The loop comes from another region, and ListAppend sees only the list and the loop, so
        // its owner pointer has to be set by hand.
        hole->region = region;
        ListAppend(region->loops, hole);
    }
    return region;
}

// The region's offset edges point at the region's own edges, or nowhere for the corners the
// offsets add: never at the intermediate loops, which are freed before the result comes back.
TEST_F(RegionOffsetTest, OffsetEdgesPointOnlyAtTheRegionsEdges) {
    // Both signs are needed to see corner arcs on each kind of loop: outward they come at the
    // outline's convex corners, inward at its re-entrant corner (10, 8) and around the hole.
    for (double d : {1.0, -1.0}) {
        SCOPED_TRACE(d);
        CKRegion* region = PolygonRegion({{0, 0}, {20, 0}, {20, 8}, {10, 8}, {10, 20}, {0, 20}}, {Rect(2, 2, 6, 6)});
        // The edge addresses are gathered before the offset and compared by identity, so the
        // region has to outlive the checks on the result.
        std::vector<const CKEdge*> inputs;
        for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n))
            for (CKNode* k = ListHead(static_cast<CKLoop*>(NodeData(n))->edges); k; k = NodeNext(k))
                inputs.push_back(static_cast<CKEdge*>(NodeData(k)));
        CKList* out = RegionOffset(region, d, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ListCount(out), 1);
        int fromInput = 0, arcs = 0;
        for (CKNode* n = ListHead(RegionIn(out, 0)->loops); n; n = NodeNext(n))
            for (CKNode* k = ListHead(static_cast<CKLoop*>(NodeData(n))->edges); k; k = NodeNext(k)) {
                const CKEdge* e = static_cast<CKEdge*>(NodeData(k));
                // The input is made of straight sides, so an arc in the result can only be an
                // added corner, with no source edge.
                if (e->curve->type == kCurveArc) {
                    ++arcs;
                    EXPECT_EQ(e->source, nullptr);
                } else {
                    EXPECT_NE(std::find(inputs.begin(), inputs.end(), e->source), inputs.end());
                    ++fromInput;
                }
            }
        // Without these two counts the loop above would also pass on a result that held only one
        // of the two kinds of edge.
        EXPECT_GT(arcs, 0);
        EXPECT_GT(fromInput, 0);
        FreeRegions(out);
        RegionFree(region);
    }
}

TEST_F(RegionOffsetTest, SquareWithSquareHoleOutward) {
    CKRegion* region = PolygonRegion(Rect(0, 0, 20, 20), {Rect(5, 5, 15, 15)});
    CKList* out = RegionOffset(region, 1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    CKRegion* r = RegionIn(out, 0);
    ASSERT_EQ(ListCount(r->loops), 2);
    // Growing by 1 rounds the four outer corners, while the hole shrinks from 10 by 10 to 8 by 8
    // and keeps sharp ones. The outer area is 400 + 4 * 20 * 1 + pi, and the hole takes away 64.
    EXPECT_EQ(CountType(LoopIn(r, 0), kCurveArc), 4);
    EXPECT_EQ(CountType(LoopIn(r, 1), kCurveArc), 0);
    EXPECT_EQ(LoopOrientation(LoopIn(r, 1)), 1);
    EXPECT_NEAR(RegionArea(r), (400 + 80 + kPi) - 64, 1e-9);
    FreeRegions(out);
    RegionFree(region);
}

TEST_F(RegionOffsetTest, HolesGrowingIntoEachOtherMergeAndASwallowingHoleLeavesNothing) {
    // Three holes 20 apart of radius 5 grow by 6 and merge into one hole.
    const Ring outer = Rect(0, 0, 100, 40);
    // At radius 11 neighbouring circles overlap by 2, as their centres are 20 apart. The merged
    // hole spans x 19 to 81 and y 9 to 31, inside the shrunken outline of 6 to 94 by 6 to 34, so
    // one region with one hole remains.
    const std::vector<CKPoint> centres{{30, 20}, {50, 20}, {70, 20}};
    const std::vector<double> radii{5, 5, 5};
    CKRegion* region = RegionWithCircles(outer, centres, radii);
    CKList* out = RegionOffset(region, -6.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    std::vector<Ring> holes;
    for (size_t i = 0; i < centres.size(); ++i) holes.push_back(Reversed(FlatCircle(centres[i], radii[i])));
    Geos::Geom want = geos_.Own(GEOSBuffer_r(geos_.ctx(), geos_.Polygon(outer, holes).get(), -6.0, 256));
    const auto parts = geos_.Parts(want.get());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].holes, 1);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_EQ(ListCount(RegionIn(out, 0)->loops), 2);
    // The tolerance is relative and wide because GEOS works on flattened circles and approximates
    // each quarter turn by 256 segments, while the kernel keeps true arcs.
    EXPECT_NEAR(ListArea(out), geos_.Area(want.get()), 1e-5 * geos_.Area(want.get()));
    FreeRegions(out);
    RegionFree(region);

    // The square shrinks to 6 by 6, whose corners lie 4.24 from the centre, and the hole grows to
    // radius 6 and covers it. That is a valid empty result: a list without regions, not null.
    CKRegion* small = RegionWithCircles(Rect(0, 0, 10, 10), {{5, 5}}, {4});
    out = RegionOffset(small, -2.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ListCount(out), 0);
    FreeRegions(out);
    RegionFree(small);
}

TEST_F(RegionOffsetTest, RibRegionsWithHolesAgreeWithGeos) {
    int checked = 0;
    for (const std::filesystem::path& file : AirfoilFiles()) {
        Rib rib;
        if (!MakeRib(file, &rib) || !geos_.Valid(geos_.Polygon(rib.outline).get())) continue;
        bool fit = true;
        // The largest outward distance below is 1.5, so a hole of radius above 2 keeps more than
        // 0.5 and cannot vanish. One smaller hole drops the whole rib.
        for (double r : rib.holeRadii) fit = fit && r > 2.0;
        if (!fit) continue;
        ++checked;
        std::vector<Ring> holes;
        for (size_t i = 0; i < rib.holeCentres.size(); ++i) holes.push_back(Reversed(FlatCircle(rib.holeCentres[i], rib.holeRadii[i])));
        for (double d : {0.5, -0.5, 1.5, -1.5}) {
            SCOPED_TRACE(rib.name + " by " + std::to_string(d));
            // A new region is built for each distance, since the offset may clean the outline it
            // is given and the next distance must start from the original.
            CKRegion* region = RegionWithCircles(rib.outline, rib.holeCentres, rib.holeRadii);
            CKList* out = RegionOffset(region, d, nullptr, nullptr);
            ASSERT_NE(out, nullptr);
            // Against the outline as the offset cleaned it.
            Ring cleaned;
            // This must come after RegionOffset: the start points are read back from the input
            // region, so GEOS gets the same outline that the kernel offset.
            for (CKNode* n = ListHead(LoopIn(region, 0)->edges); n; n = NodeNext(n)) {
                CKPoint p;
                EdgeStartPoint(static_cast<CKEdge*>(NodeData(n)), &p);
                cleaned.push_back(p);
            }
            Geos::Geom want = geos_.Own(GEOSBuffer_r(geos_.ctx(), geos_.Polygon(cleaned, holes).get(), d, 256));
            const auto parts = geos_.Parts(want.get());
            ASSERT_EQ(ListCount(out), static_cast<int>(parts.size()));
            std::vector<int> ours;
            // The first loop of a region is its outline, so the hole count is one less than the
            // loop count. Only the totals are compared, which needs no pairing of regions with
            // GEOS's parts.
            for (CKNode* n = ListHead(out); n; n = NodeNext(n)) ours.push_back(ListCount(static_cast<CKRegion*>(NodeData(n))->loops) - 1);
            int wantHoles = 0, gotHoles = 0;
            for (const auto& p : parts) wantHoles += p.holes;
            for (int h : ours) gotHoles += h;
            EXPECT_EQ(gotHoles, wantHoles);
            EXPECT_NEAR(ListArea(out), geos_.Area(want.get()), 1e-5 * geos_.Area(want.get()));
            FreeRegions(out);
            RegionFree(region);
        }
    }
    // Ribs are skipped silently above, so this floor keeps the test from passing on missing or
    // unusable section files.
    EXPECT_GE(checked, 10);
}

TEST_F(RegionOffsetTest, OuterOnlyOffsetCopiesTheHoles) {
    CKRegion* region = PolygonRegion(Rect(0, 0, 20, 20), {Rect(5, 5, 15, 15)});
    CKList* out = RegionOffsetOuter(region, 1.0, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    // Only the outline grows, to 480 + pi. The hole keeps its full 100, where the offset of the
    // whole region would leave 64.
    EXPECT_NEAR(RegionArea(RegionIn(out, 0)), (400 + 80 + kPi) - 100, 1e-9);
    FreeRegions(out);
    RegionFree(region);
}

TEST_F(RegionOffsetTest, CircleSeriesInwardByThree) {
    CKRegion* circle = CircleRegion({0, 0}, 10.0);
    CKLoop* slots[5] = {};
    // The source radius counts as the first entry: 10, 7, 4, 1. A fifth would be -2, so the series
    // stops at 4 and the last slot stays null. The caller frees the loops.
    EXPECT_EQ(LoopOffsetSeries(LoopIn(circle, 0), -3.0, 5, nullptr, slots), 4);
    const double radii[] = {10, 7, 4, 1};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(slots[i], nullptr) << i;
        EXPECT_NEAR(LoopSignedArea(slots[i]), kPi * radii[i] * radii[i], 1e-9) << i;
        LoopFree(slots[i]);
    }
    EXPECT_EQ(slots[4], nullptr);
    CKList* levels[3] = {};
    // Steps of 4 give radii 10, 6 and 2 and fill all three levels; steps of 6 give 10 and 4 and
    // then run out.
    EXPECT_EQ(LoopOffsetSeriesList(LoopIn(circle, 0), -4.0, 3, nullptr, levels), 3);
    for (CKList*& l : levels) {
        ListFreeWith(l, LoopFreeElement);
        // The next call fills only two levels, so a stale third pointer could be freed twice by
        // the last loop.
        l = nullptr;
    }
    EXPECT_EQ(LoopOffsetSeriesList(LoopIn(circle, 0), -6.0, 3, nullptr, levels), 2);
    for (CKList* l : levels) ListFreeWith(l, LoopFreeElement);
    RegionFree(circle);
}

TEST_F(RegionOffsetTest, CornerArcsBecomeTangentLines) {
    struct Case {
        double sweep;
        double d;
        int lines;
    };
    // Lines are expected only where the distance equals the arc's radius of 2, sign included, and
    // then two for each quarter turn. Distances 3 and -2 leave the arc unconverted.
    const Case cases[] = {{kHalfPi, 2.0, 2}, {kPi, 2.0, 4}, {kHalfPi, 3.0, 0}, {kHalfPi, -2.0, 0}};
    for (const Case& c : cases) {
        const CKPoint end{2.0 * std::cos(c.sweep), 2.0 * std::sin(c.sweep)};
        // The bulge is the tangent of a quarter of the sweep: about 0.414 for the quarter circle
        // and 1 for the half circle.
        CKEdge* arc = EdgeNew(nullptr, CurveArcFromBulge({2, 0}, end, std::tan(c.sweep / 4.0)), 1);
        ASSERT_NE(arc->curve, nullptr);
        CKEdge* lines[4] = {};
        const int n = EdgeArcToTangentLines(arc, c.d, lines);
        EXPECT_EQ(n, c.lines) << c.sweep << " " << c.d;
        if (n == 2) {
            // The tangents at (2, 0) and (0, 2) cross at (2, 2), which is where the first line
            // must end.
            CKPoint q;
            EdgeEndPoint(lines[0], &q);
            EXPECT_NEAR(q.x, 2.0, 1e-12);
            EXPECT_NEAR(q.y, 2.0, 1e-12);
        }
        for (int i = 0; i < n; ++i) {
            // The lines have to form an unbroken chain, each starting where the one before it
            // ends.
            if (i + 1 < n) {
                CKPoint a, b;
                EdgeEndPoint(lines[i], &a);
                EdgeStartPoint(lines[i + 1], &b);
                EXPECT_NEAR(PointDistance(a, b), 0.0, 1e-12);
            }
            EdgeFree(lines[i]);
        }
        EdgeFree(arc);
    }
    // The polygonal offset of a square: every corner arc becomes two lines meeting at the corner.
    CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
    CKList* out = LoopOffsetPolygonal(sq, 1.0, nullptr);
    ASSERT_EQ(ListCount(out), 1);
    EXPECT_EQ(CountType(static_cast<CKLoop*>(ListFirstData(out)), kCurveArc), 0);
    // With sharp corners the square becomes 12 by 12; rounded ones would give 140 + pi.
    EXPECT_NEAR(LoopSignedArea(static_cast<CKLoop*>(ListFirstData(out))), 144.0, 1e-9);
    ListFreeWith(out, LoopFreeElement);
    LoopFree(sq);
}

TEST_F(RegionOffsetTest, CurveOutlineIsTheBandBesideTheCurve) {
    CKEdge* line = EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {10, 0}), 1);
    CKRegion* band = CurveOutline(line, 2.0);
    ASSERT_NE(band, nullptr);
    // A length of 10 times the width of 2, on one side and with square ends. A band on both sides
    // would have area 40.
    EXPECT_NEAR(RegionArea(band), 20.0, 1e-9);
    RegionFree(band);
    EdgeFree(line);
}

TEST_F(RegionOffsetTest, SlotAroundALineIsAClosedStadium) {
    CKLoop* slot = PointsSlotLoop({0, 0}, {10, 0}, 1.0);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->closed);
    // Two straight sides and two half circles. The sides enclose 10 * 2 and the caps add pi,
    // reaching 1 beyond each end point.
    EXPECT_EQ(ListCount(slot->edges), 4);
    EXPECT_NEAR(LoopSignedArea(slot), 20.0 + kPi, 1e-9);
    EXPECT_NEAR(slot->box.xmin, -1.0, 1e-9);
    EXPECT_NEAR(slot->box.xmax, 11.0, 1e-9);
    LoopFree(slot);
}

TEST_F(RegionOffsetTest, EndArcsOfAShortOpenLoopMeetOnce) {
    // A U whose ends lie 1 mm apart, offset by 2 to the outside: the cap arcs behind its two ends
    // cross once, midway between them.
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({0, 0}, {10, 0}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({10, 0}, {10, 1}), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints({10, 1}, {0, 1}), 1));
    CKLoop* line = LoopNew(nullptr, edges);
    // The value 99 is a marker that shows whether the call wrote a point.
    CKPoint p{99, 99};
    EXPECT_EQ(LoopEndArcsMeet(line, 2.0, &p), 0);
    EXPECT_NEAR(p.y, 0.5, 1e-9);
    // The circles of radius 2 about (0, 0) and (0, 1) cross at x = +1.94 and -1.94. The ends point
    // towards negative x, so only the negative crossing lies on the caps.
    EXPECT_NEAR(p.x, -std::sqrt(4.0 - 0.25), 1e-9);
    // A straight line's caps lie behind and ahead of it: they never meet.
    CKLoop* straight = PolygonLoop({{0, 0}, {1, 0}});
    // PolygonLoop also adds the side back to the start. That edge is freed while the list can
    // still hand it out, then its node is removed, and the closed flag is refreshed for the open
    // line.
    EdgeFree(static_cast<CKEdge*>(ListLastData(straight->edges)));
    ListRemoveTail(straight->edges);
    LoopUpdateClosed(straight);
    CKPoint q{99, 99};
    LoopEndArcsMeet(straight, 2.0, &q);
    EXPECT_EQ(q.x, 99.0);
    LoopFree(straight);
    // The query must leave the loop as it was, so the U still starts at x = 0.
    CKPoint s;
    LoopStartPoint(line, &s);
    EXPECT_EQ(s.x, 0.0);
    LoopFree(line);
}

}  // namespace
}  // namespace velmora::kernel::test
