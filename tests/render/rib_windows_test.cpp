// The real program under the display with the rib drawings: a rib with every add-on part, the
// comparison of two sections and a sheet of interpolated ribs, with the sheet's DXF export.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Runs the installed program against an archive seeded in SetUp and judges it by exit state,
// stderr lines and exported files. SetUp builds the archive and closes it before a test body
// starts. Show then launches the program with its orders in environment variables, while a second
// thread photographs the screen. The tests look for the expected lines in the returned stderr.
class RibWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        for (const char* file : {"clarky.dat", "NACA0012.txt"}) {
            CProfilo p;
            ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / "pyaero" / file, false, true, false));
            // The tests ask for sections by these names, so a change here must also be made in
            // their open strings.
            p.m_name = std::string(file) == "clarky.dat" ? "ClarkY" : "NACA0012";
            ASSERT_TRUE(p.Save(-1, 0, &db));
        }
        CloseDatabase(&db);
    }

    // Runs the program with one window and a screenshot of the screen 3 s in.
    ProgramResult Show(const std::string& open, const std::string& commands, const std::string& saveAs,
                       const std::string& shotName)
    {
        const fs::path shot = dir / shotName;
        // RunProgram blocks until the program ends, so the picture needs its own thread. The shot
        // at 3000 ms falls before the 4000 ms autoclose; keep that order when changing either
        // time.
        std::thread camera([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            ProgramRun grab;
            grab.program = "/usr/bin/import";
            grab.args = {"-window", "root", shot.string()};
            RunProgram(grab);
        });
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
        // The thread holds a reference to the local shot, and the file check below needs the
        // finished picture, so the join comes first.
        camera.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(shot));
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep && fs::exists(shot))
            fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
        return r;
    }

    // Must stay above bin, whose initializer uses it: members are initialized in declaration
    // order.
    TempDir dir;
    fs::path bin = dir / "bin";
};

TEST_F(RibWindows, ARibWithEveryPartAndTheComparison)
{
    ProgramResult rib = Show("1:ClarkY@200+parts", "", "", "rib_parts_window.png");
    EXPECT_NE(rib.err.find("velmora-open 1 views=1"), std::string::npos) << rib.err;
    ProgramResult compare = Show("6:ClarkY|NACA0012", "", "", "comparison_window.png");
    EXPECT_NE(compare.err.find("velmora-open 6 views=1"), std::string::npos) << compare.err;
}

TEST_F(RibWindows, TheRibSheetShowsItsRibsAndExportsThem)
{
    const fs::path out = dir / "export" / "sheet.dxf";
    fs::create_directories(out.parent_path());
    ProgramResult r = Show("10:ClarkY|NACA0012@100", "32789", "0:" + out.string(), "rib_sheet_window.png");
    EXPECT_EQ(r.err.find("velmora-command 32789 disabled"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-export ok " + out.string()), std::string::npos) << r.err;
    const std::string text = ReadFileBytes(out);
    // The line ends on both sides make this match a whole line, so LWPOLYLINE would not be
    // counted.
    const std::regex polyline("\r\nPOLYLINE\r\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), polyline), std::sregex_iterator()), 6)
        << "one outline per rib";
}

}  // namespace
}  // namespace velmora::test
