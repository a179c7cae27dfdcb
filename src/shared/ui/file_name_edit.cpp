/*
 * Lets through or refuses each character typed into an attached text control, by the rule of
 * FileNameEditAccepts.
 */
#include "shared/ui/file_name_edit.h"

#include "shared/controls/edit_rules.h"
#include "shared/ui/edit_keys.h"

#include <wx/utils.h>

namespace velmora {

CFileNameEdit::CFileNameEdit() = default;

void CFileNameEdit::Attach(wxTextCtrl* ctrl)
{
    m_pCtrl = ctrl;
    ctrl->Bind(wxEVT_CHAR, &CFileNameEdit::OnChar, this);
}

wxTextCtrl* CFileNameEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Attach(new wxTextCtrl(parent, id, value, pos, size, style));
    return m_pCtrl;
}

void CFileNameEdit::Beep()
{
    wxBell();
}

void CFileNameEdit::OnChar(wxKeyEvent& event)
{
    const int c = TypedCharacter(event);
    if (c < 0 || FileNameEditAccepts(c)) {
        // Skipping hands the key on to the control, which inserts it; a refused one stops here and
        // leaves the text unchanged.
        event.Skip();
        return;
    }
    Beep();
}

}  // namespace velmora
