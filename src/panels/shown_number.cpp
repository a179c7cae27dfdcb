/*
 * Turns numbers into the text shown for them and back, handing out the stored value when the text
 * returns unchanged and parsing it otherwise.
 */
#include "panels/shown_number.h"

#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <cmath>

namespace velmora {

double ReadTypedNumber(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c == ',')
            c = '.';
    const double v = ParseLeadingDouble(s);
    return std::isfinite(v) ? v : 0.0;
}

CShownNumber CShownNumber::Length(double mm, const CDialUnitaMisura& unit)
{
    return {mm, unit.FormatFromMm(mm)};
}

CShownNumber CShownNumber::Plain(double value, int decimals)
{
    return {value, FormatFixed(value, decimals)};
}

double CShownNumber::Read(std::string_view typed, const CDialUnitaMisura* unit) const
{
    if (typed == text)
        return value;
    const double v = ReadTypedNumber(typed);
    if (!unit)
        return v;
    const double mm = unit->ToMm(v);
    // Converting a finite number can still overflow, so the result is tested again and falls back
    // to 0.
    return std::isfinite(mm) ? mm : 0.0;
}

}  // namespace velmora
