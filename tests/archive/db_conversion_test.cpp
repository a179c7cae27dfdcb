// Converting an archive of the older schema (polars in PolariCalcolate / Polari) into the
// current one, on real SQLite files in a temporary program folder: every old polar found again
// as a plain polar with its points, the progress texts, and the old archive left byte for byte
// as it was after a cancel or a failing final rename.
#include "archive/db_conversion.h"

#include "shared/database/database.h"
#include "shared/section/archive_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the progress window: it keeps every text and percentage in the order they arrive,
// so a test can look at them once Run has returned. Cancelling is driven by the texts: a text
// containing cancelAt sets the flag that Cancelled hands back the next time it is asked.
class RecordingProgress : public IConversionProgress {
public:
    void Status(const std::string& text) override
    {
        statuses.push_back(text);
        // cancelAt is tested first because std::string::find must not be given a null pointer. The
        // flag is never cleared again, so a recorder that has cancelled once cannot serve a second
        // conversion.
        if (cancelAt && text.find(cancelAt) != std::string::npos)
            cancelled = true;
    }
    void Position(int percent) override { positions.push_back(percent); }
    bool Cancelled() const override { return cancelled; }

    std::vector<std::string> statuses;
    std::vector<int> positions;
    const char* cancelAt = nullptr;
    bool cancelled = false;
};

// An archive of the old schema: columns in an order of their own, `polars` polars over three
// sections, each with `points` points.
void MakeOldArchive(const fs::path& file, int polars, int points = 5)
{
    sqlite3* db = nullptr;
    // The ASSERT_ macros compile only in functions returning void, so failures are reported here
    // and not through a result.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The whole archive is built as one script in one transaction, which spares SQLite a commit
    // for every row.
    std::string sql =
        "BEGIN;"
        "CREATE TABLE Velmora (Note TEXT, Id INTEGER PRIMARY KEY, Nome TEXT, MaxWidth REAL, MaxWidthSuCorda REAL,"
        " MaxCamber REAL, MaxCamberSuCorda REAL, IdInLibreria INTEGER, CodiceLibreria INTEGER);"
        "CREATE TABLE Coordinate (X REAL, Y REAL, FlagSopraSotto INTEGER, Fk_Id_Profilo INTEGER);"
        "CREATE TABLE Librerie (Nome TEXT, Codice INTEGER, DataImportazione TEXT);"
        "CREATE TABLE PolariCalcolate (Re INTEGER, Fk_Id_Profilo INTEGER);"
        "CREATE TABLE Polari (CM INTEGER, CD INTEGER, CL INTEGER, Alfa INTEGER, Re INTEGER, Fk_Id_Profilo INTEGER);"
        "CREATE TABLE Variabili (Nome TEXT, Valore TEXT);"
        "INSERT INTO Variabili VALUES ('VersioneDB', '2.0 ');"
        "INSERT INTO Librerie VALUES ('Alianti', 4, '2001-05-06 00:00:00');"
        "INSERT INTO Velmora VALUES ('nota', 11, 'Primo', 9, 30, 2, 40, 0, -1);"
        "INSERT INTO Velmora VALUES (NULL, 12, 'Secondo', 12, 28, 3, 45, 5, 4);"
        "INSERT INTO Velmora VALUES (NULL, 15, 'Terzo', 8, 31, 0, 0, 0, -1);";
    // Each section gets four points: X 0, 33, 66 and 99, the section's own id as Y, and the side
    // flag alternating 0 and 1. A point that ended up under another section could be told by its
    // Y.
    for (int id : {11, 12, 15})
        for (int i = 0; i < 4; ++i)
            sql += "INSERT INTO Coordinate VALUES (" + std::to_string(i * 33) + ", " + std::to_string(id) + ", " +
                   std::to_string(i % 2) + ", " + std::to_string(id) + ");";
    const int sections[3] = {11, 12, 15};
    for (int k = 0; k < polars; ++k) {
        const int section = sections[k % 3];
        // Re differs for every polar, so Re and section together name exactly one. Polar k = 4
        // belongs to section 12 and has Re 54.
        const int re = 50 + k;
        sql += "INSERT INTO PolariCalcolate VALUES (" + std::to_string(re) + ", " + std::to_string(section) + ");";
        // The values follow the old column order CM, CD, CL, Alfa, Re, section. For k = 4 and a =
        // 2 the row is -2, 4, 1002, 2, 54, 12. The four quantities lie in different ranges or
        // follow different counters, so a swapped column or a point given to the wrong polar shows
        // up in the comparison.
        for (int a = 0; a < points; ++a)
            sql += "INSERT INTO Polari VALUES (" + std::to_string(-a) + ", " + std::to_string(k) + ", " +
                   std::to_string(1000 + a) + ", " + std::to_string(a) + ", " + std::to_string(re) + ", " +
                   std::to_string(section) + ");";
    }
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the tests take their byte copy of the file and before the conversion opens it.
    sqlite3_close(db);
}

class DbConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program / "archive");
        // A conversion needs this empty schema beside the archive. The test for the missing schema
        // removes this copy again.
        fs::copy_file(OutputDir() / "archive" / "VelmoraV2_1Schema.mdb", m_program / "archive" / "VelmoraV2_1Schema.mdb");
    }
    fs::path Archive() const { return m_program / "Velmora.mdb"; }

    // Opens and closes a connection of its own for each query, so none stays open on a file that
    // is compared or replaced afterwards. No row and a NULL both give an empty string.
    std::string Scalar(const fs::path& file, const std::string& sql)
    {
        CDatabase db;
        EXPECT_TRUE(OpenAccessDatabase(&db, file));
        std::string out;
        sqlite3_stmt* s = db.Prepare(sql, {});
        // sqlite3_column_text returns a null pointer for NULL, which a std::string cannot take.
        // The text belongs to the statement, so it is copied before the finalize.
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        CloseDatabase(&db);
        return out;
    }

    // Never handed to the conversion, yet the messages it reports arrive here.
    RecordingReporter m_reporter;
    TempProgramFolder m_program;
    RecordingProgress m_progress;
};

TEST_F(DbConversion, EveryOldPolarBecomesAPlainPolarWithItsPoints)
{
    MakeOldArchive(Archive(), 7, 5);
    const std::string old = ReadFileBytes(Archive());
    bool closed = false;
    CDbConversion conversion(ConversionFilesFor(Archive()), m_progress);
    // The hooks and settings have to be in place before Run, which does all the work in one call.
    conversion.closeArchive = [&] { closed = true; };
    ASSERT_EQ(conversion.Run(), ConversionResult::Converted);
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62611});
    // The new archive is built under this name and must have taken over the old one's; it remains
    // only when the replacement fails.
    EXPECT_FALSE(fs::exists(m_program / "VelmoraNew.mdb"));
    EXPECT_EQ(ReadFileBytes(m_program / "VelmoraBackup.mdb"), old);

    // The blank after the number is part of the stored version.
    EXPECT_EQ(Scalar(Archive(), "SELECT Valore FROM Variabili WHERE Nome = 'VersioneDB'"), "2.1 ");
    // Section 11 reads as id 11, Primo, nota, library code -1, id in library 0, hence
    // "11Primonota-10". IFNULL is needed because joining a NULL makes the whole text NULL, and
    // group_concat would then drop that section. The old table begins with Note, so columns copied
    // by position instead of by name would fail here.
    EXPECT_EQ(Scalar(Archive(), "SELECT group_concat(Id || Nome || IFNULL(Note, '-') || CodiceLibreria || IdInLibreria, ';') "
                                "FROM (SELECT * FROM Velmora ORDER BY Id)"),
              "11Primonota-10;12Secondo-45;15Terzo--10");
    EXPECT_EQ(Scalar(Archive(), "SELECT Codice || Nome || DataImportazione FROM Librerie"), "4Alianti2001-05-06 00:00:00");
    EXPECT_EQ(Scalar(Archive(), "SELECT COUNT(*) FROM Coordinate"), "12");
    EXPECT_EQ(Scalar(Archive(), "SELECT COUNT(*) FROM PolariHeader"), "7");
    // Plain polars: NoMod 1 and every condition byte "not applied".
    EXPECT_EQ(Scalar(Archive(), "SELECT COUNT(*) FROM PolariHeader WHERE NoMod = 1 AND CurvMax = 255 AND CurvMaxP = 255 "
                                "AND FlapAngle = 255 AND FlapHinge = 255 AND NoseBlending = 255 AND NoseRadiusR = 255 "
                                "AND SpessMax = 255 AND SpessMaxP = 255 AND TEBlending = 255 AND TESpess = 255 "
                                "AND XTRInf = 255 AND XTRSup = 255"),
              "7");
    // Each old polar k (Re 50 + k) is found with its own five points, in order.
    for (int k = 0; k < 7; ++k) {
        // The same k % 3 rule as in MakeOldArchive.
        const int section = (int[]){11, 12, 15}[k % 3];
        EXPECT_EQ(Scalar(Archive(), "SELECT group_concat(p.Alfa || '/' || p.CL || '/' || p.CD || '/' || p.CM, ' ') "
                                    "FROM PolariHeader h JOIN PolariCoordinate p ON p.Fk_Id_Polare = h.Id WHERE h.Re = " +
                                        std::to_string(50 + k) + " AND h.Fk_Id_Profilo = " + std::to_string(section)),
                  "0/1000/" + std::to_string(k) + "/0 1/1001/" + std::to_string(k) + "/-1 2/1002/" +
                      std::to_string(k) + "/-2 3/1003/" + std::to_string(k) + "/-3 4/1004/" + std::to_string(k) + "/-4")
            << k;
    }
}

TEST_F(DbConversion, TheStatusChangesEveryTenthPolar)
{
    // 250 polars with one point each: enough for 25 texts at one per ten polars, with few rows to
    // write.
    MakeOldArchive(Archive(), 250, 1);
    CDbConversion conversion(ConversionFilesFor(Archive()), m_progress);
    conversion.backup = false;
    ASSERT_EQ(conversion.Run(), ConversionResult::Converted);
    std::vector<std::string> polar;
    for (const auto& s : m_progress.statuses)
        if (s.rfind("Fase 7 di 8", 0) == 0)
            polar.push_back(s);
    ASSERT_EQ(polar.size(), 25u);
    // Index 0 must name polar 10 and index 24 polar 250, so the last text falls on the last polar.
    for (int i = 0; i < 25; ++i)
        EXPECT_NE(polar[i].find("polare " + std::to_string(10 * (i + 1)) + " di 250"), std::string::npos) << polar[i];
    EXPECT_NE(polar[0].find("10 minuti e 0 secondi"), std::string::npos) << polar[0];
    // Index 8 is polar 90, where the text still gives the same time as at polar 10.
    EXPECT_NE(polar[8].find("10 minuti e 0 secondi"), std::string::npos) << polar[8];
    // No backup: no phase 2, no file.
    for (const auto& s : m_progress.statuses)
        EXPECT_EQ(s.rfind("Fase 2 di 8", 0), std::string::npos) << s;
    EXPECT_FALSE(fs::exists(m_program / "VelmoraBackup.mdb"));
    EXPECT_EQ(m_progress.positions.back(), 100);
    EXPECT_EQ(Scalar(Archive(), "SELECT COUNT(*) FROM PolariCoordinate"), "250");
}

TEST_F(DbConversion, ACancelOrAFailingRenameLeavesTheOldArchiveAsItWas)
{
    // 40 polars with three points each, which makes the 120 points expected at the end. Both
    // halves of the test use this one archive, so the second also depends on the first having left
    // it alone.
    MakeOldArchive(Archive(), 40, 3);
    const std::string old = ReadFileBytes(Archive());
    {
        // Must be a text that really comes: with one text every ten polars, "polare 25 di 40"
        // would never match and the conversion would run to its end.
        m_progress.cancelAt = "polare 20 di 40";
        bool closed = false;
        CDbConversion conversion(ConversionFilesFor(Archive()), m_progress);
        conversion.closeArchive = [&] { closed = true; };
        EXPECT_EQ(conversion.Run(), ConversionResult::Cancelled);
        // A cancelled conversion must not have asked for the program's archive to be closed.
        EXPECT_FALSE(closed);
        EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62610});
        EXPECT_EQ(ReadFileBytes(Archive()), old);
    }
    m_reporter.Clear();
    // A new recorder, since m_progress still answers that it is cancelled.
    RecordingProgress progress;
    CDbConversion conversion(ConversionFilesFor(Archive()), progress);
    int attempts = 0;
    conversion.replaceAttempts = 3;
    // Takes the place of the real rename and refuses each time, so the count shows that the
    // conversion gives up after replaceAttempts tries.
    conversion.replaceFile = [&](const fs::path&, const fs::path&) {
        ++attempts;
        return false;
    };
    EXPECT_EQ(conversion.Run(), ConversionResult::Failed);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62607});
    EXPECT_EQ(ReadFileBytes(Archive()), old);
    // The converted archive stays beside it, complete.
    EXPECT_EQ(Scalar(m_program / "VelmoraNew.mdb", "SELECT COUNT(*) FROM PolariCoordinate"), "120");
}

TEST_F(DbConversion, AMissingSchemaFileStopsBeforeAnythingIsDone)
{
    MakeOldArchive(Archive(), 2);
    const std::string old = ReadFileBytes(Archive());
    fs::remove(m_program / "archive" / "VelmoraV2_1Schema.mdb");
    CDbConversion conversion(ConversionFilesFor(Archive()), m_progress);
    // The message id is the same as for a failed rename; the result and the file name in the text
    // tell the two apart.
    EXPECT_EQ(conversion.Run(), ConversionResult::CopyFailed);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int>{62607});
    EXPECT_NE(m_reporter.Messages()[0].text.find("VelmoraV2_1Schema.mdb"), std::string::npos);
    // The backup is on unless switched off, so its absence shows that the stop came before that
    // phase.
    EXPECT_FALSE(fs::exists(m_program / "VelmoraBackup.mdb"));
    EXPECT_EQ(ReadFileBytes(Archive()), old);
}

}  // namespace
}  // namespace velmora::test
