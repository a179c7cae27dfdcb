// The section data dialog "Dati profilo": the name, the notes and one two-column table per
// surface (X and Y in percent of chord). It creates a new section, edits an archived one, or
// shows a NACA section just generated; "&Conferma" checks and stores it, and m_strName then holds
// the stored name.
//
// The tables always end with one empty row: typing in it adds a point; the Delete key removes
// the selected rows. A typed cell shows as its number with four decimals ("1,5" as 1.5000); a
// cell left alone keeps the full value it was opened with.
#pragma once

#include "archive/section_data.h"
#include "shared/ui/dialog_shim.h"

#include <string>

class CDatabase;
class wxGrid;
class wxGridEvent;
class wxTextCtrl;

namespace velmora {

class CDialDatiProfilo : public CDialogShim {
public:
    enum : int { kIdName = 1002, kIdNotes = 1017, kIdUpper = 1150, kIdLower = 1151 };

    // name: the section to edit, empty for a new one (the NACA dialog: the designation).
    CDialDatiProfilo(const std::string& name, wxWindow* parent, CDatabase* database);

    // The NACA dialog's points (not owned), handed over before the dialog runs.
    void SetNaca(const NacaPointRecord* points) { m_form.SetNaca(points); }

    bool TransferDataToWindow() override;

    wxGrid* Grid(bool upper) const { return upper ? m_gridUpper : m_gridLower; }
    const CSectionDataForm& Form() const { return m_form; }

    std::string m_strName;

protected:
    void OnOK() override;

private:
    void FillGrid(wxGrid* grid, const std::vector<SectionDataRow>& rows);
    std::vector<SectionDataRow>& Rows(const wxGrid* grid);
    void ReadGrid(wxGrid* grid);
    void OnCellChanged(wxGridEvent& event);
    void OnGridKey(wxGrid* grid, wxKeyEvent& event);

    CDatabase* m_database;
    CSectionDataForm m_form;
    wxTextCtrl* m_edName;
    wxTextCtrl* m_edNotes;
    wxGrid* m_gridUpper;
    wxGrid* m_gridLower;
};

// "Nuovo profilo..." and "Modifica profilo selezionato": the stored name after OK, else empty.
std::string RunSectionData(wxWindow* parent, const std::string& name, CDatabase* database);

}  // namespace velmora
