// links: velmora_panels velmora_test_support
// The sheet layout of a ribbed panel: the rib sheets and the cut-contour sheets of a 40-rib panel
// with every rib part (sheeting, strips, three spars, two holes, tabs) on sections from a real
// archive, each build and layout from an empty item list; and the automatic layout alone of 1000
// synthetic items of mixed sizes on A4 landscape.
#include "panels/pannello.h"
#include "panels_bench_archive.h"
#include "support/panel_builder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace velmora;

bench::PanelArchive& TheArchive()
{
    static bench::PanelArchive archive { "pyaero/NACA0012.txt", "pyaero/clarky.dat" };
    return archive;
}

// The panel of the panel-file tests with 40 ribs, its root and tip stages computed.
bool Load(CPannello& p)
{
    bench::PanelArchive& a = TheArchive();
    if (!a.open)
        return false;
    test::FillRibbedPanel(p, "Banco");
    p.SetPanelsFolder(a.program.Path() / "Panels");
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    p.NumCentine = 40;
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
    if (!p.LoadSections())
        return false;
    p.ComputeSheetedOutlines();
    p.ComputeLeadingEdgeStripEnd(0);
    p.ComputeLeadingEdgeStripEnd(1);
    p.ComputeTrailingEdges();
    p.ComputeSparGeometry();
    p.ComputeBuildingTabs();
    for (CPanelSheet& sheet : p.Sheets) {
        sheet.Items.RemoveAll();
        sheet.Pages.RemoveAll();
    }
    return true;
}

int PlacedCount(const CSheetPageList& pages)
{
    int n = 0;
    for (int i = 0; i < pages.GetSize(); ++i)
        n += pages.GetAt(i)->m_items.GetSize();
    return n;
}

void ArrangeOneKind(benchmark::State& state, int slot, bool (CPannello::*arrange)())
{
    // The panel reads its settings files from the temporary program folder.
    TheArchive();
    CPannello p;
    if (!Load(p)) {
        state.SkipWithError("no archive or sections");
        return;
    }
    CPanelSheet& sheet = p.Sheets[slot];
    if (!(p.*arrange)() || sheet.Items.GetSize() != 40 || PlacedCount(sheet.Pages) != 40) {
        state.SkipWithError("the 40 ribs were not all laid out");
        return;
    }
    for (auto _ : state) {
        sheet.Items.RemoveAll();
        sheet.Pages.RemoveAll();
        benchmark::DoNotOptimize((p.*arrange)());
    }
}

void BM_ArrangeRibSheets(benchmark::State& state)
{
    ArrangeOneKind(state, 0, &CPannello::ArrangeRibSheets);
}
BENCHMARK(BM_ArrangeRibSheets)->Unit(benchmark::kMillisecond);

void BM_ArrangeContourSheets(benchmark::State& state)
{
    ArrangeOneKind(state, 2, &CPannello::ArrangeContourSheets);
}
BENCHMARK(BM_ArrangeContourSheets)->Unit(benchmark::kMillisecond);

void BM_ArrangeSheetsAutomatically(benchmark::State& state)
{
    test::TempProgramFolder program;
    CPannello p;
    CSheetItemList items;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(5.0, 160.0);
    for (int i = 0; i < 1000; ++i) {
        CSheetItem& item = *items.GetAt(items.AddNewWithKey(i));
        CContour c;
        c.AddPoint(0.0, 0.0);
        c.AddPoint(size(random), 0.4 * size(random));
        item.m_contours.AddCopy(c);
        item.m_contours.RecalcExtents();
    }
    CSheetPageList pages;
    p.ArrangeSheetsAutomatically(pages, items, 297.0, 210.0);
    if (PlacedCount(pages) != 1000) {
        state.SkipWithError("not every item was placed once");
        return;
    }
    for (auto _ : state) {
        p.ArrangeSheetsAutomatically(pages, items, 297.0, 210.0);
        benchmark::DoNotOptimize(pages.GetSize());
    }
}
BENCHMARK(BM_ArrangeSheetsAutomatically)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
