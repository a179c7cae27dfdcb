// The DXF and raster windows headless: the documents as they load (scale from the picture's
// resolution or its stored calibration, the drawing's extents), where each printed tile's window
// falls, the drawing and the picture on an image device, and the cleaning levels of a two-colour
// picture.
#include "render/picture_pages.h"

#include "document/print_tiles.h"
#include "platform/device/cairo_device.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Uses one overlap for both axes and one sheet unless counts are given. The other PanelTiling
// fields, landscape among them, stay at their defaults.
PanelTiling Paper(double w, double h, double overlap, int across = 1, int down = 1)
{
    PanelTiling t;
    t.paperWidth = w;
    t.paperHeight = h;
    t.overlapX = t.overlapY = overlap;
    t.across = across;
    t.down = down;
    return t;
}

// Counts pixels in a half-open box, so x1 and y1 are outside it. Normally a pixel counts when its
// channels sum to less than 384, a mean below 128, which also takes in pure red (255). With
// coloured set it counts when its channels differ, so black, white and the greys of smoothed edges
// do not. Positions for which GetPixel gives no value are skipped.
int InkPixels(CCairoDevice& image, int x0, int y0, int x1, int y1, bool coloured = false)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = image.GetPixel(x, y);
            if (!c)
                continue;
            if (coloured ? (c->r != c->g || c->g != c->b) : (c->r + c->g + c->b < 3 * 128))
                ++n;
        }
    return n;
}

// The folder member is built from dir.Path(), and members are constructed in declaration order, so
// dir has to stay declared before it. Destruction runs the other way round, so the folder goes
// first.
class PictureDocuments : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedProgramFolder folder{dir.Path()};

    // A picture made by ImageMagick: w x h, black with a white frame, at `dpi` (0: none stored).
    fs::path MagickPicture(const std::string& name, int w, int h, int dpi)
    {
        const fs::path file = dir / name;
        test::ProgramRun run;
        run.program = "/usr/local/bin/convert";
        run.args = {"-size", std::to_string(w) + "x" + std::to_string(h), "xc:black"};
        if (dpi > 0)
            run.args.insert(run.args.end(), {"-units", "PixelsPerInch", "-density", std::to_string(dpi)});
        run.args.push_back(file.string());
        // A helper that returns a value cannot use ASSERT_, which needs a void function. After a
        // failed conversion the path is still returned, and the caller's own checks on the picture
        // fail next.
        EXPECT_EQ(test::RunProgram(run).exitCode, 0);
        return file;
    }
};

// The scale is millimetres per pixel: 25.4 / 300 = 0.08467, and 3000 pixels of that make 254 mm.
// After calibration to 0.1 the same pixels make 300 mm, and the resolution worked back from it is
// 25.4 / 0.1 = 254.
TEST_F(PictureDocuments, APictureOpensAtItsResolutionThenAtItsStoredCalibration)
{
    const fs::path file = MagickPicture("a 300.png", 3000, 40, 300);
    CRasterDocument doc;
    LoadRasterDocument(doc, file, CIniFile());
    ASSERT_TRUE(doc.Image.IsValid());
    EXPECT_DOUBLE_EQ(doc.Scale, 25.4 / 300);
    EXPECT_NEAR(doc.Extents.right, 254.0, 1e-9);
    EXPECT_EQ(doc.DpiText, "300");
    EXPECT_EQ(doc.SizeText, "3000 x 40");
    // At 1 : 1 it prints 254 mm wide.
    EXPECT_NEAR(RasterPrintExtents(doc, Paper(287, 200, 10)).width, 254.0, 1e-9);

    CIniFile ini;
    // The calibration is filed under the picture's full path, with four decimals, in the ini
    // object passed in.
    ASSERT_TRUE(doc.SetScale(0.1, ini));
    EXPECT_EQ(ini.GetString("CalibrazioniRaster", file.string(), ""), "0.1000");
    EXPECT_NEAR(doc.Window.right, 300.0, 1e-9);  // the visible part follows the calibration
    EXPECT_NEAR(doc.ScaleResolution, 254.0, 1e-9);
    // A size of 0 or not a number is refused and changes nothing.
    EXPECT_FALSE(doc.SetScale(0.0, ini));
    EXPECT_FALSE(doc.SetScale(std::nan(""), ini));
    EXPECT_DOUBLE_EQ(doc.Scale, 0.1);
    // This load gets a newly constructed CIniFile and not the object written above, so 0.1 can
    // only come from what SetScale left behind outside that object.
    CRasterDocument again;
    LoadRasterDocument(again, file, CIniFile());
    EXPECT_DOUBLE_EQ(again.Scale, 0.1);
}

TEST_F(PictureDocuments, APictureWithoutAResolutionOrUnreadableIsOneMillimetreAPixel)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(20, 10, 2));
    ASSERT_TRUE(image.Save(dir / "plain.bmp", kRasterBmp));
    CRasterDocument doc;
    LoadRasterDocument(doc, dir / "plain.bmp", CIniFile());
    ASSERT_EQ(doc.Image.GetDpi(), 0);
    EXPECT_DOUBLE_EQ(doc.Scale, 1.0);
    // The file exists but holds no picture, so the load has to end with an invalid image and not
    // with an exception. The document is then used like any other by the calls below.
    test::WriteFileBytes(dir / "broken.png", "not a picture");
    CRasterDocument broken;
    LoadRasterDocument(broken, dir / "broken.png", CIniFile());
    EXPECT_FALSE(broken.Image.IsValid());
    // Nothing to draw and nothing divided by its zero size.
    const PageSize printed = RasterPrintExtents(broken, Paper(210, 297, 10));
    EXPECT_EQ(printed.width, 0.0);
    EXPECT_TRUE(ComputePrintTiles(printed.width, printed.height, 210, 297, 10, 10).ok);
    // The tile is computed with fullSize switched on as well. isfinite rejects both infinity and
    // NaN, the two results a floating-point division by the zero size would give.
    broken.Settings.fullSize = 1;
    const PictureTile tile = RasterPrintTile(broken, Paper(210, 297, 10), 1);
    EXPECT_TRUE(std::isfinite(tile.window.left) && std::isfinite(tile.window.right));
    auto image2 = CCairoDevice::CreateImage(50, 50);
    CDrawingFrame frame;
    DrawRaster(*image2, frame, &broken, PictureDrawOptions{});
    EXPECT_EQ(InkPixels(*image2, 0, 0, 50, 50), 0);
}

// Each sheet advances by the paper width less the overlap, 190 - 10 = 180, and (600 - 10) / 180 =
// 3.28 rounds up to 4 sheets. The last window runs from 540 to 730: it keeps the full paper width
// although the drawing ends at 600. The device rectangle has 10 units per millimetre, hence 1900.
TEST(PicturePrint, ADrawingOfSixHundredMillimetresTilesAtEveryHundredAndEighty)
{
    CDxfDocument doc;
    doc.Extents = CViewExtents(0, 100, 600, 0);
    const TileGrid grid = ComputePrintTiles(600, 100, 190, 277, 10, 10);
    ASSERT_EQ(grid.across, 4);
    const PanelTiling t = Paper(190, 277, 10, grid.across, grid.down);
    const double expected[] = {0, 180, 360, 540};
    for (int page = 1; page <= 4; ++page) {
        const PictureTile tile = DxfPrintTile(doc, t, page);
        EXPECT_NEAR(tile.window.left, expected[page - 1], 1e-9) << page;
        EXPECT_NEAR(tile.window.right - tile.window.left, 190, 1e-9);
        EXPECT_NEAR(tile.window.top, 100, 1e-9);
        EXPECT_EQ(tile.device.right, 1900);
    }
    // At 1 : 2 with drawing units of centimetres a paper millimetre is 0.2 units.
    doc.Settings.printScale = 2;
    // The factor is the print scale over the unit in millimetres, 2 / 10 = 0.2, and the printed
    // width is 600 / 0.2 = 3000 mm. Page 2 starts one step of 180 paper millimetres in, 180 x 0.2
    // = 36 drawing units. The sheet counts in t are still those of the first print, but page 2 is
    // the second column with either count.
    doc.Settings.unit = 10;
    EXPECT_NEAR(DxfPrintFactor(doc, t), 0.2, 1e-12);
    EXPECT_NEAR(DxfPrintExtents(doc, t).width, 3000, 1e-9);
    EXPECT_NEAR(DxfPrintTile(doc, t, 2).window.left, 36, 1e-9);
}

// The extents are given as left, top, right, bottom with y upwards, so the middle of this drawing
// is (60, 35). Centring only moves the window: horizontally it becomes 60 - 105 = -45 to 165,
// still 210 wide.
TEST(PicturePrint, CentraCentresAOnePageDrawingAndOtherwiseItStartsAtTheTopLeft)
{
    CDxfDocument doc;
    doc.Extents = CViewExtents(10, 60, 110, 10);  // 100 x 50
    const PanelTiling t = Paper(210, 297, 10);
    PictureTile tile = DxfPrintTile(doc, t, 1);
    EXPECT_NEAR(tile.window.left, 10, 1e-9);
    EXPECT_NEAR(tile.window.top, 60, 1e-9);
    doc.Settings.centre = 1;
    tile = DxfPrintTile(doc, t, 1);
    EXPECT_NEAR((tile.window.left + tile.window.right) / 2, 60, 1e-9);
    EXPECT_NEAR((tile.window.top + tile.window.bottom) / 2, 35, 1e-9);
    EXPECT_NEAR(tile.window.right - tile.window.left, 210, 1e-9);
    // An empty drawing gives finite windows and no tiles beyond one.
    CDxfDocument empty;
    empty.Settings.fullSize = 1;
    const PageSize size = DxfPrintExtents(empty, t);
    EXPECT_EQ(size.width, 0.0);
    tile = DxfPrintTile(empty, t, 1);
    EXPECT_TRUE(std::isfinite(tile.window.left) && std::isfinite(tile.window.top));
}

// The scroll area in the options has the same size as the image, so a drawing fitted to the area
// fills the image. Tests that need a clean surface replace the image, and the thin-line setting
// made here belongs to the first one only.
class DxfDrawingOnImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded drawing.
        ASSERT_TRUE(LoadDxfDocument(doc, test::SharedTestDataDir() / "dxf" / "qcad" / "projection.dxf"));
        image = CCairoDevice::CreateImage(400, 300);
        image->SetDirectThinLines(true);
        options.scrollWidth = 400;
        options.scrollHeight = 300;
    }
    // A border two pixels wide is left out on each side, so marks at the very edge of the image do
    // not count as drawing.
    int Ink() { return InkPixels(*image, 2, 2, 398, 298); }

    test::TempDir dir;
    test::ScopedProgramFolder folder{dir.Path()};
    CDxfDocument doc;
    std::unique_ptr<CCairoDevice> image;
    CDrawingFrame frame;
    PictureDrawOptions options;
};

TEST_F(DxfDrawingOnImage, TheDrawingFillsTheWindowAndHidingEveryLayerDrawsNothing)
{
    DrawDxfDrawing(*image, frame, &doc, options);
    EXPECT_GT(Ink(), 500);
    EXPECT_GT(InkPixels(*image, 2, 2, 398, 298, true), 50);  // its layers' colours
    std::vector<std::string> names;
    std::vector<std::int32_t> states;
    doc.Drawing.GetLayers(names, states);
    ASSERT_GE(names.size(), 2u);
    // Layer flags run parallel to the names, and 0 hides a layer. The names come from GetLayers so
    // that the list covers the layers the drawing really has.
    states.assign(names.size(), 0);
    doc.Drawing.SetLayers(names, states);
    // A new image is needed because the first drawing's ink would still be on the old one.
    image = CCairoDevice::CreateImage(400, 300);
    DrawDxfDrawing(*image, frame, &doc, options);
    EXPECT_EQ(Ink(), 0);
    // Two entries of one name: the first one's flag counts.
    doc.Drawing.SetLayers({"0", "0"}, {1, 0});
    doc.Drawing.GetLayers(names, states);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "0") {
            EXPECT_EQ(states[i], 1);
        }
    }
    // A second Create keeps the drawing.
    const DxfDrawingData* data = doc.Drawing.Data();
    EXPECT_EQ(doc.Drawing.Create(), 0);
    EXPECT_EQ(doc.Drawing.Data(), data);
}

TEST_F(DxfDrawingOnImage, TheGridShowsThePaperSheetsOfThePrint)
{
    // At 1 : 0.1 the 750.9 x 405 mm print needs 4 x 2 sheets of A4 portrait: 3 + 1 lines.
    doc.Settings.printScale = 0.1;
    doc.Settings.grid = 1;
    options.tiling = Paper(210, 297, 10);
    // A scale of 1 : 0.1 enlarges ten times. Across, (750.9 - 10) / 200 = 3.7 gives 4 sheets;
    // down, (405 - 10) / 287 = 1.4 gives 2. The inner borders are 3 + 1 lines, and the last name
    // is D2, fourth column and second row.
    const PageSize printed = DxfPrintExtents(doc, options.tiling);
    frame.SetPage(printed);
    frame.SetupDrawingArea(20, options.scrollWidth, options.scrollHeight, false);
    PanelDrawLog log;
    DrawDxfDrawing(*image, frame, &doc, options, {}, &log);
    EXPECT_EQ(log.gridLines, 4);
    ASSERT_EQ(log.texts.size(), 8u);
    EXPECT_EQ(log.texts.back().text, "Pag. N. 8 di 8 - D2");
    doc.Settings.grid = 0;
    // A separate log keeps the lines counted above out of this check.
    PanelDrawLog none;
    DrawDxfDrawing(*image, frame, &doc, options, {}, &none);
    EXPECT_EQ(none.gridLines, 0);
}

TEST_F(DxfDrawingOnImage, BackgroundAndBlackAndWhiteAndTheWindowWithoutADocument)
{
    doc.Settings.background = 1;
    doc.Settings.blackAndWhite = 1;
    DrawDxfDrawing(*image, frame, &doc, options);
    const auto corner = image->GetPixel(3, 3);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->r + corner->g + corner->b, 0);
    EXPECT_EQ(InkPixels(*image, 2, 2, 398, 298, true), 0);  // white on black only
    // On a black ground the dark count says nothing about the drawing, so bright pixels are
    // counted. Green alone is enough because the check above found the three channels equal
    // everywhere in this area.
    int white = 0;
    for (int y = 2; y < 298; ++y)
        for (int x = 2; x < 398; ++x)
            white += image->GetPixel(x, y)->g > 128;
    EXPECT_GT(white, 500);
    // The scroll area moved left by 100 pixels shows the drawing's right part there.
    auto shifted = CCairoDevice::CreateImage(400, 300);
    // With the origin at -100, column 50 of the new image shows what column 150 showed before.
    options.originX = -100;
    DrawDxfDrawing(*shifted, frame, &doc, options);
    EXPECT_EQ(shifted->GetPixel(50, 150)->g, image->GetPixel(150, 150)->g);
    // No document: a black window.
    auto none = CCairoDevice::CreateImage(40, 30);
    PictureDrawOptions small;
    small.scrollWidth = 40;
    small.scrollHeight = 30;
    DrawDxfDrawing(*none, frame, nullptr, small);
    EXPECT_EQ(none->GetPixel(20, 15)->r, 0);
}

// The drawing area is one pixel larger each way than the 200 x 100 picture. Stretching to 201 x
// 101 could double or shift the single black pixel, so it must land exactly at offset (199, 99),
// with white to its left and white in the spare row and column beyond the picture.
TEST(RasterOnImage, AnAreaOnePixelLargerThanThePictureDrawsItAtItsOwnSize)
{
    CRasterDocument doc;
    ASSERT_TRUE(doc.Image.Create(200, 100, 2));
    doc.Image.SetPaletteColor(0, 0x000000);
    doc.Image.SetPaletteColor(1, 0xFFFFFF);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            doc.Image.SetRawTop(x, y, 1);
    doc.Image.SetRawTop(199, 99, 0);  // the lower right pixel black
    doc.Scale = 0.5;
    doc.Extents = doc.Window = CViewExtents(0, 50, 100, 0);
    CDrawingFrame frame;
    frame.SetPage({100, 50});
    // A scroll area of 211 x 111: a drawing area of 201 x 101 pixels at (5, 5).
    frame.SetupDrawingArea(21, 211, 111, false);
    auto image = CCairoDevice::CreateImage(220, 120);
    DrawRaster(*image, frame, &doc, PictureDrawOptions{});
    EXPECT_EQ(image->GetPixel(5 + 199, 5 + 99)->r, 0);
    EXPECT_EQ(image->GetPixel(5 + 198, 5 + 99)->r, 255);
    EXPECT_EQ(image->GetPixel(5 + 200, 5 + 100)->r, 255);
}

TEST(RasterOnImage, ALargePictureScalesToTheMeanOfItsPixels)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(600, 400, 0));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            image.SetRawTop(x, y, x < 300 ? 0x000000 : ((x + y) % 2 ? 0xFFFFFF : 0x000000));
    // Each output pixel covers 3.75 x 4 source pixels. Column 10 takes source x 37.5 to 41.25, in
    // the black half; column 120 takes 450 to 453.75, in the checkered half. Picking a single
    // source pixel would give 0 or 255 there, both far outside 128 ± 20. The masks drop the top
    // byte, which is not part of the colour.
    const CDeviceImage out = ScaledRasterPixels(image, 0, 0, 600, 400, 160, 100);
    ASSERT_EQ(out.width, 160);
    EXPECT_EQ(out.pixels[50 * 160 + 10] & 0xFFFFFFu, 0u);
    // The checkered half averages to mid grey.
    const std::uint32_t grey = out.pixels[50 * 160 + 120] & 0xFFu;
    EXPECT_NEAR(static_cast<int>(grey), 128, 20);
}

// A two-colour picture: a protected bar three rows thick, an isolated pixel, a pair, an L of
// three and a pixel resting on the bar (five white neighbours).
CRasterImage CleaningFixture()
{
    CRasterImage image;
    image.Create(40, 20, 2);
    image.SetPaletteColor(0, 0x000000);
    image.SetPaletteColor(1, 0xFFFFFF);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetPixelColor(x, y, (y >= 2 && y <= 4) ? 0x000000 : 0xFFFFFF);
    image.SetPixelColor(5, 12, 0);    // isolated
    image.SetPixelColor(12, 12, 0);   // pair
    image.SetPixelColor(13, 12, 0);
    image.SetPixelColor(20, 12, 0);   // L
    image.SetPixelColor(21, 12, 0);
    image.SetPixelColor(20, 13, 0);
    image.SetPixelColor(30, 5, 0);    // on the bar
    return image;
}

// Counting the eight places round a pixel, the isolated one has 8 white neighbours, each of the
// pair 7, each of the L 6 and the one on the bar 5, so each level takes one more group.
TEST(RasterCleaning, EachLevelRemovesMoreThanTheOneBeforeIt)
{
    struct Case {
        int level;
        bool isolated, pair, l, onBar;  // still black afterwards
    };
    const Case cases[] = {{1, false, true, true, true},
                          {2, false, false, true, true},
                          {3, false, false, false, true},
                          {4, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CRasterImage image = CleaningFixture();
        int progress = 0;
        CleanRaster(image, c.level, [&] { ++progress; });
        auto black = [&](int x, int y) { return image.GetPixelColor(x, y) == 0; };
        EXPECT_EQ(black(5, 12), c.isolated);
        // The pair counts as present while either pixel is left, so false demands that both are
        // gone. The L counts as present only when whole, so true demands all three pixels.
        EXPECT_EQ(black(12, 12) || black(13, 12), c.pair);
        EXPECT_EQ(black(20, 12) && black(21, 12) && black(20, 13), c.l);
        EXPECT_EQ(black(30, 5), c.onBar);
        int bar = 0;
        for (int x = 0; x < 40; ++x)
            for (int y = 2; y <= 4; ++y)
                bar += black(x, y);
        // All 40 x 3 bar pixels must survive even level 4. The bar's corner at (0, 2) has two
        // white neighbours inside the picture and three places outside it; counted as white, those
        // would bring it to 5, the same as the pixel resting on the bar.
        EXPECT_EQ(bar, 120);
        EXPECT_GE(progress, 5);
    }
}

// The palette holds only black and white but has 256 entries, so the picture is refused for its
// colour depth and not for the colours in use. The result is 0 even at the strongest level, and
// the pixel keeps its index.
TEST(RasterCleaning, APictureOfMoreColoursIsLeftAlone)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(10, 10, 256));
    for (int i = 0; i < 256; ++i)
        image.SetPaletteColor(i, i == 0 ? 0 : 0xFFFFFF);
    image.SetRawTop(5, 5, 0);
    EXPECT_EQ(CleanRaster(image, 4), 0);
    EXPECT_EQ(image.RawTop(5, 5), 0u);
}

}  // namespace
}  // namespace velmora
