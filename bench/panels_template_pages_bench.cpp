// links: velmora_panels velmora_test_support
// One keystroke on the foam and CNC template pages, headless, with the root and tip sections of a
// real archive resampled to 1000 points: the ramp page (the ramp limits, then the four templates
// rebuilt with their ramps and blocks), the marker page (markers, fixing holes, name and blocks
// from the templates' base copies) and the CNC placement page (the carriage coupling, the block in
// the machine and the block rectangles under both sections). The preview's paint is measured by
// panels_wizard_bench.
#include "panels/pannello.h"
#include "panels/panel_settings.h"
#include "panels/template_page_rules.h"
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
    p.m_nPreviewMode = -1;
    if (!p.ComputePlanform() || !p.LoadSections() || !p.Recompute())
        return false;
    p.ComputeSheetedOutlines();
    return true;
}

void BM_RampKeystroke(benchmark::State& state)
{
    TheArchive();
    CPannello_Pol p;
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    CDialOpzioniFiloCaldo wire;
    BuildTemplatesForNext(p, wire);
    p.m_nPreviewMode = 0;
    CRampValues v = ReadRampValues(p);
    v.leadingType = 1;
    v.trailingType = 2;
    state.counters["points"] = p.SectionOutline[0].GetSize();
    int typed = 0;
    for (auto _ : state) {
        v.upperStart[0] = 5.0 + (++typed % 10);
        ApplyRampValues(p, v);
        p.PreviewTemplates();
    }
}
BENCHMARK(BM_RampKeystroke)->Unit(benchmark::kMillisecond);

void BM_MarkerKeystroke(benchmark::State& state)
{
    TheArchive();
    CPannello_Pol p;
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    BuildTemplatesForNext(p, CDialOpzioniFiloCaldo());
    p.m_nPreviewMode = 0;
    p.PreviewTemplates();
    SaveTemplateBases(p);
    int typed = 0;
    for (auto _ : state) {
        p.NumMarcatori = 5 + (++typed % 10);
        PreviewMarkerStage(p);
    }
}
BENCHMARK(BM_MarkerKeystroke)->Unit(benchmark::kMillisecond);

void BM_CncPlacementKeystroke(benchmark::State& state)
{
    TheArchive();
    CPannello_Pol_Cnc p;
    if (!Load(p)) {
        state.SkipWithError("panel not loaded");
        return;
    }
    p.PreviewLighteningHoles(-1);
    p.m_nPreviewMode = 0;
    p.SavePreviewBases();
    const double h[2] = { 25.0, 25.0 };
    int typed = 0;
    std::string message;
    for (auto _ : state) {
        const double d[2] = { 50.0 + (++typed % 50), 0.0 };
        ApplyCncPlacement(p, 50.0, h, d, PlacementFocus::Root, false);
        benchmark::DoNotOptimize(DrawMachinePlacement(p, &message));
    }
}
BENCHMARK(BM_CncPlacementKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
