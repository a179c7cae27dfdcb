// The line overlay (polygons in general position) against the general overlay it stands in for:
// seeded random polygon pairs with holes, the public rib outlines and wavy stars give the same
// records (regions, loops, the same edges from the same first edge, senses, orientation, areas);
// near-degenerate operands are left to the general overlay.
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/line_overlay.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "peer_geometry.h"
#include "regions_test_support.h"
#include "rib_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

using Ring = std::vector<CKPoint>;
using test::Rect;

enum Op { kUnion, kSubtract, kIntersect };

struct Operand {
    Ring outer;
    std::vector<Ring> holes;
};

CKList* RunBoolean(Op op, const Operand& a, const Operand& b, bool line, long* runs) {
    LineOverlaySetEnabled(line);
    CKRegion* ra = test::PolygonRegion(a.outer, a.holes);
    CKRegion* rb = test::PolygonRegion(b.outer, b.holes);
    const long before = LineOverlayRuns();
    CKList* out = op == kUnion ? RegionUnion(ra, rb, nullptr) : op == kSubtract ? RegionSubtract(ra, rb, nullptr) : RegionIntersect(ra, rb, nullptr);
    *runs = LineOverlayRuns() - before;
    LineOverlaySetEnabled(true);
    RegionFree(ra);
    RegionFree(rb);
    return out;
}

// The difference between two result lists as text (empty when they agree): the same regions in
// the same order, each with the same loops, every loop the same edges in the same order from the
// same first edge, with the same ends to the last bit and the same senses (a later fit through a
// loop's vertices depends on where it starts and moves with every rounding error), the same
// flags, orientation and area (a loop's area relative to the larger of its own and the whole
// result's: the joints of a tiny loop move by rounding errors of the outline's size).
// `conditioned`: relative to the sum of the magnitudes of the loop's area terms too, as rounding
// leaves the area of a thin loop far from the origin far from its exact value.
std::string Differences(const CKList* got, const CKList* want, bool conditioned = false) {
    const double scale = std::fabs(test::ListArea(want));
    if (ListCount(got) != ListCount(want)) return "regions " + std::to_string(ListCount(got)) + " want " + std::to_string(ListCount(want));
    std::string why;
    int r = 0;
    for (CKNode* g = ListHead(got), *w = ListHead(want); g && w; g = NodeNext(g), w = NodeNext(w), ++r) {
        const auto* rg = static_cast<const CKRegion*>(NodeData(g));
        const auto* rw = static_cast<const CKRegion*>(NodeData(w));
        if (ListCount(rg->loops) != ListCount(rw->loops)) return "loops of region " + std::to_string(r);
        int l = 0;
        for (CKNode* lg = ListHead(rg->loops), *lw = ListHead(rw->loops); lg && lw; lg = NodeNext(lg), lw = NodeNext(lw), ++l) {
            const auto* a = static_cast<const CKLoop*>(NodeData(lg));
            const auto* b = static_cast<const CKLoop*>(NodeData(lw));
            const std::string at = " region " + std::to_string(r) + " loop " + std::to_string(l);
            std::vector<CKPoint> pa, pb;  // each edge's start and end
            std::vector<int> sa, sb;
            for (const auto& [loop, points, senses] : {std::tuple{a, &pa, &sa}, std::tuple{b, &pb, &sb}}) {
                for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
                    const auto* e = static_cast<const CKEdge*>(NodeData(n));
                    CKPoint p{}, q{};
                    EdgeStartPoint(e, &p);
                    EdgeEndPoint(e, &q);
                    points->push_back(p);
                    points->push_back(q);
                    senses->push_back(e->curve && e->curve->type == kCurveLine ? e->sense : 99);
                    if (e->source || e->partner || e->flags || e->junctionClass) why += at + " edge fields";
                }
            }
            if (sa.size() != sb.size()) return "edges" + at + ": " + std::to_string(sa.size()) + " want " + std::to_string(sb.size());
            for (size_t k = 0; k < pa.size(); ++k) {
                if (pa[k].x != pb[k].x || pa[k].y != pb[k].y) {
                    why += "edge " + std::to_string(k / 2) + at;
                    break;
                }
            }
            if (sa != sb) why += "senses" + at;
            const double ga = LoopSignedArea(a), wa = LoopSignedArea(b);
            double terms = 0.0;
            const size_t n = sb.size();  // pb holds each edge's start and end
            for (size_t k = 0; conditioned && k < n; ++k) {
                const CKPoint& p = pb[2 * k];
                const CKPoint& q = pb[2 * ((k + 1) % n)];
                terms += 0.5 * std::fabs(p.x * q.y - q.x * p.y);
            }
            if ((ga > 0) != (wa > 0) || std::fabs(ga - wa) > 1e-12 * std::max({std::fabs(wa), scale, terms})) why += "area" + at;
            if (a->closed != b->closed || a->flags != b->flags || a->source || b->source || a->links) why += "loop fields" + at;
            const double box = 1e-12 * std::max({1.0, std::fabs(b->box.xmin), std::fabs(b->box.xmax), std::fabs(b->box.ymin), std::fabs(b->box.ymax)});
            if (std::fabs(a->box.xmin - b->box.xmin) > box || std::fabs(a->box.xmax - b->box.xmax) > box ||
                std::fabs(a->box.ymin - b->box.ymin) > box || std::fabs(a->box.ymax - b->box.ymax) > box)
                why += "box" + at;
        }
    }
    return why;
}

// A turn and shift of the plane drawn at random, for both operands of a case.
struct Placement {
    double c, s, dx, dy;
    Ring operator()(const Ring& ring) const {
        Ring out;
        for (const CKPoint& p : ring) out.push_back({dx + c * p.x - s * p.y, dy + s * p.x + c * p.y});
        return out;
    }
    Operand operator()(const Operand& operand) const {
        Operand out{(*this)(operand.outer), {}};
        for (const Ring& h : operand.holes) out.holes.push_back((*this)(h));
        return out;
    }
};

Placement RandomPlacement(std::mt19937& rng) {
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), shift(-5.0, 5.0);
    const double turn = angle(rng), dx = shift(rng), dy = shift(rng);
    return Placement{std::cos(turn), std::sin(turn), dx, dy};
}

class RegionLineOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    void TearDown() override { LineOverlaySetEnabled(true); }
    test::ToleranceGuard guard_;

    // Every boolean of the pair through both overlays; the number the line overlay answered.
    int Compare(const Operand& a, const Operand& b, const std::string& what, bool conditioned = false) {
        int answered = 0;
        for (Op op : {kUnion, kSubtract, kIntersect}) {
            long line = 0, general = 0;
            CKList* got = RunBoolean(op, a, b, true, &line);
            const uint32_t statusGot = RegionLastStatus();
            CKList* want = RunBoolean(op, a, b, false, &general);
            EXPECT_EQ(general, 0);
            EXPECT_EQ(statusGot, RegionLastStatus()) << what << " op " << op;
            const std::string why = Differences(got, want, conditioned);
            EXPECT_EQ(why, "") << what << " op " << op;
            answered += line > 0;
            test::FreeRegions(got);
            test::FreeRegions(want);
        }
        return answered;
    }
};

TEST_F(RegionLineOverlayTest, RandomPolygonPairsWithHolesMatchTheGeneralOverlay) {
    const unsigned seed = 73131;
    std::printf("line overlay pair seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uc(-4.0, 4.0);
    std::uniform_int_distribution<int> un(3, 40), holes(0, 2);
    int answered = 0, compared = 0;
    for (int round = 0; round < 2000 && !HasFailure(); ++round) {
        Operand a{test::RandomStar(rng, {0, 0}, un(rng), 4.0, 10.0), {}};
        const CKPoint cb{uc(rng), uc(rng)};
        Operand b{test::RandomStar(rng, cb, un(rng), 4.0, 10.0), {}};
        // Holes about each centre, well inside a star whose vertices keep 4 from it when the star
        // has enough of them (else the operand is a bad region, which both overlays must agree on).
        for (int k = holes(rng); k > 0; --k) a.holes.push_back(test::RandomStar(rng, {0.8 * k - 1.2, 0.3 * k}, 6, 0.3, 0.9));
        if (holes(rng) == 2) b.holes.push_back(test::RandomStar(rng, cb, 8, 0.5, 1.5));
        answered += Compare(a, b, "round " + std::to_string(round));
        compared += 3;
    }
    // Most random pairs are in general position.
    std::printf("line overlay answered %d of %d booleans\n", answered, compared);
    EXPECT_GE(answered, compared / 2);
}

// A star of n vertices whose radius waves `waves` times round a 100 mm disc.
Ring WavyStar(int n, int waves, double turn, CKPoint centre) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n + turn;
        const double r = 50.0 * (1.0 + 0.15 * std::sin(waves * (a - turn)));
        ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return ring;
}

TEST_F(RegionLineOverlayTest, RibOutlinesAndStarsMatchTheGeneralOverlay) {
    int ribs = 0, answered = 0;
    for (const auto& file : test::AirfoilFiles()) {
        test::Rib rib;
        if (!test::MakeRib(file, &rib)) continue;
        ++ribs;
        Ring turned;
        const double c = std::cos(3.0 * 3.141592653589793 / 180), s = std::sin(3.0 * 3.141592653589793 / 180);
        for (const CKPoint& p : rib.outline) turned.push_back({50.0 + c * (p.x - 50.0) - s * p.y, s * (p.x - 50.0) + c * p.y});
        answered += Compare({rib.outline, {}}, {turned, {}}, rib.name + " turned");
        answered += Compare({rib.outline, {}}, {test::Rect(90.0, -60.0, 110.0, 60.0), {}}, rib.name + " strip");
    }
    EXPECT_GE(ribs, 20);
    std::printf("line overlay answered %d of %d rib booleans\n", answered, 6 * ribs);
    EXPECT_GE(answered, 3 * ribs);  // most ribs are in general position with both
    for (int n : {500, 3000, 5000}) {
        const int waves = n / 25;
        const Operand a{WavyStar(n, waves, 0.0, {0, 0}), {}};
        const Operand b{WavyStar(n, waves, 3.141592653589793 / waves, {3.0, 1.0}), {}};
        EXPECT_EQ(Compare(a, b, "stars " + std::to_string(n)), 3);
    }
}

// Each kind of near-degeneracy goes to the general overlay.
TEST_F(RegionLineOverlayTest, NearDegenerateOperandsFallBack) {
    // The distance the general overlay snaps vertices within.
    const double m = std::max(Resolution(), ModelTol());
    struct Case {
        const char* what;
        Operand a, b;
    };
    const Ring square = Rect(0, 0, 10, 10);
    const std::vector<Case> cases = {
        {"a vertex on an edge", {square, {}}, {Ring{{10, 5}, {15, 2}, {15, 8}}, {}}},
        {"a vertex within the margin of an edge", {square, {}}, {Ring{{10 - 0.5 * m, 5}, {15, 2}, {15, 8}}, {}}},
        {"a crossing at a vertex", {square, {}}, {Ring{{10, 10}, {5, 15}, {15, 5}}, {}}},
        {"an edge through a corner", {square, {}}, {Ring{{5, 15}, {15, 5}, {15, 15}}, {}}},
        {"an edge passing a corner within the margin", {square, {}}, {Ring{{5, 15 + 0.5 * m}, {15, 5 + 0.5 * m}, {15, 15}}, {}}},
        {"a shared edge", {square, {}}, {Rect(10, 0, 20, 10), {}}},
        {"part of an edge shared", {square, {}}, {Rect(5, 2, 20, 10), {}}},
        {"a pinch", {square, {}}, {Ring{{10, 10}, {20, 10}, {20, 20}}, {}}},
        {"a sliver", {square, {}}, {Ring{{2, 10}, {8, 10}, {5, 10 + 0.5 * m}}, {}}},
        {"an edge shorter than the margin", {Ring{{0, 0}, {10, 0}, {10, 10}, {0.5 * m, 10}, {0, 10}}, {}}, {Rect(5, 5, 15, 15), {}}},
        {"nearly parallel edges crossing", {square, {}}, {Ring{{-5, 10 - 1e-7}, {15, 10 + 1e-7}, {15, 20}, {-5, 20}}, {}}},
        {"a hole crossing its own outline", {square, {Rect(8, 4, 12, 6)}}, {Rect(5, 5, 15, 15), {}}},
        {"a spike", {Ring{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 20}, {5 + 0.5 * m, 10}, {0, 10}}, {}}, {Rect(3, 3, 15, 15), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Op op : {kUnion, kSubtract, kIntersect}) {
            long line = 0;
            test::FreeRegions(RunBoolean(op, c.a, c.b, true, &line));
            EXPECT_EQ(line, 0) << "op " << op;
        }
    }
    // Control: the square crossed cleanly goes through the line overlay.
    EXPECT_EQ(Compare({square, {}}, {Rect(5, 5, 15, 15), {}}, "clean crossing"), 3);
}

// Approaches just inside and just outside each threshold of the general overlay, turned and moved
// at random: nearer than what the general overlay snaps or splits, the line overlay leaves the
// boolean to it; past its own thresholds it answers; wherever it answers, the records are the
// general overlay's.
TEST_F(RegionLineOverlayTest, ApproachesAtTheThresholdsFallBackOrMatch) {
    const double snap = std::max(Resolution(), ModelTol());                     // vertices snapped
    const double clearGap = std::max(1000.0 * Resolution(), 10.0 * ModelTol());  // loops carried whole
    enum Expect { kFallsBack, kEither, kAnswers };
    struct Case {
        const char* what;
        Ring (*b)(double);  // the second operand against the square (0,0)-(10,10)
        double d;
        Expect expect;
    };
    // A pentagon crossing the square's right and top sides, its apex and the apex's neighbours
    // above the top side, the apex d above it (d below zero: all three inside, the apex d under
    // it).
    auto apex = [](double d) {
        return d > 0 ? Ring{{8, 2}, {14, 2}, {14, 16}, {5, 10 + d}, {2, 16}} : Ring{{8, 2}, {14, 2}, {14, 6}, {5, 10 + d}, {2, 6}};
    };
    // A triangle that crosses nothing, d right of the right side (d below zero: inside).
    auto apart = [](double d) { return d > 0 ? Ring{{10 + d, 5}, {15, 2}, {15, 8}} : Ring{{10 + d, 5}, {5, 8}, {5, 2}}; };
    // A flat quadrilateral whose lower side crosses the top side at slope d (the curve kernel's
    // clear angle is 1e-4), its other crossing steep.
    auto slope = [](double d) { return Ring{{2, 10 - 3 * d}, {8, 10 + 3 * d}, {8, 10.1}, {2, 10.1}}; };
    // A spike through the top side whose sides cross it d apart.
    auto spike = [](double d) { return Ring{{5 - 0.75 * d, 5}, {5 + 0.75 * d, 5}, {5, 20}}; };
    const std::vector<Case> cases = {
        {"apex above an edge", apex, 0.5 * snap, kFallsBack},
        {"apex above an edge", apex, 0.95 * snap, kFallsBack},
        {"apex above an edge", apex, 1.05 * snap, kEither},
        {"apex above an edge", apex, 1.3 * snap, kAnswers},
        {"apex above an edge", apex, 5.0 * snap, kAnswers},
        {"apex under an edge", apex, -0.95 * snap, kFallsBack},
        {"apex under an edge", apex, -1.3 * snap, kAnswers},
        {"loop apart outside", apart, 0.95 * clearGap, kFallsBack},
        {"loop apart outside", apart, 1.2 * clearGap, kEither},
        {"loop apart outside", apart, 2.0 * clearGap, kAnswers},
        {"loop apart inside", apart, -0.95 * clearGap, kFallsBack},
        {"loop apart inside", apart, -2.0 * clearGap, kAnswers},
        {"shallow crossing", slope, 3e-5, kAnswers},
        {"shallow crossing", slope, 0.9e-4, kAnswers},
        {"shallow crossing", slope, 1.1e-4, kAnswers},
        {"close crossings", spike, 2.0 * snap, kEither},
        {"close crossings", spike, 1e-2, kAnswers},
    };
    const unsigned seed = 7373;
    std::mt19937 rng(seed);
    for (int round = 0; round < 10 && !HasFailure(); ++round) {
        const Placement moved = RandomPlacement(rng);
        for (const Case& k : cases) {
            const Operand square{moved(Rect(0, 0, 10, 10)), {}}, other{moved(k.b(k.d)), {}};
            for (bool swapped : {false, true}) {
                const std::string what = std::string(k.what) + " d " + std::to_string(k.d) + " round " + std::to_string(round) + (swapped ? " swapped" : "");
                const int answered = swapped ? Compare(other, square, what, true) : Compare(square, other, what, true);
                if (k.expect != kEither) {
                    EXPECT_EQ(answered, k.expect == kAnswers ? 3 : 0) << what;
                }
            }
        }
    }
}

// A vertex within the snapping distance of the other operand's edge, where the loop crosses that
// edge, is snapped as the general overlay snaps it: the line overlay answers with its records.
// Touches, two snaps on one segment, a vertex near two edges and approaches the split's edge
// snapping could move first are left to the general overlay.
TEST_F(RegionLineOverlayTest, VerticesWithinTheSnappingDistanceMatchOrFallBack) {
    const double snap = std::max(Resolution(), ModelTol());
    enum Expect { kFallsBack, kEither, kAnswers };
    struct Case {
        const char* what;
        Operand (*b)(double);  // against the square (0,0)-(10,10), with a hole (3,3)-(7,7) when asked
        bool hole;
        double d;
        Expect expect;
    };
    // A quadrilateral that comes down onto the top side at x = 5, d above it, and goes on inside.
    auto through = [](double d) { return Operand{Ring{{5, 10 + d}, {8, 5}, {14, 5}, {14, 16}}, {}}; };
    // The same going on inside at a shallow slope, so that without the snap its crossing lies
    // well along the next side.
    auto shallow = [](double d) { return Operand{Ring{{5, 10 + d}, {8, 9.97}, {8, 5}, {14, 5}, {14, 16}}, {}}; };
    // The same twice along the top side.
    auto twice = [](double d) { return Operand{Ring{{3, 10 + d}, {5, 5}, {7, 10 + d}, {8, 16}, {-2, 16}}, {}}; };
    // An apex touching the top side from above.
    auto touch = [](double d) { return Operand{Ring{{8, 2}, {14, 2}, {14, 16}, {5, 10 + d}, {2, 16}}, {}}; };
    // A vertex d from the top side and from the right one, near the corner.
    auto corner = [](double d) { return Operand{Ring{{10 - d, 10 + d}, {6, 6}, {14, 6}, {14, 14}, {6, 14}}, {}}; };
    // A hole of the second operand whose vertex comes d right of the first operand's right side
    // (x = 10) and goes on across it.
    auto holeVertex = [](double d) { return Operand{Rect(8, -5, 20, 15), {Ring{{10 + d, 5}, {12, 8}, {15, 5}, {9, 2}}}}; };
    // The square's hole: a quadrilateral whose vertex comes onto the hole's right side (x = 7).
    auto ontoHole = [](double d) { return Operand{Ring{{7 + d, 5}, {5, 6}, {5, 4}, {12, 4.5}, {12, 5.5}}, {}}; };
    const std::vector<Case> cases = {
        {"crossing at a vertex", through, false, 0.3 * snap, kAnswers},
        {"crossing at a vertex", through, false, 0.95 * snap, kAnswers},
        {"crossing at a vertex", through, false, -0.5 * snap, kAnswers},
        {"crossing at a vertex", through, false, 1.05 * snap, kFallsBack},
        {"crossing at a vertex", through, false, 1.3 * snap, kEither},
        {"crossing at a vertex", through, false, 100.0 * snap, kAnswers},
        {"crossing at a vertex", through, false, 10.0 * Resolution(), kFallsBack},
        {"shallow crossing by a vertex", shallow, false, 0.95 * snap, kAnswers},
        {"shallow crossing by a vertex", shallow, false, 1.02 * snap, kAnswers},
        {"shallow crossing by a vertex", shallow, false, 1.08 * snap, kAnswers},
        {"two snaps on one edge", twice, false, 0.5 * snap, kFallsBack},
        {"touch at a vertex", touch, false, 0.5 * snap, kFallsBack},
        {"vertex near a corner", corner, false, 0.5 * snap, kFallsBack},
        {"hole's vertex onto an edge", holeVertex, false, 0.5 * snap, kAnswers},
        {"hole's vertex onto an edge", holeVertex, false, -0.7 * snap, kAnswers},
        {"vertex onto a hole's edge", ontoHole, true, 0.6 * snap, kAnswers},
        {"vertex onto a hole's edge", ontoHole, true, -0.6 * snap, kAnswers},
    };
    const unsigned seed = 7474;
    std::mt19937 rng(seed);
    for (int round = 0; round < 10 && !HasFailure(); ++round) {
        const Placement moved = RandomPlacement(rng);
        for (const Case& k : cases) {
            const Operand square = moved(Operand{Rect(0, 0, 10, 10), k.hole ? std::vector<Ring>{Rect(3, 3, 7, 7)} : std::vector<Ring>{}});
            const Operand other = moved(k.b(k.d));
            for (bool swapped : {false, true}) {
                const std::string what = std::string(k.what) + " d " + std::to_string(k.d / snap) + " snaps round " + std::to_string(round) + (swapped ? " swapped" : "");
                const int answered = swapped ? Compare(other, square, what, true) : Compare(square, other, what, true);
                if (k.expect != kEither) {
                    EXPECT_EQ(answered, k.expect == kAnswers ? 3 : 0) << what;
                }
            }
        }
    }
}

// The 5,000-vertex stars' outlines drawn with 50,000 vertices: a vertex of one lies 7.6e-6 from
// an edge of the other, and the general overlay snaps it there.
TEST_F(RegionLineOverlayTest, FinelyDrawnStarsMatchTheGeneralOverlay) {
    for (int n : {5000, 50000}) {
        const Operand a{WavyStar(n, 200, 0.0, {0, 0}), {}};
        const Operand b{WavyStar(n, 200, 3.141592653589793 / 200, {3.0, 1.0}), {}};
        EXPECT_EQ(Compare(a, b, "fixed stars " + std::to_string(n)), 3);
    }
}

// The list forms reach the line overlay through the pairwise booleans.
TEST_F(RegionLineOverlayTest, ListFormsUseTheLineOverlay) {
    CKRegion* region = test::PolygonRegion(Rect(0, 0, 10, 10));
    CKList* list = ListNew();
    ListAppend(list, test::PolygonRegion(Rect(5, 5, 15, 15)));
    ListAppend(list, test::PolygonRegion(Rect(-5, 2, 3, 4)));
    const long before = LineOverlayRuns();
    CKList* out = RegionSubtractList(region, list, nullptr);
    EXPECT_GT(LineOverlayRuns(), before);
    EXPECT_NEAR(test::ListArea(out), 100.0 - 25.0 - 6.0, 1e-9);
    test::FreeRegions(out);
    test::FreeRegions(list);
    RegionFree(region);
}

}  // namespace
}  // namespace velmora::kernel
