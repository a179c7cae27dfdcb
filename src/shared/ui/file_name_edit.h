// Edit field for a name that will become a file name: typed characters from 128 up and
// * : \ | . " < > / ? are refused with a beep. No keyboard stepping.
// The field is an ordinary text control that the object attaches to, as dialogs attach these
// behaviours to the fields of their layout; Create makes a new control and attaches to it. The
// object must stay alive while the control is shown (a dialog keeps it as a member).
#pragma once

#include <wx/textctrl.h>

namespace velmora {

class CFileNameEdit : public wxEvtHandler {
public:
    CFileNameEdit();
    void Attach(wxTextCtrl* ctrl);
    wxTextCtrl* Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = wxString(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    wxTextCtrl* GetCtrl() const { return m_pCtrl; }


protected:
    // The sound of a refused character.
    virtual void Beep();

private:
    wxTextCtrl* m_pCtrl = nullptr;
    void OnChar(wxKeyEvent& event);
};

}  // namespace velmora
