// The rules of the panel wizards' pages without their windows: page order, buttons, pages that
// step aside, the general page's apply and checks, the section check and the last page's texts.
#include "panel_fixture.h"

#include "panels/panel_wizard_rules.h"
#include "shared/database/combo_box_target.h"
#include "shared/settings/unita_misura.h"

#include <cmath>
#include <memory>

namespace velmora {
namespace {

using test::PanelFolderTest;

// The unit is reached through the global g_pUnitaMisura, which UseInches points at an object owned
// by the fixture. TearDown resets it before m_units is destroyed; otherwise the next test would
// read a dangling pointer. While it is null, texts come out in millimetres.
class WizardRules : public PanelFolderTest {
protected:
    void TearDown() override { g_pUnitaMisura = nullptr; }
    void UseInches()
    {
        m_units = std::make_unique<CDialUnitaMisura>();
        m_units->SetCode(CDialUnitaMisura::kInches);
        g_pUnitaMisura = m_units.get();
    }
    // The folder is set together with the name because CheckPanelName looks for an existing file
    // there.
    template <class Panel>
    void Name(Panel& p, const std::string& name)
    {
        p.SetPanelsFolder(Panels());
        p.m_strNome = name;
    }
    std::unique_ptr<CDialUnitaMisura> m_units;
};

std::vector<std::string> ClassNames(PanelKind kind)
{
    std::vector<std::string> names;
    for (const CWizardPageEntry& e : WizardPageOrder(kind))
        names.push_back(e.className);
    return names;
}

TEST_F(WizardRules, EachKindHasItsPagesFromTheGeneralPageToTheLastPage)
{
    EXPECT_EQ(ClassNames(PanelKind::Ribbed),
        (std::vector<std::string> { "CPannelloGen", "CPannelloSpaz", "CPannelloProf", "CPannelloCop", "CPannelloBE",
            "CPannelloBU", "CPannelloSpar", "CPannelloAllegg", "CPannelloTab", "CPannelloLast" }));
    EXPECT_EQ(ClassNames(PanelKind::Foam).size(), 12u);
    // Positions count from zero; the page skipping test below relies on the same places for the
    // corrections and options pages.
    EXPECT_EQ(ClassNames(PanelKind::Foam)[8], "CPannelloCorrezioni_Pol");
    EXPECT_EQ(ClassNames(PanelKind::Foam)[10], "CPannelloDimaOpzioni_Pol");
    EXPECT_EQ(ClassNames(PanelKind::Cnc),
        (std::vector<std::string> { "CPannelloGen_Pol_Cnc", "CPannelloProf_Pol_Cnc", "CPannelloCop_Pol_Cnc",
            "CPannelloSpar_Pol_Cnc", "CPannelloAllegg_Pol_Cnc", "CPannelloDimDima_Pol_Cnc",
            "CPannelloDimDima4_Pol_Cnc", "CPannelloLast_Pol_Cnc" }));
    EXPECT_EQ(WizardCaptionId(PanelKind::Ribbed), 231);
    EXPECT_EQ(WizardCaptionId(PanelKind::Foam), 231);
    EXPECT_EQ(WizardCaptionId(PanelKind::Cnc), 249);
    EXPECT_EQ(FindWizardPage(PanelKind::Ribbed, WizardPage::Last)->dialogId, 236);
    // A page that the kind does not have gives a null pointer, not a default entry.
    EXPECT_EQ(FindWizardPage(PanelKind::Cnc, WizardPage::RibSpacing), nullptr);
    // A wizard that holds only some pages keeps the kind's order whatever order they come in.
    EXPECT_EQ(PresentPages(PanelKind::Foam, { WizardPage::Last, WizardPage::General, WizardPage::Sections }),
        (std::vector<WizardPage> { WizardPage::General, WizardPage::Sections, WizardPage::Last }));
}

TEST_F(WizardRules, TheFirstPageOffersNextTheLastBackAndFinish)
{
    // The arguments are the zero-based page index and the number of pages. On the last page Finish
    // replaces Next.
    EXPECT_EQ(WizardButtonsOf(0, 3), unsigned(kButtonNext));
    EXPECT_EQ(WizardButtonsOf(1, 3), unsigned(kButtonBack | kButtonNext));
    EXPECT_EQ(WizardButtonsOf(2, 3), unsigned(kButtonBack | kButtonFinish));
}

TEST_F(WizardRules, PagesWithNothingToSetArePassedInTheDirectionOfTravel)
{
    // The preview mode also tells the direction of travel: 1 going forward, -1 going back. Moving
    // forward, page 8 gives way to 9 and page 10 to 11; moving back, 10 gives way to 9 and 8 to 7.
    // The markers page at 9 stays in both directions, so a skipped page never sends the user the
    // wrong way.
    CPannello_Pol p;
    std::vector<WizardPage> pages;
    for (const CWizardPageEntry& e : WizardPageOrder(PanelKind::Foam))
        pages.push_back(e.page);
    const int corrections = 8, markers = 9, options = 10;
    // A straight planform and no spars or holes: both the corrections and the options step aside.
    p.TipoPianta = 0;
    p.m_nPreviewMode = 1;
    EXPECT_EQ(ShownPageFrom(pages, corrections, p), markers);
    EXPECT_EQ(ShownPageFrom(pages, options, p), options + 1);
    p.m_nPreviewMode = -1; // reached with Back
    EXPECT_EQ(ShownPageFrom(pages, options, p), markers);
    EXPECT_EQ(ShownPageFrom(pages, corrections, p), corrections - 1);
    // An elliptical tip of 0.4 mm still has nothing to correct; 0.5 mm has.
    p.TipoPianta = 1;
    p.Terminale = 0.4;
    EXPECT_TRUE(PageSkipsItself(WizardPage::Corrections, p));
    p.Terminale = 0.5;
    EXPECT_FALSE(PageSkipsItself(WizardPage::Corrections, p));
    // One lightening hole is enough to bring the options page back.
    p.Alleggerimenti.AddCopy(CAlleggerimento());
    EXPECT_FALSE(PageSkipsItself(WizardPage::TemplateOptions, p));
    EXPECT_FALSE(PageSkipsItself(WizardPage::General, p));
}

TEST_F(WizardRules, ANewPanelShowsItsDefaultsAndNeedsAName)
{
    CPannello p;
    // A name of blanks alone passes ApplyGeneralValues and is refused only by CheckPanelName, so a
    // caller needs both steps.
    Name(p, "   ");
    const CGeneralValues v = ReadGeneralValues(p);
    EXPECT_EQ((std::vector<double> { v.length, v.rootChord, v.tipChord, v.rootIncidence, v.tipIncidence, v.sweep }),
        (std::vector<double> { 1000, 350, 200, 0, 0, 25 }));
    EXPECT_EQ(v.planformType, 0);
    ASSERT_TRUE(ApplyGeneralValues(p, v));
    EXPECT_EQ(CheckPanelName(p), PageField::Name);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62795 });
    EXPECT_EQ(m_reporter.Messages()[0].text, "Manca il nome da assegnare al pannello.");
}

TEST_F(WizardRules, ANameIsTrimmedCleanedAndRefusedWhenItIsAnotherPanelsFile)
{
    WritePan("Ala", "[Header]\r\nTipoPannello=1\r\n");
    WritePan("Deriva", "[Header]\r\nTipoPannello=1\r\n");
    CPannello p;
    Name(p, "ala");
    // An existing file is accepted only if it is the one the panel was loaded from, and that
    // comparison ignores case: "ala" still matches "Ala".
    p.m_strLoadedAs = "Ala";
    p.m_nNewPanel = 0;
    ASSERT_TRUE(ApplyGeneralValues(p, ReadGeneralValues(p)));
    EXPECT_EQ(CheckPanelName(p), PageField::None) << "its own name in other letters";
    CGeneralValues v = ReadGeneralValues(p);
    v.name = "  Deriva ";
    // The blanks go when the values are applied, so the check already sees "Deriva" and finds the
    // other panel's file.
    ASSERT_TRUE(ApplyGeneralValues(p, v));
    EXPECT_EQ(p.m_strNome, "Deriva");
    EXPECT_EQ(CheckPanelName(p), PageField::Name);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62796 });
    // A new panel counts as loaded with no name: every existing file is refused.
    CPannello fresh;
    Name(fresh, "Ala");
    ASSERT_TRUE(ApplyGeneralValues(fresh, ReadGeneralValues(fresh)));
    EXPECT_EQ(CheckPanelName(fresh), PageField::Name);
    // Characters a file name cannot hold are replaced before the file test.
    Name(fresh, " Ala/2 ");
    ASSERT_TRUE(ApplyGeneralValues(fresh, ReadGeneralValues(fresh)));
    EXPECT_EQ(fresh.m_strNome.find('/'), std::string::npos);
    EXPECT_EQ(fresh.m_strNome.front(), 'A');
    // The earlier refusals are still recorded; without clearing them the empty check below would
    // fail.
    m_reporter.Clear();
    EXPECT_EQ(CheckPanelName(fresh), PageField::None);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(WizardRules, TheReservedCopyNameIsRefused)
{
    CPannello_Pol_Cnc p;
    Name(p, CPannelloBase::kReservedName);
    // Applying accepts the reserved name; the refusal comes from the name check, with a message id
    // different from the one for an existing file.
    ASSERT_TRUE(ApplyGeneralValues(p, ReadGeneralValues(p)));
    EXPECT_EQ(CheckPanelName(p), PageField::Name);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64803 });
}

TEST_F(WizardRules, AnEllipticalRibbedTipNeedsTwoAndAHalfPercentOfTheLength)
{
    CPannello p;
    Name(p, "Ellisse");
    CGeneralValues v = ReadGeneralValues(p);
    v.planformType = 1;
    // The limit is 2.5 % of 1000 mm, which is 25 mm, so 20 is too small.
    v.tipWidth = 20.0;
    EXPECT_FALSE(ApplyGeneralValues(p, v));
    EXPECT_EQ(PlanformRefusalField(p), PageField::TipWidth);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62797 });
    EXPECT_EQ(m_reporter.Messages()[0].text, "Impostare un valore di almeno 25.00 mm per il terminale.");
    EXPECT_EQ(p.Terminale, 20.0) << "the values stay applied";
    UseInches();
    m_reporter.Clear();
    // The values stay in millimetres whatever the unit; only the message is converted, 25 / 25.4
    // giving 0.98.
    EXPECT_FALSE(ApplyGeneralValues(p, v));
    EXPECT_EQ(m_reporter.Messages().at(0).text, "Impostare un valore di almeno 0.98 in per il terminale.");
    // The limit itself is allowed.
    v.tipWidth = 25.0;
    EXPECT_TRUE(ApplyGeneralValues(p, v));
    // Tip width 50 on 1000 mm: the tip chord follows the ellipse, 350 * sqrt(1 - 0.95^2).
    v.tipWidth = 50.0;
    ASSERT_TRUE(ApplyGeneralValues(p, v));
    // The factor 0.95 is the straight part over the length, (1000 - 50) / 1000. The rounded figure
    // is independent of the formula in the next check.
    EXPECT_NEAR(p.Corda1, 109.29, 0.005);
    EXPECT_NEAR(p.Corda1, 350.0 * std::sqrt(1.0 - 0.95 * 0.95), 1e-9);
}

TEST_F(WizardRules, TheFoamEllipseKeepsItsSweepWithinHalfTheRootChord)
{
    CPannello_Pol p;
    Name(p, "Nucleo");
    CGeneralValues v = ReadGeneralValues(p);
    v.planformType = 1;
    // A tip this narrow is accepted here; the minimum width belongs to the ribbed panel.
    v.tipWidth = 20.0;
    v.rootChord = 300.0;
    // Half of the 300 mm chord is 150, so 200 becomes 150 and -400 becomes -150, keeping its sign,
    // while 120 lies inside the range and is left alone.
    for (auto [typed, kept] : { std::pair { 200.0, 150.0 }, { -400.0, -150.0 }, { 120.0, 120.0 } }) {
        v.sweep = typed;
        ASSERT_TRUE(ApplyGeneralValues(p, v));
        EXPECT_EQ(p.Freccia, kept) << typed;
    }
    // The straight planform keeps any sweep; the ribbed ellipse is not limited either.
    v.planformType = 0;
    v.sweep = 200.0;
    ASSERT_TRUE(ApplyGeneralValues(p, v));
    EXPECT_EQ(p.Freccia, 200.0);
    CPannello r;
    Name(r, "Ala");
    v.planformType = 1;
    // The ribbed panel has a minimum tip width, so the 20 used for the foam panel is raised before
    // the same values are applied.
    v.tipWidth = 50.0;
    ASSERT_TRUE(ApplyGeneralValues(r, v));
    EXPECT_EQ(r.Freccia, 200.0);
}

TEST_F(WizardRules, APlanformWithoutLengthKeepsThePageOnTheLength)
{
    CPannello_Pol_Cnc p;
    Name(p, "Cnc");
    CGeneralValues v = ReadGeneralValues(p);
    v.length = 0.0;
    EXPECT_FALSE(ApplyGeneralValues(p, v));
    // The field is worked out from the panel alone, which is possible because a refused apply
    // still stores the typed values.
    EXPECT_EQ(PlanformRefusalField(p), PageField::Length);
    EXPECT_FALSE(m_reporter.Empty());
}

TEST_F(WizardRules, BothSectionListsNeedASelection)
{
    EXPECT_EQ(CheckSectionChoice(true, true), PageField::None);
    EXPECT_TRUE(m_reporter.Empty());
    // When both selections are missing, the root list is named first. Each failed call reports
    // once, with the same id for either list.
    EXPECT_EQ(CheckSectionChoice(false, false), PageField::RootSection);
    EXPECT_EQ(CheckSectionChoice(true, false), PageField::TipSection);
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { 62618, 62618 }));
}

TEST_F(WizardRules, MinimumSizesAreShownInTheUnitOfTheProgram)
{
    // Millimetres are rounded to whole numbers, inches to two decimals: 250.4 / 25.4 is 9.858,
    // shown as 9.86.
    EXPECT_EQ(MinimumSizeText(250.4, 120.6), "250 x 121 mm");
    UseInches();
    EXPECT_EQ(MinimumSizeText(250.4, 120.6), "9.86 x 4.75 inches");
}

TEST_F(WizardRules, CutPathWarningsAreListedOrAllIsWell)
{
    // Every warning starts with an asterisk and ends with a blank line. A bare line feed inside a
    // warning is widened to a carriage return and line feed, so the text has one kind of line end.
    EXPECT_EQ(WarningsText({}), "Tutto Ok");
    EXPECT_EQ(WarningsText({ "Pannello troppo lungo", "Percorso\nlungo" }),
        "* Pannello troppo lungo\r\n\r\n* Percorso\r\nlungo\r\n\r\n");
}

// A combo box without a window that records what FillCombo puts in. AddString returns the new
// index, which SetItemData expects; the data list grows to the number of texts, so an entry
// without data would hold 0.
class Names : public CComboBoxTarget {
public:
    void ResetContent() override { texts.clear(); }
    int AddString(const std::string& text) override
    {
        texts.push_back(text);
        return static_cast<int>(texts.size()) - 1;
    }
    void SetItemData(int index, long value) override { data.resize(texts.size()), data[size_t(index)] = value; }
    std::vector<std::string> texts;
    std::vector<long> data;
};

TEST_F(WizardRules, TheFormatListHoldsTheFormatsThatFitInTableOrder)
{
    CFormatiStampa table;
    ASSERT_EQ(table.GetCount(), 25);
    Names list;
    // This entry is there to show that FillCombo appends: text and data must both survive.
    list.AddString("prima");
    list.SetItemData(0, -5);
    table.FillCombo(list, 1000, 800);
    EXPECT_EQ(list.texts,
        (std::vector<std::string> { "prima", "A0 (1189 x 841 mm)", "2A0 (1682 x 1189 mm)", "4A0 (2378 x 1682 mm)",
            "8A0 (3364 x 2378 mm)", "16A0 (4756 x 3364 mm)", "B0 (1414 x 1000 mm)", "C0 (1297 x 917 mm)" }))
        << "not emptied first";
    // The data is the row in the format table, not the position in the list. Small formats are
    // left out, so position 1 in this list is row 6, and a selection can be traced back only
    // through this number.
    EXPECT_EQ(list.data, (std::vector<long> { -5, 6, 7, 8, 9, 10, 17, 24 }));
    UseInches();
    Names inches;
    table.FillCombo(inches, 1000, 800);
    ASSERT_EQ(inches.texts.size(), 7u);
    // The fit is still tested in millimetres and only the text changes: 1189 / 25.4 gives 46.81.
    EXPECT_EQ(inches.texts[0], "A0 (46.81 x 33.11 inches)");
    EXPECT_EQ(inches.texts[5], "B0 (55.67 x 39.37 inches)");
    EXPECT_EQ(inches.texts[6], "C0 (51.06 x 36.10 inches)");
    Names none;
    table.FillCombo(none, 5000, 10);
    EXPECT_TRUE(none.texts.empty());
}

TEST_F(WizardRules, AChosenStandardFormatTakesItsTextAndItsSize)
{
    CPannello p;
    // The 2 selects the sheet and the 3 the table row. The whole list text is stored as the name,
    // while the size comes from the row.
    ApplyStandardFormat(p, 2, "A3 (420 x 297 mm)", 3);
    EXPECT_EQ(p.Formati[2].Nome, "A3 (420 x 297 mm)");
    EXPECT_EQ(p.Formati[2].Dx, 420.0);
    EXPECT_EQ(p.Formati[2].Dy, 297.0);
    p.MinFormat[1][0] = 250.4;
    p.MinFormat[1][1] = 120.6;
    // The minimum size is copied unrounded, although the text on the page shows whole millimetres.
    ApplyMinimumFormat(p, 1);
    EXPECT_EQ(p.Formati[1].Dx, 250.4);
    EXPECT_EQ(p.Formati[1].Dy, 120.6);
}

TEST_F(WizardRules, AScriptedRunReadsItsStepsOrNone)
{
    std::vector<CWizardStep> steps;
    // Eight pieces yield seven steps, because the empty one between the two semicolons is skipped.
    // Blanks around a piece are dropped, and a missing value after the equals sign is a valid
    // empty text.
    ASSERT_TRUE(ParseWizardScript(" 1002=Ala; 1183=Elittica;next ;;back;finish;cancel;1342=", steps));
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].id, 1002);
    EXPECT_EQ(steps[0].value, "Ala");
    EXPECT_EQ(steps[1].value, "Elittica");
    EXPECT_EQ(steps[2].kind, CWizardStep::Kind::Next);
    EXPECT_EQ(steps[3].kind, CWizardStep::Kind::Back);
    EXPECT_EQ(steps[4].kind, CWizardStep::Kind::Finish);
    EXPECT_EQ(steps[5].kind, CWizardStep::Kind::Cancel);
    EXPECT_EQ(steps[6].value, "");
    // The cases are an unknown word, a missing id, an id with a letter and an id too large for an
    // int. One bad piece rejects the whole script: the valid "next" is not kept, nor are the steps
    // left from the previous parse.
    for (const char* bad : { "avanti", "=Ala", "12a=1", "99999999999=1" }) {
        EXPECT_FALSE(ParseWizardScript(std::string("next;") + bad, steps)) << bad;
        EXPECT_TRUE(steps.empty());
    }
}

} // namespace
} // namespace velmora
