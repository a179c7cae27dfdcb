// The panel windows' first pages, loaded from real panel files on a real archive and drawn
// headless: every kind leaves its parts on the page (kept as PNG with VELMORA_KEEP_SCREENSHOTS),
// and the sheet pages dumped through the kernel's DXF module read back with ezdxf as one
// polyline per contour, closed where the contour is, within the placed parts' extents.
#include "render/panel_sheets.h"

#include "render_fixture.h"
#include "support/panel_files.h"
#include "support/program_runner.h"
#include "support/sheet_dxf_dump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class PanelDocumentRender : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        fs::create_directories(m_program.Path() / "Panels");
        SaveTestRibbedPanel("Ala", m_naca, m_clarky, 10);
        SaveTestFoamPanel("Nucleo", m_naca, m_clarky);
        CPannello_Pol_Cnc cnc;
        FillTestPanel(cnc, "Cnc", m_naca, m_clarky, {});
        ASSERT_TRUE(cnc.SavePan());
    }

    std::unique_ptr<CDocumentContent> OpenPanel(int kind, const std::string& name)
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.FileName = name;
        auto doc = std::make_unique<CDocumentContent>(r);
        EXPECT_TRUE(doc->Load()) << kind << " " << name;
        return doc;
    }

    // The first page on the screen at 2 pixels per millimetre; the number of dark pixels.
    long DrawFirstPage(CDocumentContent& doc, const std::string& png)
    {
        const CSheetPage* page = doc.CurrentPage();
        if (!page)
            return 0;
        const int w = static_cast<int>(page->m_dWidth * 2) + 10, h = static_cast<int>(page->m_dHeight * 2) + 10;
        auto image = CCairoDevice::CreateImage(w, h);
        CDrawingFrame frame;
        frame.SetPage({page->m_dWidth, page->m_dHeight});
        frame.SetupDrawingArea(doc.Kind(), w, h, false);
        PanelDrawOptions o;
        o.kind = doc.Kind();
        o.sheetCount = doc.PageCount;
        CPanelSheets sheets(*image, frame, page, o);
        if (doc.Kind() == 12)
            sheets.DrawRibbedPlanform();
        else if (doc.Kind() == 16)
            sheets.DrawFoamPlanform();
        else
            sheets.DrawPanelSheets();
        image->Flush();
        image->WritePng(m_dir / png);  // kept by the fixture when asked
        long dark = 0;
        for (std::uint32_t p : image->Snapshot().pixels)
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160 ? 1 : 0;
        return dark;
    }

    TempProgramFolder m_program;
};

TEST_F(PanelDocumentRender, EveryPanelWindowDrawsItsFirstPage)
{
    struct Case {
        int kind;
        const char* panel;
    } cases[] = {{12, "Ala"}, {13, "Ala"}, {14, "Ala"}, {15, "Ala"}, {16, "Nucleo"}, {17, "Nucleo"}, {18, "Nucleo"},
                     {18, "Cnc"},  {19, "Nucleo"}};
    for (const Case& c : cases) {
        auto doc = OpenPanel(c.kind, c.panel);
        const long dark = DrawFirstPage(*doc, "panel_kind" + std::to_string(c.kind) + "_" + c.panel + ".png");
        EXPECT_GT(dark, 500) << c.kind << " " << c.panel;
    }
}

TEST_F(PanelDocumentRender, SheetPagesReadBackFromDxfAsOnePolylinePerContour)
{
    for (int kind : {13, 15, 17}) {
        auto doc = OpenPanel(kind, kind == 17 ? "Nucleo" : "Ala");
        const CSheetPage* page = doc->CurrentPage();
        ASSERT_NE(page, nullptr);
        int contours = 0;
        for (int i = 0; i < page->m_items.GetSize(); ++i)
            for (int c = 0; c < page->m_items.GetAt(i)->m_contours.GetSize(); ++c)
                contours += page->m_items.GetAt(i)->m_contours.GetAt(c)->GetSize() >= 2 ? 1 : 0;
        const fs::path dxf = m_dir / ("sheet" + std::to_string(kind) + ".dxf");
        SheetDumpExtents placed;
        ASSERT_TRUE(DumpSheetPageDxf(*page, dxf, &placed)) << kind;
        ProgramRun run;
        run.program = VELMORA_PYTHON;
        run.args = {VELMORA_EZDXF_POLYLINES, dxf.string()};
        const ProgramResult r = RunProgram(run);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        std::string word;
        int polylines = 0, closed = 0, audit = -1;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        while (lines >> word) {
            if (word == "AUDIT") {
                int fixes = 0;
                lines >> audit >> fixes;
            } else if (word == "POLYLINE") {
                int n = 0, c = 0;
                lines >> n >> c;
                ++polylines;
                closed += c;
            } else if (word == "EXTENTS") {
                lines >> x0 >> y0 >> x1 >> y1;
            }
        }
        EXPECT_EQ(audit, 0) << r.out;
        EXPECT_EQ(polylines, contours) << kind;
        EXPECT_EQ(closed, placed.closed) << kind;
        if (kind != 13) {  // cut contours and template frames are closed outlines
            EXPECT_GT(closed, 0) << kind;
        }
        EXPECT_NEAR(x0, placed.left, 1e-3);
        EXPECT_NEAR(y0, placed.bottom, 1e-3);
        EXPECT_NEAR(x1, placed.right, 1e-3);
        EXPECT_NEAR(y1, placed.top, 1e-3);
        // The parts lie on their page.
        EXPECT_GE(x0, -1e-6);
        EXPECT_LE(x1, page->m_dWidth + 1e-6);
    }
}

}  // namespace
}  // namespace velmora::test
