// links: velmora_archive
// NACA generation of one section per series (200 stations; the 6-series on its 26 table
// stations) and the two smoothings of a section of 135 + 135 points.
#include "archive/naca_generator.h"
#include "archive/roughness.h"
#include "shared/section/profilo.h"

#include <benchmark/benchmark.h>

namespace {

using velmora::CGeneratoreNaca;

void BM_FourDigit(benchmark::State& state)
{
    // The generator is built before the timed loop, so only the generation is measured and each
    // pass reuses the same object.
    CGeneratoreNaca g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GenerateFourDigit(2, 4, 12, 200));
}

void BM_FiveDigitReflexed(benchmark::State& state)
{
    CGeneratoreNaca g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GenerateFiveDigit(2, 3, 1, 12, 200));
}

void BM_FiveDigitModified(benchmark::State& state)
{
    CGeneratoreNaca g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GenerateFiveDigitModified(2, 3, 0, 12, 3, 4, 200));
}

void BM_Series16(benchmark::State& state)
{
    CGeneratoreNaca g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GenerateSeries16(16, 1, 12, 200));
}

void BM_Series6A(benchmark::State& state)
{
    // No station count is passed here, unlike the 200 given to the other series, so the times do
    // not compare point for point.
    CGeneratoreNaca g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GenerateSeries6(6, 3, 5, 10, 1, true));
}

// Copies the generator's upper and lower arrays into a section the smoothings accept. The loops
// run on the counts the generator reports, not on a fixed 135.
CProfilo Section135()
{
    CGeneratoreNaca g;
    g.GenerateFourDigit(2, 4, 12, 135);
    CProfilo s;
    // Coordinates are scaled by 100 on both axes, which keeps the shape: an x of 0.5 is stored as
    // 50.
    for (int i = 0; i < g.GetU(); ++i)
        s.m_upper.Add(g.UpperX()[i] * 100, g.UpperY()[i] * 100, 1);
    for (int i = 0; i < g.GetL(); ++i)
        s.m_lower.Add(g.LowerX()[i] * 100, g.LowerY()[i] * 100, 1);
    return s;
}

void BM_SmoothWeighted(benchmark::State& state)
{
    const CProfilo source = Section135();
    for (auto _ : state) {
        // The smoothing changes the section in place, so each pass needs a fresh copy; otherwise
        // it would smooth the previous result again. The copy is part of the measured time.
        CProfilo s = source;
        velmora::SmoothWeighted(s);
        benchmark::DoNotOptimize(s.m_upper.GetSize());
    }
}

void BM_SmoothCatmullRom(benchmark::State& state)
{
    const CProfilo source = Section135();
    for (auto _ : state) {
        // Copied inside the loop as in the weighted case, so the two smoothings carry the same
        // overhead and stay comparable.
        CProfilo s = source;
        velmora::SmoothCatmullRom(s);
        benchmark::DoNotOptimize(s.m_upper.GetSize());
    }
}

} // namespace

BENCHMARK(BM_FourDigit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveDigitReflexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveDigitModified)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Series16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Series6A)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothWeighted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothCatmullRom)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
