/*
 * Loads DXF drawings and raster pictures into their documents and keeps a raster's scale, extents
 * and visible window in step. A DXF load reads its settings, runs the drawing reader between the
 * installed progress hooks, then turns the measured extents into the print window. A raster load
 * fixes the scale first, since extents, window and resolution derive from it.
 */
#include "document/picture_documents.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgDxfLoadError = 62877;

DxfLoadUi& LoadUi()
{
    // Created on first use; holds empty hooks until SetDxfLoadUi replaces them.
    static DxfLoadUi ui;
    return ui;
}

void SetRasterExtents(CRasterDocument& doc)
{
    // 1000 x 500 pixels at 0.1 mm give left 0, top 50, right 100, bottom 0.
    const double w = doc.Image.GetWidth() * doc.Scale, h = doc.Image.GetHeight() * doc.Scale;
    doc.Extents = CViewExtents(0.0, h, w, 0.0);
}

}  // namespace

void SetDxfLoadUi(DxfLoadUi ui)
{
    LoadUi() = std::move(ui);
}

const DxfLoadUi& GetDxfLoadUi()
{
    return LoadUi();
}

bool LoadDxfDocument(CDxfDocument& doc, const std::filesystem::path& file)
{
    doc.Settings.Load(CIniFile());
    const DxfLoadUi& ui = LoadUi();
    if (!doc.Drawing.Create() && !doc.Drawing.Data())
        return false;
    DxfProgress progress;
    if (ui.beginProgress)
        progress = ui.beginProgress();
    const int loaded = doc.Drawing.Load(file, progress);
    // Runs after a failed load too, so the progress ends before the error is reported.
    if (ui.endProgress)
        ui.endProgress();
    if (!loaded) {
        ReportError(kMsgDxfLoadError);
        return false;
    }
    doc.Loaded = true;
    if (!doc.Drawing.GetExtents(doc.Extents) || !std::isfinite(doc.Extents.Width())
        || !std::isfinite(doc.Extents.Height()) || doc.Extents.left > doc.Extents.right
        || doc.Extents.bottom > doc.Extents.top)
        doc.Extents = CViewExtents();  // nothing measurable: an empty drawing
    doc.Window = doc.Extents;
    return true;
}

void LoadRasterDocument(CRasterDocument& doc, const std::filesystem::path& file, const CIniFile& ini)
{
    doc.File = file;
    doc.Settings.Load(ini);
    if (!doc.Image.Load(file, RasterTypeForFile(file)))
        doc.Image.Destroy();
    doc.Scale = RasterPixelSize(ini, file, doc.Image.GetDpi());
    SetRasterExtents(doc);
    doc.Window = doc.Extents;
    doc.DpiText = StrFormat("%li", static_cast<long>(doc.Image.GetDpi()));
    doc.ScaleResolution = 25.4 / doc.Scale;
    doc.SizeText = StrFormat("%li x %li", static_cast<long>(doc.Image.GetWidth()), static_cast<long>(doc.Image.GetHeight()));
}

bool CRasterDocument::SetScale(double millimetresPerPixel, CIniFile& ini)
{
    // Stored first: a refused size leaves every member as it was.
    if (!SetRasterScale(ini, File, millimetresPerPixel))
        return false;
    // Needs the old Scale. From 0.1 to 0.2 the ratio is 2, and the window keeps showing the same
    // pixels.
    const double ratio = millimetresPerPixel / Scale;
    Scale = millimetresPerPixel;
    SetRasterExtents(*this);
    Window = CViewExtents(Window.left * ratio, Window.top * ratio, Window.right * ratio, Window.bottom * ratio);
    ScaleResolution = 25.4 / Scale;
    return true;
}

}  // namespace velmora
