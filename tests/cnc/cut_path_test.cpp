/*
 * Checks the generated path in three ways. The text tests generate G-code into a string, pick a
 * section by its comment lines and compare the axis words there with expected positions. Others
 * read the points the writer records for its two carriages, which must be empty when no path could
 * be made. The rs274 interpreter then reads whole files, and its positions are matched with the
 * recorded ones. In these tests a result of 1 is a path that passed, 0 a path with a warning or no
 * path at all, and -1 a refusal.
 */
#include "cnc_fixture.h"
#include "rs274_check.h"

#include "platform/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace velmora {
namespace {

using test::CncHole;
using test::CncPanelTest;
using test::CncSpar;

// The value of an axis word of a line without blanks ("G1X12.5Y3A..."); NAN when missing.
double Word(const std::string& line, char letter)
{
    // The search starts at index 1, past the command letter, and strtod stops at the next letter:
    // X in "G1X12.5Y3" gives 12.5. A missing word gives NAN, which equals nothing, itself
    // included, so an EXPECT_EQ on it fails rather than passing by chance.
    const size_t at = line.find(letter, 1);
    return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + 1, nullptr);
}

size_t CountMoves(const std::vector<std::string>& lines, const char* code)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [code](const std::string& l) { return l.rfind(code, 0) == 0; }));
}

class CutPath : public CncPanelTest {
protected:
    void SetUp() override
    {
        CncPanelTest::SetUp();
        // Between finds sections by their comment lines and Word needs positions, not increments,
        // so the tests below depend on both settings. A later Settings call changes the same
        // writer and keeps these two.
        Settings([](CDialGCode4Assi& w) {
            w.CoordRelative = 0;
            w.AddCommenti = 1;
        });
        Build(m_panel);
    }
    CPannello_Pol_Cnc m_panel;
};

TEST_F(CutPath, TheContourHasOneMovePerPointWithTheLeadingEdgeInTheMiddle)
{
    // Each half has points / 2 + 1 points in integer division and the leading edge adds one: 1000
    // gives 2 * 501 + 1 = 1003, and 999 gives 2 * 500 + 1 = 1001.
    for (const auto& [points, moves] : { std::pair { 1000, 1003u }, std::pair { 999, 1001u } }) {
        SCOPED_TRACE(points);
        Settings([points = points](CDialGCode4Assi& w) { w.NumPunti = points; });
        int result = -2;
        const auto lines = Lines(Write(m_panel, &result));
        EXPECT_EQ(result, 1) << ::testing::PrintToString(m_panel.Warnings);
        const auto contour = Between(lines, "Begin Airfoil contour", "End Airfoil contour");
        EXPECT_EQ(CountMoves(contour, "G1"), moves);
        const auto edge = std::find(contour.begin(), contour.end(), "; The leading Edge!");
        ASSERT_NE(edge, contour.end());
        EXPECT_EQ(edge - contour.begin(), static_cast<long>(moves / 2)) << "right before move " << moves / 2 + 1;
        EXPECT_EQ(lines.front(), "; Begin Header section");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "M3"), lines.end());
        EXPECT_EQ(lines.back(), "M5");
    }
}

TEST_F(CutPath, WarmUpStrokes)
{
    struct Case {
        double thickness, travel;
        std::vector<double> heights;
    };
    // The stroke heights add up to the travel, the last one cut short: six of 15 make 90 and the
    // seventh stops at 10 to give 100; 10 up, 10 down and 5 up give 25. 15 is half the 30 mm
    // block, while the 8 mm block gets 10 rather than 4.
    const std::vector<Case> cases = { { 30.0, 100.0, { 15, 0, 15, 0, 15, 0, 10 } }, { 8.0, 25.0, { 10, 0, 5 } },
        { 50.0, 0.0, {} } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        m_panel.DimaT = c.thickness;
        Settings([&](CDialGCode4Assi& w) { w.OffsetRiscaldamento = c.travel; });
        const auto lines = Lines(Write(m_panel));
        const auto warm = Between(lines, "Begin Hot Wire warming up path", "End Hot Wire warming up path");
        std::vector<double> heights;
        for (const std::string& l : warm) {
            // X and Y belong to the left carriage, A and Z to the right one. The wire warms up at
            // x 0 on both sides and stays level, so the two heights agree.
            EXPECT_EQ(Word(l, 'X'), 0.0);
            EXPECT_EQ(Word(l, 'A'), 0.0);
            EXPECT_EQ(Word(l, 'Y'), Word(l, 'Z'));
            heights.push_back(Word(l, 'Y'));
        }
        EXPECT_EQ(heights, c.heights);
        // Between returns an empty list both for an empty section and for an absent one, so the
        // case without travel needs this separate look.
        const bool commented = std::find(lines.begin(), lines.end(), "; Begin Hot Wire warming up path") != lines.end();
        EXPECT_EQ(commented, c.travel != 0.0);
    }
}

TEST_F(CutPath, OneOrTwoRapidsHome)
{
    for (double offset : { 0.0, 5.0 }) {
        SCOPED_TRACE(offset);
        Settings([&](CDialGCode4Assi& w) { w.OffsetX = offset; });
        const auto lines = Lines(Write(m_panel));
        const auto home = Between(lines, "Go X Home", "Approaching Airfoil trailing edge");
        // With an offset the first rapid goes to x 0 and the second to the offset. Without one a
        // single rapid does both, and home[0] and home.back() are the same line.
        ASSERT_EQ(home.size(), offset == 0.0 ? 1u : 2u);
        EXPECT_EQ(Word(home[0], 'X'), 0.0);
        EXPECT_EQ(Word(home.back(), 'X'), offset);
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "; Begin upper Spars and Lightening holes") == lines.end())
            << "nothing from above, no block for it";
    }
}

TEST_F(CutPath, BothEdgeCutsGoStraightFromOneToTheOther)
{
    m_panel.TagliaLE = m_panel.TagliaTE = 1;
    m_panel.WidthLE[0] = m_panel.WidthLE[1] = 10.0;
    m_panel.WidthTE[0] = m_panel.WidthTE[1] = 5.0;
    const auto lines = Lines(Write(m_panel));
    const auto le = Between(lines, "Begin Leading edge cutting", "End Leading edge cutting");
    const auto te = Between(lines, "Begin Trailing edge cutting", "End Trailing edge cutting");
    ASSERT_EQ(le.size(), 6u);
    ASSERT_EQ(te.size(), 6u);
    // The 50 mm block plus the 10 mm of OffsetOverBlock.
    const double ySafe = 60.0;
    EXPECT_EQ(Word(le[0], 'X'), 0.0);
    EXPECT_EQ(Word(le[0], 'Y'), ySafe);
    EXPECT_EQ(Word(le[3], 'Y'), 0.0) << "down through the block";
    EXPECT_EQ(Word(le[5], 'Y'), ySafe);
    EXPECT_GT(Word(le[5], 'X'), 100.0) << "no return to x 0 between the cuts";
    EXPECT_EQ(Word(te[0], 'Y'), ySafe);
    EXPECT_LT(Word(te[0], 'X'), Word(le[1], 'X'));
    EXPECT_EQ(Word(te[5], 'X'), 0.0) << "only the trailing-edge block goes home";
    // The leading-edge cut stands the strip's width behind the leading edge, minus half the kerf.
    const auto contour = Between(lines, "Begin Airfoil contour", "End Airfoil contour");
    const auto edge = std::find(contour.begin(), contour.end(), "; The leading Edge!");
    const double xLE = Word(*(edge + 1), 'X');
    // X is read at a carriage plane, 100 mm outside the panel's end, where the wire's line is
    // extended beyond the section, so the 10 mm strip is only expected within a band.
    EXPECT_GT(xLE - Word(le[1], 'X'), 8.0);
    EXPECT_LT(xLE - Word(le[1], 'X'), 12.5);
}

TEST_F(CutPath, ASparUnderTheKerfIsLeftOutWithItsWarning)
{
    // At 0.8 mm this spar is narrower than the 1 mm kerf, so the wire cannot cut its slot. The
    // other one keeps its place in the list as its number: it is Spar #2 although it is the only
    // one cut.
    m_panel.Spars.Add(CncSpar(30.0, 0, 0.8, "sottile"));
    m_panel.Spars.Add(CncSpar(60.0, 0, 8.0, "principale"));
    int result = -2;
    const auto lines = Lines(Write(m_panel, &result));
    ASSERT_FALSE(m_panel.Warnings.empty());
    EXPECT_EQ(m_panel.Warnings[0], FormatString(62971, 1, "sottile"));
    EXPECT_TRUE(m_reporter.Empty()) << "quiet";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "; Begin Spar #2"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "; Begin Spar #1"), 0);
    const auto spar = Between(lines, "Begin Spar #2", "End Spar #2");
    ASSERT_EQ(spar.size(), 9u) << "over, down, the five corners of the slot, up, over";
    EXPECT_EQ(Word(spar[1], 'Y'), 50.0) << "down to the block's top";
    EXPECT_EQ(spar[2].rfind("G1", 0), 0u);
}

TEST_F(CutPath, TwoLowerSparsBetweenTheSameContourPointsAreCutOneAfterTheOther)
{
    // 20 points leave 11 to a half, many millimetres apart on a 250 mm chord, so the spars at 40
    // and 41 mm fall between the same two.
    Settings([](CDialGCode4Assi& w) { w.NumPunti = 20; });
    m_panel.Spars.Add(CncSpar(40.0, 1));
    m_panel.Spars.Add(CncSpar(41.0, 1));
    const auto lines = Lines(Write(m_panel));
    const auto contour = Between(lines, "Begin Airfoil contour", "End Airfoil contour");
    const auto first = std::find(contour.begin(), contour.end(), "; Begin Spar #1");
    const auto second = std::find(contour.begin(), contour.end(), "; Begin Spar #2");
    ASSERT_NE(first, contour.end());
    ASSERT_NE(second, contour.end());
    const auto end1 = std::find(first, contour.end(), "; End Spar #1");
    ASSERT_NE(end1, contour.end());
    EXPECT_EQ(end1 + 2, second) << "one contour point between the two slots";
    // Into the slot from below the block and back up to the point it left.
    EXPECT_EQ(Word(*(first + 1), 'X'), Word(*(first - 1), 'X'));
    EXPECT_LT(Word(*(first + 1), 'Y'), 25.0 - 6.0 - 3.0 + 0.01);
    EXPECT_EQ(*(end1 - 1), *(first - 1)) << "back to the contour point";
}

TEST_F(CutPath, ATooShortCarriageDistanceWarnsAndStillCuts)
{
    // The numbers still agree with each other, -50 + 800 - 50 = 700, but both carriages stand
    // inside the panel's length. The run gives 0 and a warning, yet the contour is written whole,
    // with the 1003 moves of 1000 points.
    m_panel.DistanzaCarrelli = 700.0;
    m_panel.DimaD[0] = m_panel.DimaD[1] = -50.0;
    int result = -2;
    const auto lines = Lines(Write(m_panel, &result));
    EXPECT_EQ(result, 0);
    EXPECT_NE(std::find(m_panel.Warnings.begin(), m_panel.Warnings.end(), LoadString(62951)), m_panel.Warnings.end());
    EXPECT_EQ(lines.back(), "M5");
    EXPECT_EQ(CountMoves(Between(lines, "Begin Airfoil contour", "End Airfoil contour"), "G1"), 1003u);
}

TEST_F(CutPath, InchesCompareTheLimitsInInches)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    m_writer.SetCheckOnly(false);
    int result = -2;
    const auto lines = Lines(Write(m_panel, &result));
    EXPECT_EQ(result, 1) << ::testing::PrintToString(m_panel.Warnings);
    EXPECT_EQ(lines[1], "G20");
    const CViewExtents e = m_writer.GetPathExtents();
    EXPECT_GT(e.right, 8.0);
    EXPECT_LT(e.right, 12.0) << "about 270 mm";
    // Travel just short of the path, in millimetres: the inch path is compared in inches.
    m_panel.MaxXCarrello = e.right * 25.4 - 1.0;
    Write(m_panel, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_panel.Warnings.back(), LoadString(63093));
    // Now one millimetre more than the path needs. A limit near 270 compared unconverted with some
    // 10.6 inches would pass both times, so it is the failing case above that shows the
    // conversion.
    m_panel.MaxXCarrello = e.right * 25.4 + 1.0;
    Write(m_panel, &result);
    EXPECT_EQ(result, 1);
}

TEST_F(CutPath, APanelThatCannotBeRecomputedLeavesNoEarlierPath)
{
    ASSERT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 0), 1);
    ASSERT_GT(m_writer.LeftPath.GetSize(), 1000);
    m_panel.NomeProfilo1 = "non in archivio";
    m_reporter.Clear();
    EXPECT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), -1);
    EXPECT_TRUE(m_reporter.HasId(62961)) << "forced, also when quiet";
    EXPECT_EQ(m_writer.LeftPath.GetSize(), 0);
    EXPECT_FALSE(m_writer.HasPath());
    EXPECT_FALSE(m_writer.IsCheckOnly());
}

// A pointed tip cut without kerf: its upper and lower lines run together from end to end, so
// the tip has no point set to pair with the root's and nothing is written, not even the header,
// and nothing of the earlier generation is left to show.
TEST_F(CutPath, RootAndTipPointSetsThatDifferWriteNothing)
{
    ASSERT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 1);
    ASSERT_TRUE(m_writer.HasPath());
    m_panel.Corda1 = 0.5;
    m_panel.m_Kerf1 = 0.0;
    m_reporter.Clear();
    int result = -2;
    EXPECT_EQ(Write(m_panel, &result), "");
    // The same 0 as for a path with warnings; a caller has to ask HasPath to know whether there is
    // anything to show.
    EXPECT_EQ(result, 0);
    EXPECT_LT(m_panel.KerfPoints[CPannello_Pol_Cnc::KerfIndex(1, true)].GetSize(), 2);
    EXPECT_GE(m_panel.KerfPoints[CPannello_Pol_Cnc::KerfIndex(0, true)].GetSize(), 2);
    EXPECT_FALSE(m_writer.HasPath());
    EXPECT_EQ(m_writer.LeftPath.GetSize(), 0);
    EXPECT_FALSE(m_writer.IsCheckOnly());
    EXPECT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 0);
    EXPECT_FALSE(m_writer.HasPath());
}

TEST_F(CutPath, HandEditedSettingsThatMakeNoPathAreRefused)
{
    // NAN compares false with every limit, so a range test that looks for values outside would let
    // it through. 1e9 is finite, but would mean millions of warm-up strokes.
    const std::vector<std::function<void(CDialGCode4Assi&)>> bad = {
        [](CDialGCode4Assi& w) { w.OffsetRiscaldamento = INFINITY; },
        [](CDialGCode4Assi& w) { w.NumPunti = 100001; },
        [](CDialGCode4Assi& w) { w.OffsetRiscaldamento = 1e9; },
        [](CDialGCode4Assi& w) { w.OffsetX = NAN; },
    };
    for (const auto& change : bad) {
        // Back to the saved settings, so that one value at a time is bad. The change itself is not
        // saved: the generation has to refuse what the writer holds in memory.
        m_writer.LoadSettings();
        change(m_writer);
        m_reporter.Clear();
        std::ostringstream out;
        EXPECT_EQ(GenerateCutPath(m_panel, m_writer, &out, 1, 1), -1);
        EXPECT_TRUE(m_reporter.HasId(64988));
        EXPECT_EQ(m_writer.LeftPath.GetSize(), 0);
    }
}

// Every file the generation writes reads back through rs274 without an error, ends where the
// writer's last move is, and stays within the machine when the checks passed.
TEST_F(CutPath, Rs274ReadsTheGeneratedFiles)
{
    m_panel.Spars.Add(CncSpar(30.0, 0));
    m_panel.Spars.Add(CncSpar(60.0, 1));
    m_panel.Alleggerimenti.AddCopy(CncHole(100.0, 160.0));
    m_panel.TagliaLE = m_panel.TagliaTE = 1;
    const std::vector<std::function<void(CDialGCode4Assi&)>> forms = {
        [](CDialGCode4Assi& w) { w.CoordRelative = 1; },
        [](CDialGCode4Assi& w) {
            w.CoordRelative = 1;
            w.AbilitaNumBlocchi = 1;
            w.AddSpazio = 1;
            w.UsaGXX = 1;
            w.UsaUnSoloF = 0;
            w.Header = "G54\r\nG64";
            w.Footer = "M2";
        },
        [](CDialGCode4Assi& w) {
            w.CoordRelative = 0;
            w.AddSpazioDopoG = 1;
            w.OffsetX = 12.0;
            w.OffsetY = 3.0;
        },
    };
    int form = 0;
    for (const auto& change : forms) {
        SCOPED_TRACE(form);
        // This loads what the previous round saved, so the forms build on each other: the third
        // still has the second's block numbers and M2 footer.
        m_writer.LoadSettings();
        change(m_writer);
        ASSERT_TRUE(m_writer.SaveSettings());
        int result = -2;
        const std::string text = Write(m_panel, &result);
        EXPECT_EQ(result, 1) << ::testing::PrintToString(m_panel.Warnings);
        const auto file = m_program.Path() / ("form" + std::to_string(form++) + ".ngc");
        // The interpreter wants a program end, so M2 is added where the footer brings none.
        test::WriteFileBytes(file, m_writer.Footer.empty() ? text + "M2\n" : text);
        const test::Rs274Run run = test::RunRs274(file);
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
        EXPECT_TRUE(run.errors.empty()) << run.output.substr(0, 3000);
        // The same path recorded in check-only mode: one position a move.
        ASSERT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 1);
        ASSERT_EQ(run.positions.size(), static_cast<size_t>(m_writer.LeftPath.GetSize()));
        for (size_t i = 0; i < run.positions.size(); ++i) {
            const CPenPoint &l = *m_writer.LeftPath[static_cast<int>(i)], &r = *m_writer.RightPath[static_cast<int>(i)];
            const auto& q = run.positions[i];
            // The interpreter's order is X, Y, Z, A: index 3 is the right carriage's x and index 2
            // its height. With relative coordinates a position is the sum of the rounded steps so
            // far, so the tolerance also limits their drift.
            ASSERT_NEAR(q[0], l.x, 1e-4) << i;
            ASSERT_NEAR(q[1], l.y, 1e-4) << i;
            ASSERT_NEAR(q[3], r.x, 1e-4) << i;
            ASSERT_NEAR(q[2], r.y, 1e-4) << i;
            for (double v : { q[0], q[3] })
                ASSERT_TRUE(v >= -1e-4 && v <= m_panel.MaxXCarrello) << i;
            for (double v : { q[1], q[2] })
                ASSERT_TRUE(v >= -1e-4 && v <= m_panel.MaxYCarrello) << i;
        }
        // The path ends at the machine's zero, also in the form with offsets of 12 and 3.
        EXPECT_EQ(run.positions.back(), (std::array<double, 4> { 0, 0, 0, 0 }));
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Built on CncPanelTest and not on CutPath, so comments are not switched on and the file starts
// straight with the unit command.
class CutPathExport : public test::CncPanelTest {
};

// The export writes the whole file or nothing: a file that cannot be written leaves the old one.
TEST_F(CutPathExport, TheFileIsReplacedWholeOrNotAtAll)
{
    CPannello_Pol_Cnc panel;
    Build(panel);
    Settings([](CDialGCode4Assi& w) { w.Footer = "M2"; }); // the program end the interpreter wants
    const auto file = m_program.Path() / "ala.nc";
    ASSERT_TRUE(ExportCutPath(panel, m_writer, file.string()));
    const std::string written = test::ReadFileBytes(file);
    EXPECT_EQ(written.rfind("G21\n", 0), 0u);
    EXPECT_TRUE(test::RunRs274(file).errors.empty());
    const auto blocked = m_program.Path() / "sola-lettura";
    std::filesystem::create_directories(blocked);
    test::WriteFileBytes(blocked / "ala.nc", "old");
    // The folder loses its write permission, not the old file. An export that opened ala.nc in
    // place could still overwrite it, while one that first makes a new file in the folder must
    // fail.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    m_reporter.Clear();
    // Root is not held back by permissions, so for root the export is not tried and the check
    // passes as it stands.
    const bool refused = geteuid() == 0 || !ExportCutPath(panel, m_writer, (blocked / "ala.nc").string());
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_all);
    EXPECT_TRUE(refused);
    EXPECT_EQ(test::ReadFileBytes(blocked / "ala.nc"), "old");
    // A folder that is not there: reported, nothing made.
    EXPECT_FALSE(ExportCutPath(panel, m_writer, (m_program.Path() / "manca" / "ala.nc").string()));
    EXPECT_TRUE(m_reporter.HasId(64407));
    EXPECT_FALSE(std::filesystem::exists(m_program.Path() / "manca"));
    // A panel that cannot be recomputed writes nothing.
    panel.NomeProfilo0 = "non in archivio";
    // The good file of the first export is the target, so the failure has to come before it is
    // touched.
    EXPECT_FALSE(ExportCutPath(panel, m_writer, file.string()));
    EXPECT_EQ(test::ReadFileBytes(file), written);
}

} // namespace
} // namespace velmora
