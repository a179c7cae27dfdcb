// The frame of one graph on a graph page: its rectangle on the page, its grid of major and minor
// lines, the axis and graph titles and the tick labels. Page millimetres, y downwards.
//
// The grid divides each axis into whole steps (at most 10 across half a page, 20 across the whole
// page, 10 down). A logarithmic x axis is divided into whole decades with the lines of 1 to 10
// in each. An axis whose range is no wider than nothing gets one step, so that no grid divides
// by zero.
#pragma once

#include "document/drawing_frame.h"
#include "platform/device/drawing_device.h"

#include <functional>
#include <string>

namespace velmora {

struct GraphFrame {
    double xRange = 1, yRange = 1;
    double xMin = 0, yMin = 0;
    double xStep = 1, yStep = 1;
    double left = 0, top = 0, right = 0, bottom = 0;
    int xDecimals = 0, yDecimals = 0;
    std::string xName, yName, title;
    int logX = 0;
    // The divisions the grid was drawn with (set by DrawGraphGrid).
    int nx = 0, ny = 0;
};

// The rectangle of a graph of layout 1 (across the page), 2 (left half) or 3 (right half),
// 120 mm high from `top`; false for another layout.
bool GetGraphRect(double pageWidth, double leftMargin, double top, int layout, GraphFrame& frame);

// The divisions of a frame (nx, ny) as the grid draws them.
void GraphDivisions(double pageWidth, GraphFrame& frame);

struct GraphPens {
    CDevicePen solid;
    CDevicePen dotted;
    CDeviceFont font;
};

// Draws the grid, titles and labels of `frame` (its nx and ny are set); the solid pen stays
// selected.
// `onText` (may be empty) hears every text with its page position.
using GraphTextHook = std::function<void(double x, double y, const std::string& text)>;
void DrawGraphGrid(CDrawingDevice& dev, const CDrawingFrame& map, const GraphPens& pens, GraphFrame& frame,
                   const GraphTextHook& onText = {});

}  // namespace velmora
