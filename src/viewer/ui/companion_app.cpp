/*
 * Runs one viewer process around a single document and frame. OnInit fills the members in order of
 * need: reporter, profile, language code, strings, settings, document, then the frame that reaches
 * them through this object. A failed 3D start sets m_startFailed, which OnRun turns into exit code
 * 1. After that, idle events render frames, while timers and deferred calls drive the test hooks.
 * Such callbacks can fire once the window has gone, so m_frame is cleared on its destruction and
 * they check it first. OnExit stops the timers and withdraws the reporter.
 */
#include "viewer/ui/companion_app.h"

#include "platform/fault_report.h"
#include "platform/native_paths.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "viewer/ui/companion_profile.h"
#include "viewer/ui/companion_reporter.h"
#include "viewer/ui/gl/gl_canvas.h"
#include "viewer/ui/main_frame.h"
#include "viewer/viewer_messages.h"

#include <wx/aboutdlg.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <system_error>

namespace velmora {

namespace {

// Writes the assertion as one line to stderr instead of the toolkit's dialog, which would hold up
// an unattended test. It returns normally, so the run goes on after a failed assertion.
void TestAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg)
{
    std::fprintf(stderr, "velmora-assert %s:%d %s %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                 cond.utf8_str().data(), msg.utf8_str().data());
}

// Resolves the kernel's link to the running binary. When the link cannot be read the result is an
// empty path, which SetLanguage checks before it spawns anything.
std::filesystem::path OwnExecutable()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

// Three bytes per pixel follow the header with no row padding, which is just how wxImage stores
// its RGB data, so one write is enough: 921600 bytes for 640x480. The width is widened before the
// product, which keeps large images from overflowing int. A file that cannot be opened leaves the
// stream failed, and the result is false.
bool WritePpm(const wxImage& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.GetData()),
              static_cast<std::streamsize>(image.GetWidth()) * image.GetHeight() * 3);
    return bool(out);
}

}  // namespace

// Only a reference to the values is kept, so they must outlive the application object.
CQuarnelApp::CQuarnelApp(const CCompanionValues& values) : m_values(values) {}

// Defined here because the header only forward-declares the profile, reporter and help controller,
// and their unique_ptr members need the full types for deletion.
CQuarnelApp::~CQuarnelApp() = default;

void CQuarnelApp::Trace(const std::string& line) const
{
    if (!m_testMode)
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool CQuarnelApp::OnInit()
{
    m_tracePrefix = ToLowerAscii(m_values.title);
    InstallFaultHandlers(m_tracePrefix.c_str());
    // The toolkit has set the user's locale: numbers in files need the "C" one.
    ForceNumericCLocale();
    // Only the presence of the variable counts, so an empty value turns test mode on too. Trace
    // prints nothing before this point.
    m_testMode = std::getenv("VELMORA_TEST_ANSWERS") != nullptr;
    if (m_testMode) {
        wxSetAssertHandler(TestAssertHandler);
        m_reporter = std::make_unique<CCompanionTraceReporter>();
    } else {
        m_reporter = std::make_unique<CCompanionBoxReporter>(m_values.title);
    }
    // A plain pointer is handed over while m_reporter keeps the ownership, which is why OnExit has
    // to withdraw it. This comes before the profile and the strings so that messages from the
    // later steps find a reporter.
    SetReporter(m_reporter.get());

    // The profile under the company key, then the language code (Italian by default only for the
    // Italian locales of Italy and Switzerland).
    m_profile = std::make_unique<CCompanionProfile>(CompanionProfileFile(m_values));
    // A code stored earlier by SetLanguage wins; the system locale decides only while the profile
    // has no such key.
    m_languageCode =
        m_profile->GetProfileInt("Impostazioni", "CodiceLingua", DefaultLanguageCode(SystemLocaleName()));
    // Catalogs come from the program's own folder only.
    m_programFolder = ExecutableFolder();
    ApplyCompanionStrings(m_values, m_programFolder, m_languageCode);
    SetAppName(wxString::FromUTF8(m_values.title));
    SetAppDisplayName(wxString::FromUTF8(LoadString(57344)));

    m_userFolder = CompanionUserFolder(m_values);
    m_settings = std::make_unique<CIniFile>(CompanionSettingsFile(m_userFolder, m_programFolder, ExecutableBaseName()));
    m_helpFile = m_programFolder / CompanionHelpBook(m_values, m_languageCode);
    Trace(m_tracePrefix + "-language " + std::to_string(m_languageCode));
    Trace(m_tracePrefix + "-settings " + m_settings->GetFileName().string());

    // The 3D view needs OpenGL: a display without it ends the start here, with a message.
    if (std::string why; !CGLCanvas::DisplayOffersGL(why)) {
        ReportError(kMsgNoOpenGL, why.c_str());
        Trace(m_tracePrefix + "-no-opengl");
        // The result is true even though the start failed: after false wxWidgets would skip
        // OnExit, and with it the clean-up there. OnRun sees the flag and returns 1 without
        // entering the message loop.
        m_startFailed = true;
        return true;
    }

    // The block is read through the per-user name, checked for owner, mode and size.
    std::string block = SharedBlockName(BlockBase());
    if (const char* testBlock = std::getenv("VELMORA_TEST_BLOCK"); m_testMode && testBlock)
        block = testBlock;
    // The document has to exist before the frame, because CompanionDocument() dereferences this
    // pointer without a check.
    m_document = CreateDocument(block);

    m_frame = new CMainFrame(*this);
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events are command events and travel up from child windows, so the source is
        // compared. Without the test, the end of any child control would clear m_frame while the
        // frame is still alive.
        if (e.GetEventObject() == m_frame)
            m_frame = nullptr;
        e.Skip();
    });
    SetTopWindow(m_frame);
    // The standard command line: a file name opens that file through the frame (so it joins the
    // recent files), none reads the program's block once.
    if (argc > 1) {
        // The name as the system passed it: the toolkit's argv loses bytes that are not UTF-8.
        const std::vector<std::string> native = NativeArguments();
        // Index 1 means the same argument in both lists only when their lengths agree; otherwise
        // the toolkit's own copy is used.
        std::string path = native.size() == static_cast<size_t>(argc) ? native[1] : argv[1].utf8_string();
        if (!m_frame->OpenDocumentFile(path))
            Trace(m_tracePrefix + "-open-failed " + path);
    } else {
        wxBusyCursor wait;
        m_document->OnNewDocument();
    }
    // Maximised; where no window manager acts on the request the frame covers the work area.
    m_frame->SetSize(wxDisplay(m_frame).GetClientArea());
    m_frame->Maximize(true);
    // Shown before the 3D start because CGLCanvas::MakeCurrent refuses a window that is not on
    // screen.
    m_frame->Show(true);
    // The view's 3D start: a failure ends the program before the message loop.
    if (!m_frame->View().Enter3DReady()) {
        ReportError(kMsgNoOpenGL, "no OpenGL context for the window");
        m_startFailed = true;
        m_frame->Destroy();
        return true;
    }
    // Bound only after the 3D start has succeeded, so no idle event asks for a frame without it.
    Bind(wxEVT_IDLE, &CQuarnelApp::OnIdleTime, this);
    Started();
    StartTestHooks();
    return true;
}

int CQuarnelApp::OnRun()
{
    if (m_startFailed)
        return 1;
    return wxApp::OnRun();
}

void CQuarnelApp::OnIdleTime(wxIdleEvent& e)
{
    // Skip lets the toolkit's own idle handling run as well. While a handler still asks for more
    // idle time the frame waits, and it is drawn on a later idle event.
    e.Skip();
    if (e.MoreRequested() || !m_frame)
        return;
    m_frame->View().RenderFrame();
}

// The close timer works without test mode; everything after the m_testMode check needs it.
// Deferred calls run in the order they are queued, so the state of the window is traced before the
// save and the commands can change it.
void CQuarnelApp::StartTestHooks()
{
    if (const char* ms = std::getenv("VELMORA_AUTOCLOSE_MS")) {
        m_autoClose.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_frame)
                m_frame->Close(true);
        });
        // Text that is not a number gives 0, which is raised to 1 ms.
        m_autoClose.StartOnce(std::max(1, std::atoi(ms)));
    }
    if (!m_testMode)
        return;
    CallAfter([this] {
        if (!m_frame)
            return;
        // Menu and tool states are brought up to date first, since the lines below read them
        // directly.
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        Trace(m_tracePrefix + "-caption " + m_frame->GetTitle().utf8_string());
        Trace(m_tracePrefix + "-panes " + m_frame->GetStatusBar()->GetStatusText(1).utf8_string() + "|" +
              m_frame->GetStatusBar()->GetStatusText(2).utf8_string());
        // Every button of the tool bar, in its order.
        std::string tools;
        wxToolBar* toolBar = m_frame->GetToolBar();
        // One digit per button, separators left out: two enabled buttons, a separator and a
        // disabled one give "110".
        for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = toolBar->GetToolByPos(int(i));
            if (!tool->IsSeparator())
                tools += toolBar->GetToolEnabled(tool->GetId()) ? "1" : "0";
        }
        Trace(m_tracePrefix + "-tools " + tools);
        wxMenuBar* bar = m_frame->GetMenuBar();
        for (int id : {int(kCmdEnglish), int(kCmdItalian)}) {
            wxMenuItem* item = bar->FindItem(id);
            Trace(m_tracePrefix + "-menu " + item->GetItemLabelText().utf8_string() + " checked=" +
                  (item->IsChecked() ? "1" : "0") + " enabled=" + (item->IsEnabled() ? "1" : "0"));
        }
    });
    if (const char* saveAs = std::getenv("VELMORA_TEST_SAVE_AS")) {
        std::string path = saveAs;
        CallAfter([this, path] {
            if (m_frame)
                Trace(m_tracePrefix + "-saved " + (m_frame->SaveDocumentAs(path) ? "1" : "0"));
        });
    }
    if (const char* commands = std::getenv("VELMORA_TEST_COMMANDS")) {
        std::string list = commands;
        CallAfter([this, list] { RunTestCommands(list); });
    }
    if (std::getenv("VELMORA_TEST_IDLE_MS"))
        ProbeIdleCost();
}

void CQuarnelApp::RunTestCommands(const std::string& list)
{
    // Command numbers, or "<step>:<argument>" for the view's test steps.
    std::stringstream ss(list);
    std::string item;
    // A command may close the frame, so m_frame is checked again before each item. With
    // "57600,wheel:120" the first item is sent as wxID_NEW, and the second goes to RunTestStep as
    // "wheel" and "120". The split is at the first colon, so an argument may hold further colons
    // but no comma.
    while (m_frame && std::getline(ss, item, ',')) {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (size_t colon = item.find(':'); colon != std::string::npos) {
            RunTestStep(item.substr(0, colon), item.substr(colon + 1));
            continue;
        }
        int command = ParseLeadingInt(item);
        // Numbers from 32768 up go through CommandId, smaller ones are used as they are. The four
        // numbers below then replace that result with the toolkit's stock identifiers.
        int id = command >= 32768 ? CommandId(command) : command;
        if (command == 57664)
            id = wxID_ABOUT;
        else if (command == 57600)
            id = wxID_NEW;
        else if (command == 57607)
            id = wxID_PRINT;
        else if (command == 57609)
            id = wxID_PREVIEW;
        // A command runs only when its menu entry is enabled, as the user would meet it.
        wxMenuItem* entry = m_frame->GetMenuBar()->FindItem(id);
        // A command without a menu entry counts as enabled and is still sent.
        bool enabled = !entry || entry->IsEnabled();
        Trace(m_tracePrefix + "-command " + std::to_string(command) + (enabled ? "" : " disabled"));
        if (!enabled)
            continue;
        wxCommandEvent e(wxEVT_MENU, id);
        // Handled synchronously, so the next item in the list meets the state this command left.
        m_frame->GetEventHandler()->ProcessEvent(e);
    }
    Trace(m_tracePrefix + "-commands-done");
}

void CQuarnelApp::RunTestStep(const std::string& name, const std::string& argument)
{
    if (name == "capture") {
        wxImage image = m_frame->View().CaptureWindow();
        bool ok = image.IsOk() && WritePpm(image, argument);
        Trace(m_tracePrefix + "-captured " + (ok ? "1 " : "0 ") + std::to_string(image.GetWidth()) + "x" +
              std::to_string(image.GetHeight()));
    } else if (name == "open") {
        m_frame->OpenDocumentFile(argument);
    } else if (name == "save") {
        Trace(m_tracePrefix + "-saved " + (m_frame->SaveDocumentAs(argument) ? "1" : "0"));
    } else {
        m_frame->View().TestStep(name, argument);
    }
}

void CQuarnelApp::ProbeIdleCost()
{
    // The processor time the program takes while nothing happens, and the frames it renders:
    // measured over the given time after a settling time of the same length.
    int ms = std::max(100, std::atoi(std::getenv("VELMORA_TEST_IDLE_MS")));
    auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // User and system time together: 1 s 250000 us and 0 s 30000 us give 1000 + 280 = 1280 ms.
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    // Shared by pointer because the handler's captures are const, yet the first firing has to
    // leave its readings for the second.
    auto start = std::make_shared<std::pair<double, long>>();
    m_idleProbe.Bind(wxEVT_TIMER, [this, ms, cpuMs, start](wxTimerEvent&) {
        if (!m_frame)
            return;
        // Zero marks the first firing, which takes the baseline and starts the timer again. With
        // 1000 ms the baseline is read after about one second and the difference is traced after
        // about two.
        if (start->first == 0) {
            *start = {cpuMs(), m_frame->View().FramesRendered()};
            m_idleProbe.StartOnce(ms);
            return;
        }
        Trace(m_tracePrefix + "-idle cpu-ms=" + std::to_string(static_cast<long>(cpuMs() - start->first)) +
              " frames=" + std::to_string(m_frame->View().FramesRendered() - start->second));
    });
    m_idleProbe.StartOnce(ms);
}

void CQuarnelApp::SetLanguage(int code)
{
    if (code == m_languageCode)
        return;
    // Written and flushed before the new process starts, because that process reads the code from
    // the profile in its OnInit.
    m_profile->WriteProfileInt("Impostazioni", "CodiceLingua", code);
    // The program's own executable with an argument vector: no search path, no shell.
    SpawnRequest restart;
    restart.program = OwnExecutable();
    // The new instance must not inherit these, or it would run the same test commands and save
    // again.
    restart.unsetEnv = {"VELMORA_TEST_COMMANDS", "VELMORA_TEST_SAVE_AS"};
    restart.tag = "restart";
    SpawnResult started = restart.program.empty() ? SpawnResult{} : SpawnProcess(restart);
    Trace(m_tracePrefix + "-restart " + std::string(started.pid > 0 ? "started" : "failed"));
    if (started.pid > 0)
        ForgetProcess(started.pid);
    if (m_frame)
        m_frame->Close(true);
}

void CQuarnelApp::ShowHelpContents()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_helpFile, ec)) {
        ReportError(kMsgNoHelpBook, m_helpFile.string().c_str());
        return;
    }
    // The controller is made at the first request and kept for later ones. If the book cannot be
    // added it is dropped, so the next request tries again.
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

void CQuarnelApp::ShowAbout()
{
    wxAboutDialogInfo info;
    info.SetName(wxString::FromUTF8(LoadString(57344)));
    info.SetDescription(AboutDescription());
    wxAboutBox(info, m_frame);
}

int CQuarnelApp::OnExit()
{
    m_autoClose.Stop();
    m_idleProbe.Stop();
    m_help.reset();
    // Destroying the profile flushes it, and this happens while the reporter is still in place.
    m_profile.reset();
    Trace(m_tracePrefix + "-exit");
    SetReporter(nullptr);
    return wxApp::OnExit();
}

}  // namespace velmora
