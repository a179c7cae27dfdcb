// A DXF drawing's print window rendered into an off-screen bitmap for the export to a raster
// file, and the bitmap handed to the raster layer for the types only it writes (GIF, TGA, PCX).
//
// The drawing is rendered in bands of rows, each converted into the bitmap at once, so that a
// black-and-white export of an A3 sheet at 300 dpi holds its 1-bit bitmap (about 1.7 MB) and one
// band, never a 24-bit copy of the whole sheet.
#pragma once

#include "drawing/model/view_extents.h"
#include "shared/controls/dib_section.h"

#include <memory>

namespace velmora {

struct CDxfDocument;
class CRasterImage;

// The print window (drawing units) fitted into width x height pixels at bitsPerPixel; null when
// the bitmap cannot be made.
std::unique_ptr<CDibSection> RenderDxfToDib(CDxfDocument& doc, const CViewExtents& window, int width, int height,
                                            int bitsPerPixel);

// The bitmap as a picture of the raster layer (palette pictures keep the bitmap's table), with
// its resolution; false when the picture cannot be made.
bool DibToRasterImage(const CDibSection& dib, int dotsPerInch, CRasterImage& out);

}  // namespace velmora
