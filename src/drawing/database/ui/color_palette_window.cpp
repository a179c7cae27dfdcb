/*
 * Shows a colour table as a painted grid and lets the user choose an index or a word, edit
 * colours, and save or load the table. The grid turns mouse positions into cell indexes and hands
 * them to the window, which updates the edit field, the hover labels or the palette and asks for a
 * repaint. The choice has no variable of its own while the window is open: it is read back from
 * the edit field for each paint and on OK. Colour edits go straight into the caller's palette, but
 * the background reaches the drawing settings only in OnOK.
 */
#include "drawing/database/ui/color_palette_window.h"

#include "drawing/model/drawing_settings.h"
#include "platform/string_table.h"
#include "platform/ui/wx_drawing_device.h"
#include "platform/device/cairo_device.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Cell size of the standard and grey rows, column width and row height of the main grid.
constexpr int kCell = 24;
constexpr int kColumn = 22;
constexpr int kRow = 16;
constexpr int kMargin = 8;

// Everything follows from the constants: the standard row spans x 8 to 224 and y 8 to 32, the grid
// starts at y 44 and ends at x 536. The rows have room for 9, 240 and 6 cells. Painting and hit
// testing share these frames, so a change here moves both.
CPaletteFrames LayoutFrames()
{
    CPaletteFrames f;
    f.standard = { kMargin, kMargin, kMargin + 9 * kCell, kMargin + kCell };
    const int gridTop = f.standard.bottom + 12;
    f.grid = { kMargin, gridTop, kMargin + 24 * kColumn, gridTop + 10 * kRow + kPaletteGap };
    const int greyTop = f.grid.bottom + 12;
    f.grey = { kMargin, greyTop, kMargin + 6 * kCell, greyTop + kCell };
    // The background cell and the two previews at the right end of the standard row and of the
    // grey row.
    f.background = { f.grid.right - 3 * kCell, kMargin, f.grid.right, kMargin + kCell };
    // The previews are two cells wide with a gap of 6 between them: x 434 to 482 for the initial
    // colour, 488 to 536 for the chosen one.
    f.initial = { f.grid.right - 4 * kCell - 6, greyTop, f.grid.right - 2 * kCell - 6, greyTop + kCell };
    f.chosen = { f.grid.right - 2 * kCell, greyTop, f.grid.right, greyTop + kCell };
    return f;
}

}  // namespace

// The painted part of the window: the three cell frames, the background cell and the previews.
class CPaletteGrid : public wxWindow {
public:
    CPaletteGrid(CColorPaletteWindow* owner, CColorPaletteDlg& palette)
        : wxWindow(owner, kIdPaletteGrid), m_owner(owner), m_palette(palette), m_frames(LayoutFrames())
    {
        // With this style the toolkit does not erase the background, so Paint has to fill the
        // whole client area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        const wxSize size(m_frames.grid.right + kMargin, m_frames.grey.bottom + kMargin);
        SetMinSize(size);
        SetSize(size);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_owner->OnGridMove(PaletteHitTest(m_frames, e.GetX(), e.GetY())); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { m_owner->OnGridMove(-1); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            m_owner->OnGridClick(PaletteHitTest(m_frames, e.GetX(), e.GetY()));
            // Skipping lets the toolkit do its default handling of the press, such as setting the
            // focus.
            e.Skip();
        });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
            m_owner->OnGridDoubleClick(PaletteHitTest(m_frames, e.GetX(), e.GetY()));
        });
    }

    const CPaletteFrames& Frames() const { return m_frames; }
    int m_nHover = -1;
    int m_nOldHover = -1;

private:
    void Paint()
    {
        // The paint DC is made before the early return because a paint handler must create one, or
        // the system may keep sending paint events.
        wxPaintDC dc(this);
        auto device = CreateDrawingDevice(dc);
        if (!device)
            return;
        const wxColour bg = GetParent()->GetBackgroundColour();
        CPalettePaint p;
        p.palette = &m_palette;
        p.frames = m_frames;
        p.hover = m_nHover;
        p.oldHover = m_nOldHover;
        p.initialIndex = m_palette.m_nInitialIndex;
        p.chosenIndex = m_owner->ChosenIndex();
        p.dialogBackground = { bg.Red(), bg.Green(), bg.Blue() };
        const wxSize size = GetClientSize();
        device->FillSolidRect({ 0, 0, size.x, size.y }, p.dialogBackground);
        PaintPalette(*device, p);
        // Remembers the cell highlighted in this paint for the next one: moving from 12 to 13
        // paints with hover 13 and oldHover 12. Index 0 and negative values are stored as -1.
        m_nOldHover = m_nHover > 0 ? m_nHover : -1;
    }

    CColorPaletteWindow* m_owner;
    CColorPaletteDlg& m_palette;
    CPaletteFrames m_frames;
};

CColorPaletteWindow::CColorPaletteWindow(wxWindow* parent, CColorPaletteDlg& palette, CContextHelpBook help)
    : CContextHelpDlg(parent, kPaletteTemplate, wxString::FromUTF8("Colore"), std::move(help)), m_palette(palette)
{
    m_palette.m_pUsed = m_palette.m_bFillMode ? m_palette.m_aUsedFill : m_palette.m_aUsedOutline;
    // The flag picks which of the two settings is edited; OnOK uses the same test, so the colour
    // returns to where it came from.
    m_palette.m_crBackground =
        m_palette.m_bAltBackground ? DrawingSettings().m_crAltBackground : DrawingSettings().m_crBackground;

    auto* top = new wxBoxSizer(wxVERTICAL);
    // The grid exists before m_edit, yet its painting reads m_edit through ChosenIndex, so nothing
    // may force a repaint until the field is made.
    m_grid = new CPaletteGrid(this, palette);
    top->Add(m_grid, 0, wxALL, 4);

    auto* info = new wxBoxSizer(wxHORIZONTAL);
    m_hoverIndex = new wxStaticText(this, kIdPaletteHoverIndex, wxString(), wxDefaultPosition, wxSize(110, -1));
    m_hoverRgb = new wxStaticText(this, kIdPaletteHoverRgb, wxString(), wxDefaultPosition, wxSize(170, -1));
    info->Add(m_hoverIndex, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    info->Add(m_hoverRgb, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    info->AddStretchSpacer();
    info->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Colore:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_edit = new wxTextCtrl(this, kIdPaletteEdit, U8(PaletteChoiceText(m_palette.m_nInitialIndex)), wxDefaultPosition,
                            wxSize(110, -1));
    info->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(info, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    auto add = [&](int id, const wxString& label) {
        auto* b = new wxButton(this, id, label);
        choices->Add(b, 0, wxRIGHT, 4);
        return b;
    };
    // Buttons that do not apply are hidden rather than left out; the sizer gives hidden windows no
    // space, and the handlers below can be bound unconditionally.
    add(kIdPaletteByLayer, U8(ByLayerWord()))->Show(m_palette.m_bShowByLayer != 0);
    add(kIdPaletteByBlock, U8(ByBlockWord()))->Show(m_palette.m_bShowByBlock != 0);
    add(kIdPaletteThird, U8(ThirdChoiceWord()))->Show(m_palette.m_bFillMode != 0);
    choices->AddStretchSpacer();
    add(kIdSaveToFile, wxString::FromUTF8("&Salva..."));
    add(kIdLoadFromFile, wxString::FromUTF8("C&arica..."));
    add(kIdPaletteReset, wxString::FromUTF8("&Ripristina"));
    top->Add(choices, 0, wxEXPAND | wxALL, 12);
    top->Add(CreateButtonRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PutWord(ByLayerWord()); }, kIdPaletteByLayer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PutWord(ByBlockWord()); }, kIdPaletteByBlock);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PutWord(ThirdChoiceWord()); }, kIdPaletteThird);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSaveToFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); }, kIdLoadFromFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_palette.Reset();
        m_grid->Refresh();
    }, kIdPaletteReset);
    // Typing changes the chosen preview. ChangeValue sends no text event, which is why PutWord and
    // OnGridClick refresh the grid themselves.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_grid->Refresh(); }, kIdPaletteEdit);
    FinishLayout(top);
}

// Returned as a plain wxWindow because CPaletteGrid is defined in this source file alone.
wxWindow* CColorPaletteWindow::Grid() const
{
    return m_grid;
}

const CPaletteFrames& CColorPaletteWindow::Frames() const
{
    return m_grid->Frames();
}

int CColorPaletteWindow::Hover() const
{
    return m_grid->m_nHover;
}

int CColorPaletteWindow::ChosenIndex() const
{
    return ReadPaletteChoice(m_edit->GetValue().utf8_string());
}

void CColorPaletteWindow::OnGridMove(int index)
{
    // Mouse motion arrives many times within one cell; without this test each event would repaint
    // the grid.
    if (index == m_grid->m_nHover)
        return;
    m_grid->m_nHover = index;
    m_grid->Refresh();
    if (index < 0) {
        m_hoverIndex->SetLabel(wxString());
        m_hoverRgb->SetLabel(wxString());
        return;
    }
    const CDeviceColor c = CDeviceColor::FromColorRef(m_palette.GetColor(index));
    m_hoverIndex->SetLabel(U8(FormatString(kStrHoverIndex, index)));
    m_hoverRgb->SetLabel(U8(FormatString(kStrHoverRgb, int(c.r), int(c.g), int(c.b))));
}

void CColorPaletteWindow::OnGridClick(int index)
{
    // Index 0 and negative results leave the edit field as it is.
    if (index <= 0)
        return;
    m_edit->ChangeValue(std::to_string(index));
    m_grid->Refresh();
}

void CColorPaletteWindow::OnGridDoubleClick(int index)
{
    if (!PaletteCellEditable(index))
        return;
    // Index -1 stands for the background, other editable indexes for table entries. The dialog
    // works on a copy, so cancelling leaves the palette unchanged. The first press of a double
    // click has already arrived as a normal click.
    std::uint32_t c = index == -1 ? m_palette.m_crBackground : m_palette.m_aColors[index];
    if (!ChooseColor(c))
        return;
    (index == -1 ? m_palette.m_crBackground : m_palette.m_aColors[index]) = c;
    m_grid->Refresh();
}

void CColorPaletteWindow::PutWord(const std::string& word)
{
    m_edit->ChangeValue(U8(word));
    m_grid->Refresh();
}

void CColorPaletteWindow::OnSave()
{
    const std::string path = ChooseFile(true, kStrPaletteFilter, CColorPaletteDlg::GetDefaultExtension());
    if (!path.empty())
        m_palette.SaveToFile(path);
}

void CColorPaletteWindow::OnLoad()
{
    const std::string path = ChooseFile(false, kStrPaletteFilter, CColorPaletteDlg::GetDefaultExtension());
    if (!path.empty() && m_palette.LoadFromFile(path))
        m_grid->Refresh();
}

void CColorPaletteWindow::OnOK()
{
    m_palette.m_nSelectedIndex = ChosenIndex();
    // The field may hold something that is not a table index; only 0 to 255 may address the array.
    if (m_palette.m_nSelectedIndex >= 0 && m_palette.m_nSelectedIndex <= 255)
        m_palette.m_aUsedOutline[m_palette.m_nSelectedIndex] = 1;
    (m_palette.m_bAltBackground ? DrawingSettings().m_crAltBackground : DrawingSettings().m_crBackground) =
        m_palette.m_crBackground;
    EndDialog(wxID_OK);
}

}  // namespace velmora
