// "Imposta la risoluzione per il raster :": the resolution, in dots per inch, of a picture
// rendered from a DXF drawing, chosen from the list or typed, and held to 8 .. 1200.
#pragma once

#include "shared/ui/dialog_shim.h"

class wxComboBox;

namespace velmora {

class CDialRisoluzioneRaster : public CDialogShim {
public:
    enum : int { kIdResolution = 1750 };

    explicit CDialRisoluzioneRaster(wxWindow* parent);

    // After OK the chosen resolution; 72 before.
    int Resolution() const { return m_resolution; }

protected:
    void OnOK() override;

private:
    wxComboBox* m_list;
    int m_resolution = 72;
};

}  // namespace velmora
