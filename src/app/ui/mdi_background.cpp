/*
 * Paints the workspace seen while no document window is open and makes its link texts respond to
 * the mouse. The layout object holds what to show; Render asks it for pictures and texts at the
 * current size, and the mouse handlers ask the same object which link lies under a point. A resize
 * repaints the window at once through OnPaint, which calls Render with the client size. The only
 * state kept between events is whether the hand cursor is set.
 */
#include "app/ui/mdi_background.h"

#include "platform/program_folder.h"
#include "shared/settings/file_hand_off.h"
#include "shared/ui/dial_opzioni_apertura.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <system_error>

namespace velmora {

namespace {

wxColour Colour(const CDeviceColor& c)
{
    return wxColour(c.r, c.g, c.b);
}

// "Arial" is drawn with its metric-compatible free face. The height asked for is the cell height
// (ascent + descent); the toolkit sizes fonts by their em, so the em is scaled to match.
wxFont MakeFont(wxDC& dc, const CDeviceFont& f)
{
    const wxString face = f.face == "Arial" ? wxString("Liberation Sans") : wxString::FromUTF8(f.face);
    // A height of zero or less is raised to 1, since it is later used as a font size.
    const int cell = std::max(1, f.height);
    auto font = [&](int em) {
        return wxFont(wxFontInfo(wxSize(0, std::max(1, em))).FaceName(face).Weight(f.weight).Italic(f.italic));
    };
    wxFont trial = font(cell);
    // The trial font stays selected in dc, so the caller has to select the returned font and put
    // its own back.
    dc.SetFont(trial);
    // A measure of zero cannot be divided by, and one equal to the cell needs no correction: both
    // keep the trial.
    const int measured = dc.GetCharHeight();
    if (measured <= 0 || measured == cell)
        return trial;
    // For a cell of 20 that measures 23, the em becomes 20 * 20 / 23 = 17, rounded down.
    return font(static_cast<int>(static_cast<long long>(cell) * cell / measured));
}

}  // namespace

CMdiBackground::CMdiBackground(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
      m_layout(ProductWebPage(), MakerWebPage())
{
    // The paint handler covers every pixel: no separate erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMdiBackground::OnPaint, this);
    Bind(wxEVT_SIZE, &CMdiBackground::OnSize, this);
    Bind(wxEVT_MOTION, &CMdiBackground::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CMdiBackground::OnLeftUp, this);
}

void CMdiBackground::Render(wxDC& dc, const wxSize& size) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(CWorkspaceBackground::kFill)));
    dc.DrawRectangle(0, 0, size.x, size.y);

    // A missing or unreadable picture is simply not drawn.
    for (const WorkspacePicture& picture : CWorkspaceBackground::Pictures()) {
        const std::filesystem::path file = ProgramFolder() / picture.file;
        std::error_code ec;
        // The error_code form reports a file system error as false instead of throwing out of the
        // paint handler.
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        wxImage image;
        // Silences the toolkit's own error message for a picture that fails to load.
        wxLogNull quiet;
        if (image.LoadFile(wxString(file.c_str(), *wxConvFileName), wxBITMAP_TYPE_JPEG) && image.IsOk())
            dc.DrawBitmap(wxBitmap(image), picture.at.x, picture.at.y);
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxFont previous = dc.GetFont();
    for (const WorkspaceText& t : m_layout.Texts(size.x, size.y)) {
        dc.SetFont(MakeFont(dc, t.font));
        dc.SetTextForeground(Colour(t.color));
        const wxString text = wxString::FromUTF8(t.text);
        // Measured only after SetFont, because the width depends on the font of this text.
        const int width = dc.GetTextExtent(text).x;
        // With at.x = 300 and a width of 80, right-aligned text starts at 220 and centred text at
        // 260.
        const int x = t.align == TextHAlign::Right ? t.at.x - width : t.align == TextHAlign::Center ? t.at.x - width / 2 : t.at.x;
        dc.DrawText(text, x, t.at.y);
    }
    dc.SetFont(previous);
}

void CMdiBackground::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc, GetClientSize());
}

void CMdiBackground::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The title is sized by the width: everything is redrawn at once.
    Refresh();
    Update();
}

void CMdiBackground::OnMotion(wxMouseEvent& event)
{
    const bool onLink = m_layout.LinkAt(event.GetX(), event.GetY()) != CWorkspaceBackground::Link::None;
    // The cursor is touched only when the pointer enters or leaves a link, not on each move.
    if (onLink != m_onLink) {
        m_onLink = onLink;
        SetCursor(onLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
    event.Skip();
}

void CMdiBackground::OnLeftUp(wxMouseEvent& event)
{
    // Also asked when no link is hit; an empty address opens nothing.
    const std::string& address = m_layout.Address(m_layout.LinkAt(event.GetX(), event.GetY()));
    if (!address.empty())
        CFileHandOff::OpenUrl(address);
    event.Skip();
}

}  // namespace velmora
