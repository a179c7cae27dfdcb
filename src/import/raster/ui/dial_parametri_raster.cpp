/*
 * Shows how a raster document is printed next to the facts of its picture, and edits the settings
 * record and the resolution. The settings are held by reference, so TransferDataFromWindow writes
 * straight into the caller's record; the picture's facts are a copy. OnOK takes the values, stores
 * the settings and closes. The confirmed resolution is only kept for the caller to fetch and is
 * not applied here.
 */
#include "import/raster/ui/dial_parametri_raster.h"

#include "import/raster/raster_settings.h"
#include "shared/settings/ini_file.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

CDialParametriRaster::CDialParametriRaster(wxWindow* parent, RasterDisplaySettings& settings,
                                           const RasterPictureFacts& picture)
    : CDialogShim(parent, wxString::FromUTF8("Parametri file Raster visualizzato:")), m_settings(settings), m_picture(picture)
{
    auto* facts = new wxFlexGridSizer(2, 6, 8);
    facts->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Risoluzione immagine in punti (x,y):")), 0, wxALIGN_CENTER_VERTICAL);
    facts->Add(new wxStaticText(this, kIdSize, wxString::Format("%li x %li", static_cast<long>(picture.width),
                                                                 static_cast<long>(picture.height))),
               0, wxALIGN_CENTER_VERTICAL);
    facts->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("DPI (punti per pollice) originale :")), 0, wxALIGN_CENTER_VERTICAL);
    m_stored = new wxStaticText(this, kIdStoredResolution, wxString::Format("%i", picture.storedDpi));
    facts->Add(m_stored, 0, wxALIGN_CENTER_VERTICAL);
    facts->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("DPI attuale dopo calibratura:")), 0, wxALIGN_CENTER_VERTICAL);
    facts->Add(m_current.Create(this, kIdCurrentResolution, wxString(), wxDefaultPosition, wxSize(90, -1)), 0);

    // The rows' controls have to exist before ScaleRow and the check boxes are put into the
    // layout.
    m_print.Create(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(facts, 0, wxALL, 10);
    top->Add(m_print.ScaleRow(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    for (wxCheckBox* box : {m_print.m_grid, m_print.m_fullSize, m_print.m_centre})
        top->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
}

bool CDialParametriRaster::TransferDataToWindow()
{
    m_print.Show(m_settings.printScale, m_settings.grid, m_settings.fullSize, m_settings.centre);
    m_current.SetValue(m_picture.currentDpi, 2);
    return true;
}

bool CDialParametriRaster::TransferDataFromWindow()
{
    m_print.Take(m_settings.printScale, m_settings.grid, m_settings.fullSize, m_settings.centre);
    // The stored resolution is read back from its label, as text, and serves when the typed value
    // is not above 0: with 0 typed and 300 stored the result is 300.
    m_confirmed = RasterConfirmedResolution(m_current.GetValue(), m_stored->GetLabel().utf8_string());
    return true;
}

void CDialParametriRaster::OnOK()
{
    // The transfer must come first, or SaveToSettings would write the record as it was before the
    // dialog.
    TransferDataFromWindow();
    SaveToSettings(m_settings);
    EndDialog(wxID_OK);
}

}  // namespace velmora
