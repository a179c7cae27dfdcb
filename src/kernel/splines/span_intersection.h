// Intersections of rational Bezier spans: span with span, a span with itself, and the merging
// list of CKIntersection records they fill.
//
// A span operand is its homogeneous control array, its offset distance, the spline parameters
// a .. b it covers and its span index; records carry spline parameters (t = a + (b - a) u) and
// span indices on both sides. Kinds: 1 a transversal crossing, k >= 1 a crossing of multiplicity
// k, -2 an end of a coincident stretch. Points compare with the model tolerance, parameters with
// resolution / (b - a). Counts include -1 for a record that a merge removed.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

struct CKBezierSpan {
    const double* control;  // n homogeneous points
    int n;
    double offset;
    double a;
    double b;
    int index;
};

// 1 appended, 0 merged or dropped, -1 an existing record removed.
int IntersectionAddMerged(CKList* list, double u1, double a1, double b1, int j1, double u2,
                          double a2, double b2, int j2, CKPoint point, double distance, int kind);
int BezierIntersectSpans(const CKBezierSpan* a, const CKBezierSpan* b, CKList* list);
int BezierSelfIntersect(const CKBezierSpan* span, CKList* list);
// 1 the same control points, -1 the same in reverse order, 0 otherwise.
int BezierSpansSame(const double* a, int n, double offsetA, const double* b, int m, double offsetB);
int ConeHull(CKPoint s, CKPoint e, int state, CKPoint t1, CKPoint t2, CKPoint* out);
bool ConesOverlap(CKPoint a1, CKPoint a2, CKPoint b1, CKPoint b2);
// Removes the records after `before` (null: the whole list) whose two parameters agree within the
// model tolerance: the points where two halves of one curve meet along their shared stretch.
// Returns how many were removed.
int IntersectionsDropSelfTouches(CKList* list, CKNode* before);

}  // namespace velmora::kernel
