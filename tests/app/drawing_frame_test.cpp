/*
 * Checks the frame's page-to-device arithmetic against numbers worked out by hand. The mapping
 * tests set a page size, then call SetupDrawingArea with a drawing kind, two extents and a printer
 * flag, and read back coordinates, area sizes or scales. The last two tests call static functions
 * that choose paper and page sizes from the kind and need no frame.
 */
#include "document/drawing_frame.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DrawingFrame, PrinterMapsTenthsOfMillimetreWithYUp)
{
    CDrawingFrame f;
    f.SetPage({297, 210});
    f.SetupDrawingArea(1, 1010, 610, true);
    // 12.34 mm down: -123.4 + 0.5 = -122.9, truncated towards zero -> -122.
    EXPECT_EQ(f.ToDeviceY(12.34), -122);
    EXPECT_EQ(f.ToDeviceX(100.0), 1000);  // 100 mm = 1000 tenths (+0.5 truncated)
    EXPECT_DOUBLE_EQ(f.DeviceToWorldX(1000), 100.0);
}

TEST(DrawingFrame, ScreenAreaKeepsThePageShape)
{
    CDrawingFrame f;
    f.SetPage({278, 203});
    // Ten pixels come off each extent, and five of them lie before the page origin, hence the 5
    // expected below.
    f.SetupDrawingArea(3, 1010, 610, false);
    // Area 1000 x 600; 1000/600 > 278/203, so width = 278/203 * 600 + 0.5 truncated = 822.
    EXPECT_EQ(f.AreaWidth(), 822);
    EXPECT_EQ(f.AreaHeight(), 600);
    // The scales differ slightly, about 2.957 against 2.956, because the width was cut to a whole
    // pixel.
    EXPECT_DOUBLE_EQ(f.ScaleX(), 822.0 / 278.0);
    EXPECT_DOUBLE_EQ(f.ScaleY(), 600.0 / 203.0);
    EXPECT_EQ(f.ToDeviceX(0), 5);  // the page starts 5 pixels in
    EXPECT_EQ(f.ToDeviceY(0), 5);
}

TEST(DrawingFrame, MirroredOriginLandsAtThePageWidth)
{
    CDrawingFrame f;
    f.SetPage({297, 210});
    f.SetupDrawingArea(1, 1010, 610, true);
    f.SetMirror(true);
    // Mirrored x is measured from the far edge: (297 - 0) * 10 = 2970. The inverse must undo the
    // mirror too.
    EXPECT_EQ(f.ToDeviceX(0), 2970);
    EXPECT_DOUBLE_EQ(f.DeviceToWorldX(2970), 0.0);
}

TEST(DrawingFrame, DxfAndRasterUseOneScale)
{
    CDrawingFrame f;
    f.SetPage({100, 100});
    f.SetupDrawingArea(20, 410, 210, false);
    // 400 / 100 = 4 and 200 / 100 = 2: the smaller, 2, both ways.
    EXPECT_DOUBLE_EQ(f.ScaleX(), 2.0);
    EXPECT_DOUBLE_EQ(f.ScaleY(), 2.0);
}

TEST(DrawingFrame, PaperOrderByKind)
{
    PageSize sections = CDrawingFrame::PaperForKind(1, 200, 287);
    EXPECT_EQ(sections.width, 287);
    EXPECT_EQ(sections.height, 200);
    PageSize panels = CDrawingFrame::PaperForKind(13, 200, 287);
    EXPECT_EQ(panels.width, 200);
    EXPECT_EQ(panels.height, 287);
}

TEST(DrawingFrame, PageExtentsByKind)
{
    // Three distinct sizes, so each result shows its source. Values such as 100, 158 or 278 match
    // none of them and are fixed by kind.
    PageSize paper{297, 210}, current{500, 400}, fitted{120, 80};
    auto page = [&](int kind) { return CDrawingFrame::ComputePageExtents(kind, paper, current, fitted); };
    EXPECT_EQ(page(2).width, 297);
    EXPECT_EQ(page(8).height, 100);
    EXPECT_EQ(page(9).height, 158);
    EXPECT_EQ(page(3).width, 278);
    EXPECT_EQ(page(11).height, 203);
    EXPECT_EQ(page(14).width, 500);
    EXPECT_EQ(page(21).width, 120);
    EXPECT_EQ(page(99).width, 278);
}

}  // namespace
}  // namespace velmora
