// The two lightening-hole shapes cut into a section outline, shared by the rib cutter and the
// foam templates' cutter. Both leave the contour empty when no hole fits.
#pragma once

#include "drawing/model/contour.h"
#include "shared/geometry/point_array.h"

namespace velmora {

// Follows the surfaces inset by the rim b between x1 and x2, shrinking the span by 5 percent
// until the hole fits; corners rounded. closeByStep: the last stretch runs on up to one step past
// its start point instead of ending on it.
void ProfileHole(CPointArray& o, double b, double x1, double x2, double chord, CContour& c, bool closeByStep);
// An ellipse between x1 and x2 in the section's height less the rim, shrinking from x2 until it
// fits; none when its half-length falls under 0.005 of the chord.
void EllipseHole(CPointArray& o, double thickness, double rimPercent, double x1, double x2, double chord,
    CContour& c);

} // namespace velmora
