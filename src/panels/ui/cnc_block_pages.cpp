/*
 * Two wizard pages for a foam panel cut on the CNC machine: one places the block between the
 * carriages, the other sets the vertical edge cuts. Each edit runs the page's Update, which reads
 * the boxes into the panel, has the placement or cuts drawn by the shared rule functions and
 * redraws the view. Activating a page goes the other way, loading the boxes from the panel before
 * Update reads them back. A guard counter is raised while code fills the boxes, so that their text
 * events do not start an Update on half-loaded values. Next asks the rule functions for
 * confirmation, using what the last Update left.
 */
#include "panels/ui/cnc_block_pages.h"

#include "panels/panel_settings.h"
#include "platform/reporter.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s); }

// The box starts empty. Its number is written and read through the attached edit, so the pages
// handle lengths and not raw text.
wxTextCtrl* LengthBox(wxWindow* parent, int id, CLengthEdit& edit)
{
    auto* ctrl = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(90, -1));
    edit.Attach(ctrl);
    return ctrl;
}

// A label, a box and the unit into a three-column grid.
void Row(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* box, int unitId)
{
    // One call fills exactly three cells. Anything else added to the same grid must also fill
    // whole rows of three, or the later labels, boxes and units slip out of their columns.
    grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(box, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(new wxStaticText(parent, unitId, U8(UnitAbbreviation())), 0, wxALIGN_CENTRE_VERTICAL);
}

// A box's text and caret survive an update that rewrites the page.
class SelectionKeeper {
public:
    // Built before the update and destroyed at the end of the event handler, so the restore comes
    // after the page has been rewritten. A null box is accepted and does nothing.
    explicit SelectionKeeper(wxTextCtrl* box) : m_box(box)
    {
        if (m_box)
            m_box->GetSelection(&m_from, &m_to);
    }
    ~SelectionKeeper()
    {
        if (m_box) {
            // With nothing selected both ends are equal, so this just puts the caret back.
            // ShowPosition then scrolls to it in case the text is wider than the box.
            m_box->SetSelection(m_from, m_to);
            m_box->ShowPosition(m_to);
        }
    }

private:
    wxTextCtrl* m_box;
    long m_from = 0, m_to = 0;
};

// The machine's carriage distance and travels, edited on the panel's own values.
class CMachineSettingsDialog : public wxDialog {
public:
    // Keeps a reference to the caller's values, which must outlive the dialog. The loop pairs
    // label, box and field by index, the order in which TransferDataFromWindow reads them back.
    CMachineSettingsDialog(wxWindow* parent, CDialImpostazioniCnc4Assi& values)
        : wxDialog(parent, wxID_ANY, U8("Impostazioni macchina CNC 4 assi")), m_values(values)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(3, 4, 8);
        const char* labels[3] = { "Distanza fra i carrelli :", "Corsa massima orizzontale (X) :",
            "Corsa massima verticale (Y) :" };
        double* fields[3] = { &values.Lunghezza, &values.MaxX, &values.MaxY };
        for (int i = 0; i < 3; ++i) {
            Row(grid, this, labels[i], LengthBox(this, 1000 + i, m_edit[i]), wxID_ANY);
            m_edit[i].SetValue(*fields[i]);
        }
        top->Add(grid, 0, wxALL, 8);
        top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(top);
    }
    // wxDialog calls this when OK is pressed, and true lets the dialog close. Cancel does not come
    // here, so the caller's values stay as they were.
    bool TransferDataFromWindow() override
    {
        m_values.Lunghezza = m_edit[0].GetValue();
        m_values.MaxX = m_edit[1].GetValue();
        m_values.MaxY = m_edit[2].GetValue();
        return true;
    }

private:
    CDialImpostazioniCnc4Assi& m_values;
    CLengthEdit m_edit[3];
};

} // namespace

// ---- block in the machine ------------------------------------------------------------------------

CPannelloDimDima_Pol_Cnc::CPannelloDimDima_Pol_Cnc(CPanelWizard& sheet)
    : CPanelWizardPage(sheet, WizardPage::BlockPlacement)
{
}

// The cast is unchecked: this page may only be used in a wizard whose panel is a
// CPannello_Pol_Cnc.
CPannello_Pol_Cnc& CPannelloDimDima_Pol_Cnc::Cnc() { return static_cast<CPannello_Pol_Cnc&>(Panel()); }

void CPannelloDimDima_Pol_Cnc::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    m_t = LengthBox(this, 1233, m_tEdit);
    Row(grid, this, "Spessore blocco polistirolo  ( T ) :", m_t, 1299);
    m_h[0] = LengthBox(this, 1658, m_hEdit[0]);
    Row(grid, this, "Altezza pannello alla radice  ( H ) :", m_h[0], 1300);
    m_h[1] = LengthBox(this, 1659, m_hEdit[1]);
    Row(grid, this, "Altezza pannello all'estremita'  ( H ) :", m_h[1], 1301);
    m_d[0] = LengthBox(this, 1660, m_dEdit[0]);
    Row(grid, this, "Distanza fra carrelli e blocco polistirolo  ( D ) radice :", m_d[0], 1302);
    m_d[1] = LengthBox(this, 1661, m_dEdit[1]);
    Row(grid, this, "Distanza fra carrelli e blocco polistirolo  ( D ) estremita' :", m_d[1], 1303);
    upper->Add(grid, 0, wxALL, 4);

    auto* machine = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Macchina CNC : "));
    wxWindow* box = machine->GetStaticBox();
    auto* texts = new wxFlexGridSizer(2, 2, 8);
    const char* names[3] = { "Distanza carrelli :", "Corsa max X :", "Corsa max Y :" };
    for (int i = 0; i < 3; ++i) {
        texts->Add(new wxStaticText(box, wxID_ANY, U8(names[i])));
        m_machine[i] = new wxStaticText(box, 1777 + i, wxString(), wxDefaultPosition, wxSize(120, -1));
        texts->Add(m_machine[i]);
    }
    machine->Add(texts, 0, wxALL, 4);
    auto* edit = new wxButton(box, 1780, U8("Modifica impostazioni"));
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditMachineSettings(); });
    machine->Add(edit, 0, wxALL, 4);
    upper->Add(machine, 0, wxALL, 4);
    top->Add(upper, 0);
    m_align = new wxCheckBox(this, 1810, U8("Ruota il pannello allineando il Bordo d'Uscita (pannello a forte freccia)"));
    m_align->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The flag goes into the panel before Update because the length between the carriages
        // depends on it. Passing true keeps the root distance and derives the tip's again from the
        // new length.
        Cnc().AllineaBU = m_align->GetValue() ? 1 : 0;
        Update(nullptr, true);
    });
    top->Add(m_align, 0, wxALL, 4);
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.SetDrawingSelector(Panel(), m_view.ReadSelector()); });

    // Typing in H shows its section, in D the planform.
    const auto typed = [this](wxTextCtrl* box, int preview) {
        // The box and preview number are captured by copy, since the helper that binds them is
        // gone once BuildControls returns.
        box->Bind(wxEVT_TEXT, [this, box, preview](wxCommandEvent&) {
            // Tested here as well as in Update, so that a box filled by code does not switch the
            // drawing the user is looking at.
            if (m_nGuard > 0)
                return;
            if (preview >= 0)
                m_view.SetDrawingSelector(Panel(), preview);
            SelectionKeeper keep(box);
            Update(box, false);
        });
    };
    // The block thickness belongs to no single drawing, so -1 leaves the current one selected.
    typed(m_t, -1);
    typed(m_h[0], 1);
    typed(m_h[1], 2);
    typed(m_d[0], 0);
    typed(m_d[1], 0);
    SetSizer(top);
}

// Shows the panel's values in the boxes, leaving out the one being typed in so that a half-typed
// number is not reformatted under the user. Null rewrites them all.
void CPannelloDimDima_Pol_Cnc::WriteBoxes(wxTextCtrl* except)
{
    ++m_nGuard;
    CPannello_Pol_Cnc& p = Cnc();
    const auto write = [except](CLengthEdit& edit, double v) {
        if (edit.GetCtrl() != except)
            edit.SetValue(v);
    };
    write(m_tEdit, p.DimaT);
    for (int e : { 0, 1 }) {
        write(m_hEdit[e], p.DimaH[e]);
        write(m_dEdit[e], p.DimaD[e]);
    }
    m_align->SetValue(p.AllineaBU != 0);
    --m_nGuard;
}

void CPannelloDimDima_Pol_Cnc::WriteMachineTexts()
{
    const CPannello_Pol_Cnc& p = Cnc();
    const double values[3] = { p.DistanzaCarrelli, p.MaxXCarrello, p.MaxYCarrello };
    for (int i = 0; i < 3; ++i)
        m_machine[i]->SetLabel(U8(MachineValueText(values[i])));
}

void CPannelloDimDima_Pol_Cnc::OnInitDialog()
{
    // Must come before the boxes are filled, or they would show the negative root distance of an
    // unplaced panel and a later Update would read it back.
    CentreUnplacedPanel(Cnc());
    WriteBoxes(nullptr);
}

// Reads the boxes, lets ApplyCncPlacement limit and couple them, then writes the results back.
// With 1000 mm between the carriages and a 600 mm panel, typing 150 as the root distance makes the
// tip distance 250.
void CPannelloDimDima_Pol_Cnc::Update(wxTextCtrl* typed, bool takeRoot)
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannello_Pol_Cnc& p = Cnc();
    const double h[2] = { m_hEdit[0].GetValue(), m_hEdit[1].GetValue() };
    const double d[2] = { m_dEdit[0].GetValue(), m_dEdit[1].GetValue() };
    // Typing in a thickness or height box, or a null box, gives None, so neither distance counts
    // as just typed.
    const PlacementFocus focus
        = typed == m_d[0] ? PlacementFocus::Root : typed == m_d[1] ? PlacementFocus::Tip : PlacementFocus::None;
    ApplyCncPlacement(p, m_tEdit.GetValue(), h, d, focus, takeRoot);
    WriteBoxes(typed);
    // The draw call returns true when the placement fits, hence the negation. The flag and message
    // are kept for OnWizardNext, which does not compute them again.
    m_bPlacementError = !DrawMachinePlacement(p, &m_strPlacement);
    m_view.Redraw();
}

bool CPannelloDimDima_Pol_Cnc::OnSetActive()
{
    wxBusyCursor busy;
    CPannello_Pol_Cnc& p = Cnc();
    ++m_nGuard;
    WriteBoxes(nullptr);
    p.ActivatePreviewPage([&p] { p.PreviewLighteningHoles(-1); });
    // The turn is relative to the section as displayed, so it is done once per activation and not
    // in Update, where it would add up with each keystroke.
    TurnSectionsByIncidence(p);
    --m_nGuard;
    // The guard must be back to zero here, or Update would return at once and leave the page
    // undrawn.
    Update(nullptr, true);
    WriteMachineTexts();
    m_view.SetDrawingSelector(p, 1);
    return CPanelWizardPage::OnSetActive();
}

void CPannelloDimDima_Pol_Cnc::EditMachineSettings()
{
    // Stores what the boxes hold before the machine values change. The dialog then works on a
    // copy, so Cancel leaves the panel's machine values alone.
    Update(nullptr, false);
    CPannello_Pol_Cnc& p = Cnc();
    CDialImpostazioniCnc4Assi values;
    values.Lunghezza = p.DistanzaCarrelli;
    values.MaxX = p.MaxXCarrello;
    values.MaxY = p.MaxYCarrello;
    CMachineSettingsDialog dialog(this, values);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ApplyMachineSettings(p, values.Lunghezza, values.MaxX, values.MaxY);
    // ApplyMachineSettings may have centred the panel again. The boxes must take the new distances
    // first, because Update reads them and would otherwise put the old ones back.
    WriteBoxes(nullptr);
    Update(nullptr, true);
    WriteMachineTexts();
}

bool CPannelloDimDima_Pol_Cnc::OnWizardNext()
{
    // Brings up the planform, where the machine is drawn, so the user sees the misplaced block
    // behind the warning.
    if (m_bPlacementError)
        m_view.SetDrawingSelector(Panel(), 0);
    if (!ConfirmCncPlacement(Cnc(), m_bPlacementError, m_strPlacement))
        return false;
    return CPanelWizardPage::OnWizardNext();
}

// ---- edge cuts --------------------------------------------------------------------------------

CPannelloDimDima4_Pol_Cnc::CPannelloDimDima4_Pol_Cnc(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::Edges)
{
}

CPannello_Pol_Cnc& CPannelloDimDima4_Pol_Cnc::Cnc() { return static_cast<CPannello_Pol_Cnc&>(Panel()); }

void CPannelloDimDima4_Pol_Cnc::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    m_cutLE = new wxCheckBox(this, 1114, U8("Taglia verticalmente sul bordo d'entrata (LE) :"));
    m_cutTE = new wxCheckBox(this, 1116, U8("Taglia verticalmente sul bordo d'uscita (TE) :"));
    const int ids[4] = { 1769, 1770, 1771, 1772 };
    const char* labels[2] = { "   alla radice :", "   all'estremita' :" };
    // Index k runs leading edge root, leading edge tip, trailing edge root, trailing edge tip. So
    // k < 2 picks the edge and k % 2 the end: k = 3 is the trailing edge at the tip. The other
    // loops and the panel transfers rely on this order.
    for (int k = 0; k < 4; ++k) {
        if (k == 0 || k == 2) {
            grid->Add(k == 0 ? m_cutLE : m_cutTE);
            // The check box takes one cell, and two empty ones complete the row.
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        }
        m_width[k] = LengthBox(this, ids[k], m_widthEdit[k]);
        Row(grid, this, labels[k % 2], m_width[k], 1300 + k);
    }
    m_dy = LengthBox(this, 1774, m_dyEdit);
    Row(grid, this, "Quota aggiuntiva  per spostamenti sopra al blocco di polistirolo (dy) :", m_dy, 1304);
    m_nose = new wxTextCtrl(this, 1680, wxString(), wxDefaultPosition, wxSize(90, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Numero dime controllo naso :")), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(m_nose);
    grid->AddSpacer(0);
    top->Add(grid, 0, wxALL, 4);
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.SetDrawingSelector(Panel(), m_view.ReadSelector()); });
    for (wxCheckBox* c : { m_cutLE, m_cutTE })
        c->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            UpdateEnables();
            Update();
        });
    for (int k = 0; k < 4; ++k)
        m_width[k]->Bind(wxEVT_TEXT, [this, k](wxCommandEvent&) {
            if (m_nGuard > 0)
                return;
            // Even indexes are root widths and show drawing 1, odd ones are tip widths and show
            // drawing 2.
            m_view.SetDrawingSelector(Panel(), k % 2 == 0 ? 1 : 2);
            SelectionKeeper keep(m_width[k]);
            Update();
        });
    // No caret needs saving here, as this page's Update writes no text back, and Update tests the
    // guard itself.
    for (wxTextCtrl* box : { m_dy, m_nose })
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
    SetSizer(top);
}

void CPannelloDimDima4_Pol_Cnc::OnInitDialog() { UpdateEnables(); }

void CPannelloDimDima4_Pol_Cnc::UpdateEnables()
{
    for (int k = 0; k < 4; ++k)
        m_width[k]->Enable((k < 2 ? m_cutLE : m_cutTE)->GetValue());
}

void CPannelloDimDima4_Pol_Cnc::Update()
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannello_Pol_Cnc& p = Cnc();
    p.TagliaLE = m_cutLE->GetValue() ? 1 : 0;
    p.TagliaTE = m_cutTE->GetValue() ? 1 : 0;
    // Widths are stored even while their cut is off and the boxes are disabled, so ticking the cut
    // again finds the earlier numbers.
    p.WidthLE[0] = m_widthEdit[0].GetValue();
    p.WidthLE[1] = m_widthEdit[1].GetValue();
    p.WidthTE[0] = m_widthEdit[2].GetValue();
    p.WidthTE[1] = m_widthEdit[3].GetValue();
    p.OffsetOverBlock = m_dyEdit.GetValue();
    long nose = 0;
    // Text that is not a whole number, an empty box included, counts as 2. A typed 1 is also
    // stored as 2, while 5 stays 5. The box keeps what was typed until the page is activated
    // again.
    p.NumDimeNaso = m_nose->GetValue().ToLong(&nose) ? StoredNoseTemplateCount(static_cast<int>(nose)) : 2;
    PreviewEdgeCuts(p);
    m_view.Redraw();
    UpdateEnables();
}

bool CPannelloDimDima4_Pol_Cnc::OnSetActive()
{
    wxBusyCursor busy;
    CPannello_Pol_Cnc& p = Cnc();
    // Without the guard, filling the first width would run Update, which would copy the boxes not
    // yet loaded over the panel's values.
    ++m_nGuard;
    m_cutLE->SetValue(p.TagliaLE != 0);
    m_cutTE->SetValue(p.TagliaTE != 0);
    m_widthEdit[0].SetValue(p.WidthLE[0]);
    m_widthEdit[1].SetValue(p.WidthLE[1]);
    m_widthEdit[2].SetValue(p.WidthTE[0]);
    m_widthEdit[3].SetValue(p.WidthTE[1]);
    m_dyEdit.SetValue(p.OffsetOverBlock);
    m_nose->ChangeValue(wxString::Format("%d", p.NumDimeNaso));
    p.ActivatePreviewPage(nullptr);
    --m_nGuard;
    Update();
    m_view.SetDrawingSelector(p, 1);
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloDimDima4_Pol_Cnc::OnWizardNext()
{
    // Nothing is read from the boxes here, since each edit has already stored its values in the
    // panel through Update.
    if (!ConfirmEdgeCuts(Cnc()))
        return false;
    return CPanelWizardPage::OnWizardNext();
}

} // namespace velmora
