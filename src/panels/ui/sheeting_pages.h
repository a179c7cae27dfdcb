// The sheeting page of the three panel wizards: the skins over the top and the bottom of the ribs
// or of the foam core, and on the CNC panel the hot-wire kerf and the lead-in at the trailing
// edge. One class serves the three kinds; the kinds' class names derive from it.
#pragma once

#include "panels/template_page_rules.h"
#include "panels/ui/wizard_pages.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CPannelloCop : public CPanelWizardPage {
public:
    CPannelloCop(CPanelWizard& sheet, PanelKind kind);

    void BuildControls() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    // The boxes into the panel, the thickness limited (the boxes show the result), the sheeted
    // sections recomputed and drawn.
    void ApplySheeting();
    // The checks' and radios' values into the panel and the enables they give.
    void UpdateSheetingControls();
    void SetDeltaBoxSheeting();
    void WriteBoxes();
    CSheetingValues ReadControls();

    PanelKind m_kind;
    wxCheckBox* m_apply[2] = { nullptr, nullptr }; // top, bottom
    wxCheckBox* m_wholeChord[2] = { nullptr, nullptr };
    wxCheckBox* m_elliptic[2] = { nullptr, nullptr };
    wxTextCtrl* m_thickness[2] = { nullptr, nullptr };
    CLengthEdit m_thicknessEdit[2];
    // Ribbed: root and tip extent of the top, then of the bottom; foam: the two percentages.
    wxTextCtrl* m_extent[4] = { nullptr, nullptr, nullptr, nullptr };
    CLengthEdit m_extentEdit[4];
    CRealEdit m_percentEdit[2];
    wxRadioButton* m_kerfSource[2] = { nullptr, nullptr };
    wxTextCtrl* m_kerf[2] = { nullptr, nullptr };
    CLengthEdit m_kerfEdit[2];
    wxTextCtrl* m_inOut = nullptr;
    CLengthEdit m_inOutEdit;
    wxStaticText* m_settingsKerf = nullptr;
    CWizardPreview m_view;
};

class CPannelloCop_Pol : public CPannelloCop {
public:
    explicit CPannelloCop_Pol(CPanelWizard& sheet) : CPannelloCop(sheet, PanelKind::Foam) {}
};

class CPannelloCop_Pol_Cnc : public CPannelloCop {
public:
    explicit CPannelloCop_Pol_Cnc(CPanelWizard& sheet) : CPannelloCop(sheet, PanelKind::Cnc) {}
};

} // namespace velmora
