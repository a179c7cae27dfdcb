// The DXF drawing and raster picture windows (kinds 20 and 21), drawn on the screen, in the print
// preview and on the printer, and the cleaning of a two-colour picture.
//
// Screen: a DXF drawing is fitted into the scroll area (same scale both ways, centred, 10 device
// units of margin) and drawn in device pixels; a picture is drawn into the drawing area at the
// frame's scale, exactly at its own size when that area is within 3 pixels of it. Both put the
// grey grid of the print tiles over the page when their "Griglia" is set or the tiling shows its
// tiles.
//
// Printer (device units 0.1 mm, y downwards from the printable area's top-left corner): printed
// page p shows one paper-sized window of the drawing at the print scale 1 : N ("Scala"; a DXF
// drawing unit is "Unita" millimetres), the windows overlapping by the tiling overlap; a print of
// one page can be centred ("Centra") or fitted whole to the page ("FullSize"). A print of more than
// one page carries the tile marks of the panel prints.
#pragma once

#include "document/drawing_frame.h"
#include "document/picture_documents.h"
#include "platform/device/drawing_device.h"
#include "render/panel_sheets.h"

#include <functional>

namespace velmora {

// The print window of a tile in drawing units (DXF) or picture millimetres (raster), y upwards.
struct PictureTile {
    CViewExtents window;  // the part of the drawing on this page
    CSheetRect device{};  // where it goes, device units, y downwards
};

// The drawing units per millimetre of paper of a DXF document's print.
double DxfPrintFactor(const CDxfDocument& doc, const PanelTiling& tiling);
// The millimetres of picture per millimetre of paper of a raster document's print.
double RasterPrintFactor(const CRasterDocument& doc, const PanelTiling& tiling);
// The printed size (mm of paper) of the whole drawing or the visible picture; 0 x 0 when empty.
PageSize DxfPrintExtents(const CDxfDocument& doc, const PanelTiling& tiling);
PageSize RasterPrintExtents(const CRasterDocument& doc, const PanelTiling& tiling);

// The window and device rectangle of printed page `page` (from 1).
PictureTile DxfPrintTile(const CDxfDocument& doc, const PanelTiling& tiling, int page);
PictureTile RasterPrintTile(const CRasterDocument& doc, const PanelTiling& tiling, int page);

struct PictureDrawOptions {
    bool printing = false;
    bool preview = false;
    int page = 1;  // when printing: the printed page (tile) from 1
    PanelTiling tiling;
    // Screen: the scroll area in pixels, where its top-left corner is on the device, and the part
    // of it that shows (scroll-area pixels; a width of 0: all of it).
    int scrollWidth = 0;
    int scrollHeight = 0;
    int originX = 0;
    int originY = 0;
    int visibleLeft = 0;
    int visibleTop = 0;
    int visibleWidth = 0;
    int visibleHeight = 0;
};

// Kind 20. Without a document a black area; a drawing that failed to load draws nothing.
void DrawDxfDrawing(CDrawingDevice& dev, CDrawingFrame& frame, CDxfDocument* doc, const PictureDrawOptions& options,
                    const DxfCancel& cancel = {}, PanelDrawLog* log = nullptr);
// Kind 21. An empty picture draws nothing.
void DrawRaster(CDrawingDevice& dev, CDrawingFrame& frame, const CRasterDocument* doc, const PictureDrawOptions& options,
                PanelDrawLog* log = nullptr);

// The pixels of the picture's part `source` (pixel columns and rows from the top, fractional)
// scaled into width x height: each pixel the mean of the source pixels it covers.
CDeviceImage ScaledRasterPixels(const CRasterImage& image, double left, double top, double right, double bottom,
                                int width, int height);

// Whitens each black pixel (blue 0) of a two-colour picture whose eight neighbours are white
// enough for the level (1 "Debole": all eight, 2: seven, 3: six, 4 "Molto forte": five), in
// place; `progress` after every fifth of the rows. Other pictures are left alone. Gives the
// pixels whitened.
long CleanRaster(CRasterImage& image, int level, const std::function<void()>& progress = {});

}  // namespace velmora
