#include "kernel/splines/bulge_segments.h"
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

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

// The extremes' parameters where the solver is asked, kept to -res .. 1 + res as
// BulgeExtremeParams keeps them.
int ExtremeParamsBySolver(const CKBulgeSegment& seg, int axis, double* params) {
    const double b = seg.bulge, s = 2.0 * b / (b * b + 1.0), c = 1.0 - b * s;
    const CKPoint k{seg.end.x - seg.start.x, seg.end.y - seg.start.y};
    const double ki = axis == 0 ? k.x : k.y, ni = axis == 0 ? -k.y : k.x;
    double roots[2];
    const int n = SolveBernsteinQuadratic(c * ki - s * ni, ki, c * ki + s * ni, roots, nullptr);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= -Resolution() && roots[i] <= 1.0 + Resolution()) params[kept++] = roots[i];
    }
    return kept;
}

// Arcs of a circle whose rightmost and topmost points sit at or near either end, just inside and
// just outside the kept window, both ways round, far from the origin and with no numbers: the
// extremes and the boxes are the solver's to the bit, wherever it is left out.
TEST(Bulge, ExtremesLeftOutOnlyWhereTheSolverKeepsNone) {
    const double res = Resolution(), inf = std::numeric_limits<double>::infinity();
    const double sweep = 0.5;
    const double nearEnds[] = {0.0, -0.0, 1e-3, -1e-3, 1e-6, -1e-6, 50 * res, -50 * res, 5 * res, -5 * res,
                               res, -res, res / 2, -res / 2, 1e-3 * res, -1e-3 * res};
    const CKPoint centres[] = {{0.0, 0.0}, {3.5, -2.25}, {1e290, 1e290}};
    int cases = 0, found = 0;
    for (const CKPoint centre : centres) {
        for (const double delta : nearEnds) {
            // The start at angle delta, the end at delta - sweep, or the end at angle delta.
            for (const double from : {delta, delta - sweep, kPi / 2 + delta, kPi / 2 + delta - sweep}) {
                for (const int way : {1, -1}) {
                    const double a0 = way == 1 ? from : from + sweep, a1 = way == 1 ? from + sweep : from;
                    const CKBulgeSegment seg{{centre.x + std::cos(a0), centre.y + std::sin(a0)},
                                             way * std::tan(sweep / 4),
                                             {centre.x + std::cos(a1), centre.y + std::sin(a1)}};
                    for (int axis = 0; axis < 2; ++axis) {
                        double got[2] = {0, 0}, want[2] = {0, 0};
                        const int n = BulgeExtremeParams(&seg, axis, got);
                        ASSERT_EQ(n, ExtremeParamsBySolver(seg, axis, want)) << delta << " axis " << axis;
                        for (int i = 0; i < n; ++i) EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof got[i]), 0);
                        ++cases;
                        found += n;
                    }
                }
            }
        }
    }
    EXPECT_GT(found, cases / 8);  // the table reaches into the window, not only past it
    const CKBulgeSegment odd[] = {{{0, 0}, inf, {1, 0}}, {{0, 0}, -inf, {1, 1}},
                                  {{0, 0}, std::numeric_limits<double>::quiet_NaN(), {1, 1}},
                                  {{-1e308, 0}, 0.3, {1e308, 1}}, {{0, 0}, 1e-20, {1, 1}}, {{2, 2}, 0.5, {2, 2}}};
    for (const CKBulgeSegment& seg : odd) {
        for (int axis = 0; axis < 2; ++axis) {
            double got[2] = {0, 0}, want[2] = {0, 0};
            const int n = BulgeExtremeParams(&seg, axis, got);
            ASSERT_EQ(n, ExtremeParamsBySolver(seg, axis, want)) << seg.bulge << " axis " << axis;
            for (int i = 0; i < n; ++i) EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof got[i]), 0);
        }
    }
}

// A corner arc from tangents normalised beforehand is the one from the tangents themselves, to
// the bit: signed zeros, tangents far from unit length, nearly reversed and refused ones.
TEST(Bulge, CornerArcFromUnitsIsTheCornerArc) {
    const double tiny = Resolution() / 4;
    const CKPoint tangents[][2] = {{{1, 0}, {0, 1}},         {{-0.0, 1}, {1, 0}},     {{0.0, -1}, {-1, -0.0}},
                                   {{3e5, 4e5}, {-7, 2}},    {{1, 1e-17}, {1, -1e-17}}, {{1, 0}, {-1, 1e-15}},
                                   {{2.5, -0.0}, {-1, -1e-9}}, {{tiny, 0}, {1, 0}},     {{1e300, 1e300}, {-1e-300, 3e-300}}};
    const CKPoint corners[] = {{1.5, -0.0}, {-0.0, 0.0}, {1e8, -3e7}};
    for (const CKPoint corner : corners) {
        for (const auto& t : tangents) {
            for (const double r : {1.0, -0.75, 1e-6}) {
                CKBulgeSegment direct{}, fromUnits{};
                CKPoint pu{}, qu{};
                const bool ok = BulgeCornerArc(corner, r, t[0], t[1], &direct);
                const bool units = VecNormalise(t[0], &pu) && VecNormalise(t[1], &qu);
                EXPECT_EQ(ok, units && BulgeCornerArcUnits(corner, r, pu, qu, &fromUnits));
                if (ok) {
                    EXPECT_EQ(std::memcmp(&direct, &fromUnits, sizeof direct), 0) << t[0].x << "," << t[0].y << " r " << r;
                }
            }
        }
    }
}

// The control polygon with the bulge always worked out and compared with the bound: the polygon
// that decides most three-point polygons without the bulge must be this one, to the bit where it
// has four points and within rounding where its middle point is found without the angle.
int ControlPolygonWithBulge(CKPoint s, CKPoint t, CKPoint e, int n, CKPoint* points, double* halfOut) {
    const CKPoint chord{e.x - s.x, e.y - s.y};
    const double length = std::hypot(chord.x, chord.y);
    CKPoint u{};
    if (!(length > 0.0) || !VecNormalise(t, &u)) return 0;
    const double half = std::atan2(u.x * chord.y - u.y * chord.x, u.x * chord.x + u.y * chord.y);
    *halfOut = half;
    const double b = std::tan(half / 2.0);
    points[0] = s;
    if (n == 3 && std::fabs(b) < 1.0 - FineTol()) {
        const double along = 0.5 * length / std::cos(half);
        points[1] = {s.x + u.x * along, s.y + u.y * along};
        points[2] = e;
        return 3;
    }
    const CKPoint c{chord.x / length, chord.y / length};
    const double a = (1.0 - b * b) / 4.0 * length, across = -b / 2.0 * length;
    points[1] = {s.x + c.x * a - c.y * across, s.y + c.y * a + c.x * across};
    points[2] = {e.x - c.x * a - c.y * across, e.y - c.y * a + c.x * across};
    points[3] = e;
    return 4;
}

// Turns either side of the bound the bulge is skipped under, near a half turn and past it, both
// ways round, with a fine tolerance far below the margin and with ones just under and over it
// (the latter puts tan(0.75) outside): the polygons are those worked out with the bulge.
TEST(Bulge, ControlPolygonWithoutTheBulgeIsTheOneWithIt) {
    test::ToleranceGuard guard;
    const double halves[] = {0.0, 1e-9, 0.4, 1.2, 1.45, 1.4999999, std::nextafter(1.5, 0.0), 1.5, std::nextafter(1.5, 2.0),
                             1.5000001, 1.55, kHalfPi - 1e-7, kHalfPi, 2.0, 3.1};
    int below = 0, above = 0;
    for (const double resolution : {1e-8, 4.9, 5.1, 10.0}) {
        KernelSetResolution(resolution);
        for (const double half : halves) {
            for (const int way : {1, -1}) {
                for (const double phi : {0.3, -2.0}) {
                    const CKPoint s{-2.5, 7.25};
                    const double length = 120.0;
                    const CKPoint e{s.x + length * std::cos(phi), s.y + length * std::sin(phi)};
                    const CKPoint t{300.0 * std::cos(phi - way * half), 300.0 * std::sin(phi - way * half)};
                    for (const int n : {3, 4}) {
                        CKPoint got[4] = {}, want[4] = {};
                        double found = 0.0;
                        const int k = BulgeControlPolygon(s, t, e, n, got);
                        ASSERT_EQ(k, ControlPolygonWithBulge(s, t, e, n, want, &found)) << half << " res " << resolution;
                        if (k == 3) {
                            // The ends to the bit; the tangents' crossing within a few units in
                            // the last place of its distance from the start, on the start's
                            // tangent and as far from either end.
                            EXPECT_EQ(std::memcmp(&got[0], &want[0], sizeof got[0]), 0);
                            EXPECT_EQ(std::memcmp(&got[2], &want[2], sizeof got[2]), 0);
                            const double along = PointDistance(got[0], got[1]);
                            const double slack = 8e-16 * (along + std::fabs(s.x) + std::fabs(s.y));
                            EXPECT_NEAR(got[1].x, want[1].x, slack) << half << " res " << resolution;
                            EXPECT_NEAR(got[1].y, want[1].y, slack) << half << " res " << resolution;
                            EXPECT_NEAR(VecCross(VecSub(got[1], s), t) / VecLength(t), 0.0, slack);
                            EXPECT_NEAR(along, PointDistance(got[1], e), 4.0 * slack);
                        } else {
                            EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << half << " res " << resolution << " n " << n;
                        }
                        (std::fabs(found) <= 1.5 ? below : above) += 1;
                    }
                }
            }
        }
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    CKPoint pts[4];
    EXPECT_EQ(BulgeControlPolygon({1, 1}, {1, 0}, {1, 1}, 3, pts), 0);  // no chord
    EXPECT_EQ(BulgeControlPolygon({1, 1}, {0, 0}, {2, 1}, 3, pts), 0);  // no tangent
}

// Arcs in blocks and across their ends, those without a chord or a tangent among them: each
// polygon is the one the arc gives on its own.
TEST(Bulge, ControlPolygonsOfManyArcsAreEachArcsOwn) {
    constexpr size_t count = 37;
    CKPoint s[count], t[count], e[count];
    for (size_t i = 0; i < count; ++i) {
        const double phi = 0.37 * static_cast<double>(i), half = 0.09 * static_cast<double>(i) - 1.6;
        s[i] = CKPoint{3.0 * static_cast<double>(i), -1.5};
        e[i] = CKPoint{s[i].x + 40.0 * std::cos(phi), s[i].y + 40.0 * std::sin(phi)};
        t[i] = CKPoint{std::cos(phi - half), std::sin(phi - half)};
    }
    e[5] = s[5];
    t[16] = CKPoint{0.0, 0.0};
    for (const int n : {3, 4}) {
        CKPoint got[4 * count] = {};
        int counts[count];
        BulgeControlPolygons(s, t, e, n, count, got, counts);
        for (size_t i = 0; i < count; ++i) {
            CKPoint want[4] = {};
            ASSERT_EQ(counts[i], BulgeControlPolygon(s[i], t[i], e[i], n, want)) << i;
            EXPECT_EQ(std::memcmp(got + 4 * i, want, sizeof(CKPoint) * static_cast<size_t>(counts[i])), 0) << i << " n " << n;
        }
        EXPECT_EQ(counts[5], 0);
        EXPECT_EQ(counts[16], 0);
    }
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
