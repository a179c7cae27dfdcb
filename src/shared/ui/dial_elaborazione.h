// The "Elaborazione in corso...." window of a computation that the user may interrupt: a status
// text, a bar and a STOP button that sets the caller's stop flag.
//
// Calling order: construct with the address of a local int (set to 0 here); in the loop call
// SetProgress, then PumpMessages (stop when it returns false: the program is quitting), then
// test the int (stop when it is 1); Close or destroy at the end. The application's main window
// is disabled from construction until Close, so that no second command can start. Escape and
// the close box hide the window without setting the flag.
#pragma once

#include <type_traits>

#include <wx/dialog.h>
#include <wx/weakref.h>

class wxButton;
class wxGauge;
class wxStaticText;

namespace velmora {

class CDialElaborazione {
public:
    CDialElaborazione(int* stop, wxWindow* parent = nullptr, int captionId = 0, int textId = 0);
    ~CDialElaborazione();
    CDialElaborazione(const CDialElaborazione&) = delete;
    CDialElaborazione& operator=(const CDialElaborazione&) = delete;

    // done x 100 / total, clamped to 0..100; a total of 0 or less shows 0.
    void SetProgress(long long done, long long total);
    static bool PumpMessages();
    void Close();

    wxDialog* GetWindow() const { return m_pWnd.get(); }
    int GetProgress() const;

private:
    void OnOK();

    int* m_pStop;
    wxWeakRef<wxDialog> m_pWnd;
    wxWeakRef<wxWindow> m_pMainWnd;
    bool m_bMainDisabled = false;
    wxStaticText* m_stText = nullptr;
    wxGauge* m_progress = nullptr;
};

}  // namespace velmora
