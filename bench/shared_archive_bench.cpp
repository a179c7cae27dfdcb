// links: velmora_shared velmora_test_support
//
// The archive at the size of a large collection: 10,000 sections of 200 points each stored into
// a new archive, then the filtered section list (name text and two parameter ranges) over them,
// a single store and a whole-section load.
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/list_view_target.h"
#include "shared/section/dial_filtraggio_avanzato.h"
#include "shared/section/profilo.h"

#include "platform/text_format.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include "archive_bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using velmora::bench::CountingList;
using velmora::bench::kPointsPerSection;
using velmora::bench::kSections;
using velmora::bench::MakeSection;

// The database is declared after the folder, so it is destroyed first, before the folder that
// holds its file.
struct Archive {
    velmora::test::TempDir dir{"velmora-bench"};
    CDatabase db;
    double storeSeconds = 0.0;
};

Archive& Filled()
{
    // Built once, on the first call, and shared by all the benchmarks here. It starts without
    // sections: BM_Store10000Sections puts them in, so the list and load benchmarks need it to
    // have run earlier in the same process, also when a filter picks the benchmarks.
    static std::unique_ptr<Archive> archive = [] {
        auto a = std::make_unique<Archive>();
        const auto file = a->dir / "Velmora.mdb";
        if (!CreateEmptyArchive(file, velmora::test::OutputDir() / "archive" / "schema.sql") ||
            !OpenAccessDatabase(&a->db, file))
            std::abort();
        return a;
    }();
    return *archive;
}

void BM_Store10000Sections(benchmark::State& state)
{
    Archive& a = Filled();
    for (auto _ : state) {
        // One transaction spans all the saves, so the time holds a single commit rather than one
        // per section.
        CDatabaseTransaction all(a.db);
        for (int i = 0; i < kSections; ++i) {
            CProfilo p = MakeSection(i);
            if (!p.Save(-1, 0, &a.db))
                std::abort();
        }
        if (!all.Commit())
            std::abort();
    }
    state.counters["sections"] = kSections;
    // The inverted rate is elapsed time / (sections * iterations), in seconds with an SI prefix: a
    // 2 s run gives 2 / 10,000, shown as 200u.
    state.counters["us_per_section"] = benchmark::Counter(
        kSections, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
// Held to one iteration, since a second would store the 10,000 sections again and upset the row
// counts checked below.
BENCHMARK(BM_Store10000Sections)->Iterations(1)->Unit(benchmark::kMillisecond);

CDialFiltraggioAvanzato BenchFilter(int nameTest)
{
    CDialFiltraggioAvanzato f;
    f.m_nameTest = nameTest;
    f.m_nameText = nameTest == 1 ? "12" : "Profilo 01";
    f.m_thickness = 12.0;
    f.m_thicknessTolerance = 0.5;
    f.m_camber = 1.5;
    f.m_camberTolerance = 0.3;
    return f;
}

// Sections that pass: thickness within 11.5..12.5 and camber within 1.2..1.8, so i % 13 == 6 and
// i % 7 == 3 (i % 91 == 45), with the name test on top; counted by brute force as the check.
int ExpectedRows(int nameTest)
{
    int n = 0;
    for (int i = 0; i < kSections; ++i) {
        const std::string name = velmora::StrFormat("Profilo %05d", i);
        // Names carry five digits, so the prefix admits i = 1000 to 1999; with i % 91 == 45 that
        // leaves 1046, 1137, ... 1956, 11 rows. rfind from position 0 can match only at the start.
        const bool nameOk = nameTest == 1 ? name.find("12") != std::string::npos : name.rfind("Profilo 01", 0) == 0;
        if (nameOk && i % 13 == 6 && i % 7 == 3)
            ++n;
    }
    return n;
}

void FilterBench(benchmark::State& state, int nameTest)
{
    Archive& a = Filled();
    const CDialFiltraggioAvanzato f = BenchFilter(nameTest);
    CountingList list;
    // Checked before the timed loop, so neither the brute-force count nor this first query is
    // measured.
    if (CProfilo::FillListFiltered(list, f, &a.db, false) != ExpectedRows(nameTest)) {
        state.SkipWithError("filtered list differs from the expected rows");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CProfilo::FillListFiltered(list, f, &a.db, false));
    state.counters["rows"] = list.rows;
}

void BM_FillListFilteredContains(benchmark::State& state)
{
    FilterBench(state, 1);
}
BENCHMARK(BM_FillListFilteredContains)->Unit(benchmark::kMillisecond);

void BM_FillListFilteredBeginsWith(benchmark::State& state)
{
    FilterBench(state, 0);
}
BENCHMARK(BM_FillListFilteredBeginsWith)->Unit(benchmark::kMillisecond);

void BM_FillListWholeArchive(benchmark::State& state)
{
    Archive& a = Filled();
    CountingList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CProfilo::FillListFiltered(list, CDialFiltraggioAvanzato{}, &a.db, false));
    state.counters["rows"] = list.rows;
}
BENCHMARK(BM_FillListWholeArchive)->Unit(benchmark::kMillisecond);

void BM_LoadSectionById(benchmark::State& state)
{
    Archive& a = Filled();
    long id = 1;
    for (auto _ : state) {
        CProfilo p;
        if (!p.LoadById(id, false, &a.db) || p.m_upper.GetSize() != kPointsPerSection / 2)
            std::abort();
        // Walks the ids 1 to 10,000 and wraps: 9,999 gives 10,000, which gives 1. This relies on
        // the new archive numbering its sections from 1 without gaps.
        id = id % kSections + 1;
    }
}
BENCHMARK(BM_LoadSectionById)->Unit(benchmark::kMicrosecond);

// One store as the program makes it: its own transaction, committed to the file.
void BM_StoreOneSection(benchmark::State& state)
{
    Archive& a = Filled();
    CProfilo p = MakeSection(424242);
    for (auto _ : state) {
        // Each pass starts again from id -1, whatever the previous save left in the section.
        p.m_id = -1;
        if (!p.Save(-1, 0, &a.db))
            std::abort();
    }
}
// Registered last: benchmarks run in registration order by default, so the sections stored here
// come after the row counts are checked.
BENCHMARK(BM_StoreOneSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
