// A number shown in an edit box or a grid cell, and the exact value behind the text.
//
// A length held in millimetres is shown in the user's unit with two or three decimals; reading
// that text back would turn 8 mm into 8.001 mm in inches, and every further confirmation would
// move it again. A value the user did not touch is therefore taken back exactly: only a text that
// differs from the one shown is read as typed.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class CDialUnitaMisura;

// A number typed by the user: the comma is taken as the decimal point (the program's numbers
// always use the point), the leading number is read; a text that is no number, or a number
// beyond the range of doubles, reads as 0.
double ReadTypedNumber(std::string_view text);

struct CShownNumber {
    double value = 0;  // exact value (millimetres for lengths)
    std::string text;  // the text it is shown as

    // Shows a length in the display unit's format.
    static CShownNumber Length(double mm, const CDialUnitaMisura& unit);
    // Shows a plain number with "%.<decimals>f".
    static CShownNumber Plain(double value, int decimals);

    // The value of `typed`: exactly `value` when it is still the shown text; otherwise the typed
    // number (converted from the display unit to millimetres when `unit` is given).
    double Read(std::string_view typed, const CDialUnitaMisura* unit = nullptr) const;
};

}  // namespace velmora
