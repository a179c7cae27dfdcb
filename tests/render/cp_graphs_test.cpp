// The Cp window's pages drawn headless at 10 device units per millimetre: the graph axes, the
// Cp vectors and the rotated section where the page geometry puts them, curves kept inside the
// grid, a request without frames, and every page to PNG and PDF.
#include "render/cp_graphs.h"

#include "platform/device/cairo_device.h"
#include "platform/text_format.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

constexpr double kUnitsPerMm = 10.0;

CDrawingFrame PrinterLikeFrame()
{
    CDrawingFrame frame;
    frame.SetPage({kGraphPageWidthMm, kGraphPageHeightMm});
    frame.SetupDrawingArea(3, 2790, 2040, false);
    return frame;
}

// A two-block file of seven header lines: the upper surface running into the wake to x = 2.
const char* kDump =
    "#\n#\n#\n#\n#\n#\n#\n 0.01 0.002\n 0.5 0.004\n 1.0 0.01\n 1.5 0.012\n 2.0 0.014\n\n"
    " 0.01 0.001\n 0.5 0.003\n 1.0 0.008\n 2.0 0.01\n";

class CpGraphs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loop from the trailing edge over the upper surface to the nose (Cp = 1) and back.
        dir.Write("a.cp", "# x Cp\n 1.0 0.2\n 0.5 -0.6\n 0.1 -1.5\n 0.0 1.0\n 0.1 0.1\n 0.5 0.0\n 1.0 0.2\n");
        dir.Write("a.dump", kDump);
        r.Kind = 11;
        r.SectionName = "NACA 2412";
        r.Reynolds = 500000;
        r.ConditionsText = " - Mach=0.0000 - NCrit=9.00";
        r.CpSectionFile = (test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat").string();
        r.CpCaseCount = 2;
        r.CpAlpha[0] = 0.0;
        r.CpAlpha[1] = 10.0;
        for (size_t c = 0; c < 2; ++c) {
            r.CpFiles[0][c] = (dir / "a.cp").string();
            for (size_t list = 1; list < 10; ++list)
                r.CpFiles[list][c] = (dir / "a.dump").string();
        }
        r.CpShow.fill(1);
        r.CpShow[2] = 0;  // no Ct
    }
    CpDrawLog Draw(CDocumentContent& doc, int page, int kind)
    {
        auto dev = CCairoDevice::CreateImage(2790, 2040);
        CDrawingFrame frame = PrinterLikeFrame();
        CCpGraphs g(doc, *dev, frame);
        CpDrawLog log;
        g.SetLog(&log);
        drawn = g.DrawCpGraphs(page, kind);
        return log;
    }
    static const CpDrawLog::Text* Find(const CpDrawLog& log, const std::string& text)
    {
        for (const auto& t : log.texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

    test::TempDir dir;
    CDocumentRequest r;
    int drawn = 0;
};

TEST_F(CpGraphs, CpGraphAxes)
{
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    const CpDrawLog log = Draw(doc, 1, kCpPageCp);
    EXPECT_EQ(doc.CpGraphKind, kCpPageCp);
    const auto* top = Find(log, "-2.0");
    const auto* bottom = Find(log, "1.0");
    ASSERT_TRUE(top && bottom);
    EXPECT_NEAR(top->y, 40 - 2.5, 1e-9);
    EXPECT_NEAR(bottom->y, 183 - 2.5, 1e-9);
    const auto* x0 = Find(log, "0.00");
    const auto* x15 = Find(log, "1.50");
    ASSERT_TRUE(x0 && x15);
    EXPECT_NEAR(x0->x, 16, 1e-9);
    EXPECT_NEAR(x15->x, 258, 1e-9);
    // The loop: green over the upper surface, then blue; the trailing edge x/c = 1 at 2/3.
    int green = 0, blue = 0;
    for (const auto& l : log.lines) {
        if (l.colour == CDeviceColor{0, 128, 0} && l.points.size() == 4) {
            ++green;
            EXPECT_NEAR(l.points[0].x, 16 + 242.0 * 2 / 3, 1e-9);
            EXPECT_NEAR(l.points[3].y, 183 - (1.0 - 1.0) * 143 / -3.0, 1e-9);  // Cp = 1 at the bottom
        }
        if (l.colour == CDeviceColor{0, 0, 255} && l.points.size() == 3)
            ++blue;
    }
    EXPECT_EQ(green, 1);
    EXPECT_EQ(blue, 1);
    EXPECT_NE(Find(log, "Re = 500000"), nullptr);
    EXPECT_NE(Find(log, "Mach=0.0000 - NCrit=9.00"), nullptr);
}

TEST_F(CpGraphs, WakeCurvesAreClippedToTheGrid)
{
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    const CpDrawLog log = Draw(doc, 1, kCpPageDeltaStar);
    EXPECT_NEAR(log.clipLeft, 16, 1e-9);
    EXPECT_NEAR(log.clipRight, 258, 1e-9);
    // The wake point x = 2 lies beyond the grid: the device clip keeps it off the page there.
    auto dev = CCairoDevice::CreateImage(2790, 2040);
    CDrawingFrame frame = PrinterLikeFrame();
    CCpGraphs g(doc, *dev, frame);
    g.DrawCpGraphs(1, kCpPageDeltaStar);
    int coloured = 0;
    for (int x = 2600; x < 2780; x += 2)
        for (int y = 410; y < 1830; y += 2) {
            const auto c = dev->GetPixel(x, y);
            coloured += c && c->g == 128 && c->r == 0 ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);
    EXPECT_FALSE(CpGraphAvailable(doc, kCpPageCt));
    EXPECT_TRUE(CpGraphAvailable(doc, kCpPageRt));
}

TEST_F(CpGraphs, VectorsAndTheRotatedSection)
{
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    CpDrawLog log = Draw(doc, 1, kCpPageVectors);
    // Cp = 1 at the nose: a red arrow of 8 % of the 218 mm chord onto the nose.
    const CpDrawLog::Line* red = nullptr;
    for (const auto& l : log.lines)
        if (l.colour == CDeviceColor{255, 0, 0} && std::fabs(std::hypot(l.points[1].x - l.points[0].x,
                                                                         l.points[1].y - l.points[0].y) -
                                                               17.44) < 0.05)
            red = &l;
    ASSERT_NE(red, nullptr);
    EXPECT_NEAR(red->points[1].x, 50.499, 0.05);  // the head on the nose
    EXPECT_LT(red->points[0].x, red->points[1].x);
    // Eleven free-stream arrows, every 8 mm.
    int blueHeads = 0;
    for (const auto& h : log.heads)
        blueHeads += h.colour == CDeviceColor{0, 0, 255} ? 1 : 0;
    EXPECT_EQ(blueHeads, 11);

    // At 10 degrees the trailing edge lies 17.4 % of chord below the nose.
    log = Draw(doc, 2, kCpPageVectors);
    EXPECT_EQ(drawn, 2);
    const CpDrawLog::Line* outline = nullptr;
    for (const auto& l : log.lines)
        if (l.points.size() > 300)
            outline = &l;
    ASSERT_NE(outline, nullptr);
    double noseY = 0, noseX = 1e9, tailY = 0, tailX = -1e9;
    for (const auto& p : outline->points) {
        if (p.x < noseX) {
            noseX = p.x;
            noseY = p.y;
        }
        if (p.x > tailX) {
            tailX = p.x;
            tailY = p.y;
        }
    }
    EXPECT_NEAR((tailY - noseY) / 218.0, 0.174, 0.003);
    EXPECT_NE(Find(log, "Velmora 2.27c - Orvante software - Pagina 2 di 2"), nullptr);
}

TEST_F(CpGraphs, NoFramesDrawTheHeaderAlone)
{
    r.CpCaseCount = 0;
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    const CpDrawLog log = Draw(doc, 1, kCpPageCp);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(log.texts.size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CpGraphs, EveryPageToPngAndPdf)
{
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    auto pdf = CCairoDevice::CreatePdf(dir / "cp.pdf", kGraphPageWidthMm + 1, kGraphPageHeightMm + 1, 254.0);
    ASSERT_TRUE(pdf);
    for (int kind = 1; kind <= 13; ++kind) {
        SCOPED_TRACE(kind);
        auto dev = CCairoDevice::CreateImage(2790, 2040);
        CDrawingFrame frame = PrinterLikeFrame();
        CCpGraphs g(doc, *dev, frame);
        EXPECT_EQ(g.DrawCpGraphs(1, kind), 1);
        const std::filesystem::path png = dir / StrFormat("cp-%02i.png", kind);
        ASSERT_TRUE(dev->WritePng(png));
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        CDrawingFrame pdfFrame = PrinterLikeFrame();
        CCpGraphs p(doc, *pdf, pdfFrame);
        p.DrawCpGraphs(1, kind);
        pdf->ShowPage();
    }
    EXPECT_TRUE(pdf->Finish());
    EXPECT_GT(std::filesystem::file_size(dir / "cp.pdf"), 1000u);
}

}  // namespace
}  // namespace velmora
