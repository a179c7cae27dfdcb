/*
 * Checks the arithmetic and typing rules behind numeric and file name edit fields, calling free
 * functions with no window involved. Stepping of real numbers runs from a table, where one row is
 * one test; whole-number stepping, accepted characters, the decimal separator and text conversion
 * have a test each. The functions are called with plain values and share no state, so the tests
 * can run in any order.
 */
#include "shared/controls/edit_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace velmora {
namespace {

// The name becomes the suffix of the generated test name, so it must be unique in the table and
// hold only letters and digits.
struct RealStep {
    const char* name;
    double value;
    StepKey key;
    double expected;
};

class RealStepping : public ::testing::TestWithParam<RealStep> {};

TEST_P(RealStepping, StepsByTheRule)
{
    EXPECT_DOUBLE_EQ(StepRealValue(GetParam().value, GetParam().key), GetParam().expected);
}

// Up and Down move by 1 % of the value or 0.5, PageUp and PageDown by 10 % or 2.5, whichever is
// larger. The percentage keeps the sign of the value, so negative values take the fixed step.
INSTANTIATE_TEST_SUITE_P(
    Table, RealStepping,
    ::testing::Values(
        RealStep{"ZeroUp", 0, StepKey::Up, 1},
        RealStep{"ZeroDown", 0, StepKey::Down, -1},
        RealStep{"ZeroPageUp", 0, StepKey::PageUp, 1},
        RealStep{"NearZeroPageDown", 0.00005, StepKey::PageDown, -1},   // below 0.0001: a jump
        RealStep{"NegativeNearZeroUp", -0.00009, StepKey::Up, 1},
        RealStep{"JustAboveBand", 0.0001, StepKey::Up, 0.5001},         // 1 % is 0.000001 < 0.5
        RealStep{"HundredPageUp", 100, StepKey::PageUp, 110},           // 10 % = 10 > 2.5
        RealStep{"HundredUp", 100, StepKey::Up, 101},                   // 1 % = 1 > 0.5
        RealStep{"HundredPageDown", 100, StepKey::PageDown, 90},
        RealStep{"TenPageUp", 10, StepKey::PageUp, 12.5},               // 10 % = 1 < 2.5
        RealStep{"TenDown", 10, StepKey::Down, 9.5},                    // 1 % = 0.1 < 0.5
        RealStep{"MinusHundredPageUp", -100, StepKey::PageUp, -97.5},   // signed: -10 < 2.5
        RealStep{"MinusHundredUp", -100, StepKey::Up, -99.5},           // signed: -1 < 0.5
        RealStep{"MinusHundredPageDown", -100, StepKey::PageDown, -102.5},
        RealStep{"LengthInchUp", 25.4, StepKey::Up, 25.9},              // 0.254 < 0.5
        RealStep{"LengthInchPageUp", 25.4, StepKey::PageUp, 27.94},     // 2.54 > 2.5
        RealStep{"OtherKey", 7.25, StepKey::None, 7.25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntStepping, TensAndOnesWithoutBounds)
{
    // Each line starts from the previous result: 7 - 10 = -3, then -2, 8 and 7, crossing zero both
    // ways.
    EXPECT_EQ(StepIntValue(7, StepKey::PageDown), -3);
    EXPECT_EQ(StepIntValue(-3, StepKey::Up), -2);
    EXPECT_EQ(StepIntValue(-2, StepKey::PageUp), 8);
    EXPECT_EQ(StepIntValue(8, StepKey::Down), 7);
    // A plain LONG_MAX - 3 + 10 would overflow a signed long, which is undefined behaviour, so the
    // bound has to be tested before adding.
    EXPECT_EQ(StepIntValue(LONG_MAX - 3, StepKey::PageUp), LONG_MAX);  // stops, never wraps
    EXPECT_EQ(StepIntValue(LONG_MIN, StepKey::Down), LONG_MIN);
}

TEST(EditTyping, CharacterSets)
{
    // Codes 8, 9, 13 and 27 are Backspace, Tab, Enter and Escape, which must pass for the field to
    // stay usable.
    for (int c : std::initializer_list<int>{'0', '5', '9', '-', 8, 9, 13, 27})
        EXPECT_TRUE(IntEditAccepts(c)) << c;
    for (int c : std::initializer_list<int>{'.', ',', 'a', ' ', '+', 128, 0xE0, 'e'})
        EXPECT_FALSE(IntEditAccepts(c)) << c;

    EXPECT_TRUE(RealEditAccepts('.', '.'));
    EXPECT_FALSE(RealEditAccepts(',', '.'));  // the comma is not the separator
    EXPECT_TRUE(RealEditAccepts(',', ','));
    EXPECT_FALSE(RealEditAccepts('e', '.'));

    for (int c : std::initializer_list<int>{'a', 'Z', ' ', '#', '&', '_', '-', '(', '~'})
        EXPECT_TRUE(FileNameEditAccepts(c)) << c;
    for (int c : std::initializer_list<int>{'*', ':', '\\', '|', '.', '"', '<', '>', '/', '?', 128, 0xE8})
        EXPECT_FALSE(FileNameEditAccepts(c)) << c;
}

TEST(EditTyping, TheSeparatorIsTheFullStopInTheCLocale)
{
    EXPECT_EQ(RuntimeDecimalSeparator(), '.');
}

TEST(EditText, LeadingNumbers)
{
    // Leading blanks and a sign are read, and parsing stops at the first character that is no
    // digit; text without a number gives 0.
    EXPECT_EQ(ParseLeadingLong("  -42abc"), -42);
    EXPECT_EQ(ParseLeadingLong("abc"), 0);
    EXPECT_EQ(ParseLeadingLong(""), 0);
    EXPECT_EQ(ParseLeadingLong("+7"), 7);
    EXPECT_EQ(ParseLeadingLong("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(FormatDecimals(110, 2), "110.00");
    EXPECT_EQ(FormatDecimals(-97.5, 2), "-97.50");
    EXPECT_EQ(FormatDecimals(1.25, 0), "1");
}

}  // namespace
}  // namespace velmora
