// Edit field for real numbers: takes only digits, '-', the decimal separator (the full stop:
// the programs run in the "C" numeric locale) and control characters as they are typed, and
// steps its value with Page Up / Page Down (the larger of 10 % and 2.5) and the arrows (the
// larger of 1 % and 0.5), showing the result with two decimals.
// The field is an ordinary text control that the object attaches to, as dialogs attach these
// behaviours to the fields of their layout; Create makes a new control and attaches to it. The
// object must stay alive while the control is shown (a dialog keeps it as a member).
#pragma once

#include <wx/textctrl.h>

namespace velmora {

class CRealEdit : public wxEvtHandler {
public:
    CRealEdit();
    void Attach(wxTextCtrl* ctrl);
    wxTextCtrl* Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = wxString(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    wxTextCtrl* GetCtrl() const { return m_pCtrl; }


    // The leading number of the text, 0 when there is none; while the text is still the one
    // SetValue showed, exactly the value it was given.
    double GetValue() const;
    // The value with `decimals` places ("%.<decimals>lf").
    void SetValue(double value, int decimals);

    char DecimalSeparator() const { return m_cSeparator; }

protected:
    void OnChar(wxKeyEvent& event);

private:
    wxTextCtrl* m_pCtrl = nullptr;
    void OnKeyDown(wxKeyEvent& event);
    char m_cSeparator;
    wxString m_shownText;
    double m_shownValue = 0;
    bool m_hasShown = false;
};

}  // namespace velmora
