// The four programs start and end cleanly, each from a program folder of its own: a copy of the
// program and the supplied files, as a portable install holds them. The build's output folder
// stays as the build made it.
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A built program (not a shared library the programs load).
bool IsBuiltProgram(const fs::path& p)
{
    if (!fs::is_regular_file(p) || p.extension() == ".so")
        return false;
    std::ifstream in(p, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// The program and every supplied file copied into `bin`.
void InstallCopy(const std::string& program, const fs::path& bin)
{
    fs::create_directories(bin);
    for (const auto& e : fs::directory_iterator(OutputDir())) {
        if (IsBuiltProgram(e.path()) && e.path().filename() != program)
            continue;
        fs::copy(e.path(), bin / e.path().filename(), fs::copy_options::recursive);
    }
}

class WindowProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowProgram, StartsAndClosesWithStatusZero)
{
    RequireDisplay();
    const std::set<std::string> built = Listing(OutputDir());
    TempDir dir;
    InstallCopy(GetParam(), dir / "bin");
    ProgramRun run;
    run.program = dir / "bin" / GetParam();
    // The profile and any per-user folder go to the test's own folders, never the user's.
    run.env = {{"VELMORA_AUTOCLOSE_MS", "500"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Listing(OutputDir()), built);
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowProgram, ::testing::Values("velmora", "quarnel", "brasko"));

}  // namespace
}  // namespace velmora::test
