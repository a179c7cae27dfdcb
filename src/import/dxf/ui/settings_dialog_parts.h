// What the DXF and raster settings dialogs share: the print rows (the print scale "1 : x" with
// the sheet-grid, fit-to-page and centring check boxes, the scale edit usable only while the
// drawing is not fitted to the page), the unit label and the report of a settings file that
// could not be written.
#pragma once

#include "shared/settings/ini_file.h"
#include "shared/ui/real_edit.h"

class wxCheckBox;
class wxSizer;
class wxWindow;

namespace velmora {

class CPrintSettingsRows {
public:
    enum : int { kIdScale = 1707, kIdGrid = 1711, kIdFullSize = 1713, kIdCentre = 1714 };

    // Makes the controls in `parent` (the dialog lays out the check boxes); the scale edit shows
    // its value with three decimals.
    void Create(wxWindow* parent);
    // The labels and the scale edit.
    wxSizer* ScaleRow() const { return m_scaleRow; }

    void Show(double scale, int grid, int fullSize, int centre);
    void Take(double& scale, int& grid, int& fullSize, int& centre) const;
    // The scale edit enabled while "Riscala a tutta pagina" is off.
    void UpdateScale();

    CRealEdit m_scale;
    wxCheckBox* m_grid = nullptr;
    wxCheckBox* m_fullSize = nullptr;
    wxCheckBox* m_centre = nullptr;

private:
    wxSizer* m_scaleRow = nullptr;
};

// The global unit's abbreviation ("mm" or "in"), for the labels beside length edits.
wxString DisplayUnitAbbreviation();

// Tells the user that the settings file refused the values (they still hold for this run).
void ReportSettingsNotWritten(const CIniFile& ini);

// Writes a settings record to the program's settings file, telling the user when it cannot.
template <class Record>
void SaveToSettings(Record& record)
{
    CIniFile ini;
    if (!record.Save(ini))
        ReportSettingsNotWritten(ini);
}

}  // namespace velmora
