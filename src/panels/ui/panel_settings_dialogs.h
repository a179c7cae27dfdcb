// The three settings dialogs of the panel archive's "Opzioni" menu over their records: the panel
// parameters ("Impostazione parametri per pannelli :"), the 4-axis machine ("Impostazioni della
// CNC a 4 assi :") and the hot wire ("Parametri per taglio con filo caldo"). Lengths are shown in
// the user's unit and held in millimetres.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/length_edit.h"

#include <map>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CDialImpostazionePannelli;
class CDialImpostazioniCnc4Assi;
class CDialOpzioniFiloCaldo;

// A settings dialog of length edits: an edit left as it was shown gives back the value it showed,
// not its rounded text (0.394 in shown for 10 mm stays 10 mm).
class CLengthSettingsDialog : public CDialogShim {
public:
    using CDialogShim::CDialogShim;

protected:
    void ShowLength(CLengthEdit& edit, double millimetres, int decimals = -1);
    double TakeLength(const CLengthEdit& edit, double shown) const;

private:
    std::map<const wxTextCtrl*, wxString> m_shown;
};

class CImpostazionePannelliDialog : public CLengthSettingsDialog {
public:
    CImpostazionePannelliDialog(wxWindow* parent, CDialImpostazionePannelli& settings);
    // The cutter diameter while its correction is on, the perforation lengths while either
    // perforation is on.
    void EnableParameterControls();

    CLengthEdit m_gap, m_cutter, m_cutOn, m_cutOff, m_tolerance;
    wxCheckBox* m_applyCutter;
    wxCheckBox* m_outerBreaks;
    wxCheckBox* m_innerBreaks;

protected:
    void OnOK() override;

private:
    CDialImpostazionePannelli& m_settings;
};

// OK takes the values; the archive stores them (SaveSettings) after OK.
class CImpostazioniCnc4AssiDialog : public CLengthSettingsDialog {
public:
    CImpostazioniCnc4AssiDialog(wxWindow* parent, CDialImpostazioniCnc4Assi& settings);

    CLengthEdit m_distance, m_maxX, m_maxY;

protected:
    void OnOK() override;

private:
    CDialImpostazioniCnc4Assi& m_settings;
};

class COpzioniFiloCaldoDialog : public CLengthSettingsDialog {
public:
    COpzioniFiloCaldoDialog(wxWindow* parent, CDialOpzioniFiloCaldo& settings);

    CLengthEdit m_wire, m_kerfRoot, m_kerfTip;
    wxCheckBox* m_applyPreview;
    wxTextCtrl* m_explanation;

protected:
    void OnOK() override;

private:
    CDialOpzioniFiloCaldo& m_settings;
};

// The archive's three commands: each dialog over a record read afresh; OK stores it.
int RunPanelParametersDialog(wxWindow* parent);
int RunCncMachineDialog(wxWindow* parent);
int RunHotWireDialog(wxWindow* parent);

}  // namespace velmora
