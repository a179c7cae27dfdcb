// Edit boxes that give back exactly the value they were filled with while the user leaves their
// text alone: a length shown in inches with three decimals, confirmed unchanged, stays the
// millimetres it was. A changed text is read as typed. Plus the small layout helpers the rib
// add-on dialogs share.
#pragma once

#include "panels/shown_number.h"
#include "shared/ui/length_edit.h"
#include "shared/ui/real_edit.h"

#include <string>

class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxWindow;

namespace velmora {

class CExactLengthEdit : public CLengthEdit {
public:
    // Fills the box with a length (mm) in the display unit.
    void Show(double mm);
    // Millimetres: the value shown when the text is unchanged.
    double Read() const;

private:
    CShownNumber m_shown;
};

class CExactRealEdit : public CRealEdit {
public:
    void Show(double value, int decimals = 2);
    double Read() const;

private:
    CShownNumber m_shown;
};

namespace ribui {

wxString U8(const std::string& s);
// A text box of that id.
wxTextCtrl* Field(wxWindow* parent, int id, int width = 70);
// A label, a field and, when given, a unit label, in one row.
wxSizer* Row(wxWindow* parent, const std::string& label, wxWindow* field, wxWindow* unit = nullptr);
// The display unit's abbreviation in a static of that id.
wxStaticText* UnitLabel(wxWindow* parent, int id);
// The program's display unit ("mm" when none was made).
const class CDialUnitaMisura& Unit();

}  // namespace ribui
}  // namespace velmora
