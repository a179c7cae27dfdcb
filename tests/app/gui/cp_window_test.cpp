// The program under the display with the real solver: "Genera" pressed on the stored set-up for
// NACA 2412 (a flap checked under hidden advanced options is dropped), the job's window
// animated and its table written; a second opening computes nothing.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Fixture for running the installed program on an archive that holds one section. SetUp builds the
// archive and the INI in `bin`, Start runs the program and photographs it, and both survive
// between two Start calls of one test, which is what lets a second opening find the results of the
// first.
class CpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        // Clears whatever archive is there, so that the one made next starts empty; removing a
        // file that does not exist is no error.
        fs::remove(bin / "Velmora.mdb");
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CDatabase* previous = g_pDatabase;
        g_pDatabase = &db;
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true));
        name = s.m_name;
        // Restored before the local database is closed and destroyed, so that the global does not
        // keep pointing at it.
        g_pDatabase = previous;
        CloseDatabase(&db);
        CIniFile ini(bin / "velmora.INI");
        // From -2 to 6 in steps of 0.5 makes 17 angles, both ends counted.
        ini.WriteDouble("Cp", "AngoloMinimo", -2);
        ini.WriteDouble("Cp", "AngoloMassimo", 6);
        ini.WriteDouble("Cp", "AngoloPasso", 0.5);
        ini.WriteInt("Cp", "Re", 500000);
        for (const char* key : {"Cd", "Cf", "Ct", "H", "N", "Rt", "Ue", "Dstar", "Theta"})
            ini.WriteInt("Cp", key, 1);
        // A flap left checked while the advanced options are hidden: "Genera" drops it.
        ini.WriteInt("Cp", "AVANZATE", 0);
        ini.WriteInt("Cp", "FlapOK", 1);
        ini.WriteDouble("Cp", "FlapAngle", 5);
    }

    // Blocks until the program exits, while a second thread waits `shotMs` and photographs the
    // screen. `shotMs` has to be well below `closeMs`, as with 4000 and 6000, or the window is
    // gone by then. An empty `shot` takes no photograph.
    ProgramResult Start(const std::string& open, const std::string& commands, int closeMs, const fs::path& shot,
                        int shotMs)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes"},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_DIALOG_MS", "2500"},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        if (!open.empty())
            run.env.emplace_back("VELMORA_TEST_OPEN", open);
        if (!commands.empty())
            run.env.emplace_back("VELMORA_TEST_COMMANDS", commands);
        // The lambda holds references to this call's parameters, so the thread is joined before
        // returning. The result of the grab is ignored: a failed photograph does not fail the
        // test.
        std::thread camera([&] {
            if (shot.empty())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(shotMs));
            ProgramRun grab;
            grab.program = "/usr/bin/import";
            grab.args = {"-window", "root", shot.string()};
            RunProgram(grab);
        });
        ProgramResult r = RunProgram(run);
        camera.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    fs::path Shot(const std::string& file) const
    {
        const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS");
        return keep ? fs::path(keep) / file : dir / file;
    }

    TempDir dir;
    // Must stay after `dir`: members are initialised in declaration order and this one is built
    // from it.
    fs::path bin = dir / "bin";
    std::string name;
};

TEST_F(CpWindow, JobWindowAndAnimation)
{
    // Computed once with the real solver, then taken from the tree.
    ProgramResult r = Start("11:" + name, "33003,32988,32995,32995,32995,32990,32929", 6000, Shot("cp-window.png"),
                            4000);
    EXPECT_NE(r.err.find("velmora-cp-runs 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-open 11"), std::string::npos);
    // The space before the id keeps out the "velmora-command-done" lines, and the newline keeps
    // out longer ids.
    for (const char* id : {"32988", "32995", "32990", "32929"})
        EXPECT_NE(r.err.find(std::string("velmora-command ") + id + "\n"), std::string::npos) << id;
    EXPECT_TRUE(fs::is_regular_file(bin / "Data.txt"));
    // SetUp stored 1, so a 0 was written by the program; the default of -1 would show a lost key.
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetInt("Cp", "FlapOK", -1), 0) << "the hidden flap was kept";
    // Same section and same folder but no commands, so a count of 0 means that opening alone
    // started no solver run.
    r = Start("11:" + name, "", 1500, {}, 0);
    EXPECT_NE(r.err.find("velmora-cp-runs 0"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velmora::test
