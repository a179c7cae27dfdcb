// The application object that Quarnel and Brasko share: start-up (profile under "FenvikTeam
// software", language code, string tables, per-user settings folder, help book, command line),
// the language commands that restart the program, help and the About box. What differs between
// the two programs comes from their CCompanionValues.
#pragma once

#include "shared/settings/ini_file.h"
#include "viewer/companion.h"
#include "viewer/quarnel_doc.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>

class wxHtmlHelpController;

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
    CQuarnelDoc& Document() { return *m_document; }
    bool TestMode() const { return m_testMode; }
    wxPrintData& PrintData() { return m_printData; }
    // A line for the window tests (only under test).
    void Trace(const std::string& line) const;

    // Stores the code and starts the program again, then closes this instance.
    void SetLanguage(int code);
    void ShowHelpContents();
    void ShowAbout();

private:
    void StartTestHooks();
    void RunTestCommands(const std::string& list);
    void ProbeIdleCost();

    const CCompanionValues& m_values;
    int m_languageCode = kCompanionEnglish;
    std::filesystem::path m_programFolder;
    std::filesystem::path m_userFolder;
    std::filesystem::path m_helpFile;
    std::unique_ptr<CIniFile> m_settings;
    std::unique_ptr<CCompanionProfile> m_profile;
    std::unique_ptr<CQuarnelDoc> m_document;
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
