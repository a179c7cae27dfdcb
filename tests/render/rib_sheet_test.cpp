// The interpolated-rib sheet (kind 10) and the section comparison (kind 6) of real archive
// sections: where their ink lands on a headless image, their texts in a PDF, and the sheet's
// DXF export read back by ezdxf.
#include "render_fixture.h"

#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct Chain {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// Each polyline of a file as ezdxf reads it: its vertex count, whether it is closed (flag 70
// bit 1) and its extents; the audit finds no error.
struct ReadPolyline {
    int vertices = 0;
    bool closed = false;
    Chain box;
};

std::vector<ReadPolyline> PolylinesWithFlags(const fs::path& file)
{
    ProgramRun run;
    run.program = VELMORA_PYTHON;
    run.args = {VELMORA_EZDXF_POLYLINES, file.string()};
    ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<ReadPolyline> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "AUDIT") {
            int errors = -1;
            in >> errors;
            EXPECT_EQ(errors, 0);
        } else if (kind == "POLYLINE") {
            ReadPolyline p;
            int closed = 0;
            in >> p.vertices >> closed >> p.box.xmin >> p.box.ymin >> p.box.xmax >> p.box.ymax;
            p.closed = closed != 0;
            EXPECT_TRUE(std::isfinite(p.box.xmin) && std::isfinite(p.box.ymin) && std::isfinite(p.box.xmax) &&
                        std::isfinite(p.box.ymax));
            out.push_back(p);
        }
    }
    return out;
}

std::vector<Chain> Polylines(const fs::path& file)
{
    std::vector<Chain> out;
    for (const ReadPolyline& p : PolylinesWithFlags(file))
        out.push_back(p.box);
    return out;
}

CDrawingFrame Frame(int kind, double pxPerMm)
{
    CDrawingFrame frame;
    frame.SetPage({kPageW, kPageH});
    frame.SetupDrawingArea(kind, static_cast<int>(kPageW * pxPerMm) + 10, static_cast<int>(kPageH * pxPerMm) + 10,
                           false);
    return frame;
}

class RibSheet : public RenderTest {
protected:
    // A sheet of `count` ribs of a wing from Clark Y to NACA 2412, every rib `chord(i)` mm.
    CDocumentRequest Sheet(int count, double (*chord)(int))
    {
        CDocumentRequest r;
        r.Kind = 10;
        r.SectionName = "wing";
        r.RootName = m_clarky;
        r.TipName = m_naca;
        r.RootChord = chord(0);
        r.TipChord = chord(count - 1);
        r.RibCount = count;
        r.SheetRibCount = count;
        r.LineWidth = 0.3;
        r.ShowInfo = 1;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<size_t>(i);
            r.SlotRib[k] = i;
            r.SlotChord[k] = chord(i);
            r.SlotHeight[k] = 20.0;
        }
        return r;
    }

    std::unique_ptr<CCairoDevice> Draw(CDocumentContent& doc, int page, const std::string& png)
    {
        CDrawingFrame frame = Frame(10, 4.0);
        auto image = CCairoDevice::CreateImage(static_cast<int>(kPageW * 4) + 10, static_cast<int>(kPageH * 4) + 10);
        CSectionPages pages(doc, *image, frame, nullptr);
        EXPECT_EQ(pages.DrawInterpolatedRibSheet({.page = page}), page);
        image->Flush();
        image->WritePng(m_dir / png);
        return image;
    }

    bool ExportSheet(CDocumentContent& doc, int page, const fs::path& file)
    {
        CDxfExport sink;
        if (!sink.Begin(file, CDxfExport::Mode::Dxf, doc.Request().SectionName, doc.Request().SlotChord[0]))
            return false;
        CDrawingFrame frame = Frame(10, 2.0);
        auto image = CCairoDevice::CreateImage(16, 16);
        CSectionPages pages(doc, *image, frame, &sink);
        pages.DrawInterpolatedRibSheet({.page = page, .exporting = true});
        return sink.End(nullptr, doc.Request().SlotChord[0]);
    }
};

TEST_F(RibSheet, FortyRibsAreExportedEachAtItsOwnOrigin)
{
    CDocumentRequest r = Sheet(40, [](int i) { return 69.0 - i; });
    for (size_t i = 0; i < 40; ++i) {
        r.SlotX[i] = 5.0 + static_cast<double>(i % 4) * 72.0;
        r.SlotY[i] = 12.0 + static_cast<double>(i / 4) * 19.0;
    }
    r.RibAddOnFlags[1] = 1;  // a straight leading-edge cut and a trailing-edge cut on every rib
    r.RibAddOnFlags[0] = 1;
    r.EdgeSizes = {3.0, 3.0, 6.0};
    auto doc = Open(r);
    Draw(*doc, 1, "kind10_page1.png");
    Draw(*doc, 2, "kind10_page2.png");
    const fs::path dxf = m_dir / "sheet.dxf";
    ASSERT_TRUE(ExportSheet(*doc, 1, dxf));
    const std::vector<Chain> chains = Polylines(dxf);
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE("rib " + std::to_string(i + 1));
        const double x = r.SlotX[i], y = kPageH - r.SlotY[i];
        int found = 0;
        for (const Chain& c : chains)
            if (std::fabs(c.xmin - x) < 0.01 && std::fabs(c.xmax - c.xmin - r.SlotChord[i]) < 0.01 && c.ymin < y &&
                c.ymax > y)
                ++found;
        EXPECT_EQ(found, 1) << "an outline as wide as the rib's chord, at its origin";
    }
    // The cut contours: within each rib's place, its chains run from its leading-edge cut to
    // its trailing-edge cut.
    ASSERT_TRUE(ExportSheet(*doc, 2, m_dir / "sheet2.dxf"));
    const std::vector<Chain> cut = Polylines(m_dir / "sheet2.dxf");
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE("contour " + std::to_string(i + 1));
        const double x = r.SlotX[i], y = kPageH - r.SlotY[i];
        double xmin = 1e9, xmax = -1e9;
        for (const Chain& c : cut)
            if (c.xmin > x - 1.0 && c.xmax < x + 70.0 && c.ymin > y - 9.0 && c.ymax < y + 9.0) {
                xmin = std::min(xmin, c.xmin);
                xmax = std::max(xmax, c.xmax);
            }
        EXPECT_NEAR(xmin, x + 3.0, 0.01);
        EXPECT_NEAR(xmax, x + r.SlotChord[i] - 6.0, 0.01);
    }
}

TEST_F(RibSheet, NoseTemplatesWrapTenMillimetresBelowTheTallest)
{
    // Chords of 100 mm (s = 1): templates at x = 15, 50, ... 225; the eighth would reach
    // 260 + 25 + 5 = 290 > 287 and starts the second row. Row 1 at y = 20 + 5 = 25, its tallest
    // (rib 4, 40 mm) 45 high: row 2 at 25 + 45 + 10 = 80.
    CDocumentRequest r = Sheet(9, [](int) { return 100.0; });
    r.SlotHeight[3] = 40.0;
    auto doc = Open(r);
    Draw(*doc, 3, "kind10_page3.png");
    ASSERT_TRUE(ExportSheet(*doc, 3, m_dir / "noses.dxf"));
    const std::vector<Chain> chains = Polylines(m_dir / "noses.dxf");
    ASSERT_EQ(chains.size(), 9u);
    const double expect[9][2] = {{15, 25}, {50, 25}, {85, 25}, {120, 25}, {155, 25}, {190, 25}, {225, 25},
                                 {15, 80}, {50, 80}};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE("template " + std::to_string(i + 1));
        // The frame reaches 10 % of the chord ahead of the leading edge and 4 mm round the nose.
        EXPECT_NEAR(chains[i].xmin, expect[i][0] - 10.0, 1e-3);
        EXPECT_NEAR(chains[i].xmax, expect[i][0] + 12.5, 1e-3);
        EXPECT_LT(chains[i].ymin, kPageH - expect[i][1]);
        EXPECT_GT(chains[i].ymax, kPageH - expect[i][1]);
        EXPECT_LT(chains[i].ymax - chains[i].ymin, 30.0);
    }
}

// Twelve ribs of an open trailing edge (NACA 2412, 0.25 % of the chord: 0.4 to 0.7 mm), with and
// without the edge cuts: every page's export is one closed polyline per rib outline, cut
// contour or nose template, and nothing of them is left open.
TEST_F(RibSheet, TwelveRibsExportOneClosedPolylinePerRibOnEveryPage)
{
    for (int cuts : {0, 1}) {
        CDocumentRequest r = Sheet(12, [](int i) { return 270.0 - 10.0 * i; });
        r.RootName = r.TipName = m_naca;
        for (size_t i = 0; i < 12; ++i) {
            r.SlotX[i] = 5.0;
            r.SlotY[i] = 8.0 + static_cast<double>(i) * 16.0;
        }
        r.RibAddOnFlags[1] = cuts;
        r.RibAddOnFlags[0] = cuts;
        r.EdgeSizes = {3.0, 3.0, 6.0};
        auto doc = Open(r);
        for (int page : {1, 2, 3}) {
            SCOPED_TRACE("cuts " + std::to_string(cuts) + " page " + std::to_string(page));
            const fs::path dxf = m_dir / ("twelve" + std::to_string(cuts) + std::to_string(page) + ".dxf");
            ASSERT_TRUE(ExportSheet(*doc, page, dxf));
            const std::vector<ReadPolyline> read = PolylinesWithFlags(dxf);
            int closed = 0;
            for (const ReadPolyline& p : read)
                closed += p.closed ? 1 : 0;
            std::printf("cuts %d page %d: %zu polylines, %d closed\n", cuts, page, read.size(), closed);
            if (page == 3) {
                EXPECT_EQ(read.size(), 12u);
                EXPECT_EQ(closed, 12);
                continue;
            }
            // Page 1 adds the edge cuts as open lines across the rib; page 2 is the cut contours
            // alone, from the leading-edge cut to the trailing-edge cut.
            EXPECT_EQ(read.size(), page == 2 || !cuts ? 12u : 36u);
            EXPECT_EQ(closed, 12);
            for (size_t i = 0; i < 12; ++i) {
                SCOPED_TRACE("rib " + std::to_string(i + 1));
                const double chord = r.SlotChord[i], y = kPageH - r.SlotY[i];
                const double left = r.SlotX[i] + (page == 2 && cuts ? 3.0 : 0.0);
                const double right = r.SlotX[i] + chord - (page == 2 && cuts ? 6.0 : 0.0);
                int found = 0;
                for (const ReadPolyline& p : read)
                    if (p.closed && std::fabs(p.box.xmin - left) < 0.01 && std::fabs(p.box.xmax - right) < 0.01 &&
                        p.box.ymin < y && p.box.ymax > y)
                        ++found;
                EXPECT_EQ(found, 1);
            }
        }
    }
}

class Comparison : public RenderTest {};

TEST_F(Comparison, TwoSectionsLegendAndScale)
{
    CDocumentRequest r;
    r.Kind = 6;
    r.LineWidth = 0.3;
    r.CompareShow = {1, 1, 0, 0, 0};
    r.SeriesNames[0] = m_naca;
    // 50 letters, the 39th and 40th two bytes long: the legend keeps 40 letters, never half of one.
    r.SeriesNames[1] = std::string(38, 'x') + "\xC3\xA8\xC3\xA9" + std::string(10, 'y');
    r.CompareExtra = {0x0000FF, 0xFF0000, 0, 0, 0};
    auto doc = Open(r);
    ASSERT_FALSE(doc->CompareOutline[0].IsEmpty());

    CDrawingFrame frame = Frame(6, 4.0);
    auto image = CCairoDevice::CreateImage(static_cast<int>(kPageW * 4) + 10, static_cast<int>(kPageH * 4) + 10);
    DrawSectionComparison(*doc, *image, frame);
    image->Flush();
    image->WritePng(m_dir / "kind6.png");
    // The sample lines at legend y + 2: 17 + 2 and 17 + 13 + 2.
    const CDeviceImage snap = image->Snapshot();
    std::vector<double> rows;
    const int x0 = static_cast<int>((kPageW / 2 + 20) * 4 + 5), x1 = static_cast<int>((kPageW / 2 + 60) * 4 + 5);
    for (int y = 5; y < 60 * 4; ++y) {
        int ink = 0;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = snap.pixels[static_cast<size_t>(y) * snap.width + x];
            ink += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) < 3 * 128 ? 1 : 0;
        }
        if (ink > (x1 - x0) / 2 && (rows.empty() || (y - 5) / 4.0 - rows.back() > 1.0))
            rows.push_back((y - 5) / 4.0);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0], 19.0, 0.5);
    EXPECT_NEAR(rows[1], 32.0, 0.5);
    // The section from x 10 at (287 - 30) / 100 mm per percent: its trailing edge at 267.
    double left = 0, right = 0;
    ASSERT_TRUE(InkExtent(*image, 4.0, 70.0, 190.0, left, right));
    EXPECT_NEAR(left, 10.0, 0.5);
    EXPECT_NEAR(right, 10.0 + (kPageW - 30.0), 0.5);

    // The legend's texts, as a PDF reader finds them.
    const fs::path pdf = m_dir / "kind6.pdf";
    {
        auto device = CCairoDevice::CreatePdf(pdf, kPageW, kPageH, 254.0);
        CDrawingFrame paper;
        paper.SetPage({kPageW, kPageH});
        paper.SetupDrawingArea(6, static_cast<int>(kPageW * 10) + 10, static_cast<int>(kPageH * 10) + 10, false);
        DrawSectionComparison(*doc, *device, paper);
        ASSERT_TRUE(device->Finish());
    }
    ProgramRun run;
    run.program = "/usr/bin/pdftotext";
    run.args = {pdf.string(), "-"};
    const std::string text = RunProgram(run).out;
    EXPECT_NE(text.find(std::string(38, 'x') + "\xC3\xA8\xC3\xA9 ="), std::string::npos) << text;
    EXPECT_EQ(text.find("xy"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC3\xA9y"), std::string::npos) << text;
    EXPECT_NE(text.find("Confronto fra :"), std::string::npos) << text;
    EXPECT_NE(text.find(m_naca + " ="), std::string::npos) << text;
}

TEST(FirstLetters, CutsLettersNotBytes)
{
    EXPECT_EQ(FirstLetters("abc", 40), "abc");
    EXPECT_EQ(FirstLetters("\xC3\xA8\xE2\x82\xAC" "a", 2), "\xC3\xA8\xE2\x82\xAC");
    EXPECT_EQ(FirstLetters("ab", 0), "");
}

}  // namespace
}  // namespace velmora::test
