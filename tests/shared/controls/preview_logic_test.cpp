/*
 * Checks the geometry and page logic of a preview without drawing anything. The mapping tests turn
 * a pixel rectangle and a world rectangle in millimetres into one scale, then test grid lines and
 * readout texts in both units. The item tests pick contours by position and place them, and the
 * page tests select, remove, place and hit-test items. The page works on pointers to items owned
 * by the fixture, so a change made through the page is read back from the items.
 */
#include "shared/controls/preview_mapping.h"
#include "shared/controls/preview_page.h"
#include "shared/settings/unita_misura.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Builds a closed square, repeating the first corner as the fifth point. The third value of a
// point is 0 where a contour starts and 1 where it continues, so two such lists can be joined into
// one item with two contours.
CPreviewItem Square(double x, double y, double size)
{
    CPreviewItem it;
    it.m_points = {{x, y, 0}, {x + size, y, 1}, {x + size, y + size, 1}, {x, y + size, 1}, {x, y, 1}};
    return it;
}

TEST(PreviewMapping, IsotropicAndCentred)
{
    // 200 x 100 pixels for a 10 x 10 mm world: 10 px/mm, x centred (50 px each side).
    CPreviewMapping m({0, 0, 200, 100}, {0, 0, 10, 10});
    EXPECT_DOUBLE_EQ(m.Scale(), 10);
    EXPECT_DOUBLE_EQ(m.ToDeviceX(0), 50);
    EXPECT_DOUBLE_EQ(m.ToDeviceY(0), 100);  // y upwards
    EXPECT_DOUBLE_EQ(m.ToDeviceY(10), 0);
    EXPECT_DOUBLE_EQ(m.ToWorldX(150), 10);
    // The corners come in right to left, and the result is still ordered: x gives (60 - 50) / 10 =
    // 1 and (100 - 50) / 10 = 5, y gives (100 - 80) / 10 = 2 and (100 - 20) / 10 = 8.
    const PreviewRect r = m.ToWorld(100, 80, 60, 20);
    EXPECT_DOUBLE_EQ(r.left, 1);
    EXPECT_DOUBLE_EQ(r.right, 5);
    EXPECT_DOUBLE_EQ(r.bottom, 2);
    EXPECT_DOUBLE_EQ(r.top, 8);
}

TEST(PreviewMapping, FitWidensByTenPercent)
{
    // The margin is a tenth of each dimension and is added on both sides: 10 for the width of 100,
    // 1 for the height of 10.
    const PreviewRect r = WidenForFit({0, -5, 100, 5});
    EXPECT_DOUBLE_EQ(r.left, -10);
    EXPECT_DOUBLE_EQ(r.right, 110);
    EXPECT_DOUBLE_EQ(r.bottom, -6);
    EXPECT_DOUBLE_EQ(r.top, 6);
}

TEST(PreviewMapping, GridSteps)
{
    test::TempProgramFolder folder;
    CDialUnitaMisura units;
    units.SetCode(0);
    // 10 mm apart from trunc(-15/10)*10 = -10, below 25.
    EXPECT_EQ(GridLines(-15, 25, units), (std::vector<double>{-10, 0, 10, 20}));
    // 600 mm would need 60 lines: 100 mm apart.
    EXPECT_EQ(GridLines(0, 600, units), (std::vector<double>{0, 100, 200, 300, 400, 500}));
    units.SetCode(1);
    // 2 inches: lines at 0 and 1 inch = 25.4 mm.
    const auto in = GridLines(0, 50.8, units);
    // A line that would fall on the upper end, here 2 inches = 50.8 mm, is left out. The size is
    // asserted first because the next check indexes the second element.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_DOUBLE_EQ(in[1], 25.4);
    // 60 inches across (1524 mm): 12 inches apart, 0..48.
    EXPECT_EQ(GridLines(0, 1524, units).size(), 5u);
}

TEST(PreviewMapping, Readouts)
{
    test::TempProgramFolder folder;
    CDialUnitaMisura units;
    EXPECT_EQ(CursorReadout(12.5, -3, units), "    x = 12.500 mm - y = -3.000 mm");
    // From (0,0) to (3,4): d = 5, alpha = atan2(4,3) = 53.13 degrees.
    EXPECT_EQ(MeasureReadout(0, 0, 3, 4, units),
              "dx = 3.000 mm, dy = 4.000 mm, d = 5.000 mm, alpha = 53.13\u00b0      ");
    units.SetCode(1);
    EXPECT_EQ(CursorReadout(25.4, 0, units), "    x = 1.000 in - y = 0.000 in");
}

TEST(PreviewItem, PickContours)
{
    // The item holds two contours: index 0 is the outer square from 0 to 100, index 1 the inner
    // one from 10 to 30.
    CPreviewItem it = Square(0, 0, 100);
    const CPreviewItem inner = Square(10, 10, 20);
    it.m_points.insert(it.m_points.end(), inner.m_points.begin(), inner.m_points.end());
    EXPECT_EQ(it.FindSmallestAt(15, 15), 1);  // inside both, the inner one is smaller
    EXPECT_EQ(it.FindSmallestAt(50, 50), 0);
    EXPECT_EQ(it.FindSmallestAt(150, 50), -1);
    EXPECT_EQ(it.FindNearestWithin(50, 50, 10), -1);  // 20 mm from the inner square's right side
    EXPECT_EQ(it.FindNearestWithin(35, 20, 10), 1);   // 5 mm from x = 30
    // The point is 3 mm from the outer side at x = 100.
    EXPECT_EQ(it.FindNearestWithin(97, 50, 10), 0);
}

TEST(PreviewItem, PlacedContoursMirrorAboutTheCentreThenOffset)
{
    CPreviewItem it;
    it.m_points = {{0, 0, 0}, {10, 0, 1}, {10, 2, 1}};
    it.m_bMirrorX = true;
    it.m_dOffsetX = 100;
    // The bounds run from x = 0 to 10, so the mirror axis is x = 5. Mirroring about x = 0 would
    // give 100 and 90 instead of 110 and 100.
    const auto c = it.PlacedContours();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_DOUBLE_EQ(c[0][0].x, 110);  // 2*5 - 0 + 100
    EXPECT_DOUBLE_EQ(c[0][1].x, 100);
    EXPECT_DOUBLE_EQ(c[0][2].y, 2);
}

// Three squares of 40 stand in a row at x = 0-40, 50-90 and 100-140, leaving gaps of 10. The page
// stores the addresses of the items, so they must stay in place while it is used; being declared
// before the page, they are also destroyed after it.
class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            items[i] = Square(i * 50.0, 0, 40);
            page.m_items.push_back(&items[i]);
            // Starting from 1 makes the later changes visible: removal sets the key to -1,
            // placement to the key passed in.
            items[i].m_nKey = 1;
        }
    }
    CPreviewItem items[3];
    CPreviewPage page;
};

TEST_F(PreviewPageTest, NothingHighlightedChangesNothing)
{
    EXPECT_FALSE(page.FlipSelectedX());
    EXPECT_FALSE(page.MoveSelectedX(5));
    std::vector<CPreviewItem*> unplaced;
    EXPECT_FALSE(page.RemoveSelected(unplaced));
    EXPECT_EQ(page.m_items.size(), 3u);
    EXPECT_DOUBLE_EQ(items[0].m_dOffsetX, 0);
}

TEST_F(PreviewPageTest, RemoveTwoAdjacentThenPlaceTwice)
{
    items[0].m_bHighlight = items[1].m_bHighlight = true;
    std::vector<CPreviewItem*> unplaced;
    EXPECT_TRUE(page.RemoveSelected(unplaced));
    ASSERT_EQ(page.m_items.size(), 1u);  // the item that moved into the freed index is not skipped
    EXPECT_EQ(page.m_items[0], &items[2]);
    EXPECT_EQ(unplaced.size(), 2u);
    EXPECT_EQ(items[0].m_nKey, -1);

    EXPECT_TRUE(page.PlaceUnplaced(unplaced, 4));
    EXPECT_EQ(page.m_items.size(), 3u);
    EXPECT_EQ(items[1].m_nKey, 4);
    EXPECT_TRUE(items[0].m_bHighlight);
    EXPECT_FALSE(items[2].m_bHighlight);
    // Placing does not empty the list of unplaced items, so a second call gets the same two
    // pointers and must notice that they are already on the page, or they would be in it twice.
    EXPECT_FALSE(page.PlaceUnplaced(unplaced, 4));  // already there
    EXPECT_EQ(page.m_items.size(), 3u);
    EXPECT_EQ(unplaced.size(), 2u);
}

TEST_F(PreviewPageTest, HitTestUsesOffsets)
{
    items[1].m_dOffsetY = 100;
    // The point lies inside the original square of item 1, x 50-90 and y 0-40, so a hit here would
    // mean that the offset was ignored.
    EXPECT_EQ(page.ItemAt(70, 20), nullptr);     // item 1 moved up
    EXPECT_EQ(page.ItemAt(70, 120), &items[1]);
    EXPECT_EQ(page.ItemAt(40.0005, 20), &items[0]);  // within the 0.001 margin
    // x = 45 is in the middle of the gap, 5 mm from either neighbour and far outside the margin.
    EXPECT_EQ(page.ItemAt(45, 20), nullptr);
    items[2].m_bHighlight = true;
    EXPECT_TRUE(page.MoveSelectedX(2.5));
    EXPECT_DOUBLE_EQ(items[2].m_dOffsetX, 2.5);
}

}  // namespace
}  // namespace velmora
