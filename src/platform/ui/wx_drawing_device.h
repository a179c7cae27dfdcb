// The drawing device over a wxWidgets device context on GTK 3: a window being painted
// (wxPaintDC), a memory bitmap (wxMemoryDC) or a printer page (wxPrinterDC, the GTK print
// context). All of them draw through cairo; the device draws into the same cairo context.
//
// The device borrows the context: create it after the wxDC, destroy it before the wxDC (and
// before a memory DC's bitmap is deselected), and do not draw through the wxDC meanwhile. The
// wxDC's state is given back unchanged. Device units are the wxDC's device units, its user scale
// and origins included; the resolution is the wxDC's (GetPPI) unless `dpi` is given: a print
// preview draws on a screen bitmap scaled to the printer's page and passes the printer's
// resolution, so that the metric mapping modes measure as on paper.
#pragma once

#include <memory>

class wxDC;

namespace velmora {

class CCairoDevice;

// Null when the device context does not draw through cairo.
std::unique_ptr<CCairoDevice> CreateDrawingDevice(wxDC& dc, double dpi = 0.0);

} // namespace velmora
