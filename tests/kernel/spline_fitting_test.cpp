/*
 * Fits cubic splines through small point sets and compares the results with values that can be
 * worked out by hand. The table-driven test runs an open outline and a closed loop through four
 * kinds of knot spacing. The single tests that follow pin down the knots, the end conditions and
 * the inputs that must be refused. A fit hands back a curve that the test owns and frees, or null
 * on failure, so the pointer is checked before its spline record is read.
 */
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/splines/spline_fitting.h"
#include "kernel_test_support.h"

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

// One fit to try: closed picks the constructor, kind is handed to it unchanged, and name labels
// the case in the test output.
struct FitCase {
    const char* name;
    bool closed;
    int kind;
    std::vector<CKPoint> points;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase; without it a failure would not print the case's name.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

const std::vector<CKPoint> kWing = {{0, 0}, {10, 4}, {25, 6}, {50, 5}, {80, 2}, {100, 0}};
// The first point is not repeated at the end: the closed fit adds the closing span itself and
// refuses a repeated start.
const std::vector<CKPoint> kLoop = {{0, 0}, {4, -1}, {7, 2}, {5, 6}, {1, 5}};

const FitCase kFits[] = {
    {"OpenCentripetal", false, kKnotsCentripetal, kWing},
    {"OpenUniform", false, kKnotsUniform, kWing},
    {"OpenClampedUniform", false, kKnotsClampedUniform, kWing},
    {"OpenChordLength", false, kKnotsChordLength, kWing},
    {"ClosedCentripetal", true, kKnotsCentripetal, kLoop},
    {"ClosedUniform", true, kKnotsUniform, kLoop},
    {"ClosedClampedUniform", true, kKnotsClampedUniform, kLoop},
    {"ClosedChordLength", true, kKnotsChordLength, kLoop},
};

class SplineFitTest : public ::testing::TestWithParam<FitCase> {};

// Fit point i sits at knot[i + 3]; a closed fit comes back to the first point at the range end
// with equal first and second derivatives.
TEST_P(SplineFitTest, PassesThroughItsPoints) {
    const FitCase& f = GetParam();
    const int n = static_cast<int>(f.points.size());
    CKCurve* c = f.closed ? CurveSplineFitClosed(f.points.data(), n, f.kind)
                          : CurveSplineFitOpen(f.points.data(), n, f.kind);
    ASSERT_NE(c, nullptr);
    const auto* s = static_cast<const CKSpline*>(c->geometry);
    // A cubic with s simple spans has s + 3 control points. Six open points make 5 spans and five
    // closed points also make 5, so both give 8.
    EXPECT_EQ(s->count, n + (f.closed ? 3 : 2));
    EXPECT_EQ(s->order, 4);
    for (int i = 0; i < n; ++i) {
        // The last open point gets index n + 2, the knot that ends the range, so evaluation at the
        // very end is covered too.
        CKParam p{s->knots[i + 3], i + 3};
        CKPoint q;
        ASSERT_TRUE(CurvePointAt(c, &p, &q)) << i;
        EXPECT_POINT_NEAR(q, f.points[i], 1e-9) << "fit point " << i;
    }
    if (f.closed) {
        CKPoint a[3], b[3];
        // Order 2 fills three entries: the point, then the first and second derivatives. The
        // tolerance loosens with each derivative.
        ASSERT_TRUE(CurveEvaluate(c, &c->start, 2, a));
        ASSERT_TRUE(CurveEvaluate(c, &c->end, 2, b));
        EXPECT_POINT_NEAR(a[0], b[0], 1e-9);
        EXPECT_POINT_NEAR(a[1], b[1], 1e-7);
        EXPECT_POINT_NEAR(a[2], b[2], 1e-6);
    }
    CurveFree(c);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SplineFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplineFit, TwoPointsGiveAStraightCubic) {
    const CKPoint pts[2] = {{1, 1}, {4, 5}};
    CKCurve* c = CurveSplineFitOpen(pts, 2, kKnotsChordLength);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->start.value, 0.0);
    EXPECT_EQ(c->end.value, 1.0);
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        // Two points give one span, which starts at knot 3, so this index holds for t = 1 as well.
        CKParam p{t, 3};
        CKPoint d[2];
        ASSERT_TRUE(CurveEvaluate(c, &p, 1, d));
        EXPECT_POINT_NEAR(d[0], (CKPoint{1 + 3 * t, 1 + 4 * t}), 1e-12);
        EXPECT_POINT_NEAR(d[1], (CKPoint{3, 4}), 1e-12);  // the chord over the range 0 .. 1
    }
    CurveFree(c);
}

TEST(SplineFit, EquidistantPointsSitAtWholeParameters) {
    const CKPoint pts[3] = {{0, 0}, {3, 4}, {6, 0}};  // two chords of 5
    double knots[9];
    // The 5 counts control points, not fit points: 3 + 2 for an open fit, which needs 5 + 4 = 9
    // knots.
    ASSERT_TRUE(KnotsForFit(pts, 5, kKnotsChordLength, knots));
    const double expected[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(knots[i], expected[i], 1e-15) << i;
}

TEST(SplineFit, RepeatedPointsFail) {
    // Equal neighbours give a chord of length zero. In the closed set below, that chord is the one
    // from the last point back to the first.
    const CKPoint open[3] = {{0, 0}, {1, 1}, {1, 1}};
    EXPECT_EQ(CurveSplineFitOpen(open, 3, kKnotsCentripetal), nullptr);
    const CKPoint closed[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};  // the start repeated at the end
    EXPECT_EQ(CurveSplineFitClosed(closed, 4, kKnotsChordLength), nullptr);
}

TEST(SplineFit, EndConditionsAreHonoured) {
    const CKPoint pts[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    // Neither vector follows its end chord, (1, 1) or (1, -1), so a match shows that direction and
    // length both come from the caller.
    const CKPoint d0{0, 5}, dn{4, 0};
    CKCurve* c = CurveSplineFitOpenEnds(pts, 4, kKnotsClampedUniform, &d0, kEndDerivative, &dn, kEndDerivative);
    ASSERT_NE(c, nullptr);
    CKPoint a[2], b[2];
    ASSERT_TRUE(CurveEvaluate(c, &c->start, 1, a));
    ASSERT_TRUE(CurveEvaluate(c, &c->end, 1, b));
    EXPECT_POINT_NEAR(a[1], d0, 1e-9);
    EXPECT_POINT_NEAR(b[1], dn, 1e-9);
    CurveFree(c);
    // Direction condition: the end chord (1, 1) projected on (1, 0) is (1, 0).
    const CKPoint dir{1, 0};
    c = CurveSplineFitOpenEnds(pts, 4, kKnotsClampedUniform, &dir, kEndDirection, &dir, kEndDirection);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CurveEvaluate(c, &c->start, 1, a));
    EXPECT_POINT_NEAR(a[1], (CKPoint{1, 0}), 1e-9);
    CurveFree(c);
    // A derivative condition needs its vector; a null one yields no curve.
    EXPECT_EQ(CurveSplineFitOpenEnds(pts, 4, kKnotsClampedUniform, nullptr, kEndDerivative, nullptr, 0), nullptr);
}

TEST(SplineFit, UnclampedClosedFitKeepsItsKnots) {
    CKCurve* c = CurveSplineFitClosed(kLoop.data(), 5, kKnotsUniform);
    ASSERT_NE(c, nullptr);
    const auto* s = static_cast<const CKSpline*>(c->geometry);
    // The 12 knots run from -3 to 8, so the range starts at knot[3] = 0. Whole numbers are exact
    // in a double, hence the exact comparison.
    for (int i = 0; i < s->count + 4; ++i) EXPECT_EQ(s->knots[i], i - 3.0) << i;
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel
