/*
 * Maps a raster type code to the export's RasterType and passes the bitmap, path and resolution on
 * unchanged to SaveDibSection.
 */
#include "app/ui/raster_file_writer.h"

#include "shared/ui/raster_export.h"

namespace velmora {

bool SaveDibByTypeCode(const CDibSection& dib, const std::filesystem::path& file, int typeCode, int dotsPerInch)
{
    // The raster layer's codes: 0 BMP, 2 JPEG, 3 PNG, 5 TIFF.
    switch (typeCode) {
    case 0: return SaveDibSection(dib, file, RasterType::Bmp, dotsPerInch);
    case 2: return SaveDibSection(dib, file, RasterType::Jpeg, dotsPerInch);
    case 3: return SaveDibSection(dib, file, RasterType::Png, dotsPerInch);
    case 5: return SaveDibSection(dib, file, RasterType::Tiff, dotsPerInch);
    // Codes such as 1 and 4 end here, before SaveDibSection is called.
    default: return false;
    }
}

}  // namespace velmora
