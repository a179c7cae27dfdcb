// links: velmora_xfoil
// The batch polar runner with the real solver (Debian's xfoil on PATH, the preload library from
// the build's bin folder), NACA 2412 at RangeAlfa 36, PassoAlfa 0.1:
// - HandSweeps/<Re>: the two scripts of one polar run by hand side by side, "xfoil < XFoil.cmd"
//   in two folders: the solver's own time;
// - ProgramPolar/<Re>: the same polar through CGenerazionePolari::RunForSection (recomputed):
//   run folders, scripts, the watch, reading and storing. Its excess over HandSweeps at the same
//   Re is the program's overhead per polar;
// - HandSweepsInSeries/<Re>: the two scripts by hand one after the other: one polar on one core;
// - ProgramEightPolars: Re 100000 .. 800000 in one request, side by side, against the longest
//   longest HandSweepsInSeries (16 sweeps on the machine's cores against one polar on one core).
// - StalledUnattended, StopToEnd, FixedMaximumTime: a stand-in solver that prints a line and
//   hangs (as a stalled xfoil does): how long after its limit the runner has it ended, unattended
//   (Startup 1 s, MaxTimeCoord 1 s), after STOP, and at a fixed maximum time of 5 s. The limits
//   are the peers; the window tests check only that the solver is ended, not awaited.
// - ProgramEightPolarsType4: the same eight polars as free rows (CGenerazionePolari::RunAdvanced),
//   against HandEightPolars: their 16 scripts by hand, all side by side.
#include "platform/process.h"
#include "platform/program_folder.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "xfoil/ini_settings_store.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/polars/polar_runner.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil/xfoil_settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

class Fixture {
public:
    Fixture()
    {
        std::string templ = (fs::temp_directory_path() / "polar-runner-bench-XXXXXX").string();
        m_folder = mkdtemp(templ.data());
        const fs::path bin = ExecutableFolder().parent_path() / "bin";
        for (const char* f : {"xf.sh", "libxfoil_nofpe.so"})
            fs::copy_file(bin / f, m_folder / f);
        SetProgramFolder(m_folder);
        m_store = std::make_unique<CIniSettingsStore<CIniFile>>(CIniFile(m_folder / "velmora.INI"));
        SetSettingsStore(m_store.get());
        CreateEmptyArchive(m_folder / "Velmora.mdb", bin / "archive" / "schema.sql");
        OpenAccessDatabase(&m_db, m_folder / "Velmora.mdb");
        g_pDatabase = &m_db;
        CProfilo s;
        s.ReadDatFile(fs::path(VELMORA_SHARED_TESTDATA_DIR) / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                      true);
        m_section = s;
        m_name = s.m_name;
    }
    ~Fixture()
    {
        g_pDatabase = nullptr;
        CloseDatabase(&m_db);
        SetSettingsStore(nullptr);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void Rows(const std::vector<int>& res)
    {
        for (int i = 0; i < 20; ++i) {
            const bool on = i < static_cast<int>(res.size());
            m_store->WriteInt("Polari", "Checked" + std::to_string(i), on ? 1 : 0);
            if (on)
                m_store->WriteInt("Polari", "Value" + std::to_string(i), res[i]);
        }
    }
    // The two scripts of one polar, written as the program writes them, in folders of their own.
    void HandFolders(int re)
    {
        CDialImpostazioniXFoil settings;
        settings.LoadSettings();
        const PolarSweepAngles a = PolarSweepAnglesFor(RoundHalf(m_section.m_maxCamber), settings.RangeAlfa);
        const PolarScriptParts parts = BuildPolarScriptParts(settings, settings.NCrit, "", "");
        for (int d = 0; d < 2; ++d) {
            const fs::path f = m_folder / ("hand-" + std::to_string(d));
            fs::create_directories(f);
            CProfilo copy = m_section;
            copy.WriteDatFile(f / kPolarSectionFile, false);
            std::ofstream(f / kPolarScriptFile)
                << BuildPolarScript(settings, parts, re, settings.Mach, a.start, d == 0 ? a.upper : a.lower);
        }
    }
    // The scripts of several polars, each sweep in a folder of its own.
    void HandFoldersOf(const std::vector<int>& res)
    {
        m_handFolders.clear();
        for (int re : res) {
            HandFolders(re);
            for (int d = 0; d < 2; ++d) {
                const fs::path to = m_folder / ("hand-" + std::to_string(re) + "-" + std::to_string(d));
                fs::remove_all(to);
                fs::rename(m_folder / ("hand-" + std::to_string(d)), to);
                m_handFolders.push_back(to);
            }
        }
    }
    // "xfoil < XFoil.cmd" in a folder, as a user would type it.
    pid_t StartByHand(const fs::path& f)
    {
        fs::remove(f / kPolarResultFile);
        SpawnRequest r;
        r.program = "/bin/sh";
        r.args = {"-c", "exec xfoil < XFoil.cmd > XFoil.out 2>&1"};
        r.workingDir = f;
        r.setEnv = {{"LD_PRELOAD", (m_folder / "libxfoil_nofpe.so").string()}};
        r.tag = "bench";
        return SpawnProcess(r).pid;
    }
    // Every folder of HandFoldersOf at once.
    void RunAllByHand()
    {
        std::vector<pid_t> pids;
        for (const fs::path& f : m_handFolders)
            pids.push_back(StartByHand(f));
        for (pid_t pid : pids) {
            WaitProcess(pid, std::chrono::seconds(120));
            ForgetProcess(pid);
        }
    }
    // Side by side, or one after the other.
    void RunByHand(bool sequential = false)
    {
        pid_t pids[2];
        for (int d = 0; d < 2; ++d) {
            pids[d] = StartByHand(m_folder / ("hand-" + std::to_string(d)));
            if (sequential)
                WaitProcess(pids[d], std::chrono::seconds(120));
        }
        for (pid_t pid : pids) {
            WaitProcess(pid, std::chrono::seconds(120));
            ForgetProcess(pid);
        }
    }
    const std::string& Name() const { return m_name; }
    // The solver replaced by one that prints a line and hangs; the settings come back as they
    // were when the returned guard ends.
    struct SettingsGuard {
        CDialImpostazioniXFoil saved;
        ~SettingsGuard() { saved.SaveSettings(); }
    };
    std::unique_ptr<SettingsGuard> StallingSolver()
    {
        auto guard = std::make_unique<SettingsGuard>();
        guard->saved.LoadSettings();
        const fs::path solver = m_folder / "stalling-xfoil";
        std::ofstream(solver) << "#!/bin/sh\necho started\nexec sleep 30\n";
        fs::permissions(solver, fs::perms::owner_all);
        CDialImpostazioniXFoil s = guard->saved;
        s.Eseguibile = solver.string();
        s.Startup = 1;
        s.MaxTimeCoord = 1;
        s.ChiediConfermaPerKill = 0;
        s.SaveSettings();
        return guard;
    }

private:
    fs::path m_folder;
    std::unique_ptr<CIniSettingsStore<CIniFile>> m_store;
    CDatabase m_db;
    CProfilo m_section;
    std::string m_name;
    std::vector<fs::path> m_handFolders;
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void HandSweeps(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.HandFolders(static_cast<int>(state.range(0)));
    for (auto _ : state)
        f.RunByHand();
}

void HandSweepsInSeries(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.HandFolders(static_cast<int>(state.range(0)));
    for (auto _ : state)
        f.RunByHand(true);
}

void ProgramPolar(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.Rows({static_cast<int>(state.range(0))});
    for (auto _ : state) {
        CGenerazionePolari runner;
        if (!runner.RunForSection(f.Name(), 1) || runner.m_computed != 1)
            state.SkipWithError("the polar was not computed");
    }
}

void ProgramEightPolars(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.Rows({100000, 200000, 300000, 400000, 500000, 600000, 700000, 800000});
    for (auto _ : state) {
        CGenerazionePolari runner;
        if (!runner.RunForSection(f.Name(), 1) || runner.m_computed != 8)
            state.SkipWithError("the polars were not computed");
    }
}

// The STOP button of the progress window, pressed a set time into the run.
class StopPressingUi : public CPolarRunUi {
public:
    explicit StopPressingUi(std::chrono::milliseconds after) : m_after(after), m_previous(SetPolarRunUi(this)) {}
    ~StopPressingUi() override { SetPolarRunUi(m_previous); }
    void ShowProgress(int* stop) override
    {
        m_stop = stop;
        m_shown = std::chrono::steady_clock::now();
    }
    void CloseProgress() override { m_stop = nullptr; }
    void SetPolarProgress(int, const std::string&) override {}
    void SetSweepProgress(int) override {}
    bool Pump() override
    {
        if (m_stop && *m_stop == 0 && std::chrono::steady_clock::now() - m_shown > m_after) {
            *m_stop = 1;
            pressedAt = std::chrono::steady_clock::now();
            CloseProcess(XFoilBatchProcessId, 1000);
        }
        return true;
    }
    PolarIntervention AskIntervention() override { return {}; }
    bool AskFasterSettings() override { return false; }
    std::chrono::steady_clock::time_point pressedAt{};

private:
    std::chrono::milliseconds m_after;
    CPolarRunUi* m_previous;
    int* m_stop = nullptr;
    std::chrono::steady_clock::time_point m_shown{};
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void StalledUnattended(benchmark::State& state)
{
    Fixture& f = TheFixture();
    auto guard = f.StallingSolver();
    for (auto _ : state) {
        CGenerazionePolari runner;
        const auto begin = std::chrono::steady_clock::now();
        if (runner.RunSingle(f.Name(), 100000) != 0)
            state.SkipWithError("the stalled solver gave a polar");
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - begin));
    }
    state.counters["startup_s"] = 1;
    state.counters["check_s"] = 1;
}

void StopToEnd(benchmark::State& state)
{
    Fixture& f = TheFixture();
    auto guard = f.StallingSolver();
    f.Rows({100000});
    for (auto _ : state) {
        StopPressingUi ui(std::chrono::milliseconds(300));
        CGenerazionePolari runner;
        runner.RunForSection(f.Name(), 0);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - ui.pressedAt));
    }
}

void FixedMaximumTime(benchmark::State& state)
{
    Fixture& f = TheFixture();
    auto guard = f.StallingSolver();
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.TipoTimeout = 0;
    s.Timeout = 5;
    s.SaveSettings();
    f.Rows({100000});
    for (auto _ : state) {
        CGenerazionePolari runner;
        const auto begin = std::chrono::steady_clock::now();
        runner.RunForSection(f.Name(), 0);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - begin));
    }
    state.counters["limit_s"] = 5;
}

const std::vector<int> kEightRes{100000, 200000, 300000, 400000, 500000, 600000, 700000, 800000};

void ProgramEightPolarsType4(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<CGenerazionePolari::AdvancedRow> rows;
    for (int re : kEightRes)
        rows.push_back({f.Name(), re, nullptr});
    for (auto _ : state) {
        CGenerazionePolari runner;
        if (!runner.RunAdvanced(rows, 1) || runner.m_computed != 8)
            state.SkipWithError("the polars were not computed");
    }
}

void HandEightPolars(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.HandFoldersOf(kEightRes);
    for (auto _ : state)
        f.RunAllByHand();
}

void ReArgs(benchmark::internal::Benchmark* b)
{
    for (int re = 100000; re <= 800000; re += 100000)
        b->Arg(re);
}

BENCHMARK(HandSweeps)->Apply(ReArgs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(HandSweepsInSeries)->Apply(ReArgs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ProgramPolar)->Apply(ReArgs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ProgramEightPolars)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(StalledUnattended)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(StopToEnd)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(FixedMaximumTime)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(HandEightPolars)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ProgramEightPolarsType4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
