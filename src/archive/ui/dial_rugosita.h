// "Controlla-limita rugosita' profilo": the roughness of an archive section as loaded and now,
// two smoothings, Reset and Roughen, and the store by one of three save modes. The section is
// normalised in memory only; nothing reaches the archive before "&Conferma".
#pragma once

#include "archive/roughness.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"

#include <optional>
#include <string>

class CDatabase;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CDialRugosita : public CDialogShim {
public:
    enum : int {
        kIdRoughness = 1021,
        kIdWeighted = 1483,
        kIdCatmullRom = 1484,
        kIdReset = 1336,
        kIdRoughen = 1485,
        kIdRename = 1298,
        kIdOverwrite = 1299,
        kIdSaveAs = 1300,
        kIdSaveAsName = 1411,
    };

    CDialRugosita(wxWindow* parent, CDatabase* database);

    // Loads the section named m_strSectionName and fills the controls (the dialog's start).
    void InitFromArchive();
    void OnSmoothWeighted();
    void OnSmoothCatmullRom();
    void OnReset();
    // The noise comes from `random` (the dialog seeds one with the time).
    void OnRoughen(CRandom15& random);
    void UpdateSaveMode();

    const CProfilo& Working() const { return m_working; }
    std::optional<double> LoadedRoughness() const { return m_loadedRoughness; }

    std::string m_strSectionName; // set by the caller before the dialog runs
    int m_nSaveMode = 0;
    std::string m_strSaveAsName;
    std::string m_strStoredName; // after OK

protected:
    void OnOK() override;

private:
    bool LoadNormalised();
    void MeasureRoughness(bool setLoaded);

    CDatabase* m_database;
    CProfilo m_working;
    long m_loadedId = -1;
    NormalFrame m_frame;
    std::optional<double> m_loadedRoughness;
    wxStaticText* m_roughness;
    wxRadioButton* m_modes[3];
    wxTextCtrl* m_edSaveAs;
};

// "Controlla-diminuisci la rugosita del profilo selezionato": the stored name after OK.
std::string RunRugosita(const std::string& sectionName, CDatabase* database);

} // namespace velmora
