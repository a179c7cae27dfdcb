#include "shared/section/section_file_text.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace velmora {
namespace {

struct PointCase {
    const char* line;
    bool point;
    double x;
    double y;
};

class PointLine : public ::testing::TestWithParam<PointCase> { };

TEST_P(PointLine, TwoNumbersApartByBlanksTabsOrAComma)
{
    const PointCase& c = GetParam();
    double x = 7.0;
    double y = 7.0;
    ASSERT_EQ(ParsePointLine(c.line, x, y), c.point) << c.line;
    if (c.point) {
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PointLine,
    ::testing::Values(PointCase { "1.0 0.5", true, 1.0, 0.5 },
        // The sign right after x belongs to y.
        PointCase { "1.0-0.5", true, 1.0, -0.5 }, PointCase { "1.0,-0.5", true, 1.0, -0.5 },
        PointCase { "\t.96\t-.0004900 \t\r", true, 0.96, -0.00049 }, PointCase { "1. 0.", true, 1.0, 0.0 },
        PointCase { "   1.000000      0.6039768E-16", true, 1.0, 0.6039768e-16 },
        PointCase { "1.0000     ......", false, 0, 0 }, PointCase { "1.0000     (0.0022)", false, 0, 0 },
        PointCase { " -2.0  3.0  -2.5  3.5", false, 0, 0 },
        PointCase { "0.00000     0.00102 -> 0.00001     0.00102", false, 0, 0 },
        PointCase { "nan 1", false, 0, 0 }, PointCase { "2412", false, 0, 0 },
        PointCase { "1.0x0.5", false, 0, 0 }, PointCase { "", false, 0, 0 }));

TEST(NameLine, NumbersAreNoName)
{
    EXPECT_FALSE(IsNameLine("1.0 0.0"));
    EXPECT_FALSE(IsNameLine("2412\r"));
    EXPECT_TRUE(IsNameLine("NACA 2412"));
    EXPECT_TRUE(IsNameLine("-0.5"));
}

// ---- .dat ----------------------------------------------------------------------------------

// A diamond in chord fractions: upper (1, 0) (0.5, 0.05) (0.25, 0.03) (0, 0), lower back.
constexpr const char* kDiamondPoints
    = "1.0 0.0\n0.5 0.05\n0.25 0.03\n0.1 0.02\n0.0 0.0\n0.1 -0.02\n0.5 -0.05\n1.0 0.0\n";

TEST(DatParse, ReadsNameAndSurfacesNoseFirst)
{
    SectionTextRecord r;
    ASSERT_EQ(ParseDatSection(std::string("  Diamond \r\n") + kDiamondPoints, r), SectionTextStatus::Ok);
    EXPECT_TRUE(r.hasName);
    EXPECT_EQ(r.name, "Diamond");
    // Upper: the five points up to the nose, reversed; the lower surface shares the nose point.
    ASSERT_EQ(r.upper.size(), 5u);
    EXPECT_DOUBLE_EQ(r.upper[0].x, 0.0);
    EXPECT_DOUBLE_EQ(r.upper[1].x, 10.0);
    EXPECT_DOUBLE_EQ(r.upper[3].y, 5.0);
    EXPECT_DOUBLE_EQ(r.upper[4].x, 100.0);
    // (0.1, -0.02) ended the upper run; its x differs from the nose's, so the nose is copied first.
    ASSERT_EQ(r.lower.size(), 4u);
    EXPECT_DOUBLE_EQ(r.lower[0].x, 0.0);
    EXPECT_DOUBLE_EQ(r.lower[1].x, 10.0);
    EXPECT_DOUBLE_EQ(r.lower[1].y, -2.0);
}

TEST(DatParse, AFileWithoutNameKeepsItsFirstPoint)
{
    SectionTextRecord r;
    ASSERT_EQ(ParseDatSection(kDiamondPoints, r), SectionTextStatus::Ok);
    EXPECT_FALSE(r.hasName);
    ASSERT_EQ(r.upper.size(), 5u);
    EXPECT_DOUBLE_EQ(r.upper[4].x, 100.0); // (1, 0) is a point, not a header
}

TEST(DatParse, PercentAndFractionFilesGiveTheSameSection)
{
    SectionTextRecord a;
    SectionTextRecord b;
    SectionTextRecord c;
    ASSERT_EQ(
        ParseDatSection("P\n100 0\n50 5\n25 3\n10 2\n0 0\n10 -2\n50 -5\n100 0\n", a), SectionTextStatus::Ok);
    ASSERT_EQ(ParseDatSection(std::string("F\n") + kDiamondPoints, b), SectionTextStatus::Ok);
    // First x 0.998: f = 100 / 0.998, so that point lies at 100.
    ASSERT_EQ(ParseDatSection("S\n0.998 0\n0.5 0.05\n0.25 0.03\n0.1 0.02\n0 0\n0.5 -0.05\n", c),
        SectionTextStatus::Ok);
    ASSERT_EQ(a.upper.size(), b.upper.size());
    for (size_t i = 0; i < a.upper.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.upper[i].x, b.upper[i].x);
        EXPECT_DOUBLE_EQ(a.upper[i].y, b.upper[i].y);
    }
    EXPECT_DOUBLE_EQ(c.upper.back().x, 100.0);
    EXPECT_DOUBLE_EQ(c.upper[3].x, 0.5 * 100.0 / 0.998);
}

TEST(DatParse, LowerRunAfterTheNoseGetsTheNoseCopied)
{
    SectionTextRecord r;
    // The upper run ends at the nose (0, 0); the lower run starts at 0.1, so the nose is copied.
    ASSERT_EQ(ParseDatSection("N\n1 0\n0.5 0.05\n0.2 0.03\n0 0\n0.1 -0.02\n1 0\n", r), SectionTextStatus::Ok);
    ASSERT_EQ(r.lower.size(), 3u);
    EXPECT_DOUBLE_EQ(r.lower[0].x, 0.0);
    EXPECT_DOUBLE_EQ(r.lower[1].x, 10.0);
    // A nose listed twice is shared, not repeated.
    ASSERT_EQ(
        ParseDatSection("N\n1 0\n0.5 0.05\n0.2 0.03\n0 0\n0 0\n0.5 -0.02\n1 0\n", r), SectionTextStatus::Ok);
    ASSERT_EQ(r.lower.size(), 3u);
    EXPECT_DOUBLE_EQ(r.lower[0].x, 0.0);
    EXPECT_DOUBLE_EQ(r.lower[1].x, 50.0);
}

TEST(DatParse, HeaderOfNumbersIsNeitherNameNorPoint)
{
    SectionTextRecord r;
    ASSERT_EQ(ParseDatSection(std::string("2412\n") + kDiamondPoints, r), SectionTextStatus::Ok);
    EXPECT_FALSE(r.hasName);
    EXPECT_EQ(r.upper.size(), 5u);
}

TEST(DatParse, PointsThatNeverTurnBackLeaveTheLowerSurfaceEmpty)
{
    SectionTextRecord r;
    ASSERT_EQ(ParseDatSection("N\n1 0\n0.7 0.02\n0.4 0.04\n0.1 0.02\n0 0\n", r), SectionTextStatus::Ok);
    EXPECT_EQ(r.upper.size(), 5u);
    EXPECT_TRUE(r.lower.empty());
}

TEST(DatParse, OtherFormatsAreRefused)
{
    SectionTextRecord r;
    EXPECT_EQ(ParseDatSection("This is not\nan airfoil file.\n", r), SectionTextStatus::NoCoordinates);
    EXPECT_EQ(ParseDatSection("", r), SectionTextStatus::NoCoordinates);
    EXPECT_EQ(ParseDatSection("L\n 3. 3.\n\n0 0\n0.5 0.05\n1 0\n\n0 0\n0.5 -0.05\n1 0\n", r),
        SectionTextStatus::Lednicer);
    EXPECT_EQ(
        ParseDatSection("Nose first\n0 0\n0.5 0.05\n1 0\n0.5 -0.05\n0 0\n", r), SectionTextStatus::NotSelig);
    EXPECT_TRUE(r.upper.empty());
    // A percent file whose trailing edge lies at y = 2 is no count line: it goes on at x 99.
    EXPECT_EQ(
        ParseDatSection("P\n100 2\n99 2.1\n50 5\n10 2\n0 0\n50 -5\n100 -2\n", r), SectionTextStatus::Ok);
}

TEST(DatParse, NameIsConvertedFromWindows1252)
{
    SectionTextRecord r;
    ASSERT_EQ(
        ParseDatSection(std::string("Profilo \xE8 \x80\r\n") + kDiamondPoints, r), SectionTextStatus::Ok);
    EXPECT_EQ(r.name, "Profilo \xC3\xA8 \xE2\x82\xAC");
}

// ---- builders ----------------------------------------------------------------------------------

SectionTextRecord Small()
{
    SectionTextRecord s;
    s.name = "Ala \xC3\xA8";
    s.hasName = true;
    s.upper = { { 0, 0 }, { 50, 6 }, { 100, 0.5 } };
    s.lower = { { 0, 0.000004 }, { 50, -2 }, { 100, -0.5 } };
    return s;
}

TEST(TextBuilders, DatCorKooBytes)
{
    // The lower nose (y 0.000004) repeats the upper one within 0.00001 and is left out.
    const std::string lines = "   1.00000\t   0.00500\r\n   0.50000\t   0.06000\r\n   0.00000\t   0.00000\r\n"
                              "   0.50000\t  -0.02000\r\n   1.00000\t  -0.00500\r\n";
    EXPECT_EQ(BuildDatSection(Small()), "Ala \xE8\r\n" + lines);
    EXPECT_EQ(BuildCorSection(Small()), lines + "\r\nAla \xE8\r\n");
    // Five point lines: the count is 4.
    EXPECT_EQ(BuildKooSection(Small()),
        "Ala \xE8 ,    4\r\n"
        "   100.000\t     0.500\r\n    50.000\t     6.000\r\n     0.000\t     0.000\r\n"
        "    50.000\t    -2.000\r\n   100.000\t    -0.500\r\n");
    SectionTextRecord half = Small();
    half.lower.clear();
    EXPECT_EQ(BuildKooSection(half), "");
}

TEST(TextBuilders, TxtExportAndItsReadBack)
{
    const std::string txt = BuildTxtSection(Small());
    EXPECT_EQ(txt,
        "Nome profilo : Ala \xE8\r\n\r\n X superiore\tY superiore\r\n"
        " 0.00000\t0.00000\r\n 50.00000\t6.00000\r\n 100.00000\t0.50000\r\n"
        "\r\n X inferiore\tY inferiore\r\n"
        " 0.00000\t0.00000\r\n 50.00000\t-2.00000\r\n 100.00000\t-0.50000\r\n");
    SectionTextRecord r;
    ASSERT_EQ(ParseTxtSection(txt, r), SectionTextStatus::Ok);
    EXPECT_EQ(r.name, "Ala \xC3\xA8");
    ASSERT_EQ(r.upper.size(), 3u);
    ASSERT_EQ(r.lower.size(), 3u);
    EXPECT_DOUBLE_EQ(r.lower[1].y, -2.0);
}

TEST(TextBuilders, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    SectionTextRecord s = Small();
    s.name = "\xC5\x81\x6F\xC5\x9B"; // "Łoś": Ł and ś have no Windows-1252 form
    bool lossy = false;
    EXPECT_EQ(BuildDatSection(s, &lossy).substr(0, 5), "?o?\r\n");
    EXPECT_TRUE(lossy);
}

TEST(CorParse, NameAfterThePoints)
{
    SectionTextRecord r;
    ASSERT_EQ(ParseCorSection(BuildCorSection(Small()), r), SectionTextStatus::Ok);
    EXPECT_EQ(r.name, "Ala \xC3\xA8");
    ASSERT_EQ(r.upper.size(), 3u);
    // The lower run gets the nose copy and its two points.
    ASSERT_EQ(r.lower.size(), 3u);
    EXPECT_DOUBLE_EQ(r.lower[2].y, -0.5);
    ASSERT_EQ(ParseCorSection("1.0 0.0\n0.0 0.0\n0.5 -0.1\n1.0 0.0\n", r), SectionTextStatus::Ok);
    EXPECT_FALSE(r.hasName);
}

// Numbers that parse but are no coordinates: a first point at the start mark of the upper-surface
// walk (x 100000) would leave that surface empty, and numbers that overflow once scaled to
// percent of chord would become infinite or NaN rows.
TEST(TextParsers, CoordinatesThatAreNoNumbersAreRefused)
{
    struct Case {
        const char* label;
        SectionTextStatus (*parse)(std::string_view, SectionTextRecord&);
        const char* text;
    } cases[] = {
        { "cor first x 100000", ParseCorSection, "100000 0.5\n" },
        { "cor first x 100000, then points", ParseCorSection, "100000 0.5\n50000 1\n0 0\n50000 -1\n" },
        { "cor y overflows", ParseCorSection, "0.02 1e305\n0.01 0\n0 0\n0.02 0\n" },
        { "dat y overflows", ParseDatSection, "Big\n0.02 1e305\n0.015 0\n0.01 0\n0 0\n0.02 0\n" },
        { "dat lower overflows", ParseDatSection, "Big\n1 0\n0.5 0.1\n0.2 0.1\n0 0\n0.5 -1e307\n1 0\n" },
    };
    for (const Case& c : cases) {
        SectionTextRecord r;
        EXPECT_EQ(c.parse(c.text, r), SectionTextStatus::BadCoordinates) << c.label;
    }
    // Large but finite coordinates still read.
    SectionTextRecord r;
    EXPECT_EQ(ParseCorSection("99999 0.5\n50000 1\n0 0\n50000 -1\n99999 0\n", r), SectionTextStatus::Ok);
}

// Cut and damaged copies of every public coordinate file: the parsers never crash and never
// hand out a point that is not a finite number.
TEST(TextParsers, DamagedCorpusFiles)
{
    int files = 0;
    for (const auto& entry :
        std::filesystem::recursive_directory_iterator(test::SharedTestDataDir() / "airfoils")) {
        if (!entry.is_regular_file() || entry.path().filename() == "SOURCES.md")
            continue;
        ++files;
        const std::string bytes = test::ReadFileBytes(entry.path());
        std::vector<std::string> variants;
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 23)
            variants.push_back(bytes.substr(0, cut));
        for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 17) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
            variants.push_back(flipped);
        }
        for (const std::string& v : variants) {
            for (auto parse : { &ParseDatSection, &ParseCorSection, &ParseTxtSection }) {
                SectionTextRecord r;
                parse(v, r);
                for (const auto* surface : { &r.upper, &r.lower })
                    for (const SectionPoint& p : *surface)
                        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << entry.path();
            }
        }
    }
    EXPECT_EQ(files, 45);
}

} // namespace
} // namespace velmora
