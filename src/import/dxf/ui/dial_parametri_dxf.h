// "Parametri file DXF visualizzato:": how a DXF document is shown and printed, over the
// document's settings record. The drawing unit is a length (millimetres per drawing unit) shown
// in the user's unit; OK stores scale and unit at 0.001 at least and writes section "DXF";
// Cancel leaves the record and the file as they were.
#pragma once

#include "import/dxf/ui/settings_dialog_parts.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/length_edit.h"

class wxCheckBox;
class wxRadioButton;

namespace velmora {

struct DxfDisplaySettings;

class CDialParametriDxf : public CDialogShim {
public:
    enum : int {
        kIdWhite = 1704,
        kIdBlack = 1705,
        kIdUnit = 1706,
        kIdScale = CPrintSettingsRows::kIdScale,
        kIdLineweights = 1710,
        kIdGrid = CPrintSettingsRows::kIdGrid,
        kIdBlackAndWhite = 1712,
        kIdFullSize = CPrintSettingsRows::kIdFullSize,
        kIdCentre = CPrintSettingsRows::kIdCentre,
        kIdUnitLabel = 1299,
    };

    CDialParametriDxf(wxWindow* parent, DxfDisplaySettings& settings);
    // The modal run; wxID_OK once the settings are taken and written.
    static int DoModal(wxWindow* parent, DxfDisplaySettings& settings);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnOK() override;

private:
    DxfDisplaySettings& m_settings;
    CPrintSettingsRows m_print;
    CLengthEdit m_unit;
    wxRadioButton* m_white;
    wxRadioButton* m_black;
    wxCheckBox* m_lineweights;
    wxCheckBox* m_blackAndWhite;
};

}  // namespace velmora
