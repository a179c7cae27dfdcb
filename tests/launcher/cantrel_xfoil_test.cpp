// Cantrel over the real solver: its prompts reach the console and xfoil.out through the pipe as
// they are printed, and a typed QUIT ends both.
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(CantrelSolver, RunsXFoilUntilItQuits)
{
    test::TempDir work;
    test::ProgramRun run;
    run.program = test::OutputDir() / "cantrel";
    run.input = "NACA 2412\nQUIT\n";
    run.workingDir = work.Path();
    run.timeout = 20s;
    test::ProgramResult r = test::RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" XFOIL   c>  "), std::string::npos);
    EXPECT_NE(r.out.find("Paneling parameters used"), std::string::npos);  // its answer to NACA
    EXPECT_EQ(work.Read("xfoil.out"), r.out);
}

}  // namespace
}  // namespace velmora
