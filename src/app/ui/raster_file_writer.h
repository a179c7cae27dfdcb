// Writes an off-screen bitmap as a BMP, PNG, JPEG or TIFF file by the raster layer's type codes
// (raster_image.h), so that code which holds those codes need not see the export's own types.
#pragma once

#include "shared/controls/dib_section.h"

#include <filesystem>

namespace velmora {

// False for a code that is none of the four or a file that could not be written (nothing left).
bool SaveDibByTypeCode(const CDibSection& dib, const std::filesystem::path& file, int typeCode, int dotsPerInch);

}  // namespace velmora
