// links: velmora_shared
// Repanelling of sections through the in-process XFoil geometry: 1,000 sections of 160 points
// (NACA 4-digit outlines of varying camber and thickness) to the default 140 nodes.
#include "shared/geometry/xfoil_geometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Outline {
    std::vector<double> x, y;
};

// NACA 4-digit (thickness added straight up and down), open trailing edge: the upper side on
// 80 cosine stations from the trailing edge to the nose, the lower side on 80 from just behind
// the nose back to the trailing edge: 160 points.
Outline Naca4(double m, double p, double t)
{
    const double pi = std::acos(-1.0);
    auto yt = [t](double x) {
        return 5.0 * t
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                - 0.1015 * x * x * x * x);
    };
    auto yc = [m, p](double x) {
        return x < p ? m / (p * p) * (2 * p * x - x * x)
                     : m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
    };
    Outline o;
    for (int k = 79; k >= 0; --k) {
        const double x = 0.5 * (1.0 - std::cos(pi * k / 79.0));
        o.x.push_back(x);
        o.y.push_back(yc(x) + yt(x));
    }
    for (int k = 1; k <= 80; ++k) {
        const double x = 0.5 * (1.0 - std::cos(pi * k / 80.0));
        o.x.push_back(x);
        o.y.push_back(yc(x) - yt(x));
    }
    return o;
}

std::vector<Outline> Sections()
{
    std::vector<Outline> sections;
    for (int i = 0; i < 1000; ++i)
        sections.push_back(Naca4(0.005 * (i % 7), 0.3 + 0.02 * (i % 11), 0.08 + 0.001 * (i % 60)));
    return sections;
}

void BM_Repanel1000Sections(benchmark::State& state)
{
    const std::vector<Outline> sections = Sections();
    // Correctness first: every section panels to 140 nodes.
    for (const Outline& o : sections) {
        const velmora::XFoilRepanelResult r = velmora::RepanelCoordinates(o.x, o.y);
        if (r.status != velmora::XFoilRepanelResult::Status::Ok || r.x.size() != 140) {
            state.SkipWithError("a section did not panel to 140 nodes");
            return;
        }
    }
    for (auto _ : state) {
        for (const Outline& o : sections) {
            velmora::XFoilRepanelResult r = velmora::RepanelCoordinates(o.x, o.y);
            benchmark::DoNotOptimize(r.x.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sections.size()));
    state.counters["points"] = static_cast<double>(sections.front().x.size());
}
BENCHMARK(BM_Repanel1000Sections)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
