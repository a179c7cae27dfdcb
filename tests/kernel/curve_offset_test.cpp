// Offsets of every curve type: right of travel for a positive distance.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/vector_math.h"
#include "kernel/curves/kernel_list.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace velmora::kernel {
namespace {

using test::kModel;

class CurveOffsetTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(CurveOffsetTest, LineMovesToTheRightOfTravel) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {10, 0});
    c->user = 7;
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    CKPoint a, b;
    CurveStartPoint(o, &a);
    CurveEndPoint(o, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{10, -1}), 1e-12);
    EXPECT_EQ(o->user, 7u);
    EXPECT_BOX_NEAR(o->box, (CKBox{0, -1, 10, -1}), 1e-12);
    // The source is untouched.
    CurveStartPoint(c, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 0}), 0);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, CircleStaysACircle) {
    // Counter-clockwise: the right of travel is outside, so +1 gives radius 2 and -1 collapses.
    CKCurve* c = CurveCircleNew({1, 2}, 1.0);
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, kCurveArc);
    EXPECT_TRUE(CurveIsClosed(o));
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint centre;
    CurveArcCentre(o, &centre);
    EXPECT_POINT_NEAR(centre, (CKPoint{1, 2}), 1e-12);
    EXPECT_NEAR(CurveLength(o), 4 * kPi, 1e-9);
    EXPECT_EQ(CurveOffset(c, -1.0), nullptr);
    CKList* list = ListNew();
    EXPECT_EQ(CurveOffsetToList(c, -1.5, list), 0);  // past the centre
    ListFree(list);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, ClockwiseArcShrinksForPositiveDistance) {
    // Clockwise quarter of radius 3: the centre lies on the right, so +1 gives radius 2.
    CKCurve* c = CurveArcFromCentre({0, 0}, 3.0, kHalfPi, kHalfPi, -1);
    CKCurve* o = CurveOffset(c, 1.0);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint a;
    CurveStartPoint(o, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 2}), 1e-12);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, CornerBecomesAnArcAboutItsPoint) {
    CKCurve* c = CurveCornerNew({3, 4}, {1, 0}, {0, 1});
    CKCurve* o = CurveOffset(c, 2.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, kCurveArc);
    EXPECT_NEAR(CurveArcRadius(o), 2.0, 1e-12);
    CKPoint centre, a, b;
    CurveArcCentre(o, &centre);
    CurveStartPoint(o, &a);
    CurveEndPoint(o, &b);
    EXPECT_POINT_NEAR(centre, (CKPoint{3, 4}), 1e-12);
    // Right normals of (1, 0) and (0, 1) are (0, -1) and (1, 0).
    EXPECT_POINT_NEAR(a, (CKPoint{3, 2}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{5, 4}), 1e-12);
    EXPECT_EQ(CurveOffset(c, 0.0), nullptr);
    CurveFree(o);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, SplineOffsetsAccumulate) {
    const CKPoint p[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    CKCurve* c = CurveSplineFromPlainControlPoints(p, 4, 4, nullptr);
    ASSERT_NE(c, nullptr);
    CKCurve* o1 = CurveOffset(c, 1.0);
    ASSERT_NE(o1, nullptr);
    CKCurve* o2 = CurveOffset(o1, 2.0);
    ASSERT_NE(o2, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CKSpline*>(o2->geometry)->offset, 3.0);
    const CKBox grown{c->box.xmin - 3, c->box.ymin - 3, c->box.xmax + 3, c->box.ymax + 3};
    EXPECT_BOX_NEAR(o2->box, grown, 1e-12);
    CurveFree(o2);
    CurveFree(o1);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, OffsetThroughAPointTakesItsSide) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {10, 0});
    CKCurve* right = CurveOffsetThroughPoint(c, {5, -2});
    CKCurve* left = CurveOffsetThroughPoint(c, {5, 3});
    ASSERT_TRUE(right && left);
    CKPoint a, b;
    CurveStartPoint(right, &a);
    CurveStartPoint(left, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -2}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{0, 3}), 1e-12);
    EXPECT_EQ(CurveOffsetThroughPoint(c, {12, 1}), nullptr);  // projects beyond the end
    CurveFree(right);
    CurveFree(left);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, PcurveCornersAreRoundedOutsideAndTrimmedInside) {
    const CKPoint v[3] = {{0, 0}, {10, 0}, {10, 10}};
    CKCurve* c = CurvePcurveFromPoints(v, 3);
    // A left turn: +1 (right of travel) runs outside the corner, joined by a quarter arc of
    // radius 1 about (10, 0): 10 + pi/2 + 10.
    CKCurve* out = CurveOffset(c, 1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->type, kCurvePcurve);
    EXPECT_NEAR(CurveLength(out), 20 + kHalfPi, 1e-9);
    CKPoint a, b;
    CurveStartPoint(out, &a);
    CurveEndPoint(out, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{11, 10}), 1e-12);
    CurveFree(out);
    // -1 runs inside: both segments trimmed at (9, 1): 9 + 9.
    out = CurveOffset(c, -1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(CurveLength(out), 18.0, 1e-9);
    CurveStartPoint(out, &a);
    CurveEndPoint(out, &b);
    EXPECT_POINT_NEAR(a, (CKPoint{0, 1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{9, 10}), 1e-12);
    CurveFree(out);
    CurveFree(c);
}

TEST_F(CurveOffsetTest, PcurveArcSegmentIsOffsetConcentrically) {
    // The upper half circle of radius 1, counter-clockwise: +1 gives radius 2 (length 2 pi).
    CKCurve* c = CurvePcurveNew({1, 0});
    ASSERT_NE(CurvePcurveAppendSegment(c, {1, 0}, {-1, 0}, 1.0, 1e-5), nullptr);
    CKList* list = ListNew();
    ASSERT_EQ(CurveOffsetToList(c, 1.0, list), 1);
    const auto* o = static_cast<const CKCurve*>(ListFirstData(list));
    EXPECT_NEAR(CurveLength(o), 2 * kPi, 1e-9);
    CKPoint a;
    CurveStartPoint(o, &a);
    EXPECT_POINT_NEAR(a, (CKPoint{2, 0}), 1e-12);
    ListFreeWith(list, CurveFreeElement);
    CurveFree(c);
}


// A section outline as the panels use it: a spline fitted through NACA 0012 (chord 100,
// closed trailing edge), offset inwards by a skin thickness. Every point of the offset must lie
// at the distance from the outline, measured by projecting back onto it.
TEST_F(CurveOffsetTest, NacaLikeSplineOffsetStaysAtTheDistance) {
    constexpr int kHalf = 40;
    std::vector<CKPoint> pts;
    auto thickness = [](double x) {  // NACA 00xx half thickness, closed-edge coefficient
        const double t = 0.12, u = x / 100.0;
        return 100.0 * 5 * t * (0.2969 * std::sqrt(u) - 0.1260 * u - 0.3516 * u * u + 0.2843 * u * u * u -
                                0.1036 * u * u * u * u);
    };
    for (int i = 0; i <= kHalf; ++i) {  // upper surface, trailing edge to nose
        double x = 50.0 * (1 + std::cos(M_PI * i / kHalf));
        pts.push_back({x, thickness(x)});
    }
    for (int i = 1; i < kHalf; ++i) {  // lower surface, nose to trailing edge (the edge is shared)
        double x = 50.0 * (1 - std::cos(M_PI * i / kHalf));
        pts.push_back({x, -thickness(x)});
    }
    CKCurve* c = CurveSplineFitClosed(pts.data(), static_cast<int>(pts.size()), kKnotsChordLength);
    ASSERT_NE(c, nullptr);
    // Travel runs counter-clockwise (the upper surface towards the nose, then the lower one
    // back): right of travel is outside, so a skin inside is a negative distance. The skin is
    // thinner than the nose radius (about 1.58 for this section), so the offset has no cusp.
    const double d = -1.0;
    CKList* pieces = ListNew();
    const int n = CurveOffsetToList(c, d, pieces);
    ASSERT_GT(n, 0);
    int checked = 0;
    for (CKNode* node = ListHead(pieces); node; node = node->next) {
        const CKCurve* o = static_cast<const CKCurve*>(node->data);
        std::vector<CKPoint> samples(50);
        ASSERT_TRUE(CurveSample(o, nullptr, nullptr, 50, samples.data(), nullptr, nullptr));
        for (const CKPoint& q : samples) {
            CKParam t{};
            CKPoint foot{};
            ASSERT_TRUE(CurveProjectPoint(c, q, &t, &foot));
            const double dist = std::hypot(q.x - foot.x, q.y - foot.y);
            // Near the trailing edge the wedge is thinner than twice the skin, so the inside
            // offsets of the two surfaces cross there (the rib code trims them); everywhere else
            // each point lies at the distance, inside the section.
            if (q.x < 85.0) {
                EXPECT_NEAR(dist, -d, kModel) << "at (" << q.x << ", " << q.y << ")";
                EXPECT_LT(std::abs(q.y), thickness(std::max(q.x, 0.0))) << "offset left the section";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
    ListFreeWith(pieces, [](void* curve) { CurveFree(static_cast<CKCurve*>(curve)); });
    CurveFree(c);
}

// The offset of a line from its unit direction worked out by the caller is the general offset bit
// for bit: the record's unit as the normalisation gives it ({0, 0} where it refuses), and for the
// reversed record the negated unit, as the loop offset hands over a reversed edge's tangent.
TEST_F(CurveOffsetTest, LineOffsetAlongAKnownUnitIsTheGeneralOffset) {
    const double huge = 1e300, tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        CKPoint a, b;
        double lo, hi;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, 0, 1},
        {{-0.0, 0.0}, {0.0, -0.0}, 0, 1},       // no length: the normalisation refuses
        {{-0.0, 3}, {-0.0, -4}, 0, 1},          // signed zeros meet the shift's zeros
        {{1, 2}, {1 + 1e-13, 2}, 0, 1},         // just under the normalisation's floor
        {{1, 2}, {1 + 1e-9, 2 - 1e-9}, 0, 1},   // just above it
        {{tiny, -tiny}, {-tiny, tiny}, 0, 1},
        {{-huge, 1}, {huge, -1}, 0, 1},
        {{3.25, -7.5}, {-12.125, 0.1}, 0.25, 0.75},
        {{1, 1}, {5, 1}, 0, 1},                 // moved by 1 onto the axis: a zero coordinate
        {{1, 1}, {5, 1}, 0, 0.75},              // the whole record's box, but not its range
        {{1, 1}, {5, 1}, 0.25, 1},
    };
    const double distances[] = {1.0, -1.0, 0.0, -0.0, 1e-12, -2.5e3};
    auto same = [](const CKCurve* x, const CKCurve* y) {
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(x->type, y->type);
        EXPECT_EQ(x->user, y->user);
        EXPECT_EQ(std::memcmp(x->geometry, y->geometry, sizeof(CKLine)), 0);
        EXPECT_EQ(std::memcmp(&x->box, &y->box, sizeof(CKBox)), 0);
        EXPECT_EQ(std::memcmp(&x->start, &y->start, sizeof(CKParam)), 0);
        EXPECT_EQ(std::memcmp(&x->end, &y->end, sizeof(CKParam)), 0);
    };
    for (const Case& k : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            const CKPoint a = reversed ? k.b : k.a, b = reversed ? k.a : k.b;
            CKCurve* c = CurveLineFromPoints(a, b);
            ASSERT_NE(c, nullptr);
            c->user = 11;
            CurveSetStart(c, CKParam{k.lo, 0});
            CurveSetEnd(c, CKParam{k.hi, 0});
            // The unit of the record as first given, negated for the reversed one; a refused
            // normalisation leaves {0, 0} either way (negated, its zeros would change sign).
            CKPoint u{0.0, 0.0};
            if (VecNormalise(VecSub(k.b, k.a), &u) && reversed) u = CKPoint{-u.x, -u.y};
            for (double d : distances) {
                SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " " << b.x << "," << b.y << " d " << d);
                CKCurve* general = CurveOffset(c, d);
                CKCurve* along = CurveLineOffsetAlong(c, u, d);
                same(general, along);
                // CurveOffset makes a line's offset at once; into a new curve it is the same.
                CKCurve* into = CurveNew();
                ASSERT_TRUE(CurveOffsetInto(c, d, into));
                into->user = c->user;
                same(into, general);
                CurveFree(into);
                CurveFree(general);
                CurveFree(along);
            }
            CurveFree(c);
        }
    }
    CKCurve* arc = CurveArcThreePoints({0, 0}, {1, 1}, {2, 0});
    EXPECT_EQ(CurveLineOffsetAlong(arc, CKPoint{1, 0}, 1.0), nullptr);
    CurveFree(arc);
}

}  // namespace
}  // namespace velmora::kernel
