/*
 * Runs the set-ups of polar types 2, 3 and 4, the editor of one type-4 row and the pre-processing
 * of missing polars. The set-ups share one path: the controls are read into m_settings,
 * ApplyGenerateRules judges them, the window is written back, the settings are saved,
 * CGenerazionePolari runs and a PolarWindowRequest opens the result. The type-2 dialog stays open
 * after a run, while the other two close. The row editor works on a copy that reaches the row on
 * OK, and the pre-processing window follows its work object through two callbacks.
 */
#include "xfoil/polars/ui/polar_setup_types_dialogs.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/ui/message_pump.h"
#include "xfoil/polars/polar_runner.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <tuple>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

std::string Utf8(const wxString& s)
{
    return s.utf8_string();
}

// The angle edits of the graphs, in one box.
wxSizer* AngleBox(wxWindow* parent, CRealEdit& min, CRealEdit& max, CRealEdit& step)
{
    const wxSize size(parent->FromDIP(80), -1);
    // The edits belong to the calling dialog and get their controls here; Create has to come
    // before the loop below, which hands GetCtrl to the sizer. The three ids are the ones the
    // type-1 dialog uses for the same angles.
    min.Create(parent, 1043, wxString(), wxDefaultPosition, size);
    max.Create(parent, 1044, wxString(), wxDefaultPosition, size);
    step.Create(parent, 1045, wxString(), wxDefaultPosition, size);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, parent, U8("Alfa"));
    for (auto [label, edit] :
         {std::pair{"Angolo minimo: ", &min}, std::pair{"Angolo massimo: ", &max}, std::pair{"Passo:", &step}}) {
        box->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
        box->Add(edit->GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
    }
    return box;
}

// A section in the archive: its id, 0 when the name is not there.
long SectionId(const std::string& name)
{
    CProfilo section;
    // An empty name and an absent database also give 0, and both are tested before LoadByName is
    // called. Callers use the 0 as "leave this section out of the request".
    if (name.empty() || !g_pDatabase || !section.LoadByName(name, true, g_pDatabase))
        return 0;
    return section.m_id;
}

// Three cases: an empty name selects the first entry, a listed name selects its own, and a name
// missing from the list changes nothing. After such a pick the row therefore keeps the section it
// had.
void SelectName(wxComboBox* combo, const std::string& name)
{
    int at = name.empty() ? wxNOT_FOUND : combo->FindString(U8(name));
    if (at == wxNOT_FOUND && name.empty() && combo->GetCount() > 0)
        at = 0;
    if (at != wxNOT_FOUND)
        combo->SetSelection(at);
}

// An empty result can mean that nothing is selected; a caller that must know for certain passes
// the flag. Type 2 uses it to keep a row's stored name, type 3 does without it.
std::string SelectedName(wxComboBox* combo, bool* selected = nullptr)
{
    const int at = combo->GetSelection();
    if (selected)
        *selected = at != wxNOT_FOUND;
    return at == wxNOT_FOUND ? std::string() : Utf8(combo->GetString(at));
}

void FillReynoldsList(wxComboBox* combo)
{
    // Appends without clearing, so a second call on the same list would double its entries.
    for (const std::string& text : PrecomputedReynoldsTexts())
        combo->Append(U8(text));
}

}  // namespace

// ---- type 2

void RunPolariTipo2(wxWindow* parent, const std::vector<std::string>& names)
{
    CPolariTipo2Dialog dlg(parent, names);
    // The result is dropped because OnOK opens the polar windows itself, once for each successful
    // run, while the dialog stays up.
    dlg.ShowModal();
}

CPolariTipo2Dialog::CPolariTipo2Dialog(wxWindow* parent, const std::vector<std::string>& names)
    : CDialogShim(parent, U8("Generazione Polari per piu' Velmora ad un determinato Re (tipo 2) :"))
{
    // At most five names are taken, and further ones are ignored. With two names, rows 1 and 2 are
    // filled and checked and rows 3 to 5 are unchecked. With none, m_settings keeps the names and
    // checks it starts with.
    const size_t given = std::min<size_t>(names.size(), 5);
    for (size_t i = 0; i < given; ++i) {
        m_settings.NomeProfilo[i] = names[i];
        m_settings.Checked[i] = 1;
    }
    if (given > 0)
        for (size_t i = given; i < 5; ++i)
            m_settings.Checked[i] = 0;

    auto* rows = new wxFlexGridSizer(4, 4, 6);
    // FillCombosByName takes plain pointers, while lists owns the adapters behind them. Both last
    // until the constructor ends, so the pointers are still valid at the fill further down.
    std::vector<CComboBoxTarget*> targets;
    std::array<std::unique_ptr<CWxComboNames>, 5> lists;
    for (int i = 0; i < 5; ++i) {
        m_checks[i] = new wxCheckBox(this, kIdFirstCheck + i, U8(StrFormat("Nome Profilo %i:", i + 1)));
        m_combos[i] = new wxComboBox(this, kIdCombo[i], wxString(), wxDefaultPosition, wxSize(FromDIP(260), -1), 0,
                                     nullptr, wxCB_READONLY);
        auto* pick = new wxButton(this, kIdPick[i], U8("<- Scegli profilo"));
        // The row number is captured by value, because the handler runs long after the loop
        // variable is gone.
        Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
            const std::string name = PickPolarSection(this);
            if (!name.empty())
                SelectName(m_combos[i], name);
        }, kIdPick[i]);
        rows->Add(m_checks[i], 0, wxALIGN_CENTRE_VERTICAL);
        rows->Add(m_combos[i], 1, wxALIGN_CENTRE_VERTICAL | wxEXPAND);
        rows->Add(pick, 0, wxALIGN_CENTRE_VERTICAL);
        rows->Add(CreateColourField(this, kIdColour[i], m_settings.Color[i]), 0, wxALIGN_CENTRE_VERTICAL);
        lists[i] = std::make_unique<CWxComboNames>(m_combos[i]);
        targets.push_back(lists[i].get());
    }
    // Unlike the section lists this one is not read-only: a number outside the list can be typed,
    // and OnOK passes the text on as it stands.
    m_cbReynolds = new wxComboBox(this, kIdReynolds, wxString(), wxDefaultPosition, wxSize(FromDIP(120), -1));
    auto* re = new wxBoxSizer(wxHORIZONTAL);
    re->Add(new wxStaticText(this, wxID_ANY, U8("Numero di Reynolds :")), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    re->Add(m_cbReynolds, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    re->Add(new wxStaticText(this, wxID_ANY, U8("(in lista i valori preelaborati)")), 0, wxALIGN_CENTRE_VERTICAL);
    m_chkClip = new wxCheckBox(this, kIdClip, U8("Limita i grafici entro la griglia"));
    m_chkForce = new wxCheckBox(this, kIdForce, U8("Forza il ricalcolo delle polari"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 0, wxEXPAND | wxALL, 10);
    top->Add(AngleBox(this, m_editMin, m_editMax, m_editStep), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(re, 0, wxALL, 10);
    top->Add(m_chkClip, 0, wxLEFT | wxRIGHT, 10);
    top->Add(m_chkForce, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(CreateOkCancelRow(U8("&Genera"), U8("&Esci")), 0, wxEXPAND | wxALL, 10);

    // One call fills the five lists. It has to come before TransferDataToWindow, since SelectName
    // can only select names that are already in a list.
    CProfilo::FillCombosByName(targets, "");
    FillReynoldsList(m_cbReynolds);
    TransferDataToWindow();
    FinishLayout(top);
}

bool CPolariTipo2Dialog::TransferDataToWindow()
{
    for (int i = 0; i < 5; ++i) {
        // When the dialog opens, a stored name that is missing from the list leaves its row
        // without a selection, and TransferDataFromWindow then marks that row as not selected.
        SelectName(m_combos[i], m_settings.NomeProfilo[i]);
        m_checks[i]->SetValue(m_settings.Checked[i] != 0);
    }
    m_editMin.SetValue(m_settings.AngoloMinimo, 2);
    m_editMax.SetValue(m_settings.AngoloMassimo, 2);
    m_editStep.SetValue(m_settings.AngoloPasso, 2);
    m_cbReynolds->SetValue(U8(StrFormat("%i", m_settings.Re)));
    m_chkClip->SetValue(m_settings.Clip != 0);
    m_chkForce->SetValue(m_settings.Forza != 0);
    return true;
}

// A row without a selection keeps its stored name, and m_selected tells the rules which rows these
// are. The Reynolds text is not read here: OnOK gives it to ApplyGenerateRules directly. Colours
// are missing too, because their fields write into m_settings themselves.
bool CPolariTipo2Dialog::TransferDataFromWindow()
{
    for (int i = 0; i < 5; ++i) {
        bool selected = false;
        const std::string name = SelectedName(m_combos[i], &selected);
        m_selected[i] = selected;
        if (selected)
            m_settings.NomeProfilo[i] = name;
        m_settings.Checked[i] = m_checks[i]->GetValue() ? 1 : 0;
    }
    m_settings.AngoloMinimo = m_editMin.GetValue();
    m_settings.AngoloMassimo = m_editMax.GetValue();
    m_settings.AngoloPasso = m_editStep.GetValue();
    m_settings.Clip = m_chkClip->GetValue() ? 1 : 0;
    m_settings.Forza = m_chkForce->GetValue() ? 1 : 0;
    return true;
}

// No path through here closes the dialog, so the user can change rows and generate again.
// m_generated counts the runs that succeeded.
void CPolariTipo2Dialog::OnOK()
{
    TransferDataFromWindow();
    const CDialPolariTipo2::GenerateProblem problem = m_settings.ApplyGenerateRules(Utf8(m_cbReynolds->GetValue()), m_selected);
    // Written back before the messages, so that the window shows what the rules left in
    // m_settings, also when they refuse.
    TransferDataToWindow();
    if (problem == CDialPolariTipo2::GenerateProblem::NoSection) {
        ReportInformation(kMsgSelectSection);
        m_combos[0]->SetFocus();
        return;
    }
    if (problem == CDialPolariTipo2::GenerateProblem::ReynoldsTooLow) {
        ReportInformation(kMsgReynoldsTooLow);
        m_cbReynolds->SetFocus();
        return;
    }
    m_settings.SaveSettings();
    // The two lists run in parallel: entry i of both belongs to row i. Unchecked rows are passed
    // along with a 0 and not dropped, which would shift the rows after them.
    std::vector<std::string> names(m_settings.NomeProfilo.begin(), m_settings.NomeProfilo.end());
    std::vector<int> checked(m_settings.Checked.begin(), m_settings.Checked.end());
    int ok = 0;
    {
        // The runner is destroyed at the end of this scope, before the archive is searched and the
        // polar window opened.
        CGenerazionePolari runner;
        ok = runner.RunForSections(names, checked, m_settings.Re, m_settings.Forza);
    }
    if (!ok)
        return;
    ++m_generated;
    PolarWindowRequest request;
    request.kind = 4;
    // Slot i stays with row i. If row 2 has no stored section, slot 1 keeps its empty name and id
    // 0, and row 3 still goes into slot 2.
    for (int i = 0; i < 5; ++i)
        if (const long id = SectionId(m_settings.NomeProfilo[i])) {
            request.names[i] = m_settings.NomeProfilo[i];
            request.ids[i] = id;
        }
    request.reynolds = m_settings.Re;
    OpenPolarRequest(request);
}

// ---- type 3

const std::array<int, 22> CPolariTipo3Dialog::kIdAlphaCheck = {
    1048, 1057, 1063, 1069, 1075, 1054, 1084, 1090, 1096, 1102, 1106,
    1108, 1110, 1112, 1114, 1116, 1118, 1120, 1122, 1124, 1126, 1128};
// Index i means the same row in the three id tables: row 0 has check 1048, edit 1051 and colour
// 1188, and the last row has 1128, 1131 and 1211. The check and edit ids are not evenly spaced, so
// they are looked up here and not computed from the row as the Reynolds ids are.
const std::array<int, 22> CPolariTipo3Dialog::kIdAlphaEdit = {
    1051, 1060, 1066, 1072, 1078, 1081, 1087, 1093, 1099, 1105, 1107,
    1109, 1111, 1113, 1115, 1117, 1119, 1121, 1123, 1125, 1127, 1131};
const std::array<int, 22> CPolariTipo3Dialog::kIdAlphaColour = {
    1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198,
    1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1210, 1211};

bool RunPolariTipo3(wxWindow* parent, const std::string& sectionName)
{
    CPolariTipo3Dialog dlg(parent, sectionName);
    dlg.ShowModal();
    // False covers a cancelled dialog, a failed run and a result that could not be opened.
    return dlg.Generated();
}

CPolariTipo3Dialog::CPolariTipo3Dialog(wxWindow* parent, const std::string& sectionName)
    : CDialogShim(parent, U8("Impostazione per la generazione delle Polari di tipo 3:")), m_settings(sectionName)
{
    const wxSize numberSize(FromDIP(70), -1);
    m_cbSection = new wxComboBox(this, kIdSection, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1), 0,
                                 nullptr, wxCB_READONLY);
    auto* pick = new wxButton(this, kIdPick, U8("<- Scegli profilo"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string name = PickPolarSection(this);
        if (!name.empty())
            SelectName(m_cbSection, name);
    }, kIdPick);
    auto* sectionRow = new wxBoxSizer(wxHORIZONTAL);
    sectionRow->Add(m_cbSection, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    sectionRow->Add(pick, 0, wxALIGN_CENTRE_VERTICAL);

    auto* alphas = new wxStaticBoxSizer(wxHORIZONTAL, this, U8("Alfa"));
    for (int column = 0; column < 2; ++column) {
        auto* grid = new wxFlexGridSizer(3, 3, 6);
        // Column 0 takes rows 0 to 10 and column 1 rows 11 to 21, which uses up the 22 entries of
        // the id tables.
        for (int i = column * 11; i < column * 11 + 11; ++i) {
            m_alphaChecks[i] = new wxCheckBox(this, kIdAlphaCheck[i], U8(StrFormat("Alfa n.%i", i + 1)));
            m_alphaEdits[i].Create(this, kIdAlphaEdit[i], wxString(), wxDefaultPosition, numberSize);
            grid->Add(m_alphaChecks[i], 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(m_alphaEdits[i].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(CreateColourField(this, kIdAlphaColour[i], m_settings.ColorAlfa[i]), 0, wxALIGN_CENTRE_VERTICAL);
        }
        alphas->Add(grid, 0, wxALL, 6);
    }
    auto* res = new wxStaticBoxSizer(wxHORIZONTAL, this, U8("Re"));
    for (int column = 0; column < 2; ++column) {
        auto* grid = new wxFlexGridSizer(2, 3, 6);
        for (int i = column * 10; i < column * 10 + 10; ++i) {
            // The ids go in steps of three although a row has only a check and an edit, so the
            // third id of each step is not given out here.
            m_reChecks[i] = new wxCheckBox(this, kIdFirstReCheck + 3 * i, U8(StrFormat("Re n.%i", i + 1)));
            m_reEdits[i].Create(this, kIdFirstReCheck + 3 * i + 1, wxString(), wxDefaultPosition, numberSize);
            grid->Add(m_reChecks[i], 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(m_reEdits[i].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        }
        res->Add(grid, 0, wxALL, 6);
    }
    // Each list with its own select buttons beneath it.
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    for (auto [box, all, none] : {std::tuple{alphas, int(kIdAlphaAll), int(kIdAlphaNone)},
                                  std::tuple{res, int(kIdReAll), int(kIdReNone)}}) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(box, 0);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, all, U8("Seleziona tutto")), 0, wxRIGHT, 6);
        row->Add(new wxButton(this, none, U8("Deseleziona tutto")), 0);
        column->Add(row, 0, wxTOP, 6);
        lists->Add(column, 0, wxRIGHT, 10);
    }

    m_chkClip = new wxCheckBox(this, kIdClip, U8("Limita i grafici entro la griglia"));
    m_chkLog = new wxCheckBox(this, kIdLog, U8("Asse X logaritmico"));
    m_chkForce = new wxCheckBox(this, kIdForce, U8("Forza il ricalcolo delle polari"));
    auto* reset = new wxButton(this, kIdReset, U8("Reimposta valori precalcolati"));
    // Serves the four select buttons: alpha chooses the list, value is 1 or 0. The window is read
    // first because the write back covers the whole dialog, and numbers typed since the last
    // transfer would be lost. The handlers copy this lambda, which holds nothing but the dialog
    // pointer, so it may outlive the constructor.
    auto selectAll = [this](bool alpha, int value) {
        TransferDataFromWindow();
        if (alpha)
            m_settings.CheckedAlfa.fill(value);
        else
            m_settings.Checked.fill(value);
        TransferDataToWindow();
    };
    Bind(wxEVT_BUTTON, [selectAll](wxCommandEvent&) { selectAll(true, 1); }, kIdAlphaAll);
    Bind(wxEVT_BUTTON, [selectAll](wxCommandEvent&) { selectAll(true, 0); }, kIdAlphaNone);
    Bind(wxEVT_BUTTON, [selectAll](wxCommandEvent&) { selectAll(false, 1); }, kIdReAll);
    Bind(wxEVT_BUTTON, [selectAll](wxCommandEvent&) { selectAll(false, 0); }, kIdReNone);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Read first for the same reason as in selectAll: what ResetValues does not replace must
        // come back as the user left it.
        TransferDataFromWindow();
        m_settings.ResetValues();
        TransferDataToWindow();
    }, kIdReset);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Profilo:")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(sectionRow, 0, wxEXPAND | wxALL, 10);
    top->Add(lists, 0, wxLEFT | wxRIGHT, 10);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    for (wxCheckBox* c : {m_chkClip, m_chkLog, m_chkForce})
        flags->Add(c, 0, wxRIGHT, 16);
    top->Add(flags, 0, wxALL, 10);
    top->Add(reset, 0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateOkCancelRow(U8("&Genera"), U8("&Annulla")), 0, wxEXPAND | wxALL, 10);

    // Loading comes after the colour fields were made, which works because they hold addresses
    // into m_settings and draw the values found there when painted. It must come before
    // TransferDataToWindow, as must the filling of the list.
    m_settings.LoadSettings();
    CWxComboNames names(m_cbSection);
    CProfilo::FillComboByName(names, "");
    TransferDataToWindow();
    FinishLayout(top);
}

bool CPolariTipo3Dialog::TransferDataToWindow()
{
    SelectName(m_cbSection, m_settings.ProfiloSelezionato);
    // SelectName leaves an unknown name unselected. Here the first entry steps in, so a filled
    // list ends up with a selection, which type 2 does not ensure.
    if (m_cbSection->GetSelection() == wxNOT_FOUND && m_cbSection->GetCount() > 0)
        m_cbSection->SetSelection(0);
    for (int i = 0; i < CDialPolariTipo3::kAlphaRows; ++i) {
        m_alphaChecks[i]->SetValue(m_settings.CheckedAlfa[i] != 0);
        m_alphaEdits[i].SetValue(m_settings.ValueAlfa[i], 2);
    }
    for (int i = 0; i < kPolarRows; ++i) {
        m_reChecks[i]->SetValue(m_settings.Checked[i] != 0);
        m_reEdits[i].SetInt(m_settings.Value[i]);
    }
    m_chkClip->SetValue(m_settings.Clip != 0);
    m_chkLog->SetValue(m_settings.Logaritmico != 0);
    m_chkForce->SetValue(m_settings.Forza != 0);
    // The colour fields draw from m_settings, so they need a repaint to show colours that changed
    // there.
    Refresh();
    return true;
}

// Without a selection the section name becomes empty, where type 2 would keep the old one. Colours
// are left out because their fields store them directly.
bool CPolariTipo3Dialog::TransferDataFromWindow()
{
    m_settings.ProfiloSelezionato = SelectedName(m_cbSection);
    for (int i = 0; i < CDialPolariTipo3::kAlphaRows; ++i) {
        m_settings.CheckedAlfa[i] = m_alphaChecks[i]->GetValue() ? 1 : 0;
        m_settings.ValueAlfa[i] = m_alphaEdits[i].GetValue();
    }
    for (int i = 0; i < kPolarRows; ++i) {
        m_settings.Checked[i] = m_reChecks[i]->GetValue() ? 1 : 0;
        m_settings.Value[i] = m_reEdits[i].GetInt();
    }
    m_settings.Clip = m_chkClip->GetValue() ? 1 : 0;
    m_settings.Logaritmico = m_chkLog->GetValue() ? 1 : 0;
    m_settings.Forza = m_chkForce->GetValue() ? 1 : 0;
    return true;
}

void CPolariTipo3Dialog::OnOK()
{
    TransferDataFromWindow();
    const CDialPolariTipo3::GenerateProblem problem = m_settings.ApplyGenerateRules();
    // Done before the problem is looked at, so that the user sees the values as the rules left
    // them beside the message.
    TransferDataToWindow();
    if (problem == CDialPolariTipo3::GenerateProblem::TooFewReynolds) {
        ReportInformation(kMsgTwoReynolds);
        return;
    }
    if (problem == CDialPolariTipo3::GenerateProblem::NoSection) {
        ReportInformation(kMsgSelectSection);
        m_cbSection->SetFocus();
        return;
    }
    // Reached only when the rules found no problem. Saving before the run keeps the set-up even if
    // the run fails.
    m_settings.SaveSettings();
    Hide();
    int ok = 0;
    {
        CGenerazionePolari runner;
        ok = runner.RunForSection(m_settings.ProfiloSelezionato, m_settings.Forza);
    }
    // A successful run is not enough for m_generated: the section must also be found in the
    // archive and an opener be installed. Otherwise the dialog ends like a cancelled one although
    // the run was done.
    if (ok) {
        if (const long id = SectionId(m_settings.ProfiloSelezionato)) {
            // One section fills sectionName and sectionId; the row slots of the request keep their
            // empty names and zero ids.
            PolarWindowRequest request;
            request.kind = 5;
            request.sectionName = m_settings.ProfiloSelezionato;
            request.sectionId = id;
            m_generated = OpenPolarRequest(request);
        }
    }
    EndDialog(m_generated ? wxID_OK : wxID_CANCEL);
}

// ---- type 4

bool RunPolariTipo4(wxWindow* parent)
{
    CPolariTipo4Dialog dlg(parent);
    dlg.ShowModal();
    return dlg.Generated();
}

CPolariTipo4Dialog::CPolariTipo4Dialog(wxWindow* parent)
    : CDialogShim(parent, U8("Impostazione per la generazione delle Polari di tipo 4 (avanzato):"))
{
    // The dialog's menu bar, as buttons that open its menus.
    auto* menus = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, label] : {std::pair{int(kIdCopyMenu), "Copia dalla polare N.1 alle altre ......"},
                             std::pair{int(kIdClearMenu), "Cancella su tutte le polari ...."},
                             std::pair{int(kIdViewMenu), "&Visualizzazione"}}) {
        menus->Add(new wxButton(this, id, U8(label)), 0, wxRIGHT, 6);
        // The init capture copies the id: in C++17 a structured binding cannot be captured by its
        // plain name.
        Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { PopupCommands(id); }, id);
    }
    // One handler takes the whole id range. The entries that PopupCommands adds lie between 32932
    // and 33050; one with an id outside that range would show in its menu but not reach
    // OnMenuCommand.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnMenuCommand(e.GetId()); }, 32932, 33050);

    auto* rows = new wxFlexGridSizer(4, 4, 8);
    // Column 2 holds the captions, the widest texts, so spare width goes to them.
    rows->AddGrowableCol(2);
    for (int i = 0; i < CDialPolariTipo4::kRows; ++i) {
        m_checks[i] = new wxCheckBox(this, CheckId(i), U8(StrFormat("Polare N.%i :", i + 1)));
        // Without wxST_NO_AUTORESIZE each SetLabel in ShowCaptions would resize the control to its
        // text.
        m_captions[i] = new wxStaticText(this, kIdFirstCaption + 2 * i, wxString(), wxDefaultPosition,
                                         wxSize(FromDIP(620), -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        auto* edit = new wxButton(this, kIdFirstEdit + i, U8("<- Imposta"));
        Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { EditRow(i); }, kIdFirstEdit + i);
        rows->Add(m_checks[i], 0, wxALIGN_CENTRE_VERTICAL);
        rows->Add(CreateColourField(this, kIdFirstColour + 2 * i, m_settings.Color[i]), 0, wxALIGN_CENTRE_VERTICAL);
        rows->Add(m_captions[i], 1, wxALIGN_CENTRE_VERTICAL | wxEXPAND);
        rows->Add(edit, 0, wxALIGN_CENTRE_VERTICAL);
    }
    m_chkClip = new wxCheckBox(this, kIdClip, U8("Limita i grafici entro la griglia"));
    m_chkForce = new wxCheckBox(this, kIdForce, U8("Forza il ricalcolo delle polari"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(menus, 0, wxALL, 10);
    top->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(AngleBox(this, m_editMin, m_editMax, m_editStep), 0, wxEXPAND | wxALL, 10);
    top->Add(m_chkClip, 0, wxLEFT | wxRIGHT, 10);
    top->Add(m_chkForce, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(CreateOkCancelRow(U8("&Genera"), U8("&Annulla")), 0, wxEXPAND | wxALL, 10);
    TransferDataToWindow();
    FinishLayout(top);
}

// Builds the menu of one button anew at each click. The choice is not handled here: it arrives as
// a menu event in OnMenuCommand, which passes the id to m_settings.
void CPolariTipo4Dialog::PopupCommands(int which)
{
    wxMenu menu;
    auto add = [&menu](int id, const char* text) { menu.Append(id, U8(text)); };
    // Serves both the copy and the clear menu, so its order fixes two sets of ids. "La variazione
    // del camber", k = 7, is 32955 when copying and 32965 when clearing. Moving a text would tie
    // it to another command.
    static const char* kChanges[9] = {"Il turbolatore sopra",
                                      "Il turbolatore sotto",
                                      "L'angolo di flappatura",
                                      "La variazione di raggio del naso del profilo",
                                      "La variazione di spessore del bordo d'uscita",
                                      "La variazione di spessore massimo",
                                      "La variazione del punto X di spessore massimo",
                                      "La variazione del camber",
                                      "La variazione del punto X del camber"};
    if (which == kIdCopyMenu) {
        add(32934, "Tutte le impostazioni ");
        add(32946, "Il profilo da analizzare");
        add(32947, "Il numero di Reynolds");
        add(33049, "NCrit");
        add(33050, "Il numero di Mach");
        for (int k = 0; k < 9; ++k)
            add(32948 + k, kChanges[k]);
    } else if (which == kIdClearMenu) {
        add(32957, "Tutte le impostazioni ");
        for (int k = 0; k < 9; ++k)
            add(32958 + k, kChanges[k]);
    } else {
        add(32932, "Abilita tutte le polari");
        add(32933, "Disabilita tutte le polari");
    }
    // The menu opens at the lower edge of its button: a button at y = 10 with height 30 puts it at
    // y = 40. PopupMenu returns once the menu is closed, so a local wxMenu lives long enough.
    if (wxWindow* button = FindWindow(which))
        PopupMenu(&menu, button->GetPosition() + wxPoint(0, button->GetSize().y));
}

void CPolariTipo4Dialog::OnMenuCommand(int id)
{
    // Reads checks and angles first, so that the command works on what the window shows and the
    // write back loses nothing. When ApplyMenuCommand returns false, the window is left as it is.
    TransferDataFromWindow();
    if (m_settings.ApplyMenuCommand(id))
        TransferDataToWindow();
}

void CPolariTipo4Dialog::ShowCaptions()
{
    // A long row text is cut at the edge of the window; its tip shows it whole.
    for (int i = 0; i < CDialPolariTipo4::kRows; ++i) {
        const wxString text = U8(m_settings.FormatRowText(i));
        m_captions[i]->SetLabel(text);
        m_captions[i]->SetToolTip(text);
    }
}

bool CPolariTipo4Dialog::TransferDataToWindow()
{
    ShowCaptions();
    for (int i = 0; i < CDialPolariTipo4::kRows; ++i)
        m_checks[i]->SetValue(m_settings.Checked[i] != 0);
    m_editMin.SetValue(m_settings.AngoloMinimo, 2);
    m_editMax.SetValue(m_settings.AngoloMassimo, 2);
    m_editStep.SetValue(m_settings.AngoloPasso, 2);
    m_chkClip->SetValue(m_settings.Clip != 0);
    m_chkForce->SetValue(m_settings.Forza != 0);
    // The colour fields paint from m_settings and have no other refresh in this method.
    Refresh();
    return true;
}

// Covers the checks, angles and flags only. A row's section, Reynolds number and conditions are
// not in controls of this window: the captions merely show them, and EditRow or a menu command
// changes them in m_settings.
bool CPolariTipo4Dialog::TransferDataFromWindow()
{
    for (int i = 0; i < CDialPolariTipo4::kRows; ++i)
        m_settings.Checked[i] = m_checks[i]->GetValue() ? 1 : 0;
    m_settings.AngoloMinimo = m_editMin.GetValue();
    m_settings.AngoloMassimo = m_editMax.GetValue();
    m_settings.AngoloPasso = m_editStep.GetValue();
    m_settings.Clip = m_chkClip->GetValue() ? 1 : 0;
    m_settings.Forza = m_chkForce->GetValue() ? 1 : 0;
    return true;
}

void CPolariTipo4Dialog::EditRow(int row)
{
    TransferDataFromWindow();
    // The editor gets references to the row's three parts and changes them on OK. After that only
    // the captions are out of date, so the other controls are not rewritten.
    CDatiPolareDialog dlg(this, m_settings.Profilo[row], m_settings.ValueRe[row], m_settings.Conditions[row]);
    if (dlg.ShowModal() == wxID_OK)
        ShowCaptions();
}

void CPolariTipo4Dialog::OnOK()
{
    TransferDataFromWindow();
    // The rules report through this callback with a message number, a row and a section name. Such
    // messages appear before the window is written back, and the result then says whether there is
    // something to generate.
    const bool any = m_settings.ApplyGenerateRules([](int message, int row, const std::string& name) {
        ReportInformation(message, row, name.c_str());
    });
    TransferDataToWindow();
    if (!any) {
        ReportInformation(kMsgNoPolarRow);
        return;
    }
    // Reached only when the rules returned true, and done before the run, so that a failed run
    // does not lose the set-up.
    m_settings.SaveSettings();
    Hide();
    std::vector<CGenerazionePolari::AdvancedRow> rows;
    // Only checked rows are passed, so a place in this list is not a row number: with rows 1 and 3
    // checked, rows[1] is row 3. The conditions go in by address, so m_settings must stay alive
    // and unmoved until the runner is done.
    for (int i = 0; i < CDialPolariTipo4::kRows; ++i)
        if (m_settings.Checked[i])
            rows.push_back({m_settings.Profilo[i], m_settings.ValueRe[i], &m_settings.Conditions[i]});
    int ok = 0;
    {
        CGenerazionePolari runner;
        ok = runner.RunAdvanced(rows, m_settings.Forza);
    }
    if (ok) {
        PolarWindowRequest request;
        request.kind = 7;
        // Slots go by row number again: with rows 1 and 3 checked, slots 0 and 2 are filled and
        // slot 1 stays empty. Since the row is the index, kRows must not exceed the request's
        // kSlots.
        for (int i = 0; i < CDialPolariTipo4::kRows; ++i)
            if (m_settings.Checked[i])
                if (const long id = SectionId(m_settings.Profilo[i])) {
                    request.names[i] = m_settings.Profilo[i];
                    request.ids[i] = id;
                }
        // False when no opener is installed, and the dialog then ends as cancelled although the
        // run succeeded.
        m_generated = OpenPolarRequest(request);
    }
    EndDialog(m_generated ? wxID_OK : wxID_CANCEL);
}

// ---- row editor

const std::array<CDatiPolareDialog::ChangeIds, 9> CDatiPolareDialog::kChangeIds = {{
    {1290, 1291, 0},     // upper strip
    {1292, 1293, 0},     // lower strip
    {1294, 1295, 1296},  // flap
    {1297, 1298, 1299},  // leading-edge radius
    {1300, 1301, 1302},  // trailing-edge thickness
    {1303, 1304, 0},     // maximum thickness
    {1305, 1306, 0},     // its position
    {1307, 1308, 0},     // maximum camber
    {1309, 1310, 0},     // its position
}};

// Keeps references to the caller's name, Reynolds number and conditions, which must outlive the
// dialog, and edits a separate m_edits made from them. Until OnOK the caller's row is not touched,
// so closing by another way leaves it as it was.
CDatiPolareDialog::CDatiPolareDialog(wxWindow* parent, std::string& name, int& re, CPolarConditions& conditions)
    : CDialogShim(parent, U8("Impostazione dati polare")), m_name(name), m_re(re), m_conditions(conditions),
      m_edits(PolarRowEditsFrom(name, re, conditions))
{
    const wxSize numberSize(FromDIP(70), -1);
    m_editName = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1));
    auto* pick = new wxButton(this, kIdPick, U8("<- &Scegli profilo"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string chosen = PickPolarSection(this);
        if (chosen.empty())
            return;
        // ChangeValue raises no text event, so the information line is brought up to date by hand.
        m_editName->ChangeValue(U8(chosen));
        ShowInfo();
    }, kIdPick);
    m_info = new wxStaticText(this, kIdInfo, wxString(), wxDefaultPosition, wxSize(FromDIP(720), -1),
                              wxST_NO_AUTORESIZE);
    m_cbReynolds = new wxComboBox(this, kIdReynolds, wxString(), wxDefaultPosition, wxSize(FromDIP(120), -1));
    m_editMach.Create(this, kIdMach, wxString(), wxDefaultPosition, numberSize);
    m_cbNCrit = new wxComboBox(this, kIdNCrit, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1));

    auto* head = new wxFlexGridSizer(3, 6, 6);
    head->Add(new wxStaticText(this, wxID_ANY, U8("Profilo da analizzare:")), 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(m_editName, 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(pick, 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(new wxStaticText(this, wxID_ANY, U8("Re:")), 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(m_cbReynolds, 0, wxALIGN_CENTRE_VERTICAL);
    // Fills the third cell of a row that has no button; without it the next label would move up
    // into this row.
    head->AddSpacer(0);
    head->Add(new wxStaticText(this, wxID_ANY, U8("Mach:")), 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(m_editMach.GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
    head->AddSpacer(0);
    head->Add(new wxStaticText(this, wxID_ANY, U8("NCrit:")), 0, wxALIGN_CENTRE_VERTICAL);
    head->Add(m_cbNCrit, 0, wxALIGN_CENTRE_VERTICAL);
    head->AddSpacer(0);

    struct Texts {
        const char* check;
        const char* after1;
        const char* after2;
    };
    // The order is that of kChangeIds. after2 is null for the entries whose edit2 is 0, that is
    // all but 2, 3 and 4. U8 builds a std::string, which must not be made from a null pointer, so
    // the test of edit2 below also protects the text.
    static const Texts kTexts[9] = {
        {"Turbolatore posto al ", "% della parte superiore del profilo", nullptr},
        {"Turbolatore posto al ", "% della parte inferiore del profilo", nullptr},
        {"Flappatura di ", "gradi (positivo = in basso) con cerniera al ", "% della corda rispetto al bordo d'uscita"},
        {"Porta il raggio del bordo d'entrata al ", "% del valore originale, raccordandolo sino al ", "% della corda"},
        {"Porta lo spessore del bordo d'uscita al ", "%, raccordandolo sino al ",
         "% della corda rispetto al bordo d'uscita"},
        {"Porta lo spessore massimo del profilo al", "%", nullptr},
        {"Porta il punto di spessore massimo del profilo al", "% della corda", nullptr},
        {"Porta la curvatura massima del profilo al", "%", nullptr},
        {"Porta il punto di massima curvatura al ", "% della corda", nullptr},
    };
    auto* changes = new wxStaticBoxSizer(wxVERTICAL, this, U8("Modifiche"));
    // Index k stands for the same change in kChangeIds, kTexts and the arrays of both transfer
    // methods. A change added or moved in one place has to be added or moved in the others.
    for (int k = 0; k < 9; ++k) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        m_checks[k] = new wxCheckBox(this, kChangeIds[k].check, U8(kTexts[k].check));
        line->Add(m_checks[k], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        m_values1[k].Create(this, kChangeIds[k].edit1, wxString(), wxDefaultPosition, numberSize);
        line->Add(m_values1[k].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        line->Add(new wxStaticText(this, wxID_ANY, U8(kTexts[k].after1)), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        if (kChangeIds[k].edit2) {
            m_values2[k].Create(this, kChangeIds[k].edit2, wxString(), wxDefaultPosition, numberSize);
            line->Add(m_values2[k].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
            line->Add(new wxStaticText(this, wxID_ANY, U8(kTexts[k].after2)), 0, wxALIGN_CENTRE_VERTICAL);
        }
        changes->Add(line, 0, wxALL, 3);
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxALL, 10);
    top->Add(m_info, 0, wxLEFT | wxRIGHT, 10);
    top->Add(changes, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateOkCancelRow(), 0, wxEXPAND | wxALL, 10);

    for (int id = 62777; id <= 62780; ++id)
        m_cbNCrit->Append(U8(LoadString(id)));
    FillReynoldsList(m_cbReynolds);
    // Comes after the controls exist and the lists are filled, and while the Mach and NCrit
    // controls are still enabled.
    TransferDataToWindow();
    // Mach and NCrit of a row change only through the copy commands and the settings file.
    m_editMach.GetCtrl()->Disable();
    // A disabled control keeps its content, so TransferDataFromWindow still reads Mach and NCrit
    // back from the window.
    m_cbNCrit->Disable();
    FinishLayout(top);
}

// Spreads the named fields over arrays by change index, so that one loop serves the nine lines.
// For k = 2, the flap, these are flapFlag, flapAngle and flapHinge.
bool CDatiPolareDialog::TransferDataToWindow()
{
    const PolarRowEdits& e = m_edits;
    m_editName->ChangeValue(U8(e.name));
    m_cbReynolds->SetValue(U8(e.reynoldsText));
    m_editMach.SetValue(e.mach, 4);
    m_cbNCrit->SetValue(U8(e.nCritText));
    const int flags[9] = {e.topFlag,      e.bottomFlag,    e.flapFlag,         e.noseFlag,     e.teFlag,
                          e.thicknessFlag, e.thicknessPosFlag, e.camberFlag, e.camberPosFlag};
    const double first[9] = {e.top, e.bottom, e.flapAngle, e.noseRadius, e.teGap, e.thickness, e.thicknessPos,
                             e.camber, e.camberPos};
    // The zeros only hold the places of changes with a single value; the loop skips them because
    // their edit2 is 0.
    const double second[9] = {0, 0, e.flapHinge, e.noseBlending, e.teBlending, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) {
        m_checks[k]->SetValue(flags[k] != 0);
        m_values1[k].SetValue(first[k], 2);
        if (kChangeIds[k].edit2)
            m_values2[k].SetValue(second[k], 2);
    }
    // Comes last because it takes the name from the edit, which was set at the top of this method.
    ShowInfo();
    return true;
}

// The reverse of TransferDataToWindow, with the same order of changes, but with pointers so that
// the loop can write into m_edits. It does not touch the caller's row.
bool CDatiPolareDialog::TransferDataFromWindow()
{
    PolarRowEdits& e = m_edits;
    e.name = Utf8(m_editName->GetValue());
    e.reynoldsText = Utf8(m_cbReynolds->GetValue());
    e.mach = m_editMach.GetValue();
    e.nCritText = Utf8(m_cbNCrit->GetValue());
    int* flags[9] = {&e.topFlag,      &e.bottomFlag,    &e.flapFlag,         &e.noseFlag,     &e.teFlag,
                     &e.thicknessFlag, &e.thicknessPosFlag, &e.camberFlag, &e.camberPosFlag};
    double* first[9] = {&e.top, &e.bottom, &e.flapAngle, &e.noseRadius, &e.teGap, &e.thickness, &e.thicknessPos,
                        &e.camber, &e.camberPos};
    // A null pointer marks a change with one value. The entries that are not null, 2, 3 and 4,
    // must match those with an edit2 in kChangeIds; otherwise the loop would read an edit that was
    // not created, or skip one that was.
    double* second[9] = {nullptr, nullptr, &e.flapHinge, &e.noseBlending, &e.teBlending,
                         nullptr, nullptr, nullptr,      nullptr};
    for (int k = 0; k < 9; ++k) {
        *flags[k] = m_checks[k]->GetValue() ? 1 : 0;
        *first[k] = m_values1[k].GetValue();
        if (second[k])
            *second[k] = m_values2[k].GetValue();
    }
    return true;
}

void CDatiPolareDialog::ShowInfo()
{
    // Uses the name now in the edit and not the one in m_edits, which is older after a pick.
    m_info->SetLabel(U8(PolarRowSectionInfo(Utf8(m_editName->GetValue()))));
}

// The one place where the caller's name, Reynolds number and conditions are handed over for
// change. The dialog does no check of its own and closes in any case.
void CDatiPolareDialog::OnOK()
{
    TransferDataFromWindow();
    ApplyPolarRowEdits(m_edits, m_name, m_re, m_conditions);
    EndDialog(wxID_OK);
}

// ---- pre-processing

void RunPreelaboraPolari(wxWindow* parent)
{
    CPreelaboraPolariDialog dlg(parent);
    dlg.ShowModal();
}

CPreelaboraPolariDialog::CPreelaboraPolariDialog(wxWindow* parent)
    : CDialogShim(parent, U8("Preelaborazione delle polari per nuovi Velmora o nuovi Re")), m_timer(this, 1)
{
    const wxSize barSize(FromDIP(420), FromDIP(18));
    // The range of 10 is provisional for both bars: OnFirstTick sets the real ones once the
    // sections and missing polars are counted.
    m_barSections = new wxGauge(this, kIdSectionsBar, 10, wxDefaultPosition, barSize);
    m_barPolars = new wxGauge(this, kIdPolarsBar, 10, wxDefaultPosition, barSize);
    m_stored = new wxStaticText(this, kIdStored, U8("Attendere prego....."), wxDefaultPosition,
                                wxSize(FromDIP(420), -1), wxST_NO_AUTORESIZE);
    m_missing = new wxStaticText(this, kIdMissing, wxString(), wxDefaultPosition, wxSize(FromDIP(420), -1),
                                 wxST_NO_AUTORESIZE);
    m_scan = new wxStaticText(this, kIdScan, wxString(), wxDefaultPosition, wxSize(FromDIP(420), -1),
                              wxST_NO_AUTORESIZE);
    m_state = new wxStaticText(this, kIdState, wxString(), wxDefaultPosition, wxSize(FromDIP(420), -1),
                               wxST_NO_AUTORESIZE);
    // Start and exit carry the stock OK and Cancel ids and so end up in OnOK and OnCancel; the
    // suspend button has its own id and needs the Bind below.
    m_start = new wxButton(this, wxID_OK, U8("&Avvia elaborazione"));
    m_suspend = new wxButton(this, kIdSuspend, U8("&Sospendi elaborazione"));
    m_exit = new wxButton(this, wxID_CANCEL, U8("&Esci"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSuspend(); }, kIdSuspend);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* b : {m_start, m_suspend, m_exit})
        buttons->Add(b, 0, wxRIGHT, 8);

    auto* top = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_stored, m_missing, m_barPolars, m_scan, m_barSections,
                                                         m_state})
        top->Add(w, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(buttons, 0, wxALL, 10);
    m_suspend->Disable();
    FinishLayout(top);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnFirstTick(); }, 1);
    // The count is left to the first tick, 250 ms from now, so that the window can appear with its
    // waiting text before the counting holds it up.
    m_timer.Start(250);
}

CPreelaboraPolariDialog::~CPreelaboraPolariDialog()
{
    // Covers a window closed before the first tick, when the timer is still running.
    m_timer.Stop();
}

// The message numbers are parameters because the wording changes while the numbers come from the
// same two counters: OnFirstTick uses 62547 and 62548, the progress callback of a run 62543 and
// 62544.
void CPreelaboraPolariDialog::ShowCounts(int storedMessage, int missingMessage)
{
    m_stored->SetLabel(U8(FormatString(storedMessage, m_work.m_stored)));
    m_missing->SetLabel(U8(FormatString(missingMessage, m_work.m_missing)));
}

void CPreelaboraPolariDialog::OnFirstTick()
{
    // The timer repeats, so it is stopped before the count; m_counted below also catches a tick
    // that was already on its way when OnOK did the counting.
    m_timer.Stop();
    if (m_counted)
        return;
    wxBusyCursor wait;
    m_work.Count();
    m_counted = true;
    ShowCounts(62547, 62548);
    // Keeps the ranges at 1 or more. With no missing polar the bar gets range 1 and value 0, and
    // so stands empty.
    m_barSections->SetRange(std::max(1, m_work.m_sections));
    m_barPolars->SetRange(std::max(1, m_work.m_missing));
    m_barSections->SetValue(0);
    m_barPolars->SetValue(0);
}

void CPreelaboraPolariDialog::OnOK()
{
    // The start button can be pressed before the first tick. The count is then done here, because
    // the run needs the bar ranges.
    if (!m_counted)
        OnFirstTick();
    // The run pumps messages, so this handler can be entered again from inside it. The test
    // prevents a second run within the first.
    if (m_work.Running())
        return;
    // Sets the buttons for the run: suspending becomes possible, leaving and starting do not. The
    // same three are turned back after Run returns.
    m_suspend->Enable();
    m_exit->Disable();
    m_start->Disable();
    m_state->SetLabel(U8(LoadString(62542)));
    // A quit request met while pumping stops the run as "&Sospendi" would.
    m_work.Run([this] {
                   if (!PumpMessages())
                       m_work.Suspend();
               },
               [this] {
                   // The second callback shows the progress from the counters of m_work, which it
                   // reads but does not change.
                   ShowCounts(62543, 62544);
                   // Both bars are held at their range, since a wxGauge takes no value above it.
                   // The ranges come from the one count made at the start, so a counter that
                   // passes it, say 12 for a range of 10, shows as a full bar.
                   m_barPolars->SetValue(std::min(m_barPolars->GetRange(), m_work.m_computed));
                   m_scan->SetLabel(U8(FormatString(62545, m_work.m_scanned, m_work.m_sections)));
                   m_barSections->SetValue(std::min(m_barSections->GetRange(), m_work.m_scanned));
               });
    // Run has returned here, finished or suspended. After OnSuspend the buttons already stand this
    // way, and setting them again changes nothing.
    m_suspend->Disable();
    m_exit->Enable();
    m_start->Enable();
    // m_stop tells the two endings apart: 62541, the text OnSuspend also shows, for a run that was
    // stopped, and 62546 for one that went through.
    m_state->SetLabel(U8(LoadString(m_work.m_stop ? 62541 : 62546)));
}

// Runs from the message pump inside Run, so the work may not have ended when it returns. The start
// and exit buttons are enabled at once, but OnOK and OnCancel still refuse as long as
// m_work.Running() is true.
void CPreelaboraPolariDialog::OnSuspend()
{
    m_suspend->Disable();
    m_exit->Enable();
    m_start->Enable();
    m_state->SetLabel(U8(LoadString(62541)));
    m_work.Suspend();
}

void CPreelaboraPolariDialog::OnCancel()
{
    // Never left while a run is under way.
    if (m_work.Running())
        return;
    EndDialog(wxID_CANCEL);
}

}  // namespace velmora
