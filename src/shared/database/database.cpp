#include "shared/database/database.h"

#include "shared/database/database_transaction.h"
#include "shared/database/db_exception.h"

#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>

CDatabase* g_pDatabase = nullptr;

namespace {

constexpr int kCannotOpenDatabase = 62677;
constexpr int kCannotCreateArchive = 64210;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kOpenAttempts = 4;

// SQLite's own busy timeout sleeps ever longer, 100 ms a time after the first third of a second.
// A program writing many short transactions holds the archive for all but a millisecond or two
// between its commits, so a reader waking ten times a second can miss every gap until it gives
// up. Short naps over the same span give it each gap's chance.
constexpr auto kBusyNap = std::chrono::milliseconds(1);

int WaitWhileBusy(void*, int calls)
{
    // One wait at a time on a thread: the span starts at the first call of each wait.
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    if (calls == 0)
        started = now;
    else if (now - started >= std::chrono::milliseconds(kBusyTimeoutMs))
        return 0;
    std::this_thread::sleep_for(kBusyNap);
    return 1;
}

class Statement {
public:
    explicit Statement(sqlite3_stmt* s) : m_s(s) {}
    ~Statement() { sqlite3_finalize(m_s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_s; }

private:
    sqlite3_stmt* m_s;
};

}  // namespace

CDatabase::~CDatabase()
{
    Close();
}

void CDatabase::OpenEx(const std::string& connect)
{
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(connect.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw CDBException(rc, message, connect);
    }
    m_db = db;
    m_connect = connect;
    sqlite3_busy_handler(m_db, WaitWhileBusy, nullptr);
    try {
        // Reading the schema proves the file is a database at all; foreign keys carry the
        // cascading deletes of the schema.
        ExecuteSQL("PRAGMA foreign_keys = ON");
        // Another program writing without pause can hold the file past one busy timeout. The
        // schema is read as the probe is prepared, so that is where a held file shows first.
        int step = SQLITE_BUSY;
        for (int attempt = 1; step == SQLITE_BUSY && attempt <= kOpenAttempts; ++attempt) {
            try {
                Statement probe(Prepare("SELECT count(*) FROM sqlite_master", {}));
                step = sqlite3_step(probe.get());
            } catch (const CDBException& e) {
                if (!IsBusyFailure(e.Code()) || attempt == kOpenAttempts)
                    throw;
            }
        }
        if (step != SQLITE_ROW)
            Throw(step, "SELECT count(*) FROM sqlite_master");
    } catch (...) {
        Close();
        throw;
    }
}

void CDatabase::Close()
{
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_connect.clear();
}

void CDatabase::Throw(int code, const std::string& origin) const
{
    m_lastFailure = code;
    throw CDBException(code, m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code), origin);
}

sqlite3_stmt* CDatabase::Prepare(const std::string& sql, const std::vector<CSqlValue>& params) const
{
    if (m_db == nullptr)
        throw CDBException(SQLITE_MISUSE, "Database non aperto", sql);
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        Throw(rc, sql);
    }
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(s)) {
        sqlite3_finalize(s);
        throw CDBException(SQLITE_RANGE, "Numero di parametri errato", sql);
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const auto& v = params[i].value;
        int b = SQLITE_OK;
        if (std::holds_alternative<std::int64_t>(v))
            b = sqlite3_bind_int64(s, at, std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            b = sqlite3_bind_double(s, at, std::get<double>(v));
        else if (std::holds_alternative<std::string>(v)) {
            const std::string& t = std::get<std::string>(v);
            b = sqlite3_bind_text(s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        } else
            b = sqlite3_bind_null(s, at);
        if (b != SQLITE_OK) {
            sqlite3_finalize(s);
            Throw(b, sql);
        }
    }
    return s;
}

void CDatabase::ExecuteSQL(const std::string& sql, const std::vector<CSqlValue>& params)
{
    Statement s(Prepare(sql, params));
    int rc = sqlite3_step(s.get());
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE)
        Throw(rc, sql);
}

bool CDatabase::SafeExecuteSQL(const std::string& sql, const std::vector<CSqlValue>& params)
{
    try {
        ExecuteSQL(sql, params);
        return true;
    } catch (const CDBException& e) {
        e.Report();
    } catch (const std::bad_alloc&) {
        ReportMemoryException();
    }
    return false;
}

std::int64_t CDatabase::GetLastInsertId() const
{
    return m_db != nullptr ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::string ConnectAccessDatabase(const std::filesystem::path& file)
{
    return file.string();
}

bool OpenAccessDatabase(CDatabase* database, const std::filesystem::path& file)
{
    bool opened = false;
    try {
        database->OpenEx(ConnectAccessDatabase(file));
        opened = database->IsOpen();
    } catch (const CDBException&) {
    } catch (const std::bad_alloc&) {
    }
    if (!opened) {
        velmora::ReportText(velmora::MessageKind::Warning, velmora::MessageButtons::Ok,
                            velmora::LoadString(kCannotOpenDatabase) + file.string(), kCannotOpenDatabase);
    }
    return opened;
}

void CloseDatabase(CDatabase* database)
{
    if (database != nullptr && database->IsOpen())
        database->Close();
}

std::filesystem::path ArchiveSchemaScript()
{
    return velmora::ProgramFolder() / "archive" / "schema.sql";
}

bool CreateEmptyArchive(const std::filesystem::path& file, const std::filesystem::path& schemaScript)
{
    const auto fail = [&](const std::string& why) {
        velmora::ReportError(kCannotCreateArchive, file.string().c_str(), why.c_str());
        return false;
    };
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        return fail("il file esiste gia'");
    std::ifstream in(schemaScript, std::ios::binary);
    if (!in)
        return fail("schema mancante: " + schemaScript.string());
    std::stringstream script;
    script << in.rdbuf();

    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    std::filesystem::remove(temp, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        char* message = nullptr;
        rc = sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            error = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    } else {
        error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    if (sqlite3_close(db) != SQLITE_OK && error.empty())
        error = "chiusura fallita";
    if (!error.empty()) {
        std::filesystem::remove(temp, ec);
        return fail(error);
    }
    // A hard link puts the finished file in place only when no file of that name appeared
    // meanwhile; the temporary name then goes. Folders without hard links get a rename.
    std::filesystem::create_hard_link(temp, file, ec);
    if (!ec) {
        std::filesystem::remove(temp, ec);
        return true;
    }
    if (ec != std::errc::file_exists && !std::filesystem::exists(file)) {
        std::filesystem::rename(temp, file, ec);
        if (!ec)
            return true;
    }
    std::filesystem::remove(temp, ec);
    return fail(std::filesystem::exists(file) ? "il file esiste gia'" : "impossibile scrivere il file");
}
