// The rib spacing, spar, hole, edge-strip and tab pages of the panel wizards under the display,
// driven by control id with the toolkit's own change events, over a real archive of public
// sections; they step as the wizard steps them. Every page is photographed once for a look (kept beside the build).
#include "page_driver.h"
#include "panels/panel_edit_rules.h"
#include "panels/ui/edit_pages.h"
#include "panels/ui/panel_wizard.h"

#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "platform/text_format.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/static_anteprima.h"
#include "../../shared/ui/wx_test_app.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>
#include <thread>

namespace velmora {
namespace {

using test::Ctrl;
using test::Photograph;

namespace fs = std::filesystem;


// Drives the wizard pages by control id: each helper changes a control and makes its change event
// run, and the tests then read the panel model, the other controls and the reported messages.
// PageHost builds the pages of a panel's kind on one frame and moves between them as Next and Back
// would. The EditPages fixture supplies the sections, units and G-code writer, makes a loaded
// panel and opens a page on it. A test must call Open before Show, because Show works on the host
// that Open made.
wxWindow* Any(wxWindow* page, int id)
{
    // Gives null when the page has no such control, so a test can check that a control was left
    // out.
    return page->FindWindow(id);
}

// Typing: the text changes and its change event runs the page's handlers.
void Type(wxWindow* page, int id, const std::string& text)
{
    // SetValue sends the text event itself, so no event is built here as it is for the buttons and
    // choices. ChangeValue would alter the text silently and the page would not react.
    Ctrl<wxTextCtrl>(page, id)->SetValue(wxString::FromUTF8(text));
}

// Reads what the field shows, which may differ from what the model stores: the hole page stores 10
// while its field still shows the typed 5.
std::string TextOf(wxWindow* page, int id)
{
    return Ctrl<wxTextCtrl>(page, id)->GetValue().utf8_string();
}

// T and kind must belong together, a check box with wxEVT_CHECKBOX or a radio button with
// wxEVT_RADIOBUTTON, since the handlers are bound by event type.
template <class T> void Click(wxWindow* page, int id, wxEventType kind, bool value = true)
{
    auto* c = Ctrl<T>(page, id);
    c->SetValue(value);
    // SetValue on these controls sends no event, so the click is rebuilt by hand. The object and
    // the int carry the sender and the new state, as in a real click.
    wxCommandEvent e(kind, id);
    e.SetEventObject(c);
    e.SetInt(value);
    c->GetEventHandler()->ProcessEvent(e);
}
void Check(wxWindow* page, int id, bool value)
{
    Click<wxCheckBox>(page, id, wxEVT_CHECKBOX, value);
}
// Uses the default value of true: a click can switch a radio button on but not off, and the
// toolkit clears the others of its group.
void Radio(wxWindow* page, int id)
{
    Click<wxRadioButton>(page, id, wxEVT_RADIOBUTTON);
}

// Index counts from 0. SetSelection alone sends no event, so the choice event is sent by hand with
// the same index in it.
void Choose(wxWindow* page, int id, int index)
{
    auto* list = Ctrl<wxChoice>(page, id);
    list->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(list);
    e.SetInt(index);
    list->GetEventHandler()->ProcessEvent(e);
}

// Selecting rows as the user does: the list's selection events run the page's handlers.
void SelectRows(wxWindow* page, const std::vector<long>& rows)
{
    auto* list = Ctrl<wxListCtrl>(page, 1000);
    // The old selection is cleared first, so the given rows end up as the whole selection and not
    // as an addition to it.
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (long r : rows)
        list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    test::Flush();
}

// Row and column count from 0, so the gap between the first two ribs is row 0 and its length is
// column 1.
std::string Cell(wxWindow* page, long row, int column)
{
    return Ctrl<wxListCtrl>(page, 1000)->GetItemText(row, column).utf8_string();
}

int Rows(wxWindow* page)
{
    return Ctrl<wxListCtrl>(page, 1000)->GetItemCount();
}

// The pages of one wizard on a frame of their own, stepped through as the wizard steps: Next and
// Back run the pages' own handlers, then the neighbour in the kind's order becomes active.
class PageHost {
public:
    // Builds the pages up front and hidden, in the order of the panel's kind. An entry for which
    // MakeEditPage gives null is skipped, so an index into m_pages is not a position in the
    // wizard's full order.
    explicit PageHost(CPannelloBase& panel) : m_panel(panel), m_sheet(nullptr, panel)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Wizard", wxPoint(0, 0), wxSize(1200, 900));
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        for (const CWizardPageEntry& e : WizardPageOrder(panel.Kind())) {
            CPanelWizardPage* page = MakeEditPage(m_sheet, panel.Kind(), e.page);
            if (!page)
                continue;
            // The window must exist before BuildControls can put child controls in it.
            page->Create(m_frame, e.dialogId);
            page->BuildControls();
            page->Hide();
            m_frame->GetSizer()->Add(page, 1, wxEXPAND);
            m_pages.push_back(page);
        }
        m_frame->Show();
    }
    // The frame goes at the next idle time, perhaps after the test's panel: its previews let go of
    // the panel's drawings first.
    ~PageHost()
    {
        // TearDown drops the host after the test body's panel has been destroyed, so nothing in
        // this destructor may read m_panel.
        for (CPanelWizardPage* page : m_pages)
            if (auto* preview = dynamic_cast<CStaticAnteprima*>(page->FindWindow(1490)))
                preview->m_pItem = nullptr;
        m_frame->Hide();
        // Destroy on a frame only queues the deletion. The pages are the frame's children and go
        // with it, so m_pages is not deleted separately.
        m_frame->Destroy();
        test::Flush();
    }
    // Null until a first page has been activated, while m_active is still -1.
    CPanelWizardPage* ActivePage() { return m_active >= 0 ? m_pages[static_cast<size_t>(m_active)] : nullptr; }
    // Expects a valid index into m_pages. Every move between pages ends here, so one page at a
    // time is visible and active.
    CPanelWizardPage* Activate(int i)
    {
        for (CPanelWizardPage* p : m_pages)
            p->Hide();
        m_active = i;
        CPanelWizardPage* page = ActivePage();
        page->Show();
        m_frame->Layout();
        // OnInitDialog runs on the first visit only, OnSetActive on each one. A page reached again
        // by Back or Next therefore keeps its controls and must refresh itself in OnSetActive.
        if (!page->m_bInitialised) {
            page->OnInitDialog();
            page->m_bInitialised = true;
        }
        EXPECT_TRUE(page->OnSetActive());
        test::Flush();
        return page;
    }
    // A page reached from afar: every stage before it is built.
    CPanelWizardPage* Show(WizardPage which)
    {
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i]->Page() == which) {
                // Reset for a jump only: GoNext and GoBack leave the preview mode as the pages set
                // it, so a test that uses them checks the pages' own handling of it.
                m_panel.m_nPreviewMode = -1;
                return Activate(static_cast<int>(i));
            }
        // A kind without this page fails the test here by name.
        ADD_FAILURE() << "no such page";
        return nullptr;
    }
    // False means the page did not change, either because its OnWizardNext refused or because it
    // is the last one. OnWizardNext has run in both cases, with whatever messages it reports.
    bool GoNext()
    {
        if (!ActivePage()->OnWizardNext() || m_active + 1 >= static_cast<int>(m_pages.size()))
            return false;
        Activate(m_active + 1);
        return true;
    }
    // On the first page it returns false without running OnWizardBack; otherwise the page's
    // handler runs but, unlike Next, has no say in whether the move happens.
    bool GoBack()
    {
        if (m_active <= 0)
            return false;
        ActivePage()->OnWizardBack();
        Activate(m_active - 1);
        return true;
    }

private:
    CPannelloBase& m_panel;
    CPanelWizard m_sheet;
    wxFrame* m_frame = nullptr;
    // Not owned: the frame deletes its child windows.
    std::vector<CPanelWizardPage*> m_pages;
    int m_active = -1;
};

class EditPages : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        // Comes first because the sections below are saved through m_db, which the base fixture
        // provides.
        ArchiveTest::SetUp();
        fs::create_directories(m_program.Path() / "Panels");
        for (const char* file : { "pyaero/NACA0012.txt", "pyaero/clarky.dat" }) {
            CProfilo section;
            // A failed assertion in SetUp makes the framework skip the test body, so a test does
            // not start with m_names half filled.
            ASSERT_TRUE(section.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, false));
            ASSERT_TRUE(section.Save(-1, -1, &m_db));
            // Keeps the name the section was read with, as Make finds sections by name. Index 0 is
            // the NACA 0012 and index 1 the Clark Y.
            m_names.push_back(section.m_name);
        }
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        // The pages reach units and writer through globals, so these point at fixture members for
        // one test and are cleared again in TearDown.
        g_pUnitaMisura = &m_units;
        m_writer = std::make_unique<CDialGCode4Assi>();
        m_writer->SetUnits(&m_units);
        g_pGCode4Assi = m_writer.get();
        // Drops anything reported during set-up, so HasId answers for the test's own steps.
        m_reporter.Clear();
    }
    void TearDown() override
    {
        // The host goes first, while the units and writer globals are still set.
        m_wizard.reset();
        g_pGCode4Assi = nullptr;
        g_pUnitaMisura = nullptr;
        ArchiveTest::TearDown();
    }

    // A panel of the kind with its sections chosen and loaded, as the pages before leave it.
    template <class Panel> std::unique_ptr<Panel> Make()
    {
        auto p = std::make_unique<Panel>();
        p->SetPanelsFolder(m_program.Path() / "Panels");
        p->m_strNome = "Prova";
        p->NomeProfilo0 = m_names[0];
        p->NomeProfilo1 = m_names[1];
        // The chords are 250 mm at the root and 180 mm at the tip. Later checks rest on the 250:
        // 75 mm reads as 30 percent, and a hole may reach 240.
        p->Corda0 = 250.0;
        p->Corda1 = 180.0;
        EXPECT_TRUE(p->ComputePlanform());
        EXPECT_TRUE(p->LoadSections());
        p->ComputeSheetedOutlines(); // as the sheeting page leaves it
        return p;
    }
    // The pages shown on one of them, every stage before it built.
    CPanelWizardPage* Open(CPannelloBase& panel, WizardPage page)
    {
        // Without this reset the new host would be built while the old one still stood, since the
        // assignment drops the old one only afterwards.
        m_wizard.reset();
        m_wizard = std::make_unique<PageHost>(panel);
        return m_wizard->Show(page);
    }
    CPanelWizardPage* Show(WizardPage page) { return m_wizard->Show(page); }

    test::TempProgramFolder m_program;
    std::vector<std::string> m_names;
    CDialUnitaMisura m_units;
    std::unique_ptr<CDialGCode4Assi> m_writer;
    std::unique_ptr<PageHost> m_wizard;
};

TEST_F(EditPages, TheRibSpacingPageListsItsGapsAndAppliesAManualRun)
{
    auto p = Make<CPannello>();
    wxWindow* page = Open(*p, WizardPage::RibSpacing);
    // Eleven ribs leave ten gaps, one row each, and with even spacing the last row shows a tenth
    // of the length.
    Type(page, 1503, "11");
    ASSERT_EQ(Rows(page), 10);
    EXPECT_EQ(Cell(page, 0, 0), "1-2");
    EXPECT_EQ(Cell(page, 9, 1), StrFormat("%.3f", p->LunghezzaST / 10));
    // Button 1026 applies a manual run, so it stays disabled until radio button 1299 selects
    // manual spacing.
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1026)->IsEnabled());
    Radio(page, 1299);
    EXPECT_TRUE(Ctrl<wxWindow>(page, 1026)->IsEnabled());
    // A gap of 50 from rib 1 to rib 5 sets four gaps, rows 0 to 3, so row 3 is the last that must
    // read 50.000.
    Type(page, 1504, "50");
    Type(page, 1505, "1");
    Type(page, 1506, "5");
    test::ClickButton(page, 1026);
    EXPECT_EQ(Cell(page, 3, 1), "50.000");
    // The run moves the ribs inside the panel, but the last rib must stay at the end of the
    // length.
    EXPECT_NEAR(p->RibStations[10]->x, p->LunghezzaST, 1e-9);
    EXPECT_EQ(p->TipoSpaziatura, 1);
    Photograph("pages_rib_spacing.png");
    // A run past the panel that ends at the last rib: reported, and Next refuses.
    Type(page, 1504, "300");
    // Field 1505 still holds 1, so the run covers ten gaps of 300 mm, 3000 mm in all.
    Type(page, 1506, "11");
    test::ClickButton(page, 1026);
    EXPECT_TRUE(m_reporter.HasId(62800));
    // The handler is called directly, not through GoNext, so the page stays active whatever it
    // answers.
    EXPECT_FALSE(m_wizard->ActivePage()->OnWizardNext());
    EXPECT_TRUE(m_reporter.HasId(62801));
    // A new count returns to even spacing.
    Type(page, 1503, "4");
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1298)->GetValue());
    EXPECT_EQ(Rows(page), 3);
}

TEST_F(EditPages, TheSparPageAddsRenamesEditsAndDeletesExactlyTheSelectedSpars)
{
    auto p = Make<CPannello>();
    wxWindow* page = Open(*p, WizardPage::Spars);
    // Taken before any spar is added; the end of the test must come back to this count.
    const int baseContours = p->PlanformBase.m_contours.GetSize();
    for (int i = 0; i < 4; ++i)
        test::ClickButton(page, 1579);
    ASSERT_EQ(p->Spars.GetSize(), 4);
    EXPECT_EQ(Cell(page, 3, 1), "Senza nome");
    // No row is selected by hand: the spar added last is the current one, so the name goes to row
    // 3.
    Type(page, 1002, "Principale");
    EXPECT_EQ(Cell(page, 3, 1), "Principale");
    EXPECT_EQ(p->Spars[3].m_strNome, "Principale");
    // Square: the height follows the width, and without taper the tip follows the root.
    Type(page, 1557, "8");
    EXPECT_EQ(p->Spars[3].m_dHeight[0], 8.0);
    EXPECT_EQ(p->Spars[3].m_dWidth[1], 8.0);
    Choose(page, 1568, 0);
    Type(page, 1567, "75");
    EXPECT_EQ(p->Spars[3].m_dPosX[0], 75.0);
    EXPECT_EQ(p->Spars[3].m_nPosXPerc, 0);
    Choose(page, 1568, 1);
    // The same place in percent: 75 mm of the 250 mm root chord is 30. Switching the unit converts
    // the shown value and keeps the spar where it is.
    EXPECT_EQ(TextOf(page, 1567), "30.00");
    // Each change draws its stage once on the base copy.
    const int drawn = p->PlanformDrawing.m_contours.GetSize();
    EXPECT_GT(drawn, baseContours);
    Type(page, 1571, "2");
    // A second change with the same count shows that the stage is redrawn from the base copy.
    // Drawing over the last result would add the spar contours again.
    EXPECT_EQ(p->PlanformDrawing.m_contours.GetSize(), drawn);
    Photograph("pages_spars_ribbed.png");
    // Text that is no number reads as 0; no size, or a negative one, draws no seat and no crash.
    Type(page, 1557, "abc");
    EXPECT_EQ(p->Spars[3].m_dWidth[0], 0.0);
    Type(page, 1557, "-3");
    Type(page, 1567, "x");
    EXPECT_EQ(p->Spars[3].m_dPosX[0], 0.0);
    Type(page, 1557, "8");
    // The field is in percent since the second choice above, so 30 puts the spar back at 75 mm.
    Type(page, 1567, "30");
    // Full height from below: aligned to the lower edge, its placement buttons disabled.
    Choose(page, 1553, 4);
    EXPECT_EQ(p->Spars[3].m_nTipoPosY, 2);
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1565)->IsEnabled());
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1555)->IsEnabled());
    // Rows 0 and 2 are apart on purpose. Removing index 0 and then index 2 of the shortened list
    // would take the named spar, so the survivors must be old rows 1 and 3, with the named one now
    // at index 1.
    SelectRows(page, { 2, 0 });
    test::ClickButton(page, 1004);
    ASSERT_EQ(p->Spars.GetSize(), 2);
    EXPECT_EQ(p->Spars[1].m_strNome, "Principale");
    SelectRows(page, { 0, 1 });
    test::ClickButton(page, 1004);
    EXPECT_EQ(p->Spars.GetSize(), 0);
    // No spar left: the stage before shows again.
    EXPECT_EQ(p->PlanformDrawing.m_contours.GetSize(), baseContours);
}

TEST_F(EditPages, TheFoamAndCncSparPagesSetTheHotWireSideAndTheCncOneChecksTheKerf)
{
    auto foam = Make<CPannello_Pol>();
    wxWindow* page = Open(*foam, WizardPage::Spars);
    test::ClickButton(page, 1579);
    // The same choice as on the ribbed panel, but a foam core also needs the side where the hot
    // wire enters, and the page sets it along with its radio button.
    Choose(page, 1553, 4);
    EXPECT_EQ(foam->Spars[0].m_nTipoEntrataFiloCaldo, 1);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1650)->GetValue());
    Photograph("pages_spars_foam.png");
    page = Show(WizardPage::Holes);
    test::ClickButton(page, 1579);
    EXPECT_EQ(foam->Alleggerimenti.GetSize(), 1);
    EXPECT_EQ(Any(page, 1588), nullptr); // no elliptical paths on a foam core
    Photograph("pages_holes_foam.png");
    m_wizard.reset();

    auto cnc = Make<CPannello_Pol_Cnc>();
    cnc->ModoKerf = 1;
    // The kerf is 1.2 at both ends, so the width of 1 typed below is narrower than the cut itself
    // and triggers the check on Next.
    cnc->m_Kerf0 = cnc->m_Kerf1 = 1.2;
    page = Open(*cnc, WizardPage::Spars);
    test::ClickButton(page, 1579);
    Type(page, 1557, "1");
    Photograph("pages_spars_cnc.png");
    // Answers are used in the order queued: Ok for the first message, then No to the question,
    // which keeps the spar page active.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_FALSE(m_wizard->GoNext());
    EXPECT_TRUE(m_reporter.HasId(62974));
    EXPECT_EQ(m_wizard->ActivePage()->Page(), WizardPage::Spars);
    // Nothing was changed on the page, so the check runs again and needs both answers again. Yes
    // lets the narrow seat through.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(m_wizard->GoNext());
    EXPECT_EQ(m_wizard->ActivePage()->Page(), WizardPage::Holes);
    page = m_wizard->ActivePage();
    test::ClickButton(page, 1579);
    Type(page, 1582, "0.5");
    // The CNC core raises 0.5 to a margin of 1, where the ribbed panel in the next test raises 5
    // to 10.
    EXPECT_EQ(cnc->Alleggerimenti[0].x1_0, 1.0);
    Photograph("pages_holes_cnc.png");
}

TEST_F(EditPages, TheHolePageKeepsItsMarginsAndRegeneratesAutomaticHoles)
{
    auto p = Make<CPannello>();
    for (double x : { 25.0, 60.0 }) {
        // Root and tip get the same position, giving one spar at 25 and one at 60.
        p->Spar.m_dPosX[0] = p->Spar.m_dPosX[1] = x;
        p->Spars.Add(p->Spar);
    }
    // As the strip and spar pages leave it.
    p->ComputeLeadingEdgeStripEnd(0);
    p->ComputeLeadingEdgeStripEnd(1);
    p->ComputeTrailingEdges();
    p->ComputeSparGeometry();
    wxWindow* page = Open(*p, WizardPage::Holes);
    test::ClickButton(page, 1579);
    ASSERT_EQ(p->Alleggerimenti.GetSize(), 1);
    Type(page, 1582, "5");
    EXPECT_EQ(p->Alleggerimenti[0].x1_0, 10.0);
    // The model is corrected to 10 but the field keeps the typed 5. Rewriting it at each key would
    // get in the way of someone typing 50.
    EXPECT_EQ(TextOf(page, 1582), "5");
    Type(page, 1583, "400");
    // The far end is limited in the same way: 250 of root chord less the margin of 10.
    EXPECT_EQ(p->Alleggerimenti[0].x2_0, 240.0);
    SelectRows(page, { 0 });
    // The hand-made hole is removed first, so the holes counted after the box is checked can only
    // be generated ones.
    test::ClickButton(page, 1004);
    ASSERT_EQ(p->Alleggerimenti.GetSize(), 0);
    Check(page, 1117, true);
    EXPECT_GE(p->Alleggerimenti.GetSize(), 1);
    // While the holes are automatic, adding one and editing its position are both locked.
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1579)->IsEnabled());
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1582)->IsEnabled());
    Choose(page, 1553, 1);
    // A change of type must reach each generated hole, and the row count below shows that list and
    // model still agree.
    for (int i = 0; i < p->Alleggerimenti.GetSize(); ++i)
        EXPECT_EQ(p->Alleggerimenti[i].TipoSezione, 1);
    EXPECT_EQ(Rows(page), p->Alleggerimenti.GetSize());
    Photograph("pages_holes_ribbed.png");
}

TEST_F(EditPages, TheEdgeAndTabPagesStoreWhatTheyApplyAndBackRebuildsTheStages)
{
    auto p = Make<CPannello>();
    wxWindow* page = Open(*p, WizardPage::LeadingEdge);
    Radio(page, 1531);
    EXPECT_EQ(p->BETipo, 2);
    Type(page, 1536, "8");
    // Only one width was typed: without taper the tip, index 1, follows the root.
    EXPECT_EQ(p->BEWidth[1], 8.0);
    EXPECT_NEAR(p->BEAngolo[0], 45.0, 0.5);
    // Control 1540 is the strip's position, which opens only with manual positioning. Ids are
    // reused between pages: on the trailing edge page 1540 is a check box and 1538 a radio button.
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1540)->IsEnabled());
    Photograph("pages_leading_edge.png");

    // The stored edge shows as it is, not as the page's controls first stood.
    p->BUTipo = 2;
    // Set on the model before the page is first shown, so the page has to load these values and
    // not overwrite them with its own defaults.
    p->BUApplicaCoperturaInf = 0;
    page = Show(WizardPage::TrailingEdge);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1539)->GetValue());
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 1540)->GetValue());
    EXPECT_EQ(p->BUApplicaCoperturaSup, 1);
    EXPECT_EQ(p->BUApplicaCoperturaInf, 0);
    EXPECT_EQ(p->BULarghezzaCoperturaInf[0], 0.0); // a composite edge without it keeps no widths
    Radio(page, 1538);
    Type(page, 1524, "85");
    Type(page, 1519, "30");
    EXPECT_EQ(p->BUTLarghezza[0], 40.0); // nothing until "&Applica"
    test::ClickButton(page, 1026);
    // The typed 85 is limited to 70 when applied, while the width of 30 is taken as it is.
    EXPECT_EQ(p->BUTAngolo, 70.0);
    EXPECT_EQ(p->BUTLarghezza[0], 30.0);
    // Typed but not applied: Next must drop it, so the stored width is still 30 afterwards.
    Type(page, 1519, "20");
    Photograph("pages_trailing_edge.png");
    EXPECT_TRUE(m_wizard->GoNext());
    EXPECT_EQ(p->BUTLarghezza[0], 30.0);

    ASSERT_EQ(m_wizard->ActivePage()->Page(), WizardPage::Spars);
    test::ClickButton(m_wizard->ActivePage(), 1579);
    // Two steps forward, through the hole page to the tabs, each running the handlers of the page
    // it leaves.
    EXPECT_TRUE(m_wizard->GoNext());
    EXPECT_TRUE(m_wizard->GoNext());
    CPanelWizardPage* tabs = m_wizard->ActivePage();
    ASSERT_EQ(tabs->Page(), WizardPage::Tabs);
    page = tabs;
    // One tab behind the lowest point: only the rear tab is sized.
    Choose(page, 1305, 1);
    EXPECT_TRUE(Ctrl<wxWindow>(page, 1598)->IsEnabled());
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1600)->IsEnabled());
    EXPECT_FALSE(Ctrl<wxWindow>(page, 1597)->IsEnabled());
    Type(page, 1598, "15");
    EXPECT_EQ(p->TabWidthPost, 15.0);
    Photograph("pages_tabs.png");
    // Taken with one spar in the panel, to compare with the drawing once a second one is in.
    const int planform = p->PlanformDrawing.m_contours.GetSize();

    // Back to the spars, one more spar, forward again: the tab page shows it.
    EXPECT_TRUE(m_wizard->GoBack());
    EXPECT_TRUE(m_wizard->GoBack());
    ASSERT_EQ(m_wizard->ActivePage()->Page(), WizardPage::Spars);
    // Moves the values for the next spar to 55 before the add button is pressed.
    p->Spar.m_dPosX[0] = p->Spar.m_dPosX[1] = 55.0;
    test::ClickButton(m_wizard->ActivePage(), 1579);
    EXPECT_TRUE(m_wizard->GoNext());
    EXPECT_TRUE(m_wizard->GoNext());
    ASSERT_EQ(m_wizard->ActivePage()->Page(), WizardPage::Tabs);
    EXPECT_GT(p->PlanformDrawing.m_contours.GetSize(), planform);
    // The tab page is shown a second time here, and coming back must not reset the width typed on
    // the first visit.
    EXPECT_EQ(p->TabWidthPost, 15.0);
}

TEST_F(EditPages, ThePagesSaveWhatTheModelSavesWithTheSameValuesSetDirectly)
{
    auto p = Make<CPannello>();
    wxWindow* page = Open(*p, WizardPage::RibSpacing);
    Type(page, 1503, "11");
    Radio(page, 1299);
    Type(page, 1504, "40");
    Type(page, 1505, "2");
    Type(page, 1506, "4");
    test::ClickButton(page, 1026);
    page = Show(WizardPage::LeadingEdge);
    // Manual positioning comes before the position typed in 1540 below, the field that was
    // disabled without it.
    Check(page, 1533, true);
    Radio(page, 1530);
    Type(page, 1536, "12");
    Type(page, 1538, "6");
    Type(page, 1540, "7");
    page = Show(WizardPage::TrailingEdge);
    Radio(page, 1538);
    Type(page, 1519, "30");
    Type(page, 1524, "-90");
    // The trailing edge is the one strip that needs its button pressed; the fields of the leading
    // edge page act as they are typed.
    test::ClickButton(page, 1026);
    page = Show(WizardPage::Spars);
    // No spar exists yet, so the name goes to the values the next spar is made from. The second
    // panel does the same by setting Spar first and adding it afterwards.
    Type(page, 1002, "Anteriore");
    test::ClickButton(page, 1579);
    Choose(page, 1553, 1);
    Type(page, 1558, "9");
    Type(page, 1571, "1.5");
    page = Show(WizardPage::Holes);
    test::ClickButton(page, 1579);
    Type(page, 1583, "90");
    page = Show(WizardPage::Tabs);
    Choose(page, 1305, 2);
    Type(page, 1597, "7");
    Check(page, 1774, true);
    Type(page, 1602, "2.5");
    ASSERT_TRUE(p->SavePan());
    // Read at once and kept as bytes, for the comparison with the second panel's file at the end.
    const std::string saved = test::ReadFileBytes(p->GetPanFilePath());

    auto q = Make<CPannello>();
    q->NumCentine = 11;
    // Same order as on the page: an even spread first, then the manual run over it, since the run
    // changes the stations the spread laid out.
    SpreadRibsEvenly(*q);
    q->TipoSpaziatura = 1;
    ApplyManualSpacing(*q, 40.0, 2, 4);
    q->BETipo = 1;
    q->BEPosizionamentoManuale = 1;
    // Both ends are set by hand here, because on the page the tip follows the root when there is
    // no taper.
    q->BEWidth[0] = q->BEWidth[1] = 12.0;
    q->BEHeight[0] = q->BEHeight[1] = 6.0;
    q->BEXPos[0] = 7.0;
    q->BUTipo = 1;
    q->BUTLarghezza[0] = 30.0;
    q->BUTAngolo = -90.0;
    // Does for the model what the page's apply button does with the typed values.
    ApplyTrailingEdgeValues(*q);
    q->Spar.m_strNome = "Anteriore";
    q->Spar.m_nTipoSezione = 1;
    q->Spar.m_dHeight[0] = q->Spar.m_dHeight[1] = 9.0;
    q->Spar.m_dAngolo[0] = 1.5;
    q->Spars.Add(q->Spar);
    q->Allegg.Nome = "Senza nome";
    q->Allegg.x2_0 = 90.0;
    q->Alleggerimenti.AddCopy(q->Allegg);
    q->TabTipo = 2;
    q->TabElevazione = 7.0;
    q->TabApplicaDiedro = 1;
    q->TabDiedro = 2.5;
    // Both panels save into the same folder, so this one needs its own name or it would write over
    // the first file.
    q->m_strNome = "Atteso";
    ASSERT_TRUE(q->SavePan());
    std::string expected = test::ReadFileBytes(q->GetPanFilePath());
    const std::string from = "Atteso", to = "Prova";
    // The name is the one intended difference, so it is swapped back before comparing. The search
    // goes on after the inserted text and so cannot match inside it.
    for (size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size()))
        expected.replace(at, from.size(), to);
    // Compares whole files, so a field that a page changes without being asked to shows up as well
    // as one it fails to store.
    EXPECT_EQ(saved, expected);
}

} // namespace
} // namespace velmora
