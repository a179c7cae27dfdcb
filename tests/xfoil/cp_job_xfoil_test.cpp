// The Cp job with the real solver (Debian's xfoil on PATH): NACA 2412 at Re 500000 from -2 to 6
// by 0.5 with every quantity, the layouts of the files it keeps, the cache, and a kept script run
// again by hand.
#include "xfoil/cp/cp_job.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace velmora {
namespace {

// Keeps every run's script and section as XFoil-<half>.cmd and a-<half>.dat in the program
// folder, around the solver (the downward half is the one with negative angles here).
const char* kKeepingWrapper = R"(n=up; grep -q '^ALFA -' XFoil.cmd && n=down
cp XFoil.cmd ../../XFoil-$n.cmd
cp a.dat ../../a-$n.dat
exec xfoil
)";

std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CpJobXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        name = s.m_name;
        id = s.m_id;
        folder.MakeFakeSolver(kKeepingWrapper);
        job.m_dump.fill(1);
    }
    bool Run(bool recompute = false) { return job.Run(name, -2.0, 6.0, 0.5, 500000, CPolarConditions(), recompute); }

    test::XFoilProgramFolder folder;
    std::string name;
    long id = 0;
    CGenerazioneCp job;
};

TEST_F(CpJobXFoil, Naca2412EveryQuantityThenTheCache)
{
    ASSERT_TRUE(Run()) << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
    EXPECT_EQ(job.m_runs, 2);
    // Both halves start at 2.0 (2 % camber); the lists ascend with 2.0 once.
    ASSERT_EQ(job.m_angles.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
        EXPECT_EQ(job.m_angles[i], StrFormat("%.1f", -2.0 + 0.5 * static_cast<double>(i)));
    const std::string down = folder.Read("XFoil-down.cmd");
    EXPECT_NE(down.find("ALFA 2.00\nINIT\n"), std::string::npos);
    EXPECT_NE(down.find("ALFA -2.0\n"), std::string::npos);
    EXPECT_EQ(down.find("ALFA 2.5\n"), std::string::npos);

    const std::regex cpPath("Cp/I" + std::to_string(id) + "/R500/A([0-9]+)/cp/[0-9a-f]{26}\\.cp");
    for (int kind = 0; kind < kCpKindCount; ++kind)
        ASSERT_EQ(job.m_paths[kind].size(), 17u) << kind;
    for (size_t i = 0; i < 17; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(job.m_paths[kCpKindCp][i], m, cpPath)) << job.m_paths[kCpKindCp][i];
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(2 * (-2.0 + 0.5 * static_cast<double>(i)) + 20));
        for (int kind = 0; kind < kCpKindCount; ++kind)
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / job.m_paths[kind][i])) << job.m_paths[kind][i];
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / job.m_sectionFile));

    // Cp: one header line, then x and Cp, one row per panel node.
    const std::vector<std::string> cp = FileLines(folder / job.m_paths[kCpKindCp][8]);
    ASSERT_GT(cp.size(), 60u);
    EXPECT_EQ(cp[0].rfind('#', 0), 0u);
    double x = 0, c = 0;
    EXPECT_EQ(std::sscanf(cp[1].c_str(), "%lf %lf", &x, &c), 2);
    EXPECT_NEAR(x, 1.0, 1e-6);
    // A dump: seven header lines, a block, one blank line, a second block with the wake to x = 2.
    const std::vector<std::string> dt = FileLines(folder / job.m_paths[kCpKindDT][8]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dt[i].rfind('#', 0), 0u) << i;
    int blanks = 0;
    for (size_t i = 7; i < dt.size(); ++i)
        blanks += dt[i].find_first_not_of(" \t\r") == std::string::npos ? 1 : 0;
    EXPECT_EQ(blanks, dt.back().find_first_not_of(" \t\r") == std::string::npos ? 2 : 1);
    std::vector<std::string> ue = FileLines(folder / job.m_paths[kCpKindUE][8]);
    while (!ue.empty() && ue.back().find_first_not_of(" \t\r") == std::string::npos)
        ue.pop_back();
    ASSERT_FALSE(ue.empty());
    ASSERT_EQ(std::sscanf(ue.back().c_str(), "%lf", &x), 1);
    EXPECT_NEAR(x, 2.0, 0.01);

    // The kept script of the upward half, run by hand on its section file, gives the same files.
    test::TempDir byHand;
    std::filesystem::create_directory(byHand / "Cp");
    std::filesystem::copy_file(folder / "a-up.dat", byHand / "a.dat");
    const std::string upScript = folder.Read("XFoil-up.cmd");
    test::ProgramRun run;
    run.program = "/bin/sh";
    run.args = {"-c", "xfoil < \"$0\" > XFoil.out", (folder / "XFoil-up.cmd").string()};
    run.workingDir = byHand.Path();
    run.env = {{"LD_PRELOAD", XFoilPreloadLibrary().string()}};
    test::RunProgram(run);
    ASSERT_NE(upScript.find("ALFA 6.0\n"), std::string::npos);
    EXPECT_EQ(byHand.Read("Cp/6000.cp"), folder.Read(job.m_paths[kCpKindCp][16]));
    EXPECT_EQ(byHand.Read("Cp/4500.rt"), folder.Read(job.m_paths[kCpKindRT][13]));

    // A second request runs no solver; one missing upward file runs that half only; the
    // recompute flag runs both.
    std::filesystem::remove(folder / "XFoil-up.cmd");
    std::filesystem::remove(folder / "XFoil-down.cmd");
    CGenerazioneCp again;
    again.m_dump.fill(1);
    ASSERT_TRUE(again.Run(name, -2.0, 6.0, 0.5, 500000, CPolarConditions(), false));
    EXPECT_EQ(again.m_runs, 0);
    EXPECT_EQ(again.m_paths[kCpKindH], job.m_paths[kCpKindH]);
    std::filesystem::remove(folder / job.m_paths[kCpKindCp][14]);
    ASSERT_TRUE(again.Run(name, -2.0, 6.0, 0.5, 500000, CPolarConditions(), false));
    EXPECT_EQ(again.m_runs, 1);
    EXPECT_NE(folder.Read("XFoil-up.cmd").find("ALFA 6.0\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "XFoil-down.cmd"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / job.m_paths[kCpKindCp][14]));
    ASSERT_TRUE(again.Run(name, -2.0, 6.0, 0.5, 500000, CPolarConditions(), true));
    EXPECT_EQ(again.m_runs, 2);
    EXPECT_TRUE(m_reporter.Empty());
}

}  // namespace
}  // namespace velmora
