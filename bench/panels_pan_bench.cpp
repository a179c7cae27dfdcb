// links: velmora_panels velmora_test_support
// Wing panel files and sections: a ribbed panel of 40 ribs, 20 spars, 10 holes and three saved
// layouts of 40 parts saved whole (beside the same keys written one by one through the settings
// file class, as the profile functions did) and loaded; the root and tip sections of a panel
// loaded from a real archive, normalised, repanelled and resampled.
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"
#include "support/panel_builder.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <sstream>

namespace {

using namespace velmora;

struct Folder {
    test::TempProgramFolder program;
    Folder() { std::filesystem::create_directories(program.Path() / "Panels"); }
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void FillBig(CPannello& p)
{
    test::FillRibbedPanel(p, "Grande");
    p.NumCentine = 40;
    p.RibStations.RemoveAll();
    for (int i = 0; i < 40; ++i)
        p.RibStations.Add(i * p.LunghezzaST / 39, 0.0, 1);
    p.Spars.RemoveAll();
    test::AddSpars(p, 20);
    p.Alleggerimenti.RemoveAll();
    test::AddHoles(p, 10);
    for (int s = 0; s < 3; ++s) {
        test::BuildSheetLayout(p.Sheets[s], 40, 2, 40);
        p.Layouts[s] = test::MadeLayout(40);
    }
}

void BM_SavePan(benchmark::State& state)
{
    TheFolder();
    CPannello p;
    FillBig(p);
    for (auto _ : state)
        if (!p.SavePan())
            state.SkipWithError("save failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p.GetPanFilePath()));
}
BENCHMARK(BM_SavePan)->Unit(benchmark::kMillisecond);

// The same keys, one CIniFile write each (every write reads and replaces the file).
void BM_SavePanPerKeyIniFile(benchmark::State& state)
{
    TheFolder();
    CPannello p;
    FillBig(p);
    p.SavePan();
    CIniText text;
    text.Load(p.GetPanFilePath());
    std::vector<std::array<std::string, 3>> keys;
    std::istringstream in(text.Serialise());
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line[0] == '[')
            section = line.substr(1, line.size() - 2);
        else if (size_t eq = line.find('='); eq != std::string::npos)
            keys.push_back({ section, line.substr(0, eq), line.substr(eq + 1) });
    }
    const std::filesystem::path target = p.GetPanFilePath().parent_path() / "PerKey.pan";
    for (auto _ : state) {
        std::filesystem::remove(target);
        CIniFile ini(target);
        for (const auto& [s, k, v] : keys)
            ini.WriteString(s, k, v);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_SavePanPerKeyIniFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadPan(benchmark::State& state)
{
    TheFolder();
    CPannello built;
    FillBig(built);
    built.SavePan();
    CPannello p;
    p.m_strNome = "Grande";
    for (auto _ : state)
        if (!p.LoadPan())
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadPan)->Unit(benchmark::kMillisecond);

void BM_LoadSections(benchmark::State& state)
{
    TheFolder();
    test::RecordingReporter quiet;
    test::TempDir dir("velmora-bench");
    CDatabase db;
    const auto file = dir / "Velmora.mdb";
    if (!CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql")
        || !OpenAccessDatabase(&db, file)) {
        state.SkipWithError("no archive");
        return;
    }
    CDatabase* previous = g_pDatabase;
    g_pDatabase = &db;
    std::vector<std::string> names;
    for (const char* f : { "aerosandbox_uiuc/goe10k.dat", "pyaero/clarky.dat" }) {
        CProfilo s;
        s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / f, false, true, false);
        s.Save(-1, -1, &db);
        names.push_back(s.m_name);
    }
    CPannello p;
    p.NomeProfilo0 = names[0]; // 29 points: repanelled
    p.NomeProfilo1 = names[1];
    for (auto _ : state)
        if (!p.LoadSections())
            state.SkipWithError("sections missing");
    g_pDatabase = previous;
    CloseDatabase(&db);
}
BENCHMARK(BM_LoadSections)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
