/*
 * Forwards its arguments to the toolkit's frame, which picks the window id.
 */
#include "app/ui/child_frame.h"

namespace velmora {

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
}

}  // namespace velmora
