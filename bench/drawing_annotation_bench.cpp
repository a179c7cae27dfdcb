// links: velmora_drawing_database
//
// 1,000 mixed radial (diameter every other one), angular (two crossing lines) and ordinate (x
// and y in turn) dimensions and 200 leaders of two text lines with a tolerance frame, each
// regenerated and the whole drawing drawn into a 1600 x 1200 image device: the goal is under
// 150 ms for all of it. The same 1,000 dimensions, made by the same formulas, are rendered by
// ezdxf in bench/drawing_annotation_ezdxf.py (its render() of each dimension, timed there), the
// peer beside this figure.
#include "drawing/database/annotation_kinds.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kDimensions = 1000, kLeaders = 200;

CPenPoint Pt(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Dimension i at the cell (i % 40, i / 40) of a 30-unit grid; the same formulas as the ezdxf
// script's.
void AddDimension(CVGXCurves& d, int i)
{
    const double x = (i % 40) * 30.0, y = (i / 40) * 30.0;
    CCurveEntity& e = *d.NewEntity();
    switch (i % 3) {
    case 0: {
        e.kind = 21;
        auto r = std::make_unique<CRadialDimData>();
        r->centre = Pt(x, y);
        r->radius = 5.0 + i % 7;
        r->diameter = static_cast<std::uint8_t>(i % 2);
        const double a = (i * 37 % 360) * std::numbers::pi / 180.0, l = 2 * r->radius;
        e.kindData = std::move(r);
        SetRadialDimPoint(e, Pt(x + l * std::cos(a), y + l * std::sin(a)));
        break;
    }
    case 1: {
        e.kind = 20;
        auto a = std::make_unique<CAngularDimData>();
        a->p0 = Pt(x, y);
        a->p1 = Pt(x + 10, y + i % 5);
        a->p2 = Pt(x, y);
        a->p3 = Pt(x + 3, y + 8 + i % 3);
        a->mode = 2;
        e.kindData = std::move(a);
        SetAngularDimPoint(e, Pt(x + 6, y + 4));
        break;
    }
    default: {
        e.kind = 19;
        auto o = std::make_unique<COrdinateDimData>();
        o->feature = Pt(x, y);
        o->textPosition = Pt(x + 5, y + 12);
        o->mode = (i / 3) % 2 == 0 ? 1 : 2;
        e.kindData = std::move(o);
        RegenerateOrdinateDim(e);
        break;
    }
    }
}

void AddLeader(CVGXCurves& d, int i)
{
    const double x = (i % 20) * 60.0 + 5, y = 900.0 + (i / 20) * 25.0;
    CCurveEntity& e = *d.NewEntity();
    e.kind = 23;
    auto l = std::make_unique<CLeaderData>();
    for (auto [px, py] : { std::pair { x, y }, std::pair { x + 5, y + 5 }, std::pair { x + 12, y + 5 } })
        l->points.Add(px, py, 1);
    l->lines = { "Centina " + std::to_string(i), "sp. 3" };
    l->tolerance = std::make_unique<CToleranceRecord>();
    l->tolerance->symbol[0] = 'j';
    l->tolerance->values[0][0] = "0.05";
    l->tolerance->datums[0][0] = "A";
    e.kindData = std::move(l);
    RegenerateLeader(e);
}

struct CAnnotationScene {
    CVGXCurves drawing;
    std::unique_ptr<CCairoDevice> dc;
    CViewExtents view;

    CAnnotationScene()
    {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        RegisterDrawingDatabase();
        for (int i = 0; i < kDimensions; ++i)
            AddDimension(drawing, i);
        for (int i = 0; i < kLeaders; ++i)
            AddLeader(drawing, i);
        dc = CCairoDevice::CreateImage(kWidth, kHeight);
        view.xScale() = 1.3;
        view.yScale() = -1.3;
        view.xOrigin() = -20.0;
        view.yOrigin() = 1150.0;
    }

    void RegenerateAndDraw()
    {
        for (int i = 0; i < drawing.GetSize(); ++i) {
            CCurveEntity& e = *drawing.GetAt(i);
            if (auto regenerate = KindOperations(e.kind).regenerate)
                regenerate(e);
        }
        dc->FillSolidRect(CDeviceRect { 0, 0, kWidth, kHeight }, CDeviceColor { 255, 255, 255 });
        CRenderContext rc;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.Begin();
        drawing.Draw(rc);
        rc.End();
    }
};

void BM_RegenerateAndDraw(benchmark::State& state)
{
    static CAnnotationScene scene;
    for (auto _ : state)
        scene.RegenerateAndDraw();
    state.counters["entities"] = scene.drawing.GetSize();
}
BENCHMARK(BM_RegenerateAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
