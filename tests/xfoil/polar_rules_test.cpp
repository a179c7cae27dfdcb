// The arithmetic and texts of the polar runs: rounding, sweep angles, the script of a sweep (built
// in and from the supplied template, line by line), the reading of Dati.pol and the progress.
#include "xfoil/polars/polar_rules.h"

#include "xfoil/template_file.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// RoundHalf goes away from zero to the next multiple of 0.5, so 1.001 gives 1.5 and -7.2 gives
// -7.5, while exact multiples stay. PowerFactor is |CL|^1.5 / CD with the sign of CL: 0.25^1.5 =
// 0.125, and 0.125 / 0.0125 = 10, hence -10. A drag as small as 0.00001 gives 0 instead of a huge
// factor.
TEST(PolarRules, RoundHalfAndPowerFactor)
{
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{0, 0}, Case{1.0, 1.0}, Case{1.2, 1.5}, Case{-1.2, -1.5}, Case{1.001, 1.5},
                          Case{2.0, 2.0}, Case{2.3, 2.5}, Case{-7.2, -7.5}, Case{0.3, 0.5}, Case{0.7, 1.0}})
        EXPECT_DOUBLE_EQ(RoundHalf(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(PowerFactor(1.0, 0.01), 100.0);
    EXPECT_DOUBLE_EQ(PowerFactor(-0.25, 0.0125), -10.0);
    EXPECT_EQ(PowerFactor(1.0, 0.00001), 0.0);
}

TEST(PolarRules, SweepAngles)
{
    struct Case {
        double start, range, s, up, down;
    };
    // The start is held between -8 and 12, then half the range is laid on each side and cut to -8
    // and 13. For 12.5 and 36 the start is 12, and 12 + 18 = 30 is cut to 13, while 12 - 18 = -6
    // stays.
    for (const Case& c : {Case{2.5, 36, 2.5, 13, -8}, Case{12.5, 36, 12, 13, -6}, Case{-9, 36, -8, 10, -8},
                          Case{0, 4, 0, 2, -2}})
    {
        const PolarSweepAngles a = PolarSweepAnglesFor(c.start, c.range);
        EXPECT_EQ(a.start, c.s);
        EXPECT_EQ(a.upper, c.up);
        EXPECT_EQ(a.lower, c.down);
    }
    // Only whole steps count: 0.2 degrees hold no step of 0.5. A downward sweep counts by its
    // length, 10.5 / 0.1 = 105.
    EXPECT_EQ(SweepStepCount(12.8, 13, 0.5), 0);
    EXPECT_EQ(SweepStepCount(2.5, -8, 0.1), 105);
}

TEST(PolarRules, Progress)
{
    std::vector<int> bars;
    // The index starts at 1, and each of the three parts has an upward and a downward half. The
    // shares are whole numbers, 100 / 3 = 33 and 33 / 2 = 16, so the last value is 33 + 16 = 49
    // and not 50.
    for (int i = 1; i <= 2; ++i)
        for (int d = 0; d < 2; ++d)
            bars.push_back(PolarProgressPercent(i, 3, d));
    EXPECT_EQ(bars, (std::vector<int>{0, 16, 33, 49}));
    // A total of zero gives 0 percent instead of a division by zero; below, 11 of 10 is held at
    // 100.
    EXPECT_EQ(PolarProgressPercent(1, 0, 0), 0);
    EXPECT_EQ(SweepProgressPercent(5, 0), 0);  // a sweep of no step
    EXPECT_EQ(SweepProgressPercent(0, 10), 0);
    EXPECT_EQ(SweepProgressPercent(11, 10), 100);
    EXPECT_EQ(RoundReToThousands(123456), 123000);
    EXPECT_EQ(RoundReToThousands(123500), 124000);
}

// Puts twelve header lines without numbers before the rows.
std::string PolarFile(const std::vector<std::string>& rows)
{
    std::string t;
    for (int i = 0; i < 12; ++i)
        t += " header\n";
    for (const auto& r : rows)
        t += r + "\n";
    return t;
}

TEST(PolarRules, ReadingDatiPol)
{
    // 2.25 is off the grid; the CD drop from 0.0120 to 0.0050 ends the reading.
    std::vector<PolarFilePoint> p = ReadPolarPoints(PolarFile({
        "   2.000   0.4992   0.01200   0.00600  -0.0660   0.7832   1.0000   8.3429  80.0000",
        "   2.250   0.5200   0.01210   0.00600  -0.0650   0.7832   1.0000   8.3429  80.0000",
        "   2.500   0.5504   0.01220   0.00578  -0.0640   0.7506   1.0000   9.3384  80.0000",
        "   3.000   0.6002   0.00500   0.00567  -0.0618   0.7173   1.0000  10.3564  80.0000",
        "   3.500   0.6495   0.01619   0.00564  -0.0596   0.6834   1.0000  11.3945  80.0000",
    }));
    // Only 2.000 and 2.500 remain. An off-grid row is passed over and reading goes on, but the
    // drag drop stops it for good, so the plausible row at 3.500 is lost too.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].alpha, 2.5);
    EXPECT_EQ(p[1].cm, -0.064);
    // CD 0.0004 ends it; a line without seven numbers too.
    EXPECT_EQ(ReadPolarPoints(PolarFile({"   1.000 0.3 0.0004 0 0 0 0", "   1.500 0.3 0.01 0 0 0 0"})).size(), 0u);
    EXPECT_EQ(ReadPolarPoints(PolarFile({"   1.000 0.3 0.01 0 0 0 0", " end", "   1.500 0.3 0.01 0 0 0 0"})).size(),
              1u);
    // Counting, unlike reading, includes rows off the half-degree grid: 1.100 counts here.
    EXPECT_EQ(CountPolarRows(PolarFile({"   1.000 0.3 0.01 0 0 0 0", "   1.100 0.3 0.01 0 0 0 0"})), 2);
    EXPECT_EQ(CountPolarRows(" header only\n"), 0);
}

// The script text both ways for the same sweep, with PPAR 80 and smoothing on.
class PolarScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.LoadSettings();
        // The parts hold texts made from the settings at this moment, so a test that changes the
        // settings must build them again.
        parts = BuildPolarScriptParts(settings, 9.0, "", "");
    }
    test::XFoilProgramFolder folder;
    CDialImpostazioniXFoil settings;
    PolarScriptParts parts;
};

// The first angle is solved, INIT resets the boundary layer, and the angle is solved again before
// PACC starts recording. PACC then asks for two file names; the blank line declines the second,
// the dump file.
const char* kExpectedTail =
    "PANE\nOPER\nVPAR\nN 9.00\nVACC 0.0100\n\nTYPE 1\nVISC 100000\nMACH 0.0000\nITER\n10\n"
    "ALFA 2.50\nINIT\nALFA 2.50\nPACC\nDati.pol\n\n";

TEST_F(PolarScript, BuiltIn)
{
    const std::string up = BuildPolarScript(settings, parts, 100000, 0.0, 2.5, 13.0);
    EXPECT_EQ(up, std::string("PLOP\nG\n\nLOAD  a.dat\nPPAR\nn 80\n\n\nGDES\nCADD\n\n\n\n\nPANE\n"
                              "MDES\nFILT 1.00\nEXEC\n\n") +
                      kExpectedTail + "ASEQ 2.50 13.00 0.10\nPACC\n\nQUIT\n");
    // The step takes its sign from the direction: from 2.5 down to -8 it is -0.10.
    const std::string down = BuildPolarScript(settings, parts, 100000, 0.0, 2.5, -8.0);
    EXPECT_NE(down.find("\nASEQ 2.50 -8.00 -0.10\nPACC\n\nQUIT\n"), std::string::npos);
    // Zero switches off both the filter block and PPAR, which leaves only a blank line in its
    // place. The two PANE lines now meet: one closes the geometry part, the other opens the common
    // tail. The 45 characters compared end right after the second.
    settings.Filt = 0;
    settings.PPARN = 0;
    parts = BuildPolarScriptParts(settings, 9.0, "", "");
    EXPECT_EQ(BuildPolarScript(settings, parts, 100000, 0.0, 2.5, 13.0).substr(0, 45),
              "PLOP\nG\n\nLOAD  a.dat\n\nGDES\nCADD\n\n\n\n\nPANE\nPANE\n");
}

TEST_F(PolarScript, FromTheSuppliedTemplate)
{
    // The setters fill named fields of the template, and Write puts the finished script into the
    // program folder, so every field must be set before it. The same parts feed both ways of
    // building the script.
    CTemplateFile file(test::OutputDir() / "ScriptXFoil.cmd", folder / "XFoil.cmd");
    file.SetString("gdes_more", parts.gdes);
    file.SetString("filt", parts.filt);
    file.SetString("vpar", parts.vpar);
    file.SetString("ppar", parts.ppar);
    file.SetInt("type", 1);
    file.SetLong("visc", 100000);
    file.SetRealDigits("mach", 0.0, 4);
    file.SetInt("iter", 10);
    file.SetRealDigits("alfa_init", 2.5, 2);
    file.SetRealDigits("alfa_end", -8.0, 2);
    file.SetRealDigits("alfa_step", 0.1, 2);
    ASSERT_TRUE(file.Write());
    // The solver takes the unsigned step of a downward ASEQ as the same sweep.
    EXPECT_EQ(folder.Read("XFoil.cmd"), std::string("PLOP\nG\n\nLOAD  a.dat\nPPAR\nn 80\n\n\nGDES\nCADD\n\n\n\n\nPANE\n"
                                                    "MDES\nFILT 1.00\nEXEC\n\n") +
                                            kExpectedTail + "ASEQ 2.50 -8.00 0.10\nPACC\n\nQUIT\n");
}

}  // namespace
}  // namespace velmora
