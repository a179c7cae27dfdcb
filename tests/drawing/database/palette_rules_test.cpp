#include "drawing/database/palette_rules.h"

#include "platform/device/cairo_device.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Cell size 20 from the standard row; main grid columns 15 wide (7 pixels spare on the right)
// and rows (128 - 5) / 12 = 12 high (3 spare at the bottom): rows 0-4 at y 50..109, the gap
// 110..114, rows 5-9 at 115..174.
CPaletteFrames Frames()
{
    CPaletteFrames f;
    f.standard = { 10, 10, 190, 30 };
    f.grid = { 10, 50, 377, 178 };
    f.grey = { 10, 200, 130, 220 };
    f.background = { 300, 10, 340, 30 };
    f.initial = { 300, 200, 320, 220 };
    f.chosen = { 320, 200, 340, 220 };
    return f;
}

TEST(PaletteRules, HitTestGivesTheIndexOfEveryFrameAndNothingInTheGap)
{
    const CPaletteFrames f = Frames();
    struct Case {
        int x, y, index;
    };
    const Case cases[] = {
        { 10, 10, 1 }, { 29, 29, 1 }, { 30, 10, 2 }, { 189, 29, 9 }, { 10, 30, -1 },
        // Column 0: row 0 holds shade 8 (index 18), row 4 shade 0, row 5 shade 1, row 9 shade 9.
        { 10, 50, 18 }, { 24, 61, 18 }, { 10, 62, 16 }, { 10, 98, 10 }, { 10, 109, 10 },
        { 10, 110, -1 }, { 200, 114, -1 }, { 10, 115, 11 }, { 10, 163, 19 }, { 10, 174, 19 },
        { 10, 175, -1 }, { 10, 177, -1 },
        // Column 23 (x 355..369); the 7 spare pixels hit nothing.
        { 355, 50, 248 }, { 369, 174, 249 }, { 370, 50, -1 },
        { 10, 200, 250 }, { 129, 219, 255 }, { 130, 200, -1 },
        { 300, 10, -1 }, { 339, 29, -1 }, { 0, 0, -1 }, { 400, 400, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteHitTest(f, c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(PaletteRules, EveryCellIsHitAtItsFourCornersAndTheCellsDoNotOverlap)
{
    const CPaletteFrames f = Frames();
    for (int i = 1; i <= 255; ++i) {
        const CDeviceRect r = PaletteCellRect(f, i);
        ASSERT_LT(r.left, r.right) << i;
        EXPECT_EQ(PaletteHitTest(f, r.left, r.top), i);
        EXPECT_EQ(PaletteHitTest(f, r.right - 1, r.top), i);
        EXPECT_EQ(PaletteHitTest(f, r.left, r.bottom - 1), i);
        EXPECT_EQ(PaletteHitTest(f, r.right - 1, r.bottom - 1), i);
    }
    EXPECT_EQ(PaletteCellRect(f, -1), f.background);
    EXPECT_EQ(PaletteCellRect(f, 0), CDeviceRect {});
    EXPECT_EQ(PaletteCellRect(f, 256), CDeviceRect {});
}

TEST(PaletteRules, EditBoxReadsTheThreeWordsAndClampsNumbers)
{
    EXPECT_EQ(ReadPaletteChoice(ByBlockWord()), -2);
    EXPECT_EQ(ReadPaletteChoice(ByLayerWord()), -1);
    EXPECT_EQ(ReadPaletteChoice(ThirdChoiceWord()), -1);
    EXPECT_NE(ThirdChoiceWord(), ByLayerWord());
    EXPECT_EQ(ReadPaletteChoice("17"), 17);
    EXPECT_EQ(ReadPaletteChoice("300"), 255);
    EXPECT_EQ(ReadPaletteChoice("-4"), 0);
    EXPECT_EQ(ReadPaletteChoice("rosso"), 0);
    EXPECT_EQ(ReadPaletteChoice(""), 0);
    EXPECT_EQ(PaletteChoiceText(-2), ByBlockWord());
    EXPECT_EQ(PaletteChoiceText(-1), ByLayerWord());
    EXPECT_EQ(PaletteChoiceText(42), "42");
    for (int i = 0; i <= 9; ++i)
        EXPECT_FALSE(PaletteCellEditable(i)) << i;
    EXPECT_TRUE(PaletteCellEditable(-1));
    EXPECT_TRUE(PaletteCellEditable(10));
    EXPECT_TRUE(PaletteCellEditable(255));
    EXPECT_FALSE(PaletteCellEditable(-2));
}

TEST(PaletteRules, PaintShowsColoursTheSplitCellMarksHoverAndBackground)
{
    CColorPaletteDlg palette;
    palette.m_crBackground = 0x204060;  // r 0x60, g 0x40, b 0x20
    palette.m_pUsed[2] = 1;    // yellow: a black mark
    palette.m_pUsed[250] = 1;  // dark grey: a white mark
    CPalettePaint p;
    p.palette = &palette;
    p.frames = Frames();
    p.hover = 18;
    p.initialIndex = 7;
    p.chosenIndex = 5;
    auto dc = CCairoDevice::CreateImage(400, 240, { 240, 240, 240 });
    ASSERT_TRUE(dc);
    PaintPalette(*dc, p);
    dc->Flush();
    auto px = [&](int x, int y) { return dc->GetPixel(x, y).value(); };
    EXPECT_EQ(px(21, 20), (CDeviceColor { 255, 0, 0 }));     // index 1 has no mark
    EXPECT_EQ(px(32, 12), (CDeviceColor { 255, 255, 0 }));   // index 2 away from its mark
    EXPECT_EQ(px(41, 20), (CDeviceColor { 0, 0, 0 }));       // the mark's middle stroke
    EXPECT_EQ(px(12, 202), (CDeviceColor { 0x33, 0x33, 0x33 }));
    EXPECT_EQ(px(21, 210), (CDeviceColor { 255, 255, 255 }));  // white mark on dark grey
    // Index 7 (x 130..149): black above its diagonal, white below.
    EXPECT_EQ(px(147, 12), (CDeviceColor { 0, 0, 0 }));
    EXPECT_EQ(px(132, 27), (CDeviceColor { 255, 255, 255 }));
    // The hover frame of index 18 (column 0, row 0: x 10..24, y 50..61) is 2 pixels outside.
    EXPECT_EQ(px(12, 48), (CDeviceColor { 255, 255, 255 }));
    EXPECT_EQ(px(8, 55), (CDeviceColor { 255, 255, 255 }));
    EXPECT_EQ(px(11, 52), CDeviceColor::FromColorRef(palette.GetColor(18)));
    EXPECT_EQ(px(310, 20), (CDeviceColor { 0x60, 0x40, 0x20 }));
    EXPECT_EQ(px(318, 202), (CDeviceColor { 0, 0, 0 }));     // initial preview: 7 split
    EXPECT_EQ(px(330, 210), (CDeviceColor { 0, 0, 255 }));   // chosen preview: 5 blue
    // The next paint erases the old hover frame with the dialog's background.
    p.oldHover = 18;
    p.hover = -1;
    PaintPalette(*dc, p);
    dc->Flush();
    EXPECT_EQ(px(12, 48), (CDeviceColor { 240, 240, 240 }));
    EXPECT_EQ(px(8, 55), (CDeviceColor { 240, 240, 240 }));
}

TEST(PaletteRules, UsedMarkContrastsWithItsCell)
{
    EXPECT_EQ(UsedMarkColor(0xFFFFFF), (CDeviceColor { 0, 0, 0 }));
    EXPECT_EQ(UsedMarkColor(0x00FFFF), (CDeviceColor { 0, 0, 0 }));  // yellow
    EXPECT_EQ(UsedMarkColor(0xFF0000), (CDeviceColor { 255, 255, 255 }));  // blue
    EXPECT_EQ(UsedMarkColor(0x000000), (CDeviceColor { 255, 255, 255 }));
}

TEST(WeightRules, ButtonsFollowTheSelectedRow)
{
    const std::vector<std::int32_t> w { -1, -2, -3, -4, -5, 0, 5, 25, 30 };
    struct Case {
        int row;
        bool edit, setDefault;
    };
    const Case cases[] = { { -1, false, false }, { 0, false, false }, { 2, false, false }, { 5, false, true },
                           { 6, true, true },    { 7, false, false }, { 8, true, true },   { 9, false, false } };
    for (const Case& c : cases) {
        const CWeightButtons b = WeightButtonsFor(w, 25, c.row);
        EXPECT_EQ(b.edit, c.edit) << c.row;
        EXPECT_EQ(b.remove, c.edit) << c.row;
        EXPECT_EQ(b.setDefault, c.setDefault) << c.row;
    }
    // The first row never qualifies, even with a positive weight.
    EXPECT_FALSE(WeightButtonsFor({ 30, 40 }, 25, 0).remove);
}

TEST(ContextHelp, TopicsAndTheirTexts)
{
    EXPECT_EQ(ContextHelpTopic(326, 1824), 326u * 65536u + 1824u);
    EXPECT_EQ(ContextHelpTopic(329, 1843), 21563187u);
    EXPECT_EQ(ContextHelpTopic(329, 1), 1u);
    EXPECT_EQ(ContextHelpTopic(329, 2), 2u);
    EXPECT_EQ(ContextHelpTopic(329, 9), 9u);
    EXPECT_EQ(ContextHelpTopic(329, 0), 0u);
    EXPECT_EQ(DialogHelpContext(326), 0x20146u);
    const std::string book = ".topic 1\r\nConferma.\r\n.topic 21563187\nL'elenco degli spessori.\nSeconda riga.\n\n"
                             ".topic 9\nGuida.\n";
    EXPECT_EQ(ContextHelpText(book, 21563187u), "L'elenco degli spessori.\nSeconda riga.");
    EXPECT_EQ(ContextHelpText(book, 1), "Conferma.");
    EXPECT_EQ(ContextHelpText(book, 9), "Guida.");
    EXPECT_EQ(ContextHelpText(book, 2), "");
}

}  // namespace
}  // namespace velmora
