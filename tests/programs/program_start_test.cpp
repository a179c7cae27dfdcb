// The four programs start and end cleanly.
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

class WindowProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowProgram, StartsAndClosesWithStatusZero)
{
    RequireDisplay();
    TempDir config;
    ProgramRun run;
    run.program = OutputDir() / GetParam();
    // The profile goes to a folder of the test's own, never the user's.
    run.env = {{"VELMORA_AUTOCLOSE_MS", "500"}, {"XDG_CONFIG_HOME", config.Path().string()}};
    ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowProgram, ::testing::Values("velmora", "quarnel", "brasko"));

}  // namespace
}  // namespace velmora::test
