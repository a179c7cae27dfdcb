// Dimension values as texts: rounding, the number and angle formats with their zero
// suppression, the carries of rounded fractions, seconds and minutes, the tolerance and
// alternate texts, and the measured text block.
#include "database_test_support.h"
#include "drawing/database/dim_format.h"
#include "drawing/database/text_dim_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace velmora {
namespace {

// Checks the text layer of dimensions from the bottom up: first single numbers and angles, then
// the main, tolerance and suffix strings composed from them by a style, and last the measured
// block that holds those strings with their sizes. The Number and Angle helpers narrow plain ints
// to the argument types of the formatters and prefill the output, so a call that writes nothing is
// visible. Style tests often change one CDimStyle step by step, so later checks depend on the
// settings made before them.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kDeg = std::numbers::pi / 180.0;

// Zero flags of 1 suppress: zl the leading zero, zt the trailing ones, zf a zero feet part and zi
// a zero inches part. By default feet and inches are suppressed and the decimal zeros are kept.
// The separator comes last here but fourth in FormatDimNumber.
std::string Number(double v, int format, int decimals, int zl = 0, int zt = 0, int zf = 1, int zi = 1, char sep = '.')
{
    std::string out = "untouched";
    FormatDimNumber(v, static_cast<std::int16_t>(format), static_cast<std::int16_t>(decimals), sep,
                    static_cast<std::uint8_t>(zl), static_cast<std::uint8_t>(zt), static_cast<std::uint8_t>(zf),
                    static_cast<std::uint8_t>(zi), out);
    return out;
}

// Takes degrees for readable cases and converts them, since FormatDimAngle works in radians.
std::string Angle(double degrees, int format, int decimals, int zl = 0, int zt = 0, char sep = '.')
{
    std::string out = "untouched";
    FormatDimAngle(degrees * kDeg, static_cast<std::int16_t>(format), static_cast<std::int16_t>(decimals), sep,
                   static_cast<std::uint8_t>(zl), static_cast<std::uint8_t>(zt), out);
    return out;
}

TEST(DimFormat, RoundingToAStep)
{
    // The value is counted in steps and the count rounded: 2.346 / 0.01 is 234.6, so 235 steps
    // give 2.35.
    EXPECT_DOUBLE_EQ(RoundDimValue(2.346, 0.01), 2.35);
    EXPECT_DOUBLE_EQ(RoundDimValue(2.3449, 0.01), 2.34);
    // A step of zero means no rounding, so it must not be divided by.
    EXPECT_DOUBLE_EQ(RoundDimValue(2.3449, 0.0), 2.3449);
    EXPECT_DOUBLE_EQ(RoundDimValue(2.3449, 1e-8), 2.3449);
    // 7.2 is 14.4 half steps and goes down to 14, while 7.3 is 14.6 and goes up to 15.
    EXPECT_DOUBLE_EQ(RoundDimValue(7.2, 0.5), 7.0);
    EXPECT_DOUBLE_EQ(RoundDimValue(7.3, 0.5), 7.5);
    // NaN compares unequal to itself, so it needs isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(RoundDimValue(std::nan(""), 0.1)));
}

TEST(DimFormat, DecimalTextsArePrintfsWithTheSamePrecision)
{
    const double values[] = { 0.0, 0.5, 1.0, 2.346, 12.345678, 100.0, 0.000123, 98765.4321, -3.75, 1e-7, 0.045 };
    for (double v : values)
        for (int decimals = 0; decimals <= 8; ++decimals) {
            char fixed[64], exponent[64];
            std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
            std::snprintf(exponent, sizeof exponent, "%.*e", decimals, v);
            // printf writes a small e in the exponent and the dimension text a capital one; the
            // rest of the text must agree character for character.
            std::string e = exponent;
            for (char& c : e)
                if (c == 'e')
                    c = 'E';
            EXPECT_EQ(Number(v, 1, decimals, 0, 0), fixed) << v << " " << decimals;
            EXPECT_EQ(Number(v, 0, decimals, 0, 0), e) << v << " " << decimals;
            // The separator replaces the point and nothing else.
            std::string comma = fixed;
            for (char& c : comma)
                if (c == '.')
                    c = ',';
            EXPECT_EQ(Number(v, 1, decimals, 0, 0, 1, 1, ','), comma);
        }
    // Both values are under 12 inches, so with zero feet suppressed the text is just the inches
    // and their mark.
    for (double v : { 1.5, 10.25 }) {
        char engineering[64];
        std::snprintf(engineering, sizeof engineering, "%.3f\"", v);
        EXPECT_EQ(Number(v, 2, 3), engineering) << v;
    }
}

TEST(DimFormat, ZeroSuppression)
{
    EXPECT_EQ(Number(0.5, 1, 2, 1, 1), ".5");
    // With its trailing zeros gone the point has nothing after it and goes too, so 1.00 becomes 1.
    EXPECT_EQ(Number(1.0, 1, 2, 1, 1), "1");
    // Without decimals there is no fraction to trim, so the zero of 10 must survive the
    // suppression.
    EXPECT_EQ(Number(10.0, 1, 0, 0, 1), "10");
    EXPECT_EQ(Number(0.5, 1, 2, 0, 1), "0.5");
    EXPECT_EQ(Number(0.5, 1, 2, 1, 0), ".50");
    // Zeros are trimmed from the mantissa alone: 1.500E+03 loses two zeros, and the exponent keeps
    // its two digits.
    EXPECT_EQ(Number(1500.0, 0, 3, 0, 1), "1.5E+03");
    EXPECT_EQ(Number(2.0, 0, 2, 0, 1), "2E+00");
    // A format outside 0..4 leaves the output alone.
    EXPECT_EQ(Number(1.0, 5, 2), "untouched");
    EXPECT_EQ(Number(1.0, -1, 2), "untouched");
}

TEST(DimFormat, FeetAndInches)
{
    // 30.75 inches is 2 feet and 6.75 inches. Decimals act as a power of two for fractions, so 2
    // means quarters and 0.75 is 3/4.
    EXPECT_EQ(Number(30.75, 3, 2), "2'-6 3/4\"");
    // With no inches left, the dash goes together with the zero.
    EXPECT_EQ(Number(24.0, 3, 2), "2'");
    // Three decimals mean eighths, and 4/8 is reduced to 1/2.
    EXPECT_EQ(Number(6.5, 3, 3), "6 1/2\"");
    // With both suppressions off, the zero feet and zero inches are written out before the
    // fraction.
    EXPECT_EQ(Number(0.25, 3, 4, 0, 0, 0, 0), "0'-0 1/4\"");
    EXPECT_EQ(Number(30.5, 2, 2), "2'-6.50\"");
    EXPECT_EQ(Number(30.5, 2, 2, 0, 1), "2'-6.5\"");
    EXPECT_EQ(Number(24.0, 2, 2), "2'");
    EXPECT_EQ(Number(3.25, 4, 2), "3 1/4");
    // Leading zero suppression drops the whole part of a plain fraction as well.
    EXPECT_EQ(Number(0.25, 4, 2, 1), "1/4");
}

TEST(DimFormat, RoundedFractionsCarryIntoInchesAndFeet)
{
    // x.999 rounds to a whole: the inch (or the whole) grows instead of showing 1/1.
    EXPECT_EQ(Number(5.999, 3, 2), "6 \"");
    // The carry goes through two levels: 11.999 becomes 12 inches, then 1 foot with zero inches,
    // which are suppressed.
    EXPECT_EQ(Number(11.999, 3, 2), "1'");
    EXPECT_EQ(Number(35.999, 3, 4), "3'");
    EXPECT_EQ(Number(2.999, 4, 3), "3 ");
    EXPECT_EQ(Number(11.9999, 2, 2), "1'");
    // Keeping zero inches shows that the remainder after the carry is 0.00 and not 12.00.
    EXPECT_EQ(Number(11.9999, 2, 2, 0, 0, 1, 0), "1'-0.00\"");
    // Huge decimals from a file: fractions stop at 1/256, the style keeps its value.
    EXPECT_EQ(Number(1.5, 4, 31), "1 1/2");
    // 32767 is the largest value the 16-bit decimals can hold.
    EXPECT_EQ(Number(1.0 + 1.0 / 256, 4, 32767), "1 1/256");
    // 3/512 lies halfway between 1/256 and 2/256, and the expected text takes the lower one.
    EXPECT_EQ(Number(1.0 + 3.0 / 512, 4, 30), "1 1/256");
    // Negative decimals behave like none: whole inches, with 1.6 rounded to 2.
    EXPECT_EQ(Number(1.6, 3, -5), "2 \"");
}

TEST(DimFormat, BadValuesGiveTextsNotCrashes)
{
    for (int format = 0; format <= 4; ++format)
        for (double v : { std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300 }) {
            const std::string t = Number(v, format, 4);
            EXPECT_FALSE(t.empty()) << format << " " << v;
        }
    // 22 characters are the digit, the point and 20 decimals, so the requested 32767 is capped at
    // 20.
    EXPECT_EQ(Number(1.0, 1, 32767).size(), 22u);
    EXPECT_FALSE(Angle(std::nan(""), 1, 4).empty());
}

TEST(DimFormat, Angles)
{
    // The literals are split after the degree sign because a hex escape swallows the hex digits
    // that follow it. In this format the decimals choose the parts shown: 0 gives degrees, 2 adds
    // minutes, 4 adds seconds, and 5 adds a decimal of a second.
    EXPECT_EQ(Angle(30.5, 1, 4), "30\xB0" "30'00\"");
    EXPECT_EQ(Angle(10.0, 0, 0, 0, 1), "10\xB0");
    EXPECT_EQ(Angle(45.0, 0, 2), "45.00\xB0");
    EXPECT_EQ(Angle(45.0, 0, 2, 0, 1), "45\xB0");
    // Half a degree is dropped here, not rounded up to 31.
    EXPECT_EQ(Angle(30.5, 1, 0), "30\xB0");
    EXPECT_EQ(Angle(30.5, 1, 2), "30\xB0" "30'");
    EXPECT_EQ(Angle(30.5, 1, 2, 0, 1), "30\xB0" "30'");
    // Trailing suppression removes minutes that are zero; the 30 minutes of the case above stay.
    EXPECT_EQ(Angle(30.0, 1, 2, 0, 1), "30\xB0");
    EXPECT_EQ(Angle(30.0 + 5.0 / 60, 1, 2), "30\xB0" "05'");
    EXPECT_EQ(Angle(30.0 + 1.0 / 60 + 2.5 / 3600, 1, 5), "30\xB0" "01'02.5\"");
    // Leading suppression strips the zero of the seconds but leaves the minutes with two digits.
    EXPECT_EQ(Angle(30.0 + 1.0 / 60 + 2.5 / 3600, 1, 5, 1, 0), "30\xB0" "01'2.5\"");
    // With leading suppression, zero degrees vanish altogether and the text starts at the minutes.
    EXPECT_EQ(Angle(0.5, 1, 4, 1, 0), "30'0\"");
    // A full circle has 400 gradians, so 100 degrees are 111.1 of them.
    EXPECT_EQ(Angle(100.0, 2, 1), "111.1g");
    EXPECT_EQ(Angle(180.0, 3, 4), "3.1416r");
    EXPECT_EQ(Angle(180.0, 3, 4, 0, 1), "3.1416r");
    EXPECT_EQ(Angle(45.5, 0, 1, 0, 0, ','), "45,5\xB0");
    std::string out = "x";
    // An unknown angle format empties the output, unlike an unknown number format, which leaves it
    // as it was.
    FormatDimAngle(1.0, 4, 2, '.', 0, 0, out);
    EXPECT_EQ(out, "");
}

TEST(DimFormat, SecondsAndMinutesThatRoundToSixtyCarry)
{
    // 29 degrees 59' 59.9" shown without decimals of seconds.
    EXPECT_EQ(Angle(29.0 + 59.0 / 60 + 59.9 / 3600, 1, 4), "30\xB0" "00'00\"");
    // Here the limit is one decimal: 59.97 would show as 60.0, so the minutes go from 5 to 6.
    EXPECT_EQ(Angle(10.0 + 5.0 / 60 + 59.97 / 3600, 1, 5), "10\xB0" "06'00.0\"");
}

TEST(DimFormat, LinearTextsByToleranceMode)
{
    CDimStyle s;
    s.m_nDecimals = 2;
    s.m_nTolDecimals = 2;
    s.m_dTolUpper = 0.1;
    s.m_dTolLower = 0.05;
    s.m_strPrefix = "<";
    s.m_strSuffix = "mm";
    s.m_strSymbolBefore = "A";
    struct Case {
        int mode;
        const char *main, *upper, *lower;
    };
    // Mode 1 writes one plus-minus text and mode 2 a separate upper and lower one. Mode 3 shows
    // limits instead of the value: 12.344 + 0.1 gives 12.44 and 12.344 - 0.05 gives 12.29, leaving
    // prefix and symbol alone in the main text. Mode 4 shows the value without tolerances, and
    // mode 7 shows no number.
    const Case cases[] = { { 0, "<A12.34", "", "" }, { 1, "<A12.34", " \xB1" "0.10", "" },
                           { 2, "<A12.34", " +0.10", " -0.05" }, { 3, "<A", "12.44", "12.29" },
                           { 4, "<A12.34", "", "" }, { 7, "<A", "", "" } };
    for (const Case& c : cases) {
        s.m_nToleranceMode = static_cast<std::int16_t>(c.mode);
        std::string main, upper, lower, suffix;
        FormatLinearText(s, "", 12.344, main, upper, lower, suffix);
        EXPECT_EQ(main, c.main) << c.mode;
        EXPECT_EQ(upper, c.upper) << c.mode;
        EXPECT_EQ(lower, c.lower) << c.mode;
        EXPECT_EQ(suffix, "mm");
    }
    // The linear scale applies to the value, not to the tolerances.
    s.m_nToleranceMode = 2;
    s.m_dLinearScale = 2.0;
    std::string main, upper, lower, suffix;
    FormatLinearText(s, "", 1.0, main, upper, lower, suffix);
    EXPECT_EQ(main, "<A2.00");
    EXPECT_EQ(upper, " +0.10");
}

TEST(DimFormat, AlternateUnits)
{
    CDimStyle s;
    s.m_bAltUnits = 1;
    s.m_nAltDecimals = 1;
    s.m_nAltTolDecimals = 1;
    s.m_strAltSuffix = "in";
    s.m_dAltFactor = 1.0 / 25.4;
    std::string main, upper, lower, suffix;
    // 50.8 / 25.4 is 2.0. The opening bracket is part of the main text and the closing one part of
    // the suffix, so tolerance texts end up between them.
    FormatAltText(s, "", 50.8, main, upper, lower, suffix);
    EXPECT_EQ(main, "  [2.0");
    EXPECT_EQ(suffix, "in]");
    // Placed this way the alternate text loses the two blanks that set it apart from the text
    // before it.
    s.m_nAltPlacement = 1;
    s.m_nToleranceMode = 1;
    // Alternate tolerances are converted by the same factor: 2.54 / 25.4 is 0.1.
    s.m_dTolUpper = 2.54;
    FormatAltText(s, "", 50.8, main, upper, lower, suffix);
    EXPECT_EQ(main, "[2.0");
    EXPECT_EQ(upper, " \xB1" "0.1");
    // The same strings are used again, so an empty main text proves that it was cleared and not
    // just left unwritten.
    s.m_bAltUnits = 0;
    FormatAltText(s, "", 50.8, main, upper, lower, suffix);
    EXPECT_EQ(main, "");
}

TEST(DimFormat, AngularTextsByToleranceMode)
{
    CDimStyle s;
    s.m_nAngleDecimals = 1;
    s.m_nTolDecimals = 1;
    // Angular tolerances are held in radians, like the measured angle.
    s.m_dTolUpper = 1.0 * kDeg;
    s.m_dTolLower = 0.5 * kDeg;
    struct Case {
        int mode;
        const char *main, *upper, *lower;
    };
    // The mode numbers mean something else than for linear texts: 1 shows nothing extra, 2 is
    // plus-minus, 3 is upper and lower, and 4 shows the limits 31.0 and 29.5 with an empty main
    // text.
    const Case cases[] = { { 0, "30.0\xB0", "", "" }, { 1, "30.0\xB0", "", "" },
                           { 2, "30.0\xB0", "\xB1" "1.0\xB0", "" }, { 3, "30.0\xB0", "+1.0\xB0", "-0.5\xB0" },
                           { 4, "", "31.0\xB0", "29.5\xB0" } };
    for (const Case& c : cases) {
        s.m_nToleranceMode = static_cast<std::int16_t>(c.mode);
        std::string main, upper, lower, suffix;
        FormatAngularText(s, "", 30.0 * kDeg, main, upper, lower, suffix);
        EXPECT_EQ(main, c.main) << c.mode;
        EXPECT_EQ(upper, c.upper) << c.mode;
        EXPECT_EQ(lower, c.lower) << c.mode;
    }
}

TEST(DimFormat, AnOverrideSuppressesToleranceAndAlternateTexts)
{
    CDimStyle s;
    s.m_nToleranceMode = 2;
    s.m_bAltUnits = 1;
    s.m_strSuffix = "mm";
    CDimTextBlock b;
    // The override replaces the measured 12.0, and true selects linear texts. The style asks for
    // tolerances and alternate units, so empty pieces can only result from the override.
    BuildTextBlock(s, "Vedi nota", 12.0, true, b);
    EXPECT_EQ(b.texts[kDimMain], "Vedi nota");
    // Starts past the main text and skips the suffix, which an override keeps.
    for (int i = 1; i < 8; ++i)
        if (i != kDimSuffix) {
            EXPECT_EQ(b.texts[i], "") << i;
            EXPECT_EQ(b.widths[i], 0.0) << i;
        }
    EXPECT_GT(b.widths[kDimMain], 0.0);
    EXPECT_DOUBLE_EQ(b.widths[kDimBlock], b.widths[kDimMain] + b.widths[kDimSuffix]);
}

TEST(DimFormat, TheTextBlockAddsItsPiecesBesideOrBelow)
{
    CDimStyle s;
    s.m_nDecimals = 2;
    s.m_nToleranceMode = 2;
    s.m_dTolUpper = 0.1;
    s.m_dTolLower = 0.2;
    s.m_fTolHeightFactor = 0.5f;
    s.m_bAltUnits = 1;
    CDimTextBlock beside;
    BuildTextBlock(s, "", 10.0, true, beside);
    const double* w = beside.widths;
    const double* h = beside.heights;
    // Upper and lower tolerance stand one above the other, so the wider of the two counts for the
    // width, while their heights add up in the check below. The alternate pieces follow the same
    // pattern.
    EXPECT_NEAR(w[kDimBlock], w[0] + w[3] + std::max(w[1], w[2]) + w[4] + w[7] + std::max(w[5], w[6]), 1e-12);
    EXPECT_NEAR(h[kDimBlock], std::max(h[1] + h[2], h[0]), 1e-12);
    // Tolerance pieces at half height.
    EXPECT_NEAR(h[kDimUpper], 0.5 * h[kDimMain], 1e-9);
    // The alternate text moves to a line of its own, which makes the block higher and narrower.
    s.m_nAltPlacement = 1;
    CDimTextBlock below;
    BuildTextBlock(s, "", 10.0, true, below);
    EXPECT_GT(below.heights[kDimBlock], beside.heights[kDimBlock]);
    EXPECT_LT(below.widths[kDimBlock], beside.widths[kDimBlock]);
    // Twice the overall scale, twice the sizes; the width factor stretches only the widths.
    s.m_fOverallScale = 2.0f;
    s.m_TextStyle.m_fWidthFactor = 1.5f;
    CDimTextBlock big;
    BuildTextBlock(s, "", 10.0, true, big);
    EXPECT_NEAR(big.widths[kDimMain], 3.0 * below.widths[kDimMain], 1e-9);
    EXPECT_NEAR(big.heights[kDimMain], 2.0 * below.heights[kDimMain], 1e-9);
    // Angular blocks have no alternate line.
    CDimTextBlock angular;
    // Alternate units are still on in the style; false selects angular texts, which ignore them.
    BuildTextBlock(s, "", 0.5, false, angular);
    EXPECT_EQ(angular.texts[kDimAltMain], "");
    // A text of no height measures nothing.
    s.m_fTextHeight = 0.0f;
    CDimTextBlock none;
    BuildTextBlock(s, "", 10.0, true, none);
    EXPECT_EQ(none.widths[kDimBlock], 0.0);
}

}  // namespace
}  // namespace velmora
