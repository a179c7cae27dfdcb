// The frame of every document window; it adds nothing to the toolkit's MDI child.
#pragma once

#include <wx/docmdi.h>

namespace velmora {

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);
};

}  // namespace velmora
