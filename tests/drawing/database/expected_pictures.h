// Expected pictures of the rendering tests: PNG files kept with the tests, read and written
// through cairo, compared channel by channel.
//
// VELMORA_WRITE_EXPECTED=1 writes the expected pictures anew (to be looked at before they are
// kept).
#pragma once

#include "platform/device/cairo_device.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace velmora::test {

inline bool WriteExpected()
{
    const char* v = std::getenv("VELMORA_WRITE_EXPECTED");
    return v && *v == '1';
}

inline void SavePng(const CDeviceImage& image, const std::filesystem::path& file)
{
    auto dc = CCairoDevice::CreateImage(image.width, image.height);
    dc->DrawImage(image, CDeviceRect { 0, 0, image.width, image.height });
    ASSERT_TRUE(dc->WritePng(file));
}

inline CDeviceImage LoadPng(const std::filesystem::path& file)
{
    CDeviceImage image;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels[static_cast<std::size_t>(y) * image.width + x]
                    = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] | 0xFF000000u;
    }
    cairo_surface_destroy(s);
    return image;
}

// Pixels whose channels differ by more than `level`; -1 for pictures of different sizes.
inline int Differing(const CDeviceImage& a, const CDeviceImage& b, int level)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : { 0, 8, 16 }) {
            const int ca = static_cast<int>(a.pixels[i] >> shift & 0xFF), cb = static_cast<int>(b.pixels[i] >> shift & 0xFF);
            if (std::abs(ca - cb) > level) {
                ++n;
                break;
            }
        }
    return n;
}

// Compares the picture with the expected one kept in `file` (every pixel must agree), or writes
// it there when asked to; a differing picture is kept in the temporary folder to be looked at.
inline void ExpectPicture(const CDeviceImage& image, const std::filesystem::path& file)
{
    if (WriteExpected()) {
        SavePng(image, file);
        return;
    }
    const int differing = Differing(image, LoadPng(file), 0);
    EXPECT_EQ(differing, 0) << file;
    if (differing != 0) {
        const std::filesystem::path got = std::filesystem::temp_directory_path() / ("got_" + file.filename().string());
        SavePng(image, got);
        std::cerr << "rendered picture kept in " << got << "\n";
    }
}

}  // namespace velmora::test
