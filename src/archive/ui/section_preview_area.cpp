/*
 * Paints a black frame with the section preview inside it, from a borrowed section pointer that
 * SetSection replaces.
 */
#include "archive/ui/section_preview_area.h"

#include "archive/section_preview.h"
#include "platform/device/cairo_device.h"
#include "platform/ui/wx_drawing_device.h"

#include <wx/dcclient.h>

namespace velmora {

CSectionPreviewArea::CSectionPreviewArea(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE)
{
    // With this style the system does not erase the background first, which avoids flicker;
    // OnPaint therefore has to cover the whole client area, as its black rectangle does.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CSectionPreviewArea::OnPaint, this);
}

void CSectionPreviewArea::SetSection(const CProfilo* section)
{
    m_section = section;
    Refresh(false);
}

void CSectionPreviewArea::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    auto device = CreateDrawingDevice(dc);
    if (!device)
        return;
    device->SetAntialias(false);
    // The black frame, then the drawing inside it.
    CDeviceBrush black;
    black.color = {0, 0, 0};
    device->FillRect({0, 0, size.x, size.y}, black);
    RenderPreview(*device, ShrinkPreviewFrame(0, 0, size.x, size.y), m_section);
}

}  // namespace velmora
