/*
 * Formats numbers and text and parses them back by fixed ASCII rules. ForceNumericCLocale settles
 * the decimal point for the printf path, StrFormat through StrFormatV, while FormatFixed and the
 * parsers use to_chars, from_chars or a digit loop and need no locale call first. Both
 * ParseLeading functions skip blanks, take a sign, read a number and report how far they got;
 * ParseWholeDouble builds on that count to refuse trailing text. Format and parse failures come
 * back as an empty string, zero or false.
 */
#include "platform/text_format.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velmora {

void ForceNumericCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

std::string StrFormatV(const char* format, va_list args)
{
    // The first vsnprintf uses up the argument list it is given, so it gets a copy and args stays
    // fresh for the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // n leaves out the terminator: 255 characters just fit in the 256 bytes, while 256 were cut
    // short and need the second pass.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    // One byte more than n, because vsnprintf would otherwise drop the last character to make room
    // for its terminator; the resize takes that byte off again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = StrFormatV(format, args);
    va_end(args);
    return s;
}

std::string FormatFixed(double value, int decimals)
{
    char buf[400];  // the largest double has 309 integer digits
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // Reached when the digits do not fit, for instance with 400 decimals; the result is then
    // empty, not cut short.
    if (res.ec != std::errc())
        return std::string();
    return std::string(buf, res.ptr);
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double ParseLeadingDouble(std::string_view text, size_t* consumed)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no '+' and no leading blanks; it reads digits, point and exponent and
    // also "inf" and "nan", as strtod does.
    double value = 0.0;
    // The sign is already taken, so from_chars sees a bare number; in "+-5" the next character is
    // the '-', which the test below refuses.
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Only digits or a point start a number: "inf" and "nan", which from_chars would take, are
    // no numbers in any file of ours and would spread through every computation.
    if (first == last || !(IsDigit(*first) || *first == '.')) {
        if (consumed)
            *consumed = 0;
        return 0.0;
    }
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument || res.ptr == first) {
        if (consumed)
            *consumed = 0;
        return 0.0;
    }
    // Out of range: from_chars leaves the value untouched; strtod gives +-HUGE_VAL or 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Decide by the exponent's sign whether it overflowed or underflowed.
        std::string_view digits(first, static_cast<size_t>(res.ptr - first));
        size_t e = digits.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    // Counted from the start of text, blanks and sign included: "  -2.5mm" gives 6.
    if (consumed)
        *consumed = static_cast<size_t>(res.ptr - text.data());
    return negative ? -value : value;
}

int ParseLeadingInt(std::string_view text, size_t* consumed)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t digitsStart = i;
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Digits past the range are still counted but no longer added, so value cannot overflow:
        // 99999999999 stops at 9999999999, is saturated to INT_MAX and reports 11 characters.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digitsStart) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    if (consumed)
        *consumed = i;
    // Negated before the range checks, so that -2147483648 comes through exactly as INT_MIN.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool ParseWholeDouble(std::string_view text, double& out)
{
    size_t used = 0;
    double v = ParseLeadingDouble(text, &used);
    if (used == 0)
        return false;
    for (size_t i = used; i < text.size(); ++i)
        if (!IsBlank(text[i]))
            return false;
    // Written on success alone, so a default the caller put in out survives a refused text.
    out = v;
    return true;
}

namespace {
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        c = LowerAscii(c);
    return s;
}

std::string TrimBlanks(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace velmora
