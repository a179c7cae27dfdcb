/*
 * Reworks a section in memory, saves it as a new record and computes the small arch that pictures
 * the added camber. ApplyProcessing fills `result` from the archive, and StoreProcessed can then
 * save that object under another name. Both report failure by false.
 */
#include "archive/section_processing.h"

#include "shared/section/profilo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

void ClampProcessingValues(ProcessingValues& values)
{
    values.upper = std::clamp(values.upper, -100, 100);
    values.lower = std::clamp(values.lower, -100, 100);
    values.from = std::clamp(values.from, 1, 99);
    values.to = std::clamp(values.to, 1, 99);
    values.heightSlider = std::clamp(values.heightSlider, 0, 40);
    values.peak = std::clamp(values.peak, 1, 99);
}

double CamberHeight(int heightSlider)
{
    // Position 0 gives 5, 20 gives 0 and 40 gives -5. Quarter steps are exact in a double, so the
    // caller's comparison with 0 is reliable.
    return (20 - heightSlider) * 0.25;
}

bool ApplyProcessing(
    const std::string& sourceName, ProcessingValues& values, CProfilo& result, CDatabase* database)
{
    // Starting from an empty section keeps the previous application's changes from adding up.
    result = CProfilo();
    if (!result.LoadByName(sourceName, false, database)) {
        result = CProfilo();
        return false;
    }
    ClampProcessingValues(values);
    if (values.upper != 0 || values.lower != 0)
        result.ScaleThickness(values.upper, values.lower);
    const double height = CamberHeight(values.heightSlider);
    if (height != 0)
        result.AddSineCamber(values.peak, height);
    if (values.from != values.to)
        result.MoveStation(values.from, values.to);
    return true;
}

bool StoreProcessed(
    CProfilo& result, const std::string& newName, const std::string& sourceNotes, CDatabase* database)
{
    // Work goes on in a copy, so a refused or failed store leaves `result` as it was.
    CProfilo record = result;
    record.m_name = newName;
    record.m_notes = sourceNotes + " - Mod.";
    record.m_id = -1;
    int fatal = 0;
    record.Validate(fatal, false);
    if (fatal != 0)
        return false;
    record.Normalize(false);
    if (!record.Save(-1, 0, database))
        return false;
    result = record;
    return true;
}

std::vector<CDevicePoint> CamberDiagramPixels(const CDeviceRect& client, int peak, double c)
{
    std::vector<CDevicePoint> pixels;
    // The frame is the client rectangle less one pixel a side; the arch keeps one more inside.
    const int left = client.left + 1;
    const int top = client.top + 1;
    const int w = client.right - client.left - 2 - 2;
    const int h = client.bottom - client.top - 2 - 2;
    if (w <= 0 || h <= 0 || peak <= 0 || peak >= 100)
        return pixels;
    const double xScale = w * 0.01;
    const double yScale = h * 0.05;
    const int middle = top + (h + 2) / 2;
    for (int x = 0; x < 100; ++x) {
        // The angle covers the first quarter turn up to the peak and the second after it. With
        // peak 30, x = 15 gives pi/4 and x = 65 gives 3 pi/4.
        const double angle = x < peak
            ? static_cast<double>(x) / peak * std::numbers::pi / 2
            : (static_cast<double>(x - peak) / (100 - peak) + 1) * std::numbers::pi / 2;
        pixels.push_back({ left + 1 + TruncToPixel(x * xScale + 0.499),
            middle + TruncToPixel(std::sin(angle) * c * yScale + 0.499) });
    }
    return pixels;
}

} // namespace velmora
