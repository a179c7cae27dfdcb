/*
 * Makes a static text act as a link: the left click bound in the constructor runs Open, and the
 * setters return the object so that calls can be chained.
 */
#include "shared/ui/hyperlink_static.h"

#include "shared/settings/file_hand_off.h"

namespace velmora {

CHyperlinkStatic::CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label, const std::string& link)
    : wxStaticText(parent, id, label), m_strLink(link)
{
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Open(); });
}

CHyperlinkStatic& CHyperlinkStatic::SetTextColor(const wxColour& c)
{
    SetForegroundColour(c);
    Refresh();
    return *this;
}

CHyperlinkStatic& CHyperlinkStatic::SetUnderline(bool underline)
{
    wxFont f = GetFont();
    f.SetUnderlined(underline);
    SetFont(f);
    Refresh();
    return *this;
}

CHyperlinkStatic& CHyperlinkStatic::SetLinkCursor(const wxCursor& cursor)
{
    SetCursor(cursor);
    return *this;
}

bool CHyperlinkStatic::Open() const
{
    // An empty link stops at the first test and never reaches the hand-off.
    return !m_strLink.empty() && CFileHandOff::OpenUrl(m_strLink);
}

}  // namespace velmora
