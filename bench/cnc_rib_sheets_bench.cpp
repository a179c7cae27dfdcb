// links: velmora_cnc velmora_test_support
//
// The print preparation of ribs: the sheet layout of 200 interpolated ribs (chords, heights,
// rows, sheets and the spreading of the rows) on the paper of no printer, beside the bare loop of
// the 200 chords; and a .pt1 rib file of every group saved whole and loaded back, beside writing
// and reading the same number of key lines with plain streams.
#include "cnc/interpolated_ribs.h"
#include "cnc/rib_print.h"
#include "document/document_request.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace velmora;

CRibLayoutInput Wing()
{
    CRibLayoutInput in;
    in.ribs = 200, in.rootChord = 60, in.tipChord = 25;
    in.rootThickness = 12, in.tipThickness = 9, in.rootCamber = 2, in.tipCamber = 1;
    in.tabsDrawn = 1, in.tabHeight = 8, in.rootIncidence = 2, in.tipIncidence = -1;
    return in;
}

void BM_InterpolatedLayout200(benchmark::State& state)
{
    const CRibLayoutInput in = Wing();
    size_t sheets = 0;
    for (auto _ : state) {
        auto windows = LayOutInterpolatedRibs(in);
        sheets = windows.size();
        benchmark::DoNotOptimize(windows.data());
    }
    state.counters["windows"] = static_cast<double>(sheets);
}
BENCHMARK(BM_InterpolatedLayout200)->Unit(benchmark::kMicrosecond);

void BM_ChordsOnlyPeer(benchmark::State& state)
{
    const CRibLayoutInput in = Wing();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < in.ribs; ++i)
            sum += InterpolatedChord(in.rootChord, in.tipChord, 0, i, in.ribs);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ChordsOnlyPeer)->Unit(benchmark::kMicrosecond);

struct Files {
    test::TempProgramFolder program;
    CDialUnitaMisura unit;
};

void BM_Pt1SaveLoad(benchmark::State& state)
{
    Files f;
    CDialPreparaStampa holder("NACA 2412", f.unit, CIniFile(f.program / "velmora.INI"));
    CDocumentRequest r;
    holder.CopyHoldersToRecord(r);
    const auto file = f.program / "bench.pt1";
    for (auto _ : state) {
        if (!SaveRibFile(holder, file, r))
            state.SkipWithError("save failed");
        LoadRibFile(holder, file, r);
    }
}
BENCHMARK(BM_Pt1SaveLoad)->Unit(benchmark::kMicrosecond);

void BM_PlainStreamsPeer(benchmark::State& state)
{
    Files f;
    const auto file = f.program / "plain.txt";
    constexpr int kKeys = 9 + 46 + 140 + 6 + 28 + 9 + 3;  // every key of a .pt1
    for (auto _ : state) {
        {
            std::ofstream out(file);
            out << "[Header]\n";
            for (int k = 0; k < kKeys; ++k)
                out << "Key" << k << "=" << 1.2345 * k << "\n";
        }
        std::ifstream in(file);
        std::string line;
        double sum = 0;
        while (std::getline(in, line))
            if (auto eq = line.find('='); eq != std::string::npos)
                sum += std::stod(line.substr(eq + 1));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainStreamsPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
