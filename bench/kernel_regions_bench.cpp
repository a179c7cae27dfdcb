// links: velmora_kernel geos_c polyclipping
// The region booleans on a rib of a 200-segment section outline (200 mm chord): the rib minus
// three round lightening holes and a spar notch, and the rib united with a copy 40 mm along the
// chord; GEOS and Clipper run on the same geometry (circles flattened within 1e-6 mm for them).
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_records.h"

#include "kernel_rib_bench_data.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace velmora::kernel;
using namespace velmora::bench;

// ---- Ours ----

void BM_RegionSubtractRib(benchmark::State& state) {
    SetTolerances();
    const Geometry& g = Shapes();
    CKRegion* rib = PolygonRegion(g.rib);
    std::vector<CKRegion*> holes{PolygonRegion(g.notch)};
    for (size_t i = 0; i < g.centres.size(); ++i) holes.push_back(CircleRegion(g.centres[i], g.radii[i]));
    for (auto _ : state) {
        CKList* list = ListNew();
        for (CKRegion* h : holes) ListAppend(list, RegionCopy(h));
        CKList* out = RegionSubtractList(rib, list, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
        ListFree(list);
    }
    RegionFree(rib);
    for (CKRegion* h : holes) RegionFree(h);
}
BENCHMARK(BM_RegionSubtractRib)->Unit(benchmark::kMicrosecond);

void BM_RegionUnionRib(benchmark::State& state) {
    SetTolerances();
    const Geometry& g = Shapes();
    CKRegion* a = PolygonRegion(g.rib);
    CKRegion* b = PolygonRegion(g.moved);
    for (auto _ : state) {
        CKRegion* ca = RegionCopy(a);
        CKRegion* cb = RegionCopy(b);
        CKList* out = RegionUnion(ca, cb, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
        RegionFree(ca);
        RegionFree(cb);
    }
    RegionFree(a);
    RegionFree(b);
}
BENCHMARK(BM_RegionUnionRib)->Unit(benchmark::kMicrosecond);

// The operand copies the two benchmarks above make in every round (the booleans change their
// operands in place).
void BM_RegionCopyRibPair(benchmark::State& state) {
    SetTolerances();
    const Geometry& g = Shapes();
    CKRegion* a = PolygonRegion(g.rib);
    CKRegion* b = PolygonRegion(g.moved);
    for (auto _ : state) {
        CKRegion* ca = RegionCopy(a);
        CKRegion* cb = RegionCopy(b);
        benchmark::DoNotOptimize(ca);
        RegionFree(ca);
        RegionFree(cb);
    }
    RegionFree(a);
    RegionFree(b);
}
BENCHMARK(BM_RegionCopyRibPair)->Unit(benchmark::kMicrosecond);

// ---- GEOS ----

void BM_GeosSubtractRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* rib = GeosPolygon(ctx, g.rib);
    std::vector<GEOSGeometry*> holes{GeosPolygon(ctx, g.notch)};
    for (size_t i = 0; i < g.centres.size(); ++i) holes.push_back(GeosPolygon(ctx, FlatCircle(g.centres[i], g.radii[i])));
    for (auto _ : state) {
        std::vector<GEOSGeometry*> parts;
        for (GEOSGeometry* h : holes) parts.push_back(GEOSGeom_clone_r(ctx, h));
        GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size()));
        GEOSGeometry* merged = GEOSUnaryUnion_r(ctx, all);
        GEOSGeometry* out = GEOSDifference_r(ctx, rib, merged);
        benchmark::DoNotOptimize(out);
        GEOSGeom_destroy_r(ctx, out);
        GEOSGeom_destroy_r(ctx, merged);
        GEOSGeom_destroy_r(ctx, all);
    }
    for (GEOSGeometry* h : holes) GEOSGeom_destroy_r(ctx, h);
    GEOSGeom_destroy_r(ctx, rib);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosSubtractRib)->Unit(benchmark::kMicrosecond);

void BM_GeosUnionRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* a = GeosPolygon(ctx, g.rib);
    GEOSGeometry* b = GeosPolygon(ctx, g.moved);
    for (auto _ : state) {
        GEOSGeometry* out = GEOSUnion_r(ctx, a, b);
        benchmark::DoNotOptimize(out);
        GEOSGeom_destroy_r(ctx, out);
    }
    GEOSGeom_destroy_r(ctx, a);
    GEOSGeom_destroy_r(ctx, b);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosUnionRib)->Unit(benchmark::kMicrosecond);

// ---- Clipper (integers: 1e6 per millimetre) ----

ClipperLib::Path ClipperPath(const Ring& ring) {
    ClipperLib::Path path;
    for (const CKPoint& q : ring) path.push_back(ClipperLib::IntPoint(std::llround(q.x * 1e6), std::llround(q.y * 1e6)));
    return path;
}

void BM_ClipperSubtractRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    const ClipperLib::Paths rib{ClipperPath(g.rib)};
    ClipperLib::Paths holes{ClipperPath(g.notch)};
    for (size_t i = 0; i < g.centres.size(); ++i) holes.push_back(ClipperPath(FlatCircle(g.centres[i], g.radii[i])));
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(rib, ClipperLib::ptSubject, true);
        c.AddPaths(holes, ClipperLib::ptClip, true);
        ClipperLib::PolyTree out;
        c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(out.Total());
    }
}
BENCHMARK(BM_ClipperSubtractRib)->Unit(benchmark::kMicrosecond);

void BM_ClipperUnionRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    const ClipperLib::Paths a{ClipperPath(g.rib)}, b{ClipperPath(g.moved)};
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(a, ClipperLib::ptSubject, true);
        c.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::PolyTree out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(out.Total());
    }
}
BENCHMARK(BM_ClipperUnionRib)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
