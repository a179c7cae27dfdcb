// Copying and moving sections between two real library files under the three clash policies,
// with polars, and STOP in either phase rolling the destination back.
#include "archive/library_copy.h"
#include "library_test_support.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Asks for a stop at one chosen step of one chosen phase, by returning false from Step. Phase has
// to be called before the first Step, because Step compares against the last phase recorded and
// back() on an empty vector is undefined.
class StopAt : public ICopyProgress {
public:
    StopAt(int phase, int step) : m_phase(phase), m_step(step) {}
    void Phase(int textId) override { phases.push_back(textId); }
    bool Step(int done, int) override { return !(phases.back() == m_phase && done == m_step); }
    std::vector<int> phases;

private:
    int m_phase, m_step;
};

class LibraryCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeLibrary(m_dir / "A.mdb", {{"Uno", 6, 2}, {"Due", 7, 0}, {"Tre", 8, 1}});
        // "Due" is the one name both libraries hold, so every clash in these tests is about it.
        // The sizes differ, 7 in A against 12 in B, which tells whose geometry a row carries, and
        // B's polars start at Re 500, away from those of A.
        MakeLibrary(m_dir / "B.mdb", {{"Due", 12, 1}, {"Altro", 9, 1}}, "2.1 ", 7, "B", 500);
        ASSERT_TRUE(OpenAccessDatabase(&m_a, m_dir / "A.mdb"));
        ASSERT_TRUE(OpenAccessDatabase(&m_b, m_dir / "B.mdb"));
    }
    void TearDown() override
    {
        CloseDatabase(&m_a);
        CloseDatabase(&m_b);
    }
    // Queries the connection the copy itself worked on, so changes left in an open transaction
    // would be seen as well.
    std::string Scalar(CDatabase& db, const std::string& sql)
    {
        std::string out;
        sqlite3_stmt* s = db.Prepare(sql, {});
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // A text to compare before and after: sections with id, name and thickness, polar headers with
    // their section, and the number of polar and section points. The points themselves are only
    // counted.
    std::string Content(CDatabase& db)
    {
        return Scalar(db, "SELECT group_concat(Id || Nome || ':' || MaxWidth, ';') FROM (SELECT * FROM Velmora ORDER BY Id)") +
               "|" + Scalar(db, "SELECT group_concat(Id || '@' || Fk_Id_Profilo || '/' || Re, ';') FROM PolariHeader") + "|" +
               Scalar(db, "SELECT COUNT(*) FROM PolariCoordinate") + "|" + Scalar(db, "SELECT COUNT(*) FROM Coordinate");
    }

    RecordingReporter m_reporter;
    TempDir m_dir;
    CDatabase m_a, m_b;
};

TEST_F(LibraryCopy, OverwriteReplacesTheDestinationRowAndCarriesThePolars)
{
    // Read before the copy, because overwriting has to give a new row with a new id, not change
    // the old one in place.
    const std::string oldId = Scalar(m_b, "SELECT Id FROM Velmora WHERE Nome = 'Due'");
    const CCopyResult r = CopySections(m_a, m_b, {"Uno", "Due"}, ClashPolicy::Overwrite, true);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.sourceIds, (std::vector<long>{1, 2}));
    EXPECT_EQ(Scalar(m_b, "SELECT COUNT(*) FROM Velmora WHERE Nome = 'Due'"), "1");
    EXPECT_NE(Scalar(m_b, "SELECT Id FROM Velmora WHERE Nome = 'Due'"), oldId);
    // MaxWidth is twice the number given to MakeLibrary: 7 in A gives 14, while B's own 12 would
    // give 24.
    EXPECT_NEAR(std::stod(Scalar(m_b, "SELECT MaxWidth FROM Velmora WHERE Nome = 'Due'")), 14.0, 0.01);
    // "Due" had no polars in A: its old polar in B went with the old row, none is written.
    EXPECT_EQ(Scalar(m_b, "SELECT COUNT(*) FROM PolariHeader h JOIN Velmora v ON v.Id = h.Fk_Id_Profilo "
                          "WHERE v.Nome = 'Due'"),
              "0");
    // "Uno" came with its two polars, each with its own 43 points (CL carries A's section id 1).
    EXPECT_EQ(Scalar(m_b, "SELECT group_concat(h.Re || '=' || (SELECT COUNT(*) FROM PolariCoordinate p "
                          "WHERE p.Fk_Id_Polare = h.Id AND p.CL = 100 + (h.Re - 100) / 50)) FROM PolariHeader h "
                          "JOIN Velmora v ON v.Id = h.Fk_Id_Profilo WHERE v.Nome = 'Uno' ORDER BY h.Id"),
              "100=43,150=43");
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(LibraryCopy, LeaveOutPassesOverAClashAndAMoveKeepsThatOneInTheSource)
{
    const std::string kept = Scalar(m_b, "SELECT Id FROM Velmora WHERE Nome = 'Due'");
    bool deleted = false;
    // The polars are not asked for, and the flag reports whether the sections were deleted from
    // the source.
    const CCopyResult r = MoveSections(m_a, m_b, {"Uno", "Due", "Tre"}, ClashPolicy::LeaveOut, false, nullptr, &deleted);
    ASSERT_TRUE(r.completed);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(r.sourceIds, (std::vector<long>{1, 3}));
    // Only sections that were really copied, those in sourceIds, may leave the source. Deleting
    // "Due" too would lose A's version of it, since B kept its own.
    EXPECT_EQ(Scalar(m_a, "SELECT group_concat(Nome) FROM Velmora"), "Due");
    EXPECT_EQ(Scalar(m_b, "SELECT group_concat(Id) FROM Velmora WHERE Nome = 'Due'"), kept);
    // B's two sections plus "Uno" and "Tre".
    EXPECT_EQ(Scalar(m_b, "SELECT COUNT(*) FROM Velmora"), "4");
    // The moved sections' polars left the source with them; no polars were asked for in B.
    EXPECT_EQ(Scalar(m_a, "SELECT COUNT(*) FROM PolariHeader"), "0");
    // B's own two, one each for "Due" and "Altro".
    EXPECT_EQ(Scalar(m_b, "SELECT COUNT(*) FROM PolariHeader"), "2");
}

TEST_F(LibraryCopy, RenameStoresASecondRowUnderAUniqueName)
{
    const CCopyResult r = CopySections(m_a, m_b, {"Due"}, ClashPolicy::Rename, false);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(Scalar(m_b, "SELECT group_concat(Nome) FROM (SELECT Nome FROM Velmora ORDER BY Id)"), "Due,Altro,Due~1");
}

TEST_F(LibraryCopy, StopInEitherPhaseRollsTheDestinationBack)
{
    const std::string a = Content(m_a), b = Content(m_b);
    // One stop in each of the two phases, at step 2, when work has already been done. The second
    // round starts from the same libraries, so it relies on the first having been undone
    // completely.
    for (auto [phase, step] : {std::pair{62682, 2}, std::pair{62683, 2}}) {
        StopAt stop(phase, step);
        // Starts as true so that the check below passes only if the stopped move sets it to false.
        bool deleted = true;
        const CCopyResult r = MoveSections(m_a, m_b, {"Uno", "Due", "Tre"}, ClashPolicy::Overwrite, true, &stop, &deleted);
        EXPECT_TRUE(r.stopped) << phase;
        EXPECT_FALSE(r.committed) << phase;
        EXPECT_FALSE(deleted) << phase;
        EXPECT_EQ(Content(m_b), b) << phase;
        // The source must be whole too: a move that did not commit the destination may not delete
        // anything from A.
        EXPECT_EQ(Content(m_a), a) << phase;
    }
}

}  // namespace
}  // namespace velmora::test
