// links: velmora_kernel
// Intersection of random pairs of cubic splines of 20 spans each (fixed seed, control points in a
// 100 x 100 square, clamped uniform knots), at the program's tolerances. Before timing, one
// pair's records are checked to lie on both curves.
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/splines/spline_intersection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace velmora::kernel;

constexpr int kSpans = 20;
constexpr int kOrder = 4;
constexpr int kCount = kSpans + kOrder - 1;
constexpr int kPairs = 10000;

struct Spline {
    std::vector<double> control;
    std::vector<double> knots;
    CKSplineArgs Args() const {
        return CKSplineArgs{control.data(), kCount, kOrder, knots.data(), 0.0,
                            CKParam{knots[kOrder - 1], kOrder - 1}, CKParam{knots[kCount], kCount - 1}};
    }
};

// A wandering curve: each control point a bounded random step from the last, so that pairs of
// curves cross a handful of times rather than hundreds.
Spline RandomSpline(std::mt19937& rng) {
    std::uniform_real_distribution<double> start(0.0, 100.0), step(-12.0, 12.0);
    Spline s;
    double x = start(rng), y = start(rng);
    for (int i = 0; i < kCount; ++i) {
        s.control.insert(s.control.end(), {x, y, 1.0});
        x = std::fmin(100.0, std::fmax(0.0, x + step(rng)));
        y = std::fmin(100.0, std::fmax(0.0, y + step(rng)));
    }
    for (int i = 0; i < kOrder; ++i) s.knots.push_back(0.0);
    for (int i = 1; i < kSpans; ++i) s.knots.push_back(i);
    for (int i = 0; i < kOrder; ++i) s.knots.push_back(kSpans);
    return s;
}

const std::vector<Spline>& Splines() {
    static const std::vector<Spline> all = [] {
        std::mt19937 rng(20261216u);
        std::vector<Spline> v;
        for (int i = 0; i < 2 * kPairs; ++i) v.push_back(RandomSpline(rng));
        return v;
    }();
    return all;
}

bool OnCurve(const Spline& s, CKParam p, CKPoint q) {
    CKPoint r;
    if (!SplineEvalPointTangent(s.control.data(), kCount, kOrder, s.knots.data(), 0.0, &p, &r, nullptr)) {
        return false;
    }
    return std::hypot(r.x - q.x, r.y - q.y) <= 1e-4;
}

void BM_IntersectSplinePairs(benchmark::State& state) {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    const auto& splines = Splines();
    {
        const CKSplineArgs a = splines[0].Args(), b = splines[1].Args();
        CKList* list = ListNew();
        SplineSplineIntersect(&a, &b, list);
        for (CKNode* n = ListHead(list); n; n = n->next) {
            const auto* r = static_cast<const CKIntersection*>(n->data);
            if (!OnCurve(splines[0], r->t1, r->point) || !OnCurve(splines[1], r->t2, r->point)) {
                state.SkipWithError("an intersection record is off the curves");
                ListFreeWith(list, MemFree);
                return;
            }
        }
        ListFreeWith(list, MemFree);
    }
    long records = 0;
    for (auto _ : state) {
        records = 0;
        for (int i = 0; i < kPairs; ++i) {
            const CKSplineArgs a = splines[2 * i].Args(), b = splines[2 * i + 1].Args();
            CKList* list = ListNew();
            records += SplineSplineIntersect(&a, &b, list);
            ListFreeWith(list, MemFree);
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["pairs"] = kPairs;
    state.counters["records"] = static_cast<double>(records);
    state.counters["time_per_pair"] = benchmark::Counter(
        static_cast<double>(kPairs) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_IntersectSplinePairs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
