// links: velmora_kernel velmora_shared_section geos_c polyclipping
// The loop offset on the 200-segment rib outline (200 mm chord) by 0.8 mm outward and inward,
// the region offset of the rib with its three lightening holes, and GEOS's buffer and Clipper's
// round offset of the same geometry in the same run. GEOS runs with 8 and with 256 segments a
// quadrant (256 is the accuracy the tests hold the kernel's exact arcs to), Clipper with an arc
// tolerance of 1e-4 mm on coordinates scaled by 1e6. Then the loop offset of a public section's
// rib by 1 mm either way beside GEOS's mitred buffer of the same vertex list, apart and paired in
// one loop.
#include "kernel/regions/loop_offset.h"
#include "kernel/regions/region_offset.h"
#include "kernel_regions_cases.h"
#include "kernel_rib_bench_data.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <polyclipping/clipper.hpp>

namespace {

using namespace velmora::kernel;
using namespace velmora::bench;

constexpr double kDistance = 0.8;

CKLoop* RibLoop() {
    CKRegion* region = PolygonRegion(Shapes().rib);
    return RegionDetachFirstLoop(region);
}

CKRegion* RibWithHoles() {
    const Geometry& g = Shapes();
    CKRegion* region = PolygonRegion(g.rib);
    for (size_t i = 0; i < g.centres.size(); ++i) {
        CKLoop* hole = RegionDetachFirstLoop(CircleRegion(g.centres[i], g.radii[i]));
        LoopOrient(hole, false);
        hole->region = region;
        ListAppend(region->loops, hole);
    }
    return region;
}

// range(0): 1 outward, 0 inward.
void BM_LoopOffsetRib(benchmark::State& state) {
    SetTolerances();
    const double d = state.range(0) ? kDistance : -kDistance;
    CKLoop* loop = RibLoop();
    for (auto _ : state) {
        CKList* out = LoopOffset(loop, d, nullptr, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, LoopFreeElement);
    }
    LoopFree(loop);
}
BENCHMARK(BM_LoopOffsetRib)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RegionOffsetRibHoles(benchmark::State& state) {
    SetTolerances();
    const double d = state.range(0) ? kDistance : -kDistance;
    CKRegion* region = RibWithHoles();
    for (auto _ : state) {
        CKList* out = RegionOffset(region, d, nullptr, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
    }
    RegionFree(region);
}
BENCHMARK(BM_RegionOffsetRibHoles)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

GEOSGeometry* GeosRibWithHoles(GEOSContextHandle_t ctx) {
    const Geometry& g = Shapes();
    auto ring = [&](const Ring& r) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(r.size() + 1), 2);
        for (size_t i = 0; i <= r.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), r[i % r.size()].x, r[i % r.size()].y);
        return GEOSGeom_createLinearRing_r(ctx, seq);
    };
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 0; i < g.centres.size(); ++i) holes.push_back(ring(FlatCircle(g.centres[i], g.radii[i])));
    return GEOSGeom_createPolygon_r(ctx, ring(g.rib), holes.data(), static_cast<unsigned>(holes.size()));
}

// range(0): 1 outward, 0 inward; range(1): segments a quadrant; range(2): 1 with the holes.
void BM_GeosBufferRib(benchmark::State& state) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    const double d = state.range(0) ? kDistance : -kDistance;
    GEOSGeometry* g = state.range(2) ? GeosRibWithHoles(ctx) : GeosPolygon(ctx, Shapes().rib);
    for (auto _ : state) {
        GEOSGeometry* out = GEOSBuffer_r(ctx, g, d, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(out);
        GEOSGeom_destroy_r(ctx, out);
    }
    GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosBufferRib)
    ->Args({1, 8, 0})->Args({0, 8, 0})->Args({1, 256, 0})->Args({0, 256, 0})
    ->Args({1, 256, 1})->Args({0, 256, 1})->Unit(benchmark::kMicrosecond);

ClipperLib::Path ClipperRing(const Ring& r, bool reverse) {
    ClipperLib::Path path;
    for (const CKPoint& p : r) path.push_back(ClipperLib::IntPoint(std::llround(p.x * 1e6), std::llround(p.y * 1e6)));
    if (reverse) std::reverse(path.begin(), path.end());
    return path;
}

// range(0): 1 outward, 0 inward; range(1): 1 with the holes.
void BM_ClipperOffsetRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    ClipperLib::Paths paths{ClipperRing(g.rib, false)};
    if (state.range(1))
        for (size_t i = 0; i < g.centres.size(); ++i) paths.push_back(ClipperRing(FlatCircle(g.centres[i], g.radii[i]), true));
    const double d = (state.range(0) ? kDistance : -kDistance) * 1e6;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, 1e-4 * 1e6);
        offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, d);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ClipperOffsetRib)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

// The section rib's loop and the offset of a row: range(0) 1 outward, 0 inward; range(1) the
// corner style (0 arcs, 1 their control polygon).
struct SectionRibOffset {
    double d = 0.0;
    CKLoop* loop = nullptr;
    CKOffsetOptions* options = nullptr;
    explicit SectionRibOffset(const benchmark::State& state) : d(state.range(0) ? 1.0 : -1.0) {
        SetTolerances();
        loop = RegionDetachFirstLoop(PolygonRegion(Rib().rib));
        options = OffsetOptionsNew();
        options->cornerStyle = static_cast<int32_t>(state.range(1));
    }
    ~SectionRibOffset() {
        OffsetOptionsFree(options);
        LoopFree(loop);
    }
    SectionRibOffset(const SectionRibOffset&) = delete;
    SectionRibOffset& operator=(const SectionRibOffset&) = delete;
    // The offset with the free of its result, as each row times it.
    void Run() const {
        CKList* out = LoopOffset(loop, d, options, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, LoopFreeElement);
    }
};

void BM_KernelSectionRibOffset(benchmark::State& state) {
    const SectionRibOffset rib(state);
    for (auto _ : state) rib.Run();
}
BENCHMARK(BM_KernelSectionRibOffset)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

void BM_GeosSectionRibMitre(benchmark::State& state) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    const double d = state.range(0) ? 1.0 : -1.0;
    GEOSGeometry* g = GeosPolygon(ctx, Rib().rib);
    for (auto _ : state) {
        GEOSGeometry* out = GEOSBufferWithStyle_r(ctx, g, d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 5.0);
        benchmark::DoNotOptimize(out);
        GEOSGeom_destroy_r(ctx, out);
    }
    GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosSectionRibMitre)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The two side by side in each iteration, each timed apart: this VM's speed swings between runs
// (and between rows of one run) by more than the ratio to be measured, and here both see the same
// swings. The counters give each side's mean time an iteration and their ratio.
void BM_PairedSectionRibOffsetAndGeosMitre(benchmark::State& state) {
    const SectionRibOffset rib(state);
    const double d = rib.d;
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* g = GeosPolygon(ctx, Rib().rib);
    using Clock = std::chrono::steady_clock;
    Clock::duration kernel{}, geos{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        rib.Run();
        const Clock::time_point t1 = Clock::now();
        GEOSGeometry* buffered = GEOSBufferWithStyle_r(ctx, g, d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 5.0);
        benchmark::DoNotOptimize(buffered);
        GEOSGeom_destroy_r(ctx, buffered);
        const Clock::time_point t2 = Clock::now();
        kernel += t1 - t0;
        geos += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double k = std::chrono::duration<double, std::micro>(kernel).count(), m = std::chrono::duration<double, std::micro>(geos).count();
    state.counters["kernel_us"] = n > 0 ? k / n : 0.0;
    state.counters["geos_us"] = n > 0 ? m / n : 0.0;
    state.counters["ratio"] = m > 0 ? k / m : 0.0;
    GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_PairedSectionRibOffsetAndGeosMitre)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
