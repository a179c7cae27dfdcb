// The library windows on real files: the imported-libraries dialog importing and deleting a
// library file, and the conversion dialog converting an archive of the older schema (and
// staying open when the schema file is missing). VELMORA_LIBRARY_SHOTS, when set, names a
// folder for screenshots.
#include "archive/ui/dial_conversione_db.h"
#include "archive/ui/dial_librerie_importate.h"
#include "library_test_support.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Without the environment variable this returns at once, so an ordinary run needs no screenshot
// tool.
void Shot(wxWindow* w, const char* file)
{
    const char* folder = std::getenv("VELMORA_LIBRARY_SHOTS");
    if (!folder)
        return;
    w->Raise();
    // Six rounds of 50 ms give the raised window about 300 ms to come to the front and paint. The
    // picture is taken of the whole screen, so a window still covered would be missing from it.
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    // The single quotes keep a folder name with spaces together as one shell argument.
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

std::string Cell(wxListCtrl* list, long row, int column)
{
    return list->GetItemText(row, column).utf8_string();
}

// The program folder is a member, so it exists before SetUp runs and lasts until the fixture is
// destroyed.
class LibraryWindows : public ArchiveTest {
protected:
    TempProgramFolder m_program;
};

// One dialog is taken through its whole cycle: empty list, import, selection, a refused deletion
// and an accepted one. Each stage relies on the state left by the one before, so the order
// matters.
TEST_F(LibraryWindows, ImportedLibrariesImportAndDelete)
{
    MakeLibrary(m_dir / "lib.mdb", {{"Uno", 6, 1}, {"Due", 7}, {"Tre", 8}});
    CDialLibrerieImportate d(nullptr, &m_db);
    d.Show();
    Flush();
    EXPECT_EQ(d.List()->GetItemCount(), 0);
    EXPECT_FALSE(d.FindWindow(CDialLibrerieImportate::kIdDelete)->IsEnabled());
    EXPECT_TRUE(d.FindWindow(CDialLibrerieImportate::kIdImport)->IsEnabled());

    // The answer is queued before the call because ImportFile asks its question while it runs and
    // returns only when the import is over.
    m_reporter.QueueAnswer(Answer::Yes);  // the polars too
    d.ImportFile(m_dir / "lib.mdb");
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62615});
    // An ASSERT, since the cells of row 0 are read next. The last column shows 3, the number of
    // sections put into the library file above.
    ASSERT_EQ(d.List()->GetItemCount(), 1);
    EXPECT_EQ(Cell(d.List(), 0, 0), "7");
    EXPECT_EQ(Cell(d.List(), 0, 1), "Alianti");
    EXPECT_EQ(Cell(d.List(), 0, 2), "3");
    EXPECT_EQ(d.StatusText(), "Operazione di importazione libreria terminata.");
    EXPECT_FALSE(d.Busy());
    EXPECT_TRUE(d.FindWindow(wxID_CANCEL)->IsEnabled());

    // Deleting is enabled by a selected row. Flush lets the selection event reach the dialog
    // before the button is looked at.
    d.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Flush();
    EXPECT_TRUE(d.FindWindow(CDialLibrerieImportate::kIdDelete)->IsEnabled());
    Shot(&d, "imported-libraries.png");

    // The third confirmation refused: nothing goes.
    m_reporter.Clear();
    m_reporter.QueueAnswer(Answer::Yes);
    m_reporter.QueueAnswer(Answer::Yes);
    m_reporter.QueueAnswer(Answer::No);
    d.DeleteSelected();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((m_reporter.Ids()), (std::vector<int>{62500, 63049, 62501}));
    EXPECT_EQ(d.List()->GetItemCount(), 1);
    // The row is not selected again: the refused deletion must have left the selection in place.
    // This time all three questions get a Yes.
    for (int i = 0; i < 3; ++i)
        m_reporter.QueueAnswer(Answer::Yes);
    d.DeleteSelected();
    EXPECT_EQ(d.List()->GetItemCount(), 0);
    EXPECT_EQ(d.StatusText(), "Libreria cancellata.");
    // The archive held nothing but the three imported sections, so a count of 0 shows that they
    // went with their library.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 0);
}

// Unlike LibraryWindows this does not build on ArchiveTest: the dialog is given the path of an
// archive file, which SetUp writes through plain SQLite in the older layout.
class ConversionWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program / "archive");
        // The conversion needs the schema file in the archive folder of the program folder. The
        // test of the missing schema removes exactly this copy.
        fs::copy_file(OutputDir() / "archive" / "VelmoraV2_1Schema.mdb", m_program / "archive" / "VelmoraV2_1Schema.mdb");
        // An archive of the older schema: one section with one polar of three points.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Archive().c_str(), &db), SQLITE_OK);
        // An ASSERT failing in SetUp makes GoogleTest skip the test body, so no dialog is opened
        // on a half-written archive. Section 3 has one polar at Re 200 with three points, the
        // count the conversion test looks for.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Velmora (Id INTEGER PRIMARY KEY, Nome TEXT, Note TEXT);"
                               "CREATE TABLE Coordinate (Fk_Id_Profilo, FlagSopraSotto, X, Y);"
                               "CREATE TABLE Librerie (Codice, Nome, DataImportazione);"
                               "CREATE TABLE PolariCalcolate (Fk_Id_Profilo, Re);"
                               "CREATE TABLE Polari (Fk_Id_Profilo, Re, Alfa, CL, CD, CM);"
                               "CREATE TABLE Variabili (Nome, Valore);"
                               "INSERT INTO Variabili VALUES ('VersioneDB', '1.9 ');"
                               "INSERT INTO Velmora VALUES (3, 'Vecchio', NULL);"
                               "INSERT INTO Coordinate VALUES (3, 0, 0, 0), (3, 0, 100, 0), (3, 1, 0, 0), (3, 1, 100, 0);"
                               "INSERT INTO PolariCalcolate VALUES (3, 200);"
                               "INSERT INTO Polari VALUES (3, 200, 1, 10, 20, 30), (3, 200, 2, 11, 21, 31), "
                               "(3, 200, 3, 12, 22, 32);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    fs::path Archive() const { return m_program / "Velmora.mdb"; }

    RecordingReporter m_reporter;
    TempProgramFolder m_program;
};

// OnStart does the whole conversion before it returns, so the results are checked straight after
// it without running the event loop.
TEST_F(ConversionWindows, ConvertsAndEnds)
{
    int closed = 0;
    // The callback counts its calls, so that both a missing and a repeated end notice would fail
    // the check for exactly 1.
    CDialConversioneDb d(nullptr, Archive(), [&] { ++closed; });
    d.Show();
    Flush();
    EXPECT_EQ(d.StatusText(), "In attesa di convertire il Db....");
    EXPECT_EQ(d.ProgressPosition(), 0);
    Shot(&d, "conversion-waiting.png");
    d.OnStart();
    EXPECT_EQ(d.m_nSuccess, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.ProgressPosition(), 100);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62611});
    EXPECT_TRUE(fs::exists(m_program / "VelmoraBackup.mdb"));
    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, Archive()));
    // The older Polari rows named section and Re themselves; in the new layout a header holds
    // these and the points refer to it. All three points must hang on the header for section 3 and
    // Re 200.
    sqlite3_stmt* s = db.Prepare("SELECT COUNT(*) FROM PolariCoordinate p JOIN PolariHeader h ON h.Id = p.Fk_Id_Polare "
                                 "WHERE h.Fk_Id_Profilo = 3 AND h.Re = 200 AND h.NoMod = 1",
                                 {});
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    sqlite3_finalize(s);
    CloseDatabase(&db);
}

TEST_F(ConversionWindows, AMissingSchemaFileKeepsTheDialogOpen)
{
    fs::remove(m_program / "archive" / "VelmoraV2_1Schema.mdb");
    // The bytes are taken before the dialog exists, to compare the archive as a whole after the
    // failed attempt.
    const std::string old = ReadFileBytes(Archive());
    CDialConversioneDb d(nullptr, Archive(), [] {});
    d.Show();
    Flush();
    d.OnStart();
    EXPECT_TRUE(d.IsShown());
    // After the failure starting again is barred while aborting stays possible. OnAbort then hides
    // the dialog and leaves m_nSuccess at 0, which tells this end from a completed conversion.
    EXPECT_FALSE(d.FindWindow(CDialConversioneDb::kIdStart)->IsEnabled());
    EXPECT_TRUE(d.FindWindow(CDialConversioneDb::kIdAbort)->IsEnabled());
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62607});
    EXPECT_EQ(d.m_nSuccess, 0);
    d.OnAbort();
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.m_nSuccess, 0);
    EXPECT_EQ(ReadFileBytes(Archive()), old);
}

}  // namespace
}  // namespace velmora::test
