// Closed profiles: making them, the hole admission, the label point, copies and the member
// passes of simplification, arc fitting and intersection.
#include "drawing/model/closed_profile.h"

#include "drawing_test_support.h"
#include "support/recording_reporter.h"

#include <cmath>

namespace velmora {
namespace {

using test::MakePolyline;

// Builds closed profiles from squares, circles and polylines and checks what the entity reports
// back. Most tests go the same way: SetProfile turns an outline into the profile, AddHole admits
// further members, and the test then reads segments, members, label point or hits. Square and
// SquareProfile supply the common geometry, the outline being 0..100 on both axes. Adding a hole
// changes the state that later calls see, so the order of steps within a test matters.
void Square(CCurveEntity& e, double x0, double y0, double x1, double y1)
{
    MakePolyline(e, { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 }, { x0, y0 } });
}

// A failed ASSERT here returns from this helper only, and the calling test goes on with whatever
// the profile then holds. The outline is local, so the profile must not depend on it after the
// return.
void SquareProfile(CCurveEntity& profile)
{
    CCurveEntity outline;
    Square(outline, 0, 0, 100, 100);
    ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
}

TEST(ClosedProfile, FromACircleTheOutlineIsTwoHalfArcs)
{
    CCurveEntity circle, profile;
    circle.SetCircle(3, 4, 5);
    ASSERT_EQ(profile.SetProfile(circle, true, false, false), 1);
    EXPECT_EQ(profile.kind, 12);
    ASSERT_NE(profile.Profile(), nullptr);
    ASSERT_EQ(profile.GetSegmentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CSegment s;
        ASSERT_TRUE(profile.GetSegment(s, i, true));
        EXPECT_TRUE(s.arcFlag);
        EXPECT_NEAR(s.radius, 5, 1e-9);
        // Two halves of pi each make the full turn; fabs leaves the direction of travel open.
        EXPECT_NEAR(std::fabs(s.sweep), M_PI, 1e-9);
    }
    EXPECT_NEAR(CCurveEntity::CurveArea(profile.curve, true), M_PI * 25, 1e-6);
}

TEST(ClosedProfile, AFigureEightIsRefusedAndLeavesAnEmptyEntity)
{
    CCurveEntity eight, profile;
    // The edges cross twice: (0,0)-(10,10) meets (10,0)-(0,10) at (5,5), and (10,10)-(20,0) meets
    // (20,10)-(10,0) at (15,5).
    MakePolyline(eight, { { 0, 0 }, { 10, 10 }, { 20, 0 }, { 20, 10 }, { 10, 0 }, { 0, 10 }, { 0, 0 } });
    EXPECT_EQ(profile.SetProfile(eight, true, false, false), 0);
    EXPECT_EQ(profile.kind, 0);
    EXPECT_EQ(profile.curve, nullptr);
    EXPECT_EQ(profile.kindData, nullptr);
    // Unchecked, the same outline is taken as it stands.
    EXPECT_EQ(profile.SetProfile(eight, false, false, false), 1);
}

TEST(ClosedProfile, HolesThatCrossContainOrLieInsideAnotherAreRefused)
{
    CCurveEntity profile;
    SquareProfile(profile);
    CCurveEntity first;
    Square(first, 40, 40, 60, 60);
    ASSERT_EQ(profile.AddHole(first, true, false, false), 1);
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int accepted;
    } cases[] = {
        { "crosses the outline", 90, 40, 110, 60, 0 },
        { "contains the hole", 30, 30, 70, 70, 0 },
        { "inside the hole", 45, 45, 55, 55, 0 },
        { "crosses the hole", 50, 50, 70, 70, 0 },
        { "beside the hole", 10, 10, 20, 20, 1 },
    };
    // The cases share one profile, so a hole wrongly admitted would also change the outcome of the
    // cases after it. The accepted one therefore stands last.
    for (const Case& c : cases) {
        CCurveEntity hole;
        Square(hole, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(profile.AddHole(hole, true, false, false), c.accepted) << c.what;
    }
    // The first hole and the one beside it; the outline itself is not counted.
    EXPECT_EQ(profile.GetProfileMemberCount(), 2);
    // An open polyline is no hole.
    CCurveEntity open;
    MakePolyline(open, { { 10, 70 }, { 20, 70 }, { 20, 80 } });
    EXPECT_EQ(profile.AddHole(open, true, false, false), 0);
}

TEST(ClosedProfile, ARingIsLabelledBetweenTheOutlineAndTheHole)
{
    CCurveEntity profile;
    SquareProfile(profile);
    const CPenPoint centre = profile.GetLabelPoint();
    EXPECT_EQ(centre.pen, 1);
    EXPECT_NEAR(centre.x, 50, 1e-9);
    EXPECT_NEAR(centre.y, 50, 1e-9);
    CCurveEntity hole;
    Square(hole, 40, 40, 60, 60);
    ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
    // The hole took the centre: the label is found again.
    EXPECT_NE(profile.Profile()->labelPoint.pen, 1);
    // At y = 50 the boundaries lie at x = 0, 40, 60 and 100. The label takes the middle of the
    // left span, (0 + 40) / 2 = 20.
    const CPenPoint ring = profile.GetLabelPoint();
    EXPECT_EQ(ring.pen, 1);
    EXPECT_NEAR(ring.x, 20, 1e-9);
    EXPECT_NEAR(ring.y, 50, 1e-9);
    EXPECT_EQ(profile.IsInProfileArea(50, 50), 0);
    EXPECT_EQ(profile.IsInProfileArea(20, 50), 1);
}

TEST(ClosedProfile, ALabelThatCannotBePlacedIsReportedOnceAndLeftInvalid)
{
    test::RecordingReporter reporter;
    CCurveEntity profile;
    SquareProfile(profile);
    // A member round the whole outline (unchecked) leaves the profile no area.
    CCurveEntity cover;
    Square(cover, -10, -10, 110, 110);
    ASSERT_EQ(profile.AddHole(cover, false, false, false), 1);
    EXPECT_EQ(profile.ComputeLabelPoint(), 0);
    EXPECT_NE(profile.GetLabelPoint().pen, 1);
    EXPECT_NE(profile.GetLabelPoint().pen, 1);
    // One failed computation and two reads of the invalid label give a single message between
    // them.
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].id, kMsgNoLabelPoint);
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Plain);
}

TEST(ClosedProfile, CopiesOwnTheirMembersAndResetFreesThem)
{
    CCurveEntity profile;
    SquareProfile(profile);
    CCurveEntity hole;
    Square(hole, 40, 40, 60, 60);
    profile.AddHole(hole, true, false, false);
    profile.SetFillColor(3);
    profile.SetHatchPattern(2);
    CCurveEntity copy;
    copy.CopyFrom(profile);
    ASSERT_EQ(copy.GetProfileMemberCount(), 1);
    EXPECT_NE(copy.GetProfileMember(0), profile.GetProfileMember(0));
    // Separate member objects are not enough: with a shared curve, resetting the source would take
    // the copy's segments away.
    EXPECT_NE(copy.GetProfileMember(0)->curve, profile.GetProfileMember(0)->curve);
    EXPECT_EQ(copy.GetFillColor(), 3);
    EXPECT_EQ(copy.GetHatchPattern(), 2);
    profile.Reset(false, false);
    EXPECT_EQ(profile.GetProfileMemberCount(), 0);
    EXPECT_EQ(profile.GetFillColor(), -1);
    EXPECT_EQ(copy.GetProfileMember(0)->GetSegmentCount(), 4);
}

TEST(ClosedProfile, MembersTakePartInIntersectionSimplificationAndArcFitting)
{
    CCurveEntity outline, profile;
    // (50,0) and (100,50) lie on straight sides, so the six segments can shrink to four. The hole
    // has the same surplus at (50,40) and (40,50).
    MakePolyline(outline, { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 50 }, { 100, 100 }, { 0, 100 }, { 0, 0 } });
    ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
    CCurveEntity hole;
    MakePolyline(hole, { { 40, 40 }, { 50, 40 }, { 60, 40 }, { 60, 60 }, { 40, 60 }, { 40, 50 }, { 40, 40 } });
    ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
    CCurveEntity line;
    // The height 50.5 misses the vertices at (100,50) and (40,50), so each side is crossed
    // cleanly: x = 0, 40, 60 and 100, four hits.
    line.SetLine(-10, 50.5, 110, 50.5, 1);
    CPointArray hits;
    line.IntersectWith(profile, hits, false);
    EXPECT_EQ(hits.GetSize(), 4);
    ASSERT_EQ(profile.SimplifyProfile(DrawingTolerance()), 1);
    EXPECT_EQ(profile.GetSegmentCount(), 4);
    EXPECT_EQ(profile.GetProfileMember(0)->GetSegmentCount(), 4);
    // A round hole of many chords becomes arcs.
    CCurveEntity round;
    // Starts at angle 0 of a circle of radius 10 round (70,20). Steps of pi/36 are 5 degrees, so
    // 72 chords come back to the start. The circle reaches up to y = 30, clear of the first hole
    // at y = 40.
    round.BeginPolyline(80, 20);
    for (int i = 1; i <= 72; ++i)
        round.LineTo(70 + 10 * std::cos(i * M_PI / 36), 20 + 10 * std::sin(i * M_PI / 36));
    ASSERT_EQ(profile.AddHole(round, true, false, false), 1);
    profile.FitArcs(DrawingTolerance(), nullptr, false);
    // Members keep the order of adding: 0 is the square hole, 1 the round one.
    CCurveEntity* fitted = profile.GetProfileMember(1);
    EXPECT_LE(fitted->GetSegmentCount(), 4);
    EXPECT_EQ(fitted->IsStraightPolyline(), 0);
}

TEST(ClosedProfile, MakeCircleRefusesAVanishingRadius)
{
    CCurveEntity e;
    double r = 0;
    EXPECT_EQ(e.MakeCircle(CPenPoint { 1, 2, 1, 0, 0, 0 }, 0.0, &r), 0);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.MakeCircle(CPenPoint { 1, 2, 1, 0, 0, 0 }, 2.5, &r), 1);
    EXPECT_EQ(e.kind, 5);
    EXPECT_EQ(r, 2.5);
    // The circumference is 2 * pi * 2.5 = 5 * pi.
    EXPECT_NEAR(e.GetLength(), 5 * M_PI, 1e-9);
}

}  // namespace
}  // namespace velmora
