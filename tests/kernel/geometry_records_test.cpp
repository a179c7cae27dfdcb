/*
 * Checks geometry records, the Bezier routines beneath them and the curve-level queries above
 * them, mostly against values worked out by hand. The box and end-point tests instead compare a
 * shortcut that reads the record with the general evaluation, byte for byte, so the two routes
 * must agree even on signed zeros and missing values. Arc parameters run 0 to 1 over the stored
 * segment and on to 2 over the rest of a full circle. Control points are homogeneous triples, x
 * and y already multiplied by the weight. Curves own their records, so a record pointer taken from
 * a curve ends with CurveFree.
 */
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/splines/bezier_numerics.h"
#include "kernel/splines/bulge_segments.h"
#include "kernel_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(ArcRecords, ZeroRadiusSubstitutes) {
    CKArc arc;
    ArcRecordFromCentre({0, 0}, 0.0, 0.0, kPi / 2, 1, &arc);
    EXPECT_EQ(arc.zeroRadius, 1);
    CKPoint c;
    // The centre still comes back and the radius reads as exactly 0, so callers see the arc they
    // asked for and not the substitute held in the segment.
    ASSERT_TRUE(ArcRecordCentre(&arc, &c));
    EXPECT_POINT_NEAR(c, (CKPoint{0, 0}), 1e-9);
    EXPECT_EQ(ArcRecordRadius(&arc), 0.0);
    // Centre and point coincide, so the true radius is 0. The stored segment nevertheless starts
    // 100 away from the centre, which is why its coordinates must not be taken as real geometry
    // while zeroRadius is set.
    CircleRecordThroughPointInit({1, 1}, {1, 1}, &arc);
    EXPECT_EQ(arc.zeroRadius, 1);
    EXPECT_NEAR(std::hypot(arc.segment.start.x - 1, arc.segment.start.y - 1), 100.0, 1e-9);  // 0.1 x 1000
}

TEST(ArcRecords, OffsetInwardsPastTheCentreCollapses) {
    CKArc arc;
    ArcRecordFromCentre({0, 0}, 1.0, 0.0, kPi / 2, 1, &arc);
    CKArc out;
    // The new radius would be 1 - 2 = -1. The offset still succeeds, marks the result as
    // zero-radius and keeps the source's segment start; the positive offset below gives an
    // ordinary arc of radius 1 + 0.5.
    ASSERT_TRUE(ArcRecordOffset(&arc, -2.0, &out));  // left of a counter-clockwise arc: inwards
    EXPECT_EQ(out.zeroRadius, 1);
    EXPECT_EQ(out.segment.start.x, arc.segment.start.x);
    ASSERT_TRUE(ArcRecordOffset(&arc, 0.5, &out));
    EXPECT_EQ(out.zeroRadius, 0);
    EXPECT_NEAR(ArcRecordRadius(&out), 1.5, 1e-12);
}

TEST(ArcRecords, LengthsAndClamping) {
    CKArc circle;
    CircleRecordInit({0, 0}, 2.0, &circle);
    EXPECT_NEAR(ArcRecordLength(&circle, 0.0, 2.0), 4 * kPi, 1e-12);
    // Half of the upper half and half of the lower half: pi + pi at radius 2, so a range crossing
    // parameter 1 has to add both parts.
    EXPECT_NEAR(ArcRecordLength(&circle, 0.5, 1.5), 2 * kPi, 1e-12);
    CKPoint a[2], b[2];
    // A parameter past the end of the circle is held at 2. Point and first derivative must both
    // match those at 2 with no tolerance, so clamping has to happen before either is computed.
    ASSERT_TRUE(ArcRecordEvaluate(&circle, 2.7, 1, a));
    ASSERT_TRUE(ArcRecordEvaluate(&circle, 2.0, 1, b));
    EXPECT_POINT_NEAR(a[0], b[0], 0);
    EXPECT_POINT_NEAR(a[1], b[1], 0);
}

TEST(LineRecords, DegenerateProjectionAndOffset) {
    CKLine l{{2, 3}, {2, 3}};
    CKPoint foot;
    // Start and end coincide, so there is no direction to project on and the squared length is 0.
    // The answer is parameter 0 with the start as foot, not a division by zero.
    EXPECT_EQ(LineRecordProject(&l, {5, 5}, &foot), 0.0);
    EXPECT_POINT_NEAR(foot, (CKPoint{2, 3}), 0);
    CKLine m{{0, 0}, {4, 0}}, o;
    LineRecordOffset(&m, 1.0, &o);  // right of +x: downwards
    EXPECT_POINT_NEAR(o.start, (CKPoint{0, -1}), 1e-15);
    EXPECT_DOUBLE_EQ(LineRecordLength(&m, 0.25, 0.75), 2.0);
}

// A line's box over its whole record, where its ends are read, is the box of the interpolated
// ends to the bit: through zero and signed-zero coordinates, huge, infinite and missing ones, and
// ranges of -0, just short of the record and reversed.
TEST(LineRecords, BoxOfTheWholeRecordIsTheInterpolatedOne) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The pair 1e308 and -1e308 differs by more than the largest double, and 1e-320 is below the
    // normal range, so interpolation can overflow or lose digits where reading the ends would not.
    const CKLine lines[] = {
        {{1.5, -2.25}, {7.0, 3.0}}, {{0.0, 2.0}, {3.0, -1.0}}, {{-0.0, 2.0}, {3.0, -1.0}},
        {{1.0, 2.0}, {-0.0, -1.0}}, {{1.0, -0.0}, {3.0, 0.0}}, {{1e308, -1e308}, {-1e308, 1e308}},
        {{1.0, 2.0}, {inf, 3.0}}, {{-inf, 2.0}, {1.0, 3.0}}, {{1.0, nan}, {2.0, 3.0}}, {{1e-320, 2.0}, {-1e-320, 3.0}},
    };
    const double ranges[][2] = {{0.0, 1.0}, {-0.0, 1.0}, {0.0, 0.9999999999999999}, {1.0, 0.0}, {0.25, 1.0}};
    for (const CKLine& line : lines) {
        for (const auto& r : ranges) {
            CKBox box{}, interpolated{};
            CKPoint a{}, b{};
            // The expected box is built from interpolated ends in range order, first the start and
            // then the extension. For the reversed range 1 .. 0 this begins at the line's end
            // point.
            PointLerp(line.start, line.end, r[0], &a);
            PointLerp(line.start, line.end, r[1], &b);
            BoxFromPoint(a, &interpolated);
            BoxExtend(&interpolated, b);
            LineBox(&line, r[0], r[1], &box);
            // Comparing bytes tells -0.0 from 0.0 and lets a NaN equal itself; comparing the
            // doubles with == would do neither.
            EXPECT_EQ(std::memcmp(&box, &interpolated, sizeof box), 0)
                << line.start.x << "," << line.start.y << " " << line.end.x << "," << line.end.y << " from " << r[0] << " to " << r[1];
            // The curve's box update, which works out the whole record's box itself.
            CKCurve* curve = CurveLineFromPoints(line.start, line.end);
            // The new range values do not refresh the stored box, so CurveUpdateBox has to run
            // before the box is compared.
            curve->start.value = r[0];
            curve->end.value = r[1];
            CurveUpdateBox(curve);
            EXPECT_EQ(std::memcmp(&curve->box, &interpolated, sizeof box), 0)
                << "curve " << line.start.x << "," << line.start.y << " " << line.end.x << "," << line.end.y << " from " << r[0] << " to " << r[1];
            CurveFree(curve);
        }
    }
}

// The ends of a line are read for its box only where every coordinate is non-zero and finite:
// the edges of that set, each in every place of the record, and the box of a new line (made
// over 0 .. 1) is LineBox's either way.
TEST(LineRecords, EndsAreReadOnlyWhereNonZeroAndFinite) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double max = std::numeric_limits<double>::max(), least = std::numeric_limits<double>::denorm_min();
    const double normal = std::numeric_limits<double>::min();
    const struct {
        double v;
        bool read;
    } values[] = {
        {0.0, false}, {-0.0, false}, {least, true}, {-least, true}, {normal, true}, {-normal, true},
        {max, true}, {-max, true}, {inf, false}, {-inf, false}, {nan, false}, {-nan, false}, {1.0, true},
        {-2.5, true},
    };
    for (const auto& value : values) {
        for (int place = 0; place < 4; ++place) {
            // All four starting coordinates are finite and non-zero, so the one value put in
            // decides the answer. A fresh line for each place keeps the previous value from
            // staying behind.
            CKLine line{{1.5, -2.25}, {7.0, 3.0}};
            double* coordinates[] = {&line.start.x, &line.start.y, &line.end.x, &line.end.y};
            *coordinates[place] = value.v;
            SCOPED_TRACE(testing::Message() << value.v << " at " << place);
            EXPECT_EQ(LineRecordEndsExact(&line), value.read);
            CKBox general{};
            LineBox(&line, 0.0, 1.0, &general);
            CKCurve* curve = CurveLineFromPoints(line.start, line.end);
            ASSERT_NE(curve, nullptr);
            // The box is compared twice, as the constructor left it and again after
            // CurveUpdateBox, because each may take the shortcut on its own.
            EXPECT_EQ(std::memcmp(&curve->box, &general, sizeof general), 0);
            CurveUpdateBox(curve);
            EXPECT_EQ(std::memcmp(&curve->box, &general, sizeof general), 0);
            CurveFree(curve);
        }
    }
}

TEST(CornerRecords, EvaluateAtTheOutgoingEnd) {
    CKCorner c{{1, 1}, {1, 0}, {0, 1}};
    CKPoint out[3];
    ASSERT_TRUE(CornerRecordEvaluate(&c, 1.0, 2, out));
    // At parameter 1 the tangent is the corner's last direction, (0, 1), and not the first, (1,
    // 0). The point does not move along the corner, so the second derivative is zero.
    EXPECT_POINT_NEAR(out[1], (CKPoint{0, 1}), 0);
    EXPECT_POINT_NEAR(out[2], (CKPoint{0, 0}), 0);
}

TEST(SplineRecords, SubRangeOfNothingAndDoubleReversal) {
    const CKPoint pts[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    CKCurve* c = CurveSplineFitOpen(pts, 4, kKnotsChordLength);
    auto* s = static_cast<CKSpline*>(c->geometry);
    CKParam p{1.0, 4};
    // Both ends are the same parameter, so the piece would have no length and no record is made.
    EXPECT_EQ(SplineRecordSubRange(s, &p, &p), nullptr);
    CKSpline* copy = SplineRecordCopy(s);
    // The range ends are copies, reversed along with the record; the curve's own start and end
    // stay untouched and serve as the expected values after the second reversal.
    CKParam from = c->start, to = c->end;
    SplineRecordReverse(s, &from, &to);
    SplineRecordReverse(s, &from, &to);
    // Each control point takes three doubles, and there are count + order knots. A double reversal
    // may differ by rounding, hence 1e-15 instead of equality.
    for (int i = 0; i < 3 * s->count; ++i) EXPECT_NEAR(s->controlPoints[i], copy->controlPoints[i], 1e-15);
    for (int i = 0; i < s->count + s->order; ++i) EXPECT_NEAR(s->knots[i], copy->knots[i], 1e-15);
    EXPECT_NEAR(from.value, c->start.value, 1e-15);
    EXPECT_EQ(from.index, c->start.index);
    EXPECT_EQ(to.index, c->end.index);
    SplineRecordFree(copy);
    CurveFree(c);
}

TEST(SplineRecords, ReversalLocatesTheSpansAgain) {
    // Cubic through 5 points: 7 control points, spans 3 .. 6. Reversed, each range end must
    // name the span that really holds it (knot[i] <= value < knot[i + 1], the end in the last
    // span that reaches it).
    const CKPoint pts[5] = {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, 0}};
    CKCurve* c = CurveSplineFitOpen(pts, 5, kKnotsChordLength);
    ASSERT_NE(CurveSetRangeValues(c, 0.4, 2.6), nullptr);
    CKPoint before;
    // The end point is read first because CurveReverse changes the curve in place; afterwards the
    // same point must be found at the start.
    ASSERT_TRUE(CurveEndPoint(c, &before));
    ASSERT_NE(CurveReverse(c), nullptr);
    const auto* s = static_cast<const CKSpline*>(c->geometry);
    // The start's span is closed on the left and the end's on the right. An end value lying on a
    // knot therefore belongs to the span before it, which keeps the index within order - 1 ..
    // count - 1, here 3 .. 6.
    EXPECT_LE(s->knots[c->start.index], c->start.value);
    EXPECT_LT(c->start.value, s->knots[c->start.index + 1]);
    EXPECT_LT(s->knots[c->end.index], c->end.value);
    EXPECT_LE(c->end.value, s->knots[c->end.index + 1]);
    EXPECT_GE(c->start.index, s->order - 1);
    EXPECT_LE(c->end.index, s->count - 1);
    CKPoint after;
    ASSERT_TRUE(CurveStartPoint(c, &after));
    EXPECT_POINT_NEAR(after, before, 1e-9);
    CurveFree(c);
}

TEST(Derivatives, WeightZeroFails) {
    const double h[3] = {1, 1, 0};
    CKPoint out[1];
    // The last number is the weight. With weight 0 there is nothing to divide by, so the
    // conversion reports failure even for the point alone.
    EXPECT_FALSE(HomogeneousToCartesianDerivs(h, 0, out));
}

TEST(Bezier, CubicDerivativesAtZero) {
    // P0 (0,0), P1 (1,2), P2 (3,2), P3 (4,0): 3 (P1 - P0) = (3, 6); 6 (P2 - 2 P1 + P0) = (6, -12);
    // 6 (P3 - 3 P2 + 3 P1 - P0) = 6 (4 - 9 + 3, 0 - 6 + 6) = (-12, 0).
    const double cp[12] = {0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1};
    double h[12];
    // The results lie in groups of three, the k-th derivative starting at h[3 * k]; three
    // derivatives and the value fill all 12 places.
    BezierDerivatives(cp, 4, 3, 0.0, 3, h);
    EXPECT_NEAR(h[3], 3, 1e-15);
    EXPECT_NEAR(h[4], 6, 1e-15);
    EXPECT_NEAR(h[6], 6, 1e-15);
    EXPECT_NEAR(h[7], -12, 1e-15);
    EXPECT_NEAR(h[9], -12, 1e-15);
    EXPECT_NEAR(h[10], 0, 1e-15);
    CKPoint fast[4];
    ASSERT_TRUE(BezierEvaluate(cp, 4, 0.0, 0.0, 3, fast));  // the closed-form path
    EXPECT_POINT_NEAR(fast[3], (CKPoint{-12, 0}), 1e-12);
}

TEST(Bezier, LinearSpanAndSubdivision) {
    const double cp[6] = {1, 1, 1, 3, 5, 1};
    CKPoint d[4];
    // Halfway from (1, 1) to (3, 5) is (2, 3), and the first derivative is the difference (2, 4).
    // A straight span has no higher derivatives, but the slots asked for must still be filled with
    // exact zeros.
    ASSERT_TRUE(BezierEvaluate(cp, 2, 0.0, 0.5, 3, d));
    EXPECT_POINT_NEAR(d[0], (CKPoint{2, 3}), 1e-15);
    EXPECT_POINT_NEAR(d[1], (CKPoint{2, 4}), 1e-15);
    EXPECT_POINT_NEAR(d[2], (CKPoint{0, 0}), 0);
    EXPECT_POINT_NEAR(d[3], (CKPoint{0, 0}), 0);
    const double cubic[12] = {0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1};
    // The two pieces share the split point, so 4 + 4 - 1 = 7 points of 3 numbers are written. The
    // right piece begins at the shared point, index 9.
    double out[21];
    BezierSubdivide(cubic, 4, 3, 0.0, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[3 * i], 0.0);           // left: copies of P0
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[9 + i], cubic[i]);     // right: the input
    double piece[12];
    // The right part at 0.5 covers 0.5 .. 1, and the left half of that covers 0.5 .. 0.75. Its end
    // must therefore be the original cubic at 0.75.
    BezierRightAt(cubic, 4, 3, 0.5, piece);
    BezierLeftAt(piece, 4, 3, 0.5, piece);  // in place: 0.5 .. 0.75
    CKPoint a, b;
    ASSERT_TRUE(BezierPointAt(piece, 4, 0.0, 1.0, &a));
    ASSERT_TRUE(BezierPointAt(cubic, 4, 0.0, 0.75, &b));
    EXPECT_POINT_NEAR(a, b, 1e-14);
}

TEST(Bezier, RationalPathAgreesWithHomogeneousDivision) {
    // Weights (1, 2, 2, 1): the general path.
    const double cp[12] = {0, 0, 1, 2, 4, 2, 6, 4, 2, 4, 0, 1};
    double h[3];
    // With no derivatives asked for, h holds the homogeneous point; dividing by h[2] gives the
    // independent value that the rational path must reach.
    BezierDerivatives(cp, 4, 3, 0.3, 0, h);
    CKPoint p;
    ASSERT_TRUE(BezierPointAt(cp, 4, 0.0, 0.3, &p));
    EXPECT_POINT_NEAR(p, (CKPoint{h[0] / h[2], h[1] / h[2]}), 1e-14);
}

TEST(Bezier, StartDirectionSkipsCoincidentPoints) {
    const double cp[9] = {1, 1, 1, 1, 1, 1, 3, 1, 1};
    CKPoint d;
    // The first two points are equal, so the direction runs to the third: (3 - 1, 1 - 1) = (2, 0).
    // It is neither normalised nor scaled by the degree; if all points coincide there is no
    // direction and the call fails.
    ASSERT_TRUE(BezierStartDirection(cp, 3, &d));
    EXPECT_POINT_NEAR(d, (CKPoint{2, 0}), 0);
    const double same[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(BezierStartDirection(same, 3, &d));
    CKPoint p;
    EXPECT_TRUE(BezierStartPoint(same, 3, 0.0, &p));
    EXPECT_FALSE(BezierStartPoint(same, 3, 0.5, &p));
    CKHomogPoint z{1, 1, 0};
    EXPECT_EQ(HomogToPoint(&z, &p), nullptr);
}

TEST(ArcQueries, StartAngleIsAQuery) {
    // A full circle trimmed to start at 2: the start angle is read at 2 and the curve's start
    // value stays as it was.
    CKCurve* c = CurveCircleNew({0, 0}, 1.0);
    c->start.value = 2.5;
    c->end.value = 2.5;
    const double angle = CurveArcStartAngle(c);
    EXPECT_NEAR(angle, 0.0, 1e-12);  // the point at 2 is the start point (1, 0)
    // The query holds the parameter at 2 in its own working value. Writing it back would change a
    // curve that was merely being asked.
    EXPECT_EQ(c->start.value, 2.5);
    c->start = CKParam{0.5, 0};
    EXPECT_NEAR(CurveArcStartAngle(c), kPi / 2, 1e-12);
    CurveFree(c);
}

TEST(ArcQueries, DataOfAQuarterArc) {
    // The fourth argument is a sweep and not an end angle: the arc starts at pi / 2, turns by pi /
    // 2 and ends at pi.
    CKCurve* c = CurveArcFromCentre({1, 1}, 2.0, kPi / 2, kPi / 2, 1);
    CKPoint centre;
    double r, start, sweep;
    int dir;
    ASSERT_TRUE(CurveArcData(c, &centre, &r, &start, &sweep, &dir));
    EXPECT_POINT_NEAR(centre, (CKPoint{1, 1}), 1e-12);
    EXPECT_NEAR(r, 2.0, 1e-12);
    EXPECT_NEAR(start, kPi / 2, 1e-12);
    EXPECT_NEAR(sweep, kPi / 2, 1e-12);
    EXPECT_EQ(dir, 1);
    CKParam p;
    // The angle is measured from the arc's start, so pi / 4 means half of the sweep and not the
    // direction pi / 4, which this arc never reaches.
    ASSERT_TRUE(CurveArcParamAt(c, kPi / 4, &p));
    EXPECT_NEAR(CurveArcAngleAt(c, p.value), kPi / 4, 1e-12);
    EXPECT_NEAR(p.value, 0.5, 1e-12);  // by symmetry the mid angle is the mid parameter
    CKCurve* line = CurveLineFromPoints({0, 0}, {1, 0});
    // A line is refused and keeps its type, so a failed conversion leaves the curve usable as it
    // was.
    EXPECT_FALSE(CurveEllipseToSpline(line));
    EXPECT_EQ(line->type, kCurveLine);
    CurveFree(line);
    CurveFree(c);
}

// An arc's ends read from its record where that is allowed, and its box from the record's start,
// are what the evaluation gives to the bit: through zero and signed-zero coordinates, huge ones,
// overflowed and tiny bulges, a start of -0 and ranges just inside and outside the record.
TEST(ArcRecords, EndsAndBoxFromTheRecordAreTheEvaluatedOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const CKBulgeSegment segments[] = {
        {{1.3, 2.9}, 0.37, {7.1, -0.4}},
        {{1.3, 2.9}, -0.81, {7.1, -0.4}},
        {{0.0, 2.0}, 0.5, {3.0, -0.0}},
        {{-0.0, 1.0}, 1.0, {0.0, -1.0}},
        {{2.0, -0.0}, -0.4, {-0.0, 5.0}},
        {{1e300, 2.0}, 0.3, {-1e300, 2.0}},
        {{9e299, 2.0}, 0.3, {-9e299, 2.0}},
        {{2.0, 1.0}, 1e-20, {4.0, 1.0}},
        {{2.0, 1.0}, 1e200, {4.0, 3.0}},
        {{-3.0, 5.0}, 1.0, {3.0, 5.0}},
        {{-3.0, 5.0}, -0.999, {3.0, -5.0}},
        {{1e-300, -2e-300}, 0.2, {3e-300, 1e-300}},
        {{2.0, 1.0}, inf, {4.0, 3.0}},
        {{2.0, 1.0}, -inf, {4.0, 3.0}},
    };
    const double ranges[][2] = {{0.0, 1.0}, {-0.0, 1.0}, {0.0, 0.37}, {1e-300, 1.0}, {0.25, 0.75}, {0.0, 1.0 + 1e-14}, {0.0, 0.9999999999999999}};
    for (const CKBulgeSegment& seg : segments) {
        CKArc arc{};
        arc.segment = seg;
        arc.zeroRadius = 0;
        CKPoint start{}, tangent{}, evaluatedStart{}, evaluatedTangent{};
        ArcRecordPointTangent(&arc, 0.0, &evaluatedStart, &evaluatedTangent);
        // The shortcut may decline a record, in which case the caller has to evaluate. Its output
        // is compared just when it accepts, and then the bytes must match.
        if (ArcRecordStartExact(&arc, &start, &tangent)) {
            EXPECT_EQ(std::memcmp(&start, &evaluatedStart, sizeof start), 0) << seg.start.x << " bulge " << seg.bulge;
            EXPECT_EQ(std::memcmp(&tangent, &evaluatedTangent, sizeof tangent), 0) << seg.start.x << " bulge " << seg.bulge;
        }
        for (double t : {0.0, 1.0}) {
            CKPoint exact{}, evaluated{};
            BulgeEval(&seg, t, &evaluated, nullptr);
            if (ArcRecordEndExact(&arc, t, &exact)) {
                EXPECT_EQ(std::memcmp(&exact, &evaluated, sizeof exact), 0) << seg.start.x << " bulge " << seg.bulge << " t " << t;
            }
        }
        for (const auto& r : ranges) {
            CKBox box{}, evaluated{};
            ArcBox(&arc, r[0], r[1], &box);
            // The expected box stops at 1, the end of the stored segment. For a range ending at 1
            // + 1e-14, ArcBox must likewise let the overshoot add nothing.
            BulgeBoxRange(&seg, r[0], r[1] < 1.0 ? r[1] : 1.0, &evaluated);
            EXPECT_EQ(std::memcmp(&box, &evaluated, sizeof box), 0)
                << seg.start.x << "," << seg.start.y << " bulge " << seg.bulge << " from " << r[0] << " to " << r[1];
        }
    }
    CKArc zero{};
    zero.segment = segments[0];
    zero.zeroRadius = 1;
    CKPoint p{};
    // A zero-radius record is declined even at parameter 0, since its segment is a substitute.
    // Parameter 0.5 is declined further down because it is not an end of the record.
    EXPECT_FALSE(ArcRecordEndExact(&zero, 0.0, &p));
    zero.zeroRadius = 0;
    EXPECT_FALSE(ArcRecordEndExact(&zero, 0.5, &p));
}

}  // namespace
}  // namespace velmora::kernel


namespace velmora::kernel {
namespace {

TEST(EllipseAxesTest, QuarterEllipseAndCircle) {
    // From (2, 0) to (0, 1) with apex (2, 1) and weights 1, cos 45, 1: centre (0, 0), axes 2, 1.
    const double w = std::sqrt(0.5);
    // The apex (2, 1) is stored multiplied by its weight, as (2w, w, w); the end points have
    // weight 1 and appear unchanged.
    const double quarter[9] = {2, 0, 1, 2 * w, 1 * w, w, 0, 1, 1};
    CKPoint c;
    double a, b, angle;
    ASSERT_TRUE(EllipseAxes(quarter, &c, &a, &b, &angle));
    EXPECT_POINT_NEAR(c, (CKPoint{0, 0}), 1e-12);
    EXPECT_NEAR(a, 2.0, 1e-12);
    EXPECT_NEAR(b, 1.0, 1e-12);
    EXPECT_NEAR(angle, 0.0, 1e-12);
    const double circle[9] = {1, 0, 1, w, w, w, 0, 1, 1};
    // With equal axes any direction would do as the main one, so the angle is not compared here.
    ASSERT_TRUE(EllipseAxes(circle, &c, &a, &b, &angle));
    EXPECT_NEAR(a, 1.0, 1e-12);
    EXPECT_NEAR(b, 1.0, 1e-12);
    const double parabola[9] = {0, 0, 1, 1, 1, 1, 2, 0, 1};  // normalised middle weight 1
    // A parabola has no centre and no finite axes, so the query fails.
    EXPECT_FALSE(EllipseAxes(parabola, &c, &a, &b, &angle));
}

TEST(EllipseAxesTest, CircleStretchedIntoAnEllipse) {
    // The unit circle about (1, 2) scaled by 3 along x about its centre.
    CKCurve* circle = CurveCircleNew({1, 2}, 1.0);
    CKTransform t;
    TransformScaleAbout(CKPoint{1, 2}, 3, 1, &t);
    // The stretch turns the circle's arc record into a spline record inside the same curve. The
    // cast to CKSpline further down is valid because the transform has already run.
    ASSERT_NE(CurveTransform(circle, &t), nullptr);
    CKPoint c;
    double a, b, angle;
    ASSERT_TRUE(CurveEllipseData(circle, &c, &a, &b, &angle));
    EXPECT_POINT_NEAR(c, (CKPoint{1, 2}), 1e-9);
    EXPECT_NEAR(a, 3.0, 1e-9);
    EXPECT_NEAR(b, 1.0, 1e-9);
    CKParam top{0.5, 3};  // a quarter of the way round: (1, 3)
    // The scaling leaves y alone, so the circle's top stays at (1, 3), straight above the centre:
    // angle pi / 2.
    EXPECT_NEAR(EllipseRecordAngleAt(static_cast<CKSpline*>(circle->geometry), &top), kPi / 2, 1e-9);
    CurveFree(circle);
}

}  // namespace
}  // namespace velmora::kernel
