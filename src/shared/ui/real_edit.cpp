/*
 * Turns an existing text control into a number field by binding handlers to it. SetValue stores
 * the shown text beside the exact number, and GetValue returns that number for as long as the text
 * is unchanged. The step keys read through GetValue and write through SetValue. Attach or Create
 * must run before the value is read or set.
 */
#include "shared/ui/real_edit.h"

#include "platform/text_format.h"
#include "shared/ui/edit_keys.h"

namespace velmora {

CRealEdit::CRealEdit() : m_cSeparator(RuntimeDecimalSeparator()) {}

void CRealEdit::Attach(wxTextCtrl* ctrl)
{
    m_pCtrl = ctrl;
    ctrl->Bind(wxEVT_CHAR, &CRealEdit::OnChar, this);
    ctrl->Bind(wxEVT_KEY_DOWN, &CRealEdit::OnKeyDown, this);
}

wxTextCtrl* CRealEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Attach(new wxTextCtrl(parent, id, value, pos, size, style));
    return m_pCtrl;
}

double CRealEdit::GetValue() const
{
    const wxString text = m_pCtrl->GetValue();
    // After SetValue(1.23456, 2) the field shows 1.23 but this returns 1.23456, so reading back
    // loses no digits until the text differs.
    if (m_hasShown && text == m_shownText)
        return m_shownValue;
    return ParseLeadingDouble(text.utf8_string());
}

void CRealEdit::SetValue(double value, int decimals)
{
    // Recorded before the text changes: the change handlers read the value back at once.
    m_shownText = wxString::FromUTF8(FormatDecimals(value, decimals));
    m_shownValue = value;
    m_hasShown = true;
    m_pCtrl->SetValue(m_shownText);
}

void CRealEdit::OnChar(wxKeyEvent& event)
{
    const int c = TypedCharacter(event);
    // Skip passes the key on to the control; a refused character is swallowed because the event
    // ends here.
    if (c < 0 || RealEditAccepts(c, m_cSeparator))
        event.Skip();
}

void CRealEdit::OnKeyDown(wxKeyEvent& event)
{
    const StepKey key = StepKeyOf(event);
    if (key == StepKey::None) {
        event.Skip();
        return;
    }
    SetValue(StepRealValue(GetValue(), key), 2);
}

}  // namespace velmora
