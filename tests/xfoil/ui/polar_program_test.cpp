// The real program under the display with the real solver: the main frame's command "Generazione
// Polari: singolo profilo a diversi  Re (tipo 1)" opens the type-1 set-up, "&Genera" computes the
// polars of NACA 2412 at two Reynolds numbers with the progress window up, and the polar window of
// kind 3 opens. VELMORA_SHOTS, when set, is the folder of the screenshots of the set-up, the
// progress window and the polar window.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string ShotCommand(const char* name)
{
    const char* dir = std::getenv("VELMORA_SHOTS");
    return dir ? "import -window root '" + std::string(dir) + "/" + name + ".png'\n" : std::string();
}

// Runs the installed program under its own display with the xdotool `driver` beside it, the
// main-frame `commands` given at its start; the result file holds the exit codes of both.
ProgramResult RunUnderDisplay(TempDir& dir, const fs::path& bin, const std::string& driver, const char* commands)
{
    dir.Write("driver.sh", driver);
    dir.Write("run.sh", "timeout 80 \"$VELMORA\" -nologo 2>\"$ERRFILE\" &\n"
                        "pid=$!\n"
                        "timeout 75 sh -e \"$DRIVER\"\n"
                        "d=$?\n"
                        "wait $pid\n"
                        "echo \"$d $?\" > \"$RESULTFILE\"\n");
    ProgramRun run;
    run.program = "/usr/bin/xvfb-run";
    run.args = {"-a", "-s", "-screen 0 1600x1200x24", "/bin/sh", (dir / "run.sh").string()};
    run.env = {{"VELMORA", (bin / "velmora").string()},
               {"DRIVER", (dir / "driver.sh").string()},
               {"ERRFILE", (dir / "velmora.err").string()},
               {"RESULTFILE", (dir / "result").string()},
               {"VELMORA_TEST_ANSWERS", ""},
               {"VELMORA_TEST_COMMANDS", commands},
               {"VELMORA_AUTOCLOSE_MS", "70000"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    run.timeout = std::chrono::milliseconds(100000);
    return RunProgram(run);
}

// The program's archive in `bin` holding the given public sections, in order.
std::vector<CProfilo> MakeArchive(const fs::path& bin, const std::vector<const char*>& files)
{
    RecordingReporter reporter;
    std::vector<CProfilo> out;
    CDatabase db;
    if (!CreateEmptyArchive(bin / "Velmora.mdb", bin / "archive" / "schema.sql") ||
        !OpenAccessDatabase(&db, bin / "Velmora.mdb"))
        return out;
    CDatabase* previous = g_pDatabase;
    g_pDatabase = &db;
    for (const char* file : files) {
        CProfilo section;
        if (section.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, true))
            out.push_back(section);
    }
    g_pDatabase = previous;
    CloseDatabase(&db);
    return out;
}

TEST(PolarProgram, Type1SetUpGeneratesWithTheSolverAndOpensThePolarWindow)
{
    RequireDisplay();
    TempDir dir;
    const fs::path bin = dir / "bin";
    InstallVelmora(bin);
    const std::vector<CProfilo> sections = MakeArchive(bin, {"aerosandbox_uiuc/naca2412.dat"});
    ASSERT_EQ(sections.size(), 1u);
    const CProfilo& section = sections[0];
    {
        CIniFile ini(bin / "velmora.INI");
        for (int i = 0; i < 20; ++i)
            ini.WriteInt("Polari", "Checked" + std::to_string(i), i < 2 ? 1 : 0);
        ini.WriteInt("Polari", "Value0", 100000);
        ini.WriteInt("Polari", "Value1", 500000);
        ini.WriteString("Polari", "ProfiloSelezionato", section.m_name);
    }

    std::string driver = "s=$(xdotool search --sync --onlyvisible --name '^Impostazione per la generazione delle "
                         "Polari \\(tipo 1\\) :$' | head -1)\n"
                         "sleep 0.5\n";
    driver += ShotCommand("program-type1");
    driver += "xdotool windowfocus --sync $s\n"
              "xdotool key alt+g\n"
              "xdotool search --sync --onlyvisible --name '^Elaborazione polari in corso' >/dev/null\n";
    driver += ShotCommand("program-progress");
    driver += "while xdotool search --onlyvisible --name '^Elaborazione polari in corso' >/dev/null; do sleep 0.2; "
              "done\n"
              "sleep 1.5\n";
    driver += ShotCommand("program-kind3");
    driver += "w=$(xdotool search --onlyvisible --name '^Velmora' | head -1)\n"
              "xdotool windowfocus --sync $w\n"
              "xdotool key F10 Up Return\n";
    const ProgramResult outer = RunUnderDisplay(dir, bin, driver, "32796");
    EXPECT_FALSE(outer.timedOut);
    const std::string err = fs::exists(dir / "velmora.err") ? dir.Read("velmora.err") : std::string();
    const std::string result = fs::exists(dir / "result") ? dir.Read("result") : std::string("? ?");
    EXPECT_EQ(result, "0 0\n") << outer.out << outer.err << err;
    EXPECT_NE(err.find("velmora-command 32796\n"), std::string::npos) << err;  // enabled
    EXPECT_NE(err.find("velmora-open 3 " + section.m_name + "\n"), std::string::npos) << err;

    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
    sqlite3_stmt* st = db.Prepare("SELECT count(*), (SELECT count(*) FROM PolariCoordinate) FROM PolariHeader", {});
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    EXPECT_GT(sqlite3_column_int(st, 1), 50);
    sqlite3_finalize(st);
    CloseDatabase(&db);
}

// "Generazione Polari: diversi Velmora allo stesso Re (tipo 2)" of the main frame: three sections
// at one Reynolds number, and the request of the polar window of kind 4 with their slots.
TEST(PolarProgram, Type2SetUpFillsTheKind4Request)
{
    RequireDisplay();
    TempDir dir;
    const fs::path bin = dir / "bin";
    InstallVelmora(bin);
    const std::vector<CProfilo> sections =
        MakeArchive(bin, {"aerosandbox_uiuc/naca2412.dat", "aerosandbox_uiuc/mh32.dat", "xfoil_runs/e387.dat"});
    ASSERT_EQ(sections.size(), 3u);
    {
        CIniFile ini(bin / "velmora.INI");
        for (int i = 0; i < 5; ++i) {
            ini.WriteString("Polari2", "NomeProfilo" + std::to_string(i), i < 3 ? sections[i].m_name : "");
            ini.WriteInt("Polari2", "Checked" + std::to_string(i), i < 3 ? 1 : 0);
        }
        ini.WriteInt("Polari2", "Re", 200000);
    }
    std::string driver = "s=$(xdotool search --sync --onlyvisible --name '^Generazione Polari per piu. Velmora ad "
                         "un determinato Re \\(tipo 2\\) :$' | head -1)\n"
                         "sleep 0.5\n"
                         "xdotool windowfocus --sync $s\n"
                         "xdotool key alt+g\n"
                         "xdotool search --sync --onlyvisible --name '^Elaborazione polari in corso' >/dev/null\n"
                         "while xdotool search --onlyvisible --name '^Elaborazione polari in corso' >/dev/null; do "
                         "sleep 0.2; done\n"
                         "sleep 1\n"
                         "xdotool windowfocus --sync $s\n"
                         "xdotool key alt+e\n"
                         "sleep 1\n"
                         "w=$(xdotool search --onlyvisible --name '^Velmora' | head -1)\n"
                         "xdotool windowfocus --sync $w\n"
                         "xdotool key F10 Up Return\n";
    const ProgramResult outer = RunUnderDisplay(dir, bin, driver, "32798");
    EXPECT_FALSE(outer.timedOut);
    const std::string err = fs::exists(dir / "velmora.err") ? dir.Read("velmora.err") : std::string();
    const std::string result = fs::exists(dir / "result") ? dir.Read("result") : std::string("? ?");
    EXPECT_EQ(result, "0 0\n") << outer.out << outer.err << err;
    EXPECT_NE(err.find("velmora-command 32798\n"), std::string::npos) << err;  // enabled
    // Rows 4 and 5, unchecked, show the first name of their lists (E387), as every row without a
    // name does; slots 6 to 8 are not type 2's.
    std::string slots;
    for (int i : {0, 1, 2, 2, 2})
        slots += " [" + sections[i].m_name + " " + std::to_string(sections[i].m_id) + "]";
    slots += " [ 0] [ 0] [ 0]";
    EXPECT_NE(err.find("velmora-open 4" + slots + " Re=200000\n"), std::string::npos) << err;

    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
    sqlite3_stmt* st = db.Prepare("SELECT count(*) FROM PolariHeader WHERE Re = 200 AND NoMod = 1", {});
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 3);
    sqlite3_finalize(st);
    CloseDatabase(&db);
}

}  // namespace
}  // namespace velmora::test
