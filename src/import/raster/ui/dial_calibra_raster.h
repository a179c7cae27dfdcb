// "Calibratura raster :": the true length of a segment measured on the picture. The caller
// gives the measured length in millimetres; it is shown in the chosen unit (centimetres, or
// inches under a global unit of inches) with four decimals, and changing the unit converts
// nothing: OK reads the number in the unit now chosen. A length not above 0 is refused, the
// dialog staying open.
#pragma once

#include "import/raster/raster_settings.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"

class wxChoice;

namespace velmora {

class CDialCalibraRaster : public CDialogShim {
public:
    enum : int { kIdLength = 1492, kIdUnit = 1731 };

    CDialCalibraRaster(wxWindow* parent, double lengthMm);

    bool TransferDataToWindow() override;

    // The length in millimetres: the given one, after OK the entered one.
    double LengthMm() const { return m_lengthMm; }

protected:
    void OnOK() override;

private:
    double m_lengthMm;
    CRealEdit m_length;
    wxChoice* m_unit;
};

}  // namespace velmora
