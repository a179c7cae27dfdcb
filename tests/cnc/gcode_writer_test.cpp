/*
 * Drives CDialGCode4Assi from stored settings to finished output and checks both results it can
 * give: the text of the G-code file and, in check-only mode, the recorded carriage paths. A test
 * first saves its settings, because the header reads them back from the settings file, and then
 * generates a header, its moves and a footer in that order. The text is compared line by line, and
 * several tests also pass it to the rs274 interpreter, whose end positions must agree with the
 * numbers written. Other tests cover the settings round trip and the rotation of a point pair.
 */
#include "cnc/gcode_writer.h"
#include "rs274_check.h"

#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::TempProgramFolder;

// Splits on '\n' only, so a final newline adds no empty entry and a stray '\r' would stay in the
// line and fail the comparison.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class GCodeWriter : public ::testing::Test {
protected:
    // The writer reloads its section from the settings file at every header.
    void Store(const std::function<void(CDialGCode4Assi&)>& change)
    {
        // A change made only in memory would be lost when the header reloads the section, so it is
        // saved at once. A failing ASSERT_TRUE leaves only this helper; the calling test goes on
        // with the failure recorded.
        change(m_writer);
        ASSERT_TRUE(m_writer.SaveSettings());
    }
    // The moves run between header and footer because the header sets up the state they depend on,
    // such as the settings and the pending feed word.
    std::string Generate(const std::function<void(CDialGCode4Assi&, std::ostream*)>& moves)
    {
        std::ostringstream out;
        m_writer.WriteHeader(&out);
        moves(m_writer, &out);
        m_writer.WriteFooter(&out);
        return out.str();
    }

    // Members are built in this order and destroyed in reverse: the program folder exists before
    // the writer is built, and m_units outlives the writer that is given its address.
    TempProgramFolder m_program;
    CDialUnitaMisura m_units;
    CDialGCode4Assi m_writer;
    void SetUp() override
    {
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        m_writer.SetUnits(&m_units);
    }
};

// One settings variant with a single move, either rapid or feed, and the lines the whole file must
// consist of.
struct LineCase {
    const char* name;
    std::function<void(CDialGCode4Assi&)> settings;
    bool rapid;
    std::vector<std::string> expected; // the whole file
};

TEST_F(GCodeWriter, ExactLines)
{
    // Common base of the cases: absolute coordinates and no separate feed line. What a case does
    // not set stays at its default.
    auto absolute = [](CDialGCode4Assi& w) {
        w.CoordRelative = 0;
        w.UsaUnSoloF = 0;
    };
    // The move has the same point for both carriages. In millimetres numbers carry four decimals,
    // so 7.89 is written as 7.8900, and the words come in the order X Y A Z.
    const std::vector<LineCase> cases = {
        { "plain", absolute, false, { "G21", "G17", "G90", "G1X12.3456Y7.8900A12.3456Z7.8900F200.0000" } },
        { "blank after G",
            [&](CDialGCode4Assi& w) {
                absolute(w);
                w.AddSpazioDopoG = 1;
            },
            false, { "G21 ", "G17 ", "G90 ", "G1 X12.3456 Y7.8900 A12.3456 Z7.8900 F200.0000" } },
        { "blank between words",
            [&](CDialGCode4Assi& w) {
                // AddSpazio also parts each letter from its number, while AddSpazioDopoG in the
                // case above only puts blanks between whole words.
                absolute(w);
                w.AddSpazio = 1;
            },
            false, { "G21 ", "G17 ", "G90 ", "G1 X 12.3456 Y 7.8900 A 12.3456 Z 7.8900 F 200.0000" } },
        { "two-digit rapid",
            [&](CDialGCode4Assi& w) {
                absolute(w);
                w.UsaGXX = 1;
            },
            true, { "G21", "G17", "G90", "G00X12.3456Y7.8900A12.3456Z7.8900" } },
        { "numbered",
            [&](CDialGCode4Assi& w) {
                // By default the block numbers start at 100 and grow by 5, and the header lines
                // are counted too, so the first move is N115.
                absolute(w);
                w.AbilitaNumBlocchi = 1;
            },
            false, { "N100G21", "N105G17", "N110G90", "N115G1X12.3456Y7.8900A12.3456Z7.8900F200.0000" } },
        { "numbered with blanks",
            [&](CDialGCode4Assi& w) {
                absolute(w);
                w.AbilitaNumBlocchi = 1;
                w.AddSpazio = 1;
            },
            true, { "N 100G21 ", "N 105G17 ", "N 110G90 ", "N 115G0 X 12.3456 Y 7.8900 A 12.3456 Z 7.8900" } },
        { "one feed word",
            [&](CDialGCode4Assi& w) {
                // The feed stands on its own line after G90, and the first feed move still repeats
                // it.
                absolute(w);
                w.UsaUnSoloF = 1;
            },
            false, { "G21", "G17", "G90", "F200.0000", "G1X12.3456Y7.8900A12.3456Z7.8900F200.0000" } },
        { "root on the right carriage",
            [&](CDialGCode4Assi& w) {
                // Both points are equal here, so swapping the carriages leaves the line unchanged;
                // the swap itself is checked with distinct points further down.
                absolute(w);
                w.RootSX = 1;
            },
            true, { "G21", "G17", "G90", "G0X12.3456Y7.8900A12.3456Z7.8900" } },
        { "header and footer",
            [&](CDialGCode4Assi& w) {
                // The header text goes ahead of G21, and its "\r\n" must come out as a plain line
                // end.
                absolute(w);
                w.Header = "%\r\nG54";
                w.Footer = "M2\r\n";
            },
            true, { "%", "G54", "G21", "G17", "G90", "G0X12.3456Y7.8900A12.3456Z7.8900", "M2" } },
        { "comments",
            [&](CDialGCode4Assi& w) {
                absolute(w);
                w.AddCommenti = 1;
                w.PrefissoCommento = ";";
            },
            true,
            { "; Begin Header section", "G21", "G17", "G90", "; End Header section",
                "G0X12.3456Y7.8900A12.3456Z7.8900" } },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the file and loading again brings back the defaults; otherwise a flag such as
        // the numbering would carry over into the next case.
        std::filesystem::remove(CIniFile::DefaultFileName());
        m_writer.LoadSettings();
        Store(c.settings);
        const std::string text = Generate([&](CDialGCode4Assi& w, std::ostream* f) {
            if (c.rapid)
                w.WriteRapidMove(f, 12.3456, 7.89, 12.3456, 7.89, false, false, true);
            else
                w.WriteFeedMove(f, 12.3456, 7.89, 12.3456, 7.89, false, true);
        });
        EXPECT_EQ(Lines(text), c.expected);
        // The independent reader takes every form and ends where the line says.
        const auto file = m_program.Path() / "case.ngc";
        // The interpreter needs an end of program. A file that opens with "%" is closed by a
        // second "%", the others get an M2.
        test::WriteFileBytes(file, (c.expected.front() == "%" ? text + "%\n" : text + "M2\n"));
        const test::Rs274Run run = test::RunRs274(file);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.errors.empty()) << run.output;
        ASSERT_EQ(run.positions.size(), 1u) << run.output;
        // The interpreter reports X Y Z A while the file is written X Y A Z, hence 7.89 twice in
        // the middle. Exact equality holds because both sides come from the same short decimals.
        EXPECT_EQ(run.positions[0], (std::array<double, 4> { 12.3456, 7.89, 7.89, 12.3456 }));
    }
}

TEST_F(GCodeWriter, OnlyTheFirstFeedAfterTheHeaderCarriesTheOneFeedWord)
{
    // UsaUnSoloF is left at its default, which the separate F line below shows to be on.
    Store([](CDialGCode4Assi& w) { w.CoordRelative = 0; });
    const std::string text = Generate([](CDialGCode4Assi& w, std::ostream* f) {
        w.WriteFeedMove(f, 1, 2, 3, 4, false, true);
        w.WriteFeedMove(f, 1, 2, 3, 5, true, true);
    });
    EXPECT_EQ(Lines(text),
        (std::vector<std::string> { "G21", "G17", "G90", "F200.0000", "G1X1.0000Y2.0000A3.0000Z4.0000F200.0000",
            "G1X1.0000Y2.0000A3.0000Z5.0000" }));
}

TEST_F(GCodeWriter, RootOnTheRightComesOutOnTheRightAxesAndRecorder)
{
    // With RootSX set the two point pairs change places: (1, 2) and (3, 4) come out as X3 Y4 and
    // A1 Z2.
    Store([](CDialGCode4Assi& w) {
        w.CoordRelative = 0;
        w.RootSX = 1;
        w.UsaUnSoloF = 0;
    });
    const std::string text = Generate([](CDialGCode4Assi& w, std::ostream* f) { w.WriteFeedMove(f, 1, 2, 3, 4, false, true); });
    EXPECT_EQ(Lines(text).back(), "G1X3.0000Y4.0000A1.0000Z2.0000F200.0000");
    // The same move again, now recorded instead of written: the recorder must swap as the text
    // does, so the right path gets x = 1 and the left path y = 4.
    m_writer.SetCheckOnly(true);
    Generate([](CDialGCode4Assi& w, std::ostream* f) { w.WriteFeedMove(f, 1, 2, 3, 4, false, true); });
    ASSERT_EQ(m_writer.RightPath.GetSize(), 1);
    EXPECT_EQ(m_writer.RightPath[0]->x, 1.0);
    EXPECT_EQ(m_writer.LeftPath[0]->y, 4.0);
}

TEST_F(GCodeWriter, InchesConvertTheFeedAndTheOffsets)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    // The offsets are stored in millimetres but the moves are already in inches: 25.4 becomes 1
    // and 2.54 becomes 0.1, so (1, 2) is written as (2, 2.1) and (3, 4) as (4, 4.1). The feed of
    // 200 becomes 200 / 25.4 = 7.874016.
    Store([](CDialGCode4Assi& w) {
        w.CoordRelative = 0;
        w.OffsetX = 25.4;
        w.OffsetY = 2.54;
    });
    const std::string text = Generate([](CDialGCode4Assi& w, std::ostream* f) { w.WriteFeedMove(f, 1, 2, 3, 4, false, true); });
    EXPECT_EQ(Lines(text),
        (std::vector<std::string> { "G20", "G17", "G90", "F7.874016", "G1X2.000000Y2.100000A4.000000Z4.100000F7.874016" }));
    EXPECT_EQ(m_writer.GetDecimals(), 6);
    const auto file = m_program.Path() / "inches.ngc";
    test::WriteFileBytes(file, text + "M2\n");
    const test::Rs274Run run = test::RunRs274(file);
    EXPECT_TRUE(run.errors.empty()) << run.output;
    ASSERT_EQ(run.positions.size(), 1u) << run.output;
    EXPECT_EQ(run.positions[0], (std::array<double, 4> { 2.0, 2.1, 4.1, 4.0 }));
}

TEST_F(GCodeWriter, CheckOnlyWritesNothingAndRecordsOnePointAMove)
{
    Store([](CDialGCode4Assi& w) {
        w.OffsetX = 5;
        w.AddCommenti = 1;
    });
    // What the file holds now is not read in check-only mode.
    CIniFile().WriteInt(CDialGCode4Assi::kSection, "OffsetX", 99);
    // Set before the header, so that the offset of 5 already in memory stays in force and the 99
    // in the file is ignored.
    m_writer.SetCheckOnly(true);
    std::ostringstream out;
    m_writer.WriteHeader(&out);
    m_writer.WriteComment(&out, "x");
    m_writer.WriteBlock(&out, "M3");
    m_writer.WriteRapidMove(&out, 0, 0, 0, 0, true, true, true);
    m_writer.WriteFeedMove(&out, 10, 20, 30, 40, false, true);
    m_writer.WriteFeedMove(&out, -10, 5, 30, 60, true, true);
    m_writer.WriteRapidMove(&out, 1, 2, 3, 4, false, false, true);
    m_writer.WriteFooter(&out);
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(m_writer.LeftPath.GetSize(), 4);
    ASSERT_EQ(m_writer.RightPath.GetSize(), 4);
    // A rapid move records 1, a feed move 0 or 2 depending on its flag. The comment, the raw
    // block, the header and the footer add no point, so four moves give four entries.
    const int flags[] = { 1, 0, 2, 1 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_writer.LeftPath[i]->pen, flags[i]) << i;
    // 10 plus the offset of 5; with the value from the file it would be 109.
    EXPECT_EQ(m_writer.LeftPath[1]->x, 15.0);
    EXPECT_EQ(m_writer.RightPath[2]->y, 60.0);
    // The x limits include the offset: -10 + 5 = -5 and 30 + 5 = 35. The lowest y is the 2 of the
    // last rapid move; had the home move at y = 0 counted, bottom would be 0.
    const CViewExtents& e = m_writer.GetPathExtents();
    EXPECT_EQ(e.left, -5.0);
    EXPECT_EQ(e.right, 35.0);
    EXPECT_EQ(e.top, 60.0);
    EXPECT_EQ(e.bottom, 2.0) << "the home move left the extents empty";
}

TEST_F(GCodeWriter, SettingsKeepTheirLineBreaksAndDefaults)
{
    {
        CIniFile ini;
        ini.WriteString(CDialGCode4Assi::kSection, "Header", "G54<CR>G64");
    }
    // "<CR>" in the file turns into "\r\n" in memory, and keys missing from the file take their
    // defaults.
    m_writer.LoadSettings();
    EXPECT_EQ(m_writer.Header, "G54\r\nG64");
    EXPECT_EQ(m_writer.NomeAsseVR, "Z");
    EXPECT_EQ(m_writer.NumPunti, 1000);
    m_writer.Footer = "M5\r\nM2";
    ASSERT_TRUE(m_writer.SaveSettings());
    EXPECT_EQ(CIniFile().GetString(CDialGCode4Assi::kSection, "Footer", ""), "M5<CR>M2");
}

TEST_F(GCodeWriter, TheTurnKeepsTheWireStraightAndTheDistance)
{
    // Turned by 0.1 rad about (200, 0) of a 1000 carriage distance: a wire lying along the span
    // comes out at the same angle, through the turned centre.
    m_writer.SetCarriageDistance(1000.0);
    m_writer.SetRotation(true, 200.0, 0.0, 0.1, -7.0);
    // The pairs are (a, b) and (c, d), one for each carriage. Equal a and c put the wire straight
    // across the span, with a height difference of 10.
    double a = 0, b = 3, c = 0, d = 13;
    m_writer.RotatePointPair(a, b, c, d);
    // Over the full distance of 1000 the turned wire shifts by about -100.33.
    EXPECT_NEAR(c - a, 1000.0 * std::tan(-0.1), 1e-9);
    EXPECT_NEAR(a + 200.0 * std::tan(-0.1), 7.0, 1e-9) << "the centre stays, moved by the offset";
    // Turned, the wire covers 1 / cos(0.1) times the length between the carriages, so the height
    // difference must grow by the same factor, from 10 to about 10.05, to keep its slope.
    EXPECT_NEAR(d - b, 10.0 / std::cos(0.1), 1e-9);
}

// The relative file of 10,000 random moves: the deltas, summed in decimal, give back every
// absolute position, and the way home ends at 0 exactly; rs274 reads it to the same place.
TEST_F(GCodeWriter, RelativeDeltasAddUpToTheWrittenPositions)
{
    Store([](CDialGCode4Assi& w) {
        w.CoordRelative = 1;
        w.AbilitaNumBlocchi = 1;
        w.AddCommenti = 1;
        w.UsaGXX = 1;
        // The word search below looks for a blank before each axis letter, so this option has to
        // stay on.
        w.AddSpazioDopoG = 1;
    });
    // The fixed seed repeats the same moves on each run.
    std::mt19937 random(48);
    std::uniform_real_distribution<double> along(0.0, 600.0);
    std::vector<std::array<double, 4>> absolute;
    const std::string text = Generate([&](CDialGCode4Assi& w, std::ostream* f) {
        w.WriteComment(f, "Go Home");
        for (int i = 0; i < 10000; ++i) {
            std::array<double, 4> p { along(random), along(random) / 2, along(random), along(random) / 2 };
            absolute.push_back(p);
            if (i % 3)
                w.WriteFeedMove(f, p[0], p[1], p[2], p[3], i % 2, true);
            else
                w.WriteRapidMove(f, p[0], p[1], p[2], p[3], true, true, true);
        }
        w.WriteRapidMove(f, 0, 0, 0, 0, true, true, true);
    });
    // Sums are kept as whole ten-thousandths, so no binary rounding can hide or cause a drift.
    std::int64_t sum[4] = { 0, 0, 0, 0 };
    size_t move = 0;
    const char* letters = "XYAZ";
    for (const std::string& line : Lines(text)) {
        // UsaGXX gives the moves two digits, which tells them apart from header lines and
        // comments.
        if (line.find("G01") == std::string::npos && line.find("G00") == std::string::npos)
            continue;
        for (int a = 0; a < 4; ++a) {
            const size_t at = line.find(std::string(" ") + letters[a]);
            ASSERT_NE(at, std::string::npos) << line;
            // The number starts two characters after the blank. For the last word on a line the
            // search gives npos, and substr cuts the resulting huge length at the end of the line.
            const std::string word = line.substr(at + 2, line.find(' ', at + 2) - at - 2);
            std::int64_t v = 0;
            bool negative = false;
            // Dropping the point turns four decimals into an integer: "-12.3456" gives 123456,
            // negated when added.
            for (char ch : word) {
                if (ch == '-')
                    negative = true;
                else if (ch != '.')
                    v = v * 10 + (ch - '0');
            }
            sum[a] += negative ? -v : v;
            // The way home has no entry in absolute; the zero sums after the loop check it. Deltas
            // rounded one by one would drift away from the rounded absolute positions compared
            // here.
            if (move < absolute.size()) {
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.4f", absolute[move][static_cast<size_t>(a)]);
                ASSERT_EQ(static_cast<double>(sum[a]) / 1e4, std::stod(expected)) << move << " " << letters[a];
            }
        }
        ++move;
    }
    ASSERT_EQ(move, 10001u);
    for (std::int64_t s : sum)
        EXPECT_EQ(s, 0);

    test::TempDir dir;
    const auto file = dir.Path() / "relative.ngc";
    test::WriteFileBytes(file, text + "M2\n");
    const test::Rs274Run run = test::RunRs274(file);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.positions.size(), 10001u);
    for (double v : run.positions.back())
        EXPECT_EQ(v, 0.0);
    // X Y Z A in the interpreter's order; ours are X Y A Z.
    EXPECT_NEAR(run.positions[5000][3], absolute[5000][2], 0.0001);
    // Half a unit of the fourth decimal can be lost in writing, which the tolerance covers.
    EXPECT_NEAR(run.positions[5000][2], absolute[5000][3], 0.0001);
}

} // namespace
} // namespace velmora
