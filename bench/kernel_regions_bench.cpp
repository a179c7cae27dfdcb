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

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace velmora::kernel;
using Ring = std::vector<CKPoint>;

constexpr double kChord = 200.0;

// NACA 2412 with cosine spacing: 100 segments on each surface, 200 in all.
Ring RibOutline() {
    const double m = 0.02, p = 0.4, t = 0.12;
    const int n = 100;
    Ring upper, lower;
    for (int i = 0; i <= n; ++i) {
        const double x = 0.5 * (1.0 - std::cos(3.141592653589793 * i / n));
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        const double th = std::atan(dyc);
        upper.push_back({(x - yt * std::sin(th)) * kChord, (yc + yt * std::cos(th)) * kChord});
        lower.push_back({(x + yt * std::sin(th)) * kChord, (yc - yt * std::cos(th)) * kChord});
    }
    Ring ring;
    for (int i = n; i >= 0; --i) ring.push_back(upper[i]);       // trailing edge over the top to the nose
    for (int i = 1; i < n; ++i) ring.push_back(lower[i]);        // and back underneath
    return ring;                                                  // closed by the last side
}

double Thickness(const Ring& rib, double x, double* mid) {
    double top = -1e9, bottom = 1e9;
    for (size_t i = 0; i < rib.size(); ++i) {
        const CKPoint a = rib[i], b = rib[(i + 1) % rib.size()];
        if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
        const double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
    }
    *mid = (top + bottom) / 2;
    return top - bottom;
}

struct Geometry {
    Ring rib, moved, notch;
    std::vector<CKPoint> centres;
    std::vector<double> radii;
    Geometry() {
        rib = RibOutline();
        moved = rib;
        for (CKPoint& q : moved) q.x += 40.0;
        for (double station : {0.45, 0.6, 0.75}) {
            double mid = 0.0;
            const double th = Thickness(rib, station * kChord, &mid);
            centres.push_back({station * kChord, mid});
            radii.push_back(th / 4);
        }
        double mid = 0.0;
        const double x0 = 0.25 * kChord, th = Thickness(rib, x0, &mid);
        notch = {{x0, mid + 0.2 * th}, {x0 + 3, mid + 0.2 * th}, {x0 + 3, mid + th}, {x0, mid + th}};
    }
};

const Geometry& Shapes() {
    static const Geometry g;
    return g;
}

CKRegion* PolygonRegion(const Ring& ring) {
    CKList* edges = ListNew();
    for (size_t i = 0; i < ring.size(); ++i) ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(ring[i], ring[(i + 1) % ring.size()]), 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, true);
    return RegionFromLoop(loop);
}

CKRegion* CircleRegion(CKPoint centre, double radius) {
    CKCurve* first = CurveCircleNew(centre, radius);
    CurveSetEndValue(first, 1.0);
    CKCurve* second = CurveArcComplement(first);
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, first, 1));
    ListAppend(edges, EdgeNew(nullptr, second, 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, true);
    return RegionFromLoop(loop);
}

Ring FlatCircle(CKPoint c, double r) {
    const double step = 2.0 * std::acos(1.0 - 1e-6 / r);
    const int n = static_cast<int>(std::ceil(2 * 3.141592653589793 / step));
    Ring ring;
    for (int i = 0; i < n; ++i) ring.push_back({c.x + r * std::cos(2 * 3.141592653589793 * i / n), c.y + r * std::sin(2 * 3.141592653589793 * i / n)});
    return ring;
}

void SetTolerances() {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
}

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

GEOSGeometry* GeosPolygon(GEOSContextHandle_t ctx, const Ring& ring) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), ring[i % ring.size()].x, ring[i % ring.size()].y);
    return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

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
