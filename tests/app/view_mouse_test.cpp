/*
 * Drives the mouse logic of the picture windows without a window: a test sets MouseMode and
 * ZoneOperation on a plain CViewMouse, passes in clicks or moves, and reads back the returned
 * action and the state left in the object. A zone or a calibration takes two clicks, the first
 * storing an anchor and advancing the mode, the second producing the result and returning to idle.
 * The remaining tests check the arithmetic around it: command ids to sheets and scales, page sizes
 * for zooming, readout texts and export bitmap sizes.
 */
#include "app/core/view_mouse.h"

#include "document/picture_documents.h"
#include "import/raster/raster_image.h"
#include "platform/string_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

TEST(ViewMouse, TwoByOneSheetsOfA4WithTenMillimetreOverlapsAtOneToFive)
{
    // Starts as the opposite of the expected answer, so the check below proves that the call
    // writes the flag for a drawing command too.
    bool raster = true;
    const std::optional<int> item = ZoneItemForCommand(3797, raster);
    ASSERT_TRUE(item);
    EXPECT_FALSE(raster);
    EXPECT_EQ(ZoneSheets(*item), (std::array<int, 2>{2, 1}));
    // The overlap comes off each sheet before multiplying by the sheet count and the scale: 2 *
    // (210 - 10) * 5 = 2000 across and 1 * (297 - 10) * 5 = 1435 up.
    const auto box = ZoneBoxSize(210, 297, 10, 10, 2, 1, 5);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ((*box)[0], 2000);
    EXPECT_DOUBLE_EQ((*box)[1], 1435);
    // The raster drop-down gives the same items.
    EXPECT_EQ(ZoneItemForCommand(3861, raster), 5);
    EXPECT_TRUE(raster);
    // Paper that the overlaps eat, or no scale: no box.
    EXPECT_FALSE(ZoneBoxSize(210, 297, 210, 10, 1, 1, 5));
    EXPECT_FALSE(ZoneBoxSize(210, 297, 10, 10, 1, 1, 0));
}

// Click and box arrive in millimetres and the zone leaves in drawing units, so both are divided by
// the factor 10. The centre becomes (50, -20) and the half sizes 100 and 71.75, which gives -50 to
// 150 across and -91.75 to 51.75 up.
TEST(ViewMouse, TheSheetBoxIsCentredOnTheClickInDrawingUnits)
{
    CViewMouse m;
    m.MouseMode = kMouseZoneBox;
    m.ZoneOperation = kZoneDxfSheets;
    m.ZoneBoxWidth = 2000;
    m.ZoneBoxHeight = 1435;
    // A drawing in centimetres: unit factor 10 mm per drawing unit.
    const PictureClick c = PictureLeftClick(m, false, {500, -200}, {10, 10}, 10, nullptr);
    ASSERT_EQ(c.action, PictureClick::SetZone);
    EXPECT_DOUBLE_EQ(c.zone.left, -50);
    EXPECT_DOUBLE_EQ(c.zone.right, 150);
    EXPECT_DOUBLE_EQ(c.zone.bottom, -91.75);
    EXPECT_DOUBLE_EQ(c.zone.top, 51.75);
    // One click completes a sheet box, so the mode is idle again at once.
    EXPECT_EQ(m.MouseMode, kMouseIdle);
    // The same click also sets the reference point, and that one keeps the click's own
    // millimetres: x stays 500, not 50.
    EXPECT_TRUE(m.HasReferencePoint);
    EXPECT_DOUBLE_EQ(m.ReferencePoint.x, 500);
}

TEST(ViewMouse, FreeSelectionGivesOneZoneInEitherDirection)
{
    // Runs both clicks on a fresh CViewMouse, so the two directions share no state. The first
    // click must give no action, move on to the second corner and keep its pixel as the anchor for
    // the rubber band.
    auto select = [](WorldPoint a, WorldPoint b) {
        CViewMouse m;
        m.MouseMode = kMouseFirstCorner;
        m.ZoneOperation = kZoneDxfFree;
        EXPECT_EQ(PictureLeftClick(m, false, a, {1, 2}, 1, nullptr).action, PictureClick::None);
        EXPECT_EQ(m.MouseMode, kMouseSecondCorner);
        EXPECT_EQ(m.AnchorPixel.y, 2);
        return PictureLeftClick(m, false, b, {3, 4}, 1, nullptr);
    };
    const PictureClick down = select({10, 80}, {70, 20});  // upper left to lower right
    const PictureClick up = select({70, 20}, {10, 80});    // lower right to upper left
    ASSERT_EQ(down.action, PictureClick::SetZone);
    ASSERT_EQ(up.action, PictureClick::SetZone);
    // Both drags must be sorted into left < right and bottom < top, whichever corner was clicked
    // first.
    for (const PictureClick* c : {&down, &up}) {
        EXPECT_DOUBLE_EQ(c->zone.left, 10);
        EXPECT_DOUBLE_EQ(c->zone.right, 70);
        EXPECT_DOUBLE_EQ(c->zone.bottom, 20);
        EXPECT_DOUBLE_EQ(c->zone.top, 80);
    }
}

// A second click that cannot give a zone must still end the operation. If the mode stayed on, the
// next click would be taken as a corner of a selection the user believes is over.
TEST(ViewMouse, ZonesOfNoSizeAndMismatchedOperationsLeaveTheWindow)
{
    struct Case {
        int mode, op;
        bool raster;
        WorldPoint second;
    };
    const Case cases[] = {
        {kMouseSecondCorner, kZoneDxfFree, false, {10, 50}},   // no width
        {kMouseSecondCorner, kZoneDxfFree, false, {40, 20}},   // no height
        {kMouseSecondCorner, kZoneRasterFree, false, {40, 50}},  // a raster operation in a DXF window
        {kMouseZoneBox, kZoneDxfFree, false, {40, 50}},
        {kMouseSecondEnd, kZoneCalibration, false, {40, 50}},  // no calibration of a drawing
        {kMouseSecondCorner, kZoneRasterFree, true, {500, 500}},  // wholly off the picture
    };
    // The arguments run left, top, right, bottom, with y growing upwards: the picture spans 0 to
    // 200 across and 0 to 100 up.
    const CViewExtents image(0, 100, 200, 0);
    for (const Case& c : cases) {
        CViewMouse m;
        m.MouseMode = c.mode;
        m.ZoneOperation = c.op;
        // The drawing anchor (10, 20) shares its x with the first case and its y with the second,
        // which makes those zones flat. The raster anchor (300, 300) lies outside the picture, as
        // does its second corner, so nothing remains after clipping.
        m.AnchorPoint = c.raster ? WorldPoint{300, 300} : WorldPoint{10, 20};
        EXPECT_EQ(PictureLeftClick(m, c.raster, c.second, {}, 1, &image).action, PictureClick::None) << c.mode;
        EXPECT_EQ(m.MouseMode, kMouseIdle);
        EXPECT_EQ(m.ZoneOperation, kZoneNone);
    }
    // A picture's zone stays on the picture.
    CViewMouse m;
    m.MouseMode = kMouseSecondCorner;
    m.ZoneOperation = kZoneRasterFree;
    m.AnchorPoint = {-50, 50};
    // The corners span -50 to 150 across and 50 to 150 up. Cut to the picture, that leaves 0 to
    // 150 and 50 to 100.
    const PictureClick c = PictureLeftClick(m, true, {150, 150}, {}, 1, &image);
    ASSERT_EQ(c.action, PictureClick::SetZone);
    EXPECT_DOUBLE_EQ(c.zone.left, 0);
    EXPECT_DOUBLE_EQ(c.zone.top, 100);
    EXPECT_DOUBLE_EQ(c.zone.right, 150);
    EXPECT_DOUBLE_EQ(c.zone.bottom, 50);
}

// Calibration goes in three steps: the two clicks give a length in millimetres at the current
// scale, that length divided by the scale gives pixels, and the length the user enters divided by
// the pixels gives the new scale.
TEST(ViewMouse, AHundredPixelSegmentEnteredAsFiftyMillimetresGivesHalfAMillimetrePerPixel)
{
    CViewMouse m;
    m.MouseMode = kMouseFirstEnd;
    m.ZoneOperation = kZoneCalibration;
    const double scale = 0.254;  // 100 dpi
    EXPECT_EQ(PictureLeftClick(m, true, {10 * scale, 20 * scale}, {10, 20}, 1, nullptr).action, PictureClick::None);
    EXPECT_EQ(m.MouseMode, kMouseSecondEnd);
    // 60 across and 80 down: 100 pixels.
    const PictureClick c = PictureLeftClick(m, true, {70 * scale, 100 * scale}, {70, 100}, 1, nullptr);
    ASSERT_EQ(c.action, PictureClick::Calibrate);
    // 60 and 80 pixels at 0.254 are 15.24 and 20.32 mm, whose hypotenuse is 25.4 mm. Dividing by
    // 0.254 again gives the 100 pixels below.
    EXPECT_NEAR(c.measuredMm, 25.4, 1e-9);
    const auto px = CalibrationPixels(c.measuredMm, scale);
    ASSERT_TRUE(px);
    EXPECT_NEAR(*px, 100, 1e-9);
    const auto s = CalibratedScale(50, *px);
    ASSERT_TRUE(s);
    // 50 mm over 100 pixels.
    EXPECT_NEAR(*s, 0.5, 1e-12);
    // Two clicks on one point measure nothing: refused, never a division by zero.
    EXPECT_FALSE(CalibrationPixels(0, scale));
    EXPECT_FALSE(CalibratedScale(50, 0));
    // An entered length of zero is refused as well, since it would give a scale of zero.
    EXPECT_FALSE(CalibratedScale(0, 100));
}

TEST(ViewMouse, BandsFollowTheMode)
{
    CViewMouse m;
    m.AnchorPixel = {5, 6};
    // The anchor is already set here, so it is the idle mode alone that keeps the band away.
    EXPECT_EQ(BandForMove(m, {50, 60}, {}).shape, RubberBand::None);
    m.MouseMode = kMouseSecondCorner;
    RubberBand b = BandForMove(m, {50, 60}, {});
    EXPECT_EQ(b.shape, RubberBand::Rectangle);
    EXPECT_EQ(b.from.x, 5);
    EXPECT_EQ(b.to.y, 60);
    m.MouseMode = kMouseZoneBox;
    // The last argument is half the box in pixels, laid around the cursor: 50 - 20 to 50 + 20
    // across and 60 - 10 to 60 + 10 down. The anchor plays no part in this mode.
    b = BandForMove(m, {50, 60}, {20, 10});
    EXPECT_EQ(b.from.x, 30);
    EXPECT_EQ(b.from.y, 50);
    EXPECT_EQ(b.to.x, 70);
    EXPECT_EQ(b.to.y, 70);
    m.MouseMode = kMouseSecondEnd;
    EXPECT_EQ(BandForMove(m, {50, 60}, {}).shape, RubberBand::Line);
}

TEST(ViewMouse, ReadoutsMeasureFromTheReferencePoint)
{
    CViewMouse m;
    LengthUnit mm{[](double v) { return v; }, "mm"};
    // Without a reference point the readout has no distances and ends with the hint instead.
    EXPECT_EQ(MeasureReadout(m, {1, 2}, mm), "x = 1.0000 mm, y = 2.0000 mm" + LoadString(kMsgMeasureHint));
    // From here on the differences are taken from (1, 2), and the hint disappears.
    ReferenceClick(m, {1, 2});
    // 3-4-5 down and to the left: the angle's sign and quadrant come through.
    EXPECT_EQ(MeasureReadout(m, {-2, -2}, mm),
              "x = -2.0000 mm, y = -2.0000 mm; dx = -3.0000 mm, dy = -4.0000 mm, d = 5.0000 mm, alpha = -126.87\xC2\xB0");
    // The conversion applies to positions and differences alike: 26.4 / 25.4 = 1.0394 for x, and
    // (26.4 - 1) / 25.4 = 1 for dx. The angle does not depend on the unit.
    LengthUnit inches{[](double v) { return v / 25.4; }, "in"};
    EXPECT_EQ(MeasureReadout(m, {26.4, 2}, inches),
              "x = 1.0394 in, y = 0.0787 in; dx = 1.0000 in, dy = 0.0000 in, d = 1.0000 in, alpha = 0.00\xC2\xB0");
    // The comparison readout uses the same reference point but prints bare numbers. Straight up
    // from the reference is 90 degrees, so a dx of zero must not upset the angle.
    EXPECT_EQ(ComparisonReadout(m, {1, 3}), "x = 1.0000, y = 3.0000; dx = 0.0000, dy = 1.0000, d = 1.0000, alpha = 90.00\xC2\xB0");
    // While a zone or a calibration is under way, a prompt for the next click replaces the
    // coordinates. The sheet box needs no second click and gives an empty text.
    m.MouseMode = kMouseFirstCorner;
    EXPECT_EQ(PictureReadout(m, false, {}, mm), LoadString(kMsgFirstZoneCorner));
    m.MouseMode = kMouseSecondCorner;
    EXPECT_EQ(PictureReadout(m, false, {}, mm), LoadString(kMsgSecondZoneCorner));
    m.MouseMode = kMouseZoneBox;
    EXPECT_EQ(PictureReadout(m, false, {}, mm), "");
    m.MouseMode = kMouseSecondEnd;
    EXPECT_EQ(PictureReadout(m, true, {}, mm), LoadString(kMsgSecondCalibrationEnd));
    // Guards the comparison above, which would also pass if the string were missing and both sides
    // were empty.
    EXPECT_FALSE(LoadString(kMsgSecondCalibrationEnd).empty());
}

// Pixels grow downwards and values upwards, so y is measured from the frame's bottom: (150 - 90) /
// 120 of the range 2, added to -0.5, gives 0.5. Across, (70 - 20) / 100 of 0.02 gives 0.01.
TEST(ViewMouse, PolarReadoutTakesTheGraphUnderTheCursor)
{
    std::array<GraphFrame, 2> f{};
    f[0].left = 20;
    f[0].right = 120;
    f[0].top = 30;
    f[0].bottom = 150;
    f[0].xMin = 0;
    f[0].xRange = 0.02;
    f[0].yMin = -0.5;
    f[0].yRange = 2;
    f[0].title = "Cl(Cd)";
    f[0].xName = "Cd";
    f[0].yName = "Cl";
    f[1] = f[0];
    f[1].left = 140;
    f[1].right = 240;
    f[1].xMin = 1e4;
    f[1].xRange = 1e6 - 1e4;
    f[1].logX = 1;
    f[1].title = "Re";
    f[1].xName = "Re";
    EXPECT_EQ(PolarReadout(f, 2, 70, 90), "Cl(Cd) : Cd = 0.0100, Cly = 0.5000");
    // Half-way along a logarithmic axis from 1e4 to 1e6: 1e5.
    EXPECT_EQ(PolarReadout(f, 2, 190, 150), "Re : Re = 100000.0000, Cly = -0.5000");
    // The second argument limits the frames searched: x = 190 lies in the second frame, which a
    // count of 1 leaves out.
    EXPECT_EQ(PolarReadout(f, 1, 190, 90), "");
    EXPECT_EQ(PolarReadout(f, 0, 70, 90), "");
}

TEST(ViewMouse, ScaleItemsInOrder)
{
    // The two drop-downs start 64 apart, at 3776 and 3840. In both, the first item fits to the
    // page and the id at offset 12 gives no scale.
    EXPECT_TRUE(PrintScaleForCommand(3776)->fitToPage);
    EXPECT_TRUE(PrintScaleForCommand(3840)->fitToPage);
    EXPECT_DOUBLE_EQ(PrintScaleForCommand(3777)->scale, 0.1);
    EXPECT_DOUBLE_EQ(PrintScaleForCommand(3783)->scale, 5);
    EXPECT_DOUBLE_EQ(PrintScaleForCommand(3851)->scale, 100);
    EXPECT_FALSE(PrintScaleForCommand(3788));
    EXPECT_FALSE(PrintScaleForCommand(3852));
}

TEST(ViewMouse, ZonePageAndEnlargement)
{
    // A zone twice as wide as high in a 1000 x 800 client: 1000 x 500.
    EXPECT_EQ(PageForZone(1000, 800, 2000, -1000), (std::array<int, 2>{1000, 500}));
    EXPECT_FALSE(PageForZone(1000, 800, 0, 10));
    const CViewExtents w(0, 40, 100, 0);
    // A quarter of the zone's size is added on each side: 25 left and right of a width of 100, 10
    // above and below a height of 40.
    const CViewExtents big = EnlargeZone(w, nullptr);
    EXPECT_DOUBLE_EQ(big.left, -25);
    EXPECT_DOUBLE_EQ(big.right, 125);
    EXPECT_DOUBLE_EQ(big.top, 50);
    EXPECT_DOUBLE_EQ(big.bottom, -10);
    const CViewExtents image(0, 45, 110, 0);
    // With a picture given, each side that would pass its edge stops there: -25 becomes 0, 125
    // becomes 110, 50 becomes 45 and -10 becomes 0.
    const CViewExtents clipped = EnlargeZone(w, &image);
    EXPECT_DOUBLE_EQ(clipped.left, 0);
    EXPECT_DOUBLE_EQ(clipped.right, 110);
    EXPECT_DOUBLE_EQ(clipped.top, 45);
    EXPECT_DOUBLE_EQ(clipped.bottom, 0);
}

TEST(ViewMouse, RasterZoomFromTheNaturalSize)
{
    CRasterDocument doc;
    ASSERT_TRUE(doc.Image.Create(400, 300, 2));
    doc.Scale = 0.5;
    doc.Extents = CViewExtents(0, 150, 200, 0);
    doc.Window = CViewExtents(0, 75, 100, 0);  // a quarter of the picture
    // The window shows 100 / 0.5 = 200 by 150 picture pixels. 10 is added to each before the zoom
    // factor, so doubling gives 420 by 320, and 0.66 gives 138.6 and 105.6, both cut down to whole
    // pixels.
    EXPECT_EQ(RasterZoomPage(3873, doc, 0, 0), (std::array<int, 2>{210, 160}));
    EXPECT_EQ(RasterZoomPage(3876, doc, 0, 0), (std::array<int, 2>{420, 320}));
    EXPECT_EQ(RasterZoomPage(3880, doc, 0, 0), (std::array<int, 2>{138, 105}));  // "66.6%" uses 0.66
    // These items multiply or divide the current page by 5 and do not use the natural size.
    EXPECT_EQ(RasterZoomPage(3885, doc, 900, 700), (std::array<int, 2>{4500, 3500}));
    EXPECT_EQ(RasterZoomPage(3887, doc, 900, 700), (std::array<int, 2>{180, 140}));
    // Already taller than 20000 pixels: no zoom in, but zoom out still works.
    EXPECT_FALSE(RasterZoomPage(3885, doc, 9000, 20001));
    EXPECT_FALSE(RasterZoomPage(3884, doc, 9000, 20001));
    // 20001 / 2 is cut down to 10000.
    EXPECT_EQ(RasterZoomPage(3886, doc, 9000, 20001), (std::array<int, 2>{4500, 10000}));
    EXPECT_FALSE(RasterZoomPage(3872, doc, 900, 700));
}

TEST(ViewMouse, ExportBitmapOfThePrintWindow)
{
    // A3 at 300 dpi: 297 mm across.
    EXPECT_EQ(ExportBitmapSize(297, 420, 300), (std::array<int, 2>{3507, 4959}));
    // A window drawn from right to left has a negative width, and only its size counts.
    EXPECT_EQ(ExportBitmapSize(-297, 420, 300), (std::array<int, 2>{3507, 4959}));
    // An empty print window: refused instead of divided by.
    EXPECT_FALSE(ExportBitmapSize(0, 420, 300));
    EXPECT_FALSE(ExportBitmapSize(297, 0, 300));
    EXPECT_FALSE(ExportBitmapSize(297, 420, 0));
    // The flag brings PNG down to 1 bit per pixel, while JPG and TGA stay at 24 despite it.
    EXPECT_EQ(ExportBitsPerPixel(true, kRasterJpg), 24);
    EXPECT_EQ(ExportBitsPerPixel(true, kRasterTga), 24);
    EXPECT_EQ(ExportBitsPerPixel(true, kRasterPng), 1);
    EXPECT_EQ(ExportBitsPerPixel(false, kRasterGif), 8);
}

// The type comes from the extension alone, in either case and with the long spellings jpeg and
// tiff. An unknown or absent extension gives no type, not a default one.
TEST(ViewMouse, OnlyTheSevenPictureTypesAreSaved)
{
    EXPECT_EQ(RasterSaveType("a.PNG"), kRasterPng);
    EXPECT_EQ(RasterSaveType("a.jpeg"), kRasterJpg);
    EXPECT_EQ(RasterSaveType("a.tiff"), kRasterTif);
    EXPECT_EQ(RasterSaveType("a.pcx"), kRasterPcx);
    EXPECT_EQ(RasterSaveType("a.tga"), kRasterTga);
    EXPECT_EQ(RasterSaveType("a.bmp"), kRasterBmp);
    EXPECT_FALSE(RasterSaveType("a.webp"));
    EXPECT_FALSE(RasterSaveType("picture"));
}

}  // namespace
}  // namespace velmora
