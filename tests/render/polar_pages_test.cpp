// The polar windows' pages drawn headless at 10 device units per millimetre: the curves where the
// graph mapping puts the stored rows, the header and legend at their places, the axes of the
// Reynolds graphs, and every page to PNG and PDF.
#include "render/polar_graphs.h"

#include "platform/device/cairo_device.h"
#include "support/polar_archive.h"
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora {
namespace {

constexpr double kUnitsPerMm = 10.0;

CDrawingFrame PrinterLikeFrame()
{
    // A 2790 x 2040 scroll area: the page fills 2780 x 2030 device units 5 in from the corner.
    CDrawingFrame frame;
    frame.SetPage({kGraphPageWidthMm, kGraphPageHeightMm});
    frame.SetupDrawingArea(3, 2790, 2040, false);
    return frame;
}

// Undo the page offset and the scale, so that logged device points compare with positions in
// millimetres: x = 165 gives (165 - 5) / 10 = 16, the left edge of the first graph.
double Mx(const CDevicePoint& p) { return (p.x - 5) / kUnitsPerMm; }
double My(const CDevicePoint& p) { return (p.y - 5) / kUnitsPerMm; }

// Builds the polars in memory, without an archive. Kind 7 gets 8 series slots and the other kinds
// 20; `shown` is cut to that number, and slots past it stay as default-built. The sweep from -8 to
// 13 degrees in steps of 0.5 gives 43 rows per filled slot.
CDocumentContent AlphaDocument(int kind, int shown)
{
    CDocumentRequest r;
    r.Kind = kind;
    r.SectionName = "naca2412";
    r.Reynolds = 200000;
    CDocumentContent doc(r);
    CPolarDocument& p = doc.Polars;
    p.PolarSeries.assign(kind == 7 ? 8 : 20, {});
    const int slots = std::min<int>(shown, static_cast<int>(p.PolarSeries.size()));
    for (int i = 0; i < slots; ++i) {
        PolarSeriesRecord& s = p.PolarSeries[static_cast<size_t>(i)];
        s.SeriesChecked = 1;
        s.SeriesRe = 100000 + 50000 * i;
        // The red byte is the lowest, so slots 0, 1 and 2 come out red, green and blue, and slot 3
        // is red again. The clip test relies on slot 0 being red.
        s.SeriesColour = 0x0000FF << (i % 3 * 8);
        for (const test::StoredPolarPoint& q : test::PolarSweep(-8, 13, 0.5, s.SeriesRe))
            s.SeriesRows.push_back({q.alpha, q.cl, q.cd, q.cm, 0, 0});
    }
    p.Scale.AlfaMin = -8;
    p.Scale.AlfaMax = 13;
    // Normalize widens the range to the axis that is drawn: the mapping test counts on -8 to 13
    // becoming -10 to 15, hence its (First + 10) / 25.
    p.Scale.Normalize();
    return doc;
}

struct Drawn {
    PolarDrawLog log;
    std::array<GraphFrame, 2> graphs;
};

// Draws one page on a throwaway image and keeps the log and the graph frames. The log has to be
// attached before DrawPolars, which fills it, and ReadOut is copied afterwards, once the frames
// are set for this page.
Drawn Draw(const CDocumentContent& doc, int page)
{
    auto dev = CCairoDevice::CreateImage(2790, 2040);
    EXPECT_TRUE(dev);
    CDrawingFrame frame = PrinterLikeFrame();
    CPolarGraphs g(doc, *dev, frame);
    Drawn d;
    g.SetLog(&d.log);
    EXPECT_EQ(g.DrawPolars(page), page);
    d.graphs = g.ReadOut;
    return d;
}

// Matches the whole text, so a label with anything added or cut off isn't found. The pointer leads
// into `log.texts`: the log must outlive it.
const PolarDrawLog::Text* FindText(const PolarDrawLog& log, const std::string& text)
{
    for (const PolarDrawLog::Text& t : log.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

TEST(PolarPages, CurvesLieWhereTheMappingPutsTheRows)
{
    const CDocumentContent doc = AlphaDocument(3, 2);
    const CPolarDocument& p = doc.Polars;
    struct Check {
        int page, graph;
        double left, right;
    };
    for (const Check c : {Check{1, 0, 16, 257}, Check{2, 0, 16, 126}, Check{2, 1, 144, 254}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " graph " << c.graph);
        const Drawn d = Draw(doc, c.page);
        EXPECT_DOUBLE_EQ(d.graphs[static_cast<size_t>(c.graph)].left, c.left);
        EXPECT_DOUBLE_EQ(d.graphs[static_cast<size_t>(c.graph)].right, c.right);
        EXPECT_DOUBLE_EQ(d.graphs[static_cast<size_t>(c.graph)].top, 55);
        int curves = 0;
        for (const PolarDrawLog::Curve& curve : d.log.curves) {
            if (curve.graph != c.graph)
                continue;
            ++curves;
            const std::vector<PolarRow>& rows = p.PolarSeries[static_cast<size_t>(curve.slot)].SeriesRows;
            // The loop below pairs points and rows by index, so a mismatch has to stop the test
            // here.
            ASSERT_EQ(curve.points.size(), rows.size());
            const double w = c.right - c.left;
            for (size_t i = 0; i < rows.size(); ++i) {
                const PolarRow& r = rows[i];
                double x = 0, y = 0;
                if (c.page == 1) {
                    // The graph is 120 mm tall, from 55 down to 175, and y grows downwards, so the
                    // smallest value lies at 175. Page 1 plots Cl over Cd.
                    x = c.left + w * (r.Cd - p.Scale.CdMin) / (p.Scale.CdMax - p.Scale.CdMin);
                    y = 175 - 120 * (r.Cl - p.Scale.ClMin) / (p.Scale.ClMax - p.Scale.ClMin);
                } else if (c.graph == 0) {
                    // First holds the angle here: 0 degrees on the left graph falls at 16 + 110 *
                    // 10 / 25 = 60 mm.
                    x = c.left + w * (r.First + 10) / 25;
                    y = 175 - 120 * (r.Cl - p.Scale.ClMin) / (p.Scale.ClMax - p.Scale.ClMin);
                } else {
                    x = c.left + w * (r.First + 10) / 25;
                    y = 175 - 120 * (r.Cd - p.Scale.CdMin) / (p.Scale.CdMax - p.Scale.CdMin);
                }
                EXPECT_NEAR(Mx(curve.points[i]), x, 0.1) << i;
                EXPECT_NEAR(My(curve.points[i]), y, 0.1) << i;
            }
        }
        // Without this count the test would also pass when no curve was logged for the graph.
        EXPECT_EQ(curves, 2);
    }
}

// Fills all 20 slots of kind 3, so the legend is at its longest: its lowest row must be at 38 mm
// and hold two entries. The section name of 45 characters must be drawn cut to 40.
TEST(PolarPages, LegendOfTwentyCurvesAndTheFooter)
{
    CDocumentContent doc = AlphaDocument(3, 20);
    doc.Request().SectionName = std::string(45, 'x');
    const Drawn d = Draw(doc, 3);
    std::vector<double> rows;
    for (const PolarDrawLog::Text& t : d.log.texts)
        if (t.text.rfind("Re ", 0) == 0 && t.text.find(" = ") != std::string::npos)
            rows.push_back(t.y);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_DOUBLE_EQ(*std::max_element(rows.begin(), rows.end()), 38.0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 38.0), 2);
    const PolarDrawLog::Text* first = FindText(d.log, "Re 100000 = ");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x, 109.0);
    ASSERT_TRUE(FindText(d.log, "Re 150000 = "));
    EXPECT_NEAR(FindText(d.log, "Re 200000 = ")->x, 210.2, 1e-9);
    EXPECT_TRUE(FindText(d.log, std::string(40, 'x')));
    const PolarDrawLog::Text* footer = FindText(d.log, "Velmora 2.27c - Orvante software - Pagina 3 di 5");
    ASSERT_TRUE(footer);
    EXPECT_DOUBLE_EQ(footer->x, 248.0);
    EXPECT_DOUBLE_EQ(footer->y, 196.0);
}

// Efficiency divides by Cd, so a row with a Cd of 0 can't be plotted. A zero in the first row
// drops the series from the left graph, while the right graph still draws it; a zero further on
// costs that point and breaks the curve there.
TEST(PolarPages, EfficiencyWithoutDragAtTheFirstPointIsLeftOut)
{
    CDocumentContent doc = AlphaDocument(7, 2);
    doc.Polars.PolarSeries[1].SeriesRows.front().Cd = 0;
    doc.Polars.PolarSeries[0].SeriesRows[5].Cd = 0;  // later: that point alone is left out
    const Drawn d = Draw(doc, 3);
    int left0 = 0, left1 = 0, right1 = 0;
    size_t left0Points = 0;
    for (const PolarDrawLog::Curve& c : d.log.curves) {
        if (c.graph == 0 && c.slot == 0) {
            ++left0;
            left0Points += c.points.size();
        }
        left1 += c.graph == 0 && c.slot == 1;
        right1 += c.graph == 1 && c.slot == 1;
    }
    // Row 5 of 43 is missing: rows 0 to 4 give 5 points and rows 6 to 42 give 37, two pieces with
    // 42 points together.
    EXPECT_EQ(left0, 2);
    EXPECT_EQ(left0Points, 42u);
    EXPECT_EQ(left1, 0);
    EXPECT_EQ(right1, 1);
}

TEST(PolarPages, TransitionPagesShowTheirGridsAndNoCurves)
{
    // Three series are filled in, so an empty curve log comes from the page itself and not from a
    // lack of data.
    const CDocumentContent doc = AlphaDocument(3, 3);
    const Drawn d = Draw(doc, 4);
    EXPECT_TRUE(d.log.curves.empty());
    EXPECT_EQ(std::count_if(d.log.texts.begin(), d.log.texts.end(),
                            [](const PolarDrawLog::Text& t) { return t.text.find("transizione") != std::string::npos; }),
              2);
    EXPECT_TRUE(FindText(d.log, "Top Xtr(alpha):"));
    EXPECT_TRUE(FindText(d.log, "Bottom Xtr(alpha):"));
}

TEST(PolarPages, ClipFlagCutsCurvesAtTheGraph)
{
    // Red pixels found above the graph, indexed by the clip flag. The scan covers x from 16 to 126
    // mm and y from 29.5 to about 44.5 mm, while the graph starts at 55, so red there is the curve
    // running out of the top.
    int reds[2] = {0, 0};
    for (int clip = 0; clip < 2; ++clip) {
        CDocumentContent doc = AlphaDocument(3, 1);  // slot 0 is pure red
        doc.Polars.Scale.ClMax = 0.5;                // Cl runs up to 1.55: out of the top
        doc.Request().Clip = clip;
        auto dev = CCairoDevice::CreateImage(2790, 2040);
        CDrawingFrame frame = PrinterLikeFrame();
        CPolarGraphs(doc, *dev, frame).DrawPolars(2);
        // Between the legend and the graph titles, over the left graph.
        for (int y = 300; y < 450; y += 2)
            for (int x = 165; x < 1265; x += 2) {
                const CDeviceColor c = dev->GetPixel(x, y).value_or(CDeviceColor{});
                reds[clip] += c.r > 200 && c.g < 80 && c.b < 80;
            }
    }
    EXPECT_GT(reds[0], 50);
    EXPECT_EQ(reds[1], 0);
}

// Puts one series, at 4 degrees, into slot 2 of 22. `reynolds` must not be empty and must rise,
// because its first and last values become the ends of the scale. In these rows First holds the
// Reynolds number instead of the angle.
CDocumentContent ReDocument(bool logarithmic, std::vector<int> reynolds)
{
    CDocumentRequest r;
    r.Kind = 5;
    r.SectionName = "naca2412";
    r.Logarithmic = logarithmic;
    CDocumentContent doc(r);
    CPolarDocument& p = doc.Polars;
    p.AlphaSeries.assign(22, {});
    p.AlphaSeries[2].Checked = 1;
    p.AlphaSeries[2].Alpha = 4;
    for (int re : reynolds)
        p.AlphaSeries[2].Rows.push_back({double(re), 0.7, 0.01 + 1000.0 / re * 0.01, -0.05, 0, 0});
    p.Scale.ReMin = reynolds.front();
    p.Scale.ReMax = reynolds.back();
    p.Scale.Normalize();
    return doc;
}

TEST(PolarPages, ReynoldsAxesLinearAndLogarithmic)
{
    const std::vector<int> re{150000, 300000, 700000};
    const Drawn lin = Draw(ReDocument(false, re), 1);
    for (const char* label : {"100K", "200K", "400K", "700K"})
        EXPECT_TRUE(FindText(lin.log, label)) << label;
    // 150000 to 700000 widens to 100K to 700K, six steps of 100K. The point at 300000 is two steps
    // in: 16 + 110 * 2 / 6 = 52.7 mm.
    EXPECT_EQ(lin.graphs[0].nx, 6);
    ASSERT_EQ(lin.log.curves.size(), 2u);
    EXPECT_NEAR(Mx(lin.log.curves[0].points[1]), 16 + 110 * 2.0 / 6, 0.1);

    const Drawn log = Draw(ReDocument(true, re), 1);
    EXPECT_TRUE(FindText(log.log, "100K"));
    EXPECT_TRUE(FindText(log.log, "1000K"));
    EXPECT_FALSE(FindText(log.log, "200K"));
    // One decade, 100K to 1000K. The point at 700000 lies at log10(7) = 0.845 of it: 16 + 93 = 109
    // mm.
    EXPECT_EQ(log.graphs[0].nx, 1);
    ASSERT_EQ(log.log.curves.size(), 2u);
    EXPECT_NEAR(Mx(log.log.curves[0].points[2]), 16 + 110 * (std::log10(7.0)), 0.1);

    // One Reynolds number: the axis still has an extent, and nothing divides by zero.
    const Drawn one = Draw(ReDocument(false, {200000}), 2);
    EXPECT_EQ(one.graphs[0].xRange, 100000);
    EXPECT_TRUE(one.log.curves.empty());  // one point leaves no mark
}

class PolarPagesArchive : public test::PolarArchiveTest {};

TEST_F(PolarPagesArchive, SectionsOfKindFourWithTheirOutlines)
{
    std::string a, b;
    AddSection("naca2412.dat", &a);
    AddSection("mh32.dat", &b);
    CDocumentContent doc = AlphaDocument(4, 2);
    // The 45 added letters make the second name match no stored section. It must still get a
    // legend entry, cut by CutName, but no outline.
    doc.Request().SeriesNames = {a, b + std::string(45, 'z')};
    const Drawn d = Draw(doc, 1);
    const PolarDrawLog::Text* first = FindText(d.log, a + " = ");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->y, 17);
    EXPECT_DOUBLE_EQ(first->x, 139);
    const PolarDrawLog::Text* second = FindText(d.log, CutName(b + std::string(45, 'z')) + " = ");
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->y, 30);
    EXPECT_TRUE(FindText(d.log, "Re = 200000"));
    ASSERT_EQ(d.log.outlines.size(), 1u);  // the cut name is no section of the archive
    const auto& o = d.log.outlines[0];
    auto [lo, hi] = std::minmax_element(o.begin(), o.end(), [](auto& p, auto& q) { return p.x < q.x; });
    EXPECT_NEAR(Mx(*lo), 139 + 25 + 0.499, 0.1);
    EXPECT_NEAR(Mx(*hi) - Mx(*lo), 65, 0.2);
    EXPECT_DOUBLE_EQ(d.graphs[0].top, 60);

    // Kind 3 names its section with its thickness and camber and draws its 79 mm outline.
    CDocumentContent three = AlphaDocument(3, 1);
    three.Request().SectionName = a;
    const Drawn t = Draw(three, 1);
    ASSERT_EQ(t.log.outlines.size(), 1u);
    auto [l3, h3] = std::minmax_element(t.log.outlines[0].begin(), t.log.outlines[0].end(),
                                        [](auto& p, auto& q) { return p.x < q.x; });
    EXPECT_NEAR(Mx(*h3) - Mx(*l3), 79, 0.2);
    bool thickness = false;
    for (const PolarDrawLog::Text& x : t.log.texts)
        thickness = thickness || (x.text.rfind("Spessore max 11.99% al 31.9% della corda", 0) == 0 && x.y == 13);
    EXPECT_TRUE(thickness);
}

TEST(PolarPages, EveryPageRendersToPngAndPdf)
{
    test::TempDir temp;
    // VELMORA_PAGES_DIR keeps the pages for a look.
    const char* keep = std::getenv("VELMORA_PAGES_DIR");
    const std::filesystem::path dir = keep ? std::filesystem::path(keep) : temp.Path();
    for (int kind : {3, 4, 5, 7}) {
        SCOPED_TRACE(kind);
        const CDocumentContent doc = kind == 5 ? ReDocument(true, {100000, 200000, 500000}) : AlphaDocument(kind, 5);
        const std::filesystem::path pdf = dir / ("kind" + std::to_string(kind) + ".pdf");
        // 279 x 204 mm at 254 units per inch is 10 units per millimetre, the same 2790 x 2040 area
        // as the image, so one frame serves both devices.
        auto file = CCairoDevice::CreatePdf(pdf, 279, 204, kUnitsPerMm * 25.4);
        ASSERT_TRUE(file);
        const int pages = CPolarGraphs::PageCount(kind);
        for (int page = 1; page <= pages; ++page) {
            auto image = CCairoDevice::CreateImage(2790, 2040);
            CDrawingFrame frame = PrinterLikeFrame();
            CPolarGraphs(doc, *image, frame).DrawPolars(page);
            const std::string png = "kind" + std::to_string(kind) + "-" + std::to_string(page) + ".png";
            ASSERT_TRUE(image->WritePng(dir / png));
            // Something was drawn in the graph area.
            int dark = 0;
            // Samples every fifth pixel from 59.5 mm down, 240 x 460 in all. The test looks at the
            // red channel alone, so pure red curves don't count, and a pixel without a value
            // counts as white.
            for (int y = 600; y < 1800; y += 5)
                for (int x = 200; x < 2500; x += 5)
                    dark += image->GetPixel(x, y).value_or(CDeviceColor{255, 255, 255}).r < 200;
            EXPECT_GT(dark, 500) << png;
            CPolarGraphs(doc, *file, frame).DrawPolars(page);
            file->ShowPage();
        }
        // The PDF must be finished before pdfinfo opens it; the page count then shows that each
        // ShowPage made a page.
        ASSERT_TRUE(file->Finish());
        test::ProgramRun run;
        run.program = "/usr/bin/pdfinfo";
        run.args = {pdf.string()};
        const test::ProgramResult info = test::RunProgram(run);
        const size_t at = info.out.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info.out;
        EXPECT_EQ(std::atoi(info.out.c_str() + at + 6), pages);
    }
}

}  // namespace
}  // namespace velmora
