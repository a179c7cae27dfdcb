// Lines, figures, mapping, clipping and state of the cairo drawing device, checked on the pixels
// of an image device.
#include "device_pixels.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cairo.h>
#include <cmath>
#include <random>
#include <ostream>
#include <span>
#include <vector>

namespace velmora {
namespace {

using test::CountPixels;
using test::IsDark;
using test::IsWhite;
using test::PixelBounds;

constexpr CDeviceColor kBlack { 0, 0, 0 };
constexpr CDeviceColor kRed { 255, 0, 0 };

// A white image with hard pixel edges, so that every pixel is either drawn or not.
std::unique_ptr<CCairoDevice> HardImage(int w, int h, double dpi = 96.0)
{
    auto device = CCairoDevice::CreateImage(w, h, { 255, 255, 255 }, dpi);
    device->SetAntialias(false);
    return device;
}

bool IsBlack(CDeviceColor c)
{
    return c == kBlack;
}
bool IsRed(CDeviceColor c)
{
    return c == kRed;
}

// Lengths of the runs of black and non-black pixels along row y, from the first black one.
std::vector<int> Runs(CCairoDevice& d, int y, int width)
{
    std::vector<int> runs;
    bool black = false;
    bool started = false;
    for (int x = 0; x < width; ++x) {
        const bool b = IsBlack(*d.GetPixel(x, y));
        if (!started) {
            if (!b)
                continue;
            started = true;
            black = true;
            runs.push_back(0);
        }
        if (b != black) {
            runs.push_back(0);
            black = b;
        }
        ++runs.back();
    }
    return runs;
}

TEST(CairoDevice, LineCoversItsPixelsAndStopsBeforeTheLastPoint)
{
    auto d = HardImage(100, 50);
    d->MoveTo(10, 20);
    d->LineTo(60, 20);
    EXPECT_TRUE(IsBlack(*d->GetPixel(10, 20)));
    EXPECT_TRUE(IsBlack(*d->GetPixel(59, 20)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(60, 20))); // the end point is not drawn
    EXPECT_TRUE(IsWhite(*d->GetPixel(9, 20)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(30, 19)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(30, 21)));
    EXPECT_EQ(CountPixels(*d, IsBlack), 50);
    EXPECT_EQ(d->GetCurrentPosition().x, 60.0);
}

// Thin antialiased lines drawn straight into an image device's pixels; a device over a foreign
// cairo context on an image strokes through cairo, and is the reference.
TEST(CairoDevice, ThinLinesOnAnImageMatchCairosOwnStroke)
{
    constexpr int kSize = 240;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-40.0, kSize + 40.0);
    std::vector<std::array<int, 4>> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back({ int(u(rng)), int(u(rng)), int(u(rng)), int(u(rng)) });
    lines.push_back({ 10, 20, 200, 20 });  // horizontal, vertical, both diagonals
    lines.push_back({ 30, 200, 30, 5 });
    lines.push_back({ 5, 5, 100, 100 });
    lines.push_back({ 200, 10, 120, 90 });
    auto ours = CCairoDevice::CreateImage(kSize, kSize);
    ours->SetDirectThinLines(true);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    auto reference = std::make_unique<CCairoDevice>(cr, CDeviceSize { kSize, kSize }, 96.0, 96.0, true, false);
    CCairoDevice* theirs = reference.get();
    double inkOurs = 0.0, inkTheirs = 0.0;
    int worst = 0;
    for (CCairoDevice* d : { ours.get(), theirs }) {
        d->IntersectClipRect(8, 6, kSize - 12, kSize - 4);
        d->SelectPen({ PenStyle::Solid, 0, { 0, 0, 160 } });
        for (const auto& l : lines) {
            d->MoveTo(l[0], l[1]);
            d->LineTo(l[2], l[3]);
        }
        d->Polygon(std::vector<CDevicePoint> { { 60, 150 }, { 140, 120 }, { 180, 220 } });
        d->Flush();
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int differing = 0, inked = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
            const int red = static_cast<int>((px >> 16) & 0xFF);
            const CDeviceColor c = *ours->GetPixel(x, y);
            inkTheirs += (255 - red) / 255.0;
            inkOurs += (255 - c.r) / 255.0;
            worst = std::max(worst, std::abs(red - c.r));
            inked += red < 255 || c.r < 255;
            differing += (red < 128) != (c.r < 128);
        }
    reference.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_GT(inkTheirs, 2000.0);
    EXPECT_NEAR(inkOurs, inkTheirs, 0.01 * inkTheirs);
    EXPECT_LT(differing, inked / 50) << "of " << inked << " inked pixels on either side of mid-grey";
    EXPECT_LT(worst, 100);
}

// The same picture drawn whole and band by band (each band device drawing all of it, as the
// threads of a banded paint do): the pixels agree exactly, texts, fills and antialiased lines
// across the band edges included, and the bands start from the device's clip and pen.
TEST(CairoDevice, BandsGiveThePixelsOfTheWholeDevice)
{
    constexpr int kWidth = 300, kHeight = 230;
    const auto picture = [](CDrawingDevice& d) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> u(-30.0, 330.0);
        for (int i = 0; i < 80; ++i) {
            d.SelectPen({ PenStyle::Solid, 0, { std::uint8_t(i * 3), 0, std::uint8_t(200 - i) } });
            d.MoveTo(CDevicePointD { u(rng), u(rng) });
            d.LineTo(CDevicePointD { u(rng), u(rng) });
        }
        d.SelectBrush({ BrushStyle::Solid, { 0, 160, 0 } });
        d.Polygon(std::vector<CDevicePoint> { { 40, 30 }, { 250, 44 }, { 120, 190 } });
        CDeviceFont font;
        font.height = -23;
        font.escapement = 300;
        d.SelectFont(font);
        d.SetBkMode(BackgroundMode::Transparent);
        d.TextOut(30, 120, "Rib 12 - spar cut");
        d.SetPixel(150, 46, { 255, 0, 0 });
    };
    std::vector<std::uint32_t> whole, banded;
    for (int bands : { 0, 5 }) {
        auto d = CCairoDevice::CreateImage(kWidth, kHeight);
        d->SetDirectThinLines(true);
        d->IntersectClipRect(4, 3, kWidth - 7, kHeight - 2);
        d->SelectPen({ PenStyle::Solid, 0, { 0, 0, 0 } });
        if (bands == 0) {
            picture(*d);
        } else {
            const std::vector<CDrawingDevice*> parts = d->BeginBands(bands, 2);
            ASSERT_EQ(parts.size(), 5u);
            for (CDrawingDevice* part : parts)
                picture(*part);
            d->EndBands();
        }
        (bands == 0 ? whole : banded) = d->Snapshot().pixels;
    }
    ASSERT_EQ(whole.size(), banded.size());
    int differing = 0, inked = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        differing += whole[i] != banded[i];
        inked += (whole[i] & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GT(inked, 8000);
    EXPECT_EQ(differing, 0);
}

// Lines handed over together give the pixels of drawing each with MoveTo and LineTo, on the
// whole image and on a band of it (long, steep, shallow, off the image, across the clip, of no
// length, on fractional points, overlapping), after the lines pending; a pen, path or device
// that thin lines do not suit is declined, nothing drawn.
TEST(CairoDevice, ThinLinesGiveThePixelsOfLineTo)
{
    constexpr int kWidth = 260, kHeight = 200;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-60.0, 320.0);
    std::vector<std::array<double, 4>> lines;
    for (int i = 0; i < 70; ++i)
        lines.push_back({ u(rng), u(rng), u(rng), u(rng) });
    lines.push_back({ 10.25, 20.5, 250.75, 21.0 });
    lines.push_back({ 31.5, 190.0, 30.0, 4.25 });
    lines.push_back({ 40.0, 40.0, 40.0, 40.0 });
    lines.push_back({ -500.0, 100.0, 900.0, 101.0 });
    lines.push_back({ 50.0, 50.0, 150.0, 150.0 });
    lines.push_back({ 150.0, 150.0, 50.0, 50.0 });
    // Whole, then band 1 of 3, each with a line pending through LineTo first.
    for (const int bands : { 0, 3 }) {
        std::vector<std::uint32_t> pixels[2];
        for (const bool together : { false, true }) {
            auto image = CCairoDevice::CreateImage(kWidth, kHeight);
            image->SetDirectThinLines(true);
            image->IntersectClipRect(5, 3, kWidth - 9, kHeight - 6);
            image->SelectPen({ PenStyle::Solid, 0, { 20, 40, 160 } });
            const std::vector<CDrawingDevice*> parts = bands ? image->BeginBands(bands, 1) : std::vector<CDrawingDevice*> {};
            auto* d = bands ? dynamic_cast<CCairoDevice*>(parts[1]) : image.get();
            ASSERT_NE(d, nullptr);
            d->MoveTo(CDevicePointD { 3.0, 190.0 });
            d->LineTo(CDevicePointD { 240.0, 12.0 });
            if (together) {
                ASSERT_TRUE(d->ThinLines(lines));
            } else {
                for (const auto& l : lines) {
                    d->MoveTo(CDevicePointD { l[0], l[1] });
                    d->LineTo(CDevicePointD { l[2], l[3] });
                }
            }
            d->Flush();
            if (bands)
                image->EndBands();
            pixels[together] = image->Snapshot().pixels;
        }
        int inked = 0;
        for (std::uint32_t p : pixels[0])
            inked += (p & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, bands ? 1500 : 5000) << bands;
        EXPECT_EQ(pixels[0], pixels[1]) << bands;
    }
    // Declined: a wide pen, a dashed one, inside a path, without direct thin lines.
    const std::array<double, 4> one { 10.0, 10.0, 200.0, 150.0 };
    for (int c = 0; c < 4; ++c) {
        auto d = CCairoDevice::CreateImage(kWidth, kHeight);
        d->SetDirectThinLines(c != 3);
        d->SelectPen({ c == 1 ? PenStyle::Dash : PenStyle::Solid, c == 0 ? 3 : 0, { 0, 0, 0 } });
        if (c == 2)
            d->BeginPath();
        EXPECT_FALSE(d->ThinLines(std::span(&one, 1))) << c;
        if (c == 2)
            d->AbortPath();
        d->Flush();
        EXPECT_EQ(CountPixels(*d, [](CDeviceColor p) { return !IsWhite(p); }), 0) << c;
    }
}

// The largest difference of one colour channel between two pictures of the same size.
int ChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int shift : { 0, 8, 16 })
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return most;
}

// Texts and fills drawn on the layer while the image holds other ink, the layer then put over
// it: the pixels of drawing them on the image afterwards, within one of 255 where their soft
// edges meet one another; the layer starts from the device's clip and state and comes back
// clear for the next use.
TEST(CairoDevice, LayerGivesThePixelsOfDrawingOnTheImageAfterIt)
{
    constexpr int kWidth = 260, kHeight = 180;
    const auto under = [](CDrawingDevice& d) {
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> u(-20.0, 280.0);
        for (int i = 0; i < 60; ++i) {
            d.SelectPen({ PenStyle::Solid, 0, { std::uint8_t(200 - i * 3), std::uint8_t(i * 4), 90 } });
            d.MoveTo(CDevicePointD { u(rng), u(rng) });
            d.LineTo(CDevicePointD { u(rng), u(rng) });
        }
    };
    const auto over = [](CDrawingDevice& d) {
        // No outline: the layer's thin lines are cairo's, not the image's direct ones.
        d.SelectPen({ PenStyle::Null, 0, {} });
        d.SelectBrush({ BrushStyle::Solid, { 30, 60, 200 } });
        d.Polygon(std::vector<CDevicePointD> { { 20.3, 15.7 }, { 240.5, 40.2 }, { 90.1, 170.6 } });
        CDeviceFont font;
        font.height = -27;
        d.SetBkMode(BackgroundMode::Transparent);
        for (int i = 0; i < 6; ++i) {
            font.escapement = 150 * i;
            d.SelectFont(font);
            d.SetTextColor({ std::uint8_t(40 * i), 0, std::uint8_t(250 - 40 * i) });
            d.TextOut(10 + 30 * i, 60 + 17 * i, "Rib 7 - spar");
        }
    };
    std::vector<std::uint32_t> direct, layered, before;
    for (bool layer : { false, true }) {
        auto d = CCairoDevice::CreateImage(kWidth, kHeight);
        d->SetDirectThinLines(true);
        d->IntersectClipRect(5, 4, kWidth - 9, kHeight - 6);
        under(*d);
        if (!layer) {
            over(*d);
            direct = d->Snapshot().pixels;
            continue;
        }
        CDrawingDevice* top = d->BeginLayer();
        ASSERT_NE(top, nullptr);
        over(*top);
        d->EndLayer();
        layered = d->Snapshot().pixels;
        // Used again with nothing drawn on it: the image stays as it was.
        ASSERT_EQ(d->BeginLayer(), top);
        d->EndLayer();
        EXPECT_EQ(ChannelDifference(d->Snapshot().pixels, layered), 0);
        // Clipped as the device was: nothing outside the clip.
        for (int x = 0; x < kWidth; ++x)
            EXPECT_TRUE(IsWhite(*d->GetPixel(x, 2))) << x;
    }
    int inked = 0;
    for (std::uint32_t p : direct)
        inked += (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 10000);
    EXPECT_LE(ChannelDifference(direct, layered), 1);
}

TEST(CairoDevice, LayerIsForImagesAlone)
{
    test::TempDir dir;
    auto pdf = CCairoDevice::CreatePdf(dir / "a.pdf", 100.0, 100.0);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->BeginLayer(), nullptr);
    pdf->EndLayer();
}

TEST(CairoDevice, LineInLoMetricLandsWhereTheMappingSays)
{
    // 127 dpi: one logical unit (0.1 mm) is 127 / 254 = 0.5 pixel, y upwards. (100, -200) maps to
    // (50, 100) and (600, -200) to (300, 100): pixels 50..299 of row 100.
    auto d = HardImage(400, 200, 127.0);
    d->SetMapMode(MapMode::LoMetric);
    d->MoveTo(100, -200);
    d->LineTo(600, -200);
    EXPECT_TRUE(IsBlack(*d->GetPixel(50, 100)));
    EXPECT_TRUE(IsBlack(*d->GetPixel(299, 100)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(300, 100)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(49, 100)));
    EXPECT_EQ(CountPixels(*d, IsBlack), 250);
}

struct MappingCase {
    const char* name;
    MapMode mode;
    CDeviceSize windowExt;
    CDeviceSize viewportExt;
    CDevicePoint viewportOrg;
    CDeviceTransform world;
    CDevicePointD logical;
    CDevicePointD device;
};

void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CairoDeviceMapping : public testing::TestWithParam<MappingCase> { };

TEST_P(CairoDeviceMapping, MapsLogicalToDeviceAndBack)
{
    const MappingCase& c = GetParam();
    auto d = CCairoDevice::CreateImage(10, 10, { 255, 255, 255 }, 254.0); // 10 pixels per mm
    d->SetMapMode(c.mode);
    d->SetWindowExt(c.windowExt.cx, c.windowExt.cy);
    d->SetViewportExt(c.viewportExt.cx, c.viewportExt.cy);
    d->SetViewportOrg(c.viewportOrg.x, c.viewportOrg.y);
    d->SetWorldTransform(c.world);
    const CDevicePointD p = d->LPtoDP(c.logical);
    EXPECT_NEAR(p.x, c.device.x, 1e-9);
    EXPECT_NEAR(p.y, c.device.y, 1e-9);
    const CDevicePointD back = d->DPtoLP(c.device);
    EXPECT_NEAR(back.x, c.logical.x, 1e-9);
    EXPECT_NEAR(back.y, c.logical.y, 1e-9);
}

const CDeviceTransform kIdentity {};
// (x, y) -> (-y, x): a quarter turn.
const CDeviceTransform kQuarterTurn { 0.0, 1.0, -1.0, 0.0, 0.0, 0.0 };

INSTANTIATE_TEST_SUITE_P(Modes, CairoDeviceMapping,
    testing::Values(
        // Extents are ignored outside the two scalable modes.
        MappingCase {
            "Text", MapMode::Text, { 5, 5 }, { 7, 7 }, { 0, 0 }, kIdentity, { 10, 20 }, { 10, 20 } },
        // 254 dpi: 0.1 mm = 1 pixel, y up; y 200 from a viewport origin 500 down: 500 - 200.
        MappingCase {
            "LoMetric", MapMode::LoMetric, {}, {}, { 0, 500 }, kIdentity, { 100, 200 }, { 100, 300 } },
        // 0.01 mm = 0.1 pixel: (1000, -2000) -> (100, 200).
        MappingCase {
            "HiMetric", MapMode::HiMetric, {}, {}, { 0, 0 }, kIdentity, { 1000, -2000 }, { 100, 200 } },
        // Scales 2 and -4: isotropic keeps the smaller magnitude, 2, with the signs: (5, 5) ->
        // (10 + 10, 10 - 10); anisotropic keeps both: (10 + 10, 10 - 20).
        MappingCase { "Isotropic", MapMode::Isotropic, { 100, 100 }, { 200, -400 }, { 10, 10 }, kIdentity,
            { 5, 5 }, { 20, 0 } },
        MappingCase { "Anisotropic", MapMode::Anisotropic, { 100, 100 }, { 200, -400 }, { 10, 10 }, kIdentity,
            { 5, 5 }, { 20, -10 } },
        MappingCase { "World", MapMode::Text, {}, {}, { 0, 0 }, kQuarterTurn, { 10, 20 }, { -20, 10 } }),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(CairoDevice, WorldTransformTurnsLines)
{
    // A quarter turn then a shift by (50, 10): the line (0, 0)-(20, 0) becomes (50, 10)-(50, 30).
    auto d = HardImage(100, 50);
    d->SetWorldTransform({ 0.0, 1.0, -1.0, 0.0, 50.0, 10.0 });
    d->MoveTo(0, 0);
    d->LineTo(20, 0);
    EXPECT_TRUE(IsBlack(*d->GetPixel(50, 10)));
    EXPECT_TRUE(IsBlack(*d->GetPixel(50, 29)));
    EXPECT_EQ(CountPixels(*d, IsBlack), 20);
}

TEST(CairoDevice, RectangleExcludesRightAndBottomWhilePolygonIncludesItsVertices)
{
    auto d = HardImage(60, 30);
    d->SelectBrush({ BrushStyle::Null });
    d->Rectangle(10, 10, 20, 20);
    const CDevicePoint square[] = { { 30, 10 }, { 40, 10 }, { 40, 20 }, { 30, 20 } };
    d->Polygon(std::span<const CDevicePoint>(square));
    EXPECT_EQ(*PixelBounds(*d, [](CDeviceColor c) { return IsBlack(c); }), (CDeviceRect { 10, 10, 40, 20 }));
    // The rectangle's outline: pixels 10..19 on each side, 4 x 10 - 4 corners = 36.
    EXPECT_TRUE(IsBlack(*d->GetPixel(19, 15)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(20, 15)));
    EXPECT_TRUE(IsBlack(*d->GetPixel(15, 19)));
    EXPECT_TRUE(IsWhite(*d->GetPixel(15, 20)));
    // The polygon's outline runs through its vertices: 11 pixels a side, 4 x 11 - 4 = 40.
    EXPECT_TRUE(IsBlack(*d->GetPixel(40, 20)));
    EXPECT_EQ(CountPixels(*d, IsBlack), 36 + 40);
}

TEST(CairoDevice, FilledTriangleCoversItsArea)
{
    // Right triangle with legs of 80 pixels: 80 x 80 / 2 = 3200 pixels of ink.
    auto d = CCairoDevice::CreateImage(100, 100);
    d->SelectPen({ PenStyle::Null });
    d->SelectBrush({ BrushStyle::Solid, kBlack });
    const CDevicePoint triangle[] = { { 10, 10 }, { 90, 10 }, { 10, 90 } };
    d->Polygon(std::span<const CDevicePoint>(triangle));
    EXPECT_NEAR(test::InkArea(*d), 3200.0, 3200.0 * 0.005);
}

TEST(CairoDevice, WindingAndAlternateFillsDifferInTheOverlap)
{
    // Two squares 20 x 20 overlapping in 10 x 20, traced the same way round as one polygon.
    const CDevicePoint twoSquares[] = { { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 }, { 0, 0 }, { 10, 0 },
        { 30, 0 }, { 30, 20 }, { 10, 20 }, { 10, 0 } };
    for (FillMode mode : { FillMode::Alternate, FillMode::Winding }) {
        auto d = HardImage(40, 30);
        d->SelectPen({ PenStyle::Null });
        d->SelectBrush({ BrushStyle::Solid, kBlack });
        d->SetPolyFillMode(mode);
        d->Polygon(std::span<const CDevicePoint>(twoSquares));
        // Alternate leaves the 10 x 20 overlap empty: 30 x 20 - 200 = 400; winding fills 600.
        EXPECT_EQ(CountPixels(*d, IsBlack), mode == FillMode::Alternate ? 400 : 600);
    }
}

TEST(CairoDevice, ClipRectangleIntersectsAndSaveRestoreBringsItBack)
{
    auto d = HardImage(100, 100);
    const int level = d->SaveDC();
    EXPECT_EQ(level, 1);
    d->IntersectClipRect(20, 20, 60, 60);
    d->IntersectClipRect(40, 10, 90, 50); // what is left: x 40..59, y 20..49
    d->FillSolidRect({ 0, 0, 100, 100 }, kRed);
    EXPECT_EQ(CountPixels(*d, IsRed), 20 * 30);
    EXPECT_EQ(*PixelBounds(*d, IsRed), (CDeviceRect { 40, 20, 59, 49 }));
    ASSERT_TRUE(d->RestoreDC(-1));
    d->FillSolidRect({ 0, 0, 10, 10 }, kBlack);
    EXPECT_EQ(CountPixels(*d, IsBlack), 100);
}

TEST(CairoDevice, ClipPathDifferenceCutsAHole)
{
    auto d = HardImage(50, 50);
    d->BeginPath();
    d->Rectangle(10, 10, 30, 30);
    d->EndPath();
    ASSERT_TRUE(d->SelectClipPath(ClipCombine::Diff));
    d->FillSolidRect({ 0, 0, 50, 50 }, kBlack);
    // The rectangle's path runs through pixel centres 10.5..29.5: a 19 x 19 hole.
    EXPECT_EQ(CountPixels(*d, [](CDeviceColor c) { return IsWhite(c); }), 19 * 19);
    EXPECT_FALSE(d->SelectClipPath(ClipCombine::And)); // the path was used up
}

TEST(CairoDevice, SaveAndRestoreKeepPenMappingAndLevels)
{
    auto d = HardImage(10, 10);
    const CDevicePen red { PenStyle::Dash, 3, kRed };
    d->SelectPen(red);
    EXPECT_EQ(d->SaveDC(), 1);
    d->SetMapMode(MapMode::LoMetric);
    d->SelectPen({});
    d->SetViewportOrg(3, 4);
    d->MoveTo(7, 8);
    EXPECT_EQ(d->SaveDC(), 2);
    d->SetMapMode(MapMode::HiMetric);
    EXPECT_FALSE(d->RestoreDC(3));
    EXPECT_FALSE(d->RestoreDC(0));
    // Restoring level 1 throws level 2 away as well.
    ASSERT_TRUE(d->RestoreDC(1));
    EXPECT_EQ(d->GetMapMode(), MapMode::Text);
    EXPECT_EQ(d->GetPen(), red);
    EXPECT_EQ(d->GetViewportOrg(), (CDevicePoint { 0, 0 }));
    EXPECT_EQ(d->GetCurrentPosition().x, 0.0);
    EXPECT_FALSE(d->RestoreDC(-1));
}

TEST(CairoDevice, DashedAndDottedPensKeepTheirPattern)
{
    auto d = HardImage(120, 20);
    d->SetBkMode(BackgroundMode::Transparent);
    d->SelectPen({ PenStyle::Dash, 0, kBlack });
    d->MoveTo(0, 5);
    d->LineTo(120, 5);
    d->SelectPen({ PenStyle::Dot, 0, kBlack });
    d->MoveTo(0, 10);
    d->LineTo(120, 10);
    const std::vector<int> dash = Runs(*d, 5, 120);
    ASSERT_GE(dash.size(), 4u);
    EXPECT_EQ(dash[0], 18);
    EXPECT_EQ(dash[1], 6);
    EXPECT_EQ(dash[2], 18);
    const std::vector<int> dot = Runs(*d, 10, 120);
    ASSERT_GE(dot.size(), 4u);
    EXPECT_EQ(dot[0], 3);
    EXPECT_EQ(dot[1], 3);
    // A transparent background leaves the gaps white.
    EXPECT_TRUE(IsWhite(*d->GetPixel(20, 5)));
}

TEST(CairoDevice, OpaqueBackgroundFillsTheGapsOfADashedPen)
{
    auto d = HardImage(60, 10);
    d->SetBkColor(kRed);
    d->SelectPen({ PenStyle::Dash, 0, kBlack });
    d->MoveTo(0, 5);
    d->LineTo(48, 5);
    EXPECT_TRUE(IsBlack(*d->GetPixel(5, 5)));
    EXPECT_TRUE(IsRed(*d->GetPixel(20, 5))); // in the first gap, 18..23
}

TEST(CairoDevice, WidePenIsMeasuredInLogicalUnits)
{
    // LoMetric at 254 dpi: width 40 (4 mm) = 40 pixels across a vertical line.
    auto d = HardImage(200, 200, 254.0);
    d->SetMapMode(MapMode::LoMetric);
    d->SelectPen({ PenStyle::Solid, 40, kBlack });
    d->MoveTo(100, -50);
    d->LineTo(100, -150);
    int across = 0;
    for (int x = 0; x < 200; ++x)
        across += IsBlack(*d->GetPixel(x, 100)) ? 1 : 0;
    EXPECT_NEAR(across, 40, 1);
}

struct ArcCase {
    const char* name;
    MapMode mode;
    int sign; // y of the logical box is sign x the device y (LoMetric at 254 dpi: 1 unit = 1 pixel)
};

void PrintTo(const ArcCase& c, std::ostream* os)
{
    *os << c.name;
}

class CairoDeviceArc : public testing::TestWithParam<ArcCase> { };

TEST_P(CairoDeviceArc, QuarterArcRunsCounterClockwiseOnTheDevice)
{
    const ArcCase& c = GetParam();
    auto d = HardImage(100, 100, 254.0);
    d->SetMapMode(c.mode);
    const int s = c.sign;
    // Box 10..91 on both axes (device), centre (50.5, 50.5) - from the ray to the right to the
    // ray upwards on the device: the top-right quarter.
    d->Arc(10, 10 * s, 91, 91 * s, 91, 50 * s, 50, 10 * s);
    const std::optional<CDeviceRect> box = PixelBounds(*d, IsBlack);
    ASSERT_TRUE(box);
    // The box's right and bottom edges are excluded: its rightmost pixel column is 90, its top
    // row 10; the quarter starts at the centre row and ends at the centre column.
    EXPECT_EQ(box->right, 90);
    EXPECT_EQ(box->top, 10);
    EXPECT_NEAR(box->left, 50, 1);
    EXPECT_NEAR(box->bottom, 50, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, CairoDeviceArc,
    testing::Values(ArcCase { "Text", MapMode::Text, 1 }, ArcCase { "LoMetric", MapMode::LoMetric, -1 }),
    [](const testing::TestParamInfo<ArcCase>& info) { return std::string(info.param.name); });

TEST(CairoDevice, EllipseFillsItsBoxWithoutTheRightAndBottomEdges)
{
    auto d = HardImage(100, 100);
    d->SelectBrush({ BrushStyle::Solid, kBlack });
    d->Ellipse(10, 20, 91, 61);
    EXPECT_EQ(*PixelBounds(*d, IsBlack), (CDeviceRect { 10, 20, 90, 60 }));
    // Area of the ellipse with semi-axes 40.5 and 20.5: pi x 40.5 x 20.5 = 2608.
    EXPECT_NEAR(CountPixels(*d, IsBlack), 2608, 2608 * 0.02);
}

TEST(CairoDevice, InvertingTwiceGivesThePictureBack)
{
    auto d = HardImage(40, 40);
    d->FillSolidRect({ 0, 0, 20, 40 }, kBlack);
    const CDeviceImage before = d->Snapshot();
    d->SetROP2(RasterOp::Not);
    for (int pass = 0; pass < 2; ++pass) {
        d->MoveTo(5, 10);
        d->LineTo(35, 10);
        d->LineTo(35, 30);
        if (pass == 0) {
            EXPECT_TRUE(IsWhite(*d->GetPixel(10, 10))); // black under the line turned white
            EXPECT_TRUE(IsBlack(*d->GetPixel(30, 10))); // and white turned black
        }
    }
    EXPECT_EQ(d->Snapshot().pixels, before.pixels);
}

TEST(CairoDevice, PatternBrushShowsTextAndBackgroundColours)
{
    auto d = HardImage(16, 16);
    d->SetTextColor(kBlack);
    d->SetBkColor(kRed);
    CDeviceBrush checker { BrushStyle::Pattern };
    checker.pattern = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    d->FillRect({ 0, 0, 16, 16 }, checker);
    EXPECT_EQ(CountPixels(*d, IsBlack), 128);
    EXPECT_EQ(CountPixels(*d, IsRed), 128);
    EXPECT_TRUE(IsRed(*d->GetPixel(0, 0))); // bit 7 of 0xAA is set
    EXPECT_TRUE(IsBlack(*d->GetPixel(1, 0)));
}

TEST(CairoDevice, KeyedImageLeavesTheKeyColourOut)
{
    auto d = HardImage(20, 20);
    // 2 x 1 picture: a red pixel and a green key pixel, stretched over 20 x 10.
    const CDeviceImage picture { 2, 1, { 0xFFFF0000u, 0xFF00FF00u } };
    d->DrawImageKeyed(picture, { 0, 0, 20, 10 }, { 0, 255, 0 });
    EXPECT_EQ(CountPixels(*d, IsRed), 100);
    EXPECT_TRUE(IsWhite(*d->GetPixel(15, 5)));
}

TEST(CairoDevice, GeometryFarOffThePageDoesNotComeBackAcrossIt)
{
    // Device coordinates of 10^7 and more, as a drawing zoomed in far enough gives its distant
    // entities: a horizontal and a vertical line through the image, a triangle that covers it
    // and one that lies wholly beyond it.
    auto d = HardImage(100, 20);
    for (double far : { 1e7, 3e9 }) {
        d->FillSolidRect({ 0, 0, 100, 20 }, { 255, 255, 255 });
        d->MoveTo(CDevicePointD { -far, 10 });
        d->LineTo(CDevicePointD { far, 10 });
        d->MoveTo(CDevicePointD { 50, -far });
        d->LineTo(CDevicePointD { 50, far });
        EXPECT_EQ(CountPixels(*d, IsBlack), 100 + 20 - 1) << far;
        d->SelectPen({ PenStyle::Null });
        d->SelectBrush({ BrushStyle::Solid, kRed });
        const CDevicePointD beyond[] = { { far, far }, { far + 10, far }, { far, far + 10 } };
        d->Polygon(std::span<const CDevicePointD>(beyond));
        EXPECT_EQ(CountPixels(*d, IsRed), 0) << far;
        const CDevicePointD cover[] = { { -far, -far }, { far, -far }, { 0, far } };
        d->Polygon(std::span<const CDevicePointD>(cover));
        EXPECT_EQ(CountPixels(*d, IsRed), 100 * 20) << far;
        d->SelectPen({});
    }
}

TEST(CairoDevice, FloodFillStopsAtTheBoundaryColour)
{
    auto d = HardImage(50, 40);
    d->SelectBrush({ BrushStyle::Null });
    d->Rectangle(10, 10, 30, 25); // outline pixels 10..29 x 10..24: inside 18 x 13
    d->SelectBrush({ BrushStyle::Solid, kRed });
    EXPECT_FALSE(d->FloodFill(10, 12, kBlack)); // on the boundary
    ASSERT_TRUE(d->FloodFill(15, 15, kBlack));
    EXPECT_EQ(CountPixels(*d, IsRed), 18 * 13);
    EXPECT_EQ(CountPixels(*d, IsBlack), 2 * 20 + 2 * 13);
    EXPECT_TRUE(IsWhite(*d->GetPixel(5, 5)));
    test::TempDir dir;
    auto pdf = CCairoDevice::CreatePdf(dir / "a.pdf", 100.0, 100.0);
    EXPECT_FALSE(pdf->FloodFill(10, 10, kBlack)); // a file's pixels cannot be read
}

TEST(CairoDevice, ImageOfImpossibleSizeIsRefused)
{
    EXPECT_EQ(CCairoDevice::CreateImage(0, 10), nullptr);
    EXPECT_EQ(CCairoDevice::CreateImage(10, 40000), nullptr);
}

} // namespace
} // namespace velmora
