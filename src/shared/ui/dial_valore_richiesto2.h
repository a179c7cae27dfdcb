// The whole-number form of "Introduci valore richiesto.....": as CDialValoreRichiesto, with a
// whole-number field and m_nValue.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/int_edit.h"

#include <string>

namespace velmora {

class CDialValoreRichiesto2 : public CDialogShim {
public:
    explicit CDialValoreRichiesto2(wxWindow* parent);

    std::string m_strNote, m_strUnit, m_strPrompt;
    CIntEdit m_edit;
    bool m_bAllowCancel = true;
    int m_nValue = 0;

    bool TransferDataToWindow() override;

protected:
    void OnCancel() override;
};

}  // namespace velmora
