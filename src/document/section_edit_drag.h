// The point a section editor's mouse is dragging (kinds 8 and 9): which list and point, the
// neighbours its rubber band joins, and where the band was last drawn.
#pragma once

#include "shared/geometry/pen_point.h"

namespace velmora {

struct CSectionEditDrag {
    bool dragging = false;
    // Kind 8: 0 upper, 1 lower surface; kind 9: 1 thickness, 2 camber list.
    int list = -1;
    int index = -1;
    bool hasBefore = false;
    bool hasAfter = false;
    CPenPoint before;
    CPenPoint after;
    CPenPoint last;
    // Where the button went down (client pixels), and whether the cursor has left it since: a
    // plain click moves no point.
    int downX = 0;
    int downY = 0;
    bool moved = false;
    // Kind 9: the page y (mm) of the band the dragged point belongs to.
    double bandOriginY = 0.0;
};

}  // namespace velmora
