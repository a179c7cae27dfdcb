/*
 * Builds the archive window, runs it in its own event loop and routes the commands of its menu and
 * buttons. The browser member holds the list, the filters and the preview; a change of selection
 * comes back through a callback to UpdateSelectionState, which keeps the flags that OnCommand
 * later tests. Many commands hand back the name of the section they stored, and the list then
 * moves to it. Command ids are shifted down when the menu is built and shifted back when an event
 * arrives, so both ends must use the same shift.
 */
#include "archive/ui/dial_archivio.h"
#include "cnc/ui/rib_print_dialogs.h"

#include "archive/ui/archive_trace.h"
#include "archive/ui/dial_anteprima_profilo.h"
#include "archive/ui/dial_confronto.h"
#include "archive/ui/dial_dati_profilo.h"
#include "archive/ui/dial_elaborazione_profilo.h"
#include "archive/ui/dial_genera_naca.h"
#include "import/raster/ui/dial_importa_raster.h"
#include "archive/ui/dial_raggio_naso.h"
#include "archive/ui/dial_rugosita.h"
#include "archive/ui/dial_spessore_curvatura.h"
#include "archive/xfc_scripts.h"
#include "archive/ui/mix_dialogs.h"
#include "platform/reporter.h"
#include "shared/ui/folder_browser.h"
#include "archive/ui/section_list_ctrl.h"
#include "platform/string_table.h"
#include "shared/database/database.h"
#include "shared/ui/dial_assistente.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil/polars/ui/polar_setup_types_dialogs.h"
#include "xfoil/ui/cp_dialogs.h"
#include "xfoil/ui/dial_flap.h"
#include "xfoil/ui/dial_spessore_bordo_uscita.h"
#include "xfoil/ui/xfoil_settings_dialog.h"
#include "xfoil/design/ui/design_dialogs.h"
#include "shared/ui/file_chooser_title.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace velmora {

namespace {

// Takes UTF-8 text. The conversion gives an empty string when the bytes are not valid UTF-8, and
// it stops at the first zero byte because it goes through c_str().
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The tip number OnReminder passes to the assistant; the other assistant messages of this dialog
// pass 0.
constexpr int kReminderTip = 8;

// The toolkit takes menu ids below 32767 only: the commands 32000 .. 33999 are shifted down,
// as the main frame's menus do.
constexpr int kMenuIdShift = 32000 - 20000;

// Turns one level of the menu table into a toolkit menu and calls itself for each nested level.
// The menu returned has no owner until the caller appends it to a bar or to another menu, which
// then deletes it.
wxMenu* BuildMenu(const std::vector<ArchiveMenuEntry>& entries)
{
    auto* menu = new wxMenu;
    for (const ArchiveMenuEntry& e : entries) {
        // The id is tested first, so an entry with a positive id becomes a plain item even if it
        // has children. An entry with neither id nor children is a separator.
        if (e.id > 0)
            menu->Append(CDialArchivio::MenuId(e.id), U8(e.label), wxString(),
                         e.id == 32924 ? wxITEM_CHECK : wxITEM_NORMAL);
        else if (e.children.empty())
            menu->AppendSeparator();
        else
            menu->AppendSubMenu(BuildMenu(e.children), U8(e.label));
    }
    return menu;
}

}  // namespace

// Gives the id a menu item carries: 32924 becomes 20924 and 33060 becomes 21060. Code that enables
// or ticks an item must go through here, while OnCommand expects the unshifted number.
int CDialArchivio::MenuId(int command)
{
    return command - kMenuIdShift;
}

// The window passed in is ignored. The frame is made on the heap because Destroy() on a top-level
// window only schedules the deletion, which the toolkit carries out later.
void RunArchivio(wxWindow*)
{
    // The dialog belongs to no window (as the archive always did): it stays in front of the
    // disabled main frame by its own modal loop.
    auto* dialog = new CDialArchivio(nullptr, g_pDatabase);
    dialog->RunModal();
    dialog->Destroy();
}

// The panel is created inside the initialiser of m_browser, so that the browser has a parent for
// its controls; the body gets it back as the parent of the list. The last filter is applied near
// the end, when the menu bar, the buttons and the callback that a selection change needs are all
// in place.
CDialArchivio::CDialArchivio(wxWindow* parent, CDatabase* database)
    : wxFrame(parent, wxID_ANY, U8("Archivio velmora"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX),
      m_browser(new wxPanel(this), database, true, false, "archive")
{
    wxWindow* panel = m_browser.List()->GetParent();
    BuildMenuBar();

    m_similar = new wxButton(panel, kIdSimilar, U8("Mostra velmora simili a quello selezionato"));
    m_ribPrint = new wxButton(panel, kIdRibPrint, U8("&Prepara stampa centina o dima per profilo selezionato"));
    m_assistant = new wxCheckBox(panel, kIdAssistant, U8("Abilita l'assistente"));
    auto* close = new wxButton(panel, wxID_CANCEL, U8("&Esci"));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_browser.PreviewColumn(), 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(m_similar, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(m_ribPrint, 0, wxEXPAND | wxBOTTOM, 12);
    right->Add(m_assistant, 0, wxBOTTOM, 4);
    right->AddStretchSpacer();
    right->Add(close, 0, wxALIGN_RIGHT);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(m_browser.ListColumn(), 1, wxEXPAND | wxALL, 8);
    columns->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    panel->SetSizer(columns);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(top);

    m_similar->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowSimilarSections(); });
    // Takes the same route as menu command 32912, and so passes the same test in OnCommand.
    m_ribPrint->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(32912); });
    m_assistant->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAssistantToggled(); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // The menu items share this one handler. Adding the shift restores the command, so 20899
    // arrives in OnCommand as 32899.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnCommand(e.GetId() + kMenuIdShift); });
    Bind(wxEVT_CHAR_HOOK, &CDialArchivio::OnCharHook, this);
    // The event is neither skipped nor followed by Destroy(), so closing the window only ends the
    // loop. The frame stays valid until its creator destroys it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(); });
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnReminder(); });
    m_browser.m_onSelectionChanged = [this] { UpdateSelectionState(); };
    // A double click (or Enter on a row) shows the preview card.
    m_browser.List()->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnCommand(32899); });

    // The opening list: the filter applied last, with its criteria.
    m_browser.ApplyLastFilter();
    // Only a filtered list gets the reminder. The one-shot timer needs a running event loop, so
    // the tip comes up after the constructor has returned and not in the middle of it.
    if (m_browser.Filters().IsFiltered())
        m_timer.StartOnce(100);
    CentreOnScreen();
}

// The callback is cleared before the controls go, because a list losing its rows during
// destruction could otherwise call UpdateSelectionState on a half-destroyed frame.
CDialArchivio::~CDialArchivio()
{
    m_timer.Stop();
    m_browser.m_onSelectionChanged = nullptr;
    // The controls look at the browser's rows and section: they go first.
    DestroyChildren();
}

// The deletion is deferred, so the destructor may run some time after this call. Stopping the
// timer here covers the time between the two.
bool CDialArchivio::Destroy()
{
    m_timer.Stop();
    return wxFrame::Destroy();
}

// The order of the popups is that of ArchiveMenu(), and XFoilSubmenuItem depends on it. The bar
// belongs to the frame once it is set.
void CDialArchivio::BuildMenuBar()
{
    auto* bar = new wxMenuBar;
    for (const ArchiveMenuEntry& popup : ArchiveMenu())
        bar->Append(BuildMenu(popup.children), U8(popup.label));
    SetMenuBar(bar);
}

void CDialArchivio::RunModal()
{
    // Disables the program's other top-level windows for as long as this object lives. Its
    // destructor enables them again when the function returns.
    wxWindowDisabler disabler(this);
    Show();
    Raise();
    m_browser.List()->SetFocus();
    wxGUIEventLoop loop;
    // m_loop points to a local object, so it is valid only while Run() is on the stack and must be
    // cleared right after. IsRunning() and EndModal() both read it.
    m_loop = &loop;
    ArchiveTrace("velmora-archive-open");
    loop.Run();
    m_loop = nullptr;
    m_timer.Stop();
    Hide();
    ArchiveTrace("velmora-archive-closed");
}

// Exit() asks the nested loop to stop, and RunModal then does the rest, hiding the window
// included. When no loop is running there is nobody to do that, so the window is hidden here.
void CDialArchivio::EndModal()
{
    m_timer.Stop();
    if (m_loop)
        m_loop->Exit();
    else
        Hide();
}

// Replaces whatever the caller's vector held and returns the new count, 0 when nothing is
// selected.
int CDialArchivio::GetSelectedNames(std::vector<std::string>& names) const
{
    names = m_browser.GetSelectedNames();
    return static_cast<int>(names.size());
}

// A submenu has no command id to search for, so it is found by its place. Separators count as
// positions too: moving or inserting entries ahead of it in the menu table means changing the two
// constants as well.
wxMenuItem* CDialArchivio::XFoilSubmenuItem() const
{
    wxMenu* elabora = GetMenuBar()->GetMenu(kElaboraPosition);
    return elabora->FindItemByPosition(kXFoilSubmenuPosition);
}

// Brings the menu, the buttons, the preview and the check box into line with the selection. Flags
// are worked out for a single section only; with none or several the default flags stand.
void CDialArchivio::UpdateSelectionState()
{
    const int n = m_browser.SelectedCount();
    SelectionFlags flags;
    std::string name;
    if (n == 1) {
        name = GetSelectedName();
        // One row is counted but no name comes with it: m_flags, the menu and the buttons stay as
        // they were.
        if (name.empty())
            return;
        CProfilo section;
        // A section that cannot be loaded leaves the default flags, not those of the section
        // selected before.
        if (section.LoadByName(name, false, m_browser.Database()))
            flags = SectionFlags(section);
    }
    // Kept for OnCommand, which tests a command against the flags of the latest update.
    m_flags = flags;
    wxMenuBar* bar = GetMenuBar();
    // The general rule comes first. The separate lines for 32909 and 32910 must stay below this
    // loop, or it could overwrite what they set.
    for (int id : ArchiveCommandIds())
        bar->Enable(MenuId(id), IsArchiveCommandEnabled(id, n, flags));
    // The toolkit flips a check item by itself when it is clicked, so the tick is set again from
    // the stored value to keep the two equal.
    bar->Check(MenuId(32924), m_browser.Filters().m_settings.normalise == 1);
    // The type-1 polars: the direct run needs one section, the set-up opens with or without.
    bar->Enable(MenuId(32909), SelectionAllows(32909, n, flags));
    bar->Enable(MenuId(32910), true);
    XFoilSubmenuItem()->Enable(XFoilSubmenuEnabled(n));
    m_similar->Enable(SimilarButtonEnabled(n));
    m_ribPrint->Enable(RibPrintButtonEnabled(n));
    // The drawing follows a single selection; none leaves the area white, several keep it.
    if (n == 1)
        DrawPreview();
    else if (n == 0)
        m_browser.DrawPreview(std::string());
    m_assistant->SetValue(g_Assistente.IsEnabled());
    m_browser.WriteControls();
    // The trace lists the ids that SelectionAllows accepts, while the menu above follows
    // IsArchiveCommandEnabled. The text is put together only when tracing is on.
    if (ArchiveTraceOn()) {
        std::string enabled;
        for (int id : ArchiveCommandIds())
            if (SelectionAllows(id, n, flags))
                enabled += " " + std::to_string(id);
        ArchiveTrace("velmora-archive-selection " + std::to_string(n) + " normalise=" +
                     std::to_string(flags.notNormalised) + " interpolate=" + std::to_string(flags.interpolate) +
                     " allowed" + enabled + "\tname " + ArchiveTraceText(name));
    }
}

// Works in stages: the polar and Cp commands at the top run without asking
// IsArchiveCommandEnabled, and whatever comes after that test depends on it. The count is taken
// afresh on each call, but m_flags date from the last UpdateSelectionState.
void CDialArchivio::OnCommand(int id)
{
    const int n = m_browser.SelectedCount();
    // With any count other than one, 32909 goes on to the test below and ends without effect,
    // since the switch has no case for it.
    if (id == 32909 && n == 1) {
        RunDirectPolar(GetSelectedName());
        return;
    }
    if (id == 32910) {
        // With several rows selected only the first name is passed on, and with none an empty one.
        const std::vector<std::string> names = m_browser.GetSelectedNames();
        RunPolariTipo1(this, names.empty() ? std::string() : names.front());
        return;
    }
    if (id == 32914) {
        RunPolariTipo2(this, m_browser.GetSelectedNames());
        return;
    }
    if (id == 32915) {
        const std::vector<std::string> names = m_browser.GetSelectedNames();
        RunPolariTipo3(this, names.empty() ? std::string() : names.front());
        return;
    }
    if (id == 32967) {
        RunPolariTipo4(this);
        return;
    }
    if (id == 32986) {
        const std::vector<std::string> names = m_browser.GetSelectedNames();
        RunDistribuzioneCp(this, names.empty() ? std::string() : names.front());
        return;
    }
    if (!IsArchiveCommandEnabled(id, n, m_flags))
        return;  // routed here; its window comes with its own part of the program
    if (const auto kind = ImportKindOf(id)) {
        OnImport(*kind);
        return;
    }
    if (const auto kind = ExportKindOf(id)) {
        OnExport(*kind);
        return;
    }
    CDatabase* db = m_browser.Database();
    const std::string name = GetSelectedName();
    switch (id) {
    case 32797: RunXFoilSettingsDialog(this); break;
    case 32928: OnRestoreAllTips(); break;
    // One window serves two commands: 32894 opens it with an empty name, 32896 with the selected
    // section.
    case 32894: AfterStore(RunSectionData(this, std::string(), db)); break;
    case 32895: AfterStore(RunGeneraNaca(nullptr, db)); break;
    case 32911: AfterStore(RunImportaRaster(this, db)); break;
    case 32907:
        if (!name.empty()) {
            bool polars = false;
            // The dialog fills in polars. The run needs that flag and a stored name, and it works
            // on the name returned, which may differ from the selected one.
            const std::string stored = RunElaborazioneProfilo(nullptr, name, db, polars);
            AfterStore(stored);
            if (!stored.empty() && polars)
                RunDirectPolar(stored);
        }
        break;
    case 33060:
        if (!name.empty())
            AfterStore(RunRugosita(name, db));
        break;
    case 32896:
        if (!name.empty())
            AfterStore(RunSectionData(this, name, db));
        break;
    case 32897:
        if (!name.empty())
            AfterStore(DuplicateSection(name, db));
        break;
    case 32898: DeleteSelected(); break;
    case 32912:
        if (!name.empty()) {
            // Close() only asks the loop to stop, so this local dialog is destroyed before
            // RunModal goes on.
            CPreparaStampaDialog print(this, name);
            // A rib window opened: the archive makes way for it.
            if (print.ShowModal() == wxID_OK)
                Close();
        }
        break;
    case 32899: OnPreview(); break;
    case 32913: {
        std::vector<std::string> names;
        GetSelectedNames(names);
        RunCompare(this, names, db);
        break;
    }
    case 32917:
        if (!name.empty()) {
            // The wait cursor lasts to the end of this block, so it covers the list update as well
            // as the work itself.
            wxBusyCursor wait;
            AfterStore(NormaliseSection(name, db));
        }
        break;
    case 32924: OnNormaliseOnImport(); break;
    case 32908:
    case 32969:
    case 32974:
    case 33057:
    case 33058:
    case 33059: RunTwoSectionGeneration(id); break;
    case 32918:
    case 32919:
    case 32920:
    case 32921:
    case 32922: RunXfcScript(XfcScriptOfCommand(id)); break;
    case 32923: OnUserXfcScript(); break;
    case 32925:
    case 32926:
    case 32927:
    case 32931: RunSectionJob(id); break;
    case 33051:
        if (n == 1 && !name.empty())
            AfterStore(RunMdesSession(this, name, db));
        break;
    case 33052:
        if (n == 1 && !name.empty())
            AfterStore(RunQdesSession(this, name, db));
        break;
    case 33053:
        if (n == 1 && !name.empty())
            AfterStore(RunGdesSession(this, name, db));
        break;
    case 33054:
        if (n == 1 && !name.empty())
            AfterStore(RunPparSession(this, name, db));
        break;
    default: break;
    }
}

void CDialArchivio::RunTwoSectionGeneration(int id)
{
    std::unique_ptr<CMixDialogBase> dialog;
    switch (id) {
    case 32908: dialog = std::make_unique<CDialGeneraMix>(nullptr); break;
    case 32969: dialog = std::make_unique<CDialGeneraSopraSotto>(nullptr); break;
    case 32974: dialog = std::make_unique<CDialGeneraFormaCamber>(nullptr); break;
    case 33057: dialog = std::make_unique<CDialGeneraMixAntPost>(nullptr); break;
    case 33058: dialog = std::make_unique<CDialGeneraMixSopraSotto>(nullptr); break;
    case 33059: dialog = std::make_unique<CDialGeneraMixFormaCamber>(nullptr); break;
    default: return;
    }
    std::vector<std::string> names;
    GetSelectedNames(names);
    // Presets without a selected name are left alone: with one row selected only m_presetA is set,
    // and a third name or later is not used.
    if (!names.empty())
        dialog->m_presetA = names[0];
    if (names.size() > 1)
        dialog->m_presetB = names[1];
    if (dialog->ShowModal() != wxID_OK)
        return;
    // The results are copied out first, because reset() destroys the dialog before the list and
    // the polar run take over.
    const std::string name = dialog->m_newName;
    const bool polars = dialog->m_generatePolars != 0;
    dialog.reset();
    ShowSection(name);
    if (polars)
        RunDirectPolar(name);
}

// Does nothing without a selected section or with an empty path. The inner block ends the wait
// cursor as soon as the script is done.
void CDialArchivio::RunXfcScript(const std::filesystem::path& script)
{
    const std::string name = GetSelectedName();
    if (name.empty() || script.empty())
        return;
    {
        wxBusyCursor wait;
        RunXfcScriptOnSection(name, script);
    }
    // The selection itself has not changed, so the callback cannot be relied on here. The direct
    // call loads the section again for its flags and redraws it.
    UpdateSelectionState();
}

void CDialArchivio::OnUserXfcScript()
{
    wxFileDialog dialog(this, FileChooserTitle(false), wxString(), U8("*.xfc"), U8("File XFC - XFoil Command (*.xfc)|*.xfc"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
        return;
    RunXfcScript(std::filesystem::path(dialog.GetPath().utf8_string()));
}

// The four dialogs share a base class, so showing them and collecting the result is written once.
// The stored name is read before reset() destroys the dialog.
void CDialArchivio::RunSectionJob(int id)
{
    const std::string name = GetSelectedName();
    if (name.empty())
        return;
    std::unique_ptr<CSectionJobDialog> dialog;
    switch (id) {
    case 32925: dialog = std::make_unique<CDialFlap>(name, nullptr); break;
    case 32926: dialog = std::make_unique<CDialRaggioNaso>(name, nullptr); break;
    case 32927: dialog = std::make_unique<CDialSpessoreBordoUscita>(name, nullptr); break;
    case 32931: dialog = std::make_unique<CDialSpessoreCurvatura>(name, nullptr); break;
    default: return;
    }
    if (dialog->ShowModal() != wxID_OK)
        return;
    const std::string stored = dialog->StoredName();
    dialog.reset();
    ShowSection(stored);
}

// An empty name means that the command stored nothing, and the list and its selection are then
// left as they are.
void CDialArchivio::AfterStore(const std::string& name)
{
    if (!name.empty())
        ShowSection(name);
}

void CDialArchivio::OnPreview()
{
    const std::string name = GetSelectedName();
    if (name.empty())
        return;
    {
        // The inner block destroys the card before the focus goes back to the list.
        CDialAnteprimaProfilo card(name, m_browser.Database(), nullptr);
        card.ShowModal();
    }
    m_browser.List()->SetFocus();
}

void CDialArchivio::OnNormaliseOnImport()
{
    CArchivioSettings& settings = m_browser.Filters().m_settings;
    // Any value but 1 counts as off: 1 becomes 0, while 0 or any other number becomes 1.
    settings.normalise = settings.normalise == 1 ? 0 : 1;
    UpdateSelectionState();
    settings.SaveNormalise();
}

void CDialArchivio::OnImport(SectionFileKind kind)
{
    const SectionFileFormat& format = FileFormat(kind);
    wxFileDialog dialog(this, FileChooserTitle(false), wxString(), U8(format.pattern), U8(FileDialogFilter(kind)),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::filesystem::path> files;
    for (const wxString& p : paths)
        files.emplace_back(p.utf8_string());
    ImportFiles(kind, files);
}

void CDialArchivio::ImportFiles(SectionFileKind kind, const std::vector<std::filesystem::path>& files)
{
    const ImportResult r =
        ImportSectionFiles(kind, files, m_browser.Filters().m_settings.normalise == 1, m_browser.Database());
    ArchiveTrace("velmora-archive-imported " + std::to_string(r.stored) + " of " + std::to_string(files.size()));
    // Only a single file that was stored moves the list. If two of three files are stored, the
    // trace says "2 of 3" and no section is shown.
    if (files.size() == 1 && r.stored == 1)
        ShowSection(r.lastName);
}

// One section goes to a file the user names, several go into a chosen folder, and with nothing
// selected neither branch runs. Txt is left out of the second branch, so it exports one section at
// a time.
void CDialArchivio::OnExport(SectionFileKind kind)
{
    std::vector<std::string> names;
    const int n = GetSelectedNames(names);
    const SectionFileFormat& format = FileFormat(kind);
    if (n == 1) {
        wxFileDialog dialog(this, FileChooserTitle(true), wxString(), U8(ProposedFileName(names[0], format.extension)),
                            U8(FileDialogFilter(kind)), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
            return;
        ExportSelected(kind, std::filesystem::path(dialog.GetPath().utf8_string()));
    } else if (n > 1 && kind != SectionFileKind::Txt) {
        const std::string folder = BrowseForFolder();
        if (!folder.empty())
            ExportSelected(kind, std::filesystem::path(folder));
    }
}

// Reads the selection again, so the meaning of target hangs on the count at this moment: a file
// for one section, a folder for several. A caller that does not come through OnExport must keep to
// that.
void CDialArchivio::ExportSelected(SectionFileKind kind, const std::filesystem::path& target)
{
    std::vector<std::string> names;
    const int n = GetSelectedNames(names);
    wxBusyCursor wait;
    if (n == 1) {
        // The file dialog gives the name as typed: the extension goes on when it has none.
        std::filesystem::path file = target;
        if (!file.has_extension())
            file += FileFormat(kind).extension;
        const bool ok = ExportSection(kind, names[0], file, m_browser.Database());
        ArchiveTrace(std::string("velmora-archive-exported ") + (ok ? "1" : "0"));
    } else if (n > 1 && kind != SectionFileKind::Txt) {
        const auto written = ExportSections(kind, names, target, m_browser.Database());
        ArchiveTrace("velmora-archive-exported " + std::to_string(written.size()));
    }
}

void CDialArchivio::DeleteSelected()
{
    if (ReportMessage(MessageKind::Question, MessageButtons::YesNo, 63049) != Answer::Yes)
        return;
    // The names are read only after a Yes. With no row selected the vector is empty and the list
    // is still filtered again.
    std::vector<std::string> names;
    GetSelectedNames(names);
    DeleteSections(names, m_browser.Database());
    m_browser.ApplyLastFilter();
}

void CDialArchivio::OnAssistantToggled()
{
    if (m_assistant->GetValue()) {
        g_Assistente.SetEnabled(true);
        if (g_Assistente.ShowTip(0, LoadString(62591), true, true, false, this) == CDialAssistente::kYes)
            g_Assistente.ResetTips();
    } else {
        // The goodbye shows while the assistant is still on.
        g_Assistente.ShowTip(0, LoadString(62592), false, false, true, this);
        g_Assistente.SetEnabled(false);
    }
    // The box follows the assistant's own state, whatever happened above. Setting a check box from
    // code sends no event, so this does not call the handler again.
    m_assistant->SetValue(g_Assistente.IsEnabled());
}

void CDialArchivio::OnRestoreAllTips()
{
    RestoreAllTips();
    m_assistant->SetValue(true);
    g_Assistente.ShowTip(0, LoadString(62593), false, false, true, this);
}

// Runs once, from the timer started in the constructor. A Yes empties the stored text, writes it
// to the controls and only then filters, so that the field and the list agree.
void CDialArchivio::OnReminder()
{
    ArchiveTrace("velmora-archive-reminder");
    if (g_Assistente.ShowTip(kReminderTip, LoadString(62637), true, true, false, this) == CDialAssistente::kYes) {
        m_browser.Filters().m_settings.filterText.clear();
        m_browser.WriteControls();
        m_browser.ApplyNameFilter();
    }
}

// Sees a key before the control with the focus does. A key handled here returns without Skip() and
// goes no further; the others are passed on.
void CDialArchivio::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        Close();
        return;
    }
    wxWindow* focus = FindFocus();
    // On a button Enter is passed on, so that it can press it. When no window has the focus the
    // cast gives null, and Enter applies the filter.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !wxDynamicCast(focus, wxButton)) {
        m_browser.ApplyNameFilter();
        return;
    }
    // Tied to the list, so that Delete in a text field still removes a character.
    if (key == WXK_DELETE && focus == m_browser.List()) {
        // The key asks even with no row selected.
        DeleteSelected();
        return;
    }
    event.Skip();
}

}  // namespace velmora
