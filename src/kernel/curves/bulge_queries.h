// Queries on one bulge segment over a parameter piece t0 .. t1 (within 0 .. 1) for the edge
// operations of the region algorithms: ray crossings, rightmost and farthest points, signed
// areas, tangent directions, flatness, chord counts, end fitting and rebuilding through a joint.
//
// Flat segments fall back to the straight-line routines of edge_queries.h. Points compare with
// the model tolerance, parameters with the resolution. Queries never change the segment; the
// fitting and rebuilding routines change only the segment they are given.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// Crossings of the +x ray from the point: a count, -1 (the point lies on the piece, with the
// flag) or -2 (the ray passes through an end of the piece: turn it and ask again).
int BulgeRayCrossings(const CKBulgeSegment* seg, double t0, double t1, CKPoint point, bool onCurve);
int BulgeRayCrossingsTurned(const CKBulgeSegment* seg, double t0, double t1, CKPoint point, double c,
                            double s, bool onCurve);
bool BulgeRightmostPoint(const CKBulgeSegment* seg, double t0, double t1, double* bestX, double* param);
// 1/2 integral of (x - px) dy - (y - py) dx along the piece; from the origin when point is null.
double BulgeSignedArea(const CKBulgeSegment* seg, double t0, double t1, const CKPoint* point);
// Parameters (at most 2) where the tangent is parallel to (cos angle, sin angle).
int BulgeTangentParams(const CKBulgeSegment* seg, double t0, double t1, double angle, double* params);
bool BulgeFarthestPoint(const CKBulgeSegment* seg, CKPoint point, CKPoint* out);
// A query: the segment is left as it is.
bool BulgeNearlyStraight(const CKBulgeSegment* seg, double t0, double t1, double maxChord);
int BulgeChordCount(const CKBulgeSegment* seg, double t0, double t1, double tolerance);
bool BulgeFitEnds(CKBulgeSegment* seg, CKPoint a, CKPoint b, double ta, double tb);
bool BulgeRebuildStart(CKBulgeSegment* seg, CKPoint joint, double t, int sense);
bool BulgeRebuildEnd(CKBulgeSegment* seg, CKPoint joint, double t, int sense);
int SolveHyperbolaLine(double a, double b, double c, double d, double e, double f, double g, double* x,
                       double* y);
// Polynomial Bezier control points (order 3 or 4); returns the order used.
int BulgeToBezierControl(const CKBulgeSegment* seg, int order, CKPoint* out);

}  // namespace velmora::kernel
