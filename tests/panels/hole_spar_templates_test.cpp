#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::FoamPanelTest;

// Two-point vertical contours: the entry cuts.
std::vector<const CContour*> Cuts(const CSheetItem& item)
{
    std::vector<const CContour*> cuts;
    for (int i = 0; i < item.m_contours.GetSize(); ++i) {
        const CContour* c = item.m_contours.GetAt(i);
        if (c->GetSize() == 2 && c->GetAt(0)->x == c->GetAt(1)->x)
            cuts.push_back(c);
    }
    return cuts;
}

CSpar Spar(double x, int entry, int shape = 0, int alignedTo = 0)
{
    CSpar s;
    s.m_dPosX[0] = s.m_dPosX[1] = x;
    s.m_dWidth[0] = s.m_dWidth[1] = 8.0;
    s.m_dHeight[0] = s.m_dHeight[1] = 6.0;
    s.m_nTipoEntrataFiloCaldo = entry;
    s.m_nTipoSezione = shape;
    s.m_nTipoPosY = alignedTo;
    return s;
}

class HoleSparTemplates : public FoamPanelTest {
protected:
    void Build(CPannello_Pol& p, int root = test::kNaca2412, int tip = test::kClarkY)
    {
        p.m_strNome = "Nucleo";
        p.m_nPreviewMode = -1;
        Shape(p);
        Load(p, root, tip);
        p.ComputeSparGeometry();
        p.BuildTemplates(0.0, 0.0, 0.0);
    }
    static CAlleggerimento Hole(int shape, double x1, double x2)
    {
        CAlleggerimento h;
        h.TipoSezione = shape;
        h.SpessBordoPerc = 15.0;
        h.x1_0 = h.x1_1 = x1;
        h.x2_0 = h.x2_1 = x2;
        return h;
    }
};

TEST_F(HoleSparTemplates, HoleTemplateCutsEachHoleFromTheTopOnlyWhenAsked)
{
    CPannello_Pol p;
    p.Alleggerimenti.AddCopy(Hole(1, 60.0, 100.0));
    p.Alleggerimenti.AddCopy(Hole(0, 120.0, 170.0));
    p.ApplicaEntraAllegg = 0;
    Build(p);
    CSheetItem plain;
    plain.m_strName = "Allegg.";
    p.HoleTemplate(0, plain);
    const CContour& frame = *plain.m_contours.GetAt(0);
    EXPECT_EQ(frame.m_nMarker4, 2);
    EXPECT_DOUBLE_EQ(frame.m_extents.top, 25.0);
    EXPECT_DOUBLE_EQ(frame.m_extents.bottom, -25.0);
    EXPECT_DOUBLE_EQ(frame.m_extents.left, p.TemplateLeadingEnd[0].x);
    EXPECT_TRUE(Cuts(plain).empty());
    // Frame, two fixing holes in each row, the two holes.
    EXPECT_EQ(plain.m_contours.GetSize(), 7);
    ASSERT_EQ(plain.m_labels.GetSize(), 1);
    EXPECT_EQ(plain.m_labels.GetAt(0)->m_strText, "Nucleo - Allegg.");

    p.ApplicaEntraAllegg = 1;
    CSheetItem item;
    p.HoleTemplate(0, item);
    EXPECT_DOUBLE_EQ(item.m_contours.GetAt(0)->m_extents.top, 25.0 + p.LenRampaEntraSup);
    const auto cuts = Cuts(item);
    ASSERT_EQ(cuts.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const CContour& hole = *item.m_contours.GetAt(7 + k);
        EXPECT_DOUBLE_EQ(cuts[k]->GetAt(0)->x, hole.m_extents.left);
        EXPECT_DOUBLE_EQ(cuts[k]->GetAt(1)->y, 25.0 + p.LenRampaEntraSup);
        EXPECT_EQ(cuts[k]->m_nMarker3, 1);
    }
    // Frame, fixing holes, the ramp ticks at the block's top, the holes and their cuts.
    EXPECT_EQ(item.m_contours.GetSize(), 5 + 2 + 2 + 2);
    EXPECT_EQ(item.m_contours.GetAt(5)->GetAt(0)->y, 25.0);
    // Built on the template plane: the ellipse spans the record's positions turned by the angle.
    const CContour& ellipse = *item.m_contours.GetAt(7);
    EXPECT_NEAR(ellipse.m_extents.right - ellipse.m_extents.left, 40.0, 1.0);
}

TEST_F(HoleSparTemplates, UpperSheetKeepsTheUpperHalfOfAnEllipseOnTheChord)
{
    CPannello_Pol p;
    p.DimaTipo = 1;
    p.Alleggerimenti.AddCopy(Hole(1, 60.0, 120.0));
    Shape(p);
    p.Incidenza0 = p.Incidenza1 = 0.0;
    p.m_nPreviewMode = -1;
    Load(p, test::kNaca0012, test::kNaca0012);
    p.BuildTemplates(0.0, 0.0, 0.0);
    CSheetItem holes;
    p.CutTemplateHoles(0, -1, p.TemplateSection[0], &holes, 1);
    const CContour& ellipse = *holes.m_contours.GetAt(0);
    ASSERT_GT(ellipse.GetSize(), 10);
    const double a = (ellipse.m_extents.right - ellipse.m_extents.left) / 2.0;
    const double b = (ellipse.m_extents.top - ellipse.m_extents.bottom) / 2.0;
    EXPECT_NEAR(ellipse.m_extents.top + ellipse.m_extents.bottom, 0.0, 0.01) << "centred on the chord";
    int upper = 0;
    for (int i = 0; i + 1 < ellipse.GetSize(); ++i)
        upper += ellipse[i]->y > 0.0;

    CSheetItem sheet;
    p.HoleTemplateUpperSheet(0, sheet);
    const CContour& frame = *sheet.m_contours.GetAt(0);
    ASSERT_EQ(frame.GetSize(), 5 + upper + 2);
    const double bottom = -p.LenRampaEntraSup;
    EXPECT_DOUBLE_EQ(frame[1]->y, bottom);
    EXPECT_NEAR(frame[1]->x, ellipse.m_extents.left, 1e-9);
    EXPECT_DOUBLE_EQ(frame[upper + 2]->y, bottom);
    for (int i = 2; i < upper + 2; ++i) {
        EXPECT_GT(frame[i]->y, 0.0);
        EXPECT_GE(frame[i]->x, frame[i - 1]->x - 1e-9) << "the edge runs front to back";
    }
    // The frame less the notch: the rectangle, the strip below the chord and the half ellipse.
    CPointArray ring;
    for (int i = 0; i < frame.GetSize(); ++i)
        ring.Add(frame[i]->x, frame[i]->y);
    GEOSGeometry* polygon = Polygon(ring);
    ASSERT_EQ(GEOSisValid_r(m_geos, polygon), 1);
    double area = 0.0;
    GEOSArea_r(m_geos, polygon, &area);
    GEOSGeom_destroy_r(m_geos, polygon);
    const double width = p.TemplateTrailingEnd[0].x - p.TemplateLeadingEnd[0].x;
    const double full = width * (p.DimaT - p.DimaH[0] - bottom);
    EXPECT_NEAR(area, full - 2.0 * a * -bottom - M_PI * a * b / 2.0, 0.005 * M_PI * a * b / 2.0);

    // The lower sheet notches the lower half into its top edge.
    CSheetItem lower;
    p.HoleTemplateLowerSheet(0, lower);
    const CContour& below = *lower.m_contours.GetAt(0);
    ring.RemoveAll();
    for (int i = 0; i < below.GetSize(); ++i)
        ring.Add(below[i]->x, below[i]->y);
    polygon = Polygon(ring);
    EXPECT_EQ(GEOSisValid_r(m_geos, polygon), 1);
    GEOSArea_r(m_geos, polygon, &area);
    GEOSGeom_destroy_r(m_geos, polygon);
    EXPECT_NEAR(area, width * (p.DimaH[0] + p.LenRampaEntraSup) - 2.0 * a * p.LenRampaEntraSup - M_PI * a * b / 2.0,
        0.005 * M_PI * a * b / 2.0);
}

TEST_F(HoleSparTemplates, SparTemplatesHoldTheSparsOfTheirSide)
{
    CPannello_Pol p;
    p.Spars.Add(Spar(30.0, 1));
    Build(p);
    CSheetItem above;
    p.SparTemplate(0, above, 1);
    EXPECT_EQ(above.m_contours.GetSize(), 0) << "no spar is entered from above";

    p.Spars.Add(Spar(55.0, 0));
    p.ComputeSparGeometry();
    CSheetItem fromAbove, fromBelow;
    p.SparTemplate(0, fromAbove, 1);
    p.SparTemplate(0, fromBelow, 0);
    for (const CSheetItem* item : { &fromAbove, &fromBelow }) {
        // Slots are the closed contours of a few points; the fixing holes are sampled circles.
        int slots = 0;
        for (int i = 1; i < item->m_contours.GetSize(); ++i)
            slots += item->m_contours.GetAt(i)->GetSize() > 20 ? 0 : item->m_contours.GetAt(i)->GetSize() > 3;
        EXPECT_EQ(slots, 1);
        EXPECT_EQ(Cuts(*item).size(), 1u);
    }
    EXPECT_DOUBLE_EQ(fromAbove.m_contours.GetAt(0)->m_extents.top, 25.0 + p.LenRampaEntraSup);
    EXPECT_DOUBLE_EQ(fromAbove.m_contours.GetAt(0)->m_extents.bottom, -25.0);
    EXPECT_DOUBLE_EQ(fromBelow.m_contours.GetAt(0)->m_extents.bottom, -25.0 - p.LenRampaEntraInf);
    // The cut of the spar from above reaches the top from the slot's highest point.
    const CContour& cut = *Cuts(fromAbove)[0];
    EXPECT_DOUBLE_EQ(cut[1]->y, 25.0 + p.LenRampaEntraSup);
    EXPECT_NEAR(cut[0]->x, 0.55 * 300.0 * std::cos(2.0 * M_PI / 180.0), 6.0);

    p.RaggruppaSpars = 1;
    CSheetItem all;
    p.SparTemplate(0, all, 1);
    p.SparTemplate(0, all, 0);
    const CContour& frame = *all.m_contours.GetAt(0);
    EXPECT_DOUBLE_EQ(frame.m_extents.top, 25.0 + p.LenRampaEntraSup);
    EXPECT_DOUBLE_EQ(frame.m_extents.bottom, -25.0 - p.LenRampaEntraInf);
    EXPECT_EQ(Cuts(all).size(), 2u);
    EXPECT_EQ(all.m_labels.GetSize(), 1);
}

TEST_F(HoleSparTemplates, ASurfaceSparGetsTwoCutsWithOppositeSideMarks)
{
    CPannello_Pol p;
    p.Spars.Add(Spar(40.0, 0, 0, 1));
    Build(p);
    CSheetItem item;
    p.SparTemplate(0, item, 1);
    const auto cuts = Cuts(item);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0]->m_nMarker3, -cuts[1]->m_nMarker3);
    EXPECT_NE(cuts[0]->m_nMarker3, 0);
    // The cut on the rear corner opens forwards.
    const CContour* rear = cuts[0]->GetAt(0)->x > cuts[1]->GetAt(0)->x ? cuts[0] : cuts[1];
    EXPECT_EQ(rear->m_nMarker3, -1);

    p.ApplicaEntraSparsDoppio = 0;
    CSheetItem single;
    p.SparTemplate(0, single, 1);
    EXPECT_EQ(Cuts(single).size(), 1u);

    // An elliptic spar: the ellipse lies where the record says, in the template plane.
    p.Spars.RemoveAll();
    p.Spars.Add(Spar(50.0, 0, 2));
    p.ComputeSparGeometry();
    CContour ellipse;
    p.BuildSparTemplateOutline(0, 0, ellipse);
    ASSERT_GT(ellipse.GetSize(), 10);
    ellipse.RecalcExtents();
    EXPECT_NEAR(ellipse.m_extents.right - ellipse.m_extents.left, 8.0, 0.05);
    EXPECT_NEAR(ellipse.m_extents.top - ellipse.m_extents.bottom, 6.0, 0.05);
}

TEST_F(HoleSparTemplates, SheetSparTemplatesKeepTheSlotsReachingIntoTheirSheet)
{
    CPannello_Pol p;
    p.DimaTipo = 1;
    p.Spars.Add(Spar(30.0, 0));     // across the chord plane
    p.Spars.Add(Spar(60.0, 0, 0, 1)); // under the upper surface
    Build(p);
    CSheetItem upper;
    p.SparTemplateUpperSheet(0, upper, 1);
    ASSERT_GT(upper.m_contours.GetSize(), 0);
    const CContour& frame = *upper.m_contours.GetAt(0);
    EXPECT_DOUBLE_EQ(frame.m_extents.bottom, 0.0);
    EXPECT_DOUBLE_EQ(frame.m_extents.top, p.DimaT - p.DimaH[0] + p.LenRampaEntraSup);
    // Both slots reach above the plane; only the one that clears the sheet's bottom gets cuts.
    int slots = 0;
    for (int i = 1; i < upper.m_contours.GetSize(); ++i) {
        const CContour& c = *upper.m_contours.GetAt(i);
        slots += c.GetSize() > 3 && c.GetSize() <= 20;
    }
    EXPECT_EQ(slots, 2);
    for (const CContour* cut : Cuts(upper))
        EXPECT_GT(cut->GetAt(0)->x, 0.45 * 300.0);
    EXPECT_FALSE(Cuts(upper).empty());

    CSheetItem lower;
    p.SparTemplateLowerSheet(0, lower, 1);
    ASSERT_GT(lower.m_contours.GetSize(), 0);
    // Entered from above: the lower sheet has the ramp above its top, and the slot across the
    // plane is reached through it; the slot under the upper surface is not on this sheet.
    EXPECT_DOUBLE_EQ(lower.m_contours.GetAt(0)->m_extents.top, p.LenRampaEntraSup);
    const auto cuts = Cuts(lower);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_DOUBLE_EQ(cuts[0]->GetAt(1)->y, p.LenRampaEntraSup);
    EXPECT_LT(cuts[0]->GetAt(0)->x, 0.45 * 300.0);
}

} // namespace
} // namespace velmora
