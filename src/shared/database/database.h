// The connection to one archive file (the main archive Velmora.mdb or a library file).
//
// The file's content is an SQLite 3 database of the archive schema (resources/archive/
// schema.sql). Every connection runs with foreign keys on, so deleting a section removes its
// coordinates and polars, and deleting a polar header removes its points. The connection is
// used on the user-interface thread only.
#pragma once

#include "shared/database/sql_value.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class CDatabase {
public:
    CDatabase() = default;
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Opens an existing archive file read-write. Throws CDBException when the file is missing,
    // is not an SQLite database or cannot be opened.
    void OpenEx(const std::string& connect);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& GetConnect() const { return m_connect; }

    // Runs one statement (no result rows) with its bound parameters; throws CDBException.
    void ExecuteSQL(const std::string& sql, const std::vector<CSqlValue>& params = {});
    // The same, reporting a failure and returning false.
    bool SafeExecuteSQL(const std::string& sql, const std::vector<CSqlValue>& params = {});

    // The rowid of the row the last INSERT on this connection added.
    std::int64_t GetLastInsertId() const;

    // Prepares a statement and binds its parameters; throws CDBException. The caller finalises.
    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<CSqlValue>& params) const;
    [[noreturn]] void Throw(int code, const std::string& origin) const;

    sqlite3* Handle() const { return m_db; }

    // The SQLite result code of the last failure this connection threw (0 when none since
    // ClearLastFailure): tells a lock held by another program from a full disk or a bad file.
    int LastFailure() const { return m_lastFailure; }
    void ClearLastFailure() { m_lastFailure = 0; }
    void NoteFailure(int code) { m_lastFailure = code; }

private:
    sqlite3* m_db = nullptr;
    mutable int m_lastFailure = 0;
    std::string m_connect;
};

// The program's one open archive connection (null while none is open).
extern CDatabase* g_pDatabase;

// The connect text of an archive file: its full file name.
std::string ConnectAccessDatabase(const std::filesystem::path& file);
// Opens the connection on an archive file; on failure shows 62677 with the file name and
// returns false.
bool OpenAccessDatabase(CDatabase* database, const std::filesystem::path& file);
// Closes the connection when it is open.
void CloseDatabase(CDatabase* database);

// Makes a new, empty archive of the current schema at `file` from the schema script. The file
// is written under a temporary name and renamed into place, so a failure leaves no half-made
// archive; an existing file is never replaced (false). Errors are reported.
bool CreateEmptyArchive(const std::filesystem::path& file, const std::filesystem::path& schemaScript);
// The schema script supplied beside the program.
std::filesystem::path ArchiveSchemaScript();
