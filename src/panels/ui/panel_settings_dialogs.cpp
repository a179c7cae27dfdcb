/*
 * Runs three modal settings dialogs on one scheme: a Run function makes a record, the dialog's
 * constructor shows it and OnOK moves the controls back into it. Lengths go out through ShowLength
 * and return through TakeLength, which recognises an untouched edit by the text kept in m_shown.
 * OnOK must therefore pass TakeLength the same value the constructor showed, and the record must
 * not change in between. The panel and hot wire dialogs save in OnOK, while the machine dialog
 * leaves saving to its Run function.
 */
#include "panels/ui/panel_settings_dialogs.h"

#include "panels/panel_settings.h"
#include "platform/string_table.h"
#include "shared/geometry/panel_tolerance.h"
#include "shared/settings/unita_misura.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

constexpr int kMsgWireExplanation = 62867;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

std::string UnitAbbrev()
{
    // Supplies the default abbreviation when no global unit object exists.
    const CDialUnitaMisura units;
    return (g_pUnitaMisura ? *g_pUnitaMisura : units).GetUnitAbbrev();
}

// One row of a label, a length edit and its unit label into the grid.
wxTextCtrl* LengthRow(wxWindow* parent, wxFlexGridSizer* grid, CLengthEdit& edit, int id, int unitId,
                      const char* label)
{
    // Adds exactly three items, one for each column of LengthGrid; one more or one less would
    // shift all the rows after it.
    grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL);
    // Creates the control behind the edit, so a row has to be built before ShowLength or
    // TakeLength can use its edit.
    wxTextCtrl* ctrl = edit.Create(parent, id, wxString(), wxDefaultPosition, wxSize(90, -1));
    grid->Add(ctrl, 0);
    grid->Add(new wxStaticText(parent, unitId, U8(UnitAbbrev())), 0, wxALIGN_CENTER_VERTICAL);
    return ctrl;
}

wxFlexGridSizer* LengthGrid()
{
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // The label column takes the spare width, which keeps boxes and units lined up on the right.
    grid->AddGrowableCol(0);
    return grid;
}

}  // namespace

void CLengthSettingsDialog::ShowLength(CLengthEdit& edit, double millimetres, int decimals)
{
    edit.SetValue(millimetres, decimals);
    // Keeps the text as the control holds it after formatting, under the control's pointer.
    // Showing the same edit again replaces the earlier entry.
    m_shown[edit.GetCtrl()] = edit.GetCtrl()->GetValue();
}

double CLengthSettingsDialog::TakeLength(const CLengthEdit& edit, double shown) const
{
    const auto it = m_shown.find(edit.GetCtrl());
    // For 10 mm shown as 0.394 in, converting the text would give 10.0076 mm; the equal text
    // returns the 10 passed in as shown. An edit with no entry, or with another text, is
    // converted. Typing something and then restoring the old text counts as unchanged.
    return it != m_shown.end() && it->second == edit.GetCtrl()->GetValue() ? shown : edit.GetValue();
}

// ---- panel parameters ----------------------------------------------------------------------------

CImpostazionePannelliDialog::CImpostazionePannelliDialog(wxWindow* parent, CDialImpostazionePannelli& settings)
    : CLengthSettingsDialog(parent, U8("Impostazione parametri per pannelli :")), m_settings(settings)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* layout = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Impaginazione automatica : "));
    wxFlexGridSizer* g1 = LengthGrid();
    LengthRow(layout->GetStaticBox(), g1, m_gap, 1629, 1299, "Spazio fra centine :");
    layout->Add(g1, 0, wxEXPAND | wxALL, 6);
    top->Add(layout, 0, wxEXPAND | wxALL, 8);

    auto* cut = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Contorno di taglio : "));
    // Controls laid out in a static box sizer are made children of the box, not of the dialog.
    wxWindow* box = cut->GetStaticBox();
    m_applyCutter = new wxCheckBox(box, 1631, U8("Applica correzione per diametro fresa"));
    cut->Add(m_applyCutter, 0, wxALL, 6);
    wxFlexGridSizer* g2 = LengthGrid();
    LengthRow(box, g2, m_cutter, 1630, 1300, "Diametro fresa :");
    cut->Add(g2, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    m_outerBreaks = new wxCheckBox(box, 1632, U8("Applica interruzioni fustellatura al contorno esterno"));
    m_innerBreaks
        = new wxCheckBox(box, 1635, U8("Applica interruzioni fustellatura alle parti interne (alleggerimenti etc)"));
    cut->Add(m_outerBreaks, 0, wxALL, 6);
    cut->Add(m_innerBreaks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    wxFlexGridSizer* g3 = LengthGrid();
    LengthRow(box, g3, m_cutOn, 1633, 1301, "Lunghezza tratto tagliato :");
    LengthRow(box, g3, m_cutOff, 1634, 1302, "Lunghezza tratto non tagliato :");
    cut->Add(g3, 0, wxEXPAND | wxALL, 6);
    top->Add(cut, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    wxFlexGridSizer* g4 = LengthGrid();
    LengthRow(this, g4, m_tolerance, 1636, 1303, "Tolleranza generazione elementi :");
    top->Add(g4, 0, wxEXPAND | wxALL, 14);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 6);

    m_applyCutter->SetValue(settings.ApplicaCorrezioneFresa != 0);
    m_outerBreaks->SetValue(settings.ApplicaFustellatura != 0);
    m_innerBreaks->SetValue(settings.ApplicaFustellatura2 != 0);
    ShowLength(m_gap, settings.BordoFormato);
    ShowLength(m_cutter, settings.DiametroFresa);
    ShowLength(m_cutOn, settings.LenFustellaturaOn);
    ShowLength(m_cutOff, settings.LenFustellaturaOff);
    // The tolerance comes from the shared PanelChordTolerance and not from a field of the record,
    // so OnOK has to compare with that variable too.
    ShowLength(m_tolerance, PanelChordTolerance);
    // One handler serves all three boxes, since it works out the whole state afresh from their
    // values.
    for (wxCheckBox* b : {m_applyCutter, m_outerBreaks, m_innerBreaks})
        b->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableParameterControls(); });
    // Setting the boxes from code sends no event, so the starting state needs this call.
    EnableParameterControls();
    FinishLayout(top);
}

void CImpostazionePannelliDialog::EnableParameterControls()
{
    m_cutter.GetCtrl()->Enable(m_applyCutter->GetValue());
    // Both kinds of break use the same two lengths, so these stay open until both boxes are off. A
    // disabled edit keeps its text and is still read on OK.
    const bool breaks = m_outerBreaks->GetValue() || m_innerBreaks->GetValue();
    m_cutOn.GetCtrl()->Enable(breaks);
    m_cutOff.GetCtrl()->Enable(breaks);
}

void CImpostazionePannelliDialog::OnOK()
{
    m_settings.ApplicaCorrezioneFresa = m_applyCutter->GetValue() ? 1 : 0;
    m_settings.ApplicaFustellatura = m_outerBreaks->GetValue() ? 1 : 0;
    m_settings.ApplicaFustellatura2 = m_innerBreaks->GetValue() ? 1 : 0;
    // All arguments are worked out before ApplyEdits starts, so each TakeLength still compares
    // against the old record value, whatever ApplyEdits then changes.
    m_settings.ApplyEdits(TakeLength(m_gap, m_settings.BordoFormato), TakeLength(m_cutter, m_settings.DiametroFresa),
                          TakeLength(m_cutOn, m_settings.LenFustellaturaOn),
                          TakeLength(m_cutOff, m_settings.LenFustellaturaOff),
                          TakeLength(m_tolerance, PanelChordTolerance));
    m_settings.SaveSettings();
    EndDialog(wxID_OK);
}

// ---- 4-axis machine ------------------------------------------------------------------------------

CImpostazioniCnc4AssiDialog::CImpostazioniCnc4AssiDialog(wxWindow* parent, CDialImpostazioniCnc4Assi& settings)
    : CLengthSettingsDialog(parent, U8("Impostazioni della CNC a 4 assi :")), m_settings(settings)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = LengthGrid();
    LengthRow(this, grid, m_distance, 1492, 1643, "Distanza fra il carrello destro e sinistro (L) :");
    LengthRow(this, grid, m_maxX, 1493, 1299, "Massima corsa orizzontale (asse X) :");
    LengthRow(this, grid, m_maxY, 1494, 1300, "Massima corsa verticale (asse Y) :");
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 6);
    ShowLength(m_distance, settings.Lunghezza);
    ShowLength(m_maxX, settings.MaxX);
    ShowLength(m_maxY, settings.MaxY);
    FinishLayout(top);
}

void CImpostazioniCnc4AssiDialog::OnOK()
{
    // Each field is passed as the shown value and only then overwritten. No line uses another
    // line's field, so their order is free.
    m_settings.Lunghezza = TakeLength(m_distance, m_settings.Lunghezza);
    m_settings.MaxX = TakeLength(m_maxX, m_settings.MaxX);
    m_settings.MaxY = TakeLength(m_maxY, m_settings.MaxY);
    // Only the record has changed at this point; RunCncMachineDialog saves it when it sees
    // wxID_OK.
    EndDialog(wxID_OK);
}

// ---- hot wire ------------------------------------------------------------------------------------

COpzioniFiloCaldoDialog::COpzioniFiloCaldoDialog(wxWindow* parent, CDialOpzioniFiloCaldo& settings)
    : CLengthSettingsDialog(parent, U8("Parametri per taglio con filo caldo")), m_settings(settings)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = LengthGrid();
    LengthRow(this, grid, m_wire, 1683, 1299, "Diametro filo caldo ( D ) :");
    // A heading for the two rows below. The two empty spacers fill its other columns, so that the
    // next label starts in the first column again.
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Spessore polistirolo fuso ( K ) :")));
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    LengthRow(this, grid, m_kerfRoot, 1684, 1300, "alla radice = ");
    LengthRow(this, grid, m_kerfTip, 1685, 1301, "all'estremita' = ");
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    m_applyPreview = new wxCheckBox(this, 1686, U8("Applica anche all'anteprima del wizard dima"));
    top->Add(m_applyPreview, 0, wxLEFT | wxRIGHT, 10);
    wxString text = U8(LoadString(kMsgWireExplanation));
    // Turns a backslash followed by the letter n, two characters in the loaded text, into a real
    // line break; the text box would otherwise show them as they are.
    text.Replace("\\n", "\n");
    m_explanation = new wxTextCtrl(this, 1021, text, wxDefaultPosition, wxSize(420, 110),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    top->Add(m_explanation, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 6);
    // Asks for three decimals instead of the default. A kerf of 0.12345 mm shown as 0.123 still
    // comes back as 0.12345 if left alone.
    ShowLength(m_wire, settings.DiamFilo, 3);
    ShowLength(m_kerfRoot, settings.Kerf0, 3);
    ShowLength(m_kerfTip, settings.Kerf1, 3);
    m_applyPreview->SetValue(settings.ApplicaPreview != 0);
    FinishLayout(top);
}

void COpzioniFiloCaldoDialog::OnOK()
{
    // As in the panel dialog, the old values are compared before ApplyEdits can replace them, and
    // saving follows once the record is complete.
    m_settings.ApplyEdits(TakeLength(m_wire, m_settings.DiamFilo), TakeLength(m_kerfRoot, m_settings.Kerf0),
                          TakeLength(m_kerfTip, m_settings.Kerf1),
                          m_applyPreview->GetValue() ? 1 : 0);
    m_settings.SaveSettings();
    EndDialog(wxID_OK);
}

// ---- the archive's commands ----------------------------------------------------------------------

int RunPanelParametersDialog(wxWindow* parent)
{
    // Declared before the dialog, which keeps a reference to it, so the record is destroyed after
    // the dialog.
    CDialImpostazionePannelli settings;
    CImpostazionePannelliDialog dialog(parent, settings);
    return dialog.ShowModal();
}

int RunCncMachineDialog(wxWindow* parent)
{
    CDialImpostazioniCnc4Assi settings;
    CImpostazioniCnc4AssiDialog dialog(parent, settings);
    const int result = dialog.ShowModal();
    // After Cancel the record is dropped unsaved with the end of this function.
    if (result == wxID_OK)
        settings.SaveSettings();
    return result;
}

int RunHotWireDialog(wxWindow* parent)
{
    CDialOpzioniFiloCaldo settings;
    COpzioniFiloCaldoDialog dialog(parent, settings);
    // No save is needed here: OnOK has stored the record before ShowModal returns wxID_OK.
    return dialog.ShowModal();
}

}  // namespace velmora
