// What the archive dialog and the section picker share: the sort list (1487), the name filter
// button (1019) and text (1020), the advanced filter button (1109), the section list (1000), its
// count (1021), the preview area (1018) and the figures (1108), with the filters behind them.
// The owner window lays the two columns out and is told after every change of the list or of
// its selection, so that it updates its own selection state.
#pragma once

#include "archive/archive_list.h"
#include "archive/ui/section_list_ctrl.h"
#include "archive/ui/section_preview_area.h"
#include "shared/section/profilo.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace velmora {

class CArchiveBrowser {
public:
    enum : int {
        kIdList = 1000,
        kIdPreview = 1018,
        kIdFilterButton = 1019,
        kIdFilterText = 1020,
        kIdCount = 1021,
        kIdFigures = 1108,
        kIdAdvanced = 1109,
        kIdSort = 1487,
    };

    // traceName: the window's name in the test trace ("archive", "picker").
    CArchiveBrowser(wxWindow* owner, CDatabase* database, bool withNormalise, bool singleSelection,
                    const char* traceName);
    ~CArchiveBrowser();

    // "Velmora trovati in archivio :", the filter rows, the list and its count.
    wxSizer* ListColumn();
    // "Profilo selezionato :", the preview area and the figures.
    wxSizer* PreviewColumn();

    void ApplyNameFilter();
    void ApplyAdvancedFilter();
    void ApplyLastFilter();
    // The advanced filter window; the advanced filter applied when it ends with OK.
    void RunAdvancedFilter();
    // The similar sections of the selected one, in place of the list.
    void ShowSimilarSections();
    // The name filter on `name`, then the first row of that name selected and shown.
    void ShowSection(const std::string& name);

    // The filter text and the sort order from their controls, and back.
    void ReadControls();
    void WriteControls();
    // The preview and the figures of the named section; an empty name or a section that does
    // not load gives a white area and no figures.
    void DrawPreview(const std::string& name);

    std::string GetSelectedName() const;
    std::vector<std::string> GetSelectedNames() const;
    int SelectedCount() const;

    CArchiveFilters& Filters() { return m_filters; }
    CArchiveList& Rows() { return m_rows; }
    CSectionListCtrl* List() const { return m_list; }
    CSectionPreviewArea* Preview() const { return m_preview; }
    const CProfilo* ShownSection() const { return m_shownLoaded ? &m_shown : nullptr; }
    CDatabase* Database() const { return m_filters.m_database; }

    // Called after every list fill and selection change (coalesced into one call per burst).
    std::function<void()> m_onSelectionChanged;

private:
    void ListFilled(int count);
    void SelectionChanged();

    wxWindow* m_owner;
    const char* m_traceName;
    CArchiveFilters m_filters;
    CArchiveList m_rows;
    wxChoice* m_sort;
    wxTextCtrl* m_filterText;
    CSectionListCtrl* m_list;
    CSectionPreviewArea* m_preview;
    wxStaticText* m_figures;
    wxStaticText* m_count;
    // The same two controls, cleared when the owner has already destroyed them.
    wxWeakRef<CSectionListCtrl> m_listAlive;
    wxWeakRef<CSectionPreviewArea> m_previewAlive;
    CProfilo m_shown;
    bool m_shownLoaded = false;
    bool m_updatePending = false;
    std::vector<int> m_lastSelection;  // the rows the last update saw
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace velmora
