// What the annotation kinds share: their style, the pens of dimension and extension lines, the
// colour of their texts, the text background and the rotated box around a text.
#include "database_test_support.h"
#include "dimension_recording_device.h"
#include "drawing/database/color_palette.h"
#include "drawing/database/dimension_common.h"
#include "drawing/database/render_context.h"
#include "drawing/model/layer_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

// Exercises helpers for pens, text colour, background and text geometry on hand-built entities.
// MakeAnnotation gives an entity its kind, common data, style and one text, and a test then
// changes the style through GetDimStyle or the data through DimensionDataOf before calling a
// helper. The background test draws through a recording device, because the mode and colour in
// force at the moment of the text call are what it has to see. Box and angle tests need no
// annotation data.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// Clone copies the object as a CTestDimData, so a copy keeps this type instead of being cut down
// to its base.
struct CTestDimData : CDimensionData {
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CTestDimData>(*this); }
};

// An annotation entity of the kind with the common data and one generated text.
void MakeAnnotation(CCurveEntity& e, int kind)
{
    e.kind = static_cast<std::int16_t>(kind);
    auto d = std::make_unique<CTestDimData>();
    // The text belongs to the data's own generated list, so it travels with the data when that is
    // handed to the entity.
    CCurveEntity* t = d->generated->NewEntity();
    t->MakeText("12.5", CPenPoint { 0, 0 }, 0.0, 0.0, 2.5, 0, d->style->m_TextStyle);
    // Must come last: MakeText above still reads the style through d, and d is null after the
    // move.
    e.kindData = std::move(d);
}

TEST(DimensionCommon, KindsAndStyles)
{
    // The range runs past both ends of 17 to 23, so an off-by-one at either border shows. Even the
    // dimension kinds give a null style here, because the entity has a kind number but no kind
    // data.
    for (int kind = 0; kind <= 28; ++kind) {
        CCurveEntity e;
        e.kind = static_cast<std::int16_t>(kind);
        EXPECT_EQ(IsDimensionKind(e), kind >= 17 && kind <= 23 ? 1 : 0) << kind;
        EXPECT_EQ(GetDimStyle(e), nullptr) << kind;
    }
    CCurveEntity e;
    MakeAnnotation(e, 20);
    ASSERT_NE(GetDimStyle(e), nullptr);
    EXPECT_EQ(GetDimStyle(e)->m_TextStyle.m_strName, "Standard");
}

TEST(DimensionCommon, ByBlockPensFallBackToTheLayerOnlyForTheDimensionLine)
{
    CLayerTable layers;
    CLayer red("Quote");
    red.colour = 1;
    red.lineStyle = -3;
    layers.AddLayer(red);
    CRenderContext rc;
    rc.m_pLayers = &layers;
    CCurveEntity e;
    MakeAnnotation(e, 17);
    // The entity names no colour of its own, so a 1 in the result can only have come from the
    // layer.
    e.color = -1;
    // AddLayer puts the new layer at the end, so the last index is the one with colour 1.
    e.layer = static_cast<std::int16_t>(layers.GetCount() - 1);
    // Start values that cannot pass for a result: 99 is not the layer's colour, and the pointer is
    // just a marker that is not dereferenced here.
    int colour = 99;
    const CLineStyle* style = reinterpret_cast<const CLineStyle*>(1);
    ResolveDimLinePen(e, rc, colour, style);
    EXPECT_EQ(colour, 1);
    const CLineStyle *s1 = nullptr, *s2 = nullptr;
    // Same entity and same layer, but the extension lines keep -1 where the dimension line took
    // the layer's 1.
    ResolveExtLinePens(e, rc, colour, s1, s2);
    EXPECT_EQ(colour, -1);
    // Explicit values: the colour as it stands, the style's own embedded patterns.
    CDimStyle& s = *GetDimStyle(e);
    s.m_nDimLineColor = 5;
    s.m_nDimLineStyle = 0;
    // The two extension lines have separate styles but one colour: style 2 must yield the embedded
    // pattern, while -3 must yield null.
    s.m_nExtLineColor = 3;
    s.m_nExtLine1Style = 2;
    s.m_nExtLine2Style = -3;
    ResolveDimLinePen(e, rc, colour, style);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(style, &s.m_DimLineStyle);
    ResolveExtLinePens(e, rc, colour, s1, s2);
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(s1, &s.m_ExtLine1Style);
    EXPECT_EQ(s2, nullptr);
    // By layer with the layer found gives its colour; without a layer table stays -1.
    s.m_nDimLineColor = -1;
    ResolveDimLinePen(e, rc, colour, style);
    EXPECT_EQ(colour, 1);
    rc.m_pLayers = nullptr;
    ResolveDimLinePen(e, rc, colour, style);
    EXPECT_EQ(colour, -1);
}

TEST(DimensionCommon, TextsTakeTheStyleColourOrTheEntitys)
{
    CCurveEntity e;
    MakeAnnotation(e, 18);
    e.color = 4;
    PropagateDimTextColor(e);
    CDimensionData& d = *DimensionDataOf(e);
    EXPECT_EQ(d.generated->GetAt(0)->color, 4);
    d.style->m_nTextColor = 2;
    PropagateDimTextColor(e);
    // The entity changes from 4 to 6 after the style got its own colour 2; the text must stay 2,
    // so the style's colour wins over the entity's.
    e.SetColor(6);
    PropagateDimTextColor(e);
    EXPECT_EQ(d.generated->GetAt(0)->color, 2);
}

TEST(DimensionCommon, TextBackgrounds)
{
    struct Case {
        int value;
        bool printing, opaque;
        COLORREF colour;
    };
    CColorPaletteDlg palette;
    // -10 and -11 are told apart by the mode: -10 leaves the text transparent, while -11 fills
    // with the context's background colour, or with white when printing. The value 3 is looked up
    // in the palette, and -1 is transparent again.
    const Case cases[] = { { -10, false, false, 0 }, { -11, false, true, 0x00336699 }, { -11, true, true, 0xFFFFFF },
                           { 3, false, true, palette.GetColor(3) }, { -1, false, false, 0 } };
    for (const Case& c : cases) {
        test::ShapeRecordingDevice dc(50, 50);
        CViewExtents view;
        view.xScale() = 10;
        view.yScale() = -10;
        CRenderContext rc;
        rc.m_pDC = &dc;
        rc.m_pView = &view;
        rc.m_pPalette = &palette;
        rc.m_crBackground = 0x00336699;
        rc.m_bPrinting = c.printing;
        CCurveEntity e;
        MakeAnnotation(e, 17);
        GetDimStyle(e)->m_nTextBackground = static_cast<std::int16_t>(c.value);
        // What the device had before: transparent, a colour of its own; both come back after.
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.SetBkColor(CDeviceColor { 1, 2, 3 });
        DrawDimText(e, rc);
        const auto texts = dc.Of(test::ShapeCall::Text);
        // An assertion rather than an expectation, since texts[0] is read next.
        ASSERT_FALSE(texts.empty()) << c.value;
        EXPECT_EQ(texts[0].background == BackgroundMode::Opaque, c.opaque) << c.value;
        if (c.opaque) {
            EXPECT_EQ(texts[0].backgroundColour, CDeviceColor::FromColorRef(c.colour)) << c.value;
        }
        // The setters return the value they replace, so these two calls read what DrawDimText left
        // behind.
        EXPECT_EQ(dc.SetBkMode(BackgroundMode::Transparent), BackgroundMode::Transparent) << c.value;
        EXPECT_EQ(dc.SetBkColor(CDeviceColor {}), (CDeviceColor { 1, 2, 3 })) << c.value;
    }
}

TEST(DimensionCommon, TheRotatedBoxIsAClosedPolylineTurnedAboutItsCentre)
{
    CCurveEntity box;
    // 3 and 1 are half sizes: unturned, the box spans x 7 to 13 and y 4 to 6. The first corner (7,
    // 4) lies (-3, -1) from the centre, a quarter turn makes that (1, -3), and the corner lands on
    // (11, 2).
    BuildRotatedBox(10, 5, 3, 1, std::numbers::pi / 2, box);
    CPointArray v;
    box.GetPolylineVertices(v);
    ASSERT_EQ(v.GetSize(), 5);
    // (x - w, y - h) turned a quarter about the centre.
    EXPECT_NEAR(v[0]->x, 11.0, 1e-9);
    EXPECT_NEAR(v[0]->y, 2.0, 1e-9);
    EXPECT_NEAR(v[4]->x, v[0]->x, 1e-12);
    EXPECT_NEAR(v[4]->y, v[0]->y, 1e-12);
    // Turned, the box spans x 9 to 11 and y 2 to 8. The first point is inside only because of the
    // turn; the second would be inside only without it.
    EXPECT_EQ(box.ContainsPoint(10.5, 7.5), 1);
    EXPECT_EQ(box.ContainsPoint(12.5, 5.5), 0);
}

TEST(DimensionCommon, TextAnglesNeverReadUpsideDown)
{
    // The angle moves by half a turn less 1e-7, so pi becomes 1e-7 and not exactly 0, and -2.0
    // becomes about 1.1416. An angle already readable is returned unchanged, and NaN becomes 0.
    EXPECT_NEAR(WrapTextAngle(std::numbers::pi), 1e-7, 1e-12);
    EXPECT_NEAR(WrapTextAngle(-2.0), -2.0 + std::numbers::pi - 1e-7, 1e-12);
    EXPECT_EQ(WrapTextAngle(0.5), 0.5);
    EXPECT_EQ(WrapTextAngle(std::nan("")), 0.0);
}

}  // namespace
}  // namespace velmora
