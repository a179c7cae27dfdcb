// One prepared statement of the archive layer, run many times with bound values: the library
// import, copies and conversions insert row by row through one of these. Throws CDBException.
#pragma once

#include "shared/database/database.h"
#include "shared/database/sql_value.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace velmora {

class CPreparedStatement {
public:
    CPreparedStatement(CDatabase& db, const std::string& sql) : m_db(db), m_sql(sql)
    {
        const int rc = sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &m_s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_s);
            m_s = nullptr;
            db.Throw(rc, sql);
        }
    }
    ~CPreparedStatement() { sqlite3_finalize(m_s); }
    CPreparedStatement(const CPreparedStatement&) = delete;
    CPreparedStatement& operator=(const CPreparedStatement&) = delete;

    sqlite3_stmt* Get() { return m_s; }

    // Binds the values in order (a missing one as NULL) and runs the statement once.
    void Run(const std::vector<CSqlValue>& values)
    {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            const auto& v = values[i].value;
            if (auto n = std::get_if<std::int64_t>(&v))
                sqlite3_bind_int64(m_s, at, *n);
            else if (auto d = std::get_if<double>(&v))
                sqlite3_bind_double(m_s, at, *d);
            else if (auto t = std::get_if<std::string>(&v))
                sqlite3_bind_text(m_s, at, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(m_s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            m_db.Throw(rc, m_sql);
    }

private:
    CDatabase& m_db;
    std::string m_sql;
    sqlite3_stmt* m_s = nullptr;
};

}  // namespace velmora
