/*
 * Builds single ribs as drawn sheets and as cut contours, and checks them against hand-worked
 * means, straight planform lines and the same polygon booleans done by GEOS. The usual path is to
 * fill a CPannello, call Load and then Compute, and let Build add a sheet item for a builder to
 * fill. The builders leave the current rib's values in slot 2 of the panel's arrays and in fields
 * such as CurrentChord; the tests read them straight after a build, since the next one overwrites
 * them. The contour tests tighten the global PanelChordTolerance and put it back afterwards.
 */
#include "rib_fixture.h"

#include "panels/rib_regions.h"
#include "platform/device/cairo_device.h"
#include "platform/text_format.h"
#include "shared/geometry/panel_tolerance.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using test::RibPanelTest;

// Slots 0 and 1 hold the root and tip values. Slot 2, the current rib's, is left out, so the
// result is what slot 2 must equal at half span: widths of 90 and 60 give 75.
double Mean(const double* v)
{
    return (v[0] + v[1]) / 2.0;
}

// Adds up the straight steps between neighbouring points, so zero or one point gives 0. The
// closing side counts only if the first point is repeated at the end.
double Length(const CContour& c)
{
    double s = 0.0;
    for (int i = 1; i < c.GetSize(); ++i)
        s += c[i - 1]->DistanceTo(*c[i]);
    return s;
}

// The cross product of (b - a) and (c - a): zero for three points on one line.
double Turn(double ax, double ay, double bx, double by, double cx, double cy)
{
    // A point lying d off a line of length L gives d * L, so a limit on this value is tighter
    // sideways the longer the line is.
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

class RibSheets : public RibPanelTest {
protected:
    // Every rib part on, with different values at root and tip.
    static void EveryPart(CPannello& p)
    {
        // The signs differ, so the half-span mean 0.5 cannot be mistaken for either end's value or
        // for zero.
        p.Incidenza0 = 2.0;
        p.Incidenza1 = -1.0;
        p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
        p.ApplicaCoperturaATuttaCordaSup = p.ApplicaCoperturaATuttaCordaInf = 0;
        p.SpessoreCoperturaSup = p.SpessoreCoperturaInf = 1.5;
        p.LarghezzaCoperturaSup[0] = 90.0, p.LarghezzaCoperturaSup[1] = 60.0;
        p.LarghezzaCoperturaInf[0] = 80.0, p.LarghezzaCoperturaInf[1] = 50.0;
        p.BETipo = 1;
        p.BEWidth[0] = 10.0, p.BEWidth[1] = 6.0;
        p.BEHeight[0] = 8.0, p.BEHeight[1] = 4.0;
        p.BEXPos[0] = 5.0, p.BEXPos[1] = 3.0;
        p.BEYPos[0] = 0.5, p.BEYPos[1] = 1.5;
        p.BUTipo = 1;
        p.BUTLarghezza[0] = 30.0, p.BUTLarghezza[1] = 20.0;
        p.TabTipo = 1;
        CSpar spar;
        spar.m_nPosXPerc = 1;
        // With m_nPosXPerc set these are percent of the chord; m_dPosXCalc holds the same position
        // in millimetres.
        spar.m_dPosX[0] = 30.0, spar.m_dPosX[1] = 35.0;
        spar.m_dWidth[0] = 6.0, spar.m_dWidth[1] = 4.0;
        spar.m_dHeight[0] = 6.0, spar.m_dHeight[1] = 4.0;
        spar.m_nTipoPosY = 1;
        p.Spars.Add(spar);
        CAlleggerimento hole;
        // x1 is the hole's front and x2 its rear, each at root and tip: at half span the hole runs
        // from 120 to 180.
        hole.x1_0 = 150.0, hole.x1_1 = 90.0;
        hole.x2_0 = 230.0, hole.x2_1 = 130.0;
        p.Alleggerimenti.AddCopy(hole);
    }
    // Three ribs: root, half span, last.
    static void ThreeRibs(CPannello& p)
    {
        // The count and the station list must agree. LunghezzaST must already hold the panel's
        // value here, so the call belongs after Load and before Compute.
        p.NumCentine = 3;
        p.RibStations.RemoveAll();
        for (double f : { 0.0, 0.5, 1.0 })
            p.RibStations.Add(f * p.LunghezzaST, 0.0, 1);
    }
    // The builders take only a rib index, so the item is added first and the builder fills that
    // newest one. Any sheet but 0 gets the contour builder, which is why nose ribs on sheet 1 are
    // built without this helper. If the builder throws, the empty item stays in the list.
    static CSheetItem& Build(CPannello& p, int sheet, int rib)
    {
        CSheetItemList& items = p.Sheets[sheet].Items;
        CSheetItem& item = *items.GetAt(items.AddNew());
        if (sheet == 0)
            p.BuildRibSheetItems(rib);
        else
            p.BuildContourSheetItems(rib);
        return item;
    }
};

// Rib 1 of three stands at half span, where linear interpolation between root and tip gives the
// plain mean. Each pair in EveryPart has two different values, so a builder that took one end's
// value would be noticed.
TEST_F(RibSheets, ATrapezoidRibAtHalfSpanTakesTheMeanOfEveryValue)
{
    CPannello p;
    EveryPart(p);
    Load(p);
    ThreeRibs(p);
    Compute(p);
    // Taken before the build, as the root and tip positions in millimetres that Compute worked
    // out.
    const double spar0 = p.Spars[0].m_dPosXCalc[0], spar1 = p.Spars[0].m_dPosXCalc[1];
    CSheetItem& item = Build(p, 0, 1);
    EXPECT_EQ(item.m_nKey, 1);
    EXPECT_EQ(item.m_strName, "Centina #02");
    EXPECT_EQ(p.m_nPreviewMode, -1);
    EXPECT_DOUBLE_EQ(p.CurrentChord, 275.0);
    EXPECT_DOUBLE_EQ(p.CurrentIncidence, 0.5);
    for (const double* v : { p.LarghezzaCoperturaSup, p.LarghezzaCoperturaInf, p.BEWidth, p.BEHeight, p.BEXPos,
             p.BEYPos, p.BUTLarghezza })
        EXPECT_DOUBLE_EQ(v[2], Mean(v));
    const CSpar& spar = p.Spars[0];
    EXPECT_NEAR(spar.m_dPosXCalc[2], (spar0 + spar1) / 2.0, 1e-9);
    // This is not the mean 32.5 of the two percents: the position is blended in millimetres and
    // only then divided by the rib's own chord of 275.
    EXPECT_NEAR(spar.m_dPosX[2], (spar0 + spar1) / 2.0 / 275.0 * 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(spar.m_dWidth[2], 5.0);
    ASSERT_EQ(p.CurrentHoleSpans.GetSize(), 1);
    EXPECT_DOUBLE_EQ(p.CurrentHoleSpans[0]->x, 120.0);
    // The end of the hole also places the number: 180 + 8 = 188.
    EXPECT_DOUBLE_EQ(p.CurrentHoleSpans[0]->y, 180.0);
    // Section outline, sheeting, strips, spar, hole and tab all drawn, all finite.
    EXPECT_GE(item.m_contours.GetSize(), 6);
    EXPECT_TRUE(test::AllFinite(item.m_contours));
    EXPECT_NEAR(item.m_contours.m_extents.Width(), 275.0, 2.0);
    ASSERT_EQ(item.m_labels.GetSize(), 1);
    EXPECT_EQ(item.m_labels.GetAt(0)->m_strText, "#02");
    // With a hole the number stands 8 mm behind the hole's end.
    EXPECT_DOUBLE_EQ(item.m_labels.GetAt(0)->m_anchor.x, 188.0);
}

TEST_F(RibSheets, WithoutHolesTheNumberStandsThreeMillimetresAboveTheMeanLineAtTheThickestPoint)
{
    CPannello p;
    Load(p);
    Compute(p);
    // First, middle and last of the ten ribs. Index 9 also covers the two-digit number: rib 4 is
    // \"#05\", rib 9 is \"#10\".
    for (int rib : { 0, 4, 9 }) {
        CSheetItem& item = Build(p, 0, rib);
        ASSERT_EQ(item.m_labels.GetSize(), 1);
        const CTextLabel& label = *item.m_labels.GetAt(0);
        EXPECT_EQ(label.m_strText, std::string("#") + (rib < 9 ? "0" : "") + std::to_string(rib + 1));
        EXPECT_DOUBLE_EQ(label.m_dHeight, 7.0);
        EXPECT_EQ(label.m_nWeight, 300);
        EXPECT_EQ(label.m_nAlignment, 1);
        const double x = label.m_anchor.x;
        // The position is kept in percent of the chord, hence the 0.01: 30 on a chord of 200 is 60
        // mm.
        EXPECT_NEAR(x, p.Sections[2].m_maxThicknessPosition * p.CurrentChord * 0.01, 1e-9);
        // The check above compares two values of the same build, so both could be wrong together.
        // These bounds catch a thickest point stuck at the nose or far back.
        EXPECT_GT(x, 0.15 * p.CurrentChord);
        EXPECT_LT(x, 0.45 * p.CurrentChord);
        CPointArray outline(p.SectionOutline[2]);
        const double mean = (outline.UpperYAtXDirect(x) + outline.LowerYAtXDirect(x)) / 2.0;
        EXPECT_NEAR(label.m_anchor.y, mean + 3.0, 0.02) << rib;
    }
}

// Three rules are checked along the span. The upper sheeting keeps its fraction of the chord,
// while the lower sheeting's end and the strip's front must each lie on a straight line in the
// planform. The ribs are built first and their positions collected; the lines are checked once
// both ends are known.
TEST_F(RibSheets, OnAnEllipticPlanformTheRulesFollowTheChordOrStraightPlanformLines)
{
    CPannello p;
    p.TipoPianta = 1;
    p.Terminale = 100.0;
    Load(p);
    ASSERT_GT(p.alfaTE, 0.0);
    const double c0 = p.Corda0, c1 = p.Corda1;
    // With nearly equal chords the two rules would give nearly equal widths, and the test would
    // tell nothing.
    ASSERT_LT(c1, c0 - 10.0);
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    p.ApplicaCoperturaATuttaCordaSup = p.ApplicaCoperturaATuttaCordaInf = 0;
    // Upper: elliptic, the same fraction of the chord at root and tip. Lower: straight.
    p.CoperturaEllitticaSup = 1;
    // Set after Load, because they need the final chords, and before Compute.
    p.LarghezzaCoperturaSup[0] = 0.3 * c0, p.LarghezzaCoperturaSup[1] = 0.3 * c1;
    p.CoperturaEllitticaInf = 0;
    p.LarghezzaCoperturaInf[0] = 120.0, p.LarghezzaCoperturaInf[1] = 40.0;
    p.BUTipo = 1;
    p.BUCoperturaEllitticaSup = 0;
    p.BUTLarghezza[0] = 40.0, p.BUTLarghezza[1] = 25.0;
    Compute(p);
    struct Station {
        double y, lower, strip;
    };
    std::vector<Station> stations;
    for (int rib = 0; rib < p.NumCentine; ++rib) {
        Build(p, 0, rib);
        const double y = p.RibStations[rib]->x, c = p.CurrentChord;
        // The chord follows a quarter ellipse: at 0.6 of the span it is 0.8 of the root chord.
        EXPECT_NEAR(c, c0 * std::sqrt(1.0 - (y / p.Lunghezza) * (y / p.Lunghezza)), 1e-9);
        // 0.3 of the chord everywhere: 0.2 of the chord from mid-chord.
        EXPECT_NEAR((c / 2.0 - p.LarghezzaCoperturaSup[2]) / c, 0.2, 1e-9) << rib;
        double le = 0.0, te = 0.0;
        // Offsets grow towards the nose and start at the root's leading edge, so at the root le is
        // 0 and te is minus the chord.
        p.EllipticEdgeOffsets(y, le, te);
        EXPECT_NEAR(le - te, c, 1e-9);
        // Kept in a local, because the contour build below writes slot 2 again.
        const double strip = p.BUTLarghezza[2];
        // The cut contour's rib takes the same strip width.
        Build(p, 2, rib);
        EXPECT_DOUBLE_EQ(p.BUTLarghezza[2], strip) << rib;
        // Planform positions: the lower sheeting's end behind the leading edge, the strip's
        // front ahead of the trailing edge.
        stations.push_back({ y, le - p.LarghezzaCoperturaInf[2], te + strip });
    }
    // The end stations are pinned to the entered widths first; otherwise the points could lie on a
    // straight line in the wrong place.
    EXPECT_NEAR(stations.front().lower, -120.0, 1e-9);
    EXPECT_NEAR(stations.back().lower, p.TipLeadingEdgeY - 40.0, 1e-9);
    EXPECT_NEAR(stations.front().strip, -c0 + 40.0, 1e-9);
    EXPECT_NEAR(stations.back().strip, p.TipTrailingEdgeY + 25.0, 1e-9);
    const Station &a = stations.front(), &b = stations.back();
    // Only the inner stations are tested, as the two ends define the line. Writing k + 1 < size()
    // avoids subtracting from an unsigned size.
    for (size_t k = 1; k + 1 < stations.size(); ++k) {
        EXPECT_NEAR(Turn(a.y, a.lower, b.y, b.lower, stations[k].y, stations[k].lower), 0.0, 1e-6) << k;
        EXPECT_NEAR(Turn(a.y, a.strip, b.y, b.strip, stations[k].y, stations[k].strip), 0.0, 1e-6) << k;
    }
}

// Area of a contour list: outer loops (display kind 2) minus holes.
double ContourArea(const CContourList& list)
{
    double area = 0.0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CContour& c = *list[i];
        // Contours of another colour are cutter paths; counting them would add the same part
        // twice.
        if (c.m_nColor != 0)
            continue;
        // The sign comes from the display kind and not from the direction of the points, so the
        // winding of a loop does not matter: an outer loop of 5000 with a hole of 300 gives 4700.
        area += (c.m_nMarker4 == 2 ? 1.0 : -1.0) * std::fabs(c.SignedArea());
    }
    return area;
}

// Compares cut contours with an independent result: Oracle repeats the rib's steps in GEOS, with
// Op doing one boolean at a time.
class RibContours : public RibSheets {
protected:
    void SetUp() override
    {
        RibSheets::SetUp();
        // The tolerance is a global shared by all tests in the program, so it is saved here and
        // restored in TearDown.
        m_savedTolerance = PanelChordTolerance;
        // Fine flattening, so that the comparison measures the booleans.
        PanelChordTolerance = 0.002;
    }
    void TearDown() override
    {
        PanelChordTolerance = m_savedTolerance;
        RibSheets::TearDown();
    }
    // Takes over a and returns the geometry that replaces it, so callers must write g = Op(g, ...)
    // and not use the old pointer again. A shape of fewer than three points leaves a as it is,
    // which lets a part that is switched off pass through. A null a stays null, so one failed step
    // carries through to the caller's check.
    GEOSGeometry* Op(GEOSGeometry* a, const CPointArray& shape, bool unite)
    {
        if (shape.GetSize() < 3)
            return a;
        if (!a)
            return nullptr;
        GEOSGeometry* b = Polygon(shape);
        GEOSGeometry* r = unite ? GEOSUnion_r(m_geos, a, b) : GEOSDifference_r(m_geos, a, b);
        // GEOS returns null on failure. The reason is asked for while a still exists; both
        // operands are destroyed afterwards in either case.
        EXPECT_TRUE(r) << "GEOS refused an operand: " << GEOSisValidReason_r(m_geos, a);
        GEOSGeom_destroy_r(m_geos, a);
        GEOSGeom_destroy_r(m_geos, b);
        return r;
    }
    // The rib of the current slot 2 as GEOS builds it from the same polygons.
    GEOSGeometry* Oracle(CPannello& p, int rib)
    {
        // The booleans start from the outline with arcs fitted; the fit itself is the drawing
        // model's and is checked there.
        CCurveEntity fitted;
        // Slot 2 belongs to the rib built last, so Oracle must run before another rib is built,
        // and rib must be that same index.
        EXPECT_EQ(ContourFromPointArray(fitted, p.TrailingEdgeOutline[2]), 1);
        fitted.FitArcs(0.005);
        fitted.SimplifyProfile(0.005);
        CContourList loops;
        ContourListFromProfile(fitted, loops);
        CPointArray base;
        // Only the first loop becomes the base outline.
        for (int j = 0; loops.GetSize() > 0 && j < loops[0]->GetSize(); ++j)
            base.Add(loops[0]->GetAt(j)->x, loops[0]->GetAt(j)->y, 1);
        GEOSGeometry* g = Polygon(base);
        if (!GEOSisValid_r(m_geos, g)) {
            // The fitted arcs may cross at a sharp nose; the region kernel reads such a loop
            // as the area it encloses, as GEOS's repair does.
            GEOSGeometry* valid = GEOSMakeValid_r(m_geos, g);
            GEOSGeom_destroy_r(m_geos, g);
            g = valid;
        }
        std::vector<CPointArray> tabs;
        // The tabs are joined before anything is cut. Joined later, they would fill in again
        // whatever a cut had taken from the area they cover.
        p.TabPolygons(2, tabs);
        for (const CPointArray& t : tabs)
            g = Op(g, t, true);
        CPointArray shape;
        p.LeadingEdgeCutPolygon(2, shape);
        g = Op(g, shape, false);
        for (int k = 0; k < p.Spars.GetSize(); ++k) {
            p.SparCutPolygon(2, k, rib, shape);
            g = Op(g, shape, false);
        }
        CSheetItem holes;
        // A scratch item collects the hole outlines, so the sheet's own item is not touched.
        p.CutLighteningHoles(2, -1, rib, &holes);
        for (int k = 0; k < holes.m_contours.GetSize(); ++k) {
            const CContour& c = *holes.m_contours[k];
            CPointArray h;
            for (int j = 0; j < c.GetSize(); ++j)
                h.Add(c[j]->x, c[j]->y, 1);
            g = Op(g, h, false);
        }
        // The caller owns the result and must destroy it.
        return g;
    }
    double m_savedTolerance = 0.0;
};

// Each case starts from EveryPart and takes parts away before Load, so a wrong area points to the
// kind of part that is left.
TEST_F(RibContours, EachRibsAreaIsGeossBooleanOfTheSamePolygons)
{
    // Every boolean rebuilds the outline from the kernel's regions, which moves it by a few
    // hundredths of a millimetre here and there: one part at a time stays within 1e-4 of the
    // area, all of them together within 2e-4.
    struct Case {
        const char* name;
        bool tabs, holes, spars;
        double tolerance;
    };
    const Case cases[] = {
        { "sheeted, both strips", false, false, false, 1e-4 },
        { "tabs", true, false, false, 1e-4 },
        { "holes", false, true, false, 1e-4 },
        { "spars", false, false, true, 1e-4 },
        { "every part", true, true, true, 2e-4 },
    };
    for (const Case& k : cases) {
        CPannello p;
        EveryPart(p);
        if (!k.tabs)
            p.TabTipo = 0;
        if (!k.holes)
            p.Alleggerimenti.RemoveAll();
        if (!k.spars)
            p.Spars.RemoveAll();
        Load(p);
        Compute(p);
        for (int rib = 0; rib < p.NumCentine; ++rib) {
            CSheetItem& item = Build(p, 2, rib);
            // Rib numbers shown to the user start at 1 and have two digits, while the index starts
            // at 0.
            EXPECT_EQ(item.m_strName, StrFormat("Centina #%2.2i", rib + 1));
            int outer = 0, holes = 0;
            for (int i = 0; i < item.m_contours.GetSize(); ++i)
                (item.m_contours[i]->m_nMarker4 == 2 ? outer : holes) += 1;
            EXPECT_EQ(outer, 1) << k.name << " " << rib;
            // EveryPart adds one hole. Spars and strips must open to the rib's edge: a notch
            // closed all round would count here as a second hole.
            EXPECT_EQ(holes, k.holes ? 1 : 0) << k.name << " " << rib;
            GEOSGeometry* g = Oracle(p, rib);
            ASSERT_TRUE(g) << k.name << " " << rib;
            double expected = 0.0;
            GEOSArea_r(m_geos, g, &expected);
            GEOSGeom_destroy_r(m_geos, g);
            // The limit is relative: at 1e-4 an area of 5000 may differ by 0.5.
            EXPECT_NEAR(ContourArea(item.m_contours), expected, k.tolerance * expected) << k.name << " " << rib;
            EXPECT_EQ(item.m_labels.GetSize(), 1);
        }
    }
    EXPECT_TRUE(m_reporter.Empty());
}

// First the length of the unbroken path is compared with a GEOS buffer, then the outer and inner
// breaks are switched on separately and together.
TEST_F(RibContours, TheCutterPathRunsHalfTheCutterOutsideAndBreaksFollowTheirSettings)
{
    CPannello p;
    EveryPart(p);
    Load(p);
    Compute(p);
    p.Impostazioni.ApplicaCorrezioneFresa = 1;
    p.Impostazioni.DiametroFresa = 3.0;
    {
        CSheetItem& item = Build(p, 2, 3);
        // The part's outlines, rebuilt as a GEOS polygon and buffered round by the cutter radius.
        const CContour* outer = nullptr;
        const CContour* path = nullptr;
        std::vector<const CContour*> holes;
        for (int i = 0; i < item.m_contours.GetSize(); ++i) {
            const CContour* c = item.m_contours[i];
            if (c->m_nColor == 0) {
                // Colour 0 marks the part itself, other colours the cutter paths. For a hole,
                // emplace_back adds a null entry and returns a reference to it, which the
                // assignment then fills.
                EXPECT_EQ(c->m_nMarker1, 0);
                (c->m_nMarker4 == 2 ? outer : holes.emplace_back()) = c;
            } else if (c->m_nMarker4 == 2) {
                path = c;
            }
        }
        ASSERT_TRUE(outer && path);
        EXPECT_EQ(path->m_nClosedLoop, 0);
        EXPECT_DOUBLE_EQ(path->m_dOutlineWidth, 3.0);
        CPointArray ring;
        for (int j = 0; j < outer->GetSize(); ++j)
            ring.Add(outer->GetAt(j)->x, outer->GetAt(j)->y, 1);
        GEOSGeometry* polygon = Polygon(ring);
        // The distance is half the cutter: 3.0 / 2 = 1.5. Round a convex outline of 600 mm the
        // path is 2 * pi * 1.5, about 9.4 mm, longer. That is 1.6 percent, well over the 0.5
        // percent allowed below, so a path left on the outline would fail.
        GEOSGeometry* buffer = GEOSBuffer_r(m_geos, polygon, 1.5, 32);
        double perimeter = 0.0;
        // The exterior ring still belongs to the buffer and must not be destroyed by itself.
        GEOSLength_r(m_geos, GEOSGetExteriorRing_r(m_geos, buffer), &perimeter);
        EXPECT_NEAR(Length(*path), perimeter, 0.005 * perimeter);
        GEOSGeom_destroy_r(m_geos, buffer);
        GEOSGeom_destroy_r(m_geos, polygon);
    }
    struct Case {
        int outer, inner;
    };
    // The first setting breaks the outer path, the second the paths of the holes. A broken path
    // arrives as several contours, an unbroken one as a single contour.
    for (const Case k : { Case { 1, 0 }, Case { 0, 1 }, Case { 1, 1 } }) {
        p.Impostazioni.ApplicaFustellatura = k.outer;
        p.Impostazioni.ApplicaFustellatura2 = k.inner;
        CSheetItem& item = Build(p, 2, 3);
        int outerPieces = 0, innerPieces = 0, outlines = 0;
        for (int i = 0; i < item.m_contours.GetSize(); ++i) {
            const CContour& c = *item.m_contours[i];
            if (c.m_nColor == 0) {
                ++outlines;
                // An outline is whole: closed on its first point.
                EXPECT_LT(c[0]->DistanceTo(*c[c.GetSize() - 1]), 1e-9);
                continue;
            }
            (c.m_nMarker4 == 2 ? outerPieces : innerPieces) += 1;
        }
        // The rib's outer outline and its one hole, neither of them broken.
        EXPECT_EQ(outlines, 2);
        EXPECT_EQ(outerPieces > 1, k.outer == 1) << k.outer << k.inner;
        EXPECT_EQ(innerPieces > 1, k.inner == 1) << k.outer << k.inner;
        // Needed because a missing inner path would also satisfy the line above when the inner
        // breaks are off.
        EXPECT_GE(innerPieces, 1);
    }
}

// The builder must skip a cut that would remove the whole rib and go on with the rest. Oracle has
// no such rule, so it shows first that the seat really takes everything, and then, with the seat
// off, what must be left.
TEST_F(RibContours, ARegionStepThatWouldLeaveNothingKeepsTheRibAndTheNextStepsStillCut)
{
    CPannello p;
    EveryPart(p);
    p.TabTipo = 0;
    // A strip seat larger than the whole rib: cutting it would leave no rib at all.
    p.BEWidth[0] = p.BEWidth[1] = 2000.0;
    p.BEHeight[0] = p.BEHeight[1] = 2000.0;
    Load(p);
    Compute(p);
    // Built once, with the seat on; clearing BETipo later affects only the second Oracle call.
    CSheetItem& item = Build(p, 2, 5);
    GEOSGeometry* g = Oracle(p, 5);
    ASSERT_TRUE(g);
    double cutEverything = 0.0;
    GEOSArea_r(m_geos, g, &cutEverything);
    GEOSGeom_destroy_r(m_geos, g);
    EXPECT_NEAR(cutEverything, 0.0, 1e-6);
    // Without the seat: the rib minus its spar notch and its hole.
    p.BETipo = 0;
    g = Oracle(p, 5);
    ASSERT_TRUE(g);
    double expected = 0.0;
    GEOSArea_r(m_geos, g, &expected);
    GEOSGeom_destroy_r(m_geos, g);
    // Keeps the relative comparison below from passing on two areas near zero.
    EXPECT_GT(expected, 1000.0);
    EXPECT_NEAR(ContourArea(item.m_contours), expected, 1e-4 * expected);
    int holes = 0;
    for (int i = 0; i < item.m_contours.GetSize(); ++i)
        holes += item.m_contours[i]->m_nMarker4 == 1 ? 1 : 0;
    // The hole is cut after the refused step, so finding it shows that the later steps still ran.
    EXPECT_EQ(holes, 1);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(RibContours, TheRibTheCutContourAndTheNoseRibDrawOnOnePicture)
{
    CPannello p;
    EveryPart(p);
    Load(p);
    Compute(p);
    p.Impostazioni.ApplicaCorrezioneFresa = 1;
    p.Impostazioni.ApplicaFustellatura = p.Impostazioni.ApplicaFustellatura2 = 1;
    p.Impostazioni.DiametroFresa = 2.0;
    CSheetItem& rib = Build(p, 0, 2);
    CSheetItem& cut = Build(p, 2, 2);
    CSheetItem& nose = *p.Sheets[1].Items.GetAt(p.Sheets[1].Items.AddNew());
    // Build would run the contour builder for sheet 1, so the nose rib's item is added by hand.
    p.BuildNoseRibItems(2);
    // The offsets move the drawing only: the cut contour goes 70 mm below the rib, and the nose
    // rib beside it.
    cut.m_dOffsetY = -70.0;
    nose.m_dOffsetY = -70.0;
    nose.m_dOffsetX = 330.0;
    test::TempDir dir;
    auto image = CCairoDevice::CreateImage(1600, 480);
    ASSERT_TRUE(image);
    CViewExtents world;
    // The view is 140 mm high on 480 rows, so row 200 is at about y = -18, between the rib near 0
    // and the items near -70. The pixel count below splits there.
    world.SetCorners(-10.0, 40.0, 400.0, -100.0);
    const CSheetRect all { 0, 0, 1600, 480 };
    for (const CSheetItem* item : { &rib, &cut, &nose })
        item->Draw(*image, all, world, all);
    const auto png = dir.Path() / "rib_sheets.png";
    ASSERT_TRUE(image->WritePng(png));
    // The picture is written to a temporary folder; this variable names an existing folder that
    // receives a copy.
    if (const char* keep = std::getenv("VELMORA_KEEP_PNG"))
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "rib_sheets.png",
            std::filesystem::copy_options::overwrite_existing);
    // Ink in the rib's band and in the cut contour's, the cutter's green band among it.
    int top = 0, bottom = 0, band = 0;
    // Every second pixel each way is enough: 800 * 240 = 192000 samples.
    for (int x = 0; x < 1600; x += 2)
        for (int y = 0; y < 480; y += 2)
            if (auto c = image->GetPixel(x, y); c && (c->r < 200 || c->g < 200 || c->b < 200)) {
                (y < 200 ? top : bottom) += 1;
                // Red below 100 already makes such a pixel count as ink, so the bright green
                // passes the outer test.
                band += c->r < 100 && c->g > 200 && c->b > 80 && c->b < 180 ? 1 : 0;
            }
    EXPECT_GT(top, 200);
    EXPECT_GT(bottom, 200);
    EXPECT_GT(band, 200);
}

TEST_F(RibSheets, AnOutlineThatMakesNoClosedProfileReports62944AndLeavesTheItemEmpty)
{
    // 10 mm of sheeting on each side of the 24 mm thin tip rib folds its outline over itself.
    CPannello p;
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    p.SpessoreCoperturaSup = p.SpessoreCoperturaInf = 10.0;
    Load(p);
    Compute(p);
    // Drops messages from Load and Compute, so that the exact list below is the build's own.
    m_reporter.Clear();
    CSheetItem& item = Build(p, 2, 9);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62944 });
    // The message counts ribs from 1. The line break after the number rules out a longer number
    // such as 100.
    EXPECT_NE(m_reporter.Messages()[0].text.find("N.10\n"), std::string::npos);
    // Key and name are set even though nothing is drawn, so the empty item can still be matched to
    // its rib.
    EXPECT_EQ(item.m_nKey, 9);
    EXPECT_EQ(item.m_strName, "Centina #10");
    EXPECT_EQ(item.m_contours.GetSize(), 0);
    EXPECT_EQ(item.m_labels.GetSize(), 0);
}

TEST_F(RibSheets, ARibThePanelCannotBuildThrowsAndLeavesTheOtherRibsBuildable)
{
    CPannello p;
    Load(p);
    Compute(p);
    // One below the first index, one past the last of ten, and one far outside.
    for (int rib : { -1, 10, 500 }) {
        EXPECT_THROW(Build(p, 0, rib), std::invalid_argument) << rib;
        EXPECT_THROW(Build(p, 2, rib), std::invalid_argument) << rib;
    }
    CPannello empty;
    EXPECT_THROW(empty.BuildRibSheetItems(0), std::invalid_argument);
    // Unlike the empty panel, this one has an item, a station and a span, so the sections are what
    // it lacks.
    CPannello noSections;
    noSections.Sheets[0].Items.AddNew();
    noSections.RibStations.Add(0.0, 0.0, 1);
    noSections.LunghezzaST = 1000.0;
    EXPECT_THROW(noSections.BuildRibSheetItems(0), std::invalid_argument);
    // The failed calls left their empty items in the lists; a valid build must still fill its own
    // new one.
    CSheetItem& item = Build(p, 2, 2);
    EXPECT_GT(item.m_contours.GetSize(), 0);
}

} // namespace
} // namespace velmora
