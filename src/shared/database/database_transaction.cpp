#include "shared/database/database_transaction.h"

#include "shared/database/database.h"
#include "shared/database/db_exception.h"

#include <new>

namespace {
int g_savepointCounter = 0;
}

CDatabaseTransaction::CDatabaseTransaction(CDatabase& database)
    : m_database(database), m_name("velmora_tx" + std::to_string(++g_savepointCounter))
{
    m_started = m_database.SafeExecuteSQL("SAVEPOINT " + m_name);
}

CDatabaseTransaction::~CDatabaseTransaction()
{
    Rollback();
}

bool CDatabaseTransaction::Commit()
{
    if (!m_started || m_done)
        return false;
    if (!m_database.SafeExecuteSQL("RELEASE " + m_name)) {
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
    // Undo, then end the savepoint; errors here have nothing left to protect.
    try {
        m_database.ExecuteSQL("ROLLBACK TO " + m_name);
        m_database.ExecuteSQL("RELEASE " + m_name);
    } catch (const CDBException&) {
    } catch (const std::bad_alloc&) {
    }
}
