// The Cp animation's interval and frame steps, and the enabling of its commands.
#include "app/core/command_table.h"
#include "app/core/cp_animation.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CpAnimation, IntervalAndWrap)
{
    CCpAnimation a;
    EXPECT_EQ(a.interval, 512);
    a.Faster();
    a.Faster();
    a.Faster();
    EXPECT_EQ(a.interval, 64);
    for (int i = 0; i < 10; ++i)
        a.Faster();
    EXPECT_EQ(a.interval, 1);
    for (int i = 0; i < 40; ++i)
        a.Slower();
    EXPECT_EQ(a.interval, 65536);  // capped, never overflowing

    EXPECT_EQ(CCpAnimation::NextFrame(17, 17), 1);
    EXPECT_EQ(CCpAnimation::PreviousFrame(1, 17), 17);
    a.Forward();
    EXPECT_EQ(a.Tick(17, 17), 1);
    a.Backward();
    EXPECT_EQ(a.Tick(1, 17), 17);
    a.Pause();
    EXPECT_FALSE(a.Running());
    EXPECT_EQ(a.Tick(5, 17), 5);
}

TEST(CpAnimation, CommandsEnabled)
{
    CommandContext c;
    c.kind = 11;
    c.page = 1;
    c.pageCount = 17;
    EXPECT_TRUE(IsCommandEnabled(32988, c));
    EXPECT_TRUE(IsCommandEnabled(32989, c));
    EXPECT_FALSE(IsCommandEnabled(32990, c));  // nothing to pause
    EXPECT_FALSE(IsCommandEnabled(32991, c));
    EXPECT_TRUE(IsCommandEnabled(32992, c));
    EXPECT_FALSE(IsCommandEnabled(32993, c));
    EXPECT_TRUE(IsCommandEnabled(32994, c));
    EXPECT_TRUE(IsCommandEnabled(32995, c));
    EXPECT_TRUE(IsCommandEnabled(32929, c));
    c.cpForward = 1;
    EXPECT_FALSE(IsCommandEnabled(32988, c));
    EXPECT_TRUE(IsCommandEnabled(32990, c));
    c.kind = 3;
    EXPECT_FALSE(IsCommandEnabled(32996, c));
    // Quantities the job did not compute keep their pages off.
    c.kind = 11;
    c.cpGraphKind = 4;
    EXPECT_FALSE(IsCommandEnabled(33009, c));  // Ue
    c.cpAvailable[3] = true;
    EXPECT_TRUE(IsCommandEnabled(33009, c));
}

}  // namespace
}  // namespace velmora
