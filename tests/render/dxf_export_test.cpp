// The DXF writer on its own: the opening byte for byte against a file written by hand, the
// entity records, the unit setting, the contour page's joined chains and its .dat coordinates,
// and files that cannot be written.
#include "render/dxf_export.h"

#include "render_fixture.h"
#include "shared/settings/unita_misura.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Expects bare line feeds: text that already has CR LF would get a second CR.
std::string WithCrLf(const std::string& lf)
{
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool HasBareLineFeed(const std::string& text)
{
    // The test for i == 0 comes first, so that text[i - 1] is never read before the start.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return true;
    return false;
}

// What End writes after the last entity: the end of the section, then the end of the file.
const std::string kTail = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// Puts a unit setting behind the global pointer for one scope. The destructor body restores the
// old pointer before the members are destroyed, so the global does not point at a dead object.
class Units {
public:
    explicit Units(int code) : m_old(g_pUnitaMisura)
    {
        m_units.SetCode(code);
        g_pUnitaMisura = &m_units;
    }
    ~Units() { g_pUnitaMisura = m_old; }

private:
    // Declared ahead of m_units, so the temporary program folder exists before the setting is
    // built and is removed after it is gone.
    TempProgramFolder m_folder;
    CDialUnitaMisura* m_old;
    CDialUnitaMisura m_units;
};

TEST(DxfExport, OpeningOfA200MmRibMatchesTheHandWrittenFile)
{
    Units mm(CDialUnitaMisura::kMillimetres);
    TempDir dir;
    CDxfExport x;
    ASSERT_TRUE(x.Begin(dir / "rib.dxf", CDxfExport::Mode::Dxf, "rib", 200.0));
    // No entity was added, so the file is just the opening and the tail. The point array is null
    // here; the .dat modes take their rib points from it.
    ASSERT_TRUE(x.End(nullptr, 200.0));
    const std::string golden = ReadText(fs::path(VELMORA_RENDER_DATA) / "dxf_opening_200mm.dxf");
    ASSERT_FALSE(golden.empty());
    const std::string written = dir.Read("rib.dxf");
    EXPECT_EQ(written, WithCrLf(golden) + kTail);
    EXPECT_FALSE(HasBareLineFeed(written));
}

TEST(DxfExport, EntityRecordsAndInches)
{
    Units inches(CDialUnitaMisura::kInches);
    TempDir dir;
    CDxfExport x;
    ASSERT_TRUE(x.Begin(dir / "rib.dxf", CDxfExport::Mode::Dxf, "rib", 200.0));
    x.OriginX = 10.0;
    x.OriginY = 20.0;
    x.ChordScale = 2.54;
    x.DxfBeginPolyline();
    x.DxfVertex(15.4, -20.0);       // 25.4 mm, 0 mm from the page's corner: 1 in, 0 in
    // 10 per cent times 2.54 is 25.4 mm, plus the origin of 10 is 35.4 mm or 1.39370 in. The y is
    // the origin alone: 20 mm, 0.78740 in.
    x.DxfVertexPercent(10.0, 0.0);  // 25.4 mm along the chord
    x.DxfEndPolyline();
    // The centre gets the origin added, 25.4 mm each way or 1 in; the radius is only converted,
    // 12.7 mm to 0.5 in.
    x.DxfCircle(15.4, 5.4, 12.7);
    // The origin cancels the position to 0, 0, and the height of 2.54 mm becomes 0.1 in.
    x.DxfText(-10.0, -20.0, 2.54, "#4");
    ASSERT_TRUE(x.End(nullptr, 200.0));
    const std::string written = dir.Read("rib.dxf");
    // The extents follow the entities into inches: 220 mm = 8.661417 in, 50 mm = 1.968504 in.
    EXPECT_NE(written.find("$EXTMIN\r\n 10\r\n-0.393701\r\n 20\r\n-1.968504\r\n"), std::string::npos);
    EXPECT_NE(written.find("$EXTMAX\r\n 10\r\n8.661417\r\n 20\r\n1.968504\r\n"), std::string::npos);
    // The 10 skips "ENTITIES" and its CR LF, eight characters and two.
    const std::string entities = written.substr(written.find("ENTITIES\r\n") + 10);
    EXPECT_EQ(entities,
              "  0\r\nPOLYLINE\r\n  8\r\n7\r\n  6\r\nCONTINUOUS\r\n 66\r\n  1\r\n"
              "  0\r\nVERTEX\r\n  8\r\n7\r\n  10\r\n1.00000\r\n  20\r\n0.00000\r\n"
              "  0\r\nVERTEX\r\n  8\r\n7\r\n  10\r\n1.39370\r\n  20\r\n0.78740\r\n"
              "  0\r\nSEQEND\r\n"
              "0\r\nCIRCLE\r\n  8\r\n7\r\n 10\r\n1.00000\r\n 20\r\n1.00000\r\n 30\r\n0.0\r\n 40\r\n0.50000\r\n"
              "0\r\nTEXT\r\n  8\r\n7\r\n 10\r\n0.00000\r\n 20\r\n0.00000\r\n 30\r\n0.0\r\n 40\r\n0.10000\r\n 1\r\n#4\r\n" +
                  kTail);
}

TEST(DxfExport, EllipsesAreCirclesOrClosedPolylines)
{
    Units mm(CDialUnitaMisura::kMillimetres);
    TempDir dir;
    CDxfExport x;
    ASSERT_TRUE(x.Begin(dir / "e.dxf", CDxfExport::Mode::Dxf, "e", 100.0));
    // The arguments are the centre, the vector of one semi-axis and the ratio of the other
    // semi-axis to it.
    x.DxfEllipse(10.0, 0.0, 0.0, 5.0, 1.0005);  // within 0.001 of a circle: radius 5
    x.DxfEllipse(0.0, 0.0, 4.0, 0.0, 0.5);      // semi-axes 4 along x and 2 along y
    ASSERT_TRUE(x.End(nullptr, 100.0));
    const std::string written = dir.Read("e.dxf");
    EXPECT_NE(written.find("CIRCLE\r\n  8\r\n7\r\n 10\r\n10.00000\r\n 20\r\n0.00000\r\n 30\r\n0.0\r\n 40\r\n5.00000\r\n"),
              std::string::npos);
    // t = 0, 0.01, ... below 2 pi: 629 points, then the first again.
    size_t vertices = 0;
    for (size_t at = written.find("VERTEX"); at != std::string::npos; at = written.find("VERTEX", at + 1))
        ++vertices;
    EXPECT_EQ(vertices, 630u);
    const size_t first = written.find("VERTEX"), last = written.rfind("VERTEX");
    // Two blanks and a zero open the next record. The coordinates are written without leading
    // blanks, so the search cannot stop inside this one.
    const std::string a = written.substr(first, written.find("  0", first) - first);
    const std::string b = written.substr(last, written.find("  0", last) - last);
    EXPECT_EQ(a, b);
    // The outline starts at the end of the second semi-axis: x = 0, y = 4 * 0.5 = 2.
    EXPECT_NE(a.find("  10\r\n0.00000\r\n  20\r\n2.00000\r\n"), std::string::npos) << a;
    // Back on its first point: a closed outline, flag 70 bit 1.
    const std::string entities = written.substr(written.find("ENTITIES"));
    EXPECT_NE(entities.find("POLYLINE\r\n  8\r\n7\r\n  6\r\nCONTINUOUS\r\n 66\r\n  1\r\n 70\r\n     1\r\n"),
              std::string::npos);
}

TEST(DxfExport, ContourPageJoinsChainsThatMeetAndWritesPercentForTheDat)
{
    Units mm(CDialUnitaMisura::kMillimetres);
    TempDir dir;
    for (auto mode : {CDxfExport::Mode::Dxf, CDxfExport::Mode::DatBase1}) {
        CDxfExport x;
        const fs::path file = dir / (mode == CDxfExport::Mode::Dxf ? "contour.dxf" : "contour.dat");
        ASSERT_TRUE(x.Begin(file, mode, "contour", 100.0));
        // Page 2 is the contour page, where chains that meet are joined and texts are left out.
        x.CurrentPage = 2;
        x.ChordScale = 1.0;
        x.OriginX = 50.0;
        x.OriginY = 30.0;
        x.DxfBeginPolyline();
        // In the drawing this is 100 * 1.0 + 50 = 150 mm across and 30 mm up, the vertex looked
        // for below.
        x.DxfVertexPercent(100.0, 0.0);
        x.DxfVertexPercent(0.0, 0.0);
        x.DxfEndPolyline();
        // A text between two chains is dropped and does not keep them from being joined.
        x.DxfText(1, 1, 1, "not on the contour page");
        x.DxfBeginPolyline();  // starts 0.3 mm from where the first ended
        x.DxfVertexPercent(0.3, 0.0);
        x.DxfVertexPercent(50.0, -5.0);
        x.DxfEndPolyline();
        ASSERT_TRUE(x.End(nullptr, 100.0));
        const std::string written = ReadText(file);
        if (mode == CDxfExport::Mode::Dxf) {
            size_t polylines = 0;
            for (size_t at = written.find("POLYLINE"); at != std::string::npos; at = written.find("POLYLINE", at + 1))
                ++polylines;
            // Two polylines were begun; the gap of 0.3 mm is small enough to count as meeting, so
            // one is written.
            EXPECT_EQ(polylines, 1u);
            EXPECT_EQ(written.substr(written.find("ENTITIES")).find(" 70\r\n"), std::string::npos)
                << "a chain that does not close has no closed flag";
            EXPECT_EQ(written.find("\r\nTEXT\r\n"), std::string::npos);
            EXPECT_NE(written.find("  10\r\n150.000\r\n  20\r\n30.000\r\n"), std::string::npos);
            EXPECT_FALSE(HasBareLineFeed(written));
        } else {
            // Page millimetres less the origin, in chord fractions.
            EXPECT_EQ(written.substr(0, 9), "contour\r\n");
            // The vertex at 50, -5 per cent lies at 100, 25 mm on the page. Less the origin of 50,
            // 30 that is 50, -5 mm, and over the 100 mm chord 0.5, -0.05.
            EXPECT_NE(written.find("   0.50000\t  -0.05000\r\n"), std::string::npos) << written;
            EXPECT_NE(written.find("   1.00000\t   0.00000\r\n"), std::string::npos) << written;
        }
    }
}

TEST(DxfExport, RibPageDatInChordFractionsStaysFractionsInInches)
{
    Units inches(CDialUnitaMisura::kInches);
    TempDir dir;
    CPointArray rib;
    // The points are in per cent of the chord: 100, 0 is written as 1, 0 in chord fractions,
    // whatever the unit setting.
    rib.Add(100.0, 0.0);
    rib.Add(50.0, 5.0);
    CDxfExport base1, chord;
    ASSERT_TRUE(base1.Begin(dir / "b.dat", CDxfExport::Mode::DatBase1, "rib", 254.0));
    ASSERT_TRUE(base1.End(&rib, 254.0));
    EXPECT_EQ(dir.Read("b.dat"), "rib\r\n   1.00000\t   0.00000\r\n   0.50000\t   0.05000\r\n");
    // The chord file is a length: 127 mm = 5 in.
    ASSERT_TRUE(chord.Begin(dir / "c.dat", CDxfExport::Mode::DatChord, "rib", 254.0));
    ASSERT_TRUE(chord.End(&rib, 254.0));
    // The height is converted like the length: 5 per cent of 254 mm is 12.7 mm, or 0.5 in.
    EXPECT_EQ(dir.Read("c.dat"), "rib\r\n  10.00000\t   0.00000\r\n   5.00000\t   0.50000\r\n");
}

TEST(DxfExport, AFailedWriteKeepsTheOldFileAndReports)
{
    Units mm(CDialUnitaMisura::kMillimetres);
    RecordingReporter reporter;
    TempDir dir;
    dir.Write("rib.dxf", "the old drawing");
    CDxfExport x;
    // Returning true makes that step fail, here the rename that would replace the old file.
    x.SetFailureHookForTests([](CAtomicFileWriter::Step step) { return step == CAtomicFileWriter::Step::Rename; });
    ASSERT_TRUE(x.Begin(dir / "rib.dxf", CDxfExport::Mode::Dxf, "rib", 200.0));
    // Begin succeeded, so the failure shows only in the result of End; a caller has to check both.
    EXPECT_FALSE(x.End(nullptr, 200.0));
    EXPECT_EQ(dir.Read("rib.dxf"), "the old drawing");
    EXPECT_EQ(reporter.Count(), 1u);
    // One entry means that no temporary file is left beside the old drawing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(DxfExport, AnUnwritablePathGivesTheFileMessageAndNoFile)
{
    RecordingReporter reporter;
    TempDir dir;
    fs::create_directory(dir / "rib.dxf");  // a folder where the file should go
    for (const fs::path& target : {dir / "missing" / "rib.dxf", dir / "rib.dxf"}) {
        // Cleared for each target, so that the count of one below belongs to this attempt.
        reporter.Clear();
        CDxfExport x;
        EXPECT_FALSE(x.Begin(target, CDxfExport::Mode::Dxf, "rib", 200.0));
        EXPECT_FALSE(x.IsOpen());
        ASSERT_EQ(reporter.Count(), 1u);
        EXPECT_NE(reporter.Messages()[0].text.find(target.string()), std::string::npos);
    }
    // Begin does not create a missing parent folder.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_directory(dir / "rib.dxf"));
}

}  // namespace
}  // namespace velmora::test
