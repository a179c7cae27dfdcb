// links: velmora_import_dxf
//
// DXF painting: the generated file of 100,000 entities (import_dxf_bench_file.h) painted on a
// 2000 x 2000 image device fitted to its extents, beside its DxfLoadDrawing time in the same run,
// with the processor time of its threads; a view showing 1 % of it (a tenth of each side, the
// clip window on the view); the heap allocations of one full paint per entity (texts lay out
// their glyphs, nothing else should allocate); and the grid of local parts of the same size,
// whole and at 1 %, where culling leaves the small view a small share of the work (the random
// file's long lines cross the middle of the view whatever the culling).
// VELMORA_DXF_BENCH_THREADS=1 paints on one thread. bench/import_dxf_librecad_time.sh times
// `librecad dxf2pdf` on the random file for the record.
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"
#include "import_dxf_bench_file.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

std::atomic<long> g_allocations { 0 };

}  // namespace

void* operator new(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced new allocates with malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using velmora::bench::File;
using velmora::bench::kEntities;

velmora::DxfDrawingHandle Load(const std::filesystem::path& file = File())
{
    auto d = velmora::DxfDrawingCreate();
    if (!velmora::DxfLoadDrawing(*d, 0, file))
        return nullptr;
    return d;
}

velmora::DxfDrawingData& Drawing()
{
    static velmora::DxfDrawingHandle d = Load();
    return *d;
}

velmora::DxfDrawingData& Grid()
{
    static velmora::DxfDrawingHandle d = Load(velmora::bench::GridFile());
    return *d;
}

std::unique_ptr<velmora::CCairoDevice>& Device()
{
    static auto device = [] {
        auto d = velmora::CCairoDevice::CreateImage(2000, 2000);
        if (d && std::getenv("VELMORA_DXF_BENCH_HARD_EDGES"))
            d->SetAntialias(false);
        // As a DXF window's bitmap draws; VELMORA_DXF_BENCH_CAIRO_LINES strokes through cairo.
        if (d && !std::getenv("VELMORA_DXF_BENCH_CAIRO_LINES"))
            d->SetDirectThinLines(true);
        return d;
    }();
    return device;
}

// The whole drawing (share 1) or the middle tenth of each side (share 0.1), clipped to the view.
void View(double share, velmora::DxfDrawingData& d = Drawing())
{
    velmora::DxfDrawingSetViewport(&d, 0, 0, 2000, 2000);
    velmora::DxfDrawingZoomTo(&d, nullptr);
    velmora::DxfViewState v = d.view;
    const double cx = (v.viewLeft + v.viewRight) / 2, cy = (v.viewBottom + v.viewTop) / 2;
    v.zoom /= share;
    const double half = 1000.0 / (v.zoom * v.scale);
    v.viewLeft = cx - half;
    v.viewBottom = cy - half;
    v.clipLeft = cx - half;
    v.clipRight = cx + half;
    v.clipBottom = cy - half;
    v.clipTop = cy + half;
    velmora::DxfDrawingSetView(&d, v);
}

// Processor time of the whole process (every thread), in ms.
double CpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double PaintMs(velmora::DxfDrawingData& d = Drawing())
{
    const auto t0 = std::chrono::steady_clock::now();
    // VELMORA_DXF_BENCH_THREADS=1 paints on one thread (0, the default: as the program does).
    static const int threads = std::getenv("VELMORA_DXF_BENCH_THREADS") ? std::atoi(std::getenv("VELMORA_DXF_BENCH_THREADS")) : 0;
    velmora::DxfDrawingPaint(&d, *Device(), {}, threads);
    Device()->Flush();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DxfLoadDrawing(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Load());
}
BENCHMARK(BM_DxfLoadDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfPaintAll(benchmark::State& state)
{
    View(1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintMs());
}
BENCHMARK(BM_DxfPaintAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DxfPaintOnePercent(benchmark::State& state)
{
    View(0.1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintMs());
}
BENCHMARK(BM_DxfPaintOnePercent)->Unit(benchmark::kMillisecond)->Iterations(10);

// The texts alone, on the calling thread, as a banded paint draws them beside its geometry: the
// part of a paint no band thread can take.
void BM_DxfPaintTextsAlone(benchmark::State& state)
{
    View(1.0);
    for (auto _ : state) {
        velmora::DxfPaint paint(Drawing(), *Device());
        paint.part = velmora::DxfPaint::Part::Texts;
        velmora::DxfDrawingDrawAll(paint);
        Device()->Flush();
    }
}
BENCHMARK(BM_DxfPaintTextsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grid of local parts: culling leaves the 1 % view about 1 % of the work.
void BM_DxfPaintGridAll(benchmark::State& state)
{
    View(1.0, Grid());
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintMs(Grid()));
}
BENCHMARK(BM_DxfPaintGridAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DxfPaintGridOnePercent(benchmark::State& state)
{
    View(0.1, Grid());
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintMs(Grid()));
}
BENCHMARK(BM_DxfPaintGridOnePercent)->Unit(benchmark::kMillisecond)->Iterations(10);

void SideBySide()
{
    constexpr int kRuns = 3;
    double load = 0, all = 0, part = 0, allCpu = 0, partCpu = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Load());
        load += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kRuns;
        View(1.0);
        const double cpu0 = CpuMs();
        all += PaintMs() / kRuns;
        allCpu += (CpuMs() - cpu0) / kRuns;
        View(0.1);
        const double cpu1 = CpuMs();
        part += PaintMs() / kRuns;
        partCpu += (CpuMs() - cpu1) / kRuns;
    }
    View(1.0);
    const long before = g_allocations.load();
    PaintMs();
    const long allocations = g_allocations.load() - before;
    std::printf("%d entities on 2000 x 2000: DxfLoadDrawing %.0f ms, paint %.0f ms (paint / load %.2f); "
                "1 %% view %.1f ms (1 %% / full %.3f)\n",
                kEntities, load, all, all / load, part, part / all);
    std::printf("processor time over all threads: full paint %.0f ms, 1 %% view %.0f ms\n", allCpu, partCpu);
    std::printf("allocations in one full paint: %ld (%.2f per text of its %d texts)\n", allocations,
                double(allocations) / (kEntities / 10), kEntities / 10);
    double gridAll = 0, gridPart = 0;
    for (int i = 0; i < kRuns; ++i) {
        View(1.0, Grid());
        gridAll += PaintMs(Grid()) / kRuns;
        View(0.1, Grid());
        gridPart += PaintMs(Grid()) / kRuns;
    }
    std::printf("grid of %d local parts: paint %.0f ms; 1 %% view %.1f ms (1 %% / full %.3f)\n", kEntities / 10,
                gridAll, gridPart, gridPart / gridAll);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (File().empty() || !Drawing().top.Count() || velmora::bench::GridFile().empty() || !Grid().top.Count()
        || !Device()) {
        std::fprintf(stderr, "cannot write or load the bench file\n");
        return 1;
    }
    SideBySide();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::bench::RemoveBenchFile();
    velmora::bench::RemoveGridFile();
    return 0;
}
