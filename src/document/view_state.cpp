/*
 * Works out the pixel sizes of a view's page and frame, and steps its page number. InitialSize and
 * FitToExtents start from the workspace less borders and caption, then add these back to get the
 * frame. Zooming and RestoreSize scale the page as it stands, so its proportions carry over from
 * call to call. The page moves touch DrawingPage alone.
 */
#include "document/view_state.h"

namespace velmora {

void CViewState::InitialSize(int kind, bool onlyView, const WindowMetrics& m)
{
    const int border = m.frameBorder, caption = m.captionHeight;
    if (kind == 8 || kind == 9) {
        double factor = kind == 8 ? 0.3597122302158274 : 0.5683453237410072;
        // Here the width leads. With a 1000 pixel client and a border of 4, kind 8 gets a page 987
        // wide and 355 high, and the frame comes back to 1000.
        PageWidth = m.clientWidth - (2 * border + 5);
        PageHeight = static_cast<int>(PageWidth * factor);
        FrameHeight = caption + 2 * border + PageHeight + 10;
        FrameWidth = PageWidth + 2 * border + 5;
        return;
    }
    PageHeight = m.clientHeight - (2 * border + caption + 10);
    FrameHeight = m.clientHeight;
    if (onlyView || kind == 2 || kind == 10) {
        // Page and frame shrink together, so the room for borders and caption between them stays
        // the same.
        PageHeight -= 47;
        FrameHeight -= 47;
    }
    PageWidth = static_cast<int>(PageHeight * 1.3550135501355014);
    FrameWidth = PageWidth + 2 * border + 5;
}

void CViewState::FitToExtents(double extentsRatio, bool onlyView, const WindowMetrics& m)
{
    int w = m.clientWidth - 2 * m.frameBorder - 5 - 10;
    int h = m.clientHeight - (2 * m.frameBorder + m.captionHeight + 10) - (onlyView ? 43 : 0) - 10;
    if (extentsRatio > 0 && h > 0) {
        // An area too wide for the extents keeps its height: 1000 x 500 at ratio 1.5 becomes 750 x
        // 500.
        if (static_cast<double>(w) / h > extentsRatio)
            w = static_cast<int>(extentsRatio * h);
        else
            h = static_cast<int>(w / extentsRatio);
    }
    SheetAreaWidth = w;
    SheetAreaHeight = h;
    PageWidth = w + 10;
    PageHeight = h + 10;
    FrameHeight = m.captionHeight + 2 * m.frameBorder + PageHeight + 10;
    FrameWidth = PageWidth + 2 * m.frameBorder + 5;
}

void CViewState::ZoomIn()
{
    if (PageHeight > kMaxZoomHeight)
        return;
    // The limit is tested before growing, so a page 20000 high still goes to 30000.
    PageWidth = static_cast<int>(PageWidth * 1.5);
    PageHeight = static_cast<int>(PageHeight * 1.5);
}

void CViewState::ZoomOut()
{
    // Truncation makes the steps inexact: 100 zooms in to 150 and back out to 99.
    PageWidth = static_cast<int>(PageWidth * 0.6666666);
    PageHeight = static_cast<int>(PageHeight * 0.6666666);
}

void CViewState::RestoreSize(const WindowMetrics& m)
{
    // Taken before PageHeight is overwritten, which would lose the old proportions.
    double ratio = PageHeight > 0 ? static_cast<double>(PageWidth) / PageHeight : 1.3550135501355014;
    PageHeight = m.clientHeight - (2 * m.frameBorder + m.captionHeight);
    PageWidth = static_cast<int>(PageHeight * ratio);
}

void CViewState::FitToWindow(int windowWidth, int windowHeight, double sheetWorldWidth, double sheetWorldHeight)
{
    int w = windowWidth - 5, h = windowHeight - 5;
    if (w <= 0 || h <= 0)
        return;
    // Kinds without sheet extents keep the proportions of their page.
    double r = (sheetWorldWidth > 0 && sheetWorldHeight > 0) ? sheetWorldWidth / sheetWorldHeight
               : (PageHeight > 0 ? static_cast<double>(PageWidth) / PageHeight : 1.0);
    int oldW = PageWidth, oldH = PageHeight;
    if (static_cast<double>(w) / h > r) {
        PageHeight = h;
        PageWidth = static_cast<int>(h * r);
    } else {
        PageWidth = w;
        PageHeight = static_cast<int>(w / r);
    }
    // The sheet area moves by the same pixels as the page, which keeps the margin between them.
    SheetAreaWidth += PageWidth - oldW;
    SheetAreaHeight += PageHeight - oldH;
}

bool CViewState::PreviousPage()
{
    if (DrawingPage <= 1)
        return false;
    --DrawingPage;
    return true;
}

bool CViewState::NextPage()
{
    if (DrawingPage >= DrawingPageCount)
        return false;
    ++DrawingPage;
    return true;
}

bool CViewState::FirstPage()
{
    if (DrawingPage == 1)
        return false;
    DrawingPage = 1;
    return true;
}

bool CViewState::LastPage()
{
    // Without pages the number stays put instead of becoming 0.
    if (DrawingPageCount == 0 || DrawingPage == DrawingPageCount)
        return false;
    DrawingPage = DrawingPageCount;
    return true;
}

bool CViewState::GoToPage(int page)
{
    if (DrawingPage == page)
        return false;
    DrawingPage = page;
    return true;
}

}  // namespace velmora
