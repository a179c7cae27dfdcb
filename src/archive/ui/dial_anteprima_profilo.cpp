/*
 * Shows one archived section as a card: its drawing, six lines of text, name and notes, and a
 * button for the list of its polars. The dialog takes its texts from the card built once in the
 * constructor, while CCardFrame loads the section by name for itself at each paint. ShowPolars
 * passes the card's section id on to the second dialog, which only displays a text.
 */
#include "archive/ui/dial_anteprima_profilo.h"

#include "archive/section_preview.h"
#include "archive/ui/archive_trace.h"
#include "platform/device/cairo_device.h"
#include "platform/ui/wx_drawing_device.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

}  // namespace

CCardFrame::CCardFrame(wxWindow* parent, const std::string& name, CDatabase* database)
    : wxWindow(parent, CDialAnteprimaProfilo::kIdFrame, wxDefaultPosition, wxSize(460, 150),
               wxFULL_REPAINT_ON_RESIZE | wxBORDER_SUNKEN),
      m_name(name),
      m_database(database)
{
    // wxBG_STYLE_PAINT leaves the background to the paint handler, which fills the entire client
    // area; this avoids flicker from a separate erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(460, 150));
    Bind(wxEVT_PAINT, &CCardFrame::OnPaint, this);
}

void CCardFrame::OnPaint(wxPaintEvent&)
{
    // The wxPaintDC comes before the early return below, because a wxWidgets paint handler has to
    // create one in every case.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    auto device = CreateDrawingDevice(dc);
    if (!device)
        return;
    device->SetAntialias(false);
    // The chord spans the frame less 10 pixels a side: the preview rule (5 pixels and width
    // less 10) on the frame narrowed by 5 pixels a side.
    PreviewFrame frame{5, 0, size.x - 5, size.y};
    CDeviceBrush white;
    white.color = {255, 255, 255};
    // RenderPreview whitens only the narrowed frame, so the strips of 5 pixels at both sides are
    // filled here.
    device->FillRect({0, 0, size.x, size.y}, white);
    const bool found = !m_name.empty() && m_section.LoadByName(m_name, false, m_database);
    // With a client width of 420 the frame runs from 5 to 415 and the scale is 4 pixels per
    // percent, so the chord spans pixels 10 to 410. A section that was not found leaves the area
    // white.
    RenderPreview(*device, frame, found ? &m_section : nullptr);
}

CDialAnteprimaProfilo::CDialAnteprimaProfilo(const std::string& name, CDatabase* database, wxWindow* parent)
    : CDialogShim(parent, U8("Anteprima profilo")), m_card(BuildSectionCard(name, database)), m_database(database)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new CCardFrame(this, name, database), 0, wxEXPAND | wxALL, 8);
    // The ids run on from kIdFirstLine, one per line; the card has to hold at least six lines.
    for (int i = 0; i < 6; ++i)
        top->Add(new wxStaticText(this, kIdFirstLine + i, U8(m_card.lines[static_cast<size_t>(i)])), 0,
                 wxLEFT | wxRIGHT | wxTOP, 8);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Nome :")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, kIdName, U8(m_card.name), wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 1,
                wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Note :")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, kIdNotes, U8(m_card.notes), wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                1, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    m_btnShow = new wxButton(this, kIdShow, U8("<- Mostra"));
    m_btnShow->Enable(m_card.polarCount > 0);
    auto* polars = new wxBoxSizer(wxHORIZONTAL);
    polars->Add(new wxStaticText(this, kIdPolars, U8(m_card.polars)), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    polars->Add(m_btnShow, 0);
    top->Add(polars, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    // wxWidgets ends a modal dialog on wxID_CANCEL by itself, so no handler is bound.
    top->Add(new wxButton(this, wxID_CANCEL, U8("&Esci")), 0, wxALIGN_RIGHT | wxALL, 8);
    m_btnShow->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPolars(); });
    FinishLayout(top);
    if (ArchiveTraceOn())
        ArchiveTrace("velmora-card " + std::to_string(m_card.sectionId) + " polars=" +
                     std::to_string(m_card.polarCount) + "\tname " + ArchiveTraceText(m_card.name));
}

void CDialAnteprimaProfilo::ShowPolars()
{
    // ShowModal returns after the window is closed, so a local object lives long enough.
    CDialPolariPresenti list(m_card.sectionId, m_database, this);
    list.ShowModal();
}

CDialPolariPresenti::CDialPolariPresenti(long sectionId, CDatabase* database, wxWindow* parent)
    : CDialogShim(parent, U8("Polari presenti per il profilo selezionato:")),
      m_text(StoredPolarsText(sectionId, database))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(this, kIdText, U8(m_text), wxDefaultPosition, wxSize(460, 220),
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
             1, wxEXPAND | wxALL, 8);
    top->Add(new wxButton(this, wxID_CANCEL, U8("&Esci")), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    FinishLayout(top);
}

}  // namespace velmora
