/*
 * Finds the cairo context behind a wxDC and wraps it in a CCairoDevice, taking size, resolution
 * and printer kind from the same wxDC. The result is null if no usable cairo context turns up.
 */
#include "platform/ui/wx_drawing_device.h"

#include "platform/device/cairo_device.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>

namespace velmora {

std::unique_ptr<CCairoDevice> CreateDrawingDevice(wxDC& dc, double dpi)
{
    if (!dc.IsOk())
        return nullptr;
    // The GTK 3 device contexts (window, memory, printer) all hand out their cairo context.
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr) {
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        // The native context is a cairo_t only under the cairo renderer, so the cast depends on
        // this test.
        if (gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer())
            cr = static_cast<cairo_t*>(gc->GetNativeContext());
    }
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    const wxSize size = dc.GetSize();
    const wxSize ppi = dc.GetPPI();
    const bool printer = wxDynamicCast(&dc, wxPrinterDC) != nullptr;
    // A positive dpi argument wins, then a positive GetPPI, then 96.
    const double dpiX = dpi > 0.0 ? dpi : (ppi.x > 0 ? ppi.x : 96.0);
    const double dpiY = dpi > 0.0 ? dpi : (ppi.y > 0 ? ppi.y : 96.0);
    return std::make_unique<CCairoDevice>(cr, CDeviceSize { size.x, size.y }, dpiX, dpiY, !printer, printer);
}

} // namespace velmora
