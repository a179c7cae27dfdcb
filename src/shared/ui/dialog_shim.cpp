/*
 * Gives dialogs one way to end: the OK and Cancel buttons, Escape and the close box all lead to
 * the virtual OnOK or OnCancel, which a derived class may override. The base versions finish in
 * EndDialog, for modal and modeless use alike.
 */
#include "shared/ui/dialog_shim.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace velmora {

CDialogShim::CDialogShim(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style)
{
    // Escape is handled here, not by the toolkit's emulation (which falls back to OK).
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &CDialogShim::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogShim::OnClose, this);
}

void CDialogShim::EndDialog(int result)
{
    m_nResult = result;
    SetReturnCode(result);
    // EndModal is valid only while a modal loop runs; a modeless dialog is hidden, not destroyed.
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

void CDialogShim::OnOK()
{
    // A failed check or transfer leaves the dialog open.
    if (Validate() && TransferDataFromWindow())
        EndDialog(wxID_OK);
}

void CDialogShim::OnCancel()
{
    EndDialog(wxID_CANCEL);
}

wxSizer* CDialogShim::CreateOkCancelRow(const wxString& ok, const wxString& cancel)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* okButton = new wxButton(this, wxID_OK, ok);
    okButton->SetDefault();
    row->Add(okButton, 0, wxALL, 5);
    // An empty label leaves the button out, but Escape still reaches OnCancel.
    if (!cancel.empty())
        row->Add(new wxButton(this, wxID_CANCEL, cancel), 0, wxALL, 5);
    return row;
}

void CDialogShim::FinishLayout(wxSizer* top)
{
    SetSizerAndFit(top);
    CentreOnParent();
}

void CDialogShim::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        OnCancel();
        return;
    }
    // Without this, other keys would never reach the controls.
    event.Skip();
}

void CDialogShim::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    // Vetoed first, so that OnCancel alone decides whether the dialog ends.
    event.Veto();
    OnCancel();
}

}  // namespace velmora
