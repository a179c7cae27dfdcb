// The raster display settings, the calibrations of pictures and the steps of the calibration,
// resolution and cleaning commands.
#include "import/raster/raster_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// A scale of 0.0 is held at 0.001 when saved, and that value, not the zero, comes back on loading.
TEST(RasterSettings, ScaleIsHeldAtItsLeastAndTheFourKeysComeBack)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    RasterDisplaySettings s;
    s.printScale = 0.0;
    s.grid = s.centre = 1;
    ASSERT_TRUE(s.Save(ini));
    // The whole file is compared, so the section name, the order and spelling of the keys and the
    // four decimals of the scale are all fixed by this line.
    EXPECT_EQ(dir.Read("velmora.ini"), "[Raster]\nScala=0.0010\nGriglia=1\nFullSize=0\nCentra=1\n");
    RasterDisplaySettings back;
    back.Load(ini);
    EXPECT_DOUBLE_EQ(back.printScale, 0.001);
    EXPECT_EQ(back.grid, 1);
    EXPECT_EQ(back.fullSize, 0);
}

TEST(RasterSettings, ConfirmedResolutionFallsBackToTheStoredTextAndThenToNone)
{
    // A positive confirmed value wins over the stored text. Zero or a negative one gives way to
    // the text, whose number is read past a leading blank and before a unit, and a stored "0"
    // counts as no resolution.
    EXPECT_EQ(RasterConfirmedResolution(150.0, "300"), 150.0);
    EXPECT_EQ(RasterConfirmedResolution(0.0, " 300 dpi"), 300.0);
    EXPECT_EQ(RasterConfirmedResolution(-1.0, "0"), std::nullopt);
    EXPECT_EQ(RasterConfirmedResolution(0.0, ""), std::nullopt);
}

TEST(RasterSettings, CalibrationKeysHoldAnyPathAndOrdinaryPathsStayAsTheyAre)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    const std::filesystem::path plain = "/home/pilot/scans/rib 3.png";
    EXPECT_EQ(RasterCalibrationKey(plain), plain.string());
    // These names hold characters with a meaning in an INI file, or blanks at an end. The two
    // names with a per cent sign differ by "25" alone: if the sign in the first were written as
    // %25 and the second left as it is, both would share one key.
    const std::filesystem::path odd[] = { "/tmp/a=b.png", "/tmp/[x];y.png", "/tmp/line\nbreak.png", "/tmp/100%.png",
                                          "/tmp/100%25.png", " /tmp/lead.png", "/tmp/trail.png " };
    double size = 0.05;
    for (const auto& p : odd) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(RasterCalibrationKey(p).find_first_of("=[];\n "), std::string::npos);
        ASSERT_TRUE(SetRasterScale(ini, p, size));
        size += 0.01;
    }
    // Reading starts after the last write, so a key that overwrote an earlier one shows up as a
    // wrong size: the paths hold 0.05, 0.06 and so on up to 0.11.
    size = 0.05;
    for (const auto& p : odd) {
        SCOPED_TRACE(p.string());
        EXPECT_NEAR(RasterPixelSize(ini, p, 300.0), size, 1e-9) << "each path keeps its own calibration";
        size += 0.01;
    }
    // An ordinary path written by an older program is found as it stands.
    ASSERT_TRUE(ini.WriteString("CalibrazioniRaster", plain.string(), "0.1000"));
    EXPECT_DOUBLE_EQ(RasterPixelSize(ini, plain, 300.0), 0.1);
}

TEST(RasterSettings, PixelSizeWithoutCalibrationAndRefusedScales)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    const std::filesystem::path p = "/tmp/scan.png";
    // Without a calibration the size follows from the resolution: 25.4 mm / 300 is about 0.0847 mm
    // for a pixel. A resolution of 0 cannot be divided by and gives 1.0.
    EXPECT_DOUBLE_EQ(RasterPixelSize(ini, p, 300.0), 25.4 / 300.0);
    EXPECT_DOUBLE_EQ(RasterPixelSize(ini, p, 0.0), 1.0);
    for (double bad : { 0.0, -0.1, std::nan(""), HUGE_VAL })
        EXPECT_FALSE(SetRasterScale(ini, p, bad));
    // A refused scale must leave no trace, not even an empty settings file.
    EXPECT_FALSE(std::filesystem::exists(ini.GetFileName()));
    ASSERT_TRUE(SetRasterScale(ini, p, 0.1));
    EXPECT_NE(dir.Read("velmora.ini").find("/tmp/scan.png=0.1000"), std::string::npos);
    EXPECT_DOUBLE_EQ(RasterPixelSize(ini, p, 300.0), 0.1);
}

TEST(RasterSettings, CalibrationLengthsConvertByTheChosenUnitAndZeroIsRefused)
{
    EXPECT_EQ(RasterCalibrationStartUnit(false), RasterLengthUnit::Centimetres);
    EXPECT_EQ(RasterCalibrationStartUnit(true), RasterLengthUnit::Inches);
    EXPECT_NEAR(RasterLengthInUnit(25.4, RasterLengthUnit::Centimetres), 2.54, 1e-12);
    EXPECT_NEAR(RasterLengthInUnit(304.8, RasterLengthUnit::Feet), 1.0, 1e-12);
    // 2.5400 shown in centimetres, the list switched to inches: the number is kept.
    EXPECT_NEAR(*RasterLengthToMillimetres(2.54, RasterLengthUnit::Inches), 64.516, 1e-9);
    EXPECT_NEAR(*RasterLengthToMillimetres(1.5, RasterLengthUnit::Metres), 1500.0, 1e-9);
    // Zero and negative lengths give no value, so a caller must test the result before it
    // dereferences it.
    EXPECT_EQ(RasterLengthToMillimetres(0.0, RasterLengthUnit::Millimetres), std::nullopt);
    EXPECT_EQ(RasterLengthToMillimetres(-3.0, RasterLengthUnit::Centimetres), std::nullopt);
}

TEST(RasterSettings, ExportResolutionIsHeldTo8Through1200)
{
    EXPECT_EQ(RasterExportResolution("72"), 72);
    EXPECT_EQ(RasterExportResolution("5"), 8);
    EXPECT_EQ(RasterExportResolution("2400"), 1200);
    // Text without a number ends at the lower bound, as a number that is too small does.
    EXPECT_EQ(RasterExportResolution("dpi"), 8);
}

TEST(RasterSettings, CleaningGetsStrongerDownTheMenu)
{
    EXPECT_EQ(RasterCleaningLevel(33116), 1);
    EXPECT_EQ(RasterCleaningLevel(33117), 2);
    EXPECT_EQ(RasterCleaningLevel(33118), 3);
    EXPECT_EQ(RasterCleaningLevel(33119), 4);
    // The four commands have consecutive ids; the id just after them gives 0, which stands for no
    // cleaning level.
    EXPECT_EQ(RasterCleaningLevel(33120), 0);
}

}  // namespace
}  // namespace velmora
