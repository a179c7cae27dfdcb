// "Scalatura grafici polari": the limits of the active polar window's graphs, tidied on
// "&Conferma" and, when asked, stored as the defaults of [ScalaGraficiPolari].
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"
#include "xfoil/polars/polar_scale.h"

#include <array>

class wxCheckBox;

namespace velmora {

class CDialScalaGraficiPolariWindow : public CDialogShim {
public:
    enum {
        kIdFirstEdit = 1326,  // 1326 .. 1335 in pairs, then 1338 and 1339 (power factor)
        kIdReset = 1336,
        kIdSetDefault = 1337,
        kIdClip = 1149,
    };
    CDialScalaGraficiPolariWindow(wxWindow* parent, CDialScalaGraficiPolari& holder);

    void ShowRecord();

protected:
    void OnOK() override;

private:
    CDialScalaGraficiPolari& m_holder;
    std::array<CRealEdit, 12> m_edits;
    wxCheckBox* m_setDefault = nullptr;
    wxCheckBox* m_clip = nullptr;
};

// Runs the dialog on the holder's record; true after "&Conferma" (the record tidied, the clip
// flag in the holder).
bool RunPolarScaleDialog(wxWindow* parent, CDialScalaGraficiPolari& holder);

}  // namespace velmora
