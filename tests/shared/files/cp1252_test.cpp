#include "shared/files/cp1252.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Cp1252, EveryByteSurvivesTheWayThereAndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Cp1252, KnownCharacters)
{
    // 0x80 is the euro sign U+20AC, 0xE8 is è U+00E8, 0x9F is Ÿ U+0178.
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE8\x9F"), "\xE2\x82\xAC\xC3\xA8\xC5\xB8");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA8"), "\x80\xE8");
}

TEST(Cp1252, WhatTheCodePageCannotHoldBecomesAQuestionMark)
{
    bool lossy = false;
    // Ł (U+0141), a character beyond the basic plane, a stray continuation byte, a cut sequence.
    EXPECT_EQ(Utf8ToCp1252("\xC5\x81-\xF0\x9F\x98\x80-\x80-\xC3", &lossy), "?-?-?-?");
    EXPECT_TRUE(lossy);
    // An overlong form of '/' is no '/'.
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");
}

} // namespace
} // namespace velmora
