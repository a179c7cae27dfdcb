// links: velmora_drawing_database
//
// 10,000 text entities (labels of 6 to 16 characters in three faces at the three heights of a
// drawing's text styles, 2.5, 3.5 and 5 units, every justification, a quarter of them turned by
// 30 or 90 degrees, a tenth stretched by half) made in a drawing, beside the drawing device's
// GetTextExtentD of the same strings at the same sizes (the floor: one measure per text, which
// making a text cannot do without); and the 10,000 texts drawn through a rendering context into
// a 1600 x 1200 image device, antialiased and hard-edged. Goals: making well under 50 us a text,
// drawing under 200 ms.
#include "drawing/database/drawing_database.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"
#include "shared/files/cp1252.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr int kTexts = 10000;
constexpr int kWidth = 1600, kHeight = 1200;
constexpr double kScale = 4.0;  // pixels a unit: the world is 400 x 300

struct Label {
    std::string text;
    CPenPoint at;
    double rotation = 0.0, width = 0.0, height = 0.0;
    int justification = 0;
    CTextStyle style;
};

const std::vector<Label>& Labels()
{
    static const std::vector<Label> labels = [] {
        RegisterDrawingDatabase();
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        std::mt19937 rng(60);
        std::uniform_real_distribution<double> x(0.0, 400.0), y(0.0, 300.0);
        const double heights[] = { 2.5, 3.5, 5.0 };
        const char* words[] = { "Centina", "Longherone", "Bordo", "NACA", "Rib", "Foro", "Linguetta", "Sez." };
        const char* faces[] = { "Arial", "Times New Roman", "Courier" };
        std::vector<Label> out(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            Label& l = out[static_cast<std::size_t>(i)];
            l.text = std::string(words[i % 8]) + " " + std::to_string(i) + (i % 7 == 0 ? " %%d" : "");
            l.at.x = x(rng);
            l.at.y = y(rng);
            l.rotation = i % 4 == 0 ? (i % 8 == 0 ? std::numbers::pi / 2 : std::numbers::pi / 6) : 0.0;
            l.height = heights[(i / 3) % 3];
            l.justification = i % 16;
            l.width = l.height * 6;
            l.style.m_strFace = faces[i % 3];
            l.style.m_fWidthFactor = i % 10 == 0 ? 1.5f : 1.0f;
        }
        return out;
    }();
    return labels;
}

void BM_MakeTexts(benchmark::State& state)
{
    const auto& labels = Labels();
    for (auto _ : state) {
        CVGXCurves d;
        for (const Label& l : labels)
            d.NewEntity()->MakeText(l.text, l.at, l.rotation, l.width, l.height, l.justification, l.style);
        benchmark::DoNotOptimize(d.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_MakeTexts)->Unit(benchmark::kMillisecond);

// The floor: the device measuring each string once in its face and size.
void BM_DeviceTextExtentFloor(benchmark::State& state)
{
    const auto& labels = Labels();
    auto dc = CCairoDevice::CreateImage(1, 1);
    std::vector<std::string> utf8;
    for (const Label& l : labels)
        utf8.push_back(Cp1252ToUtf8(CCurveEntity::ReplaceTextCodes(l.text)));
    for (auto _ : state) {
        double total = 0.0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            CDeviceFont font;
            font.face = labels[i].style.m_strFace;
            font.height = -10000;
            dc->SelectFont(font);
            total += dc->GetTextExtentD(utf8[i]).cx;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DeviceTextExtentFloor)->Unit(benchmark::kMillisecond);

void DrawTexts(benchmark::State& state, bool antialias)
{
    const auto& labels = Labels();
    CVGXCurves d;
    for (const Label& l : labels)
        d.NewEntity()->MakeText(l.text, l.at, l.rotation, l.width, l.height, l.justification, l.style);
    auto dc = CCairoDevice::CreateImage(kWidth, kHeight);
    dc->SetAntialias(antialias);
    CViewExtents view;
    view.xScale() = kScale;
    view.yScale() = -kScale;
    view.xOrigin() = 0.0;
    view.yOrigin() = 300.0;
    for (auto _ : state) {
        dc->FillSolidRect(CDeviceRect { 0, 0, kWidth, kHeight }, CDeviceColor { 255, 255, 255 });
        CRenderContext rc;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.Begin();
        d.Draw(rc);
        rc.End();
        dc->Flush();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

// Beside the drawing: the device's own TextOut of the same strings at the same device sizes and
// places, unturned, with one font per text.
void BM_DeviceTextOutFloor(benchmark::State& state)
{
    const auto& labels = Labels();
    auto dc = CCairoDevice::CreateImage(kWidth, kHeight);
    std::vector<std::string> utf8;
    for (const Label& l : labels)
        utf8.push_back(Cp1252ToUtf8(CCurveEntity::ReplaceTextCodes(l.text)));
    for (auto _ : state) {
        dc->FillSolidRect(CDeviceRect { 0, 0, kWidth, kHeight }, CDeviceColor { 255, 255, 255 });
        for (std::size_t i = 0; i < labels.size(); ++i) {
            CDeviceFont font;
            font.face = labels[i].style.m_strFace;
            font.height = -static_cast<int>(
                std::lround(labels[i].height * kScale * GetFontHeightFactor(labels[i].style.m_strFace)));
            dc->SelectFont(font);
            dc->TextOut(static_cast<int>(labels[i].at.x * kScale), static_cast<int>((300.0 - labels[i].at.y) * kScale),
                        utf8[i]);
        }
        dc->Flush();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DeviceTextOutFloor)->Unit(benchmark::kMillisecond);

void BM_DrawTextsAntialiased(benchmark::State& state)
{
    DrawTexts(state, true);
}
BENCHMARK(BM_DrawTextsAntialiased)->Unit(benchmark::kMillisecond);

void BM_DrawTextsHardEdged(benchmark::State& state)
{
    DrawTexts(state, false);
}
BENCHMARK(BM_DrawTextsHardEdged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
