// links: velmora_cnc velmora_test_support
//
// The 4-axis hot-wire cut path of a CNC foam panel (NACA 0012, 250 mm root, 150 mm tip, 800 mm
// long, three spars, two lightening holes) generated into a string stream and in check-only mode,
// at 1,000 and 10,000 contour points; and the G-code writer alone, a million feed moves, beside
// plain snprintf of the same lines.
#include "cnc/cut_path.h"
#include "cnc/gcode_writer.h"
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

using namespace velmora;

// The writers get a pointer to units, so this object has to outlive them; the static in Shared()
// sees to that.
struct Setup {
    test::TempDir dir{"velmora-bench"};
    test::ScopedProgramFolder program{dir.Path()};
    CDatabase db;
    CDialUnitaMisura units;
    std::string section;
};

// Built on the first call and reused by the benchmarks that need it. A failed step aborts, because
// no panel can be generated without the stored section.
Setup& Shared()
{
    static std::unique_ptr<Setup> s = [] {
        auto a = std::make_unique<Setup>();
        const auto file = a->dir / "Velmora.mdb";
        if (!CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql") || !OpenAccessDatabase(&a->db, file))
            std::abort();
        CProfilo p;
        if (!p.ReadDatFile(test::SharedTestDataDir() / "airfoils" / "pyaero/NACA0012.txt", false, true, false)
            || !p.Save(-1, 0, &a->db))
            std::abort();
        // Panels refer to their section by name, so the name the reader produced is kept rather
        // than one assumed from the file name.
        a->section = p.m_name;
        g_pDatabase = &a->db;
        a->units.SetCode(CDialUnitaMisura::kMillimetres);
        return a;
    }();
    return *s;
}

// Expects a newly constructed panel: spars and holes are appended, so a second call on the same
// object would double them.
void Panel(CPannello_Pol_Cnc& p)
{
    const Setup& s = Shared();
    p.NomeProfilo0 = p.NomeProfilo1 = s.section;
    p.Corda0 = 250.0;
    p.Corda1 = 150.0;
    p.Lunghezza = 800.0;
    p.Freccia = 20.0;
    p.DistanzaCarrelli = 1000.0;
    p.DimaD[0] = p.DimaD[1] = 100.0;
    p.DimaT = 50.0;
    p.ModoKerf = 1;
    p.m_nPreviewMode = -1;
    // The middle spar has entry code 1 and its neighbours 0, so one panel exercises both codes.
    // Position and size are the same at both ends.
    for (const auto& [x, entry] : { std::pair { 25.0, 0 }, std::pair { 45.0, 1 }, std::pair { 65.0, 0 } }) {
        CSpar spar;
        spar.m_dPosX[0] = spar.m_dPosX[1] = x;
        spar.m_dPosY[0] = spar.m_dPosY[1] = 0.0;
        spar.m_dWidth[0] = spar.m_dWidth[1] = 8.0;
        spar.m_dHeight[0] = spar.m_dHeight[1] = 6.0;
        spar.m_nTipoEntrataFiloCaldo = entry;
        p.Spars.Add(spar);
    }
    // The ranges 80 to 120 and 130 to 170 leave a gap of 10, so the holes do not overlap.
    for (const auto& [x1, x2] : { std::pair { 80.0, 120.0 }, std::pair { 130.0, 170.0 } }) {
        CAlleggerimento h;
        h.TipoSezione = 1;
        h.SpessBordoPerc = 15.0;
        h.x1_0 = h.x1_1 = x1;
        h.x2_0 = h.x2_1 = x2;
        p.Alleggerimenti.AddCopy(h);
    }
}

void BM_GenerateCutPath(benchmark::State& state, bool checkOnly)
{
    Setup& s = Shared();
    CDialGCode4Assi writer;
    writer.SetUnits(&s.units);
    // The benchmark argument, 1,000 or 10,000, becomes the number of contour points.
    writer.NumPunti = static_cast<int>(state.range(0));
    writer.AddCommenti = 1;
    writer.SaveSettings();
    CPannello_Pol_Cnc panel;
    Panel(panel);
    size_t bytes = 0;
    for (auto _ : state) {
        // A new stream for each iteration keeps the text from piling up, so bytes is the size of
        // one program.
        std::ostringstream out;
        const int r = GenerateCutPath(panel, writer, &out, checkOnly ? 1 : 0, 1);
        if (r != 1)
            state.SkipWithError("the generation did not pass its checks");
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    // Only the check-only variant reports its path length; the 0 of the write variant does not
    // mean an empty path.
    state.counters["moves"] = checkOnly ? writer.LeftPath.GetSize() : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_GenerateCutPath, write, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateCutPath, check_only, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int kMoves = 1'000'000;

// Repeatable scattered coordinates from 100 up to just below 150, so the writer and its peer
// format the same numbers. For i = 1, axis 0 gives 7919 and 139.5673; axis 1 gives 112648 % 10007
// = 2571 and 112.8460. The product needs long long, since 999,999 x 7919 is about 7.9 billion.
// Values repeat after 10,007 moves.
double Coordinate(int i, int axis)
{
    return 100.0 + 50.0 * static_cast<double>((static_cast<long long>(i) * 7919 + axis * 104729) % 10007) / 10007.0;
}

void BM_WriterFeedMoves(benchmark::State& state, bool relative)
{
    Setup& s = Shared();
    CDialGCode4Assi writer;
    writer.SetUnits(&s.units);
    writer.CoordRelative = relative ? 1 : 0;
    writer.SaveSettings();
    for (auto _ : state) {
        std::ostringstream out;
        // The header is part of the timing, though the snprintf peer has none; it is written once
        // against a million moves.
        writer.WriteHeader(&out);
        for (int i = 0; i < kMoves; ++i)
            writer.WriteFeedMove(&out, Coordinate(i, 0), Coordinate(i, 1), Coordinate(i, 2), Coordinate(i, 3), false, true);
        // str() copies the whole text, a cost the peer's loop bears as well.
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["moves"] = kMoves;
}
BENCHMARK_CAPTURE(BM_WriterFeedMoves, absolute, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriterFeedMoves, relative, true)->Unit(benchmark::kMillisecond);

// The peer: the same absolute lines by one snprintf each into a string stream.
void BM_SnprintfFeedLines(benchmark::State& state)
{
    for (auto _ : state) {
        std::ostringstream out;
        // Each coordinate prints as eight characters, such as 139.5673, so a line takes 39 with
        // its letters and newline, well within the buffer.
        char line[128];
        for (int i = 0; i < kMoves; ++i) {
            const int n = std::snprintf(line, sizeof line, "G1X%.4fY%.4fA%.4fZ%.4f\n", Coordinate(i, 0), Coordinate(i, 1),
                Coordinate(i, 2), Coordinate(i, 3));
            // n leaves out the terminating null, so only the line itself reaches the stream.
            out.write(line, n);
        }
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["moves"] = kMoves;
}
BENCHMARK(BM_SnprintfFeedLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
