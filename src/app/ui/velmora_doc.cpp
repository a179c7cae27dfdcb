#include "app/ui/velmora_doc.h"

#include <wx/utils.h>

namespace velmora {

wxIMPLEMENT_DYNAMIC_CLASS(CVelmoraDoc, wxDocument);

bool CVelmoraDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
        return false;
    wxBusyCursor wait;
    bool ok = m_content.Load();
    wxString title = wxString::FromUTF8(m_content.WindowTitle());
    SetTitle(title);
    for (wxView* view : GetViewsVector())
        if (wxWindow* frame = view->GetFrame())
            frame->SetLabel(title);
    return ok;
}

}  // namespace velmora
