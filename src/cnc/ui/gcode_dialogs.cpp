/*
 * Builds two modal dialogs that edit G-code settings, one for a plain settings record and one for
 * the 4-axis record. Each constructor creates the controls, attaches the length fields, fills them
 * from the record it refers to and then sets which fields can be used. Nothing goes back until
 * OnOK, which reads the controls into the same record, saves it and ends the dialog. The helpers
 * at the top hold what both share: text and number conversion, label rows, and the block with
 * header, footer and numbering. The record is held by reference and must outlive the dialog.
 */
#include "cnc/ui/gcode_dialogs.h"

#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace velmora {

namespace {

// Lowest point count that the 4-axis dialog stores. A smaller, empty or non-numeric entry is
// raised to it on OK; it is not applied when the stored count is shown.
constexpr int kMinPoints = 20;

// Texts are taken as UTF-8 whatever the locale is. FromUTF8 gives an empty string for bytes that
// are not valid UTF-8, so a badly encoded text shows as blank.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Takes the abbreviation from the shared unit settings when the global pointer is set, else from a
// default-constructed object, so a label text exists in both cases. Each constructor asks once, so
// the labels keep their unit while the dialog is open.
std::string UnitAbbrev()
{
    const CDialUnitaMisura units;
    return (g_pUnitaMisura ? *g_pUnitaMisura : units).GetUnitAbbrev();
}

// The record's line breaks are CR LF; the control's are LF.
wxString ToControl(const std::string& text)
{
    std::string lf;
    // Drops a CR only when an LF follows: "G90\r\nG21" becomes "G90\nG21". A lone CR, or one at
    // the very end, is kept, and the i + 1 test keeps the look-ahead inside the text.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lf += text[i];
    return U8(lf);
}

// The way back from ToControl: "G90\nG21" becomes "G90\r\nG21". Each CR found in the control is
// dropped and each LF gets a new one, so text that already has CR LF does not end up with doubled
// CRs.
std::string FromControl(const wxTextCtrl* c)
{
    const std::string lf = c->GetValue().utf8_string();
    std::string crlf;
    for (char ch : lf) {
        if (ch == '\n')
            crlf += '\r';
        if (ch != '\r')
            crlf += ch;
    }
    return crlf;
}

// strtol reads the leading number and reports nothing: "12" and "12x" both give 12, an empty or
// non-numeric field gives 0. A caller that needs a lower bound has to apply it itself.
int IntOf(const wxTextCtrl* c)
{
    return static_cast<int>(std::strtol(c->GetValue().utf8_string().c_str(), nullptr, 10));
}

// The parent window owns the control and deletes it. The pointers that the dialogs keep are for
// access only and must not be deleted.
wxTextCtrl* MultiLine(wxWindow* parent, int id)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(260, 70), wxTE_MULTILINE);
}

// Only the width is fixed; -1 leaves the height to the platform's default for one line of text.
wxTextCtrl* Field(wxWindow* parent, int id, int width = 80)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

// A label, its field and, when given, a unit label in one row.
wxSizer* Row(wxWindow* parent, const char* label, wxWindow* field, wxStaticText* unit = nullptr,
             wxStaticText** labelOut = nullptr)
{
    // Field and unit must already be children of the same parent, since the sizer only places
    // them. The label is created here, and labelOut hands it to callers that must later hide it or
    // give it an id.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, U8(label));
    if (labelOut)
        *labelOut = text;
    row->Add(text, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    row->Add(field, 0, wxALIGN_CENTRE_VERTICAL);
    if (unit)
        row->Add(unit, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    return row;
}

// Without a read-only style the list is only a suggestion: the user can also type a name that is
// not in it, and OnOK stores the text as it stands.
wxComboBox* ListCombo(wxWindow* parent, int id, std::initializer_list<const char*> items)
{
    wxArrayString choices;
    for (const char* item : items)
        choices.Add(item);
    return new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(90, -1), choices, wxCB_DROPDOWN);
}

// The Header and Footer texts and the block numbering, first in both dialogs.
void AddTextsAndNumbering(wxWindow* parent, wxSizer* top, wxTextCtrl*& header, wxTextCtrl*& footer,
                          wxCheckBox*& numbered, wxTextCtrl*& firstBlock, wxTextCtrl*& blockStep)
{
    // The new controls come back through the reference parameters, so each dialog keeps them in
    // members of its own. As both dialogs call this, a change of ids, order or labels here shows
    // in both.
    auto* texts = new wxBoxSizer(wxHORIZONTAL);
    header = MultiLine(parent, 1633);
    footer = MultiLine(parent, 1634);
    // Proportion 1 lets the two columns share the width equally. The gap of 8 is added only to the
    // right of the header column, so it falls between the two and not at the outer edge.
    for (auto [label, ctrl] : {std::pair{"Header :", header}, std::pair{"Footer :", footer}}) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(parent, wxID_ANY, U8(label)));
        column->Add(ctrl, 1, wxEXPAND);
        texts->Add(column, 1, wxEXPAND | (ctrl == header ? wxRIGHT : 0), 8);
    }
    top->Add(texts, 0, wxEXPAND | wxALL, 8);
    auto* numbers = new wxBoxSizer(wxHORIZONTAL);
    numbered = new wxCheckBox(parent, 1635, U8("Inserisci numerazione blocchi N :"));
    firstBlock = Field(parent, 1636, 60);
    blockStep = Field(parent, 1637, 60);
    numbers->Add(numbered, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    numbers->Add(Row(parent, "Valore iniziale :", firstBlock), 0, wxRIGHT, 8);
    numbers->Add(Row(parent, "passo :", blockStep));
    top->Add(numbers, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
}

}  // namespace

// Each handler touches the other check box, so both must live equally long, as children of one
// dialog do. Leaving both clear is allowed; only checking one while the other is checked changes
// anything.
void BindExclusiveBlanks(wxCheckBox* between, wxCheckBox* afterG)
{
    // wx sends no wxEVT_CHECKBOX for SetValue, so clearing the other box here does not set off its
    // handler.
    between->Bind(wxEVT_CHECKBOX, [between, afterG](wxCommandEvent&) {
        if (between->GetValue() && afterG->GetValue())
            afterG->SetValue(false);
    });
    afterG->Bind(wxEVT_CHECKBOX, [between, afterG](wxCommandEvent&) {
        if (afterG->GetValue() && between->GetValue())
            between->SetValue(false);
    });
}

// ---- dialog 256 -------------------------------------------------------------------------------

CGCodeDialog::CGCodeDialog(wxWindow* parent, CDialGCode& settings)
    : CDialogShim(parent, U8("Impostazione parametri per creazione file G-Code")), m_settings(settings)
{
    const std::string unit = UnitAbbrev();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddTextsAndNumbering(this, top, m_header, m_footer, m_numbered, m_firstBlock, m_blockStep);

    // Attach must come before ShowValues, which sets the number through m_feed and not through the
    // control. The feed is treated like a length, hence the length unit beside it.
    m_feedCtrl = Field(this, 1188);
    m_feed.Attach(m_feedCtrl);
    top->Add(Row(this, "Velocita' (F) :", m_feedCtrl, new wxStaticText(this, 1300, U8(unit))), 0, wxLEFT | wxBOTTOM, 8);
    m_relative = new wxCheckBox(this, 1648, U8("Usa coordinate relative"));
    top->Add(m_relative, 0, wxLEFT | wxBOTTOM, 8);

    m_axisKind = new wxChoice(this, 1642);
    top->Add(Row(this, "Tipo controllo asse verticale :", m_axisKind), 0, wxLEFT | wxBOTTOM, 8);
    auto* axis = new wxBoxSizer(wxVERTICAL);
    // Three groups share the space below the choice: P with the two ON buttons, the lift, and the
    // two command texts. Their labels are kept in members too, because UpdateControls must hide a
    // label together with its field.
    m_p = Field(this, 1328, 60);
    axis->Add(Row(this, "P = ", m_p, nullptr, &m_pLabel), 0, wxBOTTOM, 4);
    // wxRB_GROUP starts a new group and m_onDown, created next, joins it. A radio button created
    // in between would become part of the same group.
    m_onUp = new wxRadioButton(this, 1644, U8("ON = Posizione di NON lavoro (UP)"), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
    m_onDown = new wxRadioButton(this, 1645, U8("ON = Posizione di  lavoro (DOWN)"));
    axis->Add(m_onUp);
    axis->Add(m_onDown, 0, wxBOTTOM, 4);
    m_liftCtrl = Field(this, 1638);
    m_lift.Attach(m_liftCtrl);
    m_liftUnit = new wxStaticText(this, 1643, U8(unit));
    auto* lift = Row(this, "Sollevamento per posizione di non lavoro (UP) :", m_liftCtrl, m_liftUnit, &m_liftLabel);
    // Row creates its labels with wxID_ANY, so those that need a fixed id get it afterwards.
    m_liftLabel->SetId(1245);
    axis->Add(lift, 0, wxBOTTOM, 4);
    m_up = Field(this, 1329, 260);
    m_down = Field(this, 1330, 260);
    axis->Add(Row(this, "Comandi per posizione di NON lavoro (UP) =", m_up, nullptr, &m_upLabel), 0, wxBOTTOM, 4);
    axis->Add(Row(this, "Comandi per posizione di  lavoro (DOWN) =", m_down, nullptr, &m_downLabel));
    m_upLabel->SetId(1247);
    m_downLabel->SetId(1248);
    top->Add(axis, 0, wxLEFT | wxBOTTOM, 16);

    auto* arcs = new wxBoxSizer(wxHORIZONTAL);
    m_arcs = new wxCheckBox(this, 1647, U8("Applica ottimizzazione convertendo Polilinee in Archi"));
    m_arcErrorCtrl = Field(this, 1646);
    m_arcError.Attach(m_arcErrorCtrl);
    arcs->Add(m_arcs, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    arcs->Add(Row(this, "Massimo errore ammesso =", m_arcErrorCtrl));
    top->Add(arcs, 0, wxLEFT | wxBOTTOM, 8);
    m_blanks = new wxCheckBox(this, 1649, U8("Aggiungi 'spazio' fra i comandi"));
    m_blanksAfterG = new wxCheckBox(this, 1650, U8("Aggiungi 'spazio' solo dopo comandi GXX"));
    m_twoDigits = new wxCheckBox(this, 1651, U8("Usa sempre comandi G a due cifre (G01)"));
    for (wxCheckBox* c : {m_blanks, m_blanksAfterG, m_twoDigits})
        top->Add(c, 0, wxLEFT | wxBOTTOM, 8);
    BindExclusiveBlanks(m_blanks, m_blanksAfterG);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);

    // The vertical axis kinds, in the order of their codes.
    m_axisKind->Clear();
    // The position in the list is the stored TipoAsseZ, and UpdateControls picks the visible group
    // by it: 62850 is entry 0 with P, 62851 entry 1 with the lift, 62852 entry 2 with the
    // commands. Reordering the ids would change the meaning of saved records.
    for (int id : {62850, 62851, 62852})
        m_axisKind->Append(U8(LoadString(id)));
    // The values go in first, because UpdateControls works from the state of the controls and not
    // from the record. It is called by hand here since setting values from code raises none of the
    // events bound below.
    ShowValues();
    UpdateControls();
    m_numbered->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
    m_arcs->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
    m_axisKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControls(); });
    FinishLayout(top);
}

// Runs the dialog on the stack until it is closed and returns the id given to EndDialog, which is
// wxID_OK after OnOK has written into settings.
int CGCodeDialog::DoModal(wxWindow* parent, CDialGCode& settings)
{
    CGCodeDialog dlg(parent, settings);
    return dlg.ShowModal();
}

void CGCodeDialog::ShowValues()
{
    const CDialGCode& s = m_settings;
    m_header->SetValue(ToControl(s.Header));
    m_footer->SetValue(ToControl(s.Footer));
    m_numbered->SetValue(s.AbilitaNumBlocchi != 0);
    m_firstBlock->SetValue(wxString::Format("%i", s.NumBloccoIniziale));
    m_blockStep->SetValue(wxString::Format("%i", s.NumBloccoPasso));
    m_feed.SetValue(s.Velocita);
    m_relative->SetValue(s.CoordRelative != 0);
    // A stored kind outside 0 to 2 is shown as entry 0: both -1 and 3 select the first one.
    // Pressing OK then stores 0.
    m_axisKind->SetSelection(s.TipoAsseZ >= 0 && s.TipoAsseZ <= 2 ? s.TipoAsseZ : 0);
    m_p->SetValue(wxString::Format("%i", s.P));
    (s.P_On ? m_onDown : m_onUp)->SetValue(true);
    // Lengths go through their CLengthEdit and not straight to the text control, so that OnOK can
    // read them back the same way.
    m_lift.SetValue(s.Sollevamento);
    m_up->SetValue(ToControl(s.ComandoUp));
    m_down->SetValue(ToControl(s.ComandoDown));
    m_arcs->SetValue(s.ApplicaOttArchi != 0);
    m_arcError.SetValue(s.ErroreOttArchi, 4);
    m_blanks->SetValue(s.AddSpazio != 0);
    m_blanksAfterG->SetValue(s.AddSpazioDopoG != 0);
    m_twoDigits->SetValue(s.UsaGXX != 0);
}

void CGCodeDialog::UpdateControls()
{
    // Disabled and hidden fields keep their contents and OnOK still reads them, so switching an
    // option off and on again loses nothing that was typed.
    m_firstBlock->Enable(m_numbered->GetValue());
    m_blockStep->Enable(m_numbered->GetValue());
    m_arcErrorCtrl->Enable(m_arcs->GetValue());
    const int kind = m_axisKind->GetSelection();
    // Labels, text fields and radio buttons have different pointer types; the casts give the list
    // one common type to loop over.
    for (wxWindow* w : {static_cast<wxWindow*>(m_pLabel), static_cast<wxWindow*>(m_p),
                        static_cast<wxWindow*>(m_onUp), static_cast<wxWindow*>(m_onDown)})
        w->Show(kind == 0);
    for (wxWindow* w : {static_cast<wxWindow*>(m_liftLabel), static_cast<wxWindow*>(m_liftCtrl),
                        static_cast<wxWindow*>(m_liftUnit)})
        w->Show(kind == 1);
    for (wxWindow* w : {static_cast<wxWindow*>(m_upLabel), static_cast<wxWindow*>(m_up),
                        static_cast<wxWindow*>(m_downLabel), static_cast<wxWindow*>(m_down)})
        w->Show(kind == 2);
    // Sizers leave no room for hidden windows, so the layout is done again to close the gap of the
    // groups just hidden and make room for the one shown.
    Layout();
}

// Reads every field whatever its state, so the settings of the two axis kinds not chosen are
// stored as well. The record is complete before SaveSettings runs, and the dialog ends only after
// that.
void CGCodeDialog::OnOK()
{
    CDialGCode& s = m_settings;
    s.Header = FromControl(m_header);
    s.Footer = FromControl(m_footer);
    s.AbilitaNumBlocchi = m_numbered->GetValue();
    s.NumBloccoIniziale = IntOf(m_firstBlock);
    s.NumBloccoPasso = IntOf(m_blockStep);
    s.Velocita = m_feed.GetValue();
    s.CoordRelative = m_relative->GetValue();
    // GetSelection gives -1 when nothing is selected; max turns this into the first kind, so a
    // negative code is never stored.
    s.TipoAsseZ = std::max(m_axisKind->GetSelection(), 0);
    s.P = IntOf(m_p);
    s.P_On = m_onDown->GetValue() ? 1 : 0;
    s.Sollevamento = m_lift.GetValue();
    s.ComandoUp = FromControl(m_up);
    s.ComandoDown = FromControl(m_down);
    s.ApplicaOttArchi = m_arcs->GetValue();
    s.ErroreOttArchi = m_arcError.GetValue();
    s.AddSpazio = m_blanks->GetValue();
    s.AddSpazioDopoG = m_blanksAfterG->GetValue();
    s.UsaGXX = m_twoDigits->GetValue();
    s.SaveSettings();
    EndDialog(wxID_OK);
}

// ---- dialog 286 -------------------------------------------------------------------------------

CGCode4AssiDialog::CGCode4AssiDialog(wxWindow* parent, CDialGCode4Assi& writer)
    : CDialogShim(parent, U8("Impostazione parametri per creazione file G-Code per macchine taglio polistirolo 4 assi")),
      m_writer(writer)
{
    const std::string unit = UnitAbbrev();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddTextsAndNumbering(this, top, m_header, m_footer, m_numbered, m_firstBlock, m_blockStep);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_relative = new wxCheckBox(this, 1648, U8("Usa coordinate relative"));
    m_blanks = new wxCheckBox(this, 1649, U8("Aggiungi 'spazio' fra i comandi"));
    m_blanksAfterG = new wxCheckBox(this, 1650, U8("Aggiungi 'spazio' solo dopo comandi GXX"));
    m_twoDigits = new wxCheckBox(this, 1651, U8("Usa sempre comandi G a due cifre (G01)"));
    m_oneFeed = new wxCheckBox(this, 1652, U8("Usa un solo comando F (velocita')"));
    for (wxCheckBox* c : {m_relative, m_blanks, m_blanksAfterG, m_twoDigits, m_oneFeed})
        left->Add(c, 0, wxBOTTOM, 6);
    // Bound before the stored values are set, which does no harm: SetValue raises no event, so the
    // two flags are shown just as the record has them.
    BindExclusiveBlanks(m_blanks, m_blanksAfterG);
    m_feedCtrl = Field(this, 1188);
    m_feed.Attach(m_feedCtrl);
    left->Add(Row(this, "Velocita' (F) :", m_feedCtrl, new wxStaticText(this, 1643, U8(unit))), 0, wxBOTTOM, 6);
    m_comments = new wxCheckBox(this, 1811, U8("Aggiungi commenti a file GCode con prefisso:"));
    m_commentPrefix = Field(this, 1812, 40);
    auto* comments = new wxBoxSizer(wxHORIZONTAL);
    comments->Add(m_comments, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    comments->Add(m_commentPrefix);
    left->Add(comments, 0, wxBOTTOM, 6);
    columns->Add(left, 0, wxRIGHT, 16);

    auto* right = new wxBoxSizer(wxVERTICAL);
    const char* axisLabels[4] = {"Nome asse orizzontale sinistro : ", "Nome asse verticale sinistro : ",
                                 "Nome asse orizzontale destro : ", "Nome asse verticale destro : "};
    const int axisIds[4] = {1762, 1763, 1764, 1765};
    for (int i = 0; i < 4; ++i) {
        // The index ties five arrays together: labels, ids, m_axes and the two arrays of name
        // pointers used for loading and storing. All keep the order left horizontal, left
        // vertical, right horizontal, right vertical; a change in one must be made in the others.
        m_axes[i] = ListCombo(this, axisIds[i], {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"});
        right->Add(Row(this, axisLabels[i], m_axes[i]), 0, wxBOTTOM, 4);
    }
    m_rootLeft = new wxRadioButton(this, 1766, U8("Radice pannello sul carrello sinistro"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_rootRight = new wxRadioButton(this, 1767, U8("Radice pannello sul carrello destro"));
    right->Add(m_rootLeft);
    right->Add(m_rootRight, 0, wxBOTTOM, 6);
    m_points = Field(this, 1768, 70);
    right->Add(Row(this, "Numero punti generati :", m_points), 0, wxBOTTOM, 4);
    // The two wire commands offer the same list but are separate fields, and nothing here stops
    // the user from choosing the same command for both.
    m_wireOn = ListCombo(this, 1769, {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"});
    m_wireOff = ListCombo(this, 1770, {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"});
    right->Add(Row(this, "Comando avvio riscaldamento filo caldo :", m_wireOn), 0, wxBOTTOM, 4);
    right->Add(Row(this, "Comando termine riscaldamento filo caldo :", m_wireOff), 0, wxBOTTOM, 4);
    m_warmUpCtrl = Field(this, 1773);
    m_warmUp.Attach(m_warmUpCtrl);
    right->Add(Row(this, "Percorso di preriscaldamento verticale :", m_warmUpCtrl,
                   new wxStaticText(this, 1299, U8(unit))),
               0, wxBOTTOM, 4);
    m_offsetXCtrl = Field(this, 1775);
    m_offsetYCtrl = Field(this, 1776);
    m_offsetX.Attach(m_offsetXCtrl);
    m_offsetY.Attach(m_offsetYCtrl);
    auto* offsets = new wxBoxSizer(wxHORIZONTAL);
    offsets->Add(new wxStaticText(this, wxID_ANY, U8("Offset rispetto origine :")), 0,
                 wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    offsets->Add(Row(this, "X", m_offsetXCtrl), 0, wxRIGHT, 6);
    offsets->Add(Row(this, "Y", m_offsetYCtrl, new wxStaticText(this, 1300, U8(unit))));
    right->Add(offsets);
    columns->Add(right);
    top->Add(columns, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);

    // Loading goes through a const reference, so that filling the controls cannot change the
    // writer.
    const CDialGCode4Assi& w = m_writer;
    m_header->SetValue(ToControl(w.Header));
    m_footer->SetValue(ToControl(w.Footer));
    m_numbered->SetValue(w.AbilitaNumBlocchi != 0);
    m_firstBlock->SetValue(wxString::Format("%i", w.NumBloccoIniziale));
    m_blockStep->SetValue(wxString::Format("%i", w.NumBloccoPasso));
    m_relative->SetValue(w.CoordRelative != 0);
    m_blanks->SetValue(w.AddSpazio != 0);
    m_blanksAfterG->SetValue(w.AddSpazioDopoG != 0);
    m_twoDigits->SetValue(w.UsaGXX != 0);
    m_oneFeed->SetValue(w.UsaUnSoloF != 0);
    m_feed.SetValue(w.Velocita);
    // Pointers to the record's own strings let one loop serve all four axes, with no copies to
    // keep in step.
    const std::string* axes[4] = {&w.NomeAsseHL, &w.NomeAsseVL, &w.NomeAsseHR, &w.NomeAsseVR};
    for (int i = 0; i < 4; ++i)
        m_axes[i]->SetValue(U8(*axes[i]));
    (w.RootSX == 1 ? m_rootRight : m_rootLeft)->SetValue(true);
    m_points->SetValue(wxString::Format("%i", w.NumPunti));
    m_wireOn->SetValue(U8(w.NomeFiloOn));
    m_wireOff->SetValue(U8(w.NomeFiloOff));
    m_warmUp.SetValue(w.OffsetRiscaldamento);
    m_offsetX.SetValue(w.OffsetX);
    m_offsetY.SetValue(w.OffsetY);
    m_comments->SetValue(w.AddCommenti != 0);
    m_commentPrefix->SetValue(U8(w.PrefissoCommento));
    // Called once for the state just loaded and then on each click. The handler takes its own copy
    // of the lambda, because this local one is gone when the constructor returns; the captured
    // dialog pointer stays good while the check box exists.
    auto numbering = [this] {
        m_firstBlock->Enable(m_numbered->GetValue());
        m_blockStep->Enable(m_numbered->GetValue());
    };
    numbering();
    m_numbered->Bind(wxEVT_CHECKBOX, [numbering](wxCommandEvent&) { numbering(); });
    FinishLayout(top);
}

int CGCode4AssiDialog::DoModal(wxWindow* parent, CDialGCode4Assi& writer)
{
    CGCode4AssiDialog dlg(parent, writer);
    return dlg.ShowModal();
}

// Writes straight into the writer that the caller passed in, so the new values are in force there
// as soon as this returns.
void CGCode4AssiDialog::OnOK()
{
    CDialGCode4Assi& w = m_writer;
    w.Header = FromControl(m_header);
    w.Footer = FromControl(m_footer);
    w.AbilitaNumBlocchi = m_numbered->GetValue();
    w.NumBloccoIniziale = IntOf(m_firstBlock);
    w.NumBloccoPasso = IntOf(m_blockStep);
    w.CoordRelative = m_relative->GetValue();
    w.AddSpazio = m_blanks->GetValue();
    w.AddSpazioDopoG = m_blanksAfterG->GetValue();
    w.UsaGXX = m_twoDigits->GetValue();
    w.UsaUnSoloF = m_oneFeed->GetValue();
    w.Velocita = m_feed.GetValue();
    std::string* axes[4] = {&w.NomeAsseHL, &w.NomeAsseVL, &w.NomeAsseHR, &w.NomeAsseVR};
    for (int i = 0; i < 4; ++i)
        *axes[i] = m_axes[i]->GetValue().utf8_string();
    // RootSX is 1 for the right carriage and 0 for the left one. Loading uses the same rule and
    // shows any value other than 1 as left.
    w.RootSX = m_rootRight->GetValue() ? 1 : 0;
    // "7" or an empty field is stored as 20, "200" stays 200.
    w.NumPunti = std::max(IntOf(m_points), kMinPoints);
    w.NomeFiloOn = m_wireOn->GetValue().utf8_string();
    w.NomeFiloOff = m_wireOff->GetValue().utf8_string();
    w.OffsetRiscaldamento = m_warmUp.GetValue();
    w.OffsetX = m_offsetX.GetValue();
    w.OffsetY = m_offsetY.GetValue();
    w.AddCommenti = m_comments->GetValue();
    w.PrefissoCommento = m_commentPrefix->GetValue().utf8_string();
    // Must come after the assignments above, so that the rebuild finds the new names and options
    // and not the previous ones.
    w.RebuildWordStrings();
    w.SaveSettings();
    EndDialog(wxID_OK);
}

}  // namespace velmora
