// PDF, SVG and PNG output of the drawing device: sizes measured back from the files with the
// poppler tools, and files that appear only when complete.
#include "platform/device/cairo_device.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// A binary greymap (P5) as pdftoppm writes it.
struct Greymap {
    int width = 0;
    int height = 0;
    std::string pixels;
};

bool ParsePgm(const std::string& bytes, Greymap& out)
{
    std::size_t pos = 0;
    const auto token = [&]() {
        while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos])))
            ++pos;
        const std::size_t start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos])))
            ++pos;
        return bytes.substr(start, pos - start);
    };
    if (token() != "P5")
        return false;
    out.width = std::stoi(token());
    out.height = std::stoi(token());
    if (token() != "255")
        return false;
    ++pos;
    out.pixels = bytes.substr(pos);
    return out.pixels.size() == static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
}

// The longest run of dark pixels in any row.
int LongestDarkRun(const Greymap& g)
{
    int best = 0;
    for (int y = 0; y < g.height; ++y) {
        int run = 0;
        for (int x = 0; x < g.width; ++x) {
            const auto v = static_cast<unsigned char>(g.pixels[static_cast<std::size_t>(y * g.width + x)]);
            run = v < 128 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

test::ProgramResult RunTool(const char* program, std::vector<std::string> args)
{
    test::ProgramRun run;
    run.program = program;
    run.args = std::move(args);
    return test::RunProgram(run);
}

bool NoTemporaryLeft(const fs::path& folder, const fs::path& kept)
{
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path() != kept)
            return false;
    return true;
}

TEST(CairoDeviceFile, PdfLineOfHundredMillimetresMeasuresBack)
{
    TempDir dir;
    const fs::path pdf = dir / "line.pdf";
    {
        auto d = CCairoDevice::CreatePdf(pdf, 210.0, 297.0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetCaps().size, (CDeviceSize { 4961, 7016 })); // A4 at 600 dpi
        d->SetMapMode(MapMode::LoMetric);
        // A 0.5 mm pen with round ends from 20 mm to 120 mm across, 50 mm down the page.
        d->SelectPen({ PenStyle::Solid, 5, { 0, 0, 0 } });
        d->MoveTo(200, -500);
        d->LineTo(1200, -500);
        EXPECT_FALSE(fs::exists(pdf)); // not before it is complete
        ASSERT_TRUE(d->Finish());
    }
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(NoTemporaryLeft(dir.Path(), pdf));

    const test::ProgramResult info = RunTool("/usr/bin/pdfinfo", { pdf.string() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;

    // 254 dpi is 10 pixels per millimetre; the strip from 45 to 55 mm holds the line.
    const test::ProgramResult render = RunTool("/usr/bin/pdftoppm",
        { "-r", "254", "-gray", "-x", "0", "-y", "450", "-W", "2100", "-H", "100", "-singlefile",
            pdf.string(), (dir / "page").string() });
    ASSERT_EQ(render.exitCode, 0) << render.err;
    Greymap page;
    ASSERT_TRUE(ParsePgm(ReadFileBytes(dir / "page.pgm"), page));
    // 100 mm plus the two round ends of 0.25 mm: 1005 pixels.
    EXPECT_NEAR(LongestDarkRun(page), 1005, 2);
}

TEST(CairoDeviceFile, SvgIsWrittenWhenFinished)
{
    TempDir dir;
    const fs::path svg = dir / "drawing.svg";
    {
        auto d = CCairoDevice::CreateSvg(svg, 100.0, 50.0);
        ASSERT_NE(d, nullptr);
        d->Rectangle(10, 10, 100, 100);
        ASSERT_TRUE(d->Finish());
        EXPECT_FALSE(d->Finish()); // only once
    }
    const std::string text = ReadFileBytes(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("width=\"283.46"), std::string::npos); // 100 mm = 283.46 points
    EXPECT_TRUE(NoTemporaryLeft(dir.Path(), svg));
}

TEST(CairoDeviceFile, UnfinishedFileLeavesNothingAndOldFileStays)
{
    TempDir dir;
    const fs::path pdf = dir / "old.pdf";
    test::WriteFileBytes(pdf, "old contents");
    {
        auto d = CCairoDevice::CreatePdf(pdf, 210.0, 297.0);
        ASSERT_NE(d, nullptr);
        d->MoveTo(0, 0);
        d->LineTo(100, 100);
    }
    EXPECT_EQ(ReadFileBytes(pdf), "old contents");
    EXPECT_TRUE(NoTemporaryLeft(dir.Path(), pdf));
}

TEST(CairoDeviceFile, FileInMissingFolderIsRefused)
{
    TempDir dir;
    EXPECT_EQ(CCairoDevice::CreatePdf(dir / "missing" / "a.pdf", 210.0, 297.0), nullptr);
    EXPECT_EQ(CCairoDevice::CreatePdf(dir / "a.pdf", 0.0, 297.0), nullptr);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(CairoDeviceFile, PngKeepsThePixels)
{
    TempDir dir;
    const fs::path png = dir / "image.png";
    auto d = CCairoDevice::CreateImage(4, 3);
    d->SetPixel(2, 1, { 255, 0, 0 });
    ASSERT_TRUE(d->WritePng(png));
    const std::string bytes = ReadFileBytes(png);
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height in the header chunk, big-endian at offsets 16 and 20.
    EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 3);
    EXPECT_EQ(*d->GetPixel(2, 1), (CDeviceColor { 255, 0, 0 }));
    EXPECT_FALSE(d->GetPixel(4, 0).has_value());
    EXPECT_TRUE(NoTemporaryLeft(dir.Path(), png));
}

} // namespace
} // namespace velmora
