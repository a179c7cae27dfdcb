// The panel mould's two dialogs over the mould record: "Creazione stampo tramite file STL" (the
// mould, its block and counts, the preview in Quarnel and the STL file) and "Svergolamento e
// diedro del pannello:" (twist and dihedral, on its owner's values). Esci, Escape and the close
// box read the controls and store section "StampoPannello"; the incidences live only while the
// mould dialog is open.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/length_edit.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CDatabase;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CDialStampoPannello;
class CPannelloBase;

// What the panel archive's mould command runs for the selected panel: the mould record built
// from the panel (after its planform), its two sections from the archive (null: the program's
// connection), then the mould dialog, modal. A missing section gives message 62853 and no dialog.
// Returns the dialog's result, or wxID_CANCEL when it did not open.
int RunPanelMould(wxWindow* parent, CPannelloBase& panel, CDatabase* database = nullptr);

class CStampoPannelloDialog : public CDialogShim {
public:
    CStampoPannelloDialog(wxWindow* parent, CDialStampoPannello& mould);

    // The controls into the record, limited as the record says, then shown again.
    void ReadControls();
    void ShowValues();
    void UpdateEnabling();
    // The commands of the buttons of the same name.
    void Preview();
    void CreateStlFile();
    void EditTwistAndDihedral();

    CDialStampoPannello& Mould() { return m_mould; }

    // Tests answer the file choice in place of the file dialog (false: cancelled).
    static std::function<bool(std::filesystem::path&)> s_chooseFileForTests;
    // Tests hand the preview over through a block of their own (empty: Quarnel's per-user block).
    static std::string s_blockNameForTests;
    // Tests take the twist and dihedral dialog while it runs.
    static std::function<void(wxDialog&)> s_onTwistDialogForTests;

    wxRadioButton *m_full, *m_half, *m_upper, *m_lower, *m_positive, *m_negative;
    wxTextCtrl *m_extrusionCtrl, *m_rootBorderCtrl, *m_tipBorderCtrl, *m_leBorderCtrl, *m_teBorderCtrl,
        *m_rootHeightCtrl, *m_totalHeightCtrl;
    wxTextCtrl *m_sections, *m_around;
    wxCheckBox *m_ellipticTip, *m_invert, *m_double, *m_advanced, *m_concentrate, *m_upwards, *m_vertical;
    wxButton *m_preview, *m_stl, *m_twist, *m_exit;

protected:
    void OnCancel() override;

private:
    void EnableCommands(bool on);
    CDialStampoPannello& m_mould;
    CLengthEdit m_extrusion, m_rootBorder, m_tipBorder, m_leBorder, m_teBorder, m_rootHeight, m_totalHeight;
};

class CDialSvergolamentoDiedro : public CDialogShim {
public:
    CDialSvergolamentoDiedro(wxWindow* parent, CStampoPannelloDialog* owner);
    // Without an owner the dialog does not open (wxID_CANCEL).
    int ShowModal() override;

    void ReadControls();
    void ShowValues();
    void UpdateEnabling();

    wxTextCtrl *m_rootIncidence, *m_tipIncidence, *m_axis, *m_dihedralCtrl, *m_dihedralCurvature, *m_quadratic,
        *m_sinusoidal;
    wxRadioButton *m_linearDihedral, *m_ellipticDihedral, *m_linearTwist, *m_straightTwist, *m_quadraticTwist,
        *m_sineTwist;

protected:
    void OnOK() override;

private:
    CStampoPannelloDialog* m_owner;
    CLengthEdit m_dihedral;
};

}  // namespace velmora
