/*
 * Checks rounding to a step, the text of a variant, the decimal separator and the parsing of US
 * dates. Rounding and dates are driven by tables: each row is a struct that Google Test hands to
 * the matching TEST_P body, so a new case needs only a new row. Both rounding functions are
 * expected to count whole steps by truncation, after adding almost one step where the result must
 * move away from zero.
 */
#include "shared/util/value_utils.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velmora {
namespace {

// The tolerance addend is 0.999 x 0.999 x step = 0.998001 x step, moved away from zero.

struct OutwardCase {
    double value, step, expected;
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing row is printed as raw bytes.
void PrintTo(const OutwardCase& c, std::ostream* os)
{
    *os << c.value << " step " << c.step;
}

class RoundOutwardCases : public ::testing::TestWithParam<OutwardCase> {};

TEST_P(RoundOutwardCases, RoundsAwayFromZero)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundOutward(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

// The addend falls short of a full step by 0.001999 x step, so a value that close above a multiple
// stays there. For step 0.5 the margin is 0.0009995: 1.0009 stays at 1.0, while 1.001 goes on to
// 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundOutwardCases,
    ::testing::Values(OutwardCase{2.3, 0.5, 2.5},        // (2.3 + 0.499) x 2 = 5.598 -> 5 -> 2.5
                      OutwardCase{2.0005, 0.5, 2.0},     // (2.0005 + 0.499) x 2 = 4.999 -> 4 -> 2.0
                      OutwardCase{-2.6, 0.5, -3.0},      // (-2.6 - 0.499) x 2 = -6.198 -> -6 -> -3.0
                      OutwardCase{-2.0, 0.5, -2.0},      // (-2.0 - 0.499) x 2 = -4.998 -> -4 -> -2.0
                      OutwardCase{0.0, 0.5, 0.0},        // (0 + 0.499) x 2 = 0.998 -> 0
                      OutwardCase{1.2, 0.5, 1.5},        // (1.2 + 0.499) x 2 = 3.398 -> 3 -> 1.5
                      OutwardCase{-1.2, 0.5, -1.5},      // -3.398 -> -3 -> -1.5
                      OutwardCase{1.001, 0.5, 1.5},      // (1.001 + 0.4990005) x 2 = 3.000001 -> 3
                      OutwardCase{1.0009, 0.5, 1.0}));   // (1.0009 + 0.4990005) x 2 = 2.9998 -> 2

struct StepCase {
    double value, step;
    // Up means towards plus infinity, not away from zero: -7.2 with step 5 gives -5 up and -10
    // down. The addend is used only when the direction leads away from zero; otherwise truncation
    // alone gives the result.
    bool upward;
    double expected;
};

// The direction is printed because rows such as 7.2 step 5 differ in nothing else.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.value << " step " << c.step << (c.upward ? " up" : " down");
}

class RoundToStepCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(RoundToStepCases, RoundsToAMultipleOfTheStep)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundToStep(c.value, c.step, c.upward), c.expected);
}

// The margin for step 5 is 0.009995, which is why 10.001 rounded up stays at 10. A step of 0.0 has
// no reciprocal to multiply by, so those rows need the separate path for tiny steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToStepCases,
    ::testing::Values(StepCase{7.2, 5, true, 10},      // (7.2 + 4.990005) x 0.2 = 2.438 -> 2 -> 10
                      StepCase{7.2, 5, false, 5},      // 7.2 x 0.2 = 1.44 -> 1 -> 5
                      StepCase{-7.2, 5, false, -10},   // (-7.2 - 4.990005) x 0.2 = -2.438 -> -10
                      StepCase{-7.2, 5, true, -5},     // -7.2 x 0.2 = -1.44 -> -1 -> -5
                      StepCase{10.001, 5, true, 10},   // (10.001 + 4.99) x 0.2 = 2.998 -> 2 -> 10
                      StepCase{123456, 100000, true, 200000},  // (123456 + 99800.1) x 1e-5 = 2.23 -> 2
                      // Beyond 2^31 = 2147483648 steps, where a 32-bit truncation overflowed:
                      // 3000000000.25 x 1 -> 3000000000; up: 3000000001.248 -> 3000000001.
                      StepCase{3000000000.25, 1, false, 3000000000.0},
                      StepCase{3000000000.25, 1, true, 3000000001.0},
                      StepCase{-3000000000.25, 1, false, -3000000001.0},
                      // (2e9 + 0.25) x 2 = 4000000000.5 -> 4e9 steps -> 2e9.
                      StepCase{2000000000.25, 0.5, false, 2000000000.0},
                      // (2e9 + 0.25 + 0.499) x 2 = 4000000001.498 -> 4000000001 -> 2000000000.5.
                      StepCase{2000000000.25, 0.5, true, 2000000000.5},
                      // A step of 1e-8 or less truncates to a whole number.
                      StepCase{2.7, 1e-9, false, 2.0},
                      StepCase{-2.7, 0.0, true, -2.0},
                      StepCase{5000000000.5, 0.0, false, 5000000000.0}));

TEST(VariantToString, GivesTheTextOfAStringAndZeroForAnythingElse)
{
    EXPECT_EQ(VariantToString(VariantValue{std::string("NACA 2412")}), "NACA 2412");
    EXPECT_EQ(VariantToString(VariantValue{std::string()}), "");
    // A number is not converted: 3.5 gives the same fixed text as an empty variant, while an empty
    // string stays empty.
    EXPECT_EQ(VariantToString(VariantValue{3.5}), "0.0");
    EXPECT_EQ(VariantToString(VariantValue{}), "0.0");
}

TEST(GetDecimalSeparator, IsTheFullStopInTheCLocale)
{
    // The numeric locale is shared by the whole process, so the test sets it instead of relying on
    // what ran before; null means the locale was refused.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    EXPECT_EQ(GetDecimalSeparator(), '.');
}

struct DateCase {
    const char* text;
    bool valid;
    // Compared only when valid is true, so the zeros in the invalid rows are never checked.
    int year, month, day;
};

// The quotes make an empty text and outer blanks visible in a failure message.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseUsDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseUsDateCases, ParsesTheUsForms)
{
    const auto& c = GetParam();
    CUsDate d = ParseUsDate(c.text);
    EXPECT_EQ(d.valid, c.valid);
    if (c.valid) {
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
    }
}

// Numeric dates read month, day, year unless the year comes first, so 1/5/2024 is January 5. Month
// names may be shortened and in lower case, and a weekday may lead.
INSTANTIATE_TEST_SUITE_P(
    Valid, ParseUsDateCases,
    ::testing::Values(DateCase{"12/31/2024", true, 2024, 12, 31},
                      DateCase{" 1/5/2024 ", true, 2024, 1, 5},
                      DateCase{"2-29-2024", true, 2024, 2, 29},   // a leap year
                      DateCase{"7.4.1976", true, 1976, 7, 4},
                      DateCase{"12/31/29", true, 2029, 12, 31},   // two digits: 00-29 -> 20xx
                      DateCase{"1/1/30", true, 1930, 1, 1},       // 30-99 -> 19xx
                      DateCase{"2024-12-31", true, 2024, 12, 31},
                      DateCase{"2000/2/29", true, 2000, 2, 29},   // divisible by 400
                      DateCase{"December 31, 2024", true, 2024, 12, 31},
                      DateCase{"dec 31 2024", true, 2024, 12, 31},
                      DateCase{"Sept. 3, 1999", true, 1999, 9, 3},
                      DateCase{"31 December 2024", true, 2024, 12, 31},
                      DateCase{"31-Dec-2024", true, 2024, 12, 31},
                      DateCase{"Tuesday, December 31, 2024", true, 2024, 12, 31}));

// A day-first date is refused only because its first number cannot be a month: 31/12/2024 fails,
// and the parser does not swap the two. Text left over after a complete date also makes it
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Invalid, ParseUsDateCases,
    ::testing::Values(DateCase{"", false, 0, 0, 0},
                      DateCase{"31/12/2024", false, 0, 0, 0},   // day first
                      DateCase{"2/30/2024", false, 0, 0, 0},
                      DateCase{"2/29/1900", false, 0, 0, 0},    // not a leap year
                      DateCase{"13/1/2024", false, 0, 0, 0},
                      DateCase{"0/1/2024", false, 0, 0, 0},
                      DateCase{"12/31", false, 0, 0, 0},        // no year
                      DateCase{"12/31-2024", false, 0, 0, 0},   // mixed separators
                      DateCase{"12/31/2024 x", false, 0, 0, 0},
                      DateCase{"Smarch 3, 2024", false, 0, 0, 0},
                      DateCase{"12/31/99999", false, 0, 0, 0},
                      DateCase{"31.12.2024", false, 0, 0, 0})); // the Italian form is day first

}  // namespace
}  // namespace velmora
