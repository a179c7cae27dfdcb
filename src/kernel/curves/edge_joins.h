// Line and arc edge joins, end fitting and line-piece intersections for the region algorithms.
//
// End fitting solves a record's end points so that two chosen points lie at two chosen
// parameters; joins make two neighbouring curves meet at a common point, the first given with
// its range ordered so that the joint is at its second value, the second with the joint at its
// first value, each with its sense (1 forwards, -1 reversed). Records are changed in place.
// Intersection outputs: parameters on both lines, points and kinds (1 crossing, -2 an end of an
// overlap, -1 a collinear touch at one point). Points compare with the model tolerance,
// parameters and directions with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

bool LineFitEnds(CKLine* line, CKPoint a, CKPoint b, double s, double t);
bool LineMoveStartPoint(CKLine* line, CKPoint point, double s, double t);
bool LineMoveEndPoint(CKLine* line, CKPoint point, double s, double t);
bool ArcFitEnds(CKArc* arc, CKPoint a, CKPoint b, double s, double t);
bool ArcMoveStartPoint(CKArc* arc, CKPoint point, double s, double t);
bool ArcMoveEndPoint(CKArc* arc, CKPoint point, double s, double t);
bool ArcRebuildFromJoint(CKArc* arc, CKPoint joint, double t, int sense);
bool ArcRebuildToJoint(CKArc* arc, CKPoint joint, double t, int sense);

bool LineLineCorner(CKLine* l1, double a, double b, CKLine* l2, double c, double d);
// LineLineCorner with the units of its lines' runs known: d1 what VecNormalise gives for l1's
// point at b minus that at a, d2 the same for l2 from c to d.
bool LineLineCornerUnits(CKLine* l1, double a, double b, CKLine* l2, double c, double d, CKPoint d1,
                         CKPoint d2);
bool LineArcCorner(CKLine* line, double a, double b, int lineSense, CKArc* arc, double c, double d,
                   int arcSense);
bool ArcLineCorner(CKArc* arc, double a, double b, int arcSense, CKLine* line, double c, double d,
                   int lineSense);
// False for arcs whose tangents continue each other at the joint (no tangent join here).
bool ArcArcCorner(CKArc* a1, double a, double b, int sense1, CKArc* a2, double c, double d, int sense2);

bool LineRecordsEqual(const CKLine* a, const CKLine* b);
int LineLineIntersectRanges(const CKLine* la, double a1, double b1, const CKLine* lb, double a2, double b2,
                            bool transversalOnly, double* ta, double* tb, CKPoint* points, int* kinds);
int LineCollinearOverlap(const CKLine* la, double a1, double b1, const CKLine* lb, double a2, double b2,
                         double* ta, double* tb, CKPoint* points, int* kinds);
int LineSameLineOverlap(const CKLine* line, double a1, double b1, double a2, double b2, double* ta, double* tb,
                        CKPoint* points, int* kinds);

}  // namespace velmora::kernel
