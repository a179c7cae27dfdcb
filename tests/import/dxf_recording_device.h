// An image device that also records the calls a DXF paint makes: moves, lines, pixels, polygons,
// texts with their font and alignment, and pens.
#pragma once

#include "platform/device/cairo_device.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace velmora::test {

// Makes a paint inspectable after it has run: each overridden drawing call is stored as a
// DxfDeviceCall in the order it came, then passed on to the cairo device, so the image is drawn as
// well. One record type serves all kinds, and fields that a kind does not use keep their defaults.
// Colours, font and alignment are copied at the time of the call, so later selections do not
// change what was recorded.
struct DxfDeviceCall {
    enum Kind { Move, Line, Pixel, Polygon, Text, Pen } kind = Move;
    double x = 0.0, y = 0.0;
    std::string text;
    CDeviceFont font;
    CTextAlign align;
    CDeviceColor colour;
    std::vector<CDevicePointD> points;

    static DxfDeviceCall Make(Kind k, double px = 0.0, double py = 0.0, std::string_view t = {})
    {
        DxfDeviceCall c;
        c.kind = k;
        c.x = px;
        c.y = py;
        c.text = t;
        return c;
    }
};

// The image and context outlive the device drawn on them: a base constructed before it.
struct DxfCairoImage {
    // The surface must stay declared before the context: members are initialised in this order,
    // and the context is created from the surface.
    cairo_surface_t* surface;
    cairo_t* cr;
    DxfCairoImage(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(surface))
    {
        // A new image surface starts out black in this format, so it is painted white to serve as
        // paper.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~DxfCairoImage()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would hold the same two pointers, and both destructors would release them.
    DxfCairoImage(const DxfCairoImage&) = delete;
    DxfCairoImage& operator=(const DxfCairoImage&) = delete;
};

class DxfRecordingDevice : private DxfCairoImage, public CCairoDevice {
public:
    // The cr passed on is the image base's member, already set because that base is constructed
    // first.
    DxfRecordingDevice(int w, int h) : DxfCairoImage(w, h), CCairoDevice(cr, { w, h }, 96.0, 96.0, true, false) {}
    ~DxfRecordingDevice() override = default;

    std::vector<DxfDeviceCall> calls;

    int Count(DxfDeviceCall::Kind kind) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.kind == kind;
        return n;
    }
    std::vector<DxfDeviceCall> Of(DxfDeviceCall::Kind kind) const
    {
        std::vector<DxfDeviceCall> out;
        for (const auto& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }

    using CCairoDevice::LineTo;
    using CCairoDevice::MoveTo;
    using CCairoDevice::Polygon;
    // Overriding one overload hides the others of that name, which is why the using declarations
    // above bring them back.
    CDevicePointD MoveTo(CDevicePointD p) override
    {
        calls.push_back(DxfDeviceCall::Make(DxfDeviceCall::Move, p.x, p.y));
        return CCairoDevice::MoveTo(p);
    }
    void LineTo(CDevicePointD p) override
    {
        auto c = DxfDeviceCall::Make(DxfDeviceCall::Line, p.x, p.y);
        // A line call carries no colour, so it is taken from the pen selected at this moment.
        c.colour = GetPen().color;
        calls.push_back(c);
        CCairoDevice::LineTo(p);
    }
    void SetPixel(int x, int y, CDeviceColor colour) override
    {
        auto c = DxfDeviceCall::Make(DxfDeviceCall::Pixel, double(x), double(y));
        c.colour = colour;
        calls.push_back(c);
        CCairoDevice::SetPixel(x, y, colour);
    }
    void Polygon(std::span<const CDevicePointD> points) override
    {
        auto c = DxfDeviceCall::Make(DxfDeviceCall::Polygon);
        // The span only views the caller's points, so they are copied to outlive the call.
        c.points.assign(points.begin(), points.end());
        c.colour = GetBrush().color;
        calls.push_back(c);
        CCairoDevice::Polygon(points);
    }
    void TextOut(int x, int y, std::string_view text) override
    {
        auto c = DxfDeviceCall::Make(DxfDeviceCall::Text, double(x), double(y), text);
        // Font and alignment are device state, not arguments, so they are saved with the text they
        // apply to.
        c.font = GetFont();
        c.align = GetTextAlign();
        calls.push_back(c);
        CCairoDevice::TextOut(x, y, text);
    }
    CDevicePen SelectPen(const CDevicePen& pen) override
    {
        auto c = DxfDeviceCall::Make(DxfDeviceCall::Pen);
        c.colour = pen.color;
        calls.push_back(c);
        return CCairoDevice::SelectPen(pen);
    }

};

}  // namespace velmora::test
