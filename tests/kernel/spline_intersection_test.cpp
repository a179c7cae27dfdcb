// Spline-family intersections: lines, arcs, other splines and the spline itself, and a
// fixed-seed property test against polylines sampled densely.
#include "kernel/splines/spline_intersection.h"

#include "kernel/splines/bezier_numerics.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace velmora::kernel {
namespace {

class SplineIntersectionTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

CKSplineArgs Args(const test::TestSpline& s) {
    return CKSplineArgs{s.control.data(), s.count, s.order, s.knots.data(), s.offset, s.Start(), s.End()};
}

std::vector<CKIntersection> Sorted(CKList* list) {
    auto r = test::Drain<CKIntersection>(list);
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.t1.value < b.t1.value; });
    return r;
}

// y = x^2 - 1 for x in -2 .. 2 as one quadratic span: (-2,3), (0,-5), (2,3), x = 4t - 2,
// y = 3(1-t)^2 - 10t(1-t) + 3t^2 = 16t^2 - 16t + 3 = x^2 - 1.
test::TestSpline Parabola() { return test::ClampedSpline({{-2, 3}, {0, -5}, {2, 3}}, 3); }

TEST_F(SplineIntersectionTest, ParabolaCrossesTheLineAtPlusMinusOne) {
    const test::TestSpline s = Parabola();
    const std::vector<double> before = s.control;
    const CKSplineArgs a = Args(s);
    // The line from (-2,0) to (2,0): x = -1 at line parameter 1/4, x = 1 at 3/4; t = (x + 2)/4.
    const CKLine line{{-2, 0}, {2, 0}};
    CKList* list = ListNew();
    EXPECT_EQ(SplineLineIntersect(&a, &line, list), 2);
    const auto r = Sorted(list);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t1.value, 0.25, 1e-8);
    EXPECT_NEAR(r[1].t1.value, 0.75, 1e-8);
    EXPECT_NEAR(r[0].t2.value, 0.25, 1e-8);
    EXPECT_NEAR(r[1].t2.value, 0.75, 1e-8);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{-1, 0}), 1e-7);
    EXPECT_POINT_NEAR(r[1].point, (CKPoint{1, 0}), 1e-7);
    EXPECT_EQ(r[0].kind, 1);
    // The curve's own control points are untouched, bit for bit.
    EXPECT_EQ(s.control, before);
}

TEST_F(SplineIntersectionTest, LineTouchingTheVertexIsATangency) {
    // y = x^2 - 1 touches y = -1 at x = 0 (t = 1/2, line parameter 1/2): one double contact.
    const test::TestSpline s = Parabola();
    const CKSplineArgs a = Args(s);
    const CKLine line{{-2, -1}, {2, -1}};
    CKList* list = ListNew();
    SplineLineIntersect(&a, &line, list);
    const auto r = Sorted(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 2);
    EXPECT_NEAR(r[0].t1.value, 0.5, 1e-4);
    EXPECT_NEAR(r[0].t2.value, 0.5, 1e-4);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{0, -1}), 1e-4);
}

TEST_F(SplineIntersectionTest, LineParametersAreNotClipped) {
    const test::TestSpline s = Parabola();
    const CKSplineArgs a = Args(s);
    // A slanted short line: from (-0.5, 1.25 - 1.5) ... the line y = 0 through (-0.5,0) .. (0.5,0)
    // meets the parabola at x = -1 (parameter -0.5) and x = 1 (parameter 1.5).
    const CKLine line{{-0.5, 0}, {0.5, 0}};
    CKList* list = ListNew();
    SplineLineIntersect(&a, &line, list);
    const auto r = Sorted(list);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t2.value, -0.5, 1e-8);
    EXPECT_NEAR(r[1].t2.value, 1.5, 1e-8);
}

TEST_F(SplineIntersectionTest, SlantedLineThroughASplineOfSeveralSpans) {
    // The clamped cubic of several spans against the line y = x: every record lies on both.
    const test::TestSpline s = test::ClampedSpline({{0, 3}, {1, -1}, {2, 4}, {3, 0}, {4, 5}, {5, 2}}, 4);
    const CKSplineArgs a = Args(s);
    const CKLine line{{-1, -1}, {6, 6}};
    CKList* list = ListNew();
    SplineLineIntersect(&a, &line, list);
    const auto r = Sorted(list);
    ASSERT_GE(r.size(), 3u);
    for (const auto& x : r) {
        CKPoint p;
        ASSERT_TRUE(test::PointOf(s, x.t1.value, &p));
        EXPECT_POINT_NEAR(p, x.point, 1e-6);
        EXPECT_NEAR(p.x, p.y, 1e-6);
        EXPECT_NEAR(-1 + 7 * x.t2.value, p.x, 1e-6);
        EXPECT_GE(x.t1.index, 3);
        EXPECT_LE(x.t1.index, 5);
    }
}

TEST_F(SplineIntersectionTest, StraightSplineMeetsTheUnitCircleAtItsAxisPoints) {
    // Order-2 spline (-2,0), (0,0), (2,0) over 0 .. 2; the circle of radius 1 at the origin as
    // its upper half arc (1,0) -> (-1,0) with bulge 1. Hits at x = 1 (t = 1.5, arc 0 or 2) and
    // x = -1 (t = 0.5, arc 1).
    const test::TestSpline s = test::ClampedSpline({{-2, 0}, {0, 0}, {2, 0}}, 2);
    const CKSplineArgs a = Args(s);
    const CKArc circle{{{1, 0}, 1.0, {-1, 0}}, 0};
    CKList* list = ListNew();
    SplineArcIntersect(&a, &circle, list);
    const auto r = Sorted(list);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t1.value, 0.5, 1e-8);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{-1, 0}), 1e-7);
    EXPECT_NEAR(r[0].t2.value, 1.0, 1e-8);
    EXPECT_NEAR(r[1].t1.value, 1.5, 1e-8);
    EXPECT_POINT_NEAR(r[1].point, (CKPoint{1, 0}), 1e-7);
    EXPECT_NEAR(r[1].t2.value, 0.0, 1e-8);  // once, at the circle's start (not again at 2)
}

TEST_F(SplineIntersectionTest, RangeInsideOneSpanIsTrimmedAtBothEnds) {
    // The parabola restricted to t in 0.3 .. 0.7 (x in -0.8 .. 0.8) does not reach y = 0.
    test::TestSpline s = Parabola();
    CKSplineArgs a = Args(s);
    a.start = CKParam{0.3, 2};
    a.end = CKParam{0.7, 2};
    const CKLine line{{-2, 0}, {2, 0}};
    CKList* list = ListNew();
    EXPECT_EQ(SplineLineIntersect(&a, &line, list), 0);
    ListFree(list);
    // Against the line y = -0.84 (x = -+0.4, t = 0.4 and 0.6) both hits are inside the range.
    const CKLine low{{-2, -0.84}, {2, -0.84}};
    CKList* hits = ListNew();
    SplineLineIntersect(&a, &low, hits);
    const auto r = Sorted(hits);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t1.value, 0.4, 1e-8);
    EXPECT_NEAR(r[1].t1.value, 0.6, 1e-8);
}

TEST_F(SplineIntersectionTest, SelfCrossingSplineOfTwoSpans) {
    // The loop cubic (0,0), (4,4), (-2,4), (2,0) cut at t = 1/2 into two spans (knots 0 0 0 0
    // .5 .5 .5 1 1 1 1): it crosses itself once, at (1, 1.2), t = 1/2 -+ sqrt(0.15).
    const double loop[12] = {0, 0, 1, 4, 4, 1, -2, 4, 1, 2, 0, 1};
    double halves[21];
    BezierSubdivideHalf(loop, 4, 3, halves);
    test::TestSpline s;
    s.control.assign(halves, halves + 21);
    s.knots = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
    s.count = 7;
    s.order = 4;
    const CKSplineArgs a = Args(s);
    CKList* list = ListNew();
    SplineSelfIntersect(&a, list);
    const auto r = Sorted(list);
    ASSERT_EQ(r.size(), 1u);
    const double e = std::sqrt(0.15);
    EXPECT_NEAR(std::min(r[0].t1.value, r[0].t2.value), 0.5 - e, 1e-7);
    EXPECT_NEAR(std::max(r[0].t1.value, r[0].t2.value), 0.5 + e, 1e-7);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{1.0, 1.2}), 1e-6);
    // A spline turning steadily by less than a full turn has none.
    const test::TestSpline arc = test::ClampedSpline({{0, 0}, {2, 0}, {3, 1}, {3, 3}, {2, 4}}, 3);
    const CKSplineArgs b = Args(arc);
    CKList* none = ListNew();
    EXPECT_EQ(SplineSelfIntersect(&b, none), 0);
    ListFree(none);
}

TEST_F(SplineIntersectionTest, ArchAgainstAnInvertedArch) {
    // a: y = 6t(1-t) over x = 3t; b: y = 1.6 - 6t(1-t) over the same x. a - b = 12t(1-t) - 1.6
    // vanishes where t(1-t) = 2/15: t = (1 -+ sqrt(1 - 8/15))/2, on both curves at the same t.
    const test::TestSpline a = test::ClampedSpline({{0, 0}, {1, 2}, {2, 2}, {3, 0}}, 4);
    const test::TestSpline b = test::ClampedSpline({{0, 1.6}, {1, -0.4}, {2, -0.4}, {3, 1.6}}, 4);
    const CKSplineArgs aa = Args(a), bb = Args(b);
    CKList* list = ListNew();
    const int n = SplineSplineIntersect(&aa, &bb, list);
    const auto r = Sorted(list);
    const double d = std::sqrt(1 - 8.0 / 15);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t1.value, (1 - d) / 2, 1e-7);
    EXPECT_NEAR(r[1].t1.value, (1 + d) / 2, 1e-7);
    EXPECT_NEAR(r[0].t2.value, (1 - d) / 2, 1e-7);
}

TEST_F(SplineIntersectionTest, OverlappingPolygonsButSeparateCurves) {
    // b = a lowered by 1.7: a - b = 1.7 > 0 everywhere, yet the polygons' boxes overlap.
    const test::TestSpline a = test::ClampedSpline({{0, 0}, {1, 2}, {2, 2}, {3, 0}}, 4);
    const test::TestSpline b = test::ClampedSpline({{0, -1.7}, {1, 0.3}, {2, 0.3}, {3, -1.7}}, 4);
    const CKSplineArgs aa = Args(a), bb = Args(b);
    CKList* list = ListNew();
    EXPECT_EQ(SplineSplineIntersect(&aa, &bb, list), 0);
    ListFree(list);
    // b offset by -1 (to the left of its rightward travel: upwards) crosses a: a lies 1.7 above b
    // in the middle (farther than 1) but only 1.7 cos(atan 2) = 0.76 away along the normal near
    // the ends, where b climbs with slope 2. The box test widens by the offset.
    test::TestSpline up = b;
    up.offset = -1.0;
    const CKSplineArgs uu = Args(up);
    CKList* hits = ListNew();
    EXPECT_GT(SplineSplineIntersect(&aa, &uu, hits), 0);
    for (const auto& x : test::Drain<CKIntersection>(hits)) {
        CKPoint p, q;
        ASSERT_TRUE(test::PointOf(a, x.t1.value, &p));
        ASSERT_TRUE(test::PointOf(up, x.t2.value, &q));
        EXPECT_POINT_NEAR(p, q, 1e-5);
    }
}

struct Polyline {
    std::vector<std::pair<double, CKPoint>> pts;
};

// Crossings of two dense polylines with the parameters interpolated, skipping near-parallel
// segment pairs (their crossing point is ill-conditioned).
std::vector<std::pair<double, double>> PolylineCrossings(const Polyline& a, const Polyline& b) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 1; i < a.pts.size(); ++i) {
        const CKPoint p0 = a.pts[i - 1].second, p1 = a.pts[i].second;
        const double axmin = std::min(p0.x, p1.x), axmax = std::max(p0.x, p1.x);
        const double aymin = std::min(p0.y, p1.y), aymax = std::max(p0.y, p1.y);
        for (size_t j = 1; j < b.pts.size(); ++j) {
            const CKPoint q0 = b.pts[j - 1].second, q1 = b.pts[j].second;
            if (std::max(q0.x, q1.x) < axmin || std::min(q0.x, q1.x) > axmax ||
                std::max(q0.y, q1.y) < aymin || std::min(q0.y, q1.y) > aymax) {
                continue;
            }
            const CKPoint r{p1.x - p0.x, p1.y - p0.y}, s{q1.x - q0.x, q1.y - q0.y};
            const double den = r.x * s.y - r.y * s.x;
            const double lr = std::hypot(r.x, r.y), ls = std::hypot(s.x, s.y);
            if (std::fabs(den) < 0.2 * lr * ls) continue;  // crossing angle below about 11 degrees
            const CKPoint w{q0.x - p0.x, q0.y - p0.y};
            const double u = (w.x * s.y - w.y * s.x) / den, v = (w.x * r.y - w.y * r.x) / den;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            out.emplace_back(a.pts[i - 1].first + u * (a.pts[i].first - a.pts[i - 1].first),
                             b.pts[j - 1].first + v * (b.pts[j].first - b.pts[j - 1].first));
        }
    }
    return out;
}

TEST_F(SplineIntersectionTest, RandomSplinePairsAgreeWithDenseSampling) {
    const unsigned seed = 4242u;
    std::printf("spline intersection property seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(0.0, 10.0);
    int crossings = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<CKPoint> pa, pb;
        for (int i = 0; i < 7; ++i) pa.push_back(CKPoint{coord(rng), coord(rng)});
        for (int i = 0; i < 7; ++i) pb.push_back(CKPoint{coord(rng), coord(rng)});
        const test::TestSpline a = test::ClampedSpline(pa, 4), b = test::ClampedSpline(pb, 4);
        const CKSplineArgs aa = Args(a), bb = Args(b);
        CKList* list = ListNew();
        SplineSplineIntersect(&aa, &bb, list);
        const auto r = test::Drain<CKIntersection>(list);
        // Every record lies on both curves at its two parameters.
        for (const auto& x : r) {
            CKPoint p, q;
            ASSERT_TRUE(test::PointOf(a, x.t1.value, &p));
            ASSERT_TRUE(test::PointOf(b, x.t2.value, &q));
            EXPECT_POINT_NEAR(p, x.point, 1e-5) << "trial " << trial;
            EXPECT_POINT_NEAR(q, x.point, 1e-5) << "trial " << trial;
        }
        // Every clear crossing of the dense polylines has its record.
        const Polyline la{test::Sample(a, 1500)}, lb{test::Sample(b, 1500)};
        for (const auto& c : PolylineCrossings(la, lb)) {
            ++crossings;
            bool found = false;
            for (const auto& x : r) {
                if (std::fabs(x.t1.value - c.first) < 2e-3 && std::fabs(x.t2.value - c.second) < 2e-3) found = true;
            }
            EXPECT_TRUE(found) << "trial " << trial << ": crossing at " << c.first << ", " << c.second;
        }
        // And no record is far from every polyline crossing unless the curves meet at a shallow
        // angle there (then the polyline reference skips it).
        for (const auto& x : r) {
            CKPoint da[2], db[2];
            CKParam ta{x.t1.value, x.t1.index}, tb{x.t2.value, x.t2.index};
            ASSERT_TRUE(SplineEvalDerivs(a.control.data(), a.count, a.order, a.knots.data(), 0, &ta, 1, da));
            ASSERT_TRUE(SplineEvalDerivs(b.control.data(), b.count, b.order, b.knots.data(), 0, &tb, 1, db));
            const double sine = std::fabs(da[1].x * db[1].y - da[1].y * db[1].x) /
                                (std::hypot(da[1].x, da[1].y) * std::hypot(db[1].x, db[1].y));
            if (sine < 0.3) continue;
            bool matched = false;
            for (const auto& c : PolylineCrossings(la, lb)) {
                if (std::fabs(x.t1.value - c.first) < 2e-3 && std::fabs(x.t2.value - c.second) < 2e-3) matched = true;
            }
            EXPECT_TRUE(matched) << "trial " << trial << ": record at " << x.t1.value << ", " << x.t2.value;
        }
    }
    EXPECT_GT(crossings, 40);  // the sample really exercises the search
}

}  // namespace
}  // namespace velmora::kernel
