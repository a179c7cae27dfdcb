// The archive windows' list over a real archive filled from the public section files: the name
// filter, the sort orders, the advanced filter's ranges and name tests against SQL on the file,
// the library choice after a library was deleted, and the settings both windows share.
#include "archive_corpus.h"

#include "archive/archive_list.h"
#include "archive/archive_settings.h"
#include "shared/settings/ini_file.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using Names = std::vector<std::string>;

// Keeps the list's order, so comparing with a query checks the sorting as well as the selection.
Names NamesOf(const CArchiveList& list)
{
    Names out;
    for (int i = 0; i < list.Size(); ++i)
        out.push_back(list.Name(i));
    return out;
}

// Expected lists come from SQL run directly on the archive, so the filters are measured against
// the data and not against fixed names that would change with the section files.
class ArchiveFilters : public ArchiveCorpusTest {
protected:
    // Opens the file again on each call, so a check sees what a filter saved and not a copy read
    // earlier.
    CIniFile Ini() const { return CIniFile(); }
};

TEST_F(ArchiveFilters, TheWholeArchiveWithItsNotesInBothOrders)
{
    // With too few sections loaded, the comparisons further down would say little.
    ASSERT_GE(m_stored, 30);
    // The second argument is true for the archive window and false for the picker, which share
    // their settings.
    CArchiveFilters filters(&m_db, true);
    CArchiveList list;
    EXPECT_EQ(filters.ApplyNameFilter(list), m_stored);
    // By name, letters compared without regard to case, as the archive compares names.
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] ORDER BY [Nome] COLLATE NOCASE"));
    // Same order as the names, so row i of both lists is the same section. Rows without a note
    // give an empty text on both sides.
    const Names notes = Column("SELECT [Note] FROM [Velmora] ORDER BY [Nome] COLLATE NOCASE");
    for (int i = 0; i < list.Size(); ++i)
        EXPECT_EQ(list.Column1Text(i), notes[static_cast<size_t>(i)]) << list.Name(i);
    EXPECT_EQ(list.m_column1, CArchiveList::Column1::Notes);
    filters.m_settings.sortOrder = 1;
    // The sort order is only a field until a filter is applied. That call both sorts by it and
    // saves it as "Ordine".
    filters.ApplyLastFilter(list);
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] ORDER BY [Id]"));
    EXPECT_EQ(Ini().GetInt("ArchivioVelmora", "Ordine", -1), 1);
    EXPECT_EQ(ListCountText(list.Size()), std::to_string(m_stored) + " velmora in lista.");
    // Changing the order does not count as filtering: the filter text is still empty.
    EXPECT_FALSE(filters.IsFiltered());
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(ArchiveFilters, NameFilterContainsTheTextAndIsRemembered)
{
    CArchiveFilters filters(&m_db, true);
    CArchiveList list;
    filters.m_settings.filterText = "naca";
    filters.ApplyNameFilter(list);
    const Names expected = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%naca%' ORDER BY [Nome]");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(NamesOf(list), expected);
    EXPECT_EQ(Ini().GetString("ArchivioVelmora", "Filtro", "?"), "naca");
    // 1 stands for the name filter and 2 for the advanced one. The stored kind decides what
    // ApplyLastFilter runs.
    EXPECT_EQ(Ini().GetInt("ArchivioVelmora", "TipoUltimoFiltraggioApplicato", 0), 1);
    // A new object, made as the picker makes it, knows from the saved settings that a filter is in
    // force.
    EXPECT_TRUE(CArchiveFilters(&m_db, false).IsFiltered());
}

TEST_F(ArchiveFilters, QuoteAndWildcardsInTheTextMatchLiterally)
{
    // In a LIKE pattern "%" stands for any text and "_" for any one character, and a quote would
    // end an SQL string. "ag135 mod" is the decoy: taken as a pattern, "g_3" would find it along
    // with "ag_35 mod".
    for (const char* name : {"O'Brien 12", "Flap 50% down", "ag_35 mod", "ag135 mod"}) {
        CProfilo p;
        p.m_name = name;
        // Only the name matters here; two points make up the whole section.
        p.m_upper.Add(0, 0, 1);
        p.m_upper.Add(100, 0, 1);
        ASSERT_TRUE(p.Save(-1, 0, &m_db));
    }
    CArchiveFilters filters(&m_db, true);
    CArchiveList list;
    const struct {
        const char* text;
        Names names;
    } cases[] = {{"O'B", {"O'Brien 12"}}, {"50%", {"Flap 50% down"}}, {"g_3", {"ag_35 mod"}}, {"%", {}}};
    // Each case is copied because the list of cases is constant and the expected names of the last
    // one are filled in below.
    for (auto c : cases) {
        // A lone "%" is in names of the public files too: the rows whose names hold the sign.
        if (c.names.empty())
            c.names = Column("SELECT [Nome] FROM [Velmora] WHERE instr([Nome], '%') > 0 ORDER BY [Nome]");
        // An empty expectation would let a filter that finds nothing pass.
        ASSERT_FALSE(c.names.empty());
        filters.m_settings.filterText = c.text;
        filters.ApplyNameFilter(list);
        EXPECT_EQ(NamesOf(list), c.names) << c.text;
        // The advanced filter's "contains" as well.
        filters.m_filter.m_nameText = c.text;
        // 1 asks for names that contain the text, 0 for names that begin with it.
        filters.m_filter.m_nameTest = 1;
        filters.ApplyAdvancedFilter(list);
        EXPECT_EQ(NamesOf(list), c.names) << c.text;
    }
    // The text is saved as typed, without any escaping meant for the query. The advanced filters
    // run in between leave "Filtro" alone.
    EXPECT_EQ(Ini().GetString("ArchivioVelmora", "Filtro", ""), "%");
    EXPECT_TRUE(m_reporter.Empty());
}

// The table holds pointers to members, so one loop can set a different pair of centre and
// tolerance each time. A range covers centre minus tolerance to centre plus tolerance, both ends
// included: a thickness of 12 with 1 takes 11 to 13.
TEST_F(ArchiveFilters, EachRangeGivesTheRowsOfTheSameQuery)
{
    const struct {
        double CDialFiltraggioAvanzato::*centre;
        double CDialFiltraggioAvanzato::*tolerance;
        const char* column;
        double c, t;
    } ranges[] = {
        {&CDialFiltraggioAvanzato::m_thickness, &CDialFiltraggioAvanzato::m_thicknessTolerance, "MaxWidth", 12, 1},
        {&CDialFiltraggioAvanzato::m_thicknessPosition, &CDialFiltraggioAvanzato::m_thicknessPositionTolerance,
         "MaxWidthSuCorda", 30, 5},
        {&CDialFiltraggioAvanzato::m_camber, &CDialFiltraggioAvanzato::m_camberTolerance, "MaxCamber", 2, 1.5},
        {&CDialFiltraggioAvanzato::m_camberPosition, &CDialFiltraggioAvanzato::m_camberPositionTolerance,
         "MaxCamberSuCorda", 40, 10},
    };
    CArchiveFilters filters(&m_db, true);
    CArchiveList list;
    for (const auto& r : ranges) {
        CDialFiltraggioAvanzato f;
        f.*r.centre = r.c;
        f.*r.tolerance = r.t;
        // Replaced as a whole, so that the range of the previous round does not go on filtering.
        filters.m_filter = f;
        filters.ApplyAdvancedFilter(list);
        const std::string col = r.column;
        const Names expected = Column("SELECT [Nome] FROM [Velmora] WHERE [" + col + "] >= ? AND [" + col +
                                          "] <= ? ORDER BY [Nome]",
                                      {r.c - r.t, r.c + r.t});
        EXPECT_FALSE(expected.empty()) << col;
        // Some rows must fall out, or a criterion that is ignored would pass as well.
        EXPECT_LT(expected.size(), static_cast<size_t>(m_stored)) << col;
        EXPECT_EQ(NamesOf(list), expected) << col;
    }
    // All four at once, with a name that begins with the text.
    CDialFiltraggioAvanzato all;
    // Together the criteria must all hold. The bounds in the query are these values worked out: 12
    // with 4 gives 8 to 16, 30 with 10 gives 20 to 40, 2 with 2 gives 0 to 4, and 40 with 20 gives
    // 20 to 60.
    all.m_thickness = 12;
    all.m_thicknessTolerance = 4;
    all.m_thicknessPosition = 30;
    all.m_thicknessPositionTolerance = 10;
    all.m_camber = 2;
    all.m_camberTolerance = 2;
    all.m_camberPosition = 40;
    all.m_camberPositionTolerance = 20;
    // The name test is left at its default, which is "begins with".
    all.m_nameText = "n";
    filters.m_filter = all;
    filters.ApplyAdvancedFilter(list);
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] WHERE [MaxWidth] BETWEEN 8 AND 16 AND "
                                    "[MaxWidthSuCorda] BETWEEN 20 AND 40 AND [MaxCamber] BETWEEN 0 AND 4 AND "
                                    "[MaxCamberSuCorda] BETWEEN 20 AND 60 AND [Nome] LIKE 'n%' ORDER BY [Nome]"));
    EXPECT_EQ(Ini().GetInt("ArchivioVelmora", "TipoUltimoFiltraggioApplicato", 0), 2);
}

TEST_F(ArchiveFilters, BeginsWithAndContains)
{
    CArchiveFilters filters(&m_db, true);
    CArchiveList list;
    filters.m_filter.m_nameText = "a";
    filters.m_filter.m_nameTest = 0;
    filters.ApplyAdvancedFilter(list);
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE 'a%' ORDER BY [Nome]"));
    filters.m_filter.m_nameTest = 1;
    filters.ApplyAdvancedFilter(list);
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%a%' ORDER BY [Nome]"));
    // Names with the letter further in must join the list, or the two name tests could not be told
    // apart.
    EXPECT_GT(list.Size(), static_cast<int>(Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE 'a%'").size()));
}

// Libraries 1, 2 and 3, then 2 deleted: the entry "i velmora della libreria N.3" is the fifth,
// and it must list library 3's sections, not those the position would name.
TEST_F(ArchiveFilters, LibraryChoiceFollowsTheEntrysCodeAfterADeletion)
{
    // The code of a library is its identity in the archive. Its position in the choice list shifts
    // as soon as an earlier library is deleted.
    for (int code : {1, 2, 3})
        m_db.ExecuteSQL("INSERT INTO [Librerie] ([Codice], [Nome], [DataImportazione]) VALUES (?, ?, "
                        "'2026-01-01 10:00:00')",
                        {code, "lib" + std::to_string(code)});
    // Spread the sections over the libraries by id.
    m_db.ExecuteSQL("UPDATE [Velmora] SET [CodiceLibreria] = 1 + [Id] % 3, [IdInLibreria] = [Id]");
    // The code -1 marks the user's own sections. This runs after the spreading and overrides it:
    // section 5 first gets library 1 + 5 % 3 = 3 and then -1.
    m_db.ExecuteSQL("UPDATE [Velmora] SET [CodiceLibreria] = -1 WHERE [Id] % 5 = 0");
    m_db.ExecuteSQL("DELETE FROM [Librerie] WHERE [Codice] = 2");
    // Two libraries remain after the deletion, so three of the five entries are not single
    // libraries. The last entry has position 4 but code 3.
    const auto entries = LibraryChoiceEntries(&m_db);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4].text, "i velmora della libreria N.3");
    EXPECT_EQ(entries[4].code, 3);

    // The settings store the position, not the code. Loading has to look the code up in the
    // current entries.
    CIniFile().WriteInt("FiltraggioAvanzato", "Libreria", 4);
    CArchiveFilters filters(&m_db, true);
    EXPECT_EQ(filters.m_filter.m_libraryCode, 3);
    CArchiveList list;
    filters.ApplyAdvancedFilter(list);
    const Names lib3 = Column("SELECT [Nome] FROM [Velmora] WHERE [CodiceLibreria] = 3 ORDER BY [Nome]");
    // Makes sure that library 3 really has sections, so the comparison does not match two empty
    // lists.
    ASSERT_FALSE(lib3.empty());
    EXPECT_EQ(NamesOf(list), lib3);
    // Choice 1: the user's sections.
    filters.m_filter.m_libraryChoice = 1;
    // The choice decides and not the code: m_libraryCode still holds 3 from before, yet the user's
    // sections must be listed.
    filters.ApplyAdvancedFilter(list);
    EXPECT_EQ(NamesOf(list), Column("SELECT [Nome] FROM [Velmora] WHERE [CodiceLibreria] = -1 ORDER BY [Nome]"));

    // A stored choice beyond the list shows every section.
    CIniFile().WriteInt("FiltraggioAvanzato", "Libreria", 9);
    CArchiveFilters beyond(&m_db, true);
    // Code 0 is what "no library restriction" looks like once loaded.
    EXPECT_EQ(beyond.m_filter.m_libraryCode, 0);
    // (The deleted library took its sections with it.)
    EXPECT_EQ(beyond.ApplyAdvancedFilter(list), Number("SELECT COUNT(*) FROM [Velmora]"));
    // Fewer than were stored at the start, because library 2's sections are gone. The count is
    // therefore compared with the table and not with m_stored.
    EXPECT_LT(list.Size(), m_stored);
}

TEST_F(ArchiveFilters, AdvancedCriteriaAreWrittenWithFourDecimalsAndReadBack)
{
    // The values chosen have at most four decimals, so writing them as text loses nothing and they
    // can be compared exactly after reading.
    CDialFiltraggioAvanzato f;
    f.m_libraryChoice = 2;
    f.m_nameText = "e3";
    f.m_nameTest = 1;
    f.m_thickness = 9.5;
    f.m_thicknessTolerance = 0.25;
    f.m_camber = -0.5;
    f.m_camberTolerance = 0.6;
    ASSERT_TRUE(SaveFiltraggioAvanzato(f));
    const CIniFile ini;
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxWidth", ""), "9.5000");
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxWidthPM", ""), "0.2500");
    // A centre that was not set is written out as -1, the value that means "no criterion", and
    // comes back as such. A camber of -0.5 is a real criterion, so being negative is not enough to
    // switch one off.
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxWidthCorda", ""), "-1.0000");
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxCamber", ""), "-0.5000");
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "Testo", ""), "e3");
    EXPECT_EQ(ini.GetInt("FiltraggioAvanzato", "TipoNome", -1), 1);
    EXPECT_EQ(ini.GetInt("FiltraggioAvanzato", "Libreria", -1), 2);
    CDialFiltraggioAvanzato back;
    // The archive is passed in because loading also turns the stored library choice into a library
    // code.
    LoadFiltraggioAvanzato(back, &m_db);
    EXPECT_EQ(back.m_thickness, 9.5);
    EXPECT_EQ(back.m_camber, -0.5);
    EXPECT_EQ(back.m_thicknessPosition, -1.0);
    EXPECT_EQ(back.m_nameText, "e3");
    EXPECT_EQ(back.m_libraryChoice, 2);
}

// With no settings written, every centre must come up as -1 so that even the advanced filter lets
// all sections through. A tolerance without a centre has no effect.
TEST_F(ArchiveFilters, ANewInstallationFiltersNothing)
{
    CArchiveFilters filters(&m_db, true);
    const CDialFiltraggioAvanzato fresh;
    EXPECT_EQ(filters.m_filter.m_thickness, -1.0);
    // The tolerance for a missing setting is 0.1, while clearing the criteria sets 1.0.
    EXPECT_EQ(filters.m_filter.m_camberPositionTolerance, 0.1);
    EXPECT_EQ(filters.m_filter.m_libraryChoice, 0);
    EXPECT_EQ(filters.m_settings.lastFilterKind, 1);
    EXPECT_EQ(filters.m_settings.normalise, 1);
    CArchiveList list;
    EXPECT_EQ(filters.ApplyAdvancedFilter(list), m_stored);
}

// The archive dialog and the picker share "ArchivioVelmora": the filter one applied last is the
// one the other opens with. The picker never writes "Normalizza".
TEST_F(ArchiveFilters, TheFilterAppliedInOneWindowIsTheOneTheOtherOpensWith)
{
    CArchiveList list;
    {
        CArchiveFilters picker(&m_db, false);
        picker.m_settings.filterText = "e3";
        picker.ApplyNameFilter(list);
    }
    // The default comes back, which shows that the key is absent and not merely equal to some
    // value.
    EXPECT_EQ(CIniFile().GetString("ArchivioVelmora", "Normalizza", "none"), "none");
    CArchiveFilters archive(&m_db, true);
    EXPECT_EQ(archive.m_settings.filterText, "e3");
    EXPECT_TRUE(archive.IsFiltered());
    archive.m_filter.m_thickness = 12;
    archive.m_filter.m_thicknessTolerance = 1;
    // The criteria are saved before the filter is applied, so that the picker opened afterwards
    // finds them together with the kind 2 that applying has stored.
    SaveFiltraggioAvanzato(archive.m_filter);
    archive.ApplyAdvancedFilter(list);
    const Names advanced = NamesOf(list);
    CArchiveFilters picker(&m_db, false);
    EXPECT_EQ(picker.m_settings.lastFilterKind, 2);
    EXPECT_EQ(picker.m_filter.m_thickness, 12.0);
    CArchiveList pickerList;
    // Runs the advanced filter, since the stored kind is 2. The picker was given no criteria of
    // its own, so an equal list proves that it loaded them.
    picker.ApplyLastFilter(pickerList);
    EXPECT_EQ(NamesOf(pickerList), advanced);
    // "Filtro" kept its text through the advanced filter.
    EXPECT_EQ(CIniFile().GetString("ArchivioVelmora", "Filtro", ""), "e3");
}

// An empty field stands for the centre -1, meaning no criterion. Other values must survive as text
// with two decimals, including 0 and negative ones such as -0.5, or an edited filter would
// silently lose them.
TEST(CriteriaText, EveryCentreAboveMinusOneShowsAndReadsBack)
{
    EXPECT_EQ(CentreText(-0.5), "-0.50");
    EXPECT_EQ(CentreFromText(CentreText(-0.5)), -0.5);
    EXPECT_EQ(CentreText(0.0), "0.00");
    EXPECT_EQ(CentreText(-1.0), "");
    EXPECT_EQ(CentreFromText(""), -1.0);
    EXPECT_EQ(CentreFromText("  "), -1.0);
    EXPECT_EQ(CentreFromText("12.5"), 12.5);
    // An empty tolerance reads as 0, not as -1: the range then shrinks to the centre itself.
    EXPECT_EQ(ToleranceFromText(""), 0.0);
    CDialFiltraggioAvanzato f;
    f.m_nameText = "x";
    f.m_libraryChoice = 4;
    f.m_libraryCode = 3;
    f.m_camber = 2;
    // Clearing must reset the library code together with the choice, since the two are separate
    // fields.
    ClearFiltraggioAvanzato(f);
    EXPECT_EQ(f.m_nameText, "");
    EXPECT_EQ(f.m_libraryChoice, 0);
    EXPECT_EQ(f.m_libraryCode, 0);
    EXPECT_EQ(f.m_camber, -1.0);
    EXPECT_EQ(f.m_camberTolerance, 1.0);
    EXPECT_EQ(f.m_thicknessPositionTolerance, 1.0);
}

}  // namespace
}  // namespace velmora::test
