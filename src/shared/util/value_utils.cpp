#include "shared/util/value_utils.h"

#include "platform/text_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velmora {

char GetDecimalSeparator()
{
    char text[32];
    int n = std::snprintf(text, sizeof text, "%.2f", 1.0);
    return n >= 3 ? text[n - 3] : '.';
}

namespace {

struct Token {
    enum Kind { Number, Word, Separator };
    explicit Token(Kind k) : kind(k) {}
    Kind kind;
    int value = 0;   // Number
    int digits = 0;  // Number
    std::string word;  // Word, lower case
    char separator = 0;  // Separator: '/', '-', '.', ','
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Numbers, words and separators; blanks only part them. A "." right after a word marks an
// abbreviation and is dropped.
bool Tokenize(std::string_view text, std::vector<Token>& tokens)
{
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (IsBlank(c)) {
            ++i;
        } else if (IsDigit(c)) {
            Token t(Token::Number);
            while (i < text.size() && IsDigit(text[i])) {
                if (t.digits >= 4)
                    return false;  // no part of a date has more than four digits
                t.value = t.value * 10 + (text[i] - '0');
                ++t.digits;
                ++i;
            }
            tokens.push_back(t);
        } else if (IsLetter(c)) {
            Token t(Token::Word);
            while (i < text.size() && IsLetter(text[i]))
                t.word += static_cast<char>(text[i++] | 0x20);
            if (i < text.size() && text[i] == '.')
                ++i;
            tokens.push_back(t);
        } else if (c == '/' || c == '-' || c == '.' || c == ',') {
            Token t(Token::Separator);
            t.separator = c;
            tokens.push_back(t);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// 1 .. 12 for an English month name or its abbreviation, 0 for any other word.
int MonthOfName(const std::string& word)
{
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    for (int m = 0; m < 12; ++m) {
        if (word == names[m] || (word.size() == 3 && std::strncmp(names[m], word.c_str(), 3) == 0))
            return m + 1;
    }
    return word == "sept" ? 9 : 0;
}

bool IsWeekdayName(const std::string& word)
{
    static const char* const names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (const char* n : names)
        if (word == n || (word.size() == 3 && std::strncmp(n, word.c_str(), 3) == 0))
            return true;
    return false;
}

int FullYear(const Token& t)
{
    if (t.digits <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

bool LeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

CUsDate Checked(int year, int month, int day)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    CUsDate d;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return d;
    int last = days[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
    if (day > last)
        return d;
    d.valid = true;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

bool Is(const Token& t, Token::Kind k)
{
    return t.kind == k;
}

}  // namespace

CUsDate ParseUsDate(std::string_view text)
{
    std::vector<Token> t;
    if (!Tokenize(text, t))
        return {};
    // A leading weekday name and its comma.
    if (!t.empty() && Is(t[0], Token::Word) && IsWeekdayName(t[0].word)) {
        t.erase(t.begin());
        if (!t.empty() && Is(t[0], Token::Separator) && t[0].separator == ',')
            t.erase(t.begin());
    }

    // Numeric: N s N s N with the same separator, one of / - .
    if (t.size() == 5 && Is(t[0], Token::Number) && Is(t[1], Token::Separator) && Is(t[2], Token::Number) &&
        Is(t[3], Token::Separator) && Is(t[4], Token::Number) && t[1].separator == t[3].separator &&
        t[1].separator != ',') {
        if (t[0].digits == 4)
            return Checked(t[0].value, t[2].value, t[4].value);
        return Checked(FullYear(t[4]), t[0].value, t[2].value);
    }

    // Forms with a month name: the separators between the three parts are free (blanks, commas,
    // dashes), but there are three parts only.
    std::vector<Token> parts;
    for (const Token& k : t) {
        if (Is(k, Token::Separator)) {
            if (k.separator == '/')
                return {};
            continue;
        }
        parts.push_back(k);
    }
    if (parts.size() != 3 || !Is(parts[2], Token::Number))
        return {};
    if (Is(parts[0], Token::Word) && Is(parts[1], Token::Number)) {
        int month = MonthOfName(parts[0].word);
        return month ? Checked(FullYear(parts[2]), month, parts[1].value) : CUsDate{};
    }
    if (Is(parts[0], Token::Number) && Is(parts[1], Token::Word)) {
        int month = MonthOfName(parts[1].word);
        return month ? Checked(FullYear(parts[2]), month, parts[0].value) : CUsDate{};
    }
    return {};
}

std::string VariantToString(const VariantValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return "0.0";
}

double RoundToStep(double value, double step, bool upward)
{
    double e = 0.999 * step;
    if (value < 0)
        e = -e;
    const double addend = 0.999 * e;
    // std::trunc keeps the whole range of a double: a value of more than 2^31 steps rounds as
    // a small one does.
    if (step > 1e-8) {
        if ((upward && value > 0) || (!upward && value < 0))
            value += addend;
        const double perUnit = 1.0 / step;
        return std::trunc(value * perUnit) / perUnit;
    }
    if (upward)
        value += addend;
    return std::trunc(value);
}

double RoundOutward(double value, double step)
{
    return RoundToStep(value, step, value >= 0);
}

}  // namespace velmora
