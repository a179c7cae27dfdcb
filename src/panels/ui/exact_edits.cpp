/*
 * Remembers, beside each number shown, the text the box made of it, so that Read can tell an
 * untouched box from an edited one. Show therefore has to come before Read. The ribui helpers
 * build the labelled rows around such boxes and supply the unit that lengths are read in.
 */
#include "panels/ui/exact_edits.h"

#include "shared/settings/unita_misura.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

void CExactLengthEdit::Show(double mm)
{
    SetValue(mm);
    // Taken from the control after SetValue, so it carries the box's own rounding and unit.
    m_shown = {mm, GetCtrl()->GetValue().utf8_string()};
}

double CExactLengthEdit::Read() const
{
    const std::string text = GetCtrl()->GetValue().utf8_string();
    if (text == m_shown.text)
        return m_shown.value;
    return m_shown.Read(text, &ribui::Unit());
}

void CExactRealEdit::Show(double value, int decimals)
{
    SetValue(value, decimals);
    m_shown = {value, GetCtrl()->GetValue().utf8_string()};
}

double CExactRealEdit::Read() const
{
    return m_shown.Read(GetCtrl()->GetValue().utf8_string());
}

namespace ribui {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

wxSizer* Row(wxWindow* parent, const std::string& label, wxWindow* field, wxWindow* unit)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (!label.empty())
        row->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
    if (unit)
        row->Add(unit, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    return row;
}

const CDialUnitaMisura& Unit()
{
    // Used while the global pointer is null; being static, it outlives the reference returned.
    static const CDialUnitaMisura millimetres;
    return g_pUnitaMisura ? *g_pUnitaMisura : millimetres;
}

wxStaticText* UnitLabel(wxWindow* parent, int id)
{
    return new wxStaticText(parent, id, U8(Unit().GetUnitAbbrev()));
}

}  // namespace ribui
}  // namespace velmora
