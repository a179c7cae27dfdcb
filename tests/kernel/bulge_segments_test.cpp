#include "kernel/splines/bulge_segments.h"
#include "kernel/curves/boxes_ranges.h"
#include "kernel_test_support.h"

#include <cmath>

namespace velmora::kernel {
namespace {

using test::kTight;

// The half circle from (0, 0) to (1, 0), counter-clockwise: it passes below the chord.
const CKBulgeSegment kHalf{CKPoint{0, 0}, 1.0, CKPoint{1, 0}};

TEST(Bulge, HalfCircleQueries) {
    CKPoint c, p, t;
    ASSERT_TRUE(BulgeCentre(&kHalf, &c));
    EXPECT_POINT_NEAR(c, (CKPoint{0.5, 0}), kTight);
    EXPECT_DOUBLE_EQ(BulgeRadius(&kHalf), 0.5);  // L (b^2 + 1) / (4 |b|) = 1 * 2 / 4
    BulgeEval(&kHalf, 0.5, &p, &t);
    EXPECT_POINT_NEAR(p, (CKPoint{0.5, -0.5}), kTight);
    EXPECT_POINT_NEAR(BulgeStartTangent(&kHalf), (CKPoint{0, -1}), kTight);
    EXPECT_POINT_NEAR(BulgeEndTangent(&kHalf), (CKPoint{0, 1}), kTight);
    EXPECT_NEAR(BulgeLength(&kHalf), 3.141592653589793 / 2, 1e-12);  // pi r
    EXPECT_NEAR(BulgeCurvature(&kHalf), 2.0, 1e-12);                 // 1 / r, counter-clockwise
}

TEST(Bulge, DerivativesAgreeWithDifferences) {
    // Second derivative from the homogeneous route against central differences of the first.
    const CKBulgeSegment quarter{CKPoint{1, 0}, std::tan(3.141592653589793 / 8), CKPoint{0, 1}};
    CKPoint d[3], lo[2], hi[2];
    const double h = 1e-6;
    BulgeEvalDerivs(&quarter, 0.3, 2, d);
    BulgeEvalDerivs(&quarter, 0.3 - h, 1, lo);
    BulgeEvalDerivs(&quarter, 0.3 + h, 1, hi);
    EXPECT_POINT_NEAR(d[2], (CKPoint{(hi[1].x - lo[1].x) / (2 * h), (hi[1].y - lo[1].y) / (2 * h)}), 1e-6);
    EXPECT_NEAR(std::hypot(d[0].x, d[0].y), 1.0, 1e-12);  // on the unit circle
}

TEST(Bulge, FlatSegment) {
    const CKBulgeSegment flat{CKPoint{0, 0}, 0.0, CKPoint{3, 4}};
    CKPoint c;
    EXPECT_FALSE(BulgeCentre(&flat, &c));
    EXPECT_EQ(BulgeRadius(&flat), -1.0);
    EXPECT_DOUBLE_EQ(BulgeLength(&flat), 5.0);
}

TEST(Bulge, ThreePoints) {
    CKBulgeSegment s;
    ASSERT_TRUE(BulgeThreePoints(CKPoint{0, 0}, CKPoint{0.5, -0.5}, CKPoint{1, 0}, &s));
    EXPECT_NEAR(s.bulge, 1.0, kTight);
    EXPECT_FALSE(BulgeThreePoints(CKPoint{0, 0}, CKPoint{0.5, 0}, CKPoint{1, 0}, &s));
    EXPECT_EQ(s.bulge, 0.0);
}

TEST(Bulge, CornerArcs) {
    CKBulgeSegment s;
    ASSERT_TRUE(BulgeCornerArc(CKPoint{0, 0}, 1.0, CKPoint{1, 0}, CKPoint{1, 0}, &s));
    EXPECT_NEAR(s.bulge, 0.0, kTight);  // p = q: a zero-length arc
    ASSERT_TRUE(BulgeCornerArc(CKPoint{0, 0}, 1.0, CKPoint{1, 0}, CKPoint{-1, 0}, &s));
    EXPECT_NEAR(std::fabs(s.bulge), 1.0, kTight);  // p = -q: half circle
    // A left turn from +x to +y: from (0, -1) to (1, 0) about the corner.
    ASSERT_TRUE(BulgeCornerArc(CKPoint{0, 0}, 1.0, CKPoint{1, 0}, CKPoint{0, 1}, &s));
    EXPECT_POINT_NEAR(s.start, (CKPoint{0, -1}), kTight);
    EXPECT_POINT_NEAR(s.end, (CKPoint{1, 0}), kTight);
    EXPECT_NEAR(s.bulge, std::tan(3.141592653589793 / 8), kTight);
}

TEST(Bulge, OffsetKeepsCentre) {
    // Counter-clockwise half circle of radius 2 about the origin, from (2, 0) to (-2, 0).
    const CKBulgeSegment arc{CKPoint{2, 0}, 1.0, CKPoint{-2, 0}};
    CKBulgeSegment out;
    EXPECT_FALSE(BulgeOffset(&arc, -2.0, &out));  // the radius would reach zero
    ASSERT_TRUE(BulgeOffset(&arc, 1.0, &out));
    CKPoint c;
    ASSERT_TRUE(BulgeCentre(&out, &c));
    EXPECT_POINT_NEAR(c, (CKPoint{0, 0}), kTight);
    EXPECT_NEAR(BulgeRadius(&out), 3.0, kTight);
    EXPECT_EQ(out.bulge, 1.0);
}

TEST(Bulge, BoxIncludesExtremeOnlyInsideRange) {
    // Quarter circle from (1, 0) to (0, 1) about the origin: no axis extreme inside, so its
    // box is the box of the end points; the half circle from (1, 0) to (-1, 0) reaches y = 1.
    const CKBulgeSegment quarter{CKPoint{1, 0}, std::tan(3.141592653589793 / 8), CKPoint{0, 1}};
    CKBox box;
    BulgeBoxRange(&quarter, 0.0, 1.0, &box);
    EXPECT_BOX_NEAR(box, (CKBox{0, 0, 1, 1}), kTight);
    const CKBulgeSegment upper{CKPoint{1, 0}, 1.0, CKPoint{-1, 0}};
    BulgeBoxRange(&upper, 0.0, 1.0, &box);
    EXPECT_BOX_NEAR(box, (CKBox{-1, 0, 1, 1}), kTight);
    BulgeBoxRange(&upper, 0.0, 0.4, &box);  // the top (t = 0.5) lies outside
    EXPECT_LT(box.ymax, 1.0 - 1e-3);
}

TEST(Bulge, ProjectionAndSplit) {
    double t;
    CKPoint foot;
    ASSERT_TRUE(BulgeProjectPoint(&kHalf, CKPoint{0.5, -2}, &t, &foot));
    EXPECT_NEAR(t, 0.5, kTight);
    EXPECT_POINT_NEAR(foot, (CKPoint{0.5, -0.5}), kTight);
    CKBulgeSegment piece;
    BulgeSplit(&kHalf, 0.0, 0.5, &piece);
    EXPECT_NEAR(BulgeLength(&piece), 3.141592653589793 / 4, 1e-12);
    EXPECT_NEAR(ArcSweepRange(&kHalf, 0.0, 2.0), 6.283185307179586, 0);
    EXPECT_NEAR(ArcSweepRange(&kHalf, 0.5, 1.5), 3.141592653589793, 1e-12);
}

TEST(Bulge, CentreEndsPicksTheTurningDirection) {
    CKBulgeSegment ccw, cw;
    ASSERT_TRUE(BulgeCentreEnds(CKPoint{1, 0}, CKPoint{0, 1}, CKPoint{0, 0}, 1, &ccw));
    ASSERT_TRUE(BulgeCentreEnds(CKPoint{1, 0}, CKPoint{0, 1}, CKPoint{0, 0}, -1, &cw));
    EXPECT_NEAR(ccw.bulge, std::tan(3.141592653589793 / 8), kTight);       // quarter, ccw
    EXPECT_NEAR(cw.bulge, -std::tan(3 * 3.141592653589793 / 8), kTight);  // three quarters, cw
}

TEST(Bulge, BezierControlPointCounts) {
    double pts[27];
    const CKBulgeSegment quarter{CKPoint{1, 0}, std::tan(3.141592653589793 / 8), CKPoint{0, 1}};
    EXPECT_EQ(BulgeToBezier(&quarter, false, pts), 3);
    EXPECT_NEAR(pts[5], std::cos(3.141592653589793 / 4), kTight);  // middle weight cos(45 deg)
    EXPECT_NEAR(pts[3] / pts[5], 1.0, kTight);                      // apex (1, 1)
    EXPECT_EQ(BulgeToBezier(&kHalf, false, pts), 5);
    EXPECT_EQ(BulgeToBezier(&kHalf, true, pts), 9);
    EXPECT_NEAR(pts[24] / pts[26], 0.0, kTight);  // back at the start
}

}  // namespace
}  // namespace velmora::kernel
