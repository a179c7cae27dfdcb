/*
 * Lets the user set the sheeting of a panel's upper and lower skin and, for Cnc panels, the kerf
 * and the extension at the trailing edge. BuildControls makes only the controls that the kind
 * needs, and the other methods test the pointers or the kind before using the rest. Data takes two
 * routes into the panel: ticks are stored at once by UpdateSheetingControls, while numbers wait
 * for ApplySheeting, which runs on "Applica", on Next and on each activation. WriteBoxes is the
 * way back, from the panel to the controls.
 */
#include "panels/ui/sheeting_pages.h"

#include "panels/panel_settings.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s); }

wxTextCtrl* Box(wxWindow* parent, int id)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(80, -1));
}

// A label, a box and its unit side by side.
wxSizer* Line(wxWindow* parent, const char* label, wxWindow* box, const std::string& unit, int unitId = wxID_ANY)
{
    // Only lays the box out; it must already be a child of the same parent.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(box, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(new wxStaticText(parent, unitId, U8(unit)), 0, wxALIGN_CENTRE_VERTICAL);
    return row;
}

} // namespace

CPannelloCop::CPannelloCop(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::Sheeting), m_kind(kind)
{
}

void CPannelloCop::BuildControls()
{
    const bool ribbed = m_kind == PanelKind::Ribbed, foam = m_kind == PanelKind::Foam;
    const std::string unit = UnitAbbreviation();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* skins = new wxBoxSizer(wxHORIZONTAL);
    const char* titles[2] = { " Copertura superiore : ", " Copertura inferiore : " };
    const int applyIds[2] = { 1515, 1516 }, wholeIds[2] = { 1519, 1522 }, ellipticIds[2] = { 1523, 1527 };
    const int thicknessIds[2] = { 1525, 1526 };
    // Indexed by 2 * skin + end, so 1521 at index 2 is the lower skin's root.
    const int extentIds[4] = { 1518, 1520, 1521, 1528 };
    for (int s = 0; s < 2; ++s) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, U8(titles[s]));
        // The controls are made children of the box itself, not of the page, because they sit
        // inside it.
        wxWindow* g = group->GetStaticBox();
        m_apply[s] = new wxCheckBox(g, applyIds[s], U8("Applica una copertura di spessore :"));
        m_thickness[s] = Box(g, thicknessIds[s]);
        m_thicknessEdit[s].Attach(m_thickness[s]);
        auto* first = new wxBoxSizer(wxHORIZONTAL);
        first->Add(m_apply[s], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        first->Add(m_thickness[s], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        first->Add(new wxStaticText(g, 1300 + s, U8(unit)), 0, wxALIGN_CENTRE_VERTICAL);
        group->Add(first, 0, wxALL, 4);
        if (ribbed || foam) {
            m_wholeChord[s] = new wxCheckBox(g, wholeIds[s], U8("Applica la copertura sull'intera corda del pannello"));
            group->Add(m_wholeChord[s], 0, wxALL, 4);
        }
        if (ribbed) {
            m_elliptic[s] = new wxCheckBox(g, ellipticIds[s], U8("Mantieni la forma ellittica per la copertura"));
            group->Add(m_elliptic[s], 0, wxALL, 4);
            for (int e = 0; e < 2; ++e) {
                // Upper root 0, upper tip 1, lower root 2, lower tip 3. WriteBoxes and
                // ApplySheeting count on this order.
                const int k = 2 * s + e;
                m_extent[k] = Box(g, extentIds[k]);
                m_extentEdit[k].Attach(m_extent[k]);
                group->Add(Line(g, e == 0 ? "Radice :     applica fino a " : "Estremita' : applica fino a ", m_extent[k],
                               unit + " dal bordo d'entrata.", 1302 + k),
                    0, wxALL, 4);
                // Typing an extent shows the end it belongs to.
                m_extent[k]->Bind(wxEVT_SET_FOCUS, [this, e](wxFocusEvent& ev) {
                    // Root is selector 1 and tip is 2, hence e + 1.
                    m_view.SetDrawingSelector(Panel(), e + 1);
                    // Without Skip the text box would not get its own focus handling.
                    ev.Skip();
                });
            }
        } else if (foam) {
            // Foam has one percentage per skin and keeps it in the root's slot, 0 or 2; slots 1
            // and 3 get no box.
            m_extent[2 * s] = Box(g, extentIds[2 * s]);
            m_percentEdit[s].Attach(m_extent[2 * s]);
            group->Add(Line(g, "Applica fino al ", m_extent[2 * s], "% della corda"), 0, wxALL, 4);
            m_extent[2 * s]->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& ev) {
                m_view.SetDrawingSelector(Panel(), 1);
                ev.Skip();
            });
        }
        skins->Add(group, 1, wxEXPAND | wxALL, 4);
    }
    top->Add(skins, 0, wxEXPAND);

    if (m_kind == PanelKind::Cnc) {
        auto* kerf = new wxStaticBoxSizer(
            wxVERTICAL, this, U8(" Kerf (spessore polistirolo fuso dal filo caldo)  : "));
        wxWindow* g = kerf->GetStaticBox();
        // wxRB_GROUP opens a group that the second button joins by not having the flag, so the two
        // exclude each other.
        m_kerfSource[0] = new wxRadioButton(g, 1783,
            U8("Usa le impostazioni specificate nel menu Opzioni - Parametri taglio filo caldo "), wxDefaultPosition,
            wxDefaultSize, wxRB_GROUP);
        // The text is made once, while the page is being built.
        m_settingsKerf = new wxStaticText(g, 1777, U8(SettingsKerfText(CDialOpzioniFiloCaldo())));
        auto* settingsRow = new wxBoxSizer(wxHORIZONTAL);
        settingsRow->Add(m_kerfSource[0], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        settingsRow->Add(m_settingsKerf, 0, wxALIGN_CENTRE_VERTICAL);
        kerf->Add(settingsRow, 0, wxALL, 4);
        m_kerfSource[1] = new wxRadioButton(g, 1784, U8("Usa i seguenti valori :"));
        kerf->Add(m_kerfSource[1], 0, wxALL, 4);
        auto* own = new wxBoxSizer(wxHORIZONTAL);
        for (int e = 0; e < 2; ++e) {
            m_kerf[e] = Box(g, 1785 + e);
            m_kerfEdit[e].Attach(m_kerf[e]);
            own->Add(Line(g, e == 0 ? "radice = " : "estremita' = ", m_kerf[e], unit, 1303 + e), 0, wxRIGHT, 16);
        }
        kerf->Add(own, 0, wxALL, 4);
        top->Add(kerf, 0, wxEXPAND | wxALL, 4);
        m_inOut = Box(this, 1773);
        m_inOutEdit.Attach(m_inOut);
        top->Add(Line(this, "Prolunga tangentemente l'entrata e l'uscita dal bordo d'uscita per :", m_inOut, unit, 1306),
            0, wxALL, 4);
        // A radio button reports only its own selection, so both are bound to catch a change
        // either way.
        for (wxRadioButton* r : m_kerfSource)
            r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateSheetingControls(); });
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (ribbed) {
        auto* delta = new wxButton(this, 1524, U8("Imposta coperture per struttura Delta Box"));
        delta->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetDeltaBoxSheeting(); });
        buttons->Add(delta, 0, wxRIGHT, 8);
    }
    auto* apply = new wxButton(this, 1026, U8("&Applica"));
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySheeting(); });
    buttons->Add(apply, 0);
    top->Add(buttons, 0, wxALL, 4);

    for (int s = 0; s < 2; ++s) {
        // The elliptic checks are not bound: no other control's state is refreshed for them, and
        // ReadControls picks them up at the next tick elsewhere or the next apply.
        for (wxCheckBox* c : { m_apply[s], m_wholeChord[s] })
            if (c)
                c->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateSheetingControls(); });
    }
    // Comes before the loop below, which binds to the view's own selector buttons.
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_view.SetDrawingSelector(Panel(), m_view.ReadSelector()); });
    SetSizer(top);
}

CSheetingValues CPannelloCop::ReadControls()
{
    // Starts from what the panel holds, so the numbers, and flags without a control for this kind,
    // pass through unchanged. Only the ticks are laid over it.
    CSheetingValues v = ReadSheetingValues(Panel());
    for (int s = 0; s < 2; ++s) {
        (s == 0 ? v.applyTop : v.applyBottom) = m_apply[s]->GetValue() ? 1 : 0;
        if (m_wholeChord[s])
            (s == 0 ? v.wholeChordTop : v.wholeChordBottom) = m_wholeChord[s]->GetValue() ? 1 : 0;
        if (m_elliptic[s])
            (s == 0 ? v.ellipticTop : v.ellipticBottom) = m_elliptic[s]->GetValue() ? 1 : 0;
    }
    // 1 stands for the page's own kerf values, 0 for those of the settings.
    if (m_kerfSource[0])
        v.kerfMode = m_kerfSource[1]->GetValue() ? 1 : 0;
    return v;
}

void CPannelloCop::WriteBoxes()
{
    const CSheetingValues v = ReadSheetingValues(Panel());
    for (int s = 0; s < 2; ++s) {
        m_apply[s]->SetValue((s == 0 ? v.applyTop : v.applyBottom) != 0);
        if (m_wholeChord[s])
            m_wholeChord[s]->SetValue((s == 0 ? v.wholeChordTop : v.wholeChordBottom) != 0);
        if (m_elliptic[s])
            m_elliptic[s]->SetValue((s == 0 ? v.ellipticTop : v.ellipticBottom) != 0);
        m_thicknessEdit[s].SetValue(s == 0 ? v.thicknessTop : v.thicknessBottom);
    }
    if (m_kind == PanelKind::Ribbed) {
        for (int e = 0; e < 2; ++e) {
            m_extentEdit[e].SetValue(v.extentTop[e]);
            m_extentEdit[2 + e].SetValue(v.extentBottom[e]);
        }
    } else if (m_kind == PanelKind::Foam) {
        m_percentEdit[0].SetValue(v.extentTop[0], 2);
        m_percentEdit[1].SetValue(v.extentBottom[0], 2);
    } else {
        // This branch uses controls made only for Cnc, so the page expects one of the three kinds.
        // Selecting one button clears the other in its group.
        m_kerfSource[v.kerfMode != 0 ? 1 : 0]->SetValue(true);
        m_kerfEdit[0].SetValue(v.kerf[0]);
        m_kerfEdit[1].SetValue(v.kerf[1]);
        m_inOutEdit.SetValue(v.inOutLength);
    }
}

void CPannelloCop::ApplySheeting()
{
    wxBusyCursor busy;
    // Brings the ticks; the numbers from the boxes are added below, so flags and numbers reach the
    // panel in one call.
    CSheetingValues v = ReadControls();
    v.thicknessTop = m_thicknessEdit[0].GetValue();
    v.thicknessBottom = m_thicknessEdit[1].GetValue();
    if (m_kind == PanelKind::Ribbed) {
        for (int e = 0; e < 2; ++e) {
            v.extentTop[e] = m_extentEdit[e].GetValue();
            v.extentBottom[e] = m_extentEdit[2 + e].GetValue();
        }
    } else if (m_kind == PanelKind::Foam) {
        v.extentTop[0] = m_percentEdit[0].GetValue();
        v.extentBottom[0] = m_percentEdit[1].GetValue();
    } else {
        v.kerf[0] = m_kerfEdit[0].GetValue();
        v.kerf[1] = m_kerfEdit[1].GetValue();
        v.inOutLength = m_inOutEdit.GetValue();
    }
    ApplySheetingValues(Panel(), v);
    // Reads the panel again, so the boxes show what it now holds rather than what was typed.
    WriteBoxes();
    PreviewSheetingStage(Panel());
    m_view.Redraw();
}

void CPannelloCop::UpdateSheetingControls()
{
    // Only the flags: the numbers wait for "Applica" or Next.
    ApplySheetingFlags(Panel(), ReadControls());
    // Worked out from the panel alone, so the flags have to be stored first; otherwise the
    // controls would lag one click behind.
    const CSheetingEnables e = SheetingEnables(Panel());
    for (int s = 0; s < 2; ++s) {
        m_thickness[s]->Enable(s == 0 ? e.thicknessTop : e.thicknessBottom);
        if (m_wholeChord[s])
            m_wholeChord[s]->Enable(s == 0 ? e.wholeChordTop : e.wholeChordBottom);
        if (m_elliptic[s]) {
            m_elliptic[s]->Show(e.ellipticChecksShown);
            // A check that is hidden is also unticked, so the next ReadControls gives 0 for its
            // flag.
            if (!e.ellipticChecksShown)
                m_elliptic[s]->SetValue(false);
            m_elliptic[s]->Enable(s == 0 ? e.extentTop : e.extentBottom);
        }
        // For the lower skin k runs over 2 and 3; on a foam panel only 2 has a box.
        for (int k = 2 * s; k < 2 * s + 2; ++k)
            if (m_extent[k])
                m_extent[k]->Enable(s == 0 ? e.extentTop : e.extentBottom);
    }
    for (wxTextCtrl* k : m_kerf)
        if (k)
            k->Enable(e.kerfBoxes);
    // The elliptic checks may have appeared or gone, which changes the room the others need.
    Layout();
}

void CPannelloCop::SetDeltaBoxSheeting()
{
    // The cast holds because the button that leads here is made for ribbed panels only.
    auto& p = static_cast<CPannello&>(Panel());
    ApplySheetingFlags(p, ReadControls());
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // argument.
    velmora::SetDeltaBoxSheeting(p);
    // Must precede UpdateSheetingControls, which reads the ticks back into the panel: with the old
    // ticks still showing, it would overwrite the flags just set. Numbers typed but not applied
    // are replaced here as well.
    WriteBoxes();
    UpdateSheetingControls();
}

bool CPannelloCop::OnSetActive()
{
    wxBusyCursor busy;
    CPannelloBase& panel = Panel();
    m_view.SetDrawingSelector(panel, m_view.m_nSelector);
    // ApplySheeting below reads the boxes, so they must first hold the panel's present values;
    // boxes left from an earlier visit would otherwise overwrite changes made on other pages.
    WriteBoxes();
    panel.ActivatePreviewPage([&panel] {
        // Rib lines are built for ribbed panels only, where the cast to CPannello holds; the
        // section previews are drawn for each kind.
        if (panel.Kind() == PanelKind::Ribbed)
            static_cast<CPannello&>(panel).BuildPlanformRibLines(nullptr);
        panel.DrawSectionPreviews(nullptr);
    });
    ApplySheeting();
    // Runs after the values are in the panel, since what is enabled depends on them.
    UpdateSheetingControls();
    return CPanelWizardPage::OnSetActive();
}

bool CPannelloCop::OnWizardNext()
{
    // Sets the preview mode before ApplySheeting runs its stage. Its result is not needed, as the
    // base accepts every time, and this page too lets Next through whatever was typed.
    CPanelWizardPage::OnWizardNext();
    ApplySheeting();
    return true;
}

} // namespace velmora
