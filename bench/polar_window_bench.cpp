// links: velmora_render velmora_test_support velmora_app_core
//
// The polar windows: loading a kind-3 window of 20 polars of 43 rows each from an archive (one
// header look-up and one prepared point query per polar), drawing each of its five pages with 20
// curves into a 2780 x 2030 image (10 device units per millimetre), and its tables page of 20
// tables.
#include "document/document_content.h"
#include "app/core/polar_tables.h"
#include "document/drawing_frame.h"
#include "platform/device/cairo_device.h"
#include "platform/program_folder.h"
#include "render/polar_graphs.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/ini_settings_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so the store and then the database go before the folder
// that holds their files.
struct Archive {
    test::TempDir dir{"velmora-bench"};
    CDatabase db;
    std::unique_ptr<CIniSettingsStore<CIniFile>> store;
    CDocumentRequest request;
};

// Builds the archive on the first call and hands the same one to each benchmark. They call it
// ahead of their timed loops, so the set-up cost stays out of the results. The heap allocation
// keeps the addresses of db and store valid after the lambda returns, which matters because
// g_pDatabase and the settings store keep pointing at them.
Archive& Filled()
{
    static std::unique_ptr<Archive> archive = [] {
        auto a = std::make_unique<Archive>();
        SetProgramFolder(a->dir.Path());
        a->store = std::make_unique<CIniSettingsStore<CIniFile>>(CIniFile(a->dir / "velmora.INI"));
        SetSettingsStore(a->store.get());
        const auto file = a->dir / "Velmora.mdb";
        if (!CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql") ||
            !OpenAccessDatabase(&a->db, file))
            std::abort();
        g_pDatabase = &a->db;
        CProfilo s;
        if (!s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true) ||
            !s.LoadByName(s.m_name, true, &a->db))
            std::abort();
        // One transaction spans the 20 headers and their 860 points, with a single commit after
        // the loop.
        CDatabaseTransaction all(a->db);
        for (int i = 0; i < 20; ++i) {
            // Runs from 50000 to 525000 in steps of 25000, so no two polars share a value.
            const int re = 50000 + 25000 * i;
            CTablePolariHeader header(&a->db);
            const long id = header.SavePolar(s.m_id, re, 1, nullptr);
            CTablePolariCoordinate points(&a->db);
            for (int k = 0; k <= 42; ++k) {
                // 43 rows from -8 to 13 in half steps: k = 42 gives -8 + 21 = 13.
                const double al = -8 + 0.5 * k;
                // A failed SavePolar is caught here on the first row, before its negative id
                // reaches AddPoint.
                if (id < 0 || !points.AddPoint(id, al, 0.2 + 0.1 * al, 0.008 + 0.0003 * al * al, -0.05))
                    std::abort();
            }
            a->store->WriteInt("Polari", "Checked" + std::to_string(i), 1);
            // Holds the same number as the header saved above, under the index of its Checked key.
            a->store->WriteInt("Polari", "Value" + std::to_string(i), re);
        }
        if (!all.Commit())
            std::abort();
        a->request.Kind = 3;
        a->request.SectionName = s.m_name;
        a->request.SectionId = static_cast<int>(s.m_id);
        // Written to the folder that BM_WriteTablesPage later passes to WritePolarTablesPage.
        a->dir.Write("Polari.thtm", "<html><title>@~@Titolo@~@</title><body>@~@Tabelle@~@</body></html>\n");
        return a;
    }();
    return *archive;
}

void BM_LoadKindThreeWindow(benchmark::State& state)
{
    Archive& a = Filled();
    int rows = 0;
    for (auto _ : state) {
        // A new document each pass makes every Load start from an empty state.
        CDocumentContent doc(a.request);
        doc.Load();
        rows = doc.Polars.PolarRowsFound;
    }
    // Checks the last pass only: 20 polars of 43 rows make 860.
    if (rows != 20 * 43)
        state.SkipWithError("not every row was read");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LoadKindThreeWindow)->Unit(benchmark::kMillisecond);

void BM_DrawKindThreePage(benchmark::State& state)
{
    Archive& a = Filled();
    CDocumentContent doc(a.request);
    doc.Load();
    auto image = CCairoDevice::CreateImage(2790, 2040);
    CDrawingFrame frame;
    frame.SetPage({kGraphPageWidthMm, kGraphPageHeightMm});
    frame.SetupDrawingArea(3, 2790, 2040, false);
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Without this fill, curves from earlier passes would stay under the new ones.
        image->FillSolidRect({0, 0, 2790, 2040}, {255, 255, 255});
        CPolarGraphs(doc, *image, frame).DrawPolars(page);
        // Flushing inside the loop counts pending drawing work in the timed pass.
        image->Flush();
    }
}
// Both ends are included, so pages 1 to 5 are each timed as a separate result.
BENCHMARK(BM_DrawKindThreePage)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_WriteTablesPage(benchmark::State& state)
{
    Archive& a = Filled();
    CDocumentContent doc(a.request);
    // Loaded once, so the loop times only the page writing.
    doc.Load();
    for (auto _ : state)
        if (!WritePolarTablesPage(a.dir.Path(), doc.Title(), doc.Polars, doc.Request()))
            state.SkipWithError("no page");
}
BENCHMARK(BM_WriteTablesPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
