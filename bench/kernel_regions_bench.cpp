// links: velmora_kernel velmora_shared_section geos_c polyclipping
// The region booleans on a rib of a 200-segment section outline (200 mm chord): the rib minus
// three round lightening holes and a spar notch, and the rib united with a copy 40 mm along the
// chord; GEOS and Clipper run on the same geometry (circles flattened within 1e-6 mm for them).
// Then the kernel and GEOS side by side on identical vertex lists of a public section's rib
// (kernel_regions_cases.h), with the peak of heap bytes each operation holds, and wavy stars of
// 500 to 50,000 vertices for the growth.
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/line_overlay.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_records.h"

#include "kernel_regions_cases.h"
#include "kernel_rib_bench_data.h"
#include "peak_memory.h"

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

// The rib minus the holes merged first, as the kernel's list form does.
void GeosMinusMerged(GEOSContextHandle_t ctx, const GEOSGeometry* rib, const std::vector<GEOSGeometry*>& holes) {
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

void BM_GeosSubtractRib(benchmark::State& state) {
    const Geometry& g = Shapes();
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* rib = GeosPolygon(ctx, g.rib);
    std::vector<GEOSGeometry*> holes{GeosPolygon(ctx, g.notch)};
    for (size_t i = 0; i < g.centres.size(); ++i) holes.push_back(GeosPolygon(ctx, FlatCircle(g.centres[i], g.radii[i])));
    for (auto _ : state) GeosMinusMerged(ctx, rib, holes);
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

// ---- Side by side on identical vertex lists ----

enum class Boolean { Union, Intersect, Subtract };

CKList* KernelBoolean(Boolean op, CKRegion* a, CKRegion* b) {
    switch (op) {
    case Boolean::Union: return RegionUnion(a, b, nullptr);
    case Boolean::Intersect: return RegionIntersect(a, b, nullptr);
    case Boolean::Subtract: break;
    }
    return RegionSubtract(a, b, nullptr);
}

GEOSGeometry* GeosBoolean(GEOSContextHandle_t ctx, Boolean op, const GEOSGeometry* a, const GEOSGeometry* b) {
    switch (op) {
    case Boolean::Union: return GEOSUnion_r(ctx, a, b);
    case Boolean::Intersect: return GEOSIntersection_r(ctx, a, b);
    case Boolean::Subtract: break;
    }
    return GEOSDifference_r(ctx, a, b);
}

// One boolean of two polygons, timed with the operand copies it needs (it changes them).
void KernelPair(benchmark::State& state, Boolean op, const Ring& ra, const Ring& rb) {
    SetTolerances();
    CKRegion* a = PolygonRegion(ra);
    CKRegion* b = PolygonRegion(rb);
    auto once = [&] {
        CKRegion* ca = RegionCopy(a);
        CKRegion* cb = RegionCopy(b);
        CKList* out = KernelBoolean(op, ca, cb);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
        RegionFree(ca);
        RegionFree(cb);
    };
    state.counters["peak_kB"] = static_cast<double>(PeakBytesOf(once)) / 1024.0;
    for (auto _ : state) once();
    RegionFree(a);
    RegionFree(b);
}

// The same boolean on operands built once, as the GEOS rows time theirs: the boolean and the
// freeing of its result only. Fair only where the line overlay answers, which leaves its operands
// as they are; the row reports an error otherwise.
void KernelPairOnOperands(benchmark::State& state, Boolean op, const Ring& ra, const Ring& rb) {
    SetTolerances();
    CKRegion* a = PolygonRegion(ra);
    CKRegion* b = PolygonRegion(rb);
    auto once = [&] {
        CKList* out = KernelBoolean(op, a, b);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
    };
    const long before = LineOverlayRuns();
    state.counters["peak_kB"] = static_cast<double>(PeakBytesOf(once)) / 1024.0;
    if (LineOverlayRuns() == before) state.SkipWithError("the line overlay did not answer");
    for (auto _ : state) once();
    RegionFree(a);
    RegionFree(b);
}

void GeosPair(benchmark::State& state, Boolean op, const Ring& ra, const Ring& rb) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* a = GeosPolygon(ctx, ra);
    GEOSGeometry* b = GeosPolygon(ctx, rb);
    auto once = [&] {
        GEOSGeometry* out = GeosBoolean(ctx, op, a, b);
        benchmark::DoNotOptimize(out);
        GEOSGeom_destroy_r(ctx, out);
    };
    state.counters["peak_kB"] = static_cast<double>(PeakBytesOf(once)) / 1024.0;
    for (auto _ : state) once();
    GEOSGeom_destroy_r(ctx, a);
    GEOSGeom_destroy_r(ctx, b);
    GEOS_finish_r(ctx);
}

// The rib minus its four holes; range(0) 1 takes exact circles for the kernel's holes (GEOS
// always gets the 720-gons).
void BM_KernelRibMinusHoles(benchmark::State& state) {
    SetTolerances();
    const RibCase& k = Rib();
    CKRegion* rib = PolygonRegion(k.rib);
    std::vector<CKRegion*> holes;
    for (size_t i = 0; i < k.holes.size(); ++i)
        holes.push_back(state.range(0) ? CircleRegion(k.centres[i], k.radii[i]) : PolygonRegion(k.holes[i]));
    auto once = [&] {
        CKList* list = ListNew();
        for (CKRegion* h : holes) ListAppend(list, RegionCopy(h));
        CKList* out = RegionSubtractList(rib, list, nullptr);
        benchmark::DoNotOptimize(out);
        ListFreeWith(out, RegionFreeElement);
        ListFreeWith(list, RegionFreeElement);
    };
    state.counters["peak_kB"] = static_cast<double>(PeakBytesOf(once)) / 1024.0;
    for (auto _ : state) once();
    RegionFree(rib);
    for (CKRegion* h : holes) RegionFree(h);
}
BENCHMARK(BM_KernelRibMinusHoles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GeosRibMinusHoles(benchmark::State& state) {
    const RibCase& k = Rib();
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* rib = GeosPolygon(ctx, k.rib);
    std::vector<GEOSGeometry*> holes;
    for (const Ring& h : k.holes) holes.push_back(GeosPolygon(ctx, h));
    auto once = [&] { GeosMinusMerged(ctx, rib, holes); };
    state.counters["peak_kB"] = static_cast<double>(PeakBytesOf(once)) / 1024.0;
    for (auto _ : state) once();
    for (GEOSGeometry* h : holes) GEOSGeom_destroy_r(ctx, h);
    GEOSGeom_destroy_r(ctx, rib);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosRibMinusHoles)->Unit(benchmark::kMicrosecond);

void BM_KernelRibUnionTurned(benchmark::State& state) { KernelPair(state, Boolean::Union, Rib().rib, Rib().turned); }
void BM_GeosRibUnionTurned(benchmark::State& state) { GeosPair(state, Boolean::Union, Rib().rib, Rib().turned); }
void BM_KernelRibIntersectStrip(benchmark::State& state) { KernelPair(state, Boolean::Intersect, Rib().rib, Rib().strip); }
void BM_GeosRibIntersectStrip(benchmark::State& state) { GeosPair(state, Boolean::Intersect, Rib().rib, Rib().strip); }
void BM_KernelRibUnionTurnedOnOperands(benchmark::State& state) { KernelPairOnOperands(state, Boolean::Union, Rib().rib, Rib().turned); }
BENCHMARK(BM_KernelRibUnionTurned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelRibUnionTurnedOnOperands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosRibUnionTurned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelRibIntersectStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosRibIntersectStrip)->Unit(benchmark::kMicrosecond);

// range(0): 0 union, 1 intersection, 2 difference; range(1): vertices of each star.
void BM_KernelStars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    KernelPair(state, static_cast<Boolean>(state.range(0)), StarA(n), StarB(n));
}
void BM_GeosStars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    GeosPair(state, static_cast<Boolean>(state.range(0)), StarA(n), StarB(n));
}
BENCHMARK(BM_KernelStars)->Args({0, 5000})->Args({1, 5000})->Args({2, 5000})->Args({0, 500})->Args({0, 50000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosStars)->Args({0, 5000})->Args({1, 5000})->Args({2, 5000})->Args({0, 500})->Args({0, 50000})->Unit(benchmark::kMillisecond);

// The growth with the vertices: the same two outlines (the 5,000-vertex stars') drawn with
// range(0) vertices each, union.
void BM_KernelFixedStarsUnion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KernelPair(state, Boolean::Union, FixedStarA(n), FixedStarB(n));
}
void BM_GeosFixedStarsUnion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GeosPair(state, Boolean::Union, FixedStarA(n), FixedStarB(n));
}
// The same on operands built once, as the GEOS rows time and count theirs: the boolean and the
// freeing of its result, the peak without the two operand copies of the row above.
void BM_KernelFixedStarsUnionOnOperands(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KernelPairOnOperands(state, Boolean::Union, FixedStarA(n), FixedStarB(n));
}
BENCHMARK(BM_KernelFixedStarsUnion)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelFixedStarsUnionOnOperands)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosFixedStarsUnion)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
