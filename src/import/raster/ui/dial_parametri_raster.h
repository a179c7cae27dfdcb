// "Parametri file Raster visualizzato:": how a raster document is printed, over the document's
// settings record, with what the document shows of its picture (size, the resolution its file
// stores, the resolution after calibration). OK writes Scala, Griglia, FullSize and Centra of
// section "Raster" and takes the resolution: the one typed, or when that is not above 0 the
// picture's own; the document then calibrates the picture to it.
#pragma once

#include "import/dxf/ui/settings_dialog_parts.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"

#include <optional>
#include <string>

class wxStaticText;

namespace velmora {

struct RasterDisplaySettings;

// What the raster document knows of its picture, shown in the dialog.
struct RasterPictureFacts {
    int width = 0;             // pixels
    int height = 0;
    int storedDpi = 0;         // the resolution the picture file stores, 0 for none
    double currentDpi = 0.0;   // 25.4 / the document's millimetres per pixel
};

class CDialParametriRaster : public CDialogShim {
public:
    enum : int {
        kIdScale = CPrintSettingsRows::kIdScale,
        kIdGrid = CPrintSettingsRows::kIdGrid,
        kIdFullSize = CPrintSettingsRows::kIdFullSize,
        kIdCentre = CPrintSettingsRows::kIdCentre,
        kIdStoredResolution = 1733,
        kIdCurrentResolution = 1734,
        kIdSize = 1735,
    };

    CDialParametriRaster(wxWindow* parent, RasterDisplaySettings& settings, const RasterPictureFacts& picture);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // After OK: the confirmed resolution in dots per inch; none when neither the typed one nor
    // the picture's own is above 0, and the picture keeps its scale.
    std::optional<double> ConfirmedResolution() const { return m_confirmed; }

protected:
    void OnOK() override;

private:
    RasterDisplaySettings& m_settings;
    RasterPictureFacts m_picture;
    CPrintSettingsRows m_print;
    CRealEdit m_current;
    wxStaticText* m_stored;
    std::optional<double> m_confirmed;
};

}  // namespace velmora
