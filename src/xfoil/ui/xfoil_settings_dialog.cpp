/*
 * Shows the XFoil run settings and edits them in m_settings, a holder owned by the window. The
 * constructor creates the controls, binds the numeric fields to members of the holder and loads
 * the settings. TransferDataToWindow and TransferDataFromWindow move the remaining controls by
 * hand and leave the bound fields to the base class. OK transfers the controls and asks
 * ConfirmXFoilSettings whether the window may close, while the reset changes the holder and fills
 * the window again from it.
 */
#include "xfoil/ui/xfoil_settings_dialog.h"

#include "platform/string_table.h"
#include "shared/ui/numeric_edit_binder.h"
#include "xfoil/xfoil_settings_rules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace velmora {

namespace {

// Limits of the spin button, used both for its range and for clamping typed numbers before they
// reach it.
constexpr int kIterMin = 2;
constexpr int kIterMax = 1000;

wxString U8(const char* s)
{
    return wxString::FromUTF8(s);
}

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// A label and its field on one row of a two-column grid.
void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* field)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
}

// The same row for a field made of several controls, such as the iterations with their spin
// button.
void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxSizer* field)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
}

// The second column takes the spare width. The caller has to add the grid to another sizer, which
// then owns it.
wxFlexGridSizer* NewGrid()
{
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    return grid;
}

}  // namespace

bool RunXFoilSettingsDialog(wxWindow* parent)
{
    // The dialog lives on the stack for the length of the modal loop, so its settings holder goes
    // with it on return.
    CXFoilSettingsDialog dlg(parent);
    return dlg.ShowModal() == wxID_OK;
}

CXFoilSettingsDialog::CXFoilSettingsDialog(wxWindow* parent)
    : CDialogShim(parent, U8("Impostazioni di XFoil per la generazione delle Polari:"))
{
    const wxSize numberSize(FromDIP(80), -1);

    // Read-only, so the type can only come from the list and is handled by index. NCrit and the
    // time limit below are editable lists and are handled as text.
    m_cbType = new wxComboBox(this, kIdType, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_READONLY);
    // The order counts: the stored index is the position here, so index 0 stands for TYPE = 1 and
    // index 2 for TYPE = 3.
    for (const char* item : {"TYPE = 1 (raccomandato)", "TYPE = 2", "TYPE = 3"})
        m_cbType->Append(U8(item));
    m_chkHide1 = new wxCheckBox(this, kIdHide1, U8("Nascondi  XFoil durante l'elaborazione"));
    m_chkHide2 = new wxCheckBox(this, kIdHide2, U8("Nascondi l'output di XFoil durante l'elaborazione"));
    m_chkRielabora = new wxCheckBox(this, kIdRielabora, U8("Rielabora dati  (default=non abilitato!)"));

    // The solver's iterations: a field with a spin beside it, kept in step both ways.
    m_editIterazioni.Create(this, kIdIterazioni, wxString(), wxDefaultPosition, numberSize);
    m_spinIterazioni = new wxSpinButton(this, kIdIterSpin, wxDefaultPosition, wxDefaultSize,
                                        wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spinIterazioni->SetRange(kIterMin, kIterMax);
    // Setting the field may raise its text event, which sets the spin to the value it already has.
    // The exchange ends there, because setting a spin button from code raises no spin event.
    m_spinIterazioni->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { m_editIterazioni.SetInt(e.GetPosition()); });
    m_editIterazioni.GetCtrl()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // Only the spin is clamped, not the text: typing 5000 puts the spin at 1000 and leaves
        // 5000 in the field, and typing 1 puts the spin at 2.
        m_spinIterazioni->SetValue(std::clamp(m_editIterazioni.GetInt(), kIterMin, kIterMax));
        // Passes the event on, so that other handlers of the field's text still get it.
        e.Skip();
    });
    auto* iterRow = new wxBoxSizer(wxHORIZONTAL);
    iterRow->Add(m_editIterazioni.GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
    iterRow->Add(m_spinIterazioni, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 2);

    m_editPassoAlfa.Create(this, kIdPassoAlfa, wxString(), wxDefaultPosition, numberSize);
    m_editRangeAlfa.Create(this, kIdRangeAlfa, wxString(), wxDefaultPosition, numberSize);
    m_chkFilt = new wxCheckBox(this, kIdFilt, U8("Addolcisci il profilo con un valore FILT ="));
    m_editFiltValue.Create(this, kIdFiltValue, wxString(), wxDefaultPosition, numberSize);
    m_chkPPARN = new wxCheckBox(this, kIdPPARN, U8("Applica PPAR - N = "));
    m_editPPARNValue.Create(this, kIdPPARNValue, wxString(), wxDefaultPosition, numberSize);

    m_cbNCrit = new wxComboBox(this, kIdNCrit, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1));
    // The list texts come from the string table in the order of the ids. What is chosen is kept as
    // text, so a value typed by hand is carried in the same way.
    for (int id : kNCritChoiceIds)
        m_cbNCrit->Append(U8(LoadString(id)));
    m_editMach.Create(this, kIdMach, wxString(), wxDefaultPosition, numberSize);
    m_editVAcc.Create(this, kIdVAcc, wxString(), wxDefaultPosition, numberSize);

    // Starts a group of two: the next radio button has no wxRB_GROUP and joins this one, although
    // other controls are created between them.
    m_rbTimeoutFixed = new wxRadioButton(this, kIdTimeoutFixed, U8("Assegna un tempo max. di "), wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    m_cbTimeout = new wxComboBox(this, kIdTimeout, wxString(), wxDefaultPosition, wxSize(FromDIP(240), -1));
    for (const char* item : kTimeoutChoices)
        m_cbTimeout->Append(U8(item));
    m_rbTimeoutCheck = new wxRadioButton(this, kIdTimeoutCheck,
                                         U8("Tramite verifica del file di output (consigliato) :"));
    m_editStartup.Create(this, kIdStartup, wxString(), wxDefaultPosition, numberSize);
    m_editMaxTimeCoord.Create(this, kIdMaxTimeCoord, wxString(), wxDefaultPosition, numberSize);
    m_chkChiediConferma = new wxCheckBox(
        this, kIdChiediConferma, U8("Chiedi conferma prima di interrompere XFoil se il timeout e' stato superato"));
    // Radio events travel up from the buttons to the dialog, so binding here by id serves both
    // with one handler.
    for (int id : {kIdTimeoutFixed, kIdTimeoutCheck})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTimeoutKind(); }, id);

    m_editEseguibile = new wxTextCtrl(this, kIdEseguibile, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1));

    // The binder receives addresses inside m_settings, so the holder must stay in place as long as
    // the edits use them. The edits have to be created before this point. A new numeric field
    // needs a line here and none in the two transfer methods.
    CNumericEditBinder::BindInt(m_editIterazioni, &m_settings.Iterazioni);
    CNumericEditBinder::BindReal(m_editPassoAlfa, &m_settings.PassoAlfa, 2);
    CNumericEditBinder::BindReal(m_editRangeAlfa, &m_settings.RangeAlfa, 2);
    CNumericEditBinder::BindReal(m_editFiltValue, &m_settings.FiltValue, 2);
    CNumericEditBinder::BindReal(m_editMach, &m_settings.Mach, 4);
    CNumericEditBinder::BindReal(m_editVAcc, &m_settings.VAcc, 4);
    CNumericEditBinder::BindInt(m_editStartup, &m_settings.Startup);
    CNumericEditBinder::BindInt(m_editMaxTimeCoord, &m_settings.MaxTimeCoord);
    CNumericEditBinder::BindInt(m_editPPARNValue, &m_settings.PPARNValue);

    // Layout: the analysis, the time-out, the solver program, then the buttons.
    auto* analysis = new wxStaticBoxSizer(wxVERTICAL, this, U8("XFoil"));
    analysis->Add(m_cbType, 0, wxALL, 4);
    analysis->Add(m_chkHide1, 0, wxALL, 4);
    analysis->Add(m_chkHide2, 0, wxALL, 4);
    analysis->Add(m_chkRielabora, 0, wxALL, 4);
    wxFlexGridSizer* values = NewGrid();
    AddRow(values, this, "ITER (numero di iterazioni):", iterRow);
    AddRow(values, this, "Passo alfa (gradi):", m_editPassoAlfa.GetCtrl());
    AddRow(values, this, "Range alfa (gradi):", m_editRangeAlfa.GetCtrl());
    // The check box itself takes the label's cell, so its value sits beside it in the second
    // column; the PPAR row does the same.
    values->Add(m_chkFilt, 0, wxALIGN_CENTRE_VERTICAL);
    values->Add(m_editFiltValue.GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
    values->Add(m_chkPPARN, 0, wxALIGN_CENTRE_VERTICAL);
    values->Add(m_editPPARNValue.GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
    AddRow(values, this, "NCrit:", m_cbNCrit);
    AddRow(values, this, "Mach:", m_editMach.GetCtrl());
    AddRow(values, this, "VACC:", m_editVAcc.GetCtrl());
    analysis->Add(values, 0, wxALL | wxEXPAND, 4);

    auto* timeout = new wxStaticBoxSizer(wxVERTICAL, this, U8("Timeout"));
    auto* fixedRow = new wxBoxSizer(wxHORIZONTAL);
    fixedRow->Add(m_rbTimeoutFixed, 0, wxALIGN_CENTRE_VERTICAL);
    fixedRow->Add(m_cbTimeout, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    fixedRow->Add(new wxStaticText(this, wxID_ANY, U8("s")), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    timeout->Add(fixedRow, 0, wxALL, 4);
    timeout->Add(m_rbTimeoutCheck, 0, wxALL, 4);
    wxFlexGridSizer* times = NewGrid();
    AddRow(times, this, "Tempo di avvio di XFoil (s):", m_editStartup.GetCtrl());
    AddRow(times, this, "Tempo massimo per punto (s):", m_editMaxTimeCoord.GetCtrl());
    timeout->Add(times, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    timeout->Add(m_chkChiediConferma, 0, wxALL, 4);

    auto* program = new wxBoxSizer(wxHORIZONTAL);
    program->Add(new wxStaticText(this, wxID_ANY, U8("Eseguibile di XFoil:")), 0, wxALIGN_CENTRE_VERTICAL);
    program->Add(m_editEseguibile, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = new wxButton(this, kIdReset, U8("Reimposta default"));
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
    buttons->Add(reset, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(CreateOkCancelRow(), 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(analysis, 0, wxALL | wxEXPAND, 6);
    top->Add(timeout, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
    top->Add(program, 0, wxALL | wxEXPAND, 6);
    top->Add(buttons, 0, wxALL | wxEXPAND, 2);

    // Loaded before the controls are filled, because TransferDataToWindow reads nothing but this
    // holder.
    m_settings.LoadSettings();
    FinishLayout(top);
}

// Fills the controls from the holder without changing it, so it can run again at any time, as
// OnReset does. False means that the base class could not fill its fields.
bool CXFoilSettingsDialog::TransferDataToWindow()
{
    const CDialImpostazioniXFoil& s = m_settings;
    // A type stored outside 1 .. 3 shows no selection and is kept as it is.
    m_cbType->SetSelection(s.m_typeIndex >= 0 && s.m_typeIndex < static_cast<int>(m_cbType->GetCount())
                               ? s.m_typeIndex
                               : wxNOT_FOUND);
    // Flags are kept as integers, and a value other than 0 counts as set. Coming back from the
    // window they are written as 0 or 1, so a stored 5 turns into 1.
    m_chkHide1->SetValue(s.Hide1 != 0);
    m_chkHide2->SetValue(s.Hide2 != 0);
    m_chkRielabora->SetValue(s.Rielabora != 0);
    m_chkFilt->SetValue(s.Filt != 0);
    m_chkPPARN->SetValue(s.PPARN != 0);
    m_chkChiediConferma->SetValue(s.ChiediConfermaPerKill != 0);
    (s.TipoTimeout == 0 ? m_rbTimeoutFixed : m_rbTimeoutCheck)->SetValue(true);
    // Set as text and not by index, so a stored value that is not in the list still shows.
    m_cbTimeout->SetValue(U8(s.m_timeoutText));
    m_cbNCrit->SetValue(U8(s.m_ncritText));
    // ChangeValue sets the text without raising a text event.
    m_editEseguibile->ChangeValue(U8(s.Eseguibile));
    if (!CDialogShim::TransferDataToWindow())
        return false;
    // Needed explicitly, because setting a radio button from code raises no event and
    // OnTimeoutKind would not run.
    EnableTimeoutControls(s.TipoTimeout);
    return true;
}

bool CXFoilSettingsDialog::TransferDataFromWindow()
{
    // The bound numeric fields go first. If one of them fails, the method stops before it copies
    // the other controls into the holder.
    if (!CDialogShim::TransferDataFromWindow())
        return false;
    CDialImpostazioniXFoil& s = m_settings;
    // Without a selection the index is left alone, so an unlisted stored type survives an OK.
    if (const int type = m_cbType->GetSelection(); type != wxNOT_FOUND)
        s.m_typeIndex = type;
    s.Hide1 = m_chkHide1->GetValue() ? 1 : 0;
    s.Hide2 = m_chkHide2->GetValue() ? 1 : 0;
    s.Rielabora = m_chkRielabora->GetValue() ? 1 : 0;
    s.Filt = m_chkFilt->GetValue() ? 1 : 0;
    s.PPARN = m_chkPPARN->GetValue() ? 1 : 0;
    s.ChiediConfermaPerKill = m_chkChiediConferma->GetValue() ? 1 : 0;
    // The fixed time is 0 and the file check 1, the same coding that TimeoutControlsFor and
    // OnTimeoutKind work with.
    s.TipoTimeout = m_rbTimeoutFixed->GetValue() ? 0 : 1;
    s.m_timeoutText = m_cbTimeout->GetValue().utf8_string();
    s.m_ncritText = m_cbNCrit->GetValue().utf8_string();
    s.Eseguibile = m_editEseguibile->GetValue().utf8_string();
    return true;
}

void CXFoilSettingsDialog::OnOK()
{
    // The order matters: the confirmation has to judge what the controls hold now. If either step
    // returns false the window stays open, while the holder may already carry the typed values.
    if (TransferDataFromWindow() && ConfirmXFoilSettings(m_settings))
        EndDialog(wxID_OK);
}

void CXFoilSettingsDialog::OnTimeoutKind()
{
    // Follows the buttons only; the holder's TipoTimeout changes at the next transfer from the
    // window. With the fixed button on, the value passed is 0.
    EnableTimeoutControls(m_rbTimeoutFixed->GetValue() ? 0 : 1);
}

void CXFoilSettingsDialog::OnReset()
{
    // The typed values are brought into the holder first, so that a setting the reset does not
    // touch keeps what the user typed when the window is filled again.
    TransferDataFromWindow();
    ResetXFoilSettings(m_settings);
    TransferDataToWindow();
}

// Takes the kind as an argument because after a click the buttons are ahead of the holder. Both
// time fields share one flag, so they are enabled and disabled together.
void CXFoilSettingsDialog::EnableTimeoutControls(int tipoTimeout)
{
    const XFoilTimeoutControls on = TimeoutControlsFor(tipoTimeout);
    m_cbTimeout->Enable(on.timeoutChoice);
    m_editStartup.GetCtrl()->Enable(on.checkTimes);
    m_editMaxTimeCoord.GetCtrl()->Enable(on.checkTimes);
}

}  // namespace velmora
