// links: velmora_render
//
// Page 1 of a 40-rib sheet (ribs of 200 points, chords from 120 to 60 mm, five columns of eight
// rows on an A4 landscape page) drawn on a 3508 x 2480 image device, plain and as the export
// repaint that also hands every chain to the DXF writer (the file written through the atomic
// writer into a temporary folder and put in place each time). The export may add no more than
// half the plain draw's time; the whole export stays well under 100 ms.
#include "document/document_content.h"
#include "platform/device/cairo_device.h"
#include "render/dxf_export.h"
#include "render/section_pages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using namespace velmora;

constexpr int kRibs = 40;
constexpr double kPageW = 297.0, kPageH = 210.0;

// A NACA 0012-like outline of 200 points from the trailing edge over the upper side.
void MakeOutline(CPointArray& a, double camber)
{
    a.RemoveAll();
    for (int i = 0; i < 200; ++i) {
        const double s = i < 100 ? 1.0 - i / 99.0 : (i - 100) / 99.0;
        const double x = 100.0 * (1.0 - std::cos(s * std::numbers::pi)) / 2.0;
        const double xc = x / 100.0;
        const double t = 60.0 * (0.2969 * std::sqrt(xc) - 0.126 * xc - 0.3516 * xc * xc + 0.2843 * xc * xc * xc -
                                 0.1015 * xc * xc * xc * xc);
        const double c = camber * 4.0 * xc * (1.0 - xc);
        a.Add(x, i < 100 ? c + t : c - t, 1);
    }
}

struct Sheet {
    Sheet()
    {
        CDocumentRequest r;
        r.Kind = 10;
        r.SheetRibCount = kRibs;
        r.RibCount = kRibs;
        r.LineWidth = 0.2;
        r.DrawChordLine = 1;
        for (int i = 0; i < kRibs; ++i)
            r.SlotChord[static_cast<size_t>(i)] = 120.0 - 60.0 * i / (kRibs - 1);
        doc = std::make_unique<CDocumentContent>(r);
        for (int i = 0; i < kRibs; ++i) {
            MakeOutline(doc->Outline[static_cast<size_t>(i)], 2.0);
            doc->LeadingEdgeY[static_cast<size_t>(i)] = 0.0;
        }
        frame.SetPage({kPageW, kPageH});
        frame.SetupDrawingArea(10, 3508 + 10, 2480 + 10, false);
        image = CCairoDevice::CreateImage(3508, 2480);
    }
    // Five columns of eight ribs, as the sheet lays them out.
    void Draw(CDxfExport* sink)
    {
        CSectionPages pages(*doc, *image, frame, sink);
        SectionPageOptions o;
        o.exporting = sink != nullptr;
        pages.SetOptions(o);
        for (int i = 0; i < kRibs; ++i) {
            const double chord = doc->Request().SlotChord[static_cast<size_t>(i)];
            const double ox = 5.0 + (i / 8) * 58.0, oy = 15.0 + (i % 8) * 24.0;
            const double s = chord / 100.0 / 2.2;  // the sheet's scale to fit a column
            if (sink) {
                sink->ChordScale = s;
                sink->OriginX = ox;
                sink->OriginY = kPageH - oy;
            }
            pages.DrawRib(ox, oy, s, i);
        }
        image->Flush();
    }
    std::unique_ptr<CDocumentContent> doc;
    CDrawingFrame frame;
    std::unique_ptr<CCairoDevice> image;
};

void BM_SheetPlain(benchmark::State& state)
{
    Sheet sheet;
    for (auto _ : state)
        sheet.Draw(nullptr);
}
BENCHMARK(BM_SheetPlain)->Unit(benchmark::kMillisecond);

void BM_SheetExport(benchmark::State& state)
{
    Sheet sheet;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-render-bench";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        CDxfExport sink;
        if (!sink.Begin(dir / "sheet.dxf", CDxfExport::Mode::Dxf, "sheet", 120.0)) {
            state.SkipWithError("the export file cannot be made");
            break;
        }
        sheet.Draw(&sink);
        if (!sink.End(nullptr, 120.0)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SheetExport)->Unit(benchmark::kMillisecond);

// The export as the view runs it: the repaint draws on a 16 x 16 scratch image, since only the
// writer's copy of the geometry matters there.
void BM_SheetExportOnScratch(benchmark::State& state)
{
    Sheet sheet;
    sheet.image = CCairoDevice::CreateImage(16, 16);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-render-bench-s";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        CDxfExport sink;
        if (!sink.Begin(dir / "sheet.dxf", CDxfExport::Mode::Dxf, "sheet", 120.0)) {
            state.SkipWithError("the export file cannot be made");
            break;
        }
        sheet.Draw(&sink);
        if (!sink.End(nullptr, 120.0)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SheetExportOnScratch)->Unit(benchmark::kMillisecond);

// The writer alone: what the export adds to the drawing.
void BM_SheetWriterOnly(benchmark::State& state)
{
    Sheet sheet;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-render-bench-w";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        CDxfExport sink;
        sink.Begin(dir / "sheet.dxf", CDxfExport::Mode::Dxf, "sheet", 120.0);
        for (int i = 0; i < kRibs; ++i) {
            const CPointArray& a = sheet.doc->Outline[static_cast<size_t>(i)];
            sink.DxfBeginPolyline();
            for (int j = 0; j < a.GetSize(); ++j)
                sink.DxfVertexPercent(a.GetAt(j)->x, a.GetAt(j)->y);
            sink.DxfEndPolyline();
        }
        sink.End(nullptr, 120.0);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SheetWriterOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
