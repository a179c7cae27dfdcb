// The drawing device over cairo, with Pango for text and glyph outlines.
//
// A device draws either into a cairo context that belongs to someone else (a window's paint
// context, the GTK print context), or into a surface of its own: an image in memory (the
// memory bitmap of double buffering, PNG export and tests), a PDF or an SVG file.
//
// On a foreign context the device treats the context's matrix at construction as the mapping
// from device units to the target, saves the context's state and gives it back unchanged when
// it is destroyed. Text uses unhinted metrics, so a text measures the same on the screen, on
// paper and in a file.
//
// cairo holds coordinates in fixed point; geometry farther than 2^21 device units from the
// origin (far outside any target) is cut to that range before it is drawn, so that it cannot
// wrap round onto the page.
//
// Files are written to a temporary name beside the target and renamed over it only when
// complete (Finish); a device destroyed without Finish leaves no file.
#pragma once

#include "platform/device/drawing_device.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace velmora {

class CCairoDevice : public CDrawingDevice {
public:
    // Over a foreign context. size: the target's size in device units; dpi: device units per
    // inch; raster: whether one device unit is a pixel (windows, bitmaps) or not (printers).
    CCairoDevice(cairo_t* cr, CDeviceSize size, double dpiX, double dpiY, bool raster, bool printer);
    ~CCairoDevice() override;
    CCairoDevice(const CCairoDevice&) = delete;
    CCairoDevice& operator=(const CCairoDevice&) = delete;

    // An RGB image of width x height pixels, cleared to `background`. Null for a size below 1 or
    // above 32767.
    static std::unique_ptr<CCairoDevice> CreateImage(
        int width, int height, CDeviceColor background = { 255, 255, 255 }, double dpi = 96.0);
    // A PDF file of pages widthMm x heightMm, with a nominal resolution of `dpi` device units per
    // inch (pen width 0 is one such unit). Null when the file cannot be created.
    static std::unique_ptr<CCairoDevice> CreatePdf(
        const std::filesystem::path& file, double widthMm, double heightMm, double dpi = 600.0);
    static std::unique_ptr<CCairoDevice> CreateSvg(
        const std::filesystem::path& file, double widthMm, double heightMm, double dpi = 96.0);

    // Multi-page files: ends the page and starts the next one.
    void ShowPage();
    // Completes the file (PDF, SVG) and puts it in place. False when anything failed; the
    // target is then left as it was.
    bool Finish();

    // Image devices only.
    bool WritePng(const std::filesystem::path& file);
    std::optional<CDeviceColor> GetPixel(int x, int y);
    CDeviceImage Snapshot();

    // Antialiased edges (on by default). Off gives hard pixel edges, as a bitmap hit test needs.
    void SetAntialias(bool on);
    // Image devices: thin solid antialiased lines drawn straight into the pixels instead of
    // through cairo's stroker (off by default). Many times faster for drawings of thousands of
    // long lines; the ink is cairo's within a percent, an end pixel may differ.
    void SetDirectThinLines(bool on);
    cairo_t* Cairo() const { return m_cr; }

    bool DirectThinLines() const; // as set by SetDirectThinLines (false on other devices)
    // Separate lines in logical units, each (x0, y0, x1, y1) drawn as MoveTo (x0, y0), LineTo
    // (x1, y1) and the stroke of the pending lines would draw it, straight into the pixels,
    // after the lines pending; the current position stays. False, drawing nothing, when the
    // pen, clip, path or target leave thin lines to cairo (draw them with LineTo then). For a
    // band that plays many short runs of lines: no path is built.
    bool ThinLines(std::span<const std::array<double, 4>> lines);

    // Image devices: `count` devices (at most one per row) each drawing on one horizontal band
    // of this image, top to bottom, starting from this device's state (mapping, pen, brush,
    // font, colours, antialiasing, clip) with the band added to the clip, so that one picture
    // can be painted band by band on several threads. Bands i and j share their fonts when i and
    // j leave the same remainder divided by `threads`: one thread draws all the bands of one
    // remainder. Drawn the same way, the bands give the pixels this device would. They belong
    // to this device and are kept for the next call, their fonts loaded; nothing may draw on
    // this device between BeginBands and EndBands. Empty for other devices. Texts on bands of
    // two threads at once can deadlock in cairo's glyph caches: draw them one thread at a time.
    std::vector<CDrawingDevice*> BeginBands(int count, int threads);
    void EndBands();
    // Image devices: a transparent layer the size of this image, starting from this device's
    // state (as a band does, without the band's clip), for one thread to draw on while the bands
    // draw on others. EndLayer paints it over this image: the pixels of drawing on the layer's
    // calls after everything drawn on the image, within one of 255 per channel where antialiased
    // ink of the layer meets more of it (its thin lines are cairo's: a layer draws no direct
    // thin lines). The layer shares this device's fonts (draw texts on it
    // from the thread that would draw them here); it belongs to this device and is kept for the
    // next call. Nothing may draw on this device between BeginLayer and EndLayer. Null for other
    // devices.
    CDrawingDevice* BeginLayer();
    void EndLayer();

    // CDrawingDevice
    using CDrawingDevice::DPtoLP;
    using CDrawingDevice::LineTo;
    using CDrawingDevice::LPtoDP;
    using CDrawingDevice::MoveTo;
    CDeviceCaps GetCaps() const override;
    void Flush() override;
    int SaveDC() override;
    bool RestoreDC(int level) override;
    MapMode SetMapMode(MapMode mode) override;
    MapMode GetMapMode() const override;
    CDevicePoint SetWindowOrg(int x, int y) override;
    CDevicePoint GetWindowOrg() const override;
    CDeviceSize SetWindowExt(int cx, int cy) override;
    CDeviceSize GetWindowExt() const override;
    CDevicePoint SetViewportOrg(int x, int y) override;
    CDevicePoint GetViewportOrg() const override;
    CDeviceSize SetViewportExt(int cx, int cy) override;
    CDeviceSize GetViewportExt() const override;
    CDevicePointD LPtoDP(CDevicePointD logical) const override;
    CDevicePointD DPtoLP(CDevicePointD device) const override;
    void SetWorldTransform(const CDeviceTransform& transform) override;
    CDeviceTransform GetWorldTransform() const override;
    CDevicePen SelectPen(const CDevicePen& pen) override;
    CDevicePen GetPen() const override;
    CDeviceBrush SelectBrush(const CDeviceBrush& brush) override;
    CDeviceBrush GetBrush() const override;
    CDeviceFont SelectFont(const CDeviceFont& font) override;
    CDeviceFont GetFont() const override;
    CDeviceColor SetTextColor(CDeviceColor color) override;
    CDeviceColor SetBkColor(CDeviceColor color) override;
    BackgroundMode SetBkMode(BackgroundMode mode) override;
    CTextAlign SetTextAlign(CTextAlign align) override;
    CTextAlign GetTextAlign() const override;
    int SetTextCharacterExtra(int extra) override;
    FillMode SetPolyFillMode(FillMode mode) override;
    ArcDirection SetArcDirection(ArcDirection direction) override;
    RasterOp SetROP2(RasterOp op) override;
    RasterOp GetROP2() const override;
    CDevicePointD MoveTo(CDevicePointD p) override;
    void LineTo(CDevicePointD p) override;
    CDevicePointD GetCurrentPosition() const override;
    void Polyline(std::span<const CDevicePointD> points) override;
    void Polyline(std::span<const CDevicePoint> points) override;
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
    void Polygon(std::span<const CDevicePointD> points) override;
    void Polygon(std::span<const CDevicePoint> points) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
    void Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
    void FillRect(const CDeviceRect& rect, const CDeviceBrush& brush) override;
    void FillSolidRect(const CDeviceRect& rect, CDeviceColor color) override;
    void FillRectAlpha(const CDeviceRect& rect, CDeviceColor color, int alpha) override;
    void PatInvertRect(const CDeviceRect& rect, const CDeviceBrush& brush) override;
    void SetPixel(int x, int y, CDeviceColor color) override;
    bool FloodFill(int x, int y, CDeviceColor boundary) override;
    void DrawImage(const CDeviceImage& image, const CDeviceRect& dest) override;
    void DrawImageKeyed(const CDeviceImage& image, const CDeviceRect& dest, CDeviceColor key) override;
    void TextOut(int x, int y, std::string_view text) override;
    CDeviceSizeD GetTextExtentD(std::string_view text) override;
    CTextMetrics GetTextMetrics() override;
    CTextOutline GetTextOutline(double x, double y, std::string_view text) override;
    void IntersectClipRect(int l, int t, int r, int b) override;
    bool SelectClipPath(ClipCombine combine) override;
    void ResetClip() override;
    void BeginPath() override;
    void EndPath() override;
    void AbortPath() override;
    void CloseFigure() override;
    bool StrokePath() override;
    bool FillPath() override;
    bool StrokeAndFillPath() override;

    struct Impl;

private:
    enum class Kind { Foreign, Image, Pdf, Svg };
    CCairoDevice(Kind kind, cairo_surface_t* surface, CDeviceSize size, double dpiX, double dpiY,
        std::filesystem::path target, std::filesystem::path temporary);

    Kind m_kind;
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_surface = nullptr; // owned for our own surfaces
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_finished = false;
    std::unique_ptr<Impl> m_impl;
    std::vector<std::unique_ptr<CCairoDevice>> m_bands;
    int m_bandThreads = 0;
    std::unique_ptr<CCairoDevice> m_layer;
};

} // namespace velmora
