#include "app/core/velmora_startup.h"

#include "app/core/sqlite_archive.h"
#include "memory_profile.h"
#include "platform/string_table.h"
#include "shared/ini_file.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class FakeHost : public IStartupHost {
public:
    bool CreateMainFrame() override { return frameOk; }
    void ShowMainFrame() override { shown = true; }
    void ShowKindToolbars(const std::array<int, 6>& f) override { bars = f; }
    void SetStatusText(const std::string& t) override { status.push_back(t); }
    bool RunDatabaseConversion() override
    {
        ++conversions;
        if (!convertTo.empty() && archive)
            archive->SetVersion(convertTo);
        return !convertTo.empty();
    }
    bool frameOk = true, shown = false;
    std::array<int, 6> bars{1, 1, 1, 1, 1, 1};
    std::vector<std::string> status;
    int conversions = 0;
    std::string convertTo;
    IArchiveAccess* archive = nullptr;
};

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { ResetToBuiltinStrings(); }

    void WriteArchiveVersion(const std::string& version)
    {
        CSqliteArchive a;
        ASSERT_TRUE(a.CreateEmpty(folder / "Velmora.mdb"));
        ASSERT_TRUE(a.Open(folder / "Velmora.mdb"));
        ASSERT_TRUE(a.SetVersion(version));
    }
    std::string StoredVersion()
    {
        CSqliteArchive a;
        std::string v;
        EXPECT_TRUE(a.Open(folder / "Velmora.mdb"));
        a.GetVersion(v);
        return v;
    }

    test::TempProgramFolder folder;
    test::MemoryProfile profile;
    CSqliteArchive archive;
    FakeHost host;
    test::RecordingReporter rec;
};

TEST_F(StartupTest, RunsItsStepsInOrderAndMakesAMissingArchive)
{
    CVelmoraStartup s(profile, archive, host);
    ASSERT_TRUE(s.Run(folder.Path())) << ::testing::PrintToString(rec.Ids());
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
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_EQ(profile.values["Installazione/Path"], (folder.Path() / "").string());
    EXPECT_EQ(s.Values().HelpFile.filename(), "VelmoraE.htb");  // default code 1
    EXPECT_EQ(s.Values().DecimalSeparator, '.');
    s.Shutdown();
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(StoredVersion(), "2.1 ");
    EXPECT_EQ(CIniFile().GetString("Panels", "PathPannelli", ""), (folder.Path() / "Panels" / "").string());
}

TEST_F(StartupTest, UnreadableArchiveEndsTheStartWithItsMessage)
{
    folder.Write("Velmora.mdb", std::string(2048, 'z'));
    CVelmoraStartup s(profile, archive, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    ASSERT_EQ(rec.Ids(), std::vector<int>{62677});
    EXPECT_EQ(rec.Messages()[0].text, "Impossibile aprire il database " + (folder / "Velmora.mdb").string());
    EXPECT_EQ(s.Steps().back(), "archive-open");
    EXPECT_EQ(folder.Read("Velmora.mdb"), std::string(2048, 'z'));
    s.Shutdown();
}

TEST_F(StartupTest, ThreeCharacterVersionIsPaddedAndStoredBack)
{
    WriteArchiveVersion("2.1");
    CVelmoraStartup s(profile, archive, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(host.conversions, 0);
    s.Shutdown();
    EXPECT_EQ(StoredVersion(), "2.1 ");
}

TEST_F(StartupTest, NewerVersionEndsWithoutConversion)
{
    WriteArchiveVersion("10.0");
    CVelmoraStartup s(profile, archive, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    EXPECT_EQ(host.conversions, 0);
    EXPECT_EQ(rec.Ids(), std::vector<int>{62496});
    s.Shutdown();
}

TEST_F(StartupTest, OlderVersionIsConvertedThenCompacted)
{
    WriteArchiveVersion("2.0 ");
    host.convertTo = "2.1 ";
    host.archive = &archive;
    CVelmoraStartup s(profile, archive, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(host.conversions, 1);
    EXPECT_EQ(rec.Ids(), (std::vector<int>{62612, 62511}));
    EXPECT_EQ(host.status, (std::vector<std::string>{"Compattazione database in corso....",
                                                    "Compattazione database terminata...."}));
    EXPECT_TRUE(archive.IsOpen());
    s.Shutdown();
}

TEST_F(StartupTest, FailedConversionEndsTheStart)
{
    WriteArchiveVersion("1.0 ");
    CVelmoraStartup s(profile, archive, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    EXPECT_EQ(host.conversions, 1);
    EXPECT_EQ(rec.Ids(), std::vector<int>{62496});
    s.Shutdown();
}

TEST_F(StartupTest, StartEndedBeforeThePanelsFolderWritesNoPanelsPath)
{
    CIniFile().WriteString("Panels", "PathPannelli", "/kept/");
    host.frameOk = false;
    CVelmoraStartup s(profile, archive, host);
    EXPECT_FALSE(s.Run(folder.Path()));
    s.Shutdown();
    EXPECT_EQ(CIniFile().GetString("Panels", "PathPannelli", ""), "/kept/");
    EXPECT_FALSE(fs::exists(folder / "Cp"));
}

TEST_F(StartupTest, LanguageCatalogReplacesTheItalianTexts)
{
    fs::create_directories(folder / "languages");
    folder.Write("languages/VelmoraE.txt", "62925\tYou have open documents, quit anyway?\n");
    profile.values["Impostazioni/CodiceLingua"] = "1";
    CVelmoraStartup s(profile, archive, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(LoadString(62925), "You have open documents, quit anyway?");
    s.Shutdown();
    EXPECT_EQ(LoadString(62925), "Hai dei documenti aperti, sei sicuro di voler uscire?");
}

TEST_F(StartupTest, MissingCatalogAndCodeZeroKeepItalian)
{
    profile.values["Impostazioni/CodiceLingua"] = "3";
    CVelmoraStartup s(profile, archive, host);
    ASSERT_TRUE(s.Run(folder.Path()));
    EXPECT_EQ(LoadString(62925), "Hai dei documenti aperti, sei sicuro di voler uscire?");
    EXPECT_EQ(s.Values().HelpFile.filename(), "VelmoraE.htb");
    s.Shutdown();
    profile.values["Impostazioni/CodiceLingua"] = "0";
    CVelmoraStartup s0(profile, archive, host);
    ASSERT_TRUE(s0.Run(folder.Path()));
    EXPECT_EQ(s0.Values().HelpFile.filename(), "Velmora.htb");
    s0.Shutdown();
}

TEST(Compaction, PercentUsesSignedArithmetic)
{
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(2000, 1000), 100);  // halved: 1000 * 100 / 1000
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(1000, 2000), -50);  // grew: -1000 * 100 / 2000
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(1000, 0), 0);
    // Sizes beyond 32 bits: (6 GB - 3 GB) * 100 / 3 GB = 100.
    EXPECT_EQ(CVelmoraStartup::CompactionPercent(6000000000LL, 3000000000LL), 100);
}

TEST(ProgramExit, AsksOnlyWithOpenDocuments)
{
    test::RecordingReporter rec;
    EXPECT_TRUE(ConfirmProgramExit(0, 1));
    EXPECT_TRUE(rec.Empty());
    rec.QueueAnswer(Answer::No);
    EXPECT_FALSE(ConfirmProgramExit(2, 1));
    rec.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(ConfirmProgramExit(2, 1));
    EXPECT_EQ(rec.Ids(), (std::vector<int>{62925, 62925}));
    EXPECT_FALSE(ConfirmProgramExit(2, 0));  // the panel archive is running
    EXPECT_FALSE(ConfirmProgramExit(0, 0));
    EXPECT_EQ(rec.Count(), 2u);
}

}  // namespace
}  // namespace velmora
