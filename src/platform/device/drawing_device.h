// The drawing device: what every drawing routine of the suite draws on (screen, memory bitmap,
// printer, PDF/SVG/PNG export), with the semantics of a classic device context.
//
// Coordinates. Drawing calls take logical coordinates: ints where a device context takes ints,
// doubles in the *D overloads. Logical space goes through the world transform (identity unless
// set) into page space, and through the mapping mode (window/viewport origins and extents) into
// device space: device units, x to the right, y downwards, origin at the top-left corner. On a
// raster target one device unit is one pixel; a vector target (PDF, SVG, printer) has a nominal
// resolution in device units per inch (GetCaps).
//
// Pixel rules on raster targets: a point (x, y) names the pixel whose top-left corner is (x, y);
// a pen of width 0 is one device pixel wide whatever the mapping; a rectangle from (l, t) to
// (r, b) covers the pixels l..r-1 and t..b-1 (right and bottom edges excluded), and so do the
// bounding boxes of ellipses, arcs, chords and pies.
//
// Text is UTF-8. Font heights are logical units: negative = character (em) height, positive =
// cell height (ascent + descent), 0 = a 12-point default. Escapement is in tenths of a degree,
// counter-clockwise as seen on the device. "Arial", "Times New Roman" and "Courier" ("Courier
// New") are drawn with the metric-compatible Liberation Sans, Serif and Mono.
//
// Arcs run counter-clockwise as seen on the device unless the arc direction says otherwise.
//
// Raster operations: only copy and "not" (inverting what is below, so that drawing twice
// restores it). XOR drawing of rubber bands belongs to the window layer's overlay.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct CDeviceColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // A COLORREF value: 0x00BBGGRR.
    static constexpr CDeviceColor FromColorRef(std::uint32_t c)
    {
        return { static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF) };
    }
    constexpr std::uint32_t ToColorRef() const
    {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8)
            | (static_cast<std::uint32_t>(b) << 16);
    }
    friend constexpr bool operator==(const CDeviceColor&, const CDeviceColor&) = default;
};

// A device coordinate as a whole pixel: rounded to nearest (halves away from zero), or
// truncated toward zero. Beyond +-2^30 a value is held at that bound (a value that is no number
// at 0), so a wild outline can never reach an int conversion out of range, and an origin of the
// same size can still be added.
inline double HeldInPixelBounds(double v)
{
    constexpr double bound = 1073741824.0;  // 2^30
    return std::isnan(v) ? 0.0 : std::clamp(v, -bound, bound);
}
inline int ToPixel(double v)
{
    return static_cast<int>(std::round(HeldInPixelBounds(v)));
}
inline int TruncToPixel(double v)
{
    return static_cast<int>(std::trunc(HeldInPixelBounds(v)));
}

struct CDevicePoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const CDevicePoint&, const CDevicePoint&) = default;
};

struct CDevicePointD {
    double x = 0.0;
    double y = 0.0;
};

struct CDeviceSize {
    int cx = 0;
    int cy = 0;
    friend constexpr bool operator==(const CDeviceSize&, const CDeviceSize&) = default;
};

struct CDeviceSizeD {
    double cx = 0.0;
    double cy = 0.0;
};

struct CDeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend constexpr bool operator==(const CDeviceRect&, const CDeviceRect&) = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// Width in logical units; 0 draws one device pixel wide. Dash patterns are measured in multiples
// of the pen's device width (at least one pixel): dash 18 on 6 off, dot 3/3, dash-dot 9/6/3/6,
// dash-dot-dot 9/3/3/3/3/3.
struct CDevicePen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    CDeviceColor color {};
    friend constexpr bool operator==(const CDevicePen&, const CDevicePen&) = default;
};

enum class BrushStyle { Solid, Null, Hatched, Pattern };
enum class HatchStyle { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

// Hatched brushes draw their lines in `color` on an 8 x 8 device-pixel cell, with the background
// colour under them in opaque background mode. A pattern brush is an 8 x 8 monochrome cell, one
// byte per row from the top, bit 7 the leftmost pixel: a clear bit shows the text colour, a set
// bit the background colour. Both cells are aligned to the device origin.
struct CDeviceBrush {
    BrushStyle style = BrushStyle::Solid;
    CDeviceColor color { 255, 255, 255 };
    HatchStyle hatch = HatchStyle::Horizontal;
    std::array<std::uint8_t, 8> pattern {};
    friend constexpr bool operator==(const CDeviceBrush&, const CDeviceBrush&) = default;
};

struct CDeviceFont {
    std::string face = "Arial";
    int height = 0; // logical units, see the header comment
    int weight = 0; // 0 = normal (400); 100..900, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0; // tenths of a degree, counter-clockwise on the device
    // Average character width, logical units; 0 = the face's own. Any other width stretches the
    // glyphs along the baseline by width / the face's average width at this height.
    int width = 0;
    friend bool operator==(const CDeviceFont&, const CDeviceFont&) = default;
};

// Logical units, rounded to the nearest integer.
struct CTextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height - character height
    int externalLeading = 0; // extra line gap the font asks for
    int aveCharWidth = 0;
};

enum class MapMode { Text, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

// x' = x m11 + y m21 + dx; y' = x m12 + y m22 + dy (logical to page space).
struct CDeviceTransform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    CDevicePointD Apply(CDevicePointD p) const
    {
        return { p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy };
    }
    bool IsIdentity() const
    {
        return m11 == 1.0 && m12 == 0.0 && m21 == 0.0 && m22 == 1.0 && dx == 0.0 && dy == 0.0;
    }
    // First `first`, then `second`.
    static CDeviceTransform Combine(const CDeviceTransform& first, const CDeviceTransform& second);
};

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Baseline, Bottom };

// The reference point of a text: its left end, centre or right end along the baseline, at the
// top of the character cell, on the baseline or at the bottom of the cell. With
// updateCurrentPosition the text is drawn at the current position, which then moves past it
// (left alignment) or before it (right alignment).
struct CTextAlign {
    TextHAlign horizontal = TextHAlign::Left;
    TextVAlign vertical = TextVAlign::Top;
    bool updateCurrentPosition = false;
    friend constexpr bool operator==(const CTextAlign&, const CTextAlign&) = default;
};

enum class BackgroundMode { Transparent, Opaque };
enum class FillMode { Alternate, Winding };
enum class ArcDirection { CounterClockwise, Clockwise };
enum class RasterOp { CopyPen, Not };
enum class ClipCombine { Copy, And, Diff };

// A raster picture: row-major from the top, 0xAARRGGBB, not premultiplied.
struct CDeviceImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct CDeviceCaps {
    CDeviceSize size; // device units (pixels)
    double widthMm = 0.0; // size / resolution
    double heightMm = 0.0;
    double dpiX = 96.0;
    double dpiY = 96.0;
    bool printer = false; // a printer or an export file
    bool color = true;
    bool raster = true; // one device unit is one pixel of a bitmap or a window
};

// Outlines of text as drawn, in logical coordinates. Each contour is closed: it starts at
// `start`, and its last segment ends there. The TrueType faces give quadratic pieces (one
// control point, c1); other faces may give cubic ones (c1, c2).
struct COutlineSegment {
    enum class Kind { Line, Quadratic, Cubic };
    Kind kind = Kind::Line;
    CDevicePointD c1;
    CDevicePointD c2;
    CDevicePointD end;
};

struct COutlineContour {
    CDevicePointD start;
    std::vector<COutlineSegment> segments;
};

using CTextOutline = std::vector<COutlineContour>;

// Each contour as a closed polyline (last point = first point); cubics are subdivided until
// their chord deviation is below `tolerance` (logical units).
std::vector<std::vector<CDevicePointD>> FlattenOutline(const CTextOutline& outline, double tolerance);

class CDrawingDevice {
public:
    virtual ~CDrawingDevice() = default;

    virtual CDeviceCaps GetCaps() const = 0;
    // Completes pending drawing on the target.
    virtual void Flush() = 0;

    // State: pens, brushes, font, colours, modes, mapping, world transform, clipping and the
    // current position. SaveDC returns the level to give RestoreDC; RestoreDC(-1) restores the
    // last saved state. False for a level that is not saved.
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int level) = 0;

    // Mapping. The fixed modes set their own extents (LoMetric 0.1 mm, HiMetric 0.01 mm, y up);
    // Isotropic keeps one scale on both axes (the smaller one, signs kept). Extents are set only
    // in the isotropic and anisotropic modes, which start from the extents in force.
    virtual MapMode SetMapMode(MapMode mode) = 0;
    virtual MapMode GetMapMode() const = 0;
    virtual CDevicePoint SetWindowOrg(int x, int y) = 0;
    virtual CDevicePoint GetWindowOrg() const = 0;
    virtual CDeviceSize SetWindowExt(int cx, int cy) = 0;
    virtual CDeviceSize GetWindowExt() const = 0;
    virtual CDevicePoint SetViewportOrg(int x, int y) = 0;
    virtual CDevicePoint GetViewportOrg() const = 0;
    virtual CDeviceSize SetViewportExt(int cx, int cy) = 0;
    virtual CDeviceSize GetViewportExt() const = 0;
    virtual CDevicePointD LPtoDP(CDevicePointD logical) const = 0;
    virtual CDevicePointD DPtoLP(CDevicePointD device) const = 0;

    virtual void SetWorldTransform(const CDeviceTransform& transform) = 0;
    virtual CDeviceTransform GetWorldTransform() const = 0;

    // Objects and modes; each setter returns the previous value.
    virtual CDevicePen SelectPen(const CDevicePen& pen) = 0;
    virtual CDevicePen GetPen() const = 0;
    virtual CDeviceBrush SelectBrush(const CDeviceBrush& brush) = 0;
    virtual CDeviceBrush GetBrush() const = 0;
    virtual CDeviceFont SelectFont(const CDeviceFont& font) = 0;
    virtual CDeviceFont GetFont() const = 0;
    virtual CDeviceColor SetTextColor(CDeviceColor color) = 0;
    virtual CDeviceColor SetBkColor(CDeviceColor color) = 0;
    virtual BackgroundMode SetBkMode(BackgroundMode mode) = 0;
    virtual CTextAlign SetTextAlign(CTextAlign align) = 0;
    virtual CTextAlign GetTextAlign() const = 0;
    // Extra space after every character, logical units.
    virtual int SetTextCharacterExtra(int extra) = 0;
    virtual FillMode SetPolyFillMode(FillMode mode) = 0;
    virtual ArcDirection SetArcDirection(ArcDirection direction) = 0;
    virtual RasterOp SetROP2(RasterOp op) = 0;
    virtual RasterOp GetROP2() const = 0;

    // Lines with the pen. LineTo draws from the current position and moves it.
    virtual CDevicePointD MoveTo(CDevicePointD p) = 0;
    virtual void LineTo(CDevicePointD p) = 0;
    virtual CDevicePointD GetCurrentPosition() const = 0;
    virtual void Polyline(std::span<const CDevicePointD> points) = 0;
    virtual void Polyline(std::span<const CDevicePoint> points) = 0;
    // The elliptical arc in the box, from where the ray from the centre through (xs, ys) meets
    // the ellipse to where the ray through (xe, ye) does; the full ellipse when the two agree.
    virtual void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;

    // Closed figures: outlined with the pen, filled with the brush.
    virtual void Polygon(std::span<const CDevicePointD> points) = 0;
    virtual void Polygon(std::span<const CDevicePoint> points) = 0;
    virtual void Rectangle(int l, int t, int r, int b) = 0;
    virtual void Ellipse(int l, int t, int r, int b) = 0;
    virtual void Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;
    virtual void Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;

    // Fills without a pen; the right and bottom edges are excluded.
    virtual void FillRect(const CDeviceRect& rect, const CDeviceBrush& brush) = 0;
    virtual void FillSolidRect(const CDeviceRect& rect, CDeviceColor color) = 0;
    // A translucent fill: alpha 0 leaves the target, 255 covers it.
    virtual void FillRectAlpha(const CDeviceRect& rect, CDeviceColor color, int alpha) = 0;
    // The brush's cells combined with the target by difference: a white cell inverts the pixels
    // under it (twice restores them), a black one leaves them. The marks of selected boxes.
    virtual void PatInvertRect(const CDeviceRect& rect, const CDeviceBrush& brush) = 0;
    virtual void SetPixel(int x, int y, CDeviceColor color) = 0;
    // Fills with the brush the pixels reached from (x, y), going up, down, left and right,
    // without crossing a pixel of the boundary colour. False when the seed pixel has that colour
    // or lies off the target, and on targets whose pixels cannot be read (printers, files).
    virtual bool FloodFill(int x, int y, CDeviceColor boundary) = 0;
    // The picture stretched so that its top-left corner lands on (l, t) and its bottom-right
    // corner on (r, b); with a key colour, the picture's pixels of that colour are left out.
    virtual void DrawImage(const CDeviceImage& image, const CDeviceRect& dest) = 0;
    virtual void DrawImageKeyed(const CDeviceImage& image, const CDeviceRect& dest, CDeviceColor key) = 0;

    // Text with the font, the text colour and the alignment; in opaque mode the cell is filled
    // with the background colour first.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Width and cell height of a one-line text, logical units.
    virtual CDeviceSizeD GetTextExtentD(std::string_view text) = 0;
    virtual CTextMetrics GetTextMetrics() = 0;
    // The outlines of the text as TextOut (x, y, text) would draw it.
    virtual CTextOutline GetTextOutline(double x, double y, std::string_view text) = 0;

    // Clipping, in logical coordinates at the time of the call; the target's own clip stays.
    virtual void IntersectClipRect(int l, int t, int r, int b) = 0;
    // Combines the closed path (EndPath) with the clip region and discards the path.
    virtual bool SelectClipPath(ClipCombine combine) = 0;
    virtual void ResetClip() = 0;

    // Paths: between BeginPath and EndPath the drawing calls (lines, figures, text) add to the
    // path instead of drawing. StrokePath, FillPath and StrokeAndFillPath use it up.
    virtual void BeginPath() = 0;
    virtual void EndPath() = 0;
    virtual void AbortPath() = 0;
    virtual void CloseFigure() = 0;
    virtual bool StrokePath() = 0;
    virtual bool FillPath() = 0;
    virtual bool StrokeAndFillPath() = 0;

    // Integer conveniences, as a device context has them.
    CDevicePoint MoveTo(int x, int y);
    void LineTo(int x, int y) { LineTo(CDevicePointD { static_cast<double>(x), static_cast<double>(y) }); }
    CDevicePoint LPtoDP(CDevicePoint p) const;
    CDevicePoint DPtoLP(CDevicePoint p) const;
    // Rounded to whole logical units.
    CDeviceSize GetTextExtent(std::string_view text);
};

} // namespace velmora
