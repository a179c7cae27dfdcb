// links: velmora_render
//
// The section editors' pick: the nearest point to the cursor among 500 section points (250 a
// surface, kind 8) and among 500 camber control points (kind 9), on a 1400 x 510 window of
// 5 pixels a millimetre; the goal is under 20 us a pick. Beside them, the floor: the same
// squared-distance walk over a plain array of 500 coordinate pairs. And the kind-8 page drawn
// whole on an image of the window's size, which every move of a drag repaints.
#include "document/document_content.h"
#include "platform/device/cairo_device.h"
#include "render/section_editor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace velmora;

constexpr int kPoints = 500;

// A NACA 0012 surface of n points from the leading edge, cosine spaced.
void MakeSurface(CPointArray& a, int n, double side)
{
    a.RemoveAll();
    for (int i = 0; i < n; ++i) {
        const double x = 100.0 * (1.0 - std::cos(i / (n - 1.0) * std::numbers::pi)) / 2.0;
        const double xc = x / 100.0;
        const double t = 60.0 * (0.2969 * std::sqrt(xc) - 0.126 * xc - 0.3516 * xc * xc + 0.2843 * xc * xc * xc -
                                 0.1015 * xc * xc * xc * xc);
        a.Add(x, side * t, 1);
    }
}

CDrawingFrame WindowFrame(int kind)
{
    CDrawingFrame frame;
    frame.SetPage(CDrawingFrame::ComputePageExtents(kind, {287, 200}, {}, {}));
    frame.SetupDrawingArea(kind, 1400, kind == 8 ? 510 : 800, false);
    return frame;
}

// Cursors spread over the graph: most find nothing, some land on a point.
std::vector<std::pair<int, int>> Cursors(int y0, int y1)
{
    std::vector<std::pair<int, int>> c;
    for (int i = 0; i < 64; ++i)
        c.emplace_back(55 + (i * 97) % 1290, y0 + (i * 37) % (y1 - y0));
    return c;
}

void BM_NearestEditPoint(benchmark::State& state)
{
    CDocumentRequest r;
    r.Kind = 8;
    CDocumentContent doc(r);
    MakeSurface(doc.EditSection.m_upper, kPoints / 2, 1.0);
    MakeSurface(doc.EditSection.m_lower, kPoints / 2, -1.0);
    const CDrawingFrame frame = WindowFrame(8);
    CSectionEditor editor(doc, frame);
    const auto cursors = Cursors(150, 310);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = cursors[i++ % cursors.size()];
        benchmark::DoNotOptimize(editor.FindNearestEditPoint(x, y));
    }
}
BENCHMARK(BM_NearestEditPoint);

void BM_NearestControlPoint(benchmark::State& state)
{
    CDocumentRequest r;
    r.Kind = 9;
    CDocumentContent doc(r);
    MakeSurface(doc.CamberPoints, kPoints, 0.1);
    MakeSurface(doc.ShapePoints, 50, 1.0);
    const CDrawingFrame frame = WindowFrame(9);
    CSectionEditor editor(doc, frame);
    const auto cursors = Cursors(300, 400);  // band 2 on this window
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = cursors[i++ % cursors.size()];
        benchmark::DoNotOptimize(editor.FindNearestControlPoint(x, y));
    }
}
BENCHMARK(BM_NearestControlPoint);

// The floor of any such search: 500 squared distances over contiguous pairs.
void BM_PlainArrayFloor(benchmark::State& state)
{
    CPointArray upper, lower;
    MakeSurface(upper, kPoints / 2, 1.0);
    MakeSurface(lower, kPoints / 2, -1.0);
    std::vector<double> xy;
    for (const CPointArray* a : {&upper, &lower})
        for (int k = 0; k < a->GetSize(); ++k) {
            xy.push_back(a->GetAt(k)->x);
            xy.push_back(a->GetAt(k)->y);
        }
    double px = 37.0, py = 3.0;
    for (auto _ : state) {
        double best = 99999999.9;
        size_t at = 0;
        for (size_t k = 0; k < xy.size(); k += 2) {
            const double d = (xy[k] - px) * (xy[k] - px) + (xy[k + 1] - py) * (xy[k + 1] - py);
            if (d < best) {
                best = d;
                at = k;
            }
        }
        benchmark::DoNotOptimize(at);
        px = px > 90.0 ? 3.0 : px + 7.0;
    }
}
BENCHMARK(BM_PlainArrayFloor);

void BM_PointEditorPage(benchmark::State& state)
{
    CDocumentRequest r;
    r.Kind = 8;
    CDocumentContent doc(r);
    MakeSurface(doc.EditSection.m_upper, kPoints / 2, 1.0);
    MakeSurface(doc.EditSection.m_lower, kPoints / 2, -1.0);
    const CDrawingFrame frame = WindowFrame(8);
    auto image = CCairoDevice::CreateImage(1400, 510);
    for (auto _ : state) {
        CSectionEditor editor(doc, frame);
        editor.DrawPointEditor(*image);
        image->Flush();
    }
}
BENCHMARK(BM_PointEditorPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
