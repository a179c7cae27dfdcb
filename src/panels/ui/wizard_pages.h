// The general data, section and last pages of the three panel wizards. One class per page serves
// the three kinds; the kinds' class names derive from it with the kind fixed.
#pragma once

#include "panels/ui/panel_wizard.h"
#include "shared/ui/length_edit.h"
#include "shared/ui/real_edit.h"

#include <memory>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CPannello_Pol_Cnc;
class CStaticAnteprima;

// The preview 1490 and, on the pages that have it, the selector 1510/1511/1512 of the planform,
// root rib and tip rib drawings.
class CWizardPreview {
public:
    void Create(wxWindow* page, wxSizer* into, bool withSelector);
    // Points the preview at drawing n (0 planform, 1 root, 2 tip), zooming when it changes, and
    // shows n in the radio group.
    void SetDrawingSelector(CPannelloBase& panel, int n);
    // The radio group's choice.
    int ReadSelector() const;
    void Redraw();

    CStaticAnteprima* m_preview = nullptr;
    wxRadioButton* m_select[3] = { nullptr, nullptr, nullptr };
    int m_nSelector = 0;
};

// ---- general data -----------------------------------------------------------------------------
class CPannelloGen : public CPanelWizardPage {
public:
    CPannelloGen(CPanelWizard& sheet, PanelKind kind);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    // The planform type's controls: the sweep's label, the tip width shown for the ellipse, the
    // tip chord (foam: also the incidences, set to 0.00) enabled for the trapezoid.
    void UpdatePlanformControls();
    // The page into the panel and the planform computed and drawn; false when it was refused.
    bool ApplyValues();

    PanelKind m_kind;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxChoice* m_planformType = nullptr;
    wxTextCtrl* m_lengthCtrl = nullptr;
    wxTextCtrl* m_rootChordCtrl = nullptr;
    wxTextCtrl* m_tipChordCtrl = nullptr;
    wxTextCtrl* m_rootIncidenceCtrl = nullptr;
    wxTextCtrl* m_tipIncidenceCtrl = nullptr;
    wxTextCtrl* m_sweepCtrl = nullptr;
    wxTextCtrl* m_tipWidthCtrl = nullptr;
    wxStaticText* m_sweepLabel = nullptr;
    wxStaticText* m_tipWidthLabel = nullptr;
    wxStaticText* m_tipWidthUnit = nullptr;
    CLengthEdit m_length, m_rootChord, m_tipChord, m_sweep, m_tipWidth;
    CRealEdit m_rootIncidence, m_tipIncidence;
    CWizardPreview m_view;
};

class CPannelloGen_Pol : public CPannelloGen {
public:
    explicit CPannelloGen_Pol(CPanelWizard& sheet) : CPannelloGen(sheet, PanelKind::Foam) {}
};

class CPannelloGen_Pol_Cnc : public CPannelloGen {
public:
    explicit CPannelloGen_Pol_Cnc(CPanelWizard& sheet) : CPannelloGen(sheet, PanelKind::Cnc) {}
};

// ---- sections ---------------------------------------------------------------------------------
class CPannelloProf : public CPanelWizardPage {
public:
    CPannelloProf(CPanelWizard& sheet, PanelKind kind);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    void ApplySections();
    void SetDrawingSelector(int n);
    // "Scegli profilo" of the root (0) or tip (1): the section picker, then the chosen name.
    void PickSection(int end);
    // The end's list selects the first entry that begins with the name, ignoring case; false
    // when none does.
    bool SelectSection(int end, const std::string& name);

    PanelKind m_kind;
    wxChoice* m_list[2] = { nullptr, nullptr };
    wxCheckBox* m_interpolate[2] = { nullptr, nullptr };
    wxCheckBox* m_chordLine = nullptr;
    CWizardPreview m_view;
};

class CPannelloProf_Pol : public CPannelloProf {
public:
    explicit CPannelloProf_Pol(CPanelWizard& sheet) : CPannelloProf(sheet, PanelKind::Foam) {}
};

class CPannelloProf_Pol_Cnc : public CPannelloProf {
public:
    explicit CPannelloProf_Pol_Cnc(CPanelWizard& sheet) : CPannelloProf(sheet, PanelKind::Cnc) {}
};

// ---- last page --------------------------------------------------------------------------------
class CPannelloLast : public CPanelWizardPage {
public:
    CPannelloLast(CPanelWizard& sheet, PanelKind kind);
    ~CPannelloLast() override;

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;
    bool OnWizardFinish() override;

    void ShowFormats();
    void ApplyFormats();
    void EnableFormatControls();
    void MinimumFormat(int group);
    void PreviewGroup(int group);
    // CNC: the scratch copy's cut path checked and its warnings shown.
    void CheckCutPath();
    void ShowWarnings();
    void RunSimulation();

    // One format group: the panel's format slot it edits and its controls.
    struct Group {
        int slot = 0;
        wxStaticText* minimum = nullptr;
        wxRadioButton* standard = nullptr;
        wxChoice* list = nullptr;
        wxRadioButton* custom = nullptr;
        wxTextCtrl* widthCtrl = nullptr;
        wxTextCtrl* heightCtrl = nullptr;
        CLengthEdit width, height;
        wxButton* minimumButton = nullptr;
        wxButton* previewButton = nullptr;
    };

    PanelKind m_kind;
    std::vector<std::unique_ptr<Group>> m_groups;
    wxTextCtrl* m_warnings = nullptr;
    wxButton* m_simulate = nullptr;
    std::unique_ptr<CPannello_Pol_Cnc> m_scratch;
    int m_nBusy = 0;
    CWizardPreview m_view;
};

class CPannelloLast_Pol : public CPannelloLast {
public:
    explicit CPannelloLast_Pol(CPanelWizard& sheet) : CPannelloLast(sheet, PanelKind::Foam) {}
};

class CPannelloLast_Pol_Cnc : public CPannelloLast {
public:
    explicit CPannelloLast_Pol_Cnc(CPanelWizard& sheet) : CPannelloLast(sheet, PanelKind::Cnc) {}
};

} // namespace velmora
