// The arc-length dimension: its placing, arc symbol, text placement and gap angles, records,
// terminators and picture.
#include "database_test_support.h"
#include "dimension_recording_device.h"
#include "dimension_test_support.h"
#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/color_palette.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "expected_pictures.h"
#include "render_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

namespace velmora {
namespace {

// The initializer of this static runs before main, so the environment is registered before the
// tests start. GoogleTest takes ownership of the object, and deleting it here would free it twice.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kPi = std::numbers::pi;

using test::At;

TEST(ArcLengthDimension, PlacingTheDimensionArc)
{
    CCurveEntity e;
    // The picked point fixes the radius of the dimension arc by its distance from the centre:
    // hypot(30, 30) is about 42.43. The measured length depends on the measured arc alone: 20 * pi
    // / 2 = 10 * pi.
    SetArcLengthDim(e, 0, 0, 20, 0, kPi / 2, At(30, 30), nullptr);
    const CArcLengthDimData& d = *ArcLengthDimDataOf(e);
    EXPECT_NEAR(d.dimRadius, std::hypot(30, 30), 1e-12);
    EXPECT_NEAR(d.arcLength, 10 * kPi, 1e-12);
    // Nearer to the centre than radius / 8: radius / 8.
    CCurveEntity near;
    // The point lies about 0.71 from the centre (5, 5), less than 16 / 8 = 2, so the dimension
    // radius is held at 2.
    SetArcLengthDim(near, 5, 5, 16, 0.5, 2.0, At(5.5, 5.5), nullptr);
    EXPECT_NEAR(ArcLengthDimDataOf(near)->dimRadius, 2.0, 1e-12);
    // The grips.
    const CDimPoint s = ArcDimStartPoint(e), t = ArcDimLineThirdPoint(e), m = ArcDimLineEndPoint(e);
    // The start grip lies on the measured arc at angle 0, which is (20, 0). The other two lie on
    // the dimension arc: one at pi / 6, a third of the way along the sweep of pi / 2, and one at
    // its end, where y equals the dimension radius.
    EXPECT_NEAR(s.x, 20, 1e-12);
    EXPECT_NEAR(t.x, d.dimRadius * std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(m.y, d.dimRadius, 1e-9);
    EXPECT_EQ(s.flag, 1);
    // On an entity of another kind the start grip comes back with x = 0 and flag 1, so a caller
    // cannot tell from the flag that there was no dimension.
    CCurveEntity line;
    line.SetLine(0, 0, 1, 1, 1);
    EXPECT_EQ(ArcDimStartPoint(line).x, 0.0);
    EXPECT_EQ(ArcDimStartPoint(line).flag, 1);
    EXPECT_EQ(e.kind, 18);
}

TEST(ArcLengthDimension, TheArcSymbolGoesBeforeAfterOrNowhere)
{
    // Indexed by m_nArcSymbol: 0 puts the symbol in front, 1 behind, 2 leaves it out. The number
    // is the measured length 10 * pi with four decimals.
    const char* want[] = { "A31.4159", "31.4159A", "31.4159" };
    for (int symbol = 0; symbol <= 2; ++symbol) {
        CDimStyle s;
        s.m_nArcSymbol = static_cast<std::int16_t>(symbol);
        CCurveEntity e;
        SetArcLengthDim(e, 0, 0, 20, 0, kPi / 2, At(30, 30), &s);
        CRenderContext rc;
        BuildArcLengthDimRecords(e, rc);
        const CArcLengthDimData& d = *ArcLengthDimDataOf(e);
        ASSERT_GE(d.generated->GetSize(), 1);
        // The dimension text is the first generated entity, which is why index 0 is read once the
        // list is known to hold at least one.
        EXPECT_EQ(TextDataOf(*d.generated->GetAt(0))->text, want[symbol]) << symbol;
    }
}

TEST(ArcLengthDimension, TextGapAndTerminatorsOutside)
{
    CCurveEntity e;
    // The picked point sits at the end angle of the sweep. It gives the radius 50 but does not
    // pull the text towards it: the text lands at pi / 4, about (35.36, 35.36).
    SetArcLengthDim(e, 0, 0, 40, 0, kPi / 2, At(0, 50), nullptr);
    const CArcLengthDimData& d = *ArcLengthDimDataOf(e);
    // The text at the middle of the dimension arc; the gap about it.
    EXPECT_NEAR(d.textPos.x, 50 * std::cos(kPi / 4), 1e-9);
    EXPECT_NEAR(d.textPos.y, 50 * std::sin(kPi / 4), 1e-9);
    // The gap has to contain the text's angle and still leave a piece of the dimension arc on
    // either side, so both bounds are also checked against the ends of the sweep.
    EXPECT_LT(d.gapStart, kPi / 4);
    EXPECT_GT(d.gapEnd, kPi / 4);
    EXPECT_GT(d.gapStart, 0.0);
    EXPECT_LT(d.gapEnd, kPi / 2);
    // A short arc: terminators outside lengthen the dimension arc by N on each side.
    CDimStyle s;
    s.m_nFitMode = 1;
    CCurveEntity shorter;
    // A sweep of 0.1 at radius 50 is only 5 units of arc, which leaves no room for text and
    // terminators between the ends.
    SetArcLengthDim(shorter, 0, 0, 40, 0, 0.1, At(50, 0), &s);
    const CArcLengthDimData& o = *ArcLengthDimDataOf(shorter);
    // N is an angle: 4 units of arc at radius 50 give 0.08. The gap then runs from -0.08 to 0.18,
    // past both ends of the sweep from 0 to 0.1.
    const double N = 2 * 2.0 / 50;
    EXPECT_NEAR(o.gapStart, -N, 1e-12);
    EXPECT_NEAR(o.gapEnd, 0.1 + N, 1e-12);
    // Justification 3: radial at the start angle, turned to it.
    CDimStyle j;
    j.m_nTextJustification = 3;
    CCurveEntity radial;
    SetArcLengthDim(radial, 0, 0, 40, 0.5, 1.5, At(0, 50), &j);
    const CArcLengthDimData& r = *ArcLengthDimDataOf(radial);
    EXPECT_NEAR(std::atan2(r.textPos.y, r.textPos.x), 0.5, 1e-9);
    EXPECT_NEAR(r.textAngle, 0.5, 1e-12);
}

TEST(ArcLengthDimension, RecordsRunRadiallyAndAlongTheDimensionArc)
{
    CCurveEntity e;
    SetArcLengthDim(e, 0, 0, 40, 0, kPi / 2, At(0, 50), nullptr);
    CRenderContext rc;
    // Building the records fills extRecords and dimRecords, so both are read only after this call
    // has returned 1.
    ASSERT_EQ(BuildArcLengthDimRecords(e, rc), 1);
    const CArcLengthDimData& d = *ArcLengthDimDataOf(e);
    const CDrawRecordList& ext = *d.extRecords;
    ASSERT_EQ(ext.GetCount(), 2);
    // From the offset outside the measured arc to beyond the dimension arc, at the start angle.
    EXPECT_NEAR(ext.GetAt(0).x1 + ext.OriginX(), 41.0, 1e-5);
    EXPECT_NEAR(ext.GetAt(0).x2 + ext.OriginX(), 52.0, 1e-5);
    const CDrawRecordList& dim = *d.dimRecords;
    int arcs = 0;
    for (int i = 0; i < dim.GetCount(); ++i)
        arcs += dim.GetAt(i).kind == kRecArc;
    // The text gap splits the dimension arc, so one arc record on its own would mean that the line
    // runs through the text.
    EXPECT_GE(arcs, 2);
    // Terminators: at the dimension arc's ends, pointing along it towards the ends.
    test::ShapeRecordingDevice dc(400, 400);
    CViewExtents view;
    // With an x scale of 4 the tip at x = 50 lands on device x 200. The y scale is negative, so a
    // point higher in the drawing has a smaller device y.
    view.xScale() = 4;
    view.yScale() = -4;
    view.yOrigin() = 90;
    CRenderContext draw;
    draw.m_pDC = &dc;
    draw.m_pView = &view;
    EXPECT_EQ(DrawArcLengthDim(e, draw), 1);
    const auto polys = dc.Of(test::ShapeCall::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    // The first tip at (50, 0) with its body above (counter-clockwise side): device y smaller.
    EXPECT_EQ(polys[0].points[0].x, 200);
    EXPECT_LT(polys[0].points[1].y, polys[0].points[0].y);
}

TEST(ArcLengthDimension, DegenerateArcsDrawWhatTheyCan)
{
    const double nan = std::nan("");
    // Four radii times three sweeps give twelve cases, with the picked point on the centre and an
    // extreme count of decimals to strain the number formatting. No result is compared: the test
    // passes when each case returns from both placing and drawing.
    for (double r : { 0.0, -5.0, nan, 1e300 })
        for (double sweep : { 0.0, 1.0, -2.0 }) {
            CDimStyle s;
            s.m_nDecimals = 32000;
            CCurveEntity e;
            SetArcLengthDim(e, 0, 0, r, 0.3, 0.3 + sweep, At(0, 0), &s);
            test::ShapeRecordingDevice dc(50, 50);
            CViewExtents view;
            view.xScale() = 1;
            view.yScale() = -1;
            CRenderContext rc;
            rc.m_pDC = &dc;
            rc.m_pView = &view;
            DrawArcLengthDim(e, rc);
        }
}

TEST(ArcLengthDimensionPictures, TheSheetMatchesItsPicture)
{
    CVGXCurves d;
    // Adds a dimension and, after it, the measured arc in colour 1, so the picture shows what is
    // being measured. `set` edits the shared base style before the dimension is placed. The
    // dimension takes an end angle while SetArcEntity takes a sweep, hence a1 - a0. The dimension
    // entity is returned for later edits, so its pointer has to survive the second NewEntity.
    const auto add = [&d](double cx, double cy, double r, double a0, double a1, double qx, double qy,
                          const std::function<void(CDimStyle&)>& set) {
        CDimStyle s;
        s.m_nDecimals = 1;
        s.m_fTextHeight = 2.5f;
        s.m_fArrowSize = 1.5f;
        s.m_fTextGap = 0.75f;
        set(s);
        CCurveEntity* e = d.NewEntity();
        e->color = 7;
        SetArcLengthDim(*e, cx, cy, r, a0, a1, At(qx, qy), &s);
        CCurveEntity* arc = d.NewEntity();
        arc->SetArcEntity(cx, cy, r, a0, a1 - a0, 1);
        arc->color = 1;
        return e;
    };
    // The picked angle 0.75 is the middle of 0.2 and 1.3, and the distance 40 puts the dimension
    // arc 10 units outside the measured one.
    add(10, 100, 30, 0.2, 1.3, 10 + 40 * std::cos(0.75), 100 + 40 * std::sin(0.75), [](CDimStyle&) {});
    add(70, 100, 30, 0.2, 1.3, 70 + 40 * std::cos(0.75), 100 + 40 * std::sin(0.75),
        [](CDimStyle& s) { s.m_nTextAlignment = 1; s.m_nArcSymbol = 1; });
    // Here the distance is 20, so the dimension arc lies inside the measured arc of radius 30.
    add(130, 100, 30, 0.2, 1.3, 130 + 20 * std::cos(0.75), 100 + 20 * std::sin(0.75),
        [](CDimStyle& s) { s.m_nTextJustification = 3; s.m_nArcSymbol = 2; });
    // A sweep of 0.2 at radius 40 is 8 units of arc, a short dimension drawn with fit mode 1.
    add(10, 20, 30, 0.5, 0.7, 10 + 40 * std::cos(0.6), 20 + 40 * std::sin(0.6),
        [](CDimStyle& s) { s.m_nFitMode = 1; });
    add(70, 20, 30, 0.3, 1.2, 70 + 40 * std::cos(0.7), 20 + 40 * std::sin(0.7), [](CDimStyle& s) {
        s.m_nTerminator1 = s.m_nTerminator2 = 4;
        s.m_fDimLineExtension = 1.5f;
        s.m_nTextVertPlacement = 1;
        s.m_nTextAlignment = 1;
    });
    CCurveEntity* user = add(130, 20, 30, 0.3, 1.2, 130 + 36 * std::cos(0.7), 20 + 36 * std::sin(0.7),
                             [](CDimStyle& s) { s.m_nToleranceMode = 1; s.m_dTolUpper = 0.2; s.m_nTolDecimals = 1; });
    CArcLengthDimData* u = ArcLengthDimDataOf(*user);
    // Placing has already computed a text position. The flag and the new position are written over
    // it, and RegenerateArcLengthDim then rebuilds the dimension from them; without that call the
    // generated parts would still match the old position.
    u->textPlacedByUser = 1;
    u->textPos.x = 175;
    u->textPos.y = 65;
    RegenerateArcLengthDim(*user);

    test::ImageCanvas canvas(720, 560, 4.0, -5.0, 150.0);
    CColorPaletteDlg palette;
    // The context holds a plain pointer to the palette, so the palette has to outlive the drawing.
    canvas.rc.m_pPalette = &palette;
    canvas.rc.Begin();
    d.Draw(canvas.rc);
    canvas.rc.End();
    const CDeviceImage image = canvas.dc->Snapshot();
    test::ExpectDimensionPicture(image, "arc_length_dimensions.png");
}

}  // namespace
}  // namespace velmora
