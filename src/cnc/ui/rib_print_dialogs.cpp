/*
 * Runs the two dialogs that prepare rib drawings for printing, one for a single section and one
 * for ribs between a root and a tip section. Each keeps its values in m_p: ShowValues puts them on
 * the controls and ReadControls takes them back, both for OK and for saving a rib file. What to
 * draw travels in the shared GlobalDocumentRequest(): the add-on dialogs copy into it, OnOK fills
 * in the rest and then calls the openDocument service, which takes no arguments. The helpers build
 * and bind the controls common to both dialogs, which is why the two use the same ids.
 */
#include "cnc/ui/rib_print_dialogs.h"

#include "cnc/ui/rib_addon_dialogs.h"
#include "document/document_request.h"
#include "panels/ui/extra_spars_dialog.h"
#include "panels/ui/linguette_dialog.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/ui/dial_assistente.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

using ribui::U8;

// One set of callbacks for the whole program, created at the first call. A callback may be unset,
// so the code here tests it before calling and goes on without it.
CRibPrintServices& Services()
{
    static CRibPrintServices s;
    return s;
}

// Length boxes only, 80 wide. The edit is a member of the dialog and is tied to its box here,
// before the constructors call ShowValues.
wxTextCtrl* Attached(wxWindow* parent, CLengthEdit& e, int id)
{
    auto* f = ribui::Field(parent, id, 80);
    e.Attach(f);
    return f;
}

// The archive's section names into a sorted list.
class ChoiceTarget : public CComboBoxTarget {
public:
    // Lets CProfilo::FillCombosByName fill a wxChoice through the combo box interface. It only
    // borrows the list, which must exist before the target is made.
    explicit ChoiceTarget(wxChoice* c) : m_c(c) {}
    void ResetContent() override { m_c->Clear(); }
    // On a list with wxCB_SORT the returned index is the place where the name was sorted in, not
    // the end of the list.
    int AddString(const std::string& text) override { return m_c->Append(U8(text)); }
    // The item data is dropped on purpose: the dialog identifies a section by the text of its
    // entry, in SelectSection and in ReadControls.
    void SetItemData(int, long) override {}

private:
    wxChoice* m_c;
};

// The four add-on buttons, shared by both dialogs; the template button only where there is one.
void BindAddOnButtons(wxWindow* dlg, CDialCompAggCentina& centina, CDialCompAggDima* dima, CDialAlleggerimenti& holes,
                      CDialLinguette& tabs, int incidenceMode)
{
    // The holders are captured by reference. They are members of the dialog's own m_p, and the
    // handler is bound to that dialog, so they live as long as it can be called. The two callbacks
    // write to the shared request, one for the strips and spars and one for the extra spars.
    dlg->Bind(wxEVT_BUTTON, [dlg, &centina](wxCommandEvent&) {
        CCompAggCentinaDialog d(dlg, centina, [](const CDialCompAggCentina& a) { a.CopyToRecord(GlobalDocumentRequest()); },
                                [](const CExtraSparValues& v) { v.To(GlobalDocumentRequest()); });
        d.ShowModal();
    }, 1116);
    // Without a template holder nothing is bound to 1117. The caller must then also pass false to
    // AddOnButtons, or the button would be there without an action.
    if (dima)
        dlg->Bind(wxEVT_BUTTON, [dlg, dima](wxCommandEvent&) {
            CCompAggDimaDialog d(dlg, *dima, [](const CDialCompAggDima& a) { a.CopyToRecord(GlobalDocumentRequest()); });
            d.ShowModal();
        }, 1117);
    dlg->Bind(wxEVT_BUTTON, [dlg, &holes](wxCommandEvent&) {
        CAlleggerimentiDialog d(dlg, holes, [](const CDialAlleggerimenti& a) { a.CopyToRecord(GlobalDocumentRequest()); });
        d.ShowModal();
    }, 1118);
    // The incidence mode is copied into the handler, because the parameter is gone by the time the
    // button is pressed.
    dlg->Bind(wxEVT_BUTTON, [dlg, &tabs, incidenceMode](wxCommandEvent&) {
        CLinguetteDialog d(dlg, tabs, incidenceMode, [](const CDialLinguette& t) { t.CopyToOwner(GlobalDocumentRequest()); });
        d.ShowModal();
    }, 1119);
}

// The file dialogs of the two kinds of rib files; empty after Cancel.
std::string ChooseRibFile(wxWindow* parent, bool save, const std::filesystem::path& current, int filterId,
                          const char* extension)
{
    // Filter strings in the Windows style end in extra bars, while wxFileDialog expects plain
    // pairs of description and pattern. A text like "Ribs|*.x||" becomes "Ribs|*.x".
    std::string filter = LoadString(filterId);
    while (filter.ends_with("|"))
        filter.pop_back();
    // Saving asks before replacing a file, and opening accepts only a file that exists, so the
    // callers do not test for either.
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog d(parent, wxString(), U8(current.parent_path().string()), U8(current.filename().string()), U8(filter),
                   style);
    if (d.ShowModal() != wxID_OK)
        return {};
    std::string path = d.GetPath().utf8_string();
    // Adds the extension only when the name has none: "rib" becomes "rib.pt1", but "rib.v2"
    // already has one and stays as typed.
    if (save && std::filesystem::path(path).extension().empty())
        path += std::string(".") + extension;
    return path;
}

// The message is built as plain text, not taken from the string table, so that it can carry the
// path.
void ReportUnwritten(const std::filesystem::path& path)
{
    ReportText(MessageKind::Error, MessageButtons::Ok, "Impossibile scrivere il file " + path.string());
}

// The box is added to the sizer at once, so the order of the calls is the order on the screen; the
// returned pointer is what ShowValues and ReadControls work with.
wxCheckBox* Check(wxWindow* parent, wxSizer* sizer, int id, const char* label)
{
    auto* c = new wxCheckBox(parent, id, U8(label));
    sizer->Add(c, 0, wxBOTTOM, 4);
    return c;
}

// Only creates the buttons. Their ids are the link to the handlers: 1116 to 1119 are bound in
// BindAddOnButtons, 1208 and 1209 in BindFileButtons.
wxSizer* AddOnButtons(wxWindow* parent, bool withTemplate)
{
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxButton(parent, 1116, U8("Gestione componenti aggiuntivi centina (longheroni etc)")), 0, wxEXPAND | wxBOTTOM, 4);
    if (withTemplate)
        s->Add(new wxButton(parent, 1117, U8("Gestione componenti aggiuntivi dima (per taglio anima polistirolo)")), 0,
               wxEXPAND | wxBOTTOM, 4);
    s->Add(new wxButton(parent, 1118, U8("Gestione alleggerimenti centina")), 0, wxEXPAND | wxBOTTOM, 4);
    s->Add(new wxButton(parent, 1119, U8("Gestione linguette di costruzione")), 0, wxEXPAND | wxBOTTOM, 4);
    auto* files = new wxBoxSizer(wxHORIZONTAL);
    files->Add(new wxButton(parent, 1208, U8("&Salva su file")), 0, wxRIGHT, 8);
    files->Add(new wxButton(parent, 1209, U8("&Leggi da file")));
    s->Add(files, 0, wxTOP, 4);
    return s;
}

// The sheeting boxes and the outer-surface switch follow "Considera materiale di copertura".
void ApplyCopertura(wxWindow* dlg, wxCheckBox* copertura, wxCheckBox* estProfilo)
{
    // Works for both dialogs because both give the ids 1003 and 1006 to the upper and lower
    // sheeting boxes. Those boxes must already exist. They are only disabled and the switch only
    // hidden, so ReadControls still reads their values.
    const bool on = copertura->GetValue();
    dlg->FindWindow(1003)->Enable(on);
    dlg->FindWindow(1006)->Enable(on);
    estProfilo->Show(on);
    dlg->Layout();
}

// The edit is a pointer to a member of the dialog, so a row in the list decides which member
// LengthRows ties to which box.
struct LengthRow {
    const char* label;
    CExactLengthEdit* edit;
    int id, unitId;
};

// Label, length box and unit label, one row each.
wxSizer* LengthRows(wxWindow* parent, std::initializer_list<LengthRow> rows)
{
    // Three columns, and each row adds exactly three items; leaving one out would shift the rows
    // that follow.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    for (const LengthRow& r : rows) {
        grid->Add(new wxStaticText(parent, wxID_ANY, U8(r.label)), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(Attached(parent, *r.edit, r.id));
        grid->Add(ribui::UnitLabel(parent, r.unitId), 0, wxALIGN_CENTRE_VERTICAL);
    }
    return grid;
}

// "&Salva su file" and "&Leggi da file" through their file dialogs.
void BindFileButtons(wxWindow* dlg, const std::filesystem::path& current, int filterId, const char* extension,
                     std::function<bool(const std::filesystem::path&)> save,
                     std::function<void(const std::filesystem::path&)> load)
{
    // Everything is captured by value except current, which refers to the holder's CurrentFile.
    // SaveToFile and LoadFromFile change that path, so the next file dialog starts from the file
    // used last. A copy would stay at the first one.
    dlg->Bind(wxEVT_BUTTON, [=, &current](wxCommandEvent&) {
        const std::string path = ChooseRibFile(dlg, true, current, filterId, extension);
        // Cancel gives an empty path and ends quietly; the message appears only when a chosen file
        // could not be written.
        if (!path.empty() && !save(path))
            ReportUnwritten(path);
    }, 1208);
    dlg->Bind(wxEVT_BUTTON, [=, &current](wxCommandEvent&) {
        const std::string path = ChooseRibFile(dlg, false, current, filterId, extension);
        // Loading has no result to test here, since LoadFromFile reports a file of the wrong kind
        // itself.
        if (!path.empty())
            load(path);
    }, 1209);
}

}  // namespace

// Replaces the whole set at once: a callback left empty in the new set is unset afterwards, even
// if the old one had it.
void SetRibPrintServices(CRibPrintServices services)
{
    Services() = std::move(services);
}

const CRibPrintServices& RibPrintServices()
{
    return Services();
}

// Returns false only when the section does not load, and then leaves thickness and camber as the
// caller set them. The answer to the tip does not affect the result. Both pointers may be null
// when the figures are not needed, as for a single rib.
bool LoadSectionForPrint(const std::string& name, bool smooth, wxWindow* parent, double* thickness, double* camber)
{
    CProfilo section;
    if (!section.LoadByName(name, false, g_pDatabase))
        return false;
    // The figures are taken before the section may be repanelled below, so they describe it as it
    // was loaded.
    if (thickness)
        *thickness = section.m_maxThickness;
    if (camber)
        *camber = section.m_maxCamber;
    // Without mathematical interpolation a section with few points is worth a warning. One side
    // below 30 is enough: 29 above and 40 below asks, 30 and 30 does not.
    if (!smooth && (section.m_upper.GetSize() < 30 || section.m_lower.GetSize() < 30)) {
        const int answer =
            g_Assistente.ShowTip(2, FormatString(62590, name.c_str()), true, true, false, parent);
        if (answer == CDialAssistente::kYes && Services().repanel) {
            // The busy cursor lasts to the end of this block, which covers the repanelling.
            wxBusyCursor wait;
            Services().repanel(section);
        }
    }
    return true;
}

// ---- one rib ---------------------------------------------------------------------------------

CPreparaStampaDialog::CPreparaStampaDialog(wxWindow* parent, const std::string& sectionName)
    : CDialogShim(parent, U8("Prepara stampa")), m_p(sectionName, ribui::Unit(), CIniFile())
{
    // Puts the add-on values into the shared request at once. Otherwise they would get there only
    // for those add-on dialogs that the user opens and confirms.
    m_p.CopyHoldersToRecord(GlobalDocumentRequest());
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_name = new wxTextCtrl(this, 1002, wxString(), wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
    top->Add(ribui::Row(this, "Nome profilo :", m_name), 0, wxALL, 8);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_copertura = Check(this, left, 1032, "Considera materiale di copertura");
    m_estProfilo = Check(this, left, 1036, "Disegna anche superficie profilo");
    m_interpolazione = Check(this, left, 1034, "Interpolazione matematica coordinate profilo");
    m_lineaCorda = Check(this, left, 1033, "Traccia linea di corda");
    m_mostraTesto = Check(this, left, 1035, "Mostra nome profilo, informazioni etc.");
    // The chord box has id 1004, which OnOK uses to bring the user back to it; 1003 and 1006 are
    // the ids that ApplyCopertura looks up.
    left->Add(LengthRows(this, {{"Corda :", &m_corda, 1004, 1299},
                                {"Spessore materiale di copertura superiore :", &m_sup, 1003, 1300},
                                {"Spessore materiale di copertura inferiore :", &m_inf, 1006, 1301},
                                {"Spessore del tratto delle linee :", &m_linea, 1005, 1302}}),
              0, wxTOP, 8);
    body->Add(left, 0, wxLEFT | wxRIGHT, 8);
    body->Add(AddOnButtons(this, true), 0, wxLEFT | wxRIGHT, 8);
    top->Add(body);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    // The settings go into m_p first and from there to the controls, so ShowValues has to come
    // after this.
    m_p.LoadSettings(CIniFile());
    ShowValues();
    FinishLayout(top);
    // Setting a check box in code sends no event, so the dependent controls are brought into line
    // by hand. This needs both the boxes and the value that ShowValues has set.
    OnCopertura();
    m_copertura->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCopertura(); });
    // A single rib has one incidence for its tabs, and it has a template, so the template holder
    // is passed and AddOnButtons above was called with true.
    BindAddOnButtons(this, m_p.centina, &m_p.dima, m_p.holes, m_p.tabs, CDialLinguette::kOneIncidence);
    BindFileButtons(this, m_p.CurrentFile, 62633, "pt1", [this](const auto& p) { return SaveToFile(p); },
                    [this](const auto& p) { LoadFromFile(p); });
}

// Record to controls, after the settings or a rib file have been loaded. The name box is
// read-only, so ReadControls has no counterpart for it.
void CPreparaStampaDialog::ShowValues()
{
    m_name->SetValue(U8(m_p.SectionName));
    m_copertura->SetValue(m_p.Copertura != 0);
    m_estProfilo->SetValue(m_p.EstProfilo != 0);
    m_interpolazione->SetValue(m_p.Interpolazione != 0);
    m_lineaCorda->SetValue(m_p.LineaCorda != 0);
    m_mostraTesto->SetValue(m_p.MostraTesto != 0);
    m_corda.Show(m_p.Corda);
    m_sup.Show(m_p.SpessoreCopertura);
    m_inf.Show(m_p.SpessoreCopertura2);
    m_linea.Show(m_p.SpessoreLinea);
}

// Controls to record, without judging the values; the chord is tested later, in OnOK.
void CPreparaStampaDialog::ReadControls()
{
    m_p.Copertura = m_copertura->GetValue();
    m_p.EstProfilo = m_estProfilo->GetValue();
    m_p.Interpolazione = m_interpolazione->GetValue();
    m_p.LineaCorda = m_lineaCorda->GetValue();
    m_p.MostraTesto = m_mostraTesto->GetValue();
    m_p.Corda = m_corda.Read();
    m_p.SpessoreCopertura = m_sup.Read();
    m_p.SpessoreCopertura2 = m_inf.Read();
    m_p.SpessoreLinea = m_linea.Read();
}

void CPreparaStampaDialog::OnCopertura()
{
    ApplyCopertura(this, m_copertura, m_estProfilo);
}

// Takes the values from the screen first, so the file holds what the user sees even if OK was
// never pressed. The request goes along to the writer. The path is remembered whether or not the
// writing succeeds.
bool CPreparaStampaDialog::SaveToFile(const std::filesystem::path& path)
{
    m_p.CurrentFile = path;
    ReadControls();
    return SaveRibFile(m_p, path, GlobalDocumentRequest());
}

void CPreparaStampaDialog::LoadFromFile(const std::filesystem::path& path)
{
    m_p.CurrentFile = path;
    // The kind is tested before anything is loaded, so a file of the other dialog leaves the
    // values as they were; only the remembered path has changed.
    if (RibFileKind(path) != CDialPreparaStampa::kFileKind) {
        ReportMessage(MessageKind::Error, MessageButtons::Ok, 62634);
        return;
    }
    const std::string section = CDialPreparaStampa::RibFileSection(path);
    // The question is asked only if the file names another section. The answer decides about the
    // name alone: the file is loaded after No as well.
    if (section != m_p.SectionName && AskYesNo(62635))
        m_p.SectionName = section;
    LoadRibFile(m_p, path, GlobalDocumentRequest());
    ShowValues();
    // The loaded values may have changed the sheeting switch, and ShowValues sends no event for
    // that.
    OnCopertura();
}

void CPreparaStampaDialog::OnOK()
{
    ReadControls();
    CIniFile settings;
    m_p.SaveSettings(settings);
    // Called for its offer to repanel a coarse section. Neither the figures nor the result are
    // used, so a section that does not load does not stop the command here.
    LoadSectionForPrint(m_p.SectionName, m_p.Interpolazione != 0, this);
    CDocumentRequest& r = GlobalDocumentRequest();
    m_p.FillRequest(r);
    // A refused chord keeps the dialog open, with the focus in the chord box, and no document is
    // opened.
    if (!m_p.ChordValid()) {
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, 62472);
        FindWindow(1004)->SetFocus();
        return;
    }
    // The request must be complete by now, because the service gets nothing passed to it.
    if (Services().openDocument)
        Services().openDocument();
    EndDialog(wxID_OK);
}

// ---- interpolated ribs -----------------------------------------------------------------------

CPreparaStampaInterpolataDialog::CPreparaStampaInterpolataDialog(wxWindow* parent)
    : CDialogShim(parent, U8("Prepara stampa per centine alari interpolate")), m_p(ribui::Unit(), CIniFile())
{
    m_p.CopyHoldersToRecord(GlobalDocumentRequest());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_planform = new wxChoice(this, 1183);
    // The position in this list is the value of TipoPianta, 0 or 1, so the two names must stay in
    // this order.
    m_planform->Append(U8(LoadString(62785)));
    m_planform->Append(U8(LoadString(62786)));
    left->Add(ribui::Row(this, "Pianta alare : ", m_planform), 0, wxBOTTOM, 8);
    // Builds the group for one end of the wing. The list is passed as a reference to the pointer
    // because the lambda creates it and stores it in m_root or m_tip; the chord edit is tied to
    // its new box in the same way for both ends.
    auto section = [&](const char* title, wxChoice*& list, int listId, int buttonId, CExactLengthEdit& chord,
                       int chordId, int unitId) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U8(title));
        list = new wxChoice(this, listId, wxDefaultPosition, wxSize(220, -1), 0, nullptr, wxCB_SORT);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(list, 0, wxRIGHT, 6);
        row->Add(new wxButton(this, buttonId, U8("Scegli profilo")));
        box->Add(row, 0, wxBOTTOM, 4);
        box->Add(ribui::Row(this, "Corda :", Attached(this, chord, chordId), ribui::UnitLabel(this, unitId)));
        left->Add(box, 0, wxEXPAND | wxBOTTOM, 8);
    };
    section(" Centina d'attacco : ", m_root, 1037, 1041, m_rootChord, 1039, 1299);
    section(" Centina d'estremita' : ", m_tip, 1038, 1042, m_tipChord, 1007, 1303);
    m_count = ribui::Field(this, 1040, 60);
    left->Add(ribui::Row(this, "Numero centine per semiala :", m_count), 0, wxBOTTOM, 8);
    m_copertura = Check(this, left, 1032, "Considera materiale di copertura");
    m_estProfilo = Check(this, left, 1036, "Disegna anche superficie profilo");
    m_interpolazione = Check(this, left, 1034, "Interpolazione matematica coordinate profilo");
    m_lineaCorda = Check(this, left, 1033, "Traccia linea di corda");
    m_mostraTesto = Check(this, left, 1035, "Mostra nome profilo, informazioni etc.");
    m_piuCentine = Check(this, left, 1304, "Piu' centine sul medesimo documento");
    left->Add(LengthRows(this, {{"Spessore materiale di copertura superiore :", &m_sup, 1003, 1300},
                                {"Spessore materiale di copertura inferiore :", &m_inf, 1006, 1301},
                                {"Spessore del tratto delle linee :", &m_linea, 1005, 1302}}),
              0, wxTOP, 4);
    body->Add(left, 0, wxLEFT | wxRIGHT, 8);
    body->Add(AddOnButtons(this, false), 0, wxLEFT | wxRIGHT, 8);
    top->Add(body, 0, wxTOP, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    {
        // The inner block ends the busy cursor and the two targets as soon as the lists are
        // filled. Both lists are filled by a single call.
        wxBusyCursor wait;
        ChoiceTarget root(m_root), tip(m_tip);
        CProfilo::FillCombosByName({&root, &tip}, std::string());
    }
    // Starts on the first entry so that an archive with sections always gives a selection. It
    // comes before ShowValues, which then replaces it if the record names a section. Both lists
    // got the same names, so one count serves for both.
    if (m_root->GetCount() > 0) {
        m_root->SetSelection(0);
        m_tip->SetSelection(0);
    }
    m_p.LoadSettings(CIniFile());
    ShowValues();
    FinishLayout(top);
    OnCopertura();
    m_copertura->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCopertura(); });
    m_planform->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPlanformChanged(); });
    // These ribs have no template, hence the null pointer here and the false given to
    // AddOnButtons. The tabs get an incidence at the root and one at the tip.
    BindAddOnButtons(this, m_p.centina, nullptr, m_p.holes, m_p.tabs, CDialLinguette::kRootAndTip);
    // Binds one handler per "Scegli profilo" button. The list pointer is copied into the handler
    // because the loop variables are gone when the button is pressed; m_root and m_tip are already
    // set at this point.
    for (auto [id, list] : {std::pair{1041, m_root}, std::pair{1042, m_tip}})
        Bind(wxEVT_BUTTON, [this, list = list](wxCommandEvent&) {
            if (!Services().pickSection)
                return;
            const std::string name = Services().pickSection(this);
            if (!name.empty())
                SelectSection(list, name);
        }, id);
    BindFileButtons(this, m_p.CurrentFile, 62636, "pt2", [this](const auto& p) { return SaveToFile(p); },
                    [this](const auto& p) { LoadFromFile(p); });
}

// Selects the first entry that begins with the name, ignoring the case of ASCII letters: "e20"
// finds "E201" if there is no "E20" before it. Without a match the selection stays. An empty name
// would match the first entry, so the callers test for that.
void CPreparaStampaInterpolataDialog::SelectSection(wxChoice* list, const std::string& name)
{
    const std::string wanted = ToLowerAscii(name);
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (ToLowerAscii(list->GetString(i).utf8_string()).starts_with(wanted)) {
            list->SetSelection(static_cast<int>(i));
            return;
        }
}

void CPreparaStampaInterpolataDialog::ShowValues()
{
    m_copertura->SetValue(m_p.Copertura != 0);
    m_estProfilo->SetValue(m_p.EstProfilo != 0);
    m_interpolazione->SetValue(m_p.Interpolazione != 0);
    m_lineaCorda->SetValue(m_p.LineaCorda != 0);
    m_mostraTesto->SetValue(m_p.MostraTesto != 0);
    m_piuCentine->SetValue(m_p.PiuCentine != 0);
    // Only 1 selects the second planform; other stored numbers fall back to the first.
    m_planform->SetSelection(m_p.TipoPianta == 1 ? 1 : 0);
    // An empty name keeps the current selection, which at the start is the first entry.
    if (!m_p.ProfiloAttacco.empty())
        SelectSection(m_root, m_p.ProfiloAttacco);
    if (!m_p.ProfiloEstremita.empty())
        SelectSection(m_tip, m_p.ProfiloEstremita);
    m_rootChord.Show(m_p.CordaAttacco);
    m_tipChord.Show(m_p.CordaEstremita);
    m_sup.Show(m_p.SpessoreCoperturaSup);
    m_inf.Show(m_p.SpessoreCoperturaInf);
    m_linea.Show(m_p.SpessoreLinea);
    m_count->SetValue(wxString::Format("%i", m_p.NumeroCentine));
}

void CPreparaStampaInterpolataDialog::ReadControls()
{
    m_p.Copertura = m_copertura->GetValue();
    m_p.EstProfilo = m_estProfilo->GetValue();
    m_p.Interpolazione = m_interpolazione->GetValue();
    m_p.LineaCorda = m_lineaCorda->GetValue();
    m_p.MostraTesto = m_mostraTesto->GetValue();
    m_p.PiuCentine = m_piuCentine->GetValue();
    // No selection gives -1 and is stored as 0, the first planform.
    m_p.TipoPianta = std::max(m_planform->GetSelection(), 0);
    // The record takes the full text of the entry, which can be longer than the name SelectSection
    // was given, or an empty string when nothing is selected.
    m_p.ProfiloAttacco = m_root->GetStringSelection().utf8_string();
    m_p.ProfiloEstremita = m_tip->GetStringSelection().utf8_string();
    m_p.CordaAttacco = m_rootChord.Read();
    m_p.CordaEstremita = m_tipChord.Read();
    m_p.SpessoreCoperturaSup = m_sup.Read();
    m_p.SpessoreCoperturaInf = m_inf.Read();
    m_p.SpessoreLinea = m_linea.Read();
    m_p.NumeroCentine = ParseLeadingInt(m_count->GetValue().utf8_string());
}

void CPreparaStampaInterpolataDialog::OnCopertura()
{
    ApplyCopertura(this, m_copertura, m_estProfilo);
}

// Clears the tip chord in its box after the user changes the planform; the record follows at the
// next ReadControls. ShowValues sends no choice event, so a tip chord loaded from a file is not
// cleared.
void CPreparaStampaInterpolataDialog::OnPlanformChanged()
{
    m_tipChord.Show(0.0);
}

void CPreparaStampaInterpolataDialog::GetPaperSize(double& width, double& height)
{
    // These values are set first, so they stand when there is no paper service or when it leaves
    // its arguments alone.
    width = 278, height = 203;
    if (Services().paperSize)
        Services().paperSize(width, height);
}

bool CPreparaStampaInterpolataDialog::SaveToFile(const std::filesystem::path& path)
{
    m_p.CurrentFile = path;
    ReadControls();
    return SaveRibFile(m_p, path, GlobalDocumentRequest());
}

// Asks nothing about the sections, unlike the dialog for one rib: ShowValues selects whatever the
// record names after loading.
void CPreparaStampaInterpolataDialog::LoadFromFile(const std::filesystem::path& path)
{
    m_p.CurrentFile = path;
    if (RibFileKind(path) != CDialPreparaStampaInterpolata::kFileKind) {
        ReportMessage(MessageKind::Error, MessageButtons::Ok, 62634);
        return;
    }
    LoadRibFile(m_p, path, GlobalDocumentRequest());
    ShowValues();
    OnCopertura();
}

void CPreparaStampaInterpolataDialog::OnOK()
{
    ReadControls();
    // The check comes before the sections are loaded or the request is filled. A message number of
    // 0 means accepted, and a focus of 0 means that no particular box is to blame.
    const CDialPreparaStampaInterpolata::Refusal refusal = m_p.Check();
    if (refusal.message) {
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, refusal.message);
        if (refusal.focus)
            FindWindow(refusal.focus)->SetFocus();
        return;
    }
    CRibLayoutInput sections;
    const bool smooth = m_p.Interpolazione != 0;
    // Both ends are loaded before either result is tested, so each can offer its repanelling. The
    // calls also fill in the thickness and camber that the layout works with.
    const bool root = LoadSectionForPrint(m_p.ProfiloAttacco, smooth, this, &sections.rootThickness,
                                          &sections.rootCamber);
    const bool tip = LoadSectionForPrint(m_p.ProfiloEstremita, smooth, this, &sections.tipThickness,
                                         &sections.tipCamber);
    CDocumentRequest& r = GlobalDocumentRequest();
    m_p.FillRequest(r);
    // Applies only with several ribs on one document; otherwise a missing section does not stop
    // the command here. If both are missing, the message names the root section.
    if (m_p.PiuCentine && (!root || !tip)) {
        // A layout on unknown heights would overlap the ribs.
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, 62853,
                      (!root ? m_p.ProfiloAttacco : m_p.ProfiloEstremita).c_str());
        return;
    }
    GetPaperSize(sections.paperWidth, sections.paperHeight);
    // The same request is used for every window: FillRequest has set the common values, FillWindow
    // overwrites the part that differs, and openDocument follows at once. Three windows make three
    // such pairs. Filling them all first would leave only the last one in the request.
    for (const CRibLayoutWindow& w : m_p.Windows(sections)) {
        CDialPreparaStampaInterpolata::FillWindow(w, r);
        if (Services().openDocument)
            Services().openDocument();
    }
    // Saved only after the documents have been asked for, so a refused entry or a missing section
    // leaves the settings file as it was.
    CIniFile settings;
    m_p.SaveSettings(settings);
    EndDialog(wxID_OK);
}

}  // namespace velmora
