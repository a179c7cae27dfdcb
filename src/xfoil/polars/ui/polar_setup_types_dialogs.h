// The windows of the polar set-ups of types 2, 3 and 4, of the type-4 row editor and of the
// pre-processing of the missing default polars, over the holders of
// xfoil/polars/polar_setup_types.h.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/real_edit.h"
#include "xfoil/polars/polar_setup_types.h"

#include <wx/timer.h>

#include <array>
#include <string>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

// "Generazione Polari: diversi Velmora allo stesso Re (tipo 2)": `names` preset the section rows
// (up to five; rows past them unchecked when fewer are given).
void RunPolariTipo2(wxWindow* parent, const std::vector<std::string>& names = {});
// "Generazione Polari: singolo profilo a diversi alpha (tipo 3)".
bool RunPolariTipo3(wxWindow* parent, const std::string& sectionName = {});
// "Generazione Polari: criterio libero - avanzato (tipo 4)".
bool RunPolariTipo4(wxWindow* parent);
// "Preelabora polari mancanti".
void RunPreelaboraPolari(wxWindow* parent);

class CPolariTipo2Dialog : public CDialogShim {
public:
    enum : int {
        kIdAngoloMinimo = 1043,
        kIdAngoloMassimo = 1044,
        kIdAngoloPasso = 1045,
        kIdFirstCheck = 1141,
        kIdReynolds = 1146,
        kIdClip = 1149,
        kIdForce = 1259,
    };
    static constexpr int kIdCombo[5] = {1139, 1131, 1133, 1135, 1137};
    static constexpr int kIdPick[5] = {1140, 1132, 1134, 1136, 1138};
    static constexpr int kIdColour[5] = {1147, 1049, 1050, 1051, 1052};

    CPolariTipo2Dialog(wxWindow* parent, const std::vector<std::string>& names);

    CDialPolariTipo2& Settings() { return m_settings; }
    // "&Genera" runs that succeeded.
    int Generated() const { return m_generated; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    CDialPolariTipo2 m_settings;
    std::array<wxCheckBox*, 5> m_checks{};
    std::array<wxComboBox*, 5> m_combos{};
    std::array<bool, 5> m_selected{};
    CRealEdit m_editMin, m_editMax, m_editStep;
    wxComboBox* m_cbReynolds;
    wxCheckBox* m_chkClip;
    wxCheckBox* m_chkForce;
    int m_generated = 0;
};

class CPolariTipo3Dialog : public CDialogShim {
public:
    enum : int {
        kIdFirstReCheck = 1046,  // Reynolds row i: check 1046 + 3i, edit 1047 + 3i
        kIdSection = 1129,
        kIdPick = 1130,
        kIdReset = 1148,
        kIdClip = 1149,
        kIdAlphaAll = 1168,
        kIdAlphaNone = 1169,
        kIdLog = 1185,
        kIdReAll = 1208,
        kIdReNone = 1209,
        kIdForce = 1259,
    };
    static const std::array<int, 22> kIdAlphaCheck;
    static const std::array<int, 22> kIdAlphaEdit;
    static const std::array<int, 22> kIdAlphaColour;

    CPolariTipo3Dialog(wxWindow* parent, const std::string& sectionName);

    CDialPolariTipo3& Settings() { return m_settings; }
    bool Generated() const { return m_generated; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    CDialPolariTipo3 m_settings;
    wxComboBox* m_cbSection;
    std::array<wxCheckBox*, 22> m_alphaChecks{};
    std::array<CRealEdit, 22> m_alphaEdits;
    std::array<wxCheckBox*, kPolarRows> m_reChecks{};
    std::array<CIntEdit, kPolarRows> m_reEdits;
    wxCheckBox* m_chkClip;
    wxCheckBox* m_chkLog;
    wxCheckBox* m_chkForce;
    bool m_generated = false;
};

class CPolariTipo4Dialog : public CDialogShim {
public:
    enum : int {
        kIdAngoloMinimo = 1043,
        kIdAngoloMassimo = 1044,
        kIdAngoloPasso = 1045,
        kIdFirstColour = 1271,   // row i: colour 1271 + 2i, caption 1272 + 2i
        kIdFirstCaption = 1272,
        kIdFirstEdit = 1287,     // "<- Imposta" of row i: 1287 + i
        kIdClip = 1149,
        kIdForce = 1259,
        kIdCopyMenu = 1400,      // the buttons that open the menus
        kIdClearMenu = 1401,
        kIdViewMenu = 1402,
    };
    // Row i's check box: 1141 + i, 1150 for the last.
    static int CheckId(int row) { return row < 7 ? 1141 + row : 1150; }

    explicit CPolariTipo4Dialog(wxWindow* parent);

    CDialPolariTipo4& Settings() { return m_settings; }
    bool Generated() const { return m_generated; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // A menu command as the menus give it.
    void OnMenuCommand(int id);

protected:
    void OnOK() override;

private:
    void EditRow(int row);
    void ShowCaptions();
    void PopupCommands(int which);

    CDialPolariTipo4 m_settings;
    std::array<wxCheckBox*, CDialPolariTipo4::kRows> m_checks{};
    std::array<wxStaticText*, CDialPolariTipo4::kRows> m_captions{};
    CRealEdit m_editMin, m_editMax, m_editStep;
    wxCheckBox* m_chkClip;
    wxCheckBox* m_chkForce;
    bool m_generated = false;
};

// "Impostazione dati polare": edits one type-4 row, written back on "&Conferma" only.
class CDatiPolareDialog : public CDialogShim {
public:
    enum : int {
        kIdInfo = 1021,
        kIdName = 1129,
        kIdReynolds = 1146,
        kIdPick = 1200,
        kIdNCrit = 1311,
        kIdMach = 1320,
    };
    // The nine changes: check box and edits (0 where a change has only one edit).
    struct ChangeIds {
        int check, edit1, edit2;
    };
    static const std::array<ChangeIds, 9> kChangeIds;

    CDatiPolareDialog(wxWindow* parent, std::string& name, int& re, CPolarConditions& conditions);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    void ShowInfo();

    std::string& m_name;
    int& m_re;
    CPolarConditions& m_conditions;
    PolarRowEdits m_edits;
    wxTextCtrl* m_editName;
    wxStaticText* m_info;
    wxComboBox* m_cbReynolds;
    wxComboBox* m_cbNCrit;
    CRealEdit m_editMach;
    std::array<wxCheckBox*, 9> m_checks{};
    std::array<CRealEdit, 9> m_values1;
    std::array<CRealEdit, 9> m_values2;
};

// "Preelaborazione delle polari per nuovi Velmora o nuovi Re".
class CPreelaboraPolariDialog : public CDialogShim {
public:
    enum : int {
        kIdStored = 1021,
        kIdMissing = 1022,
        kIdScan = 1023,
        kIdSuspend = 1171,
        kIdState = 1172,
        kIdSectionsBar = 1173,
        kIdPolarsBar = 1175,
    };

    explicit CPreelaboraPolariDialog(wxWindow* parent);
    ~CPreelaboraPolariDialog() override;

    CPreelaboraPolari& Work() { return m_work; }
    // Whether the first count has been made.
    bool Counted() const { return m_counted; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void OnFirstTick();
    void OnSuspend();
    void ShowCounts(int storedMessage, int missingMessage);

    CPreelaboraPolari m_work;
    wxTimer m_timer;
    bool m_counted = false;
    wxGauge* m_barSections;
    wxGauge* m_barPolars;
    wxStaticText* m_stored;
    wxStaticText* m_missing;
    wxStaticText* m_scan;
    wxStaticText* m_state;
    wxButton* m_start;
    wxButton* m_suspend;
    wxButton* m_exit;
};

}  // namespace velmora
