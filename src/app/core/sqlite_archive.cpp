/*
 * Opens, creates and compacts the SQLite archive and reads or writes its schema version. Open
 * keeps a connection in m_db only after a first query has succeeded; GetVersion, SetVersion and
 * Compact use it and return false without one. CreateEmpty is separate: it works on its own
 * connection and leaves m_db alone, so a new archive must still be opened with Open.
 */
#include "app/core/sqlite_archive.h"

#include "app/core/schema_version.h"

#include <sqlite3.h>

#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// Deleting a [Velmora] row cascades to its coordinates and polar headers, and from the headers to
// their polar points, as long as foreign keys are on for the connection. The indices on the
// referencing columns spare a full table scan for each such delete. [Variabili] has [Nome] as its
// key without regard to case, and SetVersion's upsert depends on that key.
const char* CSqliteArchive::SchemaSql()
{
    return "PRAGMA foreign_keys = ON;"
           "CREATE TABLE [Librerie] ([Codice] INTEGER PRIMARY KEY, [Nome] TEXT COLLATE NOCASE,"
           " [DataImportazione] TEXT);"
           "CREATE TABLE [Velmora] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [Nome] TEXT COLLATE NOCASE,"
           " [Note] TEXT, [MaxWidth] REAL, [MaxWidthSuCorda] REAL, [MaxCamber] REAL, [MaxCamberSuCorda] REAL,"
           " [CodiceLibreria] INTEGER DEFAULT -1, [IdInLibreria] INTEGER DEFAULT 0);"
           "CREATE TABLE [Coordinate] ([Fk_Id_Profilo] INTEGER NOT NULL REFERENCES [Velmora]([Id])"
           " ON DELETE CASCADE, [FlagSopraSotto] INTEGER, [X] REAL, [Y] REAL);"
           "CREATE INDEX [Coordinate_Profilo] ON [Coordinate]([Fk_Id_Profilo]);"
           "CREATE TABLE [PolariHeader] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT,"
           " [Fk_Id_Profilo] INTEGER NOT NULL REFERENCES [Velmora]([Id]) ON DELETE CASCADE, [Re] INTEGER,"
           " [CurvMax] INTEGER, [CurvMaxP] INTEGER, [FlapAngle] INTEGER, [FlapHinge] INTEGER,"
           " [NoMod] INTEGER DEFAULT 1, [NoseBlending] INTEGER, [NoseRadiusR] INTEGER, [SpessMax] INTEGER,"
           " [SpessMaxP] INTEGER, [TEBlending] INTEGER, [TESpess] INTEGER, [XTRInf] INTEGER, [XTRSup] INTEGER);"
           "CREATE INDEX [PolariHeader_Profilo] ON [PolariHeader]([Fk_Id_Profilo]);"
           "CREATE TABLE [PolariCoordinate] ([Fk_Id_Polare] INTEGER NOT NULL REFERENCES [PolariHeader]([Id])"
           " ON DELETE CASCADE, [Alfa] INTEGER, [CL] INTEGER, [CD] INTEGER, [CM] INTEGER);"
           "CREATE INDEX [PolariCoordinate_Polare] ON [PolariCoordinate]([Fk_Id_Polare]);"
           "CREATE TABLE [Variabili] ([Nome] TEXT PRIMARY KEY COLLATE NOCASE, [Valore] TEXT);";
}

CSqliteArchive::~CSqliteArchive()
{
    Close();
}

bool CSqliteArchive::Open(const fs::path& file)
{
    // The previous archive is closed first, so a failed Open leaves no archive open rather than
    // the old one.
    Close();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    // The header is read only by the first statement: a file that is not a database fails here.
    if (!Exec(db, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;")) {
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    return true;
}

void CSqliteArchive::Close()
{
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool CSqliteArchive::GetVersion(std::string& version)
{
    version.clear();
    if (!m_db)
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT [Valore] FROM [Variabili] WHERE [Nome] = ?", -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st, 1, "VersioneDB", -1, SQLITE_STATIC);
    bool found = false;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // The text belongs to the statement, so it is copied before the finalize below. A NULL
        // value counts as found, with an empty version.
        version = t ? reinterpret_cast<const char*>(t) : "";
        found = true;
    }
    sqlite3_finalize(st);
    return found;
}

bool CSqliteArchive::SetVersion(const std::string& version)
{
    if (!m_db)
        return false;
    sqlite3_stmt* st = nullptr;
    // Inserts the row or, where the name already exists, replaces its value, so the same call
    // serves archives with and without a version.
    const char* sql = "INSERT INTO [Variabili] ([Nome], [Valore]) VALUES (?, ?)"
                      " ON CONFLICT([Nome]) DO UPDATE SET [Valore] = excluded.[Valore]";
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st, 1, "VersioneDB", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, version.c_str(), -1, SQLITE_TRANSIENT);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

bool CSqliteArchive::Compact()
{
    // VACUUM rebuilds the whole database file, and SQLite refuses it while a transaction is open.
    return m_db && Exec(m_db, "VACUUM;");
}

// Builds the archive under a temporary name beside the target and renames it once complete, so a
// failure part way leaves an existing file at `file` as it was.
bool CSqliteArchive::CreateEmpty(const fs::path& file)
{
    std::error_code ec;
    fs::path temp = file;
    temp += ".new";
    // A leftover from an interrupted run would already hold the tables and make CREATE TABLE fail.
    fs::remove(temp, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        // One transaction covers the tables and the version row. Exec stops at the first failing
        // statement, and closing the connection then rolls back what was not committed.
        std::string sql = std::string("BEGIN;") + SchemaSql() +
                          "INSERT INTO [Variabili] ([Nome], [Valore]) VALUES ('VersioneDB', '" +
                          kCurrentSchemaVersion + "');COMMIT;";
        ok = Exec(db, sql.c_str());
    }
    // Closed before the rename, so the file is complete and no longer in use when it takes its
    // final name.
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    if (ok) {
        fs::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

}  // namespace velmora
