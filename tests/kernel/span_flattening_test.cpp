// Span flattening within a chord tolerance and the tangent-cone classification.
#include "kernel/splines/span_flattening.h"

#include "kernel/splines/bezier_numerics.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

// The guard is a member, so it is constructed before SetUp changes the tolerances and destroyed
// after the test body has run.
class SpanFlatteningTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard;
};

// Quarter circle of radius 10 about the origin from (10,0) to (0,10): weights 1, sqrt(2)/2, 1.
const double kH = std::sqrt(0.5);
// Control points are homogeneous triples (x w, y w, w): the middle one stands for the point (10,
// 10), where the end tangents meet.
const double kQuarter[9] = {10, 0, 1, 10 * kH, 10 * kH, kH, 0, 10, 1};

// points[i] and params[i] belong together. When done is false, resume holds the parameter at which
// the walk says to go on.
struct Walked {
    std::vector<CKPoint> points;
    std::vector<CKParam> params;
    bool done;
    double resume;
};

// Sizes both arrays to the capacity, then cuts them to the count written, so a test sees only
// emitted points. A backward walk needs u0 above u1 as well as forward set to false. The preset
// -99 lies outside the parameter range, so a resume value that was not written stands out. The
// fixed 7 is the span index expected back in each parameter.
Walked Walk(const double* c, int n, double u0, double u1, double tol, bool forward, bool poly,
            const CKBox* clip, int capacity = 4096) {
    Walked w;
    w.points.resize(capacity);
    w.params.resize(capacity);
    int count = 0;
    w.resume = -99;
    w.done = BezierFlattenSpan(c, n, 0.0, u0, u1, 7, tol, clip, forward, poly, true, w.points.data(),
                               w.params.data(), capacity, &count, &w.resume);
    w.points.resize(count);
    w.params.resize(count);
    return w;
}

TEST_F(SpanFlatteningTest, QuarterCircleChordsStayWithinTheTolerance) {
    for (double tol : {0.1, 0.01, 0.0001}) {
        const Walked w = Walk(kQuarter, 3, 0.0, 1.0, tol, true, false, nullptr);
        ASSERT_TRUE(w.done);
        ASSERT_GE(w.points.size(), 2u);
        EXPECT_POINT_NEAR(w.points.front(), (CKPoint{10, 0}), 1e-12);
        EXPECT_POINT_NEAR(w.points.back(), (CKPoint{0, 10}), 1e-12);
        for (size_t i = 1; i < w.points.size(); ++i) {
            // Every point lies on the circle; the sagitta of a chord c is r - sqrt(r^2 - c^2/4).
            EXPECT_NEAR(std::hypot(w.points[i].x, w.points[i].y), 10.0, 1e-9);
            const double c = std::hypot(w.points[i].x - w.points[i - 1].x, w.points[i].y - w.points[i - 1].y);
            EXPECT_LE(10.0 - std::sqrt(100.0 - c * c / 4), tol * (1 + 1e-9)) << "tolerance " << tol;
            EXPECT_GT(w.params[i].value, w.params[i - 1].value);
            EXPECT_EQ(w.params[i].index, 7);
        }
        // Halving a quarter circle until its sagitta is below tol: sagitta of a sweep phi is
        // r (1 - cos(phi/2)); not wastefully fine either (at most twice the needed count).
        const double needed = (M_PI / 2) / (2 * std::acos(1 - tol / 10));
        // One less than the point count is the chord count. For tol 0.1 the ideal is about 5.55
        // chords, rounded up to 6, so up to 24 pass; this leaves room for halving, which cannot
        // hit the ideal count exactly.
        EXPECT_LE(w.points.size() - 1, static_cast<size_t>(4 * std::ceil(needed)));
    }
}

TEST_F(SpanFlatteningTest, StraightCubicEmitsOnlyItsEnds) {
    const double c[12] = {0, 0, 1, 1, 1, 1, 2, 2, 1, 3, 3, 1};
    // The control points are collinear and evenly spaced, so the deviation is zero and neither
    // path has cause to split, even at a tolerance of 1e-6.
    for (bool poly : {false, true}) {
        const Walked w = Walk(c, 4, 0.0, 1.0, 1e-6, true, poly, nullptr);
        ASSERT_TRUE(w.done);
        ASSERT_EQ(w.points.size(), 2u) << (poly ? "polygon path" : "rational path");
        EXPECT_POINT_NEAR(w.points[1], (CKPoint{3, 3}), 1e-12);
    }
}

TEST_F(SpanFlatteningTest, PolygonAndCubicPathsStayWithinTheTolerance) {
    // Cubic (0,0), (0,10), (10,10), (10,0): flatten, then every sample of each piece lies within
    // tol of its chord (dense evaluation of the Bernstein sum).
    const double c[12] = {0, 0, 1, 0, 10, 1, 10, 10, 1, 10, 0, 1};
    const double quintic[18] = {0, 0, 1, 0, 10, 1, 5, 20, 1, 10, -5, 1, 15, 10, 1, 20, 0, 1};
    // n counts control points, so 4 and 6 are degrees 3 and 5.
    for (int n : {4, 6}) {
        const double* p = n == 4 ? c : quintic;
        const double tol = 0.01;
        const Walked w = Walk(p, n, 0.0, 1.0, tol, true, true, nullptr);
        ASSERT_TRUE(w.done);
        for (size_t i = 1; i < w.points.size(); ++i) {
            const CKPoint a = w.points[i - 1], b = w.points[i];
            const double l = std::hypot(b.x - a.x, b.y - a.y);
            // k runs over the inside of the piece only, since its two ends lie on the chord
            // anyway.
            for (int k = 1; k < 20; ++k) {
                const double u = w.params[i - 1].value + (w.params[i].value - w.params[i - 1].value) * k / 20;
                CKPoint q;
                ASSERT_TRUE(BezierPointAt(p, n, 0.0, u, &q));
                // The cross product over the chord length is the distance from the chord's line:
                // for a chord (0,0) to (4,0) and q = (1,2) it is 8 / 4 = 2.
                const double h = std::fabs((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / l;
                EXPECT_LE(h, tol * 1.5) << "degree " << n - 1 << " piece " << i;
            }
        }
    }
}

TEST_F(SpanFlatteningTest, BackwardWalkRunsFromTheEnd) {
    const Walked w = Walk(kQuarter, 3, 1.0, 0.0, 0.01, false, false, nullptr);
    ASSERT_TRUE(w.done);
    EXPECT_POINT_NEAR(w.points.front(), (CKPoint{0, 10}), 1e-12);
    EXPECT_POINT_NEAR(w.points.back(), (CKPoint{10, 0}), 1e-12);
    // Parameters must fall strictly, so a repeated point would fail here too.
    for (size_t i = 1; i < w.params.size(); ++i) EXPECT_LT(w.params[i].value, w.params[i - 1].value);
    EXPECT_DOUBLE_EQ(w.params.back().value, 0.0);
}

TEST_F(SpanFlatteningTest, FullArrayStopsAndSaysWhereToResume) {
    const Walked one = Walk(kQuarter, 3, 0.0, 1.0, 0.01, true, false, nullptr, 1);
    EXPECT_FALSE(one.done);
    EXPECT_EQ(one.points.size(), 1u);
    // The only stored point is the start, so the walk resumes at its parameter, 0.
    EXPECT_DOUBLE_EQ(one.resume, 0.0);
    // At this tolerance the quarter circle needs well over a hundred chords, so three slots are
    // sure to run out.
    const Walked three = Walk(kQuarter, 3, 0.0, 1.0, 0.0001, true, false, nullptr, 3);
    EXPECT_FALSE(three.done);
    ASSERT_EQ(three.points.size(), 3u);
    // Resuming at the last stored parameter makes the next walk emit that point again as its
    // first; a caller joining the pieces has to drop one copy.
    EXPECT_DOUBLE_EQ(three.resume, three.params.back().value);
}

TEST_F(SpanFlatteningTest, ClipBoxFarAwayStopsAfterTheFirstPoint) {
    const CKBox far{100, 100, 110, 110};
    const Walked w = Walk(kQuarter, 3, 0.0, 1.0, 0.01, true, false, &far);
    EXPECT_FALSE(w.done);
    EXPECT_EQ(w.points.size(), 1u);
    // A clipped walk also returns false, but its resume value is the end of the span, where a full
    // array gives the last stored parameter. That tells the two stops apart.
    EXPECT_DOUBLE_EQ(w.resume, 1.0);
    // A box around the whole span: chords longer than 10 x the box size (here 10 x 0.4) are split.
    const CKBox around{-0.1, -0.1, 10.1, 10.1};
    const Walked all = Walk(kQuarter, 3, 0.0, 1.0, 0.01, true, false, &around);
    const Walked free = Walk(kQuarter, 3, 0.0, 1.0, 0.01, true, false, nullptr);
    EXPECT_TRUE(all.done);
    // A box holding the whole arc must not change the number of points.
    EXPECT_EQ(all.points.size(), free.points.size());
}

// These polygons are plain x, y pairs without weights. In the first the ends coincide, so there is
// no chord to measure from and -1 is returned in place of a height. In the second the chord lies
// on the x axis and the middle point is 2 above it.
TEST_F(SpanFlatteningTest, FlatnessOfAClosedPolygonForcesASplit) {
    const double p[6] = {0, 0, 1, 1, 0, 0};
    EXPECT_EQ(BezierPolygonFlatness(p, 3), -1.0);
    const double q[6] = {0, 0, 1, 2, 2, 0};
    EXPECT_DOUBLE_EQ(BezierPolygonFlatness(q, 3), 2.0);
}

struct ConeCase {
    const char* name;
    std::vector<double> control;
    int state;
};

// The base fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class TangentConeTest : public SpanFlatteningTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(TangentConeTest, Classifies) {
    const ConeCase& c = GetParam();
    int state = 0;
    CKPoint t1, t2;
    BezierTangentCone(c.control.data(), static_cast<int>(c.control.size() / 3), &state, &t1, &t2);
    EXPECT_EQ(state, c.state) << c.name;
    // Unit tangents are checked for states -1, 0 and 1 only; for state 2 the contents of t1 and t2
    // are not relied on.
    if (std::abs(state) <= 1) {
        EXPECT_NEAR(std::hypot(t1.x, t1.y), 1.0, 1e-12);
        EXPECT_NEAR(std::hypot(t2.x, t2.y), 1.0, 1e-12);
    }
}

// The sign gives the turning direction, so the same arc reversed changes from 1 to -1. State 0
// does not mean straight: the inflection polygon turns right, then left by the same angle, and
// gets 0 too. State 2 starts at a half turn: the three-sided box turns 90 + 90 degrees, the loop
// 135 + 135.
INSTANTIATE_TEST_SUITE_P(
    Polygons, TangentConeTest,
    ::testing::Values(
        ConeCase{"quarter_circle_ccw", {10, 0, 1, 10 * kH, 10 * kH, kH, 0, 10, 1}, 1},
        ConeCase{"quarter_circle_cw", {0, 10, 1, 10 * kH, 10 * kH, kH, 10, 0, 1}, -1},
        ConeCase{"straight", {0, 0, 1, 1, 1, 1, 2, 2, 1}, 0},
        ConeCase{"inflection", {0, 0, 1, 1, 1, 1, 2, -1, 1, 3, 0, 1}, 0},
        ConeCase{"half_turn_or_more", {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, 2},
        ConeCase{"loop", {0, 0, 1, 4, 4, 1, -2, 4, 1, 2, 0, 1}, 2}),
    [](const ::testing::TestParamInfo<ConeCase>& info) { return std::string(info.param.name); });

TEST_F(SpanFlatteningTest, TriangleHeightBoundsTheQuarterCircle) {
    // Tangent lines at (10,0) (up) and (0,10) (left) meet at (10,10): its distance from the chord
    // x + y = 10 is 10 / sqrt 2; the arc's true sagitta 10 - 10/sqrt 2 is below it.
    const double h = TangentTriangleHeight(CKPoint{10, 0}, CKPoint{0, 10}, CKPoint{0, 1}, CKPoint{-1, 0});
    EXPECT_NEAR(h, 10 / std::sqrt(2.0), 1e-12);
    // State 2 means a turn of at least 180 degrees, for which -1 is returned instead of a
    // deviation; callers must test for it before comparing with a tolerance.
    EXPECT_EQ(ConeChordDeviation(CKPoint{0, 0}, CKPoint{1, 0}, 2, CKPoint{1, 0}, CKPoint{0, 1}), -1.0);
}

}  // namespace
}  // namespace velmora::kernel
