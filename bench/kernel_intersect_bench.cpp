// links: velmora_kernel
// Intersection of random pairs of cubic splines of 20 spans each (fixed seed, control points in a
// 100 x 100 square, clamped uniform knots), at the program's tolerances. Before timing, one
// pair's records are checked to lie on both curves.
// Intersection of random pairs of full circles through CurveIntersect, and the same pairs through
// CGAL's circular kernel on doubles as a yardstick (CGAL is used here only, header-only); both
// are checked to find the same number of points before timing.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/span_evaluation.h"
#include "kernel/splines/spline_intersection.h"

#include <benchmark/benchmark.h>

// scripts/setup installs CGAL; without it the yardstick is left out and the rest still builds.
#if __has_include(<CGAL/Circular_kernel_2.h>)
#define VELMORA_BENCH_CGAL 1
#include <CGAL/Algebraic_kernel_for_circles_2_2.h>
#include <CGAL/Cartesian.h>
#include <CGAL/Circular_kernel_2.h>
#include <CGAL/Circular_kernel_intersections.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace velmora::kernel;

constexpr int kSpans = 20;
constexpr int kOrder = 4;
// A spline of order 4 with 20 spans has 20 + 4 - 1 = 23 control points, and so 27 knots.
constexpr int kCount = kSpans + kOrder - 1;
constexpr int kPairs = 10000;

// Control points are stored as triples of x, y and a weight of 1, so control holds 69 doubles.
struct Spline {
    std::vector<double> control;
    std::vector<double> knots;
    // The result points into this object's vectors, so the spline must outlive it and stay
    // unchanged. The range runs from knot 3, value 0, to knot 23, value 20. The end carries index
    // 22, because the last span that is not empty lies between knots 22 and 23.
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
        // Clamping holds the walk inside the square: from x = 95 a step of 10 stops at 100.
        x = std::fmin(100.0, std::fmax(0.0, x + step(rng)));
        y = std::fmin(100.0, std::fmax(0.0, y + step(rng)));
    }
    // Four equal knots at each end clamp the curve to its first and last control points. Between
    // them stand 1 to 19, giving 20 spans of length 1.
    for (int i = 0; i < kOrder; ++i) s.knots.push_back(0.0);
    for (int i = 1; i < kSpans; ++i) s.knots.push_back(i);
    for (int i = 0; i < kOrder; ++i) s.knots.push_back(kSpans);
    return s;
}

const std::vector<Spline>& Splines() {
    // All 20,000 splines come from one generator in a fixed order, so pair i, made of entries 2i
    // and 2i + 1, is the same in every run. They are built once and shared.
    static const std::vector<Spline> all = [] {
        std::mt19937 rng(20261216u);
        std::vector<Spline> v;
        for (int i = 0; i < 2 * kPairs; ++i) v.push_back(RandomSpline(rng));
        return v;
    }();
    return all;
}

// The parameter is taken by value, so the evaluation gets the address of a copy and the record
// stays as it was. A failed evaluation counts as off the curve.
bool OnCurve(const Spline& s, CKParam p, CKPoint q) {
    CKPoint r;
    if (!SplineEvalPointTangent(s.control.data(), kCount, kOrder, s.knots.data(), 0.0, &p, &r, nullptr)) {
        return false;
    }
    return std::hypot(r.x - q.x, r.y - q.y) <= 1e-4;
}

void BM_IntersectSplinePairs(benchmark::State& state) {
    // The tolerances are set in each kernel benchmark, since a filter can run any one of them
    // alone.
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    const auto& splines = Splines();
    {
        const CKSplineArgs a = splines[0].Args(), b = splines[1].Args();
        CKList* list = ListNew();
        SplineSplineIntersect(&a, &b, list);
        for (CKNode* n = ListHead(list); n; n = n->next) {
            const auto* r = static_cast<const CKIntersection*>(n->data);
            // t1 belongs to the first spline passed and t2 to the second; swapping the arguments
            // would swap them. An empty list passes this check.
            if (!OnCurve(splines[0], r->t1, r->point) || !OnCurve(splines[1], r->t2, r->point)) {
                state.SkipWithError("an intersection record is off the curves");
                // The early exit has to free the list and its records too, as the normal path
                // does.
                ListFreeWith(list, MemFree);
                return;
            }
        }
        ListFreeWith(list, MemFree);
    }
    long records = 0;
    for (auto _ : state) {
        // Reset for each iteration, so the counter reports the records of one pass over the pairs
        // and not the sum of all passes.
        records = 0;
        for (int i = 0; i < kPairs; ++i) {
            const CKSplineArgs a = splines[2 * i].Args(), b = splines[2 * i + 1].Args();
            // A new list for each pair, so allocating and freeing the records is part of the time
            // per pair.
            CKList* list = ListNew();
            records += SplineSplineIntersect(&a, &b, list);
            ListFreeWith(list, MemFree);
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["pairs"] = kPairs;
    state.counters["records"] = static_cast<double>(records);
    // A rate divides the count by the elapsed time, and the inversion turns that into seconds per
    // pair. With 3 iterations the count is 30,000, so 3 seconds would show as 100 microseconds.
    state.counters["time_per_pair"] = benchmark::Counter(
        static_cast<double>(kPairs) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_IntersectSplinePairs)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kCirclePairs = 10000;

struct CirclePair {
    CKPoint c1, c2;
    double r1, r2;
};

// Centres in a 100 x 100 square, radii 5 .. 60: most pairs cross twice, some lie apart or nest.
const std::vector<CirclePair>& CirclePairs() {
    static const std::vector<CirclePair> all = [] {
        std::mt19937 rng(20261217u);
        std::uniform_real_distribution<double> coord(0.0, 100.0), radius(5.0, 60.0);
        std::vector<CirclePair> v;
        for (int i = 0; i < kCirclePairs; ++i) {
            // Braces evaluate their items from left to right, so the draws always go to the
            // centres first and the radii last. With a call in parentheses the order would be up
            // to the compiler, and the pairs could differ between builds.
            v.push_back(CirclePair{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, radius(rng), radius(rng)});
        }
        return v;
    }();
    return all;
}

// Only the count is kept. The list is made and freed here, so the kernel's row pays for its
// records as a caller would.
int KernelPoints(const CKCurve* a, const CKCurve* b) {
    CKList* list = ListNew();
    const int n = CurveIntersect(a, b, list);
    ListFreeWith(list, MemFree);
    return n;
}

#ifdef VELMORA_BENCH_CGAL
using CircularKernel = CGAL::Circular_kernel_2<CGAL::Cartesian<double>, CGAL::Algebraic_kernel_for_circles_2_2<double>>;
using CgalCircle = CircularKernel::Circle_2;
using CgalPoint = CircularKernel::Point_2;

// Each entry is a point with its multiplicity, or the circle itself when the two coincide. A
// tangency therefore counts as one.
int CgalPoints(const CgalCircle& a, const CgalCircle& b) {
    std::vector<CGAL::CK2_Intersection_traits<CircularKernel, CgalCircle, CgalCircle>::type> out;
    CGAL::intersection(a, b, std::back_inserter(out));
    return static_cast<int>(out.size());
}
#endif

// The curves are made once before the loop and freed after it, so only the intersections and their
// lists are timed.
void BM_IntersectCirclePairs(benchmark::State& state) {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    std::vector<CKCurve*> circles;
    for (const CirclePair& p : CirclePairs()) {
        circles.push_back(CurveCircleNew(p.c1, p.r1));
        circles.push_back(CurveCircleNew(p.c2, p.r2));
    }
    long points = 0;
    for (auto _ : state) {
        points = 0;
        for (int i = 0; i < kCirclePairs; ++i) points += KernelPoints(circles[2 * i], circles[2 * i + 1]);
        benchmark::DoNotOptimize(points);
    }
    // Shown here and in the CGAL row, so the two totals can be compared in the output.
    state.counters["points"] = static_cast<double>(points);
    state.counters["time_per_pair"] = benchmark::Counter(static_cast<double>(kCirclePairs) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (CKCurve* c : circles) CurveFree(c);
}
BENCHMARK(BM_IntersectCirclePairs)->Unit(benchmark::kMillisecond);

#ifdef VELMORA_BENCH_CGAL
void BM_IntersectCirclePairsCgal(benchmark::State& state) {
    std::vector<CgalCircle> circles;
    for (const CirclePair& p : CirclePairs()) {
        // CGAL's circle takes the squared radius: a radius of 5 is passed as 25.
        circles.emplace_back(CgalPoint(p.c1.x, p.c1.y), p.r1 * p.r1);
        circles.emplace_back(CgalPoint(p.c2.x, p.c2.y), p.r2 * p.r2);
    }
    long points = 0;
    for (auto _ : state) {
        points = 0;
        // Same pairs and same order as the kernel's row, with the conversion to CGAL's types left
        // outside the timing.
        for (int i = 0; i < kCirclePairs; ++i) points += CgalPoints(circles[2 * i], circles[2 * i + 1]);
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["time_per_pair"] = benchmark::Counter(static_cast<double>(kCirclePairs) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntersectCirclePairsCgal)->Unit(benchmark::kMillisecond);

// Both find the same number of points (tangencies aside, which random radii never give), and the
// kernel's records lie on both circles at their parameters.
bool OnCircle(const CKCurve* c, const CKParam& t, CKPoint p) {
    CKPoint out[3];
    return CurveEvaluate(c, &t, 0, out) && std::hypot(out[0].x - p.x, out[0].y - p.y) <= 1e-9;
}

// A check in the form of a benchmark. It goes through all the pairs before the loop, comparing the
// counts and testing each kernel record against both circles.
void BM_CirclePairsAgree(benchmark::State& state) {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
    int differ = 0;
    for (const CirclePair& p : CirclePairs()) {
        CKCurve* a = CurveCircleNew(p.c1, p.r1);
        CKCurve* b = CurveCircleNew(p.c2, p.r2);
        CKList* list = ListNew();
        const int k = CurveIntersect(a, b, list);
        for (CKNode* n = ListHead(list); n; n = n->next) {
            const auto* r = static_cast<const CKIntersection*>(n->data);
            // A record off either circle adds one, even if it is off both. A pair can add to the
            // total several times, so it is a tally of failures, of which only zero passes.
            if (!OnCircle(a, r->t1, r->point) || !OnCircle(b, r->t2, r->point)) ++differ;
        }
        ListFreeWith(list, MemFree);
        const int c = CgalPoints(CgalCircle(CgalPoint(p.c1.x, p.c1.y), p.r1 * p.r1), CgalCircle(CgalPoint(p.c2.x, p.c2.y), p.r2 * p.r2));
        if (k != c) ++differ;
        CurveFree(a);
        CurveFree(b);
    }
    if (differ) state.SkipWithError("the kernel and CGAL disagree, or a record is off its circles");
    // Nothing of interest is timed; the loop only lets the framework count the benchmark as run.
    for (auto _ : state) benchmark::DoNotOptimize(differ);
}
// One iteration is enough, as the work is done before the loop.
BENCHMARK(BM_CirclePairsAgree)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
