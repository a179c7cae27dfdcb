// The windows of a polar run: the progress window "Elaborazione polari in corso...." with its
// STOP button, the prompt "E' richiesto l'intervento dell'utente...." shown when the solver's
// output stops growing, and the CPolarRunUi that brings them to the batch runner.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "xfoil/polars/polar_runner.h"

#include <wx/weakref.h>

class wxGauge;
class wxStaticText;

namespace velmora {

// Modeless; the main window is disabled while it is open, so that no second command starts.
// STOP sets the runner's stop flag, ends the solver run under way (XFoilBatchProcessId) and hides
// the window. Escape and the close box only hide it.
class CDialElaborazionePolari {
public:
    enum : int { kIdPolarBar = 1173, kIdStatus = 1021, kIdPartBar = 1175 };

    explicit CDialElaborazionePolari(int* stop);
    ~CDialElaborazionePolari();
    CDialElaborazionePolari(const CDialElaborazionePolari&) = delete;
    CDialElaborazionePolari& operator=(const CDialElaborazionePolari&) = delete;

    void SetPolarProgress(int percent, const std::string& text);
    void SetSweepProgress(int percent);
    void OnOK();

    wxDialog* GetWindow() const { return m_pWnd.get(); }

private:
    int* m_pStop;
    wxWeakRef<wxDialog> m_pWnd;
    wxWeakRef<wxWindow> m_pMainWnd;
    wxGauge* m_polarBar = nullptr;
    wxGauge* m_partBar = nullptr;
    wxStaticText* m_status = nullptr;
};

// Modal. Each of the four buttons ends it with its answer; Escape and the close box continue the
// run as it is (no answer is no change).
class CDialInterventoUtente : public CDialogShim {
public:
    enum : int {
        kIdText = 1021,
        kIdContinueIncrease = 1263,
        kIdStopOnce = 1264,
        kIdStopAlways = 1266,
        kIdContinue = 1267,
    };

    explicit CDialInterventoUtente(wxWindow* parent);

    PolarIntervention m_answer;  // continue, ask again, same time-outs until a button says else

private:
    void Answer(int stop, int askAgain, int increase);
};

// The windows the runner uses; installed once by the program.
class CWxPolarRunUi : public CPolarRunUi {
public:
    void ShowProgress(int* stopFlag) override;
    void CloseProgress() override;
    void SetPolarProgress(int percent, const std::string& text) override;
    void SetSweepProgress(int percent) override;
    bool Pump() override;
    PolarIntervention AskIntervention() override;
    bool AskFasterSettings() override;

    CDialElaborazionePolari* Progress() const { return m_progress.get(); }

private:
    std::unique_ptr<CDialElaborazionePolari> m_progress;
    int m_polarPercent = 0;
    int m_sweepPercent = 0;
    std::string m_text;
};
void InstallPolarRunWindows();

}  // namespace velmora
