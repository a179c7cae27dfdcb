/*
 * Shows a panel's printable sheets in two dialogs that fill the work area, one to look at a page
 * and one to rearrange the items on several. In the second, m_edit holds the page shown, the
 * selection and the cut items; handlers change it first and then bring the preview, the list and
 * the buttons in line with it. Selection travels both ways: clicks in the list are written to
 * m_edit, and Synchronise, also run by a timer, copies m_edit's state back to the list. The caller
 * learns only whether the dialog ended with OK.
 */
#include "panels/ui/sheet_preview_dialogs.h"

#include "drawing/model/sheet_page.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/ui/static_anteprima.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <map>

namespace velmora {

namespace {

constexpr int kMsgSheetNumber = 62823;    // "Tav. N. %i di %i"
constexpr int kTipFlipX = 62827;
constexpr int kTipFlipY = 62828;
constexpr int kTipMove = 62829;
constexpr int kTipFastMove = 62830;
constexpr int kTipPage = 62831;
constexpr int kTipList = 62832;
constexpr int kMsgCutItemsLeft = 64987;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The screen's work area: where a full-screen dialog of the program goes.
wxRect WorkArea(wxWindow* parent)
{
    // Without a parent, or with one that lies on no display, display 0 is used.
    const int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// Captions of the move buttons: one arrow for a 1 mm step, a double arrow for 10 mm.
struct MoveButton {
    // Also what MoveStep is given to find the step; 0 marks the empty centre of a block.
    int id;
    const char* name;
    const char* caption;
};
// Two blocks of nine in reading order, one per 3 x 3 grid. Block 1, k = 5 is entry 14, the button
// 1623 right of the centre. The grid is filled in this order, so moving an entry moves its button.
constexpr MoveButton kMoves[] = {
    {1618, "MLU", "\u2196"}, {1612, "MU", "\u2191"}, {1616, "MRU", "\u2197"},
    {1614, "ML", "\u2190"},  {0, "", ""},            {1615, "MR", "\u2192"},
    {1619, "MLD", "\u2199"}, {1613, "MD", "\u2193"}, {1617, "MRD", "\u2198"},
    {1626, "MLU2", "\u21d6"}, {1620, "MU2", "\u21d1"}, {1624, "MRU2", "\u21d7"},
    {1622, "ML2", "\u21d0"},  {0, "", ""},             {1623, "MR2", "\u21d2"},
    {1627, "MLD2", "\u21d9"}, {1621, "MD2", "\u21d3"}, {1625, "MRD2", "\u21d8"},
};

}  // namespace

// ---- preview -------------------------------------------------------------------------------------

CDialAnteprima::CDialAnteprima(wxWindow* parent, const std::vector<CSheetPage*>& pages)
    : CDialogShim(parent, U8("Anteprima"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    m_preview = new CStaticAnteprima(this, 1490);
    m_close = new wxButton(this, wxID_CANCEL, U8("Chiudi"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 6);
    top->Add(m_close, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 6);
    SetSizer(top);
    if (!pages.empty())
        m_preview->m_pPage = pages.front();
    // Full screen from the start: the preview keeps the size of its first picture.
    SetSize(WorkArea(parent));
    Layout();
}

// The page is only borrowed: the dialog is gone when ShowModal has returned and this method ends.
void CProgramPanelPreview::ShowPage(CSheetPage& page)
{
    CDialAnteprima dialog(m_parent, {&page});
    dialog.ShowModal();
}

// ---- positioning ---------------------------------------------------------------------------------

CDialPosizionamento::CDialPosizionamento(wxWindow* parent, const std::vector<CSheetPage*>& pages)
    : CDialogShim(parent, U8("Anteprima e posizionamento"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX), m_edit(pages)
{
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_pageChoice = new wxChoice(this, 1607);
    m_pageChoice->SetToolTip(U8(LoadString(kTipPage)));
    side->Add(m_pageChoice, 0, wxEXPAND | wxBOTTOM, 6);
    m_list = new wxListBox(this, 1000, wxDefaultPosition, wxSize(200, 260), 0, nullptr, wxLB_EXTENDED | wxLB_SORT);
    m_list->SetToolTip(U8(LoadString(kTipList)));
    side->Add(m_list, 1, wxEXPAND | wxBOTTOM, 6);
    auto* selRow = new wxBoxSizer(wxHORIZONTAL);
    m_selectAll = new wxButton(this, 1611, U8("Seleziona tutti"));
    m_selectNone = new wxButton(this, 1610, U8("Deselez. tutti"));
    selRow->Add(m_selectAll, 1, wxRIGHT, 4);
    selRow->Add(m_selectNone, 1);
    side->Add(selRow, 0, wxEXPAND | wxBOTTOM, 6);
    auto* cutRow = new wxBoxSizer(wxHORIZONTAL);
    m_cut = new wxButton(this, 1442, U8("Taglia"));
    m_paste = new wxButton(this, 1443, U8("Incolla"));
    cutRow->Add(m_cut, 1, wxRIGHT, 4);
    cutRow->Add(m_paste, 1);
    side->Add(cutRow, 0, wxEXPAND | wxBOTTOM, 6);
    // Buttons collected here are greyed by Synchronise while nothing is selected. Paste stays out,
    // since it depends on CanPaste instead.
    m_selectionButtons.push_back(m_cut);

    auto* flipRow = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, name, caption, tip] :
         {std::tuple{1608, "FH", "\u2194", kTipFlipX}, std::tuple{1609, "FV", "\u2195", kTipFlipY}}) {
        auto* b = new wxButton(this, id, U8(caption), wxDefaultPosition, wxSize(44, 34), wxBU_EXACTFIT, wxDefaultValidator,
                               name);
        b->SetToolTip(U8(LoadString(tip)));
        flipRow->Add(b, 0, wxRIGHT, 4);
        m_selectionButtons.push_back(b);
    }
    side->Add(flipRow, 0, wxBOTTOM, 6);
    for (int block = 0; block < 2; ++block) {
        auto* grid = new wxGridSizer(3, 2, 2);
        for (int k = 0; k < 9; ++k) {
            const MoveButton& m = kMoves[block * 9 + k];
            if (m.id == 0) {
                // The grid fills its cells one after another; without an item for the centre, the
                // later arrows would move up by one cell.
                grid->AddSpacer(0);
                continue;
            }
            auto* b = new wxButton(this, m.id, U8(m.caption), wxDefaultPosition, wxSize(34, 30), wxBU_EXACTFIT,
                                   wxDefaultValidator, m.name);
            b->SetToolTip(U8(LoadString(block == 0 ? kTipMove : kTipFastMove)));
            // The toolkit's buttons tell no double click: the mouse's own event stands in.
            b->Bind(wxEVT_LEFT_DCLICK, [this, id = m.id](wxMouseEvent&) {
                // The first click of the pair has already made its single move by the time this
                // event comes.
                MoveBy(id, true);
                m_skipClick = true;
            });
            b->Bind(wxEVT_BUTTON, [this, id = m.id](wxCommandEvent&) {
                // Reads and clears the flag in one go, so exactly one click is swallowed and the
                // next counts again.
                if (std::exchange(m_skipClick, false))
                    return;  // the release that ends a double click
                MoveBy(id, false);
            });
            grid->Add(b);
            m_selectionButtons.push_back(b);
        }
        side->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    }
    auto* okRow = new wxBoxSizer(wxHORIZONTAL);
    okRow->Add(new wxButton(this, wxID_OK, U8("Conferma")), 1, wxRIGHT, 4);
    okRow->Add(new wxButton(this, wxID_CANCEL, U8("Annulla")), 1);
    side->Add(okRow, 0, wxEXPAND);

    m_preview = new CStaticAnteprima(this, 1490);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 6);
    top->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    SetSizer(top);

    // Button events climb from the button to the dialog, so these handlers are bound here by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_edit.SelectAll(true);
        Redraw();
        Synchronise();
    }, 1611);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_edit.SelectAll(false);
        Redraw();
        Synchronise();
    }, 1610);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // FlipX's result decides whether there is anything to draw again.
        if (m_edit.FlipX())
            Redraw();
    }, 1608);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_edit.FlipY())
            Redraw();
    }, 1609);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_edit.Cut();
        Redraw();
        m_paste->Enable(m_edit.CanPaste());
        // The rows follow the entries of the page shown, so they are rebuilt after a cut; FillList
        // also ends in Synchronise, which sets the buttons.
        FillList();
    }, 1442);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_edit.Paste();
        Redraw();
        m_paste->Enable(m_edit.CanPaste());
        FillList();
    }, 1443);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListSelection(); });
    m_pageChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowPage(m_pageChoice->GetSelection()); });

    const int count = m_edit.PageCount();
    // Captions count from 1 and selections from 0: with three pages the first entry is numbered 1
    // of 3 and passes index 0 to ShowPage.
    for (int p = 0; p < count; ++p)
        m_pageChoice->Append(U8(FormatString(kMsgSheetNumber, p + 1, count)));
    // With fewer than two pages there is nothing to choose, so the control is hidden.
    if (count >= 2)
        m_pageChoice->SetSelection(0);
    else
        m_pageChoice->Hide();
    m_preview->m_pPage = m_edit.CurrentPage();
    FillList();
    // Nothing has been cut yet; the cut and paste handlers set this button from then on.
    m_paste->Disable();
    SetSize(WorkArea(parent));
    Layout();
    // Selections made with the mouse in the preview reach the list and the buttons.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Synchronise(); });
    m_timer.Start(1000);
}

CDialPosizionamento::~CDialPosizionamento()
{
    // No tick may call Synchronise while the dialog is being torn down.
    m_timer.Stop();
}

void CDialPosizionamento::FillList()
{
    m_list->Clear();
    for (const CSheetPositioning::Entry& e : m_edit.Entries()) {
        // The list sorts itself, so a row's number says nothing about the entry's place in
        // Entries. Append returns where the row landed, and the entry's key is stored there,
        // packed into the pointer value itself, so there is nothing to free.
        const int at = m_list->Append(U8(e.name));
        m_list->SetClientData(static_cast<unsigned>(at), reinterpret_cast<void*>(static_cast<intptr_t>(e.key)));
    }
    Synchronise();
}

void CDialPosizionamento::Synchronise()
{
    // While the guard is up OnListSelection returns at once, so highlights set here are not taken
    // for the user's clicks.
    ++m_listGuard;
    bool any = false;
    for (unsigned i = 0; i < m_list->GetCount(); ++i) {
        const int key = static_cast<int>(reinterpret_cast<intptr_t>(m_list->GetClientData(i)));
        const bool selected = m_edit.IsSelected(key);
        // Only rows that differ are touched, so a timer tick with nothing new leaves the list
        // alone.
        if (m_list->IsSelected(static_cast<int>(i)) != selected) {
            if (selected)
                m_list->SetSelection(static_cast<int>(i));
            else
                m_list->Deselect(static_cast<int>(i));
        }
        any = any || selected;
    }
    --m_listGuard;
    // With an empty list the loop above never runs, any stays false and these buttons are
    // disabled.
    for (wxButton* b : m_selectionButtons)
        b->Enable(any);
}

void CDialPosizionamento::OnListSelection()
{
    if (m_listGuard)
        return;
    // An extended selection can change many rows with one click, so each row's state is written,
    // not just the clicked one's.
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        m_edit.SetSelected(static_cast<int>(reinterpret_cast<intptr_t>(m_list->GetClientData(i))),
                           m_list->IsSelected(static_cast<int>(i)));
    Redraw();
    Synchronise();
}

void CDialPosizionamento::ShowPage(int index)
{
    // Must come first: CurrentPage and the entries that FillList reads belong to the page m_edit
    // shows.
    m_edit.ShowPage(index);
    m_preview->m_pPage = m_edit.CurrentPage();
    FillList();
    Redraw();
}

void CDialPosizionamento::MoveBy(int buttonId, bool doubleClick)
{
    double dx = 0.0, dy = 0.0;
    // MoveStep fills dx and dy, so it has to run before Move. When it returns false nothing moves
    // and nothing is redrawn.
    if (CSheetPositioning::MoveStep(buttonId, doubleClick, dx, dy) && m_edit.Move(dx, dy))
        Redraw();
}

void CDialPosizionamento::Redraw()
{
    ++m_redraws;
    m_preview->Redraw();
}

void CDialPosizionamento::OnOK()
{
    // Without cut items no question is asked. Answering No returns before EndDialog, so the dialog
    // stays open and the items can still be pasted.
    if (m_edit.CutCount() > 0 && !AskYesNo(kMsgCutItemsLeft, m_edit.CutCount()))
        return;
    EndDialog(wxID_OK);
}

bool RunPositioningDialog(wxWindow* parent, const std::vector<CSheetPage*>& pages)
{
    CDialPosizionamento dialog(parent, pages);
    // Any other way of closing counts as not confirmed.
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace velmora
