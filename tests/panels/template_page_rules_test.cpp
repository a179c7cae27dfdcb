// The rules of the sheeting, template, block, ramp, marker, correction and edge-cut pages
// without their windows: limits, derived values, enables and the checks of Next, each against
// its arithmetic worked by hand.
#include "foam_fixture.h"
#include "panel_fixture.h"

#include "panels/panel_settings.h"
#include "panels/template_page_rules.h"

#include <cmath>

namespace velmora {
namespace {

using test::FoamPanelTest;
using test::PanelFolderTest;

// The reporter that records messages and hands out queued answers comes with the base. A test
// queues the answers beforehand, in the order in which the messages will appear.
class TemplatePageRules : public PanelFolderTest {};

// Root 12 % of 300 mm (36 mm), tip 10 % of 200 mm (20 mm): the thinner is 20 mm, a third 20/3.
template <class Panel>
void Thicknesses(Panel& p, double rootPercent = 12.0, double tipPercent = 10.0)
{
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.Sections[0].m_maxThickness = rootPercent;
    p.Sections[1].m_maxThickness = tipPercent;
}

TEST_F(TemplatePageRules, SkinsThickerThanAThirdOfTheSectionAreLoweredOnlyWhereThePageLimitsThem)
{
    struct Case {
        PanelKind kind;
        int applied;
        int planform;
        double typed;
        double stored;
        std::vector<int> messages;
    };
    const double third = 20.0 / 3.0;
    // Foam and CNC pages limit a skin only where it is applied, the ribbed page in both cases. On
    // a straight planform the limit is a third of the thinner end, 6.667, and a thicker skin is
    // stored 0.1 below it, at 6.567; one typed exactly at the limit stays.
    const Case cases[] = {
        { PanelKind::Ribbed, 1, 0, 8.0, third - 0.1, { kMsgTopSkinLowered } },
        // The ribbed page lowers a skin that is not applied as well.
        { PanelKind::Ribbed, 0, 0, 8.0, third - 0.1, { kMsgTopSkinLowered } },
        { PanelKind::Ribbed, 1, 0, third, third, {} },
        { PanelKind::Foam, 0, 0, 8.0, 8.0, {} },
        { PanelKind::Foam, 1, 0, 8.0, third - 0.1, { kMsgTopSkinLowered } },
        // Elliptical foam: the root alone (36 mm, a third 12) holds the skin.
        { PanelKind::Foam, 1, 1, 8.0, 8.0, {} },
        { PanelKind::Foam, 1, 1, 13.0, 11.9, { kMsgTopSkinLowered } },
        { PanelKind::Cnc, 0, 0, 8.0, 8.0, {} },
        { PanelKind::Cnc, 1, 1, 13.0, 11.9, { kMsgTopSkinLowered } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.applied * 10 + c.planform);
        std::unique_ptr<CPannelloBase> p;
        if (c.kind == PanelKind::Ribbed)
            p = std::make_unique<CPannello>();
        else if (c.kind == PanelKind::Foam)
            p = std::make_unique<CPannello_Pol>();
        else
            p = std::make_unique<CPannello_Pol_Cnc>();
        Thicknesses(*p);
        p->TipoPianta = c.planform;
        m_reporter.Clear();
        CSheetingValues v = ReadSheetingValues(*p);
        v.applyTop = c.applied;
        v.thicknessTop = c.typed;
        v.thicknessBottom = 1.0;
        ApplySheetingValues(*p, v);
        // The values go in by reference and come back limited, so the page and the panel agree.
        EXPECT_NEAR(v.thicknessTop, c.stored, 1e-12); // what the box shows
        EXPECT_EQ(ReadSheetingValues(*p).thicknessTop, v.thicknessTop);
        EXPECT_EQ(m_reporter.Ids(), c.messages);
    }
    EXPECT_NEAR(20.0 / 3.0 - 0.1, 6.5667, 1e-4);
}

TEST_F(TemplatePageRules, ASectionTooThinForAnySkinLeavesNoneRatherThanANegativeOne)
{
    CPannello p;
    // A third of the tip is 0.067, and taking off 0.1 would give -0.033, which is stored as 0. The
    // bottom skin of 0.05 is under the third and stays, without a message.
    Thicknesses(p, 0.1, 0.1); // 0.2 mm at the tip: a third is below 0.1 mm
    CSheetingValues v = ReadSheetingValues(p);
    v.thicknessTop = 2.0;
    v.thicknessBottom = 0.05;
    ApplySheetingValues(p, v);
    EXPECT_EQ(p.SpessoreCoperturaSup, 0.0);
    EXPECT_EQ(p.SpessoreCoperturaInf, 0.05);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { kMsgTopSkinLowered });
}

TEST_F(TemplatePageRules, AnEllipticalFoamPanelCoversTheWholeChordWithItsEntriesDisabled)
{
    CPannello_Pol p;
    Thicknesses(p);
    p.TipoPianta = 1;
    CSheetingValues v = ReadSheetingValues(p);
    v.applyTop = v.applyBottom = 1;
    v.wholeChordTop = v.wholeChordBottom = 0;
    // Both whole-chord entries go in as 0 and are stored as 1: the elliptical planform overrides
    // what the page holds. The boxes that could say otherwise are disabled, while the thickness
    // stays open.
    ApplySheetingValues(p, v);
    EXPECT_EQ(p.ApplicaCoperturaATuttaCordaSup, 1);
    EXPECT_EQ(p.ApplicaCoperturaATuttaCordaInf, 1);
    const CSheetingEnables e = SheetingEnables(p);
    EXPECT_TRUE(e.thicknessTop && e.thicknessBottom);
    EXPECT_FALSE(e.wholeChordTop || e.wholeChordBottom || e.extentTop || e.extentBottom);
}

TEST_F(TemplatePageRules, DeltaBoxSheetsToTheThickestPointPlusFivePercentOfTheChord)
{
    CPannello p;
    p.Corda0 = 250.0;
    p.Corda1 = 200.0;
    p.Sections[0].m_maxThicknessPosition = 30.0;
    p.Sections[1].m_maxThicknessPosition = 25.0;
    SetDeltaBoxSheeting(p);
    // Root: 30 % + 5 % of 250 is 87.5, the same above and below. Tip: 25 % + 5 % of 200 is 60.
    EXPECT_DOUBLE_EQ(p.LarghezzaCoperturaSup[0], 87.5);
    EXPECT_DOUBLE_EQ(p.LarghezzaCoperturaInf[0], 87.5);
    EXPECT_DOUBLE_EQ(p.LarghezzaCoperturaSup[1], 60.0);
    EXPECT_EQ(p.ApplicaCoperturaSup + p.ApplicaCoperturaInf, 2);
    EXPECT_EQ(p.ApplicaCoperturaATuttaCordaSup + p.ApplicaCoperturaATuttaCordaInf, 0);
    // On a straight planform the elliptic shape is neither offered nor kept.
    p.CoperturaEllitticaSup = 1;
    // Asking for the enables also changes the panel: on a straight planform it resets the elliptic
    // flag, so this call must come before the flag is checked.
    EXPECT_FALSE(SheetingEnables(p).ellipticChecksShown);
    EXPECT_EQ(p.CoperturaEllitticaSup, 0);
    EXPECT_TRUE(SheetingEnables(p).extentTop);
}

TEST_F(TemplatePageRules, CncKerfsAndLeadInAreStoredAsMagnitudesAndTheSettingsKerfIsShown)
{
    CPannello_Pol_Cnc p;
    Thicknesses(p);
    CSheetingValues v = ReadSheetingValues(p);
    v.kerfMode = 1;
    // Signs are dropped on storing: -0.8 becomes 0.8 and the lead-in of -5 becomes 5. The kerf
    // handed back to the page is the positive one too.
    v.kerf[0] = -0.8;
    v.kerf[1] = 1.2;
    v.inOutLength = -5.0;
    ApplySheetingValues(p, v);
    EXPECT_EQ(p.m_Kerf0, 0.8);
    EXPECT_EQ(p.m_Kerf1, 1.2);
    EXPECT_EQ(p.m_InOutLen, 5.0);
    EXPECT_EQ(v.kerf[0], 0.8);
    EXPECT_TRUE(SheetingEnables(p).kerfBoxes);
    p.ModoKerf = 0;
    EXPECT_FALSE(SheetingEnables(p).kerfBoxes);
    EXPECT_EQ(SettingsKerfText(CDialOpzioniFiloCaldo()), "(1.00 - 1.00 mm)");
}

TEST_F(TemplatePageRules, TheSecondTemplateTypeIsAdvisedAgainstFromAHundredthOfADegree)
{
    CPannello_Pol p;
    // Either end is enough and the sign does not count. An incidence of 0.01 itself already warns,
    // while 0.005 and -0.009 are judged one by one and stay below.
    const struct {
        double root, tip;
        bool warned;
    } cases[] = { { 0.0, 0.0, false }, { 0.005, -0.009, false }, { 0.005, -0.01, true }, { 0.01, 0.0, true } };
    for (const auto& c : cases) {
        p.Incidenza0 = c.root;
        p.Incidenza1 = c.tip;
        EXPECT_EQ(IncidenceWarningShown(p), c.warned) << c.root << " " << c.tip;
    }
    const std::string advice = TemplateAdviceText();
    EXPECT_EQ(advice.rfind("I miei consigli:", 0), 0u);
    EXPECT_NE(advice.find("\r\n"), std::string::npos);
    for (size_t i = advice.find('\n'); i != std::string::npos; i = advice.find('\n', i + 1))
        EXPECT_EQ(advice[i - 1], '\r');
}

TEST_F(TemplatePageRules, FoamTemplateDistancesStayWithinHalfTheSpan)
{
    CPannello_Pol p;
    p.LunghezzaST = 1000.0;
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    const double h[2] = { 25.0, 20.0 };
    const double d[2] = { 600.0, 400.0 };
    ApplyFoamPlacement(p, 60.0, h, d, 0);
    // The root is held to half of the 1000 span. The tip's limit is that 500 scaled by the chords,
    // 500 x 200 / 350 = 285.714, so the typed 400 comes down too.
    EXPECT_DOUBLE_EQ(p.DimaD[0], 500.0);
    EXPECT_NEAR(p.DimaD[1], 2000.0 / 7.0, 1e-9); // 285.714...
    EXPECT_EQ(p.DimaT, 60.0);
    EXPECT_EQ(p.DimaH[1], 20.0);
    // Counts below 2, negative ones included, are stored as 2; from 2 on they stay as typed.
    for (const auto& [typed, stored] : std::vector<std::pair<int, int>> { { -4, 2 }, { 0, 2 }, { 1, 2 }, { 2, 2 },
             { 3, 3 }, { 12, 12 } })
        EXPECT_EQ(StoredNoseTemplateCount(typed), stored) << typed;

    // A zero root chord has nothing to scale the tip by: the distances stay finite.
    p.Corda0 = 0.0;
    ApplyFoamPlacement(p, 60.0, h, d, 5);
    EXPECT_TRUE(std::isfinite(p.DimaD[0]) && std::isfinite(p.DimaD[1]));
}

TEST_F(TemplatePageRules, SectionsAreTurnedByTheirIncidenceAboutTheThickestPoint)
{
    CPannello_Pol p;
    p.Incidenza0 = 2.0;
    // Small enough to count as no incidence: the tip section is not turned, and its points are
    // compared exactly below.
    p.Incidenza1 = 0.0005;
    p.MaxThicknessX[0] = 90.0;
    p.MaxThicknessX[1] = 60.0;
    for (int e : { 0, 1 }) {
        CContour* c = p.RibDrawing[e].m_contours.GetAt(p.RibDrawing[e].m_contours.AddNew());
        c->AddPoint(0.0, 0.0);
        c->AddPoint(300.0, 10.0);
    }
    TurnSectionsByIncidence(p);
    // Clockwise by 2 degrees about (90, 0): (x - 90, y) turned by -2 degrees.
    const double a = -2.0 * M_PI / 180.0;
    const CContour& root = *p.RibDrawing[0].m_contours.GetAt(0);
    // The nose at (0, 0) goes to about (0.055, 3.141), so it rises; the trailing end at (300, 10)
    // comes down to about (300.221, 2.665).
    EXPECT_NEAR(root[0]->x, 90.0 + (-90.0) * std::cos(a), 1e-9);
    EXPECT_NEAR(root[0]->y, (-90.0) * std::sin(a), 1e-9);
    EXPECT_NEAR(root[1]->x, 90.0 + 210.0 * std::cos(a) - 10.0 * std::sin(a), 1e-9);
    EXPECT_NEAR(root[1]->y, 210.0 * std::sin(a) + 10.0 * std::cos(a), 1e-9);
    EXPECT_LT(root[1]->y, 10.0); // the trailing edge goes down: a positive incidence lifts the nose
    const CContour& tip = *p.RibDrawing[1].m_contours.GetAt(0);
    EXPECT_EQ(tip[1]->x, 300.0);
    EXPECT_EQ(tip[1]->y, 10.0);
}

TEST_F(TemplatePageRules, CncDistancesFollowTheBoxBeingTypedInAndTheCarriages)
{
    CPannello_Pol_Cnc p;
    p.DistanzaCarrelli = 1000.0;
    p.Lunghezza = 800.0;
    p.AllineaBU = 0;
    ASSERT_LT(p.DimaD[0], 0.0); // a new panel is not placed yet
    // A negative distance marks the panel as unplaced. Centring shares the free travel: (1000 -
    // 800) / 2 = 100 at each end.
    CentreUnplacedPanel(p);
    EXPECT_EQ(p.DimaD[0], 100.0);
    EXPECT_EQ(p.DimaD[1], 100.0);
    const double h[2] = { 25.0, 25.0 };
    struct Step {
        double d0, d1;
        PlacementFocus focus;
        bool takeRoot;
        double root, tip;
    };
    // The box being typed in wins and the other distance takes the rest of the free 200: root 150
    // leaves 50, and tip 20 puts the root at 180 whatever its box holds. takeRoot makes the root
    // win without focus, and 300 drives the tip to -100, which is kept. The steps share one panel,
    // so the third relies on the second's result.
    const Step steps[] = {
        { 150.0, 100.0, PlacementFocus::Root, false, 150.0, 50.0 },
        { 150.0, 20.0, PlacementFocus::Tip, false, 180.0, 20.0 },
        // No box being typed in: the distances stay.
        { 0.0, 0.0, PlacementFocus::None, false, 180.0, 20.0 },
        { 300.0, 0.0, PlacementFocus::None, true, 300.0, -100.0 },
    };
    for (const Step& s : steps) {
        const double d[2] = { s.d0, s.d1 };
        ApplyCncPlacement(p, 50.0, h, d, s.focus, s.takeRoot);
        EXPECT_DOUBLE_EQ(p.DimaD[0], s.root);
        EXPECT_DOUBLE_EQ(p.DimaD[1], s.tip);
        EXPECT_DOUBLE_EQ(p.DimaD[0] + p.Lunghezza + p.DimaD[1], p.DistanzaCarrelli);
    }
    // A change of 0.005 in the carriage distance is too small to move the panel, so the root stays
    // at 300. The next call, with 1200, centres it anew: (1200 - 800) / 2 = 200.
    ApplyMachineSettings(p, 1000.005, 600.0, 400.0);
    EXPECT_EQ(p.DimaD[0], 300.0);
    ApplyMachineSettings(p, 1200.0, 650.0, 450.0);
    EXPECT_EQ(p.DimaD[0], 200.0);
    EXPECT_EQ(p.DimaD[1], 200.0);
    EXPECT_EQ(p.MaxYCarrello, 450.0);
    EXPECT_EQ(MachineValueText(1200.0), "1200.000 mm");
}

TEST_F(TemplatePageRules, CncNextWarnsOfABlockOrPlacementOutsideTheMachineAndAsks)
{
    CPannello_Pol_Cnc p;
    p.MaxYCarrello = 400.0;
    p.DimaT = 500.0;
    // The first answer closes the warning about the block, 500 against a travel of 400; the second
    // answers whether to go on, and No keeps the page.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_FALSE(ConfirmCncPlacement(p, false, {}));
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { kMsgBlockTooThick, kMsgContinueAnyway }));
    m_reporter.Clear();
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(ConfirmCncPlacement(p, false, {}));
    m_reporter.Clear();
    // The placement's own message first; a No there keeps the page without asking again.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    // The block is still too thick here, yet just two messages come: the refusal after the
    // placement's message ends the check before the block is reported.
    EXPECT_FALSE(ConfirmCncPlacement(p, true, "fuori area"));
    ASSERT_EQ(m_reporter.Count(), 2u);
    EXPECT_EQ(m_reporter.Messages()[0].text, "fuori area");
    EXPECT_EQ(m_reporter.Messages()[1].id, kMsgContinueAnyway);
    m_reporter.Clear();
    // A block exactly as high as the travel passes without a message.
    p.DimaT = 400.0;
    EXPECT_TRUE(ConfirmCncPlacement(p, false, {}));
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(TemplatePageRules, RampStartsStayWithinAFifthOfTheChordAndLengthsAreNeverNegative)
{
    CPannello_Pol p;
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    CRampValues v = ReadRampValues(p);
    v.upperStart[0] = 100.0;
    v.upperStart[1] = 30.0;
    v.lowerStart[0] = 0.4;
    v.lowerStart[1] = 0.4;
    v.leadingLength[0] = -3.0;
    v.trailingLength[1] = -1.0;
    ApplyRampValues(p, v);
    // A fifth of the 350 chord is 70, so the typed 100 is cut; at the tip a fifth of 200 is 40 and
    // 30 stays. The lower start of 0.4 stays too, as the leading ramp is still straight.
    EXPECT_DOUBLE_EQ(p.RampaLEdxUp[0], 70.0);
    EXPECT_DOUBLE_EQ(p.RampaLEdxUp[1], 30.0);
    EXPECT_DOUBLE_EQ(p.RampaLEdxDown[0], 0.4);
    EXPECT_EQ(p.RampaLElen[0], 0.0);
    EXPECT_EQ(p.RampaTElen[1], 0.0);
    EXPECT_EQ(p.RampaTElen[0], 20.0);
    // The tangent ramp needs at least 1 mm behind the nose.
    v.leadingType = 1;
    ApplyRampValues(p, v);
    EXPECT_EQ(p.RampaLEdxDown[0], 1.0);
    EXPECT_EQ(p.RampaLEdxDown[1], 1.0);
    EXPECT_DOUBLE_EQ(p.RampaLEdxUp[0], 70.0);
    // An elliptical planform takes straight ramps only.
    p.TipoPianta = 1;
    v.trailingType = 2;
    ApplyRampValues(p, v);
    EXPECT_EQ(p.RampaLETipo, 0);
    EXPECT_EQ(p.RampaTETipo, 0);

    // The picture depends on the ramp type and on DimaTipo. The rows fit 263 + 2 x le + type for
    // the leading edge and 267 + te + 3 x type for the trailing edge: 1, 2, 1 gives 266 and 272.
    const struct {
        int le, te, type, leBitmap, teBitmap;
    } pictures[] = { { 0, 0, 0, 263, 267 }, { 1, 2, 0, 265, 269 }, { 0, 0, 1, 264, 270 }, { 1, 2, 1, 266, 272 } };
    for (const auto& c : pictures) {
        p.RampaLETipo = c.le;
        p.RampaTETipo = c.te;
        p.DimaTipo = c.type;
        EXPECT_EQ(LeadingRampBitmap(p), c.leBitmap);
        EXPECT_EQ(TrailingRampBitmap(p), c.teBitmap);
    }
    // A zero chord leaves the starts at 0, never a NaN.
    p.Corda0 = 0.0;
    p.TipoPianta = 0;
    v.leadingType = 0;
    ApplyRampValues(p, v);
    EXPECT_EQ(p.RampaLEdxUp[0], 0.0);
}

TEST_F(TemplatePageRules, TipCorrectionsAreHeldToTheTipGeometry)
{
    CPannello_Pol p;
    p.Corda0 = 300.0;
    p.Corda1 = 100.0;
    p.TipLeadingEdgeY = -40.0;
    p.TipTrailingEdgeY = -140.0;
    p.CorrLESup[0] = 50.0; // 0.8 x 40 = 32
    p.CorrLEInf[0] = 20.0;
    p.CorrLESup[1] = 80.0; // 0.5 x 100 = 50
    p.CorrTESup[0] = 70.0; // 50
    p.CorrTEInf[1] = 200.0; // 0.7 x (300 - 140) = 112
    p.CorrTESup[1] = 112.0; // at the limit: the limit
    // Each correction is lowered to its limit or left alone. At the leading edge, index 0 may
    // reach 0.8 of the tip's setback of 40. Index 1 there and index 0 at the trailing edge may
    // reach half the tip chord. Index 1 at the trailing edge may reach 0.7 of the 160 between the
    // tip's trailing edge and the root's at -300.
    LimitCorrections(p);
    EXPECT_DOUBLE_EQ(p.CorrLESup[0], 32.0);
    EXPECT_DOUBLE_EQ(p.CorrLEInf[0], 20.0);
    EXPECT_DOUBLE_EQ(p.CorrLESup[1], 50.0);
    EXPECT_DOUBLE_EQ(p.CorrTESup[0], 50.0);
    EXPECT_DOUBLE_EQ(p.CorrTEInf[1], 112.0);
    EXPECT_DOUBLE_EQ(p.CorrTESup[1], 112.0);
}

TEST_F(TemplatePageRules, EdgeCutsWarnWhenTheWireAboveTheBlockWouldLeaveTheVerticalTravel)
{
    CPannello_Pol_Cnc p;
    p.DimaT = 50.0;
    p.MaxYCarrello = 400.0;
    // Block height plus offset is held against the travel of 400: 50 + 360 = 410 warns, 50 + 350 =
    // 400 just fits. Without an edge cut the offset does not matter.
    const struct {
        int cutTE;
        double dy;
        bool warned;
    } cases[] = { { 1, 360.0, true }, { 1, 350.0, false }, { 0, 360.0, false } };
    for (const auto& c : cases) {
        m_reporter.Clear();
        p.TagliaTE = c.cutTE;
        p.OffsetOverBlock = c.dy;
        if (c.warned) {
            m_reporter.QueueAnswer(Answer::Ok);
            m_reporter.QueueAnswer(Answer::No);
        }
        EXPECT_EQ(ConfirmEdgeCuts(p), !c.warned) << c.dy;
        EXPECT_EQ(m_reporter.Ids(),
            (c.warned ? std::vector<int> { kMsgOffsetTooHigh, kMsgContinueAnyway } : std::vector<int> {}));
    }
    p.TagliaTE = 0;
    p.TagliaLE = 1;
    p.OffsetOverBlock = 360.0;
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(ConfirmEdgeCuts(p));
}

TEST_F(TemplatePageRules, OptionsWithoutHolesOrSparsCutNoEntriesAndGroupingHolesGroupsTheSpars)
{
    CPannello_Pol p;
    p.LenRampaEntraSup = -2.0;
    p.RaggruppaAlleggSpars = 1;
    // The panel has no holes or spars, so both entry flags end at 0. The negative ramp length
    // becomes 0, and RaggruppaAlleggSpars switches RaggruppaSpars on as well.
    PrepareTemplateOptions(p);
    ApplyTemplateOptions(p);
    EXPECT_EQ(p.ApplicaEntraAllegg, 0);
    EXPECT_EQ(p.ApplicaEntraSpars, 0);
    EXPECT_EQ(p.LenRampaEntraSup, 0.0);
    EXPECT_EQ(p.RaggruppaSpars, 1);
    const CTemplateOptionEnables e = TemplateOptionEnables(p);
    EXPECT_FALSE(e.sparEntry || e.holeEntry || e.groupSpars || e.holeWire || e.rampLengths);
}

class MarkerStage : public FoamPanelTest {};

TEST_F(MarkerStage, ChangingTheMarkerCountNeverAccumulatesMarkersOrNames)
{
    CPannello_Pol p;
    p.m_strNome = "Nucleo";
    p.m_nPreviewMode = -1;
    Shape(p);
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    p.m_nPreviewMode = 0;
    p.PreviewTemplates();
    // Has to come after the preview and before the first marker stage. Copies taken later would
    // already hold markers, and each stage starting from them would add its own on top.
    SaveTemplateBases(p);

    // One stage from the base copies with the last count is what ten changes must leave.
    p.NumMarcatori = 11;
    PreviewMarkerStage(p);
    int contours[4], labels[4];
    for (int i = 0; i < 4; ++i) {
        contours[i] = p.TemplatePreview[i].m_contours.GetSize();
        labels[i] = p.TemplatePreview[i].m_labels.GetSize();
    }
    // Ends at 11, the count of the reference run, so the sizes can be compared. Markers left over
    // from the counts before would show as extra contours or labels.
    for (int n = 2; n <= 11; ++n) {
        p.NumMarcatori = n;
        PreviewMarkerStage(p);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.TemplatePreview[i].m_contours.GetSize(), contours[i]) << i;
        EXPECT_EQ(p.TemplatePreview[i].m_labels.GetSize(), labels[i]) << i;
        int ticks = 0;
        for (int k = 0; k < p.TemplatePreview[i].m_contours.GetSize(); ++k)
            ticks += p.TemplatePreview[i].m_contours.GetAt(k)->m_nMarker2 == 1;
        EXPECT_EQ(ticks, 11) << i;
    }
}

TEST_F(MarkerStage, CorrectionsShowTheUncorrectedTipOutlineInRedUnderTheCorrectedOne)
{
    CPannello_Pol p;
    p.m_strNome = "Ellisse";
    p.m_nPreviewMode = -1;
    Shape(p);
    p.TipoPianta = 1;
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    p.m_nPreviewMode = 0;
    p.CorrApplicaLESup = 1;
    p.CorrLESup[0] = 5.0;
    p.CorrLESup[1] = 5.0;
    LimitCorrections(p);
    PreviewCorrections(p);
    for (bool upper : { true, false }) {
        // The corrected outline is the last contour and its uncorrected copy stands just before
        // it, which the two indexes below rely on.
        const CContourList& list = p.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, upper)].m_contours;
        ASSERT_GE(list.GetSize(), 2);
        const CContour& red = *list.GetAt(list.GetSize() - 2);
        const CContour& shown = *list.GetAt(list.GetSize() - 1);
        EXPECT_EQ(red.m_nColor, 0x0000FF); // 0xBBGGRR
        EXPECT_NE(shown.m_nColor, 0x0000FF);
        for (int k = 0; k < shown.GetSize(); ++k)
            EXPECT_TRUE(std::isfinite(shown[k]->x) && std::isfinite(shown[k]->y));
        if (!upper) { // no lower correction: the copy is the outline as it was
            EXPECT_EQ(shown.GetSize(), red.GetSize());
        }
    }
    // Running the preview again starts from the rebuilt templates: still one red copy each.
    const int before = p.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, true)].m_contours.GetSize();
    PreviewCorrections(p);
    EXPECT_EQ(p.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, true)].m_contours.GetSize(), before);
}

} // namespace
} // namespace velmora
