/*
 * Edits a wing panel in the wizard: rib spacing, leading and trailing edge, spars, lightening
 * holes and building tabs, with a preview beside the boxes. When a page is shown it writes the
 * panel into its controls and hands ActivatePreviewPage the drawing of the preceding stage; a
 * change then takes the way back, from controls to panel, to recomputed geometry, to the redrawn
 * preview. A guard counter is raised while code fills the boxes, so the events this causes do not
 * read half-filled boxes back into the panel. For that reason the pages apply their values after
 * the guarded block, not inside it. Spars and holes are edited in a working record of the panel,
 * which is copied into the array at m_nSelected.
 */
#include "panels/ui/edit_pages.h"

#include "panels/panel_edit_rules.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

wxStaticText* Text(wxWindow* parent, const std::string& text, int id = wxID_ANY)
{
    return new wxStaticText(parent, id, U8(text));
}

wxTextCtrl* Edit(wxWindow* parent, int id, int width = 70)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

// A framed group at least as wide as its title: a frame narrower than its title would clip it.
wxStaticBoxSizer* Group(wxWindow* parent, const char* title)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, U8(title));
    wxStaticBox* frame = box->GetStaticBox();
    // Adds 16 device-independent pixels on either side of the title for the frame; -1 leaves the
    // height to the contents.
    box->SetMinSize(wxSize(frame->GetTextExtent(frame->GetLabel()).x + 2 * frame->FromDIP(16), -1));
    return box;
}

// A number that is not one reads as 0.
int IntOf(const wxTextCtrl* ctrl)
{
    // Reading stops at the first character that is no digit: "12a" gives 12, an empty box 0. No
    // range is checked here, so callers must limit the result or pass it to code that does.
    return static_cast<int>(std::strtol(ctrl->GetValue().utf8_string().c_str(), nullptr, 10));
}

// Turns NaN and infinity into 0, so that a box without a usable number can't spread one through
// the panel's geometry.
double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The text event comes from typing and from SetValue, but not from ChangeValue. Code that must
// fill a box silently therefore uses ChangeValue or raises the page's guard.
void OnText(wxTextCtrl* ctrl, std::function<void()> f)
{
    ctrl->Bind(wxEVT_TEXT, [f = std::move(f)](wxCommandEvent&) { f(); });
}

// Picks the event by the control's class, since radio buttons, check boxes and push buttons each
// send their own. The control must not be null; pages that leave some controls out test for that
// before calling.
void OnClick(wxWindow* w, std::function<void()> f)
{
    if (dynamic_cast<wxRadioButton*>(w))
        w->Bind(wxEVT_RADIOBUTTON, [f](wxCommandEvent&) { f(); });
    else if (dynamic_cast<wxCheckBox*>(w))
        w->Bind(wxEVT_CHECKBOX, [f](wxCommandEvent&) { f(); });
    else
        w->Bind(wxEVT_BUTTON, [f](wxCommandEvent&) { f(); });
}

void OnFocus(wxWindow* w, std::function<void()> f)
{
    w->Bind(wxEVT_SET_FOCUS, [f = std::move(f)](wxFocusEvent& e) {
        f();
        // Lets the control go on with its own focus handling, which it needs for the caret.
        e.Skip();
    });
}

// Gives 0 when no button is set, so a result is always a valid choice; null entries are passed
// over.
int RadioIndex(wxRadioButton* const* radios, int n)
{
    for (int i = 0; i < n; ++i)
        if (radios[i] && radios[i]->GetValue())
            return i;
    return 0;
}

// An index outside the group leaves the buttons as they are. Setting one button clears the others
// of its group.
void SetRadio(wxRadioButton* const* radios, int n, int index)
{
    if (index >= 0 && index < n && radios[index])
        radios[index]->SetValue(true);
}

wxListCtrl* MakeList(wxWindow* parent, const char* label, wxSizer* into)
{
    into->Add(Text(parent, label), 0, wxLEFT | wxTOP, 4);
    // Made without the single-selection style, so several rows can be deleted at once.
    auto* list = new wxListCtrl(parent, 1000, wxDefaultPosition, wxSize(160, 130), wxLC_REPORT);
    list->AppendColumn("#", wxLIST_FORMAT_LEFT, 28);
    list->AppendColumn(U8(LoadString(63047)), wxLIST_FORMAT_LEFT, 110);
    into->Add(list, 0, wxEXPAND | wxALL, 4);
    return list;
}

// Rows "i+1", name, item data i.
template <class Name> void FillRows(wxListCtrl* list, int count, Name name)
{
    list->DeleteAllItems();
    for (int i = 0; i < count; ++i) {
        const long row = list->InsertItem(i, U8(StrFormat("%i", i + 1)));
        list->SetItem(row, 1, U8(name(i)));
        // The selection handlers and SelectedData take the record's index from here and not from
        // the row number.
        list->SetItemData(row, i);
    }
}

// Walks from one selected row to the next, starting before the first, and gives the record indices
// from top to bottom; empty when nothing is selected.
std::vector<int> SelectedData(const wxListCtrl* list)
{
    std::vector<int> out;
    long row = -1;
    while ((row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        out.push_back(static_cast<int>(list->GetItemData(row)));
    return out;
}

// Sets the state of every row, so earlier selections are cleared. A row out of range, such as 0 in
// an empty list, just clears. Changing a row's state makes the list send its selection event, and
// that is how the spar and hole pages load the record after a call from here.
void SelectOnly(wxListCtrl* list, long row)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < list->GetItemCount())
        list->EnsureVisible(row);
}

// The kinds' own stages.
void PreviewSparStage(CPannelloBase& p, int highlighted)
{
    // The casts are unchecked and rest on Kind() naming the real class. A highlighted index of -1
    // is passed when no spar is to stand out.
    if (p.Kind() == PanelKind::Ribbed)
        static_cast<CPannello&>(p).PreviewSpars(highlighted);
    else if (p.Kind() == PanelKind::Foam)
        static_cast<CPannello_Pol&>(p).PreviewSpars(highlighted);
    else
        static_cast<CPannello_Pol_Cnc&>(p).PreviewSpars(highlighted);
}

void PreviewHoleStage(CPannelloBase& p, int highlighted)
{
    if (p.Kind() == PanelKind::Ribbed)
        static_cast<CPannello&>(p).PreviewLighteningHoles(highlighted);
    else if (p.Kind() == PanelKind::Foam)
        static_cast<CPannello_Pol&>(p).PreviewLighteningHoles(highlighted);
    else
        static_cast<CPannello_Pol_Cnc&>(p).PreviewLighteningHoles(highlighted);
}

// The stage drawn beneath the spars: the trailing edge for a ribbed panel, the sheeting for both
// foam kinds, which share the base class used in the cast.
void PreviewStageBeforeSpars(CPannelloBase& p)
{
    if (p.Kind() == PanelKind::Ribbed)
        static_cast<CPannello&>(p).PreviewTrailingEdge();
    else
        static_cast<CPannelloSchiuma&>(p).PreviewSheeting();
}

// The three selector buttons must exist already, so this is called after the view's Create. The
// view is held by reference, being a member of the page that owns the buttons.
void BindSelector(CWizardPreview& view, const std::function<void(int)>& select)
{
    for (int i = 0; i < 3; ++i)
        view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [&view, select](wxCommandEvent&) { select(view.ReadSelector()); });
}

} // namespace

// The spar and hole pages serve the three kinds and are told which one they have; the others work
// on a ribbed panel alone. A page not listed gives null.
CPanelWizardPage* MakeEditPage(CPanelWizard& sheet, PanelKind kind, WizardPage page)
{
    switch (page) {
    case WizardPage::RibSpacing:
        return new CPannelloSpaz(sheet);
    case WizardPage::LeadingEdge:
        return new CPannelloBE(sheet);
    case WizardPage::TrailingEdge:
        return new CPannelloBU(sheet);
    case WizardPage::Spars:
        return new CPannelloSpar(sheet, kind);
    case WizardPage::Holes:
        return new CPannelloAllegg(sheet, kind);
    case WizardPage::Tabs:
        return new CPannelloTab(sheet);
    default:
        return nullptr;
    }
}

// ---- rib spacing ------------------------------------------------------------------------------

CPannelloSpaz::CPannelloSpaz(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::RibSpacing) {}

// The cast is unchecked, so this page may only be made for a ribbed panel. The edge and tab pages
// rest on the same rule.
CPannello& CPannelloSpaz::Ribbed()
{
    return static_cast<CPannello&>(Panel());
}

// Lays out the rib count, the two spacing modes, the manual range and the list of gaps, then binds
// the handlers once the controls exist.
void CPannelloSpaz::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(Text(this, "Numero centine :"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    m_count = Edit(this, 1503, 60);
    countRow->Add(m_count, 0);
    left->Add(countRow, 0, wxALL, 4);
    // wxRB_GROUP opens the group and the next radio button, made without it, joins; their order of
    // creation matters.
    m_even = new wxRadioButton(this, 1298, U8("Spazia automaticamente le centine alla stessa distanza"),
        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_manual = new wxRadioButton(this, 1299, U8("Definizione manuale spaziatura"));
    left->Add(m_even, 0, wxALL, 4);
    left->Add(m_manual, 0, wxALL, 4);
    auto* manualRow = new wxBoxSizer(wxHORIZONTAL);
    manualRow->Add(Text(this, "Imposta una spaziatura di "), 0, wxALIGN_CENTRE_VERTICAL);
    m_spacingCtrl = Edit(this, 1504);
    m_spacing.Attach(m_spacingCtrl);
    manualRow->Add(m_spacingCtrl, 0);
    manualRow->Add(Text(this, UnitAbbreviation(), 1300), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 2);
    manualRow->Add(Text(this, " dalla centina N. "), 0, wxALIGN_CENTRE_VERTICAL);
    m_from = Edit(this, 1505, 40);
    manualRow->Add(m_from, 0);
    manualRow->Add(Text(this, " alla N. "), 0, wxALIGN_CENTRE_VERTICAL);
    m_to = Edit(this, 1506, 40);
    manualRow->Add(m_to, 0);
    m_apply = new wxButton(this, 1026, U8("Applica"));
    manualRow->Add(m_apply, 0, wxLEFT, 8);
    left->Add(manualRow, 0, wxALL, 4);
    upper->Add(left, 1);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Text(this, "Spaziature attuali:"), 0, wxALL, 4);
    m_gaps = new wxListCtrl(this, 1000, wxDefaultPosition, wxSize(180, 150), wxLC_REPORT);
    m_gaps->AppendColumn(U8(LoadString(62799)), wxLIST_FORMAT_LEFT, 80);
    m_gaps->AppendColumn(U8(g_pUnitaMisura ? g_pUnitaMisura->GetUnitName() : "mm"), wxLIST_FORMAT_LEFT, 80);
    right->Add(m_gaps, 1, wxEXPAND | wxALL, 4);
    upper->Add(right, 0, wxEXPAND);
    top->Add(upper, 0, wxEXPAND);
    m_view.Create(this, top, false);
    SetSizer(top);

    // A new rib count goes back to even spacing. Setting the radio button from code sends no
    // event, so its follow-up, greying the manual boxes, is called here by hand.
    OnText(m_count, [this] {
        if (m_nFill)
            return;
        SetRibCount(Ribbed(), IntOf(m_count));
        m_even->SetValue(true);
        EnableManualControls();
        RefreshSpacing();
    });
    OnClick(m_even, [this] {
        Ribbed().TipoSpaziatura = 0;
        EnableManualControls();
        // Choosing even spacing spreads the ribs at once and so replaces gaps set by hand.
        SpreadRibsEvenly(Ribbed());
        RefreshSpacing();
    });
    // Switching to manual leaves the ribs where they are and just opens the boxes; the gaps change
    // when Applica is pressed.
    OnClick(m_manual, [this] {
        Ribbed().TipoSpaziatura = 1;
        EnableManualControls();
    });
    OnClick(m_apply, [this] { ApplyManual(); });
}

void CPannelloSpaz::OnInitDialog()
{
    (Ribbed().TipoSpaziatura ? m_manual : m_even)->SetValue(true);
    EnableManualControls();
}

void CPannelloSpaz::EnableManualControls()
{
    const bool manual = m_manual->GetValue();
    for (wxWindow* w : { static_cast<wxWindow*>(m_spacingCtrl), static_cast<wxWindow*>(m_from),
             static_cast<wxWindow*>(m_to), static_cast<wxWindow*>(m_apply) })
        w->Enable(manual);
}

// Fills the boxes from the panel under m_nFill, so that the rib count handler does not answer and
// reset the spacing, then builds the list and the drawing.
bool CPannelloSpaz::OnSetActive()
{
    CPannello& p = Ribbed();
    {
        CGuard fill(m_nFill);
        (p.TipoSpaziatura ? m_manual : m_even)->SetValue(true);
        EnableManualControls();
        m_count->ChangeValue(U8(StrFormat("%i", p.NumCentine)));
        m_from->ChangeValue("1");
        m_to->ChangeValue("2");
        // The manual box starts with the even gap: a LunghezzaST of 900 with 10 ribs has 9 gaps of
        // 100. A single rib has no gap, and the test keeps the division from running into zero.
        m_spacing.SetValue(p.NumCentine > 1 ? p.LunghezzaST / (p.NumCentine - 1) : 0.0);
        m_view.SetDrawingSelector(p, 0);
        // The outline is drawn first; RefreshSpacing below adds the rib lines to it.
        p.ActivatePreviewPage([&p] { p.BuildPlanformOutline(nullptr); });
        // Manual stations survive only while their number still matches the rib count. After a
        // change of count they would no longer belong to the ribs, so the ribs are spread evenly.
        if (p.TipoSpaziatura == 0 || p.RibStations.GetSize() != p.NumCentine)
            SpreadRibsEvenly(p);
        RefreshSpacing();
    }
    return CPanelWizardPage::OnSetActive();
}

// The rib numbers are passed on as typed, an empty box as 0.
void CPannelloSpaz::ApplyManual()
{
    ApplyManualSpacing(Ribbed(), m_spacing.GetValue(), IntOf(m_from), IntOf(m_to));
    RefreshSpacing();
}

// Builds the list of gaps and the rib lines from the same stations, so the two can't show
// different spacings. Call it after each change to the stations.
void CPannelloSpaz::RefreshSpacing()
{
    m_gaps->DeleteAllItems();
    long i = 0;
    for (const auto& [ribs, gap] : RibGapRows(Ribbed())) {
        const long row = m_gaps->InsertItem(i++, U8(ribs));
        m_gaps->SetItem(row, 1, U8(gap));
    }
    Ribbed().BuildPlanformRibLines(&Ribbed().PlanformDrawing);
    m_view.Redraw();
}

bool CPannelloSpaz::OnWizardNext()
{
    CPanelWizardPage::OnWizardNext();
    // The base call's result is not used: CheckRibSpacing alone decides whether the page may be
    // left, and false keeps the wizard here.
    return CheckRibSpacing(Ribbed());
}

// ---- spars ------------------------------------------------------------------------------------

CPannelloSpar::CPannelloSpar(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::Spars), m_kind(kind)
{
}

// Builds the page for ribbed and foam panels alike. Controls that one kind lacks keep their null
// pointers, so later code tests Foam() or the pointer before using them.
void CPannelloSpar::BuildControls()
{
    const std::string unit = UnitAbbreviation();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_list = MakeList(this, "Lista longheroni :", left);
    auto* add = new wxButton(this, 1579, U8("Aggiungi longherone"));
    m_delete = new wxButton(this, 1004, U8("Cancella selezionati"));
    left->Add(add, 0, wxEXPAND | wxALL, 2);
    left->Add(m_delete, 0, wxEXPAND | wxALL, 2);
    top->Add(left, 0, wxEXPAND);

    auto* mid = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(Text(this, "Nome longherone: "), 0, wxALIGN_CENTRE_VERTICAL);
    m_name = Edit(this, 1002, 140);
    nameRow->Add(m_name, 0);
    nameRow->Add(Text(this, " Sezione :"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
    // The position in this choice is the stored section type, 0 to 5; the order must not change
    // without the tests on m_nTipoSezione elsewhere in the page.
    wxArrayString types;
    for (int id : { 62573, 62806, 62807, 62808, 62815, 62816 })
        types.Add(U8(LoadString(id)));
    m_type = new wxChoice(this, 1553, wxDefaultPosition, wxDefaultSize, types);
    nameRow->Add(m_type, 0);
    mid->Add(nameRow, 0, wxALL, 2);
    m_taper = new wxCheckBox(this, 1559, U8("Applica rastremazione"));
    mid->Add(m_taper, 0, wxALL, 2);
    // Elliptic form and rib range exist for ribbed panels only; a foam panel gets the hot wire
    // entry further down instead.
    if (!Foam()) {
        m_elliptic = new wxCheckBox(this, 1554, U8("Mantieni la forma ellittica per il longherone"));
        mid->Add(m_elliptic, 0, wxALL, 2);
        auto* ribRow = new wxBoxSizer(wxHORIZONTAL);
        m_length[0] = new wxRadioButton(this, 1560, U8("Applica a tutta lunghezza"), wxDefaultPosition,
            wxDefaultSize, wxRB_GROUP);
        m_length[1] = new wxRadioButton(this, 1561, U8("Applica da centina N."));
        m_firstRib = Edit(this, 1562, 40);
        m_lastRib = Edit(this, 1563, 40);
        ribRow->Add(m_length[0], 0, wxRIGHT, 6);
        ribRow->Add(m_length[1], 0);
        ribRow->Add(m_firstRib, 0);
        ribRow->Add(Text(this, " a N. "), 0, wxALIGN_CENTRE_VERTICAL);
        ribRow->Add(m_lastRib, 0);
        mid->Add(ribRow, 0, wxALL, 2);
    }
    // The order gives the value of m_nTipoPosY: 0 by hand, 1 along the upper edge, 2 along the
    // lower edge.
    const char* placements[3]
        = { "Posizionamento Y manuale", "Allinea al bordo superiore centina", "Allinea al bordo inferiore centina" };
    auto* placeRow = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i) {
        m_placement[i] = new wxRadioButton(this, 1564 + i, U8(placements[i]), wxDefaultPosition, wxDefaultSize,
            i == 0 ? wxRB_GROUP : 0);
        placeRow->Add(m_placement[i], 0, wxRIGHT, 6);
    }
    mid->Add(placeRow, 0, wxALL, 2);
    if (Foam()) {
        auto* entryRow = new wxBoxSizer(wxHORIZONTAL);
        m_entry[0] = new wxRadioButton(this, 1649, U8("Entrata filo caldo dall'alto"), wxDefaultPosition,
            wxDefaultSize, wxRB_GROUP);
        m_entry[1] = new wxRadioButton(this, 1650, U8("Entrata filo caldo dal basso"));
        entryRow->Add(m_entry[0], 0, wxRIGHT, 6);
        entryRow->Add(m_entry[1], 0);
        mid->Add(entryRow, 0, wxALL, 2);
    }
    auto* deltaRow = new wxBoxSizer(wxHORIZONTAL);
    m_delta[0] = new wxButton(this, 1555, U8("Imposta per Delta Box superiore"));
    m_delta[1] = new wxButton(this, 1556, U8("Imposta per Delta Box inferiore"));
    deltaRow->Add(m_delta[0], 0, wxRIGHT, 4);
    deltaRow->Add(m_delta[1], 0);
    mid->Add(deltaRow, 0, wxALL, 2);

    const char* groups[2] = { " Impostazioni alla radice : ", " Impostazioni all'estremita'  : " };
    // For each end: size label, width, "x", height, unit, X, Y and angle.
    const int ids[2][8] = { { 1580, 1557, 1310, 1558, 1301, 1567, 1569, 1571 },
        { 1581, 1572, 1311, 1573, 1302, 1574, 1576, 1578 } };
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    for (int e = 0; e < 2; ++e) {
        auto* box = Group(this, groups[e]);
        wxWindow* b = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(5, 2, 4);
        m_sizeLabel[e] = Text(b, "Dimensioni :", ids[e][0]);
        m_widthCtrl[e] = Edit(b, ids[e][1], 60);
        m_times[e] = Text(b, "x", ids[e][2]);
        m_heightCtrl[e] = Edit(b, ids[e][3], 60);
        m_sizeUnit[e] = Text(b, unit, ids[e][4]);
        grid->Add(m_sizeLabel[e], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_widthCtrl[e]);
        grid->Add(m_times[e], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_heightCtrl[e]);
        grid->Add(m_sizeUnit[e], 0, wxALIGN_CENTRE_VERTICAL);
        m_xCtrl[e] = Edit(b, ids[e][5], 60);
        m_yCtrl[e] = Edit(b, ids[e][6], 60);
        m_angleCtrl[e] = Edit(b, ids[e][7], 60);
        wxWindow* xUnit = nullptr;
        wxWindow* yUnit = nullptr;
        // The unit is chosen at the root and holds for both ends, since the record has one percent
        // flag per axis. The tip gets plain labels, which UpdateSparControls keeps equal to the
        // choice.
        if (e == 0) {
            wxArrayString units;
            units.Add(U8(unit));
            units.Add("%");
            m_xUnit = new wxChoice(b, 1568, wxDefaultPosition, wxDefaultSize, units);
            m_yUnit = new wxChoice(b, 1570, wxDefaultPosition, wxDefaultSize, units);
            xUnit = m_xUnit;
            yUnit = m_yUnit;
        } else {
            xUnit = m_tipXUnit = Text(b, unit, 1303);
            yUnit = m_tipYUnit = Text(b, unit, 1304);
        }
        // The grid has five columns and these rows fill three, so two empty cells complete the row
        // and keep the next one aligned.
        const auto row = [&](const char* label, wxWindow* field, wxWindow* after) {
            grid->Add(Text(b, label), 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(field);
            grid->Add(after, 0, wxALIGN_CENTRE_VERTICAL);
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        };
        row("Posiz. X :", m_xCtrl[e], xUnit);
        row("Posiz. Y :", m_yCtrl[e], yUnit);
        row("Angolo :", m_angleCtrl[e], Text(b, "\xc2\xb0", e == 0 ? 1308 : 1309));
        box->Add(grid, 0, wxALL, 2);
        ends->Add(box, 0, wxALL, 2);
        m_width[e].Attach(m_widthCtrl[e]);
        m_height[e].Attach(m_heightCtrl[e]);
        m_x[e].Attach(m_xCtrl[e]);
        m_y[e].Attach(m_yCtrl[e]);
        m_angle[e].Attach(m_angleCtrl[e]);
    }
    mid->Add(ends, 0);
    m_view.Create(this, mid, true);
    top->Add(mid, 1, wxEXPAND);
    SetSizer(top);

    BindSelector(m_view, [this](int n) { SetDrawingSelector(n); });
    OnClick(add, [this] { AddSpar(); });
    OnClick(m_delete, [this] { DeleteSelectedSpars(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnSparSelected(); });
    // Losing the selection refreshes the enabled state only; the working record stays, and with it
    // the values in the boxes.
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateSparControls(); });
    OnText(m_name, [this] {
        // Goes first because it reads the new name into the record that the row is updated from.
        // While the guard is up it does nothing, and the row is left alone too.
        ApplySparValues();
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row >= 0 && m_nGuard == 0)
            m_list->SetItem(row, 1, U8(Panel().Spar.m_strNome));
    });
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSectionTypeChanged(); });
    m_xUnit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnUnitChanged(true); });
    m_yUnit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnUnitChanged(false); });
    OnClick(m_delta[0], [this] { SetDeltaBox(true); });
    OnClick(m_delta[1], [this] { SetDeltaBox(false); });
    // Without taper the tip has the root's size, so its boxes are overwritten when the tick goes.
    // ChangeValue sends no event, so the spar is applied once, at the end.
    OnClick(m_taper, [this] {
        if (!m_taper->GetValue()) {
            CGuard g(m_nGuard);
            m_widthCtrl[1]->ChangeValue(m_widthCtrl[0]->GetValue());
            m_heightCtrl[1]->ChangeValue(m_heightCtrl[0]->GetValue());
        }
        ApplySparValues();
    });
    OnText(m_widthCtrl[0], [this] { OnWidthChanged(0); });
    OnText(m_widthCtrl[1], [this] { OnWidthChanged(1); });
    OnText(m_heightCtrl[0], [this] { OnRootHeightChanged(); });
    for (int e = 0; e < 2; ++e)
        OnText(m_xCtrl[e], [this, e] {
            if (m_nGuard)
                return;
            long from = 0, to = 0;
            // Moving the spar in X rewrites boxes while the user is typing, so the caret and
            // selection are noted before and put back afterwards.
            m_xCtrl[e]->GetSelection(&from, &to);
            AlignSparToSurface();
            ApplySparValues();
            m_xCtrl[e]->SetSelection(from, to);
            m_xCtrl[e]->ShowPosition(to);
        });
    // Aligning to an edge also sets the side the hot wire comes in from: the upper edge, i = 1,
    // gives entry 0, from above; the lower edge, i = 2, gives entry 1, from below. ReadControls
    // must come before the assignment, as it would overwrite the entry with the old radio button.
    // WriteControls then moves the button, so that the reads that follow keep the new value.
    for (int i = 1; i < 3; ++i)
        OnClick(m_placement[i], [this, i] {
            if (Foam()) {
                CGuard g(m_nGuard);
                ReadControls();
                Panel().Spar.m_nTipoEntrataFiloCaldo = i == 1 ? 0 : 1;
                WriteControls();
            }
            AlignSparToSurface();
            ApplySparValues();
        });
    // The boxes that need nothing beyond applying; foam panels have no rib boxes, hence the null
    // test. Widths, root height and X have handlers of their own because they change other boxes
    // too.
    for (wxTextCtrl* t : { m_firstRib, m_lastRib, m_yCtrl[0], m_yCtrl[1], m_heightCtrl[1], m_angleCtrl[0], m_angleCtrl[1] })
        if (t)
            OnText(t, [this] { ApplySparValues(); });
    for (wxWindow* w : { static_cast<wxWindow*>(m_elliptic), static_cast<wxWindow*>(m_length[0]),
             static_cast<wxWindow*>(m_length[1]), static_cast<wxWindow*>(m_placement[0]),
             static_cast<wxWindow*>(m_entry[0]), static_cast<wxWindow*>(m_entry[1]) })
        if (w)
            OnClick(w, [this] { ApplySparValues(); });
    // Entering a box turns the preview to its end: selector 1 is the root and 2 the tip.
    for (int e = 0; e < 2; ++e)
        for (wxWindow* w : { m_widthCtrl[e], m_heightCtrl[e], m_xCtrl[e], m_yCtrl[e], m_angleCtrl[e] })
            OnFocus(w, [this, e] { SetDrawingSelector(e + 1); });
}

void CPannelloSpar::SetDrawingSelector(int n)
{
    m_view.SetDrawingSelector(Panel(), n);
}

// Takes names, choices and ticks into the working record, but not the numbers. These are left to
// ReadEdits, which needs the percent flags and is sometimes called before the flags change.
void CPannelloSpar::ReadControls()
{
    CSpar& s = Panel().Spar;
    s.m_strNome = m_name->GetValue().utf8_string();
    // A choice with nothing selected gives -1, which becomes type 0.
    s.m_nTipoSezione = std::max(0, m_type->GetSelection());
    s.m_nPosXPerc = m_xUnit->GetSelection() == 1 ? 1 : 0;
    s.m_nPosYPerc = m_yUnit->GetSelection() == 1 ? 1 : 0;
    s.m_nTipoPosY = RadioIndex(m_placement, 3);
    s.m_nApplicaRastremazione = m_taper->GetValue() ? 1 : 0;
    if (!Foam()) {
        s.m_nTipoLunghezza = RadioIndex(m_length, 2);
        s.m_nApplicaFormaEllittica = m_elliptic->GetValue() ? 1 : 0;
    } else {
        s.m_nTipoEntrataFiloCaldo = RadioIndex(m_entry, 2);
    }
    m_view.m_nSelector = m_view.ReadSelector();
}

// The reverse of ReadControls, again without the numbers, which ShowSparValues writes. Setting
// these controls from code sends no events.
void CPannelloSpar::WriteControls()
{
    const CSpar& s = Panel().Spar;
    m_name->ChangeValue(U8(s.m_strNome));
    // A stored type outside 0 to 5 is shown as the nearest one in the list.
    m_type->SetSelection(std::clamp(s.m_nTipoSezione, 0, 5));
    m_xUnit->SetSelection(s.m_nPosXPerc ? 1 : 0);
    m_yUnit->SetSelection(s.m_nPosYPerc ? 1 : 0);
    SetRadio(m_placement, 3, s.m_nTipoPosY);
    m_taper->SetValue(s.m_nApplicaRastremazione != 0);
    if (!Foam()) {
        SetRadio(m_length, 2, s.m_nTipoLunghezza);
        m_elliptic->SetValue(s.m_nApplicaFormaEllittica != 0);
    } else {
        SetRadio(m_entry, 2, s.m_nTipoEntrataFiloCaldo);
    }
}

void CPannelloSpar::ShowSparValues()
{
    CGuard g(m_nGuard);
    const CSpar& s = Panel().Spar;
    if (!Foam()) {
        m_firstRib->ChangeValue(U8(StrFormat("%i", s.m_nLunghezzaDaCentina)));
        m_lastRib->ChangeValue(U8(StrFormat("%i", s.m_nLunghezzaACentina)));
    }
    for (int e = 0; e < 2; ++e) {
        m_width[e].SetValue(s.m_dWidth[e]);
        m_height[e].SetValue(s.m_dHeight[e]);
        // A percentage is shown with two decimals. The flag given here must be the one ReadEdits
        // later passes to GetValue, or the number would be read back in another unit than it was
        // written in.
        m_x[e].SetValue(s.m_dPosX[e], s.m_nPosXPerc ? 2 : -1, s.m_nPosXPerc != 0);
        m_y[e].SetValue(s.m_dPosY[e], s.m_nPosYPerc ? 2 : -1, s.m_nPosYPerc != 0);
        m_angle[e].SetValue(s.m_dAngolo[e], 2);
    }
}

// Reads the numbers of both ends, with positions taken as length or percentage by the flags
// already in the record. The flags must therefore still be those the boxes were filled under.
void CPannelloSpar::ReadEdits(CSpar& s)
{
    for (int e = 0; e < 2; ++e) {
        s.m_dWidth[e] = Finite(m_width[e].GetValue());
        s.m_dHeight[e] = Finite(m_height[e].GetValue());
        s.m_dPosX[e] = Finite(m_x[e].GetValue(s.m_nPosXPerc != 0));
        s.m_dPosY[e] = Finite(m_y[e].GetValue(s.m_nPosYPerc != 0));
        s.m_dAngolo[e] = Finite(m_angle[e].GetValue());
    }
}

// The way a change takes into the panel: controls and numbers into the working record, the record
// into the array, geometry, preview, and at last the state of the controls. It returns at once
// while the guard is up, so code that fills boxes calls it after its guarded block.
void CPannelloSpar::ApplySparValues()
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannelloBase& p = Panel();
    ReadControls();
    CSpar& s = p.Spar;
    // Keeps the typed rib range within the panel's ribs; foam panels have no ribs to choose from.
    if (!Foam())
        ClampSparRibRange(s, IntOf(m_firstRib), IntOf(m_lastRib), static_cast<CPannello&>(p).NumCentine);
    ReadEdits(s);
    // With nothing selected the index is -1 and the edits stay in the working record. The copy has
    // to precede ComputeSparGeometry, which is called on the panel and sees the stored spars.
    if (m_nSelected >= 0 && m_nSelected < p.Spars.GetSize())
        p.Spars[m_nSelected] = s;
    p.ComputeSparGeometry();
    PreviewSparStage(p, m_nSelected);
    m_view.Redraw();
    UpdateSparControls();
}

// Sets what can be seen and used from the working record, so it is called after the record has
// been brought up to date.
void CPannelloSpar::UpdateSparControls()
{
    CSpar& s = Panel().Spar;
    if (!Foam()) {
        // The elliptic form is offered for a planform type other than 0 and a spar over the full
        // length. When it is hidden, tick and stored flag are cleared together, so that an unseen
        // setting has no effect.
        const bool show = Panel().TipoPianta != 0 && s.m_nTipoLunghezza == 0;
        m_elliptic->Show(show);
        if (!show) {
            m_elliptic->SetValue(false);
            s.m_nApplicaFormaEllittica = 0;
        }
        m_firstRib->Enable(s.m_nTipoLunghezza == 1);
        m_lastRib->Enable(s.m_nTipoLunghezza == 1);
    }
    m_tipXUnit->SetLabel(m_xUnit->GetStringSelection());
    m_tipYUnit->SetLabel(m_yUnit->GetStringSelection());
    const bool taper = s.m_nApplicaRastremazione != 0;
    m_widthCtrl[1]->Enable(taper);
    m_heightCtrl[1]->Enable(taper);
    // Y and angle can be typed only with manual placement; in the other two cases
    // AlignSparToSurface works them out.
    const bool manual = s.m_nTipoPosY == 0;
    for (int e = 0; e < 2; ++e) {
        m_yCtrl[e]->Enable(manual);
        m_angleCtrl[e]->Enable(manual);
    }
    m_yUnit->Enable(manual);
    m_delete->Enable(m_list->GetSelectedItemCount() > 0);
    // Section types 4 and 5 have neither a choice of placement nor the Delta Box buttons.
    const bool free = s.m_nTipoSezione < 4;
    for (wxRadioButton* r : m_placement)
        r->Enable(free);
    m_delta[0]->Enable(free);
    m_delta[1]->Enable(free);
    if (Foam()) {
        m_entry[0]->Enable(manual);
        m_entry[1]->Enable(manual);
    }
    static const int labels[6] = { 62811, 62811, 62804, 62813, 62805, 62805 };
    // Types 1 and 3 have width and height. The others have one size, so height and its unit are
    // hidden and the "x" turns into the unit: "8 x 5 mm" for type 1, but "8 mm" for type 0.
    const bool oneDimension = s.m_nTipoSezione != 1 && s.m_nTipoSezione != 3;
    for (int e = 0; e < 2; ++e) {
        m_sizeLabel[e]->SetLabel(U8(LoadString(labels[std::clamp(s.m_nTipoSezione, 0, 5)])));
        m_heightCtrl[e]->Show(!oneDimension);
        m_sizeUnit[e]->Show(!oneDimension);
        m_times[e]->SetLabel(oneDimension ? U8(UnitAbbreviation()) : wxString("x"));
    }
    // Hidden and shown controls change the space needed, so the page is arranged again.
    Layout();
}

// The guard keeps selection events sent during the refill from applying values to a spar.
void CPannelloSpar::FillSparList()
{
    CGuard g(m_nGuard);
    CPannelloBase& p = Panel();
    FillRows(m_list, p.Spars.GetSize(), [&p](int i) { return p.Spars[i].m_strNome; });
}

// The controls are read first, so the new spar is added with the working record as the page shows
// it. Selecting its row then loads it through OnSparSelected. The qualified name is needed because
// this method hides the free function.
void CPannelloSpar::AddSpar()
{
    ReadControls();
    const int index = velmora::AddSpar(Panel());
    FillSparList();
    SelectOnly(m_list, index);
}

std::vector<int> CPannelloSpar::SelectedRows() const
{
    return SelectedData(m_list);
}

void CPannelloSpar::DeleteSelectedSpars()
{
    DeleteSpars(Panel(), SelectedRows());
    FillSparList();
    // Selecting the first remaining row loads it by its event. With no spar left there is no
    // event, so the index is cleared here and the values are applied by hand, which redraws the
    // panel without spars.
    if (Panel().Spars.GetSize() > 0) {
        SelectOnly(m_list, 0);
    } else {
        m_nSelected = -1;
        ApplySparValues();
    }
}

// Copies the chosen spar into the working record and then into the controls. The guard is up
// meanwhile, because a box event halfway through would store a mix of the old and the new spar.
// With several rows selected the first one is shown.
void CPannelloSpar::OnSparSelected()
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0) {
        CGuard g(m_nGuard);
        m_nSelected = static_cast<int>(m_list->GetItemData(row));
        Panel().Spar = Panel().Spars[m_nSelected];
        WriteControls();
        ShowSparValues();
    }
    ApplySparValues();
}

// Recomputes the position of a spar that follows the upper or lower edge; with manual placement,
// type 0, nothing happens. It updates the record and the boxes but not the array, so callers go on
// to ApplySparValues.
void CPannelloSpar::AlignSparToSurface()
{
    if (m_nGuard > 0)
        return;
    CPannelloBase& p = Panel();
    ReadControls();
    CSpar& s = p.Spar;
    if (s.m_nTipoPosY == 0)
        return;
    {
        CGuard g(m_nGuard);
        ReadEdits(s);
        velmora::AlignSparToSurface(p, s, SelectedSparAngle(p, m_nSelected));
        WriteControls();
        for (int e = 0; e < 2; ++e) {
            // The X box being typed in is left alone; rewriting it would change the number under
            // the user's fingers.
            if (!m_xCtrl[e]->HasFocus())
                m_x[e].SetValue(s.m_dPosX[e], s.m_nPosXPerc ? 2 : -1, s.m_nPosXPerc != 0);
            m_y[e].SetValue(s.m_dPosY[e]);
            m_angle[e].SetValue(s.m_dAngolo[e], 2);
        }
    }
}

// Places the spar by the upper or lower Delta Box rule, writes the result into the boxes and
// applies it after the guard has gone.
void CPannelloSpar::SetDeltaBox(bool upper)
{
    CPannelloBase& p = Panel();
    {
        CGuard g(m_nGuard);
        ReadControls();
        ReadEdits(p.Spar);
        velmora::SetDeltaBox(p, p.Spar, upper, SelectedSparAngle(p, m_nSelected));
        WriteControls();
        for (int e = 0; e < 2; ++e) {
            m_x[e].SetValue(p.Spar.m_dPosX[e]);
            m_y[e].SetValue(p.Spar.m_dPosY[e]);
            // The zero angle is put into the box; ApplySparValues below reads it from there into
            // the spar.
            m_angle[e].SetValue(0.0, 2);
        }
    }
    ApplySparValues();
}

// ReadControls brings the new type into the record together with the other settings;
// ApplySparSectionType then adapts the record to it, and the boxes are written anew before the
// spar is applied.
void CPannelloSpar::OnSectionTypeChanged()
{
    CPannelloBase& p = Panel();
    {
        CGuard g(m_nGuard);
        ReadControls();
        ReadEdits(p.Spar);
        ApplySparSectionType(p.Spar, p.Spar.m_nTipoSezione, Foam());
        WriteControls();
        ShowSparValues();
    }
    ApplySparValues();
}

// The choice already shows the new unit while the boxes still hold numbers in the old one. They
// are therefore read under the record's flag, and ReadControls is not called first: it would
// switch the flag, and a position of 30 mm would be read as 30 %. SetSparXPercent and
// SetSparYPercent then change the unit, and the boxes are rewritten before ApplySparValues reads
// them.
void CPannelloSpar::OnUnitChanged(bool x)
{
    CPannelloBase& p = Panel();
    CSpar& s = p.Spar;
    const int before = x ? s.m_nPosXPerc : s.m_nPosYPerc;
    {
        CGuard g(m_nGuard);
        ReadEdits(s); // in the unit the record still holds
        const bool percent = (x ? m_xUnit : m_yUnit)->GetSelection() == 1;
        if (x) {
            s.m_nPosXPerc = before;
            SetSparXPercent(p, s, percent);
        } else {
            s.m_nPosYPerc = before;
            SetSparYPercent(p, s, percent);
        }
        ShowSparValues();
    }
    ApplySparValues();
}

// Carries a width to the sizes that depend on it. Without taper the tip follows the root, and for
// types 0 and 2 the height equals the width. A root width of 8 for type 0 without taper thus puts
// 8 in both widths and both heights; with taper the tip keeps its own sizes.
void CPannelloSpar::OnWidthChanged(int end)
{
    if (m_nGuard)
        return;
    {
        CGuard g(m_nGuard);
        ReadControls();
        const int type = Panel().Spar.m_nTipoSezione;
        if (end == 0 && !m_taper->GetValue())
            m_widthCtrl[1]->ChangeValue(m_widthCtrl[0]->GetValue());
        if (type == 0 || type == 2) {
            m_heightCtrl[end]->ChangeValue(m_widthCtrl[end]->GetValue());
            if (end == 0 && !m_taper->GetValue())
                m_heightCtrl[1]->ChangeValue(m_widthCtrl[0]->GetValue());
        }
    }
    // Both calls do nothing while the guard is up, so they stand outside the block. The alignment
    // comes first, because the new size can move a spar that follows an edge.
    AlignSparToSurface();
    ApplySparValues();
}

void CPannelloSpar::OnRootHeightChanged()
{
    if (m_nGuard)
        return;
    // ChangeValue sends no text event, so the tip box can be filled without raising the guard.
    if (!m_taper->GetValue())
        m_heightCtrl[1]->ChangeValue(m_heightCtrl[0]->GetValue());
    ApplySparValues();
}

void CPannelloSpar::OnInitDialog()
{
    FillSparList();
    WriteControls();
    UpdateSparControls();
    // Selecting a row sends an event, but under the guard it ends before the spar is applied and
    // drawn. Index and record are also set here directly, so they don't depend on that event; the
    // first drawing is left to OnSetActive.
    CGuard g(m_nGuard);
    if (Panel().Spars.GetSize() > 0) {
        SelectOnly(m_list, 0);
        m_nSelected = 0;
        Panel().Spar = Panel().Spars[0];
        WriteControls();
    }
}

// Shows the working record and the preceding stage under the guard, then applies the values once
// by hand, since the events held back by the guard have drawn nothing.
bool CPannelloSpar::OnSetActive()
{
    CPannelloBase& p = Panel();
    {
        CGuard g(m_nGuard);
        wxBusyCursor busy;
        SetDrawingSelector(m_view.m_nSelector);
        ShowSparValues();
        p.ActivatePreviewPage([&p] { PreviewStageBeforeSpars(p); });
    }
    ApplySparValues();
    UpdateSparControls();
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloSpar::OnWizardNext()
{
    CPannelloBase& p = Panel();
    p.m_nPreviewMode = 1;
    // A CNC panel's spars must pass the kerf check before the page is left. The values are applied
    // first so that the check sees what the boxes show; a failure keeps the wizard on this page.
    if (m_kind == PanelKind::Cnc) {
        ApplySparValues();
        if (!CheckSparsAgainstKerf(static_cast<CPannello_Pol_Cnc&>(p)))
            return false;
    }
    // Draws the stage once more with no spar highlighted, so the selection on this page doesn't
    // stay in the picture.
    PreviewSparStage(p, -1);
    return true;
}

// ---- lightening holes -------------------------------------------------------------------------

CPannelloAllegg::CPannelloAllegg(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::Holes), m_kind(kind)
{
    // The preview starts at the root end; 1 is the root and 2 the tip, as in the focus handlers
    // below.
    m_view.m_nSelector = 1;
}

// Builds the page for the three kinds. Rib range and elliptic paths are made for ribbed panels
// only and stay null otherwise, which later code tests for.
void CPannelloAllegg::BuildControls()
{
    const bool ribbed = m_kind == PanelKind::Ribbed;
    const std::string unit = UnitAbbreviation();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_list = MakeList(this, "Alleggerimenti :", left);
    m_add = new wxButton(this, 1579, U8("Aggiungi alleggerimento"));
    m_delete = new wxButton(this, 1004, U8("Cancella selezionati"));
    left->Add(m_add, 0, wxEXPAND | wxALL, 2);
    left->Add(m_delete, 0, wxEXPAND | wxALL, 2);
    top->Add(left, 0, wxEXPAND);

    auto* mid = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(Text(this, "Nome: "), 0, wxALIGN_CENTRE_VERTICAL);
    m_name = Edit(this, 1002, 140);
    row1->Add(m_name, 0);
    row1->Add(Text(this, " (opzionale)  Tipo :"), 0, wxALIGN_CENTRE_VERTICAL);
    wxArrayString shapes;
    // The position in the choice is the stored section type, 0 or 1.
    shapes.Add(U8(LoadString(62814)));
    shapes.Add(U8(LoadString(62808)));
    m_shape = new wxChoice(this, 1553, wxDefaultPosition, wxDefaultSize, shapes);
    row1->Add(m_shape, 0);
    row1->Add(Text(this, " Spessore bordo :"), 0, wxALIGN_CENTRE_VERTICAL);
    m_rimCtrl = Edit(this, 1003, 60);
    m_rim.Attach(m_rimCtrl);
    row1->Add(m_rimCtrl, 0);
    row1->Add(Text(this, "%"), 0, wxALIGN_CENTRE_VERTICAL);
    mid->Add(row1, 0, wxALL, 2);
    m_automatic = new wxCheckBox(this, 1117, U8("Applica generazione automatica"));
    mid->Add(m_automatic, 0, wxALL, 2);
    if (ribbed) {
        auto* ribRow = new wxBoxSizer(wxHORIZONTAL);
        m_ribs[0] = new wxRadioButton(this, 1590, U8("Applica a tutte le centine"), wxDefaultPosition, wxDefaultSize,
            wxRB_GROUP);
        m_ribs[1] = new wxRadioButton(this, 1591, U8("Applica da centina N."));
        m_firstRib = Edit(this, 1562, 40);
        m_lastRib = Edit(this, 1563, 40);
        ribRow->Add(m_ribs[0], 0, wxRIGHT, 6);
        ribRow->Add(m_ribs[1], 0);
        ribRow->Add(m_firstRib, 0);
        ribRow->Add(Text(this, " a N. "), 0, wxALIGN_CENTRE_VERTICAL);
        ribRow->Add(m_lastRib, 0);
        mid->Add(ribRow, 0, wxALL, 2);
    }
    const char* groups[2] = { " Impostazioni alla radice : ", " Impostazioni all'estremita' : " };
    const int ids[2][2] = { { 1582, 1583 }, { 1584, 1585 } };
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    for (int e = 0; e < 2; ++e) {
        auto* box = Group(this, groups[e]);
        wxWindow* b = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 2, 4);
        m_startCtrl[e] = Edit(b, ids[e][0]);
        m_endCtrl[e] = Edit(b, ids[e][1]);
        m_start[e].Attach(m_startCtrl[e]);
        m_end[e].Attach(m_endCtrl[e]);
        grid->Add(Text(b, "Posiz. X iniziale:"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_startCtrl[e]);
        // Unit labels get ids 1301 and 1302 at the root, 1303 and 1304 at the tip.
        grid->Add(Text(b, unit, 1301 + 2 * e), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Text(b, "Posiz. X finale:"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_endCtrl[e]);
        grid->Add(Text(b, unit, 1302 + 2 * e), 0, wxALIGN_CENTRE_VERTICAL);
        box->Add(grid, 0, wxALL, 2);
        ends->Add(box, 0, wxALL, 2);
    }
    if (ribbed) {
        auto* paths = new wxBoxSizer(wxVERTICAL);
        m_elliptic[0] = new wxCheckBox(this, 1588, U8("Percorso ellittico per X iniziale"));
        m_elliptic[1] = new wxCheckBox(this, 1589, U8("Percorso ellittico per X finale"));
        paths->Add(m_elliptic[0], 0, wxALL, 2);
        paths->Add(m_elliptic[1], 0, wxALL, 2);
        ends->Add(paths, 0, wxALIGN_CENTRE_VERTICAL);
    }
    // The pictures stand in the opposite order to the types: the first belongs to type 1, the
    // second to type 0, as UpdateHoleControls shows them.
    m_picture[0] = Text(this, "(ellisse)", 1586);
    m_picture[1] = Text(this, "(profilo)", 1587);
    ends->Add(m_picture[0], 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    ends->Add(m_picture[1], 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    mid->Add(ends, 0);
    m_view.Create(this, mid, true);
    top->Add(mid, 1, wxEXPAND);
    SetSizer(top);

    BindSelector(m_view, [this](int n) { SetDrawingSelector(n); });
    OnClick(m_add, [this] { AddHole(); });
    OnClick(m_delete, [this] { DeleteSelectedHoles(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnHoleSelected(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateHoleControls(); });
    OnText(m_name, [this] {
        ApplyHoleValues();
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row >= 0 && m_nGuard == 0)
            m_list->SetItem(row, 1, U8(Panel().Allegg.Nome));
    });
    m_shape->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // A new shape changes what automatic generation yields, so the holes are to be generated
        // again in the next apply.
        m_nRegenerate = 1;
        ApplyHoleValues();
    });
    OnText(m_rimCtrl, [this] {
        // Tested before the flag is set: a value written by code would otherwise leave the flag
        // up, and a later, unrelated edit would generate the holes anew.
        if (m_nGuard)
            return;
        m_nRegenerate = 1;
        ApplyHoleValues();
    });
    // The tick is read into the panel first, as the test and the generation go by the stored flag.
    // If automatic generation is switched on with an empty list, a hole is added before the
    // generation runs.
    OnClick(m_automatic, [this] {
        ReadControls();
        CPannelloBase& p = Panel();
        if (p.Alleggerimenti.Automatico && p.Alleggerimenti.GetSize() == 0)
            AddHole();
        m_nRegenerate = 1;
        ApplyHoleValues();
    });
    for (wxTextCtrl* t : { m_startCtrl[0], m_endCtrl[0], m_startCtrl[1], m_endCtrl[1], m_firstRib, m_lastRib })
        if (t)
            OnText(t, [this] { ApplyHoleValues(); });
    for (wxWindow* w : { static_cast<wxWindow*>(m_elliptic[0]), static_cast<wxWindow*>(m_elliptic[1]),
             static_cast<wxWindow*>(m_ribs[0]), static_cast<wxWindow*>(m_ribs[1]) })
        if (w)
            OnClick(w, [this] { ApplyHoleValues(); });
    // Entering a position box turns the preview to the end it belongs to.
    for (int e = 0; e < 2; ++e)
        for (wxWindow* w : { m_startCtrl[e], m_endCtrl[e] })
            OnFocus(w, [this, e] { SetDrawingSelector(e + 1); });
}

void CPannelloAllegg::SetDrawingSelector(int n)
{
    m_view.SetDrawingSelector(Panel(), n);
}

// Takes the settings other than numbers into the working hole. The automatic tick is different: it
// belongs to the whole set of holes and goes into the array object, so it holds whichever hole is
// selected.
void CPannelloAllegg::ReadControls()
{
    CPannelloBase& p = Panel();
    CAlleggerimento& h = p.Allegg;
    h.Nome = m_name->GetValue().utf8_string();
    h.TipoSezione = m_shape->GetSelection() == 1 ? 1 : 0;
    p.Alleggerimenti.Automatico = m_automatic->GetValue() ? 1 : 0;
    if (m_kind == PanelKind::Ribbed) {
        h.SoloAlcuneCentine = RadioIndex(m_ribs, 2);
        h.PercorsoEllitticoX1 = m_elliptic[0]->GetValue() ? 1 : 0;
        h.PercorsoEllitticoX2 = m_elliptic[1]->GetValue() ? 1 : 0;
    }
    m_view.m_nSelector = m_view.ReadSelector();
}

// The reverse of ReadControls; it raises the guard itself, so callers need not do so.
void CPannelloAllegg::WriteControls()
{
    const CPannelloBase& p = Panel();
    const CAlleggerimento& h = p.Allegg;
    CGuard g(m_nGuard);
    m_name->ChangeValue(U8(h.Nome));
    m_shape->SetSelection(h.TipoSezione ? 1 : 0);
    m_automatic->SetValue(p.Alleggerimenti.Automatico != 0);
    if (m_kind == PanelKind::Ribbed) {
        SetRadio(m_ribs, 2, h.SoloAlcuneCentine ? 1 : 0);
        m_elliptic[0]->SetValue(h.PercorsoEllitticoX1 != 0);
        m_elliptic[1]->SetValue(h.PercorsoEllitticoX2 != 0);
    }
}

void CPannelloAllegg::ShowHoleValues()
{
    CGuard g(m_nGuard);
    const CAlleggerimento& h = Panel().Allegg;
    m_rim.SetValue(h.SpessBordoPerc, 2);
    // Foam panels have no rib boxes; the two are made together, so testing one is enough.
    if (m_firstRib) {
        m_firstRib->ChangeValue(U8(StrFormat("%i", h.DaCentina)));
        m_lastRib->ChangeValue(U8(StrFormat("%i", h.ACentina)));
    }
    m_start[0].SetValue(h.x1_0);
    m_end[0].SetValue(h.x2_0);
    m_start[1].SetValue(h.x1_1);
    m_end[1].SetValue(h.x2_1);
}

// The way a change takes into the panel: controls and numbers into the working hole, the hole into
// the array, automatic generation if asked for, preview, state of the controls. It does nothing
// while the guard is up.
void CPannelloAllegg::ApplyHoleValues()
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannelloBase& p = Panel();
    ReadControls();
    CAlleggerimento& h = p.Allegg;
    h.SpessBordoPerc = Finite(m_rim.GetValue());
    if (m_kind == PanelKind::Ribbed) {
        const int n = static_cast<CPannello&>(p).NumCentine;
        // Limits the range to the panel's ribs and keeps its end from falling before its start.
        // With 12 ribs, 0 to 20 becomes 1 to 12, and 5 to 3 becomes 5 to 5.
        h.DaCentina = std::min(std::max(IntOf(m_firstRib), 1), n);
        h.ACentina = std::min(std::max(IntOf(m_lastRib), h.DaCentina), n);
    }
    // Collected by end, root first and tip second, the order in which ApplyHolePositions is given
    // them.
    const double start[2] = { m_start[0].GetValue(), m_start[1].GetValue() };
    const double end[2] = { m_end[0].GetValue(), m_end[1].GetValue() };
    ApplyHolePositions(p, h, start, end);
    // Stored before generation starts, so that ComputeAutomaticHoles finds the edited hole in the
    // array. With no selection the index is -1 and nothing is stored.
    if (m_nSelected >= 0 && m_nSelected < p.Alleggerimenti.GetSize())
        p.Alleggerimenti[m_nSelected] = h;
    {
        CGuard g(m_nGuard);
        // Runs only after a change that calls for new holes, not at every edit. Generation may
        // change the number of holes, so the list is refilled and the first one selected. The
        // guard stops the selection event from entering this method again, and the flag is cleared
        // so that the next edit does not repeat the work.
        if (m_nRegenerate) {
            p.ComputeAutomaticHoles();
            if (p.Alleggerimenti.Automatico) {
                FillHoleList();
                m_nSelected = p.Alleggerimenti.GetSize() > 0 ? 0 : -1;
                SelectOnly(m_list, 0);
            }
            m_nRegenerate = 0;
        }
    }
    PreviewHoleStage(p, m_nSelected);
    m_view.Redraw();
    UpdateHoleControls();
}

// Sets visibility and enabled state from the working hole and the automatic flag, not from the
// boxes.
void CPannelloAllegg::UpdateHoleControls()
{
    CPannelloBase& p = Panel();
    const int shape = p.Allegg.TipoSezione;
    m_picture[0]->Show(shape == 1);
    m_picture[1]->Show(shape == 0);
    // Exists for ribbed panels only, and is offered for a planform type other than 0. When hidden,
    // ticks and stored flags are cleared together, so that no unseen setting stays in force.
    if (m_elliptic[0]) {
        const bool show = p.TipoPianta != 0;
        for (wxCheckBox* c : m_elliptic) {
            c->Show(show);
            if (!show)
                c->SetValue(false);
        }
        if (!show)
            p.Allegg.PercorsoEllitticoX1 = p.Allegg.PercorsoEllitticoX2 = 0;
    }
    // Under automatic generation the positions, the rib range and the add and delete buttons are
    // locked, while name, shape and rim stay open, the last two being what generation is started
    // again for.
    const bool manual = !p.Alleggerimenti.Automatico;
    m_delete->Enable(manual && m_list->GetSelectedItemCount() > 0);
    m_add->Enable(manual);
    for (wxWindow* w : { static_cast<wxWindow*>(m_ribs[0]), static_cast<wxWindow*>(m_ribs[1]),
             static_cast<wxWindow*>(m_firstRib), static_cast<wxWindow*>(m_lastRib) })
        if (w)
            w->Enable(manual);
    for (int e = 0; e < 2; ++e) {
        m_startCtrl[e]->Enable(manual);
        m_endCtrl[e]->Enable(manual);
    }
    Layout();
}

void CPannelloAllegg::FillHoleList()
{
    CGuard g(m_nGuard);
    CPannelloBase& p = Panel();
    FillRows(m_list, p.Alleggerimenti.GetSize(), [&p](int i) { return p.Alleggerimenti[i].Nome; });
}

void CPannelloAllegg::SelectRow(int row)
{
    SelectOnly(m_list, row);
}

// Reads the controls first, so the new hole is added with the working record up to date; selecting
// its row then loads it through OnHoleSelected. The qualified name reaches the free function that
// this method hides.
void CPannelloAllegg::AddHole()
{
    ReadControls();
    const int index = velmora::AddHole(Panel());
    FillHoleList();
    SelectRow(index);
}

void CPannelloAllegg::DeleteSelectedHoles()
{
    {
        CGuard g(m_nGuard);
        DeleteHoles(Panel(), SelectedData(m_list));
    }
    // Cleared before the apply, because the holes behind a deleted one move up. If hole 1 of 0, 1
    // and 2 is deleted, the old hole 2 has index 1, and a remembered index of 1 would write the
    // deleted hole's values over it.
    m_nSelected = -1;
    ApplyHoleValues();
    FillHoleList();
    SelectRow(0);
}

// Loads the selected hole into the working record and the controls under the guard, so that no box
// event stores a mix of two holes, and applies it afterwards.
void CPannelloAllegg::OnHoleSelected()
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0) {
        CGuard g(m_nGuard);
        m_nSelected = static_cast<int>(m_list->GetItemData(row));
        // The list can for a moment hold more rows than there are holes, as a deletion shortens
        // the array before the rows are refilled.
        if (m_nSelected < Panel().Alleggerimenti.GetSize())
            Panel().Allegg = Panel().Alleggerimenti[m_nSelected];
        WriteControls();
        ShowHoleValues();
    }
    // Looking at another hole must not generate the set again: that would refill the list and jump
    // back to the first row.
    m_nRegenerate = 0;
    ApplyHoleValues();
}

void CPannelloAllegg::OnInitDialog()
{
    FillHoleList();
    WriteControls();
    UpdateHoleControls();
    // Under the guard the selection event loads the first hole but applies nothing; drawing waits
    // for OnSetActive.
    CGuard g(m_nGuard);
    SelectRow(0);
}

bool CPannelloAllegg::OnSetActive()
{
    CPannelloBase& p = Panel();
    // With no index set, the first apply below cannot write the working record into a stored hole.
    m_nSelected = -1;
    {
        CGuard g(m_nGuard);
        wxBusyCursor busy;
        SetDrawingSelector(m_view.m_nSelector);
        // Automatic holes are generated again whenever the page is shown, since earlier pages may
        // have changed the spars or edges meanwhile. With holes set by hand the flag is 0 and they
        // stay as they are.
        m_nRegenerate = p.Alleggerimenti.Automatico;
        ShowHoleValues();
        // The spars are the stage beneath the holes, drawn here with none highlighted.
        p.ActivatePreviewPage([&p] { PreviewSparStage(p, -1); });
    }
    ApplyHoleValues();
    UpdateHoleControls();
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloAllegg::OnWizardNext()
{
    Panel().m_nPreviewMode = 1;
    // Drawn again without a highlighted hole, so that the selection does not show on the following
    // page.
    PreviewHoleStage(Panel(), -1);
    return true;
}

// ---- leading edge -------------------------------------------------------------------------------

CPannelloBE::CPannelloBE(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::LeadingEdge) {}

CPannello& CPannelloBE::Ribbed()
{
    return static_cast<CPannello&>(Panel());
}

// Builds the type buttons, the two option ticks and a group of boxes per end, then binds them; the
// preview's buttons are bound after its Create.
void CPannelloBE::BuildControls()
{
    const std::string unit = UnitAbbreviation();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    // The order gives the value of BETipo, 0 to 3, on which the tests in UpdateLeadingEdgeControls
    // rest.
    const char* names[4] = { "Nessun bordo d'entrata", "Bordo d'entrata rettangolare", "Bordo d'entrata quadrato",
        "Bordo d'entrata rotondo" };
    for (int i = 0; i < 4; ++i) {
        m_type[i] = new wxRadioButton(this, 1529 + i, U8(names[i]), wxDefaultPosition, wxDefaultSize,
            i == 0 ? wxRB_GROUP : 0);
        types->Add(m_type[i], 0, wxRIGHT, 8);
    }
    top->Add(types, 0, wxALL, 4);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    m_manual = new wxCheckBox(this, 1533, U8("Posizionamento manuale"));
    m_tapered = new wxCheckBox(this, 1534, U8("Bordo d'entrata rastremato"));
    flags->Add(m_manual, 0, wxRIGHT, 12);
    flags->Add(m_tapered, 0);
    top->Add(flags, 0, wxALL, 4);
    const char* groups[2] = { " Centina radice : ", " Centina d'estremita' : " };
    // width label, width, height label, height, x, y, rotation, height unit
    const int ids[2][8] = { { 1535, 1536, 1537, 1538, 1540, 1541, 1542, 1301 },
        { 1539, 1543, 1544, 1545, 1546, 1547, 1548, 1305 } };
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    for (int e = 0; e < 2; ++e) {
        auto* box = Group(this, groups[e]);
        wxWindow* b = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 2, 4);
        m_widthLabel[e] = Text(b, LoadString(62805), ids[e][0]);
        m_widthCtrl[e] = Edit(b, ids[e][1]);
        m_heightLabel[e] = Text(b, "Altezza :", ids[e][2]);
        m_heightCtrl[e] = Edit(b, ids[e][3]);
        m_heightUnit[e] = Text(b, unit, ids[e][7]);
        m_xCtrl[e] = Edit(b, ids[e][4]);
        m_yCtrl[e] = Edit(b, ids[e][5]);
        m_angleCtrl[e] = Edit(b, ids[e][6]);
        grid->Add(m_widthLabel[e], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_widthCtrl[e]);
        grid->Add(Text(b, unit), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_heightLabel[e], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_heightCtrl[e]);
        grid->Add(m_heightUnit[e], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Text(b, "X del centro :"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_xCtrl[e]);
        grid->Add(Text(b, unit), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Text(b, "Y del centro :"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_yCtrl[e]);
        grid->Add(Text(b, unit), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Text(b, "Angolazione :"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_angleCtrl[e]);
        grid->Add(Text(b, "\xc2\xb0"), 0, wxALIGN_CENTRE_VERTICAL);
        box->Add(grid, 0, wxALL, 2);
        ends->Add(box, 0, wxALL, 2);
        m_width[e].Attach(m_widthCtrl[e]);
        m_height[e].Attach(m_heightCtrl[e]);
        m_x[e].Attach(m_xCtrl[e]);
        m_y[e].Attach(m_yCtrl[e]);
        m_angle[e].Attach(m_angleCtrl[e]);
    }
    top->Add(ends, 0);
    m_view.Create(this, top, true);
    SetSizer(top);

    BindSelector(m_view, [this](int n) { m_view.SetDrawingSelector(Panel(), n); });
    // When the taper goes, the tip boxes take the root's sizes before ApplyLeadingEdge reads them,
    // so both ends are stored equal.
    OnClick(m_tapered, [this] {
        ReadControls();
        if (!m_tapered->GetValue())
            FollowRoot();
        UpdateLeadingEdgeControls();
        ApplyLeadingEdge();
    });
    for (wxWindow* w : { static_cast<wxWindow*>(m_type[0]), static_cast<wxWindow*>(m_type[1]),
             static_cast<wxWindow*>(m_type[2]), static_cast<wxWindow*>(m_type[3]), static_cast<wxWindow*>(m_manual) })
        OnClick(w, [this] {
            // UpdateLeadingEdgeControls goes by the panel and not by the buttons, so the panel
            // must be brought up to date first.
            ReadControls();
            UpdateLeadingEdgeControls();
            ApplyLeadingEdge();
        });
    OnText(m_widthCtrl[0], [this] {
        if (m_nGuard)
            return;
        // Without taper the tip box is locked and simply repeats the root's; it is filled
        // silently, and one apply stores both ends.
        if (!m_tapered->GetValue())
            m_widthCtrl[1]->ChangeValue(m_widthCtrl[0]->GetValue());
        ApplyLeadingEdge();
    });
    OnText(m_heightCtrl[0], [this] {
        if (m_nGuard)
            return;
        if (!m_tapered->GetValue())
            m_heightCtrl[1]->ChangeValue(m_heightCtrl[0]->GetValue());
        ApplyLeadingEdge();
    });
    for (int e = 0; e < 2; ++e) {
        for (wxTextCtrl* t : { m_xCtrl[e], m_yCtrl[e], m_angleCtrl[e] })
            OnText(t, [this] { ApplyLeadingEdge(); });
        for (wxTextCtrl* t : { m_widthCtrl[e], m_heightCtrl[e], m_xCtrl[e], m_yCtrl[e], m_angleCtrl[e] })
            OnFocus(t, [this, e] { m_view.SetDrawingSelector(Panel(), e + 1); });
    }
    OnText(m_widthCtrl[1], [this] { ApplyLeadingEdge(); });
    OnText(m_heightCtrl[1], [this] { ApplyLeadingEdge(); });
}

// Sends no text events, so whoever calls it must apply the values afterwards.
void CPannelloBE::FollowRoot()
{
    m_widthCtrl[1]->ChangeValue(m_widthCtrl[0]->GetValue());
    m_heightCtrl[1]->ChangeValue(m_heightCtrl[0]->GetValue());
}

void CPannelloBE::ReadControls()
{
    CPannello& p = Ribbed();
    p.BETipo = RadioIndex(m_type, 4);
    p.BEPosizionamentoManuale = m_manual->GetValue() ? 1 : 0;
    p.BERastremato = m_tapered->GetValue() ? 1 : 0;
    m_view.m_nSelector = m_view.ReadSelector();
}

// Writes the whole leading edge from the panel into the controls under its own guard, so the text
// handlers don't read the boxes back while some still hold old values.
void CPannelloBE::ShowValues()
{
    CGuard g(m_nGuard);
    CPannello& p = Ribbed();
    SetRadio(m_type, 4, p.BETipo);
    m_manual->SetValue(p.BEPosizionamentoManuale != 0);
    m_tapered->SetValue(p.BERastremato != 0);
    for (int e = 0; e < 2; ++e) {
        m_width[e].SetValue(p.BEWidth[e]);
        m_height[e].SetValue(p.BEHeight[e]);
        m_x[e].SetValue(p.BEXPos[e]);
        m_y[e].SetValue(p.BEYPos[e]);
        m_angle[e].SetValue(p.BEAngolo[e], 2);
    }
}

// Stores the boxes in the panel, lets the automatic placement correct the positions, and redraws.
// Ignored while the guard is up.
void CPannelloBE::ApplyLeadingEdge()
{
    if (m_nGuard)
        return;
    CPannello& p = Ribbed();
    ReadControls();
    for (int e = 0; e < 2; ++e) {
        p.BEWidth[e] = Finite(m_width[e].GetValue());
        p.BEHeight[e] = Finite(m_height[e].GetValue());
        p.BEXPos[e] = Finite(m_x[e].GetValue());
        p.BEYPos[e] = Finite(m_y[e].GetValue());
        p.BEAngolo[e] = Finite(m_angle[e].GetValue());
    }
    PlaceLeadingEdgeAutomatically(p);
    // Without manual placement the computed centre and angle replace what was typed, and the boxes
    // must show them. Writing them can set off their text handlers, which lead back here, so the
    // guard is raised.
    if (!p.BEPosizionamentoManuale && p.BETipo > 0) {
        CGuard g(m_nGuard);
        for (int e = 0; e < 2; ++e) {
            m_x[e].SetValue(p.BEXPos[e]);
            m_y[e].SetValue(p.BEYPos[e]);
            m_angle[e].SetValue(p.BEAngolo[e], 2);
        }
    }
    p.PreviewLeadingEdge();
    m_view.Redraw();
}

// Opens the boxes that mean something for the chosen type: the rectangular edge, 1, has a height
// as well; the round one, 3, has no angle. Sizes at the tip need the taper tick, and centre and
// angle need manual placement. The labels change with the type, so the page is laid out again at
// the end.
void CPannelloBE::UpdateLeadingEdgeControls()
{
    const CPannello& p = Ribbed();
    const int t = p.BETipo;
    const bool tapered = p.BERastremato != 0, manual = p.BEPosizionamentoManuale != 0;
    m_tapered->Enable(t > 0);
    m_manual->Enable(t > 0);
    for (int e = 0; e < 2; ++e) {
        m_heightLabel[e]->Show(t == 1);
        m_heightCtrl[e]->Show(t == 1);
        m_heightUnit[e]->Show(t == 1);
        m_widthCtrl[e]->Enable(t > 0 && (e == 0 || tapered));
        m_heightCtrl[e]->Enable(t == 1 && (e == 0 || tapered));
        m_xCtrl[e]->Enable(t > 0 && manual);
        m_yCtrl[e]->Enable(t > 0 && manual);
        m_angleCtrl[e]->Enable((t == 1 || t == 2) && manual);
        m_widthLabel[e]->SetLabel(U8(LoadString(t == 3 ? 62804 : 62805)));
    }
    Layout();
}

void CPannelloBE::OnInitDialog()
{
    ShowValues();
    // Brings the panel in line with what the controls can show: a stored type that matches no
    // button is replaced by the one that is set.
    ReadControls();
    UpdateLeadingEdgeControls();
}

// Shows the stored values over the drawing of the sheeting stage, then applies once, as the guard
// inside ShowValues has kept the text handlers still.
bool CPannelloBE::OnSetActive()
{
    CPannello& p = Ribbed();
    {
        wxBusyCursor busy;
        m_view.SetDrawingSelector(p, m_view.m_nSelector);
        ShowValues();
        p.ActivatePreviewPage([&p] { p.PreviewSheeting(); });
    }
    ApplyLeadingEdge();
    UpdateLeadingEdgeControls();
    return CPanelWizardPage::OnSetActive();
}

// ---- trailing edge ------------------------------------------------------------------------------

CPannelloBU::CPannelloBU(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TrailingEdge) {}

CPannello& CPannelloBU::Ribbed()
{
    return static_cast<CPannello&>(Panel());
}

// Builds the type buttons with the boxes of the triangular edge and of the two sheets beneath
// their own types. Unlike the leading edge page, numbers take effect with the Applica button and
// not while typing.
void CPannelloBU::BuildControls()
{
    const std::string unit = UnitAbbreviation();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    const char* names[3] = { "Nessun bordo d'uscita", "Bordo d'uscita triangolare :", "Bordo d'uscita composito :" };
    // The three buttons are made one straight after the other and only then placed apart in the
    // layout, because the order of creation is what joins them into one group.
    for (int i = 0; i < 3; ++i)
        m_type[i] = new wxRadioButton(this, 1537 + i, U8(names[i]), wxDefaultPosition, wxDefaultSize,
            i == 0 ? wxRB_GROUP : 0);
    left->Add(m_type[0], 0, wxALL, 2);
    left->Add(m_type[1], 0, wxALL, 2);
    auto* tri = new wxFlexGridSizer(3, 2, 4);
    const char* triLabels[2] = { "Larghezza alla radice :", "Larghezza all'estremita' :" };
    const int triIds[2] = { 1519, 1522 };
    for (int e = 0; e < 2; ++e) {
        m_triangleCtrl[e] = Edit(this, triIds[e]);
        m_triangle[e].Attach(m_triangleCtrl[e]);
        tri->Add(Text(this, triLabels[e]), 0, wxALIGN_CENTRE_VERTICAL);
        tri->Add(m_triangleCtrl[e]);
        tri->Add(Text(this, unit), 0, wxALIGN_CENTRE_VERTICAL);
    }
    m_angleCtrl = Edit(this, 1524);
    m_angle.Attach(m_angleCtrl);
    tri->Add(Text(this, "Angolo :"), 0, wxALIGN_CENTRE_VERTICAL);
    tri->Add(m_angleCtrl);
    tri->Add(Text(this, "\xc2\xb0"), 0, wxALIGN_CENTRE_VERTICAL);
    left->Add(tri, 0, wxLEFT, 20);
    m_triangleElliptic = new wxCheckBox(this, 1553, U8("Mantieni la forma ellittica"));
    left->Add(m_triangleElliptic, 0, wxLEFT | wxTOP, 20);
    left->Add(m_type[2], 0, wxALL, 2);
    auto* sheets = new wxBoxSizer(wxHORIZONTAL);
    const char* groups[2] = { " Copertura superiore : ", " Copertura inferiore : " };
    const int applyIds[2] = { 1540, 1541 }, thickIds[2] = { 1542, 1543 };
    // First index the sheet, upper then lower; second the end, root then tip.
    const int widthIds[2][2] = { { 1544, 1547 }, { 1545, 1546 } };
    const int ellipticIds[2] = { 1548, 1549 };
    for (int s = 0; s < 2; ++s) {
        auto* box = Group(this, groups[s]);
        wxWindow* b = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 2, 4);
        m_apply[s] = new wxCheckBox(b, applyIds[s], U8("Applica con spessore :"));
        m_thicknessCtrl[s] = Edit(b, thickIds[s], 60);
        m_thickness[s].Attach(m_thicknessCtrl[s]);
        grid->Add(m_apply[s], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_thicknessCtrl[s]);
        grid->Add(Text(b, unit), 0, wxALIGN_CENTRE_VERTICAL);
        const char* wl[2] = { "Larghezza alla radice :", "Larghezza all'estremita' :" };
        for (int e = 0; e < 2; ++e) {
            m_sheetWidthCtrl[s][e] = Edit(b, widthIds[s][e], 60);
            m_sheetWidth[s][e].Attach(m_sheetWidthCtrl[s][e]);
            grid->Add(Text(b, wl[e]), 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(m_sheetWidthCtrl[s][e]);
            grid->Add(Text(b, unit), 0, wxALIGN_CENTRE_VERTICAL);
        }
        box->Add(grid, 0, wxALL, 2);
        m_sheetElliptic[s] = new wxCheckBox(b, ellipticIds[s], U8("Mantieni la forma ellittica per la copertura"));
        box->Add(m_sheetElliptic[s], 0, wxALL, 2);
        sheets->Add(box, 0, wxALL, 2);
    }
    left->Add(sheets, 0, wxLEFT, 20);
    upper->Add(left, 0);
    auto* right = new wxBoxSizer(wxVERTICAL);
    const char* pictures[3] = { "(nessuno)", "(triangolare)", "(composito)" };
    for (int i = 0; i < 3; ++i) {
        m_picture[i] = Text(this, pictures[i], 1550 + i);
        right->Add(m_picture[i], 0, wxALL, 4);
    }
    auto* apply = new wxButton(this, 1026, U8("&Applica"));
    right->Add(apply, 0, wxALL, 8);
    upper->Add(right, 0);
    top->Add(upper, 0);
    m_view.Create(this, top, true);
    SetSizer(top);

    BindSelector(m_view, [this](int n) { m_view.SetDrawingSelector(Panel(), n); });
    OnClick(apply, [this] { ApplyTrailingEdge(); });
    // Type and sheet ticks only open or lock the boxes; the preview waits for Applica.
    for (wxWindow* w : { static_cast<wxWindow*>(m_type[0]), static_cast<wxWindow*>(m_type[1]),
             static_cast<wxWindow*>(m_type[2]), static_cast<wxWindow*>(m_apply[0]), static_cast<wxWindow*>(m_apply[1]) })
        OnClick(w, [this] { UpdateTrailingEdgeControls(); });
    // Entering a root box turns the preview to the root; the tip boxes do the same for the tip
    // just below.
    for (wxWindow* w : { m_triangleCtrl[0], m_sheetWidthCtrl[0][0], m_sheetWidthCtrl[1][0] })
        OnFocus(w, [this] { m_view.SetDrawingSelector(Panel(), 1); });
    for (wxWindow* w : { m_triangleCtrl[1], m_sheetWidthCtrl[0][1], m_sheetWidthCtrl[1][1] })
        OnFocus(w, [this] { m_view.SetDrawingSelector(Panel(), 2); });
}

void CPannelloBU::ReadControls()
{
    CPannello& p = Ribbed();
    p.BUTipo = RadioIndex(m_type, 3);
    p.BUApplicaCoperturaSup = m_apply[0]->GetValue() ? 1 : 0;
    p.BUApplicaCoperturaInf = m_apply[1]->GetValue() ? 1 : 0;
    // The triangular edge has no flag of its own for the elliptic form and shares that of the
    // upper sheet. The type decides which of the two boxes is read, so it must be read first;
    // WriteControls makes the same choice.
    p.BUCoperturaEllitticaSup = (p.BUTipo == 1 ? m_triangleElliptic : m_sheetElliptic[0])->GetValue() ? 1 : 0;
    p.BUCoperturaEllitticaInf = m_sheetElliptic[1]->GetValue() ? 1 : 0;
    m_view.m_nSelector = m_view.ReadSelector();
}

// Takes controls and numbers into the panel, with unusable numbers as 0, lets
// ApplyTrailingEdgeValues work on them, and redraws. It must run outside the guard, which makes it
// return at once.
void CPannelloBU::ApplyTrailingEdge()
{
    if (m_nGuard)
        return;
    wxBusyCursor busy;
    CPannello& p = Ribbed();
    ReadControls();
    p.BUTAngolo = Finite(m_angle.GetValue());
    p.BUSpessoreCoperturaSup = Finite(m_thickness[0].GetValue());
    p.BUSpessoreCoperturaInf = Finite(m_thickness[1].GetValue());
    for (int e = 0; e < 2; ++e) {
        p.BUTLarghezza[e] = Finite(m_triangle[e].GetValue());
        p.BULarghezzaCoperturaSup[e] = Finite(m_sheetWidth[0][e].GetValue());
        p.BULarghezzaCoperturaInf[e] = Finite(m_sheetWidth[1][e].GetValue());
    }
    ApplyTrailingEdgeValues(p);
    p.PreviewTrailingEdge();
    m_view.Redraw();
}

// Reads the controls first because the rest goes by the panel's values; as the click handler calls
// nothing else, this is also where a new type reaches the panel.
void CPannelloBU::UpdateTrailingEdgeControls()
{
    CPannello& p = Ribbed();
    ReadControls();
    // With planform type 0 there is no elliptic form to keep: the three boxes are hidden and
    // cleared, and the stored flags with them.
    const bool elliptic = p.TipoPianta != 0;
    for (wxCheckBox* c : { m_triangleElliptic, m_sheetElliptic[0], m_sheetElliptic[1] }) {
        c->Show(elliptic);
        if (!elliptic)
            c->SetValue(false);
    }
    if (!elliptic)
        p.BUCoperturaEllitticaSup = p.BUCoperturaEllitticaInf = 0;
    const int t = p.BUTipo;
    m_triangleElliptic->Enable(t == 1);
    m_triangleCtrl[0]->Enable(t == 1);
    m_triangleCtrl[1]->Enable(t == 1);
    m_angleCtrl->Enable(t == 1);
    for (int s = 0; s < 2; ++s) {
        m_apply[s]->Enable(t == 2);
        // A sheet's boxes need both the composite type, 2, and the sheet's own tick.
        const bool on = t == 2 && m_apply[s]->GetValue();
        m_thicknessCtrl[s]->Enable(on);
        m_sheetWidthCtrl[s][0]->Enable(on);
        m_sheetWidthCtrl[s][1]->Enable(on);
        m_sheetElliptic[s]->Enable(on);
    }
    // The pictures are in the order of the types, so the type is the index of the one to show.
    for (int i = 0; i < 3; ++i)
        m_picture[i]->Show(i == t);
    Layout();
}

void CPannelloBU::OnInitDialog()
{
    WriteControls();
    UpdateTrailingEdgeControls();
}

// Writes buttons and ticks only; the numbers are written in OnSetActive. The shared elliptic flag
// goes to the box that belongs to the stored type, and the other box is left as it is.
void CPannelloBU::WriteControls()
{
    CGuard g(m_nGuard);
    const CPannello& p = Ribbed();
    SetRadio(m_type, 3, p.BUTipo);
    m_apply[0]->SetValue(p.BUApplicaCoperturaSup != 0);
    m_apply[1]->SetValue(p.BUApplicaCoperturaInf != 0);
    (p.BUTipo == 1 ? m_triangleElliptic : m_sheetElliptic[0])->SetValue(p.BUCoperturaEllitticaSup != 0);
    m_sheetElliptic[1]->SetValue(p.BUCoperturaEllitticaInf != 0);
}

// Fills numbers and ticks under the guard, with the leading edge as the stage beneath, then
// applies once so that the preview shows the stored edge without a press of Applica.
bool CPannelloBU::OnSetActive()
{
    CPannello& p = Ribbed();
    {
        CGuard g(m_nGuard);
        wxBusyCursor busy;
        m_view.SetDrawingSelector(p, m_view.m_nSelector);
        WriteControls();
        m_angle.SetValue(p.BUTAngolo, 2);
        m_thickness[0].SetValue(p.BUSpessoreCoperturaSup);
        m_thickness[1].SetValue(p.BUSpessoreCoperturaInf);
        for (int e = 0; e < 2; ++e) {
            m_triangle[e].SetValue(p.BUTLarghezza[e]);
            m_sheetWidth[0][e].SetValue(p.BULarghezzaCoperturaSup[e]);
            m_sheetWidth[1][e].SetValue(p.BULarghezzaCoperturaInf[e]);
        }
        p.ActivatePreviewPage([&p] { p.PreviewLeadingEdge(); });
    }
    ApplyTrailingEdge();
    UpdateTrailingEdgeControls();
    return CPanelWizardPage::OnSetActive();
}

// ---- building tabs ------------------------------------------------------------------------------

CPannelloTab::CPannelloTab(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::Tabs)
{
    // The preview starts at the root end.
    m_view.m_nSelector = 1;
}

CPannello& CPannelloTab::Ribbed()
{
    return static_cast<CPannello&>(Panel());
}

// Builds the construction type, the elevation, four percentages and the dihedral. Their handlers
// lead straight to ApplyTabs, so a change shows at once.
void CPannelloTab::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(Text(this, "Tipo di costruzione :"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    wxArrayString types;
    // The order of these texts gives TabTipo, 0 to 4, and must match the order of the pictures
    // below, which are shown by the same index.
    for (int id : { 62817, 62819, 62818, 62821, 62820 })
        types.Add(U8(LoadString(id)));
    m_type = new wxChoice(this, 1305, wxDefaultPosition, wxDefaultSize, types);
    typeRow->Add(m_type, 0);
    top->Add(typeRow, 0, wxALL, 4);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(3, 2, 4);
    m_elevationCtrl = Edit(this, 1597);
    m_elevation.Attach(m_elevationCtrl);
    grid->Add(Text(this, "Elevazione del profilo sul piano di lavoro:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(m_elevationCtrl);
    grid->Add(Text(this, UnitAbbreviation(), 1300), 0, wxALIGN_CENTRE_VERTICAL);
    const char* labels[4] = { "Larghezza linguetta anteriore :", "Distanza linguetta anteriore-naso centina :",
        "Larghezza linguetta posteriore :", "Distanza linguetta posteriore-coda centina :" };
    // In the order of m_realCtrl: front width, front distance, rear width, rear distance,
    // dihedral. The last is made apart from the loop because a tick takes the place of its label.
    const int ids[5] = { 1600, 1601, 1598, 1599, 1602 };
    for (int i = 0; i < 4; ++i) {
        m_realCtrl[i] = Edit(this, ids[i]);
        grid->Add(Text(this, labels[i]), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_realCtrl[i]);
        grid->Add(Text(this, "%"), 0, wxALIGN_CENTRE_VERTICAL);
    }
    m_dihedral = new wxCheckBox(this, 1774, U8("Applica al pannello alare un diedro di "));
    m_realCtrl[4] = Edit(this, ids[4]);
    grid->Add(m_dihedral, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(m_realCtrl[4]);
    grid->Add(Text(this, "\xc2\xb0"), 0, wxALIGN_CENTRE_VERTICAL);
    // Attached after the fifth box has been made, so one loop covers them all.
    for (int i = 0; i < 5; ++i)
        m_real[i].Attach(m_realCtrl[i]);
    upper->Add(grid, 0, wxALL, 4);
    const char* pictures[5] = { "(nessuna linguetta)", "(punto basso + linguetta dietro)", "(due linguette in basso)",
        "(punto alto + linguetta dietro)", "(due linguette in alto)" };
    for (int i = 0; i < 5; ++i) {
        m_picture[i] = Text(this, pictures[i], 1592 + i);
        upper->Add(m_picture[i], 0, wxALIGN_CENTRE_VERTICAL | wxALL, 8);
    }
    top->Add(upper, 0);
    m_view.Create(this, top, true);
    SetSizer(top);

    BindSelector(m_view, [this](int n) { m_view.SetDrawingSelector(Panel(), n); });
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyTabs(); });
    OnClick(m_dihedral, [this] { ApplyTabs(); });
    OnText(m_elevationCtrl, [this] { ApplyTabs(); });
    for (wxTextCtrl* t : m_realCtrl)
        OnText(t, [this] { ApplyTabs(); });
}

// Reads the page into the panel, then updates the controls, computes the tabs and draws them, in
// that order: the enabled state goes by the type just stored, and the preview needs the computed
// tabs. Ignored while the guard is up.
void CPannelloTab::ApplyTabs()
{
    if (m_nGuard)
        return;
    CPannello& p = Ribbed();
    // A choice with nothing selected gives -1, which becomes type 0.
    p.TabTipo = std::max(0, m_type->GetSelection());
    p.TabApplicaDiedro = m_dihedral->GetValue() ? 1 : 0;
    m_view.m_nSelector = m_view.ReadSelector();
    p.TabElevazione = Finite(m_elevation.GetValue());
    // The same order as the boxes and as the values in OnSetActive; a change in one of the three
    // has to be made in the others, or the numbers would land in the wrong fields.
    double* values[5] = { &p.TabWidthAnt, &p.TabPosAnt, &p.TabWidthPost, &p.TabPosPost, &p.TabDiedro };
    for (int i = 0; i < 5; ++i)
        *values[i] = Finite(m_real[i].GetValue());
    UpdateTabControls();
    p.ComputeBuildingTabs();
    p.PreviewTabs();
    m_view.Redraw();
}

// TabControlStates decides from the type and the dihedral tick which boxes are open; this method
// only carries that out and shows the picture of the type.
void CPannelloTab::UpdateTabControls()
{
    const CPannello& p = Ribbed();
    const CTabControlStates s = TabControlStates(p.TabTipo, p.TabApplicaDiedro != 0);
    for (int i = 0; i < 5; ++i)
        m_picture[i]->Show(i == p.TabTipo);
    m_elevationCtrl->Enable(s.elevation);
    m_realCtrl[0]->Enable(s.frontWidth);
    m_realCtrl[1]->Enable(s.frontDistance);
    m_realCtrl[2]->Enable(s.rearWidth);
    m_realCtrl[3]->Enable(s.rearDistance);
    m_realCtrl[4]->Enable(s.dihedral);
    m_dihedral->Enable(s.dihedralCheck);
    Layout();
}

void CPannelloTab::OnInitDialog()
{
    // A stored type outside 0 to 4 is shown as the nearest one in the list.
    m_type->SetSelection(std::clamp(Ribbed().TabTipo, 0, 4));
    m_dihedral->SetValue(Ribbed().TabApplicaDiedro != 0);
    UpdateTabControls();
    m_nGuard = 0;
}

// Fills the controls under the guard, so that the text handlers do not store boxes that still hold
// old values, with the lightening holes as the stage beneath. ApplyTabs then runs once outside the
// block, computing and drawing the tabs from the stored values.
bool CPannelloTab::OnSetActive()
{
    CPannello& p = Ribbed();
    {
        CGuard g(m_nGuard);
        wxBusyCursor busy;
        m_view.SetDrawingSelector(p, m_view.m_nSelector);
        m_type->SetSelection(std::clamp(p.TabTipo, 0, 4));
        m_dihedral->SetValue(p.TabApplicaDiedro != 0);
        m_elevation.SetValue(p.TabElevazione);
        // Percentages and the dihedral angle, shown with two decimals; the elevation is a length
        // and is written apart, in the form of the other lengths.
        const double values[5] = { p.TabWidthAnt, p.TabPosAnt, p.TabWidthPost, p.TabPosPost, p.TabDiedro };
        for (int i = 0; i < 5; ++i)
            m_real[i].SetValue(values[i], 2);
        p.ActivatePreviewPage([&p] { p.PreviewLighteningHoles(-1); });
    }
    ApplyTabs();
    return CPanelWizardPage::OnSetActive();
}

} // namespace velmora
