// links: velmora_archive velmora_test_support
//
// The archive's imports and exports: the public corpus's 38 readable section files imported
// through the .dat import (each file read, checked and stored in its own committed transaction,
// as the import command does), and 1,000 selected sections of 200 points exported as .dat into a
// folder.
#include "archive/archive_management.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The readers announce every stored section; nobody reads those here.
class Silent : public velmora::Reporter {
public:
    // Answering with the first button lets a question raised during an import or export get its
    // reply with nobody present.
    velmora::Answer Report(const velmora::Message& m) override { return velmora::FirstButtonAnswer(m.buttons); }
};

// Members are destroyed in reverse order, so db goes before the directory that holds its file.
struct Archive {
    velmora::test::TempDir dir{"velmora-bench"};
    velmora::test::ScopedProgramFolder program{dir.Path()};
    CDatabase db;
    int files = 0;

    // Starts an empty archive under this name, deleting a file left by an earlier round, and makes
    // it the global database. A caller reusing the object closes db first, since the same object
    // is opened again here. On failure g_pDatabase keeps its former value.
    bool Open(const std::string& name)
    {
        const auto file = dir / name;
        fs::remove(file);
        if (!CreateEmptyArchive(file, velmora::test::OutputDir() / "archive" / "schema.sql") ||
            !OpenAccessDatabase(&db, file))
            return false;
        g_pDatabase = &db;
        return true;
    }
};

// The corpus files the .dat import takes.
std::vector<fs::path> ReadableCorpus()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(velmora::test::SharedTestDataDir() / "airfoils")) {
        if (!e.is_regular_file() || e.path().extension() == ".md")
            continue;
        CProfilo p;
        // A trial read decides what is kept, and a fresh CProfilo for each file starts without the
        // previous file's points.
        if (p.ReadDatFile(e.path(), false, false, false))
            files.push_back(e.path());
    }
    // Directory iteration has no specified order; sorting gives each run the same import sequence.
    std::sort(files.begin(), files.end());
    return files;
}

void BM_ImportCorpus(benchmark::State& state)
{
    Silent silent;
    velmora::ScopedReporter quiet(silent);
    const std::vector<fs::path> files = ReadableCorpus();
    auto a = std::make_unique<Archive>();
    int round = 0;
    int stored = 0;
    for (auto _ : state) {
        // Closing, deleting and recreating the archive stay outside the timing.
        state.PauseTiming();
        CloseDatabase(&a->db);
        // Two names take turns: rounds 0, 1 and 2 use Import0, Import1 and Import0, so the file
        // deleted is not the one just closed.
        if (!a->Open("Import" + std::to_string(round++ % 2) + ".mdb")) {
            state.SkipWithError("no archive");
            break;
        }
        state.ResumeTiming();
        stored = velmora::ImportSectionFiles(velmora::SectionFileKind::Dat, files, true, &a->db).stored;
    }
    if (stored != static_cast<int>(files.size()))
        state.SkipWithError("a corpus file was not stored");
    state.counters["files"] = static_cast<double>(files.size());
    // Rate and invert together give seconds per file: 10 rounds of 38 files in 3.8 s are 100 files
    // a second, shown as 0.01 s.
    state.counters["per_file"] = benchmark::Counter(static_cast<double>(state.iterations() * files.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CloseDatabase(&a->db);
}
BENCHMARK(BM_ImportCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both surfaces follow one bump that is zero at the two ends and peaks near x = 31.5. The upper
// factor is 6 + i % 7 and the lower one is -4, so section 3 reaches about 9 above and 4 below, 13
// thick.
CProfilo MakeSection(int i)
{
    CProfilo p;
    p.m_name = velmora::StrFormat("Profilo %04d", i);
    const int half = 100;
    for (int k = 0; k < half; ++k) {
        const double x = 100.0 * k / (half - 1);
        const double bump = std::sin(M_PI * std::pow(x / 100.0, 0.6));
        p.m_upper.Add(x, (1 + 5.0 + (i % 7)) * bump, 1);
        p.m_lower.Add(x, (1 - 5.0) * bump, 1);
    }
    return p;
}

void BM_ExportThousandDat(benchmark::State& state)
{
    Silent silent;
    velmora::ScopedReporter quiet(silent);
    auto a = std::make_unique<Archive>();
    if (!a->Open("Export.mdb")) {
        state.SkipWithError("no archive");
        return;
    }
    std::vector<std::string> names;
    {
        // One transaction spares a commit for each of the 1,000 saves, and its scope ends before
        // the timed loop.
        CDatabaseTransaction all(a->db);
        for (int i = 0; i < 1000; ++i) {
            CProfilo p = MakeSection(i);
            if (!p.Save(-1, 0, &a->db))
                std::abort();
            names.push_back(p.m_name);
        }
        all.Commit();
    }
    const fs::path folder = a->dir / "export";
    fs::create_directories(folder);
    size_t written = 0;
    for (auto _ : state)
        written = velmora::ExportSections(velmora::SectionFileKind::Dat, names, folder, &a->db).size();
    if (written != names.size())
        state.SkipWithError("a section was not written");
    state.counters["files"] = static_cast<double>(written);
    CloseDatabase(&a->db);
}
BENCHMARK(BM_ExportThousandDat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
