// links: velmora_drawing_database geos_c
//
// Hatch lines of a 200 x 200 mm closed profile with two square holes, two line families 1 mm
// apart (0 and 60 degrees), clipped against the profile into its hatch records; beside GEOS
// clipping the same lines (same count, same extent) against the same polygon with holes. Also the
// cached redraw of the records into an 800 x 800 image device beside the same lines drawn
// straight on the device (the floor), and the records' memory.
// Goals: generating under 10 ms and within 2 x GEOS; the cached redraw at least 10 x faster than
// generating.
#include "drawing/database/drawing_database.h"
#include "drawing/database/render_context.h"
#include "drawing/database/style_table.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace velmora {
namespace {

constexpr double kSide = 200.0;
constexpr double kSpacing = 1.0;
constexpr double kAngles[] = { 0.0, 1.0471975511965976 };
struct Square {
    double x0, y0, x1, y1;
};
constexpr Square kHoles[] = { { 20.0, 20.0, 80.0, 70.0 }, { 110.0, 120.0, 170.0, 180.0 } };

struct Scene {
    CVGXCurves drawing;
    CCurveEntity* profile = nullptr;
    std::unique_ptr<CCairoDevice> dc;
    CViewExtents view;
    CRenderContext rc;

    Scene()
    {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        DrawingSettings().m_dResolution = 0.02;
        CCurveEntity outer;
        outer.SetRectangle(0.0, 0.0, kSide, kSide, 0.0, 0.0);
        profile = drawing.NewEntity();
        profile->SetProfile(outer, true, false, false);
        for (const Square& s : kHoles) {
            CCurveEntity hole;
            hole.SetRectangle(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0, 0.0, 0.0);
            profile->AddHole(hole, true, false, false);
        }
        auto pattern = std::make_unique<CStyleRecord>();
        pattern->m_strName = "Incrocio";
        for (double a : kAngles) {
            CStyleLineRow* row = pattern->m_aLineRows.AddNew();
            row->angle = a;
            row->spacing = kSpacing;
        }
        drawing.styles->Add(std::move(pattern));
        profile->SetHatchPattern(0);
        profile->color = 7;
        dc = CCairoDevice::CreateImage(800, 800);
        dc->SetAntialias(false);
        view.xScale() = 4.0;
        view.yScale() = -4.0;
        view.xOrigin() = -0.0;
        view.yOrigin() = kSide;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.m_pStyles = drawing.styles;
        rc.Begin();
    }

    const CDrawRecordList& Generate()
    {
        CProfileData* p = profile->Profile();
        p->hatchRecords = std::make_unique<CDrawRecordList>();
        const CStyleRecord& pattern = *drawing.styles->GetAt(0);
        for (int i = 0; i < pattern.m_aLineRows.GetSize(); ++i)
            profile->GenerateHatchLines(rc, pattern, *pattern.m_aLineRows.GetAt(i));
        return *p->hatchRecords;
    }
};

Scene& TheScene()
{
    static Scene* scene = [] {
        RegisterDrawingDatabase();
        return new Scene();
    }();
    return *scene;
}

GEOSGeometry* Ring(GEOSContextHandle_t h, const Square& s)
{
    GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, 5, 2);
    const double xs[] = { s.x0, s.x1, s.x1, s.x0, s.x0 }, ys[] = { s.y0, s.y0, s.y1, s.y1, s.y0 };
    for (unsigned i = 0; i < 5; ++i)
        GEOSCoordSeq_setXY_r(h, q, i, xs[i], ys[i]);
    return GEOSGeom_createLinearRing_r(h, q);
}

// The same families as the hatch: lines through the centre's lattice, k x spacing across, each
// 20 x the side long, until a line misses the square's circumcircle; each line clipped against
// the prepared polygon (GEOS's quickest way here: one overlay of all lines at once is ~30 x
// slower). The number of pieces.
int GeosClip(GEOSContextHandle_t h, const GEOSGeometry* polygon)
{
    int pieces = 0;
    const double c = kSide / 2.0, L = 10.0 * kSide, reach = kSide * 0.7072;
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, polygon);
    for (double a : kAngles) {
        const double ca = std::cos(a), sa = std::sin(a);
        for (int k = -static_cast<int>(reach / kSpacing); k <= static_cast<int>(reach / kSpacing); ++k) {
            const double px = c - k * kSpacing * sa, py = c + k * kSpacing * ca;
            GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, 2, 2);
            GEOSCoordSeq_setXY_r(h, q, 0, px + L * ca, py + L * sa);
            GEOSCoordSeq_setXY_r(h, q, 1, px - L * ca, py - L * sa);
            GEOSGeometry* line = GEOSGeom_createLineString_r(h, q);
            if (GEOSPreparedIntersects_r(h, prepared, line)) {
                GEOSGeometry* clipped = GEOSIntersection_r(h, line, polygon);
                pieces += GEOSGetNumGeometries_r(h, clipped);
                GEOSGeom_destroy_r(h, clipped);
            }
            GEOSGeom_destroy_r(h, line);
        }
    }
    GEOSPreparedGeom_destroy_r(h, prepared);
    return pieces;
}

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_HatchLinesBesideGeos(benchmark::State& state)
{
    Scene& s = TheScene();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* holes[] = { Ring(h, kHoles[0]), Ring(h, kHoles[1]) };
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, Ring(h, { 0.0, 0.0, kSide, kSide }), holes, 2);
    double ours = 0.0, theirs = 0.0;
    int runs = 0, pieces = 0, records = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        records = s.Generate().GetCount();
        auto t1 = std::chrono::steady_clock::now();
        pieces = GeosClip(h, polygon);
        auto t2 = std::chrono::steady_clock::now();
        ours += Ms(t1 - t0);
        theirs += Ms(t2 - t1);
        ++runs;
    }
    GEOSGeom_destroy_r(h, polygon);
    GEOS_finish_r(h);
    state.counters["generate_ms"] = ours / runs;
    state.counters["geos_clip_ms"] = theirs / runs;
    state.counters["ratio_to_geos"] = ours / theirs;
    state.counters["records"] = records;
    state.counters["geos_pieces"] = pieces;
    state.counters["records_bytes"] = static_cast<double>(s.profile->Profile()->hatchRecords->MemoryBytes());
}
BENCHMARK(BM_HatchLinesBesideGeos)->Unit(benchmark::kMillisecond);

// The floor of a redraw: the records' lines drawn straight on the device, as device points.
void DrawFloor(Scene& s, const std::vector<CDevicePoint>& ends)
{
    s.dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor {} });
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        s.dc->MoveTo(ends[i].x, ends[i].y);
        s.dc->LineTo(ends[i + 1].x, ends[i + 1].y);
    }
    s.dc->Flush();
}

void BM_HatchCachedRedrawBesideGenerating(benchmark::State& state)
{
    Scene& s = TheScene();
    const CDrawRecordList& records = s.Generate();
    std::vector<CDevicePoint> ends;
    for (int i = 0; i < records.GetCount(); ++i) {
        const CDrawRecord& r = records.GetAt(i);
        ends.push_back({ s.view.WorldToDeviceX(records.OriginX() + r.x1), s.view.WorldToDeviceY(records.OriginY() + r.y1) });
        ends.push_back({ s.view.WorldToDeviceX(records.OriginX() + r.x2), s.view.WorldToDeviceY(records.OriginY() + r.y2) });
    }
    double redraw = 0.0, generate = 0.0, floor = 0.0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s.Generate();
        auto t1 = std::chrono::steady_clock::now();
        // The first draw after generating, then the cached one that is timed.
        s.profile->DrawHatch(s.rc);
        s.dc->Flush();
        auto t2 = std::chrono::steady_clock::now();
        s.profile->DrawHatch(s.rc);
        s.dc->Flush();
        auto t3 = std::chrono::steady_clock::now();
        DrawFloor(s, ends);
        auto t4 = std::chrono::steady_clock::now();
        generate += Ms(t1 - t0);
        redraw += Ms(t3 - t2);
        floor += Ms(t4 - t3);
        ++runs;
    }
    state.counters["generate_ms"] = generate / runs;
    state.counters["cached_redraw_ms"] = redraw / runs;
    state.counters["device_floor_ms"] = floor / runs;
    state.counters["generate_over_redraw"] = generate / redraw;
    state.counters["redraw_over_floor"] = redraw / floor;
}
BENCHMARK(BM_HatchCachedRedrawBesideGenerating)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
