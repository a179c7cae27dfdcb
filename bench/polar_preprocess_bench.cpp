// links: velmora_xfoil velmora_test_support
//
// The pre-processing of the missing default polars over an archive of 2,000 sections of 200
// points whose 20 default polars are all stored: the count and the scan of every section
// (CountPolars per section on the indexed header table), with a solver that would leave a mark
// if it were ever started.
#include "platform/program_folder.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/ini_settings_store.h"
#include "xfoil/polars/polar_setup_types.h"

#include "archive_bench_data.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

// The archive is built once per process and shared by every call of the benchmark function, so
// filling it stays outside the timed loop. Filled also points the program's global settings store
// and database at it, which is how the scan, given no archive of its own, finds the data. The
// results are checked after the loop, where they cost no measured time.
constexpr int kArchiveSections = 2000;

// Members are destroyed in reverse order, so the folder goes last, after the database and the
// settings store whose files lie in it.
struct Archive {
    test::TempDir dir{"velmora-bench"};
    CDatabase db;
    std::unique_ptr<CIniSettingsStore<CIniFile>> store;
    fs::path mark;
};

Archive& Filled()
{
    // Held by pointer because the global store and database keep addresses inside the object,
    // which must stay the same after the lambda returns.
    static std::unique_ptr<Archive> archive = [] {
        auto a = std::make_unique<Archive>();
        SetProgramFolder(a->dir.Path());
        a->store = std::make_unique<CIniSettingsStore<CIniFile>>(CIniFile(a->dir / "velmora.INI"));
        SetSettingsStore(a->store.get());
        a->mark = a->dir / "solver-started";
        a->dir.Write("solver", "#!/bin/sh\ntouch '" + a->mark.string() + "'\nexit 1\n");
        // Without the execute permission the script could not start, and a missing mark would
        // prove nothing.
        fs::permissions(a->dir / "solver", fs::perms::owner_all);
        a->store->WriteString("XFoil", "Eseguibile", (a->dir / "solver").string());
        const auto file = a->dir / "Velmora.mdb";
        if (!CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql") ||
            !OpenAccessDatabase(&a->db, file))
            std::abort();
        g_pDatabase = &a->db;
        // One transaction covers both the sections and their polars. The sections must come first,
        // since the insert joins every row of Velmora with r: k runs 50, 60 .. 240, which is 20
        // values, so 2000 sections give 40000 headers.
        CDatabaseTransaction all(a->db);
        for (int i = 0; i < kArchiveSections; ++i) {
            CProfilo p = bench::MakeSection(i);
            if (!p.Save(-1, 0, &a->db))
                std::abort();
        }
        // The twenty default polars of every section (50000 .. 240000, in thousands).
        a->db.ExecuteSQL(
            "WITH RECURSIVE r(k) AS (SELECT 50 UNION ALL SELECT k + 10 FROM r WHERE k < 240) "
            "INSERT INTO PolariHeader (Fk_Id_Profilo, Re, NoMod, CurvMax, CurvMaxP, FlapAngle, FlapHinge, "
            "NoseBlending, NoseRadiusR, SpessMax, SpessMaxP, TEBlending, TESpess, XTRInf, XTRSup) "
            "SELECT v.Id, r.k, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 FROM Velmora v, r");
        if (!all.Commit())
            std::abort();
        return a;
    }();
    return *archive;
}

void BM_ScanArchiveWithAllDefaultPolarsStored(benchmark::State& state)
{
    Archive& a = Filled();
    // The starting values of scanned and missing fail the check below, so it cannot pass on
    // results the loop never wrote.
    int computed = 0, scanned = 0, missing = -1;
    for (auto _ : state) {
        CPreelaboraPolari p;
        p.Count();
        p.Run({}, {});
        computed = p.m_computed;
        scanned = p.m_scanned;
        missing = p.m_missing;
    }
    // The mark file is never removed, so a solver start in any earlier round still shows here.
    if (computed != 0 || scanned != kArchiveSections || missing != 0 || fs::exists(a.mark))
        state.SkipWithError("the scan computed something or missed a section");
    state.counters["sections"] = scanned;
    state.counters["solver_starts"] = fs::exists(a.mark) ? 1 : 0;
}
BENCHMARK(BM_ScanArchiveWithAllDefaultPolarsStored)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
