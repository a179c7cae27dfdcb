#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::FoamPanelTest;

class KerfOutlines : public FoamPanelTest {
protected:
    void Build(CPannello_Pol_Cnc& p, double kerf)
    {
        Shape(p);
        p.ModoKerf = 1;
        p.m_Kerf0 = p.m_Kerf1 = kerf;
        Load(p);
        p.BuildKerfOutlines();
    }
};

TEST_F(KerfOutlines, HalfTheKerfOutsideTheCoreFromOneSharedStart)
{
    CPannello_Pol_Cnc p;
    Build(p, 1.0);
    for (int e : { 0, 1 }) {
        GEOSGeometry* core = Polygon(p.RotatedOutline[e]);
        const CPointArray& u = p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(e, true)];
        const CPointArray& l = p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(e, false)];
        ASSERT_GT(u.GetSize(), 10);
        ASSERT_GT(l.GetSize(), 10);
        EXPECT_EQ(u[0]->x, l[0]->x);
        EXPECT_EQ(u[0]->y, l[0]->y);
        EXPECT_GE(std::fabs(u[1]->y - l[1]->y), 0.1) << "the lines part where they stop running together";
        for (const CPointArray* line : { &u, &l }) {
            int checked = 0;
            for (int i = 1; i < line->GetSize(); ++i) {
                const CPenPoint& q = *(*line)[i];
                if (std::hypot(q.x - u[0]->x, q.y - u[0]->y) < 3.0 || q.x > p.RotatedOutline[e][0]->x - 0.5)
                    continue; // the merged start and the open trailing edge
                EXPECT_NEAR(DistanceToBoundary(core, q.x, q.y), 0.5, 0.01) << e << " " << i;
                ++checked;
            }
            EXPECT_GT(checked, 5);
        }
        // Up for the upper line, down for the lower one.
        EXPECT_GT(u.InterpolateYAtX(100.0), p.RotatedOutline[e].UpperYAtXDirect(100.0));
        EXPECT_LT(l.InterpolateYAtX(100.0), p.RotatedOutline[e].LowerYAtXDirect(100.0));
        GEOSGeom_destroy_r(m_geos, core);
        EXPECT_GT(p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(e, true)].GetLength(), 0.0);
    }
}

TEST_F(KerfOutlines, NoKerfReproducesTheSurfaces)
{
    CPannello_Pol_Cnc p;
    Build(p, 0.0);
    for (int e : { 0, 1 }) {
        GEOSGeometry* core = Polygon(p.RotatedOutline[e]);
        for (bool up : { true, false }) {
            const CPointArray& line = p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(e, up)];
            ASSERT_GT(line.GetSize(), 10);
            for (int i = 0; i < line.GetSize(); ++i)
                EXPECT_LT(DistanceToBoundary(core, line[i]->x, line[i]->y), 0.005) << e << " " << i;
        }
        GEOSGeom_destroy_r(m_geos, core);
    }
}

CPannello_Pol_Cnc& Placed(CPannello_Pol_Cnc& p, double inOut)
{
    p.LunghezzaST = 800.0;
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.CoreChordExtent[0] = 300.0;
    p.CoreChordExtent[1] = 200.0;
    p.Freccia = 20.0;
    p.DimaD[0] = 100.0;
    p.DimaD[1] = 100.0;
    p.DistanzaCarrelli = 1000.0;
    p.MaxXCarrello = 600.0;
    p.m_InOutLen = inOut;
    p.m_nPreviewMode = -1;
    return p;
}

TEST(MachinePlacement, MovesUpOnlyWhatWouldLeaveTheCarriageTravel)
{
    test::TempProgramFolder program; // the panel reads its settings files there
    // The trailing-edge line rises 80 over 800: 10 from the left carriage to the root.
    CPannello_Pol_Cnc p;
    Placed(p, 20.0).ComputeMachinePlacement();
    EXPECT_DOUBLE_EQ(p.PlacedCorners[0].y, 20.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[0].y, 10.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[1].y, 110.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[1].x, 1000.0);
    EXPECT_DOUBLE_EQ(p.PlacedCorners[3].y, 300.0);

    Placed(p, 7.0).ComputeMachinePlacement();
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[0].y, 0.0) << "-3 moved up by 3";
    EXPECT_DOUBLE_EQ(p.PlacedCorners[0].y, 10.0);
    EXPECT_DOUBLE_EQ(p.PlacedCorners[1].y, 90.0);
    // The leading edges at 307 and 287 fall 20 over 800: 309.5 at the left carriage, then up 3.
    EXPECT_DOUBLE_EQ(p.LeadingEdgeCarriage[0].y, 312.5);
    EXPECT_DOUBLE_EQ(p.GetBlockWidth(), 800.0);
    EXPECT_DOUBLE_EQ(p.GetBlockHeight(), 300.0);
}

TEST(MachinePlacement, WarningsOfAPlacementThatCannotBeCut)
{
    test::TempProgramFolder program; // the panel reads its settings files there
    CPannello_Pol_Cnc p;
    Placed(p, 20.0);
    p.DimaD[1] = 0.0;
    p.DistanzaCarrelli = 900.0;
    std::string text = "old";
    CSheetItem item;
    EXPECT_EQ(p.DrawBlockDimensions(&item, &text), 1);
    EXPECT_EQ(text, "");
    ASSERT_EQ(item.m_contours.GetSize(), 4);
    EXPECT_EQ(item.m_contours.GetAt(2)->m_nColor, 255);
    EXPECT_EQ(item.m_labels.GetSize(), 4);
    EXPECT_EQ(item.m_labels.GetAt(1)->m_strText, "Lunghezza = 800.00");
    EXPECT_EQ(item.m_labels.GetAt(3)->m_strText, "Dx = 20.000 mm");

    p.DistanzaCarrelli = 800.0; // exactly the panel's length
    p.DimaD[0] = 0.0;
    EXPECT_EQ(p.DrawBlockDimensions(&item, &text), 1) << text;

    p.DistanzaCarrelli = 700.0;
    p.DimaD[0] = -5.0;
    p.MaxXCarrello = 10.0;
    EXPECT_EQ(p.DrawBlockDimensions(&item, &text), 0);
    EXPECT_EQ(text,
        "Pannello troppo lungo per questa distanza carrelli\n\r"
        "Pannello posizionato fuori area valida (rossa)\n\r"
        "Percorso troppo lungo sull carrello sinistro\n\r"
        "Percorso troppo lungo sull carrello destro\n\r");
    ASSERT_EQ(item.m_labels.GetSize(), 8);
    EXPECT_EQ(item.m_labels.GetAt(7)->m_nColor, 255);
    EXPECT_DOUBLE_EQ(item.m_labels.GetAt(4)->m_anchor.y - item.m_labels.GetAt(5)->m_anchor.y,
        1.5 * item.m_labels.GetAt(0)->m_dHeight);
}

} // namespace
} // namespace velmora
