// Edit field for a length: typed in the user's unit (millimetres or inches, g_pUnitaMisura),
// held by the program in millimetres. Typing is filtered as in CRealEdit; the keyboard steps
// the value in millimetres (the larger of 10 % and 2.5 mm, or of 1 % and 0.5 mm), whatever the
// unit shown, and shows the result in the unit's format ("%.2lf" mm, "%.3lf" in).
// The field is an ordinary text control that the object attaches to, as dialogs attach these
// behaviours to the fields of their layout; Create makes a new control and attaches to it. The
// object must stay alive while the control is shown (a dialog keeps it as a member).
#pragma once

#include <wx/textctrl.h>

namespace velmora {

class CLengthEdit : public wxEvtHandler {
public:
    CLengthEdit();
    void Attach(wxTextCtrl* ctrl);
    wxTextCtrl* Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = wxString(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    wxTextCtrl* GetCtrl() const { return m_pCtrl; }


    // The text as millimetres; with raw, the number as typed. While the text is still the one
    // SetValue showed, the value it was given comes back exactly: a length the user did not touch
    // never drifts by the rounding of its display (8 mm shown as 0.315 in stays 8 mm).
    double GetValue(bool raw = false) const;
    // raw: shown as given, with `decimals` places (2 when below 1). Otherwise converted from
    // millimetres and shown with `decimals` places, or by the unit's format when negative.
    void SetValue(double value, int decimals = -1, bool raw = false);

private:
    wxTextCtrl* m_pCtrl = nullptr;
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    char m_cSeparator;
    wxString m_shownText;
    double m_shownValue = 0;
    bool m_shownRaw = false;
    int m_shownUnit = -1;  // the display unit it was shown in: another unit reads the text anew
    bool m_hasShown = false;
};

}  // namespace velmora
