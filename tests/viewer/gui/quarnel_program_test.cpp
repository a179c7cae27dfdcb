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

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class QuarnelProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        fs::create_directories(bin);
        fs::create_directories(dir / "config");
        fs::copy_file(OutputDir() / "quarnel", bin / "quarnel");
    }

    ProgramResult Start(std::vector<std::string> args = {}, std::vector<std::pair<std::string, std::string>> env = {},
                        int closeMs = 1500)
    {
        ProgramRun run;
        run.program = bin / "quarnel";
        run.args = std::move(args);
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_BLOCK", block.Name()},
                   {"VELMORA_TEST_SAVE_AS", (dir / "saved.qrn").string()},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"LC_ALL", ""},
                   {"LC_MESSAGES", ""},
                   {"LANG", "en_US.UTF-8"}};
        for (auto& e : env)
            run.env.push_back(std::move(e));
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("velmora-assert"), std::string::npos) << r.err;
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

    static std::string EmptySceneBytes()
    {
        CScene3D empty;
        CByteWriter w;
        empty.Write(w);
        return std::string(w.Bytes().begin(), w.Bytes().end());
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    SharedBlockWriter block{UniqueBlockName()};
};

TEST_F(QuarnelProgram, WithoutArgumentsReadsTheBlockAndSaveAsWritesItsPayload)
{
    ASSERT_TRUE(block.WritePayload(OneGroupScene()));
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=1 path="});
    EXPECT_EQ(Lines(r.err, "quarnel-saved "), std::vector<std::string>{"1"});
    EXPECT_EQ(dir.Read("saved.qrn"), OneGroupScene());
    EXPECT_TRUE(Lines(r.err, "velmora-message ").empty()) << r.err;
}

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
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=0 path="});
    EXPECT_EQ(dir.Read("saved.qrn"), EmptySceneBytes());
    EXPECT_EQ(dir.Read("newer.qrn"), newer);
}

TEST_F(QuarnelProgram, NoBlockGivesAnEmptySceneAndNoMessage)
{
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-scene "), std::vector<std::string>{"groups=0 path="});
    EXPECT_TRUE(Lines(r.err, "velmora-message ").empty()) << r.err;
    EXPECT_EQ(dir.Read("saved.qrn"), EmptySceneBytes());
}

TEST_F(QuarnelProgram, ShellKeepsItsFoldersCaptionAndPanes)
{
    ProgramResult r = Start();
    EXPECT_EQ(Lines(r.err, "quarnel-settings "),
              std::vector<std::string>{(dir / "config" / "Quarnel" / "quarnel.INI").string()});
    EXPECT_TRUE(fs::is_directory(dir / "config" / "Quarnel"));
    EXPECT_TRUE(fs::is_regular_file(dir / "config" / "FenvikTeam software" / "Quarnel.conf"));
    EXPECT_EQ(Lines(r.err, "quarnel-caption "), std::vector<std::string>{"Quarnel"});
    EXPECT_EQ(Lines(r.err, "quarnel-panes "), std::vector<std::string>{"Initializing...|0.0 fps"});
    // Exit, Open and Save work; printing and the scene tools wait for the view that draws.
    EXPECT_EQ(Lines(r.err, "quarnel-tools "), std::vector<std::string>{"1110000"});
    EXPECT_EQ(Lines(r.err, "quarnel-exit").size(), 1u);
}

TEST_F(QuarnelProgram, WithoutAnApplicationDataFolderSettingsStayBesideTheProgram)
{
    dir.Write("not-a-folder", "x");
    ProgramResult r = Start({}, {{"XDG_CONFIG_HOME", (dir / "not-a-folder").string()}});
    EXPECT_EQ(Lines(r.err, "quarnel-settings "), std::vector<std::string>{(bin / "quarnel.INI").string()});
    EXPECT_EQ(Lines(r.err, "quarnel-scene ").size(), 1u);
    EXPECT_EQ(dir.Read("not-a-folder"), "x");
}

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
    CIniFile profile(dir / "config" / "FenvikTeam software" / "Quarnel.conf");
    EXPECT_EQ(profile.GetInt("Impostazioni", "CodiceLingua", -1), 0);
}

TEST_F(QuarnelProgram, HelpWithoutABookSaysSo)
{
    ProgramResult r = Start({}, {{"VELMORA_TEST_COMMANDS", "32813"}});
    EXPECT_EQ(Lines(r.err, "velmora-message "),
              std::vector<std::string>{"61495 error: The help book '" + (bin / "velmora.htb").string() +
                                       "' was not found."});
}

}  // namespace
}  // namespace velmora::test
