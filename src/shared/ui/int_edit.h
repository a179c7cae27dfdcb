// Edit field for whole numbers: takes only digits, '-' and control characters as they are
// typed, and steps its value with Page Up / Page Down (by 10) and the up / down arrows (by 1).
// Pasted text and text set by the program are not filtered; the value is then the leading
// number of the text (0 when there is none).
// The field is an ordinary text control that the object attaches to, as dialogs attach these
// behaviours to the fields of their layout; Create makes a new control and attaches to it. The
// object must stay alive while the control is shown (a dialog keeps it as a member).
#pragma once

#include <wx/textctrl.h>

namespace velmora {

class CIntEdit : public wxEvtHandler {
public:
    CIntEdit();
    void Attach(wxTextCtrl* ctrl);
    wxTextCtrl* Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = wxString(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    wxTextCtrl* GetCtrl() const { return m_pCtrl; }


    // The accessors work on any text field, whatever its class.
    static int GetInt(const wxTextCtrl& edit);
    static long GetLong(const wxTextCtrl& edit);
    static void SetInt(wxTextCtrl& edit, int n);
    static void SetLong(wxTextCtrl& edit, long n);
    int GetInt() const { return GetInt(*m_pCtrl); }
    long GetLong() const { return GetLong(*m_pCtrl); }
    void SetInt(int n) { SetInt(*m_pCtrl, n); }
    void SetLong(long n) { SetLong(*m_pCtrl, n); }

private:
    wxTextCtrl* m_pCtrl = nullptr;
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

}  // namespace velmora
