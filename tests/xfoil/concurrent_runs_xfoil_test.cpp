// Two programs of one user running section round trips through the real solver at the same time
// in one program folder: every round trip brings back its own section.
#include "xfoil/section_xfoil.h"

#include "shared/section/profilo.h"
#include "support/recording_reporter.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

// Graphics off, thickness scaled by 1.1 with the camber kept, saved with its name line.
constexpr const char* kScaleScript
    = "PLOP\nG\n\nLOAD old.dat\nGDES\nTFAC\n1.1\n1.0\nEXEC\n\nSAVE new.dat\n\nQUIT\n";
constexpr int kPrograms = 2;
constexpr int kTripsEach = 4;
constexpr int kRounds = 3;  // each program runs its four round trips three times over

// A symmetric NACA four-digit section of the given thickness (percent of chord), 61 points a
// surface sharing the nose.
CProfilo Symmetric(double thickness, const std::string& name)
{
    CProfilo section;
    section.m_name = name;
    for (int i = 0; i < 61; ++i) {
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / 60));
        const double t = 5.0 * thickness / 100.0
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
        section.m_upper.Add(100.0 * x, 100.0 * t, 1);
        section.m_lower.Add(100.0 * x, -100.0 * t, 1);
    }
    return section;
}

double SentThickness(int trip)
{
    return 6.0 + 2.0 * trip;  // 6 % to 20 %: a swapped result is off by 2.2 % at least
}

// One program's round trips, one after the other as one window does them; the number of them
// that failed or brought back another section.
int RunTrips(int program)
{
    int bad = 0;
    for (int k = 0; k < kTripsEach * kRounds; ++k) {
        const int trip = program * kTripsEach + k % kTripsEach;
        const std::string name = "Sezione " + std::to_string(trip);
        CProfilo section = Symmetric(SentThickness(trip), name);
        if (!ProcessThroughXFoil(section, "scale.xfc", false, false, {})) {
            std::fprintf(stderr, "program %d: %s failed\n", program, name.c_str());
            ++bad;
            continue;
        }
        section.ComputeGeometryParameters();
        const double expected = 1.1 * SentThickness(trip);
        if (section.m_name != name || std::fabs(section.m_maxThickness - expected) > 0.1) {
            std::fprintf(stderr, "program %d: %s came back as %s, %.3f %% thick (%.3f %% expected)\n", program,
                name.c_str(), section.m_name.c_str(), section.m_maxThickness, expected);
            ++bad;
        }
    }
    return bad;
}

TEST(XFoilConcurrentRuns, TwoProgramsInOneFolderEachGetTheirOwnSections)
{
    test::XFoilProgramFolder folder;
    test::RecordingReporter reporter;
    folder.Write("scale.xfc", kScaleScript);

    // The children are the two programs: the same program folder, run folders of their own.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            ssize_t got = read(go[0], &c, 1);  // both start together, when the pipe closes
            (void)got;
            _exit(RunTrips(p));
        }
        programs.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (int p = 0; p < kPrograms; ++p) {
        int status = 0;
        ASSERT_EQ(waitpid(programs[p], &status, 0), programs[p]);
        ASSERT_TRUE(WIFEXITED(status)) << "program " << p;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "program " << p << ": round trips failed or swapped";
    }
    // Every run cleaned up after itself; nothing was left in the program folder.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "XFoilRuns", ec));
    EXPECT_FALSE(std::filesystem::exists(folder / "new.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder / "old.dat"));
}

} // namespace
} // namespace velmora
