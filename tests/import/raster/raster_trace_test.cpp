// Sections traced from pictures: a real section drawn by ImageMagick in every format, the
// chord mapping on a picture whose every ink pixel is known, and pictures with no closed
// outline, which are refused without touching the section.
#include "import/raster/raster_trace.h"
#include "raster_test_tools.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace velmora {
namespace {

using test::Quote;
using test::Shell;

fs::path Naca2412() { return test::SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat"; }

// The outline of the .dat file as an ImageMagick polygon on a white 2000 x 500 picture: chord
// 1600 pixels from column 200, chord line on row 250 from the top.
void DrawSection(const fs::path& dat, const fs::path& png)
{
    std::ifstream in(dat);
    std::string line;
    std::getline(in, line);
    std::ostringstream points;
    double x, y;
    while (in >> x >> y)
        points << ' ' << 200 + 1600 * x << ',' << 250 - 1600 * y;
    Shell("convert -size 2000x500 xc:white -fill none -stroke black -strokewidth 1 -draw " +
          Quote("polygon" + points.str()) + " -type truecolor " + Quote(png));
}

class RasterTraceArchive : public test::ArchiveTest {};

TEST_F(RasterTraceArchive, Naca2412DrawnInEveryFormatTracesToItsOwnGeometry)
{
    CProfilo reference;
    ASSERT_TRUE(reference.ReadDatFile(Naca2412(), false, true, false));
    // The archive takes the positions of the largest thickness and camber at points of the
    // lower surface, and both maxima are flat: at the file's own 60 stations a surface point
    // is 2 % of chord off the true maximum (31.9 % against 29.9 %). On the surfaces through
    // the same points at 400 stations the archive finds the maxima where they are.
    reference.m_upper.Resample(400);
    reference.m_lower.Resample(400);
    reference.ComputeGeometryParameters();
    const fs::path png = m_dir / "naca2412.png";
    DrawSection(Naca2412(), png);
    for (const std::string format : { "png", "bmp", "tif", "tga", "pcx", "jpg" }) {
        SCOPED_TRACE(format);
        const fs::path file = m_dir / ("naca2412." + format);
        // ImageMagick 6 writes TGA rows in the opposite order of the format's bottom-left origin;
        // flipped first, its file is the picture as every standard reader shows it.
        if (format != "png")
            Shell("convert " + Quote(png) + (format == "tga" ? " -flip " : " ") + Quote(file));
        CRasterImage picture;
        std::string error;
        ASSERT_TRUE(picture.Load(file, RasterTypeForFile(file), &error)) << error;
        CProfilo traced;
        traced.m_name = "Traced " + format;
        ASSERT_EQ(TraceSection(picture, traced), RasterTraceResult::Ok);
        for (const CPointArray* surface : { &traced.m_upper, &traced.m_lower }) {
            ASSERT_GE(surface->GetSize(), 20);
            EXPECT_LE(surface->GetSize(), 132);
            EXPECT_EQ(surface->GetAt(0)->x, 0.0);
            EXPECT_EQ(surface->GetAt(0)->y, 0.0);
            EXPECT_EQ(surface->GetAt(surface->GetSize() - 1)->x, 100.0);
            EXPECT_EQ(surface->GetAt(surface->GetSize() - 1)->y, 0.0);
        }
        ASSERT_TRUE(traced.Save(-1, 0, &m_db));
        CProfilo stored;
        ASSERT_TRUE(stored.LoadByName(traced.m_name, false, &m_db));
        stored.ComputeGeometryParameters();
        EXPECT_NEAR(stored.m_maxThickness, reference.m_maxThickness, 0.3);
        EXPECT_NEAR(stored.m_maxCamber, reference.m_maxCamber, 0.3);
        EXPECT_NEAR(stored.m_maxThicknessPosition, reference.m_maxThicknessPosition, 2.0);
        EXPECT_NEAR(stored.m_maxCamberPosition, reference.m_maxCamberPosition, 2.0);
    }
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 6);
}

// A white 600 x 300 picture (two colours) with the given ink pixels (rows from the bottom).
CRasterImage WithInk(const std::vector<std::pair<int, int>>& ink, int width = 600)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, 300, 2));
    image.SetPaletteColor(0, 0x000000);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(x, y, 0xFFFFFF);
    for (const auto& [x, y] : ink)
        image.SetPixelColor(x, y, 0);
    return image;
}

TEST(RasterTrace, AFourHundredPixelChordMapsToPercentWithEqualScales)
{
    // Edges at columns 100 and 500 on row 100; between them the lower surface on the chord line
    // and the upper 40 pixels above it.
    std::vector<std::pair<int, int>> ink { { 100, 100 }, { 500, 100 } };
    for (int c = 101; c < 500; ++c) {
        ink.emplace_back(c, 100);
        ink.emplace_back(c, 140);
    }
    CProfilo section;
    ASSERT_EQ(TraceSection(WithInk(ink), section), RasterTraceResult::Ok);
    // The lower row never changes after the first column: one point between the edges.
    ASSERT_EQ(section.m_lower.GetSize(), 3);
    ASSERT_EQ(section.m_upper.GetSize(), 3);
    EXPECT_DOUBLE_EQ(section.m_upper[1]->x, 50.0);  // (101 + 500 - 1) / 2 = 300
    EXPECT_DOUBLE_EQ(section.m_upper[1]->y, 10.0);
    EXPECT_DOUBLE_EQ(section.m_lower[1]->y, 0.0);
    EXPECT_DOUBLE_EQ(section.m_upper[2]->x, 100.0);
}

TEST(RasterTrace, PicturesWithoutAClosedOutlineAreRefusedAndLeaveTheSection)
{
    std::vector<std::pair<int, int>> edgeToEdge, leftHalf, toTheRightBorder, tiny;
    for (int c = 0; c < 600; ++c)
        edgeToEdge.emplace_back(c, 150);  // the chord line runs through the whole picture
    for (int c = 50; c < 250; ++c)
        leftHalf.emplace_back(c, 150);    // the middle column has no ink
    for (int c = 200; c < 600; ++c)
        toTheRightBorder.emplace_back(c, 150);
    tiny.emplace_back(300, 150);          // one inked column: no chord
    for (const auto* ink : { &edgeToEdge, &leftHalf, &toTheRightBorder, &tiny }) {
        CProfilo section;
        section.m_upper.Add(0, 0);
        EXPECT_EQ(TraceSection(WithInk(*ink), section), RasterTraceResult::NoClosedOutline);
        EXPECT_EQ(section.m_upper.GetSize(), 1);
        EXPECT_EQ(section.m_lower.GetSize(), 0);
    }
    CProfilo section;
    EXPECT_EQ(TraceSection(WithInk({}), section), RasterTraceResult::NoClosedOutline);
    EXPECT_EQ(TraceSection(CRasterImage(), section), RasterTraceResult::NoClosedOutline);
}

TEST(RasterTrace, ClosedOutlinesThatAreNoSectionAreRefusedAndLeaveTheSection)
{
    // The outline in blue above the ink threshold, the dark chord line broken by coloured marks
    // at its ends: only the chord line is ink, and it traces into surfaces that weave across
    // each other.
    CRasterImage clarky;
    std::string error;
    const fs::path file = test::SharedTestDataDir() / "raster" / "winggcode" / "clarky.png";
    ASSERT_TRUE(clarky.Load(file, RasterTypeForFile(file), &error)) << error;
    // A straight line between two dots, a box higher than half its width, and a section of a
    // 50-pixel chord on a 600-pixel picture.
    std::vector<std::pair<int, int>> line { { 100, 150 }, { 500, 150 } }, tall, small;
    for (int c = 101; c < 500; ++c)
        line.emplace_back(c, 150);
    for (int c = 200; c <= 400; ++c) {
        tall.emplace_back(c, 20);
        tall.emplace_back(c, 20 + (c == 200 || c == 400 ? 0 : 150));
    }
    for (int c = 280; c <= 329; ++c) {
        small.emplace_back(c, 150);
        small.emplace_back(c, 150 + (c == 280 || c == 329 ? 0 : 5));
    }
    const CRasterImage pictures[] { clarky, WithInk(line), WithInk(tall), WithInk(small) };
    for (const CRasterImage& picture : pictures) {
        CProfilo section;
        section.m_upper.Add(0, 0);
        EXPECT_EQ(TraceSection(picture, section), RasterTraceResult::NotASection);
        EXPECT_EQ(section.m_upper.GetSize(), 1);
        EXPECT_EQ(section.m_lower.GetSize(), 0);
    }
}

TEST(RasterTrace, ColumnsInkedOnlyOnTheLowestRowAddNoSpikeToTheUpperSurface)
{
    // Row 1 is the lowest row the scans look at; a column inked only there has no upper row.
    std::vector<std::pair<int, int>> ink { { 100, 1 }, { 500, 1 } };
    for (int c = 101; c < 500; ++c)
        ink.emplace_back(c, c < 300 ? 1 : 21);
    CProfilo section;
    ASSERT_EQ(TraceSection(WithInk(ink), section), RasterTraceResult::Ok);
    for (int k = 0; k < section.m_upper.GetSize(); ++k)
        EXPECT_GE(section.m_upper[k]->y, 0.0) << k;
}

}  // namespace
}  // namespace velmora
