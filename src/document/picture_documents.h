// The documents of the DXF and raster windows: a loaded DXF drawing with its display settings, and
// a picture with its calibration. The window layer shows the progress window of a DXF load
// through the hooks it installs here.
#pragma once

#include "drawing/model/view_extents.h"
#include "import/dxf/dxf_drawing.h"
#include "import/dxf/dxf_settings.h"
#include "import/raster/raster_image.h"
#include "import/raster/raster_settings.h"

#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

class CIniFile;

struct CDxfDocument {
    CDxfDrawing Drawing;
    bool Loaded = false;
    // The drawing's extents in drawing units (zero when it holds nothing measurable) and the
    // window of it that prints.
    CViewExtents Extents;
    CViewExtents Window;
    DxfDisplaySettings Settings;
};

struct CRasterDocument {
    std::filesystem::path File;
    CRasterImage Image;  // the one copy of the picture; empty when the file could not be read
    double Scale = 1.0;  // millimetres per pixel
    // The picture in millimetres (0, height x Scale, width x Scale, 0) and the visible part of it.
    CViewExtents Extents;
    CViewExtents Window;
    RasterDisplaySettings Settings;
    // What the parameters dialog shows: the file's resolution ("%li"), the resolution the scale
    // gives, the size ("%li x %li").
    std::string DpiText;
    double ScaleResolution = 25.4;
    std::string SizeText;

    // A new calibration, stored for the file; false (nothing changed) for a size that is not
    // positive and finite.
    bool SetScale(double millimetresPerPixel, CIniFile& ini);
    bool IsTwoColour() const { return Image.IsValid() && Image.GetNumColors() == 2; }
};

// What the window layer does around a DXF load (its parameters dialog runs before the window is
// made, and the load reads what that dialog left in the settings file).
struct DxfLoadUi {
    // Shows the progress window and gives the reader's progress report; null for none.
    std::function<DxfProgress()> beginProgress;
    std::function<void()> endProgress;
};
void SetDxfLoadUi(DxfLoadUi ui);
const DxfLoadUi& GetDxfLoadUi();

// The loaders: false (after message 62877, the reader's own message before it) when the drawing
// cannot be read. A picture that cannot be read leaves an empty image.
bool LoadDxfDocument(CDxfDocument& doc, const std::filesystem::path& file);
void LoadRasterDocument(CRasterDocument& doc, const std::filesystem::path& file, const CIniFile& ini);

}  // namespace velmora
