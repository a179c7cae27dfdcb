// The mouse camera both companions' views share: left drag turns, right drag moves, middle drag
// zooms, the wheel zooms, all within the trackball's circle.
#pragma once

#include "viewer/d3d_math.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

namespace velmora {

// Gives the event to the trackball of a view of `window` pixels; true when it took the event,
// so the view draws again.
bool FollowMouse(CTrackball& trackball, const wxSize& window, const wxMouseEvent& e);

}  // namespace velmora
