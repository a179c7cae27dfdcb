// links: velmora_render velmora_test_support
// The panel windows of a 40-rib ribbed panel on a real archive: one page of its cut-contour
// sheets drawn as printed onto an A3 image of 300 dpi (goal: under 200 ms), and the opening of
// its rib sheets window headless, recompute, layout and first draw included (goal: under 2 s).
#include "document/document_content.h"
#include "render/panel_sheets.h"
#include "platform/device/cairo_device.h"
#include "shared/database/database.h"
#include "support/panel_files.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace velmora;

constexpr double kA3W = 420.0, kA3H = 297.0;
constexpr int kRibs = 40;

// The archive with the two sections and the panel's file, for the life of the program.
struct World {
    test::TempProgramFolder program;
    test::RecordingReporter quiet;
    test::TempDir dir{"velmora-bench"};
    CDatabase db;
    bool open = false;
    World()
    {
        const auto file = dir / "Velmora.mdb";
        open = CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql") && OpenAccessDatabase(&db, file);
        if (!open)
            return;
        g_pDatabase = &db;
        std::vector<std::string> names;
        for (const char* f : {"pyaero/NACA0012.txt", "pyaero/clarky.dat"}) {
            CProfilo s;
            s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / f, false, true, false);
            s.Save(-1, -1, &db);
            names.push_back(s.m_name);
        }
        std::filesystem::create_directories(program.Path() / "Panels");
        open = test::SaveTestRibbedPanel("Banco", names[0], names[1], kRibs);
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

std::unique_ptr<CDocumentContent> Open(int kind)
{
    CDocumentRequest r;
    r.Kind = kind;
    r.FileName = "Banco";
    auto doc = std::make_unique<CDocumentContent>(r);
    if (!doc->Load())
        return nullptr;
    return doc;
}

// The current page of the document as printed: page 1 of the print onto the device.
void DrawPrinted(CDocumentContent& doc, CCairoDevice& device)
{
    const int saved = device.SaveDC();
    device.SetMapMode(MapMode::Anisotropic);
    device.SetWindowExt(254, 254);  // 0.1 mm units onto 300 dpi pixels
    device.SetViewportExt(300, -300);
    CDrawingFrame frame;
    const CSheetPage* page = doc.CurrentPage();
    frame.SetPage({page->m_dWidth, page->m_dHeight});
    frame.SetupDrawingArea(doc.Kind(), 0, 0, true);
    PanelDrawOptions o;
    o.kind = doc.Kind();
    o.printing = true;
    o.sheetCount = doc.PageCount;
    o.tiling.paperWidth = kA3W;
    o.tiling.paperHeight = kA3H;
    o.tiling.landscape = true;
    CPanelSheets(device, frame, page, o).DrawPanelSheets();
    device.RestoreDC(saved);
    device.Flush();
}

void BM_DrawContourSheetPageOnA3At300Dpi(benchmark::State& state)
{
    if (!TheWorld().open) {
        state.SkipWithError("no archive or panel");
        return;
    }
    auto doc = Open(15);
    if (!doc || !doc->CurrentPage()) {
        state.SkipWithError("the cut-contour sheets did not open");
        return;
    }
    auto image = CCairoDevice::CreateImage(4961, 3508, {255, 255, 255}, 300.0);
    // Correctness first: the page's parts leave ink on the paper.
    DrawPrinted(*doc, *image);
    const CDeviceImage snap = image->Snapshot();
    long dark = 0;
    for (std::uint32_t p : snap.pixels)
        dark += ((p >> 8) & 0xFF) < 128 ? 1 : 0;
    if (dark == 0) {
        state.SkipWithError("nothing drawn");
        return;
    }
    for (auto _ : state) {
        image->FillSolidRect({0, 0, 4961, 3508}, {255, 255, 255});
        DrawPrinted(*doc, *image);
    }
}
BENCHMARK(BM_DrawContourSheetPageOnA3At300Dpi)->Unit(benchmark::kMillisecond);

void BM_OpenRibSheetsWindow(benchmark::State& state)
{
    if (!TheWorld().open) {
        state.SkipWithError("no archive or panel");
        return;
    }
    auto image = CCairoDevice::CreateImage(1200, 850);
    for (auto _ : state) {
        auto doc = Open(13);
        if (!doc || !doc->CurrentPage()) {
            state.SkipWithError("the rib sheets did not open");
            return;
        }
        // The first draw on the screen.
        CDrawingFrame frame;
        frame.SetPage({doc->CurrentPage()->m_dWidth, doc->CurrentPage()->m_dHeight});
        frame.SetupDrawingArea(13, 1200, 850, false);
        PanelDrawOptions o;
        o.kind = 13;
        o.sheetCount = doc->PageCount;
        CPanelSheets(*image, frame, doc->CurrentPage(), o).DrawPanelSheets();
        image->Flush();
    }
}
BENCHMARK(BM_OpenRibSheetsWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
