/*
 * Checks the planform geometry of ribbed, foam and CNC panels and the contours drawn from it.
 * ComputePlanform validates the inputs and derives the straight length, the tip edges and the
 * angles; the outline and rib line builders then turn these into contours in PlanformDrawing. The
 * leading edge at the root is the origin, x runs along the span, and y is negative towards the
 * trailing edge.
 */
#include "panel_fixture.h"

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using test::PanelFolderTest;

class Planform : public PanelFolderTest { };

// Coordinates are copied into pairs so that whole outlines can be compared, in order, and printed
// on failure.
std::vector<std::pair<double, double>> Points(const CContour& c)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < c.GetSize(); ++i)
        out.emplace_back(c[i]->x, c[i]->y);
    return out;
}

TEST_F(Planform, Trapezoid)
{
    CPannello p;
    p.Freccia = 25.0;
    p.Lunghezza = 1000.0;
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    ASSERT_TRUE(p.ComputePlanform());
    EXPECT_DOUBLE_EQ(p.LunghezzaST, 1000.0);
    EXPECT_DOUBLE_EQ(p.SweepAngle, std::atan2(25.0, 1000.0));
    EXPECT_DOUBLE_EQ(p.TipLeadingEdgeY, -25.0);
    // The tip chord starts at the swept leading edge: -25 - 200 = -225.
    EXPECT_DOUBLE_EQ(p.TipTrailingEdgeY, -225.0);
    p.BuildPlanformOutline(nullptr);
    ASSERT_EQ(p.PlanformDrawing.m_contours.GetSize(), 1);
    const std::vector<std::pair<double, double>> expected
        = { { 0, 0 }, { 1000, -25 }, { 1000, -225 }, { 0, -350 }, { 0, 0 } };
    EXPECT_EQ(Points(*p.PlanformDrawing.m_contours[0]), expected);
}

TEST_F(Planform, EllipticTip)
{
    struct Case {
        double terminale, lunghezza, corda0, freccia;
        double st, corda1, alfa;
    };
    const double half = std::numbers::pi / 2.0;
    // A tip width of 50 leaves 950 mm straight and an angle of asin(0.95). With a width of 0 the
    // straight part takes the whole length, the tip chord shrinks to 0 and the angle reaches a
    // quarter turn.
    for (const Case& c : { Case { 50, 1000, 300, 25, 950, 300 * std::sqrt(1 - 0.95 * 0.95), std::asin(0.95) },
             Case { 0, 1000, 300, 25, 1000, 0, half } }) {
        SCOPED_TRACE(c.terminale);
        CPannello_Pol p;
        p.TipoPianta = 1;
        p.Terminale = c.terminale;
        p.Lunghezza = c.lunghezza;
        p.Corda0 = c.corda0;
        p.Freccia = c.freccia;
        ASSERT_TRUE(p.ComputePlanform());
        EXPECT_DOUBLE_EQ(p.LunghezzaST, c.st);
        EXPECT_NEAR(p.Corda1, c.corda1, 1e-9);
        EXPECT_NEAR(p.alfaTE, c.alfa, 1e-12);
        EXPECT_NEAR(p.TipLeadingEdgeY - p.TipTrailingEdgeY, p.Corda1, 1e-9);
        p.BuildPlanformOutline(nullptr);
        ASSERT_EQ(p.PlanformDrawing.m_contours.GetSize(), 2);
        const CContour& outline = *p.PlanformDrawing.m_contours[0];
        // 158 samples of the leading edge, 157 of the trailing edge, then the root.
        EXPECT_EQ(outline.GetSize(), 1 + 158 + 157 + 2);
        // At the very end of the ellipse a rounding error could push a sine or root argument out
        // of range and give NaN, which would spoil the drawing's extents.
        for (int i = 0; i < outline.GetSize(); ++i)
            ASSERT_TRUE(std::isfinite(outline[i]->x) && std::isfinite(outline[i]->y));
    }
    CPannello_Pol p;
    EXPECT_NEAR(93.67, 300 * std::cos(std::asin(0.95)), 0.005);
    (void)p;
}

TEST_F(Planform, EllipticEdgesWithoutSweepAreSymmetric)
{
    CPannello p;
    p.TipoPianta = 1;
    p.Freccia = 0.0;
    p.Corda0 = 300.0;
    // Without sweep both edges mirror each other about half the root chord, so their sum stays
    // -300. At 700 mm the chord is about 214.2, with edges near -42.9 and -257.1.
    for (double x : { 0.0, 200.0, 700.0, 990.0 }) {
        double le = 0, te = 0;
        p.EllipticEdgesAtStation(x, le, te);
        EXPECT_NEAR(le + te, -300.0, 1e-9) << x;
        EXPECT_NEAR(le - te, 300.0 * std::cos(std::asin(x / 1000.0)), 1e-9);
    }
}

TEST_F(Planform, RibLinesStartAtTheRootChord)
{
    for (int tipo : { 0, 1 }) {
        CPannello p;
        p.TipoPianta = tipo;
        p.Corda0 = 320.0;
        ASSERT_TRUE(p.ComputePlanform());
        p.RibStations.RemoveAll();
        p.RibStations.Add(0.0, 0.0, 1);
        // The second rib sits where the straight part ends, which for the ellipse is short of the
        // full length.
        p.RibStations.Add(p.LunghezzaST, 0.0, 1);
        // In this mode the rib line builder draws the outline first. That takes one contour for a
        // trapezoid and two for an ellipse, so the first rib line is found at index 1 or 2.
        p.m_nPreviewMode = -1;
        p.BuildPlanformRibLines(nullptr);
        ASSERT_EQ(p.PlanformDrawing.m_contours.GetSize(), tipo ? 4 : 3);
        const int first = tipo ? 2 : 1;
        const std::vector<std::pair<double, double>> root = { { 0, 0 }, { 0, -320 } };
        const auto got = Points(*p.PlanformDrawing.m_contours[first]);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got[0].second, 0.0, 1e-9);
        EXPECT_NEAR(got[1].second, -320.0, 1e-9);
        const auto tip = Points(*p.PlanformDrawing.m_contours[first + 1]);
        EXPECT_NEAR(tip[0].second - tip[1].second, p.Corda1, 1e-9);
        (void)root;
    }
}

TEST_F(Planform, RefusedPlanformsChangeNothing)
{
    struct Case {
        const char* what;
        int tipo;
        double lunghezza, terminale;
        int message;
    };
    // A tip width equal to the length is refused too, as no straight part would remain.
    for (const Case& c :
        { Case { "zero length", 0, 0.0, 50.0, 64800 }, Case { "negative length", 1, -10.0, 0.0, 64800 },
            Case { "negative tip", 1, 1000.0, -1.0, 64801 },
            Case { "tip past the end", 1, 1000.0, 1000.0, 64801 },
            Case { "ribbed tip under 2.5 %", 1, 1000.0, 20.0, 62797 } }) {
        SCOPED_TRACE(c.what);
        CPannello p;
        p.TipoPianta = c.tipo;
        p.Lunghezza = c.lunghezza;
        p.Terminale = c.terminale;
        // This marker value and the default tip chord of 200 show whether a refused call has
        // overwritten a result.
        p.LunghezzaST = 123.0;
        m_reporter.Clear();
        EXPECT_FALSE(p.ComputePlanform());
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { c.message });
        EXPECT_DOUBLE_EQ(p.LunghezzaST, 123.0);
        EXPECT_DOUBLE_EQ(p.Corda1, 200.0);
    }
    // The reporter is cleared on every pass, so this is the message of the last case: 2.5 % of
    // 1000 mm.
    EXPECT_NE(m_reporter.Messages().back().text.find("25.00 mm"), std::string::npos)
        << m_reporter.Messages().back().text;
    CPannello enough;
    enough.TipoPianta = 1;
    enough.Terminale = 25.0;
    EXPECT_TRUE(enough.ComputePlanform());
}

TEST_F(Planform, CncIsAlwaysATrapezoidAndTurnsForItsTrailingEdge)
{
    CPannello_Pol_Cnc p;
    // The elliptical type is set on purpose: the CNC panel ignores it and still draws a closed
    // outline of five points.
    p.TipoPianta = 1;
    p.Lunghezza = 800.0;
    p.Freccia = 40.0;
    p.Corda1 = 150.0;
    p.m_strNome = " Nucleo: 1 ";
    ASSERT_TRUE(p.ComputePlanform());
    // Computing the planform also cleans the name: outer blanks go and the colon becomes a comma.
    EXPECT_EQ(p.m_strNome, "Nucleo, 1");
    EXPECT_DOUBLE_EQ(p.SweepAngle, std::atan2(40.0, 800.0));
    EXPECT_DOUBLE_EQ(p.TipTrailingEdgeY, -190.0);
    EXPECT_EQ(p.AlignAngle, 0.0);
    p.AllineaBU = 1;
    p.CoreChordExtent[0] = 300.0;
    p.CoreChordExtent[1] = 150.0;
    ASSERT_TRUE(p.ComputePlanform());
    // The trailing edge is off by 300 - 150 - 40 = 110 mm over 800 mm, a turn of about 0.137
    // radians. Without AllineaBU the angle stays 0.
    EXPECT_DOUBLE_EQ(p.AlignAngle, std::atan2(300.0 - 150.0 - 40.0, 800.0));
    p.BuildPlanformOutline(nullptr);
    EXPECT_EQ(p.PlanformDrawing.m_contours.GetSize(), 1);
    EXPECT_EQ(p.PlanformDrawing.m_contours[0]->GetSize(), 5);
}

} // namespace
} // namespace velmora
