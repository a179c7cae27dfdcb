// links: velmora_drawing_database geos_c
//
// Transforming and picking in a drawing of 100,000 mixed entities (lines, line-only polylines of
// five vertices, arcs, circles; in the "texts" runs every n-th of them a text instead, n the
// argument): ApplyMatrixAll with a 30-degree rotation (which turns circles
// into ellipses and arcs into elliptical arcs) and MirrorAll, beside GEOS transforming the same
// defining vertices (GEOSGeom_transformXY) in the same run; PickEntity among 100,000 lines beside
// GEOS's brute-force distance from the point to every one of them.
#include "drawing/database/drawing_database.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace velmora;

// Times rotating, mirroring and picking in a large drawing against GEOS doing comparable work on
// the same coordinates. Fill and Lines build the drawing and, beside it, plain vertex lists from
// which the GEOS geometries are made. The random seeds are fixed, so a drawing benchmark and its
// GEOS partner work on the same input. The rotation and pick benchmarks also check their result
// and report an error when it is not the expected one.
constexpr int kEntities = 100000;

// Called first in each benchmark, before a drawing is built, so none depends on another having
// run.
void SetUp()
{
    kernel::KernelSetResolution(1e-8);
    kernel::KernelSetModelSize(1000.0);
    DrawingSettings().m_dResolution = 0.02;
    RegisterDrawingDatabase();
}

// The mixed drawing and, beside it, the defining vertices of each entity as one line string (a
// text's: its insertion point and the end of its baseline).
void Fill(CVGXCurves& d, std::vector<std::vector<double>>* vertices, int textEvery = 0)
{
    CTextStyle style("Bench");
    style.m_strFace = "Arial";
    // Three numbers are drawn for each entity before its kind is chosen, and none later. Entity i
    // therefore has the same position and size whatever textEvery is, and runs with and without
    // texts differ only in the replaced entities.
    std::mt19937 rng(61);
    std::uniform_real_distribution<double> u(-400.0, 400.0), r(1.0, 20.0);
    for (int i = 0; i < kEntities; ++i) {
        CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
        const double x = u(rng), y = u(rng), s = r(rng);
        std::vector<double> v;
        // The first test also keeps a zero textEvery away from the modulo. With 100, entities 99,
        // 199 and so on become texts, 1,000 in all; each would have been a circle, as 99 % 4 is 3.
        // Both have two vertices, so the GEOS side keeps 300,000 vertices.
        if (textEvery > 0 && i % textEvery == textEvery - 1) {
            CPenPoint p;
            p.x = x;
            p.y = y;
            e->MakeText("Centina 12", p, 0.2, 0.0, s / 4, 2, style);
            // The width is passed as 0, so the baseline's length is read back from the finished
            // text.
            const CTextData* t = TextDataOf(*e);
            v = { x, y, x + t->width * std::cos(0.2), y + t->width * std::sin(0.2) };
            if (vertices)
                vertices->push_back(std::move(v));
            continue;
        }
        switch (i % 4) {
        case 0:
            e->SetLine(x, y, x + s, y + s / 2, 1);
            v = { x, y, x + s, y + s / 2 };
            break;
        case 1:
            e->BeginPolyline(x, y);
            v = { x, y };
            for (int k = 1; k < 5; ++k) {
                // A zigzag: from (0, 0) with s = 10 it runs through (10, 10), (20, 0), (30, 10)
                // and (40, 0).
                e->LineTo(x + k * s, y + (k % 2) * s);
                v.insert(v.end(), { x + k * s, y + (k % 2) * s });
            }
            break;
        case 2:
            e->SetArcEntity(x, y, s, 0.3, 2.0, 1);
            // Start, middle and end of the arc, at 0.3, 1.3 and 2.3 radians, since it starts at
            // 0.3 and sweeps 2.0.
            v = { x + s * std::cos(0.3), y + s * std::sin(0.3), x + s * std::cos(1.3), y + s * std::sin(1.3),
                x + s * std::cos(2.3), y + s * std::sin(2.3) };
            break;
        default:
            e->SetCircle(x, y, s);
            // The centre and one point on the circle are enough to define it.
            v = { x, y, x + s, y };
            break;
        }
        if (vertices)
            vertices->push_back(std::move(v));
    }
}

// Each list holds x and y in turn, so n is half its length. Ownership moves upwards: a sequence
// passes to its line string and the line strings to the collection, so the caller destroys only
// the collection.
GEOSGeometry* Collection(GEOSContextHandle_t h, const std::vector<std::vector<double>>& vertices)
{
    std::vector<GEOSGeometry*> lines;
    lines.reserve(vertices.size());
    for (const auto& v : vertices) {
        const unsigned n = static_cast<unsigned>(v.size() / 2);
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(h, s, i, v[2 * i], v[2 * i + 1]);
        lines.push_back(GEOSGeom_createLineString_r(h, s));
    }
    return GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
}

const double kCos = std::cos(M_PI / 6), kSin = std::sin(M_PI / 6);

int Rotate30(double* x, double* y, void*)
{
    // The new x is held back because the new y still needs the old one.
    const double X = *x * kCos - *y * kSin;
    *y = *x * kSin + *y * kCos;
    *x = X;
    // GEOS takes 1 as success; 0 would make the transformation fail.
    return 1;
}

// The same mirror as BM_MirrorAll's axis through (0, 0) and (0, 1): x changes sign and y stays.
int MirrorY(double* x, double*, void*)
{
    *x = -*x;
    return 1;
}

// The drawing is rebuilt for every pass because the rotation changes its entities' kinds; a second
// rotation would be timed on ellipses instead of circles and arcs.
void BM_ApplyMatrixAllRotate30(benchmark::State& state)
{
    SetUp();
    CTransform2D t;
    t.Rotate(M_PI / 6);
    const int textEvery = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CVGXCurves d;
        Fill(d, nullptr, textEvery);
        state.ResumeTiming();
        d.ApplyMatrixAll(t);
        benchmark::DoNotOptimize(d.GetAt(kEntities - 1)->curve);
        state.PauseTiming();
        // Entities 2 and 3 are the first arc and the first circle, and stay so with a text every
        // 100. Their kinds after the rotation must be 9 and 8.
        if (d.GetAt(2)->kind != 9 || d.GetAt(3)->kind != 8 || d.GetSize() != kEntities)
            state.SkipWithError("the rotation did not convert arcs and circles");
        state.ResumeTiming();
    }
}

// One drawing serves all passes: mirroring keeps a circle a circle, and every second pass brings
// the geometry back.
void BM_MirrorAll(benchmark::State& state)
{
    SetUp();
    CVGXCurves d;
    Fill(d, nullptr, static_cast<int>(state.range(0)));
    CPenPoint a, b;
    b.y = 1.0;
    for (auto _ : state) {
        d.MirrorAll(a, b);
        benchmark::DoNotOptimize(d.GetAt(kEntities - 1)->curve);
    }
}

// The callback is a template parameter, so one body serves the rotation and the mirror.
template <int (*F)(double*, double*, void*)>
void BM_GeosTransformXY(benchmark::State& state)
{
    SetUp();
    GEOSContextHandle_t h = GEOS_init_r();
    CVGXCurves d;
    std::vector<std::vector<double>> vertices;
    Fill(d, &vertices, static_cast<int>(state.range(0)));
    GEOSGeometry* g = Collection(h, vertices);
    for (auto _ : state) {
        // GEOS returns a new geometry and leaves g as it was, so each pass starts from the same
        // input. The result is destroyed with the clock stopped.
        GEOSGeometry* out = GEOSGeom_transformXY_r(h, g, F, nullptr);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        GEOSGeom_destroy_r(h, out);
        state.ResumeTiming();
    }
    GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
}

// Lines of 100,000 in a 800 mm square; the probe lies on the last of them, so that every entity
// before it is tried.
void Lines(CVGXCurves& d, std::vector<std::vector<double>>& vertices)
{
    std::mt19937 rng(62);
    std::uniform_real_distribution<double> u(-400.0, 400.0);
    for (int i = 0; i < kEntities; ++i) {
        const double x = u(rng), y = u(rng);
        // The last line runs from (440, 450) to (450, 450). The others start within 400 of the
        // origin on each axis and reach at most 405 and 403, so none comes near the probe.
        const double x2 = i == kEntities - 1 ? 450.0 : x + 5.0, y2 = i == kEntities - 1 ? 450.0 : y + 3.0;
        const double x1 = i == kEntities - 1 ? 440.0 : x, y1 = i == kEntities - 1 ? 450.0 : y;
        d.GetAt(d.AddEmptyEntity())->SetLine(x1, y1, x2, y2, 1);
        vertices.push_back({ x1, y1, x2, y2 });
    }
}

void BM_PickEntity(benchmark::State& state)
{
    SetUp();
    CVGXCurves d;
    std::vector<std::vector<double>> vertices;
    Lines(d, vertices);
    CCurveEntity* last = d.GetAt(kEntities - 1);
    for (auto _ : state) {
        // The probe lies 0.05 above the last line, inside the tolerance of 0.1.
        CCurveEntity* e = d.PickEntity(445.0, 450.05, 0.1, false, nullptr, nullptr);
        benchmark::DoNotOptimize(e);
        if (e != last)
            state.SkipWithError("the pick missed the line under the point");
    }
}

void BM_GeosBruteForceDistance(benchmark::State& state)
{
    SetUp();
    GEOSContextHandle_t h = GEOS_init_r();
    CVGXCurves d;
    std::vector<std::vector<double>> vertices;
    Lines(d, vertices);
    // The lines stay separate geometries here, because the search needs a distance for each and
    // the index of the first hit.
    std::vector<GEOSGeometry*> lines;
    for (const auto& v : vertices) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, s, 0, v[0], v[1]);
        GEOSCoordSeq_setXY_r(h, s, 1, v[2], v[3]);
        lines.push_back(GEOSGeom_createLineString_r(h, s));
    }
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h, 445.0, 450.05);
    for (auto _ : state) {
        int first = -1;
        // Stops at the first line within 0.1 of the point. That is the last one, so each pass
        // measures all 100,000.
        for (int i = 0; i < kEntities && first < 0; ++i) {
            double dist = 0;
            GEOSDistance_r(h, lines[static_cast<size_t>(i)], p, &dist);
            if (dist <= 0.1)
                first = i;
        }
        benchmark::DoNotOptimize(first);
        if (first != kEntities - 1)
            state.SkipWithError("GEOS found another line");
    }
    // No collection took these lines over, so each is destroyed here, before the context is
    // finished.
    for (GEOSGeometry* g : lines)
        GEOSGeom_destroy_r(h, g);
    GEOSGeom_destroy_r(h, p);
    GEOS_finish_r(h);
}

}  // namespace

// Argument: 0 no texts; 100 a text every 100 entities.
BENCHMARK(BM_ApplyMatrixAllRotate30)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GeosTransformXY<Rotate30>)->Name("BM_GeosTransformXY_Rotate30")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorAll)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);
// The same arguments as BM_MirrorAll, so the results can be read in pairs.
BENCHMARK(BM_GeosTransformXY<MirrorY>)->Name("BM_GeosTransformXY_MirrorY")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBruteForceDistance)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
