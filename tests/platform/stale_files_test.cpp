// The temporary files of interrupted writes: removed once their process is gone, kept while it
// runs or while a process holds them open; nothing else in the folder is touched.
#include "platform/stale_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
long GonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(StaleFiles, TheFilesOfGoneProcessesAreRemovedAndNothingElse)
{
    TempDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::string self = std::to_string(getpid());
    const std::vector<std::string> stale = { "Velmora.mdb.tmp-" + gone, "Velmora.mdb.tmp-" + gone + "-journal",
        ".Velmora.INI.tmp" + gone + "-0", ".Formati.ini.tmp" + gone + "-12", "VelmoraQ3x9Zk" };
    const std::vector<std::string> kept = { "Velmora.mdb", "Velmora.INI", "Velmora.mdb.tmp-" + self,
        ".Velmora.INI.tmp" + self + "-0", "Velmora.conf", "VelmoraHeld1", "Velmora.mdb.tmp-12x", "notes.tmp-" ,
        "Velmora.mdb.tmp-" + gone + "-other", "VelmoraToolong1" };
    for (const auto& n : stale)
        dir.Write(n, "x");
    for (const auto& n : kept)
        dir.Write(n, "x");
    // The profile writer's file of a running program is open.
    const int held = ::open((dir / "VelmoraHeld1").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    const auto removed = RemoveStaleTemporaryFiles(dir.Path(), { "Velmora" });
    ::close(held);
    EXPECT_EQ(removed.size(), stale.size());
    for (const auto& n : stale)
        EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto& n : kept)
        EXPECT_TRUE(fs::exists(dir / n)) << n;
    // Without the stem the profile writer's names are left alone.
    dir.Write("VelmoraAb12Cd", "x");
    EXPECT_TRUE(RemoveStaleTemporaryFiles(dir.Path()).empty());
    EXPECT_TRUE(fs::exists(dir / "VelmoraAb12Cd"));
}

}  // namespace
}  // namespace velmora::test
