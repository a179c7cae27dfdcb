// links: velmora_panels velmora_test_support
// The panel archive's list: 2,000 .pan files of a 12-rib panel with 10 spars (every fifth a CNC
// panel of elliptic planform, which the list leaves out) read into rows, beside the floor of
// reading every file whole without looking into it.
#include "panels/panel_archive.h"
#include "support/panel_builder.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr int kFiles = 2000;

struct Folder {
    test::TempProgramFolder program;
    fs::path panels = program.Path() / "Panels";
    Folder()
    {
        fs::create_directories(panels);
        SetPanelsWorkingFolder(panels);
        test::RecordingReporter quiet;
        CPannello p;
        test::FillRibbedPanel(p, "Modello");
        p.NumCentine = 12;
        p.RibStations.RemoveAll();
        for (int i = 0; i < 12; ++i)
            p.RibStations.Add(i * p.LunghezzaST / 11, 0.0, 1);
        p.Spars.RemoveAll();
        test::AddSpars(p, 10);
        p.Descrizione = "Ala di prova<BR>seconda riga";
        p.SavePan();
        std::ifstream in(panels / "Modello.pan", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string cnc = "[Header]\nTipoPannello=2\n[Gen]\nTipoPianta=1\n[TipoDima]\nDimaTipo=2\n" + text;
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream out(panels / ("Ala " + std::to_string(i) + ".pan"), std::ios::binary);
            out << (i % 5 == 4 ? cnc : text);
        }
        fs::remove(panels / "Modello.pan");
    }
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void BM_ListPanelFiles(benchmark::State& state)
{
    const fs::path& panels = TheFolder().panels;
    size_t rows = 0;
    for (auto _ : state) {
        rows = ListPanelFiles(panels).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (rows != kFiles / 5 * 4)
        state.SkipWithError("wrong row count");
}
BENCHMARK(BM_ListPanelFiles)->Unit(benchmark::kMillisecond);

// The floor: every file opened and read whole, nothing parsed.
void BM_ReadEveryFile(benchmark::State& state)
{
    const fs::path& panels = TheFolder().panels;
    for (auto _ : state) {
        size_t bytes = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(panels)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += text.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadEveryFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
