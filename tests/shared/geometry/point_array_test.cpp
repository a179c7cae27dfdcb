#include "shared/geometry/point_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct XY {
    double x;
    double y;
};

CPointArray Make(const std::vector<XY>& points)
{
    CPointArray a;
    for (const XY& p : points)
        a.Add(p.x, p.y, 1);
    return a;
}

std::vector<double> Xs(const CPointArray& a)
{
    std::vector<double> xs;
    for (int i = 0; i < a.GetSize(); ++i)
        xs.push_back(a.GetAt(i)->x);
    return xs;
}

// ---- y at x on an ascending array ------------------------------------------------------------

struct YAtXCase {
    const char* name;
    double x;
    double y;
};

class InterpolateYAtX : public ::testing::TestWithParam<YAtXCase> {};

// Surface (0,0) (10,2) (20,6) (40,6).
TEST_P(InterpolateYAtX, InterpolatesBetweenTheBracketingPoints)
{
    const CPointArray a = Make({{0, 0}, {10, 2}, {20, 6}, {40, 6}});
    EXPECT_NEAR(a.InterpolateYAtX(GetParam().x), GetParam().y, 1e-12) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateYAtX,
    ::testing::Values(
        // Between points 0 and 1: 0 + 2/10 * 5 = 1 (the faulty form read index -1 here).
        YAtXCase{"first segment", 5.0, 1.0},
        // Between 1 and 2: 2 + 4/10 * 5 = 4 (the faulty form extrapolated segment 0-1: 3).
        YAtXCase{"second segment", 15.0, 4.0},
        // Within 0.001 of a stored point: its y exactly.
        YAtXCase{"near a point", 10.0009, 2.0},
        YAtXCase{"in front", -3.0, 0.0},
        YAtXCase{"beyond the end", 55.0, 6.0}));

TEST(InterpolateYAtXEdges, ReturnsTheEarlierYWhenTheBracketIsShorterThanTheTolerance)
{
    const CPointArray a = Make({{0, 0}, {1.0, 5.0}, {1.0015, 9.0}});
    // x = 1.0012: point 1 at distance 0.0012 (not within), point 2 at 0.0003 (within) -> 9.
    EXPECT_DOUBLE_EQ(a.InterpolateYAtX(1.0012), 9.0);
    EXPECT_DOUBLE_EQ(CPointArray().InterpolateYAtX(3.0), 0.0);
}

// ---- upper and lower side of an outline ------------------------------------------------------

// Outline TE (100,0) -> (50,5) -> LE (0,0) -> (50,-3) -> TE (100,0).
CPointArray Outline()
{
    return Make({{100, 0}, {50, 5}, {0, 0}, {50, -3}, {100, 0}});
}

TEST(UpperLowerYAtXDirect, WalkTheirSideAndSetTheHint)
{
    CPointArray a = Outline();
    // Upper, x 75: point 1 (50) is below 75 -> between points 0 and 1: 0 + 5/(-50) * (-25) = 2.5.
    EXPECT_DOUBLE_EQ(a.UpperYAtXDirect(75.0), 2.5);
    EXPECT_EQ(a.SearchHint(), 1);
    // Upper, x 25: point 2 (x 0) -> between points 1 and 2: 5 + (-5)/(-50) * (25-50) = 2.5.
    EXPECT_DOUBLE_EQ(a.UpperYAtXDirect(25.0), 2.5);
    EXPECT_EQ(a.SearchHint(), 2);
    // Stored point within 0.001.
    EXPECT_DOUBLE_EQ(a.UpperYAtXDirect(50.0005), 5.0);
    // Lower, x 75: from i = 3 (x 50 < 75) -> between points 3 and 4: -3 + 3/50 * 25 = -1.5.
    EXPECT_DOUBLE_EQ(a.LowerYAtXDirect(75.0), -1.5);
    EXPECT_EQ(a.SearchHint(), 4);
    // Lower, x 25: point 3 (50) not below; point 2 (0) is -> between 2 and 3: 0 + -3/50*25 = -1.5.
    EXPECT_DOUBLE_EQ(a.LowerYAtXDirect(25.0), -1.5);
    EXPECT_EQ(a.SearchHint(), 3);
}

TEST(UpperLowerYAtXDirect, InFrontOfTheLeadingEdgeGiveTheLeadingEdgeY)
{
    CPointArray a = Make({{100, 0}, {50, 5}, {0, 0.7}, {50, -3}, {100, 0}});
    // x -1 is below every point: the walk runs over the whole array and returns the least-x y.
    EXPECT_DOUBLE_EQ(a.UpperYAtXDirect(-1.0), 0.7);
    EXPECT_EQ(a.SearchHint(), 4);
    EXPECT_DOUBLE_EQ(a.LowerYAtXDirect(-1.0), 0.7);
    EXPECT_EQ(a.SearchHint(), 1);
    EXPECT_DOUBLE_EQ(Make({{1, 2}}).UpperYAtXDirect(1.0), 0.0);
}

TEST(UpperLowerYAtXDirect, TheTrailingEdgeOfTheLowerSideIsOnlyAnInterpolationEnd)
{
    // Lower TE point (100, -1) is never tested by itself: x 100 interpolates 3..4 and gives its y
    // through the formula: -3 + (2/50) * 50 = -1.
    CPointArray a = Make({{100, 0}, {50, 5}, {0, 0}, {50, -3}, {100, -1}});
    EXPECT_DOUBLE_EQ(a.LowerYAtXDirect(100.0), -1.0);
}

// ---- the resampled copy ----------------------------------------------------------------------

TEST(BuildResampled, HundredPointsGiveTheSplineCountAndRepeatsLeaveTheArray)
{
    CPointArray a;
    for (int i = 0; i < 100; ++i)
        a.Add(i, std::sin(i * 0.03), 1);
    a.InsertAt(50, 49.0000005, std::sin(49 * 0.03), 1);  // within 1e-6 of point 49
    ASSERT_EQ(a.GetSize(), 101);
    a.BuildResampled(1000);
    // The repeat is removed from the array itself; 100 points, 1000/100 + 1 = 11 steps each:
    // 1 + 99 * 11 = 1090.
    EXPECT_EQ(a.GetSize(), 100);
    ASSERT_NE(a.Resampled(), nullptr);
    EXPECT_EQ(a.Resampled()->GetSize(), 1090);
    // Every node of the array is one of the copy's points (step 11 lands on node i + 1).
    EXPECT_DOUBLE_EQ(a.Resampled()->GetAt(11 * 37)->x, 37.0);
    EXPECT_DOUBLE_EQ(a.Resampled()->GetLast()->x, 99.0);
}

TEST(BuildResampled, IsKeptUntilTheArrayChanges)
{
    CPointArray a = Make({{0, 0}, {50, 5}, {100, 0}});
    a.BuildResampled(1000);
    const CPointArray* first = a.Resampled();
    ASSERT_NE(first, nullptr);
    a.BuildResampled(1000);
    EXPECT_EQ(a.Resampled(), first);
    // An in-place edit keeps the copy (the rebuild flag is the caller's way out).
    a.GetAt(1)->y = 10.0;
    EXPECT_EQ(a.Resampled(), first);
    EXPECT_NEAR(a.YAtX(50.0, false), 5.0, 1e-9);
    EXPECT_NEAR(a.YAtX(50.0, true), 10.0, 1e-9);
    a.Add(120, 0, 1);
    EXPECT_EQ(a.Resampled(), nullptr);
}

TEST(BuildResampled, LargeOrTinyArraysGetAPlainCopy)
{
    CPointArray a = Make({{0, 1}, {0.0000001, 1.0000001}});
    a.BuildResampled(1000);
    EXPECT_EQ(a.GetSize(), 1);
    ASSERT_NE(a.Resampled(), nullptr);
    EXPECT_EQ(a.Resampled()->GetSize(), 1);
    CPointArray b = Make({{0, 0}, {1, 1}, {2, 2}});
    b.BuildResampled(3);
    EXPECT_EQ(b.Resampled()->GetSize(), 3);
}

TEST(Resample, SamplesTheArrayItselfOrLeavesIt)
{
    CPointArray a = Make({{0, 0}, {1, 1}, {2, 2}});
    a.Resample(3);
    EXPECT_EQ(a.GetSize(), 3);
    // 3 points, n 10: 10/3 + 1 = 4 steps, 1 + 2 * 4 = 9 points; collinear, so every tangent is
    // parallel to the chord and the samples stay on the line y = x.
    a.Resample(10);
    ASSERT_EQ(a.GetSize(), 9);
    for (int i = 0; i < a.GetSize(); ++i)
        EXPECT_NEAR(a.GetAt(i)->y, a.GetAt(i)->x, 1e-12) << i;
    EXPECT_DOUBLE_EQ(a.GetLast()->x, 2.0);
}

// ---- thinning --------------------------------------------------------------------------------

TEST(ReducePoints, ThinsThousandToHundredKeepingTheEnds)
{
    CPointArray a;
    for (int i = 0; i < 1000; ++i)
        a.Add(i, 0, 1);
    // k = 1000/100 + 1 = 11; c starts at 987 and drops by 11: 90 runs of 10 removals -> 100.
    a.ReducePoints(100);
    EXPECT_EQ(a.GetSize(), 100);
    EXPECT_DOUBLE_EQ(a.GetAt(0)->x, 0.0);
    EXPECT_DOUBLE_EQ(a.GetLast()->x, 999.0);
    // The first run removes ten points at index 986 (originals 986..995), so 996..999 end the
    // array; the next run removes 975..984 at p = 975 and keeps 985 between the runs.
    EXPECT_DOUBLE_EQ(a.GetAt(a.GetSize() - 4)->x, 996.0);
    EXPECT_DOUBLE_EQ(a.GetAt(a.GetSize() - 5)->x, 985.0);
    EXPECT_DOUBLE_EQ(a.GetAt(a.GetSize() - 6)->x, 974.0);
    CPointArray b = Make({{0, 0}, {1, 0}});
    b.ReducePoints(5);
    EXPECT_EQ(b.GetSize(), 2);
}

TEST(RemoveClosePoints, ComparesWithTheLastKeptPoint)
{
    // 0, 0.4, 0.8, 1.2 with d 1: 0.4 and 0.8 go (closer than 1 to 0), 1.2 stays.
    CPointArray a = Make({{0, 0}, {0.4, 0}, {0.8, 0}, {1.2, 0}, {1.9, 0}});
    a.RemoveClosePoints(1.0);
    EXPECT_EQ(Xs(a), (std::vector<double>{0, 1.2}));
}

// ---- extremes and edges ----------------------------------------------------------------------

TEST(Extremes, FirstOfEqualPointsWinsAndIndicesAreWritten)
{
    CPointArray a = Make({{5, 1}, {2, -3}, {2, -3}, {9, 4}, {9, 4}});
    int lo = -1, hi = -1;
    EXPECT_EQ(a.FindMinMaxX(lo, hi), 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    ASSERT_EQ(a.FindMinY(), a.GetAt(1));
    EXPECT_EQ(a.GetAt(1)->index, 1);
    ASSERT_EQ(a.FindMaxY(), a.GetAt(3));
    EXPECT_EQ(a.GetAt(3)->index, 3);
    CPenPoint* p = nullptr;
    EXPECT_EQ(a.FindMinXIndex(&p), 1);
    EXPECT_EQ(p, a.GetAt(1));
    EXPECT_DOUBLE_EQ(a.XAtMinY(), 2.0);
    CPointArray none;
    EXPECT_EQ(none.FindMinMaxX(lo, hi), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(none.FindMinXIndex(&p), -1);
    EXPECT_EQ(p, nullptr);
}

TEST(Extremes, ValuesAtOrBeyondTheStartValueAreNeverChosen)
{
    CPointArray a = Make({{0, 99999}, {1, 100000}});
    EXPECT_EQ(a.FindMinY(), nullptr);
    CPointArray b = Make({{99999, 0}});
    EXPECT_EQ(b.FindMinX(), nullptr);
    EXPECT_DOUBLE_EQ(Make({{3, -9999}}).XAtMaxY(), 0.0);
}

TEST(GetLeadingTrailingEdge, BluntTrailingEdgeGivesTheMidpoint)
{
    // Outline with a blunt TE: (100, 1) first, (100, -1) last; neighbours modulo the count.
    CPointArray a = Make({{100, 1}, {50, 6}, {0, 0}, {50, -4}, {100, -1}});
    CPenPoint le, te;
    ASSERT_EQ(a.GetLeadingTrailingEdge(le, te), 1);
    EXPECT_DOUBLE_EQ(le.x, 0.0);
    EXPECT_DOUBLE_EQ(le.y, 0.0);
    // t = 100 * 0.0001 = 0.01; TE is point 0 (first of equal x), its previous neighbour (index 4)
    // lies at the same x: y = (1 + -1) / 2 = 0; the next one (50) is too far.
    EXPECT_DOUBLE_EQ(te.x, 100.0);
    EXPECT_DOUBLE_EQ(te.y, 0.0);
    EXPECT_EQ(CPointArray().GetLeadingTrailingEdge(le, te), 0);
}

// ---- angles ----------------------------------------------------------------------------------

TEST(Angles, NormalAndSlopeOnASurface)
{
    // y = x / 10 on 0..100: slope angle atan(0.1).
    CPointArray a = Make({{0, 0}, {50, 5}, {100, 10}});
    const double slope = std::atan(0.1);
    EXPECT_NEAR(a.NormalAngleAtX(30.0, 1), slope + std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(a.NormalAngleAtX(30.0, 0), slope - std::numbers::pi / 2, 1e-9);
    EXPECT_DOUBLE_EQ(a.NormalAngleAtX(0.011, 1), std::numbers::pi);
    EXPECT_NEAR(a.SlopeAngleAtX(30.0), slope, 1e-9);
    EXPECT_DOUBLE_EQ(a.SlopeAngleAtX(0.1), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(a.SlopeAngleAtX(100.5), 0.0);
}

// ---- index searches --------------------------------------------------------------------------

struct IndexCase {
    const char* name;
    int which;  // 0 ascending, 1 upper, 2 lower
    double x;
    int result;
    int index;  // -7: untouched
};

class IndexSearch : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexSearch, FindsTheBracket)
{
    const IndexCase& c = GetParam();
    const CPointArray ascending = Make({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    const CPointArray upper = Make({{30, 0}, {20, 0}, {10, 0}, {0, 0}});
    const CPointArray lower = Make({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    int index = -7;
    int result = 0;
    if (c.which == 0)
        result = ascending.FindIndexAscending(c.x, index);
    else if (c.which == 1)
        result = upper.FindIndexUpper(c.x, index);
    else
        result = lower.FindIndexLower(c.x, index);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexSearch,
    ::testing::Values(IndexCase{"asc on a point", 0, 10.0000005, 2, 1},
                      IndexCase{"asc between", 0, 15, 1, 2},
                      IndexCase{"asc before", 0, -1, 0, -7},
                      // The walk stops at count - 2 (x 20): 25 is beyond it.
                      IndexCase{"asc beyond", 0, 25, 0, -7},
                      IndexCase{"upper between", 1, 15, 1, 2},
                      IndexCase{"upper on a point", 1, 20, 2, 1},
                      IndexCase{"upper before", 1, 35, 0, -7},
                      // Lower walked from the end: 30, 20, then 10 < 15 -> one past it.
                      IndexCase{"lower between", 2, 15, 1, 2},
                      IndexCase{"lower on the last", 2, 30, 2, 3},
                      // The last point already lies below x: index = count -> 0.
                      IndexCase{"lower beyond", 2, 40, 0, 4},
                      IndexCase{"lower before", 2, -5, 0, -7}));

// ---- sorting ---------------------------------------------------------------------------------

TEST(Sort, ByXBothWaysAndByDistance)
{
    CPointArray a = Make({{3, 0}, {1, 0}, {4, 0}, {1, 1}, {5, 0}, {9, 0}, {2, 0}, {6, 0}});
    a.SortByX(1);
    EXPECT_EQ(Xs(a), (std::vector<double>{1, 1, 2, 3, 4, 5, 6, 9}));
    a.SortByX(0);
    EXPECT_EQ(Xs(a), (std::vector<double>{9, 6, 5, 4, 3, 2, 1, 1}));
    CPointArray b = Make({{10, 0}, {1, 0}, {-3, 0}, {0, 2}});
    // Squared distances from (0, 0): 100, 1, 9, 4.
    b.SortByDistance(0, 0, 1);
    EXPECT_EQ(Xs(b), (std::vector<double>{1, 0, -3, 10}));
}

TEST(Sort, EqualKeysAreNeverSwapped)
{
    // Two points with x 1 in order a, b and gap 1 passes only: they keep their order.
    CPointArray a = Make({{1, 10}, {1, 20}});
    a.SortByX(1);
    EXPECT_DOUBLE_EQ(a.GetAt(0)->y, 10.0);
    a.SortByX(0);
    EXPECT_DOUBLE_EQ(a.GetAt(0)->y, 10.0);
}

// ---- interval list ---------------------------------------------------------------------------

struct IntervalCase {
    const char* name;
    std::vector<XY> before;
    XY added;
    std::vector<XY> after;
};

class AddInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(AddInterval, KeepsDisjointAscendingIntervals)
{
    const IntervalCase& c = GetParam();
    CPointArray a = Make(c.before);
    a.AddInterval(c.added.x, c.added.y);
    ASSERT_EQ(a.GetSize(), static_cast<int>(c.after.size())) << c.name;
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_DOUBLE_EQ(a.GetAt(i)->x, c.after[static_cast<size_t>(i)].x) << c.name;
        EXPECT_DOUBLE_EQ(a.GetAt(i)->y, c.after[static_cast<size_t>(i)].y) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddInterval,
    ::testing::Values(IntervalCase{"empty", {}, {2, 3}, {{2, 3}}},
                      IntervalCase{"touching the next", {{0, 1}, {3, 5}}, {2, 3}, {{0, 1}, {2, 5}}},
                      IntervalCase{"between", {{0, 1}, {5, 6}}, {2, 3}, {{0, 1}, {2, 3}, {5, 6}}},
                      IntervalCase{"after all", {{0, 1}}, {2, 3}, {{0, 1}, {2, 3}}},
                      IntervalCase{"spanning two", {{0, 1}, {3, 5}, {8, 9}}, {0.5, 4}, {{0, 5}, {8, 9}}},
                      IntervalCase{"touching ends join", {{0, 1}, {2, 3}}, {1, 2}, {{0, 3}}}));

// ---- copies and ownership --------------------------------------------------------------------

TEST(Copy, CopiesEveryFieldAndAppendKeepsTheOld)
{
    CPointArray a;
    a.AddTagged(1, 2, 77);
    a.GetAt(0)->source = 5;
    a.GetAt(0)->index = 9;
    a.Add(3, 4, 0);
    CPointArray b(a);
    ASSERT_EQ(b.GetSize(), 2);
    EXPECT_NE(b.GetAt(0), a.GetAt(0));
    EXPECT_EQ(b.GetAt(0)->tag, 77);
    EXPECT_EQ(b.GetAt(0)->source, 5);
    EXPECT_EQ(b.GetAt(0)->index, 9);
    EXPECT_EQ(b.GetAt(1)->pen, 0);
    b.CopyFrom(a, 1);
    EXPECT_EQ(b.GetSize(), 4);
    b.CopyFrom(a, 0);
    EXPECT_EQ(b.GetSize(), 2);
    b.CopyFrom(b, 1);
    EXPECT_EQ(b.GetSize(), 4);
}

TEST(ModelTolerance, ComparesWithTheStartUpTolerance)
{
    // Model size 1000 x resolution 1e-8 = 1e-5.
    EXPECT_TRUE(CPointArray::IsWithinModelTolerance(-1e-5));
    EXPECT_FALSE(CPointArray::IsWithinModelTolerance(1.1e-5));
}

}  // namespace
