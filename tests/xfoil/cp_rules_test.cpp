// The arithmetic and texts of the pressure-distribution runs, without a solver.
#include "xfoil/cp/cp_rules.h"

#include "shared/section/polar_conditions.h"
#include "xfoil/xfoil_settings.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Pins the rules that turn a camber and an angle range into solver scripts. The start angle is
// picked from the range's grid, the range is split there into a downward and an upward half, and
// each angle gives a block of commands that names its temporary files. The last test joins these
// pieces into a whole script, so a changed number format or blank line shows as a text difference.
TEST(CpRules, StartAngleIsTheNearerGridAngle)
{
    struct Case {
        double camber, first, step, start;
    } cases[] = {
        {2.0, -2.0, 0.5, 2.0},   // on the grid
        {2.0, -2.0, 1.5, 2.5},   // 1.0 and 2.5: the nearer
        {2.0, -2.0, 3.0, 1.0},   // 1.0 and 4.0
        {1.2, -2.0, 0.5, 1.5},   // rounded away from zero first
        {0.5, 1.0, 2.0, 1.0},    // v between -1 and 0: both candidates the first angle
        {2.0, -2.0, 2.0, 2.0},   // exact
        {1.0, 0.0, 2.0, 2.0},    // a tie takes the upper one
    };
    // In the fourth row 1.2 lies nearer 1.0 than 1.5, so 1.5 comes out only if the rounding is
    // done first. In the fifth, (0.5 - 1.0) / 2.0 is -0.25, which must not lead to an angle below
    // the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camber << " " << c.first << " " << c.step);
        EXPECT_DOUBLE_EQ(CpStartAngle(c.camber, c.first, c.step), c.start);
    }
}

TEST(CpRules, HalvesAndFileNames)
{
    const std::vector<double> down = CpDownwardAngles(2.0, -2.0, 0.5);
    ASSERT_EQ(down.size(), 9u);
    EXPECT_EQ(down.front(), 2.0);
    EXPECT_EQ(down.back(), -2.0);
    const std::vector<double> up = CpUpwardAngles(2.0, 6.0, 0.5);
    ASSERT_EQ(up.size(), 9u);
    EXPECT_EQ(up.back(), 6.0);
    EXPECT_TRUE(CpDownwardAngles(2.0, 2.0, 0.5).empty());  // first not below start
    EXPECT_TRUE(CpUpwardAngles(2.0, 1.5, 0.5).empty());
    // The start angle belongs to both halves, so a range that is only the start angle gives an
    // empty downward half and one upward angle, and is solved once.
    EXPECT_EQ(CpUpwardAngles(2.0, 2.0, 0.5).size(), 1u);

    // The file name carries the angle in thousandths, as a whole number: 2.5 gives 2500 and -0.5
    // gives -500.
    EXPECT_EQ(CpTemporaryFile(2.5, kCpKindCp), "Cp/2500.cp");
    EXPECT_EQ(CpTemporaryFile(-0.5, kCpKindRT), "Cp/-500.rt");
    EXPECT_EQ(CpAngleText(-2.0), "-2.0");

    CPolarConditions plain;
    const std::string code = plain.EncodeModifications();
    ASSERT_EQ(code.size(), 26u);
    // The folders use Re / 1000 and 2 * angle + 20, so 2.5 gives A25 and -10 gives A0.
    EXPECT_EQ(plain.BuildResultFolder("Cp", 12, 100000, 2.5, ".cp"), "Cp/I12/R100/A25/cp/" + code + ".cp");
    EXPECT_EQ(plain.BuildResultFolder("Cp", 12, 100000, -10.0, ".ue"), "Cp/I12/R100/A0/ue/" + code + ".ue");
}

TEST(CpRules, AngleBlockDumpsTheWantedKindsInOrder)
{
    CpDumpFlags flags{};
    EXPECT_EQ(BuildCpAngleBlock({1.5}, flags), "ALFA 1.5\nCPWR Cp/1500.cp\nVPLO\n\nCPX\n");
    // The one theta flag gives two dumps, DT and DB. UE is set before CD here but is dumped after
    // it: the order is the function's own.
    flags[kCpDumpTheta] = 1;
    flags[kCpDumpUE] = 1;
    flags[kCpDumpCD] = 1;
    EXPECT_EQ(BuildCpAngleBlock({-1.0}, flags),
              "ALFA -1.0\nCPWR Cp/-1000.cp\nVPLO\nDT\nDUMP Cp/-1000.dt\nDB\nDUMP Cp/-1000.db\n"
              "CD\nDUMP Cp/-1000.cd\nUE\nDUMP Cp/-1000.ue\n\nCPX\n");
}

TEST(CpRules, BuiltInScript)
{
    CDialImpostazioniXFoil settings;
    settings.PPARN = 1;
    settings.PPARNValue = 80;
    settings.Filt = 0;
    settings.Type = 1;
    settings.Iterazioni = 20;
    settings.VAcc = 0.01;
    CPolarConditions conditions(0.05, 7.0);
    const CpScriptParts parts = BuildCpScriptParts(settings, conditions, 1, 500000, {2.0}, CpDumpFlags{});
    // The one angle appears in two formats: 2.00 around INIT, where the run starts, and 2.0 in the
    // angle's own block.
    EXPECT_EQ(BuildCpScript(parts),
              "PLOP\nG\n\nLOAD  a.dat\nPPAR\nn 80\n\n\nGDES\nCADD\n\n\n\n\nPANE\nPANE\nOPER\nVPAR\n"
              "N 7.00\nVACC 0.0100\n\nTYPE 1\nVISC 500000\nMACH 0.0500\nITER\n20\nALFA 2.00\nINIT\nALFA 2.00\n"
              "ALFA 2.0\nCPWR Cp/2000.cp\nVPLO\n\nCPX\n\nSAVE b.dat\nQUIT\n");
}

}  // namespace
}  // namespace velmora
