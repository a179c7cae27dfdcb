// The foam wizard's template pages: the entry ramp at the leading edge and the exit ramp at the
// trailing edge of the four printed templates, and the cutting-station markers, panel name and
// fixing holes on them, rebuilt and shown at every change.
#pragma once

#include "panels/template_page_rules.h"
#include "panels/ui/wizard_pages.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace velmora {

// The preview 1490 with the selector 1510-1513 of the upper root, lower root, upper tip and lower
// tip templates.
class CTemplatePreview {
public:
    void Create(wxWindow* page, wxSizer* into);
    // Shows template n of the selector, refitted when it changes.
    void Select(CPannello_Pol& panel, int n);
    int ReadSelector() const;
    void Redraw();

    CStaticAnteprima* m_preview = nullptr;
    wxRadioButton* m_select[4] = { nullptr, nullptr, nullptr, nullptr };
    int m_nSelector = 0;
};

class CPannelloDimDima2_Pol : public CPanelWizardPage {
public:
    explicit CPannelloDimDima2_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    CPannello_Pol& Foam();
    // The controls into the panel within the ramp limits, the boxes but `typed` rewritten, the
    // four templates rebuilt.
    void Update(wxTextCtrl* typed);
    void WriteBoxes(wxTextCtrl* except);
    void UpdateEnables();

    wxChoice* m_leadingType = nullptr;
    wxChoice* m_trailingType = nullptr;
    // LLe root/tip, xtle root/tip, xble root/tip, LTe root/tip.
    wxTextCtrl* m_box[8] = {};
    CLengthEdit m_edit[8];
    CTemplatePreview m_view;
    int m_nGuard = 0;
};

class CPannelloDimDima3_Pol : public CPanelWizardPage {
public:
    explicit CPannelloDimDima3_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    bool OnSetActive() override;

    CPannello_Pol& Foam();
    // The controls into the panel and the markers, holes, name and blocks drawn again from the
    // templates as this page found them.
    void Update();
    void UpdateEnables();

    wxCheckBox* m_markers = nullptr;
    wxTextCtrl* m_count = nullptr;
    wxCheckBox* m_name = nullptr;
    wxCheckBox* m_holes[2] = { nullptr, nullptr };
    // Diameter, x, y of the root, then of the tip.
    wxTextCtrl* m_hole[6] = {};
    CLengthEdit m_holeEdit[6];
    CTemplatePreview m_view;
    int m_nGuard = 0;
};

// How the printed templates are laid against the foam block: both on a base below it, or one
// base above and one below; the second is advised against when the panel has incidence. The
// previews show the lightening-hole stage as it was left.
class CPannelloTipoDima_Pol : public CPanelWizardPage {
public:
    explicit CPannelloTipoDima_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    CPannello_Pol& Foam();
    // The chosen type into the panel, its picture shown and the incidence warning.
    void ReadType();
    void UpdatePictures();

    wxRadioButton* m_type[2] = { nullptr, nullptr }; // 1650, 1651
    wxWindow* m_picture[2] = { nullptr, nullptr }; // 1654, 1655
    wxWindow* m_warning = nullptr; // 1703
    wxTextCtrl* m_advice = nullptr; // 1021
    CWizardPreview m_view;
    int m_nGuard = 0;
};

// Where the templates stand against the foam block: its thickness, the panel's height in it, the
// templates' distances from it (held within half the span) and the nose templates; the block
// drawn under the sections turned by their incidence.
class CPannelloDimDima_Pol : public CPanelWizardPage {
public:
    explicit CPannelloDimDima_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    CPannello_Pol& Foam();
    void Update(wxTextCtrl* typed);
    void WriteBoxes(wxTextCtrl* except);

    // T, H root, H tip, D root, D tip.
    wxTextCtrl* m_box[5] = {};
    CLengthEdit m_edit[5];
    wxTextCtrl* m_nose = nullptr;
    CWizardPreview m_view;
    int m_nGuard = 0;
};

// The elliptical tip's corrections near the leading and trailing edges of the tip templates, the
// corrected outline shown over the uncorrected one in red.
class CPannelloCorrezioni_Pol : public CPanelWizardPage {
public:
    explicit CPannelloCorrezioni_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    CPannello_Pol& Foam();
    // The controls into the panel within the tip's limits, the edits showing what was kept, the
    // tip templates corrected.
    void ApplyCorrections();
    void ShowCorrectionValues();
    void UpdateCorrectionControls();

    // Upper LE, upper TE, lower LE, lower TE.
    wxCheckBox* m_apply[4] = {};
    // Front and back of each, in the order of the checks.
    wxTextCtrl* m_box[8] = {};
    CLengthEdit m_edit[8];
    CTemplatePreview m_view;
    int m_nGuard = 0;
};

// How the lightening holes' and spars' templates are entered and grouped; a panel with neither
// passes the page by.
class CPannelloDimaOpzioni_Pol : public CPanelWizardPage {
public:
    explicit CPannelloDimaOpzioni_Pol(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    CPannello_Pol& Foam();
    void Update();
    void WriteControls();
    void UpdateEnables();

    wxCheckBox* m_holeEntry = nullptr; // 1696
    wxCheckBox* m_sparEntry = nullptr; // 1697
    wxCheckBox* m_doubleEntry = nullptr; // 1701
    wxTextCtrl* m_ramp[2] = {}; // 1698, 1699
    CLengthEdit m_rampEdit[2];
    wxRadioButton* m_wire[2] = {}; // 1649 from above, 1650 from below
    wxChoice* m_zone = nullptr; // 1700
    wxCheckBox* m_groupAll = nullptr; // 1702
    wxCheckBox* m_groupSpars = nullptr; // 1703
    CTemplatePreview m_view;
    int m_nGuard = 0;
};

} // namespace velmora
