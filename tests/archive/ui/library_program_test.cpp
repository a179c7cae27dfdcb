// The real program: main-frame command 32878 opens the imported-libraries dialog on its archive
// (Escape, sent with xdotool, closes it), and an archive of the older schema found at start-up is
// converted through the conversion dialog (its start button pressed with xdotool), compacted,
// and the program goes on with it.
#include "shared/database/database.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>

namespace velmora::test {
namespace {

// The program is run to its end by RunProgram, so whatever closes the dialog must already be
// waiting beside it. A background shell is started first, then the program, and the traces both
// leave (the file "seen" and the program's error output) are checked afterwards.
TEST(LibraryProgram, CommandOpensTheImportedLibrariesDialog)
{
    RequireDisplay();
    TempDir dir;
    InstallVelmora(dir / "bin");
    // The dialog found on the display, Escape sent to it; its window id kept for the check.
    const std::string seen = (dir / "seen").string();
    // The search blocks until a visible window with this title start appears, for at most 25
    // seconds, and head keeps one id if several match. The final & lets std::system return at
    // once, so the 0 checked below only tells that the shell was started, not that a window was
    // found.
    const std::string driver =
        "(w=$(timeout 25 xdotool search --sync --onlyvisible --name '^Librerie di velmora importate' | head -1); "
        "sleep 0.5; xdotool windowfocus --sync \"$w\"; xdotool key --window \"$w\" Escape; echo \"$w\" > '" +
        seen + "') >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(driver.c_str()), 0);
    ProgramRun run;
    run.program = dir / "bin" / "velmora";
    run.args = {"-nologo"};
    // Both XDG folders point into the temporary folder, so settings and data kept by that
    // convention do not mix with those of the user running the test.
    run.env = {{"VELMORA_TEST_ANSWERS", ""},
               {"VELMORA_AUTOCLOSE_MS", "8000"},
               {"VELMORA_TEST_COMMANDS", "32878"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    const ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The line break ends the number, so a longer command number beginning with 32878 would not
    // match.
    EXPECT_NE(r.err.find("velmora-command 32878\n"), std::string::npos) << r.err;
    EXPECT_FALSE(ReadFileBytes(dir / "seen").empty());
    EXPECT_NE(r.err.find("velmora-command-done 32878"), std::string::npos) << r.err;
}

TEST(LibraryProgram, AnOlderArchiveIsConvertedAtStartUp)
{
    RequireDisplay();
    TempDir dir;
    InstallVelmora(dir / "bin");
    // No path is passed on the command line: the archive is put beside the program, under the name
    // it looks for at start-up.
    const auto archive = dir / "bin" / "Velmora.mdb";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archive.c_str(), &db), SQLITE_OK);
    // Section 4 gets two points on each surface and one polar at Re 300 with two rows. The query
    // at the end of the test counts those two rows in the new tables.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Velmora (Id INTEGER PRIMARY KEY, Nome TEXT, Note TEXT);"
                           "CREATE TABLE Coordinate (Fk_Id_Profilo, FlagSopraSotto, X, Y);"
                           "CREATE TABLE Librerie (Codice, Nome, DataImportazione);"
                           "CREATE TABLE PolariCalcolate (Fk_Id_Profilo, Re);"
                           "CREATE TABLE Polari (Fk_Id_Profilo, Re, Alfa, CL, CD, CM);"
                           "CREATE TABLE Variabili (Nome, Valore);"
                           "INSERT INTO Variabili VALUES ('VersioneDB', '1.9 ');"
                           "INSERT INTO Velmora VALUES (4, 'Vecchio', NULL);"
                           "INSERT INTO Coordinate VALUES (4, 0, 0, 0), (4, 0, 100, 0), (4, 1, 0, 0), (4, 1, 100, 0);"
                           "INSERT INTO PolariCalcolate VALUES (4, 300);"
                           "INSERT INTO Polari VALUES (4, 300, 1, 10, 20, 30), (4, 300, 2, 11, 21, 31);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The connection is closed before the program starts, so that the test holds no handle on a
    // file about to be converted and replaced.
    sqlite3_close(db);

    const std::string seen = (dir / "seen").string();
    // Same scheme as for the libraries dialog, but the key is Alt+A, which starts the conversion
    // instead of dismissing the window.
    const std::string driver =
        "(w=$(timeout 25 xdotool search --sync --onlyvisible --name '^Conversione del Db' | head -1); "
        "sleep 0.5; xdotool windowfocus --sync \"$w\"; xdotool key --window \"$w\" alt+a; echo \"$w\" > '" +
        seen + "') >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(driver.c_str()), 0);
    ProgramRun run;
    run.program = dir / "bin" / "velmora";
    run.args = {"-nologo"};
    run.env = {{"VELMORA_TEST_ANSWERS", ""},
               {"VELMORA_AUTOCLOSE_MS", "6000"},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()}};
    const ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(ReadFileBytes(dir / "seen").empty());
    // The space after the number ends the id, so a longer id with the same first digits does not
    // count.
    EXPECT_NE(r.err.find("velmora-message 62611 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-message 62612 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-step kernel-tolerances"), std::string::npos) << r.err;
    // The backup must remain after a conversion, while VelmoraNew.mdb must be gone once the
    // program has ended.
    EXPECT_TRUE(std::filesystem::exists(dir / "bin" / "VelmoraBackup.mdb"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "VelmoraNew.mdb"));

    RecordingReporter reporter;
    CDatabase converted;
    ASSERT_TRUE(OpenAccessDatabase(&converted, archive));
    // An aggregate without GROUP BY gives one row even when the join is empty, so lost polars show
    // as a count of 0 and not as a missing row. With both points converted the text is "2.1 |2";
    // the space belongs to the stored version.
    sqlite3_stmt* s = converted.Prepare(
        "SELECT (SELECT Valore FROM Variabili WHERE Nome = 'VersioneDB') || '|' || COUNT(*) FROM PolariCoordinate p "
        "JOIN PolariHeader h ON h.Id = p.Fk_Id_Polare WHERE h.Fk_Id_Profilo = 4 AND h.Re = 300 AND h.NoMod = 1",
        {});
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "2.1 |2");
    // The text returned by sqlite3_column_text lives only until the statement is finalized, hence
    // the comparison first. The statement must also go before the connection, which SQLite does
    // not fully close while statements remain.
    sqlite3_finalize(s);
    CloseDatabase(&converted);
}

}  // namespace
}  // namespace velmora::test
