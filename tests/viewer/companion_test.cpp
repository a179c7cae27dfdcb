// The companions' shell values: language default, folders, settings and profile files, help
// books and their own string tables.
#include "viewer/companion.h"

#include "platform/string_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::test {
namespace {

// The encoding after a dot and the modifier after @ do not count, but what stands before them must
// match whole: it_IT.UTF-8 gives 0, while it, it_SM and it_ITX give 1.
TEST(Companion, LanguageDefaultsToItalianOnlyForItalyAndSwitzerland)
{
    struct Case {
        const char* locale;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"it_IT", 0}, {"it_IT.UTF-8", 0}, {"it_CH.utf8", 0}, {"it_IT@euro", 0},
                                           {"it", 1}, {"it_SM.UTF-8", 1}, {"en_US.UTF-8", 1}, {"C", 1}, {"", 1},
                                           {"it_ITX", 1}, {"de_CH.UTF-8", 1}})
        EXPECT_EQ(DefaultLanguageCode(c.locale), c.code) << c.locale;
}

// The tests here change the environment and the string table of the whole process, so both are put
// back after each one.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values are copied into strings, because a later setenv may invalidate what getenv
        // returned. A variable that is not set leaves no entry.
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
            if (const char* v = std::getenv(name))
                m_saved.emplace_back(name, v);
    }
    void TearDown() override
    {
        // Removed first, since a variable that was absent before the test has no saved value to
        // overwrite the test's one.
        unsetenv("XDG_CONFIG_HOME");
        for (auto& [k, v] : m_saved)
            setenv(k.c_str(), v.c_str(), 1);
        ResetToBuiltinStrings();
    }
    TempDir dir;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(EnvironmentTest, PerUserFolderSettingsFileAndProfile)
{
    // Made beforehand because a configuration folder that does not exist counts as none, as the
    // second half of the test shows.
    std::filesystem::create_directories(dir / "config");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::filesystem::path user = CompanionUserFolder(QuarnelValues());
    // The empty last part gives the expected path a trailing separator; paths compare part by
    // part, so a result without it would differ.
    EXPECT_EQ(user, dir / "config" / "Quarnel" / "");
    EXPECT_TRUE(std::filesystem::is_directory(user));
    EXPECT_EQ(CompanionSettingsFile(user, dir / "bin", "quarnel"), dir / "config" / "Quarnel" / "quarnel.INI");
    EXPECT_EQ(CompanionProfileFile(QuarnelValues()), dir / "config" / "FenvikTeam software" / "Quarnel.conf");
    EXPECT_EQ(CompanionUserFolder(BraskoValues()), dir / "config" / "Brasko" / "");
    // Without an application-data folder the settings live beside the program.
    setenv("XDG_CONFIG_HOME", (dir / "missing").c_str(), 1);
    // HOME has to lead nowhere too, so that no folder under the real home can be found instead.
    setenv("HOME", (dir / "nohome").c_str(), 1);
    EXPECT_TRUE(CompanionUserFolder(QuarnelValues()).empty());
    EXPECT_EQ(CompanionSettingsFile({}, dir / "bin", "quarnel"), dir / "bin" / "quarnel.INI");
}

TEST_F(EnvironmentTest, HelpBooksPerProgramAndCode)
{
    // One program has the same book for both codes, the other a book for each. The names also
    // differ in the case of their first letter.
    EXPECT_EQ(CompanionHelpBook(QuarnelValues(), 0), "velmora.htb");
    EXPECT_EQ(CompanionHelpBook(QuarnelValues(), 1), "velmora.htb");
    EXPECT_EQ(CompanionHelpBook(BraskoValues(), 0), "Velmora.htb");
    EXPECT_EQ(CompanionHelpBook(BraskoValues(), 1), "VelmoraE.htb");
    EXPECT_EQ(QuarnelValues().helpTopic, "html/AUG.70.023.htm");
    EXPECT_EQ(BraskoValues().helpTopic, "html/hidd_brasko.htm");
}

TEST_F(EnvironmentTest, EachCompanionHasItsOwnTable)
{
    // Id 61451 has a different text in each companion's table, which shows below that the second
    // call replaces the first table.
    ApplyCompanionStrings(QuarnelValues(), dir.Path(), 0);
    EXPECT_EQ(LoadString(57344), "Quarnel");
    EXPECT_EQ(LoadString(61451), "Group Name");
    EXPECT_EQ(LoadString(59142), "Initializing...");
    EXPECT_EQ(LoadString(63056), "#63056");  // nothing of Velmora's table
    ApplyCompanionStrings(BraskoValues(), dir.Path(), 1);
    EXPECT_EQ(LoadString(57344), "Brasko");
    EXPECT_EQ(LoadString(61451), "Length = %.4lf %s");
    EXPECT_EQ(LoadString(61451 - 1).find("Brasko"), LoadString(61450).find("Brasko"));
    // Code 0 takes the Italian catalog from the program's folder, and from nowhere else.
    EXPECT_FALSE(ApplyCompanionStrings(BraskoValues(), dir.Path(), 0));
    EXPECT_EQ(LoadString(61451), "Length = %.4lf %s");
    std::filesystem::create_directories(dir / "languages");
    // Each line is an id, a tab and the text. The first keeps the conversions %.4lf %s of the
    // built-in text and is taken.
    dir.Write("languages/BraskoITA.txt", "61451\tLunghezza = %.4lf %s\n61452\tbroken %i\n");
    EXPECT_TRUE(ApplyCompanionStrings(BraskoValues(), dir.Path(), 0));
    EXPECT_EQ(LoadString(61451), "Lunghezza = %.4lf %s");
    EXPECT_EQ(LoadString(61452), "Width = %.4lf %s");  // a translation with other conversions is ignored
    EXPECT_EQ(CompanionCatalogPath(BraskoValues(), dir.Path(), 0), dir / "languages" / "BraskoITA.txt");
    // The path is empty without a program folder, and for a companion that has no catalog.
    EXPECT_TRUE(CompanionCatalogPath(BraskoValues(), {}, 0).empty());
    EXPECT_TRUE(CompanionCatalogPath(QuarnelValues(), dir.Path(), 0).empty());
}

// Each id in the supplied catalog must exist in the built-in table with the same conversions; a
// mismatched translation would be ignored at run time and the English text shown. Built-in ids
// that the catalog lacks are not reported.
TEST(Companion, SuppliedItalianCatalogMatchesTheBuiltInFormats)
{
    std::filesystem::path catalog = std::filesystem::path(VELMORA_SOURCE_DIR) / "resources/languages/BraskoITA.txt";
    StringTable italian, english;
    ASSERT_TRUE(italian.Parse(ReadFileBytes(catalog)));
    // Code 1 takes the built-in English table, so no program folder is needed.
    ApplyCompanionStrings(BraskoValues(), {}, 1);
    english = Strings();
    for (const auto& [id, text] : italian.Entries()) {
        ASSERT_TRUE(english.Has(id)) << id;
        EXPECT_EQ(FormatSignature(text), FormatSignature(english.Get(id))) << id;
    }
    // This test does not use the fixture, so it puts the built-in strings back itself.
    ResetToBuiltinStrings();
}

}  // namespace
}  // namespace velmora::test
