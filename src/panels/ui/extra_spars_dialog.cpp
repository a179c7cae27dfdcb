/*
 * Edits the rows of a spar holder through a grid that keeps no copy of them: the table passes
 * reads and writes straight to the holder, and the renderers turn its stored strings into text,
 * ticks and crosses. The buttons change whole columns in the holder and then repaint the grid.
 * Cell edits thus reach the holder before OK; OK closes an open editor, takes the values once and
 * gives them first to the callback, then to the settings file.
 */
#include "panels/ui/extra_spars_dialog.h"

#include "platform/string_table.h"
#include "shared/settings/ini_file.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

using ribui::U8;

// The grid's view of the holder's cells.
class CellTable : public wxGridTableBase {
public:
    explicit CellTable(CDialUlterioriLongheroni& rows) : m_rows(rows) {}
    int GetNumberRows() override { return CDialUlterioriLongheroni::kRows; }
    int GetNumberCols() override { return CDialUlterioriLongheroni::kColumns; }
    wxString GetValue(int row, int col) override { return U8(m_rows.Cell(row, col)); }
    void SetValue(int row, int col, const wxString& value) override
    {
        std::string v = value.utf8_string();
        // The holder keeps the shape as "1" or "0", so the name from string 62574 is stored as "1"
        // and the one from 62573 as "0". Other text passes unchanged.
        if (col == 5)  // the shape comes back as its name
            v = v == LoadString(62574) ? "1" : v == LoadString(62573) ? "0" : v;
        m_rows.SetCell(row, col, v);
    }
    wxString GetColLabelValue(int col) override
    {
        // The two zeros are never looked up: columns 1 and 2 return their fixed headings before
        // the table is used.
        static const int ids[] = {62566, 0, 0, 62570, 62571, 62572, 62575};
        if (col == 1)
            return "X pos.";
        if (col == 2)
            return "Y pos.";
        return U8(LoadString(ids[col]));
    }

private:
    // Held by reference, so the holder has to outlive the grid that owns this table.
    CDialUlterioriLongheroni& m_rows;
};

// Columns 1 to 5: the cell text as the holder shows it (percent, unit name, value lists).
class ShownRenderer : public wxGridCellStringRenderer {
public:
    explicit ShownRenderer(const CDialUlterioriLongheroni& rows) : m_rows(rows) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        // Calls the base renderer, which paints only the background. The string renderer's own
        // Draw would also write the raw cell text under the formatted one.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        std::string text = m_rows.FormatText(col, m_rows.Cell(row, col));
        // Whatever is not "1", an empty cell included, is shown with the name from string 62573.
        if (col == 5)
            text = LoadString(m_rows.Cell(row, col) == "1" ? 62574 : 62573);
        SetTextColoursAndFont(grid, attr, dc, selected);
        grid.DrawTextRectangle(dc, U8(text), rect.Deflate(2, 0), wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    wxGridCellRenderer* Clone() const override { return new ShownRenderer(m_rows); }

private:
    const CDialUlterioriLongheroni& m_rows;
};

// Columns 0 and 6: a blue tick for "1", a red cross for "0".
class FlagRenderer : public wxGridCellRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        // An empty cell counts as off and gets the cross.
        const bool on = grid.GetCellValue(row, col) == "1";
        // Leaves 4 pixels around the mark on the shorter side. In a 72 by 20 cell s is 12, so the
        // tick starts 6 left of the centre, drops to 6 below it at 2 left, and rises to 6 right
        // and 6 above.
        const int s = std::min(rect.height, rect.width) - 8;
        const wxPoint c = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        dc.SetPen(wxPen(on ? wxColour(0, 0, 255) : wxColour(255, 0, 0), 2));
        if (on) {
            dc.DrawLine(c.x - s / 2, c.y, c.x - s / 6, c.y + s / 2);
            dc.DrawLine(c.x - s / 6, c.y + s / 2, c.x + s / 2, c.y - s / 2);
        } else {
            dc.DrawLine(c.x - s / 2, c.y - s / 2, c.x + s / 2, c.y + s / 2);
            dc.DrawLine(c.x - s / 2, c.y + s / 2, c.x + s / 2, c.y - s / 2);
        }
    }
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return {48, 20}; }
    wxGridCellRenderer* Clone() const override { return new FlagRenderer; }
};

}  // namespace

CUlterioriLongheroniDialog::CUlterioriLongheroniDialog(wxWindow* parent, CDialUlterioriLongheroni& rows,
                                                       std::function<void(const CExtraSparValues&)> toRecord)
    : CDialogShim(parent, U8("Ulteriori longheroni....")), m_rows(rows), m_toRecord(std::move(toRecord))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxGrid(this, 1228, wxDefaultPosition, wxSize(620, 420));
    // With true the grid owns the table and deletes it; the holder behind it stays the caller's.
    m_grid->SetTable(new CellTable(m_rows), true);
    m_grid->SetRowLabelSize(36);
    const int widths[] = {48, 48, 90, 84, 84, 84, 90};
    for (int c = 0; c < CDialUlterioriLongheroni::kColumns; ++c) {
        // SetColAttr takes over this reference, so the attribute is not released here. Each column
        // needs its own object because renderer, editor and read-only state differ.
        auto* attr = new wxGridCellAttr;
        if (c == 0 || c == 6) {
            attr->SetRenderer(new FlagRenderer);
            // Keeps a text editor from opening on a flag; Enter changes it through OnGridEnter
            // instead.
            attr->SetReadOnly();
        } else {
            attr->SetRenderer(new ShownRenderer(m_rows));
        }
        if (c == 5) {
            wxArrayString shapes;
            shapes.Add(U8(LoadString(62573)));
            shapes.Add(U8(LoadString(62574)));
            attr->SetEditor(new wxGridCellChoiceEditor(shapes));
        }
        m_grid->SetColAttr(c, attr);
        // Widths are scaled by one and a half: 48 becomes 72, 90 becomes 135.
        m_grid->SetColSize(c, widths[c] * 3 / 2);
    }
    // Odd and even rows in white and light grey.
    for (int r = 0; r < CDialUlterioriLongheroni::kRows; r += 2)
        for (int c = 0; c < CDialUlterioriLongheroni::kColumns; ++c)
            m_grid->SetCellBackgroundColour(r + 1, c, wxColour(240, 240, 240));
    top->Add(m_grid, 1, wxEXPAND | wxALL, 8);

    auto* toggles = new wxBoxSizer(wxHORIZONTAL);
    auto* drawAll = new wxButton(this, 1229, U8("Abilita/disabilita 'Disegna' per tutti"));
    auto* alignAll = new wxButton(this, 1230, U8("Abilita/disabilita 'Allinea a profilo' per tutti"));
    toggles->Add(drawAll, 0, wxRIGHT, 8);
    toggles->Add(alignAll);
    top->Add(toggles, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* all = new wxBoxSizer(wxHORIZONTAL);
    auto* width = ribui::Field(this, 1231);
    m_width.Attach(width);
    auto* height = ribui::Field(this, 1123);
    m_height.Attach(height);
    m_shape = new wxChoice(this, 1233);
    m_shape->Append(U8(LoadString(62781)));
    m_shape->Append(U8(LoadString(62782)));
    m_shape->SetSelection(0);
    all->Add(ribui::Row(this, "Larghezza (W) :", width, new wxButton(this, 1232, U8("<- per tutti"))), 0, wxRIGHT,
             12);
    all->Add(ribui::Row(this, "Altezza (H) :", height, new wxButton(this, 1234, U8("<- per tutti"))), 0, wxRIGHT,
             12);
    all->Add(ribui::Row(this, "Forma", m_shape, new wxButton(this, 1235, U8("<- per tutti"))));
    top->Add(all, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
    // Only a starting offer of 8 mm: no row takes it until the button beside the box is pressed.
    m_width.Show(8.0);
    m_height.Show(8.0);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_rows.ToggleDrawAll(); Refresh(); }, 1229);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_rows.ToggleAlignAll(); Refresh(); }, 1230);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_rows.SetWidthAll(m_width.Read()); Refresh(); }, 1232);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_rows.SetHeightAll(m_height.Read()); Refresh(); }, 1234);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // GetSelection gives -1 when nothing is chosen; that becomes shape 0.
        m_rows.SetShapeAll(std::max(m_shape->GetSelection(), 0));
        Refresh();
    }, 1235);
    // Enter and Escape aimed at the grid act in the grid and never close the dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // The hook sees a key before the focused control does. Skip lets the event go on its
        // normal way, so the paths without it use the key up here.
        const int key = e.GetKeyCode();
        wxWindow* focus = FindFocus();
        // While a cell is being edited the focus is on a child of the grid, so descendants count
        // as well.
        const bool inGrid = focus && (focus == m_grid || m_grid->IsDescendant(focus));
        if (!inGrid || (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE)) {
            e.Skip();
            return;
        }
        if (m_grid->IsCellEditControlShown()) {
            if (key == WXK_ESCAPE)
                m_grid->HideCellEditControl();
            m_grid->SaveEditControlValue();
            m_grid->DisableCellEditControl();
            return;
        }
        // Enter on a cell that is not being edited ends up here; when it closes an editor the
        // cursor stays where it is and a further Enter is needed.
        if (key != WXK_ESCAPE)
            OnGridEnter();
    });
    m_grid->SetFocus();
}

void CUlterioriLongheroniDialog::Refresh()
{
    // The buttons write to the holder behind the grid's back, so the grid has to be told to draw
    // its cells again.
    m_grid->ForceRefresh();
}

void CUlterioriLongheroniDialog::OnGridEnter()
{
    const int row = m_grid->GetGridCursorRow(), col = m_grid->GetGridCursorCol();
    if (col == 0 || col == 6) {
        m_rows.ToggleCell(row, col);
        Refresh();
        m_grid->SetGridCursor(row, col);
    } else {
        // Passing false moves the cursor without extending a selection; on the last row it stays
        // put.
        m_grid->MoveCursorDown(false);
    }
    m_grid->SetFocus();
}

void CUlterioriLongheroniDialog::OnOK()
{
    // Text in an open editor is not yet in the holder, so it has to be saved before GridValues
    // collects the cells.
    if (m_grid->IsCellEditControlEnabled()) {
        m_grid->SaveEditControlValue();
        m_grid->DisableCellEditControl();
    }
    const CExtraSparValues v = m_rows.GridValues();
    // The callback may be empty; the settings file is written either way, from the same values.
    if (m_toRecord)
        m_toRecord(v);
    CIniFile settings;
    CDialUlterioriLongheroni::SaveRows(v, settings);
    EndDialog(wxID_OK);
}

}  // namespace velmora
