// The real program under the display with a section window: kind 1 of an archive section shows
// its three pages and exports the rib page as DXF; a changed edit window asks before it closes.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class SectionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        // The program's own archive, holding one public section.
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / "pyaero" / "clarky.dat", false, true, false));
        p.m_name = "ClarkY";
        ASSERT_TRUE(p.Save(-1, 0, &db));
        CloseDatabase(&db);
    }

    ProgramResult Start(const std::string& open, const std::string& commands, const std::string& saveAs)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", "4000"},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"VELMORA_TEST_SAVE_AS", saveAs},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::seconds(60);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
};

TEST_F(SectionWindow, ShowsThePagesOfARibAndExportsItsDrawing)
{
    const fs::path out = dir / "export" / "ClarkY.txt";
    fs::create_directories(out.parent_path());
    // A screenshot of the screen while the window shows page 1 again (after the export).
    const fs::path shot = dir / "section_window.png";
    std::thread camera([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        ProgramRun grab;
        grab.program = "/usr/bin/import";
        grab.args = {"-window", "root", shot.string()};
        RunProgram(grab);
    });
    // Pages 2 and 3, back to 1, then the export of page 1.
    ProgramResult r = Start("1:ClarkY@180", "32977,32978,32976,32789", "0:" + out.string());
    camera.join();
    ASSERT_TRUE(fs::exists(shot));
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
        fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const fs::path dxf = dir / "export" / "ClarkY.dxf";  // the first filter's extension
    EXPECT_NE(r.err.find("velmora-export ok " + dxf.string()), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(dxf));
    const std::string text = ReadFileBytes(dxf);
    EXPECT_EQ(text.rfind("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"), text.size() - 23);
    // A fresh request draws no chord line: the outline is the one chain.
    const std::regex polyline("\r\nPOLYLINE\r\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), polyline), std::sregex_iterator()), 1);
}

TEST_F(SectionWindow, PrintPreviewOfTheContourAndNosePagesOpensAndTheProgramEnds)
{
    ProgramResult r = Start("1:ClarkY@400", "32977,57609,32978,57609", "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::regex preview("velmora-preview [^\n]* pages=3\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), preview), std::sregex_iterator()), 2)
        << r.err;
}

}  // namespace
}  // namespace velmora::test
