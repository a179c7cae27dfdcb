// The terminators of dimension and leader lines: nineteen kinds, numbered 0 to 18 in the order
// of the DXF arrowhead blocks (closed filled, closed blank, closed, dot, architectural tick,
// oblique, open, origin indicator, origin indicator 2, none, open 30, small dot, dot blank,
// small dot blank, box blank, box filled, datum triangle blank, datum triangle filled,
// integral).
//
// The tip is a world point; the direction is the way the arrow points (from its body to the
// tip), radians. Outlines use the pen already selected on the device; filled kinds fill with
// the colour given, blank kinds with white when the context prints or exports, else with its
// background. The two arcs of the integral sign run counter-clockwise on the device whatever
// the device's own arc direction, so the sign never comes out mirrored.
#pragma once

#include "drawing/model/drawing_settings.h"

#include <cstdint>

namespace velmora {

class CRenderContext;

inline constexpr unsigned kLastDimArrowhead = 18;

// 1 when something was drawn; 0 for kind 9, a kind above 18, a size or point that is no finite
// number, or a context without device or view. Brushes made here are gone on return.
int DrawDimArrowhead(CRenderContext& context, unsigned kind, double size, double tipX, double tipY,
                     double direction, COLORREF colour);

// The colour blank terminators fill with on this context.
COLORREF DimArrowheadBlankColour(const CRenderContext& context);

}  // namespace velmora
