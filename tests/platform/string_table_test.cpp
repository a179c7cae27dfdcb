/*
 * Checks the numbered texts the programs show: parsing a table, replacing the Italian built-ins
 * from a language catalog, comparing printf conversions and handing texts to a reporter.
 * LoadString and FormatString read a table shared by the whole process, so the test that loads a
 * catalog resets it at the end. The last test scans the Italian source files for ids defined
 * twice.
 */
#include "platform/string_table.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velmora {
namespace {

TEST(StringTable, BuiltinItalianTexts)
{
    ResetToBuiltinStrings();
    EXPECT_EQ(LoadString(62475), "Manca il nome del profilo.");
    EXPECT_EQ(FormatString(63056, "a.dat"), "Operazione fallita su a.dat\n");
    // An id without a text comes back as "#" and its number.
    EXPECT_EQ(LoadString(1), "#1");
}

TEST(StringTable, ParseEscapesAndBadLines)
{
    StringTable t;
    int bad = 0;
    EXPECT_FALSE(t.Parse("# c\n10\tuno\\ndue\r\nnotanumber\tx\n20\ttab\\there\n", &bad));
    EXPECT_EQ(bad, 3);
    EXPECT_EQ(t.Get(10), "uno\ndue");
    EXPECT_EQ(t.Get(20), "tab\there");
}

TEST(StringTable, CatalogReplacesOnlyMatchingFormats)
{
    test::TempDir dir;
    dir.Write("en.txt", "62475\tThe section name is missing.\n63056\tOperation failed on %i\n");
    ASSERT_TRUE(LoadLanguageCatalog(dir / "en.txt"));
    EXPECT_EQ(LoadString(62475), "The section name is missing.");
    // %i in place of %s would read the wrong argument: the Italian text stays.
    EXPECT_EQ(FormatString(63056, "x"), "Operazione fallita su x\n");
    ResetToBuiltinStrings();
}

TEST(StringTable, MissingCatalogFallsBackToItalian)
{
    EXPECT_FALSE(LoadLanguageCatalog("/nonexistent/VelmoraE.txt"));
    EXPECT_EQ(LoadString(62475), "Manca il nome del profilo.");
}

TEST(FormatSignature, ComparesConversions)
{
    // Precision and width are dropped, the length modifier stays, and %% takes no argument.
    EXPECT_EQ(FormatSignature("a %s b %.2lf c %%"), "s,lf");
    EXPECT_EQ(FormatSignature("%5i|%-10s"), "i,s");
    EXPECT_EQ(FormatSignature("no args"), "");
}

TEST(Reporter, RecordsIdTextAndKind)
{
    test::RecordingReporter rec;
    ReportError(63056, "b.dat");
    rec.QueueAnswer(Answer::No);
    EXPECT_FALSE(AskYesNo(62475));
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.Messages()[0].text, "Operazione fallita su b.dat\n");
    EXPECT_EQ(rec.Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(rec.Messages()[1].buttons, MessageButtons::YesNo);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Each area keeps its messages in a file of its own; an id given twice would silently take the
// text of whichever file sorts last.
TEST(StringTable, NoIdIsDefinedInTwoFiles)
{
    std::map<int, std::string> owner;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/resources/strings/it")) {
        StringTable t;
        t.Parse(test::ReadFileBytes(entry.path()));
        for (const auto& [id, text] : t.Entries()) {
            // emplace keeps the first file seen for an id, so on a clash it->second names that
            // file.
            auto [it, added] = owner.emplace(id, entry.path().filename().string());
            EXPECT_TRUE(added) << id << " is in " << it->second << " and " << entry.path().filename();
        }
    }
    // Without this an empty folder would pass unchecked.
    EXPECT_FALSE(owner.empty());
}

}  // namespace
}  // namespace velmora
