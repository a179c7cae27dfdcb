// The region booleans against CGAL's exact polygon sets: seeded random polygon pairs and the rib
// outlines of the public section files (minus 720-gon holes and the spar notch, united with a
// turned copy, cut by a strip). The same numbers of regions and holes, areas within 1e-9
// relative, outer loops counter-clockwise and holes clockwise.
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "rib_outlines.h"
#include "regions_test_support.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_set_2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactPolygon = CGAL::Polygon_2<Exact>;
using ExactSet = CGAL::Polygon_set_2<Exact>;
using test::RandomStar;
using test::Ring;

// Checks region booleans by feeding the same rings of doubles to two independent implementations
// and comparing what comes back. Each ring becomes a kernel region on one side and an exact
// polygon on the other; both results are reduced to lists of areas and hole counts sorted by area,
// and the comparison yields a text that is empty when they agree. Rings that may cross themselves
// must be tested for simplicity after conversion and before an exact set is built from them. The
// fixture sets the tolerances before each test body, and the tests free the operands and the
// result lists once they are compared.
enum Op { kUnion, kSubtract, kIntersect };

// The doubles enter the exact kernel unrounded, so both sides start from identical coordinates. A
// simple ring comes back counter-clockwise, as CGAL's polygon sets require, and this holds for
// rings meant as holes too, since they are cut out as filled polygons. A ring that crosses itself
// comes back unturned and must not be put into an ExactSet.
ExactPolygon ToExact(const Ring& ring) {
    ExactPolygon p;
    for (const CKPoint& q : ring) p.push_back(Exact::Point_2(q.x, q.y));
    // Orientation is defined for simple outlines only (CGAL's debug checks throw on the others);
    // the callers skip those.
    if (p.is_simple() && p.is_clockwise_oriented()) p.reverse_orientation();
    return p;
}

// Regions as (area, holes), largest first.
struct Part {
    // Net area: the outer loop's less that of its holes.
    double area;
    int holes;
};

std::vector<Part> ExactParts(const ExactSet& set) {
    std::vector<CGAL::Polygon_with_holes_2<Exact>> polygons;
    set.polygons_with_holes(std::back_inserter(polygons));
    std::vector<Part> parts;
    for (const auto& p : polygons) {
        // Summed in exact arithmetic and rounded once, at the conversion below. The 40 by 20
        // rectangle with a 5 by 5 hole gives 800 + (-25) = 775.
        Exact::FT area = p.outer_boundary().area();
        int holes = 0;
        for (auto h = p.holes_begin(); h != p.holes_end(); ++h, ++holes) area += h->area();  // holes are clockwise
        parts.push_back({CGAL::to_double(area), holes});
    }
    // Neither implementation's output order is relied on; both lists are sorted the same way so
    // that equal indices can be compared.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.area > b.area; });
    return parts;
}

// Relies on the first loop of each region being its outer one: the hole count is the number of
// loops less one, and the expected sign of a loop's area follows from its position. `oriented` is
// overwritten here, whatever the caller put in it.
std::vector<Part> KernelParts(const CKList* regions, bool* oriented) {
    std::vector<Part> parts;
    *oriented = true;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) {
        auto* r = static_cast<CKRegion*>(NodeData(n));
        parts.push_back({RegionArea(r), ListCount(r->loops) - 1});
        int i = 0;
        for (CKNode* l = ListHead(r->loops); l; l = NodeNext(l), ++i) {
            const double a = LoopSignedArea(static_cast<CKLoop*>(NodeData(l)));
            // Written as negated comparisons so that a zero or NaN area counts as wrongly oriented
            // as well.
            if (i == 0 ? !(a > 0) : !(a < 0)) *oriented = false;
        }
    }
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.area > b.area; });
    return parts;
}

// Whether the kernel's result of `op` on the operands agrees with CGAL's; the difference as text.
std::string Disagreement(Op op, CKList* got, const ExactSet& want) {
    bool oriented = true;
    // KernelParts also fills `oriented`, which is read only after the areas and counts have been
    // compared.
    const std::vector<Part> mine = KernelParts(got, &oriented), theirs = ExactParts(want);
    double a = 0.0, b = 0.0;
    for (const Part& p : mine) a += p.area;
    for (const Part& p : theirs) b += p.area;
    std::string why;
    // Relative to CGAL's total, with a floor of 1e-6 on the scale so that an empty expected result
    // still has a usable bound: 1e-15 there, against 8e-7 for an area of 800. Totals are compared,
    // not the regions one by one.
    if (std::fabs(a - b) > 1e-9 * std::max(std::fabs(b), 1e-6)) why += " area " + std::to_string(a) + " CGAL " + std::to_string(b);
    // Holes are compared by index only when the region counts match; otherwise one list could be
    // read past its end.
    if (mine.size() != theirs.size()) {
        why += " regions " + std::to_string(mine.size()) + " CGAL " + std::to_string(theirs.size());
    } else {
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i].holes != theirs[i].holes) why += " holes of region " + std::to_string(i) + ": " + std::to_string(mine[i].holes) + " CGAL " + std::to_string(theirs[i].holes);
    }
    if (!oriented) why += " orientation";
    // The operation's name is added only to an existing difference, because the callers take an
    // empty string as agreement.
    if (!why.empty()) why = std::string(op == kUnion ? "union" : op == kSubtract ? "subtract" : "intersect") + why;
    return why;
}

// CGAL's join, difference and intersection change the set they are called on. Working on a copy
// lets the callers use the same operand sets for several operations.
ExactSet ExactBoolean(Op op, const ExactSet& a, const ExactSet& b) {
    ExactSet out = a;
    if (op == kUnion) out.join(b);
    else if (op == kSubtract) out.difference(b);
    else out.intersection(b);
    return out;
}

// The caller frees the returned list and still owns both operands afterwards.
CKList* KernelBoolean(Op op, CKRegion* a, CKRegion* b) {
    return op == kUnion ? RegionUnion(a, b, nullptr) : op == kSubtract ? RegionSubtract(a, b, nullptr) : RegionIntersect(a, b, nullptr);
}

class RegionExactPeerTest : public ::testing::Test {
protected:
    // The fixture object, guard_ included, is constructed before googletest calls SetUp and
    // destroyed after the test, so the guard is in place when the tolerances change.
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

// The least distance from a vertex of one ring to a side of the other, both ways.
double NearestApproach(const Ring& a, const Ring& b) {
    // Measures only from the vertices of p to the sides of q, which is why it is run both ways:
    // the closest vertex may belong to either ring.
    auto one = [](const Ring& p, const Ring& q) {
        double best = 1e300;
        for (const CKPoint& v : p) {
            for (size_t i = 0; i < q.size(); ++i) {
                // The modulo joins the last vertex back to the first.
                const CKPoint s = q[i], e = q[(i + 1) % q.size()];
                const double dx = e.x - s.x, dy = e.y - s.y, l2 = dx * dx + dy * dy;
                // The projection is clamped to the side, so past an end the distance is to that
                // end point. For v = (5,3) and the side (0,0)-(4,0), 20/16 = 1.25 becomes 1 and
                // the distance is hypot(1,3), about 3.16. A side of zero length counts as its
                // start point.
                const double t = l2 > 0 ? std::clamp(((v.x - s.x) * dx + (v.y - s.y) * dy) / l2, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(v.x - s.x - t * dx, v.y - s.y - t * dy));
            }
        }
        return best;
    };
    // Not zero merely because the outlines cross: two sides may cross far from any vertex, and
    // such pairs are kept.
    return std::min(one(a, b), one(b, a));
}

// Pairs where a vertex comes within ten model tolerances of the other outline are left to the
// degenerate-case tests: the booleans snap such a vertex onto the other region by design, which
// moves the area by more than the 1e-9 asked here.
TEST_F(RegionExactPeerTest, RandomPolygonPairsAgreeWithExactBooleans) {
    // A fixed seed makes the rounds repeatable, so a reported round can be found again. An extra
    // draw from `rng` inside the loop would change all the pairs after it.
    const unsigned seed = 66061;
    std::printf("polygon pair seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uc(-4.0, 4.0);
    std::uniform_int_distribution<int> un(3, 40);
    int compared = 0, failures = 0;
    for (int round = 0; round < 2000; ++round) {
        const Ring a = RandomStar(rng, {0, 0}, un(rng), 2.0, 10.0);
        const Ring b = RandomStar(rng, {uc(rng), uc(rng)}, un(rng), 2.0, 10.0);
        const ExactPolygon ea = ToExact(a), eb = ToExact(b);
        // Simplicity is tested first, since the sets on the next line may only be built from
        // simple polygons.
        if (!ea.is_simple() || !eb.is_simple() || NearestApproach(a, b) < 10.0 * ModelTol()) continue;
        const ExactSet sa(ea), sb(eb);
        ++compared;
        for (Op op : {kUnion, kSubtract, kIntersect}) {
            // New kernel operands for each operation, so that one boolean cannot influence the
            // next.
            CKRegion* ra = test::PolygonRegion(a);
            CKRegion* rb = test::PolygonRegion(b);
            CKList* got = KernelBoolean(op, ra, rb);
            const std::string why = Disagreement(op, got, ExactBoolean(op, sa, sb));
            // Every disagreement is counted, but only the first ten are printed; later ones still
            // fail the test through the count checked after the loop.
            if (!why.empty() && ++failures <= 10) ADD_FAILURE() << "seed " << seed << " round " << round << ": " << why;
            test::FreeRegions(got);
            RegionFree(ra);
            RegionFree(rb);
        }
    }
    EXPECT_EQ(failures, 0);
    // At most 100 of the 2000 rounds may be skipped, so the test cannot pass by comparing next to
    // nothing.
    EXPECT_GE(compared, 1900);
}

TEST_F(RegionExactPeerTest, PublicRibOutlinesAgreeWithExactBooleans) {
    int checked = 0;
    for (const auto& file : test::AirfoilFiles()) {
        test::Rib rib;
        if (!test::MakeRib(file, &rib)) continue;
        const ExactPolygon outline = ToExact(rib.outline);
        if (!outline.is_simple()) continue;
        bool holesFit = true;
        // One hole radius of 0.05 or less drops the whole hole and notch comparison for this rib;
        // the turned copy and the strip are still compared.
        for (double r : rib.holeRadii) holesFit = holesFit && r > 0.05;
        ++checked;
        SCOPED_TRACE(rib.name);
        const ExactSet ribSet(outline);
        if (holesFit) {
            CKList* holes = ListNew();
            // The exact side collects the notch and the holes into one union, while the kernel
            // gets them as separate regions in a list. Cutouts that overlap are thus removed once
            // on the exact side.
            ExactSet cutouts(ToExact(rib.notch));
            ListAppend(holes, test::PolygonRegion(rib.notch));
            for (size_t i = 0; i < rib.holeCentres.size(); ++i) {
                Ring hole;
                for (int k = 0; k < 720; ++k) {
                    // Steps of half a degree; k = 180 gives a quarter turn. Both sides receive the
                    // same 720 vertices, so the polygon is compared and not a true circle.
                    const double t = 2.0 * 3.141592653589793 * k / 720;
                    hole.push_back({rib.holeCentres[i].x + rib.holeRadii[i] * std::cos(t), rib.holeCentres[i].y + rib.holeRadii[i] * std::sin(t)});
                }
                cutouts.join(ToExact(hole));
                ListAppend(holes, test::PolygonRegion(hole));
            }
            CKRegion* region = test::PolygonRegion(rib.outline);
            CKList* got = RegionSubtractList(region, holes, nullptr);
            ExactSet want = ribSet;
            want.difference(cutouts);
            // kSubtract only names the operation in the message here.
            EXPECT_EQ(Disagreement(kSubtract, got, want), "");
            test::FreeRegions(got);
            test::FreeRegions(holes);
            RegionFree(region);
        }
        // Turned by 3 degrees about the quarter chord, and a strip 20 mm wide across the middle.
        Ring turned;
        // A rotation about (50,0), which stays fixed; (150,0) moves to about (149.863, 5.234).
        const double c = std::cos(3.0 * 3.141592653589793 / 180), s = std::sin(3.0 * 3.141592653589793 / 180);
        for (const CKPoint& p : rib.outline) turned.push_back({50.0 + c * (p.x - 50.0) - s * p.y, s * (p.x - 50.0) + c * p.y});
        const Ring strip = test::Rect(90.0, -60.0, 110.0, 60.0);
        // Only the first entry spells out the pair type; the bare braces after it are converted to
        // that type. The pointers refer to the rings above, which outlive the loop.
        for (const auto& [op, other] : {std::pair<Op, const Ring*>{kUnion, &turned}, {kIntersect, &strip}, {kSubtract, &strip}}) {
            const ExactPolygon eo = ToExact(*other);
            // Turning rounds the coordinates, so the copy is tested again even though the original
            // outline was simple.
            if (!eo.is_simple()) continue;
            CKRegion* ra = test::PolygonRegion(rib.outline);
            CKRegion* rb = test::PolygonRegion(*other);
            CKList* got = KernelBoolean(op, ra, rb);
            EXPECT_EQ(Disagreement(op, got, ExactBoolean(op, ribSet, ExactSet(eo))), "");
            test::FreeRegions(got);
            RegionFree(ra);
            RegionFree(rb);
        }
    }
    // Counts ribs with a simple outline, including those whose holes were left out, and fails if
    // too few section files were usable.
    EXPECT_GE(checked, 20);
}

// Operands whose loops cross nothing, touch the other outline, share a stretch of it or nest:
// every boolean agrees with CGAL and leaves both operands as they were.
TEST_F(RegionExactPeerTest, LoopsApartTouchingOrNestedAgreeWithExactBooleans) {
    struct Case {
        const char* what;
        std::vector<Ring> a, b;  // outer ring first, then holes
    };
    const Ring outline = test::Rect(0, 0, 40, 20);
    // The expected results come from CGAL, not from the table. For "inside a hole of the first"
    // the areas are 800 - 100 = 700 and 16: the union is two regions, one with a hole, the
    // difference keeps 700 and the intersection is empty.
    const std::vector<Case> cases = {
        {"strictly inside", {outline}, {test::Rect(10, 5, 15, 10)}},
        {"outside", {outline}, {test::Rect(50, 5, 55, 10)}},
        {"a thousandth inside a side", {outline}, {test::Rect(10, 1e-3, 15, 5)}},
        {"a vertex on a side", {outline}, {Ring{{20, 0}, {24, 4}, {20, 8}, {16, 4}}}},
        {"a vertex on a corner", {outline}, {Ring{{0, 0}, {5, 2}, {2, 5}}}},
        {"sharing part of a side", {outline}, {test::Rect(0, 5, 5, 10)}},
        {"containing the other", {outline}, {test::Rect(-5, -5, 45, 25)}},
        {"inside the other's hole", {outline}, {test::Rect(-10, -10, 50, 30), test::Rect(-5, -5, 45, 25)}},
        {"beside a hole of the first", {outline, test::Rect(5, 5, 10, 10)}, {test::Rect(20, 5, 25, 10)}},
        {"inside a hole of the first", {outline, test::Rect(5, 5, 15, 15)}, {test::Rect(8, 8, 12, 12)}},
        {"round a hole of the first", {outline, test::Rect(8, 8, 12, 12)}, {test::Rect(5, 5, 15, 15)}},
        {"crossing the outline beside a hole", {outline, test::Rect(5, 5, 10, 10)}, {test::Rect(30, -5, 35, 25)}},
        {"touching a hole of the first", {outline, test::Rect(5, 5, 10, 10)}, {test::Rect(10, 6, 14, 9)}},
        {"crossing a hole of the other within its outer loop", {outline}, {test::Rect(-10, -10, 50, 30), test::Rect(30, 5, 45, 15)}},
        {"its hole crossing the other within its outer loop", {test::Rect(-10, -10, 50, 30), test::Rect(30, 5, 45, 15)}, {outline}},
    };
    // Needs at least the outer ring. Holes are subtracted as filled polygons, so the direction in
    // which a case lists them does not matter.
    auto exact = [](const std::vector<Ring>& rings) {
        ExactSet set(ToExact(rings[0]));
        for (size_t i = 1; i < rings.size(); ++i) set.difference(ExactSet(ToExact(rings[i])));
        return set;
    };
    // With a single ring the range is empty and the region gets no holes.
    auto region = [](const std::vector<Ring>& rings) {
        return test::PolygonRegion(rings[0], std::vector<Ring>(rings.begin() + 1, rings.end()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExactSet sa = exact(c.a), sb = exact(c.b);
        for (Op op : {kUnion, kSubtract, kIntersect}) {
            CKRegion* ra = region(c.a);
            CKRegion* rb = region(c.b);
            // Taken before the boolean so that the checks below can show it left the operands
            // alone.
            const double areaA = RegionArea(ra), areaB = RegionArea(rb);
            CKList* got = KernelBoolean(op, ra, rb);
            EXPECT_EQ(Disagreement(op, got, ExactBoolean(op, sa, sb)), "");
            // Read before the next boolean runs, so that the status belongs to this one.
            EXPECT_EQ(RegionLastStatus(), 0u);
            // Each ring of the case is one loop, outer or hole, so the loop count must still equal
            // the number of rings.
            EXPECT_EQ(ListCount(ra->loops), static_cast<int>(c.a.size()));
            EXPECT_EQ(ListCount(rb->loops), static_cast<int>(c.b.size()));
            EXPECT_NEAR(RegionArea(ra), areaA, 1e-9);
            EXPECT_NEAR(RegionArea(rb), areaB, 1e-9);
            test::FreeRegions(got);
            RegionFree(ra);
            RegionFree(rb);
        }
    }
}

// An outline minus a list of holes, apart, touching the outline, touching or overlapping each
// other: the same as CGAL's difference with the holes' union.
TEST_F(RegionExactPeerTest, OutlineMinusHoleListsAgreeWithExactBooleans) {
    const Ring outline = test::Rect(0, 0, 40, 20);
    // Cutouts that meet must merge. "two sharing a side" leaves one 8 by 4 hole and an area of
    // 768; "two overlapping" removes 16 + 36 - 4 + 16 = 64 and leaves 736 with two holes.
    const std::vector<std::pair<const char*, std::vector<Ring>>> cases = {
        {"apart inside", {test::Rect(2, 2, 6, 6), test::Rect(10, 2, 14, 6), test::Rect(20, 10, 30, 15)}},
        {"apart, one outside", {test::Rect(2, 2, 6, 6), test::Rect(50, 2, 54, 6)}},
        {"apart, one on the outline", {test::Rect(2, 2, 6, 6), test::Rect(10, -2, 14, 6)}},
        {"apart, one sharing a side", {test::Rect(2, 2, 6, 6), test::Rect(10, 0, 14, 6)}},
        {"two sharing a side", {test::Rect(2, 2, 6, 6), test::Rect(6, 2, 10, 6)}},
        {"two overlapping", {test::Rect(2, 2, 6, 6), test::Rect(4, 4, 10, 10), test::Rect(20, 2, 24, 6)}},
        {"one inside another", {test::Rect(2, 2, 12, 12), test::Rect(4, 4, 6, 6)}},
    };
    for (const auto& [what, holes] : cases) {
        SCOPED_TRACE(what);
        CKList* list = ListNew();
        // Starts empty and grows by union, so a ring inside another adds nothing to what is cut
        // away.
        ExactSet cutouts;
        for (const Ring& h : holes) {
            ListAppend(list, test::PolygonRegion(h));
            cutouts.join(ToExact(h));
        }
        CKRegion* region = test::PolygonRegion(outline);
        CKList* got = RegionSubtractList(region, list, nullptr);
        ExactSet want(ToExact(outline));
        want.difference(cutouts);
        EXPECT_EQ(Disagreement(kSubtract, got, want), "");
        // The outline's own area, 40 by 20, must be unchanged after the subtraction.
        EXPECT_NEAR(RegionArea(region), 800.0, 1e-9);
        // The result, the list of cutouts and the outline are freed separately; the subtraction
        // takes over neither of its inputs.
        test::FreeRegions(got);
        test::FreeRegions(list);
        RegionFree(region);
    }
}

}  // namespace
}  // namespace velmora::kernel
