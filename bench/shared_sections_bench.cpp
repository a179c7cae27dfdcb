// links: velmora_shared
// Section files end to end: read, normalise and repanel 1,000 coordinate files of 160 points
// (NACA 4-digit sections of varying camber and thickness, written to a temporary folder first).
#include "shared/section/profilo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 1000;

// NACA 4-digit, thickness added straight up and down, percent of chord: 80 upper points from
// the nose and 80 lower points from just behind it, 160 points in the file.
CProfilo Naca4(double m, double p, double t)
{
    const double pi = std::acos(-1.0);
    const auto yt = [t](double x) {
        return 5.0 * t
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                - 0.1015 * x * x * x * x);
    };
    const auto yc = [m, p](double x) {
        return x < p ? m / (p * p) * (2 * p * x - x * x)
                     : m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
    };
    CProfilo s;
    s.m_name = "Bench";
    for (int k = 0; k < 80; ++k) {
        const double x = 0.5 * (1.0 - std::cos(pi * k / 79.0));
        s.m_upper.Add(100.0 * x, 100.0 * (yc(x) + yt(x)), 1);
    }
    for (int k = 1; k <= 80; ++k) {
        const double x = 0.5 * (1.0 - std::cos(pi * k / 80.0));
        s.m_lower.Add(100.0 * x, 100.0 * (yc(x) - yt(x)), 1);
    }
    return s;
}

class Folder {
public:
    Folder()
    {
        std::string t = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (::mkdtemp(t.data()) == nullptr)
            std::abort();
        m_path = t;
        for (int i = 0; i < kFiles; ++i) {
            CProfilo s = Naca4(0.005 * (i % 7), 0.3 + 0.02 * (i % 11), 0.08 + 0.001 * (i % 60));
            s.m_name = "Bench " + std::to_string(i);
            const std::filesystem::path f = m_path / ("s" + std::to_string(i) + ".dat");
            if (!s.WriteDatFile(f, false))
                std::abort();
            m_files.push_back(f);
        }
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::vector<std::filesystem::path>& Files() const { return m_files; }

private:
    std::filesystem::path m_path;
    std::vector<std::filesystem::path> m_files;
};

const Folder& Files()
{
    static const Folder folder;
    return folder;
}

bool ReadAndNormalise(const std::filesystem::path& file, CProfilo& s)
{
    return s.ReadDatFile(file, false, true, false) && s.m_upper.GetSize() + s.m_lower.GetSize() == 161;
}

void BM_ReadNormaliseRepanel1000Files(benchmark::State& state)
{
    // Correctness first: every file reads back with its 160 points (plus the shared nose copy)
    // and panels to 140 nodes.
    for (const auto& f : Files().Files()) {
        CProfilo s;
        if (!ReadAndNormalise(f, s) || !s.Repanel(140, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f)
            || s.m_upper.GetSize() + s.m_lower.GetSize() != 140) {
            state.SkipWithError("a section did not read or repanel as expected");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& f : Files().Files()) {
            CProfilo s;
            ReadAndNormalise(f, s);
            s.Repanel(140, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
            benchmark::DoNotOptimize(s.m_upper.GetAt(0)->y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadNormaliseRepanel1000Files)->Unit(benchmark::kMillisecond);

void BM_ReadNormalise1000Files(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& f : Files().Files()) {
            CProfilo s;
            ReadAndNormalise(f, s);
            benchmark::DoNotOptimize(s.m_upper.GetAt(0)->y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadNormalise1000Files)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
