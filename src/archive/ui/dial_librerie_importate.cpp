/*
 * Each change goes through ImportLibrary or DeleteImportedLibrary on the database, after which
 * FillList reads the whole list again and UpdateButtons works out the button states anew. The
 * library code travels as the item data of its row, so a deletion needs no lookup by name. The
 * import's progress callback pumps messages while the work is still under way, and m_busy keeps
 * the buttons disabled meanwhile. The dialog holds the database pointer without owning it, so the
 * database must outlive it.
 */
#include "archive/ui/dial_librerie_importate.h"

#include "archive/libraries.h"

#include "shared/database/database.h"
#include "shared/ui/message_pump.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/ui/file_chooser_title.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace velmora {
namespace {

// String-table ids. The three questions are asked in the order 1, 2, 3, although the number of the
// second lies outside the run.
constexpr int kColCode = 62497;
constexpr int kColName = 62498;
constexpr int kColCount = 62499;
constexpr int kAskDelete1 = 62500;
constexpr int kAskDelete2 = 63049;
constexpr int kAskDelete3 = 62501;
constexpr int kFilter = 62502;
constexpr int kDeleted = 62505;
constexpr int kImportDone = 62509;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

}  // namespace

void RunLibrerieImportate(wxWindow* parent)
{
    // FillList dereferences the pointer without a check of its own, so a missing or closed archive
    // has to be stopped here; the command then does nothing.
    if (g_pDatabase == nullptr || !g_pDatabase->IsOpen())
        return;
    CDialLibrerieImportate dialog(parent, g_pDatabase);
    dialog.ShowModal();
}

CDialLibrerieImportate::CDialLibrerieImportate(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Librerie di velmora importate ")), m_database(database)
{
    // Single selection is a precondition of DeleteSelected, which takes the first selected row and
    // looks no further.
    m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(440, 260),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->InsertColumn(0, U8(LoadString(kColCode)), wxLIST_FORMAT_LEFT, 50);
    m_list->InsertColumn(1, U8(LoadString(kColName)), wxLIST_FORMAT_LEFT, 270);
    m_list->InsertColumn(2, U8(LoadString(kColCount)), wxLIST_FORMAT_LEFT, 100);
    m_import = new wxButton(this, kIdImport, U8("&Importa una nuova libreria"));
    m_delete = new wxButton(this, kIdDelete, U8("&Elimina la libreria selezionata dall'archivio"));
    m_exit = new wxButton(this, wxID_CANCEL, U8("&Esci"));
    m_status = new wxStaticText(this, kIdStatus, wxString(), wxDefaultPosition, wxSize(440, -1),
                                wxST_NO_AUTORESIZE);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_import, 0, wxRIGHT, 6);
    buttons->Add(m_delete, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(m_exit);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);

    m_import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportLibrary(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    // Both events are needed: without the second, Delete would stay enabled after the selection is
    // lost.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    FinishLayout(top);
    FillList();
    UpdateButtons();
}

void CDialLibrerieImportate::FillList()
{
    // Rebuilding from nothing also drops the selection, which is why callers follow with
    // UpdateButtons.
    m_list->DeleteAllItems();
    long row = 0;
    for (const auto& l : ListImportedLibraries(*m_database)) {
        // A code of 0 or less shows as an empty cell, while the item data below still keeps the
        // raw number: 7 shows "7", 0 shows nothing.
        const long item = m_list->InsertItem(row, l.code > 0 ? U8(StrFormat("%i", l.code)) : wxString());
        m_list->SetItem(item, 1, U8(l.name));
        m_list->SetItem(item, 2, U8(StrFormat("%i", l.sections)));
        m_list->SetItemData(item, l.code);
        ++row;
    }
}

void CDialLibrerieImportate::UpdateButtons()
{
    m_delete->Enable(!m_busy && m_list->GetSelectedItemCount() > 0);
    m_exit->Enable(!m_busy);
    m_import->Enable(!m_busy);
}

std::string CDialLibrerieImportate::StatusText() const
{
    return m_status->GetLabel().utf8_string();
}

void CDialLibrerieImportate::SetStatus(const std::string& text)
{
    m_status->SetLabel(U8(text));
    // Repaints at once; during an import the new label would otherwise wait for the next paint
    // event.
    m_status->Update();
}

void CDialLibrerieImportate::OnImportLibrary()
{
    // The two BeforeLast calls cut the closing bars off the filter, as wx expects plain
    // description and pattern pairs: "A|*.a||" becomes "A|*.a|", then "A|*.a". A text with fewer
    // than two bars would come out empty.
    wxFileDialog dialog(this, FileChooserTitle(false), wxString(), "*.mdb", U8(LoadString(kFilter)).BeforeLast('|').BeforeLast('|'),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ImportFile(dialog.GetPath().utf8_string());
}

void CDialLibrerieImportate::ImportFile(const std::filesystem::path& file)
{
    wxBeginBusyCursor();
    // Set before the import starts, because PumpMessages in the callback delivers clicks: with the
    // buttons enabled, a second import or a deletion could begin inside this one.
    m_busy = true;
    UpdateButtons();
    ImportLibrary(*m_database, file, [this](const std::string& text) {
        SetStatus(text);
        PumpMessages();
    });
    FillList();
    // Cleared before UpdateButtons, which reads it; the other way round the buttons would stay
    // disabled.
    m_busy = false;
    UpdateButtons();
    SetStatus(LoadString(kImportDone));
    wxEndBusyCursor();
}

void CDialLibrerieImportate::DeleteSelected()
{
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return;
    const int code = static_cast<int>(m_list->GetItemData(item));
    // Any answer but Yes ends the method at once, with the archive untouched and the later
    // questions unasked.
    for (int question : {kAskDelete1, kAskDelete2, kAskDelete3})
        if (ReportMessage(MessageKind::Question, MessageButtons::YesNo, question) != Answer::Yes)
            return;
    // Created after the questions, so that the wait cursor does not cover the message boxes.
    wxBusyCursor busy;
    const bool deleted = DeleteImportedLibrary(*m_database, code);
    // The list is read again whatever the result, so it shows what the archive now holds; only the
    // status text depends on success.
    FillList();
    UpdateButtons();
    if (deleted)
        SetStatus(LoadString(kDeleted));
}

}  // namespace velmora
