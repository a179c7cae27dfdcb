/*
 * Lets the user pick or type a resolution in dots per inch; OnOK takes it from the box and
 * Resolution hands it to the caller.
 */
#include "import/raster/ui/dial_risoluzione_raster.h"

#include "import/raster/raster_settings.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

CDialRisoluzioneRaster::CDialRisoluzioneRaster(wxWindow* parent)
    : CDialogShim(parent, wxString::FromUTF8("Imposta la risoluzione per il raster :"))
{
    const wxString entries[] = { "18", "36", "72", "144", "300" };
    // Starts on 72, the value Resolution also gives when the dialog is cancelled.
    m_list = new wxComboBox(this, kIdResolution, "72", wxDefaultPosition, wxSize(110, -1), 5, entries, wxCB_DROPDOWN);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 0);
    row->Add(new wxStaticText(this, wxID_ANY, "DPI"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxALIGN_CENTRE | wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
}

void CDialRisoluzioneRaster::OnOK()
{
    // Read as text, since the box also takes values that are not in its list.
    m_resolution = RasterExportResolution(m_list->GetValue().utf8_string());
    EndDialog(wxID_OK);
}

}  // namespace velmora
