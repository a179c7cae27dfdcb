// Offset helpers and point location on lines: offset points at polyline vertices, a segment
// crossing test, parameter intervals and order-2 splines through points.
//
// A positive distance offsets to the right of the direction of travel; the right normal of a
// unit direction (x, y) is (y, -x). Directions compare with the resolution (cross products of
// unit vectors), points and distances with the model tolerance unless a tolerance is given.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// The parameter of a point within tol of the line over lo .. hi (the range widened by tol over
// the larger coordinate extent of the line) and its distance.
bool LineLocatePoint(const CKLine* line, double lo, double hi, CKPoint point, double tol,
                     double* param, double* distance);
bool SegmentsCross(CKPoint a0, CKPoint a1, CKPoint b0, CKPoint b1);
// in and out are unit directions, null when the vertex has none on that side; false only for a
// reversal.
bool VertexOffsetPoint(CKPoint p, const CKPoint* in, const CKPoint* out, double d, CKPoint* result);
// Offset points of the vertices of straight segments; returns how many are valid.
int VerticesOffsetPoints(const CKPoint* vertices, int n, double d, CKPoint* out);
CKNode* ParamIntervalAppend(CKList* list, CKParam start, CKParam end);
// A spline curve of order 2 through n control points of weight 1 (knots null: uniform).
CKCurve* CurveSplineFromPoints(const CKPoint* points, int n, const double* knots);
// The points where a line's carrier meets an arc's circle, as the line-circle intersection finds
// them before it places them on the arc (it keeps only some of them): 0, 1 (two roots within
// the model tolerance, merged; flag 0) or 2 (flag 1 where they nearly touch); -1 for a flat
// record, whose chord the intersection meets instead.
int LineCirclePoints(const CKLine* line, const CKArc* arc, CKPoint* p, uint8_t* flag);

}  // namespace velmora::kernel
