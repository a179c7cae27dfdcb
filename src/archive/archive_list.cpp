/*
 * Keeps the rows behind the archive windows' section list and runs the two filters that refill it.
 * The CArchiveFilters constructor reads the settings and the advanced criteria; each filter then
 * hands the list to a CProfilo search, records its own kind in m_settings and writes that to the
 * settings. ApplyLastFilter and IsFiltered work from that recorded kind.
 */
#include "archive/archive_list.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/section/profilo.h"

namespace velmora {

// An index outside the present rows appends: with 3 rows, -1 and 3 both return 3, while 1 moves
// rows 1 and 2 down.
int CArchiveList::InsertItem(int index, const std::string& text)
{
    if (index < 0 || index >= Size()) {
        m_rows.push_back({text, {}});
        return Size() - 1;
    }
    m_rows.insert(m_rows.begin() + index, Row{text, {}});
    return index;
}

// Column 0 is the name; every other column number writes the single second text.
void CArchiveList::SetItemText(int item, int column, const std::string& text)
{
    if (item < 0 || item >= Size())
        return;
    Row& row = m_rows[static_cast<size_t>(item)];
    (column == 0 ? row.name : row.column1) = text;
}

void CArchiveList::Append(std::string name, std::string column1)
{
    m_rows.push_back({std::move(name), std::move(column1)});
}

int CArchiveList::FindName(const std::string& name) const
{
    for (int i = 0; i < Size(); ++i)
        if (EqualsNoCase(m_rows[static_cast<size_t>(i)].name, name))
            return i;
    return -1;
}

std::string Column1Title(CArchiveList::Column1 column)
{
    return LoadString(column == CArchiveList::Column1::Notes ? 63048 : 62553);
}

std::string ListCountText(int count)
{
    return FormatString(62446, count);
}

CArchiveFilters::CArchiveFilters(CDatabase* database, bool withNormalise)
    : m_database(database), m_withNormalise(withNormalise), m_settings(CArchivioSettings::Load())
{
    LoadFiltraggioAvanzato(m_filter, database);
}

int CArchiveFilters::ApplyNameFilter(CArchiveList& list)
{
    list.m_column1 = CArchiveList::Column1::Notes;
    const int n = CProfilo::FillListByName(list, m_settings.filterText, m_database, m_settings.sortOrder == 1);
    m_settings.lastFilterKind = kNameFilter;
    m_settings.SaveNameFilter();
    return n;
}

int CArchiveFilters::ApplyAdvancedFilter(CArchiveList& list)
{
    list.m_column1 = CArchiveList::Column1::Notes;
    const int n = CProfilo::FillListFiltered(list, m_filter, m_database, m_settings.sortOrder == 1);
    m_settings.lastFilterKind = kAdvancedFilter;
    m_settings.SaveAdvancedFilter();
    return n;
}

int CArchiveFilters::ApplyLastFilter(CArchiveList& list)
{
    // Any stored kind other than 1 runs the advanced filter.
    return m_settings.lastFilterKind == kNameFilter ? ApplyNameFilter(list) : ApplyAdvancedFilter(list);
}

bool CArchiveFilters::IsFiltered() const
{
    // A last applied advanced filter counts as filtered even when its criteria exclude nothing.
    return !m_settings.filterText.empty() || m_settings.lastFilterKind == kAdvancedFilter;
}

}  // namespace velmora
