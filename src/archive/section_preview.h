// The small drawing of the selected section in the archive windows and its figures.
//
// The drawing fills the preview frame (the frame of the preview area shrunk by one pixel on
// every side) white and draws the outline with a solid black pen one pixel wide: from the first
// upper point through the upper points, then through the lower points from the last to the
// first. A point (x, y) in percent of chord lands on pixel
//     (left + 5 + trunc(s x + 0.499), mid - trunc(s y + 0.499)),
// with s = (right - left - 10) / 100 pixels per percent and mid = top + (bottom - top) / 2.
// The paint handler draws it from the window's state, so that every repaint shows it again.
#pragma once

#include "platform/device/drawing_device.h"

#include <string>
#include <vector>

class CProfilo;

namespace velmora {

// Right and bottom as a window rectangle gives them (one past the last pixel).
struct PreviewFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame of the preview area with one pixel taken off every side.
PreviewFrame ShrinkPreviewFrame(int left, int top, int right, int bottom);

// The outline's pixels in drawing order; empty unless each surface has more than one point.
std::vector<CDevicePoint> PreviewOutline(const PreviewFrame& frame, const CProfilo& section);
// The figures under the drawing: "Spessore max %.2f%% al %.1f%% della corda\n...".
std::string PreviewFigures(const CProfilo& section);
// White frame, then the outline of `section` (null: the frame stays white).
void RenderPreview(CDrawingDevice& device, const PreviewFrame& frame, const CProfilo* section);

}  // namespace velmora
