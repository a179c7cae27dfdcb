/*
 * Translates a view's mouse events into calls on its trackball.
 */
#include "viewer/ui/trackball_mouse.h"

namespace velmora {

bool FollowMouse(CTrackball& trackball, const wxSize& window, const wxMouseEvent& e)
{
    // Set before the Inside test, so that a resized window is judged by its present size.
    trackball.SetWindowSize(window.x, window.y);
    if (!trackball.Inside(e.GetX(), e.GetY()))
        return false;
    wxEventType t = e.GetEventType();
    if (t == wxEVT_LEFT_DOWN) {
        trackball.LeftDown(e.GetX(), e.GetY());
    } else if (t == wxEVT_LEFT_UP) {
        trackball.LeftUp();
    } else if (t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN) {
        trackball.OtherDown(e.GetX(), e.GetY());
    } else if (t == wxEVT_MOTION) {
        // The middle button counts only when held alone: with left and middle down, Move gets
        // true, false, false.
        trackball.Move(e.GetX(), e.GetY(), e.LeftIsDown(), e.RightIsDown(),
                       e.MiddleIsDown() && !e.RightIsDown() && !e.LeftIsDown());
    } else if (t == wxEVT_MOUSEWHEEL) {
        trackball.Wheel(e.GetWheelRotation());
    } else {
        return false;
    }
    return true;
}

}  // namespace velmora
