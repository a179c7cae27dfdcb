// links: velmora_panels velmora_test_support
// The preview stages of two panels on sections from a real archive, each a full build (preview
// build mode -1) of the last stage, which runs every stage before it: a 30-rib ribbed panel with
// every rib part (sheeting, strips, three spars, two holes, tabs) followed by the cut contours of
// its 30 ribs (built side by side on worker threads), and the CNC foam core of the panel-file tests with its spar and two holes. Most of
// the time goes into the region kernel's booleans and offsets.
#include "panels/pannello.h"
#include "panels_bench_archive.h"
#include "support/panel_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace velmora;

constexpr int kRibs = 30;

bench::PanelArchive& TheArchive()
{
    static bench::PanelArchive archive { "pyaero/NACA0012.txt", "pyaero/clarky.dat" };
    return archive;
}

// The archive's names exist only once it opened (its schema is a build product of the
// resources): without it the bench reports the missing archive instead of reading past them.
bool NameSections(CPannelloBase& p, const bench::PanelArchive& a)
{
    if (!a.open || a.names.size() < 2)
        return false;
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    return true;
}

void Stations(CPannello& p)
{
    p.NumCentine = kRibs;
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
}

// With VELMORA_PANEL_BENCH_DUMP set, every drawing and sheet item the last iteration left is
// written to the file "<that value>.<case>.txt", every coordinate as %.17g, so that two builds of
// the bench can be compared byte for byte.
void DumpItem(std::FILE* f, const char* what, const CSheetItem& item)
{
    std::fprintf(f, "item %s %d offset %.17g %.17g mirror %d %d\n", what, item.m_nKey, item.m_dOffsetX,
        item.m_dOffsetY, item.m_nMirrorX, item.m_nMirrorY);
    for (int c = 0; c < item.m_contours.GetSize(); ++c) {
        const CContour& k = *item.m_contours[c];
        std::fprintf(f, "contour %d pen %d %d %d %d %.17g %.17g closed %d %d markers %d %d %d %d\n", c,
            k.m_nColor, k.m_nOutlineColor, k.m_nPenStyle, k.m_nOutlinePenStyle, k.m_dWidth, k.m_dOutlineWidth,
            k.m_nClosedLoop, k.m_nDrawClosed, k.m_nMarker1, k.m_nMarker2, k.m_nMarker3, k.m_nMarker4);
        for (int i = 0; i < k.GetSize(); ++i)
            std::fprintf(f, "%.17g %.17g\n", k[i]->x, k[i]->y);
    }
    for (int l = 0; l < item.m_labels.GetSize(); ++l) {
        const CTextLabel& t = *item.m_labels.GetAt(l);
        std::fprintf(f, "label \"%s\" %.17g %.17g %.17g %d\n", t.m_strText.c_str(), t.m_anchor.x,
            t.m_anchor.y, t.m_dHeight, t.m_nAlignment);
    }
}

void DumpPanel(const CPannelloBase& p, const char* name)
{
    const char* base = std::getenv("VELMORA_PANEL_BENCH_DUMP");
    if (!base)
        return;
    std::FILE* f = std::fopen((std::string(base) + "." + name + ".txt").c_str(), "w");
    if (!f)
        return;
    DumpItem(f, "planform", p.PlanformDrawing);
    for (int s = 0; s < 3; ++s)
        DumpItem(f, "rib drawing", p.RibDrawing[s]);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < p.Sheets[s].Items.GetSize(); ++i)
            DumpItem(f, ("sheet " + std::to_string(s)).c_str(), *p.Sheets[s].Items.GetAt(i));
    std::fclose(f);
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
    Stations(p);
    if (!NameSections(p, a) || !p.LoadSections()) {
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
    DumpPanel(p, "ribbed");
    if (contours.Items.GetSize() != kRibs)
        state.SkipWithError("not every rib got its cut contour");
}
// The ribs' items are built on worker threads: wall time, and the processor time of them all.
BENCHMARK(BM_RibPanelPreviewStagesAndCutContours)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_CncPanelPreviewStages(benchmark::State& state)
{
    bench::PanelArchive& a = TheArchive();
    CPannello_Pol_Cnc p;
    test::FillCncPanel(p);
    p.SetPanelsFolder(a.program.Path() / "Panels");
    if (!NameSections(p, a) || !p.ComputePlanform() || !p.LoadSections()) {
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
    DumpPanel(p, "cnc");
}
BENCHMARK(BM_CncPanelPreviewStages)->Unit(benchmark::kMillisecond);

} // namespace

// VELMORA_PANEL_THREADS: the threads of the item builds (default: every core), to time the
// panel with 1, 4 or all of them.
int main(int argc, char** argv)
{
    if (const char* threads = std::getenv("VELMORA_PANEL_THREADS"))
        CPannelloBase::SetItemBuildThreads(std::atoi(threads));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
