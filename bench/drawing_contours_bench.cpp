// links: velmora_drawing_model polyclipping
//
// Contour timings on a 400-point rib outline (a NACA 2412 section of 200 mm chord, from its
// trailing edge): the offset inwards and outwards by 1 mm, the split into 10 / 5 mm dashes, and
// Clipper's mitre offset of the same points in the same run (the ratio is reported).
#include "drawing/model/contour_list.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace velmora;

// Builds the closed outline counter-clockwise from the trailing edge: 200 upper points towards the
// nose, 200 lower points back, then a copy of the first point, 401 in all. The thickness
// polynomial sums to zero at x = 1, so both sides meet in one sharp trailing edge.
CContour Rib()
{
    const double chord = 200, m = 0.02, p = 0.4, t = 0.12;
    const int n = 200;
    auto point = [&](double beta, bool upper) {
        // Equal steps of beta crowd the points at both ends: with n = 200 the first step from the
        // nose is about 0.012 mm of the chord, the steps at mid-chord about 1.6 mm.
        const double x = 0.5 * (1 - std::cos(beta));
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        const double th = std::atan(dyc);
        const double s = upper ? 1 : -1;
        // The half thickness is laid off at right angles to the camber line, so upper and lower
        // points of one beta differ slightly in x.
        return std::pair { chord * (x - s * yt * std::sin(th)), chord * (yc + s * yt * std::cos(th)) };
    };
    CContour c;
    for (int i = n; i >= 1; --i) {
        const auto [x, y] = point(M_PI * i / n, true);
        c.AddPoint(x, y);
    }
    // Starts at the nose, which the upper loop leaves out, and stops at n - 1, because i = n would
    // repeat the trailing edge.
    for (int i = 0; i < n; ++i) {
        const auto [x, y] = point(M_PI * i / n, false);
        c.AddPoint(x, y);
    }
    c.AddPointCopy(*c.GetAt(0));
    return c;
}

const CContour& TheRib()
{
    // Built and checked once, on the first call; callers fetch it ahead of their timed loops, so
    // this cost stays out of the figures.
    static const CContour rib = [] {
        CContour r = Rib();
        // Checked before anything is timed: 400 points and the closing copy, both offsets valid.
        if (r.GetSize() != 401) {
            std::fprintf(stderr, "rib of %d points\n", r.GetSize());
            std::abort();
        }
        for (const double d : { 1.0, -1.0 }) {
            CContour c(r);
            c.Offset(d, 0, 1);
            // A positive distance must shrink the area and a negative one must grow it; absolute
            // areas keep the test independent of the winding.
            if (c.GetSize() < 300 || (std::fabs(c.SignedArea()) - std::fabs(r.SignedArea())) * d > 0) {
                std::fprintf(stderr, "offset %g gave %d points\n", d, c.GetSize());
                std::abort();
            }
        }
        return r;
    }();
    return rib;
}

void BM_ContourOffset(benchmark::State& state)
{
    const CContour& rib = TheRib();
    const double d = state.range(0) > 0 ? 1.0 : -1.0;
    for (auto _ : state) {
        // Offset changes the contour in place, so each run needs its own copy, and the copying is
        // part of the time.
        CContour c(rib);
        c.Offset(d, 0, 1);
        benchmark::DoNotOptimize(c.GetSize());
    }
}
BENCHMARK(BM_ContourOffset)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);

void BM_ClipperMitreOffset(benchmark::State& state)
{
    const CContour& rib = TheRib();
    const double d = state.range(0) > 0 ? -1.0 : 1.0;  // Clipper: positive grows
    ClipperLib::Path path;
    // Clipper works on integers, so 1 mm becomes 1e6 units and the 200 mm chord 200,000,000. The
    // closing copy is left out, since etClosedPolygon closes the path itself.
    for (int i = 0; i + 1 < rib.GetSize(); ++i)
        path.push_back({ std::llround(rib.GetAt(i)->x * 1e6), std::llround(rib.GetAt(i)->y * 1e6) });
    for (auto _ : state) {
        // The high mitre limit keeps the sharp trailing edge from being squared off.
        ClipperLib::ClipperOffset offset(1000.0);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, d * 1e6);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_ClipperMitreOffset)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);

void BM_SplitIntoDashes(benchmark::State& state)
{
    const CContour& rib = TheRib();
    for (auto _ : state) {
        CContourList list;
        list.AddCopy(rib);
        list.SplitIntoDashes(0, 10, 5);
        benchmark::DoNotOptimize(list.GetSize());
    }
}
BENCHMARK(BM_SplitIntoDashes)->Unit(benchmark::kMicrosecond);

// The ratio, timed side by side outside the framework's own runs.
void ReportRatio()
{
    const CContour& rib = TheRib();
    ClipperLib::Path path;
    for (int i = 0; i + 1 < rib.GetSize(); ++i)
        path.push_back({ std::llround(rib.GetAt(i)->x * 1e6), std::llround(rib.GetAt(i)->y * 1e6) });
    constexpr int kRuns = 300;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        CContour c(rib);
        // Even runs go inwards and odd ones outwards, 150 each; the Clipper loop uses opposite
        // signs to match the direction.
        c.Offset(i % 2 == 0 ? 1.0 : -1.0, 0, 1);
        benchmark::DoNotOptimize(c.GetSize());
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        ClipperLib::ClipperOffset offset(1000.0);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, (i % 2 == 0 ? -1.0 : 1.0) * 1e6);
        benchmark::DoNotOptimize(out.size());
    }
    const auto t2 = Clock::now();
    const double ours = std::chrono::duration<double, std::micro>(t1 - t0).count() / kRuns;
    const double clipper = std::chrono::duration<double, std::micro>(t2 - t1).count() / kRuns;
    // A ratio above 1 means Clipper was faster.
    std::printf("offset of a 400-point rib: %.1f us a run, Clipper's mitre offset %.1f us: ratio %.2f\n", ours, clipper,
                ours / clipper);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Printed before the registered benchmarks, whatever filter was given.
    ReportRatio();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
