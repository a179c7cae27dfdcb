// Pixel probes on an image device for the drawing tests.
#pragma once

#include "platform/device/cairo_device.h"

#include <functional>
#include <optional>

namespace velmora::test {

bool IsDark(CDeviceColor c); // every channel below 128
bool IsWhite(CDeviceColor c);

int CountPixels(CCairoDevice& device, const std::function<bool(CDeviceColor)>& match);
// Sum over the pixels of (255 - grey) / 255: the covered area of dark ink on white, in pixels.
double InkArea(CCairoDevice& device);
// The smallest rectangle (right and bottom included) that holds every matching pixel.
std::optional<CDeviceRect> PixelBounds(CCairoDevice& device, const std::function<bool(CDeviceColor)>& match);

} // namespace velmora::test
