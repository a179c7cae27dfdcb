// Brasko's application: the companions' start-up (profile under "FenvikTeam software", language
// code, string tables, per-user settings folder, help book, command line) with Brasko's values,
// its document and frame, and the window tests' hooks.
#pragma once

#include "shared/settings/ini_file.h"
#include "simulator/brasko_doc.h"
#include "viewer/companion.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>

class wxHtmlHelpController;

namespace velmora {

class CBraskoFrame;
class CCompanionProfile;
class Reporter;

class CBraskoApp : public wxApp {
public:
    CBraskoApp();
    ~CBraskoApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    int LanguageCode() const { return m_languageCode; }
    CIniFile& Settings() { return *m_settings; }
    CCompanionProfile& Profile() { return *m_profile; }
    CBraskoDoc& Document() { return *m_document; }
    bool TestMode() const { return m_testMode; }
    wxPrintData& PrintData() { return m_printData; }
    void Trace(const std::string& line) const;

    void SetLanguage(int code);
    void ShowHelpContents();
    void ShowAbout();

private:
    void OnIdleTime(wxIdleEvent& e);
    void StartTestHooks();
    void RunTestCommands(const std::string& list);

    const CCompanionValues& m_values;
    int m_languageCode = kCompanionEnglish;
    std::filesystem::path m_programFolder;
    std::filesystem::path m_helpFile;
    std::unique_ptr<CIniFile> m_settings;
    std::unique_ptr<CCompanionProfile> m_profile;
    std::unique_ptr<CBraskoDoc> m_document;
    std::unique_ptr<Reporter> m_reporter;
    std::unique_ptr<wxHtmlHelpController> m_help;
    CBraskoFrame* m_frame = nullptr;
    bool m_testMode = false;
    bool m_startFailed = false;
    wxPrintData m_printData;
    wxTimer m_autoClose;
};

}  // namespace velmora
