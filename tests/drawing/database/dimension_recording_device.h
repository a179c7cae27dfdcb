// An image device that also records the filled and outlined shapes a dimension draws: polygons
// with their brush, polylines, arcs and ellipses with their rectangles, pixels, and the arc
// direction in force when an arc is drawn.
#pragma once

#include "drawing/database/render_context.h"
#include "drawing/model/view_extents.h"
#include "platform/device/cairo_device.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

namespace velmora::test {

// Drawing code under test runs against a real image while its calls are kept in order for later
// inspection. The device's overrides append a ShapeCall and then forward to the Cairo device, so
// recording does not change the picture. State that matters later, such as arc direction and text
// background, is mirrored by the setters and copied into the call that uses it. ArrowCanvas joins
// such a device with a view and a render context, and ExpectNear compares the recorded points.
struct ShapeCall {
    enum Kind { Polygon, Polyline, Arc, Ellipse, Pixel, Line, Text } kind = Polygon;
    // Vertices of a polygon or polyline; a single point for a pixel, a line's end or a text's
    // position.
    std::vector<CDevicePoint> points;
    // The bounding rectangle of arcs and ellipses; the next row holds start and end points and is
    // filled for arcs alone.
    int l = 0, t = 0, r = 0, b = 0;
    int xs = 0, ys = 0, xe = 0, ye = 0;
    // Filled in for polygons and ellipses; other kinds leave the default colour.
    CDeviceColor brush;
    ArcDirection direction = ArcDirection::CounterClockwise;
    // Texts: the background mode and colour they were drawn with.
    BackgroundMode background = BackgroundMode::Transparent;
    CDeviceColor backgroundColour;
};

// Owns the surface and its context for the device's lifetime.
struct ShapeImage {
    cairo_surface_t* surface;
    cairo_t* cr;
    // The context is created from the surface, so the surface member must stay declared first:
    // members are initialised in declaration order.
    ShapeImage(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(surface))
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~ShapeImage()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would destroy the same surface and context a second time.
    ShapeImage(const ShapeImage&) = delete;
    ShapeImage& operator=(const ShapeImage&) = delete;
};

// ShapeImage must remain the first base. Bases are built in order and destroyed in reverse, so the
// context exists before CCairoDevice receives it and outlives it.
class ShapeRecordingDevice : private ShapeImage, public CCairoDevice {
public:
    ShapeRecordingDevice(int w, int h) : ShapeImage(w, h), CCairoDevice(cr, { w, h }, 96.0, 96.0, true, false) {}

    std::vector<ShapeCall> calls;
    ArcDirection current = ArcDirection::CounterClockwise;

    // Returns copies in drawing order, so the result stays valid when more calls are recorded.
    std::vector<ShapeCall> Of(ShapeCall::Kind k) const
    {
        std::vector<ShapeCall> out;
        for (const auto& c : calls)
            if (c.kind == k)
                out.push_back(c);
        return out;
    }

    using CCairoDevice::Polygon;
    using CCairoDevice::Polyline;
    using CCairoDevice::LineTo;
    void Polygon(std::span<const CDevicePoint> points) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Polygon;
        c.points.assign(points.begin(), points.end());
        // The brush is read at the call, since a later selection would hide which one filled the
        // shape.
        c.brush = GetBrush().color;
        calls.push_back(c);
        CCairoDevice::Polygon(points);
    }
    void Polyline(std::span<const CDevicePoint> points) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Polyline;
        c.points.assign(points.begin(), points.end());
        calls.push_back(c);
        CCairoDevice::Polyline(points);
    }
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override
    {
        // Filled by position, so a field added to or moved in ShapeCall must be matched here.
        ShapeCall c { ShapeCall::Arc, {}, l, t, r, b, xs, ys, xe, ye, {}, current, {}, {} };
        calls.push_back(c);
        CCairoDevice::Arc(l, t, r, b, xs, ys, xe, ye);
    }
    void Ellipse(int l, int t, int r, int b) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Ellipse;
        c.l = l;
        c.t = t;
        c.r = r;
        c.b = b;
        c.brush = GetBrush().color;
        calls.push_back(c);
        CCairoDevice::Ellipse(l, t, r, b);
    }
    void SetPixel(int x, int y, CDeviceColor colour) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Pixel;
        // The colour of the pixel is passed on but not recorded.
        c.points = { CDevicePoint { x, y } };
        calls.push_back(c);
        CCairoDevice::SetPixel(x, y, colour);
    }
    void LineTo(CDevicePointD p) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Line;
        // Records the end point alone, with fractions cut towards zero: 12.9 is kept as 12.
        c.points = { CDevicePoint { int(p.x), int(p.y) } };
        calls.push_back(c);
        CCairoDevice::LineTo(p);
    }
    BackgroundMode SetBkMode(BackgroundMode m) override
    {
        // Remembered for the next TextOut; the return value is the base device's.
        bkMode = m;
        return CCairoDevice::SetBkMode(m);
    }
    CDeviceColor SetBkColor(CDeviceColor c) override
    {
        bkColour = c;
        return CCairoDevice::SetBkColor(c);
    }
    void TextOut(int x, int y, std::string_view text) override
    {
        ShapeCall c;
        c.kind = ShapeCall::Text;
        c.points = { CDevicePoint { x, y } };
        c.background = bkMode;
        c.backgroundColour = bkColour;
        calls.push_back(c);
        CCairoDevice::TextOut(x, y, text);
    }
    BackgroundMode bkMode = BackgroundMode::Transparent;
    CDeviceColor bkColour { 255, 255, 255 };
    ArcDirection SetArcDirection(ArcDirection d) override
    {
        current = d;
        return CCairoDevice::SetArcDirection(d);
    }
};

// 100 pixels a unit, world (0, 0) at device (500, 500), y up.
struct ArrowCanvas {
    test::ShapeRecordingDevice dc { 1000, 1000 };
    CViewExtents view;
    CRenderContext rc;
    explicit ArrowCanvas(double scale = 100.0)
    {
        // The vertical scale is negative because device rows grow downwards. At 100 the origin is
        // (-5, 5), so world (0, 0) is 5 * 100 = 500 pixels from both edges; dividing by the scale
        // keeps it there for other scales.
        view.xScale() = scale;
        view.yScale() = -scale;
        view.xOrigin() = -500.0 / scale;
        view.yOrigin() = 500.0 / scale;
        // The context points at members of this canvas, so it must not be used after the canvas is
        // gone.
        rc.m_pDC = &dc;
        rc.m_pView = &view;
        rc.m_crBackground = 0x00C0FFEE;
    }
    CDevicePoint Device(double x, double y) const { return { view.WorldToDeviceX(x), view.WorldToDeviceY(y) }; }
};

inline void ExpectNear(CDevicePoint got, CDevicePoint want, const char* what)
{
    // One pixel of difference is allowed for the rounding of world coordinates to whole pixels.
    EXPECT_LE(std::abs(got.x - want.x), 1) << what << " x " << got.x << " vs " << want.x;
    EXPECT_LE(std::abs(got.y - want.y), 1) << what << " y " << got.y << " vs " << want.y;
}

}  // namespace velmora::test
