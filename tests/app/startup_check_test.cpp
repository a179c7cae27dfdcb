#include "app/core/startup_check.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace velmora {
namespace {

TEST(StartupCheck, WritableFolderPassesAndLeavesNoFiles)
{
    test::TempDir dir;
    test::RecordingReporter rec;
    EXPECT_TRUE(CStartupCheck().CheckStartupRights(dir.Path()));
    EXPECT_TRUE(rec.Empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(StartupCheck, UnusableFolderAsksWhetherToGoOn)
{
    test::TempDir dir;
    std::filesystem::path missing = dir / "not-there";
    test::RecordingReporter rec;
    rec.QueueAnswer(Answer::No);
    EXPECT_FALSE(CStartupCheck().CheckStartupRights(missing));
    ASSERT_EQ(rec.Ids(), std::vector<int>{62947});
    EXPECT_NE(rec.Messages()[0].text.find(missing.string()), std::string::npos);
    rec.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(CStartupCheck().CheckStartupRights(missing));
}

// Runs `body` in a child process whose `folder` is a tiny file system filled to the last byte;
// its exit status is the child's result (0 passes). Skips where no mount namespace is allowed.
void OnAFullDisk(const std::filesystem::path& folder, const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(77);
        // The mount stays in the child's own namespace.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
            _exit(77);
        {
            std::ofstream fill(folder / "fill", std::ios::binary);
            const std::string block(4096, 'f');
            for (int i = 0; i < 64 && fill; ++i)
                fill.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
        }
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A full disk is no missing right: the start says the disk is full and leaves no probe behind.
TEST(StartupCheck, AFullDiskIsSaidAsSuchAndTheProbeGoes)
{
    test::TempDir dir;
    OnAFullDisk(dir.Path(), [&] {
        test::RecordingReporter rec;
        rec.QueueAnswer(Answer::Yes);
        const bool goOn = CStartupCheck().CheckStartupRights(dir.Path());
        bool ok = goOn && rec.Ids() == std::vector<int>{64223} &&
                  rec.Messages()[0].text.find(dir.Path().string()) != std::string::npos;
        for (const char* probe : {"testwr.tmp", "testwr2.tmp"})
            ok = ok && !std::filesystem::exists(dir / probe);
        return ok;
    });
}

}  // namespace
}  // namespace velmora
