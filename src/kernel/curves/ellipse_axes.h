// The axes of elliptic arcs held as quadratic rational Bezier spans.
//
// Three homogeneous control points (x*w, y*w, w) describe a conic arc; it is an ellipse when the
// normalised middle weight w1 / sqrt(w0 w2) is below 1 (resolution). The outputs are the centre,
// the first semi-axis (found at the arc's axis point) with its direction angle (radians,
// counter-clockwise from +x) and the second semi-axis; lengths in model units.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool EllipseAxes(const double* control, CKPoint* centre, double* firstAxis, double* secondAxis,
                 double* angle);
// The ellipse of a spline-family record: the axes of its first span (its first three points).
bool EllipseRecordAxes(const CKSpline* record, CKPoint* centre, double* firstAxis,
                       double* secondAxis, double* angle);
// The ellipse's own angle parameter of the point at `param` (0 .. 2 pi).
double EllipseRecordAngleAt(const CKSpline* record, const CKParam* param);
// Centre, semi-axes and first-axis angle of an ellipse curve (type 3 only).
bool CurveEllipseData(const CKCurve* curve, CKPoint* centre, double* firstAxis, double* secondAxis,
                      double* angle);

}  // namespace velmora::kernel
