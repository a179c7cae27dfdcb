// The cutter's path and the perforation breaks of the printed cut contours (ribs, nose
// templates): what a milling machine or a cutting die follows instead of the part's outline.
#pragma once

#include "drawing/model/contour_list.h"
#include "drawing/model/vgx_curves.h"

namespace velmora {

// Colours (COLORREF) of a cutter path: the centre line and the band of the cutter's width.
inline constexpr int kCutterPathColor = 0x0000FF;
inline constexpr int kCutterBandColor = 0x80FF00;

// Offsets every closed profile of `work` outwards by diameter / 2 (holes shrink) and appends
// one contour per resulting loop to `list`, drawn in the cutter path's colours with a band of
// the cutter's width. With `markOuter` the longest loop is the outer path (orientation flag 0,
// display kind 2) and every other an inner one (1, 1); without, each loop gets 0 and 1. A loop
// that cannot be flattened is left out. Returns the number of contours appended.
int AppendCutterPaths(CVGXCurves& work, double diameter, bool markOuter, CContourList& list);

// Replaces each contour of `list` whose cut flag is set by dashes of `on` with gaps of `off`:
// an outer one (orientation flag 0) when `outer` is set, an inner one when `inner` is set. The
// pieces a split inserts are not split again.
void ApplyPerforationBreaks(CContourList& list, bool outer, bool inner, double on, double off);

} // namespace velmora
