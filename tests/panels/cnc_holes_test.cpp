#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace velmora {
namespace {

using test::FoamPanelTest;

CAlleggerimento Hole(int shape, double rim, double x10, double x20, double x11, double x21)
{
    CAlleggerimento h;
    h.TipoSezione = shape;
    h.SpessBordoPerc = rim;
    h.x1_0 = x10;
    h.x2_0 = x20;
    h.x1_1 = x11;
    h.x2_1 = x21;
    return h;
}

class CncHoles : public FoamPanelTest {
protected:
    void Build(CPannello_Pol_Cnc& p)
    {
        Shape(p);
        p.Incidenza0 = p.Incidenza1 = 0.0;
        p.m_nPreviewMode = -1;
        Load(p);
    }
    double Area(const CContour& c) const
    {
        CPointArray ring;
        for (int i = 0; i < c.GetSize(); ++i)
            ring.Add(c[i]->x, c[i]->y);
        GEOSGeometry* g = Polygon(ring);
        double area = 0.0;
        GEOSArea_r(m_geos, g, &area);
        GEOSGeom_destroy_r(m_geos, g);
        return area;
    }
};

TEST_F(CncHoles, ABandHoleWithoutRimIsTheSectionBetweenItsPositions)
{
    CPannello_Pol_Cnc p;
    p.Alleggerimenti.AddCopy(Hole(0, 0.0, 80.0, 150.0, 50.0, 100.0));
    p.Alleggerimenti.AddCopy(Hole(0, 15.0, 160.0, 220.0, 110.0, 150.0));
    Build(p);
    CSheetItem item;
    p.BuildSectionHoles(0, 1, p.SheetedOutline[0], &item, 0, 0.0);
    ASSERT_EQ(item.m_contours.GetSize(), 2);
    const CContour& band = *item.m_contours.GetAt(0);
    ASSERT_EQ(band.GetSize(), 300);
    EXPECT_EQ(band.m_nColor, 0);
    EXPECT_EQ(item.m_contours.GetAt(1)->m_nColor, kSheetHighlightColor);

    // GEOS: the section polygon cut by the band of x between the positions, in millimetres.
    GEOSGeometry* section = Polygon(p.SheetedOutline[0]);
    GEOSGeometry* box = GEOSGeom_createRectangle_r(m_geos, 80.0, -100.0, 150.0, 100.0);
    GEOSGeometry* common = GEOSIntersection_r(m_geos, section, box);
    double expected = 0.0;
    GEOSArea_r(m_geos, common, &expected);
    EXPECT_NEAR(Area(band), expected, 0.005 * expected);

    // It starts straight above its centre, on the upper surface.
    CContour copy = band;
    copy.RecalcExtents();
    EXPECT_NEAR(band[0]->x, (copy.m_extents.left + copy.m_extents.right) / 2.0, 1e-6);
    EXPECT_NEAR(band[0]->y, p.SheetedOutline[0].UpperYAtXDirect(band[0]->x), 0.05);

    // The rim keeps the second hole inside the section, about the rim away from it.
    const CContour& rimmed = *item.m_contours.GetAt(1);
    ASSERT_EQ(rimmed.GetSize(), 300);
    const double rim = 0.15 * p.Sections[0].m_maxThickness * 300.0 * 0.01;
    GEOSGeometry* rearBox = GEOSGeom_createRectangle_r(m_geos, 160.0, -100.0, 220.0, 100.0);
    GEOSGeometry* rearBand = GEOSIntersection_r(m_geos, section, rearBox);
    double least = INFINITY;
    for (int i = 0; i < rimmed.GetSize(); ++i) {
        const double d = DistanceToBoundary(rearBand, rimmed[i]->x, rimmed[i]->y);
        least = std::min(least, d);
        EXPECT_GT(d, 0.97 * rim) << i << " " << rimmed[i]->x << " " << rimmed[i]->y;
    }
    EXPECT_NEAR(least, rim, 0.03 * rim);
    GEOSGeom_destroy_r(m_geos, rearBand);
    GEOSGeom_destroy_r(m_geos, rearBox);
    GEOSGeom_destroy_r(m_geos, section);

    // The kerf keeps half its width more from every side.
    CSheetItem kerfed;
    p.BuildSectionHoles(0, -1, p.SheetedOutline[0], &kerfed, 0, 2.0);
    const CContour& narrower = *kerfed.m_contours.GetAt(0);
    ASSERT_EQ(narrower.GetSize(), 300);
    least = INFINITY;
    for (int i = 0; i < narrower.GetSize(); ++i)
        least = std::min(least, DistanceToBoundary(common, narrower[i]->x, narrower[i]->y));
    EXPECT_NEAR(least, 1.0, 0.03);
    EXPECT_EQ(kerfed.m_contours.GetAt(1)->m_nColor, 0);
    GEOSGeom_destroy_r(m_geos, common);
    GEOSGeom_destroy_r(m_geos, box);
}

TEST_F(CncHoles, AnEllipseInAThinRearShrinksByATenthOfItsHalfWidthAStep)
{
    CPannello_Pol_Cnc p;
    p.Alleggerimenti.AddCopy(Hole(1, 10.0, 60.0, 120.0, 40.0, 80.0));
    p.Alleggerimenti.AddCopy(Hole(1, 10.0, 150.0, 290.0, 100.0, 190.0));
    Build(p);
    CSheetItem item;
    p.BuildSectionHoles(0, -1, p.SectionOutline[0], &item, 0, 0.0);
    ASSERT_EQ(item.m_contours.GetSize(), 2);
    CContour fits = *item.m_contours.GetAt(0);
    fits.RecalcExtents();
    ASSERT_EQ(fits.GetSize(), 100);
    EXPECT_NEAR(fits.m_extents.left, 60.0, 0.05) << "millimetres, not percent of the chord";
    EXPECT_NEAR(fits.m_extents.right, 120.0, 0.05);

    CContour thin = *item.m_contours.GetAt(1);
    thin.RecalcExtents();
    EXPECT_NEAR(thin.m_extents.left, 150.0, 0.05);
    // Each step puts the rear end 0.9 half-widths behind the centre: the half-width goes by 5 %.
    const double ratio = (thin.m_extents.right - thin.m_extents.left) / 140.0; // sampled: within 0.05 mm
    const double steps = std::log(ratio) / std::log(0.95);
    EXPECT_GE(steps, 0.99);
    EXPECT_NEAR(steps, std::round(steps), 0.05);

    // The same positions at both ends stay where they are on the drive plane.
    CPannello_Pol_Cnc q;
    q.Alleggerimenti.AddCopy(Hole(1, 10.0, 60.0, 120.0, 60.0, 120.0));
    q.DimaD[0] = 40.0;
    Build(q);
    CSheetItem moved;
    q.BuildSectionHoles(0, -1, q.SectionOutline[0], &moved, 1, 0.0);
    CContour e = *moved.m_contours.GetAt(0);
    e.RecalcExtents();
    EXPECT_NEAR(e.m_extents.left, 60.0, 0.05);
}

// Root and tip NACA 2412 at 250 mm: each hole of either shape, cut with or without kerf at
// either end, lies inside the core's outline shrunk by its rim (and half the kerf for the band).
TEST_F(CncHoles, EveryHoleLiesInsideTheCoreWithItsRim)
{
    struct Case { int shape; double kerf; };
    for (const Case k : { Case { 0, 0.0 }, Case { 0, 1.0 }, Case { 1, 0.0 }, Case { 1, 1.0 } }) {
        CPannello_Pol_Cnc p;
        p.Alleggerimenti.AddCopy(Hole(k.shape, 10.0, 80.0, 150.0, 80.0, 150.0));
        Shape(p, 250.0, 250.0, 800.0);
        p.Freccia = 0.0;
        p.Incidenza0 = p.Incidenza1 = 0.0;
        p.m_nPreviewMode = -1;
        Load(p, test::kNaca2412, test::kNaca2412);
        for (int end = 0; end < 2; ++end) {
            SCOPED_TRACE(testing::Message() << "shape " << k.shape << " kerf " << k.kerf << " end " << end);
            CSheetItem item;
            p.BuildSectionHoles(end, -1, p.SheetedOutline[end], &item, 0, k.kerf);
            ASSERT_EQ(item.m_contours.GetSize(), 1);
            const CContour& hole = *item.m_contours.GetAt(0);
            ASSERT_GE(hole.GetSize(), 100);
            CPointArray ring;
            for (int i = 0; i < hole.GetSize(); ++i)
                ring.Add(hole[i]->x, hole[i]->y);
            CContour box = hole;
            box.RecalcExtents();
            std::printf("shape %d kerf %.1f end %d: hole x %.3f-%.3f y %.3f-%.3f area %.1f\n", k.shape, k.kerf, end,
                box.m_extents.left, box.m_extents.right, box.m_extents.bottom, box.m_extents.top, Area(hole));
            EXPECT_GE(box.m_extents.left, 80.0 - 1e-6);
            EXPECT_LE(box.m_extents.right, 150.0 + 1e-6);

            const double rim = 0.1 * p.Sections[end].m_maxThickness * 250.0 * 0.01;
            // The band keeps the whole offset from the outline; the ellipse keeps its rim above
            // and below its centre, less where the surface slopes away from it.
            const double keep = k.shape == 0 ? 0.99 * (rim + k.kerf / 2.0) : 0.8 * rim;
            GEOSGeometry* core = Polygon(p.SheetedOutline[end]);
            GEOSGeometry* inner = GEOSBuffer_r(m_geos, core, -keep, 16);
            GEOSGeometry* made = Polygon(ring);
            char valid = GEOSisValid_r(m_geos, made);
            EXPECT_EQ(valid, 1);
            EXPECT_EQ(GEOSContains_r(m_geos, inner, made), 1);
            if (k.shape == 0) {
                // As large as the band offset inwards, less what the rounding takes off its corners.
                GEOSGeometry* box = GEOSGeom_createRectangle_r(m_geos, 80.0, -100.0, 150.0, 100.0);
                GEOSGeometry* band = GEOSIntersection_r(m_geos, core, box);
                GEOSGeometry* shrunk = GEOSBuffer_r(m_geos, band, -(rim + k.kerf / 2.0), 16);
                double expected = 0.0;
                GEOSArea_r(m_geos, shrunk, &expected);
                std::printf("  the band offset inwards by GEOS: area %.1f\n", expected);
                EXPECT_LE(Area(hole), expected * 1.001);
                EXPECT_GE(Area(hole), expected * 0.98);
                for (GEOSGeometry* g : { shrunk, band, box })
                    GEOSGeom_destroy_r(m_geos, g);
            }
            GEOSGeom_destroy_r(m_geos, made);
            GEOSGeom_destroy_r(m_geos, inner);
            GEOSGeom_destroy_r(m_geos, core);
        }
    }
}

TEST_F(CncHoles, NoHolesLeaveTheItemAndOtherShapesAnEmptyOutline)
{
    CPannello_Pol_Cnc p;
    Build(p);
    CSheetItem item;
    item.m_contours.AddNew();
    p.BuildSectionHoles(0, -1, p.SectionOutline[0], &item, 0, 0.0);
    EXPECT_EQ(item.m_contours.GetSize(), 1);
    p.Alleggerimenti.AddCopy(Hole(4, 10.0, 60.0, 120.0, 40.0, 80.0));
    p.Alleggerimenti.AddCopy(Hole(1, 10.0, 0.0, 0.5, 0.0, 0.5)); // narrower than 0.5 % of the chord
    p.BuildSectionHoles(0, -1, p.SectionOutline[0], &item, 0, 0.0);
    ASSERT_EQ(item.m_contours.GetSize(), 3);
    EXPECT_EQ(item.m_contours.GetAt(1)->GetSize(), 0);
    EXPECT_EQ(item.m_contours.GetAt(2)->GetSize(), 0);
}

} // namespace
} // namespace velmora
