/*
 * Tests the question put to the user when the XFoil setting "Rielabora" has been left on. The
 * question goes through a callback, so the tests answer in the user's place and record what was
 * asked. They then read the settings file to see whether the value was cleared, kept or left
 * absent.
 */
#include "app/core/xfoil_reminder.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

class XFoilReminder : public ::testing::Test {
protected:
    // Answers with `answer` and records every question.
    AssistantQuestion Answering(int answer)
    {
        // Captures the fixture by pointer to fill `asked`, so the returned function must not
        // outlive the test; the answer is copied.
        return [this, answer](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
    }
    // Opens the settings anew on each call to see what was really saved. The default -1 tells an
    // absent key from a stored 0.
    int StoredRielabora() { return CIniFile().GetInt("XFoil", "Rielabora", -1); }

    test::TempProgramFolder folder;
    std::vector<std::string> asked;
};

TEST_F(XFoilReminder, YesClearsTheSettingAndSavesIt)
{
    ASSERT_TRUE(CIniFile().WriteInt("XFoil", "Rielabora", 1));
    ASSERT_TRUE(CIniFile().WriteInt("XFoil", "Iterazioni", 40));
    // 6 is the Windows code for Yes; the 7 used further down is No.
    EXPECT_TRUE(RemindAboutRecomputedPolars(Answering(6)));
    ASSERT_EQ(asked.size(), 1u);
    // 62 is the length of the expected beginning, including its closing space.
    EXPECT_EQ(asked[0].substr(0, 62),
              "Ciao, ho visto che hai impostato la rielaborazione permamente ");
    EXPECT_NE(asked[0].find("XFoil.\nForse e' una tua dimenticanza....\n\nVuoi che"), std::string::npos);
    EXPECT_EQ(StoredRielabora(), 0);
    EXPECT_EQ(CIniFile().GetInt("XFoil", "Iterazioni", 0), 40);  // the other settings kept
}

TEST_F(XFoilReminder, NoOrAClosedTipKeepsTheSetting)
{
    ASSERT_TRUE(CIniFile().WriteInt("XFoil", "Rielabora", 1));
    EXPECT_FALSE(RemindAboutRecomputedPolars(Answering(7)));
    // Any answer other than Yes must leave the setting alone. It is therefore still on for this
    // second call, which is why two questions are counted.
    EXPECT_FALSE(RemindAboutRecomputedPolars(Answering(-1)));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(StoredRielabora(), 1);
}

TEST_F(XFoilReminder, SettingOffAsksNothing)
{
    // The key was not written at all, and an absent key counts as off. The prepared Yes would
    // clear the setting if the question were asked.
    EXPECT_FALSE(RemindAboutRecomputedPolars(Answering(6)));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(StoredRielabora(), -1);  // nothing written
}

}  // namespace
}  // namespace velmora
