// links: velmora_import_dxf
//
// DXF to contours: the generated file of 100,000 entities (import_dxf_bench_file.h) converted
// into point contours at the view fitted to its extents on 2000 x 2000 device units, beside its
// paint on a 2000 x 2000 image device in the same run, with the contour list's heap bytes per
// point; and one update of the DXF-to-section wizard's last page that normalises and repanels a
// 200-point NACA 2412 outline to 260 nodes. bench/import_dxf_contours_ezdxf.py times ezdxf
// flattening the same entities into paths, for the record.
#include "import/dxf/dxf_contours.h"
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_section_pages.h"
#include "import_dxf_bench_file.h"
#include "peak_memory.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using velmora::bench::File;
using velmora::bench::kEntities;

velmora::DxfDrawingData& Drawing()
{
    static velmora::DxfDrawingHandle d = [] {
        auto h = velmora::DxfDrawingCreate();
        if (!velmora::DxfLoadDrawing(*h, 0, File()))
            h.reset();
        else {
            velmora::DxfDrawingSetViewport(h.get(), 0, 0, 2000, 2000);
            velmora::DxfDrawingZoomTo(h.get(), nullptr);
        }
        return h;
    }();
    return *d;
}

velmora::CCairoDevice& Device()
{
    static auto device = [] {
        auto d = velmora::CCairoDevice::CreateImage(2000, 2000);
        if (d)
            d->SetDirectThinLines(true);  // as a DXF window's bitmap draws
        return d;
    }();
    return *device;
}

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double ConvertMs(velmora::CContourList& list)
{
    list.RemoveAll();
    const auto t0 = std::chrono::steady_clock::now();
    velmora::DxfToContours(&Drawing(), list);
    return Ms(t0);
}

double PaintMs()
{
    const auto t0 = std::chrono::steady_clock::now();
    velmora::DxfDrawingPaint(&Drawing(), Device());
    Device().Flush();
    return Ms(t0);
}

void BM_DxfToContours(benchmark::State& state)
{
    velmora::CContourList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertMs(list));
    state.counters["contours"] = list.GetSize();
}
BENCHMARK(BM_DxfToContours)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DxfPaintAll(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintMs());
}
BENCHMARK(BM_DxfPaintAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// NACA 2412 at 200 points, trailing edge - upper - leading edge - lower - trailing edge, at
// 150 mm chord and turned by 3 degrees, as a drawing would hold it.
void NacaOutline(velmora::CContourList& list)
{
    velmora::CContour& c = *list.GetAt(list.AddNew());
    const int half = 100;
    const double m = 0.02, p = 0.4, t = 0.12, turn = 3.0 * 3.14159265358979323846 / 180.0;
    for (int k = 0; k <= 2 * half; ++k) {
        const bool upper = k <= half;
        const double beta = 3.14159265358979323846 * (upper ? k : 2 * half - k) / half;
        const double x = (1.0 + std::cos(beta)) / 2.0;
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x
                                   - 0.1015 * x * x * x * x);
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        const double th = std::atan(dyc), s = upper ? 1.0 : -1.0;
        const double px = (x - s * yt * std::sin(th)) * 150.0, py = (yc + s * yt * std::cos(th)) * 150.0;
        c.AddPoint(px * std::cos(turn) - py * std::sin(turn), px * std::sin(turn) + py * std::cos(turn));
    }
}

void BM_SectionPage3UpdateRepanel260(benchmark::State& state)
{
    velmora::CSheetItem input;
    NacaOutline(input.m_contours);
    velmora::CDxfSectionPages pages;
    pages.input = &input;
    pages.InitPage1();
    pages.SelectAll(velmora::CDxfSectionPages::List::Polylines, true);
    pages.NextFromPage1();
    pages.EnterPage2();
    pages.EnterPage3();
    pages.fields.normalise = true;
    pages.fields.repanel = true;
    pages.fields.panels = 260;
    for (auto _ : state)
        pages.UpdatePage3();
    state.counters["nodes"] = pages.working.GetSize();
}
BENCHMARK(BM_SectionPage3UpdateRepanel260)->Unit(benchmark::kMicrosecond);

void SideBySide()
{
    constexpr int kRuns = 3;
    double convert = 0, paint = 0;
    velmora::CContourList list;
    for (int i = 0; i < kRuns; ++i) {
        convert += ConvertMs(list) / kRuns;
        paint += PaintMs() / kRuns;
    }
    long long points = 0;
    for (int i = 0; i < list.GetSize(); ++i)
        points += list.GetAt(i)->GetSize();
    velmora::CContourList measured;
    const long long bytes = velmora::bench::PeakBytesOf([&] { velmora::DxfToContours(&Drawing(), measured); });
    std::printf("%d entities on 2000 x 2000: DxfToContours %.0f ms, paint %.0f ms (contours / paint %.2f); "
                "%d contours of %lld points, %.1f heap bytes per point\n",
                kEntities, convert, paint, convert / paint, list.GetSize(), points, double(bytes) / double(points));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (File().empty() || !Drawing().top.Count()) {
        std::fprintf(stderr, "cannot write or load the bench file\n");
        return 1;
    }
    SideBySide();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::bench::RemoveBenchFile();
    return 0;
}
