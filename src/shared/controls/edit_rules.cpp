/*
 * Decides which characters may be typed into an edit field, steps the field's value on a key
 * press, and turns text into numbers and back. The functions keep no state and work from their
 * arguments alone, except the separator lookup, which asks the C library. The real-number filter
 * takes that separator as an argument and adds it to what the whole-number filter accepts.
 */
#include "shared/controls/edit_rules.h"

#include "platform/text_format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

constexpr double kZeroBand = 0.0001;
constexpr double kPageFraction = 0.1;
constexpr double kPageFloor = 2.5;
constexpr double kArrowFraction = 0.01;
constexpr double kArrowFloor = 0.5;

bool IsControl(int ch) { return ch >= 0 && ch < 32; }
bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool IntEditAccepts(int ch)
{
    return IsControl(ch) || IsDigit(ch) || ch == '-';
}

bool RealEditAccepts(int ch, char decimalSeparator)
{
    // The cast matters where char is signed: a separator byte of 128 or more would be negative and
    // could not match a character code.
    return IntEditAccepts(ch) || ch == static_cast<unsigned char>(decimalSeparator);
}

bool FileNameEditAccepts(int ch)
{
    if (ch < 0 || ch >= 128)
        return false;
    switch (ch) {
    case '*': case ':': case '\\': case '|': case '.': case '"': case '<': case '>': case '/': case '?':
        return false;
    default:
        return true;
    }
}

char RuntimeDecimalSeparator()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 0.0);
    return buf[1];
}

long StepIntValue(long value, StepKey key)
{
    // Wrapping past the range of long would be undefined; stop at the ends instead.
    auto add = [](long v, long d) {
        if (d > 0 && v > LONG_MAX - d)
            return LONG_MAX;
        if (d < 0 && v < LONG_MIN - d)
            return LONG_MIN;
        return v + d;
    };
    switch (key) {
    case StepKey::PageUp: return add(value, 10);
    case StepKey::PageDown: return add(value, -10);
    case StepKey::Up: return add(value, 1);
    case StepKey::Down: return add(value, -1);
    case StepKey::None: break;
    }
    return value;
}

double StepRealValue(double value, StepKey key)
{
    // This must come first, because None would otherwise count as a downward step below.
    if (key == StepKey::None)
        return value;
    const bool up = key == StepKey::PageUp || key == StepKey::Up;
    if (std::fabs(value) < kZeroBand)
        return up ? 1.0 : -1.0;
    const bool page = key == StepKey::PageUp || key == StepKey::PageDown;
    // From 40 a page is max(4, 2.5), giving 44 or 36; from 10 the floor wins, giving 12.5 or 7.5.
    const double step = page ? std::fmax(value * kPageFraction, kPageFloor)
                             : std::fmax(value * kArrowFraction, kArrowFloor);
    return up ? value + step : value - step;
}

long ParseLeadingLong(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const int d = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, since signed overflow is undefined. With a 64-bit long,
            // 922337203685477580 still takes a 7 but saturates on an 8.
            if (value > (LONG_MAX - d) / 10)
                return LONG_MAX;
            value = value * 10 + d;
        } else {
            // Negative numbers are built downwards from zero, because LONG_MIN has no positive
            // counterpart in a long.
            if (value < (LONG_MIN + d) / 10)
                return LONG_MIN;
            value = value * 10 - d;
        }
    }
    return value;
}

std::string FormatDecimals(double value, int decimals)
{
    if (decimals < 0)
        return StrFormat("%lf", value);
    return StrFormat("%.*lf", decimals, value);
}

}  // namespace velmora
