// links: X11
// From exec to the visible main window: Velmora (a portable install in a temporary folder with its
// archive present, -nologo: no splash) against the bare toolkit frame of startup_bare_frame.cpp
// (a menu bar and a status bar), alternated run by run. The window counts as visible when the X
// server maps a top-level window whose title holds the program's name. Run it under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/startup_bench
// Counters: the medians of the runs in milliseconds and their ratio, wall clock (the goal) and the
// processor time the program had used by then (all its threads; steadier on a loaded machine).
#include "window_programs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace velmora::bench;

// One iteration: the bare frame, then Velmora. The counters hold the medians over the
// iterations; the iteration time is the pair's.
void VelmoraAgainstBareFrame(benchmark::State& state)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    PortableInstall install(VELMORA_BENCH_DIR);
    if (install.dir.empty()) {
        state.SkipWithError("the archive could not be made");
        XCloseDisplay(d);
        return;
    }
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (install.dir / "config").string(),
                                       "XDG_DATA_HOME=" + (install.dir / "data").string(),
                                       "XDG_CACHE_HOME=" + (install.dir / "cache").string()};
    // A first start makes the profile and the caches, as the user's first start does: not timed.
    TimeToWindow(d, install.dir / "bin/velmora", {"-nologo"}, env, "Velmora");
    std::vector<double> bare, velmora, bareCpu, velmoraCpu;
    for (auto _ : state) {
        const Start b = TimeToWindow(d, fs::path(VELMORA_BENCH_DIR) / "startup_bare_frame", {}, env, "Bare frame");
        const Start v = TimeToWindow(d, install.dir / "bin/velmora", {"-nologo"}, env, "Velmora");
        if (b.wallMs < 0 || v.wallMs < 0) {
            state.SkipWithError("a window never came");
            break;
        }
        bare.push_back(b.wallMs);
        velmora.push_back(v.wallMs);
        bareCpu.push_back(b.cpuMs);
        velmoraCpu.push_back(v.cpuMs);
        state.SetIterationTime((b.wallMs + v.wallMs) / 1000);
    }
    const double mb = Median(bare), mv = Median(velmora), cb = Median(bareCpu), cv = Median(velmoraCpu);
    state.counters["bare_ms"] = mb;
    state.counters["velmora_ms"] = mv;
    state.counters["ratio"] = mb > 0 ? mv / mb : 0;
    state.counters["bare_cpu_ms"] = cb;
    state.counters["velmora_cpu_ms"] = cv;
    state.counters["cpu_ratio"] = cb > 0 ? cv / cb : 0;
    XCloseDisplay(d);
}

BENCHMARK(VelmoraAgainstBareFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
