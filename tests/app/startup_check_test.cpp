#include "app/core/startup_check.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
