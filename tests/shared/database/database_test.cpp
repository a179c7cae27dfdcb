/*
 * Checks the archive database from file creation up to the table classes. The first tests create
 * and open files in a temporary folder and look at the messages reported on failure. The others
 * run on the fixture's open archive, m_db, and its message recorder, m_reporter: they change rows
 * through a table class or raw SQL, then often read the result back with Scalar or Number, which
 * do not depend on the recordset under test. Rules kept by the database itself, such as the
 * removal of a library's sections, are driven by raw statements alone.
 */
#include "shared/section/archive_fixture.h"

#include "shared/database/combo_box_target.h"
#include "shared/database/database_transaction.h"
#include "shared/database/table_count.h"
#include "shared/database/table_librerie.h"
#include "shared/database/table_variabili.h"
#include "shared/database/table_velmora.h"

#include "platform/string_table.h"

#include <utility>
#include <vector>

namespace velmora::test {
namespace {

// Takes the place of a combo box and keeps each entry as a pair of text and data. AddString
// returns the index that SetItemData expects, and the data stays 0 until it is set.
struct RecordingCombo : CComboBoxTarget {
    std::vector<std::pair<std::string, long>> items;
    void ResetContent() override { items.clear(); }
    int AddString(const std::string& text) override
    {
        items.emplace_back(text, 0);
        return static_cast<int>(items.size()) - 1;
    }
    void SetItemData(int index, long data) override { items[static_cast<size_t>(index)].second = data; }
};

TEST(ArchiveFile, NewArchiveHasTheSchemaAndTheVersion)
{
    RecordingReporter reporter;
    TempDir dir;
    const auto file = dir / "Velmora.mdb";
    ASSERT_TRUE(CreateEmptyArchive(file, SchemaScript()));
    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, file));
    CTableVariabili vars(&db);
    std::string version;
    ASSERT_TRUE(vars.GetValue("VersioneDB", version));
    // The trailing blank is part of the stored value, so a comparison with "2.1" would fail.
    EXPECT_EQ(version, "2.1 ");
    CTableCount count(&db);
    for (const char* table : {"Velmora", "Coordinate", "Librerie", "PolariHeader", "PolariCoordinate"})
        EXPECT_EQ(count.Count(table, ""), 0) << table;
    // Count also returns 0 when its query fails, so the zeros above prove that the tables exist
    // only together with an empty reporter.
    EXPECT_TRUE(reporter.Empty());
    // No temporary file is left beside it, and an existing file is never replaced.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_FALSE(CreateEmptyArchive(file, SchemaScript()));
    EXPECT_TRUE(reporter.HasId(64210));
}

TEST(ArchiveFile, MissingSchemaLeavesNoFile)
{
    RecordingReporter reporter;
    TempDir dir;
    EXPECT_FALSE(CreateEmptyArchive(dir / "Velmora.mdb", dir / "none.sql"));
    // A missing schema script is reported under the same number as an existing target file.
    EXPECT_TRUE(reporter.HasId(64210));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ArchiveFile, OpeningAMissingOrForeignFileShows62677WithTheName)
{
    RecordingReporter reporter;
    TempDir dir;
    CDatabase db;
    EXPECT_FALSE(OpenAccessDatabase(&db, dir / "none.mdb"));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].id, 62677);
    EXPECT_EQ(reporter.Messages()[0].text, "Impossibile aprire il database " + (dir / "none.mdb").string());
    // Opening must not create the file as a side effect, or a mistyped path would leave a new file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mdb"));
    // The length of 20 is given because the text starts with a NUL: without it the string would
    // end at once and be empty. It counts 4 leading bytes, 15 characters and the closing NUL.
    dir.Write("access.mdb", std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(2000, 'x'));
    EXPECT_FALSE(OpenAccessDatabase(&db, dir / "access.mdb"));
    EXPECT_EQ(reporter.Count(), 2u);
    EXPECT_FALSE(db.IsOpen());
}

TEST(QuoteSqlText, DoublesEveryApostrophe)
{
    EXPECT_EQ(CMioRecordset::QuoteSqlText("l'ala d'oro"), "l''ala d''oro");
    // The wildcards % and _ and the backslash itself get a backslash in front, while the bracket
    // stays as it is.
    EXPECT_EQ(CMioRecordset::EscapeLike("50%_a\\b[c"), "50\\%\\_a\\\\b[c");
    // LIKE would stop at a NUL and match whatever follows: the text ends there.
    EXPECT_EQ(CMioRecordset::EscapeLike(std::string("ab\0%cd", 6)), "ab");
}

TEST(FilterReal, WritesSixDecimals)
{
    // 11.9000004 written with "%lf" is 11.900000.
    EXPECT_EQ(CMioRecordset::FilterReal(11.9000004), 11.9);
    // Rounding may leave a negative zero here, which compares equal to 0.0, so the check does not
    // depend on the sign.
    EXPECT_EQ(CMioRecordset::FilterReal(-0.0000004), 0.0);
}

using Recordset = ArchiveTest;

TEST_F(Recordset, AddEditDeleteRequeryAndMove)
{
    CTableVelmora t(&m_db);
    // The names go in out of order, so reading A, B, C later shows that the sort was applied and
    // not the order of insertion.
    for (const char* name : {"B", "A", "C"}) {
        ASSERT_TRUE(t.SafeAddNew());
        t.m_Nome = name;
        t.m_CodiceLibreria = -1;
        ASSERT_TRUE(t.SafeUpdate());
        EXPECT_EQ(t.GetLastInsertId(), Number("SELECT max(Id) FROM Velmora"));
    }
    t.m_strSort = "[Nome]";
    ASSERT_TRUE(t.SafeOpen());
    ASSERT_FALSE(t.IsEOF());
    EXPECT_EQ(t.m_Nome, "A");
    ASSERT_TRUE(t.SafeEdit());
    t.m_Note = "first";
    ASSERT_TRUE(t.SafeUpdate());
    t.MoveNext();
    EXPECT_EQ(t.m_Nome, "B");
    ASSERT_TRUE(t.SafeDelete());
    // After a delete the cursor still stands on the removed row, so a move is needed before the
    // fields are read again.
    t.MoveNext();
    EXPECT_EQ(t.m_Nome, "C");
    t.MovePrev();  // passes over the deleted row
    EXPECT_EQ(t.m_Nome, "A");
    EXPECT_EQ(t.m_Note, "first");
    t.MoveNext();
    t.MoveNext();
    EXPECT_TRUE(t.IsEOF());
    ASSERT_TRUE(t.SafeRequery());
    // The requery reads the rows afresh, so the deleted one is gone from the count: A and C
    // remain.
    EXPECT_EQ(t.GetRecordCount(), 2);
    t.Close();
    EXPECT_EQ(Scalar("SELECT Note FROM Velmora WHERE Nome = 'A'"), "first");
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(Recordset, SafeOperationsReportDatabaseErrorsAndReturnFalse)
{
    CTableVelmora t(&m_db);
    t.m_strFilter = "[NoSuchColumn] = 1";
    EXPECT_FALSE(t.SafeOpen());
    // The engine's text, then its state and the statement.
    ASSERT_EQ(m_reporter.Count(), 2u);
    EXPECT_NE(m_reporter.Messages()[0].text.find("NoSuchColumn"), std::string::npos);
    EXPECT_EQ(m_reporter.Messages()[0].kind, MessageKind::Warning);
    EXPECT_NE(m_reporter.Messages()[1].text.find("SELECT"), std::string::npos);
    // Cleared so that the check after SafeEdit and SafeUpdate sees only their own messages.
    m_reporter.Clear();
    EXPECT_FALSE(t.SafeEdit());  // no current row
    EXPECT_FALSE(t.SafeUpdate());
    EXPECT_FALSE(m_reporter.Empty());
    // A value the column cannot hold is refused by the schema.
    m_reporter.Clear();
    ASSERT_TRUE(t.SafeAddNew());
    t.m_CodiceLibreria = 40000;
    EXPECT_FALSE(t.SafeUpdate());
    // The refused update must leave nothing behind, not even a partly filled row.
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 0);
}

TEST_F(Recordset, ExistenceAndDeleteHelpers)
{
    CTableVelmora t(&m_db);
    ASSERT_TRUE(t.SafeAddNew());
    t.m_Nome = "Clark Y";
    t.m_IdInLibreria = 7;
    ASSERT_TRUE(t.SafeUpdate());
    const long id = static_cast<long>(t.GetLastInsertId());
    EXPECT_TRUE(t.ExistsById(id));
    EXPECT_EQ(t.m_Nome, "Clark Y");
    EXPECT_TRUE(t.ExistsByText("Nome", "CLARK y"));  // names compare without regard to case
    EXPECT_FALSE(t.ExistsByText("Nome", "Clark"));
    // Set between brackets, this text would close the first one and read [Nome] = 1 OR [Nome],
    // turning a column name into a condition.
    EXPECT_FALSE(t.ExistsByText("Nome] = 1 OR [Nome", "x"));  // no SQL in a column name
    EXPECT_TRUE(t.ExistsByLong("IdInLibreria", 7));
    // Deleting reports false when no row matches, so the row with 7 is still there for the next
    // call.
    EXPECT_FALSE(t.DeleteByLong("IdInLibreria", 8));
    EXPECT_TRUE(t.DeleteById(id));
    EXPECT_FALSE(t.ExistsById(id));
    // A filter left over from a lookup would silently narrow the next open of the same object.
    EXPECT_TRUE(t.m_strFilter.empty());
}

// A transaction that reaches the end of its scope without Commit is undone by its destructor. The
// inner one takes back only 'b', and the outer commit keeps 'a', which gives the count of 1. In
// the second block the whole DELETE is undone, so the version row is back.
TEST_F(Recordset, TransactionsUndoUnlessCommitted)
{
    {
        CDatabaseTransaction outer(m_db);
        ASSERT_TRUE(outer.Started());
        m_db.ExecuteSQL("INSERT INTO Variabili (Nome, Valore) VALUES ('a', '1')");
        {
            CDatabaseTransaction inner(m_db);
            m_db.ExecuteSQL("INSERT INTO Variabili (Nome, Valore) VALUES ('b', '2')");
        }  // inner undone
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(Number("SELECT count(*) FROM Variabili WHERE Nome IN ('a', 'b')"), 1);
    {
        CDatabaseTransaction t(m_db);
        m_db.ExecuteSQL("DELETE FROM Variabili");
    }
    EXPECT_EQ(Scalar("SELECT Valore FROM Variabili WHERE Nome = 'VersioneDB'"), "2.1 ");
}

TEST_F(Recordset, VariabiliValues)
{
    CTableVariabili v(&m_db);
    EXPECT_TRUE(v.SetValue("Contatore", "42 pezzi"));
    int n = -1;
    // The lookup ignores case, and the number is taken from the start of the text: "42 pezzi"
    // gives 42.
    EXPECT_TRUE(v.GetValueInt("contatore", n));
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(v.SetValue("Contatore", "x"));
    EXPECT_TRUE(v.GetValueInt("Contatore", n));
    // The variable exists, so the call succeeds although "x" holds no number; the 0 alone does not
    // tell this from a missing name, only the return value does.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Variabili WHERE Nome = 'Contatore'"), 1);
    std::string text = "old";
    EXPECT_FALSE(v.GetValue("Missing", text));
    // A failed read clears the output instead of leaving the old value in it.
    EXPECT_EQ(text, "");
    n = 5;
    EXPECT_FALSE(v.GetValueInt("Missing", n));
    EXPECT_EQ(n, 0);
    // A name with an apostrophe is only data.
    EXPECT_TRUE(v.SetValue("it's", "ok"));
    EXPECT_TRUE(v.GetValue("it's", text));
    EXPECT_EQ(text, "ok");
}

TEST_F(Recordset, CountsWithBoundValues)
{
    // In raw SQL the apostrophe must be doubled, so the stored name is c'd. The bound value in the
    // count below is written with a single one, because it never becomes part of the statement.
    m_db.ExecuteSQL("INSERT INTO Velmora (Nome, CodiceLibreria) VALUES ('a', -1), ('b', 3), ('c''d', 3)");
    CTableCount count(&m_db);
    EXPECT_EQ(count.Count("Velmora", ""), 3);
    EXPECT_EQ(count.Count("[Velmora]", "[CodiceLibreria] = ?", {3}), 2);
    EXPECT_EQ(count.Count("Velmora", "[Nome] = ?", {"c'd"}), 1);
    EXPECT_TRUE(m_reporter.Empty());
    EXPECT_EQ(count.Count("Velmora; DROP TABLE Velmora", ""), 0);
    EXPECT_EQ(count.Count("Velmora", "[Nope] = 1"), 0);
    EXPECT_FALSE(m_reporter.Empty());
    // The count of 3 shows that the table survived the name with a second statement in it; a zero
    // from Count alone would not.
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 3);
}

TEST_F(Recordset, LibrariesAddOnceAndListInCodeOrder)
{
    CTableLibrerie lib(&m_db);
    EXPECT_TRUE(lib.AddIfMissing(5, "Selig"));
    EXPECT_TRUE(lib.AddIfMissing(2, "Eppler's"));
    // The code decides whether a library is already there. The call still returns true, as the
    // library is present afterwards, but adds no row.
    EXPECT_TRUE(lib.AddIfMissing(5, "selig"));
    EXPECT_EQ(Number("SELECT count(*) FROM Librerie"), 2);
    // Only the length is checked, because the value depends on the clock; 19 characters fit the
    // form YYYY-MM-DD HH:MM:SS.
    EXPECT_EQ(Scalar("SELECT length(DataImportazione) FROM Librerie WHERE Codice = 5"), "19");
    m_db.ExecuteSQL("INSERT INTO Librerie (Codice, Nome) VALUES (0, 'base')");
    RecordingCombo combo;
    lib.FillCombo(combo);
    // Three rows are stored, but the one with code 0 is not offered. Code 2 comes first although 5
    // was added before it, and the item data carries the code.
    ASSERT_EQ(combo.items.size(), 2u);
    EXPECT_EQ(combo.items[0], std::make_pair(std::string("i velmora della libreria N.2"), 2L));
    EXPECT_EQ(combo.items[1].second, 5);
}

// Two rows share code 4. Removing 'x' leaves 'y' with that code, so all three sections stay;
// removing 'y' takes 'l1' and 'l2' away and leaves 'u'.
TEST_F(Recordset, DeletingTheLastRowOfALibraryRemovesItsSections)
{
    m_db.ExecuteSQL("INSERT INTO Librerie (Codice, Nome) VALUES (4, 'x'), (4, 'y'), (-1, 'mine')");
    m_db.ExecuteSQL("INSERT INTO Velmora (Nome, CodiceLibreria) VALUES ('l1', 4), ('l2', 4), ('u', -1)");
    m_db.ExecuteSQL("DELETE FROM Librerie WHERE Nome = 'x'");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 3);
    m_db.ExecuteSQL("DELETE FROM Librerie WHERE Nome = 'y'");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
    // Codes of 0 and below never take sections with them.
    m_db.ExecuteSQL("DELETE FROM Librerie WHERE Codice = -1");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
}

}  // namespace
}  // namespace velmora::test
