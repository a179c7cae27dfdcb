// The program under the display with an archive of stored polars: a kind-3 window paged through
// and printed, and a kind-5 window beside it.
#include "shared/database/database.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Runs the installed program as a child process against a throwaway archive and judges it by its
// stderr trace, its printed PDF and the HTML page it writes. Before each test, SetUp stores one
// section with two polars, then writes settings that select stored Reynolds numbers and angles, so
// the expected counts follow from that data. Each test passes Start a window kind and section
// name, with command numbers to replay, and then counts strings in the output. The archive must be
// filled and closed before Start, because the child opens the same file.
class PolarWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        fs::copy_file(OutputDir() / "Polari.thtm", bin / "Polari.thtm");
        // Removing a file that does not exist is no error, so this works whether or not the
        // install brought an archive; the one created next holds only what the schema script and
        // this fixture put in.
        fs::remove(bin / "Velmora.mdb");
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        // ReadDatFile takes no database argument, so the global points at the new archive while
        // the section is read and the polars are stored.
        CDatabase* previous = g_pDatabase;
        g_pDatabase = &db;
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true));
        name = s.m_name;
        // Read back by name to get the section's archive id, which SavePolar needs; it also proves
        // the section was stored.
        CProfilo back;
        ASSERT_TRUE(back.LoadByName(name, true, &db));
        for (int re : {100000, 500000}) {
            CTablePolariHeader header(&db);
            // The header goes first because each point is filed under its id; a negative id counts
            // as failure.
            const long id = header.SavePolar(back.m_id, re, 1, nullptr);
            ASSERT_GE(id, 0);
            CTablePolariCoordinate points(&db);
            // 43 points from -8 to 13 in half steps: i = 16 gives 0 and i = 24 gives 4, the two
            // angles selected in the settings below.
            for (int i = 0; i <= 42; ++i) {
                const double a = -8 + 0.5 * i;
                // The comparison counts as 0 or 1, so only the 100000 polar gets the quadratic
                // loss and the extra 0.003. At a = 4 it stores 0.638 and 0.0148, where the 500000
                // polar stores 0.67 and 0.0118, so the two curves differ.
                ASSERT_TRUE(points.AddPoint(id, a, 0.25 + 0.105 * a - 0.002 * a * a * (re == 100000),
                                            0.007 + 0.0003 * a * a + (re == 100000 ? 0.003 : 0), -0.05));
            }
        }
        g_pDatabase = previous;
        CloseDatabase(&db);
        CIniFile ini(bin / "velmora.INI");  // the program's settings file
        // Only slots 0 and 1 are checked, and they hold exactly the two stored Reynolds numbers;
        // the other 18 are written as unchecked zeros.
        for (int i = 0; i < 20; ++i) {
            ini.WriteInt("Polari", "Checked" + std::to_string(i), i < 2);
            ini.WriteInt("Polari", "Value" + std::to_string(i), i == 0 ? 100000 : i == 1 ? 500000 : 0);
            ini.WriteInt("Polari", "Color" + std::to_string(i), i == 0 ? 0x0000C0 : 0xC00000);
        }
        ini.WriteInt("Polari2", "Re", 500000);
        for (int i = 0; i < 5; ++i)
            ini.WriteInt("Polari2", "Checked" + std::to_string(i), i < 2);
        // Slots 0 and 3 are checked, leaving a gap between them; both name the same section, at
        // different Reynolds numbers.
        for (int i = 0; i < 8; ++i)
            ini.WriteInt("Polari4", "Checked" + std::to_string(i), i == 0 || i == 3);
        ini.WriteString("Polari4", "Profilo0", name);
        ini.WriteInt("Polari4", "ValueRe0", 100000);
        ini.WriteString("Polari4", "Profilo3", name);
        ini.WriteInt("Polari4", "ValueRe3", 500000);
        // Slot i holds the angle i - 8, so the checked slots 8 and 12 mean 0 and 4 degrees, the
        // angles the kind-5 test looks for in its page.
        for (int i = 0; i < 22; ++i) {
            ini.WriteInt("Polari", "CheckedAlfa" + std::to_string(i), i == 8 || i == 12);
            ini.WriteDouble("Polari", "ValueAlfa" + std::to_string(i), i - 8);
        }
    }

    // Runs the program; `shot` (when given) is a screenshot of the display after `shotMs`.
    ProgramResult Start(const std::string& open, const std::string& commands, int closeMs, const fs::path& shot,
                        int shotMs)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes"},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_PRINT_PDF", (dir / "printed.pdf").string()},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        if (!commands.empty())
            run.env.emplace_back("VELMORA_TEST_COMMANDS", commands);
        run.env.insert(run.env.end(), extraEnv.begin(), extraEnv.end());
        // RunProgram returns only once the program has ended, so the screenshot needs its own
        // thread. shotMs must stay below closeMs (3500 against 5000, for instance), or the window
        // is gone before the picture is taken.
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
        // The thread holds references to this call's parameters, so it has to finish before Start
        // returns.
        camera.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    fs::path bin = dir / "bin";
    std::string name;
    std::vector<std::pair<std::string, std::string>> extraEnv;
};

TEST_F(PolarWindow, KindThreePagesThroughAndPrintsFiveSheets)
{
    const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR");
    const fs::path shot = keep ? fs::path(keep) / "polar-kind3.png" : fs::path();
    // Six command numbers go in, hence the six command-done lines expected below.
    const ProgramResult r = Start("3:" + name, "32818,32819,33047,33041,57607,32816", 5000, shot, 3500);
    EXPECT_EQ(Count(r.err, "velmora-open 3 views=1"), 1) << r.err;
    EXPECT_EQ(Count(r.err, " disabled"), 0) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-command-done "), 6) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-printed ok pages=5"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-polar-hint"), 0) << r.err;  // every asked point is stored
    EXPECT_EQ(Count(r.err, "velmora-assert"), 0) << r.err;

    if (keep)
        fs::copy_file(dir / "printed.pdf", fs::path(keep) / "polar-kind3-printed.pdf", fs::copy_options::overwrite_existing);
    // The "-" sends the extracted text to standard output, where t.out picks it up.
    ProgramRun text;
    text.program = "/usr/bin/pdftotext";
    text.args = {(dir / "printed.pdf").string(), "-"};
    const ProgramResult t = RunProgram(text);
    ASSERT_EQ(t.exitCode, 0) << t.err;
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(Count(t.out, "Pagina " + std::to_string(page) + " di 5"), 1) << page;
    EXPECT_EQ(Count(t.out, "Cl(Cd):"), 1);
    EXPECT_EQ(Count(t.out, "Cl/Cd(alpha):"), 1);
    // Counted over the whole document, not page by page.
    EXPECT_EQ(Count(t.out, "Re 500000 ="), 5);
}

TEST_F(PolarWindow, KindFiveShowsItsAnglesAndWritesItsTables)
{
    const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR");
    const fs::path shot = keep ? fs::path(keep) / "polar-kind5.png" : fs::path();
    const ProgramResult r = Start("5:" + name, "32929", 4000, shot, 2500);
    EXPECT_EQ(Count(r.err, "velmora-open 5 views=1"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-polar-tables " + (bin / "Polari.htm").string()), 1) << r.err;
    const std::string page = ReadFileBytes(bin / "Polari.htm");
    EXPECT_EQ(Count(page, "<table class='T1'"), 2);
    EXPECT_EQ(Count(page, " - Alfa = 0.0</font>"), 1);
    EXPECT_EQ(Count(page, " - Alfa = 4.0</font>"), 1);
    // Four rows over both tables together, one table for each checked angle.
    EXPECT_EQ(Count(page, "<tr class='TR"), 4);
}

TEST_F(PolarWindow, ATableNothingOpensSaysWhereItIs)
{
    // The user's opener as a stand-in: one that finds no application for the page (xdg-open's
    // exit 3), and one that takes it.
    fs::create_directories(dir / "opener");
    const std::string path = (dir / "opener").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    extraEnv = {{"VELMORA_TEST_HAND_OFF", "1"}, {"PATH", path}};
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        // The accepting script writes its first argument without a trailing newline, so the file
        // can be compared byte for byte with the page's path.
        dir.Write("opener/xdg-open", found ? "#!/bin/sh\nprintf '%s' \"$1\" > '" + (dir / "opened").string() + "'\n"
                                           : std::string("#!/bin/sh\nexit 3\n"));
        // The script needs the execute bit to be started as a program.
        fs::permissions(dir / "opener" / "xdg-open", fs::perms::owner_all);
        const ProgramResult r = Start("5:" + name, "32929", 4000, {}, 0);
        const int told = Count(r.err, "velmora-message 64410 information: Il file " + (bin / "Polari.htm").string() +
                                          " e' stato scritto, ma nessun programma lo ha aperto");
        EXPECT_EQ(told, found ? 0 : 1) << r.err;
        if (found) {
            EXPECT_EQ(ReadFileBytes(dir / "opened"), (bin / "Polari.htm").string());
        }
    }
}

TEST_F(PolarWindow, KindsFourAndSevenOpenOnTheirRows)
{
    const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR");
    for (const char* kind : {"4", "7"}) {
        SCOPED_TRACE(kind);
        const fs::path shot = keep ? fs::path(keep) / ("polar-kind" + std::string(kind) + ".png") : fs::path();
        // The section name is given four times, separated by "|", after the kind.
        const ProgramResult r = Start(std::string(kind) + ":" + name + "|" + name + "|" + name + "|" + name, "32929", 4000, shot, 2500);
        EXPECT_EQ(Count(r.err, "velmora-open " + std::string(kind) + " views=1"), 1) << r.err;
        const std::string page = ReadFileBytes(bin / "Polari.htm");
        EXPECT_EQ(Count(page, "<table class='T1'"), 2);
        // Each of the two tables lists all 43 stored angles of a polar, so 86 rows.
        EXPECT_EQ(Count(page, "<tr class='TR"), 2 * 43);
    }
}

}  // namespace
}  // namespace velmora::test
