// A template or surface line (from the leading edge towards increasing x) moved sideways as the
// template lines are: the points offset as a contour, the closing edge's points dropped, a first
// point left standing off the start dropped, and points that run back in x removed, so that the
// line stays a function of x. A positive distance moves it up.
#pragma once

#include "shared/geometry/point_array.h"

namespace velmora {

void OffsetLineAsContour(CPointArray& line, double distance, int isUpper);

} // namespace velmora
