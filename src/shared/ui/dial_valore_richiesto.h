// "Introduci valore richiesto.....": asks the user for one real number, with a prompt above
// the field, a unit label beside it and a note below. The caller fills the members, runs the
// dialog and reads m_dValue after an OK. With m_bAllowCancel false there is no Cancel button
// and Escape does nothing, so the user must confirm a value.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"

#include <string>

namespace velmora {

class CDialValoreRichiesto : public CDialogShim {
public:
    explicit CDialValoreRichiesto(wxWindow* parent);

    std::string m_strNote, m_strUnit, m_strPrompt;
    CRealEdit m_edit;
    int m_nDecimals = 2;
    bool m_bAllowCancel = true;
    double m_dValue = 0;

    bool TransferDataToWindow() override;

protected:
    void OnCancel() override;
};

}  // namespace velmora
