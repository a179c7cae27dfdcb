// links: velmora_simulator
// Brasko's cut paths: resampling a 2,000-point pair into about 200,000 points (and ten times as
// many, to show the cost grows linearly), the scene's vertex contents of 200,000 points, and a
// frame's own work (the wire and the draw ranges) at the first and at the last point.
#include "simulator/percorso_taglio.h"
#include "simulator/simulation_scene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace velmora;

// A pair of 2,000-point zigzag paths whose segments are `segment` long on the longer side, step 1:
// each segment gets int(segment) + 1 points.
CPercorsoTaglio Zigzag(double segment)
{
    CPercorsoTaglio r;
    r.m_length = 600, r.m_thickness = 50, r.m_leftDistance = 50, r.m_rightDistance = 50;
    r.m_machineX = 1000, r.m_machineY = 400, r.m_step = 1;
    for (int i = 0; i < 2000; ++i) {
        const double a = i * 0.7;
        const std::uint8_t flag = i == 0 ? kFlagRapid : kFlagFeed;
        r.m_left.Add({segment * std::cos(a), 200 + segment * std::sin(a), flag});
        r.m_right.Add({0.8 * segment * std::cos(a), 200 + 0.8 * segment * std::sin(a), flag});
    }
    return r;
}

// 2,000 points joined by segments of 2 sin(0.35) * segment: about 100 or 1,000 new points each.
double SegmentFor(int inserts) { return (inserts - 0.5) / (2 * std::sin(0.35)); }

void BM_Resample(benchmark::State& state)
{
    const CPercorsoTaglio base = Zigzag(SegmentFor(int(state.range(0))));
    std::size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CPercorsoTaglio r = base;
        state.ResumeTiming();
        r.ResamplePaths();
        points = r.PointCount();
        benchmark::DoNotOptimize(r.m_left.Points().data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_Resample)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

const CPercorsoTaglio& Resampled()
{
    static const CPercorsoTaglio r = [] {
        CPercorsoTaglio z = Zigzag(SegmentFor(100));
        z.ComputeBounds();
        z.ResamplePaths();
        z.m_loaded = 1;
        return z;
    }();
    return r;
}

void BM_SceneArrays(benchmark::State& state)
{
    const CPercorsoTaglio& r = Resampled();
    CSimulationScene scene;
    for (auto _ : state) {
        scene.Rebuild(r, 0xFFFF00);
        benchmark::DoNotOptimize(scene.surfaceA.data());
    }
    state.counters["points"] = double(r.PointCount());
}
BENCHMARK(BM_SceneArrays)->Unit(benchmark::kMillisecond);

void BM_FrameWork(benchmark::State& state)
{
    const CPercorsoTaglio& r = Resampled();
    CSimulationScene scene;
    scene.Rebuild(r, 0xFFFF00);
    const int index = state.range(0) == 0 ? 0 : int(r.PointCount()) - 1;
    for (auto _ : state) {
        scene.UpdateWire(r, index);
        benchmark::DoNotOptimize(CSimulationScene::RunsThrough(scene.leftRuns, index));
        benchmark::DoNotOptimize(CSimulationScene::RunsThrough(scene.rightRuns, index));
        benchmark::DoNotOptimize(scene.wire);
    }
}
BENCHMARK(BM_FrameWork)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
