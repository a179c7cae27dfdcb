/*
 * Turns an ordinary text control into a whole number field by binding two handlers to it: one
 * drops unwanted characters, the other reads, steps and rewrites the value.
 */
#include "shared/ui/int_edit.h"

#include "platform/text_format.h"
#include "shared/ui/edit_keys.h"

#include <climits>

namespace velmora {

CIntEdit::CIntEdit() = default;

void CIntEdit::Attach(wxTextCtrl* ctrl)
{
    m_pCtrl = ctrl;
    ctrl->Bind(wxEVT_CHAR, &CIntEdit::OnChar, this);
    ctrl->Bind(wxEVT_KEY_DOWN, &CIntEdit::OnKeyDown, this);
}

wxTextCtrl* CIntEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Attach(new wxTextCtrl(parent, id, value, pos, size, style));
    return m_pCtrl;
}

int CIntEdit::GetInt(const wxTextCtrl& edit)
{
    const long v = GetLong(edit);
    // Where long is 64 bits, a typed 3000000000 is held at INT_MAX, 2147483647, instead of being
    // cut to another number by the cast.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

long CIntEdit::GetLong(const wxTextCtrl& edit)
{
    return ParseLeadingLong(edit.GetValue().utf8_string());
}

void CIntEdit::SetInt(wxTextCtrl& edit, int n)
{
    edit.SetValue(wxString::FromUTF8(StrFormat("%i", n)));
}

void CIntEdit::SetLong(wxTextCtrl& edit, long n)
{
    edit.SetValue(wxString::FromUTF8(StrFormat("%li", n)));
}

void CIntEdit::OnChar(wxKeyEvent& event)
{
    const int c = TypedCharacter(event);
    if (c < 0 || IntEditAccepts(c))
        event.Skip();
}

void CIntEdit::OnKeyDown(wxKeyEvent& event)
{
    const StepKey key = StepKeyOf(event);
    if (key == StepKey::None) {
        event.Skip();
        return;
    }
    // The step key is not skipped, so the control does not also move its caret.
    SetLong(*m_pCtrl, StepIntValue(GetLong(*m_pCtrl), key));
}

}  // namespace velmora
