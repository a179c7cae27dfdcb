// links: velmora_kernel
// Evaluation cost of one curve of each kind at the program's tolerances. Each benchmark checks
// a hand-known point before it times anything.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/tolerances.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace velmora::kernel;

CKCurve* Make(int kind) {
    switch (kind) {
    case 0: return CurveLineFromPoints(CKPoint{0, 0}, CKPoint{4, 2});
    case 1: return CurveCircleNew(CKPoint{1, 1}, 1.0);
    case 2: {
        CKCurve* c = CurvePcurveNew(CKPoint{0, 0});
        CurvePcurveAppendLine(c, CKPoint{2, 0});
        CurvePcurveAppendSegment(c, CKPoint{2, 0}, CKPoint{4, 0}, 1.0, 1e-5);
        CurvePcurveAppendLine(c, CKPoint{4, 2});
        return c;
    }
    default: {
        const CKPoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        return CurveSplineFitClosed(square, 4, kKnotsChordLength);
    }
    }
}

// The curve's start point, known by construction.
CKPoint StartOf(int kind) {
    switch (kind) {
    case 0: return CKPoint{0, 0};
    case 1: return CKPoint{2, 1};
    default: return CKPoint{0, 0};
    }
}

void BM_CurveEvaluate(benchmark::State& state) {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    const int kind = static_cast<int>(state.range(0));
    CKCurve* c = Make(kind);
    CKPoint out[3];
    if (!CurveEvaluate(c, &c->start, 0, out) || std::hypot(out[0].x - StartOf(kind).x, out[0].y - StartOf(kind).y) > 1e-9) {
        state.SkipWithError("wrong start point");
        CurveFree(c);
        return;
    }
    const double span = c->end.value - c->start.value;
    int i = 0;
    for (auto _ : state) {
        CKParam p{c->start.value + span * ((i++ % 97) / 96.0), c->start.index};
        if (c->type == kCurveArc || c->type == kCurvePcurve) p.index = static_cast<int32_t>(p.value);
        benchmark::DoNotOptimize(CurveEvaluate(c, &p, 2, out));
        benchmark::DoNotOptimize(out);
    }
    CurveFree(c);
}

BENCHMARK(BM_CurveEvaluate)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("kind");

}  // namespace

BENCHMARK_MAIN();
