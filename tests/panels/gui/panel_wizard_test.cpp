// The three panel wizards under the display, driven by control id over a real archive of public
// sections and a panels folder in a temporary program folder. A wizard walked through its pages
// saves the .pan file that the model saves with the same values set directly; every page is
// photographed once for a look (kept beside the build).
#include "page_driver.h"
#include "panels/template_page_rules.h"
#include "panels/ui/panel_wizard.h"
#include "panels/ui/wizard_pages.h"

#include "archive/ui/dial_scegli_profilo.h"

#include "cnc/cut_path.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "platform/process.h"
#include "platform/text_format.h"
#include "shared/section/archive_fixture.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/static_anteprima.h"
#include "../../shared/ui/wx_test_app.h"
#include "support/panel_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace velmora {
namespace {

using test::Check;
using test::Ctrl;
using test::Photograph;

namespace fs = std::filesystem;



void Type(wxWindow* page, int id, const std::string& text)
{
    Ctrl<wxTextCtrl>(page, id)->ChangeValue(wxString::FromUTF8(text));
}

std::string Text(wxWindow* page, int id)
{
    return Ctrl<wxTextCtrl>(page, id)->GetValue().utf8_string();
}


void Choose(wxWindow* page, int id, int index)
{
    auto* list = Ctrl<wxChoice>(page, id);
    list->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(list);
    e.SetInt(index);
    list->GetEventHandler()->ProcessEvent(e);
}

void ChooseText(wxWindow* page, int id, const std::string& text)
{
    const int i = Ctrl<wxChoice>(page, id)->FindString(wxString::FromUTF8(text));
    ASSERT_NE(i, wxNOT_FOUND) << text;
    Choose(page, id, i);
}

void Radio(wxWindow* page, int id)
{
    auto* r = Ctrl<wxRadioButton>(page, id);
    r->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(r);
    r->GetEventHandler()->ProcessEvent(e);
}

void Escape(wxWindow* w)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = WXK_ESCAPE;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// The values of the test panels that the pages built so far enter.
struct Values {
    std::string name;
    int planformType = 0;
    double tipWidth = 0.0;
    std::string root, tip;
    int interpolateTip = 1;
    int chordLine = 0;
};

class PanelWizard : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        fs::create_directories(Panels());
        for (const char* file : { "pyaero/NACA0012.txt", "aitorol78/NACA 0010.dat", "pyaero/clarky.dat" }) {
            CProfilo section;
            ASSERT_TRUE(section.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, false));
            ASSERT_TRUE(section.Save(-1, -1, &m_db));
            m_names.push_back(section.m_name);
        }
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        g_pUnitaMisura = &m_units;
        m_writer = std::make_unique<CDialGCode4Assi>();
        m_writer->SetUnits(&m_units);
        g_pGCode4Assi = m_writer.get();
        m_reporter.Clear();
    }
    void TearDown() override
    {
        g_pGCode4Assi = nullptr;
        g_pUnitaMisura = nullptr;
        ArchiveTest::TearDown();
    }
    fs::path Panels() const { return m_program.Path() / "Panels"; }

    std::unique_ptr<CPannelloBase> Make(PanelKind kind) const
    {
        std::unique_ptr<CPannelloBase> p;
        if (kind == PanelKind::Ribbed)
            p = std::make_unique<CPannello>();
        else if (kind == PanelKind::Foam)
            p = std::make_unique<CPannello_Pol>();
        else
            p = std::make_unique<CPannello_Pol_Cnc>();
        p->SetPanelsFolder(Panels());
        return p;
    }
    std::unique_ptr<CPanelWizard> Start(CPannelloBase& panel)
    {
        auto w = std::make_unique<CPanelWizard>(nullptr, panel);
        w->SetSize(1100, 800);
        w->StartModeless();
        return w;
    }

    // The general page's values of the test panels: a value off its default in every field.
    static void EnterGeneral(wxWindow* page, const Values& v, PanelKind kind)
    {
        Type(page, 1002, v.name);
        Type(page, 1342, "Ala di prova");
        if (kind != PanelKind::Cnc) {
            Choose(page, 1183, v.planformType);
            Type(page, 1500, "40.00");
            if (v.planformType)
                Type(page, 1500, StrFormat("%.2f", v.tipWidth));
        }
        Type(page, 1492, "800");
        Type(page, 1494, "300");
        if (!v.planformType)
            Type(page, 1496, "180");
        // The foam ellipse greys its incidences at 0.00.
        if (!(kind == PanelKind::Foam && v.planformType)) {
            Type(page, 1499, "1.5");
            Type(page, 1501, "-0.75");
        }
        Type(page, 1498, "30");
    }
    static void SetGeneral(CPannelloBase& p, const Values& v)
    {
        p.m_strNome = v.name;
        p.Descrizione = "Ala di prova";
        if (p.Kind() != PanelKind::Cnc) {
            p.TipoPianta = v.planformType;
            p.Terminale = v.planformType ? v.tipWidth : 40.0;
        }
        p.Lunghezza = 800.0;
        p.Corda0 = 300.0;
        if (!v.planformType)
            p.Corda1 = 180.0;
        const bool greyed = p.Kind() == PanelKind::Foam && v.planformType;
        p.Incidenza0 = greyed ? 0.0 : 1.5;
        p.Incidenza1 = greyed ? 0.0 : -0.75;
        p.Freccia = 30.0;
    }

    test::TempProgramFolder m_program;
    std::vector<std::string> m_names;
    CDialUnitaMisura m_units;
    std::unique_ptr<CDialGCode4Assi> m_writer;
};

WizardPage ActiveKind(CPanelWizard& wizard)
{
    return wizard.ActivePage()->Page();
}

// The button pressed until `page` is the active one, `each` shown every page on the way (not
// `page` itself); false when the wizard stops moving or the presses outnumber its pages.
bool WalkTo(CPanelWizard& wizard, WizardPage page, int button = kIdWizardNext,
    const std::function<void(CPanelWizardPage&)>& each = {})
{
    for (int i = 0; i <= wizard.PageCount(); ++i) {
        if (ActiveKind(wizard) == page)
            return true;
        if (each)
            each(*wizard.ActivePage());
        const int before = wizard.ActiveIndex();
        test::ClickButton(&wizard, button);
        if (wizard.ActiveIndex() == before)
            return false;
    }
    return false;
}

bool BackTo(CPanelWizard& wizard, WizardPage page)
{
    return WalkTo(wizard, page, kIdWizardBack);
}

// Enough presses of Next to reach the last page from any page: one per page. Next does
// nothing on the last page, so a script may carry more than it needs.
std::string NextSteps(PanelKind kind)
{
    std::string steps;
    for (size_t i = 0; i < WizardPageOrder(kind).size(); ++i)
        steps += "next;";
    return steps;
}

// The rib stations the rib spacing page sets, evenly spread as it does by default; the model
// gets them directly.
void SpreadRibs(CPannelloBase& panel)
{
    if (panel.Kind() != PanelKind::Ribbed)
        return;
    auto& p = static_cast<CPannello&>(panel);
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
}

// The entry of a list whose text begins with the format name, and its table row.
int RowOf(const CFormatiStampa& table, const std::string& entry)
{
    for (int i = 0; i < table.GetCount(); ++i)
        if (entry.rfind(table.GetName(i) + " (", 0) == 0)
            return i;
    return -1;
}

TEST_F(PanelWizard, EachWizardWalkedThroughItsPagesSavesWhatTheModelSaves)
{
    const std::vector<std::pair<PanelKind, Values>> cases {
        { PanelKind::Ribbed, { "Ala centinata", 0, 40.0, m_names[0], m_names[1], 0, 1 } },
        { PanelKind::Foam, { "Nucleo", 1, 60.0, m_names[0], m_names[1], 0, 0 } },
        { PanelKind::Cnc, { "Nucleo CNC", 0, 0.0, m_names[0], m_names[1], 1, 0 } },
    };
    const char* shot[3] = { "ribbed", "foam", "cnc" };
    for (const auto& [kind, v] : cases) {
        SCOPED_TRACE(v.name);
        auto panel = Make(kind);
        auto wizard = Start(*panel);
        ASSERT_EQ(ActiveKind(*wizard), WizardPage::General);
        ASSERT_EQ(wizard->GetPage(wizard->PageCount() - 1)->Page(), WizardPage::Last);
        EXPECT_EQ(wizard->GetTitle(), "Wizard");
        EXPECT_EQ(panel->m_nSampleCount, 100);
        wxWindow* general = wizard->ActivePage();
        EXPECT_EQ(wizard->WizardButtons(), unsigned(kButtonNext));
        EnterGeneral(general, v, kind);
        test::ClickButton(general, 1026);
        Photograph("panel-wizard-" + std::string(shot[int(kind)]) + "-general.png");
        ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections)) << ::testing::PrintToString(m_reporter.Ids());

        wxWindow* sections = wizard->ActivePage();
        EXPECT_EQ(wizard->WizardButtons(), unsigned(kButtonBack | kButtonNext));
        ChooseText(sections, 1513, v.root);
        ChooseText(sections, 1527, v.tip);
        if (kind != PanelKind::Cnc)
            Check(sections, 1515, v.interpolateTip != 0);
        if (kind == PanelKind::Ribbed)
            Check(sections, 1033, v.chordLine != 0);
        Photograph("panel-wizard-" + std::string(shot[int(kind)]) + "-sections.png");
        // The pages between the sections and the last one keep their defaults.
        const auto look = [&](CPanelWizardPage& page) {
            if (page.Page() == WizardPage::Sections)
                return;
            const CWizardPageEntry* e = FindWizardPage(kind, page.Page());
            Photograph("panel-wizard-" + std::string(shot[int(kind)]) + "-" + e->className + ".png");
        };
        ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last, kIdWizardNext, look))
            << ::testing::PrintToString(m_reporter.Ids());

        // The last page: the planform and the nose parts on the smallest standard format that
        // holds them, the middle sheets on the custom size 420 x 297 mm (CNC: its cut paths keep
        // the size the page gave them).
        wxWindow* last = wizard->ActivePage();
        EXPECT_EQ(wizard->WizardButtons(), unsigned(kButtonBack | kButtonFinish));
        std::string entries[3];
        for (auto [group, list, standard] : { std::tuple { 0, 1600, 1599 }, { 2, 1616, 1615 } }) {
            Radio(last, standard);
            Choose(last, list, 0);
            entries[group] = Ctrl<wxChoice>(last, list)->GetStringSelection().utf8_string();
        }
        if (kind != PanelKind::Cnc) {
            const bool ribbed = kind == PanelKind::Ribbed;
            Radio(last, ribbed ? 1607 : 1688);
            Choose(last, ribbed ? 1608 : 1689, 0);
            entries[1] = Ctrl<wxChoice>(last, ribbed ? 1608 : 1689)->GetStringSelection().utf8_string();
            Radio(last, ribbed ? 1609 : 1690);
            Type(last, ribbed ? 1610 : 1691, "420");
            Type(last, ribbed ? 1611 : 1692, "297");
        }
        Photograph("panel-wizard-" + std::string(shot[int(kind)]) + "-last.png");
        test::ClickButton(wizard.get(), kIdWizardFinish);
        EXPECT_EQ(wizard->GetResult(), kWizardFinished) << ::testing::PrintToString(m_reporter.Ids());
        EXPECT_FALSE(wizard->IsShown());
        wizard.reset();

        // The same values set directly on a new panel of the kind, saved by the model into a
        // folder of its own.
        auto model = Make(kind);
        const fs::path folder = m_program.Path() / ("modello-" + std::string(shot[int(kind)]));
        fs::create_directories(folder);
        model->SetPanelsFolder(folder);
        SetGeneral(*model, v);
        model->NomeProfilo0 = v.root;
        model->NomeProfilo1 = v.tip;
        if (kind != PanelKind::Cnc)
            model->Interpola[1] = v.interpolateTip;
        model->LineaCorda = v.chordLine;
        ASSERT_TRUE(model->ComputePlanform());
        const CFormatiStampa& table = model->FormatiStampa;
        for (int group : { 0, 2 }) {
            const int row = RowOf(table, entries[group]);
            ASSERT_GE(row, 0) << entries[group];
            model->Formati[group] = { 0, entries[group], table.GetXDim(row), table.GetYDim(row) };
        }
        if (kind != PanelKind::Cnc) {
            model->Formati[1] = { 1, entries[1], 420.0, 297.0 };
        } else {
            // The cut paths' sheet is as large as the path: the model measures its own.
            auto& cnc = static_cast<CPannello_Pol_Cnc&>(*model);
            // A new panel has no place in the machine yet: the block placement page centres it
            // between the carriages when it is shown.
            CentreUnplacedPanel(cnc);
            CPannello_Pol_Cnc copy;
            copy.CopyFrom(cnc);
            ASSERT_GE(GenerateCutPath(copy, *m_writer, nullptr, 1, 1), 0);
            ASSERT_TRUE(cnc.Recompute());
            cnc.BuildPlanformOutline(nullptr);
            cnc.ComputeMinimumFormats(m_writer->GetPathExtents());
            cnc.UpdateFormatDescriptions();
        }
        SpreadRibs(*model);
        ASSERT_TRUE(model->SavePan());
        const std::string saved = test::ReadFileBytes(Panels() / (v.name + ".pan"));
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(saved, test::ReadFileBytes(folder / (v.name + ".pan")));
    }
}

TEST_F(PanelWizard, EscapeAsksFirstAndACancelledWizardWritesNothing)
{
    auto panel = Make(PanelKind::Foam);
    auto wizard = Start(*panel);
    wxWindow* general = wizard->ActivePage();
    Type(general, 1002, "Deriva");
    Type(general, 1494, "280");
    m_reporter.QueueAnswer(Answer::No);
    Escape(wizard.get());
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { kMsgConfirmCancel });
    EXPECT_EQ(m_reporter.Messages()[0].text, "Ne sei sicuro ?");
    EXPECT_EQ(m_reporter.Messages()[0].kind, MessageKind::Question);
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_EQ(Text(general, 1002), "Deriva");
    EXPECT_EQ(Text(general, 1494), "280");
    // Forward to the sections, then cancelled with Yes: no file.
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections));
    m_reporter.QueueAnswer(Answer::Yes);
    test::ClickButton(wizard.get(), wxID_CANCEL);
    EXPECT_FALSE(wizard->IsShown());
    EXPECT_EQ(wizard->GetResult(), wxID_CANCEL);
    EXPECT_TRUE(fs::is_empty(Panels()));
}

TEST_F(PanelWizard, NextStaysOnAPageWhoseCheckFails)
{
    auto panel = Make(PanelKind::Ribbed);
    auto wizard = Start(*panel);
    wxWindow* general = wizard->ActivePage();
    test::ClickButton(wizard.get(), kIdWizardNext);
    EXPECT_EQ(ActiveKind(*wizard), WizardPage::General);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62795 });
    EXPECT_EQ(panel->m_nPreviewMode, 1);
    test::Flush();
    EXPECT_EQ(wxWindow::FindFocus(), general->FindWindow(1002));
    // An elliptical planform whose tip is too short: its message, and the page stays.
    m_reporter.Clear();
    Type(general, 1002, "Ala");
    Choose(general, 1183, 1);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(general, 1500)->IsShown());
    EXPECT_FALSE(Ctrl<wxTextCtrl>(general, 1496)->IsEnabled());
    EXPECT_EQ(Ctrl<wxStaticText>(general, 1495)->GetLabel(), "Freccia linea mediana :");
    Type(general, 1500, "20");
    test::ClickButton(wizard.get(), kIdWizardNext);
    EXPECT_EQ(ActiveKind(*wizard), WizardPage::General);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62797 });
    test::Flush();
    EXPECT_EQ(wxWindow::FindFocus(), general->FindWindow(1500));
    // 50 mm: the tip chord follows the ellipse and is shown in its disabled field.
    Type(general, 1500, "50");
    test::ClickButton(general, 1026);
    EXPECT_EQ(Text(general, 1496), "109.29");
    // The name of another panel's file is refused.
    test::WriteFileBytes(Panels() / "Ala.pan", "[Header]\r\nTipoPannello=1\r\n");
    m_reporter.Clear();
    test::ClickButton(wizard.get(), kIdWizardNext);
    EXPECT_EQ(ActiveKind(*wizard), WizardPage::General);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62796 });
    Type(general, 1002, "Ala nuova");
    test::ClickButton(wizard.get(), kIdWizardNext);
    EXPECT_EQ(ActiveKind(*wizard), WizardPage::RibSpacing);
}

TEST_F(PanelWizard, TheFoamEllipseZeroesAndGreysTheIncidences)
{
    auto panel = Make(PanelKind::Foam);
    auto wizard = Start(*panel);
    wxWindow* general = wizard->ActivePage();
    Type(general, 1499, "2");
    Choose(general, 1183, 1);
    EXPECT_EQ(Text(general, 1499), "0.00");
    EXPECT_FALSE(Ctrl<wxTextCtrl>(general, 1499)->IsEnabled());
    Type(general, 1494, "300");
    Type(general, 1498, "200");
    Type(general, 1500, "20");
    test::ClickButton(general, 1026);
    EXPECT_EQ(Text(general, 1498), "150.00");
    Choose(general, 1183, 0);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(general, 1499)->IsEnabled());
    EXPECT_EQ(Text(general, 1499), "0.00");
}

TEST_F(PanelWizard, BackThenNextRebuildsThePreviewsFromThePanel)
{
    auto panel = Make(PanelKind::Ribbed);
    auto wizard = Start(*panel);
    Type(wizard->ActivePage(), 1002, "Ala");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections));
    wxWindow* sections = wizard->ActivePage();
    // The tip rib shown, then a change of the root: the preview goes to the root rib.
    Radio(sections, 1512);
    EXPECT_EQ(static_cast<CPannelloProf*>(wizard->ActivePage())->m_view.m_preview->m_pItem, &panel->RibDrawing[1]);
    ASSERT_NE(panel->NomeProfilo0, m_names[0]);
    ChooseText(sections, 1513, m_names[0]);
    EXPECT_EQ(static_cast<CPannelloProf*>(wizard->ActivePage())->m_view.m_preview->m_pItem, &panel->RibDrawing[0]);
    EXPECT_NEAR(panel->RibDrawing[0].m_contours.m_extents.Width(), 350.0, 1.0);
    ASSERT_TRUE(BackTo(*wizard, WizardPage::General));
    EXPECT_EQ(panel->m_nPreviewMode, -1);
    Type(wizard->ActivePage(), 1494, "420");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections));
    EXPECT_NEAR(panel->RibDrawing[0].m_contours.m_extents.Width(), 420.0, 1.0);
    EXPECT_EQ(panel->NomeProfilo0, m_names[0]) << "the choice kept";
}

TEST_F(PanelWizard, FinishStaysOnTheLastPageWhenTheSaveIsRefused)
{
    auto panel = Make(PanelKind::Foam);
    auto wizard = Start(*panel);
    Type(wizard->ActivePage(), 1002, "Nucleo");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    wxWindow* last = wizard->ActivePage();
    Radio(last, 1690);
    Type(last, 1691, "500");
    Type(last, 1692, "350");
    panel->SetSaveFailureHookForTests([](CPannelloBase::SaveStep s) { return s == CPannelloBase::SaveStep::Write; });
    m_reporter.Clear();
    test::ClickButton(wizard.get(), kIdWizardFinish);
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_EQ(ActiveKind(*wizard), WizardPage::Last);
    EXPECT_EQ(wizard->GetResult(), wxID_NONE);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64805 });
    EXPECT_TRUE(fs::is_empty(Panels()));
    EXPECT_EQ(Text(last, 1691), "500");
    EXPECT_EQ(panel->Formati[1].Dx, 500.0);
    panel->SetSaveFailureHookForTests({});
    test::ClickButton(wizard.get(), kIdWizardFinish);
    EXPECT_EQ(wizard->GetResult(), kWizardFinished);
    CPannello_Pol back;
    back.SetPanelsFolder(Panels());
    back.m_strNome = "Nucleo";
    ASSERT_TRUE(back.LoadPan());
    EXPECT_EQ(back.Formati[1].Dx, 500.0);
    EXPECT_EQ(back.Formati[1].Dy, 350.0);
}

TEST_F(PanelWizard, TheLastPageShowsTheMinimumAndTheFormatsThatHoldIt)
{
    auto panel = Make(PanelKind::Ribbed);
    auto wizard = Start(*panel);
    Type(wizard->ActivePage(), 1002, "Ala");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    wxWindow* last = wizard->ActivePage();
    auto& p = static_cast<CPannello&>(*panel);
    // A new panel: planform and ribs in the custom size at the minimum, nose ribs on the
    // smallest standard format that holds them.
    EXPECT_TRUE(Ctrl<wxRadioButton>(last, 1601)->GetValue());
    EXPECT_TRUE(Ctrl<wxRadioButton>(last, 1609)->GetValue());
    EXPECT_TRUE(Ctrl<wxRadioButton>(last, 1615)->GetValue());
    EXPECT_EQ(Ctrl<wxStaticText>(last, 1606)->GetLabel().utf8_string(),
        StrFormat("%.0lf x %.0lf mm", p.MinFormat[1][0], p.MinFormat[1][1]));
    EXPECT_EQ(p.Formati[0].Dx, p.MinFormat[0][0]);
    const std::string smallest = p.FormatiStampa.GetSmallestFitting(p.MinFormat[2][0], p.MinFormat[2][1]);
    EXPECT_EQ(Ctrl<wxChoice>(last, 1616)->GetStringSelection().utf8_string().rfind(smallest + " (", 0), 0u);
    EXPECT_FALSE(Ctrl<wxTextCtrl>(last, 1618)->IsEnabled());
    // Every listed format holds the minimum.
    auto* list = Ctrl<wxChoice>(last, 1600);
    ASSERT_GT(list->GetCount(), 0u);
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        const int row = RowOf(p.FormatiStampa, list->GetString(i).utf8_string());
        ASSERT_GE(row, 0);
        EXPECT_GE(p.FormatiStampa.GetXDim(row), p.MinFormat[0][0]);
        EXPECT_GE(p.FormatiStampa.GetYDim(row), p.MinFormat[0][1]);
    }
    // A list entry writes its size into the disabled custom edits; the custom size starts there.
    Radio(last, 1599);
    Choose(last, 1600, 0);
    const int row = RowOf(p.FormatiStampa, list->GetString(0).utf8_string());
    EXPECT_EQ(Text(last, 1602), StrFormat("%.2f", p.FormatiStampa.GetXDim(row)));
    EXPECT_FALSE(Ctrl<wxTextCtrl>(last, 1602)->IsEnabled());
    Radio(last, 1601);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(last, 1602)->IsEnabled());
    EXPECT_EQ(p.Formati[0].Dx, p.FormatiStampa.GetXDim(row));
    // "Formato minimo" in the custom size: the minimum again.
    test::ClickButton(last, 1605);
    EXPECT_EQ(p.Formati[0].Dx, p.MinFormat[0][0]);
}

TEST_F(PanelWizard, ASectionMissingFromTheArchiveIsReportedOnce)
{
    auto panel = Make(PanelKind::Foam);
    panel->m_strNome = "Vecchio";
    panel->NomeProfilo0 = "Cancellato";
    panel->NomeProfilo1 = m_names[1];
    auto wizard = Start(*panel);
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62853 });
    EXPECT_NE(m_reporter.Messages()[0].text.find("'Cancellato'"), std::string::npos);
    // The first archive entry takes its place.
    EXPECT_EQ(panel->NomeProfilo0, Ctrl<wxChoice>(wizard->ActivePage(), 1513)->GetString(0).utf8_string());
    test::ClickButton(wizard.get(), kIdWizardBack);
    test::ClickButton(wizard.get(), kIdWizardNext);
    EXPECT_EQ(m_reporter.Count(), 1u);
}

TEST_F(PanelWizard, TheCncPageListsTheWarningsAndACancelledSettingsDialogStartsNothing)
{
    // A panel whose block and machine values (of pages still to come) put it well inside the
    // machine: no warning.
    auto panel = Make(PanelKind::Cnc);
    auto& p = static_cast<CPannello_Pol_Cnc&>(*panel);
    p.m_strNome = "Lungo";
    p.NomeProfilo0 = p.NomeProfilo1 = m_names[0];
    p.Corda0 = 250.0;
    p.Corda1 = 150.0;
    p.Lunghezza = 800.0;
    p.Freccia = 20.0;
    p.DimaD[0] = p.DimaD[1] = 100.0;
    p.DimaT = 50.0;
    p.DimaH[0] = p.DimaH[1] = 25.0;
    p.ModoKerf = 1;
    auto wizard = Start(*panel);
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_EQ(Text(wizard->ActivePage(), 1782), "Tutto Ok");
    ASSERT_TRUE(BackTo(*wizard, WizardPage::General));
    Type(wizard->ActivePage(), 1492, "1500");
    Type(wizard->ActivePage(), 1494, "700");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    wxWindow* last = wizard->ActivePage();
    // Longer than the carriages are apart (1000 mm): the placement warnings, each on its own.
    const std::string text = Text(last, 1782);
    EXPECT_EQ(text.rfind("* ", 0), 0u) << text;
    EXPECT_NE(text.find("Pannello troppo lungo per questa distanza carrelli\n\n"), std::string::npos) << text;
    const auto* scratch = static_cast<CPannelloLast*>(wizard->ActivePage())->m_scratch.get();
    ASSERT_NE(scratch, nullptr);
    ASSERT_GE(scratch->Warnings.size(), 2u);
    std::string expected;
    for (const std::string& w : scratch->Warnings)
        expected += "* " + w + "\n\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(scratch->m_strNome, CPannelloBase::kReservedName) << "never saved under the panel's name";
    test::WhenIdle([] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal()) {
                Photograph("panel-wizard-cnc-gcode-settings.png");
                test::ClickButton(d, wxID_CANCEL);
            }
    });
    test::ClickButton(last, 1781);
    EXPECT_TRUE(RunningChildren("brasko").empty());
    EXPECT_EQ(Text(last, 1782), text);
    EXPECT_TRUE(fs::is_empty(Panels()));
}

CPanelWizard* ModalWizard()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPanelWizard*>(w); d && d->IsModal())
            return d;
    return nullptr;
}

TEST_F(PanelWizard, TheArchiveRunsTheWizardModallyAndLearnsWhetherItWasSaved)
{
    // A new panel: every default again, whatever the object held.
    auto panel = Make(PanelKind::Cnc);
    panel->m_strNome = "Vecchio nome";
    panel->Corda0 = 999.0;
    int samplesWhileRunning = 0;
    test::WhenIdle([&] {
        CPanelWizard* w = ModalWizard();
        ASSERT_NE(w, nullptr);
        samplesWhileRunning = w->Panel().m_nSampleCount;
        EXPECT_EQ(Text(w->ActivePage(), 1002), "");
        EXPECT_EQ(Text(w->ActivePage(), 1494), "350.00");
        Type(w->ActivePage(), 1002, "Modale");
        ASSERT_TRUE(WalkTo(*w, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
        test::ClickButton(w, kIdWizardFinish);
    });
    const int before = panel->m_nSampleCount;
    EXPECT_TRUE(RunWizardForArchive(nullptr, *panel, true));
    EXPECT_EQ(samplesWhileRunning, 100);
    EXPECT_EQ(panel->m_nSampleCount, before);
    EXPECT_TRUE(fs::exists(Panels() / "Modale.pan"));
    // Loaded again and cancelled: nothing changes on disk.
    auto again = Make(PanelKind::Cnc);
    again->m_strNome = "Modale";
    ASSERT_TRUE(again->LoadPan());
    const std::string bytes = test::ReadFileBytes(Panels() / "Modale.pan");
    test::WhenIdle([&] {
        CPanelWizard* w = ModalWizard();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Text(w->ActivePage(), 1002), "Modale");
        Type(w->ActivePage(), 1494, "123");
        test::ClickButton(w, kIdWizardNext);
        m_reporter.QueueAnswer(Answer::Yes);
        Escape(w);
    });
    EXPECT_FALSE(RunWizardForArchive(nullptr, *again, false));
    EXPECT_EQ(test::ReadFileBytes(Panels() / "Modale.pan"), bytes);
}

TEST_F(PanelWizard, TheSectionPageFollowsItsControlsWithItsPreview)
{
    auto panel = Make(PanelKind::Ribbed);
    auto wizard = Start(*panel);
    Type(wizard->ActivePage(), 1002, "Ala");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Sections));
    wxWindow* page = wizard->ActivePage();
    const auto shown = [&] {
        return static_cast<CPannelloProf*>(wizard->ActivePage())->m_view.m_preview->m_pItem;
    };
    // A new panel takes the alphabetically first archive section at both ends, unasked.
    const std::string first = Ctrl<wxChoice>(page, 1513)->GetString(0).utf8_string();
    EXPECT_EQ(panel->NomeProfilo0, first);
    EXPECT_EQ(panel->NomeProfilo1, first);
    EXPECT_EQ(shown(), &panel->RibDrawing[0]);
    // The chord line while the planform is shown goes to the root rib; on the tip it stays.
    Radio(page, 1510);
    EXPECT_EQ(shown(), &panel->PlanformDrawing);
    Check(page, 1033, true);
    EXPECT_EQ(shown(), &panel->RibDrawing[0]);
    EXPECT_EQ(panel->RibDrawing[0].m_contours.GetSize(), 2) << "outline and chord line";
    Radio(page, 1512);
    Check(page, 1033, false);
    EXPECT_EQ(shown(), &panel->RibDrawing[1]);
    // The root without interpolation: the section's own points, not the 100 of the wizard.
    const int smoothed = panel->SectionOutline[0].GetSize();
    Check(page, 1514, false);
    EXPECT_EQ(panel->Interpola[0], 0);
    EXPECT_NE(panel->SectionOutline[0].GetSize(), smoothed);
    EXPECT_EQ(shown(), &panel->RibDrawing[0]);
    // The picker for the tip: its choice is selected in the tip list, loaded and shown.
    ASSERT_NE(panel->NomeProfilo1, m_names[0]);
    test::WhenIdle([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CDialScegliProfilo*>(w); d && d->IsModal()) {
                d->Browser().ShowSection(m_names[0]);
                test::Flush();
                Photograph("panel-wizard-section-picker.png");
                test::ClickButton(d, wxID_OK);
            }
    });
    test::ClickButton(page, 1140);
    EXPECT_EQ(Ctrl<wxChoice>(page, 1527)->GetStringSelection().utf8_string(), m_names[0]);
    EXPECT_EQ(panel->NomeProfilo1, m_names[0]);
    EXPECT_EQ(panel->Sections[1].m_name, m_names[0]);
    EXPECT_EQ(shown(), &panel->RibDrawing[1]);
}

// One "[name]" block of a .pan file's text, up to the next block.
std::string PanBlock(const std::string& text, const std::string& name)
{
    const size_t start = text.find("[" + name + "]\n");
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find("\n[", start) - start);
}

// The test panels of every kind saved by the model, then walked in the wizard through every page
// and finished: the general, section and rib spacing values are those of the file, the formats as
// the last page shows them aside. (The foam ellipse keeps the incidences of its file: only a change
// to the ellipse sets them to 0.) The other pages bring the values of the file in line with what
// they show (automatic holes drawn again, values as their boxes hold them); walked a second time,
// the panel they left is saved unchanged.
TEST_F(PanelWizard, AnEditedPanelWalkedThroughEveryPageKeepsItsValues)
{
    for (PanelKind kind : { PanelKind::Ribbed, PanelKind::Foam, PanelKind::Cnc }) {
        auto original = Make(kind);
        if (kind == PanelKind::Ribbed)
            test::FillRibbedPanel(static_cast<CPannello&>(*original));
        else if (kind == PanelKind::Foam)
            test::FillFoamPanel(static_cast<CPannello_Pol&>(*original));
        else
            test::FillCncPanel(static_cast<CPannello_Pol_Cnc&>(*original));
        original->NomeProfilo0 = m_names[0];
        original->NomeProfilo1 = m_names[1];
        const std::string name = original->m_strNome;
        SCOPED_TRACE(name);
        ASSERT_TRUE(original->SavePan());
        const fs::path folder = m_program.Path() / ("prima-" + name);
        fs::create_directories(folder);
        fs::copy_file(Panels() / (name + ".pan"), folder / (name + ".pan"));

        const auto walk = [&] {
            auto edited = Make(kind);
            edited->m_strNome = name;
            ASSERT_TRUE(edited->LoadPan());
            auto wizard = Start(*edited);
            ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
            test::ClickButton(wizard.get(), kIdWizardFinish);
            ASSERT_EQ(wizard->GetResult(), kWizardFinished) << ::testing::PrintToString(m_reporter.Ids());
        };
        walk();
        const std::string once = test::ReadFileBytes(Panels() / (name + ".pan"));
        walk();
        EXPECT_EQ(test::ReadFileBytes(Panels() / (name + ".pan")), once) << "the second walk changed the file";

        auto saved = Make(kind);
        saved->m_strNome = name;
        ASSERT_TRUE(saved->LoadPan());
        auto expected = Make(kind);
        expected->SetPanelsFolder(folder);
        expected->m_strNome = name;
        ASSERT_TRUE(expected->LoadPan());
        for (int k = 0; k < 3; ++k)
            expected->Formati[k] = saved->Formati[k];
        ASSERT_TRUE(expected->SavePan());
        const std::string kept = test::ReadFileBytes(folder / (name + ".pan"));
        for (const char* block : { "Header", "Gen", "Prof", "Spaz" })
            EXPECT_EQ(PanBlock(once, block), PanBlock(kept, block)) << block;
        EXPECT_FALSE(PanBlock(once, "Gen").empty());
        EXPECT_EQ(PanBlock(once, "Spaz").empty(), kind != PanelKind::Ribbed);
    }
    // Renamed on the general page: the file of the new name, the old one gone.
    auto panel = Make(PanelKind::Ribbed);
    panel->m_strNome = "Ala centinata";
    ASSERT_TRUE(panel->LoadPan());
    auto wizard = Start(*panel);
    Type(wizard->ActivePage(), 1002, "Ala rinominata");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    test::ClickButton(wizard.get(), kIdWizardFinish);
    EXPECT_EQ(wizard->GetResult(), kWizardFinished);
    EXPECT_TRUE(fs::exists(Panels() / "Ala rinominata.pan"));
    EXPECT_FALSE(fs::exists(Panels() / "Ala centinata.pan"));
}

TEST_F(PanelWizard, InInchesThePagesShowAndTakeInches)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    auto panel = Make(PanelKind::Ribbed);
    auto wizard = Start(*panel);
    wxWindow* general = wizard->ActivePage();
    EXPECT_EQ(Ctrl<wxStaticText>(general, 1299)->GetLabel(), "in");
    EXPECT_EQ(Text(general, 1492), "39.370");
    Type(general, 1002, "Ala");
    Choose(general, 1183, 1);
    Type(general, 1500, "0.787"); // 20 mm
    test::ClickButton(wizard.get(), kIdWizardNext);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62797 });
    EXPECT_EQ(m_reporter.Messages()[0].text, "Impostare un valore di almeno 0.98 in per il terminale.");
    Type(general, 1500, "1");
    ASSERT_TRUE(WalkTo(*wizard, WizardPage::Last)) << ::testing::PrintToString(m_reporter.Ids());
    wxWindow* last = wizard->ActivePage();
    auto& p = static_cast<CPannello&>(*panel);
    EXPECT_EQ(Ctrl<wxStaticText>(last, 1598)->GetLabel().utf8_string(),
        StrFormat("%.2lf x %.2lf inches", p.MinFormat[0][0] / 25.4, p.MinFormat[0][1] / 25.4));
    EXPECT_NE(Ctrl<wxChoice>(last, 1600)->GetString(0).Find(" inches)"), wxNOT_FOUND);
    EXPECT_NEAR(p.Terminale, 25.4, 1e-9) << "taken in millimetres";
}

TEST_F(PanelWizard, AScriptedRunPlaysItsStepsAsTheUserWould)
{
    // The general page, then the sections, then Next to the last page over the pages between.
    ASSERT_TRUE(SetPanelWizardTestScript("1002=Scriptato;1494=280;next;1527=" + m_names[2] + ";1515=0;"
        + NextSteps(PanelKind::Foam) + "1601=1;1602=900;1603=700;finish"));
    auto panel = Make(PanelKind::Foam);
    const bool saved = RunWizardForArchive(nullptr, *panel, true);
    SetPanelWizardTestScript("");
    ASSERT_TRUE(saved) << ::testing::PrintToString(m_reporter.Ids());
    CPannello_Pol back;
    back.SetPanelsFolder(Panels());
    back.m_strNome = "Scriptato";
    ASSERT_TRUE(back.LoadPan());
    EXPECT_EQ(back.Corda0, 280.0);
    EXPECT_EQ(back.NomeProfilo1, m_names[2]);
    EXPECT_EQ(back.Interpola[1], 0);
    EXPECT_EQ(back.Formati[0].Tipo, 1);
    EXPECT_EQ(back.Formati[0].Dx, 900.0);
    EXPECT_EQ(back.Formati[0].Dy, 700.0);
}

} // namespace
} // namespace velmora
