// The region booleans on exact circles against lines and other circles, apart, nested, a
// thousandth from a side and crossing: areas from the closed formulas of discs, circular segments
// and lenses, with the counts of regions and holes.
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

// The part of a disc of radius r beyond a line at distance d from its centre.
double Segment(double r, double d) { return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d); }

// The common part of two discs whose centres lie d apart.
double Lens(double r1, double r2, double d) {
    const double k = std::sqrt((-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2));
    return r1 * r1 * std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1)) + r2 * r2 * std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2)) - 0.5 * k;
}

struct Expected {
    double area;
    int regions, holes;
};

struct Case {
    const char* what;
    bool rectangle;  // the first operand: the rectangle 40 x 20 at the origin, else a disc of radius 5 at the origin
    CKPoint centre;  // of the second operand, a disc
    double radius;
    Expected results[3];  // union, subtraction, intersection
};

int Holes(const CKList* regions) {
    int holes = 0;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) holes += ListCount(static_cast<CKRegion*>(NodeData(n))->loops) - 1;
    return holes;
}

class RegionExactCirclesTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(RegionExactCirclesTest, CirclesAgainstLinesAndCirclesGiveTheirClosedFormAreas) {
    const double disc3 = 9 * kPi, crossing = Segment(3, 2), lens = Lens(5, 2, 4);
    const std::vector<Case> cases = {
        {"inside the rectangle", true, {10, 10}, 3, {{800, 1, 0}, {800 - disc3, 1, 1}, {disc3, 1, 0}}},
        {"a thousandth inside a side", true, {10, 3.001}, 3, {{800, 1, 0}, {800 - disc3, 1, 1}, {disc3, 1, 0}}},
        {"crossing a side", true, {10, 2}, 3, {{800 + crossing, 1, 0}, {800 - disc3 + crossing, 1, 0}, {disc3 - crossing, 1, 0}}},
        {"outside the rectangle", true, {50, 10}, 3, {{800 + disc3, 2, 0}, {800, 1, 0}, {0, 0, 0}}},
        {"concentric", false, {0, 0}, 2, {{25 * kPi, 1, 0}, {21 * kPi, 1, 1}, {4 * kPi, 1, 0}}},
        {"inside, off the centre", false, {2.5, 0}, 2, {{25 * kPi, 1, 0}, {21 * kPi, 1, 1}, {4 * kPi, 1, 0}}},
        {"apart", false, {8, 0}, 2, {{29 * kPi, 2, 0}, {25 * kPi, 1, 0}, {0, 0, 0}}},
        {"overlapping", false, {4, 0}, 2, {{29 * kPi - lens, 1, 0}, {25 * kPi - lens, 1, 0}, {lens, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int op = 0; op < 3; ++op) {
            CKRegion* a = c.rectangle ? test::PolygonRegion(test::Rect(0, 0, 40, 20)) : test::CircleRegion({0, 0}, 5);
            CKRegion* b = test::CircleRegion(c.centre, c.radius);
            CKList* out = op == 0 ? RegionUnion(a, b, nullptr) : op == 1 ? RegionSubtract(a, b, nullptr) : RegionIntersect(a, b, nullptr);
            const Expected& want = c.results[op];
            EXPECT_NEAR(test::ListArea(out), want.area, 1e-9 * 800) << "operation " << op;
            EXPECT_EQ(ListCount(out), want.regions) << "operation " << op;
            EXPECT_EQ(Holes(out), want.holes) << "operation " << op;
            EXPECT_EQ(RegionLastStatus(), 0u) << "operation " << op;
            test::FreeRegions(out);
            RegionFree(a);
            RegionFree(b);
        }
    }
}

// A rectangle minus a list of discs, apart from each other and from its sides, then with one of
// them crossing a side: the areas left and the holes.
TEST_F(RegionExactCirclesTest, RectangleMinusDiscListsKeepEveryHole) {
    struct ListCase {
        const char* what;
        std::vector<CKPoint> centres;  // discs of radius 3
        Expected result;
    };
    const std::vector<ListCase> cases = {
        {"four apart", {{5, 10}, {15, 10}, {25, 10}, {35, 10}}, {800 - 4 * 9 * kPi, 1, 4}},
        {"three apart, one crossing a side", {{5, 10}, {15, 10}, {25, 10}, {35, 2}}, {800 - 4 * 9 * kPi + Segment(3, 2), 1, 3}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        CKList* holes = ListNew();
        for (CKPoint p : c.centres) ListAppend(holes, test::CircleRegion(p, 3));
        CKRegion* rect = test::PolygonRegion(test::Rect(0, 0, 40, 20));
        CKList* out = RegionSubtractList(rect, holes, nullptr);
        EXPECT_NEAR(test::ListArea(out), c.result.area, 1e-9 * 800);
        EXPECT_EQ(ListCount(out), c.result.regions);
        EXPECT_EQ(Holes(out), c.result.holes);
        EXPECT_NEAR(RegionArea(rect), 800, 1e-9);
        test::FreeRegions(out);
        test::FreeRegions(holes);
        RegionFree(rect);
    }
}

}  // namespace
}  // namespace velmora::kernel
