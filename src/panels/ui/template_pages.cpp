/*
 * Builds the wizard pages that set up the hot-wire templates of a foam panel, from ramps and
 * markers to placement, tip corrections and cutting options. A page copies its controls into the
 * shared CPannello_Pol, lets a rule function outside the page limit or derive values where there
 * is one, shows the result and redraws a preview whose sheet belongs to the panel. On activation a
 * page loads its controls from the panel first and only then runs its update, which reads them
 * back. The counter m_nGuard is above zero while code writes controls, so that the change handlers
 * do nothing meanwhile.
 */
#include "panels/ui/template_pages.h"

#include "panels/panel_settings.h"
#include "platform/string_table.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <array>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s); }

// Selector order: upper root, lower root, upper tip, lower tip.
int TemplateOfSelector(int n) { return CPannello_Pol::TemplateItemIndex(n / 2, n % 2 == 0); }

} // namespace

// ---- template preview ------------------------------------------------------------------------------

void CTemplatePreview::Create(wxWindow* page, wxSizer* into)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, wxID_ANY, U8("Seleziona disegno :")), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    const char* names[4]
        = { "Dima superiore radice", "Dima inferiore radice", "Dima superiore estremita'", "Dima inferiore estremita'" };
    // wxRB_GROUP on the first button starts a new group that the other three join, so checking one
    // clears the rest. The index i is the selector number used by Select and ReadSelector.
    for (int i = 0; i < 4; ++i) {
        m_select[i] = new wxRadioButton(
            page, 1510 + i, U8(names[i]), wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        row->Add(m_select[i], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    }
    into->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 4);
    m_preview = new CStaticAnteprima(page, 1490, wxDefaultPosition, wxSize(600, 300));
    into->Add(m_preview, 1, wxEXPAND | wxALL, 4);
}

// Shows one of the panel's four templates. Selector 3, for example, asks TemplateItemIndex for (1,
// false), the lower tip template. The preview keeps a plain pointer into the panel's
// TemplatePreview, so the panel has to outlive the preview's use of it.
void CTemplatePreview::Select(CPannello_Pol& panel, int n)
{
    m_nSelector = n;
    m_select[n]->SetValue(true);
    CSheetItem* item = &panel.TemplatePreview[TemplateOfSelector(n)];
    // A new fit is asked for only when another sheet comes in. Selecting the current one again
    // redraws it with the view as it stands.
    if (m_preview->m_pItem != item) {
        m_preview->m_pItem = item;
        m_preview->m_bFit = true;
    }
    m_preview->Redraw();
}

// Turns the radio buttons back into a selector number. If none is checked yet, the last selector
// passed to Select is returned, so callers get a usable index either way.
int CTemplatePreview::ReadSelector() const
{
    for (int i = 0; i < 4; ++i)
        if (m_select[i]->GetValue())
            return i;
    return m_nSelector;
}

// Used after the geometry has changed. Unlike Select it asks for a fit each time, since the same
// sheet may now have a different extent.
void CTemplatePreview::Redraw()
{
    m_preview->m_bFit = true;
    m_preview->Redraw();
}

// ---- ramps ------------------------------------------------------------------------------------------

CPannelloDimDima2_Pol::CPannelloDimDima2_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TemplateRamps)
{
}

// The cast is unchecked, so this page may only be put in a wizard whose panel really is a
// CPannello_Pol. The Foam methods of the other pages here rely on the same thing.
CPannello_Pol& CPannelloDimDima2_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloDimDima2_Pol::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("radice")));
    grid->Add(new wxStaticText(this, wxID_ANY, U8("estremita'")));
    grid->AddSpacer(0);
    // Root and tip ids of the four rows, in pairs. The run skips 1675 because the trailing edge
    // choice below uses it.
    const int ids[8] = { 1669, 1670, 1671, 1672, 1673, 1674, 1676, 1677 };
    const char* labels[4] = { "Lunghezza rampa bordo d'entrata (LLe) :", "Dima superiore: distanza dal naso (xtle) :",
        "Dima inferiore: distanza dal naso (xble) :", "Lunghezza rampa bordo d'uscita (LTe) :" };
    m_leadingType = new wxChoice(this, 1666, wxDefaultPosition, wxSize(220, -1));
    m_trailingType = new wxChoice(this, 1675, wxDefaultPosition, wxSize(220, -1));
    for (int r = 0; r < 4; ++r) {
        // The ramp type goes on a grid line of its own above its length. The two spacers fill the
        // remaining cells of the four-column grid; without them the following labels would slide
        // into the wrong columns.
        if (r == 0 || r == 3) {
            grid->Add(new wxStaticText(this, wxID_ANY, U8(r == 0 ? "Rampa bordo d'entrata :" : "Rampa bordo d'uscita :")),
                0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(r == 0 ? m_leadingType : m_trailingType);
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        }
        grid->Add(new wxStaticText(this, wxID_ANY, U8(labels[r])), 0, wxALIGN_CENTRE_VERTICAL);
        for (int e = 0; e < 2; ++e) {
            // Box index: two per row, root before tip. Row 2 (xble) at the tip gives 2 * 2 + 1 =
            // 5. WriteBoxes, UpdateEnables and Update all count on this layout.
            const int k = 2 * r + e;
            m_box[k] = new wxTextCtrl(this, ids[k], wxString(), wxDefaultPosition, wxSize(80, -1));
            m_edit[k].Attach(m_box[k]);
            grid->Add(m_box[k]);
        }
        grid->Add(new wxStaticText(this, 1299 + r, unit), 0, wxALIGN_CENTRE_VERTICAL);
    }
    top->Add(grid, 0, wxALL, 4);
    m_view.Create(this, top);
    for (int i = 0; i < 4; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.Select(Foam(), m_view.ReadSelector()); });
    for (wxChoice* c : { m_leadingType, m_trailingType })
        c->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Update(nullptr); });
    for (wxTextCtrl* box : m_box) {
        // The box being typed in is handed to Update, which leaves its text alone while the others
        // are rewritten.
        box->Bind(wxEVT_TEXT, [this, box](wxCommandEvent&) { Update(box); });
        // Once the typing is over the box shows what was kept.
        box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& ev) {
            WriteBoxes(nullptr);
            // Focus events have to be skipped, or wxWidgets does not carry out the control's own
            // focus handling.
            ev.Skip();
        });
    }
    SetSizer(top);
}

// The choices must have their entries before WriteBoxes selects one by index. The leading edge
// gets two types, 0 and 1, and the trailing edge a third, 2.
void CPannelloDimDima2_Pol::OnInitDialog()
{
    for (int id : { 62859, 62860 }) {
        m_leadingType->Append(U8(LoadString(id)));
        m_trailingType->Append(U8(LoadString(id)));
    }
    m_trailingType->Append(U8(LoadString(62861)));
    WriteBoxes(nullptr);
    UpdateEnables();
}

// Shows the panel's ramp values in the controls, except in the box given. Rewriting the box under
// the caret would replace half-typed text, such as "1." on the way to "1.5". With nullptr all
// eight are written. The guard is raised here, so callers need not do it.
void CPannelloDimDima2_Pol::WriteBoxes(wxTextCtrl* except)
{
    ++m_nGuard;
    const CRampValues v = ReadRampValues(Foam());
    // Same order as m_box: leading length, upper start, lower start, trailing length, each root
    // then tip.
    const double values[8] = { v.leadingLength[0], v.leadingLength[1], v.upperStart[0], v.upperStart[1],
        v.lowerStart[0], v.lowerStart[1], v.trailingLength[0], v.trailingLength[1] };
    for (int k = 0; k < 8; ++k)
        if (m_box[k] != except)
            m_edit[k].SetValue(values[k]);
    m_leadingType->SetSelection(v.leadingType);
    m_trailingType->SetSelection(v.trailingType);
    --m_nGuard;
}

// Planform type 0 leaves everything open. For the others the two ramp types and boxes 2 to 5, the
// distances from the nose, are locked, while the lengths in boxes 0, 1, 6 and 7 stay editable.
void CPannelloDimDima2_Pol::UpdateEnables()
{
    const bool straight = Foam().TipoPianta == 0;
    m_leadingType->Enable(straight);
    m_trailingType->Enable(straight);
    for (int k = 2; k < 6; ++k)
        m_box[k]->Enable(straight);
}

// Takes all controls into the panel after any change, then shows what the panel kept and rebuilds
// the preview. `typed` is the box the user is in, or nullptr when the change came from elsewhere.
void CPannelloDimDima2_Pol::Update(wxTextCtrl* typed)
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CRampValues v;
    // GetSelection returns wxNOT_FOUND, which is -1, when nothing is selected; that is taken as
    // type 0.
    v.leadingType = std::max(0, m_leadingType->GetSelection());
    v.trailingType = std::max(0, m_trailingType->GetSelection());
    for (int e = 0; e < 2; ++e) {
        v.leadingLength[e] = m_edit[e].GetValue();
        v.upperStart[e] = m_edit[2 + e].GetValue();
        v.lowerStart[e] = m_edit[4 + e].GetValue();
        v.trailingLength[e] = m_edit[6 + e].GetValue();
    }
    ApplyRampValues(Foam(), v);
    // Has to follow ApplyRampValues, because the boxes are filled from the panel and not from `v`.
    WriteBoxes(typed);
    // The templates are rebuilt in the panel before the redraw, as the preview only points at the
    // panel's sheet.
    Foam().PreviewTemplates();
    m_view.Redraw();
    UpdateEnables();
}

// Loads the page from the panel each time it is shown. The boxes must be written before Update,
// which copies them into the panel: text left from an earlier visit would otherwise overwrite
// values changed on another page.
bool CPannelloDimDima2_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    ++m_nGuard;
    m_view.Select(p, m_view.m_nSelector);
    // The type choices are locked for these planforms, so a type chosen earlier for planform 0 is
    // put back to 0 here; the user could not change it on this page.
    if (p.TipoPianta != 0)
        p.RampaLETipo = p.RampaTETipo = 0;
    --m_nGuard;
    WriteBoxes(nullptr);
    // Only the marker is changed here, since the Update that follows builds the template preview
    // anyway.
    if (p.m_nPreviewMode == -1)
        p.m_nPreviewMode = 0;
    Update(nullptr);
    return CPanelWizardPage::OnSetActive();
}

// ---- markers and fixing holes ------------------------------------------------------------------------

CPannelloDimDima3_Pol::CPannelloDimDima3_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TemplateMarkers)
{
}

CPannello_Pol& CPannelloDimDima3_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloDimDima3_Pol::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* markers = new wxBoxSizer(wxHORIZONTAL);
    m_markers = new wxCheckBox(this, 1670, U8("Applica"));
    m_count = new wxTextCtrl(this, 1671, wxString(), wxDefaultPosition, wxSize(60, -1));
    markers->Add(m_markers, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    markers->Add(m_count, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    markers->Add(new wxStaticText(this, wxID_ANY, U8("marcatori stazioni di taglio")), 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(markers, 0, wxALL, 4);
    m_name = new wxCheckBox(this, 1682, U8("Scrivi nome pannello su dima"));
    top->Add(m_name, 0, wxALL, 4);
    auto* grid = new wxFlexGridSizer(5, 4, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Fori fissaggio :")));
    for (const char* h : { "diametro", "x", "y" })
        grid->Add(new wxStaticText(this, wxID_ANY, U8(h)));
    grid->AddSpacer(0);
    const int checkIds[2] = { 1672, 1681 };
    // Diameter, x and y of the root hole, then of the tip hole. The root has the even ids and the
    // tip the odd ones, so the ids cannot be counted up from the box index.
    const int boxIds[6] = { 1674, 1676, 1678, 1673, 1675, 1677 };
    for (int e = 0; e < 2; ++e) {
        m_holes[e] = new wxCheckBox(this, checkIds[e], U8(e == 0 ? "radice" : "estremita'"));
        grid->Add(m_holes[e], 0, wxALIGN_CENTRE_VERTICAL);
        // Three boxes per end: 0 to 2 for the root and 3 to 5 for the tip. UpdateEnables gets the
        // end back as k / 3.
        for (int k = 3 * e; k < 3 * e + 3; ++k) {
            m_hole[k] = new wxTextCtrl(this, boxIds[k], wxString(), wxDefaultPosition, wxSize(80, -1));
            m_holeEdit[k].Attach(m_hole[k]);
            grid->Add(m_hole[k]);
        }
        grid->Add(new wxStaticText(this, 1299 + e, unit), 0, wxALIGN_CENTRE_VERTICAL);
    }
    top->Add(grid, 0, wxALL, 4);
    m_view.Create(this, top);
    for (int i = 0; i < 4; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.Select(Foam(), m_view.ReadSelector()); });
    for (wxCheckBox* c : { m_markers, m_name, m_holes[0], m_holes[1] })
        c->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Update(); });
    m_count->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
    for (wxTextCtrl* box : m_hole)
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
    SetSizer(top);
}

// The count follows the marker check, and each set of three hole boxes follows the check of its
// own end: box 4, the tip's x, follows m_holes[1].
void CPannelloDimDima3_Pol::UpdateEnables()
{
    m_count->Enable(m_markers->GetValue());
    for (int k = 0; k < 6; ++k)
        m_hole[k]->Enable(m_holes[k / 3]->GetValue());
}

// Copies every control into the panel and redraws the marker stage. The hole sizes are stored even
// for an end whose check is off, so switching a hole off and on again keeps its numbers.
void CPannelloDimDima3_Pol::Update()
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannello_Pol& p = Foam();
    p.ApplicaMarcatori = m_markers->GetValue() ? 1 : 0;
    p.ApplicaNome = m_name->GetValue() ? 1 : 0;
    long count = 0;
    // Text that is not a whole number, including an empty box, leaves the previous count in the
    // panel. Numbers outside 0 to kMaxMarkers are brought to the nearer limit, so -3 becomes 0.
    if (m_count->GetValue().ToLong(&count))
        p.NumMarcatori = static_cast<int>(std::clamp(count, 0L, static_cast<long>(CPannelloBase::kMaxMarkers)));
    for (int e = 0; e < 2; ++e) {
        p.ApplicaForiFiss[e] = m_holes[e]->GetValue() ? 1 : 0;
        p.DiamForiFiss[e] = m_holeEdit[3 * e].GetValue();
        p.XForiFiss[e] = m_holeEdit[3 * e + 1].GetValue();
        p.YForiFiss[e] = m_holeEdit[3 * e + 2].GetValue();
    }
    PreviewMarkerStage(p);
    m_view.Redraw();
    UpdateEnables();
}

// Loads the controls with the guard raised. Update reads all of them at once, so one change event
// halfway through would store controls not yet loaded over the panel's values.
bool CPannelloDimDima3_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    ++m_nGuard;
    m_view.Select(p, m_view.m_nSelector);
    m_markers->SetValue(p.ApplicaMarcatori != 0);
    m_name->SetValue(p.ApplicaNome != 0);
    // ChangeValue sets the text without sending wxEVT_TEXT, unlike SetValue.
    m_count->ChangeValue(wxString::Format("%d", p.NumMarcatori));
    for (int e = 0; e < 2; ++e) {
        m_holes[e]->SetValue(p.ApplicaForiFiss[e] != 0);
        m_holeEdit[3 * e].SetValue(p.DiamForiFiss[e]);
        m_holeEdit[3 * e + 1].SetValue(p.XForiFiss[e]);
        m_holeEdit[3 * e + 2].SetValue(p.YForiFiss[e]);
    }
    // At -1 the templates are built here, because the bases saved next are taken from them. The
    // other order would save bases from before the build.
    if (p.m_nPreviewMode == -1) {
        p.PreviewTemplates();
        p.m_nPreviewMode = 0;
    }
    // The templates as the pages before left them are what every change starts again from.
    SaveTemplateBases(p);
    // The guard has to be back at zero before Update, which otherwise returns at once and leaves
    // the preview without the marker stage.
    --m_nGuard;
    Update();
    return CPanelWizardPage::OnSetActive();
}

// ---- template type ------------------------------------------------------------------------------

namespace {

// A cambered section of 15 % thickness across `chord` pixels from `x0`, its chord line at `y0`:
// the upper (upper true) or the lower surface, leading edge first.
std::vector<wxPoint> SectionSurface(int x0, int y0, int chord, bool upper)
{
    // Gives 41 points from x = 0 to x = 1. With t squared the first step is 1/1600 of the chord,
    // and the middle point, i = 20, lies at a quarter of it.
    std::vector<wxPoint> points;
    for (int i = 0; i <= 40; ++i) {
        const double t = static_cast<double>(i) / 40.0;
        const double x = t * t; // closer at the nose, where the outline turns
        // The NACA four-digit thickness formula; 0.75 is 5 times the thickness of 0.15. At x = 1
        // the bracket leaves 0.0021, so the trailing edge is open by less than a pixel at the
        // chords drawn here.
        const double half = 0.75
            * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1015 * x * x * x * x);
        // Two parabolas that meet at 40 % of the chord with a camber of about 2 %: 0.125 * 0.16 =
        // 0.02 in front and 0.0555 * 0.36 = 0.01998 behind.
        const double camber = x < 0.4 ? 0.125 * (0.8 * x - x * x) : 0.0555 * (0.2 + 0.8 * x - x * x);
        // The half thickness is added straight up or down instead of square to the camber line,
        // which is close enough for a small picture.
        const double y = camber + (upper ? half : -half);
        // Screen y grows downwards, so the height is subtracted. For x0 12, y0 80 and chord 140,
        // the upper point at x = 0.25 has y of about 0.091 and lands on pixel (47, 67).
        points.emplace_back(x0 + static_cast<int>(std::lround(x * chord)), y0 - static_cast<int>(std::lround(y * chord)));
    }
    return points;
}

// The points moved by dy pixels.
std::vector<wxPoint> Shifted(std::vector<wxPoint> points, int dy)
{
    // The vector came in by value, so the caller's points stay where they were. A positive dy
    // moves the points down the screen.
    for (wxPoint& q : points)
        q.y += dy;
    return points;
}

// A template plate between a surface and a straight base at `baseY`.
void DrawPlate(wxDC& dc, const std::vector<wxPoint>& surface, int baseY)
{
    // The surface runs from leading to trailing edge, so the base corner under the trailing end
    // must come first and the leading one second; swapped, the outline would cross itself.
    // DrawPolygon closes the last side. The base may also lie above the surface, as for the
    // hanging plate of type 1.
    std::vector<wxPoint> plate(surface);
    plate.emplace_back(surface.back().x, baseY);
    plate.emplace_back(surface.front().x, baseY);
    dc.SetPen(wxPen(wxColour(0, 0, 120), 1));
    dc.SetBrush(wxBrush(wxColour(170, 190, 225)));
    dc.DrawPolygon(static_cast<int>(plate.size()), plate.data());
}

// The section the wire cuts, dashed.
void DrawSection(wxDC& dc, int x0, int y0, int chord)
{
    dc.SetPen(wxPen(wxColour(150, 90, 0), 1, wxPENSTYLE_SHORT_DASH));
    for (bool upper : { true, false }) {
        const std::vector<wxPoint> s = SectionSurface(x0, y0, chord, upper);
        dc.DrawLines(static_cast<int>(s.size()), s.data());
    }
}

// The table or beam a template rests on: a bar with hatching on its far side.
void DrawBase(wxDC& dc, int x0, int x1, int y, int away)
{
    dc.SetPen(wxPen(wxColour(60, 60, 60), 2));
    dc.DrawLine(x0, y, x1, y);
    dc.SetPen(wxPen(wxColour(120, 120, 120), 1));
    // Slanted strokes 6 pixels wide at 8 pixel steps. `away` is 1 to hatch below the line and -1
    // to hatch above it. From 4 to 316 the last stroke starts at 308 and ends at 314, within the
    // bar.
    for (int x = x0; x < x1; x += 8)
        dc.DrawLine(x, y, x + 6, y + away * 6);
}

void DrawCaption(wxDC& dc, const char* text, int x, int y)
{
    dc.SetTextForeground(wxColour(0, 0, 0));
    dc.DrawText(U8(text), x, y);
}

// The two ways of laying the templates, as small side views across the chord: type 0 both plates
// standing on the base below, side by side; type 1 the upper plate hanging from a base above the
// block and the lower one standing on the base below it.
wxWindow* TemplateTypePicture(wxWindow* parent, int id, int type)
{
    auto* p = new wxPanel(parent, id, wxDefaultPosition, wxSize(320, 170), wxBORDER_SIMPLE);
    p->SetBackgroundColour(*wxWHITE);
    // The picture is drawn afresh at each paint event. The handler is bound to the panel it
    // captures, so it goes away together with it; the panel itself is destroyed by its parent
    // window.
    p->Bind(wxEVT_PAINT, [p, type](wxPaintEvent&) {
        wxPaintDC dc(p);
        wxFont font = p->GetFont();
        // Captions are two points smaller than the panel's font, but never below 6 points.
        font.SetPointSize(std::max(6, font.GetPointSize() - 2));
        dc.SetFont(font);
        if (type == 0) {
            const int base = 140;
            // Each plate's upper edge is its surface; the other surface dashed shows which.
            DrawPlate(dc, SectionSurface(12, 80, 140, true), base);
            DrawSection(dc, 12, 80, 140);
            DrawPlate(dc, SectionSurface(168, 80, 140, false), base);
            DrawSection(dc, 168, 80, 140);
            DrawBase(dc, 4, 316, base, 1);
            DrawCaption(dc, "dima superiore", 30, 150);
            DrawCaption(dc, "dima inferiore", 190, 150);
        } else {
            const int top = 20, bottom = 142, chordY = 84;
            const int x0 = 50, chord = 220;
            // The foam block between the two bases, the plates apart from the section it holds.
            dc.SetPen(wxPen(wxColour(150, 130, 40), 1));
            dc.SetBrush(wxBrush(wxColour(250, 242, 200)));
            // The block reaches 30 pixels beyond the section at both ends and keeps 30 pixels from
            // both bases: x 20 to 300 and y 50 to 112.
            dc.DrawRectangle(x0 - 30, top + 30, chord + 60, bottom - top - 60);
            // Each plate is moved 14 pixels away from the section, the upper one up and the lower
            // one down, so that the dashed outline stays visible between them.
            DrawPlate(dc, Shifted(SectionSurface(x0, chordY, chord, true), -14), top);
            DrawPlate(dc, Shifted(SectionSurface(x0, chordY, chord, false), 14), bottom);
            DrawSection(dc, x0, chordY, chord);
            DrawBase(dc, 4, 316, top, -1);
            DrawBase(dc, 4, 316, bottom, 1);
            DrawCaption(dc, "dima superiore", 120, 2);
            DrawCaption(dc, "dima inferiore", 120, 152);
        }
    });
    return p;
}

} // namespace

CPannelloTipoDima_Pol::CPannelloTipoDima_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TemplateType)
{
}

CPannello_Pol& CPannelloTipoDima_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloTipoDima_Pol::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* choice = new wxBoxSizer(wxVERTICAL);
    m_type[0] = new wxRadioButton(this, 1650, U8("1) Entrambe con base di appoggio inferiore"), wxDefaultPosition,
        wxDefaultSize, wxRB_GROUP);
    m_type[1] = new wxRadioButton(this, 1651, U8("2) Base di appoggio sopra e sotto"));
    choice->Add(m_type[0], 0, wxALL, 4);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(m_type[1], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    m_warning = new wxStaticText(this, 1703, U8("<- Opzione sconsigliata causa angoli incidenza non nulli !"));
    m_warning->SetForegroundColour(wxColour(200, 0, 0));
    second->Add(m_warning, 0, wxALIGN_CENTRE_VERTICAL);
    choice->Add(second, 0, wxALL, 4);
    // Both pictures are put in the same column, picture t for type t. UpdatePictures later leaves
    // only one of them shown.
    for (int t = 0; t < 2; ++t) {
        m_picture[t] = TemplateTypePicture(this, 1654 + t, t);
        choice->Add(m_picture[t], 0, wxALL, 4);
    }
    upper->Add(choice, 0, wxALL, 4);
    m_advice = new wxTextCtrl(this, 1021, wxString(), wxDefaultPosition, wxSize(320, 170),
        wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    upper->Add(m_advice, 1, wxEXPAND | wxALL, 4);
    top->Add(upper, 0, wxEXPAND);
    m_view.Create(this, top, true);
    for (wxRadioButton* r : m_type)
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            // ReadType does not look at the guard itself, because OnSetActive calls it directly,
            // so the check is made here.
            if (m_nGuard == 0)
                ReadType();
        });
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.SetDrawingSelector(Panel(), m_view.ReadSelector()); });
    SetSizer(top);
}

void CPannelloTipoDima_Pol::OnInitDialog()
{
    m_advice->ChangeValue(U8(TemplateAdviceText()));
}

// The second button decides: checked gives type 1, anything else type 0.
void CPannelloTipoDima_Pol::ReadType()
{
    Foam().DimaTipo = m_type[1]->GetValue() ? 1 : 0;
    UpdatePictures();
}

// Shows the picture of the current type and the warning when IncidenceWarningShown asks for it. A
// DimaTipo other than 1 counts as 0. Hidden windows take no room in a sizer, so Layout is needed
// to close up the column after the switch.
void CPannelloTipoDima_Pol::UpdatePictures()
{
    const int type = Foam().DimaTipo == 1 ? 1 : 0;
    m_picture[0]->Show(type == 0);
    m_picture[1]->Show(type == 1);
    m_warning->Show(IncidenceWarningShown(Foam()));
    Layout();
}

// Selects the drawing and the type button, then has the panel bring its preview stage up to date.
// ReadType stores the button's type back, so a DimaTipo other than 0 or 1 becomes 0 in the panel.
bool CPannelloTipoDima_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    {
        ++m_nGuard;
        wxBusyCursor busy;
        m_view.SetDrawingSelector(p, m_view.m_nSelector);
        m_type[p.DimaTipo == 1 ? 1 : 0]->SetValue(true);
        // The hole stage, rebuilt after a step back, carries the planform's spar lines with it.
        p.ActivatePreviewPage([&p] { p.PreviewLighteningHoles(-1); });
        --m_nGuard;
        ReadType();
    }
    // The drawing was selected before the preview stage was activated, so it is drawn again with
    // what that stage produced.
    m_view.Redraw();
    return CPanelWizardPage::OnSetActive();
}

// ---- templates against the block ------------------------------------------------------------------

CPannelloDimDima_Pol::CPannelloDimDima_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TemplatePlacement)
{
}

CPannello_Pol& CPannelloDimDima_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloDimDima_Pol::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    const int ids[5] = { 1233, 1658, 1659, 1660, 1661 };
    const char* labels[5] = { "Spessore blocco polistirolo  ( T ) :", "Altezza pannello alla radice  ( H ) :",
        "Altezza pannello all'estremita'  ( H ) :", "Distanza dima - blocco polistirolo  ( D ) radice :",
        "Distanza dima - blocco polistirolo  ( D ) estremita' :" };
    // Typing H shows its section, D the planform with the templates beside it.
    const int previews[5] = { -1, 1, 2, 0, 0 };
    for (int k = 0; k < 5; ++k) {
        m_box[k] = new wxTextCtrl(this, ids[k], wxString(), wxDefaultPosition, wxSize(90, -1));
        m_edit[k].Attach(m_box[k]);
        grid->Add(new wxStaticText(this, wxID_ANY, U8(labels[k])), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(m_box[k]);
        grid->Add(new wxStaticText(this, 1299 + k, unit), 0, wxALIGN_CENTRE_VERTICAL);
        // The handler runs long after this loop, so it captures copies of the box pointer and the
        // drawing number, not the loop's variables.
        wxTextCtrl* box = m_box[k];
        const int preview = previews[k];
        box->Bind(wxEVT_TEXT, [this, box, preview](wxCommandEvent&) {
            // Update has the same check, but without this one a box written by code would already
            // have switched the drawing.
            if (m_nGuard > 0)
                return;
            // The block thickness has -1 and leaves the user's chosen drawing in place.
            if (preview >= 0)
                m_view.SetDrawingSelector(Panel(), preview);
            Update(box);
        });
    }
    m_nose = new wxTextCtrl(this, 1680, wxString(), wxDefaultPosition, wxSize(90, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, U8("Numero dime controllo naso :")), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(m_nose);
    grid->AddSpacer(0);
    m_nose->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(m_nose); });
    top->Add(grid, 0, wxALL, 4);
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.SetDrawingSelector(Panel(), m_view.ReadSelector()); });
    SetSizer(top);
}

// Shows the five lengths and the nose template count as the panel holds them, leaving out the box
// being typed in.
void CPannelloDimDima_Pol::WriteBoxes(wxTextCtrl* except)
{
    ++m_nGuard;
    const CPannello_Pol& p = Foam();
    const double values[5] = { p.DimaT, p.DimaH[0], p.DimaH[1], p.DimaD[0], p.DimaD[1] };
    for (int k = 0; k < 5; ++k)
        if (m_box[k] != except)
            m_edit[k].SetValue(values[k]);
    if (m_nose != except)
        m_nose->ChangeValue(wxString::Format("%d", p.NumDimeNaso));
    --m_nGuard;
}

// Hands all the placement values to ApplyFoamPlacement together, shows what came out of it, and
// then draws the planform with its templates and the block at both ends. The redraw comes last,
// when the panel's drawings are complete.
void CPannelloDimDima_Pol::Update(wxTextCtrl* typed)
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannello_Pol& p = Foam();
    const double h[2] = { m_edit[1].GetValue(), m_edit[2].GetValue() };
    const double d[2] = { m_edit[3].GetValue(), m_edit[4].GetValue() };
    long nose = 0;
    // An empty box or a lone minus sign counts as 0 here, whereas the marker count on its page
    // keeps its old value.
    if (!m_nose->GetValue().ToLong(&nose))
        nose = 0;
    // The clamp keeps the cast to int in range. It lets -1 through, so ApplyFoamPlacement can
    // receive a negative count.
    ApplyFoamPlacement(p, m_edit[0].GetValue(), h, d, static_cast<int>(std::clamp(nose, -1L, 100000L)));
    WriteBoxes(typed);
    p.DrawPlanformTemplates(nullptr);
    CContour prototype;
    prototype.m_nColor = 0x800000; // dark blue, as 0xBBGGRR
    prototype.m_dWidth = 1.0;
    for (int e : { 0, 1 })
        p.DrawTemplateBlock(p.RibDrawing[e], prototype, e, 1);
    m_view.Redraw();
}

// Writes the boxes before Update reads them, and has the preview stage in place before Update
// draws templates and blocks onto it.
bool CPannelloDimDima_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    ++m_nGuard;
    m_view.SetDrawingSelector(p, m_view.m_nSelector);
    WriteBoxes(nullptr);
    p.ActivatePreviewPage([&p] { p.PreviewLighteningHoles(-1); });
    // Done once per activation and not in Update, which runs at each keystroke and would turn the
    // sections again each time.
    TurnSectionsByIncidence(p);
    --m_nGuard;
    Update(nullptr);
    // The page opens on the root section, whatever drawing was selected on the last visit.
    m_view.SetDrawingSelector(p, 1);
    return CPanelWizardPage::OnSetActive();
}

// Nothing is read from the controls here: Update has put each edit into the panel as it was made,
// and the templates are built from there.
bool CPannelloDimDima_Pol::OnWizardNext()
{
    wxBusyCursor busy;
    BuildTemplatesForNext(Foam(), CDialOpzioniFiloCaldo());
    return true;
}

// ---- elliptical tip corrections ------------------------------------------------------------------

namespace {

// The panel's flag and its front and back lengths, in the page's order.
struct CorrectionSlot {
    // Points at the panel's own flag, so writing through a slot changes the panel directly.
    int* apply;
    // Two values: [0] is the front length and [1] the back one.
    double* lengths;
};

// Upper leading, upper trailing, lower leading and lower trailing edge, which is the order of
// m_apply. The slots hold addresses inside `p` and must not be kept longer than the panel.
std::array<CorrectionSlot, 4> CorrectionSlots(CPannello_Pol& p)
{
    return { { { &p.CorrApplicaLESup, p.CorrLESup }, { &p.CorrApplicaTESup, p.CorrTESup },
        { &p.CorrApplicaLEInf, p.CorrLEInf }, { &p.CorrApplicaTEInf, p.CorrTEInf } } };
}

} // namespace

CPannelloCorrezioni_Pol::CPannelloCorrezioni_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::Corrections)
{
    // Selectors 2 and 3 are the tip templates; the page starts on the upper one.
    m_view.m_nSelector = 2;
}

CPannello_Pol& CPannelloCorrezioni_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloCorrezioni_Pol::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    const char* titles[2] = { " Dima superiore estermita' :  ", " Dima inferiore estermita' :  " };
    const char* checks[4] = { "Applica correzione Bordo Entrata superiore :", "Applica correzione Bordo Uscita superiore :",
        "Applica correzione Bordo Entrata inferiore :", "Applica correzione Bordo Uscita inferiore :" };
    const int checkIds[4] = { 1735, 1738, 1741, 1744 };
    for (int g = 0; g < 2; ++g) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, U8(titles[g]));
        wxWindow* box = group->GetStaticBox();
        for (int c = 2 * g; c < 2 * g + 2; ++c) {
            m_apply[c] = new wxCheckBox(box, checkIds[c], U8(checks[c]));
            group->Add(m_apply[c], 0, wxALL, 4);
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            for (int f = 0; f < 2; ++f) {
                // Two lengths per correction, front then back: the lower trailing edge, c = 3, has
                // boxes 6 and 7. Their ids follow the check's own, so 1735 is followed by 1736 and
                // 1737.
                const int k = 2 * c + f;
                m_box[k] = new wxTextCtrl(box, checkIds[c] + 1 + f, wxString(), wxDefaultPosition, wxSize(80, -1));
                m_edit[k].Attach(m_box[k]);
                row->Add(new wxStaticText(box, wxID_ANY, U8(f == 0 ? "davanti = " : "dietro = ")), 0,
                    wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
                row->Add(m_box[k], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
                row->Add(new wxStaticText(box, 1747 + k, unit), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 12);
            }
            group->Add(row, 0, wxLEFT | wxBOTTOM, 8);
            // A check only opens or locks its two boxes. The panel takes the corrections with the
            // Apply button, on activation and on Next, not while the user is editing.
            m_apply[c]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateCorrectionControls(); });
        }
        groups->Add(group, 1, wxEXPAND | wxALL, 4);
    }
    top->Add(groups, 0, wxEXPAND);
    auto* apply = new wxButton(this, 1026, U8("&Applica"));
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ApplyCorrections();
        m_view.Select(Foam(), m_view.ReadSelector());
    });
    top->Add(apply, 0, wxALL, 4);
    m_view.Create(this, top);
    for (int i = 0; i < 4; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.Select(Foam(), m_view.ReadSelector()); });
    SetSizer(top);
}

void CPannelloCorrezioni_Pol::OnInitDialog()
{
    ShowCorrectionValues();
    UpdateCorrectionControls();
}

// No guard is needed for these writes, since the length boxes have no text handler on this page.
void CPannelloCorrezioni_Pol::ShowCorrectionValues()
{
    const auto slots = CorrectionSlots(Foam());
    for (int c = 0; c < 4; ++c) {
        m_apply[c]->SetValue(*slots[c].apply != 0);
        m_edit[2 * c].SetValue(slots[c].lengths[0]);
        m_edit[2 * c + 1].SetValue(slots[c].lengths[1]);
    }
}

// Boxes 2c and 2c + 1 belong to check c, hence k / 2.
void CPannelloCorrezioni_Pol::UpdateCorrectionControls()
{
    for (int k = 0; k < 8; ++k)
        m_box[k]->Enable(m_apply[k / 2]->GetValue());
}

// Stores flags and lengths through the slots, has them limited, and shows them again before the
// preview is made, so boxes and drawing agree on the limited values.
void CPannelloCorrezioni_Pol::ApplyCorrections()
{
    if (m_nGuard > 0)
        return;
    wxBusyCursor busy;
    CPannello_Pol& p = Foam();
    const auto slots = CorrectionSlots(p);
    for (int c = 0; c < 4; ++c) {
        *slots[c].apply = m_apply[c]->GetValue() ? 1 : 0;
        slots[c].lengths[0] = m_edit[2 * c].GetValue();
        slots[c].lengths[1] = m_edit[2 * c + 1].GetValue();
    }
    LimitCorrections(p);
    ShowCorrectionValues();
    PreviewCorrections(p);
    m_view.Redraw();
    UpdateCorrectionControls();
}

bool CPannelloCorrezioni_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    // The page is about the tip: it always opens on a tip template.
    if (m_view.m_nSelector < 2)
        m_view.m_nSelector = 2;
    ++m_nGuard;
    m_view.Select(p, m_view.m_nSelector);
    ShowCorrectionValues();
    if (p.m_nPreviewMode == -1)
        p.m_nPreviewMode = 0;
    --m_nGuard;
    // Comes after ShowCorrectionValues, since it reads the controls back into the panel, and after
    // the guard is lowered, as it would otherwise return without drawing.
    ApplyCorrections();
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloCorrezioni_Pol::OnWizardNext()
{
    CPanelWizardPage::OnWizardNext();
    // Takes in lengths typed since the last press of the Apply button, which would otherwise be
    // lost on leaving.
    ApplyCorrections();
    return true;
}

// ---- template options ----------------------------------------------------------------------------

CPannelloDimaOpzioni_Pol::CPannelloDimaOpzioni_Pol(CPanelWizard& sheet) : CPanelWizardPage(sheet, WizardPage::TemplateOptions)
{
}

CPannello_Pol& CPannelloDimaOpzioni_Pol::Foam() { return static_cast<CPannello_Pol&>(Panel()); }

void CPannelloDimaOpzioni_Pol::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_holeEntry = new wxCheckBox(this, 1696, U8("Applica taglio di entrata per gli alleggerimenti"));
    m_sparEntry = new wxCheckBox(this, 1697, U8("Applica taglio di entrata per i longheroni"));
    m_doubleEntry = new wxCheckBox(this, 1701, U8("Doppio taglio di entrata per i longheroni di superficie"));
    for (wxCheckBox* c : { m_holeEntry, m_sparEntry, m_doubleEntry })
        top->Add(c, 0, wxALL, 4);
    const char* rampLabels[2] = { "Lunghezza rampa di entrata sopra :", "Lunghezza rampa di entrata sotto :" };
    for (int i = 0; i < 2; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_ramp[i] = new wxTextCtrl(this, 1698 + i, wxString(), wxDefaultPosition, wxSize(80, -1));
        m_rampEdit[i].Attach(m_ramp[i]);
        row->Add(new wxStaticText(this, wxID_ANY, U8(rampLabels[i])), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        row->Add(m_ramp[i], 0, wxRIGHT, 4);
        row->Add(new wxStaticText(this, 1299 + i, unit), 0, wxALIGN_CENTRE_VERTICAL);
        top->Add(row, 0, wxALL, 4);
        m_ramp[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
    }
    auto* holes = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Alleggerimenti : "));
    wxWindow* hb = holes->GetStaticBox();
    m_wire[0] = new wxRadioButton(hb, 1649, U8("Entrata filo caldo dall'alto"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_wire[1] = new wxRadioButton(hb, 1650, U8("Entrata filo caldo dal basso"));
    m_zone = new wxChoice(hb, 1700, wxDefaultPosition, wxSize(320, -1));
    // The casts give the list a single element type; without them it could not be deduced from a
    // mix of radio buttons and a choice.
    for (wxWindow* w : { static_cast<wxWindow*>(m_wire[0]), static_cast<wxWindow*>(m_wire[1]), static_cast<wxWindow*>(m_zone) })
        holes->Add(w, 0, wxALL, 4);
    top->Add(holes, 0, wxEXPAND | wxALL, 4);
    auto* groups = new wxStaticBoxSizer(
        wxVERTICAL, this, U8(" Opzioni creazione dime per Alleggerimenti e Longheroni : "));
    wxWindow* gb = groups->GetStaticBox();
    m_groupAll = new wxCheckBox(gb, 1702, U8("Raggruppa gli Alleggerimenti e tutti i Longheroni su un'unica dima"));
    m_groupSpars = new wxCheckBox(gb, 1703, U8("Raggruppa tutti i Longheroni su un'unica dima"));
    groups->Add(m_groupAll, 0, wxALL, 4);
    groups->Add(m_groupSpars, 0, wxALL, 4);
    top->Add(groups, 0, wxEXPAND | wxALL, 4);
    for (wxCheckBox* c : { m_holeEntry, m_sparEntry, m_doubleEntry, m_groupAll, m_groupSpars })
        c->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Update(); });
    for (wxRadioButton* r : m_wire)
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Update(); });
    m_zone->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Update(); });
    m_view.Create(this, top);
    for (int i = 0; i < 4; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.Select(Foam(), m_view.ReadSelector()); });
    SetSizer(top);
}

// Three zones, matching the limits 0 to 2 that WriteControls puts on the selection.
void CPannelloDimaOpzioni_Pol::OnInitDialog()
{
    for (int id : { 62871, 62872, 62873 })
        m_zone->Append(U8(LoadString(id)));
}

// Loads all the option controls from the panel under its own guard, so Update does not run on a
// half-loaded page.
void CPannelloDimaOpzioni_Pol::WriteControls()
{
    ++m_nGuard;
    const CPannello_Pol& p = Foam();
    m_holeEntry->SetValue(p.ApplicaEntraAllegg != 0);
    m_sparEntry->SetValue(p.ApplicaEntraSpars != 0);
    m_doubleEntry->SetValue(p.ApplicaEntraSparsDoppio != 0);
    m_rampEdit[0].SetValue(p.LenRampaEntraSup);
    m_rampEdit[1].SetValue(p.LenRampaEntraInf);
    m_wire[p.Alleggerimenti.TipoEntrataFiloCaldo != 0 ? 1 : 0]->SetValue(true);
    // A stored zone outside the list is shown as the nearest entry; 5, for example, selects entry
    // 2.
    m_zone->SetSelection(std::clamp(p.Alleggerimenti.ZonaEntrataFiloCaldo, 0, 2));
    m_groupAll->SetValue(p.RaggruppaAlleggSpars != 0);
    m_groupSpars->SetValue(p.RaggruppaSpars != 0);
    --m_nGuard;
}

// TemplateOptionEnables decides from the panel's values, not from the controls, so the options
// must be stored before this is called. The double entry and the group-all checks are not switched
// here.
void CPannelloDimaOpzioni_Pol::UpdateEnables()
{
    const CTemplateOptionEnables e = TemplateOptionEnables(Foam());
    m_sparEntry->Enable(e.sparEntry);
    m_holeEntry->Enable(e.holeEntry);
    m_groupSpars->Enable(e.groupSpars);
    for (wxWindow* w : { static_cast<wxWindow*>(m_wire[0]), static_cast<wxWindow*>(m_wire[1]), static_cast<wxWindow*>(m_zone) })
        w->Enable(e.holeWire);
    for (wxTextCtrl* r : m_ramp)
        r->Enable(e.rampLengths);
}

// Stores every option, lets ApplyTemplateOptions settle those that depend on each other, and then
// sets the enables from the settled panel.
void CPannelloDimaOpzioni_Pol::Update()
{
    if (m_nGuard > 0)
        return;
    CPannello_Pol& p = Foam();
    p.ApplicaEntraAllegg = m_holeEntry->GetValue() ? 1 : 0;
    p.ApplicaEntraSpars = m_sparEntry->GetValue() ? 1 : 0;
    p.ApplicaEntraSparsDoppio = m_doubleEntry->GetValue() ? 1 : 0;
    p.LenRampaEntraSup = m_rampEdit[0].GetValue();
    p.LenRampaEntraInf = m_rampEdit[1].GetValue();
    p.Alleggerimenti.TipoEntrataFiloCaldo = m_wire[1]->GetValue() ? 1 : 0;
    p.Alleggerimenti.ZonaEntrataFiloCaldo = std::max(0, m_zone->GetSelection());
    p.RaggruppaAlleggSpars = m_groupAll->GetValue() ? 1 : 0;
    p.RaggruppaSpars = m_groupSpars->GetValue() ? 1 : 0;
    // Remembered because ApplyTemplateOptions may change this flag. Only then are the controls
    // written again; doing it each time would overwrite the ramp box the user is typing in.
    const int grouped = p.RaggruppaSpars;
    ApplyTemplateOptions(p);
    if (p.RaggruppaSpars != grouped)
        WriteControls();
    UpdateEnables();
}

bool CPannelloDimaOpzioni_Pol::OnSetActive()
{
    CPannello_Pol& p = Foam();
    ++m_nGuard;
    m_view.Select(p, m_view.m_nSelector);
    // Runs before WriteControls, so that the controls show the panel as prepared and Update does
    // not store older values over it.
    PrepareTemplateOptions(p);
    --m_nGuard;
    WriteControls();
    Update();
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloDimaOpzioni_Pol::OnWizardNext()
{
    CPanelWizardPage::OnWizardNext();
    // Stores the controls and applies the option rules once more before the wizard moves on.
    Update();
    return true;
}

} // namespace velmora
