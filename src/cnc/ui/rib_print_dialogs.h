// "Prepara stampa" of one section drawn as a rib with its template, and "Prepara stampa per
// centine alari interpolate" of the ribs of a half wing, over their holders. Both fill the
// program's document request and open the windows through the program's services; their own
// values and the add-on groups persist in the settings file and in .pt1 / .pt2 files.
#pragma once

#include "cnc/interpolated_ribs.h"
#include "cnc/rib_print.h"
#include "panels/ui/exact_edits.h"
#include "shared/ui/dialog_shim.h"

#include <functional>
#include <string>

class CProfilo;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace velmora {

// What the print dialogs need of the layers above them, set by the program at start-up.
struct CRibPrintServices {
    // Opens the window the program's document request describes.
    std::function<void()> openDocument;
    // Repanels a section through XFoil with the script "Interp.xfc" and stores it back.
    std::function<void(CProfilo&)> repanel;
    // The section picker; the chosen name, empty after Cancel.
    std::function<std::string(wxWindow*)> pickSection;
    // The paper the interpolated ribs are laid out on (mm, landscape); 278 x 203 when not set.
    std::function<void(double&, double&)> paperSize;
};
void SetRibPrintServices(CRibPrintServices services);
const CRibPrintServices& RibPrintServices();

// The section of that name with fewer than 30 points on a surface, and Interpolazione off:
// offers the repanelling (assistant tip 2) and runs it on Yes. The maximum thickness and camber
// (percent) before any repanelling; false when the section is not in the archive.
bool LoadSectionForPrint(const std::string& name, bool smooth, wxWindow* parent, double* thickness = nullptr,
                         double* camber = nullptr);

class CPreparaStampaDialog : public CDialogShim {
public:
    CPreparaStampaDialog(wxWindow* parent, const std::string& sectionName);

    CDialPreparaStampa& Holder() { return m_p; }
    // The buttons' work after their file dialogs.
    bool SaveToFile(const std::filesystem::path& path);
    void LoadFromFile(const std::filesystem::path& path);
    void OnCopertura();

    wxTextCtrl* m_name;
    wxCheckBox* m_copertura;
    wxCheckBox* m_estProfilo;
    wxCheckBox* m_interpolazione;
    wxCheckBox* m_lineaCorda;
    wxCheckBox* m_mostraTesto;

protected:
    void OnOK() override;

private:
    void ShowValues();
    void ReadControls();
    CDialPreparaStampa m_p;
    CExactLengthEdit m_corda, m_sup, m_inf, m_linea;
};

class CPreparaStampaInterpolataDialog : public CDialogShim {
public:
    explicit CPreparaStampaInterpolataDialog(wxWindow* parent);

    CDialPreparaStampaInterpolata& Holder() { return m_p; }
    bool SaveToFile(const std::filesystem::path& path);
    void LoadFromFile(const std::filesystem::path& path);
    void OnCopertura();
    void OnPlanformChanged();
    // The paper of the layout (mm, landscape).
    static void GetPaperSize(double& width, double& height);

    wxCheckBox* m_copertura;
    wxCheckBox* m_estProfilo;
    wxCheckBox* m_interpolazione;
    wxCheckBox* m_lineaCorda;
    wxCheckBox* m_mostraTesto;
    wxCheckBox* m_piuCentine;
    wxChoice* m_planform;
    wxChoice* m_root;
    wxChoice* m_tip;
    wxTextCtrl* m_count;

protected:
    void OnOK() override;

private:
    void ShowValues();
    void ReadControls();
    void SelectSection(wxChoice* list, const std::string& name);
    CDialPreparaStampaInterpolata m_p;
    CExactLengthEdit m_rootChord, m_tipChord, m_sup, m_inf, m_linea;
};

}  // namespace velmora
