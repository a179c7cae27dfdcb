// "Importa profilo da file Raster:": a picture of a section is loaded, cleaned up (black and
// white, inversion, mirroring, rotation, speck removal, brightness and contrast) and traced
// into a new archive section. The operations work on a private working copy of the picture;
// the picture file itself changes only through "Salva modifiche al raster".
#pragma once

#include "import/raster/raster_image.h"
#include "import/raster/working_copy.h"
#include "shared/ui/dialog_shim.h"

#include <wx/bitmap.h>

#include <string>

class CDatabase;
class wxPanel;
class wxSlider;
class wxTextCtrl;

namespace velmora {

class CDialImportaRaster : public CDialogShim {
public:
    enum : int {
        kIdName = 1165,
        kIdNotes = 1166,
        kIdFile = 1199,
        kIdBrowse = 1200,
        kIdPicture = 1201,
        kIdReload = 1202,
        kIdInvert = 1203,
        kIdBlackWhite = 1204,
        kIdMirror = 1205,
        kIdFlip = 1206,
        kIdClean = 1207,
        kIdSave = 1208,
        kIdRotate = 1209,
        kIdBrightness = 1210,
        kIdContrast = 1211,
    };
    static constexpr const char* kSettingsSection = "ImportaRaster";
    static constexpr const char* kSettingsKey = "NomeFileRas";
    static constexpr int kBlackWhiteThreshold = 196;

    CDialImportaRaster(wxWindow* parent, CDatabase* database);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // "Rileggi file originario": the picture file again, brightness and contrast reset.
    void LoadPicture();
    // One of the picture buttons (kIdReload .. kIdRotate), as its click does.
    void RunOperation(int id);
    // A slider's move: the working copy with the sliders' brightness and contrast.
    void ApplyLight();
    // Enables the controls for what is loaded ("Pulisci" only for a two-colour picture).
    void UpdateControls();

    const CRasterImage& Picture() const { return m_image; }
    const std::filesystem::path& WorkingCopyPath() const { return m_workingCopy.Path(); }

    std::string m_strFileName;
    std::string m_strName;
    std::string m_strNotes;
    int m_nBrightness = 0;
    int m_nContrast = 100;
    // The stored section's name after OK.
    std::string m_strResultName;

protected:
    // Both ends of the dialog remove the working copy (the destructor too, for any other end).
    void OnOK() override;
    void OnCancel() override;

private:
    void OnBrowse();
    void OnPaintPicture();
    void RefreshPicture();
    bool SaveWorkingCopy();

    CDatabase* m_database;
    CRasterImage m_image;
    bool m_loaded = false;
    CRasterWorkingCopy m_workingCopy;
    wxBitmap m_scaled;
    wxTextCtrl* m_edFile;
    wxTextCtrl* m_edName;
    wxTextCtrl* m_edNotes;
    wxSlider* m_brightness;
    wxSlider* m_contrast;
    wxPanel* m_picture;
};

// Command 32911: the stored section's name after OK, else empty.
std::string RunImportaRaster(wxWindow* parent, CDatabase* database);

}  // namespace velmora
