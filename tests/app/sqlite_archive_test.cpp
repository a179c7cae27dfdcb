/*
 * Runs the archive class against real files in a temporary folder: creation, version access,
 * refusal of unusable files and compaction. The tests that need an archive build it with
 * CreateEmpty and then call Open before reading, changing or compacting it.
 */
#include "app/core/sqlite_archive.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velmora {
namespace {

TEST(SqliteArchive, EmptyArchiveHasTheCurrentSchema)
{
    test::TempDir dir;
    CSqliteArchive a;
    ASSERT_TRUE(a.CreateEmpty(dir / "Velmora.mdb"));
    // The file with the .new ending must be gone once creation has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir / "Velmora.mdb.new"));
    ASSERT_TRUE(a.Open(dir / "Velmora.mdb"));
    std::string v;
    ASSERT_TRUE(a.GetVersion(v));
    EXPECT_EQ(v, "2.1 ");
    ASSERT_TRUE(a.SetVersion("2.2 "));
    ASSERT_TRUE(a.GetVersion(v));
    EXPECT_EQ(v, "2.2 ");
}

TEST(SqliteArchive, RefusesMissingAndForeignFiles)
{
    test::TempDir dir;
    CSqliteArchive a;
    EXPECT_FALSE(a.Open(dir / "none.mdb"));
    // These bytes do not begin with SQLite's file header, so the file exists but is no database.
    dir.Write("bad.mdb", std::string(4096, 'x'));
    EXPECT_FALSE(a.Open(dir / "bad.mdb"));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(dir.Read("bad.mdb"), std::string(4096, 'x'));  // left as it was
}

TEST(SqliteArchive, CompactionGivesBackFreePages)
{
    test::TempDir dir;
    CSqliteArchive a;
    ASSERT_TRUE(a.CreateEmpty(dir / "a.mdb"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "a.mdb").c_str(), &db), SQLITE_OK);
        // About 4 MB of rows are written and deleted again. SQLite keeps the emptied pages in the
        // file, which gives Compact something to return.
        sqlite3_exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000)"
                         " INSERT INTO [Velmora]([Nome],[Note]) SELECT 'S'||i, printf('%.200c','x') FROM n;"
                         " COMMIT; DELETE FROM [Velmora];", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto before = std::filesystem::file_size(dir / "a.mdb");
    ASSERT_TRUE(a.Open(dir / "a.mdb"));
    ASSERT_TRUE(a.Compact());
    a.Close();
    // The new size must be under a quarter of the old one, so a token reduction does not pass.
    EXPECT_LT(std::filesystem::file_size(dir / "a.mdb") * 4, before);
}

}  // namespace
}  // namespace velmora
