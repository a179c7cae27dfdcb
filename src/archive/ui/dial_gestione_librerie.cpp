/*
 * Holds the library management dialogs: the main list with its commands, the form for a library's
 * name and description, and the import list for a USB or CD folder. The work on the files is left
 * to CLibraryManager; the code here checks the selection, asks the questions and refills the list
 * afterwards. In both list dialogs FillList loads m_entries and the rows together in the same
 * order, so a row number is also the index of its entry. That holds only while the rows stay
 * unsorted and nothing changes one without the other.
 */
#include "archive/ui/dial_gestione_librerie.h"

#include "archive/ui/dial_copia_sposta.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <strings.h>

namespace velmora {
namespace {

constexpr int kMsgNoName = 62675;
constexpr int kMsgNameTaken = 62676;
constexpr int kColLibrary = 62678;
constexpr int kColSections = 62679;
constexpr int kColPolars = 62646;
constexpr int kColDescription = 62680;
constexpr int kMsgInsertMedium = 62751;
constexpr int kColState = 62752;
constexpr int kImported = 62753;
constexpr int kNotImported = 62754;
constexpr int kAskOverwrite = 62755;
constexpr int kMsgNoWorking = 62756;
constexpr int kZipped = 62759;
constexpr int kSure = 63049;
constexpr int kCdTitle = 63094;
constexpr int kUsbTitle = 63095;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

std::string Text(const wxTextCtrl* c)
{
    return c->GetValue().utf8_string();
}

}  // namespace

// ---- CDialDatiLibreria ---------------------------------------------------------------------

CDialDatiLibreria::CDialDatiLibreria(wxWindow* parent, std::filesystem::path librariesFolder, std::string existingName,
                                     const std::string& description)
    : CDialogShim(parent, U8("Impostazioni dati libreria:")),
      m_folder(std::move(librariesFolder)),
      m_existing(std::move(existingName))
{
    // m_existing is empty for a new library and holds the present name for a rename; OnOK uses it
    // to tell the two apart.
    m_name = new wxTextCtrl(this, kIdName, U8(m_existing), wxDefaultPosition, wxSize(320, -1));
    m_name->SetMaxLength(50);
    m_description = new wxTextCtrl(this, kIdDescription, U8(description), wxDefaultPosition, wxSize(320, 70),
                                   wxTE_MULTILINE);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Nome :")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Descrizione :")), 0);
    grid->Add(m_description, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);
    FinishLayout(top);
}

void CDialDatiLibreria::OnOK()
{
    // Cleaned before the checks, so that the empty test and the file test see the very name the
    // caller receives. A name of which nothing remains after cleaning is refused as missing.
    m_strName = CLibraryManager::CleanName(Text(m_name));
    // The multi-line field takes no length limit: the description keeps its first 255 characters.
    m_strDescription = wxString::FromUTF8(Text(m_description)).Left(255).utf8_string();
    if (m_strName.empty()) {
        ReportError(kMsgNoName);
        m_name->SetFocus();
        return;
    }
    // With an error code exists() does not throw; if the check itself fails it returns false and
    // the name counts as free.
    std::error_code ec;
    // A rename may keep its own name or change only its case: with "Alfa" existing, "ALFA" passes
    // although the file may be found. For a new library m_existing is empty, so a file already
    // there always blocks the name.
    if (std::filesystem::exists(m_folder / (m_strName + ".mdb"), ec) &&
        strcasecmp(m_strName.c_str(), m_existing.c_str()) != 0) {
        ReportError(kMsgNameTaken);
        m_name->SetFocus();
        return;
    }
    EndDialog(wxID_OK);
}

// ---- CDialImportaLibrerie ------------------------------------------------------------------

CDialImportaLibrerie::CDialImportaLibrerie(wxWindow* parent, CLibraryManager& manager, std::filesystem::path folder,
                                           bool cd)
    : CDialogShim(parent, U8("Importa librerie da ")), m_manager(manager), m_folder(std::move(folder))
{
    SetTitle(GetTitle() + U8(FormatString(cd ? kCdTitle : kUsbTitle, m_folder.string().c_str())));
    m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(740, 260), wxLC_REPORT | wxBORDER_SUNKEN);
    m_list->InsertColumn(0, U8(LoadString(kColLibrary)), wxLIST_FORMAT_LEFT, 150);
    m_list->InsertColumn(1, U8(LoadString(kColState)), wxLIST_FORMAT_RIGHT, 100);
    m_list->InsertColumn(2, U8(LoadString(kColSections)), wxLIST_FORMAT_RIGHT, 60);
    m_list->InsertColumn(3, U8(LoadString(kColPolars)), wxLIST_FORMAT_RIGHT, 60);
    m_list->InsertColumn(4, U8(LoadString(kColDescription)), wxLIST_FORMAT_LEFT, 350);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Seleziona le librerie da importare :")), 0, wxALL, 8);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);
    // Selecting and deselecting send separate events, and both can change the count that decides
    // on OK.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    FinishLayout(top);
    FillList();
}

void CDialImportaLibrerie::FillList()
{
    // The hourglass lasts until the end of the scope, as listing the medium may take a while.
    wxBusyCursor busy;
    m_list->DeleteAllItems();
    m_entries = m_manager.ListMedium(m_folder);
    long row = 0;
    for (const auto& e : m_entries) {
        // InsertItem returns the row it used, and the other columns are set on that row. Rows are
        // appended in the order of m_entries, which OnOK relies on.
        const long item = m_list->InsertItem(row++, U8(e.name));
        m_list->SetItem(item, 1, U8(LoadString(e.imported ? kImported : kNotImported)));
        // A zipped entry shows "zip" in place of both counts and a fixed text in place of its
        // description.
        m_list->SetItem(item, 2, e.zipped ? wxString("zip") : U8(StrFormat("%i", e.sections)));
        m_list->SetItem(item, 3, e.zipped ? wxString("zip") : U8(StrFormat("%i", e.polars)));
        m_list->SetItem(item, 4, U8(e.zipped ? LoadString(kZipped) : e.description));
    }
    // The new rows start unselected, so the OK button is brought into line here and not left to a
    // selection event.
    UpdateButtons();
}

void CDialImportaLibrerie::UpdateButtons()
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(m_list->GetSelectedItemCount() == 1);
}

void CDialImportaLibrerie::OnOK()
{
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // The row number indexes m_entries directly, as FillList built both in one pass.
        const CMediumEntry& entry = m_entries[static_cast<size_t>(item)];
        std::error_code ec;
        // The question comes up only when a library of that name is already in the folder. Any
        // answer but Yes skips this entry and goes on with the next; it does not cancel the
        // dialog.
        if (std::filesystem::exists(m_manager.PathOf(entry.name), ec) &&
            ReportMessage(MessageKind::Information, MessageButtons::YesNo, kAskOverwrite, entry.name.c_str()) !=
                Answer::Yes)
            continue;
        // Set after the question, so the hourglass is not shown while the user is being asked.
        wxBusyCursor busy;
        m_manager.ImportFromMedium(m_folder, entry);
    }
    EndDialog(wxID_OK);
}

// ---- CDialGestioneLibrerie -----------------------------------------------------------------

CDialGestioneLibrerie::CDialGestioneLibrerie(wxWindow* parent, CLibraryManager& manager)
    : CDialogShim(parent, U8("Gestione librerie di Velmora")), m_manager(manager)
{
    // The list allows several selected rows, which the copy and move command needs: it works on
    // exactly two.
    m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(620, 300), wxLC_REPORT | wxBORDER_SUNKEN);
    // The order of the images matters: FillList uses 0 for an ordinary library and 1, the tick,
    // for the working one.
    auto* images = new wxImageList(16, 16);
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16)));
    images->Add(wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_LIST, wxSize(16, 16)));
    // AssignImageList hands the images over to the list control, which deletes them; with
    // SetImageList they would stay ours to free.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, U8(LoadString(kColLibrary)), wxLIST_FORMAT_LEFT, 170);
    m_list->InsertColumn(1, U8(LoadString(kColSections)), wxLIST_FORMAT_RIGHT, 70);
    m_list->InsertColumn(2, U8(LoadString(kColPolars)), wxLIST_FORMAT_RIGHT, 70);
    m_list->InsertColumn(3, U8(LoadString(kColDescription)), wxLIST_FORMAT_LEFT, 300);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The window ids tie these buttons to the Bind calls below. wxID_CANCEL has none, because
    // wxDialog itself closes on it.
    const std::pair<int, const char*> labels[] = {
        {kIdSetWorking, "&Imposta come libreria di lavoro"},
        {kIdCreate, "&Crea nuova libreria"},
        {kIdRename, "&Rinomina libreria selezionata"},
        {kIdDuplicate, "&Duplica libreria selezionata"},
        {kIdDelete, "&Elimina libreria selezionata"},
        {kIdCopyMove, "&Sposta - copia velmora e polari fra le 2 librerie selezionate"},
        {kIdMedia, "Importa librerie da C&D Rom o chiave Usb"},
        {wxID_CANCEL, "&Esci"},
    };
    for (const auto& [id, label] : labels) {
        auto* b = new wxButton(this, id, U8(label));
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 6);
    }
    // Button events travel up from the button to the dialog, so binding here by id is enough.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetWorking(); }, kIdSetWorking);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); }, kIdCreate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, kIdRename);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDuplicate(); }, kIdDuplicate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyMove(); }, kIdCopyMove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportFromMedia(); }, kIdMedia);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    // A double click or Enter on a row takes the same path as the button for the working library.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnSetWorking(); });

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxALL, 8);
    FinishLayout(top);
    FillList();
}

// Returns the selected rows in ascending order, which are also indexes into m_entries. The search
// starts at -1, before the first row, and ends when GetNextItem returns -1.
std::vector<long> CDialGestioneLibrerie::Selected() const
{
    std::vector<long> out;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        out.push_back(item);
    return out;
}

void CDialGestioneLibrerie::FillList()
{
    {
        // The inner scope ends the hourglass before the message box below may open.
        wxBusyCursor busy;
        m_list->DeleteAllItems();
        m_entries = m_manager.List();
        long row = 0;
        for (const auto& e : m_entries) {
            const long item = m_list->InsertItem(row++, U8(e.name), e.working ? 1 : 0);
            m_list->SetItem(item, 1, U8(StrFormat("%i", e.sections)));
            m_list->SetItem(item, 2, U8(StrFormat("%i", e.polars)));
            m_list->SetItem(item, 3, U8(e.description));
        }
        UpdateButtons();
    }
    // Also true for an empty list, so a folder without libraries brings up the same message.
    if (std::none_of(m_entries.begin(), m_entries.end(), [](const CLibraryEntry& e) { return e.working; }))
        ReportMessage(MessageKind::Plain, MessageButtons::Ok, kMsgNoWorking);
}

void CDialGestioneLibrerie::UpdateButtons()
{
    const auto selected = Selected();
    const bool one = selected.size() == 1;
    FindWindow(kIdSetWorking)->Enable(one);
    FindWindow(kIdRename)->Enable(one);
    FindWindow(kIdDuplicate)->Enable(one);
    FindWindow(kIdCopyMove)->Enable(selected.size() == 2);
    // The working library cannot be deleted. The test of "one" comes first, so selected[0] is read
    // only when it exists.
    FindWindow(kIdDelete)->Enable(one && !m_entries[static_cast<size_t>(selected[0])].working);
}

void CDialGestioneLibrerie::OnSetWorking()
{
    const auto selected = Selected();
    // Checked again because activating a row leads here without passing through the button's
    // enabled state.
    if (selected.size() != 1)
        return;
    m_manager.SetWorking(m_entries[static_cast<size_t>(selected[0])].name);
    // Rebuilds the rows so that the tick moves to the new working library.
    FillList();
}

void CDialGestioneLibrerie::OnCreate()
{
    // The empty existing name makes the form refuse every name already in the folder. It also
    // checks the name for emptiness, so the manager is called only with one that passed.
    CDialDatiLibreria data(this, m_manager.Folder(), std::string());
    if (data.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    m_manager.Create(data.m_strName, data.m_strDescription);
    FillList();
}

void CDialGestioneLibrerie::OnRename()
{
    const auto selected = Selected();
    if (selected.size() != 1)
        return;
    // A copy, since the old name is still needed after the form has closed and FillList replaces
    // m_entries.
    const CLibraryEntry entry = m_entries[static_cast<size_t>(selected[0])];
    CDialDatiLibreria data(this, m_manager.Folder(), entry.name, entry.description);
    if (data.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    m_manager.Rename(entry.name, data.m_strName, data.m_strDescription);
    FillList();
}

void CDialGestioneLibrerie::OnDuplicate()
{
    const auto selected = Selected();
    if (selected.size() != 1)
        return;
    const std::string name = m_entries[static_cast<size_t>(selected[0])].name;
    // The form opens blank and without an existing name, so the copy cannot take the name of its
    // source.
    CDialDatiLibreria data(this, m_manager.Folder(), std::string());
    if (data.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    m_manager.Duplicate(name, data.m_strName, data.m_strDescription);
    FillList();
}

void CDialGestioneLibrerie::OnDelete()
{
    const auto selected = Selected();
    if (selected.size() != 1)
        return;
    const std::string sure = LoadString(kSure);
    // Both questions must be answered with Yes; a No to the first ends the matter without asking
    // the second.
    if (ReportText(MessageKind::Question, MessageButtons::YesNo, sure, kSure) != Answer::Yes ||
        ReportText(MessageKind::Question, MessageButtons::YesNo, sure + "?!?!?!?!?!?!?!", kSure) != Answer::Yes)
        return;
    m_manager.Delete(m_entries[static_cast<size_t>(selected[0])].name);
    FillList();
}

void CDialGestioneLibrerie::OnCopyMove()
{
    const auto selected = Selected();
    // Returns before the archive is closed, so each CloseArchive below is matched by its
    // ReopenArchive.
    if (selected.size() != 2)
        return;
    // The names keep the list order, so the selected row numbers serve as indexes here too. The
    // dialog gets the two chosen names and the full set.
    std::vector<std::string> names;
    for (const auto& e : m_entries)
        names.push_back(e.name);
    // The archive stays closed while the copy dialog works on the library files and is reopened at
    // the end.
    m_manager.CloseArchive();
    {
        // The block destroys the dialog before the list is refilled and the archive reopened.
        CDialCopiaSposta dialog(this, m_manager.Folder(), names[static_cast<size_t>(selected[0])],
                                names[static_cast<size_t>(selected[1])], names);
        dialog.ShowModal();
    }
    // Refilled whatever the dialog returned, because its answer is not looked at and the counts
    // may have changed.
    FillList();
    m_manager.ReopenArchive();
}

void CDialGestioneLibrerie::OnImportFromMedia()
{
    std::filesystem::path folder;
    bool cd = false;
    // Looks for a USB folder first and for a CD only if there is none. When both fail the user is
    // asked to insert a medium: Ok searches again, any other answer leaves without importing.
    while (folder.empty()) {
        {
            // Limited to the search, so the normal cursor is back when the message opens.
            wxBusyCursor busy;
            folder = FindUsbLibraryFolder();
            if (folder.empty()) {
                folder = FindCdLibraryFolder();
                // Remembers where the folder was found; the import dialog picks its title by it.
                cd = !folder.empty();
            }
        }
        if (folder.empty() &&
            ReportMessage(MessageKind::Information, MessageButtons::OkCancel, kMsgInsertMedium) != Answer::Ok)
            return;
    }
    CDialImportaLibrerie dialog(this, m_manager, folder, cd);
    // Imports run in that dialog's OnOK, so after a cancel the list is still current.
    if (dialog.ShowModal() == wxID_OK)
        FillList();
}

}  // namespace velmora
