// Helpers of the rendering tests: an image device with a rendering context on it at a fixed
// mapping, pixel counts, and line styles made the way the files hold them.
#pragma once

#include "drawing/database/color_palette.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"
#include "platform/device/cairo_device.h"
#include "expected_pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace velmora::test {

// A width x height image, world (x0, y0) at the top-left corner, `scale` pixels per unit, y up.
struct ImageCanvas {
    std::unique_ptr<CCairoDevice> dc;
    CViewExtents view;
    CRenderContext rc;

    ImageCanvas(int width, int height, double scale, double x0 = 0.0, double y0 = 0.0,
                COLORREF background = 0xFFFFFF, bool antialias = false)
    {
        dc = CCairoDevice::CreateImage(width, height, CDeviceColor::FromColorRef(background));
        dc->SetAntialias(antialias);
        view.xScale() = scale;
        view.yScale() = -scale;
        view.xOrigin() = x0;
        view.yOrigin() = y0;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.m_crBackground = background;
    }

    // Pixels unlike the background.
    int Inked(COLORREF background = 0xFFFFFF)
    {
        const CDeviceImage image = dc->Snapshot();
        int n = 0;
        for (std::uint32_t p : image.pixels)
            if ((p & 0xFFFFFF) != ((background & 0xFF) << 16 | (background & 0xFF00) | (background >> 16 & 0xFF)))
                ++n;
        return n;
    }
};

// A style of dashes (length, offset, visible) as a file holds them.
inline std::unique_ptr<CLineStyle> DashStyle(std::initializer_list<std::tuple<double, double, int>> dashes,
                                             int fit = 0, const char* name = "Dashes")
{
    auto s = std::make_unique<CLineStyle>(name);
    s->m_bContinuous = 0;
    s->m_nFlags = fit;
    for (const auto& [len, off, vis] : dashes)
        s->m_aDashes.Add(len, off, static_cast<std::uint8_t>(vis));
    s->RecalcPattern();
    return s;
}

// The summed length of the records' visible lines (line and line-to records, following the
// replay's current point), in world units.
inline double RecordedLineLength(const CDrawRecordList& list)
{
    double total = 0.0, cx = 0.0, cy = 0.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CDrawRecord& r = list.GetAt(i);
        if (r.kind == kRecLine) {
            total += std::hypot(r.x2 - r.x1, r.y2 - r.y1);
            cx = r.x2;
            cy = r.y2;
        } else if (r.kind == kRecLineTo) {
            total += std::hypot(r.x1 - cx, r.y1 - cy);
            cx = r.x1;
            cy = r.y1;
        }
    }
    return total;
}

// Set VELMORA_WRITE_EXPECTED=1 to write the expected pictures anew.
inline bool WriteExpected()
{
    const char* v = std::getenv("VELMORA_WRITE_EXPECTED");
    return v && *v == '1';
}

inline void SavePng(const CDeviceImage& image, const std::filesystem::path& file)
{
    auto dc = CCairoDevice::CreateImage(image.width, image.height);
    dc->DrawImage(image, CDeviceRect { 0, 0, image.width, image.height });
    ASSERT_TRUE(dc->WritePng(file));
}

inline CDeviceImage LoadPng(const std::filesystem::path& file)
{
    CDeviceImage image;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels[static_cast<std::size_t>(y) * image.width + x]
                    = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] | 0xFF000000u;
    }
    cairo_surface_destroy(s);
    return image;
}

// Pixels whose channels differ by more than `level`.
inline int Differing(const CDeviceImage& a, const CDeviceImage& b, int level)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : { 0, 8, 16 }) {
            const int ca = static_cast<int>(a.pixels[i] >> shift & 0xFF), cb = static_cast<int>(b.pixels[i] >> shift & 0xFF);
            if (std::abs(ca - cb) > level) {
                ++n;
                break;
            }
        }
    return n;
}

}  // namespace velmora::test
