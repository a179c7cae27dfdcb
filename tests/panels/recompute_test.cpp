/*
 * Runs the whole recompute of ribbed, foam and CNC panels, then the wing area, the planform
 * drawing and its preview. A test fills in the section names and dimensions, calls Recompute and
 * reads back the outlines, the spar positions and the messages left in the fixture's reporter. The
 * preview tests go on from there: BuildPlanformDrawing fills the panel's PlanformDrawing, and
 * ShowPlanformPreview hands it on a page to a recording preview, which notes what it sees during
 * the call. Sheeting, strips and spars have to be set before the recompute, because the drawing is
 * made from its results.
 */
#include "foam_fixture.h"
#include "support/panel_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::FoamPanelTest;

// The only id expected after a root name the archive does not know. An unbuildable planform has to
// report something else.
constexpr int kMsgSectionMissing = 62853;

// The archive's sections and a ribbed panel set up as its wizard leaves it, before the recompute.
class RecomputeTest : public FoamPanelTest {
protected:
    // ComputePlanform comes first because the stations are spread over LunghezzaST. At least two
    // ribs are needed, as the spacing divides by NumCentine - 1; with 10 ribs, station 0 is at the
    // root and station 9 at the full length. Stations are added without clearing, so the panel
    // should be fresh.
    void Prepare(CPannello& p, int ribs)
    {
        p.NomeProfilo0 = m_names[test::kNaca0012];
        p.NomeProfilo1 = m_names[test::kClarkY];
        p.NumCentine = ribs;
        ASSERT_TRUE(p.ComputePlanform());
        for (int i = 0; i < p.NumCentine; ++i)
            p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
    }
};

class Recompute : public RecomputeTest {};

TEST_F(Recompute, AMissingRootReturnsFalseAndComputesNothingFurther)
{
    // Held through the base class so that the same checks run on the three kinds of panel; the
    // name tells them apart in a failure.
    struct Case {
        const char* name;
        std::unique_ptr<CPannelloBase> panel;
    };
    std::vector<Case> cases;
    cases.push_back({ "ribbed", std::make_unique<CPannello>() });
    cases.push_back({ "foam", std::make_unique<CPannello_Pol>() });
    cases.push_back({ "cnc", std::make_unique<CPannello_Pol_Cnc>() });
    for (Case& c : cases) {
        CPannelloBase& p = *c.panel;
        // No section of the archive has this name, while the tip's name is good. A filled tip
        // outline could therefore only mean that the recompute went on after the root had failed.
        p.NomeProfilo0 = "Nessun profilo";
        p.NomeProfilo1 = m_names[test::kClarkY];
        test::AddSpars(p, 1);
        // Sentinels where a further step would write.
        p.Spars.GetAt(0).m_dPosXCalc[0] = -12345.0;
        // One point in each part outline: a count still at 1 afterwards shows that it was neither
        // cleared nor refilled.
        p.PartOutline(0).Add(1.0, 2.0, 1);
        p.PartOutline(1).Add(1.0, 2.0, 1);
        // The reporter is shared by the three cases. Without clearing it, the second case would
        // find two ids instead of one.
        m_reporter.Clear();
        EXPECT_FALSE(p.Recompute()) << c.name;
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { kMsgSectionMissing }) << c.name;
        EXPECT_TRUE(p.SectionOutline[1].GetSize() == 0) << c.name << ": the tip is not even loaded";
        EXPECT_EQ(p.PartOutline(0).GetSize(), 1) << c.name;
        EXPECT_EQ(p.PartOutline(1).GetSize(), 1) << c.name;
        EXPECT_EQ(p.Spars.GetAt(0).m_dPosXCalc[0], -12345.0) << c.name;
    }
}

TEST_F(Recompute, BothSectionsGiveEveryOutlineTheSheetsRead)
{
    CPannello p;
    Prepare(p, 10);
    p.BUTipo = 1;
    // Two spars, so that index 1 exists for the last check.
    test::AddSpars(p, 2);
    ASSERT_TRUE(p.Recompute());
    EXPECT_TRUE(m_reporter.Empty());
    for (int s = 0; s < 2; ++s) {
        EXPECT_GT(p.SheetedOutline[s].GetSize(), 10) << s;
        EXPECT_GT(p.TrailingEdgeOutline[s].GetSize(), 10) << s;
        EXPECT_TRUE(test::AllFinite(p.TrailingEdgeOutline[s])) << s;
    }
    // The last spar at the tip: a finite value here shows that the spar step got to the end of
    // both loops.
    EXPECT_TRUE(std::isfinite(p.Spars.GetAt(1).m_dPosXCalc[1]));
}

TEST_F(Recompute, AnUnbuildablePlanformStopsBeforeTheArchive)
{
    CPannello p;
    p.NomeProfilo0 = m_names[test::kNaca0012];
    p.NomeProfilo1 = m_names[test::kClarkY];
    // A zero length makes the planform fail although both section names are good, so the message
    // found below cannot come from a missing section. The empty root outline shows that no section
    // was loaded.
    p.Lunghezza = 0.0;
    EXPECT_FALSE(p.Recompute());
    EXPECT_FALSE(m_reporter.HasId(kMsgSectionMissing));
    EXPECT_FALSE(m_reporter.Empty());
    EXPECT_EQ(p.SectionOutline[0].GetSize(), 0);
}

TEST_F(Recompute, TheCncAlignmentTurnOfAFreshPanelIsTheOneOfItsOwnCores)
{
    CPannello_Pol_Cnc p;
    Shape(p, 300.0, 180.0);
    p.AllineaBU = 1;
    p.NomeProfilo0 = m_names[test::kNaca2412];
    p.NomeProfilo1 = m_names[test::kClarkY];
    ASSERT_TRUE(p.Recompute());
    const double first = p.AlignAngle;
    // Guards the comparison below: with unfilled core extents the turn would have nothing but the
    // planform to go by.
    ASSERT_GT(p.CoreChordExtent[0], 250.0);
    ASSERT_GT(p.CoreChordExtent[1], 150.0);
    // Without the cores the turn would be that of the sweep alone.
    EXPECT_GT(std::fabs(first - std::atan2(-p.Freccia, p.Lunghezza)), 0.05);
    // A second computation finds the same cores, so the same turn.
    ASSERT_TRUE(p.Recompute());
    EXPECT_DOUBLE_EQ(p.AlignAngle, first);
}

class WingArea : public RecomputeTest {};

// For the first case (350 + 200) / 2 * 1000 = 275000 square mm. The sweep differs between the
// cases but is absent from the expected value, as shearing a trapezoid keeps its area.
// ComputePlanform is not called, so the area has to come from the entered fields.
TEST_F(WingArea, OfATrapezoidIsTheMeanChordTimesTheLength)
{
    struct Case {
        double c0, c1, length, sweep;
    };
    for (const Case& c : { Case { 350.0, 200.0, 1000.0, 25.0 }, Case { 300.0, 300.0, 640.0, 0.0 },
             Case { 250.0, 120.0, 800.0, -40.0 } }) {
        CPannello p;
        p.Corda0 = c.c0;
        p.Corda1 = c.c1;
        p.Lunghezza = c.length;
        p.Freccia = c.sweep;
        EXPECT_DOUBLE_EQ(p.ComputeWingArea(), (c.c0 + c.c1) / 2.0 * c.length) << c.c0 << " " << c.c1;
    }
}

// The expected area is about 235619 against 300000 for the rectangle, with 300 allowed for the
// sampling. The planform is computed first here, unlike in the trapezoid test.
TEST_F(WingArea, OfAnEllipticPlanformIsLessThanItsRectangleAndOfNoNumberZero)
{
    CPannello p;
    p.TipoPianta = 1;
    p.Corda0 = 300.0;
    p.Lunghezza = 1000.0;
    p.Freccia = 0.0;
    ASSERT_TRUE(p.ComputePlanform());
    // A quarter ellipse of semi-axes L and c: pi / 4 * L * c, within the sampling.
    EXPECT_NEAR(p.ComputeWingArea(), M_PI / 4.0 * 1000.0 * 300.0, 0.001 * 1000.0 * 300.0);
    // Only the length is changed and the planform is left as computed; the result has to be
    // exactly 0, not a NaN passed on.
    p.Lunghezza = NAN;
    EXPECT_EQ(p.ComputeWingArea(), 0.0);
}

// What the preview was handed, while it ran.
class RecordingPreview final : public IPanelPreview {
public:
    // Everything is copied during the call, because the panel puts the drawing's offsets back to 0
    // once the preview returns. An empty page leaves the item fields at their defaults.
    void ShowPage(CSheetPage& page) override
    {
        ++calls;
        width = page.m_dWidth;
        height = page.m_dHeight;
        items = page.m_items.GetSize();
        if (items > 0) {
            item = page.m_items.GetAt(0);
            shared = page.m_items.IsShared(0);
            offsetX = item->m_dOffsetX;
            offsetY = item->m_dOffsetY;
        }
    }
    int calls = 0;
    double width = 0.0, height = 0.0, offsetX = 0.0, offsetY = 0.0;
    int items = 0;
    bool shared = false;
    // Not owned: it points into the panel under test and serves mainly to compare addresses.
    const CSheetItem* item = nullptr;
};

class PlanformPreview : public RecomputeTest {
protected:
    // Options and spars must be set on the panel before this call, since Recompute and the drawing
    // both read them.
    void LoadRibbed(CPannello& p)
    {
        Prepare(p, 6);
        ASSERT_TRUE(p.Recompute());
        p.BuildPlanformDrawing();
    }
};

TEST_F(PlanformPreview, TheWholePlanformIsBuiltAsAFullBuild)
{
    CPannello p;
    p.ApplicaCoperturaSup = 1;
    // Sheeting over part of the chord only, because sheeting over the whole chord has no edge line
    // to draw.
    p.ApplicaCoperturaATuttaCordaSup = 0;
    p.BETipo = 1;
    p.BUTipo = 1;
    test::AddSpars(p, 2);
    LoadRibbed(p);
    // -1 is the mode of a full build, the same value that is passed to PreviewSpars below.
    EXPECT_EQ(p.m_nPreviewMode, -1);
    // With 6 ribs the lower bound below is 1 + 6 + 1 + 2 + 1 + 4 = 15 contours.
    const int planform = p.PlanformDrawing.m_contours.GetSize();
    // The spar stage of a full build draws the same planform.
    p.PreviewSpars(-1);
    EXPECT_EQ(p.PlanformDrawing.m_contours.GetSize(), planform);
    // Outline, rib lines, the sheeting line, two strip lines, the trailing-edge line, two spars.
    EXPECT_GE(planform, 1 + p.NumCentine + 1 + 2 + 1 + 2 * 2);
}

TEST_F(PlanformPreview, ThePlanformIsCentredOnItsPaperAndPutBackAfterwards)
{
    CPannello p;
    LoadRibbed(p);
    // A copy taken before the preview, so the expected margins do not depend on what the preview
    // does to the drawing.
    const CViewExtents e = p.PlanformDrawing.m_contours.m_extents;
    struct Case {
        double W, H;
    };
    // A3 landscape; a paper smaller than the planform.
    for (const Case& c : { Case { 1189.0, 841.0 }, Case { 297.0, 210.0 } }) {
        p.Formati[0] = { 1, "", c.W, c.H };
        RecordingPreview preview;
        p.ShowPlanformPreview(preview);
        // Exactly one call, otherwise the recorded values could belong to another page.
        ASSERT_EQ(preview.calls, 1);
        EXPECT_EQ(preview.width, c.W);
        EXPECT_EQ(preview.height, c.H);
        ASSERT_EQ(preview.items, 1);
        EXPECT_EQ(preview.item, &p.PlanformDrawing);
        EXPECT_TRUE(preview.shared) << "the page lends the drawing";
        // Equal room (or overflow) on the left and right, at the top and bottom; page y upwards.
        EXPECT_NEAR(e.left + preview.offsetX, c.W - (e.right + preview.offsetX), 1e-9);
        EXPECT_NEAR(c.H - (e.top + preview.offsetY), e.bottom + preview.offsetY, 1e-9);
        EXPECT_EQ(p.PlanformDrawing.m_dOffsetX, 0.0);
        EXPECT_EQ(p.PlanformDrawing.m_dOffsetY, 0.0);
    }
    // The offset is 0 again, so this only proves that the planform is wider than 297 mm and that
    // the second case really was an overflow.
    EXPECT_LT(p.PlanformDrawing.m_dOffsetX + (297.0 - e.Width()) / 2.0, 0.0);
    EXPECT_GT(p.PlanformDrawing.m_contours.GetSize(), 1) << "the drawing outlives the page";
}

TEST_F(PlanformPreview, APlanformFormatNeverChosenIsTheMinimumSize)
{
    CPannello p;
    LoadRibbed(p);
    p.Impostazioni.BordoFormato = 10.0;
    // A negative size stands for a format not chosen. The page is then the drawing plus the 10 mm
    // border on both sides, hence the 20 below.
    p.Formati[0] = { 1, "", -1.0, -1.0 };
    RecordingPreview preview;
    p.ShowPlanformPreview(preview);
    const CViewExtents e = p.PlanformDrawing.m_contours.m_extents;
    EXPECT_NEAR(preview.width, e.Width() + 20.0, 1e-9);
    EXPECT_NEAR(preview.height, e.Height() + 20.0, 1e-9);
    // The offset equals the border only because the planform's left extent is 0. Its bottom lies
    // elsewhere and has to be added in the next check.
    EXPECT_NEAR(preview.offsetX, 10.0, 1e-9);
    EXPECT_NEAR(preview.offsetY + e.bottom, 10.0, 1e-9);
}

TEST_F(PlanformPreview, FoamAndCncPlanformsAreDrawnWithTheirOwnParts)
{
    CPannello_Pol foam;
    Shape(foam);
    Load(foam);
    foam.BuildPlanformDrawing();
    // Outline, then the two template marks beside the ends.
    const CContourList& f = foam.PlanformDrawing.m_contours;
    ASSERT_GE(f.GetSize(), 3);
    EXPECT_LT(f.m_extents.left, 0.0) << "the root template stands before the root";

    CPannello_Pol_Cnc cnc;
    Shape(cnc);
    Load(cnc);
    // The block in the machine is drawn from computed results, so the CNC panel goes through a
    // full recompute before its drawing is built.
    ASSERT_TRUE(cnc.Recompute());
    cnc.BuildPlanformDrawing();
    // The drawing ends with the block in the machine, which takes the whole item: two wire
    // lines, the machine area and the block, with their size labels.
    EXPECT_EQ(cnc.PlanformDrawing.m_contours.GetSize(), 4);
    EXPECT_GE(cnc.PlanformDrawing.m_labels.GetSize(), 4);
    RecordingPreview preview;
    cnc.Formati[0] = { 1, "", 420.0, 297.0 };
    cnc.ShowPlanformPreview(preview);
    EXPECT_EQ(preview.item, &cnc.PlanformDrawing);
    EXPECT_EQ(cnc.PlanformDrawing.m_dOffsetY, 0.0);
}

} // namespace
} // namespace velmora
