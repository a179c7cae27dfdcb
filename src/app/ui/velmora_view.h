// The one view class: a scrolled window per document window that draws the document's kind in
// page millimetres (screen, print preview and printer through the same drawing-frame functions)
// and handles the window, zoom, page and graph commands.
#pragma once

#include "app/core/cp_animation.h"
#include "app/core/view_mouse.h"
#include "document/drawing_frame.h"
#include "document/print_tiles.h"
#include "document/view_state.h"
#include "render/panel_sheets.h"

#include <wx/docview.h>
#include <string>
#include <wx/timer.h>
#include <wx/weakref.h>

class wxScrolledWindow;

namespace velmora {

class CDocumentContent;

class CVelmoraView : public wxView {
public:
    CVelmoraView();
    ~CVelmoraView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;
    wxPrintout* OnCreatePrintout() override;

    // First update after the document has loaded: sizes by kind, reads a raster image.
    void OnInitialUpdate();
    // The view's commands; false for ids it does not handle (they go on to the frame).
    bool HandleCommand(int id);
    void Redraw();
    // The printed line thickness (mm) of every part of the panel window's sheets.
    void SetSheetLineWidth(double mm);

    int Kind() const;
    CViewState& State() { return m_state; }
    const CCpAnimation& Animation() const { return m_animation; }
    CDocumentContent* Content() const;
    // The page and transform of the last draw (the section editors' mouse works in it).
    const CDrawingFrame& DrawingFrame() const { return m_draw; }

    // Drawing frame (page millimetres to device units) of the current draw.
    void ComputePageExtents();
    void SetupDrawingArea(int scrollWidth, int scrollHeight, bool printing);
    int ToDeviceX(double x) const;
    int ToDeviceY(double y) const;
    void MoveToWorld(double x, double y);
    void LineToWorld(double x, double y);
    void DrawPageFrame(int clientWidth, int clientHeight);
    // The default printer's paper in millimetres, in the order the kind wants.
    PageSize GetPrinterPaperSize() const;
    // The tile overlaps of the settings file's tiling settings.
    void TakeDrawingMargins();
    // Sheets across and down for the tiled kinds; false (after a message) when the overlap
    // leaves no printable width.
    bool ComputePrintTiles();

    // Draws the document; when printing, `page` is the printed sheet (a tile for tiled kinds).
    void DrawDocument(wxDC& dc, bool printing, int page);
    int PrintPageCount() const;
    // Printing of section pages switches a portrait Letter, A3 or A4 printer to landscape.
    void PreparePrintJob();

    const TileGrid& Tiles() const { return m_tiles; }
    // The paper, overlaps and tiles of this window's prints.
    PanelTiling CurrentTiling();
    // Kinds 20 and 21: the printed size (mm) of the drawing or the visible picture.
    PageSize PicturePrintExtents();
    // Cleans the raster window's two-colour picture (level 1 to 4), redrawing as it goes.
    void CleanRaster(int level);
    // "Proprieta' Raster": the raster window's parameters; a confirmed resolution calibrates it.
    void RunRasterProperties();

    // "&Esporta su file .DXF": the current page of a section window into a DXF or .dat file.
    void OnExportDxf();

    // ---- mouse, zones and the DXF and raster window commands -------------------------------
    // The canvas's mouse messages, in scroll-area pixels.
    void OnLeftButtonDown(wxPoint pixel);
    void OnLeftButtonUp(wxPoint pixel);
    void OnLeftButtonDoubleClick(wxPoint pixel);
    void OnRightButtonDoubleClick(wxPoint pixel);
    void OnMouseMove(wxPoint pixel);
    // Draws the rubber band over the window's back buffer (client coordinates).
    void DrawOverlay(wxDC& dc);
    // Under test: where the canvas is on the screen, for the driver of the mouse.
    void TraceCanvas();
    const CViewMouse& Mouse() const { return m_mouse; }
    // A DXF window's point in millimetres (drawing units times the unit factor) and a raster
    // window's in calibrated millimetres; false off the drawing or picture.
    bool ClientToDrawing(wxPoint pixel, WorldPoint& out);
    bool ClientToRaster(wxPoint pixel, WorldPoint& out);
    void OnChooseZone(int id);
    void OnRasterZoom(int id);
    void OnExportDxfToRaster();
    void SaveRaster(bool askName);

private:
    void DrawKindPage(wxDC& dc);
    // Kinds 1 and 2: the rib, contour and nose-template pages.
    void DrawSectionPages(wxDC& dc);
    // The polar windows: their pages, the hint about missing points after a screen drawing, the
    // tables page and the graph-scale dialog.
    void DrawPolarPages(wxDC& dc);
    void DrawCpPages(wxDC& dc);
    // Kinds 12-19 and 22: the planform or the current sheet, a tile of it when printing.
    void DrawPanelPages(wxDC& dc);
    // Kinds 20 and 21, a tile of them when printing.
    void DrawPicturePages(wxDC& dc);
    // What the window tests read of a DXF or raster window once it is sized.
    std::string PictureTrace();
    bool HandleCpAnimation(int id);
    bool HandlePictureCommand(int id);
    void SetPrintWindow(const CViewExtents& window);
    void FitPageToPrintWindow();
    // The zone box's half sizes in pixels of the current screen mapping.
    PixelPoint ZoneBoxHalfPixels();
    WorldPoint ClientToWorld(wxPoint pixel);
    void ShowMessage(const std::string& text);
    // Under test: the paper VELMORA_TEST_PRINT_PAPER names.
    void ApplyTestPaper();
    void RestartAnimationTimer();
    void ShowMissingPointsHint();
    void ShowPolarTables();
    void RunPolarScale();
    void DrawFooter(wxDC& dc);
    void SetKindPageCount();
    void Print(bool preview);

    CViewState m_state;
    CDrawingFrame m_draw;
    wxScrolledWindow* m_canvas = nullptr;
    wxDC* m_dc = nullptr;
    wxPoint m_current;
    double m_tileOffsetX = 0, m_tileOffsetY = 0;
    double m_overlapX = 0, m_overlapY = 0;
    TileGrid m_tiles;
    bool m_printing = false;
    int m_printedPage = 0;
    std::string m_panelTrace;  // the last "velmora-panel-page" line traced  // the printed page of the current draw (0 on the screen)
    CCpAnimation m_animation;
    CViewMouse m_mouse;
    RubberBand m_band;                                  // the band drawn over the back buffer
    std::array<GraphFrame, 2> m_polarReadOut{};         // the graphs of the last polar draw
    int m_polarReadOutGraphs = 0;
    wxTimer m_animationTimer;  // stopped when the window closes
    wxWeakRef<wxFrame> m_preview;
    wxDECLARE_DYNAMIC_CLASS(CVelmoraView);
};

}  // namespace velmora
