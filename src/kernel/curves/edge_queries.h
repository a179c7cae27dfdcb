// Line and arc edge queries over a parameter sub-range: ray crossings, rightmost and farthest
// points, signed areas, tangent directions, sizes, chord counts and walks by distance.
//
// Lines run over 0 .. 1; arcs over 0 .. 2, a range past 1 being the arc over its part below 1 and
// its complementary arc over the part above (parameters there reported plus 1). A zero-radius
// arc is a single point with defined tangents. Points compare with the model tolerance,
// parameters with the resolution. Ray crossings: a count, -1 on the curve (with the flag), -2
// through an end of a piece.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

int LineRayCrossings(const CKLine* line, double a, double b, CKPoint q, bool onCurve);
int LineRayCrossingsTurned(const CKLine* line, double a, double b, CKPoint q, double c, double s, bool onCurve);
int ArcRayCrossings(const CKArc* arc, double a, double b, CKPoint q, bool onCurve);
int ArcRayCrossingsTurned(const CKArc* arc, double a, double b, CKPoint q, double c, double s, bool onCurve);
bool LineRightmostPoint(const CKLine* line, double a, double b, double* bestX, double* param);
bool ArcRightmostPoint(const CKArc* arc, double a, double b, double* bestX, double* param);
double LineSignedArea(const CKLine* line, double a, double b, const CKPoint* q);
double ArcSignedArea(const CKArc* arc, double a, double b, const CKPoint* q);
int ArcTangentParams(const CKArc* arc, double a, double b, double angle, double* params);
double ArcSizeMeasure(const CKArc* arc, double a, double b);
double LineSizeMeasure(const CKLine* line, double a, double b);
bool ArcNearlyStraight(const CKArc* arc, double a, double b, double maxChord);
bool LineIsShort(const CKLine* line, double a, double b, double length);
int ArcToBezierControl(const CKArc* arc, int order, CKPoint* out);
int ArcChordCount(const CKArc* arc, double a, double b, double tolerance);
bool ArcParamAtDistance(const CKArc* arc, double t, double s, int sense, double* out);
double LineParamAtDistance(const CKLine* line, double t, double s, int sense);
bool LineFarthestPoint(const CKLine* line, CKPoint point, double a, double b, CKPoint* out);
bool ArcFarthestPoint(const CKArc* arc, CKPoint point, double a, double b, CKPoint* out);
// Walks *distance along the piece from `from` towards `to`: true with the point and parameter
// reached (and *distance 0) when it ends inside, else false with the piece's length subtracted.
bool LineWalkDistance(const CKLine* line, int sense, double from, double to, double* distance,
                      CKPoint* point, CKParam* param);
bool ArcWalkDistance(const CKArc* arc, int sense, double from, double to, double* distance,
                     CKPoint* point, CKParam* param);
bool LineIsHorizontal(const CKLine* line);
int LineDirectionRange(const CKLine* line, double a, double b, double angle, double* range);

}  // namespace velmora::kernel
