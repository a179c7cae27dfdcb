// Real cuts: every file of the public G-code corpus becomes a record, goes through a .bks file,
// opens, spans the file's horizontal extremes and replays to its end.
#include "simulator/percorso_taglio.h"
#include "simulator/simulation_clock.h"
#include "simulator/simulation_scene.h"
#include "support/gcode_cut_path.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

namespace velmora {
namespace {

// The least and greatest value of the horizontal words (X and U, or X and Z) in the file.
std::pair<double, double> HorizontalExtremes(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    bool uv = false;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find(';'));
        line = std::regex_replace(line, std::regex("\\([^)]*\\)"), "");
        uv = uv || std::regex_search(line, std::regex("[UV]-?[0-9]"));
        lines.push_back(line);
    }
    const std::regex word(uv ? "[XU](-?[0-9.]+)" : "[XZ](-?[0-9.]+)");
    double lo = 1e300, hi = -1e300;
    for (const std::string& line : lines) {
        for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it) {
            double v = std::stod((*it)[1]);
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
    }
    return {lo, hi};
}

TEST(GcodeReplayTest, EveryCorpusFileOpensSpansItsExtremesAndReplaysToTheEnd)
{
    test::RecordingReporter reporter;
    test::TempDir dir;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SharedTestDataDir() / "gcode")) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::optional<CPercorsoTaglio> converted = test::CutPathFromGcode(entry.path());
        ASSERT_TRUE(converted);
        const auto bks = dir.Path() / (entry.path().stem().string() + ".bks");
        ASSERT_TRUE(converted->SaveFile(bks));
        CPercorsoTaglio r;
        ASSERT_TRUE(r.LoadFile(bks));
        ASSERT_TRUE(r.PathsPaired());
        ASSERT_GE(r.PointCount(), converted->PointCount());
        auto [lo, hi] = HorizontalExtremes(entry.path());
        EXPECT_DOUBLE_EQ(r.m_machine.bottom, lo);
        EXPECT_DOUBLE_EQ(r.m_machine.top, hi);
        EXPECT_GT(r.m_width, 0);

        CSimulationScene scene;
        scene.Rebuild(r, 0xFFFF00);
        EXPECT_EQ(scene.surfaceA.size(), 6 * (r.PointCount() - 1));
        // Every vertex within the four scene units of the machine (and the small offsets).
        for (const CSimVertex& v : scene.leftPath)
            EXPECT_LE(std::max(std::abs(v.y), std::abs(v.z)), 4.01f);

        CSimulationClock clock;
        const int n = int(r.PointCount());
        clock.Start();
        int ticks = 0;
        while (clock.Index() < n - 1 && ticks <= n) {
            clock.Tick(n);
            scene.UpdateWire(r, clock.Index());
            ++ticks;
        }
        EXPECT_EQ(clock.Index(), n - 1);
        EXPECT_EQ(ticks, n - 1);
    }
    EXPECT_EQ(files, 5);
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace velmora
