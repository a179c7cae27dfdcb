// links: velmora_import_dxf dime
//
// DXF reading: a generated R12 file of 100,000 entities (40 % LINE, 20 % ARC, 10 % CIRCLE, 20 %
// POLYLINE of 10 vertices, 10 % TEXT; about 21 MB) loaded into the store by DxfLoadDrawing and,
// in the same run, read by dime (dimeModel::read), with the ratio of the two times and the heap
// each holds after its read. The file is removed at the end; with VELMORA_DXF_BENCH_FILE set it
// is written there and kept (bench/import_dxf_ezdxf_time.py times ezdxf on it).
#include "import/dxf/dxf_reader.h"
#include "import_dxf_bench_file.h"

#include <benchmark/benchmark.h>
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/sections/EntitiesSection.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using velmora::bench::File;
using velmora::bench::kEntities;

std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

int OursOnce(std::size_t* heap = nullptr)
{
    const std::size_t before = HeapInUse();
    auto d = velmora::DxfDrawingCreate();
    const int ok = velmora::DxfLoadDrawing(*d, 0, File());
    if (heap)
        *heap = HeapInUse() - before;
    return ok ? d->top.Count() : -1;
}

int DimeOnce(std::size_t* heap = nullptr)
{
    const std::size_t before = HeapInUse();
    dimeInput in;
    if (!in.setFile(File().c_str()))
        return -1;
    dimeModel model;
    const bool ok = model.read(&in);
    if (heap)
        *heap = HeapInUse() - before;
    if (!ok)
        return -1;
    auto* entities = static_cast<dimeEntitiesSection*>(model.findSection("ENTITIES"));
    return entities ? entities->getNumEntities() : 0;
}

void BM_DxfLoadDrawing(benchmark::State& state)
{
    if (OursOnce() != kEntities) {
        state.SkipWithError("the store does not hold every entity");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce());
    state.counters["MB"] = static_cast<double>(fs::file_size(File())) / 1e6;
}
BENCHMARK(BM_DxfLoadDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DimeModelRead(benchmark::State& state)
{
    if (DimeOnce() <= 0) {
        state.SkipWithError("dime read nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DimeOnce());
}
BENCHMARK(BM_DimeModelRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ratio and the heaps, timed side by side outside the framework's own runs.
void SideBySide()
{
    constexpr int kRuns = 3;
    double ours = 0, dime = 0;
    std::size_t oursHeap = 0, dimeHeap = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        OursOnce(&oursHeap);
        const auto t1 = std::chrono::steady_clock::now();
        DimeOnce(&dimeHeap);
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count() / kRuns;
        dime += std::chrono::duration<double, std::milli>(t2 - t1).count() / kRuns;
    }
    std::printf("%d entities, %.1f MB: DxfLoadDrawing %.0f ms, dime %.0f ms: dime / ours %.2f\n", kEntities,
                static_cast<double>(fs::file_size(File())) / 1e6, ours, dime, dime / ours);
    std::printf("heap after the read: store %.1f MB, dime %.1f MB: store / dime %.2f\n", oursHeap / 1e6,
                dimeHeap / 1e6, static_cast<double>(oursHeap) / static_cast<double>(dimeHeap));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (File().empty()) {
        std::fprintf(stderr, "cannot write the bench file\n");
        return 1;
    }
    SideBySide();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::bench::RemoveBenchFile();
    return 0;
}
