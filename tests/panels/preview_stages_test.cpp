/*
 * Checks how the preview drawings are built up in stages and how print sheet sizes follow from
 * them. With m_nPreviewMode at -1 a stage first runs the stages before it; at 0 it starts from the
 * saved base copies and adds only its own parts. The tests count contours, since a part drawn
 * twice or left out changes the sum. The later tests take the extents of the drawings as minimum
 * sizes, from which sheets without a chosen size are filled in.
 */
#include "foam_fixture.h"
#include "panel_fixture.h"
#include "support/panel_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::FoamPanelTest;
using test::RibPanelTest;

// Contours of the planform, root and tip drawings.
struct Counts {
    int planform = 0;
    int root = 0;
    int tip = 0;
};

Counts CountsOf(const CPannelloBase& p)
{
    return { p.PlanformDrawing.m_contours.GetSize(), p.RibDrawing[0].m_contours.GetSize(),
        p.RibDrawing[1].m_contours.GetSize() };
}

// Only the live drawings are emptied. The base copies keep their contents until SavePreviewBases
// is called, so a test that wants an empty base needs both calls in this order.
void ClearDrawings(CPannelloBase& p)
{
    for (CSheetItem* item : { &p.PlanformDrawing, &p.RibDrawing[0], &p.RibDrawing[1] }) {
        item->m_contours.RemoveAll();
        item->m_labels.RemoveAll();
    }
}

class RibStages : public RibPanelTest {
protected:
    // Every part of every stage on: sheeting lines, both strips, spars, holes and tabs.
    void LoadWithEveryPart(CPannello& p)
    {
        // Load comes first and Compute last, so that the geometry is worked out from the settings
        // made in between.
        Load(p);
        p.ApplicaCoperturaSup = 1;
        p.ApplicaCoperturaATuttaCordaSup = 0;
        p.LarghezzaCoperturaSup[0] = 100.0;
        p.LarghezzaCoperturaSup[1] = 80.0;
        p.BETipo = 2;
        p.BEWidth[0] = p.BEWidth[1] = 10.0;
        p.BUTipo = 1;
        p.BUTLarghezza[0] = p.BUTLarghezza[1] = 20.0;
        test::AddSpars(p, 2);
        test::AddHoles(p, 2);
        p.TabTipo = 1;
        Compute(p);
    }
};

// The expected total is the bare drawing plus what each stage adds when run alone; a full build
// through the last stage must reach exactly that total.
TEST_F(RibStages, AFullBuildOfTheTabStageDrawsEveryPartOnce)
{
    CPannello p;
    LoadWithEveryPart(p);

    // What each stage adds alone: run in wizard mode on empty base copies.
    p.m_nPreviewMode = -1;
    ClearDrawings(p);
    // In full build mode this call brings the outline along with the ribs, hence the one extra
    // contour.
    p.BuildPlanformRibLines(nullptr);
    p.DrawSectionPreviews(nullptr);
    Counts expected = CountsOf(p);
    EXPECT_EQ(expected.planform, 1 + p.NumCentine) << "outline and one line per rib";
    // From here on a stage no longer runs its predecessors, so its own share can be measured.
    p.m_nPreviewMode = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> stages = {
        { "sheeting", [&] { p.PreviewSheeting(); } },
        { "leading edge", [&] { p.PreviewLeadingEdge(); } },
        { "trailing edge", [&] { p.PreviewTrailingEdge(); } },
        { "spars", [&] { p.PreviewSpars(-1); } },
        { "holes", [&] { p.PreviewLighteningHoles(-1); } },
        { "tabs", [&] { p.PreviewTabs(); } },
    };
    for (const auto& [name, stage] : stages) {
        ClearDrawings(p);
        // Saving the emptied drawings gives the stage an empty base, so every contour counted
        // afterwards is its own.
        p.SavePreviewBases();
        stage();
        const Counts own = CountsOf(p);
        // A stage that drew nothing would add 0 to both sides and pass unnoticed; this check rules
        // that out.
        EXPECT_GT(own.root, 0) << name << " draws into the root rib";
        expected.planform += own.planform;
        expected.root += own.root;
        expected.tip += own.tip;
    }

    ClearDrawings(p);
    p.m_nPreviewMode = -1;
    // Tabs are the last stage, so one call in full build mode has to run all the others.
    p.PreviewTabs();
    const Counts full = CountsOf(p);
    EXPECT_EQ(full.planform, expected.planform);
    EXPECT_EQ(full.root, expected.root);
    EXPECT_EQ(full.tip, expected.tip);
    EXPECT_TRUE(test::AllFinite(p.RibDrawing[0].m_contours));
}

TEST_F(RibStages, InWizardModeTwoChangesOfTheStripWidthLeaveOneStrip)
{
    CPannello p;
    LoadWithEveryPart(p);
    // The leading-edge page becomes active after a full build.
    p.m_nPreviewMode = -1;
    // After a full build the page runs the given stage, saves the result as the base copies and
    // switches to wizard mode, where later changes are drawn over that base.
    p.ActivatePreviewPage([&] { p.PreviewSheeting(); });
    EXPECT_EQ(p.m_nPreviewMode, 0);
    const Counts base = CountsOf(p);
    EXPECT_EQ(p.RibBase[0].m_contours.GetSize(), base.root);

    p.BEWidth[0] = p.BEWidth[1] = 12.0;
    p.PreviewLeadingEdge();
    const Counts first = CountsOf(p);
    ASSERT_GT(first.root, base.root);
    const double firstEnd = p.LeadingEdgeStripEnd[0];

    p.BEWidth[0] = p.BEWidth[1] = 16.0;
    // This call goes back to the base copies before it draws. If it continued from the current
    // drawing, the 12 mm strip would remain beside the 16 mm one and the counts would grow.
    p.PreviewLeadingEdge();
    const Counts second = CountsOf(p);
    EXPECT_EQ(second.planform, first.planform);
    EXPECT_EQ(second.root, first.root);
    EXPECT_EQ(second.tip, first.tip);
    // With this strip type the end moves by half the change in width: (16 - 12) / 2 = 2.
    EXPECT_NEAR(p.LeadingEdgeStripEnd[0] - firstEnd, 2.0, 1e-9) << "the strip drawn is the wider one";
    // The base copies still hold the sheeting stage only.
    EXPECT_EQ(p.RibBase[0].m_contours.GetSize(), base.root);
}

TEST_F(RibStages, AnActivatedPageAfterWizardModeKeepsTheDrawingsAsTheyStand)
{
    CPannello p;
    LoadWithEveryPart(p);
    p.m_nPreviewMode = -1;
    p.PreviewSpars(-1);
    // The mode is switched by hand after a full build that includes the spars. Activation then
    // skips the callback and saves the drawings as they are, so the base copies contain the spars
    // as well.
    p.m_nPreviewMode = 0;
    const Counts before = CountsOf(p);
    int ran = 0;
    p.ActivatePreviewPage([&] { ++ran; });
    EXPECT_EQ(ran, 0) << "only a full build makes the page rebuild the stage before it";
    EXPECT_EQ(p.PlanformBase.m_contours.GetSize(), before.planform);
    EXPECT_EQ(p.RibBase[1].m_contours.GetSize(), before.tip);
}

// A rectangle of w x h with its top-left corner at (x, y).
void AddBox(CSheetItem& item, double x, double y, double w, double h)
{
    // AddNew returns an index, not the contour, so the new contour is fetched through the list.
    CContour* c = item.m_contours.GetAt(item.m_contours.AddNew());
    c->AddPoint(x, y);
    c->AddPoint(x + w, y);
    c->AddPoint(x + w, y - h);
    c->AddPoint(x, y - h);
    c->AddPoint(x, y);
    // The points were added behind the list's back, and the minimum sizes are taken from the
    // extents; they must be refreshed before measuring.
    item.m_contours.RecalcExtents();
}

class MinimumFormats : public test::PanelFolderTest {};

TEST_F(MinimumFormats, RibbedSheetsAddTheMarginOnEverySide)
{
    CPannello p;
    p.Impostazioni.BordoFormato = 10.0;
    AddBox(p.PlanformDrawing, 0.0, 0.0, 1000.0, 350.0);
    AddBox(p.RibDrawing[0], 0.0, 20.0, 350.0, 45.0);
    AddBox(p.RibDrawing[1], 5.0, 15.0, 200.0, 30.0);
    // The margin is added twice per direction: 1000 + 20 by 350 + 20. The rib sheet is ruled by
    // the root box, the larger in both directions: 350 + 20 by 45 + 20.
    p.ComputeMinimumFormats();
    EXPECT_DOUBLE_EQ(p.MinFormat[0][0], 1020.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[0][1], 370.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[1][0], 370.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[1][1], 65.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[2][0], 103.25); // 0.225 x 370 + 20
    EXPECT_DOUBLE_EQ(p.MinFormat[2][1], 98.0); // 1.2 x 65 + 20
}

TEST_F(MinimumFormats, FoamTemplatesTakeTheLargestOfTheFourAndRoomForTheEntryRamps)
{
    CPannello_Pol p;
    p.Impostazioni.BordoFormato = 5.0;
    // The largest width and the largest height come from different templates: 320 from the first
    // and 55 from the second. With a 5 mm margin on each side that makes 330 x 65.
    AddBox(p.PlanformDrawing, 0.0, 0.0, 800.0, 300.0);
    AddBox(p.TemplatePreview[0], 0.0, 40.0, 320.0, 40.0);
    AddBox(p.TemplatePreview[1], 0.0, 40.0, 210.0, 55.0);
    AddBox(p.TemplatePreview[2], 0.0, 0.0, 300.0, 35.0);
    AddBox(p.TemplatePreview[3], 0.0, 0.0, 200.0, 30.0);
    p.LenRampaEntraSup = 12.0;
    p.LenRampaEntraInf = 8.0;
    struct Case {
        int spars, holes;
        double height;
    };
    // Either option alone adds both ramp lengths to the height: 65 + 12 + 8 = 85. The third sheet
    // follows from the second, so its height grows to 1.2 x 85 + 10 = 112.
    for (const Case& c : { Case { 0, 0, 65.0 }, Case { 1, 0, 85.0 }, Case { 0, 1, 85.0 } }) {
        p.ApplicaEntraSpars = c.spars;
        p.ApplicaEntraAllegg = c.holes;
        p.ComputeMinimumFormats();
        EXPECT_DOUBLE_EQ(p.MinFormat[0][0], 810.0);
        EXPECT_DOUBLE_EQ(p.MinFormat[0][1], 310.0);
        EXPECT_DOUBLE_EQ(p.MinFormat[1][0], 330.0);
        EXPECT_DOUBLE_EQ(p.MinFormat[1][1], c.height) << c.spars << c.holes;
        EXPECT_DOUBLE_EQ(p.MinFormat[2][0], 0.225 * 330.0 + 10.0);
        EXPECT_DOUBLE_EQ(p.MinFormat[2][1], 1.2 * c.height + 10.0);
    }
}

TEST_F(MinimumFormats, TheCutPathSheetIsAsLargeAsThisPanelsPathWithoutMargin)
{
    CPannello_Pol_Cnc p;
    p.Impostazioni.BordoFormato = 10.0;
    AddBox(p.PlanformDrawing, 0.0, 0.0, 600.0, 250.0);
    // The extents are given as left, top, right and bottom: 480 + 20 = 500 wide and 120 + 30 = 150
    // high. The planform sheet still gets its margin, 600 + 20.
    p.ComputeMinimumFormats(CViewExtents(-20.0, 120.0, 480.0, -30.0));
    EXPECT_DOUBLE_EQ(p.MinFormat[0][0], 620.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[1][0], 500.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[1][1], 150.0);
    EXPECT_DOUBLE_EQ(p.MinFormat[2][0], 132.5); // 0.225 x 500 + 20
    EXPECT_DOUBLE_EQ(p.MinFormat[2][1], 200.0); // 1.2 x 150 + 20
}

TEST_F(MinimumFormats, OnlyUnchosenSizesTakeTheSmallestFittingFormat)
{
    // No Formati.ini in the program folder: the built-in ISO table.
    CPannello p;
    const double minimum[3][2] = { { 1020.0, 370.0 }, { 370.0, 65.0 }, { 103.25, 98.0 } };
    // The two-dimensional arrays are copied as six consecutive numbers; each row is a sheet with
    // its width and height.
    std::copy(&minimum[0][0], &minimum[0][0] + 6, &p.MinFormat[0][0]);
    // The first number is 1 for a custom size and 0 for a standard format; a size of -1 means that
    // none has been chosen yet.
    p.Formati[0] = { 1, "", -1.0, -1.0 };
    p.Formati[1] = { 0, "B4", 353.0, 250.0 };
    p.Formati[2] = { 0, "", -1.0, -1.0 };
    // At 1020 mm the first sheet needs A0, 1189 wide. The third needs 103.25 x 98, which A6 holds
    // at 148 x 105.
    p.UpdateFormatDescriptions();
    // A custom size takes the minimum size; the name is the format of least width that holds it.
    EXPECT_EQ(p.Formati[0].Nome, "A0");
    EXPECT_DOUBLE_EQ(p.Formati[0].Dx, 1020.0);
    EXPECT_DOUBLE_EQ(p.Formati[0].Dy, 370.0);
    // A size already set is kept with its name, even one smaller than the drawing.
    EXPECT_EQ(p.Formati[1].Nome, "B4");
    EXPECT_DOUBLE_EQ(p.Formati[1].Dx, 353.0);
    EXPECT_DOUBLE_EQ(p.Formati[1].Dy, 250.0);
    // A standard format gets its name only.
    EXPECT_EQ(p.Formati[2].Nome, "A6");
    EXPECT_DOUBLE_EQ(p.Formati[2].Dx, -1.0);

    p.MinFormat[0][0] = 5000.0;
    p.MinFormat[0][1] = 5000.0;
    // The stale name must not survive: it is cleared when no format fits, while the custom size
    // still follows the drawing.
    p.Formati[0] = { 1, "A4", -1.0, -1.0 };
    p.UpdateFormatDescriptions();
    EXPECT_EQ(p.Formati[0].Nome, "") << "no format holds 5000 x 5000";
    EXPECT_DOUBLE_EQ(p.Formati[0].Dx, 5000.0);
}

// A ribbed panel of a file without [Last], as older files are.
class FileWithoutLast : public RibStages {};

TEST_F(FileWithoutLast, SheetsNeverChosenTakeTheirSizesFromTheMinimumFormats)
{
    {
        // The source panel lives only in this block, so the panel under test can get its values
        // from the file alone.
        CPannello source;
        source.m_strNome = "Senza formati";
        source.SetPanelsFolder(m_program.Path() / "Panels");
        std::filesystem::create_directories(source.GetPanelsFolder());
        Load(source);
        ASSERT_TRUE(source.SavePan());
        // The file loses its print formats, as files of older versions have none.
        std::string text = test::ReadFileBytes(source.GetPanFilePath());
        const size_t last = text.find("[Last]");
        ASSERT_NE(last, std::string::npos);
        const size_t next = text.find("\n[", last);
        // The cut runs from the section header up to the next one. Adding 1 also removes the line
        // feed before that header, so it starts where the old section began; if [Last] is the
        // final section, everything to the end goes.
        text.erase(last, next == std::string::npos ? std::string::npos : next + 1 - last);
        ASSERT_EQ(text.find("DxFormato"), std::string::npos);
        test::WriteFileBytes(source.GetPanFilePath(), text);
    }
    CPannello p;
    p.SetPanelsFolder(m_program.Path() / "Panels");
    p.m_strNome = "Senza formati";
    ASSERT_TRUE(p.LoadPan());
    // Sheets missing from the file load with a negative width, the sign that their size has to be
    // resolved.
    for (const CPrintFormat& f : p.Formati)
        ASSERT_LT(f.Dx, 0.0);
    // Recompute has to succeed first, as the formats are resolved from the geometry it produces.
    ASSERT_TRUE(p.Recompute());
    p.ResolveAutomaticFormats();

    // Planform and ribs are custom sizes by default: the minimum sizes themselves.
    for (int k = 0; k < 2; ++k) {
        // An empty drawing would measure no more than its two margins, so a larger width shows
        // that something was drawn.
        EXPECT_GT(p.MinFormat[k][0], 2.0 * p.Impostazioni.BordoFormato) << k;
        EXPECT_DOUBLE_EQ(p.Formati[k].Dx, p.MinFormat[k][0]) << k;
        EXPECT_DOUBLE_EQ(p.Formati[k].Dy, p.MinFormat[k][1]) << k;
    }
    // The planform measures the whole span; the rib sheet the root rib, the larger.
    EXPECT_NEAR(p.MinFormat[0][0], p.Lunghezza + 2.0 * p.Impostazioni.BordoFormato, 1e-9);
    // The rib width may differ from the chord by up to 1 mm, whereas the span above must match to
    // rounding.
    EXPECT_NEAR(p.MinFormat[1][0], p.Corda0 + 2.0 * p.Impostazioni.BordoFormato, 1.0);
    // The nose sheet is a standard format by default: that format's own size.
    EXPECT_FALSE(p.Formati[2].Nome.empty());
    bool found = false;
    // The row is looked up by the resolved name, so the test does not fix which format is chosen.
    // The found flag keeps a name absent from the table from passing without a comparison.
    for (int i = 0; i < p.FormatiStampa.GetCount(); ++i) {
        if (p.FormatiStampa.GetName(i) != p.Formati[2].Nome)
            continue;
        found = true;
        EXPECT_DOUBLE_EQ(p.Formati[2].Dx, p.FormatiStampa.GetXDim(i));
        EXPECT_DOUBLE_EQ(p.Formati[2].Dy, p.FormatiStampa.GetYDim(i));
    }
    EXPECT_TRUE(found);
    EXPECT_GE(p.Formati[2].Dx, p.MinFormat[2][0]);
    EXPECT_GE(p.Formati[2].Dy, p.MinFormat[2][1]);
}

// The three sheets cover separate cases: a standard format that no row can satisfy, a custom size
// already set, and a named format with one dimension missing. Only what is missing gets filled in.
TEST_F(FileWithoutLast, AStandardFormatTooSmallForEveryTableRowTakesTheMinimumSize)
{
    CPannello p;
    Load(p);
    p.Lunghezza = 6000.0; // longer than the longest built-in format
    ASSERT_TRUE(p.Recompute());
    p.Formati[0] = { 0, "", -1.0, -1.0 };
    p.Formati[1] = { 1, "", 420.0, 297.0 };
    p.Formati[2] = { 0, "A4", 297.0, -1.0 }; // a height lost from the file
    p.ResolveAutomaticFormats();
    EXPECT_EQ(p.Formati[0].Nome, "");
    EXPECT_DOUBLE_EQ(p.Formati[0].Dx, p.MinFormat[0][0]);
    EXPECT_DOUBLE_EQ(p.Formati[0].Dy, p.MinFormat[0][1]);
    EXPECT_DOUBLE_EQ(p.Formati[1].Dx, 420.0);
    EXPECT_DOUBLE_EQ(p.Formati[1].Dy, 297.0);
    EXPECT_EQ(p.Formati[2].Nome, "A4");
    EXPECT_DOUBLE_EQ(p.Formati[2].Dx, 297.0);
    EXPECT_DOUBLE_EQ(p.Formati[2].Dy, 210.0) << "the size of the format the name chose";
}

class FoamStages : public FoamPanelTest {};

TEST_F(FoamStages, FullBuildsOfTheHoleStageDrawEachPartOnce)
{
    CPannello_Pol foam;
    CPannello_Pol_Cnc cnc;
    // Both panel kinds go through the same steps by way of their common base, and each must reach
    // its own expected total.
    for (CPannelloSchiuma* p : { static_cast<CPannelloSchiuma*>(&foam), static_cast<CPannelloSchiuma*>(&cnc) }) {
        Shape(*p);
        test::AddSpars(*p, 2);
        CAlleggerimento hole;
        hole.TipoSezione = 1;
        hole.SpessBordoPerc = 15.0;
        hole.x1_0 = hole.x1_1 = 100.0;
        hole.x2_0 = hole.x2_1 = 140.0;
        p->Alleggerimenti.AddCopy(hole);
        Load(*p);
        // The spar geometry is computed after loading and before any preview draws the spars.
        p->ComputeSparGeometry();
        const bool isCnc = p == &cnc;
        // The spar and hole stages are called on the concrete panels, the rest through the base
        // pointer.
        auto spars = [&](int h) { isCnc ? cnc.PreviewSpars(h) : foam.PreviewSpars(h); };
        auto holes = [&](int h) { isCnc ? cnc.PreviewLighteningHoles(h) : foam.PreviewLighteningHoles(h); };

        p->m_nPreviewMode = -1;
        ClearDrawings(*p);
        // These panels have no rib lines, so the bare drawing is the outline and the two sections.
        p->BuildPlanformOutline(nullptr);
        p->DrawSectionPreviews(nullptr);
        Counts expected = CountsOf(*p);
        p->m_nPreviewMode = 0;
        const std::vector<std::function<void()>> stages
            = { [&] { p->PreviewSheeting(); }, [&] { spars(-1); }, [&] { holes(-1); } };
        for (const auto& stage : stages) {
            ClearDrawings(*p);
            p->SavePreviewBases();
            stage();
            const Counts own = CountsOf(*p);
            EXPECT_GT(own.root, 0) << isCnc;
            expected.planform += own.planform;
            expected.root += own.root;
            expected.tip += own.tip;
        }
        ClearDrawings(*p);
        p->m_nPreviewMode = -1;
        // Index 0 highlights the first hole. The expected total was measured without a highlight,
        // so equal counts show that highlighting recolours a contour and does not add one.
        holes(0);
        const Counts full = CountsOf(*p);
        EXPECT_EQ(full.planform, expected.planform) << isCnc;
        EXPECT_EQ(full.root, expected.root) << isCnc;
        EXPECT_EQ(full.tip, expected.tip) << isCnc;
        // The highlighted hole is the last contour of each section.
        const CContourList& root = p->RibDrawing[0].m_contours;
        EXPECT_EQ(root.GetAt(root.GetSize() - 1)->m_nColor, 0xFF4000) << isCnc;
    }
}

TEST_F(FoamStages, ACncPanelWithoutACutPathResolvesOnlyItsPlanformFormat)
{
    CPannello_Pol_Cnc p;
    Shape(p);
    p.NomeProfilo0 = m_names[test::kNaca2412];
    p.NomeProfilo1 = m_names[test::kClarkY];
    ASSERT_TRUE(p.Recompute());
    // The template sheet of a CNC panel is sized by the cut path, and the third sheet is derived
    // from it. Without a path both stay unresolved with negative widths, while the planform needs
    // only its drawing.
    p.ResolveAutomaticFormats();
    EXPECT_GT(p.Formati[0].Dx, 0.0);
    EXPECT_LT(p.Formati[1].Dx, 0.0);
    EXPECT_LT(p.Formati[2].Dx, 0.0);
    // With a path of 400 x 100 the same call fills in the two remaining sheets, and the custom
    // size equals the path without any margin.
    p.ResolveAutomaticFormats(CViewExtents(0.0, 100.0, 400.0, 0.0));
    EXPECT_DOUBLE_EQ(p.Formati[1].Dx, 400.0);
    EXPECT_DOUBLE_EQ(p.Formati[1].Dy, 100.0);
    EXPECT_GT(p.Formati[2].Dx, 0.0);
}

} // namespace
} // namespace velmora
