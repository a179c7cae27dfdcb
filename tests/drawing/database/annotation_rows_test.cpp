// The annotation kinds in the entity-level routines: the colour passed on to their texts, explode,
// hit test and grips, the leader's terminator, and the attribute text under the text rule.
#include "annotation_test_support.h"
#include "database_test_support.h"
#include "dimension_recording_device.h"
#include "dimension_test_support.h"

#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using test::Pt;

// The tests build annotation entities through the helpers, run one entity-level routine on them,
// and check the result against numbers worked out by hand or against a plain text put through the
// same steps. Much of what they look at is a generated drawing held by the entity's data, not the
// entity's own fields. A test that changes a style or a data field directly therefore regenerates
// or builds the entity where the generated part has to follow. Helpers that use fatal assertions
// return void, and a failure there ends the helper, not the test that called it.
static ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// The colours of the texts of a generated drawing, and of the texts inside its tolerance frames.
std::vector<int> TextColours(const CVGXCurves& generated)
{
    std::vector<int> out;
    for (int i = 0; i < generated.GetSize(); ++i) {
        const CCurveEntity* t = generated.GetAt(i);
        // Kind 13 is a text. The colours of lines and other generated parts are left out, as the
        // style's text colour does not speak for them.
        if (t->kind == 13)
            out.push_back(t->color);
        // A tolerance frame, kind 22, keeps its texts in a generated drawing of its own, so they
        // are reached by recursion; the colour of the frame itself is not collected.
        if (const CDimensionData* inner = t->kind == 22 ? DimensionDataOf(*t) : nullptr)
            for (int c : TextColours(*inner->generated))
                out.push_back(c);
    }
    return out;
}

TEST(AnnotationColour, SetColorPassesTheColourToTheTextsUnlessTheStyleFixesIt)
{
    CCurveEntity lin;
    SetLinearDim(lin, 0, 0, 40, 0, 1, test::At(20, 10), nullptr);
    // Its texts are made when it is first drawn.
    CRenderContext rc;
    BuildLinearDimRecords(lin, rc);
    CCurveEntity leader;
    CLeaderData& l = test::MakeLeader(leader, { { 0, 0 }, { 10, 5 } }, { "Nota" });
    l.tolerance = std::make_unique<CToleranceRecord>(test::OneCellPair());
    // The tolerance was put into the data after the leader was made, so the generated drawing has
    // to be made again to contain its frame.
    RegenerateLeader(leader);
    ASSERT_EQ(BuildLeaderGeometry(leader, nullptr), 1);
    for (CCurveEntity* e : { &lin, &leader }) {
        const CDimensionData& d = *DimensionDataOf(*e);
        // With no texts, both colour loops below would pass without checking anything.
        ASSERT_FALSE(TextColours(*d.generated).empty()) << e->kind;
        EXPECT_EQ(e->SetColor(5), 1) << e->kind;
        EXPECT_EQ(e->color, 5);
        for (int c : TextColours(*d.generated))
            EXPECT_EQ(c, 5) << e->kind;
        // A text colour in the style wins over the entity's: after SetColor(6) the texts go from 5
        // to 3, not to 6, and the call still returns 1.
        d.style->m_nTextColor = 3;
        EXPECT_EQ(e->SetColor(6), 1);
        for (int c : TextColours(*d.generated))
            EXPECT_EQ(c, 3) << e->kind;
    }
    // The tolerance frame of the leader took the leader's colour, and its own texts with it.
    ASSERT_EQ(l.generated->GetAt(l.generated->GetSize() - 1)->kind, 22);
    // An annotation kind without data, and a text, keep the plain result.
    CCurveEntity bare;
    // Setting the kind alone leaves the entity without data. SetColor then has no texts to reach
    // and returns 0, yet it still stores the colour.
    bare.kind = 21;
    EXPECT_EQ(bare.SetColor(4), 0);
    EXPECT_EQ(bare.color, 4);
    CCurveEntity text;
    text.MakeText("a", Pt(0, 0), 0, 0, 2.5, 0, CTextStyle());
    EXPECT_EQ(text.SetColor(4), 0);
}

TEST(AnnotationExplode, DimensionsLeadersFramesAndAttributesStayWhole)
{
    CVGXCurves d;
    test::AddDimensionKinds(d);
    test::FillAnnotationKinds(d);
    for (int i = 0; i < d.GetSize(); ++i) {
        CCurveEntity& e = *d.GetAt(i);
        const int kind = e.kind;
        // Taken before the call, to show that a refused explode leaves the entity where it was.
        const CViewExtents before = e.GetExtents();
        CVGXCurves target;
        // The result 0 goes with an empty target and an entity that keeps its kind and data, so a
        // caller may go on using it.
        EXPECT_EQ(e.ExplodeInto(target, nullptr, 0), 0) << kind;
        EXPECT_EQ(target.GetSize(), 0) << kind;
        EXPECT_EQ(e.kind, kind);
        EXPECT_NE(e.kindData, nullptr) << kind;
        EXPECT_EQ(e.GetExtents().left, before.left) << kind;
    }
}

// A point on the middle of the entity's first outline segment, and the unit normal there.
void OnOutline(CCurveEntity& e, double& x, double& y, double& nx, double& ny)
{
    CSegment s;
    ASSERT_NE(e.GetCurve(0), nullptr) << e.kind;
    ASSERT_TRUE(e.GetSegment(s, 0, true)) << e.kind;
    // The midpoint of the two ends lies on the outline only if the segment is straight; on an arc
    // it would lie on the chord.
    ASSERT_FALSE(s.arcFlag) << e.kind;
    x = (s.startX + s.endX) / 2;
    y = (s.startY + s.endY) / 2;
    const double l = std::hypot(s.endX - s.startX, s.endY - s.startY);
    ASSERT_GT(l, 0.0);
    // The normal is the unit direction turned a quarter to the left: direction (1, 0) gives (0,
    // 1).
    nx = -(s.endY - s.startY) / l;
    ny = (s.endX - s.startX) / l;
}

TEST(AnnotationHitTest, OnTheOutlineHitsAndATenthPastTheToleranceMisses)
{
    const double t = 0.1;
    CVGXCurves d;
    // The checks after the loop fetch these by index: 0 ordinate, 1 angular, 2 radial, 3 leader. A
    // new entity belongs at the end.
    test::MakeOrdinate(*d.NewEntity(), Pt(0, 0), Pt(12.5, 4), Pt(12.5, 20), 1);
    test::MakeAngular(*d.NewEntity(), Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(5, 8), 0, Pt(6, 3));
    test::MakeRadial(*d.NewEntity(), Pt(0, 0), 10.0, Pt(25, 0), false);
    test::MakeLeader(*d.NewEntity(), { { 0, 0 }, { 10, 5 }, { 20, 5 } }, { "Nota" });
    for (int i = 0; i < d.GetSize(); ++i) {
        CCurveEntity& e = *d.GetAt(i);
        double x = 0, y = 0, nx = 0, ny = 0;
        OnOutline(e, x, y, nx, ny);
        EXPECT_EQ(e.HitTest(x, y, t, false, nullptr, nullptr), 1) << e.kind;
        // With t = 0.1 the point lies 0.11 from the line, tried on both sides because the normal's
        // direction depends on how the segment was drawn.
        for (double side : { 1.0, -1.0 })
            EXPECT_EQ(
                e.HitTest(x + side * 1.1 * t * nx, y + side * 1.1 * t * ny, t, false, nullptr, nullptr), 0)
                << e.kind << " side " << side;
    }
    // The centre of a radial dimension and the vertex of an angular one hit by Manhattan distance.
    EXPECT_EQ(d.GetAt(1)->HitTest(0.04, 0.04, t, false, nullptr, nullptr), 1);
    // The sum 0.06 + 0.06 = 0.12 exceeds the tolerance, though the straight distance of about
    // 0.085 does not; the hit above has a sum of 0.08.
    EXPECT_EQ(d.GetAt(1)->HitTest(0.06, 0.06, t, false, nullptr, nullptr), 0);
    EXPECT_EQ(d.GetAt(2)->HitTest(-0.04, 0.05, t, false, nullptr, nullptr), 1);
    // The text of a dimension (its frame made by the first drawing) and the generated drawing of
    // a leader hit inside.
    CRenderContext rc;
    ASSERT_EQ(BuildOrdinateDimGeometry(*d.GetAt(0), rc), 1);
    const COrdinateDimData& o = *OrdinateDimOf(*d.GetAt(0));
    EXPECT_EQ(d.GetAt(0)->HitTest(o.textPosition.x, o.textPosition.y, t, false, nullptr, nullptr), 1);
    // The leader's hit area is taken from its generated drawing, so the point tested is the middle
    // of that drawing's extents and need not touch a stroke.
    const CViewExtents texts = LeaderOf(*d.GetAt(3))->generated->GetExtents(false);
    EXPECT_EQ(d.GetAt(3)->HitTest(
                  (texts.left + texts.right) / 2, (texts.top + texts.bottom) / 2, t, false, nullptr, nullptr),
        1);
    // A tolerance frame hits inside its outline, not a tenth past the tolerance outside it.
    CCurveEntity frame;
    CDimStyle style;
    MakeToleranceFrame(frame, Pt(40, 40), 0.0, test::OneCellPair(), style);
    const CViewExtents box = frame.GetExtents();
    EXPECT_EQ(
        frame.HitTest((box.left + box.right) / 2, (box.top + box.bottom) / 2, t, false, nullptr, nullptr), 1);
    EXPECT_EQ(frame.HitTest(box.left - 1.1 * t, (box.top + box.bottom) / 2, t, false, nullptr, nullptr), 0);
}

// Grips are compared by index, so their order counts as well as their places, and each must carry
// pen 1.
void ExpectGrips(CCurveEntity& e, std::initializer_list<CPenPoint> want)
{
    CPointArray grips;
    ASSERT_EQ(e.GetGripPoints(grips, true), 1) << e.kind;
    ASSERT_EQ(grips.GetSize(), static_cast<int>(want.size())) << e.kind;
    int i = 0;
    for (const CPenPoint& p : want) {
        EXPECT_NEAR(grips[i]->x, p.x, 1e-9) << e.kind << " grip " << i;
        EXPECT_NEAR(grips[i]->y, p.y, 1e-9) << e.kind << " grip " << i;
        EXPECT_EQ(grips[i]->pen, 1);
        ++i;
    }
}

TEST(AnnotationGrips, EachKindOffersThePointsThatDefineIt)
{
    CCurveEntity ordinate;
    test::MakeOrdinate(ordinate, Pt(0, 0), Pt(12.5, 4), Pt(12.5, 20), 1);
    // The feature point comes first, then the text; the origin the value is measured from offers
    // no grip.
    ExpectGrips(ordinate, { Pt(12.5, 4), OrdinateDimOf(ordinate)->textPosition });

    // Radius 10 about the origin, the leader end at (25, 0): the arrow on the circle.
    CCurveEntity radial;
    const CRadialDimData& r = test::MakeRadial(radial, Pt(0, 0), 10.0, Pt(25, 0), false);
    EXPECT_NEAR(GetRadialDimArrowPoint(radial).x, 10.0, 1e-9);
    EXPECT_NEAR(GetRadialDimArrowPoint(radial).y, 0.0, 1e-9);
    ExpectGrips(radial, { GetRadialDimArrowPoint(radial), GetRadialDimLeaderPoint(radial), r.textPosition });

    // The legs along +x and towards (5, 8) from the origin; the arc grips lie on the dimension arc.
    CCurveEntity angular;
    const CAngularDimData& a
        = test::MakeAngular(angular, Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(5, 8), 0, Pt(6, 3));
    // The order is both extension origins, the two ends of the arc, the grip on the arc, and the
    // text.
    ExpectGrips(angular,
        { GetAngularDimExtOrigin1(angular), GetAngularDimExtOrigin2(angular), GetAngularDimArcStart(angular),
            GetAngularDimArcEnd(angular), AngularDimGripPoint(angular), a.textPosition });
    // The location (6, 3) sets the radius of the arc about the vertex at the origin: the square
    // root of 45, about 6.71.
    const double radius = std::hypot(6.0, 3.0);
    for (const CPenPoint& p :
        { GetAngularDimArcStart(angular), GetAngularDimArcEnd(angular), AngularDimGripPoint(angular) })
        EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-9);
    // The arc starts on the leg along +x, at angle 0, and ends on the leg towards (5, 8), at about
    // 58 degrees.
    EXPECT_NEAR(std::atan2(GetAngularDimArcStart(angular).y, GetAngularDimArcStart(angular).x), 0.0, 1e-9);
    EXPECT_NEAR(std::atan2(GetAngularDimArcEnd(angular).y, GetAngularDimArcEnd(angular).x),
        std::atan2(8.0, 5.0), 1e-9);

    CCurveEntity leader;
    test::MakeLeader(leader, { { 0, 0 }, { 10, 5 }, { 20, 5 } }, { "Nota" });
    // Only the leader's own vertices are offered; its text adds no grip.
    ExpectGrips(leader, { Pt(0, 0), Pt(10, 5), Pt(20, 5) });

    CCurveEntity attribute;
    CAttributeTextRecord t;
    t.text = "Centina";
    t.insertion = Pt(3, 4);
    t.height = 2.5;
    MakeTextKind26(attribute, t);
    ExpectGrips(attribute, { Pt(3, 4) });
}

TEST(LeaderTerminator, DrawnAtTheFirstPointPointingAlongTheFirstSegment)
{
    CCurveEntity e;
    CLeaderData& l = test::MakeLeader(e, { { 0, 0 }, { 3, 4 }, { 8, 4 } }, {});
    // These style fields are set after the leader was made and without regenerating it: DrawLeader
    // has to take the terminator from the style as it stands when drawing.
    l.style->m_nTerminator1 = 0;
    l.style->m_fArrowSize = 2.0f;
    l.style->m_fOverallScale = 1.5f;
    test::ArrowCanvas c;
    ASSERT_EQ(DrawLeader(e, c.rc), 1);
    const auto polys = c.dc.Of(test::ShapeCall::Polygon);
    // A single polygon also shows that the last point of the leader gets no terminator.
    ASSERT_EQ(polys.size(), 1u);
    const auto& p = polys[0].points;
    ASSERT_EQ(p.size(), 4u);
    // The tip on the first point, the body 3 long back along the segment towards (3, 4).
    const double s = 3.0, back = std::atan2(4.0, 3.0), spread = 9 * std::numbers::pi / 180;
    test::ExpectNear(p[0], c.Device(0, 0), "tip");
    test::ExpectNear(p[1], c.Device(s * std::cos(back + spread), s * std::sin(back + spread)), "corner");
    test::ExpectNear(p[2], c.Device(s * std::cos(back - spread), s * std::sin(back - spread)), "corner");
}

// ---- attribute texts under the text rule ----

void MakeAttribute(CCurveEntity& e, CPenPoint at, double rotation, int justification)
{
    CAttributeTextRecord r;
    r.text = "Centina";
    r.secondText = "NUMERO";
    r.valueText = "12.500";
    r.insertion = at;
    r.rotation = rotation;
    r.height = 3.0;
    r.justification = justification;
    r.valueFormat = 2;
    r.flag5 = 1;
    r.value6 = -3;
    MakeTextKind26(e, r);
    // These two are set on the finished data, not through the record. ExpectSameText looks for the
    // same values after a transform.
    AttributeOf(e)->showValue = 1;
    AttributeOf(e)->flag4 = 0xEE;
}

// The plain text of the same values.
void MakePlainText(CCurveEntity& e, const CAttributeData& a)
{
    // The values come from the attribute's finished data, so the text starts with the same width
    // and style. Call this before the attribute is transformed.
    e.MakeText(
        a.text, Pt(a.insertX, a.insertY), a.rotation, a.width, a.style.m_fHeight, a.justification, a.style);
}

// Compares the placement and style that a transform may change with those of the plain text, then
// checks that the fields a plain text lacks still hold what MakeAttribute gave them.
void ExpectSameText(const CCurveEntity& attribute, const CCurveEntity& text, const char* what)
{
    ASSERT_EQ(attribute.kind, 26) << what;
    const CAttributeData& a = *AttributeOf(attribute);
    const CTextData& t = *TextDataOf(text);
    EXPECT_NEAR(a.insertX, t.insertX, 1e-9) << what;
    EXPECT_NEAR(a.insertY, t.insertY, 1e-9) << what;
    // Angles that differ by whole turns count as equal.
    EXPECT_NEAR(std::remainder(a.rotation - t.rotation, 2 * std::numbers::pi), 0.0, 1e-9) << what;
    EXPECT_NEAR(a.width, t.width, 1e-9) << what;
    EXPECT_EQ(a.style.m_fHeight, t.style.m_fHeight) << what;
    EXPECT_EQ(a.style.m_fWidthFactor, t.style.m_fWidthFactor) << what;
    EXPECT_EQ(a.style.m_fOblique, t.style.m_fOblique) << what;
    EXPECT_EQ(a.style.m_bBackwards, t.style.m_bBackwards) << what;
    EXPECT_EQ(a.style.m_bUpsideDown, t.style.m_bUpsideDown) << what;
    // The attribute's own fields stay.
    EXPECT_EQ(a.secondText, "NUMERO");
    EXPECT_EQ(a.valueText, "12.500");
    EXPECT_EQ(a.valueFormat, 2);
    EXPECT_EQ(a.flag5, 1);
    EXPECT_EQ(a.value6, -3);
    EXPECT_EQ(a.showValue, 1);
    EXPECT_EQ(a.flag4, 0xEE);
}

TEST(AttributeTransform, MirroredAboutTheYAxisItStaysReadableAndCoversTheMirroredPlace)
{
    // Left-anchored on the baseline (7): the width is the text's own.
    CCurveEntity e;
    MakeAttribute(e, Pt(10, 2), 0.0, 7);
    // The width is read before the mirroring, as the expected insertion point depends on it.
    const double w = AttributeOf(e)->width;
    ASSERT_GT(w, 0.0);
    e.Mirror(Pt(0, 0), Pt(0, 1));
    const CAttributeData& a = *AttributeOf(e);
    EXPECT_EQ(e.kind, 26);
    EXPECT_NEAR(std::remainder(a.rotation, 2 * std::numbers::pi), 0.0, 1e-12);
    // The text covered 10 to 10 + w and its mirror image covers -10 - w to -10. To read from left
    // to right, the left anchor has to move to the far end: a width of 20 would put it at -30.
    EXPECT_NEAR(a.insertX, -10 - w, 1e-9);
    EXPECT_NEAR(a.insertY, 2, 1e-12);
    EXPECT_EQ(a.style.m_bBackwards, 0);
    EXPECT_EQ(a.style.m_bUpsideDown, 0);
    // Its outline now covers x from -10 - w to -10.
    EXPECT_NEAR(e.GetExtents().right, -10, 1e-6);
    // About the x axis a horizontal text only moves.
    CCurveEntity f;
    MakeAttribute(f, Pt(10, 2), 0.0, 0);
    f.Mirror(Pt(0, 0), Pt(1, 0));
    EXPECT_NEAR(std::remainder(AttributeOf(f)->rotation, 2 * std::numbers::pi), 0.0, 1e-12);
    // Mirroring about the x axis takes (10, 2) to (10, -2), with no turn and no backwards flag.
    EXPECT_NEAR(AttributeOf(f)->insertX, 10, 1e-12);
    EXPECT_NEAR(AttributeOf(f)->insertY, -2, 1e-12);
    EXPECT_EQ(AttributeOf(f)->style.m_bBackwards, 0);
}

TEST(AttributeTransform, EveryTransformFollowsThePlainTextRule)
{
    struct Case {
        const char* what;
        int justification;
        double rotation;
        void (*apply)(CCurveEntity&);
    };
    const Case cases[] = {
        { "mirror, centred", 4, 0.7, [](CCurveEntity& e) { e.Mirror(Pt(1, 1), Pt(2, 4)); } },
        { "mirror, right", 5, 2.5, [](CCurveEntity& e) { e.Mirror(Pt(0, 0), Pt(0, 1)); } },
        { "rotate", 0, 0.3, [](CCurveEntity& e) { e.RotateAbout(1, 2, 0, 0, 0, nullptr, 2.0); } },
        { "scale", 1, 0.0, [](CCurveEntity& e) { e.ScaleAbout(Pt(1, 1), 2.5); } },
        { "shear", 3, 0.4,
            [](CCurveEntity& e) {
                CTransform2D m;
                m.SetElement(0, 1, 0.6);
                m.SetElement(1, 1, 1.3);
                m.SetElement(0, 2, 4.0);
                e.ApplyMatrix(m, nullptr, nullptr, 0);
            } },
        { "scale by two factors, mirroring", 0, 0.2,
            [](CCurveEntity& e) { e.ScaleXY(Pt(0, 0), -1.0, 2.0, nullptr, nullptr, 0); } },
    };
    for (const Case& c : cases) {
        CCurveEntity a, t;
        MakeAttribute(a, Pt(6, -3), c.rotation, c.justification);
        // The text has to copy the attribute before either is transformed. After that both get the
        // same call, and the plain text's result serves as the expected value.
        MakePlainText(t, *AttributeOf(a));
        c.apply(a);
        c.apply(t);
        ExpectSameText(a, t, c.what);
    }
}

// The outline of a dimension is its generated dimension and extension lines: a line across them
// meets them where they are drawn.
TEST(AnnotationIntersection, ALineCrossesTheDimensionLinesWhereTheyAreDrawn)
{
    CCurveEntity linear, radial, angular, line;
    SetLinearDim(linear, 0, 0, 40, 0, 1, test::At(20, 10), nullptr);
    test::MakeRadial(radial, Pt(0, 0), 10.0, Pt(25, 0), false);
    test::MakeAngular(angular, Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(0, 10), 0, Pt(6, 6));
    // The location (6, 6) gives an arc radius of about 8.49. The crossing is taken at 1 radian,
    // about 57 degrees, away from the location's own 45.
    const double r = std::hypot(6.0, 6.0);
    // The crossings keep clear of the places given for the dimensions: x = 33 on the linear one
    // located at x = 20, and x = 17 on the radial one between the circle at 10 and the leader end
    // at 25.
    const struct {
        CCurveEntity* e;
        double x;
        double y;
    } cases[] = { { &linear, 33.0, 10.0 }, { &radial, 17.0, 0.0 },
        { &angular, r * std::cos(1.0), r * std::sin(1.0) } };
    for (const auto& c : cases) {
        // A short line through the expected crossing, at 60 degrees to the x axis.
        line.SetLine(c.x - 0.5, c.y - 0.5 * std::sqrt(3.0), c.x + 0.5, c.y + 0.5 * std::sqrt(3.0), 1);
        CPointArray hits;
        c.e->IntersectWith(line, hits, false);
        // The line reaches 1 to each side of the crossing, and exactly one hit is allowed, so an
        // outline holding the same line twice would fail here.
        ASSERT_EQ(hits.GetSize(), 1) << c.e->kind;
        EXPECT_NEAR(hits[0]->x, c.x, 1e-9) << c.e->kind;
        EXPECT_NEAR(hits[0]->y, c.y, 1e-9) << c.e->kind;
        // The call is repeated with the roles exchanged, since the dimension must be met as the
        // argument as well as the object.
        CPointArray back;
        line.IntersectWith(*c.e, back, false);
        EXPECT_EQ(back.GetSize(), 1) << c.e->kind;
    }
}

TEST(AnnotationLength, IsTheValueTheDimensionShowsOrTheAttributesWidth)
{
    CCurveEntity linear, arc, ordinate, angular, radial, diameter, attribute;
    // The points are 30 and 40 apart in x and y, and mode 3 gives the straight distance, 50.
    SetLinearDim(linear, 0, 0, 30, 40, 3, test::At(0, 10), nullptr);
    // A quarter turn at radius 20 has the length 20 * pi / 2 = 10 * pi.
    SetArcLengthDim(arc, 0, 0, 20, 0, std::numbers::pi / 2, test::At(30, 30), nullptr);
    // Mode 1 measures in x from the origin point: -3 - 1 = -4, shown as 4 without its sign.
    test::MakeOrdinate(ordinate, Pt(1, 1), Pt(-3, 4), Pt(-3, 20), 1);
    // The length of an angular dimension is its angle in radians, pi / 2 for these legs, whatever
    // the radius of its arc.
    test::MakeAngular(angular, Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(0, 10), 0, Pt(6, 6));
    test::MakeRadial(radial, Pt(0, 0), 10.0, Pt(25, 0), false);
    test::MakeRadial(diameter, Pt(0, 0), 10.0, Pt(25, 0), true);
    const struct {
        CCurveEntity* e;
        double length;
    } cases[] = { { &linear, 50.0 }, { &arc, 10 * std::numbers::pi }, { &ordinate, 4.0 },
        { &angular, std::numbers::pi / 2 }, { &radial, 10.0 }, { &diameter, 20.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(c.e->GetLength(), c.length, 1e-9) << c.e->kind;
    CAttributeTextRecord r;
    r.text = "Centina";
    r.height = 2.5;
    r.justification = 7;
    MakeTextKind26(attribute, r);
    // Checked first, because the equality below would also hold if both were 0.
    EXPECT_GT(attribute.GetLength(), 0.0);
    EXPECT_EQ(attribute.GetLength(), AttributeOf(attribute)->width);
}

} // namespace
} // namespace velmora
