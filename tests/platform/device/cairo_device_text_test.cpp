// Text on the cairo drawing device: the Liberation faces behind the drawings' font names,
// extents, alignment, escapement and glyph outlines.
//
// Expected widths come from the published advance widths of the three metric-compatible faces
// (per 1000 units of character height): Arial H 722, e 556, l 222, o 556; Times New Roman H 722,
// e 444, l 278, o 500; Courier 600 for every character. Cell heights (ascent + descent per unit
// of character height): Arial (1854 + 434) / 2048 = 1.1172. Liberation Sans has a cap height of
// 1409 / 2048 = 0.688.
#include "device_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace velmora {
namespace {

using test::IsDark;
using test::PixelBounds;

struct Box {
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
};

// Bounds of every point of an outline (control points included).
Box OutlineBox(const CTextOutline& outline)
{
    Box b;
    const auto add = [&b](CDevicePointD p) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    };
    for (const COutlineContour& c : outline) {
        add(c.start);
        for (const COutlineSegment& s : c.segments) {
            if (s.kind != COutlineSegment::Kind::Line)
                add(s.c1);
            if (s.kind == COutlineSegment::Kind::Cubic)
                add(s.c2);
            add(s.end);
        }
    }
    return b;
}

CDeviceFont Font(const char* face, int height, int escapement = 0)
{
    CDeviceFont f;
    f.face = face;
    f.height = height;
    f.escapement = escapement;
    return f;
}

struct FaceCase {
    const char* face;
    double helloWidth; // "Hello" at a character height of 100
};

void PrintTo(const FaceCase& c, std::ostream* os)
{
    *os << c.face;
}

class CairoDeviceFace : public testing::TestWithParam<FaceCase> { };

TEST_P(CairoDeviceFace, HelloHasTheWidthOfTheMetricCompatibleFace)
{
    auto d = CCairoDevice::CreateImage(10, 10);
    d->SelectFont(Font(GetParam().face, -100));
    const CDeviceSizeD size = d->GetTextExtentD("Hello");
    EXPECT_NEAR(size.cx, GetParam().helloWidth, GetParam().helloWidth * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Faces, CairoDeviceFace,
    testing::Values(FaceCase { "Arial", 227.8 }, // 722 + 556 + 222 + 222 + 556 = 2278
        FaceCase { "Times New Roman", 222.2 }, // 722 + 444 + 278 + 278 + 500 = 2222
        FaceCase { "Courier", 300.0 }, // 5 x 600
        FaceCase { "courier new", 300.0 }),
    [](const testing::TestParamInfo<FaceCase>& info) {
        std::string name = info.param.face;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(CairoDeviceText, DrawingFacesAreTheLiberationFaces)
{
    const auto outline = [](const char* face) {
        auto d = CCairoDevice::CreateImage(10, 10);
        d->SelectFont(Font(face, -100));
        std::vector<double> coords;
        for (const std::vector<CDevicePointD>& ring : FlattenOutline(d->GetTextOutline(0, 0, "ag"), 0.1))
            for (CDevicePointD p : ring) {
                coords.push_back(p.x);
                coords.push_back(p.y);
            }
        return coords;
    };
    EXPECT_EQ(outline("Arial"), outline("Liberation Sans"));
    EXPECT_EQ(outline("Times New Roman"), outline("Liberation Serif"));
    EXPECT_EQ(outline("Courier"), outline("Liberation Mono"));
    EXPECT_NE(outline("Courier"), outline("Liberation Sans"));
}

TEST(CairoDeviceText, HeightsCountAsCharacterOrCellHeight)
{
    auto d = CCairoDevice::CreateImage(10, 10);
    d->SelectFont(Font("Arial", -100));
    EXPECT_NEAR(d->GetTextExtentD("Hello").cy, 111.72, 0.5);
    const CTextMetrics tm = d->GetTextMetrics();
    EXPECT_EQ(tm.ascent, 91); // 1854 / 2048 x 100 = 90.5
    EXPECT_EQ(tm.descent, 21); // 434 / 2048 x 100 = 21.2
    EXPECT_EQ(tm.internalLeading, 12); // 111.7 - 100
    // A positive height is the cell: the character height becomes 100 / 1.1172 = 89.5.
    d->SelectFont(Font("Arial", 100));
    const CDeviceSizeD cell = d->GetTextExtentD("Hello");
    EXPECT_NEAR(cell.cy, 100.0, 0.5);
    EXPECT_NEAR(cell.cx, 227.8 / 1.1172, 1.0);
    // Height 0: 12 points at 96 dpi = 16 pixels of character height, a cell of 17.9.
    d->SelectFont(Font("Arial", 0));
    EXPECT_EQ(d->GetTextExtent("Hello").cy, 18);
}

TEST(CairoDeviceText, ExtentsScaleWithTheMapping)
{
    // LoMetric: a 4 mm character height is -40 logical units, whatever the resolution.
    for (double dpi : { 96.0, 600.0 }) {
        auto d = CCairoDevice::CreateImage(10, 10, { 255, 255, 255 }, dpi);
        d->SetMapMode(MapMode::LoMetric);
        d->SelectFont(Font("Arial", -40));
        EXPECT_NEAR(d->GetTextExtentD("Hello").cx, 2.278 * 40, 0.5) << dpi;
    }
}

TEST(CairoDeviceText, TextFarLargerThanThePageStillMeasuresAndDraws)
{
    // 200 pixels per logical unit: a character height of 50 is 10000 pixels.
    auto d = CCairoDevice::CreateImage(200, 200);
    d->SetMapMode(MapMode::Anisotropic);
    d->SetWindowExt(1, 1);
    d->SetViewportExt(200, 200);
    d->SelectFont(Font("Arial", -50));
    EXPECT_NEAR(d->GetTextExtentD("Hello").cx, 2.278 * 50, 0.3);
    // The stem of "I", 0.093 x 10000 wide, centred on the device point (100, 100) and standing on
    // it: black above, white below.
    d->SetTextAlign({ TextHAlign::Center, TextVAlign::Baseline, false });
    d->SetBkMode(BackgroundMode::Transparent);
    d->SetViewportOrg(100, 100);
    d->TextOut(0, 0, "I");
    EXPECT_TRUE(IsDark(*d->GetPixel(100, 50)));
    EXPECT_TRUE(test::IsWhite(*d->GetPixel(100, 150)));
}

TEST(CairoDeviceText, CharacterExtraWidensEveryCharacter)
{
    auto d = CCairoDevice::CreateImage(10, 10);
    d->SelectFont(Font("Courier", -100));
    d->SetTextCharacterExtra(5);
    // 4 x 60 + 4 x 5: the extra space follows every character, the last one too.
    EXPECT_NEAR(d->GetTextExtentD("ABCD").cx, 260.0, 0.5);
}

struct AlignCase {
    const char* name;
    MapMode mode;
    TextHAlign h;
    TextVAlign v;
    double centreX; // expected centre of the outline of "H" drawn at (100, 100), within 0.5
    double baseY; // expected y of its foot (the baseline), within 0.05
};

void PrintTo(const AlignCase& c, std::ostream* os)
{
    *os << c.name;
}

class CairoDeviceAlign : public testing::TestWithParam<AlignCase> { };

TEST_P(CairoDeviceAlign, ReferencePointFollowsTheAlignment)
{
    // "H" at character height 100 is 72.2 wide with equal side bearings, so its outline is
    // centred on half its advance; it stands on the baseline.
    const AlignCase& c = GetParam();
    auto d = CCairoDevice::CreateImage(10, 10, { 255, 255, 255 }, 254.0);
    d->SetMapMode(c.mode);
    d->SelectFont(Font("Arial", -100));
    d->SetTextAlign({ c.h, c.v, false });
    const Box b = OutlineBox(d->GetTextOutline(100, 100, "H"));
    EXPECT_NEAR((b.minX + b.maxX) / 2, c.centreX, 0.5);
    const double foot = c.mode == MapMode::Text ? b.maxY : b.minY;
    EXPECT_NEAR(foot, c.baseY, 0.05);
}

// Ascent 90.53, descent 21.19 (per 100). In MM_TEXT y grows downwards, in LoMetric upwards.
INSTANTIATE_TEST_SUITE_P(Alignments, CairoDeviceAlign,
    testing::Values(AlignCase { "LeftTop", MapMode::Text, TextHAlign::Left, TextVAlign::Top, 136.1, 190.53 },
        AlignCase { "CenterBaseline", MapMode::Text, TextHAlign::Center, TextVAlign::Baseline, 100.0, 100.0 },
        AlignCase { "RightBottom", MapMode::Text, TextHAlign::Right, TextVAlign::Bottom, 63.9, 78.81 },
        AlignCase { "LoMetricLeftTop", MapMode::LoMetric, TextHAlign::Left, TextVAlign::Top, 136.1, 9.47 },
        AlignCase {
            "LoMetricRightBottom", MapMode::LoMetric, TextHAlign::Right, TextVAlign::Bottom, 63.9, 121.19 }),
    [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST(CairoDeviceText, UpdatingTheCurrentPositionMovesPastTheText)
{
    auto d = CCairoDevice::CreateImage(300, 100);
    d->SelectFont(Font("Courier", -50));
    d->SetTextAlign({ TextHAlign::Left, TextVAlign::Baseline, true });
    d->MoveTo(10, 50);
    d->TextOut(0, 0, "abc");
    d->TextOut(0, 0, "de");
    // 5 characters of 30.
    EXPECT_NEAR(d->GetCurrentPosition().x, 160.0, 0.1);
    EXPECT_NEAR(d->GetCurrentPosition().y, 50.0, 1e-9);
}

TEST(CairoDeviceText, EscapementTurnsTheTextCounterClockwise)
{
    // 90 degrees: "Hello" (91.1 long at character height 40) runs up from the reference point
    // (100, 150); its letters stand left of the point, cap height 0.688 x 40 = 27.5 and
    // ascender ("ll") 1484 / 2048 x 40 = 29.0.
    auto d = CCairoDevice::CreateImage(200, 200);
    d->SelectFont(Font("Arial", -40, 900));
    d->SetBkMode(BackgroundMode::Transparent);
    d->SetTextAlign({ TextHAlign::Left, TextVAlign::Baseline, false });
    d->TextOut(100, 150, "Hello");
    const std::optional<CDeviceRect> ink = PixelBounds(*d, IsDark);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->bottom, 147, 2); // the left side bearing of "H" lifts the start
    EXPECT_NEAR(ink->top, 150 - 91, 2);
    EXPECT_NEAR(ink->right, 99, 1); // nothing below the baseline
    EXPECT_NEAR(ink->right - ink->left + 1, 29, 2); // "H" and "ll" at cap and ascender height
}

TEST(CairoDeviceText, WidthStretchesAlongTheBaseline)
{
    // Times New Roman "Hello" is 2.222 character heights long: 177.8 at 80. A width of 0.8 of the
    // face's average draws it 0.8 as long, turned or not, and keeps its height.
    struct Ink {
        int along = 0, across = 0;
    };
    const auto draw = [](double share, int escapement) {
        auto d = CCairoDevice::CreateImage(400, 400);
        CDeviceFont f = Font("Times New Roman", -80, escapement);
        d->SelectFont(f);
        if (share != 1.0) {
            f.width = static_cast<int>(std::lround(share * d->GetTextMetrics().aveCharWidth));
            d->SelectFont(f);
            EXPECT_EQ(d->GetTextMetrics().aveCharWidth, f.width);
        }
        d->SetBkMode(BackgroundMode::Transparent);
        d->SetTextAlign({ TextHAlign::Left, TextVAlign::Baseline, false });
        d->TextOut(100, 300, "Hello");
        const double extent = d->GetTextExtentD("Hello").cx;
        const std::optional<CDeviceRect> ink = PixelBounds(*d, IsDark);
        EXPECT_TRUE(ink);
        Ink out;
        const int w = ink ? ink->right - ink->left + 1 : 0, h = ink ? ink->bottom - ink->top + 1 : 0;
        out.along = escapement ? h : w;
        out.across = escapement ? w : h;
        return std::pair { out, extent };
    };
    for (int escapement : { 0, 900 }) {
        SCOPED_TRACE(escapement);
        const auto [natural, naturalExtent] = draw(1.0, escapement);
        const auto [narrow, narrowExtent] = draw(0.8, escapement);
        EXPECT_NEAR(naturalExtent, 177.8, 1.0);
        // The width is a whole number: 0.8 of the average 33.7 is 27, 0.801 of it.
        EXPECT_NEAR(narrowExtent / naturalExtent, 0.8, 0.006);
        EXPECT_NEAR(double(narrow.along) / natural.along, 0.8, 0.015);
        EXPECT_NEAR(narrow.across, natural.across, 1);
    }
}

TEST(CairoDeviceText, OpaqueBackgroundFillsTheCell)
{
    auto d = CCairoDevice::CreateImage(200, 100);
    d->SetAntialias(false);
    d->SelectFont(Font("Courier", -50));
    d->SetBkColor({ 0, 0, 255 });
    d->TextOut(10, 10, "ab");
    // The cell: 2 x 30 wide, 56.6 high (1.1328 per unit for Courier).
    const std::optional<CDeviceRect> cell
        = PixelBounds(*d, [](CDeviceColor c) { return c.b == 255 && c.r == 0; });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->left, 10);
    EXPECT_EQ(cell->top, 10);
    EXPECT_NEAR(cell->right, 69, 1);
    EXPECT_NEAR(cell->bottom, 66, 1);
}

TEST(CairoDeviceText, GlyphOutlineOfAIsClosedAndInsideTheTextExtents)
{
    auto d = CCairoDevice::CreateImage(10, 10);
    d->SelectFont(Font("Arial", -100));
    d->SetTextAlign({ TextHAlign::Left, TextVAlign::Top, false });
    const CTextOutline outline = d->GetTextOutline(0, 0, "A");
    ASSERT_EQ(outline.size(), 2u); // the outer edge and the counter
    for (const COutlineContour& c : outline) {
        ASSERT_FALSE(c.segments.empty());
        // A TrueType face: lines and quadratic pieces only.
        for (const COutlineSegment& s : c.segments)
            EXPECT_NE(s.kind, COutlineSegment::Kind::Cubic);
        EXPECT_DOUBLE_EQ(c.segments.back().end.x, c.start.x);
        EXPECT_DOUBLE_EQ(c.segments.back().end.y, c.start.y);
    }
    const CDeviceSizeD extent = d->GetTextExtentD("A"); // 66.7 x 111.7
    const Box b = OutlineBox(outline);
    EXPECT_GE(b.minX, 0.0);
    EXPECT_LE(b.maxX, extent.cx);
    EXPECT_GE(b.minY, 0.0);
    EXPECT_LE(b.maxY, extent.cy);
    // "A" stands on the baseline and reaches the cap height: 90.53 - 68.8 down from the top.
    EXPECT_NEAR(b.maxY, 90.53, 0.05);
    EXPECT_NEAR(b.minY, 90.53 - 68.8, 0.1);
    for (const std::vector<CDevicePointD>& ring : FlattenOutline(outline, 0.05)) {
        ASSERT_GE(ring.size(), 4u);
        EXPECT_DOUBLE_EQ(ring.front().x, ring.back().x);
        EXPECT_DOUBLE_EQ(ring.front().y, ring.back().y);
    }
}

TEST(CairoDeviceText, TextInAPathClipsLikeItsGlyphs)
{
    auto d = CCairoDevice::CreateImage(200, 100);
    d->SetAntialias(false);
    d->SelectFont(Font("Arial", -60));
    d->BeginPath();
    d->TextOut(10, 10, "I");
    d->EndPath();
    ASSERT_TRUE(d->SelectClipPath(ClipCombine::Copy));
    d->FillSolidRect({ 0, 0, 200, 100 }, { 0, 0, 0 });
    // Only the stem of "I" is black: about 0.093 x 60 wide and 0.688 x 60 high, 5.5 x 41.3.
    const int black = test::CountPixels(*d, IsDark);
    EXPECT_NEAR(black, 5.5 * 41.3, 5.5 * 41.3 * 0.2);
}

TEST(CairoDeviceText, UnderlineDrawsBelowTheBaseline)
{
    auto d = CCairoDevice::CreateImage(200, 100);
    CDeviceFont f = Font("Arial", -40);
    f.underline = true;
    d->SelectFont(f);
    d->SetTextAlign({ TextHAlign::Left, TextVAlign::Baseline, false });
    d->TextOut(10, 50, "H");
    const std::optional<CDeviceRect> ink = PixelBounds(*d, IsDark);
    ASSERT_TRUE(ink);
    EXPECT_GT(ink->bottom, 51);
    EXPECT_LE(ink->left, 11); // the line starts at the reference point, before the letter
}

} // namespace
} // namespace velmora
