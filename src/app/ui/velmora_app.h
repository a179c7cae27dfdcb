// The application object of the main program: runs the start-up through CVelmoraStartup (which
// keeps the archive connection), owns the profile, the document manager and the print settings,
// routes the application's commands, keeps the kind tool bars in step with the active window and
// ends the program through the exit question.
//
// Test hooks (read once at start; documented in velmora_main.cpp): VELMORA_TEST_ANSWERS selects
// the scripted reporter and writes the start-up trace to stderr; VELMORA_AUTOCLOSE_MS closes the
// main frame after that many milliseconds; VELMORA_TEST_OPEN opens windows of the listed kinds.
#pragma once

#include "app/core/command_table.h"
#include "app/core/velmora_startup.h"
#include "app/ui/main_frame.h"
#include "platform/reporter.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/timer.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

class wxDocManager;

namespace velmora {

class CAppProfile;
class CSplashWindow;
class CSheetLayoutUiScope;
class CDialOttimizzaDxf;

class CVelmoraApp : public wxApp, public IStartupHost {
public:
    CVelmoraApp();
    ~CVelmoraApp() override;

    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;
    // The windows read left to right, as the toolkit finds for its locale, which stays the "C"
    // one here (the program's texts come from its own tables); asking it builds the toolkit's
    // whole table of languages as the first window is made.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }

    // IStartupHost
    void LanguageSettled(int code, bool catalogLoaded) override;
    bool CreateMainFrame() override;
    void ShowMainFrame() override;
    void ShowKindToolbars(const std::array<int, 6>& flags) override;
    void SetStatusText(const std::string& text) override;
    bool RunDatabaseConversion() override;

    // Opens one window for the global document request.
    void OpenRequestedDocument();
    void UpdateToolbars();
    // The same once the current event is over: a paint may come inside the workspace's layout,
    // and laying the bars out again there frees the sizers that layout is walking.
    void RequestToolbarUpdate();
    // The application's and the main frame's commands; false for ids they do not handle.
    bool HandleCommand(int id);
    CommandContext CurrentContext() const;
    // Asked before the program ends (the exit question).
    bool SaveAllModified();
    // Run once when the splash window goes.
    void OnStartupTasks();
    void SplashGone();

    IAppProfile& Profile();
    CMainFrame* MainFrame() const { return m_frame; }
    // Made once the toolkit runs (OnInit): print data built earlier carry the wrong native data.
    wxPrintData& PrintData() { return *m_printData; }
    const StartupValues& Values() const { return m_startup->Values(); }
    bool TestMode() const { return m_testMode; }
    void Trace(const std::string& line) const;

    int ConfirmExit = 1;
    int OpenViewCount = 0;
    int ActiveSheetCount = 0;
    int ActiveDatExport = 0;
    int LanguageCode() const { return m_startup ? m_startup->Values().LanguageCode : 0; }

private:
    void OnIdle(wxIdleEvent& event);
    void OnShowTip();
    void OnAppAbout();
    void OnCompactDatabase();
    void OnLanguage(int code);
    void StartCopyInNewLanguage();
    void OnHelp();
    void OnOpenDxf();
    void OnOpenRaster();
    void DoPrintSetup();
    void OnUnitaMisura();
    // "Impostazioni > G-Code" and "G-Code 4 assi": the dialogs over the two start-up holders.
    void OnGCodeSettings();
    void OnGCode4AssiSettings();
    void OnPanelArchive();
    void OnPendingTool(int id);
    void StartTestHooks();
    // The toolkit's catalog of the language settled at start, read once: at the first idle time
    // after the main window is up, or before a dialog that comes sooner.
    void LoadToolkitTexts();
    std::filesystem::path TipsPath() const;
    void OpenTestWindows(const std::string& list);
    // The commands of VELMORA_TEST_COMMANDS, one after the other.
    void RunTestCommands(const std::string& list);
    // Traces the toolkit dialogs and preview windows that come up and cancels the dialogs.
    void WatchTestDialogs();

    std::unique_ptr<CAppProfile> m_profile;
    std::unique_ptr<CVelmoraStartup> m_startup;
    std::unique_ptr<Reporter> m_reporter;
    std::unique_ptr<CSheetLayoutUiScope> m_sheetLayoutUi;
    // The export optimisation of the panels' DXF files ("Impostazioni > Esportazione DXF").
    std::unique_ptr<CDialOttimizzaDxf> m_dxfOptimisation;
    wxDocManager* m_docManager = nullptr;
    // Cleared when the frame is deleted: the program goes on handling events until the quit
    // request the frame posts has been handled.
    wxWeakRef<CMainFrame> m_frame;
    CSplashWindow* m_splash = nullptr;
    std::unique_ptr<wxPrintData> m_printData;
    wxTimer m_autoClose;
    wxTimer m_testOpen;
    wxTimer m_dialogWatch;
    wxWeakRef<wxDialog> m_answeredDialog;  // the test step's dialog, answered once
    int m_dialogCancelMs = 300;
    int m_dialogShownMs = 0;
    // The scripted answers of the program's own dialogs (VELMORA_TEST_DIALOG_SET), in turn.
    std::vector<std::string> m_dialogSteps;
    bool AnswerOwnDialog();
    bool m_testMode = false;
    // A language was chosen and this copy is ending for it: the new copy starts at the exit.
    bool m_restartForLanguage = false;
    bool m_showSplash = true;
    bool m_started = false;
    bool m_toolbarUpdatePending = false;
    bool m_startupTasksDone = false;
    bool m_toolkitTextsPending = false;
    std::string m_toolkitLanguage;       // the iso code set in LanguageSettled
    std::string m_toolkitMessagesLocale;
};

// The running application object (null when the running application is not Velmora's).
CVelmoraApp* TheVelmoraApp();

}  // namespace velmora
