/*
 * Builds and runs the pages that the ribbed, foam and CNC panel wizards share: general dimensions,
 * section choice and print formats, with the preview they draw in. The panel kind given to a
 * page's constructor decides which controls BuildControls makes, so pointers to optional controls
 * stay null for the other kinds and are tested before use. Activating a page copies the panel into
 * its controls; the Apply methods copy the controls back, let the panel rules adjust or refuse the
 * values, and redraw. BuildControls has to run first, because OnInitDialog and OnSetActive use the
 * controls unchecked. On the last page a busy counter keeps the filling of controls from being
 * taken for input.
 */
#include "panels/ui/wizard_pages.h"

#include "archive/ui/dial_scegli_profilo.h"
#include "cnc/cut_path.h"
#include "cnc/cut_simulation.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "cnc/ui/gcode_dialogs.h"
#include "panels/panel_preview.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The wizard's lists as the archive and the format table fill them.
class CChoiceTarget : public CComboBoxTarget {
public:
    explicit CChoiceTarget(wxChoice* choice) : m_choice(choice) {}
    void ResetContent() override { m_choice->Clear(); }
    int AddString(const std::string& text) override { return m_choice->Append(U8(text)); }
    void SetItemData(int index, long data) override
    {
        // The number itself is stored in the pointer-sized client data, so nothing is allocated or
        // owned; ItemData casts it back.
        m_choice->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
    }

private:
    wxChoice* m_choice;
};

long ItemData(const wxChoice* choice, int index)
{
    // The index must be that of an existing entry: wxNOT_FOUND would turn into a huge unsigned
    // number. ApplyFormats tests for it before calling.
    return reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(index)));
}

std::string SelectedText(const wxChoice* choice)
{
    const int i = choice->GetSelection();
    // No selection gives an empty text instead of asking the control for entry -1.
    return i == wxNOT_FOUND ? std::string() : choice->GetString(static_cast<unsigned>(i)).utf8_string();
}

// The list's own search: the first entry that begins with the text, ignoring case; none is
// selected when no entry does.
bool SelectPrefix(wxChoice* choice, const std::string& text)
{
    // Both sides are lowered before comparing, so "naca 24" selects "NACA 2412" when that comes
    // before "NACA 2415" in the list.
    const wxString prefix = U8(text).Lower();
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        // Every string starts with the empty one, so without this test an empty text would select
        // the first entry.
        if (!prefix.empty() && choice->GetString(i).Lower().StartsWith(prefix)) {
            choice->SetSelection(static_cast<int>(i));
            return true;
        }
    }
    choice->SetSelection(wxNOT_FOUND);
    return false;
}

// The control's line breaks are LF, the panel's CR LF.
std::string ToCrLf(const wxString& text)
{
    std::string out;
    // Working on single bytes is sound here, because in UTF-8 the codes of CR and LF never occur
    // inside a multi-byte character.
    for (char c : text.utf8_string()) {
        if (c == '\n')
            out += '\r';
        // A CR already in the text is dropped, since one is written before each LF: both "a\nb"
        // and "a\r\nb" come out as "a\r\nb", never with a doubled CR.
        if (c != '\r')
            out += c;
    }
    return out;
}

// Removes each CR, paired with an LF or not; ToCrLf puts the pairs back when the text returns to
// the panel.
wxString FromCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return U8(out);
}

wxStaticText* Label(wxWindow* parent, const char* text, int id = wxID_ANY)
{
    return new wxStaticText(parent, id, U8(text));
}

wxTextCtrl* Field(wxWindow* parent, int id, int width = 90)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

} // namespace

// ---- preview and drawing selector ----------------------------------------------------------------

void CWizardPreview::Create(wxWindow* page, wxSizer* into, bool withSelector)
{
    // Without the selector the three m_select pointers stay null, which ReadSelector and
    // SetDrawingSelector allow for.
    if (withSelector) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Label(page, "Seleziona disegno :"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
        const char* names[3] = { "Pianta pannello", "Centina radice", "Centina d'estremita" };
        for (int i = 0; i < 3; ++i) {
            // Only the first button carries wxRB_GROUP, which makes the three exclude one another.
            // Their ids follow the drawing index: 1510, 1511 and 1512 for 0, 1 and 2.
            m_select[i] = new wxRadioButton(page, 1510 + i, U8(names[i]), wxDefaultPosition, wxDefaultSize,
                i == 0 ? wxRB_GROUP : 0);
            row->Add(m_select[i], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
        }
        into->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 4);
    } else {
        into->Add(Label(page, "Visualizzazione pianta pannello"), 0, wxLEFT | wxTOP, 4);
    }
    m_preview = new CStaticAnteprima(page, 1490, wxDefaultPosition, wxSize(600, 300));
    into->Add(m_preview, 1, wxEXPAND | wxALL, 4);
}

// Asks the buttons first and falls back on the last drawing set, which is also the answer for a
// preview created without a selector.
int CWizardPreview::ReadSelector() const
{
    for (int i = 0; i < 3; ++i)
        if (m_select[i] && m_select[i]->GetValue())
            return i;
    return m_nSelector;
}

// Takes n from 0 to 2: 0 is the planform, 1 the root rib in RibDrawing[0], 2 the tip rib in
// RibDrawing[1]. The preview keeps a plain pointer into the panel, so the panel has to outlive its
// use there.
void CWizardPreview::SetDrawingSelector(CPannelloBase& panel, int n)
{
    m_nSelector = n;
    if (m_select[n])
        m_select[n]->SetValue(true);
    CSheetItem* item = n == 0 ? &panel.PlanformDrawing : &panel.RibDrawing[n - 1];
    // The fit is requested only when another drawing comes in; choosing the one already shown just
    // draws it again.
    if (m_preview->m_pItem != item) {
        m_preview->m_pItem = item;
        m_preview->m_bFit = true;
    }
    m_preview->Redraw();
}

void CWizardPreview::Redraw()
{
    // Callers come here after changing the panel, so the drawing may have a new size and is fitted
    // even though the item is the same.
    m_preview->m_bFit = true;
    m_preview->Redraw();
}

// ---- general data page -------------------------------------------------------------------------

CPannelloGen::CPannelloGen(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::General), m_kind(kind)
{
}

void CPannelloGen::BuildControls()
{
    const bool cnc = m_kind == PanelKind::Cnc;
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The texts above, the numbers below with their units beside them.
    auto* texts = new wxFlexGridSizer(2, 4, 8);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // The third argument picks the sizer: a null one puts the pair in the two-column texts, a unit
    // label puts all three in the three-column grid. Adding a wrong number of cells would shift
    // all the rows after it.
    const auto row = [&](wxWindow* label, wxWindow* field, wxWindow* after) {
        wxFlexGridSizer* into = after ? grid : texts;
        into->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
        into->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
        if (after)
            grid->Add(after, 0, wxALIGN_CENTRE_VERTICAL);
    };
    m_name = Field(this, 1002, 300);
    m_name->SetMaxLength(50);
    row(Label(this, "Nome pannello :"), m_name, nullptr);
    m_description = new wxTextCtrl(this, 1342, wxString(), wxDefaultPosition, wxSize(300, cnc ? 60 : -1),
        cnc ? (wxTE_MULTILINE | wxVSCROLL) : 0);
    row(Label(this, "Descrizione :"), m_description, nullptr);
    if (!cnc) {
        wxArrayString kinds;
        kinds.Add(U8("Trapezoidale"));
        kinds.Add(U8("Elittica"));
        m_planformType = new wxChoice(this, 1183, wxDefaultPosition, wxDefaultSize, kinds);
        row(Label(this, "Pianta pannello : "), m_planformType, nullptr);
        m_planformType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePlanformControls(); });
    }
    // Makes one length row and attaches the edit to its control. The label and unit are handed out
    // only where UpdatePlanformControls must later rename or hide them.
    const auto length = [&](const char* label, int id, int unitId, CLengthEdit& edit, wxTextCtrl*& ctrl,
                            wxStaticText** labelOut, wxStaticText** unitOut, int labelId) {
        ctrl = Field(this, id);
        edit.Attach(ctrl);
        auto* l = Label(this, label, labelId);
        auto* u = new wxStaticText(this, unitId, unit);
        if (labelOut)
            *labelOut = l;
        if (unitOut)
            *unitOut = u;
        row(l, ctrl, u);
    };
    length("Lunghezza pannello :", 1492, 1299, m_length, m_lengthCtrl, nullptr, nullptr, wxID_ANY);
    length("Corda alla radice :", 1494, 1300, m_rootChord, m_rootChordCtrl, nullptr, nullptr, wxID_ANY);
    length("Corda all'estremita' :", 1496, 1301, m_tipChord, m_tipChordCtrl, nullptr, nullptr, wxID_ANY);
    m_rootIncidenceCtrl = Field(this, 1499);
    m_rootIncidence.Attach(m_rootIncidenceCtrl);
    // The two bytes are the degree sign in UTF-8, which Label decodes through U8.
    row(Label(this, "Incidenza alla radice :"), m_rootIncidenceCtrl, Label(this, "\xc2\xb0"));
    m_tipIncidenceCtrl = Field(this, 1501);
    m_tipIncidence.Attach(m_tipIncidenceCtrl);
    row(Label(this, "Incidenza all'estremita :"), m_tipIncidenceCtrl, Label(this, "\xc2\xb0"));
    // The temporary string lives until the call ends, and the label has copied its text by then,
    // so passing c_str() leaves no dangling pointer.
    length(LoadString(62857).c_str(), 1498, 1302, m_sweep, m_sweepCtrl, &m_sweepLabel, nullptr, 1495);
    // On a CNC panel m_tipWidthCtrl stays null, and the methods below test that pointer before
    // using the field.
    if (!cnc)
        length("Larghezza terminale :", 1500, 1303, m_tipWidth, m_tipWidthCtrl, &m_tipWidthLabel, &m_tipWidthUnit, 1497);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(texts, 0, wxBOTTOM, 8);
    fields->Add(grid, 0);
    upper->Add(fields, 0, wxALL, 4);
    auto* apply = new wxButton(this, 1026, U8("&Applica"));
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyValues(); });
    upper->Add(apply, 0, wxALIGN_BOTTOM | wxALL, 8);
    top->Add(upper, 0);
    m_view.Create(this, top, false);
    SetSizer(top);
}

void CPannelloGen::OnInitDialog()
{
    m_name->SetValue(U8(Panel().m_strNome));
    // Only the CNC description is a multi-line control, so only there are the panel's line ends
    // converted; ApplyValues makes the same distinction on the way back.
    m_description->SetValue(m_kind == PanelKind::Cnc ? FromCrLf(Panel().Descrizione) : U8(Panel().Descrizione));
    if (m_planformType) {
        m_planformType->SetSelection(Panel().TipoPianta != 0 ? 1 : 0);
        // SetSelection raises no choice event, so the controls that depend on the planform have to
        // be updated by hand.
        UpdatePlanformControls();
    }
}

// Fits the controls to the chosen planform: an ellipse relabels the sweep field, shows the tip
// width and locks the tip chord. It does nothing on CNC panels, which have no planform choice.
void CPannelloGen::UpdatePlanformControls()
{
    if (!m_planformType)
        return;
    const bool ellipse = m_planformType->GetSelection() == 1;
    m_sweepLabel->SetLabel(U8(LoadString(ellipse ? 62858 : 62857)));
    m_tipWidthCtrl->Show(ellipse);
    m_tipWidthLabel->Show(ellipse);
    m_tipWidthUnit->Show(ellipse);
    m_tipChordCtrl->Enable(!ellipse);
    // A foam panel with an elliptical planform takes no incidence, so both fields are zeroed and
    // locked. Only the fields change here; the panel is left to ApplyValues.
    if (m_kind == PanelKind::Foam) {
        if (ellipse) {
            m_rootIncidence.SetValue(0.0, 2);
            m_tipIncidence.SetValue(0.0, 2);
        }
        m_rootIncidenceCtrl->Enable(!ellipse);
        m_tipIncidenceCtrl->Enable(!ellipse);
    }
    // Showing or hiding a control doesn't move its neighbours; the sizer has to run again to give
    // up or reclaim the space.
    Layout();
}

// Fills every numeric field from the panel before calling ApplyValues, which reads them all back:
// a field left unfilled would overwrite the panel's value. The name, description and planform come
// from OnInitDialog.
bool CPannelloGen::OnSetActive()
{
    CPannelloBase& p = Panel();
    m_length.SetValue(p.Lunghezza);
    m_rootChord.SetValue(p.Corda0);
    m_tipChord.SetValue(p.Corda1);
    m_rootIncidence.SetValue(p.Incidenza0, 2);
    m_tipIncidence.SetValue(p.Incidenza1, 2);
    m_sweep.SetValue(p.Freccia);
    if (m_tipWidthCtrl)
        m_tipWidth.SetValue(p.Terminale);
    ApplyValues();
    m_view.SetDrawingSelector(p, 0);
    return CPanelWizardPage::OnSetActive();
}

// Collects the controls into one CGeneralValues, has ApplyGeneralValues check and store it, then
// shows what the panel kept. Returns false when the values were refused, which OnWizardNext uses
// to hold the page.
bool CPannelloGen::ApplyValues()
{
    CPannelloBase& p = Panel();
    CGeneralValues v;
    v.name = m_name->GetValue().utf8_string();
    v.description = m_kind == PanelKind::Cnc ? ToCrLf(m_description->GetValue()) : m_description->GetValue().utf8_string();
    v.planformType = m_planformType ? (m_planformType->GetSelection() == 1 ? 1 : 0) : 0;
    v.length = m_length.GetValue();
    v.rootChord = m_rootChord.GetValue();
    v.tipChord = m_tipChord.GetValue();
    v.rootIncidence = m_rootIncidence.GetValue();
    v.tipIncidence = m_tipIncidence.GetValue();
    v.sweep = m_sweep.GetValue();
    // With no field to read, the panel's own width is passed back so that applying leaves it as it
    // was.
    v.tipWidth = m_tipWidthCtrl ? m_tipWidth.GetValue() : p.Terminale;
    const bool ok = ApplyGeneralValues(p, v);
    // For an elliptical foam panel the sweep is read back from the panel, so the field shows the
    // value in force and not the one typed.
    if (m_kind == PanelKind::Foam && p.TipoPianta != 0)
        m_sweep.SetValue(p.Freccia);
    // The tip chord is written back for all kinds, accepted or not; its field is locked for an
    // ellipse, so this is how a new value gets into it.
    m_tipChord.SetValue(p.Corda1);
    // The outline is rebuilt only from accepted values. After a refusal the redraw below shows the
    // outline built before.
    if (ok)
        p.BuildPlanformOutline(nullptr);
    m_view.Redraw();
    return ok;
}

bool CPannelloGen::OnWizardNext()
{
    CPanelWizardPage::OnWizardNext();
    if (!ApplyValues()) {
        // The focus goes to the field that caused the refusal: the tip width when it is named and
        // exists, otherwise the length.
        const PageField f = PlanformRefusalField(Panel());
        (f == PageField::TipWidth && m_tipWidthCtrl ? m_tipWidthCtrl : m_lengthCtrl)->SetFocus();
        return false;
    }
    // The name is checked only once the dimensions have passed, so one field at a time gets the
    // focus.
    if (CheckPanelName(Panel()) != PageField::None) {
        m_name->SetFocus();
        return false;
    }
    return true;
}

// ---- section page ---------------------------------------------------------------------------------

CPannelloProf::CPannelloProf(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::Sections), m_kind(kind)
{
    // The page opens on drawing 1, the root rib, which OnSetActive passes to the preview.
    m_view.m_nSelector = 1;
}

void CPannelloProf::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    const int listIds[2] = { 1513, 1527 };
    const int checkIds[2] = { 1514, 1515 };
    const int pickIds[2] = { 1526, 1140 };
    const char* titles[2] = { " Centina radice : ", " Centina d'estremita' : " };
    for (int e = 0; e < 2; ++e) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U8(titles[e]));
        wxWindow* parent = box->GetStaticBox();
        auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
        nameRow->Add(new wxStaticText(parent, wxID_ANY, U8("Nome profilo :")), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        m_list[e] = new wxChoice(parent, listIds[e], wxDefaultPosition, wxSize(220, -1));
        nameRow->Add(m_list[e], 1, wxALIGN_CENTRE_VERTICAL);
        box->Add(nameRow, 0, wxEXPAND | wxALL, 4);
        // CNC panels get no interpolation checks; the null pointers make OnSetActive skip them.
        if (m_kind != PanelKind::Cnc) {
            m_interpolate[e] = new wxCheckBox(parent, checkIds[e], U8("Interpolazione matematica coordinate profilo"));
            box->Add(m_interpolate[e], 0, wxALL, 4);
            // The end index is captured by value, because the handler runs long after the loop
            // variable is gone. The flag goes into the panel before ApplySections, and the end
            // just changed is then shown: 0 shows drawing 1, 1 shows drawing 2.
            m_interpolate[e]->Bind(wxEVT_CHECKBOX, [this, e](wxCommandEvent&) {
                Panel().Interpola[e] = m_interpolate[e]->GetValue() ? 1 : 0;
                ApplySections();
                SetDrawingSelector(e + 1);
            });
        }
        auto* pick = new wxButton(parent, pickIds[e], U8("Scegli profilo"));
        box->Add(pick, 0, wxALL, 4);
        pick->Bind(wxEVT_BUTTON, [this, e](wxCommandEvent&) { PickSection(e); });
        m_list[e]->Bind(wxEVT_CHOICE, [this, e](wxCommandEvent&) {
            if (m_list[e]->GetSelection() == wxNOT_FOUND)
                return;
            ApplySections();
            SetDrawingSelector(e + 1);
        });
        ends->Add(box, 1, wxEXPAND | wxALL, 4);
    }
    top->Add(ends, 0, wxEXPAND);
    if (m_kind == PanelKind::Ribbed) {
        m_chordLine = new wxCheckBox(this, 1033, U8("Traccia linea di corda"));
        top->Add(m_chordLine, 0, wxALL, 8);
        m_chordLine->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            Panel().LineaCorda = m_chordLine->GetValue() ? 1 : 0;
            // The shown drawing is kept if it is a rib; from the planform the view moves to the
            // root rib: 0 becomes 1, while 1 and 2 stay.
            const int shown = m_view.ReadSelector();
            ApplySections();
            SetDrawingSelector(shown == 0 ? 1 : shown);
        });
    }
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetDrawingSelector(m_view.ReadSelector()); });
    SetSizer(top);
}

void CPannelloProf::OnInitDialog()
{
    wxBusyCursor busy;
    CChoiceTarget root(m_list[0]), tip(m_list[1]);
    // One call fills both lists, so the archive's names are asked for once for the two ends.
    CProfilo::FillCombosByName({ &root, &tip }, std::string());
    CPannelloBase& p = Panel();
    const std::string* names[2] = { &p.NomeProfilo0, &p.NomeProfilo1 };
    for (int e = 0; e < 2; ++e) {
        // The first entry stands as the default, used when the panel has no name for this end or
        // its name isn't in the list.
        if (m_list[e]->GetCount() > 0)
            m_list[e]->SetSelection(0);
        if (!names[e]->empty() && !SelectSection(e, *names[e])) {
            if (m_list[e]->GetCount() > 0)
                m_list[e]->SetSelection(0);
            // The stored section couldn't be selected: the first entry takes its place, and the
            // message names the one that was sought.
            ReportError(62853, names[e]->c_str());
        }
    }
}

// Selects the entry for the name and reports whether there was one. SelectPrefix clears the
// selection when it fails, so the earlier one is remembered and put back.
bool CPannelloProf::SelectSection(int end, const std::string& name)
{
    const int before = m_list[end]->GetSelection();
    if (SelectPrefix(m_list[end], name))
        return true;
    m_list[end]->SetSelection(before);
    return false;
}

// Copies the panel's flags into the checks, then applies the sections again, as other pages may
// have changed the panel since the last visit. The drawing is chosen first so that the redraw in
// ApplySections acts on it.
bool CPannelloProf::OnSetActive()
{
    CPannelloBase& p = Panel();
    for (int e = 0; e < 2; ++e)
        if (m_interpolate[e])
            m_interpolate[e]->SetValue(p.Interpola[e] != 0);
    if (m_chordLine)
        m_chordLine->SetValue(p.LineaCorda != 0);
    SetDrawingSelector(m_view.m_nSelector);
    ApplySections();
    return CPanelWizardPage::OnSetActive();
}

// Passes both names each time, even when one end changed; an end with nothing selected goes over
// as an empty text.
void CPannelloProf::ApplySections()
{
    wxBusyCursor busy;
    ApplySectionChoice(Panel(), SelectedText(m_list[0]), SelectedText(m_list[1]));
    m_view.Redraw();
}

void CPannelloProf::SetDrawingSelector(int n)
{
    m_view.SetDrawingSelector(Panel(), n);
}

// Lets the user choose from the archive's dialog. Cancelling changes nothing; a chosen name that
// the list doesn't hold leaves the former selection, which is then simply applied again.
void CPannelloProf::PickSection(int end)
{
    CDialScegliProfilo picker(nullptr, g_pDatabase);
    if (picker.ShowModal() != wxID_OK)
        return;
    SelectSection(end, picker.m_strSelectedName);
    ApplySections();
    SetDrawingSelector(end + 1);
}

bool CPannelloProf::OnWizardNext()
{
    CPanelWizardPage::OnWizardNext();
    const PageField f = CheckSectionChoice(
        m_list[0]->GetSelection() != wxNOT_FOUND, m_list[1]->GetSelection() != wxNOT_FOUND);
    if (f == PageField::None)
        return true;
    // A missing root section gets the focus on the first list; any other refusal goes to the
    // tip's.
    m_list[f == PageField::RootSection ? 0 : 1]->SetFocus();
    return false;
}

// ---- last page ------------------------------------------------------------------------------------

namespace {

// The control ids of one print-format group. The slot is the index of the group's format in the
// panel's Formati and of its minimum size.
struct GroupIds {
    const char* title;
    int slot, minimum, standard, list, custom, width, height, unit, minimumButton, preview;
};

constexpr GroupIds kPlanform { " Pianta alare : ", 0, 1598, 1599, 1600, 1601, 1602, 1603, 1299, 1605, 1604 };
constexpr GroupIds kRibs { " Centine : ", 1, 1606, 1607, 1608, 1609, 1610, 1611, 1300, 1613, 1612 };
// Uses slot 1 and unit id 1300 like the ribs. The two never meet, since BuildControls adds ribs
// only for a ribbed panel and templates only for a foam one.
constexpr GroupIds kTemplates { " Dime : ", 1, 1687, 1688, 1689, 1690, 1691, 1692, 1300, 1693, 1694 };
constexpr GroupIds kNose { " Dime per controllo naso : ", 2, 1614, 1615, 1616, 1617, 1618, 1619, 1301, 1621, 1620 };

// The shared writer when there is one, otherwise a private one made on first use and kept until
// the program ends, so later calls find the path an earlier one generated.
CDialGCode4Assi& Writer()
{
    static CDialGCode4Assi own;
    return g_pGCode4Assi ? *g_pGCode4Assi : own;
}

} // namespace

CPannelloLast::CPannelloLast(CPanelWizard& sheet, PanelKind kind)
    : CPanelWizardPage(sheet, WizardPage::Last), m_kind(kind)
{
    m_view.m_nSelector = 1;
}

CPannelloLast::~CPannelloLast() = default;

void CPannelloLast::BuildControls()
{
    const wxString unit = U8(UnitAbbreviation());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    // Ribbed panels get planform, ribs and nose; foam panels planform, templates and nose; CNC
    // panels only planform and nose.
    std::vector<GroupIds> ids { kPlanform };
    if (m_kind == PanelKind::Ribbed)
        ids.push_back(kRibs);
    else if (m_kind == PanelKind::Foam)
        ids.push_back(kTemplates);
    ids.push_back(kNose);
    for (const GroupIds& g : ids) {
        // On a CNC page the cutting-path box goes in just before the nose group, where the other
        // kinds have their ribs or templates.
        if (m_kind == PanelKind::Cnc && g.slot == 2) {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Percorsi di taglio CNC : "));
            wxWindow* parent = box->GetStaticBox();
            box->Add(new wxStaticText(parent, wxID_ANY, U8("Avvertimenti :")), 0, wxALL, 2);
            m_warnings = new wxTextCtrl(parent, 1782, wxString(), wxDefaultPosition, wxSize(260, 110),
                wxTE_MULTILINE | wxTE_READONLY);
            box->Add(m_warnings, 1, wxEXPAND | wxALL, 2);
            m_simulate = new wxButton(parent, 1781, U8("Simulazione 3D "));
            m_simulate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunSimulation(); });
            box->Add(m_simulate, 0, wxALL, 2);
            groups->Add(box, 1, wxEXPAND | wxALL, 4);
        }
        // Each group has its own heap block, so its address, and the edits attached to its
        // controls, stay put when m_groups grows.
        auto group = std::make_unique<Group>();
        Group& gr = *group;
        gr.slot = g.slot;
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U8(g.title));
        wxWindow* parent = box->GetStaticBox();
        auto* minRow = new wxBoxSizer(wxHORIZONTAL);
        minRow->Add(new wxStaticText(parent, wxID_ANY, U8("Dimensioni minime :")), 0, wxRIGHT, 4);
        gr.minimum = new wxStaticText(parent, g.minimum, U8("X x Y"));
        minRow->Add(gr.minimum, 0);
        box->Add(minRow, 0, wxALL, 2);
        // wxRB_GROUP starts a new set for every box; without it the radio buttons of different
        // formats could exclude one another.
        gr.standard = new wxRadioButton(parent, g.standard, U8("Seleziona un formato standard :"), wxDefaultPosition,
            wxDefaultSize, wxRB_GROUP);
        box->Add(gr.standard, 0, wxALL, 2);
        gr.list = new wxChoice(parent, g.list, wxDefaultPosition, wxSize(220, -1));
        box->Add(gr.list, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
        gr.custom = new wxRadioButton(parent, g.custom, U8("Formato personalizzato :"));
        box->Add(gr.custom, 0, wxALL, 2);
        auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
        gr.widthCtrl = Field(parent, g.width, 70);
        gr.heightCtrl = Field(parent, g.height, 70);
        gr.width.Attach(gr.widthCtrl);
        gr.height.Attach(gr.heightCtrl);
        sizeRow->Add(gr.widthCtrl, 0, wxALIGN_CENTRE_VERTICAL);
        sizeRow->Add(new wxStaticText(parent, wxID_ANY, U8(" x ")), 0, wxALIGN_CENTRE_VERTICAL);
        sizeRow->Add(gr.heightCtrl, 0, wxALIGN_CENTRE_VERTICAL);
        sizeRow->Add(new wxStaticText(parent, g.unit, unit), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
        box->Add(sizeRow, 0, wxALL, 2);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        gr.minimumButton = new wxButton(parent, g.minimumButton, U8("Formato minimo"));
        gr.previewButton = new wxButton(parent, g.preview, U8("Anteprima....."));
        buttons->Add(gr.minimumButton, 0, wxRIGHT, 4);
        buttons->Add(gr.previewButton, 0);
        box->Add(buttons, 0, wxALL, 2);
        // Taken before the push_back, so it equals the position this group is about to get; the
        // two button handlers find their group by it.
        const int index = static_cast<int>(m_groups.size());
        gr.standard->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyFormats(); });
        gr.custom->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyFormats(); });
        gr.list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyFormats(); });
        gr.minimumButton->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { MinimumFormat(index); });
        gr.previewButton->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { PreviewGroup(index); });
        groups->Add(box, 1, wxEXPAND | wxALL, 4);
        m_groups.push_back(std::move(group));
    }
    top->Add(groups, 0, wxEXPAND);
    m_view.Create(this, top, true);
    for (int i = 0; i < 3; ++i)
        m_view.m_select[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            m_view.SetDrawingSelector(Panel(), m_view.ReadSelector());
        });
    SetSizer(top);
}

// Computes the minimum sizes before filling the lists, because FillCombo is given them. The
// scratch panel exists only for CNC and must be there before CheckCutPath, which uses it
// unchecked.
void CPannelloLast::OnInitDialog()
{
    CPannelloBase& p = Panel();
    if (m_kind == PanelKind::Cnc) {
        m_scratch = std::make_unique<CPannello_Pol_Cnc>();
        m_scratch->SetPanelsFolder(p.GetPanelsFolder());
        // The nose templates' minimum follows the cut path: this panel's, not the writer's last.
        CheckCutPath();
    }
    // The casts are unchecked: m_kind must agree with the real type of the panel that the sheet
    // holds.
    switch (m_kind) {
    case PanelKind::Ribbed:
        static_cast<CPannello&>(p).ComputeMinimumFormats();
        break;
    case PanelKind::Foam:
        static_cast<CPannello_Pol&>(p).ComputeMinimumFormats();
        break;
    case PanelKind::Cnc:
        static_cast<CPannello_Pol_Cnc&>(p).ComputeMinimumFormats(Writer().GetPathExtents());
        break;
    }
    for (auto& g : m_groups) {
        CChoiceTarget target(g->list);
        // The qualifier is needed: inside this class the plain name means the button's handler
        // MinimumFormat(int), which hides the free function.
        p.FormatiStampa.FillCombo(target, velmora::MinimumFormat(p, g->slot, 0), velmora::MinimumFormat(p, g->slot, 1));
    }
    ShowFormats();
    EnableFormatControls();
}

// Brings the page up to date with what earlier pages changed: the CNC cut path first, as its
// extents go into ActivateLastPage, then the formats and the drawing.
bool CPannelloLast::OnSetActive()
{
    CPannelloBase& p = Panel();
    ++m_nBusy;
    wxBusyCursor busy;
    m_view.SetDrawingSelector(p, m_view.m_nSelector);
    CViewExtents extents;
    if (m_kind == PanelKind::Cnc) {
        CheckCutPath();
        extents = Writer().GetPathExtents();
    }
    ActivateLastPage(p, m_kind == PanelKind::Cnc ? &extents : nullptr);
    ShowFormats();
    m_view.Redraw();
    // The counter has to be back at zero here, or the ApplyFormats below would return without
    // doing anything.
    --m_nBusy;
    ApplyFormats();
    EnableFormatControls();
    return CPanelWizardPage::OnSetActive();
}

void CPannelloLast::ShowFormats()
{
    CPannelloBase& p = Panel();
    // A counter and not a flag, because calls nest: under OnSetActive it goes from 1 to 2 and back
    // to 1, so the outer block still holds.
    ++m_nBusy;
    for (auto& g : m_groups) {
        const CPrintFormat& f = p.Formati[g->slot];
        g->minimum->SetLabel(U8(MinimumSizeText(velmora::MinimumFormat(p, g->slot, 0), velmora::MinimumFormat(p, g->slot, 1))));
        g->width.SetValue(f.Dx);
        g->height.SetValue(f.Dy);
        g->standard->SetValue(f.Tipo == 0);
        g->custom->SetValue(f.Tipo != 0);
        SelectPrefix(g->list, f.Nome);
    }
    --m_nBusy;
}

// Works in two passes: every group's radio and size fields go into the panel, then each standard
// group takes its size from the selected list entry and shows it in the fields.
void CPannelloLast::ApplyFormats()
{
    if (m_nBusy > 0)
        return;
    wxBusyCursor busy;
    CPannelloBase& p = Panel();
    for (auto& g : m_groups) {
        CPrintFormat& f = p.Formati[g->slot];
        f.Tipo = g->standard->GetValue() ? 0 : 1;
        f.Dx = g->width.GetValue();
        f.Dy = g->height.GetValue();
    }
    for (auto& g : m_groups) {
        const int sel = g->list->GetSelection();
        // Custom formats keep the size just read from the fields, and so does a standard group
        // whose list has nothing selected.
        if (p.Formati[g->slot].Tipo != 0 || sel == wxNOT_FOUND)
            continue;
        ApplyStandardFormat(p, g->slot, SelectedText(g->list), static_cast<int>(ItemData(g->list, sel)));
        ++m_nBusy;
        g->width.SetValue(p.Formati[g->slot].Dx);
        g->height.SetValue(p.Formati[g->slot].Dy);
        --m_nBusy;
    }
    EnableFormatControls();
}

void CPannelloLast::EnableFormatControls()
{
    for (auto& g : m_groups) {
        const bool standard = g->standard->GetValue();
        g->list->Enable(standard);
        g->widthCtrl->Enable(!standard);
        g->heightCtrl->Enable(!standard);
    }
}

// For a custom format the minimum size is put straight into the panel and the fields. For a
// standard one the smallest entry that fits is looked up by name and selected, and ApplyFormats
// takes the size from it.
void CPannelloLast::MinimumFormat(int index)
{
    CPannelloBase& p = Panel();
    Group& g = *m_groups[static_cast<size_t>(index)];
    if (g.custom->GetValue()) {
        p.Formati[g.slot].Tipo = 1;
        ApplyMinimumFormat(p, g.slot);
        g.width.SetValue(p.Formati[g.slot].Dx);
        g.height.SetValue(p.Formati[g.slot].Dy);
        return;
    }
    p.Formati[g.slot].Nome =
        p.FormatiStampa.GetSmallestFitting(velmora::MinimumFormat(p, g.slot, 0), velmora::MinimumFormat(p, g.slot, 1));
    SelectPrefix(g.list, p.Formati[g.slot].Nome);
    ApplyFormats();
}

void CPannelloLast::PreviewGroup(int index)
{
    CPannelloBase& p = Panel();
    const int slot = m_groups[static_cast<size_t>(index)]->slot;
    // The fields are applied first so that the preview works with the formats now on the page.
    ApplyFormats();
    // The planform has its own preview window and no positioning dialog; when the sheet has no
    // preview, nothing is shown.
    if (slot == 0) {
        if (Sheet().Preview())
            p.ShowPlanformPreview(*Sheet().Preview());
        return;
    }
    // The sheet kind's arrangement, then the positioning dialog on it, opened even when the
    // arrangement was stopped.
    std::function<void()> arrange, edit;
    if (m_kind == PanelKind::Ribbed) {
        auto& r = static_cast<CPannello&>(p);
        arrange = [&r, slot] { slot == 1 ? r.ArrangeRibSheets() : r.ArrangeNoseSheets(); };
        edit = [&r, slot] { slot == 1 ? r.EditRibLayout() : r.EditNoseLayout(); };
    } else if (m_kind == PanelKind::Foam) {
        auto& f = static_cast<CPannello_Pol&>(p);
        arrange = [&f, slot] { slot == 1 ? f.ArrangeTemplateSheets() : f.ArrangeNoseSheets(); };
        edit = [&f, slot] { slot == 1 ? f.EditTemplateLayout() : f.EditNoseLayout(); };
    } else {
        auto& c = static_cast<CPannello_Pol_Cnc&>(p);
        // The slot isn't looked at: apart from the planform, handled above, a CNC page has only
        // the nose group.
        arrange = [&c] { c.ArrangeNoseSheets(); };
        edit = [&c] { c.EditNoseLayout(); };
    }
    {
        // The inner block ends the busy cursor before the positioning dialog opens and waits for
        // the user.
        wxBusyCursor busy;
        arrange();
    }
    edit();
}

// Generates the path on a copy, so the wizard's own panel isn't the one handed to GenerateCutPath.
// The warnings are read from that copy, and the path's extents are then available from Writer().
void CPannelloLast::CheckCutPath()
{
    m_scratch->CopyFrom(static_cast<CPannello_Pol_Cnc&>(Panel()));
    GenerateCutPath(*m_scratch, Writer(), nullptr, 1, 1);
    ShowWarnings();
}

void CPannelloLast::ShowWarnings()
{
    if (m_warnings && m_scratch)
        m_warnings->SetValue(FromCrLf(WarningsText(m_scratch->Warnings)));
}

// Simulates the copy that the last CheckCutPath filled, once the settings dialog is confirmed. The
// warnings are shown again afterwards, since the run is given the panel that holds them.
void CPannelloLast::RunSimulation()
{
    if (!m_scratch || CGCode4AssiDialog::DoModal(this, Writer()) != wxID_OK)
        return;
    RunCutSimulation(*m_scratch, Writer());
    ShowWarnings();
}

bool CPannelloLast::OnWizardNext()
{
    return CPanelWizardPage::OnWizardNext();
}

bool CPannelloLast::OnWizardFinish()
{
    Panel().m_nPreviewMode = 1;
    // Sizes typed into the custom fields have no handler on this page that applies them, so they
    // are collected here; saving first would leave the latest ones out of the file.
    ApplyFormats();
    // A refused save keeps the wizard on this page with every value, so that nothing entered is
    // lost and the user can mend the cause and finish again.
    return Panel().SavePan();
}

} // namespace velmora
