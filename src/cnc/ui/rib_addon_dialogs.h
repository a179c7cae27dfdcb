// The add-on dialogs of a rib printed from a section, over their holders: lightening holes,
// leading- and trailing-edge strips with the spars, the template, and the tiling of large prints.
// Each OK saves its values to the program's settings file and hands them to the caller's record
// through `toRecord`; Cancel changes neither.
#pragma once

#include "cnc/dial_alleggerimenti.h"
#include "cnc/dial_comp_agg_centina.h"
#include "cnc/dial_comp_agg_dima.h"
#include "cnc/dial_stampa_avanzata.h"
#include "panels/ui/exact_edits.h"
#include "shared/ui/dialog_shim.h"

#include <array>
#include <functional>

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;

namespace velmora {

class CAlleggerimentiDialog : public CDialogShim {
public:
    CAlleggerimentiDialog(wxWindow* parent, CDialAlleggerimenti& holes,
                          std::function<void(const CDialAlleggerimenti&)> toRecord);
    // "&Imposta valori di default".
    void OnDefaults();
    std::array<wxCheckBox*, CDialAlleggerimenti::kHoles> m_on{};
    // The id of row i's Y box.
    static int YId(int i) { return i == 0 ? 1217 : 1221 + i; }

protected:
    void OnOK() override;

private:
    void ShowRows(const CDialAlleggerimenti& rows);
    CDialAlleggerimenti& m_holes;
    std::function<void(const CDialAlleggerimenti&)> m_toRecord;
    std::array<CExactRealEdit, CDialAlleggerimenti::kHoles> m_d, m_x, m_y;
};

class CCompAggCentinaDialog : public CDialogShim {
public:
    CCompAggCentinaDialog(wxWindow* parent, CDialCompAggCentina& addOns,
                          std::function<void(const CDialCompAggCentina&)> toRecord,
                          std::function<void(const CExtraSparValues&)> extraToRecord);
    // Shows the picture of the chosen leading-edge shape; hle only for shape 3.
    void OnShapeChanged();
    wxChoice* m_shape;

protected:
    void OnOK() override;

private:
    CDialCompAggCentina& m_addOns;
    std::function<void(const CDialCompAggCentina&)> m_toRecord;
    std::function<void(const CExtraSparValues&)> m_extraToRecord;
    std::array<wxCheckBox*, 10> m_flags{};
    std::array<wxCheckBox*, 8> m_align{};
    std::array<CExactLengthEdit, 20> m_sizes;  // the chord positions use the real boxes below
    std::array<CExactRealEdit, 4> m_positions;
    CExactLengthEdit m_wle, m_hle, m_wte;
    std::array<wxWindow*, 4> m_pictures{};
};

class CCompAggDimaDialog : public CDialogShim {
public:
    CCompAggDimaDialog(wxWindow* parent, CDialCompAggDima& dima, std::function<void(const CDialCompAggDima&)> toRecord);
    wxCheckBox* m_draw;
    wxSpinCtrl* m_stations;

protected:
    void OnOK() override;

private:
    CDialCompAggDima& m_dima;
    std::function<void(const CDialCompAggDima&)> m_toRecord;
    CExactLengthEdit m_w1, m_w2, m_h;
    CExactRealEdit m_alfa;
};

class CStampaAvanzataDialog : public CDialogShim {
public:
    CStampaAvanzataDialog(wxWindow* parent, CDialStampaAvanzata& tiling);
    wxCheckBox* m_continuous;

protected:
    void OnOK() override;

private:
    CDialStampaAvanzata& m_tiling;
    CExactLengthEdit m_x, m_y;
};

}  // namespace velmora
