/*
 * Runs a single-document window in which the frame owns the commands and the view does the
 * drawing. The constructor builds menus, tool bar and status bar, creates the view, then binds
 * handlers that forward to the view, the document or the application. Opening a file loads the
 * document first, then rebuilds the scene and finally updates the recent list; saving touches only
 * the document and the list. The recent list is created with the menu and deleted when the window
 * closes, so the file commands work only between those two moments.
 */
#include "simulator/ui/brasko_frame.h"

#include "platform/string_table.h"
#include "simulator/ui/brasko_app.h"
#include "simulator/ui/brasko_view.h"
#include "viewer/ui/companion_profile.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

namespace velmora {

namespace {

// String-table entries are UTF-8, so they are converted here and not through the current locale.
wxString Text(int id)
{
    return wxString::FromUTF8(LoadString(id));
}

// The status-bar prompt of a "prompt\ntool tip" entry, or the tool tip.
wxString Prompt(int id, bool tip = false)
{
    // With "Run the cut\nRun" the first half is the prompt and the second the tool tip; without a
    // line break the tool tip is empty.
    wxString text = Text(id);
    return tip ? text.AfterFirst('\n') : text.BeforeFirst('\n');
}

const wxString kFilter = "Brasko file (*.bks)|*.bks|All files (*)|*";

}  // namespace

CBraskoFrame::CBraskoFrame(CBraskoApp& app)
    : wxFrame(nullptr, wxID_ANY, Text(57344), wxDefaultPosition, wxSize(1024, 768)), m_app(app)
{
    // The menu comes first because it also creates m_history, which the file handlers and the
    // close handler use unchecked.
    BuildMenu();
    BuildToolBar();
    CreateStatusBar(3);
    // The third field is sized from a sample text in the bar's own font, plus 16 pixels of margin.
    // A sample measuring 70 pixels gives 86, while one of 30 gives 46 and is raised to the minimum
    // of 50.
    int rateWidth = GetStatusBar()->GetTextExtent(" 000.00 fps").GetWidth() + 16;
    // The -1 lets the first field take whatever width the two fixed fields leave, so prompts get
    // the space when the window grows.
    const int widths[3] = {-1, 428, std::max(50, rateWidth)};
    GetStatusBar()->SetStatusWidths(3, widths);
    // Both panes start with their table texts and keep them until SetPaneString replaces them.
    SetStatusText(Text(kPaneDevice), 1);
    SetStatusText(Text(kPaneFrameRate), 2);
    m_view = new CBraskoView(*this, m_app);

    Bind(wxEVT_MENU, &CBraskoFrame::OnOpen, this, wxID_OPEN);
    Bind(wxEVT_MENU, &CBraskoFrame::OnSave, this, wxID_SAVE);
    Bind(wxEVT_MENU, &CBraskoFrame::OnSaveAs, this, wxID_SAVEAS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // The range covers nine ids although the list holds four files; OnRecentFile rejects an index
    // beyond the list.
    Bind(wxEVT_MENU, &CBraskoFrame::OnRecentFile, this, wxID_FILE1, wxID_FILE9);
    // Reads the block again and redraws. No menu entry or button carries this id, so the
    // accelerator table below is its only trigger.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        wxBusyCursor wait;
        m_app.Document().OnNewDocument();
        m_view->RebuildScene();
    }, wxID_NEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->Print(false); }, wxID_PRINT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->Print(true); }, wxID_PREVIEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->PrintSetup(); }, wxID_PRINT_SETUP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->ChooseBlockColour(); }, kBraskoBlockColour);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->ChooseBackground(); }, kBraskoBackground);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->ShowBlockDialog(); }, kBraskoBlockDialog);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.SetLanguage(kCompanionEnglish); }, kBraskoEnglish);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.SetLanguage(kCompanionItalian); }, kBraskoItalian);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.ShowHelpContents(); }, kBraskoHelp);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.ShowAbout(); }, wxID_ABOUT);
    for (int id : {kBraskoStart, kBraskoStop, kBraskoRunBack, kBraskoSlow, kBraskoFast, kBraskoToBegin, kBraskoToEnd,
                   kBraskoStepBack, kBraskoStepForward, kBraskoShowBlock, kBraskoShowPaths, kBraskoShowSurface,
                   kBraskoShowAxis, kBraskoShowAreas}) {
        // Capturing id by value gives each handler its own command number after the loop has
        // ended.
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { m_view->Command(id); }, id);
    }
    // Slow and Fast have no update handler and so are never greyed. The block dialog has one,
    // although its command is bound separately above.
    for (int id : {kBraskoStart, kBraskoStop, kBraskoRunBack, kBraskoToBegin, kBraskoToEnd, kBraskoStepBack,
                   kBraskoStepForward, kBraskoShowBlock, kBraskoShowPaths, kBraskoShowSurface, kBraskoShowAxis,
                   kBraskoShowAreas, kBraskoBlockDialog}) {
        Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
            bool enabled = true, checked = false;
            m_view->UpdateCommand(id, enabled, checked);
            e.Enable(enabled);
            // Only checkable items and buttons receive a tick; playback commands just get their
            // enabled state.
            if (e.IsCheckable())
                e.Check(checked);
        }, id);
    }
    // Showing or hiding a bar does not by itself move the other windows. The size event makes the
    // frame lay itself out again, so the view fills the freed space or gives it back.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetToolBar()->Show(!GetToolBar()->IsShown()); SendSizeEvent(); },
         wxID_VIEW_LARGEICONS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetStatusBar()->Show(!GetStatusBar()->IsShown()); SendSizeEvent(); },
         wxID_VIEW_DETAILS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetToolBar()->IsShown()); }, wxID_VIEW_LARGEICONS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetStatusBar()->IsShown()); }, wxID_VIEW_DETAILS);
    // One handler serves both languages as an id range, so the two ids must stay in ascending
    // order with no other command between them. The current language is ticked and disabled, so it
    // cannot be chosen again.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        bool current = m_app.LanguageCode() == (e.GetId() == kBraskoEnglish ? kCompanionEnglish : kCompanionItalian);
        e.Check(current);
        e.Enable(!current);
    }, kBraskoEnglish, kBraskoItalian);
    // The list must be written before it is deleted. Skipping the event passes it on to the
    // default handling, which destroys the window; without that the frame would stay open.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        // Nothing in Brasko marks the document modified: closing never asks to save.
        m_app.Profile().SaveRecentFiles(*m_history);
        delete m_history;
        m_history = nullptr;
        e.Skip();
    });

    // Ctrl+N has to be listed here because it has no menu entry whose label could define the
    // shortcut.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'N', wxID_NEW},   {wxACCEL_CTRL, 'O', wxID_OPEN},
                                 {wxACCEL_CTRL, 'S', wxID_SAVE},  {wxACCEL_CTRL, 'P', wxID_PRINT},
                                 {wxACCEL_NORMAL, WXK_F1, kBraskoHelp}};
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
}

// Builds the menus and attaches the bar, which then owns them. The recent submenu is created empty
// and filled at the end, once the list has been loaded.
void CBraskoFrame::BuildMenu()
{
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    file->AppendSeparator();
    file->Append(wxID_PRINT, "&Print...\tCtrl+P");
    file->Append(wxID_PREVIEW, "Print Pre&view");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent Files");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit");

    auto* simulate = new wxMenu;
    simulate->Append(kBraskoStart, "Start", Prompt(32771));
    simulate->Append(kBraskoStop, "Stop");
    simulate->Append(kBraskoRunBack, "Run Back", Prompt(32785));
    simulate->Append(kBraskoSlow, "Slow");
    simulate->Append(kBraskoFast, "Fast");
    simulate->Append(kBraskoToBegin, "To Begin");
    simulate->Append(kBraskoToEnd, "To End");
    simulate->Append(kBraskoStepBack, "Step Back");
    simulate->Append(kBraskoStepForward, "Step Forward");

    auto* options = new wxMenu;
    options->Append(kBraskoBlockColour, "Set Material Block color...");
    options->Append(kBraskoBackground, "Set Background color...");
    auto* language = new wxMenu;
    // The two languages are check items, not radio items: the update handler sets each tick from
    // the application's current language.
    language->AppendCheckItem(kBraskoEnglish, Text(32811));
    language->AppendCheckItem(kBraskoItalian, Text(32812));
    options->AppendSubMenu(language, "Language");

    auto* view = new wxMenu;
    view->AppendCheckItem(kBraskoShowBlock, "Material Block");
    view->AppendCheckItem(kBraskoShowPaths, "Cutting Paths");
    view->AppendCheckItem(kBraskoShowSurface, "Cutting Surface");
    view->AppendCheckItem(kBraskoShowAxis, "Axis");
    view->AppendCheckItem(kBraskoShowAreas, "Available CNC Path Areas", Prompt(32818));
    view->Append(kBraskoBlockDialog, "Foam block size and placement...", Prompt(32816));
    view->AppendSeparator();
    view->AppendCheckItem(wxID_VIEW_LARGEICONS, "&Toolbar");
    view->AppendCheckItem(wxID_VIEW_DETAILS, "&Status Bar");

    auto* help = new wxMenu;
    help->Append(kBraskoHelp, Text(32813) + "\tF1");
    help->Append(wxID_ABOUT, "&About " + Text(57344) + "...");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(simulate, "&Simulate");
    bar->Append(options, "&Options");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    // Holds four files, so adding a fifth drops the oldest. Its menu ids start at wxID_FILE1 by
    // default, which is the base OnRecentFile subtracts.
    m_history = new wxFileHistory(4);
    // Registering the submenu makes later additions and removals show up in it without further
    // code.
    m_history->UseMenu(recent);
    m_app.Profile().LoadRecentFiles(*m_history);
    m_history->AddFilesToMenu(recent);
}

// Builds the buttons with the ids of the menu entries, so a click runs the same handler and a
// toggle button follows the same tick as its entry.
void CBraskoFrame::BuildToolBar()
{
    wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    const wxSize size(32, 32);
    // The size is set before any tool is added, so that it matches the 32 by 32 pictures requested
    // below.
    bar->SetToolBitmapSize(size);
    auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
    auto tool = [&](int id, const wxString& label, const wxArtID& picture, wxItemKind kind = wxITEM_NORMAL) {
        bar->AddTool(id, label, art(picture), label, kind);
    };
    tool(wxID_EXIT, "Exit", wxART_QUIT);
    tool(wxID_OPEN, "Open", wxART_FILE_OPEN);
    tool(wxID_SAVE, "Save", wxART_FILE_SAVE);
    bar->AddSeparator();
    tool(wxID_PREVIEW, "Print Preview", wxART_FIND);
    tool(wxID_PRINT, "Print", wxART_PRINT);
    bar->AddSeparator();
    tool(kBraskoShowBlock, "Material Block", wxART_NORMAL_FILE, wxITEM_CHECK);
    tool(kBraskoShowPaths, "Cutting Paths", wxART_LIST_VIEW, wxITEM_CHECK);
    tool(kBraskoShowSurface, "Cutting Surface", wxART_REPORT_VIEW, wxITEM_CHECK);
    tool(kBraskoShowAxis, "Axis", wxART_PLUS, wxITEM_CHECK);
    tool(kBraskoShowAreas, Prompt(32818, true), wxART_HELP_SETTINGS, wxITEM_CHECK);
    tool(kBraskoBlockDialog, Prompt(32816, true), wxART_INFORMATION);
    bar->AddSeparator();
    tool(kBraskoToBegin, "To Begin", wxART_GOTO_FIRST);
    tool(kBraskoStepBack, "Step Back", wxART_GO_BACK);
    tool(kBraskoRunBack, Prompt(32785, true), wxART_UNDO);
    tool(kBraskoStop, "Stop", wxART_CROSS_MARK);
    tool(kBraskoStart, Prompt(32771, true), wxART_REDO);
    tool(kBraskoStepForward, "Step Forward", wxART_GO_FORWARD);
    tool(kBraskoToEnd, "To End", wxART_GOTO_LAST);
    bar->AddSeparator();
    tool(kBraskoFast, "Fast", wxART_GO_UP);
    tool(kBraskoSlow, "Slow", wxART_GO_DOWN);
    // Tools added to the bar do not reliably appear until Realize is called, so it must follow the
    // last one.
    bar->Realize();
}

// Maps the pane ids to fields 1 and 2. Any other id gives field 0 and is ignored, which keeps the
// first field free for menu prompts.
void CBraskoFrame::SetPaneString(int pane, const std::string& text)
{
    int field = pane == kPaneDevice ? 1 : pane == kPaneFrameRate ? 2 : 0;
    if (field != 0)
        SetStatusText(wxString::FromUTF8(" " + text), field);
}

// Loads a file and, only on success, shows it and puts it at the top of the recent list. On
// failure it returns false without rebuilding the scene or changing the list, which OnRecentFile
// relies on.
bool CBraskoFrame::OpenDocumentFile(const std::string& path)
{
    bool opened;
    {
        // The inner scope ends the busy cursor as soon as loading is done.
        wxBusyCursor wait;
        opened = m_app.Document().OnOpenDocument(path);
    }
    // Traced before the early return, so a failed load leaves a line too, marked 0.
    m_app.Trace("brasko-open " + std::string(opened ? "1 " : "0 ") + path);
    if (!opened)
        return false;
    m_view->RebuildScene();
    m_history->AddFileToHistory(wxString::FromUTF8(path));
    // Stored at once, so the entry does not depend on the window being closed normally.
    m_app.Profile().SaveRecentFiles(*m_history);
    return true;
}

// Saves under a new name and records it. A name without an extension gets one: "wing" becomes
// "wing.bks", while "wing.dat" stays as it is, and so does "wing.v2", because ".v2" counts as an
// extension.
bool CBraskoFrame::SaveDocumentAs(const std::string& path)
{
    std::filesystem::path target(path);
    if (!target.has_extension())
        target += ".bks";
    if (!m_app.Document().OnSaveDocument(target))
        return false;
    // The list receives the completed name and not the argument, since that is the file that was
    // written.
    m_history->AddFileToHistory(wxString::FromUTF8(target.string()));
    m_app.Profile().SaveRecentFiles(*m_history);
    return true;
}

void CBraskoFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dlg(this, "Open", "", "", kFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK)
        OpenDocumentFile(dlg.GetPath().utf8_string());
}

// A document without a path has not been named yet, so the command turns into Save As. A plain
// save leaves the recent list alone.
void CBraskoFrame::OnSave(wxCommandEvent& e)
{
    const std::filesystem::path& current = m_app.Document().GetPathName();
    if (current.empty()) {
        OnSaveAs(e);
        return;
    }
    m_app.Document().OnSaveDocument(current);
}

void CBraskoFrame::OnSaveAs(wxCommandEvent&)
{
    const std::filesystem::path& current = m_app.Document().GetPathName();
    // The dialog starts in the current file's folder with its name filled in; for an unnamed
    // document both are empty.
    wxFileDialog dlg(this, "Save As", wxString::FromUTF8(current.parent_path().string()),
                     wxString::FromUTF8(current.filename().string()), kFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK)
        SaveDocumentAs(dlg.GetPath().utf8_string());
}

// Turns the menu id into a list index, so wxID_FILE1 is 0 and wxID_FILE4 is 3.
void CBraskoFrame::OnRecentFile(wxCommandEvent& e)
{
    size_t index = static_cast<size_t>(e.GetId() - wxID_FILE1);
    if (index >= m_history->GetCount())
        return;
    // The path is copied out first, because a successful open reorders the list and the index
    // would then point at another file.
    std::string path = m_history->GetHistoryFile(index).utf8_string();
    // An entry is dropped only when its file is gone; one that exists but cannot be read stays.
    // The index is still right here, since a failed open leaves the list untouched.
    if (!OpenDocumentFile(path) && !std::filesystem::exists(path))
        m_history->RemoveFileFromHistory(index);
}

}  // namespace velmora
