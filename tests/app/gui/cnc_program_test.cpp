// The real program under the display with its CNC windows, on a temporary program folder: the
// Settings menu's two G-code commands open their dialogs, which an xdotool driver photographs and
// closes with Escape, and the cut-path window of a panel whose tip has no point set opens none.
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/panel_files.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class CncProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / "pyaero/NACA0012.txt", false, true, false));
        ASSERT_TRUE(p.Save(-1, 0, &db));
        CloseDatabase(&db);
        section = p.m_name;
        fs::create_directories(bin / "Panels");
    }

    ProgramResult Start(const std::string& open, const std::string& commands, int closeMs)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::seconds(90);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    // Waits for the dialog whose whole title is `title`, photographs the screen into `shot` and
    // closes the dialog with Escape, as a user cancels it.
    static std::string CancelDialog(const std::string& title, const fs::path& shot)
    {
        return "s=$(xdotool search --sync --onlyvisible --name '^" + title + "$' | head -1)\n"
               "sleep 1\n"
               "import -window root '" + shot.string() + "'\n"
               "xdotool windowfocus --sync $s\n"
               "xdotool key Escape\n"
               "while xdotool search --onlyvisible --name '^" + title + "$' >/dev/null; do sleep 0.2; done\n";
    }

    void Keep(const fs::path& shot) const
    {
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep && fs::exists(shot))
            fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    std::string section;
};

TEST_F(CncProgram, TheTwoGCodeSettingsCommandsOpenTheirDialogsAndCancelWritesNothing)
{
    // Stored values that differ from the defaults, so that a write of the shown ones would show;
    // the panels folder as the start-up stores it.
    const std::string settings = "[GCODE]\r\nHeader=G54<CR>G90\r\nTipoAsseZ=2\r\nVelocita=150\r\n"
                                 "[GCode4Assi]\r\nNumPunti=500\r\nHeader=G21<CR>G90\r\nVelocita=250\r\n\r\n"
                                 "[Panels]\r\nPathPannelli=" +
                                 (bin / "Panels").string() + "/\r\n";
    WriteFileBytes(bin / "velmora.INI", settings);
    const fs::path plainShot = dir / "cnc_gcode_menu_dialog.png";
    const fs::path fourAxisShot = dir / "cnc_gcode_4_axis_menu_dialog.png";
    dir.Write("driver.sh", CancelDialog("Impostazione parametri per creazione file G-Code", plainShot) +
                               CancelDialog("Impostazione parametri per creazione file G-Code per macchine taglio "
                                            "polistirolo 4 assi",
                                            fourAxisShot));
    ProgramResult driven;
    std::thread driver([&] {
        ProgramRun run;
        run.program = "/bin/sh";
        run.args = {"-e", (dir / "driver.sh").string()};
        run.timeout = std::chrono::seconds(60);
        driven = RunProgram(run);
    });
    ProgramResult r = Start("", "33099,33123", 12000);
    driver.join();
    Keep(plainShot);
    Keep(fourAxisShot);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(driven.timedOut) << "a dialog never came up: " << r.err;
    EXPECT_EQ(driven.exitCode, 0) << driven.err;
    // Both enabled, each done only once its dialog was closed.
    EXPECT_NE(r.err.find("velmora-command 33099\nvelmora-command-done 33099\nvelmora-command 33123\n"
                         "velmora-command-done 33123\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(plainShot));
    EXPECT_TRUE(fs::exists(fourAxisShot));
    EXPECT_EQ(ReadFileBytes(bin / "velmora.INI"), settings);
}

// A pointed tip cut without kerf has no point set to pair with the root's: the generation
// records nothing and the cut-path window does not open.
TEST_F(CncProgram, ACutPathWindowOfAPanelWhosePointSetsDifferOpensNone)
{
    {
        ScopedProgramFolder scope(bin);
        CPannello_Pol_Cnc cnc;
        FillTestPanel(cnc, "Punta", section, section, {});
        cnc.DimaD[0] = cnc.DimaD[1] = 50.0;
        cnc.DistanzaCarrelli = 1100.0;
        cnc.Corda1 = 0.5;
        cnc.ModoKerf = 1;
        cnc.m_Kerf0 = 1.0;
        cnc.m_Kerf1 = 0.0;
        ASSERT_TRUE(cnc.SavePan());
    }
    ProgramResult r = Start("22:Punta", "", 3000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velmora-open 22 views=0"), std::string::npos) << r.err;
    // One message, naming the panel.
    const size_t message = r.err.find("velmora-message 63056 ");
    ASSERT_NE(message, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("velmora-message", message + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Punta", message), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velmora::test
