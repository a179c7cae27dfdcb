// A section traced from a picture of its outline: chord roughly horizontal, leading edge on the
// left, dark ink on a light ground, nothing else touching the ink around the middle column.
#pragma once

#include "import/raster/raster_image.h"

class CProfilo;

namespace velmora {

enum class RasterTraceResult {
    Ok,
    // No ink-free column on one side of the middle (or the middle column has no ink): the
    // outline is not closed inside the picture, as when the chord line runs edge to edge.
    NoClosedOutline,
    // The closed outline traced is no wing section: its surfaces cross or lie on each other
    // (a line, not an outline), it is thicker than half its chord, or its chord is under a
    // tenth of the picture's width.
    NotASection,
};

// A pixel is ink when the blue component of its colour is below this.
constexpr int kRasterInkBlue = 196;

// Fills the section's two surfaces in percent of chord (name, notes and id untouched) from the
// picture; a picture of more than two palette colours is traced at black-and-white threshold
// 196, a true-colour one as it is. The leading edge is the last inked column left of the
// middle, the trailing edge the last right of it; each surface keeps one point a row change,
// has x averaged with the next point's (the middle of its run of columns), is thinned to about
// 130 points, and is mapped so that
// the straight line between the edges is the chord (both scales equal). A traced outline that
// is no section is refused like one that is not closed. On refusal the section is unchanged.
RasterTraceResult TraceSection(const CRasterImage& picture, CProfilo& section);

}  // namespace velmora
