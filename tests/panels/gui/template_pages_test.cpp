// The sheeting, ramp, block placement and edge-cut pages of the foam and CNC wizards under the
// display, each driven by control id on panels of public sections from a real archive; every page
// photographed once for a look (kept beside the build).
#include "page_driver.h"
#include "panels/ui/cnc_block_pages.h"
#include "panels/ui/panel_wizard.h"
#include "panels/ui/sheeting_pages.h"
#include "panels/ui/template_pages.h"
#include "panels/panel_settings.h"

#include "platform/process.h"
#include "platform/string_table.h"
#include "shared/ui/static_anteprima.h"
#include "shared/section/archive_fixture.h"
#include "shared/settings/unita_misura.h"
#include "../../shared/ui/wx_test_app.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace velmora {
namespace {

using test::Check;
using test::Ctrl;
using test::Photograph;



// Typing: the text changes and the box's handlers run.
void Type(wxWindow* page, int id, const std::string& text)
{
    // SetValue sends the text event, which ChangeValue would not, so the page's handlers have
    // finished when this returns. No focus event goes with it; a test that needs the box to be
    // left must send one itself.
    Ctrl<wxTextCtrl>(page, id)->SetValue(wxString::FromUTF8(text));
}

// ToCDouble reads a decimal point whatever the user's locale is. The NaN start matters when
// nothing is stored in v: it equals no number, so the caller's comparison fails instead of passing
// on a leftover zero.
double BoxValue(wxWindow* page, int id)
{
    double v = NAN;
    Ctrl<wxTextCtrl>(page, id)->GetValue().ToCDouble(&v);
    return v;
}


// SetValue on a radio button sends no event, so the handler is reached by an event built by hand.
// It also runs when the button is already selected, which the type page test uses to choose the
// same drawing twice.
void Radio(wxWindow* page, int id)
{
    auto* r = Ctrl<wxRadioButton>(page, id);
    r->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(r);
    r->GetEventHandler()->ProcessEvent(e);
}

// Fixture with two prepared panels, a CNC one and a foam one, each behind its own wizard. Pages
// edit the panel given to their wizard, so a test types into a control and reads the result back
// from m_panel or m_foam.
class TemplatePages : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the sections below are saved into its m_db.
        ArchiveTest::SetUp();
        std::filesystem::create_directories(m_program.Path() / "Panels");
        for (const char* file : { "pyaero/NACA0012.txt", "pyaero/clarky.dat" }) {
            CProfilo section;
            ASSERT_TRUE(section.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, false));
            // The name is taken after the save, and the order of the list counts: Prepare uses
            // entry 0 for the root and entry 1 for the tip.
            ASSERT_TRUE(section.Save(-1, -1, &m_db));
            m_names.push_back(section.m_name);
        }
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        // The global points at a member of the fixture, so it is set before a panel is prepared or
        // a page built, and TearDown clears it before m_units goes away.
        g_pUnitaMisura = &m_units;
        m_panel.Freccia = 40.0;
        m_panel.Incidenza0 = 2.0;
        m_panel.DistanzaCarrelli = 1000.0;
        Prepare(m_panel, "Blocco");
        m_wizard = std::make_unique<CPanelWizard>(nullptr, m_panel);
        Prepare(m_foam, "Nucleo");
        m_foamWizard = std::make_unique<CPanelWizard>(nullptr, m_foam);
        m_frame = new wxFrame(nullptr, wxID_ANY, "Pagina", wxDefaultPosition, wxSize(1100, 760));
        // Whatever was reported during preparation is dropped, so the message counts and ids
        // checked in a test come from its page alone.
        m_reporter.Clear();
    }
    // 800 mm long, 300 mm at the root and (straight) 200 mm at the tip, sections of the archive, its
    // planform drawn as the general page leaves it; every stage rebuilt on the first page shown.
    void Prepare(CPannelloSchiuma& p, const std::string& name)
    {
        p.SetPanelsFolder(m_program.Path() / "Panels");
        p.m_strNome = name;
        p.Lunghezza = 800.0;
        p.Corda0 = 300.0;
        // Only planform type 0 gets the 200 mm tip here. The correction test passes a panel of
        // type 1, whose tip chord is left alone.
        if (p.TipoPianta == 0)
            p.Corda1 = 200.0;
        p.NomeProfilo0 = m_names[0];
        p.NomeProfilo1 = m_names[1];
        // The order is fixed: the planform is computed from the chords and sections just set, then
        // the rest is recomputed, and only then is the drawing built from the results.
        ASSERT_TRUE(p.ComputePlanform());
        ASSERT_TRUE(p.Recompute());
        p.BuildPlanformDrawing();
        // A mode of -1 marks the earlier stages as not yet rebuilt; activating the type page, for
        // example, brings it to 0.
        p.m_nPreviewMode = -1;
    }
    void TearDown() override
    {
        // Destroy on a top-level window only schedules the deletion, so the flush has to follow
        // for the frame and its page to be really gone. The page was built on a wizard, hence the
        // wizards are released afterwards.
        m_frame->Destroy();
        test::Flush();
        m_wizard.reset();
        m_foamWizard.reset();
        g_pUnitaMisura = nullptr;
        ArchiveTest::TearDown();
    }
    // The page in a window of its own, first shown and activated as the wizard does.
    template <class Page>
    Page* Show(CPanelWizard* wizard = nullptr)
    {
        // The page becomes a child of m_frame, which deletes it; tests keep the plain pointer and
        // must not delete it. Without an argument the page works on the CNC panel's wizard.
        auto* page = new Page(wizard ? *wizard : *m_wizard);
        page->Create(m_frame);
        page->BuildControls();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        // Initialisation needs the controls made by BuildControls, and activation comes last
        // because it fills and enables them from the panel. EXPECT is used since ASSERT cannot
        // return from a function that yields a value.
        page->OnInitDialog();
        EXPECT_TRUE(page->OnSetActive());
        return page;
    }

    test::TempProgramFolder m_program;
    test::RecordingReporter m_reporter;
    std::vector<std::string> m_names;
    CDialUnitaMisura m_units;
    // Each panel is declared before its wizard, so that it is destroyed after it.
    CPannello_Pol_Cnc m_panel;
    std::unique_ptr<CPanelWizard> m_wizard;
    CPannello_Pol m_foam;
    std::unique_ptr<CPanelWizard> m_foamWizard;
    wxFrame* m_frame = nullptr;
};

TEST_F(TemplatePages, TheTypePageShowsThePictureOfTheChosenTypeAndWarnsOfIncidence)
{
    // Both angles stay under 0.01 in size, so the warning 1703 is hidden at first. Setting the tip
    // to -0.01 later brings it up, which shows that the sign does not matter and that 0.01 itself
    // already counts.
    m_foam.Incidenza0 = 0.005;
    m_foam.Incidenza1 = -0.009;
    auto* page = Show<CPannelloTipoDima_Pol>(m_foamWizard.get());
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1650)->GetValue());
    EXPECT_TRUE(page->FindWindow(1654)->IsShown());
    EXPECT_FALSE(page->FindWindow(1655)->IsShown());
    EXPECT_FALSE(page->FindWindow(1703)->IsShown());
    const wxString advice = Ctrl<wxTextCtrl>(page, 1021)->GetValue();
    EXPECT_TRUE(advice.StartsWith("I miei consigli:\r\n")) << advice;
    Photograph("foam-template-type-0.png");

    Radio(page, 1651);
    EXPECT_EQ(m_foam.DimaTipo, 1);
    EXPECT_FALSE(page->FindWindow(1654)->IsShown());
    EXPECT_TRUE(page->FindWindow(1655)->IsShown());
    // The value is changed behind the page's back, so the page has to be activated again to notice
    // it. The same step shows that the chosen type survives a return to the page.
    m_foam.Incidenza1 = -0.01;
    EXPECT_TRUE(page->OnSetActive());
    EXPECT_TRUE(page->FindWindow(1703)->IsShown());
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1651)->GetValue());
    Photograph("foam-template-type-1.png");
    Radio(page, 1650);
    EXPECT_EQ(m_foam.DimaTipo, 0);

    // Another drawing refits the view; the same one again keeps the user's zoom.
    auto* preview = Ctrl<CStaticAnteprima>(page, 1490);
    Radio(page, 1511);
    EXPECT_EQ(preview->m_pItem, &m_foam.RibDrawing[0]);
    // Clearing m_bFit stands in for a user who has zoomed. Had the second choice of the same
    // drawing refitted the view, the flag would be true again.
    preview->m_bFit = false;
    Radio(page, 1511);
    EXPECT_FALSE(preview->m_bFit);
    Radio(page, 1510);
    EXPECT_EQ(preview->m_pItem, &m_foam.PlanformDrawing);

    // Back from the placement page: its templates beside the planform are gone again, the
    // hole stage rebuilt before it became the base.
    const int stage = m_foam.PlanformDrawing.m_contours.GetSize();
    m_foam.DrawPlanformTemplates(nullptr);
    // This guards the checks that follow: if the templates added no contour, finding the old count
    // again would prove nothing.
    ASSERT_GT(m_foam.PlanformDrawing.m_contours.GetSize(), stage);
    m_foam.m_nPreviewMode = -1;
    EXPECT_TRUE(page->OnSetActive());
    EXPECT_EQ(m_foam.m_nPreviewMode, 0);
    EXPECT_EQ(m_foam.PlanformDrawing.m_contours.GetSize(), stage);
    EXPECT_EQ(m_foam.PlanformBase.m_contours.GetSize(), stage);
}

TEST_F(TemplatePages, ThePlacementPageCouplesTheDistancesToTheCarriagesAsTheyAreTyped)
{
    // A negative distance is the mark of a panel that has not been placed; the page replaces it
    // when first shown.
    ASSERT_LT(m_panel.DimaD[0], 0.0);
    auto* page = Show<CPannelloDimDima_Pol_Cnc>();
    // An unplaced panel is centred: (1000 - 800) / 2 on each side.
    EXPECT_DOUBLE_EQ(m_panel.DimaD[0], 100.0);
    EXPECT_DOUBLE_EQ(BoxValue(page, 1661), 100.0);
    EXPECT_EQ(Ctrl<wxStaticText>(page, 1777)->GetLabel(), "1000.000 mm");

    // The two distances share what the panel leaves free, 1000 - 800 = 200 mm. Typing 150 in one
    // box leaves 50 for the other, and typing 20 in the second sets the first to 180.
    Type(page, 1660, "150");
    EXPECT_DOUBLE_EQ(m_panel.DimaD[1], 50.0);
    EXPECT_DOUBLE_EQ(BoxValue(page, 1661), 50.0);
    EXPECT_EQ(Ctrl<wxTextCtrl>(page, 1660)->GetValue(), "150"); // the box typed in keeps its text
    Type(page, 1661, "20");
    EXPECT_DOUBLE_EQ(m_panel.DimaD[0], 180.0);
    EXPECT_DOUBLE_EQ(BoxValue(page, 1660), 180.0);
    // The turned sections carry the block under them, the planform the machine.
    EXPECT_GT(m_panel.RibDrawing[0].m_contours.GetSize(), 1);
    EXPECT_GT(m_panel.PlanformDrawing.m_contours.GetSize(), 0);
    EXPECT_FALSE(page->m_bPlacementError) << page->m_strPlacement;
    Photograph("cnc-block-placement.png");

    // Out of the machine: warned, then asked; No keeps the page.
    Type(page, 1660, "-5");
    EXPECT_TRUE(page->m_bPlacementError);
    // The machine preview lists the warning under the wire's lead-in shift.
    std::vector<std::string> labels;
    for (int i = 0; i < m_panel.PlanformDrawing.m_labels.GetSize(); ++i)
        labels.push_back(m_panel.PlanformDrawing.m_labels.GetAt(i)->m_strText);
    char dx[64];
    // The expected label is composed from the panel's own values after the page has drawn, with
    // three decimals, because the search below compares whole strings.
    std::snprintf(dx, sizeof dx, "Dx = %.3f mm", m_panel.PlacementShift + m_panel.m_InOutLen);
    EXPECT_NE(std::find(labels.begin(), labels.end(), dx), labels.end()) << dx;
    EXPECT_NE(std::find(labels.begin(), labels.end(), LoadString(62952)), labels.end());
    // Fitted to the drawing, the preview shows every line of it.
    const CViewExtents& e = m_panel.PlanformDrawing.m_contours.m_extents;
    for (int i = 0; i < m_panel.PlanformDrawing.m_labels.GetSize(); ++i) {
        const CContourPoint& at = m_panel.PlanformDrawing.m_labels.GetAt(i)->m_anchor;
        // Minimum and maximum are taken because the extents may run in either direction. For x
        // only the left side is checked.
        EXPECT_GE(at.x, std::min(e.left, e.right));
        EXPECT_LE(at.y, std::max(e.top, e.bottom));
        EXPECT_GE(at.y, std::min(e.top, e.bottom));
    }
    // Answers are used in the order queued: Ok closes the warning, No refuses the question whether
    // to continue. They must be queued before OnWizardNext, which asks for them while it runs.
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_FALSE(page->OnWizardNext());
    ASSERT_EQ(m_reporter.Count(), 2u);
    EXPECT_EQ(m_reporter.Messages()[1].id, kMsgContinueAnyway);
    EXPECT_NE(m_reporter.Messages()[0].text.find("Pannello posizionato fuori area valida"), std::string::npos)
        << m_reporter.Messages()[0].text;
    Photograph("cnc-block-outside.png");

    // A block thicker than the vertical travel.
    Type(page, 1660, "100");
    m_reporter.Clear();
    Type(page, 1233, "500");
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(page->OnWizardNext());
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { kMsgBlockTooThick, kMsgContinueAnyway }));
}

TEST_F(TemplatePages, TheEdgeCutPageDrawsItsCutsAndWarnsOfMovesAboveTheMachine)
{
    // The drawings as the placement page leaves them: the sections with their blocks.
    m_panel.DimaD[0] = m_panel.DimaD[1] = 100.0;
    // The holes are drawn first and the machine placement is added on top of them. With 100 mm at
    // each end, the 800 mm panel fills the 1000 mm between the carriages exactly.
    m_panel.PreviewLighteningHoles(-1);
    m_panel.m_nPreviewMode = 0;
    DrawMachinePlacement(m_panel, nullptr);
    m_panel.m_nPreviewMode = -1; // reached after a step back: still nothing earlier is rebuilt
    auto* page = Show<CPannelloDimDima4_Pol_Cnc>();
    EXPECT_FALSE(Ctrl<wxTextCtrl>(page, 1771)->IsEnabled());
    // The count is taken once the page is active, so the differences below come only from the
    // controls used.
    const int before = m_panel.RibDrawing[0].m_contours.GetSize();
    Check(page, 1116, true);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(page, 1771)->IsEnabled());
    Type(page, 1771, "25");
    EXPECT_EQ(m_panel.TagliaTE, 1);
    EXPECT_DOUBLE_EQ(m_panel.WidthTE[0], 25.0);
    const int withCut = m_panel.RibDrawing[0].m_contours.GetSize();
    EXPECT_EQ(withCut, before + 1); // the cut line
    Type(page, 1771, "30");
    EXPECT_EQ(m_panel.RibDrawing[0].m_contours.GetSize(), withCut); // moved, not added
    // A count of 1 is raised to 2, the least the panel accepts from this box.
    Type(page, 1680, "1");
    EXPECT_EQ(m_panel.NumDimeNaso, 2);
    Photograph("cnc-edge-cuts.png");

    // 360 is refused and 350 passes without a message, so the two values enclose the limit. The
    // reporter is cleared between them, otherwise Empty would still see the first warning.
    Type(page, 1774, "360");
    m_reporter.QueueAnswer(Answer::Ok);
    m_reporter.QueueAnswer(Answer::No);
    EXPECT_FALSE(page->OnWizardNext());
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { kMsgOffsetTooHigh, kMsgContinueAnyway }));
    m_reporter.Clear();
    Type(page, 1774, "350");
    EXPECT_TRUE(page->OnWizardNext());
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(TemplatePages, TheCncSheetingPageStoresMagnitudesAndShowsTheSettingsKerf)
{
    auto* page = Show<CPannelloCop_Pol_Cnc>();
    EXPECT_EQ(Ctrl<wxStaticText>(page, 1777)->GetLabel(), "(1.00 - 1.00 mm)");
    EXPECT_FALSE(Ctrl<wxTextCtrl>(page, 1785)->IsEnabled()); // the settings' kerf in use
    Radio(page, 1784);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(page, 1785)->IsEnabled());
    // Signs are dropped when the button applies the values: -0.8 is stored as 0.8 and -12 as 12.
    // The box is then rewritten from the stored value with two decimals, "0.80".
    Type(page, 1785, "-0.8");
    Type(page, 1773, "-12");
    test::ClickButton(page, 1026);
    EXPECT_EQ(m_panel.ModoKerf, 1);
    EXPECT_EQ(m_panel.m_Kerf0, 0.8);
    EXPECT_EQ(m_panel.m_InOutLen, 12.0);
    EXPECT_EQ(Ctrl<wxTextCtrl>(page, 1785)->GetValue(), "0.80");
    // An unapplied skin is left as typed, however thick.
    Type(page, 1525, "40");
    EXPECT_TRUE(page->OnWizardNext());
    EXPECT_EQ(m_panel.SpessoreCoperturaSup, 40.0);
    EXPECT_TRUE(m_reporter.Empty());
    Radio(page, 1512);
    Photograph("cnc-sheeting.png");
}

TEST_F(TemplatePages, TheFoamSheetingPageLowersAnAppliedSkinAndSaysSo)
{
    auto* page = Show<CPannelloCop_Pol>(m_foamWizard.get());
    Check(page, 1515, true);
    Check(page, 1519, false);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(page, 1518)->IsEnabled());
    const double limit = SheetingThicknessLimit(m_foam);
    // The two bounds make sure that the 40 typed below really exceeds the limit, and that the
    // lowered value is still a positive thickness.
    ASSERT_GT(limit, 1.0);
    ASSERT_LT(limit, 40.0);
    Type(page, 1525, "40");
    Type(page, 1518, "60");
    test::ClickButton(page, 1026);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { kMsgTopSkinLowered });
    // The skin is set 0.1 below the limit, not on it. The panel keeps the full value while the box
    // shows two decimals, so the two are compared differently: a stored 20.356 would be shown as
    // 20.36.
    EXPECT_NEAR(m_foam.SpessoreCoperturaSup, limit - 0.1, 1e-12);
    EXPECT_LT(m_foam.SpessoreCoperturaSup, 40.0);
    EXPECT_DOUBLE_EQ(BoxValue(page, 1525), std::round((limit - 0.1) * 100.0) / 100.0);
    EXPECT_EQ(m_foam.LarghezzaCoperturaSup, 60.0);
    EXPECT_GT(m_foam.PlanformDrawing.m_contours.GetSize(), 0);
    Radio(page, 1511);
    EXPECT_GT(m_foam.RibDrawing[0].m_contours.GetSize(), 0);
    Photograph("foam-sheeting.png");
}

TEST_F(TemplatePages, TheRampPageKeepsTheTypedTextUntilTheBoxIsLeftAndRebuildsTheTemplates)
{
    CDialOpzioniFiloCaldo wire;
    wire.ApplicaPreview = 0;
    // The page works on templates that already exist, so they are built here in place of the pages
    // that come before it in the wizard.
    BuildTemplatesForNext(m_foam, wire);
    auto* page = Show<CPannelloDimDima2_Pol>(m_foamWizard.get());
    auto* xtle = Ctrl<wxTextCtrl>(page, 1671);
    Type(page, 1671, "100");
    EXPECT_DOUBLE_EQ(m_foam.RampaLEdxUp[0], 60.0); // a fifth of the 300 mm root
    EXPECT_EQ(xtle->GetValue(), "100");
    // Setting the text does not move the focus, so leaving the box is played by sending the event.
    // Only then is the typed "100" replaced by the stored 60.
    wxFocusEvent leave(wxEVT_KILL_FOCUS, 1671);
    leave.SetEventObject(xtle);
    xtle->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(xtle->GetValue(), "60.00");

    auto* type = Ctrl<wxChoice>(page, 1666);
    // SetSelection on a choice sends no event either, so the handler is called through one made by
    // hand.
    type->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, 1666);
    chosen.SetEventObject(type);
    type->GetEventHandler()->ProcessEvent(chosen);
    // Values that are too small are raised at once in the panel: 0.4 becomes 1.0 and, below, -7
    // becomes 0. The 30 typed last gives the trailing ramp a length before the outlines are
    // examined.
    Type(page, 1674, "0.4");
    EXPECT_EQ(m_foam.RampaLETipo, 1);
    EXPECT_EQ(m_foam.RampaLEdxDown[1], 1.0);
    Type(page, 1676, "-7");
    EXPECT_EQ(m_foam.RampaTElen[0], 0.0);
    Type(page, 1676, "30");
    // Each template: the block, then one closed outline with its ramps, every point finite.
    for (const CSheetItem& item : m_foam.TemplatePreview) {
        ASSERT_GE(item.m_contours.GetSize(), 1);
        // The outline is taken as the last contour, after the block, which is why the list must
        // hold at least one before it is read.
        const CContour& outline = *item.m_contours.GetAt(item.m_contours.GetSize() - 1);
        ASSERT_GT(outline.GetSize(), 10);
        for (int k = 0; k < outline.GetSize(); ++k)
            ASSERT_TRUE(std::isfinite(outline[k]->x) && std::isfinite(outline[k]->y));
    }
    Photograph("foam-ramps.png");
}

TEST_F(TemplatePages, TheMarkerPageDrawsOneSetOfMarkersAndOneNameHoweverOftenTheCountChanges)
{
    CDialOpzioniFiloCaldo wire;
    wire.ApplicaPreview = 0;
    BuildTemplatesForNext(m_foam, wire);
    m_foam.PreviewTemplates(); // as the ramp page leaves them
    auto* page = Show<CPannelloDimDima3_Pol>(m_foamWizard.get());
    // Station markers are recognised by m_nMarker2 being 1; each comparison adds 0 or 1 to the
    // count.
    const auto ticks = [](const CSheetItem& item) {
        int n = 0;
        for (int k = 0; k < item.m_contours.GetSize(); ++k)
            n += item.m_contours.GetAt(k)->m_nMarker2 == 1;
        return n;
    };
    const int labels = m_foam.TemplatePreview[0].m_labels.GetSize();
    // Each pass redraws the markers. If the old ones stayed, twelve stations would end with 3 + 4
    // + ... + 12 = 75 markers instead of 12.
    for (int n = 3; n <= 12; ++n)
        Type(page, 1671, std::to_string(n));
    for (const CSheetItem& item : m_foam.TemplatePreview) {
        EXPECT_EQ(ticks(item), 12);
        // The template is told apart from markers and block by its size: only a contour of more
        // than 50 points counts.
        int outlines = 0; // the template itself stays under its markers
        for (int k = 0; k < item.m_contours.GetSize(); ++k)
            outlines += item.m_contours.GetAt(k)->GetSize() > 50;
        EXPECT_EQ(outlines, 1);
    }
    // The name and the station numbers: as many labels as one drawing of twelve stations gives.
    Type(page, 1671, "10");
    const int ten = m_foam.TemplatePreview[0].m_labels.GetSize();
    // The labels counted on opening match those of ten stations, so neither the names nor the
    // numbers of the passes in between have piled up.
    EXPECT_EQ(ten, labels);
    Check(page, 1682, false);
    EXPECT_EQ(m_foam.TemplatePreview[0].m_labels.GetSize(), ten - 1); // the name alone went
    Check(page, 1682, true);
    // Switching the markers off removes them all and locks the count. The switch 1681 is tried
    // after they are back, and it locks 1673 but leaves 1674 open.
    Check(page, 1670, false);
    EXPECT_FALSE(Ctrl<wxTextCtrl>(page, 1671)->IsEnabled());
    EXPECT_EQ(ticks(m_foam.TemplatePreview[0]), 0);
    Check(page, 1670, true);
    Check(page, 1681, false);
    EXPECT_FALSE(Ctrl<wxTextCtrl>(page, 1673)->IsEnabled());
    EXPECT_TRUE(Ctrl<wxTextCtrl>(page, 1674)->IsEnabled());
    Radio(page, 1512);
    Photograph("foam-markers.png");
}

TEST_F(TemplatePages, TheCorrectionPageHoldsTheTipCorrectionsAndShowsTheUncorrectedTipInRed)
{
    // The panel and its wizard are local to this test because the page is tried on planform type
    // 1. They die before TearDown runs, which is the reason for the clean-up at the end.
    CPannello_Pol ellipse;
    ellipse.TipoPianta = 1;
    ellipse.Terminale = 60.0;
    Prepare(ellipse, "Ellisse");
    CDialOpzioniFiloCaldo wire;
    wire.ApplicaPreview = 0;
    BuildTemplatesForNext(ellipse, wire);
    CPanelWizard wizard(nullptr, ellipse);
    auto* page = Show<CPannelloCorrezioni_Pol>(&wizard);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1512)->GetValue()); // the upper tip template
    EXPECT_FALSE(Ctrl<wxTextCtrl>(page, 1736)->IsEnabled());
    Check(page, 1735, true);
    EXPECT_TRUE(Ctrl<wxTextCtrl>(page, 1736)->IsEnabled());
    // An absurd correction is cut, when applied, to 0.8 of the distance held in TipLeadingEdgeY,
    // whatever its sign. The 3 typed in the other box is within range and stays.
    Type(page, 1736, "100000");
    Type(page, 1737, "3");
    test::ClickButton(page, 1026);
    const double front = 0.8 * std::fabs(ellipse.TipLeadingEdgeY);
    ASSERT_GT(front, 0.0);
    EXPECT_DOUBLE_EQ(ellipse.CorrLESup[0], front);
    EXPECT_DOUBLE_EQ(BoxValue(page, 1736), std::round(front * 100.0) / 100.0);
    EXPECT_DOUBLE_EQ(ellipse.CorrLESup[1], 3.0);
    for (bool upper : { true, false }) {
        const CContourList& list = ellipse.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, upper)].m_contours;
        // The red copy lies just before the last contour, so at least two are needed. Both the
        // upper and the lower tip template must have one.
        ASSERT_GE(list.GetSize(), 2);
        EXPECT_EQ(list.GetAt(list.GetSize() - 2)->m_nColor, 0x0000FF); // red, as 0xBBGGRR
    }
    // Applying again keeps one red copy.
    const int count = ellipse.TemplatePreview[1].m_contours.GetSize();
    test::ClickButton(page, 1026);
    EXPECT_EQ(ellipse.TemplatePreview[1].m_contours.GetSize(), count);
    Photograph("foam-corrections.png");
    // The page was built on the local wizard and panel, so it is destroyed here while both still
    // exist. Waiting for the frame's own destruction in TearDown would leave it holding dead
    // references.
    m_frame->DestroyChildren();
    m_frame->SetSizer(nullptr);
}

TEST_F(TemplatePages, TheFoamPlacementPageHoldsTheDistancesAndDrawsTheBlockUnderTheTurnedSections)
{
    m_foam.Incidenza0 = 2.0;
    auto* page = Show<CPannelloDimDima_Pol>(m_foamWizard.get());
    const double span = m_foam.LunghezzaST;
    ASSERT_GT(span, 0.0);
    Type(page, 1661, "10000");
    // The root distance may reach half the span and the tip distance that half scaled by the chord
    // ratio, 200 / 300. For a span of 800 the limits would be 400 and 266.67.
    EXPECT_DOUBLE_EQ(m_foam.DimaD[1], 0.5 * span * 200.0 / 300.0);
    EXPECT_EQ(Ctrl<wxTextCtrl>(page, 1661)->GetValue(), "10000"); // typing is left alone
    Type(page, 1660, "10000");
    EXPECT_DOUBLE_EQ(m_foam.DimaD[0], 0.5 * span);
    // The box not being typed in is rewritten from the panel with two decimals, so the stored
    // distance is rounded before comparing.
    EXPECT_DOUBLE_EQ(BoxValue(page, 1661), std::round(m_foam.DimaD[1] * 100.0) / 100.0);
    Type(page, 1660, "30");
    Type(page, 1661, "20");
    Type(page, 1680, "1");
    EXPECT_EQ(m_foam.NumDimeNaso, 2);
    Radio(page, 1511);
    // The block comes first in the section drawing, known by its five points and its colour. After
    // another value is typed, the contour behind it must not be a second one.
    const CContour& block = *m_foam.RibDrawing[0].m_contours.GetAt(0);
    EXPECT_EQ(block.GetSize(), 5);
    EXPECT_EQ(block.m_nColor, 0x800000);
    Type(page, 1658, "30");
    EXPECT_EQ(m_foam.RibDrawing[0].m_contours.GetAt(1)->GetSize() == 5
            && m_foam.RibDrawing[0].m_contours.GetAt(1)->m_nColor == 0x800000,
        false); // one block, redrawn in place
    Photograph("foam-placement.png");
    EXPECT_TRUE(page->OnWizardNext());
    // Going on leaves the upper root template filled, ready for the pages after this one.
    EXPECT_FALSE(m_foam.TemplateUpper[0].IsEmpty());
}

TEST_F(TemplatePages, TheOptionPageOffersTheHoleEntryOnlyWhereItCanBeCut)
{
    CAlleggerimento hole;
    hole.x1_0 = 60.0;
    hole.x2_0 = 100.0;
    hole.x1_1 = 40.0;
    hole.x2_1 = 70.0;
    // The hole has to be in the panel before the page is shown, because activation decides from it
    // which entries can be ticked.
    m_foam.Alleggerimenti.AddCopy(hole);
    m_foam.DimaTipo = 1;
    auto* page = Show<CPannelloDimaOpzioni_Pol>(m_foamWizard.get());
    EXPECT_EQ(m_foam.ApplicaEntraSpars, 0); // no spars: no spar entry
    EXPECT_FALSE(Ctrl<wxCheckBox>(page, 1697)->IsEnabled());
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 1696)->IsEnabled());
    EXPECT_FALSE(Ctrl<wxRadioButton>(page, 1650)->IsEnabled()); // template type 1
    // The type is written straight into the panel, where the page cannot see it change. Ticking
    // 1696 runs the handler that works out again which buttons are available, and 1650 opens.
    m_foam.DimaTipo = 0;
    Check(page, 1696, true);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 1650)->IsEnabled());
    Radio(page, 1650);
    EXPECT_EQ(m_foam.Alleggerimenti.TipoEntrataFiloCaldo, 1);
    Type(page, 1698, "-4");
    EXPECT_EQ(m_foam.LenRampaEntraSup, 0.0);
    // Ticking 1702 also ticks 1703 and locks it.
    Check(page, 1702, true);
    EXPECT_EQ(m_foam.RaggruppaSpars, 1);
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 1703)->GetValue());
    EXPECT_FALSE(Ctrl<wxCheckBox>(page, 1703)->IsEnabled());
    Check(page, 1702, false);
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 1703)->GetValue()); // clearing the first leaves the second
    Photograph("foam-options.png");
}

} // namespace
} // namespace velmora
