// links: velmora_kernel
// Offsetting a closed spline of 200 spans and intersecting random line/arc pairs at the
// program's tolerances; the counters report the spans, the offset pieces and the hits.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace velmora::kernel;

// Times closed-spline offsetting and line/arc intersection under Google Benchmark. Each benchmark
// sets the tolerances before it builds a curve, builds its curves outside the timed loop, and
// frees the result lists inside it, so the freeing is part of the reported time. The two offset
// rows share one spline and one distance and differ only in whether the spline's cache is dropped
// before each round.
void ProgramTolerances() {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
}

// A closed wavy outline r = 50 + 4 sin(5 a) fitted through 200 points: 200 spans.
CKCurve* WavySpline() {
    std::vector<CKPoint> pts(200);
    for (int i = 0; i < 200; ++i) {
        // The angle stops one step short of a full turn (i = 199 gives 0.995 of it), so the first
        // point is not repeated and closing the curve is left to the fit.
        const double a = kTwoPi * i / 200.0;
        const double r = 50.0 + 4.0 * std::sin(5.0 * a);
        pts[i] = CKPoint{r * std::cos(a), r * std::sin(a)};
    }
    return CurveSplineFitClosed(pts.data(), 200, kKnotsChordLength);
}

void BM_OffsetClosedSpline200(benchmark::State& state) {
    ProgramTolerances();
    CKCurve* c = WavySpline();
    if (!c) {
        state.SkipWithError("spline fit failed");
        return;
    }
    const auto* s = static_cast<const CKSpline*>(c->geometry);
    state.counters["spans"] = s->count - s->order + 1;
    // Kept outside the loop so that the last round's count is still there for the counter.
    int pieces = 0;
    for (auto _ : state) {
        CKList* list = ListNew();
        pieces = CurveOffsetToList(c, 1.5, list);
        benchmark::DoNotOptimize(pieces);
        ListFreeWith(list, CurveFreeElement);
    }
    state.counters["pieces"] = pieces;
    CurveFree(c);
}
BENCHMARK(BM_OffsetClosedSpline200)->Unit(benchmark::kMicrosecond);

// The first offset of a spline also finds its curvature extremes (the cache later offsets reuse).
void BM_OffsetClosedSpline200Cold(benchmark::State& state) {
    ProgramTolerances();
    CKCurve* c = WavySpline();
    if (!c) {
        state.SkipWithError("spline fit failed");
        return;
    }
    auto* s = static_cast<CKSpline*>(c->geometry);
    int pieces = 0;
    for (auto _ : state) {
        // Inside the timed loop, so each round pays for dropping the cache as well as for
        // rebuilding it.
        SplineRecordFreeCache(s);
        CKList* list = ListNew();
        pieces = CurveOffsetToList(c, 1.5, list);
        benchmark::DoNotOptimize(pieces);
        ListFreeWith(list, CurveFreeElement);
    }
    state.counters["pieces"] = pieces;
    CurveFree(c);
}
BENCHMARK(BM_OffsetClosedSpline200Cold)->Unit(benchmark::kMicrosecond);

void BM_IntersectLineArcPairs10000(benchmark::State& state) {
    ProgramTolerances();
    // The fixed seed repeats the same pairs from run to run, which keeps the hit counter
    // comparable for one build.
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> coord(-10, 10), radius(0.5, 8), angle(0, kTwoPi), sweep(0.2, 6.0);
    std::vector<CKCurve*> lines, arcs;
    for (int i = 0; i < 10000; ++i) {
        lines.push_back(CurveLineFromPoints({coord(rng), coord(rng)}, {coord(rng), coord(rng)}));
        arcs.push_back(CurveArcFromCentre({coord(rng), coord(rng)}, radius(rng), angle(rng), sweep(rng), 1));
    }
    long hits = 0;
    for (auto _ : state) {
        // Reset each round, so the counter reports one pass over the 10,000 pairs and not the sum
        // over all rounds.
        hits = 0;
        CKList* list = ListNew();
        for (int i = 0; i < 10000; ++i) {
            const int n = CurveIntersect(lines[i], arcs[i], list);
            // A zero or negative result adds nothing to the count.
            if (n > 0) hits += n;
            // The list goes together with its hits, so a new one is needed for the next pair; the
            // one left after the last pair is empty and plain ListFree is enough.
            ListFreeWith(list, MemFree);
            list = ListNew();
        }
        ListFree(list);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    for (CKCurve* c : lines) CurveFree(c);
    for (CKCurve* c : arcs) CurveFree(c);
}
BENCHMARK(BM_IntersectLineArcPairs10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
