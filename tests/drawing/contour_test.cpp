// Contours, contour lists, labels, sheet items and pages, point-array lists: the cases of their
// behaviour tables, the mended faults and the degenerate inputs.
#include "drawing/model/contour.h"
#include "drawing/model/contour_list.h"
#include "drawing/model/point_array_list.h"
#include "drawing/model/sheet_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using Pts = std::vector<std::pair<double, double>>;

CContour Make(const Pts& pts, int closed = 1)
{
    CContour c;
    c.m_nClosedLoop = closed;
    for (const auto& [x, y] : pts)
        c.AddPoint(x, y);
    return c;
}

void ExpectPoints(const CContour& c, const Pts& pts, double tol = 1e-9)
{
    ASSERT_EQ(c.GetSize(), static_cast<int>(pts.size()));
    for (int i = 0; i < c.GetSize(); ++i) {
        EXPECT_NEAR(c.GetAt(i)->x, pts[static_cast<size_t>(i)].first, tol) << "point " << i;
        EXPECT_NEAR(c.GetAt(i)->y, pts[static_cast<size_t>(i)].second, tol) << "point " << i;
    }
}

const Pts kSquareCw { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };

TEST(Contour, EllipseStepsFollowTheSmallerRadius)
{
    struct Case {
        double rx, ry;
        int points;
    };
    // atan2(0.5, 0.3) = 1.03 rad gives 7 angles below 2 pi; atan2(0.5, 100) is raised to 0.01.
    for (const Case& k : { Case { 0.3, 20, 7 + 1 }, Case { 100, 200, 629 + 1 }, Case { 20, 0.3, 7 + 1 } }) {
        CContour c;
        c.AddEllipse(CContourPoint(5, 5), k.rx, k.ry);
        EXPECT_EQ(c.GetSize(), k.points) << k.rx << " x " << k.ry;
        EXPECT_DOUBLE_EQ(c.GetAt(c.GetSize() - 1)->x, c.GetAt(0)->x);
        EXPECT_DOUBLE_EQ(c.GetAt(0)->x, 5 + k.rx);
    }
    CContour r;
    r.AddRotatedEllipse(CContourPoint(0, 0), 100, 200, 0, 0);
    EXPECT_EQ(r.GetSize(), 630);
}

TEST(Contour, RotatedEllipseNQuartersAndTheRectangleTurnsTheOtherWay)
{
    CContour c;
    c.AddRotatedEllipseN(CContourPoint(0, 0), 2, 1, 0, 0, 5);
    ExpectPoints(c, { { 2, 0 }, { 0, 1 }, { -2, 0 }, { 0, -1 }, { 2, 0 } }, 1e-12);

    // A quarter turn: the ellipse goes clockwise, the rectangle counter-clockwise.
    CContour e;
    e.AddRotatedEllipseN(CContourPoint(0, 0), 2, 1, std::numbers::pi / 2, 0, 2);
    ExpectPoints(e, { { 0, -2 }, { 0, -2 } }, 1e-12);
    CContour r;
    r.AddRotatedRectangle(CContourPoint(10, 0), 2, 1, std::numbers::pi / 2, 0);
    ExpectPoints(r, { { 11, 2 }, { 11, -2 }, { 9, -2 }, { 9, 2 }, { 11, 2 } }, 1e-12);
    // The sweep stretches x by 1 / cos(psi).
    CContour s;
    s.AddRotatedRectangle(CContourPoint(0, 0), 1, 1, 0, std::numbers::pi / 3);
    EXPECT_NEAR(s.GetAt(0)->x, 2.0, 1e-12);
    CContour none;
    none.AddRotatedEllipseN(CContourPoint(0, 0), 2, 1, 0, 0, 1);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(Contour, SignedAreaExtremesTurnsAndDistances)
{
    EXPECT_DOUBLE_EQ(Make(kSquareCw).SignedArea(), 1.0);
    EXPECT_DOUBLE_EQ(Make({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } }).SignedArea(), -1.0);

    const CContour t = Make({ { 0, 0 }, { -1, 0 }, { -1, 5 } });
    int index = 7;
    struct Case {
        int kind, index;
    };
    for (const Case& k : { Case { 1, 1 }, Case { 2, 0 }, Case { 3, 2 }, Case { 4, 0 }, Case { 9, 0 } }) {
        ASSERT_NE(t.FindExtremePoint(index, k.kind), nullptr);
        EXPECT_EQ(index, k.index) << "kind " << k.kind;
    }
    EXPECT_EQ(CContour().FindExtremePoint(index, 1), nullptr);
    EXPECT_EQ(index, -1);

    const CContour turns = Make({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 2, 0 } });
    EXPECT_DOUBLE_EQ(turns.TurnAngleAt(1), 0.0);
    EXPECT_DOUBLE_EQ(turns.TurnAngleAt(2), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(turns.TurnAngleAt(3), std::numbers::pi);
    EXPECT_DOUBLE_EQ(turns.TurnAngleAt(0), 0.0);
    EXPECT_DOUBLE_EQ(turns.TurnAngleAt(4), 0.0);

    const CContour sq = Make(kSquareCw);
    EXPECT_NEAR(sq.DistanceToPoint(CContourPoint(0.5, 0.4)), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(Make({ { 0, 0 }, { 1, 0 } }).DistanceToPoint(CContourPoint(3, 1)), -1.0);
}

TEST(Contour, ExtentsWidenOnAddButNotOnTranslate)
{
    CContour c = Make({ { 2, 3 }, { -1, 7 } });
    EXPECT_DOUBLE_EQ(c.m_extents.left, -1);
    EXPECT_DOUBLE_EQ(c.m_extents.top, 7);
    EXPECT_DOUBLE_EQ(c.m_extents.right, 2);
    EXPECT_DOUBLE_EQ(c.m_extents.bottom, 3);
    c.Translate(10, 0);
    EXPECT_DOUBLE_EQ(c.m_extents.left, -1);
    c.MoveToOrigin();
    EXPECT_DOUBLE_EQ(c.m_extents.left, 0);
    EXPECT_DOUBLE_EQ(c.m_extents.bottom, 0);
    c.MirrorX();
    EXPECT_DOUBLE_EQ(c.m_extents.left, -3);
    const CContour copy(c);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_DOUBLE_EQ(copy.m_extents.left, -3);
}

TEST(ContourOffset, ClockwiseSquareGoesInwardsToFivePoints)
{
    CContour c = Make(kSquareCw);
    c.Offset(0.1, 0, 1);
    ExpectPoints(c, { { 0.1, 0.9 }, { 0.9, 0.9 }, { 0.9, 0.1 }, { 0.1, 0.1 }, { 0.1, 0.9 } }, 1e-12);
    // Counter-clockwise points: the orientation check turns the distance round, still inwards.
    CContour ccw = Make({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } });
    ccw.Offset(0.1, 0, 1);
    EXPECT_NEAR(std::fabs(ccw.SignedArea()), 0.64, 1e-12);
}

TEST(ContourOffset, ShortEdgesDroppedAndNearEndsJoinedAtTheirMidpoint)
{
    // A zero-length edge and one of Manhattan length 0.0008 leave no trace.
    CContour c = Make({ { 0, 0 }, { 0, 10 }, { 0, 10 }, { 0.0004, 10.0004 }, { 10, 10 }, { 10, 0 }, { 0, 0 } });
    c.Offset(1, 0, 0);
    ExpectPoints(c, { { 1, 9 }, { 9, 9 }, { 9, 1 }, { 1, 1 }, { 1, 9 } }, 1e-3);
    // Collinear edges: the shifted ends coincide and the corner is the shifted vertex itself.
    CContour line = Make({ { 0, 0 }, { 5, 0 }, { 10, 0 } }, 0);
    line.Offset(1, 0, 0);
    EXPECT_NEAR(line.GetAt(0)->x, 5, 1e-12);
    EXPECT_NEAR(line.GetAt(0)->y, -1, 1e-12);
    // Ends 0.05 apart (a turn of 0.05 rad at d = 1) take the midpoint, not the crossing.
    const double a = 0.05;
    CContour bend = Make({ { 0, 0 }, { 10, 0 }, { 10 + 10 * std::cos(a), 10 * std::sin(a) } }, 0);
    bend.Offset(-1, 0, 0);
    EXPECT_NEAR(bend.GetAt(0)->x, 10 + 0.5 * (0 - std::sin(a)), 1e-9);
    EXPECT_NEAR(bend.GetAt(0)->y, 1 - 0.5 * (1 - std::cos(a)), 1e-9);
}

TEST(ContourOffset, ASpikeKeepsASquaredTip)
{
    // Out along the x axis to a tip at (10, 0) and straight back: before, the two shifted ends
    // gave no corner and the tip was lost.
    CContour c = Make({ { 0, 0 }, { 10, 0 }, { 0, 0 }, { 0, -5 }, { -5, -5 }, { -5, 0 }, { 0, 0 } });
    c.Offset(1, 0, 0);
    double maxX = -1e9;
    for (int i = 0; i < c.GetSize(); ++i)
        maxX = std::max(maxX, c.GetAt(i)->x);
    EXPECT_NEAR(maxX, 11.0, 1e-12);
}

TEST(ContourOffset, LoopsRemovedWithTheirCrossingPoint)
{
    // An L-shaped clockwise outline offset outwards: the concave corner's shifted edges cross
    // and the loop between them goes, its crossing point kept.
    CContour c = Make({ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 5 }, { 5, 5 }, { 5, 0 }, { 0, 0 } });
    c.Offset(-1, 0, 1);
    bool corner = false;
    for (int i = 0; i < c.GetSize(); ++i)
        corner = corner || (std::fabs(c.GetAt(i)->x - 6) < 1e-9 && std::fabs(c.GetAt(i)->y - 4) < 1e-9);
    EXPECT_TRUE(corner);
    EXPECT_NEAR(c.SignedArea(), 12 * 12 - 5 * 5, 1e-9);

    // A small loop at a concave corner: the crossing (5, 0) stands in its place, so the corner
    // is not cut off by a diagonal.
    CContour loop = Make({ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 }, { 4, 0 }, { 5, 1 }, { 5, -1 }, { 0, -1 }, { 0, 0 } });
    loop.RemoveLoops();
    ExpectPoints(loop, { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 }, { 5, 0 }, { 5, -1 }, { 0, -1 }, { 0, 0 } }, 1e-9);
}

TEST(ContourOffset, AStraddlingLoopAtTheFirstPointKeepsTheOutline)
{
    // A thin wedge stored from its sharp tip at (100, 0): offset inwards the two sides cross
    // before the tip, across the first point. The outline must survive, not the little loop.
    CContour c = Make({ { 100, 0 }, { 0, 2 }, { 0, 10 }, { 50, 10 }, { 100, 0 } });
    c.m_nClosedLoop = 1;
    const double before = c.SignedArea();
    ASSERT_GT(before, 0);
    c.Offset(1, 0, 1);
    EXPECT_GT(c.SignedArea(), 0.5 * before);
    EXPECT_GT(c.GetSize(), 4);
    EXPECT_DOUBLE_EQ(c.GetAt(0)->x, c.GetAt(c.GetSize() - 1)->x);
}

TEST(ContourOffset, ATabAsThickAsTheOffsetGoesAndACuspIsDropped)
{
    // Clockwise: a 10 x 10 block with a 1 mm thick tab out to x = 20, offset inwards by 0.5.
    CContour tab = Make({ { 20, 6 }, { 10, 6 }, { 10, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 5 }, { 20, 5 }, { 20, 6 } });
    tab.Offset(0.5, 0, 1);
    for (int i = 0; i < tab.GetSize(); ++i)
        EXPECT_LT(tab.GetAt(i)->x, 10.0) << "point " << i;
    EXPECT_NEAR(std::fabs(tab.SignedArea()), 9 * 9, 1e-9);
    // A 0.1 mm edge cut across a right-angled corner: shifted inwards by 1 it would run back
    // between its corners and sit nearer the outline than 1. The corner becomes one mitre.
    CContour cusp = Make({ { 0, 0 }, { 0, 10 }, { 9.95, 10 }, { 10, 9.95 }, { 10, 0 }, { 0, 0 } });
    cusp.Offset(1, 0, 1);
    double maxX = 0, maxY = 0;
    for (int i = 0; i < cusp.GetSize(); ++i) {
        maxX = std::max(maxX, cusp.GetAt(i)->x);
        maxY = std::max(maxY, cusp.GetAt(i)->y);
    }
    EXPECT_NEAR(maxX, 9, 1e-9);
    EXPECT_NEAR(maxY, 9, 1e-9);
}

TEST(ContourOffset, KinksGoAlsoForANegativeDistance)
{
    // An open line with a short hook at (10, 0) .. (10, 0.5): 0.5 is below 2|d| for d = -1.
    for (const double d : { 1.0, -1.0 }) {
        CContour c = Make({ { 0, 0 }, { 10, 0 }, { 10, 0.5 }, { 20, 0.5 }, { 30, 0.5 }, { 40, 0.5 } }, 0);
        c.Offset(d, 0, 0);
        // Five input points after the kink: four edges, four corners and the closing copy.
        EXPECT_EQ(c.GetSize(), 5) << "d = " << d;
    }
}

TEST(ContourOffset, AnOpenLineIsClippedAtL)
{
    // An acute corner at the right end: its mitre runs past L = |d| + right and is cut there.
    CContour c = Make({ { 0, -10 }, { 0, 0 }, { 100, 0 }, { 90, -50 }, { 80, -100 } }, 0);
    const double d = -2;
    const double limit = 2 + 100;
    c.Offset(d, 1, 0);
    int atL = 0;
    for (int i = 0; i < c.GetSize(); ++i) {
        EXPECT_LE(c.GetAt(i)->x, limit + 1e-9);
        atL += std::fabs(c.GetAt(i)->x - limit) < 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(atL, 2);
}

TEST(ContourOffset, DegenerateContoursStayOrComeOutEmpty)
{
    CContour empty;
    empty.Offset(1, 1, 1);
    EXPECT_EQ(empty.GetSize(), 0);
    CContour one = Make({ { 3, 4 } });
    one.Offset(1, 1, 1);
    ExpectPoints(one, { { 3, 4 } });
    CContour same = Make({ { 3, 4 }, { 3, 4 }, { 3, 4 } });
    same.Offset(1, 0, 1);
    EXPECT_EQ(same.GetSize(), 0);
    CContour back = Make({ { 0, 0 }, { 10, 0 }, { 0, 0 } });
    back.Offset(1, 0, 1);
    back.RemoveLoops();
    CContour line = Make({ { 0, 0 }, { 10, 0 } }, 0);
    line.Offset(1, 1, 1);
    EXPECT_LE(line.GetSize(), 3);
    CContour dup;
    dup.RemoveLoops();
}

// ---- Lists ------------------------------------------------------------------------------------

TEST(ContourList, DashesOfTheHundredMillimetreSquare)
{
    CContourList list;
    CContour sq = Make({ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0, 0 } });
    sq.m_nColor = 0x123456;
    sq.m_nMarker4 = 2;
    sq.m_nMarker2 = 5;
    list.AddCopy(sq);
    list.SplitIntoDashes(0, 10, 5);
    ASSERT_GT(list.GetSize(), 20);
    ExpectPoints(*list.GetAt(0), { { 0, 0 }, { 0, 5 } });
    ExpectPoints(*list.GetAt(1), { { 0, 10 }, { 0, 20 } });
    ExpectPoints(*list.GetAt(6), { { 0, 85 }, { 0, 95 } });
    // The gap ends on the corner and the next dash starts there.
    ExpectPoints(*list.GetAt(7), { { 0, 100 }, { 10, 100 } });
    const CContour& last = *list.GetAt(list.GetSize() - 1);
    EXPECT_DOUBLE_EQ(last.GetAt(last.GetSize() - 1)->x, 0);
    EXPECT_DOUBLE_EQ(last.GetAt(last.GetSize() - 1)->y, 0);
    double dashes = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CContour& p = *list.GetAt(i);
        EXPECT_EQ(p.m_nColor, 0x123456);
        EXPECT_EQ(p.m_nMarker4, 2);
        EXPECT_EQ(p.m_nMarker2, 0);
        EXPECT_EQ(p.m_nClosedLoop, 0);
        for (int k = 0; k + 1 < p.GetSize(); ++k)
            dashes += p.GetAt(k)->DistanceTo(*p.GetAt(k + 1));
    }
    // 26 full dashes, the half first one and the last one run on to the start.
    EXPECT_NEAR(dashes, 5 + 26 * 10 + 5, 1e-9);

    CContourList unchanged;
    unchanged.AddCopy(sq);
    unchanged.AddCopy(Make({ { 0, 0 }, { 1, 0 }, { 2, 0 } }));
    unchanged.SplitIntoDashes(0, 0.5, 5);
    unchanged.SplitIntoDashes(1, 10, 5);
    EXPECT_EQ(unchanged.GetSize(), 2);
}

TEST(ContourList, DashesRunOnThroughANearCorner)
{
    // Segments of 1 mm: the corner at (10, 0), 6 mm ahead of the segment where the first dash
    // would be cut (below b + 3 = 8), postpones the cut.
    CContour c;
    for (int i = 0; i <= 10; ++i)
        c.AddPoint(i, 0);
    for (int i = 1; i <= 30; ++i)
        c.AddPoint(10, i);
    CContourList list;
    list.AddCopy(c);
    list.SplitIntoDashes(0, 10, 5);
    // The first dash would end at x = 5; it runs on past the corner.
    const CContour& first = *list.GetAt(0);
    EXPECT_GE(first.m_extents.top, 1.0);
    EXPECT_DOUBLE_EQ(first.m_extents.right, 10);
}

TEST(ContourList, JoinSegmentsChainIntoAndFinders)
{
    CContourList list;
    list.AddCopy(Make({ { 0, 0 }, { 1, 0 } }));
    list.AddCopy(Make({ { 5, 5 }, { 6, 6 }, { 7, 7 } }));
    list.AddCopy(Make({ { 2, 0 }, { 1, 0 } }));
    list.AddCopy(Make({ { 2, 0 }, { 3, 0 } }));
    list.JoinSegments();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0)->GetSize(), 3);
    ExpectPoints(*list.GetAt(1), { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } });

    CContourList chains;
    chains.AddCopy(Make({ { 0, 0 }, { 10, 0 } }));
    chains.AddCopy(Make({ { 10, 10 }, { 10.0005, 0 } }));
    CContour target = Make({ { 99, 99 } });
    chains.ChainInto(target);
    ExpectPoints(target, { { 0, 0 }, { 10, 0 }, { 10, 10 } });

    CContourList finders;
    finders.AddCopy(Make({ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0, 0 } }));
    finders.AddCopy(Make({ { 40, 40 }, { 40, 60 }, { 60, 60 }, { 60, 40 }, { 40, 40 } }));
    EXPECT_EQ(finders.FindSmallestAt(CContourPoint(50, 50)), 1);
    EXPECT_EQ(finders.FindSmallestAt(CContourPoint(10, 50)), 0);
    EXPECT_EQ(finders.FindSmallestAt(CContourPoint(150, 50)), -1);
    EXPECT_EQ(finders.FindNearestWithin(CContourPoint(50, 38), 5), 1);
    EXPECT_EQ(finders.FindNearestWithin(CContourPoint(50, 3), 5), 0);
    EXPECT_EQ(finders.FindNearestWithin(CContourPoint(50, 20), 5), -1);
    EXPECT_DOUBLE_EQ(finders.m_extents.right, 100);
    finders.RemoveAt(0);
    EXPECT_DOUBLE_EQ(finders.m_extents.right, 100);
    finders.RecalcExtents();
    EXPECT_DOUBLE_EQ(finders.m_extents.right, 60);
}

CPointArray Chain(const Pts& pts)
{
    CPointArray a;
    for (const auto& [x, y] : pts)
        a.Add(x, y, 1);
    return a;
}

TEST(PointArrayList, JoinChainsWhoseEndsMeet)
{
    CPointArrayList list;
    list.AddCopy(Chain({ { -10, 0 }, { -5, 0 }, { 0, 0.3 } }));          // K1 ends 0.3 from K3's start
    list.AddCopy(Chain({ { 20.4, 0 }, { 25, 0 }, { 30, 0 } }));          // K2 starts 0.4 from K3's end
    list.AddCopy(Chain({ { 0, 0 }, { 10, 0 }, { 20, 0 } }));             // K3
    list.GetAt(0)->GetAt(1)->pen = 0;
    list.JoinChains();
    ASSERT_EQ(list.GetSize(), 1);
    const CPointArray& g = *list.GetAt(0);
    const Pts expect { { -10, 0 }, { -5, 0 }, { 0, 0 }, { 10, 0 }, { 20, 0 }, { 25, 0 }, { 30, 0 } };
    ASSERT_EQ(g.GetSize(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(g.GetAt(i)->x, expect[static_cast<size_t>(i)].first);
        EXPECT_DOUBLE_EQ(g.GetAt(i)->y, expect[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(g.GetAt(1)->pen, 0);

    CPointArrayList apart;
    apart.AddCopy(Chain({ { 0, 0 }, { 1, 0 } }));
    apart.AddCopy(Chain({ { 1, 0 }, { 2, 0 } }));   // meets the first, not the last chain
    apart.AddCopy(Chain({ { 2.5, 0 }, { 9, 0 } })); // exactly 0.5 from the second's end
    apart.JoinChains();
    ASSERT_EQ(apart.GetSize(), 2);
    EXPECT_EQ(apart.GetAt(0)->GetSize(), 3);
    EXPECT_DOUBLE_EQ(apart.GetAt(1)->GetAt(0)->x, 2.5);

    CPointArrayList emptyLast;
    emptyLast.AddCopy(Chain({ { 0, 0 }, { 1, 0 } }));
    emptyLast.AddNew();
    emptyLast.JoinChains();
    EXPECT_EQ(emptyLast.GetSize(), 2);
    emptyLast.RemoveRange(0, 5);
    EXPECT_EQ(emptyLast.GetSize(), 0);
}

// Two ribs of a sheet, each in three pieces (upper side, leading-edge cut, lower side closing on
// the upper side's start), with a closed circle that one piece's end touches: each rib becomes
// one closed chain, the last rib's last, and the circle takes nothing.
TEST(PointArrayList, JoinChainsClosesEveryRibOfASheet)
{
    CPointArrayList list;
    for (double y : { 0.0, 50.0 }) {
        list.AddCopy(Chain({ { 3, y + 5 }, { 3, y - 5 } }));                          // the cut
        CPointArray circle;
        circle.AddCircle(1.2, y + 5.0, 2.0); // starts 0.2 from the cut's top
        if (y == 0.0)
            list.AddCopy(circle);
        list.AddCopy(Chain({ { 100, y + 0.3 }, { 50, y + 8 }, { 3, y + 5 } }));        // upper
        list.AddCopy(Chain({ { 3, y - 5 }, { 50, y - 4 }, { 100, y - 0.3 }, { 100, y + 0.3 } })); // lower
    }
    list.JoinChains();
    ASSERT_EQ(list.GetSize(), 3);
    int ribs = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CPointArray& a = *list.GetAt(i);
        EXPECT_TRUE(a.IsClosedWithin(CPointArrayList::kJoinDistance)) << i;
        if (a.GetSize() == 7)
            ++ribs;
    }
    EXPECT_EQ(ribs, 2);
    EXPECT_GT(list.GetAt(2)->GetAt(0)->y, 40.0) << "the last rib stays last";
    EXPECT_FALSE(Chain({ { 0, 0 }, { 0.3, 0 }, { 0.1, 0.1 } }).IsClosedWithin(0.5)) << "nothing reaches away";
    EXPECT_FALSE(Chain({ { 0, 0 }, { 5, 0 }, { 0, 0 } }).IsClosedWithin(0.0));
}

// ---- Sheets -----------------------------------------------------------------------------------

TEST(SheetPage, BorderSizeAndCopy)
{
    CSheetPage page;
    ASSERT_EQ(page.m_border.m_contours.GetSize(), 1);
    ExpectPoints(*page.m_border.m_contours.GetAt(0), { { 0, 0 }, { 0, 203 }, { 278, 203 }, { 278, 0 }, { 0, 0 } });
    page.SetSize(100, 50);
    page.SetSize(210, 297);
    ASSERT_EQ(page.m_border.m_contours.GetSize(), 1);
    EXPECT_DOUBLE_EQ(page.m_border.m_contours.GetAt(0)->m_extents.top, 297);
    const CContour& b = *page.m_border.m_contours.GetAt(0);
    EXPECT_EQ(b.m_nColor, 0);
    EXPECT_EQ(b.m_nPenStyle, 0);
    EXPECT_LT(b.m_dOutlineWidth, -0.1);

    CSheetItem a, c;
    a.m_contours.AddCopy(Make(kSquareCw));
    CTextLabelParams params;
    params.text = "#01";
    a.m_labels.AddCopy(CTextLabel(params));
    a.m_dOffsetX = 3;
    a.m_nMirrorX = 1;
    a.m_nKey = 4;
    c.m_nKey = 9;
    c.m_strName = "keep";
    c.m_nSelected = 1;
    c.m_contours.AddCopy(Make({ { 1, 1 }, { 2, 2 } }));
    c.CopyFrom(a);
    EXPECT_EQ(c.m_contours.GetSize(), 1);
    EXPECT_EQ(c.m_labels.GetSize(), 1);
    EXPECT_EQ(c.m_nMirrorX, 1);
    EXPECT_DOUBLE_EQ(c.m_dOffsetX, 3);
    EXPECT_EQ(c.m_nKey, 9);
    EXPECT_EQ(c.m_strName, "keep");
    EXPECT_EQ(c.m_nSelected, 1);
}

TEST(SheetItemList, SelectionByKeyAndSharedItemsStayAlive)
{
    CSheetItemList list;
    list.AddNewWithKey(3);
    list.AddNewWithKey(3);
    list.SetSelectedByKey(3, 1);
    EXPECT_EQ(list.GetSelectedByKey(3), 1);
    EXPECT_EQ(list.GetAt(1)->m_nSelected, 0);
    EXPECT_EQ(list.GetSelectedByKey(8), 0);
    list.SetSelectedByKey(8, 1);

    // The items a list made are still its own after it is lent one (no leak under ASan), and
    // the lent item outlives the list.
    auto master = std::make_unique<CSheetItemList>();
    master->AddNewWithKey(1);
    CSheetItem* lent = master->GetAt(0);
    {
        CSheetItemList page;
        page.AddNew();
        page.AddShared(lent);
        EXPECT_EQ(page.m_nOwning, 0);
        page.RemoveAt(1);
        page.AddShared(lent);
        lent->m_contours.AddCopy(Make(kSquareCw));
    }
    EXPECT_EQ(master->GetAt(0)->m_contours.GetSize(), 1);

    CSheetPageList pages;
    pages.AddPage(100, 100);
    pages.AddPage(278, 203);
    pages.GetAt(0)->m_items.AddNew();
    pages.GetAt(0)->m_items.GetAt(0)->m_contours.AddCopy(Make(kSquareCw));
    pages.SetContourWidth(0.4);
    EXPECT_DOUBLE_EQ(pages.GetAt(0)->m_items.GetAt(0)->m_contours.GetAt(0)->m_dWidth, 0.4);
    EXPECT_DOUBLE_EQ(pages.GetAt(0)->m_border.m_contours.GetAt(0)->m_dWidth, 0.0);
}

}  // namespace
}  // namespace velmora
