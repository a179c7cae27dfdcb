/*
 * Builds the main window and sends its commands on to the app, the view and the document. The
 * constructor puts up the menu, tool bar and status bar first, then the view, and binds the
 * standard commands last. Opening and Save As end in OpenDocumentFile and SaveDocumentAs, which on
 * success also put the path in the recent files and store that list in the profile. The view
 * reports drawn frames through CountFrame, which turns them into a rate for the status bar.
 * OnClose frees the recent-files list, so the file commands must not run after it.
 */
#include "viewer/ui/main_frame.h"

#include "platform/string_table.h"
#include "viewer/ui/companion_app.h"
#include "viewer/ui/companion_profile.h"

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

namespace velmora {

wxString TableText(int id)
{
    return wxString::FromUTF8(LoadString(id));
}

CMainFrame::CMainFrame(CQuarnelApp& app)
    // The caption shows the program's title alone.
    : wxFrame(nullptr, wxID_ANY, TableText(57344), wxDefaultPosition, wxSize(1024, 768)), m_app(app)
{
    // This also creates m_history, which the file commands bound further down use without a null
    // test.
    BuildMenu();
    BuildToolBar();
    CreateStatusBar(3);
    // The frame-rate pane is 50 pixels wide, or as wide as its longest text needs in the
    // toolkit's font.
    int rateWidth = GetStatusBar()->GetTextExtent(" 000.00 fps").GetWidth() + 16;
    // A negative width is a share of the space the fixed panes leave, so the message pane
    // stretches with the frame. A rate text measuring 60 pixels gives 60 + 16 = 76, which wins
    // over 50.
    const int widths[3] = {-1, 428, std::max(50, rateWidth)};
    GetStatusBar()->SetStatusWidths(3, widths);
    // The members hold the same text as the panes, so that PaneText can answer without asking the
    // status bar.
    m_deviceText = LoadString(kPaneDevice);
    m_frameRateText = LoadString(kPaneFrameRate);
    SetStatusText(wxString::FromUTF8(m_deviceText), 1);
    SetStatusText(wxString::FromUTF8(m_frameRateText), 2);
    // The program's view, which binds the program's own commands on this frame.
    m_view = m_app.CreateView(*this);

    // wxWidgets tries the handler bound last first: for an id that CreateView has bound on this
    // frame too, the one here would run before the view's.
    Bind(wxEVT_MENU, &CMainFrame::OnOpen, this, wxID_OPEN);
    Bind(wxEVT_MENU, &CMainFrame::OnSave, this, wxID_SAVE);
    Bind(wxEVT_MENU, &CMainFrame::OnSaveAs, this, wxID_SAVEAS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // The range covers nine ids although the history holds four files; OnRecentFile turns away an
    // index beyond the list.
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, wxID_FILE1, wxID_FILE9);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.SetLanguage(kCompanionEnglish); }, kCmdEnglish);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.SetLanguage(kCompanionItalian); }, kCmdItalian);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.ShowHelpContents(); }, kCmdHelpContents);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_app.ShowAbout(); }, wxID_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->Print(false); }, wxID_PRINT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view->Print(true); }, wxID_PREVIEW);
    Bind(wxEVT_MENU, &CMainFrame::OnPrintSetup, this, wxID_PRINT_SETUP);
    // The two wxID_VIEW ids merely serve as command ids for the bars. Hiding a bar does not lay
    // the frame out again by itself: the size event does, and the view gets the freed space.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetToolBar()->Show(!GetToolBar()->IsShown()); SendSizeEvent(); },
         wxID_VIEW_LARGEICONS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetStatusBar()->Show(!GetStatusBar()->IsShown()); SendSizeEvent(); },
         wxID_VIEW_DETAILS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetToolBar()->IsShown()); }, wxID_VIEW_LARGEICONS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetStatusBar()->IsShown()); }, wxID_VIEW_DETAILS);
    // The entry of the language in force is checked and cannot be chosen again.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        // The two ids are adjacent, 10043 and 10044 after CommandId, so the range holds no third
        // command and "not English" means Italian.
        bool current = m_app.LanguageCode() == (e.GetId() == kCmdEnglish ? kCompanionEnglish : kCompanionItalian);
        e.Check(current);
        e.Enable(!current);
    }, kCmdEnglish, kCmdItalian);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);

    // The menu labels name these shortcuts as well; a changed key has to be changed in both
    // places.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'N', wxID_NEW},   {wxACCEL_CTRL, 'O', wxID_OPEN},
                                 {wxACCEL_CTRL, 'S', wxID_SAVE},  {wxACCEL_CTRL, 'P', wxID_PRINT},
                                 {wxACCEL_NORMAL, WXK_F1, kCmdHelpContents}};
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
}

wxMenu* CMainFrame::AppendFileEnd(wxMenu& file)
{
    file.AppendSeparator();
    file.Append(wxID_PRINT, "&Print...\tCtrl+P");
    file.Append(wxID_PREVIEW, "Print Pre&view");
    file.Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file.AppendSeparator();
    // Left empty here: BuildMenu hands it to the file history, which writes the entries. The file
    // menu owns it once it is appended.
    auto* recent = new wxMenu;
    file.AppendSubMenu(recent, "Recent Files");
    file.AppendSeparator();
    file.Append(wxID_EXIT, "E&xit");
    return recent;
}

void CMainFrame::AppendLanguage(wxMenu& options)
{
    // The ticks are not set here; the update handler bound in the constructor sets them from the
    // language in force.
    auto* language = new wxMenu;
    language->AppendCheckItem(kCmdEnglish, TableText(32811));
    language->AppendCheckItem(kCmdItalian, TableText(32812));
    options.AppendSubMenu(language, "Language");
}

void CMainFrame::AppendBars(wxMenu& view)
{
    view.AppendCheckItem(wxID_VIEW_LARGEICONS, "&Toolbar");
    view.AppendCheckItem(wxID_VIEW_DETAILS, "&Status Bar");
}

wxMenu* CMainFrame::CreateHelpMenu()
{
    auto* help = new wxMenu;
    help->Append(kCmdHelpContents, TableText(32813) + "\tF1");
    help->Append(wxID_ABOUT, "&About " + TableText(57344) + "...");
    return help;
}

void CMainFrame::BuildMenu()
{
    // CreateMenuBar must set this to the recent files' submenu, because the history below is
    // attached to it.
    wxMenu* recent = nullptr;
    SetMenuBar(m_app.CreateMenuBar(*this, recent));

    // Keeps at most four files. Its entries are numbered from wxID_FILE1, the wxFileHistory
    // default, which the constructor's binding and OnRecentFile count on.
    m_history = new wxFileHistory(4);
    m_history->UseMenu(recent);
    m_app.Profile().LoadRecentFiles(*m_history);
    m_history->AddFilesToMenu(recent);
}

void CMainFrame::BuildToolBar()
{
    wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    const wxSize size(32, 32);
    // Must come before AddTools, where the program reads the size back from the bar for its own
    // bitmaps.
    bar->SetToolBitmapSize(size);
    auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
    bar->AddTool(wxID_EXIT, "Exit", art(wxART_QUIT), "Exit");
    bar->AddTool(wxID_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
    bar->AddTool(wxID_SAVE, "Save", art(wxART_FILE_SAVE), "Save");
    bar->AddSeparator();
    bar->AddTool(wxID_PREVIEW, "Print Preview", art(wxART_FIND), "Print Preview");
    bar->AddTool(wxID_PRINT, "Print", art(wxART_PRINT), "Print");
    bar->AddSeparator();
    m_app.AddTools(*this, *bar);
    // Realize lays out the tools added so far, so it follows the program's own.
    bar->Realize();
}

void CMainFrame::SetPaneString(int pane, const std::string& text)
{
    // Field 0 stands for an unknown id here, which keeps callers from writing over the message
    // pane.
    int field = pane == kPaneDevice ? 1 : pane == kPaneFrameRate ? 2 : 0;
    if (field == 0)
        return;
    std::string& stored = field == 1 ? m_deviceText : m_frameRateText;
    stored = " " + text;
    SetStatusText(wxString::FromUTF8(stored), field);
}

const std::string& CMainFrame::PaneText(int pane) const
{
    // Any id other than kPaneDevice gives the frame-rate text, unlike SetPaneString, which ignores
    // unknown ids.
    return pane == kPaneDevice ? m_deviceText : m_frameRateText;
}

void CMainFrame::CountFrame()
{
    // There is no timer: the rate is worked out when a frame arrives. If drawing stops, the pane
    // keeps its last value, and the pause counts in the next one: a single frame after 10 seconds
    // shows 0.10 fps.
    ++m_framesThisSecond;
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - m_rateStart).count();
    if (seconds >= 1.0) {
        char text[32];
        // Divides by the time that really passed, not by one second: 90 frames in 1.5 seconds give
        // "60.00 fps".
        std::snprintf(text, sizeof text, "%.02f fps", m_framesThisSecond / seconds);
        SetPaneString(kPaneFrameRate, text);
        m_framesThisSecond = 0;
        m_rateStart = now;
    }
}

bool CMainFrame::OpenDocumentFile(const std::string& path)
{
    bool opened;
    {
        wxBusyCursor wait;
        opened = m_app.CompanionDocument().OnOpenDocument(path);
    }
    // Traced before the result is tested, so that a failed open leaves its "0" line too.
    m_app.Trace(m_app.TracePrefix() + "-open " + (opened ? "1 " : "0 ") + path);
    if (!opened)
        return false;
    // Reached on success alone: after a failure neither the view nor the recent files are touched.
    m_view->DocumentOpened();
    m_history->AddFileToHistory(wxString(path.c_str(), *wxConvFileName));
    m_app.Profile().SaveRecentFiles(*m_history);
    return true;
}

bool CMainFrame::SaveDocumentAs(const std::string& path)
{
    std::filesystem::path target(path);
    // "wing" gets the program's extension added; "wing.v2" already has one, ".v2", and stays as it
    // is.
    if (!target.has_extension())
        target += m_app.DocumentExtension();
    if (!m_app.CompanionDocument().OnSaveDocument(target))
        return false;
    m_history->AddFileToHistory(wxString(target.c_str(), *wxConvFileName));
    m_app.Profile().SaveRecentFiles(*m_history);
    return true;
}

void CMainFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dlg(this, "Open", "", "", m_app.FileFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK)
        OpenDocumentFile(std::string(dlg.GetPath().fn_str()));
}

void CMainFrame::OnSave(wxCommandEvent& e)
{
    // A document without a path has never been given a file name, so Save turns into Save As.
    const std::filesystem::path& current = m_app.CompanionDocument().GetPathName();
    if (current.empty()) {
        OnSaveAs(e);
        return;
    }
    m_app.CompanionDocument().OnSaveDocument(current);
}

void CMainFrame::OnSaveAs(wxCommandEvent&)
{
    const std::filesystem::path& current = m_app.CompanionDocument().GetPathName();
    wxFileDialog dlg(this, "Save As", wxString::FromUTF8(current.parent_path().string()),
                     wxString::FromUTF8(current.filename().string()), m_app.FileFilter(),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK)
        SaveDocumentAs(std::string(dlg.GetPath().fn_str()));
}

void CMainFrame::OnPrintSetup(wxCommandEvent&)
{
    // The page settings are the program's, kept for every later print of the run.
    wxPageSetupDialogData data(m_app.PrintData());
    wxPageSetupDialog dlg(this, &data);
    // The dialog edits its own copy of the settings, so Cancel leaves the program's print data as
    // it was.
    if (dlg.ShowModal() == wxID_OK)
        m_app.PrintData() = dlg.GetPageSetupDialogData().GetPrintData();
}

void CMainFrame::OnRecentFile(wxCommandEvent& e)
{
    // The first entry's id gives index 0. The list can be shorter than the bound id range, hence
    // the test.
    size_t index = static_cast<size_t>(e.GetId() - wxID_FILE1);
    if (index >= m_history->GetCount())
        return;
    // Copied out before opening, because a successful open moves the file to the top and the index
    // then names another entry. The removal below runs after a failed open, when the order has not
    // changed. A file that exists but cannot be read stays listed.
    std::string path(m_history->GetHistoryFile(index).fn_str());
    // A recent file that is gone leaves the list.
    if (!OpenDocumentFile(path) && !std::filesystem::exists(path))
        m_history->RemoveFileFromHistory(index);
}

void CMainFrame::OnClose(wxCloseEvent& e)
{
    // The document never counts as modified: closing never asks to save.
    m_app.Profile().SaveRecentFiles(*m_history);
    // Saved first, then freed. Skip lets the toolkit's default handler go on to destroy the frame.
    delete m_history;
    m_history = nullptr;
    e.Skip();
}

}  // namespace velmora
