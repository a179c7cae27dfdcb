// Curves to points: the per-type walkers behind CurveToPoints.
//
// A walk writes points and their parameters into a caller array of bounded capacity, from a
// position towards an end (forwards or backwards), and returns true when it reached the end;
// when the array fills first it returns false with *position at the parameter from which the
// next call resumes (the caller empties the array and calls again). The index stored with a
// point is 1 for a line, the half (0 record, 1 complementary half) for an arc, chunk base plus
// segment index for a pcurve, the knot span for a spline. Arcs are cut into pieces of equal
// turning angle whose chord deviation stays within the tolerance (model units); lines ignore
// it. A point shared by two pieces (a pcurve vertex, the seam of a full circle) is written once.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// The output of a walk: points, parameters (may be null), capacity, running count (in and
// out) and the walk position (out).
struct CKPointWalk {
    CKPoint* points;
    CKParam* params;
    int capacity;
    int* count;
    double* position;
};

bool LineToPoints(const CKLine* line, double from, double to, CKPointWalk walk);
bool ArcSegmentToPoints(const CKBulgeSegment* seg, double a, double b, int half, double tolerance,
                        bool forward, CKPointWalk walk);
bool ArcToPoints(const CKArc* arc, double from, double to, double tolerance, bool forward,
                 CKPointWalk walk);
bool PcurveChunkToPoints(const CKPcurveChunk* chunk, double from, double to, int base,
                         double tolerance, bool forward, CKPointWalk walk);
bool PcurveToPoints(const CKPcurve* pcurve, double from, double to, double tolerance, bool forward,
                    CKPointWalk walk);
// The number of pieces of equal turning angle for a whole bulge segment.
int ArcSegmentPieceCount(const CKBulgeSegment* seg, double tolerance);

}  // namespace velmora::kernel
