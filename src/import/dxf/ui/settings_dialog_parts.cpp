/*
 * Builds and drives the print rows of the settings dialogs, and supplies their unit label and
 * save-failure message. Create has to run first, because Show, Take and UpdateScale use the
 * controls it makes without testing for null. Show loads the values, Take reads them back, and the
 * full-page check box decides whether the scale edit is enabled.
 */
#include "import/dxf/ui/settings_dialog_parts.h"

#include "platform/reporter.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

constexpr int kMsgSettingsNotWritten = 64224;

}  // namespace

void CPrintSettingsRows::Create(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8("Scala stampa = ")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8("1  :  ")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_scale.Create(parent, kIdScale, wxString(), wxDefaultPosition, wxSize(90, -1)), 0);
    m_scaleRow = row;

    m_grid = new wxCheckBox(parent, kIdGrid, wxString::FromUTF8("Mostra la griglia dei fogli di stampa"));
    m_fullSize = new wxCheckBox(parent, kIdFullSize, wxString::FromUTF8("Riscala a tutta pagina"));
    m_centre = new wxCheckBox(parent, kIdCentre, wxString::FromUTF8("Centra nella pagina in stampa"));
    // The handler captures this, so the object has to outlive the check box.
    m_fullSize->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateScale(); });
}

void CPrintSettingsRows::Show(double scale, int grid, int fullSize, int centre)
{
    m_scale.SetValue(scale, 3);
    m_grid->SetValue(grid != 0);
    m_fullSize->SetValue(fullSize != 0);
    m_centre->SetValue(centre != 0);
    // wxCheckBox::SetValue sends no event, so the handler bound in Create does not run and the
    // edit is brought into step here.
    UpdateScale();
}

void CPrintSettingsRows::Take(double& scale, int& grid, int& fullSize, int& centre) const
{
    // Read whatever the full-page box says, so the scale is still handed back while its edit is
    // disabled.
    scale = m_scale.GetValue();
    grid = m_grid->GetValue() ? 1 : 0;
    fullSize = m_fullSize->GetValue() ? 1 : 0;
    centre = m_centre->GetValue() ? 1 : 0;
}

void CPrintSettingsRows::UpdateScale()
{
    m_scale.GetCtrl()->Enable(!m_fullSize->GetValue());
}

wxString DisplayUnitAbbreviation()
{
    return wxString::FromUTF8(g_pUnitaMisura ? g_pUnitaMisura->GetUnitAbbrev() : std::string("mm"));
}

void ReportSettingsNotWritten(const CIniFile& ini)
{
    ReportError(kMsgSettingsNotWritten, ini.GetFileName().string().c_str());
}

}  // namespace velmora
