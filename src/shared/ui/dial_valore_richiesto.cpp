/*
 * Asks for one real number in a prompt that is built in two stages. The constructor creates only
 * the controls; the texts and the number are put in when the dialog is shown.
 */
#include "shared/ui/dial_valore_richiesto.h"

#include "shared/ui/numeric_edit_binder.h"
#include "shared/ui/value_prompt_layout.h"

#include <wx/stattext.h>

namespace velmora {

CDialValoreRichiesto::CDialValoreRichiesto(wxWindow* parent)
    : CDialogShim(parent, wxString::FromUTF8("Introduci valore richiesto....."))
{
    m_edit.Create(this, 1444);
    LayOutValuePrompt(*this, m_edit.GetCtrl(), CreateOkCancelRow());
}

bool CDialValoreRichiesto::TransferDataToWindow()
{
    // The casts are unchecked: ids 1443, 1445 and 1446 must belong to static texts of this dialog.
    ShowValuePromptTexts(*this,
                         {static_cast<wxStaticText*>(FindWindow(1443)), static_cast<wxStaticText*>(FindWindow(1445)),
                          static_cast<wxStaticText*>(FindWindow(1446))},
                         m_strPrompt, m_strUnit, m_strNote, m_bAllowCancel);
    // Bound here: the caller sets the value and the decimals after construction.
    CNumericEditBinder::BindReal(m_edit, &m_dValue, m_nDecimals);
    return CDialogShim::TransferDataToWindow();
}

// Escape and the close box arrive here too, so doing nothing keeps the dialog open.
void CDialValoreRichiesto::OnCancel()
{
    if (m_bAllowCancel)
        CDialogShim::OnCancel();
}

}  // namespace velmora
