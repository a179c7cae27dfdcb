/*
 * Copies named sections between two open databases and can carry their polars along. CopySections
 * stores the sections first and notes each stored one as a pair of source id and new id; the polar
 * phase then walks those pairs, because a polar header needs the new id of its section. Both
 * phases share one transaction on the destination. MoveSections runs that copy first, then uses
 * the noted source ids to delete from the source in a second transaction.
 */
#include "archive/library_copy.h"

#include "archive/libraries.h"

#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/db_exception.h"
#include "shared/section/profilo.h"

#include <sqlite3.h>

namespace velmora {
namespace {

constexpr int kTextSections = 62682;
constexpr int kTextPolars = 62683;

// Each name gets a leading comma, so the list can follow a first column in both the SELECT and the
// INSERT: names A and B give ", [A], [B]".
std::string HeaderColumns()
{
    std::string out;
    for (const auto& c : kPolarHeaderColumns)
        out += ", [" + c + "]";
    return out;
}

// The polars of `sourceId` copied to `newId`: each header's id read back from its insert.
bool CopyPolars(CDatabase& source, CDatabase& destination, long sourceId, long newId)
{
    const std::string columns = HeaderColumns();
    std::string marks;
    // One mark per header column; the INSERT text supplies the extra first mark for the section
    // id.
    for (size_t i = 0; i < kPolarHeaderColumns.size(); ++i)
        marks += ", ?";
    sqlite3_stmt* headers = source.Prepare("SELECT [Id]" + columns + " FROM [PolariHeader] WHERE [Fk_Id_Profilo] = ? "
                                           "ORDER BY [Id]",
                                           {sourceId});
    sqlite3_stmt* points = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* point = nullptr;
    const int columnCount = static_cast<int>(kPolarHeaderColumns.size());
    int rc = SQLITE_OK;
    // The statements are raw handles, so they must be finalized before Throw leaves the function.
    // Finalizing a null statement does nothing, which lets this serve a failure while only some of
    // them are prepared.
    auto fail = [&](int code, const char* what) {
        sqlite3_finalize(headers);
        sqlite3_finalize(points);
        sqlite3_finalize(header);
        sqlite3_finalize(point);
        destination.Throw(code, what);
    };
    rc = sqlite3_prepare_v2(destination.Handle(),
                            ("INSERT INTO [PolariHeader] ([Fk_Id_Profilo]" + columns + ") VALUES (?" + marks + ")").c_str(),
                            -1, &header, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(destination.Handle(),
                                "INSERT INTO [PolariCoordinate] ([Fk_Id_Polare], [Alfa], [CL], [CD], [CM]) "
                                "VALUES (?, ?, ?, ?, ?)",
                                -1, &point, nullptr);
    // Points have no order column in this query, so the rowid order is what keeps them in sequence
    // in the copy.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(source.Handle(),
                                "SELECT [Alfa], [CL], [CD], [CM] FROM [PolariCoordinate] WHERE [Fk_Id_Polare] = ? "
                                "ORDER BY rowid",
                                -1, &points, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, "prepare");
    while ((rc = sqlite3_step(headers)) == SQLITE_ROW) {
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(header);
        sqlite3_bind_int64(header, 1, newId);
        // Both indexes skip the id in front: result column 0 is the source [Id] and parameter 1 is
        // newId, so c = 0 reads column 1 and binds parameter 2. Binding the value itself keeps its
        // SQLite type, NULL included.
        for (int c = 0; c < columnCount; ++c)
            sqlite3_bind_value(header, c + 2, sqlite3_column_value(headers, c + 1));
        if ((rc = sqlite3_step(header)) != SQLITE_DONE)
            fail(rc, "INSERT INTO [PolariHeader]");
        // Read before any point is inserted, since each point insert on this connection changes
        // the last rowid.
        const sqlite3_int64 polarId = sqlite3_last_insert_rowid(destination.Handle());
        sqlite3_reset(points);
        sqlite3_bind_int64(points, 1, sqlite3_column_int64(headers, 0));
        while ((rc = sqlite3_step(points)) == SQLITE_ROW) {
            sqlite3_reset(point);
            sqlite3_bind_int64(point, 1, polarId);
            for (int c = 0; c < 4; ++c)
                sqlite3_bind_value(point, c + 2, sqlite3_column_value(points, c));
            if ((rc = sqlite3_step(point)) != SQLITE_DONE)
                fail(rc, "INSERT INTO [PolariCoordinate]");
        }
        // The loop also ends on an error, so only SQLITE_DONE means that all the points were read.
        if (rc != SQLITE_DONE)
            fail(rc, "SELECT FROM [PolariCoordinate]");
    }
    if (rc != SQLITE_DONE)
        fail(rc, "SELECT FROM [PolariHeader]");
    sqlite3_finalize(headers);
    sqlite3_finalize(points);
    sqlite3_finalize(header);
    sqlite3_finalize(point);
    return true;
}

}  // namespace

CCopyResult CopySections(CDatabase& source, CDatabase& destination, const std::vector<std::string>& names,
                         ClashPolicy policy, bool withPolars, ICopyProgress* progress)
{
    CCopyResult result;
    CDatabaseTransaction transaction(destination);
    if (!transaction.Started())
        return result;
    bool ok = true;
    const int total = static_cast<int>(names.size());
    if (progress)
        progress->Phase(kTextSections);
    int processed = 0;
    for (const auto& name : names) {
        if (!ok || result.stopped)
            break;
        CProfilo section;
        bool take = false;
        switch (policy) {
        case ClashPolicy::Overwrite:
            // The source is loaded before anything is deleted, so a name the source lacks leaves
            // the destination's section of that name alone.
            take = section.LoadByName(name, false, &source);
            if (take)
                CProfilo::DeleteByName(name, &destination);
            break;
        case ClashPolicy::LeaveOut: {
            CProfilo present;
            // The source is read only when the destination has no section of this name.
            take = !present.LoadByName(name, true, &destination) && section.LoadByName(name, false, &source);
            break;
        }
        case ClashPolicy::Rename:
            take = section.LoadByName(name, false, &source);
            break;
        }
        if (take) {
            // The source id is kept before it is overwritten: -1 marks the section as not yet
            // stored, and after Save m_id holds the id in the destination.
            const long sourceId = section.m_id;
            section.m_id = -1;
            ok = section.Save(-1, 0, &destination);
            if (ok) {
                // The two lists grow together, so index i names the same section in both; the
                // polar phase relies on this.
                result.sourceIds.push_back(sourceId);
                result.newIds.push_back(section.m_id);
            }
        }
        // Passed-over names count too, so the steps reach the total. With three names of which one
        // is passed over, this phase goes up to 3 of 3 and the polar phase up to 2 of 2.
        ++processed;
        if (progress && !progress->Step(processed, total))
            result.stopped = true;
    }
    if (ok && withPolars && !result.stopped) {
        if (progress)
            progress->Phase(kTextPolars);
        try {
            for (size_t i = 0; i < result.sourceIds.size() && !result.stopped; ++i) {
                CopyPolars(source, destination, result.sourceIds[i], result.newIds[i]);
                if (progress && !progress->Step(static_cast<int>(i) + 1, static_cast<int>(result.sourceIds.size())))
                    result.stopped = true;
            }
        } catch (const CDBException& e) {
            e.Report();
            ok = false;
        }
    }
    // Nothing stays written after a STOP, so the ids are cleared as well; the new ones would name
    // rows that no longer exist.
    if (result.stopped) {
        transaction.Rollback();
        result.sourceIds.clear();
        result.newIds.clear();
        return result;
    }
    // A failed store also reaches this commit: the sections stored before it are kept, with
    // committed true and completed false. MoveSections tests completed, so it then deletes
    // nothing.
    result.committed = transaction.Commit();
    result.completed = result.committed && ok;
    if (!result.committed) {
        result.sourceIds.clear();
        result.newIds.clear();
    }
    return result;
}

CCopyResult MoveSections(CDatabase& source, CDatabase& destination, const std::vector<std::string>& names,
                         ClashPolicy policy, bool withPolars, ICopyProgress* progress, bool* deleted)
{
    CCopyResult result = CopySections(source, destination, names, policy, withPolars, progress);
    bool all = true;
    if (result.completed) {
        CDatabaseTransaction transaction(source);
        // The copy is already committed here, so a failed deletion leaves the sections in both
        // databases. After the first failure the short circuit skips the remaining deletions and
        // the commit.
        for (long id : result.sourceIds)
            all = all && source.SafeExecuteSQL("DELETE FROM [Velmora] WHERE [Id] = ?", {id});
        all = all && transaction.Commit();
    }
    if (deleted)
        *deleted = result.completed && all;
    return result;
}

}  // namespace velmora
