// The arithmetic of the rib spacing, spar, lightening-hole, edge-strip and building-tab pages,
// without their windows. The NACA 0012 root is checked against the section's own formula.
#include "rib_fixture.h"

#include "panels/panel_edit_rules.h"
#include "shared/settings/unita_misura.h"

#include <cmath>
#include <memory>

namespace velmora {
namespace {

using test::RibPanelTest;

// NACA 4-digit half thickness and its slope at x/c, for a 12 % section.
double Naca0012(double t)
{
    // t and the result are fractions of the chord, so callers multiply by the chord to get
    // millimetres. The factor 0.6 is 5 x 0.12, the scale for a 12 % section.
    return 0.6 * (0.2969 * std::sqrt(t) - 0.126 * t - 0.3516 * t * t + 0.2843 * t * t * t - 0.1015 * t * t * t * t);
}
double Naca0012Slope(double t)
{
    // The derivative of Naca0012, term by term. The square root in the divisor makes it infinite
    // at t = 0, so it cannot be used at the nose itself.
    return 0.6 * (0.2969 / (2.0 * std::sqrt(t)) - 0.126 - 0.7032 * t + 0.8529 * t * t - 0.406 * t * t * t);
}

class PageRules : public RibPanelTest {
protected:
    void TearDown() override
    {
        // The global points into m_units, which dies with the fixture; clearing it keeps the next
        // test from reading a destroyed object and puts lengths back in millimetres.
        g_pUnitaMisura = nullptr;
        RibPanelTest::TearDown();
    }
    // A 1000 mm straight panel of `ribs` ribs, evenly spaced; no sections needed.
    static void Spaced(CPannello& p, int ribs)
    {
        p.Lunghezza = 1000.0;
        p.Freccia = 0.0;
        // A failed ASSERT leaves only this helper, not the test that called it, so the ribs would
        // then stay unspread.
        ASSERT_TRUE(p.ComputePlanform());
        p.NumCentine = ribs;
        SpreadRibsEvenly(p);
    }
    static std::vector<double> Stations(const CPannello& p)
    {
        std::vector<double> s;
        for (int i = 0; i < p.RibStations.GetSize(); ++i)
            s.push_back(p.RibStations[i]->x);
        return s;
    }
    // Owns the object behind g_pUnitaMisura, which is a plain pointer and frees nothing.
    std::unique_ptr<CDialUnitaMisura> m_units;
};

TEST_F(PageRules, ElevenRibsOnAMetreAreTenGapsOfAHundredMillimetresOrNearlyFourInches)
{
    CPannello p;
    Spaced(p, 11);
    ASSERT_DOUBLE_EQ(p.LunghezzaST, 1000.0);
    auto rows = RibGapRows(p);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string> { "1-2", "100.000" }));
    EXPECT_EQ(rows.back(), (std::pair<std::string, std::string> { "10-11", "100.000" }));
    m_units = std::make_unique<CDialUnitaMisura>();
    m_units->SetCode(CDialUnitaMisura::kInches);
    g_pUnitaMisura = m_units.get();
    rows = RibGapRows(p);
    // Row 4 is the gap 5-6: 100 / 25.4 = 3.937, with three decimals as for millimetres.
    EXPECT_EQ(rows[4].second, "3.937");
    // A count below 2 is taken as 2, back to even spacing.
    p.TipoSpaziatura = 1;
    SetRibCount(p, 0);
    EXPECT_EQ(p.NumCentine, 2);
    EXPECT_EQ(p.TipoSpaziatura, 0);
    EXPECT_EQ(Stations(p), (std::vector<double> { 0.0, 1000.0 }));
}

TEST_F(PageRules, ManualSpacingRunsAndSpreadsTheRestOrReportsARunPastThePanel)
{
    // from and to are rib numbers counted from 1. tooWide is the message expected from
    // ApplyManualSpacing, nextPasses the result of the separate CheckRibSpacing; a run can be
    // reported as too wide and still pass.
    struct Case {
        int ribs;
        double spacing;
        int from, to;
        std::vector<double> expected; // the stations checked, from rib 1
        bool tooWide;
        bool nextPasses;
    };
    // r is the gap left after a run of four 50 mm gaps: rib 5 stands at 200, and the other 800 mm
    // are shared by the 6 gaps up to rib 11. e is the even gap of 10 ribs.
    const double r = 800.0 / 6.0;
    const double e = 1000.0 / 9.0;
    // A negative spacing from 5 to 1 gives the same ribs as a positive one from 1 to 5. In the
    // third case rib 5 lands at 1200, past the 1000 mm panel, and the later ribs step back by 200
    // / 6 each. The two refused cases end at 3000 and at about 938.9 instead of 1000. With only
    // two ribs the single gap is the whole panel, so the spacing typed has no effect.
    const Case cases[] = {
        { 11, 50.0, 1, 5, { 0, 50, 100, 150, 200, 200 + r, 200 + 2 * r, 200 + 3 * r, 200 + 4 * r, 200 + 5 * r, 1000 },
            false, true },
        { 11, -50.0, 5, 1, { 0, 50, 100, 150, 200, 200 + r }, false, true },
        { 11, 300.0, 1, 5, { 0, 300, 600, 900, 1200, 1200 - 200.0 / 6, 1200 - 400.0 / 6 }, true, true },
        // The run ends at the last rib: nothing after it to spread, and Next refuses.
        { 11, 300.0, 1, 11, { 0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000 }, true, false },
        // 5 to 5 takes 5 to 6; 10 to 10 takes 9 to 10.
        { 10, 10.0, 5, 5, { 0, e, 2 * e, 3 * e, 4 * e, 4 * e + 10, 4 * e + 10 + (1000 - 4 * e - 10) / 4 }, false, true },
        { 10, 50.0, 10, 10, { 0, e, 2 * e, 3 * e, 4 * e, 5 * e, 6 * e, 7 * e, 8 * e, 8 * e + 50 }, false, false },
        { 2, 50.0, 1, 2, { 0, 1000 }, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " from " << c.from << " to " << c.to);
        CPannello p;
        Spaced(p, c.ribs);
        m_reporter.Clear();
        ApplyManualSpacing(p, c.spacing, c.from, c.to);
        const std::vector<double> s = Stations(p);
        ASSERT_EQ(s.size(), static_cast<size_t>(c.ribs));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(s[i], c.expected[i], 1e-9) << "rib " << i + 1;
        // When the run ends at the last rib, no gaps are left to share the rest; dividing by that
        // zero count would show up here.
        for (double x : s)
            EXPECT_TRUE(std::isfinite(x));
        EXPECT_EQ(m_reporter.HasId(kMsgSpacingTooWide), c.tooWide);
        // Cleared again so that the message from the spacing run cannot be taken for one from the
        // check.
        m_reporter.Clear();
        EXPECT_EQ(CheckRibSpacing(p), c.nextPasses);
        EXPECT_EQ(m_reporter.HasId(kMsgSpacingWrong), !c.nextPasses);
    }
}

TEST_F(PageRules, SparUnitsConvertBothWaysAndAPinchedSectionKeepsTheValue)
{
    CPannello p;
    p.Corda0 = 250.0;
    p.Corda1 = 200.0;
    CSpar& s = p.Spar;
    s.m_nPosXPerc = 0;
    s.m_dPosX[0] = 75.0;
    s.m_dPosX[1] = 50.0;
    // Each end uses its own chord: 75 of 250 mm is 30 %, 50 of 200 mm is 25 %.
    SetSparXPercent(p, s, true);
    EXPECT_NEAR(s.m_dPosX[0], 30.0, 1e-12);
    EXPECT_NEAR(s.m_dPosX[1], 25.0, 1e-12);
    SetSparXPercent(p, s, false);
    EXPECT_NEAR(s.m_dPosX[0], 75.0, 1e-12);
    // Zero percent is the lower surface, not the chord: between -2 and 10 the height is 12, and 4
    // lies 6 above the bottom, which is 50 %.
    EXPECT_NEAR(SparYToPercent(4.0, 10.0, -2.0), 50.0, 1e-12);
    EXPECT_NEAR(SparYFromPercent(50.0, 10.0, -2.0), 4.0, 1e-12);
    EXPECT_NEAR(SparYToPercent(-2.0, 10.0, -2.0), 0.0, 1e-12);
    // With both surfaces at 3 there is no height to divide by, so the value comes back
    // unconverted.
    EXPECT_EQ(SparYToPercent(4.0, 3.0, 3.0), 4.0);

    // Rib ranges: 0 becomes 1, a last below the first becomes the first, both capped.
    ClampSparRibRange(s, 0, -3, 10);
    EXPECT_EQ(s.m_nLunghezzaDaCentina, 1);
    EXPECT_EQ(s.m_nLunghezzaACentina, 1);
    ClampSparRibRange(s, 14, 20, 10);
    EXPECT_EQ(s.m_nLunghezzaDaCentina, 10);
    EXPECT_EQ(s.m_nLunghezzaACentina, 10);
}

TEST_F(PageRules, SectionTypesSetTheirHeightsPlacementAndHotWireSide)
{
    struct Case {
        int type;
        bool foam;
        double y;
        int yPercent, placement, entry;
    };
    const Case cases[] = {
        { 4, true, 25.0, 1, 2, 1 },
        { 5, true, 75.0, 1, 1, 0 },
        { 4, false, 25.0, 1, 2, 7 },
        { 1, true, 3.0, 0, 0, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSpar s;
        // 3.0 and 7 are marks: where a case expects them again, the section type left that field
        // alone. Type 4 changes the wire entry only on a foam panel, and type 1 keeps the height.
        s.m_dPosY[0] = s.m_dPosY[1] = 3.0;
        s.m_nTipoEntrataFiloCaldo = 7;
        ApplySparSectionType(s, c.type, c.foam);
        EXPECT_EQ(s.m_nTipoSezione, c.type);
        EXPECT_EQ(s.m_dPosY[0], c.y);
        EXPECT_EQ(s.m_dPosY[1], c.y);
        EXPECT_EQ(s.m_nPosYPerc, c.yPercent);
        EXPECT_EQ(s.m_nTipoPosY, c.placement);
        EXPECT_EQ(s.m_nTipoEntrataFiloCaldo, c.entry);
    }
    CSpar square;
    square.m_dWidth[0] = 8.0;
    square.m_dWidth[1] = 6.0;
    // Type 2 takes its height from the width at each end, so 8 and 6 carry over separately.
    ApplySparSectionType(square, 2, false);
    EXPECT_EQ(square.m_dHeight[0], 8.0);
    EXPECT_EQ(square.m_dHeight[1], 6.0);
}

TEST_F(PageRules, DeltaBoxSitsAtMaximumThicknessUnderTheSkinAndAlignmentFollowsTheSurface)
{
    CPannello p;
    Load(p);
    p.Corda0 = 250.0;
    ASSERT_TRUE(p.LoadSections());
    Compute(p);
    // The position is a percentage of the chord, hence the factors of 0.01 below. A NACA 0012 is
    // thickest at about 30 %.
    const double pos = p.Sections[0].m_maxThicknessPosition;
    ASSERT_NEAR(pos, 30.0, 1.5);
    CSpar& s = p.Spar;
    s.m_dWidth[0] = s.m_dWidth[1] = 6.0;
    s.m_dHeight[0] = s.m_dHeight[1] = 5.0;
    // Placement and angle start away from zero so that the resets checked below are seen to
    // happen.
    s.m_nTipoPosY = 1;
    s.m_dAngolo[0] = 3.0;
    SetDeltaBox(p, s, true, 0.0);
    EXPECT_NEAR(s.m_dPosX[0], 250.0 * pos * 0.01, 1e-6);
    // The stored height is the centre of the box: half of its 5 mm below the upper skin. At 30 %
    // the half thickness is about 15 mm, so the centre is near 12.5, and near -12.5 for the lower
    // skin.
    EXPECT_NEAR(s.m_dPosY[0], 250.0 * Naca0012(pos * 0.01) - 2.5, 0.05);
    EXPECT_EQ(s.m_dAngolo[0], 0.0);
    EXPECT_EQ(s.m_nTipoPosY, 0);
    EXPECT_EQ(s.m_nPosXPerc, 0);
    EXPECT_EQ(s.m_nPosYPerc, 0);
    SetDeltaBox(p, s, false, 0.0);
    EXPECT_NEAR(s.m_dPosY[0], -250.0 * Naca0012(pos * 0.01) + 2.5, 0.05);

    // Manual placement: alignment changes nothing.
    s.m_dPosX[0] = 100.0;
    s.m_dPosY[0] = 1.0;
    AlignSparToSurface(p, s, 0.0);
    EXPECT_EQ(s.m_dPosY[0], 1.0);
    // Aligned to the upper edge at 40 %: below the skin, tilted down with the surface.
    s.m_nTipoPosY = 1;
    s.m_nPosYPerc = 1;
    AlignSparToSurface(p, s, 0.0);
    const double upper = 250.0 * Naca0012(0.4);
    EXPECT_LT(s.m_dPosY[0], upper);
    EXPECT_GT(s.m_dPosY[0], upper - 5.0);
    // 100 mm on a 250 mm chord is 40 %, behind the thickest point, so the slope is negative and
    // the angle is about -2.1 degrees. The long factor turns radians into degrees.
    EXPECT_NEAR(s.m_dAngolo[0], std::atan(Naca0012Slope(0.4)) * 57.29577951308232, 0.3);
    // The height is written in millimetres, so the percent flag set above has to be dropped with
    // it.
    EXPECT_EQ(s.m_nPosYPerc, 0);
}

TEST_F(PageRules, SparsAndHolesJoinTheirListsNamedAndLeaveExactlyTheSelectedOnes)
{
    CPannello p;
    for (const char* name : { "", "B", "C", "D", "E" }) {
        // The edited spar and hole are reused for each round; the lists must keep their own
        // values, or the names would all end as E.
        p.Spar.m_strNome = name;
        p.Allegg.Nome = name;
        AddSpar(p);
        AddHole(p);
    }
    EXPECT_EQ(p.Spars[0].m_strNome, "Senza nome");
    EXPECT_EQ(p.Alleggerimenti[0].Nome, "Senza nome");
    // Indexes count from 0 in the list as it was before the call, in whatever order. The second 3
    // and the 9, past the end, delete nothing, so B and D go and C and E stay.
    DeleteSpars(p, { 3, 1, 3, 9 });
    DeleteHoles(p, { 4, 0 });
    ASSERT_EQ(p.Spars.GetSize(), 3);
    EXPECT_EQ(p.Spars[1].m_strNome, "C");
    EXPECT_EQ(p.Spars[2].m_strNome, "E");
    ASSERT_EQ(p.Alleggerimenti.GetSize(), 3);
    EXPECT_EQ(p.Alleggerimenti[0].Nome, "B");
    EXPECT_EQ(p.Alleggerimenti[2].Nome, "D");
}

TEST_F(PageRules, TheCncKerfCheckStopsAThinSparUnlessTheModellerGoesOn)
{
    CPannello_Pol_Cnc p;
    p.ModoKerf = 1;
    p.m_Kerf0 = p.m_Kerf1 = 1.2;
    p.Spar.m_strNome = "Passante";
    // This is 0.0005 below the kerf of 1.2 and still passes, so the comparison allows a small
    // tolerance.
    p.Spar.m_dWidth[0] = p.Spar.m_dWidth[1] = 1.1995;
    p.Spar.m_dHeight[0] = p.Spar.m_dHeight[1] = 5.0;
    AddSpar(p);
    p.Spar.m_nTipoSezione = 4; // full height: its widths alone count
    p.Spar.m_dWidth[0] = p.Spar.m_dWidth[1] = 3.0;
    p.Spar.m_dHeight[0] = p.Spar.m_dHeight[1] = 0.5;
    AddSpar(p);
    EXPECT_EQ(FirstSparUnderKerf(p), -1);
    p.Spar.m_nTipoSezione = 1;
    p.Spar.m_strNome = "Sottile";
    // Only the second end is under the kerf; one thin end is enough to stop the spar.
    p.Spar.m_dWidth[1] = 1.0;
    p.Spar.m_dHeight[0] = p.Spar.m_dHeight[1] = 5.0;
    AddSpar(p);
    // The result is an index from 0, with -1 for none, while the message counts from 1 and so
    // names this spar 3.
    EXPECT_EQ(FirstSparUnderKerf(p), 2);
    // Answers are used in the order of the messages, so they are queued before the call: Ok for
    // the warning, then the reply to whether to go on.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_FALSE(CheckSparsAgainstKerf(p));
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { kMsgSparUnderKerf, kMsgContinueAnyway }));
    EXPECT_NE(m_reporter.Messages()[0].text.find("3 - 'Sottile'"), std::string::npos);
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(CheckSparsAgainstKerf(p));
}

TEST_F(PageRules, HolePositionsKeepTheirMarginAndAStartReachingTheEndIsRefused)
{
    struct Case {
        PanelKind kind;
        double chord0;
        double start0, end0;
        bool applied;
        double storedStart, storedEnd;
    };
    // The margin from either end of the chord is 10 mm on a ribbed panel and 1 mm on a CNC one:
    // with a 350 mm chord, 5 to 400 becomes 10 to 340, or 1 to 349. A start that is not a number
    // takes the lower limit. The 50 and 100 of the refused cases are what a new hole already
    // holds.
    const Case cases[] = {
        { PanelKind::Ribbed, 350.0, 5.0, 400.0, true, 10.0, 340.0 },
        { PanelKind::Cnc, 350.0, 0.5, 400.0, true, 1.0, 349.0 },
        { PanelKind::Ribbed, 350.0, 60.0, 120.0, true, 60.0, 120.0 },
        { PanelKind::Ribbed, 350.0, NAN, 120.0, true, 10.0, 120.0 },
        // Under 20 mm (2 mm on the CNC page) the margins cross.
        { PanelKind::Ribbed, 15.0, 5.0, 400.0, false, 50.0, 100.0 },
        { PanelKind::Cnc, 1.5, 0.0, 400.0, false, 50.0, 100.0 },
        { PanelKind::Ribbed, 350.0, 200.0, 150.0, false, 50.0, 100.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chord0 << " " << c.start0 << " " << c.end0);
        std::unique_ptr<CPannelloBase> p;
        if (c.kind == PanelKind::Cnc)
            p = std::make_unique<CPannello_Pol_Cnc>();
        else
            p = std::make_unique<CPannello>();
        p->Corda0 = c.chord0;
        p->Corda1 = 200.0;
        CAlleggerimento hole;
        // The second end is valid in each case, 60 to 150 on a 200 mm chord, so the first end
        // alone decides the outcome.
        const double start[2] = { c.start0, 60.0 }, end[2] = { c.end0, 150.0 };
        m_reporter.Clear();
        EXPECT_EQ(ApplyHolePositions(*p, hole, start, end), c.applied);
        EXPECT_EQ(m_reporter.Empty(), c.applied);
        EXPECT_EQ(hole.x1_0, c.storedStart);
        EXPECT_EQ(hole.x2_0, c.storedEnd);
        // A refusal at the first end must leave the second unchanged as well, so that a hole is
        // never half applied.
        EXPECT_EQ(hole.x1_1, c.applied ? 60.0 : 50.0);
    }
}

TEST_F(PageRules, AutomaticHolesOnAnEmptyListStartFromTheEditedHole)
{
    CPannello p;
    Load(p);
    for (double x : { 25.0, 60.0 }) {
        p.Spar.m_dPosX[0] = p.Spar.m_dPosX[1] = x;
        AddSpar(p);
    }
    Compute(p);
    // The list is empty, so the new holes take their section type from Allegg. Its edge value of
    // 40 does not pass through as typed: each hole gets 33.
    p.Allegg.TipoSezione = 1;
    p.Allegg.SpessBordoPerc = 40.0;
    SetAutomaticHoles(p, true);
    ASSERT_GE(p.Alleggerimenti.GetSize(), 1);
    for (int i = 0; i < p.Alleggerimenti.GetSize(); ++i) {
        EXPECT_EQ(p.Alleggerimenti[i].TipoSezione, 1);
        EXPECT_EQ(p.Alleggerimenti[i].SpessBordoPerc, 33.0);
    }
    // Off: the list stays as it is.
    const int n = p.Alleggerimenti.GetSize();
    SetAutomaticHoles(p, false);
    EXPECT_EQ(p.Alleggerimenti.GetSize(), n);
}

TEST_F(PageRules, TheAutomaticLeadingEdgeStandsOnTheSheetedNoseAndTurnsWithTheSection)
{
    CPannello p;
    Load(p);
    Compute(p);
    p.BEWidth[0] = p.BEWidth[1] = 8.0;
    p.BETipo = 2; // square
    PlaceLeadingEdgeAutomatically(p);
    // The symmetric root at no incidence has its mean line on the chord: the square stands on
    // its corner and on the chord, half a width behind the nose along the sweep.
    const double n0 = p.SheetedLeadingEdgeX[0];
    EXPECT_NEAR(p.BEAngolo[0], 45.0, 0.2);
    // The half width of 4 is added along the chord; dividing by the cosine of a slope of 25 in
    // 1000 turns that into the distance along the sweep, about 0.03 % longer.
    EXPECT_NEAR(p.BEXPos[0], (n0 + 4.0) / std::cos(std::atan2(25.0, 1000.0)), 0.01);
    EXPECT_NEAR(p.BEYPos[0], 0.0, 0.05);
    // Kept because the next call overwrites it. A square stands on its corner, so its angle is
    // that of type 1 plus 45 degrees.
    const double squareTip = p.BEAngolo[1];
    p.BETipo = 1;
    PlaceLeadingEdgeAutomatically(p);
    EXPECT_NEAR(squareTip, p.BEAngolo[1] + 45.0, 1e-9);
    EXPECT_GT(p.BEAngolo[1], 0.0); // the cambered tip's mean line rises from the nose
    // A round strip never turns; manual placement keeps what was typed.
    p.BETipo = 3;
    // 12 is a value the placement would not compute here, so finding it again shows that the angle
    // was not touched.
    p.BEAngolo[0] = p.BEAngolo[1] = 12.0;
    PlaceLeadingEdgeAutomatically(p);
    EXPECT_EQ(p.BEAngolo[0], 12.0);
    p.BEPosizionamentoManuale = 1;
    p.BEXPos[0] = 3.0;
    PlaceLeadingEdgeAutomatically(p);
    EXPECT_EQ(p.BEXPos[0], 3.0);
}

TEST_F(PageRules, TrailingEdgeAngleStaysWithinSeventyAndAnUnappliedSheetingStoresNothing)
{
    // Both limits are included. A value that is not a number slips through a plain comparison with
    // the limits, so it is checked here to give 0.
    const std::pair<double, double> angles[] = { { 85, 70 }, { -90, -70 }, { 30, 30 }, { 70, 70 }, { NAN, 0 } };
    for (const auto& [typed, stored] : angles)
        EXPECT_EQ(ClampTrailingEdgeAngle(typed), stored) << typed;
    CPannello p;
    Load(p);
    Compute(p);
    p.BUTipo = 2;
    // Only the side that is switched off is cleared, its thickness and the widths at both ends;
    // the lower sheeting keeps 2.0 and 40.0. The angle is limited in the same call.
    p.BUApplicaCoperturaSup = 0;
    p.BUTAngolo = 85.0;
    ApplyTrailingEdgeValues(p);
    EXPECT_EQ(p.BUTAngolo, 70.0);
    EXPECT_EQ(p.BUSpessoreCoperturaSup, 0.0);
    EXPECT_EQ(p.BULarghezzaCoperturaSup[0], 0.0);
    EXPECT_EQ(p.BULarghezzaCoperturaSup[1], 0.0);
    EXPECT_EQ(p.BUSpessoreCoperturaInf, 2.0);
    EXPECT_EQ(p.BULarghezzaCoperturaInf[1], 40.0);
}

TEST_F(PageRules, OnlyTheTwoTabTypesEnableTheFrontTabElevationAndDihedral)
{
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const CTabControlStates s = TabControlStates(type, true);
        // Type 0 has no tabs and disables everything; types 1 and 3 enable only the rear one.
        const bool two = type == 2 || type == 4;
        EXPECT_EQ(s.rearWidth, type > 0);
        EXPECT_EQ(s.rearDistance, type > 0);
        EXPECT_EQ(s.frontWidth, two);
        EXPECT_EQ(s.frontDistance, two);
        EXPECT_EQ(s.elevation, two);
        EXPECT_EQ(s.dihedralCheck, two);
        EXPECT_EQ(s.dihedral, two);
    }
    // The second argument switches the dihedral value on its own: type 2 has both tabs, yet the
    // field stays disabled when it is false.
    EXPECT_FALSE(TabControlStates(2, false).dihedral);
}

} // namespace
} // namespace velmora
