// links: velmora_archive velmora_test_support
//
// One step of a mix slider: the mix of two 270-point sections (the public NACA 2412 and MH 32,
// repanelled), its geometry values, the settings store and the preview rendered into an image
// of the dialog's preview size. "writes" counts the settings-file replacements a step makes:
// with the share unchanged (a repaint) and with the share moved one step.
#include "archive/mix_preview.h"
#include "archive/mix_sections.h"
#include "archive/mix_settings.h"
#include "platform/device/cairo_device.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace velmora;

CProfilo Section(const char* file)
{
    CProfilo p;
    if (!p.ReadDatFile(std::filesystem::path(VELMORA_SHARED_TESTDATA_DIR) / "airfoils" / file, false, true, false))
        std::abort();
    p.Repanel(kMixPanelNodes, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
    return p;
}

void SliderStep(benchmark::State& state, bool moveShare)
{
    CProfilo a = Section("aerosandbox_uiuc/naca2412.dat");
    CProfilo b = Section("aerosandbox_uiuc/mh32.dat");
    CProfilo mix;
    test::TempDir folder("velmora-bench");
    CIniFile ini(folder / "Velmora.INI");
    long replacements = 0;
    ini.SetFailureHookForTests([&](CIniFile::WriteStep step) {
        replacements += step == CIniFile::WriteStep::Rename;
        return false;
    });
    CMixSettingsFile settings("ProfiloMix", ini);
    MixPreviewSettings view;
    view.Load(settings);
    view.nameA = a.m_name;
    view.nameB = b.m_name;
    auto image = CCairoDevice::CreateImage(620, 240);
    image->SetAntialias(false);
    const PreviewFrame frame = ShrinkPreviewFrame(0, 0, 620, 240);
    int share = 50;
    settings.WriteInt("Slider", share);
    view.Save(settings);
    replacements = 0;
    for (auto _ : state) {
        if (moveShare)
            share = share == 60 ? 40 : share + 1;
        MixUniform(a, b, share, mix);
        settings.WriteInt("Slider", share);
        view.Save(settings);
        RenderMixPreview(*image, frame,
                         {{&a, view.colourA, MixCaption::A, MixCaptionPlace::AboveBottom35},
                          {&b, view.colourB, MixCaption::B, MixCaptionPlace::AboveBottom20},
                          {&mix, view.colourMix, MixCaption::Result, MixCaptionPlace::BelowTop8}});
        image->Flush();
        benchmark::DoNotOptimize(mix.m_maxThickness);
    }
    state.counters["points"] = a.m_upper.GetSize() + a.m_lower.GetSize();
    state.counters["writes"] = benchmark::Counter(static_cast<double>(replacements), benchmark::Counter::kAvgIterations);
}

void BM_MixStepRepaint(benchmark::State& state)
{
    SliderStep(state, false);
}
void BM_MixStepShareMoved(benchmark::State& state)
{
    SliderStep(state, true);
}
BENCHMARK(BM_MixStepRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixStepShareMoved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
