// The application object that Quarnel and Brasko share: start-up (profile under "FenvikTeam
// software", language code, string tables, per-user settings folder, help book, command line),
// the idle frames, the language commands that restart the program, help, the About box and the
// window tests' hooks. What differs between the two programs comes from their CCompanionValues
// and from the creation functions each program gives: its document, its view with its commands,
// its menus and tool buttons.
#pragma once

#include "shared/settings/ini_file.h"
#include "viewer/companion.h"
#include "viewer/ui/companion_shell.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>

class wxHtmlHelpController;
class wxMenuBar;
class wxMenu;
class wxToolBar;

namespace velmora {

class CCompanionProfile;
class CMainFrame;
class Reporter;

class CQuarnelApp : public wxApp {
public:
    explicit CQuarnelApp(const CCompanionValues& values);
    ~CQuarnelApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // When the toolkit's own idle work is done: one frame of the view, then wait for the next
    // message (no frame loop).
    void OnIdleTime(wxIdleEvent& e);

    const CCompanionValues& Values() const { return m_values; }
    int LanguageCode() const { return m_languageCode; }
    const std::filesystem::path& ProgramFolder() const { return m_programFolder; }
    const std::filesystem::path& UserFolder() const { return m_userFolder; }
    const std::filesystem::path& HelpFile() const { return m_helpFile; }
    CIniFile& Settings() { return *m_settings; }
    CCompanionProfile& Profile() { return *m_profile; }
    CCompanionDocument& CompanionDocument() { return *m_document; }
    bool TestMode() const { return m_testMode; }
    wxPrintData& PrintData() { return m_printData; }
    // A line for the window tests (only under test).
    void Trace(const std::string& line) const;
    // The program's name in lower case, which opens the shell's own trace lines.
    const std::string& TracePrefix() const { return m_tracePrefix; }

    // Stores the code and starts the program again, then closes this instance.
    void SetLanguage(int code);
    void ShowHelpContents();
    void ShowAbout();

    // The program's own parts, asked for by the shell.
    // The document, reading the given shared-memory block at start-up.
    virtual std::unique_ptr<CCompanionDocument> CreateDocument(const std::string& blockName) = 0;
    // The base name of the program's shared-memory block.
    virtual const char* BlockBase() const = 0;
    // The menu bar, built with the frame's common entries; `recent` receives the submenu of the
    // recent files.
    virtual wxMenuBar* CreateMenuBar(CMainFrame& frame, wxMenu*& recent) = 0;
    // The program's buttons after the common file and print buttons.
    virtual void AddTools(CMainFrame& frame, wxToolBar& bar) = 0;
    // The view in the frame, with the program's own commands bound on the frame.
    virtual CCompanionView* CreateView(CMainFrame& frame) = 0;
    // The extension given to a saved file without one (".qrn").
    virtual std::string DocumentExtension() const = 0;
    // The file dialogs' filter.
    virtual wxString FileFilter() const = 0;
    virtual wxString AboutDescription() const = 0;

protected:
    // After a successful start, before the test hooks run.
    virtual void Started() {}
    CMainFrame* Frame() { return m_frame; }

private:
    void StartTestHooks();
    void RunTestCommands(const std::string& list);
    // "capture:<file>", "open:<file>" and "save:<file>"; the view runs the others.
    void RunTestStep(const std::string& name, const std::string& argument);
    void ProbeIdleCost();

    const CCompanionValues& m_values;
    std::string m_tracePrefix;
    int m_languageCode = kCompanionEnglish;
    std::filesystem::path m_programFolder;
    std::filesystem::path m_userFolder;
    std::filesystem::path m_helpFile;
    std::unique_ptr<CIniFile> m_settings;
    std::unique_ptr<CCompanionProfile> m_profile;
    std::unique_ptr<CCompanionDocument> m_document;
    std::unique_ptr<Reporter> m_reporter;
    std::unique_ptr<wxHtmlHelpController> m_help;
    CMainFrame* m_frame = nullptr;
    bool m_testMode = false;
    bool m_startFailed = false;
    wxPrintData m_printData;
    wxTimer m_autoClose;
    wxTimer m_idleProbe;
};

}  // namespace velmora
