// The readers and writers against ImageMagick: pictures it writes load as it reads them, ours
// round-trip and read back in ImageMagick as they were, damaged files are refused cleanly.
#include "import/raster/raster_image.h"
#include "raster_test_tools.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace velmora {
namespace {

using test::Quote;
using test::Shell;

struct Kind {
    const char* name;
    const char* options;
};
const Kind kKinds[] = {
    { "bilevel", "-type bilevel -depth 1" },
    { "palette", "-colors 50 -type palette" },
    { "truecolor", "-type truecolor" },
};
const char* const kFormats[] = { "bmp", "jpg", "png", "tif", "tga", "pcx" };

bool Lossless(const std::string& format) { return format != "jpg"; }

// ImageMagick 6 stores and reads TGA rows in the opposite order of the format's bottom-left
// origin (the order GIMP and other readers follow, and so do we): its pixels of a TGA file are
// ours upside down.
std::vector<std::uint32_t> MagickPixelsAsStandard(const fs::path& file, int& w, int& h)
{
    auto pixels = test::MagickPixels(file, w, h);
    if (file.extension() == ".tga")
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + std::ptrdiff_t(top) * w, pixels.begin() + std::ptrdiff_t(top + 1) * w,
                             pixels.begin() + std::ptrdiff_t(bottom) * w);
    return pixels;
}

// Lossless formats must match exactly; a JPEG at quality 90 must lose no more than
// ImageMagick's own encoder at that quality loses on the same pixels (`magickLoss`).
void ExpectSamePixels(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want,
                      const std::string& format, double magickLoss)
{
    if (Lossless(format))
        EXPECT_EQ(test::LargestChannelDifference(got, want), 0);
    else
        EXPECT_LE(test::MeanChannelDifference(got, want), magickLoss * 1.1 + 0.5);
}

// The colour count we keep where ImageMagick reports no colour map: greyscale files load with
// one palette entry a grey level the file can store.
int ExpectedColours(const std::string& format, const std::string& kind, const test::MagickFacts& facts)
{
    if (facts.colormapEntries > 0)
        return facts.colormapEntries;
    if (kind == "bilevel" && format == "tif")
        return 2;    // 1-bit min-is-white
    if (kind == "bilevel" && format == "tga")
        return 256;  // 8-bit grey
    return 0;
}

class RasterCodecs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir("raster-codecs");
        // An odd width, so that every row of the 1- and 4-bit and 24-bit formats is padded.
        Shell("convert -seed 7 -size 97x61 plasma:fractal -depth 8 " + Quote(s_dir->Path() / "base.png"));
        for (const char* format : kFormats)
            for (const Kind& kind : kKinds)
                for (int dpi : { 72, 300 })
                    Shell("convert " + Quote(s_dir->Path() / "base.png") + " " + kind.options +
                          " -units PixelsPerInch -density " + std::to_string(dpi) + " " +
                          Quote(Source(format, kind.name, dpi)));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static fs::path Source(const std::string& format, const std::string& kind, int dpi)
    {
        return s_dir->Path() / (kind + "_" + std::to_string(dpi) + "." + format);
    }
    static test::TempDir* s_dir;
};
test::TempDir* RasterCodecs::s_dir = nullptr;

TEST_F(RasterCodecs, PicturesWrittenByImageMagickLoadAsItReadsThem)
{
    for (const std::string format : kFormats)
        for (const Kind& kind : kKinds)
            for (int dpi : { 72, 300 }) {
                const fs::path file = Source(format, kind.name, dpi);
                SCOPED_TRACE(file.filename().string());
                const test::MagickFacts facts = test::Identify(file);
                CRasterImage image;
                std::string error;
                ASSERT_TRUE(image.Load(file, RasterTypeForFile(file), &error)) << error;
                EXPECT_EQ(image.GetWidth(), facts.width);
                EXPECT_EQ(image.GetHeight(), facts.height);
                EXPECT_EQ(image.GetNumColors(), ExpectedColours(format, kind.name, facts));
                EXPECT_EQ(image.GetDpi(), facts.dpi);
                if (format != "tga") {
                    EXPECT_EQ(image.GetDpi(), dpi);
                }
                int w = 0, h = 0;
                const auto reference = MagickPixelsAsStandard(file, w, h);
                // A TIFF colour map has 16 bits an entry; readers may round them to 8 bits
                // differently by one.
                const int tolerance = !Lossless(format) ? 3 : format == "tif" && image.GetNumColors() > 2 ? 1 : 0;
                EXPECT_LE(test::LargestChannelDifference(test::TopDownPixels(image), reference), tolerance);
            }
}

TEST_F(RasterCodecs, OurFilesRoundTripAndReadBackInImageMagick)
{
    for (const std::string format : kFormats)
        for (const Kind& kind : kKinds) {
            const fs::path file = Source(format, kind.name, 300);
            SCOPED_TRACE(file.filename().string());
            CRasterImage original;
            ASSERT_TRUE(original.Load(file, RasterTypeForFile(file)));
            const fs::path ours = s_dir->Path() / ("ours_" + file.filename().string());
            std::string error;
            ASSERT_TRUE(original.Save(ours, RasterTypeForFile(ours), &error)) << error;
            CRasterImage again;
            ASSERT_TRUE(again.Load(ours, RasterTypeForFile(ours), &error)) << error;
            ASSERT_EQ(again.GetWidth(), original.GetWidth());
            ASSERT_EQ(again.GetHeight(), original.GetHeight());
            EXPECT_EQ(again.GetDpi(), format == "tga" ? 0 : 300);
            // PCX keeps a colour map of 256 entries past two colours.
            if (!(format == "pcx" && original.GetNumColors() > 2)) {
                EXPECT_EQ(again.GetNumColors(), original.GetNumColors());
            }
            const auto before = test::TopDownPixels(original);
            double magickLoss = 0;
            if (!Lossless(format)) {
                const fs::path exact = s_dir->Path() / "exact.png", magickJpeg = s_dir->Path() / "magick.jpg";
                ASSERT_TRUE(original.Save(exact, kRasterPng));
                Shell("convert " + Quote(exact) + " -quality 90 " + Quote(magickJpeg));
                int mw = 0, mh = 0;
                magickLoss = test::MeanChannelDifference(test::MagickPixels(magickJpeg, mw, mh), before);
            }
            ExpectSamePixels(test::TopDownPixels(again), before, format, magickLoss);
            int w = 0, h = 0;
            const auto magick = MagickPixelsAsStandard(ours, w, h);
            EXPECT_EQ(w, original.GetWidth());
            EXPECT_EQ(h, original.GetHeight());
            ExpectSamePixels(magick, before, format, magickLoss);
        }
}

TEST_F(RasterCodecs, JpegAndTiffLongExtensionsSaveInTheirTypes)
{
    EXPECT_EQ(RasterTypeForFile("a.JPEG"), kRasterJpg);
    EXPECT_EQ(RasterTypeForFile("a.tiff"), kRasterTif);
    EXPECT_EQ(RasterTypeForFile("a.Pcx"), kRasterPcx);
    CRasterImage image;
    ASSERT_TRUE(image.Load(Source("png", "truecolor", 72), kRasterPng));
    const fs::path out = s_dir->Path() / "long.tiff";
    ASSERT_TRUE(image.Save(out, RasterTypeForFile(out)));
    EXPECT_EQ(Shell("identify -format %m " + Quote(out)), "TIFF");
}

TEST_F(RasterCodecs, BlackAndWhitePicturesCountTwoColoursInEveryTiffLayout)
{
    // ImageMagick writes a black-and-white drawing as 16-bit grey with an alpha sample unless
    // told otherwise; the same drawing as PNG is a two-entry palette. Pixels of a grey picture
    // other than black and white keep it a grey one.
    const std::string draw = "convert -size 400x200 xc:white -fill black -draw 'rectangle 50,50 300,120' "
                             "-density 300 -units PixelsPerInch ";
    struct Case {
        const char* name;
        const char* options;
        int colours;
    };
    for (const Case& c : { Case { "drawn.tif", "", 2 }, Case { "drawn.png", "", 2 },
                           Case { "grey8.tif", "-alpha off -depth 8 -type grayscale", 2 },
                           Case { "grey16.tif", "-alpha off -depth 16", 2 },
                           Case { "shaded.tif", "-fill gray50 -draw 'point 10,10' -depth 16", 0 } }) {
        SCOPED_TRACE(c.name);
        const fs::path file = s_dir->Path() / c.name;
        Shell(draw + c.options + " " + Quote(file));
        CRasterImage image;
        std::string error;
        ASSERT_TRUE(image.Load(file, RasterTypeForFile(file), &error)) << error;
        EXPECT_EQ(image.GetNumColors(), c.colours);
        int w = 0, h = 0;
        EXPECT_EQ(test::LargestChannelDifference(test::TopDownPixels(image), test::MagickPixels(file, w, h)), 0);
        EXPECT_EQ(image.GetDpi(), 300);
    }
}

TEST(RasterPublicPictures, LoadWithTheSizeAndDepthIdentifyGives)
{
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "raster")) {
        if (e.path().extension() != ".png")
            continue;
        SCOPED_TRACE(e.path().string());
        ++count;
        std::istringstream facts(Shell("identify -format '%w %h %z %r' " + Quote(e.path())));
        int w = 0, h = 0, depth = 0;
        std::string pixelClass;
        facts >> w >> h >> depth >> pixelClass;
        CRasterImage image;
        std::string error;
        ASSERT_TRUE(image.Load(e.path(), kRasterPng, &error)) << error;
        EXPECT_EQ(image.GetWidth(), w);
        EXPECT_EQ(image.GetHeight(), h);
        EXPECT_EQ(depth, 8);
        EXPECT_EQ(image.GetNumColors() == 0, pixelClass == "DirectClass");
        int mw = 0, mh = 0;
        EXPECT_EQ(test::LargestChannelDifference(test::TopDownPixels(image), test::MagickPixels(e.path(), mw, mh)), 0);
    }
    EXPECT_EQ(count, 4);
}

TEST_F(RasterCodecs, AOneBitPcxKeepsWhiteWhiteWhicheverIndexHoldsIt)
{
    // A black-and-white picture may hold white at index 0 (the export's bitmap does) or at 1. The
    // file's bits are then 0 black, 1 white, and its header's first two colours say the same, so
    // that netpbm, which reads them, and the readers that go by the bits alone agree. (The
    // ImageMagick 6.9 of this system reads every 1-bit PCX as 1 black: not an oracle here.)
    for (const bool whiteFirst : { true, false }) {
        SCOPED_TRACE(whiteFirst ? "white at index 0" : "black at index 0");
        CRasterImage image;
        ASSERT_TRUE(image.Create(21, 3, 2));
        const std::uint32_t white = whiteFirst ? 0 : 1, black = white ^ 1;
        image.SetPaletteColor(int(white), 0xFFFFFF);
        image.SetPaletteColor(int(black), 0x000000);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x)
                image.RowTop(y)[x] = (x < 5 || x == 20) ? black : white;
        image.SetDpi(300);
        const fs::path file = s_dir->Path() / (whiteFirst ? "white0.pcx" : "white1.pcx");
        std::string error;
        ASSERT_TRUE(image.Save(file, kRasterPcx, &error)) << error;
        const std::string bytes = test::ReadFileBytes(file);
        ASSERT_GT(bytes.size(), 130u);
        EXPECT_EQ(bytes.substr(16, 6), std::string("\x00\x00\x00\xFF\xFF\xFF", 6));
        // The first run of the first row: x 0-4 black (0), 5-7 white (1).
        EXPECT_EQ(static_cast<unsigned char>(bytes[128]), 0x07);
        CRasterImage again;
        ASSERT_TRUE(again.Load(file, kRasterPcx, &error)) << error;
        EXPECT_EQ(test::LargestChannelDifference(test::TopDownPixels(again), test::TopDownPixels(image)), 0);
        const fs::path ppm = s_dir->Path() / "netpbm.ppm";
        Shell("pcxtoppm " + Quote(file) + " > " + Quote(ppm));
        int w = 0, h = 0;
        EXPECT_EQ(test::LargestChannelDifference(test::MagickPixels(ppm, w, h), test::TopDownPixels(image)), 0);
    }
}

TEST_F(RasterCodecs, DamagedAndForeignFilesAreRefusedAndLeaveThePicture)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(5, 4, 0));
    image.SetPixelColor(1, 1, 0x123456);
    std::string error;
    EXPECT_FALSE(image.Load(s_dir->Path() / "missing.png", kRasterPng, &error));
    EXPECT_FALSE(error.empty());
    const fs::path text = s_dir->Path() / "notes.bmp";
    test::WriteFileBytes(text, "just some text, no picture at all\n");
    for (int type : { kRasterBmp, kRasterJpg, kRasterPng, kRasterTif, kRasterTga, kRasterPcx, kRasterGif }) {
        error.clear();
        EXPECT_FALSE(image.Load(text, type, &error)) << type;
        EXPECT_FALSE(error.empty()) << type;
    }
    // Every file cut short: refused with a message, never a crash.
    for (const std::string format : kFormats)
        for (const Kind& kind : kKinds) {
            const std::string bytes = test::ReadFileBytes(Source(format, kind.name, 72));
            const fs::path cut = s_dir->Path() / ("cut." + format);
            test::WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
            CRasterImage other;
            if (!other.Load(cut, RasterTypeForFile(cut), &error)) {
                EXPECT_FALSE(error.empty()) << cut;
            }
        }
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetPixelColor(1, 1), 0x123456u);
}

TEST(RasterLimits, HeadersClaimingHugePicturesAreRefusedBeforeAllocation)
{
    test::TempDir dir;
    // BMP: 70000 x 70000 at 24 bits.
    std::string bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40;
    auto put32 = [](std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + std::size_t(i)] = char(v >> (8 * i));
    };
    put32(bmp, 18, 70000);
    put32(bmp, 22, 70000);
    bmp[26] = 1, bmp[28] = 24;
    // TGA: 65535 x 65535 true colour, no pixels.
    std::string tga(18, '\0');
    tga[2] = 2, tga[12] = tga[13] = tga[14] = tga[15] = char(0xFF), tga[16] = 24;
    CRasterImage image;
    std::string error;
    dir.Write("huge.bmp", bmp);
    EXPECT_FALSE(image.Load(dir / "huge.bmp", kRasterBmp, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    dir.Write("huge.tga", tga);
    EXPECT_FALSE(image.Load(dir / "huge.tga", kRasterTga, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(image.Create(65536, 65536, 0, &error));
}

}  // namespace
}  // namespace velmora
