// The section list of the archive windows: a virtual report list over a CArchiveList, so a list
// of ten thousand sections costs no more than the search that fills it. Two columns, 200 pixels
// each, left-aligned; full-row selection.
#pragma once

#include "archive/archive_list.h"

#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace velmora {

class CSectionListCtrl : public wxListView {
public:
    // singleSelection: one row at a time (the picker); otherwise several rows.
    CSectionListCtrl(wxWindow* parent, wxWindowID id, CArchiveList& rows, bool singleSelection);

    // The rows changed: new count, no selection, column 1's title as the rows say.
    void Reload();
    // The selected rows in list order.
    std::vector<int> SelectedRows() const;
    int SelectedCount() const { return GetSelectedItemCount(); }
    // Column 0 of the first selected row; empty when none is selected.
    std::string FirstSelectedName() const;
    // Selects only this row and brings it into view.
    void SelectOnly(int row);
    // The rows are going away before the control: from now on it shows none.
    void Detach();

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    CArchiveList* m_rows;
};

}  // namespace velmora
