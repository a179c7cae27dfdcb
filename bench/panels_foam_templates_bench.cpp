// links: velmora_panels velmora_test_support
// Foam-core templates of a panel whose root and tip sections are resampled to 1000 points, loaded
// from a real archive: the template lines with the wire and melt allowance, then the four template
// outlines with ramps, marks, fixing holes and labels; five section-following CNC holes; the kerf
// outlines of a CNC core of 250-point sections.
#include "panels/pannello.h"
#include "panels_bench_archive.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

bench::PanelArchive& TheArchive()
{
    static bench::PanelArchive archive { "aerosandbox_uiuc/naca2412.dat", "pyaero/clarky.dat" };
    return archive;
}

bool Load(CPannelloSchiuma& p)
{
    bench::PanelArchive& a = TheArchive();
    if (!a.open)
        return false;
    p.m_strNome = "Banco";
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.Lunghezza = 800.0;
    p.Incidenza0 = 2.0;
    p.Incidenza1 = -1.0;
    p.DimaD[0] = 30.0;
    p.DimaD[1] = 20.0;
    p.m_nPreviewMode = -1;
    if (!p.ComputePlanform() || !p.LoadSections())
        return false;
    p.ComputeSheetedOutlines();
    return true;
}

void BM_BuildTemplatesAndOutlines(benchmark::State& state)
{
    // The panel reads its settings files from the temporary program folder.
    TheArchive();
    CPannello_Pol p;
    p.RampaLETipo = 1;
    p.RampaTETipo = 2;
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    state.counters["points"] = p.SectionOutline[0].GetSize();
    for (auto _ : state) {
        p.BuildTemplates(0.5, 1.0, 1.0);
        p.PreviewTemplates();
        p.PreviewTemplateMarkers();
    }
}
BENCHMARK(BM_BuildTemplatesAndOutlines)->Unit(benchmark::kMillisecond);

void BM_BuildSectionHoles(benchmark::State& state)
{
    // The panel reads its settings files from the temporary program folder.
    TheArchive();
    CPannello_Pol_Cnc p;
    for (int i = 0; i < 5; ++i) {
        CAlleggerimento h;
        h.SpessBordoPerc = 15.0;
        h.x1_0 = 40.0 + 45.0 * i;
        h.x2_0 = h.x1_0 + 35.0;
        h.x1_1 = 25.0 + 30.0 * i;
        h.x2_1 = h.x1_1 + 24.0;
        p.Alleggerimenti.AddCopy(h);
    }
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    for (auto _ : state) {
        CSheetItem item;
        p.BuildSectionHoles(0, -1, p.SheetedOutline[0], &item, 1, 1.0);
        if (item.m_contours.GetSize() != 5 || item.m_contours.GetAt(4)->GetSize() != 300)
            state.SkipWithError("a hole was not built");
    }
}
BENCHMARK(BM_BuildSectionHoles)->Unit(benchmark::kMillisecond);

void BM_BuildKerfOutlines(benchmark::State& state)
{
    // The panel reads its settings files from the temporary program folder.
    TheArchive();
    CPannello_Pol_Cnc p;
    p.m_nSampleCount = 250;
    p.ModoKerf = 1;
    p.m_Kerf0 = p.m_Kerf1 = 1.0;
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    state.counters["points"] = p.RotatedOutline[0].GetSize();
    for (auto _ : state)
        p.BuildKerfOutlines();
}
BENCHMARK(BM_BuildKerfOutlines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
