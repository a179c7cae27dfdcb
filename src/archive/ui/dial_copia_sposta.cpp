/*
 * Drives both libraries with one set of methods that take a side number, 1 or 2, the opposite side
 * being 3 - side. A refresh goes through FillByName or FillByParameters, which record the kind of
 * filter, to FillList, which queries the side's connection into its rows, reloads the list and
 * updates the buttons. Copy and move pass the selected names and both connections to the library
 * functions, then refill the lists that changed. The choices are read from the settings in the
 * constructor and written back in OnCancel.
 */
#include "archive/ui/dial_copia_sposta.h"

#include "archive/ui/dial_anteprima_profilo.h"
#include "archive/ui/filtraggio_avanzato_dialog.h"
#include "archive/ui/section_list_ctrl.h"

#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "shared/ui/dial_elaborazione.h"

#include "platform/reporter.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>

namespace velmora {
namespace {

constexpr char kSection[] = "VelmoraLibreria";
constexpr int kCaption = 62681;
constexpr int kSure = 63049;
constexpr int kSortAlpha = 62787;
constexpr int kSortInsertion = 62788;
// The position in this list is cast straight to ClashPolicy in CopySelected and stored as
// "TipoAzione", so the order must match the enum's values.
constexpr int kPolicies[] = {62789, 62790, 62791};

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The progress dialog of each phase, its STOP read between steps.
class CCopyProgressDialog : public ICopyProgress {
public:
    explicit CCopyProgressDialog(wxWindow* parent) : m_parent(parent) {}
    // The reset destroys the previous phase's dialog before the next is built; assignment alone
    // would have both alive for a moment. m_stop is not cleared, so a stop raised in one phase
    // still holds in the next. Phase must run before the first Step, which uses m_dialog without a
    // check.
    void Phase(int textId) override
    {
        m_dialog.reset();
        m_dialog = std::make_unique<CDialElaborazione>(&m_stop, m_parent, kCaption, textId);
    }
    // Pumping messages is what lets a click on STOP be handled during the copy. A false return
    // asks the caller to stop, and a false PumpMessages counts as a stop too.
    bool Step(int done, int total) override
    {
        m_dialog->SetProgress(done, total);
        if (!CDialElaborazione::PumpMessages())
            m_stop = 1;
        return m_stop == 0;
    }

private:
    wxWindow* m_parent;
    int m_stop = 0;
    std::unique_ptr<CDialElaborazione> m_dialog;
};

}  // namespace

CDialCopiaSposta::CDialCopiaSposta(wxWindow* parent, std::filesystem::path librariesFolder, const std::string& libraryA,
                                   const std::string& libraryB, const std::vector<std::string>& names)
    : CDialogShim(parent, U8("Copia sposta velmora fra le librerie selezionate")), m_folder(std::move(librariesFolder))
{
    CIniFile settings;
    // The clamp keeps a hand-edited setting a valid index of the policy list: 7 becomes 2 and -3
    // becomes 0. The sort orders below take any value other than 1 as 0.
    m_nPolicy = std::clamp(settings.GetInt(kSection, "TipoAzione", 1), 0, 2);
    m_bPolars = settings.GetInt(kSection, "AnchePolari", 0) != 0 ? 1 : 0;
    m_a.order = settings.GetInt(kSection, "OrdineA", 0) == 1 ? 1 : 0;
    m_b.order = settings.GetInt(kSection, "OrdineB", 0) == 1 ? 1 : 0;

    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    // The loop below picks ids by position, so both rows must keep the same order: library, list,
    // name filter, name, count, delete, preview, sort, parameters.
    const int ids[2][9] = {
        {kIdLibraryA, kIdListA, kIdFilterA, kIdNameA, kIdCountA, kIdDeleteA, kIdPreviewA, kIdSortA, kIdParamsA},
        {kIdLibraryB, kIdListB, kIdFilterB, kIdNameB, kIdCountB, kIdDeleteB, kIdPreviewB, kIdSortB, kIdParamsB}};
    for (int side = 1; side <= 2; ++side) {
        CSide& s = Side(side);
        const int* id = ids[side - 1];
        s.library = new wxChoice(this, id[0]);
        for (const auto& n : names)
            s.library->Append(U8(n));
        // A name missing from the list selects nothing; LibraryName is then empty, OpenSide opens
        // no file and the side's list stays empty.
        s.library->SetStringSelection(U8(side == 1 ? libraryA : libraryB));
        s.list = new CSectionListCtrl(this, id[1], s.rows, false);
        s.list->SetMinSize(wxSize(400, 320));
        s.name = new wxTextCtrl(this, id[3]);
        auto* filter = new wxButton(this, id[2], U8("Filtra Nome ->"));
        auto* params = new wxButton(this, id[8], U8("Filtra per parametri"));
        s.count = new wxStaticText(this, id[4], wxString());
        auto* del = new wxButton(this, id[5], U8("Cancella velmora selezionati"));
        auto* preview = new wxButton(this, id[6], U8("Anteprima profilo selezionato"));
        s.sort = new wxChoice(this, id[7]);
        s.sort->Append(U8(LoadString(kSortAlpha)));
        s.sort->Append(U8(LoadString(kSortInsertion)));
        s.sort->SetSelection(s.order);

        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(s.library, 0, wxEXPAND | wxBOTTOM, 4);
        auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
        filterRow->Add(filter, 0, wxRIGHT, 4);
        filterRow->Add(s.name, 1, wxRIGHT, 4);
        filterRow->Add(params);
        column->Add(filterRow, 0, wxEXPAND | wxBOTTOM, 4);
        column->Add(s.sort, 0, wxEXPAND | wxBOTTOM, 4);
        column->Add(s.list, 1, wxEXPAND);
        column->Add(s.count, 0, wxEXPAND | wxTOP, 4);
        auto* tools = new wxBoxSizer(wxHORIZONTAL);
        tools->Add(del, 0, wxRIGHT, 4);
        tools->Add(preview);
        column->Add(tools, 0, wxTOP, 4);
        sides->Add(column, 1, wxEXPAND | wxALL, 6);
        if (side == 1) {
            auto* actions = new wxBoxSizer(wxVERTICAL);
            actions->AddStretchSpacer();
            for (auto [aid, label] : {std::pair{kIdCopyAB, ">> Copia >>"}, std::pair{kIdMoveAB, ">> Sposta >>"},
                                      std::pair{kIdCopyBA, "<< Copia <<"}, std::pair{kIdMoveBA, "<< Sposta <<"}})
                actions->Add(new wxButton(this, aid, U8(label)), 0, wxEXPAND | wxBOTTOM, 6);
            actions->AddStretchSpacer();
            sides->Add(actions, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
        }

        // The new library must be open before the list is filled. Going through FillByName also
        // sets lastKind back to 1, so the parameter filter used on the previous library is not
        // applied to this one, though its values stay in the side.
        s.library->Bind(wxEVT_CHOICE, [this, side](wxCommandEvent&) {
            OpenSide(side);
            Side(side).name->Clear();
            FillByName(side);
        });
        filter->Bind(wxEVT_BUTTON, [this, side](wxCommandEvent&) { FillByName(side); });
        params->Bind(wxEVT_BUTTON, [this, side](wxCommandEvent&) {
            if (RunFiltraggioAvanzato(this, Side(side).filter, &Side(side).db))
                FillByParameters(side);
        });
        s.sort->Bind(wxEVT_CHOICE, [this, side](wxCommandEvent&) { RefreshList(side); });
        del->Bind(wxEVT_BUTTON, [this, side](wxCommandEvent&) {
            if (ReportMessage(MessageKind::Question, MessageButtons::YesNo, kSure) != Answer::Yes)
                return;
            DeleteSelected(side);
            // With the same library on both sides, the other list would still show the deleted
            // sections, so it is refilled too.
            if (LibraryName(1) == LibraryName(2))
                RefreshList(3 - side);
        });
        preview->Bind(wxEVT_BUTTON, [this, side](wxCommandEvent&) { Preview(side); });
        s.list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, side](wxListEvent&) { Preview(side); });
        s.list->Bind(wxEVT_LIST_ITEM_SELECTED, [this, side](wxListEvent&) { UpdateButtons(side); });
        s.list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, side](wxListEvent&) { UpdateButtons(side); });
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopySelected(1, false); }, kIdCopyAB);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopySelected(1, true); }, kIdMoveAB);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopySelected(2, false); }, kIdCopyBA);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopySelected(2, true); }, kIdMoveBA);

    m_policy = new wxChoice(this, kIdPolicy);
    for (int id : kPolicies)
        m_policy->Append(U8(LoadString(id)));
    m_policy->SetSelection(m_nPolicy);
    m_polars = new wxCheckBox(this, kIdPolars, U8("Sposta - copia anche polari"));
    m_polars->SetValue(m_bPolars != 0);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_policy, 1, wxRIGHT, 8);
    bottom->Add(m_polars, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    bottom->Add(new wxButton(this, wxID_CANCEL, U8("&Esci")));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(sides, 1, wxEXPAND);
    top->Add(bottom, 0, wxEXPAND | wxALL, 8);
    FinishLayout(top);

    // The first fill waits until here because UpdateButtons reads both library choices and finds
    // the buttons by id, so the controls of both sides and the copy and move buttons must exist.
    OpenSide(1);
    OpenSide(2);
    RefreshList(1);
    RefreshList(2);
}

// The members are destroyed before the base class destroys the child windows, so the list controls
// outlive the rows they were given. They are detached first for that reason, and then the
// connections are closed.
CDialCopiaSposta::~CDialCopiaSposta()
{
    m_a.list->Detach();
    m_b.list->Detach();
    CloseDatabase(&m_a.db);
    CloseDatabase(&m_b.db);
}

std::string CDialCopiaSposta::LibraryName(int side) const
{
    return Side(side).library->GetStringSelection().utf8_string();
}

// The side's one CDatabase is reused, so the old connection is closed before the new file is
// opened. The file is the chosen name plus ".mdb" in the libraries folder: "Serie1" opens
// Serie1.mdb.
void CDialCopiaSposta::OpenSide(int side)
{
    CSide& s = Side(side);
    CloseDatabase(&s.db);
    const std::string name = LibraryName(side);
    if (!name.empty())
        OpenAccessDatabase(&s.db, m_folder / (name + ".mdb"));
}

void CDialCopiaSposta::RefreshList(int side)
{
    if (Side(side).lastKind == 2)
        FillByParameters(side);
    else
        FillByName(side);
}

void CDialCopiaSposta::FillByName(int side)
{
    Side(side).lastKind = 1;
    FillList(side);
}

void CDialCopiaSposta::FillByParameters(int side)
{
    Side(side).lastKind = 2;
    FillList(side);
}

// Order matters at the end: the list is reloaded after the rows change, and the buttons come last
// because they depend on the selection left in the list. A side without an open database gets an
// emptied list and a count of 0.
void CDialCopiaSposta::FillList(int side)
{
    CSide& s = Side(side);
    wxBusyCursor busy;
    s.order = s.sort->GetSelection() == 1 ? 1 : 0;
    int count = 0;
    if (!s.db.IsOpen())
        s.rows.DeleteAllItems();
    else if (s.lastKind == 2)
        count = CProfilo::FillListFiltered(s.rows, s.filter, &s.db, s.order == 1);
    else
        count = CProfilo::FillListByName(s.rows, s.name->GetValue().utf8_string(), &s.db, s.order == 1);
    s.list->Reload();
    s.count->SetLabel(U8(ListCountText(count)));
    UpdateButtons(side);
}

// Three selected rows enable delete, copy and move but not preview, which needs exactly one. The
// library test comes last because it overrides the lines above: with equal names, two empty ones
// included, all four copy and move buttons are disabled.
void CDialCopiaSposta::UpdateButtons(int side)
{
    const CSide& s = Side(side);
    const int n = s.list->SelectedCount();
    FindWindow(side == 1 ? kIdDeleteA : kIdDeleteB)->Enable(n > 0);
    FindWindow(side == 1 ? kIdPreviewA : kIdPreviewB)->Enable(n == 1);
    FindWindow(side == 1 ? kIdCopyAB : kIdCopyBA)->Enable(n > 0);
    FindWindow(side == 1 ? kIdMoveAB : kIdMoveBA)->Enable(n > 0);
    if (LibraryName(1) == LibraryName(2))
        for (int id : {kIdCopyAB, kIdMoveAB, kIdCopyBA, kIdMoveBA})
            FindWindow(id)->Disable();
}

void CDialCopiaSposta::DeleteSelected(int side)
{
    CSide& s = Side(side);
    // The deletions touch only the database, so the row numbers stay valid through the loop; the
    // rows themselves change in RefreshList.
    for (int row : s.list->SelectedRows())
        CProfilo::DeleteByName(s.rows.Name(row), &s.db);
    RefreshList(side);
}

// `side` is the source. Returns false for equal libraries or a stopped run, otherwise what the
// library function reports as completed.
bool CDialCopiaSposta::CopySelected(int side, bool move)
{
    if (LibraryName(1) == LibraryName(2))
        return false;
    m_nPolicy = m_policy->GetSelection();
    m_bPolars = m_polars->GetValue() ? 1 : 0;
    CSide& source = Side(side);
    CSide& destination = Side(3 - side);
    std::vector<std::string> names;
    for (int row : source.list->SelectedRows())
        names.push_back(source.rows.Name(row));
    CCopyProgressDialog progress(this);
    const auto policy = static_cast<ClashPolicy>(m_nPolicy);
    const CCopyResult r = move ? MoveSections(source.db, destination.db, names, policy, m_bPolars != 0, &progress)
                               : CopySections(source.db, destination.db, names, policy, m_bPolars != 0, &progress);
    if (r.stopped)
        return false;
    // The destination may have gained sections in either case; the source loses them only in a
    // move.
    RefreshList(3 - side);
    if (move)
        RefreshList(side);
    return r.completed;
}

// Also reached by activating a row, where several may be selected; the first one is then shown,
// read through the side's own connection.
void CDialCopiaSposta::Preview(int side)
{
    CSide& s = Side(side);
    const std::string name = s.list->FirstSelectedName();
    if (name.empty())
        return;
    CDialAnteprimaProfilo preview(name, &s.db, this);
    preview.ShowModal();
}

// The sort positions are written as the constructor reads them, 1 for the second entry. The name
// and parameter filters are not stored.
void CDialCopiaSposta::OnCancel()
{
    m_nPolicy = m_policy->GetSelection();
    m_bPolars = m_polars->GetValue() ? 1 : 0;
    CIniFile settings;
    settings.WriteInt(kSection, "TipoAzione", m_nPolicy);
    settings.WriteInt(kSection, "AnchePolari", m_bPolars);
    settings.WriteInt(kSection, "OrdineA", m_a.sort->GetSelection());
    settings.WriteInt(kSection, "OrdineB", m_b.sort->GetSelection());
    CDialogShim::OnCancel();
}

}  // namespace velmora
