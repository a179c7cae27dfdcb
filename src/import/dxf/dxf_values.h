// Numbers of DXF value lines, read in the "C" format whatever the locale, as atoi and atof read
// them: leading blanks and a sign are taken, the number ends at the first other character, and a
// line without a number reads 0.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

inline const char* DxfSkipBlanks(const char* s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    return s;
}

inline int DxfParseInt(const char* s)
{
    s = DxfSkipBlanks(s);
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    std::int64_t v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v < (std::int64_t(1) << 40))
            v = v * 10 + (*s - '0');
        ++s;
    }
    if (negative)
        v = -v;
    // Beyond the range of an int the value saturates rather than wraps.
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline double DxfParseDouble(const char* s)
{
    s = DxfSkipBlanks(s);
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    const char* end = s;
    while (*end)
        ++end;
    double v = 0.0;
    const auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow reads as the largest finite value, underflow as 0.
        v = 0.0;
        for (const char* p = s; p < r.ptr; ++p)
            if (*p == 'e' || *p == 'E') {
                if (p[1] != '-')
                    v = std::numeric_limits<double>::max();
                break;
            }
    } else if (r.ec != std::errc()) {
        v = 0.0;
    }
    // A coordinate never becomes infinite or not-a-number from a file ("inf" and "nan" are text).
    if (!std::isfinite(v))
        v = 0.0;
    return negative ? -v : v;
}

}  // namespace velmora
