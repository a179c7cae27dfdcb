// links: velmora_drawing_model geos_c
// The sheet offset of a rib profile: a 200-segment section outline (200 mm chord) with three
// round lightening holes, offset by 0.8 mm outwards (the outline and holes offset one by one)
// and inwards (the holes grown, united and cut from the shrunk outline); GEOS's buffer of the
// same polygon with holes (circles flattened within 1e-6 mm) runs beside it.
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"

#include "kernel_rib_bench_data.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <vector>

namespace {

using namespace velmora;
using namespace velmora::bench;

void MakeProfile(CCurveEntity& profile)
{
    SetTolerances();
    DrawingSettings().m_dResolution = 0.02;
    const Geometry& g = Shapes();
    CCurveEntity outline;
    outline.BeginPolyline(g.rib[0].x, g.rib[0].y);
    for (size_t i = 1; i <= g.rib.size(); ++i)
        outline.LineTo(g.rib[i % g.rib.size()].x, g.rib[i % g.rib.size()].y);
    profile.SetProfile(outline, true, false, false);
    for (size_t i = 0; i < g.centres.size(); ++i) {
        CCurveEntity circle;
        circle.SetCircle(g.centres[i].x, g.centres[i].y, g.radii[i]);
        profile.AddHole(circle, false, false, false);
    }
}

void BM_OffsetProfile(benchmark::State& state, double d)
{
    CCurveEntity profile;
    MakeProfile(profile);
    int made = 0;
    for (auto _ : state) {
        CVGXCurves target;
        made = profile.OffsetProfile(target, d) ? target.GetSize() : 0;
        benchmark::DoNotOptimize(made);
    }
    state.counters["polylines"] = made;
}

void BM_GeosBuffer(benchmark::State& state, double d, int quadrantSegments)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    const Geometry& g = Shapes();
    auto ring = [ctx](const Ring& r) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(r.size() + 1), 2);
        for (size_t i = 0; i <= r.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), r[i % r.size()].x, r[i % r.size()].y);
        return GEOSGeom_createLinearRing_r(ctx, seq);
    };
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 0; i < g.centres.size(); ++i)
        holes.push_back(ring(FlatCircle(g.centres[i], g.radii[i])));
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(ctx, ring(g.rib), holes.data(), static_cast<unsigned>(holes.size()));
    for (auto _ : state) {
        GEOSGeometry* buffered = GEOSBuffer_r(ctx, polygon, d, quadrantSegments);
        benchmark::DoNotOptimize(buffered);
        GEOSGeom_destroy_r(ctx, buffered);
    }
    GEOSGeom_destroy_r(ctx, polygon);
    GEOS_finish_r(ctx);
}

BENCHMARK_CAPTURE(BM_OffsetProfile, outwards_0_8, 0.8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OffsetProfile, inwards_0_8, -0.8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeosBuffer, outwards_0_8_q8, 0.8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeosBuffer, inwards_0_8_q8, -0.8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeosBuffer, outwards_0_8_q256, 0.8, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeosBuffer, inwards_0_8_q256, -0.8, 256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
