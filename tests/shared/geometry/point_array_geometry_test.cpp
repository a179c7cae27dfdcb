#include "shared/geometry/panel_tolerance.h"
#include "shared/geometry/point_array.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Results that come out of a few exact operations on small numbers.
constexpr double kExact = 1e-12;

struct XY {
    double x;
    double y;
};

struct XYPen {
    double x;
    double y;
    int pen;
};

CPenPoint P(double x, double y, int source = 0)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    p.source = source;
    return p;
}

CPointArray Make(const std::vector<XY>& points)
{
    CPointArray a;
    for (const XY& p : points)
        a.Add(p.x, p.y, 1);
    return a;
}

::testing::AssertionResult HasPoints(const CPointArray& a, const std::vector<XYPen>& expected, double tol)
{
    if (a.GetSize() != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure() << "size " << a.GetSize() << ", expected " << expected.size();
    for (int i = 0; i < a.GetSize(); ++i) {
        const CPenPoint& p = *a.GetAt(i);
        const XYPen& e = expected[static_cast<size_t>(i)];
        if (std::fabs(p.x - e.x) > tol || std::fabs(p.y - e.y) > tol || p.pen != e.pen)
            return ::testing::AssertionFailure() << "point " << i << " is (" << p.x << ", " << p.y << ", pen "
                                                 << int(p.pen) << "), expected (" << e.x << ", " << e.y
                                                 << ", pen " << e.pen << ")";
    }
    return ::testing::AssertionSuccess();
}

// Test names from the cases' own names.
struct CaseNamer {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    }
};
constexpr CaseNamer CaseName;

// Keeps the program-wide chord tolerance for one test.
class ScopedChordTolerance {
public:
    explicit ScopedChordTolerance(double value) : m_old(velmora::PanelChordTolerance)
    {
        velmora::PanelChordTolerance = value;
    }
    ~ScopedChordTolerance() { velmora::PanelChordTolerance = m_old; }

private:
    double m_old;
};

// ---- A segment against a vertical or a horizontal line ---------------------------------------------

struct LineCase {
    const char* name;
    XY a;
    XY b;
    double at;
    int endFlag;
    int noBounds;
    int result;
    XY out;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SegmentAtX : public ::testing::TestWithParam<LineCase> {};

TEST_P(SegmentAtX, MeetsTheVerticalLine)
{
    const LineCase& c = GetParam();
    CPenPoint out;
    ASSERT_EQ(IntersectSegmentAtX(c.at, P(c.a.x, c.a.y), P(c.b.x, c.b.y), out, c.endFlag, c.noBounds), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(out.x, c.out.x, kExact);
        EXPECT_NEAR(out.y, c.out.y, kExact);
    }
    CPenPoint outEx;
    EXPECT_EQ(IntersectSegmentAtXEx(c.at, c.a.x, c.a.y, c.b.x, c.b.y, outEx, c.endFlag, c.noBounds), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentAtX,
    ::testing::Values(
        // k = dx/dy = 10/10 = 1; y = 0 + (5 - 0)/1 = 5.
        LineCase{"crossing", {0, 0}, {10, 10}, 5, 0, 0, 1, {5, 5}},
        // k = 10/5 = 2; y = 0 + 4/2 = 2.
        LineCase{"sloped", {0, 0}, {10, 5}, 4, 0, 0, 1, {4, 2}},
        // On the start: the line moves to x = 0.00001, y = 0.00001, which is exactly 0.00001
        // from the start (not within) and inside the segment.
        LineCase{"touching the start shifts the line", {0, 0}, {10, 10}, 0, 0, 0, 1, {0.00001, 0.00001}},
        // On the end: the line moves to 10.00001, beyond the segment.
        LineCase{"touching the end misses", {0, 0}, {10, 10}, 10, 0, 0, 0, {0, 0}},
        LineCase{"touching the end counted", {0, 0}, {10, 10}, 10, 1, 0, 1, {10, 10}},
        LineCase{"horizontal segment", {0, 2}, {10, 2}, 4, 0, 0, 1, {4, 2}},
        // k = 0/10 = 0: parallel to the line.
        LineCase{"vertical segment is parallel", {3, 0}, {3, 10}, 3, 1, 0, 0, {0, 0}},
        LineCase{"beyond the segment", {0, 0}, {10, 10}, 12, 1, 0, 0, {0, 0}},
        // y = 0 + 12/1 = 12 on the segment's line.
        LineCase{"beyond the segment, no bounds", {0, 0}, {10, 10}, 12, 0, 1, 1, {12, 12}},
        LineCase{"degenerate segment", {1, 1}, {1.000001, 1.000001}, 1, 1, 1, 0, {0, 0}},
        // 1e12 + 0.00001 rounds back to 1e12 (doubles there are 2^-13 = 0.00012 apart), so the
        // shifted line never leaves the end point: the retries stop and the touch does not count.
        LineCase{"touching far from the origin stops", {1e12, 5}, {2e12, 5}, 1e12, 0, 0, 0, {0, 0}}),
    CaseName);

class SegmentAtY : public ::testing::TestWithParam<LineCase> {};

TEST_P(SegmentAtY, MeetsTheHorizontalLine)
{
    const LineCase& c = GetParam();
    CPenPoint out;
    ASSERT_EQ(IntersectSegmentAtY(c.at, P(c.a.x, c.a.y), P(c.b.x, c.b.y), out, c.endFlag), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(out.x, c.out.x, kExact);
        EXPECT_NEAR(out.y, c.out.y, kExact);
    }
    CPenPoint outEx;
    EXPECT_EQ(IntersectSegmentAtYEx(c.at, c.a.x, c.a.y, c.b.x, c.b.y, outEx, c.endFlag), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentAtY,
    ::testing::Values(
        // m = dy/dx = 5/10 = 0.5; x = 0 + 2/0.5 = 4.
        LineCase{"sloped", {0, 0}, {10, 5}, 2, 0, 0, 1, {4, 2}},
        LineCase{"vertical segment", {3, 0}, {3, 10}, 4, 0, 0, 1, {3, 4}},
        // m = 0: parallel to the line.
        LineCase{"horizontal segment is parallel", {0, 2}, {10, 2}, 2, 1, 0, 0, {0, 0}},
        LineCase{"touching the start shifts the line", {0, 0}, {10, 10}, 0, 0, 0, 1, {0.00001, 0.00001}},
        LineCase{"touching the end misses", {0, 0}, {10, 10}, 10, 0, 0, 0, {0, 0}},
        LineCase{"touching the end counted", {0, 0}, {10, 10}, 10, 1, 0, 1, {10, 10}},
        LineCase{"touching far from the origin stops", {5, 1e12}, {5, 2e12}, 1e12, 0, 0, 0, {0, 0}}),
    CaseName);

// ---- Two segments ---------------------------------------------------------------------------------

struct SegmentsCase {
    const char* name;
    XY a1;
    XY a2;
    XY b1;
    XY b2;
    int sourceA;
    int sourceB;
    int endFlag;
    int bounds;
    int result;
    XY out;
};

void PrintTo(const SegmentsCase& c, std::ostream* os)
{
    *os << c.name;
}

class Segments : public ::testing::TestWithParam<SegmentsCase> {};

TEST_P(Segments, CrossAsTheLinesThroughThem)
{
    const SegmentsCase& c = GetParam();
    CPenPoint out;
    ASSERT_EQ(IntersectSegments(P(c.a1.x, c.a1.y, c.sourceA), P(c.a2.x, c.a2.y, c.sourceA), P(c.b1.x, c.b1.y, c.sourceB),
                                P(c.b2.x, c.b2.y, c.sourceB), out, c.endFlag, c.bounds),
              c.result);
    if (c.result == 1) {
        EXPECT_NEAR(out.x, c.out.x, kExact);
        EXPECT_NEAR(out.y, c.out.y, kExact);
    }
    // Swapping the segments finds the same crossing.
    CPenPoint swapped;
    ASSERT_EQ(IntersectSegments(P(c.b1.x, c.b1.y, c.sourceB), P(c.b2.x, c.b2.y, c.sourceB), P(c.a1.x, c.a1.y, c.sourceA),
                                P(c.a2.x, c.a2.y, c.sourceA), swapped, c.endFlag, c.bounds),
              c.result);
    if (c.result == 1) {
        EXPECT_NEAR(swapped.x, c.out.x, kExact);
        EXPECT_NEAR(swapped.y, c.out.y, kExact);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Segments,
    ::testing::Values(
        // m1 = 1, q1 = 0; m2 = -1, q2 = 10: x = (10 - 0)/(1 + 1) = 5, y = (10·1 + 1·0)/2 = 5.
        SegmentsCase{"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 0, 0, 0, 1, 1, {5, 5}},
        // m2 = -1, q2 = 5 - (-1)(-5) = 0: the lines meet at (0, 0), the first segment's start.
        // Moving that start 0.00001 along its segment leaves (0, 0) 0.0000071 outside its box
        // (more than the 1e-6 widening): no crossing.
        SegmentsCase{"touching at an end, ends not counted", {0, 0}, {10, 10}, {-5, 5}, {5, -5}, 0, 0, 0, 1, 0, {0, 0}},
        SegmentsCase{"touching at an end, ends counted", {0, 0}, {10, 10}, {-5, 5}, {5, -5}, 0, 0, 1, 1, 1, {0, 0}},
        // An L: horizontal (0,0)-(10,0) and vertical (10,0)-(10,5) share (10, 0).
        SegmentsCase{"corner of two segments, not counted", {0, 0}, {10, 0}, {10, 0}, {10, 5}, 0, 0, 0, 1, 0, {0, 0}},
        SegmentsCase{"corner of two segments, counted", {0, 0}, {10, 0}, {10, 0}, {10, 5}, 0, 0, 1, 1, 1, {10, 0}},
        // x of the vertical one, y of the horizontal one.
        SegmentsCase{"vertical and horizontal", {3, -5}, {3, 5}, {0, 1}, {10, 1}, 0, 0, 0, 1, 1, {3, 1}},
        // x = k y + c: k1 = 0, c1 = 2; k2 = 10/5 = 2, c2 = 0. y = (0 - 2)/(0 - 2) = 1,
        // x = (0·0 - 2·2)/(0 - 2) = 2.
        SegmentsCase{"vertical and sloped", {2, 0}, {2, 10}, {0, 0}, {10, 5}, 0, 0, 0, 1, 1, {2, 1}},
        SegmentsCase{"two verticals", {2, 0}, {2, 10}, {3, 0}, {3, 10}, 1, 2, 1, 1, 0, {0, 0}},
        // Slopes 1 and 1, intercepts 0 and 1.
        SegmentsCase{"parallel", {0, 0}, {10, 10}, {0, 1}, {10, 11}, 1, 2, 1, 1, 0, {0, 0}},
        // Collinear, overlapping on x 5..10: its middle is 7.5 (y = 1·7.5 + 0).
        SegmentsCase{"collinear overlap, two sources", {0, 0}, {10, 10}, {5, 5}, {25, 25}, 1, 2, 1, 1, 1, {7.5, 7.5}},
        SegmentsCase{"collinear overlap, one source", {0, 0}, {10, 10}, {5, 5}, {25, 25}, 3, 3, 1, 1, 0, {0, 0}},
        SegmentsCase{"collinear overlap, ends not counted", {0, 0}, {10, 10}, {5, 5}, {25, 25}, 1, 2, 0, 1, 0, {0, 0}},
        // One inside the other: the common stretch is the short one, 2..3, middle 2.5.
        SegmentsCase{"collinear, one inside the other", {0, 0}, {10, 10}, {2, 2}, {3, 3}, 1, 2, 1, 1, 1, {2.5, 2.5}},
        // x ranges 0..10 and 11..20: 1 apart.
        SegmentsCase{"collinear apart", {0, 0}, {10, 10}, {11, 11}, {20, 20}, 1, 2, 1, 1, 0, {0, 0}},
        // m1 = 1, q1 = 0; m2 = 1/(-1) = -1, q2 = 0 + 10 = 10: lines meet at (5, 5), outside both.
        SegmentsCase{"lines meet outside, unbounded", {0, 0}, {1, 1}, {10, 0}, {9, 1}, 0, 0, 0, 0, 1, {5, 5}},
        SegmentsCase{"lines meet outside, bounded", {0, 0}, {1, 1}, {10, 0}, {9, 1}, 0, 0, 0, 1, 0, {0, 0}},
        SegmentsCase{"degenerate segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 0, 0, 1, 0, 0, {0, 0}},
        // The lines meet exactly on (1e12, 1e12), the first segment's start; moving it 0.00001
        // changes nothing there (doubles are 0.00012 apart), so the retries stop: a touch.
        SegmentsCase{"touching far from the origin stops", {1e12, 1e12}, {1e12 + 1e6, 1e12 + 1e6}, {1e12, 1e12 - 1e6},
                     {1e12, 1e12 + 1e6}, 0, 0, 0, 1, 0, {0, 0}}),
    CaseName);

TEST(SegmentsEx, GiveCollinearSegmentsNoOverlap)
{
    CPenPoint out;
    // The coordinate forms carry no sources, so collinear pieces never meet.
    EXPECT_EQ(IntersectSegmentsEx(0, 0, 10, 10, 5, 5, 25, 25, out, 1, 1), 0);
    EXPECT_EQ(IntersectSegmentsEx(0, 0, 10, 10, 0, 10, 10, 0, out, 0, 1), 1);
    EXPECT_NEAR(out.x, 5.0, kExact);
    EXPECT_NEAR(out.y, 5.0, kExact);
}

TEST(MovePointAway, MovesAlongTheDirectionFromTheCentre)
{
    // Direction (3, 4)/5: cos 0.6, sin 0.8.
    CPenPoint p = P(3, 4);
    MovePointAway(P(0, 0), p, 5.0);
    EXPECT_NEAR(p.x, 6.0, kExact);
    EXPECT_NEAR(p.y, 8.0, kExact);
    MovePointAway(P(0, 0), p, -10.0);
    EXPECT_NEAR(p.x, 0.0, kExact);
    EXPECT_NEAR(p.y, 0.0, kExact);
}

TEST(DistanceAlongNormal, MeasuresToTheFootOnTheSegment)
{
    // Horizontal segment: the foot of (4, 3) is (4, 0).
    EXPECT_NEAR(DistanceAlongNormal(0, 0, 10, 0, 4, 3, 1), 3.0, 1e-9);
    // The foot of (14, 3) is (14, 0), beyond the segment.
    EXPECT_DOUBLE_EQ(DistanceAlongNormal(0, 0, 10, 0, 14, 3, 1), -1.0);
    EXPECT_NEAR(DistanceAlongNormal(0, 0, 10, 0, 14, 3, 0), 3.0, 1e-9);
    // Diagonal: the foot of (0, 10) is (5, 5), at sqrt(25 + 25) = 7.0710678.
    EXPECT_NEAR(DistanceAlongNormal(0, 0, 10, 10, 0, 10, 1), std::sqrt(50.0), 1e-9);
    EXPECT_DOUBLE_EQ(DistanceAlongNormal(1, 1, 1, 1, 0, 0, 0), -1.0);
}

// ---- Crossings with another array -----------------------------------------------------------------

// Counter-clockwise square 0..10.
CPointArray Square()
{
    return Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
}

TEST(CollectIntersections, TagsEachCrossingWithTheFarEndOfTheOtherSegment)
{
    CPointArray hits;
    hits.Add(99, 99, 0);
    // x = 5 from y -10 to 20: crosses edge 0 at (5, 0) and edge 2 at (5, 10); edges 1 and 3 are
    // parallel to it.
    hits.CollectIntersections(P(5, -10), P(5, 20), Square(), 0, 0);
    ASSERT_EQ(hits.GetSize(), 3);
    EXPECT_TRUE(HasPoints(hits, {{99, 99, 0}, {5, 0, 1}, {5, 10, 1}}, kExact));
    EXPECT_EQ(hits.GetAt(1)->tag, 1);
    EXPECT_EQ(hits.GetAt(2)->tag, 3);

    hits.CollectIntersections(P(5, -10), P(5, 20), Square(), 1, 0);
    EXPECT_EQ(hits.GetSize(), 2);
}

TEST(CollectIntersections, ThroughACornerCountsOnlyWithTheEndPointFlag)
{
    // y = x - 10 passes through the corner (10, 0), the end of edge 0 and the start of edge 1.
    CPointArray hits;
    hits.CollectIntersections(P(5, -5), P(15, 5), Square(), 1, 0);
    EXPECT_EQ(hits.GetSize(), 0);
    hits.CollectIntersections(P(5, -5), P(15, 5), Square(), 1, 1);
    ASSERT_EQ(hits.GetSize(), 2);
    EXPECT_TRUE(HasPoints(hits, {{10, 0, 1}, {10, 0, 1}}, kExact));
    EXPECT_EQ(hits.GetAt(0)->tag, 1);
    EXPECT_EQ(hits.GetAt(1)->tag, 2);
}

TEST(CircleCrossings, FindTheEntryAndTheExit)
{
    // Along the x axis through a circle of radius 3 about the origin: the first point inside is
    // (0, 0) (index 2) and so is the last; the circle's outline has vertices at (-3, 0) and (3, 0).
    const CPointArray line = Make({{-10, 0}, {-5, 0}, {0, 0}, {5, 0}, {10, 0}});
    double ex = 0, ey = 0, xx = 0, xy = 0;
    ASSERT_EQ(line.CircleCrossings(0, 0, 3, ex, ey, xx, xy), 1);
    EXPECT_NEAR(ex, -3.0, 1e-9);
    EXPECT_NEAR(ey, 0.0, 1e-9);
    EXPECT_NEAR(xx, 3.0, 1e-9);
    EXPECT_NEAR(xy, 0.0, 1e-9);

    // Starting inside, ending inside, or never inside: no pair.
    EXPECT_EQ(Make({{0, 0}, {5, 0}, {10, 0}}).CircleCrossings(0, 0, 3, ex, ey, xx, xy), 0);
    EXPECT_EQ(Make({{-10, 0}, {-5, 0}, {0, 0}}).CircleCrossings(0, 0, 3, ex, ey, xx, xy), 0);
    EXPECT_EQ(Make({{-10, 5}, {10, 5}}).CircleCrossings(0, 0, 3, ex, ey, xx, xy), 0);
    EXPECT_EQ(CPointArray().CircleCrossings(0, 0, 3, ex, ey, xx, xy), 0);
}

// ---- Cut-outs on a section outline ----------------------------------------------------------------

// Trailing edge, upper side (x falling), leading edge, lower side (x rising), trailing edge.
//  0 (100, 0)  1 (80, 4)  2 (50, 6)  3 (30, 5)  4 (0, 0)  5 (30, -3)  6 (60, -4)  7 (100, 0)
// Upper y at 60: 4 + (6 - 4)/(50 - 80)·(60 - 80) = 5.33333; at 40: 6 + (5 - 6)/(30 - 50)·(40 - 50) = 5.5.
// Lower y at 40: -3 + (-4 + 3)/(60 - 30)·(40 - 30) = -3.33333; at 45: -3.5; at 70: -4 + 4/40·10 = -3.
CPointArray Section()
{
    return Make({{100, 0}, {80, 4}, {50, 6}, {30, 5}, {0, 0}, {30, -3}, {60, -4}, {100, 0}});
}

constexpr double kUpper60 = 4.0 + 4.0 / 3.0;
constexpr double kLower40 = -3.0 - 1.0 / 3.0;

TEST(CutOut, UpperSpanEndsOneStrokeAndStartsAnother)
{
    for (const auto& [xa, xb] : {std::pair{60.0, 40.0}, std::pair{40.0, 60.0}}) {
        CPointArray s = Section();
        // 60 falls between points 1 and 2: (60, 5.33) goes in at 2; 40 between 50 and 30: (40, 5.5,
        // pen 0) goes in before 30; the point 50 between them goes.
        EXPECT_EQ(s.CutOutUpperSpan(xa, xb), 3);
        EXPECT_TRUE(HasPoints(s,
                              {{100, 0, 1}, {80, 4, 1}, {60, kUpper60, 1}, {40, 5.5, 0}, {30, 5, 1}, {0, 0, 1},
                               {30, -3, 1}, {60, -4, 1}, {100, 0, 1}},
                              1e-12));
    }
}

TEST(CutOut, UpperSpanFromAStoredPointRemovesThatPoint)
{
    CPointArray s = Section();
    // 80 is point 1 itself: it goes with the span, and the stroke ends at the trailing edge.
    EXPECT_EQ(s.CutOutUpperSpan(80, 40), 1);
    EXPECT_TRUE(HasPoints(s, {{100, 0, 1}, {40, 5.5, 0}, {30, 5, 1}, {0, 0, 1}, {30, -3, 1}, {60, -4, 1}, {100, 0, 1}},
                          1e-12));
}

TEST(CutOut, LowerSpanEndsOneStrokeAndStartsAnother)
{
    CPointArray s = Section();
    // 40 falls between 30 and 60: (40, -3.33) goes in at 6; 70 between 60 and 100: (70, -3, pen 0)
    // before the trailing edge; 60 between them goes.
    EXPECT_EQ(s.CutOutLowerSpan(70, 40), 7);
    EXPECT_TRUE(HasPoints(s,
                          {{100, 0, 1}, {80, 4, 1}, {50, 6, 1}, {30, 5, 1}, {0, 0, 1}, {30, -3, 1}, {40, kLower40, 1},
                           {70, -3, 0}, {100, 0, 1}},
                          1e-12));
}

TEST(CutOut, SpanPicksTheSideBothPointsLieOn)
{
    CPointArray upper = Section();
    // |5.3 - 5.333| = 0.033 and |5.5 - 5.5| = 0 are below 0.1 on the upper side.
    EXPECT_EQ(upper.SpanOnOutline(60, 40, 5.3, 5.5), 1);
    EXPECT_EQ(upper.CutOutSpan(60, 40, 5.3, 5.5), 1);
    EXPECT_EQ(upper.GetSize(), 9);
    EXPECT_EQ(upper.GetAt(3)->pen, 0);

    CPointArray lower = Section();
    EXPECT_EQ(lower.CutOutSpan(40, 70, -3.3, -3.0), 1);
    EXPECT_EQ(lower.GetAt(7)->pen, 0);
    EXPECT_DOUBLE_EQ(lower.GetAt(7)->x, 70.0);

    // One point on each side, and points on neither: nothing is cut.
    CPointArray neither = Section();
    EXPECT_EQ(neither.SpanOnOutline(60, 40, kUpper60, -3.5), 0);
    EXPECT_EQ(neither.CutOutSpan(60, 40, kUpper60, -3.5), 0);
    EXPECT_EQ(neither.CutOutSpan(40, 70, 0.0, 0.0), 0);
    EXPECT_TRUE(HasPoints(neither,
                          {{100, 0, 1}, {80, 4, 1}, {50, 6, 1}, {30, 5, 1}, {0, 0, 1}, {30, -3, 1}, {60, -4, 1},
                           {100, 0, 1}},
                          0.0));
}

TEST(CutOut, PositionsOffTheOutlineAreNotFound)
{
    CPointArray s = Section();
    // 120 lies behind the trailing edge (the first point, x 100).
    EXPECT_EQ(s.CutOutUpperSpan(120, 40), 0);
    EXPECT_EQ(s.CutBehindX(120), 0);
    EXPECT_EQ(s.CutOutNose(120, 45), 0);
}

TEST(CutOut, BehindXKeepsTheNose)
{
    CPointArray s = Section();
    // (40, 5.5) goes in before 30 and the 3 points before it go; then (40, -3.33) goes in before 60
    // on the lower side, and everything after it goes.
    EXPECT_EQ(s.CutBehindX(40), 4);
    EXPECT_TRUE(HasPoints(s, {{40, 5.5, 1}, {30, 5, 1}, {0, 0, 1}, {30, -3, 1}, {40, kLower40, 1}}, 1e-12));
}

TEST(CutOut, NoseLeavesTwoStrokes)
{
    CPointArray s = Section();
    // (40, 5.5) goes in at 3; (45, -3.5, pen 0) goes in at 7 before 60; 30, 0 and 30 between go.
    EXPECT_EQ(s.CutOutNose(40, 45), 7);
    EXPECT_TRUE(HasPoints(s, {{100, 0, 1}, {80, 4, 1}, {50, 6, 1}, {40, 5.5, 1}, {45, -3.5, 0}, {60, -4, 1}, {100, 0, 1}},
                          1e-12));
}

TEST(CutOut, NoseEndingOnAStoredPointStillLeavesTwoStrokes)
{
    CPointArray s = Section();
    // 60 is a stored lower point: it starts the second stroke, so no line is drawn across the
    // removed nose from (40, 5.5) to (60, -4).
    EXPECT_EQ(s.CutOutNose(40, 60), 7);
    EXPECT_TRUE(HasPoints(s, {{100, 0, 1}, {80, 4, 1}, {50, 6, 1}, {40, 5.5, 1}, {60, -4, 0}, {100, 0, 1}}, 1e-12));
}

// ---- Offsets --------------------------------------------------------------------------------------

struct OffsetCase {
    const char* name;
    int index;
    double d;
    int result;
    XY out;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class OffsetSquare : public ::testing::TestWithParam<OffsetCase> {};

// Counter-clockwise square (0,0) (10,0) (10,10) (0,10): the normal to the left points inwards.
TEST_P(OffsetSquare, MovesAlongTheNormalOfTheNeighbourChord)
{
    const OffsetCase& c = GetParam();
    const CPointArray square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CPenPoint out = P(-1, -1);
    ASSERT_EQ(square.OffsetPointAlongNormal(c.index, c.d, out), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(out.x, c.out.x, kExact);
        EXPECT_NEAR(out.y, c.out.y, kExact);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetSquare,
    ::testing::Values(
        // First point: chord from itself to (10, 0), angle 0 + pi/2: (0, 0 + 2).
        OffsetCase{"first point", 0, 2.0, 1, {0, 2}},
        // Chord (0,0)-(10,10), angle pi/4 + pi/2 = 3pi/4: sqrt2·(-0.7071, 0.7071) = (-1, 1).
        OffsetCase{"corner", 1, std::sqrt(2.0), 1, {9, 1}},
        // Chord (10,0)-(0,10), angle 3pi/4 + pi/2 = 5pi/4: (-1, -1).
        OffsetCase{"opposite corner", 2, std::sqrt(2.0), 1, {9, 9}},
        // Last point: chord (10,10)-(0,10), angle pi + pi/2: (0, 10 - 2).
        OffsetCase{"last point", 3, 2.0, 1, {0, 8}},
        OffsetCase{"outwards", 0, -2.0, 1, {0, -2}},
        OffsetCase{"index past the end", 4, 2.0, 0, {0, 0}},
        OffsetCase{"negative index", -1, 2.0, 0, {0, 0}}),
    CaseName);

TEST(OffsetPointAlongNormal, AVerticalChordTakesAngleZero)
{
    // Neighbours (0, 0) and (0, 10) are vertical: the angle is 0, the point moves to +x.
    CPenPoint out;
    ASSERT_EQ(Make({{0, 0}, {5, 5}, {0, 10}}).OffsetPointAlongNormal(1, 3.0, out), 1);
    EXPECT_NEAR(out.x, 8.0, kExact);
    EXPECT_NEAR(out.y, 5.0, kExact);
}

TEST(YAtXInset, MovesInwardsAlongTheNormal)
{
    // Rhombus section: TE (100, 0), upper (50, 10), LE (0, 0), lower (50, -10), TE (100, 0).
    CPointArray s = Make({{100, 0}, {50, 10}, {0, 0}, {50, -10}, {100, 0}});
    // Upper at 25: between (50,10) and (0,0): 10 + (-10/-50)·(25 - 50) = 5, hint 2. The segment
    // (0,0)-(50,-10) after it has the normal angle atan2(-10, 50) + pi/2, |sin| = 50/sqrt(2600)
    // = 0.9805807; 5 - 1/0.9805807 = 5 - 1.0198039.
    const double stretch = std::sqrt(2600.0) / 50.0;
    EXPECT_NEAR(s.UpperYAtXInset(25, 1.0), 5.0 - stretch, 1e-12);
    // Lower at 25: -5, hint 3; segment (50,-10)-(100,0), |sin| = 50/sqrt(2600) again.
    EXPECT_NEAR(s.LowerYAtXInset(25, 1.0), -5.0 + stretch, 1e-12);
    // Upper at 75: between (100,0) and (50,10): 5, hint 1 (below 2): the plain 5 - 1.
    EXPECT_NEAR(s.UpperYAtXInset(75, 1.0), 4.0, 1e-12);
}

// ---- Area, rotation, levelling --------------------------------------------------------------------

struct AreaCase {
    const char* name;
    std::vector<XY> points;
    double area;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignedArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(SignedArea, IsPositiveClockwise)
{
    EXPECT_NEAR(Make(GetParam().points).SignedArea(), GetParam().area, kExact);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedArea,
    ::testing::Values(
        // Terms y_i x_i+1 - x_i y_i+1: 0, 1·1 - 0·1 = 1, 1·1 - 1·0 = 1, 0: A = 2/2.
        AreaCase{"unit square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
        // Terms 0, 0·1 - 1·1 = -1, 1·0 - 1·1 = -1, 0: A = -2/2.
        AreaCase{"unit square counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1.0},
        // The closing repeat adds 0·0 - 1·0 = 0 and 0.
        AreaCase{"closed by a repeated point", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1.0},
        // Terms 0, 4·3 - 0·0 = 12, 0: A = 6 (half of 3 × 4).
        AreaCase{"triangle", {{0, 0}, {0, 4}, {3, 0}}, 6.0},
        // Section order runs counter-clockwise: terms 0·50 - 100·10 = -1000, 0, 0,
        // -10·100 - 50·0 = -1000: A = -1000 (diagonals 100 and 20).
        AreaCase{"section outline", {{100, 0}, {50, 10}, {0, 0}, {50, -10}}, -1000.0},
        AreaCase{"empty", {}, 0.0}),
    CaseName);

TEST(Rotate, TurnsCounterClockwiseAboutTheCentreAndKeepsTheCache)
{
    CPointArray a = Make({{1, 0}, {2, 1}, {3, 3}});
    a.BuildResampled(10);
    a.Rotate(kPi / 2.0, 0.0, 0.0);
    // (x, y) -> (-y, x) for a quarter turn about the origin.
    EXPECT_TRUE(HasPoints(a, {{0, 1, 1}, {-1, 2, 1}, {-3, 3, 1}}, 1e-12));
    EXPECT_NE(a.Resampled(), nullptr);
    // Half a turn about (1, 1): (2, 1) is 1 to the right of it and ends 1 to the left.
    CPointArray b = Make({{2, 1}});
    b.Rotate(kPi, 1.0, 1.0);
    EXPECT_TRUE(HasPoints(b, {{0, 1, 1}}, 1e-12));
}

TEST(LevelChord, ShearsTheLeadingEdgeAndTheFirstPointOntoTheAxis)
{
    // L = (0, 1), T = (100, 2): y -= (1 - f)·1 + f·2 = 1 + f with f = x/100.
    // (50, 7): 7 - 1.5 = 5.5; (50, -4): -4 - 1.5 = -5.5.
    CPointArray s = Make({{100, 2}, {50, 7}, {0, 1}, {50, -4}, {100, 2}});
    s.LevelChord();
    EXPECT_TRUE(HasPoints(s, {{100, 0, 1}, {50, 5.5, 1}, {0, 0, 1}, {50, -5.5, 1}, {100, 0, 1}}, 1e-12));

    // Both ends already within 0.1 of the axis, the two x within 0.1, or a single point: unchanged.
    CPointArray nearAxis = Make({{100, 0.05}, {50, 7}, {0, -0.05}});
    nearAxis.LevelChord();
    EXPECT_TRUE(HasPoints(nearAxis, {{100, 0.05, 1}, {50, 7, 1}, {0, -0.05, 1}}, 0.0));
    CPointArray narrow = Make({{0.05, 3}, {0, 1}});
    narrow.LevelChord();
    EXPECT_TRUE(HasPoints(narrow, {{0.05, 3, 1}, {0, 1, 1}}, 0.0));
    CPointArray single = Make({{5, 5}});
    single.LevelChord();
    EXPECT_TRUE(HasPoints(single, {{5, 5, 1}}, 0.0));
}

// ---- Circle, ellipse, rectangle -------------------------------------------------------------------

TEST(AddCircle, Appends201PointsOnTheCircle)
{
    CPointArray c;
    c.Add(7, 7, 0);
    c.AddCircle(1, 2, 3);
    // Angles 0, pi/100, ... summed: the 200th sum falls 2.2e-14 short of 2 pi, so 201 points.
    ASSERT_EQ(c.GetSize(), 1 + 201);
    EXPECT_NEAR(c.GetAt(1)->x, 4.0, kExact);
    EXPECT_NEAR(c.GetAt(1)->y, 2.0, kExact);
    // 50 steps: a quarter turn, (1, 2 + 3).
    EXPECT_NEAR(c.GetAt(51)->x, 1.0, 1e-12);
    EXPECT_NEAR(c.GetAt(51)->y, 5.0, 1e-12);
    for (int i = 1; i < c.GetSize(); ++i) {
        EXPECT_NEAR(std::hypot(c.GetAt(i)->x - 1, c.GetAt(i)->y - 2), 3.0, 1e-12);
        EXPECT_EQ(c.GetAt(i)->pen, 1);
    }
    EXPECT_NEAR(std::hypot(c.GetLast()->x - 4.0, c.GetLast()->y - 2.0), 0.0, 1e-12);
}

struct EllipseCase {
    const char* name;
    double ra;
    double rb;
    double tolerance;
    int points;  // including the closing copy
};

void PrintTo(const EllipseCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddEllipseCount : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(AddEllipseCount, StepsByTheChordTolerance)
{
    const EllipseCase& c = GetParam();
    ScopedChordTolerance tolerance(c.tolerance);
    CPointArray e;
    ASSERT_EQ(e.AddEllipse(1, 2, c.ra, c.rb, 0, 0), 1);
    ASSERT_EQ(e.GetSize(), c.points);
    // Closed, and every point on the ellipse ((x - 1)/ra)² + ((y - 2)/rb)² = 1.
    EXPECT_DOUBLE_EQ(e.GetLast()->x, e.GetAt(0)->x);
    EXPECT_DOUBLE_EQ(e.GetLast()->y, e.GetAt(0)->y);
    EXPECT_NEAR(e.GetAt(0)->x, 1 + c.ra, kExact);
    EXPECT_NEAR(e.GetAt(0)->y, 2.0, kExact);
    for (int i = 0; i < e.GetSize(); ++i) {
        const double u = (e.GetAt(i)->x - 1) / c.ra;
        const double v = (e.GetAt(i)->y - 2) / c.rb;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-12) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddEllipseCount,
    ::testing::Values(
        // r = 10: cos(s/2) = 9.98/10 = 0.998, acos ≈ sqrt(2·0.002)·(1 + 0.002/12) = 0.0632561,
        // s = 0.1265122; 2 pi/s = 49.66: angles 0..49 s, 50 points, then the closing copy.
        EllipseCase{"tolerance 0.02", 10, 20, 0.02, 51},
        // cos(s/2) = 9.5/10 = 0.95, acos = 0.31756, s = 0.63512; 2 pi/s = 9.89: 10 + 1.
        EllipseCase{"tolerance 0.5", 20, 10, 0.5, 11},
        // r = 1000: s = 2 acos(0.99998) ≈ 2·sqrt(0.00004) = 0.01265, below the least step 0.02;
        // 2 pi/0.02 = 314.16: angles 0..314·0.02, 315 points + 1.
        EllipseCase{"least step", 1000, 1000, 0.02, 316},
        // r = 0.01 below the tolerance 0.02: cos(s/2) = -1, s = 2 pi, held to pi/2: angles 0,
        // pi/2, pi, 3 pi/2 (four sums of pi/2 make 2 pi exactly): 4 + 1.
        EllipseCase{"smaller than the tolerance", 0.01, 0.03, 0.02, 5},
        // r = 0.005: (0.005 - 0.02)/0.005 = -3 would make acos NaN; held to -1 as above.
        EllipseCase{"below half the tolerance", 0.005, 0.005, 0.02, 5}),
    CaseName);

TEST(AddEllipse, RotatesAndStretchesByTheTilt)
{
    ScopedChordTolerance tolerance(0.02);
    // theta = pi/2 at t = 0: (1 + 10·cos(pi/2), 2 - 10·sin(pi/2)) = (1, -8).
    CPointArray turned;
    ASSERT_EQ(turned.AddEllipse(1, 2, 10, 20, kPi / 2.0, 0), 1);
    EXPECT_NEAR(turned.GetAt(0)->x, 1.0, 1e-12);
    EXPECT_NEAR(turned.GetAt(0)->y, -8.0, 1e-12);
    // cos(pi/3) = 0.5 doubles the x extent: (1 + 10/0.5, 2).
    CPointArray tilted;
    ASSERT_EQ(tilted.AddEllipse(1, 2, 10, 20, 0, kPi / 3.0), 1);
    EXPECT_NEAR(tilted.GetAt(0)->x, 21.0, 1e-12);
    EXPECT_NEAR(tilted.GetAt(0)->y, 2.0, 1e-12);
}

TEST(AddEllipse, RefusesDegenerateInput)
{
    ScopedChordTolerance tolerance(0.02);
    CPointArray e;
    e.Add(5, 5, 1);
    EXPECT_EQ(e.AddEllipse(0, 0, 0, 10, 0, 0), 0);
    EXPECT_EQ(e.AddEllipse(0, 0, 10, -1, 0, 0), 0);
    EXPECT_EQ(e.AddEllipse(0, 0, kNaN, 10, 0, 0), 0);
    EXPECT_EQ(e.AddEllipse(0, 0, 10, std::numeric_limits<double>::infinity(), 0, 0), 0);
    // cos(pi/2) = 6e-17 would stretch x by 1.6e16.
    EXPECT_EQ(e.AddEllipse(0, 0, 10, 10, 0, kPi / 2.0), 0);
    EXPECT_EQ(e.GetSize(), 1);
}

TEST(AddRectangle, AppendsTheFourCornersClosed)
{
    CPointArray r;
    // Half-sizes 3 and 1 about (1, 2).
    ASSERT_EQ(r.AddRectangle(1, 2, 3, 1, 0, 0), 1);
    EXPECT_TRUE(HasPoints(r, {{4, 1, 1}, {-2, 1, 1}, {-2, 3, 1}, {4, 3, 1}, {4, 1, 1}}, kExact));
    // A quarter turn: corner 1 (1 + (0 + 1), 2 + 3 - 0) = (2, 5), corner 2 (1 + (1 - 0), 2 - 3 - 0)
    // = (2, -1), corner 3 (1 - (0 + 1), 2 - 3 + 0) = (0, -1), corner 4 (1 + (0 - 1), 2 + 3 + 0) = (0, 5).
    CPointArray turned;
    ASSERT_EQ(turned.AddRectangle(1, 2, 3, 1, kPi / 2.0, 0), 1);
    EXPECT_TRUE(HasPoints(turned, {{2, 5, 1}, {2, -1, 1}, {0, -1, 1}, {0, 5, 1}, {2, 5, 1}}, 1e-12));
    EXPECT_EQ(turned.AddRectangle(1, 2, 3, 1, 0, kPi / 2.0), 0);
    EXPECT_EQ(turned.GetSize(), 5);
}

}  // namespace
