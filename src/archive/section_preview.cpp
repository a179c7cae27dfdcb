/*
 * Maps a section's surface points, given in percent of chord, to device pixels and draws them as
 * one line on white. RenderPreview takes its pixels from PreviewOutline, whose empty result means
 * there is nothing to draw; no state is kept between calls.
 */
#include "archive/section_preview.h"

#include "platform/string_table.h"
#include "shared/section/profilo.h"

#include <cmath>

namespace velmora {

PreviewFrame ShrinkPreviewFrame(int left, int top, int right, int bottom)
{
    return {left + 1, top + 1, right - 1, bottom - 1};
}

std::vector<CDevicePoint> PreviewOutline(const PreviewFrame& f, const CProfilo& s)
{
    std::vector<CDevicePoint> points;
    const int nu = s.m_upper.GetSize();
    const int nl = s.m_lower.GetSize();
    if (nu <= 1 || nl <= 1)
        return points;
    const double scale = (f.right - f.left - 10) * 0.01;
    const int mid = f.top + (f.bottom - f.top) / 2;
    auto pixel = [&](const CPenPoint& p) {
        // Pixel rows grow downwards, hence the minus before y. In a frame 0..310 by 0..100 the
        // scale is 3 and mid is 50, so the point (50, 6) lands on (155, 32).
        return CDevicePoint{f.left + 5 + TruncToPixel(scale * p.x + 0.499), mid - TruncToPixel(scale * p.y + 0.499)};
    };
    points.reserve(static_cast<size_t>(nu + nl));
    for (int i = 0; i < nu; ++i)
        points.push_back(pixel(*s.m_upper.GetAt(i)));
    for (int i = nl - 1; i >= 0; --i)
        points.push_back(pixel(*s.m_lower.GetAt(i)));
    return points;
}

std::string PreviewFigures(const CProfilo& s)
{
    return FormatString(62550, s.m_maxThickness, s.m_maxThicknessPosition, s.m_maxCamber, s.m_maxCamberPosition);
}

void RenderPreview(CDrawingDevice& device, const PreviewFrame& frame, const CProfilo* section)
{
    CDeviceBrush white;
    white.color = {255, 255, 255};
    device.FillRect({frame.left, frame.top, frame.right, frame.bottom}, white);
    if (section == nullptr)
        return;
    const std::vector<CDevicePoint> outline = PreviewOutline(frame, *section);
    if (outline.empty())
        return;
    CDevicePen pen;
    pen.style = PenStyle::Solid;
    pen.width = 1;
    pen.color = {0, 0, 0};
    const CDevicePen previous = device.SelectPen(pen);
    device.Polyline(std::span<const CDevicePoint>(outline));
    // The pen found on the device goes back, so later drawing by the caller does not inherit this
    // one.
    device.SelectPen(previous);
}

}  // namespace velmora
