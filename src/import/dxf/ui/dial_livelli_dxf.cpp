/*
 * Lets the user show or hide the layers of a DXF drawing. The constructor fetches names and states
 * from the drawing and gives each layer a row at the same index; from then on the row's image
 * holds the pending choice. The toggle and show/hide-all buttons change nothing but these images.
 * Apply turns them back into m_states, passes names and states to the drawing and then runs the
 * redraw callback; OnOK takes the same path before closing.
 */
#include "import/dxf/ui/dial_livelli_dxf.h"

#include "import/dxf/dxf_drawing.h"
#include "platform/string_table.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace velmora {

namespace {

constexpr int kMsgLayerColumn = 62878;

wxString U8(const char* s) { return wxString::FromUTF8(s); }

// The two item images: a shown layer is a lit lamp, a hidden one a grey ring.
wxBitmap LayerImage(bool shown)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (shown) {
        dc.SetPen(wxPen(wxColour(0x80, 0x60, 0x00)));
        dc.SetBrush(wxBrush(wxColour(0xff, 0xd0, 0x20)));
    } else {
        dc.SetPen(wxPen(wxColour(0x90, 0x90, 0x90), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    dc.DrawCircle(8, 8, 6);
    // The bitmap must leave the memory DC before it is returned, because a bitmap still selected
    // into a DC cannot be relied on elsewhere, such as in the image list.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CDialLivelliDxf::CDialLivelliDxf(wxWindow* parent, CDxfDrawing& drawing, std::function<void()> redraw)
    : CDialogShim(parent, U8("Livelli presenti in file DXF :")), m_drawing(drawing), m_redraw(std::move(redraw))
{
    m_drawing.GetLayers(m_names, m_states);

    m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(320, 260), wxLC_REPORT);
    auto* images = new wxImageList(16, 16, false, 2);
    // The order of these two calls fixes the image indices: hidden gets 0 and shown gets 1, as
    // kImageHidden and kImageShown expect. Swapped, every row would display the opposite state.
    images->Add(LayerImage(false));
    images->Add(LayerImage(true));
    // AssignImageList passes ownership to the list control, which deletes the images; SetImageList
    // would leave that to the dialog.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, wxString::FromUTF8(LoadString(kMsgLayerColumn)), wxLIST_FORMAT_LEFT, 300);
    // Row i stands for m_names[i] and m_states[i], and Apply reads the rows back by that index, so
    // sorting or removing rows would mix up the layers. Both vectors need the same length here.
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(m_names[i]),
                           m_states[i] != 0 ? kImageShown : kImageHidden);

    m_toggle = new wxButton(this, kIdToggle, U8("Mostra / nascondi"));
    auto* showAll = new wxButton(this, kIdShowAll, U8("Mostra tutti"));
    auto* hideAll = new wxButton(this, kIdHideAll, U8("Nascondi tutti"));
    auto* apply = new wxButton(this, kIdApply, U8("&Applica"));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : {m_toggle, showAll, hideAll})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->AddStretchSpacer();
    buttons->Add(apply, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_OK, U8("&Conferma")), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, U8("&Annulla")), 0, wxEXPAND);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);

    m_toggle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleSelected(); });
    showAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAll(kImageShown); });
    hideAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAll(kImageHidden); });
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    // Activating one row flips the whole selection, not just the row that was activated.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ToggleSelected(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    UpdateButtons();
    FinishLayout(top);
}

int CDialLivelliDxf::DoModal(wxWindow* parent, CDxfDrawing& drawing, std::function<void()> redraw)
{
    CDialLivelliDxf dialog(parent, drawing, std::move(redraw));
    return dialog.ShowModal();
}

int CDialLivelliDxf::ItemImage(int item) const
{
    // The mask asks for the image alone. If the list has no such row, GetItem fails and the answer
    // is hidden.
    wxListItem info;
    info.SetId(item);
    info.SetMask(wxLIST_MASK_IMAGE);
    return m_list->GetItem(info) ? info.GetImage() : kImageHidden;
}

void CDialLivelliDxf::ToggleSelected()
{
    // Starting from -1 includes row 0, and each search resumes after the last hit. With rows 1 and
    // 4 selected, i runs 1, 4, -1.
    for (long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_list->SetItemImage(i, ItemImage(static_cast<int>(i)) == kImageShown ? kImageHidden : kImageShown);
}

void CDialLivelliDxf::SetAll(int image)
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetItemImage(i, image);
}

void CDialLivelliDxf::Apply()
{
    // States are normalised to 1 or 0: a layer loaded with state 5 appears as shown and goes back
    // as 1 even if untouched.
    for (std::size_t i = 0; i < m_states.size(); ++i)
        m_states[i] = ItemImage(static_cast<int>(i)) == kImageShown ? 1 : 0;
    m_drawing.SetLayers(m_names, m_states);
    // The callback is optional, and calling an empty std::function would throw. It runs after
    // SetLayers so that the repaint finds the new states.
    if (m_redraw)
        m_redraw();
}

void CDialLivelliDxf::UpdateButtons()
{
    m_toggle->Enable(m_list->GetSelectedItemCount() > 0);
}

void CDialLivelliDxf::OnOK()
{
    Apply();
    EndDialog(wxID_OK);
}

}  // namespace velmora
