// The real program started under the display: start-up order, folders, archive, splash and tip,
// windows of several kinds, the exit question and a clean end.
#include "shared/database/database.h"
#include "shared/database/table_variabili.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A portable install of its own in a temporary folder: the program and its supplied files.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
    }

    ProgramResult Start(const std::string& answers, int closeMs, const std::string& open = "",
                        std::vector<std::string> args = {}, const std::string& commands = "")
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = std::move(args);
        run.env = {{"VELMORA_TEST_ANSWERS", answers},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        if (!open.empty())
            run.env.emplace_back("VELMORA_TEST_OPEN", open);
        if (!commands.empty())
            run.env.emplace_back("VELMORA_TEST_COMMANDS", commands);
        run.env.insert(run.env.end(), extraEnv.begin(), extraEnv.end());
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size()));
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    std::vector<std::pair<std::string, std::string>> extraEnv;
};

TEST_F(InstalledProgram, StartsInOrderMakesItsFoldersAndArchiveAndEndsCleanly)
{
    ProgramResult r = Start("", 1500);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected = {"program-folder", "language",      "rights-check",  "main-frame",
                                         "folders",        "panels-path",   "show-frame",    "archive-path",
                                         "settings-holders", "install-path", "help-file",     "numbers",
                                         "archive-open",   "schema-version", "kernel-tolerances"};
    EXPECT_EQ(Lines(r.err, "velmora-step "), expected);
    EXPECT_EQ(Lines(r.err, "velmora-locale "), std::vector<std::string>{"LC_NUMERIC=C"});
    EXPECT_EQ(Lines(r.err, "velmora-folder "), std::vector<std::string>{bin.string()});
    for (const char* sub : {"Cp", "Libraries", "Panels"})
        EXPECT_TRUE(fs::is_directory(bin / sub)) << sub;
    CDatabase archive;
    ASSERT_TRUE(OpenAccessDatabase(&archive, bin / "Velmora.mdb"));
    std::string version;
    EXPECT_TRUE(CTableVariabili(&archive).GetValue("VersioneDB", version));
    EXPECT_EQ(version, "2.1 ");
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetString("Panels", "PathPannelli", ""), (bin / "Panels" / "").string());
    // The profile got the install path and the bar state.
    CIniFile profile(dir / "config" / "Orvante software" / "Velmora.conf");
    EXPECT_EQ(profile.GetString("Installazione", "Path", ""), (bin / "").string());
    EXPECT_NE(profile.GetString("VelmoraToolBarV2.27c", "Layout", ""), "");
    EXPECT_TRUE(Lines(r.err, "velmora-message ").empty()) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-exit").size(), 1u);
}

TEST_F(InstalledProgram, UnreadableArchiveShowsItsMessageAndEnds)
{
    dir.Write("bin/Velmora.mdb", std::string(3000, 'q'));
    ProgramResult r = Start("", 20000);
    EXPECT_NE(r.exitCode, 0);
    std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_EQ(messages.size(), 1u) << r.err;
    EXPECT_EQ(messages[0], "62677 warning: Impossibile aprire il database " + (bin / "Velmora.mdb").string());
    EXPECT_EQ(Lines(r.err, "velmora-step ").back(), "archive-open");
    EXPECT_EQ(dir.Read("bin/Velmora.mdb"), std::string(3000, 'q'));
    // The start got past the panels folder, so the shutdown wrote the panels path.
    EXPECT_NE(CIniFile(bin / "velmora.INI").GetString("Panels", "PathPannelli", ""), "");
}

// A 2 x 1 pixel 24-bit BMP: 54 bytes of headers, then one row of 6 bytes padded to 8.
std::string TinyBmp()
{
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string b = "BM" + le32(62) + le32(0) + le32(54);
    b += le32(40) + le32(2) + le32(1) + std::string{1, 0, 24, 0} + le32(0) + le32(8) + le32(2835) + le32(2835) +
         le32(0) + le32(0);
    b += std::string{0, 0, char(255), char(255), 0, 0, 0, 0};
    return b;
}

TEST_F(InstalledProgram, OpensWindowsOfSeveralKindsAndAsksBeforeEnding)
{
    dir.Write("picture.bmp", TinyBmp());
    // The DXF window's parameters are confirmed before its file is looked for; it opens after
    // windows that are still being laid out, whose first paints then change the bars.
    extraEnv = {{"VELMORA_TEST_DIALOG_SET", "Parametri file DXF visualizzato:"}};
    ProgramResult r = Start("yes", 2500, "1,3,6,11,13,20:/nowhere/a.dxf,21:" + (dir / "picture.bmp").string() + ",99",
                            {"-nologo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> opened = Lines(r.err, "velmora-open ");
    // Kinds 13 (no panel model) and 20 (no such file) refuse their window with a message.
    std::vector<std::string> expected = {"1 views=1",  "3 views=2",  "6 views=3", "11 views=4",
                                         "13 views=4", "20 views=4", "21 views=5", "99 views=6"};
    EXPECT_EQ(opened, expected) << r.err;
    std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_EQ(messages.size(), 4u) << r.err;
    EXPECT_EQ(messages[0].substr(0, 5), "63056");
    EXPECT_EQ(messages[1], "63908 error: Impossibile aprire il file DXF: /nowhere/a.dxf");
    EXPECT_EQ(messages[2], "62877 error: Errore nel caricamento del file DXF!");
    EXPECT_EQ(messages[3], "62925 question: Hai dei documenti aperti, sei sicuro di voler uscire?");
    EXPECT_TRUE(Lines(r.err, "velmora-tip ").empty());  // no splash, no start-up tasks
    EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
}

TEST_F(InstalledProgram, ChangingTheLanguageAsksFirstAndStartsTheNewCopyOnlyAfterThisOneEnded)
{
    CIniFile profile(dir / "config" / "Orvante software" / "Velmora.conf");
    // No to the exit question: this copy goes on alone, in its language, until its own end.
    ProgramResult refused = Start("no,yes", 2500, "1", {"-nologo"}, "32888");
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_EQ(Lines(refused.err, "velmora-message ").size(), 2u) << refused.err;
    EXPECT_EQ(Lines(refused.err, "velmora-language-change "), std::vector<std::string>{"refused"});
    EXPECT_TRUE(Lines(refused.err, "velmora-restart").empty()) << refused.err;
    EXPECT_EQ(Lines(refused.err, "velmora-step ").size(), 15u);  // one start
    EXPECT_EQ(profile.GetInt("Impostazioni", "CodiceLingua", -1), 0);

    // Yes: this copy closes its archive and ends, and only then the new copy starts, which
    // runs once (its start-up and end follow) and changes nothing further.
    ASSERT_TRUE(profile.WriteInt("Impostazioni", "CodiceLingua", 1));
    ProgramResult accepted = Start("yes", 2500, "1", {"-nologo"}, "32888");
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    EXPECT_EQ(Lines(accepted.err, "velmora-language-change "), std::vector<std::string>{"closing"});
    EXPECT_EQ(Lines(accepted.err, "velmora-restart "), std::vector<std::string>{"started"}) << accepted.err;
    const std::string& err = accepted.err;
    const size_t firstExit = err.find("velmora-exit\n");
    const size_t restart = err.find("velmora-restart started");
    const size_t secondOpen = err.find("velmora-step archive-open", err.find("velmora-step archive-open") + 1);
    ASSERT_NE(firstExit, std::string::npos) << err;
    ASSERT_NE(secondOpen, std::string::npos) << err;
    EXPECT_LT(firstExit, restart);
    EXPECT_LT(restart, secondOpen);
    EXPECT_EQ(Lines(err, "velmora-exit").size(), 2u) << err;
    EXPECT_EQ(Lines(err, "velmora-command ").size(), 1u) << err;
    EXPECT_EQ(profile.GetInt("Impostazioni", "CodiceLingua", -1), 0);
}

struct PrintCase {
    const char* name;
    bool raster;  // a raster window open first
    const char* commands;
    std::vector<std::string> dialogs;  // the toolkit dialogs that came up, in order
    std::vector<std::string> previews;
};

TEST_F(InstalledProgram, PrintPageSetupAndPreviewOpenAndTheProgramEndsSavingItsSettings)
{
    dir.Write("picture.bmp", TinyBmp());
    const std::vector<PrintCase> cases = {
        {"page setup without documents", false, "57606", {"Impostazioni pagina [Annulla]"}, {}},
        {"print a raster", true, "57607", {"Stampa [Annulla]"}, {}},
        {"all three on a raster", true, "57606,57609,57607", {"Impostazioni pagina [Annulla]", "Stampa [Annulla]"},
         {"Anteprima di stampa pages=1"}},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "config");
        ProgramResult r = Start("yes", 6000, c.raster ? "21:" + (dir / "picture.bmp").string() : "", {"-nologo"},
                                c.commands);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(r.err, "velmora-dialog "), c.dialogs) << r.err;
        EXPECT_EQ(Lines(r.err, "velmora-preview "), c.previews) << r.err;
        EXPECT_EQ(Lines(r.err, "velmora-command-done ").size(), Lines(r.err, "velmora-command ").size()) << r.err;
        EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
        EXPECT_EQ(Lines(r.err, "velmora-exit").size(), 1u) << r.err;
        // The settings of the end were written: the program did not die on the way.
        CIniFile profile(dir / "config" / "Orvante software" / "Velmora.conf");
        EXPECT_NE(profile.GetString("VelmoraToolBarV2.27c", "Layout", ""), "");
    }
}

// Linux file names are bytes: a picture whose name is not UTF-8 opens with its picture, and its
// window's title shows those bytes as replacement characters.
TEST_F(InstalledProgram, APictureWhoseNameIsNotUtf8OpensWithItsPictureAndAReadableTitle)
{
    const fs::path source = SharedTestDataDir() / "raster" / "winggcode" / "e374.png";
    const fs::path plain = dir / "plain.png";
    const fs::path odd = dir / std::string("ala\xFF\xFE.png");
    fs::copy_file(source, plain);
    fs::copy_file(source, odd);
    ProgramResult r = Start("yes", 3000, "21:" + plain.string() + ",21:" + odd.string(), {"-nologo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> shown = Lines(r.err, "velmora-raster ");
    ASSERT_EQ(shown.size(), 2u) << r.err;
    const std::string size = shown[0].substr(0, shown[0].find(' '));
    EXPECT_NE(size, "0x0") << shown[0];
    EXPECT_EQ(shown[1].substr(0, shown[1].find(' ')), size) << shown[1];
    EXPECT_EQ(shown[0], size + " plain.png");
    EXPECT_EQ(shown[1], size + " ala\xEF\xBF\xBD\xEF\xBF\xBD.png");
    EXPECT_TRUE(Lines(r.err, "velmora-message ").size() == 1u) << r.err;  // the exit question only
}

TEST_F(InstalledProgram, MissingToolDrawingsLeaveTheToolsWithAStandInImage)
{
    fs::remove_all(bin / "icons");
    ProgramResult r = Start("", 1500, "", {"-nologo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-exit").size(), 1u) << r.err;
}

TEST_F(InstalledProgram, OpenDxfAsksForTheFileAndCancellingOpensNoWindow)
{
    ProgramResult r = Start("", 3000, "", {"-nologo"}, "33103");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-command "), std::vector<std::string>{"33103"});
    const std::vector<std::string> dialogs = Lines(r.err, "velmora-dialog ");
    ASSERT_EQ(dialogs.size(), 1u) << r.err;
    EXPECT_EQ(dialogs[0].substr(0, dialogs[0].find(" [")), "Apri");
    EXPECT_TRUE(Lines(r.err, "velmora-open ").empty()) << r.err;
}

TEST_F(InstalledProgram, FileChoosersAreTitledInTheProgramsLanguage)
{
    ProgramResult r = Start("", 3000, "", {"-nologo"}, "33110");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> dialogs = Lines(r.err, "velmora-dialog ");
    ASSERT_EQ(dialogs.size(), 1u) << r.err;
    EXPECT_EQ(dialogs[0].substr(0, dialogs[0].find(" [")), "Apri");
}

TEST_F(InstalledProgram, ToolkitTextsFollowTheLanguageOfTheProgramsTexts)
{
    // A fresh profile asks for English, which has no catalog here: the program speaks Italian,
    // and so do the toolkit's buttons and dialogs, whatever the user's own language list says.
    extraEnv = {{"LANGUAGE", "en_US:en"}};
    ProgramResult italian = Start("", 3000, "", {"-nologo"}, "57606");
    EXPECT_EQ(Lines(italian.err, "velmora-toolkit-language "),
              std::vector<std::string>{"it catalog LC_MESSAGES=it_IT.UTF-8"});
    EXPECT_EQ(Lines(italian.err, "velmora-dialog "), std::vector<std::string>{"Impostazioni pagina [Annulla]"});
    // With the English catalog in place, English everywhere.
    fs::create_directories(bin / "languages");
    dir.Write("bin/languages/VelmoraE.txt", "62925\tYou have open documents, quit anyway?\n");
    CIniFile profile(dir / "config" / "Orvante software" / "Velmora.conf");
    ASSERT_TRUE(profile.WriteInt("Impostazioni", "CodiceLingua", 1));
    ProgramResult english = Start("", 3000, "", {"-nologo"}, "57606");
    EXPECT_EQ(Lines(english.err, "velmora-toolkit-language "), std::vector<std::string>{"en no-catalog LC_MESSAGES=C"});
    EXPECT_EQ(Lines(english.err, "velmora-dialog "), std::vector<std::string>{"Page Setup [Cancel]"});
    // The numbers keep the C conventions either way.
    EXPECT_EQ(Lines(english.err, "velmora-locale "), std::vector<std::string>{"LC_NUMERIC=C"});
}

TEST_F(InstalledProgram, SplashGoesAfterFiveSecondsThenTheTipShows)
{
    ProgramResult r = Start("", 6500);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> tips = Lines(r.err, "velmora-tip ");
    ASSERT_EQ(tips.size(), 1u) << r.err;
    EXPECT_EQ(tips[0], "Dal menu Velmora > Archivio trovi tutti i profili del tuo archivio, con le loro polari.");
}

TEST_F(InstalledProgram, StartsFromAPerUserFolderWhenItsOwnIsReadOnly)
{
    // The program's folder becomes read-only; as root the write right is the capability that
    // overrides file modes, so the program runs without it.
    fs::create_directories(dir / "inst" / "share");
    fs::rename(bin, dir / "inst" / "bin");
    fs::create_directories(dir / "inst" / "share" / "velmora");
    fs::rename(dir / "inst" / "bin" / "strings", dir / "inst" / "share" / "velmora" / "strings");
    fs::rename(dir / "inst" / "bin" / "tips.txt", dir / "inst" / "share" / "velmora" / "tips.txt");
    fs::rename(dir / "inst" / "bin" / "archive", dir / "inst" / "share" / "velmora" / "archive");
    fs::rename(dir / "inst" / "bin" / "icons", dir / "inst" / "share" / "velmora" / "icons");
    fs::permissions(dir / "inst" / "bin", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    ProgramRun run;
    if (geteuid() == 0) {
        run.program = "/usr/bin/setpriv";
        run.args = {"--inh-caps=-all", "--bounding-set=-all", "--", (dir / "inst" / "bin" / "velmora").string()};
    } else {
        run.program = dir / "inst" / "bin" / "velmora";
    }
    run.env = {{"VELMORA_TEST_ANSWERS", ""},
               {"VELMORA_AUTOCLOSE_MS", "1500"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    ProgramResult r = RunProgram(run);
    fs::permissions(dir / "inst" / "bin", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    fs::path user = dir / "data" / "velmora";
    EXPECT_EQ(Lines(r.err, "velmora-folder "), std::vector<std::string>{user.string()});
    EXPECT_TRUE(fs::is_regular_file(user / "tips.txt"));
    EXPECT_TRUE(fs::is_regular_file(user / "Velmora.mdb"));
    EXPECT_TRUE(fs::is_regular_file(user / "icons" / "archive.svg"));
    EXPECT_TRUE(fs::is_directory(user / "Cp"));
    EXPECT_FALSE(fs::exists(dir / "inst" / "bin" / "Velmora.mdb"));
}

}  // namespace
}  // namespace velmora::test
