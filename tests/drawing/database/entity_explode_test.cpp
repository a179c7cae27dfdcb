// Explode into simple entities: polylines into lines and arcs, curved kinds into their own
// polyline, profiles into their loops, texts into glyph profiles with their holes.
#include "database_test_support.h"
#include "render_support.h"

#include "drawing/database/text_entity.h"
#include "drawing/model/closed_profile.h"
#include "kernel/curves/curve.h"

#include <numbers>

namespace velmora::test {
namespace {

// Arc start angles and sweeps below are in radians, with positive sweeps running
// counter-clockwise.
constexpr double kPi = std::numbers::pi;

// The initialiser registers the environment during static initialisation, because googletest must
// know its environments before RUN_ALL_TESTS. Googletest then owns the object, so nothing here
// deletes it.
static ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);

TEST(EntityExplode, APolylineGivesItsLinesAndArcsAndStaysAsItWas)
{
    CVGXCurves d;
    CCurveEntity* p = d.NewEntity();
    p->BeginPolyline(0, 0);
    p->LineTo(10, 0);
    // A segment of no length gives nothing.
    p->LineTo(10, 0);
    // The arc about (10, 5) with radius 5 starts at angle -pi/2, which is (10, 0) where the pen
    // already stands, and sweeps half a turn to (10, 10).
    p->ArcTo(10, 5, 5, -kPi / 2, kPi, 1, 0);
    p->LineTo(0, 10);
    p->layer = 0;
    p->SetColor(3);
    p->lineStyle = 2;
    // Taken before the explode and compared at the end, to show that the source polyline is not
    // consumed.
    const int segments = p->GetSegmentCount();
    CVGXCurves target;
    EXPECT_EQ(p->ExplodeInto(target, nullptr, 0), 1);
    ASSERT_EQ(target.GetSize(), 3);
    // Kind 1 is a line and kind 4 an arc. Four segments were drawn, but the repeated (10, 0) drops
    // out, so three pieces remain in drawing order.
    const int kinds[] = { 1, 4, 1 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.GetAt(i)->kind, kinds[i]);
        EXPECT_EQ(target.GetAt(i)->color, 3);
        EXPECT_EQ(target.GetAt(i)->lineStyle, 2);
    }
    double x = 0, y = 0;
    ASSERT_EQ(target.GetAt(1)->GetEndPoint(0, x, y), 1);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    ASSERT_EQ(target.GetAt(1)->GetEndPoint(1, x, y), 1);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
    CSegment arc;
    ASSERT_EQ(target.GetAt(1)->GetSegment(arc, 0, false), 1);
    EXPECT_NEAR(arc.radius, 5, 1e-9);
    EXPECT_GT(arc.sweep, 0);
    EXPECT_EQ(p->kind, 6);
    EXPECT_EQ(p->GetSegmentCount(), segments);
}

TEST(EntityExplode, ACircleBecomesItsOwnPolylineAndAddsNothing)
{
    CVGXCurves target;
    CCurveEntity c;
    c.SetCircle(2, 3, 4);
    c.SetColor(5);
    // A result of 0 with an empty target does not mean that nothing happened: the circle itself
    // has been turned into a polyline of kind 6, so a caller must go on with the entity it passed
    // in.
    EXPECT_EQ(c.ExplodeInto(target, nullptr, 0), 0);
    EXPECT_EQ(target.GetSize(), 0);
    EXPECT_EQ(c.kind, 6);
    EXPECT_EQ(c.color, 5);
    EXPECT_EQ(c.IsClosed(), 1);
    CPointArray v;
    c.GetPolylineVertices(v, c.curve);
    ASSERT_GT(v.GetSize(), 8);
    for (int i = 0; i < v.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(v[i]->x - 2, v[i]->y - 3), 4, 1e-9);
    // Within the drawing tolerance of the circle: its area is the circle's, less the chords'.
    const double area = CCurveEntity::CurveArea(c.curve, true);
    EXPECT_LT(area, kPi * 16);
    // Chords with sagitta s on radius r lose about 4s/(3r) of the area, so the bound 2s/r with r =
    // 4 leaves some room.
    EXPECT_GT(area, kPi * 16 * (1 - 2 * DrawingTolerance() / 4));
}

TEST(EntityExplode, AProfileWithTwoHolesGivesThreePolylines)
{
    CCurveEntity outer, hole1, hole2;
    outer.SetCircle(0, 0, 20);
    hole1.BeginPolyline(-5, 0);
    // The pen starts at (-5, 0), which is angle 0 on the circle of radius 3 about (-8, 0). Two
    // half turns bring it back there and close the loop.
    hole1.ArcTo(-8, 0, 3, 0.0, kPi, 1, 0);
    hole1.ArcTo(-8, 0, 3, kPi, kPi, 1, 0);
    hole2.BeginPolyline(5, -2);
    hole2.LineTo(9, -2);
    hole2.LineTo(9, 2);
    hole2.LineTo(5, 2);
    hole2.LineTo(5, -2);
    CVGXCurves d;
    CCurveEntity* p = d.NewEntity();
    ASSERT_EQ(p->SetProfile(outer, true, false, false), 1);
    ASSERT_EQ(p->AddHole(hole1, true, false, false), 1);
    ASSERT_EQ(p->AddHole(hole2, true, false, false), 1);
    p->layer = 0;
    p->SetColor(4);
    CVGXCurves target;
    EXPECT_EQ(p->ExplodeInto(target, nullptr, 0), 1);
    ASSERT_EQ(target.GetSize(), 3);
    // The target holds the outline first and then the holes in the order they were added. The 4 by
    // 4 square gives 16, and the one per cent margin covers the chords of the round loops.
    const double areas[] = { kPi * 400, kPi * 9, 16 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.GetAt(i)->kind, 6);
        EXPECT_EQ(target.GetAt(i)->color, 4);
        EXPECT_EQ(target.GetAt(i)->layer, 0);
        EXPECT_NEAR(CCurveEntity::CurveArea(target.GetAt(i)->curve, true), areas[i], areas[i] * 0.01);
    }
    // Unlike the circle above, the profile keeps its kind and its loops go to the target as new
    // entities.
    EXPECT_EQ(p->kind, 12);
}

// One character and the number of inner loops that its glyph must have.
struct CGlyphCase {
    const char* text;
    int holes;
};

TEST(EntityExplode, TextsBecomeGlyphProfilesWithTheirHoles)
{
    // The letter "l" covers the glyph without a hole, where the member loop below runs zero times.
    const CGlyphCase cases[] = { { "8", 2 }, { "o", 1 }, { "B", 2 }, { "l", 0 } };
    for (const CGlyphCase& c : cases) {
        CTextStyle style("Prova");
        style.m_strFace = "Arial";
        CCurveEntity text;
        text.MakeText(c.text, PenAt(10, 20), 0.0, 0.0, 10.0, 2, style);
        text.SetColor(1);
        text.layer = 0;
        CVGXCurves target;
        EXPECT_EQ(text.ExplodeInto(target, nullptr, 0), 1) << c.text;
        ASSERT_EQ(target.GetSize(), 1) << c.text;
        CCurveEntity* g = target.GetAt(0);
        EXPECT_EQ(g->kind, 12);
        EXPECT_EQ(g->GetProfileMemberCount(), c.holes) << c.text;
        EXPECT_EQ(g->color, 1);
        // The text's colour 1 must become the fill colour as well as the outline colour of the
        // glyph.
        EXPECT_EQ(g->GetFillColor(), 1);
        // Outline and holes must run in opposite directions, the outline counter-clockwise and
        // each hole clockwise.
        EXPECT_TRUE(CCurveEntity::IsCounterClockwise(g->curve));
        for (int i = 0; i < g->GetProfileMemberCount(); ++i)
            EXPECT_FALSE(CCurveEntity::IsCounterClockwise(g->GetProfileMember(i)->curve)) << c.text;
        // The glyph stands where the text is drawn: on its baseline, inside its outline.
        const CViewExtents box = text.GetExtents(), glyph = g->GetExtents();
        EXPECT_GT(glyph.left, box.left - 0.2) << c.text;
        EXPECT_LT(glyph.right, box.right + 0.2) << c.text;
        EXPECT_NEAR(glyph.bottom, 20.0, 0.25) << c.text;
        // The low "o" and the tall "8", "B" and "l" share these bounds: the top must lie between 4
        // and 10 units above the baseline at y = 20.
        EXPECT_GT(glyph.top, 20.0 + 4.0) << c.text;
        EXPECT_LT(glyph.top, 20.0 + 10.0) << c.text;
    }
}

}  // namespace
}  // namespace velmora::test
