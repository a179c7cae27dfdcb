/*
 * Measures drawings by scanning the pixels of an image device. CountPixels, InkArea and
 * PixelBounds each take a snapshot and unpack every pixel as red in bits 16 to 23, green in 8 to
 * 15 and blue in 0 to 7, ignoring the top byte. Two of them leave the choice of pixels to the
 * caller's predicate; InkArea weighs grey levels, so partly covered edge pixels count in part.
 */
#include "device_pixels.h"

#include <algorithm>

namespace velmora::test {

bool IsDark(CDeviceColor c)
{
    return c.r < 128 && c.g < 128 && c.b < 128;
}
bool IsWhite(CDeviceColor c)
{
    return c.r == 255 && c.g == 255 && c.b == 255;
}

int CountPixels(CCairoDevice& device, const std::function<bool(CDeviceColor)>& match)
{
    const CDeviceImage image = device.Snapshot();
    int n = 0;
    for (std::uint32_t px : image.pixels) {
        const CDeviceColor c { static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 8),
            static_cast<std::uint8_t>(px) };
        if (match(c))
            ++n;
    }
    return n;
}

double InkArea(CCairoDevice& device)
{
    const CDeviceImage image = device.Snapshot();
    double area = 0.0;
    for (std::uint32_t px : image.pixels) {
        // The integer division rounds the mean down: channels 255, 255, 254 give grey 254 and add
        // 1 / 255.
        const int grey = (static_cast<int>((px >> 16) & 0xFF) + static_cast<int>((px >> 8) & 0xFF)
                             + static_cast<int>(px & 0xFF))
            / 3;
        area += (255 - grey) / 255.0;
    }
    return area;
}

std::optional<CDeviceRect> PixelBounds(CCairoDevice& device, const std::function<bool(CDeviceColor)>& match)
{
    const CDeviceImage image = device.Snapshot();
    std::optional<CDeviceRect> box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t px = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            const CDeviceColor c { static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 8),
                static_cast<std::uint8_t>(px) };
            if (!match(c))
                continue;
            // The first match seeds a one-pixel box. Without a match the result stays empty, so
            // callers must test it before reading an edge.
            if (!box)
                box = CDeviceRect { x, y, x, y };
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x);
            box->bottom = std::max(box->bottom, y);
        }
    }
    return box;
}

} // namespace velmora::test

// fontconfig keeps its configuration and font caches for the life of the process (the
// process-wide Pango font map holds them); the leak checker of the sanitizer build would report
// them at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
