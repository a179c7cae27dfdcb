// The wing-panel windows: a panel's planform (kinds 12 and 16) or one page of one of its sheets
// (kinds 13-15, 17-19, 22), drawn on the screen, in the print preview and on the printer.
//
// The geometry is already a finished drawing (the page's placed items, in page millimetres with
// the origin at the page's lower-left corner and y upwards); this only maps it. On the screen
// the whole page goes onto the drawing area, with the grey grid of the print tiles when asked
// and, for the sheets, the sheet's number under the page. A drawing larger than the paper is
// printed in tiles: printed page p shows one paper-sized window of the drawing; neighbouring
// windows overlap by the tiling overlap, and every tile of a print of more than one page carries
// four crosses half the overlap in from its corners and a caption that names it.
//
// Tiles are numbered across the rows first, except on continuous paper in portrait, where they
// run down the first column first (the roll feeds along the drawing's height). A tile is named
// by its column letter ("A" first) and its row number from 1.
#pragma once

#include "document/drawing_frame.h"
#include "drawing/model/sheet_page.h"
#include "platform/device/drawing_device.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What the view knows of the paper and the tiles when it draws.
struct PanelTiling {
    double paperWidth = 0;  // mm
    double paperHeight = 0;
    double overlapX = 0;  // mm, already zero along a continuous roll
    double overlapY = 0;
    int across = 1;  // sheets of paper of the whole drawing
    int down = 1;
    bool landscape = false;
    bool continuous = false;  // "FoglioContinuo"
    bool showTiles = false;   // the screen shows the grid of the tiles
};

struct PanelDrawOptions {
    int kind = 13;
    bool printing = false;  // the printer or the print preview
    int page = 1;           // when printing: the printed page (tile) from 1
    int sheetIndex = 0;     // the document's current sheet, from 0
    int sheetCount = 1;     // the panel's sheets of the kind (1 for the planforms)
    PanelTiling tiling;
};

struct PrintTile {
    int column = 0;
    int row = 0;
};

// What one draw wrote, for tests: every text with its reference point (device units) and every
// cross's centre.
struct PanelDrawLog {
    struct Text {
        int x = 0;
        int y = 0;
        std::string text;
    };
    std::vector<Text> texts;
    std::vector<CDevicePoint> crosses;
    int gridLines = 0;
    CViewExtents world;  // the world window of the last item drawing
    CSheetRect device{};
    CSheetRect captionBox{};  // the printed tile caption's text box (device units, y upwards)
};

// The tile of printed page p (from 1).
PrintTile GetPrintTile(int page, const PanelTiling& tiling);
// "A1", "B2", ...
std::string TileName(const PrintTile& tile);
// The world window (y upwards) of a tile of the displayed extents.
CViewExtents TileWindow(const CViewExtents& displayed, const PanelTiling& tiling, const PrintTile& tile);
// The caption of a printed tile: "Tav. N. s di n: " (every kind but the ribbed planform), then
// "Pag. N. p di P - A2".
std::string TileCaption(int kind, int page, int pageCount, const PrintTile& tile, int sheetIndex, int sheetCount);

// The marks every tiled window (panels, DXF drawings, pictures) puts on its prints and its screen.
//
// A printed tile of a print of more than one page (device rectangle in printer units, y upwards):
// four dotted crosses half the overlap in from its corners and the caption, in a 4 mm Arial cell
// whose top centre `place` chooses from the text's size (null: centred, 4.5 mm above the paper's
// lower edge).
using TileCaptionPlacer = std::function<CDevicePoint(CDeviceSize)>;
void DrawTileMarks(CDrawingDevice& dev, const CSheetRect& device, const PanelTiling& tiling, const std::string& caption,
                   const TileCaptionPlacer& place = {}, PanelDrawLog* log = nullptr);
// A horizontal and a vertical stroke of half length `half` through the point.
void DrawTileCross(CDrawingDevice& dev, int x, int y, int half, PanelDrawLog* log = nullptr);
// Screen, when the tiling shows its tiles: the grey grid of the paper sheets over the frame's page
// (millimetres at the print scale, origin at its top-left corner), with the tiles' names while
// there are at most 10 each way.
void DrawTileGrid(CDrawingDevice& dev, const CDrawingFrame& frame, const PanelTiling& tiling, PanelDrawLog* log = nullptr);

class CPanelSheets {
public:
    // `page` is the displayed page (may be null: nothing to draw); `frame` holds the page size
    // and the transform of this draw (SetupDrawingArea done; its mirror is turned off, as panel
    // drawings are never mirrored); `log` may be null.
    CPanelSheets(CDrawingDevice& device, CDrawingFrame& frame, const CSheetPage* page,
                 const PanelDrawOptions& options, PanelDrawLog* log = nullptr);

    // Kinds 13-15, 17-19, 22.
    void DrawPanelSheets();
    // Kind 12.
    void DrawRibbedPlanform();
    // Kind 16.
    void DrawFoamPlanform();

    PrintTile CurrentPrintTile() const { return GetPrintTile(m_opt.page, m_opt.tiling); }
    // Crosses and caption of a printed tile (device rectangle with y upwards, 0.1 mm units;
    // `world` the tile's window of the drawing). The caption goes where no part line lies.
    void DrawTileMarks(const CSheetRect& device, const PrintTile& tile, const CViewExtents& world);
    // A horizontal and a vertical stroke of half length `half` through the point.
    void DrawCross(int x, int y, int half);
    // Screen: the grey grid of the print tiles with their names.
    void DrawTileGrid();
    // Screen, sheet kinds: "Tav. N. s di n" under the page.
    void DrawSheetCaption();

private:
    void Draw(bool sheetKind);
    void DrawItems(const CSheetRect& device, const CViewExtents& world, const CSheetRect& clip);
    void Text(int x, int y, const std::string& text);
    CViewExtents Displayed() const;
    // Whether a device box meets a part line of the page drawn onto `device` from `world`.
    bool BoxMeetsParts(const CSheetRect& box, const CSheetRect& device, const CViewExtents& world) const;
    // The reference point (top centre) of a tile caption of the given size.
    CDevicePoint CaptionPlace(const CSheetRect& device, const CViewExtents& world, CDeviceSize text) const;

    CDrawingDevice& m_dev;
    CDrawingFrame& m_frame;
    const CSheetPage* m_page;
    PanelDrawOptions m_opt;
    PanelDrawLog* m_log;
};

}  // namespace velmora
