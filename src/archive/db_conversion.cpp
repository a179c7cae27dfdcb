/*
 * Rebuilds an old archive as a new file of the current schema, then puts that file in the old
 * one's place. Run drives the work: it copies the empty schema file, makes the backup if asked,
 * lets ConvertTables fill the copy, and moves the result over the archive. ConvertTables attaches
 * the old data under the name "old", directly for SQLite or through in-memory tables for Access.
 * The copying runs in one transaction, with sections going in before the rows that refer to them.
 * A cancel is noticed between tables and inside the loop over the polars.
 */
#include "archive/db_conversion.h"

#include "archive/mdb_reader.h"
#include "archive/prepared_statement.h"

#include "shared/database/database.h"
#include "shared/database/db_exception.h"

#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kMsgBackupFailed = 62606;
constexpr int kMsgCopyFailed = 62607;
constexpr int kStatusPolar = 62608;
constexpr int kMsgCancelled = 62610;
constexpr int kMsgConverted = 62611;
constexpr int kStatusCopy = 62613;
constexpr int kStatusTable = 62614;
// The total in the status texts: phases 1 and 2 are the file copies, 3 to 7 the table steps, 8 the
// final move. Without a backup phase 2 is skipped and the later numbers stay the same.
constexpr int kPhases = 8;

// The old tables and the columns the conversion takes from each, in the program's spelling.
struct OldTable {
    const char* name;
    std::vector<std::string> columns;
};
// ConvertTables picks these by index (0 to 4), so the order matters. It also compares the number
// of columns found with 2 for PolariCalcolate and 6 for Polari; a column added to either list
// needs those tests changed too.
const std::vector<OldTable> kOldTables = {
    {"Librerie", {"Codice", "Nome", "DataImportazione"}},
    {"Velmora", {"Id", "Nome", "Note", "MaxWidth", "MaxWidthSuCorda", "MaxCamber", "MaxCamberSuCorda",
                 "CodiceLibreria", "IdInLibreria"}},
    {"Coordinate", {"Fk_Id_Profilo", "FlagSopraSotto", "X", "Y"}},
    {"PolariCalcolate", {"Fk_Id_Profilo", "Re"}},
    {"Polari", {"Fk_Id_Profilo", "Re", "Alfa", "CL", "CD", "CM"}},
};
// Names of [PolariHeader] columns in the new schema. ConvertTables adds one column and one 255 for
// each, so the two halves of its INSERT stay the same length.
const char* const kConditionColumns[] = {"CurvMax", "CurvMaxP", "FlapAngle", "FlapHinge", "NoseBlending",
                                         "NoseRadiusR", "SpessMax", "SpessMaxP", "TEBlending", "TESpess",
                                         "XTRInf", "XTRSup"};

// Brackets and separates names for a column list: {"X", "Y"} gives "[X], [Y]". The comma goes in
// front of each name but the first, told by the text still being empty.
std::string Join(const std::vector<std::string>& names, const std::string& prefix = "")
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + prefix + "[" + n + "]";
    return out;
}

// Compares without regard to case, since an old file may spell a column differently from the
// program.
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The columns of the old table `t` the conversion knows, as the old file has them (attached as
// "old"); empty when the table is missing.
std::vector<std::string> OldColumns(CDatabase& db, const OldTable& t)
{
    std::vector<std::string> present;
    CPreparedStatement info(db, std::string("PRAGMA old.table_info([") + t.name + "])");
    while (sqlite3_step(info.Get()) == SQLITE_ROW)
        if (const unsigned char* n = sqlite3_column_text(info.Get(), 1))
            present.emplace_back(reinterpret_cast<const char*>(n));
    std::vector<std::string> out;
    // The outer loop runs over the known names, so the result follows the order and spelling of
    // kOldTables whatever the order in the file.
    for (const auto& known : t.columns)
        for (const auto& p : present)
            if (SameName(known, p)) {
                out.push_back(known);
                break;
            }
    return out;
}

// An Access archive of the Windows program: its old tables are loaded into an in-memory
// database attached as "old", so the same statements serve both kinds of file.
void AttachAccessArchive(CDatabase& db, const fs::path& archive)
{
    std::vector<std::string> names;
    for (const auto& t : kOldTables)
        names.emplace_back(t.name);
    CMdbFile mdb;
    std::string error;
    // A partly read archive is refused with an exception, which ConvertTables catches, reports and
    // turns into a failed conversion.
    if (!mdb.Read(archive, error, names) || !mdb.CheckAllRead(archive, error))
        throw CDBException(SQLITE_CANTOPEN, error, std::string());
    db.ExecuteSQL("ATTACH DATABASE ':memory:' AS old");
    for (const auto& t : kOldTables) {
        const CMdbTable* table = mdb.Table(t.name);
        if (table == nullptr)
            continue;
        std::vector<std::string> columns;
        std::vector<int> at;
        // Columns missing from the old table are left out, so columns and at stay parallel: at[i]
        // is the place in the source row of the value for columns[i].
        for (const auto& known : t.columns) {
            const int c = table->Column(known);
            if (c >= 0) {
                columns.push_back(known);
                at.push_back(c);
            }
        }
        if (columns.empty())
            continue;
        db.ExecuteSQL(std::string("CREATE TABLE old.[") + t.name + "] (" + Join(columns) + ")");
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i)
            marks += i ? ", ?" : "?";
        CPreparedStatement insert(db, std::string("INSERT INTO old.[") + t.name + "] (" + Join(columns) + ") VALUES (" +
                                  marks + ")");
        for (const auto& row : table->rows) {
            std::vector<CSqlValue> values;
            for (size_t i = 0; i < at.size(); ++i) {
                const CSqlValue& v = row[at[i]];
                // Access dates arrive as numbers and are stored as text; a null date stays null.
                // The type comes from the table's column, because the cell alone looks like any
                // other number.
                values.push_back(table->types[at[i]] == MdbType::Date && !v.IsNull()
                                     ? CSqlValue(MdbDateText(std::get<double>(v.value)))
                                     : v);
            }
            insert.Run(values);
        }
    }
}

}  // namespace

fs::path SuppliedSchemaFile()
{
    return ProgramFolder() / "archive" / "VelmoraV2_1Schema.mdb";
}

fs::path SuppliedEmptyLibrary()
{
    return ProgramFolder() / "archive" / "Empty.tmdb";
}

CConversionFiles ConversionFilesFor(const fs::path& archive)
{
    return {SuppliedSchemaFile(), ProgramFolder() / "VelmoraNew.mdb", ProgramFolder() / "VelmoraBackup.mdb", archive};
}

ConversionResult CDbConversion::Run()
{
    std::error_code ec;
    m_progress.Status(FormatString(kStatusCopy, 1, kPhases, m_files.schemaFile.string().c_str(),
                                   m_files.newFile.string().c_str()));
    // The empty schema file becomes the new archive. Overwriting also clears away what an earlier
    // cancelled or failed run left under that name.
    if (!fs::is_regular_file(m_files.schemaFile, ec) ||
        !fs::copy_file(m_files.schemaFile, m_files.newFile, fs::copy_options::overwrite_existing, ec)) {
        ReportError(kMsgCopyFailed, m_files.schemaFile.string().c_str(), m_files.newFile.string().c_str());
        return ConversionResult::CopyFailed;
    }
    if (backup) {
        m_progress.Status(FormatString(kStatusCopy, 2, kPhases, m_files.archive.string().c_str(),
                                       m_files.backupFile.string().c_str()));
        // The backup is written under a temporary name and renamed when complete, so a failed copy
        // does not destroy an earlier backup. The comma expression runs the rename and then tests
        // its error code.
        fs::path temp = m_files.backupFile;
        temp += ".tmp";
        if (!fs::copy_file(m_files.archive, temp, fs::copy_options::overwrite_existing, ec) ||
            (fs::rename(temp, m_files.backupFile, ec), ec)) {
            fs::remove(temp, ec);
            ReportError(kMsgBackupFailed);
            return ConversionResult::CopyFailed;
        }
    }
    bool ok = ConvertTables();
    if (ok) {
        // Closed only after the tables are converted, so a cancel or an error during the copying
        // leaves the program's connection open.
        if (closeArchive)
            closeArchive();
        m_progress.Status(FormatString(kStatusCopy, 8, kPhases, m_files.newFile.string().c_str(),
                                       m_files.archive.string().c_str()));
        // The connection just closed may hold the file a little longer on some file systems.
        bool moved = false;
        // The pause comes before each attempt but the first: with the default of 100 attempts the
        // waits add up to at most 99 x 100 ms, about 10 seconds.
        for (int attempt = 0; attempt < replaceAttempts && !moved; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (replaceFile) {
                moved = replaceFile(m_files.newFile, m_files.archive);
            } else {
                std::error_code rc;
                fs::rename(m_files.newFile, m_files.archive, rc);
                moved = !rc;
            }
        }
        if (!moved)
            ReportError(kMsgCopyFailed, m_files.newFile.string().c_str(), m_files.archive.string().c_str());
        m_progress.Position(100);
        ok = moved;
    }
    if (m_progress.Cancelled()) {
        ReportInformation(kMsgCancelled);
        return ConversionResult::Cancelled;
    }
    if (!ok)
        return ConversionResult::Failed;
    ReportInformation(kMsgConverted);
    return ConversionResult::Converted;
}

// Fills the new file in phases 3 to 7. Returns false after a cancel as well as after an error;
// errors caught here are reported before returning.
bool CDbConversion::ConvertTables()
{
    CDatabase db;
    if (!OpenAccessDatabase(&db, m_files.newFile))
        return false;
    // Tells the handler whether there is a transaction to roll back: attaching or loading the old
    // archive can throw before BEGIN.
    bool began = false;
    try {
        if (IsAccessFile(m_files.archive))
            AttachAccessArchive(db, m_files.archive);
        else
            db.ExecuteSQL("ATTACH DATABASE ? AS old", {m_files.archive.string()});
        db.ExecuteSQL("BEGIN");
        began = true;

        // Called after a table has been copied. Pump runs before the cancel flag is read, so that
        // a press of the button still waiting in the message queue is seen.
        auto step = [&](int phase, const char* table, int position) {
            m_progress.Status(FormatString(kStatusTable, phase, kPhases, table));
            m_progress.Position(position);
            m_progress.Pump();
            return !m_progress.Cancelled();
        };
        // Copies the columns the old file really has; the others get the new schema's defaults.
        // Ordering by rowid keeps the rows in their old sequence.
        auto copy = [&](const OldTable& t, const std::string& where) {
            const auto columns = OldColumns(db, t);
            if (!columns.empty())
                db.ExecuteSQL(std::string("INSERT INTO main.[") + t.name + "] (" + Join(columns) + ") SELECT " +
                              Join(columns) + " FROM old.[" + t.name + "]" + where + " ORDER BY rowid");
        };
        // Looks in main, not old, so it works only once the sections have been copied. Both the
        // coordinates and the polar headers use it.
        const std::string ofSections = " WHERE [Fk_Id_Profilo] IN (SELECT [Id] FROM main.[Velmora])";

        copy(kOldTables[0], "");
        bool go = step(3, "Librerie", 1);
        if (go) {
            copy(kOldTables[1], "");
            go = step(4, "Velmora", 2);
        }
        if (go) {
            copy(kOldTables[2], ofSections);  // rows of no section would break the relation
            go = step(5, "Coordinate", 6);
        }
        if (go) {
            // Both key columns are needed to make a header. If the table or one of them is
            // missing, no polars are made and the later loop has nothing to do.
            if (OldColumns(db, kOldTables[3]).size() == 2) {
                std::string cols = "[Fk_Id_Profilo], [Re], [NoMod]";
                std::string values = "[Fk_Id_Profilo], [Re], 1";
                for (const char* c : kConditionColumns) {
                    cols += std::string(", [") + c + "]";
                    values += ", 255";
                }
                db.ExecuteSQL("INSERT INTO main.[PolariHeader] (" + cols + ") SELECT " + values +
                              " FROM old.[PolariCalcolate]" + ofSections + " ORDER BY rowid");
            }
            go = step(6, "PolariHeader", 10);
        }
        if (go) {
            // The old points, keyed for one look-up per polar (the old file itself is not touched).
            db.ExecuteSQL("CREATE TEMP TABLE [OldPolari] ([Fk_Id_Profilo], [Re], [Alfa], [CL], [CD], [CM])");
            if (OldColumns(db, kOldTables[4]).size() == 6)
                db.ExecuteSQL("INSERT INTO temp.[OldPolari] SELECT [Fk_Id_Profilo], [Re], [Alfa], [CL], [CD], [CM] "
                              "FROM old.[Polari] ORDER BY rowid");
            // Built after the rows are in, and used by the look-up below with exactly these two
            // columns.
            db.ExecuteSQL("CREATE INDEX temp.[OldPolari_Key] ON [OldPolari] ([Fk_Id_Profilo], [Re])");

            struct Header {
                long long id, section, re;
            };
            std::vector<Header> headers;
            {
                // The headers are read into memory first, so this query is finished before the
                // inserts start. The new Ids are needed to link the points to their polars.
                CPreparedStatement all(db, "SELECT [Id], [Fk_Id_Profilo], [Re] FROM main.[PolariHeader] ORDER BY [Id]");
                while (sqlite3_step(all.Get()) == SQLITE_ROW)
                    headers.push_back({sqlite3_column_int64(all.Get(), 0), sqlite3_column_int64(all.Get(), 1),
                                       sqlite3_column_int64(all.Get(), 2)});
            }
            CPreparedStatement points(db, "INSERT INTO main.[PolariCoordinate] ([Fk_Id_Polare], [Alfa], [CL], [CD], [CM]) "
                                  "SELECT ?, [Alfa], [CL], [CD], [CM] FROM temp.[OldPolari] "
                                  "WHERE [Fk_Id_Profilo] = ? AND [Re] = ? ORDER BY rowid");
            const long long n = static_cast<long long>(headers.size());
            const std::time_t start = std::time(nullptr);
            // Ten minutes, shown as 10 and 0 until the first real estimate at the hundredth polar.
            long long estimate = 600;
            for (long long f = 1; f <= n && !m_progress.Cancelled(); ++f) {
                const Header& h = headers[static_cast<size_t>(f - 1)];
                points.Run({h.id, h.section, h.re});
                if (f % 10 == 0) {
                    if (f % 100 == 0) {
                        // Remaining time from the share done: after 100 of 400 polars in 20
                        // seconds, x is 0.25 and the estimate 20 x 0.75 / 0.25 = 60 seconds, shown
                        // as 1 and 0.
                        const double x = static_cast<double>(f) / static_cast<double>(n);
                        const double elapsed = static_cast<double>(std::time(nullptr) - start);
                        estimate = static_cast<long long>(elapsed * (1.0 - x) / x);
                    }
                    m_progress.Pump();
                    m_progress.Status(FormatString(kStatusPolar, 7, kPhases, static_cast<int>(f), static_cast<int>(n),
                                                   static_cast<int>(estimate / 60), static_cast<int>(estimate % 60)));
                    // The points take the bar from 10 to 100: 100 of 400 gives 10 + 9000 / 400 =
                    // 32 in whole numbers.
                    m_progress.Position(static_cast<int>(10 + 90 * f / n));
                }
            }
            m_progress.Pump();
            go = !m_progress.Cancelled();
        }
        if (!go) {
            // The transaction must end before the detach, as SQLite will not detach a database
            // that is still in use by one. The same order holds after COMMIT.
            db.ExecuteSQL("ROLLBACK");
            db.ExecuteSQL("DETACH DATABASE old");
            CloseDatabase(&db);
            return false;
        }
        db.ExecuteSQL("COMMIT");
        db.ExecuteSQL("DETACH DATABASE old");
    } catch (const CDBException& e) {
        if (began)
            db.SafeExecuteSQL("ROLLBACK");
        e.Report();
        CloseDatabase(&db);
        return false;
    } catch (const std::bad_alloc&) {
        ReportText(MessageKind::Error, MessageButtons::Ok, "Memoria insufficiente");
        CloseDatabase(&db);
        return false;
    }
    CloseDatabase(&db);
    return true;
}

}  // namespace velmora
