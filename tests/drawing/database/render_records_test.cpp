// The rendering context's resolution rules, the draw-record lists and their dash walker, grips,
// path starts and the output of entities to records, against hand-computed values.
#include "database_test_support.h"
#include "render_support.h"

#include "drawing/database/text_entity.h"
#include "drawing/model/layer_table.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

namespace velmora::test {
namespace {

constexpr double kPi = std::numbers::pi;

// The three channels are added up: 3 x 127 = 381 counts as dark, 3 x 128 = 384 as light. Darkness
// decides the contrast ink, white or black, and colour 7 is that ink, so it shows on both
// backgrounds.
TEST(RenderContext, BackgroundDarknessFollowsTheChannelSum)
{
    CRenderContext dark;
    dark.m_crBackground = 0x7F7F7F;  // 381
    ASSERT_EQ(dark.Begin(), 1);
    // A second Begin on a context already begun is refused with 0.
    EXPECT_EQ(dark.Begin(), 0);
    EXPECT_EQ(dark.m_bDark, 1);
    EXPECT_EQ(dark.m_crContrast, 0x808080u);
    EXPECT_EQ(dark.m_crContrastInk, 0xFFFFFFu);
    EXPECT_EQ(dark.PaletteColor(7), 0xFFFFFFu);
    dark.End();

    CRenderContext light;
    light.m_crBackground = 0x808080;  // 384
    light.Begin();
    EXPECT_EQ(light.m_bDark, 0);
    EXPECT_EQ(light.m_crContrast, 0x808080u);
    EXPECT_EQ(light.m_crContrastInk, 0u);
    EXPECT_EQ(light.PaletteColor(7), 0u);
    light.End();
}

// An entity colour of -2 means by block and -1 by layer; the 5 used below is a palette index.
// Results are COLORREFs with red in the low byte, so index 1 reads 0x0000FF and index 5, blue,
// 0xFF0000. m_nCurColor keeps the index that was resolved.
TEST(RenderContext, ColoursResolveByBlockByLayerAndOverride)
{
    CVGXCurves d;
    CLayer red("Rosso");
    red.colour = 1;
    red.lineWeight = 50;
    red.lineStyle = 0;
    d.layers->AddLayer(red);
    CCurveEntity* e = d.NewEntity();
    e->SetLine(0, 0, 10, 0, 1);
    // The table may hold layers before this one, so the index is taken from the count after the
    // add.
    e->layer = static_cast<std::int16_t>(d.layers->GetCount() - 1);

    CRenderContext rc;
    rc.Begin();
    e->color = -2;
    EXPECT_EQ(rc.ResolveColor(*e), 0u);  // block colour 7: black on white
    EXPECT_EQ(rc.m_nCurColor, 7);
    // Inside a block the by-block colour comes from m_nBlockColor, here 3, green. Both fields are
    // put back because the same context serves the rest of the test.
    rc.m_bInBlock = 1;
    rc.m_nBlockColor = 3;
    EXPECT_EQ(rc.ResolveColor(*e), 0x00FF00u);
    rc.m_bInBlock = 0;
    rc.m_nBlockColor = 7;

    e->color = -1;
    EXPECT_EQ(rc.ResolveColor(*e), 0u) << "no layer table: index 7";
    rc.m_pLayers = d.layers;
    EXPECT_EQ(rc.ResolveColor(*e), 0x0000FFu);
    EXPECT_EQ(rc.m_nCurColor, 1);
    // The lock puts m_crLocked in place of the colour a by-layer entity would get from its layer.
    rc.m_bLayerColorLock = 1;
    rc.m_crLocked = 0x445566;
    EXPECT_EQ(rc.ResolveColor(*e), 0x445566u);
    rc.m_bLayerColorLock = 0;

    e->color = 5;
    EXPECT_EQ(rc.ResolveColor(*e), 0xFF0000u);
    // The override beats the entity's own index 5 and, further down, the layer's colour too.
    rc.m_crOverride = 0x123456;
    EXPECT_EQ(rc.ResolveColor(*e), 0x123456u);
    e->color = -1;
    EXPECT_EQ(rc.ResolveColor(*e), 0x123456u);
    rc.End();
}

// Weights count hundredths of a unit: at 100 pixels a unit a weight of 200 is 2 units or 200
// pixels. On screen that is held at 20, while printing gives the full 200. A weight of 7 maps to 7
// and is left alone.
TEST(RenderContext, WeightsMapThroughTheViewAndAreHeldOnScreen)
{
    CViewExtents view;
    view.xScale() = 100.0;
    view.yScale() = -100.0;
    CRenderContext rc;
    rc.m_pView = &view;
    rc.Begin();
    EXPECT_EQ(rc.PenWidthFromWeight(200), 20);
    EXPECT_EQ(rc.PenWidthFromWeight(7), 7);
    rc.m_bPrinting = 1;
    EXPECT_EQ(rc.PenWidthFromWeight(200), 200);
    rc.m_bPrinting = 0;

    CVGXCurves d;
    CLayer thick("Spesso");
    thick.lineWeight = 13;
    d.layers->AddLayer(thick);
    CCurveEntity* e = d.NewEntity();
    e->SetLine(0, 0, 1, 0, 1);
    e->layer = static_cast<std::int16_t>(d.layers->GetCount() - 1);
    // -1 takes the weight of the layer; 13 maps to 13 pixels, under the limit for the screen. The
    // width override set afterwards wins over it.
    e->lineWeight = -1;
    rc.m_pLayers = d.layers;
    EXPECT_EQ(rc.ResolvePenWidth(*e), 13);
    rc.m_nWidthOverride = 3;
    EXPECT_EQ(rc.ResolvePenWidth(*e), 3);
    rc.End();
}

// A style number is good from 0 to the count less one; -1, -3 and the count itself give null. The
// lookup needs no Begin. The good number is asked for last, because m_pCurLineStyle is then
// compared with the style it found.
TEST(RenderContext, LineStylesOutsideTheTableAreNone)
{
    CLineStyleTable table;
    table.Add(DashStyle({ { 1.0, 0.0, 1 }, { 1.0, 0.0, 0 } }));
    CRenderContext rc;
    rc.m_pLineStyles = &table;
    EXPECT_EQ(rc.GetLineStyle(-3), nullptr);
    EXPECT_EQ(rc.GetLineStyle(table.GetCount()), nullptr);
    EXPECT_EQ(rc.GetLineStyle(-1), nullptr);
    EXPECT_NE(rc.GetLineStyle(table.GetCount() - 1), nullptr);
    EXPECT_EQ(rc.m_pCurLineStyle, table.GetAt(table.GetCount() - 1));
}

TEST(RenderContext, FontHeightFactorIsMeasuredOnceFromTheInk)
{
    // Cleared first so that the factor is measured here and not read back from an earlier test.
    FontHeightCache().RemoveAll();
    const double f = GetFontHeightFactor("Arial");
    // "Pp" spans the cap height and the descender: about 0.9 of the em in Liberation Sans.
    EXPECT_GT(f, 1.0);
    EXPECT_LT(f, 1.4);
    std::string stored;
    ASSERT_TRUE(FontHeightCache().Lookup("Arial", stored));
    // The cache stores text, and the factor returned is exactly what that text reads back as, so a
    // measured and a cached factor agree.
    EXPECT_EQ(std::atof(stored.c_str()), f);
    // A made-up factor shows that the next call reads the cache. It is removed again below,
    // because the cache is shared and a later test uses the factor for Arial.
    FontHeightCache().SetAt("Arial", "1.500000");
    EXPECT_EQ(GetFontHeightFactor("Arial"), 1.5);
    FontHeightCache().RemoveAll();
}

// ---- draw records ----

TEST(DrawRecords, AOnePixelLineInAThinPenSetsOnePixel)
{
    // One pixel a unit with world (0, 0) at the top left, so points in the picture have negative
    // y: (10.2, -10.2) lies in pixel (10, 10), and so does the other end, (10.9, -10.7).
    ImageCanvas c(40, 40, 1.0);
    c.rc.Begin();
    CDrawRecordList list;
    list.AddLine(10.2, -10.2, 10.9, -10.7, 0, false);
    list.Draw(c.rc, nullptr);
    c.rc.End();
    EXPECT_EQ(c.Inked(), 1);

    ImageCanvas longer(40, 40, 1.0);
    longer.rc.Begin();
    CDrawRecordList l2;
    l2.AddLine(5, -5, 25, -5, 0, false);
    l2.Draw(longer.rc, nullptr);
    longer.rc.End();
    // The line runs 20 units, from 5 to 25; the check leaves open whether the pixel at its end is
    // set as well.
    EXPECT_GE(longer.Inked(), 20);
}

// Antialiased, thin solid lines go straight into the image's pixels with the ink of cairo's
// stroke, and End gives the device back drawing through cairo again.
TEST(RenderContext, ThinAntialiasedLinesKeepCairosInk)
{
    // Slanted lines with fractional ends, an arc and a circle, so that the pictures hold many
    // partly covered pixels.
    CVGXCurves d;
    d.NewEntity()->SetLine(3.3, -4.1, 187.6, -121.9, 1);
    d.NewEntity()->SetLine(10.5, -140.2, 60.7, -9.9, 1);
    d.NewEntity()->SetArcEntity(120.0, -75.0, 48.3, 0.3, 4.1, 1);
    d.NewEntity()->SetCircle(60.0, -100.0, 21.7);
    // Adds up how far the colour channels fall below 255: a white pixel gives 0, a black one 765
    // and a partly covered one a share of that. The total compares the weight of the lines even
    // where single pixels differ.
    const auto ink = [](CCairoDevice& dc) {
        double total = 0.0;
        for (std::uint32_t p : dc.Snapshot().pixels)
            for (int shift : { 0, 8, 16 })
                total += 255 - static_cast<int>(p >> shift & 0xFF);
        return total;
    };
    double inks[2] = {};
    CDeviceImage images[2];
    // The pass with 0 goes through cairo and gives the reference; the pass with 1 writes the
    // pixels directly.
    for (int direct : { 0, 1 }) {
        ImageCanvas c(200, 150, 1.0, 0.0, 0.0, 0xFFFFFF, true);
        c.rc.m_bDirectThinLines = direct;
        c.rc.Begin();
        for (int i = 0; i < d.GetSize(); ++i)
            d.GetAt(i)->Draw(c.rc);
        c.rc.End();
        c.dc->Flush();
        inks[direct] = ink(*c.dc);
        images[direct] = c.dc->Snapshot();
        if (direct) {
            // After End the device strokes through cairo: the same pixels as a fresh device.
            ImageCanvas fresh(200, 150, 1.0, 0.0, 0.0, 0xFFFFFF, true);
            // Both devices get the same fill and the same line. The fill wipes the entities from
            // the used device, so a difference in the pixels would come from state that End did
            // not put back.
            for (CCairoDevice* dc : { c.dc.get(), fresh.dc.get() }) {
                dc->FillSolidRect(CDeviceRect { 0, 0, 200, 150 }, CDeviceColor { 255, 255, 255 });
                dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor { 0, 0, 0 } });
                const CDevicePointD line[] = { { 5.3, 7.9 }, { 190.2, 131.4 } };
                dc->Polyline(std::span<const CDevicePointD>(line));
                dc->Flush();
            }
            EXPECT_EQ(c.dc->Snapshot().pixels, fresh.dc->Snapshot().pixels);
        }
    }
    // Guards the division below. The two images must also differ, or the direct way was not taken
    // and comparing the ink would prove nothing.
    ASSERT_GT(inks[0], 0.0);
    EXPECT_NE(images[0].pixels, images[1].pixels) << "the lines went through cairo both times";
    EXPECT_NEAR(inks[1] / inks[0], 1.0, 0.01);
    int off = 0;
    for (std::size_t i = 0; i < images[0].pixels.size(); ++i)
        for (int shift : { 0, 8, 16 })
            if (std::abs(int(images[0].pixels[i] >> shift & 0xFF) - int(images[1].pixels[i] >> shift & 0xFF)) > 64) {
                // A pixel counts once, however many of its channels are off.
                ++off;
                break;
            }
    EXPECT_LE(off, 4);
}

// AddStyledLine takes the two ends, the style, a scale for the pattern and the attribute to put on
// the records. A pattern shorter than 0.02 of the line, here 0.1 against 0.2, gives one solid line
// in place of a walk.
TEST(DrawRecords, DashesWalkAndShortPatternsDrawSolid)
{
    auto tiny = DashStyle({ { 0.05, 0.0, 1 }, { 0.05, 0.0, 0 } });  // 0.1 < 10 x 0.02
    CDrawRecordList solid;
    solid.AddStyledLine(0, 0, 10, 0, tiny.get(), 1.0, 3);
    ASSERT_EQ(solid.GetCount(), 1);
    EXPECT_EQ(solid.GetAt(0).kind, kRecLine);
    EXPECT_FLOAT_EQ(solid.GetAt(0).x2, 10.0f);

    // A pattern of 2 on a line of 10 gives dashes from 0 to 1, 2 to 3 and so on to 8 to 9; the
    // gaps leave no records.
    auto dash = DashStyle({ { 1.0, 0.0, 1 }, { 1.0, 0.0, 0 } });
    CDrawRecordList walked;
    walked.AddStyledLine(0, 0, 10, 0, dash.get(), 1.0, 3);
    ASSERT_EQ(walked.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(walked.GetAt(i).kind, kRecLine);
        EXPECT_EQ(walked.GetAt(i).attribute, 3);
        EXPECT_NEAR(walked.GetAt(i).x1, 2.0 * i, 1e-6);
        EXPECT_NEAR(walked.GetAt(i).x2, 2.0 * i + 1.0, 1e-6);
    }

    // The scale multiplies the pattern: dashes of 2 on a 10 line give 3 pieces.
    CDrawRecordList scaled;
    scaled.AddStyledLine(0, 0, 10, 0, dash.get(), 2.0, 3);
    EXPECT_EQ(scaled.GetCount(), 3);
    EXPECT_NEAR(RecordedLineLength(scaled), 6.0, 1e-6);

    auto single = DashStyle({ { 1.0, 0.0, 1 } });
    CDrawRecordList none;
    none.AddStyledLine(0, 0, 10, 0, single.get(), 1.0, 3);
    none.AddStyledCircle(0, 0, 5, single.get(), 1.0, 3);
    EXPECT_EQ(none.GetCount(), 0) << "a style of one dash draws no line";
}

// An arc record keeps its start angle in x2 and its sweep in y2. The pattern is 9 long, which on a
// radius of 10 puts 0.9 radians between dash starts. Six patterns use 54 of the 62.83, and the
// 8.83 left still holds a whole dash: 7 x 6 = 42 drawn.
TEST(DrawRecords, ADashedCircleWalksItsDashesRoundIt)
{
    auto dash = DashStyle({ { 6.0, 0.0, 1 }, { 3.0, 0.0, 0 } });
    CDrawRecordList list;
    list.AddStyledCircle(0, 0, 10, dash.get(), 1.0, 5);
    // 62.83 round: six whole patterns and a last dash of 6.
    ASSERT_EQ(list.GetCount(), 7);
    double drawn = 0.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetAt(i).kind, kRecArc);
        EXPECT_NEAR(list.GetAt(i).x2, 0.9 * i, 1e-5) << "each dash starts a pattern after the last";
        drawn += std::fabs(list.GetAt(i).y2) * 10.0;
    }
    EXPECT_NEAR(drawn, 42.0, 1e-4);
}

// With the fit flag the line takes a whole number of patterns: 24 / 10 = 2.4 is rounded to 2, and
// each is stretched from 10 to 12. Dash and gap grow alike from 5 to 6, so the dashes run from 0
// to 6 and from 12 to 18.
TEST(DrawRecords, AFittingStyleStretchesWholePatterns)
{
    auto fit = DashStyle({ { 5.0, 0.0, 1 }, { 5.0, 0.0, 0 } }, 1);
    CDrawRecordList list;
    list.AddStyledLine(0, 0, 24, 0, fit.get(), 1.0, 1);  // 2.4 patterns
    EXPECT_DOUBLE_EQ(list.PatternLength(), 12.0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_NEAR(list.GetAt(0).x1, 0.0, 1e-6);
    EXPECT_NEAR(list.GetAt(0).x2, 6.0, 1e-6);
    EXPECT_NEAR(list.GetAt(1).x1, 12.0, 1e-6);
    EXPECT_NEAR(list.GetAt(1).x2, 18.0, 1e-6);
}

TEST(DrawRecords, ZeroLengthElementsAndRepeatsCannotHangTheWalk)
{
    // Elements of zero, negative or NaN length are passed over, since they would not carry the
    // walk forward. What remains is 3 on, 1 off: on a line of 10 the dashes are 0 to 3, 4 to 7 and
    // 8 to 10, the last cut off by the end of the line.
    auto odd = DashStyle({ { 0.0, 0.0, 1 }, { 0.0, 0.0, 0 }, { 3.0, 0.0, 1 }, { -2.0, 0.0, 1 }, { 1.0, 0.0, 0 },
                           { std::nan(""), 0.0, 1 } });
    CDrawRecordList list;
    list.AddStyledLine(0, 0, 10, 0, odd.get(), 1.0, 1);
    // The elements of some length: 3 on, 1 off.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_NEAR(RecordedLineLength(list), 3.0 + 3.0 + 2.0, 1e-6);

    // A circle with a gap of zero length: the dashes follow one another round it.
    auto noGap = DashStyle({ { 1.0, 0.0, 1 }, { 0.0, 0.0, 0 } });
    CDrawRecordList ring;
    ring.AddStyledCircle(0, 0, 10, noGap.get(), 1.0, 1);
    // 62 dashes of 1 and a last one of 0.83 fill the 62.83 round the circle.
    EXPECT_EQ(ring.GetCount(), 63);

    // A huge line with a small pattern is drawn plainly rather than in millions of records.
    auto dash = DashStyle({ { 1.0, 0.0, 1 }, { 1.0, 0.0, 0 } });
    CDrawRecordList huge;
    // A walk would make 500 million dashes; the one record is the whole line.
    huge.AddStyledLine(0, 0, 1e9, 0, dash.get(), 1.0, 1);
    EXPECT_EQ(huge.GetCount(), 1);

    // Symbol placements repeating every 0 or less add no symbols.
    auto symbols = DashStyle({ { 2.0, 0.0, 1 }, { 1.0, 0.0, 0 } });
    for (double repeat : { 0.0, -5.0, std::nan("") }) {
        auto placement = std::make_unique<CSymbolPlacement>();
        placement->pSymbol = MakeSymbol("Croce");
        placement->dRepeat = repeat;
        symbols->m_aSymbols.push_back(std::move(placement));
    }
    // A start far before the path, as a damaged file may give: its symbols fall on the path
    // as a start of 0 would place them, found without stepping up to it.
    auto farStart = std::make_unique<CSymbolPlacement>();
    farStart->pSymbol = MakeSymbol("Croce");
    // Start plus repeat is 0, so the one symbol that falls on the path is at its beginning, and
    // the next would be 1e300 further on.
    farStart->dStart = -1e300;
    farStart->dRepeat = 1e300;
    CVGXCurves d;
    CCurveEntity* line = d.NewEntity();
    line->SetLine(0, 0, 30, 0, 1);
    CCurveEntity* circle = d.NewEntity();
    circle->SetCircle(0, 0, 5);
    CCurveEntity* poly = d.NewEntity();
    poly->BeginPolyline(0, 0);
    poly->LineTo(10, 0);
    poly->LineTo(10, 10);
    poly->kind = 6;
    CRenderContext rc;
    for (CCurveEntity* e : { line, circle, poly }) {
        // The outline is built into the entity's record list, which has to exist first. Symbols go
        // into the same list after it, so the count taken in between tells how many records the
        // symbols brought.
        e->drawRecords = std::make_unique<CDrawRecordList>();
        e->BuildStyledOutline(rc, symbols.get());
        const int lines = e->drawRecords->GetCount();
        // The result is 1 even though no symbol was added.
        EXPECT_EQ(e->AddStyleSymbols(rc, symbols.get()), 1);
        EXPECT_EQ(e->drawRecords->GetCount(), lines) << "kind " << e->kind;
    }
    // The three placements without a usable repeat stay in the style, so the good one has to work
    // beside them.
    symbols->m_aSymbols.push_back(std::move(farStart));
    for (CCurveEntity* e : { line, circle, poly }) {
        // Fresh lists, so that records of the first round are not counted again.
        e->drawRecords = std::make_unique<CDrawRecordList>();
        e->BuildStyledOutline(rc, symbols.get());
        const int lines = e->drawRecords->GetCount();
        EXPECT_EQ(e->AddStyleSymbols(rc, symbols.get()), 1);
        // One ring (a circle record) at the start of the path.
        EXPECT_EQ(e->drawRecords->GetCount(), lines + 1) << "kind " << e->kind;
    }
}

// The pattern of 5 is walked along the 3 + 4 = 7 units of the path as if it were straight; it does
// not begin again at the corner. The dash that crosses the corner becomes two records, a line up
// to it and a line-to beyond it.
TEST(DrawRecords, TheDashPhaseCarriesAcrossVertices)
{
    auto dash = DashStyle({ { 4.0, 0.0, 1 }, { 1.0, 0.0, 0 } });
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    e->BeginPolyline(0, 0);
    e->LineTo(3, 0);
    e->LineTo(3, 4);
    e->kind = 6;
    CRenderContext rc;
    e->drawRecords = std::make_unique<CDrawRecordList>();
    ASSERT_EQ(e->BuildStyledOutline(rc, dash.get()), 1);
    const CDrawRecordList& list = *e->drawRecords;
    // 0..4 on across the corner at 3, 4..5 off, 5..7 on.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0).kind, kRecLine);
    // Records keep their coordinates relative to the list's origin, so the origin is added to get
    // world values.
    EXPECT_NEAR(list.GetAt(0).x2 + list.OriginX(), 3.0, 1e-6);
    EXPECT_EQ(list.GetAt(1).kind, kRecLineTo);
    // A line-to record holds only its end, in x1 and y1; it starts where the record before it
    // ended.
    EXPECT_NEAR(list.GetAt(1).x1 + list.OriginX(), 3.0, 1e-6);
    EXPECT_NEAR(list.GetAt(1).y1 + list.OriginY(), 1.0, 1e-6);
    EXPECT_EQ(list.GetAt(2).kind, kRecLine);
    EXPECT_NEAR(list.GetAt(2).y1 + list.OriginY(), 2.0, 1e-6);
    EXPECT_NEAR(list.GetAt(2).y2 + list.OriginY(), 4.0, 1e-6);
    // 3 up to the corner, 1 beyond it and 2 for the second dash.
    EXPECT_NEAR(RecordedLineLength(list), 6.0, 1e-6);
}

TEST(DrawRecords, OffsetElementsBecomeChordsBesideThePath)
{
    // Elements end 0.5 to the left of the path; the first one only gives the start of the chords.
    auto zig = DashStyle({ { 1.0, 0.5, 1 }, { 1.0, -0.5, 1 } });
    // The offset counts to the left of the direction, so on this line it is the y value. The
    // elements end at (1, 0.5), (2, -0.5), (3, 0.5) and (4, -0.5), and the chords join these
    // points; nothing is drawn from (0, 0) to the first.
    CDrawRecordList list;
    list.AddStyledLine(0, 0, 4, 0, zig.get(), 1.0, 2);
    ASSERT_GE(list.GetCount(), 2);
    const CDrawRecord& first = list.GetAt(0);
    EXPECT_EQ(first.kind, kRecLine);
    EXPECT_NEAR(first.x1 + list.OriginX(), 1.0, 1e-6);
    EXPECT_NEAR(first.y1 + list.OriginY(), 0.5, 1e-6);
    EXPECT_NEAR(first.x2 + list.OriginX(), 2.0, 1e-6);
    EXPECT_NEAR(first.y2 + list.OriginY(), -0.5, 1e-6);
    EXPECT_EQ(list.GetAt(1).kind, kRecLineTo);
    EXPECT_NEAR(list.GetAt(1).y1 + list.OriginY(), 0.5, 1e-6);
}

// The arc makes a quarter turn about (0, 0) from angle 0 and ends at (0, 1), where the line-to has
// to begin. The colour given to ExplodeInto, 2, takes the place of the arc record's own 4; after
// the pen change the circle gets 6 and 35 instead.
TEST(DrawRecords, ExplodeContinuesALineToFromTheArcEnd)
{
    CDrawRecordList list;
    list.AddArc(0, 0, 1, 0, kPi / 2, 4, false);
    list.AddLineTo(-1, 1);
    list.AddPenChange(6, 35);
    list.AddCircle(5, 5, 2, 4);
    CVGXCurves d;
    list.ExplodeInto(d, 2, 0, 25);
    ASSERT_EQ(d.GetSize(), 3);
    EXPECT_EQ(d.GetAt(0)->kind, 4);
    EXPECT_EQ(d.GetAt(0)->color, 2);
    CCurveEntity* line = d.GetAt(1);
    ASSERT_EQ(line->kind, 1);
    double x = 0, y = 0;
    line->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    line->GetEndPoint(1, x, y);
    EXPECT_NEAR(x, -1.0, 1e-6);
    EXPECT_EQ(d.GetAt(2)->kind, 5);
    EXPECT_EQ(d.GetAt(2)->color, 6);
    EXPECT_EQ(d.GetAt(2)->lineWeight, 35);
}

// On an image the seed floods outward from its point until it meets the boundary, so the boundary
// records have to come before it in the list. A flood that leaked would reach pixel (50, 50) too.
TEST(DrawRecords, AFillSeedFloodsUpToItsBoundary)
{
    ImageCanvas c(60, 60, 1.0);
    c.rc.Begin();
    CDrawRecordList list;
    list.AddLine(10, -10, 40, -10, 7, true);
    list.AddLineTo(40, -40);
    list.AddLineTo(10, -40);
    list.AddLineTo(10, -10);
    list.AddFillSeed(25, -25, 1, 30, 30);
    list.Draw(c.rc, nullptr);
    EXPECT_EQ(c.dc->GetPixel(25, 25), (CDeviceColor { 255, 0, 0 }));
    EXPECT_EQ(c.dc->GetPixel(50, 50), (CDeviceColor { 255, 255, 255 }));
    // The boundary took colour 7 (black) with its red byte lowered to 1.
    EXPECT_EQ(c.dc->GetPixel(20, 10), (CDeviceColor { 1, 0, 0 }));

    // A seed after a boundary that shrank to one pixel fills nothing.
    CDrawRecordList dot;
    // 50 to 50.2 lies within one pixel, so no line encloses the seed, and a flood would run over
    // the open white around (55, 55).
    dot.AddLine(50, -5, 50.2, -5, 7, true);
    dot.AddFillSeed(55, -55, 1, 30, 30);
    dot.Draw(c.rc, nullptr);
    EXPECT_EQ(c.dc->GetPixel(55, 55), (CDeviceColor { 255, 255, 255 }));
    c.rc.End();
}

// For a radius of r pixels the step is 2 acos(1 - 0.5 / r), the angle at which a chord strays half
// a pixel from its arc. It is held between two limits: 0.3925 for small radii and a thousandth of
// the sweep for huge ones.
TEST(EntityDrawing, ArcChordsKeepWithinHalfAPixel)
{
    // Under 2 pixels of radius: 2 acos(1 - 0.5) = 2.09 exceeds the coarsest step.
    EXPECT_DOUBLE_EQ(CCurveEntity::ArcChordStep(1.5, 2 * kPi), 0.3925);
    EXPECT_DOUBLE_EQ(CCurveEntity::ArcChordStep(40.0, 2 * kPi), 2.0 * std::acos(1.0 - 0.5 / 40.0));
    // A huge radius is held at a thousand chords over the sweep.
    EXPECT_DOUBLE_EQ(CCurveEntity::ArcChordStep(1e9, 2 * kPi), 2 * kPi * 0.001);

    // Drawn into an SVG, a circle of 40 pixels is that many chords: 19 intermediate angles at
    // 0.3162 and the closing chord.
    const auto file = std::filesystem::temp_directory_path() / ("velmora_circle_" + std::to_string(getpid()) + ".svg");
    {
        auto svg = CCairoDevice::CreateSvg(file, 50.0, 50.0, 96.0);
        ASSERT_TRUE(svg);
        CViewExtents view;
        // One device unit a world unit, with the origins chosen so that the centre (0, 0) lands on
        // (100, 100), well inside a page of about 189 units a side.
        view.xScale() = 1.0;
        view.yScale() = -1.0;
        view.xOrigin() = -100.0;
        view.yOrigin() = 100.0;
        CCurveEntity::DrawArc(*svg, view, 0.0, 0.0, 40.0, 0.0, 2 * kPi, 1, true);
        ASSERT_TRUE(svg->Finish());
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const std::string s = text.str();
    std::smatch m;
    // The data of the first path in the SVG: an M for the starting point, then one L for each
    // chord.
    ASSERT_TRUE(std::regex_search(s, m, std::regex("d=\"(M[^\"]*)\"")));
    const std::string d = m[1];
    EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 20) << d;
}

// ---- grips and path starts ----

TEST(EntityGrips, ArcDirectionAndCircleGrips)
{
    // The direction grips sit at a quarter and three quarters of the sweep, pi/8 and 3 pi/8 here.
    // The tag is the angle in thousandths of a radian with the rest cut off: 0.3927 gives 392 and
    // 1.1781 gives 1178.
    CVGXCurves d;
    CCurveEntity* arc = d.NewEntity();
    arc->SetArcEntity(0, 0, 10, 0, kPi / 2, 1);
    CPointArray mids;
    ASSERT_EQ(arc->GetArcMidGrips(mids, true), 1);
    ASSERT_EQ(mids.GetSize(), 2);
    EXPECT_EQ(mids[0]->tag, 392);
    EXPECT_EQ(mids[1]->tag, 1178);
    EXPECT_NEAR(mids[0]->x, 10 * std::cos(kPi / 8), 1e-9);
    EXPECT_NEAR(mids[1]->y, 10 * std::sin(3 * kPi / 8), 1e-9);

    CCurveEntity* circle = d.NewEntity();
    circle->SetCircle(1, 1, 2);
    CPointArray grips;
    ASSERT_EQ(circle->GetGripPoints(grips, true), 1);
    ASSERT_EQ(grips.GetSize(), 4);
    // Right, top, left, bottom: the order is checked as well as the places, counter-clockwise from
    // angle 0.
    const double expected[4][2] = { { 3, 1 }, { 1, 3 }, { -1, 1 }, { 1, -1 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(grips[i]->x, expected[i][0], 1e-9);
        EXPECT_NEAR(grips[i]->y, expected[i][1], 1e-9);
        EXPECT_EQ(grips[i]->pen, 1);
    }
    CPointArray none;
    // A circle has no direction grips, yet the call succeeds and leaves the array empty. An entity
    // without geometry, below, gives 0.
    EXPECT_EQ(circle->GetArcMidGrips(none, true), 1);
    EXPECT_TRUE(none.IsEmpty());
    CCurveEntity empty;
    EXPECT_EQ(empty.GetGripPoints(none, true), 0);
}

// At 100 segments the midpoints are still built, one for each segment, but with pen 0, which hides
// them; at 99 they all show. The array keeps its size, so only the pen tells the two cases apart.
TEST(EntityGrips, ManySegmentsHideTheirStraightMidpoints)
{
    for (int n : { 99, 100 }) {
        CVGXCurves d;
        CCurveEntity* e = d.NewEntity();
        e->BeginPolyline(0, 0);
        for (int i = 1; i <= n; ++i)
            e->LineTo(i, (i % 2) * 0.5);
        e->kind = 6;
        e->BuildHandlePoints(nullptr);
        ASSERT_EQ(e->points.GetSize(), n);
        int shown = 0;
        for (int i = 0; i < n; ++i)
            shown += e->points[i]->pen;
        EXPECT_EQ(shown, n == 99 ? 99 : 0) << n << " segments";
    }
}

// On a closed path the foot of the given point becomes the new start. From (5, 12) that is (5, 10)
// on the top side, which is split there: four corners and the start listed twice make 6 vertices.
// The way round is kept, so (0, 10) comes next, and the area stays the same.
TEST(EntityGrips, AClosedPathStartsNearestTheEntryAndAnOpenOneIsReversed)
{
    CVGXCurves d;
    CCurveEntity* sq = d.NewEntity();
    sq->BeginPolyline(0, 0);
    sq->LineTo(10, 0);
    sq->LineTo(10, 10);
    sq->LineTo(0, 10);
    sq->LineTo(0, 0);
    sq->kind = 6;
    const double area = CCurveEntity::CurveArea(sq->curve, false);
    ASSERT_EQ(sq->StartAtNearestPoint(5, 12), 1);
    CPointArray v;
    sq->GetPolylineVertices(v);
    const double expected[6][2] = { { 5, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 10 } };
    ASSERT_EQ(v.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i]->x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(v[i]->y, expected[i][1], 1e-9) << i;
    }
    EXPECT_NEAR(CCurveEntity::CurveArea(sq->curve, false), area, 1e-9);

    // The nearest point, (5.001, 10), is so close to the start that no vertex is added, but the
    // call still gives 1.
    ASSERT_EQ(sq->StartAtNearestPoint(5.001, 10.5), 1);
    // The array already holds six vertices from the call above; a count of 6 again shows that it
    // is filled anew and not added to.
    sq->GetPolylineVertices(v);
    EXPECT_EQ(v.GetSize(), 6) << "nearest point is the start: unchanged";
    EXPECT_NEAR(v[1]->x, 0.0, 1e-9);

    CCurveEntity* open = d.NewEntity();
    open->BeginPolyline(0, 0);
    open->LineTo(5, 0);
    open->LineTo(5, 5);
    open->kind = 6;
    // An open path can start only at one of its ends. Asked at (0, 0), where it starts already, it
    // is turned round, and end 0 becomes the old far end, (5, 5).
    ASSERT_EQ(open->StartAtNearestPoint(0, 0), 1);
    double x = 0, y = 0;
    open->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 5.0, 1e-9);
    EXPECT_NEAR(y, 5.0, 1e-9);

    CCurveEntity* line = d.NewEntity();
    line->SetLine(0, 0, 1, 1, 1);
    // A plain line, kind 1, is refused with 0.
    EXPECT_EQ(line->StartAtNearestPoint(0, 0), 0);
}

TEST(EntityGrips, AnArcInAPathStartsAtItsFootAndKeepsItsCircle)
{
    // A half circle below the x axis, closed by its chord. The foot of (0, -20) is (0, -10), the
    // middle of the arc, so the arc is split there: the new path is a quarter arc, the chord and
    // another quarter arc. Both parts must still be arcs, and the length, 10 pi + 20, must not
    // change.
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    e->BeginPolyline(-10, 0);
    e->ArcThroughPoints(kernel::CKPoint { -10, 0 }, kernel::CKPoint { 0, -10 }, kernel::CKPoint { 10, 0 });
    e->LineTo(-10, 0);
    e->kind = 6;
    const double length = e->GetLength();
    ASSERT_EQ(e->StartAtNearestPoint(0, -20), 1);
    double x = 0, y = 0;
    e->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, -10.0, 1e-6);
    EXPECT_NEAR(e->GetLength(), length, 1e-6);
    CSegmentArray segments;
    e->GetSegments(segments, false);
    ASSERT_EQ(segments.GetSize(), 3);
    EXPECT_EQ(segments[0]->arcFlag, 1);
    EXPECT_NEAR(segments[0]->radius, 10.0, 1e-6);
    EXPECT_EQ(segments[2]->arcFlag, 1);
}

// ---- output to records ----

TEST(OutputToRecords, IdentityGivesTheGeometryAndTransformsScaleAboutTheOrigin)
{
    CVGXCurves d;
    CCurveEntity* line = d.NewEntity();
    line->SetLine(1, 2, 4, 6, 1);
    line->color = 3;
    CDrawRecordList list;
    // After the list come the move, the scale, the cosine and sine of a turn, and the point to
    // turn about; these values change nothing. The entity's colour becomes the record's attribute.
    line->OutputToRecords(list, 0, 0, 1, 1, 0, 0, 0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).kind, kRecLine);
    EXPECT_EQ(list.GetAt(0).attribute, 3);
    EXPECT_NEAR(list.GetAt(0).x1 + list.OriginX(), 1.0, 1e-6);
    EXPECT_NEAR(list.GetAt(0).y2 + list.OriginY(), 6.0, 1e-6);

    CCurveEntity* circle = d.NewEntity();
    circle->SetCircle(4, 6, 2);
    CDrawRecordList half;
    // Half size about (0, 0): the centre moves from (4, 6) to (2, 3) while the radius goes from 2
    // to 1.
    circle->OutputToRecords(half, 0, 0, 0.5, 1, 0, 0, 0);
    ASSERT_EQ(half.GetCount(), 1);
    EXPECT_EQ(half.GetAt(0).kind, kRecCircle);
    EXPECT_NEAR(half.GetAt(0).value, 1.0, 1e-6);
    EXPECT_NEAR(half.GetAt(0).x1 + half.OriginX(), 2.0, 1e-6);
    EXPECT_NEAR(half.GetAt(0).y1 + half.OriginY(), 3.0, 1e-6);

    // A quarter turn about (1, 2), then a move by (10, 0): the line runs from (11, 2) to (7, 5).
    CDrawRecordList turned;
    // Cosine 0 and sine 1 are the quarter turn. The end (4, 6) lies (3, 4) from the turning point,
    // which turns into (-4, 3); from (1, 2) that is (-3, 5), and the move makes it (7, 5).
    line->OutputToRecords(turned, 10, 0, 1, 0, 1, 1, 2);
    EXPECT_NEAR(turned.GetAt(0).x1 + turned.OriginX(), 11.0, 1e-6);
    EXPECT_NEAR(turned.GetAt(0).x2 + turned.OriginX(), 7.0, 1e-6);
    EXPECT_NEAR(turned.GetAt(0).y2 + turned.OriginY(), 5.0, 1e-6);

    CCurveEntity* poly = d.NewEntity();
    poly->BeginPolyline(0, 0);
    poly->LineTo(2, 0);
    poly->ArcThroughPoints(kernel::CKPoint { 2, 0 }, kernel::CKPoint { 3, 1 }, kernel::CKPoint { 2, 2 });
    poly->LineTo(0, 2);
    poly->kind = 6;
    CDrawRecordList pl;
    poly->OutputToRecords(pl, 0, 0, 1, 1, 0, 0, 0);
    ASSERT_EQ(pl.GetCount(), 3);
    EXPECT_EQ(pl.GetAt(0).kind, kRecLine);
    EXPECT_EQ(pl.GetAt(1).kind, kRecArc);
    // The arc from (2, 0) through (3, 1) to (2, 2) is a half circle of radius 1; value holds the
    // radius and y2 the sweep. The last side starts where the arc ends, so it is a line-to.
    EXPECT_NEAR(pl.GetAt(1).value, 1.0, 1e-6);
    EXPECT_NEAR(pl.GetAt(1).y2, kPi, 1e-6);
    EXPECT_EQ(pl.GetAt(2).kind, kRecLineTo);

    CCurveEntity* text = d.NewEntity();
    text->SetPoint(3, 3, 0, 0, 1.0, "", 0.0);
    text->kind = 10;
    CDrawRecordList nothing;
    text->OutputToRecords(nothing, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(nothing.GetCount(), 0);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// The same three entities are drawn on screen and then as print. On screen a layer that is off
// hides its line; in print the layer's printable flag decides, so the same line shows. The drawn
// flag on the entity tells the two apart.
TEST(EntityDrawing, LayersClipsAndSubPixelEntities)
{
    CVGXCurves d;
    CLayer off("Spento");
    off.on = 0;
    off.printable = 1;
    d.layers->AddLayer(off);
    CCurveEntity* hidden = d.NewEntity();
    hidden->SetLine(2, -2, 20, -2, 1);
    hidden->layer = static_cast<std::int16_t>(d.layers->GetCount() - 1);
    CCurveEntity* xline = d.NewEntity();
    // A construction line along y = -30 has no ends of its own, so it can be drawn only where a
    // clip supplies them.
    xline->SetLine(0, -30, 1, -30, 2);
    CCurveEntity* speck = d.NewEntity();
    // Both ends lie in pixel (10, 10); an entity this small still has to leave one pixel.
    speck->SetLine(10.1, -10.1, 10.3, -10.2, 1);

    // The layer that is off is in the drawing's own table, so Draw has to use that table and then
    // give back the one the caller had set.
    CLayerTable own;
    ImageCanvas screen(40, 40, 1.0);
    screen.rc.Begin();
    screen.rc.m_pLayers = &own;
    d.Draw(screen.rc);
    EXPECT_EQ(screen.rc.m_pLayers, &own) << "the context's own layer table comes back";
    screen.rc.End();
    // The layer is off and there is no clip for the construction line: only the speck's pixel.
    EXPECT_EQ(screen.Inked(), 1);
    EXPECT_EQ(screen.dc->GetPixel(10, 10), (CDeviceColor { 0, 0, 0 }));
    EXPECT_EQ(hidden->flags & kEntityDrawn, 0);

    ImageCanvas print(40, 40, 1.0);
    CViewExtents clip(0.0, 0.0, 40.0, -40.0);
    print.rc.m_pClip = &clip;
    print.rc.m_bPrinting = 1;
    print.rc.Begin();
    d.Draw(print.rc);
    print.rc.End();
    EXPECT_EQ(print.dc->GetPixel(10, 2), (CDeviceColor { 0, 0, 0 })) << "printed: the layer is printable";
    EXPECT_NE(print.dc->GetPixel(20, 30), (CDeviceColor { 255, 255, 255 })) << "the clip gives the line its ends";
    EXPECT_NE(hidden->flags & kEntityDrawn, 0);
}

// The handle lies at the insertion point plus the width along the angle, 5 + 40 = 45 at angle 0,
// while the one grip is the insertion point itself.
TEST(EntityGrips, ATextHandleLiesItsWidthAlongItsAngle)
{
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    e->SetPoint(5, 5, 0, 0, 1.0, "", 0.0);
    // The kind is changed by hand, so the text data that goes with it is attached before the
    // handles are built.
    e->kind = 13;
    auto text = std::make_unique<CTextData>();
    text->insertX = 5;
    text->insertY = 5;
    text->width = 40;
    e->kindData = std::move(text);
    e->BuildHandlePoints(nullptr);
    ASSERT_EQ(e->points.GetSize(), 1);
    EXPECT_NEAR(e->points[0]->x, 45.0, 1e-9);
    EXPECT_NEAR(e->points[0]->y, 5.0, 1e-9);
    CPointArray grips;
    e->GetGripPoints(grips, true);
    ASSERT_EQ(grips.GetSize(), 1);
    EXPECT_NEAR(grips[0]->x, 5.0, 1e-9);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Half axes of 6 and 3 about (10, 20). The ends go round counter-clockwise from the first axis:
// (10, 26), (7, 20), (10, 14), (13, 20).
TEST(EntityGrips, EllipseGripsAreTheEndsOfItsAxes)
{
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    e->SetEllipse(10, 20, 6, 3, kPi / 2);
    CPointArray grips;
    ASSERT_EQ(e->GetGripPoints(grips, true), 1);
    ASSERT_EQ(grips.GetSize(), 4);
    // The first axis turned a quarter: its ends lie above and below the centre.
    EXPECT_NEAR(grips[0]->x, 10.0, 1e-9);
    EXPECT_NEAR(grips[0]->y, 26.0, 1e-9);
    EXPECT_NEAR(grips[1]->x, 7.0, 1e-9);
    EXPECT_NEAR(grips[3]->x, 13.0, 1e-9);
}

TEST(RenderContext, FontsAboveTenThousandPixelsAreRefused)
{
    CViewExtents view;
    view.xScale() = 100.0;
    view.yScale() = -100.0;
    // At 100 pixels a unit a height of 2 is 200 pixels, which is then multiplied by the font's
    // height factor; the device font holds the result as a negative height.
    ImageCanvas c(10, 10, 100.0);
    c.rc.Begin();
    CTextStyle style;
    style.m_fHeight = 2.0f;
    ASSERT_TRUE(c.rc.SelectTextFont(style));
    EXPECT_EQ(c.dc->GetFont().height, -static_cast<int>(std::lround(GetFontHeightFactor("Arial") * 200.0)));
    // 90 units are 9000 pixels before the height factor, so a factor above 1.1111 is what takes
    // the font over ten thousand.
    style.m_fHeight = 90.0f;
    EXPECT_FALSE(c.rc.SelectTextFont(style));
    // A refusal leaves the font selected before it in place.
    EXPECT_EQ(c.dc->GetFont().height, -static_cast<int>(std::lround(GetFontHeightFactor("Arial") * 200.0)));
    c.rc.End();
}

// A double quote inside a font name is written as a single one, because double quotes enclose the
// fields and would end the name early. The file is read once the block has closed and the cache is
// gone.
TEST(RenderContext, TheFontHeightCacheWritesQuotedLines)
{
    const auto file = std::filesystem::temp_directory_path() / ("velmora_heights_" + std::to_string(getpid()) + ".txt");
    {
        CFontHeightCache cache;
        cache.m_strFile = file.string();
        cache.SetAt("Arial", "1.234567");
        cache.SetAt("Strano \"Font\"", "1.875000");
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    EXPECT_EQ(text.str(), "\"Arial\",\"1.234567\"\n\"Strano 'Font'\",\"1.875000\"\n");
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// The transform carries the shape of the style: the width factor of 2 goes into m11, and upside
// down makes m22 -1. Its move is the device point: (10, -5) at 2 pixels a unit, with y downward,
// is (20, 10).
TEST(RenderContext, TextTransformsPlaceTheStyleShapeAtTheDevicePoint)
{
    ImageCanvas c(100, 100, 2.0);
    c.rc.Begin();
    CTextStyle wide;
    wide.m_fWidthFactor = 2.0f;
    wide.m_bUpsideDown = 1;
    c.rc.SetTextTransform(10, -5, 0.0);
    EXPECT_TRUE(c.dc->GetWorldTransform().IsIdentity()) << "nothing without a style";
    c.rc.m_pTextTransformStyle = &wide;
    c.rc.SetTextTransform(10, -5, 0.0);
    CDeviceTransform t = c.dc->GetWorldTransform();
    EXPECT_DOUBLE_EQ(t.m11, 2.0);
    EXPECT_DOUBLE_EQ(t.m22, -1.0);
    EXPECT_DOUBLE_EQ(t.dx, 20.0);
    EXPECT_DOUBLE_EQ(t.dy, 10.0);
    // A quarter turn: the width runs up the screen.
    c.rc.SetTextTransform(10, -5, kPi / 2);
    t = c.dc->GetWorldTransform();
    // Apply adds the move as well, so dx and dy are taken off again to leave the direction alone.
    // The width of 2 now lies wholly in y; fabs leaves open which way it points.
    const CDevicePointD unitX = t.Apply(CDevicePointD { 1.0, 0.0 });
    EXPECT_NEAR(unitX.x - t.dx, 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(unitX.y - t.dy), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(t.dx, 20.0);
    c.rc.ResetTransform();
    EXPECT_TRUE(c.dc->GetWorldTransform().IsIdentity());
    c.rc.End();
}

// Two lists come out of one Draw. Entities shown with grips go into m_aCollected, while the
// visitor list takes the drawn entities in drawing order, selected or not, paired with
// m_nVisitorArg.
TEST(EntityDrawing, EntitiesWithGripsAreCollectedInDrawingOrder)
{
    CVGXCurves d;
    CCurveEntity* a = d.NewEntity();
    a->SetLine(1, -1, 20, -20, 1);
    CCurveEntity* b = d.NewEntity();
    b->SetCircle(20, -20, 15);
    CCurveEntity* plain = d.NewEntity();
    plain->SetLine(0, -30, 30, -30, 1);
    a->SetSelected(true, 1);
    b->SetSelected(true, 1);
    std::vector<std::pair<CCurveEntity*, int>> visited;
    ImageCanvas c(60, 60, 1.0);
    c.rc.m_pVisitor = &visited;
    c.rc.m_nVisitorArg = 7;
    c.rc.Begin();
    d.Draw(c.rc);
    ASSERT_EQ(c.rc.m_aCollected.size(), 2u);
    // Each is inserted at the collect index (0): the last drawn comes first.
    EXPECT_EQ(c.rc.m_aCollected[0], b);
    EXPECT_EQ(c.rc.m_aCollected[1], a);
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[2].first, plain);
    EXPECT_EQ(visited[2].second, 7);
    // A grip square in the grip colour at the circle's right quadrant, a handle in the
    // control-grip colour at its centre.
    EXPECT_EQ(c.dc->GetPixel(38, 20), CDeviceColor::FromColorRef(DrawingSettings().m_crGrip));
    // The circle's centre is pixel (20, 20), so its handle reaches at least 2 pixels to the side.
    // The first line ends at the same point, yet it is the control-grip colour that shows.
    EXPECT_EQ(c.dc->GetPixel(22, 20), CDeviceColor::FromColorRef(DrawingSettings().m_crControlGrip));
    c.rc.End();

    ImageCanvas print(40, 40, 1.0);
    print.rc.m_bPrinting = 1;
    print.rc.Begin();
    d.Draw(print.rc);
    EXPECT_TRUE(print.rc.m_aCollected.empty()) << "no grips on paper";
    print.rc.End();
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Corners 0 and 2 blended (setbacks 5 and 5, 5 and 3), corners 1 and 3 sharp: a sharp corner is
// a shown grip, a blended one shows its two setback points as handles instead.
TEST(EntityGrips, AFourCornerShapeShowsItsCornersByType)
{
    CVGXCurves d;
    CCornerShapeRecord r;
    for (auto [x, y] : std::array<std::pair<double, double>, 4> { { { 0, 0 }, { 40, 0 }, { 40, 20 }, { 0, 20 } } })
        r.corners.Add(x, y, 1);
    // Corner i has its setbacks at i and i + 4: along the side to the next corner, then along the
    // side from the one before. Corner 0 thus has 5 and 5, corner 2 has 5 and 3, and corners 1 and
    // 3 have 0 and stay sharp.
    const double setbacks[8] = { 5, 0, 5, 0, 5, 0, 3, 0 };
    std::copy(std::begin(setbacks), std::end(setbacks), r.setbacks);
    CCurveEntity* e = d.NewEntity();
    e->SetCornerShape(r);
    // A pen of 1 marks a point that is shown, 0 one that is hidden but keeps its place in the
    // array.
    struct Expected {
        double x, y;
        int pen;
    };
    // The ASSERT guards the indexing by i. Inside a lambda it leaves only the lambda, so the test
    // goes on after a wrong count.
    const auto check = [](const CPointArray& got, std::initializer_list<Expected> want, const char* what) {
        ASSERT_EQ(got.GetSize(), static_cast<int>(want.size())) << what;
        int i = 0;
        for (const Expected& w : want) {
            EXPECT_NEAR(got[i]->x, w.x, 1e-9) << what << " " << i;
            EXPECT_NEAR(got[i]->y, w.y, 1e-9) << what << " " << i;
            EXPECT_EQ(got[i]->pen, w.pen) << what << " " << i;
            ++i;
        }
    };
    CPointArray grips;
    // The straight part of a side runs between its setback points: P2-P3 from x = 35 to 0, with
    // its middle at 17.5, and P3-P0 from y = 20 to 5, with its middle at 12.5.
    ASSERT_EQ(e->GetGripPoints(grips, true), 1);
    // The corners; then the middles of the straight parts of sides P2-P3 and P3-P0.
    check(grips, { { 0, 0, 0 }, { 40, 0, 1 }, { 40, 20, 0 }, { 0, 20, 1 }, { 17.5, 20, 1 }, { 0, 12.5, 1 } }, "grips");
    e->BuildHandlePoints(nullptr);
    // Two handles a corner: its setback points when it is blended, or the corner itself twice,
    // hidden, when it is sharp. Then the middles of the other two sides: (5 + 40) / 2 = 22.5 on
    // P0-P1 and (0 + 17) / 2 = 8.5 on P1-P2.
    check(e->points,
          { { 5, 0, 1 }, { 0, 5, 1 }, { 40, 0, 0 }, { 40, 0, 0 }, { 35, 20, 1 }, { 40, 17, 1 }, { 0, 20, 0 }, { 0, 20, 0 },
            { 22.5, 0, 1 }, { 40, 8.5, 1 } },
          "handles");

    // Setbacks longer than half a side less one are cut back as the outline is: 20 wide, 9.
    CCornerShapeRecord wide = r;
    // The shape becomes 20 by 20, so a setback may be at most 20 / 2 - 1 = 9, and the 15s asked
    // for are cut to that: the first corner's handles are (9, 0) and (0, 9).
    wide.corners[1]->x = wide.corners[2]->x = 20;
    for (double& s : wide.setbacks)
        s = 15;
    CCurveEntity* w = d.NewEntity();
    w->SetCornerShape(wide);
    w->BuildHandlePoints(nullptr);
    ASSERT_EQ(w->points.GetSize(), 10);
    EXPECT_NEAR(w->points[0]->x, 9, 1e-9);
    EXPECT_NEAR(w->points[1]->y, 9, 1e-9);
}

// A spline with end tangents draws the lines to its tangent handles while its flag is set.
TEST(EntityDrawing, TangentHandlesAreDrawnWhileTheirFlagIsSet)
{
    CVGXCurves d;
    CPointArray fit;
    fit.Add(10, -10, 1);
    fit.Add(30, -20, 1);
    fit.Add(50, -10, 1);
    CCurveEntity* e = d.NewEntity();
    // Both end tangents are (10, 0). The first handle lies back from the first point, at (0, -10),
    // and the other forward from the last, at (60, -10), so their lines pass through pixels (4,
    // 10) and (56, 10).
    ASSERT_EQ(e->SetSplineWithEnds(&fit, 10, 0, 10, 0), 1);
    // The same entity is drawn with the flag off and then on, so the flag alone accounts for the
    // change in the two pixels.
    for (bool shown : { false, true }) {
        e->SetShowTangentHandles(shown);
        ImageCanvas c(70, 40, 1.0);
        c.rc.Begin();
        e->Draw(c.rc);
        c.rc.End();
        c.dc->Flush();
        // Left of the first fit point and right of the last: only the handle lines.
        const CDeviceColor ink = shown ? CDeviceColor { 0, 0, 0 } : CDeviceColor { 255, 255, 255 };
        EXPECT_EQ(c.dc->GetPixel(4, 10), ink) << shown;
        EXPECT_EQ(c.dc->GetPixel(56, 10), ink) << shown;
    }
}

}  // namespace
}  // namespace velmora::test
