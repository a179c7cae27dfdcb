/*
 * Edits how a DXF document is displayed and printed, working directly on the caller's settings
 * record. Scale, grid, full size and centring are handled by the shared CPrintSettingsRows member,
 * while background, unit, line weights and black-and-white belong to this dialog.
 * TransferDataToWindow fills both groups from the record and TransferDataFromWindow reads both
 * back; OnOK runs the latter, saves the record and closes.
 */
#include "import/dxf/ui/dial_parametri_dxf.h"

#include "import/dxf/dxf_settings.h"
#include "import/dxf/ui/settings_dialog_parts.h"
#include "shared/settings/ini_file.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace velmora {

CDialParametriDxf::CDialParametriDxf(wxWindow* parent, DxfDisplaySettings& settings)
    : CDialogShim(parent, wxString::FromUTF8("Parametri file DXF visualizzato:")), m_settings(settings)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* background = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8(" Sfondo : "));
    m_white = new wxRadioButton(background->GetStaticBox(), kIdWhite, wxString::FromUTF8("Bianco"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    m_black = new wxRadioButton(background->GetStaticBox(), kIdBlack, wxString::FromUTF8("Nero"));
    background->Add(m_white, 0, wxALL, 6);
    background->Add(m_black, 0, wxALL, 6);
    top->Add(background, 0, wxEXPAND | wxALL, 8);

    // Create has to come before ScaleRow and before the check boxes and scale edit of m_print are
    // used further down.
    m_print.Create(this);
    top->Add(m_print.ScaleRow(), 0, wxLEFT | wxRIGHT, 10);
    auto* unitRow = new wxBoxSizer(wxHORIZONTAL);
    unitRow->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Unita' di misura =")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    unitRow->Add(m_unit.Create(this, kIdUnit, wxString(), wxDefaultPosition, wxSize(90, -1)), 0);
    unitRow->Add(new wxStaticText(this, kIdUnitLabel, DisplayUnitAbbreviation()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    top->Add(unitRow, 0, wxALL, 10);

    auto* checks = new wxBoxSizer(wxVERTICAL);
    m_lineweights = new wxCheckBox(this, kIdLineweights, wxString::FromUTF8("Applica spessore linee"));
    m_blackAndWhite = new wxCheckBox(this, kIdBlackAndWhite, wxString::FromUTF8("Disegna in Bianco/Nero"));
    // Boxes of this dialog and of m_print are mixed in one column, so their order on screen
    // differs from the order in which they were made.
    for (wxCheckBox* box : {m_lineweights, m_print.m_grid, m_blackAndWhite, m_print.m_fullSize, m_print.m_centre})
        checks->Add(box, 0, wxBOTTOM, 4);
    top->Add(checks, 0, wxLEFT | wxRIGHT, 10);
    // The keyboard goes in the order of the layout, not of the controls' making.
    wxWindow* previous = m_print.m_scale.GetCtrl();
    // Each control is placed right after the one before it, beginning from the scale edit: the
    // unit follows scale, line weights follow the unit, and so on.
    for (wxWindow* next : std::initializer_list<wxWindow*>{m_unit.GetCtrl(), m_lineweights, m_print.m_grid,
                                                            m_blackAndWhite, m_print.m_fullSize, m_print.m_centre}) {
        next->MoveAfterInTabOrder(previous);
        // Without this step every control would be put directly behind the scale edit, which would
        // leave the chain in reverse order.
        previous = next;
    }
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
}

int CDialParametriDxf::DoModal(wxWindow* parent, DxfDisplaySettings& settings)
{
    CDialParametriDxf dialog(parent, settings);
    return dialog.ShowModal();
}

bool CDialParametriDxf::TransferDataToWindow()
{
    (m_settings.background == 1 ? m_black : m_white)->SetValue(true);
    // Show and Take pass the same four fields in the same order, so a change to one call needs the
    // same change in the other.
    m_print.Show(m_settings.printScale, m_settings.grid, m_settings.fullSize, m_settings.centre);
    m_unit.SetValue(m_settings.unit, 3);
    m_lineweights->SetValue(m_settings.applyLineweights != 0);
    m_blackAndWhite->SetValue(m_settings.blackAndWhite != 0);
    return true;
}

bool CDialParametriDxf::TransferDataFromWindow()
{
    // The background is stored as 1 for black and 0 for white. When loading, any value other than
    // 1 selects white, so a stored 3 becomes 0 after OK.
    m_settings.background = m_black->GetValue() ? 1 : 0;
    m_print.Take(m_settings.printScale, m_settings.grid, m_settings.fullSize, m_settings.centre);
    m_settings.unit = m_unit.GetValue();
    // The flags count as set for any nonzero value but are written back as exactly 1 or 0.
    m_settings.applyLineweights = m_lineweights->GetValue() ? 1 : 0;
    m_settings.blackAndWhite = m_blackAndWhite->GetValue() ? 1 : 0;
    return true;
}

void CDialParametriDxf::OnOK()
{
    // The record has to be filled from the controls before it is saved; saving first would write
    // the old values.
    TransferDataFromWindow();
    SaveToSettings(m_settings);
    EndDialog(wxID_OK);
}

}  // namespace velmora
