// The base of the program's dialogs: the OK and Cancel wiring, Escape and the close box, and
// the centring on the parent, written once.
//
// - The button with id wxID_OK (and Enter on the default button) calls OnOK(): by default the
//   validators check and transfer the values, then the dialog ends with wxID_OK.
// - The button with id wxID_CANCEL, Escape and the close box all call OnCancel(): by default
//   the dialog ends with wxID_CANCEL. A dialog that must not be cancelled overrides it.
// - FinishLayout() fits the dialog to its sizer and centres it on its parent.
// A modal dialog ends its modal loop; a modeless one is hidden, as the old dialogs were.
#pragma once

#include <wx/dialog.h>

class wxSizer;

namespace velmora {

class CDialogShim : public wxDialog {
public:
    CDialogShim(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

    // Ends the dialog with a result (EndModal when modal, Hide otherwise).
    void EndDialog(int result);
    int GetResult() const { return m_nResult; }

protected:
    virtual void OnOK();
    virtual void OnCancel();

    // A row with the confirm and cancel buttons ("&Conferma", "&Annulla" unless given).
    wxSizer* CreateOkCancelRow(const wxString& ok = wxString::FromUTF8("&Conferma"),
                               const wxString& cancel = wxString::FromUTF8("&Annulla"));
    void FinishLayout(wxSizer* top);

private:
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    int m_nResult = wxID_NONE;
};

}  // namespace velmora
