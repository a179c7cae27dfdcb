// The view's page, zoom and page-selection state, apart from any window.
//
// Sizes are pixels of the scroll area (the page the drawing is scaled into). The window metrics
// the rules use (frame border, caption height) are passed in, so the rules hold on any toolkit.
#pragma once

namespace velmora {

struct WindowMetrics {
    int clientWidth = 0;   // the MDI client area (the workspace the windows open in)
    int clientHeight = 0;
    int frameBorder = 4;   // one frame border (used vertically and horizontally)
    int captionHeight = 20;
};

class CViewState {
public:
    // Page above which zoom-in stops growing the page.
    static constexpr int kMaxZoomHeight = 20000;

    // Initial page size of a new window of `kind`; `onlyView` when it is the one open window.
    void InitialSize(int kind, bool onlyView, const WindowMetrics& m);
    // The fitted page of DXF and raster windows: the area less 10 pixels each way, fitted to the
    // extents' aspect ratio (width / height, > 0).
    void FitToExtents(double extentsRatio, bool onlyView, const WindowMetrics& m);

    void ZoomIn();
    void ZoomOut();
    // Back to the height of the workspace, keeping the page's proportions.
    void RestoreSize(const WindowMetrics& m);
    // Page fitted into a window of w x h pixels with the proportions of the sheet's extents.
    void FitToWindow(int windowWidth, int windowHeight, double sheetWorldWidth, double sheetWorldHeight);

    // Pages (1-based). Moves stay within 1..page count and report whether the page changed.
    bool PreviousPage();
    bool NextPage();
    bool FirstPage();
    bool LastPage();
    bool GoToPage(int page);
    bool CanGoBack() const { return DrawingPage > 1; }
    bool CanGoForward() const { return DrawingPage < DrawingPageCount; }

    int PageWidth = 0;
    int PageHeight = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int SheetAreaWidth = 0;
    int SheetAreaHeight = 0;
    int DrawingPage = 1;
    int DrawingPageCount = 0;
    int RibFacesRight = 0;
    int ShowPrintGrid = 0;
    int CpGraphKind = 1;
};

}  // namespace velmora
