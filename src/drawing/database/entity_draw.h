// The small device helpers of entity drawing: grip squares, boxes and direction arrows, in device
// pixels around a device point.
#pragma once

namespace velmora {

class CDrawingDevice;

// A filled square of half side m_nGripHalfSize (drawing settings) centred on (x, y).
void DrawGrip(CDrawingDevice& dc, int x, int y);
void DrawBox(CDrawingDevice& dc, int x, int y, int halfWidth, int halfHeight);
// Two filled triangles one behind the other, pointing along the angle (radians, counter-
// clockwise on the screen): each 2g + 3 pixels long and g wide on each side.
void DrawDirectionArrows(CDrawingDevice& dc, int x, int y, double angle);
// One filled triangle of half width c and length 4c pointing along the angle.
void DrawDirectionTriangle(CDrawingDevice& dc, int x, int y, double angle, int c);

}  // namespace velmora
