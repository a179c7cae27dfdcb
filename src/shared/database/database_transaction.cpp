#include "shared/database/database_transaction.h"

#include "shared/database/database.h"
#include "shared/database/db_exception.h"

#include <sqlite3.h>

#include <chrono>
#include <new>
#include <random>
#include <thread>

namespace {

int g_savepointCounter = 0;
// Each attempt already waits up to the connection's busy timeout for the lock; these attempts
// cover a writer that holds it longer, or a lock lost at COMMIT.
constexpr int kBusyAttempts = 8;

bool InTransaction(CDatabase& database)
{
    return database.Handle() != nullptr && sqlite3_get_autocommit(database.Handle()) == 0;
}

}  // namespace

CDatabaseTransaction::CDatabaseTransaction(CDatabase& database) : m_database(database)
{
    if (InTransaction(m_database)) {
        m_name = "velmora_tx" + std::to_string(++g_savepointCounter);
        m_started = m_database.SafeExecuteSQL("SAVEPOINT " + m_name);
    } else {
        m_started = m_database.SafeExecuteSQL("BEGIN IMMEDIATE");
    }
}

CDatabaseTransaction::~CDatabaseTransaction()
{
    Rollback();
}

bool CDatabaseTransaction::Commit()
{
    if (!m_started || m_done)
        return false;
    if (!m_database.SafeExecuteSQL(m_name.empty() ? "COMMIT" : "RELEASE " + m_name)) {
        Rollback();
        return false;
    }
    m_done = true;
    return true;
}

void CDatabaseTransaction::Rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    // Undo, then end the savepoint; errors here have nothing left to protect. A failed COMMIT
    // may already have ended the transaction itself.
    const int failure = m_database.LastFailure();
    try {
        if (m_name.empty()) {
            if (InTransaction(m_database))
                m_database.ExecuteSQL("ROLLBACK");
        } else {
            m_database.ExecuteSQL("ROLLBACK TO " + m_name);
            m_database.ExecuteSQL("RELEASE " + m_name);
        }
    } catch (const CDBException&) {
    } catch (const std::bad_alloc&) {
    }
    // What made the work fail is what the caller asks about, not the undo.
    if (failure != 0)
        m_database.NoteFailure(failure);
}

bool IsBusyFailure(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsPermanentWriteFailure(int code)
{
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

HeldReports::HeldReports() : m_previous(velmora::SetReporter(this)) {}

HeldReports::~HeldReports()
{
    Release();
    velmora::SetReporter(m_previous);
}

velmora::Answer HeldReports::Report(const velmora::Message& message)
{
    if (message.buttons != velmora::MessageButtons::Ok ||
        (message.kind != velmora::MessageKind::Warning && message.kind != velmora::MessageKind::Error))
        return m_previous != nullptr ? m_previous->Report(message) : velmora::FirstButtonAnswer(message.buttons);
    m_held.push_back(message);
    return velmora::Answer::Ok;
}

void HeldReports::Release()
{
    std::vector<velmora::Message> held;
    held.swap(m_held);
    for (const velmora::Message& m : held) {
        if (m_previous != nullptr)
            m_previous->Report(m);
        else
            velmora::StderrReporter().Report(m);
    }
}

bool RetryWhenBusy(CDatabase& database, const std::function<bool()>& attempt)
{
    if (InTransaction(database))
        return attempt();
    std::minstd_rand jitter(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int n = 1;; ++n) {
        HeldReports held;
        database.ClearLastFailure();
        const bool ok = attempt();
        if (ok || n == kBusyAttempts || !IsBusyFailure(database.LastFailure()))
            return ok;
        held.Discard();
        // The pauses differ, so two programs that met do not meet again in step.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * n + static_cast<int>(jitter() % 50)));
    }
}
