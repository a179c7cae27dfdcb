// The polar windows' loaders on a real archive: the stored polars on the set-up's angle grid,
// the counters, the graph limits and the hint about missing points.
#include "document/document_content.h"
#include "document/polar_documents.h"

#include "support/polar_archive.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Gives each test an archive that already holds one section, so a test only adds polars and
// settings before it loads a document.
class PolarDocuments : public test::PolarArchiveTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the section is then added to the archive it
        // prepares.
        test::PolarArchiveTest::SetUp();
        sectionId = AddSection("naca2412.dat", &sectionName);
    }
    // Builds a request for the fixture's section and returns the loaded document. Polars and
    // settings must be in place before the call. A failed load is recorded with EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    CDocumentContent Open(int kind)
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.SectionName = sectionName;
        r.SectionId = static_cast<int>(sectionId);
        CDocumentContent doc(r);
        EXPECT_TRUE(doc.Load());
        return doc;
    }
    // Stays -1, which the loader treats as no section, until SetUp has added one.
    long sectionId = -1;
    std::string sectionName;
};

TEST(PolarGrid, CountsWholeStepsAndRefusesNoStep)
{
    // Both ends count: 21 degrees in steps of 0.5 are 42 steps, hence 43 points.
    EXPECT_EQ(PolarGridCount(-8, 13, 0.5), 43);
    EXPECT_EQ(PolarGridCount(-8, 13, 0.1), 211);  // summing 0.1 steps would end just above 13
    // In doubles 0.3 / 0.1 comes out just below 3, so plain truncation would lose the last point
    // and give 3 instead of 4.
    EXPECT_EQ(PolarGridCount(0, 0.3, 0.1), 4);
    // Equal limits still hold one point, whereas a zero step, a negative step or reversed limits
    // give none.
    EXPECT_EQ(PolarGridCount(2, 2, 0.5), 1);
    EXPECT_EQ(PolarGridCount(0, 5, 0), 0);
    EXPECT_EQ(PolarGridCount(0, 5, -0.5), 0);
    EXPECT_EQ(PolarGridCount(5, 0, 0.5), 0);
}

TEST_F(PolarDocuments, KindThreeReadsTheGridWithGapsAndCaps)
{
    // All three gaps lie inside the -7 .. 12 range set below, so each of them costs this series
    // one row.
    AddPolar(sectionId, 100000, test::PolarSweep(-8, 13, 0.5, 100000, {-3.0, 6.5, 7.0}));
    AddPolar(sectionId, 500000, test::PolarSweep(-8, 13, 0.5, 500000));
    AddPolar(sectionId, 300000, test::PolarSweep(-8, 13, 0.5, 300000));  // stored, not checked
    CheckReynolds({100000, 500000, 200000});                            // 200000 not stored
    store.Set("Polari", "AngoloMinimo", "-7.0000");
    store.Set("Polari", "AngoloMassimo", "12.0000");
    store.Set("Polari", "Clip", "1");

    CDocumentContent doc = Open(3);
    const CPolarDocument& p = doc.Polars;
    EXPECT_EQ(doc.Title(), "Polari di " + sectionName + " (tipo 1)");
    EXPECT_EQ(doc.Request().Clip, 1);
    // The list has its full 20 entries however many are checked, and the checked ones here follow
    // the order given to CheckReynolds.
    ASSERT_EQ(p.PolarSeries.size(), 20u);
    EXPECT_EQ(p.PolarSeries[0].SeriesRows.size(), 39u - 3u);  // -7 .. 12 by 0.5, three gaps
    EXPECT_EQ(p.PolarSeries[1].SeriesRows.size(), 39u);
    // A checked Reynolds number without a stored polar keeps its place and its check mark, with no
    // rows, so the later series do not move up.
    EXPECT_TRUE(p.PolarSeries[2].SeriesRows.empty());
    EXPECT_EQ(p.PolarSeries[2].SeriesChecked, 1);
    EXPECT_EQ(p.PolarSeries[1].SeriesRe, 500000);
    // Later angles are still found past a gap, and the last angle of the grid is there.
    const std::vector<PolarRow>& rows = p.PolarSeries[0].SeriesRows;
    EXPECT_DOUBLE_EQ(rows.front().First, -7.0);
    EXPECT_NEAR(rows.back().First, 12.0, 1e-9);
    // 7.5 is step 29 from -7, and the three gaps before it bring it to index 26.
    EXPECT_NEAR(rows[26].First, 7.5, 1e-9);
    // The terms are 0.25, a tenth of the angle and Re / 1000000. The row at the same angle for
    // 500000 would give 1.5, so a mix-up of polars shows.
    EXPECT_NEAR(rows[26].Cl, 0.25 + 0.75 + 0.1, 1e-4);
    EXPECT_EQ(rows[26].XtrTop, 0.0);
    // The stored but unchecked 300000 adds nothing here. The sum of 75 is above the capped 74
    // below, so the found count may exceed the grid count.
    EXPECT_EQ(p.PolarRowsFound, 36 + 39);
    EXPECT_EQ(p.PolarGridPoints, 74);  // 3 x 39 looked for, capped by RangeAlfa 36 / 0.5 + 2
    // The graph limits: the set-up's angles rounded outward, the rest from the settings.
    EXPECT_DOUBLE_EQ(p.Scale.AlfaMin, -10.0);
    EXPECT_DOUBLE_EQ(p.Scale.AlfaMax, 15.0);
    EXPECT_DOUBLE_EQ(p.Scale.ClMax, 1.5);
    EXPECT_EQ(p.Scale.ReMin, 0);
    EXPECT_EQ(p.Scale.ReMax, 100000);
    EXPECT_EQ(p.Scale.ReDecadeMax, 10000);
}

TEST_F(PolarDocuments, KindThreeWithoutStepOrSectionReadsNothing)
{
    AddPolar(sectionId, 100000, test::PolarSweep(-8, 13, 0.5, 100000));
    CheckReynolds({100000});
    // The polar is stored and checked, so the zero step alone accounts for the empty result.
    store.Set("Polari", "AngoloPasso", "0.0000");
    CDocumentContent doc = Open(3);
    EXPECT_TRUE(doc.Polars.PolarSeries[0].SeriesRows.empty());
    EXPECT_EQ(doc.Polars.PolarGridPoints, 0);

    // A valid step is put back so that the second half depends on the section id alone.
    store.Set("Polari", "AngoloPasso", "0.5000");
    CDocumentRequest r;
    r.Kind = 3;
    r.SectionId = -1;
    CDocumentContent none(r);
    // Having no section is not a failure: the load succeeds and leaves the rows and the counter
    // empty.
    ASSERT_TRUE(none.Load());
    EXPECT_TRUE(none.Polars.PolarSeries[0].SeriesRows.empty());
    EXPECT_EQ(none.Polars.PolarGridPoints, 0);
}

TEST_F(PolarDocuments, KindFiveWalksTheCheckedAnglesInAscendingReynolds)
{
    // Computed on a 0.1 grid: angles off the half-degree grid are found too.
    AddPolar(sectionId, 250000, test::PolarSweep(-8, 13, 0.1, 250000));
    AddPolar(sectionId, 500000, test::PolarSweep(-8, 13, 0.1, 500000, {5.0}));
    AddPolar(sectionId, 100000, test::PolarSweep(-8, 13, 0.1, 100000));
    // Checked out of order on purpose, because the rows read below must come out by ascending
    // Reynolds number.
    CheckReynolds({500000, 100000, 250000});
    // The 22 angle settings are all written, so no default can leave a further angle checked.
    for (int i = 0; i < 22; ++i)
        store.Set("Polari", "CheckedAlfa" + std::to_string(i), i < 3 ? "1" : "0");
    store.Set("Polari", "ValueAlfa0", "2.0000");
    store.Set("Polari", "ValueAlfa1", "5.0000");
    // -7.3 is on the 0.1 grid only, so a loader that walked half degrees would miss it.
    store.Set("Polari", "ValueAlfa2", "-7.3000");
    store.Set("Polari", "Logaritmico", "1");

    CDocumentContent doc = Open(5);
    const CPolarDocument& p = doc.Polars;
    EXPECT_EQ(doc.Request().Logarithmic, 1);
    ASSERT_EQ(p.AlphaSeries.size(), 22u);
    const std::vector<PolarRow>& a2 = p.AlphaSeries[0].Rows;
    ASSERT_EQ(a2.size(), 3u);
    // In this kind First holds the Reynolds number, while in kind three it holds the angle.
    EXPECT_EQ(a2[0].First, 100000);
    EXPECT_EQ(a2[1].First, 250000);
    EXPECT_EQ(a2[2].First, 500000);
    EXPECT_NEAR(a2[1].Cl, 0.25 + 0.2 + 0.25, 1e-4);
    EXPECT_EQ(p.AlphaSeries[1].Rows.size(), 2u);  // 500000 has no 5 degrees: skipped
    EXPECT_EQ(p.AlphaSeries[2].Rows.size(), 3u);
    EXPECT_TRUE(p.AlphaSeries[3].Rows.empty());
    // Three angles times three Reynolds numbers are looked for, and the missing 5 degrees at
    // 500000 leaves 3 + 2 + 3 = 8 found.
    EXPECT_EQ(p.PolarGridPoints, 9);
    EXPECT_EQ(p.PolarRowsFound, 8);
    EXPECT_EQ(p.Scale.ReMin, 100000);
    EXPECT_EQ(p.Scale.ReMax, 500000);
    // The decade limits go outward to powers of ten: 100000 is one already, and 500000 goes up to
    // 1000000.
    EXPECT_EQ(p.Scale.ReDecadeMin, 100000);
    EXPECT_EQ(p.Scale.ReDecadeMax, 1000000);
}

TEST_F(PolarDocuments, KindsFourAndSevenReadTheirRowsSections)
{
    std::string other;
    const long mh32 = AddSection("mh32.dat", &other);
    AddPolar(sectionId, 200000, test::PolarSweep(-8, 13, 0.5, 200000));
    // The gap at 0 degrees gives this section 42 rows against 43, so rows read from the wrong
    // section would be noticed.
    AddPolar(mh32, 200000, test::PolarSweep(-8, 13, 0.5, 200000, {0.0}));
    store.Set("Polari2", "Re", "200000");
    for (int i = 0; i < 5; ++i)
        store.Set("Polari2", "Checked" + std::to_string(i), i < 2 ? "1" : "0");
    CDocumentRequest r;
    r.Kind = 4;
    r.Reynolds = 200000;
    // The order is the reverse of the order of creation, which shows that each series follows the
    // id at its own index.
    r.SeriesIds = {static_cast<int>(mh32), static_cast<int>(sectionId)};
    r.SeriesNames = {other, sectionName};
    CDocumentContent four(r);
    ASSERT_TRUE(four.Load());
    EXPECT_EQ(four.Title(), "Polari a 200000 Re (tipo 2)");
    EXPECT_EQ(four.Polars.PolarSeries[0].SeriesRows.size(), 42u);
    EXPECT_EQ(four.Polars.PolarSeries[1].SeriesRows.size(), 43u);
    EXPECT_EQ(four.Polars.PolarSeries[1].SeriesRe, 200000);

    for (int i = 0; i < 8; ++i)
        store.Set("Polari4", "Checked" + std::to_string(i), i == 1 ? "1" : "0");
    store.Set("Polari4", "Profilo1", sectionName);
    store.Set("Polari4", "ValueRe1", "200000");
    r.Kind = 7;
    // Only row 1 is checked for kind seven, so its id must sit at index 1; the 0 merely fills the
    // unchecked row.
    r.SeriesIds = {0, static_cast<int>(sectionId)};
    CDocumentContent seven(r);
    ASSERT_TRUE(seven.Load());
    EXPECT_EQ(seven.Polars.PolarSeries.size(), 8u);
    EXPECT_EQ(seven.Polars.PolarSeries[1].SeriesRows.size(), 43u);
    EXPECT_NE(seven.Polars.SeriesLabels[1].find(sectionName), std::string::npos);
    EXPECT_TRUE(seven.Polars.SeriesLabels[0].empty());
}

// One row of the hint table: the two counters, the two smoothing settings and the expected answer.
// A message of 0 means no hint.
struct HintCase {
    int grid, found, filt;
    const char* filtValue;
    int message;
    bool yesNo;
};

TEST_F(PolarDocuments, MissingPointsHintFollowsTheSmoothingSettings)
{
    // Below 60 % the settings choose the message: smoothing on at 1.0000 only informs, while
    // smoothing off or at another strength asks a yes/no question.
    const HintCase cases[] = {
        {100, 60, 1, "1.0000", 0, false},  // 60 % found: no hint
        {100, 59, 1, "1.0000", 62596, false},
        {100, 10, 0, "1.0000", 62597, true},
        {100, 10, 1, "0.5000", 62598, true},
        {0, 0, 1, "1.0000", 62596, false},  // nothing looked for: the hint all the same
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.found);
        store.Set("XFoil", "Filt", std::to_string(c.filt));
        store.Set("XFoil", "FiltValue", c.filtValue);
        CPolarDocument p;
        p.PolarGridPoints = c.grid;
        p.PolarRowsFound = c.found;
        const CPolarDocument::Hint h = p.MissingPointsHint();
        EXPECT_EQ(h.message, c.message);
        EXPECT_EQ(h.yesNo, c.yesNo);
        if (c.message) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the rest of the text open.
            EXPECT_EQ(h.text.rfind(StrFormat("Nel grafico visualizzato sono presenti solo %i delle %i ", c.found, c.grid), 0),
                      0u);
        }
        // Once marked as shown, the same counters give no further hint.
        p.MissingPointsShown = 1;
        EXPECT_EQ(p.MissingPointsHint().message, 0);
    }
    // "Si'" puts the smoothing back on at its default strength.
    store.Set("XFoil", "Filt", "0");
    store.Set("XFoil", "FiltValue", "0.3000");
    CPolarDocument p;
    // The counters of a new document are both zero, which already gives a hint, and with smoothing
    // off it is the one that asks.
    ASSERT_TRUE(CPolarDocument::AcceptMissingPointsHint(p.MissingPointsHint()));
    EXPECT_EQ(*store.Find("XFoil", "Filt"), "1");
    EXPECT_EQ(*store.Find("XFoil", "FiltValue"), "1.0000");
}

}  // namespace
}  // namespace velmora
