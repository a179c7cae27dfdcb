// The loading progress window: a bar and a percentage that a reader's progress reports move
// (the DXF reader while a drawing loads, through SetPos). It cannot be dismissed by the user:
// Enter, Escape, its "Esci" button and the close box do nothing; its owner destroys it.
// While it exists the owner's top-level window is disabled, so no second command can start.
#pragma once

#include <type_traits>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>

class wxGauge;
class wxStaticText;

namespace velmora {

class CProgressDlg {
public:
    // Caption from the string table; 0 gives 62876 "Caricamento in corso...".
    explicit CProgressDlg(unsigned captionId = 0);
    ~CProgressDlg();
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Disables the parent's top-level window (when enabled) and shows the window. False (and the
    // owner enabled again) when the window could not be made.
    bool Create(wxWindow* parent);
    void SetRange(int lower, int upper);
    // Lets waiting events through, moves the bar and updates the percentage.
    void SetPos(int pos);
    // A progress report for a reader that knows nothing of windows.
    std::function<void(int)> Reporter() { return [this](int pos) { SetPos(pos); }; }
    // Enables the owner again (when this disabled it) and destroys the window.
    void DestroyWindow();

    wxDialog* GetWindow() const { return m_pWnd.get(); }
    wxString GetPercentText() const;

private:
    void UpdatePercent(int pos);

    unsigned m_nCaptionId;
    int m_nLower = 0, m_nUpper = 100, m_nStep = 10;
    bool m_bOwnerDisabled = false;
    wxWeakRef<wxWindow> m_pOwner;
    wxWeakRef<wxDialog> m_pWnd;
    wxGauge* m_progress = nullptr;
    wxStaticText* m_stPercent = nullptr;
};

}  // namespace velmora
