/*
 * Turns a measured length or angle into the text pieces of a dimension, then works out how much
 * room they take. FormatTextBlock sends the value down the linear or the angular path, where it is
 * scaled and rounded, the tolerance mode decides which pieces get a number, and FormatDimNumber or
 * FormatDimAngle prints each one. Numbers are built with a point and get the style's separator
 * only after zeros are trimmed and carries are found, because some carries are found by reading
 * the printed text back. Sizes depend on the finished texts, so MeasureTextBlock has to run after
 * the formatting.
 */
#include "drawing/database/dim_format.h"

#include "drawing/database/text_entity.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

constexpr int kMaxPrecision = 20;
// Fractions finer than 1/256 are not drawn; 2^decimals would overflow long before 31.
constexpr int kMaxFractionBits = 8;
// Above this a value has no inches or seconds worth showing, and its integer part may not fit.
constexpr double kLargestSplit = 1e15;

// Prints once into the small buffer, which also yields the full length, and prints again at the
// exact size only when the text did not fit. The first pass uses up args, hence the copy for the
// second. The long path is a real one: 1e300 in fixed form has more than 300 digits. A formatting
// error gives an empty text.
std::string Printf(const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        // One byte more than the text, since vsnprintf also writes a terminator; the resize after
        // it takes that byte off again.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, copy);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    return out;
}

int Precision(int decimals)
{
    return std::clamp(decimals, 0, kMaxPrecision);
}

std::string Fixed(double v, int decimals)
{
    return Printf("%.*f", Precision(decimals), v);
}

// 0.50 becomes .50, and a text made of zeros alone becomes empty.
void StripLeadingZeros(std::string& t)
{
    t.erase(0, t.find_first_not_of('0') == std::string::npos ? t.size() : t.find_first_not_of('0'));
}

// The flag says whether there are decimals to shorten. With it 2.50 becomes 2.5 and 2.00 becomes
// 2, the point going once nothing follows it; without it only a point at the very end is removed.
void StripTrailingZeros(std::string& t, bool zeros)
{
    if (zeros)
        while (!t.empty() && t.back() == '0')
            t.pop_back();
    if (!t.empty() && t.back() == '.')
        t.pop_back();
}

// Leading and trailing zero suppression of a fixed-form text.
void TrimFixed(std::string& t, int decimals, std::uint8_t zeroLeading, std::uint8_t zeroTrailing)
{
    if (zeroLeading)
        StripLeadingZeros(t);
    // Without decimals the zeros at the end belong to the whole number, and 100 must not turn into
    // 1.
    if (zeroTrailing)
        StripTrailingZeros(t, decimals > 0);
}

int FractionDenominator(int decimals)
{
    // Here decimals counts halvings, not digits: 3 gives eighths, and 8 or more gives 256ths. Zero
    // or less gives 1, which rounds the value to a whole number.
    return 1 << std::clamp(decimals, 0, kMaxFractionBits);
}

// The fraction's numerator over d, carried into `whole` when it rounds up to d; then reduced.
void SplitFraction(double rest, int& d, int& k, long& whole)
{
    // Rounds to the nearest part. A rest of 0.375 in eighths gives 3.49999 and so 3. A rest of
    // 0.97 gives 8.25999, which is 8 of 8, so k drops to 0 and the whole grows by one.
    k = static_cast<int>(rest * d + 0.49999);
    if (k >= d) {
        k -= d;
        ++whole;
    }
    // The test for k above 0 is what lets the loop end, as zero would stay even for ever. Because
    // d starts as a power of two, halving both until k is odd reduces the fraction fully: 4/8 goes
    // to 2/4 and then to 1/2.
    if (k > 0)
        while (k % 2 == 0) {
            k /= 2;
            d /= 2;
        }
}

std::string FractionText(int k, int d)
{
    return k > 0 ? Printf("%i/%i", k, d) : std::string();
}

}  // namespace

double RoundDimValue(double value, double step)
{
    // Written as a negated test so that a step that is no number also returns the value unrounded.
    if (!(step >= 1e-7))
        return value;
    // 7.3 at a step of 0.25 is 29.2 steps, 29.699999 after the addition and 29 once cut, so the
    // result is 7.25. An exact half goes down: 7.375 is 29.5 steps and gives 7.25 too.
    const double q = std::trunc(value / step + 0.499999);
    return step * q;
}

void ApplyDecimalSeparator(char separator, std::string& text)
{
    if (separator != '.')
        std::replace(text.begin(), text.end(), '.', separator);
}

void FormatDimNumber(double value, std::int16_t format, std::int16_t decimals, char separator,
                     std::uint8_t zeroLeading, std::uint8_t zeroTrailing, std::uint8_t zeroFeet,
                     std::uint8_t zeroInches, std::string& out)
{
    if (format < 0 || format > 4)
        return;
    // Formats that split a value into feet, inches or a whole part cannot split what is no
    // number or too large for one: those show in decimal form.
    if (format >= 2 && !(std::fabs(value) < kLargestSplit))
        format = 1;
    switch (format) {
    case 0: {
        std::string t = Printf("%.*e", Precision(decimals), value);
        if (zeroLeading)
            StripLeadingZeros(t);
        if (zeroTrailing) {
            // The exponent is set aside while the zeros go, or e+10 would lose its own: 1.50e+10
            // has to become 1.5e+10. The search needs the small e, so the change to a capital must
            // come after it.
            const std::size_t e = t.find('e');
            std::string mantissa = t.substr(0, e), exponent = e == std::string::npos ? std::string() : t.substr(e);
            // A mantissa of a single character has no decimals, and stripping it would leave
            // nothing of a lone 0.
            if (mantissa.size() > 1)
                StripTrailingZeros(mantissa, true);
            t = mantissa + exponent;
        }
        std::replace(t.begin(), t.end(), 'e', 'E');
        ApplyDecimalSeparator(separator, t);
        out = t;
        break;
    }
    case 1: {
        std::string t = Fixed(value, decimals);
        TrimFixed(t, decimals, zeroLeading, zeroTrailing);
        ApplyDecimalSeparator(separator, t);
        out = t;
        break;
    }
    case 2: {
        // Whole inches are split off first, then divided into feet: 30.5 has 30 whole inches, thus
        // 2 feet and 6 + 0.5 inches, shown with two decimals as 2'-6.50".
        const long n = static_cast<long>(std::trunc(value));
        long feet = n / 12;
        double inches = static_cast<double>(n % 12) + (value - static_cast<double>(n));
        std::string inchText = Fixed(inches, decimals);
        // 11.999 inches shown as 12.00 are a foot more.
        if (value >= 0.0 && std::strtod(inchText.c_str(), nullptr) >= 12.0) {
            ++feet;
            // 23.999 with two decimals starts as 1 foot and 11.999 inches, which print as 12.00.
            // The feet become 2, and the inches, now -0.001, are held at 0 so that no minus sign
            // shows.
            inches = std::max(0.0, inches - 12.0);
            inchText = Fixed(inches, decimals);
        }
        const std::string feetText = (zeroFeet && feet == 0) ? std::string() : Printf("%li'", feet);
        // Inches smaller than one unit of the last decimal place count as none; with two decimals
        // that is anything under 0.01.
        if (zeroInches && std::fabs(inches) < std::pow(10.0, -Precision(decimals)))
            inchText.clear();
        else
            TrimFixed(inchText, decimals, zeroLeading, zeroTrailing);
        std::string t = feetText;
        // The dash stands only between two pieces that are both there, so 24 shows as 2' alone
        // when zero inches are dropped.
        if (!inchText.empty()) {
            if (!feetText.empty())
                t += '-';
            t += inchText + '"';
        }
        ApplyDecimalSeparator(separator, t);
        out = t;
        break;
    }
    case 3: {
        const long n = static_cast<long>(std::trunc(value));
        long feet = n / 12;
        long inches = n % 12;
        int d = FractionDenominator(decimals), k = 0;
        // 30.375 in eighths gives 2 feet, 6 inches and 3/8, shown as 2'-6 3/8". For 23.99 the
        // fraction rounds up to a whole and lifts 11 inches to 12, which the test below turns into
        // a second foot.
        SplitFraction(value - static_cast<double>(n), d, k, inches);
        if (inches >= 12) {
            inches -= 12;
            ++feet;
        }
        const std::string feetText = (zeroFeet && feet == 0) ? std::string() : Printf("%li'", feet);
        // The blank after the inches is what parts them from the fraction; nothing is put between
        // the two below.
        const std::string inchText = (zeroInches && inches == 0) ? std::string() : Printf("%li ", inches);
        const std::string fraction = FractionText(k, d);
        std::string t = feetText;
        if (!feetText.empty() && (!inchText.empty() || !fraction.empty()))
            t += '-';
        t += inchText + fraction;
        if (!inchText.empty() || !fraction.empty())
            t += '"';
        out = t;
        break;
    }
    case 4: {
        long n = static_cast<long>(std::trunc(value));
        int d = FractionDenominator(decimals), k = 0;
        // The whole number itself takes the carry here: 2.75 in quarters is 2 3/4, while 2.99
        // becomes 3 with no fraction left. With leading zeros suppressed, 0.5 shows as 1/2.
        SplitFraction(value - static_cast<double>(n), d, k, n);
        const std::string whole = (zeroLeading && n == 0) ? std::string() : Printf("%li ", n);
        out = whole + FractionText(k, d);
        break;
    }
    default:
        break;
    }
}

void FormatDimAngle(double radians, std::int16_t format, std::int16_t decimals, char separator,
                    std::uint8_t zeroLeading, std::uint8_t zeroTrailing, std::string& out)
{
    out.clear();
    const auto decimalForm = [&](double v, const char* unit) {
        std::string t = Fixed(v, decimals);
        TrimFixed(t, decimals, zeroLeading, zeroTrailing);
        t += unit;
        ApplyDecimalSeparator(separator, t);
        out = t;
    };
    // A whole degree turned to radians and back may land a hair short of itself, and cutting
    // 44.99999999999999 would show 44 degrees and 59 minutes for 45. Moving the value 1e-9 away
    // from zero prevents that. Format 3 shows the radians as given and does without it.
    const auto biased = [](double v) { return v + (v > 0.0 ? 1e-9 : -1e-9); };
    switch (format) {
    case 0:
        decimalForm(biased(radians * 57.29577951308232), "\xB0");
        break;
    case 1: {
        const double x = biased(radians * 57.29577951308232);
        // The negated test also sends a value that is no number to the decimal form, which needs
        // no whole part.
        if (!(std::fabs(x) < kLargestSplit)) {
            decimalForm(x, "\xB0");
            break;
        }
        long deg = static_cast<long>(std::trunc(x));
        const double m = (x - static_cast<double>(deg)) * 60.0;
        int minutes = static_cast<int>(std::trunc(m));
        double seconds = (m - minutes) * 60.0;
        std::string secondText;
        // The decimals choose how far the angle is broken down: 0 shows degrees, 1 or 2 add
        // minutes, 3 or 4 add whole seconds, and from 5 on the seconds get decimals. For 6, p is 2
        // and w is 5, so 7.5 seconds print as 07.50, padded to two digits before the point.
        if (decimals > 2) {
            const int d = std::max<int>(decimals, 4);
            const int p = std::min(std::max(d - 4, 0), kMaxPrecision);
            const int w = std::min(d - 2 + (d > 4 ? 1 : 0), kMaxPrecision + 3);
            // Seconds that round to 60 are the next minute, 60 minutes the next degree.
            if (x >= 0.0 && std::strtod(Fixed(seconds, p).c_str(), nullptr) >= 60.0) {
                // 12.9999 degrees hold 59 minutes and about 59.64 seconds, which print as 60
                // without decimals. The seconds go to 0, the minutes reach 60 and go to 0 as well,
                // and the degrees become 13.
                seconds = 0.0;
                if (++minutes >= 60) {
                    minutes = 0;
                    ++deg;
                }
            }
            secondText = zeroLeading ? Printf("%.*f", p, seconds) : Printf("%0*.*f", w, p, seconds);
            if (zeroTrailing) {
                // Seconds without decimals keep their zeros, or 10 would shrink to 1. Only a
                // single 0 is then dropped, which takes suppressed leading zeros too, since the
                // padded form leaves 00.
                StripTrailingZeros(secondText, d > 4);
                if (secondText == "0")
                    secondText.clear();
            }
            if (!secondText.empty()) {
                secondText += '"';
                ApplyDecimalSeparator(separator, secondText);
            }
        }
        std::string t = (zeroLeading && deg == 0) ? std::string() : Printf("%li\xB0", deg);
        if (decimals > 0) {
            if (zeroTrailing) {
                // Zero minutes stay when seconds follow, so 12 degrees and 5 seconds show as
                // 12°0'5".
                if (minutes != 0 || !secondText.empty())
                    t += Printf("%i'", minutes);
            } else {
                t += Printf("%2.2i'", minutes);
            }
        }
        out = t + secondText;
        break;
    }
    case 2:
        decimalForm(biased(radians * 63.66197723675813), "g");
        break;
    case 3:
        decimalForm(radians, "r");
        break;
    default:
        break;
    }
}

namespace {

// The primary or alternate value with its tolerances, by the linear tolerance mode.
struct CLinearNumbers {
    // FormatLinearText and FormatAltText fill these fields by position, so their order must not
    // change on its own. Main and Tol share the format and the separator, while tolerances have
    // their own decimals and the second set of four zero flags.
    std::int16_t format, decimals, tolDecimals;
    char separator;
    std::uint8_t zl, zt, zf, zi;
    std::uint8_t tzl, tzt, tzf, tzi;

    std::string Main(double v) const
    {
        // A format outside 0..4 leaves t as it began, so the result is an empty text.
        std::string t;
        FormatDimNumber(v, format, decimals, separator, zl, zt, zf, zi, t);
        return t;
    }
    std::string Tol(double v) const
    {
        std::string t;
        FormatDimNumber(v, format, tolDecimals, separator, tzl, tzt, tzf, tzi, t);
        return t;
    }
};

void LinearByMode(int mode, const CLinearNumbers& f, double v, double step, double up, double down,
                  std::string& main, std::string& upper, std::string& lower)
{
    // The three texts must come in empty, as each mode writes only its own. For 10 with tolerances
    // 0.2 and 0.1, in decimal form with two decimals, mode 1 gives 10.00 and ±0.20, mode 2 gives
    // 10.00, +0.20 and -0.10, and mode 3 gives just the limits 10.20 and 9.90. Limits are rounded
    // to the step after the tolerance is applied; tolerances shown by themselves are not.
    switch (mode) {
    case 0: case 4:
        main = f.Main(RoundDimValue(v, step));
        break;
    case 1:
        main = f.Main(RoundDimValue(v, step));
        upper = " \xB1" + f.Tol(up);
        break;
    case 2:
        main = f.Main(RoundDimValue(v, step));
        upper = " +" + f.Tol(up);
        lower = " -" + f.Tol(down);
        break;
    case 3:
        upper = f.Tol(RoundDimValue(v + up, step));
        lower = f.Tol(RoundDimValue(v - down, step));
        break;
    default:
        break;
    }
}

// Empties the three texts; an override becomes the main text and ends the formatting (false).
bool BeginTexts(const std::string& override, std::string& main, std::string& upper, std::string& lower)
{
    main = override;
    upper.clear();
    lower.clear();
    return override.empty();
}

}  // namespace

void FormatLinearText(const CDimStyle& s, const std::string& override, double value, std::string& main,
                      std::string& upper, std::string& lower, std::string& suffix)
{
    if (!BeginTexts(override, main, upper, lower))
        return;
    const CLinearNumbers f { s.m_nUnitFormat, s.m_nDecimals, s.m_nTolDecimals, s.m_cDecimalSeparator,
                             s.m_bZeroLeading, s.m_bZeroTrailing, s.m_bZeroFeet, s.m_bZeroInches,
                             s.m_bTolZeroLeading, s.m_bTolZeroTrailing, s.m_bTolZeroFeet, s.m_bTolZeroInches };
    // The scale is applied before the rounding, so the step counts in the units shown. The
    // tolerances are not scaled and are taken to be in those units already.
    LinearByMode(s.m_nToleranceMode, f, value * s.m_dLinearScale, s.m_dRoundOff, s.m_dTolUpper, s.m_dTolLower, main,
                 upper, lower);
    main = s.m_strPrefix + s.m_strSymbolBefore + main + s.m_strSymbolAfter;
    suffix = s.m_strSuffix;
}

void FormatAltText(const CDimStyle& s, const std::string& override, double value, std::string& main,
                   std::string& upper, std::string& lower, std::string& suffix)
{
    main.clear();
    upper.clear();
    lower.clear();
    if (!override.empty() || !s.m_bAltUnits)
        return;
    const CLinearNumbers f { s.m_nAltUnitFormat, s.m_nAltDecimals, s.m_nAltTolDecimals, s.m_cDecimalSeparator,
                             s.m_bAltZeroLeading, s.m_bAltZeroTrailing, s.m_bAltZeroFeet, s.m_bAltZeroInches,
                             s.m_bAltTolZeroLeading, s.m_bAltTolZeroTrailing, s.m_bAltTolZeroFeet,
                             s.m_bAltTolZeroInches };
    // Value and tolerances both take the alternate factor: at 25.4, 2 with a tolerance of 0.1
    // becomes 50.8 with 2.54. The alternate rounding step is used as it stands.
    LinearByMode(s.m_nToleranceMode, f, value * s.m_dLinearScale * s.m_dAltFactor, s.m_dAltRoundOff,
                 s.m_dTolUpper * s.m_dAltFactor, s.m_dTolLower * s.m_dAltFactor, main, upper, lower);
    // The bracket opens in the main piece and closes in the suffix, so it spans the tolerances as
    // well.
    main = "[" + s.m_strAltPrefix + main;
    suffix = s.m_strAltSuffix + "]";
    if (s.m_nAltPlacement == 0)
        main = "  " + main;
}

void FormatAngularText(const CDimStyle& s, const std::string& override, double radians, std::string& main,
                       std::string& upper, std::string& lower, std::string& suffix)
{
    if (!BeginTexts(override, main, upper, lower))
        return;
    const double a = RoundDimValue(radians, s.m_dRoundOff);
    const auto angle = [&s](double v) {
        std::string t;
        FormatDimAngle(v, s.m_nAngleFormat, s.m_nAngleDecimals, s.m_cDecimalSeparator, s.m_bAngleZeroLeading,
                       s.m_bAngleZeroTrailing, t);
        return t;
    };
    const auto tol = [&s](double v) {
        std::string t;
        FormatDimAngle(v, s.m_nAngleFormat, s.m_nTolDecimals, s.m_cDecimalSeparator, s.m_bTolZeroLeading,
                       s.m_bTolZeroTrailing, t);
        return t;
    };
    // The mode numbers differ from those in LinearByMode, although both read the same style field:
    // plus-minus is 2 here and 1 there, separate tolerances are 3 and not 2, limits are 4 and not
    // 3.
    switch (s.m_nToleranceMode) {
    case 0: case 1:
        main = angle(a);
        break;
    case 2:
        main = angle(a);
        upper = "\xB1" + tol(s.m_dTolUpper);
        break;
    case 3:
        main = angle(a);
        upper = "+" + tol(s.m_dTolUpper);
        lower = "-" + tol(s.m_dTolLower);
        break;
    case 4:
        upper = tol(a + s.m_dTolUpper);
        lower = tol(a - s.m_dTolLower);
        break;
    default:
        break;
    }
    main = s.m_strPrefix + main;
    suffix = s.m_strSuffix;
}

void FormatTextBlock(const CDimStyle& s, const std::string& override, double value, bool linear, CDimTextBlock& b)
{
    // A reused block may hold old texts, and the calls below do not write every piece: an override
    // leaves the suffixes alone, and an angle does not reach the alternate four.
    for (auto& t : b.texts)
        t.clear();
    if (linear) {
        FormatLinearText(s, override, value, b.texts[0], b.texts[1], b.texts[2], b.texts[3]);
        FormatAltText(s, override, value, b.texts[4], b.texts[5], b.texts[6], b.texts[7]);
    } else {
        FormatAngularText(s, override, value, b.texts[0], b.texts[1], b.texts[2], b.texts[3]);
    }
}

void BuildTextBlock(const CDimStyle& s, const std::string& override, double value, bool linear, CDimTextBlock& b)
{
    FormatTextBlock(s, override, value, linear, b);
    MeasureTextBlock(s, b);
}

void MeasureTextBlock(const CDimStyle& s, CDimTextBlock& b)
{
    const double h = static_cast<double>(s.m_fOverallScale) * s.m_fTextHeight;
    for (int i = 0; i < 8; ++i) {
        b.widths[i] = b.heights[i] = 0.0;
        if (b.texts[i].empty())
            continue;
        const bool tolerance = i == 1 || i == 2 || i == 5 || i == 6;
        const double k = tolerance ? s.m_fTolHeightFactor : 1.0;
        const CDeviceSizeD size = MeasureText(s.m_TextStyle, b.texts[i], h, nullptr);
        b.widths[i] = s.m_TextStyle.m_fWidthFactor * size.cx * k;
        b.heights[i] = size.cy * k;
        // A size that is no finite number counts as zero both ways, so that it cannot spread into
        // the totals.
        if (!std::isfinite(b.widths[i]) || !std::isfinite(b.heights[i]))
            b.widths[i] = b.heights[i] = 0.0;
    }
    const double* w = b.widths;
    const double* hh = b.heights;
    // The two tolerances are stacked: their heights add up, but only the wider one counts for the
    // width. A main text 20 by 5, a suffix 4 wide and tolerances 6 and 8 wide, each 3 high, make
    // 20 + 4 + 8 = 32 wide and 6 high. Placement 1 gives the alternate part a row of its own, so
    // the wider row counts and the heights add; otherwise the widths add and the primary part
    // alone sets the height.
    if (s.m_nAltPlacement == 1) {
        b.widths[8] = std::max(w[0] + w[3] + std::max(w[1], w[2]), w[4] + w[7] + std::max(w[5], w[6]));
        b.heights[8] = std::max(hh[1] + hh[2], hh[0]) + std::max(hh[4], hh[5] + hh[6]);
    } else {
        b.widths[8] = w[0] + w[3] + std::max(w[1], w[2]) + w[4] + w[7] + std::max(w[5], w[6]);
        b.heights[8] = std::max(hh[1] + hh[2], hh[0]);
    }
}

}  // namespace velmora
