// Span flattening into points within a chord tolerance, and the tangent cone of a span.
//
// Points go to a caller array of `capacity` entries with a fill count kept by the caller across
// spans; the optional parameter array receives each point's spline parameter and the span index
// passed in. Piece limits are passed in walk order (u0 first): a backward walk passes the larger
// parameter first. When the array fills, `resume` says where to go on. The tangent cone of a
// homogeneous control polygon is a state and two unit vectors T1, T2 bounding its edge
// directions counter-clockwise: 1 / -1 turning consistently (counter-)clockwise within a half
// turn, 0 within a sector of less than a half turn, 2 / -2 no such sector. Deviations below 0
// mean no bound. Chord tolerances in model units; cone tests with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool BezierFlattenSpan(const double* control, int n, double offset, double u0, double u1,
                       int spanIndex, double tolerance, const CKBox* clip, bool forward,
                       bool polygonAllowed, bool emitFirst, CKPoint* points, CKParam* params,
                       int capacity, int* count, double* resume);
// The largest distance of an interior control point (2-D) from the chord; -1 when the chord is
// degenerate.
double BezierPolygonFlatness(const double* points, int n);

void BezierTangentCone(const double* control, int n, int* state, CKPoint* t1, CKPoint* t2);
double TangentTriangleHeight(CKPoint a, CKPoint b, CKPoint t1, CKPoint t2);
double ConeChordDeviation(CKPoint a, CKPoint b, int state, CKPoint t1, CKPoint t2);
double BezierChordDeviation(const double* control, int n, CKPoint a, CKPoint b, int* state);
double BezierSpanDeviation(const double* control, int n, double offset, int* state);

}  // namespace velmora::kernel
