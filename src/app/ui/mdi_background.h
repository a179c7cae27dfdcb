// The empty workspace of the main window: painted in the program's dark blue with its pictures,
// title and web links while no document window is open (see CWorkspaceBackground for what it
// shows). The links open with the user's web browser; the hand cursor shows over a live link.
//
// The toolkit's MDI client on GTK is a notebook that cannot be painted on, so this is a window of
// its own beside it: the main frame shows one of the two in the workspace.
#pragma once

#include "app/core/workspace_background.h"

#include <wx/window.h>

class wxDC;

namespace velmora {

class CMdiBackground : public wxWindow {
public:
    // Reads the two web addresses from the settings.
    explicit CMdiBackground(wxWindow* parent);

    // Paints the whole workspace of `size` pixels on `dc`: the paint handler and tests.
    void Render(wxDC& dc, const wxSize& size) const;
    const CWorkspaceBackground& Layout() const { return m_layout; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CWorkspaceBackground m_layout;
    bool m_onLink = false;  // the hand cursor is set
};

}  // namespace velmora
