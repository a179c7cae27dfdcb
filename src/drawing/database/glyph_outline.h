// One character of a font as polyline entities: the device's outline of the glyph (closed
// contours of line and quadratic pieces), turned by the rotation and scaled into drawing units,
// each quadratic piece cut into 8 lines.
#pragma once

#include "platform/device/drawing_device.h"

#include <cstdint>

namespace velmora {

class CVGXCurves;

class CGlyphOutline {
public:
    CGlyphOutline() = default;
    ~CGlyphOutline() = default;
    CGlyphOutline(const CGlyphOutline&) = delete;
    CGlyphOutline& operator=(const CGlyphOutline&) = delete;

    // Fetches the outline of the character (a Windows-1252 code) in the font; the device's
    // font is given back in every case. A blank gives an outline without contours.
    bool Load(int character, CDrawingDevice& dc, const CDeviceFont& font);
    void Free();
    // Appends one closed polyline entity per contour, the glyph origin at (x, y); a blank
    // glyph appends nothing. The number of entities appended.
    int ToEntities(CVGXCurves& drawing, double x, double y) const;

    // Drawing units per device unit of the outline.
    double scale = 0.75;
    std::uint8_t valid = 0;
    // Degrees, counter-clockwise: turns the glyph about its origin.
    double rotation = 0.0;
    std::int32_t character = 0;
    // The glyph's contours, device units, y down, origin at the glyph's origin on the baseline.
    CTextOutline outline;
};

}  // namespace velmora
