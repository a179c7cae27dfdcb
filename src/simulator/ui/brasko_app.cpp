#include "simulator/ui/brasko_app.h"

#include "platform/fault_report.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "simulator/ui/brasko_frame.h"
#include "simulator/ui/brasko_view.h"
#include "viewer/ui/companion_profile.h"
#include "viewer/ui/companion_reporter.h"
#include "viewer/ui/gl/gl_canvas.h"
#include "viewer/viewer_messages.h"

#include <wx/aboutdlg.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace velmora {

namespace {

void TestAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg)
{
    std::fprintf(stderr, "velmora-assert %s:%d %s %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                 cond.utf8_str().data(), msg.utf8_str().data());
}

}  // namespace

CBraskoApp::CBraskoApp() : m_values(BraskoValues()) {}

CBraskoApp::~CBraskoApp() = default;

void CBraskoApp::Trace(const std::string& line) const
{
    if (!m_testMode)
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool CBraskoApp::OnInit()
{
    InstallFaultHandlers("brasko");
    ForceNumericCLocale();
    m_testMode = std::getenv("VELMORA_TEST_ANSWERS") != nullptr;
    if (m_testMode) {
        wxSetAssertHandler(TestAssertHandler);
        m_reporter = std::make_unique<CCompanionTraceReporter>();
    } else {
        m_reporter = std::make_unique<CCompanionBoxReporter>(m_values.title);
    }
    SetReporter(m_reporter.get());

    m_profile = std::make_unique<CCompanionProfile>(CompanionProfileFile(m_values));
    m_languageCode =
        m_profile->GetProfileInt("Impostazioni", "CodiceLingua", DefaultLanguageCode(SystemLocaleName()));
    // The "BraskoITA" catalog comes from the program's own folder only.
    m_programFolder = ExecutableFolder();
    ApplyCompanionStrings(m_values, m_programFolder, m_languageCode);
    SetAppName(wxString::FromUTF8(m_values.title));
    SetAppDisplayName(wxString::FromUTF8(LoadString(57344)));
    const std::filesystem::path userFolder = CompanionUserFolder(m_values);
    m_settings = std::make_unique<CIniFile>(CompanionSettingsFile(userFolder, m_programFolder, ExecutableBaseName()));
    m_helpFile = m_programFolder / CompanionHelpBook(m_values, m_languageCode);
    Trace("brasko-language " + std::to_string(m_languageCode));
    Trace("brasko-settings " + m_settings->GetFileName().string());

    if (std::string why; !CGLCanvas::DisplayOffersGL(why)) {
        ReportError(kMsgNoOpenGL, why.c_str());
        m_startFailed = true;
        return true;
    }

    // The block is read through the per-user name, checked for owner, mode and size.
    std::string block = SharedBlockName(kBraskoBlockBase);
    if (const char* testBlock = std::getenv("VELMORA_TEST_BLOCK"); m_testMode && testBlock)
        block = testBlock;
    m_document = std::make_unique<CBraskoDoc>(block);

    m_frame = new CBraskoFrame(*this);
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == m_frame)
            m_frame = nullptr;
        e.Skip();
    });
    SetTopWindow(m_frame);
    // The standard command line: a file name opens that .bks file, none reads the block once.
    if (argc > 1) {
        m_frame->OpenDocumentFile(argv[1].utf8_string());
    } else {
        wxBusyCursor wait;
        m_document->OnNewDocument();
    }
    m_frame->SetSize(wxDisplay(m_frame).GetClientArea());
    m_frame->Maximize(true);
    m_frame->Show(true);
    if (!m_frame->View().Enter3DReady()) {
        ReportError(kMsgNoOpenGL, "no OpenGL context for the window");
        m_startFailed = true;
        m_frame->Destroy();
        return true;
    }
    Bind(wxEVT_IDLE, &CBraskoApp::OnIdleTime, this);
    StartTestHooks();
    return true;
}

int CBraskoApp::OnRun()
{
    if (m_startFailed)
        return 1;
    return wxApp::OnRun();
}

void CBraskoApp::OnIdleTime(wxIdleEvent& e)
{
    e.Skip();
    if (e.MoreRequested() || !m_frame)
        return;
    m_frame->View().RenderFrame();
}

void CBraskoApp::StartTestHooks()
{
    if (const char* ms = std::getenv("VELMORA_AUTOCLOSE_MS")) {
        m_autoClose.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_frame)
                m_frame->Close(true);
        });
        m_autoClose.StartOnce(std::max(1, std::atoi(ms)));
    }
    if (!m_testMode)
        return;
    if (const char* commands = std::getenv("VELMORA_TEST_COMMANDS")) {
        std::string list = commands;
        CallAfter([this, list] { RunTestCommands(list); });
    }
}

void CBraskoApp::RunTestCommands(const std::string& list)
{
    // Command numbers, or "<step>:<argument>" for the view's test steps.
    std::stringstream ss(list);
    std::string item;
    while (m_frame && std::getline(ss, item, ',')) {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (size_t colon = item.find(':'); colon != std::string::npos) {
            m_frame->View().TestStep(item.substr(0, colon), item.substr(colon + 1));
            continue;
        }
        int command = ParseLeadingInt(item);
        int id = command >= 32768 ? CommandId(command) : command;
        if (command == 57607)
            id = wxID_PRINT;
        else if (command == 57600)
            id = wxID_NEW;
        // A command runs only when its menu entry is enabled, as the user would meet it.
        wxMenuItem* entry = m_frame->GetMenuBar()->FindItem(id);
        bool enabled = !entry || entry->IsEnabled();
        Trace("brasko-command " + std::to_string(command) + (enabled ? "" : " disabled"));
        if (!enabled)
            continue;
        wxCommandEvent e(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(e);
    }
    Trace("brasko-commands-done");
}

void CBraskoApp::SetLanguage(int code)
{
    if (code == m_languageCode)
        return;
    m_profile->WriteProfileInt("Impostazioni", "CodiceLingua", code);
    std::error_code ec;
    SpawnRequest restart;
    restart.program = std::filesystem::read_symlink("/proc/self/exe", ec);
    restart.unsetEnv = {"VELMORA_TEST_COMMANDS"};
    restart.tag = "restart";
    SpawnResult started = restart.program.empty() ? SpawnResult{} : SpawnProcess(restart);
    if (started.pid > 0)
        ForgetProcess(started.pid);
    if (m_frame)
        m_frame->Close(true);
}

void CBraskoApp::ShowHelpContents()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_helpFile, ec)) {
        ReportError(kMsgNoHelpBook, m_helpFile.string().c_str());
        return;
    }
    if (!m_help) {
        m_help = std::make_unique<wxHtmlHelpController>();
        if (!m_help->AddBook(wxFileName(wxString::FromUTF8(m_helpFile.string())))) {
            m_help.reset();
            ReportError(kMsgNoHelpBook, m_helpFile.string().c_str());
            return;
        }
    }
    m_help->Display(wxString::FromUTF8(m_values.helpTopic));
}

void CBraskoApp::ShowAbout()
{
    wxAboutDialogInfo info;
    info.SetName(wxString::FromUTF8(LoadString(57344)));
    info.SetDescription("The cutting simulator of the Velmora suite: a 4-axis hot-wire cut over its foam block.");
    wxAboutBox(info, m_frame);
}

int CBraskoApp::OnExit()
{
    m_autoClose.Stop();
    m_help.reset();
    m_profile.reset();
    Trace("brasko-exit");
    SetReporter(nullptr);
    return wxApp::OnExit();
}

}  // namespace velmora
