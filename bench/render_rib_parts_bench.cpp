// links: velmora_render velmora_app_core
//
// The contour page of a 200 mm rib on a 3508 x 2480 image device: plain, and with every add-on
// part on (leading-edge dowel, trailing-edge cut, eight spars, an extra spar, seven holes, the
// template with ten stations, both tabs), each draw rebuilding the cut contour. The parts may
// cost no more than three times the plain draw. Then page 2 of a 40-rib sheet with every part,
// rebuilt on each draw: well under 200 ms.
#include "document/document_content.h"
#include "app/core/test_request.h"
#include "platform/device/cairo_device.h"
#include "render/section_pages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace velmora;

constexpr double kPageW = 297.0, kPageH = 210.0;

// A NACA 0012 outline of 200 points from the trailing edge over the upper side.
void MakeOutline(CPointArray& a)
{
    a.RemoveAll();
    for (int i = 0; i < 200; ++i) {
        const double s = i < 100 ? 1.0 - i / 99.0 : (i - 100) / 99.0;
        const double x = 100.0 * (1.0 - std::cos(s * std::numbers::pi)) / 2.0;
        const double xc = x / 100.0;
        const double t = 60.0 * (0.2969 * std::sqrt(xc) - 0.126 * xc - 0.3516 * xc * xc + 0.2843 * xc * xc * xc -
                                 0.1015 * xc * xc * xc * xc);
        a.Add(x, i < 100 ? t : -t, 1);
    }
}

struct Page {
    Page(int kind, int ribs, bool parts)
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.LineWidth = 0.2;
        r.SheetRibCount = r.RibCount = ribs;
        if (parts)
            FillAllRibParts(r);
        for (int i = 0; i < ribs; ++i) {
            const auto k = static_cast<size_t>(i);
            r.SlotChord[k] = kind == 1 ? 200.0 : 60.0 - 20.0 * i / std::max(1, ribs - 1);
            r.SlotX[k] = 5.0 + (i / 8) * 58.0;
            r.SlotY[k] = 30.0 + (i % 8) * 22.0;
        }
        doc = std::make_unique<CDocumentContent>(r);
        for (int i = 0; i < ribs; ++i) {
            const auto k = static_cast<size_t>(i);
            MakeOutline(doc->Outline[k]);
            doc->SlotThickness[k] = 12.0;
            doc->SlotThicknessPos[k] = 30.0;
        }
        frame.SetPage({kPageW, kPageH});
        frame.SetupDrawingArea(kind, 3508 + 10, 2480 + 10, false);
        image = CCairoDevice::CreateImage(3508, 2480);
    }
    void Draw()
    {
        doc->ContourRebuild.fill(1);
        CSectionPages pages(*doc, *image, frame, nullptr);
        SectionPageOptions o;
        o.page = 2;
        if (doc->Kind() == 10)
            pages.DrawInterpolatedRibSheet(o);
        else
            pages.DrawSectionPages(o);
        image->Flush();
    }
    std::unique_ptr<CDocumentContent> doc;
    CDrawingFrame frame;
    std::unique_ptr<CCairoDevice> image;
};

void BM_RibPage2Plain(benchmark::State& state)
{
    Page page(1, 1, false);
    for (auto _ : state)
        page.Draw();
}
BENCHMARK(BM_RibPage2Plain)->Unit(benchmark::kMillisecond);

void BM_RibPage2EveryPart(benchmark::State& state)
{
    Page page(1, 1, true);
    for (auto _ : state)
        page.Draw();
}
BENCHMARK(BM_RibPage2EveryPart)->Unit(benchmark::kMillisecond);

void BM_SheetPage2EveryPart(benchmark::State& state)
{
    Page page(10, 40, true);
    for (auto _ : state)
        page.Draw();
}
BENCHMARK(BM_SheetPage2EveryPart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
