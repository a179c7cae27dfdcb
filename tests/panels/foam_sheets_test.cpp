/*
 * Checks how a foam panel's templates become sheet items, cutter contours and laid-out pages.
 * BuildTemplateSheetItems makes the items, ConvertContourItems reworks their contours in place for
 * the cutter and the breaks, and the Arrange calls build the items and place them on pages of the
 * template format. Small builders supply spars, holes and square outlines whose sizes are known,
 * so that the expected numbers can be worked by hand. A fake user interface, installed while it is
 * in scope, records progress, can press STOP at a chosen step and answers the positioning edit.
 */
#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::FoamPanelTest;

// Keeps the reports in the order they came, so a test can check both the last step and the total
// given with each one.
class RecordingProgress final : public IPanelProgress {
public:
    void SetProgress(long long done, long long total) override { steps.push_back({ done, total }); }
    bool PumpMessages() override { return true; }
    struct Step {
        long long done, total;
    };
    std::vector<Step> steps;
};

// y: the spar's centre above the chord line.
CSpar Spar(double x, int entry, double y = 0.0)
{
    CSpar s;
    // Root and tip get the same values, so the spar makes a slot of the same nominal size and
    // position in both end templates.
    s.m_dPosX[0] = s.m_dPosX[1] = x;
    s.m_dPosY[0] = s.m_dPosY[1] = y;
    s.m_dWidth[0] = s.m_dWidth[1] = 8.0;
    s.m_dHeight[0] = s.m_dHeight[1] = 6.0;
    s.m_nTipoEntrataFiloCaldo = entry;
    return s;
}

// The hole spans x1 to x2 at both ends of the panel, so root and tip each get one.
CAlleggerimento Hole(double x1, double x2)
{
    CAlleggerimento h;
    h.TipoSezione = 1;
    h.SpessBordoPerc = 15.0;
    h.x1_0 = h.x1_1 = x1;
    h.x2_0 = h.x2_1 = x2;
    return h;
}

std::vector<std::string> Names(const CSheetItemList& items)
{
    std::vector<std::string> names;
    for (int i = 0; i < items.GetSize(); ++i)
        names.push_back(items.GetAt(i)->m_strName);
    return names;
}

// Closed contours of the size of a spar slot (8 x 6 mm, with the kerf allowance).
int SlotCount(const CSheetItem& item)
{
    // Slots are recognised by the size of their extents, not by a marker. An 8 x 6 slot may grow
    // by just under 3 mm each way and still count; section outlines are far wider.
    int n = 0;
    for (int i = 0; i < item.m_contours.GetSize(); ++i) {
        const CContour& c = *item.m_contours.GetAt(i);
        const double w = c.m_extents.Width(), h = c.m_extents.Height();
        n += c.GetSize() >= 4 && w > 6.0 && w < 11.0 && h > 4.0 && h < 9.0;
    }
    return n;
}

// The closing side counts only if the first point is repeated, as Square does: a square of side
// 100 measures 400.
double Length(const CContour& c)
{
    double s = 0.0;
    for (int i = 1; i < c.GetSize(); ++i)
        s += c[i - 1]->DistanceTo(*c[i]);
    return s;
}

class FoamSheets : public FoamPanelTest {
protected:
    // Fills in the inputs and computes nothing. Unlike Load, it leaves the planform and the
    // sections to the call under test, so that call has to prepare them itself.
    void Prepare(CPannello_Pol& p)
    {
        p.m_strNome = "Nucleo";
        Shape(p);
        p.NomeProfilo0 = m_names[test::kNaca2412];
        p.NomeProfilo1 = m_names[test::kClarkY];
    }
};

struct NamingCase {
    const char* what;
    int dimaTipo;
    std::vector<CSpar> spars;
    bool hole;
    int groupSpars;
    int groupAll;
    std::vector<std::string> extraNames; // after the section templates
    // In these cases, 2 with one template per end; otherwise 4 for the section templates plus one
    // for each template that carries the hole. Holes per sheet give 4 + 4 = 8. Templates with
    // spars alone add no step: four of them in the "spars apart" case still leave 4.
    long long steps;
};

TEST_F(FoamSheets, ItemsTheirOrderNamesKeysAndProgress)
{
    const std::vector<std::string> sections
        = { "Radice Sopra", "Radice Sotto", "Estremita' Sopra", "Estremita' Sotto" };
    // With dimaTipo 1 the sign of the spar's y picks the sheet: 10 gives a "Sopra" template and
    // -10 a "Sotto" one. When holes and spars are grouped, the name is the end's name with its
    // trailing space and nothing after it, so the space is part of the expected text.
    const NamingCase cases[] = {
        { "one template per end", 2, { Spar(80.0, 0), Spar(150.0, 1) }, true, 1, 1, {}, 2 },
        { "spars grouped", 0, { Spar(80.0, 0), Spar(150.0, 1) }, false, 1, 0,
            { "Radice Longh.", "Estremita' Longh." }, 4 },
        { "spars apart", 0, { Spar(80.0, 0), Spar(150.0, 1) }, false, 0, 0,
            { "Radice Longh.", "Radice Longh.", "Estremita' Longh.", "Estremita' Longh." }, 4 },
        { "spars from above only", 0, { Spar(80.0, 0) }, false, 0, 0,
            { "Radice Longh.", "Estremita' Longh." }, 4 },
        { "holes apart", 0, {}, true, 0, 0, { "Radice Allegg.", "Estremita' Allegg." }, 6 },
        { "holes and spars grouped", 0, { Spar(80.0, 0), Spar(150.0, 1) }, true, 1, 1,
            { "Radice ", "Estremita' " }, 6 },
        { "spars per sheet", 1, { Spar(80.0, 0, 10.0), Spar(150.0, 0, -10.0) }, false, 0, 0,
            { "Radice Longh. Sopra", "Radice Longh. Sotto", "Estremita' Longh. Sopra",
                "Estremita' Longh. Sotto" },
            4 },
        { "holes per sheet", 1, { Spar(80.0, 0, 10.0) }, true, 0, 0,
            { "Radice Longh. Sopra", "Estremita' Longh. Sopra", "Radice Allegg. Sopra",
                "Radice Allegg. Sotto", "Estremita' Allegg. Sopra", "Estremita' Allegg. Sotto" },
            8 },
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh panel for each case, so spars, holes and grouping do not carry over to the next.
        CPannello_Pol p;
        Prepare(p);
        p.DimaTipo = c.dimaTipo;
        for (const CSpar& s : c.spars)
            p.Spars.Add(s);
        if (c.hole)
            p.Alleggerimenti.AddCopy(Hole(60.0, 100.0));
        p.RaggruppaSpars = c.groupSpars;
        p.RaggruppaAlleggSpars = c.groupAll;
        RecordingProgress progress;
        p.Progress = &progress;
        CSheetItemList items;
        ASSERT_TRUE(p.BuildTemplateSheetItems(items));

        // One template per end has no upper and lower halves, so its two names lack "Sopra" and
        // "Sotto".
        std::vector<std::string> expected
            = c.dimaTipo == 2 ? std::vector<std::string> { "Radice", "Estremita'" } : sections;
        expected.insert(expected.end(), c.extraNames.begin(), c.extraNames.end());
        EXPECT_EQ(Names(items), expected);
        for (int i = 0; i < items.GetSize(); ++i) {
            // Keys count from 0 in list order, so an item's key is also its index.
            EXPECT_EQ(items.GetAt(i)->m_nKey, i);
            EXPECT_GT(items.GetAt(i)->m_contours.GetSize(), 0) << items.GetAt(i)->m_strName;
            EXPECT_TRUE(test::AllFinite(items.GetAt(i)->m_contours)) << items.GetAt(i)->m_strName;
        }
        EXPECT_EQ(p.ProgressTotal, c.steps);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(progress.steps.empty());
        EXPECT_EQ(progress.steps.back().done, c.steps);
        // The total must be right from the first report on; one that grew during the build would
        // make a progress bar jump back.
        for (const auto& s : progress.steps)
            EXPECT_EQ(s.total, c.steps);
        EXPECT_TRUE(m_reporter.Empty());
    }
}

TEST_F(FoamSheets, GroupedSparTemplatesHoldEverySlotOfTheirEnd)
{
    CSheetItemList apart, grouped;
    for (int group : { 0, 1 }) {
        CPannello_Pol p;
        Prepare(p);
        p.Spars.Add(Spar(80.0, 0));
        p.Spars.Add(Spar(150.0, 1));
        p.RaggruppaSpars = group;
        ASSERT_TRUE(p.BuildTemplateSheetItems(group ? grouped : apart));
    }
    // Four section templates come first in both lists. Apart, two spars at two ends add four
    // items; grouped, they add one for each end.
    ASSERT_EQ(apart.GetSize(), 8);
    ASSERT_EQ(grouped.GetSize(), 6);
    for (int e = 0; e < 2; ++e) {
        // Root spar templates sit at 4 and 5 and tip ones at 6 and 7 when apart; grouped, the root
        // is at 4 and the tip at 5.
        EXPECT_EQ(SlotCount(*apart.GetAt(4 + 2 * e)), 1);
        EXPECT_EQ(SlotCount(*apart.GetAt(5 + 2 * e)), 1);
        EXPECT_EQ(SlotCount(*grouped.GetAt(4 + e)), 2);
    }
}

TEST_F(FoamSheets, PanelWithoutItsRootSectionMakesNoItems)
{
    CPannello_Pol p;
    Prepare(p);
    p.NomeProfilo0 = "Nessuno";
    CSheetItemList items;
    // An item left from before shows that a failed build empties the list instead of leaving old
    // items in it.
    items.AddNew();
    EXPECT_FALSE(p.BuildTemplateSheetItems(items));
    EXPECT_EQ(items.GetSize(), 0);
    EXPECT_TRUE(m_reporter.HasId(62853));
}

TEST_F(FoamSheets, TipCorrectionsChangeTheTipTemplatesOnly)
{
    CSheetItemList plain, corrected;
    // Both passes use the same band widths and differ only in the switch, so a change in the
    // outlines comes from the switch.
    for (int apply : { 0, 1 }) {
        CPannello_Pol p;
        Prepare(p);
        p.TipoPianta = 1;
        p.Terminale = 60.0;
        p.CorrApplicaLESup = apply;
        p.CorrLESup[0] = 4.0;
        p.CorrLESup[1] = 6.0;
        ASSERT_TRUE(p.BuildTemplateSheetItems(apply ? corrected : plain));
    }
    ASSERT_EQ(plain.GetSize(), 4);
    ASSERT_EQ(corrected.GetSize(), 4);
    auto outline
        = [](const CSheetItemList& items, int i) { return items.GetAt(i)->m_contours.GetAt(0)->GetSize(); };
    for (int root : { 0, 1 })
        EXPECT_EQ(outline(corrected, root), outline(plain, root)) << "root";
    // The correction swaps the points in the band for 49 new ones, so the point count gives it
    // away. The counts would agree only if the band had held exactly 49 points.
    EXPECT_NE(outline(corrected, 2), outline(plain, 2)) << "upper tip";
    EXPECT_EQ(outline(corrected, 3), outline(plain, 3)) << "lower tip";
}

// A clockwise (y up) square outline, closed.
void Square(CContour& c, double x0, double y0, double size, bool clockwise)
{
    const double xs[] = { x0, x0, x0 + size, x0 + size };
    const double ys[] = { y0, y0 + size, y0 + size, y0 };
    // The fifth step returns to the first corner and closes the outline. Corners are taken as 0,
    // 1, 2, 3, 0 clockwise and 0, 3, 2, 1, 0 the other way, so both start at (x0, y0).
    for (int k = 0; k <= 4; ++k) {
        const int i = clockwise ? k % 4 : (4 - k) % 4;
        c.AddPoint(xs[i], ys[i]);
    }
}

// An outline 0..100 with a hole 40..60 and a two-point cut with its side mark.
void Template(CSheetItem& item, bool clockwise)
{
    // The outline and the hole run the same way round, so direction cannot tell one from the
    // other; the hole is the one that lies inside.
    Square(*item.m_contours.GetAt(item.m_contours.AddNew()), 0.0, 0.0, 100.0, clockwise);
    Square(*item.m_contours.GetAt(item.m_contours.AddNew()), 40.0, 40.0, 20.0, clockwise);
    CContour& cut = *item.m_contours.GetAt(item.m_contours.AddNew());
    cut.AddPoint(70.0, 100.0);
    cut.AddPoint(70.0, 120.0);
    cut.m_nMarker3 = 1;
    // The points were added after the contours joined the list, so the list's extents are computed
    // once all of them are there.
    item.m_contours.RecalcExtents();
}

TEST_F(FoamSheets, CutterPathLeadsEveryTemplateContour)
{
    for (bool clockwise : { true, false }) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        CPannello_Pol p;
        p.Impostazioni.ApplicaCorrezioneFresa = 1;
        p.Impostazioni.ApplicaFustellatura = 0;
        p.Impostazioni.DiametroFresa = 2.0;
        CSheetItemList items;
        Template(*items.GetAt(items.AddNew()), clockwise);
        p.ConvertContourItems(items);
        const CContourList& list = items.GetAt(0)->m_contours;
        ASSERT_EQ(list.GetSize(), 6);
        // Each template contour yields a pair: its cutter path at an even index and the contour
        // itself right after it. Three contours therefore give six.
        for (int d = 0; d < 3; ++d) {
            const CContour& path = *list.GetAt(2 * d);
            const CContour& line = *list.GetAt(2 * d + 1);
            EXPECT_EQ(path.m_nColor, 0x0000FF);
            EXPECT_EQ(path.m_nOutlineColor, 0x80FF00);
            EXPECT_DOUBLE_EQ(path.m_dOutlineWidth, 2.0);
            EXPECT_EQ(path.m_nMarker1, 1);
            EXPECT_EQ(line.m_nMarker1, 0);
            EXPECT_EQ(line.m_nColor, 0);
        }
        EXPECT_EQ(list.GetAt(1)->m_nClosedLoop, 0);
        // Template leaves this flag alone, so the conversion has to find out by itself that the
        // second square is a hole.
        EXPECT_EQ(list.GetAt(3)->m_nClosedLoop, 1);
        // The outer path runs outside the outline, the hole's inside the hole, by the radius.
        const CViewExtents& outer = list.GetAt(0)->m_extents;
        EXPECT_NEAR(outer.left, -1.0, 1e-9);
        EXPECT_NEAR(outer.right, 101.0, 1e-9);
        EXPECT_NEAR(outer.top, 101.0, 1e-9);
        EXPECT_NEAR(outer.bottom, -1.0, 1e-9);
        const CViewExtents& hole = list.GetAt(2)->m_extents;
        // The hole from 40 to 60 shrinks by the radius 1 on both sides, which gives 41 to 59.
        EXPECT_NEAR(hole.left, 41.0, 1e-9);
        EXPECT_NEAR(hole.right, 59.0, 1e-9);
        // The cut moves sideways by its side mark.
        EXPECT_DOUBLE_EQ(list.GetAt(4)->GetAt(0)->x, 71.0);
        EXPECT_DOUBLE_EQ(list.GetAt(5)->GetAt(0)->x, 70.0);
        // The list's extents must take in the new paths; the template contours alone would give 0
        // here.
        EXPECT_NEAR(list.m_extents.left, -1.0, 1e-9);
    }
}

// The lengths of the contours of one colour and cut flag, longest first.
std::vector<double> Lengths(const CContourList& list, int color, int cut)
{
    std::vector<double> lengths;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i)->m_nColor == color && list.GetAt(i)->m_nMarker1 == cut)
            lengths.push_back(Length(*list.GetAt(i)));
    // Sorting through reverse iterators puts the largest first, so front() is the longest piece.
    std::sort(lengths.rbegin(), lengths.rend());
    return lengths;
}

double Sum(const std::vector<double>& v)
{
    double s = 0.0;
    for (double x : v)
        s += x;
    return s;
}

TEST_F(FoamSheets, PerforationBreaksTheContoursToBeCutOnly)
{
    // The same template is broken once without and once with cutter paths, because the contours
    // that get broken differ between the two.
    for (int cutter : { 0, 1 }) {
        SCOPED_TRACE(cutter);
        CPannello_Pol p;
        p.Impostazioni.ApplicaCorrezioneFresa = cutter;
        p.Impostazioni.DiametroFresa = 2.0;
        p.Impostazioni.ApplicaFustellatura = 1;
        p.Impostazioni.LenFustellaturaOn = 30.0;
        p.Impostazioni.LenFustellaturaOff = 3.0;
        CSheetItemList items;
        CSheetItem& item = *items.GetAt(items.AddNew());
        Template(item, true);
        item.m_contours.GetAt(1)->m_nMarker1 = 0; // the hole is not to be broken
        p.ConvertContourItems(items);
        const CContourList& list = item.m_contours;
        // Broken: the outline itself without the cutter, its cutter path with it. The two-point
        // cut (20 mm) is too short to break.
        const int brokenColor = cutter ? 0x0000FF : 0;
        const double outline = cutter ? 404.0 : 400.0;
        std::vector<double> pieces = Lengths(list, brokenColor, 1);
        ASSERT_FALSE(pieces.empty());
        // Drops the two-point cut, which stays whole at 20 mm, so that the pieces left all come
        // from the outline.
        pieces.erase(
            std::remove_if(pieces.begin(), pieces.end(), [](double l) { return std::fabs(l - 20.0) < 1e-9; }),
            pieces.end());
        // A dash and its gap take 33 mm, and 400 / 33 is about 12.1, so a thirteenth piece is
        // begun.
        EXPECT_GT(pieces.size(), 12u);
        // A dash may run longer than its 30 mm, but must stay under twice that.
        EXPECT_LT(pieces.front(), 2.0 * 30.0);
        // The outline less one 3 mm gap after each 30 mm dash.
        EXPECT_NEAR(Sum(pieces), outline * 30.0 / 33.0, 10.0);
        if (cutter) {
            // Every template contour whole, its flag cleared; the hole's path kept its clear flag.
            EXPECT_EQ(Lengths(list, 0, 0), (std::vector<double> { 400.0, 80.0, 20.0 }));
            const std::vector<double> holePath = Lengths(list, 0x0000FF, 0);
            ASSERT_EQ(holePath.size(), 1u);
            // The hole's path is a square of side 18, and 4 * 18 = 72 shows that it was not
            // broken.
            EXPECT_NEAR(holePath[0], 72.0, 1e-9);
        } else {
            // Without the cutter the hole alone had a clear flag; the outline's pieces and the
            // short cut keep theirs set.
            EXPECT_EQ(Lengths(list, 0, 0), (std::vector<double> { 80.0 }));
        }
    }
}

TEST_F(FoamSheets, RealTemplatesWithoutCutterAreBrokenWhereverTheyAreToBeCut)
{
    CPannello_Pol p;
    Prepare(p);
    p.Alleggerimenti.AddCopy(Hole(60.0, 100.0));
    p.Impostazioni.ApplicaCorrezioneFresa = 0;
    p.Impostazioni.ApplicaFustellatura = 1;
    // The panel is built twice: one list stays as it is for measuring, the other is converted.
    CSheetItemList templates, contours;
    ASSERT_TRUE(p.BuildTemplateSheetItems(templates));
    ASSERT_TRUE(p.BuildTemplateSheetItems(contours));
    // The fixing holes are left whole.
    for (int a = 0; a < contours.GetSize(); ++a)
        for (int i = 0; i < contours.GetAt(a)->m_contours.GetSize(); ++i)
            if (contours.GetAt(a)->m_contours.GetAt(i)->m_extents.Width() < 5.0)
                contours.GetAt(a)->m_contours.GetAt(i)->m_nMarker1 = 0;
    p.ConvertContourItems(contours);
    ASSERT_EQ(contours.GetSize(), templates.GetSize());
    const double dash = p.Impostazioni.LenFustellaturaOn;
    for (int a = 0; a < contours.GetSize(); ++a) {
        SCOPED_TRACE(templates.GetAt(a)->m_strName);
        double toCut = 0.0;
        for (int i = 0; i < templates.GetAt(a)->m_contours.GetSize(); ++i) {
            const CContour& k = *templates.GetAt(a)->m_contours.GetAt(i);
            // The same 5 mm limit as above, so the fixing holes are left out of the length to be
            // cut.
            if (k.GetSize() >= 4 && k.m_extents.Width() >= 5.0)
                toCut += Length(k);
        }
        ASSERT_GT(toCut, 0.0);
        double longest = 0.0, kept = 0.0;
        for (int i = 0; i < contours.GetAt(a)->m_contours.GetSize(); ++i) {
            const CContour& k = *contours.GetAt(a)->m_contours.GetAt(i);
            // Pieces of 1 mm or less are not counted, nor are contours whose flag is clear.
            if (k.m_nMarker1 != 0 && k.GetSize() >= 2 && Length(k) > 1.0 + 1e-9) {
                longest = std::max(longest, Length(k));
                kept += Length(k);
            }
        }
        // No contour to be cut is left whole: the pieces stay near the dash length (a dash may
        // run on through a corner just ahead) and the gaps take out about a tenth.
        EXPECT_LT(longest, 2.0 * dash) << a;
        EXPECT_LT(kept, toCut * 0.95);
        EXPECT_GT(kept, toCut * 0.8);
    }
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(FoamSheets, ItemThatCannotBeConvertedIsReportedAndTheOthersGoOn)
{
    CPannello_Pol p;
    p.Impostazioni.ApplicaCorrezioneFresa = 1;
    p.Impostazioni.DiametroFresa = 2.0;
    CSheetItemList items;
    for (int a = 0; a < 3; ++a) {
        CSheetItem& item = *items.GetAt(items.AddNewWithKey(a));
        item.m_strName = "Dima " + std::to_string(a);
        Template(item, true);
        CTextLabelParams label;
        label.text = item.m_strName;
        item.m_labels.AddCopy(CTextLabel(std::move(label)));
    }
    // A single coordinate that is not a number, in the hole of the middle item, makes that item
    // fail; its neighbours show whether the loop goes on.
    items.GetAt(1)->m_contours.GetAt(1)->GetAt(2)->x = std::numeric_limits<double>::quiet_NaN();
    p.ConvertContourItems(items);

    ASSERT_EQ(m_reporter.Ids(), (std::vector<int> { 62944, 62945 }));
    // Items are numbered from 1 in the message, so index 1 is reported as N.2. The line break
    // after it keeps N.2 from matching N.20.
    EXPECT_NE(m_reporter.Messages()[0].text.find("elemento N.2\n"), std::string::npos)
        << m_reporter.Messages()[0].text;
    for (int a : { 0, 2 }) {
        EXPECT_EQ(items.GetAt(a)->m_contours.GetSize(), 6);
        EXPECT_EQ(items.GetAt(a)->m_labels.GetSize(), 1);
    }
    // The failed item loses its contours and labels but keeps its place, name and key, so the
    // indices of the others do not shift.
    const CSheetItem& failed = *items.GetAt(1);
    EXPECT_EQ(failed.m_contours.GetSize(), 0);
    EXPECT_EQ(failed.m_labels.GetSize(), 0);
    EXPECT_EQ(failed.m_strName, "Dima 1");
    EXPECT_EQ(failed.m_nKey, 1);
}

// The program's windows in a test: a progress that may press STOP at a given step, and a
// positioning edit that moves the first item of page 0 and answers as told.
class FakeLayoutUi final : public CSheetLayoutUi {
public:
    // Installs itself and remembers the interface that was there; the destructor puts that one
    // back. Fakes that overlap must therefore be destroyed in reverse order. The tests declare it
    // before the panel, so it outlives the panel.
    FakeLayoutUi()
        : m_previous(SetSheetLayoutUi(this))
    {
    }
    ~FakeLayoutUi() override { SetSheetLayoutUi(m_previous); }

    // Clears the caller's flag and hands its address to the progress object, so the flag must live
    // as long as that object.
    std::unique_ptr<IPanelProgress> OpenProgress(int* stop) override
    {
        *stop = 0;
        return std::make_unique<Progress>(*this, stop);
    }
    bool RunPositioning(const std::vector<CSheetPage*>& pages, double, double) override
    {
        // The item is moved whatever the answer will be, so that a cancelled edit has something to
        // undo.
        if (!pages.empty() && pages[0]->m_items.GetSize() > 0)
            pages[0]->m_items.GetAt(0)->m_dOffsetX += 50.0;
        return confirm;
    }

    long long stopAt = -1; // the step at which STOP is pressed
    bool confirm = false;
    std::vector<RecordingProgress::Step> steps;

private:
    // Reports go into the owning fake, because this object belongs to the caller and may be gone
    // when the test reads the steps.
    class Progress final : public IPanelProgress {
    public:
        Progress(FakeLayoutUi& ui, int* stop)
            : m_ui(ui)
            , m_stop(stop)
        {
        }
        void SetProgress(long long done, long long total) override
        {
            m_ui.steps.push_back({ done, total });
            // STOP is pressed at the report whose step equals stopAt, and the flag then stays set.
            if (done == m_ui.stopAt)
                *m_stop = 1;
        }
        bool PumpMessages() override { return true; }

    private:
        FakeLayoutUi& m_ui;
        int* m_stop;
    };
    CSheetLayoutUi* m_previous;
};

TEST_F(FoamSheets, TemplateAndContourSheetsAreLaidOutOnTheTemplateFormat)
{
    FakeLayoutUi ui;
    CPannello_Pol p;
    Prepare(p);
    p.Alleggerimenti.AddCopy(Hole(60.0, 100.0));
    // Both slots checked below take their page size from this one format.
    p.Formati[1].Dx = 420.0;
    p.Formati[1].Dy = 297.0;
    p.Impostazioni.ApplicaCorrezioneFresa = 1;
    p.Impostazioni.ApplicaFustellatura = 0;
    ASSERT_TRUE(p.ArrangeTemplateSheets());
    ASSERT_TRUE(p.ArrangeContourSheets());
    // Four section templates and one hole template for each end make six steps. Both calls append
    // to the same list, so this looks at the end of the second one.
    EXPECT_EQ(ui.steps.back().done, 6);
    EXPECT_EQ(ui.steps.back().total, 6);

    for (int slot : { 0, 2 }) {
        SCOPED_TRACE(slot);
        const CPanelSheet& sheet = p.Sheets[slot];
        ASSERT_EQ(sheet.Items.GetSize(), 6);
        EXPECT_EQ(p.Layouts[slot].Impostata, 1);
        EXPECT_EQ(p.Layouts[slot].NumParti, 6);
        EXPECT_DOUBLE_EQ(p.Layouts[slot].DxFormato, 420.0);
        // Items may spread over several pages; the sum over the pages must come back to six.
        int placed = 0;
        for (int k = 0; k < sheet.Pages.GetSize(); ++k) {
            EXPECT_DOUBLE_EQ(sheet.Pages.GetAt(k)->m_dWidth, 420.0);
            EXPECT_DOUBLE_EQ(sheet.Pages.GetAt(k)->m_dHeight, 297.0);
            placed += sheet.Pages.GetAt(k)->m_items.GetSize();
        }
        EXPECT_EQ(placed, 6);
    }
    EXPECT_TRUE(p.IsTemplateLayoutValid());
    EXPECT_TRUE(p.IsContourLayoutValid());
    // The cut contours are the templates, each led by its cutter path.
    for (int a = 0; a < 6; ++a) {
        const CSheetItem &t = *p.Sheets[0].Items.GetAt(a), &c = *p.Sheets[2].Items.GetAt(a);
        EXPECT_EQ(c.m_strName, t.m_strName);
        EXPECT_EQ(c.m_contours.GetSize(), 2 * t.m_contours.GetSize());
        EXPECT_EQ(c.m_contours.GetAt(0)->m_nColor, 0x0000FF);
    }

    // A cancelled positioning edit puts the moved item back.
    const CSheetItem& first = *p.Sheets[2].Pages.GetAt(0)->m_items.GetAt(0);
    // Kept as a number, and the item is looked up again after the edit, since undoing the edit may
    // replace the items.
    const double x = first.m_dOffsetX;
    p.EditContourLayout();
    EXPECT_EQ(p.PlacementConfirmed, 0);
    EXPECT_DOUBLE_EQ(p.Sheets[2].Pages.GetAt(0)->m_items.GetAt(0)->m_dOffsetX, x);
    EXPECT_DOUBLE_EQ(p.Sheets[2].Pages.GetAt(0)->m_dWidth, 420.0);
    // Now the edit is accepted, and the confirmation must change from 0 to 1.
    ui.confirm = true;
    p.EditTemplateLayout();
    EXPECT_EQ(p.PlacementConfirmed, 1);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(FoamSheets, StopDuringTheBuildLaysNothingOut)
{
    for (bool contours : { false, true }) {
        SCOPED_TRACE(contours);
        FakeLayoutUi ui;
        // Step 2 comes halfway through the four section templates, so some work is already done
        // when the build is stopped.
        ui.stopAt = 2;
        CPannello_Pol p;
        Prepare(p);
        p.Formati[1].Dx = 420.0;
        p.Formati[1].Dy = 297.0;
        EXPECT_FALSE(contours ? p.ArrangeContourSheets() : p.ArrangeTemplateSheets());
        const CPanelSheet& sheet = p.Sheets[contours ? 2 : 0];
        // The items built before the stop must be gone too, and the layout must not be marked as
        // set.
        EXPECT_EQ(sheet.Items.GetSize(), 0);
        EXPECT_EQ(sheet.Pages.GetSize(), 0);
        EXPECT_EQ(p.Layouts[contours ? 2 : 0].Impostata, 0);
    }
}

TEST_F(FoamSheets, PaperNeverChosenTakesAFormatThatHoldsEveryTemplate)
{
    CPannello_Pol p;
    Prepare(p);
    p.Alleggerimenti.AddCopy(Hole(60.0, 100.0));
    // A negative width marks a format that has not been chosen, which is the state this test
    // starts from.
    ASSERT_LT(p.Formati[1].Dx, 0.0);
    ASSERT_TRUE(p.Recompute());
    ASSERT_TRUE(p.ArrangeTemplateSheets());
    EXPECT_GT(p.Formati[1].Dx, 0.0);
    const CPanelSheet& sheet = p.Sheets[0];
    // Without a page the loop below would check nothing and the test would pass.
    ASSERT_GT(sheet.Pages.GetSize(), 0);
    for (int k = 0; k < sheet.Pages.GetSize(); ++k) {
        const CSheetPage& page = *sheet.Pages.GetAt(k);
        EXPECT_GT(page.m_dWidth, 0.0);
        for (int i = 0; i < page.m_items.GetSize(); ++i) {
            const CSheetItem& item = *page.m_items.GetAt(i);
            // The extents are in the item's own coordinates; adding the offset gives its place on
            // the page, which must lie between 0 and the page size in both directions.
            const CViewExtents& e = item.m_contours.m_extents;
            EXPECT_GE(e.left + item.m_dOffsetX, 0.0) << item.m_strName;
            EXPECT_LE(e.right + item.m_dOffsetX, page.m_dWidth) << item.m_strName;
            EXPECT_GE(e.bottom + item.m_dOffsetY, 0.0) << item.m_strName;
            EXPECT_LE(e.top + item.m_dOffsetY, page.m_dHeight) << item.m_strName;
        }
    }
}

} // namespace
} // namespace velmora
