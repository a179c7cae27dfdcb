// links: velmora_kernel
// Evaluation cost of one curve of each kind at the program's tolerances. Each benchmark checks
// a hand-known point before it times anything.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/tolerances.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace velmora::kernel;

// Builds the curve for a benchmark argument: 0 a line, 1 a circle, 2 a chain of line, arc segment
// and line, any other value a closed spline through the unit square. The caller frees it with
// CurveFree.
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
    // The circle has centre (1, 1) and radius 1 and starts at angle zero, hence (2, 1). The other
    // kinds begin at the first point given to them.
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
    // Checked at the curve's own start parameter; a failure frees the curve and leaves before the
    // timed loop.
    if (!CurveEvaluate(c, &c->start, 0, out) || std::hypot(out[0].x - StartOf(kind).x, out[0].y - StartOf(kind).y) > 1e-9) {
        state.SkipWithError("wrong start point");
        CurveFree(c);
        return;
    }
    const double span = c->end.value - c->start.value;
    int i = 0;
    for (auto _ : state) {
        // The remainder runs from 0 to 96, so the fraction goes from 0 to 1 with both ends
        // included; 48 gives the middle of the range.
        CKParam p{c->start.value + span * ((i++ % 97) / 96.0), c->start.index};
        // For these two kinds the index follows the whole part of the value, so 1.5 gives index 1.
        if (c->type == kCurveArc || c->type == kCurvePcurve) p.index = static_cast<int32_t>(p.value);
        benchmark::DoNotOptimize(CurveEvaluate(c, &p, 2, out));
        benchmark::DoNotOptimize(out);
    }
    CurveFree(c);
}

BENCHMARK(BM_CurveEvaluate)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("kind");

// The length of a cubic fitted through 21 points of a wave (20 spans), checked against the
// chord sum of a dense sampling before timing.
void BM_SplineLength20Spans(benchmark::State& state) {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    CKPoint pts[21];
    // The growing quadratic term, 20 at the last point, keeps the waves from repeating exactly.
    for (int i = 0; i <= 20; ++i) pts[i] = CKPoint{5.0 * i, 12.0 * std::sin(0.7 * i) + 0.05 * i * i};
    CKCurve* c = CurveSplineFitOpen(pts, 21, kKnotsChordLength);
    if (!c) {
        state.SkipWithError("no spline");
        return;
    }
    double chords = 0;
    CKPoint prev{};
    const int n = 200000;
    for (int i = 0; i <= n; ++i) {
        CKParam p{c->start.value + (c->end.value - c->start.value) * i / n, c->start.index};
        // The span index is found afresh for each sample by walking forward from the start. A
        // value equal to a knot moves on to the later span, and repeated knots are stepped over.
        const auto* s = static_cast<const CKSpline*>(c->geometry);
        while (p.index + 1 < s->count && s->knots[p.index + 1] <= p.value) ++p.index;
        CKPoint q[3];
        CurveEvaluate(c, &p, 0, q);
        if (i > 0) chords += std::hypot(q[0].x - prev.x, q[0].y - prev.y);
        prev = q[0];
    }
    // A chord sum falls slightly short of the true length, so the comparison is relative. With
    // 200,000 chords over 20 spans the shortfall is far below the limit.
    if (std::fabs(CurveLength(c) - chords) > 1e-6 * chords) {
        state.SkipWithError("wrong length");
        CurveFree(c);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CurveLength(c));
    CurveFree(c);
}
BENCHMARK(BM_SplineLength20Spans)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
