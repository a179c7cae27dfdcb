// "Elaborazione profilo": a new archive section from a stored one by a thickness change per
// surface, an added sine camber and a move of one chord station. The camber diagram follows the
// sliders (checked every 100 ms, redrawn only when they moved); "Applica elaborazione" applies
// the changes to a fresh copy of the stored section and draws source and result; "&Conferma"
// stores the result under the new name.
#pragma once

#include "archive/section_processing.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"

#include <wx/timer.h>

#include <memory>
#include <string>

class CDatabase;
class wxCheckBox;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CDialElaborazioneProfilo : public CDialogShim {
public:
    enum : int {
        kIdName = 1002,
        kIdUpper = 1022,
        kIdLower = 1023,
        kIdUpperSpin = 1024,
        kIdLowerSpin = 1025,
        kIdApply = 1026,
        kIdHeight = 1027,
        kIdPeak = 1028,
        kIdDiagram = 1029,
        kIdCamberText = 1030,
        kIdFrom = 1031,
        kIdFromSpin = 1032,
        kIdTo = 1033,
        kIdToSpin = 1034,
        kIdPreview = 1018,
        kIdPolars = 1113,
    };

    CDialElaborazioneProfilo(const std::string& sectionName, wxWindow* parent, CDatabase* database);
    ~CDialElaborazioneProfilo() override;

    void OnApply();
    // The 100 ms check of the camber sliders.
    void OnTimerTick();

    const CProfilo& Source() const { return m_source; }
    const CProfilo& Result() const { return m_result; }
    bool Applied() const { return m_applied; }

    std::string m_strSectionName; // in: the source; after OK: the stored section
    std::string m_strNewName;
    bool m_bPolars = false;

protected:
    void OnOK() override;

private:
    ProcessingValues ReadControls();
    void ShowValues(const ProcessingValues& values);
    void PaintDiagram(wxWindow* area);
    void PaintPreview(wxWindow* area);

    CDatabase* m_database;
    CProfilo m_source;
    CProfilo m_result;
    bool m_applied = false;
    int m_drawnPeak = -1;
    double m_drawnHeight = 1e9;
    wxTextCtrl* m_edName;
    wxTextCtrl* m_edUpper;
    wxTextCtrl* m_edLower;
    wxTextCtrl* m_edFrom;
    wxTextCtrl* m_edTo;
    wxSlider* m_height;
    wxSlider* m_peak;
    wxWindow* m_diagram;
    wxStaticText* m_camberText;
    wxWindow* m_preview;
    wxCheckBox* m_polars;
    wxTimer m_timer;
};

// "&Elabora il profilo selezionato": the stored name after OK (empty otherwise) and the
// generate-polars option.
std::string RunElaborazioneProfilo(
    wxWindow* parent, const std::string& sectionName, CDatabase* database, bool& polars);

} // namespace velmora
