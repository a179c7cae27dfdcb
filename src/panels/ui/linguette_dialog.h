// "Componenti aggiuntivi : linguette di costruzione": the building tabs of a rib over their
// holder. OK limits the values, saves them to the program's settings file and hands them to the
// caller for its record; Cancel changes nothing.
#pragma once

#include "panels/dial_linguette.h"
#include "panels/ui/exact_edits.h"
#include "shared/ui/dialog_shim.h"

#include <functional>

class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;

namespace velmora {

class CLinguetteDialog : public CDialogShim {
public:
    CLinguetteDialog(wxWindow* parent, CDialLinguette& tabs, int incidenceMode,
                     std::function<void(const CDialLinguette&)> toOwner);

    // The controls of the chosen construction type.
    void OnTabTypeChanged();

    wxChoice* m_type;
    wxCheckBox* m_draw;
    wxStaticText* m_incidenceLabel;
    wxStaticText* m_tipLabel;

protected:
    void OnOK() override;

private:
    CDialLinguette& m_tabs;
    std::function<void(const CDialLinguette&)> m_toOwner;
    CExactRealEdit m_wt, m_wl, m_dt, m_dl, m_alfa1, m_alfa2;
    CExactLengthEdit m_h;
    wxWindow* m_pictureTwo;
    wxWindow* m_pictureOne;
};

}  // namespace velmora
