/*
 * Draws a DXF print window into a bitmap band by band, and copies a finished bitmap into the
 * raster layer's picture type. RenderDxfToDib zooms the drawing to the window once and keeps that
 * view as a base; each band is drawn with a copy of it, shifted and clipped to the band's rows. A
 * band's pixels reach the bitmap before the next band is created. The caller's drawing is changed
 * on the way: its viewport, zoom and last band's view are not put back.
 */
#include "app/core/dxf_raster_export.h"

#include "document/picture_documents.h"
#include "import/dxf/dxf_render.h"
#include "import/raster/raster_image.h"
#include "platform/device/cairo_device.h"

#include <algorithm>

namespace velmora {

namespace {

// Rows drawn at a time: a band of an A3 sheet at 300 dpi is some 3.5 MB.
constexpr int kBandRows = 256;

}  // namespace

std::unique_ptr<CDibSection> RenderDxfToDib(CDxfDocument& doc, const CViewExtents& window, int width, int height,
                                            int bitsPerPixel)
{
    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, bitsPerPixel);
    // A document that is not loaded yields the new bitmap with nothing drawn on it; null is kept
    // for a bitmap or band that could not be made.
    if (!dib || !doc.Loaded)
        return dib;
    CDxfDrawing& d = doc.Drawing;
    DxfRect r;
    r.left = window.left;
    r.right = window.right;
    r.top = window.top;
    r.bottom = window.bottom;
    d.SetViewport(0, 0, width, height);
    d.ZoomTo(&r);
    DxfViewState v;
    // Read after the viewport and zoom are set, since the band arithmetic below starts from the
    // view they produce.
    d.GetView(v);
    // Nothing beyond the print window.
    v.clipLeft = std::min(window.left, window.right);
    v.clipRight = std::max(window.left, window.right);
    v.clipBottom = std::min(window.bottom, window.top);
    v.clipTop = std::max(window.bottom, window.top);
    v.printMode = 2;
    v.darkBackground = 0;
    const DxfDisplaySettings& s = doc.Settings;
    v.lineweightDivisor = s.unit > 0 ? s.unit : 1.0;
    v.applyLineweights = s.applyLineweights;
    v.blackAndWhite = s.blackAndWhite;
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        std::unique_ptr<CCairoDevice> band = CCairoDevice::CreateImage(width, rows);
        if (!band)
            return nullptr;
        band->SetDirectThinLines(true);
        DxfViewState b = v;
        // Moves the sheet up so that its row `top` becomes row 0 of the band: with top = 256,
        // sheet row 300 lands on band row 44.
        b.deviceTop -= top;
        b.deviceBottom -= top;
        // Only what reaches the band's rows (and a pen's width more) is drawn for it.
        const double k = v.scale * v.zoom;
        if (k > 0) {
            const double margin = 4.0 / k;
            // Device rows count downwards and drawing y upwards, so the band's first row gives the
            // upper limit. With deviceBottom 1000, top 256, 256 rows and k = 2, the band spans
            // viewBottom + 244 to + 372, widened by a margin of 2 at both ends.
            b.clipTop = std::min(v.clipTop, v.viewBottom + (v.deviceBottom - top) / k + margin);
            b.clipBottom = std::max(v.clipBottom, v.viewBottom + (v.deviceBottom - top - rows) / k - margin);
        }
        d.SetView(b);
        d.Draw(*band);
        band->Flush();
        const CDeviceImage pixels = band->Snapshot();
        band.reset();
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* row = pixels.pixels.data() + static_cast<std::size_t>(y) * pixels.width;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = row[x];
                dib->SetPixel(x, top + y,
                              RgbColour{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                        static_cast<std::uint8_t>(p)});
            }
        }
    }
    return dib;
}

bool DibToRasterImage(const CDibSection& dib, int dotsPerInch, CRasterImage& out)
{
    const std::vector<RgbColour>& table = dib.ColourTable();
    const bool palette = dib.BitsPerPixel() <= 8 && !table.empty();
    if (!out.CreateForDecoding(dib.Width(), dib.Height(), palette ? static_cast<int>(table.size()) : 0))
        return false;
    if (palette)
        for (std::size_t i = 0; i < table.size(); ++i)
            out.SetPaletteColor(static_cast<int>(i), (std::uint32_t{table[i].r} << 16) | (std::uint32_t{table[i].g} << 8) |
                                                         table[i].b);
    for (int y = 0; y < dib.Height(); ++y) {
        std::uint32_t* row = out.RowTop(y);
        for (int x = 0; x < dib.Width(); ++x) {
            if (palette) {
                // Palette pictures take the raw index, which stays valid because the table was
                // copied above in the same order.
                row[x] = dib.GetRaw(x, y);
            } else {
                const RgbColour c = dib.GetPixel(x, y);
                row[x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            }
        }
    }
    out.SetDpi(dotsPerInch);
    return true;
}

}  // namespace velmora
