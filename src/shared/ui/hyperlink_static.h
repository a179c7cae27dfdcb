// A text that opens a web page when clicked: blue, optionally underlined, with the hand cursor.
// It opens only the address the program gave it (http or https), never its own text.
#pragma once

#include <wx/stattext.h>

#include <string>

namespace velmora {

class CHyperlinkStatic : public wxStaticText {
public:
    CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label, const std::string& link);

    CHyperlinkStatic& SetTextColor(const wxColour& c);
    CHyperlinkStatic& SetUnderline(bool underline);
    CHyperlinkStatic& SetLinkCursor(const wxCursor& cursor);
    const std::string& GetLink() const { return m_strLink; }

    // Opens the link (what a click does); false when there is none or it could not be opened.
    bool Open() const;

private:
    std::string m_strLink;
};

}  // namespace velmora
