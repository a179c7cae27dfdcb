/*
 * Asks for one whole number, with the controls created in the constructor and filled when the
 * dialog is shown. The caller can therefore set the members between the two.
 */
#include "shared/ui/dial_valore_richiesto2.h"

#include "shared/ui/numeric_edit_binder.h"
#include "shared/ui/value_prompt_layout.h"

#include <wx/stattext.h>

namespace velmora {

CDialValoreRichiesto2::CDialValoreRichiesto2(wxWindow* parent)
    : CDialogShim(parent, wxString::FromUTF8("Introduci valore richiesto....."))
{
    m_edit.Create(this, 1444);
    LayOutValuePrompt(*this, m_edit.GetCtrl(), CreateOkCancelRow());
}

bool CDialValoreRichiesto2::TransferDataToWindow()
{
    ShowValuePromptTexts(*this,
                         {static_cast<wxStaticText*>(FindWindow(1443)), static_cast<wxStaticText*>(FindWindow(1445)),
                          static_cast<wxStaticText*>(FindWindow(1446))},
                         m_strPrompt, m_strUnit, m_strNote, m_bAllowCancel);
    // Bound here: the caller sets the value after construction.
    CNumericEditBinder::BindInt(m_edit, &m_nValue);
    // Comes after BindInt, so that the field is already tied to m_nValue when the base class
    // transfers the data.
    return CDialogShim::TransferDataToWindow();
}

void CDialValoreRichiesto2::OnCancel()
{
    // When cancelling is not allowed, the request is dropped and the dialog stays open until OK
    // succeeds.
    if (m_bAllowCancel)
        CDialogShim::OnCancel();
}

}  // namespace velmora
