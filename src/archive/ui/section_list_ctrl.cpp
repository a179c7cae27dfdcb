/*
 * Shows the rows of a CArchiveList without copying them: the control knows just the row count and
 * fetches texts through OnGetItemText when it draws. The list is borrowed, so its owner calls
 * Reload after changing it and Detach before destroying it.
 */
#include "archive/ui/section_list_ctrl.h"

#include "platform/string_table.h"

namespace velmora {

CSectionListCtrl::CSectionListCtrl(wxWindow* parent, wxWindowID id, CArchiveList& rows, bool singleSelection)
    : wxListView(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | (singleSelection ? wxLC_SINGLE_SEL : 0) | wxBORDER_SUNKEN),
      m_rows(&rows)
{
    InsertColumn(0, wxString::FromUTF8(LoadString(63047)), wxLIST_FORMAT_LEFT, 200);
    InsertColumn(1, wxString::FromUTF8(Column1Title(CArchiveList::Column1::Notes)), wxLIST_FORMAT_LEFT, 200);
}

void CSectionListCtrl::Reload()
{
    // The selection is cleared while the old count still holds, since selected indices would
    // otherwise point at different sections, or past the end, in the new rows.
    for (long i = GetFirstSelected(); i != -1; i = GetNextSelected(i))
        Select(i, false);
    SetItemCount(m_rows ? m_rows->Size() : 0);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    column.SetText(wxString::FromUTF8(Column1Title(m_rows ? m_rows->m_column1 : CArchiveList::Column1::Notes)));
    SetColumn(1, column);
    Refresh();
}

std::vector<int> CSectionListCtrl::SelectedRows() const
{
    std::vector<int> rows;
    for (long i = GetFirstSelected(); i != -1; i = GetNextSelected(i))
        rows.push_back(static_cast<int>(i));
    return rows;
}

std::string CSectionListCtrl::FirstSelectedName() const
{
    const long i = GetFirstSelected();
    return !m_rows || i < 0 || i >= m_rows->Size() ? std::string() : m_rows->Name(static_cast<int>(i));
}

void CSectionListCtrl::SelectOnly(int row)
{
    for (long i = GetFirstSelected(); i != -1; i = GetNextSelected(i))
        if (i != row)
            Select(i, false);
    // A row outside the list, such as -1, leaves nothing selected.
    if (row < 0 || row >= GetItemCount())
        return;
    Select(row, true);
    Focus(row);
    EnsureVisible(row);
}

void CSectionListCtrl::Detach()
{
    m_rows = nullptr;
    SetItemCount(0);
}

wxString CSectionListCtrl::OnGetItemText(long item, long column) const
{
    // The control may ask for a row after the list has shrunk or been detached; such a row shows
    // as empty text.
    if (!m_rows || item < 0 || item >= m_rows->Size())
        return wxString();
    const int row = static_cast<int>(item);
    return wxString::FromUTF8(column == 0 ? m_rows->Name(row) : m_rows->Column1Text(row));
}

}  // namespace velmora
