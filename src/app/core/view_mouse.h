// What the mouse does in a document window, without the window: the zone and calibration modes
// of the DXF and raster windows, the reference point of the distance readout, the status-bar
// texts of every kind, the zone sizes and the page sizes the zone, zoom and export commands give.
//
// Coordinates: "drawing" points are millimetres (a DXF drawing's units times its unit factor; a
// picture's calibrated millimetres), y upwards; pixels are scroll-area pixels, y downwards.
// The window code converts the cursor and draws; everything that decides lives here.
#pragma once

#include "drawing/model/view_extents.h"
#include "render/graph_grid.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

struct CDxfDocument;
struct CRasterDocument;

// A box or page larger than this many pixels is refused: the toolkit's and the printer's
// bitmaps cannot hold it.
inline constexpr int kMaxViewPixels = 20000;

inline constexpr int kMsgMeasureHint = 62686;
inline constexpr int kMsgFirstZoneCorner = 62890;
inline constexpr int kMsgSecondZoneCorner = 62868;
inline constexpr int kMsgFirstCalibrationEnd = 62904;
inline constexpr int kMsgSecondCalibrationEnd = 62905;
inline constexpr int kMsgExportBitmapBw = 62939;
inline constexpr int kMsgExportBitmapColour = 62941;

struct WorldPoint {
    double x = 0, y = 0;
};
struct PixelPoint {
    int x = 0, y = 0;
};

enum MouseModes : int {
    kMouseIdle = 0,
    kMouseFirstCorner = 1,
    kMouseSecondCorner = 2,
    kMouseZoneBox = 3,
    kMouseFirstEnd = 4,
    kMouseSecondEnd = 5,
};

enum ZoneOperations : int {
    kZoneNone = 0,
    kZoneDxfFree = 1,
    kZoneDxfSheets = 2,
    kZoneRasterFree = 3,
    kZoneRasterSheets = 4,
    kZoneCalibration = 5,
};

// The mouse state of one view.
struct CViewMouse {
    int MouseMode = kMouseIdle;
    int ZoneOperation = kZoneNone;
    WorldPoint ReferencePoint;
    bool HasReferencePoint = false;
    WorldPoint AnchorPoint;
    PixelPoint AnchorPixel;
    PixelPoint RubberPixel;
    bool RubberShown = false;
    double ZoneBoxWidth = 0;  // millimetres of drawing
    double ZoneBoxHeight = 0;
};

// What a left click in a DXF or raster window asks of the window.
struct PictureClick {
    enum Action { None, SetZone, Calibrate } action = None;
    CViewExtents zone;      // SetZone: the new print window, in document units, y upwards
    double measuredMm = 0;  // Calibrate: the segment's length in the current calibration
};

// A left click at `point` (millimetres) and `pixel`. `unit` is the DXF drawing's unit factor
// (millimetres per drawing unit; 1 for a picture); `image` clips a picture's zones (null for a
// drawing). A zone of no width or height, or one wholly off the picture, is no zone.
PictureClick PictureLeftClick(CViewMouse& m, bool raster, WorldPoint point, PixelPoint pixel, double unit,
                              const CViewExtents* image);

// Any other kind: the click point becomes the reference point.
void ReferenceClick(CViewMouse& m, WorldPoint point);

// The rubber band a move draws (MouseMode 2, 3 and 5), in scroll-area pixels.
struct RubberBand {
    enum Shape { None, Rectangle, Line } shape = None;
    PixelPoint from, to;
};
// `boxHalf`: the zone box's half sizes in pixels (mode 3).
RubberBand BandForMove(const CViewMouse& m, PixelPoint cursor, PixelPoint boxHalf);

// ---- status-bar texts ----------------------------------------------------------------------

struct LengthUnit {
    std::function<double(double)> fromMm;  // millimetres to the shown unit
    std::string abbrev;
};

// "x = ..., y = ..." in the unit, then the distance and angle from the reference point or the
// hint to click one.
std::string MeasureReadout(const CViewMouse& m, WorldPoint p, const LengthUnit& unit);
// The comparison window's text: the drawing's own units.
std::string ComparisonReadout(const CViewMouse& m, WorldPoint p);
// The DXF and raster windows' text in each mouse mode.
std::string PictureReadout(const CViewMouse& m, bool raster, WorldPoint p, const LengthUnit& unit);
// The polar graphs: the values under the cursor (page millimetres) in the graph it is over;
// empty when it is right of the only graph.
std::string PolarReadout(const std::array<GraphFrame, 2>& frames, int graphs, double pageX, double pageY);

// ---- zones, scales, zoom -------------------------------------------------------------------

// The print scale of a drop-down item (DXF 3776-3787, raster 3840-3851): fit to page, or N.
struct PrintScaleChoice {
    bool fitToPage = false;
    double scale = 1;
};
std::optional<PrintScaleChoice> PrintScaleForCommand(int id);

// The zone drop-down item (DXF 3792-3801, raster 3856-3865) as 0..9; nullopt for other ids.
std::optional<int> ZoneItemForCommand(int id, bool& raster);
// Sheets across and down of zone items 3..9 ("1 x 1" .. "5 x 5").
std::array<int, 2> ZoneSheets(int item);

// The box of `across` x `down` sheets of the usable paper (paper less the overlaps) at 1 : N,
// millimetres; nullopt when the paper leaves nothing or N is not positive.
std::optional<std::array<double, 2>> ZoneBoxSize(double paperWidth, double paperHeight, double overlapX,
                                                 double overlapY, int across, int down, double scale);

// "Amplia zona....": 1.5 times as wide and high about the centre; a picture's stays on it.
CViewExtents EnlargeZone(const CViewExtents& w, const CViewExtents* image);

// The page of a window fitted to a zone of dx x dy drawing units in a client of W x H pixels;
// nullopt for a zone of no size or a page beyond kMaxViewPixels.
std::optional<std::array<int, 2>> PageForZone(int clientWidth, int clientHeight, double dx, double dy);

// The raster zoom drop-down (3872-3887): the new page, from the natural size (the pixels the
// print window covers, + 10 each way) and the current page; nullopt when nothing changes (3872
// fits to the window and is the caller's; a zoom in on a page taller than kMaxViewPixels).
std::optional<std::array<int, 2>> RasterZoomPage(int id, const CRasterDocument& doc, int pageWidth, int pageHeight);

// ---- calibration ---------------------------------------------------------------------------

// The segment's pixels in the current calibration (millimetres per pixel); nullopt for two
// clicks on one point.
std::optional<double> CalibrationPixels(double measuredMm, double millimetresPerPixel);
// The new millimetres per pixel; nullopt for a length or pixel count that is not positive.
std::optional<double> CalibratedScale(double enteredMm, double pixels);

// ---- export --------------------------------------------------------------------------------

// The bitmap of a print window of widthMm x heightMm at `dpi`; nullopt for a window of no size.
std::optional<std::array<int, 2>> ExportBitmapSize(double widthMm, double heightMm, int dpi);
// The type code a picture is saved with (RasterTypeForFile); nullopt for an extension that is
// none of the seven types', which would otherwise be written as BMP bytes under that name.
std::optional<int> RasterSaveType(const std::filesystem::path& file);
// 24 for JPEG and TGA, otherwise 1 for a black-and-white drawing and 8 for colour.
int ExportBitsPerPixel(bool blackAndWhite, int rasterType);

}  // namespace velmora
