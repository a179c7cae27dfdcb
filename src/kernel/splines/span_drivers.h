// Span drivers of the spline family: each walks the knot spans of a parameter range, turns every
// span of non-zero length into its Bezier form (clipped at the range ends) and hands it to the
// span numerics. Also the offset-cusp search and the DXF span control points.
//
// Arrays as in span_evaluation.h. Record collectors return the number of records they added,
// -1 when a work array cannot be allocated. Parameters compare with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/splines/span_integration.h"

namespace velmora::kernel {

// CKExtreme records of coordinate axis (0 x, 1 y) over start .. end.
int SplineExtremes(const double* control, int count, int order, const double* knots, double offset,
                   CKParam start, CKParam end, int axis, CKList* list);
// CKCurvatureRecord entries over the whole spline.
int SplineCurvatureExtremes(const double* control, int count, int order, const double* knots,
                            CKList* list);
// The nearest foot over start .. end; best (in/out, may be null) is a distance to beat.
bool SplineNearestPoint(const double* control, int count, int order, const double* knots,
                        double offset, CKParam start, CKParam end, CKPoint point, double* best,
                        CKParam* param, CKPoint* foot);
bool SplineIntegrate(const double* control, int count, int order, const double* knots,
                     double offset, CKParam start, CKParam end, int k, int m, double tolerance,
                     CKIntegrand integrand, double* result);
// The first hit within the tolerance, or the nearest when best (in/out) is given.
bool SplineLocatePoint(const double* control, int count, int order, const double* knots,
                       double offset, CKParam start, CKParam end, CKPoint point, double tolerance,
                       double* best, CKParam* param, double* distance);
// A parameter in a .. b where 1 + (d + x) kappa = 0 (kappa of the base spline).
bool SplineOffsetCusp(const double* control, int count, int order, const double* knots, double d,
                      double x, CKParam a, CKParam b, CKParam* result);
bool SplineOffsetCuspNewton(const double* control, int count, int order, const double* knots,
                            double d, double x, CKParam a, CKParam b, CKParam* t);
// One homogeneous point (weight 1) per span order - 1 .. count - 1, for orders 3 and 4 (null
// otherwise or when allocation fails); the caller frees it with MemFree.
double* SplineSpanControlPoints(const double* control, int count, int order, const double* knots);

}  // namespace velmora::kernel
