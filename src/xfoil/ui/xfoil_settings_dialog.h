// The window "Impostazioni di XFoil per la generazione delle Polari:" over the XFoil run
// settings of [XFoil]. It loads the settings when it opens, moves them between its controls and
// its own settings holder, and leaves every decision (list texts to numbers, the recompute
// question, the limits, the recommended values) to xfoil/xfoil_settings_rules.h. Cancel and
// Escape change nothing.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/real_edit.h"
#include "xfoil/xfoil_settings.h"

class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

namespace velmora {

// Runs the window modally (the main frame's "Impostazione XFoil"); true when it ended with OK
// and the settings were saved.
bool RunXFoilSettingsDialog(wxWindow* parent);

class CXFoilSettingsDialog : public CDialogShim {
public:
    // Control ids of the window.
    enum : int {
        kIdStartup = 1001,
        kIdType = 1106,
        kIdHide1 = 1107,
        kIdHide2 = 1108,
        kIdTimeout = 1127,
        kIdRielabora = 1151,
        kIdIterSpin = 1168,
        kIdIterazioni = 1185,
        kIdPassoAlfa = 1186,
        kIdReset = 1187,
        kIdRangeAlfa = 1188,
        kIdTimeoutFixed = 1211,
        kIdTimeoutCheck = 1212,
        kIdMaxTimeCoord = 1215,
        kIdFiltValue = 1260,
        kIdFilt = 1261,
        kIdChiediConferma = 1264,
        kIdNCrit = 1295,
        kIdVAcc = 1319,
        kIdMach = 1320,
        kIdPPARN = 1338,
        kIdPPARNValue = 1339,
        kIdEseguibile = 1500,  // the solver program, a field of this platform only
    };

    explicit CXFoilSettingsDialog(wxWindow* parent);

    // The holder the window edits; saved by OK.
    const CDialImpostazioniXFoil& Settings() const { return m_settings; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    void OnTimeoutKind();
    void OnReset();
    void EnableTimeoutControls(int tipoTimeout);

    CDialImpostazioniXFoil m_settings;
    wxComboBox* m_cbType;
    wxCheckBox* m_chkHide1;
    wxCheckBox* m_chkHide2;
    wxCheckBox* m_chkRielabora;
    wxCheckBox* m_chkFilt;
    wxCheckBox* m_chkPPARN;
    wxCheckBox* m_chkChiediConferma;
    wxRadioButton* m_rbTimeoutFixed;
    wxRadioButton* m_rbTimeoutCheck;
    wxComboBox* m_cbTimeout;
    wxComboBox* m_cbNCrit;
    wxSpinButton* m_spinIterazioni;
    wxTextCtrl* m_editEseguibile;
    CIntEdit m_editIterazioni;
    CRealEdit m_editPassoAlfa;
    CRealEdit m_editRangeAlfa;
    CRealEdit m_editFiltValue;
    CRealEdit m_editMach;
    CRealEdit m_editVAcc;
    CIntEdit m_editStartup;
    CIntEdit m_editMaxTimeCoord;
    CIntEdit m_editPPARNValue;
};

}  // namespace velmora
