// The companions' single-document frame: the menu and tool bar the program gives around the
// common entries, a status bar with the message pane and the two panes the view fills (59142,
// the device description; 59143, the frame rate), the file commands, and the caption that shows
// the program's title alone, never the document's name.
#pragma once

#include <wx/frame.h>

#include <chrono>
#include <string>

class wxFileHistory;
class wxMenu;
class wxToolBar;

namespace velmora {

class CCompanionView;
class CQuarnelApp;

// The toolkit's id of a command of the program's own (32768 and up, which the toolkit's menus do
// not take); the standard commands use the toolkit's own ids.
constexpr int CommandId(int command)
{
    return command - 32768 + 10000;
}

// The commands the shell handles for both programs.
enum CompanionCommand {
    kCmdOptionsBackground = CommandId(32803),
    kCmdEnglish = CommandId(32811),
    kCmdItalian = CommandId(32812),
    kCmdHelpContents = CommandId(32813),
};

// A string-table text in the toolkit's string type.
wxString TableText(int id);

inline constexpr int kPaneDevice = 59142;
inline constexpr int kPaneFrameRate = 59143;

class CMainFrame : public wxFrame {
public:
    explicit CMainFrame(CQuarnelApp& app);

    // For panes 59142 and 59143 the pane shows " <text>"; other ids are ignored.
    void SetPaneString(int pane, const std::string& text);
    const std::string& PaneText(int pane) const;
    // A frame the view rendered: once a second pane 59143 shows the rate.
    void CountFrame();
    CCompanionView& View() { return *m_view; }

    // The file commands, also reached by the tests without their dialogs.
    bool OpenDocumentFile(const std::string& path);
    bool SaveDocumentAs(const std::string& path);

    // The common menu entries, for the program's menu bar.
    // Print, Print Preview, Print Setup, the recent files and Exit; returns the recent files'
    // submenu.
    static wxMenu* AppendFileEnd(wxMenu& file);
    // The Language submenu with English and Italian.
    static void AppendLanguage(wxMenu& options);
    // Toolbar and Status Bar.
    static void AppendBars(wxMenu& view);
    // Contents (F1) and About.
    static wxMenu* CreateHelpMenu();

private:
    void BuildMenu();
    void BuildToolBar();
    void OnOpen(wxCommandEvent&);
    void OnSave(wxCommandEvent&);
    void OnSaveAs(wxCommandEvent&);
    void OnPrintSetup(wxCommandEvent&);
    void OnRecentFile(wxCommandEvent&);
    void OnClose(wxCloseEvent&);

    CQuarnelApp& m_app;
    CCompanionView* m_view = nullptr;
    std::string m_deviceText;
    std::string m_frameRateText;
    wxFileHistory* m_history = nullptr;
    long m_framesThisSecond = 0;
    std::chrono::steady_clock::time_point m_rateStart = std::chrono::steady_clock::now();
};

}  // namespace velmora
