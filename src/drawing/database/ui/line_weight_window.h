// The line-weight window: the weights offered and the default, a weight per palette index, the
// display unit and the two switches, saved to and loaded from ".lwe" files. Cancel gives the
// table back as it was when the window opened.
#pragma once

#include "drawing/database/line_weights.h"
#include "drawing/database/palette_rules.h"
#include "drawing/database/ui/context_help_dlg.h"

#include <cstdint>
#include <vector>

class wxCheckBox;
class wxImageList;
class wxListCtrl;
class wxRadioButton;

namespace velmora {

class CLineWeightWindow : public CContextHelpDlg {
public:
    // The palette colours the colour list; none: the factory colours.
    CLineWeightWindow(wxWindow* parent, CLineWeightDlg& table, const CColorPaletteDlg* palette = nullptr,
                      CContextHelpBook help = {});
    ~CLineWeightWindow() override;

    // The weight of the selected row of the weight list, or -10.
    int GetSelectedWeight() const;
    // Puts the controls back from the table (after a load).
    void UpdateControls();

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void RefreshLists();
    void UpdateButtons();
    void SelectAllColors(bool select);

    CLineWeightDlg& m_table;
    const CColorPaletteDlg* m_palette;
    std::vector<std::uint8_t> m_saved;
    wxListCtrl* m_weights = nullptr;
    wxListCtrl* m_colors = nullptr;
    wxImageList* m_weightImages = nullptr;
    wxImageList* m_colorImages = nullptr;
    wxRadioButton* m_mm = nullptr;
    wxRadioButton* m_inch = nullptr;
    wxCheckBox* m_display = nullptr;
    wxCheckBox* m_byColor = nullptr;
};

}  // namespace velmora
