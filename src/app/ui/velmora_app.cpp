#include "app/ui/velmora_app.h"
#include "app/ui/panel_layout_ui.h"

#include "panels/ui/dial_archivio_pannelli.h"
#include "panels/ui/panel_wizard.h"
#include "panels/ui/panel_wizard_runner.h"
#include "panels/ui/sheet_preview_dialogs.h"
#include "document/cp_document.h"
#include "render/cp_graphs.h"
#include "xfoil/cp/cp_job.h"
#include "xfoil/cp/cp_setup.h"
#include "xfoil/ui/cp_dialogs.h"

#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_conversione_db.h"
#include "archive/ui/dial_librerie_importate.h"
#include "archive/ui/dial_scegli_profilo.h"
#include "xfoil/polars/polar_setup_types.h"
#include "xfoil/polars/ui/polar_run_windows.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil/polars/ui/polar_setup_types_dialogs.h"
#include "xfoil/ui/xfoil_settings_dialog.h"

#include "app/core/archive_connection.h"
#include "document/document_kind.h"
#include "document/document_request.h"
#include "app/core/language.h"
#include "app/core/test_request.h"
#include "app/core/xfoil_reminder.h"
#include "app/ui/app_profile.h"
#include "app/ui/main_frame.h"
#include "app/ui/menu_builder.h"
#include "app/ui/splash_window.h"
#include "app/ui/tip_dialog.h"
#include "app/ui/tool_icons.h"
#include "app/ui/velmora_doc.h"
#include "app/ui/velmora_view.h"
#include "app/ui/wx_reporter.h"
#include "cnc/gcode_settings.h"
#include "import/raster/ui/gif_codec.h"
#include "import/dxf/ui/dial_ottimizza_dxf.h"
#include "cnc/ui/gcode_dialogs.h"
#include "cnc/ui/rib_print_dialogs.h"
#include "cnc/ui/rib_view_commands.h"
#include "shared/section/profilo.h"
#include "xfoil/section_xfoil.h"

#include <wx/combobox.h>
#include <wx/paper.h>
#include <wx/weakref.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/checkbox.h>
#include "platform/fault_report.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/ui/toolkit_dialogs.h"
#include "platform/ui/toolkit_language.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/ui/dial_assistente.h"
#include "shared/ui/message_pump.h"
#include "shared/ui/unita_misura_dialog.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/file_chooser_title.h"

#include <wx/aboutdlg.h>
#include <wx/artprov.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/printdlg.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace velmora {

namespace {

constexpr int kMsgNoHelp = 64001;

wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The file-dialog filter of a string-table entry ("text|*.ext|...||" as the old program wrote it).
wxString Filter(int id)
{
    wxString f = W(LoadString(id));
    while (f.EndsWith("|"))
        f.RemoveLast();
    return f;
}

void TestAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "velmora-assert %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                 cond.utf8_str().data(), msg.utf8_str().data());
}

}  // namespace

CVelmoraApp* TheVelmoraApp()
{
    return dynamic_cast<CVelmoraApp*>(wxTheApp);
}

CVelmoraApp::CVelmoraApp()
{
    Bind(wxEVT_IDLE, &CVelmoraApp::OnIdle, this);
}

CVelmoraApp::~CVelmoraApp()
{
    SetReporter(nullptr);
}

void CVelmoraApp::Trace(const std::string& line) const
{
    if (!m_testMode)
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

IAppProfile& CVelmoraApp::Profile()
{
    return *m_profile;
}

bool CVelmoraApp::OnInit()
{
    InstallFaultHandlers("velmora");
    // The toolkit's print support exists from here on: the print data take their native part
    // from it, which its print and page-setup dialogs rely on.
    m_printData = std::make_unique<wxPrintData>();
    m_printData->SetPaperId(wxPAPER_A4);
    // The program ends through a quit request, never straight from a deleted window: a long job
    // that pumps messages holds the request back and posts it again, so the main loop ends only
    // once the job has stopped. The main frame posts it as it goes (CMainFrame's destructor).
    InstallQuitRequestHandler();
    SetExitOnFrameDelete(false);
    // The toolkit has set the user's locale: numbers in files and settings need the "C" one.
    ForceNumericCLocale();
    wxInitAllImageHandlers();  // raster documents: BMP, GIF, JPEG, PNG, TIFF, PCX, TGA, PNM
    const char* answers = std::getenv("VELMORA_TEST_ANSWERS");
    m_testMode = answers != nullptr;
    if (m_testMode) {
        wxSetAssertHandler(TestAssertHandler);
        m_reporter = std::make_unique<CScriptedReporter>(answers);
    } else {
        m_reporter = std::make_unique<CMessageBoxReporter>();
    }
    SetReporter(m_reporter.get());
    m_sheetLayoutUi = std::make_unique<CSheetLayoutUiScope>();
    Trace(std::string("velmora-locale LC_NUMERIC=") + std::setlocale(LC_NUMERIC, nullptr));

    for (int i = 1; i < argc; ++i) {
        wxString a = argv[i];
        if (a == "-nologo" || a == "/nologo" || a == "--nosplash")
            m_showSplash = false;
    }
    CSplashWindow::EnableSplashScreen(m_showSplash);

    std::string error;
    auto folder = ResolveProgramFolder(ExecutableFolder(), "velmora", &error);
    if (folder.empty()) {
        std::fprintf(stderr, "velmora: no usable program folder: %s\n", error.c_str());
        return false;
    }
    SetProgramFolder(folder);
    Trace("velmora-folder " + folder.string());
    // The polar set-ups pick sections in the archive and end in a polar window.
    InstallPolarRunWindows();
    InstallCpRunWindows();
    // Pictures of every type the raster windows open, GIF included, from the start.
    InstallGifCodec();
    InstallDxfLoadWindows();
    SetCpWindowOpener([this](const CGenerazioneCp& job, const CDialDistribuzioneCp& setup) {
        Trace("velmora-cp-runs " + std::to_string(job.m_runs));
        FillCpRequest(job, setup, GlobalDocumentRequest());
        OpenRequestedDocument();
        Trace("velmora-open 11 " + setup.ProfiloSelezionato + " " + std::to_string(GlobalDocumentRequest().CpCaseCount));
    });
    SetPolarSetupHooks([](wxWindow* parent) { return PickSection(parent); },
                       [this](int kind, const std::string& name, long id) {
                           CDocumentRequest& r = GlobalDocumentRequest();
                           r.Kind = kind;
                           r.SectionName = name;
                           r.SectionId = static_cast<int>(id);
                           OpenRequestedDocument();
                           Trace("velmora-open " + std::to_string(kind) + " " + name);
                       });
    SetPolarRequestOpener([this](const PolarWindowRequest& request) {
        CDocumentRequest& r = GlobalDocumentRequest();
        r.Kind = request.kind;
        std::string slots;
        if (request.kind == 5) {
            r.SectionName = request.sectionName;
            r.SectionId = static_cast<int>(request.sectionId);
            slots = " " + request.sectionName + " " + std::to_string(request.sectionId);
        } else {
            // Every slot is set: a row without a stored section must not show an earlier one.
            for (size_t i = 0; i < request.names.size(); ++i) {
                r.SeriesNames[i] = request.names[i];
                r.SeriesIds[i] = static_cast<int>(request.ids[i]);
                slots += " [" + request.names[i] + " " + std::to_string(request.ids[i]) + "]";
            }
            if (request.kind == 4) {
                r.Reynolds = request.reynolds;
                slots += " Re=" + std::to_string(request.reynolds);
            }
        }
        OpenRequestedDocument();
        Trace("velmora-open " + std::to_string(request.kind) + slots);
    });

    m_profile = std::make_unique<CAppProfile>(CAppProfile::DefaultPath(CAppProfile::kCompany, "Velmora"));
    m_startup = std::make_unique<CVelmoraStartup>(*m_profile, *this);
    m_startup->SetStepObserver([this](const std::string& step) { Trace("velmora-step " + step); });
    if (!m_startup->Run(folder)) {
        m_startup->Shutdown();
        if (m_frame) {
            m_frame->SaveBarState(*m_profile);
            m_frame->Destroy();
        }
        m_frame = nullptr;
        Trace("velmora-start-failed");
        return false;
    }
    m_started = true;
    if (!CSplashWindow::Current())
        m_startupTasksDone = true;  // no splash: the start-up tasks do not run
    StartTestHooks();
    return true;
}

void CVelmoraApp::StartTestHooks()
{
    const char* open = std::getenv("VELMORA_TEST_OPEN");
    const char* commands = std::getenv("VELMORA_TEST_COMMANDS");
    if (const char* ms = std::getenv("VELMORA_TEST_DIALOG_MS"))
        m_dialogCancelMs = std::max(0, std::atoi(ms));
    if (const char* steps = std::getenv("VELMORA_TEST_DIALOG_SET")) {
        std::stringstream ss(steps);
        for (std::string step; std::getline(ss, step, '#');)
            m_dialogSteps.push_back(step);
    }
    if (open || commands)
        wxTheApp->CallAfter([this, list = std::string(open ? open : ""), cmds = std::string(commands ? commands : "")] {
            // Once the workspace has its size, as a user's first command would find it.
            m_testOpen.Bind(wxEVT_TIMER, [this, list, cmds](wxTimerEvent&) {
                // The windows' own dialogs (a DXF window's parameters) are answered too.
                m_dialogWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { WatchTestDialogs(); });
                m_dialogWatch.Start(50);
                if (!list.empty())
                    OpenTestWindows(list);
                if (!cmds.empty())
                    RunTestCommands(cmds);
            });
            m_testOpen.StartOnce(200);
        });
    if (const char* ms = std::getenv("VELMORA_AUTOCLOSE_MS")) {
        m_autoClose.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (CTipDialog* tip = CTipDialog::Active())
                tip->EndModal(wxID_CANCEL);
            CallAfter([this] {
                if (m_frame)
                    m_frame->Close(false);
            });
        });
        m_autoClose.StartOnce(std::max(1, std::atoi(ms)));
    }
}

void CVelmoraApp::OpenTestWindows(const std::string& list)
{
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t colon = item.find(':');
        CDocumentRequest& r = GlobalDocumentRequest();
        r.Kind = ParseLeadingInt(item);
        r.SectionName = "Test";
        r.FileName = colon == std::string::npos ? "Test" : item.substr(colon + 1);
        // A section window names its archive section and chord: "1:NAME@CHORD".
        if (const size_t at = r.FileName.rfind('@'); IsSectionKind(r.Kind) && at != std::string::npos) {
            r.SectionName = r.FileName.substr(0, at);
            r.SlotChord[0] = ParseLeadingDouble(r.FileName.substr(at + 1));
        } else if (IsPolarKind(r.Kind) && colon != std::string::npos) {
            // "3:<section>", "4:<section>|<section>|...": the polar window of sections of the
            // archive (kind 4 at the Reynolds number of its set-up).
            CProfilo section;
            r.SectionName = r.FileName;
            r.SectionId = section.LoadByName(r.SectionName, true, g_pDatabase) ? static_cast<int>(section.m_id) : -1;
            std::stringstream names(r.FileName);
            std::string one;
            for (size_t i = 0; i < r.SeriesNames.size(); ++i) {
                r.SeriesNames[i] = std::getline(names, one, '|') ? one : std::string();
                CProfilo s;
                r.SeriesIds[i] = !r.SeriesNames[i].empty() && s.LoadByName(r.SeriesNames[i], true, g_pDatabase)
                                     ? static_cast<int>(s.m_id)
                                     : -1;
            }
            CDialPolariTipo2 type2;
            type2.LoadSettings();
            r.Reynolds = type2.Re;
        }
        FillTestRequest(r, item);
        if (r.Kind == 11 && colon != std::string::npos) {
            // "11:<section>": "Genera" pressed on the set-up of the stored [Cp] settings for the
            // section; the set-up's own code runs the job and opens the window.
            const std::string section = item.substr(colon + 1);
            if (!PressGeneraDistribuzioneCp(section))
                Trace("velmora-cp-failed " + section);
            Trace("velmora-open 11 views=" + std::to_string(OpenViewCount));
            continue;
        }
        OpenRequestedDocument();
        Trace("velmora-open " + std::to_string(r.Kind) + " views=" + std::to_string(OpenViewCount));
    }
}

void CVelmoraApp::RunTestCommands(const std::string& list)
{
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (!m_frame)
            break;
        int id = ParseLeadingInt(item);
        Trace("velmora-command " + std::to_string(id) + (IsCommandEnabled(id, CurrentContext()) ? "" : " disabled"));
        // The route of a menu choice: the active view first, then the frame and the application.
        wxCommandEvent event(wxEVT_MENU, ToWxId(id));
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        Trace("velmora-command-done " + std::to_string(id));
    }
}

bool CVelmoraApp::AnswerOwnDialog()
{
    if (m_dialogSteps.empty())
        return false;
    wxDialog* shown = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal() && d->IsShown())
            shown = d;
    // A dialog already answered is still up until its button's event has run.
    if (!shown || shown == m_answeredDialog.get())
        return false;
    const std::string step = m_dialogSteps.front();
    const size_t bar = step.find('|');
    if (shown->GetTitle().utf8_string() != step.substr(0, bar))
        return false;
    m_dialogSteps.erase(m_dialogSteps.begin());
    std::string values = bar == std::string::npos ? std::string() : step.substr(bar + 1);
    int button = wxID_OK;
    if (const size_t second = values.find('|'); second != std::string::npos) {
        button = ParseLeadingInt(values.substr(second + 1));
        values.resize(second);
    }
    std::stringstream ss(values);
    for (std::string v; std::getline(ss, v, ';');) {
        const size_t eq = v.find('=');
        wxWindow* c = eq == std::string::npos ? nullptr : shown->FindWindow(ParseLeadingInt(v));
        const std::string value = eq == std::string::npos ? std::string() : v.substr(eq + 1);
        if (auto* t = wxDynamicCast(c, wxTextCtrl)) {
            t->SetValue(wxString::FromUTF8(value));
        } else if (auto* b = wxDynamicCast(c, wxCheckBox)) {
            b->SetValue(value == "1");
            wxCommandEvent e(wxEVT_CHECKBOX, b->GetId());
            e.SetEventObject(b);
            e.SetInt(b->GetValue());
            b->GetEventHandler()->ProcessEvent(e);
        } else if (auto* cb = wxDynamicCast(c, wxComboBox)) {
            cb->SetValue(wxString::FromUTF8(value));  // a typed value, as a combo box takes it
        } else if (auto* l = wxDynamicCast(c, wxChoice)) {
            l->SetSelection(ParseLeadingInt(value));
            wxCommandEvent e(wxEVT_CHOICE, l->GetId());
            e.SetEventObject(l);
            e.SetInt(l->GetSelection());
            l->GetEventHandler()->ProcessEvent(e);
        }
    }
    Trace("velmora-dialog-answered " + shown->GetTitle().utf8_string() + " " + std::to_string(button));
    wxWeakRef<wxDialog> dialog(shown);
    m_answeredDialog = shown;
    CallAfter([dialog, button] {
        if (!dialog)
            return;
        // From the button itself, so that handlers bound on it run and the event rises to the dialog.
        wxWindow* from = dialog->FindWindow(button);
        wxCommandEvent e(wxEVT_BUTTON, button);
        e.SetEventObject(from ? from : dialog.get());
        (from ? from : dialog.get())->GetEventHandler()->ProcessEvent(e);
    });
    return true;
}

void CVelmoraApp::WatchTestDialogs()
{
    // Runs inside the dialogs' own event loops as well as in the main one.
    if (AnswerOwnDialog())
        return;
    std::vector<ToolkitDialog> dialogs = ShownToolkitDialogs();
    if (dialogs.empty()) {
        m_dialogShownMs = 0;
        return;
    }
    if (m_dialogShownMs == 0)
        for (const ToolkitDialog& d : dialogs)
            Trace("velmora-dialog " + d.title + " [" + d.cancelLabel + "]");
    m_dialogShownMs += 50;
    if (m_dialogShownMs > m_dialogCancelMs) {
        CancelToolkitDialogs();
        m_dialogShownMs = 0;
    }
}

int CVelmoraApp::OnExit()
{
    m_dialogWatch.Stop();
    m_autoClose.Stop();
    if (m_startup)
        m_startup->Shutdown();
    delete m_docManager;
    m_docManager = nullptr;
    m_profile.reset();
    Trace("velmora-exit");
    if (m_restartForLanguage)
        StartCopyInNewLanguage();
    m_sheetLayoutUi.reset();
    SetReporter(nullptr);
    return wxApp::OnExit();
}

int CVelmoraApp::FilterEvent(wxEvent& event)
{
    if (CSplashWindow::PreTranslateAppMessage(event))
        return Event_Processed;
    return Event_Skip;
}

void CVelmoraApp::LanguageSettled(int code, bool catalogLoaded)
{
    // The toolkit's texts follow the texts the program shows: the chosen language when its
    // catalog is there, the built-in Italian otherwise.
    ToolkitLocale lang = ToolkitLocaleOf(LanguageInUse(code, catalogLoaded));
    m_toolkitLanguage = lang.iso;
    m_toolkitMessagesLocale = UseToolkitLanguage(lang.iso, lang.region);
    m_toolkitTextsPending = true;
}

void CVelmoraApp::LoadToolkitTexts()
{
    if (!m_toolkitTextsPending)
        return;
    m_toolkitTextsPending = false;
    const bool catalog = LoadToolkitCatalog();
    Trace("velmora-toolkit-language " + m_toolkitLanguage + (catalog ? " catalog" : " no-catalog") +
          " LC_MESSAGES=" + m_toolkitMessagesLocale);
}

bool CVelmoraApp::CreateMainFrame()
{
    m_docManager = new wxDocManager;
    m_docManager->SetMaxDocsOpen(1000);
    new wxDocTemplate(m_docManager, "Velmora", "*.*", "", "", "Velmora", "Velmora", CLASSINFO(CVelmoraDoc),
                      CLASSINFO(CVelmoraView), wxTEMPLATE_VISIBLE);
    m_frame = new CMainFrame(m_docManager, "Velmora");
    m_frame->RestoreBarState(*m_profile);
    SetTopWindow(m_frame);
    // The archive's dialogs open their windows (the comparison) through the application.
    SetDocumentOpener([this] { OpenRequestedDocument(); });
    CRibPrintServices ribs;
    ribs.openDocument = [this] {
        Trace("velmora-rib-window " + RibPartsSummary(GlobalDocumentRequest()));
        OpenRequestedDocument();
    };
    ribs.repanel = [](CProfilo& section) { ProcessThroughXFoil(section, "Interp.xfc", true, true, {}); };
    ribs.pickSection = [](wxWindow* parent) { return PickSection(parent); };
    ribs.paperSize = [this](double& width, double& height) {
        // The page set-up's paper, laid out landscape.
        const wxPrintData& pd = PrintData();
        if (wxPrintPaperType* paper = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(pd.GetPaperId())
                                                              : nullptr) {
            const wxSize mm = paper->GetSizeMM();
            width = std::max(mm.x, mm.y);
            height = std::min(mm.x, mm.y);
        }
    };
    SetRibPrintServices(std::move(ribs));
    return true;
}

void CVelmoraApp::ShowMainFrame()
{
    // Without a window manager a maximise request does nothing: take the screen's work area.
    m_frame->SetSize(wxGetClientDisplayRect());
    m_frame->Maximize(true);
    m_frame->Show(true);
    m_splash = CSplashWindow::ShowSplashScreen(m_frame);
}

void CVelmoraApp::ShowKindToolbars(const std::array<int, 6>& flags)
{
    if (m_frame)
        m_frame->ShowKindToolbars(flags);
}

void CVelmoraApp::SetStatusText(const std::string& text)
{
    if (m_frame)
        m_frame->SetMessageText(W(text));
}

bool CVelmoraApp::RunDatabaseConversion()
{
    if (!m_startup)
        return false;
    LoadToolkitTexts();
    CDialConversioneDb dialog(m_frame, m_startup->Values().ArchivePath, [] { CloseArchiveDatabase(); });
    dialog.ShowModal();
    return dialog.m_nSuccess != 0;
}

void CVelmoraApp::OpenRequestedDocument()
{
    if (GlobalDocumentRequest().Kind == 20) {
        // The drawing's display parameters come first, before its window is made (a dialog run
        // while a window is being made and then refused would leave the workspace's layout with a
        // window gone). Its answer does not matter: Cancel loads the drawing with the settings as
        // they were, OK with those it wrote.
        RunDxfParameters(m_frame);
    }
    // A refused window leaves the window that was active as it was.
    if (!m_docManager || !m_docManager->CreateDocument(wxEmptyString, wxDOC_NEW))
        return;
    if (wxView* view = m_docManager->GetCurrentView())
        if (auto* v = dynamic_cast<CVelmoraView*>(view); v && v->GetDocument())
            v->OnInitialUpdate();
}

CommandContext CVelmoraApp::CurrentContext() const
{
    CommandContext c;
    c.languageCode = LanguageCode();
    auto* view = m_docManager ? dynamic_cast<CVelmoraView*>(m_docManager->GetCurrentView()) : nullptr;
    if (view && view->Content()) {
        c.kind = view->Kind();
        c.page = view->State().DrawingPage;
        c.pageCount = view->State().DrawingPageCount;
        c.ribFacesRight = view->State().RibFacesRight;
        c.cpGraphKind = view->State().CpGraphKind;
        c.cpForward = view->Animation().forward;
        c.cpBackward = view->Animation().backward;
        c.twoColourRaster = view->Content()->Raster && view->Content()->Raster->IsTwoColour();
        if (c.kind == 11)
            for (size_t i = 0; i < c.cpAvailable.size(); ++i)
                c.cpAvailable[i] = CpGraphAvailable(*view->Content(), kCpPageDeltaStar + static_cast<int>(i));
    }
    return c;
}

void CVelmoraApp::UpdateToolbars()
{
    if (!m_frame || m_frame->IsBeingDeleted())
        return;
    auto* view = m_docManager ? dynamic_cast<CVelmoraView*>(m_docManager->GetCurrentView()) : nullptr;
    std::array<int, 6> flags{};
    if (view && view->Content()) {
        ActiveSheetCount = view->Content()->PageCount;
        ActiveDatExport = view->Content()->Request().TemplateType2;
        KindBar bar = BarForKind(view->Kind());
        if (bar != KindBar::None)
            flags[static_cast<size_t>(bar) - 1] = 1;
    }
    m_frame->ShowKindToolbars(flags);
    m_frame->UseDocumentMenu(view != nullptr);
}

void CVelmoraApp::RequestToolbarUpdate()
{
    if (m_toolbarUpdatePending)
        return;
    m_toolbarUpdatePending = true;
    CallAfter([this] {
        m_toolbarUpdatePending = false;
        UpdateToolbars();
    });
}

void CVelmoraApp::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    LoadToolkitTexts();
    if (m_started)
        UpdateToolbars();
}

bool CVelmoraApp::SaveAllModified()
{
    return ConfirmProgramExit(OpenViewCount, ConfirmExit);
}

void CVelmoraApp::SplashGone()
{
    m_splash = nullptr;
    if (!m_startupTasksDone) {
        m_startupTasksDone = true;
        CallAfter([this] { OnStartupTasks(); });
    }
}

void CVelmoraApp::OnStartupTasks()
{
    if (!m_frame)
        return;
    CTipDialog tip(m_frame, TipsPath(), *m_profile);
    if (tip.ShowAtStartup())
        tip.ShowModal();
    RemindAboutRecomputedPolars([this](const std::string& text) {
        return g_Assistente.ShowTip(kRecomputeReminderTip, text, true, true, false, m_frame);
    });
}

std::filesystem::path CVelmoraApp::TipsPath() const
{
    // The tips go with the texts in use: Italian ones when the language's catalog is missing.
    const StartupValues& v = m_startup->Values();
    return ProgramFolder() / TipsFileName(v.LanguageLoaded ? v.LanguageCode : kItalian);
}

void CVelmoraApp::OnShowTip()
{
    CTipDialog tip(m_frame, TipsPath(), *m_profile);
    tip.ShowModal();
}

void CVelmoraApp::OnAppAbout()
{
    wxAboutDialogInfo info;
    info.SetName("Velmora");
    info.SetVersion("2.27c");
    info.SetCopyright(W(LoadString(62561)));
    if (wxBitmapBundle bundle = ProgramIconBundle(); bundle.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(64, 64)));
        info.SetIcon(icon);
    }
    wxAboutBox(info, m_frame);
}

void CVelmoraApp::OnCompactDatabase()
{
    wxBusyCursor wait;
    m_startup->CompactDatabase();
}

void CVelmoraApp::OnLanguage(int code)
{
    m_profile->WriteInt("Impostazioni", "CodiceLingua", code);
    // This copy ends through the usual exit, with its question; the copy in the new language
    // starts only once this one has passed the question and closed its archive (OnExit), so
    // that two programs never work on one archive, and a No leaves this one running alone.
    m_restartForLanguage = true;
    if (!m_frame->Close(false))
        m_restartForLanguage = false;
    Trace(std::string("velmora-language-change ") + (m_restartForLanguage ? "closing" : "refused"));
}

void CVelmoraApp::StartCopyInNewLanguage()
{
    // The program's own executable with an argument vector: no search path, no shell; the test
    // requests of this run are not the new copy's.
    SpawnRequest copy;
    copy.program = ExecutableFolder() / ExecutableBaseName();
    copy.unsetEnv = {"VELMORA_TEST_OPEN", "VELMORA_TEST_COMMANDS"};
    copy.tag = "restart";
    const SpawnResult started = SpawnProcess(copy);
    Trace(std::string("velmora-restart ") + (started.pid > 0 ? "started" : "failed " + started.errorText));
    if (started.pid > 0)
        ForgetProcess(started.pid);
}

void CVelmoraApp::OnHelp()
{
    const auto& help = m_startup->Values().HelpFile;
    if (!wxFileExists(W(help.string()))) {
        ReportInformation(kMsgNoHelp, help.string().c_str());
        return;
    }
    wxLaunchDefaultApplication(W(help.string()));
}

void CVelmoraApp::OnOpenDxf()
{
    std::string path;
    // The window tests name the file in place of the chooser.
    if (const char* chosen = m_testMode ? std::getenv("VELMORA_TEST_OPEN_FILE") : nullptr) {
        path = chosen;
    } else {
        wxFileDialog dlg(m_frame, FileChooserTitle(false), wxEmptyString, "*.dxf", Filter(62875), wxFD_OPEN);
        if (dlg.ShowModal() != wxID_OK)
            return;
        // The name in the system's bytes, which the file is read by (not always UTF-8).
        path = std::string(dlg.GetPath().fn_str());
    }
    if (path.empty())
        return;
    CDocumentRequest& r = GlobalDocumentRequest();
    r.Kind = 20;
    r.FileName = path;
    OpenRequestedDocument();
    Trace("velmora-open 20 views=" + std::to_string(OpenViewCount));
}

void CVelmoraApp::OnOpenRaster()
{
    wxFileDialog dlg(m_frame, FileChooserTitle(false), wxEmptyString, wxEmptyString, Filter(62902), wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty())
        return;
    CDocumentRequest& r = GlobalDocumentRequest();
    r.Kind = 21;
    // The name in the system's bytes, which the picture is read by (not always UTF-8).
    r.FileName = std::string(dlg.GetPath().fn_str());
    OpenRequestedDocument();
}

void CVelmoraApp::DoPrintSetup()
{
    wxPageSetupDialogData data(*m_printData);
    wxPageSetupDialog dlg(m_frame, &data);
    if (dlg.ShowModal() == wxID_OK)
        *m_printData = dlg.GetPageSetupDialogData().GetPrintData();
}

void CVelmoraApp::OnUnitaMisura()
{
    // The holder lives from the start-up to the exit; the dialog saves a confirmed choice.
    if (g_pUnitaMisura)
        CUnitaMisuraDialog::DoModal(m_frame, *g_pUnitaMisura);
}

void CVelmoraApp::OnGCodeSettings()
{
    if (g_pGCode)
        CGCodeDialog::DoModal(m_frame, *g_pGCode);
}

void CVelmoraApp::OnGCode4AssiSettings()
{
    if (g_pGCode4Assi)
        CGCode4AssiDialog::DoModal(m_frame, *g_pGCode4Assi);
}

void CVelmoraApp::OnPanelArchive()
{
    // The archive's new and modify commands run the wizard of the panel's kind, previewing
    // through the program's own preview dialog.
    SetPanelWizardRunner([](wxWindow* parent, CPannelloBase& panel, bool isNew) {
        CProgramPanelPreview preview(parent);
        return RunWizardForArchive(parent, panel, isNew, &preview);
    });
    if (m_testMode)
        if (const char* steps = std::getenv("VELMORA_TEST_WIZARD_STEPS"))
            SetPanelWizardTestScript(steps);
    const char* commands = m_testMode ? std::getenv("VELMORA_TEST_PANEL_COMMANDS") : nullptr;
    if (!commands) {
        RunPanelArchive();
        return;
    }
    // Under test: the listed archive commands, then the rows as they stand, then the archive ends.
    RunPanelArchive([this, list = std::string(commands)](CDialArchivioPannelli& archive) {
        std::stringstream ss(list);
        std::string item;
        while (std::getline(ss, item, ',')) {
            if (item.rfind("select:", 0) == 0)
                archive.SelectByName(item.substr(7));
            else
                archive.RunCommand(ParseLeadingInt(item));
        }
        std::string rows;
        for (const std::string& name : archive.RowNames())
            rows += (rows.empty() ? "" : "|") + name;
        Trace("velmora-panel-archive rows=" + rows + " selected=" + archive.GetSelectedName());
        archive.EndModal(wxID_CANCEL);
    });
}

void CVelmoraApp::OnPendingTool(int)
{
    // The dialogs of these commands arrive with their subsystems; the commands stay disabled
    // until then, so nothing can reach here from a menu or a tool.
}

bool CVelmoraApp::HandleCommand(int id)
{
    if (!IsCommandEnabled(id, CurrentContext()))
        return FindCommand(id) != nullptr;
    switch (id) {
    case 105: case 32877: OnShowTip(); return true;
    case 57664: OnAppAbout(); return true;
    case 32881: OnCompactDatabase(); return true;
    case 32888: OnLanguage(0); return true;
    case 32889: OnLanguage(1); return true;
    case 33036: OnLanguage(2); return true;
    case 33033: OnLanguage(3); return true;
    case 33034: OnLanguage(4); return true;
    case 33032: OnLanguage(5); return true;
    case 33035: OnLanguage(6); return true;
    case 57606: DoPrintSetup(); return true;
    case 32975: OnUnitaMisura(); return true;
    case 33099: OnGCodeSettings(); return true;
    case 33123: OnGCode4AssiSettings(); return true;
    case 32797: RunXFoilSettingsDialog(m_frame); return true;
    case 32796: RunPolariTipo1(m_frame); return true;
    case 32798: RunPolariTipo2(m_frame); return true;
    case 32860: RunPolariTipo3(m_frame); return true;
    case 32967: RunPolariTipo4(m_frame); return true;
    case 32858: RunPreelaboraPolari(m_frame); return true;
    case 32984: RunDistribuzioneCp(m_frame); return true;
    case 32873: RunCalcoloRe(m_frame); return true;
    case 33048: RunReDefault(m_frame); return true;
    case 32771: RunArchivio(m_frame); return true;
    case 33061: OnPanelArchive(); return true;
    case 32793: {
        CPreparaStampaInterpolataDialog d(m_frame);
        d.ShowModal();
        return true;
    }
    case 32878: RunLibrerieImportate(m_frame); return true;
    case 57665: m_frame->Close(false); return true;
    case 57667: OnHelp(); return true;
    case 59392: m_frame->ToggleMainBar(); return true;
    case 59393: m_frame->ToggleStatusBar(); return true;
    case 33103: OnOpenDxf(); return true;
    case 33102:
        // Made at its first use: it reads its settings once, and keeps them for the whole run.
        if (!m_dxfOptimisation)
            m_dxfOptimisation = std::make_unique<CDialOttimizzaDxf>();
        m_dxfOptimisation->DoModal(m_frame);
        return true;
    case 33110: OnOpenRaster(); return true;
    case 62834: case 62842: case 62846: case 62883: case 62884: case 62907: return true;  // act through menus
    default: break;
    }
    const CommandInfo* info = FindCommand(id);
    if (info && info->rule == EnableRule::Pending) {
        OnPendingTool(id);
        return true;
    }
    return false;
}

}  // namespace velmora
