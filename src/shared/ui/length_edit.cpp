/*
 * Keeps a length in millimetres behind a text field that shows the user's unit. SetValue converts
 * and formats the length and remembers both text and value; GetValue returns the remembered value
 * while the text is unchanged and otherwise parses and converts it. Keyboard steps go through the
 * same pair, so they act on millimetres.
 */
#include "shared/ui/length_edit.h"

#include "platform/text_format.h"
#include "shared/ui/edit_keys.h"
#include "shared/settings/unita_misura.h"

namespace velmora {

namespace {

// Until the application has made the units holder, lengths are millimetres.
int UnitCode() { return g_pUnitaMisura ? g_pUnitaMisura->GetCode() : -1; }
double ToMm(double v) { return g_pUnitaMisura ? g_pUnitaMisura->ToMm(v) : v; }
double FromMm(double v) { return g_pUnitaMisura ? g_pUnitaMisura->FromMm(v) : v; }
std::string FormatFromMm(double v) { return g_pUnitaMisura ? g_pUnitaMisura->FormatFromMm(v) : FormatDecimals(v, 2); }

}  // namespace

CLengthEdit::CLengthEdit() : m_cSeparator(RuntimeDecimalSeparator()) {}

void CLengthEdit::Attach(wxTextCtrl* ctrl)
{
    m_pCtrl = ctrl;
    ctrl->Bind(wxEVT_CHAR, &CLengthEdit::OnChar, this);
    ctrl->Bind(wxEVT_KEY_DOWN, &CLengthEdit::OnKeyDown, this);
}

wxTextCtrl* CLengthEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Attach(new wxTextCtrl(parent, id, value, pos, size, style));
    return m_pCtrl;
}

double CLengthEdit::GetValue(bool raw) const
{
    const wxString text = m_pCtrl->GetValue();
    // A unit change also makes the remembered value stale: "10.00" shown in millimetres and then
    // read under inches is parsed anew and gives 254 mm. Raw readings involve no unit, so they
    // skip that test.
    if (m_hasShown && raw == m_shownRaw && text == m_shownText && (raw || m_shownUnit == UnitCode()))
        return m_shownValue;
    const double v = ParseLeadingDouble(text.utf8_string());
    return raw ? v : ToMm(v);
}

void CLengthEdit::SetValue(double value, int decimals, bool raw)
{
    std::string text;
    // Zero decimals gives two places in raw mode but a whole number in converted mode; only a
    // negative count there selects the unit's own format.
    if (raw)
        text = FormatDecimals(value, decimals < 1 ? 2 : decimals);
    else if (decimals >= 0)
        text = FormatDecimals(FromMm(value), decimals);
    else
        text = FormatFromMm(value);
    // Recorded before the text changes: the change handlers read the value back at once.
    m_shownText = wxString::FromUTF8(text);
    m_shownValue = value;
    m_shownRaw = raw;
    m_shownUnit = UnitCode();
    m_hasShown = true;
    m_pCtrl->SetValue(m_shownText);
}

void CLengthEdit::OnChar(wxKeyEvent& event)
{
    const int c = TypedCharacter(event);
    if (c < 0 || RealEditAccepts(c, m_cSeparator))
        event.Skip();
}

void CLengthEdit::OnKeyDown(wxKeyEvent& event)
{
    const StepKey key = StepKeyOf(event);
    if (key == StepKey::None) {
        event.Skip();
        return;
    }
    SetValue(StepRealValue(GetValue(false), key), -1, false);
}

}  // namespace velmora
