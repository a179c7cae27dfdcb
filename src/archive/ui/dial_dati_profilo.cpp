/*
 * Edits one section through m_form, which holds the name, the notes and a vector of rows for each
 * grid. TransferDataToWindow opens the form and fills the controls, OnCellChanged and OnGridKey
 * mirror edits and removals while the user works, and OnOK reads the controls back and has the
 * form confirm them. Row i of a grid must stay row i of its vector, because each row also carries
 * the exact values behind the displayed text.
 */
#include "archive/ui/dial_dati_profilo.h"

#include "archive/ui/archive_trace.h"
#include "shared/section/profilo.h"

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

wxGrid* MakeGrid(wxWindow* parent, int id)
{
    auto* grid = new wxGrid(parent, id, wxDefaultPosition, wxSize(250, 320));
    grid->CreateGrid(0, 2);
    grid->SetColLabelValue(0, "X");
    grid->SetColLabelValue(1, "Y");
    grid->SetColSize(0, 90);
    grid->SetColSize(1, 90);
    grid->SetRowLabelSize(44);
    grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    return grid;
}

// Blanks are trimmed on both sides, so a row of spaces counts as empty, while one with only X or
// only Y filled does not.
bool RowEmpty(const wxGrid* grid, int row)
{
    return grid->GetCellValue(row, 0).Trim().Trim(false).empty() &&
           grid->GetCellValue(row, 1).Trim().Trim(false).empty();
}

// One empty row at the end, where a new point is typed.
void KeepNewRow(wxGrid* grid)
{
    // The n == 0 test comes first so that row -1 is never read. Repeated calls add nothing while
    // the last row is still empty.
    const int n = grid->GetNumberRows();
    if (n == 0 || !RowEmpty(grid, n - 1))
        grid->AppendRows(1);
}

}  // namespace

// An empty result means the dialog was cancelled; otherwise it is the name the section was
// confirmed under.
std::string RunSectionData(wxWindow* parent, const std::string& name, CDatabase* database)
{
    CDialDatiProfilo dialog(name, parent, database);
    return dialog.ShowModal() == wxID_OK ? dialog.m_strName : std::string();
}

CDialDatiProfilo::CDialDatiProfilo(const std::string& name, wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Dati profilo")), m_database(database), m_form(name)
{
    m_edName = new wxTextCtrl(this, kIdName);
    m_edName->SetMaxLength(CProfilo::kMaxNameLength);
    m_gridUpper = MakeGrid(this, kIdUpper);
    m_gridLower = MakeGrid(this, kIdLower);
    m_edNotes = new wxTextCtrl(this, kIdNotes, wxString(), wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    // A multi-line field takes no length limit here: the store keeps the first 255 characters.

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, U8("Nome profilo :")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    nameRow->Add(m_edName, 1);
    auto* grids = new wxBoxSizer(wxHORIZONTAL);
    auto* upper = new wxBoxSizer(wxVERTICAL);
    upper->Add(new wxStaticText(this, wxID_ANY, U8("Coordinate parte superiore :")), 0, wxBOTTOM, 4);
    upper->Add(m_gridUpper, 1, wxEXPAND);
    auto* lower = new wxBoxSizer(wxVERTICAL);
    lower->Add(new wxStaticText(this, wxID_ANY, U8("Coordinate parte inferiore :")), 0, wxBOTTOM, 4);
    lower->Add(m_gridLower, 1, wxEXPAND);
    grids->Add(upper, 1, wxEXPAND | wxRIGHT, 8);
    grids->Add(lower, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    top->Add(grids, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Note :")), 0, wxLEFT | wxTOP, 8);
    top->Add(m_edNotes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);

    for (wxGrid* grid : {m_gridUpper, m_gridLower}) {
        grid->Bind(wxEVT_GRID_CELL_CHANGED, &CDialDatiProfilo::OnCellChanged, this);
        // Key events do not propagate to parent windows, so the handler is bound to the inner
        // window that shows the cells as well as to the grid.
        grid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, [this, grid](wxKeyEvent& e) { OnGridKey(grid, e); });
        grid->Bind(wxEVT_KEY_DOWN, [this, grid](wxKeyEvent& e) { OnGridKey(grid, e); });
    }
    FinishLayout(top);
}

bool CDialDatiProfilo::TransferDataToWindow()
{
    m_form.Open(m_database);
    m_edName->ChangeValue(U8(m_form.m_name));
    m_edNotes->ChangeValue(U8(m_form.m_notes));
    FillGrid(m_gridUpper, m_form.m_upper);
    FillGrid(m_gridLower, m_form.m_lower);
    if (ArchiveTraceOn())
        ArchiveTrace("velmora-data-open " + std::to_string(m_form.m_upper.size()) + " " +
                     std::to_string(m_form.m_lower.size()) + "\tname " + ArchiveTraceText(m_form.m_name));
    return true;
}

void CDialDatiProfilo::FillGrid(wxGrid* grid, const std::vector<SectionDataRow>& rows)
{
    // Old rows go first, so a second transfer replaces the points instead of appending to them.
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    grid->AppendRows(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        grid->SetCellValue(static_cast<int>(i), 0, U8(rows[i].x));
        grid->SetCellValue(static_cast<int>(i), 1, U8(rows[i].y));
    }
    // With 12 points the grid ends up with 13 rows. The last has no counterpart in the form's
    // vector until ReadGrid, hence the bounds checks in OnCellChanged and OnGridKey.
    KeepNewRow(grid);
}

std::vector<SectionDataRow>& CDialDatiProfilo::Rows(const wxGrid* grid)
{
    return grid == m_gridUpper ? m_form.m_upper : m_form.m_lower;
}

void CDialDatiProfilo::ReadGrid(wxGrid* grid)
{
    // The form's rows follow the grid's row for row (removals and edits are mirrored as they
    // happen), so each keeps the value its cells were opened with; rows the grid added are new.
    std::vector<SectionDataRow>& rows = Rows(grid);
    rows.resize(static_cast<size_t>(grid->GetNumberRows()));
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        rows[size_t(r)].x = grid->GetCellValue(r, 0).utf8_string();
        rows[size_t(r)].y = grid->GetCellValue(r, 1).utf8_string();
    }
}

void CDialDatiProfilo::OnCellChanged(wxGridEvent& event)
{
    auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
    if (!grid)
        return;
    const int row = event.GetRow();
    const int col = event.GetCol();
    // SetCellValue sends no cell-changed event, so writing the formatted text back does not call
    // this handler again.
    grid->SetCellValue(row, col, U8(FormatCellText(grid->GetCellValue(row, col).utf8_string())));
    std::vector<SectionDataRow>& rows = Rows(grid);
    // The exact value belongs to the text that was just replaced, so it is dropped, but only for
    // the edited coordinate: a new Y leaves exactX alone.
    if (row >= 0 && size_t(row) < rows.size())
        (col == 0 ? rows[size_t(row)].exactX : rows[size_t(row)].exactY).reset();
    KeepNewRow(grid);
}

void CDialDatiProfilo::OnGridKey(wxGrid* grid, wxKeyEvent& event)
{
    // With a cell editor open, Delete belongs to the text being typed; without whole rows selected
    // it is left to the grid as well.
    if (event.GetKeyCode() != WXK_DELETE || grid->IsCellEditControlShown()) {
        event.Skip();
        return;
    }
    wxArrayInt rows = grid->GetSelectedRows();
    if (rows.empty()) {
        event.Skip();
        return;
    }
    // Rows are removed from the highest down so the remaining numbers stay valid: for 2 and 5, row
    // 5 goes first and row 2 is still row 2. Each removal is repeated in the form's vector to keep
    // the two aligned.
    std::sort(rows.begin(), rows.end());
    std::vector<SectionDataRow>& formRows = Rows(grid);
    for (size_t i = rows.size(); i-- > 0;) {
        grid->DeleteRows(rows[i]);
        if (size_t(rows[i]) < formRows.size())
            formRows.erase(formRows.begin() + rows[i]);
    }
    // The selection may have included the empty last row, which is put back here.
    KeepNewRow(grid);
}

void CDialDatiProfilo::OnOK()
{
    // A cell still being edited has not reached the grid yet. Saving it also sends the
    // cell-changed event, so its text is formatted and its exact value dropped before ReadGrid
    // runs.
    for (wxGrid* grid : {m_gridUpper, m_gridLower})
        if (grid->IsCellEditControlShown())
            grid->SaveEditControlValue();
    m_form.m_name = m_edName->GetValue().utf8_string();
    m_form.m_notes = m_edNotes->GetValue().utf8_string();
    ReadGrid(m_gridUpper);
    ReadGrid(m_gridLower);
    if (!m_form.Confirm(m_database))
        return;  // the messages told why; the dialog stays open
    // Set only after Confirm succeeds, since RunSectionData hands this name to its caller.
    m_strName = m_form.m_name;
    ArchiveTrace("velmora-data-stored " + std::to_string(m_form.m_sectionId) + "\tname " +
                 ArchiveTraceText(m_strName));
    EndDialog(wxID_OK);
}

}  // namespace velmora
