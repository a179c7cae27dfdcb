// The typing and stepping rules of the program's filtered edit fields, kept apart from the
// window classes so that they can be checked without a display.
//
// Typing: each field accepts a fixed set of characters (control characters, below 32, always
// pass, so that Backspace, Tab and Enter keep working); characters from 128 up never pass.
// Only typing is filtered: text set by the program or pasted is read as it stands.
//
// Stepping: Page Up, Page Down and the up and down arrows change the value in place.
// - Whole numbers step by 10 (pages) and 1 (arrows), without bounds.
// - Real numbers step by the larger of 10 % of the value and 2.5 (pages) or of 1 % and 0.5
//   (arrows). The larger is taken on the signed product, so a negative value always steps by
//   2.5 or 0.5. A value below 0.0001 in magnitude jumps to 1 (up) or -1 (down).
// - Length fields step the value in millimetres, whatever unit the field shows it in.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

enum class StepKey { None, PageUp, PageDown, Up, Down };

// Characters a whole-number field takes: digits, '-', control characters.
bool IntEditAccepts(int ch);
// Characters a real or length field takes: digits, '-', the decimal separator, control characters.
bool RealEditAccepts(int ch, char decimalSeparator);
// Characters a file-name field takes: below 128, except * : \ | . " < > / ?
bool FileNameEditAccepts(int ch);

// The decimal separator the real fields use: the second character of 0.0 formatted "%.2f" by
// the C library (a full stop, since the programs run in the "C" numeric locale).
char RuntimeDecimalSeparator();

long StepIntValue(long value, StepKey key);
double StepRealValue(double value, StepKey key);

// The leading whole number of a text as atol reads it (blanks skipped, optional sign, digits;
// 0 when the text does not start with one), saturated to the range of long.
long ParseLeadingLong(std::string_view text);

// "%.<decimals>lf" of a value with a decimal point; a negative count of decimals is used as
// the C library uses it (the default six places).
std::string FormatDecimals(double value, int decimals);

}  // namespace velmora
