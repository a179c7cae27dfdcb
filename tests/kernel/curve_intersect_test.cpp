// Intersections of curve pairs through CurveIntersect: crossings, tangencies, coincident
// stretches, touching ends, pcurve walks, record merging and range clipping; and a fixed-seed
// comparison of line/arc intersections against dense sampling.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace velmora::kernel {
namespace {

using test::kModel;

struct Hit {
    double t1;
    double t2;
    CKPoint point;
    int kind;
};

struct PairCase {
    const char* name;
    std::function<CKCurve*()> first;
    std::function<CKCurve*()> second;
    std::vector<Hit> hits;  // in list order
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class CurveIntersectTest : public ::testing::TestWithParam<PairCase> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

std::vector<CKIntersection> Records(const CKList* list) {
    std::vector<CKIntersection> out;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) out.push_back(*static_cast<CKIntersection*>(NodeData(n)));
    return out;
}

TEST_P(CurveIntersectTest, FindsTheHandWorkedHits) {
    const PairCase& c = GetParam();
    CKCurve* a = c.first();
    CKCurve* b = c.second();
    ASSERT_TRUE(a && b);
    CKList* list = ListNew();
    const int n = CurveIntersect(a, b, list);
    const auto recs = Records(list);
    ASSERT_EQ(n, static_cast<int>(c.hits.size()));
    ASSERT_EQ(recs.size(), c.hits.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(recs[i].t1.value, c.hits[i].t1, 1e-7);
        EXPECT_NEAR(recs[i].t2.value, c.hits[i].t2, 1e-7);
        EXPECT_POINT_NEAR(recs[i].point, c.hits[i].point, kModel);
        EXPECT_EQ(recs[i].kind, c.hits[i].kind);
    }
    ListFreeWith(list, MemFree);
    CurveFree(a);
    CurveFree(b);
}

CKCurve* Line(double x0, double y0, double x1, double y1) { return CurveLineFromPoints({x0, y0}, {x1, y1}); }
CKCurve* Circle(double x, double y, double r) { return CurveCircleNew({x, y}, r); }
CKCurve* Arc(double x, double y, double r, double start, double sweep) {
    return CurveArcFromCentre({x, y}, r, start, sweep, 1);
}
CKCurve* Poly(std::vector<CKPoint> pts) { return CurvePcurveFromPoints(pts.data(), static_cast<int>(pts.size())); }

// Parameters of a half-turn bulge segment (w = 1) at turning angle phi: t = tan(phi/2) / (1 + tan(phi/2)).
// Circle r = 5 about the origin and about (8, 0) meet at (4, +-3): phi = atan(3/4) on the first
// (tan(phi/2) = 1/3, t = 0.25) and, on its lower half, 1 + 0.75; on the second circle (4, 3) lies
// at pi - atan(3/4) (tan(phi/2) = 3, t = 0.75) and (4, -3) on the lower half at 1 + 0.25.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CurveIntersectTest,
    ::testing::Values(
        PairCase{"LinesCross", [] { return Line(0, 0, 10, 0); }, [] { return Line(5, -5, 5, 5); },
                 {{0.5, 0.5, {5, 0}, 1}}},
        PairCase{"LinesCrossOutsideBoth", [] { return Line(0, 0, 1, 0); }, [] { return Line(2, -1, 2, 1); }, {}},
        // Collinear, overlapping from x = 5 to 10: two ends of kind -2 sorted by t1.
        PairCase{"LinesOverlap", [] { return Line(0, 0, 10, 0); }, [] { return Line(5, 0, 15, 0); },
                 {{0.5, 0.0, {5, 0}, -2}, {1.0, 0.5, {10, 0}, -2}}},
        PairCase{"LinesEndToEnd", [] { return Line(0, 0, 10, 0); }, [] { return Line(10, 0, 20, 0); },
                 {{1.0, 0.0, {10, 0}, -1}}},
        PairCase{"LinesOppositeAtStarts", [] { return Line(0, 0, 10, 0); }, [] { return Line(0, 0, -10, 0); },
                 {{0.0, 0.0, {0, 0}, -1}}},
        // The line from x = -5 to 5 meets r = 3 at x = 3 (t = 0.8, circle start 0) first, in the
        // line's direction from the foot, then at x = -3 (t = 0.2, half-turn 1).
        PairCase{"LineCircleCross", [] { return Line(-5, 0, 5, 0); }, [] { return Circle(0, 0, 3); },
                 {{0.8, 0.0, {3, 0}, 1}, {0.2, 1.0, {-3, 0}, 1}}},
        // With the circle first the two are ordered by the circle parameter.
        PairCase{"CircleLineCross", [] { return Circle(0, 0, 3); }, [] { return Line(-5, 0, 5, 0); },
                 {{0.0, 0.8, {3, 0}, 1}, {1.0, 0.2, {-3, 0}, 1}}},
        // y = 3 touches r = 3 at the top: a quarter turn, t = tan(pi/4) / (1 + tan(pi/4)) = 0.5.
        PairCase{"LineCircleTangent", [] { return Line(-5, 3, 5, 3); }, [] { return Circle(0, 0, 3); },
                 {{0.5, 0.5, {0, 3}, 2}}},
        PairCase{"LineMissesCircle", [] { return Line(-5, 3.1, 5, 3.1); }, [] { return Circle(0, 0, 3); }, {}},
        PairCase{"CirclesCross", [] { return Circle(0, 0, 5); }, [] { return Circle(8, 0, 5); },
                 {{0.25, 0.75, {4, 3}, 1}, {1.75, 1.25, {4, -3}, 1}}},
        // Touching externally at (1, 0): the seam (0) of the first, a half turn (1) of the second.
        PairCase{"CirclesTouch", [] { return Circle(0, 0, 1); }, [] { return Circle(3, 0, 2); },
                 {{0.0, 1.0, {1, 0}, 2}}},
        PairCase{"ConcentricDifferentRadius", [] { return Circle(0, 0, 1); }, [] { return Circle(0, 0, 2); }, {}},
        // Upper half of the unit circle against the half circle about (2, 0) from its top
        // (angle pi/2) through (1, 0): the contact lies at the first's start and a quarter turn
        // (0.5) into the second.
        PairCase{"ArcsTangent", [] { return Arc(0, 0, 1, 0, kPi); }, [] { return Arc(2, 0, 1, kHalfPi, kPi); },
                 {{0.0, 0.5, {1, 0}, 2}}},
        // One circle, upper half against the half from the top leftwards: they coincide from
        // (0, 1) (t1 = 0.5, second start) to (-1, 0) (first end, second 0.5).
        PairCase{"ArcsOverlap", [] { return Arc(0, 0, 1, 0, kPi); }, [] { return Arc(0, 0, 1, kHalfPi, kPi); },
                 {{0.5, 0.0, {0, 1}, -2}, {1.0, 0.5, {-1, 0}, -2}}},
        PairCase{"ArcsEndToEnd", [] { return Arc(0, 0, 1, 0, kHalfPi); }, [] { return Arc(0, 0, 1, kHalfPi, kHalfPi); },
                 {{1.0, 0.0, {0, 1}, -1}}},
        // The pcurve (0,0)-(10,0)-(10,10) and x = 5 (t = 0.5 on both), y = 5 from x = -5 (t = 0.75)
        // crossing the second segment half-way (1.5), and a diagonal through the vertex (10, 0)
        // found from both segments and recorded once.
        PairCase{"PcurveLine", [] { return Poly({{0, 0}, {10, 0}, {10, 10}}); }, [] { return Line(5, -5, 5, 5); },
                 {{0.5, 0.5, {5, 0}, 1}}},
        PairCase{"LinePcurve", [] { return Line(-5, 5, 15, 5); }, [] { return Poly({{0, 0}, {10, 0}, {10, 10}}); },
                 {{0.75, 1.5, {10, 5}, 1}}},
        PairCase{"PcurveLineAtVertex", [] { return Poly({{0, 0}, {10, 0}, {10, 10}}); },
                 [] { return Line(5, -5, 15, 5); }, {{1.0, 0.5, {10, 0}, 1}}},
        // The straight pcurve from x = -5 to 5 through r = 3: x = -3 (0.2, half turn 1) before
        // x = 3 (0.8, seam 0); the seam is not reported again at 2.
        PairCase{"PcurveCircle", [] { return Poly({{-5, 0}, {5, 0}}); }, [] { return Circle(0, 0, 3); },
                 {{0.2, 1.0, {-3, 0}, 1}, {0.8, 0.0, {3, 0}, 1}}},
        PairCase{"ArcPcurve", [] { return Arc(0, 0, 3, 0, kPi); }, [] { return Poly({{-5, 1}, {5, 1}}); },
                 // y = 1 on r = 3: x = +-2*sqrt(2); turning angles asin(1/3) and pi - asin(1/3),
                 // t = tan(phi/2) / (1 + tan(phi/2)) with tan(asin(1/3)/2) = 3 - 2 sqrt(2).
                 // The longer pcurve segment is walked, so its parameter orders the hits.
                 {{1.0 / (1.0 + (3 - 2 * std::sqrt(2.0))), 0.5 - 0.2 * std::sqrt(2.0), {-2 * std::sqrt(2.0), 1}, 1},
                  {(3 - 2 * std::sqrt(2.0)) / (4 - 2 * std::sqrt(2.0)), 0.5 + 0.2 * std::sqrt(2.0),
                   {2 * std::sqrt(2.0), 1}, 1}}},
        // Two straight pcurve segments on one line overlapping by half their length.
        PairCase{"PcurvesOverlap", [] { return Poly({{0, 0}, {10, 0}}); }, [] { return Poly({{5, 0}, {15, 0}}); },
                 {{0.5, 0.0, {5, 0}, -2}, {1.0, 0.5, {10, 0}, -2}}}),
    [](const auto& info) { return std::string(info.param.name); });

class IntersectRecords : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(IntersectRecords, HitsOfAnotherPairAtEqualParametersAreKept) {
    // x = 5 from -5 to 5 and from -3 to 3 both cross y = 0 at t1 = 0.5, t2 = 0.5: two curves,
    // two records in the one list.
    CKCurve* a = Line(0, 0, 10, 0);
    CKCurve* b = Line(5, -5, 5, 5);
    CKCurve* c = Line(5, -3, 5, 3);
    CKList* list = ListNew();
    EXPECT_EQ(CurveIntersect(a, b, list), 1);
    EXPECT_EQ(CurveIntersect(a, c, list), 1);
    EXPECT_EQ(ListCount(list), 2);
    ListFreeWith(list, MemFree);
    CurveFree(a);
    CurveFree(b);
    CurveFree(c);
}

// Lines at an angle below the clear one (1e-4 of the Manhattan lengths) cross where they do
// within the model size; only when the crossing lies farther, or the directions part by no more
// than the resolution, do they read as parallel (apart, or collinear within the tolerance).
TEST_F(IntersectRecords, LinesAtASmallAngleCrossWithinTheModel) {
    struct Case {
        const char* name;
        CKLine a, b;
        int result;
        double t1, t2;
    };
    const Case cases[] = {
        // Sine 1e-4 over 100 mm: 0.01 apart at the ends, crossing at (50, 0).
        {"sine 1e-4", {{0, 0}, {100, 0}}, {{0, -0.005}, {100, 0.005}}, 1, 0.5, 0.5},
        // Sine 1e-6, crossing 300 mm before the first line starts.
        {"sine 1e-6", {{0, 0}, {10, 0}}, {{0, 3e-4}, {10, 3.1e-4}}, 1, -30.0, -30.0},
        // Sine 2e-8, crossing 5e4 mm away: outside the model, apart.
        {"beyond the model", {{0, 0}, {10, 0}}, {{0, 1e-3}, {10, 1e-3 + 2e-7}}, 0, 0, 0},
        // Directions parting by less than the resolution, 5e-6 apart: collinear.
        {"collinear", {{0, 0}, {10, 0}}, {{2, 5e-6}, {12, 5e-6 + 5e-8}}, -1, 0, 0},
        {"parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, 0, 0, 0},
        // A clear angle crosses wherever it does (the caller clips): at (1000, 0).
        {"clear angle", {{0, 0}, {10, 0}}, {{0, 1}, {10, 0.99}}, 1, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        double t1[4], t2[4];
        CKPoint p[4];
        int k[4];
        ASSERT_EQ(IntersectLineLine(&c.a, &c.b, CKHitArrays{t1, t2, p, k, nullptr}), c.result) << c.name;
        if (c.result != 1) continue;
        EXPECT_NEAR(t1[0], c.t1, 1e-9 * std::fmax(1.0, std::fabs(c.t1))) << c.name;
        EXPECT_NEAR(t2[0], c.t2, 1e-9 * std::fmax(1.0, std::fabs(c.t2))) << c.name;
        EXPECT_EQ(k[0], 1) << c.name;
    }
    // Through CurveIntersect the two segments of the first case meet once, at (50, 0).
    CKCurve* a = Line(0, 0, 100, 0);
    CKCurve* b = Line(0, -0.005, 100, 0.005);
    CKList* list = ListNew();
    EXPECT_EQ(CurveIntersect(a, b, list), 1);
    const auto r = Records(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 1);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{50, 0}), 1e-9);
    ListFreeWith(list, MemFree);
    CurveFree(a);
    CurveFree(b);
}

TEST_F(IntersectRecords, NearDuplicateHitsMergeByTheirMultiplicity) {
    // Kind 1 merges within the resolution, kind 2 within its square root; an overlap end wins.
    CKList* list = ListNew();
    EXPECT_TRUE(IntersectionAdd(list, {0.5, 1}, {0.5, 1}, {5, 0}, 1e-3, 1, 0));
    EXPECT_FALSE(IntersectionAdd(list, {0.5 + 5e-9, 1}, {0.5, 1}, {5, 0}, 1e-4, 1, 0));
    EXPECT_TRUE(IntersectionAdd(list, {0.5 + 1e-6, 1}, {0.5, 1}, {5, 0}, 0.0, 1, 0));
    EXPECT_FALSE(IntersectionAdd(list, {0.5 + 5e-5, 1}, {0.5, 1}, {5, 0}, 0.0, 2, 0));  // 5e-5 <= 1e-4
    EXPECT_EQ(ListCount(list), 2);
    const auto* first = static_cast<CKIntersection*>(ListFirstData(list));
    EXPECT_DOUBLE_EQ(first->distance, 1e-4);  // the smaller residual replaced the first
    EXPECT_FALSE(IntersectionAdd(list, {0.5, 1}, {0.5, 1}, {5, 0}, 0.5, -2, 0));
    EXPECT_EQ(first->kind, -2);  // it was the one within the resolution
    ListFreeWith(list, MemFree);
}

TEST_F(IntersectRecords, HitJustPastAnEndIsSnappedOntoItOrDropped) {
    // The vertical line x = 10.000005 meets the line 0..10 at t = 1.0000005: outside the range
    // widened by the resolution, inside 300 x resolution. Its end (10, 0) lies on the first's
    // extension within 1e-8 only when the second passes through it.
    CKCurve* a = Line(0, 0, 10, 0);
    CKCurve* through = Line(10.000005, -5, 10.000005, 5);
    CKList* list = ListNew();
    EXPECT_EQ(CurveIntersect(a, through, list), 0);  // (10, 0) is 5e-6 off the vertical line
    CKCurve* ending = Line(10.000005, 0, 10.000005, 5);  // starts on the extension at t = 1.0000005
    CKCurve* base = Line(0, 0, 10.000005, 0);
    CKCurve* shorter = CurveCopyWithEndValue(base, 1.0 - 5e-7);  // ends at x = 10.0000000...
    EXPECT_EQ(CurveIntersect(shorter, ending, list), 0);
    EXPECT_EQ(CurveIntersect(base, ending, list), 1);
    ListFreeWith(list, MemFree);
    for (CKCurve* c : {a, through, ending, base, shorter}) CurveFree(c);
}

TEST_F(IntersectRecords, ClosedPcurveSelfIntersectionSkipsItsSeam) {
    // A figure of eight (0,0)-(10,10)-(10,0)-(0,10)-(0,0): the diagonals cross at (5, 5).
    CKCurve* c = Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    CKList* list = ListNew();
    EXPECT_EQ(CurveIntersect(c, c, list), 1);
    const auto recs = Records(list);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_POINT_NEAR(recs[0].point, (CKPoint{5, 5}), kModel);
    EXPECT_NEAR(recs[0].t1.value, 0.5, 1e-9);
    EXPECT_NEAR(recs[0].t2.value, 2.5, 1e-9);
    ListFreeWith(list, MemFree);
    CurveFree(c);
}

TEST_F(IntersectRecords, PointArraysRefuseSelfAndOtherTypes) {
    CKCurve* a = Line(0, 0, 10, 0);
    CKCurve* p = Poly({{0, -1}, {0, 1}});
    double t1[4], t2[4];
    CKPoint pts[4];
    int kinds[4];
    uint8_t flags[4];
    EXPECT_EQ(CurveIntersectPoints(a, a, t1, t2, pts, kinds, flags), -25);
    EXPECT_EQ(CurveIntersectPoints(a, p, t1, t2, pts, kinds, flags), -4);
    CKCurve* c = Circle(0, 0, 3);
    EXPECT_EQ(CurveIntersectPoints(a, c, t1, t2, pts, kinds, flags), 1);  // only x = 3 lies on 0..10
    EXPECT_NEAR(t1[0], 0.3, 1e-12);
    CurveFree(a);
    CurveFree(p);
    CurveFree(c);
}

TEST_F(IntersectRecords, CornersHaveNoIntersections) {
    CKCurve* corner = CurveCornerNew({0, 0}, {1, 0}, {0, 1});
    CKCurve* a = Line(-1, 0, 1, 0);
    CKList* list = ListNew();
    EXPECT_EQ(CurveIntersect(corner, a, list), 0);
    EXPECT_EQ(CurveIntersect(a, corner, list), 0);
    ListFreeWith(list, MemFree);
    CurveFree(corner);
    CurveFree(a);
}

// Random line segments against random arcs: every crossing found by dense sampling of the arc
// (sign changes of the signed distance to the line, the crossing inside the segment) must be
// one record, and every record must lie on both curves.
TEST_F(IntersectRecords, LineArcPairsMatchDenseSampling) {
    const unsigned seed = 20261216;
    std::printf("line/arc property seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-10, 10), radius(0.5, 8), angle(0, kTwoPi),
        sweep(0.2, kTwoPi - 0.2);
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const CKPoint p0{coord(rng), coord(rng)}, p1{coord(rng), coord(rng)};
        const CKPoint c{coord(rng), coord(rng)};
        const double r = radius(rng), s = angle(rng), w = sweep(rng);
        CKCurve* line = CurveLineFromPoints(p0, p1);
        CKCurve* arc = CurveArcFromCentre(c, r, s, w, 1);
        ASSERT_TRUE(line && arc);
        const CKPoint d{p1.x - p0.x, p1.y - p0.y};
        const double len = std::hypot(d.x, d.y);
        const int samples = 20000;
        std::vector<CKPoint> ref;
        bool ambiguous = false;
        double prevF = 0, prevU = 0;
        CKPoint prev{0, 0};
        for (int i = 0; i <= samples; ++i) {
            const double phi = s + w * i / samples;
            const CKPoint q{c.x + r * std::cos(phi), c.y + r * std::sin(phi)};
            const double f = (d.x * (q.y - p0.y) - d.y * (q.x - p0.x)) / len;
            const double u = ((q.x - p0.x) * d.x + (q.y - p0.y) * d.y) / (len * len);
            if (i > 0 && ((prevF < 0) != (f < 0))) {
                const double k = prevF / (prevF - f);
                const double uu = prevU + k * (u - prevU);
                if (std::fabs(uu) < 1e-3 || std::fabs(uu - 1) < 1e-3) ambiguous = true;
                if (uu >= 0 && uu <= 1) ref.push_back({prev.x + k * (q.x - prev.x), prev.y + k * (q.y - prev.y)});
            }
            if ((i == 0 || i == samples) && std::fabs(f) < 1e-3) ambiguous = true;
            prevF = f;
            prevU = u;
            prev = q;
        }
        // Near-tangent lines are left to the table above.
        const double dist = std::fabs(d.x * (c.y - p0.y) - d.y * (c.x - p0.x)) / len;
        if (std::fabs(dist - r) < 1e-3) ambiguous = true;
        if (!ambiguous) {
            CKList* list = ListNew();
            const int n = CurveIntersect(line, arc, list);
            const auto recs = Records(list);
            EXPECT_EQ(n, static_cast<int>(ref.size())) << "trial " << trial;
            if (recs.size() == ref.size()) {
                for (const CKPoint& q : ref) {
                    double best = 1e9;
                    for (const auto& rec : recs) best = std::fmin(best, std::hypot(rec.point.x - q.x, rec.point.y - q.y));
                    EXPECT_LT(best, 1e-5 * r + 1e-6) << "trial " << trial;
                }
                for (const auto& rec : recs) {
                    EXPECT_NEAR(std::hypot(rec.point.x - c.x, rec.point.y - c.y), r, 1e-9 * 10);
                    CKPoint onLine, onArc;
                    CurvePointAt(line, &rec.t1, &onLine);
                    CurvePointAt(arc, &rec.t2, &onArc);
                    EXPECT_POINT_NEAR(onLine, rec.point, 1e-8);
                    EXPECT_POINT_NEAR(onArc, rec.point, 1e-8);
                }
            }
            ++compared;
            ListFreeWith(list, MemFree);
        }
        CurveFree(line);
        CurveFree(arc);
    }
    EXPECT_GT(compared, 250);
}

}  // namespace
}  // namespace velmora::kernel
