/*
 * Builds the section list, its filters and the preview controls inside an owner window and keeps
 * them in step with the rows. Each fill, by name, by parameters or by similarity, writes m_rows
 * and ends in ListFilled, which reloads the list and tells the owner at once. Selection events go
 * through SelectionChanged instead, which puts off the call until the current events are handled.
 * The controls belong to the owner window, so a shared flag and weak references cover the time in
 * which only one side still exists.
 */
#include "archive/ui/archive_browser.h"

#include "archive/section_preview.h"
#include "archive/ui/archive_trace.h"
#include "archive/ui/filtraggio_avanzato_dialog.h"
#include "archive/ui/section_list_ctrl.h"
#include "archive/ui/section_preview_area.h"
#include "archive/similar_sections.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

}  // namespace

CArchiveBrowser::CArchiveBrowser(wxWindow* owner, CDatabase* database, bool withNormalise, bool singleSelection,
                                 const char* traceName)
    : m_owner(owner), m_traceName(traceName), m_filters(database, withNormalise)
{
    // Creation order is the keyboard order: sort, filter button, text, advanced filter, list.
    m_sort = new wxChoice(owner, kIdSort);
    // The position in this list is the sortOrder value itself, so the order of the two entries
    // matters.
    m_sort->Append(U8(LoadString(62787)));
    m_sort->Append(U8(LoadString(62788)));
    // This button and the advanced one are not kept as members; ListColumn finds them again by
    // their ids.
    auto* filterButton = new wxButton(owner, kIdFilterButton, U8("Filtra Nome ->"));
    m_filterText = new wxTextCtrl(owner, kIdFilterText, wxString(), wxDefaultPosition, wxSize(owner->FromDIP(160), -1),
                                  wxTE_PROCESS_ENTER);
    auto* advanced = new wxButton(owner, kIdAdvanced, U8("Filtra per parametri"));
    m_list = new CSectionListCtrl(owner, kIdList, m_rows, singleSelection);
    m_list->SetMinSize(owner->FromDIP(wxSize(420, 320)));
    m_count = new wxStaticText(owner, kIdCount, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_preview = new CSectionPreviewArea(owner, kIdPreview, owner->FromDIP(wxSize(300, 110)));
    m_listAlive = m_list;
    m_previewAlive = m_preview;
    m_figures = new wxStaticText(owner, kIdFigures, wxString(), wxDefaultPosition, owner->FromDIP(wxSize(300, 40)),
                                 wxST_NO_AUTORESIZE);

    // The controls outlive this object by a little (the owner window destroys them after its
    // members): every handler asks first whether it is still there.
    filterButton->Bind(wxEVT_BUTTON, [this, alive = m_alive](wxCommandEvent&) {
        if (*alive)
            ApplyNameFilter();
    });
    m_filterText->Bind(wxEVT_TEXT_ENTER, [this, alive = m_alive](wxCommandEvent&) {
        if (*alive)
            ApplyNameFilter();
    });
    advanced->Bind(wxEVT_BUTTON, [this, alive = m_alive](wxCommandEvent&) {
        if (*alive)
            RunAdvancedFilter();
    });
    m_sort->Bind(wxEVT_CHOICE, [this, alive = m_alive](wxCommandEvent&) {
        if (*alive)
            ApplyLastFilter();
    });
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
        m_list->Bind(type, [this, alive = m_alive](wxListEvent& e) {
            if (*alive)
                SelectionChanged();
            e.Skip();
        });
    // A virtual list tells a range selection (Shift, Ctrl + A) by no item event of its own: the
    // end of every click and key looks again.
    // (The rows are drawn by child windows of the list, which get the mouse and the keys.)
    for (wxWindow* rows : m_list->GetChildren()) {
        // Comparing with the rows of the last update keeps a click or key that changes nothing
        // from causing another.
        rows->Bind(wxEVT_LEFT_UP, [this, alive = m_alive](wxMouseEvent& e) {
            if (*alive && m_list->SelectedRows() != m_lastSelection)
                SelectionChanged();
            e.Skip();
        });
        rows->Bind(wxEVT_KEY_UP, [this, alive = m_alive](wxKeyEvent& e) {
            if (*alive && m_list->SelectedRows() != m_lastSelection)
                SelectionChanged();
            e.Skip();
        });
    }
    WriteControls();
}

// The handlers hold their own shared pointer to the flag, so they can still read it after this
// object is gone. The weak references are null if the owner has destroyed the controls first.
CArchiveBrowser::~CArchiveBrowser()
{
    // The owner window destroys its controls after its members: they must not look at the
    // rows and the section that go first.
    *m_alive = false;
    if (m_listAlive)
        m_listAlive->Detach();
    if (m_previewAlive)
        m_previewAlive->SetSection(nullptr);
}

// To be called once: each call makes a new caption and sizer, and a wxWidgets window can sit in
// one sizer only.
wxSizer* CArchiveBrowser::ListColumn()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_owner, wxID_ANY, U8("Velmora trovati in archivio :")), 0, wxBOTTOM, 4);
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    filterRow->Add(m_sort, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    filterRow->Add(m_owner->FindWindow(kIdFilterButton), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    filterRow->Add(m_filterText, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    filterRow->Add(m_owner->FindWindow(kIdAdvanced), 0, wxALIGN_CENTRE_VERTICAL);
    column->Add(filterRow, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(m_list, 1, wxEXPAND);
    column->Add(m_count, 0, wxEXPAND | wxTOP, 4);
    return column;
}

wxSizer* CArchiveBrowser::PreviewColumn()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_owner, wxID_ANY, U8("Profilo selezionato :")), 0, wxBOTTOM, 4);
    column->Add(m_preview, 0, wxBOTTOM, 6);
    column->Add(m_figures, 0, wxEXPAND);
    return column;
}

void CArchiveBrowser::ReadControls()
{
    m_filters.m_settings.filterText = m_filterText->GetValue().utf8_string();
    // wxChoice gives -1 when nothing is selected; that counts as the first order.
    m_filters.m_settings.sortOrder = std::max(0, m_sort->GetSelection());
}

void CArchiveBrowser::WriteControls()
{
    // ChangeValue, unlike SetValue, sends no text event.
    m_filterText->ChangeValue(U8(m_filters.m_settings.filterText));
    const int sort = m_filters.m_settings.sortOrder;
    m_sort->SetSelection(sort == 1 ? 1 : 0);
}

void CArchiveBrowser::ApplyNameFilter()
{
    ReadControls();
    wxBusyCursor wait;
    ListFilled(m_filters.ApplyNameFilter(m_rows));
}

void CArchiveBrowser::ApplyAdvancedFilter()
{
    ReadControls();
    wxBusyCursor wait;
    ListFilled(m_filters.ApplyAdvancedFilter(m_rows));
}

void CArchiveBrowser::ApplyLastFilter()
{
    // Every kind other than kNameFilter runs the advanced filter.
    if (m_filters.m_settings.lastFilterKind == kNameFilter)
        ApplyNameFilter();
    else
        ApplyAdvancedFilter();
}

void CArchiveBrowser::RunAdvancedFilter()
{
    if (RunFiltraggioAvanzato(m_owner, m_filters.m_filter, Database()))
        ApplyAdvancedFilter();
}

// The last filter kind is left alone, so a later change of the sort order replaces the similar
// sections with the last filter's rows.
void CArchiveBrowser::ShowSimilarSections()
{
    const std::string name = GetSelectedName();
    if (name.empty())
        return;
    wxBusyCursor wait;
    ListFilled(FillSimilarSections(m_rows, name, Database()));
}

void CArchiveBrowser::ShowSection(const std::string& name)
{
    m_filters.m_settings.filterText = name;
    // ApplyNameFilter reads the text back from the control, so the name has to be there and not
    // only in the settings.
    m_filterText->ChangeValue(U8(name));
    ApplyNameFilter();
    // The list is reloaded by now, so the row index fits what it shows; a negative one selects
    // nothing.
    const int row = m_rows.FindName(name);
    if (row >= 0)
        m_list->SelectOnly(row);
    m_owner->Refresh();
    m_owner->Update();
}

void CArchiveBrowser::DrawPreview(const std::string& name)
{
    // The name is tested first, so an empty one loads nothing, and the points are counted only
    // after a successful load. Requiring more than one per surface matches PreviewOutline: a
    // section without an outline counts as not loaded and shows no figures either.
    m_shownLoaded = !name.empty() && m_shown.LoadByName(name, false, Database()) && m_shown.m_upper.GetSize() > 1 &&
                    m_shown.m_lower.GetSize() > 1;
    m_preview->SetSection(m_shownLoaded ? &m_shown : nullptr);
    const std::string figures = m_shownLoaded ? PreviewFigures(m_shown) : std::string();
    m_figures->SetLabel(U8(figures));
    if (ArchiveTraceOn()) {
        ArchiveTrace(std::string("velmora-") + m_traceName + "-preview " + ArchiveTraceText(name) + "\t" + ArchiveTraceText(figures));
    }
}

std::string CArchiveBrowser::GetSelectedName() const
{
    return m_list->FirstSelectedName();
}

std::vector<std::string> CArchiveBrowser::GetSelectedNames() const
{
    // Names are copied out, so they stay valid when the rows are filled again.
    std::vector<std::string> names;
    for (int row : m_list->SelectedRows())
        names.push_back(m_rows.Name(row));
    return names;
}

int CArchiveBrowser::SelectedCount() const
{
    return m_list->SelectedCount();
}

void CArchiveBrowser::ListFilled(int count)
{
    m_list->Reload();
    m_count->SetLabel(U8(ListCountText(count)));
    if (ArchiveTraceOn()) {
        const std::string prefix = std::string("velmora-") + m_traceName;
        ArchiveTrace(prefix + "-list " + std::to_string(count) + " " + Column1Title(m_rows.m_column1));
        for (int i = 0; i < m_rows.Size(); ++i)
            ArchiveTrace(prefix + "-row " + ArchiveTraceText(m_rows.Name(i)) + "\t" + ArchiveTraceText(m_rows.Column1Text(i)));
    }
    // Cancels an update still queued, including one set off by the reload above: the direct call
    // below covers it.
    m_updatePending = false;
    m_lastSelection = m_list->SelectedRows();
    if (m_onSelectionChanged)
        m_onSelectionChanged();
}

void CArchiveBrowser::SelectionChanged()
{
    // A click that moves the selection sends several notifications: one update for them all.
    if (m_updatePending)
        return;
    m_updatePending = true;
    // CallAfter runs the function once control is back in the event loop, after the events of the
    // current click.
    m_owner->CallAfter([this, alive = m_alive] {
        // The pending flag is false here if ListFilled, or an earlier queued call, has already
        // done the update.
        if (!*alive || !m_updatePending)
            return;
        m_updatePending = false;
        m_lastSelection = m_list->SelectedRows();
        if (m_onSelectionChanged)
            m_onSelectionChanged();
    });
}

}  // namespace velmora
