/*
 * Asks for the true length of a measured segment and hands it back in millimetres. The constructor
 * builds the controls, TransferDataToWindow picks the starting unit and shows the stored length in
 * it, and OnOK turns the typed number back into millimetres. The stored length changes only when
 * that conversion succeeds, so after a cancel LengthMm still gives the caller's value.
 */
#include "import/raster/ui/dial_calibra_raster.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

constexpr int kMsgLengthNotPositive = 64909;
// The unit list's entries, in the order of RasterLengthUnit.
constexpr int kMsgUnits[] = { 62906, 62764, 62763, 62760, 62761 };

}  // namespace

CDialCalibraRaster::CDialCalibraRaster(wxWindow* parent, double lengthMm)
    : CDialogShim(parent, wxString::FromUTF8("Calibratura raster :")), m_lengthMm(lengthMm)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Lunghezza :")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_length.Create(this, kIdLength, wxString(), wxDefaultPosition, wxSize(110, -1)), 0);
    m_unit = new wxChoice(this, kIdUnit);
    for (int id : kMsgUnits)
        m_unit->Append(wxString::FromUTF8(LoadString(id)));
    row->Add(m_unit, 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
}

bool CDialCalibraRaster::TransferDataToWindow()
{
    // Without a global unit object the start is the same as for a unit that is not inches.
    const RasterLengthUnit unit = RasterCalibrationStartUnit(g_pUnitaMisura && g_pUnitaMisura->IsInches());
    m_unit->SetSelection(static_cast<int>(unit));
    m_length.SetValue(RasterLengthInUnit(m_lengthMm, unit), 4);
    return true;
}

void CDialCalibraRaster::OnOK()
{
    const int index = m_unit->GetSelection();
    // GetSelection gives -1 when nothing is selected; that, like an index past the five units,
    // falls back to unit 0 so that the cast stays within the enumeration.
    const auto unit = static_cast<RasterLengthUnit>(index >= 0 && index <= 4 ? index : 0);
    const std::optional<double> mm = RasterLengthToMillimetres(m_length.GetValue(), unit);
    if (!mm) {
        ReportError(kMsgLengthNotPositive);
        m_length.GetCtrl()->SetFocus();
        return;
    }
    m_lengthMm = *mm;
    EndDialog(wxID_OK);
}

}  // namespace velmora
