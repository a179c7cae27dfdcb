/*
 * Runs the common part of a dialog that mixes two archive sections into a new one. A derived
 * constructor calls AddShare for each slider and then Build; TransferDataToWindow fills the
 * controls from the settings and the presets, loads both sections and makes the first mix. After
 * that a new section or share goes through RecomputeAndDraw, which calls the derived Recompute and
 * then Redraw, while show boxes and colours need only Redraw. Redraw copies the control state into
 * m_view, saves the settings and asks for a repaint, and the paint handler draws from the members.
 * OnOK stores m_mix.
 */
#include "archive/ui/mix_dialog_base.h"

#include "archive/mix_sections.h"
#include "archive/ui/dial_scegli_profilo.h"
#include "platform/device/cairo_device.h"
#include "platform/reporter.h"
#include "platform/ui/wx_drawing_device.h"
#include "shared/database/combo_box_target.h"
#include "shared/database/database.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

constexpr int kMissingName = 62491;
const wxSize kPreviewSize(620, 240);

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// Lets the section query fill a wxChoice through the combo box interface. Item data is dropped,
// because sections are later loaded by the selected text alone.
class ChoiceTarget : public CComboBoxTarget {
public:
    explicit ChoiceTarget(wxChoice* choice) : m_choice(choice) {}
    void ResetContent() override { m_choice->Clear(); }
    int AddString(const std::string& text) override { return m_choice->Append(U8(text)); }
    void SetItemData(int, long) override {}

private:
    wxChoice* m_choice;
};

std::optional<std::uint32_t> ToolkitColourChooser(wxWindow* parent, std::uint32_t current)
{
    wxColourData data;
    // The colour is packed with red in the lowest byte: 0x0000FF gives red 255, green 0, blue 0.
    // The return value is packed the same way, so a colour survives the round trip.
    data.SetColour(wxColour(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxColour c = dialog.GetColourData().GetColour();
    return static_cast<std::uint32_t>(c.Red() | (c.Green() << 8) | (c.Blue() << 16));
}

CMixDialogBase::ColourChooser& Chooser()
{
    // One chooser serves all mix dialogs, and as a function-local static it is ready whenever it
    // is first asked for.
    static CMixDialogBase::ColourChooser chooser = ToolkitColourChooser;
    return chooser;
}

std::string Selected(const wxChoice* list)
{
    const int i = list->GetSelection();
    return i == wxNOT_FOUND ? std::string() : list->GetString(static_cast<unsigned>(i)).utf8_string();
}

// A colour swatch: filled with its colour by its own paint handler.
class Swatch : public wxWindow {
public:
    // Keeps a reference to the caller's colour, not a copy: after a change a Refresh is enough,
    // but the colour has to exist for as long as the window paints.
    Swatch(wxWindow* parent, int id, const std::uint32_t& colour)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(28, 18), wxBORDER_SIMPLE), m_colour(colour)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            auto device = CreateDrawingDevice(dc);
            if (!device)
                return;
            const wxSize size = GetClientSize();
            device->FillSolidRect({0, 0, size.x, size.y}, CDeviceColor::FromColorRef(m_colour));
        });
    }

private:
    const std::uint32_t& m_colour;
};

}  // namespace

// The preview frame: black edge, and inside it whatever the dialog's items are.
class CMixPreviewArea : public wxWindow {
public:
    // Asks the owner for its items at each paint, so nothing is cached here. The frame's size
    // decides the drawing, so a resize has to repaint all of it and not just the uncovered strip.
    CMixPreviewArea(wxWindow* parent, const CMixDialogBase& owner)
        : wxWindow(parent, CMixDialogBase::kIdPreview, wxDefaultPosition, kPreviewSize, wxFULL_REPAINT_ON_RESIZE),
          m_owner(owner)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(kPreviewSize);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            auto device = CreateDrawingDevice(dc);
            if (!device)
                return;
            device->SetAntialias(false);
            const wxSize size = GetClientSize();
            device->FillSolidRect({0, 0, size.x, size.y}, {0, 0, 0});
            RenderMixPreview(*device, ShrinkPreviewFrame(0, 0, size.x, size.y), m_owner.PreviewItems());
        });
    }

private:
    const CMixDialogBase& m_owner;
};

void CMixDialogBase::SetColourChooser(ColourChooser chooser)
{
    // An empty function puts the toolkit's dialog back, so the stored chooser can always be
    // called.
    Chooser() = chooser ? std::move(chooser) : ColourChooser(ToolkitColourChooser);
}

CMixDialogBase::CMixDialogBase(wxWindow* parent, const wxString& title, const std::string& settingsSection,
                               bool threeWay)
    : CDialogShim(parent, title), m_settings(settingsSection), m_threeWay(threeWay)
{
}

void CMixDialogBase::AddShare(int id, int labelA, int labelB, const std::string& key, const wxString& caption)
{
    Share s;
    s.id = id;
    s.labelA = labelA;
    s.labelB = labelB;
    s.key = key;
    s.slider = new wxSlider(this, id, 50, 0, 100, wxDefaultPosition, wxSize(360, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    s.slider->SetTickFreq(10);
    s.slider->SetPageSize(10);
    s.slider->SetName(caption);
    // Wide enough for "100%": the slider keeps its place while the labels change.
    s.textA = new wxStaticText(this, labelA, U8(ShareLabelA(0)), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    s.textB = new wxStaticText(this, labelB, U8(ShareLabelB(100)), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    s.textA->SetMinSize(s.textA->GetBestSize());
    s.textB->SetMinSize(s.textB->GetBestSize());
    m_shares.push_back(s);
}

// Expects the shares to be declared already, since it lays out only those in m_shares. The stored
// values reach the controls later, in TransferDataToWindow.
void CMixDialogBase::Build(wxSizer* extra)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* sources = new wxBoxSizer(wxHORIZONTAL);
    for (int which = 0; which < 2; ++which) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, which == 0 ? U8("Profilo A") : U8("Profilo B"));
        wxChoice* list = new wxChoice(box->GetStaticBox(), which == 0 ? kIdListA : kIdListB, wxDefaultPosition,
                                      wxSize(240, -1));
        auto* pick = new wxButton(box->GetStaticBox(), which == 0 ? kIdPickA : kIdPickB, U8("<- Scegli profilo"));
        box->Add(list, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        box->Add(pick, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        sources->Add(box, 1, wxEXPAND | wxALL, 4);
        list->Bind(wxEVT_CHOICE, [this, which](wxCommandEvent&) { OnListChanged(which); });
        pick->Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) { OnPick(which); });
        (which == 0 ? m_listA : m_listB) = list;
    }
    top->Add(sources, 0, wxEXPAND);
    auto* shares = new wxFlexGridSizer(4, 4, 6);
    shares->AddGrowableCol(2);
    for (size_t i = 0; i < m_shares.size(); ++i) {
        Share& s = m_shares[i];
        shares->Add(new wxStaticText(this, wxID_ANY, s.slider->GetName()), 0, wxALIGN_CENTER_VERTICAL);
        shares->Add(s.textA, 0, wxALIGN_CENTER_VERTICAL);
        shares->Add(s.slider, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        shares->Add(s.textB, 0, wxALIGN_CENTER_VERTICAL);
        // Captures the index and not the address of the share, so the handler does not depend on
        // where the vector keeps its elements.
        const auto handler = [this, i](wxScrollEvent& e) { OnScroll(i, e); };
        s.slider->Bind(wxEVT_SCROLL_PAGEUP, handler);
        s.slider->Bind(wxEVT_SCROLL_PAGEDOWN, handler);
        s.slider->Bind(wxEVT_SCROLL_THUMBTRACK, handler);
        s.slider->Bind(wxEVT_SCROLL_THUMBRELEASE, handler);
        s.slider->Bind(wxEVT_SCROLL_CHANGED, handler);
    }
    // A dialog without shares shows no grid, and a sizer no window holds is never freed.
    if (m_shares.empty())
        delete shares;
    else
        top->Add(shares, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    if (extra)
        top->Add(extra, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_preview = new CMixPreviewArea(this, *this);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 8);
    if (m_threeWay) {
        auto* shows = new wxBoxSizer(wxHORIZONTAL);
        const int showIds[3] = {kIdShowA, kIdShowB, kIdShowMix};
        const int swatchIds[3] = {kIdColourA, kIdColourB, kIdColourMix};
        const char* texts[3] = {"Mostra profilo A", "Mostra profilo B", "Mostra profilo Mix"};
        // The swatches get the colours inside m_view itself, so loading the settings or picking a
        // colour reaches them without further copying.
        const std::uint32_t* colours[3] = {&m_view.colourA, &m_view.colourB, &m_view.colourMix};
        wxCheckBox** boxes[3] = {&m_showA, &m_showB, &m_showMix};
        for (int k = 0; k < 3; ++k) {
            *boxes[k] = new wxCheckBox(this, showIds[k], U8(texts[k]));
            (*boxes[k])->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowToggled(); });
            auto* swatch = new Swatch(this, swatchIds[k], *colours[k]);
            swatch->Bind(wxEVT_LEFT_UP, [this, k](wxMouseEvent&) { OnSwatch(k); });
            m_swatches.push_back(swatch);
            shows->Add(*boxes[k], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            shows->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
        }
        top->Add(shows, 0, wxLEFT | wxRIGHT, 8);
    }
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->AddGrowableCol(1);
    m_name = new wxTextCtrl(this, kIdName);
    m_name->SetMaxLength(CProfilo::kMaxNameLength);
    m_notes = new wxTextCtrl(this, kIdNotes);
    m_notes->SetMaxLength(CProfilo::kMaxNotesLength);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Nome nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_name, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Note nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_notes, 1, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_polars = new wxCheckBox(this, kIdGeneratePolars, U8("Genera polari dopo Conferma ->"));
    bottom->Add(m_polars, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    bottom->Add(CreateOkCancelRow(), 0);
    top->Add(bottom, 0, wxALIGN_RIGHT | wxALL, 8);
    FinishLayout(top);
}

// The order matters: lists are filled before names are looked up, settings are read before sliders
// and boxes are set, and the sections are loaded only after that, because the first mix reads the
// controls.
bool CMixDialogBase::TransferDataToWindow()
{
    {
        wxBusyCursor wait;
        ChoiceTarget a(m_listA);
        ChoiceTarget b(m_listB);
        CProfilo::FillCombosByName({&a, &b}, std::string());
        for (wxChoice* list : {m_listA, m_listB})
            if (list->GetCount() > 0)
                list->SetSelection(0);
    }
    if (m_threeWay)
        m_view.Load(m_settings);
    else {
        m_view.nameA = m_settings.ReadString("ProfiloA", std::string());
        m_view.nameB = m_settings.ReadString("ProfiloB", std::string());
    }
    // A missing key gives 50, and a stored value outside the slider's range is pulled in: 130
    // becomes 100.
    for (Share& s : m_shares)
        s.value = std::clamp(m_settings.ReadInt(s.key, 50), 0, 100);
    LoadOwnSettings();
    // A preset from the opener wins over the stored name. If the winner is not in the list, the
    // other is not tried and the first entry stays selected.
    const std::string nameA = !m_presetA.empty() ? m_presetA : m_view.nameA;
    const std::string nameB = !m_presetB.empty() ? m_presetB : m_view.nameB;
    if (!nameA.empty() && m_listA->FindString(U8(nameA), true) != wxNOT_FOUND)
        m_listA->SetStringSelection(U8(nameA));
    if (!nameB.empty() && m_listB->FindString(U8(nameB), true) != wxNOT_FOUND)
        m_listB->SetStringSelection(U8(nameB));
    for (Share& s : m_shares) {
        s.slider->SetValue(s.value);
        SetLabels(s);
    }
    if (m_threeWay) {
        m_showA->SetValue(m_view.showA != 0);
        m_showB->SetValue(m_view.showB != 0);
        m_showMix->SetValue(m_view.showMix != 0);
    }
    m_name->ChangeValue(U8(m_newName));
    m_notes->ChangeValue(U8(m_newNotes));
    m_polars->SetValue(m_generatePolars != 0);
    // Until here RecomputeAndDraw and Redraw return at once; otherwise an early call would copy
    // unset controls into m_view and save them over the stored settings. The flag must be set
    // before the first mix, which would be skipped too.
    m_initialised = true;
    LoadSection(0);
    LoadSection(1);
    RecomputeAndDraw();
    return true;
}

void CMixDialogBase::SetLabels(const Share& s)
{
    s.textA->SetLabel(U8(ShareLabelA(s.value)));
    s.textB->SetLabel(U8(ShareLabelB(s.value)));
}

// A failed load empties the section instead of keeping the old one, so the preview does not go on
// showing a section the list no longer names. SectionLoaded is called in both cases.
void CMixDialogBase::LoadSection(int which)
{
    wxBusyCursor wait;
    CProfilo& target = which == 0 ? m_a : m_b;
    CProfilo loaded;
    if (LoadMixSource(Selected(which == 0 ? m_listA : m_listB), loaded, g_pDatabase))
        target = loaded;
    else
        target = CProfilo();
    SectionLoaded(which);
}

// An unknown name changes nothing. Setting the selection from code sends no choice event, so
// loading and mixing are called here directly.
void CMixDialogBase::SelectSection(int which, const std::string& name)
{
    wxChoice* list = which == 0 ? m_listA : m_listB;
    const int i = list->FindString(U8(name), true);
    if (i == wxNOT_FOUND)
        return;
    list->SetSelection(i);
    LoadSection(which);
    RecomputeAndDraw();
}

void CMixDialogBase::OnListChanged(int which)
{
    LoadSection(which);
    RecomputeAndDraw();
}

void CMixDialogBase::OnPick(int which)
{
    const std::string name = PickSection(this);
    if (!name.empty())
        SelectSection(which, name);
}

// Page steps and thumb tracking count as moving, release and change reports as settled. Without
// m_mixOnRelease each moving event mixes and settled ones are ignored; with it moving events
// update only the value and labels, and a settled one may mix.
void CMixDialogBase::OnScroll(size_t index, wxScrollEvent& event)
{
    Share& s = m_shares[index];
    const wxEventType type = event.GetEventType();
    const bool moving =
        type == wxEVT_SCROLL_PAGEUP || type == wxEVT_SCROLL_PAGEDOWN || type == wxEVT_SCROLL_THUMBTRACK;
    if (!moving && !m_mixOnRelease)
        return;
    s.value = s.slider->GetValue();
    if (moving) {
        SetLabels(s);
        if (!m_mixOnRelease)
            RecomputeAndDraw();
        return;
    }
    SetLabels(s);
    // A release after page clicks and the change report that follows a drag both come here:
    // the mix is made once for the shares it has not been made for.
    std::vector<int> now;
    for (const Share& share : m_shares)
        now.push_back(share.value);
    // For a drag from 50 to 70 on a single slider, the release compares {70} with {50} and mixes,
    // which records {70}; the change event that follows finds equal lists and does nothing.
    if (now != m_computedShares)
        RecomputeAndDraw();
}

void CMixDialogBase::OnShowToggled()
{
    Redraw();
}

void CMixDialogBase::OnSwatch(int which)
{
    std::uint32_t& colour = which == 0 ? m_view.colourA : which == 1 ? m_view.colourB : m_view.colourMix;
    if (const std::optional<std::uint32_t> chosen = Chooser()(this, colour))
        SetColour(which, *chosen);
}

void CMixDialogBase::SetColour(int which, std::uint32_t colour)
{
    (which == 0 ? m_view.colourA : which == 1 ? m_view.colourB : m_view.colourMix) = colour;
    for (wxWindow* w : m_swatches)
        w->Refresh(false);
    Redraw();
}

void CMixDialogBase::RecomputeAndDraw()
{
    if (!m_initialised)
        return;
    // The mix follows where the sliders stand, and so do their labels.
    for (Share& s : m_shares) {
        s.value = s.slider->GetValue();
        SetLabels(s);
    }
    {
        wxBusyCursor wait;
        Recompute();
    }
    // Recorded after the mix so that OnScroll can tell whether the shares on the sliders have been
    // mixed yet.
    m_computedShares.clear();
    for (const Share& s : m_shares)
        m_computedShares.push_back(s.value);
    Redraw();
}

// The items point at the dialog's own sections, so they are valid only while the dialog lives.
// Without threeWay there is one item, the result in red; with it the list is empty when all three
// boxes are off.
std::vector<MixPreviewItem> CMixDialogBase::PreviewItems() const
{
    std::vector<MixPreviewItem> items;
    if (!m_threeWay) {
        items.push_back({&m_mix, 0x0000FF, MixCaption::Result, MixCaptionPlace::AboveBottom20});
        return items;
    }
    if (m_view.showA)
        items.push_back({&m_a, m_view.colourA, MixCaption::A, MixCaptionPlace::AboveBottom35});
    if (m_view.showB)
        items.push_back({&m_b, m_view.colourB, MixCaption::B, MixCaptionPlace::AboveBottom20});
    if (m_view.showMix)
        items.push_back({&m_mix, m_view.colourMix, MixCaption::Result, MixCaptionPlace::BelowTop8});
    return items;
}

// Called from Redraw, so values are saved along the way and not just on confirmation; cancelling
// does not take them back.
void CMixDialogBase::SaveSettings()
{
    for (const Share& s : m_shares)
        m_settings.WriteInt(s.key, s.value);
    if (m_threeWay) {
        m_view.Save(m_settings);
    } else {
        m_settings.WriteString("ProfiloA", m_view.nameA);
        m_settings.WriteString("ProfiloB", m_view.nameB);
    }
    SaveOwnSettings();
}

void CMixDialogBase::Redraw()
{
    if (!m_initialised)
        return;
    if (m_threeWay) {
        // The flags have to be copied before PreviewItems is asked, because it reads m_view and
        // not the boxes. With all boxes off saving is held back, and changes made meanwhile are
        // written by the next redraw that shows something.
        m_view.showA = m_showA->GetValue() ? 1 : 0;
        m_view.showB = m_showB->GetValue() ? 1 : 0;
        m_view.showMix = m_showMix->GetValue() ? 1 : 0;
    }
    m_view.nameA = Selected(m_listA);
    m_view.nameB = Selected(m_listB);
    // A preview with nothing shown stores nothing.
    if (!PreviewItems().empty())
        SaveSettings();
    m_preview->Refresh(false);
    // Nothing to store until both sections gave an outline.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(HasSurfaces(m_mix));
}

// Each failing step returns without EndDialog, so the window stays open with the text as typed.
// FinishResult may still change the result and therefore runs before it is stored.
void CMixDialogBase::OnOK()
{
    m_newName = m_name->GetValue().utf8_string();
    m_newNotes = m_notes->GetValue().utf8_string();
    m_generatePolars = m_polars->GetValue() ? 1 : 0;
    if (m_newName.empty()) {
        ReportInformation(kMissingName);
        m_name->SetFocus();
        return;
    }
    if (!FinishResult())
        return;
    if (!StoreNewSection(m_mix, m_newName, m_newNotes, g_pDatabase))
        return;
    // The name is taken back from the section, because storing may have given it a different one.
    m_newName = m_mix.m_name;
    EndDialog(wxID_OK);
}

}  // namespace velmora
