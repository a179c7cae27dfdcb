// The annotation kinds 19-23 and 26: radial, angular and ordinate dimensions, leaders, tolerance
// frames and attribute texts, hand-computed; their copies and the transforms' round trips.
#include "annotation_test_support.h"
#include "database_test_support.h"
#include "render_support.h"

#include "drawing/database/render_context.h"
#include "kernel/curves/curve.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace velmora {
namespace {

using test::Pt;

// The initialiser registers the environment before main runs, which GoogleTest needs for SetUp to
// be called ahead of the first test. The framework takes ownership, so the pointer must not be
// deleted here.
static ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kPi = std::numbers::pi;

// Collects the texts in the order they were generated and passes over generated entities without
// text data. The geometry must have been built first, because d.generated is used without a null
// check.
std::vector<std::string> TextsOf(const CDimensionData& d)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.generated->GetSize(); ++i)
        if (const CTextData* t = TextDataOf(*d.generated->GetAt(i)))
            out.push_back(t->text);
    return out;
}

// The index counts all generated entities, so it differs from an index into TextsOf once an entity
// without text lies in between. The pointer refers to data held by d.generated; fetch it again
// after each rebuild, as the tests do.
const CTextData* TextAt(const CDimensionData& d, int i)
{
    return TextDataOf(*d.generated->GetAt(i));
}

// A line's end points in drawing coordinates, with the record list's origin already added.
struct CLineRecord {
    double x1, y1, x2, y2;
};

// Records hold coordinates relative to their list's origin. Adding it back lets the tests compare
// with drawing positions; without it the results would be right only for lists whose origin is (0,
// 0). Other record kinds are left out.
std::vector<CLineRecord> LinesOf(const CDrawRecordList& list)
{
    std::vector<CLineRecord> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CDrawRecord& r = list.GetAt(i);
        if (r.kind == kRecLine)
            out.push_back({ r.x1 + list.OriginX(), r.y1 + list.OriginY(), r.x2 + list.OriginX(),
                r.y2 + list.OriginY() });
    }
    return out;
}

// ---- radial ----

TEST(RadialDimension, DiameterShowsTwiceTheRadiusAfterTheSignAndRadiusAfterR)
{
    CRenderContext rc;
    for (bool diameter : { true, false }) {
        CCurveEntity e;
        CRadialDimData& d = test::MakeRadial(e, Pt(0, 0), 5.0, Pt(20, 0), diameter);
        ASSERT_EQ(BuildRadialDimGeometry(e, rc), 1);
        EXPECT_DOUBLE_EQ(d.measured, diameter ? 10.0 : 5.0);
        const auto texts = TextsOf(d);
        ASSERT_EQ(texts.size(), 1u);
        // The sign and the digits are separate strings because a hex escape takes in every hex
        // digit that follows, so "\xD810" would be read as one character. Just the beginning is
        // compared, which leaves room for decimals.
        const std::string expected = diameter ? std::string("\xD8") + "10" : std::string("R5");
        EXPECT_EQ(texts[0].substr(0, expected.size()), expected) << texts[0];
    }
}

TEST(RadialDimension, LeaderEndInsideTheCircleTurnsTheTextBackTowardsTheCentre)
{
    CCurveEntity e;
    CRadialDimData& d
        = test::MakeRadial(e, Pt(1, 2), 10.0, Pt(1 + 4 * std::cos(0.5), 2 + 4 * std::sin(0.5)), false);
    EXPECT_NEAR(d.leaderLength, 4.0, 1e-12);
    EXPECT_NEAR(d.angle, 0.5, 1e-12);
    CDimTextBlock block;
    BuildTextBlock(*d.style, d.textOverride, d.measured, true, block);
    // The middle of the text lies one gap and half the block's width back from the leader end, so
    // the box stops a gap short of it. The block is built again here with the dimension's own
    // inputs to get that width.
    const double back = d.style->m_fTextGap + block.widths[kDimBlock] / 2;
    // With an empty block the offset would shrink to the gap and the checks below would prove
    // little.
    ASSERT_GT(block.widths[kDimBlock], 1.0);
    const CPenPoint p2 = GetRadialDimLeaderPoint(e);
    EXPECT_NEAR(d.textPosition.x, p2.x - back * std::cos(0.5), 1e-9);
    EXPECT_NEAR(d.textPosition.y, p2.y - back * std::sin(0.5), 1e-9);
}

TEST(RadialDimension, AlignmentTwoPutsAHorizontalTextBesideTheLeaderEndAwayFromTheCentre)
{
    // cos(0.6) is positive and cos(2.5) negative, so the leader end falls once on each side of the
    // centre.
    for (double angle : { 0.6, 2.5 }) {
        CCurveEntity e;
        e.kind = 21;
        auto data = std::make_unique<CRadialDimData>();
        data->radius = 3.0;
        data->style->m_nTextAlignment = 2;
        // The reference is taken before ownership moves to the entity. Moving a unique_ptr doesn't
        // move the object, so d stays valid.
        CRadialDimData& d = *data;
        e.kindData = std::move(data);
        SetRadialDimPoint(e, Pt(8 * std::cos(angle), 8 * std::sin(angle)));
        CDimTextBlock block;
        BuildTextBlock(*d.style, d.textOverride, d.measured, true, block);
        // From the leader end to the middle of the text: a leader two arrow sizes long, then the
        // gap, then half the block's width. The last check takes the two arrow sizes off again to
        // get the distance from leader to text.
        const double m = (2 * d.style->m_fArrowSize + d.style->m_fTextGap) + block.widths[kDimBlock] / 2;
        EXPECT_EQ(d.textAngle, 0.0);
        const CPenPoint p2 = GetRadialDimLeaderPoint(e);
        EXPECT_NEAR(d.textPosition.x, p2.x + (p2.x > 0 ? m : -m), 1e-9);
        EXPECT_NEAR(d.textPosition.y, p2.y, 1e-12);
        // The leader runs from the leader end to the text box.
        EXPECT_NEAR(d.leaderStart.x, p2.x, 1e-12);
        EXPECT_NEAR(std::fabs(d.leaderEnd.x - d.textPosition.x), m - 2 * d.style->m_fArrowSize, 1e-9);
    }
}

TEST(RadialDimension, CentreMarkModeTwoDrawsSixLinesReachingRadiusPlusSize)
{
    CCurveEntity e;
    CRadialDimData& d = test::MakeRadial(e, Pt(3, -4), 10.0, Pt(3, 16), false);
    d.style->m_nCentreMark = 2;
    d.style->m_fCentreMarkSize = 1.0f;
    // The style was changed directly, which updates nothing by itself; the layout has to be
    // regenerated before the geometry is built.
    RegenerateRadialDim(e);
    CRenderContext rc;
    ASSERT_EQ(BuildRadialDimGeometry(e, rc), 1);
    const auto lines = LinesOf(*d.extRecords);
    ASSERT_EQ(lines.size(), 6u);
    double reach = 0.0;
    // The lines run along the axes through the centre (3, -4), so for their ends |dx| + |dy|
    // equals the distance from it. The farthest is radius plus mark size, 10 + 1 = 11.
    for (const CLineRecord& l : lines)
        for (double v :
            { std::fabs(l.x1 - 3) + std::fabs(l.y1 + 4), std::fabs(l.x2 - 3) + std::fabs(l.y2 + 4) })
            reach = std::max(reach, v);
    EXPECT_NEAR(reach, 11.0, 1e-5);
    // The mark lines come last: a cross of half size 1.
    EXPECT_NEAR(lines[4].x1, 2.0, 1e-5);
    EXPECT_NEAR(lines[4].x2, 4.0, 1e-5);
    EXPECT_NEAR(lines[5].y1, -5.0, 1e-5);
    EXPECT_NEAR(lines[5].y2, -3.0, 1e-5);
}

TEST(RadialDimension, ATextPlacedByTheUserStaysThroughRegeneration)
{
    CCurveEntity e;
    CRadialDimData& d = test::MakeRadial(e, Pt(0, 0), 4.0, Pt(9, 0), false);
    // With textPlaced set, regeneration keeps the position given here. The leader is still worked
    // out anew: it starts at the leader end x = 9 and runs right towards the text at x = 20.
    d.textPlaced = 1;
    d.textPosition = Pt(20, 7);
    RegenerateRadialDim(e);
    EXPECT_EQ(d.textPosition.x, 20.0);
    EXPECT_EQ(d.textPosition.y, 7.0);
    EXPECT_EQ(d.leaderStart.x, 9.0);
    EXPECT_GT(d.leaderEnd.x, 9.0);
}

// ---- angular ----

TEST(AngularDimension, ThePointAcrossTheVertexMeasuresTheOtherAngle)
{
    CCurveEntity e;
    // The legs lie along the positive x and y axes. A point at (3, 3) is between them and measures
    // 90 degrees with radius sqrt(18); the point (-3, -3) then measures the remaining 270 and sets
    // swapped.
    CAngularDimData& d = test::MakeAngular(e, Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(0, 10), 0, Pt(3, 3));
    EXPECT_NEAR(d.measured, kPi / 2, 1e-12);
    EXPECT_NEAR(d.radius, std::hypot(3, 3), 1e-12);
    SetAngularDimPoint(e, Pt(-3, -3));
    EXPECT_NEAR(d.measured, 2 * kPi - kPi / 2, 1e-12);
    EXPECT_EQ(d.swapped, 1);
    // The grip point lies a third of the way along the arc from the first leg.
    const CPenPoint g = AngularDimGripPoint(e);
    const double b = std::atan2(g.y, g.x);
    // atan2 gives angles from -pi to pi, so the result is first wrapped to lie at or above a1. For
    // the 270 degree arc the grip is then 90 degrees past the first leg.
    EXPECT_NEAR(WrapAngleFrom(b, d.a1) - d.a1, d.measured / 3, 1e-12);
}

TEST(AngularDimension, ParallelLegsKeepTheVertexOrTakeTheMidpointOfTheirStarts)
{
    CCurveEntity e;
    CAngularDimData& d = test::MakeAngular(e, Pt(0, 0), Pt(10, 0), Pt(2, 4), Pt(12, 4), 2, Pt(5, 6));
    // The legs run along y = 0 and y = 4 and never cross. The vertex is the midpoint of their
    // starts (0, 0) and (2, 4), which is (1, 2).
    EXPECT_NEAR(d.vertex.x, 1.0, 1e-12);
    EXPECT_NEAR(d.vertex.y, 2.0, 1e-12);
    // Parallel legs offer no crossing to replace a vertex that is already there, so placing the
    // point again must leave it alone.
    d.vertex = Pt(-3, 8);
    SetAngularDimPoint(e, Pt(5, 6));
    EXPECT_EQ(d.vertex.x, -3.0);
    EXPECT_EQ(d.vertex.y, 8.0);
}

TEST(AngularDimension, CrossingLegsMeasureTheSectorOfThePointAndTheModifierTheOpposite)
{
    // Legs along the axes crossing at (5, 5), given pointing every way.
    CCurveEntity e;
    CAngularDimData& d = test::MakeAngular(e, Pt(9, 5), Pt(1, 5), Pt(5, 0), Pt(5, 9), 2, Pt(7, 7));
    EXPECT_NEAR(d.vertex.x, 5.0, 1e-12);
    EXPECT_NEAR(d.vertex.y, 5.0, 1e-12);
    EXPECT_NEAR(d.measured, kPi / 2, 1e-12);
    // The middle of the measured sector should point at (7, 7) as seen from (5, 5), that is at 45
    // degrees.
    const double mid = d.a1 + d.measured / 2;
    EXPECT_NEAR(std::cos(mid), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::sin(mid), std::sqrt(0.5), 1e-12);
    for (auto [qx, qy] : { std::pair { 3.0, 7.0 }, std::pair { 3.0, 3.0 }, std::pair { 7.0, 3.0 } }) {
        SetAngularDimPoint(e, Pt(qx, qy));
        EXPECT_NEAR(d.measured, kPi / 2, 1e-12);
        const double m = d.a1 + d.measured / 2;
        // A positive dot product means that the sector faces the point. For (3, 7) the right
        // sector gives about 2.83, a neighbouring one 0 and the opposite one a negative value, so
        // a wrong choice can't pass.
        EXPECT_GT(std::cos(m) * (qx - 5) + std::sin(m) * (qy - 5), 0.0) << qx << " " << qy;
    }
    // Only an interactive caller's modifier asks for the opposite angle.
    SetAngularDimPoint(e, Pt(7, 7), true);
    EXPECT_NEAR(d.measured, 1.5 * kPi, 1e-12);
    // The modifier holds for one call: placing the point without it returns to 90 degrees.
    SetAngularDimPoint(e, Pt(7, 7));
    EXPECT_NEAR(d.measured, kPi / 2, 1e-12);
}

TEST(AngularDimension, FitModeThreeWithAWideTextPutsTextAndArrowsOutsideAndExtendsTheArc)
{
    CCurveEntity e;
    e.kind = 20;
    auto data = std::make_unique<CAngularDimData>();
    // Seen from the origin these points are atan(0.1), about 0.1 rad, apart. At a radius near 5
    // the arc is just half a unit long, which leaves little room for text.
    data->p1 = Pt(10, 0);
    data->p3 = Pt(10, 1);
    data->style->m_nFitMode = 3;
    CAngularDimData& d = *data;
    e.kindData = std::move(data);
    SetAngularDimPoint(e, Pt(5, 0.2));
    // Two arrow sizes are a length along the arc; dividing by the radius turns them into an angle.
    // The arc is extended by that much before a1 and after a2.
    const double dd = 2.0 * d.style->m_fArrowSize / d.radius;
    EXPECT_NEAR(d.gap1, d.a1 - dd, 1e-12);
    EXPECT_NEAR(d.gap2, d.a2 + dd, 1e-12);
    // Outside beyond the second leg, horizontal.
    EXPECT_EQ(d.textAngle, 0.0);
    EXPECT_GT(std::atan2(d.textPosition.y, d.textPosition.x), d.a2);
}

// ---- ordinate ----

TEST(OrdinateDimension, AnXOrdinateRunsUpJogsAndEntersTheText)
{
    CCurveEntity e;
    COrdinateDimData& d = test::MakeOrdinate(e, Pt(20, 0), Pt(5, 3), Pt(8, 40), 1);
    // The value is the distance in x from origin to feature, |5 - 20| = 15, without a sign.
    EXPECT_DOUBLE_EQ(GetOrdinateDimValue(e), 15.0);
    EXPECT_DOUBLE_EQ(d.textAngle, kPi / 2);
    CPointArray v;
    e.GetPolylineVertices(v, e.curve);
    ASSERT_EQ(v.GetSize(), 4);
    const double A = d.style->m_fArrowSize, o = d.style->m_fExtOffset;
    CDimTextBlock block;
    BuildTextBlock(*d.style, d.textOverride, d.measured, true, block);
    // The text turned upright: the box's half width along y is g + W/2.
    const double entry = 40 - (d.style->m_fTextGap + block.widths[kDimBlock] / 2);
    EXPECT_NEAR(v[0]->x, 5, 1e-12);
    EXPECT_NEAR(v[0]->y, 3 + o, 1e-12);
    // The leader stays at the feature's x = 5 up to two arrow sizes below the text, shifts to the
    // text's x = 8 within the next arrow size, and covers the last one straight up.
    EXPECT_NEAR(v[1]->x, 5, 1e-12);
    EXPECT_NEAR(v[1]->y, entry - 2 * A, 1e-9);
    EXPECT_NEAR(v[2]->x, 8, 1e-9);
    EXPECT_NEAR(v[2]->y, entry - A, 1e-9);
    EXPECT_NEAR(v[3]->x, 8, 1e-9);
    EXPECT_NEAR(v[3]->y, entry, 1e-9);
}

TEST(OrdinateDimension, AYOrdinateToTheLeftReadsHorizontallyAndOnAxisIsStraight)
{
    CCurveEntity e;
    // A y ordinate measures |3 - 10| = 7. The text is at the feature's own height, so there is
    // nothing to jog over and the vertices all keep y = 3.
    COrdinateDimData& d = test::MakeOrdinate(e, Pt(0, 10), Pt(5, 3), Pt(-30, 3), 2);
    EXPECT_DOUBLE_EQ(d.measured, 7.0);
    EXPECT_EQ(d.textAngle, 0.0);
    CPointArray v;
    e.GetPolylineVertices(v, e.curve);
    for (int i = 0; i < v.GetSize(); ++i)
        EXPECT_NEAR(v[i]->y, 3.0, 1e-12);
    EXPECT_LT(v[v.GetSize() - 1]->x, v[0]->x);
}

TEST(OrdinateDimension, AnUnknownModeKeepsItsValueDrawsNoLeaderAndIsWrittenBackUnchanged)
{
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    COrdinateDimData& o = test::MakeOrdinate(*e, Pt(0, 0), Pt(5, 3), Pt(9, 9), 5);
    // 42 differs from the 5 or 3 that an x or y reading of this feature would give, so any
    // recalculation would show.
    o.measured = 42.0;
    RegenerateOrdinateDim(*e);
    EXPECT_EQ(o.measured, 42.0);
    EXPECT_EQ(e->curve, nullptr);
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    // The reloaded drawing must save to the same bytes, which shows that the unknown mode is
    // neither corrected nor dropped on the way.
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    EXPECT_EQ(test::SaveBytes(back), bytes);
    EXPECT_EQ(OrdinateDimOf(*back.GetAt(0))->mode, 5);
    test::ImageCanvas c(100, 100, 2.0);
    back.Draw(c.rc);
    EXPECT_EQ(c.Inked(), 0);
}

// ---- leaders ----

TEST(Leader, PointingRightTheFirstLineHangsFromTheGapRightOfTheEnd)
{
    CCurveEntity e;
    CLeaderData& l = test::MakeLeader(e, { { 0, 0 }, { 10, 5 }, { 20, 5 } }, { "Prima", "Seconda" });
    l.format.rightAttachment = 0;
    // MakeLeader has already laid the text out, so the changed attachment takes effect only after
    // regeneration.
    RegenerateLeader(e);
    ASSERT_EQ(BuildLeaderGeometry(e, nullptr), 1);
    ASSERT_EQ(l.generated->GetSize(), 2);
    const CTextData* t = TextAt(l, 0);
    EXPECT_EQ(t->justification, 7);
    // The last stretch runs right to (20, 5). The first line is inserted one gap beyond it at the
    // same height, and the second comes lower.
    EXPECT_NEAR(t->insertX, 20 + l.style->m_fTextGap, 1e-12);
    EXPECT_NEAR(t->insertY, 5, 1e-12);
    EXPECT_LT(TextAt(l, 1)->insertY, 5.0);
}

TEST(Leader, PointingLeftTheLinesAlignRightOrAsALeftBlock)
{
    CCurveEntity e;
    CLeaderData& l
        = test::MakeLeader(e, { { 30, 0 }, { 20, 5 }, { 10, 5 } }, { "Uno", "Una riga lunga", "Tre" });
    ASSERT_EQ(BuildLeaderGeometry(e, nullptr), 1);
    const double g = l.style->m_fTextGap;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextAt(l, i)->justification, 12);
        // The lines differ in length, yet their right edges must all meet one gap left of the
        // leader's end at x = 10.
        EXPECT_NEAR(l.generated->GetAt(i)->GetExtents().right, 10 - g, 1e-6);
    }
    l.format.leftBlockAlignment = 1;
    RegenerateLeader(e);
    ASSERT_EQ(BuildLeaderGeometry(e, nullptr), 1);
    double widest = 0.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextAt(l, i)->justification, 10);
        // In block form the lines share a left edge instead, so their right edges differ. The
        // widest line alone reaches the gap, which is why the maximum is compared.
        EXPECT_NEAR(TextAt(l, i)->insertX, TextAt(l, 0)->insertX, 1e-12);
        widest = std::max(widest, l.generated->GetAt(i)->GetExtents().right);
    }
    EXPECT_NEAR(widest, 10 - g, 1e-6);
}

TEST(Leader, UnderlineWrapsOnlyTheLastLineAndAttachmentsMoveTheBlock)
{
    CCurveEntity e;
    CLeaderData& l = test::MakeLeader(e, { { 0, 0 }, { 10, 0 } }, { "a", "b", "c" });
    l.format.underline = 1;
    RegenerateLeader(e);
    BuildLeaderGeometry(e, nullptr);
    // The %%u codes switch underlining on and off inside the text. They are part of the generated
    // string, so they appear in the comparison.
    EXPECT_EQ(TextsOf(l), (std::vector<std::string> { "a", "b", "%%uc%%u" }));
    double pitch = 0.0;
    {
        // One line is laid out alone with the leader's height and style to learn the line pitch,
        // which keeps the expected values free of font measurements.
        CCurveEntity t;
        t.MakeText("a", Pt(0, 0), 0, 0, l.style->m_fTextHeight, 10, l.style->m_TextStyle);
        pitch = t.GetExtents().Height();
    }
    struct Case {
        std::int16_t attachment;
        int justification;
        double firstY;
    };
    // The leader ends at y = 0 and the block has three lines. Attachment 1 puts the first line
    // there; 3 puts the last one there, so the first is 2 pitches up. With 2 the block is centred
    // and begins half of its 3 pitches up. Attachment 4 has the same height as 3 but another
    // justification.
    for (const Case& c : { Case { 1, 10, 0.0 }, Case { 2, 7, 1.5 * pitch }, Case { 3, 10, 2 * pitch },
             Case { 4, 13, 2 * pitch } }) {
        l.format.rightAttachment = c.attachment;
        RegenerateLeader(e);
        BuildLeaderGeometry(e, nullptr);
        EXPECT_EQ(TextAt(l, 0)->justification, c.justification) << c.attachment;
        EXPECT_NEAR(TextAt(l, 0)->insertY, c.firstY, 1e-9) << c.attachment;
    }
}

TEST(Leader, NoPointDrawsNothingAndOnePointNoArrowhead)
{
    test::ImageCanvas none(100, 100, 2.0);
    CVGXCurves d;
    test::MakeLeader(*d.NewEntity(), {}, { "testo" });
    d.Draw(none.rc);
    EXPECT_EQ(none.Inked(), 0);
    CVGXCurves one;
    CLeaderData& l = test::MakeLeader(*one.NewEntity(), { { 10, 20 } }, { "x" });
    // A single point gives the leader no direction. With both a text and a tolerance attached,
    // drawing must still return 1.
    l.tolerance = std::make_unique<CToleranceRecord>(test::OneCellPair());
    test::ImageCanvas c(100, 100, 2.0);
    EXPECT_EQ(DrawLeader(*one.GetAt(0), c.rc), 1);
}

// ---- tolerance frames ----

TEST(ToleranceFrame, OneSymbolAndOneValueMakeOneRowOfTwoCellsWithOneInnerLine)
{
    CCurveEntity e;
    CDimStyle style;
    MakeToleranceFrame(e, Pt(2, 3), 0.0, test::OneCellPair(), style);
    CToleranceFrameData* d = ToleranceFrameOf(e);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(e.flags & kEntityChanged, kEntityChanged);
    CToleranceLayout layout;
    LayoutToleranceFrame(e, layout, false);
    EXPECT_GT(layout.cells[0][0], 0.0);
    EXPECT_GT(layout.cells[0][1], 0.0);
    // Unused columns and the unused second row must have no width, or the frame would be drawn too
    // wide.
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(layout.cells[0][c], 0.0);
    EXPECT_EQ(layout.rowWidth[1], 0.0);
    const double h = 1.7 * style.m_fTextHeight;
    EXPECT_NEAR(layout.totalHeight, h, 1e-12);
    ASSERT_EQ(BuildToleranceFrameLines(e, nullptr), 1);
    const auto lines = LinesOf(*d->dimRecords);
    int vertical = 0;
    // Only vertical lines at the border between the first and second cell are counted, at x = 2
    // plus the first cell's width. The frame's outer sides lie elsewhere and don't count.
    for (const CLineRecord& l : lines)
        if (std::fabs(l.x1 - l.x2) < 1e-5 && std::fabs(l.x1 - (2 + layout.cells[0][0])) < 1e-4)
            ++vertical;
    EXPECT_EQ(vertical, 1);
    // The symbol in the symbol face, the value in the style's.
    ASSERT_EQ(d->generated->GetSize(), 2);
    EXPECT_EQ(TextAt(*d, 0)->style.m_strFace, "FenvikTSB");
    EXPECT_EQ(TextAt(*d, 1)->text, "0.05");
    const CViewExtents box = e.GetExtents();
    // The box is one row high, 1.7 times the text height, and its left edge is the insertion
    // point's x = 2.
    EXPECT_NEAR(box.top - box.bottom, h, 1e-4);
    EXPECT_NEAR(box.left, 2.0, 1e-9);
}

TEST(ToleranceFrame, ALoneUpperToleranceWithAPlacementOutsideTheRangeSitsInTheMiddle)
{
    CCurveEntity e;
    CRadialDimData& d = test::MakeRadial(e, Pt(0, 0), 5.0, Pt(12, 0), false);
    d.style->m_nToleranceMode = 1;
    d.style->m_dTolUpper = 0.1;
    d.style->m_dTolLower = 0.0;
    CDimTextBlock block;
    BuildTextBlock(*d.style, "", 5.0, true, block);
    // The test needs an upper text without a lower one. If the style's number format produces
    // another combination, there is nothing to check and the test is skipped.
    if (block.texts[kDimUpper].empty() || !block.texts[kDimLower].empty())
        GTEST_SKIP() << "this style makes no lone upper text";
    CRenderContext rc;
    for (std::int16_t just : { std::int16_t(1), std::int16_t(7) }) {
        // Both placements must give the same result: the tolerance is centred on the height of the
        // main text. Entry 0 is that main text and entry 1 the tolerance.
        d.style->m_nTolVertJust = just;
        RegenerateRadialDim(e);
        BuildRadialDimGeometry(e, rc);
        ASSERT_EQ(d.generated->GetSize(), 2);
        EXPECT_EQ(TextAt(d, 1)->justification, 4) << just;
        EXPECT_NEAR(TextAt(d, 1)->insertY, d.textPosition.y, 1e-12) << just;
    }
}

// ---- stored forms and copies ----

TEST(AnnotationKinds, RecordsReadBackBitExactAndKeepTheTrailingSymbols)
{
    CVGXCurves d;
    test::FillAnnotationKinds(d);
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), d.GetSize());
    // Equal bytes alone would miss a field that is lost in the first save and stays lost
    // afterwards. That is why single fields are also compared below with the values they were
    // filled with.
    EXPECT_EQ(test::SaveBytes(back), bytes);
    const CLeaderData* l = LeaderOf(*back.GetAt(5));
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->tolerance, nullptr);
    EXPECT_EQ(l->tolerance->trailing[1][1], 'm');
    EXPECT_EQ(l->tolerance->heightSymbol, 0xFF);
    EXPECT_EQ(l->lines.size(), 3u);
    EXPECT_EQ(AttributeOf(*back.GetAt(back.GetSize() - 1))->flag4, 0xEE);
    EXPECT_EQ(AttributeOf(*back.GetAt(back.GetSize() - 1))->secondText, "NUMERO");
}

TEST(AnnotationKinds, OversizedCountsAreRefusedWithoutReadingPastTheRecord)
{
    CVGXCurves d;
    test::MakeLeader(*d.NewEntity(), { { 0, 0 }, { 4, 4 } }, { "a" });
    std::string bytes = test::SaveBytes(d);
    // The leader's point count follows its pcurve block; make it huge.
    const std::string marker(reinterpret_cast<const char*>("\x02\x00\x00\x00"), 4);
    std::size_t at = std::string::npos;
    // A count of 2 can occur elsewhere in the file. A match is accepted only if two points of 16
    // bytes fit behind it and the second point's x is 4.0, as in the leader made above; the last
    // such match is used.
    for (std::size_t i = bytes.find(marker); i != std::string::npos; i = bytes.find(marker, i + 1))
        if (i + 4 + 32 < bytes.size()
            && std::memcmp(bytes.data() + i + 4 + 16, "\0\0\0\0\0\0\x10\x40", 8) == 0)
            at = i;
    ASSERT_NE(at, std::string::npos);
    // Setting the highest byte turns the count from 2 into 2130706434. Loading must fail on it
    // instead of reserving memory for it or reading on.
    bytes[at + 3] = 0x7F;
    CVGXCurves back;
    EXPECT_EQ(test::LoadBytes(back, bytes), 0);
}

TEST(AnnotationKinds, CopiesShareNothingWithTheirSource)
{
    CVGXCurves source;
    test::FillAnnotationKinds(source);
    CRenderContext rc;
    test::ImageCanvas c(200, 200, 2.0);
    // Drawing first fills in the generated geometry, so the copy is tested with that in place as
    // well.
    source.Draw(c.rc);
    const std::string before = test::SaveBytes(source);
    auto copies = std::make_unique<CVGXCurves>();
    copies->AppendDrawing(source);
    for (int i = 0; i < source.GetSize(); ++i)
        source.GetAt(i)->Reset(false, false);
    source.RemoveAll();
    test::ImageCanvas again(200, 200, 2.0);
    copies->Draw(again.rc);
    EXPECT_GT(again.Inked(), 0);
    EXPECT_EQ(test::SaveBytes(*copies), before);
}

// ---- transforms ----

struct CKept {
    std::vector<double> values;
};

// Records what defines an annotation and leaves out derived layout such as text positions, which
// may differ after a round trip. The style's overall scale is included because scaling an entity
// can change it, and the inverse has to bring it back.
CKept Definition(CCurveEntity& e)
{
    CKept k;
    auto add = [&k](const CPenPoint& p) {
        k.values.push_back(p.x);
        k.values.push_back(p.y);
    };
    switch (e.kind) {
    case 19: {
        COrdinateDimData* d = OrdinateDimOf(e);
        add(d->origin);
        add(d->feature);
        k.values.push_back(d->measured);
        break;
    }
    case 20: {
        CAngularDimData* d = AngularDimOf(e);
        add(d->vertex);
        k.values.push_back(d->measured);
        k.values.push_back(d->radius);
        break;
    }
    case 21: {
        CRadialDimData* d = RadialDimOf(e);
        add(d->centre);
        add(GetRadialDimArrowPoint(e));
        add(GetRadialDimLeaderPoint(e));
        k.values.push_back(d->measured);
        break;
    }
    case 22:
        add(ToleranceFrameOf(e)->position);
        break;
    case 23: {
        CLeaderData* d = LeaderOf(e);
        for (int i = 0; i < d->points.GetSize(); ++i)
            add(*d->points[i]);
        break;
    }
    default:
        break;
    }
    if (CDimStyle* s = GetDimStyle(e))
        k.values.push_back(s->m_fOverallScale);
    return k;
}

TEST(AnnotationKinds, TransformsAndTheirInversesGiveBackTheDefinition)
{
    // Each run uses a new seed. It is printed here and repeated in each failure message, so a
    // failing run can be replayed by setting this value.
    const unsigned seed = std::random_device {}();
    std::cout << "transform seed " << seed << "\n";
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    CVGXCurves d;
    test::FillAnnotationKinds(d);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < d.GetSize(); ++i) {
            CCurveEntity& e = *d.GetAt(i);
            if (e.kind < 19 || e.kind > 23 || !e.curve)
                continue;
            // The snapshot is taken anew in each round, so the tolerance of 1e-6 covers one round
            // trip and not the drift of all twenty.
            const CKept before = Definition(e);
            const CPenPoint c = Pt(10 * u(random), 10 * u(random));
            // f lies between 0.5 and 2.5, so it is never zero and 1 / f undoes it.
            const double angle = kPi * u(random), f = 1.5 + u(random);
            // b is at least 2 to the right of a and at least 1 above it, so the two points always
            // define a mirror axis.
            const CPenPoint a = Pt(u(random) * 5, u(random) * 5),
                            b = Pt(a.x + 3 + u(random), a.y + 2 * u(random) + 3);
            const double dx = 20 * u(random), dy = 20 * u(random);
            e.RotateAbout(c.x, c.y, 0, 0, 0, nullptr, angle);
            e.Mirror(a, b);
            e.Translate(dx, dy);
            e.ScaleAbout(c, f);
            CTransform2D m;
            m.RotateAbout(c, 0.3);
            m.ScaleAbout(c, 2.0, 2.0);
            ASSERT_EQ(e.ApplyMatrix(m, nullptr, nullptr, 0), 1);
            // The inverse undoes the scaling first and then the rotation, the reverse of how m was
            // put together.
            CTransform2D back;
            back.ScaleAbout(c, 0.5, 0.5);
            back.RotateAbout(c, -0.3);
            ASSERT_EQ(e.ApplyMatrix(back, nullptr, nullptr, 0), 1);
            // The remaining steps are undone last to first: scale, translation, mirror, rotation.
            // The mirror is its own inverse, so it is repeated unchanged. Another order would move
            // the entity elsewhere, since the steps don't commute.
            e.ScaleAbout(c, 1.0 / f);
            e.Translate(-dx, -dy);
            e.Mirror(a, b);
            e.RotateAbout(c.x, c.y, 0, 0, 0, nullptr, -angle);
            const CKept after = Definition(e);
            // This has to be an ASSERT, because the loop indexes both lists by the size of the
            // first.
            ASSERT_EQ(after.values.size(), before.values.size());
            for (std::size_t j = 0; j < before.values.size(); ++j)
                EXPECT_NEAR(after.values[j], before.values[j], 1e-6)
                    << "kind " << e.kind << " value " << j << " round " << round << " seed " << seed;
        }
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(AttributeText, MakingAgainKeepsTheShowValueFlagAndFlagFour)
{
    CCurveEntity e;
    CAttributeTextRecord r;
    r.text = "Centina";
    r.valueText = "12";
    r.insertion = test::Pt(2, 3);
    // A height of 0 asks for the drawing's default text height. The style stores a float, so the
    // expected default is narrowed in the same way before comparing.
    r.height = 0.0;
    MakeTextKind26(e, r);
    CAttributeData* a = AttributeOf(e);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(e.kind, 26);
    EXPECT_EQ(e.flags & kEntityChanged, kEntityChanged);
    EXPECT_EQ(a->style.m_fHeight, static_cast<float>(DrawingSettings().m_dDefaultTextHeight));
    // These two values are set on the entity's data and not through the record, so making the text
    // again has no new value for them and must leave them as they are.
    a->showValue = 1;
    a->flag4 = 7;
    r.text = "Nervatura";
    r.hidden = 1;
    r.insertion = test::Pt(5, 5);
    MakeTextKind26(e, r);
    // The second call has to update the existing data object. If it made a new one, a would dangle
    // and the reads below would be invalid.
    EXPECT_EQ(a, AttributeOf(e));
    EXPECT_EQ(a->showValue, 1);
    EXPECT_EQ(a->flag4, 7);
    // Fields that come from the record, such as hidden, the text and the insertion point, do take
    // their new values.
    EXPECT_EQ(a->hidden, 1);
    EXPECT_EQ(a->text, "Nervatura");
    EXPECT_EQ(a->insertX, 5.0);
    EXPECT_NE(e.curve, nullptr);
}

} // namespace
} // namespace velmora
