/*
 * Checks the parts of a rib one after the other (sheeted outline, trailing edge, leading-edge
 * strip, spars, lightening holes, building tabs), then their lines in the planform and the foam
 * cores. The ribbed tests start from the fixture's Load, set options on the panel and call either
 * Compute or the single step under test; the draw calls then leave contours in RibDrawing or
 * PlanformDrawing, where they are measured. The steps build on one another, so an option changed
 * later needs its step run again before drawing. Index 0 is the root and 1 the tip throughout, and
 * positions along the chord are in mm from the leading edge.
 */
#include "rib_fixture.h"

#include "panels/rib_regions.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

using test::RibPanelTest;

// Index of the leading edge (least x) of an outline.
int LeadingEdgeIndex(const CPointArray& a)
{
    // Of equal points the first wins. Outlines run from the trailing edge over the upper surface
    // to the nose and back below, so the indices after the result belong to the lower surface. The
    // outline must not be empty, as 0 would then be no valid index.
    int best = 0;
    for (int i = 1; i < a.GetSize(); ++i)
        if (a[i]->x < a[best]->x)
            best = i;
    return best;
}

// An exact comparison of coordinates in order, with no tolerance: it is meant for copies. A NaN
// differs from itself, so an outline holding one is not even equal to itself.
bool SamePoints(const CPointArray& a, const CPointArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i]->x != b[i]->x || a[i]->y != b[i]->y)
            return false;
    return true;
}

class RibParts : public RibPanelTest {};

TEST_F(RibParts, WithoutSheetingTheOutlineIsTheSectionAndAFivePointOutlineStaysAsItIs)
{
    CPannello p;
    Load(p);
    p.ComputeSheetedOutlines();
    EXPECT_TRUE(SamePoints(p.SheetedOutline[0], p.SectionOutline[0]));
    EXPECT_EQ(p.SheetedLeadingEdgeX[0], 0.0);
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    // The tip becomes a closed diamond of five points. With both sheetings switched on, an outline
    // this short still has to come through as a plain copy.
    p.SectionOutline[1].RemoveAll();
    for (const auto& q : { std::pair { 200.0, 0.0 }, { 100.0, 10.0 }, { 0.0, 0.0 }, { 100.0, -8.0 }, { 200.0, 0.0 } })
        p.SectionOutline[1].Add(q.first, q.second, 1);
    p.ComputeSheetedOutline(1);
    EXPECT_TRUE(SamePoints(p.SheetedOutline[1], p.SectionOutline[1]));
}

TEST_F(RibParts, PartialUpperSheetingStepsDownAt100MmAndLeavesTheLowerSurface)
{
    CPannello p;
    Load(p);
    p.ApplicaCoperturaSup = 1;
    p.ApplicaCoperturaATuttaCordaSup = 0;
    // The sheeting ends 100 mm behind the root's leading edge, and the outline has to step inwards
    // there.
    p.LarghezzaCoperturaSup[0] = 100.0;
    p.ComputeSheetedOutline(0);
    const CPointArray& s = p.SheetedOutline[0];
    CPointArray section(p.SectionOutline[0]);
    // The exact comparison with 100.0 works because the end of the sheeting is a point of the
    // outline in its own right. If there are several, the last one counts, after which the moved
    // surface begins.
    int surface = -1;
    for (int i = 0; i < s.GetSize(); ++i)
        if (s[i]->x == 100.0)
            surface = i;
    ASSERT_GE(surface, 0);
    EXPECT_NEAR(s[surface]->y, section.UpperYAtXDirect(100.0), 1e-9);
    // The moved point follows: 2 mm inwards along the normal, so just below and near x = 100.
    ASSERT_LT(surface + 1, s.GetSize());
    // 2 mm is the sheeting thickness, measured along the normal. With a drop of more than 1.9 mm
    // the sideways part stays under about 0.62 mm.
    const double dx = s[surface + 1]->x - 100.0, dy = s[surface + 1]->y - s[surface]->y;
    EXPECT_NEAR(std::hypot(dx, dy), 2.0, 1e-6);
    EXPECT_LT(dy, -1.9);
    // Behind 100 mm the upper surface is the section's; the lower surface is the section's.
    EXPECT_TRUE(SamePoints(s, s)); // (no point became NaN)
    // Counts the section's points behind the nose that turn up unchanged in the sheeted outline.
    // There are size - le - 1 of them, so the check allows one to be missing.
    const int le = LeadingEdgeIndex(section);
    int copiedLower = 0;
    for (int i = le + 1; i < section.GetSize(); ++i)
        for (int j = 0; j < s.GetSize(); ++j)
            if (s[j]->x == section[i]->x && s[j]->y == section[i]->y) {
                ++copiedLower;
                break;
            }
    EXPECT_GE(copiedLower, section.GetSize() - le - 2);
    // The unsheeted lower surface keeps the nose where it was.
    EXPECT_EQ(p.SheetedLeadingEdgeX[0], s[LeadingEdgeIndex(s)]->x);
    EXPECT_LT(p.SheetedLeadingEdgeX[0], 0.01);
}

TEST_F(RibParts, WholeChordSheetingOnBothSidesLiesTwoMillimetresInsideAndClosesAtTheTrailingEdge)
{
    CPannello p;
    Load(p);
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    p.ComputeSheetedOutlines();
    for (int slot : { 0, 1 }) {
        const CPointArray& s = p.SheetedOutline[slot];
        ASSERT_GT(s.GetSize(), 100);
        EXPECT_EQ(s[0]->x, s.GetLast()->x);
        EXPECT_EQ(s[0]->y, s.GetLast()->y);
        const double c = p.SlotChord(slot);
        // Near the trailing edge the section is thinner than the two sheets together. The moved
        // surfaces cross before they reach it, so the outline ends more than 2 mm short of the
        // chord.
        EXPECT_LT(s[0]->x, c - 2.0) << "trimmed where the moved lines cross";
        // The polygon belongs to the caller and is destroyed at the end of the loop.
        GEOSGeometry* section = Polygon(p.SectionOutline[slot]);
        int checked = 0;
        for (int i = 1; i + 1 < s.GetSize(); ++i) {
            // Only the stretch from 5 to 90 percent of the chord is measured, 17.5 to 315 mm at
            // the root. Nearer the ends, the rounding of the nose and the trimmed tail could
            // disturb the distance.
            if (s[i]->x < 0.05 * c || s[i]->x > 0.9 * c)
                continue;
            EXPECT_NEAR(DistanceToBoundary(section, s[i]->x, s[i]->y), 2.0, 0.01) << slot << " " << i;
            ++checked;
        }
        // Keeps the test from passing because hardly any point fell within the measured stretch.
        EXPECT_GT(checked, 100);
        GEOSGeom_destroy_r(m_geos, section);
    }
}

TEST_F(RibParts, LowerOnlySheetingNeverRunsBackwardsOnTheLowerSurface)
{
    CPannello p;
    Load(p);
    p.ApplicaCoperturaInf = 1;
    p.ComputeSheetedOutline(1);
    const CPointArray& s = p.SheetedOutline[1];
    ASSERT_GT(s.GetSize(), 100);
    const int le = LeadingEdgeIndex(s);
    // Moving points inwards around the tight nose can make them overtake one another; behind the
    // nose x may therefore not fall by more than rounding.
    for (int i = le + 1; i < s.GetSize(); ++i)
        EXPECT_GE(s[i]->x, s[i - 1]->x - 1e-9) << i;
    // The sheeted outline may have at most one point more than the section.
    EXPECT_LT(s.GetSize(), p.SectionOutline[1].GetSize() + 2);
}

TEST_F(RibParts, TrailingEdgeTreatments)
{
    CPannello p;
    Load(p);
    // With no treatment chosen, the trailing-edge step copies the sheeted outline and its limits
    // stay at the full chord of 200 mm.
    Compute(p);
    EXPECT_TRUE(SamePoints(p.TrailingEdgeOutline[1], p.SheetedOutline[1]));
    EXPECT_EQ(p.TrailingEdgeFrontX[1], 200.0);
    EXPECT_EQ(p.TrailingEdgeUpperX[1], 200.0);

    p.BUTipo = 1;
    // A 20 mm strip at the tip puts the cut at 200 - 20 = 180 mm. The outline starts at the upper
    // cut point; the lower one is next to last, because the last point repeats the first to close
    // it.
    p.BUTLarghezza[1] = 20.0;
    p.ComputeTrailingEdge(1);
    const CPointArray& t = p.TrailingEdgeOutline[1];
    ASSERT_GT(t.GetSize(), 10);
    EXPECT_NEAR(t[0]->x, 180.0, 1e-9);
    EXPECT_NEAR(t[t.GetSize() - 2]->x, 180.0, 1e-9);
    EXPECT_EQ(t[0]->y, t.GetLast()->y);
    EXPECT_NEAR(t[t.GetSize() - 2]->y, p.SheetedOutline[1].LowerYAtXDirect(180.0), 1e-6);
    for (int i = 0; i < t.GetSize(); ++i)
        EXPECT_LE(t[i]->x, 180.0 + 1e-9);
    EXPECT_NEAR(p.TrailingEdgeUpperX[1], 180.0, 1e-9);
    EXPECT_NEAR(p.TrailingEdgeLowerX[1], 180.0, 1e-9);

    // Composite, lower sheeting only: the upper surface is kept, the outline closed.
    p.BUTipo = 2;
    p.BUApplicaCoperturaSup = 0;
    // The lower sheeting starts at 200 - 30 = 170 mm while the upper limit stays at 200; the front
    // is the smaller of the two.
    p.BULarghezzaCoperturaInf[1] = 30.0;
    // This call refills the array that t refers to, and k below is that same array. The checks on
    // the plain strip therefore had to come first.
    p.ComputeTrailingEdge(1);
    const CPointArray& k = p.TrailingEdgeOutline[1];
    EXPECT_EQ(p.TrailingEdgeLowerX[1], 170.0);
    EXPECT_EQ(p.TrailingEdgeUpperX[1], 200.0);
    EXPECT_EQ(p.TrailingEdgeFrontX[1], 170.0);
    ASSERT_GT(k.GetSize(), 100);
    EXPECT_EQ(k[0]->x, k.GetLast()->x);
    EXPECT_EQ(k[0]->y, k.GetLast()->y);
    // The lower surface of Clark Y is nearly flat there: 2 mm along the normal is 2 mm up.
    CPointArray sheeted(p.SheetedOutline[1]);
    // Counts the lower points between 172 and 185 mm, behind the step at 170 and before the tail
    // gets too thin. Points within 0.1 mm of the upper surface are left out, as there the sheeting
    // has no room for its full 2 mm.
    int thickened = 0;
    for (int i = LeadingEdgeIndex(k) + 1; i + 1 < k.GetSize(); ++i)
        if (k[i]->x > 172.0 && k[i]->x < 185.0 && k[i]->y < sheeted.UpperYAtXDirect(k[i]->x) - 0.1) {
            EXPECT_NEAR(k[i]->y - sheeted.LowerYAtXDirect(k[i]->x), 2.0, 0.02) << i;
            ++thickened;
        }
    EXPECT_GT(thickened, 3);
}

TEST_F(RibParts, LeadingEdgeStrips)
{
    CPannello p;
    Load(p);
    // With no strip chosen the end is 0, the draw calls add no contour and the seat polygon stays
    // empty.
    p.ComputeLeadingEdgeStripEnd(0);
    EXPECT_EQ(p.LeadingEdgeStripEnd[0], 0.0);
    p.DrawRibLeadingEdge(0, nullptr);
    p.DrawPlanformLeadingEdge(nullptr);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetSize(), 0);
    CPointArray seat;
    p.LeadingEdgeCutPolygon(0, seat);
    EXPECT_EQ(seat.GetSize(), 0);

    p.BETipo = 1;
    p.BEWidth[0] = 10.0;
    p.BEHeight[0] = 6.0;
    p.BEXPos[0] = 5.0;
    p.BEAngolo[0] = 30.0;
    // The strip's extent along the chord is sin 30 * 6 + cos 30 * 10 = 11.66 mm. Half of that
    // behind the centre at 5 mm gives an end of about 10.83 mm.
    p.ComputeLeadingEdgeStripEnd(0);
    EXPECT_NEAR(p.LeadingEdgeStripEnd[0], (0.5 * 6.0 + std::cos(M_PI / 6) * 10.0) / 2.0 + 5.0, 1e-12);

    // For this type the width counts in both directions: the height comes out as 10 mm although
    // BEHeight is 6, and the 30 degree tilt does not show in the extents.
    p.BETipo = 3;
    for (double sweep : { 0.0, 30.0 }) {
        // Set directly, in radians, without a new planform. At 30 degrees the rib cuts the strip
        // obliquely and its section widens to 10 / cos 30 = 11.55 mm, while the height stays the
        // same.
        p.SweepAngle = sweep * M_PI / 180.0;
        p.DrawRibLeadingEdge(0, nullptr);
        // The strip just drawn is the last contour, whatever the drawing held before.
        const CContour& c = *p.RibDrawing[0].m_contours.GetAt(p.RibDrawing[0].m_contours.GetSize() - 1);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int i = 0; i < c.GetSize(); ++i) {
            x0 = std::min(x0, c[i]->x), x1 = std::max(x1, c[i]->x);
            y0 = std::min(y0, c[i]->y), y1 = std::max(y1, c[i]->y);
        }
        EXPECT_NEAR(x1 - x0, 10.0 / std::cos(p.SweepAngle), 0.01) << sweep;
        EXPECT_NEAR(y1 - y0, 10.0, 0.01) << sweep;
    }
}

TEST_F(RibParts, SparsSitAtTheirChordFractionAndFollowTheRibRange)
{
    CPannello p;
    Load(p);
    // A round length, so that the expected angle can be written down directly.
    p.LunghezzaST = 1000.0;
    CSpar spar;
    // Positions are percentages of the chord: 30 percent of 350 is 105 mm at the root, of 200 it
    // is 60 mm at the tip.
    spar.m_dPosX[0] = spar.m_dPosX[1] = 30.0;
    p.Spars.Add(spar);
    spar.m_nTipoLunghezza = 1;
    // Ribs are counted from 1 in the record but from 0 in the stations, so ribs 3 to 5 are
    // stations 2 to 4.
    spar.m_nLunghezzaDaCentina = 3;
    spar.m_nLunghezzaACentina = 5;
    p.Spars.Add(spar);
    Compute(p);
    EXPECT_NEAR(p.Spars.GetAt(0).m_dPosXCalc[0], 105.0, 1e-12);
    EXPECT_NEAR(p.Spars.GetAt(0).m_dPosXCalc[1], 60.0, 1e-12);
    // Measured back from the root's leading edge, the spar is at 105 mm at the root and at 25 + 60
    // = 85 mm at the tip. Over 1000 mm it comes 20 mm forward, which makes the angle negative.
    EXPECT_NEAR(p.SparDerived(0).planformAngle, -std::atan2(20.0, 1000.0), 1e-12);

    // The second argument is the spar to highlight, the third the rib counted from 0. So this is
    // rib 1, outside the second spar's range.
    p.DrawRibSpars(0, 1, 0, nullptr);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetSize(), 1) << "the limited spar has no seat in rib 1";
    p.DrawRibSpars(0, 1, 2, nullptr);
    // Two contours and not three: each call starts again from the base drawing. The highlighted
    // spar has its own colour, the other stays black.
    ASSERT_EQ(p.RibDrawing[0].m_contours.GetSize(), 2);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(1)->m_nColor, 0xFF4000);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(0)->m_nColor, 0);

    p.DrawPlanformSpars(nullptr);
    const CContourList& l = p.PlanformDrawing.m_contours;
    ASSERT_EQ(l.GetSize(), 4);
    for (int e : { 2, 3 }) {
        EXPECT_NEAR(l.GetAt(e)->GetAt(0)->x, p.RibStations[2]->x, 1e-9);
        EXPECT_NEAR(l.GetAt(e)->GetAt(1)->x, p.RibStations[4]->x, 1e-9);
    }
    EXPECT_NEAR(l.GetAt(0)->GetAt(0)->x, 0.0, 1e-12);
    // The 5 mm width is measured square to the spar, so along y the two edges lie slightly further
    // apart, by 1 / cosine.
    EXPECT_NEAR(l.GetAt(0)->GetAt(0)->y - l.GetAt(1)->GetAt(0)->y, 5.0 / p.SparDerived(0).cosine, 1e-9);
}

TEST_F(RibParts, ACncSeatNarrowerThanTheKerfIsNotDrawnAndTheFoamNotchTiltIsKeptApart)
{
    CPannello_Pol_Cnc cnc;
    cnc.NomeProfilo0 = m_names[0];
    cnc.NomeProfilo1 = m_names[1];
    ASSERT_TRUE(cnc.ComputePlanform());
    ASSERT_TRUE(cnc.LoadSections());
    cnc.ComputeSheetedOutlines();
    CSpar spar;
    // The seat is 2 mm wide. A kerf of 2.5 mm would leave nothing of it, so no contour is added
    // and 0 is returned, while a kerf of 1 mm leaves a seat to cut.
    spar.m_dWidth[0] = 2.0;
    spar.m_dHeight[0] = 6.0;
    cnc.Spars.Add(spar);
    // The second spar becomes a notch in the surface, with an entered angle that must still be
    // there after the cutting.
    spar.m_nTipoPosY = 1;
    spar.m_dAngolo[0] = 3.5;
    cnc.Spars.Add(spar);
    cnc.ComputeSparGeometry();
    CSheetItem item;
    EXPECT_EQ(cnc.CutSparSlots(0, -1, 0, item, 2.5), 0);
    EXPECT_EQ(item.m_contours.GetSize(), 0);
    EXPECT_EQ(cnc.CutSparSlots(0, -1, 0, item, 1.0), 1);
    EXPECT_EQ(item.m_contours.GetSize(), 1);
    // The surface notch keeps its full size whatever the kerf.
    EXPECT_EQ(cnc.CutSparSlots(0, -1, 1, item, 2.5), 1);
    // The tilt found from the surface goes into SparDerived, not into the record. Otherwise a
    // second computation would start from a changed angle.
    EXPECT_EQ(cnc.Spars.GetAt(1).m_dAngolo[0], 3.5);
    // The item collects the contours of successive calls, so the notch comes after the seat cut
    // with the 1 mm kerf. Its first edge gives the tilt, which cannot be 0 on a curved surface.
    const CContour& notch = *item.m_contours.GetAt(1);
    EXPECT_NEAR(cnc.SparDerived(1).notchTilt[0], std::atan2(notch[1]->y - notch[0]->y, notch[1]->x - notch[0]->x), 1e-12);
    EXPECT_NE(cnc.SparDerived(1).notchTilt[0], 0.0);
}

// Type 1 turns the notch with the surface and type 0 does not. On a level surface the slope is 0,
// so both must give the same four points.
TEST_F(RibParts, ANotchOnAFlatStretchIsThePlainNotch)
{
    CPointArray flat;
    for (const auto& q : { std::pair { 200.0, 5.0 }, { 0.0, 5.0 }, { 0.0, -5.0 }, { 200.0, -5.0 } })
        flat.Add(q.first, q.second, 1);
    CPointArray a, b;
    CPenPoint ca, cb;
    // Both tilts start from 1, so the 0 found in ta was really written by the call.
    double ta = 1.0, tb = 1.0;
    ASSERT_EQ(SparNotchUpper(1, 60.0, 6.0, 4.0, flat, &a, ca, ta, 0.0), 1);
    ASSERT_EQ(SparNotchUpper(0, 60.0, 6.0, 4.0, flat, &b, cb, tb, 0.0), 1);
    EXPECT_EQ(ta, 0.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i]->x, b[i]->x, 1e-12);
        EXPECT_NEAR(a[i]->y, b[i]->y, 1e-12);
    }
    // The surface is at 5 and the notch 4 mm deep, so its floor is at 1 and its centre at 3. From
    // below, the same depth gives -5 + 4 = -1.
    EXPECT_EQ(b[2]->y, 1.0);
    EXPECT_NEAR(ca.y, 3.0, 1e-12);
    ASSERT_EQ(SparNotchLower(0, 60.0, 6.0, 4.0, flat, &b, cb, tb, 0.0), 1);
    EXPECT_EQ(b[2]->y, -1.0);
    // A zero width and a quarter turn, for which the cosine is practically 0, both return 0
    // instead of dividing by it.
    EXPECT_EQ(SparNotchUpper(1, 60.0, 0.0, 4.0, flat, &b, cb, tb, 0.0), 0);
    EXPECT_EQ(SparNotchUpper(1, 60.0, 6.0, 4.0, flat, &b, cb, tb, M_PI / 2), 0);
}

TEST_F(RibParts, ARectangleJustUnderTheSurfaceOpensUpwardsOnlyWhenNearlyLevel)
{
    CPannello p;
    Load(p);
    Compute(p);
    CPointArray& o = p.TrailingEdgeOutline[0];
    const double x = 105.0, h = 6.0;
    const double top = o.UpperYAtXDirect(x);
    CSpar spar;
    spar.m_dPosX[0] = x;
    // The position is in mm here, not in percent, so the spar sits exactly where the surface
    // height was taken.
    spar.m_nPosXPerc = 0;
    spar.m_dHeight[0] = h;
    spar.m_dWidth[0] = 5.0;
    // The height is that of the centre, which puts the level rectangle's upper edge 0.5 mm under
    // the surface.
    spar.m_dPosY[0] = top - 0.5 - h / 2.0;
    p.Spars.Add(spar);
    struct Case {
        double angle;
        bool opened;
    };
    // At 25 degrees the highest corner is 3 cos 25 + 2.5 sin 25 = 3.78 mm above the centre, only
    // 0.28 mm over the surface. At 10 degrees it does not even reach it. More than 1 mm above can
    // therefore only mean that the seat was drawn out to open upwards.
    for (const Case c : { Case { 10.0, true }, Case { 25.0, false }, Case { 0.0, true } }) {
        p.Spars.GetAt(0).m_dAngolo[0] = c.angle;
        p.ComputeSparGeometry();
        CPointArray shape;
        p.SparCutPolygon(0, 0, -1, shape);
        // Four corners, with the first repeated to close the shape, whether it was opened or not.
        ASSERT_EQ(shape.GetSize(), 5) << c.angle;
        double highest = -1e9;
        for (int i = 0; i < 5; ++i)
            highest = std::max(highest, shape[i]->y);
        EXPECT_EQ(highest > top + 1.0, c.opened) << c.angle;
        EXPECT_EQ(shape[0]->x, shape[4]->x);
    }
}

TEST_F(RibParts, AutomaticHolesFillTheGapsAndCuttingLeavesTheRecordsAsEntered)
{
    CPannello p;
    Load(p);
    p.BETipo = 1;
    CSpar spar;
    spar.m_dPosX[0] = spar.m_dPosX[1] = 30.0;
    p.Spars.Add(spar);
    spar.m_dPosX[0] = spar.m_dPosX[1] = 60.0;
    p.Spars.Add(spar);
    Compute(p);
    CAlleggerimento first;
    // More than the 33 percent allowed, so the automatic holes have to bring it down; a value of 1
    // is raised to 2 further on.
    first.SpessBordoPerc = 50.0;
    p.Alleggerimenti.AddCopy(first);
    // An option of the existing hole that is not part of its position. Filling the gaps has to
    // keep it.
    p.Alleggerimenti[0].PercorsoEllitticoX2 = 1;
    p.Alleggerimenti.Automatico = 1;
    p.ComputeAutomaticHoles();
    // Two spars leave three gaps: from strip to first spar, between the spars, and from the second
    // spar to the tail. One record exists, so two are added.
    ASSERT_EQ(p.Alleggerimenti.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Alleggerimenti[i].Nome, "Num. " + std::to_string(i + 1));
        EXPECT_EQ(p.Alleggerimenti[i].SpessBordoPerc, 33.0);
    }
    EXPECT_EQ(p.Alleggerimenti[0].PercorsoEllitticoX2, 1);
    // Root: strip end 10 + 7 margin; first spar 105 +- 2.5 +- 7.
    EXPECT_NEAR(p.Alleggerimenti[0].x1_0, 17.0, 1e-9);
    // The first hole ends at 105 - 2.5 - 7 = 95.5 mm. The last one stops 10 percent of the chord
    // before the trailing edge, at 315 mm.
    EXPECT_NEAR(p.Alleggerimenti[0].x2_0, 95.5, 1e-9);
    EXPECT_NEAR(p.Alleggerimenti[2].x2_0, 350.0 - 35.0, 1e-9);

    p.Alleggerimenti[0].SpessBordoPerc = 1.0;
    p.ComputeAutomaticHoles();
    EXPECT_EQ(p.Alleggerimenti[0].SpessBordoPerc, 2.0);

    p.Alleggerimenti[0].SpessBordoPerc = 20.0;
    p.Alleggerimenti[1].TipoSezione = 1;
    // The entered limits are noted before cutting, because the cutter has to work on its own
    // values and leave the records alone.
    std::vector<double> before;
    for (int i = 0; i < 3; ++i)
        before.insert(before.end(), { p.Alleggerimenti[i].x1_0, p.Alleggerimenti[i].x2_0 });
    p.CutLighteningHoles(0, 1, -1, nullptr);
    p.CutLighteningHoles(0, 1, -1, nullptr);
    const CContourList& holes = p.RibDrawing[0].m_contours;
    ASSERT_EQ(holes.GetSize(), 3) << "each preview starts from the base drawing";
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(holes.GetAt(i)->GetSize(), 20) << i;
    EXPECT_EQ(holes.GetAt(1)->m_nColor, 0xFF4000);
    EXPECT_TRUE(test::AllFinite(holes));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Alleggerimenti[i].x1_0, before[2 * i]);
        EXPECT_EQ(p.Alleggerimenti[i].x2_0, before[2 * i + 1]);
    }
    // Every hole point lies inside the rib, at least the rim away from the outline.
    GEOSGeometry* section = Polygon(p.SectionOutline[0]);
    // The rim is 20 percent of the greatest thickness. That thickness is in percent of the 350 mm
    // chord, hence the 3.5: 12 percent gives 42 mm and a rim of 8.4 mm. The check allows a tenth
    // less.
    const double rim = p.Sections[0].m_maxThickness * 3.5 * 20.0 * 0.01;
    for (int i = 0; i < holes.GetAt(0)->GetSize(); ++i)
        EXPECT_GT(DistanceToBoundary(section, holes.GetAt(0)->GetAt(i)->x, holes.GetAt(0)->GetAt(i)->y), rim * 0.9);
    GEOSGeom_destroy_r(m_geos, section);
}

TEST_F(RibParts, HolesOnlyInTheirRibsAndNoneTooShort)
{
    CPannello p;
    Load(p);
    Compute(p);
    CAlleggerimento hole;
    hole.x1_0 = 80.0;
    hole.x2_0 = 200.0;
    hole.SoloAlcuneCentine = 1;
    // Ribs 2 to 4 counted from 1, while CutLighteningHoles counts from 0: its 0 is rib 1, outside
    // the range, and its 2 is rib 3.
    hole.DaCentina = 2;
    hole.ACentina = 4;
    p.Alleggerimenti.AddCopy(hole);
    hole.SoloAlcuneCentine = 0;
    hole.TipoSezione = 1;
    hole.x1_0 = 100.0;
    // 1.5 mm long, under the limit of 0.5 percent of 350 = 1.75 mm.
    hole.x2_0 = 101.5;
    p.Alleggerimenti.AddCopy(hole);
    p.CutLighteningHoles(0, -1, 0, nullptr);
    // A hole that is not cut still leaves an empty contour, so contour i stays that of hole i.
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(0)->GetSize(), 0);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(1)->GetSize(), 0) << "shorter than 0.5 percent of the chord";
    p.CutLighteningHoles(0, -1, 2, nullptr);
    EXPECT_GT(p.RibDrawing[0].m_contours.GetAt(0)->GetSize(), 20);
}

TEST_F(RibParts, DihedralDropsTheTipTabsAndATabCuttingIntoTheSectionIsRed)
{
    CPannello p;
    Load(p);
    p.LunghezzaST = 1000.0;
    p.Sections[1].m_name.clear();
    // Equal sections at root and tip, so that both front tabs hang at the same height.
    p.SectionOutline[1].CopyFrom(p.SectionOutline[0], 0);
    // The chord has to follow the copied outline, since the tabs are placed by percentages of it.
    p.Corda1 = 350.0;
    p.TabTipo = 2;
    p.TabApplicaDiedro = 1;
    // 3 degrees over 1000 mm lower the tip by sin 3 * 1000 = 52.336 mm, the difference expected at
    // both the front and the rear tab.
    p.TabDiedro = 3.0;
    Compute(p);
    EXPECT_NEAR(p.TabDihedralOffset, 0.0, 1e-12);
    EXPECT_NEAR(p.TabDihedralSlope, -std::sin(3.0 * M_PI / 180.0), 1e-12);
    EXPECT_NEAR(p.TabFrontEnd[0].y - p.TabFrontEnd[1].y, 52.3359, 1e-3);
    EXPECT_NEAR(p.TabRearStart[0].y - p.TabRearStart[1].y, 52.3359, 1e-3);
    // Rear tab: 10 percent before the trailing edge, 10 percent wide, 5 mm under the lowest point.
    EXPECT_NEAR(p.TabRearEnd[0].x, 315.0, 1e-9);
    // The tab ends at 350 - 35 = 315 mm and is another 35 mm wide, so it starts at 280.
    EXPECT_NEAR(p.TabRearStart[0].x, 280.0, 1e-9);
    EXPECT_NEAR(p.TabRearEnd[0].y, p.LowestPoint[0].y - 5.0, 1e-9);

    p.DrawRibTabs(0, nullptr);
    // The rear tab is contour 0 and the front tab contour 1; neither touches the section yet.
    ASSERT_EQ(p.RibDrawing[0].m_contours.GetSize(), 2);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(0)->m_nColor, 0);
    // Raised above the lower surface, the board line cuts into the rib.
    p.TabElevazione = -4.0;
    // Drawing uses the stored tab points, so the root's tabs are computed again first. The count
    // below stays at 2, as the new drawing replaces the old one.
    p.ComputeRibTabs(0, 0);
    p.DrawRibTabs(0, nullptr);
    ASSERT_EQ(p.RibDrawing[0].m_contours.GetSize(), 2);
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(0)->m_nColor, 0) << "the rear tab stays under the thin tail";
    EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(1)->m_nColor, 255);
}

TEST_F(RibParts, BadInputDrawsNothingAndNeverGivesANaN)
{
    CPannello p;
    Load(p);
    // An empty root outline is the worst case for the later steps, which here also get a strip of
    // zero width, a spar at 150 percent of the chord, one of zero width and a hole starting behind
    // the 350 mm chord.
    p.SectionOutline[0].RemoveAll();
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    p.BETipo = 2;
    p.BEWidth[0] = 0.0;
    p.BUTipo = 1;
    p.TabTipo = 4;
    CSpar spar;
    spar.m_dPosX[0] = 150.0; // beyond the chord
    spar.m_nTipoSezione = 4;
    p.Spars.Add(spar);
    spar.m_dWidth[0] = 0.0;
    spar.m_nTipoSezione = 1;
    p.Spars.Add(spar);
    CAlleggerimento hole;
    hole.x1_0 = 500.0;
    hole.x2_0 = 600.0;
    p.Alleggerimenti.AddCopy(hole);
    Compute(p);
    p.DrawSheetedRib(0, nullptr);
    p.DrawRibLeadingEdge(0, nullptr);
    p.DrawRibTrailingEdge(0, nullptr);
    p.DrawRibSpars(0, -1, -1, nullptr);
    p.CutLighteningHoles(0, -1, -1, nullptr);
    p.DrawRibTabs(0, nullptr);
    EXPECT_TRUE(test::AllFinite(p.RibDrawing[0].m_contours));
    // Contours may exist, since parts keep their place in the list, but none may hold a point.
    for (int i = 0; i < p.RibDrawing[0].m_contours.GetSize(); ++i)
        EXPECT_EQ(p.RibDrawing[0].m_contours.GetAt(i)->GetSize(), 0) << i;
    // The polygons for the cut follow the same rule: with nothing to cut, 0 comes back.
    CVGXCurves work;
    EXPECT_EQ(p.BuildLeadingEdgeCutPolygon(0, work), 0);
    EXPECT_EQ(p.AddSparCutPolygons(0, -1, work), 0);
    EXPECT_EQ(p.AddTabPolygons(0, work), 0);
    // A spar outside the chord of a real rib: its seat is not cut and nothing turns NaN.
    p.SectionOutline[0].CopyFrom(p.SectionOutline[1], 0);
    // The root outline has been replaced, so the outlines and spar positions derived from the
    // empty one must be computed again before drawing.
    Compute(p);
    p.DrawRibSpars(0, -1, -1, nullptr);
    EXPECT_TRUE(test::AllFinite(p.RibDrawing[0].m_contours));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

using test::RibPanelTest;

class PlanformParts : public RibPanelTest {};

TEST_F(PlanformParts, SheetingStripAndTrailingEdgeLinesOfATrapezoid)
{
    CPannello p;
    Load(p);
    p.ApplicaCoperturaSup = 1;
    p.ApplicaCoperturaATuttaCordaSup = 0;
    p.LarghezzaCoperturaSup[0] = 100.0;
    p.LarghezzaCoperturaSup[1] = 80.0;
    p.ApplicaCoperturaInf = 1; // whole chord: no line
    p.BETipo = 2;
    p.BEWidth[0] = p.BEWidth[1] = 10.0;
    p.BEXPos[0] = p.BEXPos[1] = 5.0;
    p.BUTipo = 1;
    p.BUTLarghezza[0] = p.BUTLarghezza[1] = 20.0;
    Compute(p);
    p.m_nPreviewMode = -1;
    // Starts from an empty list, because the checks go by index: 0 is the upper sheeting, 1 and 2
    // the strip, 3 and 4 the trailing edge, in the order of the draw calls.
    p.PlanformDrawing.m_contours.RemoveAll();
    p.DrawPlanformSheeting(nullptr);
    p.DrawPlanformLeadingEdge(nullptr);
    p.DrawPlanformTrailingEdge(nullptr);
    const CContourList& l = p.PlanformDrawing.m_contours;
    ASSERT_EQ(l.GetSize(), 5);
    auto at = [&](int c, int i) { return *l.GetAt(c)->GetAt(i); };
    // In the planform y runs backwards as negative values: 100 mm of sheeting at the root is -100,
    // and at the tip the 25 mm sweep is added, giving -105.
    EXPECT_EQ(at(0, 0).y, -100.0);
    EXPECT_NEAR(at(0, 1).x, p.LunghezzaST, 1e-12);
    EXPECT_NEAR(at(0, 1).y, -25.0 - 80.0, 1e-12);
    // The square strip, 5 mm either side of its centre, widened by the sweep.
    const double k = std::cos(p.SweepAngle);
    // The centre is at -5 and half the width, 5 mm, becomes 5 / cos of the sweep, about 5.0016.
    // The edges are thus at roughly 0.0016 and -10.0016 at the root.
    EXPECT_NEAR(at(1, 0).y, 5.0 / k - 5.0, 1e-12);
    EXPECT_NEAR(at(2, 0).y, -5.0 - 5.0 / k, 1e-12);
    EXPECT_NEAR(at(2, 1).y, -25.0 - 5.0 - 5.0 / k, 1e-12);
    // The strip's cut points: upper first, lower second, on both ribs.
    EXPECT_NEAR(at(3, 0).y, -p.TrailingEdgeOutline[0][0]->x, 1e-12);
    // The 20 mm strip is cut at 350 - 20 = 330 mm at the root and 200 - 20 = 180 mm at the tip.
    EXPECT_NEAR(at(4, 0).y, -330.0, 1e-9);
    EXPECT_NEAR(at(4, 1).y, -25.0 - 180.0, 1e-9);
}

TEST_F(PlanformParts, TheEllipticOffsetCurveRunsFromRootToTipBehindTheEdge)
{
    CPannello p;
    Load(p);
    p.TipoPianta = 1;
    p.Terminale = 50.0;
    ASSERT_TRUE(p.ComputePlanform());
    // Makes sure that the cut-off tip gave the ellipse a real end angle before the curve is built
    // on it.
    ASSERT_GT(p.alfaTE, 0.0);
    CContour c;
    // The curve lies 30 mm behind the edge at the root and 20 mm at the tip. Both ends are set
    // exactly, and in between x may never run back, or the line would fold over itself.
    p.BuildEllipticOffsetCurve(30.0, 20.0, c);
    ASSERT_GT(c.GetSize(), 10);
    EXPECT_EQ(c[0]->x, 0.0);
    EXPECT_EQ(c[0]->y, -30.0);
    EXPECT_NEAR(c[1]->y, -30.0, 1e-9) << "t = 0 lies on the root line";
    EXPECT_NEAR(c[c.GetSize() - 1]->x, p.LunghezzaST, 1e-12);
    EXPECT_NEAR(c[c.GetSize() - 1]->y, p.TipLeadingEdgeY - 20.0, 1e-12);
    for (int i = 1; i < c.GetSize(); ++i)
        EXPECT_GE(c[i]->x, c[i - 1]->x) << i;
}

TEST_F(PlanformParts, FoamCoresTurnByTheirIncidenceAndAnEllipticTipIsNotSheeted)
{
    CPannello_Pol_Cnc p;
    p.NomeProfilo0 = m_names[0];
    p.NomeProfilo1 = m_names[1];
    ASSERT_TRUE(p.ComputePlanform());
    ASSERT_TRUE(p.LoadSections());
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    // Too small to count as a turn, so the root core stays an exact copy, while the 2 degrees at
    // the tip must move its points.
    p.Incidenza0 = 0.005;
    p.Incidenza1 = 2.0;
    // For a foam panel this call also fills the rotated outlines and the chord extents of the
    // cores.
    p.ComputeSheetedOutlines();
    EXPECT_FALSE(SamePoints(p.SheetedOutline[0], p.SectionOutline[0]));
    EXPECT_TRUE(SamePoints(p.RotatedOutline[0], p.SheetedOutline[0])) << "0.005 degrees is no turn";
    EXPECT_FALSE(SamePoints(p.RotatedOutline[1], p.SheetedOutline[1]));
    // The extent is measured on the turned core, from its foremost point to the last point at the
    // trailing edge, so it differs from the entered chord.
    double least = 1e9;
    for (int i = 0; i < p.RotatedOutline[1].GetSize(); ++i)
        least = std::min(least, p.RotatedOutline[1][i]->x);
    EXPECT_NEAR(p.CoreChordExtent[1], p.RotatedOutline[1].GetLast()->x - least, 1e-12);

    CPannello_Pol foam;
    foam.NomeProfilo0 = m_names[0];
    foam.NomeProfilo1 = m_names[1];
    // On an elliptic planform the sheeting applies to the root only. The tip has to remain the
    // bare section although the same flag is set for the panel.
    foam.TipoPianta = 1;
    ASSERT_TRUE(foam.ComputePlanform());
    ASSERT_TRUE(foam.LoadSections());
    foam.ApplicaCoperturaSup = 1;
    foam.ComputeSheetedOutlines();
    EXPECT_TRUE(SamePoints(foam.SheetedOutline[1], foam.SectionOutline[1]));
    EXPECT_FALSE(SamePoints(foam.SheetedOutline[0], foam.SectionOutline[0]));
}

} // namespace
} // namespace velmora
