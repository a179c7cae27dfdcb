// Raster images of drawings: a drawing is rendered into an off-screen bitmap of a given size and
// depth (dib_section.h) and written as BMP, PNG, JPEG or TIFF with its resolution in dots per
// inch, so that a printed copy comes out at the drawing's scale.
//
// Depths in the files: 1 bit (black and white), 8 bits (the program's 256-colour palette) and 24
// bits; JPEG is always 24 bits. 4-bit pictures are written with 8 bits, 16 and 32-bit ones with
// 24. Files are written to a temporary file and renamed, so a failed export leaves no file.
#pragma once

#include "shared/controls/dib_section.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class wxDC;

namespace velmora {

enum class RasterType { Bmp, Png, Jpeg, Tiff };

// The type named by a file's extension (.bmp, .png, .jpg, .jpeg, .tif, .tiff; any case).
std::optional<RasterType> RasterTypeFromExtension(const std::filesystem::path& file);

// Renders `draw` on a white picture of width x height pixels and keeps it at `bitsPerPixel`;
// null when the bitmap cannot be made.
std::unique_ptr<CDibSection> RenderToDib(int width, int height, int bitsPerPixel,
                                         const std::function<void(wxDC&)>& draw);

// Writes the bitmap; false when the file could not be written.
bool SaveDibSection(const CDibSection& dib, const std::filesystem::path& file, RasterType type, int dotsPerInch);

}  // namespace velmora
