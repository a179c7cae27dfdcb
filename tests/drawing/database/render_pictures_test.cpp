// Whole drawings rendered: a fixture drawing of every simple kind, line style, selection, grip
// and marker at fixed mappings against the expected pictures kept with the tests; a dashed line
// in a PDF measured with poppler; the public DXF drawings rendered to PNG.
//
// VELMORA_WRITE_EXPECTED=1 writes the expected pictures anew (to be looked at before they are
// kept).
#include "database_test_support.h"
#include "dxf_adapter.h"
#include "render_support.h"
#include "support/test_paths.h"

#include "kernel/curves/curve.h"

#include <cairo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

fs::path ExpectedDir()
{
    return TestDataDir() / "drawing_render";
}

// Kinds 1-11 with points as crosses and symbols, dashed, offset and fitted styles, symbols
// along a line, a selected entity with grips and a circle and a polyline with markers.
struct Fixture {
    CVGXCurves d;
    CSymbolList symbols;
    // Positions in d.lineStyles as the add helper returns them; an entity names its line style by
    // this number.
    int dashed = 0, zigzag = 0, fitted = 0, beads = 0;

    // Entities are numbered in the order they are made here, and that order is relied on: 3 and 5
    // are picked below for selection, and the test reads the last one as the point with the
    // missing symbol. A new entity or a changed value also changes the expected pictures.
    Fixture()
    {
        symbols.InsertSorted(MakeSymbol("Anello"));
        // Gives the index of the style just added, taken from the count after the add, so styles
        // already in the table do no harm.
        auto add = [&](std::unique_ptr<CLineStyle> s) {
            d.lineStyles->Add(std::move(s));
            return d.lineStyles->GetCount() - 1;
        };
        // An element is its length, its sideways offset and 1 for drawn or 0 for a gap: here 6 on,
        // 3 off. The number after the list is 1 for a style that stretches its patterns to fit the
        // path, as Adattato does.
        dashed = add(DashStyle({ { 6.0, 0.0, 1 }, { 3.0, 0.0, 0 } }, 0, "Tratteggio"));
        zigzag = add(DashStyle({ { 2.0, 1.5, 1 }, { 2.0, -1.5, 1 } }, 0, "Zigzag"));
        fitted = add(DashStyle({ { 8.0, 0.0, 1 }, { 2.0, 0.0, 0 }, { 1.0, 0.0, 1 }, { 2.0, 0.0, 0 } }, 1, "Adattato"));
        auto withSymbols = DashStyle({ { 5.0, 0.0, 1 }, { 5.0, 0.0, 0 } }, 0, "Perle");
        auto placement = std::make_unique<CSymbolPlacement>();
        placement->pSymbol = MakeSymbol("Perla");
        placement->dSize = 1.0;
        // The pattern is 10 long with its gap from 5 to 10, so a start of 7.5 and a repeat of 10
        // put a symbol in the middle of every gap. On the 90 unit line below that makes nine, at x
        // = 12.5, 22.5 and so on to 92.5.
        placement->dStart = 7.5;
        placement->dRepeat = 10.0;
        withSymbols->m_aSymbols.push_back(std::move(placement));
        withSymbols->RecalcPattern();
        beads = add(std::move(withSymbols));

        // The default of -3 lies outside the style table and so means no style. The entity is
        // handed back so that its geometry can be set in the same statement.
        auto style = [](CCurveEntity* e, int color, int lineStyle = -3) {
            e->color = static_cast<std::int16_t>(color);
            e->lineStyle = static_cast<std::int16_t>(lineStyle);
            return e;
        };
        style(d.NewEntity(), 1)->SetLine(5, 5, 45, 5, 1);
        CCurveEntity* xline = d.NewEntity();
        // The last argument of SetLine is the kind: 1 a line between its points, 2 a construction
        // line, 3 a ray. The points of kind 2 only give its course; its ends come from the clip
        // that Render sets.
        xline->SetLine(0, 10, 10, 12, 2);
        style(xline, 8);
        CCurveEntity* ray = d.NewEntity();
        ray->SetLine(60, 60, 70, 66, 3);
        style(ray, 30);
        style(d.NewEntity(), 3)->SetArcEntity(70, 15, 10, 0.2, 2.4, 1);
        CCurveEntity* circle = d.NewEntity();
        circle->SetCircle(20, 45, 9);
        style(circle, 5, dashed);
        CCurveEntity* poly = d.NewEntity();
        poly->BeginPolyline(30, 20);
        poly->LineTo(45, 20);
        // Start, a point on the way and end; the start repeats the point the path has reached.
        // Here they give a half circle of radius 5 about (45, 25), bulging to the right.
        poly->ArcThroughPoints(kernel::CKPoint { 45, 20 }, kernel::CKPoint { 50, 25 }, kernel::CKPoint { 45, 30 });
        poly->LineTo(30, 30);
        // The path calls build the curve; the kind is set by hand once the curve is whole.
        poly->kind = 6;
        style(poly, 6);
        CPointArray fit;
        for (auto [x, y] : std::array<std::pair<double, double>, 5> { { { 5, 60 }, { 15, 70 }, { 25, 58 }, { 35, 68 }, { 45, 62 } } })
            fit.Add(x, y, 1);
        CCurveEntity* spline = d.NewEntity();
        spline->SetSpline(&fit);
        style(spline, 4, fitted);
        CCurveEntity* ellipse = d.NewEntity();
        ellipse->SetEllipse(70, 40, 12, 6, 0.3);
        style(ellipse, 2);
        CCurveEntity* ellArc = d.NewEntity();
        CEllipticalArcRecord er;
        er.cx = 90;
        er.cy = 60;
        er.a = 8;
        er.b = 4;
        er.rotation = -0.4;
        er.startAngle = 0.0;
        er.endAngle = 4.0;
        ellArc->SetEllipticalArc(er);
        style(ellArc, 40);
        CCornerShapeRecord cr;
        for (auto [x, y] : std::array<std::pair<double, double>, 4> { { { 80, 2 }, { 98, 2 }, { 98, 25 }, { 80, 25 } } })
            cr.corners.Add(x, y, 1);
        for (double& s : cr.setbacks)
            s = 3.0;
        CCurveEntity* shape = d.NewEntity();
        shape->SetCornerShape(cr);
        style(shape, 200, zigzag);
        style(d.NewEntity(), 1, beads)->SetLine(5, 72, 95, 72, 1);
        style(d.NewEntity(), 7)->SetPoint(55, 50, 0, 0, 5.0, "", 0.0);
        style(d.NewEntity(), 1)->SetPoint(60, 50, 1, 1, 6.0, "Anello", 0.0);
        style(d.NewEntity(), 5)->SetPoint(50, 55, 1, 0, 2.0, "Anello", 0.5);
        // The symbol list has no entry of this name, so drawing has to fall back. Keep this entity
        // last: the test finds it at GetSize() - 1.
        style(d.NewEntity(), 6)->SetPoint(50, 45, 1, 1, 4.0, "Manca", 0.0);
        // Selected with grips: the arc and the polyline.
        d.GetAt(3)->SetSelected(true, 1);
        d.GetAt(5)->SetSelected(true, 1);
    }

    // The picture at 4 pixels a unit, world (0, 0) at the bottom-left of a 400 x 300 image.
    CDeviceImage Render(COLORREF background, bool antialias, bool markers, bool dots)
    {
        // The view's left edge is at -0.5 and its top at 75, so world (x, y) falls on pixel ((x +
        // 0.5) * 4, (75 - y) * 4): the circle's centre (20, 45) lands on (82, 120).
        ImageCanvas c(400, 300, 4.0, -0.5, 75.0, background, antialias);
        // Exactly the visible world, as left, top, right, bottom. The context holds a pointer to
        // it, so it has to live until drawing is over.
        CViewExtents clip(-0.5, 75.0, 99.5, 0.0);
        c.rc.m_pClip = &clip;
        c.rc.m_pSymbols = &symbols;
        c.rc.m_pLineStyles = d.lineStyles;
        c.rc.m_bShowSelectMarkers = markers;
        c.rc.m_bShowInsertMarkers = markers;
        // The dots case draws points as dots and, once the context is begun, sets a pen width of 3
        // that wins over the entities' own weights.
        if (dots) {
            c.rc.m_bDotPoints = 1;
        }
        c.rc.Begin();
        if (dots)
            c.rc.m_nWidthOverride = 3;
        d.Draw(c.rc);
        c.rc.End();
        // Every cached outline is made again for the next mapping.
        for (int i = 0; i < d.GetSize(); ++i)
            d.GetAt(i)->drawRecords.reset();
        return c.dc->Snapshot();
    }
};

// With antialiasing on, edge pixels may blend differently from one cairo build to the next:
// at most this share of the pixels may differ by more than a quarter of the channel range.
constexpr double kAntialiasTolerance = 0.002;

// One fixture serves the three cases in turn, which works because Render drops the cached outlines
// after drawing. When expected pictures are being written, the loop only saves and compares
// nothing; the check after it still runs.
TEST(RenderedPictures, TheFixtureDrawingMatchesItsExpectedPictures)
{
    Fixture f;
    struct Case {
        const char* name;
        COLORREF background;
        bool antialias, markers, dots;
    };
    const Case cases[] = {
        { "fixture_white.png", 0xFFFFFF, false, true, false },
        { "fixture_black.png", 0x000000, false, false, true },
        { "fixture_white_antialias.png", 0xFFFFFF, true, true, false },
    };
    for (const Case& c : cases) {
        const CDeviceImage image = f.Render(c.background, c.antialias, c.markers, c.dots);
        const fs::path file = ExpectedDir() / c.name;
        if (WriteExpected()) {
            fs::create_directories(ExpectedDir());
            SavePng(image, file);
            continue;
        }
        const CDeviceImage expected = LoadPng(file);
        ASSERT_EQ(expected.width, 400) << file;
        // Without antialiasing the smallest difference in a channel counts and no pixel may
        // differ. With it only differences over 64 count, and 0.002 of 120000 pixels, that is 240,
        // may have one.
        const int differing = Differing(image, expected, c.antialias ? 64 : 0);
        if (c.antialias)
            EXPECT_LE(differing, static_cast<int>(kAntialiasTolerance * 400 * 300)) << c.name;
        else
            EXPECT_EQ(differing, 0) << c.name;
        // Any difference keeps the picture, so an antialiased one that passes within its tolerance
        // leaves a file too.
        if (differing != 0) {
            const fs::path got = fs::temp_directory_path() / (std::string("got_") + c.name);
            SavePng(image, got);
            std::cerr << "rendered picture kept in " << got << "\n";
        }
    }
    // The missing symbol fell back to a cross and cleared its symbol flag.
    EXPECT_EQ(f.d.GetAt(f.d.GetSize() - 1)->Point()->showSymbol, 0);
}

// The line is 100 mm and the pattern 15, so it takes six whole patterns, 90 mm, and a last dash of
// 10: seven dashes that end exactly with the line. The PDF is turned into SVG, whose path text
// gives the dash ends to measure.
TEST(RenderedPictures, ADashedLineInAPdfMeasuresItsStyleLengths)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("velmora_pdf_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path pdf = dir / "tratteggio.pdf";
    const double dpi = 600.0;
    {
        auto dc = CCairoDevice::CreatePdf(pdf, 150.0, 40.0, dpi);
        ASSERT_TRUE(dc);
        CViewExtents view;
        // Device units a millimetre, 600 / 25.4 or about 23.6. The y scale is negative and the y
        // origin is the page height, 40, so world y grows upward from the bottom edge.
        view.xScale() = dpi / 25.4;
        view.yScale() = -dpi / 25.4;
        view.xOrigin() = 0.0;
        view.yOrigin() = 40.0;
        CLineStyleTable styles;
        styles.Add(DashStyle({ { 10.0, 0.0, 1 }, { 5.0, 0.0, 0 } }));
        CVGXCurves d;
        CCurveEntity* e = d.NewEntity();
        e->SetLine(25, 20, 125, 20, 1);
        e->lineStyle = 0;
        CRenderContext rc;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.m_pLineStyles = &styles;
        rc.m_bPrinting = 1;
        rc.Begin();
        d.Draw(rc);
        rc.End();
        // The file has to be finished, and the device let go at the end of this block, before
        // pdftocairo reads it.
        ASSERT_TRUE(dc->Finish());
    }
    const fs::path svg = dir / "tratteggio.svg";
    const std::string command = "pdftocairo -svg '" + pdf.string() + "' '" + svg.string() + "'";
    // The status is also other than 0 when pdftocairo is not installed, so the test needs it on
    // the search path.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(dir);
    // poppler writes the strokes in points: every "M x y L x y" piece is one dash.
    const std::string s = text.str();
    const std::regex piece("M ([-0-9.]+) ([-0-9.]+) L ([-0-9.]+) ([-0-9.]+)");
    std::vector<std::pair<double, double>> dashes;
    // Groups 1 and 3 are the x values of the two ends; the line is level, so the y values add
    // nothing to a length.
    for (auto it = std::sregex_iterator(s.begin(), s.end(), piece); it != std::sregex_iterator(); ++it)
        dashes.emplace_back(std::stod((*it)[1]), std::stod((*it)[3]));
    ASSERT_EQ(dashes.size(), 7u) << s.substr(0, 3000);
    const double mm = 72.0 / 25.4;
    const double unit = 25.4 / dpi;  // one device unit: the whole-pixel rounding of the ends
    // Two device units, about 0.085 mm, are allowed because both ends of a measured piece may have
    // been rounded.
    EXPECT_NEAR((dashes.back().second - dashes.front().first) / mm, 100.0, unit * 2);
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        EXPECT_NEAR((dashes[i].second - dashes[i].first) / mm, 10.0, unit * 2) << i;
        if (i > 0) {
            EXPECT_NEAR((dashes[i].first - dashes[i - 1].second) / mm, 5.0, unit * 2) << i;
        }
    }
}

// A PDF page has no pixels to flood, so the seed must turn the boundary lines recorded before it
// into a filled shape. The page is then rasterized and three of its pixels are looked at.
TEST(RenderedPictures, AFillSeedInAPdfFillsItsBoundaryAsAPolygon)
{
    const fs::path dir = fs::temp_directory_path() / ("velmora_seed_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path pdf = dir / "seme.pdf";
    {
        auto dc = CCairoDevice::CreatePdf(pdf, 60.0, 60.0, 72.0);
        ASSERT_TRUE(dc);
        CViewExtents view;
        view.xScale() = 72.0 / 25.4;
        view.yScale() = -72.0 / 25.4;
        view.yOrigin() = 60.0;
        CRenderContext rc;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.Begin();
        // A square of 40 mm with a square hole of 10 mm, and the seed between them.
        CDrawRecordList list;
        // AddLine begins a chain and AddLineTo carries it on from the last point. The second
        // AddLine below begins a chain of its own, which keeps the hole apart from the outer
        // square.
        list.AddLine(10, 10, 50, 10, 7, true);
        list.AddLineTo(50, 50);
        list.AddLineTo(10, 50);
        list.AddLineTo(10, 10);
        list.AddLine(25, 25, 35, 25, 7, true);
        list.AddLineTo(35, 35);
        list.AddLineTo(25, 35);
        list.AddLineTo(25, 25);
        list.AddFillSeed(15, 15, 1, 40, 40);
        list.Draw(rc, nullptr);
        rc.End();
        ASSERT_TRUE(dc->Finish());
    }
    // poppler rasterizes it at 1 pixel a millimetre (25.4 dpi).
    const std::string command = "pdftocairo -png -r 25.4 -singlefile '" + pdf.string() + "' '" + (dir / "seme").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const CDeviceImage page = LoadPng(dir / "seme.png");
    fs::remove_all(dir);
    ASSERT_EQ(page.width, 60);
    // Dropping the top byte leaves red, green, blue from high to low, so red reads 0xFF0000 here,
    // while a COLORREF has red in its low byte. Rows count from the top: pixel (15, 45) shows the
    // world near (15, 15), where the seed lies.
    auto at = [&](int x, int y) { return page.pixels[static_cast<std::size_t>(y) * page.width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(15, 45), 0xFF0000u) << "inside the outer square";
    EXPECT_EQ(at(30, 30), 0xFFFFFFu) << "the hole stays clear";
    EXPECT_EQ(at(5, 5), 0xFFFFFFu) << "outside";
}

// Drawings that cannot be read, are empty or have no finite extents are passed over; the count at
// the end keeps the test from succeeding on skips alone. The pictures stay in a fixed temporary
// folder to be looked at.
TEST(RenderedPictures, PublicDxfDrawingsRenderToPng)
{
    const fs::path out = fs::temp_directory_path() / "velmora_dxf_renders";
    fs::create_directories(out);
    int rendered = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SharedTestDataDir() / "dxf")) {
        if (entry.path().extension() != ".dxf")
            continue;
        CVGXCurves d;
        if (!DrawingFromDxf(entry.path(), d) || d.GetSize() == 0)
            continue;
        d.RecalcExtents();
        CViewExtents box = d.GetExtents(false);
        if (box.IsEmpty() || !std::isfinite(box.Width()) || !std::isfinite(box.Height()))
            continue;
        // A margin keeps lines that lie on the extents off the very edge of the picture.
        box.InflatePercent(5.0);
        auto dc = CCairoDevice::CreateImage(800, 600);
        CViewExtents view;
        view.SetMapping(0, 0, 800, 600, box, true);
        CViewExtents clip = box;
        CRenderContext rc;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.m_pClip = &clip;
        rc.m_pLineStyles = d.lineStyles;
        rc.Begin();
        d.Draw(rc);
        rc.End();
        const CDeviceImage image = dc->Snapshot();
        int ink = 0;
        for (std::uint32_t p : image.pixels)
            ink += (p & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(ink, 0) << entry.path();
        // The parent folder's name goes in front so that equal file names from two folders do not
        // overwrite each other: a/x.dxf gives a_x.png.
        const std::string name = entry.path().parent_path().filename().string() + "_" + entry.path().stem().string();
        ASSERT_TRUE(dc->WritePng(out / (name + ".png")));
        ++rendered;
    }
    EXPECT_GE(rendered, 10);
}

}  // namespace
}  // namespace velmora::test
