// The CNC foam wizard's block pages: where the foam block sits between the machine's carriages,
// and the vertical cuts through the edges with the height of the moves above the block. Both
// show the block in the machine on the planform and the block or the cut lines under the
// sections, at every change.
#pragma once

#include "panels/template_page_rules.h"
#include "panels/ui/wizard_pages.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CPannelloDimDima_Pol_Cnc : public CPanelWizardPage {
public:
    explicit CPannelloDimDima_Pol_Cnc(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    CPannello_Pol_Cnc& Cnc();
    // The boxes into the panel with the coupling kept from `typed` (null: from the root box when
    // takeRoot), the machine and the blocks drawn; the boxes not typed in show the panel.
    void Update(wxTextCtrl* typed, bool takeRoot);
    void WriteBoxes(wxTextCtrl* except);
    void WriteMachineTexts();
    // "Modifica impostazioni": the machine settings dialog on the panel's values.
    void EditMachineSettings();

    wxTextCtrl* m_t = nullptr;
    wxTextCtrl* m_h[2] = { nullptr, nullptr };
    wxTextCtrl* m_d[2] = { nullptr, nullptr };
    CLengthEdit m_tEdit, m_hEdit[2], m_dEdit[2];
    wxStaticText* m_machine[3] = { nullptr, nullptr, nullptr };
    wxCheckBox* m_align = nullptr;
    CWizardPreview m_view;
    int m_nGuard = 0;
    bool m_bPlacementError = false;
    std::string m_strPlacement;
};

class CPannelloDimDima4_Pol_Cnc : public CPanelWizardPage {
public:
    explicit CPannelloDimDima4_Pol_Cnc(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    CPannello_Pol_Cnc& Cnc();
    void Update();
    void UpdateEnables();

    wxCheckBox* m_cutLE = nullptr;
    wxCheckBox* m_cutTE = nullptr;
    wxTextCtrl* m_width[4] = { nullptr, nullptr, nullptr, nullptr }; // LE root, LE tip, TE root, TE tip
    wxTextCtrl* m_dy = nullptr;
    wxTextCtrl* m_nose = nullptr;
    CLengthEdit m_widthEdit[4], m_dyEdit;
    CWizardPreview m_view;
    int m_nGuard = 0;
};

} // namespace velmora
