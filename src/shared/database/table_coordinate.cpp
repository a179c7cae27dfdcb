/*
 * Writes the points of one section's two surfaces inside one transaction, through a single
 * prepared insert that is rebound for each point. The checks come before the transaction starts,
 * so a refused call changes nothing. After that a database error or lack of memory ends in a
 * rollback, and otherwise the result is that of the commit.
 */
#include "shared/database/table_coordinate.h"

#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/db_exception.h"
#include "shared/geometry/point_array.h"

#include <sqlite3.h>

#include <new>

std::vector<CMioRecordset::CFieldBinding> CTableCoordinate::Fields()
{
    return {{"Fk_Id_Profilo", FieldType::Long, &m_Fk_Id_Profilo, false},
            {"FlagSopraSotto", FieldType::Byte, &m_FlagSopraSotto, false},
            {"X", FieldType::Single, &m_X, false},
            {"Y", FieldType::Single, &m_Y, false}};
}

bool CTableCoordinate::ReplacePoints(long sectionId, const CPointArray& upper, const CPointArray& lower,
                                     bool keepOldRows)
{
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen())
        return false;
    if (upper.IsEmpty() && lower.IsEmpty())
        return false;
    CDatabaseTransaction transaction(*m_pDatabase);
    if (!transaction.Started())
        return false;
    try {
        if (!keepOldRows)
            m_pDatabase->ExecuteSQL("DELETE FROM [Coordinate] WHERE [Fk_Id_Profilo] = ?", {sectionId});
        const std::string sql =
            "INSERT INTO [Coordinate] ([Fk_Id_Profilo], [FlagSopraSotto], [X], [Y]) VALUES (?, ?, ?, ?)";
        // The zeros only fill the placeholders. The section id in parameter 1 stays bound for all
        // rows, since sqlite3_reset keeps bindings.
        sqlite3_stmt* s = m_pDatabase->Prepare(sql, {sectionId, 0, 0.0, 0.0});
        const auto insert = [&](const CPointArray& points, int flag) {
            for (int i = 0; i < points.GetSize(); ++i) {
                const CPenPoint* p = points.GetAt(i);
                sqlite3_bind_int(s, 2, flag);
                // The trip through float drops the extra digits: 0.1 is stored as about
                // 0.10000000149.
                sqlite3_bind_double(s, 3, static_cast<double>(static_cast<float>(p->x)));
                sqlite3_bind_double(s, 4, static_cast<double>(static_cast<float>(p->y)));
                const int rc = sqlite3_step(s);
                sqlite3_reset(s);
                if (rc != SQLITE_DONE)
                    return rc;
            }
            return SQLITE_DONE;
        };
        // An empty surface returns SQLITE_DONE without a step, so a section with one surface is
        // still written.
        int rc = insert(upper, 0);
        if (rc == SQLITE_DONE)
            rc = insert(lower, 1);
        // Finalized before Throw, which leaves this block and would skip the release.
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            m_pDatabase->Throw(rc, sql);
    } catch (const CDBException& e) {
        transaction.Rollback();
        e.Report();
        return false;
    } catch (const std::bad_alloc&) {
        transaction.Rollback();
        ReportMemoryException();
        return false;
    }
    return transaction.Commit();
}
