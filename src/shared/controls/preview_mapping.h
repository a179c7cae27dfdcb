// The world-to-device mapping of the preview control and the numbers it shows.
//
// World: millimetres, y upwards. Device: pixels of the control, y downwards. The mapping is
// isotropic: one scale on both axes, chosen so that the whole world rectangle fits the device
// rectangle, the other axis centred.
#pragma once

#include "shared/controls/preview_item.h"

#include <string>
#include <vector>

namespace velmora {

class CDialUnitaMisura;

struct DeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CPreviewMapping {
public:
    CPreviewMapping() = default;
    CPreviewMapping(const DeviceRect& device, const PreviewRect& world);

    double Scale() const { return m_scale; }  // pixels per millimetre
    double ToDeviceX(double x) const { return m_dx0 + (x - m_wx0) * m_scale; }
    double ToDeviceY(double y) const { return m_dy0 - (y - m_wy0) * m_scale; }
    double ToWorldX(double px) const { return m_wx0 + (px - m_dx0) / m_scale; }
    double ToWorldY(double py) const { return m_wy0 - (py - m_dy0) / m_scale; }
    // The world rectangle between two device points (any order).
    PreviewRect ToWorld(int x0, int y0, int x1, int y1) const;

private:
    double m_scale = 1;
    double m_wx0 = 0, m_wy0 = 0;  // world point at the device origin below
    double m_dx0 = 0, m_dy0 = 0;
};

// Extents widened by 10 % of their width on the left and right and of their height at the
// bottom and top: what the control fits into its window.
PreviewRect WidenForFit(const PreviewRect& r);

// Positions of the grid lines across [from, to) of the world (millimetres), at 10 mm or 1 inch,
// or 100 mm or 12 inches when more than 50 lines would be needed; returned in millimetres.
std::vector<double> GridLines(double fromMm, double toMm, const CDialUnitaMisura& units);

// "    x = %.3lf <unit> - y = %.3lf <unit>" for a world point (converted to the display unit).
std::string CursorReadout(double xMm, double yMm, const CDialUnitaMisura& units);
// "dx = ..., dy = ..., d = ..., alpha = ...°      " from one world point to another.
std::string MeasureReadout(double x0Mm, double y0Mm, double x1Mm, double y1Mm, const CDialUnitaMisura& units);

}  // namespace velmora
