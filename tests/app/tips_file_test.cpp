/*
 * Covers reading tips one at a time from a text file and remembering the position between runs.
 * The reader takes its file path and a profile; the in-memory profile outlives each reader and so
 * plays the part of the settings kept from one program start to the next.
 */
#include "app/core/tips_file.h"

#include "memory_profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class TipsFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::MemoryProfile profile;
    // Initialised from dir, so it must stay declared after it.
    std::filesystem::path file = dir / "tips.txt";
};

TEST_F(TipsFileTest, SkipsCommentsAndWrapsAround)
{
    // Lines that start with a semicolon, a blank or a tab are skipped, as are empty ones, which
    // leaves three tips.
    dir.Write("tips.txt", "; comment\nfirst\n indented\n\tTabbed\n\nsecond\r\nthird\n");
    CTipsFile tips(file, profile);
    ASSERT_TRUE(tips.HasFile());
    EXPECT_EQ(tips.TipText(), "first");
    tips.NextTip();
    EXPECT_EQ(tips.TipText(), "second");  // the CR of a CRLF line is not part of the tip
    tips.NextTip();
    EXPECT_EQ(tips.TipText(), "third");
    tips.NextTip();
    EXPECT_EQ(tips.TipText(), "first");
}

TEST_F(TipsFileTest, NextStartShowsTheTipAfterTheLastOneRead)
{
    dir.Write("tips.txt", "one\ntwo\nthree\n");
    {
        CTipsFile tips(file, profile);
        tips.NextTip();
        EXPECT_EQ(tips.TipText(), "two");
    }
    CTipsFile again(file, profile);
    EXPECT_EQ(again.TipText(), "three");
}

TEST_F(TipsFileTest, AChangedFileStartsFromItsFirstTip)
{
    dir.Write("tips.txt", "one\ntwo\nthree\n");
    { CTipsFile tips(file, profile); }
    // With an unchanged stamp the second reader would go on with "two"; the mismatch sends it back
    // to the start.
    profile.values["Tip/TimeStamp"] = "an older file";
    CTipsFile again(file, profile);
    EXPECT_EQ(again.TipText(), "one");
}

TEST_F(TipsFileTest, OnlyCommentsGivesAnEmptyTip)
{
    dir.Write("tips.txt", "; a\n b\n\n");
    CTipsFile tips(file, profile);
    EXPECT_EQ(tips.TipText(), "");
    // With no tip to find, the wrap-around must still come to an end instead of searching forever.
    tips.NextTip();
    EXPECT_EQ(tips.TipText(), "");
}

TEST_F(TipsFileTest, MissingFileShowsItsMessage)
{
    CTipsFile tips(dir / "tipsE.txt", profile);
    EXPECT_FALSE(tips.HasFile());
    EXPECT_EQ(tips.TipText(), "Tips file does not exist in the prescribed directory");
}

TEST_F(TipsFileTest, StartUpHoldsTheInverseOfShowing)
{
    dir.Write("tips.txt", "one\n");
    CTipsFile tips(file, profile);
    EXPECT_TRUE(tips.ShowAtStartup());  // "StartUp" missing reads 0: show
    tips.SetShowAtStartup(false);
    // The stored value means "do not show", so switching the tips off writes 1.
    EXPECT_EQ(profile.values["Tip/StartUp"], "1");
}

}  // namespace
}  // namespace velmora
