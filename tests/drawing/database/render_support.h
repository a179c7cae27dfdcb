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

}  // namespace velmora::test
