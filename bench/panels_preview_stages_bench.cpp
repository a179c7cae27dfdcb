// links: velmora_panels velmora_test_support
// The preview stages of two panels on sections from a real archive, each a full build (preview
// build mode -1) of the last stage, which runs every stage before it: a 30-rib ribbed panel with
// every rib part (sheeting, strips, three spars, two holes, tabs) followed by the cut contours of
// its 30 ribs, and the CNC foam core of the panel-file tests with its spar and two holes. Most of
// the time goes into the region kernel's booleans and offsets.
#include "panels/pannello.h"
#include "panels_bench_archive.h"
#include "support/panel_builder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

constexpr int kRibs = 30;

bench::PanelArchive& TheArchive()
{
    static bench::PanelArchive archive { "pyaero/NACA0012.txt", "pyaero/clarky.dat" };
    return archive;
}

void Stations(CPannello& p)
{
    p.NumCentine = kRibs;
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
}

void ClearDrawings(CPannelloBase& p)
{
    for (CSheetItem* item : { &p.PlanformDrawing, &p.RibDrawing[0], &p.RibDrawing[1] }) {
        item->m_contours.RemoveAll();
        item->m_labels.RemoveAll();
    }
}

void BM_RibPanelPreviewStagesAndCutContours(benchmark::State& state)
{
    bench::PanelArchive& a = TheArchive();
    CPannello p;
    test::FillRibbedPanel(p, "Banco");
    p.SetPanelsFolder(a.program.Path() / "Panels");
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    Stations(p);
    if (!a.open || !p.LoadSections()) {
        state.SkipWithError("no archive or sections");
        return;
    }
    p.ComputeSheetedOutlines();
    p.ComputeLeadingEdgeStripEnd(0);
    p.ComputeLeadingEdgeStripEnd(1);
    p.ComputeTrailingEdges();
    p.ComputeSparGeometry();
    p.ComputeBuildingTabs();
    CPanelSheet& contours = p.Sheets[2];
    for (auto _ : state) {
        ClearDrawings(p);
        p.m_nPreviewMode = -1;
        p.PreviewTabs();
        contours.Items.RemoveAll();
        contours.Pages.RemoveAll();
        benchmark::DoNotOptimize(p.ArrangeContourSheets());
    }
    if (contours.Items.GetSize() != kRibs)
        state.SkipWithError("not every rib got its cut contour");
}
BENCHMARK(BM_RibPanelPreviewStagesAndCutContours)->Unit(benchmark::kMillisecond);

void BM_CncPanelPreviewStages(benchmark::State& state)
{
    bench::PanelArchive& a = TheArchive();
    CPannello_Pol_Cnc p;
    test::FillCncPanel(p);
    p.SetPanelsFolder(a.program.Path() / "Panels");
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    if (!a.open || !p.ComputePlanform() || !p.LoadSections()) {
        state.SkipWithError("no archive or sections");
        return;
    }
    p.ComputeSheetedOutlines();
    p.ComputeSparGeometry();
    for (auto _ : state) {
        ClearDrawings(p);
        p.m_nPreviewMode = -1;
        p.PreviewLighteningHoles(-1);
        benchmark::DoNotOptimize(p.RibDrawing[0].m_contours.GetSize());
    }
}
BENCHMARK(BM_CncPanelPreviewStages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
