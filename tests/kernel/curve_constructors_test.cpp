/*
 * Runs the curve constructors on small shapes worked out by hand and compares the curves they
 * return with the expected values. One table lists a constructor call per row, and a single
 * parameterised test checks its type, parameter range, three points and box. The separate tests
 * after it take what a row can't hold: refused input, arcs marked as zero radius, and polycurves
 * that are appended to, trimmed or exploded. A curve handed back by a constructor belongs to the
 * test, which ends by giving it to CurveFree. The lengths 1000 and 50 hold only while the model
 * size is 1000.
 */
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel_test_support.h"

#include <cmath>
#include <functional>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

// One row of the table: a call and the curve it must give. A parameter is a value with an index,
// and the index counts differently by type: a line starts at 1, an arc or polycurve at 0, and a
// spline at the knot interval, so {0, 2} for order 3. A full circle runs from 0 to 2 and ends at
// index 1, while a partial arc runs from 0 to 1.
struct ConstructorCase {
    const char* name;
    // Held as a callable so that the curve is built inside the running test, not while the table
    // is initialised.
    std::function<CKCurve*()> make;
    CKCurveType type;
    CKParam start, end;
    CKPoint startPoint, endPoint;
    CKPoint midPoint;  // at the middle of the range
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const ConstructorCase& c, std::ostream* os) { *os << c.name; }

// Both coordinates of the unit circle at 45 degrees. It has to be defined before the table, since
// objects at namespace scope in one file are initialised in the order they are written.
const double kS = std::sqrt(0.5);

// The row names become test names, so they must be unique and free of spaces. For a full circle
// the mid-point is the point opposite the start, as the halfway value is 1 of 2.
const ConstructorCase kConstructors[] = {
    {"LineFromPoints", [] { return CurveLineFromPoints({1, 1}, {3, 1}); }, kCurveLine, {0, 1}, {1, 2}, {1, 1}, {3, 1}, {2, 1}},
    {"LineFromVector", [] { return CurveLineFromVector({1, 1}, {0, 2}); }, kCurveLine, {0, 1}, {1, 2}, {1, 1}, {1, 3}, {1, 2}},
    // Model size 1000 along 90 degrees.
    {"LineAtAngle", [] { return CurveLineAtAngle({0, 0}, kPi / 2); }, kCurveLine, {0, 1}, {1, 2}, {0, 0}, {0, 1000}, {0, 500}},
    {"ArcFromBulge", [] { return CurveArcFromBulge({0, 0}, {1, 0}, 1.0); }, kCurveArc, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0.5, -0.5}},
    {"ArcThreePoints", [] { return CurveArcThreePoints({1, 0}, {kS, kS}, {0, 1}); }, kCurveArc, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {kS, kS}},
    // Leaving (1,0) upwards towards (-1,0): the upper half of the unit circle.
    {"ArcTangentPoints", [] { return CurveArcTangentPoints({1, 0}, {0, 1}, {-1, 0}); }, kCurveArc, {0, 0}, {1, 0}, {1, 0}, {-1, 0}, {0, 1}},
    // Arriving at (-1,0) downwards: the same half circle.
    {"ArcEndTangentPoints", [] { return CurveArcEndTangentPoints({1, 0}, {-1, 0}, {0, -1}); }, kCurveArc, {0, 0}, {1, 0}, {1, 0}, {-1, 0}, {0, 1}},
    {"ArcTwoTangents", [] { return CurveArcTwoTangents({1, 0}, {0, 1}, {0, 1}, {-1, 0}); }, kCurveArc, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {kS, kS}},
    {"ArcCentreStartEndClockwise", [] { return CurveArcCentreStartEnd({0, 0}, {0, 1}, {1, 0}, -1); }, kCurveArc, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {kS, kS}},
    {"ArcCentreStartEndCoincidentEnds", [] { return CurveArcCentreStartEnd({0, 0}, {0, 2}, {0, 2}, 1); }, kCurveArc, {0, 0}, {2, 1}, {0, 2}, {0, 2}, {0, -2}},
    {"ArcFromCentreHalf", [] { return CurveArcFromCentre({0, 0}, 1, 0, kPi, 1); }, kCurveArc, {0, 0}, {1, 0}, {1, 0}, {-1, 0}, {0, 1}},
    {"ArcFromCentreFull", [] { return CurveArcFromCentre({0, 0}, 1, kPi / 2, 2 * kPi, 1); }, kCurveArc, {0, 0}, {2, 1}, {0, 1}, {0, 1}, {0, -1}},
    // Corner at the origin, left turn from +x to +y, radius 1: from (0,-1) to (1,0).
    {"ArcFromCornerTangents", [] { return CurveArcFromCornerTangents({0, 0}, 1, {1, 0}, {0, 1}); }, kCurveArc, {0, 0}, {1, 0}, {0, -1}, {1, 0}, {kS, -kS}},
    {"CircleNew", [] { return CurveCircleNew({0, 0}, 2); }, kCurveArc, {0, 0}, {2, 1}, {2, 0}, {2, 0}, {-2, 0}},
    {"CircleThroughPoint", [] { return CurveCircleThroughPoint({0, 0}, {0, 3}); }, kCurveArc, {0, 0}, {2, 1}, {0, 3}, {0, 3}, {0, -3}},
    {"CircleClockwise", [] { return CurveCircleThroughPointDirected({0, 0}, {1, 0}, 0); }, kCurveArc, {0, 0}, {2, 1}, {1, 0}, {1, 0}, {-1, 0}},
    {"Corner", [] { return CurveCornerNew({2, 3}, {1, 0}, {0, 1}); }, kCurveCorner, {0, 0}, {1, 0}, {2, 3}, {2, 3}, {2, 3}},
    // Ellipse (a = 2, b = 1): parameter 0 at (2, 0), 1 at (-2, 0), counter-clockwise.
    {"Ellipse", [] { return CurveEllipseNew({0, 0}, 2, 1, 0); }, kCurveEllipse, {0, 2}, {2, 8}, {2, 0}, {2, 0}, {-2, 0}},
    {"PcurveFromPoints", [] {
         const CKPoint p[3] = {{0, 0}, {1, 0}, {1, 2}};
         return CurvePcurveFromPoints(p, 3);
     }, kCurvePcurve, {0, 0}, {2, 1}, {0, 0}, {1, 2}, {1, 0}},
    {"SplineFromControlPoints", [] {
         // Quadratic rational quarter circle: (1,0,1), (1,1,1) w = cos45, (0,1,1).
         const double w = std::sqrt(0.5);
         // Points are stored as (x w, y w, w), so the middle point (1, 1) with weight w is (w, w,
         // w). At 0.5 this gives x = (1 + 2w) / (2 + 2w) = 2.4142 / 3.4142 = 0.7071, which is kS.
         const double p[9] = {1, 0, 1, w, w, w, 0, 1, 1};
         const double k[6] = {0, 0, 0, 1, 1, 1};
         return CurveSplineFromControlPoints(p, 3, 3, k);
     }, kCurveSpline, {0, 2}, {1, 2}, {1, 0}, {0, 1}, {kS, kS}},
    {"SplineFitOpenThreePoints", [] {
         // Equidistant points: fit parameters 0, 1, 2 (knots 0 0 0 0 1 2 2 2 2).
         const CKPoint p[3] = {{0, 0}, {1, 1}, {2, 0}};
         return CurveSplineFitOpen(p, 3, kKnotsChordLength);
     }, kCurveSpline, {0, 3}, {2, 4}, {0, 0}, {2, 0}, {1, 1}},
};

class ConstructorTest : public ::testing::TestWithParam<ConstructorCase> {};

// Builds the row's curve, then reads it back through the general queries, which pick their
// evaluation by curve type. A wrong type, range or geometry record therefore shows up as a wrong
// point too.
TEST_P(ConstructorTest, TypeRangeAndPoints) {
    const ConstructorCase& k = GetParam();
    CKCurve* c = k.make();
    // An assertion and not an expectation, because the following lines dereference the curve.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, k.type);
    EXPECT_NEAR(c->start.value, k.start.value, 1e-12);
    EXPECT_EQ(c->start.index, k.start.index);
    EXPECT_NEAR(c->end.value, k.end.value, 1e-12);
    EXPECT_EQ(c->end.index, k.end.index);
    EXPECT_EQ(c->user, 0u);
    CKPoint p;
    ASSERT_TRUE(CurveStartPoint(c, &p));
    EXPECT_POINT_NEAR(p, k.startPoint, 1e-9);
    ASSERT_TRUE(CurveEndPoint(c, &p));
    EXPECT_POINT_NEAR(p, k.endPoint, 1e-9);
    // The halfway value can lie in a later segment or span than the start's index names, so the
    // index is brought into line with the value before evaluating.
    CKParam mid{(c->start.value + c->end.value) / 2, c->start.index};
    ParamSyncByType(c, &mid);
    ASSERT_TRUE(CurvePointAt(c, &mid, &p));
    EXPECT_POINT_NEAR(p, k.midPoint, 1e-9);
    // The box holds the three points.
    for (const CKPoint& q : {k.startPoint, k.endPoint, k.midPoint}) {
        // The tolerance lets points that sit exactly on the box edge pass despite rounding, such
        // as the ends of a horizontal line.
        EXPECT_TRUE(BoxContainsPoint(&c->box, q, 1e-9)) << test::Str(q);
    }
    CurveFree(c);
}

INSTANTIATE_TEST_SUITE_P(All, ConstructorTest, ::testing::ValuesIn(kConstructors),
                         [](const auto& info) { return std::string(info.param.name); });

// Constructors answer input they can't build from with null, so callers must test the result
// before using it.
TEST(Constructors, DegenerateInputGivesNull) {
    EXPECT_EQ(CurveArcThreePoints({0, 0}, {1, 0}, {2, 0}), nullptr);  // collinear
    EXPECT_EQ(CurveArcTangentPoints({0, 0}, {0, 0}, {1, 0}), nullptr);  // zero tangent
    // Two equal neighbours make a chord of length zero, which leaves chord-length knots with no
    // step between the first two points.
    const CKPoint twice[3] = {{0, 0}, {0, 0}, {1, 0}};
    EXPECT_EQ(CurveSplineFitOpen(twice, 3, kKnotsChordLength), nullptr);
    // A curve of the wrong type is refused as well. The line stays with the test and is freed
    // below.
    CKCurve* line = CurveLineFromPoints({0, 0}, {1, 0});
    EXPECT_EQ(CurveArcComplement(line), nullptr);
    EXPECT_EQ(CurveRefitSpline(line, nullptr, nullptr, 3), nullptr);
    CurveFree(line);
}

// A radius of zero still yields an arc with a valid segment and the usual range, but marked by
// zeroRadius. Queries then go by the mark: radius 0, direction 0, and the centre as the point at a
// parameter.
TEST(Constructors, ZeroRadiusArcs) {
    CKCurve* c = CurveCircleNew({1, 1}, 0.0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<CKArc*>(c->geometry)->zeroRadius, 1);
    EXPECT_EQ(c->end.value, 2.0);
    EXPECT_EQ(CurveArcRadius(c), 0.0);
    EXPECT_EQ(CurveArcDirection(c), 0);
    CKPoint p;
    CKParam t{0.7, 0};
    ASSERT_TRUE(CurvePointAt(c, &t, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{1, 1}), 1e-9);  // the centre
    CurveFree(c);
    // From a centre: substitute radius 0.05 x 1000 / sin(pi/4).
    CKCurve* a = CurveArcFromCentre({0, 0}, 0.0, 0.0, kPi / 2, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<CKArc*>(a->geometry)->zeroRadius, 1);
    // The segment itself keeps the substitute radius, 50 / 0.7071 = 70.71, so BulgeRadius on the
    // record differs from CurveArcRadius on a marked curve.
    EXPECT_NEAR(BulgeRadius(&static_cast<CKArc*>(a->geometry)->segment), 50.0 / std::sin(kPi / 4), 1e-9);
    CurveFree(a);
}

TEST(Constructors, CornerArcFromTwoBasePointsIsAlwaysMarked) {
    // From (0,0) along +x to (2,2) along +y, radius 1: (0,-1) .. (3,2), bulge tan(pi/8), centre
    // mid (1.5, 0.5) + ((1 - b^2) / 4b) (-3, 3) = (0, 2); marked, so it evaluates to that centre.
    CKCurve* c = CurveArcFromCornerTwoPoints({0, 0}, {2, 2}, {1, 0}, {0, 1}, 1.0);
    ASSERT_NE(c, nullptr);
    const auto* arc = static_cast<const CKArc*>(c->geometry);
    EXPECT_EQ(arc->zeroRadius, 1);
    EXPECT_NEAR(arc->segment.bulge, std::tan(kPi / 8), 1e-12);
    // The ends lie one radius to the right of the base points: right of +x takes (0, 0) to (0,
    // -1), and right of +y takes (2, 2) to (3, 2).
    EXPECT_POINT_NEAR(arc->segment.end, (CKPoint{3, 2}), 1e-12);
    CKParam mid{0.5, 0};
    CKPoint p, t;
    ASSERT_TRUE(CurvePointTangentAt(c, &mid, &p, &t));
    EXPECT_POINT_NEAR(p, (CKPoint{0, 2}), 1e-12);
    EXPECT_EQ(CurveArcRadius(c), 0.0);
    CurveFree(c);
    // Parallel directions: a flat marked segment; it evaluates to its chord's mid-point.
    CKCurve* flat = CurveArcFromCornerTwoPoints({0, 0}, {2, 0}, {1, 0}, {1, 0}, 1.0);
    ASSERT_NE(flat, nullptr);
    ASSERT_TRUE(CurvePointAt(flat, &mid, &p));
    // Both ends move down by the radius, to (0, -1) and (2, -1), and their middle is (1, -1).
    EXPECT_POINT_NEAR(p, (CKPoint{1, -1}), 1e-12);
    CurveFree(flat);
}

TEST(Constructors, SplineVariants) {
    // Five control points of order 3 need 5 + 3 = 8 knots, and the usable range runs from knot[2]
    // to knot[5] for either knot kind.
    CKCurve* empty = CurveSplineEmpty(5, 3, kKnotsClampedUniform);
    ASSERT_NE(empty, nullptr);
    // Clamped uniform knots 0 0 0 1 2 3 3 3: range 0 .. 3.
    EXPECT_EQ(empty->start.value, 0.0);
    EXPECT_EQ(empty->end.value, 3.0);
    CurveFree(empty);
    CKCurve* unclamped = CurveSplineEmpty(5, 3, kKnotsUniform);
    // Uniform knots -2 -1 0 1 2 3 4 5: range knot[2] .. knot[5] = 0 .. 3.
    EXPECT_EQ(unclamped->start.value, 0.0);
    EXPECT_EQ(unclamped->end.value, 3.0);
    CurveFree(unclamped);
    const CKPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
    CKCurve* fit = CurveSplineFromFitPoints(pts, 3);  // centripetal: equal chords, range 0 .. 2
    ASSERT_NE(fit, nullptr);
    EXPECT_NEAR(fit->end.value, 2.0, 1e-15);
    CurveFree(fit);
    CKCurve* ellipse = CurveEllipseNew({0, 0}, 2, 1, 0.3);
    // The copy leaves the ellipse as it was, and CurveEllipseToSpline below converts that same
    // curve in place. Two separate curves result, and both are freed.
    CKCurve* asSpline = CurveEllipseCopyAsSpline(ellipse);
    ASSERT_NE(asSpline, nullptr);
    EXPECT_EQ(asSpline->type, kCurveSpline);
    EXPECT_EQ(CurveEllipseCopyAsSpline(asSpline), nullptr);
    EXPECT_TRUE(CurveEllipseToSpline(ellipse));
    EXPECT_EQ(ellipse->type, kCurveSpline);
    CurveFree(ellipse);
    CurveFree(asSpline);
}

// Appends work on the given polycurve and continue from its last vertex, so their order matters.
// The returned pointer is only tested for null here; the original handle is the one used and
// freed.
TEST(Constructors, MorePcurveAppends) {
    CKCurve* sized = CurvePcurveNewSized(8, 0);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(PcurveRecordVertexCount(static_cast<CKPcurve*>(sized->geometry)), 0);
    EXPECT_EQ(CurvePcurveAppendLine(sized, {1, 1}), nullptr);  // no vertex to start from
    CurveFree(sized);
    CKCurve* c = CurvePcurveNew({0, 0});
    // Through (1, 1) to (2, 0): the upper half of the circle about (1, 0), clockwise.
    ASSERT_NE(CurvePcurveAppendArc(c, {1, 1}, {2, 0}), nullptr);
    double bulge;
    // A segment's bulge is kept at its start vertex, so the arc just added is read at vertex 0.
    // Outputs that aren't wanted may be null.
    ASSERT_TRUE(CurvePcurveVertex(c, 0, nullptr, nullptr, &bulge));
    EXPECT_NEAR(bulge, -1.0, 1e-12);
    EXPECT_NEAR(c->box.ymax, 1.0, 1e-12);
    // Along the end tangent (straight down at (2, 0)) to the foot of (5, -3): (2, -3).
    ASSERT_NE(CurvePcurveAppendTangentLine(c, {5, -3}), nullptr);
    CKPoint e;
    CurveEndPoint(c, &e);
    EXPECT_POINT_NEAR(e, (CKPoint{2, -3}), 1e-12);
    CurveFree(c);
}

// The complement is a new curve that runs on from the quarter's end at (0, 1) round to its start,
// sweeping 2 pi - pi/2 = 3 pi/2. It is freed apart from the quarter.
TEST(Constructors, ComplementOfAQuarterIsThreeQuarters) {
    CKCurve* q = CurveArcFromCentre({0, 0}, 1.0, 0.0, kPi / 2, 1);
    CKCurve* c = CurveArcComplement(q);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(CurveArcSweep(c), 3 * kPi / 2, 1e-12);
    CKPoint p;
    ASSERT_TRUE(CurveStartPoint(c, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{0, 1}), 1e-12);
    CurveFree(q);
    CurveFree(c);
}

// With n segments the range ends at value n with index n - 1, and an open polycurve has n + 1
// vertices. The steps below build on one another, so moving one changes the counts that follow.
TEST(Constructors, PcurveGrowsByAppends) {
    CKCurve* c = CurvePcurveNew({0, 0});
    // A lone vertex has no segment, hence n - 1 = -1.
    EXPECT_EQ(c->end.index, -1);
    ASSERT_NE(CurvePcurveAppendLine(c, {1, 0}), nullptr);
    ASSERT_NE(CurvePcurveAppendLine(c, {1, 1}), nullptr);
    EXPECT_EQ(c->end.value, 2.0);
    EXPECT_EQ(c->end.index, 1);
    EXPECT_EQ(CurvePcurveVertexCount(c), 3);
    // Tangent arc from (1,1) continuing upwards, ending at (0,2): a counter-clockwise half
    // circle? It leaves along +y and ends at (0, 2): centre (0.5, 1)... a quarter-ish arc
    // turning left, so the bulge is positive.
    ASSERT_NE(CurvePcurveAppendTangentArc(c, {0, 2}), nullptr);
    double bulge;
    ASSERT_TRUE(CurvePcurveVertex(c, 2, nullptr, nullptr, &bulge));
    // The chord (-1, 1) lies 45 degrees to the left of the leaving direction +y, so the arc turns
    // left through 90 degrees.
    EXPECT_GT(bulge, 0.0);
    // A segment that touches neither end fails and changes nothing.
    EXPECT_EQ(CurvePcurveAppendSegment(c, {5, 5}, {6, 6}, 0.0, 1e-5), nullptr);
    EXPECT_EQ(c->end.value, 3.0);
    EXPECT_EQ(CurvePcurveVertexCount(c), 4);
    ASSERT_NE(CurvePcurveClose(c), nullptr);
    EXPECT_TRUE(PcurveRecordIsClosed(static_cast<CKPcurve*>(c->geometry)));
    // Dropping the last segment undoes the close: the end returns to 3, and segment 3 no longer
    // exists.
    ASSERT_NE(CurvePcurveRemoveLast(c), nullptr);
    EXPECT_EQ(c->end.value, 3.0);
    EXPECT_FALSE(CurvePcurveSegment(c, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Starts as true so that a query that never wrote to it would fail the check below.
    bool isArc = true;
    EXPECT_TRUE(CurvePcurveSegment(c, 0, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(isArc);
    CurveFree(c);
}

TEST(Constructors, AppendArcCentreContinuesSmoothly) {
    // A line along +x to (0,0), then the half circle about (0,1) to (0,2): the smooth
    // continuation is counter-clockwise (the clockwise one would leave backwards).
    CKCurve* c = CurvePcurveNew({-1, 0});
    CurvePcurveAppendLine(c, {0, 0});
    ASSERT_NE(CurvePcurveAppendArcCentre(c, {0, 1}, {0, 2}), nullptr);
    double bulge;
    // Vertex 0 holds the line's bulge, so the arc is read at vertex 1. A counter-clockwise half
    // turn has bulge tan(pi / 4) = 1.
    ASSERT_TRUE(CurvePcurveVertex(c, 1, nullptr, nullptr, &bulge));
    EXPECT_NEAR(bulge, 1.0, 1e-9);
    CurveFree(c);
}

// A segment curve takes over the part of the polycurve's trim that falls on it, with the value
// counted from the segment's own start.
TEST(Constructors, SegmentCurvesOfATrimmedPcurve) {
    const CKPoint p[3] = {{0, 0}, {2, 0}, {2, 2}};
    CKCurve* c = CurvePcurveFromPoints(p, 3);
    ASSERT_NE(CurveSetRangeValues(c, 0.25, 1.5), nullptr);
    CKCurve* s0 = CurvePcurveSegmentCurve(c, 0);
    CKCurve* s1 = CurvePcurveSegmentCurve(c, 1);
    ASSERT_NE(s0, nullptr);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(CurvePcurveSegmentCurve(c, 2), nullptr);
    EXPECT_DOUBLE_EQ(s0->start.value, 0.25);
    // 1.5 on the polycurve is 0.5 on its second segment. That is inside the line, so the index
    // stays at 1; the untrimmed end would be value 1 with index 2.
    EXPECT_DOUBLE_EQ(s1->end.value, 0.5);
    EXPECT_EQ(s1->end.index, 1);
    CKList* parts = CurvePcurveExplode(c, nullptr);
    EXPECT_EQ(ListCount(parts), 2);
    // The list's elements are curves that need freeing too, so the list is released together with
    // a function that frees an element.
    ListFreeWith(parts, CurveFreeElement);
    CurveFree(s0);
    CurveFree(s1);
    CurveFree(c);
}

TEST(Constructors, PcurveTrimKeepsTheGeometry) {
    // Trim 0.5 .. 2.5 of a 4-vertex polyline: range becomes 0 .. 2 on four vertices.
    const CKPoint p[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    CKCurve* c = CurvePcurveFromPoints(p, 4);
    CKParam from{0.5, 0}, to{2.5, 2};
    ASSERT_TRUE(CurvePcurveTrim(c, &from, &to));
    EXPECT_EQ(CurvePcurveVertexCount(c), 4);
    // Half of the first segment, the whole second and half of the third remain. These are three
    // segments on four vertices, numbered afresh from 0 to 3.
    EXPECT_EQ(c->end.value, 3.0);
    CKPoint s, e;
    CurveStartPoint(c, &s);
    CurveEndPoint(c, &e);
    EXPECT_POINT_NEAR(s, (CKPoint{1, 0}), 1e-12);
    EXPECT_POINT_NEAR(e, (CKPoint{1, 2}), 1e-12);
    CurveFree(c);
}

// A full turn is split into 16 arcs, giving 17 vertices and parameters from 0 to 16. The vertices
// lie on the ellipse itself; between them the arcs are checked only for the circle, where they
// match exactly.
TEST(Constructors, EllipseAsSixteenArcs) {
    CKCurve* c = CurvePcurveFromEllipse({0, 0}, 2.0, 1.0, 0.0, 0.0, 2 * kPi);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CurvePcurveVertexCount(c), 17);
    // Every vertex lies on the ellipse x^2/4 + y^2 = 1.
    for (int i = 0; i < 16; ++i) {
        CKPoint v;
        ASSERT_TRUE(CurvePcurveVertex(c, i, &v, nullptr, nullptr));
        EXPECT_NEAR(v.x * v.x / 4 + v.y * v.y, 1.0, 1e-9) << i;
    }
    // A circle is reproduced exactly.
    CKCurve* circle = CurvePcurveFromEllipse({0, 0}, 1.0, 1.0, 0.0, 0.0, 2 * kPi);
    ASSERT_NE(circle, nullptr);
    for (double t : {0.3, 5.5, 13.7}) {
        // The index is the whole part of the value: 13.7 lies in segment 13.
        CKParam p{t, static_cast<int32_t>(t)};
        CKPoint q;
        ASSERT_TRUE(CurvePointAt(circle, &p, &q));
        EXPECT_NEAR(std::hypot(q.x, q.y), 1.0, 1e-9) << t;
    }
    // A quarter: trimmed to the first quadrant.
    CKCurve* quarter = CurvePcurveFromEllipse({0, 0}, 2.0, 1.0, 0.0, 0.0, kPi / 2);
    ASSERT_NE(quarter, nullptr);
    CKPoint e;
    CurveEndPoint(quarter, &e);
    // A quarter turn from angle 0 must end at the top of the minor axis, (0, 1).
    EXPECT_POINT_NEAR(e, (CKPoint{0, 1}), 1e-9);
    CurveFree(c);
    CurveFree(circle);
    CurveFree(quarter);
}

// Fits a spline to a quarter circle of radius 10 and measures the distance of 21 evenly spaced
// points from the centre.
TEST(Constructors, RefitSplinePassesThroughSamples) {
    CKCurve* arc = CurveArcFromCentre({0, 0}, 10.0, 0.0, kPi / 2, 1);
    CKCurve* fit = CurveRefitSpline(arc, nullptr, nullptr, 12);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->type, kCurveSpline);
    for (int i = 0; i <= 20; ++i) {
        CKParam p{fit->start.value + (fit->end.value - fit->start.value) * i / 20.0, 3};
        CKPoint q;
        ASSERT_TRUE(CurvePointAt(fit, &p, &q));
        // The tolerance is far wider than elsewhere because a polynomial spline can't follow a
        // circle exactly between its fit points; 2e-3 allows 1 part in 5000 of the radius.
        EXPECT_NEAR(std::hypot(q.x, q.y), 10.0, 2e-3) << i;
    }
    CurveFree(arc);
    CurveFree(fit);
}

}  // namespace
}  // namespace velmora::kernel
