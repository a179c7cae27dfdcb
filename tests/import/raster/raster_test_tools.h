// ImageMagick (convert, identify) as the reference for the picture tests: it writes the inputs
// and decodes the files on its own, so our readers and writers are checked against another
// implementation of each format.
#pragma once

#include "import/raster/raster_image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

// Runs a shell command line; its standard output. A failed command fails the calling test.
std::string Shell(const std::string& command);
std::string Quote(const std::filesystem::path& p);

// The pixels of a file as ImageMagick decodes them: 0xRRGGBB, top row first.
std::vector<std::uint32_t> MagickPixels(const std::filesystem::path& file, int& width, int& height);
// The pixels of a picture in the same order.
std::vector<std::uint32_t> TopDownPixels(const CRasterImage& image);
// The largest difference of one channel between two pixel lists of equal length.
int LargestChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
double MeanChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// What `identify -verbose` says of a file.
struct MagickFacts {
    int width = 0;
    int height = 0;
    int colormapEntries = 0;  // 0 when it reports none (DirectClass)
    int dpi = 0;              // 0 when the units are undefined
};
MagickFacts Identify(const std::filesystem::path& file);

}  // namespace velmora::test
