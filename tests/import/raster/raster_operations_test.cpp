// The picture operations of the raster import on small pictures whose every pixel is known.
#include "import/raster/raster_image.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// 3 x 2, rows from the bottom: bottom row A B C, top row D E F.
CRasterImage Small()
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(3, 2, 0));
    const std::uint32_t colours[2][3] = { { 0x0A0000, 0x0B0000, 0x0C0000 }, { 0x0D0000, 0x0E0000, 0x0F0000 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.SetPixelColor(x, y, colours[y][x]);
    return image;
}

TEST(RasterOperations, RowsCountFromTheBottom)
{
    const CRasterImage image = Small();
    EXPECT_EQ(image.GetPixelColor(0, 0), 0x0A0000u);
    EXPECT_EQ(image.RawTop(0, 0), 0x0D0000u);
    EXPECT_EQ(image.GetPixelColor(3, 0), 0u);  // out of the picture
}

TEST(RasterOperations, MirrorFlipAndTurnMovePixelsAsOnTheScreen)
{
    CRasterImage m = Small();
    m.Mirror();
    EXPECT_EQ(m.GetPixelColor(0, 0), 0x0C0000u);
    EXPECT_EQ(m.GetPixelColor(2, 1), 0x0D0000u);
    CRasterImage f = Small();
    f.Flip();
    EXPECT_EQ(f.GetPixelColor(0, 0), 0x0D0000u);
    EXPECT_EQ(f.GetPixelColor(2, 1), 0x0C0000u);
    // Clockwise on the screen: the top-left pixel D goes to the top-right, the bottom-left A to
    // the top-left; 3 x 2 becomes 2 x 3.
    CRasterImage t = Small();
    t.RotateRight();
    ASSERT_EQ(t.GetWidth(), 2);
    ASSERT_EQ(t.GetHeight(), 3);
    EXPECT_EQ(t.RawTop(1, 0), 0x0D0000u);
    EXPECT_EQ(t.RawTop(0, 0), 0x0A0000u);
    EXPECT_EQ(t.RawTop(0, 2), 0x0C0000u);
    EXPECT_EQ(t.RawTop(1, 2), 0x0F0000u);
    for (int k = 0; k < 3; ++k)
        t.RotateRight();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(t.GetPixelColor(x, y), Small().GetPixelColor(x, y));
}

TEST(RasterOperations, ThresholdMakesATwoColourPictureByLuminance)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(4, 1, 0));
    // Luminance of pure green 255 is 149.685; of 0xC4C4C4 exactly 196.
    image.SetPixelColor(0, 0, 0x00FF00);
    image.SetPixelColor(1, 0, 0xC4C4C4);
    image.SetPixelColor(2, 0, 0xC3C3C3);
    image.SetPixelColor(3, 0, 0x0000FF);
    image.Threshold(150);
    EXPECT_EQ(image.GetNumColors(), 2);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0x000000u);
    EXPECT_EQ(image.GetPixelColor(1, 0), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixelColor(2, 0), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixelColor(3, 0), 0x000000u);
    CRasterImage again;
    ASSERT_TRUE(again.Create(2, 1, 0));
    again.SetPixelColor(0, 0, 0xC4C4C4);
    again.SetPixelColor(1, 0, 0xC3C3C3);
    again.Threshold(196);
    EXPECT_EQ(again.GetPixelColor(0, 0), 0xFFFFFFu);
    EXPECT_EQ(again.GetPixelColor(1, 0), 0x000000u);
}

TEST(RasterOperations, BrightnessAndContrastFollowTheirFormula)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(3, 1, 0));
    image.SetPixelColor(0, 0, 0x000000);
    image.SetPixelColor(1, 0, 0x8040C0);
    image.SetPixelColor(2, 0, 0xFFFFFF);
    CRasterImage same = image;
    same.Light(0, 100);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(same.GetPixelColor(x, 0), image.GetPixelColor(x, 0));
    // (v - 128) * 1.5 + 128 + 20: 0 -> -44 -> 0; 0x80 -> 148; 0x40 -> 52; 0xC0 -> 244; 255 -> 255.
    image.Light(20, 150);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0x000000u);
    EXPECT_EQ(image.GetPixelColor(1, 0), (148u << 16) | (52u << 8) | 244u);
    EXPECT_EQ(image.GetPixelColor(2, 0), 0xFFFFFFu);
    // A palette picture changes its palette, not its indices.
    CRasterImage palette;
    ASSERT_TRUE(palette.Create(1, 1, 2));
    palette.SetPaletteColor(0, 0x000000);
    palette.SetPixelColor(0, 0, 0x000000);
    palette.Light(100, 100);
    EXPECT_EQ(palette.GetPixelColor(0, 0), 0x646464u);
    EXPECT_EQ(palette.GetNumColors(), 2);
}

TEST(RasterOperations, NegativeTwiceRestores)
{
    CRasterImage image = Small();
    image.Negative();
    EXPECT_EQ(image.GetPixelColor(0, 0), 0xF5FFFFu);
    image.Negative();
    EXPECT_EQ(image.GetPixelColor(0, 0), 0x0A0000u);
}

TEST(RasterOperations, CleaningRemovesALonePixelAndKeepsTwoAdjacentOnes)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(9, 6, 2));
    image.SetPaletteColor(0, 0x000000);
    image.SetPaletteColor(1, 0xFFFFFF);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            image.SetPixelColor(x, y, 0xFFFFFF);
    image.SetPixelColor(2, 2, 0);  // alone
    image.SetPixelColor(5, 3, 0);  // a pair
    image.SetPixelColor(6, 3, 0);
    image.SetPixelColor(0, 0, 0);  // on the border: never looked at
    image.RemoveIsolatedPixels();
    EXPECT_EQ(image.GetPixelColor(2, 2), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixelColor(5, 3), 0u);
    EXPECT_EQ(image.GetPixelColor(6, 3), 0u);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0u);
}

}  // namespace
}  // namespace velmora
