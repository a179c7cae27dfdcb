/*
 * Drives the whole program start against a temporary program folder, an in-memory profile and a
 * fake host in place of the window. Run goes through named steps and stops at the first one that
 * fails; Shutdown then releases the shared database, the G-code objects and the loaded texts.
 * Tests prepare the folder or profile, call Run, and check the steps, the reported message numbers
 * and what is left on disk. Smaller tests cover the language codes, the compaction percentage and
 * the exit question.
 */
#include "app/core/velmora_startup.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"

#include "app/core/archive_connection.h"
#include "app/core/language.h"
#include "memory_profile.h"
#include "platform/string_table.h"
#include "shared/database/database.h"
#include "shared/database/table_variabili.h"
#include "shared/settings/ini_file.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Host without a window: it records what the start tells it and lets a test choose the outcome of
// the frame creation and the conversion. As set up here, the frame succeeds and the conversion
// fails.
class FakeHost : public IStartupHost {
public:
    bool CreateMainFrame() override { return frameOk; }
    void ShowMainFrame() override { shown = true; }
    void LanguageSettled(int code, bool loaded) override
    {
        // Keeps the language really in use, not the raw code, so a catalog that failed to load is
        // recorded as Italian.
        settled.push_back(LanguageInUse(code, loaded));
        // A copy of the frame's state at the moment of the call. It lets a test prove that the
        // language was settled before the window appeared.
        framedWhenSettled = shown;
    }
    void ShowKindToolbars(const std::array<int, 6>& f) override { bars = f; }
    void SetStatusText(const std::string& t) override { status.push_back(t); }
    bool RunDatabaseConversion() override
    {
        ++conversions;
        // An empty convertTo plays a failed conversion. Otherwise the new version is written
        // through the shared connection, which must be open by then, so the archive itself shows
        // the result.
        if (!convertTo.empty())
            CTableVariabili(g_pDatabase).SetValue("VersioneDB", convertTo);
        return !convertTo.empty();
    }
    bool frameOk = true, shown = false, framedWhenSettled = false;
    std::vector<int> settled;  // the language in use, each time the host heard of it
    // Starts as all ones so that the zeros expected later can only come from a call to
    // ShowKindToolbars.
    std::array<int, 6> bars{1, 1, 1, 1, 1, 1};
    std::vector<std::string> status;
    int conversions = 0;
    std::string convertTo;
};

class StartupTest : public ::testing::Test {
protected:
    // The program folder holds the schema script beside the program, as an install does.
    void SetUp() override
    {
        fs::create_directories(folder / "archive");
        fs::copy_file(test::OutputDir() / "archive" / "schema.sql", folder / "archive" / "schema.sql");
    }
    // The archive connection and the string table are shared by the whole process. A failed ASSERT
    // leaves a test before its own Shutdown, so both are reset here to keep the next test
    // independent.
    void TearDown() override
    {
        CloseArchiveDatabase();
        ResetToBuiltinStrings();
    }

    // Creates an archive with the current schema and then overwrites only its version text. The
    // tables therefore stay current whatever version is claimed.
    void WriteArchiveVersion(const std::string& version)
    {
        ASSERT_TRUE(CreateEmptyArchive(folder / "Velmora.mdb", ArchiveSchemaScript()));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, folder / "Velmora.mdb"));
        ASSERT_TRUE(CTableVariabili(&db).SetValue("VersioneDB", version));
    }
    // Reads through its own connection, so it shows what is in the file rather than what the start
    // holds. The result stays empty if no version can be read.
    std::string StoredVersion()
    {
        CDatabase db;
        std::string v;
        EXPECT_TRUE(OpenAccessDatabase(&db, folder / "Velmora.mdb"));
        CTableVariabili(&db).GetValue("VersioneDB", v);
        return v;
    }

    test::TempProgramFolder folder;
    test::MemoryProfile profile;
    FakeHost host;
    test::RecordingReporter rec;
};

TEST_F(StartupTest, RunsItsStepsInOrderAndMakesAMissingArchive)
{
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path())) << ::testing::PrintToString(rec.Ids());
    // The list is compared as a whole, so a missing, added or moved step fails the test.
    std::vector<std::string> expected = {"program-folder", "language",      "rights-check",  "main-frame",
                                         "folders",        "panels-path",   "show-frame",    "archive-path",
                                         "settings-holders", "install-path", "help-file",     "numbers",
                                         "archive-open",   "schema-version", "kernel-tolerances"};
    EXPECT_EQ(s.Steps(), expected);
    EXPECT_TRUE(rec.Empty());
    for (const char* sub : {"Cp", "Libraries", "Panels"})
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.bars, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(IsArchiveDatabaseOpen());
    // Joining with an empty name appends the separator, and the stored path is expected to end
    // with one.
    EXPECT_EQ(profile.values["Installazione/Path"], (folder.Path() / "").string());
    EXPECT_EQ(s.Values().HelpFile.filename(), "VelmoraE.htb");  // default code 1
    EXPECT_EQ(s.Values().DecimalSeparator, '.');
    // The G-code settings and the 4-axis writer are held from the start to the end.
    EXPECT_NE(g_pGCode, nullptr);
    ASSERT_NE(g_pGCode4Assi, nullptr);
    EXPECT_EQ(g_pGCode4Assi->NumPunti, 1000);
    s.Shutdown();
    EXPECT_EQ(g_pGCode4Assi, nullptr);
    EXPECT_EQ(g_pGCode, nullptr);
    EXPECT_FALSE(IsArchiveDatabaseOpen());
    EXPECT_EQ(g_pDatabase, nullptr);
    // Read after Shutdown, this shows that the archive made during the start was written with the
    // current version.
    EXPECT_EQ(StoredVersion(), "2.1 ");
    EXPECT_EQ(CIniFile().GetString("Panels", "PathPannelli", ""), (folder.Path() / "Panels" / "").string());
}

TEST_F(StartupTest, UnreadableArchiveEndsTheStartWithItsMessage)
{
    folder.Write("Velmora.mdb", std::string(2048, 'z'));
    CVelmoraStartup s(profile, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    ASSERT_EQ(rec.Ids(), std::vector<int>{62677});
    EXPECT_EQ(rec.Messages()[0].text, "Impossibile aprire il database " + (folder / "Velmora.mdb").string());
    // A step is listed even when it fails, so the last entry names the place where the start
    // ended.
    EXPECT_EQ(s.Steps().back(), "archive-open");
    // An archive that cannot be read is left byte for byte as it was, not replaced as a missing
    // one would be.
    EXPECT_EQ(folder.Read("Velmora.mdb"), std::string(2048, 'z'));
    s.Shutdown();
}

TEST_F(StartupTest, ThreeCharacterVersionIsPaddedAndStoredBack)
{
    WriteArchiveVersion("2.1");
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    // "2.1" and "2.1 " are the same version, so padding must not lead to a conversion.
    EXPECT_EQ(host.conversions, 0);
    s.Shutdown();
    EXPECT_EQ(StoredVersion(), "2.1 ");
}

TEST_F(StartupTest, NewerVersionEndsWithoutConversion)
{
    WriteArchiveVersion("10.0");
    CVelmoraStartup s(profile, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    // Only an older archive is handed to the host. A newer one ends the start before any
    // conversion could change it.
    EXPECT_EQ(host.conversions, 0);
    EXPECT_EQ(rec.Ids(), std::vector<int>{62496});
    s.Shutdown();
}

TEST_F(StartupTest, OlderVersionIsConvertedThenCompacted)
{
    WriteArchiveVersion("2.0 ");
    host.convertTo = "2.1 ";
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(host.conversions, 1);
    // The first message follows a successful conversion and the second reports the compaction. The
    // failed conversion below gives neither of them.
    EXPECT_EQ(rec.Ids(), (std::vector<int>{62612, 62511}));
    EXPECT_EQ(host.status, (std::vector<std::string>{"Compattazione database in corso....",
                                                    "Compattazione database terminata...."}));
    EXPECT_TRUE(IsArchiveDatabaseOpen());
    s.Shutdown();
}

TEST_F(StartupTest, FailedConversionEndsTheStart)
{
    WriteArchiveVersion("1.0 ");
    CVelmoraStartup s(profile, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    // The host was asked once and answered false. The start then ends with the same message as for
    // a newer archive.
    EXPECT_EQ(host.conversions, 1);
    EXPECT_EQ(rec.Ids(), std::vector<int>{62496});
    s.Shutdown();
}

TEST_F(StartupTest, StartEndedBeforeThePanelsFolderWritesNoPanelsPath)
{
    // A known value written beforehand shows whether Shutdown overwrites it. The failing frame
    // ends the start before the folder steps, so no panels path has been worked out that could be
    // stored.
    CIniFile().WriteString("Panels", "PathPannelli", "/kept/");
    host.frameOk = false;
    CVelmoraStartup s(profile, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    s.Shutdown();
    EXPECT_EQ(CIniFile().GetString("Panels", "PathPannelli", ""), "/kept/");
    EXPECT_FALSE(fs::exists(folder / "Cp"));
}

TEST_F(StartupTest, LanguageCatalogReplacesTheItalianTexts)
{
    fs::create_directories(folder / "languages");
    // A catalog line is the text's number, a tab and the text.
    folder.Write("languages/VelmoraE.txt", "62925\tYou have open documents, quit anyway?\n");
    profile.values["Impostazioni/CodiceLingua"] = "1";
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(LoadString(62925), "You have open documents, quit anyway?");
    EXPECT_EQ(host.settled, std::vector<int>{1});  // English, before anything was shown
    EXPECT_FALSE(host.framedWhenSettled);
    s.Shutdown();
    // Shutdown puts the built-in texts back, so a catalog does not carry over into a later start
    // in the same process.
    EXPECT_EQ(LoadString(62925), "Hai dei documenti aperti, sei sicuro di voler uscire?");
}

TEST_F(StartupTest, MissingCatalogAndCodeZeroKeepItalian)
{
    profile.values["Impostazioni/CodiceLingua"] = "3";
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(LoadString(62925), "Hai dei documenti aperti, sei sicuro di voler uscire?");
    // The help file follows the chosen code, not the texts in use: code 3 without a catalog still
    // gets VelmoraE.htb while the texts stay Italian. Only code 0 is shown to give Velmora.htb.
    EXPECT_EQ(s.Values().HelpFile.filename(), "VelmoraE.htb");
    EXPECT_EQ(host.settled, std::vector<int>{kItalian});  // the texts in use are Italian
    s.Shutdown();
    profile.values["Impostazioni/CodiceLingua"] = "0";
    // A second start in the same process works only because the first one has been shut down.
    CVelmoraStartup s0(profile, host);
    ASSERT_TRUE(s0.Run(folder.Path()));
    EXPECT_EQ(s0.Values().HelpFile.filename(), "Velmora.htb");
    s0.Shutdown();
}

TEST_F(StartupTest, MissingSchemaScriptLeavesNoArchiveAndEndsTheStart)
{
    fs::remove(folder / "archive" / "schema.sql");
    CVelmoraStartup s(profile, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    // Two messages come in this order: the first for the archive that could not be made, the
    // second for the open that then fails.
    EXPECT_EQ(rec.Ids(), (std::vector<int>{64210, 62677}));
    EXPECT_FALSE(fs::exists(folder / "Velmora.mdb"));
    s.Shutdown();
    EXPECT_EQ(g_pDatabase, nullptr);
}

TEST_F(StartupTest, CompactionGivesBackFreePagesAndReopensTheArchive)
{
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    ASSERT_TRUE(g_pDatabase->SafeExecuteSQL(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000)"
        " INSERT INTO [Velmora]([Nome],[Note]) SELECT 'S'||i, printf('%.200c','x') FROM n"));
    ASSERT_TRUE(g_pDatabase->SafeExecuteSQL("DELETE FROM [Velmora]"));
    CompactionReport r = s.CompactDatabase();
    EXPECT_TRUE(r.ok);
    EXPECT_LT(r.newSize * 4, r.oldSize);  // 20000 rows of 200 bytes were free pages
    // The reported size must be that of the file now in place.
    EXPECT_EQ(static_cast<long long>(fs::file_size(folder / "Velmora.mdb")), r.newSize);
    ASSERT_EQ(rec.Ids(), std::vector<int>{62511});
    EXPECT_EQ(rec.Messages()[0].text,
              "Il database ha subito una compressione del " + std::to_string(r.percent) + "%");
    EXPECT_TRUE(IsArchiveDatabaseOpen());
    std::string v;
    EXPECT_TRUE(CTableVariabili(g_pDatabase).GetValue("VersioneDB", v));
    EXPECT_EQ(v, "2.1 ");
    s.Shutdown();
}

TEST_F(StartupTest, FailedCompactionKeepsTheArchiveAndReopensIt)
{
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    ASSERT_TRUE(g_pDatabase->SafeExecuteSQL("INSERT INTO [Velmora]([Nome]) VALUES ('Kept')"));
    // Another program is writing to the archive: the rebuild cannot take it, reading still works.
    CDatabase other;
    ASSERT_TRUE(OpenAccessDatabase(&other, folder / "Velmora.mdb"));
    // BEGIN IMMEDIATE reserves the write access in SQLite: other connections may still read but
    // not write, which is enough to make the compaction fail.
    ASSERT_TRUE(other.SafeExecuteSQL("BEGIN IMMEDIATE"));
    CompactionReport r = s.CompactDatabase();
    // Closing ends the open transaction and frees the write access. It has to come before the
    // DELETE below, which would otherwise be refused too.
    other.Close();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(rec.Ids(), std::vector<int>{62510});
    ASSERT_TRUE(IsArchiveDatabaseOpen());
    EXPECT_TRUE(g_pDatabase->SafeExecuteSQL("DELETE FROM [Velmora] WHERE [Nome] = 'Kept'"));
    // One changed row proves that the row inserted before the failed compaction survived it and
    // that the reopened connection can write.
    EXPECT_EQ(sqlite3_changes(g_pDatabase->Handle()), 1);
    s.Shutdown();
}

TEST(Language, ToolkitLocaleOfEachCode)
{
    EXPECT_EQ(ToolkitLocaleOf(0).iso, "it");
    EXPECT_EQ(ToolkitLocaleOf(0).region, "IT");
    EXPECT_EQ(ToolkitLocaleOf(1).iso, "en");
    EXPECT_EQ(ToolkitLocaleOf(4).iso, "nl");
    EXPECT_EQ(ToolkitLocaleOf(6).region, "PT");
    // Codes outside the table give the toolkit English, whereas LanguageInUse below turns an
    // unknown code into Italian.
    EXPECT_EQ(ToolkitLocaleOf(-1).iso, "en");
    EXPECT_EQ(ToolkitLocaleOf(7).iso, "en");
    EXPECT_EQ(LanguageInUse(2, true), 2);
    EXPECT_EQ(LanguageInUse(2, false), kItalian);
    EXPECT_EQ(LanguageInUse(9, true), kItalian);
}

TEST(Compaction, PercentUsesSignedArithmetic)
{
    // The gain is measured against the new size, not the old one, so halving a file counts as 100
    // and not 50. A new size of zero returns 0 instead of dividing by it.
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(2000, 1000), 100);  // halved: 1000 * 100 / 1000
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(1000, 2000), -50);  // grew: -1000 * 100 / 2000
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(1000, 0), 0);
    // Sizes beyond 32 bits: (6 GB - 3 GB) * 100 / 3 GB = 100.
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(6000000000LL, 3000000000LL), 100);
}

TEST(ProgramExit, AsksOnlyWithOpenDocuments)
{
    test::RecordingReporter rec;
    // The first argument is the number of open documents. A zero as the second refuses the exit
    // outright, without a question, whatever the first one is.
    EXPECT_TRUE(ConfirmProgramExit(0, 1));
    EXPECT_TRUE(rec.Empty());
    rec.QueueAnswer(Answer::No);
    EXPECT_FALSE(ConfirmProgramExit(2, 1));
    rec.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(ConfirmProgramExit(2, 1));
    EXPECT_EQ(rec.Ids(), (std::vector<int>{62925, 62925}));
    EXPECT_FALSE(ConfirmProgramExit(2, 0));  // the panel archive is running
    EXPECT_FALSE(ConfirmProgramExit(0, 0));
    // Still two after the last calls: the refusals while the panel archive runs added no message.
    EXPECT_EQ(rec.Count(), 2u);
}

// What an interrupted copy leaves: the start says so, keeps the file aside and goes on with a
// fresh archive as for a missing one.
TEST_F(StartupTest, AZeroByteArchiveIsSetAsideAndReplacedByAFreshOne)
{
    folder.Write("Velmora.mdb", "");
    // Takes the first name the start would use for the file set aside, so it must move on to the
    // next number and leave this one alone.
    folder.Write("Velmora-vuoto.mdb", "an earlier one");
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path())) << ::testing::PrintToString(rec.Ids());
    ASSERT_EQ(rec.Ids(), std::vector<int>{64222});
    EXPECT_NE(rec.Messages()[0].text.find((folder / "Velmora-vuoto2.mdb").string()), std::string::npos);
    EXPECT_EQ(folder.Read("Velmora-vuoto2.mdb"), "");
    EXPECT_EQ(folder.Read("Velmora-vuoto.mdb"), "an earlier one");
    EXPECT_TRUE(IsArchiveDatabaseOpen());
    s.Shutdown();
    EXPECT_EQ(StoredVersion(), "2.1 ");
}

// A start removes what interrupted writes of runs that are gone left in the program folder.
TEST_F(StartupTest, TheStaleTemporaryFilesOfEndedRunsAreRemoved)
{
    // The child ends at once and is waited for, which yields a process number that no longer
    // belongs to a running process. The leftover files carry that number in their names.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    for (const std::string& n : {"Velmora.mdb.tmp-" + gone, "Velmora.mdb.tmp-" + gone + "-journal",
                                 ".Velmora.INI.tmp" + gone + "-0"})
        folder.Write(n, "x");
    CVelmoraStartup s(profile, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    s.Shutdown();
    // Searches for the number anywhere in a name, so one check covers the archive copy, its
    // journal and the settings file.
    for (const auto& e : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(e.path().filename().string().find(gone), std::string::npos) << e.path();
}

// A read-only archive is said at the start, not at the first store that fails. The start runs
// as a user without rights on the file (the test may run as root, who has them all).
TEST_F(StartupTest, AReadOnlyArchiveIsSaidAtTheStart)
{
    WriteArchiveVersion("2.1 ");
    // The other user must be able to create files in the folder and its subfolders, so these are
    // opened to everyone. Only the archive stays read-only, which makes it the sole cause of the
    // expected message.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(folder / "Velmora.mdb", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const auto& e : fs::recursive_directory_iterator(folder.Path()))
        if (e.is_directory())
            fs::permissions(e.path(), fs::perms::all);
    const pid_t child = fork();
    if (child == 0) {
        // Created after the fork, this reporter collects the messages of the child's start in the
        // child's own memory. The parent cannot see them and learns the outcome from the exit
        // status alone.
        test::RecordingReporter inChild;
        // The group has to change first, because the process may no longer do so once it has given
        // up the root user. Status 3 tells a failed switch apart from a failed check.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        CVelmoraStartup s(profile, host);
        const bool ran = s.Run(folder.Path());
        s.Shutdown();
        const bool said = inChild.Ids() == std::vector<int>{64221};
        // The messages go to the error output because the parent could not name them when the
        // check fails.
        for (const auto& m : inChild.Messages())
            if (!said)
                std::fprintf(stderr, "child: %d %s\n", m.id, m.text.c_str());
        // _exit runs no destructors, so the child does not delete the temporary folder that the
        // parent still uses.
        _exit(ran && said ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace velmora
