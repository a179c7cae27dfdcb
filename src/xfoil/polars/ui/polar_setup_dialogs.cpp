/*
 * Runs the type-1 polar set-up and the editor of the default Reynolds numbers, and keeps the
 * callbacks through which this layer reaches the section picker and the polar windows. In the
 * type-1 dialog, values go from the controls into m_settings, whose rules decide between a message
 * and a solver run. GeneratePolarsAndOpen does the run and then hands the stored section to the
 * opener. The callbacks are shared by the whole program, so they have to be installed before a
 * command that needs them is used.
 */
#include "xfoil/polars/ui/polar_setup_dialogs.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "xfoil/polars/polar_runner.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

PolarSectionPicker g_picker;
PolarWindowOpener g_opener;

constexpr int kPolarWindowKind = 3;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// Runs the batch for one section, then loads the section to get the stored name and id the window
// needs. False when the run fails, the section cannot be loaded or no opener is installed; in the
// last two cases the run itself has already been done.
bool GeneratePolarsAndOpen(const std::string& name, int force)
{
    {
        // The inner scope destroys the runner before the archive is read and the window opened.
        CGenerazionePolari runner;
        if (!runner.RunForSection(name, force))
            return false;
    }
    CProfilo section;
    if (!section.LoadByName(name, true, g_pDatabase) || !g_opener)
        return false;
    g_opener(kPolarWindowKind, section.m_name, section.m_id);
    return true;
}

}  // namespace

bool RunDirectPolar(const std::string& sectionName)
{
    // The 0 leaves the forced recalculation off, so the polars already stored are kept.
    return GeneratePolarsAndOpen(sectionName, 0);
}

void SetPolarSetupHooks(PolarSectionPicker picker, PolarWindowOpener opener)
{
    // Both hooks are replaced together: a caller that wants to change one must pass the other
    // again, and an empty function removes a hook.
    g_picker = std::move(picker);
    g_opener = std::move(opener);
}

wxColour ColourFromColorref(int value)
{
    // Red is the lowest byte: 0x000080FF gives red 255, green 128 and blue 0. The top byte is
    // ignored.
    return wxColour(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int ColorrefFromColour(const wxColour& c)
{
    // The inverse of ColourFromColorref: red 255, green 128 and blue 0 give 255 + 128 * 256 =
    // 33023. Transparency is dropped.
    return c.Red() | (c.Green() << 8) | (c.Blue() << 16);
}

wxPanel* CreateColourField(wxWindow* parent, int id, int& colour)
{
    auto* field = new wxPanel(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(36, 18)), wxBORDER_SIMPLE);
    // The handlers keep the address of the caller's colour, not a copy. A value changed elsewhere
    // therefore shows at the next repaint, and a choice in the colour dialog lands in the caller's
    // variable at once, before any OK.
    int* value = &colour;
    field->Bind(wxEVT_PAINT, [field, value](wxPaintEvent&) {
        // A paint handler has to create a wxPaintDC, or on Windows the area stays invalid and
        // paint events keep coming.
        wxPaintDC dc(field);
        dc.SetBrush(wxBrush(ColourFromColorref(*value)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        const wxSize size = field->GetClientSize();
        dc.DrawRectangle(0, 0, size.x, size.y);
    });
    field->Bind(wxEVT_LEFT_DOWN, [field, value](wxMouseEvent&) {
        wxColourData data;
        data.SetColour(ColourFromColorref(*value));
        wxColourDialog dlg(wxGetTopLevelParent(field), &data);
        if (dlg.ShowModal() != wxID_OK)
            return;
        *value = ColorrefFromColour(dlg.GetColourData().GetColour());
        field->Refresh();
    });
    field->SetCursor(wxCursor(wxCURSOR_HAND));
    return field;
}

CWxComboNames::CWxComboNames(wxComboBox* combo) : m_combo(combo) {}

void CWxComboNames::ResetContent()
{
    m_combo->Clear();
}

int CWxComboNames::AddString(const std::string& text)
{
    return m_combo->Append(U8(text));
}

std::string PickPolarSection(wxWindow* parent)
{
    return g_picker ? g_picker(parent) : std::string();
}

namespace {
PolarRequestOpener g_requestOpener;
}  // namespace

void SetPolarRequestOpener(PolarRequestOpener opener)
{
    g_requestOpener = std::move(opener);
}

bool OpenPolarRequest(const PolarWindowRequest& request)
{
    if (!g_requestOpener)
        return false;
    g_requestOpener(request);
    return true;
}

bool RunPolariTipo1(wxWindow* parent, const std::string& sectionName)
{
    CPolariTipo1Dialog dlg(parent, sectionName);
    dlg.ShowModal();
    // Taken from the dialog and not from ShowModal's result: m_generated starts false and changes
    // only in OnOK, so a cancelled dialog gives false.
    return dlg.Generated();
}

CPolariTipo1Dialog::CPolariTipo1Dialog(wxWindow* parent, const std::string& sectionName)
    : CDialogShim(parent, U8("Impostazione per la generazione delle Polari (tipo 1) :")), m_settings(sectionName)
{
    const wxSize numberSize(FromDIP(80), -1);
    m_cbSection = new wxComboBox(this, kIdSection, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1), 0,
                                 nullptr, wxCB_READONLY);
    auto* pick = new wxButton(this, kIdPick, U8("<- Scegli profilo"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPick(); }, kIdPick);
    auto* sectionRow = new wxBoxSizer(wxHORIZONTAL);
    sectionRow->Add(m_cbSection, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    sectionRow->Add(pick, 0, wxALIGN_CENTRE_VERTICAL);

    m_editMin.Create(this, kIdAngoloMinimo, wxString(), wxDefaultPosition, numberSize);
    m_editMax.Create(this, kIdAngoloMassimo, wxString(), wxDefaultPosition, numberSize);
    m_editStep.Create(this, kIdAngoloPasso, wxString(), wxDefaultPosition, numberSize);
    auto* angles = new wxStaticBoxSizer(wxHORIZONTAL, this, U8("Alfa"));
    for (auto [label, edit] : {std::pair{"Angolo minimo: ", &m_editMin}, std::pair{"Angolo massimo: ", &m_editMax},
                               std::pair{"Passo:", &m_editStep}}) {
        angles->Add(new wxStaticText(this, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
        angles->Add(edit->GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
    }

    // Two columns of ten rows: check, Reynolds number, colour.
    auto* rows = new wxStaticBoxSizer(wxHORIZONTAL, this, U8("Re"));
    for (int column = 0; column < 2; ++column) {
        auto* grid = new wxFlexGridSizer(3, 4, 6);
        // Column 0 takes rows 0 to 9 and column 1 rows 10 to 19. Ids go in steps of three, so row
        // 10 has check 1076, edit 1077 and colour 1078.
        for (int i = column * 10; i < column * 10 + 10; ++i) {
            m_checks[i] = new wxCheckBox(this, kIdFirstRow + 3 * i, U8(StrFormat("Re n.%i", i + 1)));
            m_values[i].Create(this, kIdFirstRow + 3 * i + 1, wxString(), wxDefaultPosition, numberSize);
            // The field edits this element of m_settings in place, which is why
            // TransferDataFromWindow has no line for colours.
            m_colours[i] = CreateColourField(this, kIdFirstRow + 3 * i + 2, m_settings.Color[i]);
            grid->Add(m_checks[i], 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(m_values[i].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(m_colours[i], 0, wxALIGN_CENTRE_VERTICAL);
        }
        rows->Add(grid, 0, wxALL, 6);
    }

    m_chkClip = new wxCheckBox(this, kIdClip, U8("Limita i grafici entro la griglia"));
    m_chkForce = new wxCheckBox(this, kIdForce, U8("Forza il ricalcolo delle polari"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, label] : {std::pair{int(kIdReset), "Reimposta valori precalcolati"},
                             std::pair{int(kIdSelectAll), "Seleziona tutto"},
                             std::pair{int(kIdSelectNone), "Deseleziona tutto"}})
        buttons->Add(new wxButton(this, id, U8(label)), 0, wxRIGHT, 6);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kIdReset);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(true); }, kIdSelectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(false); }, kIdSelectNone);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Profilo:")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(sectionRow, 0, wxEXPAND | wxALL, 10);
    top->Add(angles, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(rows, 0, wxEXPAND | wxALL, 10);
    top->Add(m_chkClip, 0, wxLEFT | wxRIGHT, 10);
    top->Add(m_chkForce, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(buttons, 0, wxALL, 10);
    top->Add(CreateOkCancelRow(U8("&Genera"), U8("&Annulla")), 0, wxEXPAND | wxALL, 10);

    // The order matters: TransferDataToWindow looks the chosen section up in the list and copies
    // the settings to the controls, so the settings must be loaded and the list filled first. The
    // colour fields already hold addresses into m_settings and paint the loaded colours.
    m_settings.LoadSettings();
    CWxComboNames names(m_cbSection);
    CProfilo::FillComboByName(names, "");
    TransferDataToWindow();
    FinishLayout(top);
}

bool CPolariTipo1Dialog::TransferDataToWindow()
{
    // FindString ignores case by default, so a stored name that differs only in case is still
    // found.
    int at = m_settings.ProfiloSelezionato.empty() ? wxNOT_FOUND
                                                    : m_cbSection->FindString(U8(m_settings.ProfiloSelezionato));
    // An empty or unknown name falls back to the first entry. Only an empty list leaves the dialog
    // without a selection.
    if (at == wxNOT_FOUND && m_cbSection->GetCount() > 0)
        at = 0;
    if (at != wxNOT_FOUND)
        m_cbSection->SetSelection(at);
    m_editMin.SetValue(m_settings.AngoloMinimo, 2);
    m_editMax.SetValue(m_settings.AngoloMassimo, 2);
    m_editStep.SetValue(m_settings.AngoloPasso, 2);
    for (int i = 0; i < kPolarRows; ++i) {
        m_checks[i]->SetValue(m_settings.Checked[i] != 0);
        m_values[i].SetInt(m_settings.Value[i]);
        // The field draws straight from m_settings, so a repaint is enough to show a colour that
        // changed there.
        m_colours[i]->Refresh();
    }
    m_chkClip->SetValue(m_settings.Clip != 0);
    m_chkForce->SetValue(m_settings.Forza != 0);
    return true;
}

bool CPolariTipo1Dialog::TransferDataFromWindow()
{
    const int at = m_cbSection->GetSelection();
    // Without a selection the name becomes empty, replacing whatever was stored before.
    m_settings.ProfiloSelezionato = at == wxNOT_FOUND ? std::string() : m_cbSection->GetString(at).utf8_string();
    m_settings.AngoloMinimo = m_editMin.GetValue();
    m_settings.AngoloMassimo = m_editMax.GetValue();
    m_settings.AngoloPasso = m_editStep.GetValue();
    for (int i = 0; i < kPolarRows; ++i) {
        m_settings.Checked[i] = m_checks[i]->GetValue() ? 1 : 0;
        m_settings.Value[i] = m_values[i].GetInt();
    }
    m_settings.Clip = m_chkClip->GetValue() ? 1 : 0;
    m_settings.Forza = m_chkForce->GetValue() ? 1 : 0;
    return true;
}

void CPolariTipo1Dialog::OnPick()
{
    const std::string name = PickPolarSection(this);
    if (name.empty())
        return;
    // A cancelled pick and a name that is not in the list both leave the selection as it was; the
    // list is not filled again after a pick.
    const int at = m_cbSection->FindString(U8(name));
    if (at != wxNOT_FOUND)
        m_cbSection->SetSelection(at);
}

void CPolariTipo1Dialog::OnReset()
{
    // The window is read first because TransferDataToWindow rewrites the controls: whatever
    // ResetValues leaves alone would otherwise fall back to its state before the user's last
    // edits.
    TransferDataFromWindow();
    m_settings.ResetValues();
    TransferDataToWindow();
}

void CPolariTipo1Dialog::OnSelectAll(bool checked)
{
    // Same round trip as in OnReset, so numbers typed but not yet read survive the change of the
    // checks.
    TransferDataFromWindow();
    m_settings.SelectAll(checked);
    TransferDataToWindow();
}

// Reads the window, lets the rules judge it and only then saves and runs. When a rule refuses, the
// dialog stays open and nothing is saved.
void CPolariTipo1Dialog::OnOK()
{
    TransferDataFromWindow();
    switch (m_settings.ApplyGenerateRules()) {
    case CDialPolariTipo1::GenerateProblem::NoSection:
        ReportInformation(kMsgSelectSection);
        m_cbSection->SetFocus();
        return;
    case CDialPolariTipo1::GenerateProblem::NoReynolds:
        ReportInformation(kMsgSelectReynolds);
        return;
    case CDialPolariTipo1::GenerateProblem::None:
        break;
    }
    // Saved before the run, so the set-up is kept even when the run fails.
    m_settings.SaveSettings();
    // Hidden so that the set-up does not stand on screen during the run. The dialog object lives
    // on until RunPolariTipo1 returns, so m_settings can still be read below.
    Hide();
    m_generated = GeneratePolarsAndOpen(m_settings.ProfiloSelezionato, m_settings.Forza);
    EndDialog(m_generated ? wxID_OK : wxID_CANCEL);
}

bool RunReDefault(wxWindow* parent)
{
    CReDefaultDialog dlg(parent);
    return dlg.ShowModal() == wxID_OK;
}

CReDefaultDialog::CReDefaultDialog(wxWindow* parent)
    : CDialogShim(parent, U8("Impostazione dei valori di default per Re"))
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    for (int column = 0; column < 2; ++column) {
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        // Column 1 starts at i = 10 with id 1371, and the last edit has 1380, just below kIdSort.
        // More rows would run into that id.
        for (int i = column * 10; i < column * 10 + 10; ++i) {
            grid->Add(new wxStaticText(this, wxID_ANY, U8("Re = ")), 0, wxALIGN_CENTRE_VERTICAL);
            m_values[i].Create(this, kIdFirstValue + i, wxString(), wxDefaultPosition, wxSize(FromDIP(90), -1));
            grid->Add(m_values[i].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        }
        columns->Add(grid, 0, wxALL, 8);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdReset, U8("Reset")), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdSort, U8("Ordina")), 0);
    // Both buttons change the edits only; the defaults are stored in OnOK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowValues(LoadResetReynolds()); }, kIdReset);
    // Works on the numbers now in the edits, typed changes included, not on the stored defaults.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowValues(SortDistinctReynolds(Values())); }, kIdSort);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 0, wxALL, 4);
    top->Add(buttons, 0, wxLEFT | wxRIGHT, 12);
    top->Add(CreateOkCancelRow(), 0, wxEXPAND | wxALL, 10);
    ShowValues(LoadDefaultReynolds());
    FinishLayout(top);
}

std::array<int, kPolarRows> CReDefaultDialog::Values() const
{
    std::array<int, kPolarRows> v{};
    for (int i = 0; i < kPolarRows; ++i)
        v[i] = m_values[i].GetInt();
    return v;
}

void CReDefaultDialog::ShowValues(const std::array<int, kPolarRows>& values)
{
    for (int i = 0; i < kPolarRows; ++i)
        m_values[i].SetInt(values[i]);
}

void CReDefaultDialog::OnOK()
{
    // The twenty numbers are handed over as they stand in the edits, whether or not the sort
    // button was used.
    SaveDefaultReynolds(Values());
    EndDialog(wxID_OK);
}

}  // namespace velmora
