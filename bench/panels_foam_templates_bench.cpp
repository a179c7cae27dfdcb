// links: velmora_panels velmora_test_support
// Foam-core templates of a panel whose root and tip sections are resampled to 1000 points, loaded
// from a real archive: the template lines with the wire and melt allowance, then the four template
// outlines with ramps, marks, fixing holes and labels.
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

void BM_BuildTemplatesAndOutlines(benchmark::State& state)
{
    test::TempProgramFolder program;
    test::RecordingReporter quiet;
    test::TempDir dir("velmora-bench");
    CDatabase db;
    const auto file = dir / "Velmora.mdb";
    if (!CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql") || !OpenAccessDatabase(&db, file)) {
        state.SkipWithError("no archive");
        return;
    }
    CDatabase* previous = g_pDatabase;
    g_pDatabase = &db;
    std::vector<std::string> names;
    for (const char* f : { "aerosandbox_uiuc/naca2412.dat", "pyaero/clarky.dat" }) {
        CProfilo s;
        s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / f, false, true, false);
        s.Save(-1, -1, &db);
        names.push_back(s.m_name);
    }
    CPannello_Pol p;
    p.m_strNome = "Banco";
    p.NomeProfilo0 = names[0];
    p.NomeProfilo1 = names[1];
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.Lunghezza = 800.0;
    p.Incidenza0 = 2.0;
    p.Incidenza1 = -1.0;
    p.DimaD[0] = 30.0;
    p.DimaD[1] = 20.0;
    p.RampaLETipo = 1;
    p.RampaTETipo = 2;
    p.m_nPreviewMode = -1;
    if (!p.ComputePlanform() || !p.LoadSections()) {
        state.SkipWithError("panel not loaded");
        return;
    }
    p.ComputeSheetedOutlines();
    state.counters["points"] = p.SectionOutline[0].GetSize();
    for (auto _ : state) {
        p.BuildTemplates(0.5, 1.0, 1.0);
        p.PreviewTemplates();
        p.PreviewTemplateMarkers();
    }
    g_pDatabase = previous;
    CloseDatabase(&db);
}
BENCHMARK(BM_BuildTemplatesAndOutlines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
