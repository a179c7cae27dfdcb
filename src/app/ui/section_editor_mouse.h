// The window side of the two section editors (kinds 8 and 9): their page on the view's device,
// the canvas's mouse messages handed to the editors in client pixels, the status-bar read-out,
// the beep of a click that finds nothing, and the reload and save commands.
#pragma once

#include "platform/device/drawing_device.h"

class wxMouseEvent;
class wxScrolledWindow;

namespace velmora {

class CVelmoraView;

// Button and key state of a mouse message, as the handlers receive it.
enum EditorMouseFlags : int {
    kEditorLeftButton = 1,
    kEditorRightButton = 2,
    kEditorShift = 4,
    kEditorControl = 8,
};

// The page of a kind-8 or kind-9 window; under test the frame of each screen draw is traced
// ("velmora-editor-frame <kind> <scale x> <scale y> <offset x> <offset y> <canvas screen x>
// <canvas screen y> <scroll x> <scroll y> <client width> <client height>", when it changed) so
// that a mouse driver can find the points.
void DrawSectionEditorPage(CVelmoraView& view, CDrawingDevice& device, bool printing);

// The handlers of one message; x and y are client pixels of the canvas.
void OnEditorLeftDown(CVelmoraView& view, int x, int y, int flags);
void OnEditorMouseMove(CVelmoraView& view, int x, int y, int flags);
void OnEditorLeftUp(CVelmoraView& view, int x, int y, int flags);
void OnEditorLeftDoubleClick(CVelmoraView& view, int x, int y, int flags);
void OnEditorRightDoubleClick(CVelmoraView& view, int x, int y, int flags);

// Routes a canvas mouse message of a kind-8 or kind-9 window; false for any other window or
// message (the caller lets it go on).
bool HandleSectionEditorMouse(CVelmoraView& view, wxScrolledWindow& canvas, wxMouseEvent& event);

// 32971 (reload the section under edit) and 32972 (store it); false for other ids or kinds.
bool RunSectionEditorCommand(CVelmoraView& view, int id);

}  // namespace velmora
