/*
 * Checks the lines a wire follows around a core and the place of the panel between the two
 * carriages. The kerf tests load real sections through a shared fixture, build the offset lines
 * and measure their points against independent geometry from GEOS and Clipper. The placement tests
 * load no section: they set plain dimensions by hand, so that each expected position follows from
 * straight lines. The last test drives the same placement past its limits and compares the
 * warnings it reports.
 */
#include "foam_fixture.h"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {
namespace {

using test::FoamPanelTest;

class KerfOutlines : public FoamPanelTest {
protected:
    // Both ends get the same kerf. The values are set before loading, and the offset lines are
    // built last from the loaded outlines.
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
        // The start must be the very same point in both lines, hence the exact comparison.
        EXPECT_EQ(u[0]->x, l[0]->x);
        EXPECT_EQ(u[0]->y, l[0]->y);
        EXPECT_GE(std::fabs(u[1]->y - l[1]->y), 0.1) << "the lines part where they stop running together";
        for (const CPointArray* line : { &u, &l }) {
            int checked = 0;
            for (int i = 1; i < line->GetSize(); ++i) {
                // Near the shared start and at the open rear end the distance need not be half the
                // kerf, so those points are left out.
                const CPenPoint& q = *(*line)[i];
                if (std::hypot(q.x - u[0]->x, q.y - u[0]->y) < 3.0 || q.x > p.RotatedOutline[e][0]->x - 0.5)
                    continue; // the merged start and the open trailing edge
                // A kerf of 1.0 leaves 0.5 on each side. This distance is positive inside the core
                // as well as outside, so the heights at x = 100 are compared separately below.
                EXPECT_NEAR(DistanceToBoundary(core, q.x, q.y), 0.5, 0.01) << e << " " << i;
                ++checked;
            }
            // Guards against a pass in which the exclusions above skipped nearly every point.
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
            // With no offset there is no excluded zone: the start and the trailing edge must lie
            // on the outline too.
            for (int i = 0; i < line.GetSize(); ++i)
                EXPECT_LT(DistanceToBoundary(core, line[i]->x, line[i]->y), 0.005) << e << " " << i;
        }
        GEOSGeom_destroy_r(m_geos, core);
    }
}

// The wire follows the kerf points in straight moves: every move stays within 0.01 mm of the
// core's outline offset outwards by half the kerf, as Clipper makes it (round joins, arc
// tolerance 0.001 mm), away from the merged start and the open trailing edge.
TEST_F(KerfOutlines, StraightMovesBetweenThePointsFollowTheTrueOffset)
{
    constexpr double scale = 1e6; // Clipper's integer units per millimetre
    struct Case { double root, tip; int rootSection, tipSection; };
    // A constant chord with one section comes first, then a taper with different sections at root
    // and tip.
    for (const Case k : { Case { 250.0, 250.0, test::kNaca2412, test::kNaca2412 },
             Case { 300.0, 200.0, test::kNaca2412, test::kClarkY } }) {
        CPannello_Pol_Cnc p;
        Shape(p, k.root, k.tip);
        p.ModoKerf = 1;
        p.m_Kerf0 = p.m_Kerf1 = 1.0;
        Load(p, k.rootSection, k.tipSection);
        p.BuildKerfOutlines();
        for (int e : { 0, 1 }) {
            const CPointArray& outline = p.RotatedOutline[e];
            ClipperLib::Path ring;
            // Rounds to the nearest unit, because a bare cast would cut every coordinate towards
            // zero.
            for (int i = 0; i < outline.GetSize(); ++i)
                ring.emplace_back(static_cast<ClipperLib::cInt>(std::llround(outline[i]->x * scale)),
                    static_cast<ClipperLib::cInt>(std::llround(outline[i]->y * scale)));
            // The first argument is the miter limit, which round joins do not use. The arc
            // tolerance is in integer units: 0.001 mm becomes 1000.
            ClipperLib::ClipperOffset offset(2.0, 0.001 * scale);
            offset.AddPath(ring, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
            ClipperLib::Paths grown;
            offset.Execute(grown, 0.5 * scale);
            // Only the first ring is used below, so the offset must not fall into several.
            ASSERT_EQ(grown.size(), 1u);
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_geos, static_cast<unsigned>(grown[0].size() + 1), 2);
            // Clipper does not repeat the first point of a closed path. The index runs one past
            // the end and the remainder brings it back to 0, which closes the line for GEOS.
            for (std::size_t i = 0; i <= grown[0].size(); ++i) {
                const ClipperLib::IntPoint& q = grown[0][i % grown[0].size()];
                GEOSCoordSeq_setXY_r(m_geos, seq, static_cast<unsigned>(i), q.X / scale, q.Y / scale);
            }
            // The line takes ownership of the sequence, so only the line is destroyed later.
            GEOSGeometry* trueLine = GEOSGeom_createLineString_r(m_geos, seq);
            // Preparing the line once speeds up the many distance queries. The prepared form
            // refers to the line and has to be destroyed before it.
            const GEOSPreparedGeometry* prepared = GEOSPrepare_r(m_geos, trueLine);
            const double trailingX = std::max(outline[0]->x, outline[outline.GetSize() - 1]->x);
            for (bool up : { true, false }) {
                const CPointArray& line = p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(e, up)];
                ASSERT_GT(line.GetSize(), 10);
                double worst = 0.0, longest = 0.0;
                for (int i = 1; i < line.GetSize(); ++i) {
                    const CPenPoint &a = *line[i - 1], &b = *line[i];
                    const double length = std::hypot(b.x - a.x, b.y - a.y);
                    longest = std::max(longest, length);
                    // Samples lie at most 0.05 mm apart: a move of 0.12 mm gets 3 steps. The
                    // minimum of 2 makes sure the middle of even a very short move is measured,
                    // where a chord strays most from an arc.
                    const int steps = std::max(2, static_cast<int>(std::ceil(length / 0.05)));
                    for (int j = 0; j <= steps; ++j) {
                        const double t = static_cast<double>(j) / steps;
                        const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
                        if (std::hypot(x - line[0]->x, y - line[0]->y) < 3.0 || x > trailingX - 0.5)
                            continue; // the merged start and the open trailing edge
                        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_geos, x, y);
                        double d = 0.0;
                        GEOSPreparedDistance_r(m_geos, prepared, point, &d);
                        GEOSGeom_destroy_r(m_geos, point);
                        worst = std::max(worst, d);
                    }
                }
                std::printf("chords %.0f/%.0f end %d %s: %d points, longest move %.2f mm, worst %.4f mm from the "
                            "true offset\n",
                    k.root, k.tip, e, up ? "upper" : "lower", line.GetSize(), longest, worst);
                EXPECT_LE(worst, 0.01) << e << (up ? " upper" : " lower");
            }
            GEOSPreparedGeom_destroy_r(m_geos, prepared);
            GEOSGeom_destroy_r(m_geos, trueLine);
        }
    }
}

// Fills in a tapered panel and returns the same object, so a call can be chained. The trailing
// edge rises by 300 - 200 - 20 = 80 from root to tip.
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
    // The distance is filled exactly: 100 before the root, 800 of panel and 100 after the tip.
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
    // At 20 the line still meets the left carriage at 20 - 10 = 10, not below zero, so nothing
    // moves. Over the 900 from root to right carriage it climbs 90, to 110.
    EXPECT_DOUBLE_EQ(p.PlacedCorners[0].y, 20.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[0].y, 10.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[1].y, 110.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[1].x, 1000.0);
    EXPECT_DOUBLE_EQ(p.PlacedCorners[3].y, 300.0);

    // The same panel is placed again from fresh inputs, so the earlier result must not carry over.
    // Here 7 - 10 = -3 would leave the travel, and everything shifts by 3.
    Placed(p, 7.0).ComputeMachinePlacement();
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[0].y, 0.0) << "-3 moved up by 3";
    EXPECT_DOUBLE_EQ(p.PlacedCorners[0].y, 10.0);
    EXPECT_DOUBLE_EQ(p.PlacedCorners[1].y, 90.0);
    // The leading edges at 307 and 287 fall 20 over 800: 309.5 at the left carriage, then up 3.
    EXPECT_DOUBLE_EQ(p.LeadingEdgeCarriage[0].y, 312.5);
    EXPECT_DOUBLE_EQ(p.GetBlockWidth(), 800.0);
    // The shift leaves the size alone: the corners now reach from 10 to 310.
    EXPECT_DOUBLE_EQ(p.GetBlockHeight(), 300.0);
}

TEST(MachinePlacement, WarningsOfAPlacementThatCannotBeCut)
{
    test::TempProgramFolder program; // the panel reads its settings files there
    CPannello_Pol_Cnc p;
    Placed(p, 20.0);
    p.DimaD[1] = 0.0;
    // 100 + 800 + 0 just fits into 900, so the call reports success and clears the old text.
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

    // Equality is still accepted: a panel of 800 with no gap at either end raises no warning.
    p.DistanzaCarrelli = 800.0; // exactly the panel's length
    p.DimaD[0] = 0.0;
    EXPECT_EQ(p.DrawBlockDimensions(&item, &text), 1) << text;

    // Each limit is now broken: 800 of panel in 700, a start 5 before the left carriage, and a
    // travel of 10 for a panel 300 deep. The warnings are gathered in a fixed order instead of
    // stopping at the first.
    p.DistanzaCarrelli = 700.0;
    p.DimaD[0] = -5.0;
    p.MaxXCarrello = 10.0;
    EXPECT_EQ(p.DrawBlockDimensions(&item, &text), 0);
    EXPECT_EQ(text,
        "Pannello troppo lungo per questa distanza carrelli\n\r"
        "Pannello posizionato fuori area valida (rossa)\n\r"
        "Percorso troppo lungo sull carrello sinistro\n\r"
        "Percorso troppo lungo sull carrello destro\n\r");
    // Four dimension labels and four warnings. The item was drawn on twice before, so the count
    // also shows that old labels are not kept.
    ASSERT_EQ(item.m_labels.GetSize(), 8);
    EXPECT_EQ(item.m_labels.GetAt(7)->m_nColor, 255);
    // Warnings start at index 4, and each next one sits 1.5 text heights lower.
    EXPECT_DOUBLE_EQ(item.m_labels.GetAt(4)->m_anchor.y - item.m_labels.GetAt(5)->m_anchor.y,
        1.5 * item.m_labels.GetAt(0)->m_dHeight);
}

} // namespace
} // namespace velmora
