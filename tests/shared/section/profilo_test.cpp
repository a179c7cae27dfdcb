/*
 * Drives CProfilo through storing, loading, searching and validation, and checks the outcome
 * twice: in the object's own fields and in the rows read back by SQL. Section builds a small valid
 * section, Save turns it into one Velmora row plus its Coordinate rows, and the load calls bring
 * it back. The search tests skip that path and insert rows directly, then collect what the fill
 * calls deliver in recording targets. The fixture supplies the shared database and a message
 * reporter, so a test that expects silence also checks that nothing was reported. The geometry and
 * validation tests run on objects in memory and need no database.
 */
#include "shared/section/archive_fixture.h"

#include "shared/database/combo_box_target.h"
#include "shared/database/list_view_target.h"
#include "shared/database/table_coordinate.h"
#include "shared/database/table_velmora.h"
#include "shared/section/dial_filtraggio_avanzato.h"
#include "shared/section/profilo.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Keeps rows in display order and notes by row number. Clearing drops both, so a fill that forgets
// to clear its target shows up as leftover entries.
struct RecordingList : CListViewTarget {
    std::vector<std::string> names;
    std::map<int, std::string> notes;
    void DeleteAllItems() override
    {
        names.clear();
        notes.clear();
    }
    int InsertItem(int index, const std::string& text) override
    {
        // The index has to lie between 0 and the current row count. Notes are not renumbered on an
        // insert, so a row put in front of an annotated one would leave that note on the wrong
        // row; filling from top to bottom avoids this.
        names.insert(names.begin() + index, text);
        return index;
    }
    void SetItemText(int item, int column, const std::string& text) override
    {
        if (column == 1)
            notes[item] = text;
    }
};

// The two vectors run in parallel: entry i of data belongs to entry i of texts.
struct RecordingCombo : CComboBoxTarget {
    std::vector<std::string> texts;
    std::vector<long> data;
    void ResetContent() override
    {
        texts.clear();
        data.clear();
    }
    int AddString(const std::string& text) override
    {
        texts.push_back(text);
        // Reserves the data slot together with the text, so that SetItemData can write to the
        // index returned below without growing the vector.
        data.push_back(0);
        return static_cast<int>(texts.size()) - 1;
    }
    void SetItemData(int index, long value) override { data[static_cast<size_t>(index)] = value; }
};

// A symmetric-ish section: upper y = t at x 50, lower y = -l at x 50, ends at 0 and 100.
CProfilo Section(const std::string& name, double upper = 6.0, double lower = 2.0)
{
    // The lower value is a depth and is negated when the point is added. The defaults 6 and 2
    // therefore give y 6 and -2 at x 50, a thickness of 8 and a mean line of 2, spread over three
    // points a surface or six rows in Coordinate.
    CProfilo p;
    p.m_name = name;
    for (const double x : {0.0, 50.0, 100.0}) {
        p.m_upper.Add(x, x == 50.0 ? upper : 0.0, 1);
        p.m_lower.Add(x, x == 50.0 ? -lower : 0.0, 1);
    }
    return p;
}

using SectionArchive = ArchiveTest;

// ---- store and load --------------------------------------------------------------------------

TEST_F(SectionArchive, StoresAndLoadsBothSurfacesInSinglePrecision)
{
    CProfilo p;
    p.m_name = "Clark Y";
    p.m_notes = "classico";
    // Stored out of order: the load sorts each surface by x.
    for (const double x : {0.0, 100.0, 30.1, 0.1}) {
        p.m_upper.Add(x, x / 10.0 + 0.1, 1);
        p.m_lower.Add(x, -x / 20.0, 1);
    }
    // Library code -1 marks a section that belongs to no library. A successful store also writes
    // the new row id into the object, which the tests below use for loading.
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    ASSERT_GT(p.m_id, 0);
    EXPECT_EQ(p.m_id, Number("SELECT Id FROM Velmora WHERE Nome = 'Clark Y'"));
    EXPECT_EQ(Number("SELECT CodiceLibreria FROM Velmora"), -1);

    CProfilo q;
    // The lower-case spelling has to find the row, while the object receives the name as it was
    // stored.
    ASSERT_TRUE(q.LoadByName("clark y", false, &m_db));
    EXPECT_EQ(q.m_id, p.m_id);
    EXPECT_EQ(q.m_name, "Clark Y");
    EXPECT_EQ(q.m_notes, "classico");
    ASSERT_EQ(q.m_upper.GetSize(), 4);
    ASSERT_EQ(q.m_lower.GetSize(), 4);
    const double xs[] = {0.0, 0.1, 30.1, 100.0};
    for (int i = 0; i < 4; ++i) {
        // Values round through float: 30.1 comes back as the float nearest to it.
        EXPECT_EQ(q.m_upper.GetAt(i)->x, static_cast<double>(static_cast<float>(xs[i])));
        // The expected y uses the same double expression as the stored one and is narrowed to
        // float once, at the end. This makes exact comparison possible; narrowing x first could
        // give a different last bit.
        EXPECT_EQ(q.m_upper.GetAt(i)->y, static_cast<double>(static_cast<float>(xs[i] / 10.0 + 0.1)));
        EXPECT_EQ(q.m_lower.GetAt(i)->y, static_cast<double>(static_cast<float>(-xs[i] / 20.0)));
        EXPECT_EQ(q.m_lower.GetAt(i)->pen, 1);
    }
    // Guards the comparisons above: 30.1 has no exact float value, so a store that kept full
    // double precision would fail here.
    EXPECT_NE(q.m_upper.GetAt(2)->x, 30.1);
    EXPECT_DOUBLE_EQ(q.m_maxThickness, p.m_maxThickness);
}

TEST_F(SectionArchive, HeaderOnlyLeavesTheSurfaces)
{
    CProfilo p = Section("Wing");
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    CProfilo q;
    // One point is put in beforehand so that a surface left alone can be told from one that was
    // cleared or reloaded.
    q.m_upper.Add(1, 2, 1);
    ASSERT_TRUE(q.LoadById(p.m_id, true, &m_db));
    EXPECT_EQ(q.m_name, "Wing");
    EXPECT_EQ(q.m_upper.GetSize(), 1);
    EXPECT_EQ(q.m_lower.GetSize(), 0);
    // A failed load, by id or by name, must not touch the object: the name stays and the id
    // remains -1.
    CProfilo none;
    none.m_name = "untouched";
    EXPECT_FALSE(none.LoadById(p.m_id + 1, false, &m_db));
    EXPECT_FALSE(none.LoadByName("Nope", false, &m_db));
    EXPECT_EQ(none.m_name, "untouched");
    EXPECT_EQ(none.m_id, -1);
}

TEST_F(SectionArchive, AFailedCoordinateQueryFailsTheLoad)
{
    CProfilo p = Section("Wing");
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    m_db.ExecuteSQL("PRAGMA foreign_keys = OFF");
    // The Velmora row survives, so the header can still be found and the failure arises in the
    // second step, the reading of the points.
    m_db.ExecuteSQL("DROP TABLE Coordinate");
    CProfilo q;
    EXPECT_FALSE(q.LoadById(p.m_id, false, &m_db));
    EXPECT_FALSE(m_reporter.Empty());
    // The id must not be taken over before the points have arrived, or the object would claim to
    // be a stored section without having its surfaces.
    EXPECT_EQ(q.m_id, -1);
    // A header-only load never needs the Coordinate table and still succeeds.
    EXPECT_TRUE(q.LoadById(p.m_id, true, &m_db));
}

TEST_F(SectionArchive, UniqueNamesCountOn)
{
    // The order of the stores matters, since each name is tested against the rows already present.
    // Save writes the name it finally chose back into the object.
    CProfilo a = Section("Wing");
    CProfilo b = Section("Wing");
    CProfilo c = Section("WING");
    ASSERT_TRUE(a.Save(-1, 0, &m_db));
    ASSERT_TRUE(b.Save(-1, 0, &m_db));
    ASSERT_TRUE(c.Save(-1, 0, &m_db));
    EXPECT_EQ(a.m_name, "Wing");
    EXPECT_EQ(b.m_name, "Wing~1");
    // Names compare without regard to case: WING clashes with Wing, then Wing~1 -> WING~2.
    EXPECT_EQ(c.m_name, "WING~2");
    // An existing section keeps its own name.
    a.m_notes = "again";
    // The object now carries an id, so this store updates its row, and the clash test must not
    // count that row against itself.
    ASSERT_TRUE(a.Save(-1, 0, &m_db));
    EXPECT_EQ(a.m_name, "Wing");
    // Wing~9 -> Wing~10; Wing~100 no longer counts and gets ~1.
    CProfilo d = Section("Wing~9");
    CProfilo e = Section("Wing~9");
    ASSERT_TRUE(d.Save(-1, 0, &m_db));
    ASSERT_TRUE(e.Save(-1, 0, &m_db));
    EXPECT_EQ(e.m_name, "Wing~10");
    CProfilo f = Section("Wing~100");
    CProfilo g = Section("Wing~100");
    ASSERT_TRUE(f.Save(-1, 0, &m_db));
    ASSERT_TRUE(g.Save(-1, 0, &m_db));
    EXPECT_EQ(g.m_name, "Wing~100~1");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 7);
    // Lower-casing before counting would expose two names that differ in case alone: seven stores
    // must leave seven distinct names.
    EXPECT_EQ(Number("SELECT count(DISTINCT lower(Nome)) FROM Velmora"), 7);
}

TEST_F(SectionArchive, NamesAndNotesAreCutAndStayUnique)
{
    const std::string sixty = std::string(30, 'A') + std::string(30, 'B');
    CProfilo a = Section(sixty);
    a.m_notes = std::string(300, 'n');
    ASSERT_TRUE(a.Save(-1, 0, &m_db));
    // The cut name is written back to the object too, so that object and row agree: 30 x A
    // followed by 20 x B.
    EXPECT_EQ(a.m_name, sixty.substr(0, 50));
    EXPECT_EQ(Scalar("SELECT Nome FROM Velmora"), sixty.substr(0, 50));
    EXPECT_EQ(Number("SELECT length(Note) FROM Velmora"), 255);
    // Another name sharing the first 50 characters gets the counter inside the 50.
    CProfilo b = Section(sixty.substr(0, 50) + "different");
    ASSERT_TRUE(b.Save(-1, 0, &m_db));
    EXPECT_EQ(b.m_name, sixty.substr(0, 48) + "~1");
    CProfilo c = Section(sixty);
    ASSERT_TRUE(c.Save(-1, 0, &m_db));
    // Cut to 50 characters this is the name of the first section, and ~1 is taken by the second,
    // so the counter moves on to ~2.
    EXPECT_EQ(c.m_name, sixty.substr(0, 48) + "~2");
    EXPECT_EQ(Number("SELECT max(length(Nome)) FROM Velmora"), 50);
    // Characters, not bytes: 49 x "a" + "è" is 50 characters (51 bytes) and stays whole.
    const std::string accented = std::string(49, 'a') + "\xC3\xA8" + "zz";
    CProfilo d = Section(accented);
    ASSERT_TRUE(d.Save(-1, 0, &m_db));
    EXPECT_EQ(d.m_name, std::string(49, 'a') + "\xC3\xA8");
}

TEST_F(SectionArchive, LongNamesKeepCountingInsideFiftyCharacters)
{
    const std::string sixty(60, 'Q');
    std::vector<std::string> names;
    // Eleven rounds are the fewest that reach a two-digit counter: one plain name, nine with a
    // single digit, then ~10. From the second round on, the index in names equals the counter.
    for (int i = 0; i < 11; ++i) {
        CProfilo p = Section(sixty);
        ASSERT_TRUE(p.Save(-1, 0, &m_db));
        names.push_back(p.m_name);
    }
    // 50 x Q, then 48 x Q + "~1" .. "~9", then 47 x Q + "~10".
    EXPECT_EQ(names[0], std::string(50, 'Q'));
    EXPECT_EQ(names[9], std::string(48, 'Q') + "~9");
    EXPECT_EQ(names[10], std::string(47, 'Q') + "~10");
    EXPECT_EQ(Number("SELECT count(DISTINCT Nome) FROM Velmora"), 11);
}

TEST_F(SectionArchive, ReplacePointsIsAllOrNothing)
{
    CProfilo p = Section("Wing");
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    CTableCoordinate points(&m_db);
    CPointArray empty;
    // Nothing to write: false, the old rows stay.
    EXPECT_FALSE(points.ReplacePoints(p.m_id, empty, empty, false));
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 6);
    CPointArray upper;
    upper.Add(0.1, 0.2, 1);
    // With the last argument true the points are added to the existing rows, 6 + 1 = 7. With false
    // they replace them, 1 + 1 = 2. One empty surface is accepted as long as the other has points.
    EXPECT_TRUE(points.ReplacePoints(p.m_id, upper, empty, true));
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 7);
    EXPECT_TRUE(points.ReplacePoints(p.m_id, upper, upper, false));
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 2);
    // Flag 0 marks the upper surface and 1 the lower, so the two identical point lists must end up
    // as one row each.
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate WHERE FlagSopraSotto = 1"), 1);
    // Rows for a section that does not exist are refused, and nothing changes.
    EXPECT_FALSE(points.ReplacePoints(p.m_id + 100, upper, upper, false));
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 2);
    EXPECT_FALSE(m_reporter.Empty());
}

TEST_F(SectionArchive, LibraryStoreOverwritesItsEntry)
{
    CProfilo a = Section("E387");
    ASSERT_TRUE(a.Save(3, 17, &m_db));
    const long id = a.m_id;
    CProfilo b = Section("E387 nuovo", 8.0);
    // This object has no id of its own; the pair of library code 3 and entry 17 leads to the
    // existing row. Its points are replaced, while the name already in the archive wins over the
    // new one.
    ASSERT_TRUE(b.Save(3, 17, &m_db));
    EXPECT_EQ(b.m_id, id);
    EXPECT_EQ(b.m_name, "E387");  // the stored name
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 6);
    EXPECT_EQ(Scalar("SELECT Y FROM Coordinate WHERE FlagSopraSotto = 0 AND X = 50"), "8.0");
    CProfilo c = Section("E387");
    // Same library but another entry number, so this is a new row, and its name then has to give
    // way to the one already stored.
    ASSERT_TRUE(c.Save(3, 18, &m_db));
    EXPECT_NE(c.m_id, id);
    EXPECT_EQ(c.m_name, "E387~1");
    // A store with library code -1 takes a section out of its library.
    ASSERT_TRUE(c.Save(-1, 0, &m_db));
    EXPECT_EQ(Number("SELECT CodiceLibreria FROM Velmora WHERE Id = " + std::to_string(c.m_id)), -1);
}

TEST_F(SectionArchive, AFailedStoreLeavesTheOldRowAndCoordinates)
{
    CProfilo p = Section("Wing");
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    // The trigger refuses points beyond x 1000 and lets the others through, so the store fails
    // partway, after valid work has been done that must be undone.
    m_db.ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON Coordinate WHEN NEW.X > 1000 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    p.m_notes = "changed";
    p.m_lower.Add(2000.0, 0.0, 1);
    EXPECT_FALSE(p.Save(-1, 0, &m_db));
    EXPECT_FALSE(m_reporter.Empty());
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 6);
    // The changed note must vanish together with the points: header and coordinates are stored as
    // one unit.
    EXPECT_EQ(Scalar("SELECT Note FROM Velmora"), "");
    // A new section whose points are refused leaves no row and keeps id -1.
    CProfilo q = Section("Other");
    q.m_upper.Add(5000.0, 0.0, 1);
    EXPECT_FALSE(q.Save(-1, 0, &m_db));
    // The id has to be put back as well. Otherwise a later store would try to update a row that
    // does not exist.
    EXPECT_EQ(q.m_id, -1);
    EXPECT_EQ(q.m_name, "Other");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 1);
}

TEST_F(SectionArchive, StoreComputesTheGeometryValues)
{
    // Upper 6 and lower -2 at x 50: thickness 8 at 50, camber (6 - 2) / 2 = 2 at 50 (chord 100).
    CProfilo p = Section("Wing", 6.0, 2.0);
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    // Scaled by 1000 before rounding, so the stored column is checked to about a thousandth and
    // not just to a whole percent.
    EXPECT_NEAR(Number("SELECT round(MaxWidth * 1000) FROM Velmora"), 8000, 1);
    EXPECT_NEAR(p.m_maxThickness, 8.0, 1e-6);
    EXPECT_NEAR(p.m_maxThicknessPosition, 50.0, 1e-6);
    EXPECT_NEAR(p.m_maxCamber, 2.0, 1e-6);
    EXPECT_NEAR(p.m_maxCamberPosition, 50.0, 1e-6);
}

TEST(ComputeGeometryParameters, NoCamberAboveZeroGivesPositionZero)
{
    // The mean line at x 50 lies at (2 - 6) / 2 = -2. The search for the largest camber starts at
    // zero and accepts larger values, so a negative camber leaves both value and position at zero.
    CProfilo p = Section("Wing", 2.0, 6.0);
    p.ComputeGeometryParameters();
    EXPECT_NEAR(p.m_maxThickness, 8.0, 1e-6);
    EXPECT_DOUBLE_EQ(p.m_maxCamber, 0.0);
    EXPECT_DOUBLE_EQ(p.m_maxCamberPosition, 0.0);
    CProfilo one;
    one.m_upper.Add(0, 0, 1);
    one.ComputeGeometryParameters();
    // With a single upper point and no lower surface there is nothing to measure, and the
    // thickness position takes the fixed value 30.
    EXPECT_DOUBLE_EQ(one.m_maxThicknessPosition, 30.0);
    // A 50-chord section (lower from 0 to 50): values in percent of that chord.
    CProfilo half;
    for (const double x : {0.0, 25.0, 50.0}) {
        half.m_upper.Add(x, x == 25.0 ? 3.0 : 0.0, 1);
        half.m_lower.Add(x, x == 25.0 ? -1.0 : 0.0, 1);
    }
    half.ComputeGeometryParameters();
    EXPECT_NEAR(half.m_maxThickness, 8.0, 1e-6);           // 4 / 50 x 100
    EXPECT_NEAR(half.m_maxThicknessPosition, 50.0, 1e-6);  // 25 / 50 x 100
}

TEST(ComputeGeometryParameters, MatchesTheUpperSurfaceLookedUpAtEachLowerPoint)
{
    // Oracle: the upper surface's own y-at-x look-up at every lower point, maxima taken as the
    // values are stored (first maximum wins). Bit for bit, also where the lower points go back in
    // x, sit within the look-up tolerance of upper points, or run past the upper surface's end.
    struct Case {
        const char* what;
        int upperPoints;  // below 1000 the look-ups read a spline resampling, else the points
        std::vector<double> lowerX;
    };
    // The lists aim at separate weak spots of a search that moves along the upper surface: lower
    // points in order, points that step backwards, points outside the range 0 to 100, and points a
    // few ten-thousandths away from upper ones.
    const std::vector<Case> cases = {
        {"ascending", 40, {0, 0.5, 3, 7.25, 12, 20, 30, 41.3, 55, 70, 85, 99.9995, 100}},
        {"going back", 40, {0, 30, 10, 10, 60, 25, 80, 79.9999, 100, 50}},
        {"past the end", 40, {0, 50, 100.0004, 120, -5, 100}},
        {"the points themselves", 1200, {0, 0.0004, 12.5, 12.5005, 33.3, 33.2999, 77.7, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProfilo p;
        for (int i = 0; i < c.upperPoints; ++i) {
            // Dividing by one less than the number of points puts the first at 0 and the last at
            // exactly 100.
            const double x = 100.0 * i / (c.upperPoints - 1);
            p.m_upper.Add(x, 6.0 * std::sin(x / 100.0 * 3.14159) + 0.01 * x, 1);
        }
        for (const double x : c.lowerX)
            p.m_lower.Add(x, -2.0 * std::sin(x / 100.0 * 3.14159), 1);
        // The look-ups work on a copy, so the section reaches the method under test unaffected by
        // them.
        CPointArray upper(p.m_upper);
        double thickness = 0.0, thicknessX = 0.0, camber = 0.0, camberX = 0.0;
        for (int i = 0; i < p.m_lower.GetSize(); ++i) {
            const double x = p.m_lower[i]->x, yl = p.m_lower[i]->y, yu = upper.YAtX(x, false);
            // The strict comparison keeps the first of several equal maxima, and the start at zero
            // ignores negative values. The camber test below follows the same two rules.
            if (yu - yl > thickness) {
                thickness = yu - yl;
                thicknessX = x;
            }
            if ((yu + yl) / 2.0 > camber) {
                camber = (yu + yl) / 2.0;
                camberX = x;
            }
        }
        // The chord runs from the first to the last lower point in list order, not from the
        // smallest to the largest x. The list that goes back ends at 50, so its chord is 50 and a
        // maximum at x 25 would be reported as 50 percent.
        const double chord = std::fabs(p.m_lower.GetLast()->x - p.m_lower[0]->x);
        p.ComputeGeometryParameters();
        // Exact equality holds only while the method also divides by the chord first and
        // multiplies by 100 afterwards; the other order may round differently.
        EXPECT_EQ(p.m_maxThickness, thickness / chord * 100.0);
        EXPECT_EQ(p.m_maxThicknessPosition, thicknessX / chord * 100.0);
        EXPECT_EQ(p.m_maxCamber, camber / chord * 100.0);
        EXPECT_EQ(p.m_maxCamberPosition, camberX / chord * 100.0);
        // Without this, a section measured as zero on both sides would pass.
        EXPECT_GT(p.m_maxThickness, 0.0);
    }
}

TEST_F(SectionArchive, DeleteByNameRemovesTheCoordinates)
{
    CProfilo p = Section("Wing");
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    // The start of a name is not enough to delete; the whole name has to match.
    EXPECT_FALSE(CProfilo::DeleteByName("Win", &m_db));
    EXPECT_TRUE(CProfilo::DeleteByName("Wing", &m_db));
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 0);
}

// ---- searches --------------------------------------------------------------------------------

class SectionSearch : public ArchiveTest {
protected:
    // Inserting by SQL fixes the geometry values directly and bypasses the renaming and the
    // computation done by a store. These rows have no coordinates, which the searches do not need.
    void Add(const std::string& name, double thickness, double position, double camber, double camberPos,
             int library, const std::string& notes = "")
    {
        m_db.ExecuteSQL("INSERT INTO Velmora (Nome, Note, MaxWidth, MaxWidthSuCorda, MaxCamber, MaxCamberSuCorda, "
                        "CodiceLibreria, IdInLibreria) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                        {name, notes, thickness, position, camber, camberPos, library});
    }
    void SetUp() override
    {
        // The base set-up has to come first because the inserts need its database. The insertion
        // order differs from the alphabetical one, so that sorting by id and sorting by name give
        // different lists.
        ArchiveTest::SetUp();
        Add("NACA 2412", 12.0, 30.0, 2.0, 40.0, -1, "quattro cifre");
        Add("Clark Y", 11.7, 28.0, 3.4, 42.0, 0);
        Add("E387", 9.1, 31.0, 3.8, 45.0, 3);
        Add("NACA 0012", 12.0, 30.0, 0.0, 0.0, 0);
        Add("S1223", 12.1, 20.0, 8.7, 49.0, 3);
    }
    std::vector<std::string> Filtered(const CDialFiltraggioAvanzato& f, bool byId = false)
    {
        // A fresh list for each call keeps results apart, and the returned count is checked
        // against the rows that were really inserted.
        RecordingList list;
        const int n = CProfilo::FillListFiltered(list, f, &m_db, byId);
        EXPECT_EQ(n, static_cast<int>(list.names.size()));
        return list.names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(SectionSearch, NoCriteriaListsTheWholeArchive)
{
    EXPECT_EQ(Filtered({}), (Names{"Clark Y", "E387", "NACA 0012", "NACA 2412", "S1223"}));
    EXPECT_EQ(Filtered({}, true), (Names{"NACA 2412", "Clark Y", "E387", "NACA 0012", "S1223"}));
}

TEST_F(SectionSearch, EachCriterionInItsOrder)
{
    // The criteria are added to one filter step by step and combine with AND, so each later list
    // can only stay the same or shrink.
    CDialFiltraggioAvanzato f;
    f.m_nameText = "naca";
    EXPECT_EQ(Filtered(f), (Names{"NACA 0012", "NACA 2412"}));
    f.m_nameText = "12";
    EXPECT_EQ(Filtered(f), (Names{}));  // begins with
    f.m_nameTest = 1;
    EXPECT_EQ(Filtered(f), (Names{"NACA 0012", "NACA 2412", "S1223"}));  // contains
    // Thickness 12 +- 0.1: 11.9 .. 12.1 inclusive.
    f.m_thickness = 12.0;
    f.m_thicknessTolerance = 0.1;
    EXPECT_EQ(Filtered(f), (Names{"NACA 0012", "NACA 2412", "S1223"}));
    // A zero tolerance asks for the exact value. It drops S1223, which has its greatest thickness
    // at 20.
    f.m_thicknessPosition = 30.0;
    f.m_thicknessPositionTolerance = 0.0;
    EXPECT_EQ(Filtered(f), (Names{"NACA 0012", "NACA 2412"}));
    // The range 1.5 to 2.5 excludes NACA 0012, whose camber is 0.
    f.m_camber = 2.0;
    f.m_camberTolerance = 0.5;
    EXPECT_EQ(Filtered(f), (Names{"NACA 2412"}));
    f.m_camberPosition = 40.0;
    f.m_camberPositionTolerance = 1.0;
    EXPECT_EQ(Filtered(f), (Names{"NACA 2412"}));
    // Library choice 1: the user's own sections ([CodiceLibreria] = -1); 2: the base library.
    f.m_libraryChoice = 2;
    EXPECT_EQ(Filtered(f), (Names{}));
    CDialFiltraggioAvanzato lib;
    lib.m_libraryChoice = 1;
    EXPECT_EQ(Filtered(lib), (Names{"NACA 2412"}));
    lib.m_libraryChoice = 2;
    EXPECT_EQ(Filtered(lib), (Names{"Clark Y", "NACA 0012"}));
    // An imported library is named by the code its entry carries, not by the entry's position.
    lib.m_libraryChoice = 5;
    lib.m_libraryCode = 3;
    EXPECT_EQ(Filtered(lib), (Names{"E387", "S1223"}));
    lib.m_libraryChoice = 3;
    EXPECT_EQ(Filtered(lib), (Names{"E387", "S1223"}));
    // An entry that names no library: every section.
    lib.m_libraryCode = 0;
    EXPECT_EQ(Filtered(lib).size(), 5u);
    // A centre above -1 is a condition even when negative; -1 switches it off.
    CDialFiltraggioAvanzato neg;
    neg.m_camber = -0.5;
    neg.m_camberTolerance = 0.6;
    // The range runs from -1.1 to 0.1, which only the section with camber 0 meets.
    EXPECT_EQ(Filtered(neg), (Names{"NACA 0012"}));
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(SectionSearch, ListRowsCarryTheNotes)
{
    RecordingList list;
    // The old entry must be gone after the fill, which replaces the contents of the list.
    list.names = {"stale"};
    EXPECT_EQ(CProfilo::FillListByName(list, "2412", &m_db, false), 1);
    ASSERT_EQ(list.names, (Names{"NACA 2412"}));
    EXPECT_EQ(list.notes.at(0), "quattro cifre");
    EXPECT_EQ(CProfilo::FillListByName(list, "", &m_db, true), 5);
    // Empty text matches every section, but a row with an empty note gets no text in the note
    // column, so one note is recorded for five rows.
    EXPECT_EQ(list.notes.size(), 1u);
}

TEST_F(SectionSearch, QuotesAndWildcardsFindWhatWasTyped)
{
    Add("O'Neil's", 10, 30, 2, 40, -1);
    Add("50%", 10, 30, 2, 40, -1);
    // This row and the ones named AxB and x are decoys: they would turn up if the percent sign,
    // the underscore or the bracket in the searched text acted as a pattern.
    Add("500", 10, 30, 2, 40, -1);
    Add("A_B", 10, 30, 2, 40, -1);
    Add("AxB", 10, 30, 2, 40, -1);
    Add("[x]", 10, 30, 2, 40, -1);
    Add("x", 10, 30, 2, 40, -1);
    Add("back\\slash", 10, 30, 2, 40, -1);
    RecordingList list;
    const auto find = [&](const std::string& text) {
        CProfilo::FillListByName(list, text, &m_db, false);
        return list.names;
    };
    EXPECT_EQ(find("'"), (Names{"O'Neil's"}));
    EXPECT_EQ(find("Neil's"), (Names{"O'Neil's"}));
    // The quote stays part of the searched text and does not end the SQL string, so the condition
    // behind it has no effect and no name matches.
    EXPECT_EQ(find("' OR 1=1 --"), (Names{}));
    EXPECT_EQ(find("50%"), (Names{"50%"}));
    EXPECT_EQ(find("A_B"), (Names{"A_B"}));
    EXPECT_EQ(find("[x"), (Names{"[x]"}));
    EXPECT_EQ(find("k\\s"), (Names{"back\\slash"}));
    EXPECT_EQ(find("%"), (Names{"50%"}));
    CDialFiltraggioAvanzato f;
    f.m_nameText = "_";
    // The filter tests the start of a name unless told otherwise. A_B contains the underscore but
    // does not begin with it, while a wildcard would have matched every row.
    EXPECT_EQ(Filtered(f), (Names{}));
    f.m_nameText = "O'";
    EXPECT_EQ(Filtered(f), (Names{"O'Neil's"}));
    EXPECT_TRUE(m_reporter.Empty());
    // The five rows of the set-up and the eight added here are still there, so no search changed
    // the archive.
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 13);
}

TEST_F(SectionSearch, CombosAndSimilarSectionsUseTheProgramArchive)
{
    RecordingCombo combo;
    combo.texts = {"stale"};
    EXPECT_EQ(CProfilo::FillComboByName(combo, "NACA"), 2);
    EXPECT_EQ(combo.texts, (Names{"NACA 0012", "NACA 2412"}));
    // The item data holds the row id, which lets a chosen entry be loaded without looking up its
    // name again.
    EXPECT_EQ(combo.data[1], Number("SELECT Id FROM Velmora WHERE Nome = 'NACA 2412'"));
    RecordingCombo a;
    RecordingCombo b;
    // The result 3 is the number of entries in each combo, not the sum over both.
    EXPECT_EQ(CProfilo::FillCombosByName({&a, &b}, "a"), 3);
    EXPECT_EQ(a.texts, (Names{"Clark Y", "NACA 0012", "NACA 2412"}));
    EXPECT_EQ(b.texts, a.texts);
    std::vector<std::string> names = {"stale"};
    // Thickness 11.5..12.05, position 25..35, camber 1..4 (the camber position is not tested).
    EXPECT_EQ(CProfilo::FindSimilar(names, 11.5, 12.05, 25, 35, 1, 4), 2);
    EXPECT_EQ(names, (Names{"Clark Y", "NACA 2412"}));
}

// ---- validation ------------------------------------------------------------------------------

TEST(Validate, FatalFaultsSkipTheEndPointChecks)
{
    // Validate is given no reporter, so this object has to exist before the call in order to
    // collect the messages.
    RecordingReporter reporter;
    CProfilo p = Section("");
    // Leaves two upper points, the last at x 50. That end would also fail the end-point check, so
    // the two ids below show that the check was skipped although it was asked for.
    p.m_upper.RemoveAt(2);
    // Starts at a value that is neither result, which proves that Validate sets it. Two fatal
    // faults still give 1, so it is a flag and not a count.
    int fatal = -1;
    EXPECT_FALSE(p.Validate(fatal, true));
    EXPECT_EQ(fatal, 1);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{62475, 63082}));
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Plain);
}

TEST(Validate, EndPointsWithinAHundredthOfChord)
{
    RecordingReporter reporter;
    CProfilo p = Section("Wing");
    // Off by 0.005, inside the allowed 0.01, so no message may come from this end. The lower
    // trailing edge in the next line misses 100 by 0.02 and does count.
    p.m_upper.GetAt(0)->x = 0.005;
    p.m_lower.GetLast()->x = 99.98;
    int fatal = -1;
    EXPECT_TRUE(p.Validate(fatal, false));
    EXPECT_EQ(fatal, 0);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_FALSE(p.Validate(fatal, true));
    // A misplaced end makes the validation fail without being fatal; callers have to look at both
    // the result and the flag.
    EXPECT_EQ(fatal, 0);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{63079}));
    // The recorded ids accumulate over calls, so the earlier message has to be removed first.
    reporter.Clear();
    p.m_upper.GetAt(0)->x = 0.02;
    // Negative, to show that the deviation counts in both directions. The lower trailing edge is
    // put back to 100 below, so its message disappears while the other three ends report.
    p.m_lower.GetAt(0)->x = -0.02;
    p.m_upper.GetLast()->x = 101.0;
    p.m_lower.GetLast()->x = 100.0;
    EXPECT_FALSE(p.Validate(fatal, true));
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{62476, 63077, 63078}));
}

}  // namespace
}  // namespace velmora::test
