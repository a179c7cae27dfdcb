// The sheeted outline shared by the three panel kinds and the trailing-edge closure the edge
// strips use as well. Internal to the panels library.
#pragma once

#include "shared/geometry/point_array.h"

namespace velmora::sheeting {

struct Params {
    bool upper = false;
    bool lower = false;
    double widthUpper = 0.0; // from the leading edge; 2 x chord for whole-chord sheeting
    double widthLower = 0.0;
    bool wholeUpper = false;
    bool wholeLower = false;
    double thicknessUpper = 0.0;
    double thicknessLower = 0.0;
};

// The section outline moved inwards over the sheeted zones, trimmed at the leading and
// trailing edges. `section` must have at least 6 points.
void Build(const CPointArray& section, const Params& p, CPointArray& out);
// Closes the outline where the lines near the trailing edge cross: the first crossing of the
// first quarter with the last quarter replaces the points beyond it and is inserted first and
// appended last. False (nothing changed) when no crossing is found.
bool CloseAtTrailingEdge(CPointArray& out);
// The point (x, y) moved by d along the outline's normal, found by inserting it at index i;
// false when the move fails.
bool MoveInsertedPoint(CPointArray& outline, int i, double x, double y, double d, CPenPoint& moved);

} // namespace velmora::sheeting
