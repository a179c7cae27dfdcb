// The preview area of the archive windows (id 1018): a black frame whose inside shows the
// selected section as the preview drawing rule says. The window that owns it keeps the section
// it shows; the paint handler draws from that, so the drawing survives every repaint.
#pragma once

#include <wx/window.h>

class CProfilo;

namespace velmora {

class CSectionPreviewArea : public wxWindow {
public:
    CSectionPreviewArea(wxWindow* parent, wxWindowID id, const wxSize& size);

    // The section to show (null: a white area); not owned, must outlive its use here.
    void SetSection(const CProfilo* section);
    const CProfilo* Section() const { return m_section; }

private:
    void OnPaint(wxPaintEvent& event);
    const CProfilo* m_section = nullptr;
};

}  // namespace velmora
