// links: velmora_import_dxf dime
//
// DXF reading: a generated R12 file of 100,000 entities (40 % LINE, 20 % ARC, 10 % CIRCLE, 20 %
// POLYLINE of 10 vertices, 10 % TEXT; about 21 MB) loaded into the store by DxfLoadDrawing and,
// in the same run, read by dime (dimeModel::read), with the ratio of the two times and the heap
// each holds after its read. The file is removed at the end; with VELMORA_DXF_BENCH_FILE set it
// is written there and kept (bench/import_dxf_ezdxf_time.py times ezdxf on it).
#include "import/dxf/dxf_reader.h"

#include <benchmark/benchmark.h>
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/sections/EntitiesSection.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEntities = 100000;

void Pair(std::FILE* f, int code, const char* value) { std::fprintf(f, "%3d\n%s\n", code, value); }
void Real(std::FILE* f, int code, double v) { std::fprintf(f, "%3d\n%.6f\n", code, v); }

fs::path WriteFile()
{
    const char* keep = std::getenv("VELMORA_DXF_BENCH_FILE");
    const fs::path path = keep ? fs::path(keep) : fs::temp_directory_path() / ("velmora-dxf-bench-" + std::to_string(getpid()) + ".dxf");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    Pair(f, 0, "SECTION");
    Pair(f, 2, "HEADER");
    Pair(f, 9, "$ACADVER");
    Pair(f, 1, "AC1009");
    Pair(f, 9, "$LTSCALE");
    Real(f, 40, 1.0);
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "SECTION");
    Pair(f, 2, "TABLES");
    Pair(f, 0, "TABLE");
    Pair(f, 2, "LTYPE");
    Pair(f, 70, "1");
    Pair(f, 0, "LTYPE");
    Pair(f, 2, "CONTINUOUS");
    Pair(f, 70, "0");
    Pair(f, 3, "Solid line");
    Pair(f, 72, "65");
    Pair(f, 73, "0");
    Real(f, 40, 0.0);
    Pair(f, 0, "ENDTAB");
    Pair(f, 0, "TABLE");
    Pair(f, 2, "LAYER");
    Pair(f, 70, "4");
    const char* layers[] = { "0", "RIBS", "SPARS", "TEXTS" };
    for (const char* l : layers) {
        Pair(f, 0, "LAYER");
        Pair(f, 2, l);
        Pair(f, 70, "0");
        Pair(f, 62, "7");
        Pair(f, 6, "CONTINUOUS");
    }
    Pair(f, 0, "ENDTAB");
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "SECTION");
    Pair(f, 2, "ENTITIES");
    for (int i = 0; i < kEntities; ++i) {
        const int slot = i % 10;
        const char* layer = layers[i % 4];
        if (slot < 4) {
            Pair(f, 0, "LINE");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 11, u(rng)); Real(f, 21, u(rng)); Real(f, 31, 0.0);
        } else if (slot < 6) {
            Pair(f, 0, "ARC");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 1.0 + u(rng) / 10.0);
            Real(f, 50, u(rng) * 0.36); Real(f, 51, u(rng) * 0.36);
        } else if (slot < 7) {
            Pair(f, 0, "CIRCLE");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 1.0 + u(rng) / 10.0);
        } else if (slot < 9) {
            Pair(f, 0, "POLYLINE");
            Pair(f, 8, layer);
            Pair(f, 66, "1");
            Real(f, 10, 0.0); Real(f, 20, 0.0); Real(f, 30, 0.0);
            Pair(f, 70, "1");
            for (int v = 0; v < 10; ++v) {
                Pair(f, 0, "VERTEX");
                Pair(f, 8, layer);
                Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
                if (v % 3 == 0)
                    Real(f, 42, 0.25);
            }
            Pair(f, 0, "SEQEND");
            Pair(f, 8, layer);
        } else {
            Pair(f, 0, "TEXT");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 2.5);
            Pair(f, 1, ("Rib " + std::to_string(i)).c_str());
            Real(f, 50, 0.0);
        }
    }
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "EOF");
    std::fclose(f);
    return path;
}

const fs::path& File()
{
    static const fs::path path = WriteFile();
    return path;
}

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
    if (!std::getenv("VELMORA_DXF_BENCH_FILE"))
        fs::remove(File());
    return 0;
}
