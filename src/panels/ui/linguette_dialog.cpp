/*
 * Shows a tab holder's values in a dialog and writes them back on OK. The constructor builds the
 * controls, fills them from the holder and hides the angles the caller's mode has no use for;
 * after that OnTabTypeChanged matches picture and enabled boxes to the chosen type. The holder
 * stays untouched until OnOK, which reads the boxes, limits the result, saves it and calls the
 * owner in that order.
 */
#include "panels/ui/linguette_dialog.h"

#include "platform/string_table.h"
#include "shared/settings/ini_file.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

using ribui::U8;

// A rib resting on its tabs: two tabs (type 0) or the lowest point and a rear tab (type 1).
wxWindow* TabPicture(wxWindow* parent, int id, bool twoTabs)
{
    auto* p = new wxPanel(parent, id, wxDefaultPosition, wxSize(220, 90), wxBORDER_SIMPLE);
    p->SetBackgroundColour(*wxWHITE);
    // Capturing the bare pointer is enough, since the handler is bound to the panel itself and
    // goes with it.
    p->Bind(wxEVT_PAINT, [p, twoTabs](wxPaintEvent&) {
        wxPaintDC dc(p);
        dc.SetPen(wxPen(wxColour(0, 0, 160), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipticArc(10, 10, 200, 40, 0, 180);
        dc.DrawLine(10, 30, 210, 30);
        dc.SetPen(wxPen(wxColour(160, 0, 0), 2));
        dc.DrawLine(5, 80, 215, 80);
        // Both rectangles start at y 30, on the rib's flat edge, and are 50 high, so they end on
        // the base line at y 80.
        if (twoTabs)
            dc.DrawRectangle(30, 30, 12, 50);
        dc.DrawRectangle(170, 30, 12, 50);
    });
    return p;
}

}  // namespace

CLinguetteDialog::CLinguetteDialog(wxWindow* parent, CDialLinguette& tabs, int incidenceMode,
                                   std::function<void(const CDialLinguette&)> toOwner)
    : CDialogShim(parent, U8("Componenti aggiuntivi : linguette di costruzione")),
      m_tabs(tabs),
      m_toOwner(std::move(toOwner))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_type = new wxChoice(this, 1305);
    m_type->Append(U8(LoadString(62783)));
    m_type->Append(U8(LoadString(62784)));
    top->Add(ribui::Row(this, "Tipo di costruzione:", m_type), 0, wxALL, 8);
    m_draw = new wxCheckBox(this, 1314, U8("Disegna le linguette di costruzione"));
    top->Add(m_draw, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* pictures = new wxBoxSizer(wxHORIZONTAL);
    // Both pictures are created and stay in the sizer; OnTabTypeChanged leaves one of them
    // visible.
    m_pictureOne = TabPicture(this, 1312, false);
    m_pictureTwo = TabPicture(this, 1313, true);
    pictures->Add(m_pictureOne);
    pictures->Add(m_pictureTwo);
    top->Add(pictures, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    // Makes the text box and ties the edit object to it in one step. Show and Read work on the
    // attached control, so this has to come before the values are filled in.
    auto edit = [this](CExactRealEdit& e, int id) {
        auto* f = ribui::Field(this, id);
        e.Attach(f);
        return f;
    };
    auto* sizes = new wxFlexGridSizer(2, 12, 16);
    sizes->Add(new wxStaticText(this, wxID_ANY, U8("Linguetta posteriore:")));
    sizes->Add(new wxStaticText(this, wxID_ANY, U8("Linguetta anteriore:")));
    sizes->Add(ribui::Row(this, "wt = ", edit(m_wt, 1308)));
    sizes->Add(ribui::Row(this, "wl = ", edit(m_wl, 1306)));
    sizes->Add(ribui::Row(this, "dt = ", edit(m_dt, 1309)));
    sizes->Add(ribui::Row(this, "dl = ", edit(m_dl, 1307)));
    top->Add(sizes, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* incidence = new wxFlexGridSizer(3, 4, 8);
    m_incidenceLabel = new wxStaticText(this, 1315, U8(LoadString(62648)));
    m_tipLabel = new wxStaticText(this, 1316, U8("Incidenza all'estremita' :"));
    incidence->Add(m_incidenceLabel, 0, wxALIGN_CENTRE_VERTICAL);
    incidence->Add(edit(m_alfa1, 1310));
    incidence->Add(new wxStaticText(this, 1318, U8("gradi")), 0, wxALIGN_CENTRE_VERTICAL);
    incidence->Add(m_tipLabel, 0, wxALIGN_CENTRE_VERTICAL);
    incidence->Add(edit(m_alfa2, 1311));
    incidence->Add(new wxStaticText(this, 1317, U8("gradi")), 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(incidence, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* h = ribui::Field(this, 1123);
    m_h.Attach(h);
    top->Add(ribui::Row(this, "h:", h, ribui::UnitLabel(this, 1299)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);

    // Brings a stored type outside the list back to its nearest entry: 3 selects 1, -2 selects 0.
    m_type->SetSelection(std::clamp(m_tabs.TabTipo, 0, 1));
    m_draw->SetValue(m_tabs.TabDisegna != 0);
    m_wt.Show(m_tabs.TabWT);
    m_wl.Show(m_tabs.TabWL);
    m_dt.Show(m_tabs.TabDT);
    m_dl.Show(m_tabs.TabDL);
    m_alfa1.Show(m_tabs.TabAlfa1);
    m_alfa2.Show(m_tabs.TabAlfa2);
    m_h.Show(m_tabs.TabH);
    // The ids are those of the label, box and unit of an angle. Hidden boxes are still filled
    // above and read in OnOK, and their unchanged text gives the holder's value back. With both
    // angles in use everything stays visible and only the first label changes.
    if (incidenceMode == CDialLinguette::kOneIncidence) {
        for (int id : {1316, 1317, 1311})
            FindWindow(id)->Hide();
    } else if (incidenceMode == CDialLinguette::kRootAndTip) {
        m_incidenceLabel->SetLabel(U8(LoadString(62649)));
    } else if (incidenceMode == CDialLinguette::kNoIncidence) {
        for (int id : {1315, 1316, 1317, 1318, 1310, 1311})
            FindWindow(id)->Hide();
    }
    FinishLayout(top);
    // SetSelection sends no choice event, so the first state has to be set by a direct call.
    OnTabTypeChanged();
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTabTypeChanged(); });
}

void CLinguetteDialog::OnTabTypeChanged()
{
    // Everything but entry 1 counts as two tabs, also when nothing is selected.
    const bool two = m_type->GetSelection() != 1;
    m_pictureTwo->Show(two);
    m_pictureOne->Show(!two);
    // These are the boxes wl, dl and h. They are only disabled, not cleared, so switching the type
    // back and forth loses nothing, and OnOK still reads them.
    for (int id : {1306, 1307, 1123})
        FindWindow(id)->Enable(two);
    // Sizers skip hidden windows, so a new layout moves the visible picture into place.
    Layout();
}

void CLinguetteDialog::OnOK()
{
    CDialLinguette& t = m_tabs;
    // Stores type 0 when nothing is selected, where GetSelection gives -1.
    t.TabTipo = std::max(m_type->GetSelection(), 0);
    t.TabDisegna = m_draw->GetValue() ? 1 : 0;
    t.TabWT = m_wt.Read();
    t.TabDT = m_dt.Read();
    t.TabWL = m_wl.Read();
    t.TabDL = m_dl.Read();
    t.TabAlfa1 = m_alfa1.Read();
    t.TabAlfa2 = m_alfa2.Read();
    t.TabH = m_h.Read();
    // Runs once all fields are in and before anything leaves the dialog, so the settings file and
    // the owner get the same limited values.
    t.Limit();
    CIniFile settings;
    t.SaveSettings(settings);
    if (m_toOwner)
        m_toOwner(t);
    EndDialog(wxID_OK);
}

}  // namespace velmora
