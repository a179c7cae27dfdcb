/*
 * Builds four modal dialogs over holders kept by the caller and moves values between their
 * controls and those holders. Each constructor creates the boxes, lays them out and shows the
 * holder's values; each OnOK goes the other way, saves through a CIniFile and closes with wxID_OK.
 * Three of the dialogs also pass the holder to m_toRecord before closing, while the tiling dialog
 * has no such callback. Only the lightening holes can be refused at OK, so there the values go
 * through a local copy first. The spar controls are driven by the kPlaces table, which ties array
 * slots to control ids for building, showing and reading alike.
 */
#include "cnc/ui/rib_addon_dialogs.h"

#include "panels/ui/extra_spars_dialog.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

using ribui::U8;

// Creates the text box and ties it to the edit object that formats and parses its number. The
// window belongs to its parent, the edit is a member of the dialog, and the constructors do this
// before they call Show.
wxTextCtrl* Attached(wxWindow* parent, CRealEdit& e, int id, int width = 70)
{
    auto* f = ribui::Field(parent, id, width);
    e.Attach(f);
    return f;
}

// The same for lengths. Real numbers such as percentages and degrees take the overload above,
// lengths this one, and the type of the member passed in picks between them.
wxTextCtrl* Attached(wxWindow* parent, CLengthEdit& e, int id, int width = 70)
{
    auto* f = ribui::Field(parent, id, width);
    e.Attach(f);
    return f;
}

// A small drawing of a rib with a leading-edge strip of one shape.
wxWindow* ShapePicture(wxWindow* parent, int id, int shape)
{
    // The panel is a child of the dialog, which deletes it. The paint handler may keep the raw
    // pointer because it is bound to that same panel and cannot outlive it.
    auto* p = new wxPanel(parent, id, wxDefaultPosition, wxSize(260, 80), wxBORDER_SIMPLE);
    p->SetBackgroundColour(*wxWHITE);
    p->Bind(wxEVT_PAINT, [p, shape](wxPaintEvent&) {
        // A paint handler must create its wxPaintDC even if it draws little, since that is what
        // marks the area as repainted; without it some platforms keep sending paint events.
        wxPaintDC dc(p);
        dc.SetPen(wxPen(wxColour(0, 0, 160), 2));
        // With a transparent brush the rectangles, the polygon and the circle below are outlines
        // only, so they do not cover the section line drawn before them.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipticArc(20, 15, 460, 100, 90, 270);
        dc.DrawLine(250, 15, 250, 65);
        dc.SetPen(wxPen(wxColour(160, 0, 0), 2));
        // The case numbers are the list positions of m_shape and the values of TipoLE. Shape 3
        // takes the default branch, which also catches an unexpected number.
        switch (shape) {
        case 0: dc.DrawRectangle(8, 30, 14, 20); break;
        // A diamond around (16, 40), 12 pixels to each corner. The temporary array lives until the
        // end of the full expression, so its pointer is valid during the call.
        case 1: dc.DrawPolygon(4, std::array<wxPoint, 4>{{{4, 40}, {16, 28}, {28, 40}, {16, 52}}}.data()); break;
        case 2: dc.DrawCircle(16, 40, 10); break;
        default: dc.DrawRectangle(6, 28, 22, 24); break;
        }
        dc.DrawRectangle(120, 15, 12, 8);
        dc.DrawRectangle(120, 57, 12, 8);
    });
    return p;
}

}  // namespace

// ---- lightening holes -------------------------------------------------------------------------

CAlleggerimentiDialog::CAlleggerimentiDialog(wxWindow* parent, CDialAlleggerimenti& holes,
                                             std::function<void(const CDialAlleggerimenti&)> toRecord)
    : CDialogShim(parent, U8("Alleggerimenti centina :")), m_holes(holes), m_toRecord(std::move(toRecord))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(7, 4, 6);
    // Three ids per row, counted from 1180: row 1 has its switch at 1183, its diameter at 1184 and
    // its X at 1185. The Y boxes lie outside that run and take their id from YId, 1222 for row 1.
    // The seven items added here fill one line of the seven-column grid.
    for (int i = 0; i < CDialAlleggerimenti::kHoles; ++i) {
        const auto k = static_cast<size_t>(i);
        m_on[k] = new wxCheckBox(this, 1180 + 3 * i, U8("Cerchio di diametro ="));
        grid->Add(m_on[k], 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Attached(this, m_d[k], 1181 + 3 * i));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("% spessore,  X =")), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Attached(this, m_x[k], 1182 + 3 * i));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("% corda,  Y =")), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Attached(this, m_y[k], YId(i)));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("% spessore")), 0, wxALIGN_CENTRE_VERTICAL);
    }
    top->Add(grid, 0, wxALL, 8);
    top->Add(new wxButton(this, 1218, U8("&Imposta valori di default")), 0, wxLEFT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
    ShowRows(m_holes);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefaults(); }, 1218);
}

// Fills the boxes from a given set of rows and leaves m_holes alone. That lets the constructor
// show the holder and OnDefaults show a different set with the same code.
void CAlleggerimentiDialog::ShowRows(const CDialAlleggerimenti& rows)
{
    for (size_t k = 0; k < m_on.size(); ++k) {
        m_on[k]->SetValue(rows.on[k] != 0);
        m_d[k].Show(rows.diameter[k]);
        m_x[k].Show(rows.x[k]);
        m_y[k].Show(rows.y[k]);
    }
}

void CAlleggerimentiDialog::OnDefaults()
{
    // A default-constructed holder supplies the default values. They only reach the boxes, so
    // Cancel afterwards still leaves the caller's holder as it was.
    ShowRows(CDialAlleggerimenti{});
}

// Works on a local copy, so a refused row leaves m_holes untouched and the dialog open with what
// was typed.
void CAlleggerimentiDialog::OnOK()
{
    CDialAlleggerimenti typed;
    // Sizes and positions are read for rows that are switched off as well, so they are kept for
    // when the row is switched on again.
    for (size_t k = 0; k < m_on.size(); ++k) {
        typed.on[k] = m_on[k]->GetValue() ? 1 : 0;
        typed.diameter[k] = m_d[k].Read();
        typed.x[k] = m_x[k].Read();
        typed.y[k] = m_y[k].Read();
    }
    // A refused Y must not reach the settings file, from where the next holder would copy it
    // into a rib: check first, then save.
    CIniFile settings;
    // Confirm gives the index of the row it refuses, or a negative number when the rows are
    // accepted. Row 0 is a valid refusal, hence the test for >= 0.
    const int bad = typed.Confirm(settings);
    if (bad >= 0) {
        ReportMessage(MessageKind::Information, MessageButtons::Ok, 62565);
        // The index leads back to its box through YId, for example row 0 to id 1217, so the
        // constructor has to use the same function when it creates the boxes.
        FindWindow(YId(bad))->SetFocus();
        return;
    }
    // Reached only with accepted values. The holder is updated before the callback, which is given
    // the holder and not the local copy.
    m_holes = typed;
    if (m_toRecord)
        m_toRecord(m_holes);
    EndDialog(wxID_OK);
}

// ---- rib add-ons --------------------------------------------------------------------------

namespace {

// One spar place: its switch, sizes, chord position (or -1) and alignment in the holder's
// arrays, with the ids of its controls.
struct SparPlace {
    // These are indexes into separate arrays: flag into flags, w, h and p into sizes, align into
    // align. For p, -1 means that the place has no chord position; its pId is then 0 and no box is
    // created.
    int flag, w, h, p, align;
    int checkId, pId, wId, hId, alignId;
    const char* label;
};
using C = CDialCompAggCentina;
// The row order is the order on the screen. The four places with a position must keep switch ids
// 1130, 1133, 1136 and 1139, because (checkId - 1130) / 3 turns them into slots 0 to 3 of
// m_positions; 1136 gives 2.
constexpr SparPlace kPlaces[] = {
    {C::kUS, C::kWUS, C::kHUS, -1, C::kAUS, 1118, 0, 1119, 1120, 1223, "Disegna longherone superiore al max spessore :"},
    {C::kLS, C::kWLS, C::kHLS, -1, C::kALS, 1121, 0, 1122, 1123, 1224, "Disegna longherone inferiore al max spessore :"},
    {C::kUS2, C::kWUS2, C::kHUS2, -1, C::kAUS2, 1124, 0, 1125, 1126, 1225, "Disegna longherone al punto piu' alto :"},
    {C::kLS2, C::kWLS2, C::kHLS2, -1, C::kALS2, 1127, 0, 1128, 1129, 1226, "Disegna longherone al punto piu' basso :"},
    {C::kUS3, C::kWUS3, C::kHUS3, C::kPUS3, C::kAUS3, 1130, 1175, 1131, 1132, 1219, "Disegna longherone superiore al"},
    {C::kLS3, C::kWLS3, C::kHLS3, C::kPLS3, C::kALS3, 1133, 1176, 1134, 1135, 1220, "Disegna longherone inferiore al"},
    {C::kUS4, C::kWUS4, C::kHUS4, C::kPUS4, C::kAUS4, 1136, 1177, 1137, 1138, 1221, "Disegna longherone superiore al"},
    {C::kLS4, C::kWLS4, C::kHLS4, C::kPLS4, C::kALS4, 1139, 1178, 1140, 1141, 1222, "Disegna longherone inferiore al"},
};

}  // namespace

// Creates the controls first, then shows the holder's values, then sets the state that depends on
// the chosen shape. The holder is held by reference, so it must outlive the dialog.
CCompAggCentinaDialog::CCompAggCentinaDialog(wxWindow* parent, CDialCompAggCentina& addOns,
                                             std::function<void(const CDialCompAggCentina&)> toRecord,
                                             std::function<void(const CExtraSparValues&)> extraToRecord)
    : CDialogShim(parent, U8("Componenti aggiuntivi centina :")),
      m_addOns(addOns),
      m_toRecord(std::move(toRecord)),
      m_extraToRecord(std::move(extraToRecord))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    const CDialCompAggCentina& a = m_addOns;
    int unitId = 1299;
    // Hands out one label id per call, so the order of the calls matters: wle, hle and wte take
    // 1299 to 1301, and the first spar place takes 1302 for w and 1303 for h.
    auto unit = [&] { return ribui::UnitLabel(this, unitId++); };

    m_flags[C::kLE] = new wxCheckBox(this, 1114, U8("Disegna bordo d'entrata :"));
    auto* le = new wxBoxSizer(wxHORIZONTAL);
    le->Add(m_flags[C::kLE], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    le->Add(ribui::Row(this, "wle =", Attached(this, m_wle, 1115), unit()), 0, wxRIGHT, 6);
    le->Add(ribui::Row(this, "hle =", Attached(this, m_hle, 1142), unit()), 0, wxRIGHT, 6);
    m_shape = new wxChoice(this, 1169);
    // The four names are appended in shape order to an unsorted list, because the list position
    // itself is stored as TipoLE and selects the picture. Sorting the list would change the
    // meaning of saved values.
    for (int id = 62768; id <= 62771; ++id)
        m_shape->Append(U8(LoadString(id)));
    le->Add(m_shape, 0, wxALIGN_CENTRE_VERTICAL);
    left->Add(le, 0, wxBOTTOM, 6);
    m_flags[C::kTE] = new wxCheckBox(this, 1116, U8("Disegna bordo d'uscita :"));
    auto* te = new wxBoxSizer(wxHORIZONTAL);
    te->Add(m_flags[C::kTE], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    te->Add(ribui::Row(this, "wte =", Attached(this, m_wte, 1117), unit()));
    left->Add(te, 0, wxBOTTOM, 10);

    auto* spars = new wxFlexGridSizer(5, 4, 6);
    for (const SparPlace& s : kPlaces) {
        m_flags[static_cast<size_t>(s.flag)] = new wxCheckBox(this, s.checkId, U8(s.label));
        spars->Add(m_flags[static_cast<size_t>(s.flag)], 0, wxALIGN_CENTRE_VERTICAL);
        // A place without a chord position gets an empty cell instead. Without it the following
        // items would slip one column to the left in the five-column grid.
        if (s.p >= 0)
            spars->Add(ribui::Row(this, "", Attached(this, m_positions[static_cast<size_t>((s.checkId - 1130) / 3)],
                                                        s.pId, 70),
                                  new wxStaticText(this, wxID_ANY, "%")));
        else
            spars->AddSpacer(1);
        spars->Add(ribui::Row(this, "w =", Attached(this, m_sizes[static_cast<size_t>(s.w)], s.wId), unit()));
        spars->Add(ribui::Row(this, "h =", Attached(this, m_sizes[static_cast<size_t>(s.h)], s.hId), unit()));
        m_align[static_cast<size_t>(s.align)] = new wxCheckBox(this, s.alignId, "(*)");
        spars->Add(m_align[static_cast<size_t>(s.align)], 0, wxALIGN_CENTRE_VERTICAL);
    }
    left->Add(spars);
    left->Add(new wxStaticText(this, wxID_ANY,
                               U8("(*) = se abilitato forza l'allineamento del longherone alla superficie del profilo")),
              0, wxTOP, 8);
    left->Add(new wxButton(this, 1227, U8("Ulteriori longheroni.....")), 0, wxTOP, 8);
    body->Add(left, 0, wxALL, 8);
    auto* pictures = new wxBoxSizer(wxVERTICAL);
    // The pictures are stacked in one sizer, and OnShapeChanged leaves one of them visible. Index
    // i is the shape number, so this order must match the list.
    for (int i = 0; i < 4; ++i) {
        m_pictures[static_cast<size_t>(i)] = ShapePicture(this, 1170 + i, i);
        pictures->Add(m_pictures[static_cast<size_t>(i)]);
    }
    body->Add(pictures, 0, wxALL, 8);
    top->Add(body);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);

    for (size_t i = 0; i < m_flags.size(); ++i)
        m_flags[i]->SetValue(a.flags[i] != 0);
    for (size_t i = 0; i < m_align.size(); ++i)
        m_align[i]->SetValue(a.align[i] != 0);
    // Goes through the table and not through the m_sizes array: the slots of m_sizes that stand
    // for chord positions have no box attached, as those four values are shown by m_positions.
    for (const SparPlace& s : kPlaces) {
        m_sizes[static_cast<size_t>(s.w)].Show(a.sizes[static_cast<size_t>(s.w)]);
        m_sizes[static_cast<size_t>(s.h)].Show(a.sizes[static_cast<size_t>(s.h)]);
        if (s.p >= 0)
            m_positions[static_cast<size_t>((s.checkId - 1130) / 3)].Show(a.sizes[static_cast<size_t>(s.p)]);
    }
    m_wle.Show(a.WLE);
    m_hle.Show(a.HLE);
    m_wte.Show(a.WTE);
    // A stored shape outside 0 to 3 is brought to the nearest end, so 7 selects shape 3 and -2
    // shape 0; the list has no entry for other numbers.
    m_shape->SetSelection(std::clamp(a.TipoLE, 0, 3));
    FinishLayout(top);
    // Setting the selection in code sends no wxEVT_CHOICE, so the first state is set by hand.
    // Until this call the four pictures are all visible.
    OnShapeChanged();
    m_shape->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnShapeChanged(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The extra spars are handed on through a callback of their own, m_extraToRecord, and not
        // through the one this dialog calls at OK.
        CUlterioriLongheroniDialog extra(this, m_addOns.ExtraSpars(), m_extraToRecord);
        extra.ShowModal();
    }, 1227);
}

void CCompAggCentinaDialog::OnShapeChanged()
{
    // With nothing selected wxChoice gives wxNOT_FOUND, which is -1, and that counts as shape 0.
    const int shape = std::max(m_shape->GetSelection(), 0);
    for (int i = 0; i < 4; ++i)
        m_pictures[static_cast<size_t>(i)]->Show(i == shape);
    // The box is only disabled, not cleared: OnOK still reads hle for the other shapes, so its
    // value survives a change of shape.
    FindWindow(1142)->Enable(shape == 3);
    // Hidden windows take no room in a sizer, so the picture now shown has to be moved up into
    // place.
    Layout();
}

void CCompAggCentinaDialog::OnOK()
{
    CDialCompAggCentina& a = m_addOns;
    for (size_t i = 0; i < m_flags.size(); ++i)
        a.flags[i] = m_flags[i]->GetValue() ? 1 : 0;
    for (size_t i = 0; i < m_align.size(); ++i)
        a.align[i] = m_align[i]->GetValue() ? 1 : 0;
    // Mirrors the loop in the constructor. Positions are read from m_positions but stored in
    // a.sizes beside the widths and heights, so the holder has one array where the dialog has two.
    for (const SparPlace& s : kPlaces) {
        a.sizes[static_cast<size_t>(s.w)] = m_sizes[static_cast<size_t>(s.w)].Read();
        a.sizes[static_cast<size_t>(s.h)] = m_sizes[static_cast<size_t>(s.h)].Read();
        if (s.p >= 0)
            a.sizes[static_cast<size_t>(s.p)] = m_positions[static_cast<size_t>((s.checkId - 1130) / 3)].Read();
    }
    a.WLE = m_wle.Read();
    a.HLE = m_hle.Read();
    a.WTE = m_wte.Read();
    a.TipoLE = std::max(m_shape->GetSelection(), 0);
    CIniFile settings;
    a.Save(settings);
    // The callback may be empty; calling an empty std::function would throw.
    if (m_toRecord)
        m_toRecord(a);
    EndDialog(wxID_OK);
}

// ---- template ------------------------------------------------------------------------------

CCompAggDimaDialog::CCompAggDimaDialog(wxWindow* parent, CDialCompAggDima& dima,
                                       std::function<void(const CDialCompAggDima&)> toRecord)
    : CDialogShim(parent, U8("Componenti aggiuntivi dima :")), m_dima(dima), m_toRecord(std::move(toRecord))
{
    // The ids 1118, 1121, 1123, 1124 and 1125 also occur in the spar dialog. That does no harm,
    // since an id only has to be unique within its own dialog.
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_draw = new wxCheckBox(this, 1125, U8("Disegna dima :"));
    top->Add(m_draw, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    grid->Add(ribui::Row(this, "w1 =", Attached(this, m_w1, 1118), ribui::UnitLabel(this, 1299)));
    grid->Add(ribui::Row(this, "w2 =", Attached(this, m_w2, 1121), ribui::UnitLabel(this, 1300)));
    grid->Add(ribui::Row(this, "h =", Attached(this, m_h, 1123), ribui::UnitLabel(this, 1301)));
    grid->Add(ribui::Row(this, "alfa =", Attached(this, m_alfa, 1124), new wxStaticText(this, wxID_ANY, "gradi")));
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The range 0 to 1000 is set on the control itself; OnOK takes the number without a check of
    // its own.
    m_stations = new wxSpinCtrl(this, 1167, wxString(), wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 0, 1000,
                                m_dima.NumStazioni);
    top->Add(ribui::Row(this, "Numero stazioni di taglio :", m_stations), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
    m_draw->SetValue(m_dima.Dima != 0);
    m_w1.Show(m_dima.W1);
    m_w2.Show(m_dima.W2);
    m_h.Show(m_dima.H);
    m_alfa.Show(m_dima.Alfa);
    m_stations->SetValue(m_dima.NumStazioni);
}

// The sizes, the angle and the number of stations are stored even with the template switched off,
// so switching it on later brings them back.
void CCompAggDimaDialog::OnOK()
{
    CDialCompAggDima& d = m_dima;
    d.Dima = m_draw->GetValue() ? 1 : 0;
    d.W1 = m_w1.Read();
    d.W2 = m_w2.Read();
    d.H = m_h.Read();
    d.Alfa = m_alfa.Read();
    d.NumStazioni = m_stations->GetValue();
    CIniFile settings;
    d.Save(settings);
    if (m_toRecord)
        m_toRecord(d);
    EndDialog(wxID_OK);
}

// ---- tiling ------------------------------------------------------------------------------------

CStampaAvanzataDialog::CStampaAvanzataDialog(wxWindow* parent, CDialStampaAvanzata& tiling)
    : CDialogShim(parent, U8("Impostazioni avanzate per la stampa :")), m_tiling(tiling)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  U8("Queste impostazioni si riferiscono alla stampa di Tavole DXF o ottenute da "
                                     "Pannelli Alari su piu' fogli di minore formato"));
    // Breaks the text at 380 pixels. It has to happen before the layout is finished, otherwise the
    // long line would set the width of the dialog.
    note->Wrap(380);
    top->Add(note, 0, wxALL, 8);
    m_continuous = new wxCheckBox(this, 1716, U8("Usa modulo continuo (stampante ad aghi)"));
    top->Add(m_continuous, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(ribui::Row(this, "Sovrapposizione orizzontale fogli :", Attached(this, m_x, 1714),
                        ribui::UnitLabel(this, 1643)),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(ribui::Row(this, "Sovrapposizione verticale fogli :", Attached(this, m_y, 1715),
                        ribui::UnitLabel(this, 1300)),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    FinishLayout(top);
    m_continuous->SetValue(m_tiling.FoglioContinuo != 0);
    m_x.Show(m_tiling.SovrappX);
    m_y.Show(m_tiling.SovrappY);
}

// The values go to the holder and the settings file only. There is no record to update, so nothing
// follows the save but the closing of the dialog.
void CStampaAvanzataDialog::OnOK()
{
    m_tiling.FoglioContinuo = m_continuous->GetValue() ? 1 : 0;
    m_tiling.SovrappX = m_x.Read();
    m_tiling.SovrappY = m_y.Read();
    CIniFile settings;
    m_tiling.Save(settings);
    EndDialog(wxID_OK);
}

}  // namespace velmora
