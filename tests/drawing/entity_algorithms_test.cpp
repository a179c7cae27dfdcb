/*
 * Checks the geometric algorithms of entities and drawings: chaining loose curves into polylines,
 * signed area, simplification, arc fitting, intersection, reversal, point containment and
 * division. A test builds entities of known geometry, runs one operation and compares the result
 * with values worked out by hand. Chaining, sorting, simplifying and fitting change their object
 * in place, while DivideIntoPoints fills an array and PlacePointsAlong adds entities to a target
 * drawing. Arc fitting is also measured against its own promise, that each input point stays
 * within the tolerance.
 */
#include "drawing/model/vgx_curves.h"

#include "drawing_test_support.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace velmora {
namespace {

using kernel::CKPoint;
using test::MakePolyline;

CCurveEntity* AddLine(CVGXCurves& d, double x1, double y1, double x2, double y2)
{
    CCurveEntity* e = d.NewEntity();
    e->SetLine(x1, y1, x2, y2, 1);
    return e;
}

TEST(Chaining, FourLinesOfASquareInAnyOrderAndSenseBecomeOneClosedPolyline)
{
    struct Line {
        double x1, y1, x2, y2;
    };
    std::vector<Line> lines = { { 0, 0, 10, 0 }, { 10, 0, 10, 10 }, { 10, 10, 0, 10 }, { 0, 10, 0, 0 } };
    // The fixed seed repeats the same shuffles on each run, so a failing round can be reproduced.
    std::mt19937 rng(3);
    for (int round = 0; round < 12; ++round) {
        std::shuffle(lines.begin(), lines.end(), rng);
        CVGXCurves d;
        for (size_t k = 0; k < lines.size(); ++k) {
            Line l = lines[k];
            // Swapping the ends of some lines means that chaining cannot count on one line's end
            // meeting the next one's start.
            if ((rng() & 1) != 0)
                l = { l.x2, l.y2, l.x1, l.y1 };
            AddLine(d, l.x1, l.y1, l.x2, l.y2);
        }
        d.ChainEntities(0.01);
        ASSERT_EQ(d.GetSize(), 1) << "round " << round;
        CCurveEntity* e = d.GetAt(0);
        EXPECT_EQ(e->kind, 6);
        EXPECT_EQ(e->IsClosed(), 1);
        // Four or five segments are both accepted; closure and the area of 10 x 10 = 100 pin the
        // shape down.
        EXPECT_GE(e->GetSegmentCount(), 4);
        EXPECT_LE(e->GetSegmentCount(), 5);
        EXPECT_NEAR(CCurveEntity::CurveArea(e->GetCurve(0), true), 100.0, 1e-9);
    }
}

TEST(Chaining, TwoArcsEndToEndAndEndsExactlyTheToleranceApart)
{
    CVGXCurves d;
    // Quarter arcs given by start angle and sweep: the first runs from 0 to 90 degrees, the second
    // from 90 to 180, and they meet at (0, 10).
    d.NewEntity()->SetArcEntity(0, 0, 10, 0, M_PI / 2, 1);
    d.NewEntity()->SetArcEntity(0, 0, 10, M_PI / 2, M_PI / 2, 1);
    d.ChainEntities(0.01);
    ASSERT_EQ(d.GetSize(), 1);
    CSegmentArray segs;
    d.GetAt(0)->GetSegments(segs, false);
    // Chaining joins the arcs without fusing them: two segments remain although centre and radius
    // are the same.
    ASSERT_EQ(segs.GetSize(), 2);
    EXPECT_EQ(segs[0]->arcFlag, 1);
    EXPECT_EQ(segs[1]->arcFlag, 1);

    CVGXCurves gap;
    AddLine(gap, 0, 0, 10, 0);
    AddLine(gap, 10.5, 0, 20, 0);  // 0.5 apart, with tolerance 0.5: not joined (strict)
    gap.ChainEntities(0.5);
    EXPECT_EQ(gap.GetSize(), 2);
}

// The line climbs from (0, -10) to (0, 10) and the arc returns clockwise over half a turn, so both
// pairs of ends meet. The area is half a disc of radius 10, pi * 100 / 2 = 50 pi.
TEST(Chaining, ADShapeClosesOnce)
{
    CVGXCurves d;
    AddLine(d, 0, -10, 0, 10);
    d.NewEntity()->SetArcEntity(0, 0, 10, M_PI / 2, -M_PI, -1);
    d.ChainEntities(0.01);
    ASSERT_EQ(d.GetSize(), 1);
    CCurveEntity* e = d.GetAt(0);
    EXPECT_EQ(e->IsClosed(), 1);
    EXPECT_NEAR(CCurveEntity::CurveArea(e->GetCurve(0), true), M_PI * 50.0, 1e-6);
}

TEST(Chaining, SortAndKeepClosedPolylines)
{
    CVGXCurves d;
    // Square roots as sides give the areas 3, 1 and 2, out of order on purpose; sorted upwards
    // they are 1, 2 and 3, which is the i + 1 expected below.
    for (double side : { std::sqrt(3.0), 1.0, std::sqrt(2.0) })
        d.NewEntity()->SetRectangle(0, 0, side, side, 0, 0);
    d.SortClosedPolylines();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(CCurveEntity::CurveArea(d.GetAt(i)->GetCurve(0), true), i + 1.0, 1e-9);
    // A line between two closed polylines keeps them from being compared.
    CVGXCurves m;
    m.NewEntity()->SetRectangle(0, 0, 2, 2, 0, 0);
    AddLine(m, 0, 0, 1, 1);
    m.NewEntity()->SetRectangle(0, 0, 1, 1, 0, 0);
    m.SortClosedPolylines();
    EXPECT_NEAR(CCurveEntity::CurveArea(m.GetAt(0)->GetCurve(0), true), 4.0, 1e-9);
    // Drops the line alone; the two rectangles remain.
    m.KeepClosedPolylines();
    EXPECT_EQ(m.GetSize(), 2);
    // A polyline whose ends differ in x only stays as it is.
    CVGXCurves k;
    // The ends are 0.001 apart. Bridging that gap with a line would show as a fourth segment.
    MakePolyline(*k.NewEntity(), { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0.001, 0 } });
    k.KeepClosedPolylines();
    ASSERT_EQ(k.GetSize(), 1);
    EXPECT_EQ(k.GetAt(0)->GetSegmentCount(), 3);
}

// With false the area is signed, and the counter-clockwise square gives -1; with true the same
// sense gives +1, as the far square shows. IsCounterClockwise answers true where the signed area
// is positive.
TEST(PcurveArea, SignsAndArcs)
{
    CCurveEntity ccw, cw;
    MakePolyline(ccw, { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } });
    MakePolyline(cw, { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } });
    // The usual shoelace area of ccw is +1.
    EXPECT_DOUBLE_EQ(CCurveEntity::CurveArea(ccw.GetCurve(0), false), -1.0);
    EXPECT_FALSE(CCurveEntity::IsCounterClockwise(ccw.GetCurve(0)));
    EXPECT_DOUBLE_EQ(CCurveEntity::CurveArea(cw.GetCurve(0), false), 1.0);
    EXPECT_TRUE(CCurveEntity::IsCounterClockwise(cw.GetCurve(0)));
    CCurveEntity circle;
    // Two half circles, through (0, 1) and back through (0, -1); the second starts where the first
    // ends, which closes the unit circle.
    circle.ArcThroughPoints({ 1, 0 }, { 0, 1 }, { -1, 0 });
    circle.ArcThroughPoints({ -1, 0 }, { 0, -1 }, { 1, 0 });
    EXPECT_NEAR(CCurveEntity::CurveArea(circle.GetCurve(0), true), M_PI, 1e-12);
    CCurveEntity far;
    // So far from the origin, terms around 20000 have to cancel down to an area of 1, so a loss of
    // precision would show in the comparison.
    MakePolyline(far, { { 20000, 0 }, { 20001, 0 }, { 20001, 1 }, { 20000, 1 }, { 20000, 0 } });
    EXPECT_DOUBLE_EQ(CCurveEntity::CurveArea(far.GetCurve(0), true), 1.0);
}

TEST(Simplify, CollinearRunsAndTheClosingJoint)
{
    CCurveEntity three;
    MakePolyline(three, { { 0, 0 }, { 1, 0.001 }, { 2, 0 }, { 3, 0 } });
    // Three segments are left as they are even though the points lie within 0.01 of a straight
    // line; the four segments below collapse into one.
    EXPECT_EQ(three.SimplifyPolyline(0.01), 0);
    CCurveEntity four;
    MakePolyline(four, { { 0, 0 }, { 1, 0.001 }, { 2, -0.001 }, { 3, 0.001 }, { 4, 0 } });
    EXPECT_EQ(four.SimplifyPolyline(0.01), 1);
    EXPECT_EQ(four.GetSegmentCount(), 1);
    // A square that starts mid-side: five segments, the first and last collinear.
    CCurveEntity sq;
    MakePolyline(sq, { { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 }, { 5, 0 } });
    // Merging has to reach across the joint: the last segment (0, 0)-(5, 0) and the first (5,
    // 0)-(10, 0) become one side, leaving four.
    EXPECT_EQ(sq.SimplifyPolyline(0.01), 1);
    EXPECT_EQ(sq.GetSegmentCount(), 4);
    EXPECT_NEAR(CCurveEntity::CurveArea(sq.GetCurve(0), true), 100.0, 1e-9);
}

// Draws n chords through n + 1 points. The remainder i % n gives the last point the very angle of
// the first, so the outline closes exactly and not just within rounding: with n = 36, i = 36
// repeats i = 0.
void AddCirclePoints(CCurveEntity& e, double cx, double cy, double r, int n, double startAngle)
{
    for (int i = 0; i <= n; ++i) {
        const double a = startAngle + 2 * M_PI * (i % n) / n;
        if (i == 0)
            e.BeginPolyline(cx + r * std::cos(a), cy + r * std::sin(a));
        else
            e.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

TEST(FitArcs, ThirtySixSegmentsOfACircleBecomeTwoHalfArcs)
{
    CCurveEntity e;
    // 36 chords of radius 50 lie within 50 (1 - cos 5 deg) = 0.19 of the circle.
    AddCirclePoints(e, 3, 4, 50, 36, 0.0);
    // The tolerance lies just above that 0.19, so each half of the outline can pass as a single
    // arc.
    e.FitArcs(0.2);
    CSegmentArray segs;
    e.GetSegments(segs, false);
    ASSERT_EQ(segs.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(segs[i]->arcFlag, 1);
        EXPECT_NEAR(segs[i]->radius, 50.0, 0.2);
        EXPECT_NEAR(std::fabs(segs[i]->sweep), M_PI, 1e-9);
    }
}

TEST(FitArcs, ACircleStartingAtItsTopKeepsItsLines)
{
    // The middle point lies straight below the start: the program appended nothing for this
    // run; the outline keeps its 36 lines instead of a gap.
    CCurveEntity e;
    // The start is (0, 50) and point 18 of 36 is (0, -50), so the two share their x, which they do
    // not in the circle fitted above.
    AddCirclePoints(e, 0, 0, 50, 36, M_PI / 2);
    e.FitArcs(0.2);
    EXPECT_EQ(e.GetSegmentCount(), 36);
    EXPECT_EQ(e.IsClosed(), 1);
}

TEST(FitArcs, FewSegmentsLargeRadiiAndArcsAreLeftAlone)
{
    CCurveEntity four;
    // Four chords stray 50 (1 - cos 45 deg) = 14.6 from their circle, far more than 0.2, besides
    // being few.
    AddCirclePoints(four, 0, 0, 50, 4, 0.3);
    four.FitArcs(0.2);
    EXPECT_TRUE(four.IsStraightPolyline());
    EXPECT_EQ(four.GetSegmentCount(), 4);
    CCurveEntity big;
    MakePolyline(big, { { 0, 0 } });
    for (int i = 1; i <= 10; ++i) {
        const double a = i * 0.0001;
        // The points lie exactly on a circle of radius 20000, about 20000 * 0.0001 = 2 apart, so
        // it is the size of the radius and not a poor fit that leaves them as lines.
        big.LineTo(20000 * std::sin(a), 20000 * (1 - std::cos(a)));
    }
    big.FitArcs(0.01);
    EXPECT_TRUE(big.IsStraightPolyline());
    CCurveEntity witharc;
    AddCirclePoints(witharc, 0, 0, 50, 36, 0.0);
    witharc.ArcThroughPoints({ 50, 0 }, { 60, 10 }, { 70, 0 });
    const int before = witharc.GetSegmentCount();
    // By default a polyline that already contains an arc is left alone as a whole; with the third
    // argument true its straight runs are fitted after all.
    witharc.FitArcs(0.2);
    EXPECT_EQ(witharc.GetSegmentCount(), before);
    witharc.FitArcs(0.2, nullptr, true);
    EXPECT_LT(witharc.GetSegmentCount(), before);
}

// Distance from p to the fitted segment: to the arc's circle where p lies within its sweep, else
// to the nearer end; to the chord for a line.
double DistanceToSegment(const CSegment& s, double px, double py)
{
    const double toStart = std::hypot(px - s.startX, py - s.startY), toEnd = std::hypot(px - s.endX, py - s.endY);
    if (s.arcFlag) {
        const double a = std::atan2(py - s.centreY, px - s.centreX);
        // The remainder lies between -pi and pi and has to be brought into the sense of the sweep.
        // For a sweep of 270 degrees and a point 200 degrees past the start it gives -160; adding
        // 360 restores 200, which is inside. Without this, points on arcs longer than half a turn
        // would be measured to an end.
        double turn = std::remainder(a - s.startAngle, 2 * M_PI);
        if (s.sweep > 0 && turn < 0)
            turn += 2 * M_PI;
        if (s.sweep < 0 && turn > 0)
            turn -= 2 * M_PI;
        if (std::fabs(turn) <= std::fabs(s.sweep))
            return std::fabs(std::hypot(px - s.centreX, py - s.centreY) - s.radius);
        return std::min(toStart, toEnd);
    }
    const double dx = s.endX - s.startX, dy = s.endY - s.startY, len2 = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the chord, held to 0 .. 1 so that a point
    // beyond an end is measured to that end. A chord of zero length takes 0 and avoids the
    // division.
    const double t = len2 > 0 ? std::clamp(((px - s.startX) * dx + (py - s.startY) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - s.startX - t * dx, py - s.startY - t * dy);
}

TEST(FitArcs, LongRunsWhoseCurvatureDriftsStayWithinTheTolerance)
{
    // Runs grow over hundreds of points while the circle through a run's ends and middle
    // drifts: every point of the input must stay within the tolerance of the fitted outline,
    // which keeps the input's ends and takes far fewer segments.
    struct Case {
        const char* name;
        double tolerance;
        std::function<CKPoint(double)> at; // over 0 .. 1
        int points;
    };
    auto foil = [](double u) {
        // A 200 mm four-digit section, 12 % thick with 2 % camber, round from the trailing
        // edge over the top and back along the bottom.
        const double b = 2 * M_PI * u, x = (1 + std::cos(b)) / 2;
        const double t = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1015 * x * x * x * x);
        // As u runs from 0 to 1, x goes from 1 to 0 and back, so b below pi adds the half
        // thickness for the top and the rest subtracts it. The camber term peaks at x = 0.5 with
        // 0.08 * 0.25 = 0.02, the 2 % named above.
        const double y = 0.08 * x * (1 - x) + (b < M_PI ? t : -t);
        return CKPoint { 200 * x, 200 * y };
    };
    // The noisy arc wobbles by 0.04 in radius, less than its tolerance of 0.05, so the noise alone
    // need not break a run.
    const Case cases[] = {
        { "section", 0.005, foil, 1000 },
        { "spiral", 0.01, [](double u) { const double a = 12 * u, r = 40 + 6 * a; return CKPoint { r * std::cos(a), r * std::sin(a) }; }, 1500 },
        { "wave", 0.01, [](double u) { return CKPoint { 300 * u, 8 * std::sin(9 * u) }; }, 800 },
        { "noisy arc", 0.05, [](double u) { const double a = 3 * u, r = 80 + 0.04 * std::sin(977 * u); return CKPoint { r * std::cos(a), r * std::sin(a) }; }, 600 },
    };
    for (const Case& c : cases) {
        std::vector<CKPoint> in;
        for (int i = 0; i <= c.points; ++i)
            in.push_back(c.at(static_cast<double>(i) / c.points));
        CCurveEntity e;
        e.BeginPolyline(in[0].x, in[0].y);
        for (size_t i = 1; i < in.size(); ++i)
            e.LineTo(in[i].x, in[i].y);
        e.FitArcs(c.tolerance);
        CSegmentArray segs;
        e.GetSegments(segs, false);
        ASSERT_GT(segs.GetSize(), 0) << c.name;
        // A quarter of the points is the limit: the section with 1000 may come to at most 249
        // segments.
        EXPECT_LT(segs.GetSize(), c.points / 4) << c.name;
        int arcs = 0;
        for (int k = 0; k < segs.GetSize(); ++k)
            arcs += segs[k]->arcFlag;
        EXPECT_GT(arcs, 0) << c.name;
        EXPECT_NEAR(segs[0]->startX, in.front().x, 1e-9) << c.name;
        EXPECT_NEAR(segs[0]->startY, in.front().y, 1e-9) << c.name;
        EXPECT_NEAR(segs[segs.GetSize() - 1]->endX, in.back().x, 1e-9) << c.name;
        EXPECT_NEAR(segs[segs.GetSize() - 1]->endY, in.back().y, 1e-9) << c.name;
        // Each point is measured to its nearest segment, so the check needs no knowledge of the
        // run that took the point in. The 1e-9 allows for rounding.
        for (size_t i = 0; i < in.size(); ++i) {
            double best = 1e300;
            for (int k = 0; k < segs.GetSize(); ++k)
                best = std::min(best, DistanceToSegment(*segs[k], in[i].x, in[i].y));
            ASSERT_LE(best, c.tolerance + 1e-9) << c.name << " point " << i;
        }
    }
}

TEST(Queries, IntersectionsReversalAndInsideTest)
{
    CCurveEntity a, b;
    a.SetLine(0, 0, 10, 10, 1);
    b.SetLine(0, 10, 10, 0, 1);
    CPointArray pts;
    a.IntersectWith(b, pts, false);
    ASSERT_EQ(pts.GetSize(), 1);
    EXPECT_NEAR(pts[0]->x, 5.0, 1e-9);

    CCurveEntity p;
    MakePolyline(p, { { 0, 0 }, { 10, 0 } });
    p.ArcThroughPoints({ 10, 0 }, { 15, 5 }, { 20, 0 });
    p.LineTo(30, 0);
    CSegmentArray before;
    p.GetSegments(before, false);
    p.ReverseEntity();
    CSegmentArray after;
    p.GetSegments(after, false);
    ASSERT_EQ(after.GetSize(), 3);
    EXPECT_EQ(after[1]->arcFlag, 1);
    // The arc is the middle one of three segments and keeps index 1 when their order turns round;
    // its sweep changes sign.
    EXPECT_NEAR(after[1]->sweep, -before[1]->sweep, 1e-12);
    EXPECT_NEAR(after[0]->startX, 30.0, 1e-12);

    CCurveEntity sq;
    sq.SetRectangle(0, 0, 10, 10, 0, 0);
    EXPECT_EQ(sq.ContainsPoint(5, 5), 1);
    EXPECT_EQ(sq.ContainsPoint(15, 5), 0);
    // A point just 1e-4 inside a side, or inside a corner as below, still counts as inside.
    EXPECT_EQ(sq.ContainsPoint(5, 1e-4), 1);
    EXPECT_EQ(sq.ContainsPoint(10 - 1e-4, 10 - 1e-4), 1);
}

TEST(Division, PointsAlongLinesCirclesAndOnePoint)
{
    CCurveEntity line;
    line.SetLine(0, 0, 100, 0, 1);
    CPointArray pts;
    // An open curve gets a point on both ends, so five points leave four gaps of 100 / 4 = 25.
    EXPECT_EQ(line.DivideIntoPoints(pts, 5), 5);
    ASSERT_EQ(pts.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(pts[i]->x, 25.0 * i, 1e-9);
    CPointArray one;
    EXPECT_EQ(line.DivideIntoPoints(one, 1), 1);
    ASSERT_EQ(one.GetSize(), 1);
    EXPECT_DOUBLE_EQ(one[0]->x, 0.0);
    CPointArray none;
    EXPECT_EQ(line.DivideIntoPoints(none, 0), 0);
    CCurveEntity circle;
    circle.SetCircle(0, 0, 10);
    CPointArray cp;
    EXPECT_EQ(circle.DivideIntoPoints(cp, 5), 5);
    ASSERT_EQ(cp.GetSize(), 5);
    // On a closed curve the last point falls on the start again, so five points mark off four
    // parts.
    EXPECT_NEAR(cp[4]->x, 10.0, 1e-9);
    EXPECT_NEAR(cp[4]->y, 0.0, 1e-9);
    CCurveEntity poly;
    MakePolyline(poly, { { 0, 0 }, { 10, 0 }, { 10, 10 } });
    CPointArray pp;
    EXPECT_EQ(poly.DivideIntoPoints(pp, 3), 3);
    ASSERT_EQ(pp.GetSize(), 3);
    // The polyline is 20 long, so the middle point at 10 falls on the corner.
    EXPECT_NEAR(pp[1]->x, 10.0, 1e-9);
    EXPECT_NEAR(pp[2]->y, 10.0, 1e-9);
}

TEST(Division, PlacePointsAlong)
{
    CVGXCurves target;
    CCurveEntity line;
    line.SetLine(0, 0, 100, 0, 1);
    // Here the number counts parts, not points, and the ends of an open line get none: four parts
    // of 100 put points at 25, 50 and 75.
    EXPECT_EQ(line.PlacePointsAlong(target, 4), 3);
    ASSERT_EQ(target.GetSize(), 3);
    double x = 0, y = 0;
    target.GetAt(1)->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 50.0, 1e-6);
    EXPECT_EQ(line.PlacePointsAlong(target, 0), 0);

    CVGXCurves corners;
    CCurveEntity sq;
    sq.SetRectangle(0, 0, 10, 10, 0, 0);
    // A closed outline gets as many points as parts, its start included. The perimeter of 40 in
    // four parts of 10 puts them on the corners.
    EXPECT_EQ(sq.PlacePointsAlong(corners, 4), 4);
    ASSERT_EQ(corners.GetSize(), 4);
    const double expected[4][2] = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    for (int i = 0; i < 4; ++i) {
        corners.GetAt(i)->GetEndPoint(0, x, y);
        EXPECT_NEAR(x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(y, expected[i][1], 1e-6) << i;
    }
    CVGXCurves empty;
    EXPECT_EQ(sq.PlacePointsAlong(empty, 0), 0);
    EXPECT_EQ(empty.GetSize(), 0);
}

}  // namespace
}  // namespace velmora
