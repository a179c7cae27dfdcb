/*
 * Checks that hiding a tip, switching the tips off and resetting them reach the [Wizard] section
 * of the settings file, each test in its own temporary program folder.
 */
#include "shared/settings/assistente_tips.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AssistenteTips, DefaultsAndSilencing)
{
    test::TempProgramFolder folder;
    EXPECT_TRUE(CAssistenteTips::IsEnabled());
    EXPECT_TRUE(CAssistenteTips::IsTipShown(3));
    CAssistenteTips::HideTip(3);
    EXPECT_FALSE(CAssistenteTips::IsTipShown(3));
    EXPECT_TRUE(CAssistenteTips::IsTipShown(2));
    // The default 7 differs from the stored 0, so reading 0 proves that the key was written.
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Mostra_3", 7), 0);
    CAssistenteTips::SetEnabled(false);
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Abilita", 7), 0);
}

TEST(AssistenteTips, ResetWritesOnlyTheSilencedKeys)
{
    test::TempProgramFolder folder;
    folder.Write(CIniFile::DefaultFileName().filename().string(), "[Wizard]\nAbilita=0\nMostra_4=0\n");
    CAssistenteTips::ResetTips();
    // No other Mostra_ key appears: a tip never hidden has no line, and the reset adds none.
    EXPECT_EQ(folder.Read(CIniFile::DefaultFileName().filename().string()), "[Wizard]\nAbilita=1\nMostra_4=1\n");
}

}  // namespace
}  // namespace velmora
