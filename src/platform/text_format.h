// printf-style formatting and number parsing that do not depend on the user's locale.
//
// Files, settings, SQL text, DXF and G-code always carry a decimal point. The toolkit sets the
// user's locale at start; ForceNumericCLocale() puts LC_NUMERIC back to "C" and the formatting
// here then writes what the formats say. The parsers never look at the locale at all.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace velmora {

// Sets LC_NUMERIC to "C" for the whole process. Call after the toolkit has initialised.
void ForceNumericCLocale();

// vsnprintf into a std::string (any length).
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* format, va_list args);

// "%.<decimals>f" without the locale: std::to_chars never writes a decimal comma and gives the
// same correctly rounded digits as the C library.
std::string FormatFixed(double value, int decimals);

// The leading real number of a text as the C library's atof reads it in the "C" locale:
// blanks skipped, optional sign, digits, point, exponent; 0 when the text does not begin with a
// number ("inf" and "nan" are not numbers here; a value beyond the double range gives +-HUGE_VAL). `consumed`, when given, receives the number of characters used (0 for none).
double ParseLeadingDouble(std::string_view text, size_t* consumed = nullptr);

// The leading integer of a text (blanks, optional sign, decimal digits), saturated to the int
// range; 0 when the text does not begin with one.
int ParseLeadingInt(std::string_view text, size_t* consumed = nullptr);

// True when the whole text (blanks around allowed) is one real number; the value goes to `out`.
bool ParseWholeDouble(std::string_view text, double& out);

// Case-insensitive comparison of ASCII letters (the INI files and the archive compare names so).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);
std::string TrimBlanks(std::string_view text);

}  // namespace velmora
