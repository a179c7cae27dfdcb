// links: velmora_xfoil
// The section jobs with the real solver (Debian's xfoil on PATH, the preload library from the
// build's bin folder) on NACA 2412, one benchmark argument per job (0 trailing edge, 1 thickness
// and camber, 2 nose radius, 3 flap):
// - Hand/<job>: "xfoil < XFoil.cmd" by hand on the same old.dat and filled script: the solver's
//   own time;
// - Program/<job>: the whole round trip as the dialogs make it: template check and fill, old.dat,
//   the run in its private folder, new.dat read and checked, the result stored as a new row.
// The difference at the same job is the program's cost per job.
#include "platform/process.h"
#include "platform/program_folder.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "xfoil/ini_settings_store.h"
#include "xfoil/section_jobs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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
        std::string templ = (fs::temp_directory_path() / "section-job-bench-XXXXXX").string();
        m_folder = mkdtemp(templ.data());
        const fs::path bin = ExecutableFolder().parent_path() / "bin";
        for (const char* f : {"RunCmd.sh", "libxfoil_nofpe.so", kNoseRadiusTemplate, kThicknessCamberTemplate,
                              kTrailingEdgeTemplate, kFlapTemplate})
            fs::copy_file(bin / f, m_folder / f);
        SetProgramFolder(m_folder);
        m_store = std::make_unique<CIniSettingsStore<CIniFile>>(CIniFile(m_folder / "velmora.INI"));
        SetSettingsStore(m_store.get());
        CreateEmptyArchive(m_folder / "Velmora.mdb", bin / "archive" / "schema.sql");
        OpenAccessDatabase(&m_db, m_folder / "Velmora.mdb");
        g_pDatabase = &m_db;
        m_section.ReadDatFile(fs::path(VELMORA_SHARED_TESTDATA_DIR) / "airfoils/aerosandbox_uiuc/naca2412.dat", false,
                              true, true);
    }
    ~Fixture()
    {
        g_pDatabase = nullptr;
        CloseDatabase(&m_db);
        SetSettingsStore(nullptr);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    SectionScriptJob Job(int which)
    {
        switch (which) {
        case 0: return TrailingEdgeJob(1.0, 60.0, 100.0);
        case 1: {
            ThicknessCamberRequest r;
            r.setCamber = true;
            r.thickness = 10.0;
            r.camber = 3.0;
            return ThicknessCamberJob(r);
        }
        case 2: {
            const double radius = m_section.GetLeadingEdgeRadius();
            return NoseRadiusJob(2.0 * radius, radius, 10.0, 100.0);
        }
        default: {
            double xh = 0.0;
            FlapHingeX(20.0, 100.0, &xh);
            return FlapJob(xh, FlapHingeY(m_section, xh, kHingeMean, 10.0, 10.0, 100.0), 10.0);
        }
        }
    }
    // The same old.dat and XFoil.cmd the program makes, in a folder of their own.
    fs::path HandFolder(int which)
    {
        const fs::path f = m_folder / ("hand-" + std::to_string(which));
        fs::create_directories(f);
        CProfilo copy = m_section;
        copy.WriteDatFile(f / "old.dat", true);
        FillSectionScript(Job(which), f / kJobScript);
        return f;
    }
    bool RunByHand(const fs::path& f)
    {
        std::error_code ec;
        fs::remove(f / "new.dat", ec);
        SpawnRequest r;
        r.program = "/bin/sh";
        r.args = {"-c", "exec xfoil < XFoil.cmd > XFoil.out 2>&1"};
        r.workingDir = f;
        r.setEnv = {{"LD_PRELOAD", (m_folder / "libxfoil_nofpe.so").string()}};
        r.tag = "bench";
        const pid_t pid = SpawnProcess(r).pid;
        WaitProcess(pid, std::chrono::seconds(60));
        ForgetProcess(pid);
        return fs::exists(f / "new.dat");
    }
    bool RunProgram(int which)
    {
        CProfilo result;
        return RunSectionScriptJob(m_section, Job(which), result) &&
               StoreJobResult(result, m_section.m_name + "-job", "", &m_db);
    }

private:
    fs::path m_folder;
    std::unique_ptr<CIniSettingsStore<CIniFile>> m_store;
    CDatabase m_db;
    CProfilo m_section;
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void Hand(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const fs::path folder = f.HandFolder(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!f.RunByHand(folder))
            state.SkipWithError("the solver wrote no new.dat");
}

void Program(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        if (!f.RunProgram(static_cast<int>(state.range(0))))
            state.SkipWithError("the job failed");
}

BENCHMARK(Hand)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(Program)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
