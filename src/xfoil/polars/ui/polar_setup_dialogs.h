// The windows of the polar set-ups: "Impostazione per la generazione delle Polari (tipo 1) :" over
// the type-1 holder of [Polari], and "Impostazione dei valori di default per Re". They move values
// between their controls and the holders of xfoil/polars/polar_setup.h, which decide what the
// values become.
//
// The section picker and the polar window live in layers above this one: the program installs
// them (SetPolarSetupHooks); without them the picker button does nothing and no window opens.
#pragma once

#include "shared/database/combo_box_target.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/real_edit.h"
#include "xfoil/polars/polar_setup.h"

#include <array>
#include <functional>
#include <string>

class wxCheckBox;
class wxComboBox;
class wxPanel;

namespace velmora {

// The chosen section's name, empty after Cancel.
using PolarSectionPicker = std::function<std::string(wxWindow* parent)>;
// Opens the polar window of a document kind for a stored section.
using PolarWindowOpener = std::function<void(int kind, const std::string& sectionName, long sectionId)>;
void SetPolarSetupHooks(PolarSectionPicker picker, PolarWindowOpener opener);

// The request of a polar window of kind 4, 5 or 7: the section of kind 5, the rows (slot i for
// row i; empty and 0 where a row has no stored section) of kinds 4 and 7, the Reynolds number of
// kind 4.
struct PolarWindowRequest {
    static constexpr int kSlots = 8;
    int kind = 0;
    std::string sectionName;
    long sectionId = 0;
    std::array<std::string, kSlots> names;
    std::array<long, kSlots> ids{};
    int reynolds = 0;
};
using PolarRequestOpener = std::function<void(const PolarWindowRequest&)>;
void SetPolarRequestOpener(PolarRequestOpener opener);
// False when no opener is installed.
bool OpenPolarRequest(const PolarWindowRequest& request);

// Windows colour values (0x00BBGGRR) and the toolkit's colours.
wxColour ColourFromColorref(int value);
int ColorrefFromColour(const wxColour& colour);

// A set-up row's colour field: painted with `colour`, a click opens the colour dialog on it and
// stores the choice there (`colour` must outlive the field).
wxPanel* CreateColourField(wxWindow* parent, int id, int& colour);

// The archive's names into a section list.
class CWxComboNames : public CComboBoxTarget {
public:
    explicit CWxComboNames(wxComboBox* combo);
    void ResetContent() override;
    int AddString(const std::string& text) override;
    void SetItemData(int, long) override {}

private:
    wxComboBox* m_combo;
};
// The section picker installed by the program; empty after Cancel or without one.
std::string PickPolarSection(wxWindow* parent);

// The menu command "Generazione Polari: singolo profilo a diversi  Re (tipo 1)" and the polar
// command of the archive (with its section preselected): the dialog, then on "&Genera" the
// missing polars and the polar window of kind 3. True when the polars were made and the window
// asked for.
bool RunPolariTipo1(wxWindow* parent, const std::string& sectionName = {});
// "&Generazione diretta polare del profilo selezionato (tipo 1)" of the archive: the missing
// polars of the section at the type-1 rows, then its polar window of kind 3.
bool RunDirectPolar(const std::string& sectionName);

class CPolariTipo1Dialog : public CDialogShim {
public:
    enum : int {
        kIdAngoloMinimo = 1043,
        kIdAngoloMassimo = 1044,
        kIdAngoloPasso = 1045,
        kIdFirstRow = 1046,  // row i: check 1046 + 3i, Reynolds 1047 + 3i, colour 1048 + 3i
        kIdSection = 1129,
        kIdPick = 1130,
        kIdReset = 1148,
        kIdClip = 1149,
        kIdSelectAll = 1166,
        kIdSelectNone = 1167,
        kIdForce = 1259,
    };

    CPolariTipo1Dialog(wxWindow* parent, const std::string& sectionName);

    CDialPolariTipo1& Settings() { return m_settings; }
    // After "&Genera": whether the run succeeded.
    bool Generated() const { return m_generated; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    void OnPick();
    void OnReset();
    void OnSelectAll(bool checked);

    CDialPolariTipo1 m_settings;
    wxComboBox* m_cbSection;
    CRealEdit m_editMin;
    CRealEdit m_editMax;
    CRealEdit m_editStep;
    std::array<wxCheckBox*, kPolarRows> m_checks{};
    std::array<CIntEdit, kPolarRows> m_values;
    std::array<wxPanel*, kPolarRows> m_colours{};
    wxCheckBox* m_chkClip;
    wxCheckBox* m_chkForce;
    bool m_generated = false;
};

// The menu command "Valori di default per Re".
bool RunReDefault(wxWindow* parent);

class CReDefaultDialog : public CDialogShim {
public:
    enum : int { kIdReset = 1336, kIdFirstValue = 1361, kIdSort = 1381 };

    explicit CReDefaultDialog(wxWindow* parent);

    std::array<int, kPolarRows> Values() const;
    void ShowValues(const std::array<int, kPolarRows>& values);

protected:
    void OnOK() override;

private:
    std::array<CIntEdit, kPolarRows> m_values;
};

}  // namespace velmora
