/*
 * Lets the user pick millimetres or inches through radio buttons tied to a units holder that
 * outlives the dialog. The holder's code sets the buttons when data is transferred in, and only
 * OnOK writes a code back.
 */
#include "shared/ui/unita_misura_dialog.h"

#include "shared/settings/unita_misura.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace velmora {

CUnitaMisuraDialog::CUnitaMisuraDialog(wxWindow* parent, CDialUnitaMisura& units)
    : CDialogShim(parent, wxString::FromUTF8("Scegli l'unita di misura:")), m_units(units)
{
    m_rbMillimetri = new wxRadioButton(this, 1298, wxString::FromUTF8("Millimetri"), wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
    m_rbPollici = new wxRadioButton(this, 1299, wxString::FromUTF8("Pollici"));
    // Joins the group opened by wxRB_GROUP above, so checking it unchecks both visible buttons.
    m_rbNone = new wxRadioButton(this, wxID_ANY, wxString());
    m_rbNone->Hide();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_rbMillimetri, 0, wxALL, 8);
    top->Add(m_rbPollici, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 4);
    FinishLayout(top);
}

int CUnitaMisuraDialog::DoModal(wxWindow* parent, CDialUnitaMisura& units)
{
    CUnitaMisuraDialog dlg(parent, units);
    return dlg.ShowModal();
}

bool CUnitaMisuraDialog::TransferDataToWindow()
{
    // A code of 7, say, checks the hidden button; confirming without a choice then stores -1.
    const int code = m_units.GetCode();
    (code == 0 ? m_rbMillimetri : code == 1 ? m_rbPollici : m_rbNone)->SetValue(true);
    return true;
}

int CUnitaMisuraDialog::CheckedIndex() const
{
    return m_rbMillimetri->GetValue() ? 0 : m_rbPollici->GetValue() ? 1 : -1;
}

void CUnitaMisuraDialog::OnOK()
{
    // SetCode must precede Save, so that the new choice is saved.
    m_units.SetCode(CheckedIndex());
    m_units.Save();
    EndDialog(wxID_OK);
}

}  // namespace velmora
