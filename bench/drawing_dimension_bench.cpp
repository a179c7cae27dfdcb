// links: velmora_drawing_database
//
// 1,000 linear dimensions with deviation tolerances (horizontal, vertical and aligned, values of
// 5 to 200 units) regenerated and drawn through a rendering context into a 1600 x 1200 image
// device, beside the floor: making and drawing the same texts (value, upper and lower tolerance)
// as plain text entities, which every dimension has to do too (the text measurement is the cost).
// Goals: under 100 ms, at most twice the plain texts. The counter "bytes_per_dimension" is the
// heap the dimensions hold once drawn (kind data, style, generated texts, records), measured
// through the allocator. The peer, ezdxf's render() of the same dimensions, is timed by
// bench/drawing_dimension_ezdxf.py.
#include "drawing/database/drawing_database.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace velmora {
namespace {

constexpr int kDimensions = 1000;
constexpr int kWidth = 1600, kHeight = 1200;

struct Definition {
    double x1, y1, x2, y2, qx, qy;
    std::int16_t orientation;
};

const std::vector<Definition>& Definitions()
{
    static const std::vector<Definition> defs = [] {
        RegisterDrawingDatabase();
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        std::mt19937 rng(62);
        std::uniform_real_distribution<double> x(0.0, 400.0), y(0.0, 300.0), len(5.0, 200.0), off(5.0, 20.0);
        std::vector<Definition> out;
        for (int i = 0; i < kDimensions; ++i) {
            const double x1 = x(rng), y1 = y(rng), l = len(rng), o = off(rng);
            switch (i % 3) {
            case 0:
                out.push_back({ x1, y1, x1 + l, y1 + o / 2, x1 + l / 2, y1 + o, 1 });
                break;
            case 1:
                out.push_back({ x1, y1, x1 + o / 2, y1 + l, x1 + o, y1 + l / 2, 2 });
                break;
            default:
                out.push_back({ x1, y1, x1 + l * 0.8, y1 + l * 0.6, x1 + l * 0.4 - o * 0.6, y1 + l * 0.3 + o * 0.8, 3 });
                break;
            }
        }
        return out;
    }();
    return defs;
}

CDimStyle& BenchStyle()
{
    static CDimStyle style;
    style.m_fTextHeight = 2.5f;
    style.m_fArrowSize = 1.5f;
    style.m_nDecimals = 2;
    style.m_nToleranceMode = 2;
    style.m_dTolUpper = 0.1;
    style.m_dTolLower = 0.05;
    style.m_nTolDecimals = 2;
    style.m_fTolHeightFactor = 0.7f;
    return style;
}

void MakeDimensions(CVGXCurves& d)
{
    for (const Definition& f : Definitions()) {
        CDimLocation at;
        at.x = f.qx;
        at.y = f.qy;
        CCurveEntity* e = d.NewEntity();
        e->color = 7;
        SetLinearDim(*e, f.x1, f.y1, f.x2, f.y2, f.orientation, at, &BenchStyle());
    }
}

struct Canvas {
    std::unique_ptr<CCairoDevice> dc = CCairoDevice::CreateImage(kWidth, kHeight);
    CViewExtents view;
    CRenderContext rc;
    Canvas()
    {
        view.xScale() = 4.0;
        view.yScale() = -4.0;
        view.xOrigin() = -50.0;
        view.yOrigin() = 300.0;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
    }
    void Draw(CVGXCurves& d)
    {
        rc.Begin();
        d.Draw(rc);
        rc.End();
    }
};

void BM_RegenerateAndDrawLinearDimensions(benchmark::State& state)
{
    CVGXCurves d;
    MakeDimensions(d);
    Canvas canvas;
    for (auto _ : state) {
        for (int i = 0; i < d.GetSize(); ++i)
            RegenerateLinearDim(*d.GetAt(i));
        canvas.Draw(d);
        benchmark::DoNotOptimize(canvas.dc.get());
    }
    state.counters["dimensions"] = kDimensions;
}
BENCHMARK(BM_RegenerateAndDrawLinearDimensions)->Unit(benchmark::kMillisecond);

// The same texts as plain text entities, made and drawn.
void BM_MakeAndDrawTheSameTextsAsPlainTexts(benchmark::State& state)
{
    CVGXCurves source;
    MakeDimensions(source);
    struct Piece {
        std::string text;
        CPenPoint at;
        double angle, height;
        int justification;
        CTextStyle style;
    };
    std::vector<Piece> pieces;
    {
        Canvas canvas;
        canvas.Draw(source);
        for (int i = 0; i < source.GetSize(); ++i) {
            const CLinearDimData* data = LinearDimDataOf(*source.GetAt(i));
            for (int k = 0; k < data->generated->GetSize(); ++k) {
                const CTextData* t = TextDataOf(*data->generated->GetAt(k));
                CPenPoint at;
                at.x = t->insertX;
                at.y = t->insertY;
                pieces.push_back({ t->text, at, t->rotation, t->style.m_fHeight, t->justification, t->style });
            }
        }
    }
    Canvas canvas;
    for (auto _ : state) {
        CVGXCurves d;
        for (const Piece& p : pieces) {
            CCurveEntity* e = d.NewEntity();
            e->color = 7;
            e->MakeText(p.text, p.at, p.angle, 0.0, p.height, p.justification, p.style);
        }
        canvas.Draw(d);
        benchmark::DoNotOptimize(canvas.dc.get());
    }
    state.counters["texts"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_MakeAndDrawTheSameTextsAsPlainTexts)->Unit(benchmark::kMillisecond);

// The heap the drawn dimensions hold, per dimension.
void BM_MemoryPerDrawnDimension(benchmark::State& state)
{
    double perDimension = 0.0;
    for (auto _ : state) {
        Definitions();
        Canvas canvas;
        const std::size_t before = mallinfo2().uordblks;
        {
            auto d = std::make_unique<CVGXCurves>();
            MakeDimensions(*d);
            canvas.Draw(*d);
            const std::size_t after = mallinfo2().uordblks;
            perDimension = (static_cast<double>(after) - static_cast<double>(before)) / kDimensions;
        }
    }
    state.counters["bytes_per_dimension"] = perDimension;
}
BENCHMARK(BM_MemoryPerDrawnDimension)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
