/*
 * Checks the unit setting that turns stored millimetres into displayed lengths and back: its code,
 * conversion factors, number format and unit names. Tests that need a code at the start write it
 * to the settings file of a temporary program folder before building the units object, because the
 * constructor itself reads the file. The last test goes the other way: it saves through the
 * object, reads the file, then changes the file and calls Load.
 */
#include "shared/settings/unita_misura.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempProgramFolder;

// The value is text so that a code which is not a number, such as abc, can be stored too.
void StoreCode(const TempProgramFolder& folder, const std::string& value)
{
    folder.Write(CIniFile::DefaultFileName().filename().string(), "[UnitaMisura]\nCodice=" + value + "\n");
}

TEST(UnitaMisura, WithoutTheKeyLengthsAreMillimetres)
{
    TempProgramFolder folder;
    CDialUnitaMisura units;
    EXPECT_EQ(units.GetCode(), 0);
    EXPECT_FALSE(units.IsInches());
    EXPECT_EQ(units.FormatFromMm(25.4), "25.40");
    EXPECT_EQ(units.FormatValue(2.005), "2.00");  // 2.005 is 2.00499999999999989... in binary
    EXPECT_EQ(units.GetUnitAbbrev(), "mm");
    EXPECT_EQ(units.GetUnitName(), "mm");
    EXPECT_DOUBLE_EQ(units.ToMm(12.5), 12.5);
    EXPECT_DOUBLE_EQ(units.FromMm(12.5), 12.5);
}

TEST(UnitaMisura, Inches)
{
    TempProgramFolder folder;
    StoreCode(folder, "1");
    CDialUnitaMisura units;
    EXPECT_TRUE(units.IsInches());
    // One inch gets three decimals, where millimetres get two.
    EXPECT_EQ(units.FormatFromMm(25.4), "1.000");
    EXPECT_EQ(units.GetUnitAbbrev(), "in");
    EXPECT_EQ(units.GetUnitName(), "inches");
    EXPECT_DOUBLE_EQ(units.ToMm(2.0), 50.8);  // 2 x 25.4
    // Multiplied by the double nearest 1/25.4, not divided by 25.4: 12.7 / 25.4 would be 0.5
    // exactly, 12.7 x 0.03937007874015748 rounds one step below it.
    EXPECT_EQ(units.FromMm(12.7), 0.49999999999999994);
    EXPECT_EQ(units.FromMm(1.0), 0.03937007874015748);
}

class StrayCode : public ::testing::TestWithParam<const char*> {};

TEST_P(StrayCode, MeansMillimetres)
{
    TempProgramFolder folder;
    StoreCode(folder, GetParam());
    CDialUnitaMisura units;
    EXPECT_FALSE(units.IsInches());
    EXPECT_EQ(units.FormatFromMm(25.4), "25.40");
    EXPECT_EQ(units.GetUnitAbbrev(), "mm");
    EXPECT_EQ(units.GetUnitName(), "mm");
    EXPECT_DOUBLE_EQ(units.ToMm(3.0), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Codes, StrayCode, ::testing::Values("2", "-1", "abc"));

TEST(UnitaMisura, SaveAndLoadTheCode)
{
    TempProgramFolder folder;
    CDialUnitaMisura units;
    units.SetCode(1);
    ASSERT_TRUE(units.Save());
    // The default 0 differs from the saved 1, so a missing key cannot pass.
    EXPECT_EQ(CIniFile().GetInt("UnitaMisura", "Codice", 0), 1);
    EXPECT_TRUE(CDialUnitaMisura().IsInches());

    // A confirmation with no button checked stores -1, which still means millimetres.
    units.SetCode(-1);
    ASSERT_TRUE(units.Save());
    CDialUnitaMisura reloaded;
    // The stray code comes back as stored, not turned into 0; just its meaning falls back to
    // millimetres.
    EXPECT_EQ(reloaded.GetCode(), -1);
    EXPECT_FALSE(reloaded.IsInches());

    // Load picks up a change made through the file.
    CIniFile().WriteInt("UnitaMisura", "Codice", 1);
    reloaded.Load();
    EXPECT_TRUE(reloaded.IsInches());
}

}  // namespace
}  // namespace velmora
