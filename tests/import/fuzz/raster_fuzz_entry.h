// One run of a picture decoder over arbitrary bytes, shared by the libFuzzer targets and the
// replay test: the decode must end cleanly; a picture it accepts must have its every pixel
// inside its palette and must encode and decode again to the same pixels
// in every format that keeps colours exactly.
#pragma once

#include "import/raster/raster_image.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace velmora::test {

inline bool RasterFuzzOne(int type, const std::uint8_t* data, std::size_t size)
{
    CRasterImage image;
    std::string error;
    if (!image.Decode(data, size, type, &error)) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return false;
    }
    // Keep the fuzzer's memory small: large pictures are refused here, not decoded twice.
    if (std::uint64_t(image.GetWidth()) * std::uint64_t(image.GetHeight()) > (1u << 18))
        return true;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetNumColors() && image.RawTop(x, y) >= std::uint32_t(image.GetNumColors()))
                std::abort();
    // Formats that keep every palette and colour exactly; PCX keeps only black and white at
    // one bit, and JPEG loses by design.
    for (int format : { kRasterPng, kRasterBmp, kRasterTif, kRasterTga }) {
        std::vector<std::uint8_t> bytes;
        if (!image.Encode(bytes, format, &error))
            continue;  // a format's own size limit
        CRasterImage again;
        if (!again.Decode(bytes.data(), bytes.size(), format, &error))
            std::abort();
        if (again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight())
            std::abort();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (again.GetPixelColor(x, y) != image.GetPixelColor(x, y))
                    std::abort();
    }
    return true;
}

}  // namespace velmora::test
