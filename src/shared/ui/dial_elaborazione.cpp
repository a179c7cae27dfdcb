/*
 * Shows the progress of a computation that runs in the caller's own loop, in a modeless window.
 * STOP only raises the caller's flag, so the loop must pump messages for the click to arrive and
 * then test the flag itself. Hiding the window ends nothing: Close gives the main window back and
 * destroys the dialog.
 */
#include "shared/ui/dial_elaborazione.h"

#include "platform/string_table.h"
#include "shared/ui/message_pump.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

CDialElaborazione::CDialElaborazione(int* stop, wxWindow* /*parent*/, int captionId, int textId) : m_pStop(stop)
{
    if (m_pStop)
        *m_pStop = 0;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // A main window that is already disabled belongs to someone else and is left alone. A second
    // object made while the first is open thus does not enable it in its own Close.
    if (main && main->IsEnabled()) {
        main->Disable();
        m_bMainDisabled = true;
        m_pMainWnd = main;
    }
    // No parent of its own: it stays usable while the main window is disabled.
    auto* dlg = new wxDialog(nullptr, wxID_ANY, wxString::FromUTF8("Elaborazione in corso...."), wxDefaultPosition,
                             wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP);
    // The weak reference becomes null when the window is destroyed. The child pointers below are
    // valid only while it is set, so the methods check it first.
    m_pWnd = dlg;
    m_stText = new wxStaticText(dlg, 1021, wxString::FromUTF8("Stato di avanzamento elaborazione:"));
    m_progress = new wxGauge(dlg, 1173, 100, wxDefaultPosition, wxSize(300, -1));
    auto* stopButton = new wxButton(dlg, wxID_OK, wxString::FromUTF8("STOP"));
    stopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    dlg->SetEscapeId(wxID_CANCEL);
    dlg->Bind(wxEVT_CHAR_HOOK, [dlg](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dlg->Hide();
        else
            e.Skip();
    });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [dlg](wxCloseEvent& e) {
        if (e.CanVeto()) {
            e.Veto();
            dlg->Hide();
        } else {
            e.Skip();
        }
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_stText, 0, wxEXPAND | wxALL, 8);
    top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(stopButton, 0, wxALIGN_CENTRE | wxALL, 8);
    dlg->SetSizerAndFit(top);
    if (captionId > 0)
        dlg->SetTitle(wxString::FromUTF8(LoadString(captionId)));
    if (textId > 0)
        m_stText->SetLabel(wxString::FromUTF8(LoadString(textId)));
    dlg->CentreOnScreen();
    dlg->Show();
}

CDialElaborazione::~CDialElaborazione()
{
    Close();
}

void CDialElaborazione::OnOK()
{
    if (m_pStop)
        *m_pStop = 1;
    if (m_pWnd)
        m_pWnd->Hide();
}

void CDialElaborazione::SetProgress(long long done, long long total)
{
    if (!m_pWnd)
        return;
    // Multiplied before dividing to keep the whole percent: 1 of 3 gives 100 / 3 = 33, while 1 / 3
    // first would give 0. 5 of 4 gives 125, clamped to 100.
    long long pos = total > 0 ? done * 100 / total : 0;
    pos = pos < 0 ? 0 : pos > 100 ? 100 : pos;
    m_progress->SetValue(static_cast<int>(pos));
}

int CDialElaborazione::GetProgress() const
{
    return m_pWnd ? m_progress->GetValue() : -1;
}

bool CDialElaborazione::PumpMessages()
{
    return velmora::PumpMessages();
}

void CDialElaborazione::Close()
{
    if (!m_pWnd)
        return;
    // Enabled before the dialog goes, so that the main window can take the focus back.
    if (m_bMainDisabled) {
        if (m_pMainWnd)
            m_pMainWnd->Enable();
        m_bMainDisabled = false;
    }
    wxDialog* dlg = m_pWnd.get();
    // Cleared first, so that a second Close, such as the destructor's, returns at once.
    m_pWnd = nullptr;
    dlg->Destroy();
}

}  // namespace velmora
