// Importing library files into a real archive: the list with codes, names and counts, sections
// tagged and kept in place on a re-import, polars copied under the ids read back, refusals, the
// one-transaction rule and deletion of one library's sections only.
#include "archive/libraries.h"
#include "library_test_support.h"

#include "shared/database/table_polari_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velmora::test {
namespace {

class LibraryImport : public ArchiveTest {
protected:
    std::filesystem::path Library() const { return m_dir / "lib.mdb"; }
    std::string Snapshot()
    {
        return Scalar("SELECT group_concat(x, ';') FROM (SELECT v.Id || ':' || v.Nome || ':' || "
                      "IFNULL(v.CodiceLibreria, '') || ':' || IFNULL(v.IdInLibreria, '') || ':' || "
                      "(SELECT COUNT(*) FROM Coordinate c WHERE c.Fk_Id_Profilo = v.Id) AS x FROM Velmora v "
                      "ORDER BY v.Id)") +
               "|" + Scalar("SELECT group_concat(Codice || Nome, ';') FROM Librerie") + "|" +
               Scalar("SELECT COUNT(*) FROM PolariHeader") + "|" + Scalar("SELECT COUNT(*) FROM PolariCoordinate");
    }
};

TEST_F(LibraryImport, SectionsAreTaggedAndListedWithTheirCount)
{
    // A section of the user's own, outside every library.
    CProfilo own = MakeSection("Mio", 5);
    ASSERT_TRUE(own.Save(-1, 0, &m_db));
    MakeLibrary(Library(), {{"Twin", 6}, {"Twin", 12}, {"Solo", 9}});
    EXPECT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported);

    const auto list = ListImportedLibraries(m_db);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].code, 7);
    EXPECT_EQ(list[0].name, "Alianti");
    EXPECT_EQ(list[0].sections, 3);
    // Each library row brings its own geometry, though two share a name.
    EXPECT_NEAR(std::stod(Scalar("SELECT MaxWidth FROM Velmora WHERE CodiceLibreria = 7 AND IdInLibreria = 1")),
                12.0, 0.01);
    EXPECT_NEAR(std::stod(Scalar("SELECT MaxWidth FROM Velmora WHERE CodiceLibreria = 7 AND IdInLibreria = 2")),
                24.0, 0.01);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora WHERE CodiceLibreria = 7 AND IdInLibreria = 3"), 1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Coordinate c JOIN Velmora v ON v.Id = c.Fk_Id_Profilo "
                     "WHERE v.CodiceLibreria = 7"),
              3 * 18);
    EXPECT_TRUE(m_reporter.Empty()) << m_reporter.Count();
}

TEST_F(LibraryImport, ReimportAsksWithCodeAndNameAndKeepsTheArchiveIds)
{
    MakeLibrary(Library(), {{"Uno", 6, 2}, {"Due", 8, 1}});
    m_reporter.QueueAnswer(Answer::Yes);  // polars too
    ASSERT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported)
        << (m_reporter.Count() > 1 ? m_reporter.Messages()[1].text : "");
    const std::string ids = Scalar("SELECT group_concat(Id || '=' || IdInLibreria) FROM Velmora ORDER BY Id");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader"), 3);
    m_reporter.Clear();

    // The library changes: thicker sections, the same ids inside it.
    std::filesystem::remove(Library());
    MakeLibrary(Library(), {{"Uno", 10, 1}, {"Due", 8, 2}}, "2.1 ", 7, "Alianti nuovi", 200);

    const std::string before = Snapshot();
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_EQ(ImportLibrary(m_db, Library()), ImportResult::Declined);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int>{62504});
    EXPECT_NE(m_reporter.Messages()[0].text.find("7"), std::string::npos);
    EXPECT_NE(m_reporter.Messages()[0].text.find("Alianti nuovi"), std::string::npos);

    m_reporter.Clear();
    m_reporter.QueueAnswer(Answer::Yes);  // reload
    m_reporter.QueueAnswer(Answer::Yes);  // polars
    ASSERT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported);
    EXPECT_EQ((m_reporter.Ids()), (std::vector<int>{62504, 62615}));
    EXPECT_EQ(Scalar("SELECT group_concat(Id || '=' || IdInLibreria) FROM Velmora ORDER BY Id"), ids);
    EXPECT_NEAR(std::stod(Scalar("SELECT MaxWidth FROM Velmora WHERE IdInLibreria = 1")), 20.0, 0.01);
    // One row per code, with the new name.
    EXPECT_EQ(Scalar("SELECT group_concat(Codice || ':' || Nome) FROM Librerie"), "7:Alianti nuovi");
    // The archive's polars of each section are the library's now: 1 + 2, with their own points.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader"), 3);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader WHERE Re < 200"), 0);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariCoordinate"), 3 * 43);
    // Every header got exactly its own 43 points (ids read back from each insert).
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader h WHERE (SELECT COUNT(*) FROM PolariCoordinate p "
                     "WHERE p.Fk_Id_Polare = h.Id) <> 43"),
              0);
    // The points carry the library section's id in CL: library section 2's polars at Re 200, 250.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader h JOIN Velmora v ON v.Id = h.Fk_Id_Profilo "
                     "JOIN PolariCoordinate p ON p.Fk_Id_Polare = h.Id WHERE v.IdInLibreria = 2 AND "
                     "p.CL = 200 + (h.Re - 200) / 50"),
              2 * 43);
}

TEST_F(LibraryImport, AnsweringNoToPolarsKeepsTheArchivePolars)
{
    MakeLibrary(Library(), {{"Uno", 6, 2}});
    m_reporter.QueueAnswer(Answer::No);
    ASSERT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62615});
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader"), 0);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 1);
}

TEST_F(LibraryImport, FilesThatAreNoLibraryAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::string version;
        int code;
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {"version without its blank", "2.1", 7, {62496}},
        {"older version", "2.0 ", 7, {62496}},
        {"no code", "2.1 ", 0, {62503}},
        {"code below 1", "2.1 ", -3, {62503}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(Library());
        MakeLibrary(Library(), {{"Uno", 6, 1}}, c.version, c.code);
        m_reporter.Clear();
        const std::string before = Snapshot();
        EXPECT_EQ(ImportLibrary(m_db, Library()), ImportResult::Refused) << c.what;
        EXPECT_EQ(m_reporter.Ids(), c.messages) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
    // A missing file and an Access file of another program: a message, then 62496 / 62503.
    m_reporter.Clear();
    EXPECT_EQ(ImportLibrary(m_db, m_dir / "missing.mdb"), ImportResult::Refused);
    EXPECT_EQ((m_reporter.Ids()), (std::vector<int>{64881, 62496}));
    m_reporter.Clear();
    EXPECT_EQ(ImportLibrary(m_db, SharedTestDataDir() / "mdb" / "testV1997.mdb"), ImportResult::Refused);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62496});
}

// A real Access file whose table holding a binary column is renamed, in its catalog row, to a
// table the import reads (the names have the same length, so nothing else moves): the import is
// refused with the table and column named, not done without that column.
TEST_F(LibraryImport, ALibraryHoldingAColumnTheReaderCannotReadIsRefusedByTableAndColumn)
{
    std::string bytes;
    {
        std::ifstream in(SharedTestDataDir() / "mdb" / "test2V1997.mdb", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = std::string(4, '\0') + "MSP_PROJECTS";
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 4, 12, "PolariHeader");
    {
        std::ofstream out(Library(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CProfilo own = MakeSection("Mio", 5);
    ASSERT_TRUE(own.Save(-1, 0, &m_db));
    m_reporter.Clear();
    const std::string before = Snapshot();
    EXPECT_EQ(ImportLibrary(m_db, Library()), ImportResult::Refused);
    ASSERT_FALSE(m_reporter.Messages().empty());
    const std::string& text = m_reporter.Messages()[0].text;
    EXPECT_NE(text.find("table PolariHeader, column RESERVED_BINARY_DATA"), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(ListImportedLibraries(m_db).empty());
}

TEST_F(LibraryImport, AFailureHalfWayLeavesTheArchiveAsItWas)
{
    MakeLibrary(Library(), {{"Uno", 6, 1}, {"Due", 7, 1}});
    // A header whose Reynolds number does not fit the archive's column fails the insert.
    {
        CDatabase lib;
        ASSERT_TRUE(OpenAccessDatabase(&lib, Library()));
        lib.ExecuteSQL("PRAGMA ignore_check_constraints = ON");
        lib.ExecuteSQL("UPDATE PolariHeader SET Re = 40000 WHERE Fk_Id_Profilo = 2");
        CloseDatabase(&lib);
    }
    const std::string before = Snapshot();
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_EQ(ImportLibrary(m_db, Library()), ImportResult::Failed);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(ListImportedLibraries(m_db).empty());
}

TEST_F(LibraryImport, DeletionRemovesThatLibrarysSectionsOnly)
{
    CProfilo own = MakeSection("Mio", 5);
    ASSERT_TRUE(own.Save(-1, 0, &m_db));
    MakeLibrary(Library(), {{"Uno", 6}, {"Due", 7}});
    ASSERT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported);
    std::filesystem::remove(Library());
    MakeLibrary(Library(), {{"Tre", 6}}, "2.1 ", 9, "Altri");
    ASSERT_EQ(ImportLibrary(m_db, Library()), ImportResult::Imported);
    ASSERT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 4);

    // A negative code names no library: nothing goes.
    EXPECT_FALSE(DeleteImportedLibrary(m_db, -1));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 4);

    EXPECT_TRUE(DeleteImportedLibrary(m_db, 7));
    EXPECT_EQ(Scalar("SELECT group_concat(Nome) FROM (SELECT Nome FROM Velmora ORDER BY Id)"), "Mio,Tre");
    const auto list = ListImportedLibraries(m_db);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].code, 9);
}

}  // namespace
}  // namespace velmora::test
