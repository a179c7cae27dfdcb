// links: velmora_xfoil
// A design page's round trip with the real solver (Debian's xfoil on PATH, the preload library
// from the build's bin folder), NACA 2412 in GDES with the graphics off: "TGAP" typed, the gap
// read back from the reply, answered unchanged with its blending distance, and the command
// prompt seen again.
// - DesignLink: through CXFoilDesignLink, which polls the output every 5 ms;
// - WaitFileEndsWith: the same lines with WaitFileEndsWith, which polls every 250 ms.
// Run it under Xvfb or with DISPLAY unset: the solver's graphics stay off.
#include "platform/program_folder.h"
#include "xfoil/design/design_link.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

class Session {
public:
    Session()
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
        link = std::make_unique<CXFoilDesignLink>(console);
        std::string reply;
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

}  // namespace

BENCHMARK_MAIN();
