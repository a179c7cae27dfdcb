// links: velmora_xfoil velmora_render
// The pressure-distribution job and window with the real solver (Debian's xfoil on PATH, the
// preload library from the build's bin folder), NACA 2412 at Re 500000, every quantity:
// - HandHalf: the script of the upward half 2.0 .. 6.0 by 0.5 run by hand, "xfoil < XFoil.cmd";
// - ProgramHalf: the same half through CGenerazioneCp::Run (recomputed): run folder, script,
//   the wait, the moves into the tree. Its excess over HandHalf is the job's overhead per half;
// - ReopenCached: the window's data of 45 frames with all ten quantities (450 files);
// - DrawFrame/<kind>: one of the 13 pages of a frame, headless at 10 units per millimetre.
#include "document/document_content.h"
#include "platform/device/cairo_device.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "render/cp_graphs.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "xfoil/cp/cp_job.h"
#include "xfoil/ini_settings_store.h"
#include "xfoil/xfoil_settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

class Fixture {
public:
    Fixture()
    {
        std::string templ = (fs::temp_directory_path() / "cp-job-bench-XXXXXX").string();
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
        section = s;
        // The hand folder: the section file and the script the job writes for the upward half.
        const fs::path hand = m_folder / "hand";
        fs::create_directories(hand / "Cp");
        CProfilo copy = s;
        copy.WriteDatFile(hand / kCpSectionFile, true);
        CDialImpostazioniXFoil settings;
        settings.LoadSettings();
        dump.fill(1);
        std::ofstream(hand / "XFoil.cmd") << BuildCpScript(BuildCpScriptParts(
            settings, CPolarConditions(settings.Mach, settings.NCrit), s.m_id, 500000,
            CpUpwardAngles(2.0, 6.0, 0.5), dump));
    }
    ~Fixture()
    {
        g_pDatabase = nullptr;
        CloseDatabase(&m_db);
        SetSettingsStore(nullptr);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void RunByHand()
    {
        // A fresh folder as the job's: the solver would otherwise ask before overwriting.
        std::error_code ec;
        fs::remove(m_folder / "hand" / kCpModifiedSectionFile, ec);
        fs::remove_all(m_folder / "hand" / kCpBaseFolder, ec);
        fs::create_directories(m_folder / "hand" / kCpBaseFolder, ec);
        SpawnRequest r;
        r.program = "/bin/sh";
        r.args = {"-c", "exec xfoil < XFoil.cmd > XFoil.out 2>&1"};
        r.workingDir = m_folder / "hand";
        r.setEnv = {{"LD_PRELOAD", (m_folder / "libxfoil_nofpe.so").string()}};
        const pid_t pid = SpawnProcess(r).pid;
        WaitProcess(pid, std::chrono::seconds(120));
        ForgetProcess(pid);
    }
    const fs::path& Folder() const { return m_folder; }

    CProfilo section;
    CpDumpFlags dump{};

private:
    fs::path m_folder;
    std::unique_ptr<CIniSettingsStore<CIniFile>> m_store;
    CDatabase m_db;
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void HandHalf(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        f.RunByHand();
}
BENCHMARK(HandHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

void ProgramHalf(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        CGenerazioneCp job;
        job.m_dump = f.dump;
        if (!job.Run(f.section.m_name, 2.0, 6.0, 0.5, 500000, CPolarConditions(), true) || job.m_runs != 1)
            state.SkipWithError("the job failed");
    }
}
BENCHMARK(ProgramHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

// A request of 45 frames, every quantity, on copies of one computed case.
CDocumentRequest& CachedRequest()
{
    static CDocumentRequest r = [] {
        Fixture& f = TheFixture();
        CGenerazioneCp job;
        job.m_dump = f.dump;
        job.Run(f.section.m_name, 2.0, 2.0, 0.5, 500000, CPolarConditions(), false);
        CDocumentRequest q;
        q.Kind = 11;
        q.SectionName = f.section.m_name;
        q.Reynolds = 500000;
        q.CpSectionFile = (ProgramFolder() / job.m_sectionFile).string();
        q.CpCaseCount = 45;
        q.CpShow.fill(1);
        for (size_t c = 0; c < 45; ++c) {
            q.CpAlpha[c] = -8.0 + 0.5 * static_cast<double>(c);
            for (size_t kind = 0; kind < kCpKindCount; ++kind) {
                const std::string copy = "cached/" + std::to_string(c) + "-" + std::to_string(kind);
                fs::create_directories(ProgramFolder() / "cached");
                fs::copy_file(ProgramFolder() / job.m_paths[kind][0], ProgramFolder() / copy,
                              fs::copy_options::overwrite_existing);
                q.CpFiles[kind][c] = copy;
            }
        }
        return q;
    }();
    return r;
}

void ReopenCached(benchmark::State& state)
{
    const CDocumentRequest& r = CachedRequest();
    for (auto _ : state) {
        CDocumentContent doc(r);
        doc.Load();
        benchmark::DoNotOptimize(doc.Cp->CpCurves.GetSize());
    }
}
BENCHMARK(ReopenCached)->Unit(benchmark::kMillisecond);

void DrawFrame(benchmark::State& state)
{
    CDocumentContent doc(CachedRequest());
    doc.Load();
    auto dev = CCairoDevice::CreateImage(2790, 2040);
    CDrawingFrame frame;
    frame.SetPage({kGraphPageWidthMm, kGraphPageHeightMm});
    frame.SetupDrawingArea(3, 2790, 2040, false);
    for (auto _ : state) {
        CCpGraphs g(doc, *dev, frame);
        g.DrawCpGraphs(20, static_cast<int>(state.range(0)));
    }
}
BENCHMARK(DrawFrame)->DenseRange(1, 13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
