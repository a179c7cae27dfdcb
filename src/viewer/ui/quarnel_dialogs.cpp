/*
 * Two dialogs that edit the scene directly and call `changed` afterwards so that the view redraws.
 * In the groups dialog each list entry carries its group's index in the scene as item data; row
 * numbers say nothing about the group, so toggling and deleting go through that data and must keep
 * it in step with the scene's list. The transparency dialog maps a slider to the scene's value,
 * reversed.
 */
#include "viewer/ui/quarnel_dialogs.h"

#include "platform/string_table.h"
#include "viewer/scene3d.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace velmora {

namespace {

constexpr int kIdGroupList = 1001;
constexpr int kIdDeleteGroups = 1003;
constexpr int kIdSlider = 1002;

// The icons of a hidden group (132) and of a visible one (133).
wxBitmap GroupIcon(bool visible)
{
    wxBitmap bmp(16, 16);
    {
        // The inner block ends the device context before the mask is made: a bitmap should not be
        // used elsewhere while a DC still has it selected.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(visible ? wxColour(0, 110, 0) : wxColour(128, 128, 128)));
        dc.SetBrush(visible ? wxBrush(wxColour(0, 190, 0)) : *wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(2, 2, 12, 12);
    }
    // White turns transparent, so the hidden group's square, drawn without a fill, shows as a bare
    // outline.
    bmp.SetMask(new wxMask(bmp, *wxWHITE));
    return bmp;
}

}  // namespace

CDialGroups::CDialGroups(wxWindow* parent, CScene3D& scene, std::function<void()> changed)
    : wxDialog(parent, wxID_ANY, "Groups visibility"), m_scene(scene), m_changed(std::move(changed))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Goups list:"), 0, wxALL, 6);
    m_list = new wxListCtrl(this, kIdGroupList, wxDefaultPosition, wxSize(280, 220), wxLC_REPORT);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(new wxStaticText(this, wxID_ANY, "Double click a group to switch on/off ...."), 0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_delete = new wxButton(this, kIdDeleteGroups, "Delete selected Groups");
    buttons->Add(m_delete, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Exit"));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(top);
    // Escape acts like the Exit button, which has the same id.
    SetEscapeId(wxID_CANCEL);

    // The order matters: InsertGroup passes 0 for a hidden group and 1 for a visible one as the
    // index into this list.
    auto* images = new wxImageList(16, 16, true, 1);
    images->Add(GroupIcon(false));
    images->Add(GroupIcon(true));
    // Assign, unlike SetImageList, makes the control the owner of the images, so they are not
    // deleted here.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, wxString::FromUTF8(LoadString(61451)), wxLIST_FORMAT_LEFT, 240);
    // Each group goes in at the top: the list shows the groups in reverse order.
    for (size_t i = 0; i < m_scene.Groups.size(); ++i)
        InsertGroup(static_cast<long>(i));
    UpdateDeleteButton();

    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ToggleFirstSelected(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateDeleteButton(); e.Skip(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { UpdateDeleteButton(); e.Skip(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    CentreOnParent();
}

void CDialGroups::InsertGroup(long groupIndex)
{
    const CSceneGroup& g = *m_scene.Groups[static_cast<size_t>(groupIndex)];
    // Always inserted at row 0, pushing the others down: three groups end up in rows 0, 1, 2 with
    // data 2, 1, 0.
    long item = m_list->InsertItem(0, wxString::FromUTF8(g.Name), g.Visible ? 1 : 0);
    m_list->SetItemData(item, groupIndex);
}

long CDialGroups::FirstSelected() const
{
    // Starting from -1 searches from the top; the result is -1 when nothing is selected.
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CDialGroups::UpdateDeleteButton()
{
    // Asked item by item: the generic list's selection count lags behind deleted items.
    m_delete->Enable(FirstSelected() >= 0);
}

void CDialGroups::ToggleFirstSelected()
{
    long item = FirstSelected();
    if (item >= 0) {
        // Read before the row is deleted, since the data goes with it.
        long group = static_cast<long>(m_list->GetItemData(item));
        if (group >= 0 && static_cast<size_t>(group) < m_scene.Groups.size()) {
            CSceneGroup& g = *m_scene.Groups[static_cast<size_t>(group)];
            g.Visible = g.Visible ? 0 : 1;
            // The entry is replaced by a new one with the other icon. With data 2, 1, 0, toggling
            // the middle row gives 1, 2, 0. The scene's own order does not change, so no other
            // index needs correcting.
            m_list->DeleteItem(item);
            InsertGroup(group);
            m_changed();
        }
    }
    UpdateDeleteButton();
}

void CDialGroups::DeleteSelected()
{
    wxBusyCursor wait;
    // Searches from the top again after each deletion, because the rows below the deleted one have
    // moved up.
    for (long item = FirstSelected(); item >= 0; item = FirstSelected()) {
        long a = static_cast<long>(m_list->GetItemData(item));
        // The entries after the deleted group move up by one in the scene's list.
        for (long i = 0; i < m_list->GetItemCount(); ++i) {
            long data = static_cast<long>(m_list->GetItemData(i));
            // With data 2, 1, 0, deleting group 1 turns the 2 into a 1 and leaves the 0, which
            // matches the scene once its entry 1 is erased below. Without this, later rounds would
            // erase the wrong groups.
            if (data > a)
                m_list->SetItemData(i, data - 1);
        }
        m_list->DeleteItem(item);
        if (a >= 0 && static_cast<size_t>(a) < m_scene.Groups.size())
            m_scene.Groups.erase(m_scene.Groups.begin() + a);
    }
    // One redraw for the whole batch, after list and scene agree again.
    m_changed();
    UpdateDeleteButton();
}

std::string CDialGroups::Describe() const
{
    std::string out;
    for (long i = 0; i < m_list->GetItemCount(); ++i) {
        wxListItem info;
        info.SetId(i);
        // GetItem fills in just the fields named in the mask.
        info.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        m_list->GetItem(info);
        if (!out.empty())
            out += "|";
        // A hidden group A followed by a visible, selected group B reads "B 1 1*|A 0 0"; the star
        // marks a selected entry.
        out += info.GetText().utf8_string() + " " + std::to_string(info.GetImage()) + " " +
               std::to_string(m_list->GetItemData(i));
        if (m_list->GetItemState(i, wxLIST_STATE_SELECTED))
            out += "*";
    }
    return out;
}

CDialTransparency::CDialTransparency(wxWindow* parent, CScene3D& scene, std::function<void()> changed)
    : wxDialog(parent, wxID_ANY, "Set Transparency"), m_scene(scene), m_changed(std::move(changed))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Transparency value:"), 0, wxALL, 6);
    // The slider runs against the stored value: a Transparency of 200 puts it at 55, and Apply
    // turns 55 back into 200. Both places must use the same reversal.
    m_slider = new wxSlider(this, kIdSlider, 255 - m_scene.Transparency, 0, 255, wxDefaultPosition, wxSize(260, -1),
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_slider->SetTick(128);
    top->Add(m_slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(new wxButton(this, wxID_CANCEL, "Exit"), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    // Only the release of the mouse applies the slider: a key press, which moves it without
    // the mouse, waits for the next release.
    m_slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent& e) {
        // Runs before Skip passes the event on for the toolkit's own handling.
        Apply();
        e.Skip();
    });
    CentreOnParent();
}

void CDialTransparency::Apply()
{
    // The scene takes the value first, because the redraw that follows is meant to show it.
    m_scene.SetTransparency(255 - m_slider->GetValue());
    m_changed();
}

}  // namespace velmora
