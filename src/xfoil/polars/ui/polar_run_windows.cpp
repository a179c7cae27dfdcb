/*
 * Shows the progress of a polar run, lets the user stop it, and asks what to do when the run needs
 * a decision. InstallPolarRunWindows registers one CWxPolarRunUi, which owns the progress window
 * and keeps the latest figures even while no window exists. A press of STOP reaches the run
 * through the int flag handed to ShowProgress. While the progress window object lives, the main
 * window is disabled, so CloseProgress must follow to give it back.
 */
#include "xfoil/polars/ui/polar_run_windows.h"

#include "platform/process.h"
#include "platform/string_table.h"
#include "shared/ui/dial_assistente.h"
#include "shared/ui/message_pump.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

constexpr int kSlowRunTip = 4;

}  // namespace

CDialElaborazionePolari::CDialElaborazionePolari(int* stop) : m_pStop(stop)
{
    // A stop left over from an earlier run would end the new one at once.
    if (m_pStop)
        *m_pStop = 0;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The main window is remembered only if it was enabled, so the destructor does not enable a
    // window that something else had disabled.
    if (main && main->IsEnabled()) {
        main->Disable();
        m_pMainWnd = main;
    }
    // No parent of its own: it stays usable while the main window is disabled.
    auto* dlg = new wxDialog(nullptr, wxID_ANY, U8("Elaborazione polari in corso...."), wxDefaultPosition,
                             wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP);
    m_pWnd = dlg;
    m_polarBar = new wxGauge(dlg, kIdPolarBar, 100, wxDefaultPosition, wxSize(dlg->FromDIP(340), -1));
    m_status = new wxStaticText(dlg, kIdStatus, U8(FormatString(kMsgPolarFirstPart, 1, 1)));
    m_partBar = new wxGauge(dlg, kIdPartBar, 100, wxDefaultPosition, wxSize(dlg->FromDIP(340), -1));
    auto* stopButton = new wxButton(dlg, wxID_OK, U8("STOP"));
    stopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // Escape hides the window and leaves the stop flag alone, so the run goes on.
    dlg->Bind(wxEVT_CHAR_HOOK, [dlg](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dlg->Hide();
        else
            e.Skip();
    });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [dlg](wxCloseEvent& e) {
        // The close box hides the window as Escape does. A close that cannot be vetoed is passed
        // on to the default handling.
        if (e.CanVeto()) {
            e.Veto();
            dlg->Hide();
        } else {
            e.Skip();
        }
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_polarBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(m_status, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticText(dlg, wxID_ANY, U8("Elaborazione della parte di polare attuale:")), 0,
             wxLEFT | wxRIGHT, 10);
    top->Add(m_partBar, 0, wxEXPAND | wxALL, 10);
    top->Add(stopButton, 0, wxALIGN_CENTRE | wxBOTTOM, 10);
    dlg->SetSizerAndFit(top);
    dlg->CentreOnScreen();
    dlg->Show();
}

CDialElaborazionePolari::~CDialElaborazionePolari()
{
    // Enabled before the dialog goes away: the system cannot activate a disabled window and could
    // bring another program to the front.
    if (m_pMainWnd)
        m_pMainWnd->Enable();
    if (wxDialog* dlg = m_pWnd.get()) {
        // The reference is cleared first, so nothing reaches the dialog between here and its
        // deletion, which wxWidgets may defer for top-level windows.
        m_pWnd = nullptr;
        dlg->Destroy();
    }
}

void CDialElaborazionePolari::SetPolarProgress(int percent, const std::string& text)
{
    if (!m_pWnd)
        return;
    // The gauges have a range of 100, and wxGauge does not accept values outside its range.
    m_polarBar->SetValue(std::clamp(percent, 0, 100));
    m_status->SetLabel(U8(text));
}

void CDialElaborazionePolari::SetSweepProgress(int percent)
{
    if (m_pWnd)
        m_partBar->SetValue(std::clamp(percent, 0, 100));
}

void CDialElaborazionePolari::OnOK()
{
    // The flag is set before the solver is closed, so that the run finds the stop request when it
    // sees the process end.
    if (m_pStop)
        *m_pStop = 1;
    if (XFoilBatchProcessId > 0)
        CloseProcess(XFoilBatchProcessId, 1000);
    // Hidden, not destroyed: this runs inside the handler of the dialog's own button, and the
    // destructor removes the window later.
    if (m_pWnd)
        m_pWnd->Hide();
}

CDialInterventoUtente::CDialInterventoUtente(wxWindow* parent)
    : CDialogShim(parent, U8("E' richiesto l'intervento dell'utente...."))
{
    auto* text = new wxStaticText(this, kIdText, U8(LoadString(kMsgIntervention)));
    text->Wrap(FromDIP(460));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(text, 0, wxALL, 12);
    struct B {
        int id;
        const char* label;
        int stop, askAgain, increase;
    };
    // One row per button, with its answer as stop, askAgain, increase. Stopping always is the one
    // choice that turns askAgain off.
    for (const B& b : {B{kIdContinueIncrease, "Continua l'elaborazione ed aumenta i timeout", 0, 1, 1},
                       B{kIdContinue, "Continua l'elaborazione", 0, 1, 0},
                       B{kIdStopOnce, "Arresta l'elaborazione solo stavolta", 1, 1, 0},
                       B{kIdStopAlways, "Arresta l'elaborazione anche le prossime volte", 1, 0, 0}}) {
        auto* button = new wxButton(this, b.id, U8(b.label));
        // The row is captured by value, because the list is gone when the button is pressed.
        Bind(wxEVT_BUTTON, [this, b](wxCommandEvent&) { Answer(b.stop, b.askAgain, b.increase); }, b.id);
        top->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    auto* note = new wxStaticText(
        this, wxID_ANY,
        U8("se si ritiene che i timeout impostati siano appropriati e quindi la prossima volta si desidera che "
           "l'elaborazione venga interrotta senza ulteriore conferma premere 'Arresta l'elaborazione anche le "
           "prossime volte'"));
    note->Wrap(FromDIP(460));
    top->Add(note, 0, wxALL, 12);
    FinishLayout(top);
}

void CDialInterventoUtente::Answer(int stop, int askAgain, int increase)
{
    // Filled by position, so the order must match the fields of PolarIntervention.
    m_answer = {stop, askAgain, increase};
    EndDialog(wxID_OK);
}

void CWxPolarRunUi::ShowProgress(int* stopFlag)
{
    // A window that already exists is kept, and the flag passed this time is then not used. The
    // stored figures are put in either way: a sweep at 40 reported before the window opened shows
    // as 40.
    if (!m_progress)
        m_progress = std::make_unique<CDialElaborazionePolari>(stopFlag);
    m_progress->SetPolarProgress(m_polarPercent, m_text);
    m_progress->SetSweepProgress(m_sweepPercent);
}

void CWxPolarRunUi::CloseProgress()
{
    m_progress.reset();
}

void CWxPolarRunUi::SetPolarProgress(int percent, const std::string& text)
{
    m_polarPercent = percent;
    m_text = text;
    if (m_progress)
        m_progress->SetPolarProgress(percent, text);
}

void CWxPolarRunUi::SetSweepProgress(int percent)
{
    m_sweepPercent = percent;
    if (m_progress)
        m_progress->SetSweepProgress(percent);
}

// The STOP button is handled while messages are pumped, so the run has to call this regularly.
bool CWxPolarRunUi::Pump()
{
    return PumpMessages();
}

PolarIntervention CWxPolarRunUi::AskIntervention()
{
    CDialInterventoUtente dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // The modal result is not used: a dialog closed without one of the four buttons yields the
    // initial m_answer.
    dlg.ShowModal();
    return dlg.m_answer;
}

bool CWxPolarRunUi::AskFasterSettings()
{
    // The result 6 alone counts as consent; any other leaves the settings as they are.
    return g_Assistente.ShowTip(kSlowRunTip, LoadString(kMsgSlowRun), true, true, false) == 6;
}

void InstallPolarRunWindows()
{
    // Static, because a pointer to it is handed over and must stay valid after this function
    // returns.
    static CWxPolarRunUi windows;
    SetPolarRunUi(&windows);
}

}  // namespace velmora
