/*
 * Lets the user set up a panel mould, preview it in 3D and write it to an STL file. RunPanelMould
 * makes the mould record for the kind of panel, loads its sections and opens the main dialog,
 * which can open a second one for twist and dihedral. Both dialogs edit the same record, the
 * second reaching it through its owner. Each command first reads the controls into the record,
 * which limits the values, and only then builds the mesh. The settings are saved when the main
 * dialog is left.
 */
#include "cnc/ui/mould_dialogs.h"

#include "cnc/mould.h"
#include "panels/pannello.h"
#include "platform/string_table.h"
#include "shared/ui/int_edit.h"
#include "viewer/stl_importer.h"

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velmora {

// Hooks for tests, empty by default. They are static, so a value set once holds for every later
// dialog until it is cleared: the first replaces the file dialog, the second is run on the open
// twist dialog, and the name is passed on to the viewer export.
std::function<bool(std::filesystem::path&)> CStampoPannelloDialog::s_chooseFileForTests;
std::function<void(wxDialog&)> CStampoPannelloDialog::s_onTwistDialogForTests;
std::string CStampoPannelloDialog::s_blockNameForTests;

namespace {

constexpr int kMsgStlFilter = 63087;

// Labels and units are UTF-8. Bytes that are not valid UTF-8 would give an empty wxString.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width = 70)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

// A label, its field and, when given, the unit abbreviation in one row.
wxSizer* Row(wxWindow* parent, const char* label, wxWindow* field, const std::string& unit = {}, int unitId = -1)
{
    // The fixed label width of 150 makes the fields of rows below each other start at the same
    // place. With an empty unit no unit label is created and unitId has no effect.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, U8(label), wxDefaultPosition, wxSize(150, -1)), 0,
        wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
    if (!unit.empty())
        row->Add(new wxStaticText(parent, unitId, U8(unit)), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    return row;
}

// Accepts a comma or a point as decimal sign by turning commas into points first: "2,5" gives 2.5.
// Text that does not start with a number, or an empty field, gives 0.
double RealOf(const wxTextCtrl* c)
{
    std::string text = c->GetValue().utf8_string();
    for (char& ch : text)
        if (ch == ',')
            ch = '.';
    return std::strtod(text.c_str(), nullptr);
}

// Shows two decimals, so 1.234 appears as 1.23 and is read back as 1.23. ChangeValue is used
// because, unlike SetValue, it raises no text event.
void SetReal(wxTextCtrl* c, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    c->ChangeValue(buffer);
}

wxString StlFilter()
{
    wxString f = U8(LoadString(kMsgStlFilter));
    // wx expects pairs of description and pattern with no bar at the end, while a resource string
    // may end in bars: "STL|*.stl||" becomes "STL|*.stl". The loop also stops on an empty string.
    while (f.EndsWith("|"))
        f.RemoveLast();
    return f;
}

}  // namespace

// ---- dialog 298 ------------------------------------------------------------------------------

CStampoPannelloDialog::CStampoPannelloDialog(wxWindow* parent, CDialStampoPannello& mould)
    : CDialogShim(parent, U8("Creazione stampo tramite file STL")), m_mould(mould)
{
    const std::string unit = mould.Units.GetUnitAbbrev();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // Each wxRB_GROUP starts a new set of buttons that exclude each other: full or half, upper or
    // lower, positive or negative. Creation order decides membership, so the second button of a
    // pair has to follow its first one directly.
    m_full = new wxRadioButton(this, 1790, U8("Stampo Positivo completo"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_half = new wxRadioButton(this, 1791, U8("Mezzo Stampo sopra/sotto, Positivo o Negativo"));
    left->Add(m_full, 0, wxBOTTOM, 2);
    left->Add(m_half, 0, wxBOTTOM, 8);
    auto* half = new wxStaticBoxSizer(wxVERTICAL, this, U8("Mezzo stampo"));
    m_upper = new wxRadioButton(this, 1793, U8("Parte Superiore pannello"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_lower = new wxRadioButton(this, 1794, U8("Parte Inferiore pannello"));
    m_positive = new wxRadioButton(this, 1795, U8("Stampo Positivo"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_negative = new wxRadioButton(this, 1796, U8("Stampo Negativo"));
    auto* parts = new wxBoxSizer(wxHORIZONTAL);
    auto* partColumn = new wxBoxSizer(wxVERTICAL);
    partColumn->Add(m_upper);
    partColumn->Add(m_lower);
    auto* signColumn = new wxBoxSizer(wxVERTICAL);
    signColumn->Add(m_positive);
    signColumn->Add(m_negative);
    parts->Add(partColumn, 0, wxRIGHT, 16);
    parts->Add(signColumn);
    half->Add(parts, 0, wxALL, 4);
    struct LengthRow {
        const char* label;
        int id, unitId;
        wxTextCtrl** ctrl;
        CLengthEdit* edit;
    };
    // One line for each length field ties together its label, ids, control pointer and length
    // editor. The loop below fills the pointer, so a new length needs a line here and its part in
    // ShowValues, ReadControls and UpdateEnabling.
    const LengthRow lengths[] = {
        { "Estrusione :", 1792, 1643, &m_extrusionCtrl, &m_extrusion },
        { "Bordo Root :", 1797, 1644, &m_rootBorderCtrl, &m_rootBorder },
        { "Bordo Tip :", 1798, 1645, &m_tipBorderCtrl, &m_tipBorder },
        { "Bordo Entrata :", 1799, 1646, &m_leBorderCtrl, &m_leBorder },
        { "Bordo Uscita :", 1800, 1647, &m_teBorderCtrl, &m_teBorder },
        { "Altezza Root :", 1801, 1648, &m_rootHeightCtrl, &m_rootHeight },
        { "Altezza Totale :", 1802, 1650, &m_totalHeightCtrl, &m_totalHeight },
    };
    for (const LengthRow& r : lengths) {
        *r.ctrl = Field(this, r.id);
        // Has to follow the creation of the control in the line before and precede ShowValues,
        // which writes through the editors.
        r.edit->Attach(*r.ctrl);
        half->Add(Row(this, r.label, *r.ctrl, unit, r.unitId), 0, wxALL, 2);
    }
    m_upwards = new wxCheckBox(this, 1803, U8("Lato lavorato sempre verso l'alto"));
    half->Add(m_upwards, 0, wxALL, 4);
    left->Add(half, 0, wxEXPAND);
    columns->Add(left, 0, wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* counts = new wxStaticBoxSizer(wxVERTICAL, this, U8("Numero di sezioni"));
    m_sections = Field(this, 1788, 60);
    m_around = Field(this, 1216, 60);
    counts->Add(Row(this, "Lunghezza :", m_sections), 0, wxALL, 2);
    counts->Add(Row(this, "Corda:", m_around), 0, wxALL, 2);
    right->Add(counts, 0, wxEXPAND | wxBOTTOM, 8);
    m_ellipticTip = new wxCheckBox(this, 1789, U8("Includi anche terminale per pannello ellittico"));
    m_invert = new wxCheckBox(this, 1203, U8("Inverti destra-sinistra del pannello "));
    m_double = new wxCheckBox(this, 1204, U8("Doppio pannello"));
    m_advanced = new wxCheckBox(this, 1205, U8("Interpolazione avanzata per profili differenti"));
    m_concentrate = new wxCheckBox(this, 1206, U8("Applica Maggiore risoluzione sul Bordo Entrata"));
    m_vertical = new wxCheckBox(this, 1809,
        U8("Profilo calcolato verticalmente (semplifica l'assemblaggio di pannelli con diedri differenti)"));
    for (wxCheckBox* c : { m_ellipticTip, m_invert, m_double, m_advanced, m_concentrate, m_vertical })
        right->Add(c, 0, wxBOTTOM, 4);
    m_twist = new wxButton(this, 1808, U8("Impostazioni Svergolamento e Diedro"));
    right->Add(m_twist, 0, wxTOP | wxBOTTOM, 8);
    columns->Add(right, 0, wxALL, 8);
    top->Add(columns);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_preview = new wxButton(this, 1020, U8("Anteprima 3D"));
    m_stl = new wxButton(this, 1787, U8("Crea file STL"));
    m_exit = new wxButton(this, wxID_CANCEL, U8("Esci"));
    buttons->Add(m_preview, 0, wxRIGHT, 8);
    buttons->Add(m_stl, 0, wxRIGHT, 24);
    buttons->Add(m_exit);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

    m_preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Preview(); });
    m_stl->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CreateStlFile(); });
    m_twist->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditTwistAndDihedral(); });
    // Only this pair decides about enabling. The other condition, the plan type, is not edited in
    // this dialog, so it needs no handler.
    for (wxRadioButton* r : { m_full, m_half })
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });

    // UpdateEnabling looks at the radio buttons, so the stored values must be in the controls
    // first. Setting them from code raises no event, hence the explicit call.
    ShowValues();
    UpdateEnabling();
    FinishLayout(top);
}

// Runs at the start and again after ReadControls in both commands, so that the user sees the
// values as the record limited them. The three two-way choices take 1 as the second button and any
// other value as the first.
void CStampoPannelloDialog::ShowValues()
{
    const CDialStampoPannello& m = m_mould;
    (m.TipoStampo == 1 ? m_half : m_full)->SetValue(true);
    (m.Parte == 1 ? m_lower : m_upper)->SetValue(true);
    (m.Negativo == 1 ? m_negative : m_positive)->SetValue(true);
    m_extrusion.SetValue(m.Estrusione);
    m_rootBorder.SetValue(m.BordoRoot);
    m_tipBorder.SetValue(m.BordoTip);
    m_leBorder.SetValue(m.BordoBE);
    m_teBorder.SetValue(m.BordoBU);
    m_rootHeight.SetValue(m.AltezzaRoot);
    m_totalHeight.SetValue(m.AltezzaTotale);
    CIntEdit::SetInt(*m_sections, m.NumSezioni);
    CIntEdit::SetInt(*m_around, m.NumAround);
    m_ellipticTip->SetValue(m.TerminaleEllittico != 0);
    m_invert->SetValue(m.Inverti != 0);
    m_double->SetValue(m.Doppio != 0);
    m_advanced->SetValue(m.InterpolazioneAvanzata != 0);
    m_concentrate->SetValue(m.ConcentraSuBE != 0);
    m_upwards->SetValue(m.VersoAlto != 0);
    m_vertical->SetValue(m.ProfiloVerticale != 0);
}

// Copies all controls, also disabled ones, so half mould settings are kept while a full mould is
// chosen. LimitValues comes last because it works on the complete set; afterwards the record can
// differ from what was typed.
void CStampoPannelloDialog::ReadControls()
{
    CDialStampoPannello& m = m_mould;
    m.TipoStampo = m_half->GetValue() ? 1 : 0;
    m.Parte = m_lower->GetValue() ? 1 : 0;
    m.Negativo = m_negative->GetValue() ? 1 : 0;
    m.Estrusione = m_extrusion.GetValue();
    m.BordoRoot = m_rootBorder.GetValue();
    m.BordoTip = m_tipBorder.GetValue();
    m.BordoBE = m_leBorder.GetValue();
    m.BordoBU = m_teBorder.GetValue();
    m.AltezzaRoot = m_rootHeight.GetValue();
    m.AltezzaTotale = m_totalHeight.GetValue();
    m.NumSezioni = CIntEdit::GetInt(*m_sections);
    m.NumAround = CIntEdit::GetInt(*m_around);
    m.TerminaleEllittico = m_ellipticTip->GetValue() ? 1 : 0;
    m.Inverti = m_invert->GetValue() ? 1 : 0;
    m.Doppio = m_double->GetValue() ? 1 : 0;
    m.InterpolazioneAvanzata = m_advanced->GetValue() ? 1 : 0;
    m.ConcentraSuBE = m_concentrate->GetValue() ? 1 : 0;
    m.VersoAlto = m_upwards->GetValue() ? 1 : 0;
    m.ProfiloVerticale = m_vertical->GetValue() ? 1 : 0;
    m.LimitValues();
}

void CStampoPannelloDialog::UpdateEnabling()
{
    // The elliptic tip can be chosen only when the record's plan type is not 0. Its check mark is
    // left as it is, even when the box is disabled.
    m_ellipticTip->Enable(m_mould.TipoPianta != 0);
    const bool half = m_half->GetValue();
    // The list type is spelled out because the controls have different classes and no common type
    // could be deduced.
    for (wxWindow* w : std::initializer_list<wxWindow*> { m_extrusionCtrl, m_rootBorderCtrl, m_tipBorderCtrl,
             m_leBorderCtrl, m_teBorderCtrl, m_rootHeightCtrl, m_totalHeightCtrl, m_upper, m_lower, m_positive,
             m_negative })
        w->Enable(half);
}

// Both commands call this with false at the start and true at the end. While one is running, a
// click on these buttons can neither start a second build nor leave the dialog. Any new way out of
// a command has to pass the call that enables them again.
void CStampoPannelloDialog::EnableCommands(bool on)
{
    for (wxButton* b : { m_preview, m_stl, m_exit })
        b->Enable(on);
}

// Leaving does not discard anything: the values are read, limited and saved first. This is the
// place where the settings are written, including what the twist dialog has put into the record.
void CStampoPannelloDialog::OnCancel()
{
    ReadControls();
    m_mould.SaveSettings();
    EndDialog(wxID_CANCEL);
}

void CStampoPannelloDialog::Preview()
{
    wxBusyCursor wait;
    EnableCommands(false);
    // Reading limits the values and showing them again puts the limited ones in the fields, so the
    // picture matches the numbers on screen.
    ReadControls();
    ShowValues();
    // The mesh lives only for this call, and the viewer gets it only if the build succeeded. The
    // second argument, true here and false for the file, tells BuildMouldMesh which of the two
    // uses it is building for.
    CStlImporter mesh;
    if (m_mould.BuildMouldMesh(mesh, true))
        ExportMeshToViewer(mesh, &m_mould.m_stop, s_blockNameForTests);
    EnableCommands(true);
}

void CStampoPannelloDialog::CreateStlFile()
{
    EnableCommands(false);
    ReadControls();
    ShowValues();
    // The file is chosen first, so that a long build is never thrown away for a cancelled choice.
    std::filesystem::path path;
    bool chosen = false;
    // The test hook stands in for the dialog: it fills in the path and returns whether a file was
    // chosen, just as the other branch does.
    if (s_chooseFileForTests) {
        chosen = s_chooseFileForTests(path);
    } else {
        wxFileDialog dlg(this, U8("Crea file STL"), wxEmptyString, wxEmptyString, StlFilter(),
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dlg.ShowModal() == wxID_OK) {
            path = std::filesystem::path(dlg.GetPath().utf8_string());
            chosen = true;
        }
    }
    // A cancelled choice or an empty path skips the build and goes straight to enabling the
    // buttons again.
    if (chosen && !path.empty()) {
        // The busy cursor starts after the file dialog has closed and ends with this block, so it
        // covers just the build and the writing.
        wxBusyCursor wait;
        // Only a name without an extension gets one: "wing" becomes "wing.stl", while "wing.v2"
        // keeps ".v2".
        if (!path.has_extension())
            path.replace_extension("stl");
        CStlImporter mesh;
        if (m_mould.BuildMouldMesh(mesh, false))
            WriteMeshStl(mesh, path);
    }
    EnableCommands(true);
}

void CStampoPannelloDialog::EditTwistAndDihedral()
{
    // This dialog is both the parent window and the owner through which the other reaches the
    // mould record.
    CDialSvergolamentoDiedro dlg(this, this);
    // ShowModal does not return until the dialog closes, so the hook is queued beforehand and runs
    // once the modal loop handles events. The captured reference stays good because dlg lives
    // until this method returns.
    if (s_onTwistDialogForTests)
        dlg.CallAfter([&dlg] { s_onTwistDialogForTests(dlg); });
    // The result is not needed: on OK the dialog has already written its values into the shared
    // record.
    dlg.ShowModal();
}

// Picks the record's constructor by the real type behind the base reference. The casts are
// unchecked, so Kind() must agree with the object's class. A new kind needs a case of its own,
// because the pointer is used right after the switch.
int RunPanelMould(wxWindow* parent, CPannelloBase& panel, CDatabase* database)
{
    std::unique_ptr<CDialStampoPannello> mould;
    switch (panel.Kind()) {
    case PanelKind::Ribbed:
        mould = std::make_unique<CDialStampoPannello>(static_cast<CPannello&>(panel));
        break;
    case PanelKind::Foam:
        mould = std::make_unique<CDialStampoPannello>(static_cast<CPannello_Pol&>(panel));
        break;
    case PanelKind::Cnc:
        mould = std::make_unique<CDialStampoPannello>(static_cast<CPannello_Pol_Cnc&>(panel));
        break;
    }
    // Without sections there is nothing to build, so no dialog opens. The caller gets wxID_CANCEL,
    // the same value with which OnCancel ends the dialog.
    if (!mould->LoadSections(database))
        return wxID_CANCEL;
    // Declared after mould and so destroyed before it, which keeps the dialog's reference to the
    // record good to the end.
    CStampoPannelloDialog dlg(parent, *mould);
    return dlg.ShowModal();
}

// ---- dialog 299 ------------------------------------------------------------------------------

CDialSvergolamentoDiedro::CDialSvergolamentoDiedro(wxWindow* parent, CStampoPannelloDialog* owner)
    : CDialogShim(parent, U8("Svergolamento e diedro del pannello:")), m_owner(owner)
{
    // Without an owner there is no record to ask for the unit, so "mm" serves as label. Such a
    // dialog can be constructed, but its ShowModal returns at once.
    const std::string unit = owner ? owner->Mould().Units.GetUnitAbbrev() : std::string("mm");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* twist = new wxStaticBoxSizer(wxVERTICAL, this, U8("Svergolamento"));
    m_rootIncidence = Field(this, 1499);
    m_tipIncidence = Field(this, 1501);
    m_axis = Field(this, 1786);
    twist->Add(Row(this, "Incidenza Root :", m_rootIncidence, "\xC2\xB0"), 0, wxALL, 2);
    twist->Add(Row(this, "Incidenza Tip :", m_tipIncidence, "\xC2\xB0"), 0, wxALL, 2);
    twist->Add(Row(this, "Posizione asse svergolamento :", m_axis, "%"), 0, wxALL, 2);
    // The four twist kinds form one group, which ends where the linear dihedral button starts the
    // next. Their order matches the codes 0 to 3 of TipoSvergolamento.
    m_linearTwist = new wxRadioButton(this, 1807,
        U8("Lineare (andamento dell'angolo proporzionale alla distanza dalla radice)"), wxDefaultPosition,
        wxDefaultSize, wxRB_GROUP);
    m_straightTwist = new wxRadioButton(this, 1808,
        U8("Rettilineo (bordo entrata e uscita rettilinei, come per taglio con filo caldo)"));
    m_quadraticTwist = new wxRadioButton(this, 1809, U8("Quadratico con curvatura (-100 / +100) :"));
    m_sineTwist = new wxRadioButton(this, 1811, U8("Sinusoidale con curvatura (-100 / +100) :"));
    m_quadratic = Field(this, 1810, 50);
    m_sinusoidal = Field(this, 1812, 50);
    twist->Add(m_linearTwist, 0, wxALL, 2);
    twist->Add(m_straightTwist, 0, wxALL, 2);
    // Puts each curved twist kind in one row with its own curvature field; UpdateEnabling uses the
    // same pairs.
    for (auto [radio, field] : { std::pair { m_quadraticTwist, m_quadratic }, std::pair { m_sineTwist, m_sinusoidal } }) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(radio, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        row->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
        twist->Add(row, 0, wxALL, 2);
    }
    top->Add(twist, 0, wxEXPAND | wxALL, 8);

    auto* dihedral = new wxStaticBoxSizer(wxVERTICAL, this, U8("Diedro"));
    m_dihedralCtrl = Field(this, 1602);
    m_dihedral.Attach(m_dihedralCtrl);
    dihedral->Add(Row(this, "Diedro :", m_dihedralCtrl, unit, 1649), 0, wxALL, 2);
    m_linearDihedral = new wxRadioButton(this, 1804, U8("Diedro lineare"), wxDefaultPosition, wxDefaultSize,
        wxRB_GROUP);
    m_ellipticDihedral = new wxRadioButton(this, 1805, U8("Diedro ellittico con curvatura (-100 / +100) :"));
    m_dihedralCurvature = Field(this, 1806, 50);
    dihedral->Add(m_linearDihedral, 0, wxALL, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_ellipticDihedral, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(m_dihedralCurvature, 0, wxALIGN_CENTRE_VERTICAL);
    dihedral->Add(row, 0, wxALL, 2);
    top->Add(dihedral, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* preview = new wxButton(this, 1020, U8("Anteprima 3D"));
    auto* stl = new wxButton(this, 1787, U8("Crea file STL"));
    buttons->Add(preview, 0, wxRIGHT, 8);
    buttons->Add(stl, 0, wxRIGHT, 24);
    buttons->Add(new wxButton(this, wxID_OK, U8("OK")), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, U8("Annulla")));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

    // The commands of the mould dialog, on the values as typed here.
    preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The owner's command builds from the shared record, so the values typed here must be in
        // it first. The owner then reads its own controls too, which cover other fields and so
        // leave the twist and dihedral entries to this dialog. This happens at once, without
        // waiting for OK.
        ReadControls();
        m_owner->Preview();
    });
    stl->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        m_owner->CreateStlFile();
    });
    // One handler does for both groups, since UpdateEnabling works out the state of all three
    // curvature fields each time.
    for (wxRadioButton* r :
        { m_linearTwist, m_straightTwist, m_quadraticTwist, m_sineTwist, m_linearDihedral, m_ellipticDihedral })
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });
    // Both calls need filled controls or the owner's record, so they are left out when there is no
    // owner.
    if (m_owner) {
        ShowValues();
        UpdateEnabling();
    }
    FinishLayout(top);
}

// Stops a dialog without owner before the user can press a button, as the handlers and
// ReadControls use m_owner without testing it.
int CDialSvergolamentoDiedro::ShowModal()
{
    if (!m_owner)
        return wxID_CANCEL;
    CentreOnParent();
    return CDialogShim::ShowModal();
}

void CDialSvergolamentoDiedro::ShowValues()
{
    const CDialStampoPannello& m = m_owner->Mould();
    SetReal(m_rootIncidence, m.Incidenza0);
    SetReal(m_tipIncidence, m.Incidenza1);
    SetReal(m_axis, m.PosPercAsseSwashout);
    m_dihedral.SetValue(m.Diedro);
    CIntEdit::SetInt(*m_dihedralCurvature, m.CurvaturaDiedro);
    CIntEdit::SetInt(*m_quadratic, m.CurvaturaSvergolamento1);
    CIntEdit::SetInt(*m_sinusoidal, m.CurvaturaSvergolamento2);
    (m.TipoDiedro == 1 ? m_ellipticDihedral : m_linearDihedral)->SetValue(true);
    wxRadioButton* kinds[] = { m_linearTwist, m_straightTwist, m_quadraticTwist, m_sineTwist };
    // The index is the stored code, with values out of range moved to the nearest end: -2 shows
    // the linear kind and 7 the sine kind.
    kinds[std::clamp(m.TipoSvergolamento, 0, 3)]->SetValue(true);
}

// Copies all fields, also the curvatures disabled at the moment, so each kind keeps its own
// number. The limits are applied at the end, on the complete set. Needs an owner.
void CDialSvergolamentoDiedro::ReadControls()
{
    CDialStampoPannello& m = m_owner->Mould();
    m.Incidenza0 = RealOf(m_rootIncidence);
    m.Incidenza1 = RealOf(m_tipIncidence);
    m.PosPercAsseSwashout = RealOf(m_axis);
    m.Diedro = m_dihedral.GetValue();
    m.CurvaturaDiedro = CIntEdit::GetInt(*m_dihedralCurvature);
    m.CurvaturaSvergolamento1 = CIntEdit::GetInt(*m_quadratic);
    m.CurvaturaSvergolamento2 = CIntEdit::GetInt(*m_sinusoidal);
    m.TipoDiedro = m_ellipticDihedral->GetValue() ? 1 : 0;
    // Gives the codes by which ShowValues indexes its list: straight 1, quadratic 2, sine 3.
    // Linear is not asked for and is what remains, 0.
    m.TipoSvergolamento = m_straightTwist->GetValue() ? 1 : m_quadraticTwist->GetValue() ? 2 : m_sineTwist->GetValue() ? 3 : 0;
    m.LimitTwistDihedral();
}

// A curvature can be typed only for the kind that uses it. With the linear or straight twist both
// twist curvatures are disabled, and with the linear dihedral its curvature is too.
void CDialSvergolamentoDiedro::UpdateEnabling()
{
    m_dihedralCurvature->Enable(m_ellipticDihedral->GetValue());
    m_quadratic->Enable(m_quadraticTwist->GetValue());
    m_sinusoidal->Enable(m_sineTwist->GetValue());
}

// Only the record is updated here. Saving is left to the mould dialog, which does it when it is
// closed.
void CDialSvergolamentoDiedro::OnOK()
{
    ReadControls();
    EndDialog(wxID_OK);
}

}  // namespace velmora
