/*
 * Checks the drawings of a foam panel's templates, from the outline with its ramps to holes,
 * ticks, names, cut lines and the planform view. Build prepares a panel and computes the template
 * lines; PreviewTemplates then redraws the four preview items from them and PreviewTemplateMarkers
 * adds to those items, so the calls have to come in that order. Tests find the outline by its
 * marker value and other contours by their position, which makes the drawing order part of what is
 * checked. The last test renders items to images and measures how much is drawn.
 */
#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::FoamPanelTest;

constexpr int kRed = 0xFF0000;

int CountContours(const CSheetItem& item, auto predicate)
{
    int n = 0;
    for (int i = 0; i < item.m_contours.GetSize(); ++i)
        n += predicate(*item.m_contours.GetAt(i)) ? 1 : 0;
    return n;
}

// Gives the first contour marked as the outline, or null when the item has none, as with the lower
// item of a CNC template. The contour stays the item's own, so fetch it again after a preview is
// rebuilt.
const CContour* Outline(const CSheetItem& item)
{
    for (int i = 0; i < item.m_contours.GetSize(); ++i)
        if (item.m_contours.GetAt(i)->m_nMarker4 == 2)
            return item.m_contours.GetAt(i);
    return nullptr;
}

class TemplateOutlines : public FoamPanelTest {
protected:
    // Ramp settings made on the panel before this call survive it: the leading length of 20 in the
    // first test shows up as x = -20 in the outline.
    void Build(CPannello_Pol& p)
    {
        p.m_strNome = "Nucleo";
        p.m_nPreviewMode = -1;
        Shape(p);
        Load(p);
        p.BuildTemplates(0.0, 0.0, 0.0);
    }
    static CSheetItem& Item(CPannello_Pol& p, int e, bool upper)
    {
        return p.TemplatePreview[CPannello_Pol::TemplateItemIndex(e, upper)];
    }
};

TEST_F(TemplateOutlines, HorizontalRampsStartAheadOfTheNoseAndCloseOnTheBase)
{
    CPannello_Pol p;
    p.RampaLEdxUp[0] = 5.0;
    p.RampaLEdxUp[1] = 0.0;
    p.RampaLElen[0] = 20.0;
    p.RampaTElen[0] = 15.0;
    Build(p);
    p.PreviewTemplates();
    p.PreviewTemplates();
    for (int e : { 0, 1 })
        for (bool up : { true, false }) {
            const CSheetItem& item = Item(p, e, up);
            EXPECT_EQ(item.m_contours.GetSize(), 2) << "the block and the outline, however often rebuilt";
            EXPECT_EQ(CountContours(item, [](const CContour& c) { return c.m_nMarker4 == 2; }), 1);
            EXPECT_EQ(item.m_contours.GetAt(0)->m_nPenStyle, 2);
        }

    const CContour& root = *Outline(Item(p, 0, true));
    const CPointArray& line = p.TemplateUpper[0];
    // Counts the points ahead of the ramp start at x = 5, which the outline drops. The check that
    // there are some keeps the case from passing with nothing dropped.
    int kept = 0;
    while (line[kept]->x < 5.0)
        ++kept;
    ASSERT_GT(kept, 0);
    EXPECT_DOUBLE_EQ(root[0]->x, -20.0);
    EXPECT_DOUBLE_EQ(root[0]->y, line[kept]->y);
    EXPECT_DOUBLE_EQ(root[1]->x, line[kept]->x);
    EXPECT_DOUBLE_EQ(p.TemplateRampHeight[0][1], line[kept]->y);
    // Five points join the kept ones: the ramp start in front, and behind them the end of the
    // trailing ramp, two corners on the base at -25 and the closing point. A line of 60 points
    // with 4 dropped gives 61.
    ASSERT_EQ(root.GetSize(), line.GetSize() - kept + 5);
    const int n = root.GetSize();
    EXPECT_DOUBLE_EQ(root[n - 4]->x, line.GetLast()->x + 15.0);
    EXPECT_DOUBLE_EQ(root[n - 4]->y, line.GetLast()->y);
    EXPECT_DOUBLE_EQ(root[n - 3]->y, -25.0);
    EXPECT_DOUBLE_EQ(root[n - 2]->x, -20.0);
    EXPECT_DOUBLE_EQ(root[n - 2]->y, -25.0);
    EXPECT_DOUBLE_EQ(root[n - 1]->x, -20.0);

    // No ramp start keeps every point of the line.
    EXPECT_EQ(Outline(Item(p, 1, true))->GetSize(), p.TemplateUpper[1].GetSize() + 5);
    // The block spans the rotated outline and the foam block's height.
    const CContour& block = *Item(p, 0, false).m_contours.GetAt(0);
    EXPECT_DOUBLE_EQ(block.m_extents.left, p.RotatedOutline[0].FindMinX()->x);
    EXPECT_DOUBLE_EQ(block.m_extents.right, p.RotatedOutline[0][0]->x);
    EXPECT_DOUBLE_EQ(block.m_extents.bottom, -25.0);
    EXPECT_DOUBLE_EQ(block.m_extents.top, 25.0);
}

TEST_F(TemplateOutlines, TangentRampsMeetTheNoseHeightAndTheBaseOfTheUpperBlock)
{
    CPannello_Pol p;
    p.RampaLETipo = 1;
    p.RampaTETipo = 2;
    p.DimaTipo = 1;
    Build(p);
    p.PreviewTemplates();
    for (int e : { 0, 1 }) {
        const CContour& up = *Outline(Item(p, e, true));
        const CContour& down = *Outline(Item(p, e, false));
        const double y0 = p.TemplateUpper[e][0]->y;
        EXPECT_DOUBLE_EQ(up[0]->x, -p.RampaLElen[e]);
        EXPECT_NEAR(up[0]->y, y0, 1e-9);
        EXPECT_NEAR(up[1]->y, y0, 1e-6) << "the tangent meets the nose height";
        EXPECT_LE(up[1]->x, p.RampaLEdxUp[e]);
        // With DimaTipo 1 the upper template closes on the top of the block, DimaT - DimaH, and
        // the lower on its bottom, -DimaH. For DimaT 50 and DimaH 25 these are 25 and -25.
        EXPECT_DOUBLE_EQ(up[up.GetSize() - 2]->y, p.DimaT - p.DimaH[e]) << "support base above";
        EXPECT_DOUBLE_EQ(down[down.GetSize() - 2]->y, -p.DimaH[e]);
        for (int i = 0; i < up.GetSize(); ++i)
            ASSERT_TRUE(std::isfinite(up[i]->x) && std::isfinite(up[i]->y));
    }
}

TEST_F(TemplateOutlines, MarkersHolesAndNamesStandOnTheTemplateEnds)
{
    CPannello_Pol p;
    p.NumMarcatori = 1;
    Build(p);
    p.PreviewTemplates();
    p.PreviewTemplateMarkers();
    auto ticks = [](const CSheetItem& item) {
        return CountContours(item, [](const CContour& c) { return c.m_nColor == kRed && c.m_nMarker2 == 1; });
    };
    // One marker draws no tick; with two, the first and the last stand on the template's two ends.
    EXPECT_EQ(ticks(Item(p, 0, true)), 0);

    p.NumMarcatori = 2;
    p.PreviewTemplates();
    p.PreviewTemplateMarkers();
    for (int e : { 0, 1 })
        for (bool up : { true, false }) {
            const CSheetItem& item = Item(p, e, up);
            ASSERT_EQ(ticks(item), 2);
            // Block, outline, two fixing holes, then the ticks.
            const CContour& first = *item.m_contours.GetAt(4);
            const CContour& last = *item.m_contours.GetAt(5);
            EXPECT_DOUBLE_EQ(first[0]->x, p.TemplateLeadingEnd[e].x);
            EXPECT_DOUBLE_EQ(last[0]->x, p.TemplateTrailingEnd[e].x);
            const CPointArray& line = up ? p.TemplateUpper[e] : p.TemplateLower[e];
            // A tick starts 2 below the template line at its own x and goes down 10, but not below
            // the base at -25. From a line at -5 it runs from -7 to -17; from one at -18 it runs
            // from -20 to -25.
            EXPECT_NEAR(last[0]->y, line.InterpolateYAtX(last[0]->x) - 2.0, 1e-9);
            EXPECT_NEAR(last[1]->y, std::max(last[0]->y - 10.0, -25.0), 1e-9);
            const CContour& hole = *item.m_contours.GetAt(2);
            // The hole has radius 2 and its centre 10 behind the leading end and 10 above the
            // base, so its lowest point is 10 - 25 - 2 = -17. The tolerance allows for sampled
            // points missing the true extremes.
            EXPECT_NEAR(hole.m_extents.left, p.TemplateLeadingEnd[e].x + 10.0 - 2.0, 0.01) << "a sampled circle";
            EXPECT_NEAR(hole.m_extents.bottom, 10.0 - 25.0 - 2.0, 0.01);
            // The numbers 1 and 2 (the nose tick too is long enough for a number here), then the name.
            ASSERT_EQ(item.m_labels.GetSize(), 3);
            EXPECT_EQ(item.m_labels.GetAt(1)->m_strText, "2");
            EXPECT_DOUBLE_EQ(item.m_labels.GetAt(1)->m_dHeight, 7.0);
            const CTextLabel& name = *item.m_labels.GetAt(2);
            EXPECT_EQ(name.m_strText,
                std::string("Nucleo - ") + (e ? "Estremita'" : "Radice") + (up ? " Sopra" : " Sotto"));
            EXPECT_DOUBLE_EQ(name.m_anchor.x, p.TemplateTrailingEnd[e].x - 20.0);
            EXPECT_DOUBLE_EQ(name.m_anchor.y, up ? 8.0 - 25.0 : 7.0 - 25.0);
            EXPECT_EQ(name.m_nAlignment, 2);
        }
}

TEST_F(TemplateOutlines, CncTemplatesAreOneOutlineWithNothingElse)
{
    CPannello_Pol p;
    p.DimaTipo = 2;
    Build(p);
    p.PreviewTemplates();
    p.PreviewTemplateMarkers();
    for (int e : { 0, 1 }) {
        const CSheetItem& up = Item(p, e, true);
        ASSERT_NE(Outline(up), nullptr);
        // With DimaTipo 2 the upper item carries both lines joined into one outline without ramp
        // points, and the lower item gets none. The marker call adds no holes, ticks or names
        // here.
        EXPECT_EQ(Outline(up)->GetSize(), p.TemplateUpper[e].GetSize() + p.TemplateLower[e].GetSize());
        EXPECT_EQ(CountContours(up, [](const CContour& c) { return c.m_nMarker4 == 2; }), 1);
        EXPECT_EQ(up.m_contours.GetSize(), 2) << "the block and the outline";
        EXPECT_EQ(up.m_labels.GetSize(), 0);
        EXPECT_EQ(Outline(Item(p, e, false)), nullptr);
        EXPECT_EQ(Item(p, e, false).m_labels.GetSize(), 0);
    }
}

TEST_F(TemplateOutlines, BlockOnlyForPanelsTenTimesTheTemplateDistances)
{
    CPannello_Pol p;
    Build(p);
    CContour prototype;
    prototype.m_nColor = kRed;
    prototype.m_nPenStyle = 2;
    struct Case {
        double d0, d1;
        int force;
        bool shown;
    } cases[] = {
        { 0.0, 0.0, 0, true },
        { p.LunghezzaST / 18.0, p.LunghezzaST / 18.0, 0, false },
        { p.LunghezzaST / 18.0, p.LunghezzaST / 18.0, 1, true },
        { p.LunghezzaST / 20.0, p.LunghezzaST / 20.0, 0, true },
    };
    // The length is compared with ten times the sum of both distances. Two of L/18 make 10L/9,
    // more than the length, and hide the block unless it is forced; two of L/20 make exactly L and
    // still show it.
    for (const Case& c : cases) {
        p.DimaD[0] = c.d0;
        p.DimaD[1] = c.d1;
        CSheetItem item;
        p.DrawTemplateBlock(item, prototype, 0, c.force);
        EXPECT_EQ(item.m_contours.GetSize(), c.shown ? 1 : 0) << c.d0 << " " << c.force;
    }
}

TEST_F(TemplateOutlines, EdgeCutLinesReplaceTheOldOnesAcrossTheBlock)
{
    CPannello_Pol p;
    Build(p);
    p.PreviewTemplates();
    p.PreviewTemplateMarkers();
    CSheetItem& item = Item(p, 0, true);
    CContour prototype;
    prototype.m_nColor = kRed;
    p.TagliaLE = 1;
    p.TagliaTE = 1;
    p.DrawEdgeCutLines(item, prototype, 0);
    const int n = item.m_contours.GetSize();
    // Contours in the prototype's colour are removed first, which takes out the block and ticks.
    // The outline and two holes remain, and each edge flag adds a line: 3 + 2 = 5, and 3 with both
    // flags off.
    ASSERT_EQ(n, 5) << "outline, holes and the two cut lines: the red block and ticks went";
    const CContour& trailing = *item.m_contours.GetAt(n - 1);
    // A length of 300 turned by 2 degrees ends at 299.817, and the cut lies 10 inside that, at
    // 289.817.
    EXPECT_NEAR(trailing[0]->x, std::cos(2.0 * M_PI / 180.0) * 300.0 - 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(item.m_contours.GetAt(n - 2)->GetAt(0)->x, 10.0);
    p.TagliaLE = p.TagliaTE = 0;
    p.DrawEdgeCutLines(item, prototype, 0);
    EXPECT_EQ(item.m_contours.GetSize(), 3);
}

TEST_F(TemplateOutlines, PlanformTemplatesStandBesideTheEnds)
{
    CPannello_Pol p;
    p.DimaD[0] = 30.0;
    p.DimaD[1] = 12.0;
    Build(p);
    p.BuildPlanformOutline(nullptr);
    // The count before the templates: drawing them twice must still add just two, the root at this
    // index and the tip after it.
    const int before = p.PlanformDrawing.m_contours.GetSize();
    p.DrawPlanformTemplates(nullptr);
    p.DrawPlanformTemplates(nullptr);
    ASSERT_EQ(p.PlanformDrawing.m_contours.GetSize(), before + 2);
    const CContour& root = *p.PlanformDrawing.m_contours.GetAt(before);
    const CContour& tip = *p.PlanformDrawing.m_contours.GetAt(before + 1);
    EXPECT_EQ(root.m_nColor, 0x800000);
    EXPECT_DOUBLE_EQ(root.m_extents.left, -35.0);
    EXPECT_DOUBLE_EQ(root.m_extents.right, -30.0);
    EXPECT_DOUBLE_EQ(root.m_extents.bottom, -320.0);
    EXPECT_DOUBLE_EQ(tip.m_extents.left, p.LunghezzaST + 12.0);
    EXPECT_DOUBLE_EQ(tip.m_extents.top, p.TipLeadingEdgeY + 20.0);
}

} // namespace
} // namespace velmora

#include "platform/device/cairo_device.h"

#include <cstdlib>

namespace velmora {
namespace {

// Each item drawn alone on an image; the share of pixels that are not white. With
// VELMORA_PREVIEW_DIR set the images are also kept there, to be looked at.
double DrawnShare(const CSheetItem& item, const std::string& name)
{
    const CViewExtents& x = item.m_contours.m_extents;
    const CViewExtents world(x.left - 10.0, x.top + 10.0, x.right + 10.0, x.bottom - 10.0);
    // The height follows the world's proportions so that a unit is equally long on both axes: 320
    // by 70 gives 262 + 1 rows. The added row keeps a very flat item from giving an image without
    // rows.
    const int w = 1200, h = static_cast<int>(w * (world.top - world.bottom) / (world.right - world.left)) + 1;
    auto dc = CCairoDevice::CreateImage(w, h);
    if (!dc)
        return 0.0;
    item.Draw(*dc, CSheetRect { 0, 0, w, h }, world, CSheetRect { 0, 0, w, h });
    if (const char* dir = std::getenv("VELMORA_PREVIEW_DIR"))
        dc->WritePng(std::filesystem::path(dir) / (name + ".png"));
    // Samples every second pixel both ways. One counts as drawn when a channel is below 250, so
    // faint smoothing near white is left out.
    int drawn = 0, all = 0;
    for (int py = 0; py < h; py += 2)
        for (int px = 0; px < w; px += 2) {
            const auto c = dc->GetPixel(px, py);
            ++all;
            drawn += c && (c->r < 250 || c->g < 250 || c->b < 250);
        }
    return static_cast<double>(drawn) / all;
}

TEST_F(TemplateOutlines, FourPreviewsAndTheCncBlockDraw)
{
    CPannello_Pol p;
    p.RampaLETipo = 1;
    Build(p);
    p.PreviewTemplates();
    p.PreviewTemplateMarkers();
    const char* names[4] = { "upper-root", "upper-tip", "lower-root", "lower-tip" };
    for (int i = 0; i < 4; ++i) {
        const double share = DrawnShare(p.TemplatePreview[i], std::string("template-") + names[i]);
        EXPECT_GT(share, 0.002) << names[i];
        EXPECT_LT(share, 0.5) << names[i];
    }

    CPannello_Pol_Cnc cnc;
    Shape(cnc);
    cnc.DimaD[0] = cnc.DimaD[1] = 0.0;
    Load(cnc);
    CSheetItem section;
    CContour* outline = section.m_contours.GetAt(section.m_contours.AddNew());
    for (int i = 0; i < cnc.RotatedOutline[0].GetSize(); ++i)
        outline->AddPoint(cnc.RotatedOutline[0][i]->x, cnc.RotatedOutline[0][i]->y);
    CContour block;
    block.m_nColor = 0xFF0000;
    block.m_nPenStyle = 2;
    cnc.DrawBlockRectangle(section, block, 0, 0);
    ASSERT_EQ(section.m_contours.GetSize(), 2);
    // Contour 0 is the block although the outline was added before it: the block is put ahead of
    // the outline, not appended.
    EXPECT_DOUBLE_EQ(section.m_contours.GetAt(0)->m_extents.top, cnc.DimaT - cnc.DimaH[0]);
    EXPECT_GT(DrawnShare(section, "cnc-block"), 0.002);

    // The block in the machine with its sizes.
    cnc.DimaD[0] = 50.0;
    cnc.DimaD[1] = 50.0;
    // Carriages 900 apart hold 50 + 800 + 50, which is where the drawing's right edge is expected.
    cnc.DistanzaCarrelli = cnc.LunghezzaST + 100.0;
    CSheetItem machine;
    cnc.m_nPreviewMode = -1;
    EXPECT_EQ(cnc.DrawBlockDimensions(&machine, nullptr), 1);
    EXPECT_GT(DrawnShare(machine, "cnc-machine"), 0.002);
    EXPECT_DOUBLE_EQ(cnc.LunghezzaST, 800.0) << "the CNC panel's tip stands at its full length";
    EXPECT_DOUBLE_EQ(machine.m_contours.m_extents.right, 900.0);
}

} // namespace
} // namespace velmora
