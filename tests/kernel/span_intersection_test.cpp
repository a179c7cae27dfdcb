// Span/span intersections, self-intersections and x-axis crossings with hand-worked answers.
#include "kernel/splines/span_intersection.h"

#include "kernel/splines/axis_crossings.h"

#include "kernel_test_support.h"
#include "span_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

class SpanIntersectionTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;

    std::vector<CKIntersection> Spans(const double* a, int na, const double* b, int nb,
                                      double offA = 0, double offB = 0) {
        const CKBezierSpan sa{a, na, offA, 0.0, 1.0, 3};
        const CKBezierSpan sb{b, nb, offB, 0.0, 1.0, 5};
        CKList* list = ListNew();
        BezierIntersectSpans(&sa, &sb, list);
        auto r = test::Drain<CKIntersection>(list);
        std::sort(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.t1.value < y.t1.value; });
        return r;
    }
};

// Arch (0,0), (1,2), (2,2), (3,0): x = 3t, y = 6t(1-t), top (1.5, 1.5) at t = 1/2.
const double kArch[12] = {0, 0, 1, 1, 2, 1, 2, 2, 1, 3, 0, 1};

TEST_F(SpanIntersectionTest, ArchCrossesAHorizontalCubicTwice) {
    // Straight cubic y = 1 from (0,1) to (3,1), x = 3v: 6t(1-t) = 1 at t = (3 -+ sqrt 3)/6, v = t.
    const double flat[12] = {0, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1};
    const auto r = Spans(kArch, 4, flat, 4);
    ASSERT_EQ(r.size(), 2u);
    const double t[2] = {(3 - std::sqrt(3.0)) / 6, (3 + std::sqrt(3.0)) / 6};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r[i].kind, 1);
        EXPECT_NEAR(r[i].t1.value, t[i], 1e-7);
        EXPECT_NEAR(r[i].t2.value, t[i], 1e-7);
        EXPECT_EQ(r[i].t1.index, 3);
        EXPECT_EQ(r[i].t2.index, 5);
        EXPECT_POINT_NEAR(r[i].point, (CKPoint{3 * t[i], 1.0}), 1e-6);
    }
}

TEST_F(SpanIntersectionTest, TangentContactIsADoubleRoot) {
    // y = 1.5 touches the arch's top at t = 1/2.
    const double top[12] = {0, 1.5, 1, 1, 1.5, 1, 2, 1.5, 1, 3, 1.5, 1};
    const auto r = Spans(kArch, 4, top, 4);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 2);
    EXPECT_NEAR(r[0].t1.value, 0.5, 1e-3);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{1.5, 1.5}), 1e-3);
}

TEST_F(SpanIntersectionTest, IdenticalSpansMeetOnlyAtTheirEnds) {
    auto same = Spans(kArch, 4, kArch, 4);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0].kind, -2);
    EXPECT_EQ(same[1].kind, -2);
    EXPECT_DOUBLE_EQ(same[0].t2.value, 0.0);
    EXPECT_DOUBLE_EQ(same[1].t2.value, 1.0);
    const double reversed[12] = {3, 0, 1, 2, 2, 1, 1, 2, 1, 0, 0, 1};
    auto rev = Spans(kArch, 4, reversed, 4);
    ASSERT_EQ(rev.size(), 2u);
    EXPECT_DOUBLE_EQ(rev[0].t1.value, 0.0);
    EXPECT_DOUBLE_EQ(rev[0].t2.value, 1.0);
    EXPECT_DOUBLE_EQ(rev[1].t1.value, 1.0);
    EXPECT_DOUBLE_EQ(rev[1].t2.value, 0.0);
    // Reversed spans with the same non-zero offset lie on opposite sides: not coincident.
    EXPECT_EQ(BezierSpansSame(kArch, 4, 0.5, reversed, 4, 0.5), 0);
    EXPECT_EQ(BezierSpansSame(kArch, 4, 0.5, reversed, 4, -0.5), -1);
}

TEST_F(SpanIntersectionTest, OverlappingCollinearStretchGivesItsEnds) {
    // Two straight quadratics along y = x: (0,0)..(2,2) and (1,1)..(3,3): overlap from (1,1) to (2,2).
    const double a[9] = {0, 0, 1, 1, 1, 1, 2, 2, 1};
    const double b[9] = {1, 1, 1, 2, 2, 1, 3, 3, 1};
    const auto r = Spans(a, 3, b, 3);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, -2);
    EXPECT_EQ(r[1].kind, -2);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{1, 1}), 1e-6);
    EXPECT_POINT_NEAR(r[1].point, (CKPoint{2, 2}), 1e-6);
    EXPECT_NEAR(r[0].t1.value, 0.5, 1e-6);
    EXPECT_NEAR(r[0].t2.value, 0.0, 1e-6);
}

TEST_F(SpanIntersectionTest, LoopCubicCrossesItselfOnce) {
    // (0,0), (4,4), (-2,4), (2,0): x = 12t - 30t^2 + 20t^3, y = 12t(1-t), symmetric in y about
    // t = 1/2. x(1/2 + e) - x(1/2 - e) = 2(-3e + 20e^3) = 0 at e^2 = 3/20; there y = 12(1/4 - e^2)
    // = 1.2 and x = 1 - 3e + 20e^3 = 1.
    const double loop[12] = {0, 0, 1, 4, 4, 1, -2, 4, 1, 2, 0, 1};
    const CKBezierSpan s{loop, 4, 0.0, 0.0, 1.0, 3};
    CKList* list = ListNew();
    BezierSelfIntersect(&s, list);
    const auto r = test::Drain<CKIntersection>(list);
    ASSERT_EQ(r.size(), 1u);
    const double e = std::sqrt(0.15);
    EXPECT_NEAR(std::min(r[0].t1.value, r[0].t2.value), 0.5 - e, 1e-7);
    EXPECT_NEAR(std::max(r[0].t1.value, r[0].t2.value), 0.5 + e, 1e-7);
    EXPECT_POINT_NEAR(r[0].point, (CKPoint{1.0, 1.2}), 1e-6);
    // A convex arch has none.
    const CKBezierSpan arch{kArch, 4, 0.0, 0.0, 1.0, 3};
    CKList* none = ListNew();
    EXPECT_EQ(BezierSelfIntersect(&arch, none), 0);
    EXPECT_TRUE(test::Drain<CKIntersection>(none).empty());
}

TEST_F(SpanIntersectionTest, MergedListDropsRepeatsAndKeepsTheCloserPoint) {
    CKList* list = ListNew();
    EXPECT_EQ(IntersectionAddMerged(list, 0.5, 0, 1, 3, 0.25, 0, 2, 4, CKPoint{1, 1}, 1e-6, 1), 1);
    // The same parameters (t2 = 0.5) and a closer point: the record takes the new values.
    EXPECT_EQ(IntersectionAddMerged(list, 0.5, 0, 1, 3, 0.25, 0, 2, 4, CKPoint{1, 1.5}, 1e-7, 1), 0);
    EXPECT_EQ(IntersectionAddMerged(list, 0.9, 0, 1, 3, 0.1, 0, 2, 4, CKPoint{2, 2}, 0, -2), 1);
    // A second coincidence end at the same place removes the first.
    EXPECT_EQ(IntersectionAddMerged(list, 0.9, 0, 1, 3, 0.1, 0, 2, 4, CKPoint{2, 2}, 0, -2), -1);
    const auto r = test::Drain<CKIntersection>(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].point.y, 1.5);
    EXPECT_DOUBLE_EQ(r[0].t2.value, 0.5);
}

struct AxisCase {
    const char* name;
    std::vector<double> control;  // homogeneous
    int side;
    std::vector<double> xs;       // crossing x values, increasing
    std::vector<int> kinds;
};

class AxisCrossingsTest : public SpanIntersectionTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisCrossingsTest, Records) {
    const AxisCase& c = GetParam();
    const CKBezierSpan s{c.control.data(), static_cast<int>(c.control.size() / 3), 0.0, 0.0, 1.0, 2};
    CKList* list = ListNew();
    BezierAxisCrossings(&s, c.side, list);
    auto r = test::Drain<CKIntersection>(list);
    std::sort(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.point.x < y.point.x; });
    ASSERT_EQ(r.size(), c.xs.size()) << c.name;
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_NEAR(r[i].point.x, c.xs[i], 1e-4) << c.name;
        EXPECT_NEAR(r[i].t2.value, c.xs[i], 1e-4) << c.name;
        EXPECT_EQ(r[i].t2.index, 1);
        EXPECT_EQ(r[i].kind, c.kinds[i]) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, AxisCrossingsTest,
    ::testing::Values(
        AxisCase{"on_axis", {0, 0, 1, 1, 0, 1, 2, 0, 1}, 0, {0, 2}, {-1, -1}},
        AxisCase{"straight_crossing", {0, -1, 1, 1, 0, 1, 2, 1, 1}, 0, {1}, {1}},
        // Rational: weights 1, 2, 1 and y from -1 to 1 through y*w = 0: crosses at x of the middle.
        AxisCase{"rational_crossing", {0, -1, 1, 2, 0, 2, 2, 1, 1}, 0, {1}, {1}},
        // Starting on the axis with two equal control values there: multiplicity 2 at the start.
        AxisCase{"starts_on_axis", {0, 0, 1, 1, 0, 1, 2, 1, 1, 3, 2, 1}, 0, {0}, {2}},
        // y = (2t - 1)^2 touches at t = 1/2, x = 0.
        AxisCase{"touching_parabola", {-1, 1, 1, 0, -1, 1, 1, 1, 1}, 0, {0}, {2}},
        // y: 1, -2, 1 -> (1-t)^2 - 4t(1-t) + t^2 = 6t^2 - 6t + 1, roots t = (3 -+ sqrt 3)/6;
        // x = 2t = 1 -+ 1/sqrt 3.
        AxisCase{"two_crossings", {0, 1, 1, 1, -2, 1, 2, 1, 1}, 0,
                 {1 - 1 / std::sqrt(3.0), 1 + 1 / std::sqrt(3.0)}, {1, 1}},
        AxisCase{"side_filter_drops_negative_x", {-1, -1, 1, -1, 0, 1, -1, 1, 1}, 1, {}, {}},
        AxisCase{"side_filter_keeps_positive_x", {1, -1, 1, 1, 0, 1, 1, 1, 1}, 1, {1}, {1}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::kernel
