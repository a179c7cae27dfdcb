// The section list of the archive windows, kept apart from its control: the searches fill it
// (it is their list-view target), a virtual list control shows its rows. Column 0 is the
// section name, the only link from a row to its section; column 1 holds the notes after a
// filter and the similarity after the similar-sections search.
//
// CArchiveFilters is what the archive dialog and the section picker share: the name filter, the
// advanced filter and the sort order, each applied to the list and written to the settings.
#pragma once

#include "archive/archive_settings.h"
#include "shared/database/list_view_target.h"

#include <string>
#include <vector>

class CDatabase;

namespace velmora {

class CArchiveList : public CListViewTarget {
public:
    enum class Column1 { Notes, Similarity };

    void DeleteAllItems() override { m_rows.clear(); }
    int InsertItem(int index, const std::string& text) override;
    void SetItemText(int item, int column, const std::string& text) override;
    // Appends a row (the searches insert in order; this skips the index bookkeeping).
    void Append(std::string name, std::string column1 = {});
    void Reserve(size_t n) { m_rows.reserve(n); }

    int Size() const { return static_cast<int>(m_rows.size()); }
    const std::string& Name(int row) const { return m_rows[static_cast<size_t>(row)].name; }
    const std::string& Column1Text(int row) const { return m_rows[static_cast<size_t>(row)].column1; }
    // The first row whose name equals `name` without regard to case; -1 when none.
    int FindName(const std::string& name) const;

    Column1 m_column1 = Column1::Notes;

private:
    struct Row {
        std::string name;
        std::string column1;
    };
    std::vector<Row> m_rows;
};

// The title of column 1: "Note" or "Similitudine".
std::string Column1Title(CArchiveList::Column1 column);
// The count text under the list: "%i velmora in lista.".
std::string ListCountText(int count);

class CArchiveFilters {
public:
    // Reads "ArchivioVelmora" and the advanced filter's criteria (libraries resolved on
    // `database`). `withNormalise`: the archive dialog also keeps "Normalizza".
    CArchiveFilters(CDatabase* database, bool withNormalise);

    // Fill the list (column 1 back to the notes), note which filter was applied and write the
    // settings; they return the number of rows.
    int ApplyNameFilter(CArchiveList& list);
    int ApplyAdvancedFilter(CArchiveList& list);
    // The filter of the last kind again (a sort order change, a refill).
    int ApplyLastFilter(CArchiveList& list);
    // Whether the opening list does not show the whole archive (a filter text, or the advanced
    // filter last applied).
    bool IsFiltered() const;
    bool SaveNormalise() const { return m_settings.SaveNormalise(); }

    CDatabase* m_database;
    bool m_withNormalise;
    CArchivioSettings m_settings;
    CDialFiltraggioAvanzato m_filter;
};

}  // namespace velmora
