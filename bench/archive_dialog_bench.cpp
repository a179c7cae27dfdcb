// links: velmora_archive velmora_test_support
//
// The archive dialog's work on a large archive (the data of shared_archive_bench: 10,000
// sections of 200 points): the list filled for the virtual list control against the bare
// search, a selection change (two loads, the figures and the preview rendered into an image),
// and the similar-sections search over about a thousand candidates.
#include "archive/archive_commands.h"
#include "archive/archive_list.h"
#include "archive/section_preview.h"
#include "archive/similar_sections.h"
#include "platform/device/cairo_device.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/list_view_target.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include "archive_bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using velmora::bench::CountingList;
using velmora::bench::kPointsPerSection;
using velmora::bench::kSections;
using velmora::bench::MakeSection;

struct Archive {
    velmora::test::TempDir dir{"velmora-bench"};
    velmora::test::ScopedProgramFolder program{dir.Path()};
    CDatabase db;
};

Archive& Filled()
{
    static std::unique_ptr<Archive> archive = [] {
        auto a = std::make_unique<Archive>();
        const auto file = a->dir / "Velmora.mdb";
        if (!CreateEmptyArchive(file, velmora::test::OutputDir() / "archive" / "schema.sql") ||
            !OpenAccessDatabase(&a->db, file))
            std::abort();
        CDatabaseTransaction all(a->db);
        for (int i = 0; i < kSections; ++i) {
            CProfilo p = MakeSection(i);
            if (!p.Save(-1, 0, &a->db))
                std::abort();
        }
        if (!all.Commit())
            std::abort();
        g_pDatabase = &a->db;
        // One walk over the fresh file first, so that no benchmark pays for the first read.
        CountingList warm;
        CProfilo::FillListByName(warm, "", &a->db, false);
        return a;
    }();
    return *archive;
}

// The bare search, as the wave before measured it.
void BM_FillListByNameBare(benchmark::State& state)
{
    Archive& a = Filled();
    CountingList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CProfilo::FillListByName(list, "", &a.db, false));
    state.counters["rows"] = list.rows;
}
BENCHMARK(BM_FillListByNameBare)->Unit(benchmark::kMillisecond);

// The rows the virtual list control shows, kept beside it (names and notes).
void BM_FillArchiveList(benchmark::State& state)
{
    Archive& a = Filled();
    velmora::CArchiveList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CProfilo::FillListByName(list, "", &a.db, false));
    if (list.Size() != kSections)
        state.SkipWithError("the list misses rows");
    state.counters["rows"] = list.Size();
}
BENCHMARK(BM_FillArchiveList)->Unit(benchmark::kMillisecond);
// The bare search once more, after the list: the order of the two must not decide the ratio.
BENCHMARK(BM_FillListByNameBare)->Name("BM_FillListByNameBareAfter")->Unit(benchmark::kMillisecond);

// The whole name filter of the dialog: the list and the three settings written.
void BM_ApplyNameFilter(benchmark::State& state)
{
    Archive& a = Filled();
    velmora::CArchiveFilters filters(&a.db, true);
    velmora::CArchiveList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(filters.ApplyNameFilter(list));
    state.counters["rows"] = list.Size();
}
BENCHMARK(BM_ApplyNameFilter)->Unit(benchmark::kMillisecond);

// One selection change: the state's load and flags, the preview's load, its figures and its
// rendering into a 300 x 110 image.
void BM_SelectionChange(benchmark::State& state)
{
    Archive& a = Filled();
    auto image = velmora::CCairoDevice::CreateImage(302, 112);
    image->SetAntialias(false);
    const velmora::PreviewFrame frame = velmora::ShrinkPreviewFrame(0, 0, 302, 112);
    int i = 0;
    for (auto _ : state) {
        const std::string name = velmora::StrFormat("Profilo %05d", i);
        CProfilo forState;
        if (!forState.LoadByName(name, false, &a.db))
            std::abort();
        benchmark::DoNotOptimize(velmora::SectionFlags(forState));
        CProfilo shown;
        if (!shown.LoadByName(name, false, &a.db))
            std::abort();
        benchmark::DoNotOptimize(velmora::PreviewFigures(shown));
        velmora::RenderPreview(*image, frame, &shown);
        i = (i + 7919) % kSections;
    }
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);

// The similar sections of one section: about a thousand candidates loaded and scored.
void BM_SimilarSections(benchmark::State& state)
{
    Archive& a = Filled();
    velmora::CArchiveList list;
    const std::string reference = velmora::StrFormat("Profilo %05d", 45);  // thickness 12, camber 1.5
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::FillSimilarSections(list, reference, &a.db));
    if (list.Size() < 900)
        state.SkipWithError("fewer candidates than planned");
    state.counters["candidates"] = list.Size();
}
BENCHMARK(BM_SimilarSections)->Unit(benchmark::kMillisecond);

// What bounds the search: loading the candidates alone.
void BM_LoadSimilarCandidates(benchmark::State& state)
{
    Archive& a = Filled();
    CProfilo reference;
    reference.LoadByName(velmora::StrFormat("Profilo %05d", 45), false, &a.db);
    std::vector<std::string> names;
    CProfilo::FindSimilar(names, reference.m_maxThickness - 1, reference.m_maxThickness + 1,
                          reference.m_maxThicknessPosition - 4, reference.m_maxThicknessPosition + 4,
                          reference.m_maxCamber - 0.5, reference.m_maxCamber + 0.5);
    for (auto _ : state) {
        for (const std::string& name : names) {
            CProfilo candidate;
            benchmark::DoNotOptimize(candidate.LoadByName(name, false, &a.db));
        }
    }
    state.counters["candidates"] = static_cast<double>(names.size());
}
BENCHMARK(BM_LoadSimilarCandidates)->Unit(benchmark::kMillisecond);

// The scoring alone, on candidates loaded beforehand (their resampled copies rebuilt each time).
void BM_ScoreSimilarCandidates(benchmark::State& state)
{
    Archive& a = Filled();
    CProfilo reference;
    reference.LoadByName(velmora::StrFormat("Profilo %05d", 45), false, &a.db);
    std::vector<std::string> names;
    CProfilo::FindSimilar(names, reference.m_maxThickness - 1, reference.m_maxThickness + 1,
                          reference.m_maxThicknessPosition - 4, reference.m_maxThicknessPosition + 4,
                          reference.m_maxCamber - 0.5, reference.m_maxCamber + 0.5);
    std::vector<CProfilo> candidates(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        candidates[i].LoadByName(names[i], false, &a.db);
    for (auto _ : state) {
        for (CProfilo& c : candidates) {
            c.m_upper.DropResampled();
            c.m_lower.DropResampled();
            benchmark::DoNotOptimize(velmora::SimilarityScore(reference, c));
        }
    }
    state.counters["candidates"] = static_cast<double>(names.size());
}
BENCHMARK(BM_ScoreSimilarCandidates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
