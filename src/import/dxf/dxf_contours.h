// A DXF drawing as plain point contours, for taking a section out of it.
//
// Every line, arc, bulged polyline and spline of the drawing, those inside inserted blocks
// included, becomes one open contour of points in drawing units, colour 0. The conversion follows
// the renderer so that the contours lie where the window draws: the same layer and colour rules,
// the same insert walk (the composed affine matrix of the insert chain, the depth limit and the
// blocks on the current path), the same arc chord counts and the same spline evaluation at the
// view's resolution. Unlike the paint, culling against the clip window applies at every level,
// with the corners of each entity's extents taken through its matrix, so a rotated block keeps
// every part that shows.
//
// Points that are not finite make the entity give nothing; a point equal to the one before it is
// not repeated, and a contour left with fewer than 2 points is not added.
#pragma once

#include "drawing/model/contour_list.h"
#include "import/dxf/dxf_render.h"

namespace velmora {

// The state of one conversion.
struct DxfContourWalk {
    const DxfDrawingData& drawing;
    CContourList& list;
    DxfInsertPath path;
    std::vector<double> scratchX, scratchY;
};

// 1 when the walk ran (also when the cancel callback stopped it: what was made stays in the
// list), 0 without a drawing (the list unchanged). The callback is asked before each top-level
// entity; when it answers true that entity is still converted and the walk stops.
int DxfToContours(const DxfDrawingData* drawing, CContourList& list, const DxfCancel& cancel = {});
int DxfEntitiesToContours(const DxfDrawingData* drawing, CContourList& list, const DxfCancel& cancel = {});
// One entity under the matrix of its insert chain; blockColour is the resolved colour index of
// the insert around it (-1 at top level).
void DxfEntityToContours(DxfContourWalk& walk, const DxfEntityHeap& heap, const DxfEntityHeader& header,
                         const DxfMatrix& m, int blockColour);
// Appends the points of a circular arc (radians, counter-clockwise from start to end).
void DxfArcToContour(const DxfDrawingData& drawing, CContour& contour, double cx, double cy, double radius,
                     double start, double end, const DxfMatrix& m);
// Appends the points of the arc of the ellipse inscribed in `square` from (x0, y0) to (x1, y1).
void DxfBulgeArcToContour(const DxfDrawingData& drawing, CContour& contour, const DxfRect& square, double x0,
                          double y0, double x1, double y1, const DxfMatrix& m, bool counterClockwise);

}  // namespace velmora
