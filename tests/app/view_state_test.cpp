/*
 * Checks the page and window sizes that CViewState works out from plain numbers, with no real
 * window involved. InitialSize and FitToExtents start from the client area and take off borders,
 * caption and margins, while the zoom and fit calls change a size already set. Sizes are whole
 * pixels with the fraction cut off, so the expected values sit just below the exact results.
 */
#include "document/view_state.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A fixed client area, so that the sums in the tests can be followed by hand: two borders of 4
// make the 8 that is taken off in both directions.
WindowMetrics Metrics()
{
    WindowMetrics m;
    m.clientWidth = 1400;
    m.clientHeight = 900;
    m.frameBorder = 4;
    m.captionHeight = 20;
    return m;
}

TEST(ViewState, FirstWindowIsShorter)
{
    CViewState first, later, rib;
    first.InitialSize(1, true, Metrics());
    later.InitialSize(1, false, Metrics());
    // Kind 2 gets the shorter page even when it is not the first window.
    rib.InitialSize(2, false, Metrics());
    // 900 - (8 + 20 + 10) = 862; the only window loses 47 more: 815.
    EXPECT_EQ(later.PageHeight, 862);
    EXPECT_EQ(first.PageHeight, 815);
    EXPECT_EQ(rib.PageHeight, 815);
    EXPECT_EQ(later.PageWidth, 1168);  // 862 * 1.3550135501355014 = 1168.02
    EXPECT_EQ(later.FrameWidth, 1168 + 8 + 5);
}

// Here the width leads and the height is derived from it, the reverse of the window kinds above.
TEST(ViewState, EditorWindowsTakeTheWidth)
{
    CViewState v;
    v.InitialSize(8, true, Metrics());
    EXPECT_EQ(v.PageWidth, 1400 - 13);
    EXPECT_EQ(v.PageHeight, 498);  // 1387 * 0.3597122302158274 = 498.9
}

TEST(ViewState, ZoomStopsAboveTheLimit)
{
    CViewState v;
    v.PageWidth = 300;
    v.PageHeight = 200;
    v.ZoomIn();
    EXPECT_EQ(v.PageWidth, 450);
    EXPECT_EQ(v.PageHeight, 300);
    v.ZoomOut();
    // Zooming in and back out does not restore the size exactly: the factor is slightly below two
    // thirds and the fraction is cut off, so one pixel is lost.
    EXPECT_EQ(v.PageWidth, 299);  // 450 * 0.6666666 = 299.99997
    v.PageHeight = 20001;
    v.ZoomIn();
    EXPECT_EQ(v.PageHeight, 20001);
}

TEST(ViewState, FitToWindowKeepsTheSheetProportions)
{
    CViewState v;
    v.PageWidth = 100;
    v.PageHeight = 100;
    v.SheetAreaWidth = 90;
    v.SheetAreaHeight = 90;
    v.FitToWindow(805, 405, 2.0, 1.0);  // 800 x 400 available, ratio 2
    EXPECT_EQ(v.PageWidth, 800);
    EXPECT_EQ(v.PageHeight, 400);
    // The sheet area keeps its distance of 10 from the page: 90 in 100 before, 790 in 800 after.
    EXPECT_EQ(v.SheetAreaWidth, 790);
    EXPECT_EQ(v.SheetAreaHeight, 390);
}

TEST(ViewState, DxfWindowKeepsTheDrawingRatio)
{
    CViewState v;
    v.FitToExtents(2.0, false, Metrics());
    // Area 1400 - 13 - 10 = 1377 by 862 - 10 = 852; 1377/852 < 2, so height = 1377 / 2 = 688.
    EXPECT_EQ(v.SheetAreaWidth, 1377);
    EXPECT_EQ(v.SheetAreaHeight, 688);
    // The page is the sheet area plus 10.
    EXPECT_EQ(v.PageWidth, 1387);
}

TEST(ViewState, PagesStayInRange)
{
    CViewState v;
    v.DrawingPageCount = 3;
    // A new state stands on page 1, so there is nothing before it. The result tells whether the
    // page changed.
    EXPECT_FALSE(v.PreviousPage());
    EXPECT_TRUE(v.NextPage());
    EXPECT_TRUE(v.LastPage());
    EXPECT_EQ(v.DrawingPage, 3);
    EXPECT_FALSE(v.NextPage());
    EXPECT_TRUE(v.FirstPage());
    EXPECT_EQ(v.DrawingPage, 1);
    v.DrawingPageCount = 0;
    // With no pages at all there is no last page to go to.
    EXPECT_FALSE(v.LastPage());
}

}  // namespace
}  // namespace velmora
