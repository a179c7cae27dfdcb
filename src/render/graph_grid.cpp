/*
 * Lays out and draws the grid of one graph. GetGraphRect places the rectangle, the caller fills in
 * ranges, steps and names, and DrawGraphGrid calls GraphDivisions to correct them and set nx and
 * ny before it draws. The corrections stay in the caller's GraphFrame. Positions are page
 * millimetres until Line and Text map them to the device.
 */
#include "render/graph_grid.h"

#include "platform/text_format.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

void Line(CDrawingDevice& dev, const CDrawingFrame& map, double x0, double y0, double x1, double y1)
{
    dev.MoveTo(map.ToDeviceX(x0), map.ToDeviceY(y0));
    dev.LineTo(map.ToDeviceX(x1), map.ToDeviceY(y1));
}

// The hook gets the position in page millimetres, before the mapping to the device.
void Text(CDrawingDevice& dev, const CDrawingFrame& map, double x, double y, TextHAlign align, const std::string& s,
          const GraphTextHook& hook)
{
    if (hook)
        hook(x, y, s);
    dev.SetTextAlign({align, TextVAlign::Top, false});
    dev.TextOut(map.ToDeviceX(x), map.ToDeviceY(y), s);
}

// Also rejects NaN and infinity, which would otherwise reach the divisions.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// For a 278 mm page with a 10 mm margin, layout 1 runs from 25 to 248 and layout 3 from 144 to
// 254. An unknown layout leaves the frame untouched.
bool GetGraphRect(double pageWidth, double leftMargin, double top, int layout, GraphFrame& f)
{
    switch (layout) {
    case 1: f.left = leftMargin + 15; f.right = pageWidth - leftMargin - 20; break;
    case 2: f.left = leftMargin + 15; f.right = f.left + 110; break;
    case 3: f.left = pageWidth / 2 + 5; f.right = f.left + 110; break;
    default: return false;
    }
    f.top = top;
    f.bottom = top + 120;
    return true;
}

// Steps are corrected before ranges, because a bad range falls back to its step and so gives one
// division.
void GraphDivisions(double pageWidth, GraphFrame& f)
{
    if (!Positive(f.xStep))
        f.xStep = 1;
    if (!Positive(f.yStep))
        f.yStep = 1;
    if (!Positive(f.xRange))
        f.xRange = f.xStep;
    if (!Positive(f.yRange))
        f.yRange = f.yStep;
    // On a logarithmic axis this becomes the number of decades: 100000 to 10000000 gives 2.
    double nx = f.xRange / f.xStep;
    if (f.logX && Positive(f.xMin))
        nx = std::log10(f.xMin + f.xRange) - std::log10(f.xMin);
    else
        f.logX = 0;  // no logarithm below a positive minimum: the axis stays linear
    const int capX = f.right - f.left <= pageWidth / 2 ? 10 : 20;
    // The 1e-9 saves a whole quotient that rounding left just short: 0.3 / 0.1 would otherwise
    // truncate to 2. The limit of 1e6 keeps the cast within int.
    f.nx = std::clamp(static_cast<int>(std::min(nx + 1e-9, 1e6)), 1, capX);
    f.ny = std::clamp(static_cast<int>(std::min(f.yRange / f.yStep + 1e-9, 1e6)), 1, 10);
}

void DrawGraphGrid(CDrawingDevice& dev, const CDrawingFrame& map, const GraphPens& pens, GraphFrame& f,
                   const GraphTextHook& onText)
{
    GraphDivisions(map.Page().width, f);
    const double w = f.right - f.left, h = f.bottom - f.top;
    const double dx = w / f.nx, dy = h / f.ny;

    // Dotted lines come first so that the solid ones cover them where they coincide.
    dev.SelectPen(pens.dotted);
    for (int i = 0; i <= 5 * f.ny; ++i)
        Line(dev, map, f.left, f.top + i * dy / 5, f.right, f.top + i * dy / 5);
    if (f.logX) {
        for (int d = 0; d < f.nx; ++d)
            for (int k = 1; k <= 10; ++k) {
                const double x = f.left + (d + std::log10(static_cast<double>(k))) * dx;
                Line(dev, map, x, f.top, x, f.bottom);
            }
    } else {
        for (int i = 0; i <= 5 * f.nx; ++i)
            Line(dev, map, f.left + i * dx / 5, f.top, f.left + i * dx / 5, f.bottom);
    }
    dev.SelectPen(pens.solid);
    for (int i = 0; i <= f.ny; ++i)
        Line(dev, map, f.left, f.top + i * dy, f.right, f.top + i * dy);
    for (int j = 0; j <= f.nx; ++j)
        Line(dev, map, f.left + j * dx, f.top, f.left + j * dx, f.bottom);

    dev.SelectFont(pens.font);
    // An even ny puts a tick label at mid-height, so the title moves up half a division to stand
    // between two labels.
    const double yTitle = f.top + h / 2 - 2 - (f.ny % 2 == 0 ? dy / 2 : 0);
    Text(dev, map, f.left - 8, yTitle, TextHAlign::Center, f.yName, onText);
    Text(dev, map, f.left + w / 2, f.bottom + 10, TextHAlign::Center, f.xName, onText);
    Text(dev, map, f.left + w / 2, f.top - 7, TextHAlign::Center, f.title, onText);

    for (int k = 0; k <= f.nx; ++k) {
        std::string label;
        if (f.xStep > 1000) {
            // Counts in thousands, hence the -3: a minimum of 100000 gives 100K, 1000K, 10000K.
            if (f.logX)
                label = FormatFixed(std::pow(10.0, std::log10(f.xMin) + k - 3), 0);
            else
                label = FormatFixed((f.xMin + k * f.xRange / f.nx) * 0.001, f.xDecimals);
            label += "K";
        } else {
            // Uses the range over nx, not the step, so the labels still span the range when nx was
            // capped.
            label = FormatFixed(f.xMin + k * f.xRange / f.nx, f.xDecimals);
        }
        Text(dev, map, f.left + k * dx, f.bottom + 2, TextHAlign::Center, label, onText);
    }
    // Starts at the bottom edge, since page y runs downwards while values grow upwards.
    for (int k = 0; k <= f.ny; ++k)
        Text(dev, map, f.left - 1, f.bottom - k * dy - 2.5, TextHAlign::Right,
             FormatFixed(f.yMin + k * f.yRange / f.ny, f.yDecimals), onText);
}

}  // namespace velmora
