// The section and rib documents loaded from a real archive in a temporary folder: the rib, the
// interpolated rib and the rib sheet, the comparison, the two edit kinds, the sheeting inset and
// the closing question of an edited section.
#include "document/document_content.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::test {
namespace {

class SectionDocuments : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_root = Store("aerosandbox_uiuc/naca2412.dat");
        m_tip = Store("xfoil_runs/e387.dat");
        // Drops whatever the two stores reported, so a test that expects no messages sees only its
        // own.
        m_reporter.Clear();
    }
    // Returns the name the profile carries after reading, which is the key for LoadByName and need
    // not match the file name. The checks are EXPECT and not ASSERT because a fatal assertion can
    // only be used in a function returning void.
    std::string Store(const std::string& relative)
    {
        CProfilo p;
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / relative, false, true, false));
        EXPECT_TRUE(p.Save(-1, 0, g_pDatabase));
        return p.m_name;
    }
    // Request for one rib of a seven-rib wing whose chord goes from 240 at the root to 150 at the
    // tip. ribIndex counts from zero, so 0 is the root and 6 the tip.
    CDocumentRequest Wing(int kind, int ribIndex) const
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.RootName = m_root;
        r.TipName = m_tip;
        r.RootChord = 240.0;
        r.TipChord = 150.0;
        r.RibCount = 7;
        r.RibIndex = ribIndex;
        return r;
    }
    // Extent in y, in the outline's own units. An empty array gives -2e9, so check the size before
    // relying on the result.
    static double Height(const CPointArray& a)
    {
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < a.GetSize(); ++i) {
            lo = std::min(lo, a.GetAt(i)->y);
            hi = std::max(hi, a.GetAt(i)->y);
        }
        return hi - lo;
    }
    static bool AllFinite(const CPointArray& a)
    {
        for (int i = 0; i < a.GetSize(); ++i)
            if (!std::isfinite(a.GetAt(i)->x) || !std::isfinite(a.GetAt(i)->y))
                return false;
        return true;
    }
    std::string m_root, m_tip;
};

TEST_F(SectionDocuments, RibOutlineRunsFromTheTrailingEdgeOverTheUpperSurface)
{
    CDocumentRequest r;
    r.Kind = 1;
    r.SectionName = m_root;
    r.TabAlfa1 = 1.5;
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    CProfilo p;
    ASSERT_TRUE(p.LoadByName(m_root, false, g_pDatabase));
    const CPointArray& o = doc.Outline[0];
    // When the two surfaces start at the same point, within 1e-5 in both coordinates, the outline
    // holds that point once. With 30 upper and 30 lower points it would then have 59 points,
    // otherwise 60.
    const int skipped = std::fabs(p.m_lower.GetAt(0)->x - p.m_upper.GetAt(0)->x) < 1e-5 &&
                                std::fabs(p.m_lower.GetAt(0)->y - p.m_upper.GetAt(0)->y) < 1e-5
                            ? 1
                            : 0;
    ASSERT_EQ(o.GetSize(), p.m_upper.GetSize() + p.m_lower.GetSize() - skipped);
    // The outline starts at the last upper point and ends at the last lower one, so the upper list
    // is walked backwards and the lower list forwards.
    EXPECT_DOUBLE_EQ(o.GetAt(0)->x, p.m_upper.GetLast()->x);
    EXPECT_DOUBLE_EQ(o.GetLast()->x, p.m_lower.GetLast()->x);
    EXPECT_NEAR(doc.TrailingEdgeY[0], (p.m_upper.GetLast()->y + p.m_lower.GetLast()->y) / 2, 1e-12);
    EXPECT_EQ(doc.Request().SlotIncidence[0], 1.5);
    EXPECT_EQ(doc.SlotThickness[0], p.m_maxThickness);
    EXPECT_EQ(doc.Title(), m_root);
    EXPECT_DOUBLE_EQ(doc.SlotLowY[0], o.FindMinY()->y);
}

TEST_F(SectionDocuments, AMissingSectionOpensAnEmptyWindow)
{
    CDocumentRequest r;
    r.Kind = 1;
    r.SectionName = "not in the archive";
    CDocumentContent doc(r);
    // Load succeeds although nothing was found. SectionLoaded and the empty outline are what tell
    // a caller that there is no section.
    EXPECT_TRUE(doc.Load());
    EXPECT_EQ(doc.SectionLoaded, 0);
    EXPECT_TRUE(doc.Outline[0].IsEmpty());
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(SectionDocuments, InterpolatedRibsRunFromTheRootToTheTip)
{
    // With seven ribs, index 0 gives t = 0/6 and index 6 gives t = 6/6, the two ends of the
    // interpolation.
    CDocumentContent root(Wing(2, 0)), tip(Wing(2, 6));
    ASSERT_TRUE(root.Load());
    ASSERT_TRUE(tip.Load());
    CDocumentRequest one;
    one.Kind = 1;
    one.SectionName = m_root;
    CDocumentContent plain(one);
    ASSERT_TRUE(plain.Load());
    // t = 0: the root section itself (factor 1 at the root chord), its first lower point dropped.
    EXPECT_EQ(root.Request().SlotChord[0], 240.0);
    EXPECT_DOUBLE_EQ(root.SlotThicknessFactor[0], 1.0);
    ASSERT_EQ(root.Outline[0].GetSize(), plain.Outline[0].GetSize());
    for (int i = 0; i < root.Outline[0].GetSize(); ++i)
        EXPECT_NEAR(root.Outline[0].GetAt(i)->y, plain.Outline[0].GetAt(i)->y, 1e-12) << i;
    EXPECT_EQ(root.Title(), "#1/7 : " + m_root + " - " + m_tip);
    // t = 1: the tip's thickness at the tip chord.
    CProfilo t;
    ASSERT_TRUE(t.LoadByName(m_tip, false, g_pDatabase));
    EXPECT_EQ(tip.Request().SlotChord[0], 150.0);
    EXPECT_NEAR(tip.SlotThickness[0], t.m_maxThickness, 1e-9);
    EXPECT_NEAR(tip.SlotThicknessFactor[0], 1.0, 1e-12);
    // A middle rib: the thickness in millimetres runs linearly from root to tip.
    CDocumentContent middle(Wing(2, 3));
    ASSERT_TRUE(middle.Load());
    const double mm = middle.SlotThickness[0] * middle.Request().SlotChord[0];
    // Index 3 is t = 3/6, so the expected value is the plain mean of both ends. The products of
    // thickness and chord are averaged because the chords differ: averaging the relative
    // thicknesses alone would give another result.
    EXPECT_NEAR(mm, (root.SlotThickness[0] * 240.0 + tip.SlotThickness[0] * 150.0) / 2, 1e-9);
}

TEST_F(SectionDocuments, EllipticPlanformGivesTheRootAndTipChordsAtItsEnds)
{
    for (int rib : {0, 3, 6}) {
        CDocumentRequest r = Wing(2, rib);
        r.EllipticPlanform = 1;
        CDocumentContent doc(r);
        ASSERT_TRUE(doc.Load());
        // e is chosen so that the ellipse meets the tip chord at the last rib: 240 * sqrt(1 - e *
        // e) = 150. Rib 0 has eta 0 and keeps 240. Rib 3 has eta of about 0.39 and a chord of
        // about 221, where a straight taper would give 195.
        const double e = std::sqrt(1 - (150.0 / 240.0) * (150.0 / 240.0)), eta = e * rib / 6.0;
        EXPECT_NEAR(doc.Request().SlotChord[0], 240.0 * std::sqrt(1 - eta * eta), 1e-9) << rib;
        EXPECT_EQ(doc.SlotThicknessFactor[0], 1.0);
    }
}

TEST_F(SectionDocuments, PlanformsWithoutAnInterpolationAreRefusedWithAMessage)
{
    CDocumentRequest longTip = Wing(2, 3);
    longTip.EllipticPlanform = 1;
    // A tip longer than the root leaves the ellipse without a real solution: 1 - (300/240)^2 is
    // -0.5625, and its square root is not a number.
    longTip.TipChord = 300.0;
    CDocumentRequest oneRib = Wing(2, 0);
    // One rib leaves no interval to interpolate over, as the rib index is divided by the rib count
    // less one.
    oneRib.RibCount = 1;
    CDocumentRequest oneRibSheet = oneRib;
    oneRibSheet.Kind = 10;
    oneRibSheet.SheetRibCount = 1;
    oneRibSheet.SlotChord[0] = 200.0;
    struct Case {
        CDocumentRequest r;
        int message;
    };
    for (const Case& c : {Case{longTip, 64760}, Case{oneRib, 64761}, Case{oneRibSheet, 64761}}) {
        m_reporter.Clear();
        CDocumentContent doc(c.r);
        EXPECT_TRUE(doc.Load());  // the window still opens
        // Comparing the whole list also proves that the message is given once and that no second
        // one follows.
        EXPECT_EQ(m_reporter.Ids(), std::vector<int>{c.message});
        EXPECT_TRUE(doc.Outline[0].IsEmpty());
        // The refusal must come before the formula's result reaches the request, or the slot would
        // hold a NaN or an infinity.
        EXPECT_TRUE(std::isfinite(doc.Request().SlotChord[0]));
    }
}

TEST_F(SectionDocuments, RibSheetBuildsEachSlotAtItsOwnChordAndRib)
{
    CDocumentRequest r = Wing(10, 0);
    r.SheetRibCount = 3;
    // Slot ribs count from zero while the title counts from one, so 0, 2 and 6 appear as #1,3,7/7.
    r.SlotRib = {0, 2, 6};
    r.SlotChord = {240.0, 210.0, 150.0};
    r.UseSheeting = 1;
    r.UpperSheeting = 1.5;
    r.LowerSheeting = 1.0;
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    EXPECT_EQ(doc.Title(), "#1,3,7/7 : " + m_root + " - " + m_tip);
    EXPECT_EQ(doc.Request().SectionName, doc.Title());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(doc.Outline[i].GetSize(), 50);
        ASSERT_GT(doc.ReducedOutline[i].GetSize(), 30);
        EXPECT_TRUE(AllFinite(doc.ReducedOutline[i]));
        // The sheeting takes 2.5 mm off the height.
        const double s = r.SlotChord[static_cast<size_t>(i)] / 100.0;
        // Coordinates are hundredths of the chord, so s converts a height to millimetres. The 1.5
        // above and 1.0 below make 2.5 mm on each rib, which is about 1.04 units at chord 240 but
        // 1.67 at chord 150. A fixed inset in units would therefore fail on some slots.
        EXPECT_NEAR((Height(doc.Outline[i]) - Height(doc.ReducedOutline[i])) * s, 2.5, 0.3);
        // With sheeting on, the lowest point is taken from the reduced outline, not from the full
        // one as for the plain rib.
        EXPECT_DOUBLE_EQ(doc.SlotLowY[i], doc.ReducedOutline[i].FindMinY()->y);
    }
    // SheetRibCount is 3, so the slot after the last one used must stay untouched.
    EXPECT_TRUE(doc.Outline[3].IsEmpty());
}

TEST_F(SectionDocuments, ComparisonRowsThatAreOffOrMissingStayEmpty)
{
    CDocumentRequest r;
    r.Kind = 6;
    r.CompareShow = {1, 0, 1, 1, 0};
    // Row 0 is on and found, row 1 is off although its name exists, row 2 is on but unknown, row 3
    // is on and found, and row 4 is off without a name. Row 3 shows that a failed row does not
    // stop the later ones.
    r.SeriesNames = {m_root, m_tip, "not in the archive", m_tip};
    r.SmoothCoordinates = 1;
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    EXPECT_GT(doc.CompareOutline[0].GetSize(), 50);
    EXPECT_TRUE(doc.CompareOutline[1].IsEmpty());
    EXPECT_TRUE(doc.CompareOutline[2].IsEmpty());  // not the row loaded before it
    EXPECT_GT(doc.CompareOutline[3].GetSize(), 50);
    EXPECT_TRUE(AllFinite(doc.CompareOutline[3]));
    EXPECT_TRUE(doc.CompareOutline[4].IsEmpty());
    EXPECT_EQ(doc.Title(), "Confronto velmora");
}

TEST_F(SectionDocuments, EditKindsLoadAndSplit)
{
    CDocumentRequest r;
    r.Kind = 8;
    r.SectionName = m_tip;
    CDocumentContent edit(r);
    ASSERT_TRUE(edit.Load());
    EXPECT_EQ(edit.EditSection.m_name, m_tip);
    EXPECT_EQ(edit.EditModified, 0);
    r.Kind = 9;
    CDocumentContent shape(r);
    ASSERT_TRUE(shape.Load());
    EXPECT_EQ(shape.EditSplitDone, 1);
    // Both point lists are derived from the split section and hold one entry for each upper point.
    EXPECT_EQ(shape.ShapePoints.GetSize(), shape.EditSection.m_upper.GetSize());
    EXPECT_EQ(shape.CamberPoints.GetSize(), shape.EditSection.m_upper.GetSize());
}

TEST_F(SectionDocuments, ClosingAChangedEditWindowAsksAndKeepsItOpenWhenTheStoreFails)
{
    CDocumentRequest r;
    r.Kind = 8;
    r.SectionName = m_tip;
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    EXPECT_TRUE(doc.SaveModified());  // unchanged: nothing asked
    EXPECT_TRUE(m_reporter.Empty());

    doc.EditSection.m_upper.GetAt(5)->y += 0.5;
    // Writing straight to a point does not touch this flag, so the test raises it by hand to make
    // SaveModified see an edit.
    doc.EditModified = 1;
    m_reporter.QueueAnswer(Answer::Cancel);
    // False means that the window must stay open. Cancel neither stores nor discards the edit,
    // which the next call still finds.
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62642});

    m_reporter.Clear();
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(doc.EditModified, 0);
    CProfilo stored;
    // Read back into a fresh profile, so the comparison is with what the archive holds and not
    // with the copy in memory.
    ASSERT_TRUE(stored.LoadByName(m_tip, false, g_pDatabase));
    EXPECT_NEAR(stored.m_upper.GetAt(5)->y, doc.EditSection.m_upper.GetAt(5)->y, 1e-9);

    // A store that fails keeps the window and the edits.
    doc.EditSection.m_upper.GetAt(5)->y = std::numeric_limits<double>::quiet_NaN();
    // The NaN coordinate is what makes the store fail after the user has answered Yes. The flag
    // has to survive that failure, otherwise the next close would drop the edits without asking.
    doc.EditModified = 1;
    m_reporter.Clear();
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(doc.EditModified, 1);
    EXPECT_TRUE(m_reporter.HasId(64762));
}

}  // namespace
}  // namespace velmora::test
