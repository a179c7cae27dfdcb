/*
 * Draws a small picture into bitmaps of 1, 8 and 24 bits per pixel, saves them as BMP, PNG, TIFF
 * or JPEG and checks the files from outside. Size, resolution and some of the depths are read by
 * ImageMagick's identify program, so writer and reader share no code; for BMP and PNG the depth is
 * taken from the header bytes.
 */
#include "shared/ui/raster_export.h"

#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/dc.h>

#include <cstdio>
#include <string>

namespace velmora {
namespace {

struct RasterCase {
    const char* name;
    // The extension selects the file type through RasterTypeFromExtension.
    const char* file;
    int bpp;
    int dpi;
    // What the file itself declares: BMP bits per pixel; PNG bit depth and colour type (3
    // palette, 2 RGB); TIFF bits per sample and photometric; JPEG bits per sample.
    const char* depth;
};

class RasterExport : public ::testing::TestWithParam<RasterCase> {};

// The colour test relies on these positions: (40, 25) lies inside the red rectangle, (100, 10) on
// untouched white background.
void DrawSomething(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(10, 10, 60, 30);
    dc.DrawLine(0, 0, 120, 80);
}

std::string Identify(const std::filesystem::path& file, const std::string& format)
{
    test::ProgramRun run;
    run.program = "/usr/bin/identify";
    // Asking for pixels per inch makes %x and %y comparable with dpi, whatever unit the format
    // stores.
    run.args = {"-units", "PixelsPerInch", "-format", format, file.string()};
    const auto r = test::RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

std::string DeclaredDepth(const std::filesystem::path& file, RasterType type)
{
    const std::string b = test::ReadFileBytes(file);
    switch (type) {
    // The 14-byte file header plus 14 bytes into the info header gives 28, the low byte of the bit
    // count. The at() call throws on a file that is too short.
    case RasterType::Bmp: return std::to_string(static_cast<unsigned char>(b.at(28)));
    case RasterType::Png:  // IHDR: 8 signature bytes, length, "IHDR", width, height, depth, type
        // 8 + 4 + 4 + 4 + 4 = 24 is the bit depth, and the colour type follows it.
        return std::to_string(static_cast<unsigned char>(b.at(24))) + " " +
               std::to_string(static_cast<unsigned char>(b.at(25)));
    case RasterType::Tiff: return Identify(file, "%z %[tiff:photometric]");
    case RasterType::Jpeg: return Identify(file, "%z %[colorspace]");
    }
    return {};
}

TEST_P(RasterExport, IdentifyReadsSizeDepthAndResolution)
{
    const RasterCase& c = GetParam();
    test::TempDir dir;
    auto dib = RenderToDib(120, 80, c.bpp, DrawSomething);
    ASSERT_TRUE(dib);
    const auto type = RasterTypeFromExtension(c.file);
    ASSERT_TRUE(type);
    ASSERT_TRUE(SaveDibSection(*dib, dir / c.file, *type, c.dpi));
    // The temporary file beside the target must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.file) + ".tmp")));
    const std::string out = Identify(dir / c.file, "%w %h %x %y");
    int w = 0, h = 0;
    double xres = 0, yres = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %lf %lf", &w, &h, &xres, &yres), 4) << out;
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    // BMP and PNG store whole pixels per metre: 300 dpi is 11811 per metre, 300.0 within 0.01.
    EXPECT_NEAR(xres, c.dpi, 0.02);
    // At 72 dpi, 2834.65 pixels per metre round to 2835, which reads back as 72.009.
    EXPECT_NEAR(yres, c.dpi, 0.02);
    EXPECT_EQ(DeclaredDepth(dir / c.file, *type), c.depth);
}

// The names also cover both TIFF spellings and an upper-case extension. The JPEG starts from an
// 8-bit bitmap and is still expected to declare sRGB.
INSTANTIATE_TEST_SUITE_P(
    Files, RasterExport,
    ::testing::Values(RasterCase{"Bmp1", "a.bmp", 1, 300, "1"}, RasterCase{"Bmp8", "a.bmp", 8, 300, "8"},
                      RasterCase{"Bmp24", "a.bmp", 24, 150, "24"}, RasterCase{"Png1", "a.png", 1, 300, "1 3"},
                      RasterCase{"Png8", "a.png", 8, 300, "8 3"}, RasterCase{"Png24", "a.png", 24, 72, "8 2"},
                      RasterCase{"Jpeg", "a.jpg", 8, 200, "8 sRGB"},
                      RasterCase{"Tiff1", "a.tif", 1, 300, "1 min-is-black"},
                      RasterCase{"Tiff8", "a.tiff", 8, 300, "8 palette"},
                      RasterCase{"Tiff24", "a.TIF", 24, 600, "8 RGB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The colours survive the palette: a red area stays red in an 8-bit file.
TEST(RasterExportColours, EightBitKeepsThePaletteColour)
{
    test::TempDir dir;
    auto dib = RenderToDib(120, 80, 8, DrawSomething);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(40, 25), (RgbColour{255, 0, 0}));
    EXPECT_EQ(dib->GetPixel(100, 10), (RgbColour{255, 255, 255}));
    ASSERT_TRUE(SaveDibSection(*dib, dir / "c.tif", RasterType::Tiff, 96));
    // Reads the same pixel from the saved file, so the palette must survive the writing as well as
    // the rendering.
    EXPECT_EQ(Identify(dir / "c.tif", "%[pixel:p{40,25}]"), "srgb(255,0,0)");
    EXPECT_FALSE(RasterTypeFromExtension("x.gif"));
}

}  // namespace
}  // namespace velmora
