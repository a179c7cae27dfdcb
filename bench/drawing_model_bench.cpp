// links: velmora_drawing_model geos_c
//
// Drawing-model timings: chaining 2,000 loose segments of 20 rib outlines (with GEOS's line merge
// of the same segments in the same run, and their ratio), arc fitting of a 1,000-point section
// outline, and 100,000 look-ups by id. Each checks its result before it times anything.
#include "drawing/model/vgx_curves.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/tolerances.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace velmora;

// Each benchmark calls this itself, so any one of them still runs with the same tolerances when a
// filter leaves the others out.
void SetUpKernel()
{
    kernel::KernelSetResolution(1e-8);
    kernel::KernelSetModelSize(1000.0);
    DrawingSettings().m_dResolution = 0.02;
}

struct Segment {
    double x1, y1, x2, y2;
};

// The outline of a NACA 4-digit section of the given chord, n points a side (closed).
std::vector<kernel::CKPoint> NacaOutline(double chord, double m, double p, double t, int n, double dx, double dy)
{
    std::vector<kernel::CKPoint> upper, lower;
    for (int i = 0; i <= n; ++i) {
        // Cosine spacing: x is 0 at i = 0, 0.5 halfway and 1 at i = n, with the points closest
        // together near the leading and trailing edges.
        const double beta = M_PI * i / n;
        const double x = (1 - std::cos(beta)) / 2;
        // The five coefficients add up to zero at x = 1, so the half thickness vanishes there as
        // it does at x = 0.
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
        // The camber line is two parabolas that meet at x = p with height m: for m = 0.02 and p =
        // 0.4 the second gives 0.02 / 0.36 * 0.36 = 0.02. p must stay below 1, or the second
        // divides by zero.
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        upper.push_back({ dx + chord * x, dy + chord * (yc + yt) });
        lower.push_back({ dx + chord * x, dy + chord * (yc - yt) });
    }
    // The walk runs along the upper side from trailing to leading edge, then back along the lower
    // side. With n = 50 that is 51 + 50 points plus the repeated first one, 102 in all.
    std::vector<kernel::CKPoint> out(upper.rbegin(), upper.rend());
    // Starts at the second lower point because both sides share the leading edge, which would
    // otherwise appear twice in a row.
    out.insert(out.end(), lower.begin() + 1, lower.end());
    out.push_back(out.front());  // a blunt trailing edge closed by one segment
    return out;
}

// 20 ribs of 100 segments each, shuffled and with random senses (seeded).
std::vector<Segment> RibSegments()
{
    std::vector<Segment> segs;
    for (int r = 0; r < 20; ++r) {
        // Chords shrink from 200 to 124 while the ribs sit 40 apart in y. The thickest is about 24
        // high, so neighbouring outlines never touch and cannot be chained together.
        const auto pts = NacaOutline(200.0 - 4 * r, 0.02, 0.4, 0.12, 50, 0.0, 40.0 * r);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            segs.push_back({ pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y });
    }
    // The fixed seed gives the same order and senses in each run, which keeps timings comparable.
    std::mt19937 rng(2000);
    std::shuffle(segs.begin(), segs.end(), rng);
    // About half the segments get their ends swapped, so chaining has to match a start to a start
    // as well as an end to a start.
    for (Segment& s : segs)
        if (rng() & 1)
            s = { s.x2, s.y2, s.x1, s.y1 };
    return segs;
}

void Fill(CVGXCurves& d, const std::vector<Segment>& segs)
{
    for (const Segment& s : segs)
        d.NewEntity()->SetLine(s.x1, s.y1, s.x2, s.y2, 1);
}

// Expects one entity per rib once the closed polylines are kept. It works on the drawing it is
// given, so it is called on a scratch drawing and not on a timed one.
bool CheckChained(CVGXCurves& d)
{
    d.KeepClosedPolylines();
    return d.GetSize() == 20;
}

// Returns the milliseconds spent and puts the number of merged lines in pieces. Building the
// single lines is left out of the time; gathering them into one collection is included.
double GeosLineMerge(GEOSContextHandle_t h, const std::vector<Segment>& segs, int* pieces)
{
    std::vector<GEOSGeometry*> lines;
    lines.reserve(segs.size());
    for (const Segment& s : segs) {
        GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, q, 0, s.x1, s.y1);
        GEOSCoordSeq_setXY_r(h, q, 1, s.x2, s.y2);
        lines.push_back(GEOSGeom_createLineString_r(h, q));
    }
    const auto t0 = std::chrono::steady_clock::now();
    // The collection takes over the line geometries, though not the array that lists them, so they
    // must not be destroyed one by one afterwards.
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    GEOSGeometry* merged = GEOSLineMerge_r(h, all);
    const auto t1 = std::chrono::steady_clock::now();
    *pieces = GEOSGetNumGeometries_r(h, merged);
    GEOSGeom_destroy_r(h, merged);
    GEOSGeom_destroy_r(h, all);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void BM_ChainEntities2000Segments(benchmark::State& state)
{
    SetUpKernel();
    const auto segs = RibSegments();
    {
        CVGXCurves check;
        Fill(check, segs);
        check.ChainEntities(0.01);
        if (!CheckChained(check)) {
            state.SkipWithError("chaining did not give 20 closed outlines");
            return;
        }
    }
    GEOSContextHandle_t h = GEOS_init_r();
    double ours = 0, theirs = 0;
    int runs = 0, pieces = 0;
    for (auto _ : state) {
        // Chaining changes the drawing, so each pass needs a fresh one, filled while the
        // benchmark's clock is stopped.
        state.PauseTiming();
        auto d = std::make_unique<CVGXCurves>();
        Fill(*d, segs);
        state.ResumeTiming();
        // A second clock around the same call supplies the total that is later set against the
        // GEOS time.
        const auto t0 = std::chrono::steady_clock::now();
        d->ChainEntities(0.01);
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += GeosLineMerge(h, segs, &pieces);
        ++runs;
        // Freed before the clock restarts, so tearing down the drawing is not charged to chaining.
        d.reset();
        state.ResumeTiming();
    }
    GEOS_finish_r(h);
    state.counters["chain_ms"] = ours / runs;
    state.counters["geos_linemerge_ms"] = theirs / runs;
    // Below 1 means chaining was faster: 6 ms against 12 ms gives 0.5. Both totals cover the same
    // number of passes, so no division by runs is needed.
    state.counters["ratio_chain_to_geos"] = ours / theirs;
    state.counters["geos_pieces"] = pieces;
}
BENCHMARK(BM_ChainEntities2000Segments)->Unit(benchmark::kMillisecond);

void BM_FitArcs1000PointOutline(benchmark::State& state)
{
    SetUpKernel();
    const auto pts = NacaOutline(200.0, 0.04, 0.4, 0.12, 500, 0, 0);  // 1,001 points
    CCurveEntity source;
    source.BeginPolyline(pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        source.LineTo(pts[i].x, pts[i].y);
    {
        CCurveEntity check;
        check.CopyFrom(source);
        check.FitArcs(0.02);
        // Fitting must leave something other than a straight polyline and also fewer segments than
        // the source, or the timing would measure a call that did nothing useful.
        if (check.IsStraightPolyline() || check.GetSegmentCount() >= source.GetSegmentCount()) {
            state.SkipWithError("no arcs fitted");
            return;
        }
        state.counters["segments_after"] = check.GetSegmentCount();
    }
    for (auto _ : state) {
        state.PauseTiming();
        // FitArcs works in place, so every pass starts from an untouched copy, made with the clock
        // stopped.
        CCurveEntity e;
        e.CopyFrom(source);
        state.ResumeTiming();
        e.FitArcs(0.02);
        benchmark::DoNotOptimize(e.curve);
        state.PauseTiming();
        e.Reset(false, false);
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(pts.size());
}
BENCHMARK(BM_FitArcs1000PointOutline)->Unit(benchmark::kMillisecond);

void BM_FindById100000(benchmark::State& state)
{
    SetUpKernel();
    CVGXCurves d;
    for (int i = 0; i < 10000; ++i)
        d.NewEntity();
    std::mt19937 rng(7);
    std::vector<std::int32_t> ids(100000);
    // The remainder runs from 0 to 9999 and the added 1 moves it to 1 to 10000, the ids that the
    // 10,000 new entities are expected to have.
    for (auto& id : ids)
        id = static_cast<std::int32_t>(rng() % 10000) + 1;
    // Tries the first, a middle and the last id up front, because the timed loop uses the result
    // of FindById without testing it for null.
    for (std::int32_t id : { 1, 5000, 10000 })
        if (!d.FindById(id) || d.FindById(id)->id != id) {
            state.SkipWithError("lookup failed");
            return;
        }
    for (auto _ : state) {
        // Summing the ids makes every look-up count towards a result, so the compiler cannot drop
        // the loop.
        std::int64_t sum = 0;
        for (std::int32_t id : ids)
            sum += d.FindById(id)->id;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FindById100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
