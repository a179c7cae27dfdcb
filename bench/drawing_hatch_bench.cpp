// links: velmora_drawing_database geos_c
//
// Hatch lines of a 200 x 200 mm closed profile with two square holes, two line families 1 mm
// apart (0 and 60 degrees), clipped against the profile into its hatch records; beside GEOS
// clipping the same lines (same count, same extent) against the same polygon with holes. Also the
// cached redraw of the records into an 800 x 800 image device beside the same lines drawn
// straight on the device, and the records' memory. The floors of the redraw: cairo stroking the
// same lines as one path on the same device (hard edges, as the redraw draws them), and the same
// lines written straight into the pixels with antialiasing (the device's direct thin lines, as a
// window's bitmap draws them), where the redraw itself is timed again.
// Goals: generating under 10 ms and within 2 x GEOS; the cached redraw at least 10 x faster than
// generating. Generating writes no pixel, so the redraw is set beside it twice: on a device that
// takes the calls and writes no pixel (the work the records cache saves or costs), and on the
// image device, where the pixels are the same for the first draw and every redraw.
#include "drawing/database/drawing_database.h"
#include "drawing/database/render_context.h"
#include "drawing/database/style_table.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <geos_c.h>

#include <chrono>
#include <cstdint>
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

// cairo alone: the same lines as one path, one stroke of a one-pixel pen, hard edges, between
// pixel centres.
void DrawCairoFloor(Scene& s, const std::vector<CDevicePoint>& ends)
{
    cairo_t* cr = s.dc->Cairo();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_new_path(cr);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        cairo_move_to(cr, ends[i].x + 0.5, ends[i].y + 0.5);
        cairo_line_to(cr, ends[i + 1].x + 0.5, ends[i + 1].y + 0.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}

// Below any rasteriser: one plain store of the colour per pixel column of each line (the major
// axis stepped in fixed point), no coverage, no blending, no clipping beyond the image.
void StoreFloor(Scene& s, const std::vector<CDevicePoint>& ends)
{
    cairo_surface_t* target = cairo_get_target(s.dc->Cairo());
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const CDevicePoint a = ends[i], b = ends[i + 1];
        const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (n == 0)
            continue;
        const std::int64_t dx = (std::int64_t(b.x - a.x) << 32) / n, dy = (std::int64_t(b.y - a.y) << 32) / n;
        std::int64_t x = std::int64_t(a.x) << 32, y = std::int64_t(a.y) << 32;
        for (int k = 0; k < n; ++k, x += dx, y += dy) {
            const int px = static_cast<int>(x >> 32), py = static_cast<int>(y >> 32);
            if (px >= 0 && px < w && py >= 0 && py < h)
                reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(py) * stride)[px] = 0x202020u;
        }
    }
    cairo_surface_mark_dirty(target);
}

// An image device that takes the hatch's pens and lines and writes no pixel: what is left of a
// redraw is walking the records, placing them in the view and calling the device.
class NoInkDevice : public CCairoDevice {
public:
    explicit NoInkDevice(cairo_t* cr) : CCairoDevice(cr, { 800, 800 }, 96.0, 96.0, true, false) {}
    using CCairoDevice::LineTo;
    using CCairoDevice::MoveTo;
    using CCairoDevice::Polyline;
    CDevicePointD MoveTo(CDevicePointD p) override
    {
        const CDevicePointD was = at;
        at = p;
        return was;
    }
    void LineTo(CDevicePointD p) override
    {
        ink += std::fabs(p.x - at.x) + std::fabs(p.y - at.y);
        at = p;
        ++lines;
    }
    void Polyline(std::span<const CDevicePointD> points) override { lines += static_cast<long>(points.size()); }
    void Polyline(std::span<const CDevicePoint> points) override { lines += static_cast<long>(points.size()); }
    CDevicePointD GetCurrentPosition() const override { return at; }
    CDevicePointD at {};
    double ink = 0.0;
    long lines = 0;
};

void BM_HatchCachedRedrawWithoutPixels(benchmark::State& state)
{
    Scene& s = TheScene();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 800);
    cairo_t* cr = cairo_create(surface);
    {
        NoInkDevice device(cr);
        CRenderContext rc;
        rc.m_pDC = &device;
        rc.m_pView = &s.view;
        rc.m_pStyles = s.drawing.styles;
        rc.Begin();
        double generate = 0.0, redraw = 0.0;
        int runs = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            s.Generate();
            auto t1 = std::chrono::steady_clock::now();
            for (int k = 0; k < 10; ++k)
                s.profile->DrawHatch(rc);
            auto t2 = std::chrono::steady_clock::now();
            generate += Ms(t1 - t0);
            redraw += Ms(t2 - t1) / 10.0;
            ++runs;
        }
        state.counters["generate_ms"] = generate / runs;
        state.counters["cached_redraw_ms"] = redraw / runs;
        state.counters["generate_over_redraw"] = generate / redraw;
        state.counters["lines_a_redraw"] = static_cast<double>(device.lines) / (10.0 * runs);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_HatchCachedRedrawWithoutPixels)->Unit(benchmark::kMillisecond);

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
    double redraw = 0.0, generate = 0.0, floor = 0.0, cairoFloor = 0.0, direct = 0.0, directFloor = 0.0;
    double inkPixels = 0.0, storeFloor = 0.0;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        inkPixels += std::max(std::abs(ends[i + 1].x - ends[i].x), std::abs(ends[i + 1].y - ends[i].y));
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
        DrawCairoFloor(s, ends);
        auto t5 = std::chrono::steady_clock::now();
        // As a window's bitmap draws: antialiased, thin lines straight into the pixels.
        s.dc->SetAntialias(true);
        s.profile->DrawHatch(s.rc);
        s.dc->Flush();
        auto t6 = std::chrono::steady_clock::now();
        DrawFloor(s, ends);
        auto t7 = std::chrono::steady_clock::now();
        s.dc->SetAntialias(false);
        StoreFloor(s, ends);
        auto t8 = std::chrono::steady_clock::now();
        storeFloor += Ms(t8 - t7);
        generate += Ms(t1 - t0);
        redraw += Ms(t3 - t2);
        floor += Ms(t4 - t3);
        cairoFloor += Ms(t5 - t4);
        direct += Ms(t6 - t5);
        directFloor += Ms(t7 - t6);
        ++runs;
    }
    state.counters["generate_ms"] = generate / runs;
    state.counters["cached_redraw_ms"] = redraw / runs;
    state.counters["device_floor_ms"] = floor / runs;
    state.counters["cairo_one_stroke_ms"] = cairoFloor / runs;
    state.counters["direct_redraw_ms"] = direct / runs;
    state.counters["direct_floor_ms"] = directFloor / runs;
    state.counters["generate_over_redraw"] = generate / redraw;
    state.counters["generate_over_direct_redraw"] = generate / direct;
    state.counters["redraw_over_floor"] = redraw / floor;
    state.counters["redraw_over_cairo"] = redraw / cairoFloor;
    state.counters["ink_columns"] = inkPixels;
    state.counters["store_floor_ms"] = storeFloor / runs;
    state.counters["generate_over_store_floor"] = generate / storeFloor;
}
BENCHMARK(BM_HatchCachedRedrawBesideGenerating)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
