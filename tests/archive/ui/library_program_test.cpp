// The real program's main-frame command 32878 opens the imported-libraries dialog on its
// archive; Escape (sent with xdotool) closes it and the program ends cleanly.
#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::test {
namespace {

TEST(LibraryProgram, CommandOpensTheImportedLibrariesDialog)
{
    RequireDisplay();
    TempDir dir;
    InstallVelmora(dir / "bin");
    // The dialog found on the display, Escape sent to it; its window id kept for the check.
    const std::string seen = (dir / "seen").string();
    const std::string driver =
        "(w=$(timeout 25 xdotool search --sync --onlyvisible --name '^Librerie di velmora importate' | head -1); "
        "sleep 0.5; xdotool windowfocus --sync \"$w\"; xdotool key --window \"$w\" Escape; echo \"$w\" > '" +
        seen + "') >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(driver.c_str()), 0);
    ProgramRun run;
    run.program = dir / "bin" / "velmora";
    run.args = {"-nologo"};
    run.env = {{"VELMORA_TEST_ANSWERS", ""},
               {"VELMORA_AUTOCLOSE_MS", "8000"},
               {"VELMORA_TEST_COMMANDS", "32878"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    const ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velmora-command 32878\n"), std::string::npos) << r.err;
    EXPECT_FALSE(ReadFileBytes(dir / "seen").empty());
    EXPECT_NE(r.err.find("velmora-command-done 32878"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velmora::test
