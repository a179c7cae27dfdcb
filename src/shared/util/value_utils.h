// Small value helpers shared by the whole program: the decimal separator, US dates, grid cell
// values as text, and rounding to a step.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velmora {

// The decimal separator of the C library's current numeric locale: the character before the
// last two digits of 1.0 formatted with "%.2f". The program keeps LC_NUMERIC at "C", where it
// is the full stop.
char GetDecimalSeparator();

// A calendar date; `valid` is false for a text that is not a date.
struct CUsDate {
    bool valid = false;
    int year = 0;   // 100 .. 9999
    int month = 0;  // 1 .. 12
    int day = 0;    // 1 .. last day of the month
};

// Parses a date written the US English way, whatever the user's locale. Accepted (blanks around
// the text and between parts allowed, names in any case):
//   month/day/year, also with "-" or "." in place of "/":   12/31/2024, 2-29-2024, 7.4.1976
//   year/month/day when the year comes first with four digits:   2024-12-31, 2024/1/5
//   month name (full, or its first three letters, with or without a final "."), day, year, the
//   parts apart by blanks, commas or "-":   December 31, 2024; Dec 31 2024; Sept. 3, 1999
//   day, month name, year:   31 December 2024; 31-Dec-2024
// each optionally after a weekday name and a comma ("Tuesday, December 31, 2024"). A year of
// one or two digits is 2000-2029 for 0-29 and 1930-1999 for 30-99. The date must exist
// (2/30/2024 is not valid); day-first numeric dates (31/12/2024) are not accepted, nor is
// anything after the date.
CUsDate ParseUsDate(std::string_view text);

// A grid cell's value: empty, text or a number.
using VariantValue = std::variant<std::monostate, std::string, double>;

// The text of a value holding a string; any other value gives "0.0".
std::string VariantToString(const VariantValue& value);

// Rounds `value` to a multiple of `step`: up (toward +infinity) when `upward`, else down, except
// that a value less than about 0.002 steps past a multiple in the rounding direction stays at
// that multiple: RoundToStep(7.2, 5, true) = 10, RoundToStep(7.2, 5, false) = 5,
// RoundToStep(-7.2, 5, false) = -10. A step of 1e-8 or less truncates to a whole number.
// No range limit: values of any size round exactly as small ones do.
double RoundToStep(double value, double step, bool upward);

// Rounds away from zero to a multiple of `step`, with the same tolerance:
// RoundOutward(2.3, 0.5) = 2.5, RoundOutward(2.0005, 0.5) = 2.0, RoundOutward(-2.6, 0.5) = -3.0.
double RoundOutward(double value, double step);

}  // namespace velmora
