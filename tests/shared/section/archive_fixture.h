// A new, empty archive of the current schema in a temporary folder, opened as the program's
// archive connection for one test, with every report recorded.
#pragma once

#include "shared/database/database.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace velmora::test {

inline std::filesystem::path SchemaScript()
{
    return OutputDir() / "archive" / "schema.sql";
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateEmptyArchive(ArchivePath(), SchemaScript()));
        ASSERT_TRUE(OpenAccessDatabase(&m_db, ArchivePath()));
        m_previous = g_pDatabase;
        g_pDatabase = &m_db;
    }
    void TearDown() override
    {
        g_pDatabase = m_previous;
        CloseDatabase(&m_db);
    }

    std::filesystem::path ArchivePath() const { return m_dir / "Velmora.mdb"; }

    // The first column of the first row of a query, as text (empty for none or NULL).
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        sqlite3_stmt* s = m_db.Prepare(sql, {});
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    long long Number(const std::string& sql)
    {
        const std::string t = Scalar(sql);
        return t.empty() ? 0 : std::stoll(t);
    }

    RecordingReporter m_reporter;
    TempDir m_dir;
    CDatabase m_db;
    CDatabase* m_previous = nullptr;
};

}  // namespace velmora::test
