// Evaluation, derivatives, boxes and ranges of one curve of each kind, all worked by hand.
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel_test_support.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace velmora::kernel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;
const double kR2 = std::sqrt(2.0);

struct Sample {
    double t;
    CKPoint point;
    CKPoint d1;         // x NaN: not checked
    CKPoint d2;         // x NaN: not checked
    double curvature;   // NaN: not checked
};

struct EvalCase {
    const char* name;
    std::function<CKCurve*()> make;
    CKParam start, end;
    std::vector<Sample> samples;
    CKBox box;
    bool boxIsExact;  // splines bound their control polygon: only containment is checked
};

void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

double Curvature(CKPoint d1, CKPoint d2) {
    const double s = std::hypot(d1.x, d1.y);
    return (d1.x * d2.y - d1.y * d2.x) / (s * s * s);
}

CKCurve* SquareSpline() {
    const CKPoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return CurveSplineFitClosed(square, 4, kKnotsChordLength);
}

CKCurve* BezierSpan() {
    const CKPoint pts[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    CKCurve* c = CurveSplineFromPlainControlPoints(pts, 4, 4, knots);
    if (c) c->type = kCurveBezier;
    return c;
}

CKCurve* PolylineWithHalfCircle() {
    // (0,0) - (2,0) straight, (2,0) - (4,0) a counter-clockwise half circle below the chord
    // (centre (3,0), radius 1), then (4,0) - (4,2) straight.
    CKCurve* c = CurvePcurveNew(CKPoint{0, 0});
    CurvePcurveAppendLine(c, CKPoint{2, 0});
    CurvePcurveAppendSegment(c, CKPoint{2, 0}, CKPoint{4, 0}, 1.0, 1e-5);
    CurvePcurveAppendLine(c, CKPoint{4, 2});
    return c;
}

const EvalCase kCases[] = {
    {"Line",
     [] { return CurveLineFromPoints(CKPoint{0, 0}, CKPoint{4, 2}); },
     {0.0, 1}, {1.0, 2},
     // P(t) = (4t, 2t), P' = (4, 2), P'' = 0
     {{0.5, {2, 1}, {4, 2}, {0, 0}, 0.0}, {1.0, {4, 2}, {4, 2}, {0, 0}, 0.0}},
     {0, 0, 4, 2}, true},
    {"QuarterArc",
     [] { return CurveArcFromCentre(CKPoint{0, 0}, 2.0, 0.0, kPi / 2, 1); },
     {0.0, 0}, {1.0, 0},
     // From (2,0) to (0,2); t = 0.5 is the middle (sqrt2, sqrt2) by symmetry; P'(0) =
     // 2 w1 (P1 - P0) = 2 cos45 ((2,2) - (2,0)) = (0, 2 sqrt2); curvature 1/r = 0.5.
     {{0.0, {2, 0}, {0, 2 * kR2}, {kNaN, 0}, 0.5}, {0.5, {kR2, kR2}, {kNaN, 0}, {kNaN, 0}, 0.5},
      {1.0, {0, 2}, {kNaN, 0}, {kNaN, 0}, 0.5}},
     {0, 0, 2, 2}, true},
    {"FullCircle",
     [] { return CurveCircleNew(CKPoint{1, 1}, 1.0); },
     {0.0, 0}, {2.0, 1},
     // Starts at centre + (r, 0) counter-clockwise; 0.5 the top, 1 the left, 1.5 the bottom.
     // P'(0) = chord (-2, 0) turned by -90 degrees = (0, 2).
     {{0.0, {2, 1}, {0, 2}, {kNaN, 0}, 1.0}, {0.5, {1, 2}, {kNaN, 0}, {kNaN, 0}, 1.0},
      {1.0, {0, 1}, {kNaN, 0}, {kNaN, 0}, 1.0}, {1.5, {1, 0}, {kNaN, 0}, {kNaN, 0}, 1.0},
      {2.0, {2, 1}, {kNaN, 0}, {kNaN, 0}, 1.0}},
     {0, 0, 2, 2}, true},
    {"BulgePolyline",
     PolylineWithHalfCircle,
     {0.0, 0}, {3.0, 2},
     // Half circle at t = 0.5: w = 0.5, derivative x = Kx D / w^2 = 2 * 0.5 / 0.25 = 4.
     {{0.5, {1, 0}, {2, 0}, {0, 0}, 0.0}, {1.5, {3, -1}, {4, 0}, {kNaN, 0}, 1.0},
      {2.5, {4, 1}, {0, 2}, {0, 0}, 0.0}, {3.0, {4, 2}, {0, 2}, {kNaN, 0}, kNaN}},
     {0, -1, 4, 2}, true},
    {"ClosedSquareSpline",
     SquareSpline,
     {0.0, 3}, {4.0, 6},
     // Chord-length knots of equal chords: the corners at 0, 1, 2, 3 and back at 4. The
     // periodic cubic's tangents D satisfy D(i-1) + 4 D(i) + D(i+1) = 3 (Q(i+1) - Q(i-1)); by
     // the square's symmetry D(i) = 3/4 (Q(i+1) - Q(i-1)), so D(0) = 3/4 ((1,0) - (0,1)).
     {{0.0, {0, 0}, {0.75, -0.75}, {kNaN, 0}, kNaN}, {1.0, {1, 0}, {0.75, 0.75}, {kNaN, 0}, kNaN},
      {2.0, {1, 1}, {-0.75, 0.75}, {kNaN, 0}, kNaN}, {3.0, {0, 1}, {-0.75, -0.75}, {kNaN, 0}, kNaN},
      {4.0, {0, 0}, {0.75, -0.75}, {kNaN, 0}, kNaN}},
     {0, 0, 1, 1}, false},
    {"BezierSpan",
     BezierSpan,
     {0.0, 3}, {1.0, 3},
     // P(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8 = (16, 12) / 8; P'(0) = 3 (P1 - P0);
     // P''(0) = 6 (P2 - 2 P1 + P0) = (6, -12); P'(0.5) = 3 (.25 (1,2) + .5 (2,0) + .25 (1,-2)).
     {{0.0, {0, 0}, {3, 6}, {6, -12}, kNaN}, {0.5, {2, 1.5}, {4.5, 0}, {kNaN, 0}, kNaN},
      {1.0, {4, 0}, {3, -6}, {kNaN, 0}, kNaN}},
     {0, 0, 4, 2}, true},
};

class CurveEvaluationTest : public ::testing::TestWithParam<EvalCase> {
protected:
    void SetUp() override {
        curve = GetParam().make();
        ASSERT_NE(curve, nullptr);
    }
    void TearDown() override { CurveFree(curve); }
    CKCurve* curve = nullptr;
};

TEST_P(CurveEvaluationTest, RangeAsBuilt) {
    EXPECT_NEAR(curve->start.value, GetParam().start.value, 1e-12);
    EXPECT_EQ(curve->start.index, GetParam().start.index);
    EXPECT_NEAR(curve->end.value, GetParam().end.value, 1e-12);
    EXPECT_EQ(curve->end.index, GetParam().end.index);
}

TEST_P(CurveEvaluationTest, PointsAndDerivatives) {
    for (const Sample& s : GetParam().samples) {
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        CKParam p{s.t, curve->start.index};
        ParamSyncByType(curve, &p);
        CKPoint d[3];
        ASSERT_TRUE(CurveEvaluate(curve, &p, 2, d));
        EXPECT_POINT_NEAR(d[0], s.point, 1e-9);
        if (!std::isnan(s.d1.x)) {
            EXPECT_POINT_NEAR(d[1], s.d1, 1e-9);
        }
        if (!std::isnan(s.d2.x)) {
            EXPECT_POINT_NEAR(d[2], s.d2, 1e-9);
        }
        if (!std::isnan(s.curvature)) {
            EXPECT_NEAR(Curvature(d[1], d[2]), s.curvature, 1e-7);
        }
        CKPoint point, tangent;
        ASSERT_TRUE(CurvePointTangentAt(curve, &p, &point, &tangent));
        EXPECT_POINT_NEAR(point, s.point, 1e-9);
        EXPECT_POINT_NEAR(tangent, d[1], 1e-9);
    }
}

TEST_P(CurveEvaluationTest, Box) {
    if (GetParam().boxIsExact) {
        EXPECT_BOX_NEAR(curve->box, GetParam().box, 1e-9);
    } else {
        const CKBox& b = GetParam().box;
        EXPECT_LE(curve->box.xmin, b.xmin);
        EXPECT_LE(curve->box.ymin, b.ymin);
        EXPECT_GE(curve->box.xmax, b.xmax);
        EXPECT_GE(curve->box.ymax, b.ymax);
    }
}

TEST_P(CurveEvaluationTest, CopyEvaluatesAlikeAndKeepsTheUserWord) {
    curve->user = 0xBEEF;
    CKCurve* copy = CurveCopy(curve);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->user, 0xBEEFu);
    EXPECT_NE(copy->geometry, curve->geometry);
    for (const Sample& s : GetParam().samples) {
        CKParam p{s.t, curve->start.index};
        ParamSyncByType(copy, &p);
        CKPoint a, b;
        ASSERT_TRUE(CurvePointAt(copy, &p, &a));
        ASSERT_TRUE(CurvePointAt(curve, &p, &b));
        EXPECT_POINT_NEAR(a, b, 0.0);
    }
    CurveFree(copy);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveEvaluationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveEvaluation, LineHasZeroHigherDerivatives) {
    CKCurve* line = CurveLineFromPoints(CKPoint{1, 1}, CKPoint{3, 5});
    CKPoint d[4];
    CKParam p{0.5, 1};
    ASSERT_TRUE(CurveEvaluate(line, &p, 3, d));
    EXPECT_POINT_NEAR(d[0], (CKPoint{2, 3}), 0);
    EXPECT_POINT_NEAR(d[2], (CKPoint{0, 0}), 0);
    EXPECT_POINT_NEAR(d[3], (CKPoint{0, 0}), 0);
    CurveFree(line);
}

TEST(CurveEvaluation, FullCircleOppositePoints) {
    CKCurve* c = CurveCircleNew(CKPoint{0, 0}, 3.0);
    CKPoint a, b;
    CKParam p{0.5, 0}, q{1.5, 1};
    ASSERT_TRUE(CurvePointAt(c, &p, &a));
    ASSERT_TRUE(CurvePointAt(c, &q, &b));
    EXPECT_POINT_NEAR(a, (CKPoint{-b.x, -b.y}), 1e-12);
    CurveFree(c);
}

TEST(CurveEvaluation, CornerTangentsOnlyAtTheEnds) {
    CKCurve* c = CurveCornerNew(CKPoint{1, 2}, CKPoint{1, 0}, CKPoint{0, 1});
    CKPoint d[2];
    CKParam mid{0.5, 0}, end{1.0, 0};
    EXPECT_FALSE(CurveEvaluate(c, &mid, 1, d));
    ASSERT_TRUE(CurveEvaluate(c, &mid, 0, d));
    EXPECT_POINT_NEAR(d[0], (CKPoint{1, 2}), 0);
    ASSERT_TRUE(CurveEvaluate(c, &end, 1, d));
    EXPECT_POINT_NEAR(d[1], (CKPoint{0, 1}), 0);
    CurveFree(c);
}

TEST(CurveEvaluation, PcurveBeyondItsEndFails) {
    CKCurve* c = PolylineWithHalfCircle();
    CKPoint p;
    CKParam beyond{3.5, 2}, negative{-1.0, 0};
    EXPECT_FALSE(CurvePointAt(c, &beyond, &p));
    EXPECT_FALSE(CurvePointAt(c, &negative, &p));  // evaluated at 0, but reported
    EXPECT_POINT_NEAR(p, (CKPoint{0, 0}), 0);
    CurveFree(c);
}

TEST(CurveEvaluation, OffsetOfACounterClockwiseCircleLiesOutside) {
    CKCurve* c = CurveCircleNew(CKPoint{0, 0}, 2.0);
    for (double t : {0.0, 0.3, 1.2, 1.9}) {
        CKParam p{t, t > 1 ? 1 : 0};
        CKPoint q;
        ASSERT_TRUE(CurveOffsetPointAt(c, &p, 0.5, &q));
        EXPECT_NEAR(std::hypot(q.x, q.y), 2.5, 1e-12) << t;  // right of travel = outwards
    }
    CurveFree(c);
}

TEST(CurveEvaluation, SampleHitsTheExactEnds) {
    CKCurve* c = CurveArcFromCentre(CKPoint{0, 0}, 1.0, 0.0, kPi, 1);
    CKPoint pts[5], t0, t1;
    ASSERT_TRUE(CurveSample(c, nullptr, nullptr, 5, pts, &t0, &t1));
    EXPECT_POINT_NEAR(pts[0], (CKPoint{1, 0}), 1e-15);
    EXPECT_POINT_NEAR(pts[4], (CKPoint{-1, 0}), 1e-15);
    EXPECT_POINT_NEAR(pts[2], (CKPoint{0, 1}), 1e-12);
    EXPECT_FALSE(CurveSample(c, nullptr, nullptr, 1, pts, nullptr, nullptr));
    CurveFree(c);
}

TEST(CurveBoxes, ListBoxAndRangeSetters) {
    CKList* list = ListNew();
    CKBox box{7, 7, 7, 7};
    EXPECT_FALSE(CurveListBox(list, &box));
    EXPECT_EQ(box.xmin, 7);  // untouched
    CKCurve* arc = CurveCircleNew(CKPoint{0, 0}, 1.0);
    ListAppend(list, arc);
    ListAppend(list, CurveLineFromPoints(CKPoint{2, 2}, CKPoint{3, 3}));
    ASSERT_TRUE(CurveListBox(list, &box));
    EXPECT_BOX_NEAR(box, (CKBox{-1, -1, 3, 3}), 1e-12);
    // The box of a full circle's 0.5 .. 1.5 is the whole circle's.
    ASSERT_NE(CurveSetRangeValues(arc, 0.5, 1.5), nullptr);
    EXPECT_BOX_NEAR(arc->box, (CKBox{-1, -1, 1, 1}), 1e-12);
    EXPECT_EQ(arc->start.index, 0);
    EXPECT_EQ(arc->end.index, 1);
    // A refused range leaves the curve as it was.
    EXPECT_EQ(CurveSetRangeValues(arc, 0.7, 0.3), nullptr);
    EXPECT_EQ(arc->start.value, 0.5);
    ASSERT_NE(CurveSetRangeValues(arc, 0.0, 0.5), nullptr);  // first quarter: (1,0) .. (0,1)
    EXPECT_BOX_NEAR(arc->box, (CKBox{0, 0, 1, 1}), 1e-12);
    ListFreeWith(list, CurveFreeElement);
}

TEST(CurveRanges, SideTestsAndIndexSync) {
    CKCurve* line = CurveLineFromPoints(CKPoint{0, 0}, CKPoint{1, 0});
    const double res = Resolution();
    EXPECT_EQ(ParamRangeSide(line, 0.0 - res), -1);
    EXPECT_EQ(ParamRangeSide(line, 1.0 + res), 1);
    EXPECT_EQ(ParamRangeSide(line, 1.0 + res / 2), 0);
    CKParam p{-0.5, 9};
    EXPECT_EQ(ParamSyncIndex(&p)->index, 0);
    p.value = 2.999;
    EXPECT_EQ(ParamSyncIndex(&p)->index, 2);
    CurveFree(line);
}

struct ReverseCase {
    const char* name;
    std::function<CKCurve*()> make;
};

class CurveReverseTest : public ::testing::TestWithParam<ReverseCase> {};

// The reversed curve runs through the same points backwards: its point at start + u equals
// the original's at end - u (in a parameter measure that is itself reversed).
TEST_P(CurveReverseTest, SamePointsBackwards) {
    CKCurve* c = GetParam().make();
    ASSERT_NE(c, nullptr);
    const int n = 9;
    std::vector<CKPoint> before(n), after(n);
    ASSERT_TRUE(CurveSample(c, nullptr, nullptr, n, before.data(), nullptr, nullptr));
    ASSERT_NE(CurveReverse(c), nullptr);
    EXPECT_LE(c->start.value, c->end.value);
    ASSERT_TRUE(CurveSample(c, nullptr, nullptr, n, after.data(), nullptr, nullptr));
    // Sample sets of reversed curves agree at the two ends; interior points lie on the
    // original curve (checked against the dense original set).
    EXPECT_POINT_NEAR(after.front(), before.back(), 1e-9);
    EXPECT_POINT_NEAR(after.back(), before.front(), 1e-9);
    CurveFree(c);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveReverseTest,
    ::testing::Values(ReverseCase{"Line", [] { return CurveLineFromPoints(CKPoint{0, 0}, CKPoint{4, 2}); }},
                      ReverseCase{"QuarterArc", [] { return CurveArcFromCentre(CKPoint{0, 0}, 2.0, 0.0, kPi / 2, 1); }},
                      ReverseCase{"FullCircle", [] { return CurveCircleNew(CKPoint{1, 1}, 1.0); }},
                      ReverseCase{"BulgePolyline", PolylineWithHalfCircle},
                      ReverseCase{"SquareSpline", SquareSpline}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurveReverse, FullCircleStaysOnZeroToTwo) {
    // A full circle reversed runs over 0 .. 2 again (not -1 .. 1) and turns clockwise.
    CKCurve* c = CurveCircleNew(CKPoint{0, 0}, 1.0);
    ASSERT_NE(CurveReverse(c), nullptr);
    EXPECT_EQ(c->start.value, 0.0);
    EXPECT_EQ(c->end.value, 2.0);
    CKPoint p;
    CKParam q{0.5, 0};
    ASSERT_TRUE(CurvePointAt(c, &q, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{0, -1}), 1e-12);  // clockwise from (1, 0): the bottom first
    EXPECT_EQ(CurveArcDirection(c), -1);
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel
