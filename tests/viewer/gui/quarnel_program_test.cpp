// The real quarnel under the display: the scene block or the file of its command line, Save As,
// the shell's folders, caption, panes, language commands and help.
#include "platform/string_table.h"
#include "shared/files/byte_stream.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "viewer/scene3d.h"
#include "../scene_bytes.h"
#include "quarnel_fixture.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The payload must be in the block before the start, since the program reads it while starting.
// The saved file is compared byte for byte, so a field lost or altered between reading and writing
// shows up here. The path is empty because the scene came from no file.
TEST_F(QuarnelProgram, WithoutArgumentsReadsTheBlockAndSaveAsWritesItsPayload)
{
    ASSERT_TRUE(block.WritePayload(OneGroupScene()));
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=1 path="});
    EXPECT_EQ(Lines(r.err, "quarnel-saved "), std::vector<std::string>{"1"});
    EXPECT_EQ(dir.Read("saved.qrn"), OneGroupScene());
    EXPECT_TRUE(Lines(r.err, "velmora-message ").empty()) << r.err;
}

// Both sources are filled, with scenes that differ in their text, so the saved bytes tell which
// one the program took.
TEST_F(QuarnelProgram, FileOnTheCommandLineIsOpenedAndTheBlockLeftAlone)
{
    ASSERT_TRUE(block.WritePayload(OneGroupScene()));
    const std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00"};
    std::string file = OneGroupScene(v, "From the file");
    dir.Write("given.qrn", file);
    ProgramResult r = Start({(dir / "given.qrn").string()});
    EXPECT_EQ(Lines(r.err, "quarnel-scene "),
              std::vector<std::string>{"groups=1 path=" + (dir / "given.qrn").string()});
    EXPECT_EQ(dir.Read("saved.qrn"), file);
}

// A Linux name is bytes: a scene file whose name is not UTF-8 opens as any other.
TEST_F(QuarnelProgram, AFileNamedWithBytesThatAreNotUtf8IsOpened)
{
    const std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00"};
    const std::string file = OneGroupScene(v, "Odd name");
    // The bytes FF and FE never occur in valid UTF-8, so a conversion of the name to text and back
    // on the way would lose them and the file would not be found. The trace must show the same raw
    // bytes.
    const std::string name = "\xFF\xFE.qrn";
    dir.Write(name, file);
    ProgramResult r = Start({(dir / name).string()});
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=1 path=" + (dir / name).string()});
    EXPECT_EQ(dir.Read("saved.qrn"), file);
}

// Eight of the nine versions are the accepted v1.00 and only the fourth is v1.01: one newer level
// is enough to refuse the whole file.
TEST_F(QuarnelProgram, RefusedFileOnTheCommandLineLeavesAnEmptySceneAndIsNeverOverwritten)
{
    const std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.01", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00"};
    const std::string newer = OneGroupScene(v);
    dir.Write("newer.qrn", newer);
    ProgramResult r = Start({(dir / "newer.qrn").string()});
    EXPECT_EQ(Lines(r.err, "velmora-message "),
              std::vector<std::string>{"61450 error: The file '" + (dir / "newer.qrn").string() +
                                       "' has an invalid format version, you need to get a newer version of "
                                       "Quarnel to open it."});
    // The refused path is not kept as the scene's path, so a later save has no reason to go to
    // that file.
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=0 path="});
    // Save As still runs and writes an empty scene, which shows that no group read before the
    // refusal stayed behind.
    EXPECT_EQ(dir.Read("saved.qrn"), EmptySceneBytes());
    EXPECT_EQ(dir.Read("newer.qrn"), newer);
}

// The program is given a block name, but this test writes no payload under it. That counts as an
// ordinary start and not as an error, hence no message.
TEST_F(QuarnelProgram, NoBlockGivesAnEmptySceneAndNoMessage)
{
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=0 path="});
    EXPECT_TRUE(Lines(r.err, "velmora-message ").empty()) << r.err;
    EXPECT_EQ(dir.Read("saved.qrn"), EmptySceneBytes());
}

// Settings live in two places under the configuration folder: quarnel.INI in a folder of the
// program's own, and Quarnel.conf, where the language code is stored. Both must exist after a
// plain start and exit.
TEST_F(QuarnelProgram, ShellKeepsItsFoldersCaptionAndPanes)
{
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-settings "),
              std::vector<std::string>{(dir / "config" / "Quarnel" / "quarnel.INI").string()});
    EXPECT_TRUE(fs::is_directory(dir / "config" / "Quarnel"));
    EXPECT_TRUE(fs::is_regular_file(dir / "config" / "FenvikTeam software" / "Quarnel.conf"));
    EXPECT_EQ(Lines(r.err, "quarnel-caption "), std::vector<std::string>{"Quarnel"});
    // The device pane shows the renderer once the view has started; the rate pane waits for
    // its first second of frames.
    auto panes = Lines(r.err, "quarnel-panes ");
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_NE(panes[0].find("OpenGL"), std::string::npos) << panes[0];
    // The trace joins the panes with '|', so this compares everything from the first separator on.
    // If there were none, substr would throw and fail the test too.
    EXPECT_EQ(panes[0].substr(panes[0].find('|')), "|0.0 fps");
    EXPECT_EQ(Lines(r.err, "quarnel-tools "), std::vector<std::string>{"1111111"});
    EXPECT_EQ(Lines(r.err, "quarnel-exit").size(), 1u);
}

TEST_F(QuarnelProgram, WithoutAnApplicationDataFolderSettingsStayBesideTheProgram)
{
    // A regular file stands where the folder should be, so nothing can be created beneath it,
    // whatever rights the test runs with. The program must fall back to its own folder and leave
    // the file as it was.
    dir.Write("not-a-folder", "x");
    ProgramResult r = Start({}, {{"XDG_CONFIG_HOME", (dir / "not-a-folder").string()}});
    EXPECT_EQ(Lines(r.err, "quarnel-settings "), std::vector<std::string>{(bin / "quarnel.INI").string()});
    EXPECT_EQ(Lines(r.err, "quarnel-scene ").size(), 1u);
    EXPECT_EQ(dir.Read("not-a-folder"), "x");
}

// The language part of the locale decides, not the country: it_CH gives 0 and de_CH gives 1, as
// does any other case here that is not Italian. The four starts share one configuration folder, so
// this also shows that a default is not stored: a 0 kept from the first start would turn up again
// under en_GB.
TEST_F(QuarnelProgram, LanguageDefaultsFromTheLocale)
{
    struct Case {
        const char* lang;
        std::string code;
    };
    for (const Case& c : std::vector<Case>{{"it_IT.UTF-8", "0"}, {"it_CH.UTF-8", "0"}, {"en_GB.UTF-8", "1"},
                                           {"de_CH.UTF-8", "1"}}) {
        SCOPED_TRACE(c.lang);
        ProgramResult r = Start({}, {{"LANG", c.lang}}, 500);
        EXPECT_EQ(Lines(r.err, "quarnel-language "), std::vector<std::string>{c.code});
    }
}

TEST_F(QuarnelProgram, LanguageCommandStoresTheCodeAndRestarts)
{
    // The restarted program's trace arrives in the same text as the first one's. The menu lines
    // are therefore two pairs, first with English in force and then with Italian, and the language
    // lines read 1 and then 0.
    ProgramResult r = Start({}, {{"VELMORA_TEST_COMMANDS", "32811,32812"}});
    // English was in force: its entry is checked and disabled, so only Italian acted.
    EXPECT_EQ(Lines(r.err, "quarnel-menu "),
              (std::vector<std::string>{"English language checked=1 enabled=0",
                                        "Italian language checked=0 enabled=1",
                                        "English language checked=0 enabled=1",
                                        "Italian language checked=1 enabled=0"}))
        << r.err;
    EXPECT_EQ(Lines(r.err, "quarnel-restart "), std::vector<std::string>{"started"});
    // The restarted program read the stored code.
    EXPECT_EQ(Lines(r.err, "quarnel-language "), (std::vector<std::string>{"1", "0"}));
    // The default of −1 keeps a missing entry apart from a stored 0, which is the code for
    // Italian.
    CIniFile profile(dir / "config" / "FenvikTeam software" / "Quarnel.conf");
    EXPECT_EQ(profile.GetInt("Impostazioni", "CodiceLingua", -1), 0);
}

// The program's folder holds only the copied executable, so the book is missing there. The message
// must name the full path that was tried.
TEST_F(QuarnelProgram, HelpWithoutABookSaysSo)
{
    ProgramResult r = Start({}, {{"VELMORA_TEST_COMMANDS", "32813"}});
    EXPECT_EQ(Lines(r.err, "velmora-message "),
              std::vector<std::string>{"61495 error: The help book '" + (bin / "velmora.htb").string() +
                                       "' was not found."});
}

}  // namespace
}  // namespace velmora::test
