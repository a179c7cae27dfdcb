/*
 * Connects the canvas of a section editor window to CSectionEditor. An editor object is built for
 * each message or draw and then dropped, so what must outlast a message, such as the drag in
 * progress, is kept in the document content. HandleSectionEditorMouse turns a toolkit event into
 * flags and client coordinates and picks a handler; the handler calls the kind 8 (edit point) or
 * kind 9 (control point) variant and redraws the view when something changed. Drawing and the two
 * commands enter separately, but go through the same check of the content's kind.
 */
#include "app/ui/section_editor_mouse.h"

#include "app/ui/main_frame.h"
#include "app/ui/velmora_app.h"
#include "app/ui/velmora_view.h"
#include "document/document_content.h"
#include "platform/text_format.h"
#include "render/section_editor.h"

#include <wx/event.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>

#include <string>

namespace velmora {

namespace {

bool IsEditorKind(int kind)
{
    return kind == 8 || kind == 9;
}

// Finds the first scrolled window directly under the view's frame. Null when there is no frame or
// no such child, so callers must test it.
wxScrolledWindow* CanvasOf(const CVelmoraView& view)
{
    wxWindow* frame = view.GetFrame();
    if (!frame)
        return nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* canvas = wxDynamicCast(child, wxScrolledWindow))
            return canvas;
    return nullptr;
}

// The editor of one message: client pixels become device pixels through the canvas's scroll.
CSectionEditor EditorOf(CVelmoraView& view, CDocumentContent& content)
{
    wxPoint scroll(0, 0);
    // Unscrolling the client origin yields the scroll offset in pixels. On a canvas scrolled down
    // by 120 this gives (0, 120), so client y 30 stands for device y 150. Without a canvas the
    // offset stays zero.
    if (wxScrolledWindow* canvas = CanvasOf(view))
        scroll = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
    return CSectionEditor(content, view.DrawingFrame(), scroll.x, scroll.y);
}

// The gate of the entry points below: null for a view without content and for content of a kind
// other than 8 or 9.
CDocumentContent* EditorContent(CVelmoraView& view)
{
    CDocumentContent* c = view.Content();
    return c && IsEditorKind(c->Kind()) ? c : nullptr;
}

void ShowStatus(const std::string& text)
{
    // The application, its frame or the status bar may be absent; the text is then dropped.
    CVelmoraApp* app = TheVelmoraApp();
    if (app && app->MainFrame() && app->MainFrame()->GetStatusBar())
        app->MainFrame()->SetStatusText(wxString::FromUTF8(text), 0);
}

void TraceEdit(const CDocumentContent& c, const char* what)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (!app)
        return;
    // The two counts in the trace are shape and camber points for kind 9, upper and lower points
    // for kind 8.
    const CPointArray& a = c.Kind() == 9 ? c.ShapePoints : c.EditSection.m_upper;
    const CPointArray& b = c.Kind() == 9 ? c.CamberPoints : c.EditSection.m_lower;
    app->Trace(StrFormat("velmora-editor %s %d %d modified=%d", what, a.GetSize(), b.GetSize(), c.EditModified));
}

}  // namespace

void DrawSectionEditorPage(CVelmoraView& view, CDrawingDevice& device, bool printing)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    // Built without a scroll offset, unlike in EditorOf: no mouse position is converted while
    // drawing.
    CSectionEditor editor(*c, view.DrawingFrame());
    if (c->Kind() == 8)
        editor.DrawPointEditor(device);
    else
        editor.DrawShapeCamberEditor(device);
    // The page is complete at this point; what follows only traces the frame for a screen draw
    // under test.
    CVelmoraApp* app = TheVelmoraApp();
    wxScrolledWindow* canvas = CanvasOf(view);
    if (printing || !app || !app->TestMode() || !canvas)
        return;
    const CDrawingFrame& f = view.DrawingFrame();
    const wxPoint screen = canvas->ClientToScreen(wxPoint(0, 0));
    const wxPoint scroll = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize client = canvas->GetClientSize();
    // Shared by all views, so drawing two editor windows in turn traces a line at each switch,
    // even if neither frame has changed.
    static std::string last;
    const std::string line =
        StrFormat("velmora-editor-frame %d %.6f %.6f %.3f %.3f %d %d %d %d %d %d", c->Kind(), f.ScaleX(), f.ScaleY(),
                  f.OffsetX(), f.OffsetY(), screen.x, screen.y, scroll.x, scroll.y, client.x, client.y);
    if (line != last)
        app->Trace(line);
    last = line;
}

void OnEditorLeftDown(CVelmoraView& view, int x, int y, int flags)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    CSectionEditor editor = EditorOf(view, *c);
    if (c->Kind() == 8)
        editor.BeginDragEditPoint(flags, x, y);
    else
        editor.BeginDragControlPoint(flags, x, y);
}

void OnEditorMouseMove(CVelmoraView& view, int x, int y, int flags)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    CSectionEditor editor = EditorOf(view, *c);
    std::string status;
    // True when the move calls for a redraw; the status text is filled in separately.
    const bool band = c->Kind() == 8 ? editor.DragEditPoint(flags, x, y, status)
                                     : editor.DragControlPoint(flags, x, y, status);
    // Passed on even when empty, which clears the read-out left by an earlier move.
    ShowStatus(status);
    if (band)
        view.Redraw();
}

void OnEditorLeftUp(CVelmoraView& view, int x, int y, int flags)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    CSectionEditor editor = EditorOf(view, *c);
    // False when the release ended no drag; then nothing is traced or redrawn.
    const bool ended = c->Kind() == 8 ? editor.EndDragEditPoint(flags, x, y) : editor.EndDragControlPoint(flags, x, y);
    if (!ended)
        return;
    TraceEdit(*c, "moved");
    view.Redraw();
}

void OnEditorLeftDoubleClick(CVelmoraView& view, int x, int y, int flags)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    CSectionEditor editor = EditorOf(view, *c);
    // Only the kind 9 insertion reports a refusal, answered with a beep and no redraw. The kind 8
    // branch goes straight on to the trace and redraw.
    if (c->Kind() == 8) {
        editor.InsertEditPoint(flags, x, y);
    } else if (!editor.InsertControlPoint(flags, x, y)) {
        wxBell();
        TraceEdit(*c, "refused");
        return;
    }
    TraceEdit(*c, "inserted");
    view.Redraw();
}

void OnEditorRightDoubleClick(CVelmoraView& view, int x, int y, int flags)
{
    CDocumentContent* c = EditorContent(view);
    if (!c)
        return;
    CSectionEditor editor = EditorOf(view, *c);
    // Unlike insertion, deletion can be refused for both kinds.
    const bool deleted = c->Kind() == 8 ? editor.DeleteEditPoint(flags, x, y) : editor.DeleteControlPoint(flags, x, y);
    if (!deleted) {
        wxBell();
        TraceEdit(*c, "refused");
        return;
    }
    TraceEdit(*c, "deleted");
    view.Redraw();
}

bool HandleSectionEditorMouse(CVelmoraView& view, wxScrolledWindow& canvas, wxMouseEvent& event)
{
    if (!EditorContent(view))
        return false;
    // The bits are combined into one value: the left button held with Shift gives 1 | 4 = 5.
    const int flags = (event.LeftIsDown() ? kEditorLeftButton : 0) | (event.RightIsDown() ? kEditorRightButton : 0) |
                      (event.ShiftDown() ? kEditorShift : 0) | (event.ControlDown() ? kEditorControl : 0);
    const int x = event.GetX(), y = event.GetY();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        canvas.SetFocus();
        OnEditorLeftDown(view, x, y, flags);
    } else if (type == wxEVT_MOTION) {
        // A button let go outside the window ends the drag where it was, storing nothing.
        if (CDocumentContent* c = EditorContent(view); c && c->EditDrag.dragging && !event.LeftIsDown()) {
            // Cleared before the same move is passed on below, so the editor no longer finds a
            // drag in progress.
            c->EditDrag.dragging = false;
            view.Redraw();
        }
        OnEditorMouseMove(view, x, y, flags);
    } else if (type == wxEVT_LEFT_UP) {
        OnEditorLeftUp(view, x, y, flags);
    } else if (type == wxEVT_LEFT_DCLICK) {
        OnEditorLeftDoubleClick(view, x, y, flags);
    } else if (type == wxEVT_RIGHT_DCLICK) {
        OnEditorRightDoubleClick(view, x, y, flags);
    } else {
        // Other messages, a single right click among them, go back to the caller unhandled.
        return false;
    }
    return true;
}

bool RunSectionEditorCommand(CVelmoraView& view, int id)
{
    CDocumentContent* c = EditorContent(view);
    if (!c || (id != 32971 && id != 32972))
        return false;
    // Keeps the wait cursor up until the function returns, for the reload and the save alike.
    wxBusyCursor wait;
    // Reloading replaces the points under edit with freshly loaded ones, so the view has to be
    // redrawn.
    if (id == 32971) {
        if (c->Kind() == 8)
            c->LoadEditSection();
        else
            c->LoadShapeCamber();
        view.Redraw();
        return true;
    }
    const bool stored = c->SaveEditedProfile();
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace(std::string("velmora-editor saved ") + (stored ? "ok" : "failed"));
    // True means that the command was handled here; whether the profile was stored is told only by
    // the trace.
    return true;
}

}  // namespace velmora
