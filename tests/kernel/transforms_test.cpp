/*
 * Moves curves of several types by affine maps and checks that their points go where the map sends
 * them. The main test pairs each curve maker with each transform, samples the curve before and
 * after, and compares it with the same map written out on points. Later tests cover what a point
 * comparison alone would not show: the type a curve ends up with, the sign and size of a spline's
 * offset, and the refusal of maps that a curve cannot take. CurveTransform and its relatives
 * change the curve in place and return it, or null on refusal, whereas CurveCopyTransformed makes
 * a second curve that must be freed separately.
 */
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/transforms.h"
#include "kernel_test_support.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

// The points of a curve at n parameters spread over its range.
std::vector<CKPoint> Samples(const CKCurve* c, int n = 17) {
    std::vector<CKPoint> pts(n);
    // GoogleTest's fatal ASSERT macros need a function returning void, so this helper uses EXPECT
    // and returns its n points even after a failure.
    EXPECT_TRUE(CurveSample(c, nullptr, nullptr, n, pts.data(), nullptr, nullptr));
    return pts;
}

// The two functions must describe the same map. Because map never calls the kernel, an error there
// cannot cancel itself out in the comparison.
struct TransformCase {
    const char* name;
    std::function<CKCurve*(CKCurve*)> apply;   // in place
    std::function<CKPoint(CKPoint)> map;       // the same map on points, written by hand
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

const TransformCase kTransforms[] = {
    {"Translate", [](CKCurve* c) { return CurveTranslate(c, CKPoint{3, -1}); },
     [](CKPoint p) { return CKPoint{p.x + 3, p.y - 1}; }},
    {"RotateQuarterAboutPoint", [](CKCurve* c) { return CurveRotate(c, CKPoint{1, 1}, kPi / 2); },
     [](CKPoint p) { return CKPoint{1 - (p.y - 1), 1 + (p.x - 1)}; }},
    {"ScaleAboutPoint", [](CKCurve* c) { return CurveScale(c, CKPoint{1, 0}, 2.5); },
     [](CKPoint p) { return CKPoint{1 + 2.5 * (p.x - 1), 2.5 * p.y}; }},
    {"MirrorAboutDiagonal", [](CKCurve* c) { return CurveMirror(c, CKPoint{0, 0}, CKPoint{1, 1}); },
     [](CKPoint p) { return CKPoint{p.y, p.x}; }},
    {"GeneralMatrix",
     [](CKCurve* c) {
         // The coefficients go row by row: x' = 2x + y + 1 and y' = 0.5x + y - 2. The columns (2,
         // 0.5) and (1, 1) are not perpendicular, so circles become ellipses under this map.
         const CKTransform t{2, 1, 1, 0.5, 1, -2};
         return CurveTransform(c, &t);
     },
     [](CKPoint p) { return CKPoint{2 * p.x + p.y + 1, 0.5 * p.x + p.y - 2}; }},
};

// Makes a new curve on each call, owned by the caller. The transforms alter their curve, so the
// cases cannot share one.
struct CurveMaker {
    const char* name;
    std::function<CKCurve*()> make;
};

const CurveMaker kCurves[] = {
    {"Line", [] { return CurveLineFromPoints({0, 0}, {4, 2}); }},
    {"QuarterArc", [] { return CurveArcFromCentre({0, 0}, 2.0, 0.0, kPi / 2, 1); }},
    {"FullCircle", [] { return CurveCircleNew({1, 1}, 1.0); }},
    {"Polyline", [] {
         const CKPoint p[3] = {{0, 0}, {2, 0}, {2, 3}};
         return CurvePcurveFromPoints(p, 3);
     }},
    {"SquareSpline", [] {
         const CKPoint sq[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
         return CurveSplineFitClosed(sq, 4, kKnotsChordLength);
     }},
};

// Combine runs the full grid: 5 curves by 5 transforms, 25 cases.
class CurveTransformTest : public ::testing::TestWithParam<std::tuple<CurveMaker, TransformCase>> {};

// Every point of the transformed curve is the map of the original point at the same parameter
// (the transforms keep range values), for every curve type and every kind of map.
TEST_P(CurveTransformTest, PointsFollowTheMap) {
    const auto& [maker, transform] = GetParam();
    CKCurve* c = maker.make();
    ASSERT_NE(c, nullptr);
    // The samples and range ends have to be saved first, since apply overwrites the curve.
    const std::vector<CKPoint> before = Samples(c);
    const double s0 = c->start.value, e0 = c->end.value;
    CKCurve* result = transform.apply(c);
    // The same pointer must come back, so one CurveFree at the end is enough; a refusal would
    // return null and stop the case here.
    ASSERT_EQ(result, c);
    EXPECT_EQ(c->start.value, s0);
    EXPECT_EQ(c->end.value, e0);
    const std::vector<CKPoint> after = Samples(c);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_POINT_NEAR(after[i], transform.map(before[i]), 1e-9) << "sample " << i;
        // The stored box has to move with the curve. The line translated by (3, -1) ends at (7,
        // 1), outside its old box of 0 .. 4 by 0 .. 2.
        EXPECT_TRUE(BoxContainsPoint(&c->box, after[i], 1e-9)) << "sample " << i << " outside the box";
    }
    CurveFree(c);
}

INSTANTIATE_TEST_SUITE_P(
    All, CurveTransformTest, ::testing::Combine(::testing::ValuesIn(kCurves), ::testing::ValuesIn(kTransforms)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(Transforms, NonConformalMapTurnsACircleIntoAnEllipse) {
    CKCurve* c = CurveCircleNew({0, 0}, 1.0);
    CKTransform t;
    TransformScaleAbout(CKPoint{0, 0}, 2, 1, &t);
    ASSERT_NE(CurveTransform(c, &t), nullptr);
    // The type changes inside the same object, so a pointer to the geometry taken before the
    // transform should not be relied on after it.
    EXPECT_EQ(c->type, kCurveEllipse);
    EXPECT_EQ(c->start.value, 0.0);
    EXPECT_EQ(c->end.value, 2.0);
    // Index 2 is where the first span starts in a quadratic spline with three equal start knots.
    EXPECT_EQ(c->start.index, 2);
    EXPECT_NEAR(BoxWidth(&c->box), 2 * BoxHeight(&c->box), 1e-9);  // twice as wide as high
    CurveFree(c);
    CKCurve* d = CurveCircleNew({0, 0}, 1.0);
    // Equal factors keep circles round, so the curve stays an arc and its radius doubles from 1 to
    // 2.
    TransformScaleAbout(CKPoint{0, 0}, 2, 2, &t);
    ASSERT_NE(CurveTransform(d, &t), nullptr);
    EXPECT_EQ(d->type, kCurveArc);
    EXPECT_NEAR(CurveArcRadius(d), 2.0, 1e-12);
    CurveFree(d);
}

TEST(Transforms, MirrorTurnsAnArcTheOtherWay) {
    CKCurve* c = CurveArcFromCentre({0, 0}, 1.0, 0.0, kPi / 2, 1);
    EXPECT_EQ(CurveArcDirection(c), 1);
    // The arc ran from (1, 0) up to (0, 1); its image runs from (-1, 0) up to (0, 1), which is
    // clockwise.
    ASSERT_NE(CurveMirror(c, CKPoint{0, 0}, CKPoint{0, 1}), nullptr);  // about the y axis
    EXPECT_EQ(CurveArcDirection(c), -1);
    CurveFree(c);
}

// An offset spline: the quarter circle of radius 2 offset by 0.5 to the right of travel
// (counter-clockwise, so outwards: radius 2.5).
CKCurve* OffsetQuarter() {
    const double w = std::sqrt(0.5);
    // Each triple is (x w, y w, w). The middle one stands for the corner (2, 2) with weight w =
    // cos 45 degrees, which makes the quadratic an exact circle.
    const double p[9] = {2, 0, 1, 2 * w, 2 * w, w, 0, 2, 1};
    const double k[6] = {0, 0, 0, 1, 1, 1};
    CKCurve* c = CurveSplineFromControlPoints(p, 3, 3, k);
    // The control points stay on radius 2; the offset is kept in the record and applied when a
    // point is evaluated.
    SplineRecordSetOffset(static_cast<CKSpline*>(c->geometry), 0.5);
    return c;
}

double RadiusAt(const CKCurve* c, double t, CKPoint centre) {
    // The fixed index 2 suits only a quadratic with one span, such as OffsetQuarter, with t in 0
    // .. 1.
    CKParam p{t, 2};
    CKPoint q;
    EXPECT_TRUE(CurvePointAt(c, &p, &q));
    return std::hypot(q.x - centre.x, q.y - centre.y);
}

TEST(Transforms, ScalingAnOffsetSplineScalesItsOffset) {
    CKCurve* c = OffsetQuarter();
    EXPECT_NEAR(RadiusAt(c, 0.4, {0, 0}), 2.5, 1e-12);
    ASSERT_NE(CurveScale(c, CKPoint{0, 0}, 3.0), nullptr);
    // The base circle grows to 6 and the offset to 1.5, together 7.5. An offset left at 0.5 would
    // give 6.5.
    EXPECT_NEAR(SplineRecordOffset(static_cast<CKSpline*>(c->geometry)), 1.5, 1e-15);
    EXPECT_NEAR(RadiusAt(c, 0.4, {0, 0}), 7.5, 1e-9);  // 3 x 2.5
    CurveFree(c);
}

TEST(Transforms, SimilarityScalesTheOffsetByItsLengthFactor) {
    // Rotation by 30 degrees and scale 3: determinant 9, length factor 3.
    CKCurve* c = OffsetQuarter();
    CKTransform t{3 * std::cos(kPi / 6), -3 * std::sin(kPi / 6), 0, 3 * std::sin(kPi / 6), 3 * std::cos(kPi / 6), 0};
    ASSERT_NE(CurveTransform(c, &t), nullptr);
    EXPECT_NEAR(SplineRecordOffset(static_cast<CKSpline*>(c->geometry)), 1.5, 1e-12);
    EXPECT_NEAR(RadiusAt(c, 0.4, {0, 0}), 7.5, 1e-9);
    // A reflection (determinant -1) flips the side: the offset changes sign, the points stay
    // on the circle of radius 7.5.
    CKTransform mirror{-1, 0, 0, 0, 1, 0};
    // This acts on the curve already scaled by 3. Travel is now clockwise, so the right side faces
    // inwards and only a negative offset still points out; +1.5 would give 6 - 1.5 = 4.5.
    ASSERT_NE(CurveTransform(c, &mirror), nullptr);
    EXPECT_NEAR(SplineRecordOffset(static_cast<CKSpline*>(c->geometry)), -1.5, 1e-12);
    EXPECT_NEAR(RadiusAt(c, 0.4, {0, 0}), 7.5, 1e-9);
    // Not conformal: refused, the curve unchanged.
    CKTransform shear{1, 1, 0, 0, 1, 0};
    // A shear does not keep distances equal in all directions, so a constant offset cannot
    // describe the image. Its determinant is 1, so the determinant alone would not reveal this.
    EXPECT_EQ(CurveTransform(c, &shear), nullptr);
    EXPECT_NEAR(RadiusAt(c, 0.4, {0, 0}), 7.5, 1e-9);
    CurveFree(c);
}

TEST(Transforms, RecordsComposeInvertAndFit) {
    CKTransform a, b, ab, aa;
    TransformRotationAbout(CKPoint{1, 2}, 0.7, &a);
    TransformScaleAbout(CKPoint{-1, 0}, 2, 3, &b);
    // The first operand is applied first: ab means a, then b, as the point-by-point check below
    // confirms.
    TransformCompose(&a, &b, &ab);
    aa = a;
    // Composing has to finish reading the operand before it writes the result, or later entries
    // would be built from new values.
    TransformCompose(&aa, &b, &aa);  // output aliasing the first operand
    EXPECT_NEAR(aa.m02, ab.m02, 1e-15);
    EXPECT_NEAR(aa.m11, ab.m11, 1e-15);
    CKPoint p{0.3, -4}, q, r, s;
    TransformApplyPoint(p, &a, &q);
    TransformApplyPoint(q, &b, &r);
    TransformApplyPoint(p, &ab, &s);
    EXPECT_POINT_NEAR(r, s, 1e-12);
    CKTransform inv;
    ASSERT_NE(TransformInvert(&ab, &inv), nullptr);
    TransformApplyPoint(s, &inv, &q);
    EXPECT_POINT_NEAR(q, p, 1e-12);
    CKTransform flat;
    // An x factor of 0 flattens the plane onto the line x = 3, which cannot be undone.
    TransformScaleAbout(CKPoint{3, 3}, 0, 1, &flat);
    EXPECT_EQ(TransformInvert(&flat, &inv), nullptr);
    const CKPoint src[3] = {{0, 0}, {1, 0}, {0, 1}};
    CKTransform fit;
    // Fitting points to themselves must give the identity.
    ASSERT_TRUE(TransformFitPoints(src, src, 3, 0, &fit));
    EXPECT_NEAR(fit.m00, 1, 1e-12);
    EXPECT_NEAR(fit.m01, 0, 1e-12);
    EXPECT_NEAR(fit.m12, 0, 1e-12);
    const CKPoint line[3] = {{0, 0}, {1, 1}, {2, 2}};
    // Collinear points leave the map undetermined away from their line, so the fit reports
    // failure.
    EXPECT_FALSE(TransformFitPoints(line, line, 3, 0, &fit));
    EXPECT_TRUE(TransformIsConformal(&a));
    EXPECT_FALSE(TransformIsConformal(&b));
    CKTransform frame;
    ASSERT_NE(TransformToFrame(CKPoint{1, 1}, CKPoint{0, 2}, CKPoint{-2, 0}, &frame), nullptr);
    // Frame coordinates count in lengths of the axis vectors: (1, 3) is (0, 2) away from the
    // origin, one whole u, hence 1 and not 2.
    TransformApplyPoint(CKPoint{1, 3}, &frame, &q);  // origin + u
    EXPECT_POINT_NEAR(q, (CKPoint{1, 0}), 1e-12);
}

TEST(Transforms, CopyTransformedFallsBackToASplineForAPcurveWithArcs) {
    CKCurve* c = CurvePcurveNew({0, 0});
    CurvePcurveAppendLine(c, {2, 0});
    // A bulge of 1 is a counter-clockwise half circle, here about (3, 0) with radius 1, so it dips
    // to (3, -1). Stretching x alone turns it into half an ellipse, which line and arc segments
    // cannot hold.
    CurvePcurveAppendSegment(c, {2, 0}, {4, 0}, 1.0, 1e-5);
    CKTransform t{2, 0, 0, 0, 1, 0};
    CKCurve* copy = CurveCopyTransformed(c, &t);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->type, kCurvePcurve);
    // The half circle's bottom (3, -1) maps to (6, -1).
    CKParam p{1.5, 0};
    CKPoint q;
    ASSERT_TRUE(CurvePointAt(copy, &p, &q));
    EXPECT_POINT_NEAR(q, (CKPoint{6, -1}), 1e-9);
    CurveFree(copy);
    CurveFree(c);
}

// Random valid curves and random invertible maps: transforming and then applying the inverse
// gives back the curve within the model tolerance.
TEST(TransformProperty, TransformThenInverseReturnsTheCurve) {
    // A fixed seed repeats the same draws on each run with the same library, and the trace names
    // the round that failed.
    const unsigned seed = 20261216;
    std::printf("TransformThenInverseReturnsTheCurve seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-50.0, 50.0), unit(0.2, 3.0), angle(0.0, 2 * kPi);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
        const CKPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)}, m{coord(rng), coord(rng)};
        CKCurve* c = nullptr;
        switch (round % 4) {
        case 0: c = CurveLineFromPoints(a, b); break;
        case 1: c = CurveArcThreePoints(a, m, b); break;
        case 2: c = CurveCircleNew(a, unit(rng) * 10); break;
        default: {
            const CKPoint pts[4] = {a, m, b, {coord(rng), coord(rng)}};
            c = CurveSplineFitOpen(pts, 4, kKnotsChordLength);
        }
        }
        if (!c) continue;  // a degenerate draw (collinear points)
        // Rounds 0 to 3 of each eight are conformal and 4 to 7 are not, while the curve type
        // repeats every four, so each type meets both kinds of map.
        const bool conformal = round % 8 < 4;
        CKTransform t;
        const double r = angle(rng), s = unit(rng);
        if (conformal) {
            t = CKTransform{s * std::cos(r), -s * std::sin(r), coord(rng), s * std::sin(r), s * std::cos(r), coord(rng)};
        } else {
            // The off-diagonal terms have opposite signs, so their product adds to the
            // determinant: at least 0.2 x 0.2 + 0.06 x 0.04 = 0.0424, never zero.
            t = CKTransform{unit(rng), 0.3 * unit(rng), coord(rng), -0.2 * unit(rng), unit(rng), coord(rng)};
        }
        CKTransform inv;
        ASSERT_NE(TransformInvert(&t, &inv), nullptr);
        const std::vector<CKPoint> before = Samples(c, 9);
        ASSERT_NE(CurveTransform(c, &t), nullptr);
        // A circle may come back with another curve type after a general map, so only points at
        // equal parameters are compared.
        ASSERT_NE(CurveTransform(c, &inv), nullptr);
        const std::vector<CKPoint> after = Samples(c, 9);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_POINT_NEAR(after[i], before[i], ModelTol());
        CurveFree(c);
    }
}

}  // namespace
}  // namespace velmora::kernel
