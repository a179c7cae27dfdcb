// links: X11
// What an idle Quarnel window costs: the processor time Quarnel uses over one second with its
// empty scene shown and nothing happening, against the bare toolkit frame of
// startup_bare_frame.cpp over the same second, alternated run by run. Both are measured from
// outside (the kernel's count for all their threads), half a second after their window came.
// Run it under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/viewer_idle_bench
// Counters: the medians in milliseconds of processor time per second of idling.
#include "window_programs.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace velmora::bench;

double IdleCpuMs(Display* d, const fs::path& program, const std::vector<std::string>& env, const std::string& title)
{
    pid_t pid = 0;
    if (TimeToWindow(d, program, {}, env, title, &pid).wallMs < 0)
        return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = RunningThreadsCpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double used = RunningThreadsCpuMs(pid) - before;
    EndProgram(pid);
    return used;
}

void QuarnelIdleAgainstBareFrame(benchmark::State& state)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    PortableInstall install(VELMORA_BENCH_DIR);
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (install.dir / "config").string(),
                                       "XDG_DATA_HOME=" + (install.dir / "data").string()};
    std::vector<double> bare, quarnel;
    for (auto _ : state) {
        const double b = IdleCpuMs(d, fs::path(VELMORA_BENCH_DIR) / "startup_bare_frame", env, "Bare frame");
        const double q = IdleCpuMs(d, install.dir / "bin/quarnel", env, "Quarnel");
        if (b < 0 || q < 0) {
            state.SkipWithError("a window never came");
            break;
        }
        bare.push_back(b);
        quarnel.push_back(q);
    }
    state.counters["bare_cpu_ms_per_s"] = Median(bare);
    state.counters["quarnel_cpu_ms_per_s"] = Median(quarnel);
    XCloseDisplay(d);
}

BENCHMARK(QuarnelIdleAgainstBareFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
