// links: velmora_xfoil
// A design page's round trip with the real solver (Debian's xfoil on PATH, the preload library
// from the build's bin folder), NACA 2412 in GDES with the graphics off: "TGAP" typed, the gap
// read back from the reply, answered unchanged with its blending distance, and the command
// prompt seen again.
// - DesignLink: through CXFoilDesignLink, which polls the output every 5 ms;
// - WaitFileEndsWith: the same lines with WaitFileEndsWith, which polls every 250 ms.
// Run it under Xvfb or with DISPLAY unset: the solver's graphics stay off.
//
// The inverse routines, with the graphics on (under Xvfb: QDES needs its target segment marked
// by two clicks in the plot window), each against the same lines read through a link polling
// every millisecond, which stands for the solver's own time:
// - MdesExec / MdesExecBaseline: "FILT 1" and "EXEC" in MDES at alpha 2;
// - QdesExecUntilConverged / QdesExecBaseline: "SMOO" and ExecUntilConverged in QDES at
//   alpha 2 with the whole curve marked.
#include "platform/program_folder.h"
#include "xfoil/design/design_link.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/design/inverse_commands.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

class Session {
public:
    // `routine` empty: GDES with the graphics off; "MDES" or "QDES": that routine at alpha 2
    // with the graphics on, the link polling every `pollMs`.
    explicit Session(const std::string& routine = "", int pollMs = 5)
    {
        std::string templ = (fs::temp_directory_path() / "xfoil-session-bench-XXXXXX").string();
        m_folder = mkdtemp(templ.data());
        const fs::path bin = ExecutableFolder().parent_path() / "bin";
        for (const char* f : {"RunCmd.sh", "libxfoil_nofpe.so"})
            fs::copy_file(bin / f, m_folder / f);
        SetProgramFolder(m_folder);
        std::shared_ptr<CXFoilConsole> console;
        if (!StartXFoilSession(&console))
            return;
        fs::copy_file(fs::path(VELMORA_SHARED_TESTDATA_DIR) / "airfoils/aerosandbox_uiuc/naca2412.dat",
                      console->Folder() / "a.dat");
        link = std::make_unique<CXFoilDesignLink>(console, pollMs);
        std::string reply;
        if (!routine.empty()) {
            ok = StartInverse(routine);
            return;
        }
        link->Type("PLOP");
        link->Type("G F");
        ok = link->Ask("", kXFoilPrompt, true, &reply) && link->Ask("LOAD a.dat", kXFoilPrompt, true, &reply) &&
             link->Ask("GDES", kXFoilPrompt, true, &reply);
    }
    ~Session()
    {
        if (link)
            link->EndSession();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    std::unique_ptr<CXFoilDesignLink> link;
    bool ok = false;

private:
    bool StartInverse(const std::string& routine)
    {
        std::string reply;
        if (!CWindowFinder::HasX11Display())
            return false;
        bool started = link->Ask("LOAD a.dat", kXFoilPrompt, true, &reply) &&
                       link->Ask("PANE", kXFoilPrompt, true, &reply) && link->Type("OPER") &&
                       link->Ask("ALFA 2", kXFoilPrompt, true, &reply) && link->Type("") &&
                       link->Ask(routine, kXFoilPrompt, true, &reply);
        if (!started || routine != "QDES")
            return started;
        unsigned long plot = 0;
        for (int i = 0; i < 200 && !plot; ++i) {
            CWindowFinder finder(kXFoilPlotWindowTitle, "", "", true, false, true);
            if (!finder.X11Windows().empty())
                plot = finder.X11Windows().front();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The plot window where the sessions put it, the full-page plot, then x/c 0.3 to 0.7
        // of the upper surface marked (the segment must be clear of the stagnation point).
        X11Rect r;
        if (!plot || !PlaceX11Window(plot, {0, 120, 1600, 1080}, true))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!GetX11WindowRect(plot, &r) || !link->Ask("RESE", kXFoilPrompt, true, &reply) || !link->Type("MARK"))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ClickWindow(plot, r.width * 65 / 100, r.height * 15 / 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ClickWindow(plot, r.width * 84 / 100, r.height * 20 / 100);
        return link->WaitForUser({}, &reply) == XFoilWaitResult::Ready;
    }

    fs::path m_folder;
};

void DesignLink(benchmark::State& state)
{
    Session s;
    if (!s.ok) {
        state.SkipWithError("the solver did not start");
        return;
    }
    std::string reply;
    for (auto _ : state) {
        double gap = 0;
        if (!s.link->Ask("TGAP", kXFoilValuePrompt, true, &reply) || !ValueAfterLabel(reply, "Current gap =", &gap) ||
            !s.link->Type(FormatDesignValue(gap)) || !s.link->Ask("0.25", kXFoilPrompt, true, &reply)) {
            state.SkipWithError("no reply");
            return;
        }
        benchmark::DoNotOptimize(gap);
    }
}
BENCHMARK(DesignLink)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

void WaitFileEndsWithPolling(benchmark::State& state)
{
    Session s;
    if (!s.ok) {
        state.SkipWithError("the solver did not start");
        return;
    }
    const fs::path out = s.link->Console()->OutputFile();
    std::vector<std::string> lines;
    for (auto _ : state) {
        SendXFoilCommand(s.link->Console(), "TGAP", true);
        if (!WaitFileEndsWith(out, &lines, kXFoilValuePrompt, true)) {
            state.SkipWithError("no reply");
            return;
        }
        const double gap = lines.size() > 2 ? ExtractValueAfterLabel(lines[2], "=") : 0.0;
        SendXFoilCommand(s.link->Console(), FormatDesignValue(gap), true);
        SendXFoilCommand(s.link->Console(), "0.25", true);
        if (!WaitFileEndsWith(out, &lines, kXFoilPrompt, true)) {
            state.SkipWithError("no prompt");
            return;
        }
    }
}
BENCHMARK(WaitFileEndsWithPolling)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void MdesExecWith(benchmark::State& state, int pollMs)
{
    Session s("MDES", pollMs);
    if (!s.ok) {
        state.SkipWithError("the solver did not start in MDES (it needs an X11 display)");
        return;
    }
    std::string reply;
    for (auto _ : state) {
        if (!s.link->Ask("FILT 1.000000", kXFoilPrompt, true, &reply) ||
            !s.link->Ask("EXEC", kXFoilPrompt, true, &reply)) {
            state.SkipWithError("no reply");
            return;
        }
    }
}

void MdesExec(benchmark::State& state)
{
    MdesExecWith(state, 5);
}
BENCHMARK(MdesExec)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void MdesExecBaseline(benchmark::State& state)
{
    MdesExecWith(state, 1);
}
BENCHMARK(MdesExecBaseline)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void QdesExecWith(benchmark::State& state, int pollMs)
{
    Session s("QDES", pollMs);
    if (!s.ok) {
        state.SkipWithError("the solver did not start in QDES with the curve marked (it needs an X11 display)");
        return;
    }
    std::string reply;
    for (auto _ : state) {
        if (!s.link->Ask("SMOO", kXFoilPrompt, true, &reply) || !ExecUntilConverged(*s.link).converged) {
            state.SkipWithError("EXEC did not converge");
            return;
        }
    }
}

void QdesExecUntilConverged(benchmark::State& state)
{
    QdesExecWith(state, 5);
}
BENCHMARK(QdesExecUntilConverged)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void QdesExecBaseline(benchmark::State& state)
{
    QdesExecWith(state, 1);
}
BENCHMARK(QdesExecBaseline)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
