#include "shared/controls/dib_section.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DibSection, OneBitTableIsBlackThenWhite)
{
    auto dib = CreateDibSection(700, 500, 1);
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->ColourTable().size(), 2u);
    EXPECT_EQ(dib->ColourTable()[0], (RgbColour{0, 0, 0}));
    EXPECT_EQ(dib->ColourTable()[1], (RgbColour{255, 255, 255}));
    EXPECT_EQ(dib->ColoursUsed(), 0);
    EXPECT_EQ(dib->BytesPerRow(), 88u);  // 700 bits = 87.5 bytes, padded to 22 words
    dib->SetPixel(9, 0, {250, 250, 250});
    EXPECT_EQ(dib->GetRaw(9, 0), 1u);
    // Top row of the picture is the last row of memory: byte 1 (x 8-15), bit 6 (x 9).
    EXPECT_EQ(dib->Pixels()[499 * 88 + 1], 0x40);
}

TEST(DibSection, SixteenBitsAreFiveFiveFive)
{
    auto dib = CreateDibSection(3, 2, 16);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->Masks(), (std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}));
    dib->SetPixel(0, 0, {255, 0, 0});
    dib->SetPixel(1, 0, {0, 255, 0});
    EXPECT_EQ(dib->GetRaw(0, 0), 0x7C00u);
    EXPECT_EQ(dib->GetRaw(1, 0), 0x03E0u);  // green keeps five bits, not six
    EXPECT_EQ(dib->GetPixel(1, 0), (RgbColour{0, 255, 0}));
    EXPECT_EQ(dib->BytesPerRow(), 8u);  // 6 bytes padded to 8
}

TEST(DibSection, OtherDepths)
{
    auto d32 = CreateDibSection(1, 1, 32);
    EXPECT_EQ(d32->Masks(), (std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF}));
    d32->SetPixel(0, 0, {1, 2, 3});
    EXPECT_EQ(d32->GetRaw(0, 0), 0x010203u);
    auto d24 = CreateDibSection(1, 1, 24);
    EXPECT_TRUE(d24->ColourTable().empty());
    d24->SetPixel(0, 0, {1, 2, 3});
    EXPECT_EQ(d24->Pixels()[0], 3);  // blue first
    auto d4 = CreateDibSection(2, 1, 4);
    EXPECT_EQ(d4->ColoursUsed(), 16);
    EXPECT_EQ(d4->ColourTable()[7], (RgbColour{192, 192, 192}));
    EXPECT_EQ(d4->ColourTable()[8], (RgbColour{128, 128, 128}));
    d4->SetPixel(1, 0, {250, 0, 0});  // nearest is bright red, entry 12
    EXPECT_EQ(d4->GetRaw(1, 0), 12u);
    EXPECT_EQ(d4->Pixels()[0], 0x0C);
    auto d8 = CreateDibSection(1, 1, 8);
    EXPECT_EQ(d8->ColoursUsed(), 256);
    d8->SetPixel(0, 0, {255, 0, 0});
    EXPECT_EQ(d8->GetRaw(0, 0), 249u);  // the pure red of the fixed colours, not the 254 shade

    EXPECT_FALSE(CreateDibSection(0, 10, 8));
    EXPECT_FALSE(CreateDibSection(10, -1, 8));
    EXPECT_FALSE(CreateDibSection(10, 10, 2));
    EXPECT_FALSE(CreateDibSection(100000, 100000, 24));  // 30 GB
}

TEST(DefaultPalette, Entries)
{
    const auto p = CreateDefaultPalette();
    EXPECT_EQ(p[0], (RgbColour{0, 0, 0}));
    EXPECT_EQ(p[9], (RgbColour{166, 202, 240}));
    EXPECT_EQ(p[10], (RgbColour{255, 240, 212}));   // first tint of orange
    EXPECT_EQ(p[15], (RgbColour{255, 170, 37}));    // last tint of orange
    EXPECT_EQ(p[16], (RgbColour{255, 170, 0}));     // first shade of orange keeps 255
    EXPECT_EQ(p[21], (RgbColour{80, 50, 0}));       // last shade of orange
    EXPECT_EQ(p[34], (RgbColour{255, 212, 212}));   // first tint of red (family 2)
    EXPECT_EQ(p[40], (RgbColour{254, 0, 0}));       // first shade of red
    EXPECT_EQ(p[41], (RgbColour{220, 0, 0}));
    EXPECT_EQ(p[29], (RgbColour{220, 73, 0}));      // second shade of 20 degrees: 255 -> 220, 85 -> 73
    EXPECT_EQ(p[10 + 11 * 12 + 6], (RgbColour{0, 254, 254}));  // first shade of cyan
    EXPECT_EQ(p[226], (RgbColour{242, 242, 242}));
    EXPECT_EQ(p[245], (RgbColour{14, 14, 14}));
    EXPECT_EQ(p[246], (RgbColour{255, 251, 240}));
    EXPECT_EQ(p[249], (RgbColour{255, 0, 0}));
    EXPECT_EQ(p[255], (RgbColour{255, 255, 255}));
    // The 254 shades keep the pure colours at 249-254 unique.
    for (int i = 0; i < 249; ++i)
        for (int k = 249; k < 255; ++k)
            EXPECT_FALSE(p[i] == p[k]) << i << " repeats " << k;
}

}  // namespace
}  // namespace velmora
