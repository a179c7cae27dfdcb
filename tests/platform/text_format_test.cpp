/*
 * Checks the number and text helpers: reading a number at the start of a text, formatting with a
 * decimal point under any locale, and comparing or trimming strings. The leading-double cases are
 * a table run through one parameterized test, which checks both the value and how many characters
 * were used. The locale test changes process-wide state and restores it.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace velmora {
namespace {

struct LeadingDoubleCase {
    const char* text;
    double value;
    // Counts leading blanks too: "  -2.5xyz" uses 2 + 4 = 6 characters. Zero means no number was
    // found.
    size_t consumed;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
void PrintTo(const LeadingDoubleCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingDouble : public ::testing::TestWithParam<LeadingDoubleCase> {};

TEST_P(LeadingDouble, ReadsAsAtofInTheCLocale)
{
    const auto& c = GetParam();
    // Starts at a value no case expects, so a call that leaves it unwritten fails.
    size_t used = 99;
    EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.consumed) << c.text;
}

// "nan" and "-inf" count as no number, while "1e999" overflows to HUGE_VAL with all five
// characters used.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingDouble,
                         ::testing::Values(LeadingDoubleCase{"3.1416", 3.1416, 6},
                                           LeadingDoubleCase{"  -2.5xyz", -2.5, 6},
                                           LeadingDoubleCase{"+1e3", 1000.0, 4},
                                           LeadingDoubleCase{"1,5", 1.0, 1},  // a comma is not a decimal point
                                           LeadingDoubleCase{"abc", 0.0, 0},
                                           LeadingDoubleCase{"", 0.0, 0},
                                           LeadingDoubleCase{"-", 0.0, 0},
                                           LeadingDoubleCase{".5", 0.5, 2},
                                           LeadingDoubleCase{"nan", 0.0, 0},
                                           LeadingDoubleCase{"-inf", 0.0, 0},
                                           LeadingDoubleCase{"1e999", HUGE_VAL, 5}));

TEST(LeadingInt, DigitsAtTheStartSaturated)
{
    EXPECT_EQ(ParseLeadingInt("-5"), -5);
    EXPECT_EQ(ParseLeadingInt(" 12abc"), 12);
    EXPECT_EQ(ParseLeadingInt("x1"), 0);
    EXPECT_EQ(ParseLeadingInt("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(ParseLeadingInt("-99999999999"), -2147483647 - 1);
}

TEST(StrFormat, WritesAPointWhateverTheUserLocale)
{
    // A locale with a decimal comma, when the machine has one; the forced "C" must win.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // A copy, because later setlocale calls may overwrite the returned string.
    std::string saved = before ? before : "C";
    bool haveComma = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ForceNumericCLocale();
    EXPECT_EQ(StrFormat("%.4lf", 3.14159265), "3.1416");
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("2.75"), 2.75);
    std::setlocale(LC_NUMERIC, saved.c_str());
    (void)haveComma;
}

TEST(StrFormat, LongOutput)
{
    std::string big(1000, 'a');
    EXPECT_EQ(StrFormat("%s!", big.c_str()).size(), 1001u);
}

TEST(TextHelpers, CaseAndBlanks)
{
    EXPECT_TRUE(EqualsNoCase("UnitaMisura", "unitamisura"));
    EXPECT_FALSE(EqualsNoCase("Spar#1", "Spar#10"));
    // The literal is a blank, a tab, then "ab c"; the inner blank stays.
    EXPECT_EQ(TrimBlanks(" \tab c\r\n"), "ab c");
    double v = 0;
    // Blanks around the number are accepted, but any other leftover character refuses the text.
    EXPECT_TRUE(ParseWholeDouble(" 1.5 ", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(ParseWholeDouble("1.5x", v));
}

}  // namespace
}  // namespace velmora
